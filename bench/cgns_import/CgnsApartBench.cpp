// The whole CGNS import with the file read in a process of its own (the reader hands
// the grid back through a pipe) against the same import read in the importing
// process, on generated blocks of 1M and 10M hexahedra in one unstructured zone, and
// in one structured zone (1000 x 100 x 10 cells, and ten times as long).
//
// Every run is a fresh process (so that neither side finds the heap the other left),
// the two sides taking turns, each first in every other run; each figure is the
// median of the runs. Reported per side: wall time (*_wall_ms), processor time of
// the importing process and its reader together (*_cpu_ms), and the peak resident
// size of the importing process (*_importer_MB) and, apart, of the reader
// (apart_reader_MB); apart, the reader's share of the processor time
// (apart_reader_cpu_ms), and the importing process's system time
// (*_importer_sys_ms); ratio_wall and ratio_cpu are apart over in-process.
//
// BM_CgnsImportsApart: what each import pays for its reader process, on small
// files (about 1,000 and 10,000 nodes, in one layer of hexahedra): one fresh process
// imports the file again and again, in turns read in this process and apart, each
// into a fresh host, and each import's processor time is taken from the kernel's
// accounting of the importing process and its finished readers. Reported: the
// medians per import (apart_cpu_ms, inproc_cpu_ms), the reader's share apart
// (apart_reader_cpu_ms), ratio_cpu (apart over in-process), and the peak resident
// size of the importing process (importer_MB) and of its largest reader
// (reader_MB).
//
// The reader is a server the importing process starts once, which hands each import
// to a child (the one that waits after a clean read, else a new one): apart, the
// processor time counts the server's, its finished children's (reaped by the server,
// so in its cutime and cstime) and its living children's, besides the importing
// process's own and its finished children's. The server's peak resident size is
// server_MB; reader_child_MB the peak of the child that waits after the last import
// (0 when it ended: the peaks of ended children are not seen from outside).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "cgns/reader/CgnsReaderProcess.h"

#include "bench/cgns_import/CgnsHexBlock.h"
#include "bench/support/BenchFiles.h"

