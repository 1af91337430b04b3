// Reading a generated TSS geometry file of 10,000 and of 100,000 primitives
// (boxes, cones and quadrilaterals in assemblies, as a writer lays them out).
// The cost should grow linearly: the larger file at most 12 times the smaller.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "tss/reader/TssModel.h"

namespace {

std::string GeometryText(int primitives) {
  std::string text = "*define/global r=0.5\nassembly model\nunits= meters\n";
  for (int i = 0; i < primitives; ++i) {
    if (i % 100 == 0) text += "assembly group" + std::to_string(i) + "\ntx= 1\nrot3= z, 15\n";
    const std::string n = std::to_string(i);
    switch (i % 3) {
      case 0:
        text += "\nbox b" + n + "\nparam= \"6\", \"1\", \"2\", \"3\"\n";
        break;
      case 1:
        text += "\ncone c" + n + "\nparam= \"r\", \"1\", \"2\", \"0\", \"360\"\nnbeta= 2\n";
        break;
      default:
        text += "\nquadrilateral q" + n +
                "\np1= \"0\", \"0\", \"0\"\np2= \"1\", \"0\", \"0\"\np3= \"1\", \"1\", \"0\"\n"
                "p4= \"0\", \"1\", \"0\"\n";
    }
    text += "tx= \"" + n +
            "\" ty= \"0.5\" tz= \"0\"\nrot1= x, 90\nmaterial=\"steel\"\n"
            "optics=\"white\", \"black\"\nactive= BOTH sides= SINGLE\nthickness=\"0.001\"\n";
    if (i % 100 == 99) text += "end\n";
  }
  return text + "end\n";
}

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
};

void ReadGeometryFile(benchmark::State& state) {
  const int primitives = static_cast<int>(state.range(0));
  const std::string path =
      "/tmp/tss_bench_" + std::to_string(::getpid()) + "_" + std::to_string(primitives) + ".tss";
  {
    std::ofstream out(path, std::ios::binary);
    out << GeometryText(primitives);
  }
  NullBuffer null;
  std::streambuf* const old = std::cout.rdbuf(&null);
  for (auto _ : state) {
    Brenn::tssModel model;
    if (model.ReadGeometryFile(path.c_str()) != 0 ||
        model.PrimitiveCount() != static_cast<std::size_t>(primitives))
      state.SkipWithError("geometry file not read");
    benchmark::DoNotOptimize(model.PrimitiveCount());
  }
  std::cout.rdbuf(old);
  std::remove(path.c_str());
  state.SetItemsProcessed(state.iterations() * primitives);
}

// The machine is shared: the minimum of the repetitions is the figure to
// compare, the mean shows the noise.
BENCHMARK(ReadGeometryFile)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min",
                        [](const std::vector<double>& v) {
                          return *std::min_element(v.begin(), v.end());
                        })
    ->ReportAggregatesOnly(true);

}  // namespace
