// The simulation modeling objects ("ssmos") of the model.
//
// The model loads them from one host modeling-object manager (the simulation
// part's when there is one, else the FEM part's); an importer adds them with Add,
// each marked for the FEM part or the simulation part, and the model sends them
// to the host. The manager is the provider of the typed attribute access of its
// records (one cache each) for its iterators, and the agent's link for modeling-
// object values: host object -> id (IdOfVornSsmo) and id -> created host object
// (HostSsmo).
//
// Ids. A loaded record's id is the host label. Records are sorted by id lazily:
// every insertion clears the sorted flag, and the end of a load and the first
// lookup by id after an insertion sort them (stably: records with equal ids keep
// their order) and make the ids unique: from the first pair of equal ids on,
// every following record takes the next number (ids 1, 2, 2, 5, 7 become
// 1, 2, 3, 4, 5). Sorting moves records, so iterators taken before it stand on
// other records afterwards.
//
// Sending creates a host object per record from its type name, names it (the
// type name, "_" and the id when the record has no name), gives it the id as
// label and writes the attributes through the agent. A send returns 0 when every
// object was created and -1 for a missing host manager or at the first object the
// host refuses (no object, or no property table); objects created before stay in
// the host and are remembered.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/managers/materials/RecordIds.h"
#include "brenn_api/managers/ssmo/Ssmo.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"

namespace BrennVorn {

class SsmoManager : public AttAccessNthVorn<SsmoManager>, public SsmoLink {
 public:
  using VornManager = Trel::Caeapi::ISsmoManager;
  using Value = Ssmo::Value;

  // Empty and unsorted.
  SsmoManager();
  explicit SsmoManager(const AttVornAgentPtr& agent);
  ~SsmoManager() override;
  SsmoManager(const SsmoManager&) = delete;
  SsmoManager& operator=(const SsmoManager&) = delete;

  // Stores the agent for sending and for later records, and hands it to the
  // indexed access and to the records held.
  void SetAgent(const AttVornAgentPtr& agent);

  // --- Provider operations of the typed access ---
  int NumCaches() const { return 1; }
  int Size() const { return static_cast<int>(records_.size()); }
  // Throws BrennVorn::Exception "SsmoManager::cache index out of range" for an
  // index outside the records, "Invalid cacheNum for SsmoManager::cache" carrying
  // the number for any number but 0.
  Attributes& cache(int index, int cacheNumber);
  // The record's host property of that name; empty when there is none. Throws
  // "SsmoManager::vornpt index out of range" for an index outside the records.
  Value vornpt(const char* name, int index);

  // The record at a position; throws BrennVorn::Exception "SsmoManager index out
  // of range" carrying the index for a position outside the records.
  Ssmo& At(int index);
  const Ssmo& At(int index) const;

  // --- Lookups (each sorts an unsorted manager first) ---
  // The iterator on the record with the id, or at the end (position Size()).
  SsmoIterator Find(int id);
  // The iterator on the first record with both the id and the name (exact), or
  // at the end.
  SsmoIterator FindByIdAndName(int id, const std::string& name);
  // The largest id; 0 without records.
  int MaxId();

  // --- Links for the attribute agent ---
  // The id of the first record, in record order, whose host object is the same
  // entity as the given one; -1 when none (also for a null handle).
  int IdOfVornSsmo(const Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>& vornSsmo) override;
  // The host object created for the id by a send; empty when none.
  Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo> HostSsmo(int id) override;

  // --- Filling and sorting ---
  // Appends a record without host object; marks the manager unsorted. The id is
  // not checked.
  void Add(int id, const std::string& name, const std::string& typeName,
           const Attributes& attributes, int side);
  // Sorts by id (stable) and makes the ids unique, as described above.
  void SortAndRenumber();

  // --- Host transfer ---
  // Appends the host's loaded objects (id = label, simulation side), then sorts.
  // -1 for a null handle, else 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<VornManager>& vornManager,
                         int side = Ssmo::kSimSide);
  // Create the records of the FEM side, of the simulation side, or every record in
  // the part its side names (0 the FEM part, any other value the simulation part).
  int SendToVornFem(const Trel::Caeapi::Ptr<VornManager>& femManager);
  int SendToVornSim(const Trel::Caeapi::Ptr<VornManager>& simManager);
  int SendToVorn(const Trel::Caeapi::Ptr<VornManager>& femManager,
                 const Trel::Caeapi::Ptr<VornManager>& simManager);
  // Writes the attributes onto the host object created for the id: 0 when written
  // or when no object was created for the id, -1 when the object gives no
  // property table.
  int SendAttributesToVorn(int id, const Attributes& attributes);

 private:
  enum class SideFilter { kFem, kSim, kAll };

  void SortIfNeeded();
  // The position of the first record with the id (records sorted), Size() when
  // none.
  int PositionOf(int id) const;
  int Send(SideFilter filter, const Trel::Caeapi::Ptr<VornManager>& femManager,
           const Trel::Caeapi::Ptr<VornManager>& simManager);
  // Creates the record's host object; false when the host refuses it.
  bool CreateInVorn(const Ssmo& record, VornManager& vornManager);
  // Lets the agent write the attributes onto the object's property table; false
  // when it gives none.
  bool WriteAttributes(Trel::Caeapi::ISsmo& vornSsmo, const Attributes& attributes) const;

  std::vector<Ssmo> records_;
  // The records by their host objects' labels, for IdOfVornSsmo.
  RecordIds::HostLabels hostLabels_;
  AttVornAgentPtr agent_;
  bool sorted_ = false;
  std::map<int, Trel::Caeapi::Ptr<Trel::Caeapi::ISsmo>> created_;
};

}  // namespace BrennVorn
