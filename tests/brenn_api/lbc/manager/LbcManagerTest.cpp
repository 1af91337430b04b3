// Loading LBCs from the host, the table's attribute access, adoption and the
// cached target data of entries.
#include <gtest/gtest.h>

#include "LbcFixture.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

class LbcManagerTest : public LbcHostTest {};

TEST_F(LbcManagerTest, FlagsChooseTheGroups) {
  LbcManager none;
  EXPECT_EQ(none.InitializeFromVorn(Solution(), 0), 0);
  EXPECT_EQ(none.Size(), 0);
  // The result is a status, not a count: 0 also when nothing was asked for, -1 for a null
  // solution.
  EXPECT_EQ(none.InitializeFromVorn(Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>(), 7), -1);

  LbcManager some;
  EXPECT_EQ(some.InitializeFromVorn(Solution(),
                                    LbcManager::kLoadLoads | LbcManager::kLoadSimulationObjects),
            0);
  // Two loads and one simulation object. The constraint is left out, so the kinds run 0, 0, 2.
  ASSERT_EQ(some.Size(), 3);
  EXPECT_EQ(some.Entry(0).kind, 0);
  EXPECT_EQ(some.Entry(2).kind, 2);
  EXPECT_EQ(some.Entry(2).name, "Gap");
}

TEST_F(LbcManagerTest, HostLbcTextsLocationAndSharedIds) {
  LbcManager manager;
  manager.SetAgent(agent_);
  // 7 sets the bits of all three groups, giving two loads, one constraint and one simulation
  // object.
  manager.InitializeFromVorn(Solution(), 7);
  ASSERT_EQ(manager.Size(), 4);
  LbcIterator it(&manager);
  EXPECT_EQ(it.Name(), "Flux");
  EXPECT_EQ(it.cardName(), "Heat Load");
  EXPECT_EQ(it.TypeName(), "HeatLoadCard");
  EXPECT_EQ(it.NeutralName(), "Heat Flux");
  EXPECT_EQ(it.Location(), (std::vector<double>{1, 2, 3}));
  EXPECT_TRUE(it.Entry().hasVornLbc);
  EXPECT_EQ(it.Sid(), 0);
  // Two loads of equal texts share the id; Find and the host lookups reach the
  // first.
  EXPECT_EQ(manager.Entry(1).id, it.Id());
  EXPECT_EQ(manager.Find(it.Id()).Index(), 0);
  // The second load holds 20 in the host, but the lookup goes by the shared id and reaches the
  // first load, hence 10.
  EXPECT_DOUBLE_EQ(LbcIterator(&manager, 1).GetD("heat load", -1.0), 10.0);
  EXPECT_DOUBLE_EQ(it.GetD("heat load", -1.0), 10.0);
  // The host value is now cached.
  EXPECT_TRUE(it.Attribs().Has("heat load"));
  // An unknown id gives an iterator at the end position, so compare its index with Size before
  // using it.
  EXPECT_EQ(manager.Find(999).Index(), manager.Size());

  // A second load of the solution's LBCs (a step's, say) gives the same ids,
  // except for the constraint.
  LbcManager again;
  again.InitializeFromVorn(Solution(), 7);
  EXPECT_EQ(again.Entry(0).id, manager.Entry(0).id);
  EXPECT_NE(again.Entry(2).id, manager.Entry(2).id);
  EXPECT_EQ(again.Entry(3).id, manager.Entry(3).id);
}

TEST_F(LbcManagerTest, CacheAndHostPropertyErrors) {
  LbcManager manager;
  manager.InitializeFromVorn(Solution(), LbcManager::kLoadLoads | LbcManager::kLoadConstraints);
  ASSERT_EQ(manager.Size(), 3);
  ExpectException([&] { manager.cache(3, 0); }, "LbcManager::cache index 3 out of range 3",
                  nullptr);
  ExpectException([&] { manager.cache(-1, 0); }, "LbcManager::cache index -1 out of range 3",
                  nullptr);
  // The index is valid here, so the cache number itself is what gets refused.
  ExpectException([&] { manager.cache(0, 1); }, "Invalid cacheNum for LbcManager::cache", "1");
  ExpectException([&] { manager.vornpt("heat load", 3); }, "LbcManager::vornpt index out of range",
                  nullptr);
  EXPECT_TRUE(manager.vornpt("heat load", 0));
  // An unknown property gives null, while a bad index throws.
  EXPECT_FALSE(manager.vornpt("no such", 0));
  // Without an agent nobody can tell whether the host value is a table.
  ExpectException([&] { manager.GetBTable("heat load", 0); }, "No table for property", "heat load");
  manager.SetAgent(agent_);
  // With an agent the plain number is recognised as not being a table, and the answer is null. An
  // unknown name still throws UnknownProperty.
  EXPECT_FALSE(manager.GetBTable("heat load", 0));
  EXPECT_FALSE(LbcIterator(&manager, 0).GetBTable("heat load"));
  EXPECT_THROW(manager.GetBTable("no such", 0), UnknownProperty);
  // Translates the neutral name set on the host property back to the property's own name.
  EXPECT_EQ(manager.NameFromNeutralName("heat_load", 0), "heat load");
  ExpectException([&] { manager.NameFromNeutralName("no such", 0); }, "Null lbc property",
                  "no such");
}

