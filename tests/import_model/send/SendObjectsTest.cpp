/*
 * Builds small models in memory, sends them to the host and checks what arrives, from the whole
 * SendModel run down to a single SendLbc call. A test fills a HostModel, takes the FeModel from
 * Model(), runs one or more senders, and reads back either the host's store through a query or the
 * LBC and modeling-object managers. The senders share the table and region maps, the policy set
 * and the LBC ids recorded in the model by entity address. Loads and simulation objects therefore
 * go out before the solutions that list them, and fields before a solution that refers to a table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/OptionMap.h"
#include "host/standin/Builder.h"
#include "host/standin/Query.h"
#include "import_model/LogCapture.h"
#include "import_model/model/TypedEntities.h"
#include "import_model/send/SendFem.h"
#include "import_model/send/SendFixture.h"
#include "import_model/send/SendModel.h"
#include "import_model/send/SendObjects.h"

namespace BrennVorn {
namespace {

// The kind is the model's own number, not the target set kind the host receives: in the tests
// below kind 3 (elements) arrives as 2, kind 2 (nodes) as 1 and kind 14 as 8. An empty id list
// still makes a selection, which is sent as a target set without members.
Brenn::CJEXSelection Selection(int kind, std::vector<int> ids) {
  Brenn::CJEXSelection selection(kind, 0);
  selection.AddIds(kind, ids);
  return selection;
}

// Every test starts without options and with an empty LBC registry, since both
// are process-wide.
class SendObjectsTest : public ImportHostTest {
 protected:
  void SetUp() override {
    // Assigning over the singleton drops options left by an earlier test; a leftover solverType or
    // sol0 would change which solution is set up.
    Brenn::OptionMap::Instance() = Brenn::OptionMap();
    LbcRegistry::Release();
  }
  void TearDown() override {
    // The base fixture is torn down first, while the registry still stands. The reset after it
    // serves other fixtures in the process, which do not run this SetUp.
    ImportHostTest::TearDown();
    Brenn::OptionMap::Instance() = Brenn::OptionMap();
    LbcRegistry::Release();
  }

  // Adds a copy of the object to the collection and returns the stored one.
  static const HostEntity& File(EntitySet& collection, const HostEntity& object) {
    // The returned reference gives the address that AddLoadId and lbcIds work with; the address of
    // the caller's local object would match neither.
    return *collection.insert(object).first;
  }

  HostModel model_;
  // Host tables by model table id. SendFields fills it, and table references are resolved through
  // it.
  TableMap tables_;
  // Host uids by model region id. The LBC senders take it; the modeling-object and solution
  // senders do not, so region references in those objects are dropped.
  RegionMap regions_;
  // Kinds whose import policy has been set already. It outlives a manager, so a test that starts
  // over with a new manager must empty it or use another set.
  PolicySet policies_;
};

TEST_F(SendObjectsTest, WholeModelReachesTheHostOnceWithPropertiesAndTargetSets) {
  auto& b = host_.Build();
  // The templates hold defaults of 0, false or an empty reference, while each object below sends
  // something else. A value that fails to arrive would thus show up as its default in the texts
  // read back.
  b.Template("ssmo", "Optical Properties").Double("Emissivity", 0.0);
  b.Template("ssmo", "Thermostat").Double("Set Point", 0.0);
  b.Template("ssmo", "Orbital Tracker").Int("Axis", 0);
  b.Template("ssmo", "Articulation Joint").SsmoRef("Tracker", standin::EntityRef());
  b.Template("lbc", "Heat Flux").Double("Flux", 0.0);
  b.Template("lbc", "Temperature").Double("Temperature", 0.0);
  b.Template("lbc", "All Radiation").Bool("Enclosure", false);
  b.Template("lbc", "Contact Thermal Coupling")
      .Double("Coefficient", 0.0)
      .RegionRef("Source Region", standin::EntityRef());
  b.Template("solution", "thermal_neutral").Int("Iterations", 0);
  b.Template("solver-parameters", "thermal_neutral").Bool("Restart", false);

  for (int id = 1; id <= 4; ++id) model_.nodes.insert(NodeRecord(id, id, 0, 0));
  model_.elements.AddElement(kTri3, "shells", 1, PropertyBag(), {1, 2, 3}, 0, 0);
  model_.elements.AddElement(kTri3, "shells", 2, PropertyBag(), {2, 3, 4}, 0, 0);
  RegionRecord region(7, "source");
  // Element 1 alone makes up region 7. The coupling below refers to the region by that id and must
  // come back with the host region "source".
  region.SetSelection(Selection(3, {1}));
  model_.regions.insert(region);

  OpticalProperties optical(1, "paint");
  optical.GetProperties().SetDouble("Emissivity", 0.8);
  model_.opticals.insert(optical);
  Thermostat thermostat(2, "stat");
  thermostat.GetProperties().SetDouble("Set Point", 20.0);
  model_.thermostats.insert(thermostat);
  ArticulationJoint joint(3, "joint");
  // The reference holds the model id 4 and not a pointer, so the joint can be filled in before the
  // tracker exists in the model.
  joint.GetProperties().SetReference("Tracker", 4, PropertyBag::kModelingObjectRef);
  model_.articulationJoints.insert(joint);
  OrbitalTracker tracker(4, "tracker");
  tracker.GetProperties().SetInt("Axis", 2);
  model_.orbitalTrackers.insert(tracker);

  HeatFlux flux(1, "flux");
  flux.GetProperties().SetDouble("Flux", 5.0);
  flux.AddSelection(Selection(3, {1, 2}));
  const HostEntity& storedFlux = File(model_.heatFluxes, flux);
  TemperatureConstraint temperature(2, "fixed");
  temperature.GetProperties().SetDouble("Temperature", 300.0);
  temperature.AddSelection(Selection(2, {1, 4}));
  File(model_.temperatures, temperature);
  Radiation radiation(3, "rad");
  radiation.GetProperties().SetBool("Enclosure", true);
  // A kind 14 selection has no ids by intent: it arrives as target set kind 8 without members and
  // raises no warning, unlike an empty kind 3 selection.
  radiation.AddSelection(Selection(14, {}));
  const HostEntity& storedRadiation = File(model_.radiations, radiation);
  ThermalCoupling coupling(4, "contact");
  coupling.GetProperties().SetDouble("Coefficient", 9.0);
  coupling.GetProperties().SetReference("Source Region", 7, PropertyBag::kRegionRef);
  Brenn::CJEXSelection faces(11, 0);
  // Kind 11 takes lists of numbers in place of single ids; the pair {2, 3} arrives as "2/3" in a
  // target set of kind 9.
  faces.AddList(11, {{2, 3}});
  coupling.AddSelection(faces);
  File(model_.thermalCouplings, coupling);

  // After id and name come solver, type, neutral name and analysis. Type and analysis are both
  // "Thermal" here, so a swap of the two would not show in this test; the test of the record's
  // texts uses different ones.
  SolutionRecord solution(1, "Run", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral", "Thermal");
  solution.GetProperties().SetInt("Iterations", 40);
  solution.GetProperties2().SetBool("Restart", true);
  // Two of the four LBCs are listed, which lets the group text below tell listed from unlisted
  // ones. The addresses are those of the stored entities.
  solution.AddLoadId(&storedFlux);
  solution.AddLoadId(&storedRadiation);
  model_.solutions.insert(solution);

  FeModel& fe = Model();
  LogCapture log;
  // The capture starts before the send, so the empty text also proves that nothing was warned
  // about or left out on the way.
  ASSERT_EQ(SendModel(fe, model_), 0);
  EXPECT_EQ(log.Text(), "");

  const standin::StoreQuery query = host_.Query();
  // The optical properties are looked up under the FEM part and the other three modeling objects
  // under the simulation part; a wrong side would leave one text short and the other too long.
  const int femKey = query.WorkFem()->key;
  const int simKey = query.WorkSim()->key;
  // The store text prints doubles with 17 significant digits, hence 0.80000000000000004 for 0.8.
  EXPECT_EQ(query.SsmosText(femKey),
            "ssmo label 1 \"paint\" Optical Properties kind 0\n"
            "\"Emissivity\" double [0 0 0 0 0 0 0] = 0.80000000000000004\n");
  // The joint is created before the tracker it names: the reference is resolved by
  // the update after the commit.
  EXPECT_EQ(query.SsmosText(simKey),
            "ssmo label 3 \"joint\" Articulation Joint kind 0\n"
            "\"Tracker\" ssmo = Ssmo \"tracker\" label 4\n"
            "ssmo label 4 \"tracker\" Orbital Tracker kind 0\n"
            "\"Axis\" int = 2\n"
            "ssmo label 2 \"stat\" Thermostat kind 0\n"
            "\"Set Point\" double [0 0 0 0 0 0 0] = 20\n");
  // Heat flux and temperature come first, as load and constraint, then the simulation objects with
  // the coupling ahead of the radiation. The selection kinds 3, 2, 11 and 14 have become the
  // target set kinds 2, 1, 9 and 8.
  EXPECT_EQ(query.LbcsText(simKey),
            "lbc \"flux\" neutral Heat Flux card Heat Flux type Heat Flux\n"
            "\"Flux\" double [0 0 0 0 0 0 0] = 5\n"
            "  target set 0 kind 2: 1 2\n"
            "lbc \"fixed\" neutral Temperature card Temperature type Temperature\n"
            "\"Temperature\" double [0 0 0 0 0 0 0] = 300\n"
            "  target set 0 kind 1: 1 4\n"
            "lbc \"contact\" neutral Contact Thermal Coupling card Contact Thermal Coupling type "
            "Contact Thermal Coupling\n"
            "\"Coefficient\" double [0 0 0 0 0 0 0] = 9\n"
            "\"Source Region\" region = Region \"source\" label 1\n"
            "  target set 0 kind 9: 2/3\n"
            "lbc \"rad\" neutral All Radiation card All Radiation type All Radiation\n"
            "\"Enclosure\" bool = true\n"
            "  target set 0 kind 8:\n");
  // Only the listed LBCs join the solution; every imported LBC is added as a
  // simulation object.
  EXPECT_EQ(query.LbcGroupsText(simKey),
            "solution \"Run\"\n"
            "  group 1:\n"
            "  group 2:\n"
            "  group 3: flux rad\n");
  // Four modeling objects (paint, stat, joint, tracker), four LBCs and one solution: a higher
  // count would mean that an object was created twice, for example once more by the update after
  // the commit.
  for (const auto& [family, count] :
       {std::pair<const char*, std::size_t>{"Ssmo", 4}, {"Lbc", 4}, {"Solution", 1}})
    EXPECT_EQ(query.Created(family).size(), count) << family;
  const standin::SolutionData* run = query.Solution("Run");
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->neutralName, "thermal_neutral");
  // The record's first property set ends up as the solution's own properties and the second as its
  // solver parameters, each under a key of its own.
  EXPECT_EQ(query.PropertiesText(run->propertiesKey), "\"Iterations\" int = 40\n");
  EXPECT_EQ(query.PropertiesText(run->solverParametersKey), "\"Restart\" bool = true\n");
}

TEST_F(SendObjectsTest, ModelWithoutSolutionsGetsTheDefaultOneInTheHost) {
  // The store is emptied before the solution is set up: the axisymmetric answer
  // must be the one from before the elements were sent.
  for (int id = 1; id <= 3; ++id) model_.nodes.insert(NodeRecord(id, id, 1, 0));
  // The axisymmetric element type is what turns the default solution into the axisymmetric one; no
  // option and no solution record is set.
  model_.elements.AddElement(kTri3Axi, "axi", 1, PropertyBag(), {1, 2, 3}, 0, 0);
  HeatLoad load(1, "load");
  load.AddSelection(Selection(3, {1}));
  model_.heatLoads.insert(load);
  FeModel& fe = Model();
  ASSERT_EQ(SendModel(fe, model_), 0);
  const standin::StoreQuery query = host_.Query();
  const standin::SolutionData* solution = query.Solution("Solution 1");
  ASSERT_NE(solution, nullptr);
  EXPECT_EQ(solution->solver, "VORN THERMAL / FLOW");
  EXPECT_EQ(solution->analysis, "Axisymmetric Thermal");
  EXPECT_EQ(solution->neutralName, "axisymmetric_advanced_thermal_neutral");
  EXPECT_EQ(query.LbcGroupsText(query.WorkSim()->key),
            "solution \"Solution 1\"\n  group 1:\n  group 2:\n  group 3: load\n");
}

TEST_F(SendObjectsTest, LbcTextsTargetSetsAndIdsComeFromTheObject) {
  model_.elements.AddElement(kTri3, "shells", 5, PropertyBag(), {1, 2, 3}, 0, 0);
  // The loads are sent here without the elements before them, so the test builds the id index
  // itself. The tests that go through SendModel do without this call.
  model_.elements.IndexElementIds();
  HeatLoad plain(7, "plain");
  plain.AddSelection(Selection(3, {5}));
  plain.AddSelection(Selection(4, {1}));  // no host kind: left out, named
  plain.AddSelection(Selection(3, {}));   // empty: a warning and an empty set
  HeatLoad carded(8, "carded");
  carded.SetCardName("Heat Load Card");
  carded.SetSubtype("Total");
  const HostEntity& storedPlain = File(model_.heatLoads, plain);
  const HostEntity& storedCarded = File(model_.heatLoads, carded);

  FeModel& fe = Model();
  LogCapture log;
  SendLoadsAndConstraints(fe, model_, policies_, tables_, regions_);
  EXPECT_EQ(log.Text(),
            "Warning: Heat Load \"plain\": a selection (kind 4) names nothing that can be sent "
            "to Vorn and was left out\nWarning: plain has an empty selection\n");
  // Only the kind 4 selection counts as left out. The empty one is warned about but still sent.
  EXPECT_EQ(model_.leftOut, 1);

  LbcManager& lbcs = *fe.GetLbcManager();
  ASSERT_EQ(lbcs.Size(), 2);
  ASSERT_EQ(model_.lbcIds.size(), 2u);
  // lbcIds leads from the address of the stored entity to the id in the host's manager; the
  // model's own id 7 survives as the sid.
  const LbcEntry& first = lbcs.Find(model_.lbcIds.at(&storedPlain)).Entry();
  EXPECT_EQ(first.name, "plain");
  EXPECT_EQ(first.cardName, "Heat Load");  // the kind keyword
  EXPECT_EQ(first.typeName, "Heat Load");  // no card name: the keyword stands in
  EXPECT_EQ(first.neutralName, "");
  EXPECT_EQ(first.sid, 7);
  EXPECT_EQ(first.kind, LbcEntry::kSimulationObject);
  // Three selections less the one without a host kind leave two target sets, in the order they
  // were added.
  ASSERT_EQ(first.targetSets.size(), 2u);
  EXPECT_EQ(first.targetSets[0].Kind(), 2);
  EXPECT_EQ(first.targetSets[0].OwnElementIds(), std::vector<int>{5});
  EXPECT_EQ(first.targetSets[1].Kind(), 2);
  EXPECT_TRUE(first.targetSets[1].OwnElementIds().empty());

  const LbcEntry& second = lbcs.Find(model_.lbcIds.at(&storedCarded)).Entry();
  EXPECT_EQ(second.typeName, "Heat Load Card");
  EXPECT_EQ(second.neutralName, "Total");
  // An object without selections gets no target sets and, as the log above shows, no warning
  // either.
  EXPECT_TRUE(second.targetSets.empty());
  EXPECT_EQ(model_.heatLoads.size(), 2u);  // never emptied
}

TEST_F(SendObjectsTest, ImportPolicyIsSetOncePerKindBeforeItsFirstObject) {
  model_.elements.AddElement(kTri3, "shells", 1, PropertyBag(), {1, 2, 3}, 0, 0);
  model_.elements.IndexElementIds();
  for (int id = 1; id <= 3; ++id) {
    HeatFlux flux(id, "flux" + std::to_string(id));
    flux.GetProperties().SetDouble("Flux", id);
    // All three fluxes name element 1 and differ in name and value, so the size of 3 below shows
    // that an overlap drops none of them.
    flux.AddSelection(Selection(3, {1}));  // overlapping, so duplicates must be ignored
    model_.heatFluxes.insert(flux);
  }
  FeModel& fe = Model();
  LbcManager& lbcs = *fe.GetLbcManager();
  SendLoadsAndConstraints(fe, model_, policies_, tables_, regions_);
  EXPECT_EQ(policies_, PolicySet{"Heat Flux"});
  EXPECT_EQ(lbcs.GetImportPolicy("Heat Flux").matchRule, eSAME_ATTRIBUTES);
  EXPECT_EQ(lbcs.GetImportPolicy("Heat Flux").duplicateRule, eIGNORE_DUPLICATES);
  EXPECT_EQ(lbcs.Size(), 3);

  // A kind already in the set keeps the policy the manager has.
  HeatGeneration generation(9, "gen");
  lbcs.SetImportPolicy("Heat Generation", eALWAYS_NEW, eREJECT_DUPLICATES);
  policies_.insert("Heat Generation");
  // SendLbc finds the kind in the set and leaves the manager's policy alone; had it set its own,
  // eALWAYS_NEW would be gone.
  SendLbc(generation, lbcs, model_, policies_, tables_, regions_);
  EXPECT_EQ(lbcs.GetImportPolicy("Heat Generation").matchRule, eALWAYS_NEW);
}

TEST_F(SendObjectsTest, LoadsGoInTheirFixedOrderAndSimulationObjectsInDeclarationOrder) {
  // The objects are inserted in another order than the one expected below, so the result cannot
  // come from the order of insertion.
  model_.initialConditions.insert(InitialTemperature(1, "ic"));
  model_.temperatures.insert(TemperatureConstraint(1, "t"));
  model_.heatFluxes.insert(HeatFlux(1, "hf"));
  model_.heatLoads.insert(HeatLoad(1, "hl"));
  model_.overrideSets.insert(OverrideSet(1, "override"));
  model_.flowBoundaryConditions.insert(FlowBoundaryCondition(1, "inlet"));
  model_.reports.insert(Report(1, "report"));
  FeModel& fe = Model();
  SendLoadsAndConstraints(fe, model_, policies_, tables_, regions_);
  SendSimulationObjects(fe, model_, policies_, tables_, regions_);
  std::vector<std::string> names;
  LbcManager& lbcs = *fe.GetLbcManager();
  for (LbcIterator it(&lbcs); it.Index() < lbcs.Size(); ++it) names.push_back(it.Name());
  EXPECT_EQ(names,
            (std::vector<std::string>{"hl", "hf", "t", "ic", "inlet", "report", "override"}));
}

TEST_F(SendObjectsTest, SpaceAndCoolingSolversLeaveSupersonicInletsOut) {
  // The second number is how many of the two inlets are sent. The lower-case name keeps both, so
  // the option is compared with case.
  const std::pair<const char*, int> cases[] = {{"VORN SKARN THERMAL", 0},
                                               {"VORN TOLVAR COOLING", 0},
                                               {"VORN THERMAL / FLOW", 2},
                                               {"vorn skarn thermal", 2},
                                               {nullptr, 2}};
  for (const auto& c : cases) {
    // Model() is called once per case, so the registry is released first; otherwise the LBCs of
    // the last case would still count.
    LbcRegistry::Release();
    HostModel model;
    model.supersonicInlets.insert(SupersonicInlet(1, "s1"));
    model.supersonicInlets.insert(SupersonicInlet(2, "s2"));
    const HostEntity& screen = *model.screens.insert(Screen(3, "screen")).first;
    // The record lists the first inlet and the screen but not the second inlet.
    SolutionRecord record(1, "Run", "solver", "type", "neutral", "analysis");
    record.AddLoadId(&*model.supersonicInlets.begin());
    record.AddLoadId(&screen);
    model.solutions.insert(record);
    Brenn::OptionMap::Instance() = Brenn::OptionMap();
    if (c.first) Brenn::OptionMap::Instance().SetString("solverType", c.first);

    FeModel& fe = Model();
    PolicySet policies;
    SendSimulationObjects(fe, model, policies, tables_, regions_);
    SendSolutions(fe, model, tables_, false);
    const std::string label = c.first ? c.first : "(absent)";
    // The manager holds the screen plus the inlets sent: 1 + 0 or 1 + 2. The solution holds the
    // screen alone, or s1 and the screen, since s2 is not listed.
    EXPECT_EQ(fe.GetLbcManager()->Size(), 1 + c.second) << label;
    LbcManager& adopted = *fe.GetSolution()->GetLbcManager();
    ASSERT_EQ(adopted.Size(), c.second == 0 ? 1 : 2) << label;
    EXPECT_EQ(LbcIterator(&adopted, adopted.Size() - 1).Name(), "screen") << label;
  }
}

TEST_F(SendObjectsTest, DefaultSolutionIsTypedBySolverAndAxisymmetryAndTakesEveryLbc) {
  // A null solverType leaves the option absent. The second case shows that axisymmetry wins over
  // the space solver, and the last that an unknown solver is treated like an absent one.
  struct Case {
    const char* solverType;
    bool axisymmetric;
    const char *solver, *analysis, *type, *neutral;
  } cases[] = {
      {nullptr, false, "VORN THERMAL / FLOW", "Coupled Thermal-Flow", "Complete",
       "complete_coupled_neutral"},
      {"VORN SKARN THERMAL", true, "VORN THERMAL / FLOW", "Axisymmetric Thermal",
       "Advanced Axisymmetric Thermal", "axisymmetric_advanced_thermal_neutral"},
      {"VORN SKARN THERMAL", false, "VORN SKARN THERMAL", "Thermal", "Skarn Thermal",
       "space_thermal_neutral"},
      {"VORN TOLVAR COOLING", false, "VORN TOLVAR COOLING", "Coupled Thermal-Flow",
       "Vorn Advanced Thermal/Flow with KWB", "KWB_advanced_coupled_neutral"},
      {"Other", false, "VORN THERMAL / FLOW", "Coupled Thermal-Flow", "Complete",
       "complete_coupled_neutral"},
  };
  for (const Case& c : cases) {
    LbcRegistry::Release();
    HostModel model;
    model.heatLoads.insert(HeatLoad(1, "load"));
    model.reports.insert(Report(1, "report"));
    Brenn::OptionMap::Instance() = Brenn::OptionMap();
    if (c.solverType) Brenn::OptionMap::Instance().SetString("solverType", c.solverType);
    FeModel& fe = Model();
    PolicySet policies;
    SendLoadsAndConstraints(fe, model, policies, tables_, regions_);
    SendSimulationObjects(fe, model, policies, tables_, regions_);
    SendSolutions(fe, model, tables_, c.axisymmetric);
    const Solution& solution = *fe.GetSolution();
    const std::string label = std::string(c.solver) + " / " + c.analysis;
    EXPECT_EQ(solution.Name(), "Solution 1") << label;
    EXPECT_EQ(solution.SolverName(), c.solver) << label;
    EXPECT_EQ(solution.AnalysisName(), c.analysis) << label;
    EXPECT_EQ(solution.TypeName(), c.type) << label;
    EXPECT_EQ(solution.NeutralName(), c.neutral) << label;
    EXPECT_EQ(solution.GetLbcManager()->Size(), 2) << label;
  }
}

TEST_F(SendObjectsTest, SolutionRecordIsChosenByTheSelectionOptions) {
  HeatLoad load(1, "load");
  const HostEntity& stored = File(model_.heatLoads, load);
  for (int id = 1; id <= 3; ++id) {
    SolutionRecord record(id, "Run" + std::to_string(id), "solver", "type", "neutral", "analysis");
    record.AddLoadId(&stored);
    model_.solutions.insert(record);
  }
  // (allSolutions, solutionCount, sol0) with -1 for an absent option, and the
  // name of the solution set up ("" for none).
  const std::tuple<int, int, int, const char*> cases[] = {{-1, -1, -1, "Run1"}, {1, 1, 2, "Run1"},
                                                          {0, 1, 2, "Run3"},    {0, 1, 5, ""},
                                                          {0, 0, 2, ""},        {0, 1, -1, ""}};
  // Without allSolutions, or with it true, the first record is taken whatever sol0 says. With it
  // false, sol0 counts from zero: 2 picks the third record, Run3, while 5 lies past the three
  // records and gives none. A count of 0 or an absent sol0 gives none as well.
  for (const auto& [all, count, first, expected] : cases) {
    LbcRegistry::Release();
    // The assignment returns the singleton itself, so the reference writes into the map that has
    // just been emptied.
    Brenn::OptionMap& options = Brenn::OptionMap::Instance() = Brenn::OptionMap();
    if (all >= 0) options.SetBool("allSolutions", all == 1);
    if (count >= 0) options.SetInt("solutionCount", count);
    if (first >= 0) options.SetInt("sol0", first);
    // The ids belong to the manager released above and would point at nothing in the new one.
    model_.lbcIds.clear();
    FeModel& fe = Model();
    SendLoadsAndConstraints(fe, model_, policies_, tables_, regions_);
    // Emptied so that the next case, with a new manager, sets its import policy again.
    policies_.clear();
    SendSolutions(fe, model_, tables_, false);
    const Solution& solution = *fe.GetSolution();
    EXPECT_EQ(solution.Name(), expected) << all << count << first;
    EXPECT_EQ(solution.GetLbcManager()->Size(), *expected ? 1 : 0) << all << count << first;
  }
}

TEST_F(SendObjectsTest, SolutionRecordBringsItsTextsAndBothPropertySets) {
  TableRecord curve(4, "curve");
  curve.AddIndependentQuantity(3);
  curve.AddDependentQuantity(3);
  curve.AddIndependentValues({0});
  curve.AddDependentValues({1});
  model_.tables.insert(curve);
  SolutionRecord record(1, "Run", "VORN SKARN THERMAL", "Skarn Thermal", "space_thermal_neutral",
                        "Thermal");
  record.GetProperties().SetInt("Iterations", 40);
  record.GetProperties().SetReference("Schedule", 4, PropertyBag::kTableRef);
  record.GetProperties().SetReference("Region", 7, PropertyBag::kRegionRef);
  record.GetProperties2().SetDouble("Time Step", 0.5);
  // Listed but never sent (as a left-out supersonic inlet): passed over.
  record.AddLoadId(&File(model_.heatLoads, HeatLoad(5, "never sent")));
  model_.solutions.insert(record);

  FeModel& fe = Model();
  // Must run before SendSolutions: it puts the host table for id 4 into tables_, which the
  // "Schedule" reference needs.
  SendFields(fe, model_, true, tables_);
  const Table* table = tables_.at(4);
  // Region 7 is known here, so the "Region" property below is dropped because the solution sender
  // takes no region map and not because the id is unknown.
  regions_[7] = Uid();
  SendSolutions(fe, model_, tables_, false);
  const Solution& solution = *fe.GetSolution();
  EXPECT_EQ(solution.Name(), "Run");
  EXPECT_EQ(solution.SolverName(), "VORN SKARN THERMAL");
  EXPECT_EQ(solution.TypeName(), "Skarn Thermal");
  EXPECT_EQ(solution.NeutralName(), "space_thermal_neutral");
  EXPECT_EQ(solution.AnalysisName(), "Thermal");
  EXPECT_EQ(solution.Attribs().GetI("Iterations"), 40);
  EXPECT_EQ(solution.Attribs().GetTable("Schedule"), table);
  EXPECT_FALSE(solution.Attribs().Has("Region"));  // no region map for solutions
  EXPECT_EQ(solution.SolverParameters().GetD("Time Step"), 0.5);
  EXPECT_FALSE(solution.Attribs().Has("Time Step"));
  EXPECT_EQ(solution.GetLbcManager()->Size(), 0);
}

TEST_F(SendObjectsTest, ModelingObjectsGoToTheirSideAndLinkedOnesStayInTheModel) {
  model_.opticals.insert(OpticalProperties(1, "paint"));
  model_.layers.insert(Layer(2, "layer"));
  model_.scalars.insert(Scalar(3, "scalar"));
  model_.orbits.insert(Orbit(4, "orbit"));
  model_.articulationJoints.insert(ArticulationJoint(5, "joint"));
  model_.orbitalTrackers.insert(OrbitalTracker(6, "tracker"));
  HeadLoss loss(7, "loss");
  loss.GetProperties().SetReference("Region", 1, PropertyBag::kRegionRef);
  model_.headLosses.insert(loss);

  FeModel& fe = Model();
  SendModelingObjects(fe, model_, false, tables_);
  SsmoManager& ssmos = *fe.GetSsmoManager();
  ASSERT_EQ(ssmos.Size(), 7);
  // Added in the fixed order: FEM-side first, then the simulation side.
  const std::tuple<const char*, const char*, int> expected[] = {
      {"paint", "Optical Properties", Ssmo::kFemSide},
      {"layer", "Layer", Ssmo::kFemSide},
      {"loss", "Head Loss", Ssmo::kSimSide},
      {"orbit", "Orbit", Ssmo::kSimSide},
      {"joint", "Articulation Joint", Ssmo::kSimSide},
      {"tracker", "Orbital Tracker", Ssmo::kSimSide},
      {"scalar", "Scalar", Ssmo::kSimSide}};
  // The order differs from that of the filling above, where the scalar came third and the head
  // loss last.
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(ssmos.At(i).Name(), std::get<0>(expected[i])) << i;
    EXPECT_EQ(ssmos.At(i).TypeName(), std::get<1>(expected[i])) << i;
    EXPECT_EQ(ssmos.At(i).Side(), std::get<2>(expected[i])) << i;
  }
  EXPECT_FALSE(ssmos.At(2).Attribs().Has("Region"));  // modeling objects get no region map
  // Opticals, head losses and scalars are taken out of the model once sent; orbits, joints and
  // trackers keep their records.
  EXPECT_TRUE(model_.opticals.empty());
  EXPECT_TRUE(model_.headLosses.empty());
  EXPECT_TRUE(model_.scalars.empty());
  EXPECT_EQ(model_.orbits.size(), 1u);
  EXPECT_EQ(model_.articulationJoints.size(), 1u);
  EXPECT_EQ(model_.orbitalTrackers.size(), 1u);
}

}  // namespace
}  // namespace BrennVorn
