// vornhost: plays the host for the plug-in from the command line.
//
//   vornhost --state tests/data/host/sample.xml --kit build/testkit run main.txt
//
// The state file gives the model, the global options give the host's
// services answers and command attributes, and each command calls one
// exported function. See HelpText() for the commands, the output channels and
// the exit statuses.
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/core/OutputFile.h"
#include "foundation/files/FileHandler.h"
#include "foundation/files/InputFile.h"
#include "foundation/files/UnfinishedFiles.h"
#include "host/driver/CommandFiles.h"
#include "host/driver/CommandLine.h"
#include "host/driver/Commands.h"
#include "host/driver/EventPrinter.h"
#include "host/driver/HostDefaults.h"
#include "host/driver/PluginLibrary.h"
#include "host/driver/StateLock.h"
#include "host/standin/Host.h"
#include "host/standin/ProgramRunner.h"
#include "host/standin/StateFile.h"

extern char** environ;

namespace vornhost {
namespace {

enum ExitStatus { kSucceeded = 0, kFailed = 1, kUsage = 2, kStateFile = 3 };

// Not a usage error, but stops the driver with a status of its own.
struct Stop {
  ExitStatus status;
  std::string message;
};

// `what` names the file's role in messages ("state file", "template file").
// With `templatesOnUse`, a template's properties are read when an object of its
// type is first made (the host's own templates, read at every start).
void ReadState(const std::string& file, const char* what, standin::Store& store,
               bool templatesOnUse = false) {
  // Like the plug-in's importers, vornhost reads regular files only, so that a
  // FIFO without a writer or a device never holds it waiting. It is read
  // through the descriptor that was checked, never reopened by name.
  Brenn::InputFile in(file);
  if (!in) throw Stop{kStateFile, file + ": cannot open the " + what + ": " + in.Error()};
  try {
    if (templatesOnUse)
      standin::LoadStateLeavingTemplatesUnread(in, store, file);
    else
      standin::LoadState(in, store, file);
  } catch (const standin::StateFileError& error) {
    throw Stop{kStateFile, error.what()};
  }
}

// Reads the state for a host in the units the command line asks for. A state
// holds its numbers in the units it declares: an English host over a state
// that declares metric units would read every millimetre as an inch, so that
// is refused rather than the state converted behind the user's back.
void ReadStateInUnits(const Invocation& invocation, standin::Store& store) {
  // A state that declares no units takes those of the command line.
  store.services.englishUnits = invocation.englishUnits;
  ReadState(invocation.state, "state file", store);
  if (invocation.englishUnits && !store.services.englishUnits) {
    throw UsageError("--english-units: " + invocation.state +
                     " declares metric units (english-units=\"0\"), in which its numbers "
                     "are held: an English host would read them as inches; leave out "
                     "--english-units to work on it in its own units");
  }
}

// What a template file added to the store, so that it can be taken out again.
struct AddedTemplates {
  std::vector<std::pair<std::string, std::string>> templates;
  std::vector<std::string> solutionTypes;
  std::vector<std::string> lbcTypes;
  std::vector<std::string> laminateTypes;

