// The mesh: mesh, element, reference and node collectors, the maps and beam
// data of element collectors, constraints, mesh matings and layup
// orientation. Element and node fetches by index or id answer in constant
// time from the flat store vectors and the FEM's mesh index.
#include "host/standin/views/MeshViews.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Trel/Caeapi/Mesh.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/PropertyTableView.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

using namespace Trel::Caeapi;

namespace {

// The answer of a buffer call when an injected status says "not delivered"
// or "too small"; kStatusDone lets the computed answer through.
bool Injected(const Interception& answer, int& status) {
  // An injected kStatusDone counts as no injection, because the call must then still fill the
  // caller's buffer. status is written only when the answer is true, and callers return it at
  // once.
  if (!answer.hasStatus || answer.status == kStatusDone) return false;
  status = answer.status;
  return true;
}

// The global Cartesian position of coordinates given in a csys: (x, y, z)
// for a rectangular one, (r, theta, z) for a cylindrical and (r, theta, phi)
// (theta from the z axis, phi about it) for a spherical one, angles in
// radians, along the csys's orthonormal axes.
void ToGlobal(const CsysData& csys, const double local[3], double global[3]) {
  // Starting from a copy means that a rectangular csys needs no branch and a cylindrical one keeps
  // its z. A type other than 1 or 2 is handled as rectangular.
  double cartesian[3] = {local[0], local[1], local[2]};
  if (csys.type == 1) {
    // The cylindrical point (2, pi/2, 5) becomes (0, 2, 5), up to rounding.
    cartesian[0] = local[0] * std::cos(local[1]);
    cartesian[1] = local[0] * std::sin(local[1]);
  } else if (csys.type == 2) {
    // The spherical point (2, pi/2, 0) becomes (2, 0, 0), up to rounding: theta of pi/2 puts the
    // whole radius into the xy plane, and phi of 0 points it along x.
    cartesian[0] = local[0] * std::sin(local[1]) * std::cos(local[2]);
    cartesian[1] = local[0] * std::sin(local[1]) * std::sin(local[2]);
    cartesian[2] = local[0] * std::cos(local[1]);
  }
  const double* x = csys.axes[0];
  const double* y = csys.axes[1];
  const double* z = csys.axes[2];
  for (int k = 0; k < 3; ++k) {
    // Each row of axes is one csys axis in global components, so the sum turns the point and the
    // origin then shifts it. With origin (10, 0, 0) and axes equal to the global ones, (0, 2, 5)
    // becomes (10, 2, 5).
    global[k] = csys.origin[k] + cartesian[0] * x[k] + cartesian[1] * y[k] + cartesian[2] * z[k];
  }
}

// ---- constraints ----

class ConstraintView : public IConstraint, private ViewBase {
 public:
  // The view keeps its own copy of the constraint, so its terms stay the same when the owner's
  // list changes later.
  ConstraintView(std::shared_ptr<Store> store, int ownerKey, ConstraintData data)
      : ViewBase(std::move(store), ownerKey), data_(std::move(data)) {}

  void GetKey(int& keyId, double& constant) const override {
    Enter("IConstraint::GetKey");
    keyId = data_.keyId;
    constant = data_.constant;
  }
  int NumTerms() const override {
    Enter("IConstraint::NumTerms");
    return static_cast<int>(data_.nodes.size());
  }
  void GetTerm(int i, int& node, double& coefficient) const override {
    const char* operation = "IConstraint::GetTerm";
    Enter(operation);
    // Only the length of nodes is tested, so the store must keep nodes and coefficients equally
    // long. A bad index leaves both outputs as they were.
    if (IsOutOfRange(operation, i, data_.nodes.size())) return;
    node = data_.nodes[static_cast<std::size_t>(i)];
    coefficient = data_.coefficients[static_cast<std::size_t>(i)];
  }

 private:
  ConstraintData data_;
};

// The constraint collection of an element collector or a mesh mating.
class ConstraintCollView : public IConstraintColl, private ViewBase {
 public:
  ConstraintCollView(std::shared_ptr<Store> store, EntityRef owner)
      : ViewBase(std::move(store), owner.key), family_(owner.family) {}

  int NumConstraints() const override {
    Enter("IConstraintColl::NumConstraints");
    return static_cast<int>(Data().constraints.size());
  }
  CPtr<IConstraint> Constraint(int i) const override {
    const char* operation = "IConstraintColl::Constraint";
    if (Enter(operation).absent) return nullptr;
    const auto& constraints = Data().constraints;
    if (IsOutOfRange(operation, i, constraints.size())) return nullptr;
    return CPtr<IConstraint>(
        new ConstraintView(store_, key_, constraints[static_cast<std::size_t>(i)]));
  }
  int MatingKind() const override {
    Enter("IConstraintColl::MatingKind");
    return Data().matingKind;
  }
  // Sides count from 1: side 1 reads entry 0 and side 2 reads entry 1. Another number is a misuse
  // and answers 0.
  int SideType(int side) const override {
    const char* operation = "IConstraintColl::SideType";
    Enter(operation);
    if (side != 1 && side != 2) {
      Misuse(operation, "side " + std::to_string(side));
      return 0;
    }
    return Data().sideTypes[side - 1];
  }

