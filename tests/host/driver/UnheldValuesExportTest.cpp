// What the model does not hold is named where the export writes a number for
// it: a heat load imported without its value, a new temperature that was given
// none, a mesh without a material and a table an entry of plain numbers cannot
// take, every double of every object kind of the model of every kind, and what a
// solution's file has no place for; and the check names a shell whose layers
// hold no thickness. In a metric and an English host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "host/driver/SavedStateText.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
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
                          "beside it, 0.0000000E+000, is written in its place"));
  }
}

// One double property of an object of a state.
struct Held {
  std::string object;
  std::string key;
  bool operator<(const Held& other) const {
    return std::tie(object, key) < std::tie(other.object, other.key);
  }
};

// The state with every double of every modeling object, physical property,
// load and condition marked unset (tables left as they are); unset receives
// each, with its object's name.
std::string EveryDoubleUnset(std::string state, std::set<Held>& unset) {
  for (const std::string kind : {"ssmo", "physical", "lbc"}) {
    for (std::size_t at = state.find("<" + kind + " "); at != std::string::npos;
         at = state.find("<" + kind + " ", at + 1)) {
      const std::size_t name = state.find(" name=\"", at) + 7;
      const std::string object = state.substr(name, state.find('"', name) - name);
      const std::size_t open = state.find('>', at);
      if (state[open - 1] == '/') continue;
      const std::size_t end = state.find("</" + kind + ">", open);
      for (std::size_t p = state.find("<property name=\"", open); p < end;
           p = state.find("<property name=\"", p + 1)) {
        const std::size_t close = state.find('>', p) - 1;
        const std::string line = state.substr(p, close - p);
        if (state[close] != '/' || line.find(" kind=\"double\"") == std::string::npos ||
            line.find(" table=") != std::string::npos || line.find(" unset=") != std::string::npos)
          continue;
        const std::string key = line.substr(16, line.find('"', 16) - 16);
        unset.insert({object, key});
        state.insert(close, " unset=\"1\"");
      }
    }
  }
  return state;
}

// The names under which the physical-property table writes its values.
const std::map<std::string, std::string> kPhysicalNames = {{"element thickness", "Thickness"},
                                                           {"nonstructural mass", "Mass"},
                                                           {"total thickness", "Total Thickness"},
                                                           {"mass", "Mass"},
                                                           {"diameter", "Diameter"}};

// Whether the file writes the property of the object: some item of that uname
// holds a `Property` of the key or of the name the key is written under.
bool Writes(const std::string& file, const Held& held) {
  const std::string uname = "uname=\"" + held.object + "\"";
  for (std::size_t at = file.find(uname); at != std::string::npos; at = file.find(uname, at + 1)) {
    const std::size_t tag = file.rfind('<', at) + 1;
    const std::string element = file.substr(tag, file.find(' ', tag) - tag);
    const std::size_t end = file.find("</" + element + ">", at);
    const std::string item = file.substr(at, end == std::string::npos ? 0 : end - at);
    std::vector<std::string> names = {held.key};
    if (kPhysicalNames.count(held.key) != 0) names.push_back(kPhysicalNames.at(held.key));
    for (const std::string& name : names)
      if (item.find("<Property name=\"" + name + "\">") != std::string::npos) return true;
  }
  return false;
}

