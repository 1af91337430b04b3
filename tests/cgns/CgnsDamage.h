// CGNS files of many kinds of nodes, and the damage a hostile file may carry, made
// with the CGNS, ADF and HDF5 libraries: for the driver tests and for the fuzz
// targets' seeds. Nothing here depends on a test framework; every function says
// whether it succeeded.
#pragma once

#include <ADF.h>
#include <cgns_io.h>
#include <cgnslib.h>
#include <hdf5.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace cgnsdamage {

// A base with units, a reference state, a family with its boundary condition and
// user data holding a link; two structured zones, each with a flow solution and a
// boundary condition, and an unstructured zone of one tetrahedron section. The
// zones lie apart. fileType is CG_FILE_HDF5 or CG_FILE_ADF; corner puts a vertex of
// the first zone at that x (in metres) instead of 0.
inline bool WriteRichFile(const std::string& path, int fileType, double corner = 0) {
  int fn = -1;
  if (cg_set_file_type(fileType) != CG_OK || cg_open(path.c_str(), CG_MODE_WRITE, &fn) != CG_OK)
    return false;
  bool ok = true;
  auto check = [&ok](int status) { ok = ok && status == CG_OK; };
  int b = 0;
  check(cg_base_write(fn, "Base", 3, 3, &b));
  check(cg_goto(fn, b, "end"));
  check(cg_units_write(CGNS_ENUMV(Kilogram), CGNS_ENUMV(Meter), CGNS_ENUMV(Second),
                       CGNS_ENUMV(Kelvin), CGNS_ENUMV(Radian)));
  check(cg_state_write("free stream"));
  check(cg_goto(fn, b, "ReferenceState_t", 1, "end"));
  const double mach = 0.3;
  const cgsize_t one = 1;
  check(cg_array_write("Mach", CGNS_ENUMV(RealDouble), 1, &one, &mach));
  int family = 0;
  check(cg_family_write(fn, b, "Wall", &family));
  int familyBc = 0;
  check(cg_fambc_write(fn, b, family, "WallBC", CGNS_ENUMV(BCWall), &familyBc));
  for (int zone = 1; zone <= 2; ++zone) {
    const std::string name = "Zone " + std::to_string(zone);
    cgsize_t size[9] = {2, 2, 2, 1, 1, 1, 0, 0, 0};
    int z = 0;
    check(cg_zone_write(fn, b, name.c_str(), size, CGNS_ENUMV(Structured), &z));
    std::vector<double> xyz[3];
    for (int k = 0; k < 2; ++k)
      for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
          xyz[0].push_back(i + 10.0 * zone);
          xyz[1].push_back(j);
          xyz[2].push_back(k);
        }
    if (zone == 1) xyz[0][0] = corner;
    const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
    for (int c = 0; c < 3; ++c) {
      int index = 0;
      check(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[c], xyz[c].data(), &index));
    }
    int s = 0;
    check(cg_sol_write(fn, b, z, "FlowSolution", CGNS_ENUMV(Vertex), &s));
    const std::vector<double> pressure(8, 101325.0);
    int f = 0;
    check(cg_field_write(fn, b, z, s, CGNS_ENUMV(RealDouble), "Pressure", pressure.data(), &f));
    const cgsize_t range[6] = {1, 1, 1, 2, 2, 1};
    int bc = 0;
    check(cg_boco_write(fn, b, z, "wall", CGNS_ENUMV(FamilySpecified), CGNS_ENUMV(PointRange), 2,
                        range, &bc));
    check(cg_goto(fn, b, "Zone_t", z, "ZoneBC_t", 1, "BC_t", bc, "end"));
    check(cg_famname_write("Wall"));
  }
  cgsize_t size[3] = {4, 1, 0};
  int z = 0;
  check(cg_zone_write(fn, b, "Zone 3", size, CGNS_ENUMV(Unstructured), &z));
  const std::vector<double> xyz[3] = {{40, 41, 40, 40}, {0, 0, 1, 0}, {0, 0, 0, 1}};
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int c = 0; c < 3; ++c) {
    int index = 0;
    check(cg_coord_write(fn, b, z, CGNS_ENUMV(RealDouble), names[c], xyz[c].data(), &index));
  }
  const cgsize_t tet[4] = {1, 2, 3, 4};
  int section = 0;
  check(cg_section_write(fn, b, z, "tets", CGNS_ENUMV(TETRA_4), 1, 1, 0, tet, &section));
  check(cg_goto(fn, b, "end"));
  check(cg_user_data_write("Notes"));
  check(cg_goto(fn, b, "UserDefinedData_t", 1, "end"));
  check(cg_link_write("MachLink", "", "/Base/ReferenceState/Mach"));
  check(cg_close(fn));
  return ok;
}

