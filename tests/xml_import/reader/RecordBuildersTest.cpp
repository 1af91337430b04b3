/*
 * Feeds short XML fragments to the solution-file reader and checks the material, physical, optical
 * and beam section records that result, often together with the exact log text. A fixture helper
 * wraps the fragment in its list element, runs Read and hands back the first record of the shared
 * model, which the base fixture holds beside the log. Records stay in the model from one Read to
 * the next, so a test that reads again clears the container first. Many expectations compare whole
 * maps or counts, so that a property filed twice or under a wrong name fails too.
 */
#include "foundation/units/UnitSelector.h"
#include "xml_import/reader/ConvertFixture.h"

using namespace BrennVorn;

namespace {

// ---------------------------------------------------------------------------
// Materials

class XmlMaterialTest : public XmlConvertTest {
 protected:
  // Returns a pointer into model.materials, or null when nothing was imported. The pointer ends
  // with the record, so a result must not be used after the container is cleared. The uid is fixed
  // at 4, which is why messages speak of Material 4.
  const MaterialRecord* ReadMaterial(const std::string& type, const std::string& properties,
                                     const std::string& name = "M") {
    Read(Document("<MaterialList><Material uid=\"4\" uname=\"" + name + "\" type=\"" + type +
                  "\">" + properties + "</Material></MaterialList>"));
    return model.materials.empty() ? nullptr : &*model.materials.begin();
  }
};

TEST_F(XmlMaterialTest, IsotropicTakesHostNamesAndUnitKinds) {
  // The selector is shared state and has to be set before the read, because the values are
  // converted while the document is read. It is set to 1 ahead of the first ASSERT, so a failing
  // assertion cannot leave system 2 in force for later tests.
  Brenn::UnitSelector::Get().Set(2);
  const MaterialRecord* material =
      ReadMaterial("ISO", Prop("Specific Heat", "900") + Prop("Mass Density", "2.7") +
                              Prop("Thermal Conductivity X", "5") + Prop("Emissivity", "0.3") +
                              Prop("Gas Constant", "8"));
  Brenn::UnitSelector::Get().Set(1);
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetType(), MaterialRecord::kIsotropic);
  const auto& doubles = material->Properties().Doubles();
  // A converted value is the file's number divided by the factor of its unit kind, here 900 /
  // 9331.79, about 0.0964. The density beside it is stored as written, so it is compared exactly.
  EXPECT_DOUBLE_EQ(doubles.at("SpecificHeat"), 900 / 9331.79);
  EXPECT_EQ(doubles.at("MassDensity"), 2.7);
  // Not named for isotropic materials: kept under the file names.
  EXPECT_EQ(doubles.at("Thermal Conductivity X"), 5);
  EXPECT_EQ(doubles.at("Emissivity"), 0.3);
  EXPECT_EQ(doubles.at("Gas Constant"), 8);
  // Five properties in, five entries out: a value kept under both its host name and its file name
  // would make six.
  EXPECT_EQ(doubles.size(), 5u);
}

// Orthotropic materials take the host's names, as the other classes do; the
// three directions are the host's three conductivities.
TEST_F(XmlMaterialTest, OrthotropicTakesTheHostsNames) {
  const MaterialRecord* material = ReadMaterial(
      "ORTHO", Prop("Specific Heat", "900") + Prop("Mass Density", "2.7") +
                   Prop("Thermal Conductivity X", "1") + Prop("Thermal Conductivity Y", "2") +
                   Prop("Thermal Conductivity Z", "3") +
                   TableProp("Latent Heat", "x=\"Temperature\"", {"1 2 9", "3 4"}));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetType(), MaterialRecord::kOrthotropic);
  const auto& doubles = material->Properties().Doubles();
  // The factors are asked of the selector and not written out, so the expectations hold for
  // whichever unit system is in force. What is tested is the division by the factor of kind 23 or
  // 21.
  const double specificHeat = Brenn::UnitSelector::Get().Factor(23);
  const double conductivity = Brenn::UnitSelector::Get().Factor(21);
  EXPECT_DOUBLE_EQ(doubles.at("SpecificHeat"), 900 / specificHeat);
  EXPECT_EQ(doubles.at("MassDensity"), 2.7);
  EXPECT_DOUBLE_EQ(doubles.at("ThermalConductivity"), 1 / conductivity);
  EXPECT_DOUBLE_EQ(doubles.at("ThermalConductivity2"), 2 / conductivity);
  EXPECT_DOUBLE_EQ(doubles.at("ThermalConductivity3"), 3 / conductivity);
  // Six properties are given, but the latent heat is a table and so is not among the doubles.
  EXPECT_EQ(doubles.size(), 5u);
  // Tables are model tables, as for the other classes.
  EXPECT_EQ(1u, material->Properties().References().count("LatentHeat"));
  EXPECT_TRUE(material->Properties().XYTables().empty());
  EXPECT_EQ(1u, model.tables.size());
}

