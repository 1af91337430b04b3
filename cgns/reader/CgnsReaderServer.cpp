// The reader's server: started once by the importing process, it readies what every
// read needs and then forks a fresh child for each import, which reads that file and
// ends (see CgnsReaderProcess.h).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <hdf5.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cgns/reader/CgnsReaderProcess.h"

namespace BrennVorn {

namespace {

// Where a request's descriptors are moved before they are put in place: above
// every number the reader's code expects.
constexpr int kAboveReaderFds = 16;

// The descriptors a request carries, in this order.
enum RequestFd { kControl, kRecords, kAnswers, kGrid, kFolder, kRequest, kRequestFds };

void CloseAll(std::vector<int>& fds) {
  for (int& fd : fds)
    if (fd >= 0) ::close(fd);
  fds.clear();
}

// Receives one request: its descriptors (kRequestFds of them) in fds. 0 at the end
// of the socket, 1 for a request, -1 for a message that is not one (its
// descriptors closed).
int ReceiveRequest(int socket, std::vector<int>& fds) {
  char kind = 0;
  iovec part{&kind, 1};
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int) * kRequestFds)];
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = space;
  message.msg_controllen = sizeof space;
  ssize_t got;
  do got = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
  while (got < 0 && errno == EINTR);
  if (got <= 0) return got == 0 || errno != EAGAIN ? 0 : -1;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr;
       header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t index = 0; index < count; ++index) {
      int fd = -1;
      std::memcpy(&fd, CMSG_DATA(header) + index * sizeof(int), sizeof fd);
      fds.push_back(fd);
    }
  }
  if (kind != kCgnsServerRequest || (message.msg_flags & MSG_CTRUNC) != 0 ||
      fds.size() != kRequestFds) {
    CloseAll(fds);
    return -1;
  }
  return 1;
}

// Sends a message of kind with value on the control socket, with the descriptor fd
// when it is one.
void Tell(int control, char kind, int value, int fd = -1) {
  char data[1 + sizeof(int)];
  data[0] = kind;
  std::memcpy(data + 1, &value, sizeof value);
  iovec part{data, sizeof data};
  alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  if (fd >= 0) {
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof fd);
  }
  while (::sendmsg(control, &message, MSG_NOSIGNAL | MSG_DONTWAIT) < 0 && errno == EINTR) {
  }
}

// Reads the whole request file (the file's path, the working folder's descriptor
// aside, and the environment of the import): false when it does not read as sent.
bool ReadRequest(int fd, std::string& path, std::vector<std::string>& environment) {
  struct stat info {};
  if (::fstat(fd, &info) != 0 || info.st_size < 0 || info.st_size > (1 << 26)) return false;
  std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t got = ::pread(fd, &bytes[at], bytes.size() - at, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += static_cast<std::size_t>(got);
  }
  at = 0;
  const auto text = [&bytes, &at](std::string& into) {
    std::uint64_t length = 0;
    if (bytes.size() - at < sizeof length) return false;
    std::memcpy(&length, bytes.data() + at, sizeof length);
    at += sizeof length;
    if (length > bytes.size() - at) return false;
    into.assign(bytes.data() + at, length);
    at += length;
    return true;
  };
  if (!text(path)) return false;
  while (at < bytes.size()) {
    std::string entry;
    if (!text(entry)) return false;
    environment.push_back(entry);
  }
  return true;
}

// The child of one request: puts the request's descriptors where the reader's code
// expects them, takes on the import's working folder and environment, and reads.
[[noreturn]] void RunChild(std::vector<int>& fds, pid_t server, const sigset_t& unblocked) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != server) ::_exit(1);
  ::signal(SIGCHLD, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  std::string path;
  std::vector<std::string> environment;
  if (::fchdir(fds[kFolder]) != 0 || !ReadRequest(fds[kRequest], path, environment)) ::_exit(1);
  ::clearenv();
  for (const std::string& entry : environment)
    if (entry.find('=') != std::string::npos) ::putenv(::strdup(entry.c_str()));
  // Above every target first, so that no copy lands on a descriptor still to be moved.
  int records = ::fcntl(fds[kRecords], F_DUPFD, kAboveReaderFds);
  int answers = ::fcntl(fds[kAnswers], F_DUPFD, kAboveReaderFds);
  int grid = ::fcntl(fds[kGrid], F_DUPFD, kAboveReaderFds);
  if (records < 0 || answers < 0 || grid < 0 || ::dup2(records, kCgnsReaderRecordFd) < 0 ||
      ::dup2(answers, 0) < 0 || ::dup2(grid, kCgnsReaderGridFd) < 0)
    ::_exit(1);
  RunCgnsReader(kCgnsReaderRecordFd, kCgnsReaderGridFd, server, path);
}

