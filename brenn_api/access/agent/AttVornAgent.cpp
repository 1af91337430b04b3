/*
 * Turns the host's property values into numbers, texts, tables and entity ids. A reading casts the
 * shared value pointer to the typed interface it understands and copies the content out through
 * that interface, converting quantities with VornUnits, whose direction must therefore be set for
 * reading beforehand. Tables come through ReadTable and LastTable, and several of the entity ids
 * through ReadEntityId. The readings are const and share nothing but the manager links, which must
 * be set before an entity that needs one is read. Where a reading tests several interfaces, the
 * order of the tests decides which one answers for a value that has more than one.
 */
#include "brenn_api/access/agent/AttVornAgent.h"

#include <cstddef>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/access/values/HostText.h"
#include "brenn_api/access/values/VornUnits.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::dynamic_pointer_cast;

// The cast gives a null pointer when the value lacks the interface, and the readings below build
// their "not of this kind" answer on that.
template <class Typed>
CPtr<Typed> As(const AttVornAgent::Value& value) {
  return dynamic_pointer_cast<const Typed>(value);
}

// A reading that needs a manager the agent lacks names the property in its message.
[[noreturn]] void ThrowMissingManager(const char* message, const AttVornAgent::Value& value) {
  // The caller has already cast the value successfully, so it can be asked for its name. The name
  // itself may be null, and building a std::string from a null pointer is undefined, hence the
  // empty text.
  const char* name = value->Name();
  throw Exception(message, std::string(name != nullptr ? name : ""));
}

// The common path of the entity-id readings: not of the interface: false; a value
// without an entity: -1; otherwise the manager's id for the entity.
template <class TypedValue, class Entity, class Manager, class Lookup>
bool ReadEntityId(const AttVornAgent::Value& value, int& id, Manager* manager,
                  const char* missingManager, CPtr<Entity> (TypedValue::*entityOf)() const,
                  Lookup lookup) {
  const CPtr<TypedValue> typed = As<TypedValue>(value);
  if (!typed) return false;
  // The member pointer handed in fixes TypedValue and Entity by deduction, so a caller names just
  // the accessor, such as IGroupValue::Group, and the cast above follows from it. The lookup is a
  // callable because each link names its own function differently.
  const CPtr<Entity> entity = ((*typed).*entityOf)();
  if (!entity) {
    id = -1;
    return true;
  }
  // ThrowMissingManager does not return, so the link can be dereferenced on the next line.
  if (manager == nullptr) ThrowMissingManager(missingManager, value);
  id = lookup(*manager, entity);
  return true;
}

// The values of an array value; none for a count below 1.
template <class ArrayValue, class Number>
void ReadArray(const ArrayValue& value, std::vector<Number>& out) {
  out.clear();
  const int count = value.Count();
  // A negative count must not reach the cast below: -1 as std::size_t is the largest value of that
  // type, and the resize would throw.
  if (count <= 0) return;
  // The host writes through a raw pointer, so the vector needs its full size before GetValues is
  // called; reserving the space would not be enough.
  out.resize(static_cast<std::size_t>(count));
  value.GetValues(out.data());
}

// The pointer must lead to three readable doubles. All three are scaled as lengths, so this suits
// positions but not directions.
std::vector<double> ConvertedAsLengths(const double* values) {
  std::vector<double> out(3);
  for (std::size_t i = 0; i < 3; ++i) out[i] = VornUnits::Convert(VornUnits::kLength, values[i]);
  return out;
}

// The host table the last matching interface gives, and with scaleFactors the
// factors of that interface (appended for double and field values, replaced for
// field values given by a table).
bool LastTable(const AttVornAgent::Value& value, CPtr<Trel::Caeapi::ITable>& hostTable,
               std::vector<double>* scaleFactors) {
  // The four tests are separate rather than an else chain, so each later match replaces the table
  // of an earlier one. The double and plain field interfaces match by kind alone, while the scalar
  // and vector fields must also be given by a table.
  bool matched = false;
  if (const auto typed = As<Trel::Caeapi::IDoubleValue>(value)) {
    hostTable = typed->Table();
    if (scaleFactors != nullptr) scaleFactors->push_back(1.0);
    matched = true;
  }
  if (const auto typed = As<Trel::Caeapi::IFieldValue>(value)) {
    hostTable = typed->Table();
    if (scaleFactors != nullptr) scaleFactors->push_back(1.0);
    matched = true;
  }
  if (const auto typed = As<Trel::Caeapi::IScalarFieldValue>(value); typed && typed->IsTable()) {
    if (scaleFactors != nullptr) {
      // Resizing makes the one slot that GetTable writes into and drops surplus entries. A value
      // that is both a double and a scalar field given by a table first gets {1.0} above, and the
      // host's factor then overwrites that entry.
      scaleFactors->resize(1);
      hostTable = typed->GetTable((*scaleFactors)[0]);
    } else {
      hostTable = typed->Table();
    }
    matched = true;
  }
  if (const auto typed = As<Trel::Caeapi::IVectorFieldValue>(value); typed && typed->IsTable()) {
    if (scaleFactors != nullptr) {
      // GetTable writes three factors through the raw pointer, so the vector must hold three
      // entries first, whatever the earlier tests left in it.
      scaleFactors->resize(3);
      hostTable = typed->GetTable(scaleFactors->data());
    } else {
      hostTable = typed->Table();
    }
    matched = true;
  }
  return matched;
}

