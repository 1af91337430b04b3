// Groups, regions and DOF sets loaded from one stand-in host model and sent into
// an empty one: the models compare equal and each object is created once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/managers/dofsets/DofSetManager.h"
#include "brenn_api/managers/groups/GroupManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "host/standin/Host.h"

namespace BrennVorn {
namespace {

// A created host region offers spare target sets that nothing was assigned to
// (kind 0); they are left out of the comparison.
std::string WithoutUnassigned(std::string text) {
  const std::string unassigned = "  target set kind 0:\n";
  for (auto at = text.find(unassigned); at != std::string::npos; at = text.find(unassigned))
    text.erase(at, unassigned.size());
  return text;
}

// The host target set of a loaded region as an own set of the same kind, as an
// importer holds it.
TargetSet OwnCopy(TargetSet vornSet) {
  const int kind = vornSet.Kind();
  switch (kind) {
    case TargetSet::kNodes:
      return TargetSet(kind, vornSet.Nodes());
    case TargetSet::kElements:
      return TargetSet(kind, vornSet.Elements());
    case TargetSet::kElementFaces:
      return TargetSet(kind, vornSet.Faces());
    case TargetSet::kElementEdges:
      return TargetSet(kind, vornSet.Edges());
    default:
      return TargetSet(kind, std::vector<int>{});
  }
}

class RoundTrip : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fem = source_.Build().Fem("/w/a.fem");
    fem.Group(1, "left").Nodes({1, 2, 3}).Elements({10, 11});
    // The host numbers created groups and DOF sets itself: ids equal labels here.
    fem.Group(2, "right").Nodes({4});
    auto sim = source_.Build().Sim("/w/a.sim", fem);
    sim.Region(1, "contact", "Region").Id(3).TargetSet(1, {2, 5}).TargetSet(9, {10, 11}, {1, 2});
    sim.Region(2, "whole", "Region").Id(4).TargetSet(8, {});
    sim.DofSet(1, "pins").Node(2, 37).Node(8, 7);
    femKey_ = fem.Key();
    simKey_ = sim.Key();

    auto targetFem = target_.Build().Fem("/w/b.fem");
    targetFemKey_ = targetFem.Key();
    targetSimKey_ = target_.Build().Sim("/w/b.sim", targetFem).Key();
  }

  standin::Host source_;
  standin::Host target_;
  int femKey_ = 0;
  int simKey_ = 0;
  int targetFemKey_ = 0;
  int targetSimKey_ = 0;
};

TEST_F(RoundTrip, LoadThenSendGivesAnEqualModel) {
  GroupManager groups;
  ASSERT_EQ(groups.InitializeFromVorn(source_.Master()->WorkFem()), 0);
  RegionManager loaded;
  loaded.InitializeFromVorn(source_.Master()->WorkSim()->RegionManager());
  DofSetManager dofSets;
  ASSERT_EQ(dofSets.InitializeFromVorn(source_.Master()->WorkSim()->DofSetManager()), 0);
  ASSERT_EQ(groups.NumGroups(), 2);
  ASSERT_EQ(loaded.Size(), 2);
  ASSERT_EQ(dofSets.Size(), 1);

  // Regions read from the host are already in a host: an import carries them
  // over as its own regions.
  RegionManager regions;
  for (int i = 0; i < loaded.Size(); ++i) {
    const Region& region = loaded.GetRegion(i);
    std::vector<TargetSet> sets;
    for (TargetSet set = region.GetTargetSet(0); set.IsDefined();
         set = region.GetTargetSet(static_cast<int>(sets.size())))
      sets.push_back(OwnCopy(set));
    regions.Add(region.Id(), region.Name(), region.TypeName(), region.Attribs(), sets);
  }

  ASSERT_EQ(groups.SendToVorn(target_.Master()->WorkFemForWrite()), 0);
  ASSERT_EQ(regions.SendToVorn(target_.Master()->WorkSim()->RegionManager()), 0);
  ASSERT_EQ(dofSets.SendToVorn(target_.Master()->WorkSim()->DofSetManager()), 0);
  // A second send of the regions creates nothing more.
  ASSERT_EQ(regions.SendToVorn(target_.Master()->WorkSim()->RegionManager()), 0);

  EXPECT_EQ(target_.Query().GroupsText(targetFemKey_), source_.Query().GroupsText(femKey_));
  EXPECT_EQ(WithoutUnassigned(target_.Query().RegionsText(targetSimKey_)),
            source_.Query().RegionsText(simKey_));
  EXPECT_EQ(target_.Query().DofSetsText(targetSimKey_), source_.Query().DofSetsText(simKey_));
  EXPECT_EQ(target_.Query().Created("Group").size(), 2u);
  EXPECT_EQ(target_.Query().Created("Region").size(), 2u);
  EXPECT_EQ(target_.Query().Created("DofSet").size(), 1u);
}

