/*
 * Hands body lines directly to single primitives and checks what each keyword sets, which values
 * refuse the record and what is logged. Most tests use a helper that expects the lines to be
 * accepted, with code 0; tests of refused records call ProcessLines themselves and expect 1. Lines
 * are applied in order and add to what the primitive already has, within one call or across
 * several. Where an assembly is involved, its context is set before the lines are processed, so
 * that its units can scale the translations.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TssCapture.h"
#include "foundation/core/Exception.h"
#include "foundation/expr/ExprEvaluator.h"
#include "tss/reader/TssPrimitive.h"

namespace {

using Brenn::PlacementStep;
using Brenn::tssPrimitive;
using Strings = std::vector<std::string>;

// Lines as the geometry reader hands them over: blanks already removed.
tssPrimitive Process(const Strings& lines, const std::string& name = "p") {
  // The second argument is the id that GetId reports.
  tssPrimitive p(1, 7, name);
  EXPECT_EQ(p.ProcessLines(lines), 0);
  return p;
}

// Level 0 marks the record's own steps; those inherited from assemblies count from 1. Kind is 1
// for a translation that a line has set, and 0 for rotations and untouched slots.
void ExpectStep(const PlacementStep& s, int kind, int axis, double value) {
  EXPECT_EQ(s.kind, kind);
  EXPECT_EQ(s.axis, axis);
  EXPECT_DOUBLE_EQ(s.value, value);
  EXPECT_EQ(s.level, 0);
}

TEST(TssPrimitiveTest, RecordWithoutKeywordsKeepsDefaults) {
  // A line that matches no keyword and an empty line are both passed over without failing the
  // record.
  const tssPrimitive p = Process({"nothing", ""});
  EXPECT_EQ(p.GetId(), 7);
  EXPECT_STREQ(p.GetName(), "p");
  EXPECT_EQ(p.GetNbeta(), 1);
  EXPECT_EQ(p.GetNgamma(), 1);
  EXPECT_EQ(p.GetNtheta(), 1);
  EXPECT_EQ(p.GetInitialId(), 0);
  EXPECT_EQ(p.GetUnitsFactor(), 1.0);
  EXPECT_EQ(p.GetOpticsName(0), "");
  EXPECT_EQ(p.GetMaterial(), "");
  EXPECT_EQ(p.GetActive(), Brenn::kActiveBoth);
  EXPECT_EQ(p.GetThickness(), 0.0);
  EXPECT_EQ(p.GetAssemblyId(), -1);
  EXPECT_TRUE(p.HasNoBoundaries());
  // The three slots of each list exist even when no line sets them, so callers can index them
  // without checking for missing steps.
  for (const auto& steps : {p.GetTranslations(), p.GetRotations()}) {
    ASSERT_EQ(steps.size(), 3u);
    for (const PlacementStep& s : steps) ExpectStep(s, 0, 0, 0.0);
  }
}

TEST(TssPrimitiveTest, NamesAreUnquotedAndLowerCased) {
  EXPECT_EQ(Process({"MATERIAL=\"Steel\""}).GetMaterial(), "steel");
  // Material names lose their quotes, but a colour keeps them and is only lower-cased.
  EXPECT_EQ(Process({"color=\"red\""}).GetColor(), "\"red\"");
  EXPECT_EQ(Process({"color=red"}).GetColorCode(), 11);
  EXPECT_EQ(Process({"color=Crimson"}).GetColorCode(), 15);

  // A single name serves both sides.
  const tssPrimitive one = Process({"optics=white"});
  EXPECT_EQ(one.GetOpticsName(0), "white");
  EXPECT_EQ(one.GetOpticsName(1), "white");
  ReaderLog out;
  // The first two names fill the top and the bottom. The extra ones are reported once for each
  // optics line, and asking for a third side gives an empty name.
  const tssPrimitive three = Process({"optics=\"a\",\"b\",\"c\"", "optics=d"});
  EXPECT_EQ(three.GetOpticsName(0), "a");
  EXPECT_EQ(three.GetOpticsName(1), "b");
  EXPECT_EQ(three.GetOpticsName(2), "");
  // The names the two sides have no room for are named.
  EXPECT_EQ(out.Text(),
            "Error: primitive \"p\" names more optical properties in its optics lines than its two sides take (top "
            "a, bottom b): c not imported\n"
            "Error: primitive \"p\" names more optical properties in its optics lines than its two sides take (top "
            "a, bottom b): d not imported\n");
}

TEST(TssPrimitiveTest, WordValues) {
  struct Case {
    const char* line;
    int active;
    int sides;
  };
  // The sides cases expect active 3 because both is the default. Words sharing just their first
  // letters with double count as double, as doubtful does, but dual does not. The last case sets
  // two keywords from one line.
  const Case cases[] = {
      {"active=none", 0, 0},    {"active=UP", 1, 0},   {"active=down", 2, 0},
      {"active=in", 2, 0},      {"active=both", 3, 0}, {"sides=double", 3, 1},
      {"sides=doubtful", 3, 1}, {"sides=dual", 3, 0},  {"active=out sides=double", 1, 1},
  };
  for (const Case& c : cases) {
    const tssPrimitive p = Process({c.line});
    EXPECT_EQ(p.GetActive(), c.active) << c.line;
    EXPECT_EQ(p.GetSides(), c.sides) << c.line;
  }
}

TEST(TssPrimitiveTest, UnitsScaleTranslationsOnly) {
  struct Case {
    const char* units;
    int code;
    double factor;
  };
  const Case cases[] = {{"units=mm", 4, 0.001},      {"units=millimeters", 4, 0.001},
                        {"units=m", 0, 1.0},         {"units=in", 3, 0.0254},
                        {"units=inches", 3, 0.0254}, {"units=ft", 2, 0.3048},
                        {"units=feet", 2, 0.3048},   {"units=cm", 1, 0.01}};
  for (const Case& c : cases) {
    // With inches, tx=2 becomes 2 * 0.0254 = 0.0508, while param and height keep their 2 and leave
    // the scaling to whoever uses the factor.
    const tssPrimitive p = Process({c.units, "tx=2", "param=2", "height=2"});
    EXPECT_EQ(p.GetUnits(), c.code) << c.units;
    EXPECT_DOUBLE_EQ(p.GetUnitsFactor(), c.factor) << c.units;
    EXPECT_DOUBLE_EQ(p.GetTranslations()[0].value, 2 * c.factor) << c.units;
    EXPECT_EQ(p.GetParams(), std::vector<double>{2.0});
    EXPECT_EQ(p.GetHeight(), 2.0);
  }
}

// Units the reader cannot name refuse the record, never metres.
TEST(TssPrimitiveTest, UnknownUnitsRefuseTheRecord) {
  // The unit word has to match as a whole, so meterx is not taken for meter, and a units line
  // without a value is refused as well. The primitive is built here because the helper would
  // expect 0.
  for (const char* units : {"units=yards", "units=meterx", "units", "units="}) {
    tssPrimitive p(1, 7, "p");
    EXPECT_EQ(p.ProcessLines(Strings{units, "tx=2"}), 1) << units;
  }
}

// A record without units of its own is in its assembly's units, its
// dimensions as its translations.
TEST(TssPrimitiveTest, TranslationsWithoutOwnUnitsFollowTheAssembly) {
  tssPrimitive p(1, 1, "b");
  Brenn::AssemblyContext context;
  context.id = 4;
  context.name = "outer";
  context.unitsCode = Brenn::kUnitsFeet;
  // Set before the lines are processed: tx is scaled with the feet of the assembly, 2 * 0.3048 =
  // 0.6096.
  p.SetAssembly(context);
  p.ProcessLines({"tx=2", "tz"});
  ExpectStep(p.GetTranslations()[0], 1, 1, 0.6096);
  // A keyword without a value still marks its slot as set, with axis 3 and a distance of 0.
  ExpectStep(p.GetTranslations()[2], 1, 3, 0.0);
  EXPECT_EQ(p.GetAssemblyId(), 4);
  EXPECT_EQ(p.GetAssemblyName(), "outer");
  EXPECT_EQ(p.GetUnitsFactor(), 0.3048);
}

TEST(TssPrimitiveTest, RotationsNeedAnAxisLetterAndComma) {
  ReaderLog out;
  // The digit after rot chooses the slot and the letter the axis, so rot2=y gives index 1 and axis
  // 2. A quoted expression is evaluated: 2*45 gives 90.
  const tssPrimitive p = Process({"rot2=y,30", "rot3=z,\"2*45\""});
  ExpectStep(p.GetRotations()[1], 0, 2, 30.0);
  ExpectStep(p.GetRotations()[2], 0, 3, 90.0);
  EXPECT_EQ(out.Text(), "");
  // The first line has a letter that is no axis, the second no comma. Each logs one warning and
  // leaves its slot untouched.
  const tssPrimitive bad = Process({"rot2=w,30", "rot1=x"});
  ExpectStep(bad.GetRotations()[1], 0, 0, 0.0);
  ExpectStep(bad.GetRotations()[0], 0, 0, 0.0);
  EXPECT_EQ(out.Text(),
            " Warning: wrong coordinate system specification.\n"
            " Warning: wrong coordinate system specification.\n");
}

TEST(TssPrimitiveTest, PointsTakeExactlyThreeValuesEach) {
  ReaderLog out;
  // The two bad lines, p1 with two values and p2 with none, give the two warnings. They add no
  // point, so both numbers also appear in the list of those left out, which runs up to the highest
  // number given, 20.
  const tssPrimitive p = Process({"p3=1,2,3", "p1=1,2", "p10=4,5,6", "p20=7,8,9", "p2="});
  const std::vector<Brenn::CPoint> points = p.GetPoints();
  ASSERT_EQ(points.size(), 3u);  // one per keyword: p10 and p20 are not p1 and p2
  EXPECT_EQ(points[0], Brenn::CPoint(1, 2, 3));
  EXPECT_EQ(points[1], Brenn::CPoint(4, 5, 6));
  EXPECT_EQ(points[2], Brenn::CPoint(7, 8, 9));
  // The points are taken by their numbers; the numbers left out are named.
  EXPECT_EQ(out.Text(),
            " TSSx warning: bad point specification\n"
            " TSSx warning: bad point specification\n"
            "Error: primitive \"p\" gives no p1, p2, p4, p5, p6, p7, p8, p9, p11, p12, p13, p14, "
            "p15, p16, p17, p18, p19 (its points are p3, p10, p20); its points are taken in the "
            "order of their numbers\n");
}

TEST(TssPrimitiveTest, MeshCountsAndBoundaries) {
  const tssPrimitive p = Process({"nbeta=5", "beta_boundaries=0,1,2,3", "ngamma=2"}, "plate");
  // Four boundaries enclose three cells, so the list replaces the 5 given by nbeta. Gamma has no
  // list and keeps its count of 2.
  EXPECT_EQ(p.GetNbeta(), 3);
  EXPECT_EQ(p.GetNgamma(), 2);
  EXPECT_FALSE(p.HasNoBoundaries());

  // A count below 1 is named and the count stays; one beyond what a host can
  // mesh is refused, and that record is not made into a primitive.
  for (const char* line : {"ngamma=0", "nbeta=-3", "nbeta=2000000000"}) {
    ReaderLog out;
    tssPrimitive bad(1, 7, "plate");
    // Of the three lines only the huge count refuses the record. In each case the stored count
    // stays at its default of 1.
    const bool refused = std::string(line) == "nbeta=2000000000";
    EXPECT_EQ(bad.ProcessLines(Strings{line}), refused ? 1 : 0) << line;
    EXPECT_EQ(bad.GetNbeta(), 1) << line;
    EXPECT_EQ(bad.GetNgamma(), 1) << line;
    EXPECT_NE(out.Text().find(" Error : "), std::string::npos) << out.Text();
  }

  // Every list gives its count, a theta list alone too.
  const tssPrimitive theta = Process({"ntheta=4", "theta_boundaries=0,1,2"});
  EXPECT_EQ(theta.GetNtheta(), 2);
  // An add line starts a list when there is none yet: 0,1,2 gives two cells, and 0,5 gives one.
  const tssPrimitive both = Process({"theta_add=0,1,2", "gamma_boundaries=0,5"});
  EXPECT_EQ(both.GetNtheta(), 2);
  EXPECT_EQ(both.GetNgamma(), 1);
  EXPECT_EQ(both.GetThetaBoundaries(), (std::vector<double>{0, 1, 2}));
}

TEST(TssPrimitiveTest, IntegerAndTemperatureValues) {
  Brenn::ExprEvaluator::Instance().ClearVariables();
  // node_add appends to the ids already listed, and a fraction is cut off for an integer value, so
  // 4.7 gives 4.
  const tssPrimitive p = Process({"node_ids=1,2", "node_add=3", "initial_id=9", "iconductor=4.7",
                                  "thickness=0.002", "initial_temp=20,kelvin"});
  EXPECT_EQ(p.GetNodeIds(), (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(p.GetInitialId(), 9);
  EXPECT_EQ(p.GetIconductor(), 4);
  EXPECT_DOUBLE_EQ(p.GetThickness(), 0.002);
  EXPECT_EQ(p.GetInitialTemperature().value, 20.0);
  EXPECT_EQ(p.GetInitialTemperature().unitCode, 2);
  // The unit word decides the code: kelvin gives 2, while k gives 0.
  const tssPrimitive k = Process({"initial_temp=20,k"});
  EXPECT_EQ(k.GetInitialTemperature().unitCode, 0);
}

TEST(TssPrimitiveTest, CopiesAreDeep) {
  tssPrimitive a = Process({"param=1"});
  tssPrimitive b = a;
  // Changing the copy must not reach the original, whose name and count are checked next.
  b.SetName("other");
  b.SetNbeta(4);
  EXPECT_STREQ(a.GetName(), "p");
  EXPECT_EQ(a.GetNbeta(), 1);
  const tssPrimitive& self = a;
  // Self-assignment has to leave the name intact; the assignment to b after it shows whether it
  // did.
  a = self;
  b = a;
  EXPECT_STREQ(b.GetName(), "p");

  // Values held apart from the record (a long parameter list, a colour) are
  // copied too, and outlive the original.
  auto source = std::make_unique<tssPrimitive>(Process({"param=1,2,3,4,5,6,7", "color=red"}));
  const tssPrimitive copy = *source;
  // Destroying the original first means that a copy sharing its storage would now be reading freed
  // memory.
  source.reset();
  EXPECT_EQ(copy.GetParams().size(), 7u);
  EXPECT_EQ(copy.GetColor(), "red");
}

TEST(TssPrimitiveTest, ParameterListsOfAnyLength) {
  // Values from several param lines are joined in the order of the lines, whatever the length of
  // each.
  EXPECT_EQ(Process({"param=1,2,3", "param=4,5,6"}).GetParams(),
            (std::vector<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(Process({"param=1,2,3,4", "param=5,6,7", "param=8"}).GetParams(),
            (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Process({"param=1,2,3,4,5,6,7"}).GetParams().size(), 7u);
  EXPECT_TRUE(Process({"param="}).GetParams().empty());
}

TEST(TssPrimitiveTest, EachRecordKeepsItsOwnSurfaceNames) {
  // The first and third records have the same names with a different one between them, so a name
  // carried over from the record before would show up in the checks.
  const tssPrimitive first = Process({"material=a", "optics=x,y"});
  const tssPrimitive second = Process({"material=b"});
  const tssPrimitive third = Process({"material=a", "optics=x,y"});
  const tssPrimitive none = Process({"tx=1"});
  EXPECT_EQ(first.GetMaterial(), "a");
  EXPECT_EQ(first.GetOpticsName(1), "y");
  EXPECT_EQ(second.GetMaterial(), "b");
  EXPECT_EQ(second.GetOpticsName(0), "");
  EXPECT_EQ(third.GetMaterial(), "a");
  EXPECT_EQ(third.GetOpticsName(0), "x");
  EXPECT_EQ(none.GetMaterial(), "");

  // Lines applied later add to what the record has.
  tssPrimitive p(1, 1, "p");
  p.ProcessLines(Strings{"optics=t"});
  p.ProcessLines(Strings{"optics=u", "material=m"});
  p.ProcessLines(Strings{"tx=1"});
  // The first optics line filled both sides with t, so the later u finds no room and changes
  // neither. The material had not been given before and is taken.
  EXPECT_EQ(p.GetOpticsName(0), "t");
  EXPECT_EQ(p.GetOpticsName(1), "t");
  EXPECT_EQ(p.GetMaterial(), "m");
}

TEST(TssPrimitiveTest, OpticsIdsNeedTwoEntries) {
  tssPrimitive p(1, 1, "p");
  p.AddOpticsId(5);
  // With one id stored even index 0 throws; both sides must have an entry before either can be
  // read.
  EXPECT_THROW(p.GetOpticsId(0), Brenn::Invariant);
  p.AddOpticsId(6);
  EXPECT_EQ(p.GetOpticsId(1), 6);
  // Two entries allow the indices 0 and 1, so 2 is out of range and throws.
  EXPECT_THROW(p.GetOpticsId(2), Brenn::Invariant);
}

}  // namespace
