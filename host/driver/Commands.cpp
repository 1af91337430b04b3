#include "host/driver/Commands.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <vector>

#include "Trel/Caeapi/Master.h"
#include "Trel/Caeapi/Properties.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/files/FileHandler.h"
#include "host/driver/EventPrinter.h"
#include "host/driver/HostDefaults.h"
#include "host/driver/PluginLibrary.h"
#include "host/driver/StateLock.h"
#include "host/driver/UnitText.h"
#include "host/standin/Host.h"
#include "host/standin/SolutionDefaults.h"

namespace vornhost {
namespace {

using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;

// The exported functions, by the signatures the host calls them with.
using ModuleVersionFunction = void(int hostVersion, int* moduleVersion, int* compatible);
using LifecycleFunction = int();
using ModelCheckFunction = int(IMaster*, int mode, int flags, int* warnings, int* errors);
using ShowLogFunction = int(IMaster*, const char* directory, const char* baseName, int kind);
using ChangeContextFunction = int(IMaster*, const char* eventText);
using SolveFunction = int(IMaster*, void* unused, const char* inputFile);
using ExportFunction = int(IMaster*, int mode, const char* file);
using ImportFunction = int(IMaster*, const char* solverName);
using CalculatePropsFunction = int(IMaster*, IPropertyTable*);
using DialogEventFunction = int(IMaster*, const char* instanceName, IPropertyTable* dialog,
                                int option);
using DialogUpdateFunction = int(IMaster*, const char* instanceName, IPropertyTable* dialog,
                                 int option, const char* callbackName);
using QueryElementsFunction = int(IMaster*, int queryType, int count, const int* labels,
                                  double* values);

constexpr int kHostVersion = 75007;

// The result properties of the solid-properties object; the plug-in fills them.
// Energy per temperature step.
const standin::Dims kCapacitance =
    standin::dims::Times(standin::dims::Energy(),
                         standin::dims::Raised(standin::dims::TemperatureDifference(), -1, ""),
                         "Thermal_Capacitance");

// The results of the solid properties, each with its unit.
const std::pair<const char*, standin::Dims> kSolidPropertyResults[] = {
    {"Surface Area", standin::dims::Area()},
    {"Volume", standin::dims::Raised(standin::dims::Length(), 3, "Volume")},
    {"Total Mass", standin::dims::Mass()},
    {"Structural Mass", standin::dims::Mass()},
    {"Nonstructural Mass", standin::dims::Mass()},
    {"Total Mass Thermal Capacitance", kCapacitance},
    {"Structural Mass Thermal Capacitance", kCapacitance},
    {"Nonstructural Mass Thermal Capacitance", kCapacitance},
    {"X CG", standin::dims::Length()},
    {"Y CG", standin::dims::Length()},
    {"Z CG", standin::dims::Length()}};

// The command attributes of the export's and the import's options (the
// import's positions are texts, exactly as given, so that the plug-in's
// reading of them is what is tested).
const std::pair<const char*, const char*> kExportAttributes[] = {
    {"--type", "exportFileType"},
    {"--target", "solverInputFileFullPath"},
    {"--rad-type", "radType"},
    {"--mat", "matFile"},
    {"--opt", "optFile"}};
const std::pair<const char*, const char*> kImportTextAttributes[] = {
    {"--file", "solverInputFileFullPath"},
    {"--fem", "femFileName"},
    {"--sim", "simFileName"},
    {"--rad-type", "radType"},
    {"--mat", "matFile"},
    {"--opt", "optFile"},
    {"--start-pos", "fileStartPos"},
    {"--end-pos", "fileEndPos"},
    {"--first-fem-pos", "firstFemPos"}};
// The import's other attributes, and the log the plug-in names.
const char* const kOtherCommandAttributes[] = {"importFileType", "allSolutions", "solutionCount",
                                               "importAxiModel", "logfile"};

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

// Resolves the function before anything of the call is prepared, then calls
// it with the output flushed, prints the host events and the result line.
class Call {
 public:
  Call(Session& session, const char* name) : session_(session), name_(name) {}

  template <class Function, class... Args>
  auto Invoke(Args... args) {
    Function* function = session_.plugin.Resolve<Function>(name_);
    FlushOutput();
    return Finish(function(args...));
  }
  template <class Function>
  Function* Resolve() const {
    return session_.plugin.Resolve<Function>(name_);
  }
  // Prints what the host saw during the call.
  template <class Result>
  Result Finish(Result result) {
    session_.printer.Print(session_.traceCalls);
    session_.printer.Finish();
    return result;
  }

