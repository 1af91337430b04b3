// The physical-property record and manager without a host: plies, caches,
// ids and lookups with their failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "support/ExpectException.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Checks the record and its manager with no host attached, so the answers come from the caches,
// plies and ids the tests put in. The record tests cover plies, cache counts, zone getters and
// copies. The manager tests add records and then look them up; Find() sorts the list and gives
// duplicate ids new numbers, so the order of the calls decides what later checks see. The helper
// gives the id and name of the records in list order.
std::vector<std::string> IdsAndNames(PhysPropManager& manager) {
  std::vector<std::string> out;
  for (PhysPropIterator it(manager); !it.Done(); ++it) {
    out.push_back(std::to_string(it.Id()) + ":" + it.Name());
  }
  return out;
}

// Adding a ply turns a plain record into a laminate. Ply indexes count from 0, so with two plies 2
// is the first bad one; PlyNumber gives the stored number instead, 2 for index 1. GetPly returns
// the material id and hands thickness and angle back through its arguments.
TEST(PhysPropRecordTest, PliesMakeALaminateWithThreeCaches) {
  PhysProp record(5);
  EXPECT_EQ(record.Id(), 5);
  EXPECT_FALSE(record.IsLaminate());
  EXPECT_EQ(record.NumCaches(), 1);
  record.AddPly(2, 0.5, 45.0, 1);
  record.AddPly(3, 0.25, -45.0, 2);
  EXPECT_TRUE(record.IsLaminate());
  EXPECT_EQ(record.NumCaches(), 3);
  double thickness = 0;
  double angle = 0;
  EXPECT_EQ(record.GetPly(1, thickness, angle), 3);
  EXPECT_DOUBLE_EQ(thickness, 0.25);
  EXPECT_DOUBLE_EQ(angle, -45.0);
  EXPECT_EQ(record.PlyNumber(1), 2);
  for (int bad : {2, -1}) {
    ExpectException([&] { record.GetPly(bad, thickness, angle); },
                    "Invalid ply number in PhysProp::GetPly", nullptr);
  }
  EXPECT_THROW(record.PlyNumber(2), Brenn::Invariant);
  for (int bad : {3, -1}) {
    ExpectException([&] { record.cache(bad); }, "Invalid num in PhysProp::cache",
                    std::to_string(bad).c_str());
  }
}

TEST(PhysPropRecordTest, ARecordThatIsNoZoneHasNoInheritedValues) {
  PhysProp record(1);
  EXPECT_FALSE(record.IsZoned());
  ExpectException([&] { record.InheritedStackingRecipe(); },
                  "Invalid inherited stacking recipe for zone", nullptr);
  ExpectException([&] { record.InheritedReferencePlaneLocation(); },
                  "Invalid inherited reference plane location for zone", nullptr);
  ExpectException([&] { record.InheritedBottomFiberDistance(); },
                  "Invalid inherited bottom fiber distance for zone", nullptr);
  // These lookups answer quietly when there is no host physical, while the neutral-name lookup
  // throws.
  EXPECT_FALSE(record.ZoneContains(1));
  EXPECT_FALSE(record.vornpt("thickness"));
  EXPECT_FALSE(record.AtDefaultI("thickness"));
  ExpectException([&] { record.NameFromNeutralName("thickness"); }, "Null Physical Property",
                  nullptr);
}

TEST(PhysPropRecordTest, ACopyAnswersFromItsOwnCaches) {
  std::vector<PhysProp> records;
  records.emplace_back(1);
  records.back().cache(0).SetI("n", 1);
  // The vector may reallocate here, and the source of the copy sits in the same vector. Getters
  // have to answer from the record's caches at its new place, so record 0 still gives 1.
  records.push_back(records.back());  // may move the first record
  records.back().cache(0).SetI("n", 2);
  EXPECT_EQ(records[0].GetI("n"), 1);
  EXPECT_EQ(records[1].GetI("n"), 2);
  PhysProp assigned(9);
  assigned = records[1];
  assigned.cache(0).SetI("n", 3);
  EXPECT_EQ(assigned.GetI("n"), 3);
  EXPECT_EQ(records[1].GetI("n"), 2);
}

TEST(PhysPropRecordTest, ACopyOwnsItsPliesAndLaminateCaches) {
  PhysProp laminate(1);
  laminate.AddPly(4, 0.5, 45.0, 1);
  laminate.cache(1).SetI("layers", 1);
  // Copying and assigning both duplicate the plies and laminate caches: the second ply added to
  // copy leaves laminate at one, and writing cache 2 of assigned does not show in laminate.
  PhysProp copy(laminate);
  copy.AddPly(5, 0.25, -45.0, 2);
  copy.cache(1).SetI("layers", 2);
  PhysProp assigned(9);
  assigned = laminate;
  assigned.cache(2).SetI("zone", 3);
  EXPECT_EQ(laminate.NumPlies(), 1);
  EXPECT_EQ(copy.NumPlies(), 2);
  EXPECT_EQ(laminate.cache(1).GetI("layers"), 1);
  EXPECT_EQ(copy.cache(1).GetI("layers"), 2);
  EXPECT_FALSE(laminate.cache(2).Has("zone"));
  EXPECT_TRUE(assigned.IsLaminate());
  // A plain record still has caches 1 and 2 to write.
  PhysProp plain(2);
  plain.cache(1).SetI("n", 1);
  EXPECT_EQ(plain.cache(1).GetI("n"), 1);
  EXPECT_EQ(plain.NumPlies(), 0);
}

