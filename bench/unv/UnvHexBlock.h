// A universal file of hexahedra (a block of 100 x 100 x N/10,000 cells), the bare
// reader the universal-file benchmarks compare with, and the whole import as the
// import entry runs it: shared by the in-process and the whole-process benchmarks.
#pragma once

#include <string>
#include <vector>

namespace unv_bench {

constexpr int kCellsPerLayer = 100 * 100;

// Writes nodes (2411) and eight-node solids (2412, descriptor 115) of a block of
// 100 x 100 x hexahedra/10,000 cells to path; false when it cannot be written.
bool WriteHexBlock(const std::string& path, int hexahedra);

// The reference: the same node and element records parsed into flat arrays.
struct BareMesh {
  std::vector<int> nodeIds;
  std::vector<double> xyz;
  std::vector<int> elementIds, descriptors, physicals, materials, colours, nodeCounts, nodes;
};

// A careful parser of the node and element records of path into mesh: the file read
// in blocks of 1 MiB, each line parsed in place with std::from_chars (no copy of a
// line, no allocation but the arrays' own, no locale); false on a malformed record.
bool BareRead(const std::string& path, BareMesh& mesh);

// As the import entry runs a universal-file import: a creating model with the
// beam-data builder over a fresh stand-in host, the coupled solver and analysis.
// True when the import succeeded.
bool ImportWhole(const std::string& path);

}  // namespace unv_bench
