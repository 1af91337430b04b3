// The walk over the elements of one element collector, in stored order or in
// ascending element id, with the per-element and per-collector questions of the
// element it stands on.
//
// Attribute questions combine two sources: the element's associated data for the
// seventeen EAD names (EADManager::IsEADName) and the collector's properties (the
// element manager's attribute access: the collector's attributes, then the host)
// for every other name. An EAD name is never answered from the collector: an
// element without associated data, or whose data lacks the name, raises the
// associated data's error.
//
// The iterator points into the collector's element id list; it holds no element
// data and is copied freely. It stays valid while no element is added to the
// collector. Id, Nodes and the per-element questions are only asked while Done is
// false.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/values/DateTime.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/access/values/Table.h"
#include "brenn_api/managers/elemdata/ElementCollectorData.h"

namespace BrennVorn {

class ElementManager;

// The ascending element id order of one collector: pointers into its element id
// list. Large collectors of a sorted model take the order from the manager's
// sorted pair list in one pass; the others sort their own ids.
class ElementCollectorSorter {
 public:
  // Throws BrennVorn::Exception "ElementCollectorSorter inconsistent state" when
  // the manager's sorted pair list does not hold every element of the collector.
  ElementCollectorSorter(ElementManager& manager, int collectorIndex);

  ElementManager& Manager() const { return *manager_; }
  ElementCollectorData& Collector() const { return *collector_; }
  const std::vector<const int*>& Order() const { return order_; }
  // Collectors above this size take the order from a sorted manager's pair list.
  static int Threshold(int numModelElements);

 private:
  ElementManager* manager_;
  ElementCollectorData* collector_;
  std::vector<const int*> order_;
};

class ElementIteratorColl {
 public:
  // Stored order, on the element at startOffset when 0 < startOffset < count,
  // else on the first.
  ElementIteratorColl(ElementManager& manager, int collectorIndex, int startOffset = 0);
  // Stored order, on the element (collector index, element index); on the first
  // element when the element index is 0 or less.
  ElementIteratorColl(ElementManager& manager, const std::pair<int, int>& position);
  // Ascending element id, on the first element of the sorter's order.
  explicit ElementIteratorColl(ElementCollectorSorter& sorter);
  // A walk that reads nothing: Done at once, an empty nameless collector.
  static ElementIteratorColl Empty(ElementManager& manager);

  void Rewind();
  bool Done() const;
  ElementIteratorColl& operator++();
  int Id() const { return *current_; }
  // The current element's index in its collector.
  int ElementIndex() const { return static_cast<int>(current_ - collector_->ElementIds().data()); }

  // --- The collector ---
  ElementCollectorData& Collector() const { return *collector_; }
  int CollectorIndex() const { return collector_->Index(); }
  const std::string& CollectorName() const { return collector_->Name(); }
  const std::string& FamilyName() const { return collector_->FamilyName(); }
  const std::string& RecipeName() const { return collector_->RecipeName(); }
  const std::string& TypeName() const { return collector_->TypeName(); }
  const std::string& MeshCollectorName() const { return collector_->MeshCollectorName(); }
  bool ActiveInNavigator() const { return collector_->ActiveInNavigator(); }
  bool IsMarkedForExport() const { return collector_->IsMarkedForExport(); }
  Attributes& Attribs() const { return collector_->Attribs(); }
  int NumElemsInCollector() const { return collector_->NumElements(); }
  int NumNodesPerElement() const { return collector_->NumNodesPerElement(); }
  // The universal-file element type of the collector's type name; -1 when the
  // name is not one of the twelve listed.
  int ElementTypeId() const { return ElementTypeIdOf(collector_->TypeName()); }
  static int ElementTypeIdOf(const std::string& typeName);

  // --- The current element's nodes (nodes-per-element entries, zeros included) ---
  void Nodes(int* nodes) const;
  std::vector<int> NodeIds() const;
  void NodeIds(std::vector<int>& nodes) const;

