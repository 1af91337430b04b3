// Result mapping onto structural solutions: after the mapping monitor has
// mapped a source model's results onto this model, the mapped values (the
// results file "<input stem>.tfm") become host loads, one per output time, and
// a new structural solution gets one step per output time holding the load of
// its time.
//
// The loads are made once per solve and shared by every target solution of
// that solve (MappedLoads); the subclasses differ in the target solution's
// solver and type and in the names of its steps.
//
// Results file: lines of blank-separated numbers. A header line is -99999 and
// the output time of the block that follows; a temperature line is a node id
// and a temperature; a force line a node id, a scale and three components (the
// force is the scale times each component; a scale of 0 passes the line
// over). Lines without numbers are skipped. A block without records makes no
// load.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Ptr.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {

class Solution;

// An output time that is the not-set mark (Brenn::IsUnsetDouble): the file gave
// one block, without time.
inline constexpr double kNoOutputTime = Brenn::kUnsetDouble;

enum MappingDataKind { kMappedTemperatures = 0, kMappedForces = 1 };

struct MappedTemperature {
  int node;
  double value;
};

struct MappedForce {
  int node;
  double fx;
  double fy;
  double fz;
};

// The loads of the current mapping solve, in creation order, with their
// output times.
std::vector<std::pair<double, Trel::Caeapi::Ptr<Trel::Caeapi::ILbc>>>& MappedLoads();
// Releases the loads of an earlier solve.
void ClearMappedLoads();

class SolutionMapping {
 public:
  // input: the solver input file name of the solve; master and solution are
  // not owned and must outlive the mapping.
  SolutionMapping(const std::string& input, Trel::Caeapi::IMaster* master, Solution* solution);
  virtual ~SolutionMapping();
  SolutionMapping(const SolutionMapping&) = delete;
  SolutionMapping& operator=(const SolutionMapping&) = delete;

  // Creates the target solution, the loads (unless this solve made them
  // already) and one step per load. 0 on success (also when the file held no
  // values: the solution then has no steps); 1 when the target solution, the
  // results file, a step or its load collection is missing.
  int Map();

  // 0 when the target solution exists afterwards, 1 otherwise.
  virtual int CreateSolution() = 0;
  // The step of output n (from 1) at time; null when the host refused it.
  virtual Trel::Caeapi::Ptr<Trel::Caeapi::IStep> CreateStep(int n, double time) = 0;

  void ReadDataKind();
  // Reads the results file into MappedLoads; true on failure (no file).
  bool ReadTfmFile();
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> MapTemperatures(
      int n, double time, const std::vector<MappedTemperature>& records);
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> MapForces(int n, double time,
                                                  const std::vector<MappedForce>& records);
  // name, or name followed by "(k)" for the first k from 1 that gives a name
  // the simulation did not hold when the mapping was made; suffix receives
  // "(k)" or stays empty.
  std::string MakeUniqueName(const std::string& name, std::string& suffix) const;

  MappingDataKind DataKind() const { return dataKind_; }
  const Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>& Target() const { return target_; }

 protected:
  // The solution of the class's solver and type, named by the mapping
  // solution's text property nameProperty.
  int CreateTargetSolution(const char* solver, const char* solutionType, const char* nameProperty);
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> CreateNamedStep(const char* prefix, const char* stepType,
                                                         int n, double time);

  Solution* solution_;
  Trel::Caeapi::IMaster* master_;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> target_;
  Trel::Caeapi::Ptr<Trel::Caeapi::ISim> simulation_;
  bool axisymmetric_ = false;

 private:
  // Creates the load, its table of values by node and its node target.
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> MapValues(const std::string& name, const char* loadType,
                                                  const char* tableFormat, int n,
                                                  const std::vector<const char*>& columns,
                                                  const std::vector<int>& nodes,
                                                  const std::vector<std::vector<double>>& values,
                                                  bool forces);

  std::string input_;
  MappingDataKind dataKind_ = kMappedTemperatures;
  std::vector<std::string> existingNames_;
};

class NastranSolutionMapping : public SolutionMapping {
 public:
  using SolutionMapping::SolutionMapping;
  int CreateSolution() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> CreateStep(int n, double time) override;
};

class AnsysSolutionMapping : public SolutionMapping {
 public:
  using SolutionMapping::SolutionMapping;
  int CreateSolution() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> CreateStep(int n, double time) override;
};

class AbaqusSolutionMapping : public SolutionMapping {
 public:
  using SolutionMapping::SolutionMapping;
  int CreateSolution() override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> CreateStep(int n, double time) override;
};

}  // namespace BrennVorn
