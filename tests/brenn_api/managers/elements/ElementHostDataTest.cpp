// Per-element host data and the typed getters of the global element walk.
#include <gtest/gtest.h>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"

namespace BrennVorn {
namespace {

// Checks the data that sits beside an element: section data, material orientation and associated
// data, read by collector and position or through the global iterators. The constructor loads
// elements 7 and 8 into one collector, and only 7 carries a mass, so tests can compare an element
// that has data with one that has none. Loading with an id list makes the model partial, which the
// last test relies on. Tests write into the manager's attribute caches to set up the cases the
// host does not supply.
class ElementHostDataTest : public ElementHostTest {
 protected:
  ElementHostDataTest() {
    fem_.MeshCollector("Shell", "Shell")
        .ElementCollector("quads", "QUAD4")
        .MaterialRef("material", standin::EntityRef())
        .Element(7, {1, 2, 3, 4})
        .Ead(7, standin::ead::Mass(3.0))
        .Element(8, {1, 2, 3, 4});
    const std::vector<int> ids = {7, 8};
    // The list names both elements, so nothing is left out, yet giving a list is enough to change
    // how unknown ids are answered.
    manager_.InitializeFromVorn(Mesh(), nullptr, true, false, &ids, true);
  }

  ElementManager manager_;
};

TEST_F(ElementHostDataTest, CollectorWithoutHostPositionHasNoMeshCollector) {
  // The triangle opens collector 1, which has no host position; the exception below reports that
  // as -1.
  manager_.AddElement("TRI3", "Shell", 9, {1, 2, 3}, Attributes(), Attributes(), nullptr, 7);
  try {
    manager_.GetSectionData(1, 0, SectionRefValue(), SectionOrientationValue(),
                            SectionOffsetValue());
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ("Null mesh collector", e.Message().c_str());
    EXPECT_EQ("-1", e.ValueText());
  }
  // No beam data from the host: an empty value.
  EXPECT_EQ(0, manager_
                   .GetSectionData(0, 0, SectionRefValue(), SectionOrientationValue(),
                                   SectionOffsetValue())
                   .ForeSectionId());
}

TEST_F(ElementHostDataTest, MaterialOrientationErrors) {
  // A plain integer under a material's name has the wrong type and must be refused, not read as a
  // material id.
  manager_.cache(0, 0).SetI("material", 3);
  EXPECT_THROW(
      {
        try {
          manager_.GetMov("material", 0, 7);
        } catch (const Exception& e) {
          EXPECT_STREQ("Incompatible attribute type for material", e.Message().c_str());
          // Passed on after the message check, because EXPECT_THROW has to see the exception
          // itself.
          throw;
        }
      },
      Exception);
  EXPECT_THROW(manager_.GetMov("absent", 0, 7), UnknownProperty);
  manager_.cache(0, 1).SetMatId("material", -4, true);
  // Removes the integer stored above, so the material id -4 in set 1 is the entry left to find.
  // The call below then fails on its label -1, not on the attribute type.
  manager_.cache(0, 0).Clear();
  try {
    manager_.GetMov("material", 0, -1);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ("Invalid element label for inherited MOV", e.Message().c_str());
  }
  // An empty map from the host: no angle, unset value, no coordinate system.
  EXPECT_FALSE(manager_.HasMaterialOrientationDouble(0, 0, 7));
  EXPECT_DOUBLE_EQ(-777777.0, manager_.MaterialOrientationDouble(0, 0, 7));
  EXPECT_EQ(-1, manager_.MaterialOrientationCsys(0, 0, 7));
  EXPECT_EQ(-1, manager_.GetLayupCS(7));
}

TEST_F(ElementHostDataTest, IteratorAnswersAssociatedDataNamesFromTheElement) {
  ElementIterator it = manager_.GetGlobalIter(7);
  EXPECT_TRUE(it.HasEAD());
  EXPECT_DOUBLE_EQ(3.0, it.GetD("mass EAD", 0.0));
  // Written after the iterator was made; the iterator still sees it, as a number but not as a
  // table.
  manager_.cache(0, 0).SetD("thickness", 2.0);
  EXPECT_FALSE(it.GetBTable("thickness"));
  EXPECT_DOUBLE_EQ(2.0, it.GetD("thickness", 0.0));
  ElementIterator plain = manager_.GetGlobalIter(8);
  EXPECT_FALSE(plain.PropExists("mass EAD"));
  // The default 1.0 does not help: asking for associated data that the element lacks throws.
  EXPECT_THROW(plain.GetD("mass EAD", 1.0), Exception);
}

TEST_F(ElementHostDataTest, AbsentIdInPartialModelGivesEmptyWalks) {
  // With a full load an unknown id throws; in a partial model it may simply have been left out, so
  // the walk is empty.
  EXPECT_TRUE(manager_.GetGlobalIter(99).Done());
  EXPECT_TRUE(manager_.GetCollIter(99).Done());
  EXPECT_EQ(8, manager_.GetCollIter(8).Id());
}

}  // namespace
}  // namespace BrennVorn
