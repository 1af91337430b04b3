// Reading a generated Thermica geometry file of 10,000 and of 100,000 shapes,
// and scanning it alone.
// Each object carries a placement, one shape with a mesh and named points,
// thermal values and a material, so every part of the reader is exercised.
// The cost per shape (us_per_shape) should stay nearly flat between the two
// sizes: reading is one pass, and the model's table grows by n log n.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"
#include "thermica/reader/ThermicaScanner.h"

namespace {

std::string WriteModel(int shapes) {
  const std::string path =
      "/tmp/brenn_thermica_bench_" + std::to_string(getpid()) + "_" + std::to_string(shapes);
  std::ofstream out(path, std::ios::binary);
  out << "$TEXT generated model\n$DATA\nUNITS = mm\nSPACE = 1.0\n";
  for (int i = 1; i <= shapes; ++i) {
    out << "<" << (i % 100 + 1) << "," << i << "> Panel " << i << "\n"
        << "$AXIS TRAX = " << i * 0.5 << " ROTZ = " << (i % 360) << "\n"
        << "$TSHAPE POINT/A(0,0,0) POINT/B(" << i << ",0,0)\n"
        << "  RECTANGLE / r" << i << " P1=A P2=B P3=(0,1.25,0) &\n"
        << "  TMESH NODE=(4,2) ELEM=(3,1) SIDE=POS\n"
        << "$INFO COLOUR = BLUE\n"
        << "$THERMAL ALPHA=(0.2,0.3) EPSILON=0.85 THICK=0.002 # surface\n"
        << "$C_PROPERTY C_MATERIAL = ALU\n";
  }
  out << "$END\n";
  return path;
}

// Microseconds per shape, from the mean time of an iteration.
void ReportPerShape(benchmark::State& state, int shapes) {
  state.counters["us_per_shape"] = benchmark::Counter(
      static_cast<double>(shapes) * 1e-6,
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ReadThermicaFile(benchmark::State& state) {
  const int shapes = static_cast<int>(state.range(0));
  const std::string path = WriteModel(shapes);
  std::ostream sink(nullptr);
  Brenn::SetThermicaMessages(&sink);
  // One read before timing, so that both sizes run on a heap that already
  // holds a model of their size (the first read of a process pays for fresh
  // pages).
  Brenn::ReadThermicaFile(path);
  for (auto _ : state) {
    const Brenn::ThermicaReadResult result = Brenn::ReadThermicaFile(path);
    if (result.warnings != 0 || result.stopped ||
        Brenn::CThermicaModel::Instance().GetObjects().size() != static_cast<size_t>(shapes))
      state.SkipWithError("the generated model did not read back whole");
  }
  Brenn::SetThermicaMessages(nullptr);
  Brenn::CThermicaModel::Instance().Clear();
  state.SetItemsProcessed(state.iterations() * shapes);
  ReportPerShape(state, shapes);
  std::remove(path.c_str());
}
BENCHMARK(BM_ReadThermicaFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

// The scanner alone over the same files: the share of the read spent
// cutting tokens.
void BM_ScanOnly(benchmark::State& state) {
  const int shapes = static_cast<int>(state.range(0));
  const std::string path = WriteModel(shapes);
  for (auto _ : state) {
    std::ifstream in(path, std::ios::binary);
    Brenn::ThermicaScanner scanner(in);
    long count = 0;
    while (Brenn::thmk_lex(scanner) != 0) ++count;
    benchmark::DoNotOptimize(count);
  }
  ReportPerShape(state, shapes);
  std::remove(path.c_str());
}
BENCHMARK(BM_ScanOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace
