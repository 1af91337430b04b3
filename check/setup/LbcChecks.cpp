// The load-and-constraint category of the model setup check.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "check/setup/LbcTypes.h"
#include "check/setup/ModelCheckReport.h"
#include "check/setup/SharedFindings.h"
#include "foundation/core/Exception.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"

namespace BrennVorn {

using check::Finding;
using check::Severity;

namespace {

// The limit is compared with std::string::size, so a path of 1024 passes and one of 1025 is
// reported. The number also stands in the text of kFileOrDirectoryTooLong, so the two must be
// changed together.
constexpr std::size_t kMaxPathLength = 1024;

// For every finding built by NamedFinding, the short text needs two "%s", filled with the type
// name and then the object name. The advice may hold no placeholder, because NamedFinding gives it
// an empty argument list.
const Finding kNoHeaterController = check::NamedFinding(
    Severity::kError, "There is no thermostat or heater controller selected for %s = %s",
    "There is no thermostat or heater controller selected.\nThermostat or heater controller must "
    "be selected before solution can be performed.");
const Finding kNoFanController = check::NamedFinding(
    Severity::kError, "There is no thermostat or fan controller selected for %s = %s",
    "There is no thermostat or fan controller selected.\nThermostat or fan controller must be "
    "selected before solution can be performed.");
const Finding kNoMonteCarloSettings = check::NamedFinding(
    Severity::kError, "There is no monte carlo settings selected for %s = %s",
    "There is no monte carlo settings selected.\nMonte carlo settings must be selected before "
    "solution can be performed.");
const Finding kNoJoint = check::NamedFinding(
    Severity::kError, "There is no joint selected for %s = %s",
    "There is no joint selected.\nJoint must be selected before solution can be performed.");
const Finding kNoOrbit = check::NamedFinding(
    Severity::kError, "There is no orbit selected for %s = %s",
    "There is no orbit selected.\nOrbit must be selected before solution can be performed.");
const Finding kNoScalar = check::NamedFinding(
    Severity::kError, "There is no scalar selected for %s = %s",
    "There is no scalar selected.\nScalar must be selected before solution can be performed.");
const Finding kNoScalarOrFraction = check::NamedFinding(
    Severity::kError, "There is no scalar or fraction selected for %s = %s",
    "There is no scalar or fraction selected.\nScalar or fraction must be selected before "
    "solution can be performed.");
const Finding kScalarFractionCountMismatch = check::NamedFinding(
    Severity::kError, "Invalid number of scalars or fractions selected for %s = %s",
    "Invalid number of scalars or fractions selected.\nNumber of scalars and fractions must be "
    "equal.");
// This finding and the next are opposites: a wall function switched on with laminar flow, or left
// off with turbulent flow. One card gets at most one of them.
const Finding kWallFunctionLaminar = check::NamedFinding(
    Severity::kWarning, "Wall function not supported for laminar flow for %s = %s",
    "Wall function not supported for laminar flow.\nWill be ignored for the solution.");
const Finding kWallFunctionRequired = check::NamedFinding(
    Severity::kWarning, "Wall function required for selected turbulence model for %s = %s",
    "Wall function required for selected turbulence model.\nWill be activated for the solution.");
const Finding kNoHeadLoss = check::NamedFinding(
    Severity::kError, "There is no head loss selected for %s = %s",
    "There is no head loss selected.\nHead loss must be selected before solution can be "
    "performed.");
const Finding kNoFluidMaterial = check::NamedFinding(
    Severity::kError, "There is no material selected for %s = %s",
    "There is no material selected. Fluid material\nmust be selected before solution can be "
    "performed.");
const Finding kUnsupportedHeaterController =
    check::NamedFinding(Severity::kWarning, "Unsupported active heater controller for %s = %s",
                        "Unsupported active heater controller will be ignored for the solution.");
const Finding kUnsupportedFanController =
    check::NamedFinding(Severity::kWarning, "Unsupported fan speed controller for %s = %s",
                        "Unsupported fan speed controller will be ignored for the solution.");
const Finding kUnsupportedVorticity =
    check::NamedFinding(Severity::kWarning, "Unsupported vorticity option for %s = %s",
                        "Unsupported vorticity option will be ignored for the solution.");
const Finding kUnsupportedScalarData =
    check::NamedFinding(Severity::kWarning, "Unsupported scalar data for %s = %s",
                        "Unsupported scalar data will be ignored for the solution.");
const Finding kUnsupportedWaterContent =
    check::NamedFinding(Severity::kWarning, "Unsupported water content data for %s = %s",
                        "Unsupported water content data will be ignored for the solution.");
const Finding kUnsupportedMachNumber =
    check::NamedFinding(Severity::kWarning, "Unsupported mach number option for %s = %s",
                        "Unsupported mach number option will be ignored for the solution.");
const Finding kUnsupportedMonteCarlo = check::NamedFinding(
    Severity::kWarning, "Unsupported monte carlo settings for %s = %s",
    "Unsupported monte carlo settings will be ignored for the solution.\nHemicube rendering "
    "calculation method will be used.");
const Finding kUnsupportedOverride =
    check::NamedFinding(Severity::kWarning, "Unsupported %s = %s for this solution",
                        "Unsupported override set will be ignored for the solution.");
const Finding kUnsupportedReport =
    check::NamedFinding(Severity::kWarning, "Unsupported %s = %s for this solution",
                        "Unsupported report will be ignored for the solution.");
const Finding kNoFileOrDirectory = check::NamedFinding(
    Severity::kError, "There is no file or directory selected for %s = %s",
    "There is no file or directory selected.\nSpecify a valid file name or directory or disable "
    "this option.");
const Finding kFileOrDirectoryTooLong = check::NamedFinding(
    Severity::kError, "Invalid file name or directory specified for %s = %s",
    "Invalid file name or directory specified. Specify a file\nname or directory which does not "
    "exceed 1024 characters.");
// Concerns the whole model and not one object, so it is written out with empty argument lists
// instead of going through NamedFinding, and is reported without arguments.
const Finding kNoLoadOrConstraint{
    Severity::kWarning,
    {"There is no load or constraint applied to the model", {}},
    {{"There is no load or constraint applied to the model.\nEither create a load, constraint or "
      "simulation object.",
      {}}}};
const Finding kFluidMeshMissing{
    Severity::kError,
    {"Fluid mesh definition must exist when surface mesh definitions are created", {}},
    {{"Fluid mesh definition must exist when surface mesh definitions are created.\nAt least one "
      "fluid mesh definition must be created before solution can be performed.",
      {}}}};

// Arguments: the property, the load's neutral type name, its name.
const Finding kNonFiniteLbcValue{
    Severity::kError,
    {"%s value of %s = %s is not a finite number", {0, 1, 2}},
    {{"%s = %s", {1, 2}},
     {"%s value is not a finite number (NaN or infinity). Modify the load or\nconstraint by "
      "specifying a valid value.",
      {0}}}};

using check::Is;

// An empty list counts as finite, so a value without entries raises no finding.
bool AllFinite(const std::vector<double>& values) {
  return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// Whether every number the export would write of the value is finite: a
// table's rows (an invalid table is not written), a vector's, an axis's or an
// array's entries, or the single value.
bool IsFiniteLbcValue(LbcIterator& lbc, const WrittenLbcValue& value) {
  // Only these three types may hold a table, so only they are asked for one. When a table is
  // present it alone is tested, and the switch below is not reached.
  const bool tableCapable =
      value.type == kLbcDoubleOrTable || value.type == kLbcVectorOrTable || value.type == kLbcTable;
  if (tableCapable && lbc.GetBTable(value.name)) {
    const Table table = lbc.GetTable(value.name);
    // Returning true here means "nothing to report", not that the table was tested.
    if (!table.IsValid()) return true;
    for (int r = 0; r < table.NumRows(); ++r) {
      if (!AllFinite(table.DependentRow(r))) return false;
      // The independent row is read only if the table has independent variables; a table without
      // them has only its dependent values tested.
      if (table.NumIndependentVariables() > 0 && !AllFinite(table.IndependentRow(r))) return false;
    }
    return true;
  }
  switch (value.type) {
    // Reached only when the property holds no table, which leaves no number to test.
    case kLbcTable:
      return true;
    case kLbcVector:
    // A value that could have been a table but is not one is read as a plain vector. In the same
    // way, kLbcDoubleOrTable without a table falls to the default case and is read as a single
    // number.
    case kLbcVectorOrTable:
      return AllFinite(lbc.GetV(value.name));
    case kLbcAxis:
      return AllFinite(lbc.GetA(value.name));
    case kLbcDoubleArray:
      return AllFinite(lbc.GetDA(value.name));
    default:
      return std::isfinite(lbc.GetD(value.name, 0.0));
  }
}

}  // namespace

// Supplies the two arguments in the order NamedFinding expects, index 0 for the type name and
// index 1 for the object name. Findings with other placeholders must call Report directly.
void ModelCheckReport::ReportLbc(const Finding& finding, const LbcIterator& lbc) {
  Report(finding, {lbc.NeutralName(), lbc.Name()});
}

// Walks the load and constraint entries of the active solution, running the value test and then
// the rule checks on each. The counts gathered on the way feed two model-wide findings, which can
// only be decided after the last entry.
void ModelCheckReport::CheckLoadsAndConstraints() {
  // The totals at entry are kept so that the end of the method can tell whether this category
  // added anything; the counters themselves may already hold findings from elsewhere.
  const int warnings = warningCount_;
  const int errors = errorCount_;
  PrintHeading("Load and Constraint Error Summary");
  ElementManager& elements = *model_.GetElementManager();
  // This return must stay ahead of the ActiveSolution call below, which needs a solution to exist.
  if (!hasSolution_) {
    // Loads and constraints belong to a solution.
    PrintNoErrors("No Load and Constraint Errors");
    return;
  }
  LbcManager& lbcs = *ActiveSolution().GetLbcManager();
  int appliedCount = 0;
  int fluidMeshCount = 0;
  int fluidSurfaceMeshCount = 0;
  // Entries are addressed by index, and each pass builds its own iterator. The lambdas capture
  // that iterator by reference, so they must not be kept beyond the pass.
  for (int index = 0; index < lbcs.NumEntries(); ++index) {
    LbcIterator lbc(&lbcs, index);
    const auto describe = [&] { return ObjectName(lbc.cardName(), lbc.Name()); };
    // Value test and rule checks are handed to CheckObject separately, so the findings on
    // non-finite numbers come before the rule findings of the same entry.
    CheckObject(describe, [&] { CheckLbcValues(lbc); });
    CheckObject(describe, [&] {
      CheckLbc(lbc, elements, appliedCount, fluidMeshCount, fluidSurfaceMeshCount);
    });
  }
  const Context& x = context_;
  // With flow on, an empty model is reported unless blockFlow is set, and this holds even if
  // thermal is on too. With thermal alone, blockFlow plays no part. A mapping solution with
  // neither flag gets no warning.
  if ((x.flow && appliedCount == 0 && !x.blockFlow) ||
      (!x.flow && x.thermal && appliedCount == 0)) {
    Report(kNoLoadOrConstraint);
  }
  if (fluidSurfaceMeshCount > 0 && fluidMeshCount == 0) Report(kFluidMeshMissing);
  // Warnings count as well as errors: if the totals were 3 and 1 at entry and are 4 and 1 now, the
  // "no errors" line is left out.
  if (warnings == warningCount_ && errors == errorCount_) {
    PrintNoErrors("No Load and Constraint Errors");
  }
}

// Can report several findings for one card, one for each property that holds a non-finite number.
void ModelCheckReport::CheckLbcValues(LbcIterator& lbc) {
  // The numbers the solver input entry of the card writes, each read as the
  // export reads it. A value the host holds in another form than the entry
  // table says cannot be read that way: it is passed over here, as it is no
  // number of the kind to test.
  for (const WrittenLbcValue& value : WrittenLbcValues(lbc.cardName())) {
    // A property the card does not carry is skipped before any read is tried.
    if (!lbc.PropExists(value.name)) continue;
    bool finite = true;
    try {
      finite = IsFiniteLbcValue(lbc, value);
    } catch (const Exception&) {
      continue;
    }
    // The argument order must match the indices in kNonFiniteLbcValue: property 0, type name 1,
    // object name 2. ReportLbc cannot be used because it supplies only the last two.
    if (!finite) Report(kNonFiniteLbcValue, {value.name, lbc.NeutralName(), lbc.Name()});
  }
}

// Applies a sequence of mostly independent rules to one card, each guarded by solution flags and
// the card name, so one card can collect several findings. The order of the rules is the order of
// the findings. The three counters belong to the caller and are only ever raised here, at the very
// end.
void ModelCheckReport::CheckLbc(LbcIterator& lbc, ElementManager& elements, int& appliedCount,
                                int& fluidMeshCount, int& fluidSurfaceMeshCount) {
  const Context& x = context_;
  // Short names for the context flags that guard the rules below. Several can be true at once, so
  // a rule meant for the basic solver has to exclude the advanced and cooling flags itself, as in
  // "T && !AT && !CT".
  const bool T = x.thermal, F = x.flow, AT = x.advancedThermal, AF = x.advancedFlow;
  const bool O = x.orbitalThermal, CT = x.coolingThermal, CF = x.coolingFlow;
  const bool AX = x.axisymmetric;
  const std::string card = lbc.cardName();
  auto getI = [&](const char* name) { return lbc.GetI(name); };
  auto getB = [&](const char* name) { return lbc.GetB(name); };
  auto report = [&](const Finding& finding) { ReportLbc(finding, lbc); };
  // Gives the type name of the object with this id. An index at or past the manager's size is
  // taken as not found and gives an empty string, which matches none of the type names compared
  // below.
  auto ssmoType = [&](int id) {
    SsmoManager& ssmos = *model_.GetSsmoManager();
    SsmoIterator object = ssmos.Find(id);
    return object.Index() < ssmos.Size() ? object.TypeName() : std::string();
  };

  // Element checks.
  const bool tolerant = check::IsFluidMeshTolerant(card);
  // A fluid mesh is judged the other way round from the other cards: its geometry must not be
  // meshed already, so the usual search for elements is replaced by CheckFluidMeshTarget.
  if (card == "Fluid Mesh") {
    if (F) CheckFluidMeshTarget(lbc);
  } else {
    // Zero means that the card is unknown to the table or that its kind of solution is off; then
    // its elements are not looked at.
    const int selections = check::ElementCheckSelections(card, x);
    if (selections > 0) CheckLbcElements(lbc, elements, tolerant, selections);
  }

  // Spatial distributions on a fluid mesh.
  if (F && x.hasFluidMeshEntity) {
    bool spatial = false;
    if (card == "Temperature") {
      // Each type of card states a spatial distribution through its own properties. For
      // "Temperature", distributionType counts only while Option is 0, since options 1 and 2 read
      // the values from a file or directory, as checked further down.
      spatial = getI("Option") == 0 && getI("distributionType") == 18;
    } else if (card == "Convection") {
      spatial = getI("Specify") == 1 || getI("Environment Temperature Type") == 3;
    } else if (Is(card, {"Heat Load", "Heat Flux", "Heat Generation", "Inlet", "Outlet",
                         "Internal Fan", "Opening", "Recirculation Loop",
                         "Contact Thermal Coupling", "1 Way", "Surface Interface"})) {
      spatial = getI("distributionType") == 18;
    }
    if (spatial) CheckFluidMeshDistribution(lbc);
  }

  // Solid elements under radiation.
  if ((T && Is(card, {"Simple Environment Radiation", "Enclosure Radiation"})) ||
      (O &&
       Is(card, {"Selected Elements Orbital Heating", "Selected Elements Solar Heating Space"})) ||
      (AT && Is(card, {"Selected Elements Solar Heating", "All Elements Radiative Heating",
                       "Selected Elements Radiative Heating"}))) {
    CheckRadiation3dElements(lbc, elements);
  }

  const bool heat = Is(card, {"Heat Load", "Heat Flux", "Heat Generation"});
  const bool fan = Is(card, {"Inlet", "Outlet", "Internal Fan", "Recirculation Loop"});
  // A Thermostat of -1 is taken as "nothing selected" and matters only while the heater control is
  // switched on.
  if (T && heat && getI("Control Heater") == 1 && getI("Thermostat") == -1) {
    report(kNoHeaterController);
  }
  if (F && fan) {
    const int controller = getI("Controller Type");
    // Controller type 1 needs a thermostat in any flow solution. Type 2 needs a fan speed
    // controller, but only where advanced or cooling flow can use it; in plain flow a selected one
    // draws the kUnsupportedFanController warning below instead, and an unselected one draws
    // nothing.
    if ((controller == 1 && getI("Thermostat") == -1) ||
        (controller == 2 && (AF || CF) && getI("Fan Speed Controller") == -1)) {
      report(kNoFanController);
    }
  }
  // The material id is demanded only when Fluid Material is 2; with other choices the id is not
  // read.
  if (((T && Is(card, {"Free Convection", "Forced Convection"})) ||
       (AT && card == "Across Gap Convection Coupling") || (F && card == "Fluid Mesh")) &&
      getI("Fluid Material") == 2 && lbc.GetMaterialId("Select Fluid", -1) == -1) {
    report(kNoFluidMaterial);
  }
  if (AF && card == "Initial Scalar" && getI("Select Scalar") == -1) report(kNoScalar);

  bool scalarLists = false;
  if (AF && card == "Initial 3D Flow Conditions") {
    // The cards switch their scalar lists on differently: the initial condition by the value 2,
    // the inlet and opening by Scalar being 1 while some inlet condition is chosen.
    scalarLists = getI("Initial Scalar") == 2;
  } else if (AF && Is(card, {"Inlet", "Opening"})) {
    scalarLists = getI("Inlet Conditions") != -1 && getI("Scalar") == 1;
  }
  if (scalarLists) {
    const std::vector<int> scalars = lbc.GetIA("Scalar List");
    const std::vector<double> fractions = lbc.GetDA("Scalar to Mixture Mass Fractions");
    // The two lists are read as pairs, one fraction to each scalar. Emptiness is tested first, so
    // 3 scalars with 0 fractions are reported as missing data, and 3 with 2 as a count mismatch.
    if (scalars.empty() || fractions.empty()) {
      report(kNoScalarOrFraction);
    } else if (scalars.size() != fractions.size()) {
      report(kScalarFractionCountMismatch);
    }
  }

  if (F && Is(card, {"Boundary Flow Surface", "Boundary Flow Surface with Obstructions",
                     "Embedded Flow Surface", "Embedded Flow Surface with Obstructions",
                     "Solid Blockage"})) {
    // The flow model comes from the solution and not from the card. A value outside 0 to 3 is
    // neither laminar nor turbulent here and raises no wall function finding.
    const int viscous = ActiveSolution().GetI("Viscous Model");
    const bool laminar = viscous == 0;
    const bool turbulent = viscous >= 1 && viscous <= 3;
    if (Is(card, {"Embedded Flow Surface", "Embedded Flow Surface with Obstructions"})) {
      if (laminar) {
        // An embedded surface has two sides with their own settings. Either side is enough to
        // report, but the card gets one finding even when both are affected. A side set as a slip
        // wall is passed over.
        if ((!getB("Top Surface Slip Wall") && getB("Top Surface Use Wall Function")) ||
            (!getB("Bottom Surface Slip Wall") && getB("Bottom Surface Use Wall Function"))) {
          report(kWallFunctionLaminar);
        }
      } else if (turbulent) {
        if ((!getB("Top Surface Slip Wall") && !getB("Top Surface Use Wall Function")) ||
            (!getB("Bottom Surface Slip Wall") && !getB("Bottom Surface Use Wall Function"))) {
          report(kWallFunctionRequired);
        }
      }
    } else if (laminar) {
      if (!getB("Slip Wall") && getB("Use Wall Function")) report(kWallFunctionLaminar);
    } else if (turbulent) {
      if (!getB("Slip Wall") && !getB("Use Wall Function")) report(kWallFunctionRequired);
    }
  }

  const bool allRadiation = Is(card, {"Enclosure Radiation", "All Radiation"});
  if (((AT || CT) && allRadiation) ||
      (O &&
       Is(card, {"All Elements Orbital Heating", "Selected Elements Orbital Heating",
                 "All Elements Solar Heating Space", "Selected Elements Solar Heating Space"})) ||
      (AT && Is(card, {"All Elements Solar Heating", "Selected Elements Solar Heating",
                       "All Elements Radiative Heating", "Selected Elements Radiative Heating"}))) {
    // The Monte Carlo choice has a different number on the two families of cards: 2 on the
    // radiation cards and 1 on the heating cards. A Calculation Method of 1 on "Enclosure
    // Radiation" therefore asks for no settings.
    const int monteCarlo = allRadiation ? 2 : 1;
    if (getI("Calculation Method") == monteCarlo && getI("Monte Carlo Settings") == -1) {
      report(kNoMonteCarloSettings);
    }
  }
  if (O && Is(card, {"All Elements Orbital Heating", "Selected Elements Orbital Heating"}) &&
      getI("Orbit and Attitude Parameters") == -1) {
    report(kNoOrbit);
  }
  if (AT && !AX && card == "Articulation" && getI("Joint") == -1) report(kNoJoint);
  // The head loss id is needed only if the card refers to it, by the Head Loss Control switch on
  // an opening or by Wall Friction 3 on duct flow properties.
  if ((AT || AF) && !AX &&
      ((card == "Duct Opening" && getB("Head Loss Control") && getI("Head Loss") == -1) ||
       (card == "Duct Flow Properties" && getI("Wall Friction") == 3 && getI("Head Loss") == -1))) {
    report(kNoHeadLoss);
  }
  if ((T || F) && card == "Temperature") {
    const int option = getI("Option");
    // Option 1 takes its path from a file property and option 2 from a directory property; any
    // other option has no path to test.
    if (option == 1 || option == 2) {
      const std::string path =
          option == 1 ? lbc.GetFileName("Temperature File") : lbc.GetS("Results Directory");
      if (path.empty()) {
        report(kNoFileOrDirectory);
      } else if (path.size() > kMaxPathLength) {
        report(kFileOrDirectoryTooLong);
      }
    }
  }
  if (T && !AT && !CT && heat && getI("Control Heater") == 1) {
    const int thermostat = getI("Thermostat");
    // Ids of 0 or below are not looked up. The missing selection, -1, has already been reported as
    // kNoHeaterController, so one card does not get both findings.
    if (thermostat > 0 && ssmoType(thermostat) == "Active Heater Controller") {
      report(kUnsupportedHeaterController);
    }
  }
  if (F && !AF && !CF && fan && getI("Controller Type") == 2 && getI("Fan Speed Controller") > 0) {
    report(kUnsupportedFanController);
  }
  // Humidity, scalars and water content need advanced flow. Without it, their use is warned about
  // here, which is why the checks for missing scalars above are guarded by AF and never meet
  // these.
  if (F && !AF) {
    if (card == "Initial Humidity") {
      report(check::kUnsupportedHumidity);
    } else if (card == "Initial Scalar") {
      report(kUnsupportedScalarData);
    } else if (card == "Initial Water Content") {
      report(kUnsupportedWaterContent);
    }
    if (card == "Initial 3D Flow Conditions") {
      const int humidity = getI("Initial Humidity");
      if (humidity == 1 || humidity == 2) report(check::kUnsupportedHumidity);
      const int scalar = getI("Initial Scalar");
      if (scalar == 1 || scalar == 2) report(kUnsupportedScalarData);
    } else if (card == "3D Flow Selective Results") {
      if (getB("Humidity and Scalars")) report(check::kUnsupportedHumidity);
    }
    // The one "Humidity and Scalars" switch covers two features, so a selective results card with
    // it on gets the humidity warning above and the scalar warning here.
    if (Is(card, {"Inlet", "Opening"}) && getI("Inlet Conditions") != -1 && getI("Scalar") == 1) {
      report(kUnsupportedScalarData);
    } else if (card == "3D Flow Selective Results" && getB("Humidity and Scalars")) {
      report(kUnsupportedScalarData);
    }
    if (card == "3D Flow Selective Results") {
      if (CF && getB("Vorticity")) report(kUnsupportedVorticity);
      if (getB("Mach Numbers")) report(kUnsupportedMachNumber);
    }
  }
  // The counterpart of the settings check above, which takes these cards only with AT or CT. A
  // card gets either the missing settings error or this warning, never both.
  if (T && !AT && !CT && allRadiation && getI("Calculation Method") == 2) {
    report(kUnsupportedMonteCarlo);
  }
  if (AT && !O && card == "Articulation") {
    const int joint = getI("Joint");
    if (joint > 0 && ssmoType(joint) == "Orbital Tracker")
      report(check::kUnsupportedOrbitalTracker);
  }
  if (T && !AT && card == "Override Thermal Solar Absorptivity") report(kUnsupportedOverride);
  if (F && !AF && CF && card == "Report Lift and Drag") report(kUnsupportedReport);

  // Reports ask for output and load nothing, so a model holding only reports still counts as
  // having no load or constraint. A "Fluid Mesh" card raises both this count and its own.
  if (!check::IsReportType(card)) ++appliedCount;
  if ((T || F) && card == "Fluid Mesh") ++fluidMeshCount;
  if ((T || F) && card == "Fluid Surface Mesh") ++fluidSurfaceMeshCount;
}

}  // namespace BrennVorn