  // Takes the additions out of the store: the host's own templates describe the
  // host, not the model, and stay out of a saved state.
  void TakeOut(standin::Store& store) const {
    for (const auto& id : templates) {
      const auto found = store.templates.find(id);
      if (found == store.templates.end()) continue;
      store.ErasePropertySet(found->second);
      store.celsiusTemplates.erase(found->second);
      store.metricTemplates.erase(found->second);
      store.templates.erase(found);
    }
    for (const std::string& name : solutionTypes) store.solutionTypes.erase(name);
    for (const std::string& name : lbcTypes) store.lbcTypes.erase(name);
    for (const std::string& name : laminateTypes) store.laminateTypes.erase(name);
  }
};

// Adds what a template file (a state file holding templates and type
// catalogues) defines and the store does not define yet: property templates,
// solution types, LBC types and laminate types. With `ownKeys` the template
// tables take keys below 0, outside the keys of the model, so that adding
// them changes no key the model hands out; and their properties are read when
// an object of their type is first made.
AddedTemplates AddTemplates(const std::string& file, standin::Store& store, bool ownKeys) {
  standin::Store templates;
  ReadState(file, "template file", templates, ownKeys);
  AddedTemplates added;
  int nextOwnKey = -1;
  for (const auto& [id, setKey] : templates.templates) {
    if (store.templates.count(id) != 0) continue;
    // The template store ends here: its sets move over, read or not.
    const int key = ownKeys ? nextOwnKey : store.NextKey();
    if (!store.TakePropertySet(templates, setKey, key, 0)) continue;
    if (ownKeys)
      --nextOwnKey;
    else
      store.NewKey();
    store.templates[id] = key;
    if (templates.celsiusTemplates.count(setKey) != 0) store.celsiusTemplates.insert(key);
    if (templates.metricTemplates.count(setKey) != 0) store.metricTemplates.insert(key);
    added.templates.push_back(id);
  }
  for (const auto& entry : templates.solutionTypes) {
    if (store.solutionTypes.insert(entry).second) added.solutionTypes.push_back(entry.first);
  }
  for (const auto& entry : templates.lbcTypes) {
    if (store.lbcTypes.insert(entry).second) added.lbcTypes.push_back(entry.first);
  }
  for (const std::string& type : templates.laminateTypes) {
    if (store.laminateTypes.insert(type).second) added.laminateTypes.push_back(type);
  }
  return added;
}

// The host environment starts as a copy of the process environment. The copy
// describes this run, not the model, so it is taken out again before a save.
class ProcessEnvironment {
 public:
  void CopyInto(standin::ServicesState& services) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::size_t equals = text.find('=');
      if (equals == std::string::npos || equals == 0) continue;
      const std::string name = text.substr(0, equals);
      if (services.environment.count(name) != 0) continue;
      services.environment[name] = copied_[name] = text.substr(equals + 1);
    }
  }
  // An entry set on purpose stays in a saved state.
  void Keep(const std::string& name) { copied_.erase(name); }
  void TakeOut(standin::ServicesState& services) const {
    for (const auto& [name, value] : copied_) {
      const auto found = services.environment.find(name);
      if (found != services.environment.end() && found->second == value) {
        services.environment.erase(found);
      }
    }
  }

 private:
  std::map<std::string, std::string> copied_;
};

// What the host holds besides the model for the run, taken out again before
// a save: the host's own templates and the copy of the process environment.
// The command attributes of the state stay in a saved state as they were
// loaded, and no command's own attributes are added to them.
struct HostSetUp {
  AddedTemplates templates;
  std::map<std::string, standin::AttributeData> stateAttributes;
};

// Answers what the host's own templates added.
HostSetUp SetUpHost(const Invocation& invocation, standin::Host& host,
                    ProcessEnvironment& process) {
  standin::Store& store = *host.StorePtr();
  if (!invocation.state.empty()) ReadStateInUnits(invocation, store);
  HostSetUp setUp;
  setUp.stateAttributes = store.commandAttributes;
  // A state saved after a command may hold that command's attributes (the
  // file it imported, its log): no later command receives them.
  for (auto it = store.commandAttributes.begin(); it != store.commandAttributes.end();) {
    it = IsCommandAttribute(it->first) ? store.commandAttributes.erase(it) : std::next(it);
  }
  // The state's own templates come first, then those of --templates, then the
  // host's own: each fills in what the ones before it leave open. The host
  // knows the types these give it and refuses to create any other.
  if (invocation.templatesGiven) AddTemplates(invocation.templates, store, false);
  const std::string own = BesideProgram("templates.xml");
  if (own.empty()) throw Stop{kStateFile, "templates.xml: not found beside vornhost"};
  setUp.templates = AddTemplates(own, store, true);
  store.onlyKnownTypes = true;
  // A number the state gives without the dimensions of its template is read as
  // it stands, in no unit: said, so that a value meant in other units is found.
  for (const std::string& value : ValuesLackingDimensions(store)) {
    Err("[no dimensions] " + invocation.state + ": " + value + ": its number is read as it stands");
  }

  if (!invocation.kit.empty()) ::setenv("ZOPH_JEX_DIR", invocation.kit.c_str(), 1);
  process.CopyInto(store.services);
  auto& inject = host.Inject();
  for (const NamedValue& entry : invocation.env) {
    inject.Env(entry.name, entry.value);
    process.Keep(entry.name);
  }
  if (invocation.englishUnits) inject.EnglishUnits(true);
  for (const std::string& file : invocation.translations) {
    // Read through the descriptor that was checked, as the state file is.
    Brenn::InputFile in(file);
    if (!in) throw UsageError("--translations: " + in.Failure());
    try {
      for (const auto& [from, to] : standin::ReadTranslations(in, file)) inject.Translate(from, to);
    } catch (const std::runtime_error& error) {
      throw UsageError(std::string("--translations: ") + error.what());
    }
  }
  for (const auto& [name, value] : invocation.customerDefaults) inject.CustomerDefault(name, value);
  for (const NamedValue& attribute : invocation.textAttributes) {
    inject.Attr(attribute.name, attribute.value);
  }
  for (const auto& [name, value] : invocation.intAttributes) inject.Attr(name, value);
  for (const auto& [name, value] : invocation.boolAttributes) inject.Attr(name, value);
  if (!invocation.programOutput.empty()) inject.ProgramOutput(invocation.programOutput);
  host.Recorder().TraceCalls(invocation.trace);
  return setUp;
}

