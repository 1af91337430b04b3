#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "TssCapture.h"
#include "foundation/expr/ExprEvaluator.h"
#include "tss/reader/KeywordParser.h"

namespace {

using Brenn::Parser;
using Brenn::StringTokenizer;
using Strings = std::vector<std::string>;

TEST(TssTokenizerTest, RunsOfDelimitersGiveNoEmptyTokens) {
  StringTokenizer tokens("  a,, b");
  EXPECT_EQ(tokens.NextToken(" ,"), "a");
  EXPECT_EQ(tokens.NextToken(" ,"), "b");
  EXPECT_EQ(tokens.NextToken(" ,"), "");
  EXPECT_EQ(tokens.NextToken(" ,"), "");
  StringTokenizer blanks("   ");
  EXPECT_EQ(blanks.NextToken(" "), "");
}

TEST(TssTokenizerTest, DelimiterSetMayChangeBetweenTokens) {
  StringTokenizer tokens("*define/global w = 2 * r\r");
  EXPECT_EQ(tokens.NextToken(" \"\n"), "*define/global");
  EXPECT_EQ(tokens.NextToken("\r\n"), "w = 2 * r");
}

TEST(TssFindNoCaseTest, FindsFirstOccurrenceIgnoringCase) {
  EXPECT_EQ(Brenn::FindNoCase("a Density, density", "DENSITY"), 2u);
  EXPECT_EQ(Brenn::FindNoCase("tx", "txt"), std::string::npos);
  EXPECT_EQ(Brenn::FindNoCase("", ""), 0u);
}

struct CutCase {
  const char* what;
  Strings keywords;
  Strings lines;
  Strings parts;
};

class TssMatchKeywordsTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(TssMatchKeywordsTest, CutsLinesIntoParts) {
  const CutCase& c = GetParam();
  EXPECT_EQ(Parser(c.keywords).MatchKeywords(c.lines), c.parts) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TssMatchKeywordsTest,
    ::testing::Values(
        CutCase{
            "adjacent keywords", {"tx", "ty", "tz"}, {"tx=1ty=2tz=3"}, {"tx=1", "ty=2", "tz=3"}},
        CutCase{"prefix keywords at one place give an empty part; text before is dropped",
                {"density", "density,"},
                {"units = density, \"kg/m^3\""},
                {"", "density, \"kg/m^3\""}},
        CutCase{"contained keyword cuts the longer one",
                {"units_density", "density"},
                {"units_density = kg/m^3"},
                {"units_", "density = kg/m^3"}},
        CutCase{"first occurrence quoted: no cut", {"material"}, {"x=\"material\" material=a"}, {}},
        CutCase{"keyword twice cuts once", {"tx"}, {"tx=1 tx=2"}, {"tx=1 tx=2"}},
        CutCase{"case-insensitive cut", {"tx"}, {"TX=5"}, {"TX=5"}},
        CutCase{"line without keyword and end-of-line text",
                {"tx", "ty"},
                {"nothing here", "ty=2", "parser::end-of-file::parser tx=1"},
                {"ty=2", "tx=1"}}));

TEST(TssKeywordIndexTest, FirstOccurrencesAgreeWithPlainSearch) {
  const Strings keywords = {"p1",      "p10", "p2",  "param", "", "ir_eps",
                            "vir_eps", "aa",  "aaa", "p",     "x"};
  const Brenn::KeywordIndex index(keywords);
  std::vector<std::size_t> first;
  for (const std::string text :
       {"", "p10=1 p1=2", "vir_eps=ir_eps", "aaaa", "xp2p20param", "x", "zzp", "a", "qp1x"}) {
    index.FirstOccurrences(text, first);
    for (std::size_t i = 0; i < keywords.size(); ++i)
      EXPECT_EQ(first[i], text.find(keywords[i])) << text << " / " << keywords[i];
  }
  EXPECT_TRUE(index.InsideLonger(5, "vir_eps=1", 1));  // ir_eps in vir_eps
  EXPECT_FALSE(index.InsideLonger(5, "v ir_eps=1", 2));
  EXPECT_TRUE(index.InsideLonger(7, "aaa", 1));  // aa at 1 in aaa at 0
  EXPECT_FALSE(index.InsideLonger(1, "p10", 0));
}

// Only the ASCII capitals change, whatever the bytes around them and wherever
// they stand in the text.
TEST(TssFoldTest, LowersOnlyAsciiCapitals) {
  std::string folded;
  for (int c = 0; c < 256; ++c) {
    for (std::size_t at = 0; at < 19; ++at) {
      std::string text = "Ab\xC0Z@[`z{\xFF\x80Q_09 \"Mx";
      text.resize(19, 'K');
      text[at] = static_cast<char>(c);
      std::string expected = text;
      for (char& e : expected)
        if (e >= 'A' && e <= 'Z') e = static_cast<char>(e - 'A' + 'a');
      Brenn::FoldInto(text, folded);
      ASSERT_EQ(folded, expected) << c << " at " << at;
    }
  }
}

// The whole-word scan finds, in one pass, the occurrence that Counted's rule
// (outside quotes, a word of its own, not inside a longer keyword) picks for
// every keyword from its first plain occurrence on.
TEST(TssKeywordIndexTest, WholeWordScanAgreesWithCountedRule) {
  const Strings keywords = {"p1", "p10", "tx", "ty", "ir_eps", "vir_eps", "aa", "aaa", "=", "x"};
  const Brenn::KeywordIndex words(keywords, true);
  const Brenn::KeywordIndex plain(keywords);
  std::vector<std::size_t> first, found, raw;
  for (const std::string text :
       {"", "p10=1 p1=2", "tx=1ty=2", "\"tx\" tx=3", "name=\"a tx b\"ty=1", "xp1 p1",
        "vir_eps=1 ir_eps=2", "aaaa aa", "quartz_osr tx", "\"unclosed tx", "p12=1", "_tx=1 tx",
        "x=\"\"x", "9tx=1", "=x="}) {
    words.Scan(text, first, found);
    plain.FirstOccurrences(text, raw);
    for (std::size_t i = 0; i < keywords.size(); ++i) {
      const std::size_t expected =
          raw[i] == std::string::npos ? std::string::npos : words.Counted(i, text, raw[i]);
      EXPECT_EQ(first[i], expected) << text << " / " << keywords[i];
      EXPECT_EQ(std::count(found.begin(), found.end(), i), expected == std::string::npos ? 0 : 1)
          << text << " / " << keywords[i];
    }
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
  }
}

struct Recorder {
  Strings seen;
};

void Record(Recorder& r, const std::string& text) { r.seen.push_back(text); }

TEST(TssDispatchTest, HandlersSeeLowerCasedTextFromTheirKeyword) {
  const std::vector<Brenn::KeywordHandler<Recorder>> table = {
      {"tx", Record}, {"ty", Record}, {"p1", Record}, {"p10", Record}};
  const Brenn::Parser parser(Brenn::KeywordsOf(table));
  Recorder r;
  Brenn::DispatchPart(table, parser.Index(), r, "TX=5 TY=\"A\"");
  Brenn::DispatchPart(table, parser.Index(), r, "P10=1,2,3");
  // A keyword inside a longer one ("p1" in "p10") belongs to the longer one.
  EXPECT_EQ(r.seen, (Strings{"tx=5 ty=\"a\"", "ty=\"a\"", "p10=1,2,3"}));
}

TEST(TssEvalTokenTest, EvaluatesFirstTokenAsExpression) {
  Brenn::ExprEvaluator::Instance().ClearVariables();
  ReaderLog out;
  EXPECT_DOUBLE_EQ(Brenn::EvalRealToken("2*3", Brenn::kTssValueDelimiters), 6.0);
  EXPECT_DOUBLE_EQ(Brenn::EvalRealToken("\"1.5\", 7", Brenn::kTssValueDelimiters), 1.5);
  EXPECT_DOUBLE_EQ(Brenn::EvalRealToken("1.5 2", Brenn::kTssValueDelimiters), 1.5);
  EXPECT_EQ(Brenn::EvalIntToken("2.9", Brenn::kTssValueDelimiters), 2);
  EXPECT_EQ(Brenn::EvalIntToken("-2.9", Brenn::kTssValueDelimiters), -2);
  EXPECT_EQ(out.Text(), "");
}

TEST(TssEvalTokenTest, ValueThatDoesNotEvaluateIsReportedAndReadAsZero) {
  Brenn::ExprEvaluator::Instance().ClearVariables();
  ReaderLog out;
  EXPECT_EQ(Brenn::EvalRealToken("1+", Brenn::kTssValueDelimiters), 0.0);
  EXPECT_EQ(out.Text().rfind(" Error: ", 0), 0u);
  EXPECT_EQ(out.Text().back(), '\n');
  EXPECT_EQ(Brenn::EvalRealToken("", Brenn::kTssValueDelimiters), 0.0);
}

TEST(TssEvalTokenTest, IntegerOutOfRangeIsReportedAndReadAsZero) {
  ReaderLog out;
  EXPECT_EQ(Brenn::EvalIntToken("1e12", Brenn::kTssValueDelimiters), 0);
  EXPECT_EQ(Brenn::EvalIntToken("-1e300*1e300", Brenn::kTssValueDelimiters), 0);
  EXPECT_EQ(out.Text(),
            " Error: Value out of integer range in the value \"1e12\"\n"
            " Error: Value out of range (it is not a finite number) in the value "
            "\"-1e300*1e300\"\n");
}

TEST(TssMatParserTest, TableDefinitionTakesLinesOfNumbers) {
  const Brenn::tssMatParser parser({"table_ctemp", "density"});
  EXPECT_EQ(parser.GatherLines(
                {"table_ctemp = t1 c w 100 1.0", "200, 2.0", "", "300 -1", "a4", "density = 1"}),
            (Strings{"table_ctemp = t1 c w 100 1.0 200, 2.0  300 -1", "density = 1"}));
  // A line without keyword ends the joining and is dropped itself.
  EXPECT_EQ(parser.GatherLines({"table_ctemp = t1", "stray words", "5 6", "density = 2"}),
            (Strings{"table_ctemp = t1", "density = 2"}));
}

// A table goes on over lines of numbers, with their signs and exponents (a
// negative value or one in exponent form is no end of the table).
TEST(TssMatParserTest, TableContinuationAcceptsOnlyNumbersAndCommas) {
  std::string acc = "x";
  EXPECT_TRUE(Brenn::tssMatParser::IsTableContinuation("1,2 \"3.5\"", acc));
  EXPECT_EQ(acc, "x 1,2 \"3.5\"");
  for (const char* line : {"300 -1", "1e5", "+2.5E-01, 7"}) {
    std::string more = "x";
    EXPECT_TRUE(Brenn::tssMatParser::IsTableContinuation(line, more)) << line;
  }
  // Tabs part and indent rows as blanks do.
  std::string tabbed = "x";
  EXPECT_TRUE(Brenn::tssMatParser::IsTableContinuation("\t1\t2", tabbed));
  EXPECT_EQ(tabbed, "x  1 2");
  for (const char* line : {"density", "e", "- +"}) {
    std::string unchanged = "x";
    EXPECT_FALSE(Brenn::tssMatParser::IsTableContinuation(line, unchanged)) << line;
    EXPECT_EQ(unchanged, "x");
  }
}

}  // namespace

