// The process-wide converter of values between two unit systems of the
// unit-system table: a source system (the units in which values arrive) and a
// target system (the units wanted). A value is converted by its physical-quantity
// id, whose exponents decide the factor and whether the temperature zero points
// apply. While either system is unset (-1), or both are the same, every conversion
// is the identity. The value -777777 ("not set") is never converted.
//
// There is one instance, created on first use; it is not guarded for use from
// several threads (everything runs on the host's calling thread).
#pragma once

#include <array>
#include <cstddef>

#include "foundation/units/QuantityTable.h"
#include "foundation/units/UnitMath.h"
#include "foundation/units/UnitSystemTable.h"

namespace Brenn {

class UnitsConverter {
 public:
  // The instance, created with both systems unset when there is none.
  static UnitsConverter& Get();
  // Deletes the instance; references obtained from Get are invalid afterwards and
  // the next Get creates a fresh instance with both systems unset.
  static void Release();

  UnitsConverter(const UnitsConverter&) = delete;
  UnitsConverter& operator=(const UnitsConverter&) = delete;

  int GetSourceSystem() const { return source_; }
  int GetTargetSystem() const { return target_; }
  void SetSourceSystem(int id) { SetSystems(id, target_); }
  void SetTargetSystem(int id) { SetSystems(source_, id); }
  void SetSystems(int sourceId, int targetId) {
    source_ = sourceId;
    target_ = targetId;
    ++epoch_;
  }

  // The temperature flags live in the unit-system table, so a flag set here holds
  // for every conversion from or to that system, on either side.
  bool IsSourceRelativeTemperature() const;
  bool IsTargetRelativeTemperature() const;
  // true: temperatures on the relative scale (deg Celsius, deg Fahrenheit);
  // false: on the absolute scale (Kelvin, Rankine). Nothing happens while the
  // system is unset or unknown.
  void SetSourceRelativeTemperature(bool relative);
  void SetTargetRelativeTemperature(bool relative);

  // The value converted from the source to the target system.
  double Convert(int quantityId, double value) const {
    if (quantityId >= 0 && quantityId < kCachedQuantities) {
      const CacheEntry& entry = cache_[static_cast<std::size_t>(quantityId)];
      if (__builtin_expect(IsFresh(entry), 1)) return entry.conversion.Apply(value);
    }
    return ConvertAndCache(quantityId, value);
  }
  // Converts n values (nothing for n <= 0); in and out may be the same array.
  // Unknown ids and id 0 ("Unitless") copy in to out. Electric units are not
  // converted: voltage, current, resistance and conductance are kept as they are,
  // voltage per temperature converts as one over temperature and resistivity as a
  // length.
  void ConvertValues(int quantityId, int n, const double* in, double* out) const;
  // One value converted between the two given systems; the converter's own systems
  // are not changed. Equal ids return the value as it is.
  double ConvertBetween(int quantityId, double value, int sourceId, int targetId) const;
  // Converts n values of the given exponents from the source to the target system.
  void ConvertArray(const QuantityExponents& exponents, int n, const double* in, double* out) const;

 private:
  // Conversions by quantity id are cached for the current systems and flags; ids
  // from 0 up to this bound cover the whole quantity table.
  static constexpr int kCachedQuantities = 90;

  struct CacheEntry {
    LinearConversion conversion;
    // Valid while equal to epoch_ plus the table's flag generation; both only grow,
    // so any change of systems or flags makes every entry stale.
    unsigned long stamp = 0;
  };

  UnitsConverter() = default;

  bool IsFresh(const CacheEntry& entry) const {
    return entry.stamp == epoch_ + UnitSystemTable::FlagGeneration();
  }
  // The conversion of the quantity for the current systems and flags, taken from
  // the cache and refreshed there when stale.
  const LinearConversion& Cached(int quantityId) const;
  double ConvertAndCache(int quantityId, double value) const;

  int source_ = -1;
  int target_ = -1;
  // Grows with every change of the systems.
  unsigned long epoch_ = 1;
  mutable std::array<CacheEntry, kCachedQuantities> cache_{};
};

}  // namespace Brenn
