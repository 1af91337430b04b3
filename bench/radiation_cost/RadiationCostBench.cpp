// The import and the export of generated radiation models of 5,000 and 50,000
// primitives in each of TSS, ESARAD and Thermica, as a user runs them: vornhost
// in a process of its own, with the kernel's accounting of each finished run.
//
// The reference beside them is the host's own state: vornhost loading the
// state that the import saved and doing nothing else with it (the command
// "version"). An export runs over that same state, so its time and peak above
// the reference are the export's own; an import starts from an empty host and
// ends holding that model.
//
// Every primitive lies in a coordinate system of its own (the TSS and
// Thermica placements turn each by its own angle; the ESARAD rectangles lean
// each by its own slope), so that whatever the writers look up per primitive
// meets as many systems as primitives.
//
// Each row is one format at one size; each iteration runs the reference, the
// import and the export once, in turn (one uncounted round first): five
// iterations at 5,000, three at 50,000, so that a run slowed by other work on
// the machine moves no median. Counters, medians of the runs:
//   ref_s, imp_s, exp_s        CPU time (user and system) of the reference,
//                              the import and the export
//   ref_MB, imp_MB, exp_MB     peak resident size
//   imp_faults_per_prim        minor page faults of the import above those of
//                              the reference, per primitive (the fresh memory
//                              it writes: the system time follows them)
//   exp_KiB_per_prim           the export's peak above the reference's, per
//                              primitive (pair by pair)
//   imp_KiB_per_prim           the import's peak above the reference's
//   *_x_paired                 at 50,000: the median over the iterations of
//                              the time over that of the 5,000 run just before
//                              (the same load met both)
//   *_x_fastest                at 50,000: the fastest run over the fastest
//                              of the runs at 5,000 paired with them (the
//                              runs other work on the machine slowed least)
//   *_x_vs_tenth               at 50,000: the time over that of the row at
//                              5,000 run before it (10 when the cost is linear);
//                              exp_own_x_vs_tenth for the export's time above
//                              the reference (the median of that of each
//                              export over the reference run just before it,
//                              which met the same load)
// Measure on an idle machine (check `uptime`). BRENN_BENCH_VORNHOST names
// another vornhost to measure (the plug-in beside it is the one it opens).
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
#include "bench/support/EsaradRectangles.h"
#include "bench/support/ProcessRuns.h"

namespace {

using bench_support::Median;
using bench_support::ProcessRun;
using bench_support::RunOnce;

struct Format {
  const char* name;       // --rad-type
  const char* extension;  // of the generated file
  void (*write)(std::ostream&, int);
};

// Assemblies of 100 primitives, each primitive placed and turned on its own.
void WriteTss(std::ostream& out, int primitives) {
  for (int i = 0; i < primitives; ++i) {
    if (i % 100 == 0) out << "assembly group" << i / 100 << "\nunits= meters\ntx= 1\n";
    const double size = 1.0 + (i % 977) * 0.001;
    switch (i % 3) {
      case 0:
        out << "rectangle rc" << i << "\nparam= 0.5, 0, " << size << ", 0, 1\n";
        break;
      case 1:
        out << "triangle tg" << i << "\np1= 0, 0, 0\np2= 1, 0, 0\np3= 0, 1, " << size << "\n";
        break;
      default:
        out << "cylinder cy" << i << "\nparam= 0.4, 0.5, " << size << ", 10, 350\n";
        break;
    }
    out << "nbeta= 2\nngamma= 2\nactive= both\nthickness= 0.002\ntx= " << i * 0.01
        << "\nty= 2\ntz= 0.25\nrot1= z, " << (i % 3600) * 0.1 << "\n";
    if (i % 100 == 99 || i + 1 == primitives) out << "end\n";
  }
}

// Rectangles, in unions of 100 that the model unites, each leaning by its own
// slope.
void WriteEsarad(std::ostream& out, int primitives) {
  bench_support::WriteEsaradRectangles(out, primitives, 0.001);
}

// One object per rectangle, each with its own placement.
void WriteThermica(std::ostream& out, int primitives) {
  out << "$DATA\nUNITS = mm\nSPACE = 1.0\n";
  for (int i = 0; i < primitives; ++i)
    out << "<" << i + 1 << "> Panel" << i << "\n$AXIS TRAX = " << i * 0.5
        << " ROTZ = " << (i % 3600) * 0.1 << "\n$TSHAPE RECTANGLE / r" << i
        << " P1=(0,0,0) P2=(100,0,0) P3=(0," << 50 + (i % 97) * 0.1
        << ",0)\n  TMESH NODE=(2,2) SIDE=BOTH\n$THERMAL ALPHA=(0.3,0.4) EPSILON=0.85 THICK=2\n";
  out << "$END\n";
}

const Format kFormats[] = {
    {"TSS", "tss", WriteTss}, {"ESARAD", "esa", WriteEsarad}, {"Thermica", "thm", WriteThermica}};

std::string Vornhost() {
  const char* other = std::getenv("BRENN_BENCH_VORNHOST");
  return other != nullptr && *other != '\0' ? other : BRENN_VORNHOST;
}

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("radiation_cost");
  return files;
}

