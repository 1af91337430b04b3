// Values per location: temperatures across temperature scales (a temperature
// whose own value is the zero of one scale, 0 C or 32 F, and a convection whose
// environment temperature is distributed per element), read from documents in
// metres and in inches into a metric and an English host, and written again in
// solve units of every kind of temperature scale (degrees and absolute, Celsius
// and Fahrenheit), each read back into both hosts: every location keeps its
// temperature. Every other distributed quantity keeps its values per location
// whether its own value is 0 or not, and a location without a value stays
// without one, through either host's export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "host/HostTemplates.h"
#include "host/driver/SavedStateText.h"
#include "host/driver/SolverXmlTrip.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/xml_import/distributed/";

// The temperatures (in degrees Celsius) the saved host holds at the locations
// of a property: its own value times the field's value at each location.
std::vector<double> HeldCelsius(const std::string& state, const std::string& lbc,
                                const std::string& property, bool english) {
  const std::size_t start = state.find("<lbc key=\"");
  std::size_t at = state.find(" name=\"" + lbc + "\"", start);
  const std::size_t end = state.find("</lbc>", at);
  at = state.find("<property name=\"" + property + "\" kind=\"double-field\"", at);
  if (at == std::string::npos || at > end) return {};
  const std::vector<double> own =
      vornhost_test::Numbers(vornhost_test::Attribute(state.substr(at, state.find('>', at) - at),
                                                      "value"));
  std::size_t table = state.find("name=\"" + property + "\" unit=\"Unitless\"/>");
  if (own.size() != 1 || table == std::string::npos) return {};
  const std::size_t tableEnd = state.find("</field-table>", table);
  std::vector<double> held;
  for (std::size_t row = state.find("<row>", table); row < tableEnd;
       row = state.find("<row>", row + 1)) {
    const std::vector<double> numbers =
        vornhost_test::Numbers(state.substr(row + 5, state.find("</row>", row) - row - 5));
    const double value = own[0] * numbers.back();
    held.push_back(english ? (value - 32.0) / 1.8 : value);
  }
  return held;
}

void ExpectHeld(const std::string& state, bool english) {
  const struct {
    const char* lbc;
    const char* property;
    std::vector<double> celsius;
  } kHeld[] = {{"Corners", "Temperature", {310.0, 290.0}},
               {"Air", "Temperature Distribution Field", {40.0, 60.0}}};
  for (const auto& expected : kHeld) {
    SCOPED_TRACE(expected.lbc);
    const std::vector<double> held = HeldCelsius(state, expected.lbc, expected.property, english);
    ASSERT_EQ(held.size(), expected.celsius.size()) << state;
    for (std::size_t i = 0; i < held.size(); ++i) EXPECT_NEAR(held[i], expected.celsius[i], 1e-4);
  }
}

std::vector<std::string> InHost(bool english, std::vector<std::string> words) {
  if (english) words.insert(words.begin(), "--english-units");
  return words;
}

// The document imported into a fresh host; the saved state.
std::string Imported(const ScratchDirectory& dir, const std::string& document, bool english,
                     Outcome* run = nullptr) {
  const Outcome outcome = dir.Run(
      InHost(english, {"--save", "imported.xml", "import", "--type", "3", "--file", document}),
      CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.")) << outcome.out;
  if (run != nullptr) *run = outcome;
  return ReadFile(dir.File("imported.xml"));
}

const char* HostName(bool english) { return english ? "English host" : "metric host"; }

TEST(DistributedTemperatures, DocumentsOfEitherScaleArriveInEitherHost) {
  for (const char* document : {"metres.xml", "inches.xml"}) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(document) + ", " + HostName(english));
      ScratchDirectory dir;
      ASSERT_FALSE(dir.Path().empty());
      Outcome run;
      ExpectHeld(Imported(dir, kData + document, english, &run), english);
      // An own value on the host's zero cannot scale the values per location:
      // the host holds another, which is said.
      if (!english) {
        EXPECT_THAT(run.out, HasSubstr("\"Corners\": \"Temperature\" "));
        EXPECT_THAT(run.out, HasSubstr("is the zero of this host's scale"));
      }
    }
  }
}

// The host's state with its solution's solve units set to system, on the
// absolute scale or the relative one.
std::string SolvedIn(const std::string& state, int system, bool absolute) {
  std::string text = solver_xml_values::WithSolveUnits(state, system);
  for (const char* name : {"Temperature SI", "Temperature IN"}) {
    const std::string key = std::string("<property name=\"") + name + "\"";
    const std::size_t at = text.find(key);
    if (at == std::string::npos) continue;
    const std::size_t from = text.find("value=\"", at) + 7;
    text.replace(from, text.find('"', from) - from, absolute ? "1" : "0");
  }
  return text;
}

