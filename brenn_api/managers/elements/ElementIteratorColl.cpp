/*
 * Walks the elements of one collector and answers questions about the element the walk stands on.
 * The walk steps either straight through the collector's id list or through a sorter's list of
 * pointers into that same list, so in both modes the current pointer yields the element id and, by
 * its distance from the list's start, the stored index. Node reads use that index, while
 * associated data and host questions use the id and go to the element manager. The range classes
 * at the end choose the mode and keep the sorter alive beside the iterator that points to it.
 */
#include "brenn_api/managers/elements/ElementIteratorColl.h"

#include <algorithm>
#include <cstring>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/managers/elemdata/EADManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

struct TypeId {
  const char* name;
  int id;
};

// Element types of the universal-file element records.
const TypeId kTypeIds[] = {{"MAS_1", 161}, {"BEM_2", 21},   {"TNS_3", 41},   {"TNS_6", 42},
                           {"TNS_4", 44},  {"TNS_8", 45},   {"SOL_4", 111},  {"SOL_6", 112},
                           {"SOL_8", 115}, {"SOL_10", 118}, {"SOL_15", 113}, {"SOL_20", 116}};

}  // namespace

// --- ElementCollectorSorter ---

int ElementCollectorSorter::Threshold(int numModelElements) {
  // One percent of the model's elements, held between 30 and 1000: 2,000 elements give 20, raised
  // to 30; 50,000 give 500; 500,000 give 5,000, lowered to 1000.
  return std::min(std::max(numModelElements / 100, 30), 1000);
}

ElementCollectorSorter::ElementCollectorSorter(ElementManager& manager, int collectorIndex)
    : manager_(&manager), collector_(&manager.Collector(collectorIndex)) {
  const ElementCollectorData::IdList& ids = collector_->ElementIds();
  const std::size_t n = ids.size();
  order_.reserve(n);
  // The comparison is strict: in a sorted model of 50,000 elements a collector of 501 reads the
  // pair list, while one of 500 sorts its own ids. An unsorted manager's pair list is in load
  // order, so it cannot supply the order at any size.
  if (manager.IsSorted() && static_cast<int>(n) > Threshold(manager.NumElements())) {
    for (const ElementPair& pair : manager.ElementPairs()) {
      // Once every element of the collector is found, the rest of the model's pair list need not
      // be read.
      if (order_.size() == n) break;
      // The pair's element field is the offset into this collector's id list, so the pointer is
      // formed without searching for the id.
      if (pair.collector == collectorIndex)
        order_.push_back(ids.data() + static_cast<std::size_t>(pair.element));
    }
    // Too few matches mean that the pair list and the collector disagree; throwing prevents a walk
    // that silently skips elements.
    if (order_.size() < n) throw Exception("ElementCollectorSorter inconsistent state");
    return;
  }
  // The loop variable must be a reference: its address has to lie inside the id list, because
  // ElementIndex subtracts the list's start from it.
  for (const int& id : ids) order_.push_back(&id);
  std::sort(order_.begin(), order_.end(), [](const int* a, const int* b) { return *a < *b; });
}

// --- ElementIteratorColl: walk ---

ElementIteratorColl::ElementIteratorColl(ElementManager& manager, ElementCollectorData& collector)
    : manager_(&manager), collector_(&collector) {
  // Set in the body because current_ is declared before collector_; in the initializer list
  // Begin() would read collector_ before it was set.
  current_ = Begin();
}

ElementIteratorColl::ElementIteratorColl(ElementManager& manager, int collectorIndex,
                                         int startOffset)
    : ElementIteratorColl(manager, manager.Collector(collectorIndex)) {
  // With 10 elements, offset 9 starts on the last one, while 10 or -1 leaves the walk on the
  // first.
  if (startOffset > 0 && startOffset < NumElemsInCollector()) current_ += startOffset;
}

ElementIteratorColl::ElementIteratorColl(ElementManager& manager,
                                         const std::pair<int, int>& position)
    : ElementIteratorColl(manager, position.first, position.second) {}

// The sorter is kept by address, so it must outlive this walk and its copies. The delegated
// constructor has already placed the walk on the first stored element, so Rewind has to run after
// sorter_ is set to move it to the lowest id.
ElementIteratorColl::ElementIteratorColl(ElementCollectorSorter& sorter)
    : ElementIteratorColl(sorter.Manager(), sorter.Collector()) {
  sorter_ = &sorter;
  Rewind();
}

ElementIteratorColl ElementIteratorColl::Empty(ElementManager& manager) {
  auto empty = std::make_shared<ElementCollectorData>(&manager, -1, nullptr, true, false);
  ElementIteratorColl walk(manager, *empty);
  // The walk otherwise holds only a raw pointer to the collector; sharing ownership keeps it alive
  // after this function returns and for as long as a copy of the walk exists.
  walk.ownCollector_ = empty;
  return walk;
}

