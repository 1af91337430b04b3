// The texts of the model setup check's findings.
//
// A finding is printed at detail level 0 as its short line and at detail level
// 1 as its full lines. Each line names which of the finding's arguments fill
// its "%s" and "%d" placeholders, in placeholder order.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace BrennVorn {
namespace check {

enum class Severity { kWarning, kError };

struct FindingLine {
  // Built through a constructor rather than as an aggregate: GCC's optimizer
  // otherwise warns, wrongly, that the lines of the findings defined at
  // namespace scope may be destroyed uninitialized.
  FindingLine(const char* text, std::vector<int> args) : text(text), args(std::move(args)) {}
  const char* text;
  std::vector<int> args;  // indices into the finding's argument list
};

struct Finding {
  Severity severity;
  FindingLine brief;
  std::vector<FindingLine> full;
};

// A finding about one named object: arguments its type name, then its name; at
// detail level 1 the identification line "%s = %s" and the advice.
inline Finding NamedFinding(Severity severity, const char* brief, const char* advice) {
  return Finding{severity, {brief, {0, 1}}, {{"%s = %s", {0, 1}}, {advice, {}}}};
}

}  // namespace check
}  // namespace BrennVorn
