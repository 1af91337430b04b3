// The section manager, record and iterator without a host: lookups by id, the
// iterator's bounds and the typed getters answered from the cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/managers/sections/SectionManager.h"
#include "support/ExpectException.h"
#include "foundation/core/Exception.h"

using brenn_test::ExpectException;
using BrennVorn::Attributes;
using BrennVorn::Section;
using BrennVorn::SectionIterator;
using BrennVorn::SectionManager;

namespace {

// Holds five records without host sections, so a getter either answers from the record's
// attributes or fails with "Null Section". Ids run from 10 to 50 in steps of ten, which keeps them
// distinct from the positions 0 to 4 and from the Cells values 1 to 5.
class SectionManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // For example, 4 gives the record with id 40 at position 3: a Box named S4 with Width 6.0 and
    // Cells 4.
    for (int id = 1; id <= 5; ++id) {
      Attributes attributes;
      attributes.SetD("Width", id * 1.5);
      attributes.SetI("Cells", id);
      manager_.Add(id % 2 == 0 ? "Box" : "Tube", id * 10, "S" + std::to_string(id), attributes);
    }
  }

  SectionManager manager_;
};

TEST_F(SectionManagerTest, GetFindsTheSectionById) {
  SectionIterator it = manager_.Get(40);
  EXPECT_EQ(it.Position(), 3);
  EXPECT_EQ(it.Id(), 40);
  EXPECT_EQ(it.TypeName(), "Box");
  EXPECT_EQ(it.Name(), "S4");
  EXPECT_FALSE(it.IsDerived());
  EXPECT_FALSE(it.HostSection());
  EXPECT_TRUE(manager_.Exists(10));
  EXPECT_FALSE(manager_.Exists(11));
  EXPECT_EQ(manager_.Size(), 5);
}

TEST_F(SectionManagerTest, UnknownIdsFail) {
  // A negative id is stopped as a broken invariant, whereas an unused positive one is reported by
  // an exception that carries the id as text.
  EXPECT_THROW(manager_.Get(-1), Brenn::Invariant);
  ExpectException([&] { manager_.Get(99); }, "Invalid section id", "99");
  ExpectException([&] { manager_.VornSectionOf(7); }, "Invalid section id", "7");
  // Record 30 exists but was never sent or loaded, so the answer is an empty handle and not a
  // failure.
  EXPECT_FALSE(manager_.VornSectionOf(30));
  // A null section matches no record, although all five hold a null host section themselves.
  EXPECT_EQ(manager_.FindByHostSection(nullptr), -1);
}

TEST_F(SectionManagerTest, IteratorWalksEveryRecordAndStopsAtTheEnd) {
  std::vector<int> ids;
  SectionIterator it(&manager_);
  for (; !it.Done(); ++it) ids.push_back(it.Id());
  EXPECT_EQ(ids, (std::vector<int>{10, 20, 30, 40, 50}));
  // Stepping on at the end leaves the iterator done. There PropExists answers false, while access
  // to the section itself throws.
  ++it;
  EXPECT_TRUE(it.Done());
  EXPECT_FALSE(it.PropExists("Width"));
  ExpectException([&] { it.Section(); }, "SectionIterator has no current section", nullptr);
  it.Rewind();
  // The postfix form returns the iterator as it stood, on record 10, and moves the original on to
  // 20.
  SectionIterator before = it++;
  EXPECT_EQ(before.Id(), 10);
  EXPECT_EQ(it.Id(), 20);
}

TEST_F(SectionManagerTest, CachedValuesAnswerWithoutHost) {
  SectionIterator it = manager_.Get(20);
  // The record was made from 2, so Width is 2 * 1.5 = 3.0; the fallback is not used when a cached
  // double exists.
  EXPECT_DOUBLE_EQ(it.GetD("Width", -777777.0), 3.0);
  EXPECT_EQ(it.GetI("Cells"), 2);
  EXPECT_TRUE(it.PropExists("Width"));
  EXPECT_FALSE(it.PropExists("Depth"));
  EXPECT_FALSE(it.PropExists(nullptr));
  // GetB reads an integer record as true exactly when it is 1.
  it.Attribs().SetI("Solid", 1);
  it.Attribs().SetI("Hollow", 2);
  EXPECT_TRUE(it.GetB("Solid"));
  EXPECT_FALSE(it.GetB("Hollow"));
}

TEST_F(SectionManagerTest, ReadsTheCacheCannotAnswerNeedTheHostSection) {
  // This is a reference to the record inside the manager, so the attributes set below belong to
  // that record and not to a copy.
  Section& section = manager_.Get(10).Section();
  // A cached record of another type is passed over.
  ExpectException([&] { section.GetS("Width"); }, "Null Section", nullptr);
  // Width is cached as a double, and no getter converts between types. The read moves on to the
  // host, so the failure is about the absent section, not about the type.
  ExpectException([&] { section.GetI("Width"); }, "Null Section", nullptr);
  ExpectException([&] { section.GetB("Width"); }, "Null Section", nullptr);
  ExpectException([&] { section.GetD("Cells", 0.0); }, "Null Section", nullptr);
  // Multi-strings and vectors never come from the cache.
  section.Attribs().SetMS("Notes", {"a"});
  ExpectException([&] { section.GetMS("Notes"); }, "Null Section", nullptr);
  ExpectException([&] { section.GetV("Direction"); }, "Null Section", nullptr);
  // Width and Cells from the fixture and Notes from above; the failed reads added nothing.
  EXPECT_EQ(section.Attribs().Size(), 3);
}

TEST(SectionManagerEmptyTest, EmptyManager) {
  SectionManager manager;
  EXPECT_TRUE(SectionIterator(&manager).Done());
  // A null host manager is a failure even with no records to send, whereas an empty manager given
  // a real one returns 0.
  EXPECT_EQ(manager.SendToVorn(nullptr), -1);
  EXPECT_EQ(manager.InitializeFromVorn(nullptr), -1);
  EXPECT_EQ(manager.Size(), 0);
  EXPECT_EQ(BrennVorn::SectionLabel(nullptr), "");
}

TEST(SectionManagerEmptyTest, AddSectionAppendsACopy) {
  SectionManager manager;
  Section section("Rod", 3, "R", Attributes());
  manager.AddSection(section);
  // Changed after the add, so it reaches the local object only. A caller who wants to alter the
  // stored record has to go through Get().
  section.Attribs().SetI("Cells", 4);
  EXPECT_EQ(manager.Get(3).Attribs().Size(), 0);
  EXPECT_EQ(manager.Get(3).TypeName(), "Rod");
}

}  // namespace
