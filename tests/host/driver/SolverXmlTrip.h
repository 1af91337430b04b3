// A solution file's trip through vornhost: imported into a fresh host (metric
// or English), exported in the document's own solve units and in another, with
// the factors that carry a value of the document into the other units.
#pragma once

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/SolverXmlValues.h"
#include "host/driver/VornhostRunner.h"

namespace solver_xml_values {

// The solve units the second export is written in: "Millimeters".
constexpr int kOtherSolveUnits = 4;

// The factor of each number of a value, by the value's path (from the start:
// the longest matching prefix holds); the last factor of a list serves the
// numbers after it. Paths not listed are numbers without a unit.
using Factors = std::map<std::string, std::vector<double>>;

inline std::vector<double> FactorsOf(const Factors& factors, const std::string& path) {
  std::vector<double> found;
  std::size_t best = 0;
  for (const auto& [prefix, values] : factors)
    if (path.rfind(prefix, 0) == 0 && prefix.size() >= best) {
      best = prefix.size();
      found = values;
    }
  return found;
}

// The value with each of its numbers multiplied by its factor.
inline std::string Converted(const std::string& value, const std::vector<double>& factors) {
  if (factors.empty()) return value;
  const std::vector<std::string> words = Words(value);
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    double number = 0;
    const double factor = factors[std::min(i, factors.size() - 1)];
    std::ostringstream text;
    text.precision(17);
    if (AsNumber(words[i], number))
      text << number * factor;
    else
      text << words[i];
    out += (i == 0 ? "" : " ") + text.str();
  }
  return out;
}

// The saved host with its solution's solve units set to system.
inline std::string WithSolveUnits(const std::string& state, int system) {
  const std::string key = "<property name=\"Solve-Time Units\"";
  std::string text = state;
  for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const std::size_t from = text.find("value=\"", at) + 7;
    text.replace(from, text.find('"', from) - from, std::to_string(system));
  }
  return text;
}

struct Trip {
  // The import, the export in the document's units and the export's messages.
  vornhost_test::Outcome import;
  std::string own;    // the export in the document's solve units
  std::string other;  // and in the other ones
};

inline Trip Travel(const std::string& document, bool english) {
  Trip trip;
  vornhost_test::ScratchDirectory dir;
  if (dir.Path().empty()) return trip;
  std::ofstream(dir.File("document.xml")) << document;
  const std::vector<std::string> environment = vornhost_test::CleanEnvironment({});
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file document.xml\n"
                                        "export --file own.xml\n"
                                        "showlog --kind 2\n";
  std::vector<std::string> arguments = {"--save", "after.xml", "run", "job.txt"};
  if (english) arguments.insert(arguments.begin(), "--english-units");
  trip.import = dir.Run(arguments, environment);
  trip.own = vornhost_test::ReadFile(dir.File("own.xml"));
  std::ofstream(dir.File("other_state.xml"))
      << WithSolveUnits(vornhost_test::ReadFile(dir.File("after.xml")), kOtherSolveUnits);
  std::vector<std::string> other = {"--state", "other_state.xml", "export", "--file", "other.xml"};
  if (english) other.insert(other.begin(), "--english-units");
  dir.Run(other, environment);
  trip.other = vornhost_test::ReadFile(dir.File("other.xml"));
  return trip;
}

}  // namespace solver_xml_values