void TravelFrom(bool english) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string imported = Imported(dir, kData + "metres.xml", english);
  const struct {
    int system;
    bool absolute;
    const char* what;
  } kSolveUnits[] = {{0, false, "metres, C"},
                     {0, true, "metres, K"},
                     {6, false, "inches, F"},
                     {6, true, "inches, R"},
                     {9, false, "millimetres, C"}};
  for (const auto& units : kSolveUnits) {
    SCOPED_TRACE(units.what);
    std::ofstream(dir.File("solved.xml"), std::ios::binary)
        << SolvedIn(imported, units.system, units.absolute);
    dir.Run(InHost(english, {"--state", "solved.xml", "export", "--file", "written.xml"}),
            CleanEnvironment({}));
    const std::string written = ReadFile(dir.File("written.xml"));
    ASSERT_THAT(written, HasSubstr("<SelectionData step=\"2\">"));
    if (units.system == 6 && !units.absolute) {
      // 104 and 140 F over the field's own 68 F, which the file gives.
      EXPECT_THAT(written, HasSubstr("<el>1    1.5294118E+000</el>"));
      EXPECT_THAT(written, HasSubstr("<el>2    2.0588235E+000</el>"));
      EXPECT_THAT(written, HasSubstr("<Property name=\"Temperature Distribution Field\">\n"
                                     "          <Value> 6.8000000E+001</Value>"));
    }
    for (const bool back : {false, true}) {
      SCOPED_TRACE(std::string("read back into the ") + HostName(back));
      ExpectHeld(Imported(dir, dir.File("written.xml"), back), back);
    }
  }
}

TEST(DistributedTemperatures, WrittenInEveryScaleFromAMetricHostTheyComeBack) {
  TravelFrom(false);
}

TEST(DistributedTemperatures, WrittenInEveryScaleFromAnEnglishHostTheyComeBack) {
  TravelFrom(true);
}

// ---- every distributed quantity, its own value 0 and not ----

// A distributed quantity: the object element (in its list, in its part of the
// document), its type text and options, and the property distributed.
struct Distributed {
  const char* part;
  const char* list;
  const char* element;
  const char* type;
  std::vector<std::pair<const char*, int>> options;
  const char* property;
};

