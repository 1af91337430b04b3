// A stand-in host with one FEM for the Thermica writer: nodes, primitives
// (collectors made from a radiation primitive), element collectors, optical
// objects and shell properties, and the file text the writer makes of them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "thermica/writer/ThermicaExporter.h"

namespace thermica_writer_test {

using standin::V3;

class ThermicaWriterTest : public HostTest {
 protected:
  ThermicaWriterTest() : fem_(host_.Build().Fem("/w/rad.fem")) { fem_.Nodes().Node(1, 0, 0, 0); }
  void TearDown() override {
    model_.reset();
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    ::HostServices::Release();
  }

  // A node collector with nodes first, first + 1, ... at the points.
  void Nodes(int first, const std::vector<V3>& points) {
    auto nodes = fem_.Nodes();
    for (std::size_t i = 0; i < points.size(); ++i)
      nodes.Node(first + static_cast<int>(i), points[i][0], points[i][1], points[i][2]);
  }

  // A primitive of the type (such as "Box Primitive") on one element, with
  // "radiation type" 0 and no optical objects or shell property; the caller
  // adds its geometry.
  standin::ElementCollectorBuilder Primitive(const std::string& name, const std::string& type,
                                             int elementId) {
    auto collector = fem_.MeshCollector(name + "-mesh", "Mesh")
                         .ElementCollector(name, "QUAD4 Thin Shell")
                         .Element(elementId, {1})
                         .Reference(type);
    collector.Int("radiation type", 0)
        .Int("top optical properties", 0)
        .Int("bottom optical properties", 0)
        .Int("Shell Property", 0);
    return collector;
  }
  // A primitive given by points.
  standin::ElementCollectorBuilder ByPoints(const std::string& name, const std::string& type,
                                            int elementId, const std::vector<V3>& points) {
    auto collector = Primitive(name, type, elementId).Int("input by", 0);
    for (std::size_t i = 0; i < points.size(); ++i)
      collector.Point("Point " + std::to_string(i + 1), points[i]);
    return collector;
  }
  standin::ElementCollectorBuilder Elements(const std::string& name, const std::string& family) {
    return fem_.MeshCollector(name + "-mesh", "Mesh").ElementCollector(name, family);
  }

  // The loaded model. The host's values are taken as metres unless
  // hostInMillimetres_ is set: then they arrive in millimetres, the model's
  // system, and the writer converts them.
  BrennVorn::FeModel& Model() {
    model_ = std::make_unique<BrennVorn::FeModel>(Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                                  "", "", "", "", "", "", nullptr, -1, true, 0);
    if (!hostInMillimetres_) Brenn::UnitsConverter::Get().SetSystems(0, 0);
    model_->GetFromVorn(true, nullptr);
    return *model_;
  }

  // The file's text.
  std::string Text() {
    BrennVorn::FeModel& model = Model();
    std::ostringstream out;
    BrennVorn::CThermicaExporter().Write(model, out);
    return out.str();
  }

  standin::FemBuilder fem_;
  bool hostInMillimetres_ = false;
  std::unique_ptr<BrennVorn::FeModel> model_;
};

}  // namespace thermica_writer_test
