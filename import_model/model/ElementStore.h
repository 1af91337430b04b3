// The elements of an import, grouped into collectors of one element type and one
// set of properties, plus the id sets that readers and senders share: skipped
// elements, elements made from axisymmetric shells and solids, and the index of all
// element ids that load selections are checked against.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/core/GrowingArray.h"
#include "foundation/core/LargeBlockAllocator.h"
#include "foundation/jexutl/ValueBody.h"
#include "import_model/model/PropertyBag.h"

namespace BrennVorn {

// Element type codes 1 to 21; 16 to 19 are the axisymmetric types.
enum ElementTypeCode : int {
  kLump = 1,
  kBeam = 2,
  kDuct = 3,
  kQuad4 = 4,
  kQuad8 = 5,
  kTri3 = 6,
  kTri6 = 7,
  kTet4 = 8,
  kTet10 = 9,
  kWedge6 = 10,
  kWedge15 = 11,
  kHexa8 = 12,
  kHexa20 = 13,
  kPyra5 = 14,
  kPyra13 = 15,
  kTri3Axi = 16,
  kQuad4Axi = 17,
  kTri6Axi = 18,
  kQuad8Axi = 19,
  kPyr5 = 20,
  kPyr13 = 21,
};

// The host's element type name and the family name of a code; empty for any other
// code.
std::string ElementTypeKeyword(int code);
std::string ElementFamilyName(int code);
bool IsAxisymmetricType(int code);

// An element to add: its id and its own node list.
struct ElementEntry {
  ElementEntry(int id, const std::vector<int>& nodeIds) : id(id), nodeIds(nodeIds) {}
  ElementEntry(int id, std::vector<int>&& nodeIds) : id(id), nodeIds(std::move(nodeIds)) {}

  int id;
  std::vector<int> nodeIds;
};

// The node ids of one element where its collector keeps them; valid until the
// collector next changes.
class NodeIdSpan {
 public:
  using value_type = int;
  using const_iterator = const int*;
  using iterator = const_iterator;

  NodeIdSpan() = default;
  NodeIdSpan(const int* data, std::size_t size) : data_(data), size_(size) {}

  const int* begin() const { return data_; }
  const int* end() const { return data_ + size_; }
  const int* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](std::size_t i) const { return data_[i]; }
  int front() const { return data_[0]; }
  int back() const { return data_[size_ - 1]; }
  std::vector<int> ToVector() const { return std::vector<int>(begin(), end()); }

  friend bool operator==(const NodeIdSpan& a, const std::vector<int>& b) {
    return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }
  friend bool operator==(const std::vector<int>& a, const NodeIdSpan& b) { return b == a; }
  friend bool operator!=(const NodeIdSpan& a, const std::vector<int>& b) { return !(a == b); }
  friend bool operator!=(const std::vector<int>& a, const NodeIdSpan& b) { return !(b == a); }

 private:
  const int* data_ = nullptr;
  std::size_t size_ = 0;
};

// One element of a collector as callers read it: its id and its node ids.
struct ElementView {
  int id;
  NodeIdSpan nodeIds;
};

// A collector's elements, without a heap object per element: the ids in one
// array and the node lists end to end in another (with offsets only once two
// elements differ in node count). It behaves like an ordered set keyed by id:
// iteration runs in id order and an id already present keeps its first element.
//
// Elements added in increasing id order cost O(1) each. One that arrives out of
// order is appended as well and the table is sorted (stably, keeping the first
// element of each id) on the next read, so a file in any order costs O(n log n).
// The arrays are GrowingArrays: those of a large collector are mapped apart from
// the heap, and grow by remapping, since a file gives a collector's elements set
// by set with no count for the whole.
class ElementTable {
 public:
  class const_iterator {
   public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = ElementView;
    using difference_type = std::ptrdiff_t;
    using reference = ElementView;
    struct pointer {
      ElementView view;
      const ElementView* operator->() const { return &view; }
    };

