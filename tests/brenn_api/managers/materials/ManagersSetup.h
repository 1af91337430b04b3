// The material and physical-property managers of one model, wired to one agent as
// the model wires them, and the host-side helpers their tests share.
#pragma once

#include <memory>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"

namespace matphys_test {

struct Managers {
  Managers() {
    agent->SetMaterialManager(&materials);
    agent->SetPhysPropManager(&physprops);
    materials.SetAgent(agent);
    physprops.SetAgent(agent);
  }

  BrennVorn::AttVornAgentPtr agent = std::make_shared<BrennVorn::AttVornAgent>();
  BrennVorn::MaterialManager materials;
  BrennVorn::PhysPropManager physprops;
};

}  // namespace matphys_test