 private:
  // The same key number can exist in both maps, so the family decides where to look. What is not a
  // mesh mating is looked up as an element collector, so an owner must be one of these two.
  const ConstraintCollData& Data() const {
    return family_ == Family::MeshMating ? store_->meshMatings.at(key_).constraints
                                         : store_->elementCollectors.at(key_).constraints;
  }
  Family family_;
};

CPtr<IConstraintColl> MakeConstraintColl(const std::shared_ptr<Store>& store, EntityRef owner,
                                         const ConstraintCollData& data) {
  // data serves only for this test. The view finds the collection again through its owner's key
  // and keeps no reference to data.
  if (!data.present) return nullptr;
  return Trel::Caeapi::make_shared<ConstraintCollView>(store, owner);
}

// ---- beam data ----

class SectionRefDataView : public ISectionRefData, private ViewBase {
 public:
  // Copies the data of one beam end. key_ is the collector's key, while the section is found
  // through the section key inside the copied data.
  SectionRefDataView(std::shared_ptr<Store> store, int collectorKey, const SectionEndData& data)
      : ViewBase(std::move(store), collectorKey), data_(data) {}

  CPtr<ISection> Section() const override {
    const char* operation = "ISectionRefData::Section";
    // A section key of 0 stands for an end without a section.
    if (Enter(operation).absent || data_.sectionKey == 0) return nullptr;
    return MakeSectionView(store_, data_.sectionKey, operation);
  }
  void GetVectors(double a[3], double b[3]) const override {
    const char* operation = "ISectionRefData::GetVectors";
    Enter(operation);
    // Both buffers are tested before either is written, so a null b leaves a untouched.
    if (IsNullBuffer(operation, a) || IsNullBuffer(operation, b)) return;
    std::copy(data_.a, data_.a + 3, a);
    std::copy(data_.b, data_.b + 3, b);
  }
  void GetEndVector(double c[3]) const override {
    const char* operation = "ISectionRefData::GetEndVector";
    Enter(operation);
    if (IsNullBuffer(operation, c)) return;
    std::copy(data_.c, data_.c + 3, c);
  }

 private:
  SectionEndData data_;
};

class SectionRefView : public ISectionRef, private ViewBase {
 public:
  // Works on a copy of the section reference, so tapering and ends stay as they were when the
  // handle was made.
  SectionRefView(std::shared_ptr<Store> store, int collectorKey, const SectionRefData& data)
      : ViewBase(std::move(store), collectorKey), data_(data) {}

  bool IsTapered() const override {
    Enter("ISectionRef::IsTapered");
    return data_.tapered;
  }
  CPtr<ISectionRefData> ForeData() const override {
    return End("ISectionRef::ForeData", data_.hasFore, data_.fore);
  }
  CPtr<ISectionRefData> AftData() const override {
    return End("ISectionRef::AftData", data_.hasAft, data_.aft);
  }

 private:
  // The common path of the fore and aft getters. An end that is not there gives null, and so does
  // an absent answer from Enter; otherwise the new view gets its own copy of the end.
  CPtr<ISectionRefData> End(const char* operation, bool present, const SectionEndData& end) const {
    if (Enter(operation).absent || !present) return nullptr;
    return Trel::Caeapi::make_shared<SectionRefDataView>(store_, key_, end);
  }
  SectionRefData data_;
};

// Reads the beam data stored with the collector. ElementCollectorView::BeamCollInfo makes this
// view only when that data is present.
class BeamCollInfoView : public IBeamCollInfo, private ViewBase {
 public:
  BeamCollInfoView(std::shared_ptr<Store> store, int collectorKey)
      : ViewBase(std::move(store), collectorKey) {}

  bool IsTapered() const override {
    Enter("IBeamCollInfo::IsTapered");
    return Data().tapered;
  }
  CPtr<ISectionRef> SectionRef(int k) const override {
    const char* operation = "IBeamCollInfo::SectionRef";
    if (Enter(operation).absent) return nullptr;
    const auto& sections = Data().sections;
    // Here k runs over the stored section references; SectionBeamCollInfoView takes its range from
    // the number of elements instead.
    if (IsOutOfRange(operation, k, sections.size())) return nullptr;
    return CPtr<ISectionRef>(
        new SectionRefView(store_, key_, sections[static_cast<std::size_t>(k)]));
  }

 private:
  const BeamData& Data() const { return store_->elementCollectors.at(key_).beam; }
};

// The beam data a host computes from the section a collector's "section"
// property names, for a collector built without beam data of its own (as a
// plug-in creates one): every element has that section.
class SectionBeamCollInfoView : public IBeamCollInfo, private ViewBase {
 public:
  // The section must not be null, since IsTapered calls it without a test. BeamCollInfo returns
  // null before it would pass on an empty handle.
  SectionBeamCollInfoView(std::shared_ptr<Store> store, int collectorKey, CPtr<ISectionRef> section)
      : ViewBase(std::move(store), collectorKey), section_(std::move(section)) {}

  bool IsTapered() const override {
    Enter("IBeamCollInfo::IsTapered");
    return section_->IsTapered();
  }
  CPtr<ISectionRef> SectionRef(int k) const override {
    const char* operation = "IBeamCollInfo::SectionRef";
    if (Enter(operation).absent) return nullptr;
    // k serves only for the range test. In a collector of 4 elements, k from 0 to 3 gives the same
    // section handle, and 4 gives null.
    if (IsOutOfRange(operation, k, store_->elementCollectors.at(key_).ids.size())) return nullptr;
    return section_;
  }

