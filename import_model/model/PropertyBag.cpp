/*
 * Stores the values of a PropertyBag in a body of ten maps, one per value type, and compares and
 * hashes that body. A setter's type decides the map it writes, and a value is found again only
 * through the getter or accessor for the same type. Equality and hash both walk the ten maps, and
 * must agree: bags that compare equal have to hash equal. A map added to Body therefore needs a
 * place in its operator== and should have one in Hash.
 */
#include "import_model/model/PropertyBag.h"

#include <functional>

#include "import_model/model/ValueSpecialMembers.h"

namespace BrennVorn {

struct PropertyBag::Body {
  Map<int> ints;
  Map<double> doubles;
  Map<std::string> strings;
  Map<DoubleArray> doubleArrays;
  Map<IntArray> intArrays;
  Map<bool> bools;
  Map<std::vector<int>> dateTimes;
  Map<Reference> references;
  Map<std::vector<double>> tableFactors;
  Map<XYTable> xyTables;

  // A map left out here would make bags that differ only in it count as equal. A stored NaN equals
  // nothing, itself included, so a bag that holds one differs from its own copy.
  bool operator==(const Body& o) const {
    return ints == o.ints && doubles == o.doubles && strings == o.strings &&
           doubleArrays == o.doubleArrays && intArrays == o.intArrays && bools == o.bools &&
           dateTimes == o.dateTimes && references == o.references &&
           tableFactors == o.tableFactors && xyTables == o.xyTables;
  }
};

PropertyBag::PropertyBag() = default;
// Stands below Body because copying and destroying the maps needs their full definition.
BRENN_DEFINE_VALUE_SPECIAL_MEMBERS(PropertyBag)

void PropertyBag::Swap(PropertyBag& other) noexcept { std::swap(pimpl_, other.pimpl_); }

// Indexing creates the entry or overwrites it. SetInt and then SetDouble under one name leave two
// values, one in each map.
void PropertyBag::SetInt(const std::string& name, int value) { pimpl_->ints[name] = value; }
void PropertyBag::SetDouble(const std::string& name, double value) {
  pimpl_->doubles[name] = value;
}
void PropertyBag::SetString(const std::string& name, const std::string& value) {
  pimpl_->strings[name] = value;
}
void PropertyBag::SetBool(const std::string& name, bool value) { pimpl_->bools[name] = value; }
void PropertyBag::SetDoubleArray(const std::string& name, const std::vector<double>& values,
                                 int kind) {
  // Kind and values are replaced together, so no kind is left over from an earlier array.
  pimpl_->doubleArrays[name] = DoubleArray{kind, values};
}
void PropertyBag::SetIntArray(const std::string& name, const std::vector<int>& values, int flag) {
  pimpl_->intArrays[name] = IntArray{flag, values};
}
void PropertyBag::SetDateTime(const std::string& name, const std::vector<int>& values) {
  pimpl_->dateTimes[name] = values;
}
void PropertyBag::SetReference(const std::string& name, int id, int kind) {
  // The id is stored unchecked; that it names an existing object is up to the caller.
  pimpl_->references[name] = Reference{id, kind};
}
void PropertyBag::SetTableFactors(const std::string& name, const std::vector<double>& factors) {
  pimpl_->tableFactors[name] = factors;
}
void PropertyBag::SetXYTable(const std::string& name, const XYTable& points) {
  pimpl_->xyTables[name] = points;
}

namespace {
// Uses find, since indexing would insert a missing name. As out keeps its value on a miss, a
// caller can preset a default, as EnclosesArea does with 0 for the input mode.
template <typename T>
bool Lookup(const PropertyBag::Map<T>& map, const std::string& name, T& out) {
  auto it = map.find(name);
  if (it == map.end()) return false;
  out = it->second;
  return true;
}
}  // namespace

bool PropertyBag::GetInt(const std::string& name, int& out) const {
  return Lookup(pimpl_->ints, name, out);
}
bool PropertyBag::GetDouble(const std::string& name, double& out) const {
  return Lookup(pimpl_->doubles, name, out);
}
bool PropertyBag::HasReference(const std::string& name) const {
  // Tells only that the name is there; the kind has to be read through References().
  return pimpl_->references.count(name) != 0;
}

// This accessor and those below return the bag's own maps, not copies: later setters show through,
// and the reference must not outlive the bag or be kept across Clear.
const PropertyBag::Map<int>& PropertyBag::Ints() const { return pimpl_->ints; }
const PropertyBag::Map<double>& PropertyBag::Doubles() const { return pimpl_->doubles; }
const PropertyBag::Map<std::string>& PropertyBag::Strings() const { return pimpl_->strings; }
const PropertyBag::Map<PropertyBag::DoubleArray>& PropertyBag::DoubleArrays() const {
  return pimpl_->doubleArrays;
}
const PropertyBag::Map<PropertyBag::IntArray>& PropertyBag::IntArrays() const {
  return pimpl_->intArrays;
}
const PropertyBag::Map<bool>& PropertyBag::Bools() const { return pimpl_->bools; }
const PropertyBag::Map<std::vector<int>>& PropertyBag::DateTimes() const {
  return pimpl_->dateTimes;
}
const PropertyBag::Map<PropertyBag::Reference>& PropertyBag::References() const {
  return pimpl_->references;
}
const PropertyBag::Map<std::vector<double>>& PropertyBag::TableFactors() const {
  return pimpl_->tableFactors;
}
const PropertyBag::Map<PropertyBag::XYTable>& PropertyBag::XYTables() const {
  return pimpl_->xyTables;
}

// A fresh body empties every map at once, so a map added to Body needs no line here.
void PropertyBag::Clear() { pimpl_ = Brenn::ValueBody<Body>(); }

namespace {

// The result depends on the order of the calls, so a value moved from one name to another changes
// the hash. The added constant makes even a value of 0 alter a seed of 0.
std::size_t Mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

// Integers, strings and references have overloads of their own. A double or bool matches the
// template below exactly and goes there rather than being converted to int.
std::size_t ValueHash(int value) { return std::hash<int>()(value); }
std::size_t ValueHash(const std::string& value) { return std::hash<std::string>()(value); }
std::size_t ValueHash(const PropertyBag::Reference& value) {
  return Mix(ValueHash(value.id), ValueHash(value.kind));
}
// Values compared by more than their size are left to operator==.
template <typename T>
std::size_t ValueHash(const T&) {
  // Bags that differ only in a double, a bool or what an array holds thus hash alike, and
  // operator== has to tell them apart. That costs time in a hash table but not correctness.
  return 0;
}

template <typename T>
std::size_t MapHash(std::size_t seed, const PropertyBag::Map<T>& map) {
  // The size goes in even for an empty map and so marks where one map ends: the same name hashes
  // differently among the integers and among the doubles.
  seed = Mix(seed, map.size());
  // The map runs in name order, so the order in which values were set has no influence.
  for (const auto& entry : map)
    seed = Mix(Mix(seed, std::hash<std::string>()(entry.first)), ValueHash(entry.second));
  return seed;
}

}  // namespace

std::size_t PropertyBag::Hash() const {
  const Body& b = *pimpl_.operator->();
  // The seed is handed from map to map, so this sequence is part of the result.
  std::size_t seed = MapHash(0, b.ints);
  seed = MapHash(seed, b.doubles);
  seed = MapHash(seed, b.strings);
  seed = MapHash(seed, b.doubleArrays);
  seed = MapHash(seed, b.intArrays);
  seed = MapHash(seed, b.bools);
  seed = MapHash(seed, b.dateTimes);
  seed = MapHash(seed, b.references);
  seed = MapHash(seed, b.tableFactors);
  return MapHash(seed, b.xyTables);
}

bool PropertyBag::operator==(const PropertyBag& other) const {
  // The same object is equal without a look at its maps, even when it holds a NaN.
  return this == &other || *pimpl_.operator->() == *other.pimpl_.operator->();
}

}  // namespace BrennVorn
