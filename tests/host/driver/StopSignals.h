// What the tests of a stopped vornhost share: waiting for a file, the names in
// a folder, a kit whose solver monitor is a script, and what a stopped run
// may have left (processes, part files, private folders).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

// Gives the signals that stop vornhost their default actions in this process,
// whose programs keep them: a signal ignored by whoever started vornhost (a
// shell running the tests in the background ignores SIGINT and SIGQUIT) stays
// ignored by it.
inline void DefaultStopSignals() {
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) ::signal(signal, SIG_DFL);
}

// Waits until the file exists; false after a minute.
inline bool WaitForFile(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!std::filesystem::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Waits until the file holds `text`; false after a minute.
inline bool WaitForText(const std::string& path, const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (ReadFile(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The names in the folder that start with `start`.
inline std::vector<std::string> NamesStarting(const std::string& folder,
                                              const std::string& start) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(start, 0) == 0) names.push_back(name);
  }
  return names;
}

// A kit whose solver monitor is the shell script `body`, with an input file
// a.xml for it in the scratch directory.
inline std::string ScriptKit(const ScratchDirectory& dir, const std::string& body) {
  const std::string kit = dir.File("kit");
  std::filesystem::create_directories(kit + "/exe");
  const std::string monitor = kit + "/exe/jexmonitor";
  std::ofstream(monitor) << "#!/bin/sh\n" << body;
  std::filesystem::permissions(monitor, std::filesystem::perms::owner_all);
  std::ofstream(dir.File("a.xml")) << "<SolutionFile/>\n";
  return kit;
}

// The processes, not yet ended, whose command line names `text`.
inline std::vector<std::string> ProcessesNaming(const std::string& text) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string line = ReadFile("/proc/" + pid + "/cmdline");
    for (char& c : line) c = c == '\0' ? ' ' : c;
    if (line.find(text) == std::string::npos) continue;
    const std::string stat = ReadFile("/proc/" + pid + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
    found.push_back(pid + ": " + line);
  }
  return found;
}

// The processes naming `text` once those ending have ended (10 seconds at most).
inline std::vector<std::string> ProcessesLeftNaming(const std::string& text) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::vector<std::string> left = ProcessesNaming(text);
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    left = ProcessesNaming(text);
  }
  return left;
}

// The part files (".name.partXXXXXXXX") under the folder, at any depth.
inline std::vector<std::string> PartFilesUnder(const std::string& folder) {
  static const std::regex kPartFile(R"(\..*\.part[A-Za-z0-9]{8})");
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, kPartFile)) found.push_back(entry.path().string());
  }
  return found;
}

// The entries of a folder.
inline std::vector<std::string> EntriesOf(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  return names;
}

// Runs the program `words[0]` with the environment, its stdout going to the
// descriptor `out` and its stderr to the file `errFile`, SIGPIPE at its default
// as a shell leaves it; the status as the shell sees it.
inline int RunProgram(std::vector<std::string> words, std::vector<std::string> environment,
                      int out, const std::string& errFile) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &pipe);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int spawned =
      ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (spawned != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace vornhost_test
