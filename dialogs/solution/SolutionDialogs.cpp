/*
 * Handles the create and update events of the solution dialogs. Creation installs the host
 * services and fills in the unit names; updates look up the configuration of the dialog's solution
 * type and branch on the callback name. Unit names come from fixed tables whose columns run
 * parallel to a list of property names. The on/off buttons read one option, invert it and write
 * that value to the whole set. Recovery and validation are passed on to the functions of
 * Recovery.h, and a refused recovery comes back as 1.
 */
#include "dialogs/solution/SolutionDialogs.h"

#include "dialogs/solution/Recovery.h"
#include "dialogs/solution/SolutionTypes.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {
namespace {

// The texts of "Mass", "Length", "Time", "Power", "Heat Flux", "Energy",
// "Velocity", "Pressure", "Viscosity", "Density", "Specific Heat" and "Force" for
// one solve-time unit system.
struct UnitNames {
  // Positions must match kUnitProperties, since the two are paired by index alone: in row 4,
  // texts[1] is "mm" and goes into "Length".
  const char* texts[12];
};

const char* const kUnitProperties[12] = {"Mass",      "Length",  "Time",          "Power",
                                         "Heat Flux", "Energy",  "Velocity",      "Pressure",
                                         "Viscosity", "Density", "Specific Heat", "Force"};

// Rows 0 to 8 are the unit systems by "Solve-Time Units"; 9 follows the host:
// the inch-pound row (the same as 6) or the micro-unit row.
const UnitNames kUnitRows[] = {
    {{"kg", "m", "second", "Watt", "W/m^2", "Joule", "m/s", "N/m^2", "N-s/m^2", "kg/m^3", "J/kg-C",
      "N"}},
    {{"lbf-s^2/ft", "ft", "second", "lbf-ft/s", "lbf/ft-s", "lbf-ft", "ft/s", "lbf/ft^2",
      "lbf-s/ft^2", "lbf-s^2/ft^4", "ft^2/s^2-F", "lbf"}},
    {{"kgf-s^2/m", "m", "second", "kgf-m/s", "kgf/m-s", "kgf-m", "m/s", "kgf/m^2", "kgf-s/m^2",
      "kgf-s^2/m^4", "m^2/s^2-C", "kgf"}},
    {{"lbm", "ft", "second", "pdl-ft/s", "pdl/ft-s", "pdl-ft", "ft/s", "pdl/ft^2", "pdl-s/ft^2",
      "lbm/ft^3", "pdl-ft/lbm-F", "pdl"}},
    {{"kg", "mm", "second", "mN-mm/s", "mN/mm-s", "mN-mm", "mm/s", "mN/mm^2", "mN-s/mm^2",
      "kg/mm^3", "mN-mm/kg-C", "mN"}},
    {{"kg", "cm", "second", "cN-cm/s", "cN/cm-s", "cN-cm", "cm/s", "cN/cm^2", "cN-s/cm^2",
      "kg/cm^3", "cN-cm/kg-C", "cN"}},
    {{"lbf-s^2/in", "in", "second", "lbf-in/s", "lbf/in-s", "lbf-in", "in/s", "lbf/in^2",
      "lbf-s/in^2", "lbf-s^2/in^4", "in^2/s^2-F", "lbf"}},
    {{"kgf-s^2/mm", "mm", "second", "kgf-mm/s", "kgf/mm-s", "kgf-mm", "mm/s", "kgf/mm^2",
      "kgf-s/mm^2", "kgf-s^2/mm^4", "mm^2/s^2-C", "kgf"}},
    {{"tonne", "mm", "second", "N-mm/s", "N/mm-s", "N-mm", "mm/s", "N/mm^2", "N-s/mm^2",
      "tonne/mm^3", "N-mm/tonne-C", "N"}},
};
const UnitNames kMicroUnitRow = {{"kg", "mm", "second", "microWatt", "microW/mm^2", "microJoule",
                                  "mm/s", "mN/mm^2", "kg/mm-s", "kg/mm^3", "microJ/kg-C", "mN"}};
// Index of the row that an English host uses under system 9; it must move along if rows are
// inserted above it.
constexpr int kInchPoundRow = 6;
// Also serves as the upper bound for direct lookups: the table has rows 0 to 8, so 9 must never be
// used as an index.
constexpr int kHostUnits = 9;

// Writes value into every option of the group that the flags include.
void SetResultsOptions(PropertyAccessRW& dialog, const ResultsOptionGroup& group, bool value,
                       GroupFlags flags) {
  // Only the on/off values change; an option's location setting stays as the user left it.
  for (std::size_t i = 0; i < group.count; ++i) {
    if (IsIncluded(group.options[i], flags)) dialog.SetB(group.options[i].name, value);
  }
}

void SwitchResultsOptions(Trel::Caeapi::IPropertyTable* dialog, const SolutionTypeConfig& type) {
  PropertyAccessRW access(dialog);
  // The new value is fixed before any write, because the master option may itself belong to one of
  // the groups. Mixed settings end up uniform: with the master on, every included option goes off,
  // even those that were on by themselves.
  const bool value = !access.GetB(type.masterOption);
  for (const GroupUse& use : type.groups) {
    if (use.group != nullptr) SetResultsOptions(access, *use.group, value, use.flags);
  }
}

const char* const kSelectiveResults[] = {"Flow Temperatures",
                                         "Velocities",
                                         "Velocities Adjusted",
                                         "Vorticity",
                                         "Static and Total Pressures",
                                         "Local and Bulk Convection Coefficients",
                                         "Turbulence Model Quantities",
                                         "Surface Pressures",
                                         "Fluid Densities",
                                         "Shear Stresses",
                                         "Roughness",
                                         "Y+",
                                         "Mass Fluxes",
                                         "Convective Fluxes",
                                         "Humidity and Scalars",
                                         "PPD",
                                         "PMV",
                                         "Mach Numbers"};

}  // namespace

