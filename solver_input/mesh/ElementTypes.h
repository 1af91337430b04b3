// The element types of the solver input file and how host element families
// map onto them.
//
// The host names every element collector with a family: its own element
// family ("TET4", "QUAD4 Thin Shell") or a structural solver's element name
// ("CQUADR", "C3D8R"). The solver knows a smaller set of element types with
// its own node order. For each family this gives the class, the primary
// solver type, the companion type (the other shape or order a collector of
// the family may hold) and how many leading node slots decide an element's
// shape; for each solver type, its node order.
//
// All lookups are pure functions over constant tables.
#pragma once

#include <string>
#include <vector>

namespace BrennVorn {

enum class ElementClass { kNone, kLumped, kShell, kSolid, kAxisymmetric };

// Shell types of a shell collector's "type" property (none: not read or not
// one of the four).
enum class ShellType {
  kNone = -1,
  kThin = 0,
  kNull = 1,
  kMultiLayerUniform = 2,
  kMultiLayerNonUniform = 3
};

struct ElementFamily {
  ElementClass elementClass = ElementClass::kNone;
  std::string primary;    // solver element type of the family's elements
  std::string companion;  // type of the other shape or order; empty when none
  int slots = 0;          // leading node slots inspected for membership
  bool mixedOrder = false;
};

// The family's entry; a family outside every class gives kNone and empty names.
ElementFamily LookupElementFamily(const std::string& family);

// The family's entry with the shell type applied: null shells rename the
// thin-shell names to null-shell names; thin and multi-layer shells keep the
// family name and its companion without the primary-type mapping.
ElementFamily LookupElementFamily(const std::string& family, ShellType shellType);

// The node order of a solver element type: entry k is the host node slot
// written at position k. Null when the type has no order.
const std::vector<int>* ElementNodeOrder(const std::string& solverType);

// The node count of a solver element type, 0 when unknown.
int ElementNodeCount(const std::string& solverType);

// Which pass an element belongs to: 0 primary, 1 companion, -1 neither.
// nodes holds at least `slots` entries (zeros for unused slots).
int ElementShapePass(const ElementFamily& family, const int* nodes);
// The same with the node counts of family.primary and family.companion given,
// for a walk that asks for every element of one family.
int ElementShapePass(const ElementFamily& family, const int* nodes, int primaryCount,
                     int companionCount);

}  // namespace BrennVorn
