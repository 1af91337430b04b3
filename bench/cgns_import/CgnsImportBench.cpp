// The whole CGNS import (storage check, grid read, conversion and the send into a
// fresh stand-in host) against the CGNS library reading the same arrays into flat
// arrays, on generated files of hexahedra in one unstructured zone split into
// sections of equal size; the import of many sections against one; the import at
// ten times the size against the size.
//
// Each benchmark interleaves what it compares in every iteration, so that both see
// the same machine load: the first iteration is reported apart (*_cold_ms) from the
// mean of the others (*_warm_ms); ratio_cpu compares processor time, steadier than
// wall time on a shared machine. Peak memory is measured once for each side in a
// child process: the growth of its resident size over the run (*_rss_MB) and, for
// our side, of what operator new holds (*_heap_MB). The heap counter sees
// operator new only: neither the library's malloc'd arrays nor the stand-in
// host's mesh arrays (held through malloc or mapped apart) are in it, so the resident growth
// is the figure that compares both sides fairly.
//
// Many sections against one also shows what the extra sections cost each side
// (extra_ms: ours, lib_extra_ms: the library's own read), so that the part of our
// extra cost that is the library's opening of every section is visible; and what
// they cost a plain low-level visit of every node (low_extra_cpu_ms), with the
// ratio the import would have if they cost it no more than that (floor_ratio_cpu):
// whatever reads the file meets its nodes one by one. Ten times the size against
// the size also reports, per element and for the warm runs, the processor time
// split into user and system time and the page faults: large blocks are mapped
// afresh for every run while the small size's blocks are reused,
// so the system time of first touching fresh pages grows faster than the size on
// both sides. The whole import against the library and ten times the size also
// repeat their runs with a heap that keeps freed memory for reuse (kept_*), where
// no run touches fresh heap pages: on a machine where a page fault is dear, the
// library's read of a large file is mostly the faults of its fresh arrays. The
// whole import against the library also runs each side alone in a process of its
// own (apart_*), since in one process each side's warm runs find the heap the
// other left.
//
// An import keeps a copy of the mesh in its model and hands the host a copy of
// its own; the library's read makes neither. So the whole import is also measured
// against a second plain reference (copies_*, apart and kept only): the library's
// read in runs followed by those two copies written into fresh arrays, with
// nothing checked, converted or looked up. *_copies_over_lib_cpu is what the two
// copies cost over the read, and *_imp_over_copies_cpu what our import costs over
// both.
#include <benchmark/benchmark.h>
#include <cgns_io.h>
#include <cgnslib.h>
#include <malloc.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/cgns_import/CgnsHexBlock.h"
#include "bench/support/BenchFiles.h"
#include "bench/support/BenchSupport.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/LargeBlockAllocator.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "cgns/import/ImportCgns.h"

namespace {

// --- Generated files --------------------------------------------------------------

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("cgns");
  return files;
}

// The block of `elements` hexahedra in `sections` sections, generated once.
std::string GeneratedFile(int elements, int sections) {
  static std::map<std::pair<int, int>, std::string> made;
  const auto key = std::make_pair(elements, sections);
  if (made.count(key) != 0) return made[key];
  const std::string path = Files().Path("hexa_" + std::to_string(elements) + "_" +
                                        std::to_string(sections) + ".cgns");
  if (!cgns_bench::WriteHexBlock(path, elements, sections)) std::abort();
  made[key] = path;
  return path;
}

// The structured grid of cells x 100 x 10 hexahedra in `zones` zones, generated
// once; declared: joined by one-to-one interfaces.
std::string BlocksFile(int cells, int zones, bool declared) {
  static std::map<std::tuple<int, int, bool>, std::string> made;
  const auto key = std::make_tuple(cells, zones, declared);
  if (made.count(key) != 0) return made[key];
  const std::string path = Files().Path("blocks_" + std::to_string(cells) + "_" +
                                        std::to_string(zones) + (declared ? "_declared" : "") +
                                        ".cgns");
  if (!cgns_bench::WriteStructuredBlocks(path, cells, zones, declared)) std::abort();
  made[key] = path;
  return path;
}

// --- Time and memory -------------------------------------------------------------

struct Measure {
  double ms = 0;      // wall time
  double cpuMs = 0;   // the process's processor time (steadier on a loaded machine)
  double userMs = 0;  // the thread's user and system time, and its page faults
  double sysMs = 0;
  double faults = 0;
};

