// Reading a generated solution file of n nodes and n elements (hexahedra in sets of
// 10,000, each set with its own material) into the import model. The cost should
// grow linearly with n.
#include <benchmark/benchmark.h>

#include <map>
#include <sstream>
#include <string>

#include "import_model/model/HostModel.h"
#include "xml_import/reader/XMLConverter.h"

namespace {

const std::string& Document(int count) {
  static std::map<int, std::string> documents;
  std::string& text = documents[count];
  if (!text.empty()) return text;
  std::ostringstream out;
  out << "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" class=\"Thermal\">\n"
         "<Units><System>Meters</System></Units>\n<ElementList>\n";
  constexpr int kSetSize = 10000;
  for (int id = 1; id <= count; ++id) {
    if ((id - 1) % kSetSize == 0) {
      if (id > 1) out << "</Set>\n";
      out << "<Set elementType=\"HEXA8\" material=\"" << (id - 1) / kSetSize + 1 << "\">\n";
    }
    out << "<E>" << id;
    for (int node = 0; node < 8; ++node) out << ' ' << (id + node - 1) % count + 1;
    out << "</E>\n";
  }
  out << "</Set>\n</ElementList>\n<NodeList>\n";
  for (int id = 1; id <= count; ++id)
    out << "<N>" << id << ' ' << id * 0.001 << ' ' << (id % 100) * 0.5 << " -" << id % 7
        << "</N>\n";
  out << "</NodeList>\n</SolutionFile>\n";
  text = out.str();
  return text;
}

void BM_ReadSolutionFile(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string& document = Document(count);
  for (auto _ : state) {
    BrennVorn::HostModel model;
    BrennVorn::XMLConverter converter;
    std::istringstream in(document);
    benchmark::DoNotOptimize(converter.Convert(in, model));
    if (model.nodes.size() != static_cast<std::size_t>(count) ||
        model.elements.NumElements() != count)
      state.SkipWithError("the model does not hold every node and element");
  }
  state.SetItemsProcessed(state.iterations() * count * 2);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}

BENCHMARK(BM_ReadSolutionFile)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