TEST_F(XmlMaterialTest, FluidEntriesAndTabularPropertiesOfIsotropicMaterials) {
  const MaterialRecord* material = ReadMaterial(
      "GAS", Prop("Specific Heat", "1") + Prop("Specific Heat Constant Pressure", "2") +
                 Prop("Dynamic Viscosity", "3") +
                 TableProp("Thermal Conductivity", "x=\"Temperature\"", {"300 1"}));
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetType(), MaterialRecord::kFluid);
  // Both specific heats are in the document and only one host name exists for them: for a fluid
  // the constant pressure value, 2, is stored and the plain one, 1, is not.
  EXPECT_EQ(material->Properties().Doubles().at("SpecificHeat"), 2);
  EXPECT_EQ(material->Properties().Doubles().at("DynamicVisc"), 3);
  // The model had no tables, so the first one gets id 1, and the material holds only that id and
  // the kind of reference.
  EXPECT_EQ(material->Properties().References().at("ThermalConductivity"),
            (PropertyBag::Reference{1, PropertyBag::kTableRef}));
  ASSERT_EQ(model.tables.size(), 1u);
  EXPECT_EQ(model.tables.begin()->GetFlag(), 0);
  EXPECT_EQ(model.tables.begin()->DependentQuantities(),
            std::vector<int>{TableRecord::kPropertyQuantity});
}

TEST_F(XmlMaterialTest, MolarMassOnlyWhenPositive) {
  // Zero, a negative number and a text that is no number all leave the property out, while the
  // material itself is still imported. The container is cleared in each round because ReadMaterial
  // uses the same uid again.
  for (const char* value : {"0", "-1", "none"}) {
    model.materials.clear();
    const MaterialRecord* material = ReadMaterial("ISO", Prop("Molar Mass", value));
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(material->Properties().Doubles().empty()) << value;
  }
  model.materials.clear();
  EXPECT_EQ(ReadMaterial("ISO", Prop("Molar Mass", "28"))->Properties().Doubles().at("MolarMass"),
            28);
}

TEST_F(XmlMaterialTest, NameLosesSeparatorsAndBadTypesAreRejected) {
  // The tab and the line feed are written as character references because an XML parser turns
  // literal ones in an attribute into blanks. The reader drops them with the colon and the
  // semicolon but keeps the blank, which gives "Water 1".
  const MaterialRecord* material = ReadMaterial("LIQUID", "", "Wa:ter;&#9; 1&#10;");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->GetName(), "Water 1");

  model.materials.clear();
  // Type names are matched with their case, so "iso" is refused. Material B has no properties of
  // its own, so an emissivity found in it could only have come from the refused material A.
  Read(Document("<MaterialList><Material uid=\"1\" uname=\"A\" type=\"iso\">" +
                Prop("Emissivity", "1") +
                "</Material><Material uid=\"2\" uname=\"B\" type=\"ISO\"/></MaterialList>"));
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_TRUE(model.materials.begin()->Properties().Doubles().empty());
  // A refused record leaves three traces in this order: the reason, the record with its line, and
  // a closing count by element name.
  EXPECT_EQ(log,
            "Error parsing material A, unrecognized type iso\n"
            "Warning: line 3: Material 1 \"A\" not imported\n"
            "Warning: 1 record of the document was not imported (each named above): 1 Material\n");
}

TEST_F(XmlMaterialTest, ArrayValueIsReportedAndTheMaterialKept) {
  const MaterialRecord* material = ReadMaterial(
      "ISO", "<Property name=\"Specific Heat\" type=\"arrayFloat\"><Value>1</Value></Property>");
  ASSERT_NE(material, nullptr);
  EXPECT_TRUE(material->Properties().Doubles().empty());
  // The message uses the host's name, SpecificHeat, and not the name in the file. The log holds
  // this one line and no closing record count.
  EXPECT_EQ(log,
            "Error, expecting value of type field for property SpecificHeat: Material 4 \"M\", "
            "line 3; the property is not imported\n");
}

// ---------------------------------------------------------------------------
// Physical and optical properties