// The model of every kind with every double of its objects not set: each one
// the file writes is named with its object and property, no other is named,
// and the closing line counts them; the same state in full names none.
TEST(UnheldValuesExport, EveryDoubleOfEveryObjectKindThatTheFileWritesUnsetIsNamed) {
  const std::string full = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  std::set<Held> unset;
  const std::string state = EveryDoubleUnset(full, unset);
  ASSERT_GT(unset.size(), 300u);
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    std::string written;
    const Outcome run = Exported(state, english, written);
    ASSERT_FALSE(written.empty()) << run.out << run.err;
    const std::string log = run.out + run.err;
    int expected = 0;
    for (const Held& held : unset) {
      if (!Writes(written, held)) continue;
      ++expected;
      const std::string line =
          " " + held.object + ": property " + held.key + " holds no value; written as 0\n";
      EXPECT_NE(log.find(line), std::string::npos) << line;
    }
    // Every line names a value that is not set.
    const int named = Count(log, " holds no value; written as ");
    for (std::size_t at = log.find(" holds no value; written as "); at != std::string::npos;
         at = log.find(" holds no value; written as ", at + 1)) {
      const std::size_t line = log.rfind('\n', at) + 1;
      const std::string text = log.substr(line, at - line);
      const std::size_t property = text.rfind(": property ");
      ASSERT_NE(property, std::string::npos) << text;
      std::string key = text.substr(property + 11);
      key = key.substr(0, key.find(" entry "));
      bool known = false;
      for (const Held& held : unset)
        known = known || (held.key == key &&
                          text.find(" " + held.object + ": property ") != std::string::npos);
      EXPECT_TRUE(known) << text;
    }
    EXPECT_GE(named, expected);
    EXPECT_GT(expected, 200);
    EXPECT_THAT(log, HasSubstr(std::to_string(named) +
                               " values the model does not hold are written in the file (each "
                               "named above)"));
    std::string normal;
    const Outcome plain = Exported(full, english, normal);
    EXPECT_THAT(plain.out + plain.err, Not(HasSubstr("holds no value")));
    EXPECT_THAT(plain.out + plain.err, Not(HasSubstr("does not hold")));
  }
}

// A solution value the model does not hold is written in the solver input file
// and again in the mapping-data file beside it: one export, named and counted
// once.
TEST(UnheldValuesExport, AValueBothFilesOfAnExportWriteIsNamedOnce) {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  const std::string parameters = "<solver-parameters key=\"59\"/>";
  ASSERT_NE(state.find(parameters), std::string::npos);
  state.insert(state.find(parameters),
               "<property name=\"Initial Temperature Value\" kind=\"double\" value=\"0\" "
               "unset=\"1\"/>\n");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    std::string written;
    const Outcome run = Exported(state, english, written);
    const std::string log = run.out + run.err;
    EXPECT_EQ(1, Count(log, "solution Everything: property Initial Temperature Value holds no "
                            "value; written as 0\n"))
        << log;
    EXPECT_THAT(log, HasSubstr("Writing Mapping Data Completed"));
  }
}

// The model of every kind in an Advanced Thermal-Flow solution that holds a
// maximum temperature change and a cycle criterion, a thin-shell mesh without a
// physical property and an initial temperature given per node: the file has no
// place for its orbits and trackers, nor for those two values, and takes the
// initial temperature's own value only; each is named.
TEST(UnheldValuesExport, WhatTheFileOfTheSolutionHasNoPlaceForIsNamed) {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  const std::pair<std::string, std::string> edits[] = {
      {"type=\"Complete\" neutral=\"complete_coupled_neutral\" active=\"1\">",
       "type=\"Advanced Thermal-Flow\" neutral=\"advanced_coupled_neutral\" active=\"1\">\n"
       "      <property name=\"Maximum Temperature Change\" kind=\"double\" "
       "dims=\"0 0 0 1 0 0 0\" value=\"2.5\"/>\n"
       "      <property name=\"End Solve if Temperature Between Cycles less than\" "
       "kind=\"double\" dims=\"0 0 0 1 0 0 0\" value=\"0.5\"/>"},
      {"<property name=\"Shell Property\" kind=\"physical\" ref=\"9\"/>",
       "<property name=\"Shell Property\" kind=\"physical\" ref=\"0\"/>"},
      {"<item>One Initial Temperature</item>\n      </property>\n"
       "      <property name=\"Temperature\" kind=\"double\" dims=\"0 0 0 1 1 0 0\" "
       "value=\"293.14999999999998\"/>",
       "<item>One Initial Temperature</item>\n      </property>\n"
       "      <property name=\"distributionType\" kind=\"int\" value=\"18\"/>\n"
       "      <property name=\"Temperature\" kind=\"double-field\" dims=\"0 0 0 1 1 0 0\" "
       "value=\"293.15\"/>"}};
  for (const auto& [from, to] : edits) {
    ASSERT_NE(state.find(from), std::string::npos) << from;
    state.replace(state.find(from), from.size(), to);
  }
  const std::string plain = "<lbc key=\"64\"";
  const std::string location = "<location type=\"1\" id=\"1\"/>";
  const std::size_t at = state.find(location, state.find(plain));
  ASSERT_NE(at, std::string::npos);
  state.replace(at, location.size(),
                "<quantity>Temperature</quantity>\n        <location type=\"1\" id=\"1\" "
                "values=\"300\"/>");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    std::string written;
    const Outcome run = Exported(state, english, written);
    ASSERT_FALSE(written.empty()) << run.out << run.err;
    const std::string log = run.out + run.err;
    const std::string noPlace =
        " is not written: the solver input file of this solution has no "
        "place for it\n";
    for (const char* object :
         {"Orbit Parent Orbit", "Orbit One Orbit", "Orbital Tracker One Orbital Tracker",
          "solution Everything: its Maximum Temperature Change 2.5",
          "solution Everything: its End Solve if Temperature Between Cycles less than 0.5"})
      EXPECT_THAT(log, HasSubstr(std::string("Warning, ") + object + noPlace));
    EXPECT_EQ(written.find("<OrbitList>"), std::string::npos);
    EXPECT_THAT(log, HasSubstr("Warning, element collector foil has no physical property; its "
                               "elements are written with physical property -1\n"));
    EXPECT_THAT(written, HasSubstr("physicalProperty=\"-1\""));
    EXPECT_THAT(log, Not(HasSubstr("element collector plate has no physical property")));
    EXPECT_THAT(log, HasSubstr("Warning, Initial Temperature Initial Temperature: its values per "
                               "location are not written: the solver input file of this entry "
                               "takes its own value only\n"));
  }
}

