// Element geometry and the keys of solid faces.
#include <gtest/gtest.h>

#include <cmath>

#include "check/props/ElementGeometry.h"
#include "check/props/SolutionFlags.h"

namespace BrennVorn {
namespace {

TEST(ElementGeometryTest, AreasAndVolumesOfUnitShapes) {
  const CPoint o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  EXPECT_DOUBLE_EQ(0.5, TriangleArea(o, x, y));
  // The three unit points form an equilateral triangle of side sqrt(2), whose area is sqrt(3) / 4
  // * 2.
  EXPECT_DOUBLE_EQ(std::sqrt(3.0) / 2, TriangleArea(x, y, z));
  // Either orientation gives a positive volume.
  EXPECT_DOUBLE_EQ(1.0 / 6, TetraVolume(o, x, y, z));
  // Swapping two corners flips the sign of the triple product behind the volume, so this call
  // shows that the sign is dropped.
  EXPECT_DOUBLE_EQ(1.0 / 6, TetraVolume(o, y, x, z));
  // The fourth point lies in the plane of the other three, so the volume is exactly 0.
  EXPECT_DOUBLE_EQ(0.0, TetraVolume(o, x, y, CPoint(1, 1, 0)));
}

// Two solids that share a face list its nodes from different starts and in opposite directions.
// Both must arrive at the same key, or the shared face would be taken for two free ones.
TEST(ElementGeometryTest, FaceKeysDoNotDependOnTheOwningElement) {
  EXPECT_EQ((Face3Key{1, 2, 3}), MakeFace3Key(3, 1, 2));
  const Face4Key key = MakeFace4Key(1, 2, 3, 4);
  EXPECT_EQ((Face4Key{1, 2, 3, 4}), key);
  // The same cycle, from another start or in the other direction.
  for (const Face4Key& face :
       {Face4Key{4, 3, 2, 1}, Face4Key{3, 4, 1, 2}, Face4Key{2, 1, 4, 3}, Face4Key{1, 4, 3, 2}}) {
    EXPECT_EQ(key, MakeFace4Key(face[0], face[1], face[2], face[3]));
  }
  // Another cycle of the same nodes is another face.
  EXPECT_NE(key, MakeFace4Key(1, 3, 2, 4));
  // The walk goes towards the smaller neighbour; a strictly smaller fourth id starts.
  EXPECT_EQ((Face4Key{5, 6, 9, 7}), MakeFace4Key(9, 7, 5, 6));
  // The smallest id, 1, stands between 8 and 7. The walk turns to 7 and goes on round the cycle
  // through 9 to 8.
  EXPECT_EQ((Face4Key{1, 7, 9, 8}), MakeFace4Key(9, 8, 1, 7));
}

// The packed form must sort as the plain key does and give the same ids back. The keys cover a
// difference in the last id only, trailing zeros, and the largest 32-bit signed id, which must not
// spill into its neighbours.
TEST(ElementGeometryTest, PackedFaceKeysKeepTheirOrder) {
  const Face4Key keys[] = {
      {1, 2, 3, 4}, {1, 2, 3, 5}, {1, 3, 0, 0}, {2, 0, 0, 0}, {7, 2147483647, 1, 9}};
  for (const Face4Key& a : keys) {
    EXPECT_EQ(a, PackedFace4::Pack(a).Unpack());
    // Each key is also compared with itself, where both forms must answer false.
    for (const Face4Key& b : keys) {
      EXPECT_EQ(a < b, PackedFace4::Pack(a) < PackedFace4::Pack(b));
    }
  }
}

// The flags depend on the pair, not on the analysis name alone: "Flow" sets a flag under one
// solver and none under another, and a solver outside the known ones gets no flags at all.
TEST(SolutionFlagsTest, SolverAndAnalysisPairs) {
  struct Case {
    const char* solver;
    const char* analysis;
    bool thermal, flow, mapping, axisymmetric;
  };
  const Case cases[] = {
      {"VORN THERMAL / FLOW", "Thermal", true, false, false, false},
      {"VORN THERMAL / FLOW", "Flow", false, true, false, false},
      {"VORN THERMAL / FLOW", "Coupled Thermal-Flow", true, true, false, false},
      {"VORN THERMAL / FLOW", "Axisymmetric Thermal", true, false, false, true},
      {"VORN THERMAL / FLOW", "Mapping", false, false, true, false},
      {"VORN THERMAL / FLOW", "Axisymmetric Mapping", false, false, true, true},
      {"VORN SKARN THERMAL", "Thermal", true, false, false, false},
      {"VORN SKARN THERMAL", "Mapping", false, false, true, false},
      {"VORN SKARN THERMAL", "Flow", false, false, false, false},
      {"VORN TOLVAR COOLING", "Coupled Thermal-Flow", true, true, false, false},
      {"VORN TOLVAR COOLING", "Mapping", false, false, true, false},
      {"VORN TOLVAR COOLING", "Thermal", false, false, false, false},
      {"NASTRAN", "Thermal", false, false, false, false},
  };
  for (const Case& c : cases) {
    // The four flags are checked one by one since they combine: a coupled analysis sets both
    // thermal and flow, and an axisymmetric one adds its flag to thermal or mapping.
    const SolutionFlags flags = SolutionFlagsOf(c.solver, c.analysis);
    EXPECT_EQ(c.thermal, flags.thermal) << c.solver << " " << c.analysis;
    EXPECT_EQ(c.flow, flags.flow) << c.solver << " " << c.analysis;
    EXPECT_EQ(c.mapping, flags.mapping) << c.solver << " " << c.analysis;
    EXPECT_EQ(c.axisymmetric, flags.axisymmetric) << c.solver << " " << c.analysis;
  }
}

}  // namespace
}  // namespace BrennVorn
