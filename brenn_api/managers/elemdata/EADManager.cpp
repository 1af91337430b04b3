/*
 * Converts element associated data between named attributes and host records, and keeps one record
 * per element id. The table kFields drives both conversions: each row ties a name to a flag bit, a
 * kind, a quantity and an accessor into the record, so ToRecord, ToAttributes and the name checks
 * share one list. Writes go through SetEAD or AddRecord into the map; reads by name go through
 * Lookup, which converts the record and keeps the result for the element last asked. SetEAD,
 * Remove and RemapCsys drop an affected result before they change records.
 */
#include "brenn_api/managers/elemdata/EADManager.h"

#include <cstdint>
#include <cstring>
#include <map>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

using Trel::Caeapi::EADRecord;

namespace {

// Quantity ids of the converted fields.
constexpr int kNoQuantity = 0;
constexpr int kLength = 30;
constexpr int kMass = 64;
constexpr int kForcePerLength = 69;
constexpr int kMoment = 11;

// Directions of a record conversion.
constexpr int kToRecord = 1;
// Impl::direction holds one of these two values, or 0 before the first conversion.
constexpr int kToAttributes = 2;

// Selects the branch in ToRecord and ToAttributes. kCsys is read like kInteger but kept apart
// because it goes back through SetCsysId instead of SetI.
enum class Kind { kDouble, kCsys, kInteger, kBoolean, kDoubles };

// One EAD name and where its value lives in the record. Doubles and doubles
// arrays are reached through `doubles`, integers and coordinate system ids through
// `integers`; the boolean has its own byte.
struct Field {
  const char* name;
  Kind kind;
  // Set in the record's flags when the field holds a value; ToAttributes skips a field whose bit
  // is clear.
  std::uint32_t bit;
  int quantity;
  // Number of slots of a kDoubles field; the other kinds have 1 here and do not read it.
  int count;
  // The accessors take a non-const record because ToRecord writes through the same pointers that
  // ToAttributes reads.
  double* (*doubles)(EADRecord&);
  std::int32_t* (*integers)(EADRecord&);
};

// The seventeen names in table order; GetEAD sets them in this order.
const Field kFields[] = {
    {"mass EAD", Kind::kDouble, EADRecord::kMass, kMass, 1, [](EADRecord& r) { return &r.mass; },
     nullptr},
    {"material orientation angle EAD", Kind::kDouble, EADRecord::kMaterialOrientationAngle,
     kNoQuantity, 1, [](EADRecord& r) { return &r.materialOrientationAngle; }, nullptr},
    {"material orientation CS EAD", Kind::kCsys, EADRecord::kMaterialOrientationCsys, kNoQuantity,
     1, nullptr, [](EADRecord& r) { return &r.materialOrientationCsys; }},
    {"translational spring stiffness EAD", Kind::kDouble, EADRecord::kTranslationalSpringStiffness,
     kForcePerLength, 1, [](EADRecord& r) { return &r.translationalSpringStiffness; }, nullptr},
    {"rotational spring stiffness EAD", Kind::kDouble, EADRecord::kRotationalSpringStiffness,
     kMoment, 1, [](EADRecord& r) { return &r.rotationalSpringStiffness; }, nullptr},
    {"section direction EAD", Kind::kDoubles, EADRecord::kSectionDirection, kNoQuantity, 3,
     [](EADRecord& r) { return r.sectionDirection; }, nullptr},
    {"thicknesses EAD", Kind::kDoubles, EADRecord::kThicknesses, kLength, 4,
     [](EADRecord& r) { return r.thicknesses; }, nullptr},
    {"end A pin flags EAD", Kind::kInteger, EADRecord::kEndAPinFlags, kNoQuantity, 1, nullptr,
     [](EADRecord& r) { return &r.endAPinFlags; }},
    {"end B pin flags EAD", Kind::kInteger, EADRecord::kEndBPinFlags, kNoQuantity, 1, nullptr,
     [](EADRecord& r) { return &r.endBPinFlags; }},
    {"end A offsets EAD", Kind::kDoubles, EADRecord::kEndAOffsets, kLength, 3,
     [](EADRecord& r) { return r.endAOffsets; }, nullptr},
    {"end B offsets EAD", Kind::kDoubles, EADRecord::kEndBOffsets, kLength, 3,
     [](EADRecord& r) { return r.endBOffsets; }, nullptr},
    {"section orientation node EAD", Kind::kInteger, EADRecord::kSectionOrientationNode,
     kNoQuantity, 1, nullptr, [](EADRecord& r) { return &r.sectionOrientationNode; }},
    {"shell offset EAD", Kind::kDouble, EADRecord::kShellOffset, kLength, 1,
     [](EADRecord& r) { return &r.shellOffset; }, nullptr},
    {"element orientation vector EAD", Kind::kDoubles, EADRecord::kElementOrientationVector,
     kNoQuantity, 3, [](EADRecord& r) { return r.elementOrientationVector; }, nullptr},
    {"element orientation CS EAD", Kind::kCsys, EADRecord::kElementOrientationCsys, kNoQuantity, 1,
     nullptr, [](EADRecord& r) { return &r.elementOrientationCsys; }},
    {"element orientation node EAD", Kind::kInteger, EADRecord::kElementOrientationNode,
     kNoQuantity, 1, nullptr, [](EADRecord& r) { return &r.elementOrientationNode; }},
    {"element is horizontal EAD", Kind::kBoolean, EADRecord::kElementIsHorizontal, kNoQuantity, 1,
     nullptr, nullptr},
};

// These must match the names in kFields letter for letter: ToRecord looks them up as text, and a
// difference would silently switch its checks off.
const char* const kTranslationalSpring = "translational spring stiffness EAD";
const char* const kRotationalSpring = "rotational spring stiffness EAD";
const char* const kOrientationAngle = "material orientation angle EAD";
const char* const kOrientationCsys = "material orientation CS EAD";

}  // namespace

