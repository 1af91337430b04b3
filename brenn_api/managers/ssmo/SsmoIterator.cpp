/*
 * Gives access to the manager's records by position and forwards each record question through
 * Record(), the one place where the position is checked. An id remembered from a failed search
 * only changes which error Record() reports.
 */
#include "brenn_api/managers/ssmo/SsmoIterator.h"

#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

SsmoIterator::SsmoIterator(SsmoManager* manager, int position)
    : AttAccessProxy<SsmoManager>(manager, position) {}

SsmoIterator::SsmoIterator(SsmoManager* manager, int position, int soughtId)
    : AttAccessProxy<SsmoManager>(manager, position), soughtId_(soughtId) {}

SsmoIterator& SsmoIterator::operator++() {
  AttAccessProxy<SsmoManager>::operator++();
  // The remembered id belongs to the position Find returned. If Find(12) ends at position 3 of 3
  // records, Record() reports id 12; after one step it reports index 4.
  soughtId_.reset();
  return *this;
}

Ssmo& SsmoIterator::Record() const {
  SsmoManager* manager = GetManager();
  Brenn::CheckInvariant(manager != nullptr);
  const int index = Index();
  if (index < 0 || index >= manager->Size()) {
    if (soughtId_) throw Exception("Invalid ssmo id", *soughtId_);
    throw Exception("SsmoIterator index out of range", index);
  }
  return manager->At(index);
}

int SsmoIterator::Id() const { return Record().Id(); }

const std::string& SsmoIterator::Name() const { return Record().Name(); }

const std::string& SsmoIterator::TypeName() const { return Record().TypeName(); }

Attributes& SsmoIterator::Attribs() const { return Record().Attribs(); }

bool SsmoIterator::AtDefaultI(const char* name) const { return Record().AtDefaultI(name); }

bool SsmoIterator::AtDefaultD(const char* name) const { return Record().AtDefaultD(name); }

std::string SsmoIterator::NameFromNeutralName(const char* neutralName) const {
  return Record().NameFromNeutralName(neutralName);
}

}  // namespace BrennVorn
