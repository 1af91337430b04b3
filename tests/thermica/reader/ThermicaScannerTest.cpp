#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {
namespace {

// Each token as a short text: keywords by their canonical spelling, "n:" and
// the value for numbers, "s:" and the text for names, "text" for a text
// block, "nul" for a NUL byte, single characters as themselves.
std::string Describe(const ThermicaScanner& scanner, int token) {
  if (token == Thmk::kNumber) {
    std::ostringstream out;
    out << "n:" << scanner.Value().number;
    return out.str();
  }
  if (token == Thmk::kName) return "s:" + scanner.Value().text;
  if (token == Thmk::kTextBlock) return "text";
  if (token == Thmk::kNulByte) return "nul";
  if (token > Thmk::kNulByte) return Thmk::KeywordText(token);
  return std::string(1, static_cast<char>(token));
}

std::string Scan(const std::string& input) {
  ThermicaScanner scanner(input);
  std::string result;
  for (int token = thmk_lex(scanner); token != Thmk::kEndOfInput; token = thmk_lex(scanner)) {
    if (!result.empty()) result += ' ';
    result += Describe(scanner, token);
  }
  return result;
}

struct ScanCase {
  const char* input;
  const char* tokens;
};

// Names the case by its input in test listings.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << '"' << c.input << '"'; }

class ThermicaScanTable : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ThermicaScanTable, GivesTokens) {
  EXPECT_EQ(Scan(GetParam().input), GetParam().tokens) << "input: " << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThermicaScanTable,
    ::testing::Values(
        // "$" keywords: any case, blanks (not tabs) after the "$".
        ScanCase{"$ THERMAL $thermal $THERM", "$THERMAL $THERMAL $THERMAL"},
        ScanCase{"$\tTHERMAL", "$ s:THERMAL"}, ScanCase{"$ END", "$END"},
        // A "$" keyword needs no word boundary: the longest keyword wins.
        ScanCase{"$THERMALX $ENDING", "$THERMAL s:X $END s:ING"},
        ScanCase{"$THERMA", "$THERMAL s:A"}, ScanCase{"$ $x", "$ $ s:x"},
        // Keywords against names: the longest match wins, ties go to keywords.
        ScanCase{"P1=(1,2,3)", "P1 = ( n:1 , n:2 , n:3 )"}, ScanCase{"P1X p1", "s:P1X P1"},
        ScanCase{"rect Rectan RECTANGLE quadra trapez parab tmesh unit taued",
                 "RECTANGLE RECTANGLE RECTANGLE QUADRANGLE TRAPEZE PARABOLE MESH UNITS TAUE2"},
        ScanCase{"x.y+z-1 AB\"C _a", "s:x.y+z-1 s:AB\"C s:_a"},
        // Numbers.
        ScanCase{"1-2", "n:1 n:-2"}, ScanCase{"E5", "s:E5"}, ScanCase{"1E", "n:1 s:E"},
        ScanCase{"1.2.3", "n:1.2 n:0.3"},
        ScanCase{"12. -.5 +3 1.5E-3 1.e3 .5e-3 1e5",
                 "n:12 n:-0.5 n:3 n:0.0015 n:1000 n:0.0005 n:100000"},
        ScanCase{"-12. 12.x", "n:-12 . n:12 s:x"}, ScanCase{"- . + \"", "- . + \""},
        ScanCase{"1e+ 2e-x", "n:1 s:e+ n:2 s:e-x"},
        // Skipped text: continuation marks, comments, carriage returns.
        ScanCase{"a&b", "s:a s:b"}, ScanCase{"a # P1 = 3\r\nb", "s:a s:b"},
        // Text blocks run to the next "$", which starts the next token.
        ScanCase{"$TEXT free < text > 1 2\n$DATA", "text $DATA"}, ScanCase{"$ text no end", "text"},
        // Every other byte is a character of its own.
        ScanCase{"=<>/:^", "= < > / : ^"}));

TEST(ThermicaScanner, NumbersReadAsTheCConversionReadsThem) {
  // Short decimals take a quick way; long, exponent and out-of-range ones the
  // full conversion: the values agree to the bit either way.
  for (const char* text :
       {"0.1", "0.3", "-0", "+.5", "12.", "3.14159265358979323846", "9007199254740991",
        "9007199254740993", "123456789012345678901", "0.1000000000000000000000001",
        "1.7976931348623157e308", "1e999", "-1e-400", "4.9e-324", "0.000001", "5e-1"}) {
    ThermicaScanner scanner{std::string(text)};
    ASSERT_EQ(thmk_lex(scanner), Thmk::kNumber) << text;
    const double expected = std::strtod(text, nullptr);
    EXPECT_EQ(std::memcmp(&scanner.Value().number, &expected, sizeof expected), 0) << text;
    EXPECT_EQ(scanner.Text(), text);
    EXPECT_EQ(thmk_lex(scanner), Thmk::kEndOfInput) << text;
  }
}

