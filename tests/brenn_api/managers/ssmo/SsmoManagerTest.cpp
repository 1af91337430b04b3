// The modeling-object manager, record and iterator without a host: ids, sorting,
// lookups, the provider operations and the failures of reading past the records.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "support/ExpectException.h"

using brenn_test::ExpectException;
using BrennVorn::Attributes;
using BrennVorn::Ssmo;
using BrennVorn::SsmoIterator;
using BrennVorn::SsmoManager;

namespace {

// Adds one record per id, named "n0", "n1", ... in insertion order.
void AddAll(SsmoManager& manager, const std::vector<int>& ids) {
  for (size_t i = 0; i < ids.size(); ++i)
    manager.Add(ids[i], "n" + std::to_string(i), "Thermostat", Attributes(), Ssmo::kSimSide);
}

std::vector<int> Ids(SsmoManager& manager) {
  std::vector<int> ids;
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) ids.push_back(it.Id());
  return ids;
}

std::vector<std::string> Names(SsmoManager& manager) {
  std::vector<std::string> names;
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) names.push_back(it.Name());
  return names;
}

struct RenumberCase {
  // Ids in the order they are added; the other list is the order and numbering expected after the
  // sort.
  std::vector<int> added;
  std::vector<int> sorted;
};

// GoogleTest finds this overload by the argument's namespace and uses it to show a failing case by
// its ids in place of raw bytes.
void PrintTo(const RenumberCase& c, std::ostream* out) {
  *out << "added";
  for (int id : c.added) *out << ' ' << id;
}

class SsmoRenumberTest : public ::testing::TestWithParam<RenumberCase> {};

// Only a repeated id moves (above the largest id): every other object keeps the id
// that references to it use.
TEST_P(SsmoRenumberTest, SortsAndMakesIdsUnique) {
  SsmoManager manager;
  AddAll(manager, GetParam().added);
  manager.SortAndRenumber();
  EXPECT_EQ(Ids(manager), GetParam().sorted);
}

// A repeated id takes the largest id plus one, counting up. In 1 2 2 5 7 the second 2 becomes 8
// and moves to the end; in 7 7 7 the first keeps its id and the others become 8 and 9. The empty
// case checks that there need not be a largest id.
INSTANTIATE_TEST_SUITE_P(Cases, SsmoRenumberTest,
                         ::testing::Values(RenumberCase{{4, 9, 4}, {4, 9, 10}},
                                           RenumberCase{{1, 2, 2, 5, 7}, {1, 2, 5, 7, 8}},
                                           RenumberCase{{3, 1, 2}, {1, 2, 3}},
                                           RenumberCase{{7, 7, 7}, {7, 8, 9}},
                                           RenumberCase{{}, {}}));

// Of the two records with id 4, the one added first, n0, keeps it. The other, n2, becomes 10 and
// moves behind n1, so the names end as n3, n0, n1, n2.
TEST(SsmoManagerTest, EqualIdsKeepInsertionOrder) {
  SsmoManager manager;
  AddAll(manager, {4, 9, 4, 1});
  manager.SortAndRenumber();
  EXPECT_EQ(Names(manager), (std::vector<std::string>{"n3", "n0", "n1", "n2"}));
  EXPECT_EQ(Ids(manager), (std::vector<int>{1, 4, 9, 10}));
}

TEST(SsmoManagerTest, FindSortsFirstAndStandsOnTheRecord) {
  SsmoManager manager;
  AddAll(manager, {5, 3, 8});
  // The records were added as 5, 3, 8 and nobody sorted them, yet 5 stands at index 1. Find
  // therefore changes the record order, and an index noted before the call may point to another
  // record.
  SsmoIterator found = manager.Find(5);
  EXPECT_EQ(found.Index(), 1);
  EXPECT_EQ(found.Id(), 5);
  EXPECT_EQ(found.Name(), "n0");
  EXPECT_EQ(found.TypeName(), "Thermostat");
  EXPECT_EQ(manager.MaxId(), 8);
}

TEST(SsmoManagerTest, LookupOfAnAbsentIdIsAnExceptionCarryingTheId) {
  SsmoManager manager;
  AddAll(manager, {2, 6});
  // Find does not fail itself. It returns an iterator standing at Size() that remembers the id
  // asked for, and the first read through it throws with that id.
  SsmoIterator missing = manager.Find(4);
  EXPECT_EQ(missing.Index(), manager.Size());
  ExpectException([&] { missing.TypeName(); }, "Invalid ssmo id", "4");
  // Both parts must match: id 6 belongs to n1, so asking for it with n0 finds nothing.
  ExpectException([&] { manager.FindByIdAndName(6, "n0").Id(); }, "Invalid ssmo id", "6");
  EXPECT_EQ(manager.FindByIdAndName(6, "n1").Index(), 1);
}

TEST(SsmoManagerTest, ReadingPastTheLastRecordThrows) {
  SsmoManager manager;
  AddAll(manager, {1});
  SsmoIterator it(&manager);
  // One record means index 1 equals Size(). The exception then carries the index, as no id was
  // searched for.
  ++it;
  EXPECT_EQ(it.Index(), manager.Size());
  ExpectException([&] { it.Id(); }, "SsmoIterator index out of range", "1");
  // The typed getters meet the manager's own range check.
  ExpectException([&] { it.GetI("Count"); }, "SsmoManager::cache index out of range", nullptr);
  // Even an iterator from Find forgets the id once it moves.
  SsmoIterator moved = manager.Find(9);
  // The search left the iterator at index 1, and the step goes on to 2 without stopping at Size().
  // The message now reports that index and not the id 9.
  ++moved;
  ExpectException([&] { moved.Name(); }, "SsmoIterator index out of range", "2");
}