double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

template <class Work>
Measure Run(Work work) {
  Measure m;
  const bench_support::ThreadUsage before = bench_support::UsageNow();
  const double cpu = CpuMs();
  m.ms = bench_support::Milliseconds(work);
  m.cpuMs = CpuMs() - cpu;
  const bench_support::ThreadUsage used = bench_support::UsageSince(before);
  m.userMs = used.userMs;
  m.sysMs = used.systemMs;
  m.faults = used.faults;
  return m;
}

long StatusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::atol(line.c_str() + prefix.size());
  return 0;
}

struct Peak {
  double rssMb = 0;   // growth of the resident size over the run
  double heapMb = 0;  // growth of what operator new holds (not what malloc and realloc hold)
};

// Runs work once in a child process, whose resident high-water mark is reset to
// its size first: the growth is the run's own, whatever earlier runs left behind.
template <class Work>
Peak PeakOf(Work work) {
  return bench_support::InChild<Peak>([&] {
    malloc_trim(0);
    {
      std::ofstream clear("/proc/self/clear_refs");
      clear << "5";
    }
    const long before = StatusKb("VmRSS");
    const std::size_t heapBefore = bench_support::HeapLive();
    bench_support::ResetHeapPeak();
    work();
    Peak peak;
    peak.rssMb = static_cast<double>(StatusKb("VmHWM") - before) / 1024.0;
    peak.heapMb = static_cast<double>(bench_support::HeapPeak() - heapBefore) / (1024.0 * 1024.0);
    return peak;
  });
}

// --- What is compared -------------------------------------------------------------

// The generated file opened with the library; false, with the run marked
// failed, when a call fails.
using cgns_bench::OpenZone;
bool Open(const std::string& path, benchmark::State& state, OpenZone& zone) {
  if (cgns_bench::Open(path, zone)) return true;
  state.SkipWithError("library open failed");
  return false;
}

// The plain reference: the CGNS library reads the zone's coordinates and every
// section's connectivity into flat arrays.
void LibraryRead(const std::string& path, benchmark::State& state) {
  if (!cgns_bench::LibraryRead(path)) state.SkipWithError("library read failed");
}

// An array of count values where the import would keep it: mapped apart from
// the heap from kLargeBlockBytes on, on the heap below (the rule of the import's
// large lists).
template <class T>
class MeshArray {
 public:
  explicit MeshArray(std::size_t count)
      : count_(std::max<std::size_t>(count, 1)), data_(Allocator().allocate(count_)) {}
  MeshArray(const MeshArray&) = delete;
  MeshArray& operator=(const MeshArray&) = delete;
  ~MeshArray() { Allocator().deallocate(data_, count_); }
  T* data() { return data_; }
  const T* data() const { return data_; }

 private:
  using Allocator = Brenn::LargeBlockAllocator<T>;
  std::size_t count_;
  T* data_;
};

// A node as the host keeps it: its id and coordinates.
struct NodeCopy {
  int id;
  double x, y, z;
};

// One copy of a mesh of hexahedra: the nodes, the element ids and their node ids
// (eight per element).
struct MeshCopy {
  MeshCopy(std::size_t nodeCount, std::size_t elementCount)
      : nodes(nodeCount),
        elementIds(elementCount),
        elementNodes(8 * elementCount),
        nodeCount(nodeCount),
        elementCount(elementCount) {}
  void CopyFrom(const MeshCopy& other) {
    std::copy(other.nodes.data(), other.nodes.data() + nodeCount, nodes.data());
    std::copy(other.elementIds.data(), other.elementIds.data() + elementCount, elementIds.data());
    std::copy(other.elementNodes.data(), other.elementNodes.data() + 8 * elementCount,
              elementNodes.data());
  }
  MeshArray<NodeCopy> nodes;
  MeshArray<int> elementIds;
  MeshArray<int> elementNodes;
  std::size_t nodeCount, elementCount;
};

