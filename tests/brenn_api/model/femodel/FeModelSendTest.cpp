// Sending a model into a stand-in host: mode dispatch, creation of the host
// parts, the steps and their result codes, and a loaded model sent into an empty
// host.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/managers/elements/ElementManager.h"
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

class FeModelSendTest : public HostTest {
 protected:
  // The static services are released after the base has torn down, so that units or services set
  // up by one test do not reach the next.
  void TearDown() override {
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
  }

  // A creating model with one material and one node, and a solution with a
  // neutral name when one is given and a step.
  std::unique_ptr<FeModel> FilledModel(const std::string& neutral, ::Logger* logger = nullptr,
                                       bool withStep = true) {
    DeclareTypes(host_);
    auto model = CreatingModel(Master(), "VORN THERMAL / FLOW", "Thermal", logger);
    Attributes density;
    density.SetD("Density", 7.8);
    model->GetMaterialManager()->Add("IsotropicMaterial", 1, "Steel", density, true);
    model->GetNodeManager()->AddNode(1, {0, 0, 0}, Attributes(), true);
    Solution& solution = *model->GetSolution();
    // An empty neutral name keeps the solution from being created in the host, which several tests
    // rely on.
    solution.SetNeutralName(neutral);
    solution.SetName("Imported");
    solution.Attribs().SetI("Count", 5);
    // Without a step the step send answers -1, which SendToVorn reports as 299.
    if (withStep) solution.AddStep("Step 1", "step_neutral");
    return model;
  }

  std::size_t Fems() { return host_.Query().Fems().size(); }
  std::size_t Sims() { return host_.Query().Sims().size(); }
};

TEST_F(FeModelSendTest, ReadingModeSendsNothing) {
  // Puts one FEM into the host, so a count that is still 1 and an empty record of creations show
  // that the send added nothing.
  SmallModel small(host_);
  auto model = ReadingModel(Master());
  EXPECT_EQ(-2, model->SendToVorn(nullptr));
  EXPECT_EQ(1u, Fems());
  EXPECT_TRUE(host_.Recorder().Of(standin::Channel::Created).empty());
}

TEST_F(FeModelSendTest, CreationNeedsSolverAndAnalysisNames) {
  struct Case {
    const char* solver;
    const char* analysis;
    const char* message;
  };
  // The solver is checked before the analysis: with both empty the message is about the solver.
  // The leading space belongs to the messages, which are compared exactly.
  const Case cases[] = {{"", "Thermal", " Solver Name is not specified"},
                        {"", "", " Solver Name is not specified"},
                        {"VORN", "", " Analysis Type is not specified"}};
  for (const Case& c : cases) {
    for (int mode : {FeModel::kModeCreate, FeModel::kModeCreateFem}) {
      auto model = CreatingModel(Master(), c.solver, c.analysis);
      model->SetMode(mode);
      brenn_test::ExpectException([&] { model->SendToVorn(nullptr); }, c.message, nullptr);
    }
  }
  // The names are checked before anything is created, so the six failed sends leave no FEM behind.
  EXPECT_EQ(0u, Fems());
}

TEST_F(FeModelSendTest, RefusedCreationThrows) {
  // One refusal serves both sends below, as it stays in force; only the message changes with the
  // mode.
  host_.Inject().Refuse("IMaster::CreateFemAndSim");
  auto model = CreatingModel(Master(), "VORN", "Thermal");
  brenn_test::ExpectException([&] { model->SendToVorn(nullptr); },
                              " Could not create Fem and/or Sim file", nullptr);
  model->SetMode(FeModel::kModeCreateFem);
  brenn_test::ExpectException([&] { model->SendToVorn(nullptr); }, " Could not create Fem file",
                              nullptr);
}

TEST_F(FeModelSendTest, FemOnlyModeLeavesTheSimAlone) {
  // The model has a neutral name and a step, so nothing but the mode keeps the solution out of the
  // host.
  auto model = FilledModel("thermal_neutral");
  model->SetMode(FeModel::kModeCreateFem);
  EXPECT_EQ(0, model->SendToVorn(nullptr));
  EXPECT_EQ(1u, Fems());
  EXPECT_EQ(0u, Sims());
  EXPECT_NE(nullptr, host_.Query().Material("Steel"));
  EXPECT_TRUE(host_.Query().Solutions().empty());
}

