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

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Brenn {

// Delimiters of the value handlers: double quote, blank, comma.
inline constexpr char kTssValueDelimiters[] = "\" ,";
// Delimiters of the file readers' words: blank, double quote, line feed.
inline constexpr char kTssWordDelimiters[] = " \"\n";

// A set of characters, one bit per character value.
class CharSet {
 public:
  constexpr explicit CharSet(std::string_view chars) {
    for (const char c : chars) {
      const unsigned char u = static_cast<unsigned char>(c);
      bits_[u >> 6] |= std::uint64_t{1} << (u & 63);
    }
  }
  bool Has(char c) const {
    const unsigned char u = static_cast<unsigned char>(c);
    return (bits_[u >> 6] >> (u & 63) & 1) != 0;
  }

 private:
  std::uint64_t bits_[4] = {0, 0, 0, 0};
};

inline constexpr CharSet kTssValueDelimiterSet{kTssValueDelimiters};
inline constexpr CharSet kTssWordDelimiterSet{kTssWordDelimiters};

// Reads tokens from a text it does not own, which must outlive it. Runs of
// delimiters never give empty tokens, so an empty result always means that no
// token is left. A token takes the delimiter after it along: the next token
// is sought from the character after that one.
class TokenCursor {
 public:
  explicit TokenCursor(std::string_view text) : text_(text) {}

  // The next token for this delimiter set; empty when the text is exhausted.
  std::string_view Next(std::string_view delimiters) { return Next(CharSet(delimiters)); }
  std::string_view Next(const CharSet& delimiters);

 private:
  std::string_view text_;
  std::size_t position_ = 0;
  bool exhausted_ = false;
};

// Inline: the readers call it for every word they read.
inline std::string_view TokenCursor::Next(const CharSet& delimiters) {
  if (exhausted_) return std::string_view();
  auto delimiter = [&delimiters](char c) { return delimiters.Has(c); };
  const std::size_t size = text_.size();
  std::size_t start = position_;
  while (start < size && delimiter(text_[start])) ++start;
  if (start >= size) {
    exhausted_ = true;
    return std::string_view();
  }
  std::size_t end = start;
  while (end < size && !delimiter(text_[end])) ++end;
  if (end == size) {
    exhausted_ = true;
  } else {
    position_ = end + 1;
    if (position_ >= size) exhausted_ = true;
  }
  return std::string_view(text_.data() + start, end - start);
}

// Reads tokens from a copy of a text, as TokenCursor does.
class StringTokenizer {
 public:
  explicit StringTokenizer(std::string text) : text_(std::move(text)), cursor_(text_) {}
  StringTokenizer(const StringTokenizer&) = delete;
  StringTokenizer& operator=(const StringTokenizer&) = delete;

  // The next token for this delimiter set; empty when the text is exhausted.
  std::string NextToken(const std::string& delimiters) {
    return std::string(cursor_.Next(delimiters));
  }
  std::string_view NextView(std::string_view delimiters) { return cursor_.Next(delimiters); }

 private:
  std::string text_;
  TokenCursor cursor_;
};

// The lines of one record, as a range over strings held elsewhere.
struct LineRange {
  const std::string* first = nullptr;
  const std::string* last = nullptr;
  // The file line of each line, when the reader knows them (null otherwise).
  const int* numbers = nullptr;

  LineRange() = default;
  LineRange(const std::string* begin, const std::string* end, const int* lineNumbers = nullptr)
      : first(begin), last(end), numbers(lineNumbers) {}
  explicit LineRange(const std::vector<std::string>& lines)
      : first(lines.data()), last(lines.data() + lines.size()) {}
  const std::string* begin() const { return first; }
  const std::string* end() const { return last; }
  std::size_t size() const { return static_cast<std::size_t>(last - first); }
};

// Position of the first occurrence of pattern in text, compared without
// regard to the case of ASCII letters, or std::string::npos.
std::size_t FindNoCase(const std::string& text, const std::string& pattern);
// True when text begins with prefix, compared exactly.
bool StartsWith(std::string_view text, std::string_view prefix);
// The text after the first '=' of text; false when there is none.
bool ValueAfterEquals(const std::string& text, std::string& value);
bool ValueAfterEquals(std::string_view text, std::string_view& value);
// Names at the reader's line a keyword's part that gives more values than the
// keyword takes (expected): the values after those are not read. True when
// the extra value is the fraction of a number written with a decimal comma.
bool NameExtraValues(std::string_view text, std::size_t expected);
// The one value of a keyword's part, by the rules every TSS file shares: the
// first token after '=' evaluated (EvalReal), further values named
// (NameExtraValues: "0,85" is two values, not a decimal comma). False when the
// text has no '=', or when the value does not evaluate or is cut by a decimal
// comma (reported, value unchanged).
bool ReadOneValue(std::string_view text, double& value);
// How many values have failed to evaluate so far (each one reported): a
// record compares the count before and after its lines.
std::size_t EvalFailures();

// Lower-cased copy of text from position on (only ASCII letters change).
std::string LowerFrom(const std::string& text, std::size_t position);
// The lower-cased text into folded, whose storage is reused.
void FoldInto(std::string_view text, std::string& folded);

// A keyword list prepared for searching lower-cased text: every keyword's
// first occurrence is found in one pass over the text.
class KeywordIndex {
 public:
  // With wholeWords, an occurrence counts only outside double quotes and as a
  // word of its own (see Counted).
  explicit KeywordIndex(const std::vector<std::string>& keywords, bool wholeWords = false);

  bool WholeWords() const { return wholeWords_; }

  std::size_t Size() const { return keywords_.size(); }
  // The first position of every keyword in the lower-cased text, npos for a
  // keyword that does not occur.
  void FirstOccurrences(std::string_view folded, std::vector<std::size_t>& first) const;
  // The same for buffers reused from call to call: first as above, and found
  // the keywords that occur, in ascending order. Only the entries that the last
  // call set are reset, so a call costs what the text holds, not what the list
  // holds. With whole words, first holds each keyword's first occurrence that
  // counts (Counted), found in the same single pass over the text.
  void Scan(std::string_view folded, std::vector<std::size_t>& first,
            std::vector<std::size_t>& found) const;
  // True when keyword i, found at k, lies inside an occurrence of a longer
  // keyword of the list ("p1" inside "p10", "ir_eps" inside "vir_eps").
  bool InsideLonger(std::size_t i, std::string_view folded, std::size_t k) const;
  // The first occurrence of keyword i at or after k (an occurrence) that
  // counts, or npos: one inside a longer keyword never does, and with whole
  // words neither does one inside double quotes, one after a letter or an
  // underscore, or one followed by a letter, digit or underscore where the
  // keyword ends in one ("tz" in "quartz_osr", "p1" in "p12"). A digit may
  // stand before a keyword, as in tx=1ty=2.
  std::size_t Counted(std::size_t i, std::string_view folded, std::size_t k) const;

 private:
  // Scan's pass over the text, without and with whole words.
  void ScanAll(std::string_view folded, std::vector<std::size_t>& first,
               std::vector<std::size_t>& found) const;
  void ScanWords(std::string_view folded, std::vector<std::size_t>& first,
                 std::vector<std::size_t>& found) const;

  // Character classes of ScanWords: begins a keyword, a letter or an
  // underscore (of lower-cased text), a double quote.
  enum : std::uint8_t { kStartsKeyword = 1, kLetter = 2, kQuote = 4 };
  std::array<std::uint8_t, 256> classes_{};

  struct Container {
    std::size_t keyword;  // the longer keyword
    std::size_t offset;   // where keyword i stands in it
  };
  std::vector<std::string> keywords_;  // lower case
  // The keywords of one character, grouped by that character: those of
  // character c are singles_[singleStart_[c]] up to singles_[singleStart_[c + 1]].
  std::vector<std::size_t> singles_;
  std::vector<std::size_t> singleStart_;
  // The keywords of two or more characters, grouped by their first two
  // characters. A character c that begins any keyword has a row,
  // pairStart_[257 * rowOf_[c] + d], where those beginning with c and d start
  // in candidates_; the entry after d is where they end. rowOf_[c] is -1 for
  // the other characters, so most positions of a text are passed over on one
  // test.
  struct Candidate {
    const char* text;
    std::size_t size;
    std::size_t keyword;
  };
  std::vector<Candidate> candidates_;
  std::vector<std::int32_t> rowOf_;
  std::vector<std::uint32_t> pairStart_;
  std::vector<std::size_t> empty_;  // empty keywords occur at 0
  std::vector<std::vector<Container>> containers_;
  bool wholeWords_ = false;
};

// The buffers of cutting and dispatching, reused from line to line so that
// neither allocates once they have grown to the longest line.
struct KeywordScratch {
  std::string folded;                  // the line, lower-cased
  std::vector<std::size_t> cuts;       // where the line's parts begin, and its end
  std::vector<std::size_t> lineFirst;  // see KeywordIndex::Scan
  std::vector<std::size_t> lineFound;
  std::vector<std::size_t> partFirst;
  std::vector<std::size_t> partFound;
  std::string text;  // what a handler is given
};

// Cuts lines into keyword parts.
class Parser {
 public:
  // The last keyword of every list; stands for the end of the line.
  static const char* const kEndOfLine;

  // With wholeWords, keywords cut only where they stand as words of their own
  // outside double quotes (KeywordIndex::Counted).
  explicit Parser(const std::vector<std::string>& keywords, bool wholeWords = false);
  virtual ~Parser() = default;

  // For each line: the first occurrence of every keyword outside double
  // quotes is a cut, and so is the line's end. Each part runs from one cut to
  // the next, so text before the first keyword is dropped, a line without
  // keyword gives no part, and parts never span lines. Two keywords found at
  // the same place (one a prefix of the other) give an empty part between
  // them.
  std::vector<std::string> MatchKeywords(const std::vector<std::string>& lines) const;
  // The same for one line: scratch.folded holds the lower-cased line and
  // scratch.cuts the cuts, the line's end last, so that part j runs from
  // cuts[j] to cuts[j + 1]. scratch.lineFirst and scratch.lineFound hold the
  // first occurrences of the keywords in the whole line (KeywordIndex::Scan).
  void CutLine(std::string_view line, KeywordScratch& scratch) const;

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
  // Keywords count as whole words, as in the geometry file: "beta_conductivity"
  // is no beta_cond, "vir_eps" no ir_eps.
  explicit tssMatParser(const std::vector<std::string>& keywords) : Parser(keywords, true) {}

  std::vector<std::string> GatherLines(const std::vector<std::string>& lines) const;
  // The same for lines that may carry their file lines: numbers gets the line
  // of each gathered line (that of its first line), when the lines have them.
  void GatherLines(LineRange lines, std::vector<std::string>& gathered,
                   std::vector<int>& numbers) const;
  // True, with line appended to accumulated, when the line holds only digits,
  // commas, full stops and delimiters. A blank separates the joined lines so
  // that the last number of one line and the first of the next stay apart.
  static bool IsTableContinuation(const std::string& line, std::string& accumulated);
};

// One entry of a record's handler table: the keyword and the function that
// reads its value into the record. Tables are built once per record type;
// the keyword list passed to Parser comes from the same table, so both are
// parallel. A handler that takes std::string_view is given a view into the
// lower-cased line instead of a copy.
// What a record does with a keyword's value: reads it into what it imports,
// or names it at its line as not imported (the host has no place for it).
enum class KeywordUse { kCarried, kNamed };

// What a second occurrence of a keyword in one record does: its value takes
// the place of the first (named), adds to the values given before (named), or
// is how the keyword is meant to be used (an "_add" list, a table definition).
enum class KeywordRepeat { kReplaces, kAppends, kFree };

template <class Record, class Text = const std::string&>
struct KeywordHandler {
  std::string keyword;
  // Called with the part from the keyword's occurrence to its end, lower-cased.
  void (*function)(Record& record, Text text);
  // In a record read with whole words, names may hold blanks inside double
  // quotes; every other value is read without its blanks.
  bool keepsBlanks = false;
  KeywordUse use = KeywordUse::kCarried;
  KeywordRepeat repeat = KeywordRepeat::kReplaces;
  // Another spelling of the same thing: the keyword of the table entry whose
  // occurrences this one shares, so that the two given in one record are named
  // as one keyword given twice.
  const char* sameAs = nullptr;
};

// The keyword occurrences of one record: a keyword given a second time is
// named (with the line of its first occurrence) unless it may repeat.
struct KeywordOccurrences {
  // What the messages call the record: its kind ("primitive") and name.
  const char* kind = "";
  const std::string* name = nullptr;
  // The line each keyword was first given at, -1 while it was not.
  std::vector<int> lines;
  // The entry whose occurrences each entry shares (its own index, or that of
  // the spelling it is another of), and the spelling that was given first.
  std::vector<std::size_t> slots;
  std::vector<std::string> spellings;
};

// Names keyword i of the table given again in the record (when its table
// entry says it may not be).
void NameRepeatedKeyword(const std::string& keyword, KeywordRepeat repeat,
                         KeywordOccurrences& seen, std::size_t i);

// Readies seen for a record read with table: no keyword given yet.
template <class Record, class Text>
void StartOccurrences(const std::vector<KeywordHandler<Record, Text>>& table,
                      KeywordOccurrences& seen) {
  seen.lines.assign(table.size(), -1);
  seen.spellings.assign(table.size(), std::string());
  if (seen.slots.size() == table.size()) return;
  seen.slots.resize(table.size());
  for (std::size_t i = 0; i < table.size(); ++i) {
    seen.slots[i] = i;
    if (table[i].sameAs == nullptr) continue;
    for (std::size_t j = 0; j < table.size(); ++j)
      if (table[j].keyword == table[i].sameAs) seen.slots[i] = j;
  }
}

// The keywords of a handler table, in table order.
template <class Record, class Text>
std::vector<std::string> KeywordsOf(const std::vector<KeywordHandler<Record, Text>>& table) {
  std::vector<std::string> keywords;
  keywords.reserve(table.size());
  for (const auto& entry : table) keywords.push_back(entry.keyword);
  return keywords;
}

// Each keyword of a handler table with what the import does with its value,
// and with what a second occurrence in one record does, in table order.
template <class Record, class Text>
std::vector<std::pair<std::string, KeywordUse>> KeywordUses(
    const std::vector<KeywordHandler<Record, Text>>& table) {
  std::vector<std::pair<std::string, KeywordUse>> uses;
  for (const auto& entry : table) uses.emplace_back(entry.keyword, entry.use);
  return uses;
}

template <class Record, class Text>
std::vector<std::pair<std::string, KeywordRepeat>> KeywordRepeats(
    const std::vector<KeywordHandler<Record, Text>>& table) {
  std::vector<std::pair<std::string, KeywordRepeat>> repeats;
  for (const auto& entry : table) repeats.emplace_back(entry.keyword, entry.repeat);
  return repeats;
}

// Offers the part to every entry of the table in table order (index built
// from the table's keywords). An entry whose keyword occurs in the part is
// called with the lower-cased text from its first occurrence, unless that
// occurrence belongs to a longer keyword of the table, whose handler alone
// takes it. first holds the first occurrences of the keywords in the part and
// found the keywords that occur, in ascending order.
template <class Record, class Text>
void DispatchFound(const std::vector<KeywordHandler<Record, Text>>& table,
                   const KeywordIndex& index, Record& record, std::string_view folded,
                   const std::vector<std::size_t>& first, const std::vector<std::size_t>& found,
                   std::string& text, KeywordOccurrences* seen = nullptr) {
  for (const std::size_t i : found) {
    // With whole words, Scan gave the occurrence that counts.
    const std::size_t k = first[i];
    if (!index.WholeWords() && index.InsideLonger(i, folded, k)) continue;
    if (seen != nullptr) NameRepeatedKeyword(table[i].keyword, table[i].repeat, *seen, i);
    std::string_view from = folded.substr(k);
    if (index.WholeWords() && !table[i].keepsBlanks && from.find(' ') != std::string_view::npos) {
      text.clear();
      for (const char c : from)
        if (c != ' ') text += c;
      from = text;
    }
    if constexpr (std::is_same_v<Text, std::string_view>) {
      table[i].function(record, from);
    } else {
      if (from.data() != text.data()) text.assign(from);
      table[i].function(record, text);
    }
  }
}

// DispatchFound for a part as read.
template <class Record, class Text>
void DispatchPart(const std::vector<KeywordHandler<Record, Text>>& table, const KeywordIndex& index,
                  Record& record, const std::string& part) {
  const std::string folded = LowerFrom(part, 0);
  std::vector<std::size_t> first;
  std::vector<std::size_t> found;
  index.Scan(folded, first, found);
  std::string text;
  DispatchFound(table, index, record, folded, first, found, text);
}

// The reader's current line (ReaderDiagnostics), read and moved.
void MoveReaderLine(int line);
int ReaderLineNow();

// Reports text of a record line that stands before the line's first keyword
// (or a line without any), which no handler reads.
void ReportUnread(std::string_view line, std::size_t end);

// Cuts every line and dispatches its parts, with the buffers of scratch.
// When the lines carry their file line numbers, the reader's line is the
// line being dispatched, so that a message names the line at fault, and the
// line before is put back afterwards. With reportUnread, text that matches no
// keyword is named in the log (ReportUnread).

template <class Record, class Text>
void DispatchLines(const std::vector<KeywordHandler<Record, Text>>& table, const Parser& parser,
                   Record& record, LineRange lines, KeywordScratch& scratch,
                   bool reportUnread = false, KeywordOccurrences* seen = nullptr) {
  const KeywordIndex& index = parser.Index();
  if (seen != nullptr) StartOccurrences(table, *seen);
  const int* number = lines.numbers;
  const int before = number != nullptr ? ReaderLineNow() : 0;
  for (const std::string& line : lines) {
    if (number != nullptr) MoveReaderLine(*number++);
    parser.CutLine(line, scratch);
    const std::vector<std::size_t>& cuts = scratch.cuts;
    if (reportUnread && cuts[0] > 0) ReportUnread(line, cuts[0]);
    const std::string_view folded = scratch.folded;
    // A line that is one part from its start to its end: the part's
    // occurrences are the line's.
    if (cuts.size() == 2 && cuts[0] == 0) {
      DispatchFound(table, index, record, folded, scratch.lineFirst, scratch.lineFound,
                    scratch.text, seen);
      continue;
    }
    for (std::size_t j = 0; j + 1 < cuts.size(); ++j) {
      const std::string_view part = folded.substr(cuts[j], cuts[j + 1] - cuts[j]);
      index.Scan(part, scratch.partFirst, scratch.partFound);
      DispatchFound(table, index, record, part, scratch.partFirst, scratch.partFound, scratch.text,
                    seen);
    }
  }
  if (lines.numbers != nullptr) MoveReaderLine(before);
}

// The first token of text evaluated as an expression over the variables of
// the process-wide evaluator. A value that does not evaluate is reported on
// standard output (" Error: message, token") and read as 0.
double EvalRealToken(std::string_view text, std::string_view delimiters);
double EvalRealToken(std::string_view text, const CharSet& delimiters);
// As EvalRealToken, truncated toward zero. A value outside the int32 range is
// reported the same way and read as 0.
int32_t EvalIntToken(std::string_view text, std::string_view delimiters);
int32_t EvalIntToken(std::string_view text, const CharSet& delimiters);
// The same for a token already cut from its text.
// A number with a second decimal point, a value that is no finite number
// ("1e400") and one that does not evaluate are each reported and counted
// (EvalFailures), and read as 0.
double EvalReal(std::string_view token);
int32_t EvalInt(std::string_view token);
// Where in text a number (a run of digits and full stops that is not part of
// a name) holds its second full stop; npos when none does.
std::size_t SecondDecimalPoint(std::string_view text);
// True when value, what text evaluated to, is a finite number; else reports
// text, naming it by what, and counts a failure (EvalFailures).
bool EvaluatedValue(std::string_view text, double value, const char* what);

}  // namespace Brenn