TEST(HostLoad, GroupsMergeListsAndRenumberDuplicateIds) {
  standin::Host host;
  auto fem = host.Build().Fem("/w/a.fem").GroupStartNumber(100);
  fem.Group(1, "a").Nodes({5, 3}).Nodes({3, 9}, 1).Elements({4}, 1).TypeCode(3);
  fem.Group(2, "b").Id(1);
  fem.Group(3, "c").Id(1);
  GroupManager groups;
  ASSERT_EQ(groups.InitializeFromVorn(host.Master()->WorkFem()), 0);
  ASSERT_EQ(groups.InitializeFromVorn(host.Master()->WorkFem()), 0);
  ASSERT_EQ(groups.NumGroups(), 3);
  const GroupData& a = groups.Get(1);
  EXPECT_EQ(a.NodeIds(), (std::vector<int>{3, 5, 9}));
  EXPECT_EQ(a.ElementIds(), (std::vector<int>{4}));
  EXPECT_EQ(a.HostTypeFlag(), 1);
  EXPECT_EQ(groups.Get(101).Name(), "b");
  EXPECT_EQ(groups.Get(102).Name(), "c");
  EXPECT_EQ(groups.Get(Uid(12, 3)).Name(), "c");
  // The agent's link finds the group of a host group and back.
  EXPECT_EQ(groups.IdOfVornGroup(groups.GetVornGroup(101)), 101);
}

TEST(HostLoad, RegionsLoadInHostOrderAndRefusalsAreReported) {
  standin::Host host;
  auto sim = host.Build().Sim("/w/a.sim", host.Build().Fem("/w/a.fem"));
  sim.Region(12, "r", "Region").Id(3).TargetSet(2, {7});
  sim.Region(13, "s", "Region");
  RegionManager regions;
  regions.InitializeFromVorn(host.Master()->WorkSim()->RegionManager());
  ASSERT_EQ(regions.Size(), 2);
  EXPECT_EQ(regions.Find(Uid(0, 12)).Name(), "r");
  EXPECT_EQ(regions.GetRegion(1).Name(), "s");
  TargetSet set = regions.GetRegion(0).GetTargetSet(0);
  EXPECT_EQ(set.ElementIds(), (std::vector<int>{7}));
  EXPECT_FALSE(regions.GetRegion(0).GetTargetSet(1).IsDefined());

  host.Inject().Refuse("IRegionManager::CreateRegion");
  RegionManager imported;
  imported.Add(1, "new", "Region", Attributes(), {});
  EXPECT_EQ(imported.SendToVorn(host.Master()->WorkSim()->RegionManager()),
            RegionManager::kRefused);
  EXPECT_FALSE(imported.GetRegion(0).HostRegion());
}

TEST(HostLoad, DofSetsSortedAndRefusalsReported) {
  standin::Host host;
  auto sim = host.Build().Sim("/w/a.sim", host.Build().Fem("/w/a.fem"));
  sim.DofSet(4, "d").Node(9, 1).Node(2, 63);
  DofSetManager dofSets;
  ASSERT_EQ(dofSets.InitializeFromVorn(host.Master()->WorkSim()->DofSetManager()), 0);
  ASSERT_EQ(dofSets.InitializeFromVorn(host.Master()->WorkSim()->DofSetManager()), 0);
  ASSERT_EQ(dofSets.Size(), 1);
  const DofSet set = dofSets.Find(Uid(0, 4));
  EXPECT_TRUE(set.IsValid());
  EXPECT_EQ(set.NodeId(0), 2);
  EXPECT_EQ(set.NodeId(1), 9);
  EXPECT_EQ(dofSets.IdOfVornDofSet(dofSets.GetVornDofSet(set.Id())), set.Id());

  host.Inject().Refuse("IDOFSetManager::CreateDofSet");
  EXPECT_EQ(dofSets.SendToVorn(host.Master()->WorkSim()->DofSetManager()), DofSetManager::kRefused);
}

}  // namespace
}  // namespace BrennVorn
