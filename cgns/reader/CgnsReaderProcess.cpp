#include "cgns/reader/CgnsReaderProcess.h"

#include <dlfcn.h>
#include <link.h>
#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "cgns/reader/CgnsGrid.h"
#include "cgns/reader/CgnsLinks.h"
#include "cgns/reader/CgnsReaderRecords.h"
#include "foundation/files/PrivateFolder.h"
#include "foundation/services/HostServices.h"

extern char** environ;

namespace BrennVorn {

using namespace cgns_records;

std::string CgnsReaderProgram() {
  Dl_info info{};
  link_map* map = nullptr;
  if (::dladdr1(reinterpret_cast<void*>(&CgnsReaderProgram), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 ||
      map == nullptr || map->l_name == nullptr)
    return {};
  std::string loaded = map->l_name;
  // Linked into a program (whose name the loader does not keep): the program's file.
  if (loaded.empty()) {
    char self[4096] = {};
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) loaded.assign(self, static_cast<std::size_t>(length));
  }
  if (loaded.empty() || loaded[0] != '/') return {};
  return loaded.substr(0, loaded.rfind('/') + 1) + "brenn_cgns_reader";
}

namespace {

// The processor time a process has spent, in clock ticks; -1 when it cannot be
// read. runnable receives whether it is running or waits only for a processor: a
// reader on a loaded machine may get no processor for seconds without being stuck.
long long ProcessorTicks(pid_t pid, bool& runnable) {
  runnable = false;
  const std::string status = Brenn::ProcessStatus(pid);
  if (status.empty()) return -1;
  std::istringstream fields(status);
  // State (field 3) ... user time (14), system time (15).
  std::string field;
  long long user = 0, system = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 3) runnable = field == "R";
    if (index == 14) user = std::atoll(field.c_str());
    if (index == 15) system = std::atoll(field.c_str());
  }
  return user + system;
}

// Whether processes the importing process waits on make progress, asked every
// second or so while it waits: a process makes progress while it spends processor
// time or is running or waits only for a processor (a reader on a loaded machine may
// get no processor for seconds without being stuck). Stalled once none of them made
// progress for kCgnsReaderStallSeconds: stopped, or waiting on something that does
// not come.
class Progress {
 public:
  explicit Progress(std::vector<pid_t> pids)
      : pids_(std::move(pids)), ticks_(pids_.size(), -1) {}

  // Something came from the processes.
  void Made() { since_ = std::chrono::steady_clock::now(); }

  bool Stalled() {
    const auto now = std::chrono::steady_clock::now();
    bool moved = false;
    for (std::size_t i = 0; i < pids_.size(); ++i) {
      bool runnable = false;
      const long long ticks = ProcessorTicks(pids_[i], runnable);
      if (ticks != ticks_[i] || runnable) moved = true;
      ticks_[i] = ticks;
    }
    if (moved) since_ = now;
    return now - since_ >= std::chrono::seconds(kCgnsReaderStallSeconds);
  }

 private:
  std::vector<pid_t> pids_;
  std::vector<long long> ticks_;
  std::chrono::steady_clock::time_point since_ = std::chrono::steady_clock::now();
};

// The importing process's end of the pipe (which does not wait: it is read only
// once a wait for it said there is something): what the child sent is read as it
// comes, as much of it at a time as there is, and handed out from there.
class Reader {
 public:
  Reader(int fd, pid_t child) : fd_(fd), progress_({child}), buffer_(kBuffer) {}

  // Reads count bytes; false at the end of the pipe or when the child stalled.
  bool Take(void* into, std::size_t count) {
    auto* at = static_cast<char*>(into);
    for (;;) {
      const std::size_t held = std::min(count, end_ - start_);
      std::memcpy(at, buffer_.data() + start_, held);
      start_ += held;
      at += held;
      count -= held;
      if (count == 0) return true;
      // A part larger than the buffer goes straight where it belongs.
      const bool straight = count >= kBuffer;
      const ssize_t got = Fill(straight ? at : buffer_.data(), straight ? count : kBuffer);
      if (got <= 0) return false;
      if (straight) {
        at += got;
        count -= static_cast<std::size_t>(got);
        if (count == 0) return true;
      } else {
        start_ = 0;
        end_ = static_cast<std::size_t>(got);
      }
    }
  }

