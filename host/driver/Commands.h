// The commands: each sets what the host holds for the call, calls one
// exported function of the plug-in and prints what came back.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/driver/CommandLine.h"

namespace standin {
class Host;
}

namespace vornhost {

class EventPrinter;
class PluginLibrary;

// A program that a command started in the background and vornhost has not
// waited for yet.
struct StartedProgram {
  int handle = 0;
  std::string program;  // as started
  std::string command;  // "[FILE:LINE: ]COMMAND", as failures name it
};

struct Session {
  standin::Host& host;
  const PluginLibrary& plugin;
  EventPrinter& printer;
  bool traceCalls;
  // Programs that dialog commands started and that run on while later
  // commands talk to them (the orbit viewer); waited for at the end of the run.
  std::vector<StartedProgram> runningOn = {};
  // The file each FEM that an import of this run made was imported from.
  std::map<int, std::string> importedFrom = {};
  // How long an import or export waits for another vornhost writing its log in
  // the working folder (--lock-wait).
  int lockWait = 60;
};

// Runs one parsed command (not "run"); a command that calls the plug-in ends
// its stdout with "result: N".
// Answers why the command failed, decided from the plug-in's result, the log
// it wrote and what the host saw (HelpText() gives the rule per command), or
// "" when it succeeded. Throws PluginError when the plug-in lacks the function.
std::string RunCommand(Session& session, const Command& command);

// The solution types the "solution" command makes (neutral names).
std::vector<std::string> SolutionTypes();

// Whether the command attribute is one that a command's options set or that
// the plug-in sets for the command ("logfile"): it belongs to one command and
// is never carried into another.
bool IsCommandAttribute(const std::string& name);

// Waits for the programs that dialog commands left running; names each that
// ended with an exit status other than 0 on stderr and answers whether one did.
bool WaitForProgramsRunningOn(Session& session);

// Calls the plug-in's Initialize or Shutdown and prints what it did.
void CallLifecycle(Session& session, const char* name);

}  // namespace vornhost
