// Constraint data of an element collector's host constraint collection.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"

namespace BrennVorn {
namespace {

// Checks how the element manager turns a host collector's constraint collection into
// ConstraintData, for one item and for the whole collection. The constructor only describes the
// host mesh and hands over the node manager; each test calls Load itself, so calls made before it
// show the manager with no mesh manager at all. After Load, collector 0 holds two constraints and
// collector 1 has no collection. Call counts taken from the host recorder show what the manager
// keeps between reads, and Failure turns exceptions into text that can be compared.
class ElementConstraintTest : public ElementHostTest {
 protected:
  ElementConstraintTest() {
    auto mesh = fem_.MeshCollector("Rigid", "Shell");
    mesh.ElementCollector("links", "QUAD4")
        .Element(7, {1, 2, 3, 4})
        .Constraints(1, 4, 7)
        .Constraint(12, 0.5, {{1, 1.0}, {2, -1.0}})
        .Constraint(13, 0, {{3, 2.5}});
    mesh.ElementCollector("plain", "QUAD4").Element(8, {1, 2, 3, 4});
    manager_.SetNodeManager(&nodes_);
  }

  // ASSERT_EQ needs a void function and returns from Load only, so a test body still runs on after
  // a failed load.
  void Load() {
    ASSERT_EQ(0, manager_.InitializeFromVorn(Mesh(), nullptr, true, false, nullptr, true));
  }

  // Runs f and gives the message and value text of the exception it throws.
  template <typename F>
  std::string Failure(F f) {
    try {
      f();
    } catch (const Exception& e) {
      // The blank is added even when the value text is empty, which is why one expected text below
      // is "Null mesh manager " with a blank at its end.
      if (e.Value().type() != typeid(std::pair<int, int>)) return e.Message() + " " + e.ValueText();
      // The pointer form of any_cast gives null for another type; the typeid test above makes sure
      // it can be dereferenced here.
      const auto pair = Brenn::any_cast<std::pair<int, int>>(&e.Value());
      return e.Message() + " (" + std::to_string(pair.first) + ", " + std::to_string(pair.second) +
             ")";
    }
    return "no exception";
  }

  // Declared before manager_, which hands out this address, so it is destroyed after it.
  NodeManager nodes_;
  ElementManager manager_;
};

TEST_F(ElementConstraintTest, ItemsAndCollectionReadFromTheHostOnce) {
  Load();
  // Turned on after the load, so that the count at the end is about the reads below.
  host_.Recorder().TraceCalls(true);
  const ConstraintData first = manager_.GetConstraintData(0, 0);
  ASSERT_TRUE(first.IsValid());
  EXPECT_EQ(12, first.KeyId());
  EXPECT_DOUBLE_EQ(0.5, first.Value());
  EXPECT_EQ((std::vector<int>{1, 2}), first.NodeIds());
  EXPECT_EQ((std::vector<double>{1.0, -1.0}), first.Weights());
  EXPECT_EQ(&nodes_, first.GetNodeManager());
  EXPECT_EQ(&manager_, first.GetElementManager());
  // Side type 4 gives 3 DOFs; an unknown side type 7 reads as 5 with 6 DOFs.
  EXPECT_EQ(1, first.Kind());
  EXPECT_EQ(4, first.FirstSideType());
  EXPECT_EQ(3, first.FirstDofCount());
  EXPECT_EQ(5, first.SecondSideType());
  EXPECT_EQ(6, first.SecondDofCount());

  // The collection form fills the count and the kind, but no item data, so its node list stays
  // empty.
  const ConstraintData whole = manager_.GetConstraintCollection(0);
  ASSERT_TRUE(whole.IsValid());
  EXPECT_EQ(2, whole.NumConstraints());
  EXPECT_EQ(1, whole.Kind());
  EXPECT_TRUE(whole.NodeIds().empty());

  // The walk starts at element 7 in collector 0, and GetConstraint takes an item position within
  // that collector: position 1 is key 13.
  ElementIterator it(manager_);
  const ConstraintData second = it.GetConstraint(1);
  EXPECT_EQ(13, second.KeyId());
  EXPECT_EQ((std::vector<int>{3}), second.NodeIds());
  // The collection is kept per host position after the first fetch.
  EXPECT_EQ(1u, host_.Recorder().Calls("IElementCollector::ConstraintCollection").size());
}

TEST_F(ElementConstraintTest, MissingCollectionOrItemGivesClearedRecord) {
  Load();
  host_.Inject().Absent("IConstraintColl::Constraint");
  // Of the two constraints, position 1 exists but the host hands out no object for it, while -1
  // and 2 lie outside the range. The three cases give the same cleared record, not an exception.
  for (int item : {-1, 1, 2}) {
    SCOPED_TRACE(item);
    const ConstraintData data = manager_.GetConstraintData(0, item);
    EXPECT_FALSE(data.IsValid());
    EXPECT_EQ(0, data.KeyId());
    EXPECT_TRUE(data.Weights().empty());
    EXPECT_EQ(nullptr, data.GetElementManager());
  }
  // A collector without a host collection: both forms cleared, asked once.
  host_.Recorder().TraceCalls(true);
  EXPECT_FALSE(manager_.GetConstraintData(1, 0).IsValid());
  EXPECT_FALSE(manager_.GetConstraintCollection(1).IsValid());
  EXPECT_EQ(1u, host_.Recorder().Calls("IElementCollector::ConstraintCollection").size());
}

TEST_F(ElementConstraintTest, HostObjectErrors) {
  // No mesh manager: the item form fails, the collection form is cleared.
  EXPECT_EQ("Null mesh manager ", Failure([&] { manager_.GetConstraintData(0, 0); }));
  EXPECT_FALSE(manager_.GetConstraintCollection(0).IsValid());

  Load();
  manager_.AddElement("TRI3", "Shell", 9, {1, 2, 3}, Attributes(), Attributes(), nullptr, 7);
  // The added element opens a new collector at the end of the list. It has no host position, so
  // both forms below throw and report -1, not the collector's number.
  const int imported = manager_.NumCollectors() - 1;
  EXPECT_EQ("Null mesh collector -1", Failure([&] { manager_.GetConstraintData(imported, 0); }));
  EXPECT_EQ("Null mesh collector -1", Failure([&] { manager_.GetConstraintCollection(imported); }));

  // The mesh collector is still found here, but its element collector is not. The item form
  // reports a pair as its value and the collection form a single number, which is why Failure
  // formats both.
  host_.Inject().Absent("IMeshCollector::ElementCollector");
  EXPECT_EQ("Null element collector (0, 0)", Failure([&] { manager_.GetConstraintData(0, 0); }));
  EXPECT_EQ("Null element collector 0", Failure([&] { manager_.GetConstraintCollection(0); }));
}

}  // namespace
}  // namespace BrennVorn
