/*
 * Walks the target sets of an LBC entry and answers value queries from the entry's attributes. The
 * constructor gathers the names of double attributes and copies the sets of referenced regions;
 * GetNextLocation then takes one member at a time from the current set and moves setIndex_ on when
 * that set is used up. Each location points back to the same attributes, so values do not differ
 * from place to place, and the entry must outlive its locations as well. Check IsValid and call
 * Rewind before a walk.
 */
#include "brenn_api/lbc/distributions/DistributedLbcInternal.h"

#include <algorithm>
#include <cmath>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "foundation/core/Exception.h"
#include "foundation/core/TextUtils.h"

namespace BrennVorn {

namespace {

bool IsWalkableKind(int kind) {
  // The range test relies on the order of the enumerators from kNodes to kElementEdges; a kind
  // accepted here also needs a case in GetNextLocation, which throws otherwise.
  return (kind >= TargetSet::kNodes && kind <= TargetSet::kElementEdges) ||
         kind == TargetSet::kPart;
}

const Attributes& NoAttributes() {
  // Static, so that the pointer a default-made location keeps to it stays valid. Because of it
  // attributes_ is never null and the methods below do not test it.
  static const Attributes empty;
  return empty;
}

}  // namespace

// --- Location ---

LbcLocationInternal::LbcLocationInternal()
    : LbcLocationInternal(-1, 0, 0, -1, -1, NoAttributes(), nullptr, nullptr) {}

LbcLocationInternal::LbcLocationInternal(int type, int id, int subId, int targetSetNumber,
                                         int auxIndex, const Attributes& attributes,
                                         DistributedLbcPropNamesPtr names,
                                         const CsysManager* csysManager)
    : type_(type),
      id_(id),
      subId_(subId),
      targetSetNumber_(targetSetNumber),
      auxIndex_(auxIndex),
      attributes_(&attributes),
      names_(std::move(names)),
      csysManager_(csysManager) {}

std::string LbcLocationInternal::NameOf(int property) const {
  return names_ ? names_->PropertyName(property) : std::string();
}

double LbcLocationInternal::GetValue(const std::string& name, double defaultValue) const {
  // An attribute of that name takes precedence; only without one is the name tried as a vector
  // field component.
  const double v = attributes_->Has(name.c_str()) ? attributes_->GetDouble(name.c_str())
                                                  : attributes_->VectorFieldComponent(name.c_str());
  return IsBlankValue(v) ? defaultValue : v;
}

double LbcLocationInternal::GetValue(int property, double defaultValue) const {
  // The index counts the names in names_, which the distribution fills from double attributes
  // only, while IsTable and GetTable count all attributes. With a table attribute followed by a
  // double one, GetValue(0, d) reads the double and IsTable(0) tests the table.
  return GetValue(NameOf(property), defaultValue);
}

bool LbcLocationInternal::HasTable() const {
  for (int i = 0; i < attributes_->Size(); ++i) {
    if (IsTable(i)) return true;
  }
  return false;
}

bool LbcLocationInternal::IsTable(const std::string& name) const {
  const int index = attributes_->IndexOf(name.c_str());
  // An attribute of that name settles the answer, even when it is not a table. Otherwise the name
  // may be one of the strings listed by a table attribute.
  if (index >= 0) return IsTable(index);
  for (int i = 0; i < attributes_->Size(); ++i) {
    if (!IsTable(i)) continue;
    const std::vector<std::string>& names = (*attributes_)[i].Strings();
    if (std::find(names.begin(), names.end(), name) != names.end()) return true;
  }
  return false;
}

bool LbcLocationInternal::IsTable(int index) const {
  return attributes_->Type(index) == AttributeType::kTable &&
         attributes_->TableAt(index) != nullptr;
}

Table LbcLocationInternal::GetTable(const std::string& name) const {
  const Table* table = attributes_->GetTable(name.c_str());
  return table ? *table : Table();
}

Table LbcLocationInternal::GetTable(int index) const {
  const Table* table = attributes_->TableAt(index);
  return table ? *table : Table();
}

// A name that is no attribute is passed on to TableScaleFactor. For a table attribute only a
// single factor counts: {2.5} gives 2.5, while an empty list or {2, 3} gives 1.
double LbcLocationInternal::ScaleFactor(const std::string& name) const {
  const int index = attributes_->IndexOf(name.c_str());
  if (index < 0) return attributes_->TableScaleFactor(name.c_str());
  if (attributes_->Type(index) != AttributeType::kTable) return 1.0;
  const std::vector<double> factors = attributes_->GetScaleFactors(name.c_str());
  return factors.size() == 1 ? factors[0] : 1.0;
}

double LbcLocationInternal::ScaleFactor(int property) const {
  return ScaleFactor(NameOf(property));
}

std::string LbcLocationInternal::FieldName(const std::string& name) const {
  return FieldNameOf(GetTable(name));
}

bool LbcLocationInternal::PropExists(const std::string& name) const {
  // Looks at the distribution's property names, not at the attributes, so a name can be a table
  // for IsTable and still not exist here.
  return names_ && names_->IndexOf(name) != -1;
}

// The first vector or vector field attribute with three numbers decides. A vector is returned as
// stored and a vector field at unit length: (0, 0, 2) stays (0, 0, 2) in the first case and
// becomes (0, 0, 1) in the second.
std::vector<double> LbcLocationInternal::Direction() const {
  for (int i = 0; i < attributes_->Size(); ++i) {
    const AttributeRecord& record = (*attributes_)[i];
    const std::vector<double>& v = record.Doubles();
    if (v.size() != 3) continue;
    if (record.Type() == AttributeType::kVector) return v;
    if (record.Type() == AttributeType::kVectorField) {
      const std::vector<double> unit = UnitDirection(v[0], v[1], v[2]);
      return unit.empty() ? std::vector<double>{0.0, 0.0, 0.0} : unit;
    }
  }
  return {0.0, 0.0, 0.0};
}

BrennVorn::Csys LbcLocationInternal::Csys() const {
  for (int i = 0; i < attributes_->Size(); ++i) {
    const AttributeRecord& record = (*attributes_)[i];
    if (record.Type() != AttributeType::kCsysId || record.Integer() < 0) continue;
    if (csysManager_ != nullptr && csysManager_->HasId(record.Integer())) {
      return csysManager_->Get(record.Integer());
    }
    // The first non-negative id decides; when it cannot be resolved, later ids are not tried and a
    // default Csys is returned.
    break;
  }
  return BrennVorn::Csys();
}

// --- Distribution ---

DistributedLbcInternal::DistributedLbcInternal(const LbcEntry& entry,
                                               const CsysManager* csysManager,
                                               RegionManager* regionManager)
    : entry_(entry), csysManager_(csysManager), ownSets_(entry.targetSets) {
  std::vector<std::string> names;
  const Attributes& attributes = entry.attributes;
  for (int i = 0; i < attributes.Size(); ++i) {
    const AttributeRecord& record = attributes[i];
    if (record.Type() == AttributeType::kDouble) names.push_back(record.Name());
    if (record.Type() != AttributeType::kRegionUid) continue;
    // The manager is needed only once a region attribute turns up, so entries without regions work
    // with a null one.
    if (regionManager == nullptr) {
      throw Exception("No Region Manager for call to GetDistributedLbc", record.Name());
    }
    const Region& region = regionManager->Find(record.RegionUid());
    // The sets are copied, which gives this distribution its own cursors. A region referred to
    // twice adds its sets twice.
    for (int k = 0; k < region.NumTargetSets(); ++k) regionSets_.push_back(region.GetTargetSet(k));
  }
  names_ = std::make_shared<DistributedLbcPropNames>(names);
}

int DistributedLbcInternal::NumSets() const {
  return static_cast<int>(regionSets_.size() + ownSets_.size());
}

// The position counts from 0 and must be below NumSets(). With two region sets and three own sets,
// position 3 is ownSets_[1].
TargetSet& DistributedLbcInternal::SetAt(int position) {
  const int regions = static_cast<int>(regionSets_.size());
  return position < regions ? regionSets_[static_cast<std::size_t>(position)]
                            : ownSets_[static_cast<std::size_t>(position - regions)];
}

int DistributedLbcInternal::NumLocations() const {
  int count = 0;
  for (const TargetSet& set : regionSets_) count += set.Size();
  // Counts the entry's sets, not the copies in ownSets_; after a change to the entry the two agree
  // again once Rewind has run.
  for (const TargetSet& set : entry_.targetSets) count += set.Size();
  return count;
}

void DistributedLbcInternal::Rewind() {
  setIndex_ = 0;
  // Copied afresh to pick up changes in the entry, then rewound because the copies take over
  // whatever cursor the entry's sets had. Region sets are only rewound and stay as they were at
  // construction.
  ownSets_ = entry_.targetSets;
  for (TargetSet& set : regionSets_) set.Rewind();
  for (TargetSet& set : ownSets_) set.Rewind();
}

// Past the last set this still returns a location, with type -1 and set number NumSets() + 1.
// IsDefined is true for it, so the end of a walk is told by Done or the count.
LbcLocation DistributedLbcInternal::GetNextLocation() {
  const int c = setIndex_;
  int type = -1;
  int id = 0;
  int subId = 0;
  if (c < NumSets()) {
    TargetSet& set = SetAt(c);
    const int kind = set.Kind();
    switch (kind) {
      case TargetSet::kNodes:
        type = 0;
        id = set.NextNode();
        break;
      case TargetSet::kElements:
        type = 1;
        id = set.NextElement();
        break;
      case TargetSet::kElementFaces:
        type = 2;
        std::tie(id, subId) = set.NextFace();
        break;
      case TargetSet::kElementEdges:
        type = 3;
        std::tie(id, subId) = set.NextEdge();
        break;
      case TargetSet::kPart:
        break;
      // The throw leaves setIndex_ unchanged, so a further call meets the same set again.
      default: {
        char message[256];
        Brenn::FormatText(message, sizeof message,
                          "Unsupported Distribution type for imported LBC %d-%s (%s)", entry_.id,
                          entry_.name.c_str(), entry_.typeName.c_str());
        throw Exception(message);
      }
    }
    // A part set has no members to step through, so it is left after its one location. With a set
    // of three nodes before it, calls 1 to 3 carry set number 1 and call 4 carries number 2 with
    // type -1.
    if (set.AtEnd() || kind == TargetSet::kPart) ++setIndex_;
  }
  return LbcLocation(std::make_shared<LbcLocationInternal>(
      type, id, subId, c + 1, 0, entry_.attributes, names_, csysManager_));
}

bool DistributedLbcInternal::Done() const { return NumSets() == 0 || setIndex_ >= NumSets(); }

bool DistributedLbcInternal::HasTableValues() {
  // GetNextLocation throws on a kind it cannot walk, so such distributions are turned away first.
  // Callers must rewind afterwards before their own walk.
  if (!IsValid()) return false;
  Rewind();
  for (int i = 0; i < NumLocations(); ++i) {
    const LbcLocation location = GetNextLocation();
    if (location.IsDefined() && location.HasTable()) return true;
  }
  return false;
}

// A distribution without any set is valid, and Done is true for it at once.
bool DistributedLbcInternal::IsValid() const {
  for (const TargetSet& set : regionSets_) {
    if (!IsWalkableKind(set.Kind())) return false;
  }
  for (const TargetSet& set : entry_.targetSets) {
    if (!IsWalkableKind(set.Kind())) return false;
  }
  return true;
}

}  // namespace BrennVorn
