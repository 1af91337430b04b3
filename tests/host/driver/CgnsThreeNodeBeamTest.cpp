// A CGNS grid of three-node beams through vornhost into a fresh host, metric and
// English: the host's beam has two nodes, so each BAR_3 arrives as the beam between
// its end nodes, the middle node arrives on its own, and the import names the loss
// and ends partial. Two-node beams beside them arrive as they are. So too a PYRA_14:
// the host's quadratic pyramid has thirteen nodes, so the centre of its base is
// left out of it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "cgns/CgnsFixtures.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"

namespace {

using cgnshosts::ImportIn;
using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

TEST(CgnsThreeNodeBeamTest, ABar3ArrivesAsTheBeamBetweenItsEndsAndIsNamed) {
  // Vertices 1 to 5 on the x axis, in metres; BAR_3 elements list their two end
  // vertices first and the middle one last.
  cgnsfixture::Writer file("bar3.cgns");
  const int b = file.Base(1);
  file.Units(b, CGNS_ENUMV(Meter));
  const std::vector<double> xyz[3] = {{0, 2, 1, 4, 3}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}};
  const int z = file.Unstructured(b, xyz, 3, "line");
  file.Section(b, z, "curved", CGNS_ENUMV(BAR_3), 1, 2, {1, 2, 3, 2, 4, 5});
  file.Section(b, z, "straight", CGNS_ENUMV(BAR_2), 3, 3, {4, 1});
  file.Close();
  ScratchDirectory dir;
  for (const cgnshosts::Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportIn(dir, host, file.Path(), outcome);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.out,
                HasSubstr("Warning: 2 elements of type BAR_3 in CGNS file " + file.Path() +
                          " were imported as two-node beams between their end nodes: their "
                          "middle nodes were left out\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    EXPECT_EQ(Count(state, "<node "), 5) << state;
    EXPECT_EQ(Count(state, "<element "), 3) << state;
    EXPECT_THAT(state, HasSubstr("<element id=\"1\" nodes=\"1 2\"/>")) << state;
    EXPECT_THAT(state, HasSubstr("<element id=\"2\" nodes=\"2 4\"/>")) << state;
    EXPECT_THAT(state, HasSubstr("<element id=\"3\" nodes=\"4 1\"/>")) << state;
    // The middle node stays where the file puts it.
    const std::vector<double> middle = NodeAt(state, 3);
    ASSERT_EQ(middle.size(), 3u) << state;
    EXPECT_NEAR(middle[0], 1 * host.perMetre, 1e-9 * host.perMetre);
  }
}

TEST(CgnsThreeNodeBeamTest, APyra14ArrivesAsAThirteenNodePyramidAndItsBaseCentreIsNamed) {
  // A pyramid of base 2 x 2 and height 2, in metres: corners 1 to 5, the mid-edge
  // nodes 6 to 13, the centre of the base 14 (as PYRA_14 orders them); a PYRA_5
  // beside it on the same corners.
  cgnsfixture::Writer file("pyra14.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  const std::vector<double> xyz[3] = {
      {0, 2, 2, 0, 1, 1, 2, 1, 0, 0.5, 1.5, 1.5, 0.5, 1},
      {0, 0, 2, 2, 1, 0, 1, 2, 1, 0.5, 0.5, 1.5, 1.5, 1},
      {0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 1, 1, 1, 0}};
  const int z = file.Unstructured(b, xyz, 2, "pyramid");
  file.Section(b, z, "quadratic", CGNS_ENUMV(PYRA_14), 1, 1,
               {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14});
  file.Section(b, z, "linear", CGNS_ENUMV(PYRA_5), 2, 2, {1, 2, 3, 4, 5});
  file.Close();
  ScratchDirectory dir;
  for (const cgnshosts::Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = ImportIn(dir, host, file.Path(), outcome);
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.out,
                HasSubstr("Warning: 1 elements of type PYRA_14 in CGNS file " + file.Path() +
                          " were imported as 13-node pyramids: the nodes at the centres of their "
                          "bases were left out\n"))
        << outcome.out;
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    EXPECT_EQ(Count(state, "<node "), 14) << state;
    EXPECT_EQ(Count(state, "<element "), 2) << state;
    EXPECT_THAT(state,
                HasSubstr("<element id=\"1\" nodes=\"1 2 3 4 5 6 7 8 9 10 11 12 13\"/>"))
        << state;
    EXPECT_THAT(state, HasSubstr("<element id=\"2\" nodes=\"1 2 3 4 5\"/>")) << state;
    // The centre node stays where the file puts it.
    const std::vector<double> centre = NodeAt(state, 14);
    ASSERT_EQ(centre.size(), 3u) << state;
    EXPECT_NEAR(centre[0], 1 * host.perMetre, 1e-9 * host.perMetre);
    EXPECT_NEAR(centre[1], 1 * host.perMetre, 1e-9 * host.perMetre);
  }
}

}  // namespace
