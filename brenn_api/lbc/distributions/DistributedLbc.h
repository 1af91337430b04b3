// An LBC resolved onto the mesh: a walk over its locations (nodes, elements,
// element faces or edges) with the values of its distributed properties there.
//
// Callers hold two value handles, DistributedLbc and LbcLocation, over the
// abstract DistributedLbcBase and LbcLocationBase. Copies of a handle share the
// implementation, and a distribution's copies therefore share one walk position.
// A walk: IsValid, Rewind, then GetNextLocation while fewer than NumLocations
// locations were taken.
//
// Location types: 0 node, 1 element, 2 element face, 3 element edge, -1 none.
// A double is blank ("not set") when it is the not-set mark -777777 or twice it,
// -1555554.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/access/values/Table.h"
#include "brenn_api/managers/csys/Csys.h"
#include "foundation/units/QuantityTable.h"

namespace BrennVorn {

// The dimension exponents of a property, in the host's record (time first):
// the quantity table's own record; all zero when none are known.
using DimensionRecord = Brenn::QuantityDimensions;

// True when v is the not-set mark or twice it (Brenn::IsUnsetDouble).
bool IsBlankValue(double v);
// v divided by its length; empty when the length is not above 2^-23.
std::vector<double> UnitDirection(double x, double y, double z);
// The name of a table that gives a property: empty for an invalid table.
std::string FieldNameOf(const Table& table);

// The distributed properties of a distribution, shared with its locations.
class DistributedLbcPropNames {
 public:
  DistributedLbcPropNames() = default;
  // The names, each with an all-zero dimension record.
  explicit DistributedLbcPropNames(const std::vector<std::string>& names);

  void Add(const std::string& name, const DimensionRecord& dimensions);

  int NumProperties() const { return static_cast<int>(names_.size()); }
  // An empty text out of range.
  const std::string& PropertyName(int i) const;
  // All zero out of range.
  DimensionRecord PropertyDimensions(int i) const;
  // The first position of the name (exact), -1 when none.
  int IndexOf(const std::string& name) const;

 private:
  std::vector<std::string> names_;
  std::vector<DimensionRecord> dimensions_;
};

using DistributedLbcPropNamesPtr = std::shared_ptr<const DistributedLbcPropNames>;

class LbcLocationBase {
 public:
  virtual ~LbcLocationBase() = default;
  virtual int Type() const = 0;
  virtual std::vector<double> Coords() const = 0;
  virtual int Id() const = 0;
  virtual int ElementId() const = 0;
  virtual int SubId() const = 0;
  virtual double GetValue(const std::string& name, double defaultValue) const = 0;
  virtual double GetValue(int property, double defaultValue) const = 0;
  virtual bool HasTable() const = 0;
  virtual bool IsTable(const std::string& name) const = 0;
  virtual bool IsTable(int index) const = 0;
  virtual Table GetTable(const std::string& name) const = 0;
  virtual Table GetTable(int index) const = 0;
  virtual double ScaleFactor(const std::string& name) const = 0;
  virtual double ScaleFactor(int property) const = 0;
  virtual std::string FieldName(const std::string& name) const = 0;
  virtual bool PropExists(const std::string& name) const = 0;
  virtual std::vector<double> Direction() const = 0;
  virtual BrennVorn::Csys Csys() const = 0;
  virtual int TargetSetIndex() const = 0;
  virtual int AuxIndex() const = 0;
  virtual bool IsDefined() const = 0;

 protected:
  LbcLocationBase() = default;
  LbcLocationBase(const LbcLocationBase&) = default;
  LbcLocationBase& operator=(const LbcLocationBase&) = default;
};

// A location handle; never empty when made by a distribution. Copies share the
// implementation.
class LbcLocation : public LbcLocationBase {
 public:
  explicit LbcLocation(std::shared_ptr<const LbcLocationBase> impl) : impl_(std::move(impl)) {}

  int Type() const override { return impl_->Type(); }
  std::vector<double> Coords() const override { return impl_->Coords(); }
  int Id() const override { return impl_->Id(); }
  int ElementId() const override { return impl_->ElementId(); }
  int SubId() const override { return impl_->SubId(); }
  double GetValue(const std::string& name, double defaultValue) const override {
    return impl_->GetValue(name, defaultValue);
  }
  double GetValue(int property, double defaultValue) const override {
    return impl_->GetValue(property, defaultValue);
  }
  bool HasTable() const override { return impl_->HasTable(); }
  bool IsTable(const std::string& name) const override { return impl_->IsTable(name); }
  bool IsTable(int index) const override { return impl_->IsTable(index); }
  Table GetTable(const std::string& name) const override { return impl_->GetTable(name); }
  Table GetTable(int index) const override { return impl_->GetTable(index); }
  double ScaleFactor(const std::string& name) const override { return impl_->ScaleFactor(name); }
  double ScaleFactor(int property) const override { return impl_->ScaleFactor(property); }
  std::string FieldName(const std::string& name) const override { return impl_->FieldName(name); }
  bool PropExists(const std::string& name) const override { return impl_->PropExists(name); }
  std::vector<double> Direction() const override { return impl_->Direction(); }
  BrennVorn::Csys Csys() const override { return impl_->Csys(); }
  int TargetSetIndex() const override { return impl_->TargetSetIndex(); }
  int AuxIndex() const override { return impl_->AuxIndex(); }
  bool IsDefined() const override { return impl_->IsDefined(); }

 private:
  std::shared_ptr<const LbcLocationBase> impl_;
};

class DistributedLbcBase {
 public:
  virtual ~DistributedLbcBase() = default;
  virtual int NumProperties() const = 0;
  virtual std::string PropertyName(int i) const = 0;
  virtual DimensionRecord PropertyDimensions(int i) const = 0;
  virtual int NumLocations() const = 0;
  virtual void Rewind() = 0;
  // The next location, asked for by location type (0, 1 or 2).
  virtual LbcLocation GetLocation(int type) = 0;
  virtual LbcLocation GetNextLocation() = 0;
  virtual bool Done() const = 0;
  // Some defined location has a table-valued property (may walk).
  virtual bool HasTableValues() = 0;
  virtual bool IsValid() const = 0;

 protected:
  DistributedLbcBase() = default;
  DistributedLbcBase(const DistributedLbcBase&) = default;
  DistributedLbcBase& operator=(const DistributedLbcBase&) = default;
};

// A distribution handle, possibly empty. An empty handle answers the queries
// with 0, empty texts, zeros or false and throws BrennVorn::Exception
// "invalid DistributedLbc, cannot ..." from the four walk operations.
class DistributedLbc : public DistributedLbcBase {
 public:
  DistributedLbc() = default;
  explicit DistributedLbc(std::shared_ptr<DistributedLbcBase> impl) : impl_(std::move(impl)) {}
  DistributedLbc(const DistributedLbc&) = default;
  DistributedLbc& operator=(const DistributedLbc&) = default;

  bool IsEmpty() const { return !impl_; }

  int NumProperties() const override;
  std::string PropertyName(int i) const override;
  DimensionRecord PropertyDimensions(int i) const override;
  int NumLocations() const override;
  void Rewind() override;
  LbcLocation GetLocation(int type) override;
  LbcLocation GetNextLocation() override;
  bool Done() const override;
  bool HasTableValues() override;
  bool IsValid() const override;

 private:
  std::shared_ptr<DistributedLbcBase> impl_;
};

}  // namespace BrennVorn
