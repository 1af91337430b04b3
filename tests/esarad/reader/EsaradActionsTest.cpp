// The shell constructors, ROTATE and TRANSLATE, and DEFINE_OPTICAL.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "EsaradTestSupport.h"

namespace {

using namespace Brenn;
using esarad_test::kBoxPoints;
using esarad_test::Model;
using esarad_test::Reader;

// Keeps just the numbers of a value list, in list order. Type and index are dropped, so a test
// that cares about those looks at the node itself.
std::vector<double> Values(const EsaValueList& list) {
  std::vector<double> v;
  for (const EsaValue& node : list) v.push_back(node.value);
  return v;
}

// kind, axis, value of every step.
std::vector<std::vector<double>> Steps(const CEsaradPrimitive& p) {
  // Kind and axis are widened to double so that a step compares as one plain row. From the
  // statements below, kind 0 is a turn and kind 1 a shift, and axes 1 to 3 are x to z: z_ang = 90
  // gives {0, 3, 90} and x_dist = 1 gives {1, 1, 1}.
  std::vector<std::vector<double>> steps;
  for (const EsaStep& s : p.GetSteps()) steps.push_back({double(s.kind), double(s.axis), s.value});
  return steps;
}

// Reads a model from a stream instead of a text built in the test, then checks what the first
// shell stored, field by field, and samples the second.
TEST(EsaradActions, WrittenModelFileReadsBack) {
  Reader r;
  esarad_test::RecordingMessages& m = r.messages;
  std::ifstream in(std::string(BRENN_TEST_DATA) + "/esarad/panel.esa");
  ASSERT_EQ(ReadEsaradStream(in, r.model, r.table, m), 0);
  EXPECT_EQ(m.out, "");
  ASSERT_EQ(r.model.Size(), 2u);

  const CEsaradPrimitive& panel = r.model.Primitives()[0];
  EXPECT_EQ(panel.GetName(), "Panel");
  EXPECT_EQ(panel.GetType(), kEsaBox);
  EXPECT_EQ(panel.GetForm(), kEsaScsForm);
  std::vector<std::vector<double>> parameters;
  // Takes the first of the three values a parameter can hold, which is enough for the single
  // numbers of this box. The rows keep storage order, so a parameter stored in another place fails
  // the comparison too.
  for (const EsaParameter& p : panel.GetParameters())
    parameters.push_back({double(p.kind), double(p.code), p.values[0]});
  EXPECT_EQ(parameters, (std::vector<std::vector<double>>{{2, 24, 1},
                                                          {2, 25, 0},
                                                          {2, 26, 0.5},
                                                          {2, 27, 0},
                                                          {2, 12, 0.2},
                                                          {1, 0, 2},
                                                          {1, 1, 2},
                                                          {1, 2, 1}}));
  // The slots run ir_emiss, ir_refl, ir_transm, solar_absorb, solar_refl, solar_transm,
  // ir_spec_refl, solar_spec_refl, so 0.85 is the infrared emissivity and 0.2 the solar
  // absorptivity.
  EXPECT_EQ(panel.GetOpt1(), (EsaOpticalSet{0.85, 0, 0, 0.2, 0, 0, 0, 0}));
  EXPECT_EQ(panel.GetOpt2(), EsaOpticalSet{});
  EXPECT_TRUE(panel.IsSide1Active());
  EXPECT_FALSE(panel.IsSide2Active());
  // The second and third slots are specific heat and conductivity. A slot without a value reads
  // -10000, as for the plate below, so the 0 here is a conductivity of zero and not a missing one.
  EXPECT_EQ(panel.GetBulk(), (std::array<double, 3>{2700, 900, 0}));
  EXPECT_EQ(panel.GetThick(), 0.001);
  EXPECT_EQ(panel.GetColour(), 4);
  EXPECT_EQ(panel.GetNBase(), 0);
  EXPECT_EQ(panel.GetNDelta(), 1);
  // Order matters: the turn about z comes before the shifts, and swapping them would put the panel
  // elsewhere. One row stands for one axis, and y has no row.
  EXPECT_EQ(Steps(panel),
            (std::vector<std::vector<double>>{{0, 3, 90}, {1, 1, 1.5}, {1, 3, 0.25}}));

  const CEsaradPrimitive& plate = r.model.Primitives()[1];
  EXPECT_EQ(plate.GetType(), kEsaRectangle);
  EXPECT_EQ(plate.GetForm(), kEsaPlainForm);
  ASSERT_EQ(plate.GetParameters().size(), 5u);
  EXPECT_EQ(plate.GetParameters()[2].code, 31);
  // A point fills all three values, so here the whole array is compared and not just its first
  // number.
  EXPECT_EQ(plate.GetParameters()[2].values, (std::array<double, 3>{0, 2, 0}));
  // No bulk reached this shell: all three slots still hold the -10000 mark.
  EXPECT_EQ(plate.GetBulk(), (std::array<double, 3>{-10000, -10000, -10000}));
  // Only the constructors' log lines: none here.
  EXPECT_EQ(m.log, "");
}

TEST(EsaradActions, ShellAttributes) {
  Reader r;
  // Shell a switches side 1 off and leaves side 2 unnamed; shell b does the reverse, with a string
  // for one side and a number for the other. Between them they show which side's items count and
  // how odd values are stored.
  ASSERT_EQ(
      r.Read(Model(std::string("SET_ATTRIBUTE_RECURSIVE(colour1 = \"RED\", shell_name = \"x\");\n"
                               "SHELL a = SHELL_BOX(") +
                   kBoxPoints +
                   ", side1 = \"INACTIVE\", nbase1 = 2.7, nbase2 = 5, ndelta2 = 3, "
                   "opt1 = [0.1, 0.2, 0.3], bulk = [1, 2]);\n"
                   "SHELL b = SHELL_BOX(" +
                   kBoxPoints +
                   ", side1 = \"THM_ACTIVE\", side2 = 0.0, nbase1 = 2.7, colour1 = \"PALE_RED\", "
                   "label = \"top\", criticality1 = \"CRITICAL\", colour2 = \"BLUE\", "
                   "ratio1 = 2, thick = 0.5, opt2 = [1,2,3,4,5,6,7,8,9]);")),
      0);
  ASSERT_EQ(r.model.Size(), 2u);
  const CEsaradPrimitive& a = r.model.Primitives()[0];
  EXPECT_EQ(a.GetColour(), 4);  // the recursive attribute does not last
  // Side 2 is not mentioned in a's constructor and so stays active.
  EXPECT_FALSE(a.IsSide1Active());
  EXPECT_TRUE(a.IsSide2Active());
  // Only side 2 takes part: the numbering is side 2's.
  EXPECT_EQ(a.GetNBase(), 5);
  EXPECT_EQ(a.GetNDelta(), 3);
  // Short lists are completed differently by kind: an optical set with 0, a bulk with the -10000
  // mark. Three optical values leave five zeros, and two bulk values leave one mark.
  EXPECT_EQ(a.GetOpt1(), (EsaOpticalSet{0.1, 0.2, 0.3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(a.GetBulk(), (std::array<double, 3>{1, 2, -10000}));

  const CEsaradPrimitive& b = r.model.Primitives()[1];
  // PALE_RED is stored as 11. The BLUE given as colour2 does not show in this result.
  EXPECT_EQ(b.GetColour(), 11);
  // THM_ACTIVE counts as active although it is not the plain word, and the number 0.0 switches
  // side 2 off just as INACTIVE does for a string.
  EXPECT_TRUE(b.IsSide1Active());
  EXPECT_FALSE(b.IsSide2Active());
  // The fraction is cut off, not rounded: 2.7 becomes 2. Side 1 is the active one here, so its
  // nbase1 is used.
  EXPECT_EQ(b.GetNBase(), 2);
  EXPECT_EQ(b.GetThick(), 0.5);
  // Nine values were given; the first eight fill the slots and the ninth is dropped.
  EXPECT_EQ(b.GetOpt2(), (EsaOpticalSet{1, 2, 3, 4, 5, 6, 7, 8}));
  // The command is a warning of the read, as is each of its items.
  EXPECT_NE(r.messages.out.find("Warning: command SET_ATTRIBUTE_RECURSIVE not yet supported\n"),
            std::string::npos);
}

// Every list of numbers shorter than its kind is named with what becomes of
// the values it leaves out: declared, assigned, or given to a shell (a shell
// that takes a short list already named is not named again). Lists at their
// length, and longer ones, are not named.
TEST(EsaradActions, ListsShorterThanTheirKindAreNamed) {
  Reader r;
  // The lists arrive by declaration, by later assignment and directly in a constructor. Shell a
  // takes short and two by name, so just its literal opt2 is new to warn about.
  ASSERT_EQ(
      r.Read(Model(std::string("BULK short = [8000], whole = [1, 2, 3];\n"
                               "OPTICAL two = [0.8, 0.1], full = [1, 2, 3, 4, 5, 6, 7, 8, 9];\n"
                               "POINT p = [1, 2], q = [1, 2, 3];\nREAL x = 1;\n"
                               "BULK later;\nlater = [1, 2];\n"
                               "SHELL a = SHELL_BOX(") +
                   kBoxPoints + ", bulk = short, opt1 = two, opt2 = [0.5]);\n" +
                   "SHELL b = SHELL_RECTANGLE(point1 = [0, 0], point2 = 1, point4 = [0, 1, 0], "
                   "bulk = [9000, 800]);")),
      0);
  // The whole output is compared, so an extra warning fails as well as a missing one. Warnings
  // follow statement order. The nine values of full are named for the one dropped, and the bare
  // number in point2 = 1 counts as a list of one value, leaving y and z at 0.
  EXPECT_EQ(r.messages.out,
            "Warning, short holds 1 value where a bulk holds 3: specific heat and conductivity "
            "are not set\n"
            "Warning, two holds 2 values where an optical set holds 8: ir_transm, solar_absorb, "
            "solar_refl, solar_transm, ir_spec_refl and solar_spec_refl are taken as 0\n"
            "Warning, full holds 9 values where an optical set holds 8: the last value is "
            "dropped\n"
            "Warning, p holds 2 values where a point holds 3: z is taken as 0\n"
            "Warning, later holds 2 values where a bulk holds 3: conductivity is not set\n"
            "Warning, opt2 of shell a holds 1 value where an optical set holds 8: ir_refl, "
            "ir_transm, solar_absorb, solar_refl, solar_transm, ir_spec_refl and solar_spec_refl "
            "are taken as 0\n"
            "Warning, point1 of shell b holds 2 values where a point holds 3: z is taken as 0\n"
            "Warning, point2 of shell b holds 1 value where a point holds 3: y and z are taken "
            "as 0\n"
            "Warning, bulk of shell b holds 2 values where a bulk holds 3: conductivity is not "
            "set\n");
  ASSERT_EQ(r.model.Size(), 2u);
  EXPECT_EQ(r.model.Primitives()[0].GetBulk(), (std::array<double, 3>{8000, -10000, -10000}));
  // The first value alone makes the bulk count as given, even with the other two slots still at
  // -10000.
  EXPECT_TRUE(r.model.Primitives()[0].HasBulk());
}

// A bulk's negative specific heat or conductivity is named where it is given
// (once for shells that take the same list) and kept.
TEST(EsaradActions, NegativeThermalBulkValuesAreNamed) {
  Reader r;
  // The first value of cold is negative to show that this slot is not checked. Shells b and c give
  // equal literal lists, so that the second one can be seen to stay silent.
  ASSERT_EQ(r.Read(Model(std::string("BULK odd = [2700, -896, 167], both = [1, -2, -3e-5], "
                                     "cold = [-5, 1, 1];\nSHELL a = SHELL_BOX(") +
                         kBoxPoints + ", bulk = odd);\nSHELL b = SHELL_BOX(" + kBoxPoints +
                         ", bulk = [2700, 896, -0.5]);\nSHELL c = SHELL_BOX(" + kBoxPoints +
                         ", bulk = [2700, 896, -0.5]);")),
            0);
  // Shell a adds no line because odd was already named at its declaration. A list with two
  // negative values gets one warning naming both.
  EXPECT_EQ(r.messages.out,
            "Warning, odd gives a negative specific heat (-896); the value is kept\n"
            "Warning, both gives a negative specific heat (-2) and a negative conductivity "
            "(-3e-05); the values are kept\n"
            "Warning, bulk of shell b gives a negative conductivity (-0.5); the value is kept\n");
  EXPECT_EQ(r.model.Primitives()[0].GetBulk(), (std::array<double, 3>{2700, -896, 167}));
}

TEST(EsaradActions, ParametersOfWrongTypeOrWithoutValueStoreZeros) {
  Reader r;
  // Three different failures in one shell: radius has no value, hmax is given a shell instead of a
  // number, and bulk has no value. Only angmax is good, and it must survive its neighbours.
  ASSERT_EQ(r.Read(Model("SHELL h = SHELL_HALF_SPACE(height = 2);\n"
                         "SHELL s = SHELL_SCS_CYLINDER(radius = nope, hmax = h, angmax = 90, "
                         "bulk = nope);\nSHELL s2 = s;")),
            0);
  // These are s and its copy; h is declared first but takes no place in the model.
  ASSERT_EQ(r.model.Size(), 2u);
  EXPECT_EQ(r.model.Primitives()[1].GetName(), "s2_1");
  const EsaParameterList& parameters = r.model.Primitives()[0].GetParameters();
  // A parameter that cannot be stored still takes its place, filled with zeros. Skipping it would
  // move angmax from index 2 to a lower one.
  ASSERT_EQ(parameters.size(), 3u);
  EXPECT_EQ(parameters[1].values, (std::array<double, 3>{0, 0, 0}));
  EXPECT_EQ(parameters[2].values[0], 90.0);
  EXPECT_EQ(r.messages.log,
            "Error storing parameter, data NULL: radius of shell s has no value and is taken as 0\n"
            "Error, trying to store a parameter of unknown type 6\n"
            "Error in ProcessSpecialAttr, data is NULL: bulk = nope of shell s has no value; it "
            "keeps what was given before (none, or its default, when nothing was)\n");
  // A half-space adds no primitive and refers to none.
  EXPECT_EQ(r.Value("h")[0].index, -1);
}

TEST(EsaradActions, ParameterNotOfTheConstructorIsASyntaxError) {
  Reader r;
  r.Read(Model("SHELL s = SHELL_RECTANGLE(point1 = [0,0,0], point3 = [1,1,1]);\nREAL x = 1;"));
  EXPECT_EQ(r.messages.out, "line 2: syntax error at \"point3\", continuing ...\n");
  EXPECT_EQ(r.model.Size(), 0u);
}

TEST(EsaradActions, TransformsTurnOwnPrimitivesOrCopiesForANewName) {
  Reader r;
  ASSERT_EQ(
      r.Read(Model("SHELL a = " + esarad_test::Box() +
                   ";\nSHELL u = a;\nSHELL b, h = SHELL_HALF_SPACE(height = 1);\n"
                   "b = ROTATE(object_name = a, z_ang = 90);\n"
                   "a = ROTATE(object_name = a, x_ang = 0, y_ang = 0, z_ang = 30, z_ang = 45);\n"
                   "a = TRANSLATE(object_name = a, x_dist = 1, error_code = 3);\n"
                   "h = ROTATE(object_name = h, x_ang = 10);\n"
                   "m = a + b + u;")),
      0);
  // Places follow creation: a at 0, the copy u_1 at 1, then b_1 at 2. The sum assigned to m adds
  // no copies.
  ASSERT_EQ(r.model.Size(), 3u);
  const CEsaradPrimitive& a = r.model.Primitives()[0];
  const CEsaradPrimitive& b = r.model.Primitives()[2];
  // A copy made before the transforms keeps none of them.
  EXPECT_EQ(r.model.Primitives()[1].GetName(), "u_1");
  EXPECT_TRUE(r.model.Primitives()[1].GetSteps().empty());
  EXPECT_EQ(b.GetName(), "b_1");
  EXPECT_EQ(Steps(b), (std::vector<std::vector<double>>{{0, 3, 90}}));
  // The zero angles for x and y leave no step, and the second z_ang replaces the first, so one
  // turn of 45 remains instead of 30 and 45 in a row. The later shift is appended behind it.
  EXPECT_EQ(Steps(a), (std::vector<std::vector<double>>{{0, 3, 45}, {1, 1, 1}}));
  // error_code is reported in the log, not in the output, and does not stop x_dist = 1 from being
  // applied.
  EXPECT_EQ(r.messages.log, "Unknown parameter in translation\n");
  EXPECT_EQ(r.messages.out,
            "Warning, shell h: SHELL_HALF_SPACE is read but not imported (the host has no "
            "half-space primitive)\n"
            "Warning, ROTATE: z_ang is given more than once; the last value is taken\n");
}

TEST(EsaradActions, CopiesOfCopiesTurnApartAtEveryLevel) {
  Reader r;
  // Each shell is copied from the one before, and then u and a are changed while v is left alone.
  // Steps shared between copies would show up in v or in the wrong neighbour.
  ASSERT_EQ(r.Read(Model("SHELL a = " + esarad_test::Box() +
                         ";\nSHELL u = a;\nSHELL v = u;\n"
                         "u = TRANSLATE(object_name = u, x_dist = 2);\n"
                         "a = ROTATE(object_name = a, z_ang = 90);\nm = a + u + v;")),
            0);
  // Reads the model afresh at each call, so the same check serves before and after a primitive is
  // added.
  const auto names = [&] {
    std::vector<std::string> n;
    for (const CEsaradPrimitive& p : r.model.Primitives()) n.push_back(p.GetName());
    return n;
  };
  ASSERT_EQ(names(), (std::vector<std::string>{"a", "u_1", "v_1"}));
  EXPECT_EQ(Steps(r.model.Primitives()[0]), (std::vector<std::vector<double>>{{0, 3, 90}}));
  EXPECT_EQ(Steps(r.model.Primitives()[1]), (std::vector<std::vector<double>>{{1, 1, 2}}));
  EXPECT_TRUE(r.model.Primitives()[2].GetSteps().empty());
  // Member names follow the order of the sum a + u + v, which here is also the order of the
  // primitives.
  EXPECT_EQ(r.model.GetAssemblies()[0].memberNames, names());

  // The list seen before a change shows the change afterwards; the others keep theirs.
  r.model.TranslatePrimitive(2, 0, 0, 5);
  // Copies a, at place 0, after its turn, so w_1 starts with that 90 degree step.
  r.model.CopyPrimitive(0, "w", 0);
  ASSERT_EQ(names(), (std::vector<std::string>{"a", "u_1", "v_1", "w_1"}));
  // Place 2 is v_1, which had no steps until now. The two zero distances add none, so a single
  // shift along z remains.
  EXPECT_EQ(Steps(r.model.Primitives()[2]), (std::vector<std::vector<double>>{{1, 3, 5}}));
  EXPECT_EQ(Steps(r.model.Primitives()[3]), Steps(r.model.Primitives()[0]));
  EXPECT_EQ(Steps(r.model.Primitives()[1]), (std::vector<std::vector<double>>{{1, 1, 2}}));
  // Ids count from 1 while places count from 0, so the fourth primitive made has id 4 at place 3.
  EXPECT_EQ(r.model.Primitives()[3].GetId(), 4);
}

TEST(EsaradActions, DefineOpticalChangesOnlyTheNamedSlots) {
  Reader r;
  // Three starting points: a full set, one declared without a value and one with a single value.
  // The last statement names o but no slot, and follows a REAL declaration, so it must change
  // neither the values of o nor its type.
  ASSERT_EQ(
      r.Read(Model("OPTICAL o = [1, 2, 3, 4, 5, 6, 7, 8], p, q = [9];\n"
                   "DEFINE_OPTICAL(optical = o, ir_transm = 0.2);\n"
                   "DEFINE_OPTICAL(optical = o, ir_emiss = 0.9, ir_emiss = 0.8, prop_env = 1);\n"
                   "DEFINE_OPTICAL(optical = p, solar_spec_refl = 0.5, ir_spec_refl = 0.4, "
                   "solar_absorb = 0.3);\n"
                   "DEFINE_OPTICAL(optical = q, solar_transm = 0.1);\n"
                   "REAL t;\nDEFINE_OPTICAL(optical = o);")),
      0);
  // Changes add up across statements: ir_transm = 0.2 from the first is still there after the
  // second sets ir_emiss, where 0.8 replaces 0.9. prop_env leaves no trace among the eight values.
  EXPECT_EQ(Values(r.Value("o")), (std::vector<double>{0.8, 2, 0.2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(r.Value("o")[0].type, kEsaOptical);
  // Without a value, p starts from zeros. Items go to their slots by name, not by the order
  // written: solar_spec_refl comes first in the statement and last in the set.
  EXPECT_EQ(Values(r.Value("p")), (std::vector<double>{0, 0, 0, 0.3, 0, 0, 0.4, 0.5}));
  // A shorter base set is completed with zeros.
  EXPECT_EQ(Values(r.Value("q")), (std::vector<double>{9, 0, 0, 0, 0, 0.1, 0, 0}));

  // An item given twice is named; the last is taken.
  EXPECT_NE(r.messages.out.find("DEFINE_OPTICAL: ir_emiss is given more than once"),
            std::string::npos)
      << r.messages.out;

  // Without an optical item no set is named: the statement is named and
  // changes none, not even the set declared just above it.
  Reader s;
  // The read still returns 0, since the statement is warned about and is no syntax error. All
  // slots start at 1, so a stray 0.5 would be visible wherever it landed.
  ASSERT_EQ(s.Read(Model("OPTICAL o = [1, 1, 1, 1, 1, 1, 1, 1];\nDEFINE_OPTICAL(ir_refl = 0.5);")),
            0);
  EXPECT_EQ(Values(s.Value("o")), (std::vector<double>{1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_NE(s.messages.out.find("DEFINE_OPTICAL names no optical set"), std::string::npos)
      << s.messages.out;
}

}  // namespace
