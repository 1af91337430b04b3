/*
 * Gives read access to one position of a manager's table. The field getters go through Entry(),
 * which refuses a missing manager or a position outside the table. The other methods pass Index()
 * straight to the manager, which does the work. References to entry fields point into the
 * manager's own table, so they must not outlive the manager.
 */
#include "brenn_api/lbc/manager/LbcIterator.h"

#include "brenn_api/lbc/manager/LbcManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

// LbcManager::Find() returns position Size() for an unknown id, so compare with Size() before
// reading: in a table of 3 entries, position 3 throws here and the exception carries 3.
const LbcEntry& LbcIterator::Entry() const {
  LbcManager* manager = GetManager();
  Brenn::CheckInvariant(manager != nullptr);
  if (Index() < 0 || Index() >= manager->Size()) {
    throw Exception("LbcIterator index out of range", Index());
  }
  return manager->Entry(Index());
}

int LbcIterator::Id() const { return Entry().id; }
int LbcIterator::Sid() const { return Entry().sid; }
int LbcIterator::Kind() const { return Entry().kind; }
const std::string& LbcIterator::Name() const { return Entry().name; }
const std::string& LbcIterator::cardName() const { return Entry().cardName; }
const std::string& LbcIterator::TypeName() const { return Entry().typeName; }
const std::string& LbcIterator::NeutralName() const { return Entry().neutralName; }
const std::vector<double>& LbcIterator::Location() const { return Entry().location; }
// Cache number 0 is the one cache an entry has. The position is checked by cache() itself, with
// its own message.
Attributes& LbcIterator::Attribs() const { return GetManager()->cache(Index(), 0); }

std::string LbcIterator::NameFromNeutralName(const char* name) const {
  return GetManager()->NameFromNeutralName(name, Index());
}

bool LbcIterator::IsFullyMeshed() const { return GetManager()->IsFullyMeshed(Index()); }
bool LbcIterator::IsTargetSetsFullyMeshed() const {
  return GetManager()->IsTargetSetsFullyMeshed(Index());
}
bool LbcIterator::IsDistributed() const { return GetManager()->IsDistributed(Index()); }
DistributedLbc LbcIterator::GetDistributedLbc() const {
  return GetManager()->GetDistributedLbc(Index());
}
TargetSet LbcIterator::GetTargetSet(int k) const { return GetManager()->GetTargetSet(k, Index()); }
const std::vector<LbcIterator::Face>& LbcIterator::GetTargetFaces(int k) const {
  return GetManager()->GetTargetFaces(k, Index());
}
const std::vector<int>& LbcIterator::GetTargetIds(int k) const {
  return GetManager()->GetTargetIds(k, Index());
}

}  // namespace BrennVorn
