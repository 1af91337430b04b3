// A stand-in host model for the model setup check: a FEM and a SIM with an
// active solution whose properties let every category run, and helpers that
// run the check and read the listing window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "check/setup/ModelCheckReport.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

namespace check_test {

constexpr const char* kThermalFlowSolver = "VORN THERMAL / FLOW";

class CheckTest : public HostTest {
 protected:
  void TearDown() override {
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
  }

  // The FEM (built on first use) and the SIM with the active solution.
  standin::FemBuilder& Fem() {
    if (!fem_) fem_.emplace(host_.Build().Fem("/w/part.fem"));
    return *fem_;
  }
  standin::SimBuilder& Sim() {
    if (!sim_) sim_.emplace(host_.Build().Sim("/w/part.sim", Fem()));
    return *sim_;
  }
  standin::SolutionBuilder& Solution() { return *solution_; }

  // An active solution with the settings that every category reads, all off.
  standin::SolutionBuilder& MakeSolution(const std::string& solver, const std::string& analysis,
                                         const std::string& type) {
    solution_.emplace(Sim().Solution("Solution 1", solver, analysis, "neutral").Active());
    solution_->TypeName(type);
    solution_->Int("Solution Type", 0)
        .Bool("Solve Thermal", true)
        .Bool("Solve Flow", true)
        .Bool("Buoyancy", false)
        .Bool("Non-fluid 2D and 3D Elements Block Flow", false)
        .Int("Run Directory Options", 0)
        .Int("Thermal Initial Temperature", 0)
        .Int("3D Flow Initial Conditions", 0)
        .Int("Initial Conditions", 0)
        .Bool("Perform Restart", false)
        .Int("Restart Files Location", 0)
        .Bool("Include File", false)
        .Int("Viscous Model", 0)
        .Bool("Slip Walls", false)
        .Bool("Use Wall Function", false)
        .Int("Ambient Scalar", 0)
        .Int("Initial Scalar", 0)
        .Text("Model Results File", "results.xml")
        .Int("Run Directory", 0);
    // Transient settings that pass: 0 to 10 s, steps and intervals of 1 s.
    solution_->Double("Start Time", 0)
        .Double("End Time", 10)
        .Int("End", 0)
        .Int("End Jex Space", 0)
        .Int("Maximum Number of Cycles", 1)
        .Int("Maximum Number of Intervals", 1)
        .Double("Specify Cycle Period", 10)
        .Double("Specify Time Interval", 10)
        .Int("Thermal Time Step Method", 1)
        .Double("Thermal Time Step", 1)
        .Double("Minimum Time Step", 1)
        .Double("Maximum Time Step", 2)
        .Int("Thermal Results Type", 0)
        .Int("Cyclic Thermal Results Type", 0)
        .Int("Run to Steady State Thermal Results Type", 0)
        .Double("Thermal Time Interval", 1)
        .Double("Cyclic Time Interval", 1)
        .Double("Run to Steady State Time Interval", 1)
        .Int("Flow Time Step Method", 1)
        .Double("Flow Time Step", 1)
        .Int("Flow Results Type", 0)
        .Double("Flow Time Interval", 1)
        .Int("Orbit Results Type", 0)
        .Int("Times and Calculation Interval", 0)
        .Int("Articulation Time Step Option", 0)
        .Double("Articulation Start Time", 0)
        .Double("Articulation End Time", 10)
        .Double("Articulation Calculation Interval", 1)
        .Double("Articulation Number of Time Steps", 10);
    solution_->SolverParameters()
        .Int("Bands", 2)
        .Double("Output Interval", 1)
        .Double("Injection Duration", 1);
    return *solution_;
  }
  standin::SolutionBuilder& Thermal(const std::string& type = "Thermal") {
    return MakeSolution(kThermalFlowSolver, "Thermal", type);
  }

  // A material with every property the material checks read, unset.
  standin::MaterialBuilder Material(int label, const std::string& name,
                                    const std::string& className = "IsotropicMaterial") {
    auto material = Fem().Material(label, name, className);
    for (const char* property :
         {"ThermalConductivity", "ThermalConductivity2", "ThermalConductivity3", "MassDensity",
          "SpecificHeat", "LatentHeat", "PhaseTempRange", "PhaseSpecificHeat", "IrScatterCoeff",
          "IrExtinctCoeff", "SolarScatterCoeff", "SolarExtinctCoeff", "ElecResist",
          "ThermalExpansion", "DynamicVisc", "GasConstant", "MolarMass"}) {
      material.MaterialProperty(property, 0).Unset();
    }
    return material;
  }

  // A one-element solid mesh "bricks" whose material is set on the mesh.
  standin::ElementCollectorBuilder SolidMesh(standin::EntityRef material,
                                             const std::string& name = "bricks", int id = 1) {
    auto nodes = Fem().Nodes();
    for (int n = 1; n <= 8; ++n) nodes.Node(100 * id + n, n, n % 2, n % 3);
    auto mesh = Fem().MeshCollector("Solid " + name, "Solid").ElementCollector(name, "HEXA8");
    mesh.Element(id, {100 * id + 1, 100 * id + 2, 100 * id + 3, 100 * id + 4, 100 * id + 5,
                      100 * id + 6, 100 * id + 7, 100 * id + 8});
    mesh.Int("type", 0).MaterialRef("material", material);
    return mesh;
  }

  // Loads the model and runs the check; the listing is in Listing().
  int RunCheck(int flags = 0, int mode = 2, int warnings = 0, int errors = 0) {
    BrennVorn::FeModel model(Master(), nullptr, BrennVorn::FeModel::kModeRead, "", "", "", "", "",
                             "", nullptr, -1, false, 0);
    model.GetFromVorn(true, nullptr);
    BrennVorn::ModelCheckReport report(model);
    const int result = report.Run(flags, mode, warnings, errors);
    warnings_ = warnings;
    errors_ = errors;
    context_ = report.GetContext();
    kinds_ = {report.SolverKind(), report.AnalysisClassKind(), report.SolutionTypeKind()};
    return result;
  }

  std::vector<std::string> Listing() { return host_.Recorder().Listing(); }
  bool Listed(const std::string& line) {
    const auto lines = Listing();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  int CountListed(const std::string& line) {
    const auto lines = Listing();
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
  }
  // The lines after the heading, up to the next heading or the end.
  std::vector<std::string> Category(const std::string& heading) {
    const auto lines = Listing();
    const std::string title = heading + "\n" + std::string(heading.size(), '=');
    auto begin = std::find(lines.begin(), lines.end(), title);
    if (begin == lines.end()) return {"<no heading " + heading + ">"};
    auto end = std::find_if(begin + 1, lines.end(), [](const std::string& line) {
      return line.find("Summary\n==") != std::string::npos;
    });
    return std::vector<std::string>(begin + 1, end);
  }
  // The finding lines of a category: every line that is not a header or empty.
  std::vector<std::string> Findings(const std::string& heading) {
    std::vector<std::string> lines;
    for (const std::string& line : Category(heading)) {
      if (line.empty() || line == "WARNING" || line == "ERROR") continue;
      lines.push_back(line);
    }
    return lines;
  }

  std::optional<standin::FemBuilder> fem_;
  std::optional<standin::SimBuilder> sim_;
  std::optional<standin::SolutionBuilder> solution_;
  int warnings_ = 0;
  int errors_ = 0;
  BrennVorn::ModelCheckReport::Context context_;
  std::vector<int> kinds_;
};

}  // namespace check_test