  bool Stalled() const { return stalled_; }

 private:
  static constexpr std::size_t kBuffer = 1 << 16;

  // Reads what there is, at most count bytes, waiting for it while the child makes
  // progress; 0 at the end of the pipe, -1 when the child stalled or the read
  // failed.
  ssize_t Fill(char* into, std::size_t count) {
    for (;;) {
      const ssize_t got = ::read(fd_, into, count);
      if (got >= 0) {
        if (got > 0) progress_.Made();
        return got;
      }
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
      pollfd wait{fd_, POLLIN, 0};
      const int ready = ::poll(&wait, 1, 1000);
      if (ready < 0 && errno != EINTR) return -1;
      if (ready == 0 && progress_.Stalled()) {
        stalled_ = true;
        return -1;
      }
    }
  }

  int fd_;
  Progress progress_;
  std::vector<char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  bool stalled_ = false;
};

// Reads the values of a record in turn; false once a value lies beyond its end.
class Payload {
 public:
  explicit Payload(const std::string& bytes) : bytes_(bytes) {}

  template <class Value>
  bool Get(Value& value) {
    return GetAll(&value, 1);
  }
  template <class Value>
  bool GetAll(Value* values, std::uint64_t count) {
    if (count > (bytes_.size() - at_) / sizeof(Value)) return false;
    std::memcpy(values, bytes_.data() + at_, count * sizeof(Value));
    at_ += count * sizeof(Value);
    return true;
  }
  bool GetText(std::string& text) {
    std::uint64_t length = 0;
    if (!Get(length) || length > bytes_.size() - at_) return false;
    text.assign(bytes_.data() + at_, length);
    at_ += length;
    return true;
  }
  bool Done() const { return at_ == bytes_.size(); }
  // The rest of the bytes, when there are count of them (null otherwise).
  const char* Rest(std::uint64_t count) {
    if (count != bytes_.size() - at_) return nullptr;
    at_ = bytes_.size();
    return bytes_.data() + (bytes_.size() - count);
  }

 private:
  const std::string& bytes_;
  std::size_t at_ = 0;
};

// Hands one record other than a run to the sink or the log; false when it does not
// read as sent.
bool Replay(char tag, const std::string& bytes, CgnsGridSink& sink, std::vector<int>& ids) {
  Payload payload(bytes);
  std::string collector;
  std::uint64_t count = 0;
  int id = 0, code = 0;
  switch (tag) {
    case kLog: {
      if (bytes.empty()) return false;
      const auto severity = static_cast<Brenn::LogSeverity>(bytes[0]);
      if (severity != Brenn::LogSeverity::kNote && severity != Brenn::LogSeverity::kWarning &&
          severity != Brenn::LogSeverity::kError)
        return false;
      CgnsLog(severity, bytes.substr(1));
      return true;
    }
    case kNode: {
      double x = 0, y = 0, z = 0;
      if (!payload.Get(id) || !payload.Get(x) || !payload.Get(y) || !payload.Get(z)) return false;
      sink.AddNode(id, x, y, z);
      break;
    }
    case kElement: {
      if (!payload.GetText(collector) || !payload.Get(code) || !payload.Get(id) ||
          !payload.Get(count) || count > bytes.size() / sizeof(int))
        return false;
      ids.resize(count);
      if (!payload.GetAll(ids.data(), count)) return false;
      sink.AddElement(collector, code, id, ids);
      break;
    }
    case kExpectNodes:
    case kExpectElements:
      if (!payload.Get(count)) return false;
      if (tag == kExpectNodes)
        sink.ExpectNodes(static_cast<std::size_t>(count));
      else
        sink.ExpectElements(static_cast<std::size_t>(count));
      break;
    default:
      return false;
  }
  return payload.Done();
}

