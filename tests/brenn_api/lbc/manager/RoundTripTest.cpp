// LBCs of a solution and its step loaded from one stand-in host and sent, as an
// import does, into an empty one: the hosts' LBCs and groups compare equal and
// nothing is created twice.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/steps/StepManager.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/services/HostServices.h"
#include "host/standin/Builder.h"
#include "host/standin/Dims.h"
#include "host/standin/Host.h"

namespace BrennVorn {
namespace {

using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;
using Trel::Caeapi::kSimulationObjects;
namespace dims = standin::dims;

// The properties each LBC type has, as the host's templates define them.
const std::map<std::string, std::vector<std::string>> kProperties = {
    {"Heat Load", {"heat load"}}, {"Fixed", {"temperature"}}, {"Contact", {"conductance"}}};

// Runs on both hosts, so that types, property names and dimensions agree and the texts of the two
// stores can be compared. A property added here also has to be listed in kProperties, or
// ReadRecord does not ask for it.
void DefineTypes(standin::Host& host) {
  auto& b = host.Build();
  b.LbcType("Heat Load", "HeatLoadCard", "Heat Flux");
  b.Template("lbc", "Heat Load").Double("heat load", 0.0, dims::Power()).NeutralName("q");
  b.Template("lbc", "Fixed").Double("temperature", 0.0, dims::Temperature());
  b.Template("lbc", "Contact").Double("conductance", 0.0, dims::Conductance());
}

// A host-backed target set as the own set an importer holds.
TargetSet OwnCopy(TargetSet vornSet) {
  // The kind decides which accessor supplies the members. A kind not listed below keeps its number
  // but gets an empty member list.
  const int kind = vornSet.Kind();
  switch (kind) {
    case TargetSet::kNodes:
      return TargetSet(kind, vornSet.Nodes());
    case TargetSet::kElements:
      return TargetSet(kind, vornSet.Elements());
    case TargetSet::kElementFaces:
      return TargetSet(kind, vornSet.Faces());
    default:
      return TargetSet(kind, std::vector<int>{});
  }
}

// What an import record holds of one LBC.
struct Record {
  int kind;
  std::string name, cardName, typeName, neutralName;
  Attributes attributes;
  std::vector<TargetSet> sets;
};

// Takes the iterator by value, so the caller's position is untouched. The card name must be a key
// of kProperties, because at() throws for an unknown one.
Record ReadRecord(LbcIterator it) {
  Record record{it.Kind(), it.Name(), it.cardName(), it.TypeName(), it.NeutralName(), {}, {}};
  // The results are dropped on purpose: asking for each property brings its value into the
  // attributes that are copied on the next line, so this loop has to come first.
  for (const std::string& name : kProperties.at(record.cardName)) it.GetD(name.c_str(), 0.0);
  record.attributes = it.Attribs();
  for (int k = 0;; ++k) {
    TargetSet set = it.GetTargetSet(k);
    // The number of sets is not asked for; the first undefined or unknown set ends the list.
    if (!set.IsDefined() || set.Kind() == TargetSet::kUnknown) break;
    record.sets.push_back(OwnCopy(set));
  }
  return record;
}

class LbcRoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    LbcRegistry::Release();
    DefineTypes(source_);
    auto fem = source_.Build().Fem("/w/a.fem");
    auto sim = source_.Build().Sim("/w/a.sim", fem);
    auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal");
    solution.Active();
    // The handle is kept because both steps refer to this same LBC further down. That makes it the
    // case where one LBC must not turn into three.
    auto flux = solution.Lbc(kLoads, "Flux", "Heat Load")
                    .Double("heat load", 12.5, dims::Power())
                    .NeutralName("q")
                    .TargetSet(0, 1, {4, 9, 11});
    solution.Lbc(kConstraints, "Wall", "Fixed")
        .Double("temperature", 300.0, dims::Temperature())
        .TargetSet(0, 9, {7, 7}, {1, 2});
    solution.Lbc(kSimulationObjects, "Gap", "Contact")
        .Double("conductance", 2.0, dims::Conductance())
        .TargetSet(0, 2, {7})
        .TargetSet(1, 8, {})
        .Distribution({"conductance"})
        .At(1, 7, 0, {2.0});
    // Step 1 has its own LBC "Late" and a reference to Flux, while Step 2 has only the reference.
    // Together with Wall and Gap this makes four different LBCs.
    auto step = solution.Step("Step 1", "transient").Active();
    step.Lbc(kLoads, "Late", "Heat Load")
        .Double("heat load", 1.0, dims::Power())
        .NeutralName("q")
        .TargetSet(0, 1, {1});
    step.Reference(kLoads, flux);
    solution.Step("Step 2", "transient").Reference(kLoads, flux);
    sourceSim_ = sim.Key();

    DefineTypes(target_);
    auto targetFem = target_.Build().Fem("/w/b.fem");
    auto targetSim = target_.Build().Sim("/w/b.sim", targetFem);
    // The target gets an active solution of the same name and type but no LBCs and no steps, so
    // what is found there later comes from the send.
    targetSim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal").Active();
    targetSim_ = targetSim.Key();
    // The services are those of the target, the host that is written to.
    HostServices::Set(target_.Master()->Services());
    agent_->SetCsysManager(&csys_);
  }
  void TearDown() override {
    HostServices::Set(nullptr);
    LbcRegistry::Release();
    // Checked in TearDown so that misuse of either host fails whichever test ran.
    EXPECT_NO_THROW(source_.Recorder().ExpectNoMisuse());
    EXPECT_NO_THROW(target_.Recorder().ExpectNoMisuse());
  }