 private:
  CPtr<ISectionRef> section_;
};

// ---- maps ----

// A cursor over the entries of one map kind of an element collector; two
// views of one map walk independently.
template <class Entry>
class MapCursor : protected ViewBase {
 protected:
  // maps points to a member of ElementCollectorData, which lets one cursor class serve both the
  // thickness and the orientation maps. The cursor starts on the first entry, so a walk that skips
  // the rewinding call on a new view still begins there.
  MapCursor(std::shared_ptr<Store> store, int collectorKey, int kind,
            std::map<int, std::vector<Entry>> ElementCollectorData::*maps)
      : ViewBase(std::move(store), collectorKey), kind_(kind), maps_(maps) {}

  const std::vector<Entry>& Entries() const {
    // A kind without a map reads as an empty one. The empty vector is static because the method
    // returns a reference, which must stay valid after the call.
    static const std::vector<Entry> none;
    const auto& maps = store_->elementCollectors.at(key_).*maps_;
    const auto found = maps.find(kind_);
    return found == maps.end() ? none : found->second;
  }
  // The entry under the cursor, or null past the end.
  const Entry* Current() const {
    const auto& entries = Entries();
    // The pointer leads into the store's vector and holds only until that vector changes, so
    // callers use it within the same call and do not keep it.
    return cursor_ < entries.size() ? &entries[cursor_] : nullptr;
  }

  // Mutable because the walking calls of the interfaces are const. An index, unlike an iterator,
  // stays usable when the vector grows during a walk.
  mutable std::size_t cursor_ = 0;

 private:
  int kind_;
  std::map<int, std::vector<Entry>> ElementCollectorData::*maps_;
};

// A walk starts with GetFirstEntry and goes on with GetNextEntry until the answer is 0. With 2
// entries, the first call delivers entry 0, the second entry 1, and the third answers 0.
class ThicknessMapView : public IThicknessMap, private MapCursor<ThicknessEntry> {
 public:
  ThicknessMapView(std::shared_ptr<Store> store, int collectorKey, int kind)
      : MapCursor(std::move(store), collectorKey, kind, &ElementCollectorData::thicknessMaps) {}

  int NumEntries() const override {
    Enter("IThicknessMap::NumEntries");
    return static_cast<int>(Entries().size());
  }
  int GetFirstEntry(int& a, int& b, double& value) const override {
    Enter("IThicknessMap::GetFirstEntry");
    // Rewinds before delivering, so a walk can be started again at any time, even after it has
    // reached the end.
    cursor_ = 0;
    return Deliver(a, b, value);
  }
  int GetNextEntry(int& a, int& b, double& value) const override {
    Enter("IThicknessMap::GetNextEntry");
    return Deliver(a, b, value);
  }

 private:
  int Deliver(int& a, int& b, double& value) const {
    const ThicknessEntry* entry = Current();
    // At the end the outputs keep their old values and the cursor stays put, so further calls
    // answer 0 again.
    if (!entry) return 0;
    a = entry->a;
    b = entry->b;
    value = entry->value;
    // Moves on only after the copy, so the cursor stands on the entry that the next call will
    // deliver.
    ++cursor_;
    return 1;
  }
};

// Unlike in the thickness map, reading does not move the cursor here. A caller can ask for both
// the angle and the csys of one entry and then step on with Next.
class MaterialOrientationMapView : public IMaterialOrientationMap,
                                   private MapCursor<OrientationEntry> {
 public:
  MaterialOrientationMapView(std::shared_ptr<Store> store, int collectorKey, int kind)
      : MapCursor(std::move(store), collectorKey, kind, &ElementCollectorData::orientationMaps) {}

  void First() const override {
    Enter("IMaterialOrientationMap::First");
    cursor_ = 0;
  }
  int GetCurrentAngle(int& element, double& angle) const override {
    Enter("IMaterialOrientationMap::GetCurrentAngle");
    const OrientationEntry* entry = Current();
    // 0 means either the end of the map or an entry without an angle. A walk must therefore take
    // its end from Next, not from this answer.
    if (!entry || !entry->hasAngle) return 0;
    element = entry->element;
    angle = entry->angle;
    return 1;
  }
  int GetCurrentCsys(int& element, CPtr<ICsys>& csys) const override {
    Enter("IMaterialOrientationMap::GetCurrentCsys");
    const OrientationEntry* entry = Current();
    // A csys key of 0 marks an entry without a csys. The outputs are then left alone, and
    // GetCurrentAngle may still have an answer for the same entry.
    if (!entry || entry->csysKey == 0) return 0;
    element = entry->element;
    csys = MakeCsysView(store_, entry->csysKey);
    return 1;
  }
  // 1 when the cursor moved onto a further entry.
  int Next() const override {
    Enter("IMaterialOrientationMap::Next");
    const std::size_t size = Entries().size();
    // The test keeps the cursor from moving beyond the end position. With 2 entries the cursor
    // goes from 0 to 1, then to 2, and stays there, while the answers are 1, 0, 0.
    if (cursor_ < size) ++cursor_;
    return cursor_ < size ? 1 : 0;
  }
};

// ---- collectors ----

class ReferenceCollectorView : public IReferenceCollector, private ViewBase {
 public:
  // collectorKey is the key of the element collector. The reference name and the key of the
  // reference property set are fields of that collector's data, so this view needs no key of its
  // own.
  ReferenceCollectorView(std::shared_ptr<Store> store, int collectorKey)
      : ViewBase(std::move(store), collectorKey) {}

