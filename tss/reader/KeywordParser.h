// The keyword-line machinery shared by every record of the TSS files.
//
// TSS records have no grammar: a record is a header line and the lines after
// it. The lines are cut into parts, one per keyword occurrence, and every part
// is offered to the record's table of keyword handlers, each of which picks
// its value out of the part's text. Keywords are compared without regard to
// case and may hold punctuation ("density,", "edit/mat").
//
// Messages about single values go to standard output, as the TSS tools do.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Brenn {

// Delimiters of the value handlers: double quote, blank, comma.
extern const char* const kTssValueDelimiters;
// Delimiters of the file readers' words: blank, double quote, line feed.
extern const char* const kTssWordDelimiters;

// Reads tokens from a copy of a text. Runs of delimiters never give empty
// tokens, so an empty result always means that no token is left.
class StringTokenizer {
 public:
  explicit StringTokenizer(std::string text) : text_(std::move(text)) {}

  // The next token for this delimiter set; empty when the text is exhausted.
  std::string NextToken(const std::string& delimiters);

 private:
  std::string text_;
  std::size_t position_ = 0;
  bool exhausted_ = false;
};

// Position of the first occurrence of pattern in text, compared without
// regard to the case of ASCII letters, or std::string::npos.
std::size_t FindNoCase(const std::string& text, const std::string& pattern);
// True when text begins with prefix, compared exactly.
bool StartsWith(const std::string& text, const std::string& prefix);
// The text after the first '=' of text; false when there is none.
bool ValueAfterEquals(const std::string& text, std::string& value);

// Lower-cased copy of text from position on (only ASCII letters change).
std::string LowerFrom(const std::string& text, std::size_t position);

// A keyword list prepared for searching lower-cased text: every keyword's
// first occurrence is found in one pass over the text.
class KeywordIndex {
 public:
  explicit KeywordIndex(const std::vector<std::string>& keywords);

  std::size_t Size() const { return keywords_.size(); }
  // The first position of every keyword in the lower-cased text, npos for a
  // keyword that does not occur.
  void FirstOccurrences(const std::string& folded, std::vector<std::size_t>& first) const;
  // True when keyword i, found at k, lies inside an occurrence of a longer
  // keyword of the list ("p1" inside "p10", "ir_eps" inside "vir_eps").
  bool InsideLonger(std::size_t i, const std::string& folded, std::size_t k) const;

 private:
  struct Container {
    std::size_t keyword;  // the longer keyword
    std::size_t offset;   // where keyword i stands in it
  };
  std::vector<std::string> keywords_;              // lower case
  std::vector<std::vector<std::size_t>> byFirst_;  // keyword indices by first character
  std::vector<std::size_t> empty_;                 // empty keywords occur at 0
  std::vector<std::vector<Container>> containers_;
};

// Cuts lines into keyword parts.
class Parser {
 public:
  // The last keyword of every list; stands for the end of the line.
  static const char* const kEndOfLine;

  explicit Parser(const std::vector<std::string>& keywords);
  virtual ~Parser() = default;

  // For each line: the first occurrence of every keyword outside double
  // quotes is a cut, and so is the line's end. Each part runs from one cut to
  // the next, so text before the first keyword is dropped, a line without
  // keyword gives no part, and parts never span lines. Two keywords found at
  // the same place (one a prefix of the other) give an empty part between
  // them.
  std::vector<std::string> MatchKeywords(const std::vector<std::string>& lines) const;

  // The keywords (without the end-of-line mark) prepared for dispatch.
  const KeywordIndex& Index() const { return index_; }

 protected:
  // True when at least one keyword (the end-of-line mark excluded) occurs in
  // the line.
  bool HasKeyword(const std::string& line) const;

 private:
  std::vector<std::string> keywords_;  // with the end-of-line mark
  KeywordIndex index_;                 // without it
};

// Gathers the lines of a material or optical record: lines without keyword are
// dropped, and a line that holds "table_" takes the lines of numbers below it.
class tssMatParser : public Parser {
 public:
  explicit tssMatParser(const std::vector<std::string>& keywords) : Parser(keywords) {}

  std::vector<std::string> GatherLines(const std::vector<std::string>& lines) const;
  // True, with line appended to accumulated, when the line holds only digits,
  // commas, full stops and delimiters. A blank separates the joined lines so
  // that the last number of one line and the first of the next stay apart.
  static bool IsTableContinuation(const std::string& line, std::string& accumulated);
};

// One entry of a record's handler table: the keyword and the function that
// reads its value into the record. Tables are built once per record type;
// the keyword list passed to Parser comes from the same table, so both are
// parallel.
template <class Record>
struct KeywordHandler {
  std::string keyword;
  // Called with the part from the keyword's occurrence to its end, lower-cased.
  void (*function)(Record& record, const std::string& text);
};

// The keywords of a handler table, in table order.
template <class Record>
std::vector<std::string> KeywordsOf(const std::vector<KeywordHandler<Record>>& table) {
  std::vector<std::string> keywords;
  keywords.reserve(table.size());
  for (const auto& entry : table) keywords.push_back(entry.keyword);
  return keywords;
}

// Offers the part to every entry of the table in table order (index built
// from the table's keywords). An entry whose keyword occurs in the part is
// called with the lower-cased text from its first occurrence, unless that
// occurrence belongs to a longer keyword of the table, whose handler alone
// takes it.
template <class Record>
void DispatchPart(const std::vector<KeywordHandler<Record>>& table, const KeywordIndex& index,
                  Record& record, const std::string& part) {
  const std::string folded = LowerFrom(part, 0);
  std::vector<std::size_t> first;
  index.FirstOccurrences(folded, first);
  for (std::size_t i = 0; i < table.size(); ++i) {
    const std::size_t k = first[i];
    if (k != std::string::npos && !index.InsideLonger(i, folded, k))
      table[i].function(record, folded.substr(k));
  }
}

// The first token of text evaluated as an expression over the variables of
// the process-wide evaluator. A value that does not evaluate is reported on
// standard output (" Error: message, token") and read as 0.
double EvalRealToken(const std::string& text, const std::string& delimiters);
// As EvalRealToken, truncated toward zero. A value outside the int32 range is
// reported the same way and read as 0.
int32_t EvalIntToken(const std::string& text, const std::string& delimiters);

}  // namespace Brenn
