/*
 * Gives the model structs their out-of-line behaviour: names for enum values, orthonormal axes for
 * coordinate systems, and storage, comparison and copying of properties. A property keeps common
 * values in place and the rest in a part made on first write; reads without that part fall back to
 * one set of defaults. Equality and hashing work on the bits of numbers, so they agree with each
 * other. Property sets may hold the same property object, and the lookups that hand out a property
 * first swap a shared one for a copy belonging to the set.
 */
#include "host/standin/ModelData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <tuple>

namespace standin {

const char* FamilyName(Family family) {
  switch (family) {
    case Family::None:
      return "None";
    case Family::Fem:
      return "Fem";
    case Family::Sim:
      return "Sim";
    case Family::Solution:
      return "Solution";
    case Family::Step:
      return "Step";
    case Family::Csys:
      return "Csys";
    case Family::Variable:
      return "Variable";
    case Family::FieldTable:
      return "FieldTable";
    case Family::PropertyTable:
      return "PropertyTable";
    case Family::Material:
      return "Material";
    case Family::Physical:
      return "Physical";
    case Family::Section:
      return "Section";
    case Family::Ssmo:
      return "Ssmo";
    case Family::Group:
      return "Group";
    case Family::DofSet:
      return "DofSet";
    case Family::Region:
      return "Region";
    case Family::Lbc:
      return "Lbc";
    case Family::MeshCollector:
      return "MeshCollector";
    case Family::ElementCollector:
      return "ElementCollector";
    case Family::Zone:
      return "Zone";
    case Family::NodeCollector:
      return "NodeCollector";
    case Family::MeshMating:
      return "MeshMating";
  }
  // Reached when the value matches no case above, so a new enumerator without its own case reads
  // as "?".
  return "?";
}

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::Bool:
      return "bool";
    case ValueKind::Int:
      return "int";
    case ValueKind::Double:
      return "double";
    case ValueKind::ScalarField:
      return "scalar-field";
    case ValueKind::DoubleField:
      return "double-field";
    case ValueKind::VectorField:
      return "vector-field";
    case ValueKind::Field:
      return "field";
    case ValueKind::Text:
      return "text";
    case ValueKind::MultiText:
      return "multi-text";
    case ValueKind::DateTime:
      return "date-time";
    case ValueKind::Vector:
      return "vector";
    case ValueKind::Point:
      return "point";
    case ValueKind::Axis:
      return "axis";
    case ValueKind::DoubleArray:
      return "double-array";
    case ValueKind::IntArray:
      return "int-array";
    case ValueKind::Menu:
      return "menu";
    case ValueKind::MenuText:
      return "menu-text";
    case ValueKind::Material:
      return "material";
    case ValueKind::Physical:
      return "physical";
    case ValueKind::Csys:
      return "csys";
    case ValueKind::Ssmo:
      return "ssmo";
    case ValueKind::SsmoArray:
      return "ssmo-array";
    case ValueKind::Group:
      return "group";
    case ValueKind::DofSet:
      return "dof-set";
    case ValueKind::Region:
      return "region";
    case ValueKind::RowColTable:
      return "row-col-table";
    case ValueKind::Section:
      return "section";
    case ValueKind::SectionOrientation:
      return "section-orientation";
    case ValueKind::SectionOffset:
      return "section-offset";
    case ValueKind::MaterialProperty:
      return "material-property";
  }
  return "?";
}

bool IsDimensionless(const Trel::Caeapi::UnitDimensions& u) {
  return u.time == 0 && u.length == 0 && u.mass == 0 && u.temperature == 0 && u.absolute == 0 &&
         u.angle == 0 && u.charge == 0;
}

