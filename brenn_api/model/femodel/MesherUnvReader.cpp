// The read-back of the fluid mesher's universal file: its nodes (dataset 2411)
// and elements (2412) join the node and element managers, its two auxiliary
// datasets (10509, 10510) go to the solution's loads. Each dataset is read whole
// before anything is added, so a malformed one adds nothing. Lines and numbers are
// read with the universal-file line functions: C locale whatever the process
// locale, Fortran "D" exponents accepted.
#include <algorithm>
#include <fstream>
#include <istream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/nodes/NodeCollectorData.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "brenn_api/model/femodel/FeModelImpl.h"
#include "foundation/jexutl/UnvLines.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// Physical-quantity id of lengths.
constexpr int kLength = 30;
// Node ids per line of an element record.
constexpr int kIdsPerLine = 8;

// Reads one line without its line end (LF or CR LF); false at the end of the
// stream.
bool ReadLine(std::istream& in, std::string& line) { return Brenn::UnvReadLine(in, line) == 0; }

bool IsDelimiter(const std::string& line) { return Brenn::UnvIsDelimiter(line); }

// Reads a line that belongs to a record. A delimiter line is left in the stream
// for the caller's skip to close the dataset with; false for it and at the end of
// the stream.
bool ReadRecordLine(std::istream& in, std::string& line) {
  const std::istream::pos_type start = in.tellg();
  if (!ReadLine(in, line)) return false;
  if (!IsDelimiter(line)) return true;
  if (start != std::istream::pos_type(-1)) {
    in.clear();
    in.seekg(start);
  }
  return false;
}

// Skips lines up to and including the next delimiter line; false when the
// stream ends first.
bool SkipDataset(std::istream& in) {
  std::string line;
  while (ReadLine(in, line)) {
    if (IsDelimiter(line)) return true;
  }
  return false;
}

// The fluid element collectors of the mesher's element types.
struct FluidType {
  int code;
  const char* prefix;
  const char* family;
  const char* recipe;
  const char* typeName;
};
constexpr FluidType kFluidTypes[] = {{111, "Fluid Tet-", "TET4", "Tetra4", "SOL_4"},
                                     {112, "Fluid Wedge-", "WEDGE6", "Wedge6", "SOL_6"},
                                     {115, "Fluid Hex-", "HEXA8", "Hex8", "SOL_8"},
                                     {999, "Fluid Pyramid-", "PYRA5", "Pyra5", "SOL_5"}};

const FluidType* FluidTypeOf(int code) {
  for (const FluidType& type : kFluidTypes) {
    if (type.code == code) return &type;
  }
  return nullptr;
}

// One new fluid collector and the attributes its elements share.
struct NewCollector {
  std::string name;
  const FluidType* type = nullptr;
  int nodesPerElement = 0;
  Attributes attributes;
};

struct NewElement {
  int collector = 0;
  int label = 0;
  std::vector<int> nodes;
};

// Reads the node lines of an element: (count - 1) / 8 + 1 lines of up to eight
// ids. False for a short line or the end of the stream.
bool ReadNodeLines(std::istream& in, int count, std::vector<int>& nodes) {
  nodes.clear();
  std::string line;
  std::vector<int> ids;
  for (int remaining = count; remaining > 0; remaining -= kIdsPerLine) {
    if (!ReadRecordLine(in, line)) return false;
    if (Brenn::UnvScanInts(line, std::min(remaining, kIdsPerLine), ids) != 0) return false;
    nodes.insert(nodes.end(), ids.begin(), ids.end());
  }
  return true;
}

// Reads lines of `width` integers (2 or 3) into a map keyed by the first, the
// first occurrence of a key kept, up to the closing line. False for a line that
// does not parse or the end of the stream.
bool ReadIntegerLines(std::istream& in, int width, std::map<int, std::pair<int, int>>& map) {
  std::string line;
  std::vector<int> values;
  while (ReadLine(in, line)) {
    if (IsDelimiter(line)) return true;
    if (Brenn::UnvScanInts(line, width, values) != 0) return false;
    map.emplace(values[0], std::make_pair(values[1], width > 2 ? values[2] : 0));
  }
  return false;
}

}  // namespace

int FeModel::ReadMesherUnv(const char* fileName) {
  std::ifstream in(fileName);
  if (!in) return 1;
  return ReadMesherUnv(in);
}