// Replaces the attribute of the node at nodePath (an HDF5 path such as
// "/Base/Zone 1/FlowSolution/Pressure") by a text of length letters.
inline bool LengthenAttribute(const std::string& path, const std::string& nodePath,
                              const char* attribute, std::size_t length) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  bool ok = false;
  const hid_t node = H5Oopen(file, nodePath.c_str(), H5P_DEFAULT);
  if (node >= 0) {
    const hid_t type = H5Tcopy(H5T_C_S1);
    const hid_t space = H5Screate(H5S_SCALAR);
    const std::string text(length, 'x');
    if (H5Aexists(node, attribute) > 0) H5Adelete(node, attribute);
    if (H5Tset_size(type, length + 1) >= 0) {
      const hid_t made = H5Acreate2(node, attribute, type, space, H5P_DEFAULT, H5P_DEFAULT);
      ok = made >= 0 && H5Awrite(made, type, text.c_str()) >= 0;
      if (made >= 0) H5Aclose(made);
    }
    H5Sclose(space);
    H5Tclose(type);
    H5Oclose(node);
  }
  return H5Fclose(file) >= 0 && ok;
}

// Replaces the dataset of a link node (" path" or " file") by a text of length
// letters and its end.
inline bool LengthenLinkText(const std::string& path, const std::string& nodePath,
                             const char* dataset, std::size_t length) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  bool ok = false;
  const hid_t node = H5Gopen2(file, nodePath.c_str(), H5P_DEFAULT);
  if (node >= 0) {
    if (H5Lexists(node, dataset, H5P_DEFAULT) > 0) H5Ldelete(node, dataset, H5P_DEFAULT);
    std::string text(length, 'x');
    text.push_back('\0');
    const hsize_t count = text.size();
    const hid_t space = H5Screate_simple(1, &count, nullptr);
    const hid_t set =
        H5Dcreate2(node, dataset, H5T_NATIVE_CHAR, space, H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT);
    ok =
        set >= 0 && H5Dwrite(set, H5T_NATIVE_CHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, text.data()) >= 0;
    if (set >= 0) H5Dclose(set);
    H5Sclose(space);
    H5Gclose(node);
  }
  return H5Fclose(file) >= 0 && ok;
}

// Writes the tree of the ADF or HDF5 file from into a new ADF file to whose header
// and numbers are of the later layout ("B"), which the CGNS library reads but does
// not write.
inline bool CopyToAdfLayoutB(const std::string& from, const std::string& to) {
  std::remove(to.c_str());
  double root = 0;
  int error = 0;
  ADF_Database_Open(to.c_str(), "NEW", "NATIVE", &root, &error);
  if (error > 0) return false;
  ADF_Database_Close(root, &error);
  if (error > 0) return false;
  int in = -1, out = -1;
  if (cgio_open_file(from.c_str(), CGIO_MODE_READ, CGIO_FILE_NONE, &in) != CG_OK) return false;
  bool ok = cgio_open_file(to.c_str(), CGIO_MODE_MODIFY, CGIO_FILE_NONE, &out) == CG_OK &&
            cgio_copy_file(in, out, 1) == CG_OK;
  if (out > 0) ok = cgio_close_file(out) == CG_OK && ok;
  cgio_close_file(in);
  return ok;
}

// Overwrites, in every header of an ADF node of that name, length bytes at offset
// from the header's start with text (blank filled).
inline bool PatchAdfNodes(const std::string& path, const std::string& name, std::size_t offset,
                          const std::string& text, std::size_t length) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::string tag = "NoDe" + name;
  tag.resize(4 + 32, ' ');
  bool found = false;
  std::string field = text;
  field.resize(length, ' ');
  for (std::size_t at = bytes.find(tag); at != std::string::npos; at = bytes.find(tag, at + 1)) {
    if (at + offset + length > bytes.size()) return false;
    bytes.replace(at + offset, length, field);
    found = true;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return found && static_cast<bool>(out);
}

}  // namespace cgnsdamage
