// The host's property templates (host/data/templates.xml) against what the
// plug-in sends and reads: every property a reader's object table sends to an
// object of a type, and every property a writer's table reads of it, exists in
// that type's template; a value the reader scales as a physical quantity has
// dimensions there by which it converts, the same wherever the reader names
// that quantity.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/StringTable.h"
#include "brenn_api/access/values/VornUnits.h"
#include "host/HostTemplates.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "solver_input/mesh/MeshTexts.h"
#include "solver_input/ssmo/ScxModelingObjectWriter.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/XMLConverter.h"

namespace {

namespace xo = BrennVorn::xmlobjects;

using host_templates::Find;
using host_templates::Templates;

bool HasTemplate(const std::string& family, const std::string& type) {
  return Templates().templates.count({family, type}) != 0;
}

std::string DimsText(const Trel::Caeapi::UnitDimensions& d) {
  return std::to_string(d.time) + " " + std::to_string(d.length) + " " + std::to_string(d.mass) +
         " " + std::to_string(d.temperature) + " " + std::to_string(d.absolute) + " " +
         std::to_string(d.angle) + " " + std::to_string(d.charge);
}

const std::string kNone = "0 0 0 0 0 0 0";

// The reader's unit kinds that turn degrees into radians. Angles (and the
// angular speeds among them) are radians in every unit system of the host,
// so their dimensions convert nothing and are not compared.
bool IsAngleKind(int unitKind) { return unitKind == 7 || unitKind == 24 || unitKind == 25; }

// Words of the names of values that are pure numbers (ratios, fractions,
// factors, optical properties, counts), which have no quantity to convert
// by. Every other value the reader stores must have dimensions in its
// template: without them the host keeps the file's number in any unit system.
const char* const kDimensionlessWords[] = {
    // Optical properties and view factors: fractions of radiation; the
    // atmosphere's extinction per air mass.
    "Emissivity", "emissivity", "Absorptivity", "Reflectivity", "Reflectance", "Transmissivity",
    "Transparency", "Albedo", "View Factor", "Index of Refraction", "Atmospheric Extinction",
    // Ratios, fractions and scales of other values.
    "Ratio", "Fraction", "Fractions", "Multiplier", "Factor", "Exponent", "Relative",
    // Solver controls: relaxation, limits and criteria on normalised residuals.
    "Relaxation", "Limiter", "Criterion", "Criteria", "Residuals", "Normalized",
    // Humidity and turbulence intensities, in fractions; Mach, Schmidt and
    // similar numbers; eccentricities and power-law indexes.
    "Humidity", "Intensity", "Number", "Eccentricity", "Index", "Confidence Level",
    // Loss coefficients of the flow (pressure drops per dynamic pressure).
    "Head Loss", "Drag Coefficient", "Geometric Factor", "Bias",
    // A planet's distance from the sun, in astronomical units; molar masses,
    // in grams per mole, and wavelengths, in micrometres, whatever the unit
    // system.
    "Sun-Planet Distance", "Molar Mass", "MolarMass", "Wavelength",
    // Of a flux C * dT^n the parameter C has a unit that depends on n.
    "Convection Parameter",
    // Tables of an orbit's vectors, whose columns carry their own quantities.
    "Planet Vectors",
    // Free-form values of the user's own meaning.
    "Real ", "Real Parameter Value"};

bool IsDimensionless(const std::string& name) {
  for (const char* word : kDimensionlessWords)
    if (name.find(word) != std::string::npos) return true;
  return false;
}

bool IsValueKind(standin::ValueKind kind) {
  using standin::ValueKind;
  return kind == ValueKind::Double || kind == ValueKind::DoubleField ||
         kind == ValueKind::DoubleArray || kind == ValueKind::VectorField;
}

// Collects what the walks find, so that one run names every gap.
struct Findings {
  std::set<std::string> missing;
  // Values the reader stores whose templates give them no quantity.
  std::set<std::string> withoutQuantity;