 private:
  Session& session_;
  const char* name_;
};

void PrintResult(int result) { Out("result: " + std::to_string(result)); }

IMaster* Master(Session& session) { return session.host.Master(); }

// What the host saw from the event `from` on: the evidence on which a
// command's exit status is decided besides the plug-in's result.
struct Seen {
  std::vector<std::string> boxes;    // "title: text" of each message box
  std::vector<std::string> logLines; // the host log, by whole lines
  int started = 0;                   // programs started
  int failedRuns = 0;                // started in the foreground and ended other than 0
  int firstFailedStatus = 0;         // the exit status of the first of them
  int refusedRuns = 0;               // programs the host could not start
};

Seen SeenSince(const Session& session, std::size_t from) {
  Seen seen;
  std::string log;
  const auto& events = session.host.Recorder().Events();
  for (std::size_t i = from; i < events.size(); ++i) {
    const standin::Event& event = events[i];
    if (event.channel == standin::Channel::Message) {
      seen.boxes.push_back(event.title.empty() ? event.text : event.title + ": " + event.text);
    } else if (event.channel == standin::Channel::Log) {
      log += event.text;
    } else if (event.channel == standin::Channel::Command) {
      if (!event.command.started) {
        ++seen.refusedRuns;
      } else {
        ++seen.started;
        if (!event.command.background && event.command.exitStatus != 0 &&
            seen.failedRuns++ == 0)
          seen.firstFailedStatus = event.command.exitStatus;
      }
    }
  }
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    seen.logLines.push_back(log.substr(start, end - start));
    start = end + 1;
  }
  return seen;
}

// A log line that reports a failure: one that starts (after blanks and
// asterisks) with "Error", "Exception" or "Insufficient memory", or that says
// something failed or that nothing was written.
bool IsFailureLine(const std::string& line) {
  std::size_t at = line.find_first_not_of(" \t*");
  if (at == std::string::npos) return false;
  const std::string text = line.substr(at);
  for (const char* start : {"Error", "error", "Exception", "Insufficient memory"}) {
    if (text.compare(0, std::string(start).size(), start) == 0) return true;
  }
  return text.find(" failed") != std::string::npos ||
         text.find("nothing was written") != std::string::npos;
}

// The first failure line of `lines`, or null.
const std::string* FailureLine(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    if (IsFailureLine(line)) return &line;
  }
  return nullptr;
}

std::string Quoted(const std::string& text) {
  std::string shown = text;
  Brenn::TrimRightOf(shown, "\r\n");
  return "\"" + shown + "\"";
}

// What a user whose model has no solution can do about it (the host's own
// command, not a call of the plug-in).
const char* const kMakeASolution =
    "; make one with the solution command (vornhost solution --type TYPE, see --help)";

std::string RunVersion(Session& session, const Command& command) {
  Call call(session, "ModuleVersion");
  auto* moduleVersion = call.Resolve<ModuleVersionFunction>();
  int version = 0;
  int compatible = 0;
  FlushOutput();
  moduleVersion(command.Int("--host-version", kHostVersion), &version, &compatible);
  call.Finish(0);
  Out("version: " + std::to_string(version));
  Out("compatible: " + std::to_string(compatible));
  PrintResult(0);
  if (compatible == 1) return "";
  return "the plug-in is not compatible with host version " +
         std::to_string(command.Int("--host-version", kHostVersion));
}

// The command's own log: the plug-in names the log it writes in the command
// attribute "logfile". What the attribute named and the time before the call
// tell a log this command wrote from one an earlier command left.
struct LogMark {
  std::string named;  // the attribute's text before the call, "" when none
  timespec start{};   // on the coarse clock that file times are taken from
};

LogMark MarkLog(Session& session) {
  LogMark mark;
  const standin::AttributeData* attribute = session.host.Query().Attribute("logfile");
  if (attribute != nullptr && attribute->kind == standin::AttributeKind::Text) {
    mark.named = attribute->text;
  }
  ::clock_gettime(CLOCK_REALTIME_COARSE, &mark.start);
  return mark;
}

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Opens the log the plug-in named during the call, as a host shows a log: a
// regular file only, never through another user's link (which the plug-in
// does not write through either), and only when the call wrote it. The
// descriptor, or -1 with `why` saying why there is no log to show.
int OpenCommandLog(Session& session, const LogMark& mark, std::string& why) {
  const standin::AttributeData* attribute = session.host.Query().Attribute("logfile");
  if (attribute == nullptr || attribute->kind != standin::AttributeKind::Text ||
      attribute->text.empty()) {
    why = "the plug-in named no log file for this command";
    return -1;
  }
  const std::string& path = attribute->text;
  struct stat link {};
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
    why = path + " is a link that another user owns";
    return -1;
  }
  std::string notRegular;
  const int fd = Brenn::OpenRegularFile(path, notRegular);
  if (fd < 0) {
    why = path + ": " + (notRegular.empty() ? std::string(std::strerror(errno)) : notRegular);
    return -1;
  }
  struct stat file {};
  if (::fstat(fd, &file) != 0 || Before(file.st_mtim, mark.start)) {
    ::close(fd);
    why = path + " was not written by this command";
    return -1;
  }
  return fd;
}

// Prints the lines of the command's own log and answers them; says on stderr
// why there is none.
std::vector<std::string> PrintCommandLog(Session& session, const Command& command,
                                         const LogMark& mark) {
  std::vector<std::string> lines;
  std::string why;
  const int fd = OpenCommandLog(session, mark, why);
  if (fd < 0) {
    Err("vornhost: " + (command.where.empty() ? "" : command.where + ": ") + command.name +
        ": no log is shown: " + why);
    return lines;
  }
  std::string pending;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(pending.substr(start, end - start));
    pending.erase(0, start);
  }
  ::close(fd);
  if (!pending.empty()) lines.push_back(pending);
  for (const std::string& line : lines) Out(line);
  return lines;
}

