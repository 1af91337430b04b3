// The universal-file, solver-XML and CGNS imports of 100,000 and 1M hexahedra
// (1x and 10x), each in a process of its own, beside their plain references in
// the same runs: what an import costs a fresh process, with the kernel's
// accounting of the finished process (user and system time, wall time, peak
// resident size, minor page faults). A fresh process grows its heap from nothing
// and the kernel zeroes every page it touches, so the system time follows the
// memory touched; what varies from run to run (a first touch that waits for the
// kernel to compact memory into huge pages, say) shows in the spread, which is
// why every figure is given as its minimum, median and maximum.
//
// Each minor page fault is a page the process touched for the first time (a
// huge page counts once for its 2 MiB), so that the faults tell the fresh
// memory a run wrote apart from the work it did: a run that maps a block, fills
// it, frees it and maps another pays for both, though its peak holds only one.
//
// Each row runs the reference and the import in turn (A B A B ...), one run of
// each first uncounted, then as many counted runs of each as the row has
// iterations. Counters, for ref_ (the reference) and imp_ (ours):
//   *_wall_s, *_user_s, *_sys_s, *_rss_MB   medians; *_min and *_max beside them
//   *_minflt                 minor page faults (median, min, max)
//   *_hugeflt, *_stalls      huge pages faulted in and allocations that waited
//                            for the kernel to compact memory, machine-wide
//                            during the run (median, min, max)
//   *_fresh_MB               the median faults in MiB, a huge page's at 2 MiB
//                            and every other at one ordinary page: the fresh
//                            memory the run touched
//   *_fresh_over_rss         *_fresh_MB over *_rss_MB: 1 when every page touched
//                            was still held at the peak
//   x_wall, x_user, x_cpu    medians of the ratios imp/ref taken pair by pair
//   x_minflt                 the median of imp_minflt / ref_minflt pair by pair
//   sys_over_ref_s           the median of imp_sys - ref_sys, pair by pair
//   rss_ratio                imp_rss / ref_rss (medians)
//   imp_wall_max_over_med    the slowest import over the median import
//   load1                    the one-minute load average when the row began
// The solver-XML rows run a third side in each turn, the import's floor (floor_,
// its counters as above): the bare Expat pass that also reads the numbers of
// every record and keeps the mesh as the host finally holds it, so that what the
// host's own memory costs this machine shows beside the import. Their
// x_*_floor are ours over the floor, floor_x_* the floor over the reference.
// The runs are those of bench_import_once (ImportOnce.cpp), whose path is built in.
//
// Large blocks spanning a huge page are advised for huge pages
// (foundation/core/LargeBlock.h). BM_*HugePages measure that both ways: the
// import on ordinary pages (ref_, the advice turned off) against the import as
// it runs (imp_), in time and page faults, with the compaction stalls of each.
//
// Beside the CGNS import runs its floor (BM_CgnsPageFloor): a bare process that
// writes every page of as many bytes as the import holds in large blocks at
// most, on huge pages (ref_) and on ordinary pages (imp_). Its imp_ - ref_ is
// what the page size alone costs a fresh process for those bytes: the kernel's
// fault and zeroing of 4 KiB pages against 2 MiB ones, with no import in it. The
// row's label gives the kernel's transparent-huge-page setting.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/ProcessRuns.h"

