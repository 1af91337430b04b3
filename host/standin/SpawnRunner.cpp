// Real program runs for the stand-in host. Every argument is handed to the
// child as one argv entry; nothing passes through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "foundation/core/OutputFile.h"
#include "host/standin/ProgramRunner.h"

extern char** environ;

namespace standin {
namespace {

// The programs started and not yet reaped, for PassSignalToPrograms: slots a
// signal handler reads without a lock (0 is a free slot).
constexpr int kProgramSlots = 256;
std::atomic<pid_t> gPrograms[kProgramSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");

void NoteProgram(pid_t pid) {
  for (std::atomic<pid_t>& slot : gPrograms) {
    pid_t free = 0;
    if (slot.compare_exchange_strong(free, pid)) return;
  }
}

void ForgetProgram(pid_t pid) {
  for (std::atomic<pid_t>& slot : gPrograms) {
    pid_t held = pid;
    if (slot.compare_exchange_strong(held, 0)) return;
  }
}

// Waits for the child, retrying when a signal interrupts the wait. Answers the
// exit code, or 128 + the signal that ended it; -1 when the child is not ours.
int WaitFor(pid_t pid, int options, bool& ended) {
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid, &status, options);
  } while (result < 0 && errno == EINTR);
  ended = result == pid || result < 0;
  if (ended) ForgetProgram(pid);
  if (result != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

std::string Failure(const std::string& what, int error) {
  return what + ": " + std::strerror(error);
}

// Closes the spawn helpers on every path out of Start.
struct SpawnSetup {
  SpawnSetup() { posix_spawn_file_actions_init(&actions); }
  ~SpawnSetup() { posix_spawn_file_actions_destroy(&actions); }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t actions;
};

// The descriptor of a program's output file, closed when the start is done.
struct OutputDescriptor {
  OutputDescriptor() = default;
  ~OutputDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  OutputDescriptor(const OutputDescriptor&) = delete;
  OutputDescriptor& operator=(const OutputDescriptor&) = delete;
  int fd = -1;
};

}  // namespace

SpawnRunner::~SpawnRunner() {
  for (const auto& [handle, pid] : running_) {
    (void)handle;
    bool ended = false;
    WaitFor(pid, WNOHANG, ended);
    if (ended) continue;
    kill(pid, SIGTERM);
    // A child that ignores SIGTERM must not hang the host's destruction.
    for (int i = 0; i < 200 && !ended; ++i) {
      WaitFor(pid, WNOHANG, ended);
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(pid, SIGKILL);
      WaitFor(pid, 0, ended);
    }
  }
}

ProgramOutcome SpawnRunner::Start(const ProgramRequest& request) {
  ProgramOutcome outcome;
  struct stat info;
  if (stat(request.resolved.c_str(), &info) != 0) {
    outcome.failure = Failure(request.resolved, errno);
    return outcome;
  }
  if (!S_ISREG(info.st_mode) || access(request.resolved.c_str(), X_OK) != 0) {
    outcome.failure = request.resolved + ": not an executable file";
    return outcome;
  }

  SpawnSetup setup;
  posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  // The output file is opened here, under the rule of every file the host
  // writes: never through another user's link in a shared folder, never a
  // FIFO or a device.
  OutputDescriptor output;
  if (!request.outputFile.empty()) {
    std::string why;
    output.fd = Brenn::OpenForAppending(request.outputFile, why);
    if (output.fd < 0) {
      outcome.failure = request.outputFile + ": " + why;
      return outcome;
    }
    posix_spawn_file_actions_adddup2(&setup.actions, output.fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, output.fd, STDERR_FILENO);
  }

  // posix_spawn does not write through argv; the const_cast only satisfies its
  // C signature.
  std::vector<char*> argv;
  argv.reserve(request.argv.size() + 1);
  for (const std::string& argument : request.argv)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int error =
      posix_spawn(&pid, request.resolved.c_str(), &setup.actions, nullptr, argv.data(), environ);
  if (error != 0) {
    outcome.failure = Failure(request.resolved, error);
    return outcome;
  }
  NoteProgram(pid);
  outcome.started = true;
  if (request.background) {
    outcome.handle = nextHandle_++;
    running_[outcome.handle] = pid;
    return outcome;
  }
  bool ended = false;
  outcome.exitStatus = WaitFor(pid, 0, ended);
  return outcome;
}

bool SpawnRunner::IsRunning(int handle) {
  const auto found = running_.find(handle);
  if (found == running_.end()) return false;
  bool ended = false;
  const int status = WaitFor(found->second, WNOHANG, ended);
  if (!ended) return true;
  ended_[handle] = status;
  running_.erase(found);
  return false;
}

int SpawnRunner::Wait(int handle) {
  const auto running = running_.find(handle);
  if (running != running_.end()) {
    bool ended = false;
    ended_[handle] = WaitFor(running->second, 0, ended);
    running_.erase(running);
  }
  const auto found = ended_.find(handle);
  if (found == ended_.end()) return -1;
  const int status = found->second;
  ended_.erase(found);
  return status;
}

void PassSignalToPrograms(int signal) {
  for (std::atomic<pid_t>& slot : gPrograms) {
    const pid_t pid = slot.load();
    if (pid > 0) ::kill(pid, signal);
  }
  for (std::atomic<pid_t>& slot : gPrograms) {
    const pid_t pid = slot.load();
    if (pid <= 0) continue;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    slot.store(0);
  }
}

}  // namespace standin