void ElementIteratorColl::Rewind() {
  if (sorter_ == nullptr) {
    current_ = Begin();
    return;
  }
  position_ = 0;
  // With an empty order current_ keeps its earlier value, and Done is already true because
  // position_ is not below the size of 0.
  if (!sorter_->Order().empty()) current_ = sorter_->Order().front();
}

bool ElementIteratorColl::Done() const {
  if (sorter_ != nullptr) return position_ >= sorter_->Order().size();
  return current_ == End();
}

// For stored ids 30, 10, 20 a sorted walk gives Id 10, 20, 30 and ElementIndex 1, 2, 0. At its end
// current_ stays on the last element and only position_ moves past, so Done has to test position_.
// A stored walk ends with current_ one past the list, where it must not be read. Further steps
// after the end change nothing in either mode.
ElementIteratorColl& ElementIteratorColl::operator++() {
  if (sorter_ != nullptr) {
    if (position_ < sorter_->Order().size()) ++position_;
    if (position_ < sorter_->Order().size()) current_ = sorter_->Order()[position_];
  } else if (current_ != End()) {
    ++current_;
  }
  return *this;
}

// The match is exact and case-sensitive: "SOL_8" gives 115.
int ElementIteratorColl::ElementTypeIdOf(const std::string& typeName) {
  for (const TypeId& type : kTypeIds)
    if (typeName == type.name) return type.id;
  return -1;
}

// --- Nodes ---

void ElementIteratorColl::Nodes(int* nodes) const {
  const int* held = collector_->Nodes(ElementIndex());
  std::copy(held, held + NumNodesPerElement(), nodes);
}

std::vector<int> ElementIteratorColl::NodeIds() const {
  std::vector<int> nodes;
  NodeIds(nodes);
  return nodes;
}

// Earlier contents of the vector are replaced, and its size becomes the node count.
void ElementIteratorColl::NodeIds(std::vector<int>& nodes) const {
  const int* held = collector_->Nodes(ElementIndex());
  nodes.assign(held, held + NumNodesPerElement());
}

// --- Per-element questions, answered by the element manager ---

bool ElementIteratorColl::HasEAD() const { return manager_->HasEAD(Id()); }

bool ElementIteratorColl::GetEAD(Attributes& attributes) const {
  return manager_->GetEAD(Id(), attributes);
}

bool ElementIteratorColl::HasElementMap(int kind) const {
  const auto map = collector_->GetThicknessMap(kind);
  return map != nullptr && map->HostSize() > 0;
}

bool ElementIteratorColl::HasMaterialOrientationAngle(int kind) const {
  return manager_->HasMaterialOrientationDouble(kind, CollectorIndex(), Id());
}

bool ElementIteratorColl::HasMaterialOrientationCsys(int kind) const {
  return manager_->HasMaterialOrientationInt(kind, CollectorIndex(), Id());
}

double ElementIteratorColl::MaterialOrientationAngle(int kind) const {
  return manager_->MaterialOrientationDouble(kind, CollectorIndex(), Id());
}

int ElementIteratorColl::MaterialOrientationCsys(int kind) const {
  return manager_->MaterialOrientationCsys(kind, CollectorIndex(), Id());
}

int ElementIteratorColl::LayupOrientationCsys() const { return manager_->GetLayupCS(Id()); }

std::string ElementIteratorColl::NameFromNeutralName(const char* neutralName) const {
  return manager_->NameFromNeutralName(neutralName, CollectorIndex());
}

std::string ElementIteratorColl::GetMeshCollNeutralName() const {
  return manager_->GetMeshCollNeutralName(CollectorIndex());
}

SectionRefValue ElementIteratorColl::GetSection(int sectionIndex, const SectionRefValue& reference,
                                                const SectionOrientationValue& orientation,
                                                const SectionOffsetValue& offset) const {
  return manager_->GetSectionData(CollectorIndex(), sectionIndex, reference, orientation, offset);
}

// IdOrNone lets this be asked of a finished walk or an empty collector, where the element id
// passed is 0.
int ElementIteratorColl::GetMov(const char* name) const {
  return manager_->GetMov(name, CollectorIndex(), IdOrNone());
}

// --- Typed attributes ---

bool ElementIteratorColl::PropExists(const char* name) const {
  if (manager_->GetEADManager().PropExists(name, IdOrNone())) return true;
  return manager_->PropExists(name, CollectorIndex());
}

int ElementIteratorColl::GetI(const char* name) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetI(name, IdOrNone());
  return manager_->GetI(name, CollectorIndex());
}

bool ElementIteratorColl::GetB(const char* name) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetB(name, IdOrNone());
  return manager_->GetB(name, CollectorIndex());
}

double ElementIteratorColl::GetD(const char* name, double defaultValue) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetD(name, IdOrNone());
  return manager_->GetD(name, CollectorIndex(), defaultValue);
}