double CpuSeconds(const ProcessRun& run) { return run.userS + run.sysS; }

// The medians of a row, kept for the row ten times larger.
struct RowFigures {
  double ref = 0.0;
  double imp = 0.0;
  double exp = 0.0;
  double expOwn = 0.0;
};
std::map<std::string, RowFigures>& Earlier() {
  static std::map<std::string, RowFigures> figures;
  return figures;
}

// The generated model of one size and the runs over it.
struct Runs {
  std::string model, saved, written;
  std::vector<std::string> import, reference, exportRun;
};

Runs Prepare(const Format& format, int n) {
  Runs runs;
  const std::string stem = std::string(format.extension) + "_" + std::to_string(n);
  runs.model = Files().Path(stem + "." + format.extension);
  runs.saved = Files().Path(stem + ".xml");
  runs.written = Files().Path(stem + "_out." + format.extension);
  {
    std::ofstream out(runs.model, std::ios::binary);
    format.write(out, n);
  }
  const std::string host = Vornhost();
  runs.import = {host,         "--save",    runs.saved, "import", "--type", "6",
                 "--rad-type", format.name, "--file",   runs.model};
  runs.reference = {host, "--state", runs.saved, "version"};
  runs.exportRun = {host,         "--state",   runs.saved, "export",    "--type",
                    "Radiation Model", "--rad-type", format.name, "--target", runs.written};
  return runs;
}

bool RunAll(const Runs& runs) {
  const std::string quiet = "/dev/null";
  return RunOnce(runs.import, quiet, quiet).ok && RunOnce(runs.reference, quiet, quiet).ok &&
         RunOnce(runs.exportRun, quiet, quiet).ok;
}

void Remove(const Runs& runs) {
  std::remove(runs.model.c_str());
  std::remove(runs.saved.c_str());
  std::remove(runs.written.c_str());
}