// Plain decimal numbers are read without the evaluator; the value must be the
// evaluator's own for every form, and anything else must still go to it.
TEST(TssEvalTokenTest, PlainNumbersReadAsTheEvaluatorReadsThem) {
  Brenn::ExprEvaluator& evaluator = Brenn::ExprEvaluator::Instance();
  evaluator.ClearVariables();
  ReaderLog out;
  for (const char* token : {"0", "7", "007", "-0", "-2.5", "+3", "5.", ".25", "-.5",
                            "123456789012345678901234567890", "0.1", "1e3", "2*3", "pi",
                            // Around the limits of exact division: 15 and 16 digits,
                            // 22 and 23 decimals, values that round.
                            "999999999999999", "9007199254740993", "-3.14159265358979",
                            "0.000000000000000000001", "1.0000000000000000000001",
                            "0.30000000000000004", "1.7976931348623157", "0.1000000000000001"}) {
    double expected = 0.0;
    int assigned = 0;
    ASSERT_EQ(evaluator.Evaluate(token, expected, assigned), 0) << token;
    const double value = Brenn::EvalRealToken(token, Brenn::kTssValueDelimiters);
    EXPECT_EQ(value, expected) << token;
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << token;
  }
  // Two signs are a syntax error for the evaluator, and stay one; a second
  // decimal point, which the evaluator reads up to, and an overflow are too.
  const std::size_t before = Brenn::EvalFailures();
  EXPECT_EQ(Brenn::EvalRealToken("+-5", Brenn::kTssValueDelimiters), 0.0);
  EXPECT_EQ(Brenn::EvalRealToken("1.2.3", Brenn::kTssValueDelimiters), 0.0);
  EXPECT_EQ(Brenn::EvalRealToken("2*1.5.1", Brenn::kTssValueDelimiters), 0.0);
  EXPECT_EQ(Brenn::EvalRealToken("1e400", Brenn::kTssValueDelimiters), 0.0);
  EXPECT_EQ(Brenn::EvalRealToken("a1.2", Brenn::kTssValueDelimiters), 0.0);
  EXPECT_EQ(Brenn::EvalFailures() - before, 5u);
  EXPECT_EQ(out.Text(),
            " Error: Syntax error in the value \"+-5\" at \"-\"\n"
            " Error: Syntax error (a number with a second decimal point) in the value \"1.2.3\" "
            "at \".3\"\n"
            " Error: Syntax error (a number with a second decimal point) in the value "
            "\"2*1.5.1\" at \".1\"\n"
            " Error: Value out of range (it is not a finite number) in the value \"1e400\"\n"
            " Error: Unknown variable in the value \"a1.2\" at \"a1\"\n");
}

