// One import, or one run of its reference, in a process of its own: what the
// whole-process benchmarks (WholeProcessBench.cpp) start again and again, so
// that each run pays what a fresh process pays (its heap grown from nothing,
// every page it touches zeroed by the kernel) and is timed by the kernel's own
// accounting of the finished process. It also writes the files they read.
//
//   bench_import_once make-unv HEXAHEDRA PATH     a universal file of hexahedra
//   bench_import_once make-cgns HEXAHEDRA PATH    a CGNS file of hexahedra
//   bench_import_once unv-bare PATH               the bare universal-file reader
//   bench_import_once unv-read PATH               the universal-file reader
//   bench_import_once unv-import PATH             the whole universal-file import
//   bench_import_once cgns-library PATH           the CGNS library's plain read
//   bench_import_once cgns-import PATH            the whole CGNS import
//
// Exit status 0 when the run succeeded, 1 when it failed, 2 on a usage error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/cgns_import/CgnsHexBlock.h"
#include "bench/unv/UnvHexBlock.h"
#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvReader.h"

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if ((mode == "make-unv" || mode == "make-cgns") && argc == 4) {
    const int hexahedra = std::atoi(argv[2]);
    // The blocks are built of whole layers of 100 x 100 hexahedra.
    if (hexahedra < 10000 || hexahedra % 10000 != 0) return 2;
    const bool ok = mode == "make-unv" ? unv_bench::WriteHexBlock(argv[3], hexahedra)
                                       : cgns_bench::WriteHexBlock(argv[3], hexahedra, 1);
    return ok ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODE PATH (see the source)\n", argv[0]);
    return 2;
  }
  const std::string path = argv[2];
  Brenn::OpenLogFile("/dev/null");
  bool ok = false;
  if (mode == "unv-bare") {
    unv_bench::BareMesh mesh;
    ok = unv_bench::BareRead(path, mesh) && !mesh.elementIds.empty();
  } else if (mode == "unv-read") {
    Brenn::UnvModel model;
    Brenn::UnvReader reader;
    ok = reader.Read(path, model) == 0 && !model.elements.empty();
  } else if (mode == "unv-import") {
    ok = unv_bench::ImportWhole(path);
  } else if (mode == "cgns-library") {
    ok = cgns_bench::LibraryRead(path);
  } else if (mode == "cgns-import") {
    ok = cgns_bench::ImportWhole(path);
  } else {
    std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], mode.c_str());
    return 2;
  }
  return ok ? 0 : 1;
}