// Sends a reply to the reader (a reader that has ended takes none): a run taken,
// or the answer to its question. A reader reads each reply before it asks for more,
// so that what it has not read never fills the socket: one that lets it fill does
// not follow the exchange (false), and the importing process never waits on it.
bool Reply(int fd, char kind, const std::string* answer = nullptr) {
  std::string frame(1, kind);
  if (answer != nullptr) {
    Append(frame, static_cast<std::uint64_t>(answer->size()));
    frame += *answer;
  }
  std::size_t at = 0;
  while (at < frame.size()) {
    const ssize_t sent =
        ::send(fd, frame.data() + at, frame.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    if (sent <= 0) return true;
    at += static_cast<std::size_t>(sent);
  }
  return true;
}

// The importing process's side of the grid file: the bytes of one run at a time,
// read into a buffer of its own (the largest run's size, kept from run to run).
// Nothing of the file is mapped: mapping the reader's slots and dropping the
// mappings again for every import costs more than reading the runs, and a run read
// is the importing process's own, so that the slot it lay in is free at once.
class GridFile {
 public:
  explicit GridFile(int fd) : fd_(fd) {}

  // The bytes bytes at offset (where the reader places runs), read; null when they
  // do not lie there whole. A run that follows in its record (kRunInRecord) is taken
  // from the rest of payload.
  const char* Read(std::uint64_t offset, std::uint64_t bytes, Payload& payload) {
    if (offset == kRunInRecord && bytes > 0 && bytes <= kLongestRun) {
      const char* from = payload.Rest(bytes);
      if (from == nullptr) return nullptr;
      char* into = Room(bytes);
      std::memcpy(into, from, static_cast<std::size_t>(bytes));
      return into;
    }
    if (offset % kSlotAlignment != 0 || bytes == 0 || bytes > kLongestRun ||
        offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) - bytes)
      return nullptr;
    char* into = Room(bytes);
    for (std::uint64_t at = 0; at < bytes;) {
      const ssize_t got = ::pread(fd_, into + at, static_cast<std::size_t>(bytes - at),
                                  static_cast<off_t>(offset + at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return nullptr;
      at += static_cast<std::uint64_t>(got);
    }
    return into;
  }

 private:
  // The buffer, of bytes at least.
  char* Room(std::uint64_t bytes) {
    // Held as doubles, so that coordinates read into it lie where doubles may.
    const std::size_t words =
        static_cast<std::size_t>((bytes + sizeof(double) - 1) / sizeof(double));
    if (words > held_) {
      buffer_.reset(new double[words]);
      held_ = words;
    }
    return reinterpret_cast<char*>(buffer_.get());
  }

  int fd_;
  // Not cleared: only what a read filled is handed on.
  std::unique_ptr<double[]> buffer_;
  std::size_t held_ = 0;
};

// Hands a run of nodes or elements to the sink, its arrays read from the grid file
// and the run then said taken on answers (so that the reader may write the next
// run there while the sink takes this one); false when its record does not read as
// sent, or the reader does not follow the exchange (see Reply).
bool TakeRun(char tag, const std::string& bytes, CgnsGridSink& sink, GridFile& grid, int answers) {
  Payload payload(bytes);
  std::uint64_t count = 0, offset = 0;
  int id = 0;
  if (tag == kNodes) {
    if (!payload.Get(id) || !payload.Get(count) || !payload.Get(offset) ||
        count > kLongestRun / (3 * sizeof(double)))
      return false;
    const char* at =
        count == 0 ? nullptr : grid.Read(offset, 3 * sizeof(double) * count, payload);
    if (!payload.Done()) return false;
    if ((at == nullptr && count > 0) || !Reply(answers, kTaken)) return false;
    const auto* x = reinterpret_cast<const double*>(at);
    sink.AddNodes(id, x, x == nullptr ? x : x + count, x == nullptr ? x : x + 2 * count,
                  static_cast<std::size_t>(count));
    return true;
  }
  std::string collector;
  int code = 0, width = 0;
  if (!payload.GetText(collector) || !payload.Get(code) || !payload.Get(id) ||
      !payload.Get(width) || !payload.Get(count) || !payload.Get(offset) || width < 1 ||
      count > kLongestRun / sizeof(int) / static_cast<std::uint64_t>(width))
    return false;
  const std::uint64_t runBytes = count * static_cast<std::uint64_t>(width) * sizeof(int);
  const char* at = count == 0 ? nullptr : grid.Read(offset, runBytes, payload);
  if (!payload.Done()) return false;
  if ((at == nullptr && count > 0) || !Reply(answers, kTaken)) return false;
  sink.AddElements(collector, code, id, width, reinterpret_cast<const int*>(at),
                   static_cast<std::size_t>(count));
  return true;
}

// The file the reader's check read, which the library opens by a name of its own.
struct OpenedByName {
  std::string path;
  std::string opened;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
};

bool TakeOpenedByName(const std::string& bytes, std::vector<OpenedByName>& files) {
  Payload payload(bytes);
  OpenedByName file;
  if (!payload.GetText(file.path) || !payload.GetText(file.opened) || !payload.Get(file.device) ||
      !payload.Get(file.inode) || !payload.Done())
    return false;
  files.push_back(file);
  return true;
}

// The path (as found) of the first of the files whose name no longer leads to the
// file the check read; empty when each still does.
std::string Replaced(const std::vector<OpenedByName>& files) {
  for (const OpenedByName& file : files) {
    struct stat now {};
    if (::stat(file.opened.c_str(), &now) != 0 ||
        static_cast<std::uint64_t>(now.st_dev) != file.device ||
        static_cast<std::uint64_t>(now.st_ino) != file.inode)
      return file.path;
  }
  return {};
}

// Descriptors closed when they go.
class Held {
 public:
  Held() = default;
  explicit Held(int fd) : fd_(fd) {}
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  ~Held() { Close(); }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  int Get() const { return fd_; }
  // The descriptor, no longer closed here.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
};

// The grid file an import's reader is done with, kept for the next import, so that
// neither the file nor its pages are made again for each import. Pages beyond
// kKeptGridBytes are freed first; a file of a reader not known to be done with it
// is not kept.
constexpr std::int64_t kKeptGridBytes = std::int64_t{1} << 20;
struct SpareGridFile {
  std::mutex lock;
  int fd = -1;
  ~SpareGridFile() {
    if (fd >= 0) ::close(fd);
  }
};

SpareGridFile& SpareGrid() {
  static SpareGridFile spare;
  return spare;
}

// A grid file for an import: the one kept, else a new memory file no one can
// shrink; -1 (errno set) when none can be made.
int TakeGridFile() {
  SpareGridFile& spare = SpareGrid();
  {
    std::lock_guard<std::mutex> held(spare.lock);
    if (spare.fd >= 0) return std::exchange(spare.fd, -1);
  }
  Held made(::memfd_create("brenn-cgns-grid", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (made.Get() < 0 || ::fcntl(made.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL) != 0)
    return -1;
  return made.Release();
}

void KeepGridFile(Held& grid) {
  struct stat file {};
  if (::fstat(grid.Get(), &file) != 0) return;
  if (static_cast<std::int64_t>(file.st_blocks) * 512 > kKeptGridBytes &&
      ::fallocate(grid.Get(), FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, 0, file.st_size) != 0)
    return;
  SpareGridFile& spare = SpareGrid();
  std::lock_guard<std::mutex> held(spare.lock);
  if (spare.fd < 0) spare.fd = grid.Release();
}

// The reader's server this process started: its socket and process, while it has one.
// Ended (and waited for) when the code is unloaded or the process ends.
struct ReaderServer {
  std::mutex lock;
  int socket = -1;
  pid_t pid = -1;

  ~ReaderServer() {
    std::lock_guard<std::mutex> held(lock);
    End(false);
  }

  // Closes the socket (the server then ends, its children killed) and waits for the
  // server; killed first when kill, or when it does not end within a second (one
  // that was stopped).
  void End(bool kill) {
    if (socket >= 0) ::close(socket);
    socket = -1;
    if (pid > 0) {
      if (kill) ::kill(pid, SIGKILL);
      for (int wait = 0; !kill && wait < 100; ++wait) {
        const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
        if (ended == pid || (ended < 0 && errno != EINTR)) {
          pid = -1;
          return;
        }
        ::usleep(10000);
      }
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
      }
    }
    pid = -1;
  }

  // Starts the server; empty, or why it could not be started.
  std::string Start(const std::string& program) {
    int ends[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
      return std::string("no process could be started to read it: ") + std::strerror(errno);
    // The server's end goes to its descriptor (a copy above it first, so that the
    // copy onto it drops the close-on-exec mark whatever number it had).
    const int serverEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kCgnsReaderRecordFd + 1);
    const int error = errno;
    ::close(ends[1]);
    if (serverEnd < 0) {
      ::close(ends[0]);
      return std::string("no process could be started to read it: ") + std::strerror(error);
    }
    char serve[] = "--serve";
    std::vector<char*> arguments = {const_cast<char*>(program.c_str()), serve, nullptr};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, serverEnd, kCgnsReaderRecordFd);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t started = -1;
    const int spawned =
        ::posix_spawn(&started, program.c_str(), &actions, nullptr, arguments.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(serverEnd);
    if (spawned != 0) {
      ::close(ends[0]);
      return FormatHostMessage("the CGNS reader program %s could not be started: %s",
                               program.c_str(), std::strerror(spawned));
    }
    socket = ends[0];
    pid = started;
    return {};
  }
};

ReaderServer& Server() {
  static ReaderServer server;
  return server;
}

// A message the server did not send: the processes waited on stalled (Progress).
constexpr char kStalled = 1;

// Waits at most seconds for a message from the server on control, and no longer than
// the processes watched make progress: its kind (0 at the end of the socket or when
// none came, kStalled when they stalled), its value, and the descriptor it carried
// in fd (-1 when none).
char Hear(int control, int seconds, int& value, int& fd, Progress& watched) {
  fd = -1;
  value = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    pollfd wait{control, POLLIN, 0};
    const long long slice = std::min<long long>(1000, std::max<long long>(0, left.count()));
    const int ready = ::poll(&wait, 1, static_cast<int>(slice));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (ready == 0 && left.count() <= 0)) return 0;
    if (ready == 0) {
      if (watched.Stalled()) return kStalled;
      continue;
    }
    char data[1 + sizeof(int)] = {};
    iovec part{data, sizeof data};
    alignas(cmsghdr) char space[CMSG_SPACE(sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = space;
    message.msg_controllen = sizeof space;
    const ssize_t got = ::recvmsg(control, &message, MSG_CMSG_CLOEXEC);
    if (got < 0 && errno == EINTR) continue;
    for (cmsghdr* header = CMSG_FIRSTHDR(&message); got > 0 && header != nullptr;
         header = CMSG_NXTHDR(&message, header))
      if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
          header->cmsg_len == CMSG_LEN(sizeof(int)))
        std::memcpy(&fd, CMSG_DATA(header), sizeof fd);
    if (got != static_cast<ssize_t>(sizeof data)) {
      if (fd >= 0) ::close(fd);
      fd = -1;
      return 0;
    }
    std::memcpy(&value, data + 1, sizeof value);
    return data[0];
  }
}

// How long the server may take to answer a request, or to report a child's end.
constexpr int kServerAnswerSeconds = 30;

// A child of the server reading one file, and the server that started it.
struct Started {
  pid_t pid = -1;
  pid_t server = -1;
  Held pidfd;
  Held control;
};

// Ends the server of process pid when it is still the one this process holds (it
// made no progress and did not answer), saying so: the next read starts another.
void ReplaceStalled(pid_t pid) {
  ReaderServer& server = Server();
  std::lock_guard<std::mutex> held(server.lock);
  if (server.socket < 0 || server.pid != pid) return;
  server.End(true);
  CgnsLog(FormatHostMessage(
      "Note: the CGNS reader's server (process %d) made no progress for %d seconds without "
      "answering (it was stopped, or waits on something); it was ended and a new one is "
      "started\n",
      static_cast<int>(pid), kCgnsReaderStallSeconds));
}

// Hands the descriptors of one import (record pipe, answer socket, grid file,
// working folder, request file) to the server, started when there is none; empty
// when a child reads, else why not. A server that ended or stalled since the last
// import fails the try with `again` set: the caller tries once more with channels
// of its own, since a child of the server it gave these may already have written
// into them (and may still, until it is gone).
std::string StartReading(const std::vector<int>& fds, bool replacing, Started& started,
                         bool& again) {
  again = false;
  const std::string program = CgnsReaderProgram();
  if (program.empty())
    return "the CGNS reader program brenn_cgns_reader cannot be found: the folder of the code "
           "that starts it is not known";
  ReaderServer& server = Server();
  int control[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, control) != 0)
    return std::string("no process could be started to read it: ") + std::strerror(errno);
  started.control.Reset(control[0]);
  Held serverControl(control[1]);
  std::vector<int> sent = {control[1]};
  sent.insert(sent.end(), fds.begin(), fds.end());
  int used = -1;
  {
    std::lock_guard<std::mutex> held(server.lock);
    if (server.socket < 0) {
      const std::string why = server.Start(program);
      if (!why.empty()) return why;
    }
    if (const int error = SendDescriptors(server.socket, kCgnsServerRequest, sent)) {
      server.End(true);
      again = true;
      return std::string("the CGNS reader's server could not be given the file: ") +
             std::strerror(error);
    }
    used = server.socket;
    started.server = server.pid;
  }
  serverControl.Close();
  int value = 0, fd = -1;
  Progress serving({started.server});
  const char kind = Hear(started.control.Get(), kServerAnswerSeconds, value, fd, serving);
  if (kind == kCgnsServerStarted && fd >= 0) {
    started.pid = value;
    started.pidfd.Reset(fd);
    return {};
  }
  if (fd >= 0) ::close(fd);
  if (kind == kCgnsServerFailed)
    return std::string("no process could be started to read it: ") + std::strerror(value);
  again = true;
  if (kind == kStalled) {
    ReplaceStalled(started.server);
    return FormatHostMessage(
        "the CGNS reader's server (process %d)%s made no progress for %d seconds without "
        "answering (it was stopped, or waits on something)",
        static_cast<int>(started.server), replacing ? ", started in place of another," : "",
        kCgnsReaderStallSeconds);
  }
  // The server ended, or answers no more: the next try starts another.
  std::lock_guard<std::mutex> held(server.lock);
  if (server.socket == used) server.End(true);
  return "the CGNS reader's server ended at once";
}

// Waits for the end of the child, killed first when kill, or when neither it nor
// the server makes progress while the server reports no end of it; its wait status,
// known false when the server did not report it (the server ended, and its children
// with it, or it stalled and was ended).
int EndChild(Started& child, bool kill, bool& known) {
  const auto stop = [&child]() {
    ::syscall(SYS_pidfd_send_signal, child.pidfd.Get(), SIGKILL, nullptr, 0);
  };
  if (kill) stop();
  int value = 0, fd = -1;
  Progress either({child.server, child.pid});
  char kind = Hear(child.control.Get(), kServerAnswerSeconds, value, fd, either);
  if (kind != kCgnsServerEnded && !kill) {
    stop();
    Progress serving({child.server});
    kind = Hear(child.control.Get(), kServerAnswerSeconds, value, fd, serving);
  }
  if (fd >= 0) ::close(fd);
  if (kind == kStalled) ReplaceStalled(child.server);
  known = kind == kCgnsServerEnded;
  return known ? value : 0;
}

}  // namespace

