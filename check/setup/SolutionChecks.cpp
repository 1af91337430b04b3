// The solution setup category of the model setup check.
#include <cstring>
#include <map>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "check/setup/ModelCheckReport.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {

using check::Finding;
using check::Severity;

namespace {

// The limit is inclusive: 1024 characters pass and 1025 fail. The too-long texts below spell out
// the number, so they have to change along with it.
constexpr std::size_t kMaxPathLength = 1024;
using Brenn::IsUnsetDouble;
using Brenn::kUnsetDouble;

// Builds a finding with one short text and one full text, both without placeholders, so it is
// reported without arguments.
Finding SolutionFinding(Severity severity, const char* brief, const char* full) {
  return Finding{severity, {brief, {}}, {{full, {}}}};
}

// The file and directory findings by kind word: not given, too long.
struct PathFindings {
  Finding missing;
  Finding tooLong;
};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Its keys are the kind words that callers pass to PathTest, and both sides must be
// spelled alike.
const std::map<std::string, PathFindings>& PathFindingsByKind() {
  static const std::map<std::string, PathFindings> kFindings = {
      {"initial file",
       {SolutionFinding(Severity::kError, "Initial conditions file name not specified for solution",
                        "Initial conditions file name not specified.\nSpecify a valid file name "
                        "or disable this option."),
        SolutionFinding(Severity::kError,
                        "Invalid initial conditions file name specified for solution",
                        "Invalid initial conditions file name specified.\nSpecify a file name "
                        "which does not exceed 1024 characters.")}},
      {"include file",
       {SolutionFinding(Severity::kError, "Thermal include file name not specified for solution",
                        "Thermal include file name not specified.\nSpecify a valid file name or "
                        "disable this option."),
        SolutionFinding(Severity::kError,
                        "Invalid thermal include file name specified for solution",
                        "Invalid thermal include file name specified.\nSpecify a file name which "
                        "does not exceed 1024 characters.")}},
      {"mapping file",
       {SolutionFinding(Severity::kError,
                        "Source model results file name not specified for solution",
                        "Source model results file name not specified.\nSpecify a valid file "
                        "name for mapping to be performed."),
        SolutionFinding(Severity::kError,
                        "Invalid source model results file name specified for solution",
                        "Invalid source model results file name specified.\nSpecify a file name "
                        "which does not exceed 1024 characters.")}},
      {"run directory",
       {SolutionFinding(Severity::kError, "Run directory not specified for solution",
                        "Run directory not specified.\nSpecify a valid directory or disable this "
                        "option."),
        SolutionFinding(Severity::kError, "Invalid run directory specified for solution",
                        "Invalid run directory specified.\nSpecify a directory which does not "
                        "exceed 1024 characters.")}},
      {"initial directory",
       {SolutionFinding(Severity::kError, "Initial conditions directory not specified for solution",
                        "Initial conditions directory not specified.\nSpecify a valid directory "
                        "or disable this option."),
        SolutionFinding(Severity::kError,
                        "Invalid initial conditions directory specified for solution",
                        "Invalid initial conditions directory specified.\nSpecify a directory "
                        "which does not exceed 1024 characters.")}},
      {"restart directory",
       {SolutionFinding(Severity::kError, "Restart directory not specified for solution",
                        "Restart directory not specified.\nSpecify a valid directory or disable "
                        "this option."),
        SolutionFinding(Severity::kError, "Invalid restart directory specified for solution",
                        "Invalid restart directory specified.\nSpecify a directory which does "
                        "not exceed 1024 characters.")}},
      {"mapping directory",
       {SolutionFinding(Severity::kError, "Destination directory not specified for solution",
                        "Destination directory not specified.\nSpecify a valid directory for "
                        "mapping to be performed."),
        SolutionFinding(Severity::kError, "Invalid destination directory specified for solution",
                        "Invalid destination directory specified.\nSpecify a directory which "
                        "does not exceed 1024 characters.")}},
  };
  return kFindings;
}

// Raised when either list is empty, which takes precedence over the count mismatch below.
const Finding kSolutionNoScalarOrFraction = SolutionFinding(
    Severity::kError, "There is no scalar or fraction selected for solution",
    "There is no scalar or fraction selected for solution.\nScalar or fraction must be selected "
    "before solution can be performed.");
const Finding kSolutionScalarFractionCountMismatch = SolutionFinding(
    Severity::kError, "Invalid number of scalars or fractions selected for solution",
    "Invalid number of scalars or fractions selected for solution.\nNumber of scalars and "
    "fractions must be equal.");
// The two wall function findings are warnings because, as their texts say, the solver ignores or
// activates the function by itself.
const Finding kSolutionWallFunctionLaminar =
    SolutionFinding(Severity::kWarning, "Wall function not supported for laminar flow",
                    "Wall function not supported for laminar flow.\nWill be ignored for the "
                    "solution.");
const Finding kSolutionWallFunctionRequired =
    SolutionFinding(Severity::kWarning, "Wall function required for selected turbulence model",
                    "Wall function required for selected turbulence model.\nWill be activated "
                    "for the solution.");
const Finding kSolutionsInactive =
    SolutionFinding(Severity::kError, "Both thermal and flow solutions are inactive",
                    "Both thermal and flow solutions are inactive.\nIn solution details, either "
                    "activate thermal or flow solution.");
const Finding kTransientTimes =
    SolutionFinding(Severity::kError, "Invalid transient solution times specified for solution",
                    "Invalid transient solution times specified.\nSpecify an end time greater "
                    "than the start time.");
const Finding kIntegrationTimeSteps = SolutionFinding(
    Severity::kWarning, "Invalid transient minimum or maximum integration time step specified",
    "Invalid transient minimum or maximum integration time step specified.\nSpecify minimum and "
    "maximum time steps included in the solution interval.\nAlso specify a maximum time step "
    "greater than the minimum.");
const Finding kThermalTimeStep =
    SolutionFinding(Severity::kWarning, "Invalid transient thermal solution time step specified",
                    "Invalid transient thermal solution time step specified.\nSpecify a time "
                    "step within the solution interval.");
const Finding kFlowTimeStep =
    SolutionFinding(Severity::kWarning, "Invalid transient flow solution time step specified",
                    "Invalid transient flow solution time step specified.\nSpecify a time step "
                    "within the solution interval.");
const Finding kThermalResultTimeStep = SolutionFinding(
    Severity::kWarning, "Invalid transient thermal solution result time step specified",
    "Invalid transient thermal solution result time step specified.\nSpecify a time step within "
    "the solution interval.");
const Finding kFlowResultTimeStep = SolutionFinding(
    Severity::kWarning, "Invalid transient flow solution result time step specified",
    "Invalid transient flow solution result time step specified.\nSpecify a time step within the "
    "solution interval.");
// One text stands for all the ways an articulation setup can fail: a missing value, an end not
// after the start, or a calculation interval longer than the time span.
const Finding kArticulationTimes =
    SolutionFinding(Severity::kError, "Invalid articulation times specified for solution",
                    "Invalid articulation times specified for solution.\nSpecify an end time "
                    "greater than the start time\nand an interval within time limits if "
                    "applicable.");
const Finding kOrbitPeriodEndTime =
    SolutionFinding(Severity::kError, "Invalid end time option specified for solution",
                    "Invalid based on orbit period end time option specified.\nFor this option a "
                    "single full orbit must exist in the model.");
const Finding kOrbitPeriodResultTime =
    SolutionFinding(Severity::kError, "Invalid result time option specified for solution",
                    "Invalid number per orbit period result time option specified.\nFor this "
                    "option a single full orbit must exist in the model.");
const Finding kOutputInterval =
    SolutionFinding(Severity::kWarning, "Invalid output interval specified",
                    "Invalid output interval specified.\nOutput interval must be smaller or "
                    "equal to injection duration.");
const Finding kBlackBodyTemperatures = SolutionFinding(
    Severity::kError, "Invalid radiation parameter black body temperatures specified",
    "Invalid radiation parameter black body temperatures specified.\nMaximum temperature must be "
    "greater than minimum.");
const Finding kWavelengths =
    SolutionFinding(Severity::kError, "Invalid radiation parameter wavelengths specified",
                    "Invalid radiation parameter wavelengths specified.\nMaximum wavelength must "
                    "be greater than minimum.");

}  // namespace

