// ElementList: which collectors are written for which solution, their Sets,
// their attributes and the thickness tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/core/Exception.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/mesh/ElementWriterInternal.h"
#include "tests/solver_input/mesh/MeshWriterFixture.h"

namespace BrennVorn {
namespace {

using namespace mesh_test;

class ElementListTest : public MeshWriterTest {
 protected:
  // Every test starts with nodes 1 to 20 and one isotropic material, so element node ids in this
  // class have to stay within 20.
  ElementListTest() {
    AddNodes(20);
    steel_ = fem_.Material(1, "Steel", "IsotropicMaterial").Key();
  }

  // A collector of one family in its own mesh collector, with the properties
  // every Set of the thermal solutions reads.
  standin::ElementCollectorBuilder Collector(const std::string& family) {
    // The family is part of the mesh collector's name, so calls for different families give
    // separately named mesh collectors; the element collector itself stays unnamed.
    auto collector = fem_.MeshCollector(family + " mesh", "Mesh").ElementCollector("", family);
    collector.MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
        .MaterialRef("fluid material", standin::EntityRef{standin::Family::Material, steel_})
        .Int("type", 0)
        .Bool("radiation", false)
        .Int("radiation type", 3)
        .Text("identifier", "m&1");
    return collector;
  }

  // Gives the element types in the order the Sets were written, so a comparison checks order as
  // well as presence. A list without Sets gives an empty vector.
  std::vector<std::string> SetTypes(int solver, int solution) {
    std::vector<std::string> types;
    for (const Node& set : Sets(WriteElements(solver, solution)))
      types.push_back(set.Attr("elementType"));
    return types;
  }

  // A thin-shell collector of three elements, each inheriting its material
  // (and orientation system) from the pairs given.
  void InheritedShells(standin::EntityRef material,
                       const std::vector<std::pair<standin::EntityRef, standin::EntityRef>>& own) {
    // With three pairs this gives elements 1 {1,2,3,4}, 2 {2,3,4,5} and 3 {3,4,5,6}. The highest
    // node used is the number of pairs plus 3, so 17 pairs are the most that the 20 nodes allow.
    auto collector = fem_.MeshCollector("s", "Mesh")
                         .ElementCollector("", "QUAD4 Thin Shell")
                         .Int("type", 0)
                         .MaterialRef("material", material);
    // Pairs are numbered from 1, the same numbers the elements get below, so own[0] belongs to
    // element 1.
    for (std::size_t k = 0; k < own.size(); ++k)
      collector.Inherited(static_cast<int>(k) + 1, own[k].first, own[k].second);
    collector.Int("radiation type", 3);
    for (int k = 1; k <= static_cast<int>(own.size()); ++k)
      collector.Element(k, {k, k + 1, k + 2, k + 3});
  }

  // A thin shell of nodes 1 to 4 whose thicknesses come from a map, one per
  // node.
  void ThicknessMapShell(int element, const std::vector<double>& thicknesses) {
    // Each entry holds element id, node id and thickness. Four values have to be passed, since the
    // loop reads indices 0 to 3 without looking at the vector's size.
    std::vector<standin::ThicknessEntry> entries;
    for (int k = 0; k < 4; ++k)
      entries.push_back({element, k + 1, thicknesses[static_cast<std::size_t>(k)]});
    fem_.MeshCollector("s", "Mesh")
        .ElementCollector("", "QUAD4 Thin Shell")
        .Int("type", 0)
        .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
        .Int("radiation type", 3)
        .Int("thickness definition", 1)
        .Thickness(0, entries)
        .Element(element, {1, 2, 3, 4});
  }

