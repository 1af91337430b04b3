// What the CGNS import tests share: the kinds of host a grid is imported into, the
// import itself, and the coordinates of a node of the saved host.
#pragma once

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace cgnsimport {

// The coordinates of node id in the saved host.
inline std::vector<double> NodeAt(const std::string& state, int id) {
  const std::size_t at = state.find("<node id=\"" + std::to_string(id) + "\"");
  if (at == std::string::npos) return {};
  const std::size_t from = state.find("xyz=\"", at) + 5;
  std::istringstream values(state.substr(from, state.find('"', from) - from));
  return {std::istream_iterator<double>(values), std::istream_iterator<double>()};
}

// The two kinds of host a grid is imported into, with the host's lengths per
// metre.
struct Host {
  const char* name;
  std::vector<std::string> words;
  double perMetre;
};
inline const Host kHosts[] = {{"metric", {}, 1000}, {"English", {"--english-units"}, 1 / 0.0254}};

// Imports the file into a fresh host of that kind; the saved host afterwards.
inline std::string ImportIn(const vornhost_test::ScratchDirectory& dir, const Host& host,
                            const std::string& file, vornhost_test::Outcome& outcome) {
  const std::string saved = dir.File("saved.xml");
  std::vector<std::string> words = host.words;
  words.insert(words.end(), {"--save", saved, "import", "--type", "4", "--file", file});
  outcome = dir.Run(words, vornhost_test::CleanEnvironment({}));
  return vornhost_test::ReadFile(saved);
}

}  // namespace cgnsimport
