// Named, typed values of one import-model record or object.
//
// Ten independent maps, each keyed by the value's name (byte-wise ordering). A name
// occurs at most once within a map but may stand in several maps at once: a table
// reference and its scale factors are paired by sharing one name across the
// reference map and the scale-factor map. Setting a name replaces the value it had in
// that setter's map and touches no other map. The bag knows nothing of the host; the
// sender copies it onto host attribute sets value type by value type.
//
// A value type: copies are deep, assignment copies and then exchanges.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/jexutl/ValueBody.h"

namespace BrennVorn {

class PropertyBag {
 public:
  // Kinds of a double array.
  enum : int { kVector = 0, kAxis = 1, kPoint = 2, kPlainArray = 3, kVectorField = 4 };
  // Kinds of a reference: what its id names.
  enum : int {
    kMaterialRef = 0,
    kModelingObjectRef = 1,
    kCoordSysRef = 2,
    kNoRef = 3,
    kTableRef = 4,
    kElementSetRef = 5,
    kPhysicalRef = 6,
    kRegionRef = 7,
    kElementSetRef2 = 8,
  };

  struct DoubleArray {
    int kind = 0;
    std::vector<double> values;
    bool operator==(const DoubleArray& o) const { return kind == o.kind && values == o.values; }
  };
  struct IntArray {
    int flag = 0;  // only flag 0 (a plain array) is transferred to the host
    std::vector<int> values;
    bool operator==(const IntArray& o) const { return flag == o.flag && values == o.values; }
  };
  struct Reference {
    int id = 0;
    int kind = 0;
    bool operator==(const Reference& o) const { return id == o.id && kind == o.kind; }
  };
  using XYTable = std::vector<std::pair<double, double>>;

  template <typename T>
  using Map = std::map<std::string, T>;

  PropertyBag();
  PropertyBag(const PropertyBag& other);
  PropertyBag(PropertyBag&& other) noexcept;
  PropertyBag& operator=(const PropertyBag& other);
  PropertyBag& operator=(PropertyBag&& other) noexcept;
  ~PropertyBag();
  void Swap(PropertyBag& other) noexcept;

  void SetInt(const std::string& name, int value);
  void SetDouble(const std::string& name, double value);
  void SetString(const std::string& name, const std::string& value);
  void SetBool(const std::string& name, bool value);
  void SetDoubleArray(const std::string& name, const std::vector<double>& values, int kind);
  void SetIntArray(const std::string& name, const std::vector<int>& values, int flag);
  // 3 ints: date; 4: time of day with milliseconds; 7: both. Any length is stored.
  void SetDateTime(const std::string& name, const std::vector<int>& values);
  void SetReference(const std::string& name, int id, int kind);
  void SetTableFactors(const std::string& name, const std::vector<double>& factors);
  void SetXYTable(const std::string& name, const XYTable& points);

  // True and out set when the integer (double) map holds the name; out untouched
  // otherwise. Look-ups never create entries.
  bool GetInt(const std::string& name, int& out) const;
  bool GetDouble(const std::string& name, double& out) const;
  bool HasReference(const std::string& name) const;

  const Map<int>& Ints() const;
  const Map<double>& Doubles() const;
  const Map<std::string>& Strings() const;
  const Map<DoubleArray>& DoubleArrays() const;
  const Map<IntArray>& IntArrays() const;
  const Map<bool>& Bools() const;
  const Map<std::vector<int>>& DateTimes() const;
  const Map<Reference>& References() const;
  const Map<std::vector<double>>& TableFactors() const;
  const Map<XYTable>& XYTables() const;

  void Clear();

  // Every map of equal size with pairwise equal names and values, in name order;
  // doubles are compared exactly.
  bool operator==(const PropertyBag& other) const;
  bool operator!=(const PropertyBag& other) const { return !(*this == other); }
  // Equal bags hash equal: names, sizes and the integer, string and reference
  // values go in; the contents of the arrays and tables only by their sizes.
  std::size_t Hash() const;

 private:
  struct Body;
  Brenn::ValueBody<Body> pimpl_;
};

}  // namespace BrennVorn
