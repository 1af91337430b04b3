// The materials file that a geometry file names in its "$D_PROPERTY" block.
//
// Layout: a title line; the number n of comment lines ("%d"); n comment
// lines; then blocks of 20 lines up to the end of the file, one value per
// line (a C decimal conversion: leading blanks skipped, text after the number
// ignored, 0.0 without a number):
//   1 name, 5 d0, 6 d3, 7 d1, 8 d4, 9 d2, 10 d5, 18 d6, 19 d7, 20 d8;
// lines 2-4 and 11-17 are not used. A block cut short by the end of the file
// is dropped; the materials before it stay.
#include <cmath>
#include <filesystem>
#include <string>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "foundation/files/InputFile.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"
#include "thermica/reader/ThermicaScanner.h"

namespace Brenn {

namespace {

// One line without its line end (LF or CR LF); false at the end of the input.
bool GetLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool IsRegularFile(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// The folder part of a path, separator included: up to the last "/", else up
// to the last "\"; empty (the current directory) when the path has neither or
// the folder is not an existing directory.
std::string FolderOf(const std::string& path) {
  std::string::size_type cut = path.rfind('/');
  if (cut == std::string::npos) cut = path.rfind('\\');
  if (cut == std::string::npos) return "";
  std::string folder = path.substr(0, cut + 1);
  return CFileHandler::IsDirectory(folder) ? folder : "";
}

}  // namespace

// Reads one line and counts it; at the end of the input prints the count of
// lines read so far and returns false.
bool ReadMaterialsLine(std::istream& in, std::string& line, int& counter) {
  if (!GetLine(in, line)) {
    ThermicaMessages() << "Error reading materials file, line " << counter << "\n";
    return false;
  }
  ++counter;
  return true;
}

namespace {

// A problem with the materials file: counted as a problem of the read, and
// named with the geometry file and its line while an import reads.
void MaterialsProblem(const std::string& text) {
  ThermicaProblem();
  if (ReaderDiagnostics::Current() != nullptr)
    ReportReaderError(text);
  else
    LogError(text);
}

void MaterialsWarning(const std::string& text) {
  if (ReaderDiagnostics::Current() != nullptr)
    ReportReaderWarning(text);
  else
    LogWarning(text);
}

}  // namespace

ThermicaValueLine ReadThermicaValueLine(const std::string& line) {
  // The geometry file's scanner cuts the line: its numbers are the format's.
  ThermicaValueLine read;
  ThermicaScanner scanner(line);
  try {
    if (scanner.Lex() != Thmk::kNumber) {
      read.problem = "holds no number";
      return read;
    }
    read.value = scanner.Value().number;
    const std::string number = scanner.Text();
    const std::size_t start = line.find(number);
    const std::size_t after = start == std::string::npos ? line.size() : start + number.size();
    const int next = scanner.Lex();
    if (next == Thmk::kEndOfInput) {
      read.read = true;
      return read;
    }
    const std::string rest = scanner.Text();
    const bool joined = after < line.size() && line[after] != ' ' && line[after] != '\t';
    const auto fortranExponent = [&rest] {
      std::size_t i = 1;
      if (rest.size() > 1 && (rest[1] == '+' || rest[1] == '-')) i = 2;
      if (rest.empty() || (rest[0] != 'D' && rest[0] != 'd') || i >= rest.size()) return false;
      for (; i < rest.size(); ++i)
        if (rest[i] < '0' || rest[i] > '9') return false;
      return true;
    };
    if (joined && next == Thmk::kName && fortranExponent()) {
      read.problem = "is written with a Fortran exponent (" + rest +
                     "), which the format does not read (an exponent is written with E)";
    } else if (joined && next == ',') {
      read.problem = "is written with a decimal comma, which the format does not read (a "
                     "decimal is written with a point)";
    } else if (joined) {
      read.problem = "is no number the format reads: \"" + rest + "\" follows its digits";
    } else {
      // A number, then a blank and words: the number is read, the words are
      // not.
      read.read = true;
      read.trailing = line.substr(after);
      const std::size_t first = read.trailing.find_first_not_of(" \t");
      read.trailing = first == std::string::npos ? std::string() : read.trailing.substr(first);
    }
  } catch (const ThermicaScanError&) {
    read.problem = "cannot be read";
  }
  return read;
}

void CThermicaModel::FindMaterialsFile(const std::string& path) { ReadMaterials(FolderOf(path)); }

void CThermicaModel::ReadMaterials(const std::string& folder) {
  if (materialsFile_.empty()) return;
  namespace fs = std::filesystem;
  const fs::path base = folder.empty() ? fs::path() : fs::path(folder);
  const std::string full = CFileHandler::FullPath((base / materialsFile_).string());
  std::string found;
  if (IsRegularFile(full)) {
    found = full;
  } else if (IsRegularFile(full + ".sysmat")) {
    found = full + ".sysmat";
  } else if (IsRegularFile((base / materialsFile_).string() + ".SYSMAT")) {
    found = (base / materialsFile_).string() + ".SYSMAT";
  } else {
    // The objects' materials cannot be found: a problem of the read, counted
    // so that the import does not report success.
    MaterialsProblem(
        FormatHostMessage("Error, materials file %s does not exists\n", materialsFile_.c_str()));
    WriteLog(
        FormatHostMessage("Successfully read %d materials\n", static_cast<int>(materials_.size())));
    return;
  }
  // A file named again by a second D_NAME would define each of its
  // materials twice: it is read once, and the second naming is said.
  if (!materialsFilesRead_.insert(found).second) {
    MaterialsProblem(FormatHostMessage(
        "Error: D_NAME = %s is given twice for the materials file %s; the file is read once, "
        "and the second D_NAME is not read\n",
        materialsFile_.c_str(), found.c_str()));
    return;
  }
  // Read through the descriptor opened here: a FIFO or another file put at the
  // name since it was found is not what is read.
  InputFile in(found);
  if (!in) {
    MaterialsProblem(FormatHostMessage("Error, materials file %s cannot be opened: %s\n",
                                       found.c_str(), in.Error().c_str()));
    WriteLog(
        FormatHostMessage("Successfully read %d materials\n", static_cast<int>(materials_.size())));
    return;
  }
  WriteLog(FormatHostMessage("Reading materials file %s\n", found.c_str()));
  ReadMaterialsFrom(in, found);
}

void CThermicaModel::ReadMaterialsFrom(std::istream& in, const std::string& path) {
  const auto logCount = [this] {
    WriteLog(
        FormatHostMessage("Successfully read %d materials\n", static_cast<int>(materials_.size())));
  };
  int counter = 0;
  std::string line;
  if (!GetLine(in, line)) return;  // not even a title
  ++counter;
  if (!ReadMaterialsLine(in, line, counter)) return;
  // The count of comment lines: a whole number by the format's rules.
  const ThermicaValueLine count = ReadThermicaValueLine(line);
  if (!count.read || count.value != std::floor(count.value) || count.value < 0 ||
      count.value > 1e9) {
    MaterialsProblem(FormatHostMessage("Error reading nb of comment lines\n"));
    MaterialsProblem(FormatHostMessage(
        "Error: materials file %s, line %d: \"%s\" is no count of comment lines; no material "
        "of the file is imported\n",
        path.c_str(), counter, line.c_str()));
    logCount();
    return;
  }
  if (!count.trailing.empty())
    MaterialsWarning(FormatHostMessage(
        "Warning: materials file %s, line %d: the text \"%s\" after the count of comment lines "
        "is not read\n",
        path.c_str(), counter, count.trailing.c_str()));
  const int comments = static_cast<int>(count.value);
  for (int i = 0; i < comments; ++i)
    if (!ReadMaterialsLine(in, line, counter)) return;

  // The value lines of a block after its name, by line number (2 to 20):
  // the index into d, or -1 for a line that is not used.
  static constexpr int kFieldOfLine[21] = {-1, -1, -1, -1, -1, 0,  3,  1, 4, 2, 5,
                                           -1, -1, -1, -1, -1, -1, -1, 6, 7, 8};
  for (;;) {
    if (!GetLine(in, line)) return logCount();
    ++counter;
    if (line.empty()) {
      // The line after a stray empty line is the name; it is not counted.
      if (!GetLine(in, line)) return logCount();
      MaterialsProblem(FormatHostMessage("Error reading material name on line %d\n", counter));
    }
    ThermicaMaterial material;
    material.name = line;
    material.file = path;
    material.line = counter;
    for (int blockLine = 2; blockLine <= 20; ++blockLine) {
      if (!ReadMaterialsLine(in, line, counter)) return;
      const int field = kFieldOfLine[blockLine];
      if (field < 0) continue;
      // A value the file does not give as a number is named and left unset:
      // never the digits before what the format does not read.
      const ThermicaValueLine value = ReadThermicaValueLine(line);
      if (value.read) {
        material.d[field] = value.value;
        material.given[field] = true;
      } else {
        MaterialsProblem(FormatHostMessage(
            "Error: materials file %s, line %d: the %s of the material %s, \"%s\", %s; the "
            "material is imported without it\n",
            path.c_str(), counter, kThermicaMaterialFields[field], material.name.c_str(),
            line.c_str(), value.problem.c_str()));
      }
      if (!value.trailing.empty())
        MaterialsWarning(FormatHostMessage(
            "Warning: materials file %s, line %d: the %s of the material %s is read as %s; the "
            "text after it, \"%s\", is not read\n",
            path.c_str(), counter, kThermicaMaterialFields[field], material.name.c_str(),
            FormatString("%g", value.value).c_str(), value.trailing.c_str()));
    }
    // A name defined again, in this file or an earlier one of the model:
    // the objects that name it take the first definition.
    const auto entered = materialIndex_.emplace(material.name, materials_.size());
    if (!entered.second) {
      const ThermicaMaterial& first = materials_[entered.first->second];
      MaterialsProblem(FormatHostMessage(
          "Error: materials file %s, line %d: the material %s is defined twice (first in %s, "
          "line %d); the second definition is dropped and the first is kept\n",
          path.c_str(), material.line, material.name.c_str(), first.file.c_str(), first.line));
      continue;
    }
    materials_.push_back(material);
  }
}

}  // namespace Brenn
