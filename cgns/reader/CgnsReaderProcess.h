// Reading a CGNS file in a process of its own.
//
// The CGNS library (and the HDF5 library under it) cannot be kept from opening some
// files by name: a file a link names by an absolute path, and the names its own
// search tries. Whatever another user puts at such a name (a damaged file, a FIFO)
// then reaches the library, which trusts it: it may end the process or wait for
// ever. So the import reads the file in a child process that works in the read's
// private folder (a name tried in the working folder finds nothing there) and hands
// the grid and its log lines back: its records through a pipe, the arrays of the
// grid through a memory file the importing process maps and reads in place. The
// importing process reads no CGNS file itself. The child is a program of its own,
// started afresh (never a copy of the importing process, whose other threads may
// hold locks that a copy would wait on for ever). A child that ends by a signal,
// ends before it finished, or makes no progress for a while (neither hands
// anything back nor spends processor time) ends the import with an error naming
// the file, and the host lives on.
#pragma once

#include <string>

#include "cgns/reader/CgnsLog.h"

namespace BrennVorn {

class CgnsGridSink;

// ReadCgnsGrid (CgnsGrid.h) of the file at path, run in a child process: the sink
// receives the same runs, the log the same lines and the result is the same, unless
// the child fails as said above (result 1, the failure logged). What reached the sink
// before a failure stays there.
int ReadCgnsGridApart(const std::string& path, CgnsGridSink& sink, int& unitSystem,
                      int* leftOut = nullptr);

// How long a reading apart may make no progress before it is stopped.
constexpr int kCgnsReaderStallSeconds = 5;

// The reader program (brenn_cgns_reader, installed beside the plug-in): the
// descriptor it hands its records back through, the descriptor of the memory file
// it writes the grid's arrays into, and its work: reads the file at path for the
// process parent (ending at once when that is not its parent, and when its parent
// ends) and ends without returning.
constexpr int kCgnsReaderRecordFd = 3;
constexpr int kCgnsReaderGridFd = 4;
[[noreturn]] void RunCgnsReader(int fd, int gridFd, int parent, const std::string& path);

// Where the reader program is: beside the file this code was loaded from (the
// plug-in, or a program the reader is linked into), else where this build made it.
std::string CgnsReaderProgram();

}  // namespace BrennVorn
