// The mesh category of the model setup check.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/sections/SectionIterator.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/setup/ModelCheckReport.h"

namespace BrennVorn {

using check::Finding;
using check::Severity;

namespace {

const Finding kModelUpdatePending{
    Severity::kWarning,
    {"There is a model update pending", {}},
    {{"There is a model update pending.", {}},
     {"Perform a model update or the results will not reflect\nthe changes made to the part.",
      {}}}};
// This error ends the mesh category at once, so no other mesh finding follows it.
const Finding kLabelConflicts{Severity::kError,
                              {"Assembly mesh node or element label conflicts exist", {}},
                              {{"Assembly mesh node or element label conflicts exist.", {}},
                               {"Resolve conflicts with assembly label manager.", {}}}};
// Arguments: the first node's id, the number of such nodes.
const Finding kNonFiniteNodes{
    Severity::kError,
    {"Coordinates of node %s are not finite numbers (%s nodes in all)", {0, 1}},
    {{"Coordinates of node %s are not finite numbers (%s nodes in all).", {0, 1}},
     {"Modify the nodes by specifying finite coordinates.", {}}}};
// Arguments: the property, the physical property's name.
const Finding kNonFinitePhysical{
    Severity::kError,
    {"%s value of physical property = %s is not a finite number", {0, 1}},
    {{"Physical property = %s", {1}},
     {"%s value is not a finite number (NaN or infinity). Modify the physical\nproperty by "
      "specifying a valid value.",
      {0}}}};
const Finding kNoMesh{Severity::kError,
                      {"There is no mesh in model to perform solution", {}},
                      {{"There is no mesh in model to perform solution.", {}},
                       {"Create valid mesh for thermal solution.", {}}}};
// Takes the place of kNoMesh when the solution has flow, since a fluid mesh entity would then do
// as well.
const Finding kNoMeshOrFluidMesh{
    Severity::kError,
    {"There is no mesh or fluid mesh entity in model to perform solution", {}},
    {{"There is no mesh or fluid mesh entity in model to perform solution.", {}},
     {"Either create valid mesh or fluid mesh entity for thermal or flow solution.", {}}}};
const Finding kNoFluidElements{
    Severity::kError,
    {"There are no 3D fluid elements or fluid mesh entity in model", {}},
    {{"There are no 3D fluid elements or fluid mesh entity in model.", {}},
     {"Either create a 3D fluid mesh or fluid mesh entity for flow solution.", {}}}};
// The variant for advanced flow, where ducts can carry the flow too; kNoFluidElements is for flow
// without that capability.
const Finding kNoDuctOrFluidElements{
    Severity::kError,
    {"There are no duct or 3D fluid elements or fluid mesh entity in model", {}},
    {{"There are no duct or 3D fluid elements or fluid mesh entity in model.", {}},
     {"Either create a duct or 3D fluid mesh or fluid mesh entity for flow solution.", {}}}};
// Raised for thin shells as well as solids when the model has a fluid mesh entity and the solution
// has flow.
const Finding kSolidMixedWithFluidMesh{
    Severity::kWarning,
    {"Solid mesh cannot be mixed with fluid mesh", {}},
    {{"Solid mesh cannot be mixed with fluid mesh.", {}},
     {"Make sure that each volume is either meshed with solid elements\nor a fluid mesh is "
      "defined.",
      {}}}};
const Finding kNoBeamSection{
    Severity::kWarning,
    {"There is no beam section applied to mesh = %s for property definition", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no beam section applied to it for property definition.", {}},
     {"Create a beam section and apply it to the mesh or null property\nvalues will be assigned.",
      {}}}};
const Finding kDifferentForeAftSections{
    Severity::kWarning,
    {"Mesh = %s has different fore and aft section types", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has different fore and aft section types.", {}},
     {"Change either fore or aft section to match section types.", {}}}};
const Finding kThickWallDuctConverted{
    Severity::kWarning,
    {"Duct with thick wall will be converted to duct for mesh = %s", {0}},
    {{"Mesh = %s", {0}},
     {"Duct with thick wall will be converted to duct.", {}},
     {"Select an hollow section type for duct with thick wall to be used.", {}}}};
// Used both for a shell property without a thickness and for a layered shell with at least one
// layer that lacks one.
const Finding kNoThickness{
    Severity::kWarning,
    {"There is no thickness applied to mesh = %s for thermal calculations", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no thickness applied to it for thermal calculations.", {}},
     {"Apply a thickness to the mesh or null thickness will be assigned.", {}}}};
const Finding kNoMidsurfaceThickness{
    Severity::kWarning,
    {"There is no midsurface thickness applied to mesh = %s for thermal calculations", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no midsurface applied to it for thermal calculations.", {}},
     {"Apply a thickness to the mesh or default thickness will be assigned.", {}}}};
const Finding kNoFieldThickness{
    Severity::kWarning,
    {"There is no field thickness applied to mesh = %s for thermal calculations", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no field thickness applied to it for thermal calculations.", {}},
     {"Apply a thickness to the mesh or default thickness will be assigned.", {}}}};
const Finding kNoLayers{Severity::kWarning,
                        {"There is no layer defined for mesh = %s for thermal calculations", {0}},
                        {{"Mesh = %s", {0}},
                         {"Mesh has no layer applied to it for thermal calculations.", {}},
                         {"Apply layers to the mesh or null thickness will be assigned.", {}}}};
const Finding kNoPhysicalProperty{
    Severity::kError,
    {"There is no physical property assigned to mesh = %s for thermal or flow calculation", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no physical property applied to it for thermal or flow calculation.", {}},
     {"Create a physical property and apply it to the mesh, the underlying geometry\nor the "
      "element attributes override.",
      {}}}};
const Finding kNoMaterial{
    Severity::kError,
    {"There is no material assigned to mesh = %s for thermal or flow calculation", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no material applied to it for thermal or flow calculation.", {}},
     {"Create a material and apply it to the mesh, the underlying geometry\nor the element "
      "attributes override.",
      {}}}};
// Judged only for materials found element by element; a material set on the collector itself does
// not raise it.
const Finding kInvalidMaterialType{
    Severity::kError,
    {"Invalid material type assigned to mesh = %s", {0}},
    {{"Mesh = %s", {0}},
     {"Invalid material type assigned to mesh.", {}},
     {"Assign a valid material type to the underlying geometry.", {}}}};
const Finding kNoMaterialOrientation{
    Severity::kError,
    {"There is no material orientation vector assigned to mesh = %s for thermal calculation", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no material orientation vector applied to it for thermal calculation.", {}},
     {"Create an orthotropic material with orientation and apply it to the mesh or the\nelement "
      "attributes override.",
      {}}}};
const Finding kNoValidMixture{
    Severity::kError,
    {"There is no valid mixture assigned to mesh = %s for flow calculation", {0}},
    {{"Mesh = %s", {0}},
     {"Mesh has no valid mixture applied to it for flow calculation.", {}},
     {"Create a mixture and apply it to the mesh or the element attributes override.", {}}}};
// May appear next to kNoValidMixture, when the mixture is unsupported and its first material is
// missing too.
const Finding kMixtureNotSupported{
    Severity::kWarning,
    {"Mixture not supported for mesh = %s, using first mixture material", {0}},
    {{"Mesh = %s", {0}},
     {"Unsupported mixture will be ignored for this solution. Using first mixture material.", {}},
     {"Either specify a material for the mesh or change the solution to advanced.", {}}}};
const Finding kEadThicknessNotSupported{
    Severity::kWarning,
    {"Element associated data thicknesses not supported for mesh = %s", {0}},
    {{"Mesh = %s", {0}},
     {"Unsupported element associated data thicknesses will be ignored for this solution.", {}},
     {"Element associated data thicknesses cannot be used with this type of shell elements.", {}}}};
const Finding kEadOrientationNotSupported{
    Severity::kWarning,
    {"Element associated data material orientation not supported for mesh = %s", {0}},
    {{"Mesh = %s", {0}},
     {"Unsupported element associated data material orientation will be ignored for this "
      "solution.",
      {}},
     {"Element associated data material orientation cannot be used with this type of shell "
      "elements.",
      {}}}};
const Finding kDuctsNotSupported{
    Severity::kWarning,
    {"Duct elements not supported for mesh = %s", {0}},
    {{"Mesh = %s", {0}}, {"Unsupported duct elements will be ignored for this solution.", {}}}};

// The material types the mesh checks judge; other type names pass.
bool OneOfMaterialTypes(const std::string& type) {
  // The anisotropic type is listed although no collector's allowed list holds it, so an
  // anisotropic material found on an element is noted as invalid instead of passing as an unknown
  // type.
  return type == "IsotropicMaterial" || type == "OrthotropicMaterial" ||
         type == "AnisotropicMaterial" || type == "FluidMaterial";
}

// These are compared with the result of SectionShapeOf, not with the raw type name of the section,
// so entries must be spelled as that function returns them.
const char* const kThickWallConvertedSections[] = {"Rod",     "Bar",       "I",     "T",
                                                   "Chan",    "Ansys-Hat", "H",     "L",
                                                   "Ansys-Z", "Hexa",      "Cross", "Trapezoidal"};

}  // namespace

// Which checks the active solution calls for. Everything starts off, so a solver and solution type
// that SwitchesForMeshes does not list gets none of the switched checks.
struct ModelCheckReport::MeshSwitches {
  bool massMaterials = false;
  bool beamChecks = false;
  bool ductChecks = false;
  // Indexed by the result of ShellType, 0 to 3.
  bool shellTypeChecks[4] = {false, false, false, false};
  bool axisymmetricChecks = false;
  bool solidChecks = false;
  bool thermalMaterialChecks = false;
  bool fluidMaterialChecks = false;
  // When on, all materials of a mixture count as used; when off, just the first one, with a
  // warning.
  bool mixturesSupported = false;
  bool ductFluidChecks = false;
  // Takes effect only if ductChecks and ductFluidChecks are on as well, because CheckCollector
  // nests the wall test inside the fluid one.
  bool ductWallChecks = false;

