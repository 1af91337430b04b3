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

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>

#include "esarad/reader/EsaradMessages.h"

namespace Brenn {

enum class EsaKw : int {
#define ESA_KEYWORD(id, text) id,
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

// A failure of the scanner itself; the read cannot continue.
class EsaradScannerFatal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CEsaradScanner {
 public:
  // Reads from in, which must outlive the scanner; the line counter starts at 1.
  CEsaradScanner(std::istream& in, EsaradMessages& messages);

  // The next token; its text is Text() until the next call.
  EsaToken esalex();
  const std::string& Text() const { return text_; }
  int Line() const { return line_; }

  // Prints "line N: message at "token", continuing ..." for the parser.
  void esaerror(const std::string& message);

 private:
  // The character at offset i from the scan position, or -1 past the input.
  int At(std::size_t i);
  // Appends the next chunk of the input; false when the input has ended.
  bool Fill();
  [[noreturn]] void Fatal(const std::string& message);
  // Skips the comment opening at the scan position; false when it is never
  // closed (and so is no comment).
  bool SkipComment();
  // Makes the token of length n at the scan position current and moves past it.
  void Take(std::size_t n);

  std::istream& in_;
  EsaradMessages& messages_;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool ended_ = false;
  int line_ = 1;
  std::string text_;
};

// The text of a keyword, double quotes included for quoted keywords.
const char* EsaKeywordText(EsaKw keyword);

}  // namespace Brenn
