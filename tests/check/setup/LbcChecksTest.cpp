// The load-and-constraint category of the model setup check and the checks of
// the elements behind each load.
#include <string>
#include <vector>

#include "tests/check/setup/CheckFixture.h"

namespace BrennVorn {
namespace {

using check_test::CheckTest;
using check_test::kThermalFlowSolver;
using Lines = std::vector<std::string>;

constexpr int kLoads = 1;

// Each test builds the active solution first, then its loads, then calls RunCheck() and compares
// the listing. Load() dereferences the optional that MakeSolution() fills, so calling it before
// Thermal() or MakeSolution() is undefined behavior. Each MakeSolution() call replaces that
// builder, so later loads go to the newest solution.
class LbcChecksTest : public CheckTest {
 protected:
  // Severity lines and empty lines are dropped here, so tests of WARNING against ERROR read
  // Category() instead. A category without problems still yields one line, "No Load and Constraint
  // Errors", and a missing heading yields a "<no heading ...>" line rather than an empty list.
  Lines LbcFindings() { return Findings("Load and Constraint Error Summary"); }

  // A load of the active solution whose neutral name is its card name.
  standin::LbcBuilder Load(const std::string& name, const std::string& card) {
    // The card doubles as the type name, which the messages print before the load name: card "Heat
    // Load" and name "Flux" give "Heat Load = Flux".
    return Solution().Lbc(kLoads, name, card).TypeName(card);
  }

