// What the solver input writer writes, the solution-file reader reads: every
// property of every entry the writer's tables give, looked up in the reader's
// table of the element and type text the entry is written under. A property
// the writer adds and the reader does not know would end every re-import of
// our own files partial.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "foundation/core/StringTable.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "xml_import/reader/ObjectTables.h"

namespace {

namespace xo = BrennVorn::xmlobjects;
using BrennVorn::EntrySpec;
using BrennVorn::bc_entry::Special;
using BrennVorn::bc_entry::TypeText;

// The names a reader's steps take from the pending properties.
void AddReadNames(const std::vector<xo::Step>& steps, std::set<std::string>& names) {
  for (const xo::Step& step : steps) {
    switch (step.code) {
      case xo::kTypeOption:
        names.insert("Type");
        names.insert("Type Option");
        break;
      case xo::kTurbulenceOptions:
        names.insert("Turbulence Characteristics");
        break;
      case xo::kLocalSystem:
        names.insert(step.name);
        if (step.aux) names.insert(step.aux);
        break;
      default:
        names.insert(step.name);
        break;
    }
  }
}

// The names an entry writes, in the file's spelling.
std::vector<std::string> WrittenNames(const EntrySpec& spec) {
  std::vector<std::string> names;
  for (const auto& property : spec.properties) {
    switch (property.special) {
      case Special::kHeaterPair:
        names.push_back("Control Heater");
        names.push_back("Thermostat");
        break;
      case Special::kControllerGroup:
        for (const char* name :
             {"Controller Type", "Thermostat", "Fan Speed Controller", "Nominal Fan Speed"})
          names.push_back(name);
        break;
      case Special::kPlaneCsys:
        names.push_back(property.name);
        names.push_back("CSYS Defining X-Y Origin");
        break;
      case Special::kCsys:
        names.push_back(property.name);
        if (property.originName) names.push_back(property.originName);
        break;
      default:
        names.push_back(property.name);
        break;
    }
  }
  return names;
}

// The reader's table and kind of an entry; null when the reader has none.
const xo::ObjectSpec* ReaderSpec(const std::string& element, const std::vector<std::string>& written,
                                 const std::string& type, const xo::Kind*& kind) {
  const xo::ObjectSpec* spec = nullptr;
  for (int category : {xo::kLoad, xo::kConstraint, xo::kSimulationObject})
    if (!spec) spec = xo::FindObjectSpec(category, element);
  if (!spec) return nullptr;
  // Solar heating of another planet is told by its planet properties.
  if (element == "SolarHeating")
    for (const std::string& name : written)
      if (name == "Planet") spec = &xo::SolarHeatingSpaceSpec();
  kind = nullptr;
  for (const xo::Kind& candidate : spec->kinds)
    if (!candidate.type || type == candidate.type) {
      kind = &candidate;
      break;
    }
  return spec;
}

TEST(WriterTablesTest, EveryPropertyTheWriterWritesIsRead) {
  // The mapping entries, the fluid domains and the older form of the rotating
  // frame are blocks the reader does not read: the import names them, and they
  // stay out of this comparison.
  const std::set<std::string> notRead = {"Mapping", "FluidDomain", "RotatingFrameVorn75"};
  std::vector<std::string> unread;
  int entries = 0;
  for (int card = BrennVorn::bc_text::kFirstCard; card <= BrennVorn::bc_text::kLastCard; ++card) {
    const EntrySpec* spec = BrennVorn::FindEntrySpec(card);
    if (!spec) continue;
    const std::string element = stSF::Get(spec->elementId);
    if (notRead.count(element) != 0) continue;
    ++entries;
    const std::string cardName = stSF::Get(card);
    // The host's neutral names of these types are their card names.
    const std::string type = spec->typeFrom == TypeText::kFixed ? spec->type : cardName;
    const std::vector<std::string> written = WrittenNames(*spec);
    const xo::Kind* kind = nullptr;
    const xo::ObjectSpec* reader = ReaderSpec(element, written, type, kind);
    if (!reader) {
      unread.push_back(cardName + ": no reader for element " + element);
      continue;
    }
    if (!kind && !reader->kinds.empty()) {
      unread.push_back(cardName + ": no reader kind for type \"" + type + "\"");
      continue;
    }
    std::set<std::string> read;
    AddReadNames(reader->common, read);
    if (kind) AddReadNames(kind->steps, read);
    for (const std::string& name : written)
      if (read.count(name) == 0) unread.push_back(cardName + ": \"" + name + "\"");
  }
  EXPECT_GT(entries, 60);
  EXPECT_THAT(unread, ::testing::IsEmpty());
}

}  // namespace