  bool AnyShell() const {
    return shellTypeChecks[0] || shellTypeChecks[1] || shellTypeChecks[2] || shellTypeChecks[3];
  }
  // Turns on the checks shared by the thermal solution types. It clears nothing and leaves the
  // duct, fluid and axisymmetric switches alone, so callers can add those before or after.
  void ThermalBase() {
    massMaterials = beamChecks = solidChecks = thermalMaterialChecks = true;
    std::fill(std::begin(shellTypeChecks), std::end(shellTypeChecks), true);
  }
};

// Facts gathered over all collectors. The flags are only ever raised, and CheckMeshes judges them
// after its loop, since one suitable collector is enough to satisfy the model-wide tests.
struct ModelCheckReport::MeshTotals {
  bool usableMeshFound = false;
  bool fluidElementsFound = false;
  bool flowDuctFound = false;
  bool flowShellFound = false;
  bool flowSolidFound = false;
};

// What the elements of one collector showed. Collecting flags first gives one finding of each kind
// per mesh, even if a thousand elements share the same fault.
struct ModelCheckReport::MaterialNotes {
  bool missing = false;
  bool invalidType = false;
  bool missingOrientation = false;
  bool noValidMixture = false;
  bool mixtureNotSupported = false;
};

// Maps the solver and solution type numbers to switches. For the types that can solve thermal,
// flow or both, the two parts add up, so a coupled solution gets the union of their checks.
ModelCheckReport::MeshSwitches ModelCheckReport::SwitchesForMeshes() const {
  MeshSwitches s;
  const int solver = solverKind_;
  const int kind = solutionTypeKind_;
  const bool st = context_.solveThermal;
  const bool sf = context_.solveFlow;
  if (solver == 1 && kind == 1) {
    s.ThermalBase();
  } else if ((solver == 1 && kind == 2) || (solver == 2 && kind == 1)) {
    s.ThermalBase();
    s.ductChecks = s.ductFluidChecks = s.ductWallChecks = true;
  } else if (solver == 1 && kind == 3) {
    // No thermal switch is set here, so beams, masses and shells go without material and section
    // checks.
    s.solidChecks = s.fluidMaterialChecks = true;
  } else if (solver == 1 && kind == 4) {
    // Ducts get their fluid material checked but not their wall material, as ductWallChecks stays
    // off.
    s.ductChecks = s.solidChecks = s.fluidMaterialChecks = s.mixturesSupported = true;
    s.ductFluidChecks = true;
  } else if ((solver == 1 || solver == 3) && kind == 5) {
    // With both parts on, thermalMaterialChecks and fluidMaterialChecks are set together, and
    // solids are then checked for either purpose.
    if (st) s.ThermalBase();
    if (sf) s.solidChecks = s.fluidMaterialChecks = true;
  } else if ((solver == 1 && (kind == 6 || kind == 7)) || (solver == 3 && kind == 6)) {
    if (st) {
      s.ThermalBase();
      s.ductChecks = s.ductWallChecks = true;
    }
    // Solving flow alone, for example, leaves ductWallChecks off, yet the next line still asks for
    // the ducts' fluid material.
    if (sf) s.ductChecks = s.solidChecks = s.fluidMaterialChecks = s.mixturesSupported = true;
    s.ductFluidChecks = st || sf;
  } else if (solver == 1 && (kind == 8 || kind == 9)) {
    // The solid and shell switches stay off, so only axisymmetric elements have their materials
    // checked.
    s.axisymmetricChecks = s.thermalMaterialChecks = true;
  }
  return s;
}

// Runs the category in three stages: each collector by itself, then physical property values and
// node coordinates, then the tests that need the totals of all collectors. Along the way it
// collects the used material ids that CheckMaterials reads. Returns false only on label conflicts.
bool ModelCheckReport::CheckMeshes() {
  const int warnings = warningCount_;
  const int errors = errorCount_;
  PrintHeading("Mesh Error Summary");
  if (model_.IsUpdatePending()) Report(kModelUpdatePending);
  if (model_.HasAssemblyLabelConflicts()) {
    Report(kLabelConflicts);
    // Leaves before any collector is visited, so this call adds no used materials and prints no
    // "No Mesh Errors" line.
    return false;
  }
  const MeshSwitches switches = SwitchesForMeshes();
  ElementManager& elements = *model_.GetElementManager();
  MeshTotals totals;
  for (int c = 0; c < elements.NumCollectors(); ++c) {
    ElementIteratorColl element(elements, c);
    // A collector without elements is skipped and cannot count as a usable mesh.
    if (element.Done()) continue;
    CheckObject([&] { return ObjectName("mesh", element.CollectorName()); },
                [&] { CheckCollector(element, switches, totals); });
  }

  CheckPhysicalValues();

  // Coordinates that are not finite numbers: one error naming the first such
  // node and how many there are.
  {
    NodeManager& nodes = *model_.GetNodeManager();
    double xyz[3] = {0, 0, 0};
    int count = 0;
    int first = 0;
    for (int i = 0; i < nodes.NumNodes(); ++i) {
      // NodeAt takes a position and returns the node's id, which is what the finding must name.
      const int id = nodes.NodeAt(static_cast<std::size_t>(i), xyz);
      if (std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2])) continue;
      // The increment comes after the comparison, so only the first hit sets the id. If nodes 7
      // and 12 are bad, first stays 7 and count ends at 2.
      if (count++ == 0) first = id;
    }
    if (count > 0) Report(kNonFiniteNodes, {std::to_string(first), std::to_string(count)});
  }

  const Context& x = context_;
  // No active solution, a solution of an unknown type, or one whose properties
  // could not be read switches on no capability to find a usable mesh for; the
  // solution category says why instead, unless there is no element at all.
  const bool capabilitiesKnown = hasSolution_ && !SolutionTypeUnknown() && solutionFaults_.empty();
  // A fluid mesh entity replaces a usable mesh. With no elements at all the finding is given even
  // when the capabilities are unknown.
  if (!totals.usableMeshFound && !x.hasFluidMeshEntity &&
      (capabilitiesKnown || elements.NumElements() == 0)) {
    Report(x.flow ? kNoMeshOrFluidMesh : kNoMesh);
  }
  // Applies to flow without thermal. Of these solutions, one with advanced flow is satisfied by a
  // duct, any other needs fluid elements or the fluid mesh entity.
  if (x.flow && !x.thermal) {
    if (x.advancedFlow) {
      if (!totals.fluidElementsFound && !totals.flowDuctFound && !x.hasFluidMeshEntity) {
        Report(kNoDuctOrFluidElements);
      }
    } else if (!totals.fluidElementsFound && !x.hasFluidMeshEntity) {
      Report(kNoFluidElements);
    }
  }
  if (x.flow && (totals.flowShellFound || totals.flowSolidFound) && x.hasFluidMeshEntity) {
    Report(kSolidMixedWithFluidMesh);
  }
  if (warnings == warningCount_ && errors == errorCount_) PrintNoErrors("No Mesh Errors");
  return true;
}

