// The physical properties of the model: plain ones and laminates, a laminate with
// zones being held as one record per zone.
//
// Loading (from one host physical-property manager) gives each record its host
// label as id and each zone after the first of a zoned laminate a new id past the
// largest label, resolves every ply's material through the agent's material
// manager (adding ply materials the material load did not supply) and ends with
// SortAndRenumber, which sorts stably by id and moves duplicates past the largest
// id. Add (imports) only marks the list unsorted; Find sorts first, NameOf and
// FindByIdAndName never sort.
//
// The manager is the provider of the typed attribute access for its records (three
// caches each) through its AttAccessNthVorn base and the PhysPropIterator getters,
// and the agent's link between host physical properties and ids (PhysPropLink).
//
// A PhysPropIterator holds the manager and a record position; it is at its end when
// the position equals Size(). Record queries through an iterator at its end throw
// "Invalid PhysPropIterator for record access" carrying the position.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/AttAccessProxy.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/managers/materials/RecordIds.h"
#include "brenn_api/managers/physprops/PhysProp.h"

namespace BrennVorn {

class MaterialManager;
class PhysPropManager;

class PhysPropIterator : public AttAccessProxy<PhysPropManager> {
 public:
  explicit PhysPropIterator(PhysPropManager& manager, int index = 0);

  bool Done() const;
  PhysPropIterator& operator++() {
    AttAccessProxy<PhysPropManager>::operator++();
    return *this;
  }
  // The record under the iterator; throws at the end.
  PhysProp& Record() const;

  int Id() const { return Record().Id(); }
  int HostLabel() const { return Record().HostLabel(); }
  const std::string& Name() const { return Record().Name(); }
  const std::string& TypeName() const { return Record().TypeName(); }
  bool IsLaminate() const { return Record().IsLaminate(); }
  bool IsZoned() const { return Record().IsZoned(); }
  int ZoneIndex() const { return Record().ZoneIndex(); }
  const PhysProp::VornPhysical& HostPhysical() const { return Record().HostPhysical(); }
  int InheritedStackingRecipe() const { return Record().InheritedStackingRecipe(); }
  int InheritedReferencePlaneLocation() const { return Record().InheritedReferencePlaneLocation(); }
  double InheritedBottomFiberDistance() const { return Record().InheritedBottomFiberDistance(); }
  int NumPlies() const { return Record().NumPlies(); }
  int GetPly(int index, double& thickness, double& angle) const {
    return Record().GetPly(index, thickness, angle);
  }
  int PlyNumber(int index) const { return Record().PlyNumber(index); }
  bool ZoneContains(int elementLabel) const { return Record().ZoneContains(elementLabel); }
  const std::vector<std::string>& NameList(int listKind, int list) const {
    return Record().NameList(listKind, list);
  }
  bool AtDefaultI(const char* name) const { return Record().AtDefaultI(name); }
  bool AtDefaultD(const char* name) const { return Record().AtDefaultD(name); }
  std::string NameFromNeutralName(const char* name) const {
    return Record().NameFromNeutralName(name);
  }
  // Cache 0 and cache 1 (the laminate's attributes).
  Attributes& Attribs() const { return Record().cache(0); }
  Attributes& LaminateAttributes() const { return Record().cache(1); }
};

class PhysPropManager : public AttAccessNthVorn<PhysPropManager>, public PhysPropLink {
 public:
  using VornPhysicalManager = Trel::Caeapi::CPtr<Trel::Caeapi::IPhysicalManager>;
  using VornPhysicalManagerForWrite = Trel::Caeapi::Ptr<Trel::Caeapi::IPhysicalManager>;
  using VornValue = PhysProp::VornValue;

  // Empty, unsorted, no agent.
  PhysPropManager();
  ~PhysPropManager() override;
  PhysPropManager(const PhysPropManager&) = delete;
  PhysPropManager& operator=(const PhysPropManager&) = delete;

  // The agent: the accessor's, the one records are built with, the writer of
  // attribute sets when sending, and the way to the material manager.
  void SetAgent(const AttVornAgentPtr& agent);

  // Provider operations of the typed access.
  int NumCaches() const { return 3; }
  int Size() const { return static_cast<int>(records_.size()); }
  // Cache 0, 1 or 2 of record index. Throws "PhysPropManager::cache index out of
  // range", then "Invalid cacheNum for PhysPropManager::cache" carrying the number.
  Attributes& cache(int index, int cacheNumber);
  // The record's host property of that name, empty when none. Throws
  // "PhysPropManager::vornpt index out of range".
  VornValue vornpt(const char* name, int index);

