// Real program runs for the stand-in host. Every argument is handed to the
// child as one argv entry; nothing passes through a shell.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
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
#include "foundation/files/FolderEntries.h"
#include "foundation/files/UnfinishedFiles.h"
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
// Whether this process ignores SIGPIPE, or SIGXFSZ, on its own account: its
// programs then get the default back.
std::atomic<bool> gBrokenPipesIgnored{false};
std::atomic<bool> gFileSizeSignalIgnored{false};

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

// Says, once for each time it stops, that a program vornhost waits for was
// stopped, and by what.
void SayStopped(pid_t pid, int signal) {
  const ProgramSlot* named = nullptr;
  for (const ProgramSlot& slot : gPrograms)
    if (slot.pid.load() == pid) named = &slot;
  Say("vornhost: ");
  if (named != nullptr) Say(named->name);
  Say(" (process ");
  SayNumber(pid);
  Say(") was stopped by signal ");
  SayNumber(signal);
  Say(" (");
  Say(::strsignal(signal));
  Say(")");
  if (signal == SIGTTOU || signal == SIGTTIN)
    Say(": it used the terminal, which the terminal's settings (stty tostop) keep from "
        "programs outside its foreground");
  Say("; vornhost waits for it: SIGCONT lets it go on, a stop signal to vornhost ends it\n");
}

// Waits for the child, retrying when a signal interrupts the wait; a child
// that is stopped meanwhile is named (see SayStopped). Answers the exit code,
// or 128 + the signal that ended it; -1 when the child is not ours.
int WaitFor(pid_t pid, int options, bool& ended) {
  int status = 0;
  pid_t result;
  for (;;) {
    result = waitpid(pid, &status, options | WUNTRACED);
    if (result < 0 && errno == EINTR) continue;
    if (result != pid || !WIFSTOPPED(status)) break;
    SayStopped(pid, WSTOPSIG(status));
  }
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
  // and, where the host ignores SIGPIPE or SIGXFSZ on its own account, with
  // their defaults. Outside the terminal's foreground, it would be stopped at
  // its first write to a terminal that `stty tostop` guards: it starts with
  // SIGTTOU ignored, so that it writes where the host would.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK;
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  if (gBrokenPipesIgnored.load()) sigaddset(&defaults, SIGPIPE);
  if (gFileSizeSignalIgnored.load()) sigaddset(&defaults, SIGXFSZ);
  if (!sigisemptyset(&defaults)) {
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
      // An ignored signal stays ignored through exec; this thread's stop
      // signals are held meanwhile, and no other thread starts programs.
      struct sigaction terminalOutput {};
      terminalOutput.sa_handler = SIG_IGN;
      sigemptyset(&terminalOutput.sa_mask);
      struct sigaction previous {};
      const bool ignored = ::sigaction(SIGTTOU, &terminalOutput, &previous) == 0;
      error = posix_spawn(&pid, request.resolved.c_str(), &setup.actions, &attributes, argv.data(),
                          environ);
      if (ignored) ::sigaction(SIGTTOU, &previous, nullptr);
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
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) sigaddset(&set, signal);
}

