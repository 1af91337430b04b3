// Material orientations and corner thicknesses of single elements.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/check/props/PropsFixture.h"
#include "tests/support/ExpectException.h"

namespace BrennVorn {
namespace {

using namespace props_test;
namespace ead = standin::ead;
using standin::CsysType;

constexpr double kPi = 3.141592653589793;

// Shared set-up for the orientation and thickness queries. Each test describes shells, solids and
// beams on eight ready nodes, then asks for values by element label and compares one flat list, in
// which the answers follow one another in label order.
class ElementQueryTest : public PropsTest {
 protected:
  ElementQueryTest() {
    // A unit square in the XY plane (nodes 1-4) and a unit cube (1-8).
    Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  }
  std::vector<double> Query(int type, const std::vector<int>& labels, int expectedResult = 0) {
    ElementQuery query(Model());
    std::vector<double> out;
    EXPECT_EQ(expectedResult, query.Query(type, labels, out));
    return out;
  }
  standin::ElementCollectorBuilder Shell(const char* name, const char* family, int id,
                                         std::vector<int> nodes) {
    // The builder is returned unfinished so that a test can add its material, orientation or
    // associated data. The override flag is set here because several tests attach such data to the
    // element.
    return Collector(name, family)
        .Int("type", 0)
        .Int("thickness definition", 0)
        .Bool("element associated data override", true)
        .Element(id, std::move(nodes));
  }
  standin::MaterialBuilder Orthotropic() {
    return fem_.Material(1, "ortho", "OrthotropicMaterial").Double("MassDensity", 1);
  }
  void ExpectValues(const std::vector<double>& expected, const std::vector<double>& actual) {
    // A size mismatch ends this helper before the loop, which would otherwise index past the
    // shorter list. It does not end the calling test.
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_NEAR(expected[i], actual[i], 1e-12) << i;
  }
};

// The width depends on the kind of element: 3 values for the shell, 6 for the solid and 3 for the
// beam, together the 12 zeros expected.
TEST_F(ElementQueryTest, ElementsWithoutOrientationGiveZerosOfTheirWidth) {
  Shell("plate", "QUAD4 Thin Shell", 1, {1, 2, 3, 4});
  Collector("cube", "HEXA8").Element(2, {1, 2, 3, 4, 5, 6, 7, 8});
  Collector("beam", "BEAM").Element(3, {1, 2});
  ExpectValues(std::vector<double>(12, 0.0), Query(0, {1, 2, 3}));
}

TEST_F(ElementQueryTest, OrthotropicMaterialOrientsShellsAndSolids) {
  // The X axis is tilted out of the plate's plane on purpose: dropping its normal part turns (1,
  // 0, 1) into (1, 0, 0) after scaling to unit length.
  const auto cs = fem_.Csys(5, CsysType::Rectangular, {0, 0, 0}, {1, 0, 1}, {0, 1, 0});
  const auto axes = fem_.Csys(6, CsysType::Rectangular, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto ortho = Orthotropic();
  // The angle of the associated data does not count once a system is found.
  Shell("plate", "QUAD4 Thin Shell", 1, {1, 2, 3, 4})
      .MaterialRef("material", ortho)
      .CsysRef("material orientation", cs)
      .Ead(1, ead::MaterialAngle(kPi / 2));
  Collector("cube", "HEXA8")
      .MaterialRef("material", ortho)
      .CsysRef("material orientation", axes)
      .Element(2, {1, 2, 3, 4, 5, 6, 7, 8});
  // The X axis (1, 0, 1) projected onto the plate; the cube's X and Y axes.
  ExpectValues({1, 0, 0, 1, 0, 0, 0, 1, 0}, Query(0, {1, 2}));
}

// With no material orientation, the angle is applied to the edge from node 1 to node 2: (1, 0, 0)
// turned by 90 degrees about the plate's normal gives (0, 1, 0).
TEST_F(ElementQueryTest, AssociatedAngleTurnsTheFirstEdge) {
  Shell("plate", "QUAD4 Thin Shell", 1, {1, 2, 3, 4}).Ead(1, ead::MaterialAngle(kPi / 2));
  ExpectValues({0, 1, 0}, Query(0, {1}));
}

TEST_F(ElementQueryTest, FlowSolutionOrientsOnlyPlainSolids) {
  Solve("VORN THERMAL / FLOW", "Flow");
  // These axes differ from the global ones, so the cube's answer (0, 1, 0), (0, 0, 1) can only
  // come from this system.
  const auto axes = fem_.Csys(6, CsysType::Rectangular, {0, 0, 0}, {0, 1, 0}, {0, 0, 1});
  const auto ortho = Orthotropic();
  Shell("plate", "QUAD4 Thin Shell", 1, {1, 2, 3, 4})
      .MaterialRef("material", ortho)
      .CsysRef("material orientation", axes);
  Collector("cube", "HEXA8")
      .Int("type", 0)
      .MaterialRef("material", ortho)
      .CsysRef("material orientation", axes)
      .Element(2, {1, 2, 3, 4, 5, 6, 7, 8});
  // A mixture has no orientation.
  Collector("mix", "HEXA8")
      .Int("type", 1)
      .MaterialRef("material", ortho)
      .CsysRef("material orientation", axes)
      .Element(3, {1, 2, 3, 4, 5, 6, 7, 8});
  // Three zeros for the shell, six values for the plain cube, then six zeros for the mixture:
  // elements without an orientation still take up their full width, which keeps later answers in
  // place.
  ExpectValues({0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, Query(0, {1, 2, 3}));
}

// Every shell takes four places, so the triangle's unused fourth corner is 0. In the
// quadrilateral's associated data -1 keeps the property's 2, while an explicit 0 replaces it,
// giving 2, 4, 0, 5.
TEST_F(ElementQueryTest, CornerThicknessesOfShells) {
  const auto shell = fem_.Physical(7, "shell", "Shell Property").Double("element thickness", 2);
  Shell("tri", "TRI3 Thin Shell", 1, {1, 2, 3}).PhysicalRef("Shell Property", shell);
  Shell("quad", "QUAD4 Thin Shell", 2, {1, 2, 3, 4})
      .PhysicalRef("Shell Property", shell)
      .Ead(2, ead::Thicknesses({-1, 4, 0, 5}));
  Collector("bare", "QUAD4 Thin Shell").Int("type", 1).Element(3, {1, 2, 3, 4});
  ExpectValues({2, 2, 2, 0, 2, 4, 0, 5, 0, 0, 0, 0}, Query(1, {1, 2, 3}));
  // Flow and axisymmetric solutions have no thicknesses.
  for (const char* analysis : {"Flow", "Axisymmetric Thermal"}) {
    Solve("VORN THERMAL / FLOW", analysis);
    ExpectValues(std::vector<double>(8, 0.0), Query(1, {1, 2}));
  }
}

TEST_F(ElementQueryTest, OtherTypesConflictsAndUnknownLabels) {
  Collector("cube", "HEXA8").Element(2, {1, 2, 3, 4, 5, 6, 7, 8});
  // Query type 2 gives one zero per label asked for, and a repeated label is answered again each
  // time.
  ExpectValues(std::vector<double>(5, 0.0), Query(2, {2, 2, 2, 2, 2}));
  EXPECT_TRUE(Query(3, {2}).empty());
  {
    // The query is made directly rather than through the helper, because the list has to be
    // inspected after the exception.
    ElementQuery query(Model());
    std::vector<double> out;
    brenn_test::ExpectException(
        [&] {
          query.Query(0, {2, 99}, out);
        },
        "Invalid element id for collector element iterator", "99");
    // The answer for the label before the unknown one stays.
    EXPECT_EQ(6u, out.size());
  }
  // The conflict stays on the FEM from here on, so this check comes last. The query then returns 1
  // and adds nothing, even for a label that exists.
  fem_.LabelConflicts();
  EXPECT_TRUE(Query(0, {2}, 1).empty());
}

}  // namespace
}  // namespace BrennVorn
