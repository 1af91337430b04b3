/*
 * Builds the XML list of beam cross-sections from the model's sections, adding computed perimeters
 * and flow values to the dimensions read. It first walks the beam and duct collectors, so that the
 * derived sections of tapered beams exist before the sections are listed. Each section is then
 * matched by type name to a row of a fixed table, which says what to read, in which order to write
 * it and which formulas to apply. Missing and unset values are settled as they are read, and one
 * unset dimension turns the computed values of that section into the unset mark.
 */
#include "solver_input/mesh/ScxBeamSectionWriter.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/sections/SectionIterator.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/services/HostServices.h"
#include "solver_input/core/UnheldValues.h"
#include "solver_input/mesh/MeshTexts.h"

namespace BrennVorn {

namespace mt = mesh_text;

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

using Dims = std::vector<double>;
using Formula = std::function<double(const Dims&)>;

// One written dimension: the string-table id of its element name and the
// index of the value read.
struct OutputDimension {
  int nameId;
  // Counts in the row's read list, not in the written order: Tube reads ri, ro and writes kDim1
  // from index 1, so ro comes out first.
  int source;
};

// A section shape: the host's type name, the written type, the dimensions
// read (in order), the dimensions written and the perimeter and flow formulas
// (flow formulas absent for solid shapes).
struct Shape {
  const char* typeName;
  const char* writtenType;
  // This order fixes what d[0], d[1] and so on mean in the row's formulas and in the source
  // indices of written, so moving a name means changing both.
  std::vector<const char*> read;
  std::vector<OutputDimension> written;
  Formula perimeter;
  Formula flowArea;
  // Called whenever flowArea is set, without a check of its own, so a row must give both or
  // neither; calling an empty std::function throws.
  Formula flowPerimeter;
};

// The wall takes t * tan(pi / n) off each end of an outer side l: n = 4, l = 10, t = 1 gives 10 -
// 2 * 1 = 8.
double PolygonInnerSide(const Dims& d) { return d[1] - 2.0 * d[2] * std::tan(kPi / d[0]); }

const std::vector<Shape>& Shapes() {
  using namespace mesh_text;  // the ids of the dimension names
  // Built once, on the first call, and shared by later calls, so the reference returned stays
  // valid and looking up a section does not build the table again.
  static const std::vector<Shape> shapes = {
      {"Rod",
       "ROD",
       {"r"},
       {{kDim1, 0}},
       [](const Dims& d) { return kTwoPi * d[0]; },
       nullptr,
       nullptr},
      {"Tube",
       "TUBE",
       {"ri", "ro"},
       {{kDim1, 1}, {kDim2, 0}},
       [](const Dims& d) { return kTwoPi * d[1]; },
       [](const Dims& d) { return kPi * d[0] * d[0]; },
       [](const Dims& d) { return kTwoPi * d[0]; }},
      {"Thermal-Tube1",
       "TUBEI",
       {"t", "ri"},
       {{kDimR, 1}, {kDimT, 0}},
       [](const Dims& d) { return kTwoPi * (d[1] + d[0]); },
       [](const Dims& d) { return kPi * d[1] * d[1]; },
       [](const Dims& d) { return kTwoPi * d[1]; }},
      {"Bar",
       "BAR",
       {"w", "h"},
       {{kDim1, 0}, {kDim2, 1}},
       [](const Dims& d) { return 2 * d[1] + 2 * d[0]; },
       nullptr,
       nullptr},
      {"Box",
       "BOX",
       {"w", "h", "ttb", "tss"},
       {{kDim1, 0}, {kDim2, 1}, {kDim3, 2}, {kDim4, 3}},
       [](const Dims& d) { return 2 * (d[0] + d[1]); },
       [](const Dims& d) { return (d[0] - 2 * d[3]) * (d[1] - 2 * d[2]); },
       [](const Dims& d) { return 2 * ((d[0] - 2 * d[3]) + (d[1] - 2 * d[2])); }},
      {"Box1",
       "BOX1",
       {"w", "h", "tt", "tb", "tl", "tr"},
       {{kDim1, 0}, {kDim2, 1}, {kDim3, 2}, {kDim4, 3}, {kDim5, 5}, {kDim6, 4}},
       [](const Dims& d) { return 2 * (d[0] + d[1]); },
       [](const Dims& d) { return (d[0] - d[4] - d[5]) * (d[1] - d[2] - d[3]); },
       [](const Dims& d) { return 2 * ((d[0] - d[4] - d[5]) + (d[1] - d[2] - d[3])); }},
      {"Thermal-Box1",
       "BOXI",
       {"wi", "hi", "tw"},
       {{kDim1, 1}, {kDim2, 0}, {kDimT, 2}},
       [](const Dims& d) { return 2 * (d[0] + d[1] + 4 * d[2]); },
       [](const Dims& d) { return d[0] * d[1]; },
       [](const Dims& d) { return 2 * (d[1] + d[0]); }},
      {"I",
       "I",
       {"h", "wbf", "wtf", "tw", "tbf", "ttf"},
       {{kDim1, 0}, {kDim2, 1}, {kDim3, 2}, {kDim4, 3}, {kDim5, 4}, {kDim6, 5}},
       [](const Dims& d) { return 2 * d[2] + 2 * d[1] + 2 * d[0] - 2 * d[3]; },
       nullptr,
       nullptr},
      {"T",
       "T",
       {"w", "h", "tw", "tf"},
       {{kDim1, 0}, {kDim2, 1}, {kDim3, 3}, {kDim4, 2}},
       [](const Dims& d) { return 2 * d[1] + 2 * d[0]; },
       nullptr,
       nullptr},
      {"Chan",
       "CHAN",
       {"w", "h", "tw", "tf"},
       {{kDim1, 0}, {kDim2, 1}, {kDim3, 3}, {kDim4, 2}},
       [](const Dims& d) { return 2 * d[1] + 2 * d[0] + 2 * (d[0] - d[2]); },
       nullptr,
       nullptr},
      {"Ansys-Hat",
       "HATS",
       {"wlb", "wrb", "wh", "h", "tlb", "trb", "th", "tls", "trs"},
       {{kDim1, 0},
        {kDim2, 1},
        {kDim3, 2},
        {kDim4, 3},
        {kDimT1, 4},
        {kDimT2, 5},
        {kDimT3, 6},
        {kDimT4, 7},
        {kDimT5, 8}},
       [](const Dims& d) {
         // The thicknesses d[4] and d[5] are written as dimensions but do not enter the perimeter,
         // as the height each adds at a free end is taken off the web beside it.
         return 2 * d[2] + 2 * d[0] + 2 * d[1] + 4 * d[3] - 2 * d[7] - 2 * d[8] - 2 * d[6];
       },
       nullptr,
       nullptr},
      {"H",
       "H",
       {"w", "h", "tf", "tw"},
       {{kDim1, 0}, {kDim2, 2}, {kDim3, 1}, {kDim4, 3}},
       [](const Dims& d) { return 2 * (d[1] - d[3]) + 2 * (d[2] + d[0]) + 2 * d[1]; },
       nullptr,
       nullptr},
      {"L",
       "L",
       {"lh", "lv", "th", "tv"},
       {{kDim1, 0}, {kDim2, 1}, {kDim3, 2}, {kDim4, 3}},
       [](const Dims& d) { return 2 * d[1] + 2 * d[0]; },
       nullptr,
       nullptr},
      {"Ansys-Z",
       "Z",
       {"wbf", "wtf", "h", "tbf", "ttf", "tw"},
       {{kDimW1, 0}, {kDimW2, 1}, {kDimW3, 2}, {kDimT1, 3}, {kDimT2, 4}, {kDimT3, 5}},
       [](const Dims& d) { return 2 * d[0] + 2 * d[1] + 2 * d[2] - 2 * d[5]; },
       nullptr,
       nullptr},
      {"Hexa",
       "HEXA",
       {"h", "w", "ws"},
       {{kDim1, 2}, {kDim2, 1}, {kDim3, 0}},
       [](const Dims& d) {
         // Four slanted edges, each the hypotenuse of ws and half of h, plus two flat edges of w -
         // 2 * ws: h = 8, w = 10, ws = 3 gives 4 * 5 + 2 * 4 = 28.
         return 4 * std::sqrt(d[2] * d[2] + (d[0] / 2) * (d[0] / 2)) + 2 * (d[1] - 2 * d[2]);
       },
       nullptr,
       nullptr},
      {"Cross",
       "CROSS",
       {"wb", "h", "tv", "th"},
       {{kDim1, 0}, {kDim2, 2}, {kDim3, 1}, {kDim4, 3}},
       [](const Dims& d) { return 2 * (d[3] + d[0]) + 2 * d[1]; },
       nullptr,
       nullptr},
      {"Trapezoidal",
       "TRAPEZE",
       {"wb", "wt", "h"},
       {{kDimA, 0}, {kDimB, 2}, {kDimC, 1}},
       [](const Dims& d) {
         // The horizontal run of each slanted edge: wb = 10, wt = 4, h = 4 gives a run of 3,
         // slanted edges of 5 and a perimeter of 24. It is squared below, so either parallel side
         // may be the longer one.
         const double half = (d[0] - d[1]) / 2;
         return 2 * std::sqrt(d[2] * d[2] + half * half) + d[1] + d[0];
       },
       nullptr,
       nullptr},
      {"Polygon",
       "Polygon",
       {"n", "l", "t"},
       {{kNumberSides, 0}, {kSideLength, 1}, {kWallThickness, 2}},
       [](const Dims& d) { return d[0] * d[1]; },
       [](const Dims& d) {
         const double s = PolygonInnerSide(d);
         // The area of a regular polygon from its side: n = 4 and s = 8 gives 4 * 64 / (4 * 1) =
         // 64.
         return d[0] * s * s / (4 * std::tan(kPi / d[0]));
       },
       [](const Dims& d) { return d[0] * PolygonInnerSide(d); }},
      {"Key In",
       "User Defined Properties",
       {"Solid Area", "Fluid Area", "External Perimeter", "Wetted Perimeter"},
       {{kSolidArea, 0}, {kFluidArea, 1}, {kExternalPerimeter, 2}, {kWettedPerimeter, 3}},
       [](const Dims& d) { return d[2]; },
       [](const Dims& d) { return d[1]; },
       [](const Dims& d) { return d[3]; }},
  };
  return shapes;
}

Brenn::XmlValueElement Number(const char* name, double value) {
  Brenn::XmlValueElement element(name);
  element.AddDouble(value);
  return element;
}

Brenn::XmlElement CrossSection(const SectionIterator& section, const Shape& shape) {
  Brenn::XmlElement element(mt::Text(mt::kBeamCrossSection));
  element.AddAttribute(Brenn::FormatXmlAttribute(mt::Text(scx_name::kUid), section.Id()));
  // A section name can hold characters such as & or <, so it is escaped before it goes into the
  // attribute.
  element.AddAttribute(
      Brenn::FormatXmlAttribute(mt::Text(scx_name::kUname), Brenn::XmlEscape(section.Name())));
  element.AddAttribute(Brenn::FormatXmlAttribute(mt::Text(scx_name::kType), shape.writtenType));
  Dims dims;
  for (const char* name : shape.read)
    dims.push_back(ScxBeamSectionWriter::GetSectionDouble(section, name));
  // The area comes from the section itself rather than from a formula, so an unset dimension does
  // not affect it.
  const double area = ScxBeamSectionWriter::GetSectionDouble(section, mt::Text(mt::kArea));
  // A value computed from a dimension that holds the mark is not known either.
  const bool known = std::none_of(dims.begin(), dims.end(), Brenn::IsUnsetDouble);
  // One marked dimension switches off all formulas of the section, even one that does not use it.
  // A dimension read as 0 counts as known and is computed with.
  const auto computed = [&](const Formula& formula) {
    return known ? formula(dims) : Brenn::kUnsetDouble;
  };
  element.AddValue(Number(mt::CText(mt::kCrossSectionalArea), area));
  element.AddValue(Number(mt::CText(mt::kPerimeter), computed(shape.perimeter)));
  // Solid shapes leave the formula empty, so their flow elements are left out rather than written
  // as 0.
  if (shape.flowArea) {
    element.AddValue(Number(mt::CText(mt::kFlowCrossSectionalArea), computed(shape.flowArea)));
    element.AddValue(Number(mt::CText(mt::kFlowPerimeter), computed(shape.flowPerimeter)));
  }
  Brenn::XmlElement dimensions(mt::Text(mt::kDimensions));
  for (const OutputDimension& out : shape.written)
    dimensions.AddValue(Number(mt::CText(out.nameId), dims[static_cast<std::size_t>(out.source)]));
  element.AddChild(std::move(dimensions));
  return element;
}

}  // namespace

