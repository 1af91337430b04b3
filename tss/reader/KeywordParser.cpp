#include "tss/reader/KeywordParser.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "foundation/core/ShortDecimal.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/expr/ExprEvaluator.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

void MoveReaderLine(int line) { SetReaderLine(line); }

bool NameExtraValues(std::string_view text, std::size_t expected) {
  std::string_view value;
  if (!ValueAfterEquals(text, value)) return false;
  TokenCursor tokens(value);
  std::size_t count = 0;
  std::string extra;
  for (std::string_view token = tokens.Next(kTssValueDelimiterSet); !token.empty();
       token = tokens.Next(kTssValueDelimiterSet)) {
    if (++count > expected) extra.append(extra.empty() ? "" : ", ").append(token);
  }
  if (extra.empty()) return false;
  // Two runs of digits parted by one comma: a decimal comma, most likely.
  const std::size_t comma = value.find(',');
  const auto digits = [](std::string_view run) {
    return !run.empty() && run.find_first_not_of("0123456789") == std::string_view::npos;
  };
  std::string_view whole = value;
  while (!whole.empty() && (whole.front() == '"' || whole.front() == ' ')) whole.remove_prefix(1);
  while (!whole.empty() && (whole.back() == '"' || whole.back() == ' ')) whole.remove_suffix(1);
  const std::size_t wholeComma = whole.find(',');
  const bool decimalComma =
      expected == 1 && comma != std::string_view::npos && wholeComma != std::string_view::npos &&
      whole.find(',', wholeComma + 1) == std::string_view::npos &&
      whole.find_first_of("+-") == std::string_view::npos &&
      (digits(whole.substr(0, wholeComma)) || whole.substr(0, wholeComma).empty()) &&
      digits(whole.substr(wholeComma + 1));
  ReportReaderError("Error: \"" + std::string(text) + "\" gives " + std::to_string(count) +
                    " values where its keyword takes " + std::to_string(expected) + "; " + extra +
                    " not read" +
                    (decimalComma ? " (a comma parts values: the decimal point is a full stop)"
                                  : ""));
  return decimalComma;
}

namespace {

// Values that did not evaluate, counted for the records that read them.
thread_local std::size_t evalFailures = 0;

}  // namespace

std::size_t EvalFailures() { return evalFailures; }

bool ReadOneValue(std::string_view text, double& value) {
  std::string_view rest;
  if (!ValueAfterEquals(text, rest)) return false;
  const std::size_t failures = evalFailures;
  TokenCursor tokens(rest);
  const double read = EvalReal(tokens.Next(kTssValueDelimiterSet));
  // A number cut by a decimal comma is not the number meant: it is not read.
  if (NameExtraValues(text, 1)) ++evalFailures;
  if (evalFailures != failures) return false;
  value = read;
  return true;
}

namespace {

// A keyword that ends in a comma is the "units = name," form of a unit line.
std::string UnitsSpelling(const std::string& keyword) {
  return !keyword.empty() && keyword.back() == ',' ? "units = " + keyword : keyword;
}

}  // namespace

void NameRepeatedKeyword(const std::string& keyword, KeywordRepeat repeat,
                         KeywordOccurrences& seen, std::size_t i) {
  if (i >= seen.lines.size()) return;
  if (i < seen.slots.size()) i = seen.slots[i];
  const int line = CurrentReaderLine();
  if (seen.lines[i] < 0) {
    seen.lines[i] = line;
    if (i < seen.spellings.size()) seen.spellings[i] = keyword;
    return;
  }
  if (repeat == KeywordRepeat::kFree) return;
  // The first occurrence under another spelling is named with it.
  const std::string spelling = i < seen.spellings.size() && seen.spellings[i] != keyword
                                   ? " as \"" + UnitsSpelling(seen.spellings[i]) + "\""
                                   : "";
  std::string first;
  if (seen.lines[i] > 0 && seen.lines[i] != line)
    first = " (first at line " + std::to_string(seen.lines[i]) + spelling + ")";
  else if (!spelling.empty())
    first = " (first" + spelling + ")";
  ReportReaderError("Error: " + std::string(seen.kind) + " \"" +
                    (seen.name != nullptr ? *seen.name : std::string()) + "\" gives " + keyword + " a second time" + first +
                    (repeat == KeywordRepeat::kAppends
                         ? "; its values are added to those given before"
                         : "; the value given last is read"));
}