void BM_RadiationCost(benchmark::State& state) {
  const Format& format = kFormats[state.range(0)];
  const int n = static_cast<int>(state.range(1));
  state.SetLabel(format.name);
  const Runs runs = Prepare(format, n);
  // At 50,000 each iteration also runs the model of 5,000 just before, so that
  // the two sizes meet the same load: *_x_paired are the medians of the
  // ratios of such pairs.
  const bool paired = n >= 50000;
  const Runs small = paired ? Prepare(format, n / 10) : Runs();
  // vornhost writes its logs in the working folder: that of the generated files.
  const std::string folder = runs.model.substr(0, runs.model.rfind('/'));
  Files().Path("jeximport.log");
  Files().Path("jexexport.log");
  if (chdir(folder.c_str()) != 0) {
    state.SkipWithError("cannot enter the folder of the generated files");
    return;
  }
  const std::string quiet = "/dev/null";
  if (!RunAll(runs) || (paired && !RunAll(small))) {
    state.SkipWithError("a first run failed");
    return;
  }
  std::vector<ProcessRun> ref, imp, exp, smallRef, smallImp, smallExp;
  for (auto _ : state) {
    if (paired) {
      smallRef.push_back(RunOnce(small.reference, quiet, quiet));
      smallImp.push_back(RunOnce(small.import, quiet, quiet));
      smallExp.push_back(RunOnce(small.exportRun, quiet, quiet));
    }
    ref.push_back(RunOnce(runs.reference, quiet, quiet));
    imp.push_back(RunOnce(runs.import, quiet, quiet));
    exp.push_back(RunOnce(runs.exportRun, quiet, quiet));
    state.SetIterationTime(CpuSeconds(imp.back()) + CpuSeconds(exp.back()));
  }
  for (const std::vector<ProcessRun>* list : {&ref, &imp, &exp, &smallRef, &smallImp, &smallExp})
    for (const ProcessRun& run : *list)
      if (!run.ok) {
        state.SkipWithError("a run failed");
        return;
      }
  if (paired) {
    std::vector<double> impX, expX, ownX;
    for (std::size_t i = 0; i < ref.size(); ++i) {
      impX.push_back(CpuSeconds(imp[i]) / CpuSeconds(smallImp[i]));
      expX.push_back(CpuSeconds(exp[i]) / CpuSeconds(smallExp[i]));
      ownX.push_back((CpuSeconds(exp[i]) - CpuSeconds(ref[i])) /
                     (CpuSeconds(smallExp[i]) - CpuSeconds(smallRef[i])));
    }
    state.counters["imp_x_paired"] = Median(impX);
    state.counters["exp_x_paired"] = Median(expX);
    state.counters["exp_own_x_paired"] = Median(ownX);
    const auto fastest = [](const std::vector<ProcessRun>& runs) {
      double seconds = CpuSeconds(runs.front());
      for (const ProcessRun& run : runs) seconds = std::min(seconds, CpuSeconds(run));
      return seconds;
    };
    state.counters["ref_x_fastest"] = fastest(ref) / fastest(smallRef);
    state.counters["imp_x_fastest"] = fastest(imp) / fastest(smallImp);
    state.counters["exp_x_fastest"] = fastest(exp) / fastest(smallExp);
    Remove(small);
  }
  const auto median = [](const std::vector<ProcessRun>& runs, auto figure) {
    std::vector<double> values;
    for (const ProcessRun& run : runs) values.push_back(figure(run));
    return Median(values);
  };
  const auto rss = [](const ProcessRun& run) { return run.rssMb; };
  std::vector<double> expOwn;
  for (std::size_t i = 0; i < ref.size(); ++i)
    expOwn.push_back(CpuSeconds(exp[i]) - CpuSeconds(ref[i]));
  RowFigures figures{median(ref, CpuSeconds), median(imp, CpuSeconds), median(exp, CpuSeconds),
                     Median(expOwn)};
  state.counters["ref_s"] = figures.ref;
  state.counters["imp_s"] = figures.imp;
  state.counters["exp_s"] = figures.exp;
  state.counters["ref_MB"] = median(ref, rss);
  state.counters["imp_MB"] = median(imp, rss);
  state.counters["exp_MB"] = median(exp, rss);
  std::vector<double> expAbove, impAbove;
  for (std::size_t i = 0; i < ref.size(); ++i) {
    expAbove.push_back((exp[i].rssMb - ref[i].rssMb) * 1024.0 / n);
    impAbove.push_back((imp[i].rssMb - ref[i].rssMb) * 1024.0 / n);
  }
  state.counters["exp_KiB_per_prim"] = Median(expAbove);
  state.counters["imp_KiB_per_prim"] = Median(impAbove);
  std::vector<double> faultsAbove;
  for (std::size_t i = 0; i < ref.size(); ++i)
    faultsAbove.push_back((imp[i].minorFaults - ref[i].minorFaults) / n);
  state.counters["imp_faults_per_prim"] = Median(faultsAbove);
  const auto tenth = Earlier().find(std::string(format.name) + std::to_string(n / 10));
  if (tenth != Earlier().end()) {
    const RowFigures& small = tenth->second;
    state.counters["ref_x_vs_tenth"] = figures.ref / small.ref;
    state.counters["imp_x_vs_tenth"] = figures.imp / small.imp;
    state.counters["exp_x_vs_tenth"] = figures.exp / small.exp;
    state.counters["exp_own_x_vs_tenth"] = figures.expOwn / small.expOwn;
  }
  Earlier()[std::string(format.name) + std::to_string(n)] = figures;
  Remove(runs);
}

// Every row at 5,000 before those at 50,000, which compare with them.
BENCHMARK(BM_RadiationCost)
    ->ArgsProduct({{0, 1, 2}, {5000}})
    ->ArgNames({"format", "primitives"})
    ->Iterations(5)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_RadiationCost)
    ->ArgsProduct({{0, 1, 2}, {50000}})
    ->ArgNames({"format", "primitives"})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
