// The mesh and material categories of the model setup check.
#include <string>
#include <vector>

#include "tests/check/setup/CheckFixture.h"

namespace BrennVorn {
namespace {

using check_test::CheckTest;
using check_test::kThermalFlowSolver;
using Lines = std::vector<std::string>;

class MeshChecksTest : public CheckTest {
 protected:
  Lines MeshFindings() { return Findings("Mesh Error Summary"); }
  Lines MaterialFindings() { return Findings("Material Error Summary"); }

  // A material with a valid conductivity.
  standin::MaterialBuilder Conductor(int label, const std::string& name,
                                     const std::string& className = "IsotropicMaterial") {
    // Conductivity is the one property set here. That is enough for a steady thermal run; a
    // transient one also asks for density and specific heat, as
    // RequiredPropertiesFollowTheSolution shows.
    auto material = Material(label, name, className);
    material.MaterialProperty("ThermalConductivity", 45.0);
    return material;
  }
};

TEST_F(MeshChecksTest, InheritedMaterialTypeMustBeAllowed) {
  Thermal();
  auto aniso = Conductor(1, "Aniso", "AnisotropicMaterial");
  // The empty reference leaves the mesh without a material of its own, so the type that gets
  // tested is the inherited one. The name "bricks" in the messages is the one SolidMesh gives when
  // the caller passes none.
  SolidMesh(standin::EntityRef()).Inherited(1, aniso);
  RunCheck();
  EXPECT_EQ(Lines{"Invalid material type assigned to mesh = bricks"}, MeshFindings());
  EXPECT_EQ(Lines{"Unsupported material type selected for material = Aniso"}, MaterialFindings());
}

// Counterpart of the test above: the same anisotropic material, now set directly on the mesh,
// gives no mesh finding. Only the mesh category is compared here.
TEST_F(MeshChecksTest, MaterialSetOnTheMeshIsNotTypeChecked) {
  Thermal();
  SolidMesh(Conductor(1, "Aniso", "AnisotropicMaterial"));
  RunCheck();
  EXPECT_EQ(Lines{"No Mesh Errors"}, MeshFindings());
}

TEST_F(MeshChecksTest, MeshWithoutMaterialOrWithoutElements) {
  Thermal();
  SolidMesh(standin::EntityRef());
  // A collector without elements must add no finding of its own, although it has no material
  // either. The expected list therefore names "bricks" alone.
  Fem().MeshCollector("Empty", "Solid").ElementCollector("none", "HEXA8");
  RunCheck();
  EXPECT_EQ(Lines{"There is no material assigned to mesh = bricks for thermal or flow calculation"},
            MeshFindings());
}

// The mesh is a solid with a valid material in each case, so the finding depends on whether that
// kind of mesh counts for the solver, analysis and type. Flow asks for 3D fluid elements, while
// Advanced Flow would also accept ducts, which is why their messages differ.
TEST_F(MeshChecksTest, UsableMeshDependsOnTheSolution) {
  struct Case {
    const char* solver;
    const char* analysis;
    const char* type;
    const char* recipe;  // nullptr: the catalogue's
    Lines findings;
  };
  const Case cases[] = {
      {kThermalFlowSolver, "Mapping", "Mapping", "SOLID187", {"No Mesh Errors"}},
      {"OTHER SOLVER",
       "Thermal",
       "Thermal",
       nullptr,
       {"There is no mesh in model to perform solution"}},
      {kThermalFlowSolver,
       "Flow",
       "Flow",
       nullptr,
       {"There are no 3D fluid elements or fluid mesh entity in model"}},
      {kThermalFlowSolver,
       "Flow",
       "Advanced Flow",
       nullptr,
       {"There are no duct or 3D fluid elements or fluid mesh entity in model"}},
      {kThermalFlowSolver,
       "Axisymmetric Thermal",
       "Axisymmetric Thermal",
       nullptr,
       {"There is no mesh in model to perform solution"}},
  };
  int id = 1;
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    // Each case needs a model holding just its own mesh, so the FEM part is replaced under a new
    // path (/w/1.fem, /w/2.fem and so on) and the simulation is dropped. MakeSolution fills sim_
    // again, so sim_ may be used only after that call.
    fem_.emplace(host_.Build().Fem("/w/" + std::to_string(id) + ".fem").Work());
    sim_.reset();
    MakeSolution(c.solver, c.analysis, c.type);
    sim_->Work();
    auto mesh = SolidMesh(Conductor(id, "Steel"), "bricks", id);
    if (c.recipe != nullptr) mesh.Recipe(c.recipe);
    ++id;
    RunCheck();
    EXPECT_EQ(c.findings, MeshFindings()) << c.analysis << " " << c.type;
  }
}

// Thickness must be known for the whole mesh. The physical property has its thickness switched
// off, which leaves the associated data of the single elements as the source. With data on element
// 1 only, element 2 is uncovered and the mesh is reported once.
TEST_F(MeshChecksTest, ShellThicknessFromAssociatedData) {
  Thermal();
  auto steel = Conductor(1, "Steel");
  auto shell = Sim().Physical(5, "Skin", "Shell Property").Bool("element thickness", false);
  auto nodes = Fem().Nodes();
  // Places the nodes in a zigzag: node 1 at (1, 1, 0), node 2 at (2, 0, 0), node 3 at (3, 1, 0)
  // and so on. The two elements share nodes 3 and 4.
  for (int n = 1; n <= 6; ++n) nodes.Node(n, n, n % 2, 0);
  auto plates =
      Fem().MeshCollector("Shells", "Shell").ElementCollector("plates", "QUAD4 Thin Shell");
  plates.Element(1, {1, 2, 3, 4})
      .Element(2, {3, 4, 5, 6})
      .Int("type", 0)
      .Int("thickness definition", 0)
      .PhysicalRef("Shell Property", shell)
      .Bool("element associated data override", true)
      .MaterialRef("material", steel)
      .Ead(1, standin::ead::Thicknesses({1, 1, 1, 1}));
  RunCheck();
  EXPECT_EQ(Lines{"There is no thickness applied to mesh = plates for thermal calculations"},
            MeshFindings());

  host_.Recorder().Clear();
  // Element 2 now has thicknesses too, so both elements are covered and the finding goes away.
  // Corner values that differ within one element, 1 and 2 here, are accepted.
  plates.Ead(2, standin::ead::Thicknesses({1, 2, 1, 2}));
  RunCheck();
  EXPECT_EQ(Lines{"No Mesh Errors"}, MeshFindings());
}

// Falling back to the first gas must also reach the material category: Air has the density and
// viscosity a plain Flow solution needs, so no material finding follows. The mesh has no material
// reference of its own, yet the mixture keeps it from being reported as lacking one.
TEST_F(MeshChecksTest, MixtureWithoutMixtureSupportUsesItsFirstGas) {
  MakeSolution(kThermalFlowSolver, "Flow", "Flow");
  auto gas = Material(2, "Air", "FluidMaterial");
  gas.MaterialProperty("MassDensity", 1.2).MaterialProperty("DynamicVisc", 1.8e-5);
  auto mixture = Sim().Ssmo(7, "Blend", "Homogeneous Gas Mixture").MaterialRef("Gas 1", gas);
  SolidMesh(standin::EntityRef()).Int("type", 1).SsmoRef("homogeneous mixture", mixture);
  RunCheck();
  EXPECT_EQ(Lines{"Mixture not supported for mesh = bricks, using first mixture material"},
            MeshFindings());
  EXPECT_EQ(Lines{"No Material Errors"}, MaterialFindings());
}

// The pending update is the only finding, so the rest of the mesh is still accepted.
TEST_F(MeshChecksTest, PendingUpdateIsAWarning) {
  Thermal();
  Fem().UpdatePending();
  SolidMesh(Conductor(1, "Steel"));
  RunCheck();
  EXPECT_EQ(Lines{"There is a model update pending"}, MeshFindings());
}

TEST_F(MeshChecksTest, ThickWallDuctSections) {
  struct Case {
    const char* section;
    Lines findings;
  };
  const Case cases[] = {
      {"Box", {"No Mesh Errors"}},
      {"Rod", {"Duct with thick wall will be converted to duct for mesh = pipe Rod"}},
  };
  Thermal("Advanced Thermal");
  auto water = Material(1, "Water", "FluidMaterial");
  auto steel = Conductor(2, "Steel");
  auto nodes = Fem().Nodes();
  nodes.Node(1, 0, 0, 0).Node(2, 1, 0, 0);
  int id = 1;
  for (const Case& c : cases) {
    auto section = Fem().Section(c.section, c.section);
    Fem()
        .MeshCollector(std::string("Ducts ") + c.section, "Duct")
        .ElementCollector(std::string("pipe ") + c.section, "DUCT")
        .Element(id++, {1, 2})
        .Section("section", section)
        .Beam(false)
        .BeamSection(false, standin::SectionEnd{section})
        .Int("type", 1)
        .MaterialRef("fluid material", water)
        .MaterialRef("thick wall material", steel);
  }
  // One run covers both ducts. Since the whole list must equal the Rod message, the Box duct is
  // shown to add nothing; a finding for it would make the list longer.
  RunCheck();
  EXPECT_EQ(cases[1].findings, MeshFindings());
}

// The two ends use sections of different types, Tube fore and Rod aft. The message names the mesh,
// not the sections or the element.
TEST_F(MeshChecksTest, TaperedBeamNeedsOneSectionType) {
  Thermal();
  auto tube = Fem().Section("Tube", "T1");
  auto rod = Fem().Section("Rod", "R1");
  auto nodes = Fem().Nodes();
  nodes.Node(1, 0, 0, 0).Node(2, 1, 0, 0);
  Fem()
      .MeshCollector("Beams", "Beam")
      .ElementCollector("spar", "BEAM")
      .Element(1, {1, 2})
      .TaperedSection("section", tube, rod)
      .Beam(true)
      .BeamSection(true, standin::SectionEnd{tube}, standin::SectionEnd{rod})
      .MaterialRef("material", Conductor(1, "Steel"));
  RunCheck();
  EXPECT_EQ(Lines{"Mesh = spar has different fore and aft section types"}, MeshFindings());
}

// One associated data record holds both a thickness and a material angle, and each gives its own
// message, thickness first. The shell has no material, but that adds no third line.
TEST_F(MeshChecksTest, AssociatedDataOfShellType1IsNotSupported) {
  Thermal();
  auto nodes = Fem().Nodes();
  for (int n = 1; n <= 3; ++n) nodes.Node(n, n, n % 2, 0);
  Fem()
      .MeshCollector("Shells", "Shell")
      .ElementCollector("skin", "TRI3 Thin Shell")
      .Element(1, {1, 2, 3})
      .Int("type", 1)
      .Bool("element associated data override", true)
      .Ead(1, standin::ead::Thicknesses({1, 1, 1}).MaterialAngle(30));
  RunCheck();
  const Lines expected = {
      "Element associated data thicknesses not supported for mesh = skin",
      "Element associated data material orientation not supported for mesh = skin"};
  EXPECT_EQ(expected, MeshFindings());
}

// Adds nothing to its base; it gives the material tests their own suite name while keeping
// Conductor, MeshFindings and MaterialFindings.
class MaterialChecksTest : public MeshChecksTest {};

// Water has neither density, viscosity nor specific heat, and none of them is reported. The
// negative conductivity is the only thing found, and it is reported as invalid, not as missing.
TEST_F(MaterialChecksTest, FluidInASteadyThermalSolutionOnlyHasItsConductivityTested) {
  Thermal();
  auto water = Material(1, "Water", "FluidMaterial");
  water.MaterialProperty("ThermalConductivity", -0.5);
  SolidMesh(water);
  RunCheck();
  EXPECT_EQ(Lines{"Invalid Thermal Conductivity value specified for material = Water"},
            MaterialFindings());
}

TEST_F(MaterialChecksTest, ThermalExpansionIsNeededWithBuoyancy) {
  for (bool buoyancy : {false, true}) {
    host_.Recorder().Clear();
    MakeSolution(kThermalFlowSolver, "Flow", "Flow").Bool("Buoyancy", buoyancy);
    // The mesh and its material are made in the first pass only and stay in the model for the
    // second. Only the solution changes, so the new finding in the second pass comes from Buoyancy
    // alone.
    if (!buoyancy) {
      auto air = Material(1, "Air", "FluidMaterial");
      air.MaterialProperty("MassDensity", 1.2).MaterialProperty("DynamicVisc", 1.8e-5);
      SolidMesh(air);
    }
    RunCheck();
    EXPECT_EQ(buoyancy ? Lines{"There is no Thermal Expansion specified for material = Air"}
                       : Lines{"No Material Errors"},
              MaterialFindings());
  }
}

TEST_F(MaterialChecksTest, RequiredPropertiesFollowTheSolution) {
  struct Case {
    int solutionType;  // 1: transient
    Lines findings;
  };
  const Case cases[] = {
      {0, {"There is no Thermal Conductivity specified for material = Steel"}},
      {1,
       {"There is no Thermal Conductivity specified for material = Steel",
        "There is no Mass Density specified for material = Steel",
        "There is no Specific Heat specified for material = Steel"}},
  };
  // Steel has no properties at all and is made once, before the loop. The steady pass asks for
  // conductivity only; the transient pass adds density and specific heat, in that order.
  SolidMesh(Material(1, "Steel"));
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal().Int("Solution Type", c.solutionType);
    RunCheck();
    EXPECT_EQ(c.findings, MaterialFindings()) << c.solutionType;
  }
  // The two materials' warnings and the one for a model without loads.
  EXPECT_EQ(3, warnings_);
  EXPECT_EQ(1, errors_);
}

