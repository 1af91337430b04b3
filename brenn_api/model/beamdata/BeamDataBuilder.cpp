#include "brenn_api/model/beamdata/BeamDataBuilder.h"

#include "brenn_api/managers/elements/ElementManager.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IPropertyTable;

// The named property as the typed value asked for; empty when the table has no
// such property or it is of another kind (the fetched value is then released).
template <class Typed>
CPtr<Typed> TypedProperty(const IPropertyTable& table, const char* name) {
  return Trel::Caeapi::dynamic_pointer_cast<const Typed>(table.Property(name));
}

// The property table of the collector's host element collector; empty when the
// host has no collector or no table.
CPtr<IPropertyTable> ElementCollectorTable(const ElementManager& manager, int collectorIndex) {
  const auto collector = manager.GetElementCollector(collectorIndex);
  return collector ? collector->PropertyTable() : CPtr<IPropertyTable>();
}

}  // namespace

bool BeamDataBuilder::ReadSection(SectionValuePtr& section, OrientationValuePtr*, OffsetValuePtr*,
                                  const ElementManager& manager, int collectorIndex) {
  const auto table = ElementCollectorTable(manager, collectorIndex);
  if (!table) return false;
  auto value = TypedProperty<Trel::Caeapi::ISectionValue>(*table, "section");
  if (!value) return false;
  section = std::move(value);
  return true;
}

bool BeamDataBuilder::ReadOrientationAndOffset(const ElementManager& manager, int collectorIndex,
                                               OrientationValuePtr& orientation,
                                               OffsetValuePtr& offset) {
  const auto table = ElementCollectorTable(manager, collectorIndex);
  if (!table) return false;
  if (auto value =
          TypedProperty<Trel::Caeapi::ISectionOrientationValue>(*table, "section_orientation")) {
    orientation = std::move(value);
  }
  if (auto value = TypedProperty<Trel::Caeapi::ISectionOffsetValue>(*table, "section_offset")) {
    offset = std::move(value);
  }
  return false;
}

bool JexBeamDataBuilder::ReadSections(SectionValuePtr& fore, SectionValuePtr& aft,
                                      const ElementManager& manager, int collectorIndex) {
  const auto mesh = manager.GetMeshCollector(collectorIndex);
  if (!mesh) return false;
  const auto table = mesh->PropertyTable();
  if (!table) return false;
  auto value = TypedProperty<Trel::Caeapi::ISectionValue>(*table, "section");
  if (!value) return false;
  fore = std::move(value);
  aft = TypedProperty<Trel::Caeapi::ISectionValue>(*table, "section");
  return true;
}

}  // namespace BrennVorn
