/*
 * Holds a set of nodes, elements, faces or edges as a sorted list of pairs without duplicates,
 * either owned or read on demand from a host target set. The loading methods fetch ids through
 * Load and store them in members_, replacing what was there. Set operations need an owned set and
 * rely on the sorted order to compare two lists in one pass. SetMembers is the common way to
 * replace the list after construction, because it also keeps the reading cursor within range.
 */
#include "brenn_api/managers/targetsets/TargetSet.h"

#include <algorithm>
#include <iterator>

#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// Stands for "no member": NextFace returns it at the end, and FirstCommon returns it when nothing
// is shared.
const TargetSet::Member kNoMember(0, 0);

std::vector<TargetSet::Member> SortedUnique(std::vector<TargetSet::Member> members) {
  // Equal members must be adjacent before unique can drop them. The order is by id, then by the
  // second number, and the searches and merges below depend on it.
  std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  return members;
}

// Calls found for every member held by both sorted lists, in order.
template <class Found>
void WalkCommon(const std::vector<TargetSet::Member>& a, const std::vector<TargetSet::Member>& b,
                Found found) {
  auto ia = a.begin();
  auto ib = b.begin();
  while (ia != a.end() && ib != b.end()) {
    if (*ia == *ib) {
      // The callback returns false to end the walk early, which lets FirstCommon stop at its first
      // hit while ExtractCommon continues to the end.
      if (!found(*ia)) return;
      ++ia;
      ++ib;
    } else if (*ia < *ib) {
      // The smaller member cannot appear further on in the other list, so only its side advances.
      ++ia;
    } else {
      ++ib;
    }
  }
}

std::vector<TargetSet::Member> Without(const std::vector<TargetSet::Member>& members,
                                       const std::vector<TargetSet::Member>& removed) {
  std::vector<TargetSet::Member> kept;
  std::set_difference(members.begin(), members.end(), removed.begin(), removed.end(),
                      std::back_inserter(kept));
  return kept;
}

void Assign(int result, const char* what) {
  // The host reports success as exactly 1; any other result becomes an exception.
  if (result != 1)
    throw Exception(std::string("TargetSet::SendToVorn: Error assigning ") + what +
                    " to target set.");
}

}  // namespace

TargetSet::TargetSet(const VornHandle& vornTargetSet)
    : defined_(static_cast<bool>(vornTargetSet)), vornTargetSet_(vornTargetSet) {}

TargetSet::TargetSet(int kind, const std::vector<Member>& members)
    : defined_(true), kind_(kind), members_(SortedUnique(members)) {}

TargetSet::TargetSet(int kind, const std::vector<int>& ids) : defined_(true), kind_(kind) {
  std::vector<Member> members;
  members.reserve(ids.size());
  // Plain ids have no second number and get -1, the same filler Load uses, so pairs from both
  // sources compare equal.
  for (const int id : ids) members.emplace_back(id, -1);
  members_ = SortedUnique(std::move(members));
}

int TargetSet::KindOfVornCode(int code) {
  static const int kKinds[] = {0, 1, 2, 5, 6, 7, 8, 9, 10, 3, 4};
  // The code itself is the index, so entry 0 only fills the slot below the first valid code. Code
  // 3 gives 5 and code 9 gives 3; codes outside 1 to 10 give kUnknown.
  return code >= 1 && code <= 10 ? kKinds[code] : kUnknown;
}

int TargetSet::Kind() const {
  if (!defined_) return kUnknown;
  // The host is asked on each call, and its answer takes precedence over kind_.
  if (vornTargetSet_) return KindOfVornCode(vornTargetSet_->KindCode());
  return kind_;
}

const char* TargetSet::KindName(int kind) {
  switch (kind) {
    case kNodes:
      return "Nodes";
    case kElements:
      return "Elements";
    case kElementFaces:
      return "Element Faces";
    case kElementEdges:
      return "Element Edges";
    case kPart:
      return "Part";
    default:
      return "Unknown";
  }
}

// A host set reports its own count whatever its kind. An owned set counts its members only if they
// are nodes, and gives 0 otherwise; the three counts below follow the same rule.
int TargetSet::NumNodes() const {
  if (vornTargetSet_) return vornTargetSet_->NumNodes();
  return kind_ == kNodes ? static_cast<int>(members_.size()) : 0;
}

int TargetSet::NumElements() const {
  if (vornTargetSet_) return vornTargetSet_->NumElements();
  return kind_ == kElements ? static_cast<int>(members_.size()) : 0;
}

int TargetSet::NumFaces() const {
  if (vornTargetSet_) return vornTargetSet_->NumFaces();
  return kind_ == kElementFaces ? static_cast<int>(members_.size()) : 0;
}

