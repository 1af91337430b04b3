// The material manager's own bookkeeping: adding, ids, lookups and their failures,
// without a host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/managers/materials/MaterialManager.h"
#include "support/ExpectException.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;

// Adds one material per id with the check off, so repeated ids get in. The names m0, m1 and so on
// give the position in the list, which lets a test follow a record after it has been sorted or
// renumbered.
void AddAll(MaterialManager& manager, const std::vector<int>& ids) {
  for (size_t i = 0; i < ids.size(); ++i) {
    manager.Add("IsotropicMaterial", ids[i], "m" + std::to_string(i), Attributes(), false);
  }
}

// Joins name and id as "m0=4", so that one comparison shows both the order and the numbering.
std::vector<std::string> NamesInOrder(MaterialManager& manager) {
  std::vector<std::string> names;
  for (MaterialIterator it(manager); !it.Done(); ++it) {
    names.push_back(it.Name() + "=" + std::to_string(it.Id()));
  }
  return names;
}

TEST(MaterialManagerTest, LongNamesAreCutToThirtyCharactersEndingInTheId) {
  const std::string forty(40, 'x');
  // Exactly 30 characters still fit. The closing "z" would be lost if the name were cut.
  const std::string thirty = std::string(29, 'y') + "z";
  struct Case {
    std::string name;
    int id;
    std::string stored;
  };
  const Case cases[] = {
      {forty, 12, std::string(27, 'x') + "_12"},
      {thirty, 13, thirty},
      {forty, -5, std::string(27, 'x') + "_-5"},
      {"Steel", 14, "Steel"},
  };
  MaterialManager manager;
  // The name is shortened until it fits 30 characters together with an underscore and the id. Both
  // 12 and -5 take two characters, because the minus sign counts, so each leaves room for 27 of
  // the 40.
  for (const Case& c : cases) {
    manager.Add("IsotropicMaterial", c.id, c.name, Attributes(), true);
    EXPECT_EQ(manager.NameOf(c.id), c.stored) << c.id;
    EXPECT_LE(manager.NameOf(c.id).size(), 30u);
  }
}

TEST(MaterialManagerTest, AddingAnIdThatIsHeldFailsOnlyWithCheck) {
  MaterialManager manager;
  Attributes attributes;
  attributes.SetD("Density", 2.7);
  manager.Add("IsotropicMaterial", 4, "Aluminium", attributes, true);
  // The refused Add leaves the manager as it was, with one record.
  ExpectException([&] { manager.Add("IsotropicMaterial", 4, "Other", Attributes(), true); },
                  "Add: Material already exists", "4");
  EXPECT_EQ(manager.Size(), 1);
  // Without the check a second record of id 4 is accepted, and the list no longer counts as
  // sorted.
  manager.Add("FluidMaterial", 4, "Air", Attributes(), false);
  EXPECT_EQ(manager.Size(), 2);
  EXPECT_FALSE(manager.IsSorted());

  // Unsorted lookups scan and take the first record of the id.
  EXPECT_EQ(manager.Get(4).Name(), "Aluminium");
  EXPECT_EQ(manager.Get(4).TypeName(), "IsotropicMaterial");
  EXPECT_EQ(manager.FindMatching("IsotropicMaterial", "Aluminium", attributes), 4);
  // A match needs the same type, name and attributes. Here type and name agree, but the density is
  // missing, so the answer is -1.
  EXPECT_EQ(manager.FindMatching("IsotropicMaterial", "Aluminium", Attributes()), -1);
  EXPECT_EQ(manager.FindMatching("FluidMaterial", "Air", Attributes()), 4);
}

TEST(MaterialManagerTest, SortingKeepsLoadOrderAndMovesDuplicatesPastTheLargestId) {
  MaterialManager manager;
  AddAll(manager, {4, 9, 4, 4});
  EXPECT_EQ(manager.MaxId(), 9);
  // The first record of id 4 keeps it. The largest id is 9, so m2 and m3 move to 10 and 11, and
  // MaxId rises with them.
  manager.SortAndRenumber();
  EXPECT_TRUE(manager.IsSorted());
  EXPECT_EQ(NamesInOrder(manager), (std::vector<std::string>{"m0=4", "m1=9", "m2=10", "m3=11"}));
  EXPECT_EQ(manager.MaxId(), 11);
  EXPECT_EQ(manager.Get(10).Name(), "m2");

  // Several runs, the renumbered ones in their sorted order.
  MaterialManager runs;
  // Sorting keeps equal ids in load order: m1 and m3 with 1, m0 and m2 with 2, then m4 with 3.
  // Duplicates are renumbered along that order from 4 on, so m3 gets 4 and m2 gets 5, although m2
  // was loaded first.
  AddAll(runs, {2, 1, 2, 1, 3});
  runs.SortAndRenumber();
  EXPECT_EQ(NamesInOrder(runs), (std::vector<std::string>{"m1=1", "m0=2", "m4=3", "m3=4", "m2=5"}));
}

