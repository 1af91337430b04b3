// Id bookkeeping shared by the managers whose records carry an int id (Id(),
// SetId()): lookups that bisect a sorted list and scan an unsorted one, the
// record of a host entity, the largest id, and the sort that makes ids unique.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "foundation/core/Exception.h"

namespace BrennVorn {
namespace RecordIds {

// The id after next; throws BrennVorn::Exception "No id left after" carrying next
// when next is the largest int.
inline int After(int next) {
  if (next == INT_MAX) throw Exception("No id left after", next);
  return next + 1;
}

// The position of the record of that id, -1 when none: the bisection's hit in a
// list sorted by id, else the first in list order.
template <class Record>
int IndexOf(const std::vector<Record>& records, int id, bool sorted) {
  if (sorted) {
    const auto found =
        std::lower_bound(records.begin(), records.end(), id,
                         [](const Record& record, int wanted) { return record.Id() < wanted; });
    return found != records.end() && found->Id() == id ? static_cast<int>(found - records.begin())
                                                       : -1;
  }
  for (size_t i = 0; i < records.size(); ++i) {
    if (records[i].Id() == id) return static_cast<int>(i);
  }
  return -1;
}

// The ids of a list sorted by id, held apart from the records: a bisection over
// them touches a few cache lines where one over the records touches a record
// per step. Taken again whenever the list is sorted.
class SortedIds {
 public:
  template <class Record>
  void Take(const std::vector<Record>& records) {
    ids_.resize(records.size());
    for (size_t i = 0; i < records.size(); ++i) ids_[i] = records[i].Id();
  }
  // The position of the id, -1 when none.
  int IndexOf(int id) const {
    const auto found = std::lower_bound(ids_.begin(), ids_.end(), id);
    return found != ids_.end() && *found == id ? static_cast<int>(found - ids_.begin()) : -1;
  }

 private:
  std::vector<int> ids_;
};

// The positions of the records that hold a host entity, by that entity's label,
// brought up to a list that is only appended to between sorts.
// A look-up walks only the records whose entity carries the label asked for, in
// list order, and takes the first the caller's match accepts (the host's IsSame,
// and whatever else the caller asks): the label narrows, the host decides. So
// finding the record of a host entity costs the same however many records the
// list holds. Forget it when records move or go.
class HostLabels {
 public:
  // labelOf(record, label) says whether the record holds a host entity and gives
  // its label; matches(record) whether it is the one sought. -1 when none is.
  template <class Record, class LabelOf, class Matches>
  int IndexOf(const std::vector<Record>& records, int label, LabelOf labelOf,
              Matches matches) {
    if (indexed_ > records.size()) Forget();
    nextSameLabel_.resize(records.size(), -1);
    for (; indexed_ < records.size(); ++indexed_) {
      int held = 0;
      if (!labelOf(records[indexed_], held)) continue;
      const int index = static_cast<int>(indexed_);
      const auto inserted = runs_.emplace(held, Run{index, index});
      if (!inserted.second) {
        Run& run = inserted.first->second;
        nextSameLabel_[static_cast<std::size_t>(run.last)] = index;
        run.last = index;
      }
    }
    const auto run = runs_.find(label);
    if (run == runs_.end()) return -1;
    for (int index = run->second.first; index >= 0;
         index = nextSameLabel_[static_cast<std::size_t>(index)]) {
      if (matches(records[static_cast<std::size_t>(index)])) return index;
    }
    return -1;
  }
  // The position of the first record whose host entity (handleOf(record), a
  // handle that may be empty) is `entity` and that `also` accepts; -1 when none.
  template <class Record, class Entity, class HandleOf, class Also>
  int IndexOfEntity(const std::vector<Record>& records, const Entity& entity, HandleOf handleOf,
                    Also also) {
    return IndexOf(
        records, entity.Label(),
        [&](const Record& record, int& label) {
          const auto& handle = handleOf(record);
          if (!handle) return false;
          label = handle->Label();
          return true;
        },
        [&](const Record& record) { return entity.IsSame(*handleOf(record)) && also(record); });
  }
  template <class Record, class Entity, class HandleOf>
  int IndexOfEntity(const std::vector<Record>& records, const Entity& entity, HandleOf handleOf) {
    return IndexOfEntity(records, entity, handleOf, [](const Record&) { return true; });
  }

  void Forget() {
    if (indexed_ == 0) return;
    runs_.clear();
    nextSameLabel_.clear();
    indexed_ = 0;
  }

 private:
  // The first and last position of a label; nextSameLabel_ links the ones between.
  struct Run {
    int first;
    int last;
  };
  std::unordered_map<int, Run> runs_;
  std::vector<int> nextSameLabel_;
  std::size_t indexed_ = 0;
};

// The first position of each id in a list that is only appended to between
// sorts, brought up to the list at each look-up as HostLabels is (the id being
// the label, and the first record of it the one sought), so that a look-up
// costs the same however many records the list holds. Forget it when records
// move or go.
class FirstOfId {
 public:
  // The position of the first record of that id, -1 when none.
  template <class Record>
  int IndexOf(const std::vector<Record>& records, int id) {
    return ids_.IndexOf(
        records, id,
        [](const Record& record, int& held) {
          held = record.Id();
          return true;
        },
        [](const Record&) { return true; });
  }
  void Forget() { ids_.Forget(); }

 private:
  HostLabels ids_;
};

// The largest id; 0 without records.
template <class Record>
int MaxId(const std::vector<Record>& records, bool sorted) {
  if (records.empty()) return 0;
  if (sorted) return records.back().Id();
  int largest = records.front().Id();
  for (const Record& record : records) largest = std::max(largest, record.Id());
  return largest;
}

// Sorts by id, keeping the order of records with equal ids; in each run of equal
// ids the first record keeps its id and the others get new ids past the largest,
// in their order; then sorts again when an id changed.
template <class Record>
void SortAndRenumber(std::vector<Record>& records) {
  if (records.empty()) return;
  const auto byId = [](const Record& first, const Record& second) {
    return first.Id() < second.Id();
  };
  // Loads deliver records mostly in id order already; a stable sort would still
  // move every record through its buffer.
  if (!std::is_sorted(records.begin(), records.end(), byId))
    std::stable_sort(records.begin(), records.end(), byId);
  int next = records.back().Id();
  int runId = records.front().Id();
  bool changed = false;
  for (size_t i = 1; i < records.size(); ++i) {
    const int id = records[i].Id();
    if (id == runId) {
      next = After(next);
      records[i].SetId(next);
      changed = true;
    } else {
      runId = id;
    }
  }
  if (changed) std::stable_sort(records.begin(), records.end(), byId);
}

}  // namespace RecordIds
}  // namespace BrennVorn