void ReportUnread(std::string_view line, std::size_t end) {
  // Blanks before a line's first keyword indent it.
  if (line.substr(0, end).find_first_not_of(" \t\r") == std::string_view::npos) return;
  ReportReaderError("Error: \"" + std::string(line.substr(0, end)) +
                    "\" matches no keyword and is not read");
}

int ReaderLineNow() { return CurrentReaderLine(); }

const char* const Parser::kEndOfLine = "parser::end-of-file::parser";

namespace {

// Case folding of the C locale: only the ASCII letters change.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = Lower(c);
  return folded;
}

bool IsNumberCharacter(char c) {
  return (c >= '0' && c <= '9') || c == ',' || c == '.' || c == '+' || c == '-' || c == 'e' ||
         c == 'E';
}

// The fault and the value as written; an evaluator's fault also where in the
// value it lies: the offending token, none when the value ends too soon.
void ReportValueError(const std::string& message, std::string_view value,
                      const std::string* offending = nullptr) {
  std::string text = " Error: " + message + " in the value \"" + std::string(value) + "\"";
  if (offending != nullptr)
    text += offending->empty() ? " at its end" : " at \"" + *offending + "\"";
  ReportReaderError(text);
}

}  // namespace

std::size_t FindNoCase(const std::string& text, const std::string& pattern) {
  return Folded(text).find(Folded(pattern));
}

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ValueAfterEquals(const std::string& text, std::string& value) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  value = text.substr(eq + 1);
  return true;
}

bool ValueAfterEquals(std::string_view text, std::string_view& value) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos) return false;
  value = text.substr(eq + 1);
  return true;
}

std::string LowerFrom(const std::string& text, std::size_t position) {
  return Folded(text.substr(position));
}

void FoldInto(std::string_view text, std::string& folded) {
  const std::size_t size = text.size();
  folded.resize(size);
  char* const out = folded.data();
  const char* const in = text.data();
  // Eight characters at a time: a byte's high bit marks, after the adds, a
  // value of at least 'A' and one above 'Z'; bytes of 128 and more are no
  // letters. No add carries into the next byte, as the high bits are cleared.
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t x;
    std::memcpy(&x, in + i, 8);
    const std::uint64_t low = x & ~kHigh;
    const std::uint64_t atLeastA = low + 0x3F3F3F3F3F3F3F3Full;  // 0x80 - 'A'
    const std::uint64_t aboveZ = low + 0x2525252525252525ull;    // 0x80 - 'Z' - 1
    x |= (atLeastA & ~aboveZ & ~x & kHigh) >> 2;
    std::memcpy(out + i, &x, 8);
  }
  for (; i < size; ++i) out[i] = Lower(in[i]);
}

KeywordIndex::KeywordIndex(const std::vector<std::string>& keywords, bool wholeWords)
    : singleStart_(257, 0), rowOf_(256, -1), containers_(keywords.size()), wholeWords_(wholeWords) {
  for (const std::string& keyword : keywords) keywords_.push_back(Folded(keyword));
  std::vector<std::vector<std::size_t>> byFirst(256);
  // The keywords of two or more characters by their first two, as (pair,
  // keyword) sorted below: a table of every pair would cost a megabyte and
  // more to clear for lists of a few dozen keywords.
  std::vector<std::pair<std::uint32_t, std::size_t>> byPair;
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    const std::string& keyword = keywords_[i];
    if (keyword.empty()) {
      empty_.push_back(i);
    } else {
      const unsigned char c = static_cast<unsigned char>(keyword[0]);
      if (keyword.size() == 1)
        byFirst[c].push_back(i);
      else
        byPair.emplace_back(256 * c + static_cast<unsigned char>(keyword[1]), i);
      if (rowOf_[c] < 0) rowOf_[c] = 0;
    }
    for (std::size_t j = 0; j < keywords_.size(); ++j) {
      const std::string& longer = keywords_[j];
      if (longer.size() <= keyword.size()) continue;
      for (std::size_t d = longer.find(keyword); d != std::string::npos;
           d = longer.find(keyword, d + 1))
        containers_[i].push_back({j, d});
    }
  }
  for (std::size_t c = 0; c < 256; ++c) {
    singleStart_[c] = singles_.size();
    singles_.insert(singles_.end(), byFirst[c].begin(), byFirst[c].end());
  }
  singleStart_[256] = singles_.size();
  for (std::size_t c = 0; c < 256; ++c) {
    std::uint8_t& cls = classes_[c];
    if (rowOf_[c] >= 0) cls |= kStartsKeyword;
    if ((c >= 'a' && c <= 'z') || c == '_') cls |= kLetter;
    if (c == '"') cls |= kQuote;
  }
  // Stable: the keywords of one pair keep the order of the list.
  std::stable_sort(byPair.begin(), byPair.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::int32_t rows = 0;
  auto next = byPair.begin();
  for (std::size_t c = 0; c < 256; ++c) {
    if (rowOf_[c] < 0) continue;
    rowOf_[c] = rows++;
    for (std::size_t d = 0; d < 256; ++d) {
      pairStart_.push_back(static_cast<std::uint32_t>(candidates_.size()));
      for (; next != byPair.end() && next->first == 256 * c + d; ++next)
        candidates_.push_back({keywords_[next->second].data(), keywords_[next->second].size(),
                               next->second});
    }
    pairStart_.push_back(static_cast<std::uint32_t>(candidates_.size()));
  }
}

