// Readers of the solver's entity datasets. Each takes the stream (after the
// dataset's number line), the kind's set of the model, the dataset number and, for
// the kinds whose selections depend on it, the reader's flag of the solver's own
// finite-element datasets. Result 0 when the dataset was read through its closing
// delimiter line; 1 for a number that is not the kind's own (nothing is read) or at
// a missing or malformed line (the records read before stay in the set).
#pragma once

#include <istream>
#include <set>
#include <vector>

#include "unv/reader/UnvEntities.h"

namespace Brenn {

class UnvReader;
struct UnvModel;

int ReadUnvTabularData(std::istream& in, std::set<CJEXTabularData>& records, int dataset);
int ReadUnvThermalBcs(std::istream& in, std::set<CJEXThermalBc>& records, int dataset,
                      bool nativeDatasets);
int ReadUnvInitialTemperature(std::istream& in, std::set<CJEXInitialTemperature>& records,
                              int dataset);
int ReadUnvFreeConvection(std::istream& in, std::set<CJEXFreeConvection>& records, int dataset);
int ReadUnvForcedConvection(std::istream& in, std::set<CJEXForcedConvection>& records, int dataset);
int ReadUnvScreen(std::istream& in, std::set<CJEXScreen>& records, int dataset,
                  bool nativeDatasets);
int ReadUnvFan(std::istream& in, std::set<CJEXFan>& records, int dataset, bool nativeDatasets);
int ReadUnvRecirculationFan(std::istream& in, std::set<CJEXRecirculationFan>& records, int dataset,
                            bool nativeDatasets);
int ReadUnvFanPump(std::istream& in, std::set<CJEXFanPump>& records, int dataset,
                   bool nativeDatasets);
int ReadUnvSymmetryPlane(std::istream& in, std::set<CJEXSymmetryPlane>& records, int dataset,
                         bool nativeDatasets);
int ReadUnvThermalCoupling(std::istream& in, std::set<CJEXThermalCoupling>& records, int dataset,
                           bool nativeDatasets);
int ReadUnvSurfaceProperties(std::istream& in, std::set<CJEXSurfaceProperties>& records,
                             int dataset);
int ReadUnvFlowSurface(std::istream& in, std::set<CJEXFlowSurface>& records, int dataset,
                       bool nativeDatasets);
int ReadUnvVent(std::istream& in, std::set<CJEXVent>& records, int dataset, bool nativeDatasets);
int ReadUnvFlowBlockage(std::istream& in, std::set<CJEXFlowBlockage>& records, int dataset,
                        bool nativeDatasets);
int ReadUnvFanCurve(std::istream& in, std::set<CJEXFanCurve>& records, int dataset);
int ReadUnvGenericFlow(std::istream& in, std::set<CJEXGenericFlow>& records, int dataset);
int ReadUnvGenericThermal(std::istream& in, std::set<CJEXGenericThermal>& records, int dataset);
int ReadUnvRotatingFrame(std::istream& in, std::set<CJEXRotatingFrame>& records, int dataset,
                         bool nativeDatasets);
int ReadUnvPeriodicity(std::istream& in, std::set<CJEXPeriodicity>& records, int dataset,
                       bool nativeDatasets);
int ReadUnvPeltierCooler(std::istream& in, std::set<CJEXPeltierCooler>& records, int dataset);
int ReadUnvSupersonicInlet(std::istream& in, std::set<CJEXSupersonicInlet>& records, int dataset,
                           bool nativeDatasets);
int ReadUnvReverseSide(std::istream& in, std::set<CJEXReverseSide>& records, int dataset);
int ReadUnvMergeSet(std::istream& in, std::set<CJEXMergeSet>& records, int dataset);
int ReadUnvEliminationSet(std::istream& in, std::set<CJEXEliminationSet>& records, int dataset);
int ReadUnvDeactivationSet(std::istream& in, std::set<CJEXDeactivationSet>& records, int dataset);
int ReadUnvOrbit(std::istream& in, std::set<CJEXOrbit>& records, int dataset);
int ReadUnvArticulation(std::istream& in, std::set<CJEXArticulation>& records, int dataset);
int ReadUnvRadiationRequest(std::istream& in, std::set<CJEXRadiationRequest>& records, int dataset);
int ReadUnvRadiativeHeating(std::istream& in, std::set<CJEXRadiativeHeating>& records, int dataset);
int ReadUnvDiurnalHeating(std::istream& in, std::set<CJEXDiurnalHeating>& records, int dataset);
int ReadUnvGroupReport(std::istream& in, std::set<CJEXGroupReport>& records, int dataset);
int ReadUnvNonGeometricElement(std::istream& in, std::set<CJEXNonGeometricElement>& records,
                               int dataset);
int ReadUnvTextEntity(std::istream& in, std::set<CJEXTextEntity>& records, int dataset);
int ReadUnvDuctInletOutlet(std::istream& in, std::set<CJEXDuctInletOutlet>& records, int dataset,
                           bool nativeDatasets);
int ReadUnvDuctProperty(std::istream& in, std::set<CJEXDuctProperty>& records, int dataset,
                        bool nativeDatasets);
int ReadUnvPrintout(std::istream& in, std::set<CJEXPrintout>& records, int dataset);
int ReadUnvSelectedResults(std::istream& in, std::set<CJEXSelectedResults>& records, int dataset,
                           bool nativeDatasets);
int ReadUnvElementRadiationSwitch(std::istream& in, std::set<CJEXElementRadiationSwitch>& records,
                                  int dataset);

// The dispatch rows of the entity kinds: their dataset numbers, the one-line member
// that reads them into the model and the error text of a failure.
struct EntityDatasetRow {
  std::vector<int> numbers;
  int (*read)(UnvReader& reader, std::istream& in, UnvModel& model, int dataset);
  const char* errorText;
};
const std::vector<EntityDatasetRow>& EntityDatasetRows();

}  // namespace Brenn
