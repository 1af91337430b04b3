// The group manager and iterator over imported groups, without a host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/managers/groups/GroupIterator.h"
#include "brenn_api/managers/groups/GroupManager.h"
#include "support/ExpectException.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Each uid, id and member check here runs against groups added by the test itself, so the manager
// works on its own records alone.
TEST(GroupManager, AddKeepsTheFirstGroupOfAnId) {
  GroupManager manager;
  EXPECT_EQ(manager.MaxId(), 0);
  manager.Add(4, "first", {3, 1}, {7});
  // A repeated id is dropped without an error, and both forms of Add do the same. Four calls
  // therefore leave two groups, "first" under 4 and "copy" under 2.
  manager.Add(4, "second", {9}, {});
  manager.Add(GroupData(2, "copy", {}, {5}));
  manager.Add(GroupData(2, "again", {}, {}));
  ASSERT_EQ(manager.NumGroups(), 2);
  const GroupData& first = manager.Get(4);
  EXPECT_EQ(first.Name(), "first");
  EXPECT_EQ(first.NodeIds(), (std::vector<int>{3, 1}));  // import order kept
  EXPECT_TRUE(first.HasElements());
  EXPECT_FALSE(manager.Get(2).HasNodes());
  EXPECT_EQ(manager.MaxId(), 4);
  EXPECT_TRUE(manager.Has(2));
  EXPECT_FALSE(manager.Has(3));
}

TEST(GroupManager, LookupsOfMissingGroups) {
  GroupManager manager;
  manager.Add(1, "g", {1}, {});
  EXPECT_FALSE(manager.GetCopy(9).IsValid());
  EXPECT_TRUE(manager.GetCopy(1).IsValid());
  ExpectException([&] { manager.Get(9); }, "Invalid group id", "9");
  try {
    // A cleared uid gets its own message instead of "Invalid group id", and the exception carries
    // the uid itself, so the value is cast back to Uid.
    manager.Get(Uid(0, 0));
    ADD_FAILURE() << "a cleared uid found a group";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Invalid group uid");
    EXPECT_FALSE(Brenn::any_cast<Uid>(&e.Value()).IsSet());
  }
  EXPECT_EQ(manager.IdOfHostGroup(nullptr), -1);
  EXPECT_FALSE(manager.GetHostGroup(1));
}

TEST(GroupManager, UidLookupAndCollectMembers) {
  GroupManager manager;
  manager.Add(1, "a", {5, 3}, {20});
  manager.Add(2, "b", {3, 9}, {10, 20});
  const Uid a = manager.Get(1).Uid();
  const Uid b = manager.Get(2).Uid();
  // Uids follow the order of adding, so the second group's local part is one past the first's.
  EXPECT_EQ(b.Local(), a.Local() + 1);
  // The lookup succeeds with 77 as the second part, because the local part decides which group is
  // found.
  EXPECT_EQ(manager.GetByUid(Uid(b.Local(), 77)).Name(), "b");

  // The 99s must vanish: CollectMembers replaces the contents of its outputs. Members come back
  // sorted and without repeats, so {5, 3} and {3, 9} give {3, 5, 9}.
  std::vector<int> nodes = {99};
  std::vector<int> elements = {99};
  manager.CollectMembers({a, b}, nodes, elements);
  EXPECT_EQ(nodes, (std::vector<int>{3, 5, 9}));
  EXPECT_EQ(elements, (std::vector<int>{10, 20}));
  EXPECT_THROW(manager.CollectMembers({a, Uid(0, 12345)}, nodes, elements), Exception);
}

TEST(GroupIterator, WalksInStoredOrderAndStaysDone) {
  GroupManager manager;
  GroupIterator empty(manager);
  EXPECT_TRUE(empty.Done());
  // Stepping an iterator that is done leaves it done, while reading Current there throws.
  ++empty;
  EXPECT_TRUE(empty.Done());
  EXPECT_THROW(empty.Current(), Brenn::Invariant);

  // The ids 30, 10, 20 are out of order on purpose: the walk follows the order of adding, not the
  // ids.
  manager.Add(30, "c", {1}, {});
  manager.Add(10, "a", {}, {2, 3});
  manager.Add(20, "b", {}, {});
  GroupIterator it(manager);
  std::vector<std::string> names;
  for (int steps = 0; steps < 3; ++steps) {
    ASSERT_FALSE(it.Done());
    names.push_back(it.Name());
    it++;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_TRUE(it.Done());
  ++it;
  EXPECT_TRUE(it.Done());

  it.Reset();
  // The postfix form returns the position before the step, so the copy stays on 30 while the
  // iterator moves to 10.
  const GroupIterator before = it++;
  EXPECT_EQ(before.Id(), 30);
  EXPECT_EQ(it.Id(), 10);
  EXPECT_EQ(it.ElementIds(), (std::vector<int>{2, 3}));
  EXPECT_TRUE(it.NodeIds().empty());
}

}  // namespace
}  // namespace BrennVorn
