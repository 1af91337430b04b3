/*
 * Plays programs from a script instead of running them. Start looks up the behaviour kept under
 * the program's base name, writes its files and answers its exit code. A background program told
 * to keep running waits in running_ under its handle; EndProgram moves it to ended_ and writes its
 * files then, and Wait takes the status out of ended_.
 */
#include <fstream>
#include <stdexcept>

#include "host/standin/ProgramRunner.h"

namespace standin {
namespace {

// Answers "" or what went wrong.
std::string WriteFiles(const std::vector<std::pair<std::string, std::string>>& writes) {
  // The first file that fails ends the loop; files written before it stay on disk.
  for (const auto& [path, contents] : writes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
    // Closing flushes the buffer, so the test below also catches a write that fails only at that
    // point.
    out.close();
    if (!out) return path + ": cannot write the scripted program's file";
  }
  return "";
}

}  // namespace

std::string BaseName(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

ScriptedRunner::Behaviour& ScriptedRunner::Behaviour::ExitCode(int code) {
  exitCode_ = code;
  return *this;
}

ScriptedRunner::Behaviour& ScriptedRunner::Behaviour::Writes(const std::string& path,
                                                             const std::string& contents) {
  writes_.emplace_back(path, contents);
  return *this;
}

ScriptedRunner::Behaviour& ScriptedRunner::Behaviour::KeepRunning() {
  keepRunning_ = true;
  return *this;
}

ScriptedRunner::Behaviour& ScriptedRunner::Behaviour::Refuse() {
  refuse_ = true;
  return *this;
}

ScriptedRunner::Behaviour& ScriptedRunner::Program(const std::string& baseName) {
  return behaviours_[baseName];
}

ProgramOutcome ScriptedRunner::Start(const ProgramRequest& request) {
  ProgramOutcome outcome;
  const std::string name = BaseName(request.resolved);
  const auto found = behaviours_.find(name);
  // A program the script does not mention is played with a default Behaviour.
  const Behaviour behaviour = found == behaviours_.end() ? Behaviour{} : found->second;
  if (behaviour.refuse_) {
    outcome.failure = name + ": refused by the script";
    return outcome;
  }
  outcome.started = true;
  if (request.background) {
    outcome.handle = nextHandle_++;
    if (behaviour.keepRunning_) {
      running_[outcome.handle] = name;
      // Returns before the files are written: they appear when EndProgram runs.
      return outcome;
    }
    ended_[outcome.handle] = behaviour.exitCode_;
  } else {
    outcome.exitStatus = behaviour.exitCode_;
  }
  outcome.failure = WriteFiles(behaviour.writes_);
  if (!outcome.failure.empty()) outcome = ProgramOutcome{false, 0, 0, outcome.failure};
  return outcome;
}

bool ScriptedRunner::EndProgram(int handle) {
  const auto found = running_.find(handle);
  if (found == running_.end()) return false;
  const std::string name = found->second;
  running_.erase(found);
  // The status is stored before the files are written, so Wait still finds it after a failed write
  // has thrown.
  ended_[handle] = behaviours_[name].exitCode_;
  const std::string failure = WriteFiles(behaviours_[name].writes_);
  if (!failure.empty()) throw std::runtime_error(failure);
  return true;
}

std::vector<int> ScriptedRunner::RunningHandles() const {
  std::vector<int> handles;
  for (const auto& entry : running_) handles.push_back(entry.first);
  return handles;
}

bool ScriptedRunner::IsRunning(int handle) { return running_.count(handle) != 0; }

int ScriptedRunner::Wait(int handle) {
  // Waiting never blocks: a program still running is ended on the spot.
  if (running_.count(handle) != 0) EndProgram(handle);
  const auto found = ended_.find(handle);
  if (found == ended_.end()) return -1;
  const int status = found->second;
  // A status is handed out once; a second Wait for the same handle answers -1.
  ended_.erase(found);
  return status;
}

}  // namespace standin