void KeywordIndex::FirstOccurrences(std::string_view folded,
                                    std::vector<std::size_t>& first) const {
  first.assign(keywords_.size(), std::string::npos);
  std::vector<std::size_t> found;
  for (std::size_t i : empty_) first[i] = 0;
  ScanAll(folded, first, found);
}

void KeywordIndex::Scan(std::string_view folded, std::vector<std::size_t>& first,
                        std::vector<std::size_t>& found) const {
  if (first.size() != keywords_.size()) {
    first.assign(keywords_.size(), std::string::npos);
  } else {
    for (const std::size_t i : found) first[i] = std::string::npos;
  }
  found.clear();
  for (std::size_t i : empty_) {
    // An empty keyword occurs everywhere; with whole words its first counted
    // occurrence is sought the long way (no list has one in practice).
    const std::size_t k = wholeWords_ ? Counted(i, folded, 0) : 0;
    if (k == std::string::npos) continue;
    first[i] = k;
    found.push_back(i);
  }
  if (wholeWords_)
    ScanWords(folded, first, found);
  else
    ScanAll(folded, first, found);
  if (found.size() > 1) std::sort(found.begin(), found.end());
}

void KeywordIndex::ScanAll(std::string_view folded, std::vector<std::size_t>& first,
                           std::vector<std::size_t>& found) const {
  const std::size_t size = folded.size();
  const char* const text = folded.data();
  const Candidate* const candidates = candidates_.data();
  const std::int32_t* const rowOf = rowOf_.data();
  for (std::size_t k = 0; k < size; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    const std::int32_t row = rowOf[c];
    if (row < 0) continue;
    auto record = [&first, &found, k](std::size_t keyword) {
      if (first[keyword] != std::string::npos) return;
      first[keyword] = k;
      found.push_back(keyword);
    };
    for (std::size_t j = singleStart_[c]; j < singleStart_[c + 1]; ++j) record(singles_[j]);
    const std::size_t left = size - k;
    if (left < 2) continue;
    const std::uint32_t* const pair = pairStart_.data() + 257 * static_cast<std::size_t>(row) +
                                      static_cast<unsigned char>(text[k + 1]);
    for (std::uint32_t j = pair[0]; j < pair[1]; ++j) {
      // The first two characters match by construction.
      const Candidate& candidate = candidates[j];
      if (candidate.size <= left &&
          std::memcmp(text + k + 2, candidate.text + 2, candidate.size - 2) == 0)
        record(candidate.keyword);
    }
  }
}