  const char* Name() const override {
    Enter("IReferenceCollector::Name");
    return Keep("Name", store_->elementCollectors.at(key_).referenceName);
  }
  CPtr<IPropertyTable> PropertyTable() const override {
    if (Enter("IReferenceCollector::PropertyTable").absent) return nullptr;
    return MakePropertyTableView(store_, store_->elementCollectors.at(key_).referenceSetKey);
  }
};

// Elements lie in flat vectors: ids has one entry per element, and nodes has data.slots entries
// per element, of which NodeCount says how many are used. The creating calls append to these
// vectors and end in Grown, which drops the mesh index so that lookups by number do not work from
// an outdated one.
class ElementCollectorView : public IElementCollector, public EntityView, private ViewBase {
 public:
  ElementCollectorView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::ElementCollector, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  int NumElements() const override {
    Enter("IElementCollector::NumElements");
    return Data().NumElements();
  }
  const char* Name() const override {
    Enter("IElementCollector::Name");
    return Keep("Name", Data().name);
  }
  const char* FamilyName() const override {
    Enter("IElementCollector::FamilyName");
    return Keep("FamilyName", Data().family);
  }
  const char* RecipeName() const override {
    Enter("IElementCollector::RecipeName");
    return Keep("RecipeName", Data().recipe);
  }
  const char* ElementTypeName() const override {
    Enter("IElementCollector::ElementTypeName");
    return Keep("ElementTypeName", Data().typeName);
  }
  bool IsActiveInNavigator() const override {
    Enter("IElementCollector::IsActiveInNavigator");
    return Data().active;
  }
  bool IsMarkedForExport() const override {
    Enter("IElementCollector::IsMarkedForExport");
    return Data().exported;
  }
  CPtr<IReferenceCollector> ReferenceCollector() const override {
    if (Enter("IElementCollector::ReferenceCollector").absent || !Data().reference) return nullptr;
    return Trel::Caeapi::make_shared<ReferenceCollectorView>(store_, key_);
  }

  // element.slots tells the capacity of the caller's node buffer and is not changed. On success
  // the nodes, the element id and the EAD record are filled in; each failing check returns before
  // the first write.
  int GetElement(int index, ElementRecord& element, EADRecord& ead) const override {
    const char* operation = "IElementCollector::GetElement";
    const Interception answer = Enter(operation);
    const ElementCollectorData& data = Data();
    if (IsOutOfRange(operation, index, data.ids.size())) return 0;
    int status = 0;
    // Comes after the range test, so a bad index answers 0 even when a status is injected.
    if (Injected(answer, status)) return status;
    const int count = data.NodeCount(index);
    // A caller with 4 slots who asks for an element of 8 nodes gets this status and no partial
    // list.
    if (element.slots < count) return kStatusBufferTooSmall;
    if (element.slots > 0 && IsNullBuffer(operation, element.nodes)) return 0;
    // The step from element to element is data.slots, not the node count. With 8 slots, element 3
    // starts at entry 24 even if it uses only 4 nodes.
    const int* first = data.nodes.data() + static_cast<std::size_t>(index) * data.slots;
    std::copy(first, first + count, element.nodes);
    // Clears the rest of the buffer so that no node of an earlier element remains. With 4 nodes
    // and 6 slots, entries 4 and 5 become 0.
    std::fill(element.nodes + count, element.nodes + element.slots, 0);
    element.id = data.ids[static_cast<std::size_t>(index)];
    // EAD records are kept by position in the collector, not by element id, and only for elements
    // that have one. Without an entry the caller's record is reset, so it cannot keep the values
    // of the element read before.
    const auto found = data.ead.find(index);
    ead = found == data.ead.end() ? EADRecord() : found->second;
    return kStatusDone;
  }
  int MaxNodeCount() const override {
    Enter("IElementCollector::MaxNodeCount");
    return Data().maxNodes;
  }
  bool IsInSubset(int index) const override {
    const char* operation = "IElementCollector::IsInSubset";
    Enter(operation);
    const ElementCollectorData& data = Data();
    if (IsOutOfRange(operation, index, data.ids.size())) return false;
    // An empty subset means no restriction, so each valid index is in it. A filled one must have a
    // flag for each element, because the index was tested against ids only.
    return data.subset.empty() || data.subset[static_cast<std::size_t>(index)] != 0;
  }
  CPtr<IBeamCollInfo> BeamCollInfo(CPtr<ISectionRef> section,
                                   CPtr<ISectionOrientationValue> /*orientation*/,
                                   CPtr<ISectionOffsetValue> /*offset*/) const override {
    if (Enter("IElementCollector::BeamCollInfo").absent) return nullptr;
    // Beam data stored with the collector wins over the section passed in. Without either there is
    // nothing to describe and the answer is null. The orientation and offset arguments have no
    // influence on the answer.
    if (Data().beam.present) return Trel::Caeapi::make_shared<BeamCollInfoView>(store_, key_);
    if (!section) return nullptr;
    return Trel::Caeapi::make_shared<SectionBeamCollInfoView>(store_, key_, section);
  }
  CPtr<IConstraintColl> ConstraintCollection() const override {
    if (Enter("IElementCollector::ConstraintCollection").absent) return nullptr;
    return MakeConstraintColl(store_, StoreRef(), Data().constraints);
  }
  CPtr<IMaterialOrientationMap> MaterialOrientationMap(int hostKind) const override {
    const char* operation = "IElementCollector::MaterialOrientationMap";
    // Valid kinds are 0 to 4. A valid kind for which the collector has no entries still gives a
    // map, one that reads as empty, not null.
    if (Enter(operation).absent || BadKind(operation, hostKind, 4)) return nullptr;
    return Trel::Caeapi::make_shared<MaterialOrientationMapView>(store_, key_, hostKind);
  }
  CPtr<IThicknessMap> ThicknessMap(int hostKind) const override {
    const char* operation = "IElementCollector::ThicknessMap";
    // Thickness maps have one kind more than orientation maps: 0 to 5.
    if (Enter(operation).absent || BadKind(operation, hostKind, 5)) return nullptr;
    return Trel::Caeapi::make_shared<ThicknessMapView>(store_, key_, hostKind);
  }
  // The mesh collector's specified properties win over the collector's own.
  CPtr<IPropertyTable> PropertyTable() const override {
    if (Enter("IElementCollector::PropertyTable").absent) return nullptr;
    return MakeOverriddenPropertyTableView(store_, key_, Data().meshKey);
  }
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    if (Enter("IElementCollector::PropertyTableForWrite").absent) return nullptr;
    // Leads to the collector's own table only. A value written here stays out of sight in
    // PropertyTable as long as the mesh collector specifies the same property.
    return MakePropertyTableView(store_, key_);
  }
  Ptr<IPropertyTable> ReferencePropertyTableForWrite() override {
    if (Enter("IElementCollector::ReferencePropertyTableForWrite").absent) return nullptr;
    // Uses the reference set's key, the same one ReferenceCollectorView reads, so values written
    // here show up in its property table.
    return MakePropertyTableView(store_, Data().referenceSetKey);
  }