TEST(SsmoManagerTest, EmptyManager) {
  SsmoManager manager;
  EXPECT_EQ(manager.MaxId(), 0);
  EXPECT_TRUE(Ids(manager).empty());
  // With no records, index 0 is already Size(), the position that stands for not found.
  EXPECT_EQ(manager.Find(1).Index(), 0);
  EXPECT_FALSE(manager.HostSsmo(1));
  EXPECT_EQ(manager.IdOfVornSsmo(nullptr), -1);
  // No object was ever created for this id, so there is nothing to update and the call succeeds
  // without a host.
  EXPECT_EQ(manager.SendAttributesToVorn(1, Attributes()), 0);
}

TEST(SsmoManagerTest, ProviderOperationsCheckIndexAndCacheNumber) {
  SsmoManager manager;
  AddAll(manager, {1, 2});
  EXPECT_EQ(manager.NumCaches(), 1);
  // The two indices lie just outside the valid range of 0 to 1.
  for (int index : {-1, 2}) {
    ExpectException([&] { manager.cache(index, 0); }, "SsmoManager::cache index out of range",
                    nullptr);
    ExpectException([&] { manager.vornpt("x", index); }, "SsmoManager::vornpt index out of range",
                    nullptr);
  }
  // The index is valid here, so the failure is about the cache number: there is one cache, and its
  // number is 0.
  ExpectException([&] { manager.cache(0, 1); }, "Invalid cacheNum for SsmoManager::cache", "1");
  // A valid index whose record has no host object gives an empty handle, not an exception.
  EXPECT_FALSE(manager.vornpt("x", 0));
}

// Iterators share the manager's one accessor, so each getter must point it at its own record
// first. Asking two iterators in turn would show a value from the wrong record if that step were
// left out.
TEST(SsmoManagerTest, IteratorsAnswerForTheirOwnRecords) {
  SsmoManager manager;
  for (int id = 1; id <= 6; ++id) {
    Attributes attributes;
    attributes.SetI("Count", id * 10);
    attributes.SetD("Gain", id + 0.5);
    manager.Add(id, "", "Layer", attributes, Ssmo::kFemSide);
  }
  // The names count from 0 or 1 as they may; what matters is that the ids are 3 and 6, which makes
  // the counts 30 and 60.
  SsmoIterator second = manager.Find(3);
  SsmoIterator fifth = manager.Find(6);
  EXPECT_EQ(second.GetI("Count"), 30);
  EXPECT_EQ(fifth.GetI("Count"), 60);
  EXPECT_DOUBLE_EQ(second.GetD("Gain", 0.0), 3.5);
  // The manager's accessor is left on the entity asked about last.
  EXPECT_EQ(manager.Accessor().GetI("Count"), 30);
  // Unlike the accessor, Attribs() belongs to the iterator's own record and does not depend on who
  // was asked last.
  EXPECT_EQ(second.Attribs().GetI("Count"), 30);
}

TEST(SsmoManagerTest, SendWithoutHostManagerFails) {
  SsmoManager manager;
  // A null host manager is reported as a failure even though there are no records that would need
  // it.
  EXPECT_EQ(manager.SendToVornFem(nullptr), -1);
  EXPECT_EQ(manager.SendToVornSim(nullptr), -1);
  EXPECT_EQ(manager.SendToVorn(nullptr, nullptr), -1);
  EXPECT_EQ(manager.InitializeFromVorn(nullptr), -1);
}

TEST(SsmoRecordTest, RecordWithoutHostObject) {
  Ssmo record(12);
  EXPECT_EQ(record.Id(), 12);
  // A record made from an id alone starts on the SIM side with kind 0.
  EXPECT_EQ(record.Side(), Ssmo::kSimSide);
  EXPECT_EQ(record.Kind(), 0);
  EXPECT_FALSE(record.vornpt("Temperature"));
  // Without a host object the default questions answer false, while a neutral name cannot be
  // resolved at all and throws.
  EXPECT_FALSE(record.AtDefaultI("Temperature"));
  EXPECT_FALSE(record.AtDefaultD("Temperature"));
  ExpectException([&] { record.NameFromNeutralName("temp"); }, "Null Ssmo", nullptr);
  ExpectException([&] { record.cache(-1); }, "Invalid num in Ssmo::cache", "-1");
}

TEST(SsmoRecordTest, CopiesAndAssignmentsAnswerForThemselves) {
  Ssmo source(1);
  source.SetName("source");
  source.Attribs().SetI("Count", 1);
  Ssmo target(2);
  // Assignment takes over the id as well as the name, so target turns from 2 into 1. Its typed
  // getters must go on reading its own attributes afterwards, not those of source.
  target = source;
  Ssmo copy(source);
  target.Attribs().SetI("Count", 7);
  copy.Attribs().SetI("Count", 9);
  EXPECT_EQ(target.Name(), "source");
  EXPECT_EQ(target.Id(), 1);
  // Each record returns the count set on it, 1, 7 and 9, so neither the copy nor the assignment
  // shares attributes with the source.
  EXPECT_EQ(source.GetI("Count"), 1);
  EXPECT_EQ(target.GetI("Count"), 7);
  EXPECT_EQ(copy.GetI("Count"), 9);
}

}  // namespace
