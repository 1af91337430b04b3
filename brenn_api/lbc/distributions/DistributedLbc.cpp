/*
 * Supplies what the distributions and their locations share: the blank test, vector normalising,
 * the property list, and a handle that forwards each call to the implementation it points to. The
 * property list keeps names and dimensions at matching positions, so an index found by name also
 * fits the dimension query. Queries on an empty handle get a neutral answer, while the walk
 * operations throw because there is no position to move.
 */
#include "brenn_api/lbc/distributions/DistributedLbc.h"

#include <cmath>

#include "foundation/core/Exception.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {

bool IsBlankValue(double v) {
  // Halving is exact, so twice the mark is blank within twice the tolerance.
  return Brenn::IsUnsetDouble(v) || Brenn::IsUnsetDouble(0.5 * v);
}

std::vector<double> UnitDirection(double x, double y, double z) {
  const double length = std::sqrt(x * x + y * y + z * z);
  // Keeps the division away from zero, so callers test for an empty result before indexing. (0, 3,
  // 4) has length 5 and gives (0, 0.6, 0.8).
  if (length <= 1.1920928955078125e-07) return {};
  return {x / length, y / length, z / length};
}

std::string FieldNameOf(const Table& table) {
  return table.IsValid() ? table.Name() : std::string();
}

// Both vectors must keep the same length, since one range check against names_ guards both.
DistributedLbcPropNames::DistributedLbcPropNames(const std::vector<std::string>& names)
    : names_(names), dimensions_(names.size(), DimensionRecord{}) {}

void DistributedLbcPropNames::Add(const std::string& name, const DimensionRecord& dimensions) {
  names_.push_back(name);
  dimensions_.push_back(dimensions);
}

const std::string& DistributedLbcPropNames::PropertyName(int i) const {
  // A static text lets the out-of-range case return a reference that outlives the call.
  static const std::string kEmpty;
  return i < 0 || i >= NumProperties() ? kEmpty : names_[static_cast<std::size_t>(i)];
}

DimensionRecord DistributedLbcPropNames::PropertyDimensions(int i) const {
  return i < 0 || i >= NumProperties() ? DimensionRecord{}
                                       : dimensions_[static_cast<std::size_t>(i)];
}

int DistributedLbcPropNames::IndexOf(const std::string& name) const {
  for (std::size_t i = 0; i < names_.size(); ++i) {
    // With duplicate names the first wins; later ones are reachable by index only.
    if (names_[i] == name) return static_cast<int>(i);
  }
  return -1;
}

int DistributedLbc::NumProperties() const { return impl_ ? impl_->NumProperties() : 0; }

std::string DistributedLbc::PropertyName(int i) const {
  return impl_ ? impl_->PropertyName(i) : std::string();
}

DimensionRecord DistributedLbc::PropertyDimensions(int i) const {
  return impl_ ? impl_->PropertyDimensions(i) : DimensionRecord{};
}

int DistributedLbc::NumLocations() const { return impl_ ? impl_->NumLocations() : 0; }

void DistributedLbc::Rewind() {
  if (!impl_) throw Exception("invalid DistributedLbc, cannot Rewind");
  impl_->Rewind();
}

LbcLocation DistributedLbc::GetLocation(int type) {
  if (!impl_) throw Exception("invalid DistributedLbc, cannot GetLocation");
  return impl_->GetLocation(type);
}

LbcLocation DistributedLbc::GetNextLocation() {
  if (!impl_) throw Exception("invalid DistributedLbc, cannot GetNextLocation");
  return impl_->GetNextLocation();
}

bool DistributedLbc::Done() const {
  if (!impl_) throw Exception("invalid DistributedLbc, cannot check Done");
  return impl_->Done();
}

bool DistributedLbc::HasTableValues() { return impl_ ? impl_->HasTableValues() : false; }

bool DistributedLbc::IsValid() const { return impl_ ? impl_->IsValid() : false; }

}  // namespace BrennVorn