  int CreateElement(const ElementRecord& element) override {
    return Create("IElementCollector::CreateElement", element, nullptr);
  }
  int CreateElementWithEad(const ElementRecord& element, const EADRecord& ead) override {
    return Create("IElementCollector::CreateElementWithEad", element, &ead);
  }
  // Appends many elements in one step. nodeIds is one flat list with slotsPerElement entries for
  // each element. The checks all come before the store is touched, so a rejected call adds
  // nothing.
  int CreateElements(int count, const int* ids, int slotsPerElement, const int* nodeIds) override {
    const char* operation = "IElementCollector::CreateElements";
    if (Enter(operation).refused) return 0;
    // The upper limit itself is allowed: 100000 elements pass and 100001 are a misuse.
    if (count < 0 || count > kMaxBulkElements) {
      Misuse(operation, "element count " + std::to_string(count) + " outside [0, " +
                            std::to_string(kMaxBulkElements) + "]");
      return 0;
    }
    if (slotsPerElement < 0) {
      Misuse(operation, "negative slots " + std::to_string(slotsPerElement));
      return 0;
    }
    // A pointer may be null where nothing is read through it. With a count of 0 both may be null,
    // and with 0 slots per element nodeIds may be.
    if (count > 0 && (IsNullBuffer(operation, ids) ||
                      (slotsPerElement > 0 && IsNullBuffer(operation, nodeIds)))) {
      return 0;
    }
    ElementCollectorData& data = Data();
    data.Reserve(count, slotsPerElement);
    data.AppendRun(count, ids, slotsPerElement, nodeIds);
    Grown(data);
    // One event per bulk call (not per element): its element count.
    RecordEffect(operation, std::to_string(count));
    return kStatusDone;
  }

 private:
  static constexpr int kMaxBulkElements = 100000;

  // The store is reached through a pointer, so a const view can still give out changeable data.
  // Create and Grown rely on this.
  ElementCollectorData& Data() const { return store_->elementCollectors.at(key_); }
  // True means that the kind is bad and the misuse has been reported. last is itself a valid kind.
  bool BadKind(const char* operation, int kind, int last) const {
    if (kind >= 0 && kind <= last) return false;
    Misuse(operation, "host kind " + std::to_string(kind));
    return true;
  }
  // Must follow each append. maxNodes is raised to the current slots and is never lowered: 4 with
  // 8 slots becomes 8, and 8 with 4 slots stays 8. The index is dropped because it was built
  // without the new elements.
  void Grown(ElementCollectorData& data) const {
    data.maxNodes = std::max(data.maxNodes, data.slots);
    store_->DropMeshIndexOfElementCollector(key_);
  }
  // The common path of the two calls that create a single element. ead is null when the caller
  // gives none.
  int Create(const char* operation, const ElementRecord& element, const EADRecord* ead) {
    if (Enter(operation).refused) return 0;
    if (element.slots < 0) {
      Misuse(operation, "negative slots " + std::to_string(element.slots));
      return 0;
    }
    if (element.slots > 0 && IsNullBuffer(operation, element.nodes)) return 0;
    ElementCollectorData& data = Data();
    data.Append(element.id, element.nodes, element.slots);
    // The record is stored under the new element's position, which is known only after Append. If
    // the collector held 5 elements, the new one is at 6 - 1 = 5. A record with flags 0 is not
    // stored, and GetElement then answers a default one.
    if (ead && ead->flags != 0) data.ead[data.NumElements() - 1] = *ead;
    Grown(data);
    return kStatusDone;
  }
};

