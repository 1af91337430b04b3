// Element families, their solver types and node orders.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/core/StringTable.h"
#include "solver_input/mesh/ElementTypes.h"

namespace BrennVorn {
namespace {

// Checks the lookup from a family name to its element class, its solver types and its number of
// node slots, then the two steps that build on it. A family can have a primary and a companion
// type; ElementShapePass decides from an element's leading nodes which of the two it belongs to,
// and ElementNodeOrder gives the order in which that type's nodes are written.
TEST(ElementTypesTest, FamiliesMapToTypesCompanionsAndSlots) {
  struct Case {
    const char* family;
    ElementClass elementClass;
    const char* primary;
    const char* companion;
    int slots;
  };
  // Slots hold the larger of the two shapes: STRI65 has the six-node triangle as primary but eight
  // slots, because its companion is QUAD8. An empty companion means the family has one shape only,
  // and CROD, with class kNone, has no types and no slots here.
  const Case cases[] = {
      {"LUMP", ElementClass::kLumped, "LUMP", "", 1},
      {"QUAD4 Thin Shell", ElementClass::kShell, "QUAD4 Thin Shell", "TRI3 Thin Shell", 4},
      {"CSHEAR", ElementClass::kShell, "QUAD4 Thin Shell", "", 4},
      {"STRI65", ElementClass::kShell, "TRI6 Thin Shell", "QUAD8 Thin Shell", 8},
      {"C3D8R", ElementClass::kSolid, "HEXA8", "WEDGE6", 8},
      {"INTER195", ElementClass::kSolid, "HEXA8", "", 8},
      {"C3D6H", ElementClass::kSolid, "WEDGE6", "", 6},
      {"SOLID186(20)", ElementClass::kSolid, "HEXA20", "WEDGE15", 20},
      {"C3D15H", ElementClass::kSolid, "WEDGE15", "", 15},
      {"TET (Mixed Order)", ElementClass::kSolid, "TET4", "TET10", 10},
      {"PYR (Mixed Order)", ElementClass::kSolid, "PYR5", "PYR13", 13},
      {"PYRA5", ElementClass::kSolid, "PYRA5", "", 5},
      {"CAX4I", ElementClass::kAxisymmetric, "QUAD4 AXISYM XY", "TRI3 AXISYM XY", 4},
      {"INTER192", ElementClass::kAxisymmetric, "QUAD4 AXISYM XY", "", 4},
      {"CTRAX6", ElementClass::kAxisymmetric, "TRI6 AXISYM ZX", "QUAD8 AXISYM ZX", 8},
      {"CROD", ElementClass::kNone, "", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.family);
    const ElementFamily family = LookupElementFamily(c.family);
    EXPECT_EQ(c.elementClass, family.elementClass);
    EXPECT_EQ(c.primary, family.primary);
    EXPECT_EQ(c.companion, family.companion);
    EXPECT_EQ(c.slots, family.slots);
  }
}

TEST(ElementTypesTest, EveryTypeNameIsAFixedText) {
  std::vector<std::string> texts;
  // Collects the whole string table by its consecutive ids, so a type name missing from it is
  // caught below.
  for (int id = 0; id < stSF::stSF_::Count; ++id) texts.push_back(stSF::Get(id));
  auto known = [&](const std::string& name) {
    return std::find(texts.begin(), texts.end(), name) != texts.end();
  };
  for (const char* family : {"LUMP", "QUAD4 Thin Shell", "C3D8R", "PYRA5", "CAX4I", "CTRAX6",
                             "SOLID187(mixed order)", "GK3D6N"}) {
    const ElementFamily entry = LookupElementFamily(family);
    EXPECT_TRUE(known(family)) << family;
    EXPECT_TRUE(known(entry.primary)) << entry.primary;
    // An empty companion is allowed, since it stands for no second shape; any other name has to be
    // in the table.
    EXPECT_TRUE(entry.companion.empty() || known(entry.companion)) << entry.companion;
  }
  EXPECT_TRUE(known(LookupElementFamily("QUAD4 Thin Shell", ShellType::kNull).companion));
}

// Type kNull replaces the names of both the primary and the companion, while kThin leaves them as
// they are.
TEST(ElementTypesTest, ShellTypesRenameOrKeepTheFamily) {
  const ElementFamily null = LookupElementFamily("QUAD4 Thin Shell", ShellType::kNull);
  EXPECT_EQ("QUAD4 Null Shell", null.primary);
  EXPECT_EQ("TRI3 Null Shell", null.companion);
  EXPECT_EQ((std::vector<int>{0, 1, 2}), *ElementNodeOrder(null.companion));
  const ElementFamily thin = LookupElementFamily("TRI6 Thin Shell", ShellType::kThin);
  EXPECT_EQ("TRI6 Thin Shell", thin.primary);
  EXPECT_EQ("QUAD8 Thin Shell", thin.companion);
}

TEST(ElementTypesTest, NodeOrdersInterleaveMidSideNodes) {
  // Corners are held in slots 0 to 2 and mid-side nodes in 3 to 5; the written order walks round
  // the edge, corner then mid-side.
  EXPECT_EQ((std::vector<int>{0, 3, 1, 4, 2, 5}), *ElementNodeOrder("TRI6 Thin Shell"));
  // Compares the contents behind the two pointers, so the names may share one order or have equal
  // copies.
  EXPECT_EQ(*ElementNodeOrder("PYR5"), *ElementNodeOrder("PYRA5"));
  EXPECT_EQ(20u, ElementNodeOrder("HEXA20")->size());
  EXPECT_EQ(13u, ElementNodeOrder("PYR13")->size());
  // A name without an order gives a null pointer, so a caller has to test the result before using
  // it.
  EXPECT_EQ(nullptr, ElementNodeOrder(""));
}

// The result is 0 for the primary shape, 1 for the companion and -1 for neither. A zero slot ends
// the nodes: {1,2,3,0} counts as three and fits the triangle, {1,2,0,0} counts as two and fits
// nothing.
TEST(ElementTypesTest, MembershipCountsTheLeadingNodes) {
  const ElementFamily quad = LookupElementFamily("QUAD4 Thin Shell");
  const int quadNodes[] = {1, 2, 3, 4};
  const int triangle[] = {1, 2, 3, 0};
  const int line[] = {1, 2, 0, 0};
  EXPECT_EQ(0, ElementShapePass(quad, quadNodes));
  EXPECT_EQ(1, ElementShapePass(quad, triangle));
  EXPECT_EQ(-1, ElementShapePass(quad, line));
  // Without a companion, an element of another shape fits nothing.
  const ElementFamily shear = LookupElementFamily("CSHEAR");
  EXPECT_EQ(-1, ElementShapePass(shear, triangle));
  // Mixed order: fewer nodes than slots is linear, all slots quadratic.
  const ElementFamily mixed = LookupElementFamily("TET (Mixed Order)");
  // The six slots not listed are zero-initialised, so this counts as four nodes.
  const int linear[10] = {1, 2, 3, 4};
  const int quadratic[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_EQ(0, ElementShapePass(mixed, linear));
  EXPECT_EQ(1, ElementShapePass(mixed, quadratic));
}

}  // namespace
}  // namespace BrennVorn
