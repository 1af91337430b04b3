// The values of a solver input file by where they stand, and their comparison:
// what of one file's values another lacks or holds otherwise.
#pragma once

#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/DriverTest.h"

namespace solver_xml_values {

using driver_test::Lines;

// ---- the values of a written file ----

// Every value of a solver input file by where it stands: the path of element
// names from below the root, each element told from its siblings by its
// "uname" or "name" attribute and, among equal ones, by its place ("#2" for
// the second). An element's text is the value of its path, an attribute's the
// value of the path with "@" and its name. The uids of loads, constraints and
// simulation objects are left out: they are numbered in writing order.
using Values = std::map<std::string, std::string>;

class Flattener {
 public:
  static bool Read(const std::string& file, Values& values, std::string& error) {
    Flattener reader(values);
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &reader);
    XML_SetElementHandler(parser, &Flattener::Start, &Flattener::End);
    XML_SetCharacterDataHandler(parser, &Flattener::Text);
    const bool done = XML_Parse(parser, file.data(), static_cast<int>(file.size()), 1) != 0;
    if (!done) error = XML_ErrorString(XML_GetErrorCode(parser));
    XML_ParserFree(parser);
    return done;
  }

 private:
  struct Open {
    std::string path;
    std::string text;
    std::map<std::string, int> seen;  // children by identity
  };

  explicit Flattener(Values& values) : values_(values) {}

  static void Start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& self = *static_cast<Flattener*>(data);
    std::map<std::string, std::string> given;
    for (int i = 0; attributes[i] != nullptr; i += 2) given[attributes[i]] = attributes[i + 1];
    std::string path;
    if (!self.open_.empty()) {
      std::string identity = name;
      for (const char* key : {"uname", "name"})
        if (given.count(key) != 0) {
          identity += "[" + given[key] + "]";
          break;
        }
      const int place = ++self.open_.back().seen[identity];
      path = self.open_.back().path + (self.open_.size() == 1 ? "" : "/") + identity +
             (place == 1 ? "" : "#" + std::to_string(place));
    }
    const bool object = path.rfind("Loads/", 0) == 0 || path.rfind("Constraints/", 0) == 0 ||
                        path.rfind("SimulationObjects/", 0) == 0;
    for (const auto& [key, value] : given) {
      if (key == "uname" || key == "name" || (key == "uid" && object)) continue;
      self.values_[path + "@" + key] = value;
    }
    self.open_.push_back({path, std::string(), {}});
  }

  static void Text(void* data, const XML_Char* text, int length) {
    static_cast<Flattener*>(data)->open_.back().text.append(text, static_cast<std::size_t>(length));
  }

  static void End(void* data, const XML_Char*) {
    auto& self = *static_cast<Flattener*>(data);
    std::string text = self.open_.back().text;
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    text = first == std::string::npos
               ? std::string()
               : text.substr(first, text.find_last_not_of(" \t\r\n") + 1 - first);
    if (!text.empty()) self.values_[self.open_.back().path] = text;
    self.open_.pop_back();
  }

  Values& values_;
  std::vector<Open> open_;
};

inline Values ValuesOf(const std::string& file) {
  Values values;
  std::string error;
  EXPECT_TRUE(Flattener::Read(file, values, error)) << error;
  return values;
}

inline bool AsNumber(const std::string& text, double& number) {
  if (text.empty()) return false;
  char* end = nullptr;
  number = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

inline std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Texts equal, or numbers that agree within the file's precision (relative
// tolerance), word by word.
inline bool SameValue(const std::string& a, const std::string& b, double tolerance) {
  if (a == b) return true;
  const std::vector<std::string> left = Words(a);
  const std::vector<std::string> right = Words(b);
  if (left.size() != right.size() || left.empty()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    double x = 0;
    double y = 0;
    if (!AsNumber(left[i], x) || !AsNumber(right[i], y)) {
      if (left[i] != right[i]) return false;
      continue;
    }
    if (std::abs(x - y) > tolerance * std::max(std::abs(x), std::abs(y)) + 1e-300) return false;
  }
  return true;
}

// The element path, as the import's log names one ("Constraints.MappingList"),
// of a value's path.
inline std::string ElementPath(const std::string& path) {
  std::string dotted;
  bool inName = true;
  for (const char c : path.substr(0, path.find('@'))) {
    if (c == '[' || c == '#') inName = false;
    if (c == '/') {
      dotted += '.';
      inName = true;
      continue;
    }
    if (inName) dotted += c;
    if (c == ']') inName = true;
  }
  return dotted;
}

// The element paths the log says were not read ("Warning: ... "path" not read").
inline std::vector<std::string> NamedAsNotRead(const std::string& log) {
  std::vector<std::string> named;
  for (const std::string& line : Lines(log)) {
    const std::size_t at = line.find(" \"");
    if (line.rfind("Warning: ", 0) == 0 && at != std::string::npos &&
        line.find("\" not read") != std::string::npos)
      named.push_back(line.substr(at + 2, line.find('"', at + 2) - at - 2));
  }
  return named;
}

// What of the first file's values the second lacks or holds otherwise, one
// line each; a value under an element the log names as not read is not missed.
inline std::vector<std::string> Losses(const Values& first, const Values& second, double tolerance,
                                const std::vector<std::string>& notRead = {}) {
  std::vector<std::string> losses;
  for (const auto& [path, value] : first) {
    const std::string element = ElementPath(path);
    const bool told = std::any_of(notRead.begin(), notRead.end(), [&](const std::string& named) {
      return element == named || element.rfind(named + ".", 0) == 0;
    });
    if (told) continue;
    const auto found = second.find(path);
    if (found == second.end())
      losses.push_back(path + ": \"" + value + "\" is missing");
    else if (!SameValue(value, found->second, tolerance))
      losses.push_back(path + ": \"" + value + "\" became \"" + found->second + "\"");
  }
  return losses;
}

inline std::string Listed(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

}  // namespace solver_xml_values
