// The `MaterialList` block: kinds, property rows, constants and tables, names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_input/blocks/ScxMaterialWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// Builds materials with the fixture's fem_ builder, has the writer turn them into an element tree
// and checks that tree together with the warnings in the log. Each test sets up its materials
// first and then calls List(), which runs the writer once over the fixture's model and returns the
// list by value, as the parent element is local. The checks look at children by position, so they
// also fix the order of materials and property rows, and the log shows which rows were asked for
// but not found.
class ScxMaterialWriterTest : public WriterTest {
 protected:
  Brenn::XmlElement List() {
    Brenn::XmlElement out;
    return ScxMaterialWriter(Model()).WriteMaterialList(out);
  }
};

TEST_F(ScxMaterialWriterTest, ModelWithoutMaterialsWritesAnEmptyList) {
  // The block is present even without materials, as a start and an end tag with nothing between
  // them.
  EXPECT_EQ("<MaterialList>\n</MaterialList>\n", Text(List()));
}

TEST_F(ScxMaterialWriterTest, IsotropicMaterialWithConstantAndTable) {
  // The table has one independent variable, the temperature, and one dependent value in each of
  // its two rows.
  auto conductivity = fem_.FieldTable("k", {{"Temperature", dims::Temperature()}},
                                      {{"k", dims::Unitless()}}, {{1, 10}, {2, 20}});
  // AsTable and Unset act on the field added just before them, so the 0 passed to that ScalarField
  // is only a placeholder.
  fem_.Material(1, "A&B<C", "IsotropicMaterial")
      .ScalarField("MassDensity", 2.5)
      .ScalarField("ThermalConductivity", 0)
      .AsTable(conductivity)
      .ScalarField("ElecResist", 0)
      .Unset();
  const Brenn::XmlElement list = List();
  ASSERT_EQ(1u, list.Children().size());
  const Brenn::XmlElement& material = list.Children()[0];
  // Attributes() gives finished name="value" texts with the escaping already done, in the order
  // uid, uname, type. Other tests here rely on the type being at index 2.
  EXPECT_EQ((std::vector<std::string>{"uid=\"1\"", "uname=\"A&amp;B&lt;C\"", "type=\"ISO\""}),
            material.Attributes());
  EXPECT_EQ(
      (std::vector<std::string>{"Mass Density", "Thermal Conductivity", "Electrical Resistivity"}),
      PropertyNames(material));
  EXPECT_EQ(
      "<Property name=\"Mass Density\" type=\"Constant\">\n"
      "  <Value> 2.5000000E+000</Value>\n</Property>\n",
      Text(material.Children()[0]));
  // Finding the text at position 0 means the element starts with it, so the attributes and their
  // order are checked without comparing the number rows.
  const std::string table = Text(material.Children()[1]);
  EXPECT_EQ(0u, table.find("<Property name=\"Thermal Conductivity\" type=\"XYTable\" "
                           "x=\"Temperature\">"));
  EXPECT_EQ(2u, material.Children()[1].ValueCount());
  // An unset constant is written as zero.
  EXPECT_NE(std::string::npos, Text(material.Children()[2]).find("<Value> 0.0000000E+000</Value>"));
  // Nine rows of the isotropic list are missing.
  EXPECT_EQ(9, Warnings(Log()));
  // The warning names the key looked up in the model, LatentHeat, and not the row name that would
  // stand in the file.
  EXPECT_NE(std::string::npos,
            Log().find("Vorn Thermal/Flow exporter: Warning, material property LatentHeat not "
                       "found\n"));
}

