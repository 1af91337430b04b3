// The send of a radiation model: N distinct rectangles read from a generated
// ESARAD file (each its own primitive, with the optical properties, material
// and thin shell all primitives share), then sent into a fresh stand-in host,
// where each becomes a mesh collector and an element collector with their
// attribute tables.
//
// Counters per primitive: plugin_bytes, what the element manager keeps for
// the primitives after they are handed to it (before anything reaches the
// host); send_peak_bytes, the heap peak of the whole send, the host's objects
// included; and send_us, the send's time.
//
// BM_ImportPrimitives runs the whole import as `vornhost import` does it (the
// file read, the model built, the send into a fresh stand-in host) beside a
// plain reference in the same run: a getline loop that keeps every line of the
// same file, the least an import that holds what it read does. Each side runs
// in a child process of its own, in turn, so that each starts from the same
// heap. Counters (medians of the runs; ref_ the reference, ours_ the import):
//   *_peak_KiB   heap peak per primitive above what was live before
//   *_rss_KiB    growth of the peak resident size per primitive
//   *_ms         the thread's CPU time (user and system), *_faults_per_prim
//                its minor page faults per primitive
//   x_ref        ours_ms / ref_ms, pair by pair
//   ours_us      CPU time per primitive
//   x_vs_tenth, ref_x_vs_tenth   the time at this size over that at a tenth of
//                it (10 when the cost is linear)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/import_send/SendSupport.h"
#include "bench/support/BenchFiles.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/EsaradRectangles.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "esarad/import/EsaradImporter.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendFem.h"
#include "import_model/send/SendModel.h"

namespace {

using namespace BrennVorn;
using send_bench::NewModel;
using send_bench::Release;

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("primitive_send");
  return files;
}

// N rectangles in unions of 100, then the model as the union of those.
std::string WriteModel(int count) {
  const std::string path = Files().Path(std::to_string(count) + ".esa");
  std::ofstream out(path);
  bench_support::WriteEsaradRectangles(out, count);
  return path;
}

void BM_SendPrimitives(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = WriteModel(count);
  double plugin = 0, peak = 0, sendMs = 0;
  for (auto _ : state) {
    standin::Host host;
    HostModel model;
    {
      CEsaradImporter importer;
      if (importer.Import(path, model) != 0) state.SkipWithError("import failed");
    }
    {
      // The element manager's share alone, from a copy of the model.
      HostModel copy;
      copy.primitives = model.primitives;
      auto fe = NewModel(host);
      const std::size_t before = bench_support::HeapLive();
      SendPrimitives(*fe, copy, false);
      plugin = static_cast<double>(bench_support::HeapLive() - before) / count;
      fe.reset();
      Release();
    }
    auto fe = NewModel(host);
    const std::size_t before = bench_support::HeapLive();
    bench_support::ResetHeapPeak();
    int result = 0;
    sendMs = bench_support::Milliseconds([&] { result = SendModel(*fe, model); });
    peak = static_cast<double>(bench_support::HeapPeak() - before) / count;
    if (result != 0) state.SkipWithError("send failed");
    state.SetIterationTime(sendMs / 1000.0);
    fe.reset();
    Release();
  }
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["plugin_bytes"] = plugin;
  state.counters["send_peak_bytes"] = peak;
  state.counters["send_us"] = sendMs * 1000.0 / count;
}

// What one side of BM_ImportPrimitives used, measured in its child.
struct SideRun {
  double peakBytes = 0.0;
  double rssKb = 0.0;
  double cpuMs = 0.0;
  double faults = 0.0;
  bool ok = false;
};

template <class Work>
SideRun RunInChild(Work work) {
  return bench_support::InChild<SideRun>([&work] {
    SideRun run;
    const std::size_t live = bench_support::HeapLive();
    bench_support::ResetHeapPeak();
    const long rss = bench_support::PeakRssKb();
    const bench_support::ThreadUsage before = bench_support::UsageNow();
    run.ok = work();
    const bench_support::ThreadUsage used = bench_support::UsageSince(before);
    run.peakBytes = static_cast<double>(bench_support::HeapPeak() - live);
    run.rssKb = static_cast<double>(bench_support::PeakRssKb() - rss);
    run.cpuMs = used.userMs + used.systemMs;
    run.faults = used.faults;
    return run;
  });
}

// The lines of the file, each kept.
bool KeepLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  benchmark::DoNotOptimize(lines.data());
  return !lines.empty();
}

// The import of vornhost: read, build, send into a fresh host.
bool ImportIntoHost(const std::string& path) {
  standin::Host host;
  HostModel model;
  {
    CEsaradImporter importer;
    if (importer.Import(path, model) != 0) return false;
  }
  auto fe = NewModel(host);
  const int result = SendModel(*fe, model);
  fe.reset();
  Release();
  return result == 0;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void BM_ImportPrimitives(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = WriteModel(count);
  std::vector<SideRun> ref, ours;
  for (auto _ : state) {
    ref.push_back(RunInChild([&] { return KeepLines(path); }));
    ours.push_back(RunInChild([&] { return ImportIntoHost(path); }));
    state.SetIterationTime(ours.back().cpuMs / 1000.0);
  }
  std::remove(path.c_str());
  const auto failed = [](const SideRun& run) { return !run.ok; };
  if (std::any_of(ref.begin(), ref.end(), failed) ||
      std::any_of(ours.begin(), ours.end(), failed)) {
    state.SkipWithError("a run failed");
    return;
  }
  const auto median = [](const std::vector<SideRun>& runs, double SideRun::*field) {
    std::vector<double> values;
    for (const SideRun& run : runs) values.push_back(run.*field);
    return Median(values);
  };
  const double n = count;
  std::vector<double> ratios;
  for (std::size_t i = 0; i < ours.size(); ++i) ratios.push_back(ours[i].cpuMs / ref[i].cpuMs);
  state.counters["primitives"] = n;
  state.counters["ref_peak_KiB"] = median(ref, &SideRun::peakBytes) / 1024.0 / n;
  state.counters["ours_peak_KiB"] = median(ours, &SideRun::peakBytes) / 1024.0 / n;
  state.counters["ref_rss_KiB"] = median(ref, &SideRun::rssKb) / n;
  state.counters["ours_rss_KiB"] = median(ours, &SideRun::rssKb) / n;
  const double refMs = median(ref, &SideRun::cpuMs);
  const double oursMs = median(ours, &SideRun::cpuMs);
  state.counters["ref_ms"] = refMs;
  state.counters["ours_ms"] = oursMs;
  state.counters["x_ref"] = Median(ratios);
  state.counters["ours_us"] = oursMs * 1000.0 / n;
  state.counters["ref_faults_per_prim"] = median(ref, &SideRun::faults) / n;
  state.counters["ours_faults_per_prim"] = median(ours, &SideRun::faults) / n;
  static std::map<int, std::pair<double, double>> times;  // size: reference, ours
  times[count] = {refMs, oursMs};
  const auto tenth = times.find(count / 10);
  if (count % 10 == 0 && tenth != times.end()) {
    state.counters["x_vs_tenth"] = oursMs / tenth->second.second;
    state.counters["ref_x_vs_tenth"] = refMs / tenth->second.first;
  }
}

BENCHMARK(BM_ImportPrimitives)
    ->Arg(3000)
    ->Arg(30000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_SendPrimitives)
    ->Arg(3000)
    ->Arg(30000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