bool ReadTable(const AttVornAgent::Value& value, Table& table, std::vector<double>* scaleFactors) {
  CPtr<Trel::Caeapi::ITable> hostTable;
  // The table is assigned after this test, so a value of another kind leaves the caller's table as
  // it was.
  if (!LastTable(value, hostTable, scaleFactors)) return false;
  table = Table(hostTable);
  // An invalid table is handed over unconverted and the answer is still true: true speaks for the
  // interface, and the caller has to ask IsValid() about the content.
  if (table.IsValid()) table.ConvertUnits();
  return true;
}

}  // namespace

bool AttVornAgent::GetBool(const Value& value, bool& out) const {
  const auto typed = As<Trel::Caeapi::IBoolValue>(value);
  if (!typed) return false;
  out = typed->Value();
  return true;
}

bool AttVornAgent::GetInteger(const Value& value, int& out) const {
  const auto typed = As<Trel::Caeapi::IIntegerValue>(value);
  if (!typed) return false;
  // The answer is true for an unset value too, so callers recognise it by comparing with
  // kUnsetInteger.
  out = typed->IsUnset() ? kUnsetInteger : typed->Value();
  return true;
}

// The default is handed back unconverted, so it must already be in the units the caller works in.
// Both interfaces are read in turn: if the double part holds 5 and the scalar-field part is unset,
// out ends as defaultValue.
bool AttVornAgent::GetDouble(const Value& value, double& out, double defaultValue) const {
  bool matched = false;
  if (const auto typed = As<Trel::Caeapi::IDoubleValue>(value)) {
    out = typed->IsUnset() ? defaultValue
                           : VornUnits::ConvertByUnit(VornUnits::UnitOf(*typed), typed->Value());
    matched = true;
  }
  if (const auto typed = As<Trel::Caeapi::IScalarFieldValue>(value)) {
    out = typed->IsUnset() ? defaultValue
                           : VornUnits::ConvertByUnit(VornUnits::UnitOf(*typed), typed->Value());
    matched = true;
  }
  return matched;
}

bool AttVornAgent::GetBTable(const Value& value, bool& isTable) const {
  // Here the first match decides, whereas LastTable lets the last one decide. For a value that is
  // both a double and a scalar field, the field's own IsTable() is not asked.
  if (const auto typed = As<Trel::Caeapi::IDoubleValue>(value)) {
    isTable = typed->IsTable();
  } else if (const auto field = As<Trel::Caeapi::IFieldValue>(value)) {
    isTable = field->IsTable();
  } else if (const auto scalar = As<Trel::Caeapi::IScalarFieldValue>(value)) {
    isTable = scalar->IsTable();
  } else if (const auto vector = As<Trel::Caeapi::IVectorFieldValue>(value)) {
    isTable = vector->IsTable();
  } else {
    return false;
  }
  return true;
}

bool AttVornAgent::GetString(const Value& value, std::string& out) const {
  const auto typed = As<Trel::Caeapi::IStringValue>(value);
  if (!typed) return false;
  const char* text = typed->Text();
  out = HostText(text);
  return true;
}

bool AttVornAgent::GetFileName(const Value& value, std::string& out) const {
  const auto typed = As<Trel::Caeapi::IStringValue>(value);
  if (!typed) return false;
  const char* text = typed->FileName();
  out = HostText(text);
  const Dravin& dravin = Dravin::Get();
  // Both the test and the lookup work on the converted text, so out is filled first; a name that
  // is not managed stays as the host gave it.
  if (dravin.IsManaged(out)) out = dravin.GetLocalFile(out);
  return true;
}

