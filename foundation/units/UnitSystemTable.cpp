/*
 * Keeps two process-wide tables keyed by the same ids: constant unit texts, and numeric records
 * built on first use. Lookups of records go through FindRecord, which builds the table when needed
 * and searches it by binary search; texts are found by a linear scan and need no build. After the
 * build, the relative-temperature flag is the one part of a record that changes here, and
 * flagGeneration_ counts its settings.
 */
#include "foundation/units/UnitSystemTable.h"

#include <algorithm>
#include <vector>

namespace Brenn {

namespace {

// The texts of one unit system.
struct UnitSystemText {
  int id;
  const char* code;
  const char* description;
  const char* lengthUnit;
  const char* timeUnit;
  const char* massUnit;
  const char* forceUnit;
  const char* relativeTemperatureUnit;
  const char* absoluteTemperatureUnit;
};

// Ended by a row with id -1.
const UnitSystemText kUnitSystemTexts[] = {
    {0, "SI", "Meter (newton)", "meter", "sec", "kilogram (kg)", "newton (N)", "deg Celsius",
     "Kelvin"},
    {1, "BG", "Foot (pound f)", "foot", "sec", "lbf-sec**2/ft", "pound (lbf)", "deg Fahrenheit",
     "Rankine"},
    {2, "MG", "Meter (kilogram f)", "meter", "sec", "kgf-sec**2/m", "kilogram (kgf)", "deg Celsius",
     "Kelvin"},
    {3, "BA", "Foot (poundal)", "foot", "sec", "pound (lbm)", "poundal (pdl)", "deg Fahrenheit",
     "Rankine"},
    {4, "MM", "mm (milli-newton)", "mm", "sec", "kilogram (kg)", "milli-newton", "deg Celsius",
     "Kelvin"},
    {5, "CM", "cm (centi-newton)", "cm", "sec", "kilogram (kg)", "centi-newton", "deg Celsius",
     "Kelvin"},
    {6, "IN", "Inch (pound f)", "inch", "sec", "lbf-sec**2/in", "pound (lbf)", "deg Fahrenheit",
     "Rankine"},
    {7, "GM", "mm (kilogram f)", "mm", "sec", "kgf-sec**2/mm", "kilogram (kgf)", "deg Celsius",
     "Kelvin"},
    {8, "MN", "mm (newton)", "mm", "sec", "ton (t)", "newton (N)", "deg Celsius", "Kelvin"},
    {9, "MM", "mm (milli-newton)", "mm", "sec", "kilogram (kg)", "milli-newton", "deg Celsius",
     "Kelvin"},
    {10, "IN", "Inch (pound f)", "inch", "sec", "lbf-sec**2/in", "pound (lbf)", "deg Fahrenheit",
     "Rankine"},
    {-1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The scan stops at the end row before comparing ids, so asking for -1 gives null, not the row of
// null texts.
const UnitSystemText* FindText(int id) {
  for (const UnitSystemText* row = kUnitSystemTexts; row->id != -1; ++row) {
    if (row->id == id) return row;
  }
  return nullptr;
}

// The member pointer picks the column, so one lookup serves all the text getters. An unknown id
// gives null, which callers have to expect.
const char* TextOf(int id, const char* UnitSystemText::*text) {
  const UnitSystemText* row = FindText(id);
  return row != nullptr ? row->*text : nullptr;
}

// A local static is created on first call, so the table can be used even while other static
// objects are being initialised.
std::vector<UnitSystem>& Records() {
  static std::vector<UnitSystem> records;
  return records;
}

const UnitSystem& DefaultRecord() {
  static const UnitSystem record;
  return record;
}

// The record of id in the table, or null.
UnitSystem* FindRecord(int id) {
  // Build reaches the vector through Records, not through this function, so the two do not call
  // each other in a loop.
  if (Records().empty()) UnitSystemTable::Build();
  std::vector<UnitSystem>& records = Records();
  // Binary search relies on the ascending ids that Build leaves behind.
  auto found = std::lower_bound(records.begin(), records.end(), id,
                                [](const UnitSystem& record, int key) { return record.id < key; });
  // lower_bound gives the first id not below the key, which may be a larger one, so equality has
  // to be checked.
  return found != records.end() && found->id == id ? &*found : nullptr;
}

// A record with SI time, angle and charge and the relative temperature scale.
UnitSystem Record(int id, double length, double mass, double temperatureScale,
                  double temperatureZero, double absoluteShift) {
  // Fields not set below keep the defaults of UnitSystem.
  UnitSystem record;
  record.id = id;
  record.length = length;
  record.mass = mass;
  record.temperatureScale = temperatureScale;
  record.temperatureZero = temperatureZero;
  record.absoluteShift = absoluteShift;
  return record;
}

}  // namespace

void UnitSystemTable::Build() {
  std::vector<UnitSystem>& records = Records();
  // Filling again would overwrite flags set through SetRelativeTemperature and invalidate
  // references handed out by Get.
  if (!records.empty()) return;
  const double inch = 39.370078740157474;  // inches per metre
  const double foot = 3.280839895013123;   // feet per metre
  // lbf-sec**2/in per kilogram: one over (inches per metre times newtons per lbf).
  const double inchMass = 1.0 / (inch * 4.448222);
  // The standard gravity: a kilogram-force is 9.80665 N, as other tools write it.
  const double kilogramForce = 9.80665;
  // Masses are units per kilogram: id 2 has 1 / 9.80665 = 0.10197, and id 7 a thousandth of that
  // because its length is in mm. Ids 4 and 9 hold the same numbers, as do 6 and 10, but each is a
  // record of its own with its own temperature flag.
  records = {
      Record(0, 1, 1, 1, 0, 273.15),
      Record(1, foot, 0.06852175993014736, 1.8, 32, 459.67),
      Record(2, 1, 1.0 / kilogramForce, 1, 0, 273.15),
      Record(3, foot, 2.2046225, 1.8, 32, 459.67),
      Record(4, 1000, 1, 1, 0, 273.15),
      Record(5, 100, 1, 1, 0, 273.15),
      Record(6, inch, inchMass, 1.8, 32, 459.67),
      Record(7, 1000, 1.0 / (1000 * kilogramForce), 1, 0, 273.15),
      Record(8, 1000, 0.001, 1, 0, 273.15),
      Record(9, 1000, 1, 1, 0, 273.15),
      Record(10, inch, inchMass, 1.8, 32, 459.67),
  };
  // Keeps the order FindRecord needs even if a row is added out of sequence above.
  std::stable_sort(records.begin(), records.end(),
                   [](const UnitSystem& a, const UnitSystem& b) { return a.id < b.id; });
}

// An unknown id gets the shared default record, so the id of the result tells nothing about
// whether the lookup succeeded.
const UnitSystem& UnitSystemTable::Get(int id) {
  const UnitSystem* record = FindRecord(id);
  return record != nullptr ? *record : DefaultRecord();
}

bool UnitSystemTable::IsRelativeTemperature(int id) { return Get(id).relativeTemperature != 0; }

void UnitSystemTable::SetRelativeTemperature(int id, bool relative) {
  // Going through FindRecord rather than Get leaves the default record untouched: an unknown id
  // changes nothing and is not counted.
  if (UnitSystem* record = FindRecord(id)) {
    record->relativeTemperature = relative ? 1 : 0;
    // Counts each accepted call, even one that sets the flag to the value it already had.
    ++flagGeneration_;
  }
}

// Codes are not unique: ids 4 and 9 both give "MM", 6 and 10 both give "IN".
const char* UnitSystemTable::Code(int id) { return TextOf(id, &UnitSystemText::code); }

const char* UnitSystemTable::Description(int id) {
  return TextOf(id, &UnitSystemText::description);
}

const char* UnitSystemTable::LengthUnit(int id) { return TextOf(id, &UnitSystemText::lengthUnit); }

const char* UnitSystemTable::TimeUnit(int id) { return TextOf(id, &UnitSystemText::timeUnit); }

const char* UnitSystemTable::MassUnit(int id) { return TextOf(id, &UnitSystemText::massUnit); }

const char* UnitSystemTable::ForceUnit(int id) { return TextOf(id, &UnitSystemText::forceUnit); }

// The flag comes from the record passed in, not from the table, so a changed copy gets the unit of
// its own flag: id 0 gives "deg Celsius" for 1 and "Kelvin" otherwise.
const char* UnitSystemTable::TemperatureUnit(const UnitSystem& record) {
  return TextOf(record.id, record.relativeTemperature == 1
                               ? &UnitSystemText::relativeTemperatureUnit
                               : &UnitSystemText::absoluteTemperatureUnit);
}

}  // namespace Brenn
