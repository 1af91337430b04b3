// The global walk over every element of an element manager, in the order of its
// pair list: load order, or ascending element id once the manager is sorted.
//
// A small value: the manager and a position in its pair list; copying copies the
// position. It stays valid while the pair list is unchanged (no element added, no
// sort, no clear). Reading the element of an iterator that is Done is a
// programming error.
//
// Typed getters make the iterator's collector the manager's current entity and
// read the collector's attributes, its mesh container's, then the host property.
// The element associated data names are answered from the current element's
// associated data first.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/managers/elements/ElementManager.h"

namespace BrennVorn {

class ElementIterator {
 public:
  explicit ElementIterator(ElementManager& manager)
      : manager_(&manager), current_(manager.pairs_.begin()) {}
  ElementIterator(ElementManager& manager, ElementManager::PairList::const_iterator position)
      : manager_(&manager), current_(position) {}

  void Rewind() { current_ = manager_->pairs_.begin(); }
  ElementIterator& operator++() {
    if (!Done()) ++current_;
    return *this;
  }
  ElementIterator operator++(int) {
    ElementIterator before = *this;
    ++*this;
    return before;
  }
  bool Done() const { return current_ == manager_->pairs_.end(); }

  int ElementId() const { return manager_->ElementIdOf(*current_); }
  int CollectorIndex() const { return current_->collector; }
  const std::string& CollectorName() const { return Collector().Name(); }
  const std::string& FamilyName() const { return Collector().FamilyName(); }
  const std::string& RecipeName() const { return Collector().RecipeName(); }
  const std::string& ElementTypeName() const { return Collector().TypeName(); }
  // The universal-file element type of the collector's type; -1 when not listed.
  int ElementTypeId() const;
  const std::string& ReferenceName() const { return Collector().MeshCollectorName(); }
  int NumElemsInCollector() const { return static_cast<int>(Collector().ElementIds().size()); }
  bool ActiveInNavigator() const { return Collector().ActiveInNavigator(); }
  bool IsMarkedForExport() const { return Collector().IsMarkedForExport(); }
  Attributes& Attribs() const { return Collector().Attribs(); }
  int NumNodesPerElement() const { return Collector().NumNodesPerElement(); }

  // The current element's node ids, node-slot count entries (zeros included).
  void Nodes(int* nodes) const;
  void NodeIds(std::vector<int>& nodes) const;
  std::vector<int> NodeIds() const;

  // Associated data and host data of the current element.
  bool HasEAD() const { return manager_->HasEAD(ElementId()); }
  bool GetEAD(Attributes& attributes) const { return manager_->GetEAD(ElementId(), attributes); }
  int LayupOrientationCsys() const { return manager_->GetLayupCS(ElementId()); }
  bool HasMaterialOrientationAngle(int kind) const {
    return manager_->HasMaterialOrientationDouble(kind, CollectorIndex(), ElementId());
  }
  bool HasMaterialOrientationCsys(int kind) const {
    return manager_->HasMaterialOrientationInt(kind, CollectorIndex(), ElementId());
  }
  double MaterialOrientationAngle(int kind) const {
    return manager_->MaterialOrientationDouble(kind, CollectorIndex(), ElementId());
  }
  int MaterialOrientationCsys(int kind) const {
    return manager_->MaterialOrientationCsys(kind, CollectorIndex(), ElementId());
  }
  SectionRefValue GetSectionData(int sectionIndex, const SectionRefValue& reference,
                                 const SectionOrientationValue& orientation,
                                 const SectionOffsetValue& offset) const {
    return manager_->GetSectionData(CollectorIndex(), sectionIndex, reference, orientation, offset);
  }
  int GetMov(const char* name) const {
    return manager_->GetMov(name, CollectorIndex(), ElementId());
  }
  std::string NameFromNeutralName(const char* neutralName) const {
    return manager_->NameFromNeutralName(neutralName, CollectorIndex());
  }
  ConstraintData GetConstraint(int item) const {
    return manager_->GetConstraintData(CollectorIndex(), item);
  }

  // Typed getters (associated data first where noted).
  bool PropExists(const char* name) const;                   // associated data first
  bool GetB(const char* name) const;                         // associated data first
  int GetI(const char* name) const;                          // associated data first
  double GetD(const char* name, double defaultValue) const;  // associated data first
  std::vector<double> GetV(const char* name) const;          // associated data first
  std::string GetS(const char* name) const { return Access().GetS(name); }
  std::string GetFileName(const char* name) const { return Access().GetFileName(name); }
  std::vector<std::string> GetMS(const char* name) const { return Access().GetMS(name); }
  std::vector<double> GetA(const char* name) const { return Access().GetA(name); }
  std::vector<double> GetDA(const char* name) const { return Access().GetDA(name); }
  std::vector<int> GetIA(const char* name) const { return Access().GetIA(name); }
  DateTime GetDateTime(const char* name) const { return Access().GetDateTime(name); }
  Table GetTable(const char* name) const { return Access().GetTable(name); }
  bool GetBTable(const char* name) const { return Access().GetBTable(name); }
  int GetCS(const char* name) const { return Access().GetCS(name); }
  int GetPhysPropId(const char* name) const { return Access().GetPhysPropId(name, ElementId()); }
  int GetMaterialId(const char* name) const { return Access().GetMaterialId(name, ElementId()); }
  SectionRefValue GetSectionRef(const char* name) const { return Access().GetSectionRef(name); }
  SectionOrientationValue GetSectionOrientation(const char* name) const {
    return Access().GetSectionOrientation(name);
  }
  SectionOffsetValue GetSectionOffset(const char* name) const {
    return Access().GetSectionOffset(name);
  }

  bool operator==(const ElementIterator& other) const { return current_ == other.current_; }
  bool operator!=(const ElementIterator& other) const { return current_ != other.current_; }

 private:
  ElementCollectorData& Collector() const { return manager_->Collector(current_->collector); }
  // The manager's accessor, answering for this iterator's collector.
  AttAccessVorn<ElementManager>& Access() const {
    manager_->SetCurrentIndex(current_->collector);
    return manager_->Accessor();
  }

  ElementManager* manager_;
  ElementManager::PairList::const_iterator current_;
};

}  // namespace BrennVorn
