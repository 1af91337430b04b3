// Reading generated ESARAD model files of 10,000 and 100,000 shells, written the
// way the model writer lays them out: materials, a thickness and an optical set,
// then per shell a declaration, an SCS box with its attribute list and its
// ROTATE and TRANSLATE objects, then unions of at most 50 members, unions of
// those, and the model assignment. The read must grow linearly: the larger file
// may cost at most 12 times the smaller one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "esarad/reader/EsaradModel.h"

namespace {

class QuietMessages : public Brenn::EsaradMessages {
 public:
  void Out(const std::string&) override {}
  void Log(const std::string&) override {}
  void Err(const std::string&) override {}
};

// Writes the union name = members..., split into groups of 50 like the writer.
void WriteUnion(std::ostream& out, const std::string& name,
                const std::vector<std::string>& members) {
  out << "\nSHELL " << name << ";\n" << name << " = ";
  for (size_t i = 0; i < members.size(); ++i) {
    if (i > 0) out << "+";
    if (i == 24) out << "\n";
    out << members[i];
  }
  out << ";\n";
}

// Groups names into unions of 50 named prefix_k until one list of at most 50 is left.
std::vector<std::string> Group(std::ostream& out, std::vector<std::string> names,
                               const std::string& prefix) {
  std::vector<std::string> groups;
  for (size_t start = 0; start < names.size(); start += 50) {
    const std::string name = prefix + "_" + std::to_string(groups.size() + 1);
    const size_t end = std::min(names.size(), start + 50);
    WriteUnion(out, name,
               std::vector<std::string>(names.begin() + long(start), names.begin() + long(end)));
    groups.push_back(name);
  }
  return groups;
}

std::string ModelFile(int shells) {
  static std::map<int, std::string> files;
  std::string& path = files[shells];
  if (!path.empty()) return path;
  path =
      "/tmp/brenn_esarad_bench_" + std::to_string(getpid()) + "_" + std::to_string(shells) + ".esa";
  std::ofstream out(path);
  out.precision(8);
  out << "BEGIN_MODEL sat ESARAD_NODE_NUMBERING ESARAD_GENERATED\n\n"
         "BULK Al6061T6 = [2700, 900, 167];\nREAL t1mm = 0.001;\n"
         "OPTICAL White = [0.85, 0, 0, 0.2, 0, 0, 0, 0];\n";
  std::vector<std::string> names;
  for (int i = 0; i < shells; ++i) {
    const std::string name = "Panel_" + std::to_string(i + 1);
    names.push_back(name);
    out << "\nSHELL " << name << "; \n"
        << name << " = SHELL_SCS_BOX(\n"
        << "\txmax = " << 1 + i * 1e-5 << ",\n\txmin = 0,\n\tymax = 0.5,\n\tymin = 0,\n"
        << "\theight = 0.2,\n\tnodes1 = 2,\n\tnodes2 = 2,\n\tnodes3 = 1,\n\topt1 = White,\n"
        << "\tside1 = \"ACTIVE\",\n\tside2 = \"INACTIVE\",\n\tbulk = Al6061T6,\n\tthick = t1mm ); "
           "\n"
        << "\n"
        << name << " = ROTATE(\n\tobject_name = " << name
        << ",\n\tx_ang = 0,\n\ty_ang = 0,\n\tz_ang = 90);\n"
        << "\n"
        << name << " = TRANSLATE(\n\tobject_name = " << name << ",\n\tx_dist = " << i * 0.25
        << ",\n\ty_dist = 0,\n\tz_dist = 0.25);\n";
  }
  std::vector<std::string> groups = Group(out, names, "Model");
  for (int level = 2; groups.size() > 50; ++level)
    groups = Group(out, groups, "Model" + std::to_string(level));
  WriteUnion(out, "Model", groups);
  out << "\nsat = Model;\n\n\nEND_MODEL\n";
  return path;
}

void ReadModel(benchmark::State& state) {
  const int shells = static_cast<int>(state.range(0));
  const std::string path = ModelFile(shells);
  QuietMessages messages;
  Brenn::CSymbolTable table(messages);
  Brenn::CEsaradModel model(messages);
  // One read before timing: the first read of a process also pays for the
  // memory pages it touches first, which says nothing about the reader.
  Brenn::ReadEsaradFile(path, model, table, messages);
  for (auto _ : state) {
    const int result = Brenn::ReadEsaradFile(path, model, table, messages);
    if (result != 0 || model.Size() != static_cast<size_t>(shells)) {
      state.SkipWithError("the generated model did not read back whole");
      break;
    }
    benchmark::DoNotOptimize(model.Primitives().front().GetId());
  }
  state.counters["shells"] = shells;
  state.SetItemsProcessed(state.iterations() * shells);
}

BENCHMARK(ReadModel)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Removes the generated files when the program ends.
struct RemoveFiles {
  ~RemoveFiles() {
    for (const int shells : {10000, 100000})
      std::remove(("/tmp/brenn_esarad_bench_" + std::to_string(getpid()) + "_" +
                   std::to_string(shells) + ".esa")
                      .c_str());
  }
} removeFiles;

}  // namespace
