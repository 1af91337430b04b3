// The optical property lists: which solutions take items, the full and the basic
// form of advanced items, read back from the XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_input/ssmo/ScxFemOpticalWriter.h"
#include "tests/solver_input/ssmo/SsmoFixture.h"

namespace BrennVorn {
namespace {

using namespace ssmo_test;

// The names of the basic form after the infrared emissivity.
const std::vector<std::string> kFixedNames = {"Infrared Diffuse Bi-Directional Reflectance",
                                              "Infrared Specular Reflectivity",
                                              "Infrared Transparency",
                                              "Define Solar Properties",
                                              "Solar Specify Method",
                                              "Solar Absorptivity",
                                              "Solar Diffuse Bi-Directional Reflectance",
                                              "Solar Specular Reflectivity",
                                              "Solar Transparency",
                                              "Non Gray Emissivity",
                                              "Non Gray Specular Reflectivity",
                                              "Non Gray Transparency",
                                              "Index of Refraction"};

// Tests put objects into sim_, then call Advanced or Plain, which load the model on the first call
// and reuse it afterwards. So a test has to add all its objects before that first call.
// AdvancedObject gives the common starting object; the two static helpers read a written item.
class ScxFemOpticalWriterTest : public SsmoTest {
 protected:
  // One test can write the same objects with 1/1 and then 1/2 and compare the forms, since the
  // model stays loaded and a new writer serves each call.
  std::unique_ptr<XmlNode> Advanced(int solverCode, int solutionCode) {
    if (!model_) Load();
    return Parse(
        ScxFemOpticalWriter(*model_).WriteAdvancedOpticalProperties(solverCode, solutionCode));
  }
  std::unique_ptr<XmlNode> Plain(int solverCode, int solutionCode) {
    if (!model_) Load();
    return Parse(ScxFemOpticalWriter(*model_).WriteOpticalProperties(solverCode, solutionCode));
  }
  // An advanced object with the four properties the basic form derives from.
  standin::SsmoBuilder AdvancedObject(int label, int type, int method) {
    // The two emissivities differ, 0.3 and 0.7, so a written value shows which of them was taken.
    // The builder is returned for a test to add properties or to set one again, in which case the
    // later value counts.
    return sim_.Ssmo(label, "Paint " + std::to_string(label), "Advanced Optical Properties")
        .MultiText("description", {})
        .Int("Type", type)
        .Int("Infrared Specify Method", method)
        .Double("Non Gray Emissivity", 0.3)
        .Double("Infrared Emissivity", 0.7);
  }
  // The item's "Infrared Emissivity" is an XY table over x with that many rows.
  static void ExpectEmissivityTable(const XmlNode& item, const std::string& x, std::size_t rows) {
    // A failed ASSERT leaves just this helper, not the calling test, and needs the helper to
    // return void.
    const XmlNode* emissivity = item.Property("Infrared Emissivity");
    ASSERT_NE(nullptr, emissivity);
    EXPECT_EQ("XYTable", emissivity->Attr("type"));
    EXPECT_EQ(x, emissivity->Attr("x"));
    EXPECT_EQ(rows, emissivity->All("_").size());
  }
  static std::string ValueOf(const XmlNode& item, const std::string& name) {
    const XmlNode* property = item.Property(name);
    if (property == nullptr || property->First("Value") == nullptr) return "<none>";
    return Trimmed(property->First("Value")->text);
  }
};

// The sim holds an object of both types, so the empty lists come from the codes and not from a
// lack of objects.
TEST_F(ScxFemOpticalWriterTest, FlowSolutionWritesBothListsEmpty) {
  sim_.Ssmo(1, "Black", "Optical Properties").Double("emissivity", 0.9);
  AdvancedObject(2, 0, 0);
  Load();
  for (auto pair : {std::pair{1, 3}, {1, 4}, {1, 10}, {0, 0}}) {
    EXPECT_EQ("<OpticalPropertyList>\n</OpticalPropertyList>\n",
              Text(ScxFemOpticalWriter(*model_).WriteOpticalProperties(pair.first, pair.second)));
    EXPECT_EQ(
        "<AdvancedOpticalPropertyList>\n</AdvancedOpticalPropertyList>\n",
        Text(ScxFemOpticalWriter(*model_).WriteAdvancedOpticalProperties(pair.first, pair.second)));
  }
}

TEST_F(ScxFemOpticalWriterTest, OpticalItemsCarryTheEmissivity) {
  sim_.Ssmo(1, "Black", "Optical Properties")
      .MultiText("description", {"flat"})
      .Double("emissivity", 0.9);
  // This object holds 0.9 too but is marked unset, so its item has to show 0 instead of the stored
  // number.
  sim_.Ssmo(2, "Bare", "Optical Properties")
      .MultiText("description", {})
      .Double("emissivity", 0.9)
      .Unset();
  auto list = Plain(3, 5);
  ASSERT_EQ(2u, list->children.size());
  EXPECT_EQ("OpticalProperty", list->children[0]->name);
  EXPECT_EQ("1", list->children[0]->Attr("uid"));
  EXPECT_EQ("flat", list->children[0]->First("Description")->text);
  EXPECT_EQ("9.0000000E-001", ValueOf(*list->children[0], "Emissivity"));
  EXPECT_EQ("0.0000000E+000", ValueOf(*list->children[1], "Emissivity"));
}

TEST_F(ScxFemOpticalWriterTest, AngleDependentEmissivityIsAveragedInTheBasicForm) {
  // The mean of 0.8, 0.6 and 0.4 is 0.6. The rows lie evenly on a straight line, so a mean
  // weighted by the angle steps gives 0.6 as well.
  auto byAngle =
      sim_.FieldTable("ir", {{"Angle", dims::Angle()}}, {{"Emissivity", dims::Unitless()}},
                      {{0, 0.8}, {45, 0.6}, {90, 0.4}});
  // AdvancedObject has already set this property to 0.7; setting it again replaces that, and
  // AsTable puts the table in place of the 0.0.
  AdvancedObject(1, 0, 0).Double("Infrared Emissivity", 0.0).AsTable(byAngle);
  auto basic = Advanced(1, 1);
  ASSERT_EQ(1u, basic->children.size());
  // The vector comparison fixes the order as well as the set of names: these three first, then the
  // 13 fixed ones, 16 in all.
  std::vector<std::string> names = {"Type", "Infrared Specify Method", "Infrared Emissivity"};
  names.insert(names.end(), kFixedNames.begin(), kFixedNames.end());
  EXPECT_EQ(names, basic->children[0]->PropertyNames());
  EXPECT_EQ("6.0000000E-001", ValueOf(*basic->children[0], "Infrared Emissivity"));
  // The object holds neither of these solar properties, so 0 and 1 are fixed values of the basic
  // form.
  EXPECT_EQ("0", ValueOf(*basic->children[0], "Define Solar Properties"));
  EXPECT_EQ("1.0000000E+000", ValueOf(*basic->children[0], "Solar Absorptivity"));

  // The full form keeps the object's own properties and the table.
  auto full = Advanced(1, 2);
  // Solution code 2 in place of 1 gives the full form: the three rows come through unaveraged, and
  // Non Gray Emissivity is the object's own 0.3.
  ExpectEmissivityTable(*full->children[0], "Angle", 3);
  EXPECT_EQ("3.0000000E-001", ValueOf(*full->children[0], "Non Gray Emissivity"));
}

TEST_F(ScxFemOpticalWriterTest, TemperatureDependentEmissivityStaysATableInTheBasicForm) {
  auto byTemperature =
      sim_.FieldTable("ir", {{"Temperature", dims::Temperature()}},
                      {{"Emissivity", dims::Unitless()}}, {{200, 0.8}, {400, 0.6}});
  // An average of the two rows would give 0.7, the same number AdvancedObject sets, so the check
  // goes by the table's form and row count instead of a value.
  AdvancedObject(1, 0, 0).Double("Infrared Emissivity", 0.0).AsTable(byTemperature);
  ExpectEmissivityTable(*Advanced(3, 5)->children.at(0), "Temperature", 2);
}

// Type 1 with method 0 takes Non Gray Emissivity, 0.3 for object 1, but a table there gives 1 for
// object 2. Type 0 goes by the method: 0 takes the object's own 0.7, 1 gives 1, and 2 writes no
// emissivity, as does type 2 in object 3.
TEST_F(ScxFemOpticalWriterTest, BasicEmissivityByTypeAndMethod) {
  auto nonGray = sim_.FieldTable("ng", {{"Temperature", dims::Temperature()}},
                                 {{"Emissivity", dims::Unitless()}}, {{200, 0.5}, {400, 0.6}});
  AdvancedObject(1, 1, 0);  // non-gray constant
  // Infrared Emissivity is held here as well, so the expected 1 shows that the table is neither
  // averaged, which would give 0.55, nor replaced by the infrared 0.7.
  sim_.Ssmo(2, "Table", "Advanced Optical Properties")
      .Int("Type", 1)
      .Int("Infrared Specify Method", 0)
      .Double("Infrared Emissivity", 0.7)
      .Double("Non Gray Emissivity", 0)
      .AsTable(nonGray);
  AdvancedObject(3, 2, 0);  // other type: none
  AdvancedObject(4, 0, 1);  // method 1
  AdvancedObject(5, 0, 2);  // other method: none
  AdvancedObject(6, 0, 0);  // its own double
  const char* const expected[] = {"3.0000000E-001", "1.0000000E+000", "<none>",
                                  "1.0000000E+000", "<none>",         "7.0000000E-001"};
  auto list = Advanced(1, 8);
  ASSERT_EQ(6u, list->children.size());
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(expected[i], ValueOf(*list->children[i], "Infrared Emissivity"))
        << "object " << i + 1;
    // Type is 0 in all six items, though objects 1 and 2 hold 1 and object 3 holds 2: the basic
    // form does not copy it.
    EXPECT_EQ("0", ValueOf(*list->children[i], "Type"));
    EXPECT_EQ("1.0000000E+000", ValueOf(*list->children[i], "Index of Refraction"));
  }
}

// An unset non-gray emissivity never reaches the file as the unset marker.
TEST_F(ScxFemOpticalWriterTest, UnsetNonGrayEmissivityIsWrittenAsZeroWithAWarning) {
  sim_.Ssmo(1, "Bare", "Advanced Optical Properties")
      .Int("Type", 1)
      .Int("Infrared Specify Method", 0)
      .Double("Infrared Emissivity", 0.7)
      .Double("Non Gray Emissivity", 0)
      .Unset();
  auto list = Advanced(1, 8);
  ASSERT_EQ(1u, list->children.size());
  // A held 0 would be written the same way; the warning checked next tells an unset value from a
  // real zero. The infrared 0.7 is not used as a fallback.
  EXPECT_EQ("0.0000000E+000", ValueOf(*list->children[0], "Infrared Emissivity"));
  EXPECT_NE(std::string::npos,
            host_.Recorder().LogText().find("Vorn Thermal/Flow exporter: Warning, Advanced Optical "
                                            "Properties Bare: property Non Gray Emissivity holds "
                                            "no value; written as 0\n"));
}

// Beside its emissivity, a plain item carries the general and diffuse surface
// values its object holds (the solar absorptivity of a paint among them), and
// only those.
TEST_F(ScxFemOpticalWriterTest, OpticalItemsCarryTheSurfaceValuesTheObjectHolds) {
  // The properties are added in another order than the one expected below, and the key
  // "emissivity" is written as "Emissivity": names and order come from the writer, not from the
  // object.
  sim_.Ssmo(1, "Paint", "Optical Properties")
      .MultiText("description", {})
      .Double("emissivity", 0.85)
      .Double("General Solar Absorptivity", 0.2)
      .Double("General Infrared Transmissivity", 0.05)
      .Int("Surface Properties", 1)
      .Bool("General Define Solar Properties", true);
  auto list = Plain(1, 2);
  ASSERT_EQ(1u, list->children.size());
  const XmlNode& item = *list->children[0];
  EXPECT_EQ((std::vector<std::string>{"Emissivity", "Surface Properties",
                                      "General Infrared Transmissivity",
                                      "General Define Solar Properties",
                                      "General Solar Absorptivity"}),
            item.PropertyNames());
  EXPECT_EQ(0.2, std::stod(ValueOf(item, "General Solar Absorptivity")));
  EXPECT_EQ(0.05, std::stod(ValueOf(item, "General Infrared Transmissivity")));
  EXPECT_EQ("1", ValueOf(item, "Surface Properties"));
  EXPECT_EQ("", Log());
}

// The basic form keeps the infrared emissivity alone: the log names each
// object written so.
TEST_F(ScxFemOpticalWriterTest, BasicFormIsNamedInTheLog) {
  // The object's own solar absorptivity of 0.3 is lost in the basic form, which writes 1; the
  // warning is the sign of that loss.
  AdvancedObject(1, 0, 0).Double("Solar Absorptivity", 0.3);
  auto list = Advanced(1, 1);
  ASSERT_EQ(1u, list->children.size());
  EXPECT_EQ("1.0000000E+000", ValueOf(*list->children[0], "Solar Absorptivity"));
  EXPECT_NE(std::string::npos,
            Log().find("Warning, advanced optical property Paint 1: the solution takes its basic "
                       "form, the infrared emissivity with fixed values for the rest\n"))
      << Log();
}

TEST_F(ScxFemOpticalWriterTest, BasicFormWithoutTheNeededPropertiesKeepsOnlyItsIdentity) {
  // Non Gray Emissivity is absent. Type 0 with method 0 would take the infrared 0.7 and not need
  // it, yet without all four properties the item gets no property at all, and no warning is
  // logged.
  sim_.Ssmo(1, "Odd", "Advanced Optical Properties")
      .MultiText("description", {"partial"})
      .Int("Type", 0)
      .Int("Infrared Specify Method", 0)
      .Double("Infrared Emissivity", 0.7);
  auto list = Advanced(1, 1);
  ASSERT_EQ(1u, list->children.size());
  EXPECT_EQ((std::vector<std::string>{"Description"}), list->children[0]->ChildNames());
  EXPECT_EQ("Odd", list->children[0]->Attr("uname"));
  EXPECT_EQ("", Log());
}

TEST_F(ScxFemOpticalWriterTest, FullFormLogsWhatTheObjectLacks) {
  AdvancedObject(1, 0, 0);
  // A property the object lacks is skipped with a warning and does not stop the ones after it from
  // being written.
  auto list = Advanced(2, 1);
  EXPECT_EQ((std::vector<std::string>{"Type", "Infrared Specify Method", "Infrared Emissivity",
                                      "Non Gray Emissivity"}),
            list->children[0]->PropertyNames());
  EXPECT_NE(
      std::string::npos,
      Log().find("Vorn Thermal/Flow exporter: Warning, property Index of Refraction not found\n"));
  // The diffuse reflectivities are written where held, and their absence is no loss.
  EXPECT_EQ(std::string::npos, Log().find("Diffuse Reflectivity"));
}

TEST_F(ScxFemOpticalWriterTest, FullFormWritesTheDiffuseReflectivitiesTheObjectHolds) {
  // The solar value is added first but written after the infrared one. The two numbers differ, so
  // a swap would show.
  AdvancedObject(1, 0, 0)
      .Double("Solar Diffuse Reflectivity", 0.25)
      .Double("Infrared Diffuse Reflectivity", 0.125);
  auto list = Advanced(2, 1);
  EXPECT_EQ((std::vector<std::string>{"Type", "Infrared Specify Method", "Infrared Emissivity",
                                      "Infrared Diffuse Reflectivity", "Solar Diffuse Reflectivity",
                                      "Non Gray Emissivity"}),
            list->children[0]->PropertyNames());
  EXPECT_EQ(0.125, std::stod(ValueOf(*list->children[0], "Infrared Diffuse Reflectivity")));
  EXPECT_EQ(0.25, std::stod(ValueOf(*list->children[0], "Solar Diffuse Reflectivity")));
}

}  // namespace
}  // namespace BrennVorn