// Checks only the text, for being empty or too long, and does not look at the disk. Callers test
// first that the option using the path is selected, since an unused empty path would otherwise be
// reported. A kind missing from the table makes at() throw std::out_of_range.
void ModelCheckReport::PathTest(const std::string& text, const char* kind) {
  const PathFindings& findings = PathFindingsByKind().at(kind);
  if (text.empty()) {
    Report(findings.missing);
  } else if (text.size() > kMaxPathLength) {
    Report(findings.tooLong);
  }
}

// Takes the names of two list properties and compares only their lengths: three scalars with two
// fractions is a mismatch, while an empty list on either side is reported as nothing selected. The
// values of the fractions are not examined.
void ModelCheckReport::ScalarFractionTest(const char* scalars, const char* fractions) {
  Solution& solution = ActiveSolution();
  const std::vector<int> scalarList = solution.GetIA(scalars);
  const std::vector<double> fractionList = solution.GetDA(fractions);
  if (scalarList.empty() || fractionList.empty()) {
    Report(kSolutionNoScalarOrFraction);
  } else if (scalarList.size() != fractionList.size()) {
    Report(kSolutionScalarFractionCountMismatch);
  }
}

namespace {

// Argument: the report of the failed read, naming the property and the solution.
const Finding kSolutionFault{
    Severity::kError,
    {"%s", {0}},
    {{"%s", {0}},
     {"The solution lacks a property its type needs. Modify the solution or\ncreate it again.",
      {}}}};
const Finding kNoActiveSolution{Severity::kError,
                                {"There is no active solution to check the model against", {}},
                                {{"There is no active solution to check the model against.", {}},
                                 {"Create a solution or make one active.", {}}}};
// The numbers in braces pick the arguments by position, 0 being the type name and 1 the solution
// name. The short text uses them in that order, while the full text starts with the name.
const Finding kUnknownSolutionType{
    Severity::kError,
    {"Unknown solution type %s for solution = %s", {0, 1}},
    {{"Solution = %s", {1}},
     {"The solution type %s is not one this solver takes, so the model is not\nchecked "
      "against it. Create the solution again with a valid type.",
      {0}}}};

}  // namespace

