// The reader's server: started once by the importing process, it readies what every
// read needs and then forks a child for each import, which reads that file; a child
// whose read ended clean waits, in its warm memory, for the next import, any other
// ends (see CgnsReaderProcess.h).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <dirent.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <hdf5.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cgns/reader/CgnsLinks.h"
#include "cgns/reader/CgnsReaderProcess.h"

namespace BrennVorn {

namespace {

// Where a request's descriptors are moved before they are put in place: above
// every number the reader's code expects.
constexpr int kAboveReaderFds = 16;

// The descriptors a request carries, in this order. A request handed on to a waiting
// child carries all but the first.
enum RequestFd { kControl, kRecords, kAnswers, kGrid, kFolder, kRequest, kRequestFds };

// Where a child holds its end of its link to the server, on which it says it is
// ready for another file and receives it.
constexpr int kLinkFd = 5;

// What a child says on its link when its read ended clean and it waits for another.
constexpr char kReady = 'R';

// How long the server, let go, waits for its waiting children to end by themselves.
constexpr int kLetGoMilliseconds = 500;

void CloseAll(std::vector<int>& fds) {
  for (int& fd : fds)
    if (fd >= 0) ::close(fd);
  fds.clear();
}

// Receives one request: its descriptors (count of them) in fds. 0 at the end of the
// socket, 1 for a request, -1 for a message that is not one (its descriptors
// closed).
int ReceiveRequest(int socket, std::vector<int>& fds, std::size_t count = kRequestFds) {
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
      fds.size() != count) {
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

// The end of a child between its reads: the private folder its reads kept goes
// first.
[[noreturn]] void EndReads(int status) {
  RemoveKeptCgnsFolder();
  ::_exit(status);
}

// The environment of the current read: putenv keeps pointers into these.
std::vector<std::string> environmentHeld;

// One request in a child: puts its descriptors where the reader's code expects them
// (every other one the child holds above its link closed), takes on the import's
// working folder and environment, and reads; whether the read ended clean. A link
// still to be put in place (the first request) is put at kLinkFd.
bool ServeRequest(std::vector<int>& fds, int link) {
  std::string path;
  std::vector<std::string> environment;
  if (::fchdir(fds[kFolder]) != 0 || !ReadRequest(fds[kRequest], path, environment)) EndReads(1);
  ::clearenv();
  environmentHeld.clear();
  for (std::string& entry : environment)
    if (entry.find('=') != std::string::npos) environmentHeld.push_back(std::move(entry));
  for (std::string& entry : environmentHeld) ::putenv(&entry[0]);
  // Above every target first, so that no copy lands on a descriptor still to be moved.
  int records = ::fcntl(fds[kRecords], F_DUPFD, kAboveReaderFds);
  int answers = ::fcntl(fds[kAnswers], F_DUPFD, kAboveReaderFds);
  int grid = ::fcntl(fds[kGrid], F_DUPFD, kAboveReaderFds);
  if (records < 0 || answers < 0 || grid < 0 || ::dup2(records, kCgnsReaderRecordFd) < 0 ||
      ::dup2(answers, 0) < 0 || ::dup2(grid, kCgnsReaderGridFd) < 0 ||
      (link >= 0 && ::dup3(link, kLinkFd, O_CLOEXEC) < 0))
    EndReads(1);
  fds.clear();
  ::close_range(kLinkFd + 1, ~0U, 0);
  return RunCgnsReader(kCgnsReaderRecordFd, kCgnsReaderGridFd, path);
}

// Whether a child whose read ended clean may read another file: the descriptors of
// that read closed, and nothing of it left open (no file of the CGNS library's, no
// object of the HDF5 library's), within its count of reads and its memory (see
// CgnsReaderFitForAnother).
bool FitForAnother(int reads) {
  ::close(0);
  ::close(kCgnsReaderRecordFd);
  ::close(kCgnsReaderGridFd);
  rusage usage {};
  if (::getrusage(RUSAGE_SELF, &usage) != 0) return false;
  const long objects = static_cast<long>(::H5Fget_obj_count(H5F_OBJ_ALL, H5F_OBJ_ALL));
  ::H5Eclear2(H5E_DEFAULT);
  DIR* open = ::opendir("/proc/self/fd");
  if (open == nullptr) return false;
  bool only = true;
  while (const dirent* entry = ::readdir(open)) {
    if (entry->d_name[0] == '.') continue;
    const int fd = std::atoi(entry->d_name);
    if (fd != 1 && fd != 2 && fd != kLinkFd && fd != ::dirfd(open)) only = false;
  }
  ::closedir(open);
  return CgnsReaderFitForAnother(reads, usage.ru_maxrss, objects, only);
}

// The child of a request: reads it and, as long as each read ends clean and it stays
// fit, says so on its link and reads the next file the server hands it; ends at the
// first read that did not end clean, or when its link ends.
[[noreturn]] void RunChild(std::vector<int>& fds, int link, pid_t server,
                           const sigset_t& unblocked) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != server) ::_exit(1);
  ::signal(SIGCHLD, SIG_DFL);
  ::signal(SIGPIPE, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &unblocked, nullptr);
  int linkAbove = ::fcntl(link, F_DUPFD_CLOEXEC, kAboveReaderFds);
  if (linkAbove < 0) ::_exit(1);
  for (int reads = 1;; ++reads) {
    if (!ServeRequest(fds, linkAbove) || !FitForAnother(reads)) EndReads(0);
    linkAbove = -1;
    const char ready = kReady;
    if (::send(kLinkFd, &ready, 1, MSG_NOSIGNAL) != 1) EndReads(0);
    int got = -1;
    while (got < 0) got = ReceiveRequest(kLinkFd, fds, kRequestFds - 1);
    if (got == 0) EndReads(0);
    fds.insert(fds.begin(), -1);
  }
}

// Sends descriptors with a request on socket, without waiting; false when they did
// not go.
bool SendRequest(int socket, const std::vector<int>& fds) {
  return SendDescriptors(socket, kCgnsServerRequest, fds, MSG_DONTWAIT) == 0;
}

int PidfdOpen(pid_t pid) { return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)); }

}  // namespace

