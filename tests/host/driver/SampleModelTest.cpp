// The bundled states under tests/data/host/ (the sample and the fixtures of the
// model check) are made here from the stand-in's builders, so they always are
// states the host can hold. When the builder or the state file changes,
// regenerate them with
//   VORNHOST_WRITE_SAMPLE=1 ctest -R SampleModel
// and review the difference.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <string>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using Trel::Caeapi::kConstraints;
using Trel::Caeapi::kLoads;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";

// The thermal material properties a job leaves unset.
void UnsetOptionalProperties(standin::MaterialBuilder& material) {
  for (const char* name :
       {"LatentHeat", "PhaseTemp", "PhaseTempRange", "PhaseSpecificHeat", "IrScatterCoeff",
        "IrExtinctCoeff", "SolarScatterCoeff", "SolarExtinctCoeff", "ElecResist"}) {
    material.MaterialProperty(name, 0.0).Unset();
  }
}

// Tables of property settings, applied to a property set kind by kind.
struct IntSetting {
  const char* name;
  int value;
};
struct DoubleSetting {
  const char* name;
  double value;
  standin::Dims dims;
};
struct BoolSetting {
  const char* name;
  bool value;
};

template <class Target>
void Apply(Target& target, std::initializer_list<IntSetting> ints,
           std::initializer_list<DoubleSetting> doubles, std::initializer_list<BoolSetting> bools) {
  for (const IntSetting& s : ints) target.Int(s.name, s.value);
  for (const DoubleSetting& s : doubles) target.Double(s.name, s.value, s.dims);
  for (const BoolSetting& s : bools) target.Bool(s.name, s.value);
}

// The rest of what a thermal transient solution carries from its dialog: no
// steady-state loads, initial or restart files, time tables or articulation,
// temperatures and fluxes as results.
void SetSolutionDefaults(standin::SolutionBuilder& solution) {
  const standin::Dims none;
  Apply(solution,
        {{"Run Files Root Name", 0},
         {"Transient Thermal Loads to Use for Steady State", 0},
         {"Thermostat", 0},
         {"Transient Thermal Loads to Use for Steady State Initial Conditions", 0},
         {"Conduction Capacitance Duct", 0},
         {"Thermal Couplings", 0},
         {"Convection Couplings", 0},
         {"Black Body View Factors", 0},
         {"Radiative Conductances", 0},
         {"Solar and Orbital View Factors", 0},
         {"Solar and Orbital Heat Fluxes", 0},
         {"Integration Method", 0},
         {"Thermal Number of Steps", 360},
         {"Thermal Number of Results", 60},
         {"Number per Cycle", 60},
         {"Number per Time Interval", 60},
         {"Articulation Time Step Option", 0},
         {"Articulation Number of Time Steps", 1},
         {"Temperature Results Location", 0},
         {"Conductive Fluxes Results Location", 0},
         {"Temperature Gradients Results Location", 0}},
        {{"Use Loads at Time", 0.0, dims::Time()},
         {"Ambient Conditions Pressure", 101.325, dims::Pressure()},
         {"Fluid Temperature", 20.0, dims::Temperature()},
         {"Radiative Environment Temperature", 20.0, dims::Temperature()},
         // 9.81 m/s^2 in the host's mm/s^2.
         {"Gravitational Acceleration", 9810.0, dims::Make(-2, 1, 0, 0, 0, 0, 0, "Acceleration")},
         {"Initial Temperature Value", 20.0, dims::Temperature()},
         {"Initial Conditions Use Loads at Time", 0.0, dims::Time()},
         {"End Solve if Temperature Between Cycles less than", 0.01, dims::TemperatureDifference()},
         {"End Solve if Temperature Between Time Intervals less than", 0.01,
          dims::TemperatureDifference()},
         {"Thermal Time Step vs. Time Table", 10.0, dims::Time()},
         {"Maximum Temperature Change", 1.0, dims::TemperatureDifference()},
         {"Thermal Output Time Variation", 60.0, dims::Time()},
         {"Cyclic Output Time Variation", 60.0, dims::Time()},
         {"Run to Steady State Output Time Variation", 60.0, dims::Time()},
         {"Articulation Start Time", 0.0, dims::Time()},
         {"Articulation End Time", 3600.0, dims::Time()},
         {"Articulation Calculation Interval", 60.0, dims::Time()},
         {"Articulation Interval vs Time Table", 60.0, dims::Time()}},
        {{"Run Solution in Parallel", false},
         {"Restart Options", false},
         {"Results for Last Cycle Only", false},
         {"Temperatures", true},
         {"Min/Max Temperatures and Occurrence Times", false},
         {"Conductive Fluxes", true},
         {"Temperature Gradients", false},
         {"Total Loads and Fluxes", true},
         {"Residuals", false},
         {"Free and Forced Convection Coefficients", false},
         {"Joule Data", false},
         {"Phase Change Quality", false},
         {"RC Products", false},
         {"View factors Sums", false},
         {"Apparent Temperatures", false},
         {"Radiances", false},
         {"Fluences", false},
         {"Net Radiative Fluxes", false},
         {"Radiosity Fluxes", false},
         {"Irradiance Fluxes", false},
         {"Velocities Duct", false},
         {"Pressures Duct", false},
         {"Densities Duct", false},
         {"Mass Flows Duct", false},
         {"Reynold Numbers", false},
         {"Radiative Absorbed Fluxes", false},
         {"Radiative Incident Fluxes", false},
         {"Radiative Transmitted Fluxes", false},
         {"Radiative Reflected Fluxes", false}});
  solution.MultiText("Description", {"Bracket cooled by a film on the plate's underside"})
      .IntArray("Advanced Parameters", {})
      .IntArray("Generic Entities", {})
      .IntArray("Ablation-Charring Material", {})
      .Vector("Gravity Direction", {0.0, 0.0, -1.0})
      .Text("Results Directory", "")
      .Text("TEMPF File", "")
      .Text("Restart Directory", "")
      .Text("Select File", "")
      .DoubleArray("Thermal Output Times", {})
      .DoubleArray("Cyclic Output Times", {})
      .DoubleArray("Run to Steady State Output Times", {})
      .DoubleArray("Articulation Times", {});
}

