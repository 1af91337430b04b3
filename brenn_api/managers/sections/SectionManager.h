// The beam cross-sections of the model.
//
// The model loads the host's sections once (ids 1, 2, 3 ... in the host's order:
// each section read gets the number of records already held plus 1); the element
// manager adds sections it meets on beam collectors (AddSection); an importer adds
// its sections (Add) and the model then creates them in the host (SendToVorn).
// The manager is also the attribute agent's link from section ids to host
// sections. Lookups by id search linearly: a model has few sections.
//
// Sending creates one host section per record, in order: the record's type name
// and name, then every cached attribute whose name the new section's property
// table knows (each one it does not know is counted and named, ValuesLost), a
// double value receiving the attribute's double converted by the
// host value's unit and an integer value the attribute's integer. An unset double
// (-777777) is not written: the host keeps its own "not given" state instead of
// receiving the marker as a dimension. The send returns -1 at the first section
// the host refuses (no section or no property table); records sent before keep
// their host sections.
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/agent/LostValues.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/managers/sections/Section.h"
#include "brenn_api/managers/sections/SectionIterator.h"

namespace BrennVorn {

class SectionManager : public SectionLink {
 public:
  using VornManager = Trel::Caeapi::ISectionManager;

  SectionManager();
  ~SectionManager() override;
  SectionManager(const SectionManager&) = delete;
  SectionManager& operator=(const SectionManager&) = delete;

  // Keeps the host manager and appends its sections. -1 for a null handle
  // (nothing changes), else 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<VornManager>& vornManager);
  // Creates every record in the host (see above); -1 for a null handle or a
  // refused section, 0 otherwise (also without records).
  int SendToVorn(const Trel::Caeapi::Ptr<VornManager>& vornManager);

  // Appends a record with these values (attributes copied), not derived, no host
  // section.
  void Add(const std::string& typeName, int id, const std::string& name,
           const Attributes& attributes);
  // Appends a copy of a ready record.
  void AddSection(const Section& section);

  // The iterator on the first section with the id. Throws Brenn::Invariant for an
  // id below 0 and BrennVorn::Exception "Invalid section id" carrying the id when
  // no section has it.
  SectionIterator Get(int id);
  // The id of the first record whose host section the given one reports as the
  // same object; -1 when none (also for a null handle).
  int FindByHostSection(const Trel::Caeapi::CPtr<Trel::Caeapi::ISection>& vornSection) const;
  bool Exists(int id) const { return PositionOf(id) >= 0; }
  int Size() const { return static_cast<int>(sections_.size()); }
  // The id for a new record: one past the largest id held (1 when none), so
  // that it is no record's, whatever ids the records were given. Throws
  // BrennVorn::Exception "No id left after" when the largest is INT_MAX.
  int NextId() const;

  // The record at a position; throws BrennVorn::Exception "SectionManager index
  // out of range" carrying the position outside the records.
  Section& At(int position);

  // The agent's link: the host section of the section with the id (null when it
  // has none); the failures of Get.
  Trel::Caeapi::CPtr<Trel::Caeapi::ISection> VornSectionOf(int id) override;
  bool HasSection(int id) override { return Exists(id); }

  // The values SendToVorn found no host property for.
  int ValuesLost() const { return lost_.Count(); }
  // Those of them that were no finite numbers in the host's units.
  int ValuesNotFinite() const { return lost_.NotFinite(); }

 private:
  // The position of the first record with the id; -1 when none.
  int PositionOf(int id) const;
  // Writes the record's cached attributes onto the new section's property table.
  void WriteAttributes(const Attributes& attributes, Trel::Caeapi::IPropertyTable& vornTable,
                       const std::string& object);

  std::vector<Section> sections_;
  LostValues lost_;
  Trel::Caeapi::CPtr<VornManager> vornManager_;
};

}  // namespace BrennVorn
