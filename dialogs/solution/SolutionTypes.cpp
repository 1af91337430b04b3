/*
 * Keeps the fixed tables that say which results options a solution dialog offers, and answers
 * lookups in them. Option lists are wrapped into groups, a group is paired with flags to form a
 * use, and a row of kSolutionTypes lists its uses beside its analysis class and report flags.
 * FindSolutionType gives the row for a type name; IsIncluded then decides an option from its need
 * and the flags of the use it was reached through. The tables are constant, so there is nothing to
 * set up or release.
 */
#include "dialogs/solution/SolutionTypes.h"

#include <cstring>
#include <iterator>

namespace BrennVorn {
namespace {

constexpr OptionNeed kAll = OptionNeed::kAlways;
constexpr OptionNeed kAdv = OptionNeed::kAdvanced;
constexpr OptionNeed kNotRed = OptionNeed::kNotReduced;
constexpr OptionNeed kAdvNotRed = OptionNeed::kAdvancedNotReduced;

// The location names are spelled out because they can't be derived from the option names:
// "Temperatures" goes with "Temperature Results Location", but "Conductive Fluxes" with
// "Conductive Fluxes Results Location".
const ResultsOption kThermal[] = {
    {"Temperatures", kAll, "Temperature Results Location"},
    {"Min/Max Temperatures and Occurrence Times", kAll, nullptr},
    {"Conductive Fluxes", kAll, "Conductive Fluxes Results Location"},
    {"Temperature Gradients", kAll, "Temperature Gradients Results Location"},
    {"Total Loads and Fluxes", kAll, nullptr},
    {"Residuals", kAll, nullptr},
    {"Free and Forced Convection Coefficients", kAll, nullptr},
    {"Joule Data", kAdv, nullptr},
    {"Phase Change Quality", kAll, nullptr},
    {"RC Products", kAll, nullptr},
};

// One list serves all flow types, and the need column thins it out. Of the 21 options, 15 are
// present under kPlain (the 14 kAll ones and "Vorticity"), 21 under kAdvanced, and 16 under
// kAdvancedReduced, where "Vorticity" and the four kAdvNotRed options drop out.
const ResultsOption kFlow[] = {
    {"Flow Temperatures", kAll, nullptr},
    {"Velocities", kAll, nullptr},
    {"Velocities Adjusted", kAll, nullptr},
    {"Vorticity", kNotRed, nullptr},
    {"Pressures", kAll, nullptr},
    {"Local and Bulk Convection Coefficients", kAll, nullptr},
    {"K-Epsilon Turbulence", kAll, nullptr},
    {"Fluid Densities", kAll, nullptr},
    {"Shear Stresses", kAll, nullptr},
    {"Roughness", kAll, nullptr},
    {"Y+", kAll, nullptr},
    {"Surface Pressure", kAll, nullptr},
    {"Mass Fluxes", kAll, nullptr},
    {"Convective Fluxes", kAll, nullptr},
    {"Humidity and Scalars", kAdvNotRed, nullptr},
    {"PPD", kAdv, nullptr},
    {"PMV", kAdv, nullptr},
    {"Mach Numbers", kAdvNotRed, nullptr},
    {"Acoustic Power Density", kAdvNotRed, nullptr},
    {"Pressure and Shear Resultants", kAll, nullptr},
    {"Results Condensation Evaporation", kAdvNotRed, nullptr},
};

// Under plain flags only "View factors Sums" remains of these seven, so a plain type still shows
// the group, with a single option.
const ResultsOption kRadiation[] = {
    {"View factors Sums", kAll, nullptr},
    {"Apparent Temperatures", kAdv, nullptr},
    {"Radiances", kAdv, nullptr},
    {"Fluences", kAdv, nullptr},
    {"Net Radiative Fluxes", kAdv, nullptr},
    {"Radiosity Fluxes", kAdv, nullptr},
    {"Irradiance Fluxes", kAdv, nullptr},
};

const ResultsOption kRadiativeFluxes[] = {
    {"Radiative Absorbed Fluxes", kAll, nullptr},
    {"Radiative Incident Fluxes", kAll, nullptr},
    {"Radiative Transmitted Fluxes", kAll, nullptr},
    {"Radiative Reflected Fluxes", kAll, nullptr},
};

const ResultsOption kOrbitalFluxes[] = {
    {"Solar and Planet View Factors", kAll, nullptr}, {"Orbital Absorbed Fluxes", kAll, nullptr},
    {"Orbital Incident Fluxes", kAll, nullptr},       {"Orbital Transmitted Fluxes", kAll, nullptr},
    {"Orbital Reflected Fluxes", kAll, nullptr},
};

// The "Duct" in the names keeps these properties apart from "Velocities" and "Pressures" of the
// flow group, since a dialog such as advanced_flow_neutral holds both groups.
const ResultsOption kDuctFlow[] = {
    {"Velocities Duct", kAll, nullptr}, {"Pressures Duct", kAll, nullptr},
    {"Densities Duct", kAll, nullptr},  {"Mass Flows Duct", kAll, nullptr},
    {"Reynold Numbers", kAll, nullptr},
};

const ResultsOption kFormats[] = {{"Tecplot", kAll, nullptr}, {"CGNS", kAll, nullptr}};

template <std::size_t N>
constexpr ResultsOptionGroup Group(const char* name, const ResultsOption (&options)[N]) {
  // N is deduced from the array itself, so the count follows when a row is added or removed. The
  // group keeps a pointer to the array, which must therefore have static storage.
  return ResultsOptionGroup{name, options, N};
}

}  // namespace

// The extern declarations in the header give these constants external linkage; a const object at
// namespace scope would otherwise be local to this file.
const ResultsOptionGroup kThermalResults = Group("Thermal", kThermal);
const ResultsOptionGroup kFlowResults = Group("Flow", kFlow);
const ResultsOptionGroup kRadiationResults = Group("Radiation", kRadiation);
const ResultsOptionGroup kRadiativeFluxResults = Group("Radiative fluxes", kRadiativeFluxes);
const ResultsOptionGroup kOrbitalFluxResults = Group("Orbital fluxes", kOrbitalFluxes);
const ResultsOptionGroup kDuctFlowResults = Group("Duct flow", kDuctFlow);
const ResultsOptionGroup kResultFormats = Group("Result formats", kFormats);

bool IsIncluded(const ResultsOption& option, GroupFlags flags) {
  // There is no default label, so a compiler can warn when a new OptionNeed has no case. Example
  // with advanced and reduced both set: "PPD" (kAdvanced) is present, "Mach Numbers"
  // (kAdvancedNotReduced) is not.
  switch (option.need) {
    case OptionNeed::kAlways:
      return true;
    case OptionNeed::kAdvanced:
      return flags.advanced;
    case OptionNeed::kNotReduced:
      return !flags.reduced;
    case OptionNeed::kAdvancedNotReduced:
      return flags.advanced && !flags.reduced;
  }
  // Reached only by a value that is none of the enumerators; such an option counts as absent.
  return false;
}

namespace {

constexpr GroupFlags kPlain{false, false};
constexpr GroupFlags kAdvanced{true, false};
constexpr GroupFlags kAdvancedReduced{true, true};

// Pairs of group and flags, named once for reuse in the rows. kSolutionTypes copies them, so they
// have to stay above it.
const GroupUse kThermalPlain{&kThermalResults, kPlain};
const GroupUse kThermalAdvanced{&kThermalResults, kAdvanced};
const GroupUse kFlowPlain{&kFlowResults, kPlain};
const GroupUse kFlowAdvanced{&kFlowResults, kAdvanced};
const GroupUse kFlowAdvancedReduced{&kFlowResults, kAdvancedReduced};
const GroupUse kRadiationPlain{&kRadiationResults, kPlain};
const GroupUse kRadiationAdvanced{&kRadiationResults, kAdvanced};
const GroupUse kRadiative{&kRadiativeFluxResults, kPlain};
const GroupUse kOrbital{&kOrbitalFluxResults, kPlain};
const GroupUse kDuct{&kDuctFlowResults, kPlain};
const GroupUse kFormatsUse{&kResultFormats, kPlain};

// The values are positional, in the order of the ReportFlags fields. The coupled set is the union
// of the thermal and the flow set; the axisymmetric set has no per-element report.
constexpr ReportFlags kThermalReports{true, true, false, false};
constexpr ReportFlags kFlowReports{false, false, true, false};
constexpr ReportFlags kCoupledReports{true, true, true, false};
constexpr ReportFlags kAxisymmetricReports{true, false, false, true};

const char* const kThermalClass = "Thermal";
const char* const kFlowClass = "Flow";
const char* const kCoupledClass = "Coupled Thermal-Flow";
const char* const kAxisymmetricClass = "Axisymmetric Thermal";

// No row lists more than six of the seven possible groups, and the unused entries are zeroed, so
// their group is null. The master option must belong to a group of its row: flow types have no
// thermal group and therefore name "Flow Temperatures". Flags are chosen per use, not per row:
// axisymmetric_advanced_thermal_neutral combines plain thermal options with advanced radiation
// ones. Machine validation has its own column because it does not follow from the flags:
// advanced_flow_neutral uses advanced options but has it off.
const SolutionTypeConfig kSolutionTypes[] = {
    {"thermal_neutral",
     "Temperatures",
     {kThermalPlain, kRadiationPlain},
     kThermalClass,
     kThermalReports,
     false},
    {"advanced_thermal_neutral",
     "Temperatures",
     {kThermalAdvanced, kRadiationAdvanced, kRadiative, kDuct},
     kThermalClass,
     kThermalReports,
     true},
    {"flow_neutral",
     "Flow Temperatures",
     {kFlowPlain, kFormatsUse},
     kFlowClass,
     kFlowReports,
     false},
    {"advanced_flow_neutral",
     "Flow Temperatures",
     {kFlowAdvanced, kDuct, kFormatsUse},
     kFlowClass,
     kFlowReports,
     false},
    {"coupled_neutral",
     "Temperatures",
     {kThermalPlain, kFlowPlain, kRadiationPlain, kFormatsUse},
     kCoupledClass,
     kCoupledReports,
     false},
    {"advanced_coupled_neutral",
     "Temperatures",
     {kThermalAdvanced, kFlowAdvanced, kRadiationAdvanced, kRadiative, kDuct, kFormatsUse},
     kCoupledClass,
     kCoupledReports,
     true},
    {"complete_coupled_neutral",
     "Temperatures",
     {kThermalAdvanced, kFlowAdvanced, kRadiationAdvanced, kOrbital, kDuct, kFormatsUse},
     kCoupledClass,
     kCoupledReports,
     true},
    {"axisymmetric_thermal_neutral",
     "Temperatures",
     {kThermalPlain, kRadiationPlain},
     kAxisymmetricClass,
     kAxisymmetricReports,
     false},
    {"axisymmetric_advanced_thermal_neutral",
     "Temperatures",
     {kThermalPlain, kRadiationAdvanced, kRadiative},
     kAxisymmetricClass,
     kAxisymmetricReports,
     true},
    {"space_thermal_neutral",
     "Temperatures",
     {kThermalAdvanced, kRadiationAdvanced, kOrbital, kDuct},
     kThermalClass,
     kThermalReports,
     true},
    {"KWB_coupled_neutral",
     "Temperatures",
     {kThermalAdvanced, kFlowAdvancedReduced, kRadiationAdvanced, kRadiative, kFormatsUse},
     kCoupledClass,
     kCoupledReports,
     false},
    {"KWB_advanced_coupled_neutral",
     "Temperatures",
     {kThermalAdvanced, kFlowAdvanced, kRadiationAdvanced, kRadiative, kDuct, kFormatsUse},
     kCoupledClass,
     kCoupledReports,
     true},
};

}  // namespace

// Compares names exactly, case included, so "KWB_coupled_neutral" is found but
// "kwb_coupled_neutral" is not. The result points into the static table: it stays valid while the
// program runs and must not be freed.
const SolutionTypeConfig* FindSolutionType(const char* typeName) {
  if (typeName == nullptr) return nullptr;
  for (const SolutionTypeConfig& type : kSolutionTypes) {
    if (std::strcmp(type.typeName, typeName) == 0) return &type;
  }
  return nullptr;
}

}  // namespace BrennVorn
