// The conversion driver: unit-system detection, id rules, the end-of-run warning,
// and a small file read and converted end to end.
#include <gtest/gtest.h>

#include <cmath>

#include "ConvertSupport.h"
#include "import_model/model/TypedEntities.h"
#include "tests/unv/reader/UnvTestSupport.h"
#include "unv/reader/UnvReader.h"

using namespace BrennVorn;
using namespace ConvertTest;

namespace {

struct UnitCase {
  double length;
  double mass;
  int expected;
  bool converted;  // no unit system is the file's: the mesh is taken into metres
  int result = 0;
};

TEST(UnvConvertUnits, DetectsTheSystemByLengthAndMassFactors) {
  const double tiny = std::ldexp(1.0, -23);
  const UnitCase cases[] = {
      {1.0, 1.0, 0, false},
      {1000.0, 1.0, 4, false},
      {1000.0, 0.001, 8, false},
      {3.280839895013123, 0.06852175993014736, 1, false},
      {39.370078740157474, 0.0057101466608456145, 6, false},
      // The standard kilogram-force, as the host's system holds it.
      {1.0, 1.0 / 9.80665, 2, false},
      // A kilogram-force of 9.81 N is no system's: the mesh alone is converted.
      {1.0, 1.0 / 9.81, 0, true},
      // The foot-poundal system as its exact factors give it (a relative match).
      {3.280839895013123, 7.2330138512098943 / 3.280839895013123, 3, false},
      {1000.0, 1.0 / 9806.65, 7, false},
      // A difference of exactly 2^-23 still matches.
      {1.0 + tiny, 1.0, 0, false},
      // A length factor that is no number converts nothing: the file is refused.
      {std::nan(""), 1.0, 4, false, 1},
  };
  for (const UnitCase& c : cases) {
    Brenn::UnvModel unv;
    Brenn::UnitFactors factors;
    factors.Set(c.length, c.mass, 1.0, 1.0, 0.0, 1.0, 1.0);
    unv.unitRecord.SetFactors(factors);
    HostModel model;
    UnvConverter converter;
    UnvTest::LogCapture log;
    EXPECT_EQ(converter.ConvertUnits(unv, model), c.result);
    EXPECT_EQ(model.unitSystem, c.expected) << c.length << " " << c.mass;
    EXPECT_EQ(log.Text().find("lengths are converted into metres") != std::string::npos,
              c.converted)
        << c.length;
    EXPECT_EQ(log.Text().find("Error: ") != std::string::npos, c.result != 0) << log.Text();
  }
}

// A units dataset whose temperatures have a zero of their own (an offset)
// makes every temperature of the file relative; without one they are
// absolute, as in a file without units.
TEST(UnvConvertUnits, TemperaturesAreRelativeWhereTheFileGivesAnOffset) {
  const struct {
    double offset;
    int absolute;
  } cases[] = {{0.0, 1}, {-273.15, 0}, {-459.67, 0}};
  for (const auto& c : cases) {
    Brenn::UnvModel unv;
    Brenn::UnitFactors factors;
    factors.Set(1000.0, 1.0, 1000.0, 1.0, c.offset, 1.0, 1.0);
    unv.unitRecord.SetFactors(factors);
    HostModel model;
    UnvConverter converter;
    UnvTest::LogCapture log;
    ASSERT_EQ(converter.ConvertUnits(unv, model), 0);
    EXPECT_EQ(model.unitSystem, 4);
    EXPECT_EQ(model.absoluteTemperature, c.absolute) << c.offset;
  }
}

TEST(UnvConvertIds, NextLabelJumpsPastTheLargestIdWhenTaken) {
  EntitySet empty;
  EXPECT_EQ(UnvConverter::NextLabel(5, empty), 5);
  EntitySet set;
  set.insert(HeatLoad(2, "a"));
  set.insert(HeatLoad(9, "b"));
  EXPECT_EQ(UnvConverter::NextLabel(5, set), 5);
  set.insert(HeatLoad(5, "c"));
  EXPECT_EQ(UnvConverter::NextLabel(5, set), 10);

  UnvConverter converter;
  EXPECT_EQ(converter.LookupHostId(3, 20), 0);
  converter.EnterHostId(3, 20, 7);
  converter.EnterHostId(3, 20, 8);
  EXPECT_EQ(converter.LookupHostId(3, 20), 7);
  EXPECT_EQ(converter.LookupHostId(20, 3), 0);
}

TEST(UnvConvertDriver, WarnsOnceAboutReverseSidesAfterSuccess) {
  Brenn::UnvModel unv;
  unv.reverseSides.insert(Brenn::CJEXReverseSide(1, "rs"));
  HostModel model;
  UnvConverter converter;
  UnvTest::LogCapture log;
  EXPECT_EQ(converter.Convert(unv, model), 0);
  const std::string text = log.Text();
  const std::string warning =
      "Warning: Merge sets, elimination sets, locked element set and reverse sides are not yet "
      "supported.\n";
  ASSERT_NE(text.find(warning), std::string::npos);
  EXPECT_EQ(text.find(warning), text.rfind(warning));
  // Reverse sides are converted (their back-side opticals): nothing is left out.
  EXPECT_FALSE(converter.LeftOut());
}

// What the conversion drops with a message makes it say that it left something out.
TEST(UnvConvertDriver, DroppedRecordsAreLeftOut) {
  Brenn::UnvModel unv;
  Brenn::CJEXRadiationRequest groupToGroup(1, "g2g");
  groupToGroup.SetInteger(0, 2);
  unv.radiationRequests.insert(groupToGroup);
  HostModel model;
  UnvConverter converter;
  UnvTest::LogCapture log;
  EXPECT_EQ(converter.Convert(unv, model), 0);
  EXPECT_TRUE(converter.LeftOut()) << log.Text();

  Brenn::UnvModel plain;
  HostModel other;
  EXPECT_EQ(converter.Convert(plain, other), 0);
  EXPECT_FALSE(converter.LeftOut());
}

TEST(UnvConvertDriver, ConvertsASmallFile) {
  Brenn::UnvModel unv;
  Brenn::UnvReader reader;
  ASSERT_EQ(reader.Read(std::string(BRENN_TEST_DATA) + "/unv/convert/fem_model.unv", unv), 0)
      << reader.GetError();
  HostModel model;
  UnvConverter converter;
  ASSERT_EQ(converter.Convert(unv, model), 0);

  EXPECT_EQ(model.unitSystem, 0);
  EXPECT_EQ(model.nodes.size(), 6u);
  EXPECT_EQ(ById(model.physicals, 1).GetKind(), 3);
  EXPECT_DOUBLE_EQ(Double(ById(model.physicals, 1).Properties(), "element thickness"), 0.001);

  // Six-node triangle: corners first.
  EXPECT_EQ(NodesOf(model, 2), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  ASSERT_NE(CollectorOf(model, 2), nullptr);
  EXPECT_EQ(CollectorOf(model, 2)->GetType(), kTri6);
  EXPECT_EQ(Ref(CollectorOf(model, 1)->Properties(), "Shell Property").id, 1);
  // Parabolic beam: first and last node only.
  EXPECT_EQ(NodesOf(model, 3), (std::vector<int>{1, 2}));
  EXPECT_EQ(CollectorOf(model, 3)->GetType(), kBeam);

  // The empty group arrives empty; the file's group numbers are not kept.
  ASSERT_EQ(model.groups.size(), 2u);
  EXPECT_EQ(model.groups.begin()->GetName(), "Empty");
  EXPECT_TRUE(model.groups.begin()->ElementIds().empty());
  const GroupRecord& group = *std::next(model.groups.begin());
  EXPECT_EQ(group.GetId(), 2);
  EXPECT_EQ(group.GetName(), "Shells");
  EXPECT_EQ(group.ElementIds(), (std::vector<int>{1, 2}));
  EXPECT_EQ(group.NodeIds(), (std::vector<int>{3}));
  EXPECT_EQ(model.namedGroups.size(), 2u);
}

}  // namespace
