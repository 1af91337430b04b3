// What a beam element or a beam collector says about its cross-section:
//  - SectionRefValue: the section at each end of the beam (ids of the section
//    manager, 0 for none), whether the beam is tapered, and the orientation and
//    offset at each end;
//  - SectionOrientationValue: how the section is turned;
//  - SectionOffsetValue: how far the section is moved at each end.
// They are plain values: copies share the host value they were read from, which is
// released with the last copy.
//
// Comparisons use the tolerance kSectionTolerance (2^-23). Two number sequences
// are equal when they have the same length and every pair of elements lies within
// the tolerance; they order the shorter first, otherwise by the first pair that
// differs by at least the tolerance. Flags order true before false.
#pragma once

#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

constexpr double kSectionTolerance = 1.1920928955078125e-7;

// One end of a beam.
struct SectionEndData {
  // The section manager's id of the section at this end; 0 when none.
  int sectionId = 0;
  // True once the two orientation vectors have been set.
  bool orientationGiven = false;
  std::vector<double> orientation;
  std::vector<double> second;
  // The reference taken from an orientation value; 0 when none.
  int orientationReference = 0;
  std::vector<double> offset = std::vector<double>(3, 0.0);
  double endValue = 0.0;

  // Equal ids, references and end values, and vectors and offsets whose elements
  // differ by less than the tolerance; orientationGiven is not compared.
  bool operator==(const SectionEndData& other) const;
  bool operator!=(const SectionEndData& other) const { return !(*this == other); }
  // By section id, orientation vector, second vector, reference, offset, and last
  // the end value.
  bool operator<(const SectionEndData& other) const;
};

class SectionOrientationValue;
class SectionOffsetValue;

class SectionRefValue {
 public:
  // Not tapered, two default ends, no host reference.
  SectionRefValue() = default;
  // Keeps the host reference and takes its tapered flag; the section ids stay 0
  // until the element manager fills them.
  explicit SectionRefValue(const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionRef>& hostRef);
  // The same, from the section reference of a host section property value.
  explicit SectionRefValue(const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionValue>& hostValue);
  // A copy of ref whose two ends take the orientation's vector (second vector three
  // zeros, marked given) and reference, and whose fore and aft offsets are the first
  // three numbers of the offset value's fore and aft offsets; missing numbers are 0.
  SectionRefValue(const SectionRefValue& ref, const SectionOrientationValue& orientation,
                  const SectionOffsetValue& offset);
  SectionRefValue(const SectionRefValue&) = default;
  SectionRefValue& operator=(const SectionRefValue&) = default;
  virtual ~SectionRefValue() = default;

  bool IsTapered() const { return tapered_; }
  void SetTapered(bool tapered) { tapered_ = tapered; }
  int ForeSectionId() const { return fore_.sectionId; }
  void SetForeSectionId(int id) { fore_.sectionId = id; }
  int AftSectionId() const { return aft_.sectionId; }
  void SetAftSectionId(int id) { aft_.sectionId = id; }

  // Both ends: orientation vector a, second vector b, marked given.
  void SetVectors(const std::vector<double>& a, const std::vector<double>& b);
  // Copies the fore end's two vectors out when they were given; returns that flag.
  bool GetVectors(std::vector<double>& a, std::vector<double>& b) const;
  // The end's offset becomes the three numbers at p.
  void SetForeOffset(const double p[3]);
  void SetAftOffset(const double p[3]);
  // Both ends' orientation reference.
  void SetReferences(int reference);
  void SetEndValues(double fore, double aft);

  bool ForeOrientationGiven() const { return fore_.orientationGiven; }
  int ForeReference() const { return fore_.orientationReference; }
  double ForeEndValue() const { return fore_.endValue; }
  double AftEndValue() const { return aft_.endValue; }
  const std::vector<double>& ForeOffset() const { return fore_.offset; }
  const std::vector<double>& AftOffset() const { return aft_.offset; }
  // Null when none.
  const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionRef>& HostRef() const { return hostRef_; }

