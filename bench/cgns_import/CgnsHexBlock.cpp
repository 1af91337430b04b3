/*
 * Generates the CGNS files the benchmarks run on, reads one back plainly through the library, and
 * runs the whole import on one. WriteHexBlock computes a block's vertices and connectivity in
 * memory, writes them with the CGNS library and closes the file; only then may CopySections reopen
 * it with the HDF5 library to add the remaining sections. WriteStructuredBlocks uses the CGNS
 * library alone. On the reading side, LibraryRead depends on Open for the file handle, the zone's
 * sizes and the section count, and closes that handle itself. Writers and readers pass each other
 * nothing but the file on disk.
 */
#include "bench/cgns_import/CgnsHexBlock.h"

#include <benchmark/benchmark.h>
#include <hdf5.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/FreshHost.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "cgns/import/ImportCgns.h"
#include "cgns/reader/CgnsGrid.h"

namespace cgns_bench {

namespace {

// Writes text into the fixed-size string attribute of a node's group.
bool WriteText(hid_t group, const char* attribute, const std::string& text) {
  const hid_t held = H5Aopen(group, attribute, H5P_DEFAULT);
  const hid_t type = held >= 0 ? H5Aget_type(held) : -1;
  // The size must exceed the text, not just equal it, so that at least one zero byte is left to
  // end the string.
  bool ok = type >= 0 && H5Tget_size(type) > text.size();
  if (ok) {
    // HDF5 reads the type's full size from the buffer, so the text is padded with zeros to that
    // size, which also wipes the rest of the old value.
    std::string room(H5Tget_size(type), '\0');
    text.copy(&room[0], text.size());
    ok = H5Awrite(held, type, room.data()) >= 0;
  }
  if (type >= 0) H5Tclose(type);
  if (held >= 0) H5Aclose(held);
  return ok;
}

// Writes the whole data of the node at the path below a group.
bool WriteData(hid_t group, const char* path, const cgsize_t* data) {
  // The count comes from the dataset, not the caller: H5S_ALL writes its full extent, so data must
  // hold at least that many values. Passing cgsize_t as a native int relies on the static_assert
  // in CopySections.
  const hid_t set = H5Dopen2(group, path, H5P_DEFAULT);
  const bool ok =
      set >= 0 && H5Dwrite(set, H5T_NATIVE_INT, H5S_ALL, H5S_ALL, H5P_DEFAULT, data) >= 0;
  if (set >= 0) H5Dclose(set);
  return ok;
}

// Makes sections 2 to sections of the file, of per elements each, as copies of its
// first, each with its name, element range and connectivity.
bool CopySections(const std::string& path, int sections, int per,
                  const std::vector<cgsize_t>& connectivity) {
  static_assert(sizeof(cgsize_t) == sizeof(int), "the library's sizes are 4-byte integers");
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  // The path is made of the base and zone names that WriteHexBlock gives.
  const hid_t zone = file >= 0 ? H5Gopen2(file, "/Base/block", H5P_DEFAULT) : -1;
  bool ok = zone >= 0;
  // Starts at 1 because section 0, "part1", is already in the file and serves as the source of
  // each copy.
  for (int q = 1; q < sections && ok; ++q) {
    const std::string name = "part" + std::to_string(q + 1);
    // Element numbers start at 1 and both ends are included: with 1000 per section, q = 1 gives
    // 1001 to 2000.
    const cgsize_t range[2] = {q * per + 1, (q + 1) * per};
    ok = H5Ocopy(zone, "part1", zone, name.c_str(), H5P_DEFAULT, H5P_DEFAULT) >= 0;
    const hid_t section = ok ? H5Gopen2(zone, name.c_str(), H5P_DEFAULT) : -1;
    // The copy still carries the first section's name, range and connectivity. All sections have
    // the same number of elements, so the new values fit the copied datasets and overwrite them in
    // place.
    ok = section >= 0 && WriteText(section, "name", name) &&
         WriteData(section, "ElementRange/ data", range) &&
         WriteData(section, "ElementConnectivity/ data",
                   connectivity.data() + static_cast<std::size_t>(q) * per * 8);
    if (section >= 0) H5Gclose(section);
  }
  if (zone >= 0) H5Gclose(zone);
  // Closing may still have to write data out, so its failure counts as a failed copy.
  if (file >= 0 && H5Fclose(file) < 0) ok = false;
  if (!ok) std::fprintf(stderr, "copying the sections of %s failed\n", path.c_str());
  return ok;
}

}  // namespace

bool WriteStructuredBlocks(const std::string& path, int cells, int zones, bool declare) {
  return WriteStructuredBlocks(path, cells, zones, declare, 0);
}

bool WriteStructuredBlocks(const std::string& path, int cells, int zones, bool declare,
                           int under) {
  // Vertices, one more than the 100 and 10 cells along y and z.
  const int nj = 101, nk = 11;
  // The test for zones below 1 comes first, which keeps the remainder from dividing by zero.
  if (zones < 1 || cells % zones != 0) {
    std::fprintf(stderr, "no grid of %d cells along x in %d zones\n", cells, zones);
    return false;
  }
  // For example, 1000 cells in 100 zones give 10 cells and 11 vertices along x in each zone.
  const int ni = cells / zones + 1;
  int fn = 0, b = 0;
  bool ok = cg_open(path.c_str(), CG_MODE_WRITE, &fn) == CG_OK &&
            cg_base_write(fn, "Base", 3, 3, &b) == CG_OK;
  std::vector<double> xyz[3];
  for (int zone = 0; zone < zones && ok; ++zone) {
    // Counting from 100000 keeps the numbers at six digits for up to 900,000 zones, so the names
    // sort in zone order, and "slab" sorts after them.
    const std::string name = "block" + std::to_string(100000 + zone);
    cgsize_t size[9] = {ni, nj, nk, ni - 1, nj - 1, nk - 1, 0, 0, 0};
    int z = 0, c = 0;
    ok = cg_zone_write(fn, b, name.c_str(), size, CGNS_ENUMV(Structured), &z) == CG_OK;
    for (auto& axis : xyz) axis.clear();
    // The first index runs fastest, the order in which the library expects a structured zone's
    // arrays.
    for (int k = 0; k < nk; ++k)
      for (int j = 0; j < nj; ++j)
        for (int i = 0; i < ni; ++i) {
          // Steps by cells, not vertices, so the shared face coincides: with ni = 11, zone 0 ends
          // at x = 10 and zone 1 starts there.
          xyz[0].push_back(zone * (ni - 1) + i);
          xyz[1].push_back(j);
          xyz[2].push_back(k);
        }
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3 && ok; ++a)
      ok = cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], xyz[a].data(), &c) == CG_OK;
    const int transform[3] = {1, 2, 3};
    int i = 0;
    if (ok && declare && zone + 1 < zones) {
      const std::string next = "block" + std::to_string(100000 + zone + 1);
      // This zone's last plane along x meets the first plane of the next; the transform 1, 2, 3
      // says that the axes of both run alike.
      const cgsize_t range[6] = {ni, 1, 1, ni, nj, nk}, donor[6] = {1, 1, 1, 1, nj, nk};
      ok = cg_1to1_write(fn, b, z, "next", next.c_str(), range, donor, transform, &i) == CG_OK;
    }
    if (ok && declare && zone > 0) {
      const std::string before = "block" + std::to_string(100000 + zone - 1);
      const cgsize_t range[6] = {1, 1, 1, 1, nj, nk}, donor[6] = {ni, 1, 1, ni, nj, nk};
      ok = cg_1to1_write(fn, b, z, "before", before.c_str(), range, donor, transform, &i) == CG_OK;
    }
  }
  if (ok && under > 0) {
    // The slab: cells + 1 by nj by under + 1 vertices, its top at the blocks' bottom.
    const cgsize_t size[9] = {cells + 1, nj, under + 1, cells, nj - 1, under, 0, 0, 0};
    int z = 0, c = 0;
    ok = cg_zone_write(fn, b, "slab", size, CGNS_ENUMV(Structured), &z) == CG_OK;
    for (auto& axis : xyz) axis.clear();
    for (int k = 0; k <= under; ++k)
      for (int j = 0; j < nj; ++j)
        for (int i = 0; i <= cells; ++i) {
          xyz[0].push_back(i);
          xyz[1].push_back(j);
          // Shifts the slab below zero: with under = 2, z runs over -2, -1 and 0, so its top
          // vertices lie on the blocks' bottom ones. No interface is written for it, even with
          // declare.
          xyz[2].push_back(k - under);
        }
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int a = 0; a < 3 && ok; ++a)
      ok = cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[a], xyz[a].data(), &c) == CG_OK;
  }
  if (cg_close(fn) != CG_OK) ok = false;
  if (!ok) std::fprintf(stderr, "writing %s failed: %s\n", path.c_str(), cg_get_error());
  return ok;
}

