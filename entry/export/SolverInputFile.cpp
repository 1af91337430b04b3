#include "entry/export/SolverInputFile.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/solution/Solution.h"
#include "entry/drivers/SolverEnvironment.h"
#include "entry/export/MappingData.h"
#include "foundation/core/Exception.h"
#include "foundation/core/OutputFile.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/PrivateFolder.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/bc/ScxBoundaryConditionsWriter.h"
#include "solver_input/blocks/ScxMaterialWriter.h"
#include "solver_input/blocks/ScxPhysicalsWriter.h"
#include "solver_input/blocks/ScxSolverParametersWriter.h"
#include "solver_input/blocks/ScxUnitsWriter.h"
#include "solver_input/core/ScxSolutionWriter.h"
#include "solver_input/core/UnheldValues.h"
#include "solver_input/mesh/ScxBeamSectionWriter.h"
#include "solver_input/mesh/ScxElementWriter.h"
#include "solver_input/mesh/ScxNodeWriter.h"
#include "solver_input/ssmo/ScxFemOpticalWriter.h"
#include "solver_input/ssmo/ScxModelingObjectWriter.h"
#include "solver_input/ssmo/ScxSetWriter.h"

namespace BrennVorn {

namespace {

constexpr int kIndent = 2;

constexpr const char* kSolveTitle = "Vorn Thermal/Flow Solve";
constexpr const char* kMeshingTitle = "Meshing Fluid Domains";

// The maker line's company name and telephone number: 49 characters together.
constexpr const char* kMaker = "Brenn Thermal/Flow Software  Tel. +00 00 0000 000";
static_assert(std::char_traits<char>::length(kMaker) == 49, "the maker text is 49 characters");

const std::string& SolverNameOf(int solverCode) {
  static const std::string none = "<NO SOLVER>";
  const std::string* name = ScxSolutionWriter::SolverName(solverCode);
  return name != nullptr ? *name : none;
}

// Opens one block: its step text translated, a host-log line and the status.
void BeginStep(const char* step) {
  HostServices& host = HostServices::Get();
  const std::string text = host.Translate(step);
  host.LogLine(std::string("Vorn Thermal/Flow exporter: ") + step + "\n");
  host.SetStatus(text);
}

// Refuses to write: a message box with the solve title, then the exception.
[[noreturn]] void Refuse(const char* userText, const char* reason) {
  HostServices& host = HostServices::Get();
  host.ShowMessage(host.Translate(kSolveTitle), "%s", host.Translate(userText).c_str());
  throw Exception(reason);
}

// The same for a file that cannot be created: the box and the exception name
// its path.
[[noreturn]] void Refuse(const char* userText, const char* reason, const std::string& path) {
  HostServices& host = HostServices::Get();
  host.ShowMessage(host.Translate(kSolveTitle), "%s\n%s", host.Translate(userText).c_str(),
                   path.c_str());
  throw Exception(reason, path);
}

// Closes a file that must reach the disk whole; one that did not (a full disk)
// fails the export, naming the target.
void FinishOrThrow(Brenn::OutputFile& file, const char* reason) {
  if (!file.Finish()) throw Exception(reason, file.Failure());
}

// Renames a complete file onto its target; a file that did not reach the disk
// whole (a full disk, a failed rename) fails the export, naming the target.
void CommitOrThrow(Brenn::OutputFile& file, const char* reason) {
  if (!file.Commit()) throw Exception(reason, file.Failure());
}

// Opens the host's progress display for one file and closes it however the
// writing ends, so that a refused or failed file does not leave it open.
class ProgressDisplay {
 public:
  ProgressDisplay() { HostServices::Get().BeginProgress(); }
  ~ProgressDisplay() { HostServices::Get().EndProgress(); }
  ProgressDisplay(const ProgressDisplay&) = delete;
  ProgressDisplay& operator=(const ProgressDisplay&) = delete;
};

// The solver kit finds the mapping-data file by the input file's name with its
// extension replaced by ".map", so that name cannot be shortened: an input
// file whose mapping-data name would be longer than its folder allows is
// refused before anything is written.
void RefuseOverlongMappingName(const std::string& input) {
  const std::string mapping = MappingDataPath(input);
  const std::string::size_type slash = mapping.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : mapping.substr(0, slash + 1);
  const std::size_t nameLength = mapping.size() - (slash == std::string::npos ? 0 : slash + 1);
  const long allowed = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  const std::size_t limit = allowed > 0 ? static_cast<std::size_t>(allowed) : NAME_MAX;
  if (nameLength <= limit) return;
  const std::string text = FormatHostMessage(
      "Error: the mapping data file %s that goes with the solver input file would have a "
      "name of %d bytes; a file name may have at most %d. Choose a shorter name.",
      mapping.c_str(), static_cast<int>(nameLength), static_cast<int>(limit));
  HostServices& host = HostServices::Get();
  host.ShowMessage(host.Translate(kSolveTitle), "%s", text.c_str());
  throw Exception("Mapping data file name too long", mapping);
}

// The files that travel together must be different files: the solver input
// file named "model.map" would be replaced by its own mapping data, and one
// named like the field-mapping control file by that file.
void RefuseCompanionCollision(const std::string& input, const std::string& control,
                              bool writesControl) {
  const std::string mapping = MappingDataPath(input);
  const char* companion = nullptr;
  if (Brenn::SameFile(input, mapping))
    companion = "its mapping data file";
  else if (writesControl && Brenn::SameFile(input, control))
    companion = "the field mapping control file";
  else if (writesControl && Brenn::SameFile(mapping, control))
    companion = "the field mapping control file, which would replace its mapping data file";
  if (companion == nullptr) return;
  const std::string text = FormatHostMessage(
      "Error: the solver input file %s would be replaced by %s. Choose another name.",
      input.c_str(), companion);
  HostServices& host = HostServices::Get();
  host.ShowMessage(host.Translate(kSolveTitle), "%s", text.c_str());
  throw Exception("Solver input file name taken by a file written with it", input);
}

bool IsMappingSolution(FeModel& model) {
  Solution* solution = model.GetSolution();
  return model.HasActiveSolution() && solution != nullptr &&
         (solution->AnalysisName() == "Mapping" ||
          solution->AnalysisName() == "Axisymmetric Mapping");
}

}  // namespace

std::string MakerLine() { return "*" + std::string(11, ' ') + kMaker + std::string(4, ' '); }

std::string BannerDateText(const struct tm& local) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const int day = local.tm_wday >= 0 && local.tm_wday < 7 ? local.tm_wday : 0;
  const int month = local.tm_mon >= 0 && local.tm_mon < 12 ? local.tm_mon : 0;
  char text[64];
  std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %d\n", kDays[day], kMonths[month],
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, local.tm_year + 1900);
  return text;
}

