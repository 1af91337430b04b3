// One physical property of the model as the physical-property manager holds it:
// the host physical property (mass, beam, shell, laminate ...) with its name and
// class name, three attribute caches and, for a laminate, its plies. A laminate
// that the host divides into zones is held as one record per zone, all sharing
// the host physical property and told apart by the zone index; such a record also
// keeps the values the zone inherits and the labels of the elements it covers.
//
// The record answers typed property questions for itself (it is the provider of
// its AttAccessVorn base): its caches first (cache 0; for a laminate caches 0, 1
// and 2), then the host property found by vornpt, which looks in the physical
// property's own table and, for a laminate, in the laminate table and then in the
// third table (the zone's own table for a zoned record, else the laminate's detail
// table), fetched on first need and kept.
//
// Copies share the host handles; each copy answers for itself.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"

namespace BrennVorn {

// One ply of a laminate record.
struct LaminatePly {
  // The host ply's number.
  int plyNumber = 0;
  // The id of the ply's material in the material manager; -1 (and, for a program
  // made ply, 0) for none.
  int materialId = -1;
  // In the model's length unit.
  double thickness = 0.0;
  // In the model's angle unit.
  double angle = 0.0;
};

class PhysProp : public AttAccessVorn<PhysProp> {
 public:
  using VornPhysical = Trel::Caeapi::CPtr<Trel::Caeapi::IPhysical>;
  using VornTable = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable>;
  using VornValue = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  // A bare record: that id, no agent, no names, empty caches, no plies, no host.
  explicit PhysProp(int id);
  // A bare record with id 0 bound to the agent.
  explicit PhysProp(const AttVornAgentPtr& agent);
  // A record of the host physical property: its label, name and class name; for a
  // laminate the laminate flag and the first two name lists; for a zoned laminate
  // also the zone's inherited values, name lists and sorted element labels when
  // the zone index names a zone the host gives. A zone that reports n elements
  // and fills fewer leaves the element list empty. Plies are added by the
  // manager. A null handle gives a bare record with the id and zone index.
  PhysProp(const AttVornAgentPtr& agent, const VornPhysical& vornPhysical, int id, int zoneIndex);
  // The same, for a caller that has cast the host physical property already:
  // laminate is that object as a laminate, null when it is none.
  PhysProp(const AttVornAgentPtr& agent, const VornPhysical& vornPhysical,
           const Trel::Caeapi::ILaminatePhysical* laminate, int id, int zoneIndex);

  PhysProp(const PhysProp& other);
  PhysProp(PhysProp&& other);
  // Takes the other's agent and every field; this record stays its own provider.
  PhysProp& operator=(const PhysProp& other);
  PhysProp& operator=(PhysProp&& other);
  ~PhysProp() = default;

  int Id() const { return data_.id; }
  void SetId(int id) { data_.id = id; }
  int HostLabel() const { return data_.hostLabel; }
  const std::string& Name() const { return data_.name; }
  void SetName(const std::string& name) { data_.name = name; }
  // The host's class name, such as "Shell Property".
  const std::string& TypeName() const { return data_.typeName; }
  void SetTypeName(const std::string& typeName) { data_.typeName = typeName; }
  bool IsLaminate() const { return data_.laminate; }
  bool IsZoned() const { return data_.zoned; }
  int ZoneIndex() const { return data_.zoneIndex; }
  const VornPhysical& HostPhysical() const { return data_.vornPhysical; }

  // Provider operations: 3 caches for a laminate, else 1.
  int NumCaches() const { return data_.laminate ? 3 : 1; }
  // Cache 0, 1 or 2 (whatever NumCaches says); another number throws "Invalid num
  // in PhysProp::cache" carrying the number.
  Attributes& cache(int number);
  // The host property of that name (see above); empty when none has it or the
  // record has no host physical property or it no property table.
  VornValue vornpt(const char* name);

  // The values a zone inherits, as the host gives them. The first two throw
  // "Invalid inherited stacking recipe for zone" / "Invalid inherited reference
  // plane location for zone" unless the record is zoned and the value was read;
  // the third throws "Invalid inherited bottom fiber distance for zone" unless the
  // record is zoned (0 when the zone was not read).
  int InheritedStackingRecipe() const;
  int InheritedReferencePlaneLocation() const;
  double InheritedBottomFiberDistance() const;

