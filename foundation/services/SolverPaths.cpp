/*
 * Derives the solver kit's directories, publishes them in the process environment and runs
 * programs through the host. SolverExecutablePath calls InitSolverPaths first and then reads the
 * root back from the environment. RunHostCommand publishes nothing itself, so a program that needs
 * the variables must be started after one of those two calls.
 */
#include "foundation/services/SolverPaths.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "foundation/core/TextUtils.h"
#include "foundation/services/HostServices.h"

namespace {

// The solver kit: its folder below the host's installation and the name the
// missing-kit message asks the user to install.
const char* const kSolverKitName = "vorncae_extras";

constexpr auto kPollInterval = std::chrono::milliseconds(500);

struct PathValue {
  std::string value;
  bool publish = false;
};

// The process value of name when set; otherwise fallback, to be published
// when it is not empty.
PathValue ProcessValueOr(const char* name, const std::string& fallback) {
  // A variable that is set wins even when it is empty, since getenv gives null only for an unset
  // one.
  if (const char* value = std::getenv(name)) return {value, false};
  return {fallback, !fallback.empty()};
}

}  // namespace

std::string SolverKitDirectory(const std::string& baseDirectory) {
  const std::string& separator = Brenn::PathSeparatorText();
  return baseDirectory + separator + kSolverKitName + separator + "jex";
}

void InitSolverPaths() {
  const std::string& separator = Brenn::PathSeparatorText();
  std::string derivedRoot;
  if (std::getenv("ZOPH_JEX_DIR") == nullptr) {
    if (const auto base = HostServices::Get().GetEnv("ZOPH_BASE_DIR"))
      derivedRoot = SolverKitDirectory(*base);
  }
  // The root comes first because the other two fall back on it. With "/" as separator and base
  // /opt/h, it becomes /opt/h/vorncae_extras/jex; QARN_JEX falls back to the same path and
  // CFD_FLOW to that path plus /exe. An empty root leaves both fallbacks empty, and nothing is
  // published.
  const PathValue root = ProcessValueOr("ZOPH_JEX_DIR", derivedRoot);
  const std::string exeFolder = root.value.empty() ? std::string() : root.value + separator + "exe";
  const PathValue qarn = ProcessValueOr("QARN_JEX", root.value);
  const PathValue flow = ProcessValueOr("CFD_FLOW", exeFolder);
  // setenv copies the values, so every call publishes what it derived now.
  if (root.publish) ::setenv("ZOPH_JEX_DIR", root.value.c_str(), 1);
  if (qarn.publish) ::setenv("QARN_JEX", qarn.value.c_str(), 1);
  if (flow.publish) ::setenv("CFD_FLOW", flow.value.c_str(), 1);
}

bool SolverExecutablePath(const std::string& program, std::string& path) {
  InitSolverPaths();
  HostServices& services = HostServices::Get();
  const char* root = std::getenv("ZOPH_JEX_DIR");
  if (root == nullptr || *root == '\0') {
    services.LogLine("Error getting ZOPH_JEX_DIR\n");
    return false;
  }
  // Filled before the existence check, so after a missing-file failure the caller's path names
  // that file; when the root is unknown, path stays untouched.
  path = std::string(root) + Brenn::PathSeparatorText() + program;
  if (!services.FileExists(path)) {
    const std::string message =
        std::string("Error: Vorn Thermal/Flow solver files not available.  Please install the ") +
        kSolverKitName + " kit.";
    services.LogLine(message);
    // The translated text goes in as the value for "%s", so a percent sign in it is not taken for
    // a conversion.
    services.ShowMessage(services.Translate("Vorn Thermal/Flow"), "%s",
                         services.Translate(message).c_str());
    return false;
  }
  return true;
}

bool RunHostCommand(const std::string& command, const std::vector<std::string>& arguments,
                    int mode) {
  return RunHostCommand(command, arguments, mode,
                        [] { std::this_thread::sleep_for(kPollInterval); });
}

bool RunHostCommand(const std::string& command, const std::vector<std::string>& arguments, int mode,
                    const std::function<void()>& waitBetweenPolls) {
  HostServices& services = HostServices::Get();
  for (const std::string& argument : arguments) services.AddCommandArgument(argument);
  // StartCommand fills this with the exit status when mode is 0, otherwise with the handle that
  // IsRunning is asked about.
  int handle = 0;
  if (services.StartCommand(command, handle, mode) != 1) {
    services.LogLine("Error running command: ");
    services.LogLine(command);
    services.LogLine("\n");
    return false;
  }
  if (mode == 0) {
    // In the foreground the host has waited and handed back the exit status.
    if (handle != 0)
      services.LogLine("Command exited with status " + std::to_string(handle) + ": " + command +
                       "\n");
    return true;
  }
  while (services.IsRunning(handle)) waitBetweenPolls();
  // For a background program true means that it was started and has ended; its exit status is not
  // looked at.
  return true;
}
