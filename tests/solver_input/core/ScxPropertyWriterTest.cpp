// The `Property` element of the solution property writer: every value kind, the
// missing-property warning and the table forms.
#include <gtest/gtest.h>

#include <string>

#include "brenn_api/model/solution/Solution.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/ScxSolutionWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// Puts properties of many types into the active solution and writes them one at a time by a
// numeric kind, comparing the complete element text. The kind decides how a value is read and laid
// out, and the unit code which factor is applied to it, with -1 for none. Write() makes a fresh
// writer and parent for each call, so results do not depend on earlier ones; only the log carries
// over between calls. The last test needs no model and calls the table function directly.
class ScxPropertyWriterTest : public WriterTest {
 protected:
  // Writes one property of the active solution and returns the parent's text.
  std::string Write(const std::string& key, int kind, int unitCode = -1) {
    ScxSolutionWriter writer(&Model());
    Brenn::XmlElement parent("P");
    writer.WriteProperty(parent, key, key, *Model().GetSolution(), kind, unitCode);
    // An empty string means that no element was added, which is how a missing property is told
    // apart from one written with a name only.
    return parent.Children().empty() ? std::string() : Text(parent.Children().front());
  }
};

TEST_F(ScxPropertyWriterTest, WritesEveryValueKind) {
  // References to a material and a group are written as their ids, so the 4 and 7 given here
  // return in the expected texts.
  auto material = fem_.Material(4, "Steel", "IsotropicMaterial");
  auto group = fem_.Group(7, "left").Elements({1});
  auto table = sim_.FieldTable("Curve", {{"Time", dims::Time()}}, {{"Value", dims::Unitless()}},
                               {{0, 1.5}, {10, 2}});
  // This table has two dependent columns, to show that kind 16 writes each column where kind 14
  // takes only the first dependent one.
  auto angles =
      sim_.FieldTable("Angles", {{"Angle", dims::Angle()}},
                      {{"Angle", dims::Angle()}, {"Value", dims::Unitless()}}, {{1, 1, 3}});
  // AsTable turns the double added just before it into a table, which is why Fluid Temperature and
  // Orbit are created with 0. Plain stays a simple number, so that kinds 14 and 16 can also be
  // tried on a property without a table.
  Solution()
      .Int("Count", 3)
      .MaterialRef("Material", material)
      .IntArray("Ids", {4, 5})
      .IntArray("No Ids", {})
      .Bool("Solve Thermal", true)
      .Double("Ambient", 2.5)
      .Double("Not Set", -777777.0)
      .DoubleArray("Times", {1, 2})
      .Text("Label", "a<b&c\"d")
      .Vector("Gravity", {0, 0, -1})
      .Axis("Axis", {1, 2, 3}, {0, 0, 1})
      .MultiText("No Line", {})
      .MultiText("One Line", {"x<y"})
      .MultiText("Description", {"a<b", "c"})
      .Double("Fluid Temperature", 0)
      .AsTable(table)
      .Double("Plain", 4)
      .Double("Orbit", 0)
      .AsTable(angles)
      .GroupRef("Group", group)
      .DateTime("When", 2024, 5, 6, 7, 8, 9, 10)
      .Text("File", "/w/a&b.dat");
  // One call of Write() and the exact text it must return; a property may appear in several cases
  // with different kinds or unit codes.
  struct Case {
    const char* key;
    int kind;
    int unitCode;
    const char* expected;
  };
  // Unit code 7 scales 2.5 to 143.23945 but leaves the vector alone. In kind 14 it scales only the
  // dependent value: 1.5 becomes 85.943669 while the time of 10 stays 10. Text lines of kind 11
  // give an empty value for none, the bare text for one, and a line break after each for two. Kind
  // 16 writes no value for a property that is not a table. Kind 21 writes date and time down to
  // milliseconds, kind 19 the date only.
  const Case cases[] = {
      {"Count", 1, -1, "<Property name=\"Count\">\n  <Value>3</Value>\n</Property>\n"},
      {"Material", 2, -1, "<Property name=\"Material\">\n  <Value>4</Value>\n</Property>\n"},
      {"Ids", 3, -1,
       "<Property name=\"Ids\" type=\"arraySSMO\">\n  <Value>4</Value>\n  <Value>5</Value>\n"
       "</Property>\n"},
      {"No Ids", 3, -1, "<Property name=\"No Ids\" type=\"arraySSMO\">\n</Property>\n"},
      {"Solve Thermal", 4, -1,
       "<Property name=\"Solve Thermal\">\n  <Value>1</Value>\n</Property>\n"},
      {"Ambient", 5, -1,
       "<Property name=\"Ambient\">\n  <Value> 2.5000000E+000</Value>\n</Property>\n"},
      // Degrees per radian for unit code 7.
      {"Ambient", 5, 7,
       "<Property name=\"Ambient\">\n  <Value> 1.4323945E+002</Value>\n</Property>\n"},
      // An unset double is written as zero.
      {"Not Set", 5, -1,
       "<Property name=\"Not Set\">\n  <Value> 0.0000000E+000</Value>\n</Property>\n"},
      {"Times", 6, 7,
       "<Property name=\"Times\" type=\"arrayFloat\">\n  <Value> 5.7295780E+001</Value>\n"
       "  <Value> 1.1459156E+002</Value>\n</Property>\n"},
      {"Label", 7, -1,
       "<Property name=\"Label\">\n  <Value>a&lt;b&amp;c&quot;d</Value>\n</Property>\n"},
      {"Gravity", 8, 7,
       "<Property name=\"Gravity\">\n  <Value> 0.0000000E+000    0.0000000E+000   "
       "-1.0000000E+000</Value>\n</Property>\n"},
      {"Axis", 9, -1,
       "<Property name=\"Axis\">\n  <Value> 1.0000000E+000    2.0000000E+000    3.0000000E+000"
       "    0.0000000E+000    0.0000000E+000    1.0000000E+000</Value>\n</Property>\n"},
      {"No Line", 11, -1, "<Property name=\"No Line\">\n  <Value></Value>\n</Property>\n"},
      {"One Line", 11, -1, "<Property name=\"One Line\">\n  <Value>x&lt;y</Value>\n</Property>\n"},
      {"Description", 11, -1,
       "<Property name=\"Description\">\n  <Value>a&lt;b\nc\n</Value>\n</Property>\n"},
      {"Fluid Temperature", 14, 7,
       "<Property name=\"Fluid Temperature\" type=\"XYTable\" x=\"Time\">\n"
       "  <_> 0.0000000E+000    8.5943669E+001</_>\n"
       "  <_> 1.0000000E+001    1.1459156E+002</_>\n</Property>\n"},
      {"Plain", 14, -1,
       "<Property name=\"Plain\">\n  <Value> 4.0000000E+000</Value>\n</Property>\n"},
      // XY rows hold every column; angles in degrees, the unit code unused.
      {"Orbit", 16, 7,
       "<Property name=\"Orbit\" type=\"XYTable\" x=\"Angle\">\n"
       "  <_> 5.7295780E+001    5.7295780E+001    3.0000000E+000</_>\n</Property>\n"},
      {"Plain", 16, -1, "<Property name=\"Plain\">\n</Property>\n"},
      {"Group", 17, -1, "<Property name=\"Group\">\n  <Value>7</Value>\n</Property>\n"},
      {"When", 21, -1,
       "<Property name=\"When\">\n  <Year>2024</Year>\n  <Month>5</Month>\n  <Day>6</Day>\n"
       "  <Hour>7</Hour>\n  <Minute>8</Minute>\n  <Second>9</Second>\n"
       "  <MilliSecond>10</MilliSecond>\n</Property>\n"},
      {"When", 19, -1,
       "<Property name=\"When\">\n  <Year>2024</Year>\n  <Month>5</Month>\n  <Day>6</Day>\n"
       "</Property>\n"},
      {"File", 24, -1, "<Property name=\"File\">\n  <Value>/w/a&amp;b.dat</Value>\n</Property>\n"},
      // Kinds outside the table leave only the name.
      {"Count", 10, -1, "<Property name=\"Count\">\n</Property>\n"},
      {"Count", 12, -1, "<Property name=\"Count\">\n</Property>\n"},
      {"Count", 23, -1, "<Property name=\"Count\">\n</Property>\n"},
  };
  // The same property can fail under several kinds, so the trace names both key and kind.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " kind " + std::to_string(c.kind));
    EXPECT_EQ(c.expected, Write(c.key, c.kind, c.unitCode));
  }
  // The unset double alone is named, with what the file takes for it.
  EXPECT_EQ(1, Warnings(Log()));
  EXPECT_NE(std::string::npos, Log().find(": property Not Set holds no value; written as 0\n"))
      << Log();
}