// A number in exponent form is the double nearest to it, as the same number
// written out: a file that spells its numbers so gives the same values.
TEST(TssEvalTokenTest, ExponentFormsReadAsTheNumberWrittenOut) {
  const std::pair<const char*, double> cases[] = {{"2.99999999999999989e-01", 0.3},
                                                  {"8.96000000000000000e+02", 896.0},
                                                  {"9.49999999999999956e-01", 0.95},
                                                  {"-1.5E2", -150.0},
                                                  {"+1e-3", 0.001}};
  for (const auto& [token, expected] : cases)
    EXPECT_EQ(expected, Brenn::EvalRealToken(token, Brenn::kTssValueDelimiters)) << token;
}

TEST(TssTokenCursorTest, ATokenTakesTheDelimiterAfterItAlong) {
  // As the preamble reads "*define/global" and then the rest of the line.
  Brenn::TokenCursor words("*define/global\"w=2\"");
  EXPECT_EQ(words.Next(Brenn::kTssWordDelimiters), "*define/global");
  EXPECT_EQ(words.Next("\r\n"), "w=2\"");
  EXPECT_EQ(words.Next("\r\n"), "");
  Brenn::TokenCursor values("\"1\", ,\"2\"");
  EXPECT_EQ(values.Next(Brenn::kTssValueDelimiters), "1");
  EXPECT_EQ(values.Next(Brenn::kTssValueDelimiters), "2");
  EXPECT_EQ(values.Next(Brenn::kTssValueDelimiters), "");
}
