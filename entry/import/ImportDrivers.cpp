#include "entry/import/ImportDrivers.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "entry/drivers/KitPrograms.h"
#include "esarad/import/EsaradImporter.h"
#include "foundation/core/LargeBlock.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "foundation/files/PrivateFolder.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/SolverPaths.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendModel.h"
#include "thermica/import/ThermicaImporter.h"
#include "tss/import/TssImporter.h"
#include "unv/convert/UnvConverter.h"
#include "xml_import/reader/XMLConverter.h"

namespace BrennVorn {

namespace {

// Background mode of RunHostCommand: the host runs the program and is polled
// until it ends.
constexpr int kBackground = 1;

void Log(const std::string& text) { Brenn::WriteLog(text); }

// Makes the directory current for its lifetime and restores the directory
// that was current before.
class DirectoryChange {
 public:
  explicit DirectoryChange(const std::string& directory) {
    std::error_code error;
    previous_ = std::filesystem::current_path(error);
    if (!error && !directory.empty()) std::filesystem::current_path(directory, error);
    changed_ = !error;
  }
  ~DirectoryChange() {
    std::error_code error;
    if (!previous_.empty()) std::filesystem::current_path(previous_, error);
  }
  DirectoryChange(const DirectoryChange&) = delete;
  DirectoryChange& operator=(const DirectoryChange&) = delete;

  bool Changed() const { return changed_; }

