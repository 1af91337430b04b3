// A mixed mesh loaded from one host and sent into an empty one: the second host
// holds an equal mesh (nodes through the node manager, elements through the
// element manager).
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "foundation/units/UnitsConverter.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"

namespace BrennVorn {
namespace {

namespace ead = standin::ead;

class RoundTripTest : public ElementHostTest {
 protected:
  RoundTripTest() {
    auto nodes = fem_.Nodes();
    for (int id = 1; id <= 14; ++id) nodes.Node(id, id, 0.5 * id, 0);
    auto shells = fem_.MeshCollector("Shell", "Shell");
    shells.ElementCollector("plates", "QUAD4 Thin Shell")
        .Element(1, {1, 2, 3, 4})
        .Ead(1, ead::Thicknesses({1, 1, 1.2, 1.2}).ShellOffset(0.1))
        .Element(2, {2, 5, 6, 3});
    shells.ElementCollector("", "TRI3 Thin Shell").Element(3, {4, 3, 6});
    fem_.MeshCollector("Solid", "Solid")
        .ElementCollector("bricks", "HEXA8")
        .Element(10, {1, 2, 3, 4, 11, 12, 13, 14});
    fem_.MeshCollector("Solid", "Solid")
        .ElementCollector("tets", "TET4")
        .Element(11, {1, 2, 3, 11})
        .Element(12, {2, 3, 4, 12});
    fem_.MeshCollector("Beam", "Beam")
        .ElementCollector("bars", "BEAM")
        .Element(20, {1, 11})
        .Ead(20, ead::Spec().ElementVector(0, 0, 1).PinFlags(3, 0))
        .Element(21, {2, 12});
    fem_.MeshCollector("Concentrated Mass", "Concentrated Mass")
        .ElementCollector("lumps", "LUMP")
        .Element(30, {5})
        .Ead(30, ead::Mass(1.5))
        .Element(31, {6})
        .Ead(31, ead::Mass(2.5));
  }
  void TearDown() override {
    ElementHostTest::TearDown();
    target_.Recorder().ExpectNoMisuse();
    Brenn::UnitsConverter::Release();
  }

  standin::Host target_;
};

// The mesh text without the lines of one mesh collector's own name.
std::string ElementLines(const std::string& meshText) {
  std::istringstream in(meshText);
  std::string line;
  std::string kept;
  while (std::getline(in, line)) {
    if (line.rfind("mesh collector ", 0) == 0) continue;
    kept += line + "\n";
  }
  return kept;
}

TEST_F(RoundTripTest, LoadThenSendGivesAnEqualMesh) {
  unsetenv("ZOPH_XLATOR_BULK_ELEMS");
  NodeManager nodes;
  ElementManager elements;
  ASSERT_EQ(0, nodes.InitializeFromVorn(Mesh(), nullptr, true, nullptr));
  ASSERT_EQ(0, elements.InitializeFromVorn(Mesh(), nullptr, true, false, nullptr, true));

  const int targetFem = target_.Build().Fem("/w/copy.fem").Key();
  auto writable = target_.Master()->WorkFemForWrite()->MeshManagerForWrite();
  ASSERT_EQ(0, nodes.SendToVorn(writable));
  ASSERT_EQ(0, elements.SendToVorn(writable));

  const std::string source = host_.Query().MeshText(fem_.Key());
  const std::string copy = target_.Query().MeshText(targetFem);
  EXPECT_EQ(ElementLines(source), ElementLines(copy));
  EXPECT_EQ(host_.Query().NodesText(fem_.Key()), target_.Query().NodesText(targetFem));
  // Mesh collectors: one per loaded mesh collector that holds elements, of the
  // loaded collector's name as kind and numbered after it.
  const auto meshes = target_.Query().MeshCollectors(targetFem);
  ASSERT_EQ(5u, meshes.size());
  EXPECT_EQ("Solid_2", meshes[1]->name);
  EXPECT_EQ("Solid", meshes[1]->kind);
}

}  // namespace
}  // namespace BrennVorn