TEST(ThermicaScanner, TellsNumbersWrittenAsTheirGeneralForm) {
  // Whether "%g" of the value gives back the text as written: the scanner
  // tells it from its match, the text check from the text; both must agree.
  const struct {
    const char* text;
    bool general;
  } cases[] = {{"0", true},        {"-0", true},       {"7", true},        {"-12", true},
               {"123456", true},   {"1234567", false}, {"12345.6", true},  {"1234.567", false},
               {"1.5", true},      {"1.50", false},    {"12.", false},     {"-12.", true},
               {".5", false},      {"-.5", false},     {"+3", false},      {"007", false},
               {"0.5", true},      {"0.0001", true},   {"0.00001", false}, {"0.000123456", true},
               {"0.0001234567", false}, {"1e5", false}, {"1.5E-3", false}, {"0.10", false}};
  for (const auto& c : cases) {
    ThermicaScanner scanner{std::string(c.text)};
    ASSERT_EQ(thmk_lex(scanner), Thmk::kNumber) << c.text;
    EXPECT_EQ(scanner.NumberInGeneralForm(), c.general) << c.text;
    EXPECT_EQ(IsThermicaGeneralForm(scanner.TextView()), c.general) << c.text;
    // The careful scan at the end of a read tells the same.
    const std::string input = std::string(65536 - 2, ' ') + c.text;
    ThermicaScanner split(input);
    ASSERT_EQ(thmk_lex(split), Thmk::kNumber) << c.text;
    EXPECT_EQ(split.NumberInGeneralForm(), c.general) << c.text;
  }
  // A number longer than the quick scan looks ahead, after a general one.
  ThermicaScanner scanner("1.5 0." + std::string(80, '3'));
  ASSERT_EQ(thmk_lex(scanner), Thmk::kNumber);
  ASSERT_EQ(thmk_lex(scanner), Thmk::kNumber);
  EXPECT_FALSE(scanner.NumberInGeneralForm());
}

TEST(ThermicaScanner, NulByteIsNoEndOfInput) {
  EXPECT_EQ(Scan(std::string("a\0b", 3)), "s:a nul s:b");
}

TEST(ThermicaScanner, CountsLinesAlsoInsideTextBlocks) {
  ThermicaScanner scanner(std::string("$TEXT\n\n\n$DATA\r\n# comment\n  x"));
  EXPECT_EQ(thmk_lex(scanner), Thmk::kTextBlock);
  EXPECT_EQ(scanner.Line(), 4);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kData);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kName);
  EXPECT_EQ(scanner.Line(), 6);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kEndOfInput);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kEndOfInput);

  // A text block without a later "$" still counts its line feeds.
  ThermicaScanner open(std::string("$TEXT\na\nb\n"));
  EXPECT_EQ(thmk_lex(open), Thmk::kTextBlock);
  EXPECT_EQ(thmk_lex(open), Thmk::kEndOfInput);
  EXPECT_EQ(open.Line(), 4);
}

TEST(ThermicaScanner, TokensAcrossReadChunksAndLongTokens) {
  // Tokens that straddle the refill boundary and a name longer than a chunk.
  std::string input(8190, ' ');
  input += "1.5e-3 RECTANGLE ";
  const std::string longName(20000, 'n');
  input += longName + " $  END";
  ThermicaScanner scanner(input);
  ASSERT_EQ(thmk_lex(scanner), Thmk::kNumber);
  EXPECT_DOUBLE_EQ(thmk_lval(scanner).number, 1.5e-3);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kRectangle);
  ASSERT_EQ(thmk_lex(scanner), Thmk::kName);
  EXPECT_EQ(thmk_lval(scanner).text, longName);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kEnd);
  EXPECT_EQ(thmk_lex(scanner), Thmk::kEndOfInput);
}

TEST(ThermicaScanner, TokensNearTheEndOfTheDataReadSoFar) {
  // The same tokens wherever they fall against the end of a read (64 KiB),
  // tokens longer than the quick scan looks ahead among them: quick and
  // careful scans must agree, also on values and line counts.
  const std::string tokens =
      "1.5e-3 -12. $  THERMAL rect RECTANGLEX 123456789012345678901 .5E+2 x.y+1\n$TEXTa\nb$END " +
      std::string(100, 'n') + " 0." + std::string(80, '3') + "e-2 $" + std::string(70, ' ') +
      "INFO";
  const std::string expected = Scan(tokens);
  for (std::size_t before = 65536 - 90; before <= 65536 + 2; ++before) {
    const std::string input = std::string(before, ' ') + tokens;
    ASSERT_EQ(Scan(input), expected) << "starting at " << before;
    ThermicaScanner scanner(input);
    while (thmk_lex(scanner) != Thmk::kEndOfInput) {
    }
    EXPECT_EQ(scanner.Line(), 3) << "starting at " << before;
  }
}

TEST(ThermicaScanner, ErrorMessageQuotesLineAndToken) {
  ThermicaScanner scanner(std::string("\n\nzz"));
  thmk_lex(scanner);
  std::ostringstream out;
  thmk_error(scanner, "syntax error", out);
  EXPECT_EQ(out.str(), "line 3: syntax error at \"zz\", continuing ...\n");
}

TEST(ThermicaScanner, ReadFailureIsAScanError) {
  std::istringstream in("abc");
  in.setstate(std::ios::badbit);
  ThermicaScanner scanner(in);
  try {
    thmk_lex(scanner);
    ADD_FAILURE() << "no error";
  } catch (const ThermicaScanError& error) {
    EXPECT_STREQ(error.what(), "input in flex scanner failed");
  }
}

}  // namespace
}  // namespace Brenn
