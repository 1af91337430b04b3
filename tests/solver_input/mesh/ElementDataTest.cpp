// ElementAssociatedDataList of thin shells, and NodeList.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "solver_input/mesh/ScxNodeWriter.h"
#include "tests/solver_input/mesh/MeshWriterFixture.h"

namespace BrennVorn {
namespace {

using namespace mesh_test;
namespace ead = standin::ead;

class ElementDataTest : public MeshWriterTest {
 protected:
  ElementDataTest() { AddNodes(8); }

  // The ElementAssociatedDataList after a mapping ElementList (no attributes
  // needed) or the given solution's.
  Node Ead(int solver, int solution) {
    const std::string text = WriteElements(solver, solution, true);
    // Takes everything from the start of this list to the end of the output. If the list is
    // missing, the expectation fails and substr then throws, which ends the test.
    const std::size_t start = text.find("  <ElementAssociatedDataList>");
    EXPECT_NE(std::string::npos, start);
    eadText_ = text.substr(start);
    return ParseXml(eadText_);
  }

  // The running count makes each collector's name unique even when a test asks for the same family
  // twice.
  standin::ElementCollectorBuilder Shells(const std::string& family, bool override) {
    return fem_.MeshCollector(family + std::to_string(++count_), "Mesh")
        .ElementCollector("", family)
        .Bool("element associated data override", override);
  }

