// Tables of universal files through vornhost into a metric and an English host:
// a table of the solver's material datasets that the table numbering cannot
// keep is named with the property that then takes the table held, and a table
// of a rotation rate converts from degrees as the rate's constant does.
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

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Attribute;
using vornhost_test::CleanEnvironment;
using vornhost_test::FieldTableOf;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::PropertyTag;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kTables = std::string(BRENN_TEST_DATA) + "/unv/tables/";

struct Imported {
  Outcome outcome;
  std::string state;
};

Imported Import(const std::string& file, bool english) {
  ScratchDirectory dir;
  std::vector<std::string> words = {"--save", dir.File("state.xml"), "import", "--type", "0",
                                    "--file", kTables + file};
  if (english) words.insert(words.begin(), "--english-units");
  Imported in;
  in.outcome = dir.Run(words, CleanEnvironment({}));
  in.state = ReadFile(dir.File("state.xml"));
  return in;
}

bool Near(double want, double got) {
  return std::fabs(want - got) <= 1e-9 * std::max(1.0, std::fabs(want));
}

class UnvTablesTest : public ::testing::TestWithParam<bool> {};

// Two material datasets each number their one table 1: the second dataset's
// table is left out, named with its line and dataset, and the material that
// gave it takes the first dataset's table, as the log says.
TEST_P(UnvTablesTest, AMaterialTableWhoseNumberIsTakenIsNamed) {
  const bool english = GetParam();
  const int host = english ? host_quantities::kEnglishHost : host_quantities::kMetricHost;
  const Imported in = Import("two_material_datasets.unv", english);
  EXPECT_EQ(1, in.outcome.status) << in.outcome.err;
  EXPECT_THAT(in.outcome.out,
              HasSubstr("Warning: two_material_datasets.unv:65: dataset 10003: table 1 is left "
                        "out: the table 1 read at line 43 keeps the number; material 2 \"steel\" "
                        "takes that table for its THERMAL CONDUCTIVITY\n"));
  EXPECT_THAT(in.outcome.out,
              HasSubstr("Warning: two_material_datasets.unv: 1 material tables were left out: a "
                        "table read before keeps their number\n"));
  EXPECT_THAT(in.outcome.out, HasSubstr(kPartialLine));
  EXPECT_THAT(in.outcome.out, Not(HasSubstr("No errors found")));
  const std::string copper = PropertyTag(in.state, "copper", "ThermalConductivity");
  const std::string steel = PropertyTag(in.state, "steel", "ThermalConductivity");
  ASSERT_FALSE(Attribute(copper, "table").empty()) << in.state;
  EXPECT_EQ(Attribute(copper, "table"), Attribute(steel, "table")) << in.state;
  // The table held is the first dataset's: 400 and 380 W/m/K at 0 and 100 °C.
  const host_quantities::Quantity conductivity = host_quantities::QuantityNamed(
      property_quantities::QuantityOf("IsotropicMaterial", "ThermalConductivity"));
  const host_quantities::Quantity temperature = host_quantities::QuantityNamed("Temperature");
  const std::vector<std::vector<double>> rows =
      FieldTableOf(in.state, Attribute(copper, "table")).rows;
  const double given[2][2] = {{0, 400}, {100, 380}};
  ASSERT_EQ(2u, rows.size()) << in.state;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(2u, rows[i].size());
    EXPECT_TRUE(Near(host_quantities::Convert(temperature, given[i][0], 0, host), rows[i][0]))
        << "row " << i << ": " << rows[i][0];
    EXPECT_TRUE(Near(host_quantities::Convert(conductivity, given[i][1], 0, host), rows[i][1]))
        << "row " << i << ": " << rows[i][1];
  }
}

// A rotation rate, an orbit's or an articulation joint's, is given in degrees a
// second: a table of it (6 and 12 over time) holds radians a second, each value
// exactly as the constant 6 of another orbit or joint converts.
TEST_P(UnvTablesTest, ARotationRateTableConvertsAsItsConstant) {
  const bool english = GetParam();
  const Imported in = Import("rotation_rates.unv", english);
  EXPECT_EQ(0, in.outcome.status) << in.outcome.err;
  EXPECT_THAT(in.outcome.out, HasSubstr("Import complete.  No errors found.")) << in.outcome.out;
  struct Rate {
    const char* tabled;
    const char* constant;
    const char* type;
    const char* property;
  };
  const Rate rates[] = {
      {"tabled spin_MO", "steady spin_MO", "Orbit", "Earth Rotation Rate"},
      {"tabled hinge_MO", "steady hinge_MO", "Articulation Joint", "Rotational Rate"},
  };
  const double radiansPerDegree = std::acos(-1.0) / 180.0;
  for (const Rate& rate : rates) {
    SCOPED_TRACE(rate.property);
    const std::string constant = PropertyTag(in.state, rate.constant, rate.property);
    const std::string tabled = PropertyTag(in.state, rate.tabled, rate.property);
    ASSERT_FALSE(constant.empty()) << in.state;
    const double value = std::stod(Attribute(constant, "value"));
    EXPECT_TRUE(Near(6 * radiansPerDegree, value)) << constant;
    const vornhost_test::FieldTable held = FieldTableOf(in.state, Attribute(tabled, "table"));
    const std::vector<std::vector<double>>& rows = held.rows;
    ASSERT_EQ(2u, rows.size()) << in.state;
    EXPECT_EQ(std::vector<double>({0, value}), rows[0]);
    ASSERT_EQ(2u, rows[1].size());
    EXPECT_EQ(600, rows[1][0]);
    EXPECT_TRUE(Near(12 * radiansPerDegree, rows[1][1])) << rows[1][1];
    // The table states the quantity of the rate, as its constant does.
    EXPECT_EQ(std::string(property_quantities::QuantityOf(rate.type, rate.property)), held.unit);
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, UnvTablesTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
