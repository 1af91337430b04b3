/*
 * Starts a program with posix_spawn, waits for it and turns the kernel's accounting into one
 * record, then condenses a figure from several such runs into median and extremes. Machine-wide
 * memory counters are read before the start and after the wait, and their difference goes into the
 * record.
 */
#include "bench/support/ProcessRuns.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>

extern char** environ;

namespace bench_support {

namespace {

// The kernel's count of huge pages faulted in and of allocations that waited
// for memory to be compacted, machine-wide since boot.
struct VmCounts {
  double hugeFaults = 0.0;
  double compactStalls = 0.0;
};

// Without a readable /proc/vmstat the loop ends at once and both counts stay 0, so a run's
// differences are 0 as well.
VmCounts ReadVmCounts() {
  VmCounts counts;
  std::ifstream in("/proc/vmstat");
  std::string name;
  double value = 0.0;
  while (in >> name >> value) {
    if (name == "thp_fault_alloc") counts.hugeFaults = value;
    if (name == "compact_stall") counts.compactStalls = value;
  }
  return counts;
}

}  // namespace

ProcessRun RunOnce(const std::vector<std::string>& args, const std::string& output,
                   const std::string& errors, const std::string& folder) {
  // The pointers borrow from args, which must name at least the program; the null entry ends the
  // list.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ProcessRun run;
  const VmCounts before = ReadVmCounts();
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!output.empty())
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (!errors.empty())
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // File actions run in the order added: relative output and error paths resolve in the caller's
  // folder, a relative program path in the new one.
  if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // A failed start or wait returns the defaults: ok false, exitStatus -1.
  if (spawned != 0) return run;
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return run;
  run.wallS = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  run.userS = seconds(usage.ru_utime);
  run.sysS = seconds(usage.ru_stime);
  // Linux gives ru_maxrss in KiB, so 204800 becomes 200.
  run.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  run.minorFaults = static_cast<double>(usage.ru_minflt);
  const VmCounts after = ReadVmCounts();
  run.hugeFaults = after.hugeFaults - before.hugeFaults;
  run.compactStalls = after.compactStalls - before.compactStalls;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Sorts its own copy, leaving the caller's order alone. An even count averages the middle two: 4,
// 1, 3, 2 gives 2.5. The values must not be empty.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Min, median and max of one figure of the runs, as name, name_min and name_max.
void Spread(benchmark::State& state, const std::string& name, const std::vector<double>& values) {
  state.counters[name] = Median(values);
  state.counters[name + "_min"] = *std::min_element(values.begin(), values.end());
  state.counters[name + "_max"] = *std::max_element(values.begin(), values.end());
}

}  // namespace bench_support
