// A stand-in host with one FEM for the element manager's tests: the host mesh
// manager for loads and for sends, and a few helpers to read what the host holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "host/HostFixture.h"

class ElementHostTest : public HostTest {
 protected:
  ElementHostTest() : fem_(host_.Build().Fem("/w/elements.fem")) {}

  Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager> Mesh() {
    return Master()->WorkFem()->MeshManager(0);
  }
  Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager> WritableMesh() {
    return Master()->WorkFemForWrite()->MeshManagerForWrite();
  }
  // The host's mesh collectors and the element collectors of mesh collector m.
  std::vector<const standin::MeshCollectorData*> HostMeshes() {
    return host_.Query().MeshCollectors(fem_.Key());
  }
  const standin::ElementCollectorData& HostCollector(std::size_t m, std::size_t j) {
    return *host_.Query().ElementCollectors(HostMeshes().at(m)->key).at(j);
  }
  // Element counts of the host's bulk creation calls, in call order.
  std::vector<int> BulkSizes() {
    std::vector<int> sizes;
    for (const standin::Event& e : host_.Recorder().Of(standin::Channel::Effect)) {
      if (e.operation == "IElementCollector::CreateElements") sizes.push_back(std::stoi(e.text));
    }
    return sizes;
  }

  standin::FemBuilder fem_;
};
