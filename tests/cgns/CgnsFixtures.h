// Small CGNS files written with the CGNS library itself, for the reader's tests, and
// a sink that records what the reader hands over.
#pragma once

#include <cgns_io.h>
#include <cgnslib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cgns/reader/CgnsGrid.h"

namespace cgnsfixture {

struct Node {
  int id;
  double x, y, z;
};
struct Element {
  std::string collector;
  int code;
  int id;
  std::vector<int> nodes;
};

class RecordingSink : public BrennVorn::CgnsGridSink {
 public:
  void AddNode(int id, double x, double y, double z) override { nodes.push_back({id, x, y, z}); }
  void AddElement(const std::string& collector, int code, int id,
                  const std::vector<int>& nodeIds) override {
    elements.push_back({collector, code, id, nodeIds});
  }
  std::vector<Node> nodes;
  std::vector<Element> elements;
};

// Writes a file step by step; every library call must succeed.
class Writer {
 public:
  explicit Writer(const std::string& name, int fileType = CG_FILE_HDF5)
      : path_(::testing::TempDir() + std::to_string(getpid()) + "_" + name) {
    EXPECT_EQ(cg_set_file_type(fileType), CG_OK);
    EXPECT_EQ(cg_open(path_.c_str(), CG_MODE_WRITE, &fn_), CG_OK) << cg_get_error();
  }
  ~Writer() {
    Close();
    std::remove(path_.c_str());
  }

  const std::string& Path() const { return path_; }
  // The library's index of the open file, for writing nodes the helpers below do not.
  int File() const { return fn_; }

  int Base(int cellDim, const char* name = "Base") {
    int b = 0;
    EXPECT_EQ(cg_base_write(fn_, name, cellDim, 3, &b), CG_OK) << cg_get_error();
    return b;
  }
  void Units(int b, CGNS_ENUMT(LengthUnits_t) length) {
    EXPECT_EQ(cg_goto(fn_, b, "end"), CG_OK);
    EXPECT_EQ(cg_units_write(CGNS_ENUMV(Kilogram), length, CGNS_ENUMV(Second), CGNS_ENUMV(Kelvin),
                             CGNS_ENUMV(Radian)),
              CG_OK)
        << cg_get_error();
  }
  // A structured zone of ni x nj x nk vertices (the first cellDim of them) at
  // coordinates x = i + dx, y = j, z = k.
  int Structured(int b, int cellDim, const std::vector<int>& n, const char* name,
                 double dx = 0) {
    std::vector<cgsize_t> size;
    for (int d = 0; d < cellDim; ++d) size.push_back(n[d]);
    for (int d = 0; d < cellDim; ++d) size.push_back(n[d] - 1);
    for (int d = 0; d < cellDim; ++d) size.push_back(0);
    int z = 0;
    EXPECT_EQ(cg_zone_write(fn_, b, name, size.data(), CGNS_ENUMV(ZoneType_t::Structured), &z),
              CG_OK)
        << cg_get_error();
    const int nk = cellDim > 2 ? n[2] : 1, nj = cellDim > 1 ? n[1] : 1;
    std::vector<double> xyz[3];
    for (int k = 0; k < nk; ++k)
      for (int j = 0; j < nj; ++j)
        for (int i = 0; i < n[0]; ++i) {
          xyz[0].push_back(i + dx);
          xyz[1].push_back(j);
          xyz[2].push_back(k);
        }
    Coordinates(b, z, xyz);
    return z;
  }
  // A three-dimensional structured zone of n vertices at the given coordinates
  // (the first index running fastest), stored in double or single precision.
  int StructuredAt(int b, const char* name, const std::vector<int>& n,
                   const std::vector<double> (&xyz)[3], bool single = false) {
    cgsize_t size[9] = {n[0], n[1], n[2], n[0] - 1, n[1] - 1, n[2] - 1, 0, 0, 0};
    int z = 0;
    EXPECT_EQ(cg_zone_write(fn_, b, name, size, CGNS_ENUMV(ZoneType_t::Structured), &z), CG_OK)
        << cg_get_error();
    Coordinates(b, z, xyz, 3, single);
    return z;
  }
  // A structured zone over the grid of the axes' values: x = xs[i], y = ys[j], z = zs[k].
  int Grid(int b, const char* name, const std::vector<double>& xs, const std::vector<double>& ys,
           const std::vector<double>& zs, bool single = false) {
    std::vector<double> xyz[3];
    for (const double z : zs)
      for (const double y : ys)
        for (const double x : xs) {
          xyz[0].push_back(x);
          xyz[1].push_back(y);
          xyz[2].push_back(z);
        }
    return StructuredAt(b, name,
                        {static_cast<int>(xs.size()), static_cast<int>(ys.size()),
                         static_cast<int>(zs.size())},
                        xyz, single);
  }
  // An unstructured zone with the first ncoords of the coordinate arrays.
  int Unstructured(int b, const std::vector<double> (&xyz)[3], int cells, const char* name,
                   int ncoords = 3) {
    cgsize_t size[3] = {static_cast<cgsize_t>(xyz[0].size()), cells, 0};
    int z = 0;
    EXPECT_EQ(cg_zone_write(fn_, b, name, size, CGNS_ENUMV(ZoneType_t::Unstructured), &z), CG_OK)
        << cg_get_error();
    Coordinates(b, z, xyz, ncoords);
    return z;
  }
  // A zone of the given size (structured: 3 x 3 numbers; unstructured: vertices,
  // cells, 0) whose coordinate arrays are written in the order given, each under
  // its name.
  int ZoneWithArrays(int b, const char* name, CGNS_ENUMT(ZoneType_t) type,
                     const std::vector<cgsize_t>& size,
                     const std::vector<std::pair<const char*, std::vector<double>>>& arrays) {
    int z = 0;
    EXPECT_EQ(cg_zone_write(fn_, b, name, size.data(), type, &z), CG_OK) << cg_get_error();
    for (const auto& [array, values] : arrays) {
      int index = 0;
      EXPECT_EQ(cg_coord_write(fn_, b, z, CGNS_ENUMV(RealDouble), array, values.data(), &index),
                CG_OK)
          << cg_get_error();
    }
    return z;
  }
  void Section(int b, int z, const char* name, CGNS_ENUMT(ElementType_t) type, int first, int last,
               const std::vector<cgsize_t>& connectivity) {
    int s = 0;
    EXPECT_EQ(cg_section_write(fn_, b, z, name, type, first, last, 0, connectivity.data(), &s),
              CG_OK)
        << cg_get_error();
  }
  // A MIXED section: each element is its type followed by its vertices.
  void Mixed(int b, int z, const char* name, int first, int last,
             const std::vector<cgsize_t>& connectivity, const std::vector<cgsize_t>& offsets) {
    int s = 0;
    EXPECT_EQ(cg_poly_section_write(fn_, b, z, name, CGNS_ENUMV(MIXED), first, last, 0,
                                    connectivity.data(), offsets.data(), &s),
              CG_OK)
        << cg_get_error();
  }
  void Close() {
    if (fn_ >= 0) {
      EXPECT_EQ(cg_close(fn_), CG_OK);
    }
    fn_ = -1;
  }

