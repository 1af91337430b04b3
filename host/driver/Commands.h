// The commands: each sets what the host holds for the call, calls one
// exported function of the plug-in and prints what came back.
#pragma once

#include <string>
#include <vector>

#include "host/driver/CommandLine.h"

namespace standin {
class Host;
}

namespace vornhost {

class EventPrinter;
class PluginLibrary;

struct Session {
  standin::Host& host;
  const PluginLibrary& plugin;
  EventPrinter& printer;
  bool traceCalls;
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

// Calls the plug-in's Initialize or Shutdown and prints what it did.
void CallLifecycle(Session& session, const char* name);

}  // namespace vornhost
