// Loads whose values differ from location to location travel through the solver
// input file: exported from a fixture state (per element, per solid face and per
// node), imported into a fresh millimetre host and a fresh inch host, and
// exported again, every value per location comes back, with the import ending
// "No errors found"; so do temperatures per location, and locations without a
// value. What the reader cannot hold of such values is named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kState = std::string(BRENN_TEST_DATA) + "/host/spatial_loads.xml";

// Every element named tag in the text, start tag to end tag, in order.
std::vector<std::string> Blocks(const std::string& text, const std::string& tag) {
  std::vector<std::string> blocks;
  const std::string open = "<" + tag + " ";
  const std::string close = "</" + tag + ">";
  for (std::size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
    const std::size_t end = text.find(close, at);
    if (end == std::string::npos) break;
    blocks.push_back(text.substr(at, end + close.size() - at));
  }
  return blocks;
}

// The written property of the name inside the block, or "".
std::string PropertyIn(const std::string& block, const std::string& name) {
  const std::size_t at = block.find("<Property name=\"" + name + "\"");
  if (at == std::string::npos) return std::string();
  return block.substr(at, block.find("</Property>", at) - at);
}

// The solver input file the fixture state exports.
std::string FirstExport(const ScratchDirectory& dir) {
  dir.Run({"--state", kState, "export", "--file", "first.xml"}, CleanEnvironment({}));
  return ReadFile(dir.File("first.xml"));
}

struct Trip {
  Outcome run;
  std::string second;
};

// The document imported into a fresh host and exported again.
Trip Travel(const ScratchDirectory& dir, const std::string& document, bool english) {
  std::ofstream(dir.File("document.xml"), std::ios::binary) << document;
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file document.xml\n"
                                        "export --file second.xml\n"
                                        "showlog --kind 2\n";
  std::vector<std::string> words = {"run", "job.txt"};
  if (english) words.insert(words.begin(), "--english-units");
  Trip trip;
  trip.run = dir.Run(words, CleanEnvironment({}));
  trip.second = ReadFile(dir.File("second.xml"));
  return trip;
}

// The host state after the document's import into a fresh host.
std::string StateAfterImport(const ScratchDirectory& dir, const std::string& document,
                             bool english) {
  std::ofstream(dir.File("document.xml"), std::ios::binary) << document;
  std::vector<std::string> words = {"--save", "after.xml", "import",      "--type",
                                    "3",      "--file",    "document.xml"};
  if (english) words.insert(words.begin(), "--english-units");
  const Outcome run = dir.Run(words, CleanEnvironment({}));
  EXPECT_THAT(run.out, HasSubstr("Import complete.  No errors found.")) << run.out;
  return ReadFile(dir.File("after.xml"));
}

TEST(SpatialLoadTrip, EveryValuePerLocationComesBack) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string first = FirstExport(dir);
  const std::vector<std::string> data = Blocks(first, "SelectionData");
  // The fixture's values over each load's own: per element 10 and 35 of 10,
  // per solid face 250 and 1750 of 1000, per node 2, 5 and 7 of 4.
  ASSERT_EQ(data.size(), 3u) << first;
  EXPECT_THAT(data[0], HasSubstr("<el>1    1.0000000E+000</el>"));
  EXPECT_THAT(data[0], HasSubstr("<el>2    3.5000000E+000</el>"));
  EXPECT_THAT(data[1], HasSubstr("<fa>3   1    2.5000000E-001</fa>"));
  EXPECT_THAT(data[1], HasSubstr("<fa>3   5    1.7500000E+000</fa>"));
  EXPECT_THAT(data[2], HasSubstr("<no>4    1.7500000E+000</no>"));

  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "inch host" : "millimetre host");
    const Trip trip = Travel(dir, first, english);
    EXPECT_THAT(trip.run.out, HasSubstr("Import complete.  No errors found.")) << trip.run.out;
    EXPECT_EQ(Blocks(trip.second, "SelectionData"), data) << trip.second;
    const std::vector<std::string> before = Blocks(first, "ThermalLoad");
    const std::vector<std::string> after = Blocks(trip.second, "ThermalLoad");
    ASSERT_EQ(after.size(), before.size()) << trip.second;
    for (std::size_t i = 0; i < before.size(); ++i)
      for (const char* name : {"Heat Load", "Heat Flux"})
        EXPECT_EQ(PropertyIn(after[i], name), PropertyIn(before[i], name)) << name;
  }
}

