// An entity position in a manager, the base of the managers' iterators.
//
// The proxy holds only (manager, index) and caches nothing: each question
// GetX(name, ...) is put to the manager's index-taking form GetX(name, index, ...),
// which makes the proxy's entity the manager's current one and answers from the
// manager's caches or the host. Because every question positions the manager
// anew, proxies over the same manager never disturb each other. Advancing past the
// last entity is not checked here; a question there meets the manager's own
// out-of-range failure.
#pragma once

#include <utility>

#include "brenn_api/access/attributes/AttAccess.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

template <class ManagerT>
class AttAccessProxy : public AttAccess {
 public:
  using Manager = ManagerT;

  // The manager is not owned and must outlive the proxy.
  explicit AttAccessProxy(Manager* manager, int index = 0) : index_(index), manager_(manager) {}

  int Index() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  Manager* GetManager() const { return manager_; }
  AttAccessProxy& operator++() {
    ++index_;
    return *this;
  }

#define BRENN_ASK_AT_INDEX(Operation)                                           \
  template <class... Args>                                                      \
  decltype(auto) Operation(const char* name, Args&&... args) const {            \
    return BoundManager().Operation(name, index_, std::forward<Args>(args)...); \
  }
  BRENN_ASK_AT_INDEX(PropExists)
  BRENN_ASK_AT_INDEX(GetTable)
  BRENN_ASK_AT_INDEX(GetB)
  BRENN_ASK_AT_INDEX(GetBTable)
  BRENN_ASK_AT_INDEX(GetD)
  BRENN_ASK_AT_INDEX(GetCS)
  BRENN_ASK_AT_INDEX(GetFileName)
  BRENN_ASK_AT_INDEX(GetI)
  BRENN_ASK_AT_INDEX(GetS)
  BRENN_ASK_AT_INDEX(GetA)
  BRENN_ASK_AT_INDEX(GetV)
  BRENN_ASK_AT_INDEX(GetDA)
  BRENN_ASK_AT_INDEX(GetIA)
  BRENN_ASK_AT_INDEX(GetMS)
  BRENN_ASK_AT_INDEX(GetDateTime)
  BRENN_ASK_AT_INDEX(GetRegionUid)
  BRENN_ASK_AT_INDEX(GetRowColTable)
  BRENN_ASK_AT_INDEX(GetSectionRef)
  BRENN_ASK_AT_INDEX(GetSectionOrientation)
  BRENN_ASK_AT_INDEX(GetSectionOffset)
  BRENN_ASK_AT_INDEX(GetGroupId)
  BRENN_ASK_AT_INDEX(GetDofSetId)
  BRENN_ASK_AT_INDEX(GetSpecified)
  BRENN_ASK_AT_INDEX(GetMaterialId)
  BRENN_ASK_AT_INDEX(GetPhysPropId)
#undef BRENN_ASK_AT_INDEX

 private:
  // A proxy without a manager is a programming error.
  Manager& BoundManager() const {
    Brenn::CheckInvariant(manager_ != nullptr);
    return *manager_;
  }

  int index_;
  Manager* manager_;
};

}  // namespace BrennVorn
