// Jobs of a few commands each (imports, and exports of what the import
// before made) through vornhost, cut into what each command alone in a fresh
// vornhost gives: its output, its exit status, the failure line it ends
// with, and for an import the host it saves. The imports of many jobs run a
// few to a vornhost, as a host imports one file after another, each into a
// FEM and a simulation of its own (import_run); a run's first import is made
// again at its end and must come back alike, or the run's imports are made
// again one vornhost each. An export loads the host its job's import left, in
// a vornhost of its own.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/ImportRun.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

struct RunJob {
  // The job's own folder, which holds its files; a command of the job run
  // alone works in it.
  std::string folder;
  bool english = false;
  // Each command's words ("import ..." or "export ..."): an export exports
  // what the import before it in the job made.
  std::vector<std::vector<std::string>> commands;
};

struct RunStep {
  // Its exit status as a run of it alone ends, its standard output, and of
  // its standard error the lines that say something of it (the files written
  // and the status line, which repeats the log, left out; a failure line
  // without the run file's place).
  Outcome outcome;
  // For an import: the host a fresh host saves after it, without the
  // command's attributes.
  std::string model;
};

namespace run_jobs {

inline bool IsImport(const std::vector<std::string>& words) {
  return !words.empty() && words[0] == "import";
}

// The standard error of a command alone, as a step holds it.
inline std::string AloneErr(const std::string& err) {
  std::string kept;
  for (const std::string& line : import_run::Lines(err))
    if (line.rfind("[wrote] ", 0) != 0 && line.rfind("[removed] ", 0) != 0 &&
        line.rfind("[status] ", 0) != 0)
      kept += line + "\n";
  return kept;
}

// A run file's word: quoted where the run file would cut it or read a quote;
// empty when a line of its own would not hold it.
inline std::string RunWord(const std::string& word) {
  if (word.find_first_of("\n\r") != std::string::npos) return {};
  if (!word.empty() && word.find_first_of(" \t\"\\#") == std::string::npos) return word;
  std::string quoted = "\"";
  for (const char c : word) quoted += (c == '"' || c == '\\' ? "\\" : "") + std::string(1, c);
  return quoted + "\"";
}

// The text with the folder named "@".
inline std::string Unplaced(std::string text, const std::string& folder) {
  for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at + 1))
    text.replace(at, folder.size(), "@");
  return text;
}

// The job again in a folder of its own, a copy of the job's (a run's command
// may not write a file that an earlier one wrote or read).
inline RunJob Again(const RunJob& job) {
  RunJob again = job;
  again.folder = job.folder + "_again";
  std::filesystem::remove_all(again.folder);
  std::filesystem::copy(job.folder, again.folder, std::filesystem::copy_options::recursive);
  for (std::vector<std::string>& words : again.commands)
    for (std::string& word : words)
      if (word == job.folder || word.rfind(job.folder + "/", 0) == 0)
        word = again.folder + word.substr(job.folder.size());
  return again;
}

// The commands of jobs, each a vornhost alone, the jobs' commands at once:
// an import saves into a fresh host, an export loads what the import before
// it in its job saved.
inline std::vector<std::vector<RunStep>> Alone(const ScratchDirectory& dir,
                                               const std::vector<const RunJob*>& jobs) {
  std::vector<std::vector<RunStep>> steps(jobs.size());
  std::vector<std::string> states(jobs.size());
  for (std::size_t k = 0;; ++k) {
    std::vector<std::size_t> started;
    std::vector<ScratchDirectory::Running> running;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
      const RunJob& job = *jobs[j];
      if (k >= job.commands.size()) continue;
      std::vector<std::string> words;
      if (IsImport(job.commands[k])) {
        states[j] = job.folder + "/alone" + std::to_string(k) + ".xml";
        std::filesystem::remove(states[j]);
        words = {"--save", states[j]};
      } else if (!states[j].empty()) {
        words = {"--state", states[j]};
      }
      words.insert(words.end(), job.commands[k].begin(), job.commands[k].end());
      if (job.english) words.insert(words.begin(), "--english-units");
      started.push_back(j);
      running.push_back(
          dir.Start(words, CleanEnvironment({}), "alone" + std::to_string(j), job.folder));
    }
    if (started.empty()) break;
    for (std::size_t s = 0; s < started.size(); ++s) {
      const std::size_t j = started[s];
      RunStep step;
      step.outcome = ScratchDirectory::Wait(running[s]);
      step.outcome.err = AloneErr(step.outcome.err);
      if (IsImport(jobs[j]->commands[k])) step.model = ModelOf(ReadFile(states[j]));
      steps[j].push_back(std::move(step));
    }
  }
  return steps;
}

