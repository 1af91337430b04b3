// The solution conversion: one solution per study, with its solution and solver
// properties from the study's control records and the list of objects it uses.
#include <cmath>

#include "foundation/core/OptionMap.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "import_model/model/TypedEntities.h"
#include "unv/convert/UnvConverter.h"

namespace BrennVorn {

using Brenn::UnvModel;

// Turns each study of the file into one solution record. The solver family is picked once, from
// the presence of axisymmetric elements or the solverType option, and decides which properties and
// object kinds apply. For each study its control records are looked up by study id and written
// into two property bags, b1 and b2; an absent record leaves its properties out. The registered
// objects the study uses are attached last, filtered by family, so registry_, solutionIds and the
// model's fluids and elements have to be filled before ConvertSolution runs. The two kind
// functions fill that filter.
void AddSkarnLoadKinds(std::set<int>& kinds) {
  for (int code = 1; code <= 12; ++code) kinds.insert(code);
  for (int code :
       {16, 17, 18, 20, 21, 22, 23, 25, 26, 31, 33, 34, 43, 48, 56, 58, 59, 62, 84, 86, 87, 132})
    kinds.insert(code);
}

// The Tolvar kinds are a superset of the Skarn ones, so a code added to AddSkarnLoadKinds reaches
// both families. Codes are added to whatever the set already holds; nothing is cleared.
void AddTolvarLoadKinds(std::set<int>& kinds) {
  AddSkarnLoadKinds(kinds);
  for (int code = 200; code <= 208; ++code) kinds.insert(code);
  for (int code : {218, 219, 220}) kinds.insert(code);
}

namespace {

// The solver family of the run.
struct Family {
  // Family is filled by position in ConvertSolution, so the order of the members is part of its
  // use: two swapped strings would still compile.
  std::string analysis, solutionType, neutralType, solver;
  // Gates the flow properties of a solution; several thermal-only properties are written when it
  // is false.
  bool flow = true;
  // When true, loadKinds is not consulted and objects of every type code may be attached.
  bool allKinds = true;
  bool skarn = false;
  std::set<int> loadKinds;
};

// Returns a pointer into the file's map, not a copy, or null when the study has no such record.
// Each caller must test it before use.
template <typename Map>
const typename Map::mapped_type* Control(const Map& map, int study) {
  auto it = map.find(study);
  return it == map.end() ? nullptr : &it->second;
}

// Viscous model of the file's code: 1 -> 1, 2 -> 3, 3 -> 0, 4 -> 2, else 0.
int ViscousModel(int code) {
  switch (code) {
    case 1:
      return 1;
    case 2:
      return 3;
    case 4:
      return 2;
    default:
      return 0;
  }
}

int AdvectionScheme(int code) { return code == 2 ? 2 : code == 3 ? 1 : 0; }

// Removes the rounding left by sine and cosine, so that a vector along an axis gets true zeros:
// the cosine of 90 degrees comes out near 6e-17 and becomes 0.
double Clean(double v) { return std::fabs(v) <= 1.1920928955078125e-07 ? 0.0 : v; }

}  // namespace

// Returns 0 on every path, so the result says nothing about how many solutions were made. A
// property can draw on more than one control record, for example the restart directory on the
// initial conditions, which is why all controls of a study are fetched before the first is used.
int UnvConverter::ConvertSolution(const UnvModel& unv, HostModel& model,
                                  SolutionIdMap& solutionIds) {
  if (unv.studies.empty()) return 0;

  std::string solverType;
  Brenn::OptionMap::Instance().GetString("solverType", solverType);
  Family family;
  // Axisymmetric elements win over the solverType option, so a run with them never becomes Skarn
  // or Tolvar. An option value that matches neither name ends in the last branch, the complete
  // coupled family.
  if (model.elements.HasAxisymmetric()) {
    family = {"Axisymmetric Thermal",
              "Advanced Axisymmetric Thermal",
              "axisymmetric_advanced_thermal_neutral",
              "VORN THERMAL / FLOW",
              false,
              true,
              false,
              {}};
  } else if (solverType == "VORN SKARN THERMAL") {
    family = {"Thermal", "Skarn Thermal", "space_thermal_neutral", solverType, false, false, true,
              {}};
    // The family was built with an empty set and allKinds false, so without this call no object
    // would be attached to a solution.
    AddSkarnLoadKinds(family.loadKinds);
  } else if (solverType == "VORN TOLVAR COOLING") {
    family = {"Coupled Thermal-Flow",
              "Vorn Advanced Thermal/Flow with KWB",
              "KWB_advanced_coupled_neutral",
              solverType,
              true,
              false,
              false,
              {}};
    AddTolvarLoadKinds(family.loadKinds);
  } else {
    family = {"Coupled Thermal-Flow",
              "Complete",
              "complete_coupled_neutral",
              "VORN THERMAL / FLOW",
              true,
              true,
              false,
              {}};
  }
  const bool flow = family.flow;

  for (const Brenn::CJEXStudySetup& study : unv.studies) {
    const int sid = study.GetId();
    // The strings go in the order the record's constructor takes them, which differs from their
    // order in Family.
    SolutionRecord solution(sid, study.GetName(), family.solver, family.solutionType,
                            family.neutralType, family.analysis);
    PropertyBag& b1 = solution.GetProperties();
    PropertyBag& b2 = solution.GetProperties2();
    const auto* initial = Control(unv.initialConditions, sid);
    const auto* ambient = Control(unv.ambientConditions, sid);
    const auto* solver = Control(unv.solverControls, sid);
    const auto* restart = Control(unv.restartControls, sid);
    const auto* steady = Control(unv.steadyStates, sid);
    const auto* transient = Control(unv.transientStates, sid);
    const auto* scales = Control(unv.lengthScales, sid);
    const auto* additional = Control(unv.additionalOptions, sid);
    const auto* recovery = Control(unv.resultsRecoveries, sid);
    const auto* methods = Control(unv.solutionMethods, sid);
    const auto* coupled = Control(unv.coupledOptions, sid);
    const auto* radiation = Control(unv.radiationControls, sid);
    const bool isSteady = solver && solver->GetInteger(0) == 1;
    // Not simply the opposite of isSteady: without a solver control both are false, and neither
    // the steady nor the transient viscous model and relaxation factor is written.
    const bool isTransient = solver && solver->GetInteger(0) != 1;
    auto tableId = [this](int tabularId) { return TableOfProperty(tabularId, 20); };

    // Study.
    b1.SetInt("Run Directory Options", study.HasRunDirectory() ? 3 : 2);
    b1.SetString("Run Directory Location", study.GetRunDirectory());

    // Solver control.
    if (solver) {
      // The file counts these options from 1 and the solution from 0, hence the many subtractions
      // of 1 in this function.
      b1.SetInt("Solution Type", solver->GetInteger(0) - 1);
      // A study can have both a steady and a transient record. The solver control decides which
      // one supplies the viscous model and buoyancy, which sit in integers 5 and 6 of the first
      // and 14 and 15 of the second.
      if (flow && isSteady && steady) {
        b1.SetInt("Viscous Model", ViscousModel(steady->GetInteger(5)));
        b1.SetBool("Buoyancy", steady->GetInteger(6) == 1);
      }
      if (flow && isTransient && transient) {
        b1.SetInt("Viscous Model", ViscousModel(transient->GetInteger(14)));
        b1.SetBool("Buoyancy", transient->GetInteger(15) == 1);
      }
      if (flow) {
        b1.SetBool("Solve Thermal", solver->GetInteger(4) == 1);
        b1.SetBool("Solve Flow", solver->GetInteger(3) == 1);
      }
    }

    // Initial conditions.
    if (initial) {
      const int i0 = initial->GetInteger(0);
      const int i2 = initial->GetInteger(2);
      if (flow) {
        // The flow families fold two file codes into one. Integer 2 counts only when integer 0 is
        // 1: then 2 gives v = 3 and is stored as 2, and 3 gives v = 2 and is stored as 1. With
        // integer 0 at 2, v stays 2 and 1 is stored.
        int v = i0;
        if (i0 == 1 && i2 > 1) v = i2 == 2 ? 3 : 2;
        b1.SetInt("Initial Conditions", v - 1);
        b1.SetDouble("Initial Relative Humidity", initial->GetDouble(6));
      } else {
        b1.SetInt("Thermal Initial Temperature", i0 - 1);
      }
      if (i0 == 2) b1.SetDouble("Initial Temperature Value", initial->GetDouble(0));
      if (i0 == 3) b1.SetString("Results Directory", initial->GetResultsDirectory());
      if (i0 == 4) b1.SetString("TEMPF File", initial->GetTempfFile());
      if (i0 == 4 && flow) b1.SetBool("Thermal Temperature File", true);
      if (i2 == 2 && flow)
        b1.SetString("Initial Conditions Results Directory", initial->GetFlowResultsDirectory());
      if (i2 == 3 && flow) {
        b1.SetDouble("X Velocity", initial->GetDouble(1));
        b1.SetDouble("Y Velocity", initial->GetDouble(2));
        b1.SetDouble("Z Velocity", initial->GetDouble(3));
        b1.SetDouble("Initial Conditions Pressure", initial->GetDouble(4));
        b1.SetDouble("Initial Conditions Fluid Temperature", initial->GetDouble(5));
        b1.SetInt("Initial Humidity", initial->GetInteger(6));
        b1.SetDouble("Initial Water Vapor to Dry Air Mass Ratio", initial->GetDouble(7));
        // A scalar fraction of zero or less counts as no scalar, and then neither the switch nor
        // the array is written.
        if (initial->GetDouble(8) > 0.0) {
          b1.SetInt("Initial Scalar", 1);
          b1.SetDoubleArray("Initial Scalar to Mixture Mass Fractions", {initial->GetDouble(8)},
                            PropertyBag::kPlainArray);
        }
      }
    }

    // Ambient conditions.
    if (ambient) {
      b1.SetDouble("Ambient Conditions Pressure", ambient->GetDouble(0));
      // Value 2 means the temperature comes from a table; integer 12 then holds the table's id and
      // real 1 is not used here.
      if (ambient->GetInteger(1) == 2)
        b1.SetReference("Fluid Temperature", tableId(ambient->GetInteger(12)),
                        PropertyBag::kTableRef);
      else
        b1.SetDouble("Fluid Temperature", ambient->GetDouble(1));
      b1.SetDouble("Gravitational Acceleration", ambient->GetDouble(3));
      // Gravity comes as two angles in degrees, theta from the Z axis and phi around it from X.
      // With theta 180 and phi 0 the vector is (0, 0, -1), once Clean has dropped the 1.2e-16 that
      // the sine of pi leaves in X.
      const double deg = std::acos(-1.0) / 180.0;
      const double theta = ambient->GetDouble(4) * deg;
      const double phi = ambient->GetDouble(5) * deg;
      b1.SetDoubleArray("Gravity Direction",
                        {Clean(std::sin(theta) * std::cos(phi)),
                         Clean(std::sin(theta) * std::sin(phi)), Clean(std::cos(theta))},
                        PropertyBag::kVector);
      if (flow) {
        // Stays 0 unless the mode in integer 11 comes with a positive amount, so mode 1 with a
        // relative humidity of 0 is stored as 0.
        int humidity = 0;
        if (ambient->GetInteger(11) == 1 && ambient->GetDouble(8) > 0.0) {
          b1.SetDouble("Ambient Relative Humidity", ambient->GetDouble(8));
          humidity = 1;
        }
        if (ambient->GetInteger(11) == 2 && ambient->GetDouble(9) > 0.0) {
          b1.SetDouble("Ambient Water Vapor to Dry Air Mass Ratio", ambient->GetDouble(9));
          humidity = 2;
        }
        b1.SetInt("Ambient Humidity", humidity);
        if (ambient->GetDouble(10) > 0.0) {
          b1.SetInt("Ambient Scalar", 1);
          b1.SetDoubleArray("Ambient Scalar to Mixture Mass Fractions", {ambient->GetDouble(10)},
                            PropertyBag::kPlainArray);
        }
        b1.SetInt("Ambient Pressure", ambient->GetInteger(8));
        b1.SetDouble("Altitude", ambient->GetDouble(6));
      }
    }

    // Radiative environment.
    if (radiation)
      b1.SetDouble("Radiative Environment Temperature", radiation->GetInteger(6) == 0 && ambient
                                                            ? ambient->GetDouble(1)
                                                            : radiation->GetDouble(1));

    // Restart.
    if (solver) b1.SetBool("Perform Restart", solver->GetInteger(5) == 1);
    if (restart) {
      // Source 2 takes the results directory of the initial conditions, source 3 the restart
      // record's own; both are stored as location 1, any other source as 0.
      const int where = restart->GetInteger(18);
      if (where == 2 && initial) b1.SetString("Restart Directory", initial->GetResultsDirectory());
      if (where == 3) b1.SetString("Restart Directory", restart->GetRestartDirectory());
      b1.SetInt("Restart Files Location", where == 2 || where == 3 ? 1 : 0);
      b1.SetBool("Restart Options", restart->GetInteger(0) == 2);
      if (restart->GetInteger(0) == 2) {
        const char* names[] = {"Conduction Capacitance Duct",  "Thermal Couplings",
                               "Convection Couplings",         "Black Body View Factors",
                               "Radiative Conductances",       "Solar and Orbital View Factors",
                               "Solar and Orbital Heat Fluxes"};
        // Slot 0 holds the restart option itself, so the seven names read slots 1 to 7 and their
        // order must match the record.
        for (int i = 0; i < 7; ++i) b1.SetInt(names[i], restart->GetInteger(i + 1));
      }
    }

    // Include file.
    if (study.HasIncludeFile()) {
      b1.SetBool("Include File", true);
      b1.SetString("Select File", study.GetIncludeFile());
    }

    // Flow-capable families.
    if (flow) {
      if (ambient) {
        const int code = ambient->GetInteger(10);
        b1.SetInt("Reference Temperature for Bulk Heat Transfer Coefficient", code == 3   ? 1
                                                                              : code == 4 ? 2
                                                                                          : 0);
        b1.SetDouble("Reference Temperature", ambient->GetDouble(7));
      }
      if (scales) {
        b1.SetInt("Length Scales", scales->GetInteger(0) - 1);
        b1.SetDouble("Characteristic Length Scale", scales->GetDouble(0));
        b1.SetDouble("Mean Flow Velocity Scale", scales->GetDouble(1));
      }
      if (additional) {
        b1.SetBool("Connect Disjoint Fluid Meshes", additional->GetInteger(6) == 1);
        b1.SetBool("High Speed Flow", additional->GetInteger(10) == 1);
        // These fluids are made from generic flow records by ConvertRemainingObjects, so that has
        // to run first for the list to be complete.
        if (!model.nonNewtonianFluids.empty()) {
          std::vector<int> ids;
          for (const HostEntity& fluid : model.nonNewtonianFluids) ids.push_back(fluid.GetId());
          b1.SetIntArray("Non-Newtonian Fluid", ids, 0);
        }
      }
    }

    // Transient state.
    if (transient) {
      // Zero counts as not given, and the solver control's time is used in its place when that is
      // not zero. A transient start of 0 with a solver start of 10 gives 10.
      double t0 = transient->GetDouble(0);
      if (t0 == 0.0 && solver && solver->GetDouble(0) != 0.0) t0 = solver->GetDouble(0);
      double t1 = transient->GetDouble(1);
      if (t1 == 0.0 && solver && solver->GetDouble(1) != 0.0) t1 = solver->GetDouble(1);
      b1.SetDouble("Start Time", t0);
      if (t1 > 0.0) b1.SetDouble("End Time", t1);
      if (!flow) {
        b1.SetInt("End", transient->GetInteger(11) - 1);
        b1.SetInt("Maximum Number of Cycles", transient->GetInteger(10));
        b1.SetInt("Maximum Number of Intervals", transient->GetInteger(12));
        b1.SetInt("Integration Method", transient->GetInteger(0) - 1);
        if (transient->GetInteger(0) == 5 && transient->GetDouble(10) > 0.0)
          b1.SetDouble("Maximum Temperature Change", transient->GetDouble(10));
        b1.SetDouble("Minimum Time Step", transient->GetDouble(11));
        b1.SetDouble("Maximum Time Step", transient->GetDouble(12));
        b1.SetInt("Orbit Number per Orbit", transient->GetInteger(10));
        if (transient->GetInteger(5) == 1)
          b1.SetDouble("End Solve if Temperature Between Orbits less than",
                       transient->GetDouble(6));
      }
      if (family.skarn) {
        // Integer 11 is also stored as End, minus 1, in the thermal block above; here just value 2
        // counts, and it sets 1.
        b1.SetInt("End Jex Space", transient->GetInteger(11) == 2 ? 1 : 0);
        b1.SetInt("Maximum Number of Orbits", transient->GetInteger(12));
      }
      const int control = transient->GetInteger(1);
      int method = 0;
      int steps = transient->GetInteger(2);
      switch (control) {
        case 2:
          method = 1;
          break;
        case 3:
          // The time constant multiplier has no counterpart, so the method stays 0 with a fixed
          // 100 steps and a warning is logged, once for each study that asks for it.
          steps = 100;
          Brenn::LogWarning(FormatHostMessage(
              "Warning: Transient Time has Integration Time Step Control set to \"Time constant "
              "multiplier\"\n.  Option not supported in Vorn.  Setting number of time steps to "
              "100\n"));
          break;
        case 4:
          method = 2;
          b1.SetReference("Thermal Time Step vs. Time Table", tableId(transient->GetInteger(13)),
                          PropertyBag::kTableRef);
          break;
        case 5:
          method = 3;
          break;
        default:
          break;
      }
      b1.SetInt("Thermal Time Step Method", method);
      b1.SetInt("Thermal Number of Steps", steps);
      b1.SetDouble("Thermal Time Step", transient->GetDouble(2));
      int results = 0;
      const int resultsCode = transient->GetInteger(7);
      if (resultsCode == 2) results = 1;
      if (resultsCode == 3) {
        results = 2;
        // The set yields the times in ascending order without duplicates.
        const std::set<double>& times = transient->GetThermalOutputTimes();
        b1.SetDoubleArray("Thermal Output Times", std::vector<double>(times.begin(), times.end()),
                          PropertyBag::kPlainArray);
      }
      b1.SetInt("Thermal Results Type", results);
      b1.SetDouble("Thermal Time Interval", transient->GetDouble(8));
      if (flow) {
        // The stored method is the file's code plus 1, but the table test below uses the raw code:
        // file code 2 is stored as 3 and brings its table from integer 22.
        b1.SetInt("Flow Time Step Method", transient->GetInteger(16) + 1);
        b1.SetDouble("Flow Time Step", transient->GetDouble(13));
        // The flow counterpart of "Thermal Results Type": the option minus 1.
        const int flowResults = transient->GetInteger(20);
        b1.SetInt("Flow Results", flowResults >= 1 && flowResults <= 3 ? flowResults - 1 : 0);
        b1.SetDouble("Flow Time Interval", transient->GetDouble(17));
        b1.SetInt("Flow Number of Results", transient->GetInteger(21));
        if (transient->GetInteger(16) == 2)
          b1.SetReference("Flow Time Step vs. Time Table", tableId(transient->GetInteger(22)),
                          PropertyBag::kTableRef);
      }
    }

    // Articulation times.
    if (radiation) {
      b1.SetDouble("Articulation Start Time", radiation->GetDouble(4));
      // An end time or interval of 0 is left out. The switch for using them is set just when both
      // are present, so one alone is stored without it.
      if (radiation->GetDouble(5) != 0.0)
        b1.SetDouble("Articulation End Time", radiation->GetDouble(5));
      if (radiation->GetDouble(6) != 0.0)
        b1.SetDouble("Articulation Calculation Interval", radiation->GetDouble(6));
      if (radiation->GetDouble(5) != 0.0 && radiation->GetDouble(6) != 0.0)
        b1.SetInt("Times and Calculation Interval", 1);
    }

    // Results recovery.
    if (recovery) {
      auto flag = [recovery](int slot) { return recovery->GetInteger(slot) == 1; };
      // Folds two switches into one location code. Starting from -1, slot b raises it to 0 and
      // slot a then adds 2: b alone gives 0, a alone 1, both 2. With neither it stays -1, and the
      // result is turned off without a location.
      auto located = [&](const char* name, const char* location, int a, int b) {
        int code = -1;
        if (recovery->GetInteger(b) != 0) code = 0;
        if (recovery->GetInteger(a) != 0) code += 2;
        b1.SetBool(name, code != -1);
        if (code >= 0) b1.SetInt(location, code);
      };
      located("Temperatures", "Temperature Results Location", 0, 1);
      b1.SetBool("Min/Max Temperatures and Occurrence Times", false);
      located("Conductive Fluxes", "Conductive Fluxes Results Location", 2, 3);
      located("Temperature Gradients", "Temperature Gradients Results Location", 4, 5);
      b1.SetBool("Total Loads and Fluxes", flag(19));
      b1.SetBool("Residuals", flag(6));
      b1.SetBool("Free and Forced Convection Coefficients", flag(17));
      b1.SetBool("Joule Data", flag(18));
      b1.SetBool("Phase Change Quality", flag(20));
      b1.SetBool("RC Products", false);
      b1.SetBool("View factors Sums", flag(7));
      b1.SetBool("Radiances", false);
      b1.SetBool("Fluences", false);
      if (flow) {
        // Slot 32 is skipped and the slots do not follow the order of the names, so the slot of an
        // entry cannot be told from its position.
        const std::pair<const char*, int> flowFlags[] = {
            {"Flow Temperatures", 21},
            {"Velocities", 22},
            {"Velocities Adjusted", 34},
            {"Pressures", 24},
            {"Local and Bulk Convection Coefficients", 25},
            {"K-Epsilon Turbulence", 26},
            {"Fluid Densities", 27},
            {"Shear Stresses", 28},
            {"Roughness", 29},
            {"Y+", 30},
            {"Surface Pressure", 31},
            {"Mass Fluxes", 23},
            {"Convective Fluxes", 33},
            {"Humidity and Scalars", 36},
            {"PPD", 37},
            {"PMV", 38},
            {"Mach Numbers", 35}};
        for (const auto& f : flowFlags) b1.SetBool(f.first, flag(f.second));
      }
      // Unlike flag, this accepts any nonzero value, in either of two slots.
      auto either = [recovery](int a, int b) {
        return recovery->GetInteger(a) != 0 || recovery->GetInteger(b) != 0;
      };
      b1.SetBool("Velocities Duct", either(10, 11));
      b1.SetBool("Pressures Duct", either(15, 16));
      b1.SetBool("Densities Duct", either(2, 3));
      b1.SetBool("Reynold Numbers", either(13, 14));
      b1.SetBool("Mass Flows Duct", flag(12));
      b1.SetBool("Solar and Planet View Factors", flag(9));
      for (const char* name : {"Orbital Absorbed Fluxes", "Orbital Incident Fluxes",
                               "Orbital Transmitted Fluxes", "Orbital Reflected Fluxes"})
        b1.SetBool(name, flag(8));
      for (const char* name : {"Radiative Absorbed Fluxes", "Radiative Incident Fluxes",
                               "Radiative Transmitted Fluxes"})
        b1.SetBool(name, false);
      b1.SetBool("Radiative Reflected Fluxes", flag(8));
    }

    // Steady state.
    if (steady) {
      // The property is only ever set to 1 here; for other values of the slot it is not written at
      // all.
      if (steady->GetInteger(4) == 1) b2.SetInt("Steady State - Convergence Criteria", 1);
      b2.SetDouble("Steady State - Maximum Temperature Change", steady->GetDouble(0));
      b2.SetBool("Steady State - Heat Imbalance", steady->GetInteger(0) == 1);
      b2.SetInt("Heat Imbalance Option", steady->GetInteger(1) - 1);
      b2.SetDouble("Global Fraction", steady->GetDouble(1));
      b2.SetDouble("Absolute", steady->GetDouble(2));
      b2.SetInt("Thermal Steady State - Iteration Limit", steady->GetInteger(2));
      b2.SetInt("Steady State - Relaxation Time Step", steady->GetInteger(7) - 1);
      b2.SetDouble("Time Step", steady->GetDouble(5));
      b2.SetDouble("Time Step Factor", steady->GetDouble(6));
      // One property serves both kinds of criteria: the residual limit comes from real 7 when
      // integer 9 is 1, else from real 8, and is left out unless positive.
      const bool criteria = steady->GetInteger(9) == 1;
      b2.SetInt("Convergence Criteria", criteria ? 1 : 0);
      const double residuals = criteria ? steady->GetDouble(7) : steady->GetDouble(8);
      if (residuals > 0.0) b2.SetDouble("Maximum Residuals", residuals);
      b2.SetBool("Global Heat Imbalance Fraction Option", steady->GetInteger(10) == 1);
      b2.SetDouble("Global Heat Imbalance Fraction", steady->GetDouble(9));
      if (steady->GetInteger(8) >= 1)
        b2.SetInt("3D Flow Steady State - Iteration Limit", steady->GetInteger(8));
      // Goes to b1 although the rest of this block is written to b2.
      b1.SetDouble("Use Loads at Time", steady->GetDouble(4));
    }

    // Transient state, solver side.
    if (transient) {
      // Integration method 5 keeps its temperature limit in real 10, the others in real 5.
      const double change =
          transient->GetInteger(0) == 5 ? transient->GetDouble(10) : transient->GetDouble(5);
      if (change > 0.0) b2.SetDouble("Transient - Maximum Temperature Change", change);
      b2.SetInt("Thermal Transient - Iteration Limit", transient->GetInteger(4));
      if (transient->GetInteger(17) >= 1)
        b2.SetInt("3D Flow Transient - Iteration Limit", transient->GetInteger(17));
    }

    // Relaxation factor.
    if (isSteady && steady)
      b2.SetDouble("Relaxation Factor", steady->GetDouble(3));
    else if (isTransient && transient)
      b2.SetDouble("Relaxation Factor", transient->GetDouble(4));

    // Solution methods.
    if (methods) {
      b2.SetInt("Conjugate Gradient Solver Iteration Limit", methods->GetInteger(4));
      b2.SetBool("Convergence Trace", methods->GetInteger(3) == 1);
      b2.SetDouble("Convergence Criterion", methods->GetDouble(0));
      b2.SetInt("Convergence Matrix Fill Value", methods->GetInteger(5));
    }

    // Additional options.
    if (additional) {
      const auto& a = *additional;
      b2.SetBool("Freeze Flow Field at Convergence for Steady State", a.GetInteger(7) == 1);
      b2.SetBool("Restart Flow Field for Steady State", a.GetInteger(9) == 1);
      b2.SetDouble("Restart Temperature Change for Steady State", a.GetDouble(14));
      b2.SetBool("Freeze Flow Field for Transient", a.GetInteger(8) == 1);
      b2.SetDouble("Maximum Normalized Velocity Change", a.GetDouble(12));
      b2.SetDouble("Maximum Normalized Pressure Change", a.GetDouble(13));
      b2.SetInt("Restart Flow Field for Transient", a.GetInteger(9));
      b2.SetDouble("Restart Temperature Change for Transient", a.GetDouble(14));
      const char* factors[] = {"Global Relaxation Factor",
                               "Mass Relaxation Factor",
                               "Fluids Relaxation Factor",
                               "Vents Relaxation Factor",
                               "Screen Resistance Relaxation Factor",
                               "Fan Curves (I/O/Internal Fans) Relaxation Factor",
                               "Fan Curves (Recirculation Fans) Relaxation Factor"};
      for (int i = 0; i < 7; ++i) b2.SetDouble(factors[i], a.GetDouble(i));
      // The schemes sit in integers 0, 1 and 2, but the limiters are not parallel to them:
      // momentum reads real 7, energy real 9 and K-Epsilon real 8.
      b2.SetInt("Momentum Advection Scheme", AdvectionScheme(a.GetInteger(0)));
      b2.SetInt("Momentum Limiter Option", 1);
      b2.SetDouble("Momentum Limiter", a.GetDouble(7));
      b2.SetInt("Energy Advection Scheme", AdvectionScheme(a.GetInteger(1)));
      b2.SetInt("Energy Limiter Option", 1);
      b2.SetDouble("Energy Limiter", a.GetDouble(9));
      b2.SetInt("K-Epsilon Advection Scheme", AdvectionScheme(a.GetInteger(2)));
      b2.SetInt("K-Epsilon Limiter Option", 1);
      b2.SetDouble("K-Epsilon Limiter", a.GetDouble(8));
      if (a.GetInteger(11) == 2) {
        // Integer 12 is the file's id of a convection property. It is translated through
        // solutionIds when an entry exists and used as it stands otherwise: id 7 mapped to 31
        // gives 31, unmapped it stays 7.
        auto it = solutionIds.find({200, a.GetInteger(12)});
        b1.SetReference("Default Convection Properties",
                        it == solutionIds.end() ? a.GetInteger(12) : it->second,
                        PropertyBag::kModelingObjectRef);
      }
    }

    // Coupled options.
    if (coupled) {
      b2.SetInt("Communication Frequency", coupled->GetInteger(2));
      if (coupled->GetDouble(0) > 0.0)
        b2.SetDouble("Coupled Solver Maximum Temperature Change", coupled->GetDouble(0));
      b2.SetDouble("Coupled Solver Global Heat Imbalance Fraction", coupled->GetDouble(1));
    }

    // Radiation control.
    if (radiation) {
      const int adjust = radiation->GetInteger(3);
      b2.SetInt("View Factor Adjustment", adjust == 1 ? 1 : adjust == 3 ? 2 : 0);
      b2.SetInt("Small View Factors", radiation->GetInteger(4) == 2 ? 1 : 0);
      if (radiation->GetDouble(3) > 0.0)
        b2.SetDouble("View Factors less than", radiation->GetDouble(3));
      b2.SetDouble("Sum of Disposed View Factors less than", radiation->GetDouble(0));
      b2.SetBool("Use Radiation Patches", radiation->GetInteger(17) == 1);
      b2.SetInt("Element Subdivision", radiation->GetInteger(5));
      // allKinds is true for the axisymmetric and the complete coupled families, so Skarn and
      // Tolvar solutions go without this.
      if (family.allKinds) b2.SetInt("Number of Axisymmetric Segments", radiation->GetInteger(10));

      // Gebhart method: one advanced-parameters object per study.
      if (radiation->GetInteger(0) == 2) {
        // The id is drawn from the model's counter, so two studies with this method get separate
        // objects; each solution refers to its own through the one-element array below.
        const int k = model.nextObjectId++;
        AdvancedParameters parameters(k, "ENABLE_GEBHART");
        PropertyBag& p = parameters.GetProperties();
        p.SetString("Parameter Name", "RADIATIVE CONDUCTANCE METHOD");
        p.SetInt("Parameter Type", 1);
        p.SetInt("Integer Parameter Value", 1);
        p.SetString("Parameter Card", "#RADIATIVE_COND_METHOD = 1");
        model.advancedParameters.insert(parameters);
        b1.SetIntArray("Advanced Parameters", {k}, 0);
      }
    }

    // Radiation requests.
    if (!unv.radiationRequests.empty()) {
      // One request with integer 5 at 1 is enough to turn ignoring off. The requests belong to the
      // whole file, so each study gets the same answer, and with no requests the property is not
      // written.
      bool ignore = true;
      for (const Brenn::CJEXRadiationRequest& request : unv.radiationRequests) {
        if (request.GetInteger(5) == 1) {
          ignore = false;
          break;
        }
      }
      b2.SetBool("Ignore specular and transparent effects for radiation request calculations",
                 ignore);
    }

    // Used objects.
    auto allowed = [&family](int typeCode) {
      return family.allKinds || family.loadKinds.count(typeCode) > 0;
    };
    // A study that takes all entities gets every registered object of an allowed kind, without its
    // own list being read.
    if (study.GetAllEntities()) {
      for (const auto& entry : registry_)
        if (allowed(entry.first.first)) solution.AddLoadId(entry.second);
    } else {
      for (const auto& ref : study.GetEntities()) {
        if (!allowed(ref.first)) continue;
        // The registry can hold several converted objects for one file object, so the whole range
        // is added; a reference that was never registered gives an empty range and adds nothing.
        auto range = registry_.equal_range(ref);
        for (auto it = range.first; it != range.second; ++it) solution.AddLoadId(it->second);
      }
    }

    model.solutions.insert(solution);
  }
  return 0;
}

}  // namespace BrennVorn
