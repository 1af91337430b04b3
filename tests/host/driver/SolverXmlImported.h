// A solution file imported through vornhost into a fresh host: the import's
// log and the host saved after it.
#pragma once

#include <fstream>
#include <string>
#include <vector>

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

}  // namespace solver_xml_values
