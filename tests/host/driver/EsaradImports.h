// Imports of many ESARAD texts through vornhost, a few at once: what the
// tests that walk the ESARAD fixtures share.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/RunJobs.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

struct EsaradImport {
  Outcome outcome;
  std::string model;  // the saved host without the command's attributes
  std::string path;   // where the text was imported from
};

// Each text imported into a fresh host of its own, from a folder of its own
// under dir, a few to a vornhost (RunJobs).
inline std::vector<EsaradImport> ImportEsaradTexts(const ScratchDirectory& dir,
                                                   const std::vector<std::string>& texts,
                                                   bool inches) {
  std::vector<EsaradImport> done(texts.size());
  std::vector<RunJob> jobs;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string folder = dir.File("job" + std::to_string(i));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    done[i].path = folder + "/model.esa";
    std::ofstream(done[i].path, std::ios::binary) << texts[i];
    jobs.push_back({folder,
                    inches,
                    {{"import", "--type", "6", "--rad-type", "ESARAD", "--file", done[i].path}}});
  }
  const std::vector<std::vector<RunStep>> steps = RunJobs(dir, jobs);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    done[i].outcome = steps[i].front().outcome;
    done[i].model = steps[i].front().model;
  }
  return done;
}

// The closing line of an import's output; empty when it has none.
inline std::string ClosingLineOf(const std::string& out) {
  const std::size_t at = out.find("Import complete.");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

}  // namespace vornhost_test
