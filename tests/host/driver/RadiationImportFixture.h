// What the radiation-exchange tests through vornhost share: a scratch folder,
// imports and exports in a millimetre or an inch host, and the state an
// import saved.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

// The host's length of a length in metres.
inline double HostLength(double metres, bool inches) {
  return inches ? metres / 0.0254 : metres * 1000;
}

// The i-th number of a primitive's property; -1e300 when it has none.
inline double Number(const Primitive& p, const std::string& name, std::size_t i = 0) {
  const auto found = p.properties.find(name);
  if (found == p.properties.end() || found->second.numbers.size() <= i) return -1e300;
  return found->second.numbers[i];
}

// True when one line the run gave for the file's line ("<path>:<line>: ...")
// holds every text.
inline bool SaysAt(const Outcome& outcome, const std::string& path, int line,
                   const std::vector<std::string>& texts) {
  const std::string head = path + ":" + std::to_string(line) + ": ";
  std::size_t at = 0;
  while ((at = outcome.out.find(head, at)) != std::string::npos) {
    const std::size_t end = outcome.out.find('\n', at);
    const std::string said = outcome.out.substr(at, end - at);
    bool all = true;
    for (const std::string& text : texts) all = all && said.find(text) != std::string::npos;
    if (all && (at == 0 || outcome.out[at - 1] == '\n')) return true;
    at += head.size();
  }
  return false;
}

class RadiationImportTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> words, bool inches) {
    if (inches) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  // An import of the file, its state saved to Saved(); companions are further
  // words (a TSS material and optical file).
  Outcome Import(const std::string& format, const std::string& file, bool inches,
                 const std::vector<std::string>& companions = {}) {
    std::vector<std::string> words = {"--save",     Saved(), "import", "--type", "6",
                                      "--rad-type", format,  "--file", file};
    words.insert(words.end(), companions.begin(), companions.end());
    return Run(words, inches);
  }
  // An export of the state; TSS writes its material and optical files beside.
  Outcome Export(const std::string& state, const std::string& format, const std::string& target,
                 bool inches) {
    std::vector<std::string> words = {"--state",    state,  "export",   "--type", "Radiation Model",
                                      "--rad-type", format, "--target", target};
    if (format == "TSS")
      words.insert(words.end(), {"--mat", File("out.mat"), "--opt", File("out.opt")});
    return Run(words, inches);
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = File(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Saved() const { return dir_.File("saved.xml"); }
  State Back() const { return Parse(ReadFile(Saved())); }

  ScratchDirectory dir_;
};

}  // namespace vornhost_test