// A line by which the plug-in reports an exception it caught: its handlers
// write "Exception during ...", "Insufficient memory ..." or, for an exception
// of no known kind, "Error during ...".
bool IsExceptionLine(const std::string& line) {
  for (const char* start : {"Exception", "Insufficient memory", "Error during "}) {
    if (line.compare(0, std::string(start).size(), start) == 0) return true;
  }
  return false;
}

// The report of the first exception in `lines` (with the line after it when
// the report continues there), or "".
std::string ExceptionReport(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!IsExceptionLine(lines[i])) continue;
    std::string report = lines[i];
    Brenn::TrimRightOf(report, " \r");
    if (!report.empty() && report.back() == ':' && i + 1 < lines.size()) {
      report += " " + lines[i + 1];
    }
    return Quoted(report);
  }
  return "";
}

// Lists what the solver input export just left out, as the host's listing
// shows it after the export (ShowLog kind 2, in the process that holds the
// list): nothing when nothing was left out.
void ListLeftOut(Session& session) {
  Call call(session, "ShowLog");
  call.Invoke<ShowLogFunction>(Master(session), static_cast<const char*>(nullptr),
                               static_cast<const char*>(nullptr), 2);
}

std::string RunExport(Session& session, const Command& command) {
  Call call(session, "Export");
  call.Resolve<ExportFunction>();
  const bool typed = command.Has("--type");
  if (typed) {
    auto& inject = session.host.Inject();
    for (const auto& [option, attribute] : kExportAttributes) {
      if (command.Has(option)) inject.Attr(attribute, command.values.at(option));
    }
  }
  const std::size_t from = session.host.Recorder().Events().size();
  std::string lockFailure;
  const FolderLock lock(session.lockWait, lockFailure);
  if (!lockFailure.empty()) return lockFailure;
  const LogMark mark = MarkLog(session);
  const int result =
      call.Invoke<ExportFunction>(Master(session), typed ? 0 : 1, command.Text("--file"));
  const std::vector<std::string> exportLog =
      typed ? PrintCommandLog(session, command, mark) : std::vector<std::string>();
  // What a solver input file left out (mode 1 answers -1; INPF and CGNS
  // tell it in their log only).
  if (typed ? command.values.at("--type") == "INPF" || command.values.at("--type") == "CGNS"
            : result == -1)
    ListLeftOut(session);
  PrintResult(result);

  const Seen seen = SeenSince(session, from);
  const std::string exception = ExceptionReport(exportLog);
  if (!exception.empty()) return "the plug-in raised an exception: " + exception;
  if (result == 1) {
    return "the export was refused or failed (result 1)" +
           (seen.boxes.empty() ? std::string() : ": " + Quoted(seen.boxes.front()));
  }
  if (!seen.boxes.empty()) return "the export reported a failure: " + Quoted(seen.boxes.front());
  if (const std::string* line = FailureLine(seen.logLines)) {
    return "the export reported a failure in the host log: " + Quoted(*line);
  }
  if (const std::string* line = FailureLine(exportLog)) {
    return "the export log reports a failure: " + Quoted(*line);
  }
  if (!typed) {
    if (result == -1) {
      return "the solver input file was written with entities left out (result -1; "
             "listed above)";
    }
    return result == 0 ? "" : "the export failed (result " + std::to_string(result) + ")";
  }
  if (result == 0 && exportLog.empty() && seen.started == 0 && seen.refusedRuns == 0) {
    return "the plug-in does not handle the export type " + Quoted(command.values.at("--type")) +
           " (result 0): nothing was exported";
  }
  return "";
}

std::set<int> FemKeys(const Session& session) {
  std::set<int> keys;
  for (const auto& entry : session.host.Query().Data().fems) keys.insert(entry.first);
  return keys;
}

// A FEM an import made without a file of its own (a CGNS mesh) is known by the
// file it came from, after which a simulation made for it is named.
void RememberImportedFems(Session& session, const std::set<int>& before, const std::string& file) {
  for (const auto& entry : session.host.Query().Data().fems) {
    if (before.count(entry.first) == 0) session.importedFrom[entry.first] = file;
  }
}

