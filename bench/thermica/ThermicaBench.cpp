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
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <fstream>
#include <string>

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

}  // namespace