const std::vector<Distributed>& EveryDistributedQuantity() {
  static const std::vector<Distributed> kAll = {
      {"Loads", "ThermalLoadList", "ThermalLoad", "Heat Load", {}, "Heat Load"},
      {"Loads", "ThermalLoadList", "ThermalLoad", "Heat Flux", {}, "Heat Flux"},
      {"Loads", "ThermalLoadList", "ThermalLoad", "Heat Generation", {}, "Heat Generation"},
      {"SimulationObjects", "OverrideSetThermalList", "OverrideSetThermalConductivity",
       "Thermal Conductivity", {}, "Thermal Conductivity"},
      {"SimulationObjects", "OverrideSetThermalList", "OverrideSetSpecificHeat", "Specific Heat",
       {}, "Specific Heat"},
      {"SimulationObjects", "OverrideSetThermalList", "OverrideSetElectricalResistivity",
       "Electrical Resistivity", {}, "Electrical Resistivity"},
      {"SimulationObjects", "OverrideSetThermalList", "OverrideSetEmissivity", "Emissivity", {},
       "Emissivity"},
      {"SimulationObjects", "OverrideSetThermalList", "OverrideSetSolarAbsorptivity",
       "Solar Absorptivity", {}, "Solar Absorptivity"},
      {"SimulationObjects", "ThermalCouplingList", "ThermalCoupling", "Thermal Coupling",
       {{"Type", 0}}, "Total Conductance"},
      {"SimulationObjects", "ThermalCouplingList", "ThermalCoupling", "Thermal Coupling",
       {{"Type", 1}}, "Total Resistance"},
      {"SimulationObjects", "ThermalCouplingList", "ThermalCoupling", "Thermal Coupling",
       {{"Type", 2}}, "Heat Transfer Coefficient"},
      {"SimulationObjects", "ThermalCouplingList", "ThermalCoupling", "Thermal Coupling",
       {{"Type", 3}}, "Conductance per Length"},
      {"SimulationObjects", "ThermalCouplingList", "ThermalCoupling", "Thermal Coupling",
       {{"Type", 4}}, "Conductive Proportional to Distance"},
      {"SimulationObjects", "AdvancedThermalCouplingList", "AdvancedThermalCoupling", "1 Way",
       {{"Type", 0}}, "Total Conductance"},
      {"SimulationObjects", "AdvancedThermalCouplingList", "AdvancedThermalCoupling", "1 Way",
       {{"Type", 1}}, "Heat Transfer Coefficient"},
      {"SimulationObjects", "InterfaceResistanceList", "InterfaceResistance", "Surface Interface",
       {{"Type", 0}}, "Total Conductance"},
      {"SimulationObjects", "InterfaceResistanceList", "InterfaceResistance", "Surface Interface",
       {{"Type", 1}}, "Total Resistance"},
      {"SimulationObjects", "InterfaceResistanceList", "InterfaceResistance", "Surface Interface",
       {{"Type", 2}}, "Heat Transfer Coefficient"},
      {"SimulationObjects", "InterfaceResistanceList", "InterfaceResistance", "Edge Interface",
       {{"Type", 0}}, "Total Conductance"},
      {"SimulationObjects", "InterfaceResistanceList", "InterfaceResistance", "Edge Interface",
       {{"Type", 1}}, "Total Resistance"},
      {"SimulationObjects", "InterfaceResistanceList", "InterfaceResistance", "Edge Interface",
       {{"Type", 2}}, "Conductance per Length"},
      {"SimulationObjects", "RadiativeHeatingList", "RadiativeHeating",
       "Selected Elements Radiative Heating", {{"Heat Load Type", 0}}, "Power Value"},
      {"SimulationObjects", "RadiativeHeatingList", "RadiativeHeating",
       "Selected Elements Radiative Heating", {{"Heat Load Type", 1}}, "Power per Element Value"},
      {"SimulationObjects", "RadiativeHeatingList", "RadiativeHeating",
       "Selected Elements Radiative Heating", {{"Heat Load Type", 2}}, "Flux Value"},
      {"SimulationObjects", "RadiativeHeatingList", "RadiativeHeating",
       "All Elements Radiative Heating", {{"Heat Load Type", 0}}, "Power Value"},
      {"SimulationObjects", "RadiativeHeatingList", "RadiativeHeating",
       "All Elements Radiative Heating", {{"Heat Load Type", 1}}, "Power per Element Value"},
      {"SimulationObjects", "RadiativeHeatingList", "RadiativeHeating",
       "All Elements Radiative Heating", {{"Heat Load Type", 2}}, "Flux Value"},
      // Flow boundary conditions: the value their mode (an opening's pressure
      // option) names.
      {"SimulationObjects", "FlowBcList", "FlowBc", "Inlet", {{"Mode", 0}}, "Velocity"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Inlet", {{"Mode", 1}}, "Mass Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Inlet", {{"Mode", 2}}, "Volume Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Inlet", {{"Mode", 3}}, "Pressure Rise"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Inlet", {{"Mode", 4}}, "Fan Curve"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Outlet", {{"Mode", 0}}, "Velocity"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Outlet", {{"Mode", 1}}, "Mass Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Outlet", {{"Mode", 2}}, "Volume Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Outlet", {{"Mode", 3}}, "Pressure Rise"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Outlet", {{"Mode", 4}}, "Fan Curve"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Internal Fan", {{"Mode", 0}}, "Velocity"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Internal Fan", {{"Mode", 1}}, "Mass Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Internal Fan", {{"Mode", 2}}, "Volume Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Internal Fan", {{"Mode", 3}}, "Fan Curve"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Recirculation Loop", {{"Mode", 0}},
       "Return Velocity"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Recirculation Loop", {{"Mode", 1}},
       "Mass Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Recirculation Loop", {{"Mode", 2}},
       "Return Volume Flow"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Recirculation Loop", {{"Mode", 3}},
       "Fan Curve"},
      {"SimulationObjects", "FlowBcList", "FlowBc", "Opening", {{"Pressure", 1}},
       "Pressure Value"},
      {"Constraints", "ConvectionList", "Convection", "Convection", {{"Specify", 1}},
       "Convection Distribution Field"},
  };
  return kAll;
}

// The type the saved host gives the load named; empty when it holds none.
std::string LbcTypeOf(const std::string& state, const std::string& name) {
  for (std::size_t at = state.find("<lbc "); at != std::string::npos;
       at = state.find("<lbc ", at + 1)) {
    const std::string tag = state.substr(at, state.find('>', at) - at);
    if (vornhost_test::Attribute(tag, "name") == name) return vornhost_test::Attribute(tag, "type");
  }
  return std::string();
}