// The import command's options as the host's import command attributes.
std::string RunImport(Session& session, const Command& command) {
  Call call(session, "Import");
  call.Resolve<ImportFunction>();
  auto& inject = session.host.Inject();
  inject.Attr("importFileType", command.Int("--type", 0));
  for (const auto& [option, attribute] : kImportTextAttributes) {
    if (command.Has(option)) inject.Attr(attribute, command.values.at(option));
  }
  if (command.Has("--solutions")) {
    const bool all = command.values.at("--solutions") == "all";
    inject.Attr("allSolutions", all);
    if (!all) {
      const std::vector<int> positions = command.Ints("--solutions");
      inject.Attr("solutionCount", static_cast<int>(positions.size()));
      for (std::size_t i = 0; i < positions.size(); ++i)
        inject.Attr("sol" + std::to_string(i), positions[i]);
    }
  }
  if (command.Flag("--axi")) inject.Attr("importAxiModel", true);
  const char* solver = command.Has("--solver") ? command.Text("--solver") : "VORN THERMAL / FLOW";
  const std::size_t from = session.host.Recorder().Events().size();
  std::string lockFailure;
  const FolderLock lock(session.lockWait, lockFailure);
  if (!lockFailure.empty()) return lockFailure;
  const LogMark mark = MarkLog(session);
  const std::set<int> femsBefore = FemKeys(session);
  const int result = call.Invoke<ImportFunction>(Master(session), solver);
  RememberImportedFems(session, femsBefore, command.values.at("--file"));
  const std::vector<std::string> importLog = PrintCommandLog(session, command, mark);
  PrintResult(result);

  const Seen seen = SeenSince(session, from);
  const std::string exception = ExceptionReport(importLog);
  if (!exception.empty()) return "the plug-in raised an exception: " + exception;
  if (result == 1) {
    return "the import was refused (result 1)" +
           (seen.boxes.empty() ? std::string() : ": " + Quoted(seen.boxes.front()));
  }
  if (const std::string* line = FailureLine(importLog)) {
    return "the import log reports an error: " + Quoted(*line);
  }
  for (const std::string& line : importLog) {
    if (line.find("No errors found") != std::string::npos) return "";
  }
  // The import's closing line says how it ended; quoting it names the cause
  // rather than the line the log lacks.
  for (const std::string& line : importLog) {
    if (line.rfind("Import complete", 0) == 0)
      return "the import did not end without errors: " + Quoted(line);
  }
  return "the import log has no line saying it completed without errors";
}

std::string RunSolve(Session& session, const Command& command) {
  Call call(session, "Solve");
  const std::size_t from = session.host.Recorder().Events().size();
  const int result = call.Invoke<SolveFunction>(Master(session), static_cast<void*>(nullptr),
                                                command.Text("--input"));
  PrintResult(result);

  const Seen seen = SeenSince(session, from);
  if (!seen.boxes.empty()) return "the solve reported a failure: " + Quoted(seen.boxes.front());
  if (const std::string* line = FailureLine(seen.logLines)) {
    return "the solve reported a failure in the host log: " + Quoted(*line);
  }
  if (seen.refusedRuns != 0) return "the host could not start the solver";
  if (seen.started == 0) {
    // The plug-in finds the solver kit by the environment that --kit sets.
    for (const std::string& line : seen.logLines) {
      if (line.find("error getting ZOPH_JEX_DIR") == std::string::npos) continue;
      return "no solver was started: the solver kit's folder is not known (" + Quoted(line) +
             "); give it with --kit DIR";
    }
    return "no solver was started";
  }
  if (seen.failedRuns != 0) {
    return "the solver ended with exit status " + std::to_string(seen.firstFailedStatus);
  }
  return "";
}

std::string RunCheck(Session& session, const Command& command) {
  int warnings = 0;
  int errors = 0;
  Call call(session, "ModelCheck");
  const int result =
      call.Invoke<ModelCheckFunction>(Master(session), command.Flag("--detail") ? 1 : 2,
                                      command.Flag("--quiet") ? 1 : 0, &warnings, &errors);
  Out("warnings: " + std::to_string(warnings) + " errors: " + std::to_string(errors));
  PrintResult(result);
  if (result == 0 || result == 1) return "";
  // The check examines the active solution's set-up: a model without one (a mesh
  // imported on its own) cannot be checked, which is said before any count.
  if (session.host.Query().ActiveSolution() == nullptr) {
    return "the model has no active solution, whose set-up the check examines" +
           std::string(kMakeASolution);
  }
  if (result == 2) return "the check found " + std::to_string(errors) + " error(s) in the model";
  return "the check could not be carried out (result " + std::to_string(result) + ")";
}

std::string RunProps(Session& session, const Command& command) {
  Call call(session, "CalculateProps");
  call.Resolve<CalculatePropsFunction>();
  auto table = session.host.Build().Dialog("Solid Properties");
  if (command.Has("--subset")) table.Int("Subset", command.Int("--subset", 0));
  if (command.Has("--elements")) table.IntArray("Subset Element List", command.Ints("--elements"));
  if (command.Has("--keyin")) {
    table.Double("keyin temperature", command.Double("--keyin"), standin::dims::Temperature());
  }
  for (const auto& [name, dims] : kSolidPropertyResults) table.Double(name, 0.0, dims).Unset();
  table.MultiText("Additional Information", {});

  const std::size_t before = session.host.Recorder().Events().size();
  const int result =
      call.Invoke<CalculatePropsFunction>(Master(session), session.host.Table(table.Key()));
  // Every property written, once, in the order of its first write, with the
  // value it holds now.
  const auto& events = session.host.Recorder().Events();
  const standin::PropertySetData* set = session.host.Query().Data().FindPropertySet(table.Key());
  std::set<std::string> shown;
  for (std::size_t i = before; i < events.size(); ++i) {
    const standin::Event& event = events[i];
    if (event.channel != standin::Channel::Write || event.key != table.Key()) continue;
    if (!shown.insert(event.property).second) continue;
    const auto property = set->Find(event.property);
    // Each value with the unit the host shows it in.
    std::string unit;
    if (property && property->kind == standin::ValueKind::Double && property->tableKey == 0)
      unit = UnitText(property->Unit(0), session.host.Query().Data().services.englishUnits);
    Out(event.property + ": " +
        (property ? standin::RenderValue(session.host.Query().Data(), *property) : event.value) +
        (unit.empty() ? "" : " " + unit));
  }
  PrintResult(result);
  if (result == 0) return "";
  return "the property calculation failed (result " + std::to_string(result) + ")";
}

