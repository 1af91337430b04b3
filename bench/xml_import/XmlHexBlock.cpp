#include "bench/xml_import/XmlHexBlock.h"

#include <expat.h>

#include <cstdio>

#include "bench/support/FreshHost.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "entry/import/ImportDrivers.h"

namespace xml_bench {

namespace {

void NoStart(void*, const char*, const char**) {}
void NoEnd(void*, const char*) {}
void NoText(void*, const char*, int) {}

}  // namespace

bool WriteHexBlock(const std::string& path, int elements, int sets) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  const int nx = 100, ny = 100, nz = elements / kCellsPerLayer;
  const auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::fputs(
      "<SolutionFile version=\"Vorn 75007\"\n  solver=\"VORN THERMAL / FLOW\"\n"
      "  class=\"Thermal\"\n  solution=\"Advanced Thermal\">\n  <Units>\n"
      "    <System>Meters</System>\n  </Units>\n  <MaterialList>\n",
      out);
  for (int m = 1; m <= kMaterials; ++m)
    std::fprintf(out,
                 "    <Material uid=\"%d\" uname=\"Steel_%d\" type=\"ISO\">\n"
                 "      <Property name=\"Mass Density\" type=\"Constant\">\n"
                 "        <Value> 7.8000000E+003</Value>\n      </Property>\n"
                 "    </Material>\n",
                 m, m);
  std::fputs("  </MaterialList>\n  <ElementList>\n", out);
  int set = -1;
  for (int e = 0; e < elements; ++e) {
    const int s = static_cast<int>(static_cast<long long>(e) * sets / elements);
    if (s != set) {
      if (set >= 0) std::fputs("    </Set>\n", out);
      std::fprintf(out, "    <Set elementType=\"HEXA8\" material=\"%d\" opticalProperty=\"0\">\n",
                   s % kMaterials + 1);
      set = s;
    }
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    std::fprintf(out, "      <E>%d   %d   %d   %d   %d   %d   %d   %d   %d</E>\n", e + 1,
                 node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                 node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                 node(i, j + 1, k + 1));
  }
  std::fputs("    </Set>\n  </ElementList>\n  <NodeList>\n", out);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        std::fprintf(out, "    <N>%d   %15.7E   %15.7E   %15.7E</N>\n", node(i, j, k), i * 0.01,
                     j * 0.01, k * 0.01);
  std::fputs("  </NodeList>\n</SolutionFile>\n", out);
  return std::fclose(out) == 0;
}

int NumNodes(int elements) { return 101 * 101 * (elements / kCellsPerLayer + 1); }

bool ParseBareExpat(const std::string& path) {
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  XML_SetElementHandler(parser, &NoStart, &NoEnd);
  XML_SetCharacterDataHandler(parser, &NoText);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bool parsed = file != nullptr;
  while (parsed) {
    void* buffer = XML_GetBuffer(parser, 0x100000);
    const auto count = static_cast<int>(std::fread(buffer, 1, 0x100000, file));
    parsed = XML_ParseBuffer(parser, count, count == 0) != XML_STATUS_ERROR;
    if (count == 0) break;
  }
  if (file) std::fclose(file);
  XML_ParserFree(parser);
  return parsed;
}

bool ImportWhole(const std::string& path) {
  bench_support::FreshModel how;
  how.partsExist = true;
  return bench_support::ImportIntoFreshHost(how, [&](BrennVorn::FeModel& model) {
    return BrennVorn::ImportSolutionFileXml(model, path);
  });
}

}  // namespace xml_bench