// The least an import does that keeps a copy of the mesh in its model and hands
// the host a copy of its own, as ours does: the library reads the coordinates
// and the sections' connectivity in runs into buffers reused from run to run (as
// the import reads them), each run written into the model's arrays, and the
// model's arrays then copied into the host's. No check, no conversion, no
// lookup: what our import costs above this is its own work, and what this costs
// above the library's read is what the two copies cost whoever makes them.
void TwoCopiesOfMesh(const std::string& path, benchmark::State& state) {
  constexpr cgsize_t kRun = 1 << 16;
  OpenZone zone;
  if (!Open(path, state, zone)) return;
  const int fn = zone.fn, nsections = zone.sections;
  const cgsize_t* size = zone.size;
  char name[33];
  std::vector<std::array<cgsize_t, 2>> ranges;
  std::size_t elements = 0;
  bool ok = true;
  for (int s = 1; s <= nsections && ok; ++s) {
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start = 0, end = 0;
    int nbndry = 0, parent = 0;
    ok = cg_section_read(fn, 1, 1, s, name, &type, &start, &end, &nbndry, &parent) == CG_OK &&
         type == CGNS_ENUMV(HEXA_8) && end >= start;
    if (!ok) break;
    ranges.push_back({start, end});
    elements += static_cast<std::size_t>(end - start + 1);
  }
  const std::size_t nodes = static_cast<std::size_t>(size[0]);
  MeshCopy model(nodes, elements);
  std::vector<double> xyz[3];
  for (auto& axis : xyz) axis.resize(static_cast<std::size_t>(kRun));
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (cgsize_t first = 1; first <= size[0] && ok; first += kRun) {
    cgsize_t last = std::min<cgsize_t>(size[0], first + kRun - 1);
    for (int a = 0; a < 3 && ok; ++a)
      ok = cg_coord_read(fn, 1, 1, names[a], CGNS_ENUMV(RealDouble), &first, &last,
                         xyz[a].data()) == CG_OK;
    for (cgsize_t v = first; v <= last && ok; ++v) {
      const std::size_t i = static_cast<std::size_t>(v - first);
      model.nodes.data()[v - 1] = NodeCopy{static_cast<int>(v), xyz[0][i], xyz[1][i], xyz[2][i]};
    }
  }
  std::vector<cgsize_t> cells(static_cast<std::size_t>(8 * kRun));
  std::size_t element = 0;
  for (int s = 1; s <= nsections && ok; ++s) {
    const cgsize_t end = ranges[static_cast<std::size_t>(s - 1)][1];
    for (cgsize_t first = ranges[static_cast<std::size_t>(s - 1)][0]; first <= end && ok;
         first += kRun) {
      const cgsize_t last = std::min<cgsize_t>(end, first + kRun - 1);
      ok = cg_elements_partial_read(fn, 1, 1, s, first, last, cells.data(), nullptr) == CG_OK;
      const std::size_t count = static_cast<std::size_t>(last - first + 1);
      for (std::size_t e = 0; e < count && ok; ++e)
        model.elementIds.data()[element + e] = static_cast<int>(element + e + 1);
      if (ok)
        std::copy(cells.data(), cells.data() + 8 * count, model.elementNodes.data() + 8 * element);
      element += count;
    }
  }
  cg_close(fn);
  if (!ok) {
    state.SkipWithError("library read failed");
    return;
  }
  MeshCopy host(nodes, elements);
  host.CopyFrom(model);
  benchmark::DoNotOptimize(host.nodes.data());
  benchmark::DoNotOptimize(host.elementNodes.data());
}