// How many values the query answers for an element: type 0 answers two
// directions for a solid and one for any other element.
int ValuesPerElement(const standin::Store& store, int type, int label) {
  if (type == 1) return 4;
  if (type == 2) return 1;
  for (const auto& entry : store.elementCollectors) {
    const standin::ElementCollectorData& collector = entry.second;
    for (int id : collector.ids) {
      if (id == label) return collector.typeName.compare(0, 3, "SOL") == 0 ? 6 : 3;
    }
  }
  return 3;
}

std::string RunQuery(Session& session, const Command& command) {
  Call call(session, "QueryElements");
  const int type = command.Int("--type", 0);
  const std::vector<int> labels = command.Ints("--elements");
  std::vector<double> values(6 * labels.size(), 0.0);
  const int result = call.Invoke<QueryElementsFunction>(
      Master(session), type, static_cast<int>(labels.size()), labels.data(), values.data());
  if (result == 0) {
    std::size_t at = 0;
    for (int label : labels) {
      const int count = ValuesPerElement(session.host.Query().Data(), type, label);
      std::string line = "element " + std::to_string(label) + ":";
      for (int i = 0; i < count && at < values.size(); ++i) line += " " + Number(values[at++]);
      Out(line);
    }
  }
  PrintResult(result);
  if (result == 0) return "";
  return "the query failed (result " + std::to_string(result) + ")";
}

std::string RunShowLog(Session& session, const Command& command) {
  Call call(session, "ShowLog");
  const int result = call.Invoke<ShowLogFunction>(Master(session), command.Text("--dir"),
                                                  command.Text("--base"), command.Int("--kind", 0));
  PrintResult(result);
  if (result == 0) return "";
  return "the log could not be shown (result " + std::to_string(result) + ")";
}

std::string RunContext(Session& session, const Command& command) {
  Call call(session, "ChangeContext");
  const int result =
      call.Invoke<ChangeContextFunction>(Master(session), command.Text("--event"));
  PrintResult(result);
  if (result == 0) return "";
  return "the context change failed (result " + std::to_string(result) + ")";
}

// The standalone table of that type: the first one the state holds, else a new one.
int DialogTable(Session& session, const std::string& type) {
  const standin::Store& store = session.host.Query().Data();
  for (int key : store.standaloneTables) {
    const standin::PropertySetData* set = store.FindPropertySet(key);
    if (set != nullptr && set->typeName == type) return key;
  }
  return NewDialogTable(*session.host.StorePtr(), type);
}

// Adds the property of a --set to the table, or replaces the one of that name
// in its place.
void ApplySetting(Session& session, int tableKey, const Setting& setting) {
  standin::Store& store = *session.host.StorePtr();
  standin::PropertySetData* set = store.FindPropertySet(tableKey);
  auto& properties = set->properties;
  std::size_t position = properties.size();
  for (std::size_t i = 0; i < properties.size(); ++i) {
    if (properties[i]->name == setting.name) position = i;
  }
  if (position < properties.size()) properties.erase(properties.begin() + position);

  standin::TableBuilder table(&store, tableKey);
  const std::string& value = setting.value;
  const bool unset = value == "unset";
  if (setting.kind == "bool") {
    table.Bool(setting.name, value == "1");
  } else if (setting.kind == "int") {
    table.Int(setting.name, unset ? 0 : std::stoi(value));
    if (unset) table.Unset();
  } else if (setting.kind == "double") {
    table.Double(setting.name, unset ? 0.0 : std::stod(value));
    if (unset) table.Unset();
  } else if (setting.kind == "text") {
    table.Text(setting.name, value);
  } else if (setting.kind == "menu") {
    table.MenuText(setting.name, {}, value);
  } else if (setting.kind == "doubles") {
    std::vector<double> numbers;
    for (std::size_t start = 0; start < value.size();) {
      std::size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      numbers.push_back(std::stod(value.substr(start, comma - start)));
      start = comma + 1;
    }
    table.DoubleArray(setting.name, numbers);
  } else if (setting.kind == "vector") {
    standin::V3 components{};
    std::size_t start = 0;
    for (double& component : components) {
      const std::size_t comma = std::min(value.find(',', start), value.size());
      component = std::stod(value.substr(start, comma - start));
      start = comma + 1;
    }
    table.Vector(setting.name, components);
  }
  if (position < properties.size()) {
    std::rotate(properties.begin() + position, properties.end() - 1, properties.end());
  }
}

