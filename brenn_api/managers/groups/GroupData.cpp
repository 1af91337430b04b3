/*
 * Builds group records in two ways. An import's ids are taken over as given, while a host group's
 * two lists of nodes, and likewise of elements, are first merged into one. For a null host handle
 * the constructor stops at once, so the member defaults make up the empty record.
 */
#include "brenn_api/managers/groups/GroupData.h"

#include <algorithm>

#include "brenn_api/managers/regions/UidCounter.h"

namespace BrennVorn {

namespace {

// Both host lists, ascending without duplicates. count(list) answers the length
// of a list, fill(list, out) writes it.
template <class Count, class Fill>
std::vector<int> JoinedIds(Count count, Fill fill) {
  std::vector<int> ids;
  for (int list = 0; list < 2; ++list) {
    const int n = count(list);
    if (n <= 0) continue;
    // The second list goes in behind the first: with counts 3 and 2 it starts at index 3 of a
    // vector grown to 5.
    const std::size_t start = ids.size();
    ids.resize(start + static_cast<std::size_t>(n));
    fill(list, ids.data() + start);
  }
  std::sort(ids.begin(), ids.end());
  // Unique drops only neighbouring equals, hence the sort first: 4, 7, 4 becomes 4, 4, 7 and then
  // 4, 7.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

}  // namespace

GroupData::GroupData(int id, const std::string& name, const std::vector<int>& nodeIds,
                     const std::vector<int>& elementIds)
    : valid_(true),
      uid_(NewUid()),
      id_(id),
      name_(name),
      nodeIds_(nodeIds),
      elementIds_(elementIds) {}

GroupData::GroupData(const VornHandle& vornGroup) {
  if (!vornGroup) return;
  const auto& group = *vornGroup;
  valid_ = true;
  uid_ = BrennVorn::Uid(0, group.Label());
  // A std::string must not be built from a null pointer.
  name_ = group.Name() != nullptr ? group.Name() : "";
  id_ = group.Id();
  hostTypeFlag_ = group.TypeCode() == 3 ? 1 : 0;
  nodeIds_ = JoinedIds([&group](int list) { return group.NumNodes(list); },
                       [&group](int list, int* out) { group.GetNodes(list, out); });
  elementIds_ = JoinedIds([&group](int list) { return group.NumElements(list); },
                          [&group](int list, int* out) { group.GetElements(list, out); });
  vornGroup_ = vornGroup;
}

}  // namespace BrennVorn