double ScxBeamSectionWriter::GetSectionDouble(const SectionIterator& section,
                                              const std::string& name) {
  if (!section.PropExists(name.c_str())) {
    HostServices::Get().LogLine("Vorn Thermal/Flow export: Warning, beam section property " + name +
                                " not found, writing 0.0\n");
    return 0.0;
  }
  // A dimension the section does not hold is written as 0, and the mark as
  // the mark; each is named.
  const std::string object = ObjectName("beam section", section.Name());
  if (!section.GetB(name.c_str())) return ScxUnheld::Zero(object, name);
  const double value = section.GetD(name.c_str(), Brenn::kUnsetDouble);
  return Brenn::IsUnsetDouble(value) ? ScxUnheld::Mark(object, name) : value;
}

// Works by side effect: the sections returned for the single elements are dropped, because asking
// for them is what adds the derived sections to the model.
void ScxBeamSectionWriter::ResolveBeamSections() {
  ElementManager& manager = *model_.GetElementManager();
  const char* sectionName = mt::CText(mt::kSection);
  for (int index = 0; index < manager.NumCollectors(); ++index) {
    CollectorElementRange range(manager, index);
    ElementIteratorColl& it = range.Iterator();
    // An empty collector has no current element to read a section reference from.
    if (it.Done()) continue;
    if (it.RecipeName() != mt::Text(mt::kBeamRecipe) &&
        it.RecipeName() != mt::Text(mt::kDuctRecipe))
      continue;
    const SectionRefValue reference = it.GetSectionRef(sectionName);
    const SectionRefValue first =
        it.GetSection(0, reference, SectionOrientationValue(), SectionOffsetValue());
    // Taper may show on the reference or on the section it resolves to, and either is enough to
    // visit each element. For an untapered collector the one call above suffices.
    if (!reference.IsTapered() && !first.IsTapered()) continue;
    // Each element of a tapered beam has sections of its own.
    for (it.Rewind(); !it.Done(); ++it)
      it.GetSection(it.ElementIndex(), it.GetSectionRef(sectionName), SectionOrientationValue(),
                    SectionOffsetValue());
  }
}

