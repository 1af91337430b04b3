// Real program runs for the stand-in host. Every argument is handed to the
// child as one argv entry; nothing passes through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <algorithm>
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

// The programs started and not yet reaped, for StopPrograms: slots a signal
// handler reads without a lock. A slot is claimed (-1), its name written, then
// its process id published; 0 is a free slot.
constexpr int kProgramSlots = 256;
constexpr std::size_t kNameRoom = 128;
struct ProgramSlot {
  std::atomic<pid_t> pid{0};
  char name[kNameRoom];
};
ProgramSlot gPrograms[kProgramSlots];
static_assert(std::atomic<pid_t>::is_always_lock_free, "read in a signal handler");
// Starts in progress: a stop waits for them, so that it knows every program.
std::atomic<int> gStarting{0};
static_assert(std::atomic<int>::is_always_lock_free, "read in a signal handler");
// Set by a stop signal that comes while a stop waits for its programs.
std::atomic<bool> gSecondSignal{false};
std::atomic<bool> gStopping{false};
// Whether this process ignores SIGPIPE on its own account: its programs then
// get the default back.
std::atomic<bool> gBrokenPipesIgnored{false};

void NoteProgram(pid_t pid, const std::string& path) {
  for (ProgramSlot& slot : gPrograms) {
    pid_t free = 0;
    if (!slot.pid.compare_exchange_strong(free, -1)) continue;
    const std::string name = BaseName(path);
    const std::size_t length = std::min(name.size(), kNameRoom - 1);
    std::memcpy(slot.name, name.data(), length);
    slot.name[length] = '\0';
    slot.pid.store(pid);
    return;
  }
}

void ForgetProgram(pid_t pid) {
  for (ProgramSlot& slot : gPrograms) {
    pid_t held = pid;
    if (slot.pid.compare_exchange_strong(held, 0)) return;
  }
}

// Blocks the stop signals in this thread while a program is started and
// noted, so that a stop signal is handled only once StopPrograms knows the
// program; unblocks them when it goes (a pending signal is handled then).
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stop;
    StopSignalSet(stop);
    pthread_sigmask(SIG_BLOCK, &stop, &previous_);
    ++gStarting;
  }
  ~StopSignalsHeld() {
    --gStarting;
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
  // The signal mask the program starts with: this thread's before the hold.
  const sigset_t& Previous() const { return previous_; }

 private:
  sigset_t previous_;
};

// Async-signal-safe writing to stderr.
void Say(const char* text) {
  std::size_t length = std::strlen(text);
  while (length > 0) {
    const ssize_t written = ::write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<std::size_t>(written);
  }
}

void SayNumber(long number) {
  char digits[24];
  char* at = digits + sizeof digits;
  *--at = '\0';
  do {
    *--at = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && at > digits);
  Say(at);
}

void SayProgram(const ProgramSlot& slot, pid_t pid) {
  Say(slot.name);
  Say(" (process ");
  SayNumber(pid);
  Say(")");
}

void Pause(long nanoseconds) {
  timespec pause{0, nanoseconds};
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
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
    kill(-pid, SIGTERM);
    // A child that ignores SIGTERM must not hang the host's destruction.
    for (int i = 0; i < 200 && !ended; ++i) {
      WaitFor(pid, WNOHANG, ended);
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(-pid, SIGKILL);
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

  // The program leads a process group of its own, so that a stop reaches
  // whatever it starts in turn; it starts with the signal mask of the host
  // and, where the host ignores SIGPIPE on its own account, with SIGPIPE's
  // default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK;
  posix_spawnattr_setpgroup(&attributes, 0);
  if (gBrokenPipesIgnored.load()) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    flags |= POSIX_SPAWN_SETSIGDEF;
  }
  pid_t pid = 0;
  int error = 0;
  {
    const StopSignalsHeld held;
    posix_spawnattr_setsigmask(&attributes, &held.Previous());
    posix_spawnattr_setflags(&attributes, flags);
    if (gStopping.load()) {
      error = EINTR;
    } else {
      error = posix_spawn(&pid, request.resolved.c_str(), &setup.actions, &attributes, argv.data(),
                          environ);
      if (error == 0) NoteProgram(pid, request.resolved);
    }
  }
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    outcome.failure = Failure(request.resolved, error);
    return outcome;
  }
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

void StopSignalSet(sigset_t& set) {
  sigemptyset(&set);
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) sigaddset(&set, signal);
}

void IgnoreBrokenPipes() {
  struct sigaction previous {};
  if (::sigaction(SIGPIPE, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  gBrokenPipesIgnored.store(true);
  ::signal(SIGPIPE, SIG_IGN);
}

void StopPrograms(int signal, const char* who) {
  gStopping.store(true);
  // A program being started is noted before the start lets signals through.
  while (gStarting.load() != 0) Pause(1000000);
  for (ProgramSlot& slot : gPrograms) {
    const pid_t pid = slot.pid.load();
    if (pid > 0) ::kill(-pid, signal);
  }
  for (ProgramSlot& slot : gPrograms) {
    const pid_t pid = slot.pid.load();
    if (pid <= 0) continue;
    // Waits; after half a second says for what, and a second stop signal
    // ends the wait with SIGKILL.
    bool said = false;
    bool killed = false;
    for (long waited = 0;; ++waited) {
      int status = 0;
      const pid_t result = ::waitpid(pid, &status, killed ? 0 : WNOHANG);
      if (result == pid || (result < 0 && errno != EINTR)) break;
      if (result < 0) continue;
      if (!killed && gSecondSignal.load()) {
        ::kill(-pid, SIGKILL);
        killed = true;
        Say(who);
        Say(": killed ");
        SayProgram(slot, pid);
        Say(", which did not stop on the signal\n");
        continue;
      }
      if (!said && waited >= 50) {
        said = true;
        Say(who);
        Say(": waiting for ");
        SayProgram(slot, pid);
        Say(" to stop; a second signal kills it\n");
      }
      Pause(10000000);
    }
    slot.pid.store(0);
  }
}

void NoteSecondStopSignal() { gSecondSignal.store(true); }

}  // namespace standin
