// What the attribute agent needs of the model's entity managers.
//
// Property values name host entities (coordinate systems, materials, regions,
// sections, modeling objects, physical properties, groups, DOF sets); the library's
// attribute values
// hold the managers' own ids instead. The agent turns one into the other through
// these narrow interfaces, so that each manager plugs into the agent by deriving
// from its interface, with nothing to change on the agent's side. The operation
// names are the managers' own.
//
// Every lookup answers -1 (or a null handle) for an entity the manager does not
// hold; a manager never takes ownership of the handles it is given.
#pragma once

#include <string>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Ptr.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class CsysLink {
 public:
  virtual ~CsysLink() = default;
  // The id for a host coordinate system: the id of the system of equal geometry,
  // else of one newly registered from it. -1 for a null handle.
  virtual int RegisterVornCsys(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& vornCsys) = 0;
  // The host system of the defined system with that id; null when the manager
  // does not hold the id (-1 is "no system"), the system is not defined or it has
  // no host system.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> DefinedVornCsys(int id) const = 0;
};

class MaterialLink {
 public:
  virtual ~MaterialLink() = default;
  // The id of the first material whose host material is the same entity as the
  // given one; -1 when none (also for a null handle).
  virtual int FindByHostMaterial(const Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial>& material) = 0;
  // The name of the material with that id; empty when there is none.
  virtual std::string NameOf(int id) = 0;
  // The host material of the material with that id; null when there is none or it
  // has none yet. Materials of one name stay apart by it.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial> HostMaterialOf(int id) = 0;
};

class RegionLink {
 public:
  virtual ~RegionLink() = default;
  // The host region of the region with that uid (null when it has none yet).
  // Throws BrennVorn::Exception "RegionManager::Find: Specified uid not found." for
  // a uid that no region has.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::IRegion> VornRegionOf(const Uid& uid) = 0;
};

class SectionLink {
 public:
  virtual ~SectionLink() = default;
  // The host section of the section with that id (null when it has none). Throws
  // BrennVorn::Exception "Invalid section id" carrying the id for an id it does not
  // hold.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::ISection> VornSectionOf(int id) = 0;
  // Whether a section has that id.
  virtual bool HasSection(int id) = 0;
};

class SsmoLink {
 public:
  virtual ~SsmoLink() = default;
  // The id of the first modeling object whose host object is the same entity; -1
  // when none.
  virtual int IdOfVornSsmo(const Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>& ssmo) = 0;
  // The host object of the modeling object with that id; null when none.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo> HostSsmo(int id) = 0;
};

class PhysPropLink {
 public:
  virtual ~PhysPropLink() = default;
  // The id of the physical property that stands for the host physical property
  // (for a zoned laminate, the zone that holds the element label; -1 for no
  // element); -1 when none.
  virtual int FindByHostPhysical(const Trel::Caeapi::CPtr<Trel::Caeapi::IPhysical>& physical,
                                 int elementLabel) = 0;
  // The host physical property of the one with that id; null when none.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::IPhysical> HostPhysical(int id) = 0;
};

class GroupLink {
 public:
  virtual ~GroupLink() = default;
  // The id of the first group whose host group is the same entity; -1 when none.
  virtual int IdOfVornGroup(const Trel::Caeapi::CPtr<Trel::Caeapi::IGroup>& group) = 0;
  // The host group of the group with that id; null when none.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::IGroup> GetVornGroup(int id) = 0;
};

class DofSetLink {
 public:
  virtual ~DofSetLink() = default;
  // The id of the first DOF set whose host DOF set is the same entity; -1 when none.
  virtual int IdOfVornDofSet(const Trel::Caeapi::CPtr<Trel::Caeapi::IDOFSet>& dofSet) = 0;
  // The host DOF set of the DOF set with that id; null when none.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::IDOFSet> GetVornDofSet(int id) = 0;
};

class Table;

class TableLink {
 public:
  virtual ~TableLink() = default;
  // The host table of a table the model sends, for a property of the quantity
  // given: a table whose values take their property's quantity is created in
  // the host now, with that quantity; any other is the one already sent. Null
  // when the table is not the manager's or cannot be created.
  virtual Trel::Caeapi::CPtr<Trel::Caeapi::ITable> HostTableAs(const Table& table,
                                                               int quantity) = 0;
};

}  // namespace BrennVorn
