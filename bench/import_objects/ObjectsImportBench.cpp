// Importing a solution file of many objects of one kind (heat loads, materials
// or groups) into a fresh stand-in host, as the import entry runs it: the
// reader fills the import model, and the model is sent and committed. The mesh
// is one hexahedron; every load and group holds it, the element set uses the
// first material. Three kinds more: heat loads whose values are tables
// ("tables"), materials each used by an element set of its own
// ("material_sets"), and a model of objects of every kind referenced as a
// user's model references them ("model": per count, a thin-shell set of its
// own material, physical property and optical property; a thermostat whose
// sensor is a group of its own; a heat load over time on the set's element,
// switched by that thermostat). What
// the import costs per object must not grow with their number: each kind at
// 10,000 and 100,000 objects (1x and 10x), with x_vs_tenth, the warm cost at
// 10x over that at 1x, which stays near 10.
//
// The reference is a bare Expat parse of the same file in the same iteration
// (ReaderVsReference.h: CPU time, cold and warm, heap peaks of both). The
// instructions are counted too (perf_event, when the kernel allows it), so that
// the growth can be read on a shared machine: insn_x_vs_tenth.
//
// BM_ImportIntoHostWithTemplates: the model once more, into a host that holds
// the host's own property templates (FreshModel::hostTemplates): every value
// the import writes lands in a property of its object, as in a real host.
//
// BM_SaveAndLoadState: the stand-in's state file of the host after the import of each
// kind read (what vornhost --state reads) and written again (what --save
// writes), against a bare parse of the state file, at both sizes.
//
// BM_CommandOnModel: each command over the model that works on all of it (the
// solver input export, the model check, the TSS, ESARAD and Thermica exports),
// run by vornhost on the state of the imported model, each in a process of its
// own, against vornhost loading the same state and calling nothing that reads
// the model (the reference, in the same run). own_s is the command's CPU time
// above the reference's; own_x_vs_tenth its growth from the size ten times
// smaller, which stays near 10 when the command's cost per object does not grow
// with their number.
#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/ProcessRuns.h"
#include "bench/support/FreshHost.h"
#include "bench/support/ReaderVsReference.h"
#include "bench/xml_import/XmlHexBlock.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendModel.h"
#include "xml_import/reader/XMLConverter.h"

namespace {

using namespace BrennVorn;

enum Kind { kLoads = 0, kMaterials = 1, kGroups = 2, kTables = 3, kMaterialSets = 4, kModel = 5 };
const char* const kKindNames[] = {"loads", "materials", "groups", "tables", "material_sets",
                                  "model"};

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("import_objects");
  return files;
}

