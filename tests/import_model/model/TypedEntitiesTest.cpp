/*
 * Checks the host type name that typed entities carry. The first test builds one object per type
 * and compares the name its constructor sets. The second runs SetKind through types that have
 * several names and checks that kinds outside a type's own table change nothing. Names are
 * compared as exact strings, so case, hyphens and spaces count.
 */
#include <gtest/gtest.h>

#include <functional>

#include "import_model/model/TypedEntities.h"

namespace BrennVorn {
namespace {

// Builds a T from an id and a name, so a type listed below must have a constructor that takes
// both. The keyword comes from construction alone, as no setter is called.
template <typename T>
std::string KeywordOf() {
  return T(1, "x").GetNeutralName();
}

TEST(TypedEntitiesTest, ConstructorsSetTheHostTypeName) {
  // The keyword need not follow the class name: TemperatureConstraint gives "Temperature" and
  // JouleHeating gives "Current". For a type that the SetKind test also covers, the keyword here
  // is that of kind 0, so both lists must change together; FlowBoundaryCondition starts as "Inlet"
  // in both.
  const std::pair<std::string, std::string> cases[] = {
      {KeywordOf<OpticalProperties>(), "Optical Properties"},
      {KeywordOf<AdvancedOpticalProperties>(), "Advanced Optical Properties"},
      {KeywordOf<HeadLoss>(), "Head Loss"},
      {KeywordOf<ExternalConditions>(), "External Conditions"},
      {KeywordOf<ConvectionProperties>(), "Convection Properties"},
      {KeywordOf<ArticulationJoint>(), "Articulation Joint"},
      {KeywordOf<OrbitalTracker>(), "Orbital Tracker"},
      {KeywordOf<Orbit>(), "Orbit"},
      {KeywordOf<MonteCarloSettings>(), "Monte Carlo Settings"},
      {KeywordOf<GenericEntity>(), "Generic Entity"},
      {KeywordOf<DuctHeadLoss>(), "Duct Head Loss"},
      {KeywordOf<Thermostat>(), "Thermostat"},
      {KeywordOf<AblationCharring>(), "Ablation-Charring"},
      {KeywordOf<FanSpeedController>(), "Fan Speed Controller"},
      {KeywordOf<ActiveHeaterController>(), "Active Heater Controller"},
      {KeywordOf<AdvancedParameters>(), "Advanced Parameters"},
      {KeywordOf<Layer>(), "Layer"},
      {KeywordOf<NonNewtonianFluid>(), "Non-Newtonian Fluid"},
      {KeywordOf<Scalar>(), "Scalar"},
      {KeywordOf<TemperatureConstraint>(), "Temperature"},
      {KeywordOf<InitialTemperature>(), "Initial Temperature"},
      {KeywordOf<SimpleEnvironmentRadiation>(), "Simple Environment Radiation"},
      {KeywordOf<ConvectionConstraint>(), "Convection"},
      {KeywordOf<HeatFlux>(), "Heat Flux"},
      {KeywordOf<HeatGeneration>(), "Heat Generation"},
      {KeywordOf<HeatLoad>(), "Heat Load"},
      {KeywordOf<FreeConvection>(), "Free Convection"},
      {KeywordOf<ForcedConvection>(), "Forced Convection"},
      {KeywordOf<Initial3DFlowConditions>(), "Initial 3D Flow Conditions"},
      {KeywordOf<FlowBoundaryCondition>(), "Inlet"},
      {KeywordOf<SupersonicInlet>(), "Supersonic Inlet"},
      {KeywordOf<FlowSurface>(), "Embedded Flow Surface"},
      {KeywordOf<FlowBlockage>(), "Solid Blockage"},
      {KeywordOf<Screen>(), "Screen"},
      {KeywordOf<FluidMesh>(), "Fluid Mesh"},
      {KeywordOf<SymmetryPlane>(), "3D Flow Symmetry Plane"},
      {KeywordOf<FrameOfReference>(), "Rotating Frame of Reference"},
      {KeywordOf<ThermalCoupling>(), "Contact Thermal Coupling"},
      {KeywordOf<RadiationThermalCoupling>(), "Radiation Thermal Coupling"},
      {KeywordOf<AdvancedThermalCoupling>(), "Perfect Contact"},
      {KeywordOf<ConvectionCoupling>(), "Forced Convection Coupling"},
      {KeywordOf<InterfaceResistance>(), "Surface Interface"},
      {KeywordOf<SurfaceSurfaceContact>(), "Surface-to-Surface Thermal Contact"},
      {KeywordOf<Radiation>(), "All Radiation"},
      {KeywordOf<RadiativeElementSubdivision>(), "Radiative Element Subdivision"},
      {KeywordOf<OrbitalHeating>(), "All Elements Orbital Heating"},
      {KeywordOf<SolarHeating>(), "All Elements Solar Heating"},
      {KeywordOf<SolarHeatingSpace>(), "All Elements Solar Heating Space"},
      {KeywordOf<RadiativeHeating>(), "All Elements Radiative Heating"},
      {KeywordOf<Articulation>(), "Articulation"},
      {KeywordOf<PeltierCooler>(), "Peltier Cooler"},
      {KeywordOf<JouleHeating>(), "Current"},
      {KeywordOf<DuctFlowBoundaryCondition>(), "Duct Fan/Pump"},
      {KeywordOf<DeactivationSet>(), "Deactivation Set"},
      {KeywordOf<AdvancedDeactivationSet>(), "Deactivation Set Advanced"},
      {KeywordOf<Report>(), "Report per Element"},
      {KeywordOf<SelectiveResults>(), "3D Flow Selective Results"},
      {KeywordOf<Periodicity>(), "Rotational Periodicity"},
      {KeywordOf<ParticleInjection>(), "Particle Injection - On Surfaces"},
      {KeywordOf<MixingPlane>(), "3D Flow Mixing Plane Joint"},
      {KeywordOf<OverrideSet>(), "Override Thermal Conductivity"},
  };
  // A mismatch prints both strings, which is enough to find the entry.
  for (const auto& c : cases) EXPECT_EQ(c.first, c.second);
}

// The keywords that SetKind gives for kinds 0, 1, ...; then one kind past the end
// and -1 must leave the last keyword set.
template <typename T>
void ExpectKinds(const std::vector<std::string>& keywords) {
  // One object goes through the kinds in turn, so each call must replace the keyword of the kind
  // before.
  T object(1, "x");
  for (std::size_t kind = 0; kind < keywords.size(); ++kind) {
    object.SetKind(static_cast<int>(kind));
    EXPECT_EQ(object.GetNeutralName(), keywords[kind]) << "kind " << kind;
  }
  // With five keywords the known kinds are 0 to 4, and this passes 5. The loop ended on the last
  // kind, so its keyword must still be there after both calls.
  object.SetKind(static_cast<int>(keywords.size()));
  object.SetKind(-1);
  EXPECT_EQ(object.GetNeutralName(), keywords.back());
}

// The position in a list is the kind, counted from 0, so the order of the strings matters. A
// keyword put in the middle would shift the kinds after it.
TEST(TypedEntitiesTest, SetKindRetypesByItsOwnTable) {
  // Kind 3 is "Recirculation Loop"; 5 and -1 must leave "Opening".
  ExpectKinds<FlowBoundaryCondition>(
      {"Inlet", "Outlet", "Internal Fan", "Recirculation Loop", "Opening"});
  ExpectKinds<FlowSurface>({"Embedded Flow Surface", "Embedded Flow Surface with Obstructions",
                            "Boundary Flow Surface", "Boundary Flow Surface with Obstructions"});
  // "Porous Blockage" is kind 1, with a keyword apart from the isotropic kind 2 and the
  // orthotropic kind 3.
  ExpectKinds<FlowBlockage>({"Solid Blockage", "Porous Blockage", "Porous Blockage - Isotropic",
                             "Porous Blockage - Orthotropic"});
  ExpectKinds<FrameOfReference>({"Rotating Frame of Reference", "Translating Frame of Reference"});
  ExpectKinds<AdvancedThermalCoupling>({"Perfect Contact", "User Function", "1 Way"});
  ExpectKinds<InterfaceResistance>(
      {"Surface Interface", "Edge Interface", "Interface Between 2 Sets"});
  ExpectKinds<Radiation>({"All Radiation", "Enclosure Radiation"});
  // For this type and the next two, kind 0 names all elements and kind 1 the selected ones; the
  // tables differ in the heating they name.
  ExpectKinds<OrbitalHeating>(
      {"All Elements Orbital Heating", "Selected Elements Orbital Heating"});
  ExpectKinds<SolarHeatingSpace>(
      {"All Elements Solar Heating Space", "Selected Elements Solar Heating Space"});
  ExpectKinds<RadiativeHeating>(
      {"All Elements Radiative Heating", "Selected Elements Radiative Heating"});
  ExpectKinds<JouleHeating>({"Current", "Voltage", "Electrical Coupling"});
  ExpectKinds<DuctFlowBoundaryCondition>({"Duct Fan/Pump", "Duct Opening", "Duct Pressure",
                                          "Duct Flow Properties", "Duct to 3D Flow Connection"});
  // Six kinds, so 6 is the first one refused.
  ExpectKinds<Report>({"Report per Element", "Report per Region", "Report Between Regions",
                       "Report Track During Solve", "Report Lift and Drag", "Report Heat Maps"});
  // Kinds 2 and 3 repeat the rotational and translational pair of 0 and 1 with "Element" added.
  ExpectKinds<Periodicity>({"Rotational Periodicity", "Translational Periodicity",
                            "Rotational Periodicity Element", "Translational Periodicity Element"});
}

}  // namespace
}  // namespace BrennVorn