// Holds the keys of its element collectors in order and makes a new view for one when asked. New
// collectors are added through the private Create.
class MeshCollectorView : public IMeshCollector, public EntityView, private ViewBase {
 public:
  MeshCollectorView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::MeshCollector, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  const char* Name() const override {
    Enter("IMeshCollector::Name");
    return Keep("Name", Data().name);
  }
  int NumElementCollectors() const override {
    Enter("IMeshCollector::NumElementCollectors");
    return static_cast<int>(Data().elementCollectors.size());
  }
  CPtr<IElementCollector> ElementCollector(int j) const override {
    const char* operation = "IMeshCollector::ElementCollector";
    if (Enter(operation).absent) return nullptr;
    const auto& keys = Data().elementCollectors;
    if (IsOutOfRange(operation, j, keys.size())) return nullptr;
    return CPtr<IElementCollector>(
        new ElementCollectorView(store_, keys[static_cast<std::size_t>(j)]));
  }
  CPtr<IPropertyTable> PropertyTable() const override {
    if (Enter("IMeshCollector::PropertyTable").absent) return nullptr;
    // The values of this table take precedence when an element collector of this mesh collector
    // answers its PropertyTable.
    return MakePropertyTableView(store_, key_);
  }
  Ptr<IPropertyTable> PropertyTableForWrite() override {
    if (Enter("IMeshCollector::PropertyTableForWrite").absent) return nullptr;
    return MakePropertyTableView(store_, key_);
  }
  Ptr<IElementCollector> CreateElementCollector(const char* name, const char* family) override {
    return Create("IMeshCollector::CreateElementCollector", name, nullptr, family);
  }
  Ptr<IElementCollector> CreateElementCollectorRef(const char* name, const char* referenceName,
                                                   const char* family) override {
    const char* operation = "IMeshCollector::CreateElementCollectorRef";
    // Tested before Create, where a null reference name means a collector without a reference. An
    // empty name is let through and still makes a reference collector.
    if (IsNullText(operation, referenceName)) return nullptr;
    return Create(operation, name, referenceName, family);
  }

 private:
  const MeshCollectorData& Data() const { return store_->meshCollectors.at(key_); }
  // A null or empty name makes the host name the collector after its family.
  Ptr<IElementCollector> Create(const char* operation, const char* name, const char* referenceName,
                                const char* family) {
    // The family is tested before the collector is added, so a rejected call leaves the store as
    // it was.
    if (Enter(operation).refused || IsNullText(operation, family) ||
        IsUnknownType(operation, "element-collector", family)) {
      return nullptr;
    }
    const int key =
        store_->AddElementCollector(key_, name ? name : "", family, referenceName != nullptr,
                                    referenceName ? referenceName : "");
    // The name is read back from the store and not taken from the argument, because the store may
    // have chosen it.
    RecordCreated(operation, Family::ElementCollector, family,
                  store_->elementCollectors.at(key).name, key);
    return Trel::Caeapi::make_shared<ElementCollectorView>(store_, key);
  }
};

// The nodes, displacement and reference lists run in parallel: entry i of each belongs to the same
// node. The walking position belongs to the view, so two views of one collector walk
// independently.
class NodeCollectorView : public INodeCollector, public EntityView, private ViewBase {
 public:
  NodeCollectorView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::NodeCollector, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }

  int NumNodes() const override {
    Enter("INodeCollector::NumNodes");
    return static_cast<int>(Data().nodes.size());
  }
  // Starts the walk anew and delivers the first node; GetNextNode then goes on from there. In an
  // empty collector this call already answers false.
  bool GetFirstNode(NodeRecord& node, CPtr<ICsys>& displacement,
                    CPtr<ICsys>& reference) const override {
    Enter("INodeCollector::GetFirstNode");
    next_ = 0;
    return Deliver(node, displacement, reference);
  }
  bool GetNextNode(NodeRecord& node, CPtr<ICsys>& displacement,
                   CPtr<ICsys>& reference) const override {
    Enter("INodeCollector::GetNextNode");
    return Deliver(node, displacement, reference);
  }
  void SetDefaultCsys(CPtr<ICsys> displacement, CPtr<ICsys> reference) override {
    const char* operation = "INodeCollector::SetDefaultCsys";
    Enter(operation);
    int displacementKey = 0;
    int referenceKey = 0;
    // Both handles are resolved before either default is stored, so a csys of another host leaves
    // both defaults as they were. A null handle resolves to key 0, which clears that default.
    if (!CsysKey(operation, displacement, displacementKey) ||
        !CsysKey(operation, reference, referenceKey)) {
      return;
    }
    NodeCollectorData& data = Data();
    data.defaultDisplacement = displacementKey;
    data.defaultReference = referenceKey;
  }
  // A node given without a csys gets the collector's default one.
  int AddNode(const NodeRecord& node, CPtr<ICsys> displacement, CPtr<ICsys> reference) override {
    const char* operation = "INodeCollector::AddNode";
    if (Enter(operation).refused) return 0;
    NodeCollectorData& data = Data();
    // Starts from the defaults and replaces one only when a handle is given. With defaults 7 and 8
    // and a displacement csys of key 12 alone, the node gets 12 and 8.
    int displacementKey = data.defaultDisplacement;
    int referenceKey = data.defaultReference;
    // The null tests in front are needed: CsysKey turns a null handle into key 0, which would
    // overwrite the default.
    if ((displacement && !CsysKey(operation, displacement, displacementKey)) ||
        (reference && !CsysKey(operation, reference, referenceKey))) {
      return 0;
    }
    store_->AddNode(data, node, displacementKey, referenceKey);
    return 1;
  }

 private:
  NodeCollectorData& Data() const { return store_->nodeCollectors.at(key_); }
  bool Deliver(NodeRecord& node, CPtr<ICsys>& displacement, CPtr<ICsys>& reference) const {
    const NodeCollectorData& data = Data();
    // At the end the outputs are left alone, and further GetNextNode calls keep answering false
    // until GetFirstNode rewinds.
    if (next_ >= data.nodes.size()) return false;
    node = data.nodes[next_];
    displacement = MakeCsysView(store_, data.displacement[next_]);
    reference = MakeCsysView(store_, data.reference[next_]);
    ++next_;
    return true;
  }
  // The store key of a csys handle (0 for null); false and a misuse for an
  // object of another host.
  bool CsysKey(const char* operation, const CPtr<ICsys>& csys, int& key) const {
    const EntityRef ref = RefOf(*store_, csys);
    // A null handle gives an empty reference, which passes, so it must be let off the family test.
    // On failure key is not written.
    if (ref.key < 0 || (!ref.IsNone() && ref.family != Family::Csys)) {
      Misuse(operation, "csys of another host");
      return false;
    }
    key = ref.key;
    return true;
  }

  // Position of the node the next call delivers; it equals the number of nodes once the walk is
  // over.
  mutable std::size_t next_ = 0;
};

