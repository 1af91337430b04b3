#include "entry/export/ExternalTranslations.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "entry/drivers/KitPrograms.h"
#include "esarad/writer/EsaradExporter.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/TextUtils.h"
#include "foundation/files/FileHandler.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/SolverPaths.h"
#include "thermica/writer/ThermicaExporter.h"
#include "tss/writer/TssExporter.h"

namespace BrennVorn {

namespace {

const char* const kDefaultInputFile = "scxjex.xml";
const char* const kTranslationTitle = "Model Translation";
// The last line of the export log of a radiation-model export that failed.
const char* const kExportFailedLine = "Export failed\n";

void ShowTranslationMessage(const std::string& text) {
  HostServices& host = HostServices::Get();
  host.ShowMessage(host.Translate(kTranslationTitle), "%s", text.c_str());
}

// The monitor's keyword of an export type; empty for another type.
const char* TranslationKeyword(const std::string& exportType) {
  if (exportType == "SINDA-85") return "Sinda85";
  if (exportType == "ESATAN") return "Esatan";
  if (exportType == "TRASYS") return "Trasys";
  return "";
}

// The state of a file before a program is to write it: whether it was there
// and when it was last written.
struct FileStamp {
  bool exists = false;
  std::filesystem::file_time_type time;
};

FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  std::error_code error;
  stamp.time = std::filesystem::last_write_time(path, error);
  stamp.exists = !error;
  return stamp;
}

// Runs the kit program in the background and waits for its end; 0 when the
// host started it and it left its output file, else 1 with a line in the
// export log. The host hands out no exit status for a program in the
// background, so the program's result is judged by the file it must write:
// it must be there and newer than before the run, not the file of an earlier
// run.
int RunKitProgram(const std::string& program, const std::vector<std::string>& arguments,
                  const std::string& output) {
  const FileStamp before = StampOf(output);
  if (!RunHostCommand(program, arguments, 1)) {
    Brenn::LogError(::FormatHostMessage("Error running command %s\n", program.c_str()));
    return 1;
  }
  const FileStamp after = StampOf(output);
  if (!after.exists || (before.exists && after.time == before.time)) {
    Brenn::LogError(
        ::FormatHostMessage("Error: %s did not write %s\n", program.c_str(), output.c_str()));
    return 1;
  }
  return 0;
}

void EnsureTrailingSeparator(std::string& directory) {
  const std::string& separator = Brenn::PathSeparatorText();
  if (directory.size() < separator.size() ||
      directory.compare(directory.size() - separator.size(), separator.size(), separator) != 0)
    directory += separator;
}

}  // namespace

int ExportModel(FeModel& model, const std::string& radType, const std::string& target,
                const std::string& materialFile, const std::string& opticalFile) {
  // The writers report in the export log; a writer that failed (its files
  // not written, the reason logged) is followed by one closing line that
  // says so.
  int written = -1;
  if (radType == "TSS") {
    tssExporter exporter;
    written = exporter.Export(&model, target.c_str(), materialFile.c_str(), opticalFile.c_str());
  } else if (radType == "ESARAD") {
    CEsaradExporter exporter;
    written = exporter.Export(&model, target);
  } else if (radType == "Thermica") {
    CThermicaExporter exporter;
    written = exporter.Export(model, target);
  }
  if (written >= 0) {
    if (written != 0) Brenn::LogError(kExportFailedLine);
    return 0;
  }
  if (radType == "TRASYS") {
    if (!model.HasActiveSolution()) {
      ShowTranslationMessage(::FormatHostMessage("Error translating model, no active solution.\n"));
      return 1;
    }
    return TranslateModel("TRASYS", target, model);
  }
  Brenn::WriteLog(::FormatHostMessage(
      "Radiation model type \"%s\" cannot be exported; nothing was written\n", radType.c_str()));
  return 0;
}

std::string TranslationRunDirectory(FeModel& model) {
  const std::string& separator = Brenn::PathSeparatorText();
  const std::string sim = model.GetSimFileName() != nullptr ? model.GetSimFileName() : "";
  const std::string::size_type slash = sim.rfind(separator);
  const std::string directory =
      slash == std::string::npos ? std::string() : sim.substr(0, slash + separator.size());
  std::string run = directory;
  Solution* solution = model.HasActiveSolution() ? model.GetSolution() : nullptr;
  if (solution != nullptr && solution->PropExists("Run Directory Options") &&
      solution->PropExists("Run Directory Location")) {
    std::string name = solution->Name();
    std::replace(name.begin(), name.end(), ' ', '_');
    switch (solution->GetI("Run Directory Options")) {
      case 0: {
        const std::string file =
            slash == std::string::npos ? sim : sim.substr(slash + separator.size());
        const std::string base = file.substr(0, file.rfind('.'));
        run = directory + base + "-" + name + separator;
        break;
      }
      case 1:
        run = directory + name + separator;
        break;
      case 3:
        run = solution->GetS("Run Directory Location");
        break;
      default:
        break;
    }
  }
  EnsureTrailingSeparator(run);
  return run;
}

int TranslateModel(const std::string& exportType, const std::string& outputFile, FeModel& model) {
  const std::string run = TranslationRunDirectory(model);
  if (!Brenn::CFileHandler::Exists(run + "INPF") || !Brenn::CFileHandler::Exists(run + "MODLCF")) {
    const std::string text = ::FormatHostMessage(
        "Error translating model, files INPF and MODLCF not found in run dir %s\n", run.c_str());
    ShowTranslationMessage(text);
    Brenn::LogError(text);
    return 1;
  }
  std::string monitor;
  if (!SolverExecutablePath(KitProgramRelativePath(KitProgram::kSolverMonitor), monitor)) {
    Brenn::LogError(::FormatHostMessage("Error exporting file\n"));
    return 1;
  }
  std::vector<std::string> arguments = {"-rd", run, "-translate"};
  const std::string keyword = TranslationKeyword(exportType);
  if (!keyword.empty()) arguments.push_back(keyword);
  arguments.push_back("-translate_ofile");
  arguments.push_back(outputFile);
  return RunKitProgram(monitor, arguments, outputFile);
}

int RunSolverPreprocessor(const std::string& outputPath, const char* inputFile) {
  std::string directory;
  std::string name;
  Brenn::CFileHandler::SplitPath(outputPath, directory, name);
  const std::string run = Brenn::CFileHandler::DirectoryPath(directory);
  std::string monitor;
  if (!SolverExecutablePath(KitProgramRelativePath(KitProgram::kSolverMonitor), monitor)) return 1;
  return RunKitProgram(
      monitor,
      {"-rd", run, "-if", inputFile != nullptr ? inputFile : kDefaultInputFile, "-preprocessor"},
      run + "INPF");
}

int ConvertResultsToCgns(const std::string& outputPath, const char* inputFile) {
  std::string generator;
  if (!SolverExecutablePath(KitProgramRelativePath(KitProgram::kResultsGenerator), generator))
    return 1;
  return RunKitProgram(generator,
                       {"-xml", "-cgns", "-if",
                        inputFile != nullptr ? inputFile : kDefaultInputFile, "-o", outputPath},
                       outputPath);
}

}  // namespace BrennVorn