// The rule of Counted applied while the text is passed once: a position inside
// double quotes or after a letter or an underscore starts no counted
// occurrence; at any other position a keyword that occurs there counts unless
// a word character follows where it ends in one, or it lies inside a longer
// keyword of the list. Quoted text and the rest of a word are passed over whole.
void KeywordIndex::ScanWords(std::string_view folded, std::vector<std::size_t>& first,
                             std::vector<std::size_t>& found) const {
  const std::size_t size = folded.size();
  const char* const text = folded.data();
  const Candidate* const candidates = candidates_.data();
  const std::uint8_t* const classes = classes_.data();
  auto record = [&](std::size_t k, std::size_t keyword, std::size_t length) {
    if (first[keyword] != std::string::npos) return;
    const std::size_t end = k + length;
    if (end < size && IsWordCharacter(text[end - 1]) && IsWordCharacter(text[end])) return;
    if (!containers_[keyword].empty() && InsideLonger(keyword, folded, k)) return;
    first[keyword] = k;
    found.push_back(keyword);
  };
  // Records the keywords that occur at k, a position that may start one.
  auto occurrences = [&](std::size_t k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    for (std::size_t j = singleStart_[c]; j < singleStart_[c + 1]; ++j) record(k, singles_[j], 1);
    const std::size_t left = size - k;
    if (left < 2) return;
    const std::uint32_t* const pair = pairStart_.data() +
                                      257 * static_cast<std::size_t>(rowOf_[c]) +
                                      static_cast<unsigned char>(text[k + 1]);
    for (std::uint32_t j = pair[0]; j < pair[1]; ++j) {
      // The first two characters match by construction.
      const Candidate& candidate = candidates[j];
      if (candidate.size <= left &&
          std::memcmp(text + k + 2, candidate.text + 2, candidate.size - 2) == 0)
        record(k, candidate.keyword, candidate.size);
    }
  };
  std::size_t k = 0;
  while (k < size) {
    const std::uint8_t here = classes[static_cast<unsigned char>(text[k])];
    if ((here & kStartsKeyword) != 0) occurrences(k);
    if ((here & kQuote) != 0) {
      // Up to the closing quote nothing starts; the rest of the text is quoted
      // when there is none.
      const void* close = std::memchr(text + k + 1, '"', size - k - 1);
      if (close == nullptr) break;
      k = static_cast<std::size_t>(static_cast<const char*>(close) - text) + 1;
      continue;
    }
    ++k;
    if ((here & kLetter) != 0) {
      // The rest of the word starts nothing, nor does the character after it.
      while (k < size && (classes[static_cast<unsigned char>(text[k])] & kLetter) != 0) ++k;
      if (k == size) break;
      if ((classes[static_cast<unsigned char>(text[k])] & kQuote) != 0) {
        const void* close = std::memchr(text + k + 1, '"', size - k - 1);
        if (close == nullptr) break;
        k = static_cast<std::size_t>(static_cast<const char*>(close) - text) + 1;
        continue;
      }
      ++k;
    }
  }
}

bool KeywordIndex::InsideLonger(std::size_t i, std::string_view folded, std::size_t k) const {
  for (const Container& c : containers_[i]) {
    const std::string& longer = keywords_[c.keyword];
    if (c.offset <= k && folded.substr(k - c.offset, longer.size()) == longer) return true;
  }
  return false;
}

namespace {

// True when the text before position k holds an odd number of double quotes.
bool InsideQuotes(std::string_view text, std::size_t k) {
  const std::size_t quote = text.find('"');
  if (quote == std::string_view::npos || quote >= k) return false;
  return std::count(text.begin() + static_cast<std::ptrdiff_t>(quote),
                    text.begin() + static_cast<std::ptrdiff_t>(k), '"') %
             2 !=
         0;
}

}  // namespace

std::size_t KeywordIndex::Counted(std::size_t i, std::string_view folded, std::size_t k) const {
  const std::string& keyword = keywords_[i];
  for (; k != std::string_view::npos; k = folded.find(keyword, k + 1)) {
    if (InsideLonger(i, folded, k)) continue;
    if (!wholeWords_) return k;
    if (keyword.empty()) return k;
    if (k > 0) {
      const char before = folded[k - 1];
      if ((before >= 'a' && before <= 'z') || before == '_') continue;
    }
    const std::size_t end = k + keyword.size();
    if (end < folded.size() && IsWordCharacter(keyword.back()) && IsWordCharacter(folded[end]))
      continue;
    if (InsideQuotes(folded, k)) continue;
    return k;
  }
  return std::string_view::npos;
}

