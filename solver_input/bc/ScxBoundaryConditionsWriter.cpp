/*
 * Writes the boundary conditions and simulation objects of a solution as nested tags, one block
 * per call. The solver and solution codes become SolutionFlags; from these, ListsOf picks the
 * lists of the block and their order, while kCards decides which card names are enabled, which
 * list they go into and which flags their entries get. Write sorts the conditions into buckets by
 * list and then writes the lists, so both tables must agree on a list for its entries to appear.
 * The objects block also reports what no block writes, so it has to be the last one written.
 * WriteReportList produces the report list alone, from flags given by its caller.
 */
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"

#include <map>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringTable.h"
#include "solver_input/bc/LbcEntrySpecs.h"

namespace BrennVorn {

namespace {

using F = SolutionFlags;

// One run of card names (string-table ids first..last) that go into one list
// of the blocks in modes: the condition under which they are written and the
// flags their entry writer takes.
struct CardRow {
  // The run includes both ends, so a single card has first equal to last. Runs must not cover
  // cards that differ in list, condition or flags.
  int first;
  int last;
  unsigned modes;  // bit per BoundaryListKind
  // The list must also be added by ListsOf for the same block and solution. Otherwise the entries
  // are sorted into a bucket that is never written, without a warning.
  int listId;
  // Plain function pointers are enough because the lambdas in kCards capture nothing; a condition
  // that captures a variable would not convert.
  bool (*enabled)(const F&);
  EntryFlags (*flags)(const F&);
};

constexpr unsigned kLoadsMode = 1u << kLoadsBlock;
constexpr unsigned kConstraintsMode = 1u << kConstraintsBlock;
// Mapping cards belong to two blocks, so a row with this mask is matched when either the
// constraints or the mapping block is written.
constexpr unsigned kMappingModes = (1u << kConstraintsBlock) | (1u << kMappingBlock);
constexpr unsigned kObjectsMode = 1u << kObjectsBlock;

// List names (string-table ids).
enum ListId : int {
  // The enumeration is unscoped so that its values convert to int and can stand beside the bc_text
  // list ids in kCards and ListsOf.
  kTemperatureList = 552,
  kSERadiationList = 556,
  kConvectionList = 558,
  kFlowBcList = 563,
  kFlowSurfaceList = 570,
  kFlowBlockageList = 576,
  kScreenList = 580,
  kThermalCouplingList = 583,
  kRadiationList = 592,
  kFluidDomainList = 599,
  kSymmetryPlaneList = 1102,
  kSupersonicInletList = 1105,
  kAdvancedThermalCouplingList = 1135,
  kConvectionCouplingList = 1143,
  kInterfaceResistanceList = 1150,
  kThermalCouplingContactList = 1155,
  kRadiativeElementSubdivisionList = 1170,
  kOrbitalHeatingList = 1175,
  kSolarHeatingList = 1184,
  kRadiativeHeatingList = 1250,
  kPeltierCoolerList = 1280,
  kRotatingFrameList = 1292,
  kTranslatingFrameList = 1297,
  kInitial3DFlowList = 1305,
  kArticulationList = 1322,
  kJouleHeatingList = 1325,
  kSelectiveResultsList = 1384,
  kDuctBCList = 1392,
  kPeriodicityList = 1420,
  kInitialConditionsList = 1466,
  kParticleInjectionList = 1516,
  kMixingPlaneList = 1697,
  kMappingList = 1922
};

bool Thermal(const F& f) { return f.thermal; }
bool Flow(const F& f) { return f.flow; }
bool ThermalOrFlow(const F& f) { return f.thermal || f.flow; }
bool AdvancedThermal(const F& f) { return f.advancedThermal; }
bool AdvancedFlow(const F& f) { return f.advancedFlow; }
// The Flat conditions are false for axisymmetric solutions. With solver code 1, solution 8 passes
// Thermal but not FlatThermal, so card 2351 is written there and cards 2352 and 2353 are not.
bool FlatThermal(const F& f) { return f.thermal && !f.axisymmetric; }
bool FlatAdvancedThermal(const F& f) { return f.advancedThermal && !f.axisymmetric; }
// True for solver code 1 with solution code 7, which sets complete, and for solver code 2 with any
// solution code, since skarn depends on the solver alone. Callers add their own thermal condition.
bool SpaceOrbit(const F& f) { return f.complete || f.skarn; }
bool AdvancedOrKwb(const F& f) { return f.advancedThermal || f.kwb; }

EntryFlags NoFlags(const F&) { return {}; }
EntryFlags LayeredFlags(const F& f) {
  EntryFlags e;
  e.layered = f.Layered();
  return e;
}
// Starts from LayeredFlags, so a change to the layered rule reaches the thermal loads as well.
EntryFlags ThermalLoadFlags(const F& f) {
  EntryFlags e = LayeredFlags(f);
  e.thermalItems = f.thermal;
  e.advancedOrKwb = AdvancedOrKwb(f);
  return e;
}
EntryFlags Initial3DFlowFlags(const F& f) {
  EntryFlags e;
  e.humidity = e.scalars = f.advancedFlow;
  return e;
}
// Shared by the flag functions in kCards and by WriteReportList, which keeps the two ways of
// writing reports on the same three members. The arguments are three bools in a row, so their
// order needs care.
EntryFlags ItemFlags(bool thermalItems, bool flowItems, bool axisymmetric) {
  EntryFlags e;
  e.thermalItems = thermalItems;
  e.flowItems = flowItems;
  e.axisymmetric = axisymmetric;
  return e;
}
EntryFlags DeactivationFlags(const F& f) { return ItemFlags(f.thermal, f.flow, false); }
// The per-element report is enabled by Thermal alone, so flowItems comes out true whenever kCards
// uses this function. WriteReportList lets its caller decide that value instead.
EntryFlags PerElementFlags(const F& f) {
  return ItemFlags(f.thermal, f.thermal || f.flow, f.axisymmetric);
}
EntryFlags RegionFlags(const F& f) { return ItemFlags(f.thermal, f.flow, f.axisymmetric); }
EntryFlags HeatMapFlags(const F& f) { return ItemFlags(false, false, f.axisymmetric); }
// Inlets and openings name scalars in advanced flow; the fan-controller group
// is always written in advanced flow and kwb solutions.
EntryFlags FlowBcFlags(const F& f) {
  EntryFlags e;
  e.scalars = f.advancedFlow;
  e.controller = f.advancedFlow || f.kwb;
  return e;
}
EntryFlags RadiationFlags(const F& f) {
  EntryFlags e;
  e.advancedOrKwb = AdvancedOrKwb(f);
  return e;
}
EntryFlags ArticulationFlags(const F& f) {
  EntryFlags e;
  // The row for card 2367 already requires FlatAdvancedThermal, so within Write it is SpaceOrbit
  // that decides the result.
  e.jointAlways = FlatAdvancedThermal(f) && SpaceOrbit(f);
  return e;
}
EntryFlags SelectiveResultsFlags(const F& f) {
  EntryFlags e;
  // False just for a kwb solution without advanced flow: solver code 3 with solution 5 gives
  // false, with solution 6 true, and solver code 1 with solution 3 true.
  e.vorticity = f.advancedFlow || !f.kwb;
  e.humidity = e.mach = f.advancedFlow;
  return e;
}

// Every card name the writer knows. Card names outside these runs (for example
// "Surface-to-Surface Thermal Contact") are never written.
const CardRow kCards[] = {
    {2290, 2292, kLoadsMode, bc_text::kThermalLoadList, Thermal, ThermalLoadFlags},
    {2293, 2293, kConstraintsMode, kTemperatureList, ThermalOrFlow, LayeredFlags},
    {2294, 2294, kConstraintsMode, kInitialConditionsList, ThermalOrFlow, NoFlags},
    {2295, 2297, kConstraintsMode, kInitialConditionsList, Flow, NoFlags},
    {2298, 2300, kConstraintsMode, kInitialConditionsList, AdvancedFlow, NoFlags},
    {2301, 2301, kConstraintsMode, kInitial3DFlowList, Flow, Initial3DFlowFlags},
    {2302, 2302, kConstraintsMode, kSERadiationList, Thermal, NoFlags},
    {2303, 2305, kConstraintsMode, kConvectionList, Thermal, NoFlags},
    {2306, 2306, kMappingModes, kMappingList, Thermal, LayeredFlags},
    {2307, 2307, kMappingModes, kMappingList, FlatThermal, NoFlags},
    {2308, 2308, kMappingModes, kMappingList, Thermal, NoFlags},
    {2309, 2309, kMappingModes, kMappingList, Flow, NoFlags},
    {2310, 2310, kMappingModes, kMappingList, [](const F& f) { return f.mapping; }, NoFlags},
    {2311, 2311, kMappingModes, kMappingList, [](const F& f) { return f.flowMapping; }, NoFlags},
    {2312, 2312, kMappingModes, kMappingList,
     [](const F& f) { return f.mapping && !f.axisymmetric; }, NoFlags},
    {2313, 2313, kMappingModes, kMappingList, [](const F& f) { return f.mapping; }, NoFlags},
    {2314, 2318, kObjectsMode, kFlowBcList, Flow, FlowBcFlags},
    {2319, 2319, kObjectsMode, kSupersonicInletList, AdvancedFlow, NoFlags},
    {2320, 2323, kObjectsMode, kFlowSurfaceList, Flow, NoFlags},
    {2324, 2327, kObjectsMode, kFlowBlockageList, Flow, NoFlags},
    {2328, 2328, kObjectsMode, kScreenList, Flow, NoFlags},
    {2329, 2330, kObjectsMode, kFluidDomainList, Flow, NoFlags},
    {2331, 2331, kObjectsMode, kSymmetryPlaneList, Flow, NoFlags},
    {2332, 2333, kObjectsMode, kMixingPlaneList, AdvancedFlow, NoFlags},
    {2334, 2335, kObjectsMode, kRotatingFrameList, AdvancedFlow, NoFlags},
    {2336, 2336, kObjectsMode, kTranslatingFrameList, AdvancedFlow, NoFlags},
    {2337, 2340, kObjectsMode, kPeriodicityList, AdvancedFlow, NoFlags},
    {2341, 2341, kObjectsMode, kParticleInjectionList, AdvancedFlow, NoFlags},
    {2342, 2344, kObjectsMode, kThermalCouplingList, Thermal, NoFlags},
    {2345, 2347, kObjectsMode, kAdvancedThermalCouplingList, AdvancedThermal, NoFlags},
    {2348, 2350, kObjectsMode, kConvectionCouplingList, FlatAdvancedThermal, NoFlags},
    {2351, 2351, kObjectsMode, kInterfaceResistanceList, Thermal, NoFlags},
    {2352, 2353, kObjectsMode, kInterfaceResistanceList, FlatThermal, NoFlags},
    {2355, 2355, kObjectsMode, kThermalCouplingContactList, FlatThermal, NoFlags},
    {2356, 2357, kObjectsMode, kRadiationList, Thermal, RadiationFlags},
    {2358, 2358, kObjectsMode, kRadiativeElementSubdivisionList, FlatAdvancedThermal, NoFlags},
    {2359, 2360, kObjectsMode, kOrbitalHeatingList,
     [](const F& f) { return f.thermal && SpaceOrbit(f); }, NoFlags},
    {2361, 2362, kObjectsMode, kSolarHeatingList,
     [](const F& f) { return FlatAdvancedThermal(f) && !SpaceOrbit(f); }, NoFlags},
    {2363, 2364, kObjectsMode, kSolarHeatingList,
     [](const F& f) { return FlatAdvancedThermal(f) && SpaceOrbit(f); }, NoFlags},
    {2365, 2366, kObjectsMode, kRadiativeHeatingList, AdvancedThermal, NoFlags},
    {2367, 2367, kObjectsMode, kArticulationList, FlatAdvancedThermal, ArticulationFlags},
    {2368, 2368, kObjectsMode, kPeltierCoolerList,
     [](const F& f) { return f.thermal && (FlatAdvancedThermal(f) || f.kwb); }, NoFlags},
    {2369, 2371, kObjectsMode, kJouleHeatingList,
     [](const F& f) { return f.thermal && (FlatAdvancedThermal(f) || f.kwb); }, NoFlags},
    {2372, 2375, kObjectsMode, kDuctBCList,
     [](const F& f) {
       // Either advanced flag will do here, while card 2376 below needs advanced flow. With solver
       // code 1, solution 2 is advanced thermal without flow, so it enables 2372 to 2375 but not
       // 2376; solution 9 is axisymmetric and enables none of them.
       return ThermalOrFlow(f) && (f.advancedThermal || f.advancedFlow) && !f.axisymmetric;
     },
     NoFlags},
    {2376, 2376, kObjectsMode, kDuctBCList,
     [](const F& f) { return ThermalOrFlow(f) && f.advancedFlow && !f.axisymmetric; }, NoFlags},
    {2377, 2381, kObjectsMode, bc_text::kOverrideSetThermalList, Thermal, LayeredFlags},
    {2382, 2382, kObjectsMode, bc_text::kOverrideSetThermalList, AdvancedThermal, LayeredFlags},
    {2383, 2383, kObjectsMode, bc_text::kDeactivationSetList,
     [](const F& f) { return ThermalOrFlow(f) && !AdvancedOrKwb(f); }, DeactivationFlags},
    {2384, 2384, kObjectsMode, bc_text::kDeactivationSetList,
     [](const F& f) { return ThermalOrFlow(f) && AdvancedOrKwb(f); }, DeactivationFlags},
    {2385, 2385, kObjectsMode, kSelectiveResultsList, Flow, SelectiveResultsFlags},
    {2386, 2386, kObjectsMode, bc_text::kReportList, Thermal, PerElementFlags},
    {2387, 2388, kObjectsMode, bc_text::kReportList, ThermalOrFlow, RegionFlags},
    {2389, 2390, kObjectsMode, bc_text::kReportList, Flow, NoFlags},
    {2391, 2391, kObjectsMode, bc_text::kReportList, Thermal, HeatMapFlags},
};

// The lists of a block in writing order.
std::vector<int> ListsOf(int mode, const F& f) {
  std::vector<int> lists;
  // One id at a time: GCC's optimizer warns, wrongly, of an overflow when a short
  // list is inserted whole.
  auto add = [&lists](bool when, std::initializer_list<int> ids) {
    if (!when) return;
    for (const int id : ids) lists.push_back(id);
  };
  switch (mode) {
    case kLoadsBlock:
      add(true, {bc_text::kThermalLoadList});
      break;
    case kConstraintsBlock:
      // A thermal or flow solution has the mapping list in any case, at the end. A solution that
      // only maps has no other constraints list, and one with no flags set gets an empty vector.
      if (f.thermal || f.flow) {
        add(true, {kTemperatureList, kInitialConditionsList});
        add(f.flow, {kInitial3DFlowList});
        add(f.thermal, {kSERadiationList, kConvectionList});
        add(true, {kMappingList});
      } else {
        add(f.mapping || f.flowMapping, {kMappingList});
      }
      break;
    case kMappingBlock:
      add(f.thermal || f.flow || f.mapping || f.flowMapping, {kMappingList});
      break;
    case kObjectsBlock:
      // The flow lists come before the thermal ones, and a coupled solution gets both groups.
      // Lists that both branches could add are guarded so that none appears twice.
      if (f.flow) {
        add(true, {kFlowBcList});
        add(f.advancedFlow, {kSupersonicInletList});
        add(true, {kFlowSurfaceList, kFlowBlockageList, kScreenList, kFluidDomainList,
                   kSymmetryPlaneList});
        add(f.advancedFlow, {kMixingPlaneList, kRotatingFrameList, kTranslatingFrameList,
                             kPeriodicityList, kParticleInjectionList});
        add(true, {kSelectiveResultsList});
        // The test for missing advanced thermal keeps this list from being added again by the
        // thermal branch below. It applies to solver code 1 with solution 4; solution 6 gets the
        // list from the thermal branch.
        add(f.advancedFlow && !f.advancedThermal, {kConvectionCouplingList});
      }
      if (f.thermal) {
        const bool flatAdvanced = FlatAdvancedThermal(f);
        add(true, {kThermalCouplingList});
        add(f.advancedThermal, {kAdvancedThermalCouplingList});
        add(flatAdvanced, {kConvectionCouplingList});
        add(true, {kInterfaceResistanceList});
        add(!f.axisymmetric, {kThermalCouplingContactList});
        add(true, {kRadiationList});
        add(flatAdvanced, {kRadiativeElementSubdivisionList});
        add(SpaceOrbit(f), {kOrbitalHeatingList});
        add(flatAdvanced, {kSolarHeatingList});
        add(f.advancedThermal, {kRadiativeHeatingList});
        add(flatAdvanced, {kArticulationList});
        add(flatAdvanced || f.kwb, {kPeltierCoolerList, kJouleHeatingList});
        // A solution with both thermal and flow gets the deactivation and report lists from here.
        // The flow branch that follows is an else, which keeps them from being written a second
        // time.
        add(true, {bc_text::kOverrideSetThermalList, bc_text::kDeactivationSetList,
                   bc_text::kReportList});
      } else if (f.flow) {
        add(true, {bc_text::kDeactivationSetList, bc_text::kReportList});
      }
      // Stands outside both branches because either advanced flag can bring it in, and a coupled
      // solution must still get it once, after the other lists. The condition matches the one for
      // cards 2372 to 2375.
      add((f.advancedThermal || f.advancedFlow) && !f.axisymmetric, {kDuctBCList});
      break;
    default:
      break;
  }
  return lists;
}

// The constraints and mapping blocks use the same element name, so the output does not show by its
// tag which of the two was asked for. Write rejects modes out of range first, so the default case
// stands for the objects block.
int BlockElementOf(int mode) {
  switch (mode) {
    case kLoadsBlock:
      return bc_text::kLoads;
    case kConstraintsBlock:
    case kMappingBlock:
      return bc_text::kConstraints;
    default:
      return bc_text::kSimulationObjects;
  }
}

// The indent must not be negative: the cast to an unsigned size would turn it into a huge length.
void WriteTag(std::ostream& os, int indent, int nameId, bool closing) {
  os << std::string(static_cast<std::size_t>(indent), ' ') << (closing ? "</" : "<")
     << stSF::Get(nameId) << ">\n";
}

}  // namespace

// Solver code 1 has the full range of solution codes, 2 and 3 a few each. A pair that is not
// listed sets none of the thermal, flow or mapping flags, so its blocks come out without lists.
SolutionFlags SolutionFlags::FromCodes(int solverCode, int solutionCode) {
  SolutionFlags f;
  f.skarn = solverCode == 2;
  f.kwb = solverCode == 3;
  // Sets the four main flags in one call; complete, axisymmetric and the mapping flags are
  // assigned separately where they apply. Each call that sets an advanced flag also sets its basic
  // one, and the conditions above rely on that.
  auto set = [&f](bool thermal, bool advancedThermal, bool flow, bool advancedFlow) {
    f.thermal = thermal;
    f.advancedThermal = advancedThermal;
    f.flow = flow;
    f.advancedFlow = advancedFlow;
  };
  if (solverCode == 1) {
    switch (solutionCode) {
      case 1:
        set(true, false, false, false);
        break;
      case 2:
        set(true, true, false, false);
        break;
      case 3:
        set(false, false, true, false);
        break;
      case 4:
        set(false, false, true, true);
        break;
      case 5:
        set(true, false, true, false);
        break;
      case 6:
        set(true, true, true, true);
        break;
      case 7:
        set(true, true, true, true);
        // This is the one difference from solution 6. Through SpaceOrbit it adds orbital heating
        // and replaces solar cards 2361 and 2362 by 2363 and 2364.
        f.complete = true;
        break;
      case 8:
        set(true, false, false, false);
        f.axisymmetric = true;
        break;
      case 9:
        set(true, true, false, false);
        f.axisymmetric = true;
        break;
      case 10:
        f.mapping = f.flowMapping = true;
        break;
      case 11:
        // Without flowMapping, card 2311 stays disabled, and the axisymmetric flag disables card
        // 2312; cards 2310 and 2313 remain.
        f.mapping = f.axisymmetric = true;
        break;
      default:
        break;
    }
  } else if (solverCode == 2) {
    // Solution code 1 means more here than under solver code 1: advanced thermal is set too. The
    // codes have no meaning without the solver they belong to.
    if (solutionCode == 1) set(true, true, false, false);
    if (solutionCode == 10) f.mapping = true;
  } else if (solverCode == 3) {
    if (solutionCode == 5) set(true, false, true, false);
    if (solutionCode == 6) set(true, true, true, true);
    if (solutionCode == 10) f.mapping = f.flowMapping = true;
  }
  return f;
}

namespace {

// What the objects block, written last, says of the cards no block of this
// solution's file writes: those no block writes in any solution, and the
// deactivation sets of the kind this solution's file has no place for (both
// kinds share one list, so such a set is not passed over as an object of
// another analysis would be).
struct UnwrittenCards {
  std::set<std::string> written;   // the cards some block writes in some solution
  std::set<std::string> unplaced;  // the deactivation sets this solution's file lacks
  // The other cards no block writes in this solution (the flow conditions of
  // a thermal solution): named, not counted as failures.
  std::set<std::string> elsewhere;

