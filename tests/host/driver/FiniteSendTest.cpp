// A value that is a finite number in the file's units but none in the host's (a
// length of 1e308 m in millimetres or inches) is named with its object and
// property, not sent, and counted, and the import ends partial, as a user meets it
// through vornhost in a metric and an English host: radiation primitives of a TSS
// file (a point and a shell thickness) and a solution file (a shell thickness, a
// material value and a heat load). Nothing infinite reaches the host or a file
// exported from it, and the values beside them arrive converted.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::kPartialLine;
using vornhost_test::Numbers;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// The value of property `property` of the object named `object` in the saved host
// (the first such property after the object's tag); empty when there is none.
std::vector<double> ValueOf(const std::string& state, const std::string& object,
                            const std::string& property) {
  const std::size_t at = state.find(" name=\"" + object + "\"");
  if (at == std::string::npos) return {};
  const std::size_t tag = state.find("<property name=\"" + property + "\"", at);
  if (tag == std::string::npos) return {};
  return Numbers(Attribute(state.substr(tag, state.find('>', tag) - tag), "value"));
}

std::string Named(const std::string& value, const std::string& property, const std::string& object,
                  const std::string& type) {
  return "Error: the value " + value + " of property \"" + property + "\" of \"" + object +
         "\" (Vorn's \"" + type + "\") lies beyond the range of the numbers Vorn holds in its "
         "units; it was not sent\n";
}

struct Host {
  const char* name;
  bool english;
  double perMetre;
};
const Host kHosts[] = {{"metric", false, 1000}, {"English", true, 1 / 0.0254}};

Outcome RunIn(const ScratchDirectory& dir, const Host& host, std::vector<std::string> words) {
  if (host.english) words.insert(words.begin(), "--english-units");
  return dir.Run(words, CleanEnvironment({}));
}

void ExpectPartial(const Outcome& outcome, const std::string& state) {
  // A partial import is no success for a tool.
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  EXPECT_THAT(state, Not(HasSubstr("inf\""))) << state;
  EXPECT_THAT(state, Not(HasSubstr("nan\"")));
}

// A TSS point of 1e308 m and a thickness of 1e307 m are named and not sent; the
// primitive beside them arrives in the host's length unit, and the TSS export of
// the host writes no infinite number.
TEST(FiniteSendTest, PrimitiveValuesBeyondTheHostsNumbersAreNamed) {
  ScratchDirectory dir;
  const std::string file = dir.File("big.tss");
  std::ofstream(file) << "assembly all\n"
                         "units= meters\n"
                         "rectangle far\n"
                         "param= 0.5, 0, 2, 0, 1e308\n"
                         "thickness= 0.002\n"
                         "rectangle thick\n"
                         "param= 0.5, 0, 2, 0, 1\n"
                         "thickness= 1e307\n"
                         "rectangle plain\n"
                         "param= 0.5, 0, 2, 0, 1\n"
                         "thickness= 0.002\n";
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    const std::string saved = dir.File(std::string("saved-") + host.name + ".xml");
    const Outcome outcome = RunIn(dir, host,
                                {"--save", saved, "import", "--type", "6", "--rad-type", "TSS",
                                 "--file", file});
    const std::string state = ReadFile(saved);
    ExpectPartial(outcome, state);
    EXPECT_THAT(outcome.out, HasSubstr(Named("1e+308", "Max Y", "far", "Rectangle Primitive")));
    // The reader gives the primitive's thickness a shell property of its own.
    EXPECT_THAT(outcome.out,
                HasSubstr(Named("1e+307", "element thickness", "ThinShell_2", "Shell Property")));
    EXPECT_THAT(outcome.out,
                HasSubstr("Warning: 2 values were not imported: they lie beyond the range of the "
                          "numbers Vorn holds in its units (named above)\n"));
    for (const char* name : {"far", "thick", "plain"}) {
      SCOPED_TRACE(name);
      const std::vector<double> maxX = ValueOf(state, name, "Max X");
      ASSERT_EQ(maxX.size(), 1u) << state;
      EXPECT_NEAR(maxX[0], 2 * host.perMetre, 1e-9 * host.perMetre);
    }
    const std::vector<double> maxY = ValueOf(state, "plain", "Max Y");
    ASSERT_EQ(maxY.size(), 1u);
    EXPECT_NEAR(maxY[0], host.perMetre, 1e-9 * host.perMetre);

    const std::string target = dir.File(std::string("back-") + host.name + ".tss");
    const Outcome exported = RunIn(dir, host,
                                 {"--state", saved, "export", "--type", "Radiation Model",
                                  "--rad-type", "TSS", "--target", target, "--mat",
                                  dir.File("back.mat"), "--opt", dir.File("back.opt")});
    EXPECT_EQ(exported.status, 0) << exported.out << exported.err;
    const std::string written = ReadFile(target);
    EXPECT_THAT(written, HasSubstr("rectangle plain\n"));
    EXPECT_THAT(written, Not(HasSubstr("inf"))) << written;
  }
}

