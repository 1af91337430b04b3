// The converter between the host's property values and the library's values.
//
// The host describes every property as an IPropertyValue that is really one (or
// two) of the typed value interfaces. Each reading below tests the interface(s) it
// understands and answers false, leaving its output as stated, when the value is
// of another kind; the typed getters try the readings in their own orders and keep
// the first that succeeds. The agent keeps no values of its own.
//
// Units: doubles read from the host are converted by the process-wide units
// converter, from its source to its target system, by the quantity whose
// dimensions the host states for the value; coordinates of points, axes and
// vectors by points are converted as lengths. Sending (SendToVorn) converts the
// same kinds the same way, with the converter set by the caller for that
// direction, so a value read and sent back arrives in the host's units again.
//
// Entities: values that name host entities become the managers' ids through the
// links the model hands the agent (EntityLinks.h); a reading that
// needs a link the agent lacks throws BrennVorn::Exception naming the link and
// carrying the property's name, but only once the value names an entity.
//
// One agent serves one model; it is shared by every accessor of that model and
// must not outlive the managers it links to. Not for use from several threads.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/agent/LostValues.h"
#include "brenn_api/access/values/DateTime.h"
#include "brenn_api/access/values/RowColTable.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/access/values/Table.h"
#include "foundation/core/Uid.h"

namespace BrennVorn {

class Attributes;

class AttVornAgent {
 public:
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  AttVornAgent() = default;
  ~AttVornAgent() = default;
  AttVornAgent(const AttVornAgent&) = delete;
  AttVornAgent& operator=(const AttVornAgent&) = delete;

  // The links to the model's managers; none is owned. Each may be reset to null.
  void SetVornMaterialManager(const Trel::Caeapi::Ptr<Trel::Caeapi::IMaterialManager>& manager) {
    vornMaterialManager_ = manager;
  }
  void SetMaterialManager(MaterialLink* manager) { materialManager_ = manager; }
  void SetRegionManager(RegionLink* manager) { regionManager_ = manager; }
  void SetSectionManager(SectionLink* manager) { sectionManager_ = manager; }
  void SetSsmoManager(SsmoLink* manager) { ssmoManager_ = manager; }
  void SetCsysManager(CsysLink* manager) { csysManager_ = manager; }
  void SetPhysPropManager(PhysPropLink* manager) { physPropManager_ = manager; }
  void SetGroupManager(GroupLink* manager) { groupManager_ = manager; }
  void SetDofSetManager(DofSetLink* manager) { dofSetManager_ = manager; }
  void SetTableManager(TableLink* manager) { tableLink_ = manager; }

  // The managers reach each other through these; a manager that needs more of
  // another than its link offers casts to the manager's own class.
  MaterialLink* GetMaterialManager() const { return materialManager_; }
  RegionLink* GetRegionManager() const { return regionManager_; }
  SectionLink* GetSectionManager() const { return sectionManager_; }
  CsysLink* GetCsysManager() const { return csysManager_; }

  // --- Readings: true when the value is of the interface(s) named. ---