// A zero solution type counts as unknown only when the solver and the analysis class are both
// non-zero. If one of those is zero as well, this returns false and the unknown type finding is
// not raised.
bool ModelCheckReport::SolutionTypeUnknown() const {
  return solverKind_ != 0 && analysisClassKind_ != 0 && solutionTypeKind_ == 0;
}

// Checks the active solution in two stages. Faults already collected and an unknown type are
// reported first, then the property tests run inside CheckObject. Which tests apply depends on the
// context flags and on the solver and solution type kinds. Transient solutions are passed on to
// one of the Transient methods.
void ModelCheckReport::CheckSolutionSetup() {
  const int warnings = warningCount_;
  const int errors = errorCount_;
  PrintHeading("Solution Setup Error Summary");
  // This must come before ActiveSolution, as there is nothing to fetch without a solution. The
  // early return also skips the closing "no errors" line, which would contradict the error just
  // reported.
  if (!hasSolution_) {
    Report(kNoActiveSolution);
    return;
  }
  Solution& solution = ActiveSolution();
  for (const std::string& fault : solutionFaults_) Report(kSolutionFault, {fault});
  // An unknown type does not stop the category. With a solution type kind of 0 all four group
  // flags below are false, so just the tests that depend on context flags alone still run.
  if (SolutionTypeUnknown()) Report(kUnknownSolutionType, {solution.TypeName(), solution.Name()});
  // A property the solution lacks altogether ends the category with an error
  // naming it.
  CheckObject(
      [&] { return ObjectName("solution", solution.Name()); },
      [&] {
        const Context& x = context_;
        const int s = solverKind_;
        const int k = solutionTypeKind_;
        // The four groups do not overlap: a pair of solver and solution type kind falls into one
        // of them or into none. Solver 1 with kind 8 is thermal, for example, and solver 3 with
        // kind 5 is coupled. The transient dispatch below relies on this to run at most one
        // method.
        const bool thermalGroup = s == 1 && (k == 1 || k == 2 || k == 8 || k == 9);
        const bool skarnGroup = s == 2 && k == 1;
        const bool flowGroup = s == 1 && (k == 3 || k == 4);
        const bool coupledGroup = (s == 1 && k >= 5 && k <= 7) || (s == 3 && (k == 5 || k == 6));
        const bool st = x.solveThermal;
        const bool sf = x.solveFlow;

        if (x.advancedFlow) {
          const double output = solution.GetSolverParamD("Output Interval");
          const double injection = solution.GetSolverParamD("Injection Duration");
          // Equal values are accepted; only an output interval longer than the injection is
          // reported.
          if (output > injection) Report(kOutputInterval);
        }
        if (x.advancedThermal) {
          const int bands = solution.GetSolverParamI("Bands");
          // The band count decides which limits matter: black body temperatures for 1 band,
          // wavelengths for 4. For other counts neither pair is read.
          if (bands == 1) {
            const double maximum = solution.GetSolverParamD("Maximum Black Body Temperature");
            const double minimum = solution.GetSolverParamD("Minimum Black Body Temperature");
            // Written as a negated comparison so that equal limits fail too, as would a NaN.
            if (!(maximum > minimum)) Report(kBlackBodyTemperatures);
          } else if (bands == 4) {
            const double maximum = solution.GetSolverParamD("Maximum Wavelength");
            const double minimum = solution.GetSolverParamD("Minimum Wavelength");
            if (!(maximum > minimum)) Report(kWavelengths);
          }
        }
        if ((x.thermal || x.flow) && solution.GetI("Run Directory Options") == 3) {
          PathTest(solution.GetS("Run Directory Location"), "run directory");
        }
        if (x.advancedFlow) {
          if (solution.GetI("Ambient Scalar") == 1) {
            ScalarFractionTest("Ambient Scalar List", "Ambient Scalar to Mixture Mass Fractions");
          }
          // Solution type kind 4 keeps this option under another property name. Asking for the
          // wrong one could hit a property the solution lacks, which would end the category.
          const char* initial = k == 4 ? "3D Flow Initial Conditions" : "Initial Conditions";
          if (solution.GetI(initial) == 1 && solution.GetI("Initial Scalar") == 1) {
            ScalarFractionTest("Initial Scalar List", "Initial Scalar to Mixture Mass Fractions");
          }
        }

        // Initial conditions.
        if (thermalGroup || skarnGroup) {
          // Option 2 takes the temperatures from a results directory and option 3 from a single
          // file, so just the path in use is tested.
          const int option = solution.GetI("Thermal Initial Temperature");
          if (option == 2) PathTest(solution.GetS("Results Directory"), "initial directory");
          if (option == 3) PathTest(solution.GetFileName("TEMPF File"), "initial file");
        } else if (flowGroup) {
          if (solution.GetI("3D Flow Initial Conditions") == 2) {
            PathTest(solution.GetS("Initial Conditions Results Directory"), "initial directory");
          }
        } else if (coupledGroup && (st || sf)) {
          if (solution.GetI("Initial Conditions") == 2) {
            PathTest(solution.GetS("Results Directory"), "initial directory");
            // Here the file comes on top of the directory and does not replace it, so both paths
            // can be reported for one solution.
            if (solution.GetB("Thermal Temperature File")) {
              PathTest(solution.GetFileName("TEMPF File"), "initial file");
            }
          }
        }

        if (x.thermal || x.flow) {
          // Both properties are read before either is tested, so a solution that lacks the
          // location ends the category even when restart is off.
          const bool restart = solution.GetB("Perform Restart");
          const int location = solution.GetI("Restart Files Location");
          if (restart && location == 1) {
            PathTest(solution.GetS("Restart Directory"), "restart directory");
          }
        }
        if (x.advancedThermal && solution.GetB("Include File")) {
          PathTest(solution.GetFileName("Select File"), "include file");
        }
        if (x.flow) {
          // Viscous model 0 is laminar and warns when a wall function is on; models 1 to 3 warn
          // when it is off. Model 2 without slip walls and without a wall function gives the
          // "required" warning. Slip walls switch off both tests, and other model numbers are not
          // tested.
          const int viscous = solution.GetI("Viscous Model");
          const bool slip = solution.GetB("Slip Walls");
          const bool wallFunction = solution.GetB("Use Wall Function");
          if (viscous == 0 && !slip && wallFunction) Report(kSolutionWallFunctionLaminar);
          if (viscous >= 1 && viscous <= 3 && !slip && !wallFunction) {
            Report(kSolutionWallFunctionRequired);
          }
        }

        // The time tests come in four variants because the groups store their end time, step and
        // result options differently.
        if (x.transient) {
          if (thermalGroup) TransientThermal();
          if (flowGroup) TransientFlow();
          if (coupledGroup) TransientCoupled();
          if (skarnGroup) TransientSkarn();
        }

        // The mapping tests use their own option, "Run Directory" equal to 2, although the
        // location is the same property that the run directory test above reads under "Run
        // Directory Options". The kind word makes the message speak of the destination directory.
        if (x.mapping || x.flowMapping) {
          PathTest(solution.GetFileName("Model Results File"), "mapping file");
          if (solution.GetI("Run Directory") == 2) {
            PathTest(solution.GetS("Run Directory Location"), "mapping directory");
          }
        }
      });
  // The line is printed only if neither counter moved since entry, so warnings suppress it just as
  // errors do.
  if (warnings == warningCount_ && errors == errorCount_) {
    PrintNoErrors("No Solution Setup Errors");
  }
}

