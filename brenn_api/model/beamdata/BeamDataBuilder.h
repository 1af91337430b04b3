// Readers of the beam-section data of an element collector.
//
// Each entry point that builds a model keeps one builder on its own stack and
// hands its address to the model, which passes it to the element manager. The
// base builder reads the cross section and the section's orientation and offset
// from the host element collector's properties; JexBeamDataBuilder also reads the
// section of both beam ends from the collector's mesh collector.
//
// Missing host objects give false; the element manager's lookup errors pass
// through. A value of another kind than asked is dropped, leaving the caller's
// output as it was.
#pragma once

#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class ElementManager;

class BeamDataBuilder {
 public:
  using SectionValuePtr = Trel::Caeapi::CPtr<Trel::Caeapi::ISectionValue>;
  using OrientationValuePtr = Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOrientationValue>;
  using OffsetValuePtr = Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOffsetValue>;

  BeamDataBuilder() = default;
  virtual ~BeamDataBuilder() = default;

  // The "section" property of the collector's host element collector. True when
  // it is a section value, which then replaces what section held. The orientation
  // and offset arguments are not read or written.
  virtual bool ReadSection(SectionValuePtr& section, OrientationValuePtr* orientation,
                           OffsetValuePtr* offset, const ElementManager& manager,
                           int collectorIndex);
  // Stores the "section_orientation" and "section_offset" properties of the
  // collector's host element collector, each only when it is of its kind. Always
  // false, also when both were stored.
  virtual bool ReadOrientationAndOffset(const ElementManager& manager, int collectorIndex,
                                        OrientationValuePtr& orientation, OffsetValuePtr& offset);
};

class JexBeamDataBuilder : public BeamDataBuilder {
 public:
  // The "section" property of the collector's mesh collector, read once for the
  // fore and once more for the aft end. True when it is a section value.
  virtual bool ReadSections(SectionValuePtr& fore, SectionValuePtr& aft,
                            const ElementManager& manager, int collectorIndex);
};

}  // namespace BrennVorn