// Checks one collector and adds its facts to the totals. The steps share one iterator, so each
// loop that walks it has to rewind it, or the next step would start at the end and see no
// elements.
void ModelCheckReport::CheckCollector(ElementIteratorColl& element, const MeshSwitches& switches,
                                      MeshTotals& totals) {
  const std::string recipe = element.RecipeName();

  // Element associated data of thin shells.
  bool eadThickness = false;
  // Starts true and is cleared by the first element without usable thickness data. It says nothing
  // by itself when no element has any, which is why eadThickness is tested with it.
  bool eadThicknessComplete = true;
  bool eadOrientation = false;
  // The walk over the elements is made only if some shell type is checked and the collector has
  // the override set.
  if (IsThinShell(recipe) && switches.AnyShell() &&
      element.GetB("element associated data override")) {
    for (; !element.Done(); ++element) {
      Attributes ead;
      if (!element.GetEAD(ead)) {
        // One element without data is enough to make the thickness incomplete, since that element
        // would still need a thickness from elsewhere.
        eadThicknessComplete = false;
        continue;
      }
      if (ead.Has("thicknesses EAD")) {
        eadThickness = true;
        const std::vector<double> values = ead.GetV("thicknesses EAD");
        const std::size_t needed = static_cast<std::size_t>(ShellThicknessValueCount(element));
        // Only as many values as the element needs are looked at. With 3 needed, {1, 1, 1, -1}
        // passes, while {1, -1, 1} makes the data incomplete; zero is accepted.
        for (std::size_t i = 0; i < needed && i < values.size(); ++i) {
          if (values[i] < 0) eadThicknessComplete = false;
        }
      } else {
        eadThicknessComplete = false;
      }
      if (ead.Has("material orientation CS EAD") || ead.Has("material orientation angle EAD")) {
        eadOrientation = true;
      }
    }
    element.Rewind();
  }
  // True when element data cannot supply the thickness of the whole mesh, so that CheckSections
  // must look for another source.
  const bool unresolved = !eadThickness || !eadThicknessComplete;
  CheckSections(element, switches, unresolved, eadThickness, eadOrientation);

  if (switches.thermalMaterialChecks || switches.fluidMaterialChecks) {
    CheckCollectorMaterials(element, switches, totals);
  }
  // Ducts are absent from the branches of CheckCollectorMaterials, so their materials are checked
  // here, by attribute: the fluid for every duct mesh, the wall only for thick-walled ones.
  if (IsDuct(recipe) && switches.ductChecks && switches.ductFluidChecks) {
    CheckDuctMaterial(element, "fluid material", "FluidMaterial");
    if (switches.ductWallChecks && IsThickWallDuct(element)) {
      CheckDuctMaterial(element, "thick wall material", "IsotropicMaterial");
    }
  }

  // Usable mesh.
  const Context& x = context_;
  const bool structural = IsStructuralElementType(recipe);
  // Usability depends on the capabilities in the context, not on the switches, and on matching
  // dimension: axisymmetric elements count only in an axisymmetric solution, the other
  // non-structural kinds only outside one. Structural elements serve just as mapping targets or
  // sources, in either case.
  if (((IsConcentratedMass(recipe) || IsBeam(recipe)) && (x.thermal || x.mapping) &&
       !x.axisymmetric) ||
      (IsDuct(recipe) && (x.advancedThermal || x.advancedFlow || x.mapping || x.flowMapping) &&
       !x.axisymmetric) ||
      ((IsThinShell(recipe) || IsSolid(recipe)) &&
       (x.thermal || x.flow || x.mapping || x.flowMapping) && !x.axisymmetric) ||
      (IsAxisymmetric(recipe) && (x.thermal || x.mapping) && x.axisymmetric) ||
      (structural && (x.mapping || x.flowMapping))) {
    totals.usableMeshFound = true;
  }
  // These flags are recorded only for flow. The duct flag can satisfy the element test in
  // CheckMeshes, while the shell and solid flags lead to its warning about mixing with a fluid
  // mesh.
  if (x.flow) {
    if (IsDuct(recipe) && x.advancedFlow) totals.flowDuctFound = true;
    if (IsThinShell(recipe)) totals.flowShellFound = true;
    if (IsSolid(recipe)) totals.flowSolidFound = true;
  }
}