// The solution file of `count` objects of the kind, written once.
const std::string& SolutionFile(Kind kind, int count) {
  static std::map<std::pair<int, int>, std::string> paths;
  std::string& path = paths[{kind, count}];
  if (!path.empty()) return path;
  path = Files().Path(std::string(kKindNames[kind]) + "_" + std::to_string(count) + ".xml");
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" "
         "class=\"Thermal\" solution=\"Thermal\">\n<Units><System>Meters</System>"
         "<AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></Units>\n<MaterialList>\n";
  const bool setPerMaterial = kind == kMaterialSets || kind == kModel;
  const int materials = kind == kMaterials || setPerMaterial ? count : 1;
  for (int i = 1; i <= materials; ++i)
    out << "<Material uid=\"" << i << "\" uname=\"Material " << i << "\" type=\"ISO\">\n"
        << "<Property name=\"Mass Density\"><Value>" << 1000 + i << "</Value></Property>\n"
        << "<Property name=\"Specific Heat\"><Value>500</Value></Property>\n"
        << "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
        << "</Material>\n";
  out << "</MaterialList>\n";
  if (kind == kModel) {
    out << "<PhysicalPropertyTableList>\n";
    for (int i = 1; i <= count; ++i)
      out << "<PhysicalPropertyTable uid=\"" << i << "\" uname=\"Sheet " << i
          << "\" type=\"Thin Shell\"><Property name=\"Thickness\"><Value>0.002</Value>"
          << "</Property></PhysicalPropertyTable>\n";
    out << "</PhysicalPropertyTableList>\n<OpticalPropertyList>\n";
    for (int i = 1; i <= count; ++i)
      out << "<OpticalProperty uid=\"" << i << "\" uname=\"Paint " << i << "\">\n"
          << "<Property name=\"Emissivity\"><Value>0.8</Value></Property>\n"
          << "</OpticalProperty>\n";
    out << "</OpticalPropertyList>\n<ThermostatList>\n";
    // Ids past the optical properties', as the host numbers them in one series.
    for (int i = 1; i <= count; ++i)
      out << "<Thermostat uid=\"" << count + i << "\" uname=\"Stat " << i << "\">\n"
          << "<Property name=\"Sensor\"><Value>" << i << "</Value></Property>\n"
          << "<Property name=\"Cut-in Temperature\"><Value>280</Value></Property>\n"
          << "<Property name=\"Cut-off Temperature\"><Value>290</Value></Property>\n"
          << "</Thermostat>\n";
    out << "</ThermostatList>\n";
  }
  out << "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n"
         "<N>4 0 1 0</N>\n<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
         "</NodeList>\n<ElementList>\n";
  if (setPerMaterial) {
    // One element a set, on the same nodes: a hexahedron, or in the model a
    // thin shell of its own physical property and optical property.
    for (int i = 1; i <= count; ++i) {
      if (kind == kModel)
        out << "<Set elementType=\"QUAD4 Thin Shell\" material=\"" << i
            << "\" physicalProperty=\"" << i << "\" topOpticalProperty=\"" << i << "\">\n<E>" << i
            << " 1 2 3 4</E>\n</Set>\n";
      else
        out << "<Set elementType=\"HEXA8\" material=\"" << i << "\">\n<E>" << i
            << " 1 2 3 4 5 6 7 8</E>\n</Set>\n";
    }
  } else {
    out << "<Set elementType=\"HEXA8\" material=\"1\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n";
  }
  out << "</ElementList>\n";
  if (kind == kGroups || kind == kModel) {
    out << "<SetList>\n";
    for (int i = 1; i <= count; ++i)
      out << "<Set uid=\"" << i << "\" uname=\"Group " << i << "\">\n"
          << "<Selection step=\"1\" class=\"Elements\"><_>" << (kind == kModel ? i : 1)
          << "</_></Selection>\n</Set>\n";
    out << "</SetList>\n";
  }
  if (kind == kLoads || kind == kTables || kind == kModel) {
    out << "<Loads>\n<ThermalLoadList>\n";
    for (int i = 1; i <= count; ++i) {
      out << "<ThermalLoad uid=\"" << i << "\" uname=\"Heat Load " << i
          << "\" type=\"Heat Load\">\n";
      if (kind == kLoads)
        out << "<Property name=\"Heat Load\"><Value>" << i << "</Value></Property>\n";
      else
        out << "<Property name=\"Heat Load\" type=\"XYTable\" x=\"Time\"><_>0 " << i
            << "</_><_>3600 " << 2 * i << "</_></Property>\n";
      if (kind == kModel)
        out << "<Property name=\"Control Heater\"><Value>1</Value></Property>\n"
            << "<Property name=\"Thermostat\" type=\"Thermostat\"><Value>" << count + i
            << "</Value></Property>\n";
      out << "<Selection step=\"1\"><el>" << (kind == kModel ? i : 1)
          << "</el></Selection>\n</ThermalLoad>\n";
    }
    out << "</ThermalLoadList>\n</Loads>\n";
  }
  out << "</SolutionFile>\n";
  if (!out) path.clear();
  return path;
}

// The objects of the kind the import model holds.
std::size_t Held(const HostModel& model, Kind kind) {
  switch (kind) {
    case kLoads:
    case kTables:
      return model.heatLoads.size();
    case kMaterials:
    case kMaterialSets:
      return model.materials.size();
    case kGroups:
      return model.groups.size();
    case kModel:
      return model.thermostats.size();
  }
  return 0;
}

bool Save(const standin::Store& store, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  standin::SaveState(store, out);
  return static_cast<bool>(out.flush());
}

// Read, summary, send, as the import driver runs them; true when every object
// was read and the model committed. With `save`, the host's state file is
// written there after the commit; with `templates`, the host holds its own
// property templates.
bool Import(const std::string& path, Kind kind, int count, const std::string& save = "",
            bool templates = false) {
  bench_support::FreshModel how;
  how.partsExist = true;
  how.hostTemplates = templates;
  return bench_support::ImportIntoFreshHost(
      how,
      [&](FeModel& fe) {
        HostModel model;
        {
          XMLConverter reader;
          if (reader.Convert(path, model) != 0) return 1;
        }
        if (Held(model, kind) != static_cast<std::size_t>(count)) return 1;
        PrintModelSummary(model);
        return SendModel(fe, model);
      },
      [&](standin::Host& host) { return save.empty() || Save(*host.StorePtr(), save); });
}

