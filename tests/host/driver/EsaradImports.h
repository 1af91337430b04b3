// Imports of many ESARAD texts through vornhost, a few at once: what the
// tests that walk the ESARAD fixtures share.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

struct EsaradImport {
  Outcome outcome;
  std::string model;  // the saved host without the command's attributes
  std::string path;   // where the text was imported from
};

// Each text imported into a fresh host of its own, from a folder of its own
// under dir, at most four at once.
inline std::vector<EsaradImport> ImportEsaradTexts(const ScratchDirectory& dir,
                                                   const std::vector<std::string>& texts,
                                                   bool inches) {
  constexpr std::size_t kAtOnce = 4;
  std::vector<EsaradImport> done(texts.size());
  for (std::size_t first = 0; first < texts.size(); first += kAtOnce) {
    const std::size_t last = std::min(texts.size(), first + kAtOnce);
    std::vector<ScratchDirectory::Running> running;
    for (std::size_t i = first; i < last; ++i) {
      const std::string folder = dir.File("job" + std::to_string(i - first));
      std::filesystem::create_directories(folder);
      std::filesystem::remove(folder + "/saved.xml");
      done[i].path = folder + "/model.esa";
      std::ofstream(done[i].path, std::ios::binary) << texts[i];
      std::vector<std::string> words = {"--save", folder + "/saved.xml", "import", "--type", "6",
                                        "--rad-type", "ESARAD", "--file", done[i].path};
      if (inches) words = InEnglishHost(words, dir.Path());
      running.push_back(
          dir.Start(words, CleanEnvironment({}), std::to_string(i - first), folder));
    }
    for (std::size_t i = first; i < last; ++i) {
      done[i].outcome = ScratchDirectory::Wait(running[i - first]);
      done[i].model = ModelOf(ReadFile(dir.File("job" + std::to_string(i - first)) + "/saved.xml"));
    }
  }
  return done;
}

// The closing line of an import's output; empty when it has none.
inline std::string ClosingLineOf(const std::string& out) {
  const std::size_t at = out.find("Import complete.");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

}  // namespace vornhost_test
