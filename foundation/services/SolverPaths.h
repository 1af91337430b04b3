// The solver kit's installation paths and running its programs through the
// host.
//
// The kit lies below the host's installation: <ZOPH_BASE_DIR>/vorncae_extras/jex,
// with its programs in the "exe" folder. Before a program runs, the kit's
// paths are derived and published in the process environment ("ZOPH_JEX_DIR",
// "QARN_JEX", "CFD_FLOW"), so that the programs the host starts inherit them.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The kit directory below the host's installation directory:
// <baseDirectory>/vorncae_extras/jex.
std::string SolverKitDirectory(const std::string& baseDirectory);

// Derives the kit paths and publishes those that the process environment
// lacks. The values are derived anew on every call.
void InitSolverPaths();

// Builds the path of a kit program (relative to the kit root, for example
// "exe/<name>") into path. False, with a log line, when the kit root is not
// known; false, with a log line and a message box, when the program file does
// not exist.
bool SolverExecutablePath(const std::string& program, std::string& path);

// Runs a program through the host with the arguments, each passed as one
// argument of the program, and waits for its end. mode 0 runs it in the
// foreground (the host waits; a non-zero exit status is written to the host
// log); any other mode in the background, asking the host every 500 ms whether
// it still runs. True when the host started the program; false, with a log
// line, when it refused.
bool RunHostCommand(const std::string& command, const std::vector<std::string>& arguments,
                    int mode);
// The same, calling waitBetweenPolls where the form above sleeps 500 ms.
bool RunHostCommand(const std::string& command, const std::vector<std::string>& arguments, int mode,
                    const std::function<void()>& waitBetweenPolls);
