// A stand-in host and a creating model wrapper over it, as the import entry point
// builds one, for the senders' tests.
#pragma once

#include <memory>
#include <string>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

class ImportHostTest : public HostTest {
 protected:
  void TearDown() override {
    model_.reset();
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    ::HostServices::Release();
  }

  // A model that creates a new FEM and SIM; unitSystem 9 is the millimetre system.
  // Like the import entry's, it sends no steps (an import model has none), so the
  // commit finishes the solution.
  BrennVorn::FeModel& Model(const char* solver = "VORN THERMAL / FLOW",
                            const char* analysis = "Thermal", int mode = 2) {
    model_ = std::make_unique<BrennVorn::FeModel>(Master(), nullptr, mode, solver, analysis, "", "",
                                                  "/w/new.fem", "/w/new.sim", nullptr, 9, true, 0);
    model_->SetCreateFlag(false);
    return *model_;
  }

  const standin::FemData* CreatedFem() { return host_.Query().WorkFem(); }

  std::unique_ptr<BrennVorn::FeModel> model_;
};