bool WriteHexBlock(const std::string& path, int elements, int sections) {
  // Layers of 100 by 100 cells; fewer elements make one layer of 100 by fewer.
  const int ni = 100, nj = std::min(100, elements / ni), nk = nj > 0 ? elements / (ni * nj) : 0;
  // 4900 elements give nj = 49 and nk = 1. 150 give one row of 100 and are refused because the
  // product differs; 50 give nj = 0, for which nk is set to 0 without dividing.
  if (nk < 1 || ni * nj * nk != elements || sections < 1 || sections > elements) {
    std::fprintf(stderr, "no block of %d hexahedra in %d sections\n", elements, sections);
    return false;
  }
  const int vi = ni + 1, vj = nj + 1, vk = nk + 1;
  const cgsize_t vertices = static_cast<cgsize_t>(vi) * vj * vk;
  int fn = 0, b = 0, z = 0, c = 0;
  bool opened = false;
  // Reports a failed call and closes the file if it is open, so callers can simply return false.
  auto ok = [&](int status) {
    if (status == CG_OK) return true;
    std::fprintf(stderr, "CGNS write of %s failed: %s\n", path.c_str(), cg_get_error());
    if (opened) cg_close(fn);
    return false;
  };
  // HDF5 is required here because CopySections edits the file through that library.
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
  // Vertex numbers start at 1 with i fastest: in a full layer of 100 by 100 cells, v(0, 1, 0) is
  // 102 and v(0, 0, 1) is 10202.
  auto v = [&](int i, int j, int k) { return static_cast<cgsize_t>(1 + i + vi * (j + vj * k)); };
  for (int k = 0; k < nk; ++k)
    for (int j = 0; j < nj; ++j)
      for (int i = 0; i < ni; ++i)
        for (cgsize_t n :
             {v(i, j, k), v(i + 1, j, k), v(i + 1, j + 1, k), v(i, j + 1, k), v(i, j, k + 1),
              v(i + 1, j, k + 1), v(i + 1, j + 1, k + 1), v(i, j + 1, k + 1)})
          connectivity.push_back(n);
  // The first section is written by the library; the others, when all are of one
  // size, are copies of it made with the HDF5 library, each given its name, range and
  // connectivity. The library's section writer (as its low-level node writer)
  // compares each new section with every one before, and took most of an hour over
  // 100,000 sections.
  const int per = elements / sections;
  // Also true for a single section, where CopySections then has nothing to add.
  const bool copied = elements % sections == 0;
  for (int q = 0; q < (copied ? 1 : sections); ++q) {
    const int first = q * per + 1;
    // 10,000 elements in 3 sections give 1 to 3333, 3334 to 6666 and 6667 to 10,000.
    const int last = q + 1 == sections ? elements : first + per - 1;
    const std::string name = "part" + std::to_string(q + 1);
    int s = 0;
    if (!ok(cg_section_write(fn, b, z, name.c_str(), CGNS_ENUMV(HEXA_8), first, last, 0,
                             connectivity.data() + static_cast<std::size_t>(first - 1) * 8, &s)))
      return false;
  }
  // Cleared before closing, so that a failing close is not followed by a second one.
  opened = false;
  if (!ok(cg_close(fn))) return false;
  return !copied || CopySections(path, sections, per, connectivity);
}

// On success the file stays open, and the caller must close zone.fn.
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
    // Sections are appended one after another. The offset is taken before the resize and the
    // pointer after it, since growing may move the array.
    const std::size_t at = connectivity.size();
    connectivity.resize(at + static_cast<std::size_t>(dataSize));
    ok = cg_elements_read(fn, 1, 1, s, connectivity.data() + at, nullptr) == CG_OK;
  }
  cg_close(fn);
  // Keeps the compiler from dropping the reads' results as unused.
  benchmark::DoNotOptimize(xyz[2].data());
  benchmark::DoNotOptimize(connectivity.data());
  return ok;
}

// Both sides differ only in the reader function handed to ImportCgns, so a difference in their
// cost comes from where the file is read.
bool ImportWhole(const std::string& path, bool inProcess) {
  const BrennVorn::CgnsGridRead read =
      inProcess ? BrennVorn::ReadCgnsGridHere : BrennVorn::ReadCgnsGridApart;
  return bench_support::ImportIntoFreshHost(
      bench_support::FreshModel(),
      [&](BrennVorn::FeModel& model) { return BrennVorn::ImportCgns(model, path, read); });
}

}  // namespace cgns_bench
