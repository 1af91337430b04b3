// The model setup check: examines the active solution of a loaded model before
// a solve and tells the user, in the host's listing window, what is missing or
// will be ignored.
//
// One object lives for one check: construct it over a loaded FeModel, call Run
// once. Run goes through the categories meshes, modeling objects, groups, loads
// and constraints, materials and solution setup; each prints its heading, its
// findings and, when it found nothing, its no-errors line. A finding is always
// counted; it is printed only while reporting is on (bit 0 of the flags clear).
//
// Texts are translated by the host as a whole, placeholders included, and then
// filled with the finding's arguments; a translation whose placeholders differ
// from the English text's is not used. Not reentrant; one thread only.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "check/setup/Findings.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

class FeModel;
class ElementIteratorColl;
class ElementManager;
class LbcIterator;
class MaterialIterator;
class Solution;

class ModelCheckReport {
 public:
  explicit ModelCheckReport(FeModel& model);
  ~ModelCheckReport();
  ModelCheckReport(const ModelCheckReport&) = delete;
  ModelCheckReport& operator=(const ModelCheckReport&) = delete;

  // Runs the whole check. Returns 0, or -1 when some step failed; writes the
  // final counts into warnings and errors in either case.
  int Run(int flags, int mode, int& warnings, int& errors);
  void SetOptions(int flags, int mode, int warnings, int errors);
  void ReadSolutionContext();

  // The categories, in the order Run calls them. CheckMeshes returns false when
  // the model has assembly label conflicts (Run then stops).
  bool CheckMeshes();
  void CheckModelingObjects();
  void CheckGroups();
  void CheckLoadsAndConstraints();
  void CheckMaterials();
  void CheckSolutionSetup();

  // --- State, for the caller and for tests ---
  bool ReportingOn() const { return reportingOn_; }
  int DetailLevel() const { return detailLevel_; }
  int WarningCount() const { return warningCount_; }
  int ErrorCount() const { return errorCount_; }
  int SolverKind() const { return solverKind_; }
  int AnalysisClassKind() const { return analysisClassKind_; }
  int SolutionTypeKind() const { return solutionTypeKind_; }

  // The solution's context as ReadSolutionContext found it.
  struct Context {
    bool solveThermal = false;
    bool solveFlow = false;
    bool transient = false;
    bool buoyancy = false;
    bool blockFlow = false;
    bool hasFluidMeshEntity = false;
    bool hasArticulation = false;
    int orbitalHeatingCount = 0;
    bool orbitSegmentTypeZero = false;
    bool thermal = false;
    bool flow = false;
    bool advancedThermal = false;
    bool advancedFlow = false;
    bool mapping = false;
    bool flowMapping = false;
    bool orbitalThermal = false;
    bool coolingThermal = false;
    bool coolingFlow = false;
    bool axisymmetric = false;
  };
  const Context& GetContext() const { return context_; }
  const std::set<int>& UsedMaterialIds() const { return usedMaterialIds_; }
  const std::set<int>& ReferencedGroupIds() const { return referencedGroupIds_; }

  // --- Element-type predicates (exact names of the element catalogue) ---
  static bool IsConcentratedMass(const std::string& recipe);
  static bool IsBeam(const std::string& recipe);
  static bool IsDuct(const std::string& recipe);
  static bool IsThinShell(const std::string& recipe);
  static bool IsAxisymmetric(const std::string& recipe);
  static bool IsSolid(const std::string& recipe);
  static bool IsStructuralElementType(const std::string& recipe);
  // The attribute "type" exists for the current element or its collector and is 1.
  static bool IsThickWallDuct(const ElementIteratorColl& element);
  static int ShellType(const ElementIteratorColl& element);
  // The number of associated thickness values a thin-shell element needs.
  static int ShellThicknessValueCount(const ElementIteratorColl& element);

  // The English text filled with its arguments after translation, cut to 1023
  // characters. "%s" and "%d" take the next argument, "%%" is a percent sign.
  static std::string Compose(const char* english, const std::vector<std::string>& args);

 private:
  struct MeshSwitches;
  struct MeshTotals;
  struct MaterialNotes;

  // The active solution; throws when the host has none.
  Solution& ActiveSolution();

