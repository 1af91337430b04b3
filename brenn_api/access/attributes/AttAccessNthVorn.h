// Indexed, host-backed property questions of a manager: "property X of entity n".
//
// A manager that holds many host-backed entities (elements, loads, steps, modeling
// objects, physical properties, materials, regions) derives from (or contains) an
// AttAccessNthVorn<Manager> and stores itself as its manager right after
// construction (SetManager(this)). An index-taking question GetX(name, index, ...)
// makes that entity the current one and asks the embedded cached accessor
// GetX(name, ...); the entity stays current afterwards, so a later question put to
// the accessor itself (Accessor()) is about the same entity.
//
// The accessor is the cached host accessor AttAccessVorn<Manager>, whose provider
// is this object: it reads the current entity's attribute caches through cache()
// and its host properties through vornpt(). What this class needs of it:
//   - construction empty and from an AttVornAgentPtr, and copy construction that
//     shares the agent;
//   - SetAgent(const AttVornAgentPtr&);
//   - SetProvider(AttAccessNthVorn<Manager>*), which makes this object its provider
//     (an indexed provider), and SetEntityVaries(bool);
//   - the getters under the names forwarded below.
// What it needs of the manager:
//   - int NumCaches() const: the number of attribute caches of each entity;
//   - Attributes& cache(int index, int cacheNumber): a cache of an entity;
//   - vornpt(const char* name, int index): the entity's host property value of that
//     name, or an empty handle.
// The manager reports an entity index or cache number out of range with its own
// exception; nothing here checks the index.
#pragma once

#include <memory>
#include <utility>

#include "brenn_api/access/attributes/AttAccess.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

class AttVornAgent;
// The converter between host property values and the library's values, shared by
// every accessor of one model.
using AttVornAgentPtr = std::shared_ptr<AttVornAgent>;

template <class Provider>
class AttAccessVorn;

template <class ManagerT>
class AttAccessNthVorn : public AttAccessNth {
 public:
  using Manager = ManagerT;

  // No manager, entity 0; the agent is set later with SetAgent.
  AttAccessNthVorn() { BindAccessor(); }
  explicit AttAccessNthVorn(const AttVornAgentPtr& agent) : accessor_(agent) { BindAccessor(); }
  // A copy shares the agent and starts at entity 0 without a manager: the copy's
  // owner sets itself as the manager.
  AttAccessNthVorn(const AttAccessNthVorn& other)
      : AttAccessNth(other), accessor_(other.accessor_) {
    BindAccessor();
  }
  // Keeps this object's manager, entity and agent.
  AttAccessNthVorn& operator=(const AttAccessNthVorn&) { return *this; }

  void SetAgent(const AttVornAgentPtr& agent) { accessor_.SetAgent(agent); }
  void SetManager(Manager* manager) { manager_ = manager; }
  Manager* GetManager() const { return manager_; }
  int CurrentIndex() const { return currentIndex_; }
  void SetCurrentIndex(int index) { currentIndex_ = index; }
  // The accessor, answering for the current entity.
  AttAccessVorn<Manager>& Accessor() { return accessor_; }

  // Provider operations of the accessor, for the current entity.
  int NumCaches() const { return BoundManager().NumCaches(); }
  Attributes& cache(int cacheNumber) { return BoundManager().cache(currentIndex_, cacheNumber); }
  auto vornpt(const char* name) { return BoundManager().vornpt(name, currentIndex_); }

  // The index-taking questions: the entity at index becomes current, then the
  // accessor answers. Further arguments (the default of GetD, the element label of
  // GetMaterialId, the scale-factor output of GetTable, ...) follow the index.
#define BRENN_ASK_ENTITY(Operation, AccessorOperation)                     \
  template <class... Args>                                                 \
  decltype(auto) Operation(const char* name, int index, Args&&... args) {  \
    currentIndex_ = index;                                                 \
    return accessor_.AccessorOperation(name, std::forward<Args>(args)...); \
  }
  BRENN_ASK_ENTITY(PropExists, PropExists)
  BRENN_ASK_ENTITY(GetTable, GetTable)
  BRENN_ASK_ENTITY(GetB, GetB)
  BRENN_ASK_ENTITY(GetBTable, GetBTable)
  BRENN_ASK_ENTITY(GetD, GetD)
  BRENN_ASK_ENTITY(GetCS, GetCS)
  BRENN_ASK_ENTITY(GetFileName, GetFileName)
  BRENN_ASK_ENTITY(GetI, GetI)
  BRENN_ASK_ENTITY(GetS, GetS)
  BRENN_ASK_ENTITY(GetA, GetA)
  BRENN_ASK_ENTITY(GetV, GetV)
  BRENN_ASK_ENTITY(GetDA, GetDA)
  BRENN_ASK_ENTITY(GetIA, GetIA)
  BRENN_ASK_ENTITY(GetP, GetP)
  BRENN_ASK_ENTITY(GetMS, GetMS)
  BRENN_ASK_ENTITY(GetGroupId, GetGroupId)
  BRENN_ASK_ENTITY(GetRegionUid, GetRegionUid)
  BRENN_ASK_ENTITY(GetDofSetId, GetDofSetId)
  BRENN_ASK_ENTITY(GetRowColTable, GetRowColTable)
  BRENN_ASK_ENTITY(GetDateTime, GetDateTime)
  BRENN_ASK_ENTITY(GetSection, GetSectionRef)
  BRENN_ASK_ENTITY(GetSectionRef, GetSectionRef)
  BRENN_ASK_ENTITY(GetSectionOrientation, GetSectionOrientation)
  BRENN_ASK_ENTITY(GetSectionOffset, GetSectionOffset)
  BRENN_ASK_ENTITY(GetSpecified, GetSpecified)
  BRENN_ASK_ENTITY(GetMaterialId, GetMaterialId)
  BRENN_ASK_ENTITY(GetPhysPropId, GetPhysPropId)
#undef BRENN_ASK_ENTITY

 private:
  void BindAccessor() {
    accessor_.SetProvider(this);
    accessor_.SetEntityVaries(true);
  }
  // A question before the manager has bound itself is a programming error.
  Manager& BoundManager() const {
    Brenn::CheckInvariant(manager_ != nullptr);
    return *manager_;
  }

  Manager* manager_ = nullptr;
  int currentIndex_ = 0;
  AttAccessVorn<Manager> accessor_;
};

}  // namespace BrennVorn