// For this group, end option 1 means a number of cycles and 2 a number of intervals. Articulation
// is tested only for solution type kind 2, so for the other thermal kinds its properties are not
// even read.
void ModelCheckReport::TransientThermal() {
  Solution& solution = ActiveSolution();
  ThermalTimesTest(solution.GetI("End"), 1, 2);
  if (solverKind_ == 1 && solutionTypeKind_ == 2 && context_.hasArticulation) {
    ArticulationTest(true);
  }
}

// Works out the end time, then checks steps and result intervals against the span from start to
// end. The callers pass the option numbers for cycles and intervals because their numbering
// differs: 1 and 2 from TransientThermal, 2 and 3 from TransientSkarn, where 1 stands for the
// orbit period.
void ModelCheckReport::ThermalTimesTest(int endOption, int cyclesOption, int intervalsOption) {
  Solution& solution = ActiveSolution();
  const double start = solution.GetD("Start Time", kUnsetDouble);
  double end = solution.GetD("End Time", kUnsetDouble);
  const int cycles = solution.GetI("Maximum Number of Cycles");
  const int intervals = solution.GetI("Maximum Number of Intervals");
  const double cyclePeriod = solution.GetD("Specify Cycle Period", kUnsetDouble);
  const double timeInterval = solution.GetD("Specify Time Interval", kUnsetDouble);
  // With a start of 0, 10 cycles and a period of 90, the end becomes 900 and the "End Time"
  // property is disregarded. For an option that is neither cycles nor intervals, the property
  // value stands.
  if (endOption == cyclesOption) end = start + cycles * cyclePeriod;
  if (endOption == intervalsOption) end = start + intervals * timeInterval;
  // The method goes on after this error with a zero or negative interval, so step warnings can
  // follow from the same cause. A start of 100 and an end of 50 give -50, which is shorter than
  // any positive step.
  if (!(start < end)) Report(kTransientTimes);
  const double interval = end - start;

  const int method = solution.GetI("Thermal Time Step Method");
  const double step = solution.GetD("Thermal Time Step", kUnsetDouble);
  const double minimum = solution.GetD("Minimum Time Step", kUnsetDouble);
  const double maximum = solution.GetD("Maximum Time Step", kUnsetDouble);
  if (method == 1 && interval < step) Report(kThermalTimeStep);
  // The limits must be in order and both must fit into the interval. For an interval of 100,
  // limits of 1 and 200 are reported because the maximum is too long; limits of 1 and 100 pass.
  if (method == 3 && (minimum > maximum || interval < minimum || interval < maximum)) {
    Report(kIntegrationTimeSteps);
  }

  const int resultsType = solution.GetI("Thermal Results Type");
  const int cyclicType = solution.GetI("Cyclic Thermal Results Type");
  const int steadyType = solution.GetI("Run to Steady State Thermal Results Type");
  const double resultInterval = solution.GetD("Thermal Time Interval", kUnsetDouble);
  const double cyclicInterval = solution.GetD("Cyclic Time Interval", kUnsetDouble);
  const double steadyInterval = solution.GetD("Run to Steady State Time Interval", kUnsetDouble);
  // Each end option has its own result type and result interval. The limit is filled only from the
  // pair that belongs to the chosen option, and only if its result type is 0. Otherwise it stays
  // unset and the comparison at the end is skipped.
  double limit = kUnsetDouble;
  if (endOption == 0 && resultsType == 0) limit = resultInterval;
  if (endOption == cyclesOption && cyclicType == 0) limit = cyclicInterval;
  if (endOption == intervalsOption && steadyType == 0) limit = steadyInterval;
  if (!IsUnsetDouble(limit) && interval < limit) Report(kThermalResultTimeStep);
}

