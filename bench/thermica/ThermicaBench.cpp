// Reading generated Thermica geometry files of 10,000, 100,000 and 1,000,000
// objects against a plain std::getline loop over the same file, in the same
// run (see bench/support/ReaderVsReference.h for the counters), and the
// scanner alone over the same files. The page faults of the first and of the
// later passes are counted (faults_*_per_1k): a warm pass touches fresh pages
// when the allocator gave the freed model back to the system. The read at a
// size and at ten times it is also compared in a child whose allocator keeps
// freed memory, where the warm runs touch no fresh pages.
//
// The objects come in assemblies of ten: an assembly header with its
// placement, then nine shapes cycling through the kinds the reader accepts
// (rectangle, triangle, quadrangle, disc, cone, cylinder, sphere, paraboloid or
// box, and a "$COPY" of the assembly's rectangle), with named points, shifts,
// meshes, colours, thermal values, materials, comments and continuation marks.
// The reader's messages take their usual way to the log.
//
// ReadThermicaSideBySide gives, at a size and at ten times it, the getline
// pass, the floor (the getline pass that also writes to as many fresh bytes
// as the reader keeps: what fresh memory alone costs) and the reader, each
// with its CPU time (user and system), page faults and memory, in a child
// process per size so that the first read touches fresh memory as a first
// import does. Run under callgrind, each pass also writes its instruction
// count (a dump named after the pass); bench/thermica/instructions.sh runs it
// so and prints the counts side by side.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define THERMICA_BENCH_CALLGRIND 1
#endif

#include "bench/support/ReaderVsReference.h"
#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"
#include "thermica/reader/ThermicaScanner.h"

namespace {

// The shape lines of a child object; %d is the object's number, %g a size.
const char* const kShapes[] = {
    "$TSHAPE RECTANGLE / rect%d P1=(0,0,0) P2=(%g,0,0) P3=(0,1.25,0) &\n"
    "  TMESH NODE=(4,2) ELEM=(3,1) SIDE=POS\n",
    "$TSHAPE POINT/A(0,0,0) POINT/B(1,0,0) POINT/C(0,1,0)\n"
    "  TRIANGLE / tri%d P1=A P2=B P3=(0,%g,0)\n",
    "$TSHAPE QUADRANGLE / quad%d P1=(0,0,0) P2=(1,0,0) P3=(1,%g,0) P4=(0,1,0) &\n"
    "  TMESH NODE=(2,3) SIDE=BOTH\n",
    "$TSHAPE DISC / disc%d P1=(0,0,0) P2=(0,0,1) DIAM1=%g DIAM2=0.5 ANGLE1=0 ANGLE2=270\n",
    "$TSHAPE CONE / cone%d P1=(0,0,0) P2=(0,0,4) DIAM1=%g DIAM2=1 TMESH NODE=(5,7)\n",
    "$TSHAPE SHIFT P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) T1=(1,1,1) T2=(2,1,1) T3=(1,2,1)\n"
    "  CYLINDER / cyl%d P1=(0,0,0) P2=(0,0,1) DIAM=%g ANGLE1=90 ANGLE2=360\n",
    "$TSHAPE SPHERE / sph%d P1=(0,0,0) DIAM=%g H1=-0.5 H2=0.8 TMESH NODE=(6,4)\n",
    "$TSHAPE PARABOLE / par%d P1=(0,0,0) P2=(0,0,1) DIAM=2 H2=%g\n",
    "$TSHAPE BOX6 / box%d DX=1 DY=2 DZ=%g TMESH NODE=(2,3,4)\n",
};

// Writes the file; every header makes one object of the model.
void WriteModel(const std::string& path, int objects) {
  std::ofstream out(path, std::ios::binary);
  out << "$TEXT generated model\n  of assemblies of ten objects\n$DATA\nUNITS = mm\nSPACE = 1.0\n";
  char text[512];
  for (int i = 0; i < objects; ++i) {
    const int assembly = i / 10 + 1;
    const int child = i % 10;
    if (child == 0) {
      std::snprintf(text, sizeof text,
                    "<%d> Assembly %d\n$AXIS TRAX = %g TRAY = 0.25 ROTZ = %d # placement\n",
                    assembly, assembly, assembly * 0.5, assembly % 360);
      out << text;
      continue;
    }
    std::snprintf(text, sizeof text, "<%d,%d> Panel %d\n$AXIS TRAZ = %g ROTX = 15\n", assembly,
                  child, i, child * 0.1);
    out << text;
    if (child == 9) {
      std::snprintf(text, sizeof text, "$COPY OBJECT = <%d,1>\n", assembly);
    } else {
      const int kind = child == 8 && assembly % 2 == 0 ? 8 : child - 1;
      std::snprintf(text, sizeof text, kShapes[kind], i, 1.0 + (i % 977) * 0.001);
    }
    out << text;
    std::snprintf(text, sizeof text,
                  "$INFO COLOUR = %s\n"
                  "$THERMAL ALPHA=(0.2,0.3) EPSILON=(0.85,0.8) THICK=0.002 NAME=%d # surface\n"
                  "$C_PROPERTY C_MATERIAL = ALU\n",
                  i % 2 == 0 ? "BLUE" : "RED", i);
    out << text;
  }
  out << "$END\n";
}

// The minor page faults of the calling thread so far: first touches of pages.
long MinorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_minflt;
}

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("thermica");
  return files;
}

