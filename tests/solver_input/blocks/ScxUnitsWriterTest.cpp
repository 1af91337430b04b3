// The `Units`, `VornBaseModelUnits` and `ModelInformation` blocks.
#include <gtest/gtest.h>

#include <string>

#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/units/UnitSystemTable.h"
#include "solver_input/blocks/ScxUnitsWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// Compares the unit and model information blocks, as text, with the exact constants expected for
// each unit system. UnitsText() builds the expected block from preformatted numbers, leading blank
// included, so rounding and sign column are checked as well. The actual text comes from
// ScxUnitsWriter, whose Units block follows the process-wide UnitsConverter while the base model
// units follow the host. Tests that set the converter's target therefore do so just before
// writing.
std::string UnitsText(const char* element, const char* system, const char* length,
                      const char* force, const char* temperature, const char* shift) {
  return std::string("<") + element + ">\n  <System>" + system +
         "</System>\n  <LengthConversionFactor>" + length +
         "</LengthConversionFactor>\n  <ForceConversionFactor>" + force +
         "</ForceConversionFactor>\n  <TemperatureConversionFactor>" + temperature +
         "</TemperatureConversionFactor>\n  <AbsoluteTemperatureShift>" + shift +
         "</AbsoluteTemperatureShift>\n</" + element + ">\n";
}

// Adds a helper that sets up the shared converter, writes the Units block and returns its text.
class ScxUnitsWriterTest : public WriterTest {
 protected:
  // The Units block for a target system and temperature-scale flag; the table's
  // flag is put back afterwards, as it is process-wide.
  std::string Units(int code, bool relative) {
    Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
    // The target has to be chosen first: SetTargetRelativeTemperature takes no code and so applies
    // to the current target. The old flag is read before it is overwritten, and it is put back
    // while the same target is still selected. The target itself stays at the given code.
    converter.SetTargetSystem(code);
    const bool before = Brenn::UnitSystemTable::IsRelativeTemperature(code);
    converter.SetTargetRelativeTemperature(relative);
    Brenn::XmlElement out;
    const std::string text = Text(ScxUnitsWriter(Model()).WriteUnits(out));
    converter.SetTargetRelativeTemperature(before);
    return text;
  }
};

TEST_F(ScxUnitsWriterTest, UnitsFollowTheTargetSystem) {
  // The model is fetched before the first change of the converter, so the helper's settings are
  // made after whatever that first call sets up.
  Model();
  // With relative temperatures the shift is absolute zero on the scale in use: -273.15 for Celsius
  // here and -459.67 for Fahrenheit in the inch system below, where -273.15 * 1.8 + 32 = -459.67.
  EXPECT_EQ(UnitsText("Units", "Millimeters", " 1.0000000E+003", " 1.0000000E+003",
                      " 1.0000000E+000", "-2.7315000E+002"),
            Units(9, true));
  EXPECT_EQ(UnitsText("Units", "Inches", " 3.9370079E+001", " 2.2480892E-001", " 1.8000000E+000",
                      "-4.5967000E+002"),
            Units(10, true));
  // Absolute temperatures carry no shift.
  EXPECT_EQ(UnitsText("Units", "Millimeters", " 1.0000000E+003", " 1.0000000E+003",
                      " 1.0000000E+000", " 0.0000000E+000"),
            Units(9, false));
  // Several codes share a system name: 4 gives the same one as 9, and 6 the same one as 10.
  EXPECT_NE(std::string::npos, Units(4, true).find("<System>Millimeters</System>"));
  EXPECT_NE(std::string::npos, Units(6, true).find("<System>Inches</System>"));
  // With the code -1 no system is chosen. The name is left empty and the shift is zero, although
  // relative temperatures were asked for.
  const std::string unset = Units(-1, true);
  EXPECT_NE(std::string::npos, unset.find("<System></System>"));
  EXPECT_NE(std::string::npos,
            unset.find("<AbsoluteTemperatureShift> 0.0000000E+000</AbsoluteTemperatureShift>"));
}

TEST_F(ScxUnitsWriterTest, BaseModelUnitsAreFixedByTheHostsUnits) {
  Model();
  Brenn::XmlElement out;
  // The host's default units are millimeters, and the constants equal those of target 9 with
  // relative temperatures.
  EXPECT_EQ(UnitsText("VornBaseModelUnits", "Millimeters", " 1.0000000E+003", " 1.0000000E+003",
                      " 1.0000000E+000", "-2.7315000E+002"),
            Text(ScxUnitsWriter(Model()).WriteBaseModelUnits(out)));
}

TEST_F(ScxUnitsWriterTest, EnglishHostWritesTheInchConstantsWhateverTheTarget) {
  // The host's units are switched before the model is first fetched in this test.
  host_.Build().Services().EnglishUnits(true);
  Model();
  // Target 9 is a millimeter system, so inches in the result can only come from the host.
  Brenn::UnitsConverter::Get().SetTargetSystem(9);
  Brenn::XmlElement out;
  // The length and force factors are shorter than those of the Units block: 39.37 against
  // 39.370079 and 0.22481 against 0.22480892. The two blocks cannot share one set of constants
  // without changing the file.
  EXPECT_EQ(UnitsText("VornBaseModelUnits", "Inches", " 3.9370000E+001", " 2.2481000E-001",
                      " 1.8000000E+000", "-4.5967000E+002"),
            Text(ScxUnitsWriter(Model()).WriteBaseModelUnits(out)));
}

TEST_F(ScxUnitsWriterTest, ModelInformationCountsTheMesh) {
  auto nodes = fem_.Nodes();
  // The four nodes lie on the x axis at 1 to 4. The shape of the element does not matter, as only
  // the counts enter the block.
  for (int id = 1; id <= 4; ++id) nodes.Node(id, id, 0, 0);
  fem_.MeshCollector("Shell", "Shell").ElementCollector("plates", "QUAD4").Element(1, {1, 2, 3, 4});
  Brenn::XmlElement out;
  // The element count is passed in by the caller, while the node count is found by the writer from
  // its model. The origin is zero and the three axes are the unit vectors, as the nodes' positions
  // do not affect them.
  EXPECT_EQ(
      "<ModelInformation>\n  <NumberOfElements>1</NumberOfElements>\n"
      "  <NumberOfNodes>4</NumberOfNodes>\n"
      "  <Origin> 0.0000000E+000    0.0000000E+000    0.0000000E+000</Origin>\n"
      "  <Orientation>\n"
      "    <X> 1.0000000E+000    0.0000000E+000    0.0000000E+000</X>\n"
      "    <Y> 0.0000000E+000    1.0000000E+000    0.0000000E+000</Y>\n"
      "    <Z> 0.0000000E+000    0.0000000E+000    1.0000000E+000</Z>\n"
      "  </Orientation>\n</ModelInformation>\n",
      Text(ScxUnitsWriter(Model()).WriteModelInformation(out, Model().GetElementManager()->NumElements())));
}

TEST_F(ScxUnitsWriterTest, EmptyModelHasNoElements) {
  // Zero counts are written out as 0 and the elements are not dropped.
  Brenn::XmlElement out;
  const std::string text = Text(ScxUnitsWriter(Model()).WriteModelInformation(out, Model().GetElementManager()->NumElements()));
  EXPECT_NE(std::string::npos, text.find("<NumberOfElements>0</NumberOfElements>"));
  EXPECT_NE(std::string::npos, text.find("<NumberOfNodes>0</NumberOfNodes>"));
}

}  // namespace
}  // namespace BrennVorn
