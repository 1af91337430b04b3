// The CGNS reader program: started once by the CGNS import as a server, it reads each
// file the import asks for in a child of its own and hands the grid and its log lines
// back (see CgnsReaderProcess.h). Started as: brenn_cgns_reader --serve, its socket
// at descriptor 3.
#include <cstdio>
#include <cstring>

#include "cgns/reader/CgnsReaderProcess.h"

int main(int argc, char** argv) {
  if (argc != 2 || std::strcmp(argv[1], "--serve") != 0) {
    std::fprintf(stderr, "usage: brenn_cgns_reader --serve (started by the CGNS import)\n");
    return 2;
  }
  BrennVorn::RunCgnsReaderServer(BrennVorn::kCgnsReaderRecordFd);
}