// Reads the layup data of a FEM, so key_ is a FEM key here.
class LayupOrientationView : public ILayupOrientation, private ViewBase {
 public:
  LayupOrientationView(std::shared_ptr<Store> store, int femKey)
      : ViewBase(std::move(store), femKey) {}

  int NumErrors() const override {
    Enter("ILayupOrientation::NumErrors");
    return Data().errors;
  }
  CPtr<ICsys> CsysOfElement(int label) const override {
    if (Enter("ILayupOrientation::CsysOfElement").absent) return nullptr;
    // The label is looked up as a key of the map and is not a position. An element without an
    // entry gives null and is not a misuse.
    const auto found = Data().csysByElement.find(label);
    return found == Data().csysByElement.end() ? nullptr : MakeCsysView(store_, found->second);
  }

 private:
  const LayupData& Data() const { return store_->fems.at(key_).layup; }
};

class MeshMatingView : public IMeshMating, private ViewBase {
 public:
  MeshMatingView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  const char* Name() const override {
    Enter("IMeshMating::Name");
    return Keep("Name", Data().name);
  }
  CPtr<IConstraintColl> ConstraintCollection() const override {
    if (Enter("IMeshMating::ConstraintCollection").absent) return nullptr;
    // The family goes along with the key so that ConstraintCollView searches the mesh matings and
    // not the element collectors.
    return MakeConstraintColl(store_, EntityRef{Family::MeshMating, key_}, Data().constraints);
  }

 private:
  const MeshMatingData& Data() const { return store_->meshMatings.at(key_); }
};

// Serves the mesh of one FEM in two ways: by position, through the lists of collector keys in the
// FEM's data, and by element or node number, through indexes the store keeps for the FEM. The
// creating calls add a collector to the store and give back a view of it.
class MeshManagerView : public IMeshManager, private ViewBase {
 public:
  MeshManagerView(std::shared_ptr<Store> store, int femKey) : ViewBase(std::move(store), femKey) {}