// The least a reader that lists every node of the file and knows each one's shape
// does with the library's low-level interface: every node's name, label, data
// type, dimensions and children, the data of the small nodes (sizes, element
// types and ranges), and the coordinate and connectivity arrays read whole into
// flat arrays. With many sections, most of the import's extra cost is this work
// per node, which no sequence of the library's calls avoids.
void LowLevelVisit(int file, double id, std::vector<double>& coordinates,
                   std::vector<int>& connectivity, bool& ok) {
  char name[CGIO_MAX_NAME_LENGTH + 1] = {};
  char label[CGIO_MAX_LABEL_LENGTH + 1] = {};
  char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
  int ndims = 0;
  cgsize_t dims[CGIO_MAX_DIMENSIONS] = {};
  int count = 0;
  if (cgio_get_name(file, id, name) != CG_OK || cgio_get_label(file, id, label) != CG_OK ||
      cgio_get_data_type(file, id, type) != CG_OK ||
      cgio_get_dimensions(file, id, &ndims, dims) != CG_OK ||
      cgio_number_children(file, id, &count) != CG_OK) {
    ok = false;
    return;
  }
  std::size_t values = ndims > 0 ? 1 : 0;
  for (int d = 0; d < ndims; ++d) values *= static_cast<std::size_t>(dims[d]);
  const std::string kind = type;
  if (kind == "I4" && values <= 9) {
    int small[9] = {};
    ok = ok && cgio_read_all_data(file, id, small) == CG_OK;
  } else if (kind == "I4" && std::strcmp(name, "ElementConnectivity") == 0) {
    const std::size_t at = connectivity.size();
    connectivity.resize(at + values);
    ok = ok && cgio_read_all_data(file, id, connectivity.data() + at) == CG_OK;
  } else if (kind == "R8" && std::strcmp(label, "DataArray_t") == 0) {
    coordinates.resize(values);
    ok = ok && cgio_read_all_data(file, id, coordinates.data()) == CG_OK;
  }
  if (count <= 0) return;
  std::vector<double> children(static_cast<std::size_t>(count));
  int got = 0;
  if (cgio_children_ids(file, id, 1, count, &got, children.data()) != CG_OK || got != count) {
    ok = false;
    return;
  }
  for (const double child : children) {
    LowLevelVisit(file, child, coordinates, connectivity, ok);
    cgio_release_id(file, child);
  }
}

// False when a call failed.
bool LowLevelRead(const std::string& path) {
  int file = 0;
  double root = 0;
  if (cgio_open_file(path.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &file) != CG_OK) return false;
  bool ok = cgio_get_root_id(file, &root) == CG_OK;
  std::vector<double> coordinates;
  std::vector<int> connectivity;
  if (ok) LowLevelVisit(file, root, coordinates, connectivity, ok);
  cgio_close_file(file);
  benchmark::DoNotOptimize(coordinates.data());
  benchmark::DoNotOptimize(connectivity.data());
  return ok;
}

// The whole import into a fresh stand-in host, as the import entry drives it; the
// model (our side of the import) is freed within the time, the host is not.
Measure ImportOnce(const std::string& path, benchmark::State& state) {
  Measure m;
  {
    standin::Host host;
    auto model = std::make_unique<BrennVorn::FeModel>(
        host.Master(), nullptr, BrennVorn::FeModel::kModeCreate, "VORN THERMAL / FLOW", "Thermal",
        "", "", "/w/new.fem", "/w/new.sim", nullptr, 9, true, 0);
    m = Run([&] {
      if (BrennVorn::ImportCgns(*model, path) != 0) state.SkipWithError("import failed");
      model.reset();
    });
  }
  Brenn::UnitsConverter::Release();
  ::HostServices::Release();
  return m;
}

Measure LibraryOnce(const std::string& path, benchmark::State& state) {
  return Run([&] { LibraryRead(path, state); });
}

Measure TwoCopiesOnce(const std::string& path, benchmark::State& state) {
  return Run([&] { TwoCopiesOfMesh(path, state); });
}

Measure LowLevelOnce(const std::string& path, bool& ok) {
  return Run([&] { ok = LowLevelRead(path) && ok; });
}

// The first run apart from the mean of the others.
struct Series {
  Measure cold;
  Measure warmSum;
  int warm = 0;
  void Add(const Measure& m, bool first) {
    if (first) {
      cold = m;
      return;
    }
    warmSum.ms += m.ms;
    warmSum.cpuMs += m.cpuMs;
    warmSum.userMs += m.userMs;
    warmSum.sysMs += m.sysMs;
    warmSum.faults += m.faults;
    ++warm;
  }
  // The mean of the warm runs (the cold run when there is no other).
  Measure Warm() const {
    if (warm == 0) return cold;
    Measure m = warmSum;
    for (double* value : {&m.ms, &m.cpuMs, &m.userMs, &m.sysMs, &m.faults}) *value /= warm;
    return m;
  }
  double WarmMs() const { return Warm().ms; }
  double WarmCpuMs() const { return Warm().cpuMs; }
};