// The solver parameters of a thermal solution at their usual settings; the
// flow, coupled and spectral ones are carried but not used.
void SetSolverParameters(standin::PropertySetHandle parameters) {
  const standin::Dims none;
  Apply(parameters,
        {{"Steady State - Convergence Criteria", 0},
         {"Heat Imbalance Option", 0},
         {"Thermal Steady State - Iteration Limit", 100},
         {"Thermal Transient - Iteration Limit", 20},
         {"Conjugate Gradient Solver Iteration Limit", 1000},
         {"Convergence Matrix Fill Value", 0},
         {"Solver Selection", 0},
         {"Steady State - Relaxation Time Step", 0},
         {"Transient - Time Integration Scheme", 0},
         {"Time Step Stability Criteria", 0},
         {"Convergence Criteria", 0},
         {"3D Flow Steady State - Iteration Limit", 500},
         {"3D Flow Transient - Iteration Limit", 50},
         {"Momentum Advection Scheme", 1},
         {"Momentum Limiter Option", 0},
         {"Energy Advection Scheme", 1},
         {"Energy Limiter Option", 0},
         {"K-Epsilon Advection Scheme", 0},
         {"K-Epsilon Limiter Option", 0},
         {"Scalars and Humidity Advection Scheme", 0},
         {"Scalars and Humidity Limiter Option", 0},
         {"Buoyancy Model", 0},
         {"Communication Frequency", 1},
         {"View Factor Adjustment", 1},
         {"Small View Factors", 0},
         {"Element Subdivision", 0},
         {"Number of Axisymmetric Segments", 12},
         {"Bands", 0},
         {"Total Number of Bands", 1},
         {"Number of Bands in Range", 1},
         {"Spectral Model", 0}},
        {{"Steady State - Maximum Temperature Change", 0.01, dims::TemperatureDifference()},
         {"Global Fraction", 0.01, none},
         {"Absolute", 1e5, dims::Power()},
         {"Transient - Maximum Temperature Change", 0.01, dims::TemperatureDifference()},
         {"Convergence Criterion", 1e-6, none},
         {"Relaxation Factor", 1.0, none},
         {"Time Step", 1.0, dims::Time()},
         {"Time Step Factor", 1.0, none},
         {"Maximum CFL Number", 1.0, none},
         {"Maximum Residuals", 1e-4, none},
         {"Global Heat Imbalance Fraction", 0.01, none},
         {"Restart Temperature Change for Steady State", 1.0, dims::TemperatureDifference()},
         {"Maximum Normalized Velocity Change", 0.01, none},
         {"Maximum Normalized Pressure Change", 0.01, none},
         {"Restart Temperature Change for Transient", 1.0, dims::TemperatureDifference()},
         {"Global Relaxation Factor", 1.0, none},
         {"Mass Relaxation Factor", 1.0, none},
         {"Fluids Relaxation Factor", 1.0, none},
         {"Turbulence Relaxation Factor", 1.0, none},
         {"Vents Relaxation Factor", 0.5, none},
         {"Screen Resistance Relaxation Factor", 0.5, none},
         {"Fan Curves (I/O/Internal Fans) Relaxation Factor", 0.5, none},
         {"Fan Curves (Recirculation Fans) Relaxation Factor", 0.5, none},
         {"Momentum Limiter", 1.0, none},
         {"Energy Limiter", 1.0, none},
         {"K-Epsilon Limiter", 1.0, none},
         {"Scalars and Humidity Limiter", 1.0, none},
         {"Coupled Solver Maximum Temperature Change", 0.01, dims::TemperatureDifference()},
         {"Coupled Solver Global Heat Imbalance Fraction", 0.01, none},
         {"View Factors less than", 1e-5, none},
         {"Sum of Disposed View Factors less than", 0.001, none},
         // The spectral settings as the host holds them: the black body's
         // temperatures of 100 K, 6000 K and the sun's 5800 K in degrees
         // Celsius; the wavelengths of 0.1, 100 and 4 micrometres, which
         // every unit system gives in micrometres.
         {"Minimum Black Body Temperature", -173.15, dims::Temperature()},
         {"Maximum Black Body Temperature", 5726.85, dims::Temperature()},
         {"Black Body Temperature", 5526.85, dims::Temperature()},
         {"Minimum Wavelength", 0.1, none},
         {"Maximum Wavelength", 100.0, none},
         {"Solar to IR Transition Wavelength", 4.0, none},
         {"Solar Intensity Table", 1367.0, none}},
        {{"Steady State - Heat Imbalance", true},
         {"Convergence Trace", false},
         {"Global Heat Imbalance Fraction Option", false},
         {"Freeze Flow Field at Convergence for Steady State", false},
         {"Restart Flow Field for Steady State", false},
         {"Freeze Flow Field for Transient", false},
         {"Restart Flow Field for Transient", false},
         {"Use Radiation Patches", false},
         {"On Screen Rendering", false},
         {"Ignore specular and transparent effects for radiation request calculations", false},
         {"Allow all elements to shadow for orbital solar and radiative heating requests", false},
         {"Use Segregated Radiation Solver", false},
         {"Close End of Beams", false},
         {"Solar Intensity versus Wavelength", false}});
  parameters.DoubleArray("Black Body Temperature Table", {})
      .DoubleArray("Wavelength Breakpoint Table", {});
}