    const_iterator() = default;
    const_iterator(const ElementTable* table, std::size_t index) : table_(table), index_(index) {}

    ElementView operator*() const { return table_->At(index_); }
    pointer operator->() const { return pointer{table_->At(index_)}; }
    const_iterator& operator++() {
      ++index_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++index_;
      return before;
    }
    const_iterator& operator--() {
      --index_;
      return *this;
    }
    const_iterator operator--(int) {
      const_iterator before = *this;
      --index_;
      return before;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }
    bool operator!=(const const_iterator& other) const { return index_ != other.index_; }

   private:
    const ElementTable* table_ = nullptr;
    std::size_t index_ = 0;
  };
  using iterator = const_iterator;
  using value_type = ElementView;
  using size_type = std::size_t;

  // Adds the element unless its id is present.
  void Add(int id, const int* nodeIds, std::size_t count);
  void Reserve(std::size_t elements, std::size_t nodes);
  // Room for that many elements and node ids more than are held.
  void ReserveMore(std::size_t elements, std::size_t nodes);

  bool empty() const { return ids_.empty(); }
  std::size_t size() const { return Sorted().ids_.size(); }
  const_iterator begin() const { return const_iterator(&Sorted(), 0); }
  const_iterator end() const { return const_iterator(&Sorted(), ids_.size()); }
  ElementView front() const { return Sorted().At(0); }
  ElementView back() const { return Sorted().At(Sorted().ids_.size() - 1); }
  // The element ids, ascending.
  const Brenn::GrowingArray<int>& Ids() const { return Sorted().ids_; }
  bool Contains(int id) const;

 private:
  ElementView At(std::size_t index) const {
    if (offsets_.empty()) return {ids_[index], NodeIdSpan(nodes_.data() + index * width_, width_)};
    return {ids_[index],
            NodeIdSpan(nodes_.data() + offsets_[index], offsets_[index + 1] - offsets_[index])};
  }
  void Append(int id, const int* nodeIds, std::size_t count);
  // The table in id order, each id once: sorts the elements added out of order in.
  const ElementTable& Sorted() const;

  // Sorted lazily by the const readers.
  mutable Brenn::GrowingArray<int> ids_;
  mutable Brenn::GrowingArray<int> nodes_;
  // Where each element's nodes start, plus the end; empty while every element has
  // width_ nodes.
  mutable Brenn::GrowingArray<std::size_t> offsets_;
  std::size_t width_ = 0;
  // The leading elements known to be in order (the rest wait for Sorted).
  mutable std::size_t sortedCount_ = 0;
};

class ElementCollector {
 public:
  ElementCollector(int type, const PropertyBag& properties, const std::string& name,
                   int foreSectionId, int aftSectionId);
  ElementCollector(int type, const PropertyBag& properties, const PropertyBag& properties2,
                   const std::string& name, int foreSectionId, int aftSectionId);
  ElementCollector(const ElementCollector& other);
  ElementCollector(ElementCollector&& other) noexcept;
  ElementCollector& operator=(const ElementCollector& other);
  ElementCollector& operator=(ElementCollector&& other) noexcept;
  ~ElementCollector();

  // An id already held keeps its first element.
  void AddElement(const ElementEntry& entry);
  void AddElement(int id, const int* nodeIds, int count);
  // Room for that many elements and node ids more, for a run about to be added.
  void ReserveMore(std::size_t elements, std::size_t nodes);

  int GetType() const;
  std::string GetName() const;
  std::string TypeKeyword() const;
  std::string FamilyName() const;
  int GetForeSectionId() const;
  int GetAftSectionId() const;
  const PropertyBag& Properties() const;
  // Thickness data of thin shells; empty for the other families.
  const PropertyBag& Properties2() const;
  // In ascending id order.
  const ElementTable& Elements() const;

