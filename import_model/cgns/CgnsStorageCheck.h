// Checks a CGNS file before the CGNS library reads its tree.
//
// The library trusts the file: a damaged ADF header can leave its file table in a
// state where the next open aborts the process, and a node that declares more data
// than the file could hold makes the open allocate that much (a failed allocation
// there exits the process). So a file goes to the library only when
//  - it starts like an ADF file with a whole, well-formed header whose root node,
//    free-chunk table and end of file lie inside the file, or carries an HDF5
//    signature; and
//  - walked node by node with the low-level calls (which read node headers and
//    dimensions, never data), no node declares more data bytes than the file holds,
//    or more children than the file could hold, and no node is reached twice.
// A link into another file has that file checked the same way (found as the library
// finds it); a file that cannot be found, or links nested more than eight files
// deep, are refused.
#pragma once

#include <cstdint>
#include <string>

namespace BrennVorn {

// The empty text when the file may be handed to the CGNS library; otherwise why not.
// fileSize receives the file's length in bytes (0 when it cannot be opened).
std::string CheckCgnsStorage(const std::string& path, std::int64_t& fileSize);

}  // namespace BrennVorn
