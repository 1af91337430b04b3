// vornhost: plays the host for the plug-in from the command line.
//
//   vornhost --state tests/data/host/sample.xml --kit build/testkit run main.txt
//
// The state file gives the model, the global options give the host's
// services answers and command attributes, and each command calls one
// exported function. See HelpText() for the commands, the output channels and
// the exit statuses.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/driver/CommandLine.h"
#include "host/driver/Commands.h"
#include "host/driver/EventPrinter.h"
#include "host/driver/PluginLibrary.h"
#include "host/standin/Host.h"
#include "host/standin/StateFile.h"

extern char** environ;

namespace vornhost {
namespace {

enum ExitStatus { kCalled = 0, kFailed = 1, kUsage = 2, kStateFile = 3 };

// Not a usage error, but stops the driver with a status of its own.
struct Stop {
  ExitStatus status;
  std::string message;
};

// `what` names the file's role in messages ("state file", "template file").
void ReadState(const std::string& file, const char* what, standin::Store& store) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw Stop{kStateFile, file + ": cannot open the " + what};
  try {
    standin::LoadState(in, store, file);
  } catch (const standin::StateFileError& error) {
    throw Stop{kStateFile, error.what()};
  }
}

// Adds the property templates of a template file (a state file holding
// templates) that the state does not define itself.
void AddTemplates(const std::string& file, standin::Store& store) {
  standin::Store templates;
  ReadState(file, "template file", templates);
  for (const auto& [id, setKey] : templates.templates) {
    if (store.templates.count(id) != 0) continue;
    const standin::PropertySetData* from = templates.FindPropertySet(setKey);
    if (from == nullptr) continue;
    standin::PropertySetData& to = store.NewPropertySet(0, 0, from->typeName, from->neutralName);
    for (const auto& property : from->properties) {
      to.properties.push_back(std::make_shared<standin::PropertyData>(*property));
    }
    store.templates[id] = to.key;
  }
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

void SetUpHost(const Invocation& invocation, standin::Host& host, ProcessEnvironment& process) {
  standin::Store& store = *host.StorePtr();
  if (!invocation.state.empty()) ReadState(invocation.state, "state file", store);
  const std::string templates =
      invocation.templatesGiven ? invocation.templates : BesideProgram("templates.xml");
  if (!templates.empty()) AddTemplates(templates, store);

  if (!invocation.kit.empty()) ::setenv("ZOPH_JEX_DIR", invocation.kit.c_str(), 1);
  process.CopyInto(store.services);
  auto& inject = host.Inject();
  for (const NamedValue& entry : invocation.env) {
    inject.Env(entry.name, entry.value);
    process.Keep(entry.name);
  }
  if (invocation.englishUnits) inject.EnglishUnits(true);
  for (const std::string& file : invocation.translations) {
    try {
      inject.Translations(file);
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
}

// Writes beside the target and renames, so that a failed save leaves any
// earlier file whole.
void SaveStateFile(const std::string& file, const standin::Store& store) {
  const std::string temporary = file + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw Stop{kFailed, file + ": cannot write the state file"};
    try {
      standin::SaveState(store, out);
    } catch (const standin::StateFileError& error) {
      out.close();
      std::remove(temporary.c_str());
      throw Stop{kStateFile, file + ": " + error.what()};
    }
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      throw Stop{kFailed, file + ": cannot write the state file"};
    }
  }
  if (std::rename(temporary.c_str(), file.c_str()) != 0) {
    std::remove(temporary.c_str());
    throw Stop{kFailed, file + ": cannot write the state file"};
  }
}

std::string Located(const Command& command, const std::string& what) {
  return (command.where.empty() ? "" : command.where + ": ") + command.name + ": " + what;
}

int Run(const std::vector<std::string>& arguments) {
  const Invocation invocation = ParseInvocation(arguments);
  if (invocation.help) {
    std::fputs(HelpText(), stdout);
    return kCalled;
  }
  standin::Host host;
  ProcessEnvironment process;
  SetUpHost(invocation, host, process);
  PluginLibrary plugin(PluginLibrary::Locate(VORNHOST_PLUGIN_NAME, VORNHOST_PLUGIN_DEFAULT));
  EventPrinter printer(host.Recorder());
  Session session{host, plugin, printer, invocation.trace};

  CallLifecycle(session, "Initialize");
  std::unique_ptr<Stop> failure;
  for (const Command& command : invocation.commands) {
    try {
      RunCommand(session, command);
    } catch (const PluginError& error) {
      failure.reset(new Stop{kFailed, Located(command, error.what())});
      break;
    }
  }
  CallLifecycle(session, "Shutdown");
  if (failure) throw *failure;

  if (!invocation.save.empty()) {
    process.TakeOut(host.StorePtr()->services);
    SaveStateFile(invocation.save, *host.StorePtr());
  }
  return kCalled;
}

}  // namespace
}  // namespace vornhost

int main(int argc, char** argv) {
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
