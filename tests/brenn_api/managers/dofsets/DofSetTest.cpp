// DOF sets and their manager, without a host.
#include <gtest/gtest.h>

#include <vector>

#include "brenn_api/managers/dofsets/DofSetManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

TEST(DofSet, MasksFromFlags) {
  DofSet set(3, "pins");
  EXPECT_TRUE(set.IsValid());
  EXPECT_TRUE(set.GetUid().IsSet());
  set.AddNode(12, {1, 0, 1, 0, 0, 1});
  set.AddNode(4, {0, 2});
  set.AddNode(9, {});
  // Each flag sets the bit of its position, so {1, 0, 1, 0, 0, 1} gives 1 + 4 + 32 = 37.
  EXPECT_EQ(set.NodeDofMask(0), 37);
  EXPECT_EQ(set.NodeDofs(0), (std::vector<int>{1, 0, 1, 0, 0, 1}));
  // The mask holds the position and not the value: the flag 2 at position 1 gives bit 1, which is
  // 2.
  EXPECT_EQ(set.NodeDofMask(1), 2);
  EXPECT_EQ(set.NodeDofMask(2), 0);
  // Lists shorter than six flags count as padded with zeros, but a seventh flag is refused.
  EXPECT_THROW(set.AddNode(1, {1, 1, 1, 1, 1, 1, 1}), Brenn::Invariant);
  EXPECT_THROW(set.NodeId(3), Brenn::Invariant);
  EXPECT_THROW(set.NodeDofs(-1), Brenn::Invariant);
}

TEST(DofSet, SortIsStableAndRedoneAfterAdding) {
  DofSet set(1, "s");
  set.AddNode(5, {1});
  set.AddNode(2, {0, 1});
  set.AddNode(5, {0, 0, 1});
  set.Sort();
  EXPECT_EQ(set.NodeId(0), 2);
  EXPECT_EQ(set.NodeDofMask(1), 1);  // the first entry of node 5 stays first
  EXPECT_EQ(set.NodeDofMask(2), 4);
  // Adding after a sort must make the next Sort work again; otherwise node 1 would stay at the
  // end.
  set.AddNode(1, {1});
  set.Sort();
  EXPECT_EQ(set.NodeId(0), 1);
}

TEST(DofSetManager, LookupsByIdUidAndName) {
  DofSetManager manager;
  EXPECT_EQ(manager.InitializeFromVorn(nullptr), -1);
  EXPECT_EQ(manager.SendToVorn(nullptr), -1);
  DofSet pins(3, "pins");
  manager.Add(pins);
  manager.Add(DofSet(4, "rollers"));
  EXPECT_EQ(manager.Size(), 2);
  EXPECT_EQ(manager.Find(4).Name(), "rollers");
  // An unknown id gives back an invalid set, while an unknown uid throws and carries the uid
  // searched for as its value.
  EXPECT_FALSE(manager.Find(9).IsValid());
  EXPECT_EQ(manager.Find(pins.GetUid()).Id(), 3);
  try {
    manager.Find(Uid(0, 55));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid DOF set uid");
    EXPECT_EQ(Brenn::any_cast<Uid>(&e.Value()).Host(), 55);
  }
  EXPECT_EQ(manager.IdByName("rollers"), 4);
  EXPECT_EQ(manager.IdByName("none"), -1);
  EXPECT_EQ(manager.IdOfVornDofSet(nullptr), -1);
  EXPECT_FALSE(manager.GetVornDofSet(3));
}

}  // namespace
}  // namespace BrennVorn