TEST_F(ScxPropertyWriterTest, GroupIdBelowOneIsWrittenAsMinusOne) {
  Solution();
  // The id is set directly on the attributes, since the builder's GroupRef takes an existing group
  // and this test needs the id 0.
  Model().GetSolution()->Attribs().SetGroupId("Group", 0);
  EXPECT_EQ("<Property name=\"Group\">\n  <Value>-1</Value>\n</Property>\n", Write("Group", 17));
}

TEST_F(ScxPropertyWriterTest, MissingPropertyWritesNothingAndOneWarning) {
  Solution().Int("Count", 3);
  // The key is looked up before the kind matters, so no element is added, not even one with just
  // the name.
  EXPECT_EQ("", Write("Absent", 1));
  // Comparing the whole log shows that there is exactly one warning and nothing else.
  EXPECT_EQ("Vorn Thermal/Flow exporter: Warning, property Absent not found\n", Log());
}

TEST_F(ScxPropertyWriterTest, GetterErrorsReachTheCaller) {
  Solution().Int("Count", 3);
  // Count exists as an integer but kind 7 reads it as text. The error from that read is passed on
  // and is not turned into a warning like a missing property.
  EXPECT_ANY_THROW(Write("Count", 7));
}

TEST_F(ScxPropertyWriterTest, TableOfTwoVariablesWritesBothAndOneDependentValue) {
  // The row {2, 1, 3, 9} is time 2, angle 1, A 3 and B 9.
  auto table = sim_.FieldTable("Map", {{"Time", dims::Time()}, {"Angle", dims::Angle()}},
                               {{"A", dims::Unitless()}, {"B", dims::Unitless()}}, {{2, 1, 3, 9}});
  Solution().Double("Map", 0).AsTable(table);
  // Two variables change the type to XXYTable with the attributes x1 and x2. The angle of 1 is
  // written in degrees as 57.29578, and B's 9 is left out, as only the first dependent value is
  // kept.
  EXPECT_EQ(
      "<Property name=\"Map\" type=\"XXYTable\" x1=\"Time\" x2=\"Angle\">\n"
      "  <_> 2.0000000E+000    5.7295780E+001    3.0000000E+000</_>\n</Property>\n",
      Write("Map", 14));
}

TEST(ScxPropertyTablesTest, RowsWithoutIndependentVariableWriteZeroInItsPlace) {
  // The table defines no independent variable, although it is given numbers. The row must still
  // have a first column, so 0 is written there, followed by 3; neither the 1 and 2 nor the 4
  // appear.
  Table noVariables("T", {}, {}, {{1, 2}}, {{3, 4}}, 0);
  // The element is made by the same helper namespace that fills it, and without variables it gets
  // no type attribute.
  Brenn::XmlElement property = ScxProperty::NewPropertyElement("p");
  ScxProperty::WriteTableValues(property, noVariables, -1, {"object", "key"});
  EXPECT_EQ("<Property name=\"p\">\n  <_> 0.0000000E+000    3.0000000E+000</_>\n</Property>\n",
            Text(property));
}

}  // namespace
}  // namespace BrennVorn