// The solution types a user can give the model of every kind.
const char* const kSolutionTypes[] = {"thermal_neutral",
                                      "flow_neutral",
                                      "coupled_neutral",
                                      "advanced_thermal_neutral",
                                      "advanced_flow_neutral",
                                      "advanced_coupled_neutral",
                                      "complete_coupled_neutral",
                                      "axisymmetric_thermal_neutral",
                                      "axisymmetric_advanced_thermal_neutral",
                                      "space_thermal_neutral",
                                      "KWB_coupled_neutral",
                                      "KWB_advanced_coupled_neutral",
                                      "mapping_thermal_neutral",
                                      "axisymmetric_mapping_thermal_neutral",
                                      "mapping_coupled_neutral"};

// The names of the properties a solver input file writes in one block of its
// solution ("SolutionParameters", "SolverParameters").
std::set<std::string> WrittenProperties(const std::string& file, const std::string& block) {
  std::set<std::string> names;
  const std::size_t begin = file.find("<" + block + ">");
  const std::size_t end = file.find("</" + block + ">", begin);
  const std::string tag = "<Property name=\"";
  for (std::size_t at = file.find(tag, begin); at < end; at = file.find(tag, at)) {
    at += tag.size();
    names.insert(file.substr(at, file.find('"', at) - at));
  }
  return names;
}

// The state with the solution of that name the active one, each of its own
// and its solver parameters' integers and numbers changed (an integer by 1, a
// number n to 2n + 1) and each empty list of numbers given two; the names of
// those changed go into `changed`, by block ("SolutionParameters",
// "SolverParameters").
std::string WithEveryValueChanged(std::string state, const std::string& solution,
                                  std::map<std::string, std::set<std::string>>& changed) {
  for (std::size_t at = state.find(" active=\"1\""); at != std::string::npos;
       at = state.find(" active=\"1\""))
    state.erase(at, 11);
  std::size_t at = state.find("name=\"" + solution + "\" solver=");
  if (at == std::string::npos) return "";
  const std::size_t start = state.find('>', at);
  state.insert(start, " active=\"1\"");
  // (Each change moves what follows it: the places are found anew.)
  for (at = state.find("<property ", start); at < state.find("</solution>", start);
       at = state.find("<property ", at + 1)) {
    const std::size_t close = state.find("/>", at);
    const std::string element = state.substr(at, close - at);
    const std::string kind = Attribute(element, "kind");
    const std::string value = Attribute(element, "value");
    const std::size_t parameters = state.rfind("<solver-parameters", at);
    const char* block = parameters != std::string::npos && parameters > start
                            ? "SolverParameters"
                            : "SolutionParameters";
    if (kind == "double-array" && element.find(" values=") == std::string::npos) {
      state.insert(close, " values=\"1 2\"");
      changed[block].insert(Attribute(element, "name"));
      continue;
    }
    std::string other;
    if (kind == "int") other = std::to_string(std::stoi(value) + 1);
    if (kind == "double" || kind == "double-field")
      other = std::to_string(2 * std::stod(value) + 1);
    if (other.empty()) continue;
    changed[block].insert(Attribute(element, "name"));
    const std::size_t place = state.find(" value=\"", at) + 8;
    state.replace(place, value.size(), other);
  }
  return state;
}