Parser::Parser(const std::vector<std::string>& keywords, bool wholeWords)
    : keywords_(keywords), index_(keywords, wholeWords) {
  keywords_.push_back(kEndOfLine);
}

bool Parser::HasKeyword(const std::string& line) const {
  std::vector<std::size_t> first;
  std::vector<std::size_t> found;
  index_.Scan(Folded(line), first, found);
  return !found.empty();
}

void Parser::CutLine(std::string_view line, KeywordScratch& scratch) const {
  std::vector<std::size_t>& cuts = scratch.cuts;
  cuts.clear();
  FoldInto(line, scratch.folded);
  // The end-of-line mark is never sought in the line: it is the line's end.
  index_.Scan(scratch.folded, scratch.lineFirst, scratch.lineFound);
  if (index_.WholeWords()) {
    // Scan gave each keyword's first occurrence that stands as a word outside quotes.
    for (const std::size_t i : scratch.lineFound) cuts.push_back(scratch.lineFirst[i]);
    cuts.push_back(line.size());
    std::sort(cuts.begin(), cuts.end());
    return;
  }
  const bool quoted = line.find('"') != std::string_view::npos;
  for (const std::size_t i : scratch.lineFound) {
    const std::size_t k = scratch.lineFirst[i];
    // An occurrence inside quoted text is not a cut.
    if (!quoted ||
        std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(k), '"') % 2 == 0)
      cuts.push_back(k);
  }
  cuts.push_back(line.size());
  std::sort(cuts.begin(), cuts.end());
}

std::vector<std::string> Parser::MatchKeywords(const std::vector<std::string>& lines) const {
  std::vector<std::string> parts;
  parts.reserve(2 * lines.size());
  KeywordScratch scratch;
  for (const std::string& line : lines) {
    CutLine(line, scratch);
    const std::vector<std::size_t>& cuts = scratch.cuts;
    for (std::size_t j = 0; j + 1 < cuts.size(); ++j)
      parts.push_back(line.substr(cuts[j], cuts[j + 1] - cuts[j]));
  }
  return parts;
}

std::vector<std::string> tssMatParser::GatherLines(const std::vector<std::string>& lines) const {
  std::vector<std::string> gathered;
  std::vector<int> numbers;
  GatherLines(LineRange(lines), gathered, numbers);
  return gathered;
}

void tssMatParser::GatherLines(LineRange lines, std::vector<std::string>& gathered,
                               std::vector<int>& numbers) const {
  const std::size_t size = lines.size();
  const std::string* line = lines.begin();
  std::size_t i = 0;
  while (i < size) {
    const ScopedReaderLine at(lines.numbers != nullptr ? lines.numbers[i] : CurrentReaderLine());
    if (!HasKeyword(line[i])) {
      // A line of the record that holds none of its keywords is named (at
      // its line), not dropped without a word.
      if (line[i].find_first_not_of(" \t\r") != std::string::npos)
        ReportUnread(line[i], line[i].size());
      ++i;
      continue;
    }
    if (lines.numbers != nullptr) numbers.push_back(lines.numbers[i]);
    std::string joined = line[i++];
    if (Folded(joined).find("table_") != std::string::npos) {
      while (i < size && IsTableContinuation(line[i], joined)) ++i;
    }
    gathered.push_back(std::move(joined));
  }
}

bool tssMatParser::IsTableContinuation(const std::string& line, std::string& accumulated) {
  // Rows are indented and parted by blanks or tabs alike.
  static constexpr char kRowDelimiters[] = " \t\r\"\n";
  StringTokenizer tokens(line);
  for (std::string token = tokens.NextToken(kRowDelimiters); !token.empty();
       token = tokens.NextToken(kRowDelimiters)) {
    // Numbers with their signs and exponents ("-5", "1.5e+02"), and commas.
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const auto sign = [](char c) { return c == '+' || c == '-' || c == 'e' || c == 'E'; };
    if (!std::all_of(token.begin(), token.end(), IsNumberCharacter) ||
        (std::any_of(token.begin(), token.end(), sign) &&
         std::none_of(token.begin(), token.end(), digit)))
      return false;
  }
  accumulated += ' ';
  for (const char c : line) accumulated += c == '\t' || c == '\r' ? ' ' : c;
  return true;
}