Brenn::XmlElement ScxBeamSectionWriter::WriteBeamCrossSections() {
  // Must come before the walk over the section manager, which would otherwise miss the derived
  // sections of tapered beams.
  ResolveBeamSections();
  Brenn::XmlElement list(mt::Text(mt::kBeamCrossSectionList));
  SectionManager* sections = model_.GetSectionManager();
  for (SectionIterator section(sections); !section.Done(); ++section) {
    const std::vector<Shape>& shapes = Shapes();
    const std::string typeName = SectionShapeOf(section.TypeName());
    // The name from SectionShapeOf must equal typeName exactly, case included. The written type
    // plays no part: Thermal-Tube1 is found by that name and written as TUBEI.
    const auto shape = std::find_if(shapes.begin(), shapes.end(),
                                    [&typeName](const Shape& s) { return typeName == s.typeName; });
    if (shape != shapes.end()) {
      list.AddChild(CrossSection(section, *shape));
    } else {
      // Passed over, as the file has no cross-section of that shape; the log
      // says so, since a beam that names the section loses its dimensions.
      HostServices::Get().LogLine("Vorn Thermal/Flow export: Warning, beam section " +
                                  section.Name() + " of shape " + section.TypeName() +
                                  " is not written: the file has no cross-section of that shape\n");
    }
  }
  return list;
}

}  // namespace BrennVorn
