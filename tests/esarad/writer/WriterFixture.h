// A stand-in host with a FEM to fill per test and the model loaded from it as
// the radiation-model exports load it (primitive collectors carry their
// primitive type), with helpers to build primitive collectors.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "import_model/model/HostModel.h"
#include "support/LogCapture.h"

namespace writer_test {

class WriterTest : public HostTest {
 protected:
  WriterTest()
      : fem_(host_.Build()
                 .Fem("/w/bracket_fem1.fem")
                 .Solver("VORN THERMAL / FLOW")
                 .Analysis("Thermal")) {}

  void TearDown() override {
    model_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(ScratchFolder(), ignored);
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
  }

  // Loads the model with the converter's target set to loadSystem, as the
  // export driver does before it calls a writer.
  BrennVorn::FeModel& Load(int loadSystem = 0) {
    model_ = std::make_unique<BrennVorn::FeModel>(Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                                  "", "", "", "", "", "", nullptr, -1, true, 0);
    Brenn::UnitsConverter::Get().SetTargetSystem(loadSystem);
    EXPECT_EQ(0, model_->GetFromVorn(true, nullptr));
    return *model_;
  }

  // A primitive collector of one quadrilateral element (nodes 1 to 4, which
  // the first call creates) with the usual surface attributes.
  standin::ElementCollectorBuilder Primitive(const std::string& name, const std::string& type,
                                             int elementId) {
    if (!nodesMade_) {
      fem_.Nodes().Node(1, 0, 0, 0).Node(2, 1, 0, 0).Node(3, 1, 1, 0).Node(4, 0, 1, 0);
      noMaterial_ = fem_.Material(99, "none", "FluidMaterial");
      nodesMade_ = true;
    }
    auto collector = fem_.MeshCollector(name + "(mesh)", "2D")
                         .ElementCollector(name, "Quad4 Thin Shell")
                         .Reference(type)
                         .Element(elementId, {1, 2, 3, 4});
    collector.Int("top optical properties", 0)
        .Int("bottom optical properties", 0)
        .Int("radiation type", 0)
        .Int("Shell Property", 0)
        .MaterialRef("material", noMaterial_);
    return collector;
  }

  // The property templates of the objects that a send creates, as the host
  // has them: without them the stand-in keeps none of their values.
  void AddTemplates() {
    auto& build = host_.Build();
    build.Template("physical", "Shell Property")
        .Double("element thickness", 0, standin::dims::Length());
    auto optical = build.Template("ssmo", "Advanced Optical Properties");
    for (const char* name :
         {"Infrared Emissivity", "Infrared Diffuse Bi-Directional Reflectance",
          "Infrared Diffuse Reflectivity", "Infrared Transparency", "Solar Absorptivity",
          "Solar Diffuse Bi-Directional Reflectance", "Solar Diffuse Reflectivity",
          "Solar Transparency", "Infrared Specular Reflectivity", "Solar Specular Reflectivity",
          "Index of Refraction"})
      optical.Double(name, 0);
    build.Template("material", "IsotropicMaterial")
        .MaterialProperty("MassDensity", 0)
        .MaterialProperty("SpecificHeat", 0)
        .MaterialProperty("ThermalConductivity", 0);
  }

  // The host as it holds an import model after the send and its meshing:
  // one collector of one element per primitive, carrying the primitive's
  // geometry and surface settings as attributes (points in millimetres,
  // other values as given, without units), with the materials, opticals, shell properties and
  // coordinate systems they refer to (origins given in metres, the host's millimetres).
  void BuildPrimitives(const BrennVorn::HostModel& model) {
    std::map<int, standin::EntityRef> materials;
    for (const auto& m : model.materials) {
      auto built = fem_.Material(m.GetId(), m.GetName(), "IsotropicMaterial");
      for (const auto& d : m.Properties().Doubles()) built.MaterialProperty(d.first, d.second);
      materials[m.GetId()] = built;
    }
    for (const auto* set : {&model.opticals, &model.advancedOpticals}) {
      for (const auto& o : *set) {
        auto built = fem_.Ssmo(
            o.GetId(), o.GetName(),
            set == &model.opticals ? "Optical Properties" : "Advanced Optical Properties");
        // Every optical value the host's template has, then the imported ones.
        std::map<std::string, double> values;
        for (const char* name :
             {"Infrared Emissivity", "Infrared Diffuse Bi-Directional Reflectance",
              "Infrared Diffuse Reflectivity", "Infrared Transparency", "Solar Absorptivity",
              "Solar Diffuse Bi-Directional Reflectance", "Solar Diffuse Reflectivity",
              "Solar Transparency",
              "Infrared Specular Reflectivity", "Solar Specular Reflectivity",
              "Index of Refraction", "emissivity"})
          values[name] = 0;
        for (const auto& d : o.Properties().Doubles()) values[d.first] = d.second;
        for (const auto& v : values) built.Double(v.first, v.second);
      }
    }
    for (const auto& p : model.physicals) {
      auto built = fem_.Physical(p.GetId(), p.GetName(), "Shell Property");
      for (const auto& d : p.Properties().Doubles()) built.Double(d.first, d.second);
    }
    std::map<int, standin::EntityRef> systems;
    for (const auto& c : model.coordSystems) {
      const auto& o = c.Origin();
      const auto& x = c.XDir();
      const auto& y = c.YDir();
      systems[c.GetId()] = fem_.Csys(c.GetId(), standin::CsysType::Rectangular,
                                     {o[0] * 1000, o[1] * 1000, o[2] * 1000}, {x[0], x[1], x[2]},
                                     {y[0], y[1], y[2]});
    }
    int element = 100000;
    for (const auto& p : model.primitives) {
      auto c = Primitive(p.GetName(), p.GetNeutralName(), element++);
      const auto& geometry = p.Properties();
      for (const auto& v : geometry.Ints()) c.Int(v.first, v.second);
      for (const auto& v : geometry.Bools()) c.Bool(v.first, v.second);
      for (const auto& v : geometry.Doubles()) c.Double(v.first, v.second);
      for (const auto& v : geometry.DoubleArrays())
        c.Point(v.first,
                {v.second.values[0] * 1000, v.second.values[1] * 1000, v.second.values[2] * 1000});
      for (const auto& r : geometry.References())
        if (r.first == "CSYS") c.CsysRef("CSYS", systems.at(r.second.id));
      const auto& surface = p.Properties2();
      for (const auto& v : surface.Ints()) c.Int(v.first, v.second);
      for (const auto& r : surface.References()) {
        if (r.first == "material")
          c.MaterialRef("material", materials.at(r.second.id));
        else
          c.Int(r.first, r.second.id);
      }
    }
  }

  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // A path in a folder of the test's own (CTest runs tests side by side), removed
  // with what it holds when the test ends.
  static std::string TempPath(const std::string& name) {
    const std::string dir = ScratchFolder();
    ::mkdir(dir.c_str(), 0700);
    return dir + "/" + name;
  }

  static std::string ScratchFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string dir = ::testing::TempDir() + "writer_" + std::to_string(::getpid()) + "_" +
                      test->test_suite_name() + "_" + test->name();
    for (char& c : dir)
      if (c == '/' && &c > dir.data() + ::testing::TempDir().size() - 1) c = '_';
    return dir;
  }

  standin::FemBuilder fem_;
  std::unique_ptr<BrennVorn::FeModel> model_;
  bool nodesMade_ = false;
  // A material of a kind that the writers skip: the primitives' default.
  standin::EntityRef noMaterial_;
};

}  // namespace writer_test
