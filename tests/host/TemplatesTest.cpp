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
#include "host/HostTemplates.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "solver_input/mesh/MeshTexts.h"
#include "solver_input/ssmo/ScxModelingObjectWriter.h"
#include "xml_import/reader/ObjectTables.h"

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

// Collects what the walks find, so that one run names every gap.
struct Findings {
  std::set<std::string> missing;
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
    if (unitKind >= 0 && !IsAngleKind(unitKind))
      dims[unitKind][DimsText(property->Unit(0))].insert(where);
  }
};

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
