/*
 * Computes the value of an arithmetic text by recursive descent, scanning and evaluating in one
 * pass without building a tree. Evaluate resets the scan state and calls Statement, which descends
 * through Sum, Product, Power and Primary; parentheses and function arguments come back to
 * Statement. Each of these starts with its first token current in token_ and returns with the
 * token after its construct current. Raise records code, token and position and throws, Evaluate
 * turns that into a return code, and ErrorText reads the record afterwards. Variables outlive a
 * call, so one expression can use what an earlier one assigned.
 */
#include "foundation/expr/ExprEvaluator.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace Brenn {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;

// ErrorText indexes this table with the error code, so the order must follow the kExpr codes. The
// text that ends in a colon is completed there with the rejected argument.
const char* const kErrorTexts[] = {
    "No error",
    "Syntax error",
    "Unbalanced parenthesis",
    "Division by zero",
    "Unknown variable",
    "Maximum variables exceeded",
    "Unrecognised funtion",
    "Wrong number of arguments to funtion",
    "Missing an argument",
    "Function argument out of range: ",
    "Empty expression",
    "Expression nested too deeply",
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsNameChar(char c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The value of a run of digits and full stops (or of an exponent's text),
// read as C's atof reads it: the longest valid prefix, 0 when there is none,
// overflow to infinity and underflow to 0. Independent of the C locale.
double ParseNumber(const std::string& text) {
  double value = 0.0;
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value);
  (void)end;
  // from_chars leaves value untouched here, so the direction of the overflow has to be found from
  // the digits.
  if (ec == std::errc::result_out_of_range) {
    // Too large when a digit other than 0 precedes the full stop (or there is
    // none); otherwise too small.
    for (const char* p = first; p != last && *p != '.'; ++p) {
      if (IsDigit(*p) && *p != '0') return HUGE_VAL;
    }
    return 0.0;
  }
  if (ec != std::errc()) return 0.0;
  return value;
}

double DegreesToRadians(double x) { return x * kPi / 180.0; }
double RadiansToDegrees(double x) { return x * 180.0 / kPi; }
double SinDegrees(double x) { return std::sin(DegreesToRadians(x)); }
double CosDegrees(double x) { return std::cos(DegreesToRadians(x)); }
double TanDegrees(double x) { return std::tan(DegreesToRadians(x)); }

bool Never(double) { return false; }
bool BeyondUnit(double x) { return std::fabs(x) > 1.0; }
bool BeyondForty(double x) { return std::fabs(x) > 40.0; }
bool NotPositive(double x) { return x <= 0.0; }
bool Negative(double x) { return x < 0.0; }

// One row per function: every function takes one argument; the check tells
// when the argument is out of the function's range.
struct FunctionRow {
  const char* name;
  double (*apply)(double);
  bool (*outOfRange)(double);
};

// Angles are in degrees with or without the "d": sin(30) is 0.5 and atan(1) is 45. For negative
// values int and ent differ: int(-2.7) is -2, ent(-2.7) is -3. sign(0) is 1.
const FunctionRow kFunctions[] = {
    {"sin", SinDegrees, Never},
    {"sind", SinDegrees, Never},
    {"cos", CosDegrees, Never},
    {"cosd", CosDegrees, Never},
    {"tan", TanDegrees, Never},
    {"tand", TanDegrees, Never},
    {"asin", [](double x) { return RadiansToDegrees(std::asin(x)); }, BeyondUnit},
    {"acos", [](double x) { return RadiansToDegrees(std::acos(x)); }, BeyondUnit},
    {"atan", [](double x) { return RadiansToDegrees(std::atan(x)); }, Never},
    {"sinh", [](double x) { return std::sinh(x); }, BeyondForty},
    {"cosh", [](double x) { return std::cosh(x); }, BeyondForty},
    {"tanh", [](double x) { return std::tanh(x); }, Never},
    {"deg", RadiansToDegrees, Never},
    {"rad", DegreesToRadians, Never},
    {"log", [](double x) { return std::log10(x); }, NotPositive},
    {"alog", [](double x) { return std::pow(10.0, x); }, Never},
    {"ln", [](double x) { return std::log(x); }, NotPositive},
    {"exp", [](double x) { return std::exp(x); }, Never},
    {"sqrt", [](double x) { return std::sqrt(x); }, Negative},
    {"abs", [](double x) { return std::fabs(x); }, Never},
    // Integer part and fractional part, both keeping the sign of x.
    {"int", [](double x) { return std::trunc(x); }, Never},
    {"frac", [](double x) { return x - std::trunc(x); }, Never},
    {"sign", [](double x) { return x < 0.0 ? -1.0 : 1.0; }, Never},
    {"ent", [](double x) { return std::floor(x); }, Never},
};

// The match is exact; capitals work in an expression because Evaluate has lower-cased it before
// any name is looked up.
const FunctionRow* FindFunction(const std::string& name) {
  for (const FunctionRow& row : kFunctions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

// Built on the first call; all users of this instance share its variables and its last error.
ExprEvaluator& ExprEvaluator::Instance() {
  static ExprEvaluator instance;
  return instance;
}

// On failure result and assigned stay 0 and the error code is returned. A variable set before the
// failure keeps its new value: "(x=2)+1/0" fails, yet x is 2 afterwards.
int ExprEvaluator::Evaluate(const std::string& expression, double& result, int& assigned) {
  result = 0.0;
  assigned = 0;
  expression_ = expression;
  for (char& c : expression_) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  pos_ = 0;
  depth_ = 0;
  token_.clear();
  type_ = TokenType::kEnd;
  errorCode_ = kExprNoError;
  errorToken_.clear();
  errorPosition_ = 0;
  try {
    NextToken();
    if (type_ == TokenType::kEnd) Raise(kExprEmpty);
    double value = 0.0;
    const int isAssignment = Statement(value);
    // Statement stops at the first token it cannot use, so "2 3" gets here with "3" still current.
    if (type_ != TokenType::kEnd) Raise(kExprSyntax);
    result = value;
    assigned = isAssignment;
    return kExprNoError;
  } catch (const Failure& failure) {
    return failure.code;
  }
}

void ExprEvaluator::Raise(int code) { Raise(code, token_); }

void ExprEvaluator::Raise(int code, const std::string& token) {
  errorCode_ = code;
  errorToken_ = token;
  // pos_ already stands behind the token, so one less is the zero-based index of its last
  // character: "2+$" gives 2. Blanks skipped after a token count too. The cap keeps the conversion
  // to int in range.
  errorPosition_ = static_cast<int>(std::min<std::size_t>(pos_, INT_MAX)) - 1;
  throw Failure{code};
}

bool ExprEvaluator::IsDelimiter(char c) const {
  return type_ == TokenType::kDelimiter && token_.size() == 1 && token_[0] == c;
}

// Blanks are skipped after the token as well as before it, because Statement and Primary look at
// expression_[pos_] for a "=" or "(" right behind a name; without this "x = 2" would not be seen
// as an assignment.
void ExprEvaluator::NextToken() {
  const std::size_t size = expression_.size();
  while (pos_ < size && IsBlank(expression_[pos_])) ++pos_;
  token_.clear();
  if (pos_ >= size) {
    type_ = TokenType::kEnd;
    return;
  }
  const char c = expression_[pos_];
  static const std::string kDelimiters = "%()*+,-/=^";
  if (kDelimiters.find(c) != std::string::npos) {
    token_.assign(1, c);
    ++pos_;
    type_ = TokenType::kDelimiter;
  } else if (IsDigit(c) || c == '.') {
    const std::size_t start = pos_;
    while (pos_ < size && (IsDigit(expression_[pos_]) || expression_[pos_] == '.')) ++pos_;
    token_.assign(expression_, start, pos_ - start);
    type_ = TokenType::kNumber;
  } else if (IsLetter(c) || c == '_') {
    // A longer name is read as a first token of kMaxNameLength characters
    // and a further token with the rest.
    const std::size_t start = pos_;
    while (pos_ < size && pos_ - start < kMaxNameLength && IsNameChar(expression_[pos_])) ++pos_;
    token_.assign(expression_, start, pos_ - start);
    type_ = TokenType::kName;
  } else {
    // The unknown character is made the current token first, so that Raise reports it.
    token_.assign(1, c);
    ++pos_;
    type_ = TokenType::kDelimiter;
    Raise(kExprSyntax);
  }
  while (pos_ < size && IsBlank(expression_[pos_])) ++pos_;
}

int ExprEvaluator::Statement(double& v) {
  // Every recursion of the parser passes through here, so this one limit bounds the stack used by
  // nested parentheses and calls.
  if (depth_ >= kMaxNesting) Raise(kExprTooDeep);
  struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(depth_);

  if (type_ == TokenType::kName && pos_ < expression_.size() && expression_[pos_] == '=') {
    // Copied because the next two calls, which step onto the "=" and then past it, overwrite
    // token_.
    const std::string name = token_;
    NextToken();
    NextToken();
    // "x=" with nothing behind it removes x and yields 0. An assignment in parentheses has a
    // value, so "x=(y=2)" sets both to 2.
    if (type_ != TokenType::kEnd) {
      v = Sum();
      if (SetVariable(name, v) != 0) Raise(kExprTooManyVariables);
    } else {
      ClearVariable(name);
    }
    return 1;
  }
  v = Sum();
  return 0;
}

double ExprEvaluator::Sum() {
  double v = Product();
  while (IsDelimiter('+') || IsDelimiter('-')) {
    // The operator is kept before token_ moves on. Looping makes equal ranks group to the left:
    // 8-3-2 is 3.
    const bool add = IsDelimiter('+');
    NextToken();
    const double w = Product();
    v = add ? v + w : v - w;
  }
  return v;
}

double ExprEvaluator::Product() {
  double v = Power();
  while (IsDelimiter('*') || IsDelimiter('/') || IsDelimiter('%')) {
    const char op = token_[0];
    NextToken();
    const double w = Power();
    if (op == '*') {
      v *= w;
    } else {
      // The check serves "/" and "%" alike. fmod keeps the sign of the left operand, so -7%3 is
      // -1.
      if (w == 0.0) Raise(kExprDivisionByZero);
      v = (op == '/') ? v / w : std::fmod(v, w);
    }
  }
  return v;
}

// Takes at most one sign, and no sign counts as positive: "2--3" is 5, but "--3" fails in Primary.
bool ExprEvaluator::ReadSign() {
  if (!IsDelimiter('+') && !IsDelimiter('-')) return false;
  const bool negative = IsDelimiter('-');
  NextToken();
  return negative;
}

// The sign binds tighter than "^", so -2^2 is 4, and the exponent may have its own: 2^-1 is 0.5.
// Only one "^" is read per operand; 2^3^2 ends as a syntax error.
double ExprEvaluator::Power() {
  const bool negative = ReadSign();
  double v = Primary();
  if (negative) v = -v;
  if (IsDelimiter('^')) {
    NextToken();
    const bool negativeExponent = ReadSign();
    const double w = Primary();
    v = std::pow(v, negativeExponent ? -w : w);
  }
  return v;
}

double ExprEvaluator::Primary() {
  if (IsDelimiter('(')) {
    NextToken();
    if (IsDelimiter(')')) Raise(kExprMissingArgument);
    double v = 0.0;
    Statement(v);
    if (!IsDelimiter(')')) Raise(kExprUnbalanced);
    NextToken();
    return v;
  }
  if (type_ == TokenType::kNumber) return NumberWithExponent();
  if (type_ == TokenType::kName) {
    // The "(" behind the name decides, so a variable may share its name with a function.
    if (pos_ < expression_.size() && expression_[pos_] == '(') return FunctionCall();
    double v = 0.0;
    if (GetValue(token_, v) != 0) Raise(kExprUnknownVariable);
    NextToken();
    return v;
  }
  Raise(kExprSyntax);
}

double ExprEvaluator::NumberWithExponent() {
  double v = ParseNumber(token_);
  NextToken();
  // Right after a number a name starting with "e" is always an exponent, never the constant e or a
  // function: "2exp" is a syntax error, "1.5e3" is 1500.
  if (type_ != TokenType::kName || token_[0] != 'e') return v;

  // The scanner splits "1.5e3" into the number "1.5" and the name "e3", and
  // "2e-2" into "2", "e", "-" and "2".
  double exponent = 0.0;
  if (token_.size() > 1) {
    if (!IsDigit(token_[1]) && token_[1] != '.') Raise(kExprSyntax);
    exponent = ParseNumber(token_.substr(1));
  } else {
    NextToken();
    const bool negative = ReadSign();
    if (type_ != TokenType::kNumber) Raise(kExprSyntax);
    exponent = ParseNumber(token_);
    if (negative) exponent = -exponent;
  }
  // Zero stays zero whatever the exponent (0 * 10^400 would be NaN).
  if (v != 0.0) v *= std::pow(10.0, exponent);
  NextToken();
  return v;
}

double ExprEvaluator::FunctionCall() {
  const FunctionRow* function = FindFunction(token_);
  if (function == nullptr) Raise(kExprUnknownFunction);
  const std::string name = token_;
  NextToken();  // the "("

  constexpr int kMaxArguments = 4;
  std::array<double, kMaxArguments> arguments{};
  int count = 0;
  // The first pass steps off the "(", later ones off a comma. Stopping at kMaxArguments keeps the
  // index inside the array; surplus arguments are collected only so that the count can be reported
  // as wrong.
  do {
    NextToken();
    if (IsDelimiter(')') || IsDelimiter(',')) Raise(kExprMissingArgument);
    Statement(arguments[count]);
    ++count;
  } while (IsDelimiter(',') && count < kMaxArguments);
  // The token that ends the list is passed over whatever it is, so a missing
  // closing parenthesis at the end of the text is tolerated.
  NextToken();

  if (count != 1) Raise(kExprWrongArgumentCount, name);
  // Checked before apply runs; the argument is kept because ErrorText quotes it later.
  if (function->outOfRange(arguments[0])) {
    failedArgument_ = arguments[0];
    Raise(kExprArgumentOutOfRange, name);
  }
  return function->apply(arguments[0]);
}

int ExprEvaluator::SetVariable(const std::string& name, double value) {
  const std::string cut = name.substr(0, kMaxNameLength);
  if (cut.empty()) return 1;
  // Removing the old entry first keeps names unique and frees its slot, so a known variable can be
  // reassigned even when the table is full.
  ClearVariable(cut);
  for (Variable& slot : variables_) {
    if (slot.name.empty()) {
      slot.name = cut;
      slot.value = value;
      return 0;
    }
  }
  return 1;
}

int ExprEvaluator::ClearVariable(const std::string& name) {
  if (name.empty()) return 1;
  for (Variable& slot : variables_) {
    if (slot.name == name) {
      // An empty name marks a free slot, which is why empty names are refused throughout.
      slot = Variable();
      return 0;
    }
  }
  return 1;
}

void ExprEvaluator::ClearVariables() { variables_.fill(Variable()); }

int ExprEvaluator::GetValue(const std::string& name, double& value) const {
  if (name.empty()) return 1;
  for (const Variable& slot : variables_) {
    if (slot.name == name) {
      value = slot.value;
      return 0;
    }
  }
  // Constants come after the variables, so "pi=3" hides the built-in value until pi is cleared.
  if (name == "pi") {
    value = kPi;
    return 0;
  }
  if (name == "e") {
    value = kE;
    return 0;
  }
  return 1;
}

int ExprEvaluator::ErrorText(std::string& message, std::string& token) const {
  message = kErrorTexts[errorCode_];
  if (errorCode_ == kExprArgumentOutOfRange) {
    // The first call only measures; the second writes its NUL onto the string's own terminator.
    // asin(2) gives "Function argument out of range: 2".
    const int length = std::snprintf(nullptr, 0, "%.6g", failedArgument_);
    std::string argument(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(argument.data(), argument.size() + 1, "%.6g", failedArgument_);
    if (message.size() + argument.size() < 60) message += argument;
  }
  token = errorToken_;
  return errorPosition_;
}

// clear alone would keep the capacity, so shrink_to_fit asks for its release. Variables and the
// last error stay.
void ExprEvaluator::FreeExpression() {
  expression_.clear();
  expression_.shrink_to_fit();
}

// Turns "2**3" into "2^ 3" and returns the number of replacements. The blank keeps the length, so
// error positions still fit the original text, and the scanner skips it. Evaluate does not do this
// itself and rejects "**".
int RewritePowerOperator(std::string& text) {
  int count = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '*' && text[i + 1] == '*') {
      text[i] = '^';
      text[i + 1] = ' ';
      ++count;
    }
  }
  return count;
}

}  // namespace Brenn
