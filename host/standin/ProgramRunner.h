// How the stand-in host carries out IServices::StartCommand.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace standin {

struct ProgramRequest {
  std::string resolved;           // absolute path with "/" separators
  std::vector<std::string> argv;  // argv[0] is the resolved path
  bool background = false;
  std::string outputFile;  // "" inherits the host's stdout and stderr
};

struct ProgramOutcome {
  bool started = false;
  int exitStatus = 0;  // foreground: exit code, or 128 + signal
  int handle = 0;      // background: a positive handle
  std::string failure;
};

class ProgramRunner {
 public:
  virtual ~ProgramRunner() = default;
  virtual ProgramOutcome Start(const ProgramRequest& request) = 0;
  // False once the program of the handle has ended, and for an unknown handle.
  virtual bool IsRunning(int handle) = 0;
  // Waits for the end of the background program of the handle (answers at once
  // when it has ended already) and answers its exit status, or -1 for an
  // unknown handle or one already waited for.
  virtual int Wait(int handle) = 0;
};

// Runs real programs with posix_spawn: no shell, no PATH search, stdin from
// /dev/null, stdout and stderr inherited or appended to an output file. Each child
// leads a process group of its own. Children still running when the runner is
// destroyed get SIGTERM through their group and are reaped (SIGKILL after a grace
// period, so destruction never hangs).
class SpawnRunner : public ProgramRunner {
 public:
  SpawnRunner() = default;
  ~SpawnRunner() override;
  SpawnRunner(const SpawnRunner&) = delete;
  SpawnRunner& operator=(const SpawnRunner&) = delete;

  ProgramOutcome Start(const ProgramRequest& request) override;
  bool IsRunning(int handle) override;
  int Wait(int handle) override;

 private:
  std::map<int, pid_t> running_;  // background handles whose child is not reaped yet
  std::map<int, int> ended_;      // reaped background handles not waited for: exit status
  int nextHandle_ = 1;
};

// Plays programs without spawning them, for fast unit tests. Behaviour is
// chosen by the program's base name; an unscripted program ends at once with
// exit code 0.
class ScriptedRunner : public ProgramRunner {
 public:
  class Behaviour {
   public:
    Behaviour& ExitCode(int code);
    // Written when the program ends (at once, or at EndProgram when kept running).
    Behaviour& Writes(const std::string& path, const std::string& contents);
    // A background start then runs until EndProgram(handle).
    Behaviour& KeepRunning();
    // StartCommand answers 0.
    Behaviour& Refuse();

   private:
    friend class ScriptedRunner;
    int exitCode_ = 0;
    std::vector<std::pair<std::string, std::string>> writes_;
    bool keepRunning_ = false;
    bool refuse_ = false;
  };

  Behaviour& Program(const std::string& baseName);
  // Ends a program held by KeepRunning(); false for an unknown or ended handle.
  bool EndProgram(int handle);
  // Handles of background programs still running, in start order.
  std::vector<int> RunningHandles() const;

  ProgramOutcome Start(const ProgramRequest& request) override;
  bool IsRunning(int handle) override;
  // Ends a program held by KeepRunning() first.
  int Wait(int handle) override;

 private:
  std::map<std::string, Behaviour> behaviours_;
  std::map<int, std::string> running_;  // handle -> base name
  std::map<int, int> ended_;            // ended background handles not waited for
  int nextHandle_ = 1;
};

// The signals that stop the host: SIGHUP, SIGINT, SIGQUIT and SIGTERM.
void StopSignalSet(sigset_t& set);

// Ignores SIGPIPE, so that a write to a closed pipe fails with EPIPE rather
// than ending the host before it has cleaned up; the programs that
// SpawnRunners start get its default back. A SIGPIPE ignored already stays
// ignored for them too.
void IgnoreBrokenPipes();

// Ignores SIGXFSZ, so that a write past the file-size limit fails with EFBIG
// and is reported by the writer, rather than ending the host mid-write; the
// programs that SpawnRunners start get its default back.
void IgnoreFileSizeSignal();

// Makes this process the reaper of every process below it: a process whose
// parent ends comes to it, whatever process group or session it moved to, so
// that StopPrograms and EndProgramsLeft still find it.
void KeepDescendantsWithin();

// Sends `signal` to the process group of every program the SpawnRunners of
// this process started that has not been reaped yet, and to every other
// process below this one on its own (one that left its program's group, one
// the plug-in started), continuing each stopped one so that it takes the
// signal; waits for all of them to end, and removes the private folders
// (see RemoveFoldersOfProcesses) they leave. No program starts after it.
// Waiting for a program that does not stop, it says so on stderr after half
// a second (`who` first); once NoteSecondStopSignal is called, every process
// left gets SIGKILL, said of the programs; one that still has not ended five
// seconds later is named and left. Async-signal-safe: for the handler of a
// signal that stops the host, so that its programs are not left running.
void StopPrograms(int signal, const char* who);

// Ends every process still below this one (one that a program left running
// when it ended), naming the host's own children: SIGTERM, then SIGKILL after
// two seconds. For the end of the host: nothing it started outlives it.
void EndProgramsLeft(const char* who);

// A stop signal came while StopPrograms waits: for the handler of a stop
// signal that comes during another's. Async-signal-safe.
void NoteSecondStopSignal();

// The part of a path after its last "/".
std::string BaseName(const std::string& path);

}  // namespace standin
