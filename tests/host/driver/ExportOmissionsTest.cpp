// What an export of the solver input file cannot carry is named in its log:
// the loads and conditions the file of the solution has no place for (a
// thermal solution's initial flow conditions), and the values the model does
// not hold, which the format writes as 0 (a load's value, a material's
// specific heat). Through vornhost, in a metric and an English host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/SolverXmlTrip.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";

std::vector<std::string> InHost(bool english, std::vector<std::string> words) {
  if (english) words.insert(words.begin(), "--english-units");
  return words;
}

// The text of the LBC of that key in the state, given another key.
std::string LbcOf(const std::string& state, int key, int newKey) {
  const std::size_t from = state.find("<lbc key=\"" + std::to_string(key) + "\"");
  const std::size_t to = state.find("</lbc>", from);
  if (from == std::string::npos || to == std::string::npos) return "";
  std::string lbc = state.substr(from, to + 6 - from);
  lbc.replace(0, ("<lbc key=\"" + std::to_string(key) + "\"").size(),
              "<lbc key=\"" + std::to_string(newKey) + "\"");
  return "    " + lbc + "\n";
}

// The sample's thermal solution holding the flow conditions of the every-kind
// state, which its file has no place for, and a heat load without a value.
TEST(ExportOmissionsTest, ConditionsAndValuesTheFileCannotCarryAreNamed) {
  std::string state = ReadFile(kData + "sample.xml");
  const std::string next = "next-key=\"16\"";
  ASSERT_NE(std::string::npos, state.find(next));
  state.replace(state.find(next), next.size(), "next-key=\"904\"");
  const std::string everyKind = ReadFile(kData + "every_kind.xml");
  std::string flow;
  int key = 901;
  for (const int from : {65, 66, 71}) {
    std::string lbc = LbcOf(everyKind, from, key++);
    ASSERT_FALSE(lbc.empty());
    const std::string face = "<location type=\"2\" id=\"40\" sub-id=\"1\"/>";
    const std::size_t at = lbc.find(face);
    if (at != std::string::npos) lbc.replace(at, face.size(), "<location type=\"1\" id=\"3\"/>");
    flow += lbc;
  }
  const std::size_t last = state.rfind("</lbc>\n") + 7;
  ASSERT_NE(std::string::npos, last);
  state.insert(last, flow);
  const std::string group = "<group kind=\"2\" lbcs=\"15\"/>";
  ASSERT_NE(std::string::npos, state.find(group));
  state.replace(state.find(group), group.size(), "<group kind=\"2\" lbcs=\"15 901 902 903\"/>");
  const std::string value = "<property name=\"Heat Load\" kind=\"double\" dims=\"-3 2 1 0 0 0 0\" ";
  ASSERT_NE(std::string::npos, state.find(value));
  state.insert(state.find(value) + value.size(), "unset=\"1\" ");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    std::string inHost = state;
    if (english) {
      // The same numbers, held in the English host's units.
      const std::string metric = "english-units=\"0\"";
      if (inHost.find(metric) != std::string::npos)
        inHost.replace(inHost.find(metric), metric.size(), "english-units=\"1\"");
    }
    std::ofstream(dir.File("state.xml"), std::ios::binary) << inHost;
    // The export's list of what it passed over comes with the host's messages.
    std::ofstream(dir.File("job.txt")) << "export --file " + dir.File("out.xml") +
                                              "\nshowlog --kind 2\n";
    const Outcome outcome =
        dir.Run(InHost(english, {"--state", dir.File("state.xml"), "run", dir.File("job.txt")}),
                CleanEnvironment({}));
    const std::string file = ReadFile(dir.File("out.xml"));
    ASSERT_FALSE(file.empty()) << outcome.out << outcome.err;
    const std::string log = outcome.out + outcome.err;
    for (const char* card :
         {"Initial Fluid Pressure", "Initial Fluid Velocity", "Initial 3D Flow Conditions"}) {
      EXPECT_THAT(log, HasSubstr(std::string(card) + " " + card +
                                 " is not written: the solver input file of this solution has no "
                                 "place for it"));
      EXPECT_EQ(std::string::npos, file.find(std::string("uname=\"") + card + "\""));
    }
    EXPECT_THAT(log, HasSubstr("Vorn Thermal/Flow exporter: Warning, Heat Load Electronics Box: "
                               "property Heat Load holds no value; written as 0"));
    EXPECT_THAT(outcome.out, HasSubstr("result: 0"));
  }
}

// A document whose material has no specific heat: the export writes 0 for it,
// and says so.
TEST(ExportOmissionsTest, ValuesTheModelDoesNotHoldAreNamedWhereZeroIsWritten) {
  const std::string document =
      "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" "
      "class=\"Thermal\" solution=\"Thermal\">\n"
      "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift>"
      "</Units>\n"
      "<MaterialList>\n<Material uid=\"1\" uname=\"bare\" type=\"ISO\">\n"
      "<Property name=\"Mass Density\" type=\"Constant\"><Value>2700</Value></Property>\n"
      "<Property name=\"Thermal Conductivity\" type=\"Constant\"><Value>167</Value></Property>\n"
      "</Material>\n</MaterialList>\n"
      "<ElementList>\n<Set elementType=\"HEXA8\" material=\"1\">\n"
      "<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n</ElementList>\n"
      "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
      "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n</NodeList>\n"
      "<Loads>\n<ThermalLoadList>\n"
      "<ThermalLoad uid=\"11\" uname=\"Lamp\" type=\"Heat Load\">\n"
      "<Selection step=\"1\"><el>1</el></Selection>\n</ThermalLoad>\n"
      "</ThermalLoadList>\n</Loads>\n</SolutionFile>\n";
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    const solver_xml_values::Trip trip = solver_xml_values::Travel(document, english);
    ASSERT_FALSE(trip.own.empty()) << trip.import.out << trip.import.err;
    const std::string log = trip.import.out + trip.import.err;
    EXPECT_THAT(log, HasSubstr("Vorn Thermal/Flow exporter: Warning, material bare: "
                               "property SpecificHeat holds no value; written as 0"));
  }
}

}  // namespace