// What a dialog refuses with the values of its template, by its type and the
// reason it gives, and what makes it apply.
struct TemplateRefusal {
  const char* type;
  const char* reason;  // the text of its message box
  const char* remedy;
};
const TemplateRefusal kTemplateRefusals[] = {
    {"Orbit", "Aim and align vectors are parallel.",
     "\"Other Aim Vector\" and \"Other Align Vector\" point one way, \"Other Aim at\" and "
     "\"Other Align with\" are one option, and \"Other Classical Specify Menu1\" and "
     "\"Other Classical Specify Menu2\" name one quantity; give others, e.g. --set "
     "\"Other Aim Vector=vector:1,0,0\" --set \"Other Align with=int:2\" --set "
     "\"Other Classical Specify Menu2=int:2\""},
    {"All Elements Solar Heating", "Aim and align vectors are parallel.",
     "\"Earth Aim Vector\" and \"Earth Align Vector\" point one way and \"Earth Aim at\" and "
     "\"Earth Align with\" are one option; give others, e.g. --set "
     "\"Earth Aim Vector=vector:1,0,0\" --set \"Earth Align with=int:2\""},
    {"Selected Elements Solar Heating", "Aim and align vectors are parallel.",
     "\"Earth Aim Vector\" and \"Earth Align Vector\" point one way and \"Earth Aim at\" and "
     "\"Earth Align with\" are one option; give others, e.g. --set "
     "\"Earth Aim Vector=vector:1,0,0\" --set \"Earth Align with=int:2\""},
    {"All Elements Solar Heating Space", "Aim and align vectors are parallel.",
     "\"Other Aim Vector\" and \"Other Align Vector\" point one way and \"Other Aim at\" and "
     "\"Other Align with\" are one option; give others, e.g. --set "
     "\"Other Aim Vector=vector:1,0,0\" --set \"Other Align with=int:2\""},
    {"Selected Elements Solar Heating Space", "Aim and align vectors are parallel.",
     "\"Other Aim Vector\" and \"Other Align Vector\" point one way and \"Other Aim at\" and "
     "\"Other Align with\" are one option; give others, e.g. --set "
     "\"Other Aim Vector=vector:1,0,0\" --set \"Other Align with=int:2\""},
    {"Advanced Parameters", "No advanced parameter selected.",
     "\"Parameter Name\" is empty; name the parameter, e.g. --set \"Parameter Name=text:NAME\""},
    {"Heterogeneous Gas-Liquid Mixture", "Gas and liquid materials should be different.",
     "the materials \"Gas\" and \"Liquid\" are not chosen; they take materials of the state "
     "(a gas and a liquid), which --set cannot give: give the dialog's table in the state"},
    {"Initial Water Content", "Both top and bottom water contents are undefined.",
     "\"Water Content Top\" and \"Water Content Bottom\" are both 0 (undefined); define one, "
     "e.g. --set \"Water Content Top=int:1\""},
    {"Association to Thermal Zone", "Thermal zone not selected",
     "\"Thermal Zone\" is empty; name a thermal zone of the model, e.g. --set "
     "\"Thermal Zone=text:NAME\""},
    {"Association to Flow Zone", "Flow zone not selected",
     "\"Flow Zone\" is empty; name a flow zone of the model, e.g. --set \"Flow Zone=text:NAME\""},
    {"Porous Blockage", "Head loss or permeability must be defined.",
     "neither \"Isotropic Inertial Resistance\" nor \"Isotropic Permeability\" is on; turn one "
     "on, e.g. --set \"Isotropic Permeability=bool:1\""},
    {"Porous Blockage - Isotropic", "Head loss or permeability must be defined.",
     "neither \"Isotropic Inertial Resistance\" nor \"Isotropic Permeability\" is on; turn one "
     "on, e.g. --set \"Isotropic Permeability=bool:1\""},
    {"Porous Blockage - Orthotropic", "Head loss or permeability must be defined.",
     "neither \"Orthotropic Inertial Resistance\" nor \"Orthotropic Permeability\" is on; turn "
     "one on, e.g. --set \"Orthotropic Permeability=bool:1\""},
    {"Report Lift and Drag", "Lift and drag axes are parallel.",
     "\"Lift Axis\" and \"Drag Axis\" are one axis (0, X); give another, e.g. --set "
     "\"Drag Axis=int:1\""},
};

// What makes the dialog of that type apply, when a message box gave the
// reason it refuses with its template's values; "" otherwise.
std::string TemplateRemedy(const std::string& type, const std::vector<std::string>& boxes) {
  for (const TemplateRefusal& refusal : kTemplateRefusals) {
    if (type != refusal.type) continue;
    for (const std::string& box : boxes) {
      if (box.size() >= std::strlen(refusal.reason) &&
          box.compare(box.size() - std::strlen(refusal.reason), std::string::npos,
                      refusal.reason) == 0)
        return refusal.remedy;
    }
  }
  return "";
}