// Every property a load or boundary condition of the host's templates holds
// values per location of (a template with a distribution field: its properties
// of a value or a table) is among the quantities above, as the host holds them
// once imported. Left to the tests above or held elsewhere: the temperatures
// (a temperature's own and a convection's distributed environment), a
// convection's coefficient and environment temperature (its values per
// location stand in its two distribution fields), and a radiative heating's
// source temperature and spectrum (no option of it distributes them).
void ExpectEveryTemplateQuantityAmongThem(const std::string& state) {
  const std::set<std::pair<std::string, std::string>> kElsewhere = {
      {"Temperature", "Temperature"},
      {"Convection", "Temperature Distribution Field"},
      {"Convection", "Convection Coefficient"},
      {"Convection", "Environment Temperature"},
      {"All Elements Radiative Heating", "Source Temperature"},
      {"All Elements Radiative Heating", "Intensity versus Wavelength"},
      {"Selected Elements Radiative Heating", "Source Temperature"},
      {"Selected Elements Radiative Heating", "Intensity versus Wavelength"},
  };
  std::set<std::pair<std::string, std::string>> listed;
  const auto& all = EveryDistributedQuantity();
  for (std::size_t i = 0; i < all.size(); ++i)
    listed.emplace(LbcTypeOf(state, "A" + std::to_string(i)), all[i].property);
  const standin::Store& templates = host_templates::Templates();
  int distributed = 0;
  for (const auto& [kind, key] : templates.templates) {
    if (kind.first != "lbc") continue;
    const auto& properties = templates.FindPropertySet(key)->properties;
    const bool perLocation =
        std::any_of(properties.begin(), properties.end(), [](const auto& property) {
          return property->name == "DistributionField" || property->name == "Distribution Field";
        });
    if (!perLocation) continue;
    for (const auto& property : properties) {
      if (property->kind != standin::ValueKind::DoubleField) continue;
      const std::pair<std::string, std::string> quantity(kind.second, property->name);
      if (kElsewhere.count(quantity) != 0) continue;
      ++distributed;
      EXPECT_EQ(listed.count(quantity), 1u)
          << quantity.first << " \"" << quantity.second << "\" is not among the quantities";
    }
  }
  // (Not an empty walk: the loads, the couplings and the flow conditions.)
  EXPECT_GT(distributed, 40);
}

// Each quantity three times: "A<i>" with an own value of 4 and 2.5 at element
// 1, "Z<i>" with an own value of 0 and "N<i>" without one, each with 10 at
// element 1, as a writer gives it when it had nothing to scale by; element 2
// has no value in any. Each object sits in a list of its own.
std::string EveryQuantityDocument(const char* system) {
  std::string text = std::string("<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN "
                                  "THERMAL / FLOW\" class=\"Thermal\" solution=\"Thermal\">\n"
                                  "<Units><System>") + system +
                     "</System><AbsoluteTemperatureShift>-273.15</AbsoluteTemperatureShift>"
                     "</Units>\n";
  const std::string source = ReadFile(kData + "metres.xml");
  const std::size_t from = source.find("<MaterialList>");
  text += source.substr(from, source.find("<Constraints>") - from);
  const auto& all = EveryDistributedQuantity();
  for (const char* part : {"Loads", "Constraints", "SimulationObjects"}) {
    text += std::string("<") + part + ">\n";
    for (std::size_t i = 0; i < all.size(); ++i) {
      const Distributed& q = all[i];
      if (std::string(q.part) != part) continue;
      for (const char* own : {"4", "0", ""}) {
        const int which = *own == '4' ? 0 : *own == '0' ? 1 : 2;
        text += std::string("<") + q.list + "><" + q.element + " uid=\"" +
                std::to_string(100 + 3 * i + which) + "\" uname=\"" + "AZN"[which] +
                std::to_string(i) + "\" type=\"" + q.type + "\">\n";
        for (const auto& [name, value] : q.options)
          text += std::string("<Property name=\"") + name + "\"><Value>" +
                  std::to_string(value) + "</Value></Property>\n";
        if (*own)
          text += std::string("<Property name=\"") + q.property + "\"><Value>" + own +
                  "</Value></Property>\n";
        text += "<Selection step=\"1\"><el>1</el><el>2</el></Selection>\n";
        text += std::string("<SelectionData step=\"1\"><el>1 ") + (which == 0 ? "2.5" : "10") +
                "</el><el>2 -777777</el></SelectionData>\n";
        text += std::string("</") + q.element + "></" + q.list + ">\n";
      }
    }
    text += std::string("</") + part + ">\n";
  }
  return text + "</SolutionFile>\n";
}

