// Thermal couplings, surface properties, flow surfaces, blockages, supersonic
// inlets and rotating frames.
#include <gtest/gtest.h>

#include "ConvertSupport.h"
#include "tests/unv/reader/UnvTestSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;

namespace {

class UnvConvertCouplings : public LoadConversionTest {
 protected:
  // Makes a coupling named tc and its id. Integer slot 0 holds the kind, which decides the set of
  // the model it lands in: here 1 gives a thermal coupling, 4 an interface resistance, 7 a
  // radiation coupling and 12 an advanced one.
  Brenn::CJEXThermalCoupling Coupling(int id, int k) {
    Brenn::CJEXThermalCoupling c(id, "tc" + std::to_string(id));
    c.SetInteger(0, k);
    return c;
  }
};

TEST_F(UnvConvertCouplings, ThermalCouplingsByKind) {
  Brenn::CJEXThermalCoupling constant = Coupling(1, 1);
  constant.SetDouble(0, 4.0);
  Brenn::CJEXThermalCoupling tabled = Coupling(2, 1);
  // Integer slot 5 turns the constant into a table: the conductance becomes a reference, and
  // double slot 1 is kept beside it as the factor, 1.5.
  tabled.SetInteger(5, 1);
  tabled.SetDouble(1, 1.5);
  Brenn::CJEXThermalCoupling interface = Coupling(3, 4);
  interface.SetDouble(0, 50.0);
  Brenn::CJEXThermalCoupling radiation = Coupling(4, 7);
  radiation.SetInteger(8, 1);
  radiation.SetInteger(5, 1);
  radiation.SetDouble(1, 0.3);
  Brenn::CJEXThermalCoupling oneWay = Coupling(5, 12);
  // Kinds 9 and 13, as tc6 and tc7, have no counterpart in the model.
  unv_.thermalCouplings = {constant, tabled,         interface,      radiation,
                           oneWay,   Coupling(6, 9), Coupling(7, 13)};
  UnvTest::LogCapture log;
  Run();

  const PropertyBag& a = ById(model_.thermalCouplings, 1).Properties();
  EXPECT_DOUBLE_EQ(Double(a, "Total Conductance"), 4.0);
  EXPECT_EQ(Int(a, "Type"), 0);
  const PropertyBag& b = ById(model_.thermalCouplings, 2).Properties();
  EXPECT_TRUE(b.HasReference("Total Conductance"));
  EXPECT_EQ(b.TableFactors().at("Total Conductance"), (std::vector<double>{1.5}));
  // A thermal coupling joins two selections, whereas the interface resistance below has a single
  // one.
  EXPECT_EQ(ById(model_.thermalCouplings, 2).Selections().size(), 2u);

  EXPECT_EQ(ById(model_.interfaceResistances, 3).Selections().size(), 1u);
  EXPECT_EQ(ById(model_.interfaceResistances, 3).GetNeutralName(), "Surface Interface");
  const PropertyBag& r = ById(model_.radiationCouplings, 4).Properties();
  EXPECT_EQ(Int(r, "Specify"), 2);
  EXPECT_DOUBLE_EQ(Double(r, "ScriptF (E*Gray Body View Factor)"), 0.3);
  EXPECT_EQ(ById(model_.advancedCouplings, 5).GetNeutralName(), "1 Way");

  EXPECT_NE(log.Text().find("Error mapping thermal coupling tc6 to Vorn\n"), std::string::npos);
  // The sum is 0 only if both are absent: a coupling that could not be mapped must leave no entry
  // under its id.
  EXPECT_EQ(converter_.Registry().count({1, 6}) + converter_.Registry().count({1, 7}), 0u);
}

TEST_F(UnvConvertCouplings, SurfacesFindTheirConvectionProperties) {
  Brenn::CJEXSurfaceProperties slip(10, "slip");
  slip.SetInteger(0, 3);
  slip.SetInteger(1, 12);
  Brenn::CJEXSurfaceProperties rough(11, "rough");
  rough.SetInteger(0, 2);
  rough.SetDouble(0, 0.01);
  unv_.surfaceProperties = {slip, rough};
  // References 0 and 1 name the surface properties of the top and the bottom side: 10 is the slip
  // wall and 11 the rough one.
  Brenn::CJEXFlowSurface surface(1, "fs");
  surface.SetReference(0, 10);
  surface.SetReference(1, 11);
  surface.SetInteger(1, 1);  // with a translating frame
  surface.SetDouble(7, 1.0);
  // No surface property has the id 99. The surface is converted all the same, but without integer
  // properties. Integer slot 0 gives it obstructions, and with them a second selection.
  Brenn::CJEXFlowSurface missing(2, "fs2");
  missing.SetReference(0, 99);
  missing.SetReference(1, 99);
  missing.SetInteger(0, 1);
  unv_.flowSurfaces = {surface, missing};
  Brenn::CJEXFlowBlockage solid(1, "solid");
  solid.SetInteger(2, 1);
  solid.SetInteger(4, 1);
  solid.SetReference(0, 11);
  Brenn::CJEXFlowBlockage porous(2, "porous");
  porous.SetInteger(2, 3);
  unv_.flowBlockages = {solid, porous};
  Run();

  EXPECT_EQ(Int(ById(model_.convectionProperties, 1).Properties(), "Heat Transfer Coefficient"), 1);
  // Surface properties are numbered anew, 10 and 11 becoming 1 and 2. The map from the file's id
  // is what lets the surfaces and blockages below find them.
  EXPECT_EQ(ids_.at({200, 11}), 2);

  const HostEntity& fs = ById(model_.flowSurfaces, 1);
  EXPECT_EQ(fs.GetNeutralName(), "Embedded Flow Surface");
  EXPECT_EQ(fs.Selections().size(), 1u);
  EXPECT_EQ(Int(fs.Properties(), "Top Surface Convection Properties"), 1);
  EXPECT_EQ(Int(fs.Properties(), "Top Surface Roughness"), 3);
  EXPECT_TRUE(fs.Properties().Bools().at("Top Surface Slip Wall"));
  EXPECT_EQ(Int(fs.Properties(), "Bottom Surface Roughness"), 1);
  EXPECT_FALSE(fs.Properties().Bools().at("Bottom Surface Slip Wall"));
  const HostEntity& frame = *model_.framesOfReference.begin();
  EXPECT_EQ(frame.GetName(), "fs_MFR");
  EXPECT_EQ(frame.GetNeutralName(), "Translating Frame of Reference");
  // One record of the file makes two host objects, and both are registered under its id.
  EXPECT_EQ(converter_.Registry().count({201, 1}), 2u);

  const HostEntity& fs2 = ById(model_.flowSurfaces, 2);
  EXPECT_EQ(fs2.GetNeutralName(), "Embedded Flow Surface with Obstructions");
  EXPECT_EQ(fs2.Selections().size(), 2u);
  EXPECT_TRUE(fs2.Properties().Ints().empty());

  const PropertyBag& s = ById(model_.flowBlockages, 1).Properties();
  // Reference 0 of the blockage is 11 in the file, which is convection property 2 in the model.
  EXPECT_EQ(Int(s, "Convection Properties"), 2);
  EXPECT_EQ(Int(s, "Roughness"), 1);
  const HostEntity& p = ById(model_.flowBlockages, 2);
  EXPECT_EQ(p.GetNeutralName(), "Porous Blockage");
  EXPECT_EQ(Int(p.Properties(), "Type of Fluid Porosity"), 1);
  EXPECT_TRUE(p.Properties().Bools().at("Orthotropic Inertial Resistance"));
}

TEST_F(UnvConvertCouplings, FramesAreMappedEvenForNativeFilesButInletsAreNot) {
  Brenn::FemCoordSys cs(1);
  cs.SetXAxis({1, 0, 0});
  cs.SetYAxis({0, 1, 0});
  cs.SetZAxis({0, 0, 1});
  // With the axes left as they are, the system shifts points by 5 along z and turns nothing, so a
  // mapped point shows itself by the 5.
  cs.SetOrigin({0, 0, 5});
  unv_.coordSystems.insert(cs);
  unv_.nativeDatasets = true;
  Brenn::CJEXRotatingFrame rotating(1, "rot");
  rotating.SetDouble(2, 1.0);
  unv_.rotatingFrames = {rotating};
  Brenn::CJEXSupersonicInlet inlet(1, "in");
  inlet.SetInteger(1, 1);
  inlet.SetDouble(5, 1.0);
  Brenn::CJEXSupersonicInlet straight(2, "in2");
  unv_.supersonicInlets = {inlet, straight};
  Run();
  // The array holds two points on the axis. The first is the origin moved to 0, 0, 5, and the
  // second lies one unit further along z at 0, 0, 6, although the file is marked native.
  EXPECT_EQ(
      ById(model_.framesOfReference, 1).Properties().DoubleArrays().at("Rotation Axis").values,
      (std::vector<double>{0, 0, 5, 0, 0, 6}));
  // The direction comes out as given, without the 5 of the origin.
  EXPECT_EQ(
      ById(model_.supersonicInlets, 1).Properties().DoubleArrays().at("Direction Vector").values,
      (std::vector<double>{0, 0, 1}));
  // The second inlet leaves integer slot 1 unset, and so gets no flow direction at all.
  EXPECT_EQ(ById(model_.supersonicInlets, 2).Properties().Ints().count("Flow Direction"), 0u);
}

}  // namespace
