/*
 * Passes a grid on to another sink unchanged while counting the cells of each base that lie on the
 * same points as a cell of an earlier base. Node coordinates are kept by id, and each cell is
 * reduced to a key hashed from its points, which is looked up among the keys of the bases already
 * ended. StartBase and EndBase must bracket each base, and a cell's nodes must arrive before the
 * cell, or it goes uncounted.
 */
#include "cgns/reader/CgnsBaseRepeats.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace BrennVorn {

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  h *= 0xff51afd7ed558ccdULL;
  return h ^ (h >> 33);
}

std::uint64_t Bits(double v) {
  if (v == 0) v = 0;  // -0 and 0 are one point
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

void CgnsBaseRepeats::StartBase(const std::string& name, bool watching) {
  watching_ = watching;
  ++base_;
  names_.push_back(name);
  current_.clear();
  repeats_ = 0;
  repeatedBase_ = -1;
}

// Keys are filed only here, so cells repeated within one base do not count. emplace leaves an
// existing key alone, which keeps the first base that held it. Without a repeat, repeated is left
// untouched.
std::int64_t CgnsBaseRepeats::EndBase(std::string& repeated) {
  if (!watching_) return 0;
  for (const std::uint64_t key : current_) earlier_.emplace(key, base_);
  current_.clear();
  if (repeatedBase_ >= 0) repeated = names_[static_cast<std::size_t>(repeatedBase_)];
  return repeats_;
}

// Sorting the points makes the key independent of node order. 0 is reserved for a cell with a node
// id outside the stored coordinates, so a hash of 0 becomes 1.
std::uint64_t CgnsBaseRepeats::CellKey(const int* nodeIds, int count) const {
  std::vector<std::array<std::uint64_t, 3>> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int k = 0; k < count; ++k) {
    const std::size_t at = static_cast<std::size_t>(nodeIds[k]) * 3;
    if (nodeIds[k] < 0 || at + 2 >= xyz_.size()) return 0;
    points.push_back({Bits(xyz_[at]), Bits(xyz_[at + 1]), Bits(xyz_[at + 2])});
  }
  std::sort(points.begin(), points.end());
  std::uint64_t h = static_cast<std::uint64_t>(count);
  for (const auto& p : points)
    for (const std::uint64_t v : p) h = Mix(h, v);
  return h == 0 ? 1 : h;
}

void CgnsBaseRepeats::Cell(const int* nodeIds, int count) {
  const std::uint64_t key = CellKey(nodeIds, count);
  if (key == 0) return;
  const auto found = earlier_.find(key);
  if (found != earlier_.end()) {
    // The base named is the one matched by the first repeating cell; later matches only add to the
    // count.
    if (repeats_++ == 0) repeatedBase_ = found->second;
  }
  current_.push_back(key);
}

void CgnsBaseRepeats::AddNode(int id, double x, double y, double z) {
  AddNodes(id, &x, &y, &z, 1);
}

void CgnsBaseRepeats::AddElement(const std::string& collector, int code, int id,
                                 const std::vector<int>& nodeIds) {
  if (watching_) Cell(nodeIds.data(), static_cast<int>(nodeIds.size()));
  sink_.AddElement(collector, code, id, nodeIds);
}

void CgnsBaseRepeats::AddNodes(int firstId, const double* x, const double* y, const double* z,
                               std::size_t count) {
  if (watching_ && firstId >= 0) {
    // Ids index the array directly: two nodes from id 5 need (5 + 2) * 3 = 21 values, and the
    // first starts at 15.
    const std::size_t end = (static_cast<std::size_t>(firstId) + count) * 3;
    if (xyz_.size() < end) xyz_.resize(end);
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t at = (static_cast<std::size_t>(firstId) + i) * 3;
      xyz_[at] = x[i];
      xyz_[at + 1] = y[i];
      xyz_[at + 2] = z[i];
    }
  }
  sink_.AddNodes(firstId, x, y, z, count);
}

void CgnsBaseRepeats::AddElements(const std::string& collector, int code, int firstId,
                                  int nodesPerElement, const int* nodeIds, std::size_t count) {
  if (watching_)
    for (std::size_t e = 0; e < count; ++e)
      Cell(nodeIds + e * static_cast<std::size_t>(nodesPerElement), nodesPerElement);
  sink_.AddElements(collector, code, firstId, nodesPerElement, nodeIds, count);
}

}  // namespace BrennVorn
