/*
 * Fills the beam section values from host objects and gives each a tolerance-based equality and
 * order. Orientation and offset values copy their numbers out of the host once, in their
 * constructors; the three-argument SectionRefValue constructor then merges one of each into the
 * two ends of a copied section reference. A host section reference supplies only the tapered flag,
 * so the section ids must be set before comparisons can tell sections apart. The comparisons of
 * the larger types are built from those of SectionEndData, which in turn rest on CompareSequences.
 */
#include "brenn_api/access/values/SectionValues.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace BrennVorn {

namespace {

// -1, 0 or 1: the shorter sequence first, otherwise the first pair that differs by
// at least the tolerance decides. 0 means equal with every pair closer than it.
int CompareSequences(const std::vector<double>& a, const std::vector<double>& b) {
  // Length is settled first, so {5} comes before {1, 2} whatever the numbers, and the loop can
  // index b with a's length.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Of {1, 2, 3} and {1, 2, 4}, the first two pairs are skipped and the third decides: -1.
    if (std::fabs(a[i] - b[i]) >= kSectionTolerance) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Same length, every pair no further apart than the tolerance.
bool SequencesWithin(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) > kSectionTolerance) return false;
  }
  return true;
}

// The first three numbers of an offset; numbers it lacks are 0, the offset of an
// end that was never moved.
std::vector<double> FirstThree(const std::vector<double>& offset) {
  std::vector<double> three(3, 0.0);
  // Capped at three so that a longer offset cannot run past the buffer: {1, 2} gives {1, 2, 0} and
  // {1, 2, 3, 4} gives {1, 2, 3}.
  std::copy_n(offset.begin(), std::min<std::size_t>(offset.size(), 3), three.begin());
  return three;
}

}  // namespace

bool SectionEndData::operator==(const SectionEndData& other) const {
  return sectionId == other.sectionId && CompareSequences(orientation, other.orientation) == 0 &&
         CompareSequences(second, other.second) == 0 &&
         orientationReference == other.orientationReference &&
         CompareSequences(offset, other.offset) == 0 &&
         std::fabs(endValue - other.endValue) <= kSectionTolerance;
}

bool SectionEndData::operator<(const SectionEndData& other) const {
  if (sectionId != other.sectionId) return sectionId < other.sectionId;
  // A nonzero result decides the order here; 0 means equal within the tolerance and passes the
  // decision to the next field.
  if (int c = CompareSequences(orientation, other.orientation)) return c < 0;
  if (int c = CompareSequences(second, other.second)) return c < 0;
  if (orientationReference != other.orientationReference)
    return orientationReference < other.orientationReference;
  if (int c = CompareSequences(offset, other.offset)) return c < 0;
  // Subtracting the tolerance matches the <= in operator==: end values it takes as equal never put
  // one end before the other.
  return endValue < other.endValue - kSectionTolerance;
}

// The null test comes first, so IsTapered is never called through a null handle; without a
// reference the beam counts as untapered.
SectionRefValue::SectionRefValue(const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionRef>& hostRef)
    : tapered_(hostRef && hostRef->IsTapered()), hostRef_(hostRef) {}

// A null value is turned into a null reference, which the constructor above already handles.
SectionRefValue::SectionRefValue(const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionValue>& hostValue)
    : SectionRefValue(hostValue ? hostValue->SectionRef()
                                : Trel::Caeapi::CPtr<Trel::Caeapi::ISectionRef>()) {}

// Delegating to the copy constructor first keeps the section ids, tapered flag, end values and
// host reference of ref; the body then overwrites only orientation and offset data.
SectionRefValue::SectionRefValue(const SectionRefValue& ref,
                                 const SectionOrientationValue& orientation,
                                 const SectionOffsetValue& offset)
    : SectionRefValue(ref) {
  for (SectionEndData* end : {&fore_, &aft_}) {
    // The vector is taken at whatever length it has, so a default orientation value leaves it
    // empty although it is marked given.
    end->orientation = orientation.Vector();
    end->second.assign(3, 0.0);
    end->orientationGiven = true;
    end->orientationReference = orientation.Reference();
  }
  fore_.offset = FirstThree(offset.ForeOffset());
  aft_.offset = FirstThree(offset.AftOffset());
}

// The orientation reference of each end is left alone; SetReferences changes it separately.
void SectionRefValue::SetVectors(const std::vector<double>& a, const std::vector<double>& b) {
  for (SectionEndData* end : {&fore_, &aft_}) {
    end->orientation = a;
    end->second = b;
    end->orientationGiven = true;
  }
}