bool AttVornAgent::GetMultiString(const Value& value, std::vector<std::string>& out) const {
  const auto typed = As<Trel::Caeapi::IMultiStringValue>(value);
  if (!typed) return false;
  // Emptied after the cast, so a value of another kind leaves the caller's lines alone.
  out.clear();
  const int count = typed->Count();
  for (int i = 0; i < count; ++i) {
    const char* text = typed->String(i);
    if (text == nullptr) continue;
    // The number of pieces need not match the host's count: the strings "a\n\nb" and "c" give the
    // three pieces a, b and c.
    for (std::string& piece : Brenn::Tokenize(text, "\n")) out.push_back(std::move(piece));
  }
  return true;
}

bool AttVornAgent::GetDateTime(const Value& value, DateTime& out) const {
  const auto typed = As<Trel::Caeapi::IDateTimeValue>(value);
  if (!typed) return false;
  int hour = 0, minute = 0, second = 0, millisecond = 0;
  typed->GetTime(hour, minute, second, millisecond);
  int year = 0, month = 0, day = 0;
  typed->GetDate(year, month, day);
  // DateTime takes its two halves in separate calls; without either one, out would keep that half
  // from before.
  out.SetTime(hour, minute, second, millisecond);
  out.SetDate(year, month, day);
  return true;
}

bool AttVornAgent::GetVector(const Value& value, std::vector<double>& out) const {
  // Done before any test, for two reasons: GetComponents needs room for three doubles, and out is
  // then defined on every path. So a false answer also overwrites out, and a vector field given by
  // a table answers true while writing no components of its own.
  out.assign(3, 0.0);
  bool matched = false;
  if (const auto typed = As<Trel::Caeapi::IVectorValue>(value)) {
    typed->GetComponents(out.data());
    matched = true;
  }
  if (const auto typed = As<Trel::Caeapi::IVectorFieldValue>(value)) {
    if (!typed->IsTable()) {
      typed->GetComponents(out.data());
      // Components carry units (a velocity, an acceleration): convert each by its
      // own, as the sending side does, when the host states them.
      Trel::Caeapi::UnitDimensions units[3];
      if (typed->GetComponentUnits(units)) {
        for (std::size_t i = 0; i < 3; ++i) out[i] = VornUnits::ConvertByUnit(units[i], out[i]);
      }
    }
    matched = true;
  }
  return matched;
}

bool AttVornAgent::GetPoint(const Value& value, std::vector<double>& out) const {
  const auto typed = As<Trel::Caeapi::IPointValue>(value);
  if (!typed) return false;
  double xyz[3] = {0, 0, 0};
  typed->GetCoordinates(xyz);
  // The result replaces out as a whole, so its former length does not matter and it ends with
  // exactly three numbers.
  out = ConvertedAsLengths(xyz);
  return true;
}

bool AttVornAgent::GetAxis(const Value& value, std::vector<double>& out) const {
  const auto typed = As<Trel::Caeapi::IAxisValue>(value);
  if (!typed) return false;
  double origin[3] = {0, 0, 0};
  double direction[3] = {0, 0, 0};
  typed->GetOrigin(origin);
  typed->GetDirection(direction);
  out = ConvertedAsLengths(origin);
  // The direction is appended as it is, since scaling it as a length would distort it. With metres
  // read into millimetres, an axis at (1, 0, 0) along z becomes 1000, 0, 0, 0, 0, 1. SendToVorn
  // relies on this layout, taking the origin from index 0 and the direction from index 3.
  out.insert(out.end(), direction, direction + 3);
  return true;
}

bool AttVornAgent::GetVectorByPoints(const Value& value, std::vector<double>& first,
                                     std::vector<double>& second) const {
  // This is the same interface GetVector reads, so the value cannot tell which reading is meant
  // and the caller chooses. The points are positions and are converted, unlike the components
  // GetVector takes from this interface.
  const auto typed = As<Trel::Caeapi::IVectorValue>(value);
  if (!typed) return false;
  double start[3] = {0, 0, 0};
  double end[3] = {0, 0, 0};
  typed->GetPoints(start, end);
  first = ConvertedAsLengths(start);
  second = ConvertedAsLengths(end);
  return true;
}

bool AttVornAgent::GetDoubleArray(const Value& value, std::vector<double>& out) const {
  const auto typed = As<Trel::Caeapi::IDoubleArrayValue>(value);
  if (!typed) return false;
  ReadArray(*typed, out);
  // One unit holds for the whole array. The count comes from the vector and not from the host, so
  // a host count below 1 arrives here as 0.
  VornUnits::ConvertAllByUnit(VornUnits::UnitOf(*typed), static_cast<int>(out.size()), out.data());
  return true;
}

