// Runs of a program as a process of its own, with the kernel's accounting of
// each finished run, and the figures a row makes of several runs.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench_support {

// The kernel's figures of one finished process.
struct ProcessRun {
  double wallS = 0.0;
  double userS = 0.0;
  double sysS = 0.0;
  double rssMb = 0.0;
  double minorFaults = 0.0;
  // The machine's huge-page faults and compaction stalls during the run (the
  // kernel counts them for every process: other work shows here as well).
  double hugeFaults = 0.0;
  double compactStalls = 0.0;
  bool ok = false;
  // The status it exited with; -1 when a signal ended it.
  int exitStatus = -1;
};

// Runs args to its end; with output, the process's standard output goes to that
// file, and with errors its standard error; with folder, it runs there. ok when it
// exited with status 0.
ProcessRun RunOnce(const std::vector<std::string>& args, const std::string& output = "",
                   const std::string& errors = "", const std::string& folder = "");

double Median(std::vector<double> values);

// Min, median and max of one figure of the runs, as name, name_min and name_max.
void Spread(benchmark::State& state, const std::string& name, const std::vector<double>& values);

}  // namespace bench_support