class XmlPhysicalTest : public XmlConvertTest {
 protected:
  // before: the lists ahead of the physical property (the objects it names).
  const PhysicalRecord* ReadPhysical(const std::string& type, const std::string& properties,
                                     const std::string& before = std::string()) {
    // The uid is fixed at 2, and the lists in before come first so that the objects are read ahead
    // of the property table that names them.
    Read(Document(
        before + "<PhysicalPropertyTableList><PhysicalPropertyTable uid=\"2\" uname=\"P\" type=\"" + type +
        "\">" + properties + "</PhysicalPropertyTable></PhysicalPropertyTableList>"));
    return model.physicals.empty() ? nullptr : &*model.physicals.begin();
  }
};

TEST_F(XmlPhysicalTest, KindsAndStoredNames) {
  const PhysicalRecord* shell =
      ReadPhysical("Thin Shell", Prop("Material", "5") + Prop("Other", "1"));
  ASSERT_NE(shell, nullptr);
  // "Material" becomes a reference under the host's longer name, and it is stored even though this
  // document defines no material 5. "Other" is not a property of this kind and leaves no entry,
  // hence the size of 1 and the empty doubles.
  EXPECT_EQ(shell->GetKind(), 3);
  EXPECT_EQ(shell->Properties().References().at("nonstructural mass material"),
            (PropertyBag::Reference{5, PropertyBag::kMaterialRef}));
  EXPECT_EQ(shell->Properties().References().size(), 1u);
  EXPECT_TRUE(shell->Properties().Doubles().empty());

  // The same file property "Mass" is stored under a key that depends on the kind: "nonstructural
  // mass" for a beam, "mass" for a concentrated mass.
  model.physicals.clear();
  EXPECT_EQ(
      ReadPhysical("Beam", Prop("Mass", "3"))->Properties().Doubles().at("nonstructural mass"), 3);
  model.physicals.clear();
  EXPECT_EQ(ReadPhysical("Concentrated Mass", Prop("Mass", "3"))->Properties().Doubles().at("mass"),
            3);
  model.physicals.clear();
  const PhysicalRecord* layers = ReadPhysical(
      "Multi-Layer Shell Non-Uniform",
      "<Property name=\"Layers\" type=\"arraySSMO\"><Value>1</Value><Value>2</Value></Property>",
      "<LayerList><Layer uid=\"1\" uname=\"L1\" type=\"Layer\"/>"
      "<Layer uid=\"2\" uname=\"L2\" type=\"Layer\"/></LayerList>");
  EXPECT_EQ(layers->GetKind(), 6);
  // The layer ids keep the order of the Value elements.
  EXPECT_EQ(layers->Properties().IntArrays().at("layers").values, (std::vector<int>{1, 2}));
  model.physicals.clear();
  const PhysicalRecord* null = ReadPhysical("Null Shell", Prop("Thickness", "1"));
  EXPECT_EQ(null->GetKind(), 4);
  // Comparing with an empty bag covers every kind of value at once: a null shell takes nothing,
  // not even a thickness.
  EXPECT_EQ(null->Properties(), PropertyBag());
}

TEST_F(XmlPhysicalTest, UnknownTypeIsLoggedAndItsPropertiesDropped) {
  // The second table is a beam because a beam does take "Mass", as the test above shows. If the
  // mass of the refused table stayed pending, it would turn up in the beam.
  Read(
      Document("<PhysicalPropertyTableList>"
               "<PhysicalPropertyTable uid=\"1\" uname=\"X\" type=\"Solid\">" +
               Prop("Mass", "1") +
               "</PhysicalPropertyTable>"
               "<PhysicalPropertyTable uid=\"2\" uname=\"B\" type=\"Beam\"/>"
               "</PhysicalPropertyTableList>"));
  ASSERT_EQ(model.physicals.size(), 1u);
  EXPECT_TRUE(model.physicals.begin()->Properties().Doubles().empty());
  EXPECT_EQ(log,
            "Error parsing ppt X, unrecognized type Solid\n"
            "Warning: line 3: PhysicalPropertyTable 1 \"X\" not imported\n"
            "Warning: 1 record of the document was not imported (each named above): 1 "
            "PhysicalPropertyTable\n");
}

