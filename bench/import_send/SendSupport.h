// What the send benchmarks share: a model that creates a new FEM and SIM, as the
// import entry point makes one, and the release of the process-wide services
// between runs.
#pragma once

#include <memory>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"

namespace send_bench {

inline std::unique_ptr<BrennVorn::FeModel> NewModel(standin::Host& host) {
  auto fe = std::make_unique<BrennVorn::FeModel>(host.Master(), nullptr, 2, "VORN THERMAL / FLOW",
                                                 "Thermal", "", "", "/w/new.fem", "/w/new.sim",
                                                 nullptr, 9, true, 0);
  fe->SetCreateFlag(false);
  return fe;
}

inline void Release() {
  Brenn::UnitsConverter::Release();
  ::HostServices::Release();
}

}  // namespace send_bench
