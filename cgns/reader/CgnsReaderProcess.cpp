#include "cgns/reader/CgnsReaderProcess.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "cgns/reader/CgnsGrid.h"
#include "cgns/reader/CgnsLinks.h"
#include "foundation/files/PrivateFolder.h"
#include "foundation/services/HostServices.h"

extern char** environ;

namespace BrennVorn {

namespace {

// Where CgnsLog sends a line; the log file when not set.
void (*logTarget)(Brenn::LogSeverity, const std::string&) = nullptr;

// A record is a tag, the length of what follows (8 bytes) and that many bytes.
enum Tag : char {
  kLog = 'L',
  kNode = 'n',
  kNodes = 'N',
  kElement = 'e',
  kElements = 'E',
  kExpectNodes = 'x',
  kExpectElements = 'y',
  kResult = 'R',
  kOpenedByName = 'F',
  // A message text the reader asks the importing process to translate: the
  // reader has no host, the importing process asks its own. The answer comes
  // back on the reader's standard input as its length (8 bytes) and its bytes.
  kTranslate = 'T',
};

// No record the child sends is longer than this (a run of 2^16 elements of 27 node
// numbers is under 7 MiB).
constexpr std::uint64_t kLongestRecord = std::uint64_t{1} << 30;

// The child's end of the pipe: records written whole, or the child ends (the
// importing process no longer reads). A record's fixed fields are gathered in a
// small head; large arrays go from where they lie, in the same call.
class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}

  void Put(char tag, const std::string& payload) const { Put(tag, payload, nullptr, 0, 0); }

  // The record of tag whose payload is head followed by count arrays of bytes
  // bytes each.
  void Put(char tag, const std::string& head, const void* const* arrays, int count,
           std::size_t bytes) const {
    char frame[1 + sizeof(std::uint64_t)];
    frame[0] = tag;
    const std::uint64_t length = head.size() + static_cast<std::uint64_t>(count) * bytes;
    std::memcpy(frame + 1, &length, sizeof length);
    iovec parts[5];
    int used = 0;
    parts[used++] = {frame, sizeof frame};
    if (!head.empty()) parts[used++] = {const_cast<char*>(head.data()), head.size()};
    for (int a = 0; a < count && bytes > 0; ++a)
      parts[used++] = {const_cast<void*>(arrays[a]), bytes};
    iovec* at = parts;
    while (used > 0) {
      const ssize_t wrote = ::writev(fd_, at, used);
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) ::_exit(1);
      // Past what went whole; into what went in part.
      std::size_t left = static_cast<std::size_t>(wrote);
      while (used > 0 && left >= at->iov_len) {
        left -= at->iov_len;
        ++at;
        --used;
      }
      if (used > 0) {
        at->iov_base = static_cast<char*>(at->iov_base) + left;
        at->iov_len -= left;
      }
    }
  }

 private:
  int fd_;
};

