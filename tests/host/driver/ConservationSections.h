// The beam sections of the conservation state: the solver input file holds a
// section's dimensions, its area and the perimeters and flow values the
// writer computes from the dimensions. Each is checked here against the
// dimensions the state gave, converted to the file's units by the factors of
// HostQuantities.h, with the shapes' formulas written down here; and the
// hosts that read the file must hold the dimensions and the area in their
// own units. A section whose dimension is the not-set mark or not set at all
// is named by the export (the values computed from it mean nothing), or its
// numbers must be right all the same.
#pragma once

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/HostQuantities.h"
#include "host/driver/LogNames.h"
#include "host/driver/SolverXmlValues.h"
#include "host/standin/Store.h"

namespace conservation_sections {

using host_quantities::Convert;
using host_quantities::Quantity;
using host_quantities::QuantityNamed;
using log_names::NamedNotWritten;
using log_names::NamedTogether;

// The not-set mark, the same number in every unit system.
constexpr double kMark = -777777;

// A section of the state, with its values (in the writing host's units), and
// those it holds as the mark or not set at all.
struct Section {
  std::string type;  // the host's shape keyword
  std::string name;
  std::map<std::string, double> values;
  std::set<std::string> marked;
  std::set<std::string> unset;
};

// The sections of the state as it is written.
inline std::vector<Section> SectionsOf(const standin::Store& store) {
  std::vector<Section> sections;
  for (const auto& [key, s] : store.sections) {
    Section section{s.typeName, s.name, {}, {}, {}};
    if (const standin::PropertySetData* set = store.FindPropertySet(key))
      for (const auto& p : set->properties) {
        if (p->kind != standin::ValueKind::Double) continue;
        if (p->unset)
          section.unset.insert(p->name);
        else if (p->number == kMark)
          section.marked.insert(p->name);
        else
          section.values[p->name] = p->number;
      }
    sections.push_back(section);
  }
  return sections;
}

using Dims = std::map<std::string, double>;
using Formula = std::function<double(const Dims&)>;

// A shape as the file holds it: its type, the elements of its dimensions
// (element, dimension), and its perimeter and flow values (empty when the
// shape has none).
struct Shape {
  const char* hostType;
  const char* fileType;
  std::vector<std::pair<const char*, const char*>> dimensions;
  Formula perimeter;
  Formula flowArea;
  Formula flowPerimeter;
};

inline const std::vector<Shape>& Shapes() {
  constexpr double pi = 3.14159265358979323846;
  static const std::vector<Shape> shapes = {
      {"Rod", "ROD", {{"DIM1", "r"}}, [](const Dims& d) { return 2 * pi * d.at("r"); }, {}, {}},
      {"Tube",
       "TUBE",
       {{"DIM1", "ro"}, {"DIM2", "ri"}},
       [](const Dims& d) { return 2 * pi * d.at("ro"); },
       [](const Dims& d) { return pi * d.at("ri") * d.at("ri"); },
       [](const Dims& d) { return 2 * pi * d.at("ri"); }},
      {"Thermal-Tube1",
       "TUBEI",
       {{"R", "ri"}, {"T", "t"}},
       [](const Dims& d) { return 2 * pi * (d.at("ri") + d.at("t")); },
       [](const Dims& d) { return pi * d.at("ri") * d.at("ri"); },
       [](const Dims& d) { return 2 * pi * d.at("ri"); }},
      {"Bar",
       "BAR",
       {{"DIM1", "w"}, {"DIM2", "h"}},
       [](const Dims& d) { return 2 * (d.at("w") + d.at("h")); },
       {},
       {}},
      {"Box",
       "BOX",
       {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "ttb"}, {"DIM4", "tss"}},
       [](const Dims& d) { return 2 * (d.at("w") + d.at("h")); },
       [](const Dims& d) { return (d.at("w") - 2 * d.at("tss")) * (d.at("h") - 2 * d.at("ttb")); },
       [](const Dims& d) {
         return 2 * (d.at("w") - 2 * d.at("tss")) + 2 * (d.at("h") - 2 * d.at("ttb"));
       }},
      {"Box1",
       "BOX1",
       {{"DIM1", "w"},
        {"DIM2", "h"},
        {"DIM3", "tt"},
        {"DIM4", "tb"},
        {"DIM5", "tr"},
        {"DIM6", "tl"}},
       [](const Dims& d) { return 2 * (d.at("w") + d.at("h")); },
       [](const Dims& d) {
         return (d.at("w") - d.at("tl") - d.at("tr")) * (d.at("h") - d.at("tt") - d.at("tb"));
       },
       [](const Dims& d) {
         return 2 * (d.at("w") - d.at("tl") - d.at("tr")) +
                2 * (d.at("h") - d.at("tt") - d.at("tb"));
       }},
      {"Thermal-Box1",
       "BOXI",
       {{"DIM1", "hi"}, {"DIM2", "wi"}, {"T", "tw"}},
       [](const Dims& d) { return 2 * d.at("wi") + 2 * d.at("hi") + 8 * d.at("tw"); },
       [](const Dims& d) { return d.at("wi") * d.at("hi"); },
       [](const Dims& d) { return 2 * (d.at("wi") + d.at("hi")); }},
      {"I",
       "I",
       {{"DIM1", "h"},
        {"DIM2", "wbf"},
        {"DIM3", "wtf"},
        {"DIM4", "tw"},
        {"DIM5", "tbf"},
        {"DIM6", "ttf"}},
       [](const Dims& d) { return 2 * (d.at("wtf") + d.at("wbf") + d.at("h") - d.at("tw")); },
       {},
       {}},
      {"T",
       "T",
       {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "tf"}, {"DIM4", "tw"}},
       [](const Dims& d) { return 2 * (d.at("w") + d.at("h")); },
       {},
       {}},
      {"Chan",
       "CHAN",
       {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "tf"}, {"DIM4", "tw"}},
       [](const Dims& d) { return 4 * d.at("w") + 2 * d.at("h") - 2 * d.at("tw"); },
       {},
       {}},
      {"Ansys-Hat",
       "HATS",
       {{"DIM1", "wlb"},
        {"DIM2", "wrb"},
        {"DIM3", "wh"},
        {"DIM4", "h"},
        {"t1", "tlb"},
        {"t2", "trb"},
        {"t3", "th"},
        {"t4", "tls"},
        {"t5", "trs"}},
       [](const Dims& d) {
         return 2 * (d.at("wh") + d.at("wlb") + d.at("wrb") - d.at("tls") - d.at("trs") -
                     d.at("th")) +
                4 * d.at("h");
       },
       {},
       {}},
      {"H",
       "H",
       {{"DIM1", "w"}, {"DIM2", "tf"}, {"DIM3", "h"}, {"DIM4", "tw"}},
       [](const Dims& d) { return 4 * d.at("h") + 2 * (d.at("tf") + d.at("w") - d.at("tw")); },
       {},
       {}},
      {"L",
       "L",
       {{"DIM1", "lh"}, {"DIM2", "lv"}, {"DIM3", "th"}, {"DIM4", "tv"}},
       [](const Dims& d) { return 2 * (d.at("lh") + d.at("lv")); },
       {},
       {}},
      {"Ansys-Z",
       "Z",
       {{"W1", "wbf"}, {"W2", "wtf"}, {"W3", "h"}, {"t1", "tbf"}, {"t2", "ttf"}, {"t3", "tw"}},
       [](const Dims& d) { return 2 * (d.at("wbf") + d.at("wtf") + d.at("h") - d.at("tw")); },
       {},
       {}},
      {"Hexa",
       "HEXA",
       {{"DIM1", "ws"}, {"DIM2", "w"}, {"DIM3", "h"}},
       // Four slanted sides of run ws and rise h/2, and the two flat ones.
       [](const Dims& d) {
         return 4 * std::hypot(d.at("ws"), d.at("h") / 2) + 2 * (d.at("w") - 2 * d.at("ws"));
       },
       {},
       {}},
      {"Cross",
       "CROSS",
       {{"DIM1", "wb"}, {"DIM2", "tv"}, {"DIM3", "h"}, {"DIM4", "th"}},
       [](const Dims& d) { return 2 * (d.at("th") + d.at("wb") + d.at("h")); },
       {},
       {}},
      {"Trapezoidal",
       "TRAPEZE",
       {{"a", "wb"}, {"b", "h"}, {"c", "wt"}},
       // Two slanted sides of rise h and run half the widths' difference.
       [](const Dims& d) {
         return 2 * std::hypot(d.at("h"), (d.at("wb") - d.at("wt")) / 2) + d.at("wt") + d.at("wb");
       },
       {},
       {}},
      {"Polygon",
       "Polygon",
       {{"NumberSides", "n"}, {"SideLength", "l"}, {"WallThickness", "t"}},
       [](const Dims& d) { return d.at("n") * d.at("l"); },
       // The inside: a regular polygon of n sides s, whose apothem is
       // s / (2 tan(pi/n)), its area n s apothem / 2.
       [](const Dims& d) {
         const double n = d.at("n");
         const double s = d.at("l") - 2 * d.at("t") * std::tan(pi / n);
         return n * s * (s / (2 * std::tan(pi / n))) / 2;
       },
       [](const Dims& d) {
         const double n = d.at("n");
         return n * (d.at("l") - 2 * d.at("t") * std::tan(pi / n));
       }},
      {"Key In",
       "User Defined Properties",
       {{"SolidArea", "Solid Area"},
        {"FluidArea", "Fluid Area"},
        {"ExternalPerimeter", "External Perimeter"},
        {"WettedPerimeter", "Wetted Perimeter"}},
       [](const Dims& d) { return d.at("External Perimeter"); },
       [](const Dims& d) { return d.at("Fluid Area"); },
       [](const Dims& d) { return d.at("Wetted Perimeter"); }},
  };
  return shapes;
}