// The first stop signal, once its handler runs.
std::atomic<int> gStopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");

// SIGHUP, SIGINT, SIGQUIT and SIGTERM stop vornhost as they would without a
// handler, after passing the signal on to the programs it started, with the
// programs they started in turn, and waiting for them (a second stop signal
// ends that wait), and removing the part files and private folders of the
// writes in progress. Async-signal-safe.
void OnStopSignal(int signal) {
  int none = 0;
  if (!gStopSignal.compare_exchange_strong(none, signal)) {
    standin::NoteSecondStopSignal();
    return;
  }
  standin::StopPrograms(signal, "vornhost");
  Brenn::RemoveUnfinishedFiles();
  ::signal(signal, SIG_DFL);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
}

void HandleStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  // A second stop signal reaches the handler while the first one's waits.
  action.sa_flags = SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigset_t stop;
  standin::StopSignalSet(stop);
  for (int signal = 1; signal < NSIG; ++signal) {
    if (sigismember(&stop, signal) != 1) continue;
    struct sigaction previous {};
    // A signal ignored by whoever started vornhost stays ignored.
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  // A reader that goes away (`vornhost ... | head`) makes writes fail instead of
  // ending vornhost before it has saved; so does a file-size limit, named by
  // the write it fails.
  standin::IgnoreBrokenPipes();
  standin::IgnoreFileSizeSignal();
  // Every process vornhost starts stays below it, so that a stop, or its end,
  // reaches it wherever it moved.
  standin::KeepDescendantsWithin();
  std::atexit([] { standin::EndProgramsLeft("vornhost"); });
}

// What is known of a file, enough to tell that another program wrote it.
struct FileStamp {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  bool Same(const FileStamp& other) const {
    return exists == other.exists &&
           (!exists || (device == other.device && inode == other.inode && size == other.size &&
                        modified.tv_sec == other.modified.tv_sec &&
                        modified.tv_nsec == other.modified.tv_nsec &&
                        changed.tv_sec == other.changed.tv_sec &&
                        changed.tv_nsec == other.changed.tv_nsec));
  }
};

// The file a save replaces, through its links.
FileStamp StampOf(const std::string& path) {
  FileStamp stamp;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return stamp;
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  return stamp;
}

// Writes the state as the plug-in writes its exports: the file appears whole
// or not at all, so a failed save leaves any earlier file whole, and two
// saves to one file leave one of them whole. A file that another program
// wrote since vornhost started (`before`) is not saved over.
void SaveStateFile(const std::string& file, const standin::Store& store, const FileStamp& before) {
  Brenn::OutputFile out(file);
  if (!out.IsOpen()) throw Stop{kFailed, file + ": cannot write the state file: " + out.Error()};
  try {
    standin::SaveState(store, out.Stream());
  } catch (const standin::StateFileError& error) {
    throw Stop{kStateFile, file + ": " + error.what()};
  }
  if (!out.Finish()) throw Stop{kFailed, file + ": cannot write the state file: " + out.Error()};
  if (!StampOf(file).Same(before)) {
    throw Stop{kFailed, file + ": changed by another program since vornhost read it; not saved "
                               "over (the changes of this run are not saved)"};
  }
  if (!out.Commit()) throw Stop{kFailed, file + ": cannot write the state file: " + out.Error()};
}

