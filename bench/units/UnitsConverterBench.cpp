// Cost per value of converting by quantity id, against a plain multiply of the
// same values in the same run. Every benchmark works on ten million values and
// reports time_per_value.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/units/UnitsConverter.h"

namespace {

constexpr int kCount = 10000000;

const std::vector<double>& Input() {
  static const std::vector<double> values = [] {
    std::vector<double> v(kCount);
    for (int i = 0; i < kCount; ++i) v[i] = 0.001 * (i % 100000) - 20.0;
    return v;
  }();
  return values;
}

// Items per second, and the time per value (printed with its SI prefix, e.g. 690ps).
void SetCounters(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kCount);
  state.counters["time_per_value"] = benchmark::Counter(
      kCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

Brenn::UnitsConverter& MetricToInch() {
  Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  converter.SetSystems(0, 10);
  return converter;
}

void PlainMultiply(benchmark::State& state) {
  const std::vector<double>& in = Input();
  std::vector<double> out(kCount);
  double factor = 39.370078740157474;
  benchmark::DoNotOptimize(factor);
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) out[i] = factor * in[i];
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state);
}
BENCHMARK(PlainMultiply)->Unit(benchmark::kMillisecond);

// One call for the whole array, as the readers of host arrays and tables do.
void ConvertValuesById(benchmark::State& state) {
  const int quantity = static_cast<int>(state.range(0));
  const std::vector<double>& in = Input();
  std::vector<double> out(kCount);
  const Brenn::UnitsConverter& converter = MetricToInch();
  for (auto _ : state) {
    converter.ConvertValues(quantity, kCount, in.data(), out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state);
}
BENCHMARK(ConvertValuesById)->Arg(30)->Arg(3)->Unit(benchmark::kMillisecond);

// One call per value, as the typed property getters do.
void ConvertById(benchmark::State& state) {
  const int quantity = static_cast<int>(state.range(0));
  const std::vector<double>& in = Input();
  std::vector<double> out(kCount);
  const Brenn::UnitsConverter& converter = MetricToInch();
  for (auto _ : state) {
    for (int i = 0; i < kCount; ++i) out[i] = converter.Convert(quantity, in[i]);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state);
}
BENCHMARK(ConvertById)->Arg(30)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
