// Binding, loading and releasing of the model wrapper over a stand-in host.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/dofsets/DofSetManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/groups/GroupManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/services/HostServices.h"
#include "tests/brenn_api/model/femodel/ModelFixture.h"
#include "tests/support/ExpectException.h"

namespace BrennVorn {
namespace {

using namespace femodel_test;

class FeModelTest : public HostTest {
 protected:
  FeModelTest() : model_(host_) {}
  // Runs after the test body, so models local to a test have already ended. Whatever a failed or
  // throwing test left in the process-wide singletons is dropped here; a unit system left behind
  // would otherwise show up in the next test's checks.
  void TearDown() override {
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
    // The environment belongs to the whole process, so a variable set by the caching test would
    // also steer the loads of later tests.
    unsetenv("ZOPH_TRANSLATOR_USECACHE");
    unsetenv("ZOPH_TRANSLATOR_NOCACHE");
  }

  // Built from the inherited host_, which exists before this member because base classes are
  // constructed first. The tests' own local models are bound to that host.
  SmallModel model_;
};

// A null master is accepted by the constructor, which leaves the model unbound: names fall back to
// "Unknown" and the managers exist but stay empty. Only the question that needs the host, its unit
// system, throws.
TEST(UnboundFeModelTest, NullMasterBindsNothing) {
  // This test has no fixture to clear up around it, and the check for -1 below holds only if no
  // earlier test left a unit system set.
  Brenn::UnitsConverter::Release();
  FeModel model(nullptr, nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false,
                0);
  EXPECT_STREQ("Unknown", model.GetFemFileName());
  EXPECT_STREQ("Unknown", model.GetFemSolverName());
  EXPECT_STREQ("Unknown", model.GetFemAnalysisType());
  EXPECT_STREQ("Unknown", model.GetSimFileName());
  EXPECT_FALSE(model.HasActiveSolution());
  EXPECT_FALSE(model.IsUpdatePending());
  EXPECT_FALSE(model.HasAssemblyLabelConflicts());
  EXPECT_THROW(model.IsHostEnglishUnits(), Brenn::Invariant);
  EXPECT_EQ(-1, Brenn::UnitsConverter::Get().GetSourceSystem());
  EXPECT_NE(nullptr, model.GetLbcManager());
  // Calling Initialize directly is stricter than constructing: the same null master that the
  // constructor let pass is an error here.
  brenn_test::ExpectException(
      [&] { model.Initialize(nullptr, nullptr, 0, "", "", "", "", "", "", nullptr, 0, false, 0); },
      "Null Imaster", nullptr);
  // Loading an unbound model finds nothing and fails nothing.
  EXPECT_EQ(0, model.GetFromVorn(true, nullptr));
  EXPECT_EQ(0, model.GetNodeManager()->NumNodes());
}

TEST_F(FeModelTest, ReadingModelAnswersForTheHostParts) {
  // With a single FEM in the host, a lookup that took just any FEM would pass the name check too.
  host_.Build().Fem("/w/other.fem");  // not the work FEM
  auto model = ReadingModel(Master());
  EXPECT_STREQ("/w/plate.fem", model->GetFemFileName());
  EXPECT_STREQ("VORN THERMAL / FLOW", model->GetFemSolverName());
  EXPECT_STREQ("Thermal", model->GetFemAnalysisType());
  EXPECT_STREQ("/w/plate.sim", model->GetSimFileName());
  EXPECT_TRUE(model->HasActiveSolution());
  EXPECT_FALSE(model->IsUpdatePending());
  EXPECT_EQ(Master(), model->GetCaeMaster());
  EXPECT_NE(nullptr, model->GetCaeSim());
}

// Code -1 leaves the choice to the host: system 9 without English units and 10 with them. Code 3
// gives 10 and code 9 gives 9 whichever way the host is set. The host's own answer is still
// reported unchanged, so {3, false, 10} expects system 10 together with IsHostEnglishUnits()
// false.
TEST_F(FeModelTest, UnitSystemFollowsTheCodeAndTheHost) {
  struct Case {
    int code;
    bool englishHost;
    int system;
  };
  const Case cases[] = {{-1, false, 9}, {3, false, 10}, {9, false, 9},
                        {-1, true, 10}, {3, true, 10},  {9, true, 9}};
  for (const Case& c : cases) {
    host_.Build().Services().EnglishUnits(c.englishHost);
    // The model ends with each pass. Being the only one alive, it releases the converter, so the
    // next case is set up afresh instead of inheriting this one's systems.
    auto model = ReadingModel(Master(), nullptr, c.code);
    EXPECT_EQ(c.system, Brenn::UnitsConverter::Get().GetSourceSystem()) << c.code;
    EXPECT_EQ(c.system, Brenn::UnitsConverter::Get().GetTargetSystem()) << c.code;
    EXPECT_EQ(c.englishHost, model->IsHostEnglishUnits());
  }
}

TEST_F(FeModelTest, OnlyTheModelAliveAloneSetsUpAndReleasesTheSingletons) {
  auto first = ReadingModel(Master());
  // The value 3 serves as a marker. Setup yields 9 or 10 in the unit table above, so finding 3
  // again shows that no other model has set the converter up.
  Brenn::UnitsConverter::Get().SetSystems(3, 3);
  {
    // The host is switched before the second model is built, so a second setup would have a new
    // answer to pick up and would overwrite the marker.
    host_.Build().Services().EnglishUnits(true);
    auto second = ReadingModel(Master());
    EXPECT_EQ(3, Brenn::UnitsConverter::Get().GetSourceSystem());
  }
  // The second model's end released nothing.
  EXPECT_EQ(3, Brenn::UnitsConverter::Get().GetSourceSystem());
  EXPECT_TRUE(HostServices::Get().IsEnglishUnits());
  first.reset();
  // The last model alive releases both singletons: the converter is back at -1, and HostServices
  // no longer answers from the host, which is itself still set to English units.
  EXPECT_EQ(-1, Brenn::UnitsConverter::Get().GetSourceSystem());
  EXPECT_FALSE(HostServices::Get().IsEnglishUnits());
}

// A constructor that throws never gets its destructor run. If the failed model still counted as
// alive, the next one would not be alone and would neither set up the converter nor release it at
// its end.
TEST_F(FeModelTest, FailedConstructionLeavesTheNextModelInCharge) {
  host_.Inject().Absent("IMaster::Services");
  // Asking the host for its units needs its services.
  EXPECT_THROW(ReadingModel(Master()), Brenn::Invariant);
  EXPECT_EQ(-1, Brenn::UnitsConverter::Get().GetSourceSystem());
  // Code 3 gives system 10 whatever units the host reports, so this check does not depend on the
  // services withheld above.
  auto model = ReadingModel(Master(), nullptr, 3);
  EXPECT_EQ(10, Brenn::UnitsConverter::Get().GetSourceSystem());
  model.reset();
  EXPECT_EQ(-1, Brenn::UnitsConverter::Get().GetSourceSystem());
}

TEST_F(FeModelTest, LoadReadsTheWholeModelInItsFixedOrder) {
  KeptLogger log;
  // The same logger goes to the constructor and to the load, so one list covers binding and
  // reading in sequence.
  auto model = ReadingModel(Master(), log.get());
  ASSERT_EQ(0, model->GetFromVorn(true, log.get()));

  EXPECT_EQ(1, model->GetMaterialManager()->Size());
  EXPECT_EQ(1, model->GetPhysPropManager()->Size());
  EXPECT_EQ(8, model->GetNodeManager()->NumNodes());
  EXPECT_EQ(2, model->GetElementManager()->NumElements());
  EXPECT_EQ(1, model->GetGroupManager()->NumGroups());
  EXPECT_EQ(1, model->GetDofSetManager()->Size());
  Solution& solution = *model->GetSolution();
  EXPECT_EQ("Solution 1", solution.Name());
  EXPECT_EQ(3, solution.GetI("Count"));
  EXPECT_EQ(100, solution.GetSolverParamI("Maximum Iterations"));
  EXPECT_EQ(1, solution.NumSteps());

  // The first sixteen messages come from binding and the rest from the load. Elements are read
  // before nodes, an order the subset loads further down rely on: which nodes they keep depends on
  // the nodes their elements use.
  const std::vector<std::string> expected = {"FeModel::Initialize, got services\n",
                                             "FeModel::Initialize got WorkFem.\n",
                                             "FeModel::Initialize got WorkSim.\n",
                                             "FeModel::Initialize got MeshMgr.\n",
                                             "FeModel::Initialize got PhysPropMgr.\n",
                                             "FeModel::Initialize got MatlMgr.\n",
                                             "FeModel::Initialize got SectMgr.\n",
                                             "FeModel::Initialize got SsmoMgr.\n",
                                             "FeModel::Initialize got CsysMgr.\n",
                                             "FeModel::Initialize got Active Soln\n",
                                             "FeModel::Initialize got Sim MatlMgr\n",
                                             "FeModel::Initialize got Sim SsmoMgr\n",
                                             "FeModel::Initialize got Sim PhysPropMgr\n",
                                             "FeModel::Initialize got Sim DOFSetMgr\n",
                                             "FeModel::Initialize units converter ready\n",
                                             "FeModel::Initialize services ready\n",
                                             "FeModel: Getting core FEM from Vorn\n",
                                             "FeModel: Getting materials from Vorn\n",
                                             "FeModel: Getting sections from Vorn\n",
                                             "FeModel: Getting CSYS from Vorn\n",
                                             "FeModel: Getting physical properties from Vorn\n",
                                             "Not caching node/elem info in brenn_api\n",
                                             "FeModel: Getting elements from Vorn\n",
                                             "FeModel: Getting nodes from Vorn\n",
                                             "FeModel: Getting mesh-matings from Vorn\n",
                                             "FeModel: Getting ssmos from Vorn\n",
                                             "FeModel: Getting groups from Vorn\n",
                                             "FeModel: Getting regions from Vorn\n",
                                             "FeModel: Getting DOF sets from Vorn\n",
                                             "FeModel: Getting active soln from Vorn\n"};
  std::vector<std::string> ours;
  for (const std::string& line : log.Messages()) {
    // rfind with position 0 is a prefix test. The managers write lines of their own into the same
    // log, and these are dropped so that the comparison covers the model's messages alone. The
    // caching line has no "FeModel" prefix and is matched by its word, in either case.
    if (line.rfind("FeModel", 0) == 0 || line.find("caching") != std::string::npos ||
        line.find("Caching") != std::string::npos) {
      ours.push_back(line);
    }
  }
  EXPECT_EQ(expected, ours);
  // Every progress message follows its own time line; the caching line has none.
  const auto& lines = log.lines();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("FeModel", 0) == 0) {
      // Stops the test before lines[i - 1] could wrap below the first line.
      ASSERT_GT(i, 0u);
      // A time line is recognised by its leading digit. The cast matters because isdigit is
      // undefined for negative char values.
      EXPECT_TRUE(isdigit(static_cast<unsigned char>(lines[i - 1][0]))) << lines[i];
    }
    if (lines[i].rfind("Not caching", 0) == 0) {
      // The message directly before the caching line is the previous progress message, which shows
      // that no time line was put in between.
      EXPECT_EQ("FeModel: Getting physical properties from Vorn\n", lines[i - 1]);
    }
  }
}