// The instructions the calling thread retires, counted by the kernel; -1 when
// it does not allow it.
class Instructions {
 public:
  Instructions() {
    perf_event_attr attr{};
    attr.type = PERF_TYPE_HARDWARE;
    attr.size = sizeof(attr);
    attr.config = PERF_COUNT_HW_INSTRUCTIONS;
    attr.exclude_kernel = 1;
    attr.exclude_hv = 1;
    fd_ = static_cast<int>(::syscall(SYS_perf_event_open, &attr, 0, -1, -1, 0));
  }
  ~Instructions() {
    if (fd_ >= 0) ::close(fd_);
  }
  Instructions(const Instructions&) = delete;
  Instructions& operator=(const Instructions&) = delete;
  double Now() const {
    std::uint64_t count = 0;
    if (fd_ < 0 || ::read(fd_, &count, sizeof(count)) != static_cast<ssize_t>(sizeof(count)))
      return -1.0;
    return static_cast<double>(count);
  }

 private:
  int fd_ = -1;
};

// The least instruction count of our passes, per family and size, for the
// growth from the size ten times smaller.
void CountInstructions(benchmark::State& state, const std::string& family, long objects,
                       double least) {
  static std::map<std::pair<std::string, long>, double> counts;
  if (least <= 0) return;
  state.counters["insn_M"] = least / 1e6;
  counts[{family, objects}] = least;
  const auto tenth = counts.find({family, objects / 10});
  if (objects % 10 == 0 && tenth != counts.end())
    state.counters["insn_x_vs_tenth"] = least / tenth->second;
}

void Quiet() {
  static const bool opened = (Brenn::OpenLogFile("/dev/null"), true);
  static_cast<void>(opened);
}

void ImportAndCompare(benchmark::State& state, bool templates) {
  Quiet();
  const Kind kind = static_cast<Kind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const std::string& path = SolutionFile(kind, count);
  if (path.empty()) {
    state.SkipWithError("the file could not be written");
    return;
  }
  const std::string family = std::string(kKindNames[kind]) + (templates ? "_templates" : "");
  state.SetLabel(family);
  Instructions instructions;
  double least = -1;
  bench_support::CompareWithReference(
      state, family, count, [&] { benchmark::DoNotOptimize(xml_bench::ParseBareExpat(path)); },
      [&] {
        const double start = instructions.Now();
        const bool whole = Import(path, kind, count, "", templates);
        const double used = instructions.Now() - start;
        if (start >= 0 && (least < 0 || used < least)) least = used;
        return whole;
      });
  CountInstructions(state, family, count, least);
}

void BM_Import(benchmark::State& state) { ImportAndCompare(state, false); }

void BM_ImportIntoHostWithTemplates(benchmark::State& state) { ImportAndCompare(state, true); }

// The state file written after the import of the kind, once per size.
const std::string& StateFile(Kind kind, int count) {
  static std::map<std::pair<int, int>, std::string> paths;
  std::string& path = paths[{kind, count}];
  if (!path.empty()) return path;
  path = Files().Path(std::string("state_") + kKindNames[kind] + "_" + std::to_string(count) +
                      ".xml");
  if (!Import(SolutionFile(kind, count), kind, count, path)) path.clear();
  return path;
}

void BM_SaveAndLoadState(benchmark::State& state) {
  Quiet();
  const Kind kind = static_cast<Kind>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const std::string& path = StateFile(kind, count);
  if (path.empty()) {
    state.SkipWithError("the state could not be written");
    return;
  }
  state.SetLabel(kKindNames[kind]);
  const std::string family = std::string("state_") + kKindNames[kind];
  const std::string copy = Files().Path(family + "_copy_" + std::to_string(count) + ".xml");
  Instructions instructions;
  double least = -1;
  bench_support::CompareWithReference(
      state, family, count, [&] { benchmark::DoNotOptimize(xml_bench::ParseBareExpat(path)); },
      [&] {
        const double start = instructions.Now();
        standin::Host host;
        std::ifstream in(path, std::ios::binary);
        standin::LoadState(in, *host.StorePtr(), path);
        const bool whole = Save(*host.StorePtr(), copy);
        const double used = instructions.Now() - start;
        if (start >= 0 && (least < 0 || used < least)) least = used;
        return whole;
      });
  CountInstructions(state, family, count, least);
}

enum Command { kExport = 0, kCheck = 1, kTss = 2, kEsarad = 3, kThermica = 4 };
const char* const kCommandNames[] = {"export", "check", "tss", "esarad", "thermica"};