TEST_F(LbcManagerTest, AdoptCopiesEntryAndHostLbc) {
  auto model = LbcManager::Create();
  model->InitializeFromVorn(Solution(), LbcManager::kLoadLoads);
  const int imported = model->AddNew("Own", "Heat Load", "Heat Flux", "Heat Flux", 4, 0,
                                     Attributes(), std::vector<TargetSet>{});
  LbcManager step;
  step.Adopt(LbcIterator(model.get(), 0));
  // Index 2 is the imported entry behind the two host loads; in the step it becomes index 1.
  step.Adopt(LbcIterator(model.get(), 2));
  ASSERT_EQ(step.Size(), 2);
  // Adopted entries keep their ids, so an id from the model finds the same LBC in the step. The
  // host object comes along for the first entry, and the imported one has none.
  EXPECT_EQ(step.Entry(0).id, model->Entry(0).id);
  EXPECT_TRUE(step.Entry(0).hasVornLbc);
  EXPECT_TRUE(step.VornLbcOf(step.Entry(0).id));
  EXPECT_EQ(step.Entry(1).id, imported);
  EXPECT_EQ(step.Entry(1).sid, 4);
  EXPECT_FALSE(step.VornLbcOf(imported));
  // Imported entries answer their own name without asking the host.
  EXPECT_EQ(step.NameFromNeutralName("anything", 1), "anything");

  ExpectException([&] { model->Adopt(LbcIterator(model.get(), 0)); },
                  "Adopting Lbc from same manager!", nullptr);
  // Adopting from itself is refused before anything is added: two loads and one imported entry
  // remain.
  EXPECT_EQ(model->Size(), 3);
}

TEST_F(LbcManagerTest, EmptyHostGroupAddsNothing) {
  LbcManager manager;
  auto step = Solution()->Step(0);
  // An empty group is a success with 0, whereas a null group is an error with -1.
  EXPECT_EQ(manager.InitializeWithVornLbcs(step->LbcGroup(Trel::Caeapi::kConstraints), 1), 0);
  EXPECT_EQ(manager.Size(), 0);
  EXPECT_EQ(manager.InitializeWithVornLbcs(nullptr, 1), -1);
  // Loading the step returns 0 as well although it adds "Late", so read Size to learn how many
  // came in.
  EXPECT_EQ(manager.InitializeFromVorn(step, 7), 0);
  ASSERT_EQ(manager.Size(), 1);
  EXPECT_EQ(manager.Entry(0).name, "Late");
}