struct EADManager::Impl {
  // Ordered by element id, which gives RemapCsys its ascending order.
  std::map<int, EADRecord> records;
  // Stays -1 while nothing is cached.
  int cachedId = -1;
  Attributes cachedAttributes;
  int direction = 0;

  // Forgets the cached attributes only if they belong to this element; a change to one record
  // leaves those of other elements correct.
  void DropCache(int elementId) {
    if (elementId != cachedId) return;
    cachedId = -1;
    cachedAttributes.Clear();
  }

  // Fixes the direction at the first conversion; a conversion in the other
  // direction runs from the target system back to the source system.
  double Convert(int quantity, double value, int direction) const {
    // The orientation angle and the direction vectors have kNoQuantity and pass through unchanged.
    if (quantity == kNoQuantity || IsUnsetDouble(value)) return value;
    const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
    // The parameter hides the member of the same name, hence this->. If SetEAD came first, the
    // member is 1: ToRecord converts forward, while a later GetEAD passes 2 and takes the path
    // below, which brings back the original value apart from rounding.
    if (direction == this->direction) return converter.Convert(quantity, value);
    return converter.ConvertBetween(quantity, value, converter.GetTargetSystem(),
                                    converter.GetSourceSystem());
  }

  void StartConversion(int direction) {
    // Stays as first set for the life of the manager; changing it later would make records already
    // stored read back in the wrong units.
    if (this->direction == 0) this->direction = direction;
  }

