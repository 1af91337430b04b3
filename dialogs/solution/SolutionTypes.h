// The results output options of the solution dialogs and the configuration of
// each thermal/flow solution type: which option groups its dialog has, under
// which flags, the analysis class of its recovery requests, its report flags
// and whether it can validate machines.
#pragma once

#include <cstddef>

namespace BrennVorn {

// When an option of a group is present, by the flags of the solution type.
enum class OptionNeed { kAlways, kAdvanced, kNotReduced, kAdvancedNotReduced };

struct ResultsOption {
  const char* name;
  OptionNeed need;
  // The integer property written right after the option in a results recovery
  // request; null for none.
  const char* location;
};

// A fixed, ordered list of boolean dialog properties.
struct ResultsOptionGroup {
  const char* name;
  const ResultsOption* options;
  std::size_t count;
};

struct GroupFlags {
  bool advanced;
  bool reduced;
};

// True when the option is present under the flags.
bool IsIncluded(const ResultsOption& option, GroupFlags flags);

// The seven groups, in the order in which they are switched and written.
extern const ResultsOptionGroup kThermalResults;
extern const ResultsOptionGroup kFlowResults;
extern const ResultsOptionGroup kRadiationResults;
extern const ResultsOptionGroup kRadiativeFluxResults;
extern const ResultsOptionGroup kOrbitalFluxResults;
extern const ResultsOptionGroup kDuctFlowResults;
extern const ResultsOptionGroup kResultFormats;

struct GroupUse {
  const ResultsOptionGroup* group;
  GroupFlags flags;
};

// Thermal, per-element, flow, axisymmetric.
struct ReportFlags {
  bool thermal;
  bool perElement;
  bool flow;
  bool axisymmetric;
};

struct SolutionTypeConfig {
  const char* typeName;
  // The option whose value the on/off button inverts.
  const char* masterOption;
  // In group order; unused entries have a null group.
  GroupUse groups[7];
  const char* analysisClass;
  ReportFlags reportFlags;
  bool validateMachines;
};

// The configuration of the solution type of that dialog type name; null for
// another name.
const SolutionTypeConfig* FindSolutionType(const char* typeName);

}  // namespace BrennVorn
