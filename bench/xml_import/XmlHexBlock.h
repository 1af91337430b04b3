// A solution file of hexahedra (a block of 100 x 100 x N/10,000 cells, written as
// the solver input writer writes it: its nodes, element sets of one type and one
// of ten materials), the bare Expat pass the solver-XML benchmarks compare with,
// and the whole import as the import entry runs it: shared by the in-process and
// the whole-process benchmarks.
#pragma once

#include <string>

namespace xml_bench {

constexpr int kCellsPerLayer = 100 * 100;
constexpr int kMaterials = 10;

// Writes the file of `elements` hexahedra (a multiple of kCellsPerLayer) in `sets`
// element sets to path; false when it cannot be written.
bool WriteHexBlock(const std::string& path, int elements, int sets);

// The nodes of the file of `elements` hexahedra.
int NumNodes(int elements);

// The reference: Expat alone, created and fed as the reader's parser does it (1 MiB
// chunks into Expat's own buffer, element and text events to callbacks that do
// nothing). True when the document parsed.
bool ParseBareExpat(const std::string& path);

// The floor of the import: the same Expat pass that also reads the numbers of
// every element and node record and keeps them as the host finally holds the
// model (per node its id and coordinates, per element its id and node ids),
// first-touching as many bytes as the host keeps for the mesh. True when the
// document parsed and every record read.
bool ParseExpatFloor(const std::string& path);

// As the import entry runs a solution-file import: a creating model over a fresh
// stand-in host, the reader, the summary and the send. True when the import
// succeeded.
bool ImportWhole(const std::string& path);

}  // namespace xml_bench