// Checks where the mesh gets its cross section or thickness. Beams and ducts are settled first and
// return; what remains is thin shells, judged by shell type. The unresolved argument suppresses
// thickness findings when element data already covers every element.
void ModelCheckReport::CheckSections(ElementIteratorColl& element, const MeshSwitches& switches,
                                     bool unresolved, bool eadThickness, bool eadOrientation) {
  const std::vector<std::string> mesh = {element.CollectorName()};
  const std::string& recipe = element.RecipeName();
  SectionManager& sections = *model_.GetSectionManager();
  auto typeOf = [&](int id) { return SectionShapeOf(sections.Get(id).TypeName()); };

  if ((IsBeam(recipe) && switches.beamChecks) || (IsDuct(recipe) && switches.ductChecks)) {
    const SectionRefValue reference = element.GetSectionRef("section");
    // The section at index 0 is read as well, because taper may show there and not in the
    // collector's own reference.
    const SectionRefValue first =
        element.GetSection(0, reference, SectionOrientationValue(), SectionOffsetValue());
    int foreId = 0;
    int aftId = 0;
    std::string foreType;
    std::string aftType;
    // For a tapered mesh the fore section is the first valid one met and the aft section is that
    // of the last element. Elements with the pairs (5, 6) and (7, 8) give fore 5 and aft 8.
    if (reference.IsTapered() || first.IsTapered()) {
      for (; !element.Done(); ++element) {
        const SectionRefValue data = element.GetSection(
            element.ElementIndex(), reference, SectionOrientationValue(), SectionOffsetValue());
        if (foreId < 1 && data.ForeSectionId() > 0) {
          foreId = data.ForeSectionId();
          foreType = typeOf(foreId);
        }
        aftId = data.AftSectionId();
        if (aftId > 0) aftType = typeOf(aftId);
      }
      // The iterator must be back at the start before IsThickWallDuct and the later checks use it.
      element.Rewind();
    } else {
      // Without taper one id stands for both ends, so the two types cannot differ.
      foreId = aftId = first.ForeSectionId();
      if (foreId > 0) foreType = aftType = typeOf(foreId);
    }
    // The tests go from the most basic to the most specific and only the first that applies is
    // reported: shapes mean nothing without ids, and the conversion test needs a single shape for
    // both ends.
    if (foreId < 1 || aftId < 1) {
      Report(kNoBeamSection, mesh);
    } else if (foreType != aftType) {
      Report(kDifferentForeAftSections, mesh);
    } else if (IsDuct(recipe) && IsThickWallDuct(element) &&
               std::any_of(std::begin(kThickWallConvertedSections),
                           std::end(kThickWallConvertedSections),
                           [&](const char* name) { return foreType == name; })) {
      Report(kThickWallDuctConverted, mesh);
    }
    return;
  }
  if (IsDuct(recipe)) {
    // A duct gets here only if the section branch above did not take it, which means that the
    // solution does not check ducts.
    if (!switches.ductChecks) Report(kDuctsNotSupported, mesh);
    return;
  }
  // Also ends the work for beams whose checks are off; unlike ducts, they give no warning.
  if (!IsThinShell(recipe)) return;

  const int shellType = ShellType(element);
  // The shell type is compared first, so the array is indexed only with 0 or 2 here.
  if ((shellType == 0 || shellType == 2) && switches.shellTypeChecks[shellType]) {
    const int definition = element.GetI("thickness definition");
    if (definition == 1) {
      // Either an element map or complete element data is enough; the finding needs both to be
      // absent. The field thickness case below works the same way with another map.
      if (!element.HasElementMap(0) && unresolved) Report(kNoMidsurfaceThickness, mesh);
    } else if (definition == 2) {
      if (!element.HasElementMap(4) && unresolved) Report(kNoFieldThickness, mesh);
    } else if (definition == 0) {
      const int id = element.GetPhysPropId(shellType == 0 ? "Shell Property"
                                                          : "multi-layer shell uniform ppt");
      // A missing physical property matters here only for its thickness, so it is not reported
      // when element data gives one for all elements.
      if (id < 1) {
        if (unresolved) Report(kNoPhysicalProperty, mesh);
      } else {
        PhysPropIterator property = model_.GetPhysPropManager()->Find(id);
        // A uniform multi-layer shell takes its thickness from its total thickness
        // alone: its number of layers gives none.
        const bool given = property.GetB(shellType == 0 ? "element thickness" : "total thickness");
        if (unresolved && !given) Report(kNoThickness, mesh);
      }
    }
  } else if (shellType == 1 && switches.shellTypeChecks[1]) {
    // For shell types 1 and 3 element data is not a source of thickness or orientation: its
    // presence leads to a warning instead.
    if (eadThickness) Report(kEadThicknessNotSupported, mesh);
    if (eadOrientation) Report(kEadOrientationNotSupported, mesh);
  } else if (shellType == 3 && switches.shellTypeChecks[3]) {
    const int id = element.GetPhysPropId("multi-layer shell non-uniform ppt");
    if (id < 1) {
      // A variable declared in the condition stays in scope in the branches that follow, so the
      // layer list is read once and reused by the thickness test below.
      Report(kNoPhysicalProperty, mesh);
    } else if (const std::vector<int> layers =
                   model_.GetPhysPropManager()->Find(id).GetIA("layers");
               layers.empty()) {
      Report(kNoLayers, mesh);
    } else if (std::any_of(layers.begin(), layers.end(),
                           [&](int layer) { return LayerLacksThickness(layer); })) {
      Report(kNoThickness, mesh);
    }
    if (eadThickness) Report(kEadThicknessNotSupported, mesh);
    if (eadOrientation) Report(kEadOrientationNotSupported, mesh);
  }
}

