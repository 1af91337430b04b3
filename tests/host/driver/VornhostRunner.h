// Starts the built vornhost as a user does: one argv entry per argument,
// stdout and stderr kept apart, the exit status as the shell sees it, in a
// scratch directory of its own that is removed afterwards.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace vornhost_test {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The closing line of an import that left out some of what it read.
inline const char* const kPartialLine =
    "Import complete.  Some records read were not imported (see the warnings above).\n";

// How many times needle occurs in text (overlapping occurrences included).
inline int Count(const std::string& text, const std::string& needle) {
  int count = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++count;
  }
  return count;
}

// This process's environment without the kit's and the host's variables, with
// `added` entries at the end.
// A saved state without the attributes of the command, which the driver sets for
// the call: what is left is the model.
inline std::string ModelOf(const std::string& state) {
  const std::size_t begin = state.find("  <command>");
  if (begin == std::string::npos) return state;
  const std::string end = "</command>\n";
  return state.substr(0, begin) + state.substr(state.find(end, begin) + end.size());
}

inline std::vector<std::string> CleanEnvironment(const std::vector<std::string>& added) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.compare(0, 5, "ZOPH_") == 0 || text.compare(0, 5, "QARN_") == 0 ||
        text.compare(0, 9, "CFD_FLOW=") == 0 || text.compare(0, 12, "KIT_STANDIN_") == 0) {
      continue;
    }
    entries.push_back(text);
  }
  // An added entry replaces the process's entry of the same name: the first of
  // two is the one a program sees.
  for (const std::string& entry : added) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&name](const std::string& e) { return e.rfind(name, 0) == 0; }),
                  entries.end());
    entries.push_back(entry);
  }
  return entries;
}

// The sanitizer's options of this process, with a library preloaded into
// vornhost allowed ahead of its runtime.
inline std::string AsanOptionsForPreload() {
  const char* options = std::getenv("ASAN_OPTIONS");
  std::string text = "ASAN_OPTIONS=";
  if (options != nullptr && *options != '\0') text += std::string(options) + ":";
  return text + "verify_asan_link_order=0";
}

class ScratchDirectory {
 public:
  ScratchDirectory() {
    char pattern[] = "/tmp/vornhost_import.XXXXXX";
    if (::mkdtemp(pattern) != nullptr) path_ = pattern;
  }
  ~ScratchDirectory() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Where an input is met in the places users keep files, which the scratch
  // directory's own short path does not show: under folders whose names hold
  // blanks, and with `length` > 0 at a path of at least that many characters.
  // The file is reached there through a link, under its own name; the path
  // is answered.
  std::string Place(const std::string& file, std::size_t length) const {
    const std::string name = std::filesystem::path(file).filename().string();
    std::string folder = path_ + "/placed input";
    for (int level = 1; folder.size() + 1 + name.size() < length || level == 1; ++level) {
      folder += "/folder " + std::to_string(level) + " of a long path that users give";
    }
    std::filesystem::create_directories(folder);
    const std::string placed = folder + "/" + name;
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::absolute(file), placed, error);
    return placed;
  }

  // Runs vornhost in this directory (or in `workingDirectory`) with the given
  // environment.
  Outcome Run(const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment,
              const std::string& workingDirectory = "") const {
    return Wait(Start(arguments, environment, "", workingDirectory));
  }

  // A vornhost started and not yet waited for; its output goes to files
  // named by `tag`, so that several can run at once.
  struct Running {
    pid_t pid = -1;
    std::string outFile;
    std::string errFile;
  };

  Running Start(const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& tag = "",
                const std::string& workingDirectory = "") const {
    Running running;
    running.outFile = File(".out" + tag);
    running.errFile = File(".err" + tag);
    std::vector<std::string> words{VORNHOST_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, running.outFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, running.errFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The plug-in writes its logs and the solver files in the current
    // directory.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(workingDirectory.empty() ? path_ : workingDirectory);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    std::filesystem::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) running.pid = pid;
    return running;
  }

  static Outcome Wait(const Running& running) {
    Outcome outcome;
    if (running.pid < 0) return outcome;
    int status = 0;
    while (::waitpid(running.pid, &status, 0) < 0) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(running.outFile);
    outcome.err = ReadFile(running.errFile);
    return outcome;
  }

 private:
  std::string path_;
};

// An import of the file into a host loaded from the state, with the host saved
// just before (by a command that changes nothing) and after it: what a refused
// import must leave as it was.
struct ImportAttempt {
  Outcome outcome;
  std::string before;  // the saved host before the import
  std::string after;   // and after it
};

inline ImportAttempt AttemptImport(const ScratchDirectory& dir, const std::string& state,
                                   const std::string& type, const std::string& file) {
  const std::vector<std::string> environment = CleanEnvironment({});
  const std::string before = dir.File("before.xml");
  const std::string after = dir.File("after.xml");
  dir.Run({"--state", state, "--save", before, "version"}, environment);
  ImportAttempt attempt;
  attempt.outcome =
      dir.Run({"--state", state, "--save", after, "import", "--type", type, "--file", file},
              environment);
  attempt.before = ReadFile(before);
  attempt.after = ReadFile(after);
  return attempt;
}

}  // namespace vornhost_test
