// The checks of the elements behind a load, constraint or simulation object.
#include <algorithm>
#include <set>
#include <vector>

#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "check/setup/LbcTypes.h"
#include "check/setup/ModelCheckReport.h"

namespace BrennVorn {

using check::Finding;
using check::Severity;

namespace check {

// Exact comparison with each name; an empty list matches nothing.
bool Is(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

// Names the cards for which missing elements are only a warning when the model has a fluid mesh
// entity. A card not listed here keeps its error. The set is built once, on the first call.
bool IsFluidMeshTolerant(const std::string& card) {
  static const std::set<std::string> kTypes = {
      "Heat Load",
      "Heat Flux",
      "Heat Generation",
      "Temperature",
      "Initial Temperature",
      "Initial Fluid Pressure",
      "Initial Fluid Velocity",
      "Initial Fluid Turbulence",
      "Initial Humidity",
      "Initial Scalar",
      "Initial Water Content",
      "Initial 3D Flow Conditions",
      "Simple Environment Radiation",
      "Convection",
      "Free Convection",
      "Forced Convection",
      "Exclude Elements",
      "Flow Zone",
      "Inlet",
      "Outlet",
      "Opening",
      "Internal Fan",
      "Recirculation Loop",
      "Supersonic Inlet",
      "Boundary Flow Surface",
      "Solid Blockage",
      "Porous Blockage",
      "Porous Blockage - Isotropic",
      "Porous Blockage - Orthotropic",
      "Screen",
      "3D Flow Symmetry Plane",
      "3D Flow Mixing Plane Joint",
      "3D Flow Mixing Plane Disjoint",
      "Vorn75 Rotating Frame of Reference",
      "Rotating Frame of Reference",
      "Translating Frame of Reference",
      "Rotational Periodicity Element",
      "Translational Periodicity Element",
      "Particle Injection - On Surfaces",
      "Contact Thermal Coupling",
      "Radiation Thermal Coupling",
      "Object Radiation Thermal Coupling",
      "Perfect Contact",
      "1 Way",
      "User Function",
      "Forced Convection Coupling",
      "Free Convection Coupling",
      "Across Gap Convection Coupling",
      "Surface Interface",
      "Interface Between 2 Sets",
      "Peltier Cooler",
      "Duct to 3D Flow Connection",
      "3D Flow Selective Results",
      "Report per Element",
      "Report per Region",
      "Report Between Regions",
      "Report Track During Solve",
      "Report Lift and Drag",
      "Report Heat Maps",
  };
  return kTypes.count(card) > 0;
}

// Decides which cards CheckLbc leaves out of the applied count. A new report type missing from
// this list would hide the warning about a model without loads.
bool IsReportType(const std::string& card) {
  return Is(card, {"Report per Element", "Report per Region", "Report Between Regions",
                   "Report Track During Solve", "Report Lift and Drag", "Report Heat Maps",
                   "3D Flow Selective Results"});
}

// Tells how many selections of a card must have elements under the current flags: 1, 2 or 4, or 0
// for no check. "Thermal Zone" gives 1 with thermal on and 0 in a flow-only solution. No row may
// go above 4, the size of the array in which CheckLbcElements tracks selections.
int ElementCheckSelections(const std::string& card, const ModelCheckReport::Context& c) {
  struct Row {
    bool on;
    int selections;
    std::vector<const char*> types;
  };
  const bool T = c.thermal, F = c.flow, AT = c.advancedThermal, AF = c.advancedFlow;
  const bool M = c.mapping, MF = c.flowMapping, O = c.orbitalThermal;
  // The table is rebuilt on each call because the first column depends on the context passed in,
  // so it cannot be made static.
  const Row rows[] = {
      {T || F,
       1,
       {"Heat Load", "Heat Flux", "Heat Generation", "Temperature", "Initial Temperature",
        "Deactivation Set", "Deactivation Set Advanced", "Report per Region"}},
      {T || F, 2, {"Report Between Regions"}},
      {T,
       1,
       {"Simple Environment Radiation", "Convection", "Free Convection", "Forced Convection",
        "Thermal Zone", "Exclude Elements", "Surface Interface", "Edge Interface", "Current",
        "Voltage", "Override Thermal Conductivity", "Override Thermal Orthotropic Conductivity",
        "Override Thermal Specific Heat", "Override Thermal Electrical Resistivity",
        "Override Thermal Emissivity", "Report per Element", "Report Heat Maps"}},
      {T,
       2,
       {"Transverse Gradient Pair", "Contact Thermal Coupling", "Radiation Thermal Coupling",
        "Object Radiation Thermal Coupling", "Interface Between 2 Sets",
        "Manual Surface-to-Surface Thermal Contact", "Enclosure Radiation", "Peltier Cooler",
        "Electrical Coupling"}},
      {AT,
       1,
       {"Radiative Element Subdivision", "Articulation", "Override Thermal Solar Absorptivity"}},
      {AT,
       2,
       {"Perfect Contact", "1 Way", "User Function", "Forced Convection Coupling",
        "Free Convection Coupling", "Across Gap Convection Coupling",
        "Selected Elements Solar Heating", "All Elements Radiative Heating"}},
      {AT, 4, {"Selected Elements Radiative Heating"}},
      {AT || AF,
       1,
       {"Duct Fan/Pump", "Duct Opening", "Duct Pressure", "Duct Flow Properties",
        "Duct to 3D Flow Connection"}},
      {F,
       1,
       {"Initial Fluid Pressure",
        "Initial Fluid Velocity",
        "Initial Fluid Turbulence",
        "Initial 3D Flow Conditions",
        "Flow Zone",
        "Inlet",
        "Outlet",
        "Opening",
        "Internal Fan",
        "Embedded Flow Surface",
        "Boundary Flow Surface",
        "Solid Blockage",
        "Porous Blockage",
        "Porous Blockage - Isotropic",
        "Porous Blockage - Orthotropic",
        "Screen",
        "3D Flow Symmetry Plane",
        "3D Flow Selective Results",
        "Report Track During Solve",
        "Report Lift and Drag"}},
      {F,
       2,
       {"Recirculation Loop", "Embedded Flow Surface with Obstructions",
        "Boundary Flow Surface with Obstructions"}},
      {AF,
       1,
       {"Initial Humidity", "Initial Scalar", "Initial Water Content", "Supersonic Inlet",
        "3D Flow Mixing Plane Joint", "Vorn75 Rotating Frame of Reference",
        "Rotating Frame of Reference", "Translating Frame of Reference",
        "Particle Injection - On Surfaces"}},
      {AF,
       2,
       {"3D Flow Mixing Plane Disjoint", "Rotational Periodicity Element",
        "Translational Periodicity Element", "Rotational Periodicity",
        "Translational Periodicity"}},
      {O, 2, {"Selected Elements Orbital Heating", "Selected Elements Solar Heating Space"}},
      {M, 2, {"Association to Thermal Zone", "Transverse Gradient Target Set"}},
      {MF, 2, {"Association to Flow Zone"}},
      {M || MF, 2, {"Flow Mapping Target Set"}},
  };
  // The first active row that names the card decides. A card listed in two active rows would take
  // its count from the upper one.
  for (const Row& row : rows) {
    if (!row.on) continue;
    for (const char* type : row.types) {
      if (card == type) return row.selections;
    }
  }
  return 0;
}

}  // namespace check

namespace {

using check::Is;
using check::NamedFinding;

const Finding kElementsNotObtainable = NamedFinding(
    Severity::kError, "Elements on the underlying geometry could not be obtained for %s = %s",
    "Elements on the underlying geometry could not be obtained.");
const Finding kSpatialDistributionOnFluidMesh = NamedFinding(
    Severity::kWarning, "Spatial distribution not supported with fluid mesh for %s = %s",
    "Spatial distribution not supported with fluid mesh will be ignored for the "
    "solution.\nEither create a shell mesh to apply the spatial distribution or "
    "deactivate it.");
const Finding kSolidElementsIgnored =
    NamedFinding(Severity::kWarning, "Selected 3D elements will be ignored for %s = %s",
                 "Selected 3D elements will be ignored for the solution.");
const Finding kMeshAlreadyExists =
    NamedFinding(Severity::kError, "Mesh already exists on the underlying geometry for %s = %s",
                 "Mesh already exists on the underlying geometry.\nEither delete the existing mesh "
                 "or the fluid mesh entity.");

// The findings whose severity depends on a fluid mesh; the severity is chosen
// when they are reported.
const Finding kNoElementsOnGeometry = NamedFinding(
    Severity::kError, "There are no elements on some of the underlying geometry for %s = %s",
    "There are no elements on some of the underlying geometry.\nMake sure all geometry is meshed "
    "before performing solution.");
const Finding kNoElementsOnGeometryFluidMesh = NamedFinding(
    Severity::kError, "There are no elements on some of the underlying geometry for %s = %s",
    "There are no elements on some of the underlying geometry.\nMake sure all geometry is meshed "
    "or fluid mesh is defined.");
const Finding kNoValidElements = NamedFinding(
    Severity::kError, "There are no valid elements on the underlying geometry for %s = %s",
    "There are no valid elements on the underlying geometry.\nMake sure all geometry is meshed or "
    "fluid mesh is defined.");
// The third argument is the selection number, counted from 1. It is written out because
// NamedFinding provides only for the type name and object name.
const Finding kNoValidElementsInSelection{
    Severity::kError,
    {"There are no valid elements on the underlying geometry for %s = %s selection %d", {0, 1, 2}},
    {{"%s = %s", {0, 1}},
     {"There are no valid elements on the underlying geometry for selection %d.\nMake sure all "
      "geometry is meshed or fluid mesh is defined.",
      {2}}}};

// For these cards, solid elements found as locations of type 1 do not satisfy a selection.
bool IsRadiationType(const std::string& card) {
  return Is(card, {"Simple Environment Radiation", "Enclosure Radiation",
                   "Selected Elements Orbital Heating", "Selected Elements Solar Heating",
                   "Selected Elements Solar Heating Space", "All Elements Radiative Heating",
                   "Selected Elements Radiative Heating"});
}

// These cards are judged by pairs of selections, 1 with 2 and 3 with 4, where one member with
// elements is enough. They are also excused from the test that all geometry is meshed, since a
// member may be left without elements.
bool IsPairedSelectionType(const std::string& card) {
  return Is(card, {"Enclosure Radiation", "Selected Elements Orbital Heating",
                   "Selected Elements Solar Heating", "Selected Elements Solar Heating Space",
                   "All Elements Radiative Heating", "Selected Elements Radiative Heating",
                   "Articulation", "Association to Thermal Zone", "Association to Flow Zone",
                   "Transverse Gradient Target Set", "Flow Mapping Target Set"});
}

// Looks for the groups anywhere in the text, not only at its start, so one short group covers
// every type name that contains it.
bool Contains(const std::string& text, std::initializer_list<const char*> groups) {
  return std::any_of(groups.begin(), groups.end(),
                     [&](const char* group) { return text.find(group) != std::string::npos; });
}

// The element type name of an element; throws for an id the manager does not hold.
std::string ElementTypeNameOf(ElementManager& elements, int elementId) {
  ElementIterator element = elements.GetGlobalIter(elementId);
  // Done is tested before the iterator is read, so an unknown id ends in an exception and not in a
  // read past the elements.
  if (element.Done()) throw Exception("Invalid element id for global element iterator", elementId);
  return element.ElementTypeName();
}

}  // namespace

// Reports like ReportLbc, but lowers the finding to a warning when both the model has a fluid mesh
// entity and the card tolerates one. With only one of the two, the finding keeps its severity.
void ModelCheckReport::ReportLbcTolerant(const Finding& finding, const LbcIterator& lbc,
                                         bool tolerant, const std::string& selection) {
  // Works on a copy, because the findings are shared constants and the lowered severity must hold
  // for this report only.
  Finding chosen = finding;
  if (context_.hasFluidMeshEntity && tolerant) chosen.severity = Severity::kWarning;
  std::vector<std::string> args = {lbc.NeutralName(), lbc.Name()};
  // An empty selection means that the finding uses two arguments. kNoValidElementsInSelection
  // refers to index 2 and must be given the number.
  if (!selection.empty()) args.push_back(selection);
  Report(chosen, args);
}

// Checks in stages: first that the geometry is meshed, then that its elements can be obtained,
// then that each selection holds an element of a usable type. A failure in the first two stages
// ends the check, so the card is not reported again for the same cause. The selectionCount must
// lie between 1 and 4.
void ModelCheckReport::CheckLbcElements(LbcIterator& lbc, ElementManager& elements,
                                        bool fluidMeshTolerant, int selectionCount) {
  const std::string card = lbc.cardName();
  const bool radiation = IsRadiationType(card);
  const bool paired = IsPairedSelectionType(card);
  if (!lbc.IsFullyMeshed() && !paired) {
    // The fluid mesh entity alone chooses the text, while the severity also depends on the card. A
    // card that is not tolerant gets the fluid mesh wording but stays an error.
    ReportLbcTolerant(
        context_.hasFluidMeshEntity ? kNoElementsOnGeometryFluidMesh : kNoElementsOnGeometry, lbc,
        fluidMeshTolerant);
    return;
  }
  DistributedLbc distribution = lbc.GetDistributedLbc();
  if (!distribution.IsValid()) {
    ReportLbc(kElementsNotObtainable, lbc);
    return;
  }
  // True means that a selection needs no more searching, either because a valid element was found
  // or because the card does not use it. With a selectionCount of 2 the array starts as false,
  // false, true, true.
  bool flagged[4] = {false, false, false, false};
  for (int i = selectionCount; i < 4; ++i) flagged[i] = true;
  distribution.Rewind();
  const int count = distribution.NumLocations();
  for (int n = 0; n < count; ++n) {
    // Stops as soon as no selection is open, which on a large model saves walking the remaining
    // locations.
    if (flagged[0] && flagged[1] && flagged[2] && flagged[3]) break;
    const LbcLocation location = distribution.GetNextLocation();
    const int selection = location.TargetSetIndex();
    // Locations of no selection, or of one beyond the four an LBC can have, count
    // for none.
    if (selection < 1 || selection > 4 || flagged[selection - 1]) continue;
    bool valid = false;
    // The location type decides which element types count. Type 0 is accepted without a lookup,
    // and an unlisted type never satisfies a selection.
    switch (location.Type()) {
      case 0:
        valid = true;
        break;
      case 1:
        // The element is looked up only for radiation cards; for others the first condition
        // already accepts the location.
        valid = !radiation || !Contains(ElementTypeNameOf(elements, location.Id()), {"SOL", "PYR"});
        break;
      case 2:
        valid = Contains(ElementTypeNameOf(elements, location.Id()), {"TNS", "ASO", "SOL", "PYR"});
        break;
      case 3:
        // Solid groups are absent here, unlike for type 2, while "BEM" is accepted only here.
        valid = Contains(ElementTypeNameOf(elements, location.Id()), {"BEM", "TNS", "ASO"});
        break;
      default:
        break;
    }
    if (valid) flagged[selection - 1] = true;
  }
  // Unpaired cards must have a valid element in every selection, so a card with two empty
  // selections gets two findings. The selection number is given only when there is more than one
  // to tell apart.
  if (!paired) {
    for (int i = 1; i <= selectionCount; ++i) {
      if (flagged[i - 1]) continue;
      if (selectionCount == 1) {
        ReportLbcTolerant(kNoValidElements, lbc, fluidMeshTolerant);
      } else {
        ReportLbcTolerant(kNoValidElementsInSelection, lbc, fluidMeshTolerant, std::to_string(i));
      }
    }
  } else if (card != "Articulation") {
    // A pair fails only if both members are empty. For a card with two selections, entries 2 and 3
    // started as true, so the second test stays silent. With four selections, finding elements in
    // 1 and 4 gives true, false, false, true and no report. "Articulation" is left out, so the
    // only finding it can get from this method is kElementsNotObtainable.
    if (!flagged[0] && !flagged[1]) ReportLbcTolerant(kNoValidElements, lbc, fluidMeshTolerant);
    if (!flagged[2] && !flagged[3]) ReportLbcTolerant(kNoValidElements, lbc, fluidMeshTolerant);
  }
}

void ModelCheckReport::CheckFluidMeshTarget(LbcIterator& lbc) {
  // Being fully meshed is the fault here, the reverse of CheckLbcElements. Geometry that is only
  // partly meshed is not reported.
  if (lbc.IsFullyMeshed()) ReportLbc(kMeshAlreadyExists, lbc);
}

void ModelCheckReport::CheckFluidMeshDistribution(LbcIterator& lbc) {
  // The caller has already established that the model has a fluid mesh entity and that the card
  // uses a spatial distribution. Fully meshed geometry has elements to carry the distribution and
  // needs no warning.
  if (!lbc.IsFullyMeshed()) ReportLbc(kSpatialDistributionOnFluidMesh, lbc);
}

// Warns about solid elements selected for radiation. It complements CheckLbcElements, which
// reports a selection with nothing usable, whereas this also catches solids mixed with valid
// elements.
void ModelCheckReport::CheckRadiation3dElements(LbcIterator& lbc, ElementManager& elements) {
  DistributedLbc distribution = lbc.GetDistributedLbc();
  // Left without a finding, because CheckLbcElements reports the elements as not obtainable,
  // unless it has already stopped at geometry that is not meshed.
  if (!distribution.IsValid()) return;
  distribution.Rewind();
  const int count = distribution.NumLocations();
  for (int n = 0; n < count; ++n) {
    const LbcLocation location = distribution.GetNextLocation();
    // The type is tested first, so elements behind other locations are not looked up. One solid
    // element is enough, and the return keeps the card to a single warning however many there are.
    if (location.Type() == 1 &&
        Contains(ElementTypeNameOf(elements, location.Id()), {"SOL", "PYR"})) {
      ReportLbc(kSolidElementsIgnored, lbc);
      return;
    }
  }
}

}  // namespace BrennVorn
