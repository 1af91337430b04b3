/*
 * Turns a quantity id and a pair of unit systems into a linear conversion and applies it to one
 * value or an array. The id gives exponents, and these with the two system records give a factor,
 * plus a shift for a temperature level. Conversions between the current systems are cached per id,
 * while calls that bring their own systems or exponents compute theirs afresh. The temperature
 * flags sit in the shared unit-system table, whose generation counter is part of each cache stamp.
 */
#include "foundation/units/UnitsConverter.h"

#include <memory>

namespace Brenn {

namespace {

// Holding a pointer instead of the object lets Release destroy the converter and a later Get build
// a new one.
std::unique_ptr<UnitsConverter>& Instance() {
  static std::unique_ptr<UnitsConverter> instance;
  return instance;
}

// The exponents by which a quantity converts. The electric units are not
// converted, so only the non-electric part of an electric quantity is kept.
QuantityExponents ConversionExponents(const PhysicalQuantity& quantity) {
  QuantityExponents exponents;
  switch (quantity.id) {
    case 43:  // voltage
    case 70:  // current
    case 71:  // resistance
    case 73:  // conductance
      break;
    case 63:  // voltage per temperature
    case 74:
      // With 1.0 degrees per kelvin in the source and 1.8 in the target, the factor is 1.8 to the
      // power -1, about 0.556.
      exponents.temperature = -1;
      break;
    case 72:  // resistivity
      exponents.length = 1;
      break;
    default:
      exponents = quantity.exponents;
      break;
  }
  return exponents;
}

// The conversion of values with the given exponents from system sourceId to
// targetId.
LinearConversion ForExponents(int sourceId, int targetId, const QuantityExponents& e) {
  // An unset system must be caught before the lookup: Get would answer -1 with the default record,
  // and its 1.0 values would produce a real scaling instead of the identity.
  if (sourceId == -1 || targetId == -1 || sourceId == targetId) return LinearConversion();
  const UnitSystem& s = UnitSystemTable::Get(sourceId);
  const UnitSystem& t = UnitSystemTable::Get(targetId);
  double factor = 1.0;
  // Records hold units per SI unit, so target over source is the factor: from metres (1.0) to
  // millimetres (1000.0) a length is multiplied by 1000 and an area, exponent 2, by 1000000.
  if (e.length != 0) factor *= IntegerPower(t.length / s.length, e.length);
  if (e.mass != 0) factor *= IntegerPower(t.mass / s.mass, e.mass);
  if (e.temperature != 0) {
    factor *= IntegerPower(t.temperatureScale / s.temperatureScale, e.temperature);
  }
  if (e.time != 0) factor *= IntegerPower(t.time / s.time, e.time);
  if (e.angle != 0) factor *= IntegerPower(t.angle / s.angle, e.angle);
  if (e.charge != 0) factor *= IntegerPower(t.charge / s.charge, e.charge);
  // A temperature level moves from the source's zero point to the target's.
  return e.absolute != 0 ? LinearConversion::Shift(factor, s.CelsiusZero(), t.CelsiusZero())
                         : LinearConversion::Scale(factor);
}

// The conversion of quantity quantityId from system sourceId to targetId.
LinearConversion ForQuantity(int sourceId, int targetId, int quantityId) {
  const PhysicalQuantity& quantity = QuantityTable::Get(quantityId);
  // "Unitless" and unknown quantities are not converted.
  if (quantity.id == 0) return LinearConversion();
  return ForExponents(sourceId, targetId, ConversionExponents(quantity));
}

}  // namespace

UnitsConverter& UnitsConverter::Get() {
  std::unique_ptr<UnitsConverter>& instance = Instance();
  // The constructor is private, so std::make_unique could not call it.
  if (!instance) instance.reset(new UnitsConverter());
  return *instance;
}

void UnitsConverter::Release() { Instance().reset(); }

bool UnitsConverter::IsSourceRelativeTemperature() const {
  return UnitSystemTable::IsRelativeTemperature(source_);
}

bool UnitsConverter::IsTargetRelativeTemperature() const {
  return UnitSystemTable::IsRelativeTemperature(target_);
}

void UnitsConverter::SetSourceRelativeTemperature(bool relative) {
  // epoch_ needs no step here, because the table's flag generation already enters the stamp.
  UnitSystemTable::SetRelativeTemperature(source_, relative);
}

void UnitsConverter::SetTargetRelativeTemperature(bool relative) {
  UnitSystemTable::SetRelativeTemperature(target_, relative);
}

void UnitsConverter::ConvertValues(int quantityId, int n, const double* in, double* out) const {
  if (!HasValues(n, in, out)) return;
  if (quantityId >= 0 && quantityId < kCachedQuantities) {
    Cached(quantityId).Apply(n, in, out);
  } else {
    ForQuantity(source_, target_, quantityId).Apply(n, in, out);
  }
}

double UnitsConverter::ConvertBetween(int quantityId, double value, int sourceId,
                                      int targetId) const {
  // Bypasses the cache, whose entries hold only for source_ and target_.
  return ForQuantity(sourceId, targetId, quantityId).Apply(value);
}

void UnitsConverter::ConvertArray(const QuantityExponents& exponents, int n, const double* in,
                                  double* out) const {
  if (HasValues(n, in, out)) ForExponents(source_, target_, exponents).Apply(n, in, out);
}

const LinearConversion& UnitsConverter::Cached(int quantityId) const {
  CacheEntry& entry = cache_[static_cast<std::size_t>(quantityId)];
  // A new converter has epoch_ 1 and stamps of 0, so no entry counts as fresh before it is first
  // filled.
  if (!IsFresh(entry)) {
    entry.conversion = ForQuantity(source_, target_, quantityId);
    entry.stamp = epoch_ + UnitSystemTable::FlagGeneration();
  }
  return entry.conversion;
}

double UnitsConverter::ConvertAndCache(int quantityId, double value) const {
  // Convert also comes here for ids outside the cache, so the range is tested again before
  // indexing.
  if (quantityId >= 0 && quantityId < kCachedQuantities) return Cached(quantityId).Apply(value);
  return ForQuantity(source_, target_, quantityId).Apply(value);
}

}  // namespace Brenn
