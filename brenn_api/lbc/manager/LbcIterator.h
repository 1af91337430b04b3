// A position in one LbcManager's table.
//
// Callers walk with
//   for (LbcIterator it(&manager); it.Index() < manager.Size(); ++it) ...
// The iterator never checks its index. The typed getters (GetI, GetD, GetS,
// GetBTable, ...) come from AttAccessProxy and read the current entry's
// attribute cache first, then its host LBC's property; include LbcManager.h to
// use them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/attributes/AttAccessProxy.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "brenn_api/managers/targetsets/TargetSet.h"

namespace BrennVorn {

class LbcManager;
struct LbcEntry;

class LbcIterator : public AttAccessProxy<LbcManager> {
 public:
  using Face = std::pair<int, int>;

  explicit LbcIterator(LbcManager* manager, int index = 0)
      : AttAccessProxy<LbcManager>(manager, index) {}

  LbcIterator& operator++() {
    AttAccessProxy<LbcManager>::operator++();
    return *this;
  }

  // The current entry; throws BrennVorn::Exception "LbcIterator index out of
  // range" for a position outside the table.
  const LbcEntry& Entry() const;

  int Id() const;
  int Sid() const;
  int Kind() const;
  const std::string& Name() const;
  const std::string& cardName() const;
  const std::string& TypeName() const;
  const std::string& NeutralName() const;
  const std::vector<double>& Location() const;
  // The entry's attribute cache.
  Attributes& Attribs() const;

  std::string NameFromNeutralName(const char* name) const;

  bool IsFullyMeshed() const;
  bool IsTargetSetsFullyMeshed() const;
  bool IsDistributed() const;
  // A copy of the manager's handle, sharing the distribution.
  DistributedLbc GetDistributedLbc() const;
  TargetSet GetTargetSet(int k) const;
  const std::vector<Face>& GetTargetFaces(int k) const;
  const std::vector<int>& GetTargetIds(int k) const;
};

}  // namespace BrennVorn
