// The modeling-object and group categories of the model setup check.
#include "brenn_api/managers/groups/GroupIterator.h"
#include "brenn_api/managers/groups/GroupManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/setup/ModelCheckReport.h"
#include "check/setup/SharedFindings.h"

namespace BrennVorn {

using check::Finding;
using check::Severity;

namespace {

using check::NamedFinding;

// NamedFinding texts carry two placeholders, filled with the type name and then the object name,
// so a thermostat called T1 ends up as "... for Thermostat = T1". Reports that use them must pass
// their arguments in that order.
const Finding kNoMaterialSelected = NamedFinding(
    Severity::kError, "There is no material selected for %s = %s",
    "There is no material selected.\nCreate a material and assign it to the modeling object.");
const Finding kNoCoordinateSystem = NamedFinding(
    Severity::kError, "No coordinate system defined for %s = %s",
    "No coordinate system defined.\nCoordinate system must be defined for material orientation.");
const Finding kInvalidGas = NamedFinding(
    Severity::kError, "There is no gas or invalid gas material selected for %s = %s",
    "There is no gas or invalid gas material selected.\nCreate a valid gas material and assign "
    "it to the modeling object.");
const Finding kInvalidLiquid = NamedFinding(
    Severity::kError, "There is no liquid or invalid liquid material selected for %s = %s",
    "There is no liquid or invalid liquid material selected.\nCreate a valid liquid material and "
    "assign it to the modeling object.");
const Finding kGasesNotSelected = NamedFinding(
    Severity::kError, "Gas 1 and Gas 2 must be selected for %s = %s",
    "Gas 1 and Gas 2 materials must be selected for mixture.\nCreate materials and assign them "
    "to the modeling object.");
// One text covers two causes: a gas without a gas constant, and a gas whose density is given as a
// table.
const Finding kNotIdealGas = NamedFinding(
    Severity::kError, "Some of the selected materials are not ideal gas for %s = %s",
    "Some of the selected materials are not ideal gas.\nCreate materials with gas constant "
    "defined and constant density.");
const Finding kNoGroupElements = NamedFinding(
    Severity::kError, "There is no group or group without elements selected for %s = %s",
    "There is no group or group without elements selected.\nCreate a group with elements and "
    "assign it to the modeling object.");
const Finding kNoParentOrbit = NamedFinding(
    Severity::kError, "There is no parent orbit selected for %s = %s",
    "There is no parent orbit selected.\nCreate a parent orbit and assign it to the modeling "
    "object.");
const Finding kPlanetModelNotUsed =
    NamedFinding(Severity::kWarning, "Explicit planet model will not be used for %s = %s",
                 "Planet mesh density is 1.\nExplicit planet model will not be used.");
const Finding kUnsupportedCondensation =
    NamedFinding(Severity::kWarning, "Unsupported condensation option for %s = %s",
                 "Unsupported condensation option will be ignored for the solution.");
const Finding kCircularDependence =
    NamedFinding(Severity::kError, "Circular dependence found for %s = %s",
                 "Circular dependence found.\nA modeling object cannot refer to itself.");
// The text has no placeholder and its index lists are empty, because it is raised once after the
// loop over all objects and names none of them.
const Finding kAdvancedOpticalError{
    Severity::kError,
    {"Some advanced thermo-optical properties are not supported for this solution", {}},
    {{"Some advanced thermo-optical properties\nare not supported for this solution.", {}}}};
const Finding kAdvancedOpticalWarning{
    Severity::kWarning,
    {"Some advanced thermo-optical properties are not supported for this solution", {}},
    {{"Some advanced thermo-optical properties are not\nsupported for this solution and will be "
      "ignored.",
      {}}}};

}  // namespace

namespace check {

// A const at namespace scope has internal linkage unless it was declared extern first. The
// declarations in SharedFindings.h give these two external linkage, so that include has to stay
// for other files to link against them.
const Finding kUnsupportedOrbitalTracker =
    NamedFinding(Severity::kWarning, "Unsupported orbital tracker joint for %s = %s",
                 "Unsupported orbital tracker joint will be ignored for the solution.");
const Finding kUnsupportedHumidity =
    NamedFinding(Severity::kWarning, "Unsupported humidity data for %s = %s",
                 "Unsupported humidity data will be ignored for the solution.");

}  // namespace check

// Walks every modeling object once and runs the tests that match both the solution context and the
// object's type name. One object can raise several findings. Groups named by the tested objects
// are remembered in referencedGroupIds_, which CheckGroups reads, so this has to run before
// CheckGroups.
void ModelCheckReport::CheckModelingObjects() {
  const int warnings = warningCount_;
  const int errors = errorCount_;
  PrintHeading("Modeling Object Error Summary");
  const Context& x = context_;
  SsmoManager& ssmos = *model_.GetSsmoManager();
  MaterialManager& materials = *model_.GetMaterialManager();
  GroupManager& groups = *model_.GetGroupManager();
  // The two optical flags gather results over all objects, so the model gets one message however
  // many objects are affected.
  bool opticalError = false;
  bool opticalWarning = false;

  // Each test below checks the context flags and the type name before it reads a property, so a
  // property is only asked of the type it belongs to. Keep that order when adding a test.
  for (int position = 0; position < ssmos.Size(); ++position) {
    SsmoIterator object(&ssmos, position);
    const std::string type = object.TypeName();
    const std::vector<std::string> args = {type, object.Name()};
    const int ownId = object.Id();
    auto groupTest = [&](const char* property) {
      const int id = object.GetGroupId(property);
      const GroupData group = groups.GetCopy(id);
      if (!group.IsValid() || group.ElementIds().empty()) Report(kNoGroupElements, args);
      // The id is recorded even when the group has just been reported as empty. CheckGroups then
      // leaves that group out, so it is not reported a second time as unreferenced.
      if (id > 0) referencedGroupIds_.insert(id);
    };
    // An unset material comes back as -1, the value the tests below compare with.
    auto material = [&](const char* property) { return object.GetMaterialId(property, -1); };
    // Expects the id of a selected material; callers rule out -1 or non-positive ids first.
    auto gasConstantSet = [&](int id) {
      return materials.Get(id).GetPropertyKind("GasConstant") != Material::kNotSet;
    };

    if (x.advancedThermal && type == "Ablation-Charring") {
      if (material("ablation material") == -1) Report(kNoMaterialSelected, args);
      // The transformed material is required only when its option is on. With the option on and
      // both materials missing, the same finding is raised twice for the object.
      if (object.GetB("Transforms at Ablation Temperature") &&
          material("transformed material") == -1) {
        Report(kNoMaterialSelected, args);
      }
    }
    if ((x.advancedFlow || x.coolingFlow) && type == "Fan Speed Controller") {
      groupTest("Temperature Sensor");
    }
    if ((x.advancedThermal || x.coolingThermal) && type == "Active Heater Controller") {
      groupTest("Temperature Sensor");
    }
    if ((x.thermal || x.flow) && type == "Generic Entity") {
      if (object.GetB("Element Set 1")) groupTest("Select Set 1");
      if (object.GetB("Element Set 2")) groupTest("Select Set 2");
    }
    // The selected joint is compared with the object's own id, so this catches a joint that names
    // itself directly.
    if (((x.advancedThermal && type == "Articulation Joint") ||
         (x.orbitalThermal && type == "Orbital Tracker")) &&
        object.GetI("Select Joint") == ownId) {
      Report(kCircularDependence, args);
    }
    // The gas constant tells the two phases apart: the gas must have one and the liquid must not.
    // The same material in both slots therefore always fails exactly one of the tests.
    if (x.advancedFlow && !x.coolingFlow && type == "Heterogeneous Gas-Liquid Mixture") {
      const int gas = material("Gas");
      if (gas == -1 || !gasConstantSet(gas)) Report(kInvalidGas, args);
      const int liquid = material("Liquid");
      if (liquid == -1 || gasConstantSet(liquid)) Report(kInvalidLiquid, args);
    }
    // Gas 1 and Gas 2 are mandatory, while Gas 3 to Gas 5 may stay empty. The loop skips empty
    // slots, so a missing Gas 1 raises only the selection error and does not count as a non-ideal
    // gas. The flag limits the ideal gas error to one per object.
    if (x.advancedFlow && type == "Homogeneous Gas Mixture") {
      if (material("Gas 1") == -1 || material("Gas 2") == -1) Report(kGasesNotSelected, args);
      bool notIdeal = false;
      for (const char* gas : {"Gas 1", "Gas 2", "Gas 3", "Gas 4", "Gas 5"}) {
        const int id = material(gas);
        if (id <= 0) continue;
        if (!gasConstantSet(id) ||
            materials.Get(id).GetPropertyKind("MassDensity") == Material::kTable) {
          notIdeal = true;
        }
      }
      if (notIdeal) Report(kNotIdealGas, args);
    }
    if (x.thermal && type == "Layer") {
      const int id = material("Material");
      if (id == -1) Report(kNoMaterialSelected, args);
      if (id > 0 && materials.Get(id).TypeName() == "OrthotropicMaterial") {
        // GetCS signals a missing coordinate system by throwing, so the call serves purely as a
        // presence test and its result is dropped. Only orthotropic materials need an orientation.
        try {
          object.GetCS("material orientation");
        } catch (...) {
          Report(kNoCoordinateSystem, args);
        }
      }
    }
    if (x.advancedFlow && type == "Non-Newtonian Fluid" && material("Fluid Material") == -1) {
      Report(kNoMaterialSelected, args);
    }
    if (x.orbitalThermal && type == "Orbit") {
      if (object.GetB("Account for Planet") && (object.GetI("Radial Mesh Density") == 1 ||
                                                object.GetI("Circumferential Mesh Density") == 1)) {
        Report(kPlanetModelNotUsed, args);
      }
      // The orbit properties exist in variants whose names differ by a prefix. With Planet 2 and
      // Earth Orbit Type 3 the prefix is "Earth Classical", and the code reads "Earth Classical
      // Segment Type" and its siblings. An orbit type outside the listed values leaves the prefix
      // null, and the parent orbit tests are skipped.
      const char* prefix = nullptr;
      if (object.GetI("Planet") == 2) {
        const int orbitType = object.GetI("Earth Orbit Type");
        if (orbitType == 0 || orbitType == 1) prefix = "Earth";
        if (orbitType >= 2 && orbitType <= 5) prefix = "Earth Classical";
      } else {
        const int orbitType = object.GetI("Other Orbit Type");
        if (orbitType == 0 || orbitType == 1) prefix = "Other";
        if (orbitType == 2) prefix = "Other Classical";
      }
      if (prefix != nullptr) {
        const std::string p(prefix);
        if (object.GetI((p + " Segment Type").c_str()) == 1 &&
            object.GetB((p + " Match Start Time with End of a Parent Orbit").c_str())) {
          // A parent is needed only when the start time is matched to the end of another orbit. An
          // orbit that is its own parent has no start time to derive.
          const int parent = object.GetI((p + " Parent Orbit").c_str());
          if (parent == -1) Report(kNoParentOrbit, args);
          if (parent == ownId) Report(kCircularDependence, args);
        }
      }
    }
    if (x.advancedFlow && type == "Scalar" && object.GetI("Type") == 1 &&
        material("material") == -1) {
      Report(kNoMaterialSelected, args);
    }
    if ((x.thermal || x.flow) && type == "Thermostat") groupTest("Sensor");
    if ((x.thermal || x.flow) && x.flow && !x.advancedFlow && type == "Advanced Parameters" &&
        object.GetS("Parameter Name") == "TURN_ON_CONDENSATION") {
      Report(kUnsupportedCondensation, args);
    }
    // The warning names the articulation joint that refers to the tracker, not the tracker itself.
    if (x.advancedThermal && !x.orbitalThermal && type == "Articulation Joint") {
      const int joint = object.GetI("Select Joint");
      if (joint > 0) {
        SsmoIterator target = ssmos.Find(joint);
        // The index has to be compared with the size first: an index at or past the end means that
        // Find met no such object, and there is then no type name to read.
        if (target.Index() < ssmos.Size() && target.TypeName() == "Orbital Tracker") {
          Report(check::kUnsupportedOrbitalTracker, args);
        }
      }
    }
    if (x.flow && !x.advancedFlow && type == "External Conditions" &&
        object.GetI("Temperature Option") == 0) {
      const int humidity = object.GetI("Humidity");
      if (humidity == 1 || humidity == 2) Report(check::kUnsupportedHumidity, args);
    }
    // Type 0 with infrared method 1, or type 1 with a non-gray emissivity table, makes the finding
    // an error. Other objects of this type only cause a warning that their data is ignored.
    if (x.thermal && !x.advancedThermal && type == "Advanced Optical Properties") {
      const int opticalType = object.GetI("Type");
      if ((opticalType == 0 && object.GetI("Infrared Specify Method") == 1) ||
          (opticalType == 1 && object.GetBTable("Non Gray Emissivity"))) {
        opticalError = true;
      } else {
        opticalWarning = true;
      }
    }
  }
  // The error takes precedence, so a model with both kinds of object gets the error alone.
  if (opticalError) {
    Report(kAdvancedOpticalError);
  } else if (opticalWarning) {
    Report(kAdvancedOpticalWarning);
  }
  // The counters run across categories, so only a comparison with the values saved on entry shows
  // whether this one found anything.
  if (warnings == warningCount_ && errors == errorCount_) {
    PrintNoErrors("No Modeling Object Errors");
  }
}

// Lists groups that are empty and that no earlier test recorded in referencedGroupIds_. Running it
// before those tests would list groups that are in fact referenced.
void ModelCheckReport::CheckGroups() {
  std::vector<std::string> names;
  GroupManager& groups = *model_.GetGroupManager();
  for (GroupIterator group(groups); !group.Done(); ++group) {
    if (referencedGroupIds_.count(group.Id()) == 0 && group.ElementIds().empty()) {
      names.push_back(group.Name());
    }
  }
  // Unlike the modeling object category, this one prints nothing at all when there is nothing to
  // report, not even its heading.
  if (names.empty()) return;
  PrintHeading("Group Error Summary");
  if (reportingOn_) {
    PrintWarningHeader();
    PrintTranslated(
        "The followwing unreferenced groups are empty and will be ignored for the solution");
    Print("");
    for (const std::string& name : names) Print(name);
    Print("");
  }
  // The list is printed directly and not through Report, so the warning is counted here by hand.
  // It counts once for the whole list, three empty groups adding one warning, and also when
  // reporting is off.
  ++warningCount_;
}

}  // namespace BrennVorn