  standin::Host source_;
  standin::Host target_;
  int sourceSim_ = 0;
  int targetSim_ = 0;
  CsysManager csys_;
  AttVornAgentPtr agent_ = std::make_shared<AttVornAgent>();
};

// The path is load, copy into plain records, release the registry, rebuild from the records, then
// send twice. The records and id lists are the only things carried from the loaded managers into
// the import, apart from the step names and neutral names.
TEST_F(LbcRoundTrip, LoadThenSendGivesEqualLbcsAndGroups) {
  // Load the source's solution and steps.
  auto sourceSolution = source_.Master()->WorkSim()->ActiveSolution();
  LbcManager loaded;
  loaded.SetAgent(agent_);
  loaded.InitializeFromVorn(sourceSolution, 7);
  StepManager loadedSteps(agent_);
  loadedSteps.InitializeFromVorn(sourceSolution, 7);
  // Flux, Wall and Gap belong to the solution; "Late" belongs to Step 1 alone and is not counted
  // here.
  ASSERT_EQ(loaded.Size(), 3);
  ASSERT_EQ(loadedSteps.Size(), 2);

  // Read what an import file would hold: every LBC once, by its id.
  std::map<int, Record> records;
  std::vector<int> order;
  std::vector<int> solutionIds;
  std::vector<std::vector<int>> stepIds;
  // Fills two results at once: records and order hold an LBC the first time its id is seen, while
  // ids lists what this manager refers to, repeats included.
  const auto read = [&](LbcManager& manager, std::vector<int>& ids) {
    for (LbcIterator it(&manager); it.Index() < manager.Size(); ++it) {
      // The second part of emplace's result is true only for a new id. Flux is met three times, in
      // the solution and in both steps, but enters order once.
      if (records.emplace(it.Id(), ReadRecord(it)).second) order.push_back(it.Id());
      ids.push_back(it.Id());
    }
  };
  read(loaded, solutionIds);
  for (StepIterator step(&loadedSteps); step.Index() < loadedSteps.Size(); ++step) {
    // The empty list is added even before the LBCs are read, so stepIds keeps one list per step
    // and can be indexed by step below.
    stepIds.emplace_back();
    read(*step.GetLbcManager(), stepIds.back());
  }

  // Import: a fresh registry, the model's manager filled by Add, the solution's
  // and steps' managers by adoption.
  LbcRegistry::Release();
  auto model = LbcManager::Create();
  model->SetAgent(agent_);
  // Ids start again after the release, so an id read from the source need not be the id of the
  // same LBC in the model. Lookups after this point go through this map.
  std::map<int, int> newIds;
  for (int id : order) {
    Record& r = records.at(id);
    model->SetImportPolicy(r.cardName, eSAME_ATTRIBUTES, eIGNORE_DUPLICATES);
    newIds[id] =
        model->Add(r.name, r.cardName, r.typeName, r.neutralName, id, r.kind, r.attributes, r.sets);
  }
  const auto adopt = [&](LbcManager& into, const std::vector<int>& ids) {
    // Adopting takes the model's entry instead of adding another, so an LBC used by the solution
    // and by steps stays one LBC.
    for (int id : ids) into.Adopt(model->Find(newIds.at(id)));
  };
  auto targetSolution = target_.Master()->WorkSim()->ActiveSolution();
  LbcManager solution;
  adopt(solution, solutionIds);
  StepManager steps(agent_);
  for (StepIterator step(&loadedSteps); step.Index() < loadedSteps.Size(); ++step) {
    steps.Add(step.Name(), step.NeutralName(), 0);
    // Steps are added in the order they were loaded, so the new step at this index belongs to the
    // id list of the same index.
    adopt(*steps.At(step.Index()).GetLbcManager(), stepIds[step.Index()]);
  }

  for (int pass = 0; pass < 2; ++pass) {
    // The LBCs have to be in the host before anything refers to them, so the model is sent ahead
    // of the solution's references and the steps.
    ASSERT_EQ(model->SendToVorn(target_.Master()->WorkSim()), 0);
    if (pass == 0) {
      ASSERT_EQ(solution.AddReferencesToVorn(targetSolution, model.get()), 0);
    }
    ASSERT_EQ(steps.SendToVorn(targetSolution, model.get()), 0);
    if (pass == 0) {
      // Compared after the first pass, before the second send can touch the target; the counts
      // after the loop cover the second.
      EXPECT_EQ(target_.Query().LbcsText(targetSim_), source_.Query().LbcsText(sourceSim_));
      EXPECT_EQ(target_.Query().LbcGroupsText(targetSim_),
                source_.Query().LbcGroupsText(sourceSim_));
    }
  }
  // The second send found everything: four LBCs and two steps, each made once.
  EXPECT_EQ(target_.Query().Created("Lbc").size(), 4u);
  EXPECT_EQ(target_.Query().Created("Step").size(), 2u);
}

}  // namespace
}  // namespace BrennVorn
