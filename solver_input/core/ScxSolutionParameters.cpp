// The `SolutionParameters` block: which sub-blocks each pair of codes gets, and the
// fixed property lists of every sub-block variant.
#include <initializer_list>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "solver_input/core/ListedValues.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/ScxSolutionWriter.h"

namespace BrennVorn {

namespace {

using namespace ScxProperty;

using Items = std::initializer_list<PropertyItem>;

// String-table ids of the block and sub-block names.
constexpr int kSolutionParametersText = 535;
// Each id is resolved through stSF::Get when its element is built, so the element names live in
// the string table and not in this code. The variants of one sub-block share one id: thermal, flow
// and coupled details all use this one, and they differ in their properties, not in their element
// name.
constexpr int kDetailsText = 536;
constexpr int kAmbientConditionsText = 537;
constexpr int kInitialConditionsText = 538;
constexpr int kRestartText = 539;
constexpr int kThermalText = 540;
constexpr int kFlow3DText = 541;
constexpr int kTransientSetupText = 542;
constexpr int kResultsOptionsText = 543;
// Both mapping variants use this id. A mapping layout writes this sub-block alone, in place of the
// whole run from details to results options.
constexpr int kMappingSetupText = 1952;

// Writes the listed properties of the model's active solution into out; each
// item goes to `listed` (when there is one), which, gathering, takes it for the
// variant of some solution type only.
class ListWriter {
 public:
  // Keeps references and a bare pointer and owns nothing, so the writer, solution and element must
  // outlive it. The sub-block methods meet this by making it a local that ends with the call. A
  // null listed means that no item is filtered.
  ListWriter(const ScxSolutionWriter& writer, Solution& solution, Brenn::XmlElement& out,
             ScxListedValues* listed)
      : writer_(writer), solution_(solution), out_(out), listed_(listed) {}

  // Returns itself so that groups can be chained. Each call runs on the result of the one before,
  // so properties are written in the order the groups stand in the source. The items are used up
  // before the call returns and never stored, which is what lets callers pass a braced list that
  // lives only until the end of the statement.
  const ListWriter& operator()(Items items, bool on = true) const {
    // A group that is switched off is neither written nor offered to Take. Its names can still
    // reach Take through another layout that has the switch on.
    if (!on) return *this;
    for (const PropertyItem& item : items) {
      // The null test has to come first, since without a list every item is written. With one,
      // Take sees each item of a group that is on, and a false answer skips the writing of that
      // item only; the loop goes on with the next.
      if (listed_ != nullptr && !listed_->Take(item.name, item.kind)) continue;
      // The same name fills both name arguments. The entries give just a name and a kind, so
      // unitCode keeps whatever default PropertyItem gives it.
      writer_.WriteProperty(out_, item.name, item.name, solution_, item.kind, item.unitCode);
    }
    return *this;
  }

