#include "tss/reader/KeywordParser.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/expr/ExprEvaluator.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

const char* const kTssValueDelimiters = "\" ,";
const char* const kTssWordDelimiters = " \"\n";
const char* const Parser::kEndOfLine = "parser::end-of-file::parser";

namespace {

// Case folding of the C locale: only the ASCII letters change.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Folded(const std::string& text) {
  std::string folded = text;
  for (char& c : folded) c = Lower(c);
  return folded;
}

bool IsNumberCharacter(char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; }

void ReportValueError(const std::string& message, const std::string& token) {
  ReportReaderError(" Error: " + message + ", " + token);
}

}  // namespace

std::string StringTokenizer::NextToken(const std::string& delimiters) {
  if (exhausted_) return std::string();
  const std::size_t start = text_.find_first_not_of(delimiters, position_);
  if (start == std::string::npos) {
    exhausted_ = true;
    return std::string();
  }
  const std::size_t end = text_.find_first_of(delimiters, start);
  if (end == std::string::npos) {
    exhausted_ = true;
    return text_.substr(start);
  }
  position_ = end + 1;
  if (position_ >= text_.size()) exhausted_ = true;
  return text_.substr(start, end - start);
}

std::size_t FindNoCase(const std::string& text, const std::string& pattern) {
  return Folded(text).find(Folded(pattern));
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool ValueAfterEquals(const std::string& text, std::string& value) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return false;
  value = text.substr(eq + 1);
  return true;
}

std::string LowerFrom(const std::string& text, std::size_t position) {
  return Folded(text.substr(position));
}

KeywordIndex::KeywordIndex(const std::vector<std::string>& keywords)
    : byFirst_(256), containers_(keywords.size()) {
  for (const std::string& keyword : keywords) keywords_.push_back(Folded(keyword));
  for (std::size_t i = 0; i < keywords_.size(); ++i) {
    const std::string& keyword = keywords_[i];
    if (keyword.empty())
      empty_.push_back(i);
    else
      byFirst_[static_cast<unsigned char>(keyword[0])].push_back(i);
    for (std::size_t j = 0; j < keywords_.size(); ++j) {
      const std::string& longer = keywords_[j];
      if (longer.size() <= keyword.size()) continue;
      for (std::size_t d = longer.find(keyword); d != std::string::npos;
           d = longer.find(keyword, d + 1))
        containers_[i].push_back({j, d});
    }
  }
}

void KeywordIndex::FirstOccurrences(const std::string& folded,
                                    std::vector<std::size_t>& first) const {
  first.assign(keywords_.size(), std::string::npos);
  for (std::size_t i : empty_) first[i] = 0;
  for (std::size_t k = 0; k < folded.size(); ++k) {
    for (std::size_t i : byFirst_[static_cast<unsigned char>(folded[k])]) {
      if (first[i] == std::string::npos &&
          folded.compare(k, keywords_[i].size(), keywords_[i]) == 0)
        first[i] = k;
    }
  }
}

bool KeywordIndex::InsideLonger(std::size_t i, const std::string& folded, std::size_t k) const {
  for (const Container& c : containers_[i]) {
    const std::string& longer = keywords_[c.keyword];
    if (c.offset <= k && folded.compare(k - c.offset, longer.size(), longer) == 0) return true;
  }
  return false;
}

Parser::Parser(const std::vector<std::string>& keywords) : keywords_(keywords), index_(keywords) {
  keywords_.push_back(kEndOfLine);
}

bool Parser::HasKeyword(const std::string& line) const {
  std::vector<std::size_t> first;
  index_.FirstOccurrences(Folded(line), first);
  return std::any_of(first.begin(), first.end(),
                     [](std::size_t k) { return k != std::string::npos; });
}

std::vector<std::string> Parser::MatchKeywords(const std::vector<std::string>& lines) const {
  std::vector<std::string> parts;
  parts.reserve(2 * lines.size());
  std::vector<std::size_t> first;
  std::vector<std::size_t> cuts;
  for (const std::string& line : lines) {
    cuts.clear();
    // The end-of-line mark is never sought in the line: it is the line's end.
    index_.FirstOccurrences(Folded(line), first);
    for (const std::size_t k : first) {
      if (k == std::string::npos) continue;
      // An occurrence inside quoted text is not a cut.
      if (std::count(line.begin(), line.begin() + static_cast<std::ptrdiff_t>(k), '"') % 2 == 0)
        cuts.push_back(k);
    }
    cuts.push_back(line.size());
    std::sort(cuts.begin(), cuts.end());
    for (std::size_t j = 0; j + 1 < cuts.size(); ++j)
      parts.push_back(line.substr(cuts[j], cuts[j + 1] - cuts[j]));
  }
  return parts;
}

std::vector<std::string> tssMatParser::GatherLines(const std::vector<std::string>& lines) const {
  std::vector<std::string> gathered;
  std::size_t i = 0;
  while (i < lines.size()) {
    if (!HasKeyword(lines[i])) {
      ++i;
      continue;
    }
    std::string joined = lines[i++];
    if (Folded(joined).find("table_") != std::string::npos) {
      while (i < lines.size() && IsTableContinuation(lines[i], joined)) ++i;
    }
    gathered.push_back(std::move(joined));
  }
  return gathered;
}

bool tssMatParser::IsTableContinuation(const std::string& line, std::string& accumulated) {
  StringTokenizer tokens(line);
  for (std::string token = tokens.NextToken(kTssWordDelimiters); !token.empty();
       token = tokens.NextToken(kTssWordDelimiters)) {
    if (!std::all_of(token.begin(), token.end(), IsNumberCharacter)) return false;
  }
  accumulated += ' ';
  accumulated += line;
  return true;
}

double EvalRealToken(const std::string& text, const std::string& delimiters) {
  StringTokenizer tokens(text);
  const std::string token = tokens.NextToken(delimiters);
  ExprEvaluator& evaluator = ExprEvaluator::Instance();
  double value = 0.0;
  int assigned = 0;
  if (evaluator.Evaluate(token, value, assigned) != 0) {
    std::string message;
    std::string offending;
    evaluator.ErrorText(message, offending);
    ReportValueError(message, offending);
    return 0.0;
  }
  return value;
}

int32_t EvalIntToken(const std::string& text, const std::string& delimiters) {
  const double value = std::trunc(EvalRealToken(text, delimiters));
  // NaN fails both comparisons.
  if (!(value >= std::numeric_limits<int32_t>::min() &&
        value <= std::numeric_limits<int32_t>::max())) {
    StringTokenizer tokens(text);
    ReportValueError("Value out of integer range", tokens.NextToken(delimiters));
    return 0;
  }
  return static_cast<int32_t>(value);
}

}  // namespace Brenn
