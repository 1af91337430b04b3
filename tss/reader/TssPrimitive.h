// One primitive record of a TSS geometry file: its kind, id and name and every
// value its keyword lines give. Names taken from the lines (material, optics,
// color) are lower case, since the handlers see lower-cased text.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/geometry/Point.h"
#include "tss/reader/KeywordParser.h"

namespace Brenn {

// One translation or rotation of a placement. Rotation angles are in degrees.
struct PlacementStep {
  int32_t kind = 0;  // 0 rotation, 1 translation
  int32_t axis = 0;  // 1 x, 2 y, 3 z; 0 in a zeroed step
  double value = 0.0;
  int32_t level = 0;  // nesting depth of the assembly that gave the step; 0 for a primitive
};

enum PlacementKind : int32_t { kStepRotation = 0, kStepTranslation = 1 };

// The three slots of a record's translations (tx, ty, tz) or rotations (rot1,
// rot2, rot3); zeroed until their keyword is read.
using PlacementSlots = std::array<PlacementStep, 3>;

// The steps of one open assembly, linked to the assembly that encloses it.
// Frames are shared by every primitive inside, so a record holds one pointer
// however deep it lies.
struct AssemblyFrame {
  PlacementSlots translations;
  PlacementSlots rotations;
  std::shared_ptr<const AssemblyFrame> outer;
};

// What a record learns of the assemblies that enclose it.
struct AssemblyContext {
  int32_t id = -1;  // innermost assembly
  std::string name;
  int32_t unitsCode = 0;
  // Why the primitives of this assembly are not imported (its units word, or
  // one of an assembly around it, is not known; it or one around it is
  // mirrored); empty when they are.
  std::string refused;
  std::shared_ptr<const AssemblyFrame> innermost;
};

struct InitialTemperature {
  int32_t unitCode = 0;  // 0 celsius, 1 fahrenheit, 2 kelvin, 3 rankine
  double value = 0.0;
};

// Values of the keywords "active", "sides" and "units".
enum TssActive : int32_t { kActiveNone = 0, kActiveOut = 1, kActiveIn = 2, kActiveBoth = 3 };
enum TssSides : int32_t { kSidesSingle = 0, kSidesDouble = 1 };
enum TssUnits : int32_t {
  kUnitsMeters = 0,
  kUnitsCm = 1,
  kUnitsFeet = 2,
  kUnitsInches = 3,
  kUnitsMm = 4
};

// The factor that scales translations given under an enclosing units code.
double TssUnitsCodeFactor(int32_t unitsCode);

class tssPrimitive {
 public:
  // Keywords not given keep these values: active both, sides single, units
  // meters, thickness, height, iconductor and the initial temperature 0.
  tssPrimitive(int32_t type, int32_t id, const std::string& name);
  tssPrimitive(const tssPrimitive& other);
  tssPrimitive& operator=(const tssPrimitive& other);
  // A moved-from record may only be destroyed or assigned to.
  tssPrimitive(tssPrimitive&& other) noexcept;
  tssPrimitive& operator=(tssPrimitive&& other) noexcept;
  virtual ~tssPrimitive();

  // Only for a record inside an assembly. The shared form lets every record of
  // one assembly hold the same context.
  void SetAssembly(AssemblyContext context);
  void SetAssembly(std::shared_ptr<const AssemblyContext> context);
  // Applies the keyword lines (comments cut, blanks removed), scales the
  // translations by the units in force and derives the mesh counts from the
  // boundary lists. Returns 0.
  int32_t ProcessLines(const std::vector<std::string>& lines);
  int32_t ProcessLines(LineRange lines);

  int32_t GetId() const;
  int32_t GetType() const;
  void SetType(int32_t type);
  const char* GetName() const;
  void SetName(const std::string& name);
  // The line of the record's header in its file; 0 when unknown.
  int32_t GetLine() const;
  void SetLine(int32_t line);
  const std::string& GetMaterial() const;
  // Optical name 0 (top) or 1 (bottom); empty when there is no such name.
  std::string GetOpticsName(std::size_t index) const;
  int32_t GetActive() const;
  int32_t GetSides() const;
  double GetThickness() const;
  // Whether the record gives a thickness and an active line: without them
  // its thickness is 0 and both its sides are active.
  bool HasThicknessLine() const;
  bool HasActiveLine() const;
  double GetHeight() const;
  int32_t GetNbeta() const;
  void SetNbeta(int32_t n);
  int32_t GetNgamma() const;
  void SetNgamma(int32_t n);
  int32_t GetNtheta() const;
  void SetNtheta(int32_t n);
  int32_t GetUnits() const;
  void SetUnits(int32_t code);
  double GetUnitsFactor() const;
  void SetUnitsFactor(double factor);
  std::vector<double> GetParams() const;
  std::vector<CPoint> GetPoints() const;
  std::vector<PlacementStep> GetTranslations() const;
  std::vector<PlacementStep> GetRotations() const;
  // The steps of all enclosing assemblies, outermost first, three each.
  std::vector<PlacementStep> GetAssemblyTranslations() const;
  std::vector<PlacementStep> GetAssemblyRotations() const;
  int32_t GetAssemblyId() const;
  const std::string& GetAssemblyName() const;
  const std::string& GetColor() const;
  // "blue" 1, "grey" 2, "turquoise" 4, "green" 7, "yellow" 8, "orange" 10,
  // "red" 11, "violet" 12, "pink" 14, anything else 15.
  int32_t GetColorCode() const;
  int32_t GetIconductor() const;
  int32_t GetInitialId() const;
  const InitialTemperature& GetInitialTemperature() const;
  const std::vector<int32_t>& GetNodeIds() const;
  const std::vector<double>& GetBetaBoundaries() const;
  const std::vector<double>& GetGammaBoundaries() const;
  const std::vector<double>& GetThetaBoundaries() const;
  bool HasNoBoundaries() const;
  // The line of the keyword that gave the count of direction 0 (beta), 1
  // (gamma) or 2 (theta); 0 when the count is the default.
  int32_t GetCountLine(std::size_t direction) const;

  // Every keyword of a primitive record, in the order its handlers are
  // offered a part, with what the record does with its value.
  static std::vector<std::pair<std::string, KeywordUse>> Keywords();
  // Every keyword with what a second occurrence in one record does.
  static std::vector<std::pair<std::string, KeywordRepeat>> Repeats();
  void AddOpticsId(int32_t id);
  // Precondition: exactly two ids were added and index is 0 or 1; throws
  // Brenn::Invariant otherwise.
  int32_t GetOpticsId(std::size_t index) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> pimpl_;
};

}  // namespace Brenn