bool ShowSolutionUnitsInformation(Trel::Caeapi::IPropertyTable* dialog) {
  PropertyAccessRW access(dialog);
  const int system = ReadInt(access, "Solve-Time Units");
  const UnitNames* row = nullptr;
  if (system >= 0 && system < kHostUnits) {
    row = &kUnitRows[system];
  } else if (system == kHostUnits) {
    // System 9 is resolved against the host on each call, so the host services must be installed
    // by then.
    row = HostServices::Get().IsEnglishUnits() ? &kUnitRows[kInchPoundRow] : &kMicroUnitRow;
  }
  // An unknown system leaves the texts already in the dialog untouched and still counts as
  // success.
  if (row == nullptr) return true;
  for (int i = 0; i < 12; ++i) access.SetS(kUnitProperties[i], row->texts[i]);
  return true;
}

int CreateSolutionDialog(Trel::Caeapi::IMaster* master, const char* /*instanceName*/,
                         Trel::Caeapi::IPropertyTable* dialog, int /*option*/) {
  // Must come first: the unit names below may ask the host services for the unit system.
  InstallDialogServices(master);
  ShowSolutionUnitsInformation(dialog);
  return 0;
}

int UpdateSolutionDialog(Trel::Caeapi::IMaster* master, const char* instanceName,
                         Trel::Caeapi::IPropertyTable* dialog, int /*option*/,
                         const char* callbackName) {
  // A null dialog is looked up with a null type name. When no configuration is found, the event is
  // ignored and reported as success.
  const SolutionTypeConfig* type =
      FindSolutionType(dialog != nullptr ? dialog->TypeName() : nullptr);
  if (type == nullptr) return 0;
  if (IsCallback(callbackName, "SolutionDetailsValidateMachines")) {
    // The result is dropped, so a refused validation shows its error but the callback still
    // returns 0.
    if (type->validateMachines) ValidateMachines(master, dialog, instanceName);
  } else if (IsCallback(callbackName, "SolutionUnitsInformation")) {
    ShowSolutionUnitsInformation(dialog);
  } else if (IsCallback(callbackName, "SolutionResultsOptionsOnOff")) {
    SwitchResultsOptions(dialog, *type);
  } else if (IsCallback(callbackName, "SolutionResultsOptionsRefreshResults")) {
    // No check for a saved simulation file is needed here, because RefreshResults makes it itself.
    return RefreshResults(master, dialog, instanceName, *type);
  } else if (IsCallback(callbackName, "SolutionResultsOptionsRefreshReports")) {
    // RecoverReports makes no such check, so it is done here; && stops before the model is loaded
    // when the file name does not qualify.
    const bool recovered = CheckSimFileSaved(master) &&
                           RecoverReports(master, dialog, instanceName, type->reportFlags);
    return recovered ? 0 : 1;
  }
  return 0;
}

int UpdateSelectiveResultsDialog(Trel::Caeapi::IMaster* /*master*/, const char* /*instanceName*/,
                                 Trel::Caeapi::IPropertyTable* dialog, int /*option*/,
                                 const char* callbackName) {
  if (!IsCallback(callbackName, "SolutionResultsOptionsOnOff")) return 0;
  PropertyAccessRW access(dialog);
  // Read before the loop because "Flow Temperatures" is also the first name written. If it is on,
  // all the listed options go off, whatever their own state, and a second press turns them all on.
  const bool value = !access.GetB("Flow Temperatures");
  for (const char* name : kSelectiveResults) access.SetB(name, value);
  return 0;
}

}  // namespace BrennVorn
