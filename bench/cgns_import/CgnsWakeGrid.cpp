#include "bench/cgns_import/CgnsWakeGrid.h"

#include <cgnslib.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace cgns_bench {

namespace {

// The grid lies in parabolic coordinates round the cut: x = (xi^2 - eta^2) / 2,
// y = xi eta. The row eta = 0 is the cut itself, where xi and -xi meet.
constexpr double kXi = 5;           // xi runs from -kXi to kXi round the C
constexpr double kFirstRow = 1e-4;  // the first row's distance from the cut
constexpr double kGrowth = 1.15;    // each row this much further from the last
constexpr double kThickness = 0.1;

double Eta(int row) { return kFirstRow * (std::pow(kGrowth, row) - 1) / (kGrowth - 1); }

std::string ZoneName(int zone) { return "layer" + std::to_string(zone + 1); }

}  // namespace

long WakeGridNodes(int zones, int rows, int along) {
  // The two vertices either side of the cut's end lie at one point but share an
  // edge: they are never joined.
  const long vertices = 2L * zones * rows * along;
  return vertices - 2L * (zones - 1) * along - (along - 2);
}

bool WriteWakeGrid(const std::string& path, int zones, int rows, int along) {
  if (zones < 1 || rows < 2 || along < 2 || along % 2 != 0) {
    std::fprintf(stderr, "no wake grid of %d zones of %d rows of %d\n", zones, rows, along);
    return false;
  }
  int fn = 0, b = 0;
  bool ok = cg_open(path.c_str(), CG_MODE_WRITE, &fn) == CG_OK &&
            cg_base_write(fn, "Base", 3, 3, &b) == CG_OK;
  std::vector<double> xyz[3];
  const cgsize_t ni = along, nj = rows, nk = 2;
  const int straight[3] = {1, 2, 3};
  for (int zone = 0; zone < zones && ok; ++zone) {
    cgsize_t size[9] = {ni, nj, nk, ni - 1, nj - 1, nk - 1, 0, 0, 0};
    int z = 0, c = 0, i = 0;
    ok = cg_zone_write(fn, b, ZoneName(zone).c_str(), size, CGNS_ENUMV(Structured), &z) == CG_OK;
    for (auto& axis : xyz) axis.clear();
    for (int k = 0; k < nk; ++k)
      for (int j = 0; j < nj; ++j)
        for (int n = 0; n < ni; ++n) {
          const double xi = -kXi + 2 * kXi * n / (along - 1);
          const double eta = Eta(zone * (rows - 1) + j);
          xyz[0].push_back((xi * xi - eta * eta) / 2);
          xyz[1].push_back(xi * eta);
          xyz[2].push_back(k * kThickness);
        }
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3 && ok; ++a)
      ok = cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], xyz[a].data(), &c) == CG_OK;
    if (ok && zone == 0) {
      // The cut: each half of the first row meets the other, reversed round the C.
      const int reversed[3] = {-1, 2, 3};
      const cgsize_t lower[6] = {1, 1, 1, ni / 2, 1, nk};
      const cgsize_t upper[6] = {ni, 1, 1, ni / 2 + 1, 1, nk};
      const cgsize_t upperRange[6] = {ni / 2 + 1, 1, 1, ni, 1, nk};
      const cgsize_t lowerDonor[6] = {ni / 2, 1, 1, 1, 1, nk};
      ok = cg_1to1_write(fn, b, z, "cut1", ZoneName(0).c_str(), lower, upper, reversed, &i) ==
               CG_OK &&
           cg_1to1_write(fn, b, z, "cut2", ZoneName(0).c_str(), upperRange, lowerDonor, reversed,
                         &i) == CG_OK;
    }
    if (ok && zone + 1 < zones) {
      const cgsize_t range[6] = {1, nj, 1, ni, nj, nk}, donor[6] = {1, 1, 1, ni, 1, nk};
      ok = cg_1to1_write(fn, b, z, "outer", ZoneName(zone + 1).c_str(), range, donor, straight,
                         &i) == CG_OK;
    }
    if (ok && zone > 0) {
      const cgsize_t range[6] = {1, 1, 1, ni, 1, nk}, donor[6] = {1, nj, 1, ni, nj, nk};
      ok = cg_1to1_write(fn, b, z, "inner", ZoneName(zone - 1).c_str(), range, donor, straight,
                         &i) == CG_OK;
    }
  }
  if (cg_close(fn) != CG_OK) ok = false;
  if (!ok) std::fprintf(stderr, "writing %s failed: %s\n", path.c_str(), cg_get_error());
  return ok;
}

}  // namespace cgns_bench
