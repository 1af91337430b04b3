// The reader program's side of a reading apart: it reads one file with the CGNS
// library and hands the grid, the log and the result back to the importing
// process (see CgnsReaderProcess.h).
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "cgns/reader/CgnsGrid.h"
#include "cgns/reader/CgnsLinks.h"
#include "cgns/reader/CgnsReaderProcess.h"
#include "cgns/reader/CgnsReaderRecords.h"

namespace BrennVorn {

namespace {

using namespace cgns_records;

// The child's end of the pipe: records written whole, or the child ends (the
// importing process no longer reads).
class Writer {
 public:
  explicit Writer(int fd) : fd_(fd) {}

  void Put(char tag, const std::string& payload) const {
    char frame[1 + sizeof(std::uint64_t)];
    frame[0] = tag;
    const std::uint64_t length = payload.size();
    std::memcpy(frame + 1, &length, sizeof length);
    iovec parts[2] = {{frame, sizeof frame}, {const_cast<char*>(payload.data()), payload.size()}};
    iovec* at = parts;
    int used = payload.empty() ? 1 : 2;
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

// Reads exactly count bytes from descriptor 0; false at its end.
bool ReadReply(void* into, std::size_t count) {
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

// Runs taken by the importing process so far, as it said on descriptor 0.
std::uint64_t runsTaken = 0;

// Reads what the importing process sends until an answer comes (true, its text in
// answer) or, with answer null, until one more run was taken; false at the end of
// descriptor 0 or on anything else.
bool ReadReplies(std::string* answer) {
  for (;;) {
    char kind = 0;
    if (!ReadReply(&kind, 1)) return false;
    if (kind == kTaken) {
      ++runsTaken;
      if (answer == nullptr) return true;
      continue;
    }
    if (kind != kAnswer || answer == nullptr) return false;
    std::uint64_t length = 0;
    if (!ReadReply(&length, sizeof length) || length > kLongestRecord) return false;
    answer->resize(length);
    return length == 0 || ReadReply(&(*answer)[0], length);
  }
}

// The reader's side of the grid file: a memory file the importing process made (or
// kept from an import before), which no one can shrink. Runs are written into
// kCgnsReaderSlots slots in turn, so that the reader fills one while the importing
// process takes the others: a slot is written again only once the importing process
// said it took the run placed there before. A slot too small for a run is given up
// (its pages freed) for a new one of the run's size at the file's end. Runs are
// written with pwrite, never through a mapping: the file's pages are made as they
// are written (a mapping made and dropped for every import costs more than the
// copy), and a file the system cannot grow fails the write, which ends the read as
// one short of memory does (a write through a mapping would end the reader with
// SIGBUS).
//
// Where the size of the files the process writes is limited (RLIMIT_FSIZE), which
// a memory file obeys as any other, the runs follow in their records instead, in
// the pipe, which no such limit reaches; they take their turns in the slots all the
// same, so that no more of them are under way at once.
class SharedRuns {
 public:
  explicit SharedRuns(int fd) : fd_(fd) {
    rlimit size {};
    inRecord_ = ::getrlimit(RLIMIT_FSIZE, &size) != 0 || size.rlim_cur != RLIM_INFINITY;
  }
  SharedRuns(const SharedRuns&) = delete;
  SharedRuns& operator=(const SharedRuns&) = delete;

  // Writes a run of the parts given (one after the other, count of them) into the
  // next slot; its offset in the file. Or appends them to record, and kRunInRecord.
  std::uint64_t Write(const iovec* parts, int count, std::string& record) {
    std::size_t bytes = 0;
    for (int part = 0; part < count; ++part) bytes += parts[part].iov_len;
    Slot& slot = slots_[placed_ % kCgnsReaderSlots];
    while (placed_ - runsTaken >= kCgnsReaderSlots)
      if (!ReadReplies(nullptr)) ::_exit(1);
    if (inRecord_) {
      record.reserve(bytes);
      for (int part = 0; part < count; ++part)
        record.append(static_cast<const char*>(parts[part].iov_base), parts[part].iov_len);
      ++placed_;
      return kRunInRecord;
    }
    if (slot.size < bytes) {
      if (slot.size > 0)
        ::fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                    static_cast<off_t>(slot.offset), static_cast<off_t>(slot.size));
      const std::size_t size =
          (bytes + kSlotAlignment - 1) / kSlotAlignment * kSlotAlignment;
      slot = Slot{end_, size};
      end_ += size;
    }
    std::uint64_t at = slot.offset;
    for (int part = 0; part < count; ++part) {
      WriteAt(static_cast<const char*>(parts[part].iov_base), parts[part].iov_len, at);
      at += parts[part].iov_len;
    }
    ++placed_;
    return slot.offset;
  }

 private:
  struct Slot {
    std::uint64_t offset = 0;
    std::size_t size = 0;
  };

  // The read ends as one short of memory does when the bytes cannot be written
  // whole (no room for them).
  void WriteAt(const char* from, std::size_t bytes, std::uint64_t at) const {
    while (bytes > 0) {
      const ssize_t wrote = ::pwrite(fd_, from, bytes, static_cast<off_t>(at));
      if (wrote < 0 && errno == EINTR) continue;
      if (wrote <= 0) throw std::bad_alloc();
      from += wrote;
      at += static_cast<std::uint64_t>(wrote);
      bytes -= static_cast<std::size_t>(wrote);
    }
  }

  int fd_;
  bool inRecord_ = false;
  Slot slots_[kCgnsReaderSlots];
  std::uint64_t end_ = 0;
  std::uint64_t placed_ = 0;
};

// The sink of the child: every call becomes a record.
class PipeSink : public CgnsGridSink {
 public:
  PipeSink(const Writer& writer, SharedRuns& runs) : writer_(writer), runs_(runs) {}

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
  // A zone's nodes come as one run: they are handed over in runs of at most
  // kNodeRun, announced first (unless the reader announced them), so that the
  // memory both processes share stays small.
  void AddNodes(int firstId, const double* x, const double* y, const double* z,
                std::size_t count) override {
    if (count > kNodeRun && announcedNodes_ < count) ExpectNodes(count);
    std::size_t from = 0;
    do {
      const std::size_t size = std::min(count - from, kNodeRun);
      AddNodeRun(firstId + static_cast<int>(from), x + from, y + from, z + from, size);
      announcedNodes_ -= std::min(announcedNodes_, size);
      from += size;
    } while (from < count);
  }
  // A run of elements goes in runs of at most kIdRun node numbers (a section read
  // whole may be one run of any length), announced first like nodes.
  void AddElements(const std::string& collector, int code, int firstId, int nodesPerElement,
                   const int* nodeIds, std::size_t count) override {
    const std::size_t width = static_cast<std::size_t>(std::max(nodesPerElement, 1));
    const std::size_t most = std::max<std::size_t>(1, kIdRun / width);
    if (count > most && announcedElements_ < count) ExpectElements(count);
    std::size_t from = 0;
    do {
      const std::size_t size = std::min(count - from, most);
      AddElementRun(collector, code, firstId + static_cast<int>(from), nodesPerElement,
                    nodeIds + from * width, size);
      announcedElements_ -= std::min(announcedElements_, size);
      from += size;
    } while (from < count);
  }
  void ExpectNodes(std::size_t count) override {
    announcedNodes_ = count;
    Expect(kExpectNodes, count);
  }
  void ExpectElements(std::size_t count) override {
    announcedElements_ = count;
    Expect(kExpectElements, count);
  }

 private:
  void AddElementRun(const std::string& collector, int code, int firstId, int nodesPerElement,
                     const int* nodeIds, std::size_t count) {
    const std::size_t bytes = count * static_cast<std::size_t>(nodesPerElement) * sizeof(int);
    iovec part{const_cast<int*>(nodeIds), bytes};
    std::string run;
    const std::uint64_t offset = runs_.Write(&part, bytes > 0 ? 1 : 0, run);
    std::string head;
    AppendText(head, collector);
    Append(head, code);
    Append(head, firstId);
    Append(head, nodesPerElement);
    Append(head, static_cast<std::uint64_t>(count));
    Append(head, offset);
    writer_.Put(kElements, head + run);
  }

  void AddNodeRun(int firstId, const double* x, const double* y, const double* z,
                  std::size_t count) {
    const std::size_t axis = count * sizeof(double);
    // Every run takes its turn in the slots, an empty one too: each is answered.
    iovec parts[3] = {{const_cast<double*>(x), axis},
                      {const_cast<double*>(y), axis},
                      {const_cast<double*>(z), axis}};
    std::string run;
    const std::uint64_t offset = runs_.Write(parts, count > 0 ? 3 : 0, run);
    std::string head;
    Append(head, firstId);
    Append(head, static_cast<std::uint64_t>(count));
    Append(head, offset);
    writer_.Put(kNodes, head + run);
  }

  void Expect(char tag, std::size_t count) const {
    std::string payload;
    Append(payload, static_cast<std::uint64_t>(count));
    writer_.Put(tag, payload);
  }

  const Writer& writer_;
  SharedRuns& runs_;
  // Announced nodes and elements not handed over yet.
  std::size_t announcedNodes_ = 0;
  std::size_t announcedElements_ = 0;
};

const Writer* childWriter = nullptr;

// What the read of the current file handed back that makes its child unfit to read
// another file: any log line other than a note (a warning, an error), any file
// opened by a name of its own (a link: what the library keeps of it is not known
// here).
bool childMarked = false;

// The host's translations asked for by the current read, each asked once.
std::map<std::string, std::string> translations;

// A log line travels as its severity's byte followed by its text.
void LogToParent(Brenn::LogSeverity severity, const std::string& text) {
  if (severity != Brenn::LogSeverity::kNote) childMarked = true;
  childWriter->Put(kLog, std::string(1, static_cast<char>(severity)) + text);
}

// The host's translation of a message text, asked of the importing process once
// per text; the text itself when no answer comes.
std::string TranslateThroughParent(const std::string& text) {
  const auto known = translations.find(text);
  if (known != translations.end()) return known->second;
  childWriter->Put(kTranslate, text);
  std::string answer;
  if (!ReadReplies(&answer)) return text;
  return translations.emplace(text, answer).first->second;
}

void HandBackToParent(const std::string& path, const std::string& opened, std::uint64_t device,
                      std::uint64_t inode) {
  childMarked = true;
  std::string payload;
  AppendText(payload, path);
  AppendText(payload, opened);
  Append(payload, device);
  Append(payload, inode);
  childWriter->Put(kOpenedByName, payload);
}
}  // namespace

bool RunCgnsReader(int fd, int gridFd, const std::string& path) {
  // The grid file is the memory file the importing process made, never a file of
  // its that happens to be open at that number.
  const int seals = ::fcntl(gridFd, F_GET_SEALS);
  if (seals < 0 || (seals & F_SEAL_SHRINK) == 0) ::_exit(1);
  // Nothing of the file read before reaches this one.
  runsTaken = 0;
  childMarked = false;
  translations.clear();
  SharedRuns runs(gridFd);
  const Writer writer(fd);
  childWriter = &writer;
  SetCgnsReaderTargets(LogToParent, HandBackToParent);
  HostServices::SetTranslationSource(TranslateThroughParent);
  CgnsLibraryName::ReadInPrivateFolders();
  int unitSystem = 4, leftOut = 0, result = 1;
  bool thrown = false;
  try {
    PipeSink sink(writer, runs);
    result = ReadCgnsGrid(path, sink, unitSystem, false, &leftOut);
  } catch (const std::exception& error) {
    thrown = true;
    LogToParent(Brenn::LogSeverity::kError,
                FormatHostMessage("Error reading CGNS file %s: %s\n", path.c_str(), error.what()));
  }
  std::string payload;
  Append(payload, result);
  Append(payload, unitSystem);
  Append(payload, leftOut);
  writer.Put(kResult, payload);
  childWriter = nullptr;
  return result == 0 && leftOut == 0 && !thrown && !childMarked;
}

}  // namespace BrennVorn