TEST_F(XmlConvertTest, OpticalPropertiesByVersion) {
  // The element is left open here so that each read can add its own properties before the closing
  // text in end.
  const std::string optical =
      "<OpticalPropertyList><OpticalProperty uid=\"3\" uname=\"O\">" + Prop("Emissivity", "0.9") +
      Prop("General Solar Absorptivity", "0.3") + Prop("Diffuse Solar Absorptivity", "0.4");
  const std::string end = "</OpticalProperty></OpticalPropertyList>";
  const std::string units = "<Units><System>Meters</System></Units>";

  // The version decides the kind of record: version 6 gives a plain optical property, while
  // version 5 turns the same element into an advanced one.
  Read(Document(units + optical + end, "version=\"6\""));
  ASSERT_EQ(model.opticals.size(), 1u);
  EXPECT_TRUE(model.advancedOpticals.empty());
  const PropertyBag& plain = model.opticals.begin()->Properties();
  // Beside the emissivity, the general and diffuse surface values the writer
  // gives a plain optical property, under their own names.
  EXPECT_EQ(plain.Doubles(), (std::map<std::string, double>{{"emissivity", 0.9},
                                                             {"General Solar Absorptivity", 0.3},
                                                             {"Diffuse Solar Absorptivity", 0.4}}));
  EXPECT_EQ(model.opticals.begin()->GetNeutralName(), "Optical Properties");

  model.opticals.clear();
  // With "Surface Properties" 1 the solar absorptivity comes from the general value, 0.3, and the
  // emissivity is not stored. With 0, in the next read, it comes from the diffuse value, 0.4, and
  // the emissivity 0.9 is stored as the infrared one.
  Read(Document(units + optical + Prop("Surface Properties", "1") + end, "version=\"5\""));
  ASSERT_EQ(model.advancedOpticals.size(), 1u);
  EXPECT_TRUE(model.opticals.empty());
  EXPECT_EQ(model.advancedOpticals.begin()->Properties().Doubles(),
            (std::map<std::string, double>{{"Solar Absorptivity", 0.3}}));

  model.advancedOpticals.clear();
  Read(Document(units + optical + Prop("Surface Properties", "0") + end, "version=\"5\""));
  EXPECT_EQ(
      model.advancedOpticals.begin()->Properties().Doubles(),
      (std::map<std::string, double>{{"Infrared Emissivity", 0.9}, {"Solar Absorptivity", 0.4}}));
}

TEST_F(XmlConvertTest, AdvancedOpticalTablesCarryFlagZero) {
  Read(
      Document("<AdvancedOpticalPropertyList>"
               "<AdvancedOpticalProperty uid=\"1\" uname=\"A\" type=\"x\">" +
               TableProp("Infrared Emissivity", "x=\"Temperature\"", {"1 2"}) + Prop("Type", "2") +
               Prop("Define Solar Properties", "1") +
               "</AdvancedOpticalProperty></AdvancedOpticalPropertyList>"));
  ASSERT_EQ(model.advancedOpticals.size(), 1u);
  const PropertyBag& bag = model.advancedOpticals.begin()->Properties();
  // Three properties end up in three different maps of the bag, as a table reference, an integer
  // and a bool.
  EXPECT_EQ(bag.References().at("Infrared Emissivity").kind, PropertyBag::kTableRef);
  EXPECT_EQ(bag.Ints().at("Type"), 2);
  EXPECT_TRUE(bag.Bools().at("Define Solar Properties"));
  ASSERT_EQ(model.tables.size(), 1u);
  EXPECT_EQ(model.tables.begin()->GetFlag(), 0);
}

// ---------------------------------------------------------------------------
// Beam sections

struct SectionCase {
  // The text of the type attribute, matched with its case: "Rectangular" and "BAR" are separate
  // cases below.
  const char* type;
  // Raw XML placed inside the section element. It may be empty, which tests what a type stores
  // without any dimensions.
  const char* dimensions;
  const char* shape;
  // The complete set of doubles expected, so a key too many fails as well as a missing one.
  std::map<std::string, double> values;
};

// GoogleTest finds this overload by argument lookup and names a failing case by its section type.
// Without it the struct would be printed as raw bytes.
void PrintTo(const SectionCase& c, std::ostream* out) { *out << c.type; }

class XmlSectionTest : public XmlConvertTest, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(XmlSectionTest, ShapeAndDimensionKeys) {
  const SectionCase& c = GetParam();
  // The explicit std::string makes the additions string joins, since two character pointers cannot
  // be added.
  Read(Document(
      std::string("<BeamCrossSectionList><BeamCrossSection uid=\"1\" uname=\"S\" type=\"") +
      c.type + "\">" + c.dimensions + "</BeamCrossSection></BeamCrossSectionList>"));
  ASSERT_EQ(model.sections.size(), 1u);
  EXPECT_EQ(model.sections.begin()->Shape(), c.shape);
  EXPECT_EQ(model.sections.begin()->Properties().Doubles(), c.values);
  EXPECT_EQ(log, "");
}

