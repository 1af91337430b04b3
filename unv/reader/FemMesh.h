// The mesh of a universal file in flat arrays: nodes as one array of records, and
// elements as one array of fixed-size rows whose node labels stand together in one
// array of ints, so that a mesh of millions of elements costs a few allocations and
// no heap object per record. The arrays that grow with the mesh are LargeVectors:
// once large, they are mapped apart from the heap.
//
// Both tables keep the ordered-set contract of the rest of the model: iteration is
// in id order and one record is held per id, the first one inserted. Records are
// appended in the file's order; a table whose ids did not arrive in increasing order
// is sorted (stably, first of each id kept) on the next read access, which costs
// nothing for files written in increasing order.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "foundation/core/LargeBlockAllocator.h"
#include "unv/reader/FemRecords.h"

namespace Brenn {

// Finds ids in a sorted array of unique ids: by their distance from the first when
// they run without a gap (no table), through a table indexed by id when they are
// dense enough, else by binary search.
class FemIdIndex {
 public:
  FemIdIndex() = default;
  // idAt(i) for i below count: sorted, unique ids.
  template <typename IdAt>
  FemIdIndex(std::size_t count, IdAt idAt);
  // The position of id, or -1.
  long long Find(int id) const;
  bool Contains(int id) const { return Find(id) >= 0; }

 private:
  // Whether ids from first to last, count of them, get a table indexed by id.
  static bool Dense(long long first, long long last, std::size_t count);

  long long first_ = 0;
  long long gapless_ = 0;   // the count of ids first, first + 1, ... (ids without a gap)
  LargeVector<int> slots_;  // position + 1 by id - first (dense ids)
  LargeVector<int> ids_;    // the ids (sparse ids), searched by halving
};

template <typename IdAt>
FemIdIndex::FemIdIndex(std::size_t count, IdAt idAt) {
  if (count == 0) return;
  first_ = idAt(0);
  const long long last = idAt(count - 1);
  if (static_cast<unsigned long long>(last - first_) + 1 == count) {
    gapless_ = static_cast<long long>(count);
  } else if (Dense(first_, last, count)) {
    slots_.assign(static_cast<std::size_t>(last - first_ + 1), 0);
    for (std::size_t i = 0; i < count; ++i)
      slots_[static_cast<std::size_t>(idAt(i) - first_)] = static_cast<int>(i + 1);
  } else {
    ids_.resize(count);
    for (std::size_t i = 0; i < count; ++i) ids_[i] = idAt(i);
  }
}

// Takes the nodes a reader finds: its model's node table, or a caller's table that
// converts them anyway, so that they are held once. Ids arrive in the file's order;
// the sink keeps one node per id, the first one added.
class FemNodeSink {
 public:
  virtual ~FemNodeSink() = default;
  virtual void Add(int id, double x, double y, double z) = 0;
  // The nodes held, one per id.
  virtual std::size_t Count() const = 0;
  // An index of the ids held; valid until a node is added.
  virtual FemIdIndex Index() const = 0;
  // Room for more nodes, so that a large table is not copied as it grows; a hint.
  virtual void ReserveMore(std::size_t more) = 0;
  // The memory one node takes.
  virtual std::size_t NodeBytes() const = 0;
};

class FemNodeTable : public FemNodeSink {
 public:
  using value_type = FemNode;
  using const_iterator = LargeVector<FemNode>::const_iterator;
  using iterator = const_iterator;
  using const_reverse_iterator = LargeVector<FemNode>::const_reverse_iterator;
  using reverse_iterator = const_reverse_iterator;
  using size_type = std::size_t;

  FemNodeTable() = default;
  FemNodeTable(std::initializer_list<FemNode> nodes) { *this = nodes; }
  FemNodeTable& operator=(std::initializer_list<FemNode> nodes);

  void Append(int id, double x, double y, double z);
  void insert(const FemNode& node) { Append(node.GetId(), node.GetX(), node.GetY(), node.GetZ()); }

  void Add(int id, double x, double y, double z) final { Append(id, x, y, z); }
  std::size_t Count() const final { return size(); }
  void ReserveMore(std::size_t more) final;
  std::size_t NodeBytes() const final { return sizeof(FemNode); }

