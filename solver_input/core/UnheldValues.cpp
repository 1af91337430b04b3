#include "solver_input/core/UnheldValues.h"

#include <set>
#include <utility>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {
namespace ScxUnheld {

namespace {

// One export is written at a time, on the host's thread. Its files write some
// values twice (the mapping-data file repeats the solution's values): each is
// named and counted once.
std::set<std::pair<std::string, std::string>> named;

// Names and counts the value the first time; returns what is written.
double Written(const std::string& object, const std::string& property, double value,
               const char* text) {
  if (!named.emplace(object, property).second) return value;
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + object + ": property " +
                              property + " holds no value; written as " + text + "\n");
  return value;
}

}  // namespace

void Begin() { named.clear(); }

double Zero(const std::string& object, const std::string& property) {
  return Written(object, property, 0.0, "0");
}

double Mark(const std::string& object, const std::string& property) {
  return Written(object, property, kUnsetDouble, "the not-set mark -777777");
}

void NoPlace(const std::string& object, const std::string& property, const std::string& value) {
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + object + ": its " +
                              property + " " + value +
                              " is not written: the solver input file of this solution has no "
                              "place for it\n");
}

int Count() { return static_cast<int>(named.size()); }

std::string Summary(int n) {
  if (n <= 0) return std::string();
  return n == 1 ? "1 value the model does not hold is written in the file (named above)"
                : std::to_string(n) +
                      " values the model does not hold are written in the file (each named "
                      "above)";
}

}  // namespace ScxUnheld
}  // namespace BrennVorn
