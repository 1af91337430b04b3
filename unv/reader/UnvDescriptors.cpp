/*
 * Answers what is known of an element descriptor number: its name, whether it is defined, and its
 * fixed node count. The three public functions all go through Find, which turns the constant table
 * into an array indexed by descriptor on its first call; later calls cost one range check and one
 * array read. Nothing changes after that, and an unknown number is an ordinary result, not an
 * error.
 */
#include "unv/reader/UnvDescriptors.h"

#include <array>
#include <cstddef>

namespace Brenn {

namespace {

struct Descriptor {
  int id;
  const char* name;
  int nodes;  // 0: not fixed by the descriptor
};

// Ids must lie between 0 and kLargest, since Find uses them as array indexes without a check; a
// larger id needs a larger kLargest. Order does not matter to the lookup, but of two entries with
// the same id the later would win.
constexpr Descriptor kDescriptors[] = {
    {11, "rod", 2},
    {21, "linear beam", 2},
    {22, "tapered beam", 0},
    {23, "curved beam", 0},
    {24, "parabolic beam", 0},
    {31, "straight pipe", 0},
    {32, "curved pipe", 0},
    {41, "plane stress linear triangle", 3},
    {42, "plane stress parabolic triangle", 6},
    {43, "plane stress cubic triangle", 9},
    {44, "plane stress linear quadrilateral", 4},
    {45, "plane stress parabolic quadrilateral", 8},
    {46, "plane stress cubic quadrilateral", 12},
    {51, "plane strain linear triangle", 3},
    {52, "plane strain parabolic triangle", 6},
    {53, "plane strain cubic triangle", 9},
    {54, "plane strain linear quadrilateral", 4},
    {55, "plane strain parabolic quadrilateral", 8},
    {56, "plane strain cubic quadrilateral", 12},
    {61, "plate linear triangle", 3},
    {62, "plate parabolic triangle", 6},
    {63, "plate cubic triangle", 9},
    {64, "plate linear quadrilateral", 4},
    {65, "plate parabolic quadrilateral", 8},
    {66, "plate cubic quadrilateral", 12},
    {71, "membrane linear quadrilateral", 4},
    {72, "membrane parabolic triangle", 6},
    {73, "membrane cubic triangle", 9},
    {74, "membrane linear triangle", 3},
    {75, "membrane parabolic quadrilateral", 8},
    {76, "membrane cubic quadrilateral", 12},
    {81, "axisymmetric solid linear triangle", 3},
    {82, "axisymmetric solid parabolic triangle", 6},
    {84, "axisymmetric solid linear quadrilateral", 4},
    {85, "axisymmetric solid parabolic quadrilateral", 8},
    {91, "thin shell linear triangle", 3},
    {92, "thin shell parabolic triangle", 6},
    {93, "thin shell cubic triangle", 9},
    {94, "thin shell linear quadrilateral", 4},
    {95, "thin shell parabolic quadrilateral", 8},
    {96, "thin shell cubic quadrilateral", 12},
    {101, "thick shell linear wedge", 6},
    {102, "thick shell parabolic wedge", 15},
    {103, "thick shell cubic wedge", 0},
    {104, "thick shell linear brick", 8},
    {105, "thick shell parabolic brick", 20},
    {106, "thick shell cubic brick", 0},
    {111, "solid linear tetrahedron", 4},
    {112, "solid linear wedge", 6},
    {113, "solid parabolic wedge", 15},
    {114, "solid cubic wedge", 0},
    {115, "solid linear brick", 8},
    {116, "solid parabolic brick", 20},
    {117, "solid cubic brick", 0},
    {118, "solid parabolic tetrahedron", 10},
    {119, "solid linear pyramid", 5},
    {120, "solid parabolic pyramid", 13},
    {121, "rigid bar", 2},
    {122, "rigid element", 0},
    {136, "node to node translational spring", 2},
    {137, "node to node rotational spring", 2},
    {138, "node to ground translational spring", 1},
    {139, "node to ground rotational spring", 1},
    {141, "node to node damper", 2},
    {142, "node to ground damper", 1},
    {151, "node to node gap", 2},
    {152, "node to ground gap", 1},
    {161, "lumped mass", 1},
    {171, "axisymmetric linear shell", 2},
    {172, "axisymmetric parabolic shell", 3},
    {181, "constraint", 0}};

// Asked once an element record: a table indexed by the descriptor.
constexpr int kLargest = 181;

const Descriptor* Find(int descriptor) {
  static const auto byId = [] {
    // The empty braces set every pointer to null, so numbers in the gaps, such as 12 or 83, stay
    // null and read as unknown.
    std::array<const Descriptor*, kLargest + 1> table{};
    for (const Descriptor& entry : kDescriptors) table[static_cast<std::size_t>(entry.id)] = &entry;
    return table;
  }();
  // Must come before the cast: -1 converted to size_t would be a huge index. 181 still passes,
  // because the array has kLargest + 1 places.
  if (descriptor < 0 || descriptor > kLargest) return nullptr;
  return byId[static_cast<std::size_t>(descriptor)];
}

}  // namespace

const char* UnvDescriptorName(int descriptor) {
  const Descriptor* entry = Find(descriptor);
  return entry ? entry->name : "unknown descriptor";
}

bool IsKnownUnvDescriptor(int descriptor) { return Find(descriptor) != nullptr; }

// A result of 0 has two meanings that IsKnownUnvDescriptor tells apart: 22 gives 0 as a known beam
// without a fixed count, 12 gives 0 as an unknown number.
int UnvDescriptorNodes(int descriptor) {
  const Descriptor* entry = Find(descriptor);
  return entry ? entry->nodes : 0;
}

}  // namespace Brenn