  // Key of the steel material, needed wherever an EntityRef is built; the constructor sets it
  // before a test body runs.
  int steel_ = 0;
};

// Puts one element of each of seven families into a single model and writes that model for twelve
// solver and solution pairs, so differences between the lists come from the pair alone.
TEST_F(ElementListTest, CollectorsAreChosenBySolverAndSolution) {
  auto rod = fem_.Section("Rod", "rod").Double("r", 0.01);
  // Runs across the families, so the seven elements have the distinct ids 1 to 7.
  int id = 0;
  for (const char* family :
       {"LUMP", "QUAD4 Thin Shell", "HEXA8", "PYRA5", "BEAM", "DUCT", "TRI3 AXISYM ZX"}) {
    auto collector = Collector(family);
    // Nodes run from 1 to the node count of the family's primary type, so HEXA8 gets 1 to 8. The
    // floor of two gives a family with a smaller count the two ends a line element needs.
    const int n = std::max(2, ElementNodeCount(LookupElementFamily(family).primary));
    std::vector<int> nodes;
    for (int k = 1; k <= n; ++k) nodes.push_back(k);
    collector.Element(++id, nodes);
    // The line families also need a cross section; the same rod serves as the collector's section
    // and as the end section of the untapered beam.
    if (std::string(family) == "BEAM" || std::string(family) == "DUCT")
      collector.Section("section", rod).Beam(false).BeamSection(false, standin::SectionEnd{rod});
  }
  Load();
  struct Case {
    int solver;
    int solution;
    std::vector<std::string> types;
  };
  // Each row is solver, solution and the expected Sets in the order the collectors were created.
  // An empty list means that the pair writes no Set, as for 2/5 and 0/0.
  const std::vector<Case> cases = {
      {1, 1, {"LUMP", "QUAD4 Thin Shell", "HEXA8", "BEAM"}},
      {1, 2, {"LUMP", "QUAD4 Thin Shell", "HEXA8", "BEAM", "DUCT"}},
      {1, 3, {"QUAD4 Thin Shell", "HEXA8", "PYRA5"}},
      {1, 4, {"QUAD4 Thin Shell", "HEXA8", "PYRA5", "DUCT"}},
      {1, 5, {"LUMP", "QUAD4 Thin Shell", "HEXA8", "PYRA5", "BEAM"}},
      {1, 8, {"TRI3 AXISYM ZX"}},
      {2, 1, {"LUMP", "QUAD4 Thin Shell", "HEXA8", "BEAM", "DUCT"}},
      {2, 5, {}},
      {3, 6, {"LUMP", "QUAD4 Thin Shell", "HEXA8", "PYRA5", "BEAM", "DUCT"}},
      {1, 10, {"LUMP", "QUAD4 Thin Shell", "HEXA8", "BEAM", "DUCT"}},
      {1, 11, {"TRI3 AXISYM ZX"}},
      {0, 0, {}},
  };
  for (const Case& c : cases) {
    // Names the pair in a failure message, for example "1/8"; without it, a failure in the loop
    // wouldn't tell which row it belongs to.
    SCOPED_TRACE(std::to_string(c.solver) + "/" + std::to_string(c.solution));
    EXPECT_EQ(c.types, SetTypes(c.solver, c.solution));
  }
  // The identifier is a user text: it is escaped, and reads back unchanged.
  EXPECT_EQ("m&1", Sets(WriteElements(1, 1))[0].Attr("identifier"));
  // Flow solutions write shells without attributes.
  const std::vector<Node> flow = Sets(WriteElements(1, 3));
  // The one attribute left is elementType. The first Set of 1/3 is the QUAD4 Thin Shell, as the
  // table above shows.
  EXPECT_EQ(1u, flow[0].attributes.size());
  // Mapping solutions write every Set without attributes.
  for (const Node& set : Sets(WriteElements(1, 10))) EXPECT_EQ(1u, set.attributes.size());
}

// A collector without elements leaves no Set behind, but the ElementList block is still opened and
// closed, and progress reports its starting step 0 and nothing more.
TEST_F(ElementListTest, EmptyCollectorsAreSkipped) {
  fem_.MeshCollector("empty", "Mesh").ElementCollector("none", "TET4");
  EXPECT_EQ("  <ElementList>\n  </ElementList>\n", WriteElements(1, 10));
  EXPECT_EQ((std::vector<int>{0}), ProgressValues("Writing Elements"));
}

// Element 2 sits in an eight-slot brick collector but fills only six slots, so it goes to the
// companion type WEDGE6 in a Set of its own, right after the HEXA8 Set. Three collectors thus give
// four Sets.
TEST_F(ElementListTest, CompanionShapesGetTheirOwnSetInSolverOrder) {
  fem_.MeshCollector("bricks", "Mesh")
      .ElementCollector("bricks", "C3D8R")
      .MaxNodes(8)
      .Element(1, {1, 2, 3, 4, 5, 6, 7, 8})
      .Element(2, {11, 12, 13, 14, 15, 16, 0, 0});
  fem_.MeshCollector("shells", "Mesh")
      .ElementCollector("tri6", "TRI6 Thin Shell")
      .Element(3, {1, 2, 3, 11, 12, 13});
  fem_.MeshCollector("tets", "Mesh").ElementCollector("tets", "TET4").Element(4, {1, 2, 3, 4});
  const std::string text = WriteElements(1, 10);
  const std::vector<Node> sets = Sets(text);
  ASSERT_EQ(4u, sets.size());
  EXPECT_EQ("HEXA8", sets[0].Attr("elementType"));
  EXPECT_EQ("1   1   2   3   4   5   6   7   8", sets[0].Child("E").text);
  EXPECT_EQ("WEDGE6", sets[1].Attr("elementType"));
  EXPECT_EQ("2   11   12   13   14   15   16", sets[1].Child("E").text);
  // The collector holds corners 1 2 3 followed by mid-side nodes 11 12 13. The solver order takes
  // positions 0 3 1 4 2 5, which gives 1 11 2 12 3 13 after the element id.
  EXPECT_EQ("3   1   11   2   12   3   13", sets[2].Child("E").text);
  // Without attributes the Set line carries the element type alone.
  EXPECT_NE(
      std::string::npos,
      text.find("    <Set elementType=\"TET4\">\n      <E>4   1   2   3   4</E>\n    </Set>\n"));
}

// Leaves out the identifier and the physical property on purpose. Each gap is logged as a warning
// and the Set is still written, without an identifier attribute and with optical property 0.
TEST_F(ElementListTest, LumpedSetAttributesAndMissingIdentifier) {
  fem_.MeshCollector("m", "Mesh")
      .ElementCollector("mass", "LUMP")
      .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
      .Bool("radiation", false)
      .Element(1, {5});
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(1u, sets.size());
  EXPECT_EQ("1", sets[0].Attr("material"));
  EXPECT_EQ("0", sets[0].Attr("opticalProperty"));
  EXPECT_FALSE(sets[0].Has("identifier"));
  // Value 0 of an E line is the element id, so the node of the lumped mass is value 1.
  EXPECT_EQ("5", sets[0].Child("E").Values()[1]);
  const std::string log = LogText();
  EXPECT_NE(
      std::string::npos,
      log.find("Vorn Thermal/Flow exporter: Warning, element property identifier not found\n"));
  EXPECT_NE(std::string::npos, log.find("Vorn Thermal/Flow exporter: Warning, physical property "
                                        "table Mass Property ppt not found\n"));
  // The radiation flag was given, so it has no reason to appear among the warnings.
  EXPECT_EQ(std::string::npos, log.find("radiation"));
}

// A collector of a simulation may name a physical property its FEM part holds:
// it is found there and written once.
TEST_F(ElementListTest, PhysicalPropertyTheFemPartHoldsIsWritten) {
  // Builds the simulation on top of the FEM, so that the property table created next belongs to
  // the FEM part and not to the simulation itself.
  host_.Build().Sim("/w/mesh.sim", fem_);
  auto mass = fem_.Physical(3, "Point Mass", "Concentrated Mass");
  fem_.MeshCollector("m", "Mesh")
      .ElementCollector("mass", "LUMP")
      .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
      .PhysicalRef("Mass Property ppt", mass)
      .Element(1, {5});
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(1u, sets.size());
  // A failed lookup would leave the table's name in the log. Streaming the log into the assertion
  // shows what was written instead.
  EXPECT_EQ(std::string::npos, LogText().find("Point Mass")) << LogText();
  EXPECT_EQ("3", sets[0].Attr("physicalProperty"));
}

// The top side always names the advanced object 7 and the bottom side the plain object 8; only the
// radiation type changes. Type 1 asks for advanced objects on both sides, so the plain bottom one
// becomes 0. Type 2 asks for plain ones, so the advanced top one becomes 0. Type 0 picks the
// attribute name by the kind of object on each side, and type 5 writes 0 for both.
TEST_F(ElementListTest, ShellOpticalsByRadiationType) {
  auto advanced = fem_.Ssmo(7, "adv", "Advanced Optical Properties");
  auto plain = fem_.Ssmo(8, "plain", "Optical Properties");
  struct Case {
    int radiationType;
    std::vector<std::pair<std::string, std::string>> expected;
  };
  const std::vector<Case> cases = {
      {1, {{"advTopOpticalProperty", "7"}, {"advBottomOpticalProperty", "0"}}},
      {2, {{"topOpticalProperty", "0"}, {"bottomOpticalProperty", "8"}}},
      {0, {{"advTopOpticalProperty", "7"}, {"bottomOpticalProperty", "8"}}},
      {5, {{"topOpticalProperty", "0"}, {"bottomOpticalProperty", "0"}}},
  };
  // All four shells lie on the same nodes, so the running id is what keeps the elements apart.
  int id = 0;
  for (const Case& c : cases) {
    fem_.MeshCollector("s" + std::to_string(c.radiationType), "Mesh")
        .ElementCollector("", "QUAD4 Thin Shell")
        .Int("type", 0)
        .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
        .Int("radiation type", c.radiationType)
        .SsmoRef("top optical properties", advanced)
        .SsmoRef("bottom optical properties", plain)
        .Bool("Create as Separate Elements", false)
        .Element(++id, {1, 2, 3, 4});
  }
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  // Sets are matched to cases by position below, so the counts have to agree before sets[i] is
  // read.
  ASSERT_EQ(cases.size(), sets.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].radiationType);
    for (const auto& [name, value] : cases[i].expected)
      EXPECT_EQ(value, sets[i].Attr(name)) << name;
    EXPECT_EQ("0", sets[i].Attr("variableThickness"));
  }
}