int FeModel::ReadMesherUnv(std::istream& in) {
  std::string line;
  while (ReadLine(in, line)) {
    if (!IsDelimiter(line)) continue;
    if (!ReadLine(in, line)) return 1;
    std::vector<int> number;
    const int dataset = Brenn::UnvScanInts(line, 1, number) == 0 ? number[0] : 0;
    int result = 1;
    switch (dataset) {
      case 2411:
        result = ReadMesherNodes(in);
        break;
      case 2412:
        result = ReadMesherElements(in);
        break;
      case 10509:
        result = ReadMesherTriples(in);
        break;
      case 10510:
        result = ReadMesherPairs(in);
        break;
      default:
        if (!SkipDataset(in)) return 1;
        result = 0;
    }
    // A dataset that failed before its closing line is skipped up to it, so that
    // its remaining lines are not taken for the datasets after it.
    if (result != 0) SkipDataset(in);
  }
  return 0;
}

int FeModel::ReadMesherNodes(std::istream& in) {
  NodeManager& nodes = impl_->nodeManager;
  NodeCollectorData group(nullptr, 0, 0, Attributes(), true);
  group.SetName("Fluid Nodes");
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  std::string line;
  std::vector<int> id;
  std::vector<double> coordinates;
  while (ReadLine(in, line)) {
    if (IsDelimiter(line)) {
      nodes.AppendGroup(group);
      return 0;
    }
    if (Brenn::UnvScanInts(line, 1, id) != 0) return 1;
    if (!ReadRecordLine(in, line)) return 1;
    if (Brenn::UnvScanDoubles(line, 3, coordinates) != 0) return 1;
    double xyz[3] = {coordinates[0], coordinates[1], coordinates[2]};
    converter.ConvertValues(kLength, 3, xyz, xyz);
    group.AddNode(id[0], xyz[0], xyz[1], xyz[2], -1, -1);
  }
  return 1;
}

int FeModel::ReadMesherElements(std::istream& in) {
  ElementManager& elements = impl_->elementManager;
  const int base = elements.NumCollectors();
  std::vector<NewCollector> collectors;
  std::vector<NewElement> added;
  std::vector<int> nodes;
  std::vector<int> header;
  std::string line;
  while (ReadLine(in, line)) {
    if (IsDelimiter(line)) {
      for (const NewCollector& collector : collectors) {
        elements.AddCollector(collector.name, collector.name, collector.type->family, "",
                              collector.attributes, Attributes(), Attributes());
        ElementCollectorData& data = elements.Collector(elements.NumCollectors() - 1);
        data.RecipeName() = collector.type->recipe;
        data.TypeName() = collector.type->typeName;
        data.SetNumNodesPerElement(collector.nodesPerElement);
      }
      for (const NewElement& element : added) {
        const NewCollector& collector = collectors[static_cast<std::size_t>(element.collector)];
        elements.AddElementToCollector(base + element.collector, element.label, element.nodes,
                                       collector.attributes, Attributes());
      }
      if (!added.empty()) elements.ClearBackRefs();
      return 0;
    }
    // label, type, physical property, material, colour, node count
    if (Brenn::UnvScanInts(line, 6, header) != 0) return 1;
    const int label = header[0];
    const int type = header[1];
    const int material = header[3];
    const int count = header[5];
    if (count > kIdsPerLine || count < 1) return 1;
    if (!ReadNodeLines(in, count, nodes)) return 1;
    if (in.fail() || in.eof()) return 2;
    const FluidType* fluidType = FluidTypeOf(type);
    if (fluidType == nullptr) continue;

    const std::string name = fluidType->prefix + std::to_string(material);
    auto found = std::find_if(collectors.begin(), collectors.end(),
                              [&](const NewCollector& c) { return c.name == name; });
    if (found == collectors.end()) {
      NewCollector collector;
      collector.name = name;
      collector.type = fluidType;
      collector.nodesPerElement = count;
      collector.attributes.SetMatId("material", material, false);
      collector.attributes.SetI("radiation", 0);
      collector.attributes.SetI("optical properties", -1);
      collectors.push_back(collector);
      found = collectors.end() - 1;
    }
    // The collector keeps one node count; an element of another count is
    // malformed input.
    if (found->nodesPerElement != count) return 1;
    added.push_back(NewElement{static_cast<int>(found - collectors.begin()), label, nodes});
  }
  return 1;
}

int FeModel::ReadMesherTriples(std::istream& in) {
  std::map<int, std::pair<int, int>> triples;
  if (!ReadIntegerLines(in, 3, triples)) return 1;
  impl_->solution.GetLbcManager()->SetFluidMeshTriples(triples);
  return 0;
}

int FeModel::ReadMesherPairs(std::istream& in) {
  std::map<int, std::pair<int, int>> read;
  if (!ReadIntegerLines(in, 2, read)) return 1;
  std::map<int, int> pairs;
  for (const auto& entry : read) pairs.emplace(entry.first, entry.second.first);
  impl_->solution.GetLbcManager()->SetFluidMeshPairs(pairs);
  return 0;
}

}  // namespace BrennVorn