  // --- Associated data, maps and host data of the current element ---
  bool HasEAD() const;
  bool GetEAD(Attributes& attributes) const;
  // True when the collector's thickness map of the kind exists and has entries.
  bool HasElementMap(int kind) const;
  bool IsThicknessUniform(int kind) const { return collector_->IsThicknessUniform(kind); }
  double ElementThickness(int kind) const {
    return collector_->ElementThickness(kind, ElementIndex());
  }
  int GetElementValues(int kind, std::vector<int>& nodeIds, std::vector<double>& values) const {
    return collector_->GetElementValues(kind, ElementIndex(), nodeIds, values);
  }
  void NodeThicknesses(int kind, const std::vector<int>& nodeIds,
                       std::vector<double>& values) const {
    collector_->NodeThicknesses(kind, nodeIds, values);
  }
  bool HasMaterialOrientationAngle(int kind) const;
  bool HasMaterialOrientationCsys(int kind) const;
  double MaterialOrientationAngle(int kind) const;
  int MaterialOrientationCsys(int kind) const;
  int LayupOrientationCsys() const;
  std::string NameFromNeutralName(const char* neutralName) const;
  std::string GetMeshCollNeutralName() const;
  SectionRefValue GetSection(int sectionIndex, const SectionRefValue& reference,
                             const SectionOrientationValue& orientation,
                             const SectionOffsetValue& offset) const;
  int GetMov(const char* name) const;

  // --- Typed attributes (EAD names from the associated data, see above) ---
  bool PropExists(const char* name) const;
  int GetI(const char* name) const;
  bool GetB(const char* name) const;
  // The default serves collector properties only.
  double GetD(const char* name, double defaultValue) const;
  std::vector<double> GetV(const char* name) const;
  int GetPhysPropId(const char* name) const;
  int GetMaterialId(const char* name) const;
  std::string GetS(const char* name) const;
  std::string GetFileName(const char* name) const;
  int GetCS(const char* name) const;
  std::vector<double> GetA(const char* name) const;
  std::vector<std::string> GetMS(const char* name) const;
  Table GetTable(const char* name) const;
  bool GetBTable(const char* name) const;
  SectionRefValue GetSectionRef(const char* name) const;
  SectionOrientationValue GetSectionOrientation(const char* name) const;
  SectionOffsetValue GetSectionOffset(const char* name) const;
  // A point property of the collector: from its attributes (a point record of at
  // least three values, else "Incompatible attribute type for point"), otherwise
  // from the host (UnknownProperty when absent, "No point property" when the value
  // is not a point), then kept in the collector's attributes.
  void GetP(std::vector<double>& point, const char* name) const;

 private:
  ElementIteratorColl(ElementManager& manager, ElementCollectorData& collector);
  // The current element's id; 0 (no element) once the walk is done, so that
  // the collector's attributes can be read from a collector without elements
  // (a radiation primitive made by an import).
  int IdOrNone() const { return Done() ? 0 : Id(); }

  const int* Begin() const { return collector_->ElementIds().data(); }
  const int* End() const { return Begin() + collector_->ElementIds().size(); }

  ElementManager* manager_;
  const int* current_ = nullptr;
  ElementCollectorData* collector_;
  ElementCollectorSorter* sorter_ = nullptr;
  std::size_t position_ = 0;
  // The collector of an empty walk, owned by the walk and its copies.
  std::shared_ptr<ElementCollectorData> ownCollector_;
};

// An iterator over one collector together with the order it walks in: ascending
// element id when the manager's elements are sorted by id, else stored order.
// Copies share both; the range must outlive every use of its iterator.
class CollectorElementRange {
 public:
  CollectorElementRange(ElementManager& manager, int collectorIndex);
  CollectorElementRange(ElementManager& manager, int collectorIndex, bool ascending);

  ElementIteratorColl& Iterator() const { return *iterator_; }

 private:
  std::shared_ptr<ElementCollectorSorter> sorter_;
  std::shared_ptr<ElementIteratorColl> iterator_;
};

// The walk of a writer that reads each collector once: when it ends, the
// collector's cached host values go back (ElementManager::ReleaseHostCache), so
// that the cache of a large model never holds every collector's values at once.
class CollectorPassRange : public CollectorElementRange {
 public:
  CollectorPassRange(ElementManager& manager, int collectorIndex);
  CollectorPassRange(const CollectorPassRange&) = delete;
  CollectorPassRange& operator=(const CollectorPassRange&) = delete;
  ~CollectorPassRange();

 private:
  ElementManager& manager_;
  int index_;
};

}  // namespace BrennVorn