  // Equal tapered flags and fore ends; the aft ends count as well when the beam is
  // tapered or either value has an aft section.
  bool operator==(const SectionRefValue& other) const;
  bool operator!=(const SectionRefValue& other) const { return !(*this == other); }
  // Tapered first, then by fore end, then (where the aft ends count) by aft end.
  bool operator<(const SectionRefValue& other) const;

 private:
  // True when the aft ends take part in comparisons of the two values.
  bool AftCounts(const SectionRefValue& other) const;

  bool tapered_ = false;
  SectionEndData fore_;
  SectionEndData aft_;
  Trel::Caeapi::CPtr<Trel::Caeapi::ISectionRef> hostRef_;
};

class SectionOrientationValue {
 public:
  // Flag true, kind 0, empty vector, reference 0, no host value.
  SectionOrientationValue() = default;
  // Flag, three vector numbers and reference from the host value, kind 0; a null
  // value leaves the defaults.
  explicit SectionOrientationValue(
      const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOrientationValue>& hostValue);
  SectionOrientationValue(const SectionOrientationValue&) = default;
  SectionOrientationValue& operator=(const SectionOrientationValue&) = default;
  virtual ~SectionOrientationValue() = default;

  bool Flag() const { return flag_; }
  void SetFlag(bool flag) { flag_ = flag; }
  std::vector<double>& Vector() { return vector_; }
  const std::vector<double>& Vector() const { return vector_; }
  // The kind that goes with the vector when the value is sent to the host by vector.
  int Kind() const { return kind_; }
  // The host orientation's reference; 0 for none.
  int Reference() const { return reference_; }
  void SetReference(int reference) { reference_ = reference; }
  // Sets kind and vector, and resets the reference to 0.
  void Set(int kind, const std::vector<double>& vector);
  const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOrientationValue>& HostValue() const {
    return hostValue_;
  }

  // Equal flags, references and vectors; the kind is not compared.
  bool operator==(const SectionOrientationValue& other) const;
  bool operator!=(const SectionOrientationValue& other) const { return !(*this == other); }
  // By flag, then vector; kind and reference take no part.
  bool operator<(const SectionOrientationValue& other) const;

 private:
  bool flag_ = true;
  int kind_ = 0;
  std::vector<double> vector_;
  int reference_ = 0;
  Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOrientationValue> hostValue_;
};

class SectionOffsetValue {
 public:
  // Both flags true, both offsets empty, no host value.
  SectionOffsetValue() = default;
  // Both flags and three numbers of each offset from the host value; a null value
  // leaves the defaults.
  explicit SectionOffsetValue(
      const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOffsetValue>& hostValue);
  SectionOffsetValue(const SectionOffsetValue&) = default;
  SectionOffsetValue& operator=(const SectionOffsetValue&) = default;
  virtual ~SectionOffsetValue() = default;

  // The first flag: the one sent to the host.
  bool Flag() const { return flag_; }
  void SetFlag(bool flag) { flag_ = flag; }
  bool SecondFlag() const { return secondFlag_; }
  std::vector<double>& ForeOffset() { return foreOffset_; }
  const std::vector<double>& ForeOffset() const { return foreOffset_; }
  std::vector<double>& AftOffset() { return aftOffset_; }
  const std::vector<double>& AftOffset() const { return aftOffset_; }
  void SetForeOffset(const std::vector<double>& offset) { foreOffset_ = offset; }
  void SetAftOffset(const std::vector<double>& offset) { aftOffset_ = offset; }
  const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOffsetValue>& HostValue() const {
    return hostValue_;
  }

  // Equal flags and equal fore and aft offsets.
  bool operator==(const SectionOffsetValue& other) const;
  bool operator!=(const SectionOffsetValue& other) const { return !(*this == other); }
  // By first flag, second flag, fore offset, aft offset.
  bool operator<(const SectionOffsetValue& other) const;

 private:
  bool flag_ = true;
  bool secondFlag_ = true;
  std::vector<double> foreOffset_;
  std::vector<double> aftOffset_;
  Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOffsetValue> hostValue_;
};

}  // namespace BrennVorn
