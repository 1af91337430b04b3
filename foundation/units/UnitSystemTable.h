// The unit systems between which values are converted, numbered 0 to 10.
//
// Each system has a conversion record (scale factors against SI, temperature zero
// points and a flag that says whether temperatures are on the relative or the
// absolute scale) and a row of texts (code, description, unit names). The records
// are process-wide and built on first use; the temperature flags are the only
// state that changes afterwards, and a change is seen by every later conversion
// from or to that system. Nothing here is guarded for use from several threads.
#pragma once

namespace Brenn {

// One conversion record. The default record has id 0, every double 1.0 (the
// temperature zero and the absolute shift included) and the flag 1.
struct UnitSystem {
  int id = 0;
  double length = 1.0;            // system units per metre
  double mass = 1.0;              // system units per kilogram
  double temperatureScale = 1.0;  // system degrees per kelvin
  double temperatureZero = 1.0;   // 0 degrees Celsius on the system's relative scale
  double absoluteShift = 1.0;     // relative to absolute scale, in system degrees
  double time = 1.0;              // system units per second
  double angle = 1.0;             // system units per radian
  double charge = 1.0;            // system units per coulomb
  // 1: temperatures on the relative scale (deg Celsius, deg Fahrenheit);
  // 0: on the absolute scale (Kelvin, Rankine).
  int relativeTemperature = 1;

  // The value of 0 degrees Celsius on the scale in use: the temperature zero, plus
  // the absolute shift when the system works on the absolute scale.
  double CelsiusZero() const {
    return relativeTemperature == 0 ? temperatureZero + absoluteShift : temperatureZero;
  }
};

class UnitSystemTable {
 public:
  UnitSystemTable() = delete;

  // Fills the table with the eleven records when it is empty; Get calls it first.
  static void Build();
  // The record of that id, or the static default record for an id not in the table.
  // The reference stays valid for the life of the process.
  static const UnitSystem& Get(int id);

  // The temperature flag of the system; true for an unknown id.
  static bool IsRelativeTemperature(int id);
  // Stores the flag in the system's record (1 for true, 0 for false); an unknown id
  // changes nothing, the default record included.
  static void SetRelativeTemperature(int id, bool relative);
  // Grows with every flag change, so that conversions cached from the records can
  // tell when they are stale.
  static unsigned long FlagGeneration() { return flagGeneration_; }

  // Texts of a system, or null for an id without a row.
  static const char* Code(int id);
  static const char* Description(int id);
  static const char* LengthUnit(int id);
  static const char* TimeUnit(int id);
  static const char* MassUnit(int id);
  static const char* ForceUnit(int id);
  // The relative temperature unit of the record's system when the record's flag is
  // 1, else the absolute one; null for an id without a row.
  static const char* TemperatureUnit(const UnitSystem& record);

 private:
  static inline unsigned long flagGeneration_ = 0;
};

// Sets a system's temperature flag for a scope and gives the system its flag of
// before at the scope's end: the scale of one file's temperatures is no scale of
// the commands that follow it in the process.
class RelativeTemperatureScope {
 public:
  RelativeTemperatureScope(int id, bool relative)
      : id_(id), was_(UnitSystemTable::IsRelativeTemperature(id)) {
    UnitSystemTable::SetRelativeTemperature(id, relative);
  }
  ~RelativeTemperatureScope() { UnitSystemTable::SetRelativeTemperature(id_, was_); }
  RelativeTemperatureScope(const RelativeTemperatureScope&) = delete;
  RelativeTemperatureScope& operator=(const RelativeTemperatureScope&) = delete;

 private:
  int id_;
  bool was_;
};

}  // namespace Brenn