  const_iterator begin() const { return Settled().begin(); }
  const_iterator end() const { return Settled().end(); }
  const_reverse_iterator rbegin() const { return Settled().rbegin(); }
  const_reverse_iterator rend() const { return Settled().rend(); }
  std::size_t size() const { return Settled().size(); }
  bool empty() const { return nodes_.empty(); }
  const_iterator find(int id) const;
  const_iterator find(const FemNode& key) const { return find(key.GetId()); }
  std::size_t count(const FemNode& key) const { return find(key) == end() ? 0 : 1; }

  // An index of the ids as they stand; valid until the table changes.
  FemIdIndex Index() const final;
  // Frees the storage.
  void Release();

 private:
  const LargeVector<FemNode>& Settled() const;

  mutable LargeVector<FemNode> nodes_;
  mutable bool ordered_ = true;
};

// A view of the node labels of one element.
class FemNodeList {
 public:
  FemNodeList(const int* data, std::size_t size) : data_(data), size_(size) {}
  const int* begin() const { return data_; }
  const int* end() const { return data_ + size_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int operator[](std::size_t i) const { return data_[i]; }
  int front() const { return data_[0]; }
  int back() const { return data_[size_ - 1]; }
  std::vector<int> ToVector() const { return std::vector<int>(begin(), end()); }
  bool operator==(const std::vector<int>& other) const {
    return size_ == other.size() && std::equal(begin(), end(), other.begin());
  }

 private:
  const int* data_;
  std::size_t size_;
};

// Records a table or a reader left out because a record before them had their
// label: how many, and the first few in the file's order with their lines.
struct FemRepeats {
  static constexpr std::size_t kShown = 5;
  std::size_t count = 0;
  std::vector<std::pair<long long, int>> shown;  // (line, label), lowest lines first
  void Note(int label, long long line);
  bool empty() const { return count == 0; }
  // "label (line n)" of those shown, then how many more there are.
  std::string Listed() const;
};

class FemElementTable;

// One element of a table, read in place; the getters are those of FemElement.
class FemElementRef {
 public:
  int GetId() const;
  int GetDescriptor() const;
  int GetPhysicalId() const;
  int GetMaterialId() const;
  int GetColour() const;
  int GetForeSection() const;
  int GetAftSection() const;
  double GetElementValue() const;
  long long GetLine() const;
  FemNodeList GetNodes() const;
  // The element as a value record of its own.
  operator FemElement() const;

 private:
  friend class FemElementTable;
  FemElementRef(const FemElementTable* table, std::size_t row) : table_(table), row_(row) {}
  const FemElementTable* table_;
  std::size_t row_;
};

class FemElementTable {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = FemElementRef;
    using difference_type = std::ptrdiff_t;
    using reference = FemElementRef;
    struct pointer {
      FemElementRef ref;
      const FemElementRef* operator->() const { return &ref; }
    };

    const_iterator() = default;
    FemElementRef operator*() const { return FemElementRef(table_, row_); }
    pointer operator->() const { return pointer{**this}; }
    FemElementRef operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() { return ++row_, *this; }
    const_iterator operator++(int) {
      const_iterator was = *this;
      return ++row_, was;
    }
    const_iterator& operator--() { return --row_, *this; }
    const_iterator operator--(int) {
      const_iterator was = *this;
      return --row_, was;
    }
    const_iterator& operator+=(difference_type n) {
      return row_ += static_cast<std::size_t>(n), *this;
    }
    const_iterator& operator-=(difference_type n) {
      return row_ -= static_cast<std::size_t>(n), *this;
    }
    const_iterator operator+(difference_type n) const {
      const_iterator it = *this;
      return it += n;
    }
    const_iterator operator-(difference_type n) const {
      const_iterator it = *this;
      return it -= n;
    }
    difference_type operator-(const const_iterator& other) const {
      return static_cast<difference_type>(row_) - static_cast<difference_type>(other.row_);
    }
    bool operator==(const const_iterator& other) const { return row_ == other.row_; }
    bool operator!=(const const_iterator& other) const { return row_ != other.row_; }
    bool operator<(const const_iterator& other) const { return row_ < other.row_; }

   private:
    friend class FemElementTable;
    const_iterator(const FemElementTable* table, std::size_t row) : table_(table), row_(row) {}
    const FemElementTable* table_ = nullptr;
    std::size_t row_ = 0;
  };
  using iterator = const_iterator;
  using value_type = FemElement;
  using size_type = std::size_t;

  FemElementTable() = default;
  FemElementTable(std::initializer_list<FemElement> elements) { *this = elements; }
  FemElementTable& operator=(std::initializer_list<FemElement> elements);