// Only the heat transfer coefficient has a unit to convert: 1.0 is written as 9331.79 under unit
// selection 2, while the emissivity 0.5 comes out unchanged. Optical properties given as the
// integer -1 are passed through as -1 instead of being looked up as objects.
TEST_F(ElementListTest, SeparateElementsConvertTheCoefficientInEnglishUnits) {
  fem_.MeshCollector("s", "Mesh")
      .ElementCollector("", "QUAD4 Thin Shell")
      .Int("type", 0)
      .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
      .Int("radiation type", 0)
      .Int("top optical properties", -1)
      .Int("bottom optical properties", -1)
      .Bool("Create as Separate Elements", true)
      .Int("Account for", 2)
      .Double("Heat Transfer Coefficient", 1.0)
      .Double("Effective Emissivity", 0.5)
      .Element(1, {1, 2, 3, 4});
  Load();
  // The selection is switched after loading, so it can only affect the writing. It is a
  // process-wide setting, which the fixture's TearDown puts back to 1.
  Brenn::UnitSelector::Get().Set(2);
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(1u, sets.size());
  EXPECT_EQ("-1", sets[0].Attr("topOpticalProperty"));
  EXPECT_EQ("-1", sets[0].Attr("bottomOpticalProperty"));
  EXPECT_EQ("1", sets[0].Attr("createAsSeparate"));
  EXPECT_EQ("9.331790E+003", sets[0].Attr("heatTransferCoefficient"));
  EXPECT_EQ("5.000000E-001", sets[0].Attr("effectiveEmissivity"));
}

