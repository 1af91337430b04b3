/*
 * Classifies a solution by its solver, analysis and type names, and writes the tags and property
 * values that depend on it. The constructor turns the three names into two codes kept in codes_;
 * WriteHeader goes the other way, from codes back to texts, through the same row table, so the two
 * directions agree. Unrecognised names give code 0, which the header shows as "?" instead of
 * failing. WriteFooter closes the tag WriteHeader opened, so the file's blocks belong between the
 * two calls. Property values pass through a small adaptor through which the shared typed-value
 * writer reads a Solution.
 */
#include "solver_input/core/ScxSolutionWriter.h"

#include <ostream>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "solver_input/core/ScxPropertyWriter.h"

namespace BrennVorn {

namespace {

// String-table ids of the frame's texts.
constexpr int kSolutionFileId = 0;
constexpr int kVersionId = 1;
constexpr int kSolverId = 2;
constexpr int kClassId = 6;
constexpr int kSolutionId = 16;
// A name's position is its code less one, which both SolverName and ScxSolverCode rely on. Their
// bounds are written out as 3, so a further name needs a change in both.
constexpr int kSolverNameIds[] = {3, 4, 5};  // solver codes 1, 2, 3

// One row of the solution-code table: the analysis name, the type name (-1: any)
// and the code; the same rows give the class and solution texts of the start tag.
struct CodeRow {
  int solverCode;
  int analysisId;
  int typeId;
  int solutionCode;
  int classId;
  int solutionId;
};

constexpr int kAnyType = -1;

// Each pair of solver code and solution code stands in one row, so FindRow has a single answer.
// Code 10 shows why the solver is part of the key: its solution text is 28 for solvers 1 and 3 but
// 27 for solver 2.
constexpr CodeRow kCodeRows[] = {
    {1, 7, 17, 1, 7, 17},          {1, 7, 18, 2, 7, 18},          {1, 8, 19, 3, 8, 19},
    {1, 8, 20, 4, 8, 20},          {1, 9, 21, 5, 9, 21},          {1, 9, 22, 6, 9, 22},
    {1, 9, 23, 7, 9, 23},          {1, 13, 24, 8, 13, 24},        {1, 13, 25, 9, 13, 25},
    {1, 14, kAnyType, 10, 14, 28}, {1, 15, kAnyType, 11, 15, 26}, {2, 7, kAnyType, 1, 7, 29},
    {2, 14, kAnyType, 10, 14, 27}, {3, 9, 30, 5, 9, 30},          {3, 9, 31, 6, 9, 31},
    {3, 14, kAnyType, 10, 14, 28},
};

// Null when no row has the pair. That covers a code of 0, which no row holds, so callers must test
// the result.
const CodeRow* FindRow(int solverCode, int solutionCode) {
  for (const CodeRow& row : kCodeRows) {
    if (row.solverCode == solverCode && row.solutionCode == solutionCode) return &row;
  }
  return nullptr;
}

// The solution's properties as the typed-value writer asks for them.
struct SolutionSource {
  // Held by reference: the adaptor is built for one call and must not outlive the solution.
  const Solution& solution;
  std::string Object() const { return "solution " + solution.Name(); }
  int GetI(const char* key) const { return solution.GetI(key); }
  int GetMaterialId(const char* key) const { return solution.GetMaterialId(key, -1); }
  std::vector<int> GetIA(const char* key) const { return solution.GetIA(key); }
  bool GetB(const char* key) const { return solution.GetB(key); }
  double GetD(const char* key, double defaultValue) const {
    return solution.GetD(key, defaultValue);
  }
  std::vector<double> GetDA(const char* key) const { return solution.GetDA(key); }
  std::string GetS(const char* key) const { return solution.GetS(key); }
  std::vector<double> GetVector(const char* key) const { return solution.GetV(key); }
  std::vector<double> GetAxis(const char* key) const { return solution.GetA(key); }
  std::vector<std::string> GetMS(const char* key) const { return solution.GetMS(key); }
  bool GetBTable(const char* key) const { return solution.GetBTable(key); }
  Table GetTable(const char* key) const { return solution.GetTable(key); }
  int GetGroupId(const char* key) const { return solution.GetGroupId(key); }
  DateTime GetDateTime(const char* key) const { return solution.GetDateTime(key); }
  std::string GetFileName(const char* key) const { return solution.GetFileName(key); }
};

}  // namespace

const std::string* ScxSolutionWriter::SolverName(int solverCode) {
  if (solverCode < 1 || solverCode > 3) return nullptr;
  return &stSF::Get(kSolverNameIds[solverCode - 1]);
}

int ScxSolverCode(const std::string& solverName) {
  for (int i = 0; i < 3; ++i) {
    if (solverName == stSF::Get(kSolverNameIds[i])) return i + 1;
  }
  return 0;
}

int ScxSolutionCode(int solverCode, const std::string& analysisName, const std::string& typeName) {
  for (const CodeRow& row : kCodeRows) {
    // The solver must match before any text is compared, so solver code 0 always ends at 0. For
    // solver 3, analysis text 9 with type text 31 gives 6, while analysis text 14 gives 10
    // whatever the type name is.
    if (row.solverCode != solverCode || analysisName != stSF::Get(row.analysisId)) continue;
    if (row.typeId == kAnyType || typeName == stSF::Get(row.typeId)) return row.solutionCode;
  }
  return 0;
}

ScxSolutionWriter::ScxSolutionWriter(FeModel* model, Solution* solution)
    : codes_(std::make_unique<ScxCodeRecord>()) {
  codes_->model = model;
  // An explicit solution wins over the model's; the model is asked only when none was given, and
  // with neither the pointer stays null.
  codes_->solution = solution != nullptr || model == nullptr ? solution : model->GetSolution();
  // Without a solution there are no names to read, so both codes keep their initial 0.
  if (codes_->solution == nullptr) return;
  const std::string solverName = codes_->solution->SolverName();
  const std::string analysisName = codes_->solution->AnalysisName();
  const std::string typeName = codes_->solution->TypeName();
  codes_->solverCode = ScxSolverCode(solverName);
  codes_->solutionCode = ScxSolutionCode(codes_->solverCode, analysisName, typeName);
}

ScxSolutionWriter::~ScxSolutionWriter() = default;

Solution& ScxSolutionWriter::SourceSolution() const {
  Solution* solution = codes_->model != nullptr ? codes_->model->GetSolution() : codes_->solution;
  Brenn::CheckInvariant(solution != nullptr);
  return *solution;
}

void ScxSolutionWriter::WriteHeader(std::ostream& os) const {
  os << '<' << stSF::Get(kSolutionFileId) << ' '
     << Brenn::FormatXmlAttribute(stSF::Get(kVersionId), HostServices::Get().GetVersionText())
     << '\n';
  const int solver = codes_->solverCode;
  // A file for an unknown solver still gets a well-formed start tag: the solver
  // is written as "?" like an unknown solution.
  const CodeRow* row = FindRow(solver, codes_->solutionCode);
  // The solver text is looked up apart from the row, so a known solver with an unknown solution
  // keeps its name: codes (2, 0) write text 4 as the solver and "?" for class and solution.
  const std::string solverText =
      SolverName(solver) != nullptr ? *SolverName(solver) : std::string("?");
  // One attribute a line, the last closing the tag.
  auto attribute = [&os](int nameId, const std::string& value, const char* end) {
    os << "  " << Brenn::FormatXmlAttribute(stSF::Get(nameId), value) << end;
  };
  attribute(kSolverId, solverText, "\n");
  attribute(kClassId, row ? stSF::Get(row->classId) : std::string("?"), "\n");
  attribute(kSolutionId, row ? stSF::Get(row->solutionId) : std::string("?"), ">\n");
}

void ScxSolutionWriter::WriteFooter(std::ostream& os) const {
  os << "</" << stSF::Get(kSolutionFileId) << ">\n";
}

void ScxSolutionWriter::WriteProperty(Brenn::XmlElement& parent, const std::string& key,
                                      const std::string& name, Solution& solution, int kind,
                                      int unitCode) const {
  ScxProperty::WritePropertyIf(solution.PropExists(key.c_str()), parent, key, name, "",
                               [&](Brenn::XmlElement& property) {
                                 WritePropertyValue(property, key, solution, kind, unitCode);
                               });
}

void ScxSolutionWriter::WritePropertyValue(Brenn::XmlElement& property, const std::string& key,
                                           Solution& solution, int kind, int unitCode) const {
  ScxProperty::WriteTypedPropertyValue(property, key.c_str(), SolutionSource{solution}, kind,
                                       unitCode);
}

}  // namespace BrennVorn