template <class Value>
void Append(std::string& to, const Value& value) {
  to.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class Value>
void AppendAll(std::string& to, const Value* values, std::size_t count) {
  to.append(reinterpret_cast<const char*>(values), count * sizeof(Value));
}

void AppendText(std::string& to, const std::string& text) {
  Append(to, static_cast<std::uint64_t>(text.size()));
  to += text;
}

// The sink of the child: every call becomes a record.
class PipeSink : public CgnsGridSink {
 public:
  explicit PipeSink(const Writer& writer) : writer_(writer) {}

  void AddNode(int id, double x, double y, double z) override {
    std::string payload;
    Append(payload, id);
    Append(payload, x);
    Append(payload, y);
    Append(payload, z);
    writer_.Put(kNode, payload);
  }
  void AddElement(const std::string& collector, int code, int id,
                  const std::vector<int>& nodeIds) override {
    std::string payload;
    AppendText(payload, collector);
    Append(payload, code);
    Append(payload, id);
    Append(payload, static_cast<std::uint64_t>(nodeIds.size()));
    AppendAll(payload, nodeIds.data(), nodeIds.size());
    writer_.Put(kElement, payload);
  }
  void AddNodes(int firstId, const double* x, const double* y, const double* z,
                std::size_t count) override {
    std::string head;
    Append(head, firstId);
    Append(head, static_cast<std::uint64_t>(count));
    const void* const axes[3] = {x, y, z};
    writer_.Put(kNodes, head, axes, 3, count * sizeof(double));
  }
  void AddElements(const std::string& collector, int code, int firstId, int nodesPerElement,
                   const int* nodeIds, std::size_t count) override {
    std::string head;
    AppendText(head, collector);
    Append(head, code);
    Append(head, firstId);
    Append(head, nodesPerElement);
    Append(head, static_cast<std::uint64_t>(count));
    const void* const numbers[1] = {nodeIds};
    writer_.Put(kElements, head, numbers, 1,
                count * static_cast<std::size_t>(nodesPerElement) * sizeof(int));
  }
  void ExpectNodes(std::size_t count) override { Expect(kExpectNodes, count); }
  void ExpectElements(std::size_t count) override { Expect(kExpectElements, count); }

 private:
  void Expect(char tag, std::size_t count) const {
    std::string payload;
    Append(payload, static_cast<std::uint64_t>(count));
    writer_.Put(tag, payload);
  }

  const Writer& writer_;
};

const Writer* childWriter = nullptr;

// A log line travels as its severity's byte followed by its text.
void LogToParent(Brenn::LogSeverity severity, const std::string& text) {
  childWriter->Put(kLog, std::string(1, static_cast<char>(severity)) + text);
}

// Reads exactly count bytes from descriptor 0; false at its end.
bool ReadAnswer(void* into, std::size_t count) {
  auto* at = static_cast<char*>(into);
  while (count > 0) {
    const ssize_t got = ::read(0, at, count);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

// The host's translation of a message text, asked of the importing process once
// per text; the text itself when no answer comes.
std::string TranslateThroughParent(const std::string& text) {
  static std::map<std::string, std::string> answers;
  const auto known = answers.find(text);
  if (known != answers.end()) return known->second;
  childWriter->Put(kTranslate, text);
  std::uint64_t length = 0;
  std::string answer;
  if (!ReadAnswer(&length, sizeof length) || length > kLongestRecord) return text;
  answer.resize(length);
  if (length > 0 && !ReadAnswer(&answer[0], length)) return text;
  return answers.emplace(text, answer).first->second;
}

}  // namespace

void CgnsHandBackOpenedByName(const std::string& path, const std::string& opened,
                              std::uint64_t device, std::uint64_t inode) {
  if (childWriter == nullptr) return;
  std::string payload;
  AppendText(payload, path);
  AppendText(payload, opened);
  Append(payload, device);
  Append(payload, inode);
  childWriter->Put(kOpenedByName, payload);
}

// The reader program: reads the file, hands everything back and ends.
[[noreturn]] void RunCgnsReader(int fd, int parent, const std::string& path) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (::getppid() != parent) ::_exit(1);
  // Nothing the importing process left open reaches the reader beyond its pipe.
  ::close_range(static_cast<unsigned>(fd) + 1, ~0U, 0);
  ::signal(SIGPIPE, SIG_DFL);
  const Writer writer(fd);
  childWriter = &writer;
  logTarget = LogToParent;
  HostServices::SetTranslationSource(TranslateThroughParent);
  CgnsLibraryName::ReadInPrivateFolders();
  int unitSystem = 4, leftOut = 0, result = 1;
  try {
    PipeSink sink(writer);
    result = ReadCgnsGrid(path, sink, unitSystem, false, &leftOut);
  } catch (const std::exception& error) {
    LogToParent(Brenn::LogSeverity::kError,
                FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(), error.what()));
  }
  std::string payload;
  Append(payload, result);
  Append(payload, unitSystem);
  Append(payload, leftOut);
  writer.Put(kResult, payload);
  ::_exit(0);
}

std::string CgnsReaderProgram() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&CgnsReaderProgram), &info) != 0 &&
      info.dli_fname != nullptr && info.dli_fname[0] == '/') {
    std::string beside(info.dli_fname);
    beside = beside.substr(0, beside.rfind('/') + 1) + "brenn_cgns_reader";
    if (::access(beside.c_str(), X_OK) == 0) return beside;
  }
#ifdef BRENN_CGNS_READER_BUILT
  return BRENN_CGNS_READER_BUILT;
#else
  return {};
#endif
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

// The importing process's end of the pipe.
class Reader {
 public:
  Reader(int fd, pid_t child) : fd_(fd), child_(child) {}

