// What the mapping file read last holds: one process-wide record that the
// mapping and zone association dialogs fill and read.
#pragma once

#include <string>
#include <vector>

namespace BrennVorn {

class MappingFileCache {
 public:
  // The process-wide cache, created empty on first use and kept to the end of
  // the process.
  static MappingFileCache& Instance();

  MappingFileCache(const MappingFileCache&) = delete;
  MappingFileCache& operator=(const MappingFileCache&) = delete;

  // Reads the mapping file into the cache. A file that cannot be read leaves an
  // empty reader: kind 2, an empty units name and empty lists.
  void Load(const std::string& path);

  // 0 thermal, 1 flow, 2 coupled (and every other class).
  int GetKind() const { return kind_; }
  const std::string& GetUnitsName() const { return unitsName_; }
  const std::vector<std::string>& GetThermalZones() const { return thermalZones_; }
  const std::vector<std::string>& GetFlowZones() const { return flowZones_; }
  const std::vector<std::string>& GetGradientPairs() const { return gradientPairs_; }
  void SetKind(int kind) { kind_ = kind; }
  void SetUnitsName(const std::string& name) { unitsName_ = name; }
  void SetThermalZones(const std::vector<std::string>& names) { thermalZones_ = names; }
  void SetFlowZones(const std::vector<std::string>& names) { flowZones_ = names; }
  void SetGradientPairs(const std::vector<std::string>& names) { gradientPairs_ = names; }

 private:
  MappingFileCache() = default;

  int kind_ = 0;
  std::string unitsName_;
  std::vector<std::string> thermalZones_;
  std::vector<std::string> flowZones_;
  std::vector<std::string> gradientPairs_;
};

// The mapping file of a results file: the results file without the extension
// of its name, with ".map" when that file is readable, else with ".xml".
std::string MappingFileOf(const std::string& resultsFile);

}  // namespace BrennVorn
