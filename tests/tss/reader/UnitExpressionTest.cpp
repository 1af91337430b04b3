/*
 * Checks the conversion of unit texts to SI at two levels. The first tests call UnitExpression
 * itself with a quantity code, a text and a value, and show that an object keeps its factors from
 * one text to the next. The last test goes through ConvertUnitText, which can refuse a text and
 * then says why in its last argument. The same codes serve both levels, so a code such as 26 takes
 * the same units in either.
 */
#include <gtest/gtest.h>

#include "tss/reader/UnitExpression.h"

namespace {

using Brenn::UnitExpression;

struct ConversionCase {
  int code;
  const char* unit;
  double value;
  double expected;
  double tolerance;
};

TEST(TssUnitExpressionTest, ConvertsWithAFreshObject) {
  // Codes 3 and 59 shift the zero of the scale, while 60 scales without a shift: 32 F is 32 / 1.8
  // = 17.78, not 273.15. A tolerance of 0 demands the value back unchanged, as for the empty text.
  const ConversionCase cases[] = {
      {15, "kg/m^3", 2700, 2700, 1e-9},
      {15, "g/cm^3", 2.7, 2700, 1e-9},
      // Tabulated: 1 lbm/ft^3 is 16.018463 kg/m^3, 1 Btu/(lbm-F) 4186.8 J/(kg-K).
      {15, "lbm/ft^3", 100, 1601.8463, 1e-4},
      {7, "kj/(kg-c)", 0.9, 900, 1e-9},
      {7, "btu/(lbm-f)", 1, 4186.8, 1e-9},
      {3, "c", 20, 293.15, 1e-9},
      {3, "f", 32, 273.15, 1e-9},
      {59, "f", 212, 373.15, 1e-9},
      {60, "f", 32, 17.78, 5e-3},
      {26, "kW-m/(m^2-C)", 0.2, 200, 1e-9},
      {26, "w/(m-k)", 167, 167, 1e-9},
      {26, "W/(m*K)", 167, 167, 1e-9},
      {7, "kJ/(kg-C)", 1, 1000, 1e-9},
      {22, "btu/ft", 3, 3, 0},
      {999, "lbm", 3, 3, 0},
      {15, "", 5, 5, 0},
  };
  for (const ConversionCase& c : cases) {
    // Made anew for each row, because an object carries its factors over to the next text and one
    // row would spoil another.
    UnitExpression e;
    EXPECT_NEAR(e.Convert(c.code, c.unit, c.value), c.expected, c.tolerance)
        << c.code << " " << c.unit;
  }
}

TEST(TssUnitExpressionTest, DefaultMaterialTextsConvertAsWritten) {
  // kJ, kW and C count as kj, kw and c.
  UnitExpression e;
  EXPECT_NEAR(e.Convert(15, "kg/m^3", 1.0), 1.0, 1e-12);
  EXPECT_NEAR(e.Convert(7, "kJ/(kg-C)", 1.0), 1000.0, 1e-9);
  EXPECT_NEAR(e.Convert(26, "kW-m/(m^2-C)", 1.0), 1000.0, 1e-9);
}

TEST(TssUnitExpressionTest, FactorsAccumulateOverTexts) {
  UnitExpression e;
  e.Convert(7, "kj/(kg-c)", 0.9);
  // The expected 200 is what a fresh object gives too: the kj of the text before must not scale kw
  // a second time.
  EXPECT_NEAR(e.Convert(26, "kw-m/(m^2-c)", 0.2), 200, 1e-9);

  UnitExpression later;
  Brenn::ParseUnitExpression(later, "kg/g");
  EXPECT_EQ(later.SourceFactor(UnitExpression::kMass), 1000.0);
  // A temperature text sets the offset and leaves the mass factor of the earlier text at 1000.
  Brenn::ParseUnitExpression(later, "f");
  EXPECT_EQ(later.SourceFactor(UnitExpression::kMass), 1000.0);
  EXPECT_EQ(later.TemperatureOffset(), -459.67);
}

}  // namespace

namespace {

// A text names every unit of its value, each a symbol of the table.
TEST(TssUnitExpressionTest, TextsThatCannotBeKnownAreNamed) {
  struct Case {
    int code;
    const char* unit;
    const char* problem;  // empty: converts
    double expected;
  };
  const Case cases[] = {
      {26, "w/(m-k)", "", 167},
      {26, "", "", 167},
      // By the definitions: 1 Btu is 1055.05585262 J, 1 ft 0.3048 m, 1 F 1/1.8 K.
      {26, "btu/(hr-ft-f)", "", 167 * 1055.05585262 * 1.8 / 3600 / 0.3048},
      {26, "/(m-k)", "\"/(m-k)\" names no time, energy unit", 0},
      {26, "kj/(m-k)", "\"kj/(m-k)\" names no time unit", 0},
      {15, "kg/yd^3", "\"yd\" in \"kg/yd^3\" is no unit", 0},
      {7, "j/(kg-degc)", "\"degc\" in \"j/(kg-degc)\" is no unit", 0},
      {15, "kg", "\"kg\" names no length unit", 0},
  };
  for (const Case& c : cases) {
    double value = 0.0;
    std::string problem;
    const bool converted = Brenn::ConvertUnitText(c.code, c.unit, 167, value, problem);
    // An empty problem stands for a row that converts, so the return value and the message are
    // checked from one column.
    EXPECT_EQ(converted, *c.problem == 0) << c.unit;
    EXPECT_EQ(problem, c.problem) << c.unit;
    if (converted) {
      EXPECT_NEAR(value, c.expected, 1e-9 * c.expected) << c.unit;
    }
  }
  double value = 0.0;
  std::string problem;
  // A pound per cubic inch is about 27680 kg/m^3, so 1e308 of them pass the largest double, about
  // 1.8e308. The units are known here; the result alone is refused.
  EXPECT_FALSE(Brenn::ConvertUnitText(15, "lbm/in^3", 1e308, value, problem));
  EXPECT_EQ(problem, "its value is not finite in SI units");
}

}  // namespace