// Shell type 1 turns the thin shell names into null shell names. Element 2 has a zero in its
// fourth slot, so it's written as the triangle companion with three nodes. No material is given,
// and the Set has no material attribute.
TEST_F(ElementListTest, NullShellsAndTheirTriangles) {
  fem_.MeshCollector("s", "Mesh")
      .ElementCollector("", "QUAD4 Thin Shell")
      .Int("type", 1)
      .Int("radiation type", 3)
      .Element(1, {1, 2, 3, 4})
      .Element(2, {1, 2, 3, 0});
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(2u, sets.size());
  EXPECT_EQ("QUAD4 Null Shell", sets[0].Attr("elementType"));
  EXPECT_EQ("TRI3 Null Shell", sets[1].Attr("elementType"));
  EXPECT_EQ("2   1   2   3", sets[1].Child("E").text);
  EXPECT_FALSE(sets[0].Has("material"));
}

// Elements are grouped by the material they inherit, not by their neighbours: steel elements 1 and
// 3 share the first Set although aluminium element 2 lies between them.
TEST_F(ElementListTest, InheritedMaterialsSplitTheCollector) {
  const int aluminium = fem_.Material(2, "Aluminium", "IsotropicMaterial").Key();
  const standin::EntityRef steel{standin::Family::Material, steel_};
  const standin::EntityRef alu{standin::Family::Material, aluminium};
  InheritedShells(steel, {{steel, {}}, {alu, {}}, {steel, {}}});
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(2u, sets.size());
  EXPECT_EQ("1", sets[0].Attr("material"));
  EXPECT_EQ(2u, sets[0].All("E").size());
  EXPECT_EQ("2", sets[1].Attr("material"));
  EXPECT_EQ(1u, sets[1].All("E").size());
}