int TargetSet::NumEdges() const {
  if (vornTargetSet_) return vornTargetSet_->NumEdges();
  return kind_ == kElementEdges ? static_cast<int>(members_.size()) : 0;
}

int TargetSet::NumMembers() const {
  if (vornTargetSet_) return vornTargetSet_->NumMembers();
  return static_cast<int>(members_.size());
}

int TargetSet::Size() const {
  switch (Kind()) {
    case kNodes:
      return NumNodes();
    case kElements:
      return NumElements();
    case kElementFaces:
      return NumFaces();
    case kElementEdges:
      return NumEdges();
    case kPart:
      // A part is one target without listed members, so it counts as 1 even when members_ is
      // empty.
      return 1;
    default:
      return 0;
  }
}

// Shares cursor_ with NextFace, so a call to either one moves the other forward as well.
int TargetSet::NextNode() { return AtEnd() ? -1 : members_[cursor_++].first; }

TargetSet::Member TargetSet::NextFace() { return AtEnd() ? kNoMember : members_[cursor_++]; }

void TargetSet::RequireOwn() const {
  if (vornTargetSet_) throw Exception("Set operations not valid on Vorn target sets.");
}

TargetSet::Member TargetSet::FirstCommon(const TargetSet& other) const {
  RequireOwn();
  Member first = kNoMember;
  if (Kind() != other.Kind()) return first;
  WalkCommon(members_, other.members_, [&first](const Member& member) {
    first = member;
    return false;
  });
  return first;
}

bool TargetSet::Intersects(const TargetSet& other) const {
  RequireOwn();
  // One member needs only a binary search instead of a walk through both lists.
  if (other.members_.size() == 1)
    return std::binary_search(members_.begin(), members_.end(), other.members_.front());
  return FirstCommon(other) != kNoMember;
}

int TargetSet::Merge(const TargetSet& other) {
  RequireOwn();
  std::vector<Member> merged;
  std::set_union(members_.begin(), members_.end(), other.members_.begin(), other.members_.end(),
                 std::back_inserter(merged));
  // Neither list has duplicates, so the growth is the number of new members: merging 3, 4 into 1,
  // 2, 3 gives four members and returns 1. It must be computed before members_ is replaced.
  const int added = static_cast<int>(merged.size() - members_.size());
  SetMembers(std::move(merged));
  return added;
}

// Moves the shared members out of both sets into the returned one: 1, 2, 3 and 2, 3, 4 leave 1 and
// 4 and return 2, 3. Sets of different kinds are left unchanged. Extracting a set from itself
// empties it and returns its former members.
TargetSet TargetSet::ExtractCommon(TargetSet& other) {
  RequireOwn();
  const int kind = Kind();
  if (kind != other.Kind()) return TargetSet();
  std::vector<Member> common;
  WalkCommon(members_, other.members_, [&common](const Member& member) {
    common.push_back(member);
    return true;
  });
  SetMembers(Without(members_, common));
  if (&other != this) other.SetMembers(Without(other.members_, common));
  return TargetSet(kind, common);
}

void TargetSet::SetMembers(std::vector<Member> members) {
  members_ = std::move(members);
  // A shorter list would leave the cursor past the end, so it is pulled back: position 5 becomes 2
  // when two members remain. It is not rewound to the start.
  if (cursor_ > members_.size()) cursor_ = members_.size();
}

template <class Fill>
const std::vector<TargetSet::Member>& TargetSet::Load(int count, Fill fill) {
  // Without anything to fetch, the members already held are kept, not cleared.
  if (count <= 0) return members_;
  std::vector<int> first(static_cast<std::size_t>(count));
  // Fill functions for nodes and elements ignore the second array, so their members keep -1 there.
  // The host writes through plain pointers, so count must cover everything it writes.
  std::vector<int> second(static_cast<std::size_t>(count), -1);
  fill(first.data(), second.data());
  std::vector<Member> members;
  members.reserve(first.size());
  for (std::size_t i = 0; i < first.size(); ++i) members.emplace_back(first[i], second[i]);
  SetMembers(SortedUnique(std::move(members)));
  return members_;
}

const std::vector<TargetSet::Member>& TargetSet::Nodes() {
  // The handle is dereferenced right after this test, so MayLoad() must be false when there is
  // none. The three loaders below depend on the same rule.
  if (!MayLoad()) return members_;
  const auto& host = *vornTargetSet_;
  return Load(host.NumNodes(), [&host](int* ids, int*) { host.GetNodes(ids); });
}

const std::vector<TargetSet::Member>& TargetSet::Elements() {
  if (!MayLoad()) return members_;
  const auto& host = *vornTargetSet_;
  return Load(host.NumElements(), [&host](int* ids, int*) { host.GetElements(ids); });
}

const std::vector<TargetSet::Member>& TargetSet::Faces() {
  if (!MayLoad()) return members_;
  const auto& host = *vornTargetSet_;
  return Load(host.NumFaces(), [&host](int* ids, int* faces) { host.GetFaces(ids, faces); });
}

