// The materials of the model, loaded from the host (the FEM part's, then the
// simulation part's) or added by an importer and then created in the host.
//
// Ids: a loaded material takes its host label. Records are kept in load or
// insertion order until SortAndRenumber sorts them by id (stably, so records of
// equal ids keep their load order) and gives every record after the first of a run
// of equal ids a new id past the largest one. A load ends with that step; Add and
// Append only mark the list unsorted. Get and NameOf search by bisection while the
// list is sorted and linearly (first match) otherwise; they never sort.
//
// The manager is also the provider of the typed attribute access for its materials
// (one attribute cache per material, the host material's property table), through
// its AttAccessNthVorn base and the MaterialIterator getters, and the agent's link
// from host materials to ids (MaterialLink).
//
// Host identity: FindByHostMaterial asks the host whether two handles are the same
// entity, which only the host can tell. To keep that from costing a scan of every
// material per question (the physical-property load asks once per laminate ply),
// the records are indexed by their host materials' labels, which the same entity
// always shares; only the records of the asked material's label are put to the
// host. The index follows Add, Append and loads, and is rebuilt after sorting and
// sending (which bind other host materials).
//
// A MaterialIterator holds the manager and a record position; it stays meaningful
// only while the record list is unchanged. Every access to the record under an
// iterator at its end throws "Invalid MaterialIterator for attribute access".
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/managers/materials/Material.h"
#include "brenn_api/managers/materials/RecordIds.h"

namespace BrennVorn {

class MaterialManager;

class MaterialIterator {
 public:
  // On the first record, or on record index.
  explicit MaterialIterator(MaterialManager& manager, int index = 0);

  void Rewind() { index_ = 0; }
  bool Done() const;
  // The next record; no move at the end.
  MaterialIterator& operator++();
  MaterialIterator operator++(int);

  // The record's position; throws at the end.
  int Index() const;
  int Id() const { return Record().Id(); }
  const std::string& Name() const { return Record().Name(); }
  const std::string& TypeName() const { return Record().TypeName(); }
  Attributes& Attribs() const { return Record().Attribs(); }
  MaterialTableAttributes& TableAttributes() const { return Record().TableAttribs(); }
  const Material::VornMaterial& HostMaterial() const { return Record().HostMaterial(); }
  bool IsPlyMaterial() const { return Record().IsPlyMaterial(); }
  // The record itself.
  Material& Record() const;

  // The material record's own property questions (Material).
  bool PropExists(const char* name) const { return Record().PropExists(name); }
  int GetPropertyKind(const char* name) const { return Record().GetPropertyKind(name); }
  double GetD(const char* name) const { return Record().GetD(name); }
  MaterialTable GetMaterialTable(const char* name) const { return Record().GetTable(name); }
  bool IsMaterialPropertyValue(const char* name) const {
    return Record().IsMaterialPropertyValue(name);
  }

  // Typed attribute getters of the manager's accessor for this record (the
  // record becomes the manager's current entry).
  int GetI(const char* name) const;
  bool GetB(const char* name) const;
  // True when the property is given by a table.
  bool IsTable(const char* name) const;
  // An inherited material has no element here and throws "Invalid element label
  // for inherited material".
  int GetMaterialId(const char* name) const;
  RowColTable GetRowColTable(const char* name) const;
  Table GetTable(const char* name) const;

 private:
  MaterialManager* manager_;
  int index_;
};

class MaterialManager : public AttAccessNthVorn<MaterialManager>, public MaterialLink {
 public:
  using VornMaterialManager = Trel::Caeapi::CPtr<Trel::Caeapi::IMaterialManager>;
  using VornMaterialManagerForWrite = Trel::Caeapi::Ptr<Trel::Caeapi::IMaterialManager>;
  using VornValue = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  // Empty, unsorted, no agent.
  MaterialManager();
  ~MaterialManager() override;
  MaterialManager(const MaterialManager&) = delete;
  MaterialManager& operator=(const MaterialManager&) = delete;