  // The record at a position (Brenn::Invariant outside the list).
  PhysProp& At(int index);

  // An iterator on the record of that id, at the end when none; sorts first.
  PhysPropIterator Find(int id);
  // The name of the record of that id; empty when none. Never sorts.
  std::string NameOf(int id) const;
  // The first record, in record order, with both id and name; at the end when none.
  PhysPropIterator FindByIdAndName(int id, const std::string& name);
  // The largest id; 0 without records.
  int MaxId() const;
  bool IsSorted() const { return sorted_; }

  // The id of the first record whose host physical property the given one reports
  // as the same entity and, for a zone, whose elements hold the label; -1 when
  // none (and for a null handle).
  int FindByHostPhysical(const PhysProp::VornPhysical& vornPhysical, int elementLabel) override;
  // The host object SendToVorn created for the id; null when none.
  PhysProp::VornPhysical HostPhysical(int id) override;

  // Per record index (Brenn::Invariant outside the list).
  bool IsLaminate(int index) const;
  int NumPlies(int index) const;
  int PlyNumber(int index, int ply) const;
  int GetPly(int index, int ply, double& thickness, double& angle) const;
  Attributes& LaminateAttributes(int index);

  // Appends a record made by the program and returns its id. With check, an id
  // already held throws "Add: Physical Property already exists" carrying the id.
  int Add(int id, const std::string& name, const std::string& typeName,
          const Attributes& attributes, const std::vector<LaminatePly>& plies,
          const Attributes& laminateAttributes, bool check);
  int Add(int id, const std::string& name, const std::string& typeName,
          const Attributes& attributes, bool check);
  // Sorts by id (stably) and makes ids unique.
  void SortAndRenumber();

  // Appends the host's physical properties that are loaded (see above). -1 for a
  // null handle, else 0. Throws "Ply N not found in Laminate physical NAME" and
  // "Invalid number of zones for Laminate physical NAME"; records appended before
  // stay.
  int InitializeFromVorn(const VornPhysicalManager& vornManager);
  // Creates every record in the host, in record order: class name, name (the type
  // name, "_" and the id when the record has none), label (the id), cache 0
  // written by the agent; for a laminate each ply (its material the one sent by
  // the material manager, none for material id 0 or -1) and cache 1 written into
  // the laminate table. 0 when all were created (also without records); -1 for a
  // null handle, or as soon as the host refuses an object, a ply or a property
  // table, or a laminate record's object is no laminate (objects created before
  // stay).
  int SendToVorn(const VornPhysicalManagerForWrite& vornManager);

  // The material id, thickness and angle (model units) of a host ply; a ply
  // material the material manager does not hold (by identity, with the same name
  // and category) is added to it under the next id.
  void ResolvePlyMaterial(const Trel::Caeapi::CPtr<Trel::Caeapi::ILaminatePly>& ply,
                          int& materialId, double& thickness, double& angle);

 private:
  void CheckIndex(int index, const char* message) const;
  // The material manager behind the agent; throws naming the operation without.
  MaterialManager& Materials(const char* operation) const;
  // A loaded zone record after its laminate's first zone: its place in the list
  // and how many such zone ids the load gave out before it.
  struct ZoneRecord {
    size_t index;
    int ordinal;
  };
  // Appends the records of one host laminate; zones after the first are listed in
  // laterZones to get their ids once every host label is known.
  void LoadLaminate(const PhysProp::VornPhysical& vornPhysical,
                    const Trel::Caeapi::ILaminatePhysical& laminate, int label,
                    std::vector<ZoneRecord>& laterZones, int& zoneIdsUsed);
  // Resolves and adds plies 0 .. count-1 taken from source (a laminate or a zone).
  template <class PlySource>
  void AddPlies(PhysProp& record, const PlySource& source, const std::string& name);
  int SendRecord(PhysProp& record, const VornPhysicalManagerForWrite& vornManager);

  std::vector<PhysProp> records_;
  AttVornAgentPtr agent_;
  bool sorted_ = false;
  // The records' ids while sorted_.
  RecordIds::SortedIds sortedIds_;
  // While unsorted: the first position of each id.
  mutable RecordIds::FirstOfId firstOfId_;
  // The records by their host objects' labels, for FindByHostPhysical.
  RecordIds::HostLabels hostLabels_;
  std::map<int, Trel::Caeapi::Ptr<Trel::Caeapi::IPhysical>> created_;
};

}  // namespace BrennVorn
