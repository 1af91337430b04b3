/*
 * Turns a host family name into the solver types, class and slot count that the Set writer works
 * with, and gives the node order of those types. Two constant tables list families under their
 * solver type; they are inverted once into maps keyed by family. LookupElementFamily joins the two
 * maps and takes the node counts from the lengths of the order lists, and ElementShapePass uses
 * the resulting entry to sort single elements. The type names in the tables must match the keys of
 * the order map exactly, because a name without an order counts as zero nodes.
 */
#include "solver_input/mesh/ElementTypes.h"

#include <map>
#include <utility>

namespace BrennVorn {
namespace {

// One solver type and the families that map to it. The pointers refer to string literals, which
// live as long as the program.
struct TypeRow {
  const char* type;
  std::vector<const char*> families;
};

// Solver element type of each family.
const std::vector<TypeRow>& PrimaryRows() {
  // Mixed-order families stand under the linear type here and under the quadratic one in
  // CompanionRows: "TET (Mixed Order)" has TET4 as primary and TET10 as companion.
  static const std::vector<TypeRow> rows = {
      {"LUMP", {"LUMP"}},
      {"TRI3 Thin Shell", {"TRI3 Thin Shell", "CTRIAR", "SHELL181(3)", "S3R", "STRI3"}},
      {"QUAD4 Thin Shell", {"QUAD4 Thin Shell", "CQUADR", "CSHEAR", "SHELL181(4)", "S4R", "S4R5"}},
      {"TRI6 Thin Shell", {"TRI6 Thin Shell", "SHELL99(6)", "SHELL91(6)", "STRI65"}},
      {"QUAD8 Thin Shell", {"QUAD8 Thin Shell", "SHELL99(8)", "SHELL91(8)", "S8R5"}},
      {"TET4", {"TET4", "TET (Mixed Order)", "SOLID187(mixed order)", "C3D4H"}},
      {"TET10", {"TET10", "SOLID187", "C3D10H", "C3D10M", "C3D10MH"}},
      {"HEXA8",
       {"HEXA8", "SOLSH190(8)", "INTER195", "C3D8H", "C3D8R", "C3D8RH", "C3D8I", "C3D8IH", "SC8R",
        "GK3D8", "GK3D8N"}},
      {"HEXA20", {"HEXA20", "SOLID191(20)", "SOLID186(20)", "C3D20H", "C3D20R", "C3D20RH"}},
      {"WEDGE6", {"WEDGE6", "SOLSH190(6)", "C3D6H", "SC6R", "GK3D6", "GK3D6N"}},
      {"WEDGE15", {"WEDGE15", "SOLID191(15)", "SOLID186(15)", "C3D15H"}},
      {"PYR5", {"PYR5", "PYR (Mixed Order)", "SOLID186(mixed order)"}},
      {"PYR13", {"PYR13", "SOLID186(13)"}},
      {"PYRA5", {"PYRA5"}},
      {"TRI3 AXISYM ZX", {"TRI3 AXISYM ZX", "CTRAX3"}},
      {"TRI6 AXISYM ZX", {"TRI6 AXISYM ZX", "CTRAX6"}},
      {"QUAD4 AXISYM ZX", {"QUAD4 AXISYM ZX", "CQUADX4"}},
      {"QUAD8 AXISYM ZX", {"QUAD8 AXISYM ZX", "CQUADX8"}},
      {"TRI3 AXISYM XY", {"TRI3 AXISYM XY", "CAX3H"}},
      {"TRI6 AXISYM XY", {"TRI6 AXISYM XY", "CAX6H"}},
      {"QUAD4 AXISYM XY",
       {"QUAD4 AXISYM XY", "INTER192", "CAX4H", "CAX4R", "CAX4RH", "CAX4I", "CAX4IH"}},
      {"QUAD8 AXISYM XY", {"QUAD8 AXISYM XY", "CAX8H", "CAX8R", "CAX8RH"}},
  };
  return rows;
}

// Companion type of each family that has one.
const std::vector<TypeRow>& CompanionRows() {
  // The type is the companion, and the families beside it are those that receive it: "CTRIAR" has
  // TRI3 Thin Shell as primary and QUAD4 Thin Shell here. A family that is not listed, such as
  // "LUMP", gets an empty companion.
  static const std::vector<TypeRow> rows = {
      {"QUAD4 Thin Shell", {"TRI3 Thin Shell", "CTRIAR", "SHELL181(3)", "S3R", "STRI3"}},
      {"TRI3 Thin Shell", {"QUAD4 Thin Shell", "CQUADR", "SHELL181(4)", "S4R", "S4R5"}},
      {"QUAD8 Thin Shell", {"TRI6 Thin Shell", "SHELL99(6)", "SHELL91(6)", "STRI65"}},
      {"TRI6 Thin Shell", {"QUAD8 Thin Shell", "SHELL99(8)", "SHELL91(8)", "S8R5"}},
      {"WEDGE6",
       {"HEXA8", "SOLSH190(8)", "C3D8H", "C3D8R", "C3D8RH", "C3D8I", "C3D8IH", "SC8R", "GK3D8",
        "GK3D8N"}},
      {"HEXA8", {"WEDGE6", "SOLSH190(6)"}},
      {"WEDGE15", {"HEXA20", "SOLID191(20)", "SOLID186(20)", "C3D20H", "C3D20R", "C3D20RH"}},
      {"HEXA20", {"WEDGE15", "SOLID191(15)", "SOLID186(15)"}},
      {"TET10", {"TET (Mixed Order)", "SOLID187(mixed order)"}},
      // The quadratic pyramids of a mixed-order pyramid collector.
      {"PYR13", {"PYR (Mixed Order)", "SOLID186(mixed order)"}},
      {"QUAD4 AXISYM ZX", {"TRI3 AXISYM ZX", "CTRAX3"}},
      {"TRI3 AXISYM ZX", {"QUAD4 AXISYM ZX", "CQUADX4"}},
      {"QUAD8 AXISYM ZX", {"TRI6 AXISYM ZX", "CTRAX6"}},
      {"TRI6 AXISYM ZX", {"QUAD8 AXISYM ZX", "CQUADX8"}},
      {"QUAD4 AXISYM XY", {"TRI3 AXISYM XY", "CAX3H"}},
      {"TRI3 AXISYM XY", {"QUAD4 AXISYM XY", "CAX4H", "CAX4R", "CAX4RH", "CAX4I", "CAX4IH"}},
      {"QUAD8 AXISYM XY", {"TRI6 AXISYM XY", "CAX6H"}},
      {"TRI6 AXISYM XY", {"QUAD8 AXISYM XY", "CAX8H", "CAX8R", "CAX8RH"}},
  };
  return rows;
}

// emplace keeps the first entry, so a family listed under two types would silently stay with the
// earlier row.
std::map<std::string, std::string> Invert(const std::vector<TypeRow>& rows) {
  std::map<std::string, std::string> byFamily;
  for (const TypeRow& row : rows)
    for (const char* family : row.families) byFamily.emplace(family, row.type);
  return byFamily;
}

// Expects the primary type before any null-shell renaming, since a "Null Shell" name would fall
// through to solid. A new type also counts as solid unless its name matches one of these tests.
ElementClass ClassOf(const std::string& primary) {
  if (primary == "LUMP") return ElementClass::kLumped;
  if (primary.find("Thin Shell") != std::string::npos) return ElementClass::kShell;
  if (primary.find("AXISYM") != std::string::npos) return ElementClass::kAxisymmetric;
  return ElementClass::kSolid;
}

// These families have a companion of the same shape but higher order, which ElementShapePass tests
// by a different rule. A new mixed-order family has to be added here as well as to both tables.
bool IsMixedOrder(const std::string& family) {
  return family == "TET (Mixed Order)" || family == "PYR (Mixed Order)" ||
         family == "SOLID187(mixed order)" || family == "SOLID186(mixed order)";
}

const std::map<std::string, std::vector<int>>& Orders() {
  // Built once on first use. The length of a list also serves as the type's node count, so
  // dropping or adding an entry changes which elements ElementShapePass accepts.
  static const std::map<std::string, std::vector<int>> orders = [] {
    const std::vector<int> tri3 = {0, 1, 2};
    // Slots 3 to 5 are interleaved with slots 0 to 2: host nodes 10 11 12 20 21 22 are written as
    // 10 20 11 21 12 22.
    const std::vector<int> tri6 = {0, 3, 1, 4, 2, 5};
    const std::vector<int> quad4 = {0, 1, 2, 3};
    const std::vector<int> quad8 = {0, 4, 1, 5, 2, 6, 3, 7};
    std::map<std::string, std::vector<int>> m;
    // Shells and axisymmetric elements share the flat orders. The null-shell names need entries of
    // their own because the lookup by shell type renames to them.
    for (const char* kind : {"Thin Shell", "Null Shell", "AXISYM ZX", "AXISYM XY"}) {
      const std::string suffix = std::string(" ") + kind;
      m["TRI3" + suffix] = tri3;
      m["TRI6" + suffix] = tri6;
      m["QUAD4" + suffix] = quad4;
      m["QUAD8" + suffix] = quad8;
    }
    m["LUMP"] = {0};
    m["TET4"] = {0, 1, 2, 3};
    m["TET10"] = {0, 4, 1, 5, 2, 6, 7, 8, 9, 3};
    m["HEXA8"] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Slots 0 to 3 alternate with 8 to 11, then 12 to 15 follow in a row, then 4 to 7 alternate
    // with 16 to 19.
    m["HEXA20"] = {0, 8, 1, 9, 2, 10, 3, 11, 12, 13, 14, 15, 4, 16, 5, 17, 6, 18, 7, 19};
    m["WEDGE6"] = {0, 1, 2, 3, 4, 5};
    m["WEDGE15"] = {0, 6, 1, 7, 2, 8, 9, 10, 11, 3, 12, 4, 13, 5, 14};
    m["PYR5"] = {0, 1, 2, 3, 4};
    m["PYRA5"] = {0, 1, 2, 3, 4};
    m["PYR13"] = {0, 5, 1, 6, 2, 7, 3, 8, 9, 10, 11, 12, 4};
    return m;
  }();
  return orders;
}

// The null-shell name of a thin-shell type; other names unchanged.
std::string NullShellName(const std::string& type) {
  // The leading blank belongs to the match, so "QUAD4 Thin Shell" becomes "QUAD4 Null Shell" with
  // one blank. An empty companion has no match and stays empty.
  const std::string thin = " Thin Shell";
  const std::size_t at = type.find(thin);
  if (at == std::string::npos) return type;
  return type.substr(0, at) + " Null Shell";
}

}  // namespace

ElementFamily LookupElementFamily(const std::string& family) {
  static const std::map<std::string, std::string> primaries = Invert(PrimaryRows());
  static const std::map<std::string, std::string> companions = Invert(CompanionRows());
  ElementFamily entry;
  const auto primary = primaries.find(family);
  // The default entry has class kNone, empty names and no slots.
  if (primary == primaries.end()) return entry;
  entry.primary = primary->second;
  const auto companion = companions.find(family);
  if (companion != companions.end()) entry.companion = companion->second;
  entry.elementClass = ClassOf(entry.primary);
  entry.mixedOrder = IsMixedOrder(family);
  const int primaryCount = ElementNodeCount(entry.primary);
  const int companionCount = ElementNodeCount(entry.companion);
  // The larger count is used so that both shapes can be told apart: a TRI3 shell family has 3
  // nodes and a QUAD4 companion with 4, so 4 slots are inspected. An empty companion counts as 0.
  entry.slots = primaryCount > companionCount ? primaryCount : companionCount;
  return entry;
}

ElementFamily LookupElementFamily(const std::string& family, ShellType shellType) {
  ElementFamily entry = LookupElementFamily(family);
  if (entry.elementClass != ElementClass::kShell) return entry;
  switch (shellType) {
    case ShellType::kNull:
      // The slot count from the first lookup stays right, because a null-shell type has as many
      // nodes as its thin-shell counterpart.
      entry.primary = NullShellName(entry.primary);
      entry.companion = NullShellName(entry.companion);
      break;
    case ShellType::kThin:
    case ShellType::kMultiLayerUniform:
    case ShellType::kMultiLayerNonUniform:
      entry.primary = family;
      break;
    case ShellType::kNone:
      break;
  }
  return entry;
}

// The pointer leads into a static map that is not changed after it is built, so callers may keep
// it and must not free it.
const std::vector<int>* ElementNodeOrder(const std::string& solverType) {
  const auto found = Orders().find(solverType);
  return found == Orders().end() ? nullptr : &found->second;
}

int ElementNodeCount(const std::string& solverType) {
  const std::vector<int>* order = ElementNodeOrder(solverType);
  return order == nullptr ? 0 : static_cast<int>(order->size());
}

int ElementShapePass(const ElementFamily& family, const int* nodes) {
  return ElementShapePass(family, nodes, ElementNodeCount(family.primary),
                          ElementNodeCount(family.companion));
}

// Tells shapes apart by the number of nonzero node ids alone. In a QUAD4 family with a TRI3
// companion, nodes 10 11 12 0 count as 3, which misses the primary's 4, matches the companion's 3
// and gives 1.
int ElementShapePass(const ElementFamily& family, const int* nodes, int primaryCount,
                     int companionCount) {
  int count = 0;
  for (int slot = 0; slot < family.slots; ++slot)
    if (nodes[slot] != 0) ++count;
  // Mixed-order elements may have some of their midside nodes missing. A tetrahedron with 7 of its
  // 10 slots filled goes to the primary TET4 pass; one with all 10 goes to TET10.
  if (family.mixedOrder) return count < family.slots ? 0 : 1;
  if (count == primaryCount) return 0;
  // Without the test for an empty companion, an element with no nodes would match the companion
  // count of 0.
  if (!family.companion.empty() && count == companionCount) return 1;
  // A QUAD8 element with 7 nodes ends here, since it matches neither 8 nor the companion's 6.
  return -1;
}

}  // namespace BrennVorn
