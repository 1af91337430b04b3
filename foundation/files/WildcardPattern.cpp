#include "foundation/files/WildcardPattern.h"

#include <cctype>
#include <cstdint>
#include <unordered_set>

namespace Brenn {

namespace {

using Pos = std::string::size_type;
constexpr Pos kNone = std::string::npos;
constexpr char kEscape = '\\';

// Letters compare in lower case; classes compare the lowered bytes as signed values.
signed char Lower(char c) {
  return static_cast<signed char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// One match of a pattern against a text. Word mode (inside a brace group) travels as
// an argument, so matching is re-entrant. Match depends only on its arguments, so a
// state that failed once is remembered: that keeps patterns with many stars from
// taking exponential time.
class Matcher {
 public:
  Matcher(const std::string& pattern, const std::string& text) : p_(pattern), t_(text) {}

  bool Match(Pos pi, Pos ti, bool word) {
    const std::uint64_t key = (static_cast<std::uint64_t>(pi) * (t_.size() + 1) + ti) * 2 + word;
    if (failed_.count(key) != 0) return false;
    const bool result = Walk(pi, ti, word);
    if (!result) failed_.insert(key);
    return result;
  }

 private:
  bool Walk(Pos pi, Pos ti, bool word) {
    while (true) {
      if (pi == p_.size()) return ti == t_.size();
      char pc = p_[pi];
      // In word mode "|" and "}" end an alternative, which must end a word.
      if (word && (pc == '|' || pc == '}')) return ti == t_.size() || IsBlank(t_[ti]);
      if (pc == '*') return Star(pi, ti, word);
      if (pc == '{') return Group(pi, ti);
      if (pc == '?') {
        if (!TakesOne(ti, word)) return false;
        ++pi;
        ++ti;
        continue;
      }
      if (pc == '[') {
        if (!TakesOne(ti, word)) return false;
        bool hit = false;
        Pos end = 0;
        if (!Class(pi, t_[ti], hit, end) || !hit) return false;
        pi = end;
        ++ti;
        continue;
      }
      if (pc == kEscape && pi + 1 < p_.size()) pc = p_[++pi];
      if (ti == t_.size() || Lower(t_[ti]) != Lower(pc)) return false;
      ++pi;
      ++ti;
    }
  }

  // Whether "?" or a class may take the text character at ti.
  bool TakesOne(Pos ti, bool word) const { return ti < t_.size() && !(word && IsBlank(t_[ti])); }

  bool AtWordStart(Pos ti) const { return ti == 0 || IsBlank(t_[ti - 1]); }

  Pos WordEnd(Pos ti) const {
    while (ti < t_.size() && !IsBlank(t_[ti])) ++ti;
    return ti;
  }

  // Tests c against the class that opens at p_[pi] == '['; end gets the position after
  // its "]". False when the class is not closed.
  bool Class(Pos pi, char c, bool& hit, Pos& end) const {
    Pos i = pi + 1;
    bool negate = false;
    if (i < p_.size() && p_[i] == '!') {
      negate = true;
      ++i;
    }
    const signed char lc = Lower(c);
    bool inside = false;
    while (true) {
      if (i >= p_.size()) return false;
      char low = p_[i];
      if (low == ']') break;
      if (low == kEscape && i + 1 < p_.size()) ++i;
      low = p_[i++];
      char high = low;
      if (i + 1 < p_.size() && p_[i] == '-') {
        high = p_[i + 1];
        i += 2;
      }
      if (Lower(low) <= lc && lc <= Lower(high)) inside = true;
    }
    end = i + 1;
    hit = inside != negate;
    return true;
  }

  // A brace group at p_[pi] == '{': one whole word equal to one of the alternatives.
  bool Group(Pos pi, Pos ti) {
    if (!AtWordStart(ti)) return false;
    const Pos close = FindUnescaped(p_, '}', kEscape, pi + 1);
    if (close == kNone) return false;
    Pos alternative = pi + 1;
    while (!Match(alternative, ti, true)) {
      const Pos bar = FindUnescaped(p_, '|', kEscape, alternative);
      if (bar == kNone || bar > close) return false;
      alternative = bar + 1;
    }
    return Match(close + 1, WordEnd(ti), false);
  }

  // A run of "*" and "?" at p_[pi].
  bool Star(Pos pi, Pos ti, bool word) {
    for (; pi < p_.size() && (p_[pi] == '*' || p_[pi] == '?'); ++pi) {
      if (p_[pi] == '?') {
        if (!TakesOne(ti, word)) return false;
        ++ti;
      }
    }
    if (word) {
      const Pos stop = WordEnd(ti);
      for (Pos k = ti; k < stop; ++k)
        if (Match(pi, k, true)) return true;
      return Match(pi, stop, true);
    }
    if (pi == p_.size()) return true;
    const char next = p_[pi];
    if (next == '{' || next == '[') {
      // A group can only start a word; a class may start anywhere.
      for (Pos k = ti; k <= t_.size(); ++k)
        if ((next == '[' || AtWordStart(k)) && Match(pi, k, false)) return true;
      return false;
    }
    const char literal = (next == kEscape && pi + 1 < p_.size()) ? p_[pi + 1] : next;
    for (Pos k = ti; k < t_.size(); ++k)
      if (Lower(t_[k]) == Lower(literal) && Match(pi, k, false)) return true;
    return false;
  }

  const std::string& p_;
  const std::string& t_;
  std::unordered_set<std::uint64_t> failed_;
};

}  // namespace

WildcardPattern::WildcardPattern(const std::string& text) : text_(text) { Check(); }

void WildcardPattern::Check() {
  valid_ = true;
  literal_ = true;
  error_.clear();
  const auto refuse = [this](const char* error) {
    valid_ = false;
    error_ = error;
  };
  bool inClass = false;
  bool inGroup = false;
  for (Pos i = 0; i < text_.size(); ++i) {
    const char c = text_[i];
    if (c == kEscape) {
      ++i;
      continue;
    }
    if (inClass) {
      if (c == ']') {
        inClass = false;
      } else if (c == '-') {
        ++i;
      }
      continue;
    }
    if (c == '*' || c == '?') {
      literal_ = false;
    } else if (c == '[') {
      literal_ = false;
      inClass = true;
    } else if (c == '{') {
      literal_ = false;
      if (inGroup) return refuse("nested '{'");
      inGroup = true;
    } else if (c == '}') {
      inGroup = false;
    }
  }
  if (inClass) {
    refuse("unmatched '['");
  } else if (inGroup) {
    refuse("unmatched '{'");
  }
}

bool WildcardPattern::Matches(const std::string& name) const {
  if (!valid_) return false;
  if (text_.empty()) return true;
  return WildcardMatch(text_, name);
}

bool WildcardMatch(const std::string& pattern, const std::string& text) {
  return Matcher(pattern, text).Match(0, 0, false);
}

std::string::size_type FindUnescaped(const std::string& text, char c, char escape,
                                     std::string::size_type from) {
  for (Pos i = from; i < text.size(); ++i) {
    if (text[i] == escape) {
      ++i;
      continue;
    }
    if (text[i] == c) return i;
  }
  return kNone;
}

}  // namespace Brenn
