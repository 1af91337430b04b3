// Reads generated universal files of N nodes and N four-node shell elements. The
// time per item should stay flat from 100,000 to 1,000,000; the peak resident size
// grows with the model (the records kept), not with the file, which is streamed.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench/support/BenchFiles.h"
#include "unv/reader/UnvReader.h"

namespace {

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("unv");
  return files;
}

// Writes N nodes and N elements; with unlisted set, the same lines stand in one
// dataset that the reader skips, so the file is as large and the model empty.
std::string GeneratedFile(int count, bool unlisted = false) {
  const std::string path = Files().Path(std::to_string(count) + ".unv");
  std::ofstream out(path);
  char line[128];
  out << (unlisted ? "    -1\n  3049\n" : "    -1\n  2411\n");
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d\n%25.16E%25.16E%25.16E\n", i, 1, 1, 11,
                  i * 0.001, i * 0.002, 0.0);
    out << line;
  }
  out << (unlisted ? "" : "    -1\n    -1\n  2412\n");
  for (int i = 1; i <= count; ++i) {
    std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d%10d\n%10d%10d%10d%10d\n", i, 94, 1, 1, 7,
                  4, i, i % count + 1, (i + 1) % count + 1, (i + 2) % count + 1);
    out << line;
  }
  out << "    -1\n";
  return path;
}

double MaxRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

void BM_ReadNodesAndElements(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = GeneratedFile(count);
  std::ifstream probe(path, std::ios::binary | std::ios::ate);
  const double fileMegabytes = static_cast<double>(probe.tellg()) / (1024.0 * 1024.0);
  auto readOnce = [&] {
    Brenn::UnvModel model;
    Brenn::UnvReader reader;
    if (reader.Read(path, model) != 0 || model.nodes.size() != static_cast<std::size_t>(count) ||
        model.elements.size() != static_cast<std::size_t>(count))
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(model.nodes.size());
  };
  // One untimed read first, so that both sizes are timed with the file in the page
  // cache and the heap already mapped: a single cold iteration of the large case
  // would otherwise measure first-touch page faults rather than the reader.
  readOnce();
  for (auto _ : state) readOnce();
  state.SetItemsProcessed(state.iterations() * count * 2);
  state.counters["file_MB"] = fileMegabytes;
  state.counters["max_rss_MB"] = MaxRssMegabytes();
  std::remove(path.c_str());
}

// Registered first: the peak resident size is that of the whole process so far, so
// this one shows what a large file costs when almost nothing of it is kept.
void BM_SkipLargeUnlistedDataset(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = GeneratedFile(count, true);
  std::ifstream probe(path, std::ios::binary | std::ios::ate);
  const double fileMegabytes = static_cast<double>(probe.tellg()) / (1024.0 * 1024.0);
  for (auto _ : state) {
    Brenn::UnvModel model;
    Brenn::UnvReader reader;
    if (reader.Read(path, model) != 0 || !model.nodes.empty()) state.SkipWithError("read failed");
  }
  state.counters["file_MB"] = fileMegabytes;
  state.counters["max_rss_MB"] = MaxRssMegabytes();
  std::remove(path.c_str());
}

BENCHMARK(BM_SkipLargeUnlistedDataset)->Arg(1000000)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ReadNodesAndElements)
    ->Arg(100000)
    ->Arg(1000000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);

}  // namespace