// True only for a layer that has the thickness property but no value in it.
bool ModelCheckReport::LayerLacksThickness(int layerId) const {
  SsmoManager& objects = *model_.GetSsmoManager();
  const SsmoIterator layer = objects.Find(layerId);
  // An index at or past the size means that the id was not found; such a layer is not counted as
  // lacking a thickness.
  if (layer.Index() >= objects.Size()) return false;
  const char* thickness = "Thickness";
  return layer.PropExists(thickness) && !layer.GetB(thickness);
}

// First turns the element kind into rules: whether it takes part, whether a material is required,
// whether orientation matters and which types are allowed. Then it applies them to the collector's
// mixture or to its materials and reports each kind of fault once.
void ModelCheckReport::CheckCollectorMaterials(ElementIteratorColl& element,
                                               const MeshSwitches& switches, MeshTotals& totals) {
  const std::string& recipe = element.RecipeName();
  const bool thermal = switches.thermalMaterialChecks;
  // Stays false for kinds without a branch below, ducts among them, which ends the method early.
  bool takesPart = false;
  bool required = true;
  bool orientation = true;
  std::vector<std::string> allowed = {"IsotropicMaterial", "OrthotropicMaterial"};
  bool mixtures = false;
  bool fluidElements = false;
  if (IsConcentratedMass(recipe)) {
    takesPart = thermal && switches.massMaterials;
    // A mass whose material property is there but names nothing is accepted, and orientation is
    // not looked at.
    required = orientation = false;
    allowed = {"IsotropicMaterial"};
  } else if (IsBeam(recipe)) {
    takesPart = thermal && switches.beamChecks;
    orientation = false;
    allowed = {"IsotropicMaterial"};
  } else if (IsThinShell(recipe)) {
    const int shellType = ShellType(element);
    // Shell types 1 and 3 do not take part, so no material ids are collected from them here.
    takesPart =
        thermal && (shellType == 0 || shellType == 2) && switches.shellTypeChecks[shellType];
  } else if (IsAxisymmetric(recipe)) {
    takesPart = thermal && switches.axisymmetricChecks;
  } else if (IsSolid(recipe)) {
    // Solids are checked for thermal and for flow alike, hence the fluid type among the allowed
    // ones. Only with fluid checks on can they hold a mixture or count as fluid elements.
    takesPart = switches.solidChecks && (thermal || switches.fluidMaterialChecks);
    allowed.push_back("FluidMaterial");
    mixtures = fluidElements = switches.fluidMaterialChecks;
  }
  if (!takesPart) return;

  // A collector without the material property has no material, as one whose
  // property names none.
  if (!element.PropExists("material")) {
    Report(kNoMaterial, {element.CollectorName()});
    return;
  }
  MaterialNotes notes;
  // 1 stands for a homogeneous and 2 for a heterogeneous mixture; 0 or any other number leads to
  // the plain material path. The property is tested for existence before it is read.
  const int holds = mixtures && element.PropExists("type") ? element.GetI("type") : 0;
  if (holds == 1 || holds == 2) {
    NoteMixture(element, holds, fluidElements, switches.mixturesSupported, notes, totals);
  } else {
    const bool onCollector = element.GetB("material");
    for (; !element.Done(); ++element) {
      NoteMaterial(element, onCollector, required, orientation, allowed, fluidElements, notes,
                   totals);
      // A material set on the collector is the same for all its elements, so one pass is enough;
      // otherwise every element is examined.
      if (onCollector) break;
    }
    element.Rewind();
  }
  const std::vector<std::string> mesh = {element.CollectorName()};
  if (notes.missing) Report(kNoMaterial, mesh);
  if (notes.invalidType) Report(kInvalidMaterialType, mesh);
  if (notes.missingOrientation) Report(kNoMaterialOrientation, mesh);
  if (notes.noValidMixture) Report(kNoValidMixture, mesh);
  if (notes.mixtureNotSupported) Report(kMixtureNotSupported, mesh);
}