  int NumMeshCollectors() const override {
    Enter("IMeshManager::NumMeshCollectors");
    return static_cast<int>(Data().meshCollectors.size());
  }
  CPtr<IMeshCollector> MeshCollector(int i) const override {
    return Nth<IMeshCollector, MeshCollectorView>("IMeshManager::MeshCollector", i,
                                                  Data().meshCollectors);
  }
  // record.id is the input and names the element; record.slots tells the capacity of the node
  // buffer. An unknown element answers 0.
  int GetNodesOfElement(ElementRecord& record) const override {
    const char* operation = "IMeshManager::GetNodesOfElement";
    const Interception answer = Enter(operation);
    int status = 0;
    // Comes before the lookup, so an injected status is answered even for an element that does not
    // exist. GetElement tests its index first instead.
    if (Injected(answer, status)) return status;
    // The pair holds the key of the element collector and the element's position in it.
    const std::pair<int, int>* found = store_->ElementIndexOf(key_).elements.Find(record.id);
    if (found == nullptr) return 0;
    const ElementCollectorData& data = store_->elementCollectors.at(found->first);
    const int count = data.NodeCount(found->second);
    if (record.slots < count) return kStatusBufferTooSmall;
    if (record.slots > 0 && IsNullBuffer(operation, record.nodes)) return 0;
    const int* first = data.nodes.data() + static_cast<std::size_t>(found->second) * data.slots;
    std::copy(first, first + count, record.nodes);
    // Entries beyond the element's own nodes become 0, as in GetElement.
    std::fill(record.nodes + count, record.nodes + record.slots, 0);
    return kStatusDone;
  }
  // The list ends with a 0, so the buffer needs one entry more than the count.
  int GetElementsOfNode(int nodeId, int* buffer, int length) const override {
    const char* operation = "IMeshManager::GetElementsOfNode";
    const Interception answer = Enter(operation);
    int status = 0;
    if (Injected(answer, status)) return status;
    const MeshIndex& index = store_->NodeElementsIndexOf(key_);
    const auto row = index.rowOfNode.find(nodeId);
    const int* first = nullptr;
    int count = 0;
    // Each row is a stretch of elementIds between two neighbouring offsets. With offsets 0, 3, 5,
    // row 1 covers entries 3 and 4, so its count is 2. A node without a row is either unknown,
    // which answers 0, or used by no element, which goes on with a count of 0.
    if (row != index.rowOfNode.end()) {
      first = index.elementIds.data() + index.offsets[static_cast<std::size_t>(row->second)];
      count = index.offsets[static_cast<std::size_t>(row->second) + 1] -
              index.offsets[static_cast<std::size_t>(row->second)];
    } else if (nodeId == 0 || store_->NodeIndexOf(key_).nodes.Find(nodeId) == nullptr) {
      return 0;  // no such node
    }
    // A node with 2 elements needs a length of 3. The size is tested before the pointer, so a null
    // buffer of length 0 gets this status and not a null-buffer report.
    if (length < count + 1) return kStatusBufferTooSmall;
    if (IsNullBuffer(operation, buffer)) return 0;
    // For a node without elements first is still null, but the range is empty, so nothing is
    // copied and the list consists of the closing 0 alone.
    std::copy(first, first + count, buffer);
    buffer[count] = 0;
    return kStatusDone;
  }
  CPtr<ILayupOrientation> LayupOrientation() const override {
    if (Enter("IMeshManager::LayupOrientation").absent) return nullptr;
    return Trel::Caeapi::make_shared<LayupOrientationView>(store_, key_);
  }
  int NumNodeCollectors() const override {
    Enter("IMeshManager::NumNodeCollectors");
    return static_cast<int>(Data().nodeCollectors.size());
  }
  CPtr<INodeCollector> NodeCollector(int i) const override {
    return Nth<INodeCollector, NodeCollectorView>("IMeshManager::NodeCollector", i,
                                                  Data().nodeCollectors);
  }
  // A node is stored in its reference csys. Mode 1 answers the coordinates
  // there (as stored; angles in radians), mode 0 in the global Cartesian frame.
  int GetNodeCoordinates(int nodeId, int mode, double xyz[3]) const override {
    const char* operation = "IMeshManager::GetNodeCoordinates";
    if (Enter(operation).refused || IsNullBuffer(operation, xyz)) return 0;
    if (mode != 0 && mode != 1) {
      Misuse(operation, "mode " + std::to_string(mode) + " is neither 0 (global) nor 1 (local)");
      return 0;
    }
    const MeshIndex& index = store_->NodeIndexOf(key_);
    // The pair holds the key of the node collector and the node's position in it, which serves for
    // both the coordinates and the reference csys.
    const std::pair<int, int>* found = index.nodes.Find(nodeId);
    if (found == nullptr) return 0;
    const NodeCollectorData& nodes = store_->nodeCollectors.at(found->first);
    const auto i = static_cast<std::size_t>(found->second);
    const NodeRecord& node = nodes.nodes[i];
    const double local[3] = {node.x, node.y, node.z};
    const auto csys = store_->csys.find(nodes.reference[i]);
    // When the reference key names no csys in the store, the stored coordinates are taken as
    // global ones and both modes give the same answer.
    if (mode == 1 || csys == store_->csys.end()) {
      std::copy(local, local + 3, xyz);
    } else {
      ToGlobal(csys->second, local, xyz);
    }
    return 1;
  }
  int NumMeshMatings() const override {
    Enter("IMeshManager::NumMeshMatings");
    return static_cast<int>(Data().meshMatings.size());
  }
  CPtr<IMeshMating> MeshMating(int i) const override {
    return Nth<IMeshMating, MeshMatingView>("IMeshManager::MeshMating", i, Data().meshMatings);
  }
  Ptr<IMeshCollector> CreateMeshCollector(const char* name, const char* kind) override {
    const char* operation = "IMeshManager::CreateMeshCollector";
    // A null name is rejected here, whereas an element collector may be created without a name.
    // The checks precede the change to the store, so a failed call adds nothing.
    if (Enter(operation).refused || IsNullText(operation, name) || IsNullText(operation, kind) ||
        IsUnknownType(operation, "mesh-collector", kind)) {
      return nullptr;
    }
    const int key = store_->AddMeshCollector(key_, name, kind);
    RecordCreated(operation, Family::MeshCollector, kind, name, key);
    return Trel::Caeapi::make_shared<MeshCollectorView>(store_, key);
  }
  Ptr<INodeCollector> CreateNodeCollector() override {
    const char* operation = "IMeshManager::CreateNodeCollector";
    if (Enter(operation).refused) return nullptr;
    const int key = store_->AddNodeCollector(key_);
    // The creating call takes neither a type nor a name for a node collector, so both texts are
    // empty.
    RecordCreated(operation, Family::NodeCollector, "", "", key);
    return Trel::Caeapi::make_shared<NodeCollectorView>(store_, key);
  }

 private:
  const FemData& Data() const { return store_->fems.at(key_); }
  // The common path of the getters that take a position. View must be constructible from a store
  // and a key. An absent answer returns null before the index is looked at, so a bad index is then
  // not reported.
  template <class Interface, class View>
  CPtr<Interface> Nth(const char* operation, int i, const std::vector<int>& keys) const {
    if (Enter(operation).absent || IsOutOfRange(operation, i, keys.size())) return nullptr;
    return Trel::Caeapi::make_shared<View>(store_, keys[static_cast<std::size_t>(i)]);
  }
};

}  // namespace

// The key is not tested here. The view's methods look the FEM up with at(), so it must name a FEM
// in the store.
Ptr<IMeshManager> MakeMeshManagerView(const std::shared_ptr<Store>& store, int femKey) {
  return Trel::Caeapi::make_shared<MeshManagerView>(store, femKey);
}

}  // namespace standin
