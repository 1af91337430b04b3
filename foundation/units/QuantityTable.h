// The physical quantities by which values are converted between unit systems.
//
// A quantity is an integer id with a name and the integer exponents of its
// dimensions. The host states the unit of a value by a dimension record
// (QuantityDimensions); the table maps such a record, or a quantity name, to an id
// and gives the name and exponents of an id. The table is process-wide, built on
// first use and never changed afterwards; it is not guarded for use from several
// threads (everything runs on the host's calling thread).
#pragma once

#include <string>

namespace Brenn {

// Dimension exponents in the order of a table row.
struct QuantityExponents {
  int length = 0;
  int mass = 0;
  int temperature = 0;
  // 1 for a temperature level, which converts with the scales' zero points; 0 for
  // every other quantity, temperature differences included.
  int absolute = 0;
  int time = 0;
  int angle = 0;
  int charge = 0;
};

bool operator==(const QuantityExponents& a, const QuantityExponents& b);
inline bool operator!=(const QuantityExponents& a, const QuantityExponents& b) { return !(a == b); }

// The exponents of a quantity as a dimension record of the host's order (time
// first), and back: the one place where the two orders meet. D is any record
// with the members time, length, mass, temperature, absolute, angle and charge
// (QuantityDimensions, the host's own record of a value's unit), so that whoever
// states a unit takes its exponents from the quantity table rather than from a
// copy of its own.
template <class D>
D DimensionsOf(const QuantityExponents& e) {
  D d{};
  d.time = e.time;
  d.length = e.length;
  d.mass = e.mass;
  d.temperature = e.temperature;
  d.absolute = e.absolute;
  d.angle = e.angle;
  d.charge = e.charge;
  return d;
}
template <class D>
QuantityExponents ExponentsOf(const D& d) {
  QuantityExponents e;
  e.length = d.length;
  e.mass = d.mass;
  e.temperature = d.temperature;
  e.absolute = d.absolute;
  e.time = d.time;
  e.angle = d.angle;
  e.charge = d.charge;
  return e;
}

// One row of the quantity table. The default row has id 0, an empty name and no
// dimensions.
struct PhysicalQuantity {
  int id = 0;
  std::string name;
  QuantityExponents exponents;
};

// The dimension record that host values fill in: the same exponents as a row, in
// the host's order (time first).
struct QuantityDimensions {
  int time = 0;
  int length = 0;
  int mass = 0;
  int temperature = 0;
  int absolute = 0;
  int angle = 0;
  int charge = 0;
};

inline bool operator==(const QuantityDimensions& a, const QuantityDimensions& b) {
  return ExponentsOf(a) == ExponentsOf(b);
}
inline bool operator!=(const QuantityDimensions& a, const QuantityDimensions& b) {
  return !(a == b);
}

// The process-wide quantity table: 89 rows with the ids 0 to 44 and 46 to 89.
// Several ids share exponents and some share names; every search by exponents or
// by name returns the lowest matching id.
class QuantityTable {
 public:
  QuantityTable() = delete;

  // Fills the table when it is empty; every other operation calls it first.
  static void Build();
  // The row with that id, or the static default row (id 0, empty name) when the
  // table has none. The reference stays valid for the life of the process.
  static const PhysicalQuantity& Get(int id);
  // The lowest id whose exponents equal the record's, or 0 when none does.
  static int FindByDimensions(const QuantityDimensions& dimensions);
  static int FindByExponents(const QuantityExponents& exponents);
  // The lowest id whose name equals name exactly (case counts), or 0.
  static int FindByName(const std::string& name);
  // The name of the row with that id, or "Unknown" when there is none.
  static std::string GetName(int id);
};

}  // namespace Brenn