const std::vector<TargetSet::Member>& TargetSet::Edges() {
  if (!MayLoad()) return members_;
  const auto& host = *vornTargetSet_;
  return Load(host.NumEdges(), [&host](int* ids, int* edges) { host.GetEdges(ids, edges); });
}

const std::vector<TargetSet::Member>& TargetSet::GeometryMembers() {
  switch (Kind()) {
    case 2:
    case 5:
    case 9:
      return Elements();
    case 6:
    case 7:
      // Elements() returns members_ itself, so a non-empty result is already in place; edges are
      // fetched only when it is empty. The next case does the same with faces.
      return !Elements().empty() ? members_ : Edges();
    case 8:
      return !Elements().empty() ? members_ : Faces();
    default:
      return members_;
  }
}

void TargetSet::MemberColumn(std::vector<int>& out, bool first) const {
  out.clear();
  out.reserve(members_.size());
  for (const Member& member : members_) out.push_back(first ? member.first : member.second);
}

std::vector<int> TargetSet::OwnNodeIds() const {
  std::vector<int> ids;
  MemberColumn(ids, true);
  return ids;
}

// Element ids sit in the first column just like node ids, so the same extraction serves both. An
// element with two listed faces appears twice.
std::vector<int> TargetSet::OwnElementIds() const { return OwnNodeIds(); }

std::vector<int> TargetSet::NodeIds() {
  Nodes();
  return OwnNodeIds();
}

std::vector<int> TargetSet::ElementIds() {
  Elements();
  return OwnNodeIds();
}

void TargetSet::SplitFaces(std::vector<int>& elementIds, std::vector<int>& faceNumbers) const {
  // The two columns run in parallel: entry i of both describes the same member.
  MemberColumn(elementIds, true);
  MemberColumn(faceNumbers, false);
}

std::vector<int> TargetSet::AllIds() {
  if (!MayLoad() || vornTargetSet_->NumMembers() <= 0) return OwnNodeIds();
  std::vector<int> ids(static_cast<std::size_t>(vornTargetSet_->NumMembers()));
  vornTargetSet_->GetMembers(ids.data());
  std::vector<Member> members;
  members.reserve(ids.size());
  for (const int id : ids) members.emplace_back(id, -1);
  SetMembers(SortedUnique(std::move(members)));
  // Returns the ids as the host gave them, while members_ holds them sorted and without repeats:
  // 5, 3, 5 is returned unchanged and stored as 3, 5.
  return ids;
}

std::vector<TargetSet::Member> TargetSet::SplitSolidFaces(ElementManager& elements, bool& mixed) {
  mixed = false;
  std::vector<Member> solid;
  std::vector<Member> other;
  for (const Member& member : Faces()) {
    // Faces whose element id is not positive, or whose element is not found, go into neither group
    // and do not influence mixed.
    if (member.first <= 0) continue;
    const ElementIterator element(elements, elements.Find(member.first));
    if (element.Done()) continue;
    (element.ElementTypeName().find("SOL") != std::string::npos ? solid : other).push_back(member);
  }
  mixed = !solid.empty() && !other.empty();
  // The other faces take precedence: with two solid faces and one other, only the other is
  // returned, and mixed tells the caller that solid ones were left out.
  return !other.empty() ? other : solid;
}

int TargetSet::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ITargetSet>& vornTargetSet) const {
  if (!defined_) throw Exception("TargetSet::SendToVorn: Invalid target set.");
  if (!vornTargetSet) throw Exception("TargetSet::SendToVorn: vornTargetSet is NULL.");
  const int kind = Kind();
  std::vector<int> first;
  std::vector<int> second;
  // The arrays are built from members_, not from the host handle, so a host-backed set sends what
  // has been loaded into it.
  SplitFaces(first, second);
  const int n = static_cast<int>(first.size());
  // An empty set, or a kind not named in this chain, assigns nothing and still returns 0. A part
  // needs no ids and is assigned without a count.
  if (kind == kNodes && NumNodes() > 0) {
    Assign(vornTargetSet->AssignNodes(n, first.data()), "nodes");
  } else if (kind == kElements && NumElements() > 0) {
    Assign(vornTargetSet->AssignElements(n, first.data()), "elements");
  } else if (kind == kElementFaces && NumFaces() > 0) {
    Assign(vornTargetSet->AssignFaces(n, first.data(), second.data()), "element faces");
  } else if (kind == kElementEdges && NumEdges() > 0) {
    Assign(vornTargetSet->AssignEdges(n, first.data(), second.data()), "element edges");
  } else if (kind == kPart) {
    Assign(vornTargetSet->AssignPart(), "part");
  }
  return 0;
}

}  // namespace BrennVorn
