/*
 * Maps the name of a dialog type to the functions that serve its four events, by a search through
 * one constant table. Types that behave alike share a handler, and types that differ only in a few
 * settings use different instances of one template, so the settings are fixed at compile time and
 * each instance still has the plain handler signature. An empty slot means that the type does
 * nothing for that event, so a caller has to test the slot before calling through it. The table is
 * never written after it is built, so lookups share no changing state.
 */
#include "dialogs/dispatch/DialogTable.h"

#include <cstring>

#include "dialogs/checks/FlowChecks.h"
#include "dialogs/checks/MaterialChecks.h"
#include "dialogs/headloss/HeadLossDialogs.h"
#include "dialogs/mapping/MappingDialogs.h"
#include "dialogs/orbit/OrbitDialog.h"
#include "dialogs/orbit/OrbitalHeatingDialogs.h"
#include "dialogs/orbit/ParentOrbit.h"
#include "dialogs/orbit/SolarHeatingDialogs.h"
#include "dialogs/solution/SolutionDialogs.h"

namespace BrennVorn {
namespace {

// Create, apply and close have the same signature, so one typed null serves all three columns. For
// the same reason the compiler cannot tell these columns apart: a handler put in the close column
// instead of the apply column still builds, and only its position in the row decides when it runs.
constexpr DialogHandler kNone = nullptr;
// Update handlers take the callback name as a fifth parameter and so need a null of their own
// type; kNone in the update column would not compile.
constexpr DialogUpdateHandler kNoUpdate = nullptr;

// One row per dialog type name: create, update, apply, close.
const DialogTypeHandlers kDialogTable[] = {
    // Solution dialogs.
    {"thermal_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"advanced_thermal_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"flow_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"advanced_flow_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"coupled_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"advanced_coupled_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"complete_coupled_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"axisymmetric_thermal_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"axisymmetric_advanced_thermal_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone,
     kNone},
    {"space_thermal_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"KWB_coupled_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"KWB_advanced_coupled_neutral", CreateSolutionDialog, UpdateSolutionDialog, kNone, kNone},
    {"3D Flow Selective Results", kNone, UpdateSelectiveResultsDialog, kNone, kNone},
    // Mapping solutions and zone associations.
    // The apply of the plane mapping solutions installs the host's services
    // object and accepts, as the object dialogs' create does.
    {"mapping_thermal_neutral", kNone, UpdateMappingDialog, CreateObjectDialog, kNone},
    {"axisymmetric_mapping_thermal_neutral", kNone, UpdateMappingDialog, kNone, kNone},
    {"mapping_coupled_neutral", kNone, UpdateMappingDialog, CreateObjectDialog, kNone},
    {"Association to Thermal Zone", CreateZoneAssociation, UpdateMappingDialog,
     ApplyZoneAssociationOfKind<1>, CloseZoneAssociation},
    {"Association to Flow Zone", CreateZoneAssociation, UpdateMappingDialog,
     ApplyZoneAssociationOfKind<2>, CloseZoneAssociation},
    // Head losses.
    {"Head Loss", CreateObjectDialog, UpdateHeadLossDialog, kNone, kNone},
    {"Duct Head Loss", CreateObjectDialog, UpdateDuctHeadLossDialog, ApplyDuctHeadLoss, kNone},
    // Opticals, parameters and fluid materials.
    {"Advanced Optical Properties", kNone, kNoUpdate, ApplyOpticalProperties, kNone},
    {"Optical Properties", CreateObjectDialog, kNoUpdate, kNone, kNone},
    {"Advanced Parameters", CreateObjectDialog, kNoUpdate, ApplyAdvancedParameters, kNone},
    {"Non-Newtonian Fluid", CreateObjectDialog, kNoUpdate, ApplyNonNewtonianFluid, kNone},
    {"Heterogeneous Gas-Liquid Mixture", CreateObjectDialog, kNoUpdate, ApplyGasLiquidMixture,
     kNone},
    {"Homogeneous Gas Mixture", CreateObjectDialog, kNoUpdate, ApplyGasMixture, kNone},
    // Flow boundaries, meshes and reports.
    {"Temperature", CreateObjectDialog, kNoUpdate, ApplyCheck<CheckTemperatureDistribution>, kNone},
    {"Initial Water Content", CreateObjectDialog, kNoUpdate, ApplyCheck<CheckWaterContent>, kNone},
    {"Initial 3D Flow Conditions", CreateObjectDialog, kNoUpdate,
     ApplyCheck<CheckInitialFlowScalars>, kNone},
    {"Inlet", CreateObjectDialog, kNoUpdate, ApplyFlowBoundary<1, 0, 1, 0>, kNone},
    {"Outlet", CreateObjectDialog, kNoUpdate, ApplyFlowBoundary<0, 0, 1, 0>, kNone},
    {"Opening", CreateObjectDialog, kNoUpdate, ApplyFlowBoundary<1, 0, 0, 1>, kNone},
    {"Internal Fan", CreateObjectDialog, kNoUpdate, ApplyFlowBoundary<0, 0, 0, 0>, kNone},
    {"Recirculation Loop", CreateObjectDialog, kNoUpdate, ApplyFlowBoundary<0, 1, 0, 0>, kNone},
    {"Porous Blockage", CreateObjectDialog, kNoUpdate, ApplyPorousBlockage<1, 1>, kNone},
    {"Porous Blockage - Isotropic", CreateObjectDialog, kNoUpdate, ApplyPorousBlockage<1, 0>,
     kNone},
    {"Porous Blockage - Orthotropic", CreateObjectDialog, kNoUpdate, ApplyPorousBlockage<0, 1>,
     kNone},
    {"Fluid Surface Mesh", CreateObjectDialog, kNoUpdate, ApplyCheck<CheckFluidSurfaceMesh>, kNone},
    {"Across Gap Convection Coupling", CreateObjectDialog, kNoUpdate,
     ApplyCheck<CheckAcrossGapCoupling>, kNone},
    {"Report per Region", CreateObjectDialog, kNoUpdate, ApplyCheck<CheckReportPerRegion>, kNone},
    {"Report Lift and Drag", CreateObjectDialog, kNoUpdate, ApplyCheck<CheckLiftAndDrag>, kNone},
    // Orbits, orbital heating and solar heating.
    {"Orbit", CreateObjectDialog, UpdateOrbitDialog, ApplyOrbit, CloseOrbitDialog},
    {"All Elements Orbital Heating", kNone, UpdateOrbitalHeatingDialog, kNone,
     CloseOrbitalHeatingDialog},
    {"Selected Elements Orbital Heating", kNone, UpdateSelectedOrbitalHeatingDialog, kNone,
     CloseOrbitalHeatingDialog},
    {"All Elements Solar Heating", CreateObjectDialog, ComputeSolarHeating, ApplySolarHeating,
     kNone},
    {"Selected Elements Solar Heating", CreateObjectDialog, ComputeSolarHeating, ApplySolarHeating,
     kNone},
    {"All Elements Solar Heating Space", CreateObjectDialog, UpdateSolarHeatingSpaceDialog,
     ApplySolarHeatingSpace, kNone},
    {"Selected Elements Solar Heating Space", CreateObjectDialog, UpdateSolarHeatingSpaceDialog,
     ApplySolarHeatingSpace, kNone},
};

}  // namespace

// Walks the rows from the top and returns the first match. The result points into the constant
// table, so it stays valid as long as the library is loaded and must not be freed.
const DialogTypeHandlers* FindDialogHandlers(const char* typeName) {
  // strcmp may not be given a null pointer, so a null name has to leave before the loop.
  if (typeName == nullptr) return nullptr;
  // The row has to be bound by reference: its address is returned, and the address of a copy would
  // dangle once the loop ends.
  for (const DialogTypeHandlers& row : kDialogTable) {
    // The whole name is compared, so "Porous Blockage" does not match the row "Porous Blockage -
    // Isotropic" and the order of the rows does not matter while the names are unique. With a
    // duplicate name, the later row would never be reached.
    if (std::strcmp(row.typeName, typeName) == 0) return &row;
  }
  // A name without a row ends here, and the caller must test for null before it reads a handler.
  return nullptr;
}

}  // namespace BrennVorn
