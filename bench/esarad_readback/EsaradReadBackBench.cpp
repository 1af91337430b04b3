// Our own ESARAD export of 50,000 and 100,000 primitives read back, as a user
// runs it: vornhost imports a generated model of that many rectangles, exports
// it to ESARAD, and the benchmark then times the import of that exported file
// (the exporter's own output, which builds the model up fifty members a
// statement: model = model + ...;) beside the reference, vornhost loading the
// state the first import saved and doing nothing else with it (the command
// "version").
//
// A row fails (SkipWithError) unless every read-back import ends clean ("No
// errors found"), reads every primitive the export wrote, and saves as many
// primitives as the host held.
//
// Counters, medians of the runs (one uncounted round first, then three):
//   ref_s, back_s      CPU time (user and system) of the reference and the
//                      read-back import
//   ref_MB, back_MB    peak resident size
//   back_KiB_per_prim  the import's peak above the reference's, per primitive
//   written, read      the shells the export wrote, the primitives read back
//   back_x_vs_half     at 100,000: the read-back time over that of the row at
//                      50,000 (2 when the cost is linear)
// Measure on an idle machine (check `uptime`). BRENN_BENCH_VORNHOST names
// another vornhost to measure (the plug-in beside it is the one it opens).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "bench/support/ProcessRuns.h"

namespace {

using bench_support::Median;
using bench_support::ProcessRun;
using bench_support::RunOnce;

std::string Vornhost() {
  const char* other = std::getenv("BRENN_BENCH_VORNHOST");
  return other != nullptr && *other != '\0' ? other : BRENN_VORNHOST;
}

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("esarad_readback");
  return files;
}

// Rectangles with a bulk and an optical set, each its own primitive leaning
// by its own slope, that the model lists fifty a statement.
void WriteModel(std::ostream& out, int primitives) {
  out << "BEGIN_MODEL m\nBULK Al = [2700, 896, 167];\n"
         "OPTICAL White = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n";
  for (int i = 0; i < primitives; ++i)
    out << "SHELL P" << i << " = SHELL_RECTANGLE(point1 = [" << i << ", 0, 0], point2 = [" << i
        << ".5, 0, " << (i % 997) * 0.001 << "], point4 = [" << i
        << ", 2, 0], nodes1 = 2, nodes2 = 1, opt1 = White, bulk = Al);\n";
  for (int g = 0; g < primitives; g += 50) {
    out << (g == 0 ? "m = " : "m = m + ") << "P" << g;
    for (int i = g + 1; i < primitives && i < g + 50; ++i) out << " + P" << i;
    out << ";\n";
  }
  out << "END_MODEL\n";
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Occurrences of what in text.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The number after "Nb of primitives read= " in an import's output; -1 when
// there is none.
int PrimitivesRead(const std::string& output) {
  const std::string key = "Nb of primitives read= ";
  const std::size_t at = output.find(key);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
}

double CpuSeconds(const ProcessRun& run) { return run.userS + run.sysS; }

std::map<int, double>& Earlier() {
  static std::map<int, double> backSeconds;
  return backSeconds;
}

void BM_EsaradReadBack(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string stem = "esa_" + std::to_string(n);
  const std::string model = Files().Path(stem + ".esa");
  const std::string saved = Files().Path(stem + ".xml");
  const std::string written = Files().Path(stem + "_out.esa");
  const std::string back = Files().Path(stem + "_back.xml");
  const std::string output = Files().Path(stem + "_back.out");
  {
    std::ofstream out(model, std::ios::binary);
    WriteModel(out, n);
  }
  // vornhost writes its logs in the working folder: that of the generated files.
  const std::string folder = model.substr(0, model.rfind('/'));
  Files().Path("jeximport.log");
  Files().Path("jexexport.log");
  if (chdir(folder.c_str()) != 0) {
    state.SkipWithError("cannot enter the folder of the generated files");
    return;
  }
  const std::string host = Vornhost();
  const std::string quiet = "/dev/null";
  const std::vector<std::string> import = {host, "--save",     saved,    "import", "--type",
                                           "6",  "--rad-type", "ESARAD", "--file", model};
  const std::vector<std::string> exportRun = {
      host,         "--state", saved,      "export", "--type", "Radiation Model",
      "--rad-type", "ESARAD",  "--target", written};
  const std::vector<std::string> reference = {host, "--state", saved, "version"};
  const std::vector<std::string> readBack = {host, "--save",     back,     "import", "--type",
                                             "6",  "--rad-type", "ESARAD", "--file", written};
  if (!RunOnce(import, quiet, quiet).ok || !RunOnce(exportRun, quiet, quiet).ok) {
    state.SkipWithError("the model did not import or export");
    return;
  }
  const std::string file = ReadText(written);
  const int shells = Count(file, "\nSHELL ");
  // The model takes the name of the file written.
  const std::string modelName = stem + "_out";
  const int statements = Count(file, "\n" + modelName + " = " + modelName + " + ");
  const int held = Count(ReadText(saved), "reference-name=\"Rectangle Primitive\"");
  if (shells != n || held != n || statements == 0) {
    state.SkipWithError("the export did not write every primitive, fifty a statement");
    return;
  }
  // Every run of the import reads the file back whole.
  const auto whole = [&](const ProcessRun& run, int& read) {
    const std::string text = ReadText(output);
    read = PrimitivesRead(text);
    return run.ok && read == n && text.find("No errors found") != std::string::npos &&
           Count(ReadText(back), "reference-name=\"Rectangle Primitive\"") == n;
  };
  int read = -1;
  if (!whole(RunOnce(readBack, output, quiet), read)) {
    state.SkipWithError("the export did not read back whole");
    return;
  }
  std::vector<ProcessRun> ref, imp;
  for (auto _ : state) {
    ref.push_back(RunOnce(reference, quiet, quiet));
    imp.push_back(RunOnce(readBack, output, quiet));
    state.SetIterationTime(CpuSeconds(imp.back()));
    if (!ref.back().ok || !whole(imp.back(), read)) {
      state.SkipWithError("a read-back run did not read the export whole");
      return;
    }
  }
  std::vector<double> refS, impS, refMb, impMb, above;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    refS.push_back(CpuSeconds(ref[i]));
    impS.push_back(CpuSeconds(imp[i]));
    refMb.push_back(ref[i].rssMb);
    impMb.push_back(imp[i].rssMb);
    above.push_back((imp[i].rssMb - ref[i].rssMb) * 1024.0 / n);
  }
  state.counters["written"] = shells;
  state.counters["read"] = read;
  state.counters["ref_s"] = Median(refS);
  state.counters["back_s"] = Median(impS);
  state.counters["ref_MB"] = Median(refMb);
  state.counters["back_MB"] = Median(impMb);
  state.counters["back_KiB_per_prim"] = Median(above);
  const auto half = Earlier().find(n / 2);
  if (half != Earlier().end()) state.counters["back_x_vs_half"] = Median(impS) / half->second;
  Earlier()[n] = Median(impS);
}

BENCHMARK(BM_EsaradReadBack)
    ->Arg(50000)
    ->Arg(100000)
    ->ArgNames({"primitives"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
