// What a command changed in a folder: two pictures of its files, by relative
// name, compared.
#pragma once

#include <map>
#include <set>
#include <string>

namespace vornhost_test {

// The names whose entry differs between two pictures of a folder (added and
// removed ones included). An entry is whatever stands for a file's contents:
// the contents themselves or a checksum.
template <class Entry>
std::set<std::string> Changed(const std::map<std::string, Entry>& before,
                              const std::map<std::string, Entry>& after) {
  std::set<std::string> changed;
  for (const auto& [name, entry] : after) {
    const auto found = before.find(name);
    if (found == before.end() || found->second != entry) changed.insert(name);
  }
  for (const auto& entry : before) {
    if (after.count(entry.first) == 0) changed.insert(entry.first);
  }
  return changed;
}

}  // namespace vornhost_test
