// The distribution of an LBC that only the program holds (an imported one): a
// walk over its target sets member by member, with the values of its attribute
// cache at every location.
//
// The walk visits the target sets of the regions the LBC refers to (its unique-id
// attributes) first, then its own target sets, and numbers them together from 1.
// A whole-part set yields one location without entity. The entry is read in
// place for the distribution's whole life and must not move.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "brenn_api/lbc/entry/LbcEntry.h"
#include "brenn_api/managers/targetsets/TargetSet.h"

namespace BrennVorn {

class CsysManager;
class RegionManager;

class LbcLocationInternal : public LbcLocationBase {
 public:
  // Undefined: type -1, id 0, sub-id 0, set number -1, aux index -1, no values.
  LbcLocationInternal();
  LbcLocationInternal(int type, int id, int subId, int targetSetNumber, int auxIndex,
                      const Attributes& attributes, DistributedLbcPropNamesPtr names,
                      const CsysManager* csysManager);

  int Type() const override { return type_; }
  std::vector<double> Coords() const override { return {0.0, 0.0, 0.0}; }
  int Id() const override { return id_; }
  int ElementId() const override { return id_; }
  int SubId() const override { return subId_; }
  double GetValue(const std::string& name, double defaultValue) const override;
  double GetValue(int property, double defaultValue) const override;
  bool HasTable() const override;
  bool IsTable(const std::string& name) const override;
  // i is an index into the attribute set.
  bool IsTable(int index) const override;
  Table GetTable(const std::string& name) const override;
  Table GetTable(int index) const override;
  double ScaleFactor(const std::string& name) const override;
  double ScaleFactor(int property) const override;
  std::string FieldName(const std::string& name) const override;
  bool PropExists(const std::string& name) const override;
  std::vector<double> Direction() const override;
  BrennVorn::Csys Csys() const override;
  int TargetSetIndex() const override { return targetSetNumber_; }
  int AuxIndex() const override { return auxIndex_; }
  bool IsDefined() const override { return !(type_ == -1 && targetSetNumber_ < 0); }

 private:
  std::string NameOf(int property) const;

  int type_;
  int id_;
  int subId_;
  int targetSetNumber_;
  int auxIndex_;
  const Attributes* attributes_;
  DistributedLbcPropNamesPtr names_;
  const CsysManager* csysManager_;
};

class DistributedLbcInternal : public DistributedLbcBase {
 public:
  // Throws the region manager's error for a region id it does not hold. The
  // region manager may be null when the entry refers to no region.
  DistributedLbcInternal(const LbcEntry& entry, const CsysManager* csysManager,
                         RegionManager* regionManager);

  int NumProperties() const override { return names_->NumProperties(); }
  std::string PropertyName(int i) const override { return names_->PropertyName(i); }
  DimensionRecord PropertyDimensions(int i) const override { return names_->PropertyDimensions(i); }
  int NumLocations() const override;
  void Rewind() override;
  // The type is not looked at.
  LbcLocation GetLocation(int /*type*/) override { return GetNextLocation(); }
  LbcLocation GetNextLocation() override;
  bool Done() const override;
  // Walks the distribution (leaving the walk where the scan stopped).
  bool HasTableValues() override;
  bool IsValid() const override;

 private:
  int NumSets() const;
  TargetSet& SetAt(int position);
  const TargetSet& SetAt(int position) const;

  const LbcEntry& entry_;
  DistributedLbcPropNamesPtr names_;
  const CsysManager* csysManager_;
  std::vector<TargetSet> regionSets_;
  // The entry's own sets, copied so that the walk cursors are the distribution's.
  std::vector<TargetSet> ownSets_;
  int setIndex_ = 0;
};

}  // namespace BrennVorn
