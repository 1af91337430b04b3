/*
 * Builds the record of one host physical property and answers property lookups from it. The main
 * constructor copies the label, names and, for a laminate, the first name lists or the zone's
 * data, while the laminate's further tables wait until vornpt misses in the property's own table.
 * Data that only laminates need sits in a layup created on first write, and reads before that see
 * a shared empty one. Each constructor names the new object as its own provider, so the base class
 * asks this record and not the one it was copied from.
 */
#include "brenn_api/managers/physprops/PhysProp.h"

#include <algorithm>
#include <utility>

#include "brenn_api/access/values/HostText.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::dynamic_pointer_cast;
using Trel::Caeapi::ILaminatePhysical;
using Trel::Caeapi::ILaminateZone;

// Name list `list` of `listKind` of a laminate or a zone.
template <class Source>
std::vector<std::string> ReadNameList(const Source& source, int listKind, int list) {
  std::vector<std::string> names;
  const int size = source.NameListSize(listKind, list);
  for (int i = 0; i < size; ++i) names.push_back(HostText(source.NameListEntry(listKind, list, i)));
  return names;
}

// Name lists 0 and 1 of a kind into slots 2 * kind and 2 * kind + 1.
template <class Source>
void ReadNameLists(const Source& source, int listKind,
                   std::array<std::vector<std::string>, 4>& lists) {
  for (int list = 0; list < 2; ++list) {
    lists[static_cast<size_t>(2 * listKind + list)] = ReadNameList(source, listKind, list);
  }
}

// The zone at index, null when the laminate has no such zone.
CPtr<ILaminateZone> ZoneAt(const ILaminatePhysical& laminate, int index) {
  if (index < 0 || index >= laminate.NumZones()) return CPtr<ILaminateZone>();
  return laminate.Zone(index);
}

}  // namespace

const PhysProp::Layup& PhysProp::LayupHolder::Get() const {
  // One shared empty layup serves the records that never made their own, so reading costs them no
  // allocation. Through it a plain record shows no plies, no zone elements and -1 for the
  // inherited recipe and location.
  static const Layup kNone;
  return layup_ ? *layup_ : kNone;
}

PhysProp::PhysProp(int id) {
  data_.id = id;
  SetProvider(this);
}

PhysProp::PhysProp(const AttVornAgentPtr& agent) : AttAccessVorn<PhysProp>(agent) {
  SetProvider(this);
}

// A null handle is fine here: the cast of a null pointer gives null, and the delegated constructor
// then stops after the id and zone index.
PhysProp::PhysProp(const AttVornAgentPtr& agent, const VornPhysical& vornPhysical, int id,
                   int zoneIndex)
    : PhysProp(agent, vornPhysical, dynamic_cast<const ILaminatePhysical*>(vornPhysical.get()), id,
               zoneIndex) {}

PhysProp::PhysProp(const AttVornAgentPtr& agent, const VornPhysical& vornPhysical,
                   const ILaminatePhysical* laminate, int id, int zoneIndex)
    : AttAccessVorn<PhysProp>(agent) {
  SetProvider(this);
  data_.id = id;
  data_.zoneIndex = zoneIndex;
  data_.vornPhysical = vornPhysical;
  if (!vornPhysical) return;
  data_.name = HostText(vornPhysical->Name());
  data_.typeName = HostText(vornPhysical->ClassName());
  data_.hostLabel = vornPhysical->Label();
  if (!laminate) return;
  data_.laminate = true;
  if (laminate->IsZoned()) {
    // Set before the zone is looked up, so a record whose index names no zone still counts as
    // zoned; its inherited recipe and location then stay at -1 and their getters throw.
    data_.zoned = true;
    ReadZone(*laminate);
  } else {
    // Only kind 0 is read now; the kind 1 lists come with the third table in FetchThirdTable.
    ReadNameLists(*laminate, 0, data_.layup.Mutable().nameLists);
  }
}

