/*
 * Carries results from a .tfm file over to a new structural solution for Nastran, Ansys or Abaqus.
 * Map drives it: the derived class creates the target solution, ReadTfmFile cuts the file into
 * time blocks and makes one node-table load per block, and each load then gets its own step in the
 * target. The loads sit in a list shared by all mapping objects, so a later mapping reuses them
 * instead of reading the file again. The order matters: steps need the target solution, and the
 * file can't be read before the kind of data is known.
 */
#include "entry/drivers/SolutionMapping.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Properties.h"
#include "brenn_api/access/getters/PropertyAccess.h"
#include "brenn_api/managers/fields/FieldsManager.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/FormatString.h"
#include "foundation/services/HostServices.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::Ptr;

// Stands in the node column of a line that opens a time block; the second column then holds the
// time, as in "-99999 10.0".
constexpr int kHeader = -99999;
// The distribution type of a load whose values come from a table by node id.
constexpr int kNodeIdTable = 17;
constexpr int kLastSuffix = 1000;

// Gives "Temperature 2 t=20.000" for output 2 at time 20, and "Temperature 2" when the time is
// unset.
std::string TimedName(const char* base, int n, double time) {
  if (Brenn::IsUnsetDouble(time)) return Brenn::FormatString("%s %d", base, n);
  return Brenn::FormatString("%s %d t=%.3f", base, n, time);
}

// The structural analysis type of the target solution.
const char* TargetAnalysis(bool axisymmetric) {
  return axisymmetric ? "Axisymmetric Structural" : "Structural";
}

}  // namespace

// A function-local static, so the list is created at first use and outlives the mapping objects.
// Each entry pairs an output time with its load.
std::vector<std::pair<double, Ptr<Trel::Caeapi::ILbc>>>& MappedLoads() {
  static std::vector<std::pair<double, Ptr<Trel::Caeapi::ILbc>>> loads;
  return loads;
}

void ClearMappedLoads() { MappedLoads().clear(); }

SolutionMapping::SolutionMapping(const std::string& input, Trel::Caeapi::IMaster* master,
                                 Solution* solution)
    : solution_(solution), master_(master), input_(input) {
  // A null solution counts as not axisymmetric; CreateTargetSolution turns it down later.
  axisymmetric_ = solution != nullptr && solution->AnalysisName() == "Axisymmetric Mapping";
  if (master != nullptr) simulation_ = master->WorkSim();
  if (simulation_) {
    const int count = simulation_->NumLbcs();
    for (int i = 0; i < count; ++i) {
      const Ptr<Trel::Caeapi::ILbc> lbc = simulation_->Lbc(i);
      const char* name = lbc ? lbc->Name() : nullptr;
      if (name != nullptr && *name != '\0') existingNames_.emplace_back(name);
    }
  }
  // MakeUniqueName searches this list with binary_search, which needs it sorted.
  std::sort(existingNames_.begin(), existingNames_.end());
}

SolutionMapping::~SolutionMapping() = default;

// Returns 0 on success and 1 at the first step that fails; what was created up to then is not
// removed.
int SolutionMapping::Map() {
  if (CreateSolution() != 0) return 1;
  ReadDataKind();
  auto& loads = MappedLoads();
  // A list that already has entries is used as it is, whatever the input or data kind of this
  // object, so ClearMappedLoads must run before other results are mapped.
  if (loads.empty() && ReadTfmFile()) return 1;
  for (std::size_t i = 0; i < loads.size(); ++i) {
    // Steps count from 1, in the order of the list.
    const Ptr<Trel::Caeapi::IStep> step = CreateStep(static_cast<int>(i) + 1, loads[i].first);
    if (!step) return 1;
    const Ptr<Trel::Caeapi::ILbcGroup> collection = step->LbcGroup(Trel::Caeapi::kLoads);
    if (!collection) return 1;
    collection->AddLbc(loads[i].second);
  }
  return 0;
}

// Axisymmetric mapping handles temperatures only. Otherwise the source analysis type decides, and
// type 2, which can supply both, leaves the choice to "Data to Map". An unknown type keeps the
// current kind.
void SolutionMapping::ReadDataKind() {
  if (axisymmetric_ || solution_ == nullptr) {
    dataKind_ = kMappedTemperatures;
    return;
  }
  switch (solution_->GetI("Source Model Analysis Type")) {
    case 0:
      dataKind_ = kMappedTemperatures;
      break;
    case 1:
      dataKind_ = kMappedForces;
      break;
    case 2:
      dataKind_ = solution_->GetI("Data to Map") == 0 ? kMappedTemperatures : kMappedForces;
      break;
    default:
      break;
  }
}

