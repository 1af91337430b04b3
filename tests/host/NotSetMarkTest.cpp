// The "not set" mark at its boundary, to the plug-in's rule and to the host's:
// the mark as the files give it and as a float keeps it is the mark, a number
// just outside is a number, and every reader of the plug-in that meets one (the
// units converter, the file factors, a distribution's blank) agrees with the
// rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "brenn_api/lbc/distributions/DistributedLbc.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Dims.h"

namespace {

constexpr double kMark = -777777.0;
constexpr int kLengthQuantity = 30;
constexpr int kMillimetres = 9, kInches = 10;

// A number as a file gives it in eight significant digits, read back.
double EightDigits(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7E", value);
  return std::strtod(text, nullptr);
}

// Where the mark is met, and whether it must still be the mark. The factors are
// written down here: 25.4 mm to the inch, 3.4121416 Btu/h to the watt.
struct Case {
  const char* what;
  double value;
  bool mark;
};

std::vector<Case> Cases() {
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  converter.SetSystems(kMillimetres, kInches);
  const double english = converter.Convert(kLengthQuantity, kMark);
  converter.SetSystems(kInches, kMillimetres);
  const double metric = converter.Convert(kLengthQuantity, english);
  Brenn::UnitsConverter::Release();
  return {
      {"the mark", kMark, true},
      {"the mark in eight digits, read back", EightDigits(kMark), true},
      {"the mark converted millimetres -> inches -> millimetres", metric, true},
      {"the mark over a scale of 2.9142857, both in eight digits",
       EightDigits(kMark / 2.9142857) * EightDigits(2.9142857), true},
      {"the mark over 25.4 in eight digits, times 25.4", EightDigits(kMark / 25.4) * 25.4, true},
      {"the mark in Btu/h through a float, back in watts",
       static_cast<double>(static_cast<float>(kMark * 3.4121416)) / 3.4121416, true},
      {"0.08 above", kMark + 0.08, true},
      {"0.08 below", kMark - 0.08, true},
      {"the boundary above", kMark + Brenn::kUnsetTolerance, true},
      {"the boundary below", kMark - Brenn::kUnsetTolerance, true},
      {"0.1 above", kMark + 0.1, false},
      {"0.1 below", kMark - 0.1, false},
      {"the mark converted and not converted back", kMark / 25.4, false},
      {"a number", 1.0, false},
  };
}

TEST(NotSetMark, PluginAndHostAgreeAtTheBoundary) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Brenn::IsUnsetDouble(c.value), c.mark) << c.value;
    EXPECT_EQ(standin::dims::IsNotSetMark(c.value), c.mark) << c.value;
    // A distribution's blank: the mark and twice it.
    EXPECT_EQ(BrennVorn::IsBlankValue(c.value), c.mark);
    EXPECT_EQ(BrennVorn::IsBlankValue(2.0 * c.value), c.mark);
    // Conversions keep the mark as it is and convert every number.
    Brenn::UnitsConverter::Get().SetSystems(kMillimetres, kInches);
    const double converted = Brenn::UnitsConverter::Get().Convert(kLengthQuantity, c.value);
    Brenn::UnitsConverter::Release();
    if (c.mark)
      EXPECT_EQ(converted, c.value);
    else
      EXPECT_DOUBLE_EQ(converted, c.value / 25.4);
    // The English files' factor: the mark goes to and from the files as the mark.
    Brenn::UnitSelector& selector = Brenn::UnitSelector::Get();
    selector.Set(2);
    const double toFile = selector.ToFile(c.value, Brenn::kHeatLoadUnitKind);
    const double fromFile = selector.FromFile(c.value, Brenn::kHeatLoadUnitKind);
    selector.Set(1);
    if (c.mark) {
      EXPECT_EQ(toFile, kMark);
      EXPECT_EQ(fromFile, kMark);
    } else {
      EXPECT_NE(toFile, c.value);
      EXPECT_NE(fromFile, c.value);
    }
  }
}

}  // namespace