void PhysProp::ReadZone(const ILaminatePhysical& laminate) {
  const CPtr<ILaminateZone> zone = ZoneAt(laminate, data_.zoneIndex);
  if (!zone) return;
  Layup& layup = data_.layup.Mutable();
  layup.stackingRecipe = zone->StackingRecipe();
  layup.referencePlaneLocation = zone->ReferencePlaneLocation();
  layup.bottomFiberDistance = zone->BottomFiberDistance();
  ReadNameLists(*zone, 0, layup.nameLists);
  layup.zoneElements.clear();
  const int count = zone->NumElements();
  if (count <= 0) return;
  std::vector<int> labels(static_cast<size_t>(count), 0);
  // A zone that delivers fewer labels than it reports is not trusted with any.
  if (zone->GetElementLabels(labels.data(), count) != count) return;
  // ZoneContains searches this list by bisection, which needs ascending order.
  std::sort(labels.begin(), labels.end());
  layup.zoneElements = std::move(labels);
}

PhysProp::PhysProp(const PhysProp& other) : AttAccessVorn<PhysProp>(other), data_(other.data_) {
  SetProvider(this);
}

// The named parameter is an lvalue, so the base part is copied and only the data is moved. The
// source's layup pointer becomes null, and its layup then reads as the shared empty one.
PhysProp::PhysProp(PhysProp&& other)
    : AttAccessVorn<PhysProp>(other), data_(std::move(other.data_)) {
  SetProvider(this);
}

PhysProp& PhysProp::operator=(const PhysProp& other) {
  AttAccessVorn<PhysProp>::operator=(other);
  data_ = other.data_;
  return *this;
}

PhysProp& PhysProp::operator=(PhysProp&& other) {
  AttAccessVorn<PhysProp>::operator=(other);
  data_ = std::move(other.data_);
  return *this;
}

Attributes& PhysProp::cache(int number) {
  if (number < 0 || number > 2) throw Exception("Invalid num in PhysProp::cache", number);
  if (number == 0) return data_.attributes;
  // Cache 1 is element 0 and cache 2 element 1. Asking for either creates the layup, even on a
  // record that is no laminate.
  return data_.layup.Mutable().caches[static_cast<size_t>(number - 1)];
}

PhysProp::VornValue PhysProp::vornpt(const char* name) {
  if (!data_.vornPhysical || name == nullptr) return VornValue();
  const VornTable own = data_.vornPhysical->PropertyTable();
  if (!own) return VornValue();
  if (VornValue value = own->Property(name)) return value;
  // AddPly can set this flag on a record whose host object is no laminate, hence the cast and its
  // null test below.
  if (!data_.laminate) return VornValue();
  const auto laminate = dynamic_pointer_cast<const ILaminatePhysical>(data_.vornPhysical);
  if (!laminate) return VornValue();
  if (const VornTable second = laminate->LaminatePropertyTable()) {
    if (VornValue value = second->Property(name)) return value;
  }
  FetchThirdTable(*laminate);
  const VornTable& third = data_.layup.Get().thirdTable;
  return third ? third->Property(name) : VornValue();
}

// A table once held is kept, but a null result is not remembered, so the next miss asks the host
// again. The kind 1 name lists are filled only here and stay empty until a lookup gets this far.
void PhysProp::FetchThirdTable(const ILaminatePhysical& laminate) {
  if (data_.layup.Get().thirdTable) return;
  if (data_.zoned) {
    const CPtr<ILaminateZone> zone = ZoneAt(laminate, data_.zoneIndex);
    if (!zone) return;
    Layup& layup = data_.layup.Mutable();
    layup.thirdTable = zone->PropertyTable();
    if (layup.thirdTable) ReadNameLists(*zone, 1, layup.nameLists);
  } else {
    Layup& layup = data_.layup.Mutable();
    layup.thirdTable = laminate.DetailPropertyTable();
    if (layup.thirdTable) ReadNameLists(laminate, 1, layup.nameLists);
  }
}

