// The `PhysicalPropertyTableList` block: kinds, rows, warnings and order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_input/blocks/ScxPhysicalsWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// Creates physical properties with the sim_ builder, runs the writer over the model through List()
// and checks the resulting tables and the log. The descriptor text given to Physical decides the
// type written and the keys asked for. A key that is missing, a value that is unset and a value
// without a row are each handled in their own way and show up as differently worded warnings, so
// most checks pair the element tree with Log(). As in the writer's output, tables are addressed by
// position, which ties the checks to the model's order.
class ScxPhysicalsWriterTest : public WriterTest {
 protected:
  Brenn::XmlElement List() {
    Brenn::XmlElement out;
    return ScxPhysicalsWriter(Model()).WritePhysicalPropertyTables(out);
  }
};

TEST_F(ScxPhysicalsWriterTest, WritesTheKnownKindsInTheManagersOrder) {
  // The shell below refers to this material, and the file holds that reference as the material's
  // id, 8.
  auto steel = fem_.Material(8, "Steel", "IsotropicMaterial");
  sim_.Physical(1, "Empty", "Null Shell Property");
  // A solid property has no table: it is dropped without a warning, so the seven properties give
  // six tables and Plate<1> moves up to index 1.
  sim_.Physical(2, "Solid", "Solid Property").Double("whatever", 1);
  // -777777.0 is the mark of a double that holds no value. The key exists, so its row is written
  // with 0 and a warning says so, unlike a missing key, which gets no row.
  sim_.Physical(3, "Plate<1>", "Shell Property")
      .Double("element thickness", 1.5)
      .Bool("nonstructural mass control", true)
      .Double("nonstructural mass", -777777.0)
      .MaterialRef("nonstructural mass material", steel);
  sim_.Physical(4, "Point", "Mass Property").Double("mass", 2).Double("diameter", 3);
  // An empty layer list counts as present: its row is written with the array type and no values,
  // and nothing is logged.
  sim_.Physical(5, "Layers", "Multi-Layer Shell Non-Uniform Property").IntArray("layers", {});
  sim_.Physical(6, "Uniform", "Multi-Layer Shell Uniform Property")
      .Double("total thickness", 4)
      .Int("number of layers", 2);
  sim_.Physical(7, "Rod", "Beam Property").Double("nonstructural mass", 5);
  const Brenn::XmlElement list = List();
  // The unset mass alone is named, with what the file takes for it.
  EXPECT_EQ(1, Warnings(Log()));
  EXPECT_NE(std::string::npos, Log().find("Warning, physical property Plate<1>: property "
                                          "nonstructural mass holds no value; written as 0\n"))
      << Log();
  // The type is the third attribute, after uid and uname; at() throws if a table has fewer.
  std::vector<std::string> types;
  for (const Brenn::XmlElement& table : list.Children()) types.push_back(table.Attributes().at(2));
  EXPECT_EQ((std::vector<std::string>{"type=\"Null Shell\"", "type=\"Thin Shell\"",
                                      "type=\"Concentrated Mass\"",
                                      "type=\"Multi-Layer Shell Non-Uniform\"",
                                      "type=\"Multi-Layer Shell Uniform\"", "type=\"Beam\""}),
            types);
  // A null shell has no rows, so its table holds attributes only.
  EXPECT_EQ(
      "<PhysicalPropertyTable uid=\"1\" uname=\"Empty\" type=\"Null Shell\">\n"
      "</PhysicalPropertyTable>\n",
      Text(list.Children()[0]));
  // Only the less-than sign of the name is escaped, as a greater-than sign may stand in an
  // attribute value. The true flag is written as 1 and the material as its id.
  EXPECT_EQ(
      "<PhysicalPropertyTable uid=\"3\" uname=\"Plate&lt;1>\" type=\"Thin Shell\">\n"
      "  <Property name=\"Thickness\">\n    <Value> 1.5000000E+000</Value>\n  </Property>\n"
      "  <Property name=\"Specify Non-Structural Mass\">\n    <Value>1</Value>\n  </Property>\n"
      "  <Property name=\"Mass\">\n    <Value> 0.0000000E+000</Value>\n  </Property>\n"
      "  <Property name=\"Material\">\n    <Value>8</Value>\n  </Property>\n"
      "</PhysicalPropertyTable>\n",
      Text(list.Children()[1]));
  EXPECT_EQ(
      "<PhysicalPropertyTable uid=\"5\" uname=\"Layers\" type=\"Multi-Layer Shell Non-Uniform\">\n"
      "  <Property name=\"Layers\" type=\"arraySSMO\">\n  </Property>\n"
      "</PhysicalPropertyTable>\n",
      Text(list.Children()[3]));
  // The row names differ from the keys read: "total thickness" and "number of layers" become the
  // capitalised names of the file.
  EXPECT_EQ((std::vector<std::string>{"Total Thickness", "Number of Layers"}),
            PropertyNames(list.Children()[4]));
  EXPECT_NE(std::string::npos, Text(list.Children()[4]).find("<Value>2</Value>"));
}

TEST_F(ScxPhysicalsWriterTest, ThinShellWithoutMassAttributesWarnsPerMissingKey) {
  // Only the thickness is set, so the three keys for the nonstructural mass are missing.
  sim_.Physical(1, "Plate", "Shell Property").Double("element thickness", 1);
  const Brenn::XmlElement list = List();
  ASSERT_EQ(1u, list.Children().size());
  // A missing key leaves no empty row behind. The mass and its material are still looked up when
  // the control flag is missing, so each of the three keys gives its own warning, in the order of
  // the rows.
  EXPECT_EQ((std::vector<std::string>{"Thickness"}), PropertyNames(list.Children()[0]));
  EXPECT_EQ((std::vector<std::string>{"nonstructural mass control", "nonstructural mass",
                                      "nonstructural mass material"}),
            WarnedKeys(Log(), "physical prop "));
}

// A non-uniform multi-layer shell's thickness is its layers': a total
// thickness it holds has no row, and is named as left out (0 is none).
TEST_F(ScxPhysicalsWriterTest, NonUniformShellsTotalThicknessIsNamedAsLeftOut) {
  // The two shells differ only in their total thickness, 2.5 against 0, so a difference in the log
  // comes from that value alone.
  sim_.Physical(1, "Thick", "Multi-Layer Shell Non-Uniform Property")
      .Double("total thickness", 2.5)
      .IntArray("layers", {});
  sim_.Physical(2, "Thin", "Multi-Layer Shell Non-Uniform Property")
      .Double("total thickness", 0)
      .IntArray("layers", {});
  const Brenn::XmlElement list = List();
  // The total thickness must not turn up as a row for either shell, whether it is reported or not.
  for (const Brenn::XmlElement& table : list.Children())
    EXPECT_EQ((std::vector<std::string>{"Layers"}), PropertyNames(table));
  EXPECT_NE(std::string::npos,
            Log().find("Warning, physical property Thick: its total thickness 2.5 is not written: "
                       "the solver input file of this solution has no place for it\n"))
      << Log();
  // A thickness of 0 counts as none, so leaving it out is not worth a warning.
  EXPECT_EQ(std::string::npos, Log().find("physical property Thin:")) << Log();
}

TEST_F(ScxPhysicalsWriterTest, ModelWithoutPhysicalsWritesAnEmptyList) {
  // With no properties the block still has its start and end tags.
  EXPECT_EQ("<PhysicalPropertyTableList>\n</PhysicalPropertyTableList>\n", Text(List()));
}

}  // namespace
}  // namespace BrennVorn