void WriteInputFileBanner(std::ostream& os, FeModel& model, const char* inputName, int solverCode) {
  const std::string rule(64, '=');
  const std::time_t now = std::time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  os << "<!--\n"
     << "*" << rule << "\n"
     << "*" << std::string(18, ' ') << SolverNameOf(solverCode) << " - VERSION "
     << HostServices::Get().GetVersionText() << " \n"
     << MakerLine() << "\n"
     << "*\n"
     << "*        INPUT FILE: " << Brenn::XmlCommentText(Brenn::XmlEscape(inputName != nullptr ? inputName : "")) << "\n"
     << "*        CREATED ON: " << BannerDateText(local)
     << "*          SIM FILE: " << Brenn::XmlCommentText(Brenn::XmlEscape(model.GetSimFileName())) << "\n"
     << "*          FEM FILE: " << Brenn::XmlCommentText(Brenn::XmlEscape(model.GetFemFileName())) << "\n"
     << "*\n"
     << "*" << rule << " \n"
     << "-->\n";
}

int WriteScxFile(FeModel& model, const char* path, Brenn::OutputFile& file) {
  const ProgressDisplay progress;
  MessageList::Get().Clear();
  ScxUnheld::Begin();
  if (model.HasAssemblyLabelConflicts()) {
    Refuse("Error: Vorn Thermal/Flow assembly node or element label conflicts exist.",
           "Assembly node or element label conflicts exist");
  }
  if (!file.IsOpen()) {
    Refuse("Error: Vorn Thermal/Flow output file could not be created. Check file permissions.",
           "Cannot open output file", file.Failure());
  }
  std::ostream& os = file.Stream();
  os.setf(std::ios::scientific | std::ios::uppercase);
  // The English case follows the host that holds the values: its thermal
  // values carry the energy unit that the factor of the English case turns
  // into the file's, whatever system the file is written in.
  Brenn::UnitSelector::Get().Set(model.IsHostEnglishUnits() ? 2 : 1);

  const ScxSolutionWriter frame(&model);
  const int solverCode = frame.GetSolverCode();
  const int solutionCode = frame.GetSolutionCode();
  WriteInputFileBanner(os, model, path, solverCode);
  frame.WriteHeader(os);

  // The element count is that of the elements written; those left out are
  // named.
  ScxElementWriter elements(model);
  const ScxElementWriter::ElementCount elementCount =
      elements.CountElements(solverCode, solutionCode);
  BeginStep("Writing Units and Model Info");
  {
    ScxUnitsWriter units(model);
    Brenn::XmlElement block;
    units.WriteUnits(block).Write(os, kIndent);
    Brenn::XmlElement base;
    units.WriteBaseModelUnits(base).Write(os, kIndent);
    Brenn::XmlElement information;
    units
        .WriteModelInformation(information,
                               static_cast<int>(std::min<long long>(elementCount.written, INT_MAX)))
        .Write(os, kIndent);
  }
  const auto solutionName = [&frame] {
    const Solution* solution = frame.GetSolution();
    return ObjectName("solution", solution != nullptr ? solution->Name() : std::string());
  };
  BeginStep("Writing Solver Parameters");
  if (Solution* solution = frame.GetSolution()) {
    ForObject(solutionName, [&] {
      Brenn::XmlElement block;
      ScxSolverParametersWriter()
          .WriteSolverParameters(block, solverCode, solutionCode, *solution)
          .Write(os, kIndent);
    });
  }
  BeginStep("Writing Solution Parameters");
  ForObject(solutionName, [&] {
    Brenn::XmlElement block;
    frame.WriteSolutionParameters(block).Write(os, kIndent);
  });
  BeginStep("Writing Materials");
  {
    Brenn::XmlElement block;
    ScxMaterialWriter(model).WriteMaterialList(block).Write(os, kIndent);
  }
  BeginStep("Writing Physicals");
  {
    Brenn::XmlElement block;
    ScxPhysicalsWriter(model).WritePhysicalPropertyTables(block).Write(os, kIndent);
  }
  BeginStep("Writing Beam Cross Sections");
  ScxBeamSectionWriter(model).WriteBeamCrossSections().Write(os, kIndent);
  BeginStep("Writing Reference Sets");
  ScxSetWriter(model).WriteSetList(solverCode, solutionCode).Write(os, kIndent);
  BeginStep("Writing Opticals");
  {
    const ScxFemOpticalWriter opticals(model);
    opticals.WriteOpticalProperties(solverCode, solutionCode).Write(os, kIndent);
    opticals.WriteAdvancedOpticalProperties(solverCode, solutionCode).Write(os, kIndent);
  }
  BeginStep("Writing Modeling Objects");
  for (const Brenn::XmlElement& list :
       ScxModelingObjectWriter(model).Write(solverCode, solutionCode)) {
    list.Write(os, kIndent);
  }
  BeginStep("Writing Elements");
  elements.WriteElementList(os, solverCode, solutionCode);
  elements.WriteElementAssociatedData(os, solverCode, solutionCode);
  BeginStep("Writing Nodes");
  ScxNodeWriter(model).WriteNodeList(os, kIndent);

  int skipped = 0;
  ScxBoundaryConditionsWriter conditions(model);
  Solution* solution = frame.GetSolution();
  BeginStep("Writing Loads and Constraints");
  if (solution != nullptr) {
    skipped += conditions.Write(os, kIndent, kLoadsBlock, solverCode, solutionCode, *solution);
    skipped +=
        conditions.Write(os, kIndent, kConstraintsBlock, solverCode, solutionCode, *solution);
  }
  BeginStep("Writing Vorn Thermal/Flow entities");
  if (solution != nullptr) {
    skipped += conditions.Write(os, kIndent, kObjectsBlock, solverCode, solutionCode, *solution);
  }
  frame.WriteFooter(os);
  if (!os) throw Exception("Cannot write output file", file.Target());
  if (skipped == 1)
    MessageList::Get().Add(FormatHostMessage(
        "1 load, constraint or simulation object is not written (named above)"));
  else if (skipped > 1)
    MessageList::Get().Add(FormatHostMessage(
        "%d loads, constraints and simulation objects are not written (each named above)",
        skipped));
  if (const std::string unheld = ScxUnheld::Summary(ScxUnheld::Count()); !unheld.empty()) {
    HostServices::Get().LogLine("Vorn Thermal/Flow exporter: " + unheld + "\n");
    MessageList::Get().Add(unheld);
  }
  if (elementCount.leftOut > 0)
    MessageList::Get().Add(FormatHostMessage(
        "%lld element%s of the model %s not written (named above)", elementCount.leftOut,
        elementCount.leftOut == 1 ? "" : "s", elementCount.leftOut == 1 ? "is" : "are"));
  return skipped + (elementCount.leftOut > 0 ? 1 : 0);
}

