// The reader of a results-mapping file: the analysis class, the unit system and
// the zone names of the run that wrote it.
#pragma once

#include <string>
#include <vector>

#include "foundation/xml/XmlFile.h"

namespace BrennVorn {

class CMappingFile : public Brenn::CXMLFile {
 public:
  CMappingFile() = default;
  ~CMappingFile() override;

  // Attribute "class" of "SolutionParameters"; empty when absent.
  const std::string& GetAnalysisClass() const { return analysisClass_; }
  // The display name of "Units.System" ("Meters" gives "Meter (Newton)", ...;
  // "Undefined" for another or no name), with " - Absolute" appended when
  // "Units.AbsoluteTemperatureShift" is given and its size is below 2^-23.
  std::string GetUnitsName() const;
  // The "uname" of every "Constraints.MappingList.Mapping" of that "type", in
  // file order.
  const std::vector<std::string>& GetThermalZones() const { return thermalZones_; }
  const std::vector<std::string>& GetFlowZones() const { return flowZones_; }
  const std::vector<std::string>& GetGradientPairs() const { return gradientPairs_; }

 protected:
  void RegisterHandlers() override;

 private:
  struct Handlers;

  std::string analysisClass_;
  std::string systemName_;
  bool shiftGiven_ = false;
  double shift_ = 0.0;
  std::vector<std::string> thermalZones_;
  std::vector<std::string> flowZones_;
  std::vector<std::string> gradientPairs_;
};

// The display name of a mapping file's unit-system name.
std::string UnitSystemDisplayName(const std::string& systemName);

}  // namespace BrennVorn
