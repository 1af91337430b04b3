// A small interpreter of arithmetic expressions over doubles, shared by the
// readers of foreign model files.
//
// Grammar (letters are compared in lower case):
//   statement := name "=" [sum]          assignment; "name =" alone removes it
//              | sum
//   sum       := product {("+" | "-") product}
//   product   := power {("*" | "/" | "%") power}
//   power     := [sign] primary ["^" [sign] primary]
//   primary   := "(" statement ")" | number [exponent] | name | name "(" args ")"
// The sign binds before the power (-2^2 is 4) and "^" does not chain (2^3^2
// is a syntax error). Numbers are digits and full stops, optionally followed
// by an exponent "eN", "e+N" or "e-N". Trigonometric functions work in
// degrees. A missing closing parenthesis of a function call is tolerated
// ("sin(30" is 0.5).
//
// Errors are returned as codes (see ExprError); the offending token, its
// position and the message stay available through ErrorText until the next
// evaluation. Nesting of parentheses and function calls is bounded so that
// hostile input cannot exhaust the stack.
#pragma once

#include <array>
#include <cstddef>
#include <string>

namespace Brenn {

enum ExprError : int {
  kExprNoError = 0,
  kExprSyntax = 1,
  kExprUnbalanced = 2,
  kExprDivisionByZero = 3,
  kExprUnknownVariable = 4,
  kExprTooManyVariables = 5,
  kExprUnknownFunction = 6,
  kExprWrongArgumentCount = 7,
  kExprMissingArgument = 8,
  kExprArgumentOutOfRange = 9,
  kExprEmpty = 10,
  kExprTooDeep = 11,
};

class ExprEvaluator {
 public:
  static constexpr std::size_t kMaxVariables = 50;
  static constexpr std::size_t kMaxNameLength = 25;
  // Deepest nesting of parentheses and function arguments accepted.
  static constexpr int kMaxNesting = 200;

  // The process-wide evaluator, created on first use. One evaluation at a
  // time.
  static ExprEvaluator& Instance();

  ExprEvaluator(const ExprEvaluator&) = delete;
  ExprEvaluator& operator=(const ExprEvaluator&) = delete;

  // Evaluates the expression. Returns 0 with the value in result and
  // assigned = 1 for an assignment or removal (else 0), or an error code;
  // on error result is 0 and not to be used.
  int Evaluate(const std::string& expression, double& result, int& assigned);

  // Stores value under name (cut to 25 characters), replacing a variable of
  // that name. Returns 0, or 1 when all slots are taken or the name is empty.
  int SetVariable(const std::string& name, double value);
  // Returns 0 when a variable of that name was removed, 1 when there was none.
  int ClearVariable(const std::string& name);
  void ClearVariables();
  // The value of a variable, else of a constant ("pi", "e"), of exactly that
  // name. Returns 0, or 1 when there is none.
  int GetValue(const std::string& name, double& value) const;

  // Message and offending token of the last evaluation; returns the error
  // position (index of the last character read). For an out-of-range
  // argument the message ends with the argument ("%.6g").
  int ErrorText(std::string& message, std::string& token) const;

  // Releases the copy of the last expression.
  void FreeExpression();

 private:
  enum class TokenType { kEnd = 0, kName = 1, kDelimiter = 2, kNumber = 3 };
  struct Variable {
    std::string name;  // empty: free slot
    double value = 0.0;
  };
  struct Failure {
    int code;
  };

  ExprEvaluator() = default;

  void NextToken();
  bool IsDelimiter(char c) const;
  [[noreturn]] void Raise(int code);
  [[noreturn]] void Raise(int code, const std::string& token);

  int Statement(double& v);
  double Sum();
  double Product();
  double Power();
  bool ReadSign();
  double Primary();
  double NumberWithExponent();
  double FunctionCall();

  // State of the last evaluation.
  int errorCode_ = kExprNoError;
  std::string errorToken_;
  int errorPosition_ = 0;
  double failedArgument_ = 0.0;

  // Scanner state.
  std::string expression_;
  std::size_t pos_ = 0;
  std::string token_;
  TokenType type_ = TokenType::kEnd;
  int depth_ = 0;

  std::array<Variable, kMaxVariables> variables_;
};

// Rewrites every "**" as "^ " (the text keeps its length) and returns the
// number of replacements. Callers apply it before Evaluate to accept the
// Fortran power operator.
int RewritePowerOperator(std::string& text);

}  // namespace Brenn