  // IBoolValue: its flag.
  bool GetBool(const Value& value, bool& out) const;
  // IIntegerValue: -777777 when unset, else its integer.
  bool GetInteger(const Value& value, int& out) const;
  // IDoubleValue, then IScalarFieldValue (a value of both ends with the second's
  // reading): defaultValue when unset, else the value converted by its unit.
  bool GetDouble(const Value& value, double& out, double defaultValue) const;
  // The first of IDoubleValue, IFieldValue, IScalarFieldValue and
  // IVectorFieldValue that matches tells whether the value is given by a table.
  bool GetBTable(const Value& value, bool& isTable) const;
  // IStringValue: its text.
  bool GetString(const Value& value, std::string& out) const;
  // IStringValue: its file name; a managed item is replaced by its local file.
  bool GetFileName(const Value& value, std::string& out) const;
  // IMultiStringValue: every host string split at line feeds, non-empty pieces in
  // order; out is emptied first.
  bool GetMultiString(const Value& value, std::vector<std::string>& out) const;
  // IDateTimeValue: the host's date and time.
  bool GetDateTime(const Value& value, DateTime& out) const;
  // out becomes three zeros; an IVectorValue writes its components (directions,
  // not converted); an IVectorFieldValue not given by a table writes its
  // components, each converted by its own unit when the host states the units.
  bool GetVector(const Value& value, std::vector<double>& out) const;
  // IPointValue: x, y and z, converted as lengths.
  bool GetPoint(const Value& value, std::vector<double>& out) const;
  // IAxisValue: the origin (converted as lengths), then the direction.
  bool GetAxis(const Value& value, std::vector<double>& out) const;
  // IVectorValue: its start and end points, converted as lengths.
  bool GetVectorByPoints(const Value& value, std::vector<double>& first,
                         std::vector<double>& second) const;
  // IDoubleArrayValue: its values converted by its unit (none for a count below 1).
  bool GetDoubleArray(const Value& value, std::vector<double>& out) const;
  // IIntegerArrayValue: its values (none for a count below 1).
  bool GetIntegerArray(const Value& value, std::vector<int>& out) const;
  // The table of an IDoubleValue, an IFieldValue, or an IScalarFieldValue or
  // IVectorFieldValue given by a table; the last matching interface gives the
  // table, whose values are converted into the model's units when it is valid.
  bool GetTable(const Value& value, Table& table) const;
  // The same with scale factors: 1.0 for a double or field value, the host's one
  // factor of a scalar field and three of a vector field given by a table.
  bool GetTableScaled(const Value& value, Table& table, std::vector<double>& scaleFactors) const;
  // IRowColTableValue: the table read from it; true only when it is valid.
  bool GetRowColTable(const Value& value, RowColTable& out) const;
  bool GetSectionRef(const Value& value, SectionRefValue& out) const;
  bool GetSectionOrientation(const Value& value, SectionOrientationValue& out) const;
  bool GetSectionOffset(const Value& value, SectionOffsetValue& out) const;
  // IMaterialValue: whether the material is inherited.
  bool GetMaterialFlag(const Value& value, bool& inherited) const;
  // IPhysicalValue with a physical property: the laminate's inherited flag, false
  // for any other physical property.
  bool GetPhysicalFlag(const Value& value, bool& inherited) const;
  // IMaterialValue: the material's id; -1 for a value without a material.
  bool GetAssignedMatId(const Value& value, int& id) const;
  // IMaterialValue: the material that the element inherits and the coordinate
  // system of its orientation; an absent one gives -1 unless the host flags it,
  // in which case the output keeps its value.
  bool GetInheritedMatId(const Value& value, int elementLabel, int& materialId, int& csysId) const;
  // ICsysValue with a coordinate system: its id, registering it when new. Not an
  // ICsysValue: id 0; an ICsysValue without a system: id -1; both false.
  bool GetCS(const Value& value, int& id) const;
  // Through GetCS; a coordinate-system value without a system reads as assigned
  // false (and true).
  bool GetCsysAssigned(const Value& value, bool& assigned, int& id) const;
  // ISsmoValue: the modeling object's id; -1 without one.
  bool GetSsmoId(const Value& value, int& id) const;
  // ISsmoArrayValue: appends the id of each entry's modeling object, skipping
  // entries without one; ids is not emptied first.
  bool GetSsmoIdArray(const Value& value, std::vector<int>& ids) const;
  // IPhysicalValue: the physical property's id for the element (-1 for none).
  bool GetPhysPropId(const Value& value, int& id, int elementLabel) const;
  bool GetGroupId(const Value& value, int& id) const;
  bool GetDofSetId(const Value& value, int& id) const;
  // IRegionValue: (0, the host region's label); a cleared uid without a region.
  bool GetRegionUid(const Value& value, Uid& uid) const;

  // --- Writing ---

  // Writes the records of the set, in order, onto the host property table: each
  // record goes to the property of its name, in the form that the property's
  // interface takes. A record whose own value is unset, whose name the table does
  // not know, or whose value does not fit the property is skipped. Throws
  // BrennVorn::Exception when a record needs a manager link the agent lacks
  // (records before it are written by then), Brenn::Invariant for a vector-field
  // record that is neither a vector nor a vector field, or for too few scale
  // factors for a field property. A record whose name the table does not know,
  // or whose property takes no value of any form, is counted (LostRecords).
  // A number that is not finite once in the host's units (as a value read in
  // metres may overflow in millimetres) is not written: it is named with object
  // (the object's name, when the caller has one) and counted with the lost ones
  // (LostRecords, NotFiniteRecords).
  void SendToVorn(const Attributes& attributes,
                  const Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable>& table,
                  const std::string& object = std::string()) const;
  // The records SendToVorn found no property for since the agent was made: each
  // is logged (once per table type and name) and counted, so that a send can tell
  // that something it was given did not reach the host.
  int LostRecords() const { return lost_.Count(); }
  // Those of the lost records that were no finite numbers in the host's units.
  int NotFiniteRecords() const { return lost_.NotFinite(); }
  // The positions of values SendToVorn sent holding the "not set" mark (a
  // table's row, an array's element, a vector's number), each named.
  int MarkedPositions() const { return lost_.Marks(); }
  // Counts and logs a selection of an object that its host object has no target
  // set for (LostValues::AddSelection).
  void LoseSelection(const std::string& type, const std::string& name, int position) const {
    lost_.AddSelection(type, name, position);
  }

 private:
  // Writes one record onto one host value (AttVornAgentSend.cpp).
  class RecordSender;

  Trel::Caeapi::Ptr<Trel::Caeapi::IMaterialManager> vornMaterialManager_;
  MaterialLink* materialManager_ = nullptr;
  RegionLink* regionManager_ = nullptr;
  SectionLink* sectionManager_ = nullptr;
  SsmoLink* ssmoManager_ = nullptr;
  CsysLink* csysManager_ = nullptr;
  PhysPropLink* physPropManager_ = nullptr;
  GroupLink* groupManager_ = nullptr;
  DofSetLink* dofSetManager_ = nullptr;
  TableLink* tableLink_ = nullptr;
  mutable LostValues lost_;
};

using AttVornAgentPtr = std::shared_ptr<AttVornAgent>;

// Gives a host's number value the "not set" mark of a double record, as the
// host holds it: a number it holds (its template's) gives way to the mark,
// which no unit converts. False when the value takes no number.
bool SendNotSetMark(const Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue>& value);

}  // namespace BrennVorn