// (The host spells a bar "Bar" and "BAR".)
inline const Shape* ShapeOf(const std::string& hostType) {
  for (const Shape& shape : Shapes())
    if (hostType == shape.hostType || (hostType == "BAR" && std::string(shape.hostType) == "Bar"))
      return &shape;
  return nullptr;
}

// The quantity of a dimension: a length, but a polygon's number of sides and
// the areas a keyed-in section gives.
inline Quantity QuantityOfDimension(const std::string& name) {
  if (name == "n") return Quantity();
  if (name == "Solid Area" || name == "Fluid Area" || name == "Area") return QuantityNamed("Area");
  return QuantityNamed("Length");
}

inline std::string Number(double value) {
  std::ostringstream text;
  text.precision(10);
  text << value;
  return text.str();
}

// Whether got is want, within the file's eight digits of a value computed from
// numbers of the size `scale`.
inline bool Agrees(double want, double got, double scale) {
  return std::fabs(want - got) <= 3e-7 * (std::fabs(want) + std::fabs(scale)) + 1e-300;
}

// The dimensions the shape reads, and the area.
inline std::vector<std::string> ReadOf(const Shape& shape) {
  std::vector<std::string> names;
  for (const auto& [element, dimension] : shape.dimensions) names.push_back(dimension);
  names.push_back("Area");
  return names;
}