// What the saved host holds at elements 1 and 2 of the object's distributed
// property: its own value times the field's value there (the mark as it is).
std::vector<double> HeldAt(const std::string& state, const std::string& object,
                           const std::string& property) {
  using vornhost_test::Attribute;
  const std::vector<double> own =
      vornhost_test::Numbers(Attribute(vornhost_test::PropertyTag(state, object, property), "value"));
  const vornhost_test::FieldTable field = vornhost_test::FieldTableOf(
      state, Attribute(vornhost_test::PropertyTag(state, object, "DistributionField"), "table"));
  if (own.size() != 1 || !field.found) return {};
  std::vector<double> held;
  for (const std::vector<double>& row : field.rows) {
    if (row.size() != 2) return {};
    held.push_back(row[1] == -777777.0 ? row[1] : own[0] * row[1]);
  }
  return held;
}

// In one host, every quantity holds 10 of the file's units at element 1 and no
// value at element 2, whether its own value was 0 or not; what it holds is
// returned by quantity (0 for one whose objects the text does not hold, when
// every one is not required).
std::vector<double> ExpectEveryQuantityHeld(const std::string& state, bool every = true) {
  std::vector<double> held;
  const auto& all = EveryDistributedQuantity();
  for (std::size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(std::string(all[i].type) + ", " + all[i].property);
    const std::vector<double> scaled = HeldAt(state, "A" + std::to_string(i), all[i].property);
    const std::vector<double> zero = HeldAt(state, "Z" + std::to_string(i), all[i].property);
    const std::vector<double> none = HeldAt(state, "N" + std::to_string(i), all[i].property);
    if (scaled.size() != 2 || zero.size() != 2 || none.size() != 2) {
      if (every) ADD_FAILURE() << "no values per location of " << all[i].property;
      held.push_back(0.0);
      continue;
    }
    EXPECT_NE(scaled[0], 0.0);
    EXPECT_NEAR(zero[0], scaled[0], 1e-9 * std::fabs(scaled[0])) << "own value 0";
    EXPECT_NEAR(none[0], scaled[0], 1e-9 * std::fabs(scaled[0])) << "no own value";
    for (const std::vector<double>* values : {&scaled, &zero, &none})
      EXPECT_EQ((*values)[1], -777777.0);
    held.push_back(scaled[0]);
  }
  return held;
}

// Every distributed quantity with its own value 0 and not, from a document in
// each kind of unit system the writer gives, into both hosts; then written by
// each host and read back into both: each host holds what it held from the
// document, so the values per location are right in every pairing of hosts
// without a factor of this test's making.
TEST(DistributedValues, EveryQuantityKeepsItsValuesWhetherItsOwnValueIs0OrNot) {
  for (const char* system : {"Meters", "Inches", "Millimeters", "Foot Pound"}) {
    SCOPED_TRACE(system);
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream(dir.File("every.xml"), std::ios::binary) << EveryQuantityDocument(system);
    std::vector<double> first[2];
    for (const bool english : {false, true}) {
      SCOPED_TRACE(HostName(english));
      const std::string state = Imported(dir, dir.File("every.xml"), english);
      first[english] = ExpectEveryQuantityHeld(state);
      if (std::string(system) == "Meters" && !english) ExpectEveryTemplateQuantityAmongThem(state);
      std::ofstream(dir.File(english ? "english.xml" : "metric.xml"), std::ios::binary)
          << ReadFile(dir.File("imported.xml"));
    }
    for (const bool from : {false, true}) {
      dir.Run(InHost(from, {"--state", from ? "english.xml" : "metric.xml", "export", "--file",
                            "written.xml"}),
              CleanEnvironment({}));
      const std::string written = ReadFile(dir.File("written.xml"));
      EXPECT_THAT(written, Not(HasSubstr("E+007</el>")));
      for (const bool into : {false, true}) {
        SCOPED_TRACE(std::string("written by the ") + HostName(from) + ", read into the " +
                     HostName(into));
        // What the export does not write of this document (its couplings and
        // radiative heatings among them) is checked only as read from it.
        const std::vector<double> back =
            ExpectEveryQuantityHeld(Imported(dir, dir.File("written.xml"), into), false);
        ASSERT_EQ(back.size(), first[into].size());
        int kept = 0;
        for (std::size_t i = 0; i < back.size(); ++i) {
          if (back[i] == 0.0) continue;
          ++kept;
          EXPECT_NEAR(back[i], first[into][i], 1e-6 * std::fabs(first[into][i]))
              << EveryDistributedQuantity()[i].property;
        }
        EXPECT_GE(kept, 10);
      }
    }
  }
}

}  // namespace
