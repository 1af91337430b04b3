/*
 * Runs expressions through the shared ExprEvaluator and compares result code, value, assignment
 * flag, message, token and error position. The fixture's Eval gathers these into one Outcome, and
 * tables of cases feed it. Variables live in the single evaluator instance from one call to the
 * next, so the fixture clears them around its tests. Further tests cover variable slots, name
 * length, nesting depth and the rewriting of "**" into the power sign.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/expr/ExprEvaluator.h"

namespace Brenn {
namespace {

// The starting values differ from real results where that matters: -1 is a genuine position for
// empty text, so position starts at -2, and a code or flag still at -1 shows that it was not
// filled in.
struct Outcome {
  int code = -1;
  double value = 0.0;
  int assigned = -1;
  std::string message;
  std::string token;
  int position = -2;
};

class ExprEvaluatorTest : public testing::Test {
 protected:
  // Variables outlive a single Evaluate call, so a name left by another test could turn an
  // expected unknown variable into a value.
  void SetUp() override { Evaluator().ClearVariables(); }
  void TearDown() override { Evaluator().ClearVariables(); }

  static ExprEvaluator& Evaluator() { return ExprEvaluator::Instance(); }

  static Outcome Eval(const std::string& text) {
    Outcome o;
    o.code = Evaluator().Evaluate(text, o.value, o.assigned);
    // ErrorText describes the latest evaluation, so it has to follow Evaluate at once. It returns
    // the position and fills in the message and the token.
    o.position = Evaluator().ErrorText(o.message, o.token);
    return o;
  }
};

struct ValueCase {
  const char* text;
  double expected;
};

TEST_F(ExprEvaluatorTest, Values) {
  const double pi = 3.141592653589793;
  // Some rows fix rules that differ from common usage. A leading sign binds tighter than the
  // power, so -2^2 is (-2)^2 = 4. Angles are in degrees, for sin as well as sind. A function call
  // may lack its closing parenthesis, though a plain group may not. Blanks may stand inside a
  // number, as in "3 e 2". int cuts toward zero, giving -2 for -2.75, while ent rounds down,
  // giving -3 for -2.5.
  const ValueCase cases[] = {
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"10-2-3", 5},
      {"8/2/2", 2},
      {"7%3", 1},
      {"-7%3", -1},
      {"2^-1", 0.5},
      {"-2^2", 4},
      {"2--3", 5},
      {"-(2+3)", -5},
      {"2^0.5*2^0.5", 2.0000000000000004},
      {"1.5e3", 1500},
      {"2E-2", 0.02},
      {"1e+2", 100},
      {"3 e 2", 300},
      {".5", 0.5},
      {"0e400", 0},
      {"1.2.3", 1.2},  // read as C's atof reads it: the longest valid prefix
      {" \t2 +  2\t ", 4},
      {"pi", pi},
      {"E", 2.718281828459045},
      {"sin(30)", 0.49999999999999994},
      {"SIN(30)", 0.49999999999999994},
      {"sin(30", 0.49999999999999994},
      {"sind(90)", 1},
      {"cos(60)", 0.50000000000000011},
      {"cosd(0)", 1},
      {"tan(45)", 0.99999999999999989},
      {"tand(0)", 0},
      {"asin(1)", 90},
      {"acos(0)", 90},
      {"atan(1)", 45},
      {"sinh(0)", 0},
      {"cosh(0)", 1},
      {"tanh(0)", 0},
      {"deg(pi)", 180},
      {"rad(180)", pi},
      {"log(1000)", 3},
      {"alog(2)", 100},
      {"ln(e)", 1},
      {"exp(0)", 1},
      {"sqrt(16)", 4},
      {"abs(-2.5)", 2.5},
      {"int(2.75)", 2},
      {"frac(2.75)", 0.75},
      {"int(-2.75)", -2},
      {"frac(-2.75)", -0.75},
      {"ent(-2.5)", -3},
      {"ent(2.5)", 2},
      {"sign(0)", 1},
      {"sign(-0.1)", -1},
      {"sqrt(sqrt(16))+abs(-1)", 3},
  };
  for (const ValueCase& c : cases) {
    const Outcome o = Eval(c.text);
    EXPECT_EQ(o.code, 0) << c.text << ": " << o.message;
    // The comparison is exact, with no tolerance, so even a reordered multiplication in the degree
    // conversion can fail here by changing the last digit.
    EXPECT_EQ(o.value, c.expected) << c.text;
    EXPECT_EQ(o.assigned, 0) << c.text;
  }
  const Outcome ok = Eval("1+1");
  EXPECT_EQ(ok.message, "No error");
  EXPECT_EQ(ok.token, "");
}

struct ErrorCase {
  const char* text;
  int code;
  const char* token;
  int position;
};

TEST_F(ExprEvaluatorTest, Errors) {
  // Positions count from 0 and name the last character read, not the start of the token: "foo(1)"
  // gives 2, the final letter of foo. A division by zero shows up only once the next token has
  // been read, so "1/(2-2)+5" reports the "+" at 7. Five arguments to sin fail at 12, on the fifth
  // one, before the closing parenthesis is reached. Empty text gives -1, and blank text gives its
  // last index.
  const ErrorCase cases[] = {
      {"1/0", kExprDivisionByZero, "", 2},
      {"7%0", kExprDivisionByZero, "", 2},
      {"1/(2-2)+5", kExprDivisionByZero, "+", 7},
      {"(1+2", kExprUnbalanced, "", 3},
      {"()", kExprMissingArgument, ")", 1},
      {"sin()", kExprMissingArgument, ")", 4},
      {"sin(,1)", kExprMissingArgument, ",", 4},
      {"foo(1)", kExprUnknownFunction, "foo", 2},
      {"sin(1,2)", kExprWrongArgumentCount, "sin", 7},
      {"sin(1,2,3,4,5)", kExprWrongArgumentCount, "sin", 12},
      {"y", kExprUnknownVariable, "y", 0},
      {"2 $ 3", kExprSyntax, "$", 2},
      {"2^3^2", kExprSyntax, "^", 3},
      {"1+", kExprSyntax, "", 1},
      {"*2", kExprSyntax, "*", 0},
      {"(1))", kExprSyntax, ")", 3},
      {"--2", kExprSyntax, "-", 1},
      {"2e", kExprSyntax, "", 1},
      {"2exp(1)", kExprSyntax, "exp", 3},
      {"2e_1", kExprSyntax, "e_1", 3},
      {"1\r", kExprSyntax, "\r", 1},
      {"", kExprEmpty, "", -1},
      {" \t ", kExprEmpty, "", 2},
  };
  for (const ErrorCase& c : cases) {
    const Outcome o = Eval(c.text);
    EXPECT_EQ(o.code, c.code) << c.text;
    EXPECT_EQ(o.token, c.token) << c.text;
    EXPECT_EQ(o.position, c.position) << c.text;
    // A failed evaluation must give 0 and not a partial result, such as the 2 already read in "2 $
    // 3".
    EXPECT_EQ(o.value, 0.0) << c.text;
  }
  // The evaluator stays usable after an error.
  EXPECT_EQ(Eval("1+1").value, 2.0);
}

TEST_F(ExprEvaluatorTest, EmbeddedNulIsAnUnknownCharacter) {
  // The length 4 keeps the zero byte, which would otherwise end the text. The literal is written
  // in two pieces because "\02" in one piece would be a single octal escape.
  const Outcome o =
      Eval(std::string("1+\0"
                       "2",
                       4));
  EXPECT_EQ(o.code, kExprSyntax);
  EXPECT_EQ(o.token, std::string(1, '\0'));
  EXPECT_EQ(o.position, 2);
}

TEST_F(ExprEvaluatorTest, MessageTexts) {
  // Range errors carry the refused argument with six significant digits, so 123456789 appears as
  // 1.23457e+08 and -1e-7 as -1e-07.
  const std::pair<const char*, const char*> cases[] = {
      {"1+", "Syntax error"},
      {"(1", "Unbalanced parenthesis"},
      {"1/0", "Division by zero"},
      {"nope", "Unknown variable"},
      {"nope(1)", "Unrecognised funtion"},
      {"sin(1,2)", "Wrong number of arguments to funtion"},
      {"()", "Missing an argument"},
      {"asin(2)", "Function argument out of range: 2"},
      {"acos(-1.5)", "Function argument out of range: -1.5"},
      {"sqrt(-1e-7)", "Function argument out of range: -1e-07"},
      {"log(0)", "Function argument out of range: 0"},
      {"ln(-1)", "Function argument out of range: -1"},
      {"sinh(41)", "Function argument out of range: 41"},
      {"cosh(-40.5)", "Function argument out of range: -40.5"},
      {"asin(123456789)", "Function argument out of range: 1.23457e+08"},
      {"", "Empty expression"},
  };
  for (const auto& [text, message] : cases) {
    EXPECT_EQ(Eval(text).message, message) << text;
  }
  const Outcome o = Eval("asin(2)");
  EXPECT_EQ(o.code, kExprArgumentOutOfRange);
  EXPECT_EQ(o.token, "asin");
  // The token is the function's name, but the position is that of the closing parenthesis, index 6
  // in "asin(2)", because the argument is checked after the call has been read.
  EXPECT_EQ(o.position, 6);
  // Boundaries of the range checks are allowed.
  for (const char* text : {"asin(-1)", "acos(1)", "sinh(40)", "cosh(-40)", "sqrt(0)"}) {
    EXPECT_EQ(Eval(text).code, 0) << text;
  }
}

TEST_F(ExprEvaluatorTest, AssignmentAndRemoval) {
  Outcome o = Eval("x = 4");
  EXPECT_EQ(o.code, 0);
  // An assignment sets the flag to 1 and also yields the assigned value, which is why it can be
  // used inside a larger expression further down.
  EXPECT_EQ(o.assigned, 1);
  EXPECT_EQ(o.value, 4.0);
  EXPECT_EQ(Eval("x*2").value, 8.0);
  EXPECT_EQ(Eval("X*2").value, 8.0);  // capitals are made small
  EXPECT_EQ(Eval("x = x + 1").value, 5.0);
  // The group stores 3 in y and yields 3, and x is 5 by now, so the sum is 8.
  EXPECT_EQ(Eval("(y=3)+x").value, 8.0);

  // Nothing after the equals sign removes the variable. That still counts as an assignment, with
  // code 0.
  o = Eval("x =");
  EXPECT_EQ(o.code, 0);
  EXPECT_EQ(o.assigned, 1);
  EXPECT_EQ(Eval("x").code, kExprUnknownVariable);
  EXPECT_EQ(Eval("y").value, 3.0);

  // A variable shadows a constant of the same name.
  EXPECT_EQ(Eval("pi = 3").code, 0);
  EXPECT_EQ(Eval("pi").value, 3.0);
  // Removing the variable uncovers the constant again, so the constant itself was not overwritten.
  EXPECT_EQ(Eval("pi =").code, 0);
  EXPECT_EQ(Eval("pi").value, 3.141592653589793);
}

TEST_F(ExprEvaluatorTest, VariableSlots) {
  ExprEvaluator& e = Evaluator();
  // These fill all 50 slots. One more new name is refused, with 1 from SetVariable and with an
  // error code from an expression.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(e.SetVariable("v" + std::to_string(i), i), 0);
  EXPECT_EQ(e.SetVariable("extra", 1), 1);
  const Outcome full = Eval("extra = 1");
  EXPECT_EQ(full.code, kExprTooManyVariables);
  EXPECT_EQ(full.message, "Maximum variables exceeded");
  double value = -1;
  EXPECT_EQ(e.GetValue("extra", value), 1);
  EXPECT_EQ(e.GetValue("v49", value), 0);
  EXPECT_EQ(value, 49.0);
  // Replacing an existing variable works while all slots are taken.
  EXPECT_EQ(Eval("v7 = 70").code, 0);
  EXPECT_EQ(Eval("v7 + v8").value, 78.0);

  // Freeing one slot is what lets "extra" in two lines below. The second removal returns 1 because
  // the name is already gone.
  EXPECT_EQ(e.ClearVariable("v7"), 0);
  EXPECT_EQ(e.ClearVariable("v7"), 1);
  EXPECT_EQ(e.SetVariable("extra", 2), 0);
  e.ClearVariables();
  EXPECT_EQ(e.GetValue("v0", value), 1);
  // The built-in constants can be read through GetValue too and survive ClearVariables.
  EXPECT_EQ(e.GetValue("e", value), 0);
  EXPECT_EQ(value, 2.718281828459045);
  EXPECT_EQ(e.SetVariable("", 1), 1);
  EXPECT_EQ(e.ClearVariable(""), 1);
}

TEST_F(ExprEvaluatorTest, NamesAreCutAt25Characters) {
  ExprEvaluator& e = Evaluator();
  const std::string name25 = "abcdefghijklmnopqrstuvwxy";
  // SetVariable drops the characters after the 25th, so the value is found under the shorter name.
  // Two long names with the same first 25 characters would share one variable.
  ASSERT_EQ(e.SetVariable(name25 + "zzz", 7), 0);
  double value = 0;
  EXPECT_EQ(e.GetValue(name25, value), 0);
  EXPECT_EQ(value, 7.0);
  EXPECT_EQ(Eval(name25 + "*2").value, 14.0);
  // A 26-character name reads as the 25-character one followed by a stray name.
  const Outcome o = Eval(name25 + "z");
  EXPECT_EQ(o.code, kExprSyntax);
  EXPECT_EQ(o.token, "z");
}

TEST_F(ExprEvaluatorTest, NestingIsBoundedAndLongInputIsIterative) {
  const int limit = ExprEvaluator::kMaxNesting;
  const auto nested = [](int depth) {
    return std::string(depth, '(') + "1" + std::string(depth, ')');
  };
  // One level below the limit still works, and the limit itself is refused. The constant comes
  // from the class, so the test follows a change of it.
  EXPECT_EQ(Eval(nested(limit - 1)).value, 1.0);
  const Outcome deep = Eval(nested(limit));
  EXPECT_EQ(deep.code, kExprTooDeep);
  EXPECT_EQ(deep.message, "Expression nested too deeply");

  // Depth far beyond the limit, through calls and through plain groups, must come back as an error
  // code and not exhaust the stack.
  std::string calls;
  for (int i = 0; i < 100000; ++i) calls += "sin(";
  EXPECT_EQ(Eval(calls + "1").code, kExprTooDeep);
  EXPECT_EQ(Eval(std::string(1000000, '(')).code, kExprTooDeep);

  // The additions all stand on one level, so length alone must not count as nesting. The same
  // holds for long numbers: 100000 nines exceed the range of a double and give HUGE_VAL, and the
  // tiny fraction falls to 0.
  std::string sum = "0";
  for (int i = 0; i < 200000; ++i) sum += "+1";
  EXPECT_EQ(Eval(sum).value, 200000.0);
  std::string longNumber(100000, '9');
  EXPECT_EQ(Eval(longNumber).value, HUGE_VAL);
  EXPECT_EQ(Eval("0." + std::string(100000, '0') + "1").value, 0.0);
}

TEST_F(ExprEvaluatorTest, FreeExpressionKeepsTheErrorState) {
  Eval("foo(1)");
  // Freeing the expression must leave message, token and position readable, and the next Evaluate
  // must work without any other preparation.
  Evaluator().FreeExpression();
  std::string message;
  std::string token;
  EXPECT_EQ(Evaluator().ErrorText(message, token), 2);
  EXPECT_EQ(message, "Unrecognised funtion");
  EXPECT_EQ(token, "foo");
  EXPECT_EQ(Eval("2*3").value, 6.0);
}

TEST(RewritePowerOperatorTest, ReplacesPairsInPlace) {
  // Each pair becomes "^" and a blank, so the text keeps its length and later characters keep
  // their positions. The result counts the pairs replaced.
  std::string text = "2**3+x**-1";
  EXPECT_EQ(RewritePowerOperator(text), 2);
  EXPECT_EQ(text, "2^ 3+x^ -1");
  std::string triple = "***";
  // Pairs are taken from the left: the first two stars become "^ " and the third stays as it is.
  EXPECT_EQ(RewritePowerOperator(triple), 1);
  EXPECT_EQ(triple, "^ *");
  std::string none = "2*3";
  EXPECT_EQ(RewritePowerOperator(none), 0);
  EXPECT_EQ(none, "2*3");

  std::string power = "2**10";
  RewritePowerOperator(power);
  double value = 0;
  int assigned = -1;
  // The rewritten text is "2^ 10", so this also shows that the evaluator skips the blank left by
  // the rewriting.
  EXPECT_EQ(ExprEvaluator::Instance().Evaluate(power, value, assigned), 0);
  EXPECT_EQ(value, 1024.0);
}

}  // namespace
}  // namespace Brenn