 private:
  const ScxSolutionWriter& writer_;
  Solution& solution_;
  Brenn::XmlElement& out_;
  ScxListedValues* listed_;
};

// The items of the lists, by group.
const Items kRunDirectory = {{"Run Directory Options", kInteger},
                             {"Run Directory Location", kText},
                             {"Run Files Root Name", kInteger}};
// Shared by the thermal and coupled details. The strings here and in the lists below are passed on
// exactly as spelled, so a change of case, spacing or wording changes which property is meant.
const Items kSteadyLoads = {{"Transient Thermal Loads to Use for Steady State", kInteger},
                            {"Use Loads at Time", kDouble},
                            {"Thermostat", kInteger},
                            {"Advanced Parameters", kIdArray},
                            {"Generic Entities", kIdArray}};
// The same two items that end kSteadyLoads, kept apart for the flow details, which take them
// without the steady-state load items. A change to one list probably belongs in the other too.
const Items kEntities = {{"Advanced Parameters", kIdArray}, {"Generic Entities", kIdArray}};
// A list of its own, although it has one item, because the thermal and coupled details switch it
// on and off separately from their neighbours.
const Items kParallel = {{"Run Solution in Parallel", kBoolean}};
const Items kCondensation = {{"Condensation Evaporation", kBoolean}};
// Closes the ambient conditions of all three variants and has no switch.
const Items kGravity = {{"Gravitational Acceleration", kDouble}, {"Gravity Direction", kVector}};
const Items kAmbientHumidity = {{"Ambient Humidity", kInteger},
                                {"Ambient Relative Humidity", kDouble},
                                {"Ambient Water Vapor to Dry Air Mass Ratio", kDouble}};
const Items kAmbientScalars = {{"Ambient Scalar", kInteger},
                               {"Ambient Scalar List", kIdArray},
                               {"Ambient Scalar to Mixture Mass Fractions", kDoubleArray}};
// Common to the flow and coupled initial conditions, which put different items before and after
// it. FlowInitialGroup writes it without a switch, followed by the humidity, scalar and water film
// groups, each under its own switch.
const Items kFlowInitial = {{"X Velocity", kDouble},
                            {"Y Velocity", kDouble},
                            {"Z Velocity", kDouble},
                            {"Initial Conditions Pressure", kDouble},
                            {"Initial Conditions Fluid Temperature", kDouble},
                            {"Turbulence Characteristics", kInteger},
                            {"Turbulent Intensity", kDouble},
                            {"Eddy Length", kDouble},
                            {"Turbulent Kinetic Energy", kDouble},
                            {"Dissipation Rate", kDouble},
                            {"Turbulence Dissipation Rate", kDouble}};
const Items kInitialHumidity = {{"Initial Humidity", kInteger},
                                {"Initial Relative Humidity", kDouble},
                                {"Initial Water Vapor to Dry Air Mass Ratio", kDouble}};
const Items kInitialScalars = {{"Initial Scalar", kInteger},
                               {"Initial Scalar List", kIdArray},
                               {"Initial Scalar to Mixture Mass Fractions", kDoubleArray}};
const Items kWaterFilm = {{"Water Content Top", kInteger},    {"Film Thickness Top", kDouble},
                          {"Total Mass Top", kDouble},        {"Surface Density Top", kDouble},
                          {"Water Content Bottom", kInteger}, {"Film Thickness Bottom", kDouble},
                          {"Total Mass Bottom", kDouble},     {"Surface Density Bottom", kDouble}};
// Ends the initial conditions of all three variants. The names differ from the similar pair in
// kSteadyLoads, so the two pairs are separate properties and can both occur in one block.
const Items kInitialLoads = {
    {"Transient Thermal Loads to Use for Steady State Initial Conditions", kInteger},
    {"Initial Conditions Use Loads at Time", kDouble}};
// The whole of the basic restart block and the opening of the advanced one, so an item added here
// appears in both.
const Items kBasicRestart = {{"Perform Restart", kBoolean},
                             {"Restart Files Location", kInteger},
                             {"Restart Directory", kText}};
// The 3D flow list is cut in two because the advanced variant puts its high speed and
// non-Newtonian items between the halves. The basic variant writes the halves back to back.
const Items kFlow3DHead = {{"Non-fluid 2D and 3D Elements Block Flow", kBoolean},
                           {"Slip Walls", kBoolean},
                           {"Use Wall Function", kBoolean},
                           {"Default Wall Friction", kInteger},
                           {"Height", kDouble},
                           {"Default Convection Properties", kInteger},
                           {"Connect Disjoint Fluid Meshes", kBoolean},
                           {"Reference Temperature for Bulk Heat Transfer Coefficient", kInteger},
                           {"Reference Temperature", kDouble},
                           {"Length Scales", kInteger},
                           {"Characteristic Length Scale", kDouble},
                           {"Mean Flow Velocity Scale", kDouble}};
const Items kFlow3DTail = {{"Source of Domain Geometry", kInteger},
                           {"Remove Small Features", kBoolean},
                           {"Tolerance", kInteger},
                           {"Relative Value", kDouble},
                           {"Absolute Value", kDouble},
                           {"Other Geometric Features", kInteger},
                           {"Allow mesh size variations inside fluid domains", kInteger}};
// Opens each transient setup except the orbital one, which needs another item between the two
// times and so spells them out itself.
const Items kStartEnd = {{"Start Time", kDouble}, {"End Time", kDouble}};
// Shared by the three thermal-only transient setups. It is separate from kEndCriteriaHead because
// the orbital setup replaces that head with a longer one of its own but still continues with these
// items.
const Items kCycleIntervalCriteria = {
    {"End Solve if Temperature Between Cycles less than", kDouble},
    {"End Solve if Temperature Between Time Intervals less than", kDouble},
    {"Specify Cycle Period", kDouble},
    {"Specify Time Interval", kDouble}};
const Items kEndCriteriaHead = {{"End", kInteger},
                                {"Maximum Number of Cycles", kInteger},
                                {"Maximum Number of Intervals", kInteger}};
// Kept out of the neighbouring groups because the advanced thermal and orbital setups include it
// while the plain thermal one does not.
const Items kIntegration = {{"Integration Method", kInteger}};
const Items kThermalTimeStep = {{"Thermal Time Step Method", kInteger},
                                {"Thermal Number of Steps", kInteger},
                                {"Thermal Time Step", kDouble},
                                {"Thermal Time Step vs. Time Table", kDoubleOrTable}};
const Items kTimeStepLimits = {{"Maximum Temperature Change", kDouble},
                               {"Minimum Time Step", kDouble},
                               {"Maximum Time Step", kDouble}};
const Items kThermalResults = {{"Thermal Results Type", kInteger},
                               {"Thermal Time Interval", kDouble},
                               {"Thermal Number of Results", kInteger},
                               {"Thermal Output Times", kDoubleArray},
                               {"Thermal Output Time Variation", kDoubleOrTable}};
const Items kOrbitResults = {{"Orbit Results Type", kInteger},
                             {"Orbit Time Interval", kDouble},
                             {"Orbit Number per Orbit", kInteger},
                             {"Orbit Output Times", kDoubleArray},
                             {"Orbit Output Time Variation", kDoubleOrTable},
                             {"Results for Last Orbit only", kBoolean}};
const Items kCyclicResults = {{"Cyclic Thermal Results Type", kInteger},
                              {"Cyclic Time Interval", kDouble},
                              {"Number per Cycle", kInteger},
                              {"Cyclic Output Times", kDoubleArray},
                              {"Cyclic Output Time Variation", kDoubleOrTable},
                              {"Results for Last Cycle Only", kBoolean}};
const Items kSteadyResults = {{"Run to Steady State Thermal Results Type", kInteger},
                              {"Run to Steady State Time Interval", kDouble},
                              {"Number per Time Interval", kInteger},
                              {"Run to Steady State Output Times", kDoubleArray},
                              {"Run to Steady State Output Time Variation", kDoubleOrTable}};
// Written last in the advanced thermal, orbital and advanced coupled setups; the other three
// transient setups leave it out.
const Items kArticulation = {{"Articulation Time Step Option", kInteger},
                             {"Articulation Start Time", kDouble},
                             {"Articulation End Time", kDouble},
                             {"Articulation Calculation Interval", kDouble},
                             {"Articulation Number of Time Steps", kInteger},
                             {"Articulation Times", kDoubleArray},
                             {"Articulation Interval vs Time Table", kDoubleOrTable}};
const Items kFlowTimeStep = {{"Flow Time Step Method", kInteger},
                             {"Flow Number of Steps", kInteger},
                             {"Flow Time Step", kDouble},
                             {"Flow Time Step vs. Time Table", kDoubleOrTable}};
const Items kFlowResults = {{"Flow Results Type", kInteger},
                            {"Flow Time Interval", kDouble},
                            {"Flow Number of Results", kInteger},
                            {"Flow Output Times", kDoubleArray},
                            {"Flow Output Time Variation", kDoubleOrTable}};
// The mapping lists are split in three so that the thermal-flow variant can put its own items
// between the parts, while the thermal variant writes the parts in a row.
const Items kMappingHead = {{"Description", kMultiLineText}, {"Model Results File", kFileName}};
const Items kMappingRunDirectory = {{"Run Directory", kInteger}, {"Run Directory Location", kText}};
const Items kMappingOutputs = {{"Select Output Times", kDoubleArray},
                               {"Nastran", kBoolean},
                               {"Nastran SID Start Number", kInteger},
                               {"Nastran SID Increment", kInteger},
                               {"Ansys", kBoolean},
                               {"Abaqus", kBoolean},
                               {"JEX", kBoolean}};

// A solution's values that the block of no solution type writes (nor anything
// else of the export reads).
const Items kInNoBlock = {{"Initial Temperature", kDouble}};

// Result-group flags (bit i - 1 for flag i).
enum ResultFlag : unsigned {
  // These values have to stay in step with the numbers given to Flags: number n is bit n - 1, so
  // this flag is number 1 and kExportFormatsFlag, at bit 13, is number 14.
  kThermalResultsFlag = 1u << 0,
  kAdvancedThermalFlag = 1u << 1,
  kRadiationFlag = 1u << 2,
  kAdvancedRadiationFlag = 1u << 3,
  kFlowFlag = 1u << 4,
  kAdvancedFlowFlag = 1u << 5,
  kVorticityFlag = 1u << 6,
  kHumidityScalarsFlag = 1u << 7,
  kMachFlag = 1u << 8,
  kAcousticFlag = 1u << 9,
  kDuctFlag = 1u << 10,
  kOrbitalFlag = 1u << 11,
  kRadiativeHeatingFlag = 1u << 12,
  kExportFormatsFlag = 1u << 13
};

// Turns flag numbers into a mask. For example, {1, 3} gives 1 | 4 = 5, which is
// kThermalResultsFlag | kRadiationFlag. Numbers start at 1, since 0 would shift by -1, which is
// undefined. A repeated number does no harm because the bits are or-ed together.
constexpr unsigned Flags(std::initializer_list<int> numbers) {
  unsigned flags = 0;
  for (int n : numbers) flags |= 1u << (n - 1);
  return flags;
}
// The low 14 bits, 16383, one for each enumerator of ResultFlag. A new flag needs the shift raised
// too, or the layouts that start from this mask will not include it.
constexpr unsigned kAllFlags = (1u << 14) - 1;

// The sub-block variants of one pair of codes.
enum class Details { kThermal, kFlow, kCoupled };
// Chosen separately from Details, because the two do not move together: the thermal details are
// paired with kThermal, kAdvancedThermal or kOrbital depending on the row.
enum class Transient { kThermal, kAdvancedThermal, kOrbital, kFlow, kCoupled, kAdvancedCoupled };
// With kNone the 3D flow sub-block is left out altogether and not written empty.
enum class Flow3D { kNone, kBasic, kAdvanced };
// Anything but kNone replaces the usual sub-blocks with a single mapping setup.
enum class Mapping { kNone, kThermalFlow, kThermal };

// One row of the table below. The rows are filled by position, so the order of the fields matters:
// swapping two neighbouring bool fields would still compile and would silently change the output
// of the rows where they differ.
struct Layout {
  int solverCode;
  int solutionCode;
  Details details;
  bool detailsOn;     // every switch of the Details variant
  // Read only for flow and coupled details, where the one value feeds the humidity, scalar and
  // water film switches together. The thermal condition writers take no switches, so the value has
  // no effect in thermal rows.
  bool conditionsOn;  // every switch of AmbientConditions and InitialConditions
  // Chooses between two contents of the restart sub-block; one of the two is written for each
  // layout without a mapping.
  bool advancedRestart;
  // Decides whether the thermal options sub-block is present at all.
  bool thermalOptions;
  Flow3D flow3D;
  Transient transient;
  // A mask of ResultFlag bits, handed unchanged to WriteResultsOptions. The mapping rows hold 0
  // here, which is never read.
  unsigned resultFlags;
  // Tested before all the other choices. When it is not kNone, only this field and the two codes
  // of the row matter.
  Mapping mapping;
};

// Each pair of codes stands here once. Take {1, 3}: flow details without condensation, conditions
// without humidity or scalars, basic restart, no thermal options, basic 3D flow, the flow
// transient setup, and flags 16 + 64 + 8192 = 8272 for flow, vorticity and export formats. Rows
// {1, 6} and {1, 7} differ only in the mask: the first drops the orbital fluxes, the second the
// radiative heating ones. In the last four rows the values before the mapping are mere fillers.
const Layout kLayouts[] = {
    {1, 1, Details::kThermal, false, false, false, false, Flow3D::kNone, Transient::kThermal,
     Flags({1, 3}), Mapping::kNone},
    {1, 2, Details::kThermal, true, false, true, true, Flow3D::kNone, Transient::kAdvancedThermal,
     Flags({1, 2, 3, 4, 11, 13}), Mapping::kNone},
    {1, 3, Details::kFlow, false, false, false, false, Flow3D::kBasic, Transient::kFlow,
     Flags({5, 7, 14}), Mapping::kNone},
    {1, 4, Details::kFlow, true, true, false, false, Flow3D::kAdvanced, Transient::kFlow,
     Flags({5, 6, 7, 8, 9, 10, 11, 14}), Mapping::kNone},
    {1, 5, Details::kCoupled, false, false, false, false, Flow3D::kBasic, Transient::kCoupled,
     Flags({1, 3, 5, 7, 14}), Mapping::kNone},
    {1, 6, Details::kCoupled, true, true, true, true, Flow3D::kAdvanced,
     Transient::kAdvancedCoupled, kAllFlags & ~kOrbitalFlag, Mapping::kNone},
    {1, 7, Details::kCoupled, true, true, true, true, Flow3D::kAdvanced,
     Transient::kAdvancedCoupled, kAllFlags & ~kRadiativeHeatingFlag, Mapping::kNone},
    {1, 8, Details::kThermal, false, false, false, false, Flow3D::kNone, Transient::kThermal,
     Flags({1, 3}), Mapping::kNone},
    {1, 9, Details::kThermal, true, false, true, true, Flow3D::kNone, Transient::kThermal,
     Flags({1, 3, 4, 13}), Mapping::kNone},
    {2, 1, Details::kThermal, true, false, true, true, Flow3D::kNone, Transient::kOrbital,
     Flags({1, 2, 3, 4, 11, 12}), Mapping::kNone},
    {3, 5, Details::kCoupled, false, false, false, false, Flow3D::kBasic, Transient::kCoupled,
     Flags({1, 2, 3, 4, 5, 6, 13, 14}), Mapping::kNone},
    {3, 6, Details::kCoupled, true, true, true, true, Flow3D::kAdvanced,
     Transient::kAdvancedCoupled, kAllFlags & ~kOrbitalFlag, Mapping::kNone},
    {1, 10, Details::kThermal, false, false, false, false, Flow3D::kNone, Transient::kThermal, 0,
     Mapping::kThermalFlow},
    {1, 11, Details::kThermal, false, false, false, false, Flow3D::kNone, Transient::kThermal, 0,
     Mapping::kThermal},
    {2, 10, Details::kThermal, false, false, false, false, Flow3D::kNone, Transient::kThermal, 0,
     Mapping::kThermal},
    {3, 10, Details::kThermal, false, false, false, false, Flow3D::kNone, Transient::kThermal, 0,
     Mapping::kThermalFlow},
};

// Returns the first row that matches both codes, or null for a pair that is not in the table. The
// pointer leads into the static table, so it stays valid and must not be freed.
const Layout* FindLayout(int solverCode, int solutionCode) {
  for (const Layout& layout : kLayouts) {
    if (layout.solverCode == solverCode && layout.solutionCode == solutionCode) return &layout;
  }
  return nullptr;
}

// Builds a sub-block with a builder of the writer and appends it to out.
template <class Build>
void Append(Brenn::XmlElement& out, Build build) {
  // Starts as an unnamed element. The builder assigns a named one over it, so the name comes from
  // the sub-block method and not from here. The block is added even if the builder wrote no
  // properties into it.
  Brenn::XmlElement block;
  build(block);
  out.AddChild(std::move(block));
}

// Appends the sub-blocks of the layout to out.
void AppendSubBlocks(const ScxSolutionWriter& w, const Layout* layout, Brenn::XmlElement& out) {
  if (layout->mapping != Mapping::kNone) {
    Append(out, [&](Brenn::XmlElement& e) {
      if (layout->mapping == Mapping::kThermalFlow) {
        w.WriteThermalFlowMappingSetup(e);
      } else {
        w.WriteThermalMappingSetup(e);
      }
    });
    // Leaving here keeps a mapping layout to its one sub-block. Without the return, the filler
    // values of its row would be taken as real choices and add thermal details, conditions and the
    // rest.
    return;
  }
  const bool on = layout->conditionsOn;
  Append(out, [&](Brenn::XmlElement& e) {
    switch (layout->details) {
      case Details::kThermal:
        // The single details switch means something different in each variant: parallel running
        // for thermal, condensation for flow, and both for coupled.
        w.WriteThermalDetails(e, layout->detailsOn);
        break;
      case Details::kFlow:
        w.WriteFlowDetails(e, layout->detailsOn);
        break;
      case Details::kCoupled:
        w.WriteCoupledDetails(e, layout->detailsOn);
        break;
    }
  });
  Append(out, [&](Brenn::XmlElement& e) {
    if (layout->details == Details::kThermal) w.WriteThermalAmbientConditions(e);
    // One layout value drives both arguments, so humidity and scalars appear together or not at
    // all, although the method could switch them separately.
    if (layout->details == Details::kFlow) w.WriteFlowAmbientConditions(e, on, on);
    if (layout->details == Details::kCoupled) w.WriteCoupledAmbientConditions(e, on, on);
  });
  Append(out, [&](Brenn::XmlElement& e) {
    if (layout->details == Details::kThermal) w.WriteThermalInitialConditions(e);
    if (layout->details == Details::kFlow) w.WriteFlowInitialConditions(e, on, on, on);
    if (layout->details == Details::kCoupled) w.WriteCoupledInitialConditions(e, on, on, on);
  });
  Append(out, [&](Brenn::XmlElement& e) {
    if (layout->advancedRestart) {
      w.WriteAdvancedRestart(e);
    } else {
      w.WriteRestart(e);
    }
  });
  if (layout->thermalOptions) Append(out, [&](Brenn::XmlElement& e) { w.WriteThermalOptions(e); });
  // The basic and advanced tests exclude each other, so at most one 3D flow element is appended;
  // for kNone neither test holds.
  if (layout->flow3D == Flow3D::kBasic)
    Append(out, [&](Brenn::XmlElement& e) { w.WriteFlow3D(e); });
  if (layout->flow3D == Flow3D::kAdvanced) {
    Append(out, [&](Brenn::XmlElement& e) { w.WriteAdvancedFlow3D(e); });
  }
  Append(out, [&](Brenn::XmlElement& e) {
    switch (layout->transient) {
      case Transient::kThermal:
        w.WriteThermalTransientSetup(e);
        break;
      case Transient::kAdvancedThermal:
        w.WriteAdvancedThermalTransientSetup(e);
        break;
      case Transient::kOrbital:
        w.WriteOrbitalTransientSetup(e);
        break;
      case Transient::kFlow:
        w.WriteFlowTransientSetup(e);
        break;
      case Transient::kCoupled:
        w.WriteCoupledTransientSetup(e);
        break;
      case Transient::kAdvancedCoupled:
        w.WriteAdvancedCoupledTransientSetup(e);
        break;
    }
  });
  Append(out, [&](Brenn::XmlElement& e) { w.WriteResultsOptions(e, layout->resultFlags); });
}

}  // namespace

// Fills out with the whole block for the active pair of codes and returns the same reference. It
// works in two parts: the sub-blocks are produced under a list of known values, and that list is
// then asked about the values of the solution that have no place in the block.
Brenn::XmlElement& ScxSolutionWriter::WriteSolutionParameters(Brenn::XmlElement& out) const {
  // The assignment discards whatever out held before, so the caller must add anything of its own
  // afterwards.
  out = Brenn::XmlElement(stSF::Get(kSolutionParametersText));
  const Layout* layout = FindLayout(GetSolverCode(), GetSolutionCode());
  // A pair without a layout yields just the named, empty element. The step that names values
  // without a place is skipped as well.
  if (layout == nullptr) return out;
  ScxListedValues listed;
  // The writer's own listed_ member goes in here, and it is also what the sub-block methods hand
  // to their ListWriter, so the items they write pass through Take. The first callback fills the
  // real block for the active layout. The second runs the same code over the whole table, so that
  // properties belonging to other solution types are met too.
  listed.List(
      listed_, [&] { AppendSubBlocks(*this, layout, out); },
      [&] {
        for (const Layout& each : kLayouts) {
          // A fresh element for each layout, dropped at the end of the round. This pass matters
          // for the calls to Take and not for the XML, so nothing from it reaches out.
          Brenn::XmlElement scratch;
          AppendSubBlocks(*this, &each, scratch);
        }
        // No sub-block method lists these items, so walking the layouts would never meet them and
        // they have to be offered by hand.
        for (const PropertyItem& item : kInNoBlock) listed.Take(item.name, item.kind);
      });
  Solution& solution = SourceSolution();
  // Has to follow List, because it relies on what listed has collected. The second argument is a
  // label made from the solution's name; a solution named A gives "solution A".
  listed.NameWhatHasNoPlace(solution, "solution " + solution.Name());
  return out;
}

// The common opening of each sub-block method. It replaces out with a freshly named element and
// then declares the locals solution and list, so it can stand only once in a scope and needs a
// parameter called out. The element must be assigned before list is used, or the assignment would
// wipe out the properties already written. The last line has no semicolon because the place of use
// supplies it.
#define BRENN_SUBBLOCK(elementText)                \
  out = Brenn::XmlElement(stSF::Get(elementText)); \
  Solution& solution = SourceSolution();           \
  const ListWriter list(*this, solution, out, listed_)

Brenn::XmlElement& ScxSolutionWriter::WriteThermalDetails(Brenn::XmlElement& out,
                                                          bool parallel) const {
  BRENN_SUBBLOCK(kDetailsText);
  // The description comes first here and in the coupled details, while the flow details write the
  // run directory group before it. The order belongs to each variant and is not shared.
  list({{"Description", kMultiLineText}})(kRunDirectory)({{"Solution Type", kInteger}})(
      kSteadyLoads)(kParallel, parallel);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteFlowDetails(Brenn::XmlElement& out,
                                                       bool condensation) const {
  BRENN_SUBBLOCK(kDetailsText);
  list(kRunDirectory)(
      {{"Description", kMultiLineText}, {"Viscous Model", kInteger}, {"Buoyancy", kBoolean}})(
      kCondensation, condensation)({{"Solution Type", kInteger}})(kEntities);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteCoupledDetails(Brenn::XmlElement& out,
                                                          bool advanced) const {
  BRENN_SUBBLOCK(kDetailsText);
  // Combines the thermal and flow items. The one advanced flag controls two separate places,
  // condensation in the middle and parallel running at the end, so they appear or vanish together.
  list({{"Description", kMultiLineText}})(kRunDirectory)({{"Solve Thermal", kBoolean},
                                                          {"Solve Flow", kBoolean},
                                                          {"Viscous Model", kInteger},
                                                          {"Buoyancy", kBoolean}})(
      kCondensation, advanced)({{"Solution Type", kInteger}})(kSteadyLoads)(kParallel, advanced);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteThermalAmbientConditions(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kAmbientConditionsText);
  list({{"Ambient Conditions Pressure", kDouble},
        {"Fluid Temperature", kDoubleOrTable},
        {"Radiative Environment Temperature", kDoubleOrTable}})(kGravity);
  return out;
}

namespace {

// The flow and coupled ambient conditions; coupled adds the radiative environment.
void FlowAmbient(const ListWriter& list, bool radiative, bool humidity, bool scalars) {
  list({{"Ambient Pressure", kInteger},
        {"Ambient Conditions Pressure", kDouble},
        {"Altitude", kDouble},
        {"Fluid Temperature", kDoubleOrTable}})(
      {{"Radiative Environment Temperature", kDoubleOrTable}}, radiative)(
      kAmbientHumidity, humidity)(kAmbientScalars, scalars)(kGravity);
}

// The flow initial group with its switched items.
void FlowInitialGroup(const ListWriter& list, bool humidity, bool scalars, bool waterFilm) {
  list(kFlowInitial)(kInitialHumidity, humidity)(kInitialScalars, scalars)(kWaterFilm, waterFilm);
}

}  // namespace

Brenn::XmlElement& ScxSolutionWriter::WriteFlowAmbientConditions(Brenn::XmlElement& out,
                                                                 bool humidity,
                                                                 bool scalars) const {
  BRENN_SUBBLOCK(kAmbientConditionsText);
  FlowAmbient(list, false, humidity, scalars);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteCoupledAmbientConditions(Brenn::XmlElement& out,
                                                                    bool humidity,
                                                                    bool scalars) const {
  BRENN_SUBBLOCK(kAmbientConditionsText);
  FlowAmbient(list, true, humidity, scalars);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteThermalInitialConditions(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kInitialConditionsText);
  list({{"Thermal Initial Temperature", kInteger},
        {"Initial Temperature Value", kDouble},
        {"Results Directory", kText},
        {"TEMPF File", kFileName}})(kInitialLoads);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteFlowInitialConditions(Brenn::XmlElement& out,
                                                                 bool humidity, bool scalars,
                                                                 bool waterFilm) const {
  BRENN_SUBBLOCK(kInitialConditionsText);
  // The flow variant has its own names for the selector and for the results directory, which the
  // thermal and coupled variants call "Results Directory". These items therefore cannot be moved
  // into a shared list.
  list({{"3D Flow Initial Conditions", kInteger}});
  FlowInitialGroup(list, humidity, scalars, waterFilm);
  list({{"Initial Conditions Results Directory", kText}})(kInitialLoads);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteCoupledInitialConditions(Brenn::XmlElement& out,
                                                                    bool humidity, bool scalars,
                                                                    bool waterFilm) const {
  BRENN_SUBBLOCK(kInitialConditionsText);
  list({{"Initial Conditions", kInteger}, {"Initial Temperature Value", kDouble}});
  FlowInitialGroup(list, humidity, scalars, waterFilm);
  list({{"Results Directory", kText},
        {"Thermal Temperature File", kBoolean},
        {"TEMPF File", kFileName}})(kInitialLoads);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteRestart(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kRestartText);
  list(kBasicRestart);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteAdvancedRestart(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kRestartText);
  // Extends the basic block instead of replacing it, so the three basic items come first in both
  // restart variants.
  list(kBasicRestart)({{"Restart Options", kBoolean},
                       {"Conduction Capacitance Duct", kInteger},
                       {"Thermal Couplings", kInteger},
                       {"Convection Couplings", kInteger},
                       {"Black Body View Factors", kInteger},
                       {"Radiative Conductances", kInteger},
                       {"Solar and Orbital View Factors", kInteger},
                       {"Solar and Orbital Heat Fluxes", kInteger}});
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteThermalOptions(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kThermalText);
  list({{"Include File", kBoolean},
        {"Select File", kFileName},
        {"Ablation-Charring Material", kIdArray}});
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteFlow3D(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kFlow3DText);
  list(kFlow3DHead)(kFlow3DTail);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteAdvancedFlow3D(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kFlow3DText);
  list(kFlow3DHead)({{"High Speed Flow", kBoolean}, {"Non-Newtonian Fluid", kIdArray}})(
      kFlow3DTail);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteThermalTransientSetup(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kTransientSetupText);
  // The plain thermal sequence. The advanced variant repeats it with kIntegration before the time
  // step and kArticulation at the end, so a change to the common part has to be made in both
  // methods.
  list(kStartEnd)(kEndCriteriaHead)(
      kCycleIntervalCriteria)(kThermalTimeStep)(kTimeStepLimits)(kThermalResults)(kCyclicResults)(kSteadyResults);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteAdvancedThermalTransientSetup(
    Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kTransientSetupText);
  list(kStartEnd)(kEndCriteriaHead)(
      kCycleIntervalCriteria)(kIntegration)(kThermalTimeStep)(kTimeStepLimits)(kThermalResults)(kCyclicResults)(kSteadyResults)(kArticulation);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteOrbitalTransientSetup(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kTransientSetupText);
  // Written out in full because the orbital setup puts an extra item between the start and end
  // times and adds orbit limits among the end criteria, which kStartEnd and kEndCriteriaHead
  // cannot express. From kCycleIntervalCriteria on, the shared groups are used again, with the
  // orbit results placed between the thermal and cyclic ones.
  list({{"Start Time", kDouble},
        {"End Jex Space", kInteger},
        {"End Time", kDouble},
        {"Maximum Number of Orbits", kInteger},
        {"Maximum Number of Cycles", kInteger},
        {"Maximum Number of Intervals", kInteger},
        {"End Solve if Temperature Between Orbits less than", kDouble}})(kCycleIntervalCriteria)(
      kIntegration)(kThermalTimeStep)(kTimeStepLimits)(kThermalResults)(kOrbitResults)(
      kCyclicResults)(kSteadyResults)({{"Times and Calculation Interval", kInteger}})(
      kArticulation);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteFlowTransientSetup(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kTransientSetupText);
  list(kStartEnd)(kFlowTimeStep)(kFlowResults);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteCoupledTransientSetup(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kTransientSetupText);
  // Thermal and flow groups alternate, time steps first and then results. The coupled setups take
  // neither the end criteria nor the temperature change limits of the thermal ones.
  list(kStartEnd)(kThermalTimeStep)(kFlowTimeStep)(kThermalResults)(kFlowResults);
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteAdvancedCoupledTransientSetup(
    Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kTransientSetupText);
  list(kStartEnd)(kThermalTimeStep)(kFlowTimeStep)(kThermalResults)(kFlowResults)(kArticulation);
  return out;
}

// Builds the results sub-block from a mask of ResultFlag bits. Groups whose flags are clear are
// left out, so a mask of 0 gives an element without properties. The order is fixed by the code and
// does not depend on the mask.
Brenn::XmlElement& ScxSolutionWriter::WriteResultsOptions(Brenn::XmlElement& out,
                                                          unsigned flags) const {
  BRENN_SUBBLOCK(kResultsOptionsText);
  // True when at least one of the given bits is set, not all of them. A call with two flags joined
  // by | therefore means either one.
  auto has = [flags](unsigned flag) { return (flags & flag) != 0; };
  // The thermal items are split around the Joule item, which needs the advanced flag, so that it
  // keeps its place in the middle. With a mask of 5, as for {1, 1}, the first and last groups are
  // written and the Joule item is skipped.
  list(
      {
          {"Temperatures", kBoolean},
          {"Temperature Results Location", kInteger},
          {"Min/Max Temperatures and Occurrence Times", kBoolean},
          {"Conductive Fluxes", kBoolean},
          {"Conductive Fluxes Results Location", kInteger},
          {"Temperature Gradients", kBoolean},
          {"Temperature Gradients Results Location", kInteger},
          {"Total Loads and Fluxes", kBoolean},
          {"Residuals", kBoolean},
          {"Free and Forced Convection Coefficients", kBoolean},
      },
      has(kThermalResultsFlag | kAdvancedThermalFlag))({{"Joule Data", kBoolean}},
                                                       has(kAdvancedThermalFlag))(
      {{"Phase Change Quality", kBoolean}, {"RC Products", kBoolean}},
      has(kThermalResultsFlag | kAdvancedThermalFlag));
  // The basic or the advanced flag opens the general radiation items; the advanced one alone adds
  // the three in the middle. For {1, 1}, whose mask has only the basic flag, the view factor sums
  // are followed directly by the net radiative fluxes.
  const bool radiation = has(kRadiationFlag | kAdvancedRadiationFlag);
  list({{"View factors Sums", kBoolean}}, radiation)(
      {{"Apparent Temperatures", kBoolean}, {"Radiances", kBoolean}, {"Fluences", kBoolean}},
      has(kAdvancedRadiationFlag))({{"Net Radiative Fluxes", kBoolean},
                                    {"Radiosity Fluxes", kBoolean},
                                    {"Irradiance Fluxes", kBoolean}},
                                   radiation);
  // Guards all the flow items. The vorticity, humidity, Mach and acoustic flags have no effect
  // unless the basic or advanced flow flag is set too. For {3, 5} both flow flags are set but flag
  // 7 is not, so the PPD and PMV items are written and the vorticity item is left out.
  const bool flow = has(kFlowFlag | kAdvancedFlowFlag);
  list({{"Flow Temperatures", kBoolean},
        {"Velocities", kBoolean},
        {"Velocities Adjusted", kBoolean}},
       flow)({{"Vorticity", kBoolean}}, flow && has(kVorticityFlag))(
      {{"Pressures", kBoolean},
       {"Local and Bulk Convection Coefficients", kBoolean},
       {"K-Epsilon Turbulence", kBoolean},
       {"Fluid Densities", kBoolean},
       {"Shear Stresses", kBoolean},
       {"Roughness", kBoolean},
       {"Y+", kBoolean},
       {"Surface Pressure", kBoolean},
       {"Mass Fluxes", kBoolean},
       {"Convective Fluxes", kBoolean}},
      flow)({{"Humidity and Scalars", kBoolean}}, flow && has(kHumidityScalarsFlag))(
      {{"PPD", kBoolean}, {"PMV", kBoolean}}, flow && has(kAdvancedFlowFlag))(
      {{"Mach Numbers", kBoolean}}, flow && has(kMachFlag))({{"Acoustic Power Density", kBoolean}},
                                                            flow && has(kAcousticFlag))(
      {{"Pressure and Shear Resultants", kBoolean}}, flow)(
      {{"Results Condensation Evaporation", kBoolean}}, flow && has(kHumidityScalarsFlag));
  // From here on each group depends on a single flag of its own, independent of the thermal,
  // radiation and flow tests above. That is how a layout without 3D flow, such as {1, 2}, still
  // gets the duct items through flag 11.
  list({{"Velocities Duct", kBoolean},
        {"Pressures Duct", kBoolean},
        {"Densities Duct", kBoolean},
        {"Mass Flows Duct", kBoolean},
        {"Reynold Numbers", kBoolean}},
       has(kDuctFlag))({{"Solar and Planet View Factors", kBoolean},
                        {"Orbital Absorbed Fluxes", kBoolean},
                        {"Orbital Incident Fluxes", kBoolean},
                        {"Orbital Transmitted Fluxes", kBoolean},
                        {"Orbital Reflected Fluxes", kBoolean}},
                       has(kOrbitalFlag))({{"Radiative Absorbed Fluxes", kBoolean},
                                           {"Radiative Incident Fluxes", kBoolean},
                                           {"Radiative Transmitted Fluxes", kBoolean},
                                           {"Radiative Reflected Fluxes", kBoolean}},
                                          has(kRadiativeHeatingFlag))(
      {{"Tecplot", kBoolean}, {"CGNS", kBoolean}}, has(kExportFormatsFlag));
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteThermalFlowMappingSetup(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kMappingSetupText);
  // Fits its own items into the gaps between the three shared mapping lists: the source units
  // after the head, the flow pressure and data choices after the run directory, and the mapped
  // quantities after the outputs.
  list(kMappingHead)({{"Source Model Solution Units", kText}})(
      kMappingRunDirectory)({{"Flow Pressure Flow", kInteger},
                             {"Data to Map", kInteger},
                             {"Flow Pressure", kInteger}})(
      kMappingOutputs)({{"Temperatures", kBoolean},
                        {"Heat Transfer Coefficients and Temperatures", kBoolean},
                        {"Heat Fluxes", kBoolean}});
  return out;
}

Brenn::XmlElement& ScxSolutionWriter::WriteThermalMappingSetup(Brenn::XmlElement& out) const {
  BRENN_SUBBLOCK(kMappingSetupText);
  // The shared mapping lists alone, with nothing between them, so any item added to one of those
  // lists shows up in both mapping variants.
  list(kMappingHead)(kMappingRunDirectory)(kMappingOutputs);
  return out;
}

#undef BRENN_SUBBLOCK

}  // namespace BrennVorn