namespace {

// The value of a token that is a plain decimal number ("12", "-0.5", "+3.",
// ".25", "2.5e-01"), the double nearest to it; false for anything else
// (names, operators, more than one full stop), which the evaluator reads.
bool PlainDecimal(std::string_view token, double& value) {
  const char* first = token.data();
  const char* const last = first + token.size();
  if (ReadShortDecimal(first, last, value)) return true;
  // Longer plain decimals take the full conversion. One sign at most:
  // from_chars takes a minus only.
  const char* digits = first;
  if (first != last && *first == '+')
    digits = ++first;
  else if (first != last && *first == '-')
    digits = first + 1;
  bool anyDigit = false;
  int stops = 0;
  const char* p = digits;
  for (; p != last && *p != 'e' && *p != 'E'; ++p) {
    if (*p >= '0' && *p <= '9')
      anyDigit = true;
    else if (*p != '.' || ++stops > 1)
      return false;
  }
  if (!anyDigit) return false;
  // An exponent: its sign and digits. The whole number is converted at once,
  // so that 2.5e-01 reads as 0.25 does.
  if (p != last) {
    ++p;
    if (p != last && (*p == '+' || *p == '-')) ++p;
    if (p == last) return false;
    for (; p != last; ++p)
      if (*p < '0' || *p > '9') return false;
  }
  const auto [end, ec] = std::from_chars(first, last, value);
  return ec == std::errc() && end == last;
}

}  // namespace

double EvalRealToken(std::string_view text, std::string_view delimiters) {
  return EvalRealToken(text, CharSet(delimiters));
}

double EvalRealToken(std::string_view text, const CharSet& delimiters) {
  TokenCursor tokens(text);
  return EvalReal(tokens.Next(delimiters));
}

std::size_t SecondDecimalPoint(std::string_view text) {
  const auto nameCharacter = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '_';
  };
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    const bool starts = (c >= '0' && c <= '9') || c == '.';
    if (!starts || (i > 0 && nameCharacter(text[i - 1]))) {
      ++i;
      continue;
    }
    // A run of digits and full stops: a number, which holds one full stop at most.
    int stops = 0;
    for (; i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.'); ++i)
      if (text[i] == '.' && ++stops == 2) return i;
  }
  return std::string_view::npos;
}

bool EvaluatedValue(std::string_view text, double value, const char* what) {
  if (std::isfinite(value)) return true;
  ReportReaderError(" Error: Value out of range (" + std::string(what) + " is not a finite number) in the value \"" +
                    std::string(text) + "\"");
  ++evalFailures;
  return false;
}

double EvalReal(std::string_view token) {
  double value = 0.0;
  if (PlainDecimal(token, value)) return value;
  // The evaluator reads a number up to its second full stop: "7.0.1" would be 7.
  const std::size_t second = SecondDecimalPoint(token);
  if (second != std::string_view::npos) {
    const std::string offending(token.substr(second));
    ReportValueError("Syntax error (a number with a second decimal point)", token, &offending);
    ++evalFailures;
    return 0.0;
  }
  ExprEvaluator& evaluator = ExprEvaluator::Instance();
  int assigned = 0;
  if (evaluator.Evaluate(std::string(token), value, assigned) != 0) {
    std::string message;
    std::string offending;
    evaluator.ErrorText(message, offending);
    ReportValueError(message, token, &offending);
    ++evalFailures;
    return 0.0;
  }
  // An overflow ("1e400", "1e308*10") is no value either.
  if (!EvaluatedValue(token, value, "it")) return 0.0;
  return value;
}

int32_t EvalIntToken(std::string_view text, std::string_view delimiters) {
  return EvalIntToken(text, CharSet(delimiters));
}

int32_t EvalIntToken(std::string_view text, const CharSet& delimiters) {
  TokenCursor tokens(text);
  return EvalInt(tokens.Next(delimiters));
}

int32_t EvalInt(std::string_view token) {
  const double value = std::trunc(EvalReal(token));
  // NaN fails both comparisons.
  if (!(value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())) {
    ReportValueError("Value out of integer range", token);
    ++evalFailures;
    return 0;
  }
  return static_cast<int32_t>(value);
}

}  // namespace Brenn