bool SectionRefValue::GetVectors(std::vector<double>& a, std::vector<double>& b) const {
  // Reading the fore end is enough, since the code that sets the vectors writes the same pair to
  // both ends. When nothing was given, a and b keep their contents.
  if (fore_.orientationGiven) {
    a = fore_.orientation;
    b = fore_.second;
  }
  return fore_.orientationGiven;
}

// p must point to at least three doubles, as the array bound in the parameter is not checked. The
// old offset is replaced whatever its length.
void SectionRefValue::SetForeOffset(const double p[3]) { fore_.offset.assign(p, p + 3); }

void SectionRefValue::SetAftOffset(const double p[3]) { aft_.offset.assign(p, p + 3); }

void SectionRefValue::SetReferences(int reference) {
  fore_.orientationReference = reference;
  aft_.orientationReference = reference;
}

void SectionRefValue::SetEndValues(double fore, double aft) {
  fore_.endValue = fore;
  aft_.endValue = aft;
}

// The aft end of an untapered beam without an aft section carries nothing of
// meaning. Either value's aft section makes it count, so that equality stays
// symmetric.
bool SectionRefValue::AftCounts(const SectionRefValue& other) const {
  // With both beams untapered, aft ids 0 and 5 give true from either side, while 0 and 0 give
  // false and differing aft offsets are ignored.
  return tapered_ || aft_.sectionId > 0 || other.aft_.sectionId > 0;
}

bool SectionRefValue::operator==(const SectionRefValue& other) const {
  // The tapered flags are compared first because AftCounts looks at this value's flag alone; it is
  // symmetric only once the flags are known to match.
  return tapered_ == other.tapered_ && fore_ == other.fore_ &&
         (!AftCounts(other) || aft_ == other.aft_);
}

bool SectionRefValue::operator<(const SectionRefValue& other) const {
  if (tapered_ != other.tapered_) return tapered_;
  if (fore_ != other.fore_) return fore_ < other.fore_;
  // The fore ends are equal here, so without aft ends to compare neither value precedes the other.
  if (!AftCounts(other)) return false;
  return aft_ != other.aft_ && aft_ < other.aft_;
}

SectionOrientationValue::SectionOrientationValue(
    const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOrientationValue>& hostValue)
    : hostValue_(hostValue) {
  if (!hostValue) return;
  flag_ = hostValue->Flag();
  // Sized before the call, so that the pointer handed to the host has room for three numbers.
  vector_.assign(3, 0.0);
  hostValue->GetVector(vector_.data());
  reference_ = hostValue->Reference();
}

// The flag and the host handle stay as they were.
void SectionOrientationValue::Set(int kind, const std::vector<double>& vector) {
  kind_ = kind;
  vector_ = vector;
  reference_ = 0;
}

bool SectionOrientationValue::operator==(const SectionOrientationValue& other) const {
  return flag_ == other.flag_ && reference_ == other.reference_ &&
         SequencesWithin(vector_, other.vector_);
}

bool SectionOrientationValue::operator<(const SectionOrientationValue& other) const {
  if (flag_ != other.flag_) return flag_;
  return CompareSequences(vector_, other.vector_) < 0;
}

SectionOffsetValue::SectionOffsetValue(
    const Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOffsetValue>& hostValue)
    : hostValue_(hostValue) {
  if (!hostValue) return;
  flag_ = hostValue->FirstFlag();
  secondFlag_ = hostValue->SecondFlag();
  // Each offset gets its three elements before the host is given a pointer to them.
  foreOffset_.assign(3, 0.0);
  hostValue->GetForeOffset(foreOffset_.data());
  aftOffset_.assign(3, 0.0);
  hostValue->GetAftOffset(aftOffset_.data());
}

bool SectionOffsetValue::operator==(const SectionOffsetValue& other) const {
  return flag_ == other.flag_ && secondFlag_ == other.secondFlag_ &&
         SequencesWithin(foreOffset_, other.foreOffset_) &&
         SequencesWithin(aftOffset_, other.aftOffset_);
}

bool SectionOffsetValue::operator<(const SectionOffsetValue& other) const {
  // When the flags differ, this value's own flag is the answer: true here means false in the
  // other, and true sorts first.
  if (flag_ != other.flag_) return flag_;
  if (secondFlag_ != other.secondFlag_) return secondFlag_;
  if (int c = CompareSequences(foreOffset_, other.foreOffset_)) return c < 0;
  return CompareSequences(aftOffset_, other.aftOffset_) < 0;
}

}  // namespace BrennVorn