// Tilting the x axis by 0.00005 degrees moves its y component by about 8.7e-7, and that shell
// still joins the first Set. A tilt of 0.0002 degrees moves it by about 3.5e-6 and starts a second
// Set. The tolerance has to lie between these two for the counts 2 and 1 to hold.
TEST_F(ElementListTest, OrthotropicOrientationsGroupWithinTolerance) {
  const int ortho = fem_.Material(3, "Ply", "OrthotropicMaterial").Key();
  const standin::EntityRef ply{standin::Family::Material, ortho};
  const double degree = 3.141592653589793 / 180.0;
  auto axis = [&](double angleDegrees) {
    return standin::V3{std::cos(angleDegrees * degree), std::sin(angleDegrees * degree), 0};
  };
  auto base = fem_.Csys(11, standin::CsysType::Rectangular, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  auto near = fem_.Csys(12, standin::CsysType::Rectangular, {0, 0, 0}, axis(0.00005), {0, 1, 0});
  auto far = fem_.Csys(13, standin::CsysType::Rectangular, {0, 0, 0}, axis(0.0002), {0, 1, 0});
  InheritedShells(ply, {{ply, base}, {ply, near}, {ply, far}});
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(2u, sets.size());
  EXPECT_EQ(2u, sets[0].All("E").size());
  EXPECT_EQ(1u, sets[1].All("E").size());
  EXPECT_TRUE(sets[1].Has("movX"));
  // Values() splits a node's text, so the attribute is copied into a scratch node to count its
  // three components.
  Node movY;
  movY.text = sets[1].Attr("movY");
  EXPECT_EQ(3u, movY.Values().size());
}

// Gives an orthotropic and an isotropic shell the same cylindrical system. Only the orthotropic
// Set gets the orientation attributes.
TEST_F(ElementListTest, OwnOrthotropicMaterialWritesItsOrientation) {
  const int ortho = fem_.Material(3, "Ply", "OrthotropicMaterial").Key();
  auto csys = fem_.Csys(21, standin::CsysType::Cylindrical, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  // The material key doubles as element id and name suffix; the two keys differ, so the ids and
  // collector names do too.
  for (int material : {ortho, steel_}) {
    fem_.MeshCollector("s" + std::to_string(material), "Mesh")
        .ElementCollector("", "QUAD4 Thin Shell")
        .Int("type", 0)
        .MaterialRef("material", standin::EntityRef{standin::Family::Material, material})
        .CsysRef("material orientation", csys)
        .Int("material orientation type", 2)
        .Int("main conduction plane and direction cylindrical", 3)
        .Int("main conduction plane and direction spherical", 4)
        .Int("radiation type", 3)
        .Element(material, {1, 2, 3, 4});
  }
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(2u, sets.size());
  EXPECT_EQ("1", sets[0].Attr("movType"));
  // The system is cylindrical, so the value 3 of the cylindrical setting is used and the 4 of the
  // spherical one is ignored.
  EXPECT_EQ("3", sets[0].Attr("movMatOrient"));
  EXPECT_EQ("1.000000E+000 2.000000E+000 3.000000E+000", sets[0].Attr("movOrigin"));
  EXPECT_EQ("0.000000E+000 1.000000E+000 0.000000E+000", sets[0].Attr("movX"));
  EXPECT_EQ("-1.000000E+000 0.000000E+000 0.000000E+000", sets[0].Attr("movY"));
  // An isotropic material has no orientation.
  EXPECT_FALSE(sets[1].Has("movType"));
  EXPECT_FALSE(sets[1].Has("movX"));
}

// The two collectors hold tables with equal contents, yet two ThicknessTable entries are expected:
// tables are listed per collector and not merged.
TEST_F(ElementListTest, ThicknessFieldTablesAreListedByUid) {
  for (int k = 0; k < 2; ++k) {
    fem_.MeshCollector("s" + std::to_string(k), "Mesh")
        .ElementCollector("", "QUAD4 Thin Shell")
        .Int("type", 0)
        .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
        .Int("radiation type", 3)
        .Int("thickness definition", 2)
        .Table("thickness field", {{1.0, 0.002}, {2.0, 0.003}}, dims::Angle(), dims::Length())
        .Element(k + 1, {1, 2, 3, 4});
  }
  const std::string text = WriteElements(1, 1);
  // ThicknessTableList stands beside ElementList, not inside it, so the whole text is read back
  // here instead of through Sets.
  const Node root = ReadBack(text);
  // Without a thickness map the Sets keep one thickness.
  for (const Node* set : root.Child("ElementList").All("Set")) {
    EXPECT_EQ("0", set->Attr("variableThickness"));
    EXPECT_FALSE(set->Has("thicknessTable"));
  }
  const std::vector<const Node*> tables = root.Child("ThicknessTableList").All("ThicknessTable");
  ASSERT_EQ(2u, tables.size());
  EXPECT_EQ("2", tables[1]->Attr("uid"));
  EXPECT_EQ("XYTable", tables[0]->Attr("type"));
  EXPECT_EQ("Angle", tables[0]->Attr("x"));
  const std::vector<const Node*> rows = tables[0]->All("_");
  ASSERT_EQ(2u, rows.size());
  // The angle is converted from radians to degrees, 1.0 * 180 / pi = 57.295780, while the
  // thickness 0.002 keeps its value. Table values carry seven decimals.
  EXPECT_EQ((std::vector<std::string>{"5.7295780E+001", "2.0000000E-003"}), rows[0]->Values());
}

// One node differs in thickness, and all four values follow the node ids on the E line in the same
// order as the nodes.
TEST_F(ElementListTest, ThicknessMapGivesOneValuePerWrittenNode) {
  ThicknessMapShell(12, {0.002, 0.002, 0.002, 0.004});
  const std::string text = WriteElements(1, 1);
  // Each thickness is preceded by three blanks and right-aligned in 15 columns. 2.0000000E-003 is
  // 14 characters long, hence the four blanks in front of it.
  EXPECT_NE(std::string::npos,
            text.find("      <E>12   1   2   3   4    2.0000000E-003    2.0000000E-003    "
                      "2.0000000E-003    4.0000000E-003</E>\n"))
      << text;
  EXPECT_EQ("1", Sets(text)[0].Attr("variableThickness"));
}

// The two untapered elements share one section and therefore one Set. The three tapered elements
// get a Set each, although their end sections are equal, so four Sets are expected in total.
TEST_F(ElementListTest, BeamSectionsOfUntaperedAndTaperedBeams) {
  auto fore = fem_.Section("Rod", "fore").Double("r", 0.01);
  auto aft = fem_.Section("Rod", "aft").Double("r", 0.02);
  fem_.MeshCollector("b", "Mesh")
      .ElementCollector("plain", "BEAM")
      .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
      .Bool("radiation", false)
      .Section("section", fore)
      .Beam(false)
      .BeamSection(false, standin::SectionEnd{fore})
      .Element(1, {1, 2, 3})
      .Element(2, {2, 3, 0});
  auto tapered = fem_.MeshCollector("t", "Mesh")
                     .ElementCollector("tapered", "BEAM")
                     .MaterialRef("material", standin::EntityRef{standin::Family::Material, steel_})
                     .Bool("radiation", false)
                     .TaperedSection("section", fore, aft)
                     .Beam(true);
  // Section data is added once per element here, while the untapered collector above has a single
  // entry for both of its elements.
  for (int k = 0; k < 3; ++k) {
    tapered.BeamSection(true, standin::SectionEnd{fore}, standin::SectionEnd{aft});
    tapered.Element(10 + k, {4 + k, 5 + k});
  }
  const std::vector<Node> sets = Sets(WriteElements(1, 1));
  ASSERT_EQ(4u, sets.size());
  // Without a taper, both ends refer to the same section, and it has to be a real reference, not
  // -1.
  EXPECT_EQ(sets[0].Attr("forendSection"), sets[0].Attr("aftendSection"));
  EXPECT_NE("-1", sets[0].Attr("forendSection"));
  ASSERT_EQ(2u, sets[0].All("E").size());
  // Only the first two nodes of a line element are written.
  EXPECT_EQ("1   1   2", sets[0].All("E")[0]->text);
  // Sets 1 to 3 are the tapered elements. Their ends were given different rods, so the two
  // references have to differ.
  for (int k = 1; k <= 3; ++k) {
    EXPECT_EQ(1u, sets[static_cast<std::size_t>(k)].All("E").size());
    EXPECT_NE(sets[static_cast<std::size_t>(k)].Attr("forendSection"),
              sets[static_cast<std::size_t>(k)].Attr("aftendSection"));
  }
}

// In a mapping solution CROD is written as BEAM. A rigid element is split into pairs of its first
// node with each further slot: link {5,7,9} gives 5-7 and 5-9.
TEST_F(ElementListTest, MappingLineAndRigidElements) {
  fem_.MeshCollector("r", "Mesh").ElementCollector("rods", "CROD").MaxNodes(2).Element(5, {1, 2});
  fem_.MeshCollector("k1", "Mesh")
      .ElementCollector("links", "Rigid Link")
      .MaxNodes(3)
      .Element(1000, {5, 7, 9});
  fem_.MeshCollector("k2", "Mesh")
      .ElementCollector("welds", "RBE3")
      .MaxNodes(3)
      .Element(7, {3, 4, 6})
      .Element(8, {2, 0, 0});
  const std::vector<Node> sets = Sets(WriteElements(1, 10));
  ASSERT_EQ(3u, sets.size());
  EXPECT_EQ("BEAM", sets[0].Attr("elementType"));
  EXPECT_EQ(1u, sets[0].attributes.size());
  EXPECT_EQ("5   1   2", sets[0].Child("E").text);
  const std::vector<const Node*> links = sets[1].All("E");
  ASSERT_EQ(2u, links.size());
  // The new ids continue after the highest element id in the model, here 1000, and run on across
  // collectors. The link takes 1001 and 1002, element 7 takes 1003 and 1004, and element 8 takes
  // 1005 and 1006.
  EXPECT_EQ("1001   5   7", links[0]->text);
  EXPECT_EQ("1002   5   9", links[1]->text);
  const std::vector<const Node*> welds = sets[2].All("E");
  ASSERT_EQ(4u, welds.size());
  EXPECT_EQ("1003   3   4", welds[0]->text);
  // A rigid element's empty slots are written as they are held.
  EXPECT_EQ("1006   2   0", welds[3]->text);
}

// Solution 5 replaces the mixture by the material of its Gas 1 entry, so the Set has type 1 and
// material 4. Solution 6 keeps the mixture, which gives type 2 and the object's id 9.
TEST_F(ElementListTest, FluidMixtureMaterialComesFromTheMixtureObject) {
  const int gasMaterial = fem_.Material(4, "Air", "FluidMaterial").Key();
  auto mixture =
      fem_.Ssmo(9, "mix", "Mixture")
          .MaterialRef("Gas 1", standin::EntityRef{standin::Family::Material, gasMaterial});
  fem_.MeshCollector("f", "Mesh")
      .ElementCollector("", "TET4")
      .Int("type", 1)
      .SsmoRef("homogeneous mixture", mixture)
      .Bool("radiation", false)
      .Element(1, {1, 2, 3, 4});
  const std::vector<Node> sets = Sets(WriteElements(1, 5));
  ASSERT_EQ(1u, sets.size());
  EXPECT_EQ("1", sets[0].Attr("type"));
  EXPECT_EQ("4", sets[0].Attr("material"));
  // An advanced solution writes the mixture itself.
  model_.reset();
  // With model_ empty, WriteElements loads a new model from the same unchanged FEM before writing.
  const std::vector<Node> advanced = Sets(WriteElements(1, 6));
  EXPECT_EQ("2", advanced[0].Attr("type"));
  EXPECT_EQ("9", advanced[0].Attr("mixture"));
}

// With 20 elements a tenth is two elements, so the steps are 0 at the start and then 1 to 10, each
// reported once.
TEST_F(ElementListTest, ProgressInTenths) {
  auto collector = fem_.MeshCollector("t", "Mesh").ElementCollector("", "TET4");
  for (int id = 1; id <= 20; ++id) collector.Element(id, {1, 2, 3, 4});
  WriteElements(1, 10);
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}),
            ProgressValues("Writing Elements"));
}