std::string RunDialog(Session& session, const Command& command) {
  const std::string event = command.values.at("EVENT");
  const std::string name =
      "Dialog" + std::string(1, static_cast<char>(event[0] - 'a' + 'A')) + event.substr(1);
  Call call(session, name.c_str());
  if (event == "update") {
    call.Resolve<DialogUpdateFunction>();
  } else {
    call.Resolve<DialogEventFunction>();
  }
  const int key = DialogTable(session, command.values.at("--type"));
  const auto found = command.lists.find("--set");
  if (found != command.lists.end()) {
    for (const std::string& text : found->second) {
      ApplySetting(session, key, ParseSetting(text, command.where));
    }
  }
  IPropertyTable* dialog = session.host.Table(key);
  const std::size_t from = session.host.Recorder().Events().size();
  const char* instance = command.Text("--instance");
  const int option = command.Int("--option", 0);
  const int result =
      event == "update"
          ? call.Invoke<DialogUpdateFunction>(Master(session), instance, dialog, option,
                                              command.Text("--callback"))
          : call.Invoke<DialogEventFunction>(Master(session), instance, dialog, option);
  const std::string text = session.host.Query().PropertiesText(key);
  if (!text.empty()) Out(text.back() == '\n' ? text.substr(0, text.size() - 1) : text);
  PrintResult(result);
  if (result == 0) return "";
  const std::string remedy =
      event == "apply" ? TemplateRemedy(command.values.at("--type"), SeenSince(session, from).boxes)
                       : std::string();
  return std::string(event == "apply" ? "the plug-in refused the dialog's values"
                                      : "the plug-in refused the dialog event") +
         " (result " + std::to_string(result) + ")" + (remedy.empty() ? "" : ": " + remedy);
}

// The solver and analysis of each solution type the host offers for the
// plug-in's solver.
struct SolutionKind {
  const char* neutral;
  const char* solver;
  const char* analysis;
};
const char* const kThermalFlow = "VORN THERMAL / FLOW";
const SolutionKind kSolutionKinds[] = {
    {"thermal_neutral", kThermalFlow, "Thermal"},
    {"advanced_thermal_neutral", kThermalFlow, "Thermal"},
    {"flow_neutral", kThermalFlow, "Flow"},
    {"advanced_flow_neutral", kThermalFlow, "Flow"},
    {"coupled_neutral", kThermalFlow, "Coupled Thermal-Flow"},
    {"advanced_coupled_neutral", kThermalFlow, "Coupled Thermal-Flow"},
    {"complete_coupled_neutral", kThermalFlow, "Coupled Thermal-Flow"},
    {"axisymmetric_thermal_neutral", kThermalFlow, "Axisymmetric Thermal"},
    {"axisymmetric_advanced_thermal_neutral", kThermalFlow, "Axisymmetric Thermal"},
    {"space_thermal_neutral", "VORN SKARN THERMAL", "Thermal"},
    {"KWB_coupled_neutral", "VORN TOLVAR COOLING", "Coupled Thermal-Flow"},
    {"KWB_advanced_coupled_neutral", "VORN TOLVAR COOLING", "Coupled Thermal-Flow"},
    {"mapping_thermal_neutral", kThermalFlow, "Mapping"},
    {"mapping_coupled_neutral", kThermalFlow, "Mapping"},
    {"axisymmetric_mapping_thermal_neutral", kThermalFlow, "Axisymmetric Mapping"},
};

bool HasSolutionNamed(const standin::Store& store, int simKey, const std::string& name) {
  for (int key : store.sims.at(simKey).solutions) {
    const auto found = store.solutions.find(key);
    if (found != store.solutions.end() && found->second.name == name) return true;
  }
  return false;
}

// The simulation file beside the FEM's file, or beside the file the FEM was
// imported from when it has none of its own (a CGNS mesh).
std::string SimFileOf(const Session& session, int femKey) {
  const std::string& femFile = session.host.Query().Data().fems.at(femKey).file;
  if (!femFile.empty()) return standin::SimFileFor(femFile);
  const auto imported = session.importedFrom.find(femKey);
  if (imported != session.importedFrom.end()) return standin::SimFileFor(imported->second);
  return "fem" + std::to_string(femKey) + ".sim";
}

// The host's own operation of making a solution for the FEM worked on: a
// mesh imported on its own is a FEM alone, which a user gives a simulation
// and a solution before it can be checked, exported or solved. The work FEM's
// simulation gets the solution when it has one; otherwise a new simulation
// beside the FEM's file holds it, and it becomes the work part with the FEM.
// The new solution is the active one, with the properties of its type's
// template.
std::string RunSolution(Session& session, const Command& command) {
  standin::Store& store = *session.host.StorePtr();
  const std::string type = command.values.at("--type");
  const SolutionKind* kind = nullptr;
  for (const SolutionKind& candidate : kSolutionKinds) {
    if (type == candidate.neutral) kind = &candidate;
  }
  if (kind == nullptr || store.solutionTypes.count(type) == 0) {
    return "the host offers no solution type " + Quoted(type);
  }
  const auto fem = store.fems.find(store.workFemKey);
  if (fem == store.fems.end()) {
    return "there is no FEM to make a solution for: import a mesh first";
  }
  int simKey = store.workSimKey;
  const bool newSim =
      store.sims.count(simKey) == 0 || store.sims.at(simKey).femKey != fem->first;
  if (!newSim && command.Has("--name") &&
      HasSolutionNamed(store, simKey, command.values.at("--name"))) {
    return "the simulation " + store.sims.at(simKey).file + " already has a solution named " +
           Quoted(command.values.at("--name"));
  }
  if (newSim) {
    simKey = store.AddSim(SimFileOf(session, fem->first), fem->first);
    store.workSimKey = simKey;
  }
  standin::SimData& sim = store.sims.at(simKey);
  std::string name = command.Has("--name") ? command.values.at("--name") : "";
  for (std::size_t number = sim.solutions.size() + 1; name.empty(); ++number) {
    const std::string numbered = "Solution " + std::to_string(number);
    if (!HasSolutionNamed(store, simKey, numbered)) name = numbered;
  }
  const int key = store.AddSolution(simKey, name, kind->solver, kind->analysis, type);
  standin::GiveSolutionDefaults(store, key);
  sim.activeSolutionKey = key;
  Out("solution: " + Quoted(name) + " of type " + Quoted(store.solutions.at(key).typeName) +
      " in " + sim.file);
  return "";
}