bool AttVornAgent::GetIntegerArray(const Value& value, std::vector<int>& out) const {
  const auto typed = As<Trel::Caeapi::IIntegerArrayValue>(value);
  if (!typed) return false;
  ReadArray(*typed, out);
  return true;
}

bool AttVornAgent::GetTable(const Value& value, Table& table) const {
  // Without a factor vector, LastTable asks the field interfaces for Table() instead of
  // GetTable(), so any scaling the host holds is not reported to the caller.
  return ReadTable(value, table, nullptr);
}

bool AttVornAgent::GetTableScaled(const Value& value, Table& table,
                                  std::vector<double>& scaleFactors) const {
  // LastTable appends for double and field values, so a vector reused for a second double value
  // would otherwise end as {1.0, 1.0}. It also means that a false answer leaves the factors empty.
  scaleFactors.clear();
  return ReadTable(value, table, &scaleFactors);
}

bool AttVornAgent::GetRowColTable(const Value& value, RowColTable& out) const {
  const auto typed = As<Trel::Caeapi::IRowColTableValue>(value);
  if (!typed) return false;
  out = RowColTable(typed);
  // False has two meanings here: for another kind of value out is untouched, but for an invalid
  // table out has already been replaced by it.
  return out.IsValid();
}

bool AttVornAgent::GetSectionRef(const Value& value, SectionRefValue& out) const {
  const auto typed = As<Trel::Caeapi::ISectionValue>(value);
  if (!typed) return false;
  // No section link is needed for reading, as the value object is built from the host's interface
  // alone; sending a section back does need the link.
  out = SectionRefValue(typed);
  return true;
}

bool AttVornAgent::GetSectionOrientation(const Value& value, SectionOrientationValue& out) const {
  const auto typed = As<Trel::Caeapi::ISectionOrientationValue>(value);
  if (!typed) return false;
  out = SectionOrientationValue(typed);
  return true;
}

bool AttVornAgent::GetSectionOffset(const Value& value, SectionOffsetValue& out) const {
  const auto typed = As<Trel::Caeapi::ISectionOffsetValue>(value);
  if (!typed) return false;
  out = SectionOffsetValue(typed);
  return true;
}

bool AttVornAgent::GetMaterialFlag(const Value& value, bool& inherited) const {
  const auto typed = As<Trel::Caeapi::IMaterialValue>(value);
  if (!typed) return false;
  inherited = typed->IsInherited();
  return true;
}

bool AttVornAgent::GetPhysicalFlag(const Value& value, bool& inherited) const {
  const auto typed = As<Trel::Caeapi::IPhysicalValue>(value);
  if (!typed) return false;
  const CPtr<Trel::Caeapi::IPhysical> physical = typed->Physical();
  // A value without a physical property answers false and leaves inherited alone, whereas
  // GetPhysPropId answers true with id -1 for the same value.
  if (!physical) return false;
  const auto laminate = dynamic_pointer_cast<const Trel::Caeapi::ILaminatePhysical>(physical);
  inherited = laminate ? laminate->IsInherited() : false;
  return true;
}

bool AttVornAgent::GetAssignedMatId(const Value& value, int& id) const {
  return ReadEntityId(value, id, materialManager_, "AttVornAgent::GetAssignedMatId w/NULL matMgr",
                      &Trel::Caeapi::IMaterialValue::Material,
                      [](MaterialLink& manager, const CPtr<Trel::Caeapi::IMaterial>& material) {
                        return manager.FindByHostMaterial(material);
                      });
}

bool AttVornAgent::GetInheritedMatId(const Value& value, int elementLabel, int& materialId,
                                     int& csysId) const {
  const auto typed = As<Trel::Caeapi::IMaterialValue>(value);
  if (!typed) return false;
  CPtr<Trel::Caeapi::IMaterial> material;
  CPtr<Trel::Caeapi::ICsys> csys;
  bool materialFlag = false;
  bool csysFlag = false;
  // The material and the coordinate system are settled independently, each in three ways: present
  // gives an id, absent with a clear flag gives -1, absent with a set flag leaves the output.
  // Callers should therefore preset both ids: a materialId of 7 passed in is still 7 after a
  // flagged absence.
  typed->GetInheritedMaterial(elementLabel, material, csys, materialFlag, csysFlag);
  if (csys) {
    if (csysManager_ == nullptr) {
      ThrowMissingManager("AttVornAgent::GetInheritedMat w/NULL csMgr", value);
    }
    csysId = csysManager_->RegisterVornCsys(csys);
  } else if (!csysFlag) {
    csysId = -1;
  }
  if (material) {
    // The system's id may already be written, and the system registered, when this throws.
    if (materialManager_ == nullptr) {
      ThrowMissingManager("AttVornAgent::GetInheritedMatId w/NULL matMgr", value);
    }
    materialId = materialManager_->FindByHostMaterial(material);
  } else if (!materialFlag) {
    materialId = -1;
  }
  return true;
}

