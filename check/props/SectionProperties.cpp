// Beam and duct cross-sections: fluid area, wall area and outer perimeter by
// section type, per element end, with tapered beams averaged over their ends.
#include <cmath>
#include <initializer_list>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/sections/SectionIterator.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/SolidPropertiesCalculator.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {
namespace {

// Computes the areas and perimeters that beams and ducts multiply by their length. SectionValue
// resolves an element's section and decides between the kept value and a new reading,
// SectionValueAtEnd picks the quantity that suits the recipe, and the two shape functions apply a
// formula per section type. A formula runs only after its dimensions are known to hold values;
// otherwise the result is 0 with defined false. The kept values belong to the calculator, so a run
// of elements must begin with first set.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
using Brenn::kUnsetDouble;

// True when every named dimension of the section holds a value.
bool Available(SectionIterator& section, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (!section.GetB(name)) return false;
  }
  return true;
}

// Call only after Available has accepted the name, or kUnsetDouble could enter a formula as if it
// were a length.
double Dim(SectionIterator& section, const char* name) { return section.GetD(name, kUnsetDouble); }

bool IsSolidSectionType(const std::string& type) {
  // The names must match the result of SectionShapeOf exactly. A type listed here gets zero wall
  // area and perimeter when used for a duct.
  for (const char* name : {"Rod", "Bar", "I", "T", "Chan", "Ansys-Hat", "H", "L", "Ansys-Z", "Hexa",
                           "Cross", "Trapezoidal"}) {
    if (type == name) return true;
  }
  return false;
}

// The keyed-in value of a section property, defined when it holds a value.
double KeyedIn(SectionIterator& section, const char* name, bool& defined) {
  defined = Available(section, {name});
  return defined ? Dim(section, name) : 0.0;
}

const char* const kNoSection = "No section defined for element collector = %s";

}  // namespace

// The area inside the walls of a hollow section. Types without their own formula fall back to the
// stored "Area", so a duct of solid section counts its full cross-section as fluid.
double BeamSectionFluidArea(SectionIterator& s, bool& defined) {
  defined = false;
  const std::string type = SectionShapeOf(s.TypeName());
  if (type == "Tube" || type == "Thermal-Tube1") {
    if (!Available(s, {"ri"})) return 0.0;
    defined = true;
    const double ri = Dim(s, "ri");
    return kPi * ri * ri;
  }
  if (type == "Box") {
    if (!Available(s, {"w", "h", "ttb", "tss"})) return 0.0;
    defined = true;
    // Each wall thickness is taken off twice, once per side: w = 10, h = 6, tss = 1 and ttb = 0.5
    // give 8 × 5 = 40.
    return (Dim(s, "w") - 2 * Dim(s, "tss")) * (Dim(s, "h") - 2 * Dim(s, "ttb"));
  }
  if (type == "Box1") {
    if (!Available(s, {"w", "h", "tt", "tb", "tl", "tr"})) return 0.0;
    defined = true;
    return (Dim(s, "w") - Dim(s, "tl") - Dim(s, "tr")) *
           (Dim(s, "h") - Dim(s, "tt") - Dim(s, "tb"));
  }
  if (type == "Thermal-Box1") {
    if (!Available(s, {"wi", "hi"})) return 0.0;
    defined = true;
    return Dim(s, "wi") * Dim(s, "hi");
  }
  if (type == "Polygon") {
    if (!Available(s, {"n", "l", "t"})) return 0.0;
    defined = true;
    const double n = Dim(s, "n");
    const double k = std::tan(kPi / n);
    // Moving each side of a regular polygon inward by t shortens it by 2t·tan(π/n). For n = 4, l =
    // 10 and t = 1 the tangent is 1, the inner side 8 and the area 4 × 64 / 4 = 64, the square of
    // 8.
    const double a = Dim(s, "l") - 2 * Dim(s, "t") * k;
    return n * a * a / (4 * k);
  }
  if (type == "Key In") return KeyedIn(s, "Fluid Area", defined);
  return KeyedIn(s, "Area", defined);
}