std::string BaseNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The programs the command started in the background from the event `from` on.
std::vector<StartedProgram> StartedInBackground(const Session& session, const Command& command,
                                                std::size_t from) {
  std::vector<StartedProgram> started;
  const auto& events = session.host.Recorder().Events();
  for (std::size_t i = from; i < events.size(); ++i) {
    const standin::Event event = events[i];
    if (event.channel != standin::Channel::Command) continue;
    if (!event.command.started || !event.command.background) continue;
    started.push_back(StartedProgram{event.command.handle, event.command.program,
                                     (command.where.empty() ? "" : command.where + ": ") +
                                         command.name + ": "});
  }
  return started;
}

// Waits for each program, prints its end on stderr ("[ended] PROGRAM: exit
// status N") and answers why the first that ended other than 0 fails its
// command, or "".
std::string WaitForPrograms(Session& session, const std::vector<StartedProgram>& programs) {
  std::string why;
  for (const StartedProgram& program : programs) {
    const int status = session.host.StorePtr()->runner->Wait(program.handle);
    Err("[ended] " + program.program + ": exit status " + std::to_string(status));
    if (status == 0 || !why.empty()) continue;
    why = (program.command.find("solve: ") != std::string::npos
               ? std::string("the solver")
               : "the program " + Quoted(BaseNameOf(program.program))) +
          " ended with exit status " + std::to_string(status);
  }
  return why;
}

}  // namespace

bool WaitForProgramsRunningOn(Session& session) {
  std::vector<StartedProgram> programs;
  programs.swap(session.runningOn);
  bool failed = false;
  for (const StartedProgram& program : programs) {
    const std::string why = WaitForPrograms(session, {program});
    if (why.empty()) continue;
    Err("vornhost: " + program.command + why);
    failed = true;
  }
  return failed;
}

bool IsCommandAttribute(const std::string& name) {
  for (const auto& entry : kExportAttributes) {
    if (name == entry.second) return true;
  }
  for (const auto& entry : kImportTextAttributes) {
    if (name == entry.second) return true;
  }
  for (const char* other : kOtherCommandAttributes) {
    if (name == other) return true;
  }
  // The positions of the solutions to import: "sol0", "sol1", ...
  return name.size() > 3 && name.compare(0, 3, "sol") == 0 &&
         name.find_first_not_of("0123456789", 3) == std::string::npos;
}

std::vector<std::string> SolutionTypes() {
  std::vector<std::string> types;
  for (const SolutionKind& kind : kSolutionKinds) types.emplace_back(kind.neutral);
  return types;
}

std::string RunCommand(Session& session, const Command& command) {
  using Runner = std::string (*)(Session&, const Command&);
  const std::pair<const char*, Runner> runners[] = {
      {"version", RunVersion}, {"export", RunExport},   {"solve", RunSolve},
      {"check", RunCheck},     {"props", RunProps},     {"query", RunQuery},
      {"showlog", RunShowLog}, {"context", RunContext}, {"import", RunImport},
      {"dialog", RunDialog},   {"solution", RunSolution}};
  for (const auto& [name, runner] : runners) {
    if (command.name != name) continue;
    const std::size_t from = session.host.Recorder().Events().size();
    std::string why = runner(session, command);
    // A command ends when the programs it started in the background end, and
    // fails when one of them fails. The programs of a dialog (the orbit
    // viewer) run on beside the following commands, which talk to them.
    std::vector<StartedProgram> started = StartedInBackground(session, command, from);
    if (command.name == "dialog") {
      session.runningOn.insert(session.runningOn.end(), started.begin(), started.end());
    } else {
      const std::string programFailed = WaitForPrograms(session, started);
      if (why.empty()) why = programFailed;
    }
    // An exception the plug-in caught and logged fails the command, whatever
    // it answered.
    const std::string exception = ExceptionReport(SeenSince(session, from).logLines);
    if (!exception.empty() && why.find("exception") == std::string::npos) {
      why = "the plug-in raised an exception: " + exception;
    }
    // A job on the set-up of a model without a solution: say what to do.
    const bool needsSolution =
        command.name == "solve" ||
        (command.name == "export" && (!command.Has("--type") ||
                                      command.values.at("--type") != "Radiation Model"));
    if (!why.empty() && needsSolution && session.host.Query().ActiveSolution() == nullptr) {
      why += ": the model has no active solution" + std::string(kMakeASolution);
    }
    return why;
  }
  throw UsageError("unknown command '" + command.name + "'");
}

void CallLifecycle(Session& session, const char* name) {
  Call call(session, name);
  call.Invoke<LifecycleFunction>();
}

}  // namespace vornhost
