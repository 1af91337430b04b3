// A value the model holds as a table over temperature where a radiation file
// takes one number, as a user meets it through vornhost in a metric and an
// English host, exported to TSS, ESARAD and Thermica: an optical property's
// emissivity (plain and advanced), a shell property's thickness, a rod
// section's radius, a cylinder primitive's radius and angle and a rectangle's
// extent (which the area test reads before the writer) are written as
// the number each holds beside its table, and each is named once in the
// export's log with its object and property; a material's conductivity table
// is written in TSS's table form and as its value at the reference
// temperature in ESARAD. A value a format does not carry (a diffuse
// reflectivity, an index of refraction) held as a table with 0 beside it is
// named as a number would be (the solution's initial temperature as a table
// with the not-set mark beside it too); and a primitive's dimension that is
// not set is named and written as 0.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// Replaces the one occurrence of from in text.
void Replace(std::string& text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from;
  text.replace(at, from.size(), to);
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The text between start and the next end after it; empty when either is
// missing.
std::string Between(const std::string& text, const std::string& start, const std::string& end) {
  const std::size_t from = text.find(start);
  if (from == std::string::npos) return std::string();
  const std::size_t to = text.find(end, from + start.size());
  return to == std::string::npos ? std::string()
                                 : text.substr(from + start.size(), to - from - start.size());
}

// The radiation fixture with a table over temperature (rows far from the
// numbers beside it) under every value position the writers take as one
// number, and the aluminium's conductivity given as the same kind of table.
std::string StateWithTables() {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/radiation.xml");
  Replace(state, "next-key=\"53\"", "next-key=\"70\"");
  Replace(state, "    <material key=\"5\"",
          "    <variable key=\"60\" name=\"Temperature\" unit=\"Temperature\"/>\n"
          "    <variable key=\"61\" name=\"Value\" unit=\"Unitless\" dependent=\"1\"/>\n"
          "    <field-table key=\"62\" name=\"Over temperature\">\n"
          "      <independent ref=\"60\" name=\"Temperature\" unit=\"Temperature\"/>\n"
          "      <dependent ref=\"61\" name=\"Value\" unit=\"Unitless\"/>\n"
          "      <row>0 0.25</row>\n"
          "      <row>100 0.5</row>\n"
          "    </field-table>\n"
          "    <material key=\"5\"");
  const std::pair<const char*, const char*> tables[] = {
      {"<property name=\"ThermalConductivity\" kind=\"material-property\" dims=\"-3 1 1 -1 0 0 0\" "
       "value=\"167\"/>",
       "<property name=\"ThermalConductivity\" kind=\"double\" table=\"62\" dims=\"-3 1 1 -1 0 0 "
       "0\" "
       "value=\"167\"/>"},
      {"<property name=\"element thickness\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" value=\"2\"/>",
       "<property name=\"element thickness\" kind=\"double\" table=\"62\" dims=\"0 1 0 0 0 0 0\" "
       "value=\"2\"/>"},
      {"<property name=\"Radius\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" value=\"20\"/>",
       "<property name=\"Radius\" kind=\"double\" table=\"62\" dims=\"0 1 0 0 0 0 0\" "
       "value=\"20\"/>"},
      {"<property name=\"emissivity\" kind=\"double\" value=\"0.80000000000000004\"/>",
       "<property name=\"emissivity\" kind=\"double\" table=\"62\" "
       "value=\"0.80000000000000004\"/>"},
      {"<property name=\"Infrared Emissivity\" kind=\"double\" value=\"0.90000000000000002\"/>",
       "<property name=\"Infrared Emissivity\" kind=\"double\" table=\"62\" "
       "value=\"0.90000000000000002\"/>"},
      {"<property name=\"Solar Absorptivity\" kind=\"double\" value=\"0.94999999999999996\"/>",
       "<property name=\"Solar Absorptivity\" kind=\"double\" table=\"62\" "
       "value=\"0.94999999999999996\"/>"},
      // The cylinder's radius and its sweep.
      {"value=\"300\"/>\n        <property name=\"Radius\" kind=\"double\" "
       "dims=\"0 1 0 0 0 0 0\" value=\"50\"/>",
       "value=\"300\"/>\n        <property name=\"Radius\" kind=\"double\" table=\"62\" "
       "dims=\"0 1 0 0 0 0 0\" value=\"50\"/>"},
      {"<property name=\"Max Angle\" kind=\"double\" value=\"3.1415926535897931\"/>",
       "<property name=\"Max Angle\" kind=\"double\" table=\"62\" "
       "value=\"3.1415926535897931\"/>"},
      // Values no format carries all of, as tables with 0 beside them.
      {"<property name=\"emissivity\" kind=\"double\" table=\"62\" "
       "value=\"0.80000000000000004\"/>",
       "<property name=\"emissivity\" kind=\"double\" table=\"62\" "
       "value=\"0.80000000000000004\"/>\n"
       "      <property name=\"General Infrared Diffuse Reflectivity\" kind=\"double\" "
       "table=\"62\" value=\"0\"/>\n"
       "      <property name=\"Index of Refraction\" kind=\"double\" table=\"62\" "
       "value=\"0\"/>"}};
  for (const auto& [from, to] : tables) Replace(state, from, to);
  // The panel given by its extent, the greater x as a table: the area test
  // reads the number before the writer does.
  {
    const std::size_t panel = state.find("name=\"Panel\"");
    const std::string by = "<property name=\"input by\" kind=\"int\" value=\"0\"/>";
    const std::size_t at = state.find(by, panel);
    if (panel == std::string::npos || at == std::string::npos) {
      ADD_FAILURE() << "no panel";
      return state;
    }
    state.replace(at, by.size(),
                  "<property name=\"input by\" kind=\"int\" value=\"1\"/>\n"
                  "        <property name=\"Min X\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                  "value=\"0\"/>\n"
                  "        <property name=\"Max X\" kind=\"double\" table=\"62\" "
                  "dims=\"0 1 0 0 0 0 0\" value=\"200\"/>\n"
                  "        <property name=\"Min Y\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                  "value=\"0\"/>\n"
                  "        <property name=\"Max Y\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                  "value=\"100\"/>\n"
                  "        <property name=\"Height\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                  "value=\"0\"/>");
  }
  // An active solution whose initial temperature is a table with the not-set
  // mark beside it.
  const std::string sim =
      "  <sim key=\"67\" file=\"/jobs/rad/rad_sim1.sim\" fem=\"1\" work=\"1\">\n"
      "    <variable key=\"63\" name=\"Time\" unit=\"Time\"/>\n"
      "    <variable key=\"64\" name=\"Value\" unit=\"Temperature\" dependent=\"1\"/>\n"
      "    <field-table key=\"66\" name=\"Warming\">\n"
      "      <independent ref=\"63\" name=\"Time\" unit=\"Time\"/>\n"
      "      <dependent ref=\"64\" name=\"Value\" unit=\"Temperature\"/>\n"
      "      <row>0 20</row>\n"
      "      <row>100 30</row>\n"
      "    </field-table>\n"
      "    <solution key=\"68\" name=\"Orbit\" solver=\"VORN THERMAL / FLOW\" "
      "analysis=\"Thermal\" type=\"Advanced Thermal\" neutral=\"advanced_thermal_neutral\" "
      "active=\"1\">\n"
      "      <property name=\"Initial Temperature Value\" kind=\"double\" table=\"66\" "
      "dims=\"0 0 0 1 1 0 0\" value=\"-777777\"/>\n"
      "    </solution>\n"
      "  </sim>\n";
  Replace(state, "  </fem>\n", "  </fem>\n" + sim);
  // The crate's height is not set: the box has no number there.
  const std::size_t crate = state.find("name=\"Crate\"");
  const std::size_t height = state.find("<property name=\"Height\"", crate);
  if (crate == std::string::npos || height == std::string::npos) {
    ADD_FAILURE() << "no crate height";
    return state;
  }
  const std::size_t end = state.find("/>", height);
  state.replace(height, end - height,
                "<property name=\"Height\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" "
                "value=\"-777777\"");
  return state;
}

// The words that name a table written as one number, up to the number.
std::string Named(const std::string& object, const std::string& property,
                  const std::string& format) {
  return "Warning: " + object + ": property " + property + " is a table, which " + format +
         " takes as a number only; the table is not written, and the number the property holds "
         "beside it, ";
}

TEST(RadiationTableNumbers, EachTableTakenAsOneNumberIsNamedOnceInEveryFormat) {
  ScratchDirectory dir;
  const std::string state = dir.File("tables.xml");
  {
    std::string text = StateWithTables();
    ASSERT_FALSE(HasFailure());
    std::ofstream(state, std::ios::binary) << text;
  }
  // By object and property: the number named and written, "" for a length,
  // which a host gives in its own units.
  const std::vector<std::pair<std::pair<std::string, std::string>, std::string>> positions = {
      {{"optical property paint", "emissivity"}, "0.8"},
      {{"optical property black", "Infrared Emissivity"}, "0.9"},
      {{"optical property black", "Solar Absorptivity"}, "0.95"},
      {{"optical property paint", "Index of Refraction"}, ""},
      {{"shell property skin", "element thickness"}, ""},
      {{"section rod", "Radius"}, ""},
      {{"primitive Pipe", "Radius"}, ""},
      {{"primitive Panel", "Max X"}, ""},
      {{"primitive Pipe", "Max Angle"}, "3.14159"}};
  // What each format does not carry of the paint, named though 0 stands beside
  // each table.
  const std::map<std::string, std::vector<std::string>> notCarried = {
      {"TSS",
       {"Warning: optical property paint: TSS has no place for \"General Infrared Diffuse "
        "Reflectivity\"; the record is written without it\n"}},
      {"ESARAD",
       {"Warning: optical property paint: ESARAD does not carry an index of refraction given "
        "as a table: it is not written\n"}},
      {"Thermica",
       {"Warning: optical property paint: Thermica does not carry an index of refraction given "
        "as a table: it is not written\n",
        "Warning: optical property paint: Thermica does not carry diffuse reflectivities "
        "(General Infrared Diffuse Reflectivity): they are not written\n"}}};
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    for (const std::string format : {"TSS", "ESARAD", "Thermica"}) {
      SCOPED_TRACE(format);
      const std::string target = dir.File("model." + format);
      std::vector<std::string> words = {
          "--state",    state,  "export",   "--type", "Radiation Model",
          "--rad-type", format, "--target", target};
      if (format == "TSS")
        words.insert(words.end(), {"--mat", dir.File("model.mat"), "--opt", dir.File("model.opt")});
      if (english) words = vornhost_test::InEnglishHost(words, dir.Path());
      const Outcome run = dir.Run(words, CleanEnvironment({}));
      ASSERT_EQ(0, run.status) << run.out << run.err;
      const std::string log = run.out + run.err;
      for (const std::string& line : notCarried.at(format)) EXPECT_EQ(1u, Count(log, line)) << log;
      EXPECT_EQ(1u, Count(log,
                          "Warning: primitive Crate: property Height holds no value; "
                          "written as 0\n"))
          << log;
      EXPECT_EQ(1u, Count(log,
                          "Warning: the initial temperature of the solution (a table) is "
                          "not written: " +
                              format + " has no record for loads"))
          << log;
      for (const auto& [place, number] : positions) {
        // TSS carries an index of refraction: its table is written as a number.
        if (place.second == "Index of Refraction" && format != "TSS") continue;
        SCOPED_TRACE(place.first + " " + place.second);
        const std::string named = Named(place.first, place.second, format);
        EXPECT_EQ(1u, Count(log, named)) << log;
        if (!number.empty())
          EXPECT_THAT(log, HasSubstr(named + number + ", is written in its place\n"));
      }
      // The numbers beside the tables are what the files hold.
      if (format == "TSS") {
        const std::string opt = ReadFile(dir.File("model.opt"));
        EXPECT_THAT(Between(opt, "property paint\n", "\n\n"), HasSubstr("ir_eps = \"0.8\"\n"));
        EXPECT_THAT(Between(opt, "property black\n", "\n\n"), HasSubstr("ir_eps = \"0.9\"\n"));
        EXPECT_THAT(Between(opt, "property black\n", "\n\n"), HasSubstr("sol_eps = \"0.95\"\n"));
        // TSS has a table form for a conductivity: the table is written.
        EXPECT_THAT(log, HasSubstr("material Aluminium: its ThermalConductivity, given as a table, "
                                   "is written in TSS's table form"));
        EXPECT_THAT(ReadFile(dir.File("model.mat")), HasSubstr("table_ctemp = \"k1\" \"c\""));
      } else if (format == "ESARAD") {
        const std::string file = ReadFile(target);
        EXPECT_THAT(file, HasSubstr("OPTICAL paint = [0.8, "));
        EXPECT_THAT(file, HasSubstr("OPTICAL black = [0.9, "));
        EXPECT_THAT(log, HasSubstr("material Aluminium: ESARAD does not carry a "
                                   "ThermalConductivity given as a table; written as "));
      }
    }
  }
}

}  // namespace
