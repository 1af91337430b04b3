/*
 * Groups imported elements into collectors, one for each distinct mix of type, name, section ids
 * and property bags. AddElement goes through CollectorFor, which tries the last collector used,
 * then the hash buckets, then appends a new one; the element itself lands in that collector's
 * ElementTable. The table accepts ids in any order and puts its arrays in order at the next read
 * that needs it. The store also keeps sets of special ids and a flat element index; HasElement
 * answers from that index, so IndexElementIds has to run once the elements are in.
 */
#include "import_model/model/ElementStore.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "foundation/core/GrowingReserve.h"
#include "foundation/core/StringTable.h"
#include "import_model/model/ValueSpecialMembers.h"

namespace BrennVorn {

namespace {

// The string table id of a type's keyword and the name of its family. Several codes share a
// family, but each has its own keyword id.
struct TypeInfo {
  int keywordId;
  const char* family;
};

// Indexed by code - 1.
constexpr TypeInfo kTypes[] = {{464, "Concentrated Mass"},
                               {465, "Beam"},
                               {466, "Duct"},
                               {468, "Shell"},
                               {467, "Shell"},
                               {470, "Shell"},
                               {469, "Shell"},
                               {487, "Solid"},
                               {488, "Solid"},
                               {491, "Solid"},
                               {492, "Solid"},
                               {489, "Solid"},
                               {490, "Solid"},
                               {493, "Solid"},
                               {494, "Solid"},
                               {483, "Axi Shell"},
                               {485, "Axi Shell"},
                               {484, "Axi Shell"},
                               {486, "Axi Shell"},
                               {495, "Solid"},
                               {496, "Solid"}};
// Taken from the array itself, so the bound in InfoOf follows when a row is added. Rows must stay
// in the order of ElementTypeCode.
constexpr int kNumTypes = sizeof(kTypes) / sizeof(kTypes[0]);

// Codes 1 to 21 map to rows 0 to 20: kQuad8 is 5 and reads row 4, keyword 467. Code 0, a negative
// code or 22 gives null, which the callers turn into an empty string.
const TypeInfo* InfoOf(int code) {
  return code >= 1 && code <= kNumTypes ? &kTypes[code - 1] : nullptr;
}

}  // namespace

std::string ElementTypeKeyword(int code) {
  const TypeInfo* info = InfoOf(code);
  return info ? stSF::Get(info->keywordId) : std::string();
}

std::string ElementFamilyName(int code) {
  const TypeInfo* info = InfoOf(code);
  return info ? std::string(info->family) : std::string();
}

// A range test, so the axisymmetric codes have to stay contiguous in the enum.
bool IsAxisymmetricType(int code) { return code >= kTri3Axi && code <= kQuad8Axi; }

// ---- ElementTable

void ElementTable::Reserve(std::size_t elements, std::size_t nodes) {
  ids_.reserve(elements);
  nodes_.reserve(nodes);
}

void ElementTable::ReserveMore(std::size_t elements, std::size_t nodes) {
  Brenn::ReserveGrowing(ids_, ids_.size() + elements);
  Brenn::ReserveGrowing(nodes_, nodes_.size() + nodes);
  // Once in use, offsets_ already holds its extra end entry, so one more per element is enough.
  // While it is empty, Append sizes it when it is first needed.
  if (!offsets_.empty()) Brenn::ReserveGrowing(offsets_, offsets_.size() + elements);
}

void ElementTable::Append(int id, const int* nodeIds, std::size_t count) {
  if (ids_.empty() && offsets_.empty()) {
    // The first element sets the common node count. As long as the others match it, element i
    // starts at i * width_ and no offsets are stored.
    width_ = count;
  } else if (offsets_.empty() && count != width_) {
    // The first element of another node count: from here on each has its offset.
    offsets_.reserve(ids_.capacity() + 1);
    // Writes the starts of the elements held so far plus their end. With two elements of 4 nodes
    // and a third of 8 arriving, this gives 0, 4, 8; the push after the insert adds 16, so
    // offsets_ has one entry more than ids_.
    for (std::size_t i = 0; i <= ids_.size(); ++i) offsets_.push_back(i * width_);
  }
  ids_.push_back(id);
  nodes_.insert(nodes_.end(), nodeIds, nodeIds + count);
  if (!offsets_.empty()) offsets_.push_back(nodes_.size());
}

void ElementTable::Add(int id, const int* nodeIds, std::size_t count) {
  // Fast path: everything held is in order and the id is larger than the last, so it can't be a
  // repeat and the sorted part grows by one.
  if (sortedCount_ == ids_.size() && (ids_.empty() || ids_.back() < id)) {
    Append(id, nodeIds, count);
    sortedCount_ = ids_.size();
    return;
  }
  // Out of order: an element of the id among those in order wins.
  const auto sortedEnd = ids_.begin() + static_cast<std::ptrdiff_t>(sortedCount_);
  // With 3 and 7 held, id 5 is not found and is appended, leaving sortedCount_ at 2. From then on
  // even a larger id takes this path until Sorted runs. A repeat within the unsorted tail goes
  // unnoticed here and is dropped by Sorted.
  if (std::binary_search(ids_.begin(), sortedEnd, id)) return;
  Append(id, nodeIds, count);
}

bool ElementTable::Contains(int id) const {
  // Ids() merges any waiting elements first, which the binary search depends on.
  const Brenn::GrowingArray<int>& ids = Ids();
  return std::binary_search(ids.begin(), ids.end(), id);
}

// Sorts positions rather than elements, then rebuilds the arrays in that order. Ids 3, 7, 5, 5
// give the positions 0, 2, 3, 1 and end as 3, 5, 7 with the nodes of the earlier 5.
const ElementTable& ElementTable::Sorted() const {
  if (sortedCount_ == ids_.size()) return *this;
  Brenn::LargeVector<std::size_t> order(ids_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable: of the elements of one id, the one added first comes first and stays.
  std::stable_sort(order.begin(), order.end(),
                   [this](std::size_t a, std::size_t b) { return ids_[a] < ids_[b]; });
  // Built apart from the members because At still reads the old arrays throughout the loop; they
  // are swapped in only at the end.
  Brenn::GrowingArray<int> ids, nodes;
  Brenn::GrowingArray<std::size_t> offsets;
  ids.reserve(ids_.size());
  nodes.reserve(nodes_.size());
  if (!offsets_.empty()) {
    offsets.reserve(offsets_.size());
    offsets.push_back(0);
  }
  for (const std::size_t i : order) {
    const ElementView element = At(i);
    // Equal ids are adjacent after the sort, so comparing with the last one kept finds every
    // repeat.
    if (!ids.empty() && ids.back() == element.id) continue;
    ids.push_back(element.id);
    nodes.insert(nodes.end(), element.nodeIds.begin(), element.nodeIds.end());
    if (!offsets_.empty()) offsets.push_back(nodes.size());
  }
  ids_.swap(ids);
  nodes_.swap(nodes);
  offsets_.swap(offsets);
  // Marks the whole table as ordered, so further reads return at once until an element arrives out
  // of order.
  sortedCount_ = ids_.size();
  return *this;
}

// ---- ElementCollector

struct ElementCollector::Body {
  // Type, both bags, name and section ids form the collector's identity, which SameKind compares
  // and the store hashes. The element table is not part of it.
  int type = 0;
  PropertyBag properties;
  PropertyBag properties2;
  ElementTable elements;
  std::string name;
  int foreSectionId = 0;
  int aftSectionId = 0;
};

ElementCollector::ElementCollector(int type, const PropertyBag& properties, const std::string& name,
                                   int foreSectionId, int aftSectionId)
    : ElementCollector(type, properties, PropertyBag(), name, foreSectionId, aftSectionId) {}

ElementCollector::ElementCollector(int type, const PropertyBag& properties,
                                   const PropertyBag& properties2, const std::string& name,
                                   int foreSectionId, int aftSectionId) {
  pimpl_->type = type;
  pimpl_->properties = properties;
  pimpl_->properties2 = properties2;
  pimpl_->name = name;
  pimpl_->foreSectionId = foreSectionId;
  pimpl_->aftSectionId = aftSectionId;
}

BRENN_DEFINE_VALUE_SPECIAL_MEMBERS(ElementCollector)

void ElementCollector::AddElement(const ElementEntry& entry) {
  pimpl_->elements.Add(entry.id, entry.nodeIds.data(), entry.nodeIds.size());
}
void ElementCollector::AddElement(int id, const int* nodeIds, int count) {
  // A negative count is taken as zero, since the cast to an unsigned size would otherwise make it
  // huge.
  pimpl_->elements.Add(id, nodeIds, static_cast<std::size_t>(std::max(count, 0)));
}
void ElementCollector::ReserveMore(std::size_t elements, std::size_t nodes) {
  pimpl_->elements.ReserveMore(elements, nodes);
}

int ElementCollector::GetType() const { return pimpl_->type; }
std::string ElementCollector::GetName() const { return pimpl_->name; }
std::string ElementCollector::TypeKeyword() const { return ElementTypeKeyword(pimpl_->type); }
std::string ElementCollector::FamilyName() const { return ElementFamilyName(pimpl_->type); }
int ElementCollector::GetForeSectionId() const { return pimpl_->foreSectionId; }
int ElementCollector::GetAftSectionId() const { return pimpl_->aftSectionId; }
const PropertyBag& ElementCollector::Properties() const { return pimpl_->properties; }
const PropertyBag& ElementCollector::Properties2() const { return pimpl_->properties2; }
const ElementTable& ElementCollector::Elements() const { return pimpl_->elements; }

bool ElementCollector::operator==(const ElementCollector& other) const {
  if (this == &other) return true;
  const Body& b = *other.pimpl_.operator->();
  return SameKind(b.type, b.properties, b.properties2, b.name, b.foreSectionId, b.aftSectionId);
}

bool ElementCollector::SameKind(int type, const PropertyBag& properties,
                                const PropertyBag& properties2, const std::string& name,
                                int foreSectionId, int aftSectionId) const {
  const Body& a = *pimpl_.operator->();
  // The type is compared first, so collectors of different types are told apart without comparing
  // bags.
  return a.type == type && a.properties == properties && a.properties2 == properties2 &&
         a.name == name && a.foreSectionId == foreSectionId && a.aftSectionId == aftSectionId;
}

// ---- ElementStore

ElementStore::ElementStore() = default;
ElementStore::~ElementStore() = default;

namespace {

// The second bag of every collector an element is added to directly.
const PropertyBag& NoProperties() {
  // Built once and shared, so CollectorFor needs no new bag for each lookup.
  static const PropertyBag empty;
  return empty;
}

// Folds one value into the running hash. The result depends on the order of the calls, so swapped
// fore and aft section ids normally give different keys.
std::size_t Mix(std::size_t seed, std::size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

}  // namespace

ElementCollector& ElementStore::CollectorFor(int type, const std::string& name,
                                             const PropertyBag& properties, int foreSectionId,
                                             int aftSectionId) {
  const PropertyBag& none = NoProperties();
  // Tried before hashing, since KeyOf has to go through the name and both bags.
  if (last_ != nullptr &&
      last_->SameKind(type, properties, none, name, foreSectionId, aftSectionId))
    return *last_;
  ElementCollector* found = FindEqual(type, name, properties, none, foreSectionId, aftSectionId);
  if (found == nullptr)
    found = &Append(ElementCollector(type, properties, name, foreSectionId, aftSectionId));
  // Remembered for the next call. List nodes do not move when others are appended, so the pointer
  // holds until the collectors are removed.
  last_ = found;
  return *found;
}

int ElementStore::AddElement(int type, const std::string& name, int id,
                             const PropertyBag& properties, const std::vector<int>& nodeIds,
                             int foreSectionId, int aftSectionId) {
  CollectorFor(type, name, properties, foreSectionId, aftSectionId)
      .AddElement(id, nodeIds.data(), static_cast<int>(nodeIds.size()));
  return 0;
}

int ElementStore::AddElement(int type, const std::string& name, int id,
                             const PropertyBag& properties, const int* nodeIds, int count,
                             int foreSectionId, int aftSectionId) {
  CollectorFor(type, name, properties, foreSectionId, aftSectionId).AddElement(id, nodeIds, count);
  return 0;
}

int ElementStore::AddElement(int type, int id, const PropertyBag& properties,
                             const std::vector<int>& nodeIds, int foreSectionId, int aftSectionId) {
  // Elements without a name share the collectors whose name is empty.
  return AddElement(type, std::string(), id, properties, nodeIds, foreSectionId, aftSectionId);
}

void ElementStore::AddCollector(const ElementCollector& collector) {
  if (ElementCollector* existing = FindEqual(collector)) {
    // Adding a collector the store already holds changes nothing; going on would add to the table
    // being iterated.
    if (existing == &collector) return;
    // Where both hold an id, the existing collector's element stays.
    for (const ElementView element : collector.Elements())
      existing->AddElement(element.id, element.nodeIds.data(),
                           static_cast<int>(element.nodeIds.size()));
    return;
  }
  Append(collector);
}

void ElementStore::AddCollector(ElementCollector&& collector) {
  if (FindEqual(collector) != nullptr) {
    // Merges through the copying overload, so the argument is moved from only when it becomes a
    // collector of its own.
    AddCollector(static_cast<const ElementCollector&>(collector));
    return;
  }
  Append(std::move(collector));
}

// Hashes the same fields SameKind compares. Equal collectors must get equal keys, so a field added
// to one belongs in the other too.
std::size_t ElementStore::KeyOf(int type, const std::string& name, const PropertyBag& properties,
                                const PropertyBag& properties2, int foreSectionId,
                                int aftSectionId) {
  std::size_t seed = Mix(std::hash<int>()(type), std::hash<std::string>()(name));
  seed = Mix(Mix(seed, std::hash<int>()(foreSectionId)), std::hash<int>()(aftSectionId));
  return Mix(Mix(seed, properties.Hash()), properties2.Hash());
}

ElementCollector* ElementStore::FindEqual(int type, const std::string& name,
                                          const PropertyBag& properties,
                                          const PropertyBag& properties2, int foreSectionId,
                                          int aftSectionId) {
  const auto found =
      byKey_.find(KeyOf(type, name, properties, properties2, foreSectionId, aftSectionId));
  if (found == byKey_.end()) return nullptr;
  for (CollectorList::iterator it : found->second) {
    // Different kinds can share a key, so the fields themselves decide.
    if (it->SameKind(type, properties, properties2, name, foreSectionId, aftSectionId)) return &*it;
  }
  return nullptr;
}

ElementCollector* ElementStore::FindEqual(const ElementCollector& collector) {
  return FindEqual(collector.GetType(), collector.GetName(), collector.Properties(),
                   collector.Properties2(), collector.GetForeSectionId(),
                   collector.GetAftSectionId());
}

ElementCollector& ElementStore::Append(ElementCollector collector) {
  // The key is computed before the move, while the collector still has its fields. Callers check
  // first that no equal collector exists.
  const std::size_t key =
      KeyOf(collector.GetType(), collector.GetName(), collector.Properties(),
            collector.Properties2(), collector.GetForeSectionId(), collector.GetAftSectionId());
  collectors_.push_back(std::move(collector));
  // Iterators into a list survive later appends, so the buckets can keep them.
  byKey_[key].push_back(std::prev(collectors_.end()));
  return collectors_.back();
}

const std::list<ElementCollector>& ElementStore::Collectors() const { return collectors_; }

int ElementStore::NumElements() const {
  std::size_t count = 0;
  // size() sorts waiting elements in and drops repeats. An id held by two collectors still counts
  // twice.
  for (const ElementCollector& collector : collectors_) count += collector.Elements().size();
  return static_cast<int>(count);
}

bool ElementStore::HasAxisymmetric() const {
  return std::any_of(collectors_.begin(), collectors_.end(), [](const ElementCollector& c) {
    return IsAxisymmetricType(c.GetType()) && !c.Elements().empty();
  });
}

bool ElementStore::ContainsElement(int id) const {
  // Searches every collector as it stands now, without needing the index that HasElement uses.
  return std::any_of(collectors_.begin(), collectors_.end(),
                     [&](const ElementCollector& c) { return c.Elements().Contains(id); });
}

int ElementStore::MaxElementId() const {
  // Starting from 0 means that negative ids never show in the result. Collectors ending at 40 and
  // 25 with a skipped id 50 give 50.
  int result = 0;
  for (const ElementCollector& collector : collectors_)
    if (!collector.Elements().empty()) result = std::max(result, collector.Elements().back().id);
  if (!skipped_.empty()) result = std::max(result, *skipped_.rbegin());
  return result;
}

void ElementStore::MarkSkipped(int id) { skipped_.insert(id); }
void ElementStore::AddAxiShellId(int id) { axiShellIds_.insert(id); }
void ElementStore::AddAxiSolidId(int id) { axiSolidIds_.insert(id); }
bool ElementStore::IsSkipped(int id) const { return skipped_.count(id) != 0; }
bool ElementStore::HasElement(int id) const {
  return std::binary_search(index_.begin(), index_.end(), id);
}
const std::set<int>& ElementStore::AxiShellIds() const { return axiShellIds_; }
const std::set<int>& ElementStore::AxiSolidIds() const { return axiSolidIds_; }

void ElementStore::IndexElementIds() {
  if (collectors_.empty()) return;
  index_.clear();
  // An upper bound, as ids shared between collectors are removed at the end.
  index_.reserve(static_cast<std::size_t>(NumElements()));
  for (const ElementCollector& collector : collectors_) {
    const Brenn::GrowingArray<int>& ids = collector.Elements().Ids();
    index_.insert(index_.end(), ids.begin(), ids.end());
  }
  // Each collector's ids ascend: one collector, or collectors of consecutive id
  // ranges, need no sort.
  if (!std::is_sorted(index_.begin(), index_.end())) std::sort(index_.begin(), index_.end());
  // Ids 1, 2, 5 and 3, 5 are joined as 1, 2, 5, 3, 5, sorted, and end as 1, 2, 3, 5.
  index_.erase(std::unique(index_.begin(), index_.end()), index_.end());
}

void ElementStore::RemoveCollectors() {
  collectors_.clear();
  byKey_.clear();
  // Both last_ and byKey_ point into the list, so they are reset along with it. References
  // returned by CollectorFor end here too.
  last_ = nullptr;
}

void ElementStore::Clear() {
  collectors_.clear();
  byKey_.clear();
  last_ = nullptr;
  skipped_.clear();
  axiShellIds_.clear();
  axiSolidIds_.clear();
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  Brenn::LargeVector<int>().swap(index_);
}

}  // namespace BrennVorn