void ReadThermicaFile(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const std::string path = Files().Path("model_" + std::to_string(objects) + ".thm");
  WriteModel(path, objects);
  Brenn::CThermicaModel& model = Brenn::CThermicaModel::Instance();
  // Page faults of the first pass and of the later ones: whether a warm pass
  // touches fresh pages depends on whether the allocator gave the freed model
  // back to the system.
  long faults[2] = {0, 0};
  int passes = 0;
  bench_support::CompareWithReference(
      state, "thermica", objects,
      [&] { benchmark::DoNotOptimize(bench_support::GetlineBytes(path)); },
      [&] {
        // The model is emptied in the pass, so that the heap peak is the
        // whole model's and each pass pays for freeing the model it built.
        const long before = MinorFaults();
        const Brenn::ThermicaReadResult result = Brenn::ReadThermicaFile(path);
        const bool whole = result.opened && !result.stopped && result.warnings == 0 &&
                           model.GetObjects().size() == static_cast<std::size_t>(objects);
        model.Clear();
        faults[passes++ == 0 ? 0 : 1] += MinorFaults() - before;
        return whole;
      });
  state.counters["faults_cold_per_1k"] = static_cast<double>(faults[0]) * 1000.0 / objects;
  if (passes > 1)
    state.counters["faults_warm_per_1k"] =
        static_cast<double>(faults[1]) / (passes - 1) * 1000.0 / objects;
  std::remove(path.c_str());
}
BENCHMARK(ReadThermicaFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Warm CPU times of the getline loop and of the read, at a size and at ten
// times that size.
struct KeptFigures {
  double refMs[2];
  double oursMs[2];
  bool whole;
};

// The same comparison at a size and at ten times the size, side by side, in a
// child whose allocator keeps what is freed for the next run (as a host's grown
// heap does): no warm run touches fresh pages, so what is left is the reading
// work. The first run of each size fills the heap and is left out of the means.
void ReadThermicaFileKeptMemory(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int sizes[2] = {objects, 10 * objects};
  std::string paths[2];
  for (int s = 0; s < 2; ++s) {
    paths[s] = Files().Path("kept_" + std::to_string(sizes[s]) + ".thm");
    WriteModel(paths[s], sizes[s]);
  }
  constexpr int kRuns = 5;
  KeptFigures figures{};
  for (auto _ : state) {
    figures = bench_support::InChild<KeptFigures>([&] {
      bench_support::KeepFreedMemory();
      Brenn::CThermicaModel& model = Brenn::CThermicaModel::Instance();
      KeptFigures kept{};
      kept.whole = true;
      for (int run = 0; run < kRuns; ++run) {
        for (int s = 0; s < 2; ++s) {
          double start = bench_support::ThreadCpuMilliseconds();
          benchmark::DoNotOptimize(bench_support::GetlineBytes(paths[s]));
          const double ref = bench_support::ThreadCpuMilliseconds() - start;
          start = bench_support::ThreadCpuMilliseconds();
          const Brenn::ThermicaReadResult result = Brenn::ReadThermicaFile(paths[s]);
          kept.whole = kept.whole && result.opened && !result.stopped && result.warnings == 0 &&
                       model.GetObjects().size() == static_cast<std::size_t>(sizes[s]);
          model.Clear();
          const double ours = bench_support::ThreadCpuMilliseconds() - start;
          if (run == 0) continue;
          kept.refMs[s] += ref / (kRuns - 1);
          kept.oursMs[s] += ours / (kRuns - 1);
        }
      }
      return kept;
    });
    if (!figures.whole) {
      state.SkipWithError("the generated file did not read back whole in the child");
      break;
    }
    state.SetIterationTime(figures.oursMs[0] / 1000.0);
  }
  state.counters["objects"] = objects;
  state.counters["kept_ref_ms"] = figures.refMs[0];
  state.counters["kept_ours_ms"] = figures.oursMs[0];
  state.counters["kept_ratio_warm"] = figures.oursMs[0] / figures.refMs[0];
  state.counters["kept_ref10x_ms"] = figures.refMs[1];
  state.counters["kept_ours10x_ms"] = figures.oursMs[1];
  state.counters["kept_ratio10x_warm"] = figures.oursMs[1] / figures.refMs[1];
  // Linearity: ten times the size against the size, ours and the reference's.
  state.counters["kept_x_vs_tenth"] = figures.oursMs[1] / figures.oursMs[0];
  state.counters["kept_ref_x_vs_tenth"] = figures.refMs[1] / figures.refMs[0];
  for (const std::string& path : paths) std::remove(path.c_str());
}
BENCHMARK(ReadThermicaFileKeptMemory)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The scanner alone over the same files: the share of the read spent cutting
// tokens.
void ScanOnly(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const std::string path = Files().Path("scan_" + std::to_string(objects) + ".thm");
  WriteModel(path, objects);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    Brenn::ThermicaScanner scanner(in);
    long count = 0;
    while (Brenn::thmk_lex(scanner) != 0) ++count;
    benchmark::DoNotOptimize(count);
  }
  state.counters["us_per_object"] = benchmark::Counter(
      static_cast<double>(objects) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  std::remove(path.c_str());
}
BENCHMARK(ScanOnly)->Arg(100000)->Unit(benchmark::kMillisecond);

// The instructions of one pass under callgrind: counting starts afresh before
// the pass and is written out after it under the pass's label. Nothing
// without callgrind.
void StartInstructions() {
#ifdef THERMICA_BENCH_CALLGRIND
  CALLGRIND_ZERO_STATS;
#endif
}
void DumpInstructions(const std::string& label) {
#ifdef THERMICA_BENCH_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(label.c_str());
#else
  static_cast<void>(label);
#endif
}

// What one pass used: CPU time of the thread (user and system, from the
// thread's CPU clock), the system part of it and the minor page faults (from
// the thread's usage, whose split of the time is sampled at the scheduler's
// ticks: the system part is a rough figure), and the heap peak above what was
// live before it.
struct PassUse {
  double ms = 0.0;
  double systemMs = 0.0;
  double faults = 0.0;
  double heapPeak = 0.0;
  double Ms() const { return ms; }
};

template <class Run>
PassUse Measure(const std::string& label, Run run) {
  const std::size_t live = bench_support::HeapLive();
  bench_support::ResetHeapPeak();
  StartInstructions();
  const bench_support::ThreadUsage before = bench_support::UsageNow();
  const double start = bench_support::ThreadCpuMilliseconds();
  run();
  const double ms = bench_support::ThreadCpuMilliseconds() - start;
  const bench_support::ThreadUsage used = bench_support::UsageSince(before);
  DumpInstructions(label);
  PassUse use;
  use.ms = ms;
  use.systemMs = used.systemMs;
  use.faults = used.faults;
  use.heapPeak = static_cast<double>(bench_support::HeapPeak() - live);
  return use;
}

// The getline pass, then a first write to every page of bytes of fresh
// memory (ordinary pages): a reader that keeps that many bytes can go no
// faster than this.
std::size_t FloorPass(const std::string& path, std::size_t bytes) {
  const std::size_t read = bench_support::GetlineBytes(path);
  benchmark::DoNotOptimize(bench_support::FreshPagesMs(bytes));
  return read;
}

// The passes of one size, from a fresh process.
struct SizeFigures {
  bool whole = false;
  PassUse getline;
  PassUse floor;
  PassUse oursCold;
  PassUse getlineWarm;
  PassUse oursWarm;
  double keptBytes = 0.0;  // what the model holds after the read
  double rssKb = 0.0;      // peak resident size of the process
};

SizeFigures MeasureSize(const std::string& path, int objects, const std::string& tag) {
  return bench_support::InChild<SizeFigures>([&] {
    Brenn::CThermicaModel& model = Brenn::CThermicaModel::Instance();
    SizeFigures figures;
    const auto read = [&] {
      const Brenn::ThermicaReadResult result = Brenn::ReadThermicaFile(path);
      return result.opened && !result.stopped && result.warnings == 0 &&
             model.GetObjects().size() == static_cast<std::size_t>(objects);
    };
    // The file is read once first, so that every pass finds it in the page
    // cache.
    benchmark::DoNotOptimize(bench_support::GetlineBytes(path));
    figures.getline = Measure("getline " + tag, [&] {
      benchmark::DoNotOptimize(bench_support::GetlineBytes(path));
    });
    const std::size_t live = bench_support::HeapLive();
    bool whole = false;
    figures.oursCold = Measure("reader " + tag, [&] { whole = read(); });
    figures.keptBytes = static_cast<double>(bench_support::HeapLive() - live);
    const auto kept = static_cast<std::size_t>(figures.keptBytes);
    figures.floor = Measure("floor " + tag, [&] {
      benchmark::DoNotOptimize(FloorPass(path, kept));
    });
    // Warm: the model emptied keeps its memory for the next read.
    model.Clear();
    figures.getlineWarm = Measure("getline-warm " + tag, [&] {
      benchmark::DoNotOptimize(bench_support::GetlineBytes(path));
    });
    bool wholeWarm = false;
    figures.oursWarm = Measure("reader-warm " + tag, [&] { wholeWarm = read(); });
    model.Clear();
    figures.whole = whole && wholeWarm;
    figures.rssKb = static_cast<double>(bench_support::PeakRssKb());
    return figures;
  });
}

// The getline pass, the floor and the reader at a size (1x) and at ten times
// it (10x), each size from a fresh process. Counters, per size (suffix 1x or
// 10x):
//   getline_ms, floor_ms, ours_ms      CPU time (user + system) of the pass
//   ratio_ours, ratio_floor            ours_ms and floor_ms over getline_ms
//   *_sys_ms                           the system part of that time (page faults;
//                                      sampled at scheduler ticks, rough)
//   *_faults                           minor page faults of the pass
//   ours_heap_MiB, kept_MiB            heap peak of the read, heap the model keeps
//                                      (the floor writes to kept_MiB of fresh pages)
//   kept_B_per_object                  what the model keeps per object
//   rss_MiB                            peak resident size of the process
//   getline_warm_ms, ours_warm_ms, ratio_ours_warm, ours_warm_faults
//                                      a second read of a model emptied before
//                                      it (its memory kept)
void ReadThermicaSideBySide(benchmark::State& state) {
  const int objects = static_cast<int>(state.range(0));
  const int sizes[2] = {objects, 10 * objects};
  const char* const tags[2] = {"1x", "10x"};
  std::string paths[2];
  for (int s = 0; s < 2; ++s) {
    paths[s] = Files().Path("side_" + std::to_string(sizes[s]) + ".thm");
    WriteModel(paths[s], sizes[s]);
  }
  SizeFigures figures[2];
  for (auto _ : state) {
    for (int s = 0; s < 2; ++s) figures[s] = MeasureSize(paths[s], sizes[s], tags[s]);
    if (!figures[0].whole || !figures[1].whole) {
      state.SkipWithError("a generated file did not read back whole");
      break;
    }
    state.SetIterationTime((figures[0].oursCold.Ms() + figures[1].oursCold.Ms()) / 1000.0);
  }
  const double mib = 1024.0 * 1024.0;
  state.counters["objects"] = objects;
  for (int s = 0; s < 2; ++s) {
    const SizeFigures& f = figures[s];
    const std::string t = tags[s];
    state.counters["getline_ms_" + t] = f.getline.Ms();
    state.counters["floor_ms_" + t] = f.floor.Ms();
    state.counters["ours_ms_" + t] = f.oursCold.Ms();
    state.counters["ratio_floor_" + t] = f.floor.Ms() / f.getline.Ms();
    state.counters["ratio_ours_" + t] = f.oursCold.Ms() / f.getline.Ms();
    state.counters["getline_sys_ms_" + t] = f.getline.systemMs;
    state.counters["floor_sys_ms_" + t] = f.floor.systemMs;
    state.counters["ours_sys_ms_" + t] = f.oursCold.systemMs;
    state.counters["getline_faults_" + t] = f.getline.faults;
    state.counters["floor_faults_" + t] = f.floor.faults;
    state.counters["ours_faults_" + t] = f.oursCold.faults;
    state.counters["ours_heap_MiB_" + t] = f.oursCold.heapPeak / mib;
    state.counters["kept_MiB_" + t] = f.keptBytes / mib;
    state.counters["kept_B_per_object_" + t] = f.keptBytes / sizes[s];
    state.counters["rss_MiB_" + t] = f.rssKb / 1024.0;
    state.counters["getline_warm_ms_" + t] = f.getlineWarm.Ms();
    state.counters["ours_warm_ms_" + t] = f.oursWarm.Ms();
    state.counters["ratio_ours_warm_" + t] = f.oursWarm.Ms() / f.getlineWarm.Ms();
    state.counters["ours_warm_faults_" + t] = f.oursWarm.faults;
  }
  for (const std::string& path : paths) std::remove(path.c_str());
}
BENCHMARK(ReadThermicaSideBySide)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
