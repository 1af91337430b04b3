// One small class per kind of load, constraint, modeling object and simulation
// object of the import model. Each only sets its kind keyword (the host's type name)
// on construction; the classes that share one host family can be re-typed with
// SetKind. They add no data, so a typed object may be held as a plain HostEntity.
#pragma once

#include <string>

#include "import_model/model/HostEntity.h"

namespace BrennVorn {

#define BRENN_TYPED_ENTITY(Class)           \
  class Class : public HostEntity {         \
   public:                                  \
    Class(int id, const std::string& name); \
  };

#define BRENN_RETYPED_ENTITY(Class)                            \
  class Class : public HostEntity {                            \
   public:                                                     \
    Class(int id, const std::string& name);                    \
    /* A kind without a keyword leaves the object as it is. */ \
    void SetKind(int kind);                                    \
  };

// Modeling objects.
BRENN_TYPED_ENTITY(OpticalProperties)
BRENN_TYPED_ENTITY(AdvancedOpticalProperties)
BRENN_TYPED_ENTITY(HeadLoss)
BRENN_TYPED_ENTITY(ExternalConditions)
BRENN_TYPED_ENTITY(ConvectionProperties)
BRENN_TYPED_ENTITY(ArticulationJoint)
BRENN_TYPED_ENTITY(OrbitalTracker)
BRENN_TYPED_ENTITY(Orbit)
BRENN_TYPED_ENTITY(MonteCarloSettings)
BRENN_TYPED_ENTITY(GenericEntity)
BRENN_TYPED_ENTITY(DuctHeadLoss)
BRENN_TYPED_ENTITY(Thermostat)
BRENN_TYPED_ENTITY(AblationCharring)
BRENN_TYPED_ENTITY(FanSpeedController)
BRENN_TYPED_ENTITY(ActiveHeaterController)
BRENN_TYPED_ENTITY(AdvancedParameters)
BRENN_TYPED_ENTITY(Layer)
BRENN_TYPED_ENTITY(NonNewtonianFluid)
BRENN_TYPED_ENTITY(Scalar)

// Loads and constraints.
BRENN_TYPED_ENTITY(TemperatureConstraint)
BRENN_TYPED_ENTITY(InitialTemperature)
BRENN_TYPED_ENTITY(SimpleEnvironmentRadiation)
BRENN_TYPED_ENTITY(ConvectionConstraint)
BRENN_TYPED_ENTITY(HeatFlux)
BRENN_TYPED_ENTITY(HeatGeneration)
BRENN_TYPED_ENTITY(HeatLoad)
BRENN_TYPED_ENTITY(FreeConvection)
BRENN_TYPED_ENTITY(ForcedConvection)
BRENN_TYPED_ENTITY(Initial3DFlowConditions)

// Simulation objects.
BRENN_RETYPED_ENTITY(FlowBoundaryCondition)
BRENN_TYPED_ENTITY(SupersonicInlet)
BRENN_RETYPED_ENTITY(FlowSurface)
BRENN_RETYPED_ENTITY(FlowBlockage)
BRENN_TYPED_ENTITY(Screen)
BRENN_TYPED_ENTITY(FluidMesh)
BRENN_TYPED_ENTITY(SymmetryPlane)
BRENN_RETYPED_ENTITY(FrameOfReference)
BRENN_TYPED_ENTITY(ThermalCoupling)
BRENN_TYPED_ENTITY(RadiationThermalCoupling)
BRENN_RETYPED_ENTITY(AdvancedThermalCoupling)
BRENN_TYPED_ENTITY(ConvectionCoupling)
BRENN_RETYPED_ENTITY(InterfaceResistance)
BRENN_TYPED_ENTITY(SurfaceSurfaceContact)
BRENN_RETYPED_ENTITY(Radiation)
BRENN_TYPED_ENTITY(RadiativeElementSubdivision)
BRENN_RETYPED_ENTITY(OrbitalHeating)
BRENN_TYPED_ENTITY(SolarHeating)
BRENN_RETYPED_ENTITY(SolarHeatingSpace)
BRENN_RETYPED_ENTITY(RadiativeHeating)
BRENN_TYPED_ENTITY(Articulation)
BRENN_TYPED_ENTITY(PeltierCooler)
BRENN_RETYPED_ENTITY(JouleHeating)
BRENN_RETYPED_ENTITY(DuctFlowBoundaryCondition)
BRENN_TYPED_ENTITY(DeactivationSet)
BRENN_TYPED_ENTITY(AdvancedDeactivationSet)
BRENN_RETYPED_ENTITY(Report)
BRENN_TYPED_ENTITY(SelectiveResults)
BRENN_RETYPED_ENTITY(Periodicity)
BRENN_TYPED_ENTITY(ParticleInjection)
BRENN_TYPED_ENTITY(MixingPlane)
BRENN_TYPED_ENTITY(OverrideSet)

#undef BRENN_TYPED_ENTITY
#undef BRENN_RETYPED_ENTITY

}  // namespace BrennVorn