  // Text of the list from the last Ead() call, for checks of spacing and of an empty list.
  std::string eadText_;
  int count_ = 0;
};

TEST_F(ElementDataTest, ThicknessesPerCorner) {
  // Element 32 has no data and 33 only an angle, so the thickness block of this collector holds
  // element 31 alone.
  Shells("TRI3 Thin Shell", true)
      .Element(31, {1, 2, 3})
      .Ead(31, ead::Thicknesses({0.001, 0.001, 0.001}))
      .Element(32, {2, 3, 4})
      .Element(33, {1, 3, 4})
      .Ead(33, ead::MaterialAngle(0.5));
  // The negative thickness -0.5 at the second corner is written as -1; the other corners keep
  // their values.
  Shells("QUAD4 Thin Shell", true)
      .Element(40, {1, 2, 3, 4})
      .Ead(40, ead::Thicknesses({0.002, -0.5, 0.002, 0.003}));
  const Node list = Ead(2, 1);
  // Checked in the raw text because parsing would hide the indentation and the spacing between the
  // id and the values. The tag ends in the number of corners, E3 here and E4 for the
  // quadrilateral.
  EXPECT_NE(
      std::string::npos,
      eadText_.find("      <E3>31    1.0000000E-003    1.0000000E-003    1.0000000E-003</E3>\n"));
  // One block per collector and kind.
  ASSERT_EQ(2u, list.All("Thickness2D").size());
  EXPECT_EQ((std::vector<std::string>{"40", "2.0000000E-003", "-1.0000000E+000", "2.0000000E-003",
                                      "3.0000000E-003"}),
            list.All("Thickness2D")[1]->Child("E4").Values());
  const Node& angles = list.Child("MaterialOrientationAngle2D");
  ASSERT_EQ(1u, angles.All("E").size());
  // Angles are held in radians and written in degrees: 0.5 * 180 / pi = 28.647890.
  EXPECT_EQ((std::vector<std::string>{"33", "2.8647890E+001"}), angles.Child("E").Values());
  EXPECT_TRUE(list.All("MaterialOrientationVector2D").empty());
}

TEST_F(ElementDataTest, OrientationVectorsAreTheSystemsAxes) {
  // The axes are turned a quarter, so x is (0, 1, 0) and y is (-1, 0, 0). The six values expected
  // below are these two vectors in that order, after the element id.
  auto csys = fem_.Csys(5, standin::CsysType::Rectangular, {0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
  Shells("QUAD4 Thin Shell", true)
      .Element(1, {1, 2, 3, 4})
      .Ead(1, ead::MaterialCsys(csys.Label()))
      .Element(2, {1, 2, 3, 4});
  const Node list = Ead(1, 1);
  const Node& vectors = list.Child("MaterialOrientationVector2D");
  // Only the element with a material system is listed; the second one, in the same collector, has
  // no entry.
  ASSERT_EQ(1u, vectors.All("E").size());
  EXPECT_EQ((std::vector<std::string>{"1", "0.0000000E+000", "1.0000000E+000", "0.0000000E+000",
                                      "-1.0000000E+000", "0.0000000E+000", "0.0000000E+000"}),
            vectors.Child("E").Values());
}

// Both collectors carry the same angle and differ only in the override flag, so the single block
// expected from the first call must come from the second collector.
TEST_F(ElementDataTest, NothingWithoutOverrideOrInOtherSolutions) {
  Shells("QUAD4 Thin Shell", false).Element(1, {1, 2, 3, 4}).Ead(1, ead::MaterialAngle(0.5));
  Shells("QUAD4 Thin Shell", true).Element(2, {1, 2, 3, 4}).Ead(2, ead::MaterialAngle(0.5));
  EXPECT_EQ(1u, Ead(1, 1).children.size());
  // Drops the model of the first call so that the second does not reuse it.
  model_.reset();
  Ead(1, 3);
  EXPECT_EQ("  <ElementAssociatedDataList>\n  </ElementAssociatedDataList>\n", eadText_);
}

// Written() loads the model, checks that both ways of writing agree and returns the text, so each
// test of this class makes that comparison as well.
class NodeListTest : public MeshWriterTest {
 protected:
  std::string Written() {
    Load();
    // Streaming writes the same text as the block held in memory.
    std::ostringstream streamed;
    ScxNodeWriter(*model_).WriteNodeList(streamed, 2);
    // Clears the record of the streamed write, so that the progress values a test reads afterwards
    // come from the second write alone.
    host_.Recorder().Clear();
    std::ostringstream out;
    ScxNodeWriter(*model_).WriteNodeList().Write(out, 2);
    EXPECT_EQ(out.str(), streamed.str());
    return out.str();
  }
};

TEST_F(NodeListTest, NodesInAscendingIdWithTheirCoordinates) {
  auto nodes = fem_.Nodes();
  // The nodes are added with the higher id first to show that the list is sorted, and the negative
  // zero of node 3 must lose its sign.
  nodes.Node(17, 1, 0.25, -3);
  nodes.Node(3, -0.0, 1000, -273.15);
  EXPECT_EQ(
      "  <NodeList>\n"
      "    <N>3    0.0000000E+000    1.0000000E+003   -2.7315000E+002</N>\n"
      "    <N>17    1.0000000E+000    2.5000000E-001   -3.0000000E+000</N>\n"
      "  </NodeList>\n",
      Written());
  EXPECT_TRUE(model_->GetNodeManager()->IsSorted());
  // So few nodes report just the starting value; the next test shows the steps of a longer list.
  EXPECT_EQ((std::vector<int>{0}), ProgressValues("Writing Nodes"));
}

TEST_F(NodeListTest, ProgressInTenthsAndEmptyList) {
  {
    // With 100 nodes the progress goes through all the tenths, from 0 at the start to 10 at the
    // end.
    AddNodes(100);
    Written();
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
              ProgressValues("Writing Nodes"));
  }
}

TEST_F(NodeListTest, StreamingGivesTheValueElementTextForAwkwardValues) {
  // Written() checks the streamed text against the value elements' text.
  const double values[][3] = {{1.0, -1.0, -0.0},          {2.0, -2.0, 5e-324},
                              {1e-300, 1.7e308, 12345678.5}, {12345677.5, 2.0 / 3, -9.99999995e10},
                              {1e100, -7.25e-5, 0.1}};
  auto nodes = fem_.Nodes();
  int id = 0;
  // Ids start at 1 and follow the rows, so node 2 is the one with the smallest double as its z.
  for (const auto& xyz : values) nodes.Node(++id, xyz[0], xyz[1], xyz[2]);
  const std::string text = Written();
  EXPECT_NE(text.find("<N>1    1.0000000E+000   -1.0000000E+000    0.0000000E+000</N>"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("<N>2    2.0000000E+000   -2.0000000E+000    4.9406565E-324</N>"),
            std::string::npos)
      << text;
}

// Without nodes the list element is still written, and progress still reports its starting value.
TEST_F(NodeListTest, EmptyModel) {
  EXPECT_EQ("  <NodeList>\n  </NodeList>\n", Written());
  EXPECT_EQ((std::vector<int>{0}), ProgressValues("Writing Nodes"));
}

}  // namespace
}  // namespace BrennVorn