  // Longer names do not fit the host's material names.
  static constexpr std::size_t kMaxNameLength = 30;
  // The name a material of that name and id is added under: cut to
  // kMaxNameLength characters ending in "_" and the id, so that cut names of
  // different materials stay apart.
  static std::string FittedName(const std::string& name, int id);

  // The agent that writes attribute sets when sending; also the accessor's.
  void SetAgent(const AttVornAgentPtr& agent);
  const AttVornAgentPtr& GetAgent() const { return agent_; }

  // Provider operations of the typed access.
  int NumCaches() const { return 1; }
  int Size() const { return static_cast<int>(records_.size()); }
  // The attributes of record index. Throws "MaterialManager::cache index I out of
  // range N" for a bad index, then "Invalid cacheNum for MaterialManager::cache"
  // carrying the cache number for any number but 0.
  Attributes& cache(int index, int cacheNumber);
  // The host property of that name of record index; empty without a host
  // material, a host property table or such a property. Throws
  // "MaterialManager::vornpt index out of range" for a bad index.
  VornValue vornpt(const char* name, int index);

  // The record at a position (Brenn::Invariant outside the list).
  Material& At(int index);
  const Material& At(int index) const;

  // An iterator on the material of that id. Throws Brenn::Invariant for an id below
  // 0 and BrennVorn::Exception "Invalid material id" carrying the id when no record
  // has it.
  MaterialIterator Get(int id);
  // The name of the material of that id; empty when there is none.
  std::string NameOf(int id) override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial> HostMaterialOf(int id) override;
  // The largest id; 0 without records.
  int MaxId() const;
  bool IsSorted() const { return sorted_; }

  // The id of the first record, in record order, whose host material the given
  // one reports as the same entity; -1 when none (and for a null handle).
  int FindByHostMaterial(const Material::VornMaterial& vornMaterial) override;
  // The position of that record; -1 when none.
  int IndexOfHostMaterial(const Material::VornMaterial& vornMaterial) const;
  // The same as an iterator; throws BadEntityName carrying the host material's
  // name when no record matches.
  MaterialIterator GetByHostMaterial(const Material::VornMaterial& vornMaterial);
  // The id of the first record with equal type name, name and attributes; -1 when
  // none.
  int FindMatching(const std::string& typeName, const std::string& name,
                   const Attributes& attributes) const;

  // Appends a material made by the program. With check, an id already held throws
  // "Add: Material already exists" carrying the id and adds nothing. A name longer
  // than 30 characters is cut to 30 ending in "_" and the id.
  void Add(const std::string& typeName, int id, const std::string& name,
           const Attributes& attributes, bool check);
  void Add(const std::string& typeName, int id, const std::string& name,
           const Attributes& attributes, const MaterialTableAttributes& tables, bool check);
  // Appends a copy of the record.
  void Append(const Material& material);
  // Sorts by id (stably) and makes ids unique.
  void SortAndRenumber();

  // Appends the host part's materials in host order; when the manager already
  // holds materials, their names get the prefix "SIM::". Ends sorted and
  // renumbered. -1 for a null handle (nothing changes), else 0.
  int InitializeFromVorn(const VornMaterialManager& vornManager);
  // Creates every record in the host, in record order: class name, label (the
  // id), name and the attributes written by the agent. Each record then holds its
  // created host material. 0 when all were created (also without records); -1 for
  // a null handle, or as soon as the host refuses a material or gives no property
  // table for it (materials created before stay).
  int SendToVorn(const VornMaterialManagerForWrite& vornManager);

 private:
  // The position of the record of that id, -1 when none: by bisection when sorted,
  // else the first in record order.
  int IndexOfId(int id) const;
  void CheckIndex(int index, const char* message) const;

  bool sorted_ = false;
  // The records' ids while sorted_.
  RecordIds::SortedIds sortedIds_;
  std::vector<Material> records_;
  AttVornAgentPtr agent_;
  // The records by their host material's label.
  mutable RecordIds::HostLabels hostLabels_;
  // While unsorted: the first position of each id.
  mutable RecordIds::FirstOfId firstOfId_;
};

}  // namespace BrennVorn