std::vector<double> ElementIteratorColl::GetV(const char* name) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetV(name, IdOrNone());
  return manager_->GetV(name, CollectorIndex());
}

int ElementIteratorColl::GetPhysPropId(const char* name) const {
  return manager_->GetPhysPropId(name, CollectorIndex(), IdOrNone());
}

int ElementIteratorColl::GetMaterialId(const char* name) const {
  return manager_->GetMaterialId(name, CollectorIndex(), IdOrNone());
}

std::string ElementIteratorColl::GetS(const char* name) const {
  return manager_->GetS(name, CollectorIndex());
}

std::string ElementIteratorColl::GetFileName(const char* name) const {
  return manager_->GetFileName(name, CollectorIndex());
}

int ElementIteratorColl::GetCS(const char* name) const {
  return manager_->GetCS(name, CollectorIndex());
}

std::vector<double> ElementIteratorColl::GetA(const char* name) const {
  return manager_->GetA(name, CollectorIndex());
}

std::vector<std::string> ElementIteratorColl::GetMS(const char* name) const {
  return manager_->GetMS(name, CollectorIndex());
}

Table ElementIteratorColl::GetTable(const char* name) const {
  return manager_->GetTable(name, CollectorIndex());
}

bool ElementIteratorColl::GetBTable(const char* name) const {
  return manager_->GetBTable(name, CollectorIndex());
}

SectionRefValue ElementIteratorColl::GetSectionRef(const char* name) const {
  return manager_->GetSectionRef(name, CollectorIndex());
}

SectionOrientationValue ElementIteratorColl::GetSectionOrientation(const char* name) const {
  return manager_->GetSectionOrientation(name, CollectorIndex());
}

SectionOffsetValue ElementIteratorColl::GetSectionOffset(const char* name) const {
  return manager_->GetSectionOffset(name, CollectorIndex());
}

// The point is assigned only on success, so a throw leaves the caller's vector as it was. A record
// already in the attributes settles the call: one of the wrong type or with under three values
// throws and the host is not asked.
void ElementIteratorColl::GetP(std::vector<double>& point, const char* name) const {
  Attributes& attributes = manager_->cache(CollectorIndex(), 0);
  const int index = attributes.IndexOf(name);
  if (index >= 0) {
    const AttributeRecord& record = attributes[index];
    if (record.Type() != AttributeType::kPoint || record.Doubles().size() < 3)
      throw Exception("Incompatible attribute type for point", std::string(name));
    // Only the first three values are taken, even when the record holds more.
    point.assign(record.Doubles().begin(), record.Doubles().begin() + 3);
    return;
  }
  const auto value = manager_->GetProperty(CollectorIndex(), name);
  if (value == nullptr) throw UnknownProperty(name);
  const AttVornAgentPtr& agent = manager_->Accessor().Agent();
  std::vector<double> converted;
  if (agent == nullptr || !agent->GetPoint(value, converted) || converted.size() < 3)
    throw Exception("No point property", std::string(name));
  // At least three values are present here, so this can only cut extras off. Storing exactly three
  // under the point type makes the record pass the check above on a later call.
  converted.resize(3);
  attributes.SetVector(name, converted, AttributeType::kPoint);
  point = converted;
}

// --- CollectorElementRange ---

CollectorElementRange::CollectorElementRange(ElementManager& manager, int collectorIndex)
    : CollectorElementRange(manager, collectorIndex, manager.IsSorted()) {}

CollectorElementRange::CollectorElementRange(ElementManager& manager, int collectorIndex,
                                             bool ascending) {
  // A collector whose ids already ascend is walked as stored: the same order
  // without an order list of its own.
  const ElementCollectorData::IdList& ids = manager.Collector(collectorIndex).ElementIds();
  // Ids 5, 9, 12 are walked as stored, while 5, 12, 9 need a sorter. An empty list or equal
  // neighbouring ids count as ascending.
  if (ascending && !std::is_sorted(ids.begin(), ids.end())) {
    // The iterator keeps the sorter's address, so the sorter lives in shared storage that stays
    // put when the range is copied. Copies share one iterator too: advancing it through one copy
    // moves the others.
    sorter_ = std::make_shared<ElementCollectorSorter>(manager, collectorIndex);
    iterator_ = std::make_shared<ElementIteratorColl>(*sorter_);
  } else {
    iterator_ = std::make_shared<ElementIteratorColl>(manager, collectorIndex, 0);
  }
}

CollectorPassRange::CollectorPassRange(ElementManager& manager, int collectorIndex)
    : CollectorElementRange(manager, collectorIndex), manager_(manager), index_(collectorIndex) {}

// Running in the destructor, the release also happens when the writer leaves its loop early or by
// an exception. The manager is held by reference and must still exist then.
CollectorPassRange::~CollectorPassRange() { manager_.ReleaseHostCache(index_); }

}  // namespace BrennVorn
