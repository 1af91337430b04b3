// A value the model holds as a table over temperature where a radiation file
// takes one number, as a user meets it through vornhost in a metric and an
// English host, exported to TSS, ESARAD and Thermica: an optical property's
// emissivity (plain and advanced), a shell property's thickness and a rod
// section's radius are written as the number each holds beside its table,
// and each is named once in the export's log with its object and property;
// a material's conductivity table is written in TSS's table form and as its
// value at the reference temperature in ESARAD.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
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
       "value=\"0.94999999999999996\"/>"}};
  for (const auto& [from, to] : tables) Replace(state, from, to);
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
      {{"shell property skin", "element thickness"}, ""},
      {{"section rod", "Radius"}, ""}};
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
      for (const auto& [place, number] : positions) {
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
