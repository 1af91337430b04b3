// The CGNS reader program: reads one CGNS file for the import that started it and
// hands the grid and its log lines back through descriptors 3 and 4 (see
// CgnsReaderProcess.h). Started as: brenn_cgns_reader PARENT-PID FILE.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cgns/reader/CgnsReaderProcess.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: brenn_cgns_reader PARENT-PID FILE (started by the CGNS import)\n");
    return 2;
  }
  char* end = nullptr;
  errno = 0;
  const long parent = std::strtol(argv[1], &end, 10);
  if (errno != 0 || end == argv[1] || *end != '\0' || parent <= 0) {
    std::fprintf(stderr, "brenn_cgns_reader: %s is not a process id\n", argv[1]);
    return 2;
  }
  BrennVorn::RunCgnsReader(BrennVorn::kCgnsReaderRecordFd, BrennVorn::kCgnsReaderGridFd,
                           static_cast<int>(parent), argv[2]);
}