// The steps of a run's jobs (the first made again at the end), cut from its
// outcome and its saved host; empty when the run cannot be cut so, or its
// first job did not come back alike.
inline std::vector<std::vector<RunStep>> Cut(const Outcome& run, const std::string& runFile,
                                             const std::string& saved,
                                             const std::vector<const RunJob*>& jobs) {
  std::size_t count = 0;
  for (const RunJob* job : jobs) count += job->commands.size();
  std::vector<std::size_t> lines;
  for (std::size_t k = 1; k <= count; ++k) lines.push_back(k);
  const std::vector<std::string> outs = import_run::CutOutput(run.out, count, 1);
  const std::vector<int> statuses = import_run::CommandStatuses(run, runFile, lines);
  if (outs.size() != count || statuses.size() != count) return {};
  // Standard error: a failure line names its command's line of the run file;
  // a line of any other kind is not known to be of one command.
  std::vector<std::string> errs(count);
  const std::string place = "vornhost: " + runFile + ":";
  for (const std::string& line : import_run::Lines(run.err)) {
    if (line.rfind("[wrote] ", 0) == 0 || line.rfind("[removed] ", 0) == 0 ||
        line.rfind("[status] ", 0) == 0)
      continue;
    if (line.rfind(place, 0) != 0) return {};
    const std::size_t at = line.find(": ", place.size());
    const long number = std::atol(line.c_str() + place.size());
    if (at == std::string::npos || number < 1 || static_cast<std::size_t>(number) > count)
      return {};
    errs[static_cast<std::size_t>(number) - 1] += "vornhost: " + line.substr(at + 2) + "\n";
  }
  // The hosts: one FEM and simulation for each import that made parts.
  std::size_t made = 0;
  std::vector<std::string> services;
  const std::vector<std::string> state = import_run::Lines(ModelOf(ReadFile(saved)));
  for (const std::string& line : state)
    if (line.rfind("  <services ", 0) == 0) services.push_back(line);
  std::size_t k = 0;
  for (const RunJob* job : jobs)
    for (const std::vector<std::string>& words : job->commands) {
      if (IsImport(words) && import_run::MadeParts(outs[k])) ++made;
      ++k;
    }
  const std::vector<std::string> hosts = import_run::CutState(ReadFile(saved), made);
  if (hosts.size() != made || state.empty()) return {};
  std::string empty = "<host-state version=\"1\" next-key=\"1\">\n";
  for (const std::string& line : services) empty += line + "\n";
  empty += "</host-state>\n";
  std::vector<std::vector<RunStep>> done;
  k = 0;
  std::size_t host = 0;
  for (const RunJob* job : jobs) {
    std::vector<RunStep> steps;
    for (const std::vector<std::string>& words : job->commands) {
      RunStep step;
      step.outcome.status = statuses[k];
      step.outcome.out = outs[k];
      step.outcome.err = errs[k];
      if (IsImport(words)) step.model = import_run::MadeParts(outs[k]) ? hosts[host++] : empty;
      steps.push_back(std::move(step));
      ++k;
    }
    done.push_back(std::move(steps));
  }
  // The first job and its repeat alike (but for the import's timings, and
  // the folder of each).
  const std::vector<RunStep>& first = done.front();
  const std::vector<RunStep>& again = done.back();
  const auto same = [&](const std::string& a, const std::string& b) {
    return Unplaced(a, jobs.front()->folder) == Unplaced(b, jobs.back()->folder);
  };
  for (std::size_t s = 0; s < first.size(); ++s)
    if (first[s].outcome.status != again[s].outcome.status ||
        !same(first[s].outcome.err, again[s].outcome.err) ||
        !same(first[s].model, again[s].model) ||
        !same(import_run::Untimed(first[s].outcome.out), import_run::Untimed(again[s].outcome.out)))
      return {};
  done.pop_back();
  return done;
}

