// The process-wide switch between the metric (1) and the English (2) case of the
// solver's files, which state some values with an extra factor on top of the
// model's unit system: degrees per radian for angles and, for English models, a
// fixed factor for some further unit kinds. Not guarded for use from several
// threads (everything runs on the host's calling thread).
#pragma once

namespace Brenn {

// Unit kinds of the thermal values that an English model holds in its own
// energy unit: the factor of the kind turns such a value into the unit of the
// model's coherent system (inch, lbf-s^2/in, second), and dividing by it turns
// a coherent value into the one the model holds. Every reader and writer of a
// thermal value uses these, so that one English model holds one scale.
constexpr int kHeatFluxUnitKind = 19;
constexpr int kConvectionUnitKind = 20;
constexpr int kConductivityUnitKind = 21;
constexpr int kSpecificHeatUnitKind = 23;
constexpr int kHeatLoadUnitKind = 27;

class UnitSelector {
 public:
  // The selector, created as 1 on first use and kept for the life of the process.
  static UnitSelector& Get();

  UnitSelector(const UnitSelector&) = delete;
  UnitSelector& operator=(const UnitSelector&) = delete;

  // 1 for metric, 2 for English; any value other than 1 counts as English.
  void Set(int value) { value_ = value; }
  int Value() const { return value_; }

  // The factor of a unit kind of the solver's files (not a quantity id): the value
  // is multiplied by it when it is written. 1 for every kind without a factor.
  double Factor(int unitKind) const;
  // A value of the files in the model's units: divided by the kind's factor.
  // The "not set" mark -777777 (as a writer rounds it) is no value: it stays
  // the mark, exactly.
  double FromFile(double value, int unitKind) const;
  // A value of the model's units as the files give it: times the kind's factor;
  // the mark stays the mark.
  double ToFile(double value, int unitKind) const;

 private:
  UnitSelector() = default;

  int value_ = 1;
};

}  // namespace Brenn