// The cases pin down two rules for absent dimensions: BOX stores only what is given, while
// "Rectangular Tube" and "Circular" store zeros. A round tube is turned into radii, so diameter 10
// and wall 1 give ro = 10 / 2 = 5 and ri = 5 - 1 = 4; without a diameter neither is stored.
INSTANTIATE_TEST_SUITE_P(
    Types, XmlSectionTest,
    ::testing::Values(
        SectionCase{"BOX",
                    "<CrossSectionalArea>2</CrossSectionalArea><Perimeter>9</Perimeter><Dimensions>"
                    "<DIM1>1</DIM1><DIM2>2</DIM2><DIM3>3</DIM3><DIM4>4</DIM4></Dimensions>",
                    "Box",
                    {{"Area", 2}, {"w", 1}, {"h", 2}, {"ttb", 3}, {"tss", 4}}},
        SectionCase{"BOX", "<Dimensions><DIM1>1</DIM1></Dimensions>", "Box", {{"w", 1}}},
        SectionCase{
            "Round Tube", "<Dimensions><WallThickness>1</WallThickness></Dimensions>", "Tube", {}},
        SectionCase{"Round Tube",
                    "<Dimensions><OuterDiameter>10</OuterDiameter>"
                    "<WallThickness>1</WallThickness></Dimensions>",
                    "Tube",
                    {{"ro", 5}, {"ri", 4}}},
        SectionCase{"Rectangular Tube", "", "Box", {{"ttb", 0}, {"tss", 0}, {"h", 0}, {"w", 0}}},
        SectionCase{"Circular", "", "Rod", {{"r", 0}}},
        SectionCase{"Rectangular",
                    "<Dimensions><Width>1</Width><Height>2</Height></Dimensions>",
                    "BAR",
                    {{"w", 1}, {"h", 2}}},
        SectionCase{"BAR",
                    "<Dimensions><DIM1>1</DIM1><DIM2>2</DIM2></Dimensions>",
                    "Bar",
                    {{"w", 1}, {"h", 2}}},
        SectionCase{"Z",
                    "<Dimensions><W1>1</W1><W2>2</W2><W3>3</W3><t1>4</t1><t2>5</t2><t3>6</t3>"
                    "</Dimensions>",
                    "Ansys-Z",
                    {{"wbf", 1}, {"wtf", 2}, {"h", 3}, {"tbf", 4}, {"ttf", 5}, {"tw", 6}}},
        SectionCase{"User Defined Properties",
                    "<Dimensions><SolidArea>1</SolidArea><WettedPerimeter>2</WettedPerimeter>"
                    "</Dimensions>",
                    "Key In",
                    {{"Solid Area", 1}, {"Wetted Perimeter", 2}}}));

TEST_F(XmlConvertTest, SectionsThatCannotBeImportedLeaveNothingBehind) {
  // Four sections, four outcomes: a shape that cannot be imported, a type in the wrong case, a
  // valid rod without dimensions, and a second section with the rod's id.
  Read(
      Document("<BeamCrossSectionList>"
               "<BeamCrossSection uid=\"1\" uname=\"C\" type=\"Channel\"><Dimensions>"
               "<DIM1>7</DIM1></Dimensions></BeamCrossSection>"
               "<BeamCrossSection uid=\"2\" uname=\"L\" type=\"box\"/>"
               "<BeamCrossSection uid=\"3\" uname=\"R\" type=\"ROD\"/>"
               "<BeamCrossSection uid=\"3\" uname=\"R2\" type=\"ROD\"><Dimensions><DIM1>1</DIM1>"
               "</Dimensions></BeamCrossSection>"
               "</BeamCrossSectionList>"));
  ASSERT_EQ(model.sections.size(), 1u);
  EXPECT_EQ(model.sections.begin()->GetName(), "R");
  // The empty bag shows that neither the 7 of the refused channel nor the 1 of the duplicate
  // reached the rod that was kept.
  EXPECT_TRUE(model.sections.begin()->Properties().Doubles().empty());
  EXPECT_EQ(log,
            "Warning, Unable to import beam section C\n"
            "Warning: line 3: BeamCrossSection 1 \"C\" not imported\n"
            "Error, L has unknown beam cross section type box\n"
            "Warning: line 3: BeamCrossSection 2 \"L\" not imported\n"
            "Error: beam section 3 \"R2\" at line 3: the id is given twice; the first "
            "definition is kept\n"
            "Warning: 3 records of the document were not imported (each named above): 3 "
            "BeamCrossSection\n");
}

}  // namespace