// The limits differ by property: density must be above zero, so 0.0 is refused, while specific
// heat may be zero and is refused here for being -1.0. Conductivity given as a curve over two
// points is accepted.
TEST_F(MaterialChecksTest, ValuesOutOfRange) {
  MakeSolution(kThermalFlowSolver, "Flow", "Flow");
  auto water = Material(1, "Water", "FluidMaterial");
  water.MaterialProperty("MassDensity", 0.0)
      .MaterialProperty("DynamicVisc", 1e-3)
      .MaterialProperty("SpecificHeat", -1.0)
      .MaterialPropertyCurve("ThermalConductivity", {{300, 0.6}, {350, 0.65}});
  SolidMesh(water);
  // Mode 1 selects the long form, where each finding takes two entries: the material's name, then
  // the fault with its remedy. The name is repeated for the second finding. The line break inside
  // a message belongs to that one entry.
  RunCheck(0, 1);
  const Lines expected = {
      "Material = Water",
      "Invalid Mass Density value specified. Modify material\nby specifying a value greater than "
      "0.0.",
      "Material = Water",
      "Invalid Specific Heat Constant Pressure value specified. Modify material\nby specifying a "
      "value greater than or equal to 0.0."};
  EXPECT_EQ(expected, MaterialFindings());
}

}  // namespace
}  // namespace BrennVorn