std::string Located(const Command& command, const std::string& what) {
  return (command.where.empty() ? "" : command.where + ": ") + command.name + ": " + what;
}

int Run(const std::vector<std::string>& arguments) {
  const Invocation invocation = ParseInvocation(arguments);
  if (invocation.help) {
    std::fputs(HelpText(), stdout);
    return kSucceeded;
  }
  CheckCommandFiles(invocation);
  HandleStopSignals();
  // A run that saves works on its state alone from before it reads it.
  std::string lockFailure;
  const StateLock lock(invocation.save.empty() ? std::vector<std::string>()
                                               : std::vector<std::string>{invocation.state,
                                                                          invocation.save},
                       invocation.lockWait, lockFailure);
  if (!lockFailure.empty()) throw Stop{kFailed, lockFailure};
  // What the state to be saved over is before anything reads it.
  const FileStamp saveTarget = invocation.save.empty() ? FileStamp() : StampOf(invocation.save);
  standin::Host host;
  ProcessEnvironment process;
  const HostSetUp setUp = SetUpHost(invocation, host, process);
  PluginLibrary plugin(PluginLibrary::Locate(VORNHOST_PLUGIN_NAME, VORNHOST_PLUGIN_DEFAULT));
  EventPrinter printer(host.Recorder());
  Session session{host, plugin, printer, invocation.trace};
  session.lockWait = invocation.lockWait;

  // Each command starts with the attributes of the command line (and those of
  // the state that no command sets) only: what one command of a run file set,
  // or what the plug-in set during it, is no attribute of the next.
  const auto attributes = host.StorePtr()->commandAttributes;
  CallLifecycle(session, "Initialize");
  std::unique_ptr<Stop> failure;
  bool commandFailed = false;
  for (const Command& command : invocation.commands) {
    try {
      host.StorePtr()->commandAttributes = attributes;
      const WrittenFiles written(invocation, command);
      const std::string why = RunCommand(session, command);
      written.Report();
      if (!why.empty()) {
        Err("vornhost: " + Located(command, why));
        commandFailed = true;
      }
    } catch (const PluginError& error) {
      failure.reset(new Stop{kFailed, Located(command, error.what())});
      break;
    }
  }
  if (!failure && WaitForProgramsRunningOn(session)) commandFailed = true;
  CallLifecycle(session, "Shutdown");
  if (failure) throw *failure;

  if (!invocation.save.empty()) {
    process.TakeOut(host.StorePtr()->services);
    setUp.templates.TakeOut(*host.StorePtr());
    host.StorePtr()->commandAttributes = setUp.stateAttributes;
    SaveStateFile(invocation.save, *host.StorePtr(), saveTarget);
    ReportWritten(invocation.save);
  }
  return commandFailed ? kFailed : kSucceeded;
}

}  // namespace
}  // namespace vornhost

namespace {

int RunReportingErrors(int argc, char** argv) {
  using namespace vornhost;
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const UsageError& error) {
    Err(std::string("vornhost: ") + error.what());
    Err("Try 'vornhost --help'.");
    return kUsage;
  } catch (const Stop& stop) {
    Err("vornhost: " + stop.message);
    return stop.status;
  } catch (const PluginError& error) {
    Err(std::string("vornhost: ") + error.what());
    return kFailed;
  } catch (const std::exception& error) {
    Err(std::string("vornhost: ") + error.what());
    return kFailed;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int status = RunReportingErrors(argc, argv);
  // Output that did not reach its reader (a pipe closed early) is a failure,
  // said once the work, a save too, is done.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::string why = errno != 0 ? std::strerror(errno) : "a write failed";
    // A write that failed earlier left no error number: a pipe whose reader
    // went away still says so.
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    if (errno == 0 && ::poll(&output, 1, 0) == 1 && (output.revents & POLLERR) != 0)
      why = std::strerror(EPIPE);
    vornhost::Err("vornhost: standard output: " + why);
    return status == 0 ? 1 : status;
  }
  return status;
}
