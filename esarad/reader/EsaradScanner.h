// The scanner of ESARAD model files: cuts the text into the tokens of the
// parser, by longest match. Where two patterns match the same longest text the
// first of comment, field separator, keyword, name, string, number wins, so
// "REAL" is a keyword while REALx is a name, and a quoted colour keyword beats
// the string pattern. Blanks, tabs, carriage returns and /* ... */ comments are
// skipped; every newline, also inside a comment, counts a line. A /* that is
// never closed is not a comment: its characters are scanned as tokens.
//
// Every character becomes a token or is skipped, so there are no lexical
// errors. The scanner's own failures (an unreadable stream, a token too long to
// hold) print their message on the error sink and throw EsaradScannerFatal.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "esarad/reader/EsaradLimits.h"
#include "esarad/reader/EsaradMessages.h"

namespace Brenn {

enum class EsaKw : int {
#define ESA_KEYWORD(id, text, fate) id,
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
};

enum class EsaTokenKind {
  End,             // end of input
  Name,            // [A-Za-z_][A-Za-z0-9_]* that is not a keyword
  Number,          // every number is a double
  String,          // "..." without tab, carriage return or newline inside
  Keyword,         // see keyword
  Colour,          // a quoted colour keyword; see code for its colour 0..15
  Power,           // **
  FieldSeparator,  // a point standing alone, as in a.SENSE
  Character        // any other single character; see code (0..255)
};

struct EsaToken {
  EsaTokenKind kind = EsaTokenKind::End;
  EsaKw keyword = EsaKw::BEGIN_MODEL;
  int code = 0;
  double number = 0.0;
};

// The characters that are a token of their own wherever they stand.
constexpr std::array<bool, 256> EsaPunctuation() {
  std::array<bool, 256> table{};
  for (const char c : {',', ';', '=', '(', ')', '[', ']', '+', '-'})
    table[static_cast<unsigned char>(c)] = true;
  return table;
}

// A failure of the scanner itself; the read cannot continue.
class EsaradScannerFatal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CEsaradScanner {
 public:
  // The buffer holds this many null characters after its null, so that a
  // lookup may read a word of up to this length at once.
  static constexpr std::size_t kPadding = 32;

  // Reads from in, which must outlive the scanner; the line counter starts at 1.
  CEsaradScanner(std::istream& in, EsaradMessages& messages);

  // The next token; its text is Text() until the next call.
  EsaToken esalex();
  // The same into token, which the parser keeps: no copy of a returned token.
  void Scan(EsaToken& token) {
    // Punctuation (",", ";", "=", brackets, signs), at the scan position or
    // after one blank, is nearly half the tokens: it is cut here, the rest in
    // ScanAny().
    // The null after the buffer is neither, so no bound is checked.
    const char* const data = data_.get();
    std::size_t at = pos_;
    at += data[at] == ' ';
    const unsigned char c = static_cast<unsigned char>(data[at]);
    if (kPunctuation[c]) {
      tokenStart_ = at;
      pos_ = at + 1;
      token.kind = EsaTokenKind::Character;
      token.code = c;
      return;
    }
    pos_ = at;  // a blank, no newline
    ScanAny(token);
  }
  const std::string& Text() const {
    const std::string_view text = TextView();
    text_.assign(text.data(), text.size());
    return text_;
  }
  // The same text as a view into the scanner's buffer, valid until the next call.
  std::string_view TextView() const {
    return std::string_view(data_.get() + tokenStart_, pos_ - tokenStart_);
  }
  int Line() const { return line_; }

  // Prints "line N: message at "token", continuing ..." for the parser.
  void esaerror(const std::string& message);

 private:
  // Characters that are a token of their own wherever they stand.
  static constexpr std::array<bool, 256> kPunctuation = EsaPunctuation();
  // The token at the scan position, past blanks.
  void ScanAny(EsaToken& token);
  // The same for any token, reading on as needed.
  void ScanGeneral(EsaToken& token);
  // Counts newlines skipped before the scan position, then scans on.
  void CountLinesAndScan(EsaToken& token, int newlines);
  // Writes the null after the buffer's characters and zeros the padding.
  void Terminate();
  // The character at offset i from the scan position, or -1 past the input.
  int At(std::size_t i) {
    if (i < kEsaMaxTokenLength && pos_ + i < size_)
      return static_cast<unsigned char>(data_[pos_ + i]);
    return AtRefill(i);
  }
  // At, once the character is not in the buffer yet.
  int AtRefill(std::size_t i);
  // Appends the next chunk of the input; false when the input has ended.
  bool Fill();
  // Drops the first n characters of the buffer.
  void Drop(std::size_t n);
  // The characters of the buffer as unsigned values, followed by a null.
  const unsigned char* Data() const { return reinterpret_cast<const unsigned char*>(data_.get()); }
  // The first "*/" at or after offset from in the buffer, or std::string_view::npos.
  std::size_t FindClose(std::size_t from) const {
    return std::string_view(data_.get(), size_).find("*/", from);
  }
  // The newlines among the buffer's characters [from, to).
  int Newlines(std::size_t from, std::size_t to) const;
  [[noreturn]] void Fatal(const std::string& message);
  // Skips the comment opening at the scan position; false when it is never
  // closed (and so is no comment).
  bool SkipComment();
  // The offset, from the scan position, of the first character from offset n on
  // that is not of the wanted character classes; reads on as needed.
  std::size_t Run(std::size_t n, unsigned char wanted);
  // The same, calling onCharacter with each character of the run.
  template <class OnCharacter>
  std::size_t Run(std::size_t n, unsigned char wanted, OnCharacter onCharacter);
  // A run of digits from offset n, whose values are appended to digits.
  std::size_t DigitRun(std::size_t n, std::uint64_t& digits);
  // Skips blanks, tabs, carriage returns and newlines (counting lines), reading
  // on while they reach the end of the buffer.
  void SkipBlanks();
  // Makes the token of length n at the scan position current and moves past it.
  void Take(std::size_t n) {
    tokenStart_ = pos_;
    pos_ += n;
  }
  // The value of the number token just taken.
  void ConvertNumber(EsaToken& token);
  // The string, quoted keyword or colour opening at the scan position; false
  // when the quote is not closed on its line (and so opens no such token).
  bool ScanQuoted(EsaToken& token);

  std::istream& in_;
  EsaradMessages& messages_;
  // The input read and not yet dropped: size_ characters and a null after them,
  // and kPadding more, in room for capacity_ characters and those. Chunks are
  // read straight into the room, which is not filled beforehand.
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t pos_ = 0;
  bool ended_ = false;
  int line_ = 1;
  // The current token is the buffer's characters from tokenStart_ to the scan
  // position; text_ holds a copy once Text() has been asked for.
  std::size_t tokenStart_ = 0;
  mutable std::string text_;
};

// The text of a keyword, double quotes included for quoted keywords.
const char* EsaKeywordText(EsaKw keyword);

}  // namespace Brenn