// vornhost's arguments for the command on the state, its files in the folder it
// runs in; any other number gives the reference, which loads the state and asks
// the plug-in's version only.
std::vector<std::string> CommandArgs(int command, const std::string& state) {
  std::vector<std::string> args = {BRENN_VORNHOST, "--state", state};
  const char* const radTypes[] = {"TSS", "ESARAD", "Thermica"};
  switch (command) {
    case kExport:
      args.insert(args.end(), {"export", "--file", "out.xml"});
      break;
    case kCheck:
      args.insert(args.end(), {"check", "--quiet"});
      break;
    case kTss:
    case kEsarad:
    case kThermica:
      args.insert(args.end(), {"export", "--type", "Radiation Model", "--rad-type",
                               radTypes[command - kTss], "--target", "out.rad"});
      break;
    default:
      args.push_back("version");
  }
  return args;
}

// The state of the model imported into a host that holds its templates, as
// vornhost's does, once per size: the commands read the properties a real host's
// objects have.
const std::string& CommandStateFile(int count) {
  static std::map<int, std::string> paths;
  std::string& path = paths[count];
  if (!path.empty()) return path;
  path = Files().Path("state_commands_" + std::to_string(count) + ".xml");
  if (!Import(SolutionFile(kModel, count), kModel, count, path, true)) path.clear();
  return path;
}

void BM_CommandOnModel(benchmark::State& state) {
  Quiet();
  const int command = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  const std::string& path = CommandStateFile(count);
  if (path.empty()) {
    state.SkipWithError("the state could not be written");
    return;
  }
  state.SetLabel(kCommandNames[command]);
  // The command's files, and the log it writes where it runs, in a folder of its
  // own that goes with the bench's files (its files named first, so that they go
  // first).
  const std::string name = std::string(kCommandNames[command]) + "_" + std::to_string(count);
  for (const char* written : {"jexexport.log", "out.xml", "out.map", "out.rad", "stdout", "stderr"})
    static_cast<void>(Files().Path(name + "/" + written));
  const std::string folder = Files().Path(name);
  ::mkdir(folder.c_str(), 0700);
  std::vector<double> commandCpu, referenceCpu, commandRss, referenceRss;
  for (auto _ : state) {
    const bench_support::ProcessRun reference = bench_support::RunOnce(
        CommandArgs(-1, path), folder + "/stdout", folder + "/stderr", folder);
    const bench_support::ProcessRun run = bench_support::RunOnce(
        CommandArgs(command, path), folder + "/stdout", folder + "/stderr", folder);
    // The check ends 1 when it found errors in the model: it ran to its end.
    const bool ran = run.ok || (command == kCheck && run.exitStatus == 1);
    if (!reference.ok || !ran) {
      std::ifstream errors(folder + "/stderr");
      std::string said((std::istreambuf_iterator<char>(errors)), std::istreambuf_iterator<char>());
      const std::string failed = "vornhost failed: " + said.substr(0, 400);
      state.SkipWithError(failed.c_str());
      return;
    }
    state.SetIterationTime(run.wallS);
    commandCpu.push_back(run.userS + run.sysS);
    referenceCpu.push_back(reference.userS + reference.sysS);
    commandRss.push_back(run.rssMb);
    referenceRss.push_back(reference.rssMb);
  }
  const double own = bench_support::Median(commandCpu) - bench_support::Median(referenceCpu);
  bench_support::Spread(state, "cpu_s", commandCpu);
  bench_support::Spread(state, "ref_cpu_s", referenceCpu);
  state.counters["own_s"] = own;
  state.counters["rss_mb"] = bench_support::Median(commandRss);
  state.counters["ref_rss_mb"] = bench_support::Median(referenceRss);
  static std::map<std::pair<int, int>, double> owns;
  owns[{command, count}] = own;
  const auto tenth = owns.find({command, count / 10});
  if (count % 10 == 0 && tenth != owns.end() && tenth->second > 0)
    state.counters["own_x_vs_tenth"] = own / tenth->second;
}

// Each kind at 10,000 and 100,000 objects, three timed runs each.
void KindsAtBothSizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"kind", "objects"});
  for (const Kind kind : {kLoads, kMaterials, kGroups, kTables, kMaterialSets, kModel})
    for (const int count : {10000, 100000}) bench->Args({kind, count});
  bench->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

// The model at 10,000 and 100,000 objects, three timed runs each.
void ModelAtBothSizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"kind", "objects"});
  for (const int count : {10000, 100000}) bench->Args({kModel, count});
  bench->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Import)->Apply(KindsAtBothSizes);
BENCHMARK(BM_ImportIntoHostWithTemplates)->Apply(ModelAtBothSizes);
BENCHMARK(BM_SaveAndLoadState)->Apply(KindsAtBothSizes);
BENCHMARK(BM_CommandOnModel)->Apply([](benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"command", "objects"});
  for (const int command : {kExport, kCheck, kTss, kEsarad, kThermica})
    for (const int count : {10000, 100000}) bench->Args({command, count});
  bench->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
});

}  // namespace