int PhysProp::InheritedStackingRecipe() const {
  const int recipe = data_.layup.Get().stackingRecipe;
  // The initial -1 marks a value never read, so one test covers both a missing zone and a negative
  // value from the host.
  if (!data_.zoned || recipe < 0) throw Exception("Invalid inherited stacking recipe for zone");
  return recipe;
}

int PhysProp::InheritedReferencePlaneLocation() const {
  const int location = data_.layup.Get().referencePlaneLocation;
  if (!data_.zoned || location < 0) {
    throw Exception("Invalid inherited reference plane location for zone");
  }
  return location;
}

double PhysProp::InheritedBottomFiberDistance() const {
  // The distance has no marker for "not read", so only the zoned flag can be checked.
  if (!data_.zoned) throw Exception("Invalid inherited bottom fiber distance for zone");
  return data_.layup.Get().bottomFiberDistance;
}

void PhysProp::AddPly(int materialId, double thickness, double angle, int plyNumber) {
  data_.layup.Mutable().plies.push_back(LaminatePly{plyNumber, materialId, thickness, angle});
  // This also raises NumCaches from 1 to 3.
  data_.laminate = true;
}

int PhysProp::GetPly(int index, double& thickness, double& angle) const {
  // With 4 plies, indexes 0 to 3 pass. On a throw, thickness and angle keep the caller's values.
  if (index < 0 || index >= NumPlies()) throw Exception("Invalid ply number in PhysProp::GetPly");
  const LaminatePly& ply = Plies()[static_cast<size_t>(index)];
  thickness = ply.thickness;
  angle = ply.angle;
  return ply.materialId;
}

int PhysProp::PlyNumber(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < NumPlies());
  return Plies()[static_cast<size_t>(index)].plyNumber;
}

bool PhysProp::ZoneContains(int elementLabel) const {
  const std::vector<int>& elements = ZoneElements();
  return std::binary_search(elements.begin(), elements.end(), elementLabel);
}

const std::vector<std::string>& PhysProp::NameList(int listKind, int list) const {
  Brenn::CheckInvariant(listKind >= 0 && listKind < 2 && list >= 0 && list < 2);
  // Kind 1, list 0 is slot 2 * 1 + 0 = 2, matching the layout that ReadNameLists writes.
  return data_.layup.Get().nameLists[static_cast<size_t>(2 * listKind + list)];
}

// The host handle must not be null; both callers test it first. Unlike vornpt, this never falls
// back to the laminate or third table.
PhysProp::VornValue PhysProp::OwnValue(const char* name, bool byNeutralName,
                                       const char* noTableMessage) const {
  Brenn::CheckInvariant(name != nullptr);
  const VornTable table = data_.vornPhysical->PropertyTable();
  if (!table) throw Exception(noTableMessage);
  VornValue value = byNeutralName ? table->PropertyByNeutralName(name) : table->Property(name);
  if (!value) throw Exception("Null physical property data", std::string(name));
  return value;
}

template <class TypedValue>
bool PhysProp::AtDefault(const char* name, const char* notTypedMessage) const {
  if (!data_.vornPhysical) return false;
  // The cast gives null when the value is of another kind, which is how a wrong type is told from
  // a missing value; OwnValue has already thrown for the latter.
  const auto value = dynamic_pointer_cast<const TypedValue>(
      OwnValue(name, false, "Null physical property data table"));
  if (!value) throw Exception(notTypedMessage, std::string(name));
  return value->IsAtDefault();
}

bool PhysProp::AtDefaultI(const char* name) const {
  return AtDefault<Trel::Caeapi::IIntegerValue>(name, "Property is not an integer");
}

bool PhysProp::AtDefaultD(const char* name) const {
  return AtDefault<Trel::Caeapi::IDoubleValue>(name, "Property is not a double");
}

std::string PhysProp::NameFromNeutralName(const char* name) const {
  // A record without a host property throws here, whereas AtDefault answers false.
  if (!data_.vornPhysical) throw Exception("Null Physical Property");
  return HostText(OwnValue(name, true, "Null physical property table")->Name());
}

}  // namespace BrennVorn