TEST_F(FeModelTest, CachingFollowsTheEnvironment) {
  struct Case {
    const char* set;
    const char* line;
  };
  const Case cases[] = {{"ZOPH_TRANSLATOR_USECACHE", "Caching node/elem info in brenn_api\n"},
                        {"ZOPH_TRANSLATOR_NOCACHE", "Not caching node/elem info in brenn_api\n"},
                        {nullptr, "Not caching node/elem info in brenn_api\n"}};
  for (const Case& c : cases) {
    // Both variables are cleared first, so each case sees the one it sets, or neither, regardless
    // of the previous case or the shell that started the tests.
    unsetenv("ZOPH_TRANSLATOR_USECACHE");
    unsetenv("ZOPH_TRANSLATOR_NOCACHE");
    if (c.set != nullptr) setenv(c.set, "", 1);
    KeptLogger log;
    // The model gets no logger here. What the log holds therefore comes from GetCoreFemFromVorn
    // alone, which is the step that reports the caching choice.
    auto model = ReadingModel(Master());
    model->GetCoreFemFromVorn(true, log.get());
    const auto messages = log.Messages();
    EXPECT_NE(messages.end(), std::find(messages.begin(), messages.end(), c.line))
        << (c.set ? c.set : "neither");
  }
}

// Nodes 1-9 and beams 5 (nodes 3, 4) and 6 (nodes 1, 2) in a host of their own.
standin::ElementCollectorBuilder Beams(standin::Host& host) {
  auto fem = host.Build().Fem("/w/beams.fem");
  auto nodes = fem.Nodes();
  for (int id = 1; id <= 9; ++id) nodes.Node(id, id, 0, 0);
  // The builder is handed back so that a test can extend the collector, as with element 9 below,
  // or mark a subset in it before a model is loaded.
  return fem.MeshCollector("Beams", "Beam")
      .ElementCollector("bars", "BEAM")
      .Element(5, {3, 4})
      .Element(6, {1, 2});
}

