#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "EsaradTestSupport.h"
#include "esarad/reader/EsaradScanner.h"

namespace {

using Brenn::CEsaradScanner;
using Brenn::EsaKw;
using Brenn::EsaToken;
using Brenn::EsaTokenKind;

// One letter per token kind, with the code of colours and characters, so that a
// whole scan compares as one string.
std::string Describe(const EsaToken& token, const std::string& text) {
  switch (token.kind) {
    case EsaTokenKind::End:
      return "$";
    case EsaTokenKind::Name:
      return "N(" + text + ")";
    case EsaTokenKind::Number: {
      std::ostringstream out;
      out << "#(" << token.number << ")";
      return out.str();
    }
    case EsaTokenKind::String:
      return "S(" + text + ")";
    case EsaTokenKind::Keyword:
      return "K(" + std::string(Brenn::EsaKeywordText(token.keyword)) + ")";
    case EsaTokenKind::Colour:
      return "C(" + std::to_string(token.code) + ")";
    case EsaTokenKind::Power:
      return "**";
    case EsaTokenKind::FieldSeparator:
      return "F";
    case EsaTokenKind::Character:
      return "'" + std::to_string(token.code) + "'";
  }
  return "?";
}

std::string Scan(const std::string& input, int* lines = nullptr) {
  std::istringstream in(input);
  esarad_test::RecordingMessages messages;
  CEsaradScanner scanner(in, messages);
  std::string result;
  for (;;) {
    const EsaToken token = scanner.esalex();
    if (!result.empty()) result += " ";
    result += Describe(token, scanner.Text());
    if (token.kind == EsaTokenKind::End) break;
  }
  if (lines) *lines = scanner.Line();
  return result;
}

TEST(EsaradScanner, TokensByLongestMatchAndPatternOrder) {
  const struct {
    const char* input;
    const char* tokens;
  } cases[] = {
      {"REAL x", "K(REAL) N(x) $"},
      {"REALx real Real REAL1 shellc", "N(REALx) N(real) N(Real) N(REAL1) N(shellc) $"},
      {"X X1 Xa _a9", "K(X) N(X1) N(Xa) N(_a9) $"},
      {"2**3 2*3 -4 +5", "#(2) ** #(3) #(2) '42' #(3) '45' #(4) '43' #(5) $"},
      {"12. 12 12.5 .5 1e5 1E+5 1.5e-3 1.e5 .5E3",
       "#(12) #(12) #(12.5) #(0.5) #(100000) "
       "#(100000) #(0.0015) #(100000) #(500) $"},
      {"1..2", "#(1) #(0.2) $"},
      {"1e 1.5e+", "#(1) N(e) #(1.5) N(e) '43' $"},
      {"a.SENSE", "N(a) F K(SENSE) $"},
      {"\"RED\" \"PALE_RED\" \"Red\" \"WHITE\"", "C(11) C(11) S(\"Red\") C(15) $"},
      {"\"ACTIVE\" \"x y\"", "K(\"ACTIVE\") S(\"x y\") $"},
      {"\"a\tb\"", "'34' N(a) N(b) '34' $"},
      {"a/*c*/b", "N(a) N(b) $"},
      {"/* no end", "'47' '42' N(no) N(end) $"},
      {"/** x", "'47' ** N(x) $"},
      {"***", "** '42' $"},
      {"a\r\nb\tc", "N(a) N(b) N(c) $"},
  };
  for (const auto& c : cases) EXPECT_EQ(Scan(c.input), c.tokens) << c.input;

  // A NUL byte is a character token of its own, not the end of the input.
  EXPECT_EQ(Scan(std::string("a\0b", 3)), "N(a) '0' N(b) $");
  // Bytes above 127 keep their unsigned code.
  EXPECT_EQ(Scan("\xE9"), "'233' $");
}

TEST(EsaradScanner, NumbersReadAsTheCorrectlyRoundedDouble) {
  // Short decimals take a quicker path than long ones and exponents; every one
  // must give the double nearest to its text, bit for bit.
  const char* const texts[] = {"0.1", "0.3", "2.675", "123456789012345", "1.", ".5",
                               "3.14159265358979", "999999999999999", "9007199254740993",
                               "0.000000000000001", "1234567890123456.7", "00000000000000000000001",
                               "1.5e-3", "7E22", "0.1e1",
                               // past 19 digits the gathered integer would wrap
                               "123456789012345678901", "18446744073709551617.5",
                               // 22 and 23 places: the end of the exact table
                               "0.0000000000000000000001", "0.00000000000000000000001"};
  for (const char* text : texts) {
    std::istringstream in(text);
    esarad_test::RecordingMessages messages;
    CEsaradScanner scanner(in, messages);
    const EsaToken token = scanner.esalex();
    ASSERT_EQ(token.kind, EsaTokenKind::Number) << text;
    EXPECT_EQ(token.number, std::strtod(text, nullptr)) << text;
    EXPECT_EQ(scanner.Text(), text);
  }
  // A number split by the end of a read chunk comes back whole, also where the
  // chunk ends inside its exponent or just before the characters looked at
  // after it.
  EXPECT_EQ(Scan(std::string(8190, ' ') + "123.4567 x"), "#(123.457) N(x) $");
  EXPECT_EQ(Scan(std::string(8190, ' ') + "12e-5 x"), "#(0.00012) N(x) $");
  EXPECT_EQ(Scan(std::string(8189, ' ') + "1.5e+x"), "#(1.5) N(e) '43' N(x) $");
  EXPECT_EQ(Scan(std::string(8191, ' ') + "7."), "#(7) $");
}

TEST(EsaradScanner, CountsLinesAlsoInsideComments) {
  int lines = 0;
  EXPECT_EQ(Scan("a /* one\ntwo\nthree */\nb", &lines), "N(a) N(b) $");
  EXPECT_EQ(lines, 4);
  // An unclosed comment's newlines are counted once, when its text is scanned.
  Scan("/* x\ny\n", &lines);
  EXPECT_EQ(lines, 3);
  // Blank lines that run on over several read chunks are all counted.
  EXPECT_EQ(Scan("a" + std::string(20000, '\n') + " \r\n\tb", &lines), "N(a) N(b) $");
  EXPECT_EQ(lines, 20002);
}

TEST(EsaradScanner, ErrorMessageNamesLineAndToken) {
  std::istringstream in("a\n/* 1\n2 */ REAL");
  esarad_test::RecordingMessages messages;
  CEsaradScanner scanner(in, messages);
  scanner.esalex();
  scanner.esalex();
  scanner.esaerror("syntax error");
  EXPECT_EQ(messages.out, "line 3: syntax error at \"REAL\", continuing ...\n");
}

TEST(EsaradScanner, LongTokensAndCommentsCrossTheBuffer) {
  // A name longer than the read chunks comes back whole.
  const std::string name(20000, 'n');
  EXPECT_EQ(Scan("a " + name + " b"), "N(a) N(" + name + ") N(b) $");

  // A closed comment longer than the scanner keeps is still skipped, newlines counted.
  std::string comment = "/*" + std::string((1 << 20) + 10, '\n') + "*/ z";
  int lines = 0;
  EXPECT_EQ(Scan(comment, &lines), "N(z) $");
  EXPECT_EQ(lines, (1 << 20) + 11);
}

TEST(EsaradScanner, OversizedInputIsAFatalError) {
  const std::string inputs[] = {
      std::string((1 << 20) + 1, 'n'),          // a name too long to hold
      "/*" + std::string((1 << 20) + 10, 'x'),  // an unclosed comment too long to rescan
  };
  for (const std::string& input : inputs) {
    std::istringstream in(input);
    esarad_test::RecordingMessages messages;
    CEsaradScanner scanner(in, messages);
    EXPECT_THROW(scanner.esalex(), Brenn::EsaradScannerFatal);
    EXPECT_EQ(messages.err, "fatal error - scanner input buffer overflow\n");
  }
}

}  // namespace