int WriteSolverInputFile(EntryServices& services, FeModel& model, const char* file,
                         const std::string& controlFolder) {
  int result = 0;
  model.GetFromVorn(true, nullptr);
  const std::string input = file != nullptr ? file : kSolverInputFileName;
  const std::string controlPath =
      controlFolder.empty() ? std::string(kFieldMappingControlFile)
                            : controlFolder + "/" + kFieldMappingControlFile;
  RefuseOverlongMappingName(input);
  RefuseCompanionCollision(input, controlPath, IsMappingSolution(model));
  SetupSolverEnvironment(services);
  const auto solutionName = [&model] {
    const Solution* solution = model.GetSolution();
    return ObjectName("solution", solution != nullptr ? solution->Name() : std::string());
  };
  if (ForObject(solutionName, [&] { return model.NeedsFluidMesh(); })) {
    services.SetStatus(services.Translate(kMeshingTitle));
    const int meshed =
        model.MeshFluidDomains(file != nullptr ? file : "jexmesh.bun", IsAutotestRun(services));
    // The mesher leaves "nofmesh" when it fails; a run that did not start or
    // left no readable mesh is a failure too, never a file over a stale mesh.
    std::FILE* failed = std::fopen("nofmesh", "r");
    if (failed != nullptr) std::fclose(failed);
    if (failed != nullptr || meshed == 0) {
      services.ShowMessageBox(services.Translate(kMeshingTitle),
                              services.Translate("Meshing Failed, check jexmesh.log"));
      return 1;
    }
    services.SetStatus(services.Translate("Meshing Completed"));
  }
  services.SetStatus(services.Translate("Writing ") + input);
  // Every file goes under a temporary name first and replaces its target only
  // once all of them are written: a failure leaves the earlier files in place.
  Brenn::OutputFile scx(input);
  if (WriteScxFile(model, input.c_str(), scx) != 0) result = -1;
  Brenn::OutputFile mapping(MappingDataPath(input));
  WriteMappingData(model, mapping);
  std::unique_ptr<Brenn::OutputFile> control;
  if (Solution* solution = model.GetSolution(); IsMappingSolution(model)) {
    ForObject(solutionName, [&] {
      std::string source = solution->GetFileName("Model Results File");
      if (source.find(' ') != std::string::npos) source = "\"" + source + "\"";
      control = std::make_unique<Brenn::OutputFile>(controlPath);
      // A control file that cannot be written does not stop the export.
      if (WriteFieldMappingControl(model, input, source, *control) != 0) control->Discard();
    });
  }
  // Each file is whole before the first replaces its target.
  FinishOrThrow(scx, "Cannot write output file");
  FinishOrThrow(mapping, "Cannot write mapping data file");
  if (control && !control->Finish()) control.reset();
  CommitOrThrow(scx, "Cannot write output file");
  CommitOrThrow(mapping, "Cannot write mapping data file");
  if (control && !control->Commit())
    HostServices::Get().LogLine(
        FormatHostMessage("Warning: %s could not be written\n", controlPath.c_str()));
  services.SetStatus(services.Translate("Writing completed"));
  return result;
}

}  // namespace BrennVorn
