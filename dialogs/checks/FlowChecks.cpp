/*
 * Validates the values of flow dialogs before they are applied. Each public check wraps the
 * dialog's property table in a PropertyAccess, reads a few properties by name and either returns
 * true or ends in Fail, which shows the message and yields the false that refuses the dialog.
 * Several checks first ask HasAll whether their properties exist and let the dialog pass when one
 * is missing. Nothing is written to the dialog and no state is kept between calls, so the checks
 * can run in any order.
 */
#include "dialogs/checks/FlowChecks.h"

#include <initializer_list>

#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

constexpr int kSpatialDistribution = 18;

// Shows the message; false.
bool Fail(const char* message) {
  // Returning the result of this helper from a check ties each refusal to one message; calling it
  // and then carrying on could show a second one.
  ShowDialogError(message);
  return false;
}

// Stops at the first missing name. Callers use it as a guard in front of their reads, so a dialog
// without the properties is accepted rather than judged on fallback values.
bool HasAll(const PropertyAccess& dialog, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!dialog.PropExists(name)) return false;
  }
  return true;
}

bool IsSpatial(const PropertyAccess& dialog) {
  return ReadInt(dialog, "distributionType") == kSpatialDistribution;
}

// As many scalars as mass fractions, and at least one of them.
bool CheckScalars(const PropertyAccess& dialog) {
  // Only the two counts are compared, not which scalar belongs to which fraction. The empty case
  // is tested first because 0 and 0 would pass the equality test. Two scalars with one fraction,
  // or none with one, reach the second message.
  const std::size_t scalars = dialog.GetSsmoArray("Scalar List").size();
  const std::size_t fractions = dialog.GetDA("Scalar to Mixture Mass Fractions").size();
  if (scalars == 0 && fractions == 0) return Fail("No scalar or fraction selected.");
  if (scalars != fractions) return Fail("Invalid number of scalars or fractions selected.");
  return true;
}

// Neither property of the pair holds a value: the message; false.
bool CheckPorosityPair(const PropertyAccess& dialog, const char* resistance,
                       const char* permeability) {
  // One defined value of the two is enough, and its size is not looked at.
  if (dialog.GetB(resistance) || dialog.GetB(permeability)) return true;
  return Fail("Head loss or permeability must be defined.");
}

bool CheckIsotropicPair(const PropertyAccess& dialog) {
  return CheckPorosityPair(dialog, "Isotropic Inertial Resistance", "Isotropic Permeability");
}

bool CheckOrthotropicPair(const PropertyAccess& dialog) {
  return CheckPorosityPair(dialog, "Orthotropic Inertial Resistance", "Orthotropic Permeability");
}

// True when the inner diameter is below the outer.
bool CheckDiameters(const PropertyAccess& dialog, const char* inner, const char* outer) {
  // The comparison is strict, so equal diameters are refused: 5 and 5 fails, 4 and 5 passes.
  if (ReadDouble(dialog, inner) < ReadDouble(dialog, outer)) return true;
  return Fail("Outer diameter must be greater than inner.");
}

}  // namespace

bool CheckTemperatureDistribution(Trel::Caeapi::IMaster* /*master*/,
                                  Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  // Both refusals below concern spatial distributions only, so any other distribution passes
  // whatever the option is.
  if (!HasAll(access, {"Option", "distributionType"}) || !IsSpatial(access)) return true;
  const int option = ReadInt(access, "Option");
  if (option == 1) return Fail("Spatial distribution is not supported for file option.");
  if (option == 2) return Fail("Spatial distribution is not supported for directory option.");
  return true;
}

bool CheckWaterContent(Trel::Caeapi::IMaster* /*master*/, Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  if (!HasAll(access, {"Water Content Top", "Water Content Bottom"})) return true;
  // Refused only when both selectors are 0; a single nonzero one is enough to pass.
  if (ReadInt(access, "Water Content Top") == 0 && ReadInt(access, "Water Content Bottom") == 0) {
    return Fail("Both top and bottom water contents are undefined.");
  }
  return true;
}

bool CheckInitialFlowScalars(Trel::Caeapi::IMaster* /*master*/,
                             Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  if (!HasAll(access, {"Initial Scalar", "Scalar List", "Scalar to Mixture Mass Fractions"})) {
    return true;
  }
  // The scalar lists matter only for choice 2; with any other choice they may be empty or uneven.
  if (ReadInt(access, "Initial Scalar") != 2) return true;
  return CheckScalars(access);
}