TEST(MaterialManagerTest, LookupsOfAbsentIdsFailWithTheIdSortedOrNot) {
  for (bool sorted : {false, true}) {
    MaterialManager manager;
    AddAll(manager, {3, 5, 8});
    if (sorted) manager.SortAndRenumber();
    // The ids lie below the smallest, in a gap, just past the largest and far beyond it. Get
    // throws with the id, while NameOf answers with an empty string.
    for (int id : {0, 4, 9, 1000}) {
      ExpectException([&] { manager.Get(id); }, "Invalid material id", std::to_string(id).c_str());
      EXPECT_EQ(manager.NameOf(id), "") << id;
    }
    // A negative id breaks a precondition and raises Brenn::Invariant rather than the error for an
    // id that is not found.
    EXPECT_THROW(manager.Get(-1), Brenn::Invariant);
    EXPECT_EQ(manager.Get(8).Name(), "m2");
  }
  MaterialManager empty;
  EXPECT_EQ(empty.MaxId(), 0);
  ExpectException([&] { empty.Get(0); }, "Invalid material id", "0");
}

TEST(MaterialManagerTest, CacheAndHostLookupRejectBadIndexesAndCacheNumbers) {
  MaterialManager manager;
  AddAll(manager, {1, 2});
  EXPECT_EQ(manager.NumCaches(), 1);
  // The arguments are record index and cache number. The cache gives the record's own attributes,
  // so a value set through it is read back from the record at index 1.
  manager.cache(1, 0).SetI("n", 5);
  EXPECT_EQ(manager.At(1).Attribs().GetI("n"), 5);
  ExpectException([&] { manager.cache(0, 1); }, "Invalid cacheNum for MaterialManager::cache", "1");
  ExpectException([&] { manager.cache(2, 0); }, "MaterialManager::cache index 2 out of range 2",
                  nullptr);
  ExpectException([&] { manager.cache(-1, 0); }, "MaterialManager::cache index -1 out of range 2",
                  nullptr);
  // Index 2 equals the number of records and is therefore the first one out of range.
  ExpectException([&] { manager.vornpt("n", 2); }, "MaterialManager::vornpt index out of range",
                  nullptr);
  // A material made by the program has no host property.
  EXPECT_FALSE(manager.vornpt("n", 0));
}

TEST(MaterialManagerTest, AnIteratorAtItsEndRefusesEveryRecordAccess) {
  MaterialManager manager;
  AddAll(manager, {1});
  MaterialIterator it(manager);
  it++;
  EXPECT_TRUE(it.Done());
  ++it;  // no move past the end
  EXPECT_TRUE(it.Done());
  // The position is checked before the property name is used, so a getter at the end fails with
  // this same message whatever it was asked for.
  const char* const message = "Invalid MaterialIterator for attribute access";
  ExpectException([&] { it.Id(); }, message, nullptr);
  ExpectException([&] { it.Index(); }, message, nullptr);
  ExpectException([&] { it.PropExists("Density"); }, message, nullptr);
  ExpectException([&] { it.GetD("Density"); }, message, nullptr);
  ExpectException([&] { it.GetPropertyKind("Density"); }, message, nullptr);
  ExpectException([&] { it.GetMaterialTable("Density"); }, message, nullptr);
  ExpectException([&] { it.GetI("Density"); }, message, nullptr);
  ExpectException([&] { it.GetTable("Density"); }, message, nullptr);
  // An iterator at its end is not spent: Rewind puts it back on the first record.
  it.Rewind();
  EXPECT_EQ(it.Id(), 1);
}

TEST(MaterialManagerTest, TypedGettersReadTheRecordUnderTheIterator) {
  MaterialManager manager;
  Attributes first;
  first.SetI("Kind", 3);
  first.SetB("Ply", true);
  Attributes second;
  second.SetI("Kind", 7);
  manager.Add("IsotropicMaterial", 1, "a", first, false);
  manager.Add("IsotropicMaterial", 2, "b", second, false);
  // Both iterators share one manager, whose current index is moved by the typed getters. Calls on
  // a and b are mixed to show that each getter first selects its own record; otherwise a would
  // read 7 from the record b used last.
  MaterialIterator a(manager, 0);
  MaterialIterator b(manager, 1);
  EXPECT_EQ(b.GetI("Kind"), 7);
  EXPECT_EQ(a.GetI("Kind"), 3);
  EXPECT_TRUE(a.GetB("Ply"));
  // The current index belongs to the iterator that read last, here a at position 0.
  EXPECT_EQ(manager.CurrentIndex(), 0);
  EXPECT_EQ(b.GetI("Kind"), 7);
  EXPECT_EQ(manager.CurrentIndex(), 1);
}

TEST(MaterialManagerTest, NullHostManagersChangeNothing) {
  MaterialManager manager;
  AddAll(manager, {1});
  // A null host manager is reported with -1 before the records are touched, so they are not even
  // sorted.
  EXPECT_EQ(manager.InitializeFromVorn(MaterialManager::VornMaterialManager()), -1);
  EXPECT_EQ(manager.SendToVorn(MaterialManager::VornMaterialManagerForWrite()), -1);
  EXPECT_EQ(manager.Size(), 1);
  EXPECT_FALSE(manager.IsSorted());
  EXPECT_EQ(manager.FindByHostMaterial(Material::VornMaterial()), -1);
  // The lookup that returns an index answers -1 for a null material, while the one that returns a
  // record must throw, with an empty name as its value.
  ExpectException([&] { manager.GetByHostMaterial(Material::VornMaterial()); }, "Bad entity name",
                  "");
}

}  // namespace
}  // namespace BrennVorn