// What a fixture state lacks against the sample, for the model check: a
// property that is only ignored (a warning) or a mesh the solver cannot use (an
// error).
enum class Flaw { kNone, kSteelWithoutSpecificHeat, kBlockWithoutMaterial };

// A bracket: a 200 x 100 mm aluminium base plate, 3 mm thick, of two thin-shell
// quads carrying a 100 x 100 x 50 mm steel block, heated by an electronics box
// (25 W) on the block and cooled by a film (12 W/(m^2*K), 20 degC) on the
// plate's underside; a one-hour transient from room temperature.
//
// Every value is in the metric host's units: mm, kg, s and degrees Celsius.
// So a density counts in kg/mm^3, a power in kg*mm^2/s^3 (1e-6 W), a
// conductivity in 1e-3 W/(m*K), a specific heat in mm^2/(s^2*K) and a pressure
// in kg/(mm*s^2) (kPa); a film coefficient, kg/(s^3*K), keeps its SI number.
void BuildBracket(standin::Host& host, Flaw flaw) {
  auto& b = host.Build();
  auto fem =
      b.Fem("/jobs/bracket/bracket_fem1.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  auto aluminium = fem.Material(1, "Aluminum_6061", "IsotropicMaterial")
                       .MaterialPropertyCurve("ThermalConductivity",
                                              {{-50.0, 150e3}, {20.0, 167e3}, {100.0, 175e3}},
                                              dims::Conductivity())
                       .Double("MassDensity", 2.7e-6, dims::Density())
                       .Double("SpecificHeat", 896e6, dims::SpecificHeat());
  auto steel = fem.Material(2, "Steel", "IsotropicMaterial")
                   .MaterialProperty("ThermalConductivity", 45e3, dims::Conductivity())
                   .Double("MassDensity", 7.85e-6, dims::Density())
                   .Double("SpecificHeat", 460e6, dims::SpecificHeat());
  if (flaw == Flaw::kSteelWithoutSpecificHeat) steel.Unset();  // the specific heat
  UnsetOptionalProperties(aluminium);
  UnsetOptionalProperties(steel);
  // The thermal physical properties belong to the simulation.
  auto sim = b.Sim("/jobs/bracket/bracket_sim1.sim", fem);
  auto plate = sim.Physical(1, "Plate_3mm", "Shell Property")
                   .Double("element thickness", 3.0, dims::Length())
                   .Bool("nonstructural mass control", false)
                   .Double("nonstructural mass", 0.0)
                   .MaterialRef("nonstructural mass material", standin::EntityRef());

  // Plate nodes 1-6 in the z = 0 plane; the block stands on nodes 2, 3, 6, 5.
  auto nodes = fem.Nodes();
  nodes.Node(1, 0.0, 0.0, 0.0).Node(2, 100.0, 0.0, 0.0).Node(3, 200.0, 0.0, 0.0);
  nodes.Node(4, 0.0, 100.0, 0.0).Node(5, 100.0, 100.0, 0.0).Node(6, 200.0, 100.0, 0.0);
  nodes.Node(7, 100.0, 0.0, 50.0).Node(8, 200.0, 0.0, 50.0).Node(9, 200.0, 100.0, 50.0);
  nodes.Node(10, 100.0, 100.0, 50.0);
  // The plate's surface finish, which a radiation model exported from the
  // sample carries.
  auto paint = fem.Ssmo(1, "white_paint", "Optical Properties")
                   .MultiText("description", {"White paint on the plate"})
                   .Double("General Solar Absorptivity", 0.2)
                   .Double("General Infrared Emissivity", 0.85)
                   .Double("General Solar Transmissivity", 0)
                   .Double("General Infrared Transmissivity", 0)
                   .Double("General Solar Specular Reflectivity", 0)
                   .Double("General Infrared Specular Reflectivity", 0)
                   .Double("emissivity", 0.85);
  fem.MeshCollector("ThinShell(1)", "ThinShell")
      .ElementCollector("plate", "QUAD4 Thin Shell")
      .Int("type", 0)
      .Int("thickness definition", 0)
      .Bool("element associated data override", false)
      .Int("radiation type", 3)  // neither side radiates
      .SsmoRef("top optical properties", paint)
      .SsmoRef("bottom optical properties", paint)
      .MaterialRef("material", aluminium)
      .PhysicalRef("Shell Property", plate)
      .Element(1, {1, 2, 5, 4})
      .Element(2, {2, 3, 6, 5});
  // A collector without material still has the property, with no material in it.
  fem.MeshCollector("Solid(1)", "Solid")
      .ElementCollector("block", "HEXA8")
      .Bool("radiation", false)
      .MaterialRef("material",
                   flaw == Flaw::kBlockWithoutMaterial ? standin::EntityRef() : steel.Ref())
      .Element(3, {2, 3, 6, 5, 7, 8, 9, 10});

  auto solution =
      sim.Solution("Cooldown", "VORN THERMAL / FLOW", "Thermal", "advanced_thermal_neutral")
          .TypeName("Advanced Thermal")
          .Active();
  solution
      .Int("Run Directory Options", 2)  // the current directory
      .Text("Run Directory Location", "")
      .Int("Solution Type", 1)  // transient
      .Double("Start Time", 0.0, dims::Time())
      .Double("End Time", 3600.0, dims::Time())
      .Int("End", 0)  // at the end time
      .Int("Maximum Number of Cycles", 1)
      .Int("Maximum Number of Intervals", 360)
      .Double("Specify Cycle Period", 3600.0, dims::Time())
      .Double("Specify Time Interval", 10.0, dims::Time())
      .Int("Thermal Time Step Method", 1)  // a fixed step
      .Double("Thermal Time Step", 10.0, dims::Time())
      .Double("Minimum Time Step", 1.0, dims::Time())
      .Double("Maximum Time Step", 60.0, dims::Time())
      .Int("Thermal Results Type", 0)  // at a fixed interval
      .Double("Thermal Time Interval", 60.0, dims::Time())
      .Int("Cyclic Thermal Results Type", 0)
      .Double("Cyclic Time Interval", 60.0, dims::Time())
      .Int("Run to Steady State Thermal Results Type", 0)
      .Double("Run to Steady State Time Interval", 60.0, dims::Time())
      .Int("Thermal Initial Temperature", 0)  // a constant temperature
      .Double("Initial Temperature", 20.0, dims::Temperature())
      .Bool("Perform Restart", false)
      .Int("Restart Files Location", 0)
      .Bool("Include File", false);
  SetSolutionDefaults(solution);
  SetSolverParameters(solution.SolverParameters());
  solution.Lbc(kLoads, "Electronics Box", "Heat Load")
      .MultiText("description", {"Dissipation of the electronics box"})
      .Int("distributionType", 0)
      .Double("Heat Load", 25e6, dims::Power())
      .Int("Control Heater", 0)
      .SsmoRef("Thermostat", standin::EntityRef{})  // no thermostat
      .Bool("Specify Layer to Apply to", false)
      .Int("Apply to", 0)
      .Int("Layer Number", 0)
      .Distribution({"Heat Load"})
      .At(1, 3, 0, {25e6});
  solution.Lbc(kConstraints, "Underside Film", "Convection")
      .MultiText("description", {"Natural convection under the bracket"})
      .Int("distributionType", 0)
      .Int("Specify", 0)  // a constant coefficient
      .Double("Convection Coefficient", 12.0, dims::FilmCoefficient())
      .Double("Convection Parameter", 0.0)
      .Double("Exponent", 0.0)
      .Int("Environment Temperature Type", 0)  // a constant temperature
      .Double("Environment Temperature", 20.0, dims::Temperature())
      // Constant values: the distribution fields hold none.
      .DoubleField("Convection Distribution Field", 0.0, dims::FilmCoefficient())
      .Unset()
      .DoubleField("Temperature Distribution Field", 0.0, dims::Temperature())
      .Unset()
      .Distribution({"Convection Coefficient"})
      .At(1, 1, 0, {12.0})
      .At(1, 2, 0, {12.0});
}

std::string Saved(const standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

TEST(SampleModelTest, BundledStatesAreTheBuiltBrackets) {
  struct Case {
    const char* file;
    Flaw flaw;
  };
  const char* writeSwitch = std::getenv("VORNHOST_WRITE_SAMPLE");
  const bool write = writeSwitch != nullptr && std::string(writeSwitch) == "1";
  for (const Case& c :
       {Case{"sample.xml", Flaw::kNone}, Case{"check_warning.xml", Flaw::kSteelWithoutSpecificHeat},
        Case{"check_error.xml", Flaw::kBlockWithoutMaterial}}) {
    const std::string path = kData + c.file;
    standin::Host host;
    BuildBracket(host, c.flaw);
    const std::string built = Saved(host);
    if (write) std::ofstream(path, std::ios::binary) << built;
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::ostringstream bundled;
    bundled << in.rdbuf();
    EXPECT_EQ(built, bundled.str()) << path;

    // It also reads back into a host that saves it unchanged.
    standin::Host loaded;
    std::istringstream again(built);
    standin::LoadState(again, *loaded.StorePtr(), path);
    EXPECT_EQ(built, Saved(loaded)) << path;
  }
}

// The number of the first element `tag` between `from` and `to` in the text;
// NaN when there is none.
double NumberOf(const std::string& text, std::size_t from, std::size_t to, const std::string& tag) {
  const std::size_t at = text.find("<" + tag + ">", from);
  if (at == std::string::npos || at >= to) return std::numeric_limits<double>::quiet_NaN();
  std::istringstream number(text.substr(at + tag.size() + 2));
  double value = std::numeric_limits<double>::quiet_NaN();
  number >> value;
  return value;
}

// The value of a property of the object whose opening tag holds `object`,
// looked for up to the next object; NaN when the object has no such property.
double PropertyOf(const std::string& file, const std::string& object, const std::string& name) {
  const std::size_t at = file.find(object);
  if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
  const std::size_t next = file.find(" uname=", at + object.size());
  const std::size_t property = file.find("<Property name=\"" + name + "\"", at);
  if (property == std::string::npos || property >= next) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return NumberOf(file, property, next, "Value");
}

// The main job (scripts/main-job.sh) writes the bracket in millimetres, as the
// host holds it: each number, read in the unit the file declares, is the
// physical bracket's.
TEST(SampleModelTest, TheMainJobWritesTheBracketInMillimetres) {
  vornhost_test::ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const vornhost_test::Outcome outcome = dir.Run(
      {"--state", kData + "sample.xml", "--kit", KIT_STANDIN_DIR, "run", kData + "main.txt"},
      vornhost_test::CleanEnvironment({}));
  ASSERT_EQ(0, outcome.status) << outcome.err;
  const std::string file = vornhost_test::ReadFile(dir.File("scxjex.xml"));

  // The declared units: file units per metre, per newton and per kelvin, and
  // the file's temperature of 0 K; the time unit is the second.
  const std::size_t units = file.find("<Units>");
  const std::size_t unitsEnd = file.find("</Units>");
  ASSERT_NE(std::string::npos, unitsEnd) << file.substr(0, 2000);
  EXPECT_NE(std::string::npos, file.find("<System>Millimeters</System>", units));
  const double length = NumberOf(file, units, unitsEnd, "LengthConversionFactor");
  const double force = NumberOf(file, units, unitsEnd, "ForceConversionFactor");
  const double kelvin = NumberOf(file, units, unitsEnd, "TemperatureConversionFactor");
  const double zero = NumberOf(file, units, unitsEnd, "AbsoluteTemperatureShift");
  ASSERT_EQ(1000.0, length);
  const double mass = force / length;  // kg = N*s^2/m

  // The far top corner of the block: 200 mm along the plate, 100 mm across,
  // 50 mm up.
  const std::size_t node = file.find("<N>9 ");
  ASSERT_NE(std::string::npos, node);
  std::istringstream corner(file.substr(node + 3));
  int id = 0;
  double xyz[3] = {0.0, 0.0, 0.0};
  corner >> id >> xyz[0] >> xyz[1] >> xyz[2];
  const double metres[3] = {0.2, 0.1, 0.05};
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(metres[i] * length, xyz[i], 1e-7 * length) << i;

  struct Case {
    const char* object;
    const char* property;
    double si;      // in m, kg, s, N and K
    double factor;  // file units per SI unit
    double offset;  // the file's value of SI 0
  };
  const Case cases[] = {
      {"uname=\"Plate_3mm\"", "Thickness", 0.003, length, 0.0},
      {"uname=\"Aluminum_6061\"", "Mass Density", 2700.0, mass / (length * length * length), 0.0},
      {"uname=\"Electronics Box\"", "Heat Load", 25.0, force * length, 0.0},  // W = N*m/s
      {"uname=\"Underside Film\"", "Convection Coefficient", 12.0, force / length / kelvin, 0.0},
      {"uname=\"Underside Film\"", "Environment Temperature", 293.15, kelvin, zero},
  };
  for (const Case& c : cases) {
    const double expected = c.si * c.factor + c.offset;
    EXPECT_NEAR(expected, PropertyOf(file, c.object, c.property), 1e-7 * std::abs(expected))
        << c.object << " " << c.property;
  }
}

}  // namespace
