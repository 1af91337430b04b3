// Unit systems of imported universal files, described by seven scale factors
// against SI, and the conversion of values between two such systems by the
// quantity codes of the universal-file data. These codes are a code space of their
// own, unrelated to the physical-quantity ids of QuantityTable.
#pragma once

#include <array>
#include <cstddef>

namespace Brenn {

// Seven scale factors, each the number of the system's units that make one SI
// unit. The default set is SI with absolute temperatures (Kelvin).
class UnitFactors {
 public:
  UnitFactors() = default;

  // Stores the seven factors as given.
  void Set(double length, double mass, double force, double temperatureScale,
           double temperatureOffset, double time, double energy);
  // The factors of unit code 1 to 9; any other code leaves the factors unchanged.
  // Temperature mode 1 means absolute temperatures (Kelvin, Rankine, offset 0); any
  // other mode means relative ones (Celsius, Fahrenheit, negative offset).
  void SetFromUnitCode(int unitCode, int temperatureMode);
  // The default set.
  void Reset() { *this = UnitFactors(); }

  double Length() const { return length_; }
  double Mass() const { return mass_; }
  double Force() const { return force_; }
  double TemperatureScale() const { return temperatureScale_; }
  // Added to an SI temperature after scaling: 0 for absolute scales, negative for
  // relative ones.
  double TemperatureOffset() const { return temperatureOffset_; }
  double Time() const { return time_; }
  double Energy() const { return energy_; }

 private:
  double length_ = 1.0;
  double mass_ = 1.0;
  double force_ = 1.0;
  double temperatureScale_ = 1.0;
  double temperatureOffset_ = 0.0;
  double time_ = 1.0;
  double energy_ = 1.0;
};

// Converts values of a quantity code from the "from" factors to the "to" factors.
class UnitConversion {
 public:
  UnitConversion() = default;
  UnitConversion(const UnitFactors& from, const UnitFactors& to) : from_(from), to_(to) {}

  // The scale factor of the quantity code; 1 for a code without dimensions or
  // without a row in the exponent table.
  double Factor(int quantityCode) const;
  // Converts n values (nothing for n <= 0); in and out may be the same array. The
  // temperature codes 3 and 59 also move between the offsets; the value -777777
  // ("not set") is kept as it is.
  void Convert(int quantityCode, int n, const double* in, double* out) const;

  const UnitFactors& From() const { return from_; }
  const UnitFactors& To() const { return to_; }

 private:
  UnitFactors from_;
  UnitFactors to_;
};

// The units of one imported universal file.
class UnitRecord {
 public:
  // The quantity codes of the per-quantity factors, in their order.
  static constexpr std::array<int, 14> kFactorCodes = {7,  26, 47, 84, 80, 16, 83,
                                                       35, 15, 85, 86, 82, 81, 58};

  UnitRecord() = default;

  // Sets the defaults and returns 1.
  int Reset();
  // Recomputes the per-quantity factors from the factors: for each code the value
  // of 1.0 SI unit in the record's units.
  void ComputeFactors();

  int UnitCode() const { return unitCode_; }
  void SetUnitCode(int code) { unitCode_ = code; }
  int TemperatureMode() const { return temperatureMode_; }
  void SetTemperatureMode(int mode) { temperatureMode_ = mode; }
  // The six further unit settings, index 0 to 5; another index throws
  // BrennVorn::Exception.
  int Setting(int index) const;
  void SetSetting(int index, int value);

  // A copy of the factors.
  UnitFactors GetFactors() const { return factors_; }
  // Replaces the factors and recomputes the per-quantity factors.
  void SetFactors(const UnitFactors& factors);
  // The per-quantity factor of one of the codes of kFactorCodes; another code
  // throws BrennVorn::Exception.
  double QuantityFactor(int quantityCode) const;

 private:
  // The index as a position in settings_; throws for an index outside 0 to 5.
  std::size_t SettingIndex(int index) const;

  int unitCode_ = 1;
  int temperatureMode_ = 2;
  std::array<int, 6> settings_ = {1, 1, 1, 1, 1, 1};
  UnitFactors factors_;
  std::array<double, 14> quantityFactors_ = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0,
                                             1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0};
};

}  // namespace Brenn