// Warm means of the works run in turn, runs times, in a child whose heap keeps
// what is freed for the next run (malloc maps no blocks of their own and never
// trims the heap), as a host's heap does once grown: no run touches fresh heap
// pages. Arrays mapped apart from the heap (the import's large lists, the copies'
// large arrays) are still mapped afresh for every run. Zeros when the child fails.
using KeptMeasures = std::array<Measure, 4>;
KeptMeasures KeptWarm(int runs, const std::vector<std::function<Measure()>>& works) {
  return bench_support::InChild<KeptMeasures>([&] {
    bench_support::KeepFreedMemory();
    std::array<Series, 4> series;
    for (int run = 0; run < runs; ++run)
      for (std::size_t w = 0; w < works.size() && w < series.size(); ++w)
        series[w].Add(works[w](), run == 0);
    KeptMeasures warm{};
    for (std::size_t w = 0; w < works.size() && w < series.size(); ++w) warm[w] = series[w].Warm();
    return warm;
  });
}

// Each work's runs in a child of its own, one work after the other, with the
// default allocator: each side's heap is shaped by its own runs only (in one
// process the library's read after our import finds the heap our import left,
// and reads slower than alone). An empty series for a work whose child fails.
std::vector<Series> Apart(int runs, const std::vector<std::function<Measure()>>& works) {
  std::vector<Series> apart(works.size());
  for (std::size_t w = 0; w < works.size(); ++w)
    apart[w] = bench_support::InChild<Series>([&] {
      Series series;
      for (int run = 0; run < runs; ++run) series.Add(works[w](), run == 0);
      return series;
    });
  return apart;
}

// The allocator keeps its defaults on both sides: large blocks are mapped for each
// run and returned after it, so the warm runs of the large sizes still pay for the
// pages they touch (which is what an import in a host process pays).
void Setup() {
  static const bool done = Brenn::OpenLogFile("/dev/null");
  (void)done;
}

// Counters of a comparison of `ours` against `base`: each one's cold and warm wall
// times, and ours over base cold, warm, and warm in processor time.
void Report(benchmark::State& state, const std::string& base, const Series& b,
            const std::string& ours, const Series& o) {
  state.counters[base + "_cold_ms"] = b.cold.ms;
  state.counters[base + "_warm_ms"] = b.WarmMs();
  state.counters[ours + "_cold_ms"] = o.cold.ms;
  state.counters[ours + "_warm_ms"] = o.WarmMs();
  state.counters["ratio_cold"] = o.cold.ms / b.cold.ms;
  state.counters["ratio_warm"] = o.WarmMs() / b.WarmMs();
  state.counters["ratio_cpu"] = o.WarmCpuMs() / b.WarmCpuMs();
}

void ReportPeaks(benchmark::State& state, const std::string& base, const Peak& b,
                 const std::string& ours, const Peak& o) {
  state.counters[base + "_rss_MB"] = b.rssMb;
  state.counters[ours + "_rss_MB"] = o.rssMb;
  state.counters[ours + "_heap_MB"] = o.heapMb;
  state.counters["rss_ratio"] = o.rssMb / b.rssMb;
}

// Every iteration reads the small and the large file (or the file of one section
// and that of many) with the library, then imports both; the large import is the
// iteration's time.
void RunSmallAndLarge(benchmark::State& state, const std::string& small, const std::string& large,
                      Series& smallImport, Series& largeImport, Series& smallLibrary,
                      Series& largeLibrary) {
  bool first = true;
  for (auto _ : state) {
    smallLibrary.Add(LibraryOnce(small, state), first);
    largeLibrary.Add(LibraryOnce(large, state), first);
    smallImport.Add(ImportOnce(small, state), first);
    const Measure ours = ImportOnce(large, state);
    largeImport.Add(ours, first);
    state.SetIterationTime(ours.ms / 1000.0);
    first = false;
  }
}