// The value the file should hold for the dimension: the mark stays the mark,
// a value not set is 0.
inline double FileValueOf(const Section& section, const std::string& name, int from, int to) {
  if (section.marked.count(name) != 0) return kMark;
  const auto given = section.values.find(name);
  return given == section.values.end()
             ? 0
             : Convert(QuantityOfDimension(name), given->second, from, to);
}

// What of the sections the written file holds otherwise than the state gave
// them, one line each; `where` tells the file. A dimension that holds the mark
// or no value is named with its section; what is computed from the mark is
// the mark.
inline std::string CheckFile(const std::vector<Section>& sections,
                             const solver_xml_values::Values& values, int from, int to,
                             const std::vector<std::string>& exportLog, const std::string& where) {
  std::string wrong;
  for (const Section& section : sections) {
    const Shape* shape = ShapeOf(section.type);
    const std::string base = "BeamCrossSectionList/BeamCrossSection[" + section.name + "]";
    const std::string of =
        " of beam section \"" + section.name + "\" (" + section.type + ")" + where;
    const auto type = values.find(base + "@type");
    if (type == values.end()) {
      if (!NamedNotWritten(exportLog, section.name))
        wrong += "  the whole" + of + ": not in the file, and not named\n";
      continue;
    }
    if (shape == nullptr || type->second != shape->fileType) {
      wrong += "  the type" + of + ": " + type->second + ", want " +
               (shape == nullptr ? "none" : shape->fileType) + "\n";
      continue;
    }
    bool known = true;
    for (const std::string& name : ReadOf(*shape)) {
      if (section.marked.count(name) == 0 && section.unset.count(name) == 0) continue;
      known &= name == "Area" || section.marked.count(name) == 0;
      if (!NamedTogether(exportLog, "beam section \"" + section.name + "\"",
                         "property " + name + " holds no value"))
        wrong += "  " + name + of + ": " +
                 (section.marked.count(name) ? "the not-set mark" : "not set") +
                 ", and not named\n";
    }
    Dims dims;
    double scale = 0;
    for (const auto& [element, dimension] : shape->dimensions) {
      dims[dimension] = FileValueOf(section, dimension, from, to);
      if (QuantityOfDimension(dimension).name == "Length" && dims[dimension] != kMark)
        scale = std::max(scale, std::fabs(dims[dimension]));
    }
    struct Want {
      std::string element;
      double value;
      double scale;
    };
    std::vector<Want> expected;
    for (const auto& [element, dimension] : shape->dimensions)
      expected.push_back({"Dimensions/" + std::string(element), dims.at(dimension), 0});
    expected.push_back({"CrossSectionalArea", FileValueOf(section, "Area", from, to), 0});
    const auto computed = [&](const Formula& formula) { return known ? formula(dims) : kMark; };
    expected.push_back({"Perimeter", computed(shape->perimeter), 10 * scale});
    if (shape->flowArea) {
      expected.push_back({"FlowCrossSectionalArea", computed(shape->flowArea), 10 * scale * scale});
      expected.push_back({"FlowPerimeter", computed(shape->flowPerimeter), 10 * scale});
    }
    for (const Want& want : expected) {
      const auto found = values.find(base + "/" + want.element);
      double got = 0;
      if (found == values.end() || !solver_xml_values::AsNumber(found->second, got)) {
        wrong += "  " + want.element + of + ": not in the file\n";
        continue;
      }
      if (!Agrees(want.value, got, want.scale))
        wrong += "  " + want.element + of + ": want " + Number(want.value) + ", the file holds " +
                 Number(got) + "\n";
    }
  }
  return wrong;
}

