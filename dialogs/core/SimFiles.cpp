/*
 * Derives names from the host's current simulation file: the full name comes from the master, is
 * cut to its directory or bare name, and is joined with a solution's instance name.
 */
#include "dialogs/core/SimFiles.h"

#include "Trel/Caeapi/Parts.h"
#include "foundation/core/TextUtils.h"

namespace BrennVorn {

std::string GetSimFileName(Trel::Caeapi::IMaster* master) {
  if (master == nullptr) return "";
  const Trel::Caeapi::Ptr<Trel::Caeapi::ISim> sim = master->WorkSim();
  if (sim == nullptr) return "";
  const char* fileName = sim->FileName();
  // A std::string must not be built from a null pointer, so a missing name becomes empty text.
  return fileName != nullptr ? fileName : "";
}

std::string DirectoryOfFile(const std::string& fileName) {
  const std::size_t last = fileName.rfind(Brenn::PathSeparatorChar());
  return last == std::string::npos ? "" : fileName.substr(0, last + 1);
}

std::string GetSimDirectory(Trel::Caeapi::IMaster* master) {
  return DirectoryOfFile(GetSimFileName(master));
}

std::string ReplaceBlanks(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '_';
  }
  return text;
}

std::string SolutionFileBaseName(const std::string& simFileName, const std::string& instanceName) {
  std::string name = simFileName.substr(DirectoryOfFile(simFileName).size());
  // The directory is already cut off, so a dot in it cannot pass for the extension; "a.b.sim"
  // keeps "a.b".
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return ReplaceBlanks(name + "-" + instanceName);
}

std::string GetSolutionFileBaseName(Trel::Caeapi::IMaster* master, const char* instanceName) {
  return SolutionFileBaseName(GetSimFileName(master), instanceName != nullptr ? instanceName : "");
}

}  // namespace BrennVorn