  // Solid element 1 ("SOL_8"), shell element 2 ("TNS_4") and beam element 3 ("BEM_2").
  void ThreeMeshes() {
    // The solid uses nodes 101 to 108 and the shell nodes 1 to 4, so the labels do not collide.
    // The beam shares nodes 1 and 2 with the shell. The FEM outlives a change of solution, so
    // tests that loop over cases call this once, before the loop.
    auto steel = Material(1, "Steel");
    SolidMesh(steel);
    auto nodes = Fem().Nodes();
    for (int n = 1; n <= 4; ++n) nodes.Node(n, n, n % 2, 0);
    Fem()
        .MeshCollector("Shells", "Shell")
        .ElementCollector("plates", "QUAD4 Thin Shell")
        .Element(2, {1, 2, 3, 4})
        .Int("type", 1)
        .Bool("element associated data override", false);
    auto rod = Fem().Section("Rod", "R1");
    Fem()
        .MeshCollector("Beams", "Beam")
        .ElementCollector("rods", "BEAM")
        .Element(3, {1, 2})
        .Section("section", rod)
        .MaterialRef("material", steel);
  }
};

// The same unmeshed load is checked twice: without a fluid mesh it counts as an error, and once a
// fluid mesh load exists it is only a warning.
TEST_F(LbcChecksTest, UnmeshedHeatLoadDependsOnAFluidMesh) {
  Thermal();
  Load("Flux", "Heat Load").Int("Control Heater", 0).Meshed(false, false);
  RunCheck();
  EXPECT_EQ(Lines{"There are no elements on some of the underlying geometry for Heat Load = Flux"},
            LbcFindings());
  EXPECT_EQ(1, errors_ - 1);  // besides the missing mesh

  // Category() stops at the first matching heading, so without clearing, the second read would
  // return the section of the first run.
  host_.Recorder().Clear();
  Load("Domain", "Fluid Mesh");
  RunCheck(0, 1);
  // Mode 1 puts the load on a line of its own and the longer message after it, while the default
  // mode 2 joins both in one line. The message is a single entry with a line break inside, so two
  // entries are expected.
  const Lines expected = {
      "Heat Load = Flux",
      "There are no elements on some of the underlying geometry.\nMake sure all geometry is meshed "
      "or fluid mesh is defined."};
  EXPECT_EQ(expected, LbcFindings());
  // Index 1 holds the severity. A missing heading returns a single entry, so at() throws and the
  // test fails instead of reading past the end.
  EXPECT_EQ("WARNING", Category("Load and Constraint Error Summary").at(1));
}

// With the same geometry state and a fluid mesh present, a thermal zone stays an error where a
// heat load drops to a warning.
TEST_F(LbcChecksTest, ThermalZoneIsNotFluidMeshTolerant) {
  Thermal();
  Load("Zone", "Thermal Zone").Meshed(false, false);
  Load("Domain", "Fluid Mesh");
  RunCheck();
  EXPECT_EQ("ERROR", Category("Load and Constraint Error Summary").at(1));
}

// A flow solution is warned only while the block-flow setting is off, a thermal one is warned with
// it off as well, and a mapping solution is not warned.
TEST_F(LbcChecksTest, NothingAppliedDependsOnTheSolution) {
  struct Case {
    const char* analysis;
    const char* type;
    bool blockFlow;
    bool warned;
  };
  const Case cases[] = {{"Thermal", "Thermal", false, true},
                        {"Flow", "Flow", true, false},
                        {"Flow", "Flow", false, true},
                        {"Mapping", "Mapping", false, false}};
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    // MakeSolution() turns the block-flow setting off, so the case value has to be set after it.
    MakeSolution(kThermalFlowSolver, c.analysis, c.type)
        .Bool("Non-fluid 2D and 3D Elements Block Flow", c.blockFlow);
    RunCheck();
    EXPECT_EQ(c.warned ? 1 : 0, CountListed("There is no load or constraint applied to the model"))
        << c.analysis << " " << c.blockFlow;
  }
}

// The load does sit on an existing element, number 1 from ThreeMeshes(), so the warning comes from
// its being a report and not from an empty selection.
TEST_F(LbcChecksTest, ReportsCountAsNothingApplied) {
  Thermal();
  ThreeMeshes();
  Load("Per element", "Report per Element").Distribution({}).At(1, 1, 0, {});
  RunCheck();
  EXPECT_EQ(Lines{"There is no load or constraint applied to the model"}, LbcFindings());
}

// A controller of -1 means none is selected, which is reported for "Advanced Flow" but accepted
// for "Flow". A selected but unsupported one, here 5, is reported for "Flow" too.
TEST_F(LbcChecksTest, FanControllerByFlowSolution) {
  struct Case {
    const char* type;
    int controller;
    Lines findings;
  };
  const Case cases[] = {
      {"Advanced Flow", -1, {"There is no thermostat or fan controller selected for Inlet = In"}},
      {"Flow", -1, {"No Load and Constraint Errors"}},
      {"Flow", 5, {"Unsupported fan speed controller for Inlet = In"}},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    MakeSolution(kThermalFlowSolver, "Flow", c.type);
    Load("In", "Inlet")
        .Int("Controller Type", 2)
        .Int("Fan Speed Controller", c.controller)
        .Int("Inlet Conditions", -1)
        .Int("Scalar", 0)
        .Distribution({})
        .At(0, 1, 0, {});
    RunCheck();
    EXPECT_EQ(c.findings, LbcFindings()) << c.type << " " << c.controller;
  }
}

// Two scalars with three fractions is a count mismatch. No scalars with one fraction also differs
// in count, but gives only the "no scalar or fraction" finding, so an empty list takes precedence.
TEST_F(LbcChecksTest, ScalarListsOfInitialFlowConditions) {
  struct Case {
    std::vector<int> scalars;
    std::vector<double> fractions;
    const char* finding;
  };
  const Case cases[] = {
      {{1, 2},
       {0.1, 0.2, 0.7},
       "Invalid number of scalars or fractions selected for Initial 3D "
       "Flow Conditions = Init"},
      {{}, {0.1}, "There is no scalar or fraction selected for Initial 3D Flow Conditions = Init"},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    MakeSolution(kThermalFlowSolver, "Flow", "Advanced Flow");
    Load("Init", "Initial 3D Flow Conditions")
        .Int("Initial Scalar", 2)
        .IntArray("Scalar List", c.scalars)
        .DoubleArray("Scalar to Mixture Mass Fractions", c.fractions)
        .Distribution({})
        .At(0, 1, 0, {});
    RunCheck();
    EXPECT_EQ(Lines{c.finding}, LbcFindings());
  }
}

// Both sides ask for a wall function, yet one finding is expected for the load, not one per side.
TEST_F(LbcChecksTest, EmbeddedSurfaceInLaminarFlowWarnsOnce) {
  MakeSolution(kThermalFlowSolver, "Flow", "Flow").Int("Viscous Model", 0);
  Load("Plate", "Embedded Flow Surface")
      .Bool("Top Surface Slip Wall", false)
      .Bool("Top Surface Use Wall Function", true)
      .Bool("Bottom Surface Slip Wall", false)
      .Bool("Bottom Surface Use Wall Function", true)
      .Distribution({})
      .At(0, 1, 0, {});
  RunCheck();
  EXPECT_EQ(Lines{"Wall function not supported for laminar flow for Embedded Flow Surface = Plate"},
            LbcFindings());
}

// The limit is inclusive: 1024 characters pass and 1025 are invalid. Length 0 has its own message,
// for a file that was not selected.
TEST_F(LbcChecksTest, TemperatureFileNameLength) {
  struct Case {
    std::size_t length;
    Lines findings;
  };
  const Case cases[] = {
      {1024, {"No Load and Constraint Errors"}},
      {1025, {"Invalid file name or directory specified for Temperature = Hot"}},
      {0, {"There is no file or directory selected for Temperature = Hot"}},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal();
    Load("Hot", "Temperature")
        .Int("Option", 1)
        .Text("Temperature File", std::string(c.length, 'f'))
        .Distribution({})
        .At(0, 1, 0, {});
    RunCheck();
    EXPECT_EQ(c.findings, LbcFindings()) << c.length;
  }
}

// Two surface meshes give one finding that names neither load, so the check reports the missing
// fluid mesh once per model.
TEST_F(LbcChecksTest, SurfaceMeshesWithoutFluidMesh) {
  MakeSolution(kThermalFlowSolver, "Flow", "Flow");
  Load("Skin 1", "Fluid Surface Mesh");
  Load("Skin 2", "Fluid Surface Mesh");
  RunCheck();
  EXPECT_EQ(Lines{"Fluid mesh definition must exist when surface mesh definitions are created"},
            LbcFindings());
}

// Meshed() is not called, and the load's default state counts as geometry that already has
// elements, although the FEM itself has none.
TEST_F(LbcChecksTest, FluidMeshOnMeshedGeometry) {
  MakeSolution(kThermalFlowSolver, "Flow", "Flow");
  Load("Domain", "Fluid Mesh").Int("Fluid Material", 1);
  RunCheck();
  EXPECT_EQ(Lines{"Mesh already exists on the underlying geometry for Fluid Mesh = Domain"},
            LbcFindings());
}

// Both selections point at solid element 1. Once it is ignored nothing valid remains, hence two
// findings. Each appears once despite the two selections, and the comparison also fixes their
// order.
TEST_F(LbcChecksTest, RadiationIgnoresSolidElements) {
  Thermal();
  ThreeMeshes();
  Load("Cavity", "Enclosure Radiation")
      .Int("Calculation Method", 1)
      .Distribution({})
      .At(1, 1, 0, {}, 1)
      .At(1, 1, 0, {}, 2);
  RunCheck();
  const Lines expected = {
      "There are no valid elements on the underlying geometry for Enclosure Radiation = Cavity",
      "Selected 3D elements will be ignored for Enclosure Radiation = Cavity"};
  EXPECT_EQ(expected, LbcFindings());
}

// Selection 1 is always a face of shell element 2 and valid, so the outcome depends on selection 2
// alone. The message then ends in "selection 2" to tell the sides apart.
TEST_F(LbcChecksTest, SelectionsOfTwoSidedLoads) {
  struct Case {
    int type;     // location type of selection 2
    int element;  // its element
    Lines findings;
  };
  const Case cases[] = {
      {3, 2, {"No Load and Constraint Errors"}},  // an edge of a shell
      {2,
       3,
       {"There are no valid elements on the underlying geometry for Transverse Gradient Pair = "
        "Pair selection 2"}},  // a face of a beam
  };
  ThreeMeshes();
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal();
    Load("Pair", "Transverse Gradient Pair")
        .Distribution({})
        .At(2, 2, 0, {}, 1)
        .At(c.type, c.element, 1, {}, 2);
    RunCheck();
    EXPECT_EQ(c.findings, LbcFindings()) << c.type;
  }
}

// Selection 3 alone does not satisfy the check; adding selection 1 does. The finding carries no
// selection number, unlike the one for two-sided loads.
TEST_F(LbcChecksTest, PairedSelectionsOfRadiativeHeating) {
  struct Case {
    std::vector<int> validSelections;
    Lines findings;
  };
  const Case cases[] = {
      {{1, 3}, {"No Load and Constraint Errors"}},
      {{3},
       {"There are no valid elements on the underlying geometry for Selected Elements Radiative "
        "Heating = Sun"}},
  };
  ThreeMeshes();
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal("Advanced Thermal");
    auto load = Load("Sun", "Selected Elements Radiative Heating")
                    .Int("Calculation Method", 0)
                    .Meshed(false, false)
                    .Distribution({});
    // Every selection gets the same shell face, so the cases differ only in which selection
    // numbers are filled.
    for (int selection : c.validSelections) load.At(2, 2, 0, {}, selection);
    RunCheck();
    EXPECT_EQ(c.findings, LbcFindings());
  }
}

}  // namespace
}  // namespace BrennVorn
