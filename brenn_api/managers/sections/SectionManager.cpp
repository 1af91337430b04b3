/*
 * Holds the section records in one vector, fills it from the host or an importer, and creates the
 * records in the host on request. Sending gives each record its new host section, which is what
 * VornSectionOf and FindByHostSection then work with. Lookups by id go through PositionOf, so
 * where ids repeat, the earliest record wins.
 */
#include "brenn_api/managers/sections/SectionManager.h"

#include <algorithm>
#include <cmath>

#include "Trel/Caeapi/Properties.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/values/VornUnits.h"
#include "brenn_api/managers/materials/RecordIds.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::ISection;
using Trel::Caeapi::Ptr;

SectionManager::SectionManager() = default;

SectionManager::~SectionManager() = default;

int SectionManager::InitializeFromVorn(const CPtr<VornManager>& vornManager) {
  if (!vornManager) return -1;
  vornManager_ = vornManager;
  const int count = vornManager_->NumSections();
  for (int i = 0; i < count; ++i) {
    const CPtr<ISection> vornSection = vornManager_->Section(i);
    // Skipped before an id is given, so ids stay consecutive: host sections A, null, B get ids 1
    // and 2 in an empty manager, and an id need not be the host index plus 1.
    if (!vornSection) continue;
    sections_.emplace_back(vornSection, Size() + 1);
  }
  return 0;
}

int SectionManager::SendToVorn(const Ptr<VornManager>& vornManager) {
  if (!vornManager) return -1;
  for (Section& section : sections_) {
    const Ptr<ISection> created = vornManager->CreateSection(section.TypeName().c_str());
    if (!created) return -1;
    created->SetName(section.Name().c_str());
    const auto table = created->PropertyTableForWrite();
    if (!table) return -1;
    WriteAttributes(section.Attribs(), *table, section.Name());
    table->Close();
    // The record takes the new host section only after its table is written and closed; a refusal
    // above returns with the record's previous handle still in place.
    section.SetHostSection(created);
  }
  return 0;
}

// The kind of the host's property, not that of the cached attribute, decides how a value is
// written. Attributes that cannot be written are recorded in lost_ and the loop goes on, so one of
// them does not fail the send.
void SectionManager::WriteAttributes(const Attributes& attributes,
                                     Trel::Caeapi::IPropertyTable& vornTable,
                                     const std::string& object) {
  for (int i = 0; i < attributes.Size(); ++i) {
    const auto value = vornTable.PropertyForWrite(attributes[i].Name().c_str());
    if (!value) {
      lost_.Add(vornTable.TypeName(), attributes[i].Name(), true);
      continue;
    }
    if (const auto real = Trel::Caeapi::dynamic_pointer_cast<Trel::Caeapi::IDoubleValue>(value)) {
      const double number = attributes.DoubleAt(i);
      // The mark stays the mark, never the number the host's template gave.
      if (IsUnsetDouble(number)) {
        SendNotSetMark(value);
        continue;
      }
      // A value that is no finite number in the host's units is named, not sent.
      const double converted = VornUnits::ConvertByUnit(VornUnits::UnitOf(*real), number);
      // Tested after conversion, since scaling can push a finite number out of range; the
      // unconverted number is what gets recorded.
      if (std::isfinite(converted))
        real->SetValue(converted);
      else
        lost_.AddNotFinite(vornTable.TypeName(), object, attributes[i].Name(), number);
    } else if (const auto integer =
                   Trel::Caeapi::dynamic_pointer_cast<Trel::Caeapi::IIntegerValue>(value)) {
      // Reached only when the host's value is not a double, as that kind is tried first.
      integer->SetValue(attributes.IntegerAt(i));
    } else if (!attributes[i].IsUnset()) {
      // The host's property takes neither a number nor an integer: the value is lost.
      lost_.Add(vornTable.TypeName(), attributes[i].Name(), false);
    }
  }
}

void SectionManager::Add(const std::string& typeName, int id, const std::string& name,
                         const Attributes& attributes) {
  sections_.emplace_back(typeName, id, name, attributes);
}

void SectionManager::AddSection(const Section& section) { sections_.push_back(section); }

int SectionManager::NextId() const {
  // The floor of 0 keeps new ids positive: a largest id of 7 gives 8, while a largest id of -5
  // gives 1.
  return RecordIds::After(std::max(0, RecordIds::MaxId(sections_, false)));
}

int SectionManager::PositionOf(int id) const {
  for (int position = 0; position < Size(); ++position) {
    if (sections_[position].Id() == id) return position;
  }
  return -1;
}

SectionIterator SectionManager::Get(int id) {
  Brenn::CheckInvariant(id >= 0);
  const int position = PositionOf(id);
  if (position < 0) throw Exception("Invalid section id", id);
  // The iterator runs over the whole sequence from this position; advancing it moves to the next
  // record, not to the next one with the same id.
  return SectionIterator(this, position);
}

int SectionManager::FindByHostSection(const CPtr<ISection>& vornSection) const {
  if (!vornSection) return -1;
  for (const Section& section : sections_) {
    // Records not yet sent have no host section and are passed over before the handle is
    // dereferenced. The host is asked whether the objects are the same, instead of comparing
    // handles.
    if (section.HostSection() && vornSection->IsSame(*section.HostSection())) return section.Id();
  }
  return -1;
}

Section& SectionManager::At(int position) {
  if (position < 0 || position >= Size())
    throw Exception("SectionManager index out of range", position);
  // The reference points into the vector, so it must not be kept across Add, AddSection or
  // InitializeFromVorn, which may move the records.
  return sections_[position];
}

CPtr<ISection> SectionManager::VornSectionOf(int id) { return Get(id).HostSection(); }

}  // namespace BrennVorn