  // Reads count bytes; false at the end of the pipe or when the child stalled.
  bool Take(void* into, std::size_t count) {
    auto* at = static_cast<char*>(into);
    while (count > 0) {
      pollfd wait{fd_, POLLIN, 0};
      const int ready = ::poll(&wait, 1, 1000);
      if (ready < 0 && errno == EINTR) continue;
      const auto now = std::chrono::steady_clock::now();
      if (ready == 0) {
        bool runnable = false;
        const long long ticks = ProcessorTicks(child_, runnable);
        if (ticks != ticks_ || runnable) {
          ticks_ = ticks;
          progress_ = now;
        } else if (now - progress_ >= std::chrono::seconds(kCgnsReaderStallSeconds)) {
          stalled_ = true;
          return false;
        }
        continue;
      }
      const ssize_t got = ::read(fd_, at, count);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      progress_ = now;
      at += got;
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

  bool Stalled() const { return stalled_; }

 private:
  int fd_;
  pid_t child_;
  long long ticks_ = -1;
  std::chrono::steady_clock::time_point progress_ = std::chrono::steady_clock::now();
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

// The fields of a record read from the pipe in turn, each straight into where it
// is used; none past the record's length.
class RecordFields {
 public:
  RecordFields(Reader& reader, std::uint64_t length) : reader_(reader), left_(length) {}

  // Reads count values; kEnded at the end of the pipe, kDamaged past the record.
  enum Status { kRead, kEnded, kDamaged };
  template <class Value>
  Status GetAll(Value* values, std::uint64_t count) {
    if (count > left_ / sizeof(Value)) return kDamaged;
    const std::uint64_t bytes = count * sizeof(Value);
    if (bytes > 0 && !reader_.Take(values, static_cast<std::size_t>(bytes))) return kEnded;
    left_ -= bytes;
    return kRead;
  }
  std::uint64_t Left() const { return left_; }

 private:
  Reader& reader_;
  std::uint64_t left_;
};

// Hands a run of nodes or elements to the sink, its arrays read from the pipe
// straight into coords or ids.
RecordFields::Status ReadRun(char tag, RecordFields& fields, CgnsGridSink& sink,
                             std::vector<double>& coords, std::vector<int>& ids) {
  using Status = RecordFields::Status;
  Status status = Status::kRead;
  // Reads the fields in turn while each is read.
  const auto get = [&](auto& value) {
    if (status == Status::kRead) status = fields.GetAll(&value, 1);
    return status == Status::kRead;
  };
  std::uint64_t count = 0;
  int id = 0;
  if (tag == kNodes) {
    if (!get(id) || !get(count)) return status;
    if (count > fields.Left() / (3 * sizeof(double)) || fields.Left() != 3 * sizeof(double) * count)
      return Status::kDamaged;
    coords.resize(3 * count);
    status = fields.GetAll(coords.data(), 3 * count);
    if (status == Status::kRead)
      sink.AddNodes(id, coords.data(), coords.data() + count, coords.data() + 2 * count,
                    static_cast<std::size_t>(count));
    return status;
  }
  std::uint64_t length = 0;
  if (!get(length)) return status;
  if (length > fields.Left()) return Status::kDamaged;
  std::string collector(static_cast<std::size_t>(length), '\0');
  if ((status = fields.GetAll(&collector[0], length)) != Status::kRead) return status;
  int code = 0, width = 0;
  if (!get(code) || !get(id) || !get(width) || !get(count)) return status;
  if (width < 1 || count > fields.Left() / sizeof(int) / static_cast<std::uint64_t>(width) ||
      fields.Left() != count * static_cast<std::uint64_t>(width) * sizeof(int))
    return Status::kDamaged;
  ids.resize(count * static_cast<std::uint64_t>(width));
  status = fields.GetAll(ids.data(), ids.size());
  if (status == Status::kRead)
    sink.AddElements(collector, code, id, width, ids.data(), static_cast<std::size_t>(count));
  return status;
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

// Ends the child (when it still runs) and waits for it; its wait status.
// Sends the answer to a reader's question; a reader that has ended takes none.
void Answer(int fd, const std::string& text) {
  std::string frame;
  Append(frame, static_cast<std::uint64_t>(text.size()));
  frame += text;
  std::size_t at = 0;
  while (at < frame.size()) {
    const ssize_t sent = ::send(fd, frame.data() + at, frame.size() - at, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return;
    at += static_cast<std::size_t>(sent);
  }
}

int EndChild(pid_t child, bool kill) {
  if (kill) ::kill(child, SIGKILL);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace

void CgnsLog(Brenn::LogSeverity severity, const std::string& text) {
  if (logTarget != nullptr)
    logTarget(severity, text);
  else
    Brenn::WriteLog(severity, text);
}

int ReadCgnsGridApart(const std::string& path, CgnsGridSink& sink, int& unitSystem, int* leftOut) {
  unitSystem = 4;
  if (leftOut != nullptr) *leftOut = 0;
  const auto fail = [&path](const std::string& why) {
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(), why.c_str()));
    return 1;
  };
  const std::string program = CgnsReaderProgram();
  if (program.empty()) return fail("the CGNS reader program brenn_cgns_reader cannot be found");
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0)
    return fail(std::string("no process could be started to read it: ") + std::strerror(errno));
  // The reader's end goes to its record descriptor (a copy above it first, so that
  // the copy onto it drops the close-on-exec mark whatever number it had).
  const int childEnd = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kCgnsReaderRecordFd + 1);
  ::close(ends[1]);
  if (childEnd < 0) {
    const int error = errno;
    ::close(ends[0]);
    return fail(std::string("no process could be started to read it: ") + std::strerror(error));
  }
  // The reader's standard input carries the answers to what it asks: a socket,
  // whose sending end never raises SIGPIPE in the importing process.
  int answers[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, answers) != 0) {
    const int error = errno;
    ::close(ends[0]);
    ::close(childEnd);
    return fail(std::string("no process could be started to read it: ") + std::strerror(error));
  }
  const std::string parentText = std::to_string(::getpid());
  std::vector<char*> arguments = {const_cast<char*>(program.c_str()),
                                  const_cast<char*>(parentText.c_str()),
                                  const_cast<char*>(path.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawn_file_actions_adddup2(&actions, childEnd, kCgnsReaderRecordFd);
  ::posix_spawn_file_actions_adddup2(&actions, answers[1], 0);
  pid_t child = -1;
  const int spawned =
      ::posix_spawn(&child, program.c_str(), &actions, nullptr, arguments.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(childEnd);
  ::close(answers[1]);
  const int answerEnd = answers[0];
  if (spawned != 0) {
    ::close(ends[0]);
    ::close(answerEnd);
    return fail(FormatHostMessage("the CGNS reader program %s could not be started: %s",
                                  program.c_str(), std::strerror(spawned)));
  }
  Reader reader(ends[0], child);
  std::string bytes;
  std::vector<double> coords;
  std::vector<int> ids;
  bool finished = false, damaged = false;
  int result = 1;
  std::vector<OpenedByName> openedByName;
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
      if (tag == kNodes || tag == kElements) {
        RecordFields fields(reader, length);
        const RecordFields::Status status = ReadRun(tag, fields, sink, coords, ids);
        if (status == RecordFields::kRead) continue;
        damaged = status == RecordFields::kDamaged;
        break;
      }
      bytes.resize(length);
      if (length > 0 && !reader.Take(&bytes[0], length)) break;
      if (tag == kResult) {
        Payload payload(bytes);
        int units = 4, kinds = 0;
        finished =
            payload.Get(result) && payload.Get(units) && payload.Get(kinds) && payload.Done();
        damaged = !finished;
        unitSystem = units;
        if (leftOut != nullptr) *leftOut = kinds;
        break;
      }
      if (tag == kTranslate) {
        Answer(answerEnd, HostServices::Get().Translate(bytes));
        continue;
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
    ::close(ends[0]);
    ::close(answerEnd);
    EndChild(child, true);
    RemoveStaleCgnsFolders();
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage("Error, not enough memory to read CGNS file %s\n", path.c_str()));
    return 1;
  }
  ::close(ends[0]);
  ::close(answerEnd);
  const int status = EndChild(child, !finished);
  // The private folder of a child that was ended goes with it.
  RemoveStaleCgnsFolders();
  if (finished) return result;
  // A file put in place of one the check read may be what ended the reader: the
  // replacement is what happened, however the reader ended.
  const std::string replaced = Replaced(openedByName);
  if (!replaced.empty()) {
    const std::string ended =
        reader.Stalled()
            ? FormatHostMessage("made no progress for %d seconds and was stopped",
                                kCgnsReaderStallSeconds)
        : damaged ? std::string("handed back a damaged record")
        : WIFSIGNALED(status)
            ? FormatHostMessage("ended with signal %d (%s)", WTERMSIG(status),
                                ::strsignal(WTERMSIG(status)))
            : FormatHostMessage("ended with exit status %d before it finished",
                                WIFEXITED(status) ? WEXITSTATUS(status) : status);
    return fail("the linked file " + replaced +
                " was removed, or another was put in its place, while it was being read, and "
                "the CGNS reader " + ended);
  }
  if (reader.Stalled())
    return fail(FormatHostMessage(
        "the CGNS reader made no progress for %d seconds (it waited on something other than the "
        "files it was given) and was stopped",
        kCgnsReaderStallSeconds));
  if (damaged) return fail("the CGNS reader handed back a damaged record");
  if (WIFSIGNALED(status))
    return fail(FormatHostMessage("the CGNS reader ended with signal %d (%s)", WTERMSIG(status),
                                  ::strsignal(WTERMSIG(status))));
  return fail(FormatHostMessage("the CGNS reader ended with exit status %d before it finished",
                                WIFEXITED(status) ? WEXITSTATUS(status) : status));
}

}  // namespace BrennVorn
