// The in-memory image of one universal file: its units, its finite-element model,
// the solver's loads, boundary conditions and simulation objects, and its studies.
// A plain container: the reader inserts, the conversion iterates in id order. Every
// set is ordered and unique by id; the first record inserted with an id stays.
#pragma once

#include <map>
#include <set>

#include "foundation/jexutl/CJEXSelection.h"
#include "foundation/units/UnitFactors.h"
#include "unv/reader/FemMesh.h"
#include "unv/reader/FemRecords.h"
#include "unv/reader/UnvControls.h"
#include "unv/reader/UnvEntities.h"

namespace Brenn {

// Orders universal-file groups by their id.
struct GroupIdLess {
  bool operator()(const CJEXSelection& a, const CJEXSelection& b) const {
    return a.GetId() < b.GetId();
  }
};

struct UnvModel {
  // The file's units; the last units dataset of the file wins.
  UnitRecord unitRecord;
  // Set when the file held a units dataset; without one the file is read in SI units.
  bool unitsRead = false;
  // Set when the file held a dataset of the solver's own finite-element numbering.
  bool nativeDatasets = false;
  // Set when the read left out something the file holds (and said so in the log).
  bool leftOut = false;

  // Finite-element model.
  // Flat tables: one array of node records, one of element rows and their labels.
  FemNodeTable nodes;
  FemElementTable elements;
  std::set<FemMaterial> materials;
  std::set<FemMaterialOrientation> materialOrientations;
  std::map<int, int> elementOrientations;  // element label -> orientation id
  std::set<FemTable> tables;
  std::set<FemPhysical> physicals;
  std::set<FemBeamSection> beamSections;
  std::set<CJEXSelection, GroupIdLess> groups;
  std::set<FemCoordSys> coordSystems;
  std::set<int> elementMaterialIds;

  // Solver entities.
  std::set<CJEXTabularData> tabularData;
  std::set<CJEXThermalBc> thermalBcs;
  std::set<CJEXInitialTemperature> initialTemperatures;
  std::set<CJEXFreeConvection> freeConvections;
  std::set<CJEXForcedConvection> forcedConvections;
  std::set<CJEXScreen> screens;
  std::set<CJEXFan> fans;
  std::set<CJEXRecirculationFan> recirculationFans;
  std::set<CJEXFanPump> fanPumps;
  std::set<CJEXSymmetryPlane> symmetryPlanes;
  std::set<CJEXThermalCoupling> thermalCouplings;
  std::set<CJEXSurfaceProperties> surfaceProperties;
  std::set<CJEXFlowSurface> flowSurfaces;
  std::set<CJEXVent> vents;
  std::set<CJEXFlowBlockage> flowBlockages;
  std::set<CJEXFanCurve> fanCurves;
  std::set<CJEXGenericFlow> genericFlows;
  std::set<CJEXGenericThermal> genericThermals;
  std::set<CJEXRotatingFrame> rotatingFrames;
  std::set<CJEXPeriodicity> periodicities;
  std::set<CJEXPeltierCooler> peltierCoolers;
  std::set<CJEXSupersonicInlet> supersonicInlets;
  std::set<CJEXReverseSide> reverseSides;
  std::set<CJEXMergeSet> mergeSets;
  std::set<CJEXEliminationSet> eliminationSets;
  std::set<CJEXDeactivationSet> deactivationSets;
  std::set<CJEXOrbit> orbits;
  std::set<CJEXArticulation> articulations;
  std::set<CJEXRadiationRequest> radiationRequests;
  std::set<CJEXRadiativeHeating> radiativeHeatings;
  std::set<CJEXDiurnalHeating> diurnalHeatings;
  std::set<CJEXGroupReport> groupReports;
  std::set<CJEXNonGeometricElement> nonGeometricElements;
  std::set<CJEXTextEntity> textEntities;
  std::set<CJEXDuctInletOutlet> ductInletOutlets;
  std::set<CJEXDuctProperty> ductProperties;
  std::set<CJEXPrintout> printouts;
  std::set<CJEXSelectedResults> selectedResults;
  std::set<CJEXElementRadiationSwitch> elementRadiationSwitches;

  // The study to which the solution-control datasets that follow belong.
  int currentStudy = 1;
  std::set<CJEXStudySetup> studies;

  // Solution controls: one record per study and kind, keyed by study id.
  std::map<int, CJEXInitialConditions> initialConditions;
  std::map<int, CJEXSolverControl> solverControls;
  std::map<int, CJEXRestartControl> restartControls;
  std::map<int, CJEXFlowOptions> flowOptions;
  std::map<int, CJEXRadiationControl> radiationControls;
  std::map<int, CJEXAmbientConditions> ambientConditions;
  std::map<int, CJEXSteadyState> steadyStates;
  std::map<int, CJEXTransientState> transientStates;
  std::map<int, CJEXCoupledOptions> coupledOptions;
  std::map<int, CJEXLengthScales> lengthScales;
  std::map<int, CJEXAdditionalOptions> additionalOptions;
  std::map<int, CJEXSolutionMethods> solutionMethods;
  std::map<int, CJEXResultsRecovery> resultsRecoveries;
  std::map<int, CJEXAdvancedOptions> advancedOptions;
};

}  // namespace Brenn
