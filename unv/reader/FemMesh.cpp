/*
 * Stores the nodes and elements of a mesh in flat arrays and finds them again by id. Records go in
 * at the end through Append, which only notes whether the ids still increase; the read paths go
 * through Settled, which sorts when that note says so, and then search by halving. An element's
 * row points into two side arrays, one of node labels and one of rarely used values, by position,
 * so rows can move while those arrays stay put. Labels dropped as repeats are gathered for a later
 * message.
 */
#include "unv/reader/FemMesh.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>

#include "foundation/core/Exception.h"
#include "foundation/core/GrowingReserve.h"
#include "foundation/services/ListedLabels.h"

namespace Brenn {

namespace {

// Ids spanning at most this many times their count (plus a little) get a table.
constexpr std::size_t kDenseFactor = 4;
// Lets small sets have a table even when scattered: 10 ids may span 4 * 10 + 1024 = 1064 numbers.
constexpr std::size_t kDenseSlack = 1024;

// Stable order by id, then the first of each id kept; each record dropped is shown
// to dropped first.
template <typename Records, typename IdOf, typename Dropped>
void SortUnique(Records& records, IdOf idOf, Dropped dropped) {
  // The sort must be stable, since only then is the first record of equal ids the first one
  // inserted.
  std::stable_sort(records.begin(), records.end(),
                   [&](const auto& a, const auto& b) { return idOf(a) < idOf(b); });
  records.erase(std::unique(records.begin(), records.end(),
                            [&](const auto& a, const auto& b) {
                              if (idOf(a) != idOf(b)) return false;
                              // b is the later of the two, so it is the one reported and left out;
                              // an id given three times reports two records.
                              dropped(b);
                              return true;
                            }),
                records.end());
}

template <typename Records, typename IdOf>
void SortUnique(Records& records, IdOf idOf) {
  SortUnique(records, idOf, [](const auto&) {});
}

}  // namespace

void FemRepeats::Note(int label, long long line) {
  ++count;
  if (shown.size() == kShown && line >= shown.back().first) return;
  shown.insert(std::upper_bound(shown.begin(), shown.end(), std::make_pair(line, label)),
               std::make_pair(line, label));
  if (shown.size() > kShown) shown.pop_back();
}

std::string FemRepeats::Listed() const {
  std::vector<std::string> labels;
  for (const auto& [line, label] : shown)
    labels.push_back(std::to_string(label) + " (line " + std::to_string(line) + ")");
  // Note counts each record before it may show it, so this difference is the number not shown and
  // does not go below zero.
  return ListedText(labels, static_cast<long long>(count - shown.size()));
}

// With 100 ids the limit is 4 * 100 + 1024 = 1424: ids 1 to 1424 get a table, ids 1 to 1425 are
// searched by halving.
bool FemIdIndex::Dense(long long first, long long last, std::size_t count) {
  return static_cast<unsigned long long>(last - first + 1) <= kDenseFactor * count + kDenseSlack;
}

long long FemIdIndex::Find(int id) const {
  if (gapless_ > 0) {
    // Widened before subtracting, because the distance between two ints may not fit in an int.
    const long long at = static_cast<long long>(id) - first_;
    return at >= 0 && at < gapless_ ? at : -1;
  }
  if (!slots_.empty()) {
    const long long at = static_cast<long long>(id) - first_;
    if (at < 0 || at >= static_cast<long long>(slots_.size())) return -1;
    // A gap in the ids holds 0 in its slot, so taking off 1 gives -1 for "not found" without a
    // separate test.
    return static_cast<long long>(slots_[static_cast<std::size_t>(at)]) - 1;
  }
  // An index built from no ids also ends here, and the empty array gives -1.
  const auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
  return it != ids_.end() && *it == id ? static_cast<long long>(it - ids_.begin()) : -1;
}

FemNodeTable& FemNodeTable::operator=(std::initializer_list<FemNode> nodes) {
  nodes_.clear();
  ordered_ = true;
  for (const FemNode& node : nodes) insert(node);
  return *this;
}

void FemNodeTable::Append(int id, double x, double y, double z) {
  // An equal id counts as out of order too, so that settling removes the repeat; ids 1, 2, 2 clear
  // the flag at the third node.
  if (!nodes_.empty() && id <= nodes_.back().GetId()) ordered_ = false;
  nodes_.emplace_back(id, x, y, z);
}

void FemNodeTable::ReserveMore(std::size_t more) { Brenn::TryReserveMore(nodes_, more); }

// A const read may reorder and shorten nodes_, so iterators taken before an out-of-order Append no
// longer hold.
const LargeVector<FemNode>& FemNodeTable::Settled() const {
  if (!ordered_) {
    SortUnique(nodes_, [](const FemNode& n) { return n.GetId(); });
    ordered_ = true;
  }
  return nodes_;
}

FemNodeTable::const_iterator FemNodeTable::find(int id) const {
  const LargeVector<FemNode>& nodes = Settled();
  const auto it = std::lower_bound(nodes.begin(), nodes.end(), id,
                                   [](const FemNode& n, int key) { return n.GetId() < key; });
  return it != nodes.end() && it->GetId() == id ? it : nodes.end();
}

FemIdIndex FemNodeTable::Index() const {
  const LargeVector<FemNode>& nodes = Settled();
  // The ids are read only while the index is being built; it keeps no reference to the nodes.
  return FemIdIndex(nodes.size(), [&nodes](std::size_t i) { return nodes[i].GetId(); });
}

void FemNodeTable::Release() {
  // Swapping with an empty array gives the memory back, which clear() would not do.
  LargeVector<FemNode>().swap(nodes_);
  ordered_ = true;
}

FemElementTable& FemElementTable::operator=(std::initializer_list<FemElement> elements) {
  Release();
  for (const FemElement& element : elements) insert(element);
  return *this;
}

void FemElementTable::Append(int label, int descriptor, int physicalId, int materialId, int colour,
                             int foreSection, int aftSection, double elementValue, long long line,
                             const int* nodes, std::size_t nodeCount) {
  // These are the ranges of Row's bit fields: 20 bits count up to 1048575 nodes, and 44 signed
  // bits hold lines from -2^43 to 2^43 - 1. A larger number would be cut when stored.
  CheckInvariant(nodeCount < (1u << 20) && line < (1LL << 43) && line >= -(1LL << 43));
  if (!rows_.empty() && label <= rows_.back().label) ordered_ = false;
  unsigned extra = 0;
  if (NeedsExtra(foreSection, aftSection, elementValue)) {
    extras_.push_back(Extra{foreSection, aftSection, elementValue});
    // The size after the push is the new index plus 1, so the first Extra gets 1 and 0 stays free
    // for "none".
    extra = static_cast<unsigned>(extras_.size());
  }
  // The row records nodes_.size() as the start of its labels, so it must be made before they are
  // added below.
  rows_.push_back(Row{label, descriptor, physicalId, materialId, colour, extra, line,
                      static_cast<unsigned long long>(nodeCount), nodes_.size()});
  nodes_.insert(nodes_.end(), nodes, nodes + nodeCount);
}

bool FemElementTable::NeedsExtra(int foreSection, int aftSection, double elementValue) {
  // -0.0 is kept as given.
  return foreSection != 0 || aftSection != 0 || elementValue != 0.0 || std::signbit(elementValue);
}

void FemElementTable::insert(const FemElement& element) {
  const std::vector<int>& nodes = element.GetNodes();
  Append(element.GetId(), element.GetDescriptor(), element.GetPhysicalId(), element.GetMaterialId(),
         element.GetColour(), element.GetForeSection(), element.GetAftSection(),
         element.GetElementValue(), element.GetLine(), nodes.data(), nodes.size());
}

const FemElementTable& FemElementTable::Settled() const {
  if (!ordered_) {
    // Only rows are moved or dropped. Node labels and extras of a dropped row stay in their
    // arrays, unused, because the kept rows refer to theirs by position.
    SortUnique(
        rows_, [](const Row& r) { return r.label; },
        [this](const Row& r) { repeats_.Note(r.label, r.line); });
    ordered_ = true;
  }
  return *this;
}

FemElementTable::const_iterator FemElementTable::find(int label) const {
  const LargeVector<Row>& rows = Settled().rows_;
  const auto it = std::lower_bound(rows.begin(), rows.end(), label,
                                   [](const Row& r, int key) { return r.label < key; });
  const std::size_t row = static_cast<std::size_t>(it - rows.begin());
  return it != rows.end() && it->label == label ? const_iterator(this, row) : end();
}

bool FemElementTable::SetElementValue(int label, double value) {
  const const_iterator it = find(label);
  if (it == end()) return false;
  // find has settled the table, so the iterator's row number fits rows_ as it now stands.
  Row& row = rows_[it.row_];
  // An existing Extra is overwritten even by 0, since it may also carry beam sections. A row
  // without one has sections 0, and needs a new Extra only if the value is not +0.0.
  if (row.extra != 0) {
    extras_[row.extra - 1].elementValue = value;
  } else if (NeedsExtra(0, 0, value)) {
    extras_.push_back(Extra{0, 0, value});
    row.extra = static_cast<unsigned>(extras_.size());
  }
  return true;
}

FemIdIndex FemElementTable::Index() const {
  const LargeVector<Row>& rows = Settled().rows_;
  return FemIdIndex(rows.size(), [&rows](std::size_t i) { return rows[i].label; });
}

bool FemElementTable::ReserveMore(std::size_t rows, std::size_t nodes) {
  try {
    rows_.reserve(rows_.size() + rows);
    nodes_.reserve(nodes_.size() + nodes);
  } catch (const std::bad_alloc&) {
    // The first reserve may already have succeeded; that leaves spare room but the same contents.
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

void FemElementTable::Release() {
  LargeVector<Row>().swap(rows_);
  LargeVector<int>().swap(nodes_);
  LargeVector<Extra>().swap(extras_);
  ordered_ = true;
  repeats_ = FemRepeats();
}

FemElementRef::operator FemElement() const {
  const FemElementTable::Row& row = table_->rows_[row_];
  FemElement element(row.label, row.descriptor, row.physicalId, row.materialId, row.colour,
                     GetForeSection(), GetAftSection(), GetElementValue(), GetNodes().ToVector());
  // The constructor takes no line, so it is set apart; without this the copy would read as not
  // coming from a file.
  element.SetLine(row.line);
  return element;
}

}  // namespace Brenn
