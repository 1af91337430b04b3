// The beam-data builders over collectors of a stand-in host.
#include <gtest/gtest.h>

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "host/HostFixture.h"
#include "tests/support/ExpectException.h"

namespace BrennVorn {
namespace {

// Collector 0 is the usable case and collector 1 the case of wrong kinds; tests choose between
// them by the index they pass to the builder.
class BeamDataBuilderTest : public HostTest {
 protected:
  BeamDataBuilderTest() {
    auto fem = host_.Build().Fem("/w/beams.fem");
    auto nodes = fem.Nodes();
    for (int id = 1; id <= 4; ++id) nodes.Node(id, id, 0, 0);
    auto section = fem.Section("Rectangle", "rect");
    // Collector 0: a section with orientation and offset on the element collector
    // and a section on the mesh collector.
    fem.MeshCollector("Beams", "Beam")
        .Section("section", section)
        .ElementCollector("bars", "BEAM")
        .Section("section", section)
        .SectionOrientation("section_orientation", true, {0, 0, 1}, 0)
        .SectionOffset("section_offset", true, true, {0, 0.1, 0}, {0, 0.2, 0})
        .Element(1, {1, 2});
    // Collector 1: "section" of another kind everywhere.
    fem.MeshCollector("Odd", "Beam")
        .Int("section", 3)
        .ElementCollector("odd", "BEAM")
        .Int("section", 3)
        .Int("section_orientation", 1)
        .Element(2, {3, 4});
    // Runs last because it takes the collectors from the host mesh, which must be complete by
    // then.
    elements_.InitializeFromVorn(Master()->WorkFem()->MeshManager(0), nullptr, true, false, nullptr,
                                 true);
  }

  ElementManager elements_;
  JexBeamDataBuilder builder_;
};

TEST_F(BeamDataBuilderTest, ReadsSectionOfElementCollector) {
  BeamDataBuilder::SectionValuePtr section;
  EXPECT_TRUE(builder_.ReadSection(section, nullptr, nullptr, elements_, 0));
  ASSERT_TRUE(section);
  EXPECT_TRUE(section->SectionRef());
}

// The outputs start with a value read from collector 0, because a null one could not show whether
// a failed read had reset it.
TEST_F(BeamDataBuilderTest, SectionOfAnotherKindLeavesOutputAsItWas) {
  BeamDataBuilder::SectionValuePtr held;
  ASSERT_TRUE(builder_.ReadSection(held, nullptr, nullptr, elements_, 0));
  BeamDataBuilder::SectionValuePtr section = held;
  EXPECT_FALSE(builder_.ReadSection(section, nullptr, nullptr, elements_, 1));
  EXPECT_EQ(held, section);

  BeamDataBuilder::SectionValuePtr fore = held;
  BeamDataBuilder::SectionValuePtr aft = held;
  // Both ends are checked, since a partial write to either would break the rule that a false
  // answer changes nothing.
  EXPECT_FALSE(builder_.ReadSections(fore, aft, elements_, 1));
  EXPECT_EQ(held, fore);
  EXPECT_EQ(held, aft);
}

// The answer is no success flag here: it is false although both outputs were filled, so a caller
// has to look at the pointers.
TEST_F(BeamDataBuilderTest, OrientationAndOffsetAreStoredButAnswerFalse) {
  BeamDataBuilder::OrientationValuePtr orientation;
  BeamDataBuilder::OffsetValuePtr offset;
  EXPECT_FALSE(builder_.ReadOrientationAndOffset(elements_, 0, orientation, offset));
  EXPECT_TRUE(orientation);
  EXPECT_TRUE(offset);

  // Values of another kind or missing ones leave the outputs alone.
  BeamDataBuilder::OrientationValuePtr keptOrientation = orientation;
  BeamDataBuilder::OffsetValuePtr keptOffset = offset;
  // Collector 1 has an integer as its orientation and no offset at all, so this one call covers
  // both the wrong kind and the missing value.
  EXPECT_FALSE(builder_.ReadOrientationAndOffset(elements_, 1, orientation, offset));
  EXPECT_EQ(keptOrientation, orientation);
  EXPECT_EQ(keptOffset, offset);
}

TEST_F(BeamDataBuilderTest, BothEndsGetTheMeshCollectorsSection) {
  BeamDataBuilder::SectionValuePtr fore;
  BeamDataBuilder::SectionValuePtr aft;
  EXPECT_TRUE(builder_.ReadSections(fore, aft, elements_, 0));
  ASSERT_TRUE(fore);
  ASSERT_TRUE(aft);
  // Each level is asserted before the next is dereferenced, because ASSERT_TRUE leaves the test at
  // a null instead of going on.
  ASSERT_TRUE(fore->SectionRef() && aft->SectionRef());
  ASSERT_TRUE(fore->SectionRef()->ForeData() && aft->SectionRef()->ForeData());
  // Compares the host sections behind the two ends, so fore and aft need not be the same value
  // object.
  EXPECT_TRUE(
      fore->SectionRef()->ForeData()->Section()->IsSame(*aft->SectionRef()->ForeData()->Section()));
}

// The manager is never initialized and so has no host mesh. That raises an exception from both
// readers, unlike a section of the wrong kind, which only gives false.
TEST(BeamDataBuilderNoHostTest, ManagerWithoutHostMeshRaisesItsError) {
  ElementManager elements;
  JexBeamDataBuilder builder;
  BeamDataBuilder::SectionValuePtr section;
  brenn_test::ExpectException([&] { builder.ReadSection(section, nullptr, nullptr, elements, 0); },
                              "Null mesh manager", nullptr);
  BeamDataBuilder::SectionValuePtr aft;
  brenn_test::ExpectException([&] { builder.ReadSections(section, aft, elements, 0); },
                              "Null mesh manager", nullptr);
}

}  // namespace
}  // namespace BrennVorn
