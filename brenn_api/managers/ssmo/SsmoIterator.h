// A position among the modeling objects of an SsmoManager.
//
// Callers walk all objects with
//   for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) ...
// (there is no end test of its own) and select on TypeName(). The typed getters
// (GetI, GetD, GetS, ...) come from AttAccessProxy: each question is put to the
// manager for the iterator's position. Include SsmoManager.h to use them.
//
// Reading the record at a position outside the manager's records never reads past
// the end: it throws BrennVorn::Exception "Invalid ssmo id" carrying the id that
// SsmoManager::Find was asked for (an iterator Find left at the end), or
// "SsmoIterator index out of range" carrying the position otherwise.
//
// A value type; copies copy the position. Valid while the manager's records are
// unchanged (sorting after an insertion moves them).
#pragma once

#include <optional>
#include <string>

#include "brenn_api/access/attributes/AttAccessProxy.h"
#include "brenn_api/access/attributes/Attributes.h"

namespace BrennVorn {

class Ssmo;
class SsmoManager;

class SsmoIterator : public AttAccessProxy<SsmoManager> {
 public:
  // On the first record (position 0), or on the given position.
  explicit SsmoIterator(SsmoManager* manager, int position = 0);
  // At a position Find gave for that id: reading the record there reports the id.
  SsmoIterator(SsmoManager* manager, int position, int soughtId);

  // Position + 1, without a bound check.
  SsmoIterator& operator++();

  int Id() const;
  const std::string& Name() const;
  const std::string& TypeName() const;
  // The record's attribute set, its only cache.
  Attributes& Attribs() const;
  // The record itself.
  Ssmo& Record() const;

  // The record's direct questions to its host object (see Ssmo).
  bool AtDefaultI(const char* name) const;
  bool AtDefaultD(const char* name) const;
  std::string NameFromNeutralName(const char* neutralName) const;

 private:
  std::optional<int> soughtId_;
};

}  // namespace BrennVorn