// Temperatures per location, one constraint per kind of location, travel the
// same way; a location without a value is written as the unset value itself and comes
// back without one, in either host.
TEST(SpatialLoadTrip, TemperaturesPerLocationComeBackWithTheirGaps) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string state = std::string(BRENN_TEST_DATA) + "/host/spatial_temperatures.xml";
  const Outcome exported =
      dir.Run({"--state", state, "export", "--file", "first.xml"}, CleanEnvironment({}));
  const std::string first = ReadFile(dir.File("first.xml"));
  // The fixture's kelvins over each constraint's own: nodes 310, 290 and none
  // of 300; elements 330 and none of 320; solid faces 280 and 400 of 350; shell
  // edges 305 and none of 273.15.
  struct Kind {
    const char* what;
    std::vector<const char*> items;
  };
  const Kind kinds[] = {
      {"nodes",
       {"<no>1    1.0333333E+000</no>", "<no>2    9.6666667E-001</no>",
        "<no>4   -7.7777700E+005</no>"}},
      {"elements", {"<el>1    1.0312500E+000</el>", "<el>2   -7.7777700E+005</el>"}},
      {"faces", {"<fa>3   1    8.0000000E-001</fa>", "<fa>3   5    1.1428571E+000</fa>"}},
      {"edges", {"<ed>1   1    1.1166026E+000</ed>", "<ed>2   3   -7.7777700E+005</ed>"}},
  };
  const std::vector<std::string> data = Blocks(first, "SelectionData");
  ASSERT_EQ(data.size(), 4u) << first;
  for (std::size_t i = 0; i < data.size(); ++i) {
    SCOPED_TRACE(kinds[i].what);
    for (const char* item : kinds[i].items) EXPECT_THAT(data[i], HasSubstr(item));
  }
  EXPECT_THAT(exported.err, HasSubstr("Plate Temperatures: 1 locations have no Temperature "
                                      "value; written as the unset value -777777\n"));

  const std::vector<std::string> before = Blocks(first, "Temperature");
  ASSERT_EQ(before.size(), 4u) << first;
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "inch host" : "millimetre host");
    const std::string held = StateAfterImport(dir, first, english);
    for (const char* gap :
         {"<row>4 -777777</row>", "<row>2 -777777</row>", "<row>2 2 -777777</row>"})
      EXPECT_THAT(held, HasSubstr(gap));
    const Trip trip = Travel(dir, first, english);
    EXPECT_THAT(trip.run.out, HasSubstr("Import complete.  No errors found.")) << trip.run.out;
    EXPECT_EQ(Blocks(trip.second, "SelectionData"), data) << trip.second;
    const std::vector<std::string> after = Blocks(trip.second, "Temperature");
    ASSERT_EQ(after.size(), before.size()) << trip.second;
    for (std::size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(PropertyIn(after[i], "Temperature"), PropertyIn(before[i], "Temperature"));
  }
}

// A value per location that is the unset value over the load's own (10) is a
// location without a value: the host holds none there, in either host, and the
// next export writes the unset value itself.
TEST(SpatialLoadTrip, TheUnsetValueOverTheScaleIsALocationWithoutAValue) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  std::string document = FirstExport(dir);
  const std::string item = "<el>2    3.5000000E+000</el>";
  ASSERT_NE(document.find(item), std::string::npos);
  document.replace(document.find(item), item.size(), "<el>2   -7.7777700E+004</el>");
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "inch host" : "millimetre host");
    const std::string state = StateAfterImport(dir, document, english);
    EXPECT_THAT(state, HasSubstr("<row>2 -777777</row>"));
    const Trip trip = Travel(dir, document, english);
    EXPECT_THAT(trip.run.err, HasSubstr("Plate Heaters: 1 locations have no Heat Load value"));
  }
}

// Rewrites of the first export whose values per location cannot all be held:
// each is named, and the import does not end "No errors found".
TEST(SpatialLoadTrip, ValuesThatCannotBeHeldAreNamed) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string first = FirstExport(dir);
  struct Rewrite {
    const char* what;
    std::string from;
    std::string to;
    const char* named;
  };
  const Rewrite rewrites[] = {
      {"an item without its value", "<el>2    3.5000000E+000</el>", "<el>2</el>",
       "not an id and a value"},
      {"a value that is no number", "<no>4    1.7500000E+000</no>", "<no>4    many</no>",
       "not an id and a value"},
      {"face 0", "<fa>3   1    2.5000000E-001</fa>", "<fa>3   0    2.5000000E-001</fa>",
       "names face 0 of element 3"},
      {"a node among faces", "<fa>3   1    2.5000000E-001</fa>",
       "<fa>3   1    2.5000000E-001</fa><no>1    1.0</no>", "mix nodes with elements"},
  };
  for (const Rewrite& rewrite : rewrites) {
    SCOPED_TRACE(rewrite.what);
    std::string document = first;
    const std::size_t at = document.find(rewrite.from);
    ASSERT_NE(at, std::string::npos);
    document.replace(at, rewrite.from.size(), rewrite.to);
    const Trip trip = Travel(dir, document, false);
    EXPECT_THAT(trip.run.out, HasSubstr(rewrite.named)) << trip.run.out;
    EXPECT_THAT(trip.run.out, Not(HasSubstr("No errors found")));
  }
}

// How many field tables the host holds after the document's import.
int FieldTablesAfterImport(const ScratchDirectory& dir, const std::string& document) {
  std::ofstream(dir.File("document.xml"), std::ios::binary) << document;
  dir.Run({"--save", "after.xml", "import", "--type", "3", "--file", "document.xml"},
          CleanEnvironment({}));
  const std::string state = ReadFile(dir.File("after.xml"));
  int count = 0;
  for (std::size_t at = state.find("<field-table "); at != std::string::npos;
       at = state.find("<field-table ", at + 1))
    ++count;
  return count;
}

// A load left out because an earlier load has its id leaves nothing of itself
// in the host: no table of its values per location.
TEST(SpatialLoadTrip, ALoadGivenTwiceLeavesNoTableBehind) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string first = FirstExport(dir);
  const std::vector<std::string> loads = Blocks(first, "ThermalLoad");
  ASSERT_EQ(loads.size(), 3u) << first;
  const std::string uid3 = "uid=\"3\" uname=\"Corner Loads\"";
  std::string twice = loads[2];
  ASSERT_NE(twice.find(uid3), std::string::npos) << twice;
  twice.replace(twice.find(uid3), uid3.size(), "uid=\"1\" uname=\"Other Loads\"");
  std::string document = first;
  const std::size_t end = document.find(loads[2]) + loads[2].size();
  document.insert(end, "\n" + twice);

  const int tables = FieldTablesAfterImport(dir, first);
  ASSERT_GT(tables, 0);
  EXPECT_EQ(FieldTablesAfterImport(dir, document), tables);
}

}  // namespace