// Gram-Schmidt on x and y, leaving both inputs unchanged; z is not read. With x = (2,0,0) and y =
// (1,3,0), the first axis is (1,0,0), the part of y along it is 1, the rest (0,3,0) becomes
// (0,1,0), and the third axis is (0,0,1). A full frame needs a nonzero x and a y not parallel to
// it.
void CsysData::SetAxes() {
  auto unit = [](double v[3]) {
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // A zero vector stays zero instead of being divided by its length.
    if (length > 0) {
      for (int k = 0; k < 3; ++k) v[k] /= length;
    }
  };
  double* ax = axes[0];
  double* ay = axes[1];
  double* az = axes[2];
  std::copy(x, x + 3, ax);
  unit(ax);
  std::copy(y, y + 3, ay);
  // This dot product is the length of y along x only because ax already has unit length, so ax
  // must be normalized first.
  const double along = ax[0] * ay[0] + ax[1] * ay[1] + ax[2] * ay[2];
  for (int k = 0; k < 3; ++k) ay[k] -= along * ax[k];
  unit(ay);
  // The cross product of two perpendicular unit vectors has unit length itself, so az needs no
  // scaling; the order ax, ay makes the frame right-handed.
  az[0] = ax[1] * ay[2] - ax[2] * ay[1];
  az[1] = ax[2] * ay[0] - ax[0] * ay[2];
  az[2] = ax[0] * ay[1] - ax[1] * ay[0];
}

// The defaults are one static object common to all properties. A reference obtained before the
// first rare write keeps naming those defaults and does not see the written value, so read again
// after writing.
const PropertyData::RareValues& PropertyData::Rare() const {
  static const RareValues kDefaults;
  return rare_ ? *rare_ : kDefaults;
}

PropertyData::RareValues& PropertyData::MutableRare() {
  return rare_.Make();
}

// Component 0 is held in place; components 1 and 2 sit at indexes 0 and 1 of the rare part. The
// index is not checked, so callers must stay within 0 to 2.
const Trel::Caeapi::UnitDimensions& PropertyData::Unit(int i) const {
  return i == 0 ? unit_ : Rare().units[i - 1];
}

void PropertyData::SetUnit(int i, const Trel::Caeapi::UnitDimensions& unit) {
  if (i == 0) {
    unit_ = unit;
    return;
  }
  // A dimensionless unit is what a component without one reads.
  if (IsDimensionless(unit) && !rare_) return;
  // Once the rare part exists, even a dimensionless unit is stored, since it may have to replace
  // an earlier one.
  MutableRare().units[i - 1] = unit;
}

double PropertyData::Factor(int i) const { return i == 0 ? factor_ : Rare().factors[i - 1]; }

void PropertyData::SetFactor(int i, double factor) {
  if (i == 0) {
    factor_ = factor;
    return;
  }
  // An unwritten factor already reads 1, so storing 1 needs no rare part unless one exists that
  // may hold another factor.
  if (factor == 1 && !rare_) return;
  MutableRare().factors[i - 1] = factor;
}

namespace {

// Numbers compare by their bits, so that a value stands for the other in a
// saved state.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bitwise comparison tells 0.0 from -0.0 and lets a NaN equal an identical NaN. The empty check
// keeps memcmp from being given the null pointer that data() may return for an empty vector.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof a[0]) == 0);
}