// The names of the solution's values the log names as left out, each once.
std::multiset<std::string> SolutionValuesLeftOut(const std::string& log,
                                                 const std::string& solution) {
  std::multiset<std::string> names;
  const std::string head = "Warning, solution " + solution + ": its ";
  const std::string tail =
      " is not written: the solver input file of this solution has no place for it\n";
  for (std::size_t at = log.find(head); at != std::string::npos; at = log.find(head, at)) {
    at += head.size();
    const std::size_t end = log.find(tail, at);
    if (end == std::string::npos) break;
    // The value follows the name: a number, "a table" or "a list of 2 values".
    std::string text = log.substr(at, end - at);
    const std::string table = " a table";
    if (text.size() > table.size() &&
        text.compare(text.size() - table.size(), table.size(), table) == 0)
      text.erase(text.size() - table.size());
    else if (text.find(" a list of ") != std::string::npos)
      text.erase(text.rfind(" a list of "));
    else
      text.erase(std::min(text.size(), text.rfind(' ')));
    names.insert(text);
  }
  return names;
}

// A new solution of every type holds its template's values: its export names
// none of them. Each of its and its solver parameters' integers and numbers
// changed and each list given numbers, the export names exactly those its
// solver input file has no place for: the values the file of some type writes
// in the solution's block (its parameters, its solver parameters) and the file
// of this type does not. In a metric and an English host.
TEST(UnheldValuesExport, EverySolutionValueTheUserSetThatItsFileHasNoPlaceForIsNamed) {
  const std::string base = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(HostName(english));
    ScratchDirectory dir;
    ASSERT_FALSE(dir.Path().empty());
    std::string inHost = base;
    const std::string metric = "english-units=\"0\"";
    ASSERT_NE(inHost.find(metric), std::string::npos);
    if (english) inHost.replace(inHost.find(metric), metric.size(), "english-units=\"1\"");
    std::ofstream(dir.File("state.xml"), std::ios::binary) << inHost;
    std::string job;
    for (const std::string type : kSolutionTypes)
      job += "solution --type " + type + " --name " + type + "\nexport --file " + type + ".xml\n";
    std::ofstream(dir.File("new.txt")) << job;
    const Outcome fresh = dir.Run(
        InHost(english, {"--state", "state.xml", "--save", "all.xml", "run", "new.txt"}),
        CleanEnvironment({}));
    // The properties the file of each type writes, by block, and those the file
    // of some type writes.
    const char* const blocks[] = {"SolutionParameters", "SolverParameters"};
    std::map<std::string, std::map<std::string, std::set<std::string>>> written;
    std::map<std::string, std::set<std::string>> anyType;
    for (const std::string type : kSolutionTypes) {
      EXPECT_THAT(SolutionValuesLeftOut(fresh.out + fresh.err, type), ::testing::IsEmpty())
          << type;
      const std::string file = ReadFile(dir.File(type + ".xml"));
      for (const std::string block : blocks) {
        written[type][block] = WrittenProperties(file, block);
        anyType[block].insert(written[type][block].begin(), written[type][block].end());
      }
      ASSERT_FALSE(written[type]["SolutionParameters"].empty()) << type << "\n" << fresh.err;
    }
    const std::string all = ReadFile(dir.File("all.xml"));
    std::ofstream(dir.File("export.txt")) << "export --file out.xml\n";
    for (const std::string type : kSolutionTypes) {
      SCOPED_TRACE(type);
      std::map<std::string, std::set<std::string>> changed;
      std::ofstream(dir.File("changed.xml"), std::ios::binary)
          << WithEveryValueChanged(all, type, changed);
      const Outcome run = dir.Run(InHost(english, {"--state", "changed.xml", "run", "export.txt"}),
                                  CleanEnvironment({}));
      const std::string log = run.out + run.err;
      ASSERT_THAT(log, HasSubstr("Writing Solution Parameters")) << log;
      std::multiset<std::string> expected;
      for (const std::string block : blocks) {
        for (const std::string& name : changed[block])
          if (anyType[block].count(name) != 0 && written[type][block].count(name) == 0)
            expected.insert(name);
      }
      // An advanced thermal solution's own "Initial Temperature", which no
      // file writes (each takes the "Initial Temperature Value").
      if (changed["SolutionParameters"].count("Initial Temperature") != 0)
        expected.insert("Initial Temperature");
      EXPECT_GT(expected.size(), 30u);
      EXPECT_EQ(expected, SolutionValuesLeftOut(log, type));
    }
  }
}