TEST_F(FeModelSendTest, WorkFemModeNeedsAWritableWorkFem) {
  auto model = FilledModel("");
  model->SetMode(FeModel::kModeWorkFem);
  // No work FEM exists yet, hence the -1. The failed send leaves the model usable, and the same
  // one succeeds once a FEM is there.
  EXPECT_EQ(-1, model->SendToVorn(nullptr));

  const int fem = host_.Build().Fem("/w/work.fem").Key();
  EXPECT_EQ(0, model->SendToVorn(nullptr));
  EXPECT_EQ(1u, host_.Query().Materials(fem).size());
}

TEST_F(FeModelSendTest, SolutionWithNeutralNameIsCreatedAndFinished) {
  KeptLogger log;
  auto model = FilledModel("thermal_neutral", log.get());
  EXPECT_EQ(0, model->SendToVorn(log.get()));
  const standin::SolutionData* created = host_.Query().Solution("Imported");
  ASSERT_NE(nullptr, created);
  EXPECT_EQ("VORN THERMAL / FLOW", created->solver);
  EXPECT_EQ("Thermal", created->analysis);
  EXPECT_EQ("thermal_neutral", created->neutralName);
  EXPECT_TRUE(created->finished);
  // Count was set on the solution's attributes in FilledModel and must arrive as a property of the
  // host solution.
  EXPECT_EQ(5, host_.Query().Prop(created->key, "Count")->integer);
  // The import's model sends the steps too.
  const auto messages = log.Messages();
  EXPECT_NE(messages.end(),
            std::find(messages.begin(), messages.end(), "FeModel: Sending Steps to Vorn\n"));
}

TEST_F(FeModelSendTest, UnnamedSolutionGetsTheDefaultNameAndModelTexts) {
  auto model = FilledModel("thermal_neutral");
  // Each emptied text has its own fallback: the name becomes "Imported Solution", while solver and
  // analysis come from the texts the model was created with.
  model->GetSolution()->SetName("");
  model->GetSolution()->SetSolverName("");
  model->GetSolution()->SetAnalysisName("");
  EXPECT_EQ(0, model->SendToVorn(nullptr));
  const standin::SolutionData* created = host_.Query().Solution("Imported Solution");
  ASSERT_NE(nullptr, created);
  EXPECT_EQ("VORN THERMAL / FLOW", created->solver);
  EXPECT_EQ("Thermal", created->analysis);
}

TEST_F(FeModelSendTest, SolutionWithoutNeutralNameIsNotCreated) {
  auto model = FilledModel("");
  // No host solution is bound after creating the files, so the steps have
  // nowhere to go: the step send's -1.
  EXPECT_EQ(299, model->SendToVorn(nullptr));
  EXPECT_TRUE(host_.Query().Solutions().empty());
  // The sim file is created before the solution is considered, so it exists even though no
  // solution does.
  EXPECT_EQ(1u, Sims());
}

TEST_F(FeModelSendTest, RefusedSolutionThrowsWithSolverAndAnalysis) {
  auto model = FilledModel("thermal_neutral");
  // The solution's own texts win over those of the model, so the exception's value reads "S - A".
  model->GetSolution()->SetSolverName("S");
  model->GetSolution()->SetAnalysisName("A");
  host_.Inject().Refuse("ISim::CreateSolution");
  brenn_test::ExpectException([&] { model->SendToVorn(nullptr); },
                              "Cannot create solution in Vorn for", "S - A");
}

TEST_F(FeModelSendTest, WithoutCreateFlagNoStepsAreSentButTheSolutionIsFinished) {
  KeptLogger log;
  auto model = FilledModel("thermal_neutral", log.get());
  // Turns the step send off altogether. The result is therefore 0 and not the 299 of a step send
  // that found nowhere to go or nothing to send.
  model->SetCreateFlag(false);
  EXPECT_EQ(0, model->SendToVorn(log.get()));
  const auto messages = log.Messages();
  EXPECT_EQ(messages.end(),
            std::find(messages.begin(), messages.end(), "FeModel: Sending Steps to Vorn\n"));
  const standin::SolutionData* created = host_.Query().Solution("Imported");
  ASSERT_NE(nullptr, created);
  EXPECT_TRUE(created->steps.empty());
  // Finishing the solution does not depend on the steps having been sent.
  EXPECT_TRUE(created->finished);
}