// The host's material-property values: a constant, a curve over temperature
// (written as the table it is) and an unset one.
TEST_F(ScxMaterialWriterTest, MaterialPropertyValuesConstantCurveAndUnset) {
  // These values are set with MaterialProperty and not with ScalarField, yet must give the same
  // kinds of rows: a constant, a table over temperature and a zero for the unset one.
  fem_.Material(1, "Copper", "IsotropicMaterial")
      .MaterialProperty("MassDensity", 8.9)
      .MaterialPropertyCurve("ThermalConductivity", {{300, 400}, {400, 390}, {500, 380}})
      .MaterialProperty("SpecificHeat", 0)
      .Unset();
  const Brenn::XmlElement list = List();
  ASSERT_EQ(1u, list.Children().size());
  const Brenn::XmlElement& material = list.Children()[0];
  // The rows follow the writer's own order, not the order of setting: conductivity was set second
  // but comes third. The index 2 used for the curve below depends on this.
  ASSERT_EQ(
      (std::vector<std::string>{"Mass Density", "Specific Heat", "Thermal Conductivity"}),
      PropertyNames(material));
  EXPECT_EQ(
      "<Property name=\"Mass Density\" type=\"Constant\">\n"
      "  <Value> 8.9000000E+000</Value>\n</Property>\n",
      Text(material.Children()[0]));
  EXPECT_EQ(
      "<Property name=\"Thermal Conductivity\" type=\"XYTable\" x=\"Temperature\">\n"
      "  <_> 3.0000000E+002    4.0000000E+002</_>\n"
      "  <_> 4.0000000E+002    3.9000000E+002</_>\n"
      "  <_> 5.0000000E+002    3.8000000E+002</_>\n</Property>\n",
      Text(material.Children()[2]));
  EXPECT_NE(std::string::npos, Text(material.Children()[1]).find("<Value> 0.0000000E+000</Value>"));
}

TEST_F(ScxMaterialWriterTest, KindsDecideTheTypeAndTheRows) {
  // An orthotropic material has one conductivity row per axis: the plain key gives X, and the keys
  // ending in 2 and 3 give Y and Z.
  fem_.Material(1, "Ortho", "OrthotropicMaterial")
      .ScalarField("ThermalConductivity", 1)
      .ScalarField("ThermalConductivity2", 2)
      .ScalarField("ThermalConductivity3", 3);
  // The anisotropic material gets no element at all, so five materials give four children and
  // Water, with id 2 + 1, is found at index 1.
  fem_.Material(2, "Aniso", "AnisotropicMaterial").ScalarField("MassDensity", 1);
  // The gas constant decides between the fluid types: 0 for Water and none for Oil give LIQUID,
  // 287 for Air gives GAS.
  fem_.Material(3, "Water", "FluidMaterial").ScalarField("GasConstant", 0);
  fem_.Material(4, "Oil", "FluidMaterial");
  fem_.Material(5, "Air", "FluidMaterial").ScalarField("GasConstant", 287);
  const Brenn::XmlElement list = List();
  ASSERT_EQ(4u, list.Children().size());
  const Brenn::XmlElement& ortho = list.Children()[0];
  EXPECT_EQ("type=\"ORTHO\"", ortho.Attributes()[2]);
  EXPECT_EQ((std::vector<std::string>{"Thermal Conductivity X", "Thermal Conductivity Y",
                                      "Thermal Conductivity Z"}),
            PropertyNames(ortho));
  EXPECT_EQ("type=\"LIQUID\"", list.Children()[1].Attributes()[2]);
  EXPECT_EQ("type=\"LIQUID\"", list.Children()[2].Attributes()[2]);
  EXPECT_EQ("type=\"GAS\"", list.Children()[3].Attributes()[2]);
  EXPECT_EQ((std::vector<std::string>{"Gas Constant"}), PropertyNames(list.Children()[3]));
  // Warnings: 11 for the orthotropic rows, 6 + 6 for the liquids, 6 for the gas;
  // none for the anisotropic material.
  const std::vector<std::string> warned = WarnedKeys(Log(), "material ");
  // 11 + 6 + 6 + 6 = 29. Water's zero gas constant adds no row and no warning of its own, so both
  // liquids miss the same number of rows.
  EXPECT_EQ(29u, warned.size());
  EXPECT_EQ(3, std::count(warned.begin(), warned.end(), std::string("MolarMass")));
}