// The sample's plate as a multi-layer shell whose property gives a number of
// layers and no total thickness, and as one whose layer holds no thickness: the
// check names each as a mesh without thickness.
TEST(UnheldValuesExport, TheCheckNamesAShellWhoseLayersHoldNoThickness) {
  const std::string sample = ReadFile(std::string(BRENN_TEST_DATA) + "/host/sample.xml");
  const std::string type = "<property name=\"type\" kind=\"int\" value=\"0\"/>";
  const std::string physical = "<physical key=\"5\"";
  struct Case {
    const char* what;
    int shellType;
    const char* property;
    std::string objects;
  };
  const Case cases[] = {
      {"a uniform stack of two layers without total thickness", 2, "multi-layer shell uniform ppt",
       "<physical key=\"16\" label=\"2\" name=\"Stack\" "
       "class=\"Multi-Layer Shell Uniform Property\">\n"
       "      <property name=\"total thickness\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
       "unset=\"1\" value=\"0\"/>\n"
       "      <property name=\"number of layers\" kind=\"int\" value=\"2\"/>\n"
       "    </physical>\n    "},
      {"a stack whose layer holds no thickness", 3, "multi-layer shell non-uniform ppt",
       "<physical key=\"16\" label=\"2\" name=\"Stack\" "
       "class=\"Multi-Layer Shell Non-Uniform Property\">\n"
       "      <property name=\"layers\" kind=\"int-array\" ints=\"17\"/>\n"
       "    </physical>\n"
       "    <ssmo key=\"17\" label=\"17\" name=\"Skin\" type=\"Layer\">\n"
       "      <property name=\"Material\" kind=\"material\" ref=\"2\"/>\n"
       "      <property name=\"Thickness\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
       "unset=\"1\" value=\"0\"/>\n"
       "    </ssmo>\n    "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string state = sample;
    ASSERT_NE(state.find(type), std::string::npos);
    state.replace(state.find(type), type.size(),
                  "<property name=\"type\" kind=\"int\" value=\"" + std::to_string(c.shellType) +
                      "\"/>\n        <property name=\"" + c.property +
                      "\" kind=\"physical\" ref=\"16\"/>");
    state.insert(state.find(physical), c.objects);
    state.replace(state.find("next-key=\"16\""), 13, "next-key=\"18\"");
    for (const bool english : {false, true}) {
      SCOPED_TRACE(HostName(english));
      ScratchDirectory dir;
      ASSERT_FALSE(dir.Path().empty());
      std::string inHost = state;
      if (english) inHost.replace(inHost.find("english-units=\"0\""), 17, "english-units=\"1\"");
      std::ofstream(dir.File("state.xml"), std::ios::binary) << inHost;
      const Outcome run = dir.Run(InHost(english, {"--state", "state.xml", "check", "--detail"}),
                                  CleanEnvironment({}));
      EXPECT_THAT(run.out, HasSubstr("Mesh = plate\nMesh has no thickness applied to it for "
                                     "thermal calculations."))
          << run.out << run.err;
    }
  }
}

}  // namespace