 private:
  std::filesystem::path previous_;
  bool changed_ = false;
};

// What differs between the two converted imports.
struct Conversion {
  KitProgram program;
  const char* converting;  // before the run
  const char* converted;   // after a started run
  const char* imported;    // after a successful import
};

constexpr Conversion kPlot3d = {KitProgram::kPlot3dConverter, "Converting Plot3d to unv file.\n",
                                "Sucessfully converted Plot3d to unv\n",
                                "Sucessfully imported Plot3d file.\n"};
constexpr Conversion kInpf = {KitProgram::kInpfConverter, "Converting INPF to unv file.\n",
                              "Sucessfully converted INPF to unv\n", "Sucessfully imported INPF\n"};

const char* const kInpfOutput = "output.unv";

// Converts the file in a private folder and imports the universal file the
// converter leaves there. The converter runs in that folder, reading the file
// by its full path, so that its output never replaces a user's file of that
// name beside the input, and no file of an earlier run is read.
int ImportConverted(FeModel& model, const std::string& path, const Conversion& conversion) {
  // The converter's own words on a file it cannot open are not the user's to
  // read: such a file is named here, with the reason, and not converted.
  if (!Brenn::IsFileReadable(path)) {
    Brenn::LogError(
        FormatHostMessage("Error opening file %s\n", Brenn::FileAndOpenFailure(path).c_str()));
    return 1;
  }
  std::string directory;
  std::string fileName;
  Brenn::CFileHandler::SplitPath(path, directory, fileName);
  const bool inpf = conversion.program == KitProgram::kInpfConverter;
  const std::string unvName = inpf ? kInpfOutput : Plot3dUnvName(fileName);
  std::error_code error;
  const std::string input = std::filesystem::absolute(path, error).string();

  const Brenn::PrivateFolder work("brenn-import-");
  if (!work.IsOpen()) {
    Brenn::LogError(FormatHostMessage("Error: no folder for the converted file: %s\n",
                                      work.Error().c_str()));
    return 1;
  }
  std::string converter;
  if (!SolverExecutablePath(KitProgramRelativePath(conversion.program), converter)) return 1;
  // A kit named relative to the working folder is found from the private one.
  std::error_code kitError;
  const std::filesystem::path absoluteConverter = std::filesystem::absolute(converter, kitError);
  if (!kitError) converter = absoluteConverter.string();
  const std::string unv = work.File(unvName);
  {
    DirectoryChange change(work.Path());
    if (!change.Changed()) {
      Brenn::LogError(
          FormatHostMessage("Cannot change to the directory %s\n", work.Path().c_str()));
      return 1;
    }
    Log(FormatHostMessage("%s", conversion.converting));
    std::vector<std::string> arguments = {"-i", error ? path : input, "-o", unvName};
    if (!inpf) arguments.push_back("-from_plot3d");
    if (!RunHostCommand(converter, arguments, kBackground)) {
      Brenn::LogError(FormatHostMessage("Error running command %s\n", converter.c_str()));
      return 1;
    }
  }
  Log(FormatHostMessage("%s", conversion.converted));
  if (inpf && !Brenn::FileExists(unv)) {
    Brenn::LogError(FormatHostMessage("Error importing INPF\n"));
    return 1;
  }
  UnvConverter reader;
  const int result = reader.ImportFile(model, unv, 0, 0, 2);
  if (result != 1) Log(FormatHostMessage("%s", conversion.imported));
  return result;
}

// Sends what the reader put into the import model; the success line follows
// a send that went through. A reader that left records out (each named in the
// log) makes the import partial, like a send that left some out.
int SendWhatWasRead(FeModel& model, HostModel& imported, bool readPartial,
                    const std::string& sentLine) {
  const int sent = SendModel(model, imported);
  if (sent == 1) return 1;
  Log(sentLine);
  return readPartial ? kImportPartial : sent;
}

}  // namespace

std::string Plot3dUnvName(const std::string& fileName) {
  const std::string::size_type dot = fileName.rfind('.');
  return (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ".unv";
}

int ImportRadiationPrimitives(FeModel& model, const std::string& radType, const std::string& path,
                              const std::string& materialFile, const std::string& opticalFile) {
  HostModel imported;
  int readStatus = 0;
  if (radType == "TSS") {
    tssImporter reader;
    readStatus = reader.Import(path.c_str(), materialFile.c_str(), opticalFile.c_str(), imported);
  } else if (radType == "ESARAD") {
    CEsaradImporter reader;
    readStatus = reader.Import(path, imported);
  } else if (radType == "Thermica") {
    CThermicaImporter reader;
    readStatus = reader.Import(path, imported);
  } else {
    // No reader: an import that read nothing is no success.
    Brenn::LogError(
        FormatHostMessage("Error: unknown radiation primitive type \"%s\"; %s was not read\n",
                          radType.c_str(), path.c_str()));
    return 1;
  }
  if (readStatus != 0 && imported.primitives.empty()) {
    // A file that gave no primitive (empty, not text, or refused as a whole)
    // leaves the host as it was: no part is made for it.
    Brenn::LogError(
        FormatHostMessage("\nError reading file %s: nothing was sent to Vorn\n", path.c_str()));
    return 1;
  }
  if (readStatus != 0) {
    // What was read is sent; the reader's errors above name what it could
    // not carry, and its count line the objects missing from the host.
    Brenn::LogWarning(
        FormatHostMessage("Warning: %s was not read whole; the errors above say what of it is "
                          "not imported.\n",
                          path.c_str()));
  }
  return SendWhatWasRead(model, imported, readStatus != 0,
                         FormatHostMessage("\nData successfullly sent to Vorn\n\n"));
}

int ImportSolutionFileXml(FeModel& model, const std::string& path) {
  HostModel imported;
  int readStatus = 0;
  {
    // The pages that the reading frees serve its later tables; they go back
    // to the system before the send, where the host, with an allocator of its
    // own, builds its copy.
    Brenn::LargeBlockReuse reuse;
    XMLConverter reader;
    readStatus = reader.Convert(path, imported);
  }
  PrintModelSummary(imported);
  if (readStatus != 0 && readStatus != kImportPartial) {
    // A document the reader refused would be sent as a half model.
    Brenn::LogError(
        FormatHostMessage("\nError reading file %s: nothing was sent to Vorn\n", path.c_str()));
    return 1;
  }
  return SendWhatWasRead(model, imported, readStatus == kImportPartial,
                         FormatHostMessage("\nData successfully sent to Vorn\n\n"));
}

int ImportPlot3d(FeModel& model, const std::string& path) {
  return ImportConverted(model, path, kPlot3d);
}

int ImportInpf(FeModel& model, const std::string& path) {
  return ImportConverted(model, path, kInpf);
}

}  // namespace BrennVorn