namespace {

using bench_support::Median;
using bench_support::ProcessRun;
using bench_support::RunOnce;
using bench_support::Spread;

std::vector<std::string> Once(const std::string& mode, const std::string& path) {
  return {BRENN_IMPORT_ONCE, mode, path};
}

// The generated files, removed with their directory when the program ends.
bench_support::BenchFiles g_files("whole");

// The file of hexahedra for kind ("unv" or "cgns"), made once; empty on failure.
std::string File(const std::string& kind, int hexahedra) {
  static std::map<std::string, std::string> made;
  const std::string name = "hexa_" + std::to_string(hexahedra) + "." + kind;
  const auto found = made.find(name);
  if (found != made.end()) return found->second;
  const std::string path = g_files.Path(name);
  if (!RunOnce({BRENN_IMPORT_ONCE, "make-" + kind, std::to_string(hexahedra), path}).ok) return "";
  made[name] = path;
  return path;
}

// The system's ordinary page size, which a minor fault stands for.
double PageBytes() {
  const long bytes = ::sysconf(_SC_PAGESIZE);
  return bytes > 0 ? static_cast<double>(bytes) : 4096.0;
}

// Ends a row that cannot run.
void Skip(benchmark::State& state, const char* why) {
  state.SkipWithError(why);
  for (auto _ : state) {
  }
}

// The reference and our run in turn, as described at the top, with the floor
// run third in each turn where one is given; the row's iterations are the
// counted runs of each side.
void CompareRuns(benchmark::State& state, const std::vector<std::string>& reference,
                 const std::vector<std::string>& ours,
                 const std::vector<std::string>& floorRun = {}) {
  double load[1] = {0.0};
  getloadavg(load, 1);
  const bool withFloor = !floorRun.empty();
  // One uncounted run of each: the file in the page cache, the programs loaded.
  const bool warmed =
      RunOnce(reference).ok && RunOnce(ours).ok && (!withFloor || RunOnce(floorRun).ok);
  std::vector<ProcessRun> ref, imp, floor;
  for (auto _ : state) {
    ref.push_back(RunOnce(reference));
    imp.push_back(RunOnce(ours));
    if (withFloor) floor.push_back(RunOnce(floorRun));
    state.SetIterationTime(imp.back().wallS);
  }
  const auto allOk = [](const std::vector<ProcessRun>& runs) {
    return std::all_of(runs.begin(), runs.end(), [](const ProcessRun& r) { return r.ok; });
  };
  if (!(warmed && allOk(ref) && allOk(imp) && allOk(floor))) {
    state.SkipWithError("a run failed");
    return;
  }
  const auto figure = [](const std::vector<ProcessRun>& runs, double ProcessRun::*field) {
    std::vector<double> values;
    for (const ProcessRun& run : runs) values.push_back(run.*field);
    return values;
  };
  std::vector<std::pair<std::string, const std::vector<ProcessRun>*>> sides = {{"ref", &ref},
                                                                                {"imp", &imp}};
  if (withFloor) sides.emplace_back("floor", &floor);
  for (const auto& side : sides) {
    Spread(state, side.first + "_wall_s", figure(*side.second, &ProcessRun::wallS));
    Spread(state, side.first + "_user_s", figure(*side.second, &ProcessRun::userS));
    Spread(state, side.first + "_sys_s", figure(*side.second, &ProcessRun::sysS));
    Spread(state, side.first + "_rss_MB", figure(*side.second, &ProcessRun::rssMb));
    Spread(state, side.first + "_minflt", figure(*side.second, &ProcessRun::minorFaults));
    Spread(state, side.first + "_hugeflt", figure(*side.second, &ProcessRun::hugeFaults));
    Spread(state, side.first + "_stalls", figure(*side.second, &ProcessRun::compactStalls));
    // A huge page's fault stands for its 2 MiB, an ordinary one's for one page.
    const double huge = std::min(state.counters[side.first + "_hugeflt"],
                                 state.counters[side.first + "_minflt"]);
    const double freshMb =
        ((state.counters[side.first + "_minflt"] - huge) * PageBytes() + huge * (2 << 20)) /
        (1 << 20);
    state.counters[side.first + "_fresh_MB"] = freshMb;
    state.counters[side.first + "_fresh_over_rss"] = freshMb / state.counters[side.first + "_rss_MB"];
  }
  // Medians of the ratios of one side over another, pair by pair: with the
  // suffix "" ours over the reference, "_floor" ours over the floor, and the
  // floor's own over the reference as floor_x_*.
  const auto ratios = [&state](const std::string& prefix, const std::string& suffix,
                               const std::vector<ProcessRun>& top,
                               const std::vector<ProcessRun>& bottom) {
    std::vector<double> wall, user, cpu, faults;
    for (std::size_t i = 0; i < top.size(); ++i) {
      faults.push_back(top[i].minorFaults / std::max(bottom[i].minorFaults, 1.0));
      wall.push_back(top[i].wallS / bottom[i].wallS);
      user.push_back(top[i].userS / bottom[i].userS);
      cpu.push_back((top[i].userS + top[i].sysS) / (bottom[i].userS + bottom[i].sysS));
    }
    state.counters[prefix + "x_wall" + suffix] = Median(wall);
    state.counters[prefix + "x_user" + suffix] = Median(user);
    state.counters[prefix + "x_cpu" + suffix] = Median(cpu);
    state.counters[prefix + "x_minflt" + suffix] = Median(faults);
  };
  ratios("", "", imp, ref);
  if (withFloor) {
    ratios("", "_floor", imp, floor);
    ratios("floor_", "", floor, ref);
  }
  std::vector<double> sysOver;
  for (std::size_t i = 0; i < imp.size(); ++i) sysOver.push_back(imp[i].sysS - ref[i].sysS);
  state.counters["sys_over_ref_s"] = Median(sysOver);
  state.counters["rss_ratio"] = state.counters["imp_rss_MB"] / state.counters["ref_rss_MB"];
  state.counters["imp_wall_max_over_med"] =
      state.counters["imp_wall_s_max"] / state.counters["imp_wall_s"];
  state.counters["load1"] = load[0];
}

// The kernel's transparent-huge-page setting (the chosen word of
// /sys/kernel/mm/transparent_hugepage/enabled), or "unknown".
std::string TransparentHugePages() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string word;
  while (in >> word) {
    if (word.size() > 2 && word.front() == '[' && word.back() == ']')
      return word.substr(1, word.size() - 2);
  }
  return "unknown";
}