  // Goes through the runs of all blocks, not just those of the block being written, because the
  // question is whether a card has a place anywhere in the file.
  explicit UnwrittenCards(const SolutionFlags& flags) {
    std::set<std::string> here;
    for (const CardRow& row : kCards)
      for (int id = row.first; id <= row.last; ++id) {
        written.insert(stSF::Get(id));
        // With solver code 1 and solution 1, AdvancedOrKwb is false, so card 2383 has its place
        // and 2384 lands in unplaced; solution 2 turns this round. In a mapping solution neither
        // is enabled and both are unplaced.
        if (row.listId == bc_text::kDeactivationSetList && !row.enabled(flags))
          unplaced.insert(stSF::Get(id));
        if (row.enabled(flags)) here.insert(stSF::Get(id));
      }
    // This needs the finished sets, so it cannot be folded into the loop above. The result is
    // written without here and without unplaced, which keeps a card from being in two of the
    // reported groups.
    for (const std::string& card : written)
      if (here.count(card) == 0 && unplaced.count(card) == 0) elsewhere.insert(card);
  }
};

}  // namespace

int ScxBoundaryConditionsWriter::Write(std::ostream& os, int indent, int mode, int solverCode,
                                       int solutionCode, Solution& solution) {
  // A mode out of range writes nothing, not even the block tags, and counts no failures. The check
  // also protects the shift by mode further down.
  if (mode < kLoadsBlock || mode > kObjectsBlock) return 0;
  const SolutionFlags flags = SolutionFlags::FromCodes(solverCode, solutionCode);
  const std::vector<int> lists = ListsOf(mode, flags);

  // Card name -> its row when the type is written in this block, null when the
  // block knows the type but does not write it in this solution.
  struct Card {
    // Points into the static kCards table, so it stays valid for the whole call.
    const CardRow* row;
    int id;
  };
  std::map<std::string, Card> cards;
  for (const CardRow& row : kCards) {
    // The mapping runs carry two mode bits and pass for both blocks; the other runs pass for one.
    if ((row.modes & (1u << mode)) == 0) continue;
    const bool enabled = row.enabled(flags);
    for (int id = row.first; id <= row.last; ++id) {
      cards[stSF::Get(id)] = Card{enabled ? &row : nullptr, id};
    }
  }

  LbcManager& manager = *solution.GetLbcManager();
  // Conditions are stored by position instead of being written at once, since the file is ordered
  // by list while the manager holds them in its own order. Within a list the manager's order is
  // kept.
  std::map<int, std::vector<int>> buckets;  // list -> LBC positions in host order
  int skipped = 0;
  const UnwrittenCards unwritten(flags);
  for (LbcIterator it(&manager); it.Index() < manager.Size(); ++it) {
    // A card that no block writes, or a deactivation set this solution's file
    // has no place for, is told once, with the block written last.
    if (mode == kObjectsBlock && unwritten.written.count(it.cardName()) == 0) {
      AddSkipWarning(it, "The solver input writer cannot write %s = %s");
      ++skipped;
      continue;
    }
    if (mode == kObjectsBlock && unwritten.unplaced.count(it.cardName()) != 0) {
      AddSkipWarning(it, "%s %s is not written: the solver input file of this solution has no "
                         "place for it");
      ++skipped;
      continue;
    }
    if (mode == kObjectsBlock && unwritten.elsewhere.count(it.cardName()) != 0) {
      // Named for the user but not added to skipped, unlike the two cases above, so a thermal
      // solution that still holds flow conditions does not return failures for them.
      NameUnplaced(it);
      continue;
    }
    const auto card = cards.find(it.cardName());
    if (card == cards.end()) continue;
    // The type belongs to this block but is switched off for this solution. The second loop relies
    // on this check, because it uses row without testing it for null.
    if (card->second.row == nullptr) continue;
    buckets[card->second.row->listId].push_back(it.Index());
  }

  const int listIndent = indent + 2;
  const int entryIndent = indent + 4;
  WriteTag(os, indent, BlockElementOf(mode), false);
  for (int list : lists) {
    WriteTag(os, listIndent, list, false);
    // Indexing creates an empty bucket for a list without conditions, so its opening and closing
    // tags are still written with nothing between them.
    for (int index : buckets[list]) {
      LbcIterator it(&manager, index);
      // The name was found in cards when the position was stored, so the lookup succeeds as long
      // as the manager's contents do not change between the two loops.
      const Card& card = cards.at(it.cardName());
      const EntrySpec* spec = FindEntrySpec(card.id);
      // A card can have a run in kCards and yet no entry in the spec tables. It is then warned
      // about and counted here, and the other entries of the list are still written.
      if (spec == nullptr) {
        AddSkipWarning(it, "The solver input writer cannot write %s = %s");
        ++skipped;
        continue;
      }
      ForObject([&] { return ObjectName(it.cardName(), it.Name()); },
                [&] { WriteEntry(os, entryIndent, it, skipped, *spec, card.row->flags(flags)); });
    }
    WriteTag(os, listIndent, list, true);
  }
  WriteTag(os, indent, BlockElementOf(mode), true);
  return skipped;
}

// Writes the report list without its surrounding block. The caller passes the flags directly, so
// no solver or solution code is needed, and the return value counts skipped entries as in Write.
int ScxBoundaryConditionsWriter::WriteReportList(std::ostream& os, int indent, Solution& solution,
                                                 bool thermal, bool reportPerElementFlow, bool flow,
                                                 bool axisymmetric) {
  const EntryFlags perElement = ItemFlags(thermal, reportPerElementFlow, axisymmetric);
  const EntryFlags regions = ItemFlags(thermal, flow, axisymmetric);
  const EntryFlags heatMaps = ItemFlags(false, false, axisymmetric);
  // Repeats the ids and flag choices of the report rows 2386 to 2391 in kCards, so a new report
  // card has to be added in both places. Unlike there, no condition switches a card off: the flags
  // shape the entries but do not suppress them.
  const std::map<std::string, std::pair<int, EntryFlags>> reports = {
      {stSF::Get(2386), {2386, perElement}},   {stSF::Get(2387), {2387, regions}},
      {stSF::Get(2388), {2388, regions}},      {stSF::Get(2389), {2389, EntryFlags()}},
      {stSF::Get(2390), {2390, EntryFlags()}}, {stSF::Get(2391), {2391, heatMaps}}};

  int skipped = 0;
  LbcManager& manager = *solution.GetLbcManager();
  WriteTag(os, indent, bc_text::kReportList, false);
  // One pass is enough because there is a single list, and the entries come out in the manager's
  // order. Cards that are not reports are passed over without a warning or a count.
  for (LbcIterator it(&manager); it.Index() < manager.Size(); ++it) {
    const auto report = reports.find(it.cardName());
    if (report == reports.end()) continue;
    ForObject([&] { return ObjectName(it.cardName(), it.Name()); },
              [&] {
                WriteEntry(os, indent + 2, it, skipped, *FindEntrySpec(report->second.first),
                           report->second.second);
              });
  }
  WriteTag(os, indent, bc_text::kReportList, true);
  return skipped;
}

}  // namespace BrennVorn
