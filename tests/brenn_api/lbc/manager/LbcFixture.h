// A stand-in host with one solution holding loads, a constraint and a
// simulation object, and a step with a load of its own. The LBC registry
// starts empty for every test.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Trel/Caeapi/Records.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/lbc/manager/LbcRegistry.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "host/HostFixture.h"
#include "host/standin/Builder.h"
#include "host/standin/Dims.h"

namespace BrennVorn {

class LbcHostTest : public HostTest {
 protected:
  void SetUp() override {
    // Released before the host is built, so that ids given out during an earlier test cannot be
    // matched by the equal texts of this one.
    LbcRegistry::Release();
    auto& b = host_.Build();
    // Maps the card name "Heat Load" to a type name and a neutral name, which managers report for
    // the loads below.
    b.LbcType("Heat Load", "HeatLoadCard", "Heat Flux");
    auto fem = b.Fem("/w/a.fem");
    auto sim = b.Sim("/w/a.sim", fem);
    auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral");
    solution.Active();
    flux_ = solution.Lbc(Trel::Caeapi::kLoads, "Flux", "Heat Load")
                .Double("heat load", 10.0, standin::dims::Power())
                .NeutralName("heat_load")
                .Location(1, 2, 3)
                .TargetSet(0, 1, {4, 9})
                .Key();
    // Same name and type as the load above but another value, for the tests of shared ids.
    solution.Lbc(Trel::Caeapi::kLoads, "Flux", "Heat Load").Double("heat load", 20.0);
    solution.Lbc(Trel::Caeapi::kConstraints, "Clamp", "Fixed").Double("DOF1", 0.0);
    solution.Lbc(Trel::Caeapi::kSimulationObjects, "Gap", "Contact").Meshed(false, false);
    // "Late" belongs to the step, so loading the solution's groups does not bring it in.
    solution.Step("Step 1", "step_neutral").Active().Lbc(Trel::Caeapi::kLoads, "Late", "Heat Load");
    simKey_ = sim.Key();
    agent_->SetCsysManager(&csys_);
  }
  void TearDown() override {
    // The registry is emptied while the host still exists; the base class is torn down after it.
    LbcRegistry::Release();
    HostTest::TearDown();
  }

  Trel::Caeapi::Ptr<Trel::Caeapi::ISolution> Solution() {
    return Master()->WorkSim()->ActiveSolution();
  }

  int flux_ = 0;
  int simKey_ = 0;
  // Declared before agent_, which holds its address, and therefore destroyed after it.
  CsysManager csys_;
  AttVornAgentPtr agent_ = std::make_shared<AttVornAgent>();
};

}  // namespace BrennVorn
