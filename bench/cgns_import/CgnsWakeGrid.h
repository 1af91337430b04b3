// A structured grid of the shape of a wing section's mesh: a C-shaped grid around
// a cut (the wake behind the trailing edge), one cell thick, in zones stacked
// outwards, its rows ever wider apart from the cut outwards (a boundary layer), so
// that its edges span many orders of magnitude. The zones declare how they meet:
// each pair of neighbours by one-to-one interfaces (both ways), and the innermost
// zone meets itself across the cut, vertex for vertex at the same points.
#pragma once

#include <string>

namespace cgns_bench {

// Writes the grid to path: `zones` zones of `rows` rows of vertices outwards, each
// row `along` vertices round the C (an even number), two layers thick. False, with
// a message on stderr, when a call fails.
bool WriteWakeGrid(const std::string& path, int zones, int rows, int along);

// The nodes the grid becomes once its declared pairs are joined.
long WakeGridNodes(int zones, int rows, int along);

}  // namespace cgns_bench