// What of the sections a host that read the file holds otherwise than the
// state gave them: its dimensions and area in the host's units (`to`); the
// mark arrives as the mark or as a value not set.
inline std::string CheckHost(const std::vector<Section>& sections, const standin::Store& store,
                             int from, int to, const solver_xml_values::Values& values,
                             const std::string& where) {
  std::string wrong;
  for (const Section& section : sections) {
    const Shape* shape = ShapeOf(section.type);
    const std::string base = "BeamCrossSectionList/BeamCrossSection[" + section.name + "]";
    if (shape == nullptr || values.count(base + "@type") == 0) continue;
    const std::string of =
        " of beam section \"" + section.name + "\" (" + section.type + ")" + where;
    const standin::PropertySetData* set = nullptr;
    for (const auto& [key, s] : store.sections)
      if (s.name == section.name) set = store.FindPropertySet(key);
    if (set == nullptr) {
      wrong += "  the whole" + of + ": not imported\n";
      continue;
    }
    for (const std::string& name : ReadOf(*shape)) {
      const double want = FileValueOf(section, name, from, to);
      const std::shared_ptr<standin::PropertyData> held = set->Find(name);
      if (want == kMark && (held == nullptr || held->unset || held->number == kMark)) continue;
      if (held == nullptr || held->unset) {
        wrong += "  " + name + of + ": not in the host\n";
        continue;
      }
      if (!Agrees(want, held->number, 0))
        wrong += "  " + name + of + ": want " + Number(want) + ", the host holds " +
                 Number(held->number) + "\n";
    }
  }
  return wrong;
}

}  // namespace conservation_sections
