// The distribution of an LBC that exists in the host, over the host's own
// distribution, and its locations.
//
// The host distribution is fetched once and held. A process-wide cache limits
// how many are held at once (kMaxLoaded); when it is full, the one that took the
// host the least time to hand out is dropped and fetched again on its next walk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/lbc/distributions/DistributedLbc.h"

namespace BrennVorn {

class LbcLocationVorn : public LbcLocationBase {
 public:
  using VornLocation = Trel::Caeapi::CPtr<Trel::Caeapi::ILbcLocation>;

  // Undefined: no host location, no property names.
  LbcLocationVorn() = default;
  LbcLocationVorn(const VornLocation& location, DistributedLbcPropNamesPtr names);

  int Type() const override;
  std::vector<double> Coords() const override;
  int Id() const override;
  int ElementId() const override { return Id(); }
  int SubId() const override;
  double GetValue(const std::string& name, double defaultValue) const override;
  double GetValue(int property, double defaultValue) const override;
  bool HasTable() const override;
  bool IsTable(const std::string& name) const override;
  bool IsTable(int index) const override;
  Table GetTable(const std::string& name) const override;
  Table GetTable(int index) const override;
  double ScaleFactor(const std::string& name) const override;
  double ScaleFactor(int property) const override;
  std::string FieldName(const std::string& name) const override;
  bool PropExists(const std::string& name) const override;
  std::vector<double> Direction() const override;
  BrennVorn::Csys Csys() const override;
  int TargetSetIndex() const override;
  int AuxIndex() const override;
  bool IsDefined() const override { return defined_; }

 private:
  // The property index of a name; throws the message carrying the name when the
  // location holds no such property.
  int IndexOrThrow(const std::string& name, const char* message) const;
  int NumProperties() const { return names_ ? names_->NumProperties() : 0; }

  VornLocation location_;
  DistributedLbcPropNamesPtr names_;
  bool defined_ = false;
};

class DistributedLbcVorn : public DistributedLbcBase {
 public:
  using VornLbc = Trel::Caeapi::CPtr<Trel::Caeapi::ILbc>;
  using VornDistribution = Trel::Caeapi::CPtr<Trel::Caeapi::IDistributedLbc>;

  // The most host distributions held at once across all objects.
  static constexpr int kMaxLoaded = 20;

  explicit DistributedLbcVorn(const VornLbc& lbc);
  ~DistributedLbcVorn() override;
  DistributedLbcVorn(const DistributedLbcVorn&) = delete;
  DistributedLbcVorn& operator=(const DistributedLbcVorn&) = delete;

  int NumProperties() const override;
  std::string PropertyName(int i) const override;
  DimensionRecord PropertyDimensions(int i) const override;
  int NumLocations() const override { return locationCount_; }
  void Rewind() override { index_ = 0; }
  // Type 0, 1 or 2 asks the host for a node, element or element-face location;
  // any other throws "Invalid type when calling GetLocation".
  LbcLocation GetLocation(int type) override;
  LbcLocation GetNextLocation() override;
  bool Done() const override { return index_ >= locationCount_; }
  bool HasTableValues() override { return hasTableValues_; }
  bool IsValid() const override { return valid_; }

  // The held host distribution, fetched (and recorded in the cache) when not held.
  VornDistribution LoadLocations();
  // Whether the host distribution is held now (for tests of the cache).
  bool IsLoaded() const { return static_cast<bool>(distribution_); }
  // The number of objects recorded in the process-wide cache.
  static int NumLoaded();

 private:
  // Next location, by the host's type code or (code < 0) by index only.
  LbcLocation Next(int typeCode, bool byType);
  void Evict();

  VornDistribution distribution_;
  VornLbc lbc_;
  DistributedLbcPropNamesPtr names_;
  bool valid_ = false;
  bool hasTableValues_ = false;
  int index_ = 0;
  int locationCount_ = 0;
};

}  // namespace BrennVorn