TEST_F(LbcManagerTest, TargetSetsOfHostAndImportedEntries) {
  LbcManager manager;
  manager.InitializeFromVorn(Solution(), LbcManager::kLoadLoads);
  // The first argument is the position of the target set, the second that of the entry. A position
  // out of range gives an undefined set, not an exception.
  TargetSet host = manager.GetTargetSet(0, 0);
  ASSERT_TRUE(host.IsVornBacked());
  EXPECT_EQ(host.NodeIds(), (std::vector<int>{4, 9}));
  EXPECT_FALSE(manager.GetTargetSet(7, 0).IsDefined());

  const std::vector<TargetSet> sets{TargetSet(TargetSet::kNodes, std::vector<int>{1, 2})};
  manager.AddNew("Own", "Heat Load", "t", "n", 1, 0, Attributes(), sets);
  // The imported entry is at index 2, behind the two host loads, and its set holds its own ids
  // without the host.
  EXPECT_EQ(manager.GetTargetSet(0, 2).OwnNodeIds(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(manager.GetTargetSet(-1, 2).IsDefined());
  EXPECT_FALSE(manager.GetTargetSet(1, 2).IsDefined());
}

TEST_F(LbcManagerTest, MeshedAnswersAreAskedOnceAndImportedEntriesAreMeshed) {
  LbcManager manager;
  manager.InitializeFromVorn(Solution(), LbcManager::kLoadSimulationObjects);
  manager.AddNew("Own", "Heat Load", "t", "n", 1, 0, Attributes(), std::vector<TargetSet>{});
  host_.Recorder().TraceCalls(true);
  // Asked twice, but the trace below shows a single host call, so the first answer is kept. A
  // false answer must be remembered just like a true one. The two kinds of question are stored
  // apart, with one call each.
  EXPECT_FALSE(manager.IsFullyMeshed(0));
  EXPECT_FALSE(manager.IsFullyMeshed(0));
  EXPECT_FALSE(manager.IsTargetSetsFullyMeshed(0));
  EXPECT_TRUE(manager.IsFullyMeshed(1));
  EXPECT_TRUE(manager.IsTargetSetsFullyMeshed(1));
  EXPECT_EQ(host_.Recorder().Calls("ILbc::IsFullyMeshed").size(), 1u);
  EXPECT_EQ(host_.Recorder().Calls("ILbc::AreTargetSetsFullyMeshed").size(), 1u);
}

TEST_F(LbcManagerTest, DistributionErrors) {
  LbcManager manager;
  manager.AddNew("Own", "Heat Load", "t", "n", 1, 0, Attributes(), std::vector<TargetSet>{});
  // The checks run in the order range, agent, csys manager. The steps below supply one missing
  // piece at a time to reach the next error.
  ExpectException([&] { manager.GetDistributedLbc(1); },
                  "LbcManager::GetDistributedLbc out of range", nullptr);
  ExpectException([&] { manager.GetDistributedLbc(0); },
                  "NULL agent in LbcManager::GetDistributedLbc", nullptr);
  // A fresh agent is needed because the fixture's already has a csys manager.
  manager.SetAgent(std::make_shared<AttVornAgent>());
  ExpectException([&] { manager.GetDistributedLbc(0); },
                  "No Csys Manager for call to GetDistributedLbc", nullptr);
  manager.SetAgent(agent_);
  DistributedLbc& distribution = manager.GetDistributedLbc(0);
  EXPECT_TRUE(distribution.IsValid());
  // Compares addresses: a second request must return the same object, so that references handed
  // out earlier stay in use.
  EXPECT_EQ(&manager.GetDistributedLbc(0), &distribution);
  // Valid, but without a location.
  EXPECT_FALSE(manager.IsDistributed(0));
}

TEST_F(LbcManagerTest, HostDistributionOfAHostEntry) {
  LbcManager manager;
  manager.InitializeFromVorn(Solution(), LbcManager::kLoadLoads);
  // The host gave the loads no distribution.
  EXPECT_FALSE(manager.IsDistributed(0));
  // The handle is not empty even though there is nothing to walk, so use IsDistributed and not
  // IsEmpty to ask for locations.
  EXPECT_FALSE(LbcIterator(&manager, 0).GetDistributedLbc().IsEmpty());
}

TEST_F(LbcManagerTest, GeometricTargetSetsResolveThroughTheFluidMeshMaps) {
  LbcManager manager;
  const std::vector<TargetSet> sets{TargetSet(9, std::vector<int>{3, 5}),
                                    TargetSet(8, std::vector<int>{3}),
                                    TargetSet(TargetSet::kNodes, std::vector<int>{3})};
  manager.AddNew("Own", "Fluid", "t", "n", 1, 2, Attributes(), sets);
  // Id 3 appears twice on purpose: one geometry id may stand for several mesh ids, and all of them
  // must be returned.
  manager.SetGeometryIdMap({{3, 30}, {3, 31}});
  // Id 5 is missing: nothing, and the next call tries again.
  EXPECT_TRUE(manager.GetTargetIds(0, 0).empty());
  manager.SetFluidMeshPairs(LbcManager::GeometryIdMap{{3, 30}, {3, 31}, {5, 50}});
  EXPECT_EQ(manager.GetTargetIds(0, 0), (std::vector<int>{30, 31, 50}));
  manager.SetGeometryFaceMap({{3, {7, 2}}});
  // The set of kind 8 resolves through the face map, the one of kind 9 through the id map. Asking
  // a set for the other form gives an empty list, as the last line shows.
  EXPECT_EQ(manager.GetTargetFaces(1, 0), (std::vector<LbcManager::Face>{{7, 2}}));
  // Both positions keep their lists; a node set resolves to nothing.
  EXPECT_EQ(manager.GetTargetIds(0, 0).size(), 3u);
  EXPECT_TRUE(manager.GetTargetIds(2, 0).empty());
  EXPECT_TRUE(manager.GetTargetFaces(0, 0).empty());
}

}  // namespace
}  // namespace BrennVorn
