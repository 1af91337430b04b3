// The root header of a solution file: its solution and its unit system.
#include <initializer_list>
#include <string>

#include "foundation/core/FormatString.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/SolutionReader.h"
#include "xml_import/reader/Vocabulary.h"

namespace BrennVorn {

using xmlimport::SolutionReader;

using Brenn::CXMLData;
using xmlimport::FindAttribute;

namespace {

struct NeutralName {
  const char* solution;
  const char* neutral;
};

const NeutralName kNeutralNames[] = {
    {"Thermal", "thermal_neutral"},
    {"Advanced Thermal", "advanced_thermal_neutral"},
    {"Flow", "flow_neutral"},
    {"Advanced Flow", "advanced_flow_neutral"},
    {"Thermal-Flow", "coupled_neutral"},
    {"Advanced Thermal-Flow", "advanced_coupled_neutral"},
    {"Complete", "complete_coupled_neutral"},
    {"Axisymmetric Thermal", "axisymmetric_thermal_neutral"},
    {"Advanced Axisymmetric Thermal", "axisymmetric_advanced_thermal_neutral"},
    {"Skarn Thermal", "space_thermal_neutral"},
    {"Tolvar Cooling", "KWB_coupled_neutral"},
    {"Vorn Advanced Thermal/Flow with KWB", "KWB_advanced_coupled_neutral"},
};

// A mapping solution's file tells its class and the solution text of the
// solver's mapping kind; the host's mapping solution type of that pair.
struct MappingKind {
  const char* analysisClass;
  const char* solution;
  const char* type;
  const char* neutral;
};
const MappingKind kMappingKinds[] = {
    {"Mapping", "Thermal", "Thermal Mapping", "mapping_thermal_neutral"},
    {"Mapping", "Thermal-Flow", "Coupled Mapping", "mapping_coupled_neutral"},
    {"Axisymmetric Mapping", "Thermal", "Axisymmetric Thermal Mapping",
     "axisymmetric_mapping_thermal_neutral"},
};

// The solutions the solver input writer can write, by solver: the host's
// analysis (the file's class) and solution types (null: any type of the class).
struct WritableSolution {
  const char* solver;
  const char* analysis;
  std::initializer_list<const char*> types;
};
const char* const kThermalFlowSolver = "VORN THERMAL / FLOW";
const char* const kSkarnSolver = "VORN SKARN THERMAL";
const char* const kTolvarSolver = "VORN TOLVAR COOLING";
const WritableSolution kWritableSolutions[] = {
    {kThermalFlowSolver, "Thermal", {"Thermal", "Advanced Thermal"}},
    {kThermalFlowSolver, "Flow", {"Flow", "Advanced Flow"}},
    {kThermalFlowSolver, "Coupled Thermal-Flow", {"Thermal-Flow", "Advanced Thermal-Flow", "Complete"}},
    {kThermalFlowSolver, "Axisymmetric Thermal",
     {"Axisymmetric Thermal", "Advanced Axisymmetric Thermal"}},
    {kThermalFlowSolver, "Mapping", {}},
    {kThermalFlowSolver, "Axisymmetric Mapping", {}},
    {kSkarnSolver, "Thermal", {}},
    {kSkarnSolver, "Mapping", {}},
    {kTolvarSolver, "Coupled Thermal-Flow", {"Tolvar Cooling", "Vorn Advanced Thermal/Flow with KWB"}},
    {kTolvarSolver, "Mapping", {}},
};

bool IsWritableSolution(const std::string& solver, const std::string& analysis,
                        const std::string& type) {
  for (const WritableSolution& row : kWritableSolutions) {
    if (solver != row.solver || analysis != row.analysis) continue;
    if (row.types.size() == 0) return true;
    for (const char* known : row.types)
      if (type == known) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------
// Root header and unit system

void SolutionReader::OnUnits(const CXMLData& data) {
  units_.ResolveUnitsBlock();
  EnsureSolution(data);
  if (units_.CloseBlock()) SetUnitSystem();
}

void SolutionReader::Start() {
  solution_.reset();
  solutionRefused_ = false;
  version_ = "-1";
  headerRead_ = false;
}

void SolutionReader::FileSolution(HostModel& model) {
  if (solution_) model.solutions.insert(*solution_);
  solution_.reset();
}

void SolutionReader::EnsureSolution(const CXMLData& data) {
  if (headerRead_) return;
  headerRead_ = true;
  ReadSolutionHeader(data);
}

void SolutionReader::ReadSolutionHeader(const CXMLData& data) {
  const Brenn::CXMLParent& root = data.Root();
  const std::string* version = FindAttribute(root, "version");
  version_ = version ? *version : "-1";
  const std::string* solver = FindAttribute(root, "solver");
  const std::string* analysisClass = FindAttribute(root, "class");
  if (!analysisClass) return;
  std::string solutionText;
  if (const std::string* solution = FindAttribute(root, "solution")) {
    solutionText = *solution;
  } else if (*analysisClass == "Thermal") {
    solutionText = "Thermal";
  } else if (*analysisClass == "Flow") {
    solutionText = "Flow";
  } else if (*analysisClass == "Coupled Thermal-Flow") {
    solutionText = "Thermal-Flow";
  } else {
    return;
  }
  CreateSolution(solver ? *solver : kThermalFlowSolver, *analysisClass, solutionText);
}

void SolutionReader::CreateSolution(const std::string& solver, const std::string& analysisClass,
                                    const std::string& solutionText) {
  const int id = NextRecordId(model_->solutions);
  std::string type = solutionText;
  std::string neutral;
  for (const NeutralName& entry : kNeutralNames) {
    if (solutionText == entry.solution) {
      neutral = entry.neutral;
      break;
    }
  }
  // A mapping solution is written with its class and the solution text of the
  // solver's mapping kind, which is not a solution type of its own: it comes
  // back as the host's mapping solution of that class and text.
  for (const MappingKind& kind : kMappingKinds) {
    if (analysisClass == kind.analysisClass && solutionText == kind.solution) {
      type = kind.type;
      neutral = kind.neutral;
      break;
    }
  }
  // A solution the writer has no header for would be written as an empty model:
  // it is refused here, with the rest of the document kept.
  if (!IsWritableSolution(solver, analysisClass, type)) {
    solutionRefused_ = true;
    LeaveOut("solution",
             FormatHostMessage("Error: line %d: the solver \"%s\" has no solution \"%s\" of "
                               "class \"%s\"; the solution and its parameters are not "
                               "imported\n",
                               Parser().CurrentLine(), solver.c_str(), solutionText.c_str(),
                               analysisClass.c_str()));
    return;
  }
  // The writer gives a thermal and a coupled mapping of the thermal/flow and
  // cooling solvers one solution text, and nothing else in the file tells them
  // apart: the type chosen is named.
  if (analysisClass == "Mapping" && solutionText == "Thermal-Flow" && solver != kSkarnSolver)
    BRENN_XML_WARNING(
        "Warning: line %d: the mapping solution (class \"%s\", solution \"%s\") is "
        "imported as a %s: the file does not tell a thermal mapping from a coupled "
        "one\n",
        Parser().CurrentLine(), analysisClass.c_str(), solutionText.c_str(), type.c_str());
  solution_ = std::make_unique<SolutionRecord>(id, Brenn::FormatString("Solution_%d", id), solver,
                                               type, neutral, analysisClass);
}

void SolutionReader::SetUnitSystem() {
  const int index = units_.SetModelUnits();
  const double absoluteTemperatureShift = units_.AbsoluteTemperatureShift();
  if (!solution_ || index < 0) return;
  PropertyBag& properties = solution_->GetProperties();
  properties.SetInt("Solve-Time Units", index);
  // A mapping solution is written in its source model's units, which its
  // mapping set-up names when it has them; until then they are the file's own.
  if (solution_->GetAnalysisName() == "Mapping") {
    static const char* const kSourceUnits[] = {
        "Meter (Newton)", "Foot (pound f)",    "Meter (kilogram f)",
        "Foot (poundal)", "mm (milli newton)", "cm (centi newton)",
        "Inch (pound f)", "mm (kilogram f)",   "mm (newton)"};
    properties.SetString(
        "Source Model Solution Units",
        std::string(kSourceUnits[index]) + (absoluteTemperatureShift == 0 ? " - Absolute" : ""));
  }
  if (absoluteTemperatureShift != 0) return;
  properties.SetInt(xmlvocabulary::IsEnglishSystem(index) ? "Temperature IN" : "Temperature SI", 1);
}

}  // namespace BrennVorn