// A fluid's specific heat at constant pressure has no row (the file's of that
// name is its "SpecificHeat"): one it holds is named as left out.
TEST_F(ScxMaterialWriterTest, FluidsSpecificHeatAtConstantPressureIsNamedAsLeftOut) {
  fem_.Material(1, "Water", "FluidMaterial")
      .ScalarField("SpecificHeat", 4186)
      .ScalarField("SpecHeatPress", 4180);
  fem_.Material(2, "Oil", "FluidMaterial").ScalarField("SpecHeatPress", 0).Unset();
  const Brenn::XmlElement list = List();
  // At most one number starting with 4.18 may appear. Water's 4186 is written as 4.1860000E+003;
  // if 4180 were written too, as 4.1800000E+003, find and rfind would give different positions.
  // Oil has neither number, so both calls return npos and still agree.
  for (const Brenn::XmlElement& material : list.Children())
    EXPECT_EQ(Text(material).find("4.18"), Text(material).rfind("4.18")) << Text(material);
  EXPECT_NE(std::string::npos,
            Log().find("Vorn Thermal/Flow exporter: Warning, material Water: its SpecHeatPress "
                       "4180 is not written: the solver input file of this solution has no place "
                       "for it\n"))
      << Log();
  // An unset value loses nothing when it is left out, so Oil gets no such warning.
  EXPECT_EQ(std::string::npos, Log().find("material Oil: its SpecHeatPress")) << Log();
}

TEST_F(ScxMaterialWriterTest, TableOfThreeVariablesHasNoTypeButAllItsRows) {
  // Each row lists the three variables and then the dependent value, so {1, 1, 2, 3} is time 1,
  // angle 1, other 2 and k 3.
  auto table = fem_.FieldTable(
      "k3", {{"Time", dims::Time()}, {"Angle", dims::Angle()}, {"Other", dims::Unitless()}},
      {{"k", dims::Unitless()}}, {{1, 1, 2, 3}, {4, 0, 5, 6}});
  fem_.Material(1, "M", "IsotropicMaterial").ScalarField("MassDensity", 0).AsTable(table);
  const Brenn::XmlElement list = List();
  // Neither a type nor an x attribute is written for three variables. The angle column is turned
  // from radians into degrees, 1 becoming 57.29578, while the other columns keep their numbers.
  EXPECT_EQ(
      "<Property name=\"Mass Density\">\n"
      "  <_> 1.0000000E+000    5.7295780E+001    2.0000000E+000    3.0000000E+000</_>\n"
      "  <_> 4.0000000E+000    0.0000000E+000    5.0000000E+000    6.0000000E+000</_>\n"
      "</Property>\n",
      Text(list.Children().at(0).Children().at(0)));
}

TEST_F(ScxMaterialWriterTest, EnglishFactorsScaleConductivityAndSpecificHeat) {
  fem_.Material(1, "Steel", "IsotropicMaterial")
      .ScalarField("ThermalConductivity", 1)
      .ScalarField("SpecificHeat", 2)
      .ScalarField("MassDensity", 3);
  // The model is fetched before the unit selector is changed, so the selection comes on top of
  // whatever the first Model() call sets up.
  Model();
  Brenn::UnitSelector::Get().Set(2);
  const std::string text = Text(List());
  // Conductivity and specific heat share the factor 9331.79: 1 gives 9331.79 and 2 gives 18663.58.
  // The density of 3 is written as it is.
  EXPECT_NE(std::string::npos, text.find("<Value> 9.3317900E+003</Value>"));
  EXPECT_NE(std::string::npos, text.find("<Value> 1.8663580E+004</Value>"));
  EXPECT_NE(std::string::npos, text.find("<Value> 3.0000000E+000</Value>"));
}

}  // namespace
}  // namespace BrennVorn
