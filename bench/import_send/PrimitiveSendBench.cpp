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
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "bench/support/BenchFiles.h"
#include "bench/import_send/SendSupport.h"
#include "bench/support/BenchSupport.h"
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
  out << "BEGIN_MODEL m\nOPTICAL White = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n";
  for (int i = 0; i < count; ++i)
    out << "SHELL P" << i << " = SHELL_RECTANGLE(point1 = [" << i << ", 0, 0], point2 = [" << i
        << ".5, 0, 0], point4 = [" << i
        << ", 2, 0], nodes1 = 2, nodes2 = 1, opt1 = White, side1 = \"ACTIVE\", "
           "side2 = \"ACTIVE\");\n";
  std::string model = "m = ";
  for (int g = 0; g < count; g += 100) {
    out << "SHELL G" << g << " = P" << g;
    for (int i = g + 1; i < count && i < g + 100; ++i) out << " + P" << i;
    out << ";\n";
    model += (g == 0 ? "G" : " + G") + std::to_string(g);
  }
  out << model << ";\nEND_MODEL\n";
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

BENCHMARK(BM_SendPrimitives)
    ->Arg(3000)
    ->Arg(30000)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