void IgnoreBrokenPipes() {
  struct sigaction previous {};
  if (::sigaction(SIGPIPE, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  gBrokenPipesIgnored.store(true);
  ::signal(SIGPIPE, SIG_IGN);
}

void IgnoreFileSizeSignal() {
  struct sigaction previous {};
  if (::sigaction(SIGXFSZ, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN) return;
  gFileSizeSignalIgnored.store(true);
  ::signal(SIGXFSZ, SIG_IGN);
}

void KeepDescendantsWithin() { ::prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0); }

namespace {

// The processes below this one, read from /proc without allocating (for a
// signal handler): each with its parent, its process group, whether it has
// ended (a zombie) and its name.
struct Descendant {
  pid_t pid;
  pid_t parent;
  pid_t group;
  bool ended;
  char name[16];
};
constexpr int kMostProcesses = 1 << 15;
Descendant gProcesses[kMostProcesses];

// Reads "pid (name) state parent group ..." of /proc/<pid>/stat.
bool ReadProcess(const char* pid, Descendant& into) {
  char path[64] = "/proc/";
  std::strncat(path, pid, sizeof path - 12);
  std::strcat(path, "/stat");
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char text[512];
  ssize_t length;
  do length = ::read(fd, text, sizeof text - 1);
  while (length < 0 && errno == EINTR);
  ::close(fd);
  if (length <= 0) return false;
  text[length] = '\0';
  const char* open = std::strchr(text, '(');
  const char* close = std::strrchr(text, ')');
  if (open == nullptr || close == nullptr || close < open || close[1] != ' ') return false;
  const std::size_t nameLength = std::min<std::size_t>(close - open - 1, sizeof into.name - 1);
  std::memcpy(into.name, open + 1, nameLength);
  into.name[nameLength] = '\0';
  into.ended = close[2] == 'Z' || close[2] == 'X';
  long numbers[2] = {0, 0};
  const char* at = close + 3;
  for (long& number : numbers) {
    while (*at == ' ') ++at;
    if (*at < '0' || *at > '9') return false;
    while (*at >= '0' && *at <= '9') number = number * 10 + (*at++ - '0');
  }
  into.parent = static_cast<pid_t>(numbers[0]);
  into.group = static_cast<pid_t>(numbers[1]);
  return true;
}

// Fills gProcesses with every process below this one, in no order, from every
// process of the system; answers their count. Where the system does not list a
// process's children.
int FindDescendantsAmongAll() {
  int count = 0;
  const int folder = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return 0;
  Brenn::ForEachEntry(folder, [&count](const char* name, unsigned char) {
    long pid = 0;
    const char* digit = name;
    for (; *digit >= '0' && *digit <= '9' && pid < 1L << 30; ++digit)
      pid = pid * 10 + (*digit - '0');
    if (*digit != '\0' || pid <= 0 || count == kMostProcesses) return;
    if (!ReadProcess(name, gProcesses[count])) return;
    gProcesses[count].pid = static_cast<pid_t>(pid);
    ++count;
  });
  ::close(folder);
  // Keeps those whose chain of parents reaches this process.
  const pid_t self = ::getpid();
  int below = 0;
  for (bool grew = true; grew;) {
    grew = false;
    for (int index = below; index < count; ++index) {
      bool under = gProcesses[index].parent == self;
      for (int known = 0; !under && known < below; ++known)
        under = gProcesses[known].pid == gProcesses[index].parent;
      if (!under) continue;
      std::swap(gProcesses[index], gProcesses[below++]);
      grew = true;
    }
  }
  return below;
}

// Writes the number after text at `at`; where it ends.
char* PutNumber(char* at, long number) {
  char digits[24];
  int length = 0;
  do {
    digits[length++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && length < 24);
  while (length > 0) *at++ = digits[--length];
  *at = '\0';
  return at;
}

// Whether the system lists each process's children (/proc/PID/task/TID/children).
bool ChildrenListed() {
  char path[96] = "/proc/self/task/";
  PutNumber(path + std::strlen(path), static_cast<long>(::syscall(SYS_gettid)));
  std::strcat(path, "/children");
  return ::access(path, R_OK) == 0;
}

// Adds the children of process pid (those of each of its threads) to gProcesses
// from count on; the new count.
int AddChildren(pid_t pid, int count) {
  char tasks[64] = "/proc/";
  std::strcat(PutNumber(tasks + 6, pid), "/task");
  const int folder = ::open(tasks, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return count;
  Brenn::ForEachEntry(folder, [&](const char* task, unsigned char) {
    char path[96];
    std::strcpy(path, tasks);
    std::strcat(path, "/");
    std::strncat(path, task, 24);
    std::strcat(path, "/children");
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // Numbers separated by blanks; one may straddle two reads.
    char text[512];
    long number = -1;
    for (;;) {
      const ssize_t length = ::read(fd, text, sizeof text);
      if (length < 0 && errno == EINTR) continue;
      for (ssize_t at = 0; at <= length; ++at) {
        const bool digit = at < length && text[at] >= '0' && text[at] <= '9';
        if (digit) {
          number = (number < 0 ? 0 : number * 10) + (text[at] - '0');
          continue;
        }
        if (at == length && length > 0) break;  // the number may go on in the next read
        if (number > 0 && count < kMostProcesses) {
          char name[24];
          PutNumber(name, number);
          if (ReadProcess(name, gProcesses[count])) {
            gProcesses[count].pid = static_cast<pid_t>(number);
            ++count;
          }
        }
        number = -1;
      }
      if (length <= 0) break;
    }
    ::close(fd);
  });
  ::close(folder);
  return count;
}

// Fills gProcesses with every process below this one, in no order; answers
// their count. Each process's children are read, down from this one: the cost
// follows the processes below it, not every process of the system.
int FindDescendants() {
  if (!ChildrenListed()) return FindDescendantsAmongAll();
  int count = AddChildren(::getpid(), 0);
  for (int next = 0; next < count; ++next) count = AddChildren(gProcesses[next].pid, count);
  return count;
}

// The processes of a stop that got its signal (or were seen ended): each gets
// it once, and their private folders go once they have all ended.
constexpr int kMostSeen = 4096;
pid_t gSeen[kMostSeen];
int gSeenCount = 0;

bool Seen(pid_t pid) {
  for (int index = 0; index < gSeenCount; ++index)
    if (gSeen[index] == pid) return true;
  return false;
}

void NoteSeen(pid_t pid) {
  if (gSeenCount < kMostSeen && !Seen(pid)) gSeen[gSeenCount++] = pid;
}

// A process's name for a message: the program's as started, else the system's.
void SayDescendant(const Descendant& process) {
  for (const ProgramSlot& slot : gPrograms)
    if (slot.pid.load() == process.pid) {
      SayProgram(slot, process.pid);
      return;
    }
  Say(process.name);
  Say(" (process ");
  SayNumber(process.pid);
  Say(")");
}

// Says, a line for each process of the first `count` of gProcesses that has
// not ended (of this process's children alone, with onlyChildren): `who`,
// `what`, the process and `tail`.
void SayEach(int count, bool onlyChildren, const char* who, const char* what, const char* tail) {
  const pid_t self = ::getpid();
  for (int index = 0; index < count; ++index) {
    const Descendant& process = gProcesses[index];
    if (process.ended || (onlyChildren && process.parent != self)) continue;
    Say(who);
    Say(what);
    SayDescendant(process);
    Say(tail);
  }
}

// Reaps every child that has ended; whether any child is left.
bool ReapEnded() {
  for (;;) {
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, WNOHANG | __WALL);
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) return false;
    if (ended == 0) return true;
    ForgetProgram(ended);
    NoteSeen(ended);
  }
}

}  // namespace

namespace {

// Sends the signal to every process below this one that has not had it from
// this stop, continues each (a stopped process takes it then), and waits until
// every one has ended, reaping those that end as this process's children. With
// killAfter (in hundredths of a second), or once a second stop signal comes,
// the rest get SIGKILL, said of this process's children; five seconds after
// that, whatever is left is named and the wait ends. With programGroups, the
// signal goes to each program's group once the processes are read, and the
// first round spares their members, which it reached (a process started
// meanwhile gets it through its group). Then the private folders of every
// process seen go.
bool GroupOfAProgram(pid_t group) {
  for (ProgramSlot& slot : gPrograms)
    if (group > 0 && slot.pid.load() == group) return true;
  return false;
}

void Sweep(int signal, const char* who, long killAfter, bool programGroups) {
  int count = FindDescendants();
  if (programGroups)
    for (ProgramSlot& slot : gPrograms) {
      const pid_t pid = slot.pid.load();
      if (pid > 0) ::kill(-pid, signal);
    }
  bool first = true;
  bool said = false;
  bool killed = false;
  for (long waited = 0, killedAt = 0;; ++waited) {
    int left = 0;
    for (int index = 0; index < count; ++index) {
      const Descendant& process = gProcesses[index];
      if (process.ended) continue;
      ++left;
      if (killed) {
        ::kill(process.pid, SIGKILL);
        continue;
      }
      if (Seen(process.pid)) continue;
      if (!(first && programGroups && GroupOfAProgram(process.group))) ::kill(process.pid, signal);
      ::kill(process.pid, SIGCONT);
      NoteSeen(process.pid);
    }
    first = false;
    const bool children = ReapEnded();
    if (left == 0 && !children) break;
    if (killed && waited - killedAt >= 500) {
      // Killed five seconds ago and still there: in the kernel's hands.
      SayEach(count, false, who, ": could not stop ",
              ", which it started: it did not end on SIGKILL\n");
      break;
    }
    if (!killed && (gSecondSignal.load() || (killAfter > 0 && waited >= killAfter))) {
      killed = true;
      killedAt = waited;
      for (int index = 0; index < count; ++index)
        if (!gProcesses[index].ended) ::kill(gProcesses[index].pid, SIGKILL);
      SayEach(count, true, who, ": killed ", ", which did not stop on the signal\n");
    } else if (!killed && !said && killAfter == 0 && waited >= 50) {
      said = true;
      SayEach(count, true, who, ": waiting for ", " to stop; a second signal kills it\n");
    }
    Pause(10000000);
    // Every process read again each hundredth of a second for the first half
    // second, then each tenth: a long wait costs little.
    if (waited < 50 || waited % 10 == 9) count = FindDescendants();
  }
  Brenn::RemoveFoldersOfProcesses(gSeen, gSeenCount);
  gSeenCount = 0;
}

}  // namespace

void StopPrograms(int signal, const char* who) {
  gStopping.store(true);
  // A program being started is noted before the start lets signals through.
  while (gStarting.load() != 0) Pause(1000000);
  // Each program's group: what a program starts in turn gets the signal with
  // it. Any process below this one outside those groups (one that left its
  // program's group, or one the plug-in started) gets it on its own; those
  // that a process leaves behind come to this one (KeepDescendantsWithin) and
  // are found as they do.
  Sweep(signal, who, 0, true);
  for (ProgramSlot& slot : gPrograms) slot.pid.store(0);
}

void EndProgramsLeft(const char* who) {
  SayEach(FindDescendants(), true, who, ": ending ", ", which a program it started left running\n");
  // Two seconds to end on SIGTERM, then SIGKILL.
  Sweep(SIGTERM, who, 200, false);
}

void NoteSecondStopSignal() { gSecondSignal.store(true); }

}  // namespace standin