namespace {

struct Run {
  bool ok = false;
  double wallMs = 0;
  double cpuMs = 0;
  double importerMb = 0;
  double readerMb = 0;
  double readerCpuMs = 0;
  double systemMs = 0;
  double serverMb = 0;
  double childMb = 0;
};

double Milliseconds(const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

// The processor time of a process (user and system, fields 14 and 15 of its stat)
// and, with children, of its children it reaped (16 and 17), in clock ticks.
long long ProcessTicks(int pid, bool children) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  long long ticks = 0;
  for (int index = 3; index <= (children ? 17 : 15) && fields >> field; ++index)
    if (index >= 14) ticks += std::atoll(field.c_str());
  return ticks;
}

// The processor time a single-threaded process has run, in nanoseconds, as the
// scheduler counts it (not rounded to clock ticks).
long long RunNanoseconds(int pid) {
  std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
  long long ran = 0;
  schedstat >> ran;
  return ran;
}

// The peak resident size of a process, in KiB.
long PeakKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The processor time of the reader's server this process started, of its finished
// children and of the child that waits for the next file (a child whose read ended
// clean lives on), in milliseconds (0 while there is none); the server's peak
// resident size in peakKb, the largest peak of its living children in childKb.
double ServerCpuMs(long* peakKb = nullptr, long* childKb = nullptr) {
  const int server = BrennVorn::CgnsReaderServerProcess();
  if (server <= 0) return 0;
  // The server and its living children are single-threaded: their own time to the
  // nanosecond; that of the children that ended in clock ticks.
  const long long ticks = ProcessTicks(server, true) - ProcessTicks(server, false);
  long long ran = RunNanoseconds(server);
  std::ifstream listed("/proc/" + std::to_string(server) + "/task/" + std::to_string(server) +
                       "/children");
  for (int child = 0; listed >> child;) {
    ran += RunNanoseconds(child);
    if (childKb != nullptr) *childKb = std::max(*childKb, PeakKb(child));
  }
  if (peakKb != nullptr) *peakKb = PeakKb(server);
  return ticks * 1e3 / static_cast<double>(::sysconf(_SC_CLK_TCK)) + ran / 1e6;
}

// One import in a fresh process.
Run ImportOnce(const std::string& path, bool inProcess) {
  struct Report {
    bool ok;
    long importerKb;
    long readerKb;
    double readerCpuMs;
    long serverKb;
    long childKb;
  };
  int channel[2];
  Run run;
  if (::pipe(channel) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    Report report{};
    report.ok = cgns_bench::ImportWhole(path, inProcess);
    rusage self {}, reader {};
    ::getrusage(RUSAGE_SELF, &self);
    ::getrusage(RUSAGE_CHILDREN, &reader);
    report.importerKb = self.ru_maxrss;
    report.readerKb = reader.ru_maxrss;
    report.readerCpuMs = Milliseconds(reader.ru_utime) + Milliseconds(reader.ru_stime) +
                         ServerCpuMs(&report.serverKb, &report.childKb);
    const ssize_t wrote = ::write(channel[1], &report, sizeof report);
    ::_exit(wrote == sizeof report ? 0 : 1);
  }
  ::close(channel[1]);
  Report report{};
  const bool got = child > 0 && ::read(channel[0], &report, sizeof report) == sizeof report;
  ::close(channel[0]);
  rusage usage {};
  int status = 0;
  if (child > 0) ::wait4(child, &status, 0, &usage);
  run.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  run.ok = got && report.ok;
  run.cpuMs = Milliseconds(usage.ru_utime) + Milliseconds(usage.ru_stime) + report.readerCpuMs;
  run.readerCpuMs = report.readerCpuMs;
  run.systemMs = Milliseconds(usage.ru_stime);
  run.importerMb = report.importerKb / 1024.0;
  run.readerMb = report.readerKb / 1024.0;
  run.serverMb = report.serverKb / 1024.0;
  run.childMb = report.childKb / 1024.0;
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_CgnsReadApart(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  const int runs = static_cast<int>(state.range(1));
  const bool structured = state.range(2) != 0;
  bench_support::BenchFiles files("cgns_apart");
  const std::string path = files.Path((structured ? "structured_" : "block_") +
                                      std::to_string(elements) + ".cgns");
  if (structured ? !cgns_bench::WriteStructuredBlocks(path, elements / 1000, 1, false)
                 : !cgns_bench::WriteHexBlock(path, elements, 1)) {
    state.SkipWithError("the block could not be written");
    return;
  }
  std::vector<Run> apart, inProcess;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      // Each side goes first in every other run: the run after another pays for
      // the memory the one before gave back.
      const bool inProcessFirst = run % 2 == 0;
      if (inProcessFirst) inProcess.push_back(ImportOnce(path, true));
      apart.push_back(ImportOnce(path, false));
      if (!inProcessFirst) inProcess.push_back(ImportOnce(path, true));
      if (!inProcess.back().ok || !apart.back().ok) {
        state.SkipWithError("an import failed");
        return;
      }
    }
  }
  const auto median = [](const std::vector<Run>& of, double Run::*field) {
    std::vector<double> values;
    for (const Run& run : of) values.push_back(run.*field);
    return Median(values);
  };
  state.counters["apart_wall_ms"] = median(apart, &Run::wallMs);
  state.counters["inproc_wall_ms"] = median(inProcess, &Run::wallMs);
  state.counters["apart_cpu_ms"] = median(apart, &Run::cpuMs);
  state.counters["inproc_cpu_ms"] = median(inProcess, &Run::cpuMs);
  state.counters["ratio_wall"] = median(apart, &Run::wallMs) / median(inProcess, &Run::wallMs);
  state.counters["ratio_cpu"] = median(apart, &Run::cpuMs) / median(inProcess, &Run::cpuMs);
  state.counters["apart_reader_cpu_ms"] = median(apart, &Run::readerCpuMs);
  state.counters["apart_importer_sys_ms"] = median(apart, &Run::systemMs);
  state.counters["inproc_importer_sys_ms"] = median(inProcess, &Run::systemMs);
  state.counters["apart_importer_MB"] = median(apart, &Run::importerMb);
  state.counters["apart_reader_MB"] = median(apart, &Run::readerMb);
  state.counters["inproc_importer_MB"] = median(inProcess, &Run::importerMb);
  state.counters["apart_server_MB"] = median(apart, &Run::serverMb);
  state.counters["apart_reader_child_MB"] = median(apart, &Run::childMb);
}