  EADRecord ToRecord(const Attributes& attributes) {
    // Checked before StartConversion, so a set with both stiffnesses does not fix the direction.
    Brenn::CheckInvariant(
        !(attributes.Has(kTranslationalSpring) && attributes.Has(kRotationalSpring)));
    StartConversion(kToRecord);
    EADRecord record;
    for (const Field& field : kFields) {
      if (!attributes.Has(field.name)) continue;
      // When both an angle and a coordinate system are given for the material orientation, the
      // angle wins: the system is skipped and its bit stays clear, so RemapCsys does not see it
      // either. The names are compared with strcmp because equal literals need not share an
      // address.
      if (std::strcmp(field.name, kOrientationCsys) == 0 && attributes.Has(kOrientationAngle))
        continue;
      switch (field.kind) {
        case Kind::kDouble:
          *field.doubles(record) =
              Convert(field.quantity, attributes.GetDouble(field.name), kToRecord);
          break;
        case Kind::kDoubles: {
          const std::vector<double>& values = attributes.GetVector(field.name);
          // Surplus values are ignored: of five thicknesses the first four are kept, while three
          // fail the check.
          Brenn::CheckInvariant(values.size() >= static_cast<std::size_t>(field.count));
          double* slots = field.doubles(record);
          for (int k = 0; k < field.count; ++k)
            slots[k] = Convert(field.quantity, values[static_cast<std::size_t>(k)], kToRecord);
          break;
        }
        case Kind::kCsys:
        case Kind::kInteger:
          *field.integers(record) = attributes.GetInteger(field.name);
          break;
        case Kind::kBoolean:
          record.elementIsHorizontal = attributes.GetInteger(field.name) != 0 ? 1 : 0;
          break;
      }
      // Reached only after the value is stored, so each bit set here has a value behind it.
      record.flags |= field.bit;
    }
    return record;
  }

  // Takes the record by value because the accessors in kFields need a non-const record, while the
  // stored one must stay untouched.
  void ToAttributes(EADRecord record, Attributes& attributes) {
    StartConversion(kToAttributes);
    attributes.Clear();
    for (const Field& field : kFields) {
      if ((record.flags & field.bit) == 0) continue;
      switch (field.kind) {
        case Kind::kDouble:
          attributes.SetD(field.name,
                          Convert(field.quantity, *field.doubles(record), kToAttributes));
          break;
        case Kind::kDoubles: {
          const double* slots = field.doubles(record);
          std::vector<double> values(slots, slots + field.count);
          for (double& value : values) value = Convert(field.quantity, value, kToAttributes);
          attributes.SetVector(field.name, values, 0);
          break;
        }
        case Kind::kCsys:
          attributes.SetCsysId(field.name, *field.integers(record), true);
          break;
        case Kind::kInteger:
          attributes.SetI(field.name, *field.integers(record));
          break;
        case Kind::kBoolean:
          attributes.SetB(field.name, record.elementIsHorizontal != 0);
          break;
      }
    }
  }
};

EADManager::EADManager() : pimpl_(std::make_unique<Impl>()) {}

EADManager::~EADManager() = default;

const std::vector<const char*>& EADManager::EADNames() {
  // Built once, at the first call; the pointers refer to the literals in kFields and stay valid
  // for the whole run.
  static const std::vector<const char*> names = [] {
    std::vector<const char*> list;
    for (const Field& field : kFields) list.push_back(field.name);
    return list;
  }();
  return names;
}

bool EADManager::IsEADName(const char* name) {
  // strcmp must not be given a null pointer.
  if (name == nullptr) return false;
  for (const Field& field : kFields)
    if (std::strcmp(field.name, name) == 0) return true;
  return false;
}

int EADManager::Size() const { return static_cast<int>(pimpl_->records.size()); }

bool EADManager::HasEAD(int elementId) const { return pimpl_->records.count(elementId) != 0; }

bool EADManager::GetRecord(int elementId, EADRecord& record) const {
  const auto found = pimpl_->records.find(elementId);
  if (found == pimpl_->records.end()) return false;
  record = found->second;
  return true;
}

void EADManager::AddRecord(int elementId, const EADRecord& record) {
  // Nothing happens when the id is present, so cached attributes of that element still match its
  // record and need no DropCache.
  pimpl_->records.emplace(elementId, record);
}

