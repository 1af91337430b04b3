// The CGNS storage check of real HDF5 files against its floor and the library's
// open, in the same run: the floor is a bare walk of the file's tree with the HDF5
// library that reads what every rule of the check needs of each node (its type and
// the dimensions of its data) and nothing else, after the same open the check makes
// (the low-level interface's, as the library opens a file); the library's open is
// cg_open and cg_close, which read the tree once more. Warm means of the thread's
// processor time per file: check_ms, floor_ms, cg_open_ms, and check over each.
//
// The files come from BRENN_REAL_FILES (default /work/shared/real-files); a file
// that is absent or that the check refuses is skipped.
#include <benchmark/benchmark.h>
#include <cgns_io.h>
#include <cgnslib.h>
#include <hdf5.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "foundation/core/StringFunctions.h"
#include "cgns/reader/CgnsStorageCheck.h"

namespace {

double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// What the bare walk met, so that its work cannot be left out.
struct Walked {
  long nodes = 0;
  long values = 0;
};

void WalkNode(hid_t node, Walked& walked);

herr_t WalkChild(hid_t group, const char* name, const H5L_info_t*, void* data) {
  if (name[0] == ' ') return 0;
  const hid_t child = H5Gopen2(group, name, H5P_DEFAULT);
  if (child < 0) return 0;
  WalkNode(child, *static_cast<Walked*>(data));
  H5Gclose(child);
  return 0;
}

void WalkNode(hid_t node, Walked& walked) {
  ++walked.nodes;
  char type[4] = {};
  const hid_t attribute = H5Aopen(node, "type", H5P_DEFAULT);
  if (attribute >= 0) {
    const hid_t text = H5Aget_type(attribute);
    if (text >= 0 && H5Tget_size(text) < sizeof type) H5Aread(attribute, text, type);
    if (text >= 0) H5Tclose(text);
    H5Aclose(attribute);
  }
  if (std::strcmp(type, "LK") == 0) return;
  if (std::strcmp(type, "MT") != 0) {
    const hid_t set = H5Dopen2(node, " data", H5P_DEFAULT);
    if (set >= 0) {
      const hid_t space = H5Dget_space(set);
      hsize_t dims[H5S_MAX_RANK] = {};
      const int ndims = space >= 0 ? H5Sget_simple_extent_dims(space, dims, nullptr) : 0;
      for (int d = 0; d < ndims; ++d) walked.values += static_cast<long>(dims[d]);
      if (space >= 0) H5Sclose(space);
      H5Dclose(set);
    }
  }
  H5Literate(node, H5_INDEX_NAME, H5_ITER_INC, nullptr, WalkChild, &walked);
}

// The floor: the check's open, the bare walk, the close.
__attribute__((noinline)) long BareWalk(const std::string& path) {
  int cg = 0;
  if (cgio_open_file(path.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &cg) != CG_OK) return -1;
  double root = 0;
  Walked walked;
  if (cgio_get_root_id(cg, &root) == CG_OK) {
    hid_t handle = -1;
    std::memcpy(&handle, &root, sizeof handle);
    WalkNode(handle, walked);
  }
  cgio_close_file(cg);
  return walked.nodes + walked.values;
}

__attribute__((noinline)) bool LibraryOpen(const std::string& path) {
  int fn = 0;
  if (cg_open(path.c_str(), CG_MODE_READ, &fn) != CG_OK) return false;
  cg_close(fn);
  return true;
}

std::string RealFile(const char* name) {
  const char* dir = std::getenv("BRENN_REAL_FILES");
  return std::string(dir != nullptr ? dir : "/work/shared/real-files") + "/" + name;
}

void BM_CheckAgainstFloor(benchmark::State& state, const char* name) {
  static const bool logged = Brenn::OpenLogFile("/dev/null");
  (void)logged;
  const std::string path = RealFile(name);
  std::int64_t size = 0;
  if (!std::ifstream(path) || !BrennVorn::CheckCgnsStorage(path, size).empty()) {
    state.SkipWithError("absent, or refused by the check");
    return;
  }
  double check = 0, floor = 0, open = 0;
  long runs = 0;
  for (auto _ : state) {
    double start = ThreadCpuMs();
    benchmark::DoNotOptimize(BrennVorn::CheckCgnsStorage(path, size));
    const double afterCheck = ThreadCpuMs();
    benchmark::DoNotOptimize(BareWalk(path));
    const double afterFloor = ThreadCpuMs();
    benchmark::DoNotOptimize(LibraryOpen(path));
    const double afterOpen = ThreadCpuMs();
    check += afterCheck - start;
    floor += afterFloor - afterCheck;
    open += afterOpen - afterFloor;
    ++runs;
  }
  state.counters["check_ms"] = check / runs;
  state.counters["floor_ms"] = floor / runs;
  state.counters["cg_open_ms"] = open / runs;
  state.counters["check_over_floor"] = check / floor;
  state.counters["check_over_cg_open"] = check / open;
}

BENCHMARK_CAPTURE(BM_CheckAgainstFloor, vers_3000, "cgnslib_vers-3000.cgns")->Iterations(30);
BENCHMARK_CAPTURE(BM_CheckAgainstFloor, msh_12523v, "mshtocgns_12523v_57072e.cgns")
    ->Iterations(30);
BENCHMARK_CAPTURE(BM_CheckAgainstFloor, msh_29v, "mshtocgns_29v_39e.cgns")->Iterations(30);
BENCHMARK_CAPTURE(BM_CheckAgainstFloor, msh_multibase, "mshtocgns_multibase_110v_245e.cgns")
    ->Iterations(30);

}  // namespace