// Returns true on failure, that is when the file can't be opened. A file without records is no
// failure and just adds no loads.
bool SolutionMapping::ReadTfmFile() {
  // The extension is replaced, or added where there is none: "run.dat" and "run" both lead to
  // "run.tfm".
  const std::string::size_type dot = input_.rfind('.');
  const std::string path = (dot == std::string::npos ? input_ : input_.substr(0, dot)) + ".tfm";
  std::ifstream in(path);
  if (!in) return true;

  const bool forces = dataKind_ == kMappedForces;
  std::vector<MappedTemperature> temperatures;
  std::vector<MappedForce> forceRecords;
  double time = 0.0;
  double previousTime = 0.0;
  int blocks = 0;
  std::string line;
  for (;;) {
    // The end of the file passes through the loop body once more, since no header follows to close
    // the last block.
    const bool atEnd = !std::getline(in, line);
    if (!atEnd) {
      int node = 0;
      double value = 0.0;
      // Skips blank lines and lines that don't start with a number.
      if (std::sscanf(line.c_str(), "%d %lf", &node, &value) < 1) continue;
      if (node != kHeader) {
        if (forces) {
          double scale = 0.0;
          double x = 0.0;
          double y = 0.0;
          double z = 0.0;
          // A force line holds node, scale and three components, so it is scanned again in full.
          // "12 2.0 0.5 0 -1" becomes the force (1, 0, -2) on node 12; a record with scale 0 is
          // dropped.
          std::sscanf(line.c_str(), "%d %lf %lf %lf %lf", &node, &scale, &x, &y, &z);
          if (scale != 0.0) forceRecords.push_back({node, scale * x, scale * y, scale * z});
        } else {
          temperatures.push_back({node, value});
        }
        continue;
      }
      // The header just read belongs to the next block, so the time of the block being closed is
      // saved first.
      previousTime = time;
      time = value;
      // With no records collected there is nothing to close. This covers the first header and one
      // followed directly by another, and uses up no output number.
      if (forces ? forceRecords.empty() : temperatures.empty()) continue;
    }
    // Close the block as output n: at the end of the file it has the current
    // time (none when it is the only block), after a header the time of the
    // header before.
    const int n = blocks + 1;
    // Example: headers with times 10 and 20, each followed by nodes. The second header closes
    // output 1 with previousTime 10, and the end of the file closes output 2 with time 20.
    const double blockTime = atEnd ? (n == 1 ? kNoOutputTime : time) : previousTime;
    Ptr<Trel::Caeapi::ILbc> load;
    if (!forces && !temperatures.empty()) {
      load = MapTemperatures(n, blockTime, temperatures);
    } else if (forces && !forceRecords.empty() && !axisymmetric_) {
      load = MapForces(n, blockTime, forceRecords);
    }
    // A block whose load could not be made is left out, but its number stays used.
    if (load) MappedLoads().emplace_back(blockTime, load);
    temperatures.clear();
    forceRecords.clear();
    if (atEnd) return false;
    blocks = n;
  }
}

Ptr<Trel::Caeapi::ILbc> SolutionMapping::MapTemperatures(
    int n, double time, const std::vector<MappedTemperature>& records) {
  std::vector<int> nodes;
  std::vector<std::vector<double>> values;
  nodes.reserve(records.size());
  values.reserve(records.size());
  for (const MappedTemperature& record : records) {
    nodes.push_back(record.node);
    values.push_back({record.value});
  }
  return MapValues(TimedName("Temperature", n, time), "NodeIDTableTempLoad",
                   "temperature node Id table %d %s", n, {"T"}, nodes, values, false);
}

Ptr<Trel::Caeapi::ILbc> SolutionMapping::MapForces(int n, double time,
                                                   const std::vector<MappedForce>& records) {
  std::vector<int> nodes;
  std::vector<std::vector<double>> values;
  nodes.reserve(records.size());
  values.reserve(records.size());
  for (const MappedForce& record : records) {
    nodes.push_back(record.node);
    values.push_back({record.fx, record.fy, record.fz});
  }
  return MapValues(TimedName("Force", n, time), "NodeIDTableForce", "force node id table %d %s", n,
                   {"SFx", "SFy", "SFz"}, nodes, values, true);
}

// Creates the load, sends its node table to the host and links the two. Row i of values belongs to
// nodes[i] and has one entry per column, in column order: one for temperatures, three for forces.
// A null result means no usable load.
Ptr<Trel::Caeapi::ILbc> SolutionMapping::MapValues(const std::string& name, const char* loadType,
                                                   const char* tableFormat, int n,
                                                   const std::vector<const char*>& columns,
                                                   const std::vector<int>& nodes,
                                                   const std::vector<std::vector<double>>& values,
                                                   bool forces) {
  if (!simulation_) return nullptr;
  std::string suffix;
  const std::string unique = MakeUniqueName(name, suffix);
  Ptr<Trel::Caeapi::ILbc> load = simulation_->CreateLbc(unique.c_str(), loadType, 0);
  if (!load) return nullptr;

  FieldsManager fields;
  const Table::Variables independent = {fields.AddIndependentVariable("Node ID", 0, 0, 1)};
  Table::Variables dependent;
  for (const char* column : columns)
    dependent.push_back(fields.AddDependentVariable(column, 0, 0, 1));
  Table::Rows nodeRows;
  nodeRows.reserve(nodes.size());
  for (int node : nodes) nodeRows.push_back({static_cast<double>(node)});
  const Table& table = fields.AddTable(Brenn::FormatString(tableFormat, n, suffix.c_str()),
                                       independent, dependent, nodeRows, values, 1);
  // The table is sent before its host object is handed to the load below.
  if (fields.SendToVorn(simulation_->FieldsManager(), 1) != 0) return nullptr;

  const Ptr<Trel::Caeapi::IPropertyTable> properties = load->PropertyTableForWrite();
  PropertyAccessRW access(properties.get());
  if (forces) {
    // ReadTfmFile has already multiplied the components by their scale, so the factor here stays
    // at 1.
    access.SetD("ScalingForce", 1.0);
    access.SetI("CSYSOption", 0);
  } else {
    access.SetD("temperature", 1.0);
  }
  access.SetI("distributionType", kNodeIdTable);
  access.SetTable("DistributionField", table.HostTable());

  // A load without a target set is accepted, but a failed node assignment is not.
  if (const Ptr<Trel::Caeapi::ITargetSet> target = load->TargetSetForWrite(0)) {
    if (target->AssignNodes(static_cast<int>(nodes.size()), nodes.data()) != 1) return nullptr;
  }
  return load;
}