  // --- Report form ---
  void Print(const std::string& text);
  void PrintTranslated(const char* english);
  void PrintWarningHeader();
  void PrintErrorHeader();
  void PrintInternalErrorHeader();
  void PrintHeading(const char* heading);
  void PrintNoErrors(const char* text);
  void Report(const check::Finding& finding, const std::vector<std::string>& args = {});
  void ReportFailure(const char* header, const char* text);
  void ReportOutOfMemory();
  // One guarded step of Run; false when it failed.
  template <class Step>
  bool Guard(Step step, const char* notCompletedText);
  // Checks one object of the model. A value the object lacks altogether, or
  // one that is not a finite number, is a fault of the model, not of the
  // check: it is reported as an error naming the property and the object
  // (named by describe()), and the check goes on with the next object.
  template <class Describe, class Body>
  void CheckObject(Describe describe, Body body);
  void ReportModelFault(const Exception& fault);
  // True when the solver and the analysis are known but the solution type is
  // none of theirs: no capability is switched on, so the mesh checks have
  // nothing to find.
  bool SolutionTypeUnknown() const;
  // The same, kept until the solution category reports it.
  template <class Describe, class Body>
  void CheckObjectLater(Describe describe, Body body);

  // --- Meshes ---
  MeshSwitches SwitchesForMeshes() const;
  // Physical property values that are not finite numbers.
  void CheckPhysicalValues();
  void CheckCollector(ElementIteratorColl& element, const MeshSwitches& switches,
                      MeshTotals& totals);
  void CheckSections(ElementIteratorColl& element, const MeshSwitches& switches,
                     bool unresolvedThickness, bool eadThickness, bool eadOrientation);
  // Whether the Layer of that id holds no thickness (an id that names no
  // modeling object is not this check's).
  bool LayerLacksThickness(int layerId) const;
  void CheckCollectorMaterials(ElementIteratorColl& element, const MeshSwitches& switches,
                               MeshTotals& totals);
  void CheckDuctMaterial(ElementIteratorColl& element, const char* attribute,
                         const char* allowedType);
  void NoteMaterial(ElementIteratorColl& element, bool onCollector, bool required, bool orientation,
                    const std::vector<std::string>& allowed, bool fluidElementsCount,
                    MaterialNotes& notes, MeshTotals& totals);
  void NoteMixture(ElementIteratorColl& element, int mixtureKind, bool fluidElementsCount,
                   bool mixturesSupported, MaterialNotes& notes, MeshTotals& totals);

  // --- Materials ---
  void CheckMaterialProperty(MaterialIterator& material, const char* hostName,
                             const char* displayName, bool required, bool zeroAllowed,
                             bool missingIsError);

  // --- Solution setup ---
  // A file name or directory of the solution: given, and at most 1024 characters.
  void PathTest(const std::string& text, const char* kind);
  void ScalarFractionTest(const char* scalars, const char* fractions);
  void TransientThermal();
  void TransientFlow();
  void TransientCoupled();
  void TransientSkarn();
  // End time, time step and result interval of a transient thermal solution;
  // the end options that take the end from cycles and from intervals.
  void ThermalTimesTest(int endOption, int cyclesOption, int intervalsOption);
  // Reads the articulation settings; tests them when apply is true.
  void ArticulationTest(bool apply);

  // --- Loads and constraints ---
  // Load and constraint values that are not finite numbers, among those the
  // solver input entry of the card writes.
  void CheckLbcValues(LbcIterator& lbc);
  void CheckLbc(LbcIterator& lbc, ElementManager& elements, int& appliedCount, int& fluidMeshCount,
                int& fluidSurfaceMeshCount);
  void CheckLbcElements(LbcIterator& lbc, ElementManager& elements, bool fluidMeshTolerant,
                        int selectionCount);
  void CheckFluidMeshTarget(LbcIterator& lbc);
  void CheckFluidMeshDistribution(LbcIterator& lbc);
  void CheckRadiation3dElements(LbcIterator& lbc, ElementManager& elements);
  void ReportLbc(const check::Finding& finding, const LbcIterator& lbc);
  // Warning when the solution holds a fluid mesh and the type tolerates one.
  void ReportLbcTolerant(const check::Finding& finding, const LbcIterator& lbc, bool tolerant,
                         const std::string& selection = std::string());

  FeModel& model_;
  bool reportingOn_ = true;
  int detailLevel_ = 0;
  int warningCount_ = 0;
  int errorCount_ = 0;
  int solverKind_ = 0;
  int analysisClassKind_ = 0;
  int solutionTypeKind_ = 0;
  Context context_;
  std::set<int> usedMaterialIds_;
  std::set<int> referencedGroupIds_;
  // Faults of the solution found while its context was read.
  std::vector<std::string> solutionFaults_;
  // Whether the model has an active solution to check against.
  bool hasSolution_ = true;
};

template <class Describe, class Body>
void ModelCheckReport::CheckObjectLater(Describe describe, Body body) {
  try {
    body();
  } catch (Exception& fault) {
    fault.SetObject(describe());
    solutionFaults_.push_back(fault.Report());
  }
}

template <class Describe, class Body>
void ModelCheckReport::CheckObject(Describe describe, Body body) {
  try {
    body();
  } catch (Exception& fault) {
    fault.SetObject(describe());
    ReportModelFault(fault);
  }
}

}  // namespace BrennVorn
