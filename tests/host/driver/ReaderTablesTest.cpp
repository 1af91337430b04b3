// A table of a property that the universal-file or the TSS reader gives the
// host converts as the property's constant does: its values land in a metric
// and an English host as the quantity the property is gives them
// (host/PropertyQuantities.h, with the unit systems' own factors), and its
// dependent variable states that quantity. Among them an absolute temperature
// over time (its offset between the scales) and specific heats and
// conductivities over temperatures given in degrees Celsius, Kelvin and
// Fahrenheit, and one table that properties of three quantities take.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "host/PropertyQuantities.h"
#include "host/driver/HostQuantities.h"
#include "host/driver/SavedStateText.h"
#include "host/driver/VornhostRunner.h"

namespace {

using host_quantities::Convert;
using host_quantities::kEnglishHost;
using host_quantities::kMetricHost;
using host_quantities::Quantity;
using host_quantities::QuantityNamed;
using ::testing::HasSubstr;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;
// The unit system the fixtures give their values in (metres, kilograms,
// seconds, degrees Celsius).
constexpr int kSourceSystem = 0;

// A table of a property as the fixture gives it: the object and property it
// belongs to, the type of object the quantity table knows it by, the quantity
// of its axis and its points in the source system.
struct Point {
  double x, y;
};
struct GivenTable {
  const char* object;
  const char* type;
  const char* property;
  const char* axis;
  std::vector<Point> points;
};

// A source file of a format, the tables it gives and what its import says of
// them beside "No errors found".
struct Source {
  const char* name;
  std::vector<std::string> import;  // the import command's words after "import"
  std::vector<GivenTable> tables;
  const char* said;
};

const std::vector<Source>& Sources() {
  static const std::vector<Source> sources = {
      {"Universal",
       {"--type", "0", "--file", kData + "/unv/tables/property_tables.unv"},
       {{"alu", "", "SpecificHeat", "Temperature", {{-50, 800}, {20, 896}, {200, 1000}}},
        {"alu", "", "ThermalConductivity", "Temperature", {{-50, 150}, {20, 167}, {100, 175}}},
        {"wall", "", "Temperature", "Time", {{0, 20}, {60, 80}, {600, 150}}}},
       ""},
      // One table that a temperature, a heat flux and a voltage all take: each
      // holds it in its own quantity, the heat flux with its English factor.
      {"UniversalShared",
       {"--type", "0", "--file", kData + "/unv/tables/shared_table.unv"},
       {{"wall", "", "Temperature", "Time", {{0, 20}, {60, 80}, {600, 150}}},
        {"skin flux", "", "Heat Flux", "Time", {{0, 20}, {60, 80}, {600, 150}}},
        {"coil", "", "Voltage", "Time", {{0, 20}, {60, 80}, {600, 150}}}},
       "Table skin is given to properties of different quantities ("},
      {"Tss",
       {"--type", "6", "--rad-type", "TSS", "--file", kData + "/tss/tables/plates.tss", "--mat",
        kData + "/tss/tables/plates.mat", "--opt", kData + "/tss/tables/plates.opt"},
       {{"alu", "", "SpecificHeat", "Temperature", {{-50, 800}, {20, 896}, {200, 1000}}},
        {"alu", "", "ThermalConductivity", "Temperature", {{-50, 150}, {20, 167}, {100, 175}}},
        // Kelvin, Fahrenheit and Celsius in the file.
        {"ortho",
         "",
         "ThermalConductivity",
         "Temperature",
         {{300 - 273.15, 10}, {400 - 273.15, 12}}},
        {"ortho", "", "ThermalConductivity2", "Temperature", {{0, 5}, {100, 6}}},
        {"ortho", "", "ThermalConductivity3", "Temperature", {{0, 1}, {100, 2}}}},
       ""},
  };
  return sources;
}

bool Near(double want, double got) {
  return std::fabs(want - got) <= 1e-9 * std::max(1.0, std::fabs(want));
}

class ReaderTablesTest : public ::testing::TestWithParam<bool> {};

TEST_P(ReaderTablesTest, ATableConvertsAsItsPropertysQuantity) {
  const bool english = GetParam();
  const int host = english ? kEnglishHost : kMetricHost;
  for (const Source& source : Sources()) {
    SCOPED_TRACE(source.name);
    ScratchDirectory dir;
    std::vector<std::string> words = {"--save", dir.File("state.xml"), "import"};
    words.insert(words.end(), source.import.begin(), source.import.end());
    if (english) words = vornhost_test::InEnglishHost(words, dir.Path());
    const Outcome in = dir.Run(words, CleanEnvironment({}));
    ASSERT_EQ(0, in.status) << in.out << in.err;
    EXPECT_THAT(in.out, HasSubstr("Import complete.  No errors found.")) << in.out;
    EXPECT_THAT(in.out, HasSubstr(source.said)) << in.out;
    const std::string state = ReadFile(dir.File("state.xml"));
    for (const GivenTable& t : source.tables) {
      SCOPED_TRACE(std::string(t.object) + " " + t.property);
      const char* quantityName = property_quantities::QuantityOf(t.type, t.property);
      ASSERT_NE(nullptr, quantityName);
      const Quantity quantity = QuantityNamed(quantityName);
      const Quantity axis = QuantityNamed(t.axis);
      const vornhost_test::FieldTable held = vornhost_test::FieldTableOf(
          state, Attribute(vornhost_test::PropertyTag(state, t.object, t.property), "table"));
      ASSERT_TRUE(held.found) << state;
      EXPECT_EQ(quantity.name, held.unit);
      ASSERT_EQ(t.points.size(), held.rows.size());
      for (std::size_t i = 0; i < t.points.size(); ++i) {
        ASSERT_EQ(2u, held.rows[i].size());
        const double x = Convert(axis, t.points[i].x, kSourceSystem, host);
        const double y = Convert(quantity, t.points[i].y, kSourceSystem, host);
        EXPECT_TRUE(Near(x, held.rows[i][0]))
            << "row " << i << ": axis " << x << ", held " << held.rows[i][0];
        EXPECT_TRUE(Near(y, held.rows[i][1]))
            << "row " << i << ": value " << y << ", held " << held.rows[i][1];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ReaderTablesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