TEST(PhysPropManagerTest, AddedRecordsAreSortedByFindAndRenumbered) {
  PhysPropManager manager;
  Attributes attributes;
  attributes.SetD("thickness", 2.0);
  EXPECT_EQ(manager.Add(7, "a", "Shell Property", attributes, true), 7);
  manager.Add(3, "b", "Shell Property", Attributes(), true);
  // The last argument asks for the duplicate check: with true a second 7 throws, with false, as
  // for d below, it is added next to the first.
  ExpectException([&] { manager.Add(7, "c", "Shell Property", Attributes(), true); },
                  "Add: Physical Property already exists", "7");
  const std::vector<LaminatePly> plies = {{1, 4, 0.5, 0.0}, {2, 0, 0.5, 90.0}};
  Attributes laminate;
  laminate.SetI("layers", 2);
  manager.Add(7, "d", "Laminate", Attributes(), plies, laminate, false);
  EXPECT_EQ(manager.Size(), 3);
  EXPECT_EQ(manager.MaxId(), 7);

  // Without sorting: the first record of an id answers, the list stays as it is.
  EXPECT_EQ(manager.NameOf(7), "a");
  EXPECT_EQ(manager.FindByIdAndName(7, "d").Index(), 2);
  EXPECT_TRUE(manager.FindByIdAndName(7, "b").Done());
  EXPECT_FALSE(manager.IsSorted());

  // No record has id 8 before this call. Find() first sorts and renumbers: a keeps 7, and the
  // later d gets the largest id plus one, 7 + 1 = 8, so the search then succeeds. Indexes change
  // as well: b moves from 1 to 0 and a from 0 to 1.
  PhysPropIterator found = manager.Find(8);
  EXPECT_TRUE(manager.IsSorted());
  EXPECT_EQ(IdsAndNames(manager), (std::vector<std::string>{"3:b", "7:a", "8:d"}));
  ASSERT_FALSE(found.Done());
  EXPECT_EQ(found.Name(), "d");
  EXPECT_TRUE(found.IsLaminate());
  EXPECT_EQ(found.NumPlies(), 2);
  EXPECT_EQ(found.LaminateAttributes().GetI("layers"), 2);
  EXPECT_EQ(manager.PlyNumber(2, 1), 2);
  double thickness = 0;
  double angle = 0;
  EXPECT_EQ(manager.GetPly(2, 0, thickness, angle), 4);
  EXPECT_DOUBLE_EQ(thickness, 0.5);
  EXPECT_FALSE(manager.IsLaminate(0));
  EXPECT_EQ(manager.Find(7).Attribs().GetD("thickness"), 2.0);
  EXPECT_EQ(manager.Find(7).GetD("thickness", 0.0), 2.0);
  EXPECT_EQ(manager.MaxId(), 8);
}

TEST(PhysPropManagerTest, AbsentIdsGiveEndIteratorsThatRefuseRecordAccess) {
  PhysPropManager manager;
  manager.Add(3, "b", "Shell Property", Attributes(), true);
  // Ids below and above the only record's 3 are tried. The end iterator stands at index 1, the
  // size of the list, and that is the detail in the record-access error.
  for (int id : {0, 2, 4}) {
    PhysPropIterator it = manager.Find(id);
    EXPECT_TRUE(it.Done()) << id;
    EXPECT_EQ(manager.NameOf(id), "");
    ExpectException([&] { it.Id(); }, "Invalid PhysPropIterator for record access", "1");
    ExpectException([&] { it.GetI("n"); }, "PhysPropManager::cache index out of range", nullptr);
  }
  EXPECT_FALSE(manager.HostPhysical(3));
  // A null host physical gives -1 and does not match record 3, although that has no host physical
  // either.
  EXPECT_EQ(manager.FindByHostPhysical(PhysProp::VornPhysical(), -1), -1);
  EXPECT_THROW(manager.IsLaminate(1), Brenn::Invariant);
}

TEST(PhysPropManagerTest, CacheAndHostLookupRejectBadIndexesAndCacheNumbers) {
  PhysPropManager manager;
  manager.Add(1, "a", "Shell Property", Attributes(), true);
  EXPECT_EQ(manager.NumCaches(), 3);
  manager.cache(0, 2).SetI("n", 4);
  EXPECT_EQ(manager.At(0).cache(2).GetI("n"), 4);
  // Every cache is searched by the integer getter; the plain record has 1 of its own.
  EXPECT_EQ(manager.GetI("n", 0), 4);
  for (int bad : {3, -1}) {
    ExpectException([&] { manager.cache(0, bad); }, "Invalid cacheNum for PhysPropManager::cache",
                    std::to_string(bad).c_str());
  }
  for (int bad : {1, -1}) {
    ExpectException([&] { manager.cache(bad, 0); }, "PhysPropManager::cache index out of range",
                    nullptr);
    ExpectException([&] { manager.vornpt("n", bad); }, "PhysPropManager::vornpt index out of range",
                    nullptr);
  }
  // Null host managers are refused with -1, and the record already held stays.
  EXPECT_EQ(manager.InitializeFromVorn(PhysPropManager::VornPhysicalManager()), -1);
  EXPECT_EQ(manager.SendToVorn(PhysPropManager::VornPhysicalManagerForWrite()), -1);
  EXPECT_EQ(manager.Size(), 1);
}

}  // namespace
}  // namespace BrennVorn
