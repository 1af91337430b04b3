// Our own ESARAD, TSS and Thermica exports of 50,000 and 100,000 primitives
// read back, as a user runs it: vornhost imports a generated ESARAD model of
// that many rectangles, exports it in the row's format, and the benchmark then
// times the import of that exported file (the exporter's own output: the
// ESARAD one builds the model up fifty members a statement, model = model +
// ...;, the TSS one comes with its material and optical files) beside the
// reference, vornhost loading the state the first import saved and doing
// nothing else with it (the command "version").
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
//   written, read      the primitives the export wrote, those read back
//   back_x_vs_half     at 100,000: the read-back time over that of the row at
//                      50,000 (2 when the cost is linear)
// Measure on an idle machine (check `uptime`). BRENN_BENCH_VORNHOST names
// another vornhost to measure (the plug-in beside it is the one it opens).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <utility>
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

// A format of the export read back: its --rad-type, the extension of its file,
// how its file starts each primitive, and the words its import prints before
// the count of primitives read.
struct Format {
  const char* name;
  const char* extension;
  const char* primitiveStart;
  const char* countWords;
};

const Format kFormats[] = {
    {"ESARAD", "esa", "\nSHELL ", "Nb of primitives read= "},
    {"TSS", "tss", "\nrectangle ", "Number of primitives read: "},
    {"Thermica", "thm", "RECTANGLE/", "Number of primitives read= "},
};

// Occurrences of what in the file, read in pieces: the benchmark's own peak
// stays small, since a child started from it counts that peak as its own
// (its memory is the benchmark's until it runs vornhost).
int Count(const std::string& path, const std::string& what) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> piece(1 << 16);
  std::string window;
  int n = 0;
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount());
    if (got == 0) break;
    window.append(piece.data(), got);
    for (std::size_t at = window.find(what); at != std::string::npos;
         at = window.find(what, at + 1))
      ++n;
    // What could begin an occurrence cut by the piece's end is kept.
    const std::size_t keep = std::min(window.size(), what.size() - 1);
    window.erase(0, window.size() - keep);
  }
  return n;
}

// The text of a small file (an import's output).
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The number after the format's count words in an import's output; -1 when
// there is none.
int PrimitivesRead(const Format& format, const std::string& output) {
  const std::string key = format.countWords;
  const std::size_t at = output.find(key);
  return at == std::string::npos ? -1 : std::atoi(output.c_str() + at + key.size());
}

double CpuSeconds(const ProcessRun& run) { return run.userS + run.sysS; }

std::map<std::pair<std::string, int>, double>& Earlier() {
  static std::map<std::pair<std::string, int>, double> backSeconds;
  return backSeconds;
}

void BM_ReadBack(benchmark::State& state) {
  const Format& format = kFormats[state.range(0)];
  const int n = static_cast<int>(state.range(1));
  state.SetLabel(format.name);
  const std::string stem = "esa_" + std::to_string(n);
  const std::string model = Files().Path(stem + ".esa");
  const std::string saved = Files().Path(stem + ".xml");
  const std::string out = stem + "_out";
  const std::string written = Files().Path(out + "." + format.extension);
  const std::string materials = Files().Path(out + ".mat");
  const std::string opticals = Files().Path(out + ".opt");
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
  std::vector<std::string> exportRun = {
      host,         "--state",   saved,      "export", "--type", "Radiation Model",
      "--rad-type", format.name, "--target", written};
  const std::vector<std::string> reference = {host, "--state", saved, "version"};
  std::vector<std::string> readBack = {host, "--save",     back,        "import", "--type",
                                       "6",  "--rad-type", format.name, "--file", written};
  if (std::string(format.name) == "TSS")
    for (std::vector<std::string>* run : {&exportRun, &readBack})
      run->insert(run->end(), {"--mat", materials, "--opt", opticals});
  if (!RunOnce(import, quiet, quiet).ok || !RunOnce(exportRun, quiet, quiet).ok) {
    state.SkipWithError("the model did not import or export");
    return;
  }
  const int shells = Count(written, format.primitiveStart);
  // The ESARAD model takes the name of the file written.
  const bool esarad = std::string(format.name) == "ESARAD";
  const int statements = esarad ? Count(written, "\n" + out + " = " + out + " + ") : 1;
  const int held = Count(saved, "reference-name=\"Rectangle Primitive\"");
  if (shells != n || held != n || statements == 0) {
    state.SkipWithError(esarad ? "the export did not write every primitive, fifty a statement"
                               : "the export did not write every primitive");
    return;
  }
  // Every run of the import reads the file back whole.
  const auto whole = [&](const ProcessRun& run, int& read) {
    const std::string text = ReadText(output);
    read = PrimitivesRead(format, text);
    return run.ok && read == n && text.find("No errors found") != std::string::npos &&
           Count(back, "reference-name=\"Rectangle Primitive\"") == n;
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
  const auto half = Earlier().find({format.name, n / 2});
  if (half != Earlier().end()) state.counters["back_x_vs_half"] = Median(impS) / half->second;
  Earlier()[{format.name, n}] = Median(impS);
}

BENCHMARK(BM_ReadBack)
    ->ArgsProduct({{0, 1, 2}, {50000, 100000}})
    ->ArgNames({"format", "primitives"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