bool CgnsReaderFitForAnother(int reads, long peakKilobytes, long libraryObjects,
                             bool onlyItsOwnDescriptors) {
  return reads < kCgnsReaderMostReads && peakKilobytes <= kCgnsReaderMostChildKilobytes &&
         libraryObjects == 0 && onlyItsOwnDescriptors;
}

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
  // Each child: the control socket of the import it reads (-1 while it waits for
  // one), to report its end on, and the server's end of its link (-1 once it ended).
  struct Child {
    int control = -1;
    int link = -1;
  };
  std::map<pid_t, Child> readers;
  // The child that waits for a file, if one does.
  pid_t waiting = -1;
  const auto ended = [&readers, &waiting](pid_t pid, int status) {
    const auto child = readers.find(pid);
    if (child == readers.end()) return;
    if (child->second.control >= 0) {
      Tell(child->second.control, kCgnsServerEnded, status);
      ::close(child->second.control);
    }
    if (child->second.link >= 0) ::close(child->second.link);
    if (waiting == pid) waiting = -1;
    readers.erase(child);
  };
  const auto reap = [&ended]() {
    for (;;) {
      int status = 0;
      const pid_t pid = ::waitpid(-1, &status, WNOHANG);
      if (pid <= 0) return;
      ended(pid, status);
    }
  };
  // A child that said its read ended clean: that import has ended for the importing
  // process; the child waits for the next one (unless another already waits: then
  // it is let go). Anything else on a link ends the link.
  const auto heard = [&readers, &waiting](pid_t pid) {
    Child& child = readers[pid];
    char said = 0;
    ssize_t got;
    do got = ::recv(child.link, &said, 1, MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    if (got < 0 && errno == EAGAIN) return;
    if (got == 1 && said == kReady && child.control >= 0) {
      Tell(child.control, kCgnsServerEnded, 0);
      ::close(child.control);
      child.control = -1;
      if (waiting < 0) {
        waiting = pid;
        return;
      }
    }
    ::close(child.link);
    child.link = -1;
    if (waiting == pid) waiting = -1;
  };
  bool open = true;
  while (open) {
    std::vector<pollfd> waits = {{socket, POLLIN, 0}, {reaped, POLLIN, 0}};
    std::vector<pid_t> linked;
    for (const auto& child : readers)
      if (child.second.link >= 0) {
        waits.push_back({child.second.link, POLLIN, 0});
        linked.push_back(child.first);
      }
    if (::poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (std::size_t index = 0; index < linked.size(); ++index)
      if (waits[index + 2].revents != 0) heard(linked[index]);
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
    const int control = fds[kControl];
    fds[kControl] = -1;
    // The child that waits reads the file, when it takes it.
    if (waiting > 0) {
      const pid_t reader = waiting;
      waiting = -1;
      Child& child = readers[reader];
      const std::vector<int> passed(fds.begin() + 1, fds.end());
      if (SendRequest(child.link, passed)) {
        CloseAll(fds);
        const int pidfd = PidfdOpen(reader);
        if (pidfd < 0) {
          const int error = errno;
          ::kill(reader, SIGKILL);
          Tell(control, kCgnsServerFailed, error);
          ::close(control);
          continue;
        }
        Tell(control, kCgnsServerStarted, static_cast<int>(reader), pidfd);
        ::close(pidfd);
        child.control = control;
        continue;
      }
      // It ended meanwhile: a new child reads.
      ::close(child.link);
      child.link = -1;
      ::kill(reader, SIGKILL);
    }
    int link[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, link) != 0) {
      Tell(control, kCgnsServerFailed, errno);
      ::close(control);
      CloseAll(fds);
      continue;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(reaped);
      ::close(socket);
      ::close(link[0]);
      for (const auto& other : readers) {
        if (other.second.control >= 0) ::close(other.second.control);
        if (other.second.link >= 0) ::close(other.second.link);
      }
      ::close(control);
      RunChild(fds, link[1], server, unblocked);
    }
    const int error = errno;
    ::close(link[1]);
    CloseAll(fds);
    if (pid < 0) {
      ::close(link[0]);
      Tell(control, kCgnsServerFailed, error);
      ::close(control);
      continue;
    }
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
      // Without a handle to it the importing process cannot stop the child safely.
      const int failed = errno;
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      ::close(link[0]);
      Tell(control, kCgnsServerFailed, failed);
      ::close(control);
      continue;
    }
    Tell(control, kCgnsServerStarted, static_cast<int>(pid), pidfd);
    ::close(pidfd);
    readers[pid] = Child{control, link[0]};
  }
  // The importing process is gone, or let the server go: so are its reads. A child
  // that reads is killed; one that waits for a file (or was let go) ends when its
  // link ends, its private folder removed, and is killed only when it has not ended
  // within kLetGoMilliseconds.
  for (auto& child : readers)
    if (child.second.control >= 0) {
      ::kill(child.first, SIGKILL);
    } else if (child.second.link >= 0) {
      ::close(child.second.link);
      child.second.link = -1;
    }
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kLetGoMilliseconds);
  bool killed = false;
  while (!readers.empty()) {
    reap();
    if (readers.empty()) break;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (!killed && left.count() <= 0) {
      for (const auto& child : readers) ::kill(child.first, SIGKILL);
      killed = true;
    }
    pollfd wait{reaped, POLLIN, 0};
    if (::poll(&wait, 1, killed ? -1 : static_cast<int>(left.count())) < 0 && errno != EINTR)
      break;
    signalfd_siginfo info{};
    while (::read(reaped, &info, sizeof info) > 0) {
    }
  }
  ::_exit(0);
}

}  // namespace BrennVorn
