// BeamCrossSectionList: area, perimeters and dimensions by shape.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brenn_api/managers/sections/SectionManager.h"
#include "solver_input/mesh/ScxBeamSectionWriter.h"
#include "tests/solver_input/mesh/MeshWriterFixture.h"

namespace BrennVorn {
namespace {

using namespace mesh_test;

class BeamSectionTest : public MeshWriterTest {
 protected:
  Node Written() {
    // A test that has already loaded keeps its model, so it can inspect the same managers that the
    // writer used.
    if (!model_) Load();
    std::ostringstream out;
    ScxBeamSectionWriter(*model_).WriteBeamCrossSections().Write(out, 2);
    text_ = out.str();
    return ParseXml(text_);
  }
  // Takes the first value of the named child; at() throws if the child has none, so an empty
  // element fails the test instead of passing unnoticed.
  static std::string Value(const Node& node, const std::string& name) {
    return node.Child(name).Values().at(0);
  }
  // Exact text of the last write, for checks that the parsed tree cannot make.
  std::string text_;
};

TEST_F(BeamSectionTest, ShapesGiveTheirPerimetersAndFlowValues) {
  // A solid rod has the perimeter 2 * pi * r, here 2 * pi * 0.01 = 0.062831853, while the area is
  // taken from the property rather than computed from the radius.
  fem_.Section("Rod", "rod <1>").Double("r", 0.01).Double("Area", 3.14159e-4);
  // The inner radius is left out on purpose. It counts as 0.0, with a warning, so both flow values
  // of the tube are zero.
  fem_.Section("Tube", "tube").Double("ro", 0.02).Double("Area", 1.0);
  // Outer perimeter 2 * (2 + 1) = 6. The opening is 2 - 2 * 0.2 = 1.6 wide and 1 - 2 * 0.1 = 0.8
  // high, which gives a flow area of 1.28 and a flow perimeter of 4.8. The two wall thicknesses
  // differ so that swapping them would change the results.
  fem_.Section("Box", "box")
      .Double("w", 2)
      .Double("h", 1)
      .Double("ttb", 0.1)
      .Double("tss", 0.2)
      .Double("Area", 1);
  // Six sides of length 1 give the perimeter 6; with no wall thickness the flow area is the whole
  // hexagon, 6 / (4 * tan(30 degrees)) = 2.5980762.
  fem_.Section("Polygon", "hex").Double("n", 6).Double("l", 1).Double("t", 0).Double("Area", 1);
  fem_.Section("Mystery", "unknown").Double("Area", 1);
  const Node list = Written();
  const std::vector<const Node*> sections = list.All("BeamCrossSection");
  // Five sections are defined but the unknown shape is left out. The check is fatal because the
  // sections are then taken by index.
  ASSERT_EQ(4u, sections.size());

  const Node& rod = *sections[0];
  EXPECT_EQ("ROD", rod.Attr("type"));
  EXPECT_EQ("rod <1>", rod.Attr("uname"));
  EXPECT_EQ("6.2831853E-002", Value(rod, "Perimeter"));
  EXPECT_EQ("3.1415900E-004", Value(rod, "CrossSectionalArea"));
  // A solid shape has no flow elements at all, unlike the tube, which has them with the value
  // zero.
  EXPECT_FALSE(rod.Has("FlowPerimeter"));
  ASSERT_EQ(1u, rod.Child("Dimensions").children.size());
  EXPECT_EQ("1.0000000E-002", Value(rod.Child("Dimensions"), "DIM1"));
  // Values come before the dimensions in the file.
  EXPECT_LT(text_.find("<Perimeter>"), text_.find("<Dimensions>"));

  const Node& tube = *sections[1];
  EXPECT_EQ("0.0000000E+000", Value(tube, "FlowCrossSectionalArea"));
  EXPECT_EQ("0.0000000E+000", Value(tube, "FlowPerimeter"));
  EXPECT_EQ("2.0000000E-002", Value(tube.Child("Dimensions"), "DIM1"));
  EXPECT_NE(
      std::string::npos,
      LogText().find(
          "Vorn Thermal/Flow export: Warning, beam section property ri not found, writing 0.0\n"));

  const Node& box = *sections[2];
  EXPECT_EQ("6.0000000E+000", Value(box, "Perimeter"));
  EXPECT_EQ("1.2800000E+000", Value(box, "FlowCrossSectionalArea"));
  EXPECT_EQ("4.8000000E+000", Value(box, "FlowPerimeter"));

  const Node& polygon = *sections[3];
  EXPECT_EQ("Polygon", polygon.Attr("type"));
  EXPECT_EQ("6.0000000E+000", Value(polygon, "Perimeter"));
  EXPECT_EQ("2.5980762E+000", Value(polygon, "FlowCrossSectionalArea"));
  EXPECT_EQ("6.0000000E+000", Value(polygon.Child("Dimensions"), "NumberSides"));
}

// The names and their order are compared as a list, so a dimension that is missing, added or
// swapped fails the shape it belongs to.
TEST_F(BeamSectionTest, EveryShapeNamesItsDimensionsInOrder) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Rod", {"DIM1"}},
      {"Tube", {"DIM1", "DIM2"}},
      {"Thermal-Tube1", {"R", "T"}},
      {"Bar", {"DIM1", "DIM2"}},
      {"Box", {"DIM1", "DIM2", "DIM3", "DIM4"}},
      {"Box1", {"DIM1", "DIM2", "DIM3", "DIM4", "DIM5", "DIM6"}},
      {"Thermal-Box1", {"DIM1", "DIM2", "T"}},
      {"I", {"DIM1", "DIM2", "DIM3", "DIM4", "DIM5", "DIM6"}},
      {"T", {"DIM1", "DIM2", "DIM3", "DIM4"}},
      {"Chan", {"DIM1", "DIM2", "DIM3", "DIM4"}},
      {"Ansys-Hat", {"DIM1", "DIM2", "DIM3", "DIM4", "t1", "t2", "t3", "t4", "t5"}},
      {"H", {"DIM1", "DIM2", "DIM3", "DIM4"}},
      {"L", {"DIM1", "DIM2", "DIM3", "DIM4"}},
      {"Ansys-Z", {"W1", "W2", "W3", "t1", "t2", "t3"}},
      {"Hexa", {"DIM1", "DIM2", "DIM3"}},
      {"Cross", {"DIM1", "DIM2", "DIM3", "DIM4"}},
      {"Trapezoidal", {"a", "b", "c"}},
      {"Polygon", {"NumberSides", "SideLength", "WallThickness"}},
      {"Key In", {"SolidArea", "FluidArea", "ExternalPerimeter", "WettedPerimeter"}},
  };
  // Named after its shape; the side count keeps the polygon's formulas finite.
  for (const auto& [shape, names] : cases) fem_.Section(shape, shape).Double("n", 6);
  const Node list = Written();
  const std::vector<const Node*> sections = list.All("BeamCrossSection");
  // Equal counts mean that no shape in the table was skipped as unknown.
  ASSERT_EQ(cases.size(), sections.size());
  for (const Node* section : sections) {
    std::vector<std::string> written;
    for (const Node& dimension : section->Child("Dimensions").children)
      written.push_back(dimension.name);
    // Sections are matched by name, so their order in the list does not matter. A name that
    // matches no row would compare nothing, and this flag turns that into a failure.
    bool listed = false;
    for (const auto& [shape, names] : cases) {
      if (shape != section->Attr("uname")) continue;
      EXPECT_EQ(names, written) << shape;
      listed = true;
    }
    EXPECT_TRUE(listed) << section->Attr("uname");
  }
}

