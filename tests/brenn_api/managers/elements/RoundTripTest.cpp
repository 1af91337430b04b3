// A mixed mesh loaded from one host and sent into an empty one: the second host
// holds an equal mesh (nodes through the node manager, elements through the
// element manager). Orientation and thickness data travel as far as the host
// interfaces let them: as element associated data, and as the collector
// properties the model read before the send; the host's thickness and material
// orientation maps cannot be written into a host and stay behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "foundation/units/UnitsConverter.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"

namespace BrennVorn {
namespace {

namespace ead = standin::ead;
namespace dims = standin::dims;

// A source host (the fixture's) and an empty target host.
class HostPairTest : public ElementHostTest {
 protected:
  void TearDown() override {
    ElementHostTest::TearDown();
    target_.Recorder().ExpectNoMisuse();
    Brenn::UnitsConverter::Release();
  }

  standin::Host target_;
};

class RoundTripTest : public HostPairTest {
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

// Shells whose thicknesses and material orientations come from associated data
// (angle, thicknesses, material csys, element csys) and from the host's maps,
// with properties on the mesh collector and on the element collector.
class OrientationRoundTripTest : public HostPairTest {
 protected:
  OrientationRoundTripTest() {
    auto nodes = fem_.Nodes();
    for (int id = 1; id <= 8; ++id) nodes.Node(id, id, 0.5 * id, 0);
    auto cs = fem_.Csys(5, standin::CsysType::Rectangular, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
    fem_.MeshCollector("Plates", "Shell")
        .Int("thickness definition", 1)
        .ElementCollector("skin", "QUAD4")
        .Double("thickness", 2.0, dims::Length())
        .Int("color", 7)
        .Element(40, {1, 2, 3, 4})
        .Ead(40, ead::MaterialAngle(30).Thicknesses({1, 1, 1.2, 1.2}))
        .Element(41, {2, 5, 6, 3})
        .Ead(41, ead::MaterialCsys(5))
        .Element(42, {5, 7, 8, 6})
        .Ead(42, ead::ElementCsys(5).ElementVector(0, 0, 1))
        .Thickness(0, {{40, 1, 1.0}, {40, 2, 1.0}, {40, 3, 1.2}, {40, 4, 1.2}})
        .Thickness(4, {{0, 5, 0.5}, {0, 6, 0.6}})
        .OrientationAngle(1, 41, 45.0)
        .OrientationCsys(1, 42, cs);
    // The properties a created mesh or element collector of these kinds has.
    target_.Build().Template("mesh-collector", "Plates").Int("thickness definition", 0);
    target_.Build()
        .Template("element-collector", "QUAD4")
        .Int("thickness definition", 0)
        .Double("thickness", 0.0, dims::Length())
        .Int("color", 0);
  }
};

TEST_F(OrientationRoundTripTest, AssociatedDataAndReadPropertiesTravelMapsStay) {
  unsetenv("ZOPH_XLATOR_BULK_ELEMS");
  CsysManager csys;
  NodeManager nodes;
  ElementManager elements;
  elements.SetAgent(std::make_shared<AttVornAgent>());
  elements.SetCsysManager(&csys);
  auto sourceFem = Master()->WorkFem();
  ASSERT_EQ(0, csys.InitializeFromVorn(sourceFem->CsysManager()));
  ASSERT_EQ(0, nodes.InitializeFromVorn(Mesh(), nullptr, true, nullptr));
  ASSERT_EQ(0, elements.InitializeFromVorn(Mesh(), nullptr, true, false, nullptr, true));

  // The model sees the maps of the source host ...
  ElementCollectorData& skin = elements.Collector(0);
  EXPECT_DOUBLE_EQ(1.1, skin.ElementThickness(0, 0));
  EXPECT_DOUBLE_EQ(45.0, elements.MaterialOrientationDouble(0, 0, 41));
  ASSERT_GT(csys.IdForLabel(5), 0);
  EXPECT_EQ(csys.IdForLabel(5), elements.MaterialOrientationCsys(0, 0, 42));
  // ... and reads two properties, as the writers do; "color" is never read.
  EXPECT_EQ(1, elements.GetI("thickness definition", 0));
  EXPECT_DOUBLE_EQ(2.0, elements.GetD("thickness", 0, 0.0));

  const int targetFem = target_.Build().Fem("/w/copy.fem").Key();
  auto writableFem = target_.Master()->WorkFemForWrite();
  ASSERT_EQ(0, csys.SendToVorn(writableFem->CsysManagerForWrite()));
  ASSERT_EQ(0, nodes.SendToVorn(writableFem->MeshManagerForWrite()));
  ASSERT_EQ(0, elements.SendToVorn(writableFem->MeshManagerForWrite()));

  // Associated data arrives field by field; its coordinate systems carry other
  // labels in the target but are the same systems.
  const std::string sourceEad = host_.Query().EadText(fem_.Key());
  EXPECT_NE(std::string::npos, sourceEad.find("material csys (csys type 0 origin (1, 2, 3)"));
  EXPECT_EQ(sourceEad, target_.Query().EadText(targetFem));

  const auto* copy = target_.Query().ElementCollector("skin");
  ASSERT_NE(nullptr, copy);
  const auto meshes = target_.Query().MeshCollectors(targetFem);
  ASSERT_EQ(1u, meshes.size());
  // The host mesh collector's kind ("Shell") is not read: the loaded mesh
  // collector's name stands in for it.
  EXPECT_EQ("Plates_1", meshes[0]->name);
  EXPECT_EQ("Plates", meshes[0]->kind);
  // Read properties travel, onto the element collector: the mesh collector's
  // "thickness definition" was read through the collector's own cache.
  EXPECT_EQ(1, target_.Query().Prop(copy->key, "thickness definition")->integer);
  EXPECT_DOUBLE_EQ(2.0, target_.Query().Prop(copy->key, "thickness")->number);
  EXPECT_EQ(0, target_.Query().Prop(meshes[0]->key, "thickness definition")->integer);
  // A property never read stays behind, and so do the maps.
  EXPECT_EQ(0, target_.Query().Prop(copy->key, "color")->integer);
  EXPECT_TRUE(copy->thicknessMaps.empty());
  EXPECT_TRUE(copy->orientationMaps.empty());
}

}  // namespace
}  // namespace BrennVorn
