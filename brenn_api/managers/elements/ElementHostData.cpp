// Data the host computes per element or per element collector: beam section
// data, material orientations, layup coordinate systems, constraint data and
// property names.
#include <memory>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/managers/csys/Csys.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elemdata/MaterialOrientationMap.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/sections/Section.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "foundation/core/Constants.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// The model id of a host section: the id of an equal one the section manager
// holds, or a new record with an id no record holds.
int SectionIdOf(SectionManager& sections, const Trel::Caeapi::CPtr<Trel::Caeapi::ISection>& host) {
  // Ids from 0 up are valid; a negative answer means that no equal section is held.
  const int id = sections.FindByHostSection(host);
  if (id >= 0) return id;
  const int next = sections.NextId();
  sections.AddSection(Section(host, next));
  return next;
}

}  // namespace

bool ElementManager::HasEAD(int elementId) const { return ead_.HasEAD(elementId); }

bool ElementManager::GetEAD(int elementId, Attributes& attributes) const {
  return const_cast<EADManager&>(ead_).GetEAD(elementId, attributes);
}

// Resolves a position in two steps: first picks the mesh collector, second the element collector
// inside it. A negative index counts as missing without asking the host. The result is never null,
// since a failed step throws. pairInError changes only what the last error carries: both indices
// instead of the second alone.
Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector> ElementManager::HostElementCollector(
    const HostPosition& position, bool pairInError) const {
  if (!meshManager_) throw Exception("Null mesh manager");
  auto mesh = position.first < 0 ? nullptr : meshManager_->MeshCollector(position.first);
  if (!mesh) throw Exception("Null mesh collector", Brenn::any(position.first));
  auto element = position.second < 0 ? nullptr : mesh->ElementCollector(position.second);
  if (!element) {
    if (pairInError) throw Exception("Null element collector", Brenn::any(position));
    throw Exception("Null element collector", Brenn::any(position.second));
  }
  return element;
}

Trel::Caeapi::CPtr<Trel::Caeapi::IBeamCollInfo> ElementManager::GetBeamCollInfo(
    int collectorIndex, const SectionRefValue& reference,
    const SectionOrientationValue& orientation, const SectionOffsetValue& offset) {
  if (!meshManager_) throw Exception("Null mesh manager");
  const HostPosition position = HostPositionOf(collectorIndex);
  auto cached = beamCollInfos_.find(position);
  if (cached != beamCollInfos_.end()) return cached->second;
  auto element = HostElementCollector(position, false);
  auto info =
      element->BeamCollInfo(reference.HostRef(), orientation.HostValue(), offset.HostValue());
  beamCollInfos_[position] = info;
  return info;
}

// Builds the value link by link from the host's beam data: the taper flag, then the fore section
// with its vectors and offset, then the aft section with its offset. A missing link ends the walk
// and returns what is set so far, so callers can get a fore section without an aft one.
SectionRefValue ElementManager::GetSectionData(int collectorIndex, int sectionIndex,
                                               const SectionRefValue& reference,
                                               const SectionOrientationValue& orientation,
                                               const SectionOffsetValue& offset) {
  // Tested before GetBeamCollInfo, which throws without a mesh manager; here the caller's own
  // inputs come back instead.
  if (!meshManager_) return SectionRefValue(reference, orientation, offset);
  auto info = GetBeamCollInfo(collectorIndex, reference, orientation, offset);
  SectionRefValue value;
  // Without beam data from the host the value stays empty.
  if (!info) return value;
  value.SetTapered(info->IsTapered());
  auto ref = info->SectionRef(sectionIndex);
  if (!ref) return value;
  auto fore = ref->ForeData();
  if (!fore) return value;
  auto foreSection = fore->Section();
  if (!foreSection) return value;
  // Fetched only now, so a missing section manager, or one of another type, is an error only when
  // the host has a fore section to look up.
  auto* sections = agent_ ? dynamic_cast<SectionManager*>(agent_->GetSectionManager()) : nullptr;
  if (sections == nullptr) throw Exception("NULL section manager in GetSec");
  value.SetForeSectionId(SectionIdOf(*sections, foreSection));
  double a[3] = {0, 0, 0};
  double b[3] = {0, 0, 0};
  fore->GetVectors(a, b);
  value.SetVectors(std::vector<double>(a, a + 3), std::vector<double>(b, b + 3));
  double c[3] = {0, 0, 0};
  fore->GetEndVector(c);
  value.SetForeOffset(c);
  auto aft = ref->AftData();
  if (!aft) return value;
  auto aftSection = aft->Section();
  if (!aftSection) return value;
  value.SetAftSectionId(SectionIdOf(*sections, aftSection));
  double d[3] = {0, 0, 0};
  aft->GetEndVector(d);
  value.SetAftOffset(d);
  return value;
}

