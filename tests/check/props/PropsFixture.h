// A stand-in host with one FEM (and, on request, a SIM with an active
// solution) for the property calculation and the element queries, and helpers
// that load the model and run them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/ElementQuery.h"
#include "check/props/SolidPropertiesCalculator.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

namespace props_test {

using standin::EntityRef;
using standin::V3;

// The result object the host hands to the calculation, with every result
// property.
inline standin::TableBuilder ResultObject(standin::Host& host) {
  auto result = host.Build().Dialog("Solid Properties");
  for (const char* name :
       {"Surface Area", "Volume", "Total Mass", "Structural Mass", "Nonstructural Mass",
        "Total Mass Thermal Capacitance", "Structural Mass Thermal Capacitance",
        "Nonstructural Mass Thermal Capacitance", "X CG", "Y CG", "Z CG"}) {
    result.Double(name, -1.0);
  }
  result.MultiText("Additional Information", {});
  return result;
}

class PropsTest : public HostTest {
 protected:
  PropsTest() : fem_(host_.Build().Fem("/w/m.fem")) { Solve("VORN THERMAL / FLOW", "Thermal"); }
  void TearDown() override {
    model_.reset();
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    ::HostServices::Release();
  }

  // The solver and analysis stored on the FEM (the model has no SIM).
  void Solve(const char* solver, const char* analysis) { fem_.Solver(solver).Analysis(analysis); }

  // A node collector with nodes 1, 2, ... at the points.
  void Nodes(const std::vector<V3>& points) {
    auto nodes = fem_.Nodes();
    for (std::size_t i = 0; i < points.size(); ++i) {
      nodes.Node(static_cast<int>(i) + 1, points[i][0], points[i][1], points[i][2]);
    }
  }
  standin::ElementCollectorBuilder Collector(const std::string& name, const std::string& family) {
    return fem_.MeshCollector(name + "-mesh", "Mesh").ElementCollector(name, family);
  }
  standin::MaterialBuilder Material(int label, double density, double specificHeat,
                                    const std::string& type = "IsotropicMaterial") {
    return fem_.Material(label, "mat" + std::to_string(label), type)
        .Double("MassDensity", density)
        .Double("SpecificHeat", specificHeat);
  }

  BrennVorn::FeModel& Model() {
    model_ = std::make_unique<BrennVorn::FeModel>(Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                                  "", "", "", "", "", "", nullptr, -1, false, 0);
    model_->GetFromVorn(true, nullptr);
    return *model_;
  }

  // Runs the calculation on a fresh result object (with "keyin temperature"
  // when reference is given).
  std::unique_ptr<BrennVorn::SolidPropertiesCalculator> Calculate(
      const double* reference = nullptr) {
    auto result = ResultObject(host_);
    if (reference != nullptr) result.Double("keyin temperature", *reference);
    result_ = host_.Table(result.Key());
    auto calculator = std::make_unique<BrennVorn::SolidPropertiesCalculator>(Model(), result_);
    EXPECT_EQ(0, calculator->Run());
    return calculator;
  }
  double Result(const char* name) { return BrennVorn::PropertyAccess(result_).GetD(name, -1.0); }
  std::vector<std::string> Notes() {
    return BrennVorn::PropertyAccess(result_).GetMS("Additional Information");
  }

  standin::FemBuilder fem_;
  std::unique_ptr<BrennVorn::FeModel> model_;
  Trel::Caeapi::IPropertyTable* result_ = nullptr;
};

}  // namespace props_test
