// Writing a mesh of n thin-shell triangles (n = 1,000,000 for the target) as
// an ESARAD model file and as a TSS geometry file, against a bare writer that
// writes the same bytes from plain arrays (element ids, node ids, node
// coordinates taken from the loaded model once) through the same kind of
// buffered file stream, formatting numbers with the same fast conversion.
// The ESARAD file ends with the model assembly (the unions of 50 top-level
// shells); the bare writer writes that tail as one ready-made block, so its
// time is if anything too short and the ratio errs against the library.
//
// Each row is one format at one size, with the counters of
// bench/support/WriterVsBare.h (x_bare, warm, has a target of at most 2).
// Before the timing, each size checks that both writers give the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "bench/support/WriterVsBare.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "esarad/writer/EsaradExporter.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "tss/writer/TssExporter.h"

namespace {

// A host and a loaded model of n triangles: a strip of 500 x (n / 1000)
// squares in millimetres, each cut into two.
struct LoadedMesh {
  explicit LoadedMesh(int n) {
    auto fem = host.Build().Fem("/w/plate.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
    const int columns = 500;
    const int rows = n / (2 * columns);
    auto nodes = fem.Nodes();
    for (int j = 0; j <= rows; ++j)
      for (int i = 0; i <= columns; ++i)
        nodes.Node(j * (columns + 1) + i + 1, 12.5 * i, 7.25 * j, 0.001 * i * j);
    const auto air = fem.Material(1, "air", "FluidMaterial");
    auto tris = fem.MeshCollector("plate", "2D").ElementCollector("plate", "TRI3 Thin Shell");
    int id = 1;
    for (int j = 0; j < rows; ++j) {
      for (int i = 0; i < columns; ++i) {
        const int a = j * (columns + 1) + i + 1;
        const int b = a + 1;
        const int c = a + columns + 1;
        const int d = c + 1;
        tris.Element(id++, {a, b, d});
        tris.Element(id++, {a, d, c});
      }
    }
    tris.MaterialRef("material", air)
        .Int("top optical properties", 0)
        .Int("bottom optical properties", 0)
        .Int("radiation type", 0)
        .Int("Shell Property", 0);
    model =
        std::make_unique<BrennVorn::FeModel>(host.Master(), nullptr, BrennVorn::FeModel::kModeRead,
                                             "", "", "", "", "", "", nullptr, -1, true, 0);
    Brenn::UnitsConverter::Get().SetTargetSystem(0);
    model->GetFromVorn(true, nullptr);
  }
  ~LoadedMesh() {
    model.reset();
    HostServices::Release();
    Brenn::UnitsConverter::Release();
  }

  standin::Host host;
  std::unique_ptr<BrennVorn::FeModel> model;
};

// The mesh as plain arrays: element ids, three node positions per element and
// the coordinates by node position.
struct PlainMesh {
  std::vector<int> elementIds;
  std::vector<int> corners;
  std::vector<double> xyz;
};

PlainMesh Extract(BrennVorn::FeModel& model) {
  PlainMesh mesh;
  BrennVorn::NodeManager& nodes = *model.GetNodeManager();
  nodes.SortById();
  BrennVorn::CollectorElementRange range(*model.GetElementManager(), 0);
  std::vector<int> ids;
  for (BrennVorn::ElementIteratorColl& it = range.Iterator(); !it.Done(); ++it) {
    mesh.elementIds.push_back(it.Id());
    it.NodeIds(ids);
    for (int k = 0; k < 3; ++k) {
      mesh.corners.push_back(static_cast<int>(mesh.xyz.size() / 3));
      double c[3];
      nodes.Get(ids[static_cast<std::size_t>(k)]).Coords(c);
      mesh.xyz.insert(mesh.xyz.end(), c, c + 3);
    }
  }
  return mesh;
}

class BareLine {
 public:
  void Text(const char* s, std::size_t n) {
    std::memcpy(p_, s, n);
    p_ += n;
  }
  template <std::size_t N>
  void Text(const char (&s)[N]) {
    Text(s, N - 1);
  }
  void Int(int v) { p_ = std::to_chars(p_, end_, v).ptr; }
  void Double(double v, int precision) {
    p_ = std::to_chars(p_, end_, v, std::chars_format::general, precision).ptr;
  }
  void Flush(std::ostream& out) {
    out.write(line_, p_ - line_);
    p_ = line_;
  }

