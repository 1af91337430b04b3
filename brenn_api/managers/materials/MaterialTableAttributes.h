// The named property tables of one material: each a name and a curve of (x, y)
// points, such as an import supplies for temperature-dependent properties or the
// material record keeps after reading a tabular property from the host.
//
// Records keep their insertion order and names need not be unique: every lookup by
// name takes the first record of that name, so adding a name again leaves the
// older record in charge. A lookup of a missing name or an index outside the list
// throws Brenn::Invariant.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/access/values/Table.h"

namespace BrennVorn {

// The points of one material property table, in the order given.
using MaterialTable = std::vector<TablePoint>;

class MaterialTableAttributes {
 public:
  struct Entry {
    std::string name;
    MaterialTable table;
  };

  int Size() const { return static_cast<int>(entries_.size()); }
  void Clear() { entries_.clear(); }
  // Appends copies of the name and the points.
  void Add(const std::string& name, const MaterialTable& table);

  // The index of the first record of exactly that name (case-sensitive); -1 when none.
  int Find(const std::string& name) const;
  bool Has(const std::string& name) const { return Find(name) >= 0; }
  const MaterialTable& GetTable(const std::string& name) const;
  const MaterialTable& GetTable(int index) const;
  const Entry& At(int index) const;

  // Fewer records first; with equal counts the first differing record decides: by
  // name, then by the number of points, then by the first differing point (x, then
  // y, compared exactly).
  bool operator<(const MaterialTableAttributes& other) const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace BrennVorn