bool SameUnit(const Trel::Caeapi::UnitDimensions& a, const Trel::Caeapi::UnitDimensions& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Compares the values held in place first and turns to the rare parts only when those agree. A new
// field has to be added here too, or properties differing only in it would count as equal.
bool SameValues(const PropertyData& a, const PropertyData& b) {
  const auto plain = [](const PropertyData& p) {
    return std::make_tuple(p.kind, p.unset, p.atDefault, p.specified, p.expression, p.flag,
                           p.flag2, p.integer, p.orientationKind, p.tableKey, p.rows, p.columns);
  };
  if (plain(a) != plain(b) || a.name != b.name || a.neutralName != b.neutralName ||
      !SameBits(a.number, b.number) || !SameBits(a.factor_, b.factor_) ||
      !SameUnit(a.unit_, b.unit_) || !SameBits(a.numbers, b.numbers) || !(a.refs == b.refs))
    return false;
  // If just one side has a rare part, the other is read as defaults, so a part holding nothing but
  // defaults equals no part at all.
  if (!a.rare_ && !b.rare_) return true;
  const PropertyData::RareValues& ra = a.Rare();
  const PropertyData::RareValues& rb = b.Rare();
  const auto sameUnits = [](const auto& x, const auto& y) {
    // Passing both end iterators makes lists of different length unequal instead of reading past
    // the shorter one.
    return std::equal(std::begin(x), std::end(x), std::begin(y), std::end(y), SameUnit);
  };
  const auto sameInherited = [](const InheritedMaterial& x, const InheritedMaterial& y) {
    return x.materialKey == y.materialKey && x.csysKey == y.csysKey &&
           x.materialFlag == y.materialFlag && x.csysFlag == y.csysFlag;
  };
  return ra.text == rb.text && ra.strings == rb.strings && ra.integers == rb.integers &&
         std::equal(ra.date, ra.date + 3, rb.date) && std::equal(ra.time, ra.time + 4, rb.time) &&
         SameBits(ra.cells, rb.cells) && sameUnits(ra.cellUnits, rb.cellUnits) &&
         std::equal(ra.inherited.begin(), ra.inherited.end(), rb.inherited.begin(),
                    rb.inherited.end(),
                    [&](const auto& x, const auto& y) {
                      // Both maps iterate in ascending key order, so entries can be compared
                      // pairwise.
                      return x.first == y.first && sameInherited(x.second, y.second);
                    }) &&
         sameUnits(ra.units, rb.units) && SameBits(ra.factors[0], rb.factors[0]) &&
         SameBits(ra.factors[1], rb.factors[1]);
}

// Each value mixed in is also compared by SameValues, so equal properties hash alike. Units,
// factors, the neutral name and rare values, among others, are left out, so equal hashes do not
// prove equality and a match still needs SameValues.
std::size_t ValueHash(const PropertyData& p) {
  std::size_t hash = std::hash<std::string>()(p.name);
  const auto mix = [&hash](std::size_t value) {
    // The shifts of the running hash make the result depend on order, so the sequence of mix calls
    // matters.
    hash ^= value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2);
  };
  const auto bits = [](double value) {
    std::uint64_t word = 0;
    std::memcpy(&word, &value, sizeof word);
    return static_cast<std::size_t>(word);
  };
  mix(static_cast<std::size_t>(p.kind));
  // Packs the six switches into one word, a bit each: unset and specified alone give 1 + 4 = 5.
  mix(static_cast<std::size_t>(p.unset) | static_cast<std::size_t>(p.atDefault) << 1 |
      static_cast<std::size_t>(p.specified) << 2 | static_cast<std::size_t>(p.expression) << 3 |
      static_cast<std::size_t>(p.flag) << 4 | static_cast<std::size_t>(p.flag2) << 5);
  mix(static_cast<std::size_t>(p.integer));
  mix(static_cast<std::size_t>(p.tableKey));
  mix(bits(p.number));
  for (const double number : p.numbers) mix(bits(number));
  for (const EntityRef& ref : p.refs) mix(static_cast<std::size_t>(ref.key));
  return hash;
}

// Replaces the pointer in the list even though the method is const; other holders keep the old
// object, and the position stays the same.
std::shared_ptr<PropertyData> PropertySetData::Own(std::size_t i) const {
  // The list is the set's own; only an entry still shared changes, into a copy
  // equal to what it replaces.
  auto& list = const_cast<std::vector<std::shared_ptr<PropertyData>>&>(properties);
  // The mark decides, not the pointer's use count. Copying a property leaves the mark off, so a
  // second call returns the same copy rather than making another.
  if (list[i]->IsShared()) list[i] = std::make_shared<PropertyData>(*list[i]);
  return list[i];
}

// Scans in list order, so the first of several equal names wins. It copies nothing, which suits
// callers that only read.
std::size_t PropertySetData::Place(const std::string& name) const {
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i]->name == name) return i;
  }
  return kNowhere;
}

std::size_t PropertySetData::PlaceByNeutralName(const std::string& neutral) const {
  // A property without a neutral name is found by none.
  if (neutral.empty()) return kNowhere;
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i]->neutralName == neutral) return i;
  }
  return kNowhere;
}

// Even a lookup meant just for reading makes a shared entry the set's own; Place avoids that. An
// unknown name gives null.
std::shared_ptr<PropertyData> PropertySetData::Find(const std::string& name) const {
  const std::size_t place = Place(name);
  return place == kNowhere ? nullptr : Own(place);
}

std::shared_ptr<PropertyData> PropertySetData::FindByNeutralName(const std::string& neutral) const {
  const std::size_t place = PlaceByNeutralName(neutral);
  return place == kNowhere ? nullptr : Own(place);
}

}  // namespace standin
