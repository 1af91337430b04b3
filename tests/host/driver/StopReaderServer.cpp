// Plays someone who stops the CGNS reader's server (SIGSTOP), preloaded into
// vornhost: a thread of its own watches vornhost's children and stops the first
// reader program it sees started by it (the server), once. With
// $STOP_READER_SERVER_THEN, a signal's number, it waits until the server has a
// child, stops the server, and sends vornhost that signal. With
// $STOP_READER_SERVER_EVERY, every server stops itself (SIGSTOP) as it starts.
// With $STOP_READER_SERVER_AFTER_FORK, the first server (the one that makes the
// file "first-server" in $STOPPED_SERVER_TEST, a folder) stops itself right after
// it started its first reading child, before it says so: the child reads on.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

bool IsVornhost() {
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  return length > 9 && std::strcmp(self + length - 9, "/vornhost") == 0;
}

// The process id of a child of parent whose program is the CGNS reader; -1 when none.
pid_t ReaderChild(pid_t parent) {
  DIR* processes = ::opendir("/proc");
  if (processes == nullptr) return -1;
  pid_t found = -1;
  while (const dirent* entry = ::readdir(processes)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) continue;
    // pid (comm) state ppid ...
    const std::size_t close = line.rfind(')');
    const std::size_t open = line.find('(');
    if (open == std::string::npos || close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t ppid = 0;
    rest >> state >> ppid;
    if (ppid == parent && line.compare(open + 1, close - open - 1, "brenn_cgns_read") == 0) {
      found = pid;
      break;
    }
  }
  ::closedir(processes);
  return found;
}

void* Watch(void*) {
  const pid_t self = ::getpid();
  const char* then = std::getenv("STOP_READER_SERVER_THEN");
  for (;;) {
    const pid_t server = ReaderChild(self);
    if (server > 0 && (then == nullptr || ReaderChild(server) > 0)) {
      ::kill(server, SIGSTOP);
      if (then != nullptr) {
        ::usleep(50000);
        ::kill(self, std::atoi(then));
      }
      return nullptr;
    }
    ::usleep(1000);
  }
}

void StopAfterFirstFork() {
  static bool stopped = false;
  if (stopped) return;
  stopped = true;
  ::raise(SIGSTOP);
}

__attribute__((constructor)) void StartWatching() {
  if (std::getenv("STOP_READER_SERVER_AFTER_FORK") != nullptr) {
    if (IsVornhost()) return;
    const char* folder = std::getenv("STOPPED_SERVER_TEST");
    if (folder == nullptr) return;
    const int first =
        ::open((std::string(folder) + "/first-server").c_str(), O_CREAT | O_EXCL | O_WRONLY, 0600);
    if (first < 0) return;
    ::close(first);
    ::pthread_atfork(nullptr, StopAfterFirstFork, nullptr);
    return;
  }
  // A server that stops itself at its start is stopped before it can answer.
  if (!IsVornhost() && std::getenv("STOP_READER_SERVER_EVERY") != nullptr) ::raise(SIGSTOP);
  if (!IsVornhost() || std::getenv("STOP_READER_SERVER_EVERY") != nullptr) return;
  pthread_t thread;
  if (pthread_create(&thread, nullptr, Watch, nullptr) == 0) pthread_detach(thread);
}

}  // namespace