  // Same type, bags, name and section ids: the two hold elements that belong in one
  // collector. The elements themselves are not compared.
  bool operator==(const ElementCollector& other) const;
  bool operator!=(const ElementCollector& other) const { return !(*this == other); }
  // operator== against a collector described by its parts.
  bool SameKind(int type, const PropertyBag& properties, const PropertyBag& properties2,
                const std::string& name, int foreSectionId, int aftSectionId) const;

 private:
  struct Body;
  Brenn::ValueBody<Body> pimpl_;
};

class ElementStore {
 public:
  ElementStore();
  ElementStore(const ElementStore&) = delete;
  ElementStore& operator=(const ElementStore&) = delete;
  ~ElementStore();

  // Adds the element to the first collector equal to (type, properties, name,
  // sections), or to a new collector appended at the end. Returns 0.
  int AddElement(int type, const std::string& name, int id, const PropertyBag& properties,
                 const std::vector<int>& nodeIds, int foreSectionId, int aftSectionId);
  int AddElement(int type, int id, const PropertyBag& properties, const std::vector<int>& nodeIds,
                 int foreSectionId, int aftSectionId);
  // The same from a node list of count ids, for readers that keep their node
  // lists in flat arrays.
  int AddElement(int type, const std::string& name, int id, const PropertyBag& properties,
                 const int* nodeIds, int count, int foreSectionId, int aftSectionId);
  // The collector AddElement adds such an element to (appended when there is none
  // yet): callers adding runs of elements of one kind add straight to it. It stays
  // valid until the collectors are removed.
  ElementCollector& CollectorFor(int type, const std::string& name, const PropertyBag& properties,
                                 int foreSectionId, int aftSectionId);
  // Merges the collector's elements into the first equal collector, or appends the
  // collector (a copy, or the collector itself when moved in).
  void AddCollector(const ElementCollector& collector);
  void AddCollector(ElementCollector&& collector);

  const std::list<ElementCollector>& Collectors() const;
  int NumElements() const;
  // Some collector of an axisymmetric type holds at least one element.
  bool HasAxisymmetric() const;
  bool ContainsElement(int id) const;
  // The largest element id over the collectors and the skipped ids; 0 when none.
  int MaxElementId() const;

  void MarkSkipped(int id);
  void AddAxiShellId(int id);
  void AddAxiSolidId(int id);
  bool IsSkipped(int id) const;
  // Whether the id is in the element index (as of the last IndexElementIds).
  bool HasElement(int id) const;
  const std::set<int>& AxiShellIds() const;
  const std::set<int>& AxiSolidIds() const;

  // Rebuilds the element index from the collectors; without collectors the index
  // keeps what it had, so that it outlives RemoveCollectors.
  void IndexElementIds();
  // Drops the collectors; the id sets stay.
  void RemoveCollectors();
  // Drops the collectors and empties every id set.
  void Clear();

 private:
  // The collectors by a hash of type, name, sections and both bags, each list in
  // the order the collectors were added: equality is decided only among those of
  // one hash, so adding an element costs the same however many collectors exist.
  using CollectorList = std::list<ElementCollector>;
  static std::size_t KeyOf(int type, const std::string& name, const PropertyBag& properties,
                           const PropertyBag& properties2, int foreSectionId, int aftSectionId);
  // The first collector equal to the described one, or null.
  ElementCollector* FindEqual(int type, const std::string& name, const PropertyBag& properties,
                              const PropertyBag& properties2, int foreSectionId, int aftSectionId);
  ElementCollector* FindEqual(const ElementCollector& collector);
  ElementCollector& Append(ElementCollector collector);

  CollectorList collectors_;
  std::unordered_map<std::size_t, std::vector<CollectorList::iterator>> byKey_;
  // The collector the last element went to: consecutive elements mostly share one.
  ElementCollector* last_ = nullptr;
  std::set<int> skipped_;
  std::set<int> axiShellIds_;
  std::set<int> axiSolidIds_;
  // Ascending, without repeats.
  Brenn::LargeVector<int> index_;
};

}  // namespace BrennVorn