TEST_F(BeamSectionTest, UnknownShapesOnlyGiveAnEmptyList) {
  fem_.Section("Mystery", "unknown").Double("Area", 1);
  Written();
  // Compares the raw text: the list element is still written, with its start and end tags and
  // nothing between them.
  EXPECT_EQ("  <BeamCrossSectionList>\n  </BeamCrossSectionList>\n", text_);
}

TEST_F(BeamSectionTest, TaperedBeamsAddTheirElementSections) {
  AddNodes(4);
  auto fore = fem_.Section("Rod", "fore").Double("r", 0.01);
  auto aft = fem_.Section("Rod", "aft").Double("r", 0.03);
  // Halfway between the ends, so its radius is 0.01 + 0.5 * (0.03 - 0.01) = 0.02.
  auto mid = fem_.Section("Rod", "mid").Double("r", 0.02).Between(fore, aft, 0.5);
  // The middle section closes one pair of ends and opens the next, so the four ends use three
  // different sections.
  auto beam = fem_.MeshCollector("b", "Mesh")
                  .ElementCollector("tapered", "BEAM")
                  .TaperedSection("section", fore, aft)
                  .Beam(true)
                  .BeamSection(true, standin::SectionEnd{fore}, standin::SectionEnd{mid})
                  .BeamSection(true, standin::SectionEnd{mid}, standin::SectionEnd{aft});
  beam.Element(1, {1, 2}).Element(2, {2, 3});
  Load();
  const Node list = Written();
  // The list must hold one entry for each section the model's manager knows; the check below fixes
  // that number at three.
  EXPECT_EQ(static_cast<std::size_t>(model_->GetSectionManager()->Size()),
            list.All("BeamCrossSection").size());
  // The section between the two ends is listed with them.
  EXPECT_EQ(3, model_->GetSectionManager()->Size());
}

}  // namespace
}  // namespace BrennVorn