TEST_F(ElementListTest, TheProcessLocaleDoesNotChangeTheNumbers) {
  // The five-digit element id would show digit grouping, as 12.345, and the thicknesses would show
  // a decimal comma. The negative value fills all 15 columns and so has one blank less in front.
  ThicknessMapShell(12345, {1234.5, 0.002, 0.002, -0.25});
  const std::string classic = WriteElements(1, 1);
  std::locale german;
  try {
    // The constructor throws when the system lacks this locale, in which case the test is skipped
    // instead of failing.
    german = std::locale("de_DE.utf8");
  } catch (const std::runtime_error&) {
    GTEST_SKIP() << "no German locale installed";
  }
  // Both the C library's and new streams' formatting take the comma and the
  // digit grouping.
  const std::locale previous = std::locale::global(german);
  const std::string localized = WriteElements(1, 1);
  // Restored before the comparisons, so later tests in the process don't run under the German
  // locale.
  std::locale::global(previous);
  EXPECT_EQ(classic, localized);
  EXPECT_NE(std::string::npos,
            localized.find("      <E>12345   1   2   3   4    1.2345000E+003    2.0000000E-003    "
                           "2.0000000E-003   -2.5000000E-001</E>\n"))
      << localized;
}

// Values against printf's "%<width>.<precision>E" in the C locale, whose
// exponent is widened to three digits.
TEST(ScientificTextTest, WritesWhatPrintfWrites) {
  // 12345678.5 and 12345677.5 are exact ties at seven decimals and both round to the even digit,
  // 1.2345678E+007. -9.99999995e10 carries through all its nines to -1.0000000E+011. The list also
  // has both zeros, the smallest subnormal 5e-324 and exponents that already need three digits.
  const double values[] = {0.0,      -0.0,   1.0,     -1.0,    0.5,      12345678.5, 12345677.5,
                           0.1,      2.0 / 3, 1e-300,  5e-324,  1.7e308,  -9.99999995e10,
                           1e100,    123.456, -7.25e-5};
  // The width is a minimum: with precision 0 and width 4, 1.0 becomes 1E+000, six characters, and
  // isn't cut. Precision 60 asks for more digits than a double needs to be told apart from its
  // neighbours.
  const struct {
    int precision;
    int width;
  } forms[] = {{7, 15}, {7, 0}, {6, 0}, {0, 4}, {16, 30}, {60, 0}};
  for (const auto& form : forms) {
    for (const double value : values) {
      std::vector<char> buffer(512);
      // The comparison is true for -0.0 too, so the expected text of a negative zero has no minus
      // sign, unlike printf's own.
      std::snprintf(buffer.data(), buffer.size(), "%.*E", form.precision, value == 0.0 ? 0.0 : value);
      std::string expected(buffer.data());
      const std::size_t e = expected.find('E');
      // Four characters from the E on means a two-digit exponent. The zero goes in after the sign,
      // so E+07 becomes E+007, while E+100 stays as it is.
      if (e != std::string::npos && expected.size() - e == 4) expected.insert(e + 2, "0");
      if (static_cast<int>(expected.size()) < form.width)
        expected.insert(0, static_cast<std::size_t>(form.width) - expected.size(), ' ');
      EXPECT_EQ(expected, element_writer::ScientificText(value, form.precision, form.width))
          << value << " precision " << form.precision;
    }
  }
  // Values that have no decimal form are refused with an exception, so text such as NAN or INF
  // can't get into the solver input.
  EXPECT_THROW(element_writer::ScientificText(std::nan(""), 7, 0), BrennVorn::NonFiniteValue);
  EXPECT_THROW(element_writer::ScientificText(-HUGE_VAL, 7, 15), BrennVorn::NonFiniteValue);
}

}  // namespace
}  // namespace BrennVorn
