// Plain records exchanged with the host, status codes and group kinds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Trel {
namespace Caeapi {

// Answers of buffer-filling calls. Any other value means "not delivered".
constexpr int kStatusDone = 1;
constexpr int kStatusBufferTooSmall = 3;
// ICommandAttributes::Kind of a name that has no attribute.
constexpr int kNoAttribute = 5;

// Kinds of LBC groups of a solution or step.
enum LbcGroupKind : int { kLoads = 1, kConstraints = 2, kSimulationObjects = 3 };

// One element as the host hands it out or receives it. The caller owns the
// node buffer: the host writes id and fills up to `slots` node ids; slots beyond
// the element's nodes are 0. When creating, node ids are read up to the first 0
// or `slots`.
struct ElementRecord {
  int id = 0;
  int* nodes = nullptr;
  int slots = 0;
};

// Element associated data in the host's own layout (216 bytes). A field has a
// meaning only while its bit is set in `flags`; a flag word of 0 means the
// element carries no associated data.
struct EADRecord {
  static constexpr std::uint32_t kMass = 0x1;
  static constexpr std::uint32_t kMaterialOrientationCsys = 0x2;
  static constexpr std::uint32_t kMaterialOrientationAngle = 0x4;
  static constexpr std::uint32_t kTranslationalSpringStiffness = 0x8;
  static constexpr std::uint32_t kRotationalSpringStiffness = 0x10;
  static constexpr std::uint32_t kSectionDirection = 0x20;
  static constexpr std::uint32_t kThicknesses = 0x40;
  static constexpr std::uint32_t kEndAPinFlags = 0x80;
  static constexpr std::uint32_t kEndBPinFlags = 0x100;
  static constexpr std::uint32_t kEndAOffsets = 0x200;
  static constexpr std::uint32_t kEndBOffsets = 0x400;
  static constexpr std::uint32_t kSectionOrientationNode = 0x800;
  static constexpr std::uint32_t kShellOffset = 0x1000;
  static constexpr std::uint32_t kElementOrientationVector = 0x2000;
  static constexpr std::uint32_t kElementOrientationCsys = 0x4000;
  static constexpr std::uint32_t kElementOrientationNode = 0x8000;
  static constexpr std::uint32_t kElementIsHorizontal = 0x10000;

  std::uint32_t flags = 0;
  std::int32_t padding0 = 0;
  double sectionDirection[3] = {0, 0, 0};
  double mass = 0;
  double materialOrientationAngle = 0;
  std::int32_t materialOrientationCsys = 0;
  std::int32_t padding1 = 0;
  double translationalSpringStiffness = 0;
  double rotationalSpringStiffness = 0;
  double thicknesses[4] = {0, 0, 0, 0};
  std::int32_t endAPinFlags = 0;
  std::int32_t endBPinFlags = 0;
  double endAOffsets[3] = {0, 0, 0};
  double endBOffsets[3] = {0, 0, 0};
  std::int32_t sectionOrientationNode = 0;
  std::int32_t padding2 = 0;
  double shellOffset = 0;
  double elementOrientationVector[3] = {0, 0, 0};
  std::int32_t elementOrientationCsys = 0;
  std::int32_t elementOrientationNode = 0;
  std::uint8_t elementIsHorizontal = 0;
  std::uint8_t padding3[7] = {0, 0, 0, 0, 0, 0, 0};
};

static_assert(sizeof(EADRecord) == 216, "EADRecord must keep the host's 216-byte layout");
static_assert(offsetof(EADRecord, flags) == 0, "EADRecord layout");
static_assert(offsetof(EADRecord, sectionDirection) == 8, "EADRecord layout");
static_assert(offsetof(EADRecord, mass) == 32, "EADRecord layout");
static_assert(offsetof(EADRecord, materialOrientationAngle) == 40, "EADRecord layout");
static_assert(offsetof(EADRecord, materialOrientationCsys) == 48, "EADRecord layout");
static_assert(offsetof(EADRecord, translationalSpringStiffness) == 56, "EADRecord layout");
static_assert(offsetof(EADRecord, rotationalSpringStiffness) == 64, "EADRecord layout");
static_assert(offsetof(EADRecord, thicknesses) == 72, "EADRecord layout");
static_assert(offsetof(EADRecord, endAPinFlags) == 104, "EADRecord layout");
static_assert(offsetof(EADRecord, endBPinFlags) == 108, "EADRecord layout");
static_assert(offsetof(EADRecord, endAOffsets) == 112, "EADRecord layout");
static_assert(offsetof(EADRecord, endBOffsets) == 136, "EADRecord layout");
static_assert(offsetof(EADRecord, sectionOrientationNode) == 160, "EADRecord layout");
static_assert(offsetof(EADRecord, shellOffset) == 168, "EADRecord layout");
static_assert(offsetof(EADRecord, elementOrientationVector) == 176, "EADRecord layout");
static_assert(offsetof(EADRecord, elementOrientationCsys) == 200, "EADRecord layout");
static_assert(offsetof(EADRecord, elementOrientationNode) == 204, "EADRecord layout");
static_assert(offsetof(EADRecord, elementIsHorizontal) == 208, "EADRecord layout");

struct NodeRecord {
  int id = 0;
  double x = 0;
  double y = 0;
  double z = 0;
};

// Exponents of the base dimensions of a value's unit, in this order.
struct UnitDimensions {
  int time = 0;
  int length = 0;
  int mass = 0;
  int temperature = 0;
  int absolute = 0;
  int angle = 0;
  int charge = 0;
};

}  // namespace Caeapi
}  // namespace Trel
