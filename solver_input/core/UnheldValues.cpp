#include "solver_input/core/UnheldValues.h"

#include <set>
#include <utility>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/xml/XmlElement.h"

namespace BrennVorn {
namespace ScxUnheld {

namespace {

// One export is written at a time, on the host's thread. Its files write some
// values twice (the mapping-data file repeats the solution's values): each is
// named and counted once.
std::set<std::pair<std::string, std::string>> named;
// The tables written as one number, each named once an export.
std::set<std::pair<std::string, std::string>> tablesAsNumbers;
// The values left out, each named once an export.
std::set<std::pair<std::string, std::string>> leftOut;

// Names and counts the value the first time; returns what is written. A
// position names where in a value of several numbers it stands.
double Written(const std::string& object, const std::string& property, double value,
               const char* text, const std::string& position = std::string()) {
  if (!named.emplace(object, position.empty() ? property : property + "\n" + position).second)
    return value;
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + object + ": property " +
                              property + " holds no value" +
                              (position.empty() ? "" : " in " + position) + "; written as " +
                              text + "\n");
  return value;
}

}  // namespace

void Begin() {
  named.clear();
  tablesAsNumbers.clear();
  leftOut.clear();
}

double Zero(const std::string& object, const std::string& property) {
  return Written(object, property, 0.0, "0");
}

double Mark(const std::string& object, const std::string& property) {
  return Written(object, property, kUnsetDouble, "the not-set mark -777777");
}

void NoPlace(const std::string& object, const std::string& property, const std::string& value) {
  if (!leftOut.emplace(object, property).second) return;
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + object + ": its " +
                              property + " " + value +
                              " is not written: the solver input file of this solution has no "
                              "place for it\n");
}

double InFile(const Place& place, double value, double factor, const std::string& position) {
  if (!IsUnsetDouble(value)) return value * factor;
  return Written(place.object, place.property, kUnsetDouble, "the not-set mark -777777", position);
}

bool LeftOutOfOne(const Place& place, double value, const std::string& position) {
  if (!IsUnsetDouble(value)) return false;
  Written(place.object, place.property, value, "no part of the one number written for it",
          position);
  return true;
}

void TableAsNumber(const std::string& object, const std::string& property, double written) {
  if (!tablesAsNumbers.emplace(object, property).second) return;
  Brenn::XmlValueElement number("Value");
  number.AddDouble(written);
  std::string text = number.ValueText();
  text.erase(0, text.find_first_not_of(' '));
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " +
                              TableAsNumberText(object, property, "this entry", text) + "\n");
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