// The steps of each job of imports. An import's cost is mostly that of starting a
// sanitized vornhost: the jobs of one host run up to kInOneRun to a vornhost,
// four vornhosts at once; the jobs of a run that cannot be cut, or whose
// first job does not come back alike at its end, are made again one vornhost
// a command.
inline std::vector<std::vector<RunStep>> Grouped(const ScratchDirectory& dir,
                                                 const std::vector<RunJob>& jobs) {
  constexpr std::size_t kInOneRun = 8;
  constexpr std::size_t kAtOnce = 4;
  // The runs: each host's jobs in runs of about the same size.
  std::vector<std::vector<std::size_t>> runs;
  for (const bool english : {false, true}) {
    std::vector<std::size_t> host;
    for (std::size_t i = 0; i < jobs.size(); ++i)
      if (jobs[i].english == english) host.push_back(i);
    const std::size_t count = (host.size() + kInOneRun - 1) / kInOneRun;
    for (std::size_t r = 0; r < count; ++r) {
      runs.emplace_back();
      for (std::size_t i = r; i < host.size(); i += count) runs.back().push_back(host[i]);
    }
  }
  std::vector<std::vector<RunStep>> done(jobs.size());
  std::vector<std::size_t> alone;
  for (std::size_t first = 0; first < runs.size(); first += kAtOnce) {
    const std::size_t last = std::min(runs.size(), first + kAtOnce);
    std::vector<ScratchDirectory::Running> running;
    std::vector<std::string> runFiles;
    std::vector<RunJob> againOf;
    againOf.reserve(kAtOnce);
    for (std::size_t r = first; r < last; ++r) {
      const std::string folder = dir.File("run" + std::to_string(r - first));
      std::filesystem::remove_all(folder);
      std::filesystem::create_directories(folder);
      againOf.push_back(Again(jobs[runs[r].front()]));
      std::vector<const RunJob*> order;
      for (const std::size_t i : runs[r]) order.push_back(&jobs[i]);
      order.push_back(&againOf.back());
      bool plain = true;
      std::ofstream runFile(folder + "/jobs.txt");
      for (const RunJob* job : order)
        for (const std::vector<std::string>& words : job->commands) {
          for (const std::string& word : words) {
            const std::string written = RunWord(word);
            plain = plain && !written.empty();
            runFile << written << ' ';
          }
          runFile << '\n';
        }
      runFile.close();
      std::vector<std::string> words = {"--save", folder + "/saved.xml", "run",
                                        folder + "/jobs.txt"};
      if (jobs[runs[r].front()].english) words.insert(words.begin(), "--english-units");
      running.push_back(
          plain ? dir.Start(words, CleanEnvironment({}), std::to_string(r - first), folder)
                : ScratchDirectory::Running{});
      runFiles.push_back(folder + "/jobs.txt");
    }
    for (std::size_t r = first; r < last; ++r) {
      const Outcome run = ScratchDirectory::Wait(running[r - first]);
      std::vector<const RunJob*> order;
      for (const std::size_t i : runs[r]) order.push_back(&jobs[i]);
      order.push_back(&againOf[r - first]);
      const std::string saved = dir.File("run" + std::to_string(r - first) + "/saved.xml");
      std::vector<std::vector<RunStep>> cut = run.status < 0
                                                  ? std::vector<std::vector<RunStep>>{}
                                                  : Cut(run, runFiles[r - first], saved, order);
      if (cut.empty()) {
        alone.insert(alone.end(), runs[r].begin(), runs[r].end());
        continue;
      }
      for (std::size_t k = 0; k < runs[r].size(); ++k) done[runs[r][k]] = std::move(cut[k]);
    }
  }
  // One vornhost a command, a few jobs at once.
  for (std::size_t first = 0; first < alone.size(); first += kAtOnce) {
    const std::size_t last = std::min(alone.size(), first + kAtOnce);
    std::vector<const RunJob*> batch;
    for (std::size_t i = first; i < last; ++i) batch.push_back(&jobs[alone[i]]);
    std::vector<std::vector<RunStep>> steps = Alone(dir, batch);
    for (std::size_t i = first; i < last; ++i) done[alone[i]] = std::move(steps[i - first]);
  }
  return done;
}

}  // namespace run_jobs

// The steps of each job, the jobs' commands taken in turn: the imports of a
// turn a few to a vornhost (run_jobs::Grouped), each export a vornhost of its
// own that loads the host its job's import before it left, as a host opens a
// saved model and exports it.
inline std::vector<std::vector<RunStep>> RunJobs(const ScratchDirectory& dir,
                                                 const std::vector<RunJob>& jobs) {
  constexpr std::size_t kAtOnce = 4;
  std::vector<std::vector<RunStep>> done(jobs.size());
  std::vector<std::string> hosts(jobs.size());  // the host each job's last import left
  for (std::size_t k = 0;; ++k) {
    std::vector<std::size_t> imports, exports;
    for (std::size_t j = 0; j < jobs.size(); ++j)
      if (k < jobs[j].commands.size())
        (run_jobs::IsImport(jobs[j].commands[k]) ? imports : exports).push_back(j);
    if (imports.empty() && exports.empty()) break;
    std::vector<RunJob> each;
    for (const std::size_t j : imports)
      each.push_back({jobs[j].folder, jobs[j].english, {jobs[j].commands[k]}});
    const std::vector<std::vector<RunStep>> imported = run_jobs::Grouped(dir, each);
    for (std::size_t i = 0; i < imports.size(); ++i) {
      const std::size_t j = imports[i];
      hosts[j] = jobs[j].folder + "/host" + std::to_string(k) + ".xml";
      std::ofstream(hosts[j], std::ios::binary) << imported[i].front().model;
      done[j].push_back(imported[i].front());
    }
    for (std::size_t first = 0; first < exports.size(); first += kAtOnce) {
      const std::size_t last = std::min(exports.size(), first + kAtOnce);
      std::vector<ScratchDirectory::Running> running;
      for (std::size_t i = first; i < last; ++i) {
        const RunJob& job = jobs[exports[i]];
        std::vector<std::string> words;
        if (!hosts[exports[i]].empty()) words = {"--state", hosts[exports[i]]};
        if (job.english) words.insert(words.begin(), "--english-units");
        words.insert(words.end(), job.commands[k].begin(), job.commands[k].end());
        running.push_back(dir.Start(words, CleanEnvironment({}),
                                    "export" + std::to_string(i - first), job.folder));
      }
      for (std::size_t i = first; i < last; ++i) {
        RunStep step;
        step.outcome = ScratchDirectory::Wait(running[i - first]);
        step.outcome.err = run_jobs::AloneErr(step.outcome.err);
        done[exports[i]].push_back(std::move(step));
      }
    }
  }
  return done;
}

}  // namespace vornhost_test