// Elements 5 and 9 both use nodes 3 and 4, and the extra list adds 7, 3 and 7 again. The union is
// {3, 4, 7}, so three nodes are loaded: duplicates count once, and nodes 1 and 2 of the unlisted
// element 6 stay out.
TEST_F(FeModelTest, ListedSubsetLoadsUsedAndListedNodes) {
  standin::Host host;
  Beams(host).Element(9, {4, 3});
  auto model = ReadingModel(host.Master());
  const std::vector<int> elements = {5, 9};
  const std::vector<int> extra = {7, 3, 7};
  // The choice must be made before the load that applies it. Both lists are passed by pointer and
  // live until the end of the test, past that load.
  model->SetElementSubset(FeModel::kListedElements, &elements, &extra);
  model->GetFromVorn(true, nullptr);
  EXPECT_EQ(2, model->GetElementManager()->NumElements());
  NodeManager& loaded = *model->GetNodeManager();
  EXPECT_EQ(3, loaded.NumNodes());
  for (int id : {3, 4, 7}) EXPECT_TRUE(loaded.Contains(id)) << id;
}

TEST_F(FeModelTest, HostSubsetLoadsExactlyTheUsedNodes) {
  standin::Host host;
  Beams(host).Subset({6});
  auto model = ReadingModel(host.Master());
  model->SetElementSubset(FeModel::kHostSubset, nullptr, nullptr);
  model->GetFromVorn(true, nullptr);
  // Element 6 uses nodes 1 and 2, so both counts should be 2; comparing them with each other
  // catches surplus nodes as well as lacking ones.
  EXPECT_EQ(model->GetElementManager()->UsedNodeIds().size(),
            static_cast<std::size_t>(model->GetNodeManager()->NumNodes()));
  EXPECT_TRUE(model->GetNodeManager()->Contains(1));
  EXPECT_FALSE(model->GetNodeManager()->Contains(3));
}