 private:
  void Coordinates(int b, int z, const std::vector<double> (&xyz)[3], int ncoords = 3,
                   bool single = false) {
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int c = 0; c < ncoords; ++c) {
      int index = 0;
      const std::vector<float> narrowed(xyz[c].begin(), xyz[c].end());
      const void* data = single ? static_cast<const void*>(narrowed.data()) : xyz[c].data();
      EXPECT_EQ(cg_coord_write(fn_, b, z, single ? CGNS_ENUMV(RealSingle) : CGNS_ENUMV(RealDouble),
                               names[c], data, &index),
                CG_OK)
          << cg_get_error();
    }
  }

  std::string path_;
  int fn_ = -1;
};

// Overwrites the data of the node at nodePath of the file (as many bytes as it holds).
inline void Overwrite(const std::string& path, const char* nodePath, const void* data) {
  int cg = -1;
  double root = 0, node = 0;
  ASSERT_EQ(cgio_open_file(path.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &cg), CG_OK);
  ASSERT_EQ(cgio_get_root_id(cg, &root), CG_OK);
  ASSERT_EQ(cgio_get_node_id(cg, root, nodePath, &node), CG_OK);
  ASSERT_EQ(cgio_write_all_data(cg, node, data), CG_OK);
  ASSERT_EQ(cgio_close_file(cg), CG_OK);
}

// The names of the CGNS reader's private folders directly under folder.
inline std::vector<std::string> PrivateCgnsFolders(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("brenn-cgns-", 0) == 0) names.push_back(name);
  }
  return names;
}

}  // namespace cgnsfixture