// A solution file in metres: a shell thickness of 1e307 m overflows in both
// hosts; a specific heat and a heat load of 1e308 overflow in the metric host's
// units (microjoules, microwatts) only, as does the row of a heat load's table.
// Each overflowing value is named with its object, each row with its table; the
// heat load and the rows beside them arrive converted.
TEST(FiniteSendTest, SolutionFileValuesBeyondTheHostsNumbersAreNamed) {
  ScratchDirectory dir;
  const std::string file = dir.File("big.xml");
  std::ofstream(file)
      << "<?xml version=\"1.0\"?>\n"
         "<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" "
         "solution=\"Thermal\">\n"
         "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></"
         "Units>\n"
         "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
         "</NodeList>\n"
         "<MaterialList>\n<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"
         "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
         "<Property name=\"Specific Heat\"><Value>1e308</Value></Property>\n"
         "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
         "</Material>\n</MaterialList>\n"
         "<PhysicalPropertyTableList>\n"
         "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
         "<Property name=\"Thickness\"><Value>1e307</Value></Property>\n"
         "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n"
         "<ElementList>\n"
         "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
         "<E>1 1 2 3 4</E>\n</Set>\n</ElementList>\n"
         "<Loads><ThermalLoadList>\n"
         "<ThermalLoad uid=\"1\" uname=\"Heater\" type=\"Heat Load\">\n"
         "<Property name=\"Heat Load\"><Value>1e308</Value></Property>\n"
         "<Selection step=\"1\"><el>1</el></Selection>\n</ThermalLoad>\n"
         "<ThermalLoad uid=\"2\" uname=\"Small\" type=\"Heat Load\">\n"
         "<Property name=\"Heat Load\"><Value>10</Value></Property>\n"
         "<Selection step=\"1\"><el>1</el></Selection>\n</ThermalLoad>\n"
         "<ThermalLoad uid=\"3\" uname=\"Timed\" type=\"Heat Load\">\n"
         "<Property name=\"Heat Load\" type=\"XYTable\" x=\"Time\"><_>0 10</_><_>1 1e308</_>"
         "<_>2 20</_></Property>\n"
         "<Selection step=\"1\"><el>1</el></Selection>\n</ThermalLoad>\n"
         "</ThermalLoadList></Loads>\n"
         "</SolutionFile>\n";
  // Watts in the host's power unit: microwatts, or BTU per second.
  const double perWatt[] = {1e6, 1 / 1054.35};
  for (std::size_t h = 0; h < 2; ++h) {
    const Host& host = kHosts[h];
    SCOPED_TRACE(host.name);
    const std::string saved = dir.File(std::string("saved-") + host.name + ".xml");
    const Outcome outcome =
        RunIn(dir, host, {"--save", saved, "import", "--type", "3", "--file", file});
    const std::string state = ReadFile(saved);
    ExpectPartial(outcome, state);
    EXPECT_THAT(outcome.out,
                HasSubstr(Named("1e+307", "element thickness", "Sheet", "Shell Property")));
    const std::string material = Named("1e+308", "SpecificHeat", "Steel", "IsotropicMaterial");
    const std::string load = Named("1e+308", "Heat Load", "Heater", "Heat Load");
    const std::string row =
        "Error: row 2 (1 1e+308) of table \"Table1\" lies beyond the range of the numbers Vorn "
        "holds in its units; it was not sent\n";
    std::vector<std::vector<double>> rows = {{0, 10 * perWatt[h]}, {1, 1e308 * perWatt[h]},
                                             {2, 20 * perWatt[h]}};
    if (host.english) {
      for (const std::string& line : {material, load, row})
        EXPECT_THAT(outcome.out, Not(HasSubstr(line)));
      EXPECT_THAT(outcome.out, HasSubstr("Warning: 1 value was not imported"));
    } else {
      for (const std::string& line : {material, load, row}) EXPECT_THAT(outcome.out, HasSubstr(line));
      EXPECT_THAT(outcome.out, HasSubstr("Warning: 4 values were not imported"));
      rows.erase(rows.begin() + 1);
    }
    const std::size_t table = state.find("<field-table key=");
    ASSERT_NE(table, std::string::npos) << state;
    const std::string tableText = state.substr(table, state.find("</field-table>", table) - table);
    std::vector<std::vector<double>> held;
    for (std::size_t at = tableText.find("<row>"); at != std::string::npos;
         at = tableText.find("<row>", at + 1))
      held.push_back(Numbers(tableText.substr(at + 5, tableText.find('<', at + 5) - at - 5)));
    ASSERT_EQ(held.size(), rows.size()) << tableText;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(held[r].size(), 2u);
      EXPECT_EQ(held[r][0], rows[r][0]);
      EXPECT_NEAR(held[r][1], rows[r][1], 1e-6 * rows[r][1]);
    }
    // What was not sent is not given by the import either.
    EXPECT_THAT(state, Not(HasSubstr("name=\"element thickness\" kind=\"double\" specified=\"1\"")));
    const std::vector<double> small = ValueOf(state, "Small", "Heat Load");
    ASSERT_EQ(small.size(), 1u) << state;
    EXPECT_NEAR(small[0], 10 * perWatt[h], 1e-6 * small[0]);
  }
}

}  // namespace