 private:
  char line_[1024];
  char* p_ = line_;
  char* end_ = line_ + sizeof line_;
};

void BareEsarad(const PlainMesh& mesh, const std::string& head, const std::string& tail,
                std::ostream& out) {
  out << head;
  BareLine line;
  static const char* const kPoints[] = {"\tpoint1 = [", "\tpoint2 = [", "\tpoint3 = ["};
  for (std::size_t e = 0; e < mesh.elementIds.size(); ++e) {
    const int id = mesh.elementIds[e];
    line.Text("\nSHELL Elem_");
    line.Int(id);
    line.Text(";\nElem_");
    line.Int(id);
    line.Text(" = SHELL_TRIANGLE (\n");
    for (int k = 0; k < 3; ++k) {
      const double* c = &mesh.xyz[3 * static_cast<std::size_t>(mesh.corners[3 * e + k])];
      line.Text(kPoints[k], 11);
      line.Double(c[0], 8);
      line.Text(", ");
      line.Double(c[1], 8);
      line.Text(", ");
      line.Double(c[2], 8);
      line.Text("],\n");
    }
    line.Text("\tside1 = \"ACTIVE\",\n\tside2 = \"ACTIVE\" ); \n");
    line.Flush(out);
  }
  out << tail;
}

void BareTss(const PlainMesh& mesh, std::ostream& out) {
  out << "assembly plate.fem\nunits= meters\n";
  BareLine line;
  for (std::size_t e = 0; e < mesh.elementIds.size(); ++e) {
    line.Text("\ntriangle Elem_");
    line.Int(mesh.elementIds[e]);
    line.Text("\n");
    for (int k = 0; k < 3; ++k) {
      const double* c = &mesh.xyz[3 * static_cast<std::size_t>(mesh.corners[3 * e + k])];
      line.Text("p");
      line.Int(k + 1);
      line.Text("=\"");
      line.Double(c[0], 6);
      line.Text("\", \"");
      line.Double(c[1], 6);
      line.Text("\", \"");
      line.Double(c[2], 6);
      line.Text("\"\n");
    }
    line.Text("active= BOTH sides= SINGLE\n");
    line.Flush(out);
  }
  out << "end\n";
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every file is written to a path named "null" in a fresh temporary folder,
// so that the ESARAD model name is the same for both writers.
std::string TempFile(const char* name) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/" + name;
}

template <class Library, class Bare>
void Run(benchmark::State& state, Library library, Bare bare, const std::string& libraryFile,
         const std::string& bareFile) {
  const int n = static_cast<int>(state.range(0));
  const bench_support::FirstWrite first = bench_support::MeasureFirstWrite(library, n);
  bench_support::TimeAgainstBare(state, n, first, library, bare,
                                 [&] { return Slurp(libraryFile) == Slurp(bareFile); });
}

void BM_EsaradMesh(benchmark::State& state) {
  LoadedMesh mesh(static_cast<int>(state.range(0)));
  const PlainMesh plain = Extract(*mesh.model);
  const std::string libraryFile = TempFile("bench_esarad_library.esa");
  const std::string bareFile = TempFile("bench_esarad_bare.esa");
  // The model name is the file name's stem: both files get the same text by
  // writing under one name and renaming.
  auto library = [&] {
    BrennVorn::CEsaradExporter exporter;
    exporter.Export(mesh.model.get(), TempFile("bench_esarad.esa"));
    std::rename(TempFile("bench_esarad.esa").c_str(), libraryFile.c_str());
  };
  library();
  const std::string text = Slurp(libraryFile);
  const std::size_t headEnd = text.find("\nSHELL ");
  const std::size_t tailStart = text.rfind(" ); \n") + 5;
  const std::string head = text.substr(0, headEnd);
  const std::string tail = text.substr(tailStart);
  auto bare = [&] {
    std::ofstream out(bareFile, std::ios::out | std::ios::trunc);
    BareEsarad(plain, head, tail, out);
  };
  Run(state, library, bare, libraryFile, bareFile);
}

void BM_TssMesh(benchmark::State& state) {
  LoadedMesh mesh(static_cast<int>(state.range(0)));
  const PlainMesh plain = Extract(*mesh.model);
  const std::string libraryFile = TempFile("bench_tss_library.tss");
  const std::string bareFile = TempFile("bench_tss_bare.tss");
  auto library = [&] {
    BrennVorn::tssExporter exporter;
    exporter.Export(mesh.model.get(), libraryFile.c_str(), "", "");
  };
  auto bare = [&] {
    std::ofstream out(bareFile, std::ios::out | std::ios::trunc);
    BareTss(plain, out);
  };
  Run(state, library, bare, libraryFile, bareFile);
}

BENCHMARK(BM_EsaradMesh)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TssMesh)
    ->Arg(10000)
    ->Arg(1000000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
