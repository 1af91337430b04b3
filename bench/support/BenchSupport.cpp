#include "bench/support/BenchSupport.h"

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>

#include "foundation/core/LargeBlock.h"

namespace {
std::size_t g_live = 0;
std::size_t g_peak = 0;
std::size_t g_allocations = 0;

// Large arrays mapped apart from the heap count as heap: they hold what the
// heap would otherwise. This counts the stand-in host's large arrays as well
// (they are mapped the same way); its smaller arrays come from malloc, which
// is not counted, so a host's mesh storage counts once its arrays are large.
void CountLargeBlock(std::ptrdiff_t bytes) {
  g_live += static_cast<std::size_t>(bytes);
  g_peak = std::max(g_peak, g_live);
}
[[maybe_unused]] const bool g_countingLargeBlocks =
    (Brenn::SetLargeBlockObserver(CountLargeBlock), true);

// A counted block from malloc; null when none is left.
void* CountedAllocation(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) return nullptr;
  g_live += malloc_usable_size(p);
  ++g_allocations;
  g_peak = std::max(g_peak, g_live);
  return p;
}
}  // namespace

void* operator new(std::size_t size) {
  void* p = CountedAllocation(size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
// The forms that return null rather than throw (std::stable_sort's buffer takes
// one) are counted alike, since the deletes below uncount whatever they free.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return CountedAllocation(size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

namespace bench_support {

std::size_t GetlineBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string line;
  std::size_t bytes = 0;
  while (std::getline(in, line)) bytes += line.size() + 1;
  return bytes;
}

std::size_t HeapLive() { return g_live; }
std::size_t HeapPeak() { return g_peak; }
void ResetHeapPeak() { g_peak = g_live; }
std::size_t HeapAllocations() { return g_allocations; }

ThreadUsage UsageNow() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  ThreadUsage now;
  now.faults = static_cast<double>(usage.ru_minflt);
  now.userMs = ms(usage.ru_utime);
  now.systemMs = ms(usage.ru_stime);
  return now;
}

ThreadUsage UsageSince(const ThreadUsage& before) {
  ThreadUsage used = UsageNow();
  used.faults -= before.faults;
  used.userMs -= before.userMs;
  used.systemMs -= before.systemMs;
  return used;
}

long PeakRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

Sink::Sink(bool hash) : hash_(hash), buffer_(1 << 16) { Reset(); }

std::uint64_t Sink::Hash() {
  Drain();
  return hashValue_;
}

int Sink::overflow(int c) {
  Drain();
  if (c != traits_type::eof()) {
    *pptr() = static_cast<char>(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize Sink::xsputn(const char* s, std::streamsize n) {
  std::streamsize done = 0;
  while (done < n) {
    if (pptr() == epptr()) Drain();
    const std::streamsize room = epptr() - pptr();
    const std::streamsize part = std::min(room, n - done);
    std::memcpy(pptr(), s + done, static_cast<std::size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  return n;
}

void Sink::Drain() {
  if (hash_)
    for (const char* p = pbase(); p != pptr(); ++p)
      hashValue_ = (hashValue_ ^ static_cast<unsigned char>(*p)) * 1099511628211ULL;
  bytes_ += Pending();
  Reset();
}

void KeepFreedMemory() {
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, INT_MAX);
}

}  // namespace bench_support