TEST(NoActiveSolutionTest, LoadStillSucceeds) {
  standin::Host host;
  // A simulation part without a solution: binding succeeds, but there is nothing to make active.
  host.Build().Sim("/w/a.sim", host.Build().Fem("/w/a.fem"));
  KeptLogger log;
  {
    auto model = ReadingModel(host.Master(), log.get());
    const auto messages = log.Messages();
    // The message marks the step as done, not a solution as found; it is written although
    // HasActiveSolution() is false.
    EXPECT_NE(messages.end(),
              std::find(messages.begin(), messages.end(), "FeModel::Initialize got Active Soln\n"));
    EXPECT_FALSE(model->HasActiveSolution());
    EXPECT_EQ(0, model->GetFromVorn(true, nullptr));
    EXPECT_EQ("", model->GetSolution()->Name());
    // The load tolerates the absence and returns 0, while rebinding reports it with -1.
    EXPECT_EQ(-1, model->RebindSolution());
  }
  // The inner block has ended the model by now, so no live model loses its converter.
  Brenn::UnitsConverter::Release();
}

TEST_F(FeModelTest, DestructionWithLoggerWritesTwentyFourTimedMessages) {
  KeptLogger log;
  auto model = ReadingModel(Master(), log.get());
  // Binding has already logged to this logger. The scan starts behind those lines, which also
  // keeps lines[i - 1] in range for the first destructor line.
  const std::size_t before = log.lines().size();
  model.reset();
  std::vector<std::string> ours;
  const auto& lines = log.lines();
  for (std::size_t i = before; i < lines.size(); ++i) {
    if (lines[i].rfind("FeModel::destructor", 0) == 0) {
      ours.push_back(lines[i]);
      EXPECT_TRUE(isdigit(static_cast<unsigned char>(lines[i - 1][0])));
    }
  }
  // One opening message, twenty-two at indexes 1 to 22 and one closing message make 24.
  ASSERT_EQ(24u, ours.size());
  EXPECT_EQ("FeModel::destructor begins\n", ours.front());
  EXPECT_EQ("FeModel::destructor deleted WorkFem\n", ours[1]);
  EXPECT_EQ("FeModel::destructor deleted lbcManager\n", ours[22]);
  EXPECT_EQ("FeModel::destructor ends (destroying brenn_api managers)\n", ours.back());
  // The managers write their own lines afterwards.
  EXPECT_NE(lines.back(), ours.back());
}

// The model keeps its setters and its Solution in step: names given to the model are read back
// from the solution, even before a load.
TEST_F(FeModelTest, SettersReachTheSolution) {
  auto model = ReadingModel(Master());
  model->SetSolverName("S");
  model->SetAnalysisName("A");
  EXPECT_EQ("S", model->GetSolution()->SolverName());
  EXPECT_EQ("A", model->GetSolution()->AnalysisName());
  model->SetSolutionOption(0);
  model->GetFromVorn(true, nullptr);
  // Rebinding reads the host's names again.
  model->GetSolution()->SetName("changed");
  // Returns 0 because the host has an active solution; NoActiveSolutionTest shows -1 for the other
  // case.
  EXPECT_EQ(0, model->RebindSolution());
  EXPECT_EQ("Solution 1", model->GetSolution()->Name());
}

}  // namespace
}  // namespace BrennVorn