// Returns the coordinate system id of an element whose material is inherited; the material id is
// found along the way and dropped. The inherited flag comes from the collector's caches or, when
// neither holds the name, from the agent. A material that is not inherited throws.
int ElementManager::GetMov(const char* name, int collectorIndex, int elementId) {
  SetCurrentIndex(collectorIndex);
  bool inCache = false;
  bool inherited = false;
  for (int cacheNumber = 0; cacheNumber < 2; ++cacheNumber) {
    // Both caches are searched without stopping at a hit, so when both hold the name the flag from
    // cache 1 counts.
    Attributes& attributes = cache(collectorIndex, cacheNumber);
    const int index = attributes.IndexOf(name);
    if (index < 0) continue;
    const AttributeRecord& record = attributes[index];
    if (record.Type() != AttributeType::kMatId)
      throw Exception("Incompatible attribute type for material", std::string(name));
    inCache = true;
    inherited = record.Flag();
  }
  // Needed even when a cache held the flag, because GetInheritedMatId below works on the property
  // value.
  VornValue value = GetProperty(collectorIndex, name);
  if (!value) throw UnknownProperty(name);
  // The agent's flag is recorded in cache 0 under the same name, where the loop above looks first.
  if (!inCache && agent_ && agent_->GetMaterialFlag(value, inherited))
    cache(collectorIndex, 0).SetMatId(name, -4, inherited);
  if (!inherited) throw Exception("Invalid call to GetMov: material is not inherited");
  if (elementId == -1)
    throw Exception("Invalid element label for inherited MOV", std::string(name));
  int materialId = -1;
  int csysId = -1;
  if (!agent_ || !agent_->GetInheritedMatId(value, elementId, materialId, csysId))
    throw Exception("No material property", std::string(name));
  return csysId;
}

// An equal record that the manager already holds gives its id, so equal host systems share one id;
// AssignId is used only when there is none. Id 0 is valid, and -1 means no coordinate system or no
// manager.
int ElementManager::CsysIdOf(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& csys) {
  if (!csys || csysManager_ == nullptr) return -1;
  const Csys record = Csys::FromVorn(csys);
  const int id = csysManager_->FindEqual(record);
  return id >= 0 ? id : csysManager_->AssignId(record);
}

int ElementManager::GetLayupCS(int elementId) {
  if (csysManager_ == nullptr) return -1;
  // The host is asked once, and a null answer is kept as well. The flag is set only after a mesh
  // manager was there, so a call made too early returns -1 without blocking later ones.
  if (!layupFetched_) {
    if (!meshManager_) return -1;
    layupOrientation_ = meshManager_->LayupOrientation();
    layupFetched_ = true;
  }
  // A single error in the layup orientation makes the answer -1 for every element.
  if (!layupOrientation_ || layupOrientation_->NumErrors() > 0) return -1;
  return CsysIdOf(layupOrientation_->CsysOfElement(elementId));
}

