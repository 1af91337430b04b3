// Solution-control records: one record of each kind per study, keyed by the study
// id. Several datasets may fill parts of one record; each sets only its own slots.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "foundation/jexutl/CJEXFESControl.h"
#include "foundation/jexutl/CJEXParameter.h"

namespace Brenn {

// A control kind: sizes the slots to the kind's counts (new slots 0).
template <int kInts, int kDoubles>
class CJEXControlFrame : public CJEXFESControl {
 public:
  explicit CJEXControlFrame(int id) : CJEXFESControl(id) { Resize(kInts, kDoubles); }
};

#define BRENN_UNV_CONTROL(Name, ints, doubles)          \
  class Name : public CJEXControlFrame<ints, doubles> { \
   public:                                              \
    using CJEXControlFrame::CJEXControlFrame;           \
  }

BRENN_UNV_CONTROL(CJEXFlowOptions, 6, 2);
BRENN_UNV_CONTROL(CJEXRadiationControl, 19, 7);
BRENN_UNV_CONTROL(CJEXAmbientConditions, 14, 11);
BRENN_UNV_CONTROL(CJEXSteadyState, 11, 10);
BRENN_UNV_CONTROL(CJEXCoupledOptions, 3, 2);
BRENN_UNV_CONTROL(CJEXLengthScales, 3, 2);
BRENN_UNV_CONTROL(CJEXAdditionalOptions, 14, 15);
BRENN_UNV_CONTROL(CJEXSolutionMethods, 8, 1);
BRENN_UNV_CONTROL(CJEXResultsRecovery, 40, 0);

#undef BRENN_UNV_CONTROL

class CJEXInitialConditions : public CJEXControlFrame<7, 9> {
 public:
  using CJEXControlFrame::CJEXControlFrame;
  std::string GetTempfFile() const { return tempfFile_; }
  void SetTempfFile(const std::string& text) { tempfFile_ = text; }
  std::string GetResultsDirectory() const { return resultsDirectory_; }
  void SetResultsDirectory(const std::string& text) { resultsDirectory_ = text; }
  std::string GetFlowResultsDirectory() const { return flowResultsDirectory_; }
  void SetFlowResultsDirectory(const std::string& text) { flowResultsDirectory_ = text; }

 private:
  std::string tempfFile_;
  std::string resultsDirectory_;
  std::string flowResultsDirectory_;
};

class CJEXSolverControl : public CJEXControlFrame<9, 2> {
 public:
  explicit CJEXSolverControl(int id) : CJEXControlFrame(id) {
    for (int slot : {3, 4, 7, 8}) SetInteger(slot, 1);
  }
};

class CJEXRestartControl : public CJEXControlFrame<19, 0> {
 public:
  using CJEXControlFrame::CJEXControlFrame;
  std::string GetRestartDirectory() const { return restartDirectory_; }
  void SetRestartDirectory(const std::string& text) { restartDirectory_ = text; }

 private:
  std::string restartDirectory_;
};

class CJEXTransientState : public CJEXControlFrame<23, 18> {
 public:
  explicit CJEXTransientState(int id) : CJEXControlFrame(id) {
    SetInteger(9, 10);
    SetDouble(5, 1e-8);
    SetDouble(10, 0.001);
  }
  const std::set<double>& GetThermalOutputTimes() const { return thermalTimes_; }
  void SetThermalOutputTimes(const std::set<double>& times) { thermalTimes_ = times; }
  const std::set<double>& GetFlowOutputTimes() const { return flowTimes_; }
  void SetFlowOutputTimes(const std::set<double>& times) { flowTimes_ = times; }

 private:
  std::set<double> thermalTimes_;
  std::set<double> flowTimes_;
};

class CJEXAdvancedOptions : public CJEXControlFrame<0, 0> {
 public:
  using CJEXControlFrame::CJEXControlFrame;
  const std::vector<CJEXParameter>& GetParameters() const { return parameters_; }
  void SetParameters(const std::vector<CJEXParameter>& parameters) { parameters_ = parameters; }

 private:
  std::vector<CJEXParameter> parameters_;
};

// Parsers of one control dataset into the study's record (the record already carries
// the study id). 0 when the dataset was read through its closing delimiter line; 1
// for a number that is not the parser's own (nothing is read) or at a missing or
// malformed line. Each sets only the slots of its dataset.
int ReadUnvInitialConditions(std::istream& in, CJEXInitialConditions& record, int dataset);
int ReadUnvSolverControl(std::istream& in, CJEXSolverControl& record, int dataset);
int ReadUnvRestartControl(std::istream& in, CJEXRestartControl& record, int dataset);
int ReadUnvRestartControl3174(std::istream& in, CJEXSolverControl& solver,
                              CJEXRestartControl& restart, int dataset);
int ReadUnvFlowOptions(std::istream& in, CJEXFlowOptions& record, int dataset);
int ReadUnvRadiationControl(std::istream& in, CJEXRadiationControl& record, int dataset);
int ReadUnvAmbientConditions(std::istream& in, CJEXAmbientConditions& record, int dataset);
int ReadUnvSteadyState(std::istream& in, CJEXSteadyState& record, int dataset);
int ReadUnvTransientState(std::istream& in, CJEXTransientState& record, int dataset);
int ReadUnvCoupledOptions(std::istream& in, CJEXCoupledOptions& record, int dataset);
int ReadUnvLengthScales(std::istream& in, CJEXLengthScales& record, int dataset);
int ReadUnvAdditionalOptions(std::istream& in, CJEXAdditionalOptions& record, int dataset);
int ReadUnvSolutionMethods(std::istream& in, CJEXSolutionMethods& record, int dataset);
int ReadUnvResultsRecovery(std::istream& in, CJEXResultsRecovery& record, int dataset);
int ReadUnvAdvancedOptions(std::istream& in, CJEXAdvancedOptions& record, int dataset);

}  // namespace Brenn