// Processor time of this process and of its finished children so far, in
// milliseconds (the reader's server apart: ServerCpuMs).
double CpuSoFar(double& children) {
  rusage self {}, reader {};
  ::getrusage(RUSAGE_SELF, &self);
  ::getrusage(RUSAGE_CHILDREN, &reader);
  children = Milliseconds(reader.ru_utime) + Milliseconds(reader.ru_stime);
  return Milliseconds(self.ru_utime) + Milliseconds(self.ru_stime) + children;
}

// Arguments: hexahedra in one layer (100 x hexahedra / 100), imports of each side.
void BM_CgnsImportsApart(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  const int imports = static_cast<int>(state.range(1));
  bench_support::BenchFiles files("cgns_imports_apart");
  const std::string path = files.Path("layer_" + std::to_string(elements) + ".cgns");
  if (!cgns_bench::WriteHexBlock(path, elements, 1)) {
    state.SkipWithError("the layer could not be written");
    return;
  }
  struct Report {
    bool ok;
    double apartMs, inProcessMs, readerMs;
    long importerKb, readerKb, serverKb, childKb;
  };
  Report report{};
  for (auto _ : state) {
    int channel[2];
    if (::pipe(channel) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(channel[0]);
      Brenn::OpenLogFile("/dev/null");
      Report mine{};
      // One of each first, uncounted: the programs and the file in memory.
      mine.ok = cgns_bench::ImportWhole(path, true) && cgns_bench::ImportWhole(path, false);
      std::vector<double> apart, inProcess, reader;
      // The server's and its living children's time, to the nanosecond, is each
      // import's own (a child that ends moves to the server's clock ticks).
      for (int run = 0; run < imports && mine.ok; ++run) {
        double childrenBefore = 0, childrenAfter = 0;
        double before = CpuSoFar(childrenBefore);
        mine.ok = cgns_bench::ImportWhole(path, true);
        double after = CpuSoFar(childrenAfter);
        inProcess.push_back(after - before);
        // The reading of the server's figures is left out of this process's.
        const double serverBefore = ServerCpuMs();
        before = CpuSoFar(childrenBefore);
        mine.ok = mine.ok && cgns_bench::ImportWhole(path, false);
        after = CpuSoFar(childrenAfter);
        const double serverMs = ServerCpuMs() - serverBefore;
        apart.push_back(after - before + serverMs);
        reader.push_back(childrenAfter - childrenBefore + serverMs);
      }
      mine.apartMs = Median(apart);
      mine.inProcessMs = Median(inProcess);
      mine.readerMs = Median(reader);
      rusage self {}, readers {};
      ::getrusage(RUSAGE_SELF, &self);
      ::getrusage(RUSAGE_CHILDREN, &readers);
      mine.importerKb = self.ru_maxrss;
      mine.readerKb = readers.ru_maxrss;
      ServerCpuMs(&mine.serverKb, &mine.childKb);
      const ssize_t wrote = ::write(channel[1], &mine, sizeof mine);
      ::_exit(wrote == sizeof mine ? 0 : 1);
    }
    ::close(channel[1]);
    const bool got = child > 0 && ::read(channel[0], &report, sizeof report) == sizeof report;
    ::close(channel[0]);
    int status = 0;
    if (child > 0) ::waitpid(child, &status, 0);
    if (!got || !report.ok) {
      state.SkipWithError("an import failed");
      return;
    }
  }
  state.counters["apart_cpu_ms"] = report.apartMs;
  state.counters["inproc_cpu_ms"] = report.inProcessMs;
  state.counters["apart_reader_cpu_ms"] = report.readerMs;
  state.counters["ratio_cpu"] = report.apartMs / report.inProcessMs;
  state.counters["importer_MB"] = report.importerKb / 1024.0;
  state.counters["reader_MB"] = report.readerKb / 1024.0;
  state.counters["server_MB"] = report.serverKb / 1024.0;
  state.counters["reader_child_MB"] = report.childKb / 1024.0;
}

}  // namespace

BENCHMARK(BM_CgnsImportsApart)
    ->Args({400, 41})
    ->Args({4900, 41})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// Arguments: hexahedra, runs of each side, structured (0 or 1).
BENCHMARK(BM_CgnsReadApart)
    ->Args({1000000, 5, 0})
    ->Args({10000000, 3, 0})
    ->Args({1000000, 5, 1})
    ->Args({10000000, 3, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