int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

[[noreturn]] void RunCgnsReaderServer(int socket) {
  // Started by the import, its socket in place: anything else at that number is
  // not read from.
  struct stat given {};
  if (::fstat(socket, &given) != 0 || !S_ISSOCK(given.st_mode)) ::_exit(2);
  // What every read needs, once: the HDF5 library's start (its property lists,
  // types and error stacks, and the heap they take).
  ::H5open();
  ::signal(SIGPIPE, SIG_IGN);
  // Children are reaped here, to report their ends: never by the system, even when
  // the importing process had their end ignored.
  ::signal(SIGCHLD, SIG_DFL);
  sigset_t children, unblocked;
  sigemptyset(&children);
  sigaddset(&children, SIGCHLD);
  ::sigprocmask(SIG_BLOCK, &children, &unblocked);
  const int reaped = ::signalfd(-1, &children, SFD_CLOEXEC | SFD_NONBLOCK);
  if (reaped < 0) ::_exit(1);
  const pid_t server = ::getpid();
  // The control socket of each running child, to report its end on.
  std::map<pid_t, int> running;
  const auto reap = [&running]() {
    for (;;) {
      int status = 0;
      const pid_t ended = ::waitpid(-1, &status, WNOHANG);
      if (ended <= 0) return;
      const auto child = running.find(ended);
      if (child == running.end()) continue;
      Tell(child->second, kCgnsServerEnded, status);
      ::close(child->second);
      running.erase(child);
    }
  };
  bool open = true;
  while (open) {
    pollfd waits[2] = {{socket, POLLIN, 0}, {reaped, POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (waits[1].revents != 0) {
      signalfd_siginfo info{};
      while (::read(reaped, &info, sizeof info) > 0) {
      }
      reap();
    }
    if (waits[0].revents == 0) continue;
    std::vector<int> fds;
    const int got = ReceiveRequest(socket, fds);
    if (got == 0) open = false;
    if (got <= 0) continue;
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(reaped);
      ::close(socket);
      for (const auto& other : running) ::close(other.second);
      RunChild(fds, server, unblocked);
    }
    const int control = fds[kControl];
    fds[kControl] = -1;
    CloseAll(fds);
    if (child < 0) {
      Tell(control, kCgnsServerFailed, errno);
      ::close(control);
      continue;
    }
    const int pidfd = PidfdOpen(child);
    if (pidfd < 0) {
      // Without a handle to it the importing process cannot stop the child safely.
      const int error = errno;
      ::kill(child, SIGKILL);
      ::waitpid(child, nullptr, 0);
      Tell(control, kCgnsServerFailed, error);
      ::close(control);
      continue;
    }
    Tell(control, kCgnsServerStarted, static_cast<int>(child), pidfd);
    ::close(pidfd);
    running[child] = control;
  }
  // The importing process is gone, or let the server go: so are its reads.
  for (const auto& child : running) ::kill(child.first, SIGKILL);
  while (!running.empty()) {
    int status = 0;
    const pid_t ended = ::waitpid(-1, &status, 0);
    if (ended < 0 && errno == EINTR) continue;
    if (ended < 0) break;
    const auto child = running.find(ended);
    if (child == running.end()) continue;
    Tell(child->second, kCgnsServerEnded, status);
    ::close(child->second);
    running.erase(child);
  }
  ::_exit(0);
}

}  // namespace BrennVorn
