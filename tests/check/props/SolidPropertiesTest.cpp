// The mass properties of small hand-checkable models over the stand-in host.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "brenn_api/managers/sections/SectionIterator.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "check/props/ElementGeometry.h"
#include "tests/check/props/PropsFixture.h"

namespace BrennVorn {
namespace {

using namespace props_test;
namespace ead = standin::ead;

constexpr double kPi = 3.141592653589793;

// The corners run round the bottom face and then round the top one in the same direction. Labels
// are the index plus one, so an element on nodes 1 to 8 is a unit cube.
const std::vector<V3> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};

// Common checks for tests that build a small model, run the calculation and read the host's result
// object. Expected numbers come from hand formulas, and notes are the text lines the calculation
// leaves beside them.
class SolidPropertiesTest : public PropsTest {
 protected:
  void ExpectCentre(double x, double y, double z) {
    EXPECT_NEAR(x, Result("X CG"), 1e-12);
    EXPECT_NEAR(y, Result("Y CG"), 1e-12);
    EXPECT_NEAR(z, Result("Z CG"), 1e-12);
  }
  // The whole line has to match, including the name at its end. The lines are read from the result
  // object of the latest calculation, so an earlier run in the same test cannot satisfy the check.
  bool HasNote(const std::string& line) {
    for (const std::string& note : Notes()) {
      if (note == line) return true;
    }
    return false;
  }
};

// --- Solids and free faces ---

TEST_F(SolidPropertiesTest, UnitCubeOfOneHexahedron) {
  Nodes(kCube);
  Collector("cube", "HEXA8")
      .MaterialRef("material", Material(1, 2.0, 3.0))
      .Element(1, {1, 2, 3, 4, 5, 6, 7, 8});
  auto calculator = Calculate();
  // With a single element no face is shared, so its six unit squares are all surface.
  EXPECT_DOUBLE_EQ(6.0, Result("Surface Area"));
  EXPECT_DOUBLE_EQ(1.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(2.0, Result("Total Mass"));
  EXPECT_DOUBLE_EQ(2.0, Result("Structural Mass"));
  EXPECT_DOUBLE_EQ(0.0, Result("Nonstructural Mass"));
  // Mass is density 2 times volume 1, and the capacitance is that mass times the specific heat 3.
  EXPECT_DOUBLE_EQ(6.0, Result("Total Mass Thermal Capacitance"));
  EXPECT_DOUBLE_EQ(6.0, Result("Structural Mass Thermal Capacitance"));
  EXPECT_DOUBLE_EQ(0.0, Result("Nonstructural Mass Thermal Capacitance"));
  ExpectCentre(0.5, 0.5, 0.5);
  EXPECT_EQ(1, calculator->NumContributors());
  // No reference temperature and no notes: the list is not written.
  EXPECT_TRUE(Notes().empty());
}

TEST_F(SolidPropertiesTest, SharedFacesAreNotSurfaceAndMasslessModelsHaveNoCentre) {
  // Two cubes side by side; no material, so no mass.
  fem_.HexBlock(2, 1, 1);
  auto calculator = Calculate();
  // The cubes have 12 faces between them. The common face turns up once for each cube and both
  // copies drop out, leaving 10.
  EXPECT_DOUBLE_EQ(10.0, Result("Surface Area"));
  EXPECT_DOUBLE_EQ(2.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(0.0, Result("Total Mass"));
  EXPECT_EQ(0, calculator->NumContributors());
  // Without mass there is nothing to divide by, and the centre is given as the origin.
  ExpectCentre(0, 0, 0);
  // The size is asserted before the entries are indexed. Notes of this kind follow an empty first
  // line, and the collector's name comes from the block builder, so just the start of the line is
  // compared.
  ASSERT_EQ(2u, Notes().size());
  EXPECT_EQ("", Notes()[0]);
  EXPECT_EQ(0u, Notes()[1].find("No material defined for element collector = "));
}

TEST_F(SolidPropertiesTest, TetrahedronAndWedge) {
  // Nodes 1 to 6 form the wedge and node 7 is the tip below it. The tetrahedron lists the common
  // triangle as 1, 3, 2 and the wedge as 1, 2, 3, so the faces match only if direction does not
  // count.
  Nodes({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {0, 0, -1}});
  const auto steel = Material(1, 6.0, 1.0);
  // The tetrahedron below the wedge shares the wedge's bottom triangle.
  Collector("tets", "TET4").MaterialRef("material", steel).Element(1, {1, 3, 2, 7});
  Collector("wedges", "WEDGE6").MaterialRef("material", steel).Element(2, {1, 2, 3, 4, 5, 6});
  Calculate();
  // Wedge: two triangles, two unit squares and a sqrt(2) x 1 face, minus the shared
  // bottom; tetrahedron: its three side faces.
  const double surface = 0.5 + 2.0 + std::sqrt(2.0) + 1.0 + std::sqrt(3.0) / 2;
  EXPECT_NEAR(surface, Result("Surface Area"), 1e-12);
  EXPECT_NEAR(0.5 + 1.0 / 6, Result("Volume"), 1e-12);
  // With density 6 the wedge weighs 3 and the tetrahedron 1. These are the weights of the two
  // centres in the check that follows.
  EXPECT_NEAR(6 * (0.5 + 1.0 / 6), Result("Total Mass"), 1e-12);
  // Wedge centre (1/3, 1/3, 1/2), tetrahedron centre (1/4, 1/4, -1/4), by mass.
  ExpectCentre((3 * 1.0 / 3 + 1 * 0.25) / 4, (3 * 1.0 / 3 + 1 * 0.25) / 4,
               (3 * 0.5 + 1 * -0.25) / 4);
}

TEST_F(SolidPropertiesTest, LoneTetrahedronAndQuadraticHexahedron) {
  std::vector<V3> points = kCube;
  // Midside nodes 9-20 (their place does not matter: only the corners count).
  for (int i = 0; i < 12; ++i) points.push_back({5.0 + i, 5, 5});
  Nodes(points);
  // The tetrahedron sits in the corner of the cube at node 1. Its three legs have length 1, so its
  // volume is 1/6 and density 6 makes its mass 1.
  Collector("tet", "TET4").MaterialRef("material", Material(1, 6.0, 1.0)).Element(1, {1, 2, 4, 5});
  std::vector<int> hex20(20);
  for (int i = 0; i < 20; ++i) hex20[static_cast<std::size_t>(i)] = i + 1;
  // This collector has no material: the cube adds its volume and surface but no mass, so the
  // centre expected below is the tetrahedron's own.
  Collector("hex20", "HEXA20").Element(2, hex20);
  Calculate();
  // The cube (6) and the tetrahedron (1.5 + sqrt(3)/2) share nothing: their faces
  // have other nodes or shapes.
  EXPECT_NEAR(6.0 + 1.5 + std::sqrt(3.0) / 2, Result("Surface Area"), 1e-12);
  EXPECT_NEAR(1.0 + 1.0 / 6, Result("Volume"), 1e-12);
  EXPECT_NEAR(1.0, Result("Total Mass"), 1e-12);
  ExpectCentre(0.25, 0.25, 0.25);
}

// --- Beams, ducts and concentrated masses ---

TEST_F(SolidPropertiesTest, BeamOfKnownSection) {
  // The two nodes are 5 apart (a 3-4-5 triangle), which is the beam length behind the numbers
  // below.
  Nodes({{0, 0, 0}, {3, 4, 0}});
  auto bar = fem_.Section("Bar", "bar").Double("w", 1).Double("h", 2).Double("Area", 2);
  Collector("beam", "BEAM")
      .Section("section", bar)
      .BeamSection(false, {bar})
      .MaterialRef("material", Material(1, 1.0, 2.0))
      .Element(1, {1, 2});
  Calculate();
  // The perimeter 2 * (1 + 2) = 6 times the length 5 gives 30. The two end faces are not counted,
  // as they would make it 34.
  EXPECT_DOUBLE_EQ(30.0, Result("Surface Area"));
  // The section's "Area" 2 times the length 5.
  EXPECT_DOUBLE_EQ(10.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(10.0, Result("Total Mass"));
  EXPECT_DOUBLE_EQ(20.0, Result("Total Mass Thermal Capacitance"));
  ExpectCentre(1.5, 2, 0);
}

TEST_F(SolidPropertiesTest, TaperedBeamWithoutAftSectionIsNotDefined) {
  Nodes({{0, 0, 0}, {3, 4, 0}});
  auto bar = fem_.Section("Bar", "bar").Double("w", 1).Double("h", 2).Double("Area", 2);
  // The section at the far end is an empty reference. The near section and the material are both
  // present, yet the beam is left out as a whole and the note names its collector.
  Collector("tapered", "BEAM")
      .TaperedSection("section", bar, EntityRef())
      .Beam(true)
      .BeamSection(true, {bar})
      .MaterialRef("material", Material(1, 1.0, 1.0))
      .Element(1, {1, 2});
  auto calculator = Calculate();
  EXPECT_DOUBLE_EQ(0.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(0.0, Result("Surface Area"));
  EXPECT_TRUE(HasNote("No section defined for element collector = tapered"));
}

TEST_F(SolidPropertiesTest, DuctsCarryFluidAsNonstructuralMass) {
  Nodes({{0, 0, 0}, {3, 4, 0}});
  // The tube's fluid area follows from the inner radius, pi * 1 * 1, and not from its "Area" of 5.
  // The rod has no inner radius and uses its "Area" of 3.
  auto tube = fem_.Section("Tube", "tube").Double("ri", 1).Double("ro", 2).Double("Area", 5);
  auto rod = fem_.Section("Rod", "rod").Double("r", 1).Double("Area", 3);
  const auto water = Material(1, 2.0, 5.0);
  // Without wall ("type" 0): the fluid alone.
  Collector("open", "DUCT")
      .Int("type", 0)
      .Section("section", tube)
      .BeamSection(false, {tube})
      .MaterialRef("fluid material", water)
      .Element(1, {1, 2});
  // A walled duct of solid section has no wall: its fluid fills the "Area".
  Collector("rod", "DUCT")
      .Int("type", 1)
      .Section("section", rod)
      .BeamSection(false, {rod})
      .MaterialRef("fluid material", water)
      .MaterialRef("thick wall material", Material(2, 4.0, 1.0))
      .Element(2, {1, 2});
  Calculate();
  EXPECT_DOUBLE_EQ(0.0, Result("Surface Area"));
  EXPECT_DOUBLE_EQ(0.0, Result("Volume"));
  // The rod's wall material has density 4, but with no wall it adds nothing to the structural
  // mass.
  EXPECT_DOUBLE_EQ(0.0, Result("Structural Mass"));
  // Length 5 times the area times the fluid density 2, for the tube and then the rod: about 31.4 +
  // 30.
  EXPECT_NEAR(5 * kPi * 2 + 5 * 3 * 2, Result("Nonstructural Mass"), 1e-12);
  EXPECT_NEAR(5 * (5 * kPi * 2 + 5 * 3 * 2), Result("Nonstructural Mass Thermal Capacitance"),
              1e-9);
  EXPECT_NEAR(Result("Nonstructural Mass Thermal Capacitance"),
              Result("Total Mass Thermal Capacitance"), 1e-9);
  // Both ducts run between the same two nodes, so any weighting gives the midpoint.
  ExpectCentre(1.5, 2, 0);
}

TEST_F(SolidPropertiesTest, ConcentratedMassIsASphere) {
  Nodes({{1, 2, 3}});
  // The diameter 2 gives a sphere of radius 1: surface 4 pi and volume 4 pi / 3. With density 3
  // its structural mass is 4 pi, and the given mass 5 is kept apart as nonstructural.
  auto mass = fem_.Physical(1, "lump", "Mass Property").Double("diameter", 2).Double("mass", 5);
  Collector("lumps", "LUMP")
      .PhysicalRef("Mass Property ppt", mass)
      .MaterialRef("material", Material(1, 3.0, 1.0))
      .Element(1, {1});
  // A second lump on the same node without a physical property. It must leave the sums alone and
  // show up only as a note, though it has a material.
  Collector("bare", "LUMP").MaterialRef("material", Material(2, 3.0, 1.0)).Element(2, {1});
  Calculate();
  EXPECT_NEAR(4 * kPi, Result("Surface Area"), 1e-12);
  EXPECT_NEAR(4 * kPi / 3, Result("Volume"), 1e-12);
  EXPECT_NEAR(4 * kPi, Result("Structural Mass"), 1e-12);
  EXPECT_DOUBLE_EQ(5.0, Result("Nonstructural Mass"));
  ExpectCentre(1, 2, 3);
  EXPECT_TRUE(HasNote("No physical property defined for element collector = bare"));
}

// --- Shells ---

class ShellTest : public SolidPropertiesTest {
 protected:
  // A unit square (nodes 1-4) or its first triangle, of shell kind 0 with the
  // thickness from its physical property.
  standin::ElementCollectorBuilder Square(const char* family, std::vector<int> nodes, int kind,
                                          int definition) {
    // The four nodes are loaded for a triangle too, which then leaves node 4 unused.
    Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    // The kind decides where a shell gets its thickness from, and the definition chooses between
    // the physical property (0) and the midsurface map (1). Callers chain the property, map or
    // associated data they test.
    return Collector("plate", family)
        .Int("type", kind)
        .Int("thickness definition", definition)
        .Bool("element associated data override", true)
        .Element(1, std::move(nodes));
  }
  // The nonstructural mass control is switched off, so the masses expected in these tests are
  // thickness times area times density alone.
  standin::PhysicalBuilder ShellProperty(double thickness) {
    return fem_.Physical(7, "shell", "Shell Property")
        .Double("element thickness", thickness)
        .Bool("nonstructural mass control", false);
  }
};

TEST_F(ShellTest, UnitSquareOfGivenThickness) {
  Square("QUAD4 Thin Shell", {1, 2, 3, 4}, 0, 0)
      .PhysicalRef("Shell Property", ShellProperty(0.1))
      .MaterialRef("material", Material(1, 10.0, 2.0));
  Calculate();
  // A shell counts one side as surface, so the unit square gives 1 and not 2.
  EXPECT_DOUBLE_EQ(1.0, Result("Surface Area"));
  EXPECT_NEAR(0.1, Result("Volume"), 1e-15);
  EXPECT_NEAR(1.0, Result("Total Mass"), 1e-15);
  EXPECT_NEAR(2.0, Result("Total Mass Thermal Capacitance"), 1e-15);
  // The centre stays in the plane of the nodes: a plain shell's thickness does not move it.
  ExpectCentre(0.5, 0.5, 0);
}

TEST_F(ShellTest, NonPlanarQuadrilateralTakesTheMeanOfBothDiagonalSplits) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 0}});
  Solve("VORN THERMAL / FLOW", "Flow");
  Collector("warped", "QUAD4 Thin Shell").Element(1, {1, 2, 3, 4});
  Calculate();
  // The split along 1-3 gives about 1.414 and the split along 2-4 about 1.366. Their mean, 1.390,
  // does not depend on which corner the element starts from.
  const CPoint p1(0, 0, 0), p2(1, 0, 0), p3(1, 1, 1), p4(0, 1, 0);
  const double expected = (TriangleArea(p1, p2, p3) + TriangleArea(p1, p3, p4) +
                           TriangleArea(p1, p2, p4) + TriangleArea(p2, p3, p4)) /
                          2;
  EXPECT_NEAR(expected, Result("Surface Area"), 1e-12);
  // A flow solution reads no thickness or material: area only.
  EXPECT_DOUBLE_EQ(0.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(0.0, Result("Total Mass"));
}

TEST_F(ShellTest, DegenerateQuadrilateralKeepsTheCentreFinite) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
  // A line of four nodes (no area, no mass) beside a unit square at z = 1.
  const auto property = ShellProperty(1.0);
  const auto material = Material(1, 1.0, 1.0);
  // Element labels are taken from the first node of each list, so the line is element 1 and the
  // square element 5.
  for (const auto& shell : {std::make_pair("line", std::vector<int>{1, 2, 3, 4}),
                            std::make_pair("square", std::vector<int>{5, 6, 7, 8})}) {
    Collector(shell.first, "QUAD4 Thin Shell")
        .Int("type", 0)
        .Int("thickness definition", 0)
        .Bool("element associated data override", false)
        .PhysicalRef("Shell Property", property)
        .MaterialRef("material", material)
        .Element(shell.second[0], shell.second);
  }
  Calculate();
  EXPECT_DOUBLE_EQ(1.0, Result("Surface Area"));
  // A zero area used as a divisor would put NaN into the sums, and EXPECT_NEAR fails on NaN.
  ExpectCentre(0.5, 0.5, 1);
}

TEST_F(ShellTest, MidsurfaceMapGivesCornerThicknesses) {
  // Definition 1 selects the map, whose entries hold the element, the corner and the thickness.
  // Corner 3 has no entry.
  Square("TRI3 Thin Shell", {1, 2, 3}, 0, 1)
      .Thickness(0, {{1, 1, 1.0}, {1, 2, 3.0}})
      .MaterialRef("material", Material(1, 1.0, 1.0));
  Calculate();
  // Corners 1 and 2 from the map, corner 3 keeps 0.
  EXPECT_NEAR(0.5 * 4.0 / 3, Result("Volume"), 1e-12);
}

TEST_F(ShellTest, AssociatedDataOverridesCornerThicknesses) {
  Square("QUAD4 Thin Shell", {1, 2, 3, 4}, 0, 0)
      .Ead(1, ead::Thicknesses({-1, 4, 4, 4}))
      .PhysicalRef("Shell Property", ShellProperty(2.0))
      .MaterialRef("material", Material(1, 1.0, 1.0));
  Calculate();
  // The -1 keeps the property's thickness at corner 1, so the mean is (2 + 4 + 4 + 4) / 4 = 3.5 on
  // a unit area.
  EXPECT_NEAR(3.5, Result("Volume"), 1e-12);
  EXPECT_TRUE(Notes().empty());
}

TEST_F(ShellTest, NegativeOverrideLeavesAMissingThicknessUndefined) {
  // The associated data is the same as in the test before, but here the property's thickness is
  // unset. The -1 then has nothing to fall back on, and one undefined corner makes the whole
  // element lose its volume although the other three have 4.
  Square("QUAD4 Thin Shell", {1, 2, 3, 4}, 0, 0)
      .Ead(1, ead::Thicknesses({-1, 4, 4, 4}))
      .PhysicalRef("Shell Property", fem_.Physical(7, "shell", "Shell Property")
                                         .Bool("nonstructural mass control", false)
                                         .Double("element thickness", 0)
                                         .Unset())
      .MaterialRef("material", Material(1, 1.0, 1.0));
  Calculate();
  EXPECT_DOUBLE_EQ(0.0, Result("Volume"));
  EXPECT_TRUE(HasNote("No thickness defined for physical property = shell"));
}

TEST_F(ShellTest, LayeredShellSumsLayersWithMaterial) {
  const auto light = Material(1, 2.0, 1.0);
  const auto heavy = Material(2, 10.0, 1.0);
  // The middle layer "b" has a thickness but no material. It is left out of both sums, so the
  // stack is 4 thick and not 4.25, and a note names the property.
  auto a = fem_.Ssmo(11, "a", "Layer").Double("Thickness", 1.0).MaterialRef("Material", heavy);
  auto b =
      fem_.Ssmo(12, "b", "Layer").Double("Thickness", 0.25).MaterialRef("Material", EntityRef());
  auto c = fem_.Ssmo(13, "c", "Layer").Double("Thickness", 3.0).MaterialRef("Material", light);
  auto layered = fem_.Physical(8, "stack", "Multi-Layer Shell Non-Uniform Property")
                     .SsmoArray("layers", {a, b, c});
  // Kind 3 reads the layers from the non-uniform multi-layer property instead of a single
  // thickness.
  Square("QUAD4 Thin Shell", {1, 2, 3, 4}, 3, 0)
      .PhysicalRef("multi-layer shell non-uniform ppt", layered);
  Calculate();
  // Thickness 1 + 3; density (10 * 1 + 2 * 3) / 4.
  EXPECT_NEAR(4.0, Result("Volume"), 1e-12);
  // The mean density 4 times the volume 4, the same as adding the layers: 10 * 1 + 2 * 3.
  EXPECT_NEAR(16.0, Result("Total Mass"), 1e-12);
  EXPECT_TRUE(HasNote("Some layer material undefined for physical property = stack"));
  EXPECT_DOUBLE_EQ(1.0, Result("Surface Area"));
  // The centre moves along the normal to the density-weighted middle of the
  // layers: layer middles 0.5 (density 10) and 2.5 (density 2) of a stack 4 high.
  EXPECT_NEAR(4.0 - (10 * 0.5 + 2 * 2.5) / 12.0, Result("Z CG"), 1e-12);
}

TEST_F(ShellTest, ShellWithoutThicknessIsWeightless) {
  // Kind 1 reads no thickness. That is a valid choice rather than missing data, so the area still
  // counts and no note is left, in contrast to an unset thickness of kind 0.
  Square("QUAD4 Thin Shell", {1, 2, 3, 4}, 1, 0).MaterialRef("material", Material(1, 5.0, 1.0));
  Calculate();
  EXPECT_DOUBLE_EQ(0.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(1.0, Result("Surface Area"));
  EXPECT_TRUE(Notes().empty());
}

// --- Materials at the reference temperature ---

TEST_F(SolidPropertiesTest, DensityTableIsInterpolatedAtTheReferenceTemperature) {
  // A null reference means that no temperature is given to the calculation. As the cube has volume
  // 1, the mass equals the density used.
  struct Case {
    const double* reference;
    double mass;
    bool outOfTable;
  };
  // Named variables are needed because the cases hold their addresses.
  const double inside = 150, below = 50, above = 250;
  // At 150, halfway between 100 and 200, the density is 10 + 0.5 * (20 - 10) = 15. Outside the
  // table the nearest end value holds, 10 or 20, with a note. Without a temperature the first
  // value, 10, is used silently.
  const Case cases[] = {
      {&inside, 15, false}, {&below, 10, true}, {&above, 20, true}, {nullptr, 10, false}};
  Nodes(kCube);
  auto table = fem_.FieldTable("rho", {{"Temperature", "Unitless"}}, {{"rho", "Unitless"}},
                               {{100, 10}, {200, 20}});
  // The field table takes the place of the constant density 0 set just before it.
  auto material = fem_.Material(1, "alloy", "IsotropicMaterial")
                      .Double("MassDensity", 0)
                      .AsTable(table)
                      .Double("SpecificHeat", 1);
  Collector("cube", "HEXA8").MaterialRef("material", material).Element(1, {1, 2, 3, 4, 5, 6, 7, 8});
  for (const Case& c : cases) {
    // Each run fills a fresh result object, so notes do not pile up from one case to the next.
    Calculate(c.reference);
    EXPECT_NEAR(c.mass, Result("Total Mass"), 1e-12);
    const std::vector<std::string> notes = Notes();
    // Without a temperature the list stays empty, so this case must leave the loop before the
    // entries are indexed.
    if (c.reference == nullptr) {
      EXPECT_TRUE(notes.empty());
      continue;
    }
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ("", notes[0]);
    EXPECT_EQ(0u, notes[1].find("Solid properties were calculated for temperature = "));
    EXPECT_EQ(c.outOfTable, HasNote("Temperature value out of density table for material = alloy"));
    // The empty line and the temperature line are there in both cases, and a value outside the
    // table adds two more.
    EXPECT_EQ(c.outOfTable ? 4u : 2u, notes.size());
  }
}

TEST_F(SolidPropertiesTest, RepeatedTableTemperatureGivesItsOwnValue) {
  Nodes(kCube);
  // Temperature 100 appears twice, so interpolating between the first two rows would divide by 100
  // - 100.
  auto table = fem_.FieldTable("rho", {{"Temperature", "Unitless"}}, {{"rho", "Unitless"}},
                               {{100, 10}, {100, 30}, {200, 40}});
  auto material = fem_.Material(1, "step", "IsotropicMaterial")
                      .Double("MassDensity", 0)
                      .AsTable(table)
                      .Double("SpecificHeat", 1);
  Collector("cube", "HEXA8").MaterialRef("material", material).Element(1, {1, 2, 3, 4, 5, 6, 7, 8});
  const double reference = 100;
  Calculate(&reference);
  // The first bracketing pair spans no temperature: its first value, not 0/0.
  EXPECT_DOUBLE_EQ(10.0, Result("Total Mass"));
}

TEST_F(SolidPropertiesTest, MaterialsWithoutValuesAreNamed) {
  Nodes(kCube);
  // The density 4 is stored, but it is not used for a material of this type: the mass stays 0 and
  // both properties are reported as undefined. The volume needs no material and is still counted.
  auto odd = fem_.Material(1, "odd", "AnisotropicMaterial").Double("MassDensity", 4);
  Collector("cube", "HEXA8").MaterialRef("material", odd).Element(1, {1, 2, 3, 4, 5, 6, 7, 8});
  Calculate();
  EXPECT_DOUBLE_EQ(1.0, Result("Volume"));
  EXPECT_DOUBLE_EQ(0.0, Result("Total Mass"));
  EXPECT_TRUE(HasNote("Density undefined for material = odd"));
  EXPECT_TRUE(HasNote("Specific heat undefined for material = odd"));
}

TEST_F(SolidPropertiesTest, MixturesInFlowSolutions) {
  Solve("VORN THERMAL / FLOW", "Coupled Thermal-Flow");
  Nodes(kCube);
  const auto g1 = Material(1, 1.0, 1.0, "FluidMaterial");
  const auto g2 = Material(2, 2.0, 1.0, "FluidMaterial");
  const auto g3 = Material(3, 6.0, 1.0, "FluidMaterial");
  const auto liquid = Material(4, 999.0, 1.0, "FluidMaterial");
  // The collectors below refer to these mixtures by label (21, 22, 23) through an integer
  // property, not by entity reference.
  fem_.Ssmo(21, "air", "Homogeneous Mixture")
      .MaterialRef("Gas 1", g1)
      .MaterialRef("Gas 2", g2)
      .MaterialRef("Gas 3", g3);
  // A single gas is not enough for a mixture, so its element adds volume and a note but no mass.
  fem_.Ssmo(22, "lone", "Homogeneous Mixture").MaterialRef("Gas 1", g1);
  fem_.Ssmo(23, "foam", "Heterogeneous Mixture")
      .MaterialRef("Gas", g1)
      .MaterialRef("Liquid", liquid);
  const int cube[] = {1, 2, 3, 4, 5, 6, 7, 8};
  const std::vector<int> nodes(cube, cube + 8);
  // The type picks the mixture: 1 reads the homogeneous one, 2 the heterogeneous one. The last
  // collector's type 3 names no mixture, and its element adds only volume.
  Collector("air", "HEXA8").Int("type", 1).Int("homogeneous mixture", 21).Element(1, nodes);
  Collector("lone", "HEXA8").Int("type", 1).Int("homogeneous mixture", 22).Element(2, nodes);
  Collector("foam", "HEXA8").Int("type", 2).Int("heterogeneous mixture", 23).Element(3, nodes);
  Collector("skip", "HEXA8").Int("type", 3).Element(4, nodes);
  Calculate();
  // The four elements lie on the same eight nodes and each adds its own unit volume.
  EXPECT_DOUBLE_EQ(4.0, Result("Volume"));
  // The gases of "air" average (1 + 2 + 6) / 3 = 3 and the two parts of "foam" (1 + 999) / 2 =
  // 500.
  EXPECT_NEAR(3.0 + 500.0, Result("Total Mass"), 1e-12);
  EXPECT_TRUE(HasNote("No mixture or mixture material defined for element collector = lone"));
}

// --- Solutions ---

TEST_F(SolidPropertiesTest, AxisymmetricSolutionSweepsTheSection) {
  Solve("VORN THERMAL / FLOW", "Axisymmetric Thermal");
  // The first three nodes are the section in the XZ plane, with X as the radius. The others carry
  // a distant tetrahedron that would visibly shift the volume and centre if it were counted.
  Nodes({{1, 0, 0}, {2, 0, 0}, {1, 0, 1}, {9, 9, 9}, {9, 9, 10}, {9, 10, 9}, {10, 9, 9}});
  Collector("axi", "TRI3 AXISYM ZX")
      .MaterialRef("material", Material(1, 1.0, 1.0))
      .Element(1, {1, 2, 3});
  // Skipped in an axisymmetric solution.
  Collector("tet", "TET4").MaterialRef("material", Material(2, 1.0, 1.0)).Element(2, {4, 5, 6, 7});
  Calculate();
  // The area 0.5 swept round a circle at the centroid radius (1 + 2 + 1) / 3 = 4/3 gives 2 pi *
  // 4/3 * 0.5 = 4 pi / 3.
  EXPECT_NEAR(4.1887902047863905, Result("Volume"), 1e-12);
  EXPECT_NEAR(4.1887902047863905, Result("Total Mass"), 1e-12);
  EXPECT_DOUBLE_EQ(0.0, Result("Surface Area"));
  // The centre keeps the section's centroid radius instead of falling on the axis of rotation.
  EXPECT_NEAR(4.0 / 3, Result("X CG"), 1e-12);
}

TEST_F(SolidPropertiesTest, FlowSolutionSkipsMassesAndBeamsAndThermalSkipsAxisymmetric) {
  Nodes({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 1, 0}});
  Collector("lump", "LUMP").Element(1, {1});
  // The section reference is empty, so the beam can leave a note only in a solution that reads
  // beams at all.
  Collector("beam", "BEAM").Section("section", EntityRef()).Element(2, {1, 2});
  Collector("axi", "TRI3 AXISYM ZX").Element(3, {2, 3, 1});
  // A flow solution reads the solid's mixture kind.
  Collector("tet", "TET4").Int("type", 0).Element(4, {1, 2, 4, 3});
  Solve("VORN THERMAL / FLOW", "Flow");
  auto calculator = Calculate();
  // The tetrahedron alone makes up the volume: its edges from node 1 span a unit box, of which it
  // takes a sixth.
  EXPECT_NEAR(1.0 / 6, Result("Volume"), 1e-12);
  // The same FEM is used again with another analysis, so any difference in the result comes from
  // the solution and not from the elements.
  Solve("VORN THERMAL / FLOW", "Thermal");
  // In a thermal solution the lump and the beam are read: without data they
  // add nothing but notes; the axisymmetric element is still skipped.
  Calculate();
  EXPECT_NEAR(1.0 / 6, Result("Volume"), 1e-12);
  EXPECT_TRUE(HasNote("No section defined for element collector = beam"));
}

TEST_F(SolidPropertiesTest, MappingSolutionsAndLabelConflictsAreRefused) {
  Nodes(kCube);
  Collector("cube", "HEXA8").Element(1, {1, 2, 3, 4, 5, 6, 7, 8});
  Solve("VORN THERMAL / FLOW", "Mapping");
  // A refusal is not a failed run: the helper still expects the calculation to return 0, and the
  // reason stands alone in the notes without the usual empty first line.
  Calculate();
  EXPECT_EQ(
      std::vector<std::string>{"Solid properties cannot be calculated for this type of solution"},
      Notes());
  // The value -1 is what the result object was created with, so nothing was written to it.
  EXPECT_DOUBLE_EQ(-1.0, Result("Volume"));
  // Going back to an accepted analysis makes sure that the second refusal comes from the label
  // conflict.
  Solve("VORN THERMAL / FLOW", "Thermal");
  fem_.LabelConflicts();
  Calculate();
  EXPECT_EQ(
      std::vector<std::string>{
          "Solid properties cannot be calculated with assembly node or element label "
          "conflict"},
      Notes());
  EXPECT_DOUBLE_EQ(-1.0, Result("Volume"));
}

TEST_F(SolidPropertiesTest, ProgressIsReportedInTenths) {
  struct Case {
    int elements;
    std::vector<int> steps;
  };
  // Fewer than ten elements report just the start. From ten on, the eleven steps 0 to 10 come once
  // each, also when the count does not divide by ten, as with 25.
  const Case cases[] = {
      {9, {0}}, {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, {25, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements);
    // A host of its own for each case keeps the recorded events of one case out of the next.
    standin::Host host;
    host.Build()
        .Fem("/w/p.fem")
        .Solver("VORN THERMAL / FLOW")
        .Analysis("Thermal")
        .HexBlock(c.elements, 1, 1);
    {
      // The inner block ends the calculator and the model before the events are read and before
      // the host they were built on goes away.
      FeModel model(host.Master(), nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1,
                    false, 0);
      model.GetFromVorn(true, nullptr);
      SolidPropertiesCalculator calculator(model, host.Table(ResultObject(host).Key()));
      calculator.Run();
    }
    std::vector<int> steps;
    int ends = 0;
    for (const standin::Event& event : host.Recorder().Of(standin::Channel::Progress)) {
      if (event.phase == standin::ProgressPhase::Step) {
        EXPECT_EQ("Solid Properties Check", event.text);
        steps.push_back(event.current);
      }
      if (event.phase == standin::ProgressPhase::End) ++ends;
    }
    EXPECT_EQ(c.steps, steps);
    // The progress display is closed exactly once, even when the model is too small to report
    // tenths.
    EXPECT_EQ(1, ends);
  }
}

// --- Section formulas ---

TEST_F(SolidPropertiesTest, SectionAreasAndPerimetersByType) {
  // One section type with its dimensions and the two values expected of it. NAN marks a dimension
  // that is to be left unset, and likewise an expected area or perimeter that cannot be worked
  // out.
  struct Case {
    const char* type;
    std::map<std::string, double> dims;
    double fluid;  // NAN: not defined
    double perimeter;
  };
  const double undefined = NAN;
  // The numbers follow from the outlines. "Box1" has an inside of (4 - 1 - 1) by (3 - 0.5 - 0.5),
  // so 4; "Thermal-Box1" is given by its inside, 2 by 3, and grows by the wall to 3 by 4, so 14
  // around; "I" is 2 * (4 + 2 + 3) - 2 * 0.5 = 17; "Hexa" has four slanted sides of sqrt(2) and
  // two flats of 2.
  const std::vector<Case> cases = {
      {"Polygon", {{"n", 6}, {"l", 2}, {"t", 0}}, 10.392304845413264, 12},
      {"Tube", {{"ri", 1}, {"ro", 2}}, kPi, 4 * kPi},
      {"Thermal-Tube1", {{"ri", 1}, {"t", 0.5}}, kPi, 3 * kPi},
      {"Box", {{"w", 4}, {"h", 3}, {"ttb", 0.5}, {"tss", NAN}}, undefined, 14},
      {"Box1", {{"w", 4}, {"h", 3}, {"tt", 0.5}, {"tb", 0.5}, {"tl", 1}, {"tr", 1}}, 4, 14},
      {"Thermal-Box1", {{"wi", 2}, {"hi", 3}, {"tw", 0.5}}, 6, 14},
      {"Key In", {{"Fluid Area", 7}, {"External Perimeter", 9}}, 7, 9},
      {"Rod", {{"r", 1}, {"Area", 3}}, 3, 2 * kPi},
      {"I", {{"h", 4}, {"wbf", 2}, {"wtf", 3}, {"tw", 0.5}, {"Area", NAN}}, undefined, 17},
      {"Hexa", {{"h", 2}, {"w", 4}, {"ws", 1}, {"Area", 1}}, 1, 4 * std::sqrt(2.0) + 4},
      {"Trapezoidal", {{"wb", 4}, {"wt", 2}, {"h", 1}, {"Area", 1}}, 1, 2 * std::sqrt(2.0) + 6},
      {"Cross", {{"wb", 4}, {"h", 3}, {"th", 1}, {"Area", 1}}, 1, 16},
      {"General Geometry", {{"Area", 2}}, 2, undefined},
  };
  for (const Case& c : cases) {
    auto section = fem_.Section(c.type, c.type);
    for (const auto& dim : c.dims) {
      section.Double(dim.first, std::isnan(dim.second) ? 0.0 : dim.second);
      // The property is created with 0 first and then unset, so it exists on the section without a
      // value.
      if (std::isnan(dim.second)) section.Unset();
    }
  }
  // The model is loaded once, after the last section is created: sections added later would not be
  // in it.
  FeModel& model = Model();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Labels follow the order of creation, starting at 1. The type check ties the section to its
    // case before the values are compared.
    SectionIterator section = model.GetSectionManager()->Get(static_cast<int>(i) + 1);
    ASSERT_EQ(c.type, section.TypeName());
    bool defined = true;
    const double fluid = BeamSectionFluidArea(section, defined);
    EXPECT_EQ(!std::isnan(c.fluid), defined) << c.type;
    // An undefined result is returned as 0 with the flag cleared. NAN cannot be compared, so 0
    // stands in for it here.
    EXPECT_NEAR(std::isnan(c.fluid) ? 0.0 : c.fluid, fluid, 1e-12) << c.type;
    // The flag goes in as the first call left it. For "Box" that is false, and the perimeter call
    // has to set it back to true by itself.
    const double perimeter = BeamSectionExternalPerimeter(section, defined);
    EXPECT_EQ(!std::isnan(c.perimeter), defined) << c.type;
    EXPECT_NEAR(std::isnan(c.perimeter) ? 0.0 : c.perimeter, perimeter, 1e-12) << c.type;
  }
}

}  // namespace
}  // namespace BrennVorn
