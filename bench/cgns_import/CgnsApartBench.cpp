// The whole CGNS import with the file read in a process of its own (the reader hands
// the grid back through a pipe) against the same import read in the importing
// process, on generated blocks of 1M and 10M hexahedra in one unstructured zone.
//
// Every run is a fresh process (so that neither side finds the heap the other left),
// the two sides taking turns; each figure is the median of the runs. Reported per
// side: wall time (*_wall_ms), processor time of the importing process and its reader
// together (*_cpu_ms), and the peak resident size of the importing process
// (*_importer_MB) and, apart, of the reader (apart_reader_MB); apart, the reader's
// share of the processor time (apart_reader_cpu_ms), and the importing process's
// system time (*_importer_sys_ms); ratio_wall and ratio_cpu are apart over
// in-process.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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
};

double Milliseconds(const timeval& time) { return time.tv_sec * 1e3 + time.tv_usec / 1e3; }

// One import in a fresh process.
Run ImportOnce(const std::string& path, bool inProcess) {
  struct Report {
    bool ok;
    long importerKb;
    long readerKb;
    double readerCpuMs;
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
    report.readerCpuMs = Milliseconds(reader.ru_utime) + Milliseconds(reader.ru_stime);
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
  return run;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void BM_CgnsReadApart(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  const int runs = static_cast<int>(state.range(1));
  bench_support::BenchFiles files("cgns_apart");
  const std::string path = files.Path("block_" + std::to_string(elements) + ".cgns");
  if (!cgns_bench::WriteHexBlock(path, elements, 1)) {
    state.SkipWithError("the block could not be written");
    return;
  }
  std::vector<Run> apart, inProcess;
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      inProcess.push_back(ImportOnce(path, true));
      apart.push_back(ImportOnce(path, false));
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
}

}  // namespace

BENCHMARK(BM_CgnsReadApart)
    ->Args({1000000, 5})
    ->Args({10000000, 3})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
