// Feeds arbitrary bytes to the expression evaluator: first as one text, then
// line by line after the power-operator rewrite, so that assignments made by
// earlier lines are visible to later ones.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/expr/ExprEvaluator.h"

namespace {
constexpr size_t kMaxInput = 64 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  Brenn::ExprEvaluator& evaluator = Brenn::ExprEvaluator::Instance();
  evaluator.ClearVariables();
  const std::string text = size ? std::string(reinterpret_cast<const char*>(data), size) : "";

  double result = 0.0;
  int assigned = 0;
  // A code outside the known range or a position outside the text is a bug.
  const auto run = [&](const std::string& expression) {
    const int code = evaluator.Evaluate(expression, result, assigned);
    std::string message;
    std::string token;
    const int position = evaluator.ErrorText(message, token);
    if (code < 0 || code > Brenn::kExprTooDeep || message.empty()) __builtin_trap();
    if (position < -1 || position > static_cast<int>(expression.size())) __builtin_trap();
  };
  run(text);

  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    Brenn::RewritePowerOperator(line);
    run(line);
    start = end + 1;
  }
  evaluator.FreeExpression();
  return 0;
}
