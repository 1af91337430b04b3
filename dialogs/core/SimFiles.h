// Names derived from the current simulation file, which the solution dialogs'
// recovery requests and the orbit viewer put their files beside.
#pragma once

#include <string>

#include "Trel/Caeapi/Master.h"

namespace BrennVorn {

// The full file name of the master's current simulation part; empty without one.
std::string GetSimFileName(Trel::Caeapi::IMaster* master);

// The directory of a file name: up to and including its last path separator;
// empty when it has none (the file then lies in the current directory).
std::string DirectoryOfFile(const std::string& fileName);

// The sim directory: the directory of the current simulation file, ending in the
// path separator (or empty, see DirectoryOfFile).
std::string GetSimDirectory(Trel::Caeapi::IMaster* master);

// The text with every blank replaced by "_".
std::string ReplaceBlanks(std::string text);

// The base name of a solution's files: the simulation file's name without its
// directory and its last extension, "-" and the instance (solution) name, every
// blank replaced by "_". "/w/my model.sim" and "Solution 1" give
// "my_model-Solution_1".
std::string GetSolutionFileBaseName(Trel::Caeapi::IMaster* master, const char* instanceName);
// The same from the simulation file name itself.
std::string SolutionFileBaseName(const std::string& simFileName, const std::string& instanceName);

}  // namespace BrennVorn
