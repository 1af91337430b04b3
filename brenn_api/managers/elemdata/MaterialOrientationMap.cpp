/*
 * Answers questions about an element's material angle and coordinate system from one host map,
 * which the constructor takes from the host collector. The first question about either table walks
 * the host cursor through LoadEntries and fills a std::map; later questions are plain lookups. The
 * two tables load apart, so asking for angles alone does not read the coordinate systems. Both
 * walks move the same host cursor, so each starts with First and runs to its end within one call.
 */
#include "brenn_api/managers/elemdata/MaterialOrientationMap.h"

#include "brenn_api/access/attributes/AttributeRecord.h"

namespace BrennVorn {

namespace {
constexpr int kDelivered = 1;
}  // namespace

MaterialOrientationMap::MaterialOrientationMap(
    int collectorIndex, const Trel::Caeapi::CPtr<Trel::Caeapi::IElementCollector>& hostCollector,
    int kind)
    : kind_(kind), collectorIndex_(collectorIndex) {
  // Kind 2 asks for the host's kind 3, kind 7 for 0. With a null collector hostMap_ stays null and
  // lookups find nothing.
  if (hostCollector != nullptr) hostMap_ = hostCollector->MaterialOrientationMap(HostKind(kind));
}

// The host cursor delivers the current entry, then moves; the body runs at least
// once because the first entry is current right after First. A later entry for
// an element replaces an earlier one.
template <class Value, class Query>
void MaterialOrientationMap::LoadEntries(std::map<int, Value>& entries, bool& loaded, Query query) {
  if (loaded) return;
  if (hostMap_ != nullptr) {
    hostMap_->First();
    do {
      int element = -1;
      Value value{};
      // An entry that is not delivered is skipped without ending the walk; only Next ends it.
      if (query(*hostMap_, element, value) == kDelivered) entries[element] = value;
    } while (hostMap_->Next() == kDelivered);
  }
  // Set without a host map too: the empty table then counts as read.
  loaded = true;
}

void MaterialOrientationMap::LoadAngles() {
  LoadEntries(angles_, anglesLoaded_,
              [](const Trel::Caeapi::IMaterialOrientationMap& map, int& element, double& angle) {
                return map.GetCurrentAngle(element, angle);
              });
}

void MaterialOrientationMap::LoadCsys() {
  LoadEntries(csys_, csysLoaded_,
              [](const Trel::Caeapi::IMaterialOrientationMap& map, int& element,
                 Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& csys) {
                return map.GetCurrentCsys(element, csys);
              });
}

bool MaterialOrientationMap::HasAngle(int elementId) {
  LoadAngles();
  return angles_.count(elementId) != 0;
}

bool MaterialOrientationMap::HasCsys(int elementId) {
  LoadCsys();
  return csys_.count(elementId) != 0;
}

double MaterialOrientationMap::Angle(int elementId) {
  LoadAngles();
  const auto found = angles_.find(elementId);
  return found != angles_.end() ? found->second : kUnsetDouble;
}

Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> MaterialOrientationMap::Csys(int elementId) {
  LoadCsys();
  const auto found = csys_.find(elementId);
  return found != csys_.end() ? found->second : nullptr;
}

}  // namespace BrennVorn
