#include "bench/cgns_import/CgnsHexBlock.h"

#include <benchmark/benchmark.h>
#include <cgns_io.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "import_model/cgns/ImportCgns.h"

namespace cgns_bench {

bool WriteHexBlock(const std::string& path, int elements, int sections) {
  // Layers of 100 by 100 cells; fewer elements make one layer of 100 by fewer.
  const int ni = 100, nj = std::min(100, elements / ni), nk = nj > 0 ? elements / (ni * nj) : 0;
  if (nk < 1 || ni * nj * nk != elements || sections < 1 || sections > elements) {
    std::fprintf(stderr, "no block of %d hexahedra in %d sections\n", elements, sections);
    return false;
  }
  const int vi = ni + 1, vj = nj + 1, vk = nk + 1;
  const cgsize_t vertices = static_cast<cgsize_t>(vi) * vj * vk;
  int fn = 0, b = 0, z = 0, c = 0;
  bool opened = false;
  auto ok = [&](int status) {
    if (status == CG_OK) return true;
    std::fprintf(stderr, "CGNS write of %s failed: %s\n", path.c_str(), cg_get_error());
    if (opened) cg_close(fn);
    return false;
  };
  if (!ok(cg_set_file_type(CG_FILE_HDF5)) || !ok(cg_open(path.c_str(), CG_MODE_WRITE, &fn)))
    return false;
  opened = true;
  cgsize_t size[3] = {vertices, static_cast<cgsize_t>(ni) * nj * nk, 0};
  if (!ok(cg_base_write(fn, "Base", 3, 3, &b)) ||
      !ok(cg_zone_write(fn, b, "block", size, CGNS_ENUMV(Unstructured), &z)))
    return false;
  std::vector<double> xyz[3];
  for (auto& axis : xyz) axis.reserve(static_cast<std::size_t>(vertices));
  for (int k = 0; k < vk; ++k)
    for (int j = 0; j < vj; ++j)
      for (int i = 0; i < vi; ++i) {
        xyz[0].push_back(i * 0.01);
        xyz[1].push_back(j * 0.01);
        xyz[2].push_back(k * 0.01);
      }
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int a = 0; a < 3; ++a)
    if (!ok(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], xyz[a].data(), &c)))
      return false;
  std::vector<cgsize_t> connectivity;
  connectivity.reserve(static_cast<std::size_t>(elements) * 8);
  auto v = [&](int i, int j, int k) { return static_cast<cgsize_t>(1 + i + vi * (j + vj * k)); };
  for (int k = 0; k < nk; ++k)
    for (int j = 0; j < nj; ++j)
      for (int i = 0; i < ni; ++i)
        for (cgsize_t n :
             {v(i, j, k), v(i + 1, j, k), v(i + 1, j + 1, k), v(i, j + 1, k), v(i, j, k + 1),
              v(i + 1, j, k + 1), v(i + 1, j + 1, k + 1), v(i, j + 1, k + 1)})
          connectivity.push_back(n);
  // The sections are written node by node with the low-level interface, as the
  // library's section writer writes them (an Elements_t node holding the element type
  // and boundary count, with its ElementRange and ElementConnectivity): that writer
  // compares each new section with every one before, and took most of an hour over
  // 100,000 sections.
  int cgio = 0;
  double root = 0, zone = 0;
  const auto written = [&](int status) {
    if (status == CG_OK) return true;
    char text[CGIO_MAX_ERROR_LENGTH + 1] = {};
    cgio_error_message(text);
    std::fprintf(stderr, "CGNS write of %s failed: %s\n", path.c_str(), text);
    cg_close(fn);
    return false;
  };
  if (!ok(cg_get_cgio(fn, &cgio)) || !ok(cg_root_id(fn, &root)) ||
      !written(cgio_get_node_id(cgio, root, "/Base/block", &zone)))
    return false;
  const int per = elements / sections;
  for (int q = 0; q < sections; ++q) {
    const int first = q * per + 1;
    const int last = q + 1 == sections ? elements : first + per - 1;
    const std::string name = "part" + std::to_string(q + 1);
    const cgsize_t two = 2, entries = static_cast<cgsize_t>(last - first + 1) * 8;
    const cgsize_t header[2] = {CGNS_ENUMV(HEXA_8), 0};
    const cgsize_t range[2] = {first, last};
    double section = 0, rangeNode = 0, array = 0;
    if (!written(cgio_new_node(cgio, zone, name.c_str(), "Elements_t", "I4", 1, &two, header,
                               &section)) ||
        !written(cgio_new_node(cgio, section, "ElementRange", "IndexRange_t", "I4", 1, &two,
                               range, &rangeNode)) ||
        !written(cgio_new_node(cgio, section, "ElementConnectivity", "DataArray_t", "I4", 1,
                               &entries,
                               connectivity.data() + static_cast<std::size_t>(first - 1) * 8,
                               &array)))
      return false;
    cgio_release_id(cgio, array);
    cgio_release_id(cgio, rangeNode);
    cgio_release_id(cgio, section);
  }
  opened = false;
  return ok(cg_close(fn));
}