// Argument: hexahedra. With floorMode, its run is the third of each turn.
void Compare(benchmark::State& state, const std::string& kind, const std::string& reference,
             const std::string& ours, const std::string& floorMode = "") {
  const std::string path = File(kind, static_cast<int>(state.range(0)));
  if (path.empty()) return Skip(state, "the file could not be made");
  CompareRuns(state, Once(reference, path), Once(ours, path),
              floorMode.empty() ? std::vector<std::string>() : Once(floorMode, path));
}

// The most bytes the CGNS import of path holds in large blocks; 0 on failure.
long long CgnsBlockBytes(const std::string& path) {
  const std::string output = g_files.Path("blocks.txt");
  const bool ok = RunOnce(Once("cgns-blocks", path), output).ok;
  long long bytes = 0;
  std::ifstream(output) >> bytes;
  return ok ? bytes : 0;
}

// The whole universal-file import against the bare reader (a getline loop that
// parses the same records into flat arrays).
void BM_UnvImportProcess(benchmark::State& state) {
  Compare(state, "unv", "unv-bare", "unv-import");
}
// The whole solution-file import against a bare Expat pass over the same file,
// with the import's floor (floor_): the Expat pass that also reads the numbers
// and keeps the mesh as the host holds it, first-touching as many bytes.
void BM_XmlImportProcess(benchmark::State& state) {
  Compare(state, "xml", "xml-expat", "xml-import", "xml-floor");
}
// The huge-page advice for large blocks, both ways: each import with the
// advice off (ref_) and on (imp_).
void BM_UnvHugePages(benchmark::State& state) {
  Compare(state, "unv", "unv-import-pages", "unv-import");
}
void BM_XmlHugePages(benchmark::State& state) {
  Compare(state, "xml", "xml-import-pages", "xml-import");
}
// The universal-file reader alone against the same bare reader.
void BM_UnvReaderProcess(benchmark::State& state) { Compare(state, "unv", "unv-bare", "unv-read"); }
// The whole CGNS import against the CGNS library's read of the same arrays.
void BM_CgnsImportProcess(benchmark::State& state) {
  Compare(state, "cgns", "cgns-library", "cgns-import");
}
// The floor of the CGNS import's memory (see the top): its large-block bytes
// written by a bare process on huge pages (ref_) and on ordinary ones (imp_).
void BM_CgnsPageFloor(benchmark::State& state) {
  const std::string path = File("cgns", static_cast<int>(state.range(0)));
  const long long bytes = path.empty() ? 0 : CgnsBlockBytes(path);
  if (bytes <= 0) return Skip(state, "the import's block bytes could not be measured");
  CompareRuns(state, {BRENN_IMPORT_ONCE, "touch-huge", std::to_string(bytes)},
              {BRENN_IMPORT_ONCE, "touch-pages", std::to_string(bytes)});
  state.counters["touched_MB"] = static_cast<double>(bytes) / (1 << 20);
  // Under "always" the ordinary side declines huge pages itself; under "never"
  // the huge side gets none and the floor reads about 0.
  state.SetLabel("thp=" + TransparentHugePages());
}

BENCHMARK(BM_UnvImportProcess)->Arg(100000)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnvReaderProcess)->Arg(100000)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlImportProcess)->Arg(100000)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnvHugePages)->Arg(100000)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlHugePages)->Arg(100000)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgnsImportProcess)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CgnsPageFloor)->Arg(1000000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