// Flow solutions have no cycle or interval options here, so the end time is always taken from the
// property. Steps and result intervals exactly as long as the solution interval are accepted.
void ModelCheckReport::TransientFlow() {
  Solution& solution = ActiveSolution();
  const double start = solution.GetD("Start Time", kUnsetDouble);
  const double end = solution.GetD("End Time", kUnsetDouble);
  if (!(end > start)) Report(kTransientTimes);
  const double interval = end - start;
  const int method = solution.GetI("Flow Time Step Method");
  const double step = solution.GetD("Flow Time Step", kUnsetDouble);
  if (method == 1 && interval < step) Report(kFlowTimeStep);
  const int resultsType = solution.GetI("Flow Results Type");
  const double resultInterval = solution.GetD("Flow Time Interval", kUnsetDouble);
  // In this group result type 0 means a time interval of its own. In TransientCoupled the same
  // property uses 1 for that.
  if (resultsType == 0 && interval < resultInterval) Report(kFlowResultTimeStep);
}

// Applies the thermal and flow time tests according to which of the two solutions is active. If
// neither is, the inactive error replaces the time tests, and only the articulation test can still
// add a finding.
void ModelCheckReport::TransientCoupled() {
  Solution& solution = ActiveSolution();
  const bool st = context_.solveThermal;
  const bool sf = context_.solveFlow;
  if (!st && !sf) Report(kSolutionsInactive);
  const double start = solution.GetD("Start Time", kUnsetDouble);
  const double end = solution.GetD("End Time", kUnsetDouble);
  if ((st || sf) && !(end > start)) Report(kTransientTimes);
  const double interval = end - start;

  const int thermalMethod = solution.GetI("Thermal Time Step Method");
  const int flowMethod = solution.GetI("Flow Time Step Method");
  const double thermalStep = solution.GetD("Thermal Time Step", kUnsetDouble);
  const double flowStep = solution.GetD("Flow Time Step", kUnsetDouble);
  if (st && thermalMethod == 1 && interval < thermalStep) Report(kThermalTimeStep);
  if (sf) {
    // Flow method 0 follows the thermal time step. When the thermal solution is active too, the
    // test above has already covered that step, so it is reported here only for flow alone. With
    // an interval of 10 and a thermal step of 20, both active gives the thermal warning and flow
    // alone gives the flow warning.
    if (flowMethod == 0 && !st && thermalMethod == 1 && interval < thermalStep) {
      Report(kFlowTimeStep);
    }
    // Flow method 2 has a step of its own, which is compared whether or not the thermal solution
    // is active.
    if (flowMethod == 2 && interval < flowStep) Report(kFlowTimeStep);
  }

  const int thermalResults = solution.GetI("Thermal Results Type");
  const int flowResults = solution.GetI("Flow Results Type");
  const double thermalInterval = solution.GetD("Thermal Time Interval", kUnsetDouble);
  const double flowInterval = solution.GetD("Flow Time Interval", kUnsetDouble);
  if (st && thermalResults == 0 && interval < thermalInterval) Report(kThermalResultTimeStep);
  if (sf) {
    // Result intervals follow the same pattern as the steps: type 0 borrows the thermal setting
    // and is reported once, and type 1 uses the flow interval.
    if (flowResults == 0 && !st && thermalResults == 0 && interval < thermalInterval) {
      Report(kFlowResultTimeStep);
    }
    if (flowResults == 1 && interval < flowInterval) Report(kFlowResultTimeStep);
  }

  const int s = solverKind_;
  const int k = solutionTypeKind_;
  // Solver 1 with kind 5 and solver 3 with kind 5 are coupled as well but get no articulation
  // test.
  if ((s == 1 && (k == 6 || k == 7)) || (s == 3 && k == 6)) {
    ArticulationTest(context_.hasArticulation);
  }
}

