/*
 * Turns the attribute list of an import command into a filled request, with the options that are
 * passed on outside the request going into the shared option map. The import type is read first,
 * because it decides which further attributes are looked at: radiation settings for one type,
 * solutions and byte positions for two others. Positions arrive as text and go through a clamping
 * parser. The dispatching code later reads the request through its getters, so the reading must
 * come before the dispatch.
 */
#include "entry/import/ImportRequest.h"

#include <cctype>
#include <climits>
#include <utility>

#include "entry/drivers/CommandAttributes.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/OptionMap.h"

namespace BrennVorn {

namespace {

constexpr int kRadiationPrimitives = 6;

// A text attribute that is present and not empty, stored through set.
template <class Setter>
void ReadText(Trel::Caeapi::ICommandAttributes* attributes, const char* name, Setter set) {
  std::string text;
  if (GetStringAttribute(attributes, name, text)) set(std::move(text));
}

// The fallback stands in only for an absent attribute. One that is present but holds no leading
// digits gives 0, so a "fileEndPos" of "abc" yields 0 and not its fallback 2.
int ReadPosition(Trel::Caeapi::ICommandAttributes* attributes, const char* name, int fallback) {
  if (!HasAttribute(attributes, name)) return fallback;
  std::string text;
  GetStringAttribute(attributes, name, text);
  return PositionFromText(text);
}

}  // namespace

// Returns a copy, so changing the result leaves the list as it is. An index past the end gives the
// defaults just as -1 does.
ImportSolution ImportSolutions::Current() const {
  if (current < 0 || current >= static_cast<int>(solutions.size())) return ImportSolution();
  return solutions[static_cast<std::size_t>(current)];
}

struct ImportRequest::Impl {
  int importType = 0;
  std::string radType;
  std::string solverInputFileFullPath;
  std::string optFile;
  std::string matFile;
  std::string femFileName;
  std::string simFileName;
  ImportSolutions solutions;
};

ImportRequest::ImportRequest() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr cannot delete an incomplete type.
ImportRequest::~ImportRequest() = default;

int ImportRequest::ImportType() const { return impl_->importType; }
void ImportRequest::SetImportType(int type) { impl_->importType = type; }
std::string ImportRequest::RadType() const { return impl_->radType; }
void ImportRequest::SetRadType(std::string text) { impl_->radType = std::move(text); }
std::string ImportRequest::SolverInputFileFullPath() const {
  return impl_->solverInputFileFullPath;
}
void ImportRequest::SetSolverInputFileFullPath(std::string text) {
  impl_->solverInputFileFullPath = std::move(text);
}
std::string ImportRequest::OptFile() const { return impl_->optFile; }
void ImportRequest::SetOptFile(std::string text) { impl_->optFile = std::move(text); }
std::string ImportRequest::MatFile() const { return impl_->matFile; }
void ImportRequest::SetMatFile(std::string text) { impl_->matFile = std::move(text); }
std::string ImportRequest::FemFileName() const { return impl_->femFileName; }
void ImportRequest::SetFemFileName(std::string text) { impl_->femFileName = std::move(text); }
std::string ImportRequest::SimFileName() const { return impl_->simFileName; }
void ImportRequest::SetSimFileName(std::string text) { impl_->simFileName = std::move(text); }
ImportSolutions& ImportRequest::Solutions() { return impl_->solutions; }
const ImportSolutions& ImportRequest::Solutions() const { return impl_->solutions; }

int PositionFromText(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // The increment steps over either sign, while only a minus sets the flag.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Holding the value at 2147483648 keeps the next multiplication far inside long long, however
    // many digits follow. The one extra above INT_MAX lets "-2147483648" come out exact after the
    // negation; a positive value is brought down to INT_MAX below.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

int ReadImportOptions(Trel::Caeapi::ICommandAttributes* attributes, ImportRequest& request) {
  int type = 0;
  GetIntAttribute(attributes, "importFileType", type);
  request.SetImportType(type);
  ReadText(attributes, "solverInputFileFullPath",
           [&](std::string text) { request.SetSolverInputFileFullPath(std::move(text)); });
  ReadText(attributes, "femFileName",
           [&](std::string text) { request.SetFemFileName(std::move(text)); });
  ReadText(attributes, "simFileName",
           [&](std::string text) { request.SetSimFileName(std::move(text)); });

  if (type == kRadiationPrimitives) {
    ReadText(attributes, "radType", [&](std::string text) { request.SetRadType(std::move(text)); });
    // Depends on the type stored just above; for other types both file names keep what the request
    // held.
    if (request.RadType() == "TSS") {
      ReadText(attributes, "matFile",
               [&](std::string text) { request.SetMatFile(std::move(text)); });
      ReadText(attributes, "optFile",
               [&](std::string text) { request.SetOptFile(std::move(text)); });
    }
  }
  // Other types end here, leaving the option map and the list of solutions untouched.
  if (type != 0 && type != 1) return 0;

  Brenn::OptionMap& options = Brenn::OptionMap::Instance();
  ImportSolution solution;
  solution.fileStartPos = ReadPosition(attributes, "fileStartPos", 0);
  solution.fileEndPos = ReadPosition(attributes, "fileEndPos", 2);
  bool all = true;
  if (HasAttribute(attributes, "allSolutions")) GetBoolAttribute(attributes, "allSolutions", all);
  options.SetBool("allSolutions", all);
  if (!all) {
    int count = 0;
    GetIntAttribute(attributes, "solutionCount", count);
    options.SetInt("solutionCount", count);
    for (int i = 0; i < count; ++i) {
      const std::string name = Brenn::FormatString("sol%d", i);
      // Declared inside the loop so that no position carries over to the next name. A count of 3
      // reads "sol0" to "sol2"; zero or a negative count reads none.
      int position = 0;
      GetIntAttribute(attributes, name.c_str(), position);
      options.SetInt(name, position);
    }
  }
  ImportSolutions& solutions = request.Solutions();
  solutions.solutions.push_back(solution);
  // Selects the entry just added: index 0 on a new request, the newest one if the request is
  // filled again.
  solutions.current = static_cast<int>(solutions.solutions.size()) - 1;
  // The present value serves as the fallback, so an absent attribute changes nothing.
  solutions.firstFemPos = ReadPosition(attributes, "firstFemPos", solutions.firstFemPos);
  if (HasAttribute(attributes, "importAxiModel")) {
    GetBoolAttribute(attributes, "importAxiModel", solutions.importAxiModel);
  }
  return 0;
}

}  // namespace BrennVorn