// The step send reports -1 when there are no steps; the importer counts the 299
// as success.
TEST_F(FeModelSendTest, ImportWithoutStepsReportsTheStepSendsMinusOne) {
  // The last argument leaves out the step. The solution is still created, so 299 does not mean
  // that the send as a whole was undone.
  auto model = FilledModel("thermal_neutral", nullptr, false);
  EXPECT_EQ(299, model->SendToVorn(nullptr));
  EXPECT_NE(nullptr, host_.Query().Solution("Imported"));
}

TEST_F(FeModelSendTest, FailedStepsGiveTheirCodes) {
  struct Case {
    const char* absent;
    int code;
  };
  // A writable manager the host does not give makes its manager's send fail
  // with -1.
  const Case cases[] = {{"IFem::MaterialManagerForWrite", 3},
                        {"IFem::MeshManagerForWrite", 2},
                        {"ISim::DofSetManager", 299}};
  for (const Case& c : cases) {
    // Uses a host of its own per case, so that neither the injected absence nor the created files
    // carry over to the next.
    standin::Host host;
    DeclareTypes(host);
    host.Inject().Absent(c.absent);
    FeModel model(host.Master(), nullptr, FeModel::kModeCreate, "VORN", "Thermal", "", "",
                  "/w/new.fem", "/w/new.sim", nullptr, 9, false, 0);
    // Gives the material and node managers something to write, so that their sends need the
    // writable managers.
    Attributes density;
    density.SetD("Density", 7.8);
    model.GetMaterialManager()->Add("IsotropicMaterial", 1, "Steel", density, true);
    model.GetNodeManager()->AddNode(1, {0, 0, 0}, Attributes(), true);
    // The code tells which send failed: 3 for the materials, 2 for the mesh. The missing DOF set
    // manager gives 299, the same code as failed steps.
    EXPECT_EQ(c.code, model.SendToVorn(nullptr)) << c.absent;
  }
}

// The nodes of a nodes text with their coordinates, without the coordinate
// systems: the sent nodes refer to the global system that the model sends first.
std::string NodeCoordinates(const std::string& nodesText) {
  // Keeps only lines that begin with " node " and cuts each one at " csys". A line without that
  // word is kept whole, because substr then gets npos as its length.
  std::istringstream in(nodesText);
  std::string line;
  std::string kept;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can only match at the start, so this is a test for the
    // prefix.
    if (line.rfind(" node ", 0) != 0) continue;
    kept += line.substr(0, line.find(" csys")) + "\n";
  }
  return kept;
}

