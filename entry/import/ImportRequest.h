// The options of one import, read from the attribute list of the host's import
// command, and the process-wide options that the import hands to the sender.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Services.h"

namespace BrennVorn {

// One solution to import from a universal file: the byte window of its
// datasets. 0 and 2 read the whole file (2 stands for the end of the file).
struct ImportSolution {
  int fileStartPos = 0;
  int fileEndPos = 2;
};

// The solutions of a universal-file import with the window start of the
// finite-element datasets and the axisymmetric flag.
struct ImportSolutions {
  std::vector<ImportSolution> solutions;
  // Index of the current solution in solutions; -1 while there is none.
  int current = -1;
  int firstFemPos = 0;
  bool importAxiModel = false;

  // The current solution; the defaults when there is none.
  ImportSolution Current() const;
};

class ImportRequest {
 public:
  ImportRequest();
  ~ImportRequest();
  ImportRequest(const ImportRequest&) = delete;
  ImportRequest& operator=(const ImportRequest&) = delete;

  int ImportType() const;
  void SetImportType(int type);
  std::string RadType() const;
  void SetRadType(std::string text);
  std::string SolverInputFileFullPath() const;
  void SetSolverInputFileFullPath(std::string text);
  std::string OptFile() const;
  void SetOptFile(std::string text);
  std::string MatFile() const;
  void SetMatFile(std::string text);
  std::string FemFileName() const;
  void SetFemFileName(std::string text);
  std::string SimFileName() const;
  void SetSimFileName(std::string text);

  ImportSolutions& Solutions();
  const ImportSolutions& Solutions() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A position attribute's text read as a decimal integer: leading blanks and an
// optional sign, then the leading digits; 0 when there are none (a value past
// the integer range is clamped to it).
int PositionFromText(const std::string& text);

// Fills the request from the attribute list and stores the options
// "allSolutions", "solutionCount" and "sol%d" of a universal-file import.
// Always 0.
int ReadImportOptions(Trel::Caeapi::ICommandAttributes* attributes, ImportRequest& request);

}  // namespace BrennVorn
