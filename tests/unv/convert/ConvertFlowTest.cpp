// Flow devices: screens, fans, recirculation fans, vents, fan pumps and duct
// properties, with the modelling objects they refer to.
#include <gtest/gtest.h>

#include <cmath>

#include "ConvertSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;

namespace {

// Adds a fan builder to the shared load-conversion fixture. A test fills unv_, calls Run() and
// then looks the results up by id in model_. GoogleTest builds a new fixture object for each test,
// so ids and counters do not carry over between them.
class UnvConvertFlow : public LoadConversionTest {
 protected:
  // Sets only integer slots 0 and 2, so a test must add every further slot it relies on. Kinds 12
  // and 14 are expected to give an "Inlet", kind 13 an "Internal Fan".
  Brenn::CJEXFan Fan(int id, int kind, int temperature) {
    Brenn::CJEXFan fan(id, "fan" + std::to_string(id));
    fan.SetInteger(0, kind);
    fan.SetInteger(2, temperature);
    return fan;
  }
};

TEST_F(UnvConvertFlow, ScreensTakeHeadLossesPastTheHighestId) {
  // The counter stands past both screen ids, so head losses 4 and 5 cannot be mistaken for ids
  // taken over from the screens.
  model_.nextObjectId = 4;
  Brenn::CJEXScreen first(1, "s1");
  first.SetInteger(1, 1);
  first.SetDouble(0, 0.5);
  first.SetDouble(1, 0.6);
  Brenn::CJEXScreen second(2, "s2");
  second.SetInteger(1, 2);
  second.SetDouble(0, 7.0);
  unv_.screens = {first, second};
  Run();
  EXPECT_EQ(Ref(ById(model_.screens, 1).Properties(), "Head Loss").id, 4);
  EXPECT_EQ(Ref(ById(model_.screens, 2).Properties(), "Head Loss").id, 5);
  const PropertyBag& loss = ById(model_.headLosses, 5).Properties();
  EXPECT_DOUBLE_EQ(Double(loss, "Pressure Drop to Velocity Ratio"), 7.0);
  // With integer 1 set to 2 the screen has a single loss value, taken from double 0; a count of
  // one shows that no other double is written for this form.
  EXPECT_EQ(loss.Doubles().size(), 1u);
  EXPECT_EQ(model_.nextObjectId, 6);
}

TEST_F(UnvConvertFlow, InletAndInternalFans) {
  Brenn::CJEXFan bare = Fan(1, 12, 0);
  Brenn::CJEXFan fixed = Fan(2, 12, 1);
  fixed.SetDouble(3, 90.0);
  fixed.SetDouble(17, 0.2);
  // The menu value drops by one on the way to the model, so 5 becomes Mode 4. The last fan's 7
  // gives Mode 0, not 6.
  fixed.SetInteger(1, 5);
  Brenn::CJEXFan internal = Fan(3, 13, 0);
  internal.SetDouble(9, 1.0);
  internal.SetDouble(14, 2.0);
  Brenn::CJEXFan odd = Fan(4, 14, 0);
  odd.SetInteger(1, 7);
  unv_.fans = {bare, fixed, internal, odd};
  Run();

  const HostEntity& a = ById(model_.flowBoundaryConditions, 1);
  EXPECT_EQ(a.GetNeutralName(), "Inlet");
  EXPECT_FALSE(a.Properties().HasReference("Inlet Conditions"));
  EXPECT_EQ(a.Properties().Ints().count("Pressure"), 0u);
  EXPECT_EQ(Int(a.Properties(), "Swirl"), 0);
  EXPECT_EQ(a.Properties().Ints().count("Scalar"), 0u);

  const PropertyBag& b = ById(model_.flowBoundaryConditions, 2).Properties();
  EXPECT_EQ(Int(b, "Pressure"), 0);
  EXPECT_EQ(Int(b, "Swirl"), 1);
  // Double 3 was set to 90 degrees and is held in radians.
  EXPECT_DOUBLE_EQ(Double(b, "Normal to Tangential Velocity Angle"), std::acos(-1.0) / 2);
  EXPECT_EQ(Int(b, "Mode"), 4);
  EXPECT_EQ(Ref(b, "Fan Curve").id, 0);
  EXPECT_EQ(b.DoubleArrays().at("Scalar to Mixture Mass Fractions").values,
            (std::vector<double>{0.2}));
  // The id is taken from the reference, so the check does not depend on which number the
  // conditions received.
  const int conditions = Ref(b, "Inlet Conditions").id;
  EXPECT_EQ(Int(ById(model_.externalConditions, conditions).Properties(), "Temperature Option"), 1);

  const HostEntity& c = ById(model_.flowBoundaryConditions, 3);
  EXPECT_EQ(c.GetNeutralName(), "Internal Fan");
  const PropertyBag::DoubleArray& axis = c.Properties().DoubleArrays().at("Rotation Axis");
  EXPECT_EQ(axis.kind, PropertyBag::kAxis);
  // An axis holds a point and then a direction: double 14 ends up as z of the point, double 9 as x
  // of the direction.
  EXPECT_EQ(axis.values, (std::vector<double>{0, 0, 2, 1, 0, 0}));
  EXPECT_EQ(Int(c.Properties(), "Swirl"), 1);

  EXPECT_EQ(ById(model_.flowBoundaryConditions, 4).GetNeutralName(), "Inlet");
  EXPECT_EQ(Int(ById(model_.flowBoundaryConditions, 4).Properties(), "Mode"), 0);
}

TEST_F(UnvConvertFlow, FanVectorsFollowTheTransformOnlyForGeneralFiles) {
  Brenn::FemCoordSys cs(1);
  // These axes are turned by 90 degrees about z, so the alignment vector (1, 0, 0) must come out
  // along y, the component checked below.
  cs.SetXAxis({0, 1, 0});
  cs.SetYAxis({-1, 0, 0});
  cs.SetZAxis({0, 0, 1});
  unv_.coordSystems.insert(cs);
  Brenn::CJEXFan fan = Fan(1, 12, 0);
  fan.SetDouble(9, 1.0);
  unv_.fans = {fan};
  Run();
  const auto& mapped =
      ById(model_.flowBoundaryConditions, 1).Properties().DoubleArrays().at("Alignment Vector");
  EXPECT_NEAR(mapped.values[1], 1.0, 1e-12);

  // The same input is converted again as native data. It needs its own model, because model_
  // already holds boundary condition 1 from the first pass.
  HostModel native;
  unv_.nativeDatasets = true;
  UnvConverter::SolutionIdMap ids;
  UnvConverter().ConvertLoads(unv_, native, ids);
  EXPECT_EQ(native.flowBoundaryConditions.begin()
                ->Properties()
                .DoubleArrays()
                .at("Alignment Vector")
                .values,
            (std::vector<double>{1, 0, 0}));
}

TEST_F(UnvConvertFlow, RecirculationLoopsPumpsDuctsAndVents) {
  Brenn::CJEXRecirculationFan loop(1, "L1");
  loop.SetInteger(1, 4);
  unv_.recirculationFans = {loop};
  Brenn::CJEXFanPump pump(1, "pump");
  pump.SetInteger(2, 1);
  pump.SetDouble(0, 3.0);
  unv_.fanPumps = {pump};
  // Pumps and ducts end up together in ductFlowConditions, so their ids must differ. Loops and
  // vents likewise share flowBoundaryConditions, hence vent ids 5 and 6.
  Brenn::CJEXDuctProperty duct(2, "duct");
  duct.SetInteger(0, 1);
  duct.SetInteger(1, 1);
  unv_.ductProperties = {duct};
  Brenn::CJEXVent plain(5, "vent");
  plain.SetInteger(0, 1);
  plain.SetInteger(1, 1);
  Brenn::CJEXVent humid(6, "humid");
  humid.SetInteger(0, 2);
  humid.SetInteger(1, 1);
  humid.SetInteger(7, 1);
  humid.SetDouble(3, 0.4);
  unv_.vents = {plain, humid};
  Run();

  const PropertyBag& l = ById(model_.flowBoundaryConditions, 1).Properties();
  // The loop keeps its head loss ids as plain int properties, while ducts and vents use
  // references; hence Int here and Ref below.
  EXPECT_EQ(ById(model_.headLosses, Int(l, "Flow Return Head Loss")).GetName(), "L1_Ret");
  EXPECT_EQ(ById(model_.headLosses, Int(l, "Flow Extract Head Loss")).GetName(), "L1_Ext");

  const PropertyBag& p = ById(model_.ductFlowConditions, 1).Properties();
  // The pump's one value is stored under each of these four names.
  for (const char* name : {"Velocity", "Volume Flow Rate", "Mass Flow", "Pressure Rise"})
    EXPECT_DOUBLE_EQ(Double(p, name), 3.0) << name;
  const PropertyBag& d = ById(model_.ductFlowConditions, 2).Properties();
  EXPECT_EQ(Int(d, "Wall Friction"), 3);
  EXPECT_EQ(ById(model_.ductHeadLosses, Ref(d, "Head Loss").id).GetName(), "duct_MO");

  const PropertyBag& v = ById(model_.flowBoundaryConditions, 5).Properties();
  EXPECT_FALSE(v.HasReference("Inlet Conditions"));
  EXPECT_FALSE(v.HasReference("Head Loss"));
  EXPECT_EQ(Int(v, "Pressure"), 0);
  const PropertyBag& h = ById(model_.flowBoundaryConditions, 6).Properties();
  const PropertyBag& c =
      ById(model_.externalConditions, Ref(h, "Inlet Conditions").id).Properties();
  EXPECT_DOUBLE_EQ(Double(c, "Relative Humidity"), 0.0);
  EXPECT_EQ(Int(c, "Humidity"), 0);
  EXPECT_TRUE(h.HasReference("Head Loss"));
  // Two loop head losses, the duct head loss, the vent's conditions and head loss.
  EXPECT_EQ(model_.nextObjectId, 6);
}

}  // namespace
