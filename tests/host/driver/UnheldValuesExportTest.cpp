// What the model does not hold is named where the export writes a number for
// it: a heat load imported without its value, a new temperature that was given
// none, a mesh without a material and a table an entry of plain numbers cannot
// take, in a metric and an English host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

std::vector<std::string> InHost(bool english, std::vector<std::string> words) {
  if (english) words.insert(words.begin(), "--english-units");
  return words;
}

const char* HostName(bool english) { return english ? "English host" : "metric host"; }

// The export of a metric state, in a metric host or, with the same numbers, in
// an English one: the run with the export's messages, and the written file.
Outcome Exported(const std::string& state, bool english, std::string& written) {
  ScratchDirectory dir;
  if (dir.Path().empty()) return Outcome();
  std::string inHost = state;
  const std::string metric = "english-units=\"0\"";
  if (english && inHost.find(metric) != std::string::npos)
    inHost.replace(inHost.find(metric), metric.size(), "english-units=\"1\"");
  std::ofstream(dir.File("state.xml"), std::ios::binary) << inHost;
  std::ofstream(dir.File("job.txt")) << "export --file out.xml\nshowlog --kind 2\n";
  const Outcome run =
      dir.Run(InHost(english, {"--state", "state.xml", "run", "job.txt"}), CleanEnvironment({}));
  written = ReadFile(dir.File("out.xml"));
  return run;
}

TEST(UnheldValuesExport, AHeatLoadImportedWithoutItsValueIsNamedWhereItsZeroIsWritten) {
  const std::string document =
      std::string(BRENN_TEST_DATA) + "/xml_import/unheld/heat_load_without_value.xml";
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    std::ofstream(dir.File("job.txt")) << "import --type 3 --file " + document +
                                              "\nexport --file out.xml\nshowlog --kind 2\n";
    const Outcome run = dir.Run(InHost(english, {"run", "job.txt"}), CleanEnvironment({}));
    EXPECT_THAT(run.out, HasSubstr("\"Lamp\" has no \"Heat Load\"; it is imported without one"));
    EXPECT_THAT(ReadFile(dir.File("out.xml")), HasSubstr("uname=\"Lamp\""));
    EXPECT_THAT(run.out + run.err, HasSubstr("Vorn Thermal/Flow exporter: Warning, Heat Load Lamp: "
                                             "property Heat Load holds no value; written as 0"));
  }
}

// A new temperature holds no temperature of either host's scale until one is
// given.
TEST(UnheldValuesExport, ANewTemperatureHoldsNoTemperatureInEitherHost) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    const Outcome run =
        dir.Run(InHost(english, {"dialog", "create", "--type", "Temperature"}), CleanEnvironment({}));
    EXPECT_THAT(run.out, HasSubstr("\"Temperature\" double-field unset ")) << run.out;
  }
}

// The model of every kind with its solid's material taken away: the mesh, which
// the model check refuses, is written with material -1, and the export names it.
TEST(UnheldValuesExport, AMeshWithoutAMaterialIsNamed) {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  const std::string block = "name=\"block\"";
  const std::size_t at = state.find(block);
  ASSERT_NE(at, std::string::npos);
  const std::string material = "<property name=\"material\" kind=\"material\" ref=\"2\"/>";
  const std::size_t ref = state.find(material, at);
  ASSERT_LT(ref, state.find("</element-collector>", at));
  state.replace(ref, material.size(), "<property name=\"material\" kind=\"material\" ref=\"0\"/>");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    std::string written;
    const Outcome run = Exported(state, english, written);
    EXPECT_THAT(written, HasSubstr("<Set elementType=\"HEXA8\" type=\"1\" material=\"-1\""));
    EXPECT_THAT(run.out + run.err,
                HasSubstr("Vorn Thermal/Flow exporter: Warning, there is no material assigned to "
                          "mesh = block for thermal or flow calculation; its elements are written "
                          "with material -1"));
    EXPECT_THAT(run.out + run.err, Not(HasSubstr("mesh = foil")));
  }
}

// The model of every kind with its interface between two sets given a table of
// conductance per length: the entry takes plain numbers, and the table it
// cannot write is named.
TEST(UnheldValuesExport, ATableThatAnEntryOfNumbersCannotTakeIsNamed) {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  const std::size_t at = state.find("<lbc key=\"123\" name=\"Interface Between 2 Sets\"");
  ASSERT_NE(at, std::string::npos);
  const std::size_t end = state.find("</lbc>", at);
  std::string block = state.substr(at, end - at);
  const std::pair<std::string, std::string> edits[] = {
      {"<property name=\"Type\" kind=\"int\" value=\"0\"/>",
       "<property name=\"Type\" kind=\"int\" value=\"2\"/>"},
      {"<property name=\"Total Conductance\" kind=\"double\" dims=\"-3 2 1 -1 0 0 0\" "
       "value=\"3\"/>",
       // A table of the model (its fan curve's) as the conductance per length.
       "<property name=\"Conductance per Length\" kind=\"double\" table=\"86\" "
       "dims=\"-3 1 1 -1 0 0 0\" value=\"0\"/>"}};
  for (const auto& [from, to] : edits) {
    ASSERT_NE(block.find(from), std::string::npos) << from;
    block.replace(block.find(from), from.size(), to);
  }
  state.replace(at, end - at, block);
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    std::string written;
    const Outcome run = Exported(state, english, written);
    EXPECT_THAT(written, HasSubstr("uname=\"Interface Between 2 Sets\""));
    EXPECT_THAT(run.out + run.err,
                HasSubstr("Warning, Interface Between 2 Sets Interface Between 2 Sets: property "
                          "Conductance per Length is a table, which this entry takes as a number "
                          "only; the table is not written, and the number the property holds "
                          "beside it is written in its place"));
  }
}

}  // namespace
