// Element associated data records for builder calls, field by field:
//
//   .Ead(7, ead::Thicknesses({1, 1, 1.2, 1.2}).MaterialCsys(3))
//
// Each call sets the field and its flag bit; an element without a call has
// no associated data.
#pragma once

#include <algorithm>
#include <initializer_list>

#include "Trel/Caeapi/Records.h"

namespace standin {
namespace ead {

// Setters write into one record and return the same object, so calls chain in any order. Repeating
// a setter overwrites its value, and no call clears a flag bit once it is set.
class Spec {
 public:
  using R = Trel::Caeapi::EADRecord;

  Spec& Thicknesses(std::initializer_list<double> values) {
    // Copies at most four values and ignores the rest. A shorter list leaves the remaining entries
    // as they were: {2, 3} writes only entries 0 and 1, yet the one flag set below covers the
    // whole array.
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), 4), record_.thicknesses);
    return Set(R::kThicknesses);
  }
  Spec& Mass(double mass) {
    record_.mass = mass;
    return Set(R::kMass);
  }
  Spec& MaterialAngle(double angle) {
    record_.materialOrientationAngle = angle;
    return Set(R::kMaterialOrientationAngle);
  }
  // A csys label of the host.
  Spec& MaterialCsys(int label) {
    record_.materialOrientationCsys = label;
    return Set(R::kMaterialOrientationCsys);
  }
  Spec& ElementCsys(int label) {
    record_.elementOrientationCsys = label;
    return Set(R::kElementOrientationCsys);
  }
  Spec& ElementNode(int node) {
    record_.elementOrientationNode = node;
    return Set(R::kElementOrientationNode);
  }
  Spec& ElementVector(double x, double y, double z) {
    Copy(record_.elementOrientationVector, x, y, z);
    return Set(R::kElementOrientationVector);
  }
  Spec& SectionDirection(double x, double y, double z) {
    Copy(record_.sectionDirection, x, y, z);
    return Set(R::kSectionDirection);
  }
  Spec& SectionNode(int node) {
    record_.sectionOrientationNode = node;
    return Set(R::kSectionOrientationNode);
  }
  Spec& TranslationalSpring(double stiffness) {
    record_.translationalSpringStiffness = stiffness;
    return Set(R::kTranslationalSpringStiffness);
  }
  Spec& RotationalSpring(double stiffness) {
    record_.rotationalSpringStiffness = stiffness;
    return Set(R::kRotationalSpringStiffness);
  }
  Spec& PinFlags(int endA, int endB) {
    record_.endAPinFlags = endA;
    record_.endBPinFlags = endB;
    // Both ends are flagged together, so a caller who means only one end still has to choose a
    // value for the other.
    return Set(R::kEndAPinFlags | R::kEndBPinFlags);
  }
  Spec& EndOffsets(double ax, double ay, double az, double bx, double by, double bz) {
    Copy(record_.endAOffsets, ax, ay, az);
    Copy(record_.endBOffsets, bx, by, bz);
    return Set(R::kEndAOffsets | R::kEndBOffsets);
  }
  Spec& ShellOffset(double offset) {
    record_.shellOffset = offset;
    return Set(R::kShellOffset);
  }
  // Passing false is not the same as leaving the call out: it stores 0 and still sets the flag
  // bit, so the record carries an explicit "no".
  Spec& Horizontal(bool on = true) {
    record_.elementIsHorizontal = on ? 1 : 0;
    return Set(R::kElementIsHorizontal);
  }

  const R& Record() const { return record_; }
  // Lets a finished chain go straight to a parameter of type const EADRecord&. The reference
  // points into this Spec, so one taken from a temporary chain ends with the full expression.
  operator const R&() const { return record_; }  // NOLINT: a spec stands for its record

 private:
  Spec& Set(std::uint32_t bits) {
    // The bits are OR-ed in, so flags from earlier calls in the chain survive.
    record_.flags |= bits;
    return *this;
  }
  static void Copy(double* to, double x, double y, double z) {
    to[0] = x;
    to[1] = y;
    to[2] = z;
  }
  R record_;
};

// These free functions start a chain from a fresh Spec. They return by value, because the setter's
// reference points to a temporary that dies on return.
inline Spec Thicknesses(std::initializer_list<double> values) { return Spec().Thicknesses(values); }
inline Spec Mass(double mass) { return Spec().Mass(mass); }
inline Spec MaterialAngle(double angle) { return Spec().MaterialAngle(angle); }
inline Spec MaterialCsys(int label) { return Spec().MaterialCsys(label); }
inline Spec ElementCsys(int label) { return Spec().ElementCsys(label); }
inline Spec ShellOffset(double offset) { return Spec().ShellOffset(offset); }

}  // namespace ead
}  // namespace standin