bool AttVornAgent::GetCS(const Value& value, int& id) const {
  const auto typed = As<Trel::Caeapi::ICsysValue>(value);
  if (!typed) {
    // The id tells the two false answers apart, 0 for another kind of value and -1 for a missing
    // system, and GetCsysAssigned depends on that difference.
    id = 0;
    return false;
  }
  if (csysManager_ == nullptr) ThrowMissingManager("AttVornAgent::GetCS w/NULL csMgr", value);
  const CPtr<Trel::Caeapi::ICsys> csys = typed->Csys();
  if (!csys) {
    id = -1;
    return false;
  }
  // Reading can change the coordinate-system manager, since a system it has not met is registered
  // here, even though this method is const.
  id = csysManager_->RegisterVornCsys(csys);
  return true;
}

bool AttVornAgent::GetCsysAssigned(const Value& value, bool& assigned, int& id) const {
  assigned = GetCS(value, id);
  // Tells a missing system from a value of another kind by the sign GetCS leaves in id. A system
  // registered as 5 gives assigned true and answers true, a missing one (-1) gives assigned false
  // and answers true, and another kind (0) answers false.
  return assigned || id < 0;
}

bool AttVornAgent::GetSsmoId(const Value& value, int& id) const {
  return ReadEntityId(value, id, ssmoManager_, "AttVornAgent::GetSsmoId w/NULL ssmoMgr",
                      &Trel::Caeapi::ISsmoValue::Ssmo,
                      [](SsmoLink& manager, const CPtr<Trel::Caeapi::ISsmo>& ssmo) {
                        return manager.IdOfVornSsmo(ssmo);
                      });
}

bool AttVornAgent::GetSsmoIdArray(const Value& value, std::vector<int>& ids) const {
  const auto typed = As<Trel::Caeapi::ISsmoArrayValue>(value);
  if (!typed) return false;
  if (ssmoManager_ == nullptr) ThrowMissingManager("AttVornAgent::GetSsmoId w/NULL ssmoMgr", value);
  const int count = typed->Count();
  for (int i = 0; i < count; ++i) {
    // Skipped entries close up, so positions in ids need not match the host's: an array of a
    // modeling object, an empty entry and another object adds two ids.
    if (const CPtr<Trel::Caeapi::ISsmo> ssmo = typed->Ssmo(i)) {
      ids.push_back(ssmoManager_->IdOfVornSsmo(ssmo));
    }
  }
  return true;
}

bool AttVornAgent::GetPhysPropId(const Value& value, int& id, int elementLabel) const {
  return ReadEntityId(
      value, id, physPropManager_, "AttVornAgent::GetPhysPropId w/NULL ppMgr",
      &Trel::Caeapi::IPhysicalValue::Physical,
      [elementLabel](PhysPropLink& manager, const CPtr<Trel::Caeapi::IPhysical>& physical) {
        return manager.FindByHostPhysical(physical, elementLabel);
      });
}

bool AttVornAgent::GetGroupId(const Value& value, int& id) const {
  return ReadEntityId(value, id, groupManager_, "AttVornAgent::GetGroupId w/NULL grpMgr",
                      &Trel::Caeapi::IGroupValue::Group,
                      [](GroupLink& manager, const CPtr<Trel::Caeapi::IGroup>& group) {
                        return manager.IdOfVornGroup(group);
                      });
}

bool AttVornAgent::GetDofSetId(const Value& value, int& id) const {
  return ReadEntityId(value, id, dofSetManager_, "AttVornAgent::GetDofSetId w/NULL dofSetMgr",
                      &Trel::Caeapi::IDOFSetValue::DofSet,
                      [](DofSetLink& manager, const CPtr<Trel::Caeapi::IDOFSet>& dofSet) {
                        return manager.IdOfVornDofSet(dofSet);
                      });
}

bool AttVornAgent::GetRegionUid(const Value& value, Uid& uid) const {
  const auto typed = As<Trel::Caeapi::IRegionValue>(value);
  if (!typed) return false;
  const CPtr<Trel::Caeapi::IRegion> region = typed->Region();
  // The region's label is used directly, so reading needs no region link, while sending looks the
  // uid up through one. A region labelled 12 gives Uid(0, 12). The answer is true with or without
  // a region, so the caller has to examine the uid.
  uid = region ? Uid(0, region->Label()) : Uid();
  return true;
}

}  // namespace BrennVorn
