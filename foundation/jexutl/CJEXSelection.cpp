/*
 * Stores a selection's ids and pairs, reads them from a universal file and turns them into one
 * common list of pairs. ReadUnvSelection picks the line layout from the kind the selection already
 * has, so the kind must be set before reading; for pair lists it then replaces that kind with the
 * one ResolveSelection understands. ResolveSelection reads the stored data back by key, going
 * through the groups when the selection only holds a name.
 */
#include "foundation/jexutl/CJEXSelection.h"

#include <algorithm>
#include <map>

#include "foundation/jexutl/UnvLines.h"

namespace Brenn {

namespace {

constexpr int kValuesPerLine = 8;

// Keys of the group records that ResolveSelection reads.
constexpr int kGroupElementKey = 2;
constexpr int kGroupFaceKey = 3;
constexpr int kGroupEdgeKey = 4;

// Reads the integers of one line that must hold at least count of them.
bool ReadInts(std::istream& in, int count, std::vector<int>& values) {
  std::string line;
  // The scan clears values first, so they hold this line's numbers alone; anything after the last
  // number asked for is ignored.
  return UnvReadLine(in, line) == 0 && UnvScanInts(line, count, values) == 0;
}

// Reads total integers written eight to a line (the last line holds the rest) and
// appends them to values.
bool ReadIntLines(std::istream& in, long long total, std::vector<int>& values) {
  std::vector<int> line;
  // A total of 19 reads lines of 8, 8 and 3 integers. A total of zero or less reads no line and
  // succeeds.
  for (long long left = total; left > 0; left -= kValuesPerLine) {
    if (!ReadInts(in, static_cast<int>(std::min<long long>(left, kValuesPerLine)), line))
      return false;
    values.insert(values.end(), line.begin(), line.end());
  }
  return true;
}

// Reads the 2n integers of n pairs and appends the pairs to pairs.
bool ReadPairLines(std::istream& in, long long n, IdPairList& pairs) {
  std::vector<int> values;
  // Pairs are appended only after every line has been read, so a failure here leaves the caller's
  // list as it was.
  if (!ReadIntLines(in, 2 * n, values)) return false;
  for (std::size_t i = 0; i + 1 < values.size(); i += 2)
    pairs.emplace_back(values[i], values[i + 1]);
  return true;
}

// The -1 fills the sub-entity place, letting plain ids share the list type of the face and edge
// pairs.
std::vector<IdPair> IdsAsPairs(const std::vector<int>& ids) {
  std::vector<IdPair> pairs;
  pairs.reserve(ids.size());
  for (int id : ids) pairs.emplace_back(id, -1);
  return pairs;
}

}  // namespace

// Ranges and lists are separate maps, so key 3 can hold ids in one and a group's face pairs in the
// other. The getters look keys up with find because operator[] would insert an empty entry for an
// absent key.
struct CJEXSelection::Body {
  int kind = 0;
  int id = 0;
  std::string name;
  std::map<int, std::vector<IdPair>> ranges;
  std::map<int, IdPairList> lists;
};

CJEXSelection::CJEXSelection() = default;

CJEXSelection::CJEXSelection(int kind, int id) : CJEXSelection() {
  pimpl_->kind = kind;
  pimpl_->id = id;
}

// Takes id before kind, the reverse of the two-argument constructor; both are ints, so the
// compiler does not notice a swap.
CJEXSelection::CJEXSelection(int id, int kind, const std::string& name) : CJEXSelection(kind, id) {
  pimpl_->name = name;
}

CJEXSelection::CJEXSelection(const CJEXSelection& other) = default;
CJEXSelection::CJEXSelection(CJEXSelection&& other) noexcept = default;
CJEXSelection& CJEXSelection::operator=(const CJEXSelection& other) = default;
CJEXSelection& CJEXSelection::operator=(CJEXSelection&& other) noexcept = default;
CJEXSelection::~CJEXSelection() = default;

int CJEXSelection::GetKind() const { return pimpl_->kind; }
void CJEXSelection::SetKind(int kind) { pimpl_->kind = kind; }
int CJEXSelection::GetId() const { return pimpl_->id; }
void CJEXSelection::SetId(int id) { pimpl_->id = id; }
std::string CJEXSelection::GetName() const { return pimpl_->name; }
void CJEXSelection::SetName(const std::string& name) { pimpl_->name = name; }

void CJEXSelection::AddIds(int key, const std::vector<int>& ids) {
  if (ids.empty()) return;
  std::vector<int> sorted(ids);
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<IdPair>& ranges = pimpl_->ranges[key];
  IdPair run(sorted.front(), sorted.front());
  // The ids 5, 3, 4, 4, 9 arrive here as 3, 4, 5, 9 and become [3, 5] and [9, 9]. A run is stored
  // when the next one starts, so the last is still open after the loop.
  for (std::size_t i = 1; i < sorted.size(); ++i) {
    if (static_cast<long long>(sorted[i]) == static_cast<long long>(run.second) + 1) {
      run.second = sorted[i];
    } else {
      ranges.push_back(run);
      run = IdPair(sorted[i], sorted[i]);
    }
  }
  ranges.push_back(run);
}

std::vector<int> CJEXSelection::GetIds(int key) const {
  std::vector<int> ids;
  const auto found = pimpl_->ranges.find(key);
  if (found == pimpl_->ranges.end()) return ids;
  for (const IdPair& range : found->second)
    for (long long id = range.first; id <= range.second; ++id) ids.push_back(static_cast<int>(id));
  return ids;
}

std::vector<IdPair> CJEXSelection::GetRanges(int key) const {
  const auto found = pimpl_->ranges.find(key);
  return found == pimpl_->ranges.end() ? std::vector<IdPair>() : found->second;
}

void CJEXSelection::AddList(int key, const IdPairList& pairs) { pimpl_->lists[key] = pairs; }

void CJEXSelection::GetList(int key, IdPairList& out) const { out = GetList(key); }

IdPairList CJEXSelection::GetList(int key) const {
  const auto found = pimpl_->lists.find(key);
  return found == pimpl_->lists.end() ? IdPairList() : found->second;
}

// An unknown code gives kind 0, for which ReadUnvSelection consumes no line and still reports
// success.
int SelectionKindFromCode(int code) {
  switch (code) {
    case 1:
      return 3;
    case 2:
      return 4;
    case 3:
      return 5;
    case 4:
      return 6;
    case 5:
      return 10;
    default:
      return 0;
  }
}

int ReadUnvSelection(std::istream& in, CJEXSelection& selection) {
  const int kind = selection.GetKind();
  std::vector<int> head;
  switch (kind) {
    case 2:
    case 3: {
      if (!ReadInts(in, 1, head)) return 1;
      std::vector<int> ids;
      if (!ReadIntLines(in, head[0], ids)) return 1;
      selection.AddIds(kind, ids);
      return 0;
    }
    case 4:
    case 5:
      if (!ReadInts(in, 1, head)) return 1;
      selection.SetId(head[0]);
      return 0;
    case 6: {
      std::string name;
      if (UnvReadLine(in, name) != 0) return 1;
      // Leading blanks stay in the name, and ResolveSelection compares names exactly, so they
      // count in the match.
      TrimLine(name);
      selection.SetName(name);
      selection.SetId(0);
      return 0;
    }
    case 10:
    case 13: {
      if (!ReadInts(in, 2, head)) return 1;
      const int form = head[1];
      IdPairList pairs;
      if (kind == 10) {
        if (!ReadPairLines(in, head[0], pairs)) return 1;
      } else {
        // Widened before doubling so that a large block count cannot overflow an int. A count of 3
        // means 6 blocks for form 1 and 3 otherwise.
        const long long blocks = static_cast<long long>(head[0]) * (form == 1 ? 2 : 1);
        std::vector<int> count;
        for (long long b = 0; b < blocks; ++b)
          if (!ReadInts(in, 1, count) || !ReadPairLines(in, count[0], pairs)) return 1;
      }
      // The data lines are already consumed, whatever the form. Once the kind is 11 or 12, a
      // second read of the same selection takes no lines.
      if (form == 1 || form == 2) {
        const int resolved = form == 1 ? 11 : 12;
        selection.SetKind(resolved);
        selection.AddList(resolved, pairs);
      }
      return 0;
    }
    default:
      return 0;
  }
}

void ResolveSelection(const CJEXSelection& selection, const std::vector<CJEXSelection>& groups,
                      int& kind, IdPairList& out) {
  // Clearing the results first makes every early return below mean "nothing resolved".
  out.clear();
  kind = 0;
  switch (selection.GetKind()) {
    case 3:
      out = IdsAsPairs(selection.GetIds(3));
      kind = 3;
      return;
    case 11:
    case 12:
      kind = selection.GetKind();
      out = selection.GetList(kind);
      return;
    case 6:
      break;
    default:
      return;
  }
  const std::string name = selection.GetName();
  const auto group = std::find_if(groups.begin(), groups.end(),
                                  [&name](const CJEXSelection& g) { return g.GetName() == name; });
  if (group == groups.end()) return;
  const std::vector<int> elements = group->GetIds(kGroupElementKey);
  const IdPairList faces = group->GetList(kGroupFaceKey);
  const IdPairList edges = group->GetList(kGroupEdgeKey);
  const int groupKind = group->GetKind();
  // Kinds 2, 3 and 4 fix the result kind even if their list is empty, while kind 5 takes the first
  // non-empty of elements, faces and edges, and stays at 0 when all are empty. A kind 5 group with
  // no elements and the face pair (12, 3) gives that pair with kind 11.
  if (groupKind == 2 || (groupKind == 5 && !elements.empty())) {
    out = IdsAsPairs(elements);
    kind = 3;
  } else if (groupKind == 3 || (groupKind == 5 && !faces.empty())) {
    out = faces;
    kind = 11;
  } else if (groupKind == 4 || (groupKind == 5 && !edges.empty())) {
    out = edges;
    kind = 12;
  }
}

}  // namespace Brenn
