// A stand-in host holding a small model (FEM and SIM) for the model wrapper's
// tests, a logger that keeps its lines, and the texts the host's query gives of a
// whole model.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/Logger.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

namespace femodel_test {

namespace dims = standin::dims;

// A log destination that keeps every line.
class KeptLines : public Brenn::SimpleLogDest {
 public:
  explicit KeptLines(std::vector<std::string>& lines) : lines_(lines) {}
  int Output(const char* text) override {
    lines_.push_back(text);
    return 0;
  }

 private:
  std::vector<std::string>& lines_;
};

// A logger whose lines land in lines().
class KeptLogger {
 public:
  KeptLogger() : logger_("femodel") { logger_.AddDestination(std::make_unique<KeptLines>(lines_)); }
  ::Logger* get() { return &logger_; }
  const std::vector<std::string>& lines() const { return lines_; }
  // The lines that are not time lines (a time line starts with a digit).
  std::vector<std::string> Messages() const {
    std::vector<std::string> messages;
    for (const std::string& line : lines_) {
      if (line.empty() || !isdigit(static_cast<unsigned char>(line[0]))) messages.push_back(line);
    }
    return messages;
  }

 private:
  std::vector<std::string> lines_;
  ::Logger logger_;
};

// The types the model below creates, as a host's templates give them.
inline void DeclareTypes(standin::Host& host) {
  auto& b = host.Build();
  b.Template("material", "IsotropicMaterial").Double("Density", 0.0, dims::Density());
  b.Template("physical", "Shell Property").Double("thickness", 0.0, dims::Length());
  b.Template("solution", "thermal_neutral").Int("Count", 0).Double("Ambient", 0.0);
  b.Template("solver-parameters", "thermal_neutral").Int("Maximum Iterations", 0);
  b.Template("step", "step_neutral").Int("Increments", 0);
  b.SolutionType("thermal_neutral", "Steady State");
}

// Builds the model in the host: a FEM with nodes, a brick and a shell, a
// material and a group; a SIM with a physical property, a DOF set, an active
// solution with properties, solver parameters and one step.
struct SmallModel {
  explicit SmallModel(standin::Host& host) {
    DeclareTypes(host);
    auto fem = host.Build().Fem("/w/plate.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    auto nodes = fem.Nodes();
    for (int id = 1; id <= 8; ++id) nodes.Node(id, id, 0.5 * id, id % 2);
    fem.MeshCollector("Solid", "Solid")
        .ElementCollector("bricks", "HEXA8")
        .Element(1, {1, 2, 3, 4, 5, 6, 7, 8});
    fem.MeshCollector("Shell", "Shell")
        .ElementCollector("plates", "QUAD4")
        .Element(2, {1, 2, 3, 4});
    fem.Material(1, "Steel", "IsotropicMaterial").Double("Density", 7.8, dims::Density());
    fem.Group(1, "left").Nodes({1, 2, 3}).Elements({1});
    auto sim = host.Build().Sim("/w/plate.sim", fem);
    sim.DofSet(1, "pins").Node(2, 37);
    // With a SIM, the model reads the physical properties of the SIM.
    sim.Physical(3, "Shell", "Shell Property").Double("thickness", 1.5, dims::Length());
    auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral")
                        .Active()
                        .TypeName("Steady State");
    solution.Int("Count", 3).Double("Ambient", 293.15);
    solution.SolverParameters().Int("Maximum Iterations", 100);
    solution.Step("Step 1", "step_neutral").Active().Int("Increments", 4);
    femKey = fem.Key();
    simKey = sim.Key();
    solutionKey = solution.Key();
  }

  int femKey = 0;
  int simKey = 0;
  int solutionKey = 0;
};

// A reading model over the host, as the entry points build it.
inline std::unique_ptr<BrennVorn::FeModel> ReadingModel(Trel::Caeapi::IMaster* master,
                                                        ::Logger* logger = nullptr,
                                                        int unitSystem = -1) {
  return std::make_unique<BrennVorn::FeModel>(master, nullptr, BrennVorn::FeModel::kModeRead, "",
                                              "", "", "", "", "", logger, unitSystem, false, 0);
}

// A creating model, as the import entry point builds it.
inline std::unique_ptr<BrennVorn::FeModel> CreatingModel(Trel::Caeapi::IMaster* master,
                                                         const char* solver, const char* analysis,
                                                         ::Logger* logger = nullptr) {
  return std::make_unique<BrennVorn::FeModel>(master, nullptr, BrennVorn::FeModel::kModeCreate,
                                              solver, analysis, "", "", "/w/new.fem", "/w/new.sim",
                                              logger, 9, true, 0);
}

}  // namespace femodel_test