// The outer outline of the section, used for the surface of beams and duct walls. Types with no
// row return 0 and stay undefined.
double BeamSectionExternalPerimeter(SectionIterator& s, bool& defined) {
  defined = false;
  const std::string type = SectionShapeOf(s.TypeName());
  // Each row: the type, the dimensions it needs and its formula.
  const auto row = [&](std::initializer_list<const char*> names, auto formula) {
    if (!Available(s, names)) return 0.0;
    defined = true;
    return formula();
  };
  const auto d = [&](const char* name) { return Dim(s, name); };
  if (type == "Rod") return row({"r"}, [&] { return kTwoPi * d("r"); });
  if (type == "Tube") return row({"ro"}, [&] { return kTwoPi * d("ro"); });
  if (type == "Thermal-Tube1") return row({"ri", "t"}, [&] { return kTwoPi * (d("ri") + d("t")); });
  if (type == "Bar" || type == "Box" || type == "Box1")
    return row({"w", "h"}, [&] { return 2 * (d("w") + d("h")); });
  // The wall adds tw at both ends of each inner side: wi = 4, hi = 2 and tw = 0.5 give 2 × (5 + 3)
  // = 16.
  if (type == "Thermal-Box1")
    return row({"wi", "hi", "tw"}, [&] { return 2 * (d("wi") + d("hi") + 4 * d("tw")); });
  if (type == "I" || type == "Ansys-Z")
    return row({"h", "wbf", "wtf", "tw"},
               [&] { return 2 * d("wbf") + 2 * d("wtf") + 2 * d("h") - 2 * d("tw"); });
  if (type == "T") return row({"w", "h"}, [&] { return 2 * d("w") + 2 * d("h"); });
  if (type == "Chan")
    return row({"w", "h", "tw"}, [&] { return 4 * d("w") + 2 * d("h") - 2 * d("tw"); });
  if (type == "Ansys-Hat")
    return row({"wlb", "wrb", "wh", "h", "tlb", "trb", "th", "tls", "trs"}, [&] {
      return 2 * d("wlb") + 2 * d("wrb") + 2 * d("wh") + 4 * d("h") - 2 * d("th") - 2 * d("tls") -
             2 * d("trs");
    });
  if (type == "H")
    return row({"w", "h", "tw", "tf"},
               [&] { return 2 * d("w") + 2 * d("tf") + 4 * d("h") - 2 * d("tw"); });
  if (type == "L") return row({"lh", "lv"}, [&] { return 2 * d("lh") + 2 * d("lv"); });
  if (type == "Hexa")
    return row({"h", "w", "ws"}, [&] {
      // Four slanted edges and two flat ones: h = 8, ws = 3 and w = 10 give 4 × 5 + 2 × 4 = 28.
      const double half = d("h") / 2;
      return 4 * std::sqrt(d("ws") * d("ws") + half * half) + 2 * (d("w") - 2 * d("ws"));
    });
  if (type == "Cross")
    return row({"wb", "h", "th"}, [&] { return 2 * (d("wb") + d("th")) + 2 * d("h"); });
  if (type == "Trapezoidal")
    return row({"wb", "wt", "h"}, [&] {
      // Half the difference in width is the horizontal run of each slanted side: wb = 10, wt = 4
      // and h = 4 give 2 × 5 + 14 = 24.
      const double slope = (d("wb") - d("wt")) / 2;
      return 2 * std::sqrt(slope * slope + d("h") * d("h")) + d("wb") + d("wt");
    });
  if (type == "Polygon") return row({"n", "l"}, [&] { return d("n") * d("l"); });
  if (type == "Key In") return KeyedIn(s, "External Perimeter", defined);
  return 0.0;
}

// Reads one end's section. A missing section leaves the value undefined, which is distinct from
// the defined 0 of a duct without a wall. For a perimeter the wall argument has no effect.
double SolidPropertiesCalculator::SectionValueAtEnd(int sectionId, const std::string& recipe,
                                                    bool wall, bool perimeter, bool& defined) {
  defined = false;
  SectionManager& sections = *model_.GetSectionManager();
  if (sectionId < 1 || !sections.Exists(sectionId)) return 0.0;
  SectionIterator section = sections.Get(sectionId);
  if (recipe == "Beam") {
    // A beam has no fluid, so its area is the stored "Area" whatever wall says.
    return perimeter ? BeamSectionExternalPerimeter(section, defined)
                     : KeyedIn(section, "Area", defined);
  }
  if (perimeter || wall) {
    if (IsSolidSectionType(SectionShapeOf(section.TypeName()))) {
      // A duct of solid section has no wall.
      defined = true;
      return 0.0;
    }
    return perimeter ? BeamSectionExternalPerimeter(section, defined)
                     : KeyedIn(section, "Area", defined);
  }
  return BeamSectionFluidArea(section, defined);
}

// Reuses the kept value only for a constant section. A tapered one is evaluated for every element,
// because its end sections can change along the run.
double SolidPropertiesCalculator::SectionValue(const ElementIteratorColl& element, bool& defined,
                                               bool wall, bool perimeter, bool first) {
  const SectionRefValue reference = element.GetSectionRef("section");
  const SectionRefValue value = element.GetSection(element.ElementIndex(), reference,
                                                   SectionOrientationValue(), SectionOffsetValue());
  // Perimeter, wall area and fluid area have separate slots, since a duct asks for all three in
  // one pass.
  DefinedValue& kept = perimeter ? sectionPerimeter_ : wall ? sectionArea_ : sectionFluidArea_;
  // The perimeter asks the collector's reference whether the beam tapers.
  const bool tapered = perimeter ? reference.IsTapered() : value.IsTapered();
  if (!first && !tapered) {
    defined = kept.defined;
    return kept.value;
  }
  const std::string& recipe = element.RecipeName();
  double result = 0.0;
  if (value.IsTapered()) {
    bool foreDefined = false;
    bool aftDefined = false;
    const double fore =
        SectionValueAtEnd(value.ForeSectionId(), recipe, wall, perimeter, foreDefined);
    const double aft = SectionValueAtEnd(value.AftSectionId(), recipe, wall, perimeter, aftDefined);
    // Ends of 2 and 4 give 3. Both ends must be defined for the mean to count as defined.
    result = (fore + aft) / 2;
    defined = foreDefined && aftDefined;
  } else {
    // A constant section is held in the fore id, so the aft id is not read.
    result = SectionValueAtEnd(value.ForeSectionId(), recipe, wall, perimeter, defined);
  }
  // The same note covers a missing section and a section lacking a needed dimension.
  if (!defined) AddMessage(kNoSection, element.CollectorName());
  kept.value = result;
  kept.defined = defined;
  return result;
}

double SolidPropertiesCalculator::GetSectionArea(const ElementIteratorColl& element, bool& defined,
                                                 bool wall, bool first) {
  return SectionValue(element, defined, wall, false, first);
}

// Passes wall as true only to fill the parameter; the perimeter flag decides the slot and the
// reading.
double SolidPropertiesCalculator::GetSectionPerimeter(const ElementIteratorColl& element,
                                                      bool& defined, bool first) {
  return SectionValue(element, defined, true, true, first);
}

}  // namespace BrennVorn