// Tries the plain name, then "(1)", "(2)" and so on: with "Force 1" taken, the result is "Force
// 1(1)". The suffix is handed back so that the table name can carry it too. Names are compared
// with those found at construction; loads made since then differ from one another by their output
// number. After kLastSuffix tries the last candidate is returned.
std::string SolutionMapping::MakeUniqueName(const std::string& name, std::string& suffix) const {
  suffix.clear();
  auto taken = [&](const std::string& candidate) {
    return std::binary_search(existingNames_.begin(), existingNames_.end(), candidate);
  };
  if (!taken(name)) return name;
  for (int k = 1; k <= kLastSuffix; ++k) {
    suffix = "(" + std::to_string(k) + ")";
    if (!taken(name + suffix)) return name + suffix;
  }
  return name + suffix;
}

// Sets target_, which CreateNamedStep depends on. The name of the new solution is read from the
// source solution, under a property that differs per solver.
int SolutionMapping::CreateTargetSolution(const char* solver, const char* solutionType,
                                          const char* nameProperty) {
  if (!simulation_ || solution_ == nullptr) return 1;
  const std::string name = solution_->GetS(nameProperty);
  target_ = simulation_->CreateSolution(solver, TargetAnalysis(axisymmetric_), solutionType,
                                        name.c_str());
  return target_ ? 0 : 1;
}

// The prefix brings its own trailing space: "Subcase " with output 2 at time 20 gives "Subcase 2
// t=20.000".
Ptr<Trel::Caeapi::IStep> SolutionMapping::CreateNamedStep(const char* prefix, const char* stepType,
                                                          int n, double time) {
  if (!target_) return nullptr;
  std::string name = prefix + std::to_string(n);
  if (!Brenn::IsUnsetDouble(time)) name += Brenn::FormatString(" t=%.3f", time);
  return target_->CreateStep(stepType, name.c_str());
}

int NastranSolutionMapping::CreateSolution() {
  if (CreateTargetSolution("VORN NASTRAN", "SOL 101 SCS", "Nastran Solution Name") != 0) return 1;
  // Attaching output requests is optional: if the host gives no manager or no object, the solution
  // is still good and the result stays 0. simulation_ can't be null here, as CreateTargetSolution
  // would have failed.
  if (const Ptr<Trel::Caeapi::ISsmoManager> objects = simulation_->SsmoManager()) {
    if (const Ptr<Trel::Caeapi::ISsmo> requests =
            objects->CreateSsmo("Structural Output Requests", target_)) {
      const Ptr<Trel::Caeapi::IPropertyTable> properties = target_->PropertyTableForWrite();
      PropertyAccessRW access(properties.get());
      if (access.PropExists("Output Requests")) {
        access.SetSsmo("Output Requests", requests);
      } else {
        HostServices::Get().LogLine(
            "Vorn Thermal/Flow Solve: the Nastran solution has no \"Output Requests\"; its "
            "output requests object is not attached\n");
      }
    }
  }
  return 0;
}

Ptr<Trel::Caeapi::IStep> NastranSolutionMapping::CreateStep(int n, double time) {
  return CreateNamedStep("Subcase ", "LoadCase", n, time);
}

int AnsysSolutionMapping::CreateSolution() {
  return CreateTargetSolution("ANSYS", "ANTYPE,STATIC", "Ansys Solution Name");
}

Ptr<Trel::Caeapi::IStep> AnsysSolutionMapping::CreateStep(int n, double time) {
  return CreateNamedStep("Step ", "LoadCase", n, time);
}

int AbaqusSolutionMapping::CreateSolution() {
  return CreateTargetSolution("ABAQUS", "General Analysis", "Abaqus Solution Name");
}

// Abaqus steps have a step type of their own, where the other two solvers use "LoadCase".
Ptr<Trel::Caeapi::IStep> AbaqusSolutionMapping::CreateStep(int n, double time) {
  return CreateNamedStep("Step ", "General Analysis Step", n, time);
}

}  // namespace BrennVorn