int SendDescriptors(int socket, char kind, const std::vector<int>& fds, int flags) {
  iovec part{&kind, 1};
  std::vector<char> space(CMSG_SPACE(sizeof(int) * fds.size()));
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = space.data();
  message.msg_controllen = space.size();
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int) * fds.size());
  std::memcpy(CMSG_DATA(header), fds.data(), sizeof(int) * fds.size());
  while (::sendmsg(socket, &message, MSG_NOSIGNAL | flags) < 0)
    if (errno != EINTR) return errno;
  return 0;
}

int CgnsReaderServerProcess() {
  ReaderServer& server = Server();
  std::lock_guard<std::mutex> held(server.lock);
  return server.socket >= 0 ? server.pid : -1;
}

int ReadCgnsGridApart(const std::string& path, CgnsGridSink& sink, int& unitSystem, int* leftOut) {
  unitSystem = 4;
  if (leftOut != nullptr) *leftOut = 0;
  const auto fail = [&path](const std::string& why) {
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(), why.c_str()));
    return 1;
  };
  const auto cannot = [&fail](int error) {
    return fail(std::string("no process could be started to read it: ") + std::strerror(error));
  };
  // The request: the path and this process's environment, which the reader reads
  // as its own.
  std::string request;
  AppendText(request, path);
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
    AppendText(request, *entry);
  Held records, answerEnd, gridFd;
  Started child;
  std::string notStarted;
  bool retried = false;
  // A try that found the server gone or stalled is made again once, with a new
  // server and new channels.
  for (int attempt = 0; attempt < 2; ++attempt) {
    int ends[2] = {-1, -1};
    if (::pipe2(ends, O_CLOEXEC) != 0) return cannot(errno);
    records.Reset(ends[0]);
    Held childRecords(ends[1]);
    // This end alone does not wait (see Reader).
    if (::fcntl(records.Get(), F_SETFL, O_NONBLOCK) != 0) return cannot(errno);
    // The reader's standard input carries the answers to what it asks: a socket,
    // whose sending end never raises SIGPIPE in the importing process.
    int answers[2] = {-1, -1};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answers) != 0) return cannot(errno);
    answerEnd.Reset(answers[0]);
    Held childAnswers(answers[1]);
    // The grid file: a memory file no one can shrink, so that no part of it this
    // process maps can vanish under it. One a failed try handed out is not kept.
    gridFd.Reset(TakeGridFile());
    if (gridFd.Get() < 0) return cannot(errno);
    // The working folder a relative path is read from.
    Held folder(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0) return cannot(errno);
    Held requestFd(::memfd_create("brenn-cgns-request", MFD_CLOEXEC));
    if (requestFd.Get() < 0) return cannot(errno);
    for (std::size_t at = 0; at < request.size();) {
      const ssize_t wrote = ::write(requestFd.Get(), request.data() + at, request.size() - at);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) return cannot(wrote < 0 ? errno : ENOSPC);
      at += static_cast<std::size_t>(wrote);
    }
    bool again = false;
    child.pid = child.server = -1;
    child.pidfd.Close();
    notStarted = StartReading(
        {childRecords.Get(), childAnswers.Get(), gridFd.Get(), folder.Get(), requestFd.Get()},
        attempt > 0, child, again);
    if (notStarted.empty() || !again) break;
    retried = true;
    if (attempt > 0) notStarted = "no process could be started to read it: " + notStarted;
  }
  if (!notStarted.empty()) {
    if (retried) RemoveStaleCgnsFolders();
    return fail(notStarted);
  }
  Reader reader(records.Get(), child.pid);
  GridFile grid(gridFd.Get());
  std::string bytes;
  std::vector<int> ids;
  bool finished = false, damaged = false;
  int result = 1;
  std::vector<OpenedByName> openedByName;
  bool known = false;
  try {
    for (;;) {
      char tag = 0;
      std::uint64_t length = 0;
      if (!reader.Take(&tag, 1)) break;
      if (!reader.Take(&length, sizeof length)) break;
      if (length > kLongestRecord) {
        damaged = true;
        break;
      }
      bytes.resize(length);
      if (length > 0 && !reader.Take(&bytes[0], length)) break;
      if (tag == kNodes || tag == kElements) {
        if (TakeRun(tag, bytes, sink, grid, answerEnd.Get())) continue;
        damaged = true;
        break;
      }
      if (tag == kResult) {
        Payload payload(bytes);
        int units = 4, kinds = 0;
        finished =
            payload.Get(result) && payload.Get(units) && payload.Get(kinds) && payload.Done();
        damaged = !finished;
        if (finished) {
          unitSystem = units;
          if (leftOut != nullptr) *leftOut = kinds;
        }
        break;
      }
      if (tag == kTranslate) {
        const std::string answer = HostServices::Get().Translate(bytes);
        if (Reply(answerEnd.Get(), kAnswer, &answer)) continue;
        damaged = true;
        break;
      }
      if (tag == kOpenedByName) {
        if (TakeOpenedByName(bytes, openedByName)) continue;
        damaged = true;
        break;
      }
      if (!Replay(tag, bytes, sink, ids)) {
        damaged = true;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    records.Close();
    answerEnd.Close();
    EndChild(child, true, known);
    RemoveStaleCgnsFolders();
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error, not enough memory to read CGNS file %s\n", path.c_str()));
    return 1;
  } catch (...) {
    // The sink failed: the child goes before the failure goes on.
    records.Close();
    answerEnd.Close();
    EndChild(child, true, known);
    RemoveStaleCgnsFolders();
    throw;
  }
  records.Close();
  answerEnd.Close();
  const int status = EndChild(child, !finished, known);
  // The reader that ended, or said it waits for the next file, let go of the grid
  // file first.
  if (known) KeepGridFile(gridFd);
  // The private folder of a child that was ended goes with it (one that finished
  // removed its own), as does that of a child of a server a failed try left.
  if (!finished || retried) RemoveStaleCgnsFolders();
  // A file put in place of one the check read may be what ended the reader, or
  // what made the library fail: the replacement is what happened, however the
  // reader ended.
  const std::string replaced = finished && result == 0 ? std::string() : Replaced(openedByName);
  if (finished) {
    if (!replaced.empty())
      fail("the linked file " + replaced +
           " was removed, or another was put in its place, while it was being read, and the "
           "CGNS library failed on what it found there");
    return result;
  }
  const std::string ended =
      reader.Stalled()
          ? FormatHostMessage("made no progress for %d seconds and was stopped",
                              kCgnsReaderStallSeconds)
      : damaged ? std::string("handed back a damaged record")
      : !known  ? std::string("ended before it finished (its server ended)")
      : WIFSIGNALED(status)
          ? FormatHostMessage("ended with signal %d (%s)", WTERMSIG(status),
                              ::strsignal(WTERMSIG(status)))
          : FormatHostMessage("ended with exit status %d before it finished",
                              WIFEXITED(status) ? WEXITSTATUS(status) : status);
  if (!replaced.empty())
    return fail("the linked file " + replaced +
                " was removed, or another was put in its place, while it was being read, and "
                "the CGNS reader " + ended);
  if (reader.Stalled())
    return fail(FormatHostMessage(
        "the CGNS reader made no progress for %d seconds (it waited on something other than the "
        "files it was given) and was stopped",
        kCgnsReaderStallSeconds));
  return fail("the CGNS reader " + ended);
}

}  // namespace BrennVorn
