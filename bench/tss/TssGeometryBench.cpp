// Reading generated TSS geometry files of 10,000, 100,000 and 1,000,000
// primitives against a plain std::getline loop over the same file, in the same
// run (see bench/support/ReaderVsReference.h for the counters). The records
// cycle through every primitive kind the reader keeps, laid out as the writer
// lays them out: assemblies of 100 records with units and a placement, each
// record with its parameters or points, mesh counts, material, opticals, sides
// and a placement; one record in ten gives a value as an expression over a
// variable of the preamble. ReadGeometryTenfold shows the cost at ten times
// the size beside the cost at the size, measured in the same iterations.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "bench/support/ReaderVsReference.h"
#include "tss/reader/TssModel.h"

namespace {

const char* const kRecords[] = {
    "box bx%d\nparam= 6, %g, 2, 3\n",
    "rectangle rc%d\nparam= 0.5, 0, %g, 0, 1\nnbeta= 3\nngamma= 2\n",
    "cone cn%d\nparam= 0.5, 1, %g, 0, 270\nnbeta= 4\nngamma= 2\n",
    "cylinder cy%d\nparam= 0.4, 0.5, %g, 10, 350\nnbeta= 6\nngamma= 2\n",
    "sphere sp%d\nparam= 2, -1, %g, 0, 300\nnbeta= 8\nngamma= 4\n",
    "disc dc%d\nparam= 0.5, 1.5, %g, 0, 360\nnbeta= 9\nngamma= 2\n",
    "paraboloid pb%d\nparam= 1, 2, 1, %g, 0, 360\nnbeta= 10\nngamma= 3\n",
    "torus tr%d\nparam= 3, 1, 0, 360, 0, %g\nnbeta= 12\nngamma= 6\n",
    "trapezoid tp%d\nparam= 0.5, 1.5, 60, %g\nnbeta= 2\nngamma= 3\n",
    "quadrilateral qd%d\np1= 0, 0, 0\np2= 2, 0, 0\np3= 2, 1, %g\np4= 0, 1, 0\nnbeta= 3\n"
    "ngamma= 2\n",
    "triangle tg%d\np1= 0, 0, 0\np2= 1, 0, 0\np3= 0, 1, %g\nnbeta= 2\nngamma= 2\n",
    "polygon pg%d\nn= 5\np1= 0, 0, 0\np2= 1, 0, 0\np3= 1.5, %g, 0\np4= 1, 2, 0\np5= 0, 2, 0\n",
    "brick bk%d\nparam= 1, 2, %g\n",
};
constexpr int kKinds = static_cast<int>(sizeof kRecords / sizeof kRecords[0]);

void WriteGeometry(const std::string& path, int primitives) {
  std::ofstream out(path, std::ios::binary);
  out << "# generated radiation model\n*define/global r=0.5\n*define/global h=2*r\n";
  char text[512];
  for (int i = 0; i < primitives; ++i) {
    if (i % 100 == 0) out << "assembly group" << i / 100 << "\nunits= meters\ntx= 1\nrot3= z, 15\n";
    std::snprintf(text, sizeof text, kRecords[i % kKinds], i, 1.0 + (i % 977) * 0.001);
    out << text;
    const char* active = i % 3 == 0 ? "out" : i % 3 == 1 ? "in" : "both";
    std::snprintf(text, sizeof text,
                  "material= \"Alu\"\noptics= \"White\", \"black\"\nactive= %s\n"
                  "thickness= 0.002\ntx= %g\nty= %s\ntz= 0.25\nrot1= z, %d\n",
                  active, i * 0.01, i % 10 == 0 ? "\"h*1.5\"" : "2", i % 360);
    out << text;
    if (i % 100 == 99 || i + 1 == primitives) out << "end\n";
  }
}

// Swallows what the reader prints.
class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("tss");
  return files;
}

void ReadGeometryFile(benchmark::State& state) {
  const int primitives = static_cast<int>(state.range(0));
  const std::string path = Files().Path("geometry_" + std::to_string(primitives) + ".tss");
  WriteGeometry(path, primitives);
  NullBuffer null;
  std::streambuf* const old = std::cout.rdbuf(&null);
  bench_support::CompareWithReference(
      state, "tss", primitives,
      [&] { benchmark::DoNotOptimize(bench_support::GetlineBytes(path)); },
      [&] {
        Brenn::tssModel model;
        return model.ReadGeometryFile(path.c_str()) == 0 &&
               model.PrimitiveCount() == static_cast<std::size_t>(primitives);
      });
  std::cout.rdbuf(old);
  std::remove(path.c_str());
}

// Linearity measured side by side: every iteration reads the file of n
// primitives and the one of 10 n, one after the other, so that both see the
// same load on a shared machine; the same for the getline loop. Warm passes
// only (one of each size runs first).
//   x_tenfold      reader CPU time at 10 n over that at n
//   ref_x_tenfold  the same for the getline loop
void ReadGeometryTenfold(benchmark::State& state) {
  const int small = static_cast<int>(state.range(0));
  const int large = 10 * small;
  const std::string smallPath = Files().Path("tenfold_" + std::to_string(small) + ".tss");
  const std::string largePath = Files().Path("tenfold_" + std::to_string(large) + ".tss");
  WriteGeometry(smallPath, small);
  WriteGeometry(largePath, large);
  NullBuffer null;
  std::streambuf* const old = std::cout.rdbuf(&null);
  auto read = [](const std::string& path, int primitives) {
    Brenn::tssModel model;
    return model.ReadGeometryFile(path.c_str()) == 0 &&
           model.PrimitiveCount() == static_cast<std::size_t>(primitives);
  };
  auto reference = [](const std::string& path) {
    benchmark::DoNotOptimize(bench_support::GetlineBytes(path));
  };
  bool whole = read(smallPath, small) && read(largePath, large);
  double ours[2] = {0.0, 0.0};
  double ref[2] = {0.0, 0.0};
  for (auto _ : state) {
    const double start = bench_support::ThreadCpuMilliseconds();
    reference(smallPath);
    const double refSmall = bench_support::ThreadCpuMilliseconds();
    whole = read(smallPath, small) && whole;
    const double oursSmall = bench_support::ThreadCpuMilliseconds();
    reference(largePath);
    const double refLarge = bench_support::ThreadCpuMilliseconds();
    whole = read(largePath, large) && whole;
    const double oursLarge = bench_support::ThreadCpuMilliseconds();
    ref[0] += refSmall - start;
    ours[0] += oursSmall - refSmall;
    ref[1] += refLarge - oursSmall;
    ours[1] += oursLarge - refLarge;
    state.SetIterationTime((oursLarge - start) / 1000.0);
  }
  std::cout.rdbuf(old);
  std::remove(smallPath.c_str());
  std::remove(largePath.c_str());
  if (!whole) {
    state.SkipWithError("a generated file did not read back whole");
    return;
  }
  state.counters["objects"] = small;
  state.counters["x_tenfold"] = ours[1] / ours[0];
  state.counters["ref_x_tenfold"] = ref[1] / ref[0];
}

BENCHMARK(ReadGeometryFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(ReadGeometryTenfold)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