// Records what one element's material shows, in the notes for this collector and in the model
// totals, and adds the id to the used materials. It reports nothing itself; the caller does that
// after its loop.
void ModelCheckReport::NoteMaterial(ElementIteratorColl& element, bool onCollector, bool required,
                                    bool orientation, const std::vector<std::string>& allowed,
                                    bool fluidElementsCount, MaterialNotes& notes,
                                    MeshTotals& totals) {
  const int id = element.GetMaterialId("material");
  if (id < 1) {
    if (required) notes.missing = true;
    return;
  }
  const std::string type = model_.GetMaterialManager()->Get(id).TypeName();
  // Only known types are judged. On a beam, an element's FluidMaterial is invalid because just the
  // isotropic type is allowed, while an unfamiliar type name passes here and is left to
  // CheckMaterials to report.
  if (!onCollector && OneOfMaterialTypes(type) &&
      std::find(allowed.begin(), allowed.end(), type) == allowed.end()) {
    notes.invalidType = true;
  }
  if (orientation && type == "OrthotropicMaterial") {
    // An exception while the orientation is looked up counts as a missing orientation, so the
    // check goes on with the next element.
    try {
      ElementManager& elements = *model_.GetElementManager();
      // A separate iterator supplies the id of the collector's first element without moving the
      // one that the caller is walking.
      ElementIteratorColl first(elements, element.CollectorIndex());
      const int csysId = onCollector
                             ? element.GetCS("material orientation")
                             : elements.GetMov("material", element.CollectorIndex(), first.Id());
      if (!model_.GetCsysManager()->Get(csysId).IsDefined()) notes.missingOrientation = true;
    } catch (...) {
      notes.missingOrientation = true;
    }
  }
  if (fluidElementsCount && type == "FluidMaterial") totals.fluidElementsFound = true;
  // The id is kept even if the type was noted as invalid, so the material category examines this
  // material too.
  usedMaterialIds_.insert(id);
}

// Handles a collector that holds a mixture in place of a single material. Mixtures belong to the
// collector, so no elements are walked and the iterator does not need a rewind.
void ModelCheckReport::NoteMixture(ElementIteratorColl& element, int mixtureKind,
                                   bool fluidElementsCount, bool mixturesSupported,
                                   MaterialNotes& notes, MeshTotals& totals) {
  const bool homogeneous = mixtureKind == 1;
  const int id = element.GetI(homogeneous ? "homogeneous mixture" : "heterogeneous mixture");
  if (id < 1) {
    notes.noValidMixture = true;
    return;
  }
  SsmoIterator mixture = model_.GetSsmoManager()->Find(id);
  // With support, every gas or liquid slot that names a material adds it to the used ones. An
  // empty slot yields -1, the default passed in, and is skipped without a note.
  if (mixturesSupported) {
    if (fluidElementsCount) totals.fluidElementsFound = true;
    const std::vector<const char*> gases =
        homogeneous ? std::vector<const char*>{"Gas 1", "Gas 2", "Gas 3", "Gas 4", "Gas 5"}
                    : std::vector<const char*>{"Gas", "Liquid"};
    for (const char* gas : gases) {
      const int gasId = mixture.GetMaterialId(gas, -1);
      if (gasId >= 1) usedMaterialIds_.insert(gasId);
    }
    return;
  }
  // Without support the first material stands in for the whole mixture: "Gas 1" of a homogeneous
  // one, "Gas" of a heterogeneous one. The other slots are not read, so their materials are not
  // marked as used.
  const int first = mixture.GetMaterialId(homogeneous ? "Gas 1" : "Gas", -1);
  if (first < 1) {
    notes.noValidMixture = true;
  } else {
    if (fluidElementsCount) totals.fluidElementsFound = true;
    usedMaterialIds_.insert(first);
  }
  // Set whether or not a first material was found, so both notes can be raised for one mesh.
  notes.mixtureNotSupported = true;
}