void EADManager::SetEAD(int elementId, const Attributes& attributes) {
  pimpl_->DropCache(elementId);
  if (attributes.Size() == 0) {
    pimpl_->records.erase(elementId);
    return;
  }
  // Converted before the insertion, so a failed check leaves the map as it was. The conversion and
  // its checks run even when the element already has a record and the result is then discarded.
  const EADRecord record = pimpl_->ToRecord(attributes);
  pimpl_->records.emplace(elementId, record);
}

void EADManager::Remove(int elementId) {
  pimpl_->DropCache(elementId);
  pimpl_->records.erase(elementId);
}

// The returned pointer refers to the one cache entry, so it shows other data after a Lookup of
// another element; callers must use or copy it at once. Going through pimpl_ lets this const
// method write the cache.
const Attributes* EADManager::Lookup(int elementId) const {
  Impl& impl = *pimpl_;
  if (elementId == impl.cachedId) return &impl.cachedAttributes;
  const auto found = impl.records.find(elementId);
  if (found == impl.records.end()) return nullptr;
  // Converted into a local set first: if the conversion throws, the cache still holds its earlier
  // element with the matching id.
  Attributes converted;
  impl.ToAttributes(found->second, converted);
  impl.cachedAttributes = std::move(converted);
  impl.cachedId = elementId;
  return &impl.cachedAttributes;
}

bool EADManager::GetEAD(int elementId, Attributes& attributes) const {
  const Attributes* found = Lookup(elementId);
  if (found == nullptr) return false;
  attributes = *found;
  return true;
}

bool EADManager::PropExists(const char* name, int elementId) const {
  // Another name is refused before Lookup, so it neither converts a record nor displaces the
  // cached one.
  if (!IsEADName(name)) return false;
  const Attributes* found = Lookup(elementId);
  return found != nullptr && found->Has(name);
}

// Shared entry of the typed getters. The name is checked first, so an unknown name is reported as
// such even for an element without record.
const Attributes& EADManager::Require(const char* name, int elementId) const {
  if (!IsEADName(name)) throw Exception("Invalid EAD name");
  const Attributes* found = Lookup(elementId);
  if (found == nullptr) throw Exception("Element does not refer to any associated data.");
  return *found;
}

int EADManager::GetI(const char* name, int elementId) const {
  return Require(name, elementId).GetI(name);
}

bool EADManager::GetB(const char* name, int elementId) const {
  return Require(name, elementId).GetB(name);
}

double EADManager::GetD(const char* name, int elementId) const {
  return Require(name, elementId).GetD(name);
}

std::vector<double> EADManager::GetV(const char* name, int elementId) const {
  return Require(name, elementId).GetV(name);
}

// Rewrites the references inside the stored records without any unit conversion. Nothing here
// marks whether a reference is a label or an id, so the caller must alternate the modes: a second
// run with mode 1 would look up ids as if they were labels.
void EADManager::RemapCsys(CsysManager& csysManager, int mode) {
  // Cached attributes hold the ids of before; they must not outlive the change.
  pimpl_->DropCache(pimpl_->cachedId);
  for (auto& entry : pimpl_->records) {
    EADRecord& record = entry.second;
    // Will point into the stored record, so the assignment at the end of the loop changes it in
    // place; it stays null when neither bit is set.
    std::int32_t* reference = nullptr;
    if ((record.flags & EADRecord::kMaterialOrientationCsys) != 0)
      reference = &record.materialOrientationCsys;
    else if ((record.flags & EADRecord::kElementOrientationCsys) != 0)
      reference = &record.elementOrientationCsys;
    if (reference == nullptr) continue;
    *reference =
        mode == 1 ? csysManager.GetByLabel(*reference).Id() : csysManager.Get(*reference).Label();
  }
}

}  // namespace BrennVorn
