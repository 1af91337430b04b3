/*
 * Hands out the record at the iterator's position, which must be before the end.
 */
#include "brenn_api/managers/groups/GroupIterator.h"

#include "foundation/core/Exception.h"

namespace BrennVorn {

const GroupData& GroupIterator::Current() const {
  Brenn::CheckInvariant(!Done());
  return manager_->Groups()[position_];
}

}  // namespace BrennVorn
