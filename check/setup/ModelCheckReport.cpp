/*
 * Drives the model setup check and holds what its categories share: the solution's context, the
 * report form and the element-type tests. Run takes the options, then has the solver, analysis and
 * type names turned into small kind numbers, and these into the capability switches of context_,
 * before the first category starts. Each step runs inside Guard, which turns an exception into a
 * printed failure and a false result. Findings go through Report, which composes the translated
 * text, sends it to the host's listing and raises the counters that Run hands back at the end.
 */
#include "check/setup/ModelCheckReport.h"

#include <algorithm>
#include <new>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/PrintfFormat.h"

namespace BrennVorn {

namespace {

// Counted in elements of std::string, that is bytes, without a terminator.
constexpr std::size_t kMaxLineLength = 1023;

// Compares contents, not pointers; case and blanks count, and the whole name must match.
bool OneOf(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

}  // namespace

ModelCheckReport::ModelCheckReport(FeModel& model) : model_(model) {}

ModelCheckReport::~ModelCheckReport() = default;

// --- Driver ---

template <class Step>
bool ModelCheckReport::Guard(Step step, const char* notCompletedText) {
  // Nothing the step throws leaves this block, so Run can go on to the next step after a failure.
  // What the step had already printed, counted or stored stays as it is.
  try {
    step();
    return true;
  } catch (const std::bad_alloc&) {
    // Running out of memory has its own fixed text, so notCompletedText is not used here.
    ReportOutOfMemory();
  } catch (const Exception& failure) {
    // Failure texts go straight to Print: they appear even when reportingOn_ is false, and they do
    // not raise errorCount_. A failed step shows in Run's return value instead.
    ReportFailure("INTERNAL ERROR", notCompletedText);
    // The report says what failed, as every failure report does.
    Print(failure.Report());
    Print("");
  } catch (...) {
    ReportFailure("INTERNAL ERROR", notCompletedText);
  }
  return false;
}

namespace {

// Argument: the exception's report, which names the property and the object.
const check::Finding kModelFault{
    check::Severity::kError,
    {"%s", {0}},
    {{"%s", {0}},
     {"The object lacks a value the solution needs, or holds one that is not a number.\n"
      "Modify the object by specifying a valid value.",
      {}}}};

}  // namespace

// The one argument is index 0 of both the brief line and the first full line, so the fault text
// appears at either detail level. Unlike a failure caught by Guard, this counts as an error and
// leaves Run's result alone.
void ModelCheckReport::ReportModelFault(const Exception& fault) {
  Report(kModelFault, {fault.Report()});
}

// The counters are both input and output: SetOptions takes the caller's values as the starting
// point and the end of Run writes the totals back. A caller that passes 2 warnings and gets 5 had
// 3 added by this check.
int ModelCheckReport::Run(int flags, int mode, int& warnings, int& errors) {
  constexpr const char* kNotCompleted = "Could not complete model setup check operation";
  bool ok = Guard([&] { SetOptions(flags, mode, warnings, errors); }, kNotCompleted);
  // Guard stands to the left of && so that the step runs even when ok is already false. With the
  // operands swapped, the first failure would silently skip all later steps.
  ok = Guard([&] { ReadSolutionContext(); }, kNotCompleted) && ok;
  bool meshesPassed = true;
  ok = Guard([&] { meshesPassed = CheckMeshes(); },
             "Could not complete mesh model setup check operation") &&
       ok;
  // Only a false return from CheckMeshes skips the rest. If it throws, the assignment never
  // happens, meshesPassed keeps its true, and the other categories still run while ok turns false.
  if (meshesPassed) {
    ok = Guard([&] { CheckModelingObjects(); },
               "Could not complete modeling object model setup check operation") &&
         ok;
    ok =
        Guard([&] { CheckGroups(); }, "Could not complete group model setup check operation") && ok;
    ok = Guard([&] { CheckLoadsAndConstraints(); },
               "Could not complete load and constraint model setup check operation") &&
         ok;
    ok = Guard([&] { CheckMaterials(); },
               "Could not complete material model setup check operation") &&
         ok;
    ok = Guard([&] { CheckSolutionSetup(); },
               "Could not complete solution setup model setup check operation") &&
         ok;
  }
  warnings = warningCount_;
  errors = errorCount_;
  return ok ? 0 : -1;
}

// Only bit 0 of flags is looked at: 1 or 3 turns printing off, 0 or 2 leaves it on. Mode 1 selects
// the full text and mode 2 the brief one; another mode keeps the current level, which starts as
// brief.
void ModelCheckReport::SetOptions(int flags, int mode, int warnings, int errors) {
  reportingOn_ = (flags & 1) == 0;
  if (mode == 1) detailLevel_ = 1;
  if (mode == 2) detailLevel_ = 0;
  warningCount_ = warnings;
  errorCount_ = errors;
}

// Works in a fixed order: reset, names to kinds, properties, capabilities, then the loads and
// constraints. Each stage reads what the one before it stored.
void ModelCheckReport::ReadSolutionContext() {
  solverKind_ = 0;
  analysisClassKind_ = 0;
  solutionTypeKind_ = 0;
  context_ = Context();
  usedMaterialIds_.clear();

  // Without an active solution there is nothing to check the model against:
  // the solution category says so, and no capability is switched on.
  hasSolution_ = model_.GetSolution() != nullptr && model_.HasActiveSolution();
  if (!hasSolution_) return;
  Solution* solution = &ActiveSolution();
  const std::string& solver = solution->SolverName();
  const std::string& analysis = solution->AnalysisName();
  const std::string& type = solution->TypeName();
  // A solver name that matches none of these leaves solverKind_ at 0. No table row has solver 0,
  // so both other kinds stay 0 and no capability is set.
  if (solver == "VORN THERMAL / FLOW") {
    solverKind_ = 1;
  } else if (solver == "VORN SKARN THERMAL") {
    solverKind_ = 2;
  } else if (solver == "VORN TOLVAR COOLING") {
    solverKind_ = 3;
  }

  // Analysis class and solution type kinds.
  struct KindRow {
    // One row stands for a solver and analysis pair. The types list maps type names to kinds; when
    // it is empty, anyTypeKind applies whatever the type is called.
    int solver;
    const char* analysis;
    int classKind;
    std::vector<std::pair<const char*, int>> types;  // empty: any type
    int anyTypeKind;
  };
  static const std::vector<KindRow> kRows = {
      {1, "Thermal", 1, {{"Thermal", 1}, {"Advanced Thermal", 2}}, 0},
      {1, "Flow", 2, {{"Flow", 3}, {"Advanced Flow", 4}}, 0},
      {1,
       "Coupled Thermal-Flow",
       3,
       {{"Thermal-Flow", 5}, {"Advanced Thermal-Flow", 6}, {"Complete", 7}},
       0},
      {1,
       "Axisymmetric Thermal",
       4,
       {{"Axisymmetric Thermal", 8}, {"Advanced Axisymmetric Thermal", 9}},
       0},
      {1, "Mapping", 5, {}, 10},
      {1, "Axisymmetric Mapping", 6, {}, 11},
      {2, "Thermal", 1, {}, 1},
      {2, "Mapping", 5, {}, 10},
      {3,
       "Coupled Thermal-Flow",
       3,
       {{"Tolvar Cooling", 5}, {"Vorn Advanced Thermal/Flow with KWB", 6}},
       0},
      {3, "Mapping", 5, {}, 10},
  };
  // Solver 1 with "Flow" and "Advanced Flow" gives class 2 and type kind 4. A type name missing
  // from a non-empty list still sets the class but leaves the type kind at 0. Kinds are not unique
  // across solvers: 5 is "Thermal-Flow" for solver 1 and "Tolvar Cooling" for solver 3, so test
  // solutionTypeKind_ together with solverKind_.
  for (const KindRow& row : kRows) {
    if (row.solver != solverKind_ || analysis != row.analysis) continue;
    analysisClassKind_ = row.classKind;
    if (row.types.empty()) {
      solutionTypeKind_ = row.anyTypeKind;
    } else {
      for (const auto& [name, kind] : row.types) {
        if (type == name) solutionTypeKind_ = kind;
      }
    }
    // No solver and analysis pair occurs twice in the table, so the first match is final.
    break;
  }

  const int s = solverKind_;
  const int k = solutionTypeKind_;
  Context& c = context_;
  const bool coupled = (s == 1 && k >= 5 && k <= 7) || (s == 3 && (k == 5 || k == 6));
  // A solution property that is missing altogether is a finding of the
  // solution category; the context takes it as unset.
  solutionFaults_.clear();
  // Each property gets its own call, so a fault in one leaves that field at false and the next is
  // still read. The fault text is kept in solutionFaults_ and not printed here.
  const auto read = [&](auto get) {
    CheckObjectLater([&] { return ObjectName("solution", solution->Name()); }, get);
  };
  // Only coupled types have the two solve switches read. For the others they stay false, which
  // does no harm because the cases below for those types do not use them.
  if (coupled) {
    read([&] { c.solveThermal = solution->GetB("Solve Thermal"); });
    read([&] { c.solveFlow = solution->GetB("Solve Flow"); });
  }
  // Covers the kinds that solve something; the mapping kinds 10 and 11 are left out, so transient
  // stays false for them.
  if ((s == 1 && k >= 1 && k <= 9) || (s == 2 && k == 1) || (s == 3 && (k == 5 || k == 6))) {
    read([&] { c.transient = solution->GetI("Solution Type") == 1; });
  }
  // The narrower range keeps the kinds that can involve flow: 3 to 7 for solver 1, and both
  // coupled kinds of solver 3.
  if ((s == 1 && k >= 3 && k <= 7) || (s == 3 && (k == 5 || k == 6))) {
    read([&] { c.buoyancy = solution->GetB("Buoyancy"); });
    read([&] { c.blockFlow = solution->GetB("Non-fluid 2D and 3D Elements Block Flow"); });
  }

  // Capability switches.
  const bool st = c.solveThermal;
  const bool sf = c.solveFlow;
  if (s == 1) {
    switch (k) {
      case 1:
        c.thermal = true;
        break;
      case 2:
        c.thermal = c.advancedThermal = true;
        break;
      case 3:
        c.flow = true;
        break;
      case 4:
        c.flow = c.advancedFlow = true;
        break;
      // From here to kind 7 the capabilities follow the user's solve switches, not just the type.
      case 5:
        c.thermal = st;
        c.flow = sf;
        break;
      case 6:
      case 7:
        // For kind 7 with "Solve Thermal" on and "Solve Flow" off, this case turns on thermal,
        // advancedThermal and orbitalThermal and leaves flow and advancedFlow off. Kind 6 differs
        // only in never getting orbitalThermal.
        c.thermal = c.advancedThermal = st;
        c.orbitalThermal = st && k == 7;
        c.flow = c.advancedFlow = sf;
        break;
      case 8:
      case 9:
        c.thermal = c.axisymmetric = true;
        break;
      case 10:
        c.mapping = c.flowMapping = true;
        break;
      case 11:
        c.mapping = c.axisymmetric = true;
        break;
      default:
        break;
    }
  } else if (s == 2) {
    if (k == 1) c.thermal = c.advancedThermal = c.orbitalThermal = true;
    if (k == 10) c.mapping = true;
  } else if (s == 3) {
    // Both kinds set the cooling switches along with the general ones; the advanced pair needs
    // kind 6 as well as the matching solve switch.
    if (k == 5 || k == 6) {
      c.thermal = c.coolingThermal = st;
      c.flow = c.coolingFlow = sf;
      c.advancedThermal = st && k == 6;
      c.advancedFlow = sf && k == 6;
    }
    if (k == 10) c.mapping = c.flowMapping = true;
  }

  // What the loads and constraints tell about the solution.
  LbcManager& lbcs = *solution->GetLbcManager();
  SsmoManager& ssmos = *model_.GetSsmoManager();
  // Must come after the capability switches, since the articulation and orbital heating branches
  // test them. These reads are not wrapped in read, so an exception here ends the step and reaches
  // Guard.
  for (LbcIterator it(&lbcs); it.Index() < lbcs.Size(); ++it) {
    const std::string& card = it.cardName();
    if (card == "Fluid Mesh") {
      c.hasFluidMeshEntity = true;
    } else if (card == "Articulation") {
      // An articulation is noted only where it can matter: advanced thermal and not axisymmetric.
      if (c.advancedThermal && !c.axisymmetric) c.hasArticulation = true;
    } else if (OneOf(card, {"All Elements Orbital Heating", "Selected Elements Orbital Heating"}) &&
               c.orbitalThermal) {
      // Counted before the orbit is looked up, so an entry that names no orbit is included.
      ++c.orbitalHeatingCount;
      const int orbitId = it.GetI("Orbit and Attitude Parameters");
      // An id of zero or less names no orbit, so there is nothing to look up; the loop moves on to
      // the next entry.
      if (orbitId <= 0) continue;
      SsmoIterator orbit = ssmos.Find(orbitId);
      // The planet and the orbit type decide which property holds the segment type. Planet 2 with
      // "Earth Orbit Type" 3 selects "Earth Classical Segment Type". An orbit type outside the
      // listed values leaves this null and no segment property is read.
      const char* segment = nullptr;
      if (orbit.GetI("Planet") == 2) {
        const int orbitType = orbit.GetI("Earth Orbit Type");
        if (orbitType == 0 || orbitType == 1) segment = "Earth Segment Type";
        if (orbitType >= 2 && orbitType <= 5) segment = "Earth Classical Segment Type";
      } else {
        const int orbitType = orbit.GetI("Other Orbit Type");
        if (orbitType == 0 || orbitType == 1) segment = "Other Segment Type";
        if (orbitType == 2) segment = "Other Classical Segment Type";
      }
      // One such orbit is enough: the flag is not cleared by later entries.
      if (segment != nullptr && orbit.GetI(segment) == 0) c.orbitSegmentTypeZero = true;
    }
  }
}

Solution& ModelCheckReport::ActiveSolution() {
  Solution* solution = model_.GetSolution();
  // Throwing lets callers use the reference without a null test. ReadSolutionContext checks the
  // same two conditions first and returns early instead.
  if (solution == nullptr || !model_.HasActiveSolution()) throw Exception("No active solution");
  return *solution;
}

// --- Report form ---

std::string ModelCheckReport::Compose(const char* english, const std::vector<std::string>& args) {
  std::string text;
  // Without arguments the translation is taken as it stands: placeholders are not looked for, and
  // a "%%" stays two characters.
  if (args.empty()) {
    text = HostServices::Get().Translate(english);
  } else {
    const std::string format = Brenn::TranslatedFormat(english);
    std::size_t next = 0;
    // With arguments "7" and "12", "Layer %s: 100%% of %d" becomes "Layer 7: 100% of 12".
    // Arguments are appended and not scanned again, so a percent sign inside an object's name is
    // copied unchanged.
    for (std::size_t i = 0; i < format.size(); ++i) {
      const char ch = format[i];
      // A percent sign at the very end has no conversion after it and is copied like ordinary
      // text.
      if (ch != '%' || i + 1 >= format.size()) {
        text += ch;
        continue;
      }
      const char conversion = format[i + 1];
      if (conversion == '%') {
        text += '%';
        ++i;
      } else if (conversion == 's' || conversion == 'd') {
        // A placeholder without an argument left yields nothing: "%s of %d" with only "3" gives "3
        // of ". Surplus arguments are ignored.
        if (next < args.size()) text += args[next];
        ++next;
        ++i;
      } else {
        // Any other letter after the percent sign is not a conversion: the sign is copied here and
        // the letter on the next pass.
        text += ch;
      }
    }
  }
  if (text.size() > kMaxLineLength) text.resize(kMaxLineLength);
  return text;
}

void ModelCheckReport::Print(const std::string& text) { HostServices::Get().ListingLine(text); }

void ModelCheckReport::PrintTranslated(const char* english) { Print(Compose(english, {})); }

void ModelCheckReport::PrintWarningHeader() {
  PrintTranslated("WARNING");
  Print("");
}

void ModelCheckReport::PrintErrorHeader() {
  PrintTranslated("ERROR");
  Print("");
}

void ModelCheckReport::PrintInternalErrorHeader() {
  PrintTranslated("INTERNAL ERROR");
  Print("");
}

// The heading and its underline are translated as one text, so the host is asked for both lines
// together, for example "Groups", a line break and six equals signs. The underline is measured on
// the English heading, before translation.
void ModelCheckReport::PrintHeading(const char* heading) {
  const std::string text =
      std::string(heading) + "\n" + std::string(std::string(heading).size(), '=');
  PrintTranslated(text.c_str());
  Print("");
}

void ModelCheckReport::PrintNoErrors(const char* text) {
  PrintTranslated(text);
  Print("");
}

// Printing and counting are separate: with reporting off, nothing is composed or printed, but the
// counter still rises.
void ModelCheckReport::Report(const check::Finding& finding, const std::vector<std::string>& args) {
  const bool error = finding.severity == check::Severity::kError;
  if (reportingOn_) {
    if (error) {
      PrintErrorHeader();
    } else {
      PrintWarningHeader();
    }
    auto print = [&](const check::FindingLine& line) {
      std::vector<std::string> values;
      // A line's args are indexes into the finding's arguments, so a line may reorder, repeat or
      // omit them: indexes 1, 0 put the second argument first. An index beyond the list makes at()
      // throw, before the finding is counted.
      for (int index : line.args) values.push_back(args.at(static_cast<std::size_t>(index)));
      Print(Compose(line.text, values));
    };
    // Only level 1 prints the lines of full; other levels print the single brief line.
    if (detailLevel_ == 1) {
      for (const check::FindingLine& line : finding.full) print(line);
    } else {
      print(finding.brief);
    }
    Print("");
  }
  if (error) {
    ++errorCount_;
  } else {
    ++warningCount_;
  }
}

void ModelCheckReport::ReportFailure(const char* header, const char* text) {
  PrintTranslated(header);
  Print("");
  PrintTranslated(text);
  Print("");
}

void ModelCheckReport::ReportOutOfMemory() {
  ReportFailure("ERROR", "Insufficient memory to complete model setup check operation");
}

// --- Element-type predicates ---

bool ModelCheckReport::IsConcentratedMass(const std::string& recipe) {
  return recipe == "Concentrated Mass";
}

bool ModelCheckReport::IsBeam(const std::string& recipe) { return recipe == "Beam"; }

bool ModelCheckReport::IsDuct(const std::string& recipe) { return recipe == "Duct"; }

bool ModelCheckReport::IsThinShell(const std::string& recipe) {
  return OneOf(recipe,
               {"Tri3 Thin Shell", "Tri6 Thin Shell", "Quad4 Thin Shell", "Quad8 Thin Shell"});
}

bool ModelCheckReport::IsAxisymmetric(const std::string& recipe) {
  return OneOf(recipe, {"Tri3 Axisymmetric ZX", "Tri6 Axisymmetric ZX", "Quad4 Axisymmetric ZX",
                        "Quad8 Axisymmetric ZX"});
}

bool ModelCheckReport::IsSolid(const std::string& recipe) {
  return OneOf(recipe,
               {"Tetra4", "Tetra10", "Wedge6", "Wedge15", "Hex8", "Hex20", "Pyr5", "Pyr13"});
}

// The set is built once, on the first call. None of its names is accepted by the predicates above;
// the axisymmetric ones, for instance, are other shapes or lie in XY, while IsAxisymmetric takes
// Tri and Quad in ZX. Commas and qualifiers belong to the name.
bool ModelCheckReport::IsStructuralElementType(const std::string& recipe) {
  static const std::set<std::string> kNames = {
      "Bar",
      "Rod",
      "Conrod",
      "Ctube",
      "Rbar",
      "Rrod",
      "BEAM188",
      "LINK8",
      "LINK10",
      "Contact",
      "Beam in plane",
      "Beam Hybrid Formulation",
      "Beam in plane Hybrid",
      "Triar Thin Shell",
      "Quadr Thin Shell",
      "Shear Thin Shell",
      "SHELL181(3)",
      "SHELL181(4)",
      "SHELL99(6)",
      "SHELL99(8)",
      "SHELL91(6)",
      "SHELL91(8)",
      "Tri3 Thin Shell, Reduced Integration",
      "Quad4 Thin Shell, Reduced Integration, Hourglass Control",
      "STri3",
      "Quad4 Thin Shell, Reduced Integration, Hourglass Control, 5 dof per node",
      "Tri6 Thin Shell, 5 dof per node",
      "Quad8 Thin Shell, Reduced Integration, 5 dof per node",
      "Tetra_mixed_order",
      "Pyr_mixed_order",
      "SOLID187",
      "SOLID187_mixed_order",
      "SOLID191(20)",
      "SOLID186(20)",
      "SOLID191(15)",
      "SOLID186(15)",
      "SOLID186(13)",
      "SOLID186_mixed_order",
      "SOLSH190(8)",
      "SOLSH190(6)",
      "INTER195",
      "Tetra4, Hybrid, Constant Pressure",
      "Tetra10, Hybrid, Linear Pressure",
      "Tetra10, Modified, Hourglass Control",
      "Tetra10, Modified, Hybrid, Linear Pressure, Hourglass Control",
      "Hex8, Hybrid, Constant Pressure",
      "Hex8, Reduced Integration, Hourglass Control",
      "Hex8, Hybrid, Constant Pressure, Reduced Integration, Hourless Control",
      "Hex8, Incompatible Modes",
      "Hex8, Hybrid, Linear Pressure, Incompatible Modes",
      "Hex20, Hybrid, Linear Pressure",
      "Hex20, Reduced Integration",
      "Hex20, Hybrid, Linear Pressure, Reduced Integration",
      "Wedge6, Hybrid, Constant Pressure",
      "Wedge15, Hybrid, Linear Pressure",
      "Hex8, Continuum Shell",
      "Wedge6, Continuum Shell",
      "Gasket8",
      "Gasket6",
      "Gasket8, thickness-direction behavior",
      "Gasket6, thickness-direction behavior",
      "Rigid Link",
      "Weld",
      "Interpolation Element",
      "Trax3 Axisymmetric ZX",
      "Trax6 Axisymmetric ZX",
      "Quadx4 Axisymmetric ZX",
      "Quadx8 Axisymmetric ZX",
      "Tri3 Axisymmetric XY",
      "Tri6 Axisymmetric XY",
      "Quad4 Axisymmetric XY",
      "Quad8 Axisymmetric XY",
      "INTER192",
      "Tri3 Axisymmetric XY, Hybrid, Constant Pressure",
      "Tri6 Axisymmetric XY, Hybrid, Linear Pressure",
      "Quad4 Axisymmetric XY, Hybrid, Constant Pressure",
      "Quad8 Axisymmetric XY, Hybrid, Linear Pressure",
      "Quad4 Axisymmetric XY, Reduced Integration, Hourglass Control",
      "Quad8 Axisymmetric XY, Reduced Integration",
      "Quad4 Axisymmetric XY, Hybrid, Constant Pressure, Reduced Integration, Hourglass Control",
      "Quad8 Axisymmetric XY, Hybrid, Linear Pressure, Reduced Integration",
      "Quad4 Axisymmetric XY, Incompatible Modes",
      "Quad4 Axisymmetric XY, Hybrid, Linear Pressure, Incompatible Modes",
  };
  return kNames.count(recipe) > 0;
}

bool ModelCheckReport::IsThickWallDuct(const ElementIteratorColl& element) {
  // The existence test comes first so that GetI is not called for an element without the property.
  return element.PropExists("type") && element.GetI("type") == 1;
}

int ModelCheckReport::ShellType(const ElementIteratorColl& element) { return element.GetI("type"); }

// Counts corner nodes by counting non-zero node ids and then dropping the midside ones.
int ModelCheckReport::ShellThicknessValueCount(const ElementIteratorColl& element) {
  int slots[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  std::vector<int> nodes = element.NodeIds();
  // Unused slots stay 0 and are not counted; nodes beyond the eighth are ignored.
  for (std::size_t i = 0; i < nodes.size() && i < 8; ++i) slots[i] = nodes[i];
  const std::string& family = element.FamilyName();
  int looked = 8;
  // Family names are spelled TRI3 and QUAD4, unlike the Tri3 and Quad4 recipes of IsThinShell. The
  // comparison is case-sensitive, so the two spellings cannot be exchanged. For these families
  // only the first four slots count.
  if (family == "TRI3 Thin Shell" || family == "QUAD4 Thin Shell") looked = 4;
  int count = 0;
  for (int i = 0; i < looked; ++i) {
    if (slots[i] != 0) ++count;
  }
  // Six ids mean three corners and three midside nodes, so 3; eight mean four and four, so 4.
  // Other counts are returned unchanged, such as 3 for a three-node triangle and 4 for a four-node
  // quadrilateral.
  if (count == 6) return 3;
  if (count == 8) return 4;
  return count;
}

}  // namespace BrennVorn