// Holds one map, for the last kind and collector asked. Questions grouped by collector and kind
// reuse its loaded tables, while alternating between two collectors rebuilds the map and reads the
// host each time. The returned pointer is owned by orientationMap_, so it must not be kept across
// a call for another pair.
MaterialOrientationMap* ElementManager::OrientationMap(int kind, int collectorIndex) {
  if (orientationMap_ && orientationMap_->CollectorIndex() == collectorIndex &&
      orientationKind_ == kind)
    return orientationMap_.get();
  // Resolved before any member changes: if this throws, the held map and orientationKind_ still
  // match.
  auto element = HostElementCollector(HostPositionOf(collectorIndex), false);
  orientationMap_ = std::make_shared<MaterialOrientationMap>(collectorIndex, element, kind);
  orientationKind_ = kind;
  return orientationMap_.get();
}

bool ElementManager::HasMaterialOrientationDouble(int kind, int collectorIndex, int elementId) {
  return OrientationMap(kind, collectorIndex)->HasAngle(elementId);
}

bool ElementManager::HasMaterialOrientationInt(int kind, int collectorIndex, int elementId) {
  return OrientationMap(kind, collectorIndex)->HasCsys(elementId);
}

// An element without an angle gives the map's unset value, but a collector that cannot be resolved
// throws, unlike in MaterialOrientationCsys.
double ElementManager::MaterialOrientationDouble(int kind, int collectorIndex, int elementId) {
  return OrientationMap(kind, collectorIndex)->Angle(elementId);
}

int ElementManager::MaterialOrientationCsys(int kind, int collectorIndex, int elementId) {
  try {
    return CsysIdOf(OrientationMap(kind, collectorIndex)->Csys(elementId));
  } catch (const Exception&) {
    // The coordinate-system query reports every failure as "none".
    return -1;
  }
}

// A missing collector, table or property throws, while a property whose name is null gives an
// empty string; a std::string must not be built from a null pointer.
std::string ElementManager::NameFromNeutralName(const char* neutralName, int collectorIndex) const {
  auto element = HostElementCollector(HostPositionOf(collectorIndex), true);
  auto table = element->PropertyTable();
  if (!table) throw Exception("Null element property table");
  auto value = table->PropertyByNeutralName(neutralName);
  if (!value) throw Exception("Null element property", std::string(neutralName));
  const char* name = value->Name();
  return name != nullptr ? std::string(name) : std::string();
}

// Uses only the mesh half of the position, so a missing element collector goes unnoticed here.
std::string ElementManager::GetMeshCollNeutralName(int collectorIndex) const {
  if (!meshManager_) throw Exception("Null mesh manager");
  const HostPosition position = HostPositionOf(collectorIndex);
  auto mesh = position.first < 0 ? nullptr : meshManager_->MeshCollector(position.first);
  if (!mesh) throw Exception("Null mesh collector", Brenn::any(position.first));
  auto table = mesh->PropertyTable();
  if (!table) throw Exception("Null element property table");
  const char* text = table->NeutralName();
  return text != nullptr ? std::string(text) : std::string();
}

// The host collection is fetched once per position and kept, while the list around it is made anew
// at each call. pairInError matters only on the first fetch, as a cached position cannot fail to
// resolve.
MatingConstraintList ElementManager::ConstraintList(int collectorIndex, bool pairInError) {
  const HostPosition position = HostPositionOf(collectorIndex);
  auto cached = constraintColls_.find(position);
  if (cached == constraintColls_.end()) {
    auto element = HostElementCollector(position, pairInError);
    cached = constraintColls_.emplace(position, element->ConstraintCollection()).first;
  }
  return MatingConstraintList(cached->second, this, nodeManager_);
}

ConstraintData ElementManager::GetConstraintData(int collectorIndex, int item) {
  // Tested here because a cached position would get past the same test in HostElementCollector.
  if (!meshManager_) throw Exception("Null mesh manager");
  return ConstraintData::OfItem(ConstraintList(collectorIndex, true), item);
}

// Without a mesh manager this returns empty data, where GetConstraintData throws; a collector that
// cannot be resolved throws in both.
ConstraintData ElementManager::GetConstraintCollection(int collectorIndex) {
  if (!meshManager_) return ConstraintData();
  return ConstraintData::OfCollection(ConstraintList(collectorIndex, false));
}

}  // namespace BrennVorn
