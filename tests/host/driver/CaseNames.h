// The names under which the cases of a table run, one test each that CTest
// runs apart and reports one by one: a case prints as its name (PrintTo),
// which CTest puts after the test's own.
#pragma once

#include <cctype>
#include <string>

namespace vornhost_test {

// The text as a test's name: letters and digits kept, every run of other
// characters one underscore, none at either end.
inline std::string CaseName(const std::string& text) {
  std::string name;
  bool gap = false;
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
      gap = !name.empty();
      continue;
    }
    if (gap) name += '_';
    gap = false;
    name += c;
  }
  return name.empty() ? "unnamed" : name;
}

// A file's name, without its extension, as a test's name.
inline std::string CaseNameOfFile(const std::string& file) {
  return CaseName(file.substr(0, file.rfind('.')));
}

}  // namespace vornhost_test
