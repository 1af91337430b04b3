/*
 * Defines the constructors of the typed entity classes, and SetKind for those that can change
 * their type name. Two macros generate the bodies from string-table ids: one fixes a single
 * keyword, the other takes a list in which the position is the kind. The re-typed classes go
 * through Retype both on construction, with kind 0, and on later SetKind calls, so a new object
 * has a keyword before anyone picks a kind. Nothing but the keyword is set here; id and name go
 * straight to HostEntity.
 */
#include "import_model/model/TypedEntities.h"

#include <initializer_list>

#include "foundation/core/StringTable.h"

namespace BrennVorn {

namespace {

// Sets the keyword of kind (an index into the string-table ids); any other kind
// changes nothing.
void Retype(HostEntity& entity, int kind, std::initializer_list<int> keywordIds) {
  // An initializer_list does no bounds check of its own, so the index must be tested before it is
  // used. With five ids, kinds 0 to 4 pass, while -1 and 5 leave the keyword set before.
  if (kind < 0 || kind >= static_cast<int>(keywordIds.size())) return;
  entity.SetNeutralName(stSF::Get(keywordIds.begin()[kind]));
}

}  // namespace

// The header undefines its own macro of this name, which takes one parameter; without that, this
// two-parameter form would clash with it.
#define BRENN_TYPED_ENTITY(Class, keywordId)                             \
  Class::Class(int id, const std::string& name) : HostEntity(id, name) { \
    SetNeutralName(stSF::Get(keywordId));                                \
  }

// The order of the ids is the meaning of kind, so sorting them would change type names. For
// FlowBoundaryCondition, kind 2 gives id 2317, kind 3 gives 2318 and kind 4 gives 2316.
#define BRENN_RETYPED_ENTITY(Class, ...)                                               \
  Class::Class(int id, const std::string& name) : HostEntity(id, name) { SetKind(0); } \
  void Class::SetKind(int kind) { Retype(*this, kind, {__VA_ARGS__}); }

// A class declared in the header needs its line here, with the matching macro, or its constructor
// or SetKind has no definition to link to.
BRENN_TYPED_ENTITY(OpticalProperties, 2287)
BRENN_TYPED_ENTITY(AdvancedOpticalProperties, 2272)
BRENN_TYPED_ENTITY(HeadLoss, 2278)
BRENN_TYPED_ENTITY(ExternalConditions, 2276)
BRENN_TYPED_ENTITY(ConvectionProperties, 2274)
BRENN_TYPED_ENTITY(ArticulationJoint, 2273)
BRENN_TYPED_ENTITY(OrbitalTracker, 2285)
BRENN_TYPED_ENTITY(Orbit, 2284)
BRENN_TYPED_ENTITY(MonteCarloSettings, 2282)
BRENN_TYPED_ENTITY(GenericEntity, 2277)
BRENN_TYPED_ENTITY(DuctHeadLoss, 2275)
BRENN_TYPED_ENTITY(Thermostat, 2288)
BRENN_TYPED_ENTITY(AblationCharring, 2268)
BRENN_TYPED_ENTITY(FanSpeedController, 2269)
BRENN_TYPED_ENTITY(ActiveHeaterController, 2270)
BRENN_TYPED_ENTITY(AdvancedParameters, 2271)
BRENN_TYPED_ENTITY(Layer, 2281)
BRENN_TYPED_ENTITY(NonNewtonianFluid, 2283)
BRENN_TYPED_ENTITY(Scalar, 2286)

BRENN_TYPED_ENTITY(TemperatureConstraint, 2293)
BRENN_TYPED_ENTITY(InitialTemperature, 2294)
BRENN_TYPED_ENTITY(SimpleEnvironmentRadiation, 2302)
BRENN_TYPED_ENTITY(ConvectionConstraint, 2303)
BRENN_TYPED_ENTITY(HeatFlux, 2291)
BRENN_TYPED_ENTITY(HeatGeneration, 2292)
BRENN_TYPED_ENTITY(HeatLoad, 2290)
BRENN_TYPED_ENTITY(FreeConvection, 2304)
BRENN_TYPED_ENTITY(ForcedConvection, 2305)
BRENN_TYPED_ENTITY(Initial3DFlowConditions, 2301)

// The kind values of the re-typed classes do not follow the string-table order.
BRENN_RETYPED_ENTITY(FlowBoundaryCondition, 2314, 2315, 2317, 2318, 2316)
BRENN_TYPED_ENTITY(SupersonicInlet, 2319)
BRENN_RETYPED_ENTITY(FlowSurface, 2320, 2321, 2322, 2323)
BRENN_RETYPED_ENTITY(FlowBlockage, 2324, 2325, 2326, 2327)
BRENN_TYPED_ENTITY(Screen, 2328)
BRENN_TYPED_ENTITY(FluidMesh, 2329)
BRENN_TYPED_ENTITY(SymmetryPlane, 2331)
BRENN_RETYPED_ENTITY(FrameOfReference, 2335, 2336)
BRENN_TYPED_ENTITY(ThermalCoupling, 2342)
BRENN_TYPED_ENTITY(RadiationThermalCoupling, 2343)
BRENN_RETYPED_ENTITY(AdvancedThermalCoupling, 2345, 2347, 2346)
BRENN_TYPED_ENTITY(ConvectionCoupling, 2348)
BRENN_RETYPED_ENTITY(InterfaceResistance, 2351, 2352, 2353)
BRENN_TYPED_ENTITY(SurfaceSurfaceContact, 2354)
BRENN_RETYPED_ENTITY(Radiation, 2357, 2356)
BRENN_TYPED_ENTITY(RadiativeElementSubdivision, 2358)
BRENN_RETYPED_ENTITY(OrbitalHeating, 2359, 2360)
BRENN_TYPED_ENTITY(SolarHeating, 2361)
BRENN_RETYPED_ENTITY(SolarHeatingSpace, 2363, 2364)
BRENN_RETYPED_ENTITY(RadiativeHeating, 2365, 2366)
BRENN_TYPED_ENTITY(Articulation, 2367)
BRENN_TYPED_ENTITY(PeltierCooler, 2368)
BRENN_RETYPED_ENTITY(JouleHeating, 2369, 2370, 2371)
BRENN_RETYPED_ENTITY(DuctFlowBoundaryCondition, 2372, 2373, 2374, 2375, 2376)
BRENN_TYPED_ENTITY(DeactivationSet, 2383)
BRENN_TYPED_ENTITY(AdvancedDeactivationSet, 2384)
BRENN_RETYPED_ENTITY(Report, 2386, 2387, 2388, 2389, 2390, 2391)
BRENN_TYPED_ENTITY(SelectiveResults, 2385)
BRENN_RETYPED_ENTITY(Periodicity, 2339, 2340, 2337, 2338)
BRENN_TYPED_ENTITY(ParticleInjection, 2341)
BRENN_TYPED_ENTITY(MixingPlane, 2332)
BRENN_TYPED_ENTITY(OverrideSet, 2377)

}  // namespace BrennVorn