  // Appends a ply; the record is a laminate from then on.
  void AddPly(int materialId, double thickness, double angle, int plyNumber);
  int NumPlies() const { return static_cast<int>(Plies().size()); }
  const std::vector<LaminatePly>& Plies() const { return data_.layup.Get().plies; }
  // The material id of ply index, its thickness and angle given back; an index
  // outside the plies throws "Invalid ply number in PhysProp::GetPly".
  int GetPly(int index, double& thickness, double& angle) const;
  // The ply number of ply index (Brenn::Invariant outside the plies).
  int PlyNumber(int index) const;

  // True when the element label is one of the zone's elements.
  bool ZoneContains(int elementLabel) const;
  bool ContainsElement(int elementLabel) const { return ZoneContains(elementLabel); }
  const std::vector<int>& ZoneElements() const { return data_.layup.Get().zoneElements; }
  // The laminate's (or zone's) name lists: list 0 or 1 of list kind 0 (read when
  // the record is built) or of list kind 1 (read with the third table).
  // Brenn::Invariant for other numbers.
  const std::vector<std::string>& NameList(int listKind, int list) const;

  // Whether the host's integer (double) property of that name holds its default;
  // false without a host physical property. Throws "Null physical property data
  // table", "Null physical property data" (carrying the name) or "Property is not
  // an integer" / "Property is not a double" (carrying the name).
  bool AtDefaultI(const char* name) const;
  bool AtDefaultD(const char* name) const;
  // The display name of the host property with that neutral name. Throws "Null
  // Physical Property", "Null physical property table" or "Null physical property
  // data" carrying the name.
  std::string NameFromNeutralName(const char* name) const;

 private:
  // What only laminates (and zones) fill: caches 1 and 2, the zone's inherited
  // values, plies, the third table, name lists and zone elements. Held apart so
  // that the many plain records stay small.
  struct Layup {
    std::array<Attributes, 2> caches;
    int stackingRecipe = -1;
    int referencePlaneLocation = -1;
    double bottomFiberDistance = 0.0;
    std::vector<LaminatePly> plies;
    // The zone's own table (zoned) or the laminate's detail table.
    VornTable thirdTable;
    // Kind 0 lists 0 and 1, then kind 1 lists 0 and 1.
    std::array<std::vector<std::string>, 4> nameLists;
    std::vector<int> zoneElements;
  };
  // The record's own layup, made on first write; copies copy it.
  class LayupHolder {
   public:
    LayupHolder() = default;
    LayupHolder(const LayupHolder& other) : layup_(Clone(other)) {}
    LayupHolder(LayupHolder&&) = default;
    LayupHolder& operator=(const LayupHolder& other) {
      if (this != &other) layup_ = Clone(other);
      return *this;
    }
    LayupHolder& operator=(LayupHolder&&) = default;
    // The layup, or an empty one when none was made.
    const Layup& Get() const;
    Layup& Mutable() {
      if (!layup_) layup_ = std::make_unique<Layup>();
      return *layup_;
    }

   private:
    static std::unique_ptr<Layup> Clone(const LayupHolder& other) {
      return other.layup_ ? std::make_unique<Layup>(*other.layup_) : nullptr;
    }
    std::unique_ptr<Layup> layup_;
  };

  struct Data {
    int id = 0;
    int hostLabel = 0;
    bool laminate = false;
    bool zoned = false;
    int zoneIndex = 0;
    std::string name;
    std::string typeName;
    // Cache 0; caches 1 and 2 are the layup's.
    Attributes attributes;
    LayupHolder layup;
    VornPhysical vornPhysical;
  };

  void ReadZone(const Trel::Caeapi::ILaminatePhysical& laminate);
  // Fetches the third table and name lists 2 and 3 when not held yet.
  void FetchThirdTable(const Trel::Caeapi::ILaminatePhysical& laminate);
  // The value of the name (or neutral name) in the host physical property's own
  // table; throws noTableMessage without a table and "Null physical property data"
  // carrying the name without such a value.
  VornValue OwnValue(const char* name, bool byNeutralName, const char* noTableMessage) const;
  // Whether the own table's value of the name, of that typed interface, holds its
  // default; throws notTypedMessage for a value of another kind.
  template <class TypedValue>
  bool AtDefault(const char* name, const char* notTypedMessage) const;

  Data data_;
};

}  // namespace BrennVorn