  void Append(int label, int descriptor, int physicalId, int materialId, int colour,
              int foreSection, int aftSection, double elementValue, long long line,
              const int* nodes, std::size_t nodeCount);
  void insert(const FemElement& element);
  const_iterator insert(const_iterator, const FemElement& element) {
    insert(element);
    return end();
  }

  const_iterator begin() const { return const_iterator(&Settled(), 0); }
  const_iterator end() const { return const_iterator(&Settled(), rows_.size()); }
  std::size_t size() const { return Settled().rows_.size(); }
  bool empty() const { return rows_.empty(); }
  const_iterator find(int label) const;
  const_iterator find(const FemElement& key) const { return find(key.GetId()); }
  std::size_t count(const FemElement& key) const { return find(key) == end() ? 0 : 1; }

  // Sets the element value of the element with the label; false when there is none.
  bool SetElementValue(int label, double value);

  // The elements whose label an element before them already had, which the table
  // left out (it keeps the first of each label).
  const FemRepeats& Repeats() const { return Settled().repeats_; }

  // An index of the labels as they stand; valid until the table changes.
  FemIdIndex Index() const;
  // Frees the storage.
  void Release();
  // Removes the elements whose label gone(label) holds; the storage of their node
  // labels stays until the table is released. The count removed.
  template <typename Gone>
  std::size_t EraseIf(Gone gone);

  // Room for rows more elements holding nodes more node labels in all; false when
  // the memory cannot be had (the table is then as it was).
  bool ReserveMore(std::size_t rows, std::size_t nodes);
  // The memory one element takes besides its node labels.
  static constexpr std::size_t RowBytes() { return sizeof(Row); }

 private:
  friend class FemElementRef;
  // What few elements have (beam sections, an element value) stands apart, so that
  // a row takes 40 bytes.
  struct Extra {
    int foreSection;
    int aftSection;
    double elementValue;
  };
  struct Row {
    int label;
    int descriptor;
    int physicalId;
    int materialId;
    int colour;
    unsigned extra;       // 1 + its index in extras_; 0: none (sections 0, value +0.0)
    long long line : 44;  // lines of files far beyond any disk
    unsigned long long nodeCount : 20;  // elements of up to a million nodes
    std::size_t firstNode;
  };
  static bool NeedsExtra(int foreSection, int aftSection, double elementValue);
  const Extra* ExtraOf(const Row& row) const {
    return row.extra == 0 ? nullptr : &extras_[row.extra - 1];
  }
  const FemElementTable& Settled() const;

  mutable LargeVector<Row> rows_;
  LargeVector<int> nodes_;
  LargeVector<Extra> extras_;
  mutable bool ordered_ = true;
  // The rows settling dropped for a label given before.
  mutable FemRepeats repeats_;
};

template <typename Gone>
std::size_t FemElementTable::EraseIf(Gone gone) {
  Settled();
  const std::size_t before = rows_.size();
  rows_.erase(
      std::remove_if(rows_.begin(), rows_.end(), [&](const Row& r) { return gone(r.label); }),
      rows_.end());
  return before - rows_.size();
}

inline int FemElementRef::GetId() const { return table_->rows_[row_].label; }
inline int FemElementRef::GetDescriptor() const { return table_->rows_[row_].descriptor; }
inline int FemElementRef::GetPhysicalId() const { return table_->rows_[row_].physicalId; }
inline int FemElementRef::GetMaterialId() const { return table_->rows_[row_].materialId; }
inline int FemElementRef::GetColour() const { return table_->rows_[row_].colour; }
inline int FemElementRef::GetForeSection() const {
  const FemElementTable::Extra* extra = table_->ExtraOf(table_->rows_[row_]);
  return extra ? extra->foreSection : 0;
}
inline int FemElementRef::GetAftSection() const {
  const FemElementTable::Extra* extra = table_->ExtraOf(table_->rows_[row_]);
  return extra ? extra->aftSection : 0;
}
inline double FemElementRef::GetElementValue() const {
  const FemElementTable::Extra* extra = table_->ExtraOf(table_->rows_[row_]);
  return extra ? extra->elementValue : 0.0;
}
inline long long FemElementRef::GetLine() const { return table_->rows_[row_].line; }
inline FemNodeList FemElementRef::GetNodes() const {
  const FemElementTable::Row& row = table_->rows_[row_];
  return FemNodeList(table_->nodes_.data() + row.firstNode,
                     static_cast<std::size_t>(row.nodeCount));
}

}  // namespace Brenn
