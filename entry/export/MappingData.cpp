/*
 * Writes two companions of a solver input file: the mapping data, an XML file at a path derived
 * from the input file's, and a short control file that names a result file, the input file and a
 * dataset number. The path overload of WriteMappingData opens the output, hands it to the stream
 * overload and commits it only once that returns. The sections go out in a fixed order, with the
 * header at the end of the banner and the footer last, so blocks must be written between them.
 * They share only the model and the stream, whose number format is set before the first section.
 */
#include "entry/export/MappingData.h"

#include <cstdio>
#include <ctime>
#include <ostream>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "entry/export/SolverInputFile.h"
#include "foundation/core/Exception.h"
#include "foundation/core/OutputFile.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"
#include "solver_input/blocks/ScxUnitsWriter.h"
#include "solver_input/core/ScxSolutionWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {

namespace {

constexpr int kIndent = 2;
// The banner's input line names this text, whatever the file is called.
constexpr const char* kBannerInputName = "mapdata.xml";

// Building a std::string from a null pointer is undefined, so a null file name becomes empty text.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

std::string MappingDataPath(const std::string& inputFile) {
  // Only a dot of the file's own name starts its extension, not one of a
  // folder above it, as the solver kit finds the file.
  const std::string::size_type dot = inputFile.rfind('.');
  const std::string::size_type slash = inputFile.rfind('/');
  // For "/runs/v1.2/model" the last dot (8) lies before the last slash (10), so the result is
  // "/runs/v1.2/model.map"; "/runs/a.b.xml" gives "/runs/a.b.map".
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? inputFile.substr(0, dot) : inputFile) + ".map";
}

void WriteMappingBanner(FeModel& model, std::ostream& os) {
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  // The frame lines are 65 characters wide: 1 + 64, the title 1 + 22 + 19 + 23, and the last rule
  // 1 + 63 plus a blank. XML forbids two hyphens in a row inside a comment, hence the extra step
  // for the file names.
  os << "<!--\n"
     << "*" << std::string(64, '=') << "\n"
     << "*" << std::string(22, ' ') << "Mapping Information" << std::string(23, ' ') << "\n"
     << MakerLine() << "\n"
     << "*\n"
     << "*        INPUT FILE: " << kBannerInputName << "\n"
     << "*        CREATED ON: "
     << BannerDateText(local)
     // Not escaped, but UTF-8 as the rest of the file.
     << "*          SIM FILE: " << Brenn::XmlCommentText(Brenn::Utf8Text(TextOrEmpty(model.GetSimFileName()))) << "\n"
     << "*          FEM FILE: " << Brenn::XmlCommentText(Brenn::Utf8Text(TextOrEmpty(model.GetFemFileName()))) << "\n"
     << "*\n"
     << "*" << std::string(63, '=') << " \n"
     << "-->\n";
  ScxSolutionWriter(&model).WriteHeader(os);
}

void WriteMappingUnits(std::ostream& os, FeModel& model) {
  ScxUnitsWriter units(model);
  Brenn::XmlElement block;
  units.WriteUnits(block).Write(os, kIndent);
  Brenn::XmlElement base;
  units.WriteBaseModelUnits(base).Write(os, kIndent);
}

void WriteMappingSolutionParameters(std::ostream& os, FeModel& model) {
  Brenn::XmlElement block;
  ScxSolutionWriter(&model).WriteSolutionParameters(block).Write(os, kIndent);
}

void WriteMappingConstraints(FeModel& model, std::ostream& os) {
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Writing Mapping Constraints\n");
  const ScxSolutionWriter frame(&model);
  Solution* solution = frame.GetSolution();
  // Without a solution the block is left out, and the caller still completes the file.
  if (solution == nullptr) return;
  ScxBoundaryConditionsWriter(model).Write(os, kIndent, kMappingBlock, frame.GetSolverCode(),
                                           frame.GetSolutionCode(), *solution);
}

void WriteMappingFooter(std::ostream& os, FeModel& model) {
  ScxSolutionWriter(&model).WriteFooter(os);
}

void WriteMappingData(FeModel& model, Brenn::OutputFile& file) {
  HostServices& host = HostServices::Get();
  host.LogLine("Vorn Thermal/Flow exporter: Writing Mapping Data\n");
  if (!file.IsOpen()) {
    host.ShowMessage(host.Translate("Vorn Thermal/Flow Solve"), "%s\n%s",
                     host.Translate("Error: Mapping Data file could not be created.").c_str(),
                     file.Failure().c_str());
    throw Exception("Cannot open mapping data file", file.Failure());
  }
  std::ostream& os = file.Stream();
  // Applies to every section below: at the default precision, a double 0.5 prints as 5.000000E-01.
  os.setf(std::ios::scientific | std::ios::uppercase);
  WriteMappingBanner(model, os);
  WriteMappingUnits(os, model);
  WriteMappingSolutionParameters(os, model);
  WriteMappingConstraints(model, os);
  WriteMappingFooter(os, model);
  // Stream errors persist until cleared, so one test after the footer covers the sections before
  // it.
  if (!os) throw Exception("Cannot write mapping data file", file.Target());
  host.LogLine("Vorn Thermal/Flow exporter: Writing Mapping Data Completed\n");
}

int WriteMappingData(FeModel& model, const std::string& inputFile) {
  // Written on its own: the values it names are this export's.
  ScxUnheld::Begin();
  Brenn::OutputFile file(MappingDataPath(inputFile));
  WriteMappingData(model, file);
  if (!file.Commit()) throw Exception("Cannot write mapping data file", file.Failure());
  // Success is 1 here and failures leave as exceptions, whereas WriteFieldMappingControl returns 0
  // for success.
  return 1;
}

int WriteFieldMappingControl(FeModel& model, const std::string& inputFile,
                             const std::string& source, Brenn::OutputFile& file) {
  if (!file.IsOpen()) return 1;
  std::ostream& os = file.Stream();
  int dataset = 0;
  if (Solution* solution = model.GetSolution()) {
    const char* const sourceType = "Source Model Analysis Type";
    const int type = solution->PropExists(sourceType) ? solution->GetI(sourceType) : 0;
    // The dataset stays 0 without a solution, for type 0, or when "Data to Map" is absent or 0 for
    // a type other than 1. Type 3 with "Data to Map" 1 and "Flow Pressure" 0 gives 1.
    if (type == 1) {
      dataset = solution->GetI("Flow Pressure Flow") != 0 ? 2 : 1;
    } else if (type != 0 && solution->PropExists("Data to Map") &&
               solution->GetI("Data to Map") != 0) {
      dataset = solution->GetI("Flow Pressure") != 0 ? 2 : 1;
    }
  }
  os << "FM_SRC_RES_FILE\n"
     << source << "\n"
     << "FM_TGT_INP_FILE\n"
     << inputFile << "\n"
     << "FM_RES_DS_NUM\n"
     << dataset << "\n";
  // Reports only the stream's state; committing the file is left to the caller.
  return os ? 0 : 1;
}

}  // namespace BrennVorn
