// A CGNS file of hexahedra in one unstructured zone, the CGNS library's plain read
// of its arrays that the CGNS benchmarks compare with, and the whole import as the
// import entry drives it: shared by the in-process and the whole-process
// benchmarks.
#pragma once

#include <cgnslib.h>

#include <string>

namespace cgns_bench {

// Writes a block of 100 x 100 x (elements / 10,000) hexahedra (under 10,000, one
// layer of 100 x (elements / 100)) in one unstructured zone to path, its elements in
// `sections` sections of equal size (the last takes the rest); false, with a message
// on stderr, when a call fails or no such block has that many elements.
bool WriteHexBlock(const std::string& path, int elements, int sections);

// Writes a structured grid of cells x 100 x 10 hexahedra to path, one unit apart,
// as `zones` structured zones side by side along x (cells a multiple of zones),
// each repeating the vertices of the face it shares with the next; with declare,
// each pair of neighbours is joined by one-to-one interfaces (both ways). False,
// with a message on stderr, when a call fails.
bool WriteStructuredBlocks(const std::string& path, int cells, int zones, bool declare);
// With under, the grid stands on a slab of cells x 100 x under hexahedra, one more
// structured zone ("slab", read after the blocks) that meets every block.
bool WriteStructuredBlocks(const std::string& path, int cells, int zones, bool declare,
                           int under);

// A file opened with the library: its one zone's sizes and section count.
struct OpenZone {
  int fn = 0;
  cgsize_t size[3] = {0, 0, 0};
  int sections = 0;
};
// False, with the file closed, when a call fails or the file has not one zone.
bool Open(const std::string& path, OpenZone& zone);

// The plain reference: the library reads the zone's coordinates and every
// section's connectivity into flat arrays. False when a call fails.
bool LibraryRead(const std::string& path);

// The whole import into a fresh stand-in host, as the import entry drives it (the
// file read in a process of its own; with inProcess, read in this process).
// True when the import succeeded.
bool ImportWhole(const std::string& path, bool inProcess = false);

}  // namespace cgns_bench