bool Open(const std::string& path, OpenZone& zone) {
  if (cg_open(path.c_str(), CG_MODE_READ, &zone.fn) != CG_OK) return false;
  int nzones = 0;
  char name[33];
  if (cg_nzones(zone.fn, 1, &nzones) != CG_OK || nzones != 1 ||
      cg_zone_read(zone.fn, 1, 1, name, zone.size) != CG_OK ||
      cg_nsections(zone.fn, 1, 1, &zone.sections) != CG_OK) {
    cg_close(zone.fn);
    return false;
  }
  return true;
}

bool LibraryRead(const std::string& path) {
  OpenZone zone;
  if (!Open(path, zone)) return false;
  const int fn = zone.fn, nsections = zone.sections;
  const cgsize_t* size = zone.size;
  char name[33];
  cgsize_t rangeMin = 1, rangeMax = size[0];
  std::vector<double> xyz[3];
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  bool ok = true;
  for (int a = 0; a < 3; ++a) {
    xyz[a].resize(static_cast<std::size_t>(size[0]));
    ok = ok && cg_coord_read(fn, 1, 1, names[a], CGNS_ENUMV(RealDouble), &rangeMin, &rangeMax,
                             xyz[a].data()) == CG_OK;
  }
  std::vector<cgsize_t> connectivity;
  for (int s = 1; s <= nsections && ok; ++s) {
    CGNS_ENUMT(ElementType_t) type;
    cgsize_t start = 0, end = 0, dataSize = 0;
    int nbndry = 0, parent = 0;
    ok = cg_section_read(fn, 1, 1, s, name, &type, &start, &end, &nbndry, &parent) == CG_OK &&
         cg_ElementDataSize(fn, 1, 1, s, &dataSize) == CG_OK;
    if (!ok) break;
    const std::size_t at = connectivity.size();
    connectivity.resize(at + static_cast<std::size_t>(dataSize));
    ok = cg_elements_read(fn, 1, 1, s, connectivity.data() + at, nullptr) == CG_OK;
  }
  cg_close(fn);
  benchmark::DoNotOptimize(xyz[2].data());
  benchmark::DoNotOptimize(connectivity.data());
  return ok;
}

bool ImportWhole(const std::string& path) {
  bool ok = false;
  {
    standin::Host host;
    auto model = std::make_unique<BrennVorn::FeModel>(
        host.Master(), nullptr, BrennVorn::FeModel::kModeCreate, "VORN THERMAL / FLOW", "Thermal",
        "", "", "/w/new.fem", "/w/new.sim", nullptr, 9, true, 0);
    ok = BrennVorn::ImportCgns(*model, path) == 0;
    model.reset();
  }
  Brenn::UnitsConverter::Release();
  ::HostServices::Release();
  return ok;
}

}  // namespace cgns_bench