// The whole import against the library's read of the same file.
// Arguments: elements, sections.
void BM_ImportVsLibrary(benchmark::State& state) {
  Setup();
  const std::string path =
      GeneratedFile(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  Series library, import;
  bool first = true;
  for (auto _ : state) {
    library.Add(LibraryOnce(path, state), first);
    const Measure ours = ImportOnce(path, state);
    import.Add(ours, first);
    state.SetIterationTime(ours.ms / 1000.0);
    first = false;
  }
  Report(state, "lib", library, "imp", import);
  // The two copies of the mesh against the library's read, and the import
  // against them, from series that ran alone (in one process, each run finds the
  // heap the run before it left).
  const auto reportCopies = [&](const std::string& prefix, const Measure& lib, const Measure& two,
                                const Measure& imp) {
    state.counters[prefix + "copies_warm_ms"] = two.ms;
    state.counters[prefix + "copies_over_lib_cpu"] = two.cpuMs / lib.cpuMs;
    state.counters[prefix + "imp_over_copies_cpu"] = imp.cpuMs / two.cpuMs;
  };
  const std::vector<std::function<Measure()>> works = {[&] { return LibraryOnce(path, state); },
                                                       [&] { return TwoCopiesOnce(path, state); },
                                                       [&] { return ImportOnce(path, state); }};
  // The same runs where freed heap memory is kept for the next run.
  const KeptMeasures kept = KeptWarm(static_cast<int>(state.iterations()), works);
  if (kept[0].ms > 0) {
    state.counters["kept_lib_warm_ms"] = kept[0].ms;
    state.counters["kept_imp_warm_ms"] = kept[2].ms;
    state.counters["kept_ratio_warm"] = kept[2].ms / kept[0].ms;
    state.counters["kept_ratio_cpu"] = kept[2].cpuMs / kept[0].cpuMs;
    reportCopies("kept_", kept[0], kept[1], kept[2]);
  }
  // The same runs, each in a process of its own.
  const std::vector<Series> apart = Apart(static_cast<int>(state.iterations()), works);
  if (apart[0].cold.ms > 0 && apart[1].cold.ms > 0 && apart[2].cold.ms > 0) {
    state.counters["apart_lib_warm_ms"] = apart[0].WarmMs();
    state.counters["apart_imp_warm_ms"] = apart[2].WarmMs();
    state.counters["apart_ratio_cold"] = apart[2].cold.ms / apart[0].cold.ms;
    state.counters["apart_ratio_warm"] = apart[2].WarmMs() / apart[0].WarmMs();
    state.counters["apart_ratio_cpu"] = apart[2].WarmCpuMs() / apart[0].WarmCpuMs();
    reportCopies("apart_", apart[0].Warm(), apart[1].Warm(), apart[2].Warm());
    state.counters["apart_copies_cold_ms"] = apart[1].cold.ms;
    state.counters["apart_imp_over_copies_cold"] = apart[2].cold.ms / apart[1].cold.ms;
  }
  ReportPeaks(state, "lib", PeakOf([&] { LibraryOnce(path, state); }), "imp",
              PeakOf([&] { ImportOnce(path, state); }));
  state.counters["copies_rss_MB"] = PeakOf([&] { TwoCopiesOfMesh(path, state); }).rssMb;
}

// The whole import of the same elements in many sections against one section.
// Arguments: elements, sections.
void BM_SectionsVsOne(benchmark::State& state) {
  Setup();
  const int elements = static_cast<int>(state.range(0));
  const std::string one = GeneratedFile(elements, 1);
  const std::string many = GeneratedFile(elements, static_cast<int>(state.range(1)));
  Series single, split, librarySingle, librarySplit;
  RunSmallAndLarge(state, one, many, single, split, librarySingle, librarySplit);
  Report(state, "one", single, "many", split);
  // What the library's own read of the same files costs, many sections over one,
  // and what the extra sections add to each side (warm means).
  state.counters["lib_ratio_warm"] = librarySplit.WarmMs() / librarySingle.WarmMs();
  state.counters["lib_ratio_cpu"] = librarySplit.WarmCpuMs() / librarySingle.WarmCpuMs();
  state.counters["extra_ms"] = split.WarmMs() - single.WarmMs();
  state.counters["lib_extra_ms"] = librarySplit.WarmMs() - librarySingle.WarmMs();
  state.counters["extra_cpu_ms"] = split.WarmCpuMs() - single.WarmCpuMs();
  state.counters["lib_extra_cpu_ms"] = librarySplit.WarmCpuMs() - librarySingle.WarmCpuMs();
  // The same for the low-level visit of every node (in a child of its own, so that
  // the heap it leaves does not change the runs above; zeros when a read fails),
  // and the ratio the import would have if the sections cost it no more than they
  // cost that visit.
  const std::array<Series, 2> low = bench_support::InChild<std::array<Series, 2>>([&] {
    std::array<Series, 2> series;
    bool ok = true;
    for (int run = 0; run < static_cast<int>(state.iterations()); ++run) {
      series[0].Add(LowLevelOnce(one, ok), run == 0);
      series[1].Add(LowLevelOnce(many, ok), run == 0);
    }
    return ok ? series : std::array<Series, 2>{};
  });
  if (low[0].cold.ms > 0) {
    const double lowExtra = low[1].WarmCpuMs() - low[0].WarmCpuMs();
    state.counters["low_ratio_cpu"] = low[1].WarmCpuMs() / low[0].WarmCpuMs();
    state.counters["low_extra_cpu_ms"] = lowExtra;
    state.counters["floor_ratio_cpu"] = (single.WarmCpuMs() + lowExtra) / single.WarmCpuMs();
  }
  ReportPeaks(state, "one", PeakOf([&] { ImportOnce(one, state); }), "many",
              PeakOf([&] { ImportOnce(many, state); }));
}

// The whole import, and the library's read, at ten times the size against the size.
// Argument: elements of the small file (one section).
void BM_TenTimesSize(benchmark::State& state) {
  Setup();
  const int elements = static_cast<int>(state.range(0));
  const std::string small = GeneratedFile(elements, 1);
  const std::string large = GeneratedFile(elements * 10, 1);
  Series smallImport, largeImport, smallLibrary, largeLibrary;
  RunSmallAndLarge(state, small, large, smallImport, largeImport, smallLibrary, largeLibrary);
  Report(state, "imp1x", smallImport, "imp10x", largeImport);
  state.counters["lib_ratio_warm"] = largeLibrary.WarmMs() / smallLibrary.WarmMs();
  state.counters["lib_ratio_cpu"] = largeLibrary.WarmCpuMs() / smallLibrary.WarmCpuMs();
  // Per element of each file, warm: user and system time and page faults.
  const auto perElement = [&](const std::string& name, const Series& series, double count) {
    const Measure warm = series.Warm();
    state.counters[name + "_user_ns_el"] = warm.userMs * 1e6 / count;
    state.counters[name + "_sys_ns_el"] = warm.sysMs * 1e6 / count;
    state.counters[name + "_faults_per_kel"] = warm.faults * 1e3 / count;
  };
  perElement("imp1x", smallImport, elements);
  perElement("imp10x", largeImport, 10.0 * elements);
  perElement("lib1x", smallLibrary, elements);
  perElement("lib10x", largeLibrary, 10.0 * elements);
  state.counters["ratio_user"] = largeImport.Warm().userMs / smallImport.Warm().userMs;
  state.counters["lib_ratio_user"] = largeLibrary.Warm().userMs / smallLibrary.Warm().userMs;

  // The same runs where no run touches fresh pages.
  const KeptMeasures kept = KeptWarm(
      static_cast<int>(state.iterations()),
      {[&] { return LibraryOnce(small, state); }, [&] { return LibraryOnce(large, state); },
       [&] { return ImportOnce(small, state); }, [&] { return ImportOnce(large, state); }});
  if (kept[0].ms > 0 && kept[2].ms > 0) {
    state.counters["kept_ratio_warm"] = kept[3].ms / kept[2].ms;
    state.counters["kept_ratio_cpu"] = kept[3].cpuMs / kept[2].cpuMs;
    state.counters["kept_lib_ratio_warm"] = kept[1].ms / kept[0].ms;
    state.counters["kept_lib_ratio_cpu"] = kept[1].cpuMs / kept[0].cpuMs;
    state.counters["kept_imp1x_cpu_ns_el"] = kept[2].cpuMs * 1e6 / elements;
    state.counters["kept_imp10x_cpu_ns_el"] = kept[3].cpuMs * 1e6 / (10.0 * elements);
  }
  ReportPeaks(state, "imp1x", PeakOf([&] { ImportOnce(small, state); }), "imp10x",
              PeakOf([&] { ImportOnce(large, state); }));
}

// Sections of one hexahedron each, ten times as many against as many: every new
// section makes a collector of its own, which must be found by its name rather
// than compared with every collector made before. The library's read of the same
// files is the plain reference, run beside ours in every iteration.
// Argument: elements (and sections) of the small file.
void BM_OneElementSections(benchmark::State& state) {
  Setup();
  const int elements = static_cast<int>(state.range(0));
  const std::string small = GeneratedFile(elements, elements);
  const std::string large = GeneratedFile(elements * 10, elements * 10);
  Series smallImport, largeImport, smallLibrary, largeLibrary;
  RunSmallAndLarge(state, small, large, smallImport, largeImport, smallLibrary, largeLibrary);
  Report(state, "imp1x", smallImport, "imp10x", largeImport);
  state.counters["lib1x_warm_ms"] = smallLibrary.WarmMs();
  state.counters["lib10x_warm_ms"] = largeLibrary.WarmMs();
  state.counters["lib_ratio_warm"] = largeLibrary.WarmMs() / smallLibrary.WarmMs();
  state.counters["lib_ratio_cpu"] = largeLibrary.WarmCpuMs() / smallLibrary.WarmCpuMs();
  ReportPeaks(state, "imp1x", PeakOf([&] { ImportOnce(small, state); }), "imp10x",
              PeakOf([&] { ImportOnce(large, state); }));
}

// A structured grid in zones of 10,000 hexahedra each, joined where they touch
// (by the vertices that lie at one point, or, declared, by one-to-one interfaces),
// against the same grid in one zone, at the size and ten times the size: the
// joins cost a share of the import that does not grow with the size. The
// library's read of unstructured blocks of as many hexahedra runs beside them as
// the plain reference.
// Arguments: cells along x of the small grid (10 per zone), declared (0 or 1).
void BM_ZonesVsOne(benchmark::State& state) {
  Setup();
  const int cells = static_cast<int>(state.range(0));
  const bool declared = state.range(1) != 0;
  const std::string one1 = BlocksFile(cells, 1, false), one10 = BlocksFile(10 * cells, 1, false);
  const std::string zones1 = BlocksFile(cells, cells / 10, declared);
  const std::string zones10 = BlocksFile(10 * cells, cells, declared);
  // The plain reference: the library's read of unstructured blocks of as many
  // hexahedra.
  const std::string plain1 = GeneratedFile(100 * 1000 * cells / 100, 1);
  const std::string plain10 = GeneratedFile(10 * 100 * 1000 * cells / 100, 1);
  Series s1, s10, z1, z10, lib1, lib10;
  bool first = true;
  for (auto _ : state) {
    lib1.Add(LibraryOnce(plain1, state), first);
    lib10.Add(LibraryOnce(plain10, state), first);
    s1.Add(ImportOnce(one1, state), first);
    s10.Add(ImportOnce(one10, state), first);
    z1.Add(ImportOnce(zones1, state), first);
    const Measure ours = ImportOnce(zones10, state);
    z10.Add(ours, first);
    state.SetIterationTime(ours.ms / 1000.0);
    first = false;
  }
  state.counters["one1x_warm_ms"] = s1.WarmMs();
  state.counters["one10x_warm_ms"] = s10.WarmMs();
  state.counters["zones1x_warm_ms"] = z1.WarmMs();
  state.counters["zones10x_warm_ms"] = z10.WarmMs();
  state.counters["lib1x_warm_ms"] = lib1.WarmMs();
  state.counters["lib10x_warm_ms"] = lib10.WarmMs();
  state.counters["one_ratio_cpu"] = s10.WarmCpuMs() / s1.WarmCpuMs();
  state.counters["zones_ratio_cpu"] = z10.WarmCpuMs() / z1.WarmCpuMs();
  state.counters["zones_over_one1x_cpu"] = z1.WarmCpuMs() / s1.WarmCpuMs();
  state.counters["zones_over_one10x_cpu"] = z10.WarmCpuMs() / s10.WarmCpuMs();
  const Peak p1 = PeakOf([&] { ImportOnce(one1, state); });
  const Peak p10 = PeakOf([&] { ImportOnce(one10, state); });
  const Peak q1 = PeakOf([&] { ImportOnce(zones1, state); });
  const Peak q10 = PeakOf([&] { ImportOnce(zones10, state); });
  state.counters["one1x_rss_MB"] = p1.rssMb;
  state.counters["one10x_rss_MB"] = p10.rssMb;
  state.counters["zones1x_rss_MB"] = q1.rssMb;
  state.counters["zones10x_rss_MB"] = q10.rssMb;
  state.counters["zones_rss_ratio"] = q10.rssMb / q1.rssMb;
  state.counters["one_rss_ratio"] = p10.rssMb / p1.rssMb;
}

BENCHMARK(BM_ZonesVsOne)
    ->Args({100, 0})
    ->Args({100, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ImportVsLibrary)
    ->Args({100000, 1})
    ->Args({1000000, 1})
    ->Args({1000000, 1000})
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectionsVsOne)
    ->Args({1000000, 1000})
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TenTimesSize)
    ->Arg(100000)
    ->Iterations(4)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_OneElementSections)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
