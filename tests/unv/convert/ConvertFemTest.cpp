// The finite-element conversion: orientations, material opticals, nodes,
// materials with tables, physical properties, sections, elements, reverse sides,
// non-geometric elements.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ConvertSupport.h"
#include "foundation/units/UnitSelector.h"
#include "tests/unv/reader/UnvTestSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;
using Brenn::FemMaterial;

namespace {

// Tests fill unv_, call Run and look at model_. The converter is a member because it is needed
// around the run as well: an option is set on it before, and its maps of ids are asked for after.
class UnvConvertFem : public ::testing::Test {
 protected:
  int Run() { return converter_.ConvertFem(unv_, model_); }

  Brenn::UnvModel unv_;
  HostModel model_;
  UnvConverter converter_;
};

TEST_F(UnvConvertFem, OrientationsBecomeCoordinateSystems) {
  // Orientation 1 gives one vector and leaves the other at zero; orientation 2 gives two, which
  // become the x and y directions. Both make a coordinate system under their own id.
  unv_.materialOrientations.insert(
      Brenn::FemMaterialOrientation(1, 3, {0.0, 0.0, 1.0}, {0.0, 0.0, 0.0}));
  unv_.materialOrientations.insert(
      Brenn::FemMaterialOrientation(2, 6, {1.0, 0.0, 0.0}, {0.0, 0.0, 1.0}));
  // Pairs of an element and its orientation. Element 10 uses the one-vector kind and gets no entry
  // in elementData; element 11 gets one that refers to system 2.
  unv_.elementOrientations = {{10, 1}, {11, 2}};
  Run();
  const CoordSysRecord& one = ById(model_.coordSystems, 1);
  EXPECT_EQ(one.XDir(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(one.YDir(), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(one.ZDir(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(ById(model_.coordSystems, 2).YDir(), (std::vector<double>{0, 0, 1}));
  // Only the two-vector orientation is named in the element property table.
  ASSERT_EQ(model_.elementData.size(), 1u);
  EXPECT_EQ(Ref(model_.elementData.at(11), "material orientation CS EAD").id, 2);
}

TEST_F(UnvConvertFem, MaterialOpticalsAreMadeOnlyFromDefinedSlots) {
  // The slots that are set decide which optical is made. Slot 13 holds the emissivity and leads to
  // a simple optical; slot 18 holds the index of refraction, which calls for an advanced one.
  FemMaterial simple = Material(1, FemMaterial::kIsotropic, "Al");
  SetSlot(simple, 0, 2700.0);
  SetSlot(simple, 13, 0.8);
  FemMaterial advanced = Material(2, FemMaterial::kOrthotropic, "Glass");
  SetSlot(advanced, 0, 2500.0);
  SetSlot(advanced, 18, 1.5);
  unv_.materials = {simple, advanced, Material(3, FemMaterial::kFluid, "Air")};
  UnvTest::LogCapture log;
  Run();
  const std::string text = log.Text();

  // Al: a simple front, no back (slot 20 missing, warned with the back's name).
  ASSERT_EQ(model_.opticals.size(), 1u);
  // The front takes id 1 and Glass_Front takes id 2. Al_Rev is named in a warning but takes no id,
  // as no object is made for it.
  const HostEntity& front = *model_.opticals.begin();
  EXPECT_EQ(front.GetId(), 1);
  EXPECT_EQ(front.GetName(), "Al_Front");
  EXPECT_EQ(front.GetNeutralName(), "Optical Properties");
  EXPECT_DOUBLE_EQ(Double(front.Properties(), "emissivity"), 0.8);
  EXPECT_NE(text.find("Warning: The emissivity of optical Al_Rev is undefined.  The value has "
                      "been set to 0\n"),
            std::string::npos);

  // Glass: an advanced front with both warnings, refraction, no solar flag.
  ASSERT_EQ(model_.advancedOpticals.size(), 1u);
  const HostEntity& glass = *model_.advancedOpticals.begin();
  EXPECT_EQ(glass.GetId(), 2);
  EXPECT_EQ(glass.GetName(), "Glass_Front");
  EXPECT_DOUBLE_EQ(Double(glass.Properties(), "Index of Refraction"), 1.5);
  EXPECT_DOUBLE_EQ(Double(glass.Properties(), "Infrared Emissivity"), 0.0);
  EXPECT_EQ(glass.Properties().Bools().count("Define Solar Properties"), 0u);
  EXPECT_NE(text.find("absorptivity of optical Glass_Front"), std::string::npos);
  // Fluids get no opticals; the counter advanced once per object made.
  EXPECT_EQ(model_.nextObjectId, 3);
}

TEST_F(UnvConvertFem, MaterialsGetDensityDefaultsAndTables) {
  // The density is missing in A and given as 0 in B. Both end with a density of 1.
  FemMaterial noDensity = Material(1, FemMaterial::kIsotropic, "A");
  SetTableSlot(noDensity, 2, 5);
  FemMaterial zeroDensity = Material(2, FemMaterial::kIsotropic, "B");
  SetSlot(zeroDensity, 0, 0.0);
  SetTableSlot(zeroDensity, 2, 5);
  // Slots 6 and 29 are the two ends of the phase change; the model keeps their difference, 310 -
  // 300 = 10, as PhaseTempRange.
  SetSlot(zeroDensity, 6, 300.0);
  SetSlot(zeroDensity, 29, 310.0);
  FemMaterial ortho = Material(3, FemMaterial::kOrthotropic, "C");
  SetSlot(ortho, 0, 2700.0);
  // Slot 3 of the orthotropic material, like slot 2 of the isotropic ones, ends up as
  // ThermalConductivity.
  SetTableSlot(ortho, 3, 6);
  FemMaterial gas = Material(4, FemMaterial::kGas, "D");
  SetSlot(gas, 0, 1.2);
  SetSlot(gas, 26, 287.0);
  // Five materials go in and four are expected, since type 0 tells the conversion nothing about
  // which kind to make.
  unv_.materials = {noDensity, zeroDensity, ortho, gas, Material(5, 0, "Unknown")};
  // The table is referred to by both A and B. It must be converted once, with its id kept so that
  // the references of both still hold.
  Brenn::FemTable overTime(5, "t", 1, 26, 20, 0);
  overTime.AddPoint(0.0, 200.0, 0.0);
  overTime.AddPoint(10.0, 210.0, 0.0);
  Brenn::FemTable overTemperature(6, "T", 1, 26, 3, 0);
  overTemperature.AddPoint(300.0, 10.0, 0.0);
  overTemperature.AddPoint(400.0, 12.0, 0.0);
  unv_.tables = {overTime, overTemperature};
  UnvTest::LogCapture log;
  Run();

  ASSERT_EQ(model_.materials.size(), 4u);  // the undetermined type is dropped
  EXPECT_NE(log.Text().find("Warning: Material A has been assigned a default density of 1\n"),
            std::string::npos);
  const PropertyBag& a = ById(model_.materials, 1).Properties();
  EXPECT_DOUBLE_EQ(Double(a, "MassDensity"), 1.0);
  EXPECT_EQ(Ref(a, "ThermalConductivity").id, 5);
  EXPECT_EQ(Ref(a, "ThermalConductivity").kind, PropertyBag::kTableRef);
  EXPECT_DOUBLE_EQ(Double(ById(model_.materials, 2).Properties(), "MassDensity"), 1.0);
  EXPECT_DOUBLE_EQ(Double(ById(model_.materials, 2).Properties(), "PhaseTempRange"), 10.0);

  // One host table for the two uses of table 5; the orthotropic conductivity's table 6 is
  // a host table too, under the host's own name.
  ASSERT_EQ(model_.tables.size(), 2u);
  const TableRecord& table = *model_.tables.begin();
  EXPECT_EQ(table.GetId(), 5);
  // The name is built from the id; the name t from the file is not used.
  EXPECT_EQ(table.GetName(), "Table_5");
  EXPECT_EQ(table.GetFlag(), 0);
  EXPECT_EQ(table.IndependentQuantities(), (std::vector<int>{16}));
  EXPECT_EQ(table.DependentQuantities(), (std::vector<int>{TableRecord::kPropertyQuantity}));
  EXPECT_EQ(table.DependentValues().size(), 2u);

  const MaterialRecord& c = ById(model_.materials, 3);
  EXPECT_EQ(c.GetType(), MaterialRecord::kOrthotropic);
  EXPECT_DOUBLE_EQ(Double(c.Properties(), "MassDensity"), 2700.0);
  EXPECT_EQ(Ref(c.Properties(), "ThermalConductivity").id, 6);
  EXPECT_EQ(Ref(c.Properties(), "ThermalConductivity").kind, PropertyBag::kTableRef);
  EXPECT_TRUE(c.Properties().XYTables().empty());

  // A gas has no type of its own in the model and is stored as a fluid, with slot 26 as its gas
  // constant.
  const MaterialRecord& d = ById(model_.materials, 4);
  EXPECT_EQ(d.GetType(), MaterialRecord::kFluid);
  EXPECT_DOUBLE_EQ(Double(d.Properties(), "GasConstant"), 287.0);
}

// A property given as a table takes the factor of its unit as its constant
// form does: in an English host both are divided by it, and the two forms of
// one value agree.
TEST_F(UnvConvertFem, TablesAndConstantsTakeOneUnitFactor) {
  // The selector is one object for the whole process, not part of the fixture. It has to be set
  // before the run, as the factors are applied during the conversion.
  Brenn::UnitSelector::Get().Set(2);
  FemMaterial constant = Material(1, FemMaterial::kIsotropic, "constant");
  SetSlot(constant, 0, 2700.0);
  SetSlot(constant, 1, 900.0);
  SetSlot(constant, 2, 120.0);
  FemMaterial tabled = Material(2, FemMaterial::kIsotropic, "tabled");
  SetSlot(tabled, 0, 2700.0);
  SetTableSlot(tabled, 1, 7);
  SetTableSlot(tabled, 2, 8);
  unv_.materials = {constant, tabled};
  // The tables hold the same 900 and 120 as the slots of the constant material, so any difference
  // in the results comes from the way the units are applied.
  Brenn::FemTable specificHeat(7, "c", 1, 7, 3, 0);
  specificHeat.AddPoint(20.0, 900.0, 0.0);
  Brenn::FemTable conductivity(8, "k", 1, 26, 3, 0);
  conductivity.AddPoint(20.0, 120.0, 0.0);
  unv_.tables = {specificHeat, conductivity};
  Run();
  // Put back straight after the run, ahead of the checks, so that the other tests in this process
  // see the setting they expect.
  Brenn::UnitSelector::Get().Set(1);
  const PropertyBag& c = ById(model_.materials, 1).Properties();
  // Shows that a factor was applied. Without this line the two comparisons below would also pass
  // if both forms were left unconverted.
  EXPECT_LT(Double(c, "SpecificHeat"), 900.0);
  EXPECT_DOUBLE_EQ(ById(model_.tables, 7).DependentValues().at(0).at(0),
                   Double(c, "SpecificHeat"));
  EXPECT_DOUBLE_EQ(ById(model_.tables, 8).DependentValues().at(0).at(0),
                   Double(c, "ThermalConductivity"));
}

TEST_F(UnvConvertFem, NodesFollowTheModelTransformUnlessNative) {
  // The x axis of the system points along y, and its origin is at 10, 0, 0. The node at 1, 0, 0
  // therefore goes one unit along y from that origin, to 10, 1, 0.
  Brenn::FemCoordSys cs(3);
  cs.SetXAxis({0, 1, 0});
  cs.SetYAxis({-1, 0, 0});
  cs.SetZAxis({0, 0, 1});
  cs.SetOrigin({10, 0, 0});
  unv_.coordSystems.insert(cs);
  unv_.nodes.insert(Brenn::FemNode(1, 1.0, 0.0, 0.0));
  Run();
  const NodeRecord& moved = *model_.nodes.begin();
  EXPECT_NEAR(moved.GetX(), 10.0, 1e-12);
  EXPECT_NEAR(moved.GetY(), 1.0, 1e-12);

  // Converted into a second model, because the first already holds node 1 in its moved place. The
  // same system is in the file, but a native file keeps its nodes as read, so x stays 1.
  HostModel native;
  unv_.nativeDatasets = true;
  converter_.ConvertFem(unv_, native);
  EXPECT_DOUBLE_EQ(native.nodes.begin()->GetX(), 1.0);
}

// Nodes read straight into the import model are moved as the conversion of the
// file's node table moves them, to the bit; without a transform they stay as read.
TEST_F(UnvConvertFem, NodesReadIntoTheModelAreTransformedAsTheirConversion) {
  // Values that show small differences: a negative zero, numbers of very unlike size, and
  // fractions that binary cannot hold exactly. The ids are out of order, and 5 comes twice with
  // other coordinates.
  const std::vector<Brenn::FemNode> read = {
      {5, 1.0, 0.1, -0.0}, {2, 0.3, -7.25, 1e-300}, {5, 9.0, 9.0, 9.0}, {3, 1e12, 3.0, 0.7}};
  for (const bool withCsys : {true, false}) {
    for (const bool native : {false, true}) {
      Brenn::UnvModel unv;
      if (withCsys) {
        Brenn::FemCoordSys cs(3);
        // A turn with 0.6 and 0.8 rounds in its products and sums, so a different order of
        // operations would show in the last bits. A system of zeros and ones could hide that. Node
        // 5 moves to x = 10 + 0.6 - 0.08 = 10.52.
        cs.SetXAxis({0.6, 0.8, 0});
        cs.SetYAxis({-0.8, 0.6, 0});
        cs.SetZAxis({0, 0, 1});
        cs.SetOrigin({10, -0.1, 3.3});
        unv.coordSystems.insert(cs);
      }
      unv.nativeDatasets = native;
      NodeTable direct;
      // The same nodes go two ways: into the file's table, which ConvertFem converts, and into a
      // table of the import model, which is moved in place afterwards.
      for (const Brenn::FemNode& node : read) {
        unv.nodes.insert(node);
        direct.emplace(node.GetId(), node.GetX(), node.GetY(), node.GetZ());
      }
      HostModel converted;
      UnvConverter().ConvertFem(unv, converted);
      UnvConverter::TransformNodes(unv, direct);
      // Four nodes were read, but the two of id 5 count as one in either table.
      ASSERT_EQ(direct.size(), 3u);
      ASSERT_EQ(converted.nodes.size(), direct.size());
      // The two tables are walked side by side, which works because both hold the same ids in the
      // same order. The id check below would catch a slip.
      auto expected = converted.nodes.begin();
      for (const NodeRecord& node : direct) {
        EXPECT_EQ(node.GetId(), expected->GetId());
        const double got[3] = {node.GetX(), node.GetY(), node.GetZ()};
        const double want[3] = {expected->GetX(), expected->GetY(), expected->GetZ()};
        // Compares the bytes instead of the numbers: 0.0 == -0.0 is true, but their sign bits
        // differ, and the promise is equality to the bit.
        EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << withCsys << native << node.GetId();
        ++expected;
      }
      // The first node of id 5 is kept; it moved only under the file's transform.
      EXPECT_EQ(direct.find(5)->GetX() == 1.0, !withCsys || native);
    }
  }
}

TEST_F(UnvConvertFem, PhysicalsAndSectionsByType) {
  // One set of values serves all the physicals, and the type picks the slots. Slots 0 and 1 give
  // the shell its thickness as a mean, (0.002 + 0.004) / 2 = 0.003. Slot 5 switches on the
  // nonstructural mass, and slot 4 is the diameter of the mass.
  Brenn::FemPhysical::Values v{};
  v[0] = 0.002;
  v[1] = 0.004;
  v[5] = 0.5;
  v[4] = 0.1;
  // Type 90 becomes a plain shell with 0 layers and a layered one, kind 5, with 3. Type 5 is not
  // known to the conversion, so four physicals go in and three come out.
  unv_.physicals = {Brenn::FemPhysical(1, "shell", 90, 0, v), Brenn::FemPhysical(2, "ml", 90, 3, v),
                    Brenn::FemPhysical(3, "mass", 161, 0, v),
                    Brenn::FemPhysical(4, "odd", 5, 0, v)};
  // The same dimensions are read by the type of the section. For the tube 4.0 is a diameter and is
  // halved to an outer radius of 2.0; for the box it leads to a width of 3.5.
  Brenn::FemBeamSection::Dimensions d{};
  d[0] = 4.0;
  d[1] = 2.0;
  d[2] = 0.5;
  d[3] = 0.25;
  unv_.beamSections = {Brenn::FemBeamSection(1, "tube", 3, 1.0, 0, 0, 0, 0, d),
                       Brenn::FemBeamSection(2, "box", 2, 1.0, 0, 0, 0, 0, d),
                       Brenn::FemBeamSection(3, "other", 10, 1.0, 0, 0, 0, 0, d)};
  Run();
  ASSERT_EQ(model_.physicals.size(), 3u);
  const PropertyBag& shell = ById(model_.physicals, 1).Properties();
  EXPECT_DOUBLE_EQ(Double(shell, "element thickness"), 0.003);
  EXPECT_TRUE(shell.Bools().at("nonstructural mass control"));
  EXPECT_EQ(ById(model_.physicals, 2).GetKind(), 5);
  EXPECT_EQ(Int(ById(model_.physicals, 2).Properties(), "number of layers"), 3);
  EXPECT_DOUBLE_EQ(Double(ById(model_.physicals, 3).Properties(), "diameter"), 0.1);

  const SectionRecord& tube = ById(model_.sections, 1);
  EXPECT_EQ(tube.Shape(), "Tube");
  EXPECT_DOUBLE_EQ(Double(tube.Properties(), "ro"), 2.0);
  EXPECT_DOUBLE_EQ(Double(tube.Properties(), "ri"), 1.0);
  const SectionRecord& box = ById(model_.sections, 2);
  EXPECT_EQ(box.Shape(), "Box");
  EXPECT_DOUBLE_EQ(Double(box.Properties(), "w"), 3.5);
  // A type without a shape of its own here is not dropped: it is kept as Key In, with the area
  // from the record.
  EXPECT_EQ(ById(model_.sections, 3).Shape(), "Key In");
  EXPECT_DOUBLE_EQ(Double(ById(model_.sections, 3).Properties(), "Area"), 1.0);
}

TEST_F(UnvConvertFem, FluidBeamsBecomeDuctsSharingOneFluidSection) {
  // The fluid material is what makes the difference: beams of descriptor 21 that refer to it
  // become ducts.
  FemMaterial water = Material(1, FemMaterial::kFluid, "Water");
  SetSlot(water, 0, 1000.0);
  unv_.materials = {water};
  Brenn::FemBeamSection::Dimensions d{};
  d[0] = 0.02;
  unv_.beamSections = {Brenn::FemBeamSection(4, "pipe", 3, 1.0, 0, 0, 0, 0, d)};
  // Both elements name section 4 at their two ends. They must share one new fluid section, so two
  // sections are expected in all and not three.
  unv_.elements = {Brenn::FemElement(1, 21, 1, 1, 7, 4, 4, 0.0, {1, 2}),
                   Brenn::FemElement(2, 21, 1, 1, 7, 4, 4, 0.0, {2, 3})};
  Run();
  ASSERT_EQ(model_.sections.size(), 2u);
  // The new section takes the next free id after 4 and adds _Fluid to the name of the pipe. Its
  // radius is half of the 0.02 given, 0.01.
  const SectionRecord& fluid = ById(model_.sections, 5);
  EXPECT_EQ(fluid.GetName(), "pipe_Fluid");
  EXPECT_EQ(fluid.Shape(), "Thermal-Tube1");
  EXPECT_DOUBLE_EQ(Double(fluid.Properties(), "ri"), 0.01);
  const ElementCollector* duct = CollectorOf(model_, 2);
  ASSERT_NE(duct, nullptr);
  EXPECT_EQ(duct->GetType(), kDuct);
  EXPECT_EQ(duct->GetForeSectionId(), 5);
  EXPECT_EQ(Ref(duct->Properties(), "fluid material").id, 1);
  // A duct refers to its fluid and its section, and must not carry the beam's property as well.
  EXPECT_FALSE(duct->Properties().HasReference("Beam Property"));
}

TEST_F(UnvConvertFem, ShellsAndReverseSides) {
  FemMaterial al = Material(1, FemMaterial::kIsotropic, "Al");
  SetSlot(al, 0, 2700.0);
  SetSlot(al, 2, 200.0);
  SetSlot(al, 13, 0.8);
  SetSlot(al, 20, 0.1);  // makes the material's back optical...
  FemMaterial front = Material(2, FemMaterial::kIsotropic, "Cu");
  SetSlot(front, 0, 8900.0);
  SetSlot(front, 2, 400.0);
  SetSlot(front, 13, 0.3);
  unv_.materials = {al, front};
  // Physical 1 has a thickness of 0.001 and physical 2 has none. A shell without thickness cannot
  // conduct, so it is marked with type 1 and has no material, although its elements still name
  // one.
  Brenn::FemPhysical::Values thick{};
  thick[0] = 0.001;
  unv_.physicals = {Brenn::FemPhysical(1, "t", 90, 0, thick),
                    Brenn::FemPhysical(2, "thin", 90, 0, Brenn::FemPhysical::Values{})};
  unv_.elements = {Element(1, 91, 2, 1, {1, 2, 3}),   // thin physical: radiation only
                   Element(2, 91, 1, 2, {1, 2, 3}),   // front optical only
                   Element(3, 91, 1, 2, {2, 3, 4}),   // reversed, same sides as 4
                   Element(4, 91, 1, 2, {3, 4, 5})};  // reversed
  // The record applies to elements 3 and 4. It gives their back side an emissivity of 0.4 and a
  // heat transfer coefficient of 12, which integer slot 5 switches on.
  Brenn::CJEXReverseSide side(1, "rs");
  Brenn::CJEXSelection sel(3, 0);
  sel.AddIds(3, {3, 4});
  side.SetSelection(0, sel);
  side.SetInteger(0, 2);  // infrared from the record
  side.SetDouble(0, 0.4);
  side.SetInteger(1, 3);  // no solar
  side.SetInteger(5, 1);
  side.SetDouble(5, 12.0);
  unv_.reverseSides = {side};
  Run();

  const PropertyBag& thin = CollectorOf(model_, 1)->Properties();
  EXPECT_EQ(Int(thin, "type"), 1);
  EXPECT_FALSE(thin.HasReference("material"));
  EXPECT_EQ(Int(thin, "radiation type"), 0);  // Al has both sides

  // Radiation type 1 stands for the front alone, as Cu has no back optical, and 0 for both sides.
  EXPECT_EQ(Int(CollectorOf(model_, 2)->Properties(), "radiation type"), 1);

  // Cu's front optical is 3 (after Al's 1 and 2); one shared back optical is made.
  const PropertyBag& reversed = CollectorOf(model_, 3)->Properties();
  // Elements 3 and 4 have the same properties after the reversal, so they must end in one
  // collector. Element 2 has the same material and physical but no reverse side.
  EXPECT_EQ(CollectorOf(model_, 3), CollectorOf(model_, 4));
  EXPECT_EQ(Int(reversed, "radiation type"), 0);
  EXPECT_EQ(Int(reversed, "Account for"), 0);
  EXPECT_DOUBLE_EQ(Double(reversed, "Heat Transfer Coefficient"), 12.0);
  const int back = Ref(reversed, "bottom optical properties").id;
  // A back optical made for each element would give 4 and 5 here, and the two could then no longer
  // share a collector.
  EXPECT_EQ(back, 4);
  ASSERT_EQ(model_.advancedOpticals.size(), 1u);
  const HostEntity& optical = *model_.advancedOpticals.begin();
  EXPECT_EQ(optical.GetName(), "Optical_4");
  EXPECT_DOUBLE_EQ(Double(optical.Properties(), "Infrared Emissivity"), 0.4);
  EXPECT_DOUBLE_EQ(Double(optical.Properties(), "Index of Refraction"), 1.0);
  EXPECT_FALSE(optical.Properties().Bools().at("Define Solar Properties"));
  // Four objects were made: the front and back of Al, the front of Cu and the shared back side.
  // The counter stands at the next free id.
  EXPECT_EQ(model_.nextObjectId, 5);
}

TEST_F(UnvConvertFem, AxisymmetricImportKeepsOnlyPlanarElements) {
  // Descriptor 81 is the planar triangle that stays. The shell, the beam and the elements of
  // descriptors 171 and 31 have no place in an axisymmetric model.
  unv_.elements = {Element(1, 81, 0, 1, {1, 2, 3}), Element(2, 94, 0, 1, {1, 2, 3, 4}),
                   Element(3, 171, 0, 1, {1, 2}), Element(4, 11, 0, 1, {1, 2}),
                   Element(5, 31, 0, 1, {1, 2})};
  // Must be set before the run. Without it the triangle would not be turned into the axisymmetric
  // type.
  converter_.SetAxisymmetricImport(true);
  UnvTest::LogCapture log;
  Run();
  const std::string text = log.Text();
  EXPECT_EQ(model_.elements.NumElements(), 1);
  EXPECT_EQ(CollectorOf(model_, 1)->GetType(), kTri3Axi);
  EXPECT_NE(text.find("Warning: The model contains both axisymmetric and non-axisymmetric "
                      "elements.\nThe non-axisymmetric elements will not be imported\n"),
            std::string::npos);
  // Each element left out is counted once, by its descriptor.
  EXPECT_EQ(text.find("Skipped over"), std::string::npos);
  EXPECT_NE(text.find("Warning: 1 elements of descriptor 171 "), std::string::npos);
  EXPECT_NE(text.find("Warning: 1 elements of descriptor 31 "), std::string::npos);
  EXPECT_TRUE(model_.elements.IsSkipped(3));
  // Element 4 is not in the model either, since one element is left, yet it is not marked as
  // skipped. IsSkipped thus does not tell of all the elements that are missing.
  EXPECT_FALSE(model_.elements.IsSkipped(4));
}

TEST_F(UnvConvertFem, PlanarElementsGetTheDefaultPhysical) {
  FemMaterial al = Material(1, FemMaterial::kIsotropic, "Al");
  SetSlot(al, 2, 200.0);
  unv_.materials = {al};
  // Its id, 4, is there to push the default physical to the next free one, 5.
  unv_.physicals = {Brenn::FemPhysical(4, "p", 161, 0, Brenn::FemPhysical::Values{})};
  // Both elements have physical 0, that is none, and a shell needs a thickness. The conversion
  // makes one physical for them to share.
  unv_.elements = {Element(1, 84, 0, 1, {1, 2, 3, 4}), Element(2, 81, 0, 1, {1, 2, 3})};
  // System 6 measures in inches, so a default thickness of 1 mm is 1 / 25.4 = 0.03937. It is set
  // by hand, as Run does not go through ConvertUnits.
  model_.unitSystem = 6;
  Run();
  const PhysicalRecord& mm = ById(model_.physicals, 5);
  EXPECT_EQ(mm.GetName(), "1mm");
  EXPECT_DOUBLE_EQ(Double(mm.Properties(), "element thickness"), 0.03937);
  EXPECT_EQ(Ref(CollectorOf(model_, 1)->Properties(), "Shell Property").id, 5);
  EXPECT_EQ(model_.elements.AxiSolidIds(), (std::set<int>{1, 2}));
  // Asking again gives the physical already made and does not add another.
  EXPECT_EQ(converter_.DefaultPhysical(model_), 5);
}

TEST_F(UnvConvertFem, NonGeometricElementsGetNodesMaterialsAndLabels) {
  // The highest element id in the file is 7, so the new elements are numbered from 8.
  unv_.elements = {Element(7, 161, 0, 1, {1})};
  unv_.nodes.insert(Brenn::FemNode(1, 0, 0, 0));
  for (int id = 1; id <= 3; ++id) {
    Brenn::CJEXNonGeometricElement record(id, "ng" + std::to_string(id));
    // A different heat for each record, so that a mix-up of their materials would show: record 2
    // must give 200.
    record.SetDouble(0, 100.0 * id);
    unv_.nonGeometricElements.insert(record);
  }
  // The entries of a set cannot be changed in place. The record is copied, taken out, changed and
  // put back under the same id.
  Brenn::CJEXNonGeometricElement clash =
      *unv_.nonGeometricElements.find(Brenn::CJEXNonGeometricElement(2));
  unv_.nonGeometricElements.erase(clash);
  clash.SetInteger(0, 2);
  clash.SetReference(0, 7);  // already an element: relabelled
  unv_.nonGeometricElements.insert(clash);
  UnvTest::LogCapture log;
  Run();
  EXPECT_NE(log.Text().find("Warning: Non-Geometric Element ng2, cannot use user specified label "
                            "because of conflict.\nElement will be relabelled\n"),
            std::string::npos);
  // Maps the id of the record to that of its element. Record 2 asked for 7, which is taken, and
  // gets 9 in its turn between the others.
  EXPECT_EQ(converter_.NonGeometricElements(), (std::map<int, int>{{1, 8}, {2, 9}, {3, 10}}));
  EXPECT_DOUBLE_EQ(ById(model_.nodes, 4).GetX(), 0.5);
  // The file has node 1, and the three records add nodes 2 to 4. Element 10 belongs to the third
  // record and so has node 4 as its one node.
  EXPECT_EQ(NodesOf(model_, 10), (std::vector<int>{4}));
  EXPECT_DOUBLE_EQ(Double(ById(model_.materials, 2).Properties(), "Specific Heat"), 200.0);
  EXPECT_EQ(CollectorOf(model_, 9)->GetName(), "ng2");
}

}  // namespace

// A beam whose sections name one the file does not define (a writer's default of
// 1, the section data left in dataset 775, which is not read) is read and passed
// on with its section ids, so that the send can tell what the file meant.
TEST_F(UnvConvertFem, BeamNamingAnUndefinedSectionKeepsItsSectionIds) {
  // The beam has section 1 at both ends, given by the two ones in "0 1 1". Dataset 775 would
  // define it, but the reader passes over it, and the dataset after it must still be read.
  const std::string text =
      UnvTest::Dataset(2411, {"1 0 0 11", "0 0 0", "2 0 0 11", "1 0 0"}) +
      UnvTest::Dataset(775, {"         1", "unread section data", "  1.0  2.0"}) +
      UnvTest::Dataset(2412, {"1 21 1 1 7 2", "0 1 1", "1 2"});
  ASSERT_EQ(UnvTest::ReadText(text, unv_), 0);
  EXPECT_TRUE(unv_.beamSections.empty());
  // A section that is not defined is no error at this stage: the conversion succeeds and the beam
  // is made.
  EXPECT_EQ(Run(), 0);
  const ElementCollector* beam = CollectorOf(model_, 1);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(beam->GetType(), kBeam);
  // The ids must not be cleared to 0, or a beam that names an undefined section would look like
  // one that names none.
  EXPECT_EQ(beam->GetForeSectionId(), 1);
  EXPECT_EQ(beam->GetAftSectionId(), 1);
}
