// Writing and reading a document of one million value elements (a node block
// of a large model: id and three coordinates per node), each measured against
// a plain reference in the same run:
// - XmlElement build + write against an fprintf("%15.7E") loop writing the
//   same lines (the C library here writes two exponent digits where we write
//   three, so the reference writes three bytes less per line);
// - CXMLParser with path handlers against a bare Expat parse of the file,
//   once without callbacks and once with empty callbacks.
// Every benchmark reports the mean seconds of the reference and of our code,
// in CPU time (ref_cpu, own_cpu, ratio_cpu = own/ref: robust on a busy
// machine) and in wall time (ref_wall, own_wall, ratio_wall).
#include <benchmark/benchmark.h>
#include <expat.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchFiles.h"
#include "foundation/xml/XmlElement.h"
#include "foundation/xml/XmlFile.h"

namespace {

constexpr int kNodes = 1000000;

struct Node {
  int id;
  double x, y, z;
};

const std::vector<Node>& Nodes() {
  static const std::vector<Node> nodes = [] {
    std::vector<Node> result;
    result.reserve(kNodes);
    std::srand(42);
    const auto coordinate = [] { return (std::rand() / double(RAND_MAX) - 0.5) * 2000.0; };
    for (int i = 0; i < kNodes; ++i)
      result.push_back({i + 1, coordinate(), coordinate(), coordinate()});
    return result;
  }();
  return nodes;
}

bench_support::BenchFiles& Files() {
  static bench_support::BenchFiles files("xml");
  return files;
}

std::string TempPath(const char* name) { return Files().Path(name); }

// CPU time and wall time, accumulated over the iterations.
struct Clock {
  double cpu = 0;
  double wall = 0;
};

double CpuNow() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

template <typename Work>
void Timed(Clock& clock, Work&& work) {
  const double cpu = CpuNow();
  const auto wall = std::chrono::steady_clock::now();
  work();
  clock.wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
  clock.cpu += CpuNow() - cpu;
}

void Report(benchmark::State& state, const Clock& reference, const Clock& own, std::size_t bytes) {
  const double iterations = static_cast<double>(state.iterations());
  state.counters["ref_cpu"] = reference.cpu / iterations;
  state.counters["own_cpu"] = own.cpu / iterations;
  state.counters["ratio_cpu"] = own.cpu / reference.cpu;
  state.counters["ref_wall"] = reference.wall / iterations;
  state.counters["own_wall"] = own.wall / iterations;
  state.counters["ratio_wall"] = own.wall / reference.wall;
  state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}

void WriteReference(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  std::fputs("<SolutionFile version=\"3\">\n  <Nodes>\n", file);
  for (const Node& node : Nodes())
    std::fprintf(file, "    <Node>%d   %15.7E   %15.7E   %15.7E</Node>\n", node.id, node.x, node.y,
                 node.z);
  std::fputs("  </Nodes>\n</SolutionFile>\n", file);
  std::fclose(file);
}

void WriteXml(const std::string& path) {
  Brenn::XmlElement root("SolutionFile");
  root.AddAttribute(Brenn::FormatXmlAttribute("version", 3));
  Brenn::XmlElement block("Nodes");
  for (const Node& node : Nodes()) {
    Brenn::XmlValueElement value("Node");
    value.AddInt(node.id);
    value.AddDouble(node.x);
    value.AddDouble(node.y);
    value.AddDouble(node.z);
    block.AddValue(value);
  }
  root.AddChild(std::move(block));
  std::ofstream out(path, std::ios::binary);
  root.Write(out, 0);
}

void BM_WriteOneMillionValueElements(benchmark::State& state) {
  Nodes();
  const std::string refPath = TempPath("ref.xml");
  const std::string ownPath = TempPath("own.xml");
  Clock reference;
  Clock own;
  for (auto _ : state) {
    Timed(reference, [&] { WriteReference(refPath); });
    Timed(own, [&] { WriteXml(ownPath); });
  }
  std::ifstream written(ownPath, std::ios::binary | std::ios::ate);
  Report(state, reference, own, static_cast<std::size_t>(written.tellg()));
  std::remove(refPath.c_str());
  std::remove(ownPath.c_str());
}
BENCHMARK(BM_WriteOneMillionValueElements)->Unit(benchmark::kMillisecond)->Iterations(5);

void NoStart(void*, const char*, const char**) {}
void NoEnd(void*, const char*) {}
void NoText(void*, const char*, int) {}

// Expat alone, created as the reader creates it; with events, it also
// delivers element names, attributes and text to callbacks that do nothing.
int ParseBareExpat(const std::string& path, bool events) {
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  if (events) {
    XML_SetElementHandler(parser, &NoStart, &NoEnd);
    XML_SetCharacterDataHandler(parser, &NoText);
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  int status = 0;
  for (;;) {
    void* buffer = XML_GetBuffer(parser, 0x100000);
    const auto count = static_cast<int>(std::fread(buffer, 1, 0x100000, file));
    if (XML_ParseBuffer(parser, count, count == 0) == XML_STATUS_ERROR) status = 1;
    if (count == 0) break;
  }
  std::fclose(file);
  XML_ParserFree(parser);
  return status;
}

std::size_t gNodeText = 0;
void OnNode(const Brenn::CXMLData& data) { gNodeText += data.Text().size(); }

class NodeReader : public Brenn::CXMLFile {
 protected:
  void RegisterHandlers() override {
    Parser().AddEndHandler("Units.System", &OnNode);
    Parser().AddEndHandler("Nodes.Node", &OnNode);
    Parser().AddEndHandler("Elements.Element", &OnNode);
  }
};

void BM_ReadOneMillionValueElements(benchmark::State& state) {
  const std::string path = TempPath("read.xml");
  WriteXml(path);
  const bool events = state.range(0) != 0;
  ParseBareExpat(path, events);  // both measured parses find the file in the page cache
  Clock reference;
  Clock own;
  for (auto _ : state) {
    Timed(reference, [&] {
      if (ParseBareExpat(path, events) != 0) state.SkipWithError("Expat failed");
    });
    Timed(own, [&] {
      gNodeText = 0;
      NodeReader reader;
      if (reader.Read(path) != 0) state.SkipWithError("reader failed");
    });
    benchmark::DoNotOptimize(gNodeText);
  }
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  Report(state, reference, own, static_cast<std::size_t>(file.tellg()));
  std::remove(path.c_str());
}
// Argument 0: against Expat without callbacks; 1: against Expat delivering
// every event to empty callbacks.
BENCHMARK(BM_ReadOneMillionValueElements)
    ->ArgName("expat_events")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
