// What the writer benchmarks share: the heap bytes the process holds (every
// allocation goes through counting replacements of operator new and delete, and
// the large blocks mapped apart from the heap are counted beside them),
// a stream buffer that counts and hashes instead of storing, and the clocks.
// The benchmarks run single-threaded.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace bench_support {

// A plain std::getline loop over the file: every line read into one string.
// Returns the bytes of the lines read. The readers' reference pass.
std::size_t GetlineBytes(const std::string& path);

// Live heap bytes, and the most live since the last ResetHeapPeak.
std::size_t HeapLive();
std::size_t HeapPeak();
void ResetHeapPeak();
// Calls of operator new since the program started.
std::size_t HeapAllocations();

// The process's peak resident size in KiB.
long PeakRssKb();

// The calling thread's minor page faults and the user and system parts of its
// CPU time (in milliseconds; the system part is mostly page faults and returning
// memory, where fresh pages are touched) so far, from one reading.
struct ThreadUsage {
  double faults = 0.0;
  double userMs = 0.0;
  double systemMs = 0.0;

  ThreadUsage& operator+=(const ThreadUsage& other) {
    faults += other.faults;
    userMs += other.userMs;
    systemMs += other.systemMs;
    return *this;
  }
  ThreadUsage& operator/=(double runs) {
    faults /= runs;
    userMs /= runs;
    systemMs /= runs;
    return *this;
  }
};
ThreadUsage UsageNow();
// What the calling thread used since the reading before.
ThreadUsage UsageSince(const ThreadUsage& before);

// A stream buffer of 64 KiB, as a file's, whose full buffer is dropped: the
// bytes are counted and, when asked, hashed (FNV-1a) instead of stored.
class Sink : public std::streambuf {
 public:
  explicit Sink(bool hash);
  std::uint64_t Bytes() const { return bytes_ + Pending(); }
  std::uint64_t Hash();

 protected:
  int overflow(int c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  std::size_t Pending() const { return static_cast<std::size_t>(pptr() - pbase()); }
  void Reset() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  void Drain();

  bool hash_;
  std::vector<char> buffer_;
  std::uint64_t bytes_ = 0;
  std::uint64_t hashValue_ = 14695981039346656037ULL;
};

// The hash and the size of what write(stream) writes.
template <class Write>
std::uint64_t HashOf(Write write, std::uint64_t& bytes) {
  Sink sink(true);
  std::ostream out(&sink);
  write(out);
  bytes = sink.Bytes();
  return sink.Hash();
}

// The wall time of write() in milliseconds.
template <class Write>
double Milliseconds(Write write) {
  const auto start = std::chrono::steady_clock::now();
  write();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// Makes the allocator keep what is freed for the next allocation: it maps no
// blocks of their own and never trims its heap, as a long-running host's grown
// heap does. Runs after this touch no fresh pages, so what they cost is the
// work; call it only in a child (InChild), since it stays for the process.
void KeepFreedMemory();

// Runs work in a child process and hands back what it returns (a plain struct;
// a default one when the child fails), so that what the child changes in its
// allocator or memory does not reach the runs after it.
template <class Result, class Work>
Result InChild(Work work) {
  int channel[2];
  if (pipe(channel) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(channel[0]);
    const Result result = work();
    const ssize_t written = write(channel[1], &result, sizeof result);
    _exit(written == sizeof result ? 0 : 1);
  }
  close(channel[1]);
  Result result{};
  if (child < 0 || read(channel[0], &result, sizeof result) != sizeof result) result = Result{};
  close(channel[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return result;
}

}  // namespace bench_support