// A model loaded from one host and sent into an empty one: the second host holds
// the same model.
TEST_F(FeModelSendTest, LoadedModelSentIntoAnEmptyHostComparesEqual) {
  SmallModel source(host_);
  standin::Host target;
  DeclareTypes(target);

  auto model = ReadingModel(Master());
  ASSERT_EQ(0, model->GetFromVorn(true, nullptr));
  // Read what the writers read; what is read is what is sent.
  MaterialManager& materials = *model->GetMaterialManager();
  // Called for its effect, not its result: asking for the density makes each material hold it, and
  // a value never asked for would be missing from the copy.
  for (MaterialIterator it(materials); !it.Done(); ++it) it.GetD("Density");
  model->GetPhysPropManager()->GetD("thickness", 0, -777777.0);
  Solution& solution = *model->GetSolution();
  solution.GetI("Count");
  solution.GetD("Ambient", 0);
  solution.GetSolverParamI("Maximum Iterations");

  // Points the loaded model at the second host while keeping its contents, so the send below
  // writes what was read from the first.
  ASSERT_EQ(
      0, model->Initialize(target.Master(), nullptr, FeModel::kModeCreate, "VORN THERMAL / FLOW",
                           "Thermal", "", "", "/w/copy.fem", "/w/copy.sim", nullptr, 1, false, 0));
  model->SetMode(FeModel::kModeCreate);
  ASSERT_EQ(0, model->SendToVorn(nullptr));

  const standin::FemData* copyFem = target.Query().WorkFem();
  const standin::SimData* copySim = target.Query().WorkSim();
  ASSERT_NE(nullptr, copyFem);
  ASSERT_NE(nullptr, copySim);
  const standin::StoreQuery& a = host_.Query();
  const standin::StoreQuery& b = target.Query();
  // Keys belong to one host, so the two stores are compared by their texts, each looked up with
  // its own key.
  EXPECT_EQ(NodeCoordinates(a.NodesText(source.femKey)),
            NodeCoordinates(b.NodesText(copyFem->key)));
  EXPECT_EQ(a.MaterialsText(source.femKey), b.MaterialsText(copyFem->key));
  // The source is asked with its sim key but the copy with its FEM key, because the send puts the
  // physical properties into the FEM.
  EXPECT_EQ(a.PhysicalsText(source.simKey), b.PhysicalsText(copyFem->key));
  EXPECT_EQ(a.GroupsText(source.femKey), b.GroupsText(copyFem->key));
  EXPECT_EQ(a.DofSetsText(source.simKey), b.DofSetsText(copySim->key));

  const standin::SolutionData* copied = b.Solution("Solution 1");
  ASSERT_NE(nullptr, copied);
  EXPECT_EQ(a.PropertiesText(source.solutionKey), b.PropertiesText(copied->key));
  // The solver parameters are a property table of their own with a separate key, so the comparison
  // of the solution's properties does not cover them.
  EXPECT_EQ(a.PropertiesText(a.Solution("Solution 1")->solverParametersKey),
            b.PropertiesText(copied->solverParametersKey));
  ASSERT_EQ(1u, b.Steps(copied->key).size());
  EXPECT_EQ("Step 1", b.Steps(copied->key)[0]->name);
  EXPECT_TRUE(copied->finished);
  EXPECT_NO_THROW(target.Recorder().ExpectNoMisuse());
}

// A send that releases the mesh puts into the host what a send that keeps it
// does, and leaves the node and element managers empty.
TEST_F(FeModelSendTest, SendThatReleasesTheMeshSendsTheSameAndEndsEmpty) {
  SmallModel source(host_);
  auto model = ReadingModel(Master());
  ASSERT_EQ(0, model->GetFromVorn(true, nullptr));
  // Makes sure there is something to release; otherwise the zeros at the end would prove nothing.
  ASSERT_EQ(2, model->GetElementManager()->NumElements());

  standin::Host kept, released;
  // The order matters: the releasing send empties the node and element managers, so the keeping
  // send has to come first or it would have no mesh to write.
  for (standin::Host* target : {&kept, &released}) {
    DeclareTypes(*target);
    ASSERT_EQ(0, model->Initialize(target->Master(), nullptr, FeModel::kModeCreate,
                                   "VORN THERMAL / FLOW", "Thermal", "", "", "/w/copy.fem",
                                   "/w/copy.sim", nullptr, 1, false, 0));
    model->SetMode(FeModel::kModeCreate);
    // The second argument asks for the release and is true only for the second host.
    ASSERT_EQ(0, model->SendToVorn(nullptr, target == &released));
  }
  EXPECT_EQ(0, model->GetNodeManager()->NumNodes());
  EXPECT_EQ(0, model->GetElementManager()->NumElements());
  EXPECT_EQ(0, model->GetElementManager()->NumCollectors());

  const int keptFem = kept.Query().WorkFem()->key;
  const int releasedFem = released.Query().WorkFem()->key;
  // Both texts come from the same loaded model, so they are compared whole, coordinate systems
  // included.
  EXPECT_EQ(kept.Query().NodesText(keptFem), released.Query().NodesText(releasedFem));
  EXPECT_EQ(kept.Query().MeshText(keptFem), released.Query().MeshText(releasedFem));
  EXPECT_EQ(kept.Query().GroupsText(keptFem), released.Query().GroupsText(releasedFem));
  // Two empty meshes would also compare equal, so this checks that a collector really arrived.
  EXPECT_NE(std::string::npos, released.Query().MeshText(releasedFem).find("bricks"));
  EXPECT_NO_THROW(released.Recorder().ExpectNoMisuse());
}

}  // namespace
}  // namespace BrennVorn