  // A value the reader stores under name in a property of the family (any
  // type of it when type is empty).
  void ExpectQuantity(const std::string& family, const std::string& type, const std::string& name,
                      const std::string& source) {
    if (IsDimensionless(name)) return;
    for (const auto& [kind, key] : Templates().templates) {
      if (kind.first != family || (!type.empty() && kind.second != type)) continue;
      const standin::PropertyData* property = Find(family, kind.second, name);
      if (property == nullptr || !IsValueKind(property->kind)) continue;
      const Trel::Caeapi::UnitDimensions& d = property->Unit(0);
      const std::string where =
          family + " \"" + kind.second + "\" \"" + name + "\" (" + source + ")";
      if (DimsText(d) == kNone) {
        withoutQuantity.insert(where);
        continue;
      }
      // Dimensions of no quantity convert nothing.
      if (BrennVorn::VornUnits::QuantityOf(d) == 0)
        withoutQuantity.insert(where + ": dimensions " + DimsText(d) + " of no quantity");
    }
  }
  // Unit kind of the reader's scaling -> dims text -> where.
  std::map<int, std::map<std::string, std::set<std::string>>> dims;

  void Expect(const std::string& family, const std::string& type, const std::string& name,
              const std::string& source, int unitKind = -1) {
    const std::string where = family + " \"" + type + "\" \"" + name + "\" (" + source + ")";
    const standin::PropertyData* property = Find(family, type, name);
    if (property == nullptr) {
      missing.insert(HasTemplate(family, type) ? where : where + ": no template of the type");
      return;
    }
    // The unit kind gives the factor of the file's energy unit, which a
    // conductance per length shares with the film coefficients of its kind:
    // its quantity is its own (TemplateDimensionsTest).
    if (unitKind >= 0 && !IsAngleKind(unitKind) && name != "Conductance per Length")
      dims[unitKind][DimsText(property->Unit(0))].insert(where);
  }
};

bool IsValueCode(int code) {
  using C = BrennVorn::XMLConverter;
  return code == C::kDouble || code == C::kDoubleArray || code == C::kField ||
         code == C::kOrthoField || code == C::kTable || code == xo::kOrthoConductivity;
}

void WalkReaderSteps(Findings& findings, const xo::ObjectSpec& spec, const xo::Kind* kind,
                     const std::vector<xo::Step>& steps) {
  // Modeling objects are the host's modeling objects, everything else its LBCs.
  const std::string family = spec.modeling ? "ssmo" : "lbc";
  const std::string type = xo::HostKeyword(spec, kind);
  const std::string source = std::string("solver-XML reader, ") + spec.element;
  for (const xo::Step& step : steps) {
    // Plain reads store the value under the step's name; of the rules, the
    // orthotropic conductivity does too.
    if (step.code < 0 && step.code != xo::kOrthoConductivity) continue;
    findings.Expect(family, type, step.name, source, step.unit);
    if (IsValueCode(step.code)) findings.ExpectQuantity(family, type, step.name, source);
  }
}

void WalkReaderTables(Findings& findings) {
  std::vector<const xo::ObjectSpec*> specs;
  for (int category : {xo::kLoad, xo::kConstraint, xo::kSimulationObject, xo::kModelingObject}) {
    for (const xo::ObjectSpec* spec : xo::ObjectSpecs(category)) specs.push_back(spec);
  }
  specs.push_back(&xo::SolarHeatingSpaceSpec());
  for (const xo::ObjectSpec* spec : specs) {
    if (spec->kinds.empty()) {
      WalkReaderSteps(findings, *spec, nullptr, spec->common);
      continue;
    }
    for (const xo::Kind& kind : spec->kinds) {
      WalkReaderSteps(findings, *spec, &kind, spec->common);
      WalkReaderSteps(findings, *spec, &kind, kind.steps);
    }
  }
}

void WalkLbcWriterTables(Findings& findings) {
  for (int card = BrennVorn::bc_text::kFirstCard; card <= BrennVorn::bc_text::kLastCard; ++card) {
    const BrennVorn::EntrySpec* spec = BrennVorn::FindEntrySpec(card);
    if (spec == nullptr) continue;
    const std::string type = stSF::Get(card);
    const std::string source = "solver input writer";
    for (const auto& property : spec->properties) {
      // These read properties of their own names, not the entry's name.
      using BrennVorn::bc_entry::Special;
      if (property.special == Special::kHeaterPair || property.special == Special::kControllerGroup)
        continue;
      findings.Expect("lbc", type, property.name, source);
    }
    if (spec->distributed != nullptr) findings.Expect("lbc", type, spec->distributed, source);
    if (spec->option != nullptr) findings.Expect("lbc", type, spec->option, source);
    for (const char* named : spec->byOption) {
      if (named != nullptr) findings.Expect("lbc", type, named, source);
    }
  }
}

void WalkModelingObjectWriterTables(Findings& findings) {
  for (const auto& [type, names] : BrennVorn::FixedModelingObjectProperties()) {
    for (const std::string& name : names)
      findings.Expect("ssmo", type, name, "solver input writer");
  }
}

// The element-set writer reads a mesh collector's material orientation with its
// kind and main conduction directions: every mesh collector that holds the
// orientation holds them too.
void WalkMeshCollectorOrientations(Findings& findings) {
  namespace mt = BrennVorn::mesh_text;
  const std::string family = "mesh-collector";
  for (const auto& [kind, key] : Templates().templates) {
    if (kind.first != family ||
        Find(family, kind.second, mt::Text(mt::kMaterialOrientation)) == nullptr)
      continue;
    for (const int name : {mt::kMaterialOrientationType, mt::kMainConductionCylindrical,
                           mt::kMainConductionSpherical})
      findings.Expect(family, kind.second, mt::Text(name), "element set writer");
  }
}

TEST(TemplatesTest, EveryPropertyThePlugInSendsOrReadsIsInItsTypesTemplate) {
  Findings findings;
  WalkReaderTables(findings);
  WalkLbcWriterTables(findings);
  WalkModelingObjectWriterTables(findings);
  WalkMeshCollectorOrientations(findings);
  std::string gaps;
  for (const std::string& where : findings.missing) gaps += "  " + where + "\n";
  EXPECT_TRUE(gaps.empty()) << "properties the templates lack:\n" << gaps;
}

// Every value the reader stores converts by its quantity: its template gives it
// dimensions, unless it is a pure number (kDimensionlessWords).
TEST(TemplatesTest, EveryValueTheReaderStoresHasAQuantity) {
  Findings findings;
  WalkReaderTables(findings);
  for (const xo::MaterialEntry& entry : xo::MaterialEntries())
    findings.ExpectQuantity("material", "", entry.hostName, "solver-XML reader, Material");
  for (const xo::PhysicalKind& kind : xo::PhysicalKinds())
    for (const xo::RecordEntry& entry : kind.entries)
      if (IsValueCode(entry.code))
        findings.ExpectQuantity("physical", "", entry.stored ? entry.stored : entry.fileName,
                                std::string("solver-XML reader, ") + kind.type);
  for (const xo::ParameterGroup& group : xo::ParameterGroups())
    for (const xo::ParameterEntry& entry : group.entries)
      if (IsValueCode(entry.code))
        findings.ExpectQuantity(group.solverGroup ? "solver-parameters" : "solution", "",
                                entry.name, std::string("solver-XML reader, ") + group.path);
  std::string gaps;
  for (const std::string& where : findings.withoutQuantity) gaps += "  " + where + "\n";
  EXPECT_TRUE(gaps.empty()) << "values without a quantity:\n" << gaps;
}

// A value the reader scales is a physical quantity: the host converts it by
// its template's dimensions, which are those of every other property the
// reader scales the same way.
TEST(TemplatesTest, ValuesTheReaderScalesHaveOneDimensionPerQuantity) {
  Findings findings;
  WalkReaderTables(findings);
  for (const auto& [unitKind, byDims] : findings.dims) {
    std::string text;
    for (const auto& [dims, where] : byDims) {
      text += "  " + dims + ":";
      for (const std::string& w : where) text += "\n    " + w;
      text += "\n";
    }
    EXPECT_EQ(byDims.count(kNone), 0u) << "unit kind " << unitKind << ", without dimensions:\n"
                                       << text;
    EXPECT_EQ(byDims.size(), 1u) << "unit kind " << unitKind << ":\n" << text;
  }
}

}  // namespace
