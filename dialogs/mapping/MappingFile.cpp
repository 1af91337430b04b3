/*
 * Pulls the analysis class, unit system, temperature shift and zone names out of a mapping file
 * while the XML parser walks it. RegisterHandlers makes the reader current and ties callbacks to
 * element paths; the callbacks store what they find through the shared gCurrent pointer. Because
 * that pointer is global, one reader must finish parsing before another registers its handlers.
 * GetUnitsName then joins the stored system name and shift into the text to display.
 */
#include "dialogs/mapping/MappingFile.h"

#include <cmath>
#include <cstdlib>

namespace BrennVorn {
namespace {

// The reader whose file is being parsed; handlers are plain functions.
CMappingFile* gCurrent = nullptr;

struct UnitSystemName {
  const char* fileName;
  const char* displayName;
};

const UnitSystemName kUnitSystems[] = {
    {"Meters", "Meter (Newton)"},
    {"Foot Pound", "Foot (pound f)"},
    {"Meters Kilograms", "Meter (kilogram f)"},
    {"Foot Poundal", "Foot (poundal)"},
    {"Millimeters", "mm (milli newton)"},
    {"Centimeters", "cm (centi newton)"},
    {"Inches", "Inch (pound f)"},
    {"Millimeters Kilograms", "mm (kilogram f)"},
    {"Millimeters Newtons", "mm (newton)"},
};

constexpr const char* kUndefined = "Undefined";

// The pointer leads into the element's own attribute, so it must not outlive the element; callers
// copy the string.
const std::string* Attribute(const Brenn::CXMLParent& element, const char* name) {
  const auto found = element.FindAttribute(name);
  return found == element.GetAttributes().end() ? nullptr : &found->Value();
}

}  // namespace

struct CMappingFile::Handlers {
  // The analysis class is the root element's, as the writer puts it there.
  static void SolutionParameters(const Brenn::CXMLData& data) {
    if (const std::string* value = Attribute(data.Root(), "class")) {
      gCurrent->analysisClass_ = *value;
    }
  }
  static void System(const Brenn::CXMLData& data) { gCurrent->systemName_ = data.Text(); }
  static void Shift(const Brenn::CXMLData& data) {
    const char* text = data.Text().c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // strtod leaves end at text when it finds no number, so an empty or wordy value counts as no
    // shift given.
    if (end == text) return;
    gCurrent->shift_ = value;
    gCurrent->shiftGiven_ = true;
  }
  static void Mapping(const Brenn::CXMLData& data) {
    const std::string* type = Attribute(data.Current(), "type");
    const std::string* name = Attribute(data.Current(), "uname");
    if (type == nullptr || name == nullptr) return;
    if (*type == "Thermal Zone") {
      gCurrent->thermalZones_.push_back(*name);
    } else if (*type == "Flow Zone") {
      gCurrent->flowZones_.push_back(*name);
    } else if (*type == "Transverse Gradient Pair") {
      gCurrent->gradientPairs_.push_back(*name);
    }
  }
};

CMappingFile::~CMappingFile() {
  // Only the current reader clears the pointer, so destroying an older reader does not cut off a
  // newer one.
  if (gCurrent == this) gCurrent = nullptr;
}

void CMappingFile::RegisterHandlers() {
  gCurrent = this;
  Brenn::CXMLParser& parser = Parser();
  // The class is read from the start tag, so that it is known even when the
  // element's content cannot be parsed.
  parser.AddStartHandler("SolutionParameters", [](const Brenn::CXMLData& data) {
    Handlers::SolutionParameters(data);
    return static_cast<Brenn::XMLEndHandler>(nullptr);
  });
  parser.AddEndHandler("Units.System", &Handlers::System);
  parser.AddEndHandler("Units.AbsoluteTemperatureShift", &Handlers::Shift);
  parser.AddStartHandler("Constraints.MappingList.Mapping", [](const Brenn::CXMLData& data) {
    Handlers::Mapping(data);
    return static_cast<Brenn::XMLEndHandler>(nullptr);
  });
}

// Names must match exactly, case included: "Inches" gives "Inch (pound f)", but "inches" gives
// "Undefined".
std::string UnitSystemDisplayName(const std::string& systemName) {
  for (const UnitSystemName& system : kUnitSystems) {
    if (systemName == system.fileName) return system.displayName;
  }
  return kUndefined;
}

std::string CMappingFile::GetUnitsName() const {
  std::string name = UnitSystemDisplayName(systemName_);
  // A shift of 0.0 passes and one of 273.15 does not. When no shift was read, shift_ is 0.0 too,
  // so shiftGiven_ has to be tested as well.
  if (name != kUndefined && shiftGiven_ && std::fabs(shift_) < std::ldexp(1.0, -23)) {
    name += " - Absolute";
  }
  return name;
}

}  // namespace BrennVorn
