// The radius of the cylinders that stand for a collector's beams, which every
// radiation-model writer draws.
#include <initializer_list>
#include <string>

#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/sections/SectionIterator.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/services/MessageList.h"
#include "radiation/writer/WriterText.h"

namespace BrennVorn {

namespace {

constexpr int kBeamProperty = 1806;
constexpr int kSection = 1744;
constexpr int kSectionOrientation = 1745;
constexpr int kSectionOffset = 1746;
constexpr int kRod = 1755, kTube = 1756, kBar = 1757, kBox = 1758, kChan = 1759, kHat = 1760,
              kI = 1761;
constexpr int kBreadth = 1762, kThickness = 1764, kRadius = 1765;
using Brenn::IsUnsetDouble;
using Brenn::kUnsetDouble;
constexpr double kDefaultRadius = 0.001;

const char* Text(int id) { return stSF::Get(id).c_str(); }
bool Is(const std::string& text, int id) { return text == stSF::Get(id); }

}  // namespace

double BeamCylinderRadius(FeModel& fe, ElementIteratorColl& it, const char* format) {
  PhysPropManager& physicals = *fe.GetPhysPropManager();
  const PhysPropIterator property = physicals.Find(it.GetPhysPropId(Text(kBeamProperty)));
  double radius = kUnsetDouble;
  if (property.Index() < physicals.Size()) {
    // The cylinders are drawn from the beam property's section. A property
    // that names none is drawn as a beam without a property is: with the
    // default radius, and a warning that says what is missing where.
    const auto noSection = [&] {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: the beams of element collector \"%s\" have no cross section: their Beam "
          "Property \"%s\" (%d) names none; they are drawn with the default radius of 0.001\n",
          it.CollectorName().c_str(), property.Name().c_str(), property.Id()));
      return kDefaultRadius;
    };
    if (!property.PropExists(Text(kSection))) return noSection();
    const SectionRefValue reference = property.GetSectionRef(Text(kSection));
    const SectionOrientationValue orientation =
        it.GetSectionOrientation(Text(kSectionOrientation));
    const SectionOffsetValue offset = it.GetSectionOffset(Text(kSectionOffset));
    const SectionRefValue section = it.GetSection(0, reference, orientation, offset);
    if (section.ForeSectionId() < 1) return noSection();
    if (section.IsTapered()) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: Tapered beams not yet supported.  They will be exported as normal beams\n"));
    }
    const SectionIterator fore = fe.GetSectionManager()->Get(section.ForeSectionId());
    const std::string& type = fore.TypeName();
    // A dimension the section does not hold stays unset, so that the default
    // radius and its warning stand in for it rather than the unset marker.
    const auto dimension = [&fore, format](std::initializer_list<const char*> names) {
      for (const char* name : names) {
        if (!fore.PropExists(name)) continue;
        const double value = HeldNumber(fore, name, format, "section", kUnsetDouble);
        if (!IsUnsetDouble(value)) return value;
      }
      return kUnsetDouble;
    };
    if (Is(type, kBox) || Is(type, kChan) || Is(type, kI)) {
      const double breadth = dimension({Text(kBreadth)});
      const double thickness = dimension({Text(kThickness)});
      if (!IsUnsetDouble(breadth) && !IsUnsetDouble(thickness))
        radius = (breadth + thickness) * 0.5;
    } else if (Is(type, kTube) || Is(type, kRod)) {
      // Rods hold their radius as "r" and tubes their outer one as "ro", the
      // names the sections are created and written with.
      radius = dimension({Is(type, kRod) ? "r" : "ro", Text(kRadius)});
    } else if (Is(type, kBar) || Is(type, kHat)) {
      return kDefaultRadius;
    }
  }
  if (!IsUnsetDouble(radius)) return radius;
  Brenn::LogWarning(FormatHostMessage(
      "Warning: Unable to get BS radius for elem collector %s.  Using default radius of "
      "0.001\n",
      it.FamilyName().c_str()));
  return kDefaultRadius;
}

}  // namespace BrennVorn