namespace {

// Whether the value names a modeling object. A value of another kind (a host
// that keeps the inlet conditions as a plain option) names none.
bool NamesModelingObject(const PropertyAccess& access, const char* name) {
  try {
    // GetSsmo can throw for a value of another kind. Catching Exception turns that into a plain
    // "no", so CheckFlowBoundary skips its scalar test instead of aborting the apply. Exceptions
    // of other types still pass through.
    return access.GetSsmo(name) != nullptr;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

// Runs the tests that the flags enable and stops at the first failure, so a dialog with several
// faults reports them one at a time.
bool CheckFlowBoundary(Trel::Caeapi::IMaster* /*master*/, Trel::Caeapi::IPropertyTable* dialog,
                       bool scalars, bool velocity, bool pressureRise, bool ambientPressure) {
  const PropertyAccess access(dialog);
  // The order of the conditions matters: existence is tested before the values are read, and
  // CheckScalars comes last because it shows a message when it fails. Moved forward, it could
  // complain about lists the dialog does not use.
  if (scalars && HasAll(access, {"Scalar", "Scalar List", "Scalar to Mixture Mass Fractions"}) &&
      NamesModelingObject(access, "Inlet Conditions") && ReadInt(access, "Scalar") == 1 &&
      !CheckScalars(access)) {
    // CheckScalars has already shown its message, so this returns false directly instead of going
    // through Fail.
    return false;
  }
  // Shared by the velocity and pressure rise tests, which look at the same "Mode" property with
  // different values, 0 and 3, and so can't both fail in one call.
  const bool modeGiven = HasAll(access, {"Mode", "distributionType"});
  if (velocity && modeGiven && ReadInt(access, "Mode") == 0 && IsSpatial(access)) {
    return Fail("Spatial distribution is not supported for velocity.");
  }
  if (pressureRise && modeGiven && ReadInt(access, "Mode") == 3 && IsSpatial(access)) {
    return Fail("Spatial distribution is not supported for pressure rise.");
  }
  if (ambientPressure && HasAll(access, {"Pressure", "distributionType"}) &&
      ReadInt(access, "Pressure") == 0 && IsSpatial(access)) {
    return Fail("Spatial distribution is not supported for ambient pressure.");
  }
  return true;
}

bool CheckPorousBlockage(Trel::Caeapi::IMaster* /*master*/, Trel::Caeapi::IPropertyTable* dialog,
                         bool isotropic, bool orthotropic) {
  const PropertyAccess access(dialog);
  // With both flags set, the dialog's own porosity type picks which pair has to be filled in; a
  // type other than 0 or 1 needs neither. With one flag set, that type is not read.
  if (isotropic && orthotropic) {
    const int porosity = ReadInt(access, "Type of Fluid Porosity");
    if (porosity == 0) return CheckIsotropicPair(access);
    if (porosity == 1) return CheckOrthotropicPair(access);
    return true;
  }
  if (isotropic) {
    // The pair is tested only for method 0. For other methods the left side is already true, so
    // CheckIsotropicPair is not called and shows nothing.
    return ReadInt(access, "Specify Method") != 0 || CheckIsotropicPair(access);
  }
  if (orthotropic) return CheckOrthotropicPair(access);
  return true;
}

bool CheckFluidSurfaceMesh(Trel::Caeapi::IMaster* /*master*/,
                           Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  // The two thicknesses are compared only when boundary layers are requested and the thickness
  // choice is 1.
  if (!access.GetB("Create Boundary Layer Mesh") || ReadInt(access, "Layers Thickness") != 1) {
    return true;
  }
  // Strictly less is required: 0.2 in a total of 1.0 passes, while 1.0 in 1.0 is refused.
  if (ReadDouble(access, "First Layer Thickness for Total Thickness") <
      ReadDouble(access, "Total Thickness")) {
    return true;
  }
  return Fail("Total thickness must be greater than first layer thickness.");
}

bool CheckAcrossGapCoupling(Trel::Caeapi::IMaster* /*master*/,
                            Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  // Only types 2 and 3 have an inner and an outer diameter to compare.
  switch (ReadInt(access, "Type Option")) {
    case 2:
      return CheckDiameters(access, "Inner Sphere Diameter", "Outer Sphere Diameter");
    case 3:
      return CheckDiameters(access, "Inner Cylinder Diameter", "Outer Cylinder Diameter");
    default:
      return true;
  }
}

bool CheckReportPerRegion(Trel::Caeapi::IMaster* /*master*/, Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  const char* const plane = "Report Data on Specified X-Y Plane";
  if (!access.PropExists(plane) || !access.GetB(plane)) return true;
  // One selected option is enough, so the loop returns at the first hit and the message is reached
  // only when all five are off.
  for (const char* option : {"Velocity and Pressure", "Velocity Gamma Values", "Flow Temperature",
                             "Turbulent Data", "Mass and Volume Flow"}) {
    if (access.GetB(option)) return true;
  }
  return Fail("At least one flow data option must be selected for specified plane option.");
}

bool CheckLiftAndDrag(Trel::Caeapi::IMaster* /*master*/, Trel::Caeapi::IPropertyTable* dialog) {
  const PropertyAccess access(dialog);
  const int lift = ReadInt(access, "Lift Axis");
  const int drag = ReadInt(access, "Drag Axis");
  // Axes 0-2 and 3-5 name the same three directions (positive and negative).
  const bool parallel = lift == drag || ((lift >= 0 && lift <= 5 && drag >= 0 && drag <= 5) &&
                                         (lift + 3 == drag || drag + 3 == lift));
  return parallel ? Fail("Lift and drag axes are parallel.") : true;
}

}  // namespace BrennVorn
