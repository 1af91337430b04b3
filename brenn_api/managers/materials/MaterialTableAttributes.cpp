/*
 * Stores a material's tables in a vector in insertion order, finds them by a linear scan, and
 * defines a strict ordering over whole sets. Both GetTable forms end in At, which makes the range
 * check for them.
 */
#include "brenn_api/managers/materials/MaterialTableAttributes.h"

#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// -1, 0 or 1 as first orders before, equal to or after second.
int ComparePoints(const MaterialTable& first, const MaterialTable& second) {
  // Length decides before any value, so two points order before three whatever their coordinates.
  if (first.size() != second.size()) return first.size() < second.size() ? -1 : 1;
  for (size_t i = 0; i < first.size(); ++i) {
    if (first[i].x != second[i].x) return first[i].x < second[i].x ? -1 : 1;
    if (first[i].y != second[i].y) return first[i].y < second[i].y ? -1 : 1;
  }
  return 0;
}

}  // namespace

void MaterialTableAttributes::Add(const std::string& name, const MaterialTable& table) {
  entries_.push_back(Entry{name, table});
}

int MaterialTableAttributes::Find(const std::string& name) const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

const MaterialTable& MaterialTableAttributes::GetTable(const std::string& name) const {
  // A missing name gives -1 from Find, which At rejects.
  return At(Find(name)).table;
}

const MaterialTable& MaterialTableAttributes::GetTable(int index) const { return At(index).table; }

const MaterialTableAttributes::Entry& MaterialTableAttributes::At(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return entries_[static_cast<size_t>(index)];
}

bool MaterialTableAttributes::operator<(const MaterialTableAttributes& other) const {
  if (entries_.size() != other.entries_.size()) return entries_.size() < other.entries_.size();
  for (size_t i = 0; i < entries_.size(); ++i) {
    const Entry& mine = entries_[i];
    const Entry& theirs = other.entries_[i];
    if (mine.name != theirs.name) return mine.name < theirs.name;
    const int points = ComparePoints(mine.table, theirs.table);
    // Equal tables decide nothing, so the loop goes on to the next entry.
    if (points != 0) return points < 0;
  }
  // Equal sets must give false both ways, as a strict ordering requires.
  return false;
}

}  // namespace BrennVorn
