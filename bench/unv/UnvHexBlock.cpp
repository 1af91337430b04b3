#include "bench/unv/UnvHexBlock.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench/support/FreshHost.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/jexutl/UnvLines.h"
#include "unv/convert/UnvConverter.h"

namespace unv_bench {

namespace {

// Reads count blank-separated numbers of one type from the line.
template <class Number>
bool ParseNumbers(const std::string& line, Number* out, int count) {
  const char* p = line.data();
  const char* end = p + line.size();
  for (int i = 0; i < count; ++i) {
    while (p < end && *p == ' ') ++p;
    const auto r = std::from_chars(p, end, out[i]);
    if (r.ec != std::errc()) return false;
    p = r.ptr;
  }
  return true;
}

}  // namespace

bool WriteHexBlock(const std::string& path, int hexahedra) {
  const int nx = 100, ny = 100, nz = hexahedra / kCellsPerLayer;
  auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  std::fputs("    -1\n  2411\n", out);
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        std::fprintf(out, "%10d%10d%10d%10d\n%25.16E%25.16E%25.16E\n", node(i, j, k), 1, 1, 11,
                     i * 0.01, j * 0.01, k * 0.01);
  std::fputs("    -1\n    -1\n  2412\n", out);
  int label = 0;
  for (int k = 0; k < nz; ++k)
    for (int j = 0; j < ny; ++j)
      for (int i = 0; i < nx; ++i)
        std::fprintf(out, "%10d%10d%10d%10d%10d%10d\n%10d%10d%10d%10d%10d%10d%10d%10d\n", ++label,
                     115, 1, 1, 7, 8, node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k),
                     node(i, j + 1, k), node(i, j, k + 1), node(i + 1, j, k + 1),
                     node(i + 1, j + 1, k + 1), node(i, j + 1, k + 1));
  std::fputs("    -1\n", out);
  return std::fclose(out) == 0;
}

bool BareRead(const std::string& path, BareMesh& mesh) {
  std::ifstream in(path);
  std::string line;
  int dataset = 0;
  bool open = false;
  while (std::getline(in, line)) {
    if (Brenn::UnvIsDelimiter(line)) {
      open = !open;
      if (open) {
        if (!std::getline(in, line)) return false;
        dataset = std::atoi(line.c_str());
      }
      continue;
    }
    if (dataset == 2411) {
      int head[4];
      double c[3];
      if (!ParseNumbers(line, head, 4) || !std::getline(in, line) || !ParseNumbers(line, c, 3))
        return false;
      mesh.nodeIds.push_back(head[0]);
      mesh.xyz.insert(mesh.xyz.end(), c, c + 3);
    } else if (dataset == 2412) {
      int head[6];
      if (!ParseNumbers(line, head, 6)) return false;
      mesh.elementIds.push_back(head[0]);
      mesh.descriptors.push_back(head[1]);
      mesh.physicals.push_back(head[2]);
      mesh.materials.push_back(head[3]);
      mesh.colours.push_back(head[4]);
      mesh.nodeCounts.push_back(head[5]);
      for (int left = head[5]; left > 0; left -= 8) {
        int labels[8];
        const int n = left < 8 ? left : 8;
        if (!std::getline(in, line) || !ParseNumbers(line, labels, n)) return false;
        mesh.nodes.insert(mesh.nodes.end(), labels, labels + n);
      }
    }
  }
  return true;
}

bool ImportWhole(const std::string& path) {
  bench_support::FreshModel how;
  how.analysis = "Coupled Thermal-Flow";
  how.beamData = true;
  how.partsExist = true;
  return bench_support::ImportIntoFreshHost(how, [&](BrennVorn::FeModel& model) {
    BrennVorn::UnvConverter converter;
    return converter.ImportFile(model, path, 0, 0, 2);
  });
}

}  // namespace unv_bench
