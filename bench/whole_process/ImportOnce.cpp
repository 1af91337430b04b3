// One import, or one run of its reference, in a process of its own: what the
// whole-process benchmarks (WholeProcessBench.cpp) start again and again, so
// that each run pays what a fresh process pays (its heap grown from nothing,
// every page it touches zeroed by the kernel) and is timed by the kernel's own
// accounting of the finished process. It also writes the files they read.
//
//   bench_import_once make-unv HEXAHEDRA PATH     a universal file of hexahedra
//   bench_import_once make-cgns HEXAHEDRA PATH    a CGNS file of hexahedra
//   bench_import_once make-xml HEXAHEDRA PATH     a solution file of hexahedra (100 sets)
//   bench_import_once make-sections HEXAHEDRA PATH  a CGNS file of as many sections, one
//                                                 hexahedron each
//   bench_import_once make-blocks CELLS ZONES PATH  a structured CGNS grid of CELLS x 100 x 10
//                                                 hexahedra in ZONES zones side by side
//                                                 along x, joined where they touch
//   bench_import_once unv-bare PATH               the bare universal-file reader
//   bench_import_once unv-read PATH               the universal-file reader
//   bench_import_once unv-import PATH             the whole universal-file import
//   bench_import_once xml-expat PATH              a bare Expat pass over the solution file
//   bench_import_once xml-floor PATH              the Expat pass that also reads the
//                                                 numbers and keeps the mesh as the host
//                                                 holds it (the import's floor)
//   bench_import_once xml-import PATH             the whole solution-file import
//   bench_import_once unv-import-pages PATH       the same on the system's ordinary pages
//                                                 (no huge-page advice for large blocks)
//   bench_import_once xml-import-pages PATH       the same for the solution-file import
//   bench_import_once cgns-library PATH           the CGNS library's plain read
//   bench_import_once cgns-import PATH            the whole CGNS import
//   bench_import_once cgns-import-here PATH       the same with the file read in this
//                                                 process (the reference of the reading
//                                                 apart)
//   bench_import_once cgns-blocks PATH            the whole CGNS import; prints the
//                                                 most bytes it held in large blocks
//   bench_import_once touch-pages BYTES           maps BYTES and writes every page of
//                                                 them, on the system's ordinary pages
//                                                 (huge pages declined)
//   bench_import_once touch-huge BYTES            the same on huge pages where the
//                                                 kernel gives them (2 MiB aligned, advised)
//
// The two touch runs are the floor of the import's memory: what a process pays
// the kernel for the first touch of the bytes the import holds in large blocks,
// without the import, on either size of page.
//
// Exit status 0 when the run succeeded, 1 when it failed, 2 on a usage error.
#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/cgns_import/CgnsHexBlock.h"
#include "bench/unv/UnvHexBlock.h"
#include "bench/xml_import/XmlHexBlock.h"
#include "foundation/core/LargeBlock.h"
#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvReader.h"

namespace {

// Bytes held in large blocks now and at most, seen through the block observer.
std::ptrdiff_t g_held = 0;
std::ptrdiff_t g_peak = 0;

void NoteBlocks(std::ptrdiff_t bytes) {
  g_held += bytes;
  if (g_held > g_peak) g_peak = g_held;
}

// Maps bytes, on huge pages where asked and the kernel gives them, writes one
// byte in every 4 KiB page and gives the mapping back. False when the mapping fails.
bool Touch(std::size_t bytes, bool huge) {
  const std::size_t kHuge = std::size_t{2} << 20;
  const std::size_t mapped = huge ? bytes + kHuge : bytes;
  void* block =
      ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return false;
  char* start = static_cast<char*>(block);
  if (!huge) {
    // Where the kernel puts every mapping on huge pages ("always"), the ordinary
    // side would be as cheap as the huge one and the floor would read nothing.
#ifdef MADV_NOHUGEPAGE
    ::madvise(start, bytes, MADV_NOHUGEPAGE);
#endif
  } else {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(block);
    start += (kHuge - at % kHuge) % kHuge;
#ifdef MADV_HUGEPAGE
    ::madvise(start, bytes, MADV_HUGEPAGE);
#endif
  }
  volatile char* pages = start;
  for (std::size_t at = 0; at < bytes; at += 4096) pages[at] = 1;
  ::munmap(block, mapped);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "make-sections" && argc == 4) {
    const int hexahedra = std::atoi(argv[2]);
    if (hexahedra < 1) return 2;
    return cgns_bench::WriteHexBlock(argv[3], hexahedra, hexahedra) ? 0 : 1;
  }
  if (mode == "make-blocks" && argc == 5) {
    const int cells = std::atoi(argv[2]), zones = std::atoi(argv[3]);
    if (cells < 1 || zones < 1) return 2;
    return cgns_bench::WriteStructuredBlocks(argv[4], cells, zones, false) ? 0 : 1;
  }
  if ((mode == "make-unv" || mode == "make-cgns" || mode == "make-xml") && argc == 4) {
    const int hexahedra = std::atoi(argv[2]);
    // The blocks are built of whole layers of 100 x 100 hexahedra.
    if (hexahedra < 10000 || hexahedra % 10000 != 0) return 2;
    bool ok = false;
    if (mode == "make-unv")
      ok = unv_bench::WriteHexBlock(argv[3], hexahedra);
    else if (mode == "make-cgns")
      ok = cgns_bench::WriteHexBlock(argv[3], hexahedra, 1);
    else
      ok = xml_bench::WriteHexBlock(argv[3], hexahedra, 100);
    return ok ? 0 : 1;
  }
  if ((mode == "touch-pages" || mode == "touch-huge") && argc == 3) {
    const long long bytes = std::atoll(argv[2]);
    if (bytes <= 0) return 2;
    return Touch(static_cast<std::size_t>(bytes), mode == "touch-huge") ? 0 : 1;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s MODE PATH (see the source)\n", argv[0]);
    return 2;
  }
  const std::string path = argv[2];
  Brenn::OpenLogFile("/dev/null");
  if (mode == "unv-import-pages" || mode == "xml-import-pages") {
    Brenn::SetLargeBlockHugePages(false);
    mode.resize(mode.size() - std::strlen("-pages"));
  }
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
  } else if (mode == "xml-expat") {
    ok = xml_bench::ParseBareExpat(path);
  } else if (mode == "xml-floor") {
    ok = xml_bench::ParseExpatFloor(path);
  } else if (mode == "xml-import") {
    ok = xml_bench::ImportWhole(path);
  } else if (mode == "cgns-library") {
    ok = cgns_bench::LibraryRead(path);
  } else if (mode == "cgns-import") {
    ok = cgns_bench::ImportWhole(path);
  } else if (mode == "cgns-import-here") {
    ok = cgns_bench::ImportWhole(path, true);
  } else if (mode == "cgns-blocks") {
    Brenn::SetLargeBlockObserver(NoteBlocks);
    ok = cgns_bench::ImportWhole(path);
    if (ok) std::printf("%lld\n", static_cast<long long>(g_peak));
  } else {
    std::fprintf(stderr, "%s: unknown mode %s\n", argv[0], mode.c_str());
    return 2;
  }
  return ok ? 0 : 1;
}