// End option 1 ties the end to the orbit period and needs no times; the other options go through
// ThermalTimesTest. The articulation test follows in both cases.
void ModelCheckReport::TransientSkarn() {
  Solution& solution = ActiveSolution();
  solution.GetD("Start Time", kUnsetDouble);
  solution.GetD("End Time", kUnsetDouble);
  const int endOption = solution.GetI("End Jex Space");
  if (endOption == 1) {
    // The orbit period is well defined only with exactly one orbital heating whose orbit has
    // segment type zero. With two orbital heatings and result type 1, both the end time and the
    // result time errors are raised.
    const bool singleFullOrbit = context_.orbitalHeatingCount == 1 && context_.orbitSegmentTypeZero;
    if (!singleFullOrbit) Report(kOrbitPeriodEndTime);
    if (solution.GetI("Orbit Results Type") == 1 && !singleFullOrbit) {
      Report(kOrbitPeriodResultTime);
    }
  } else {
    // Option 1 never gets here, so the shifted numbers 2 and 3 for cycles and intervals cannot
    // clash with the orbit period.
    ThermalTimesTest(endOption, 2, 3);
  }
  const int times = solution.GetI("Times and Calculation Interval");
  ArticulationTest(context_.hasArticulation && times == 1);
}

// The caller decides through apply whether articulation matters, but the properties are read
// either way. A solution that lacks one of them therefore ends the category even when the test
// itself does not apply.
void ModelCheckReport::ArticulationTest(bool apply) {
  Solution& solution = ActiveSolution();
  const int option = solution.GetI("Articulation Time Step Option");
  // Each name is read twice, as a flag for whether the value is given and below as the value
  // itself.
  const bool startSet = solution.GetB("Articulation Start Time");
  const bool endSet = solution.GetB("Articulation End Time");
  const bool intervalSet = solution.GetB("Articulation Calculation Interval");
  const bool stepsSet = solution.GetB("Articulation Number of Time Steps");
  const double start = solution.GetD("Articulation Start Time", kUnsetDouble);
  const double end = solution.GetD("Articulation End Time", kUnsetDouble);
  const double interval = solution.GetD("Articulation Calculation Interval", kUnsetDouble);
  if (!apply) return;
  bool invalid = false;
  if (option == 0) {
    // The flags are tested first, so values that were not given never reach the comparisons.
    // Option 0 needs a calculation interval that fits into the span: from 0 to 10, an interval of
    // 10 passes and 20 fails. Option 1 needs a number of steps in its place, and other options are
    // not tested.
    invalid = !startSet || !endSet || !intervalSet || !(end > start) || end - start < interval;
  } else if (option == 1) {
    invalid = !startSet || !endSet || !stepsSet || !(start < end);
  }
  if (invalid) Report(kArticulationTimes);
}

}  // namespace BrennVorn