// Checks one material attribute of a duct mesh, its fluid or its wall. Like the general check it
// looks at one element when the attribute is set on the collector and at all of them otherwise,
// then reports each fault once.
void ModelCheckReport::CheckDuctMaterial(ElementIteratorColl& element, const char* attribute,
                                         const char* allowedType) {
  bool missing = false;
  bool invalid = false;
  const bool onCollector = element.GetB(attribute);
  for (; !element.Done(); ++element) {
    const int id = element.GetMaterialId(attribute);
    if (id < 1) {
      missing = true;
    } else {
      // Stricter than NoteMaterial: any type name other than the allowed one is invalid, including
      // names that the other check lets pass.
      if (!onCollector && model_.GetMaterialManager()->Get(id).TypeName() != allowedType) {
        invalid = true;
      }
      usedMaterialIds_.insert(id);
    }
    if (onCollector) break;
  }
  // CheckCollector may call this method twice in a row for the fluid and the wall, and the second
  // call needs the iterator at the start.
  element.Rewind();
  const std::vector<std::string> mesh = {element.CollectorName()};
  if (missing) Report(kNoMaterial, mesh);
  if (invalid) Report(kInvalidMaterialType, mesh);
}

// Looks through all physical properties of the model, whether or not a mesh uses them, and reports
// values that are NaN or infinite. The range is not judged, so zero and negative numbers pass.
void ModelCheckReport::CheckPhysicalValues() {
  // The numbers of each physical property kind that the solver input file
  // takes.
  struct Key {
    const char* type;
    // Serves both as the key for the lookup and as the property's name in the finding.
    const char* name;
  };
  static const Key kKeys[] = {{"Mass Property", "mass"},
                              {"Mass Property", "diameter"},
                              {"Beam Property", "nonstructural mass"},
                              {"Shell Property", "element thickness"},
                              {"Shell Property", "nonstructural mass"},
                              {"Multi-Layer Shell Uniform Property", "total thickness"}};
  PhysPropManager& manager = *model_.GetPhysPropManager();
  for (PhysPropIterator it(manager); it.Index() < manager.Size(); ++it) {
    for (const Key& key : kKeys) {
      // Each physical property is held against the whole table, and only the rows of its own type
      // apply: a mass property is tested for two numbers, a multi-layer uniform one for a single
      // number.
      if (it.TypeName() != key.type || !it.PropExists(key.name)) continue;
      double value = 0.0;
      try {
        // A value that is not a plain number makes this throw; the handler then moves on to the
        // next key, so the remaining numbers of the same property are still tested.
        value = it.GetD(key.name, 0.0);
      } catch (const Exception&) {
        continue;  // a field or a table: not a single number to test here
      }
      if (!std::isfinite(value)) Report(kNonFinitePhysical, {key.name, it.Name()});
    }
  }
}

}  // namespace BrennVorn
