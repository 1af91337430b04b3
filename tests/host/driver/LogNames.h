// What a command's log names, line by line: the checks of the tests that read
// an export's or an import's log for the objects and values it tells of.
#pragma once

#include <string>
#include <vector>

namespace log_names {

// Whether a line of the log names both texts.
inline bool NamedTogether(const std::vector<std::string>& log, const std::string& a,
                          const std::string& b) {
  for (const std::string& line : log)
    if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
  return false;
}

// Whether a line of the log names the object itself as not written ("Orbit
// One Orbit is not written", "beam section New Angle of shape Angle is not
// written"), not one of its properties ("material Air: its SpecHeatPress is
// not written"), which leaves the object's other values to be found.
inline bool NamedNotWritten(const std::vector<std::string>& log, const std::string& object) {
  for (const std::string& line : log) {
    if (line.find("not written") == std::string::npos) continue;
    for (std::size_t at = line.find(object); at != std::string::npos;
         at = line.find(object, at + 1))
      if (line.compare(at + object.size(), 1, ":") != 0) return true;
  }
  return false;
}

}  // namespace log_names
