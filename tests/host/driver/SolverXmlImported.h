// A solution file imported through vornhost into a fresh host: the import's
// log and the host saved after it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver/ImportRun.h"
#include "host/driver/VornhostRunner.h"

namespace solver_xml_values {

struct Imported {
  std::string log;
  std::string state;
};

inline Imported Import(const std::string& document, bool english) {
  Imported imported;
  vornhost_test::ScratchDirectory dir;
  if (dir.Path().empty()) return imported;
  std::ofstream(dir.File("document.xml"), std::ios::binary) << document;
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file document.xml\nshowlog --kind 2\n";
  std::vector<std::string> arguments = {"--save", "after.xml", "run", "job.txt"};
  if (english) arguments.insert(arguments.begin(), "--english-units");
  imported.log = dir.Run(arguments, vornhost_test::CleanEnvironment({})).out;
  imported.state = vornhost_test::ReadFile(dir.File("after.xml"));
  return imported;
}

// Solution files imported one after another by one vornhost run, as a host
// imports one file after another, each into a FEM and simulation of its own:
// for each, the log of its import and the host as a fresh host importing it
// alone would save it (see import_run::CutState). An import whose log does
// not say it sent the model made no parts of its own to cut out: its state is
// left empty. Empty when the run cannot be cut so (it ended early, or the
// imports that sent made other parts than one FEM and simulation each).
inline std::vector<Imported> ImportEach(const std::vector<std::string>& documents, bool english) {
  vornhost_test::ScratchDirectory dir;
  if (dir.Path().empty() || documents.empty()) return {};
  std::ofstream job(dir.File("job.txt"));
  // Each in a folder of its own, under the name a lone import gives it.
  const auto folder = [](std::size_t k) { return "d" + std::to_string(k) + "/"; };
  for (std::size_t k = 0; k < documents.size(); ++k) {
    std::filesystem::create_directory(dir.File(folder(k)));
    std::ofstream(dir.File(folder(k) + "document.xml"), std::ios::binary) << documents[k];
    job << "import --type 3 --file " << folder(k) << "document.xml\nshowlog --kind 2\n";
  }
  job.close();
  std::vector<std::string> arguments = {"--save", "after.xml", "run", "job.txt"};
  if (english) arguments.insert(arguments.begin(), "--english-units");
  const std::string out = dir.Run(arguments, vornhost_test::CleanEnvironment({})).out;
  // Each import's log ends at the result of the showlog after it.
  const std::vector<std::string> logs =
      vornhost_test::import_run::CutOutput(out, documents.size(), 2);
  if (logs.size() != documents.size()) return {};
  std::vector<bool> sent;
  for (const std::string& log : logs)
    sent.push_back(vornhost_test::import_run::MadeParts(log));
  const std::vector<std::string> states = vornhost_test::import_run::CutStateOfEach(
      vornhost_test::ReadFile(dir.File("after.xml")), sent);
  if (states.size() != documents.size()) return {};
  std::vector<Imported> imported;
  for (std::size_t k = 0; k < documents.size(); ++k) {
    std::string log = logs[k];
    const std::string named = folder(k) + "document.xml";
    for (std::size_t at = log.find(named); at != std::string::npos; at = log.find(named, at))
      log.erase(at, folder(k).size());
    imported.push_back({log, states[k]});
  }
  return imported;
}

}  // namespace solver_xml_values
