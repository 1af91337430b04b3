// Writes seeds for the CGNS targets into a folder: a file of many kinds of nodes
// (flow solutions, a reference state, a family, boundary conditions, several zones,
// a link) as HDF5, as ADF and as ADF of the later header layout; and copies of the
// HDF5 file with the name, label or data type of one node lengthened past the CGNS
// library's room, for every node of the tree, and with its link's path lengthened;
// copies with HDF5 links the CGNS tree cannot hold (a hard link back to a zone or
// the root, a second hard link to a node, soft links that lead nowhere, round in a
// loop or through an external link, an external link); and both rich files through
// every rewrite of the CGNS metamorphic tests.
//
//   cgns_make_seeds FOLDER
#include <hdf5.h>

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/cgns_reader/CgnsRewriters.h"
#include "cgns/Cgns4Files.h"
#include "cgns/CgnsDamage.h"

namespace {

// The HDF5 paths of the groups of the file (the CGNS nodes), leaving out the
// library's own datasets and links, whose names start with a blank.
std::vector<std::string> NodePaths(const std::string& path) {
  std::vector<std::string> paths;
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
  if (file < 0) return paths;
  H5Ovisit(
      file, H5_INDEX_NAME, H5_ITER_INC,
      [](hid_t, const char* name, const H5O_info_t* info, void* data) -> herr_t {
        const std::string text = name;
        if (info->type == H5O_TYPE_GROUP && text != "." && text.find("/ ") == std::string::npos &&
            text[0] != ' ')
          static_cast<std::vector<std::string>*>(data)->push_back("/" + text);
        return 0;
      },
      &paths);
  H5Fclose(file);
  return paths;
}

bool Copy(const std::string& from, const std::string& to) {
  std::FILE* in = std::fopen(from.c_str(), "rb");
  std::FILE* out = std::fopen(to.c_str(), "wb");
  bool ok = in != nullptr && out != nullptr;
  char buffer[65536];
  for (std::size_t n = 0; ok && (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
    ok = std::fwrite(buffer, 1, n, out) == n;
  if (in != nullptr) std::fclose(in);
  if (out != nullptr) ok = std::fclose(out) == 0 && ok;
  return ok;
}

// Opens the HDF5 file at path, lets change alter it through its root, and closes it.
template <class Change>
bool Change(const std::string& path, const Change& change) {
  const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDWR, H5P_DEFAULT);
  if (file < 0) return false;
  const bool changed = change(file);
  return H5Fclose(file) >= 0 && changed;
}

// The HDF5 links of the seeds that hold them: each made at its place in the rich file.
struct Link {
  const char* seed;
  const char* at;
  const char* target;  // for an external link, the object in the file "other.cgns"
  H5L_type_t type;
};

const Link kLinks[] = {
    {"hard-loop-zone", "/Base/Zone 1/Again", "/Base/Zone 1", H5L_TYPE_HARD},
    {"hard-loop-root", "/Base/Zone 1/GridCoordinates/Root", "/", H5L_TYPE_HARD},
    {"hard-shared", "/Base/Copy", "/Base/Zone 1/GridCoordinates", H5L_TYPE_HARD},
    {"soft-nowhere", "/Base/Zone 1/Lost", "/Base/Nowhere", H5L_TYPE_SOFT},
    {"soft-loop", "/Base/Zone 1/Round", "/Base/Zone 1/Round", H5L_TYPE_SOFT},
    {"soft-to-zone", "/Base/Zone 1/Back", "/Base/Zone 1", H5L_TYPE_SOFT},
    {"soft-data", "/Base/Zone 1/GridCoordinates/CoordinateX/ data2",
     "/Base/Zone 1/GridCoordinates/CoordinateY/ data", H5L_TYPE_SOFT},
    {"external-node", "/Base/Zone 1/Outside", "/Base/Zone 1", H5L_TYPE_EXTERNAL},
};

bool AddLink(hid_t file, const Link& link) {
  const std::string at = link.at;
  const std::size_t slash = at.rfind('/');
  const std::string group = slash == 0 ? "/" : at.substr(0, slash);
  const std::string name = at.substr(slash + 1);
  const hid_t parent = H5Gopen2(file, group.c_str(), H5P_DEFAULT);
  if (parent < 0) return false;
  herr_t made = -1;
  if (link.type == H5L_TYPE_HARD)
    made = H5Lcreate_hard(file, link.target, parent, name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
  else if (link.type == H5L_TYPE_SOFT)
    made = H5Lcreate_soft(link.target, parent, name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
  else
    made = H5Lcreate_external("other.cgns", link.target, parent, name.c_str(), H5P_DEFAULT,
                              H5P_DEFAULT);
  H5Gclose(parent);
  return made >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cgns_make_seeds FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const std::string rich = folder + "rich.cgns";
  const std::string adf = folder + "rich_adf.cgns";
  if (!cgnsdamage::WriteRichFile(rich, CG_FILE_HDF5) ||
      !cgnsdamage::WriteRichFile(adf, CG_FILE_ADF) ||
      !cgnsdamage::CopyToAdfLayoutB(adf, folder + "rich_adf_b.cgns")) {
    std::fprintf(stderr, "cgns_make_seeds: the rich files could not be written\n");
    return 1;
  }
  int written = 3;
  // A file laid out as the CGNS library of version 4 writes it.
  if (cgns4::WriteSampleFile(folder + "version4.cgns")) ++written;
  const std::vector<std::string> nodes = NodePaths(rich);
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    for (const char* attribute : {"name", "label", "type"}) {
      std::string place = nodes[n].substr(1);
      for (char& c : place)
        if (c == '/' || c == ' ') c = c == '/' ? '.' : '-';
      const std::string seed = folder + "long-" + attribute + "-" + place + ".cgns";
      const std::size_t length = std::string(attribute) == "type" ? 3 : 40;
      if (Copy(rich, seed) && cgnsdamage::LengthenAttribute(seed, nodes[n], attribute, length))
        ++written;
      else
        std::remove(seed.c_str());
    }
  }
  const std::string link = folder + "long-link-path.cgns";
  if (Copy(rich, link) && cgnsdamage::LengthenLinkText(link, "/Base/Notes/MachLink", " path", 5000))
    ++written;
  for (const Link& shape : kLinks) {
    const std::string seed = folder + "link-" + shape.seed + ".cgns";
    if (Copy(rich, seed) && Change(seed, [&](hid_t file) { return AddLink(file, shape); }))
      ++written;
    else
      std::remove(seed.c_str());
  }
  // The rich files rewritten as the metamorphic tests rewrite the fixtures.
  for (const std::string& from : {rich, adf})
    for (const cgnsrewrite::Rewriter& rewriter : cgnsrewrite::Rewriters()) {
      std::string name = rewriter.name;
      for (char& c : name)
        if (c == ' ') c = '-';
      const std::string seed = folder + "rewrite-" + name + (from == adf ? "-adf" : "") + ".cgns";
      if (cgnsrewrite::Rewrite(from, seed, rewriter))
        ++written;
      else
        std::remove(seed.c_str());
    }
  std::printf("%d seeds written to %s (%zu nodes)\n", written, folder.c_str(), nodes.size());
  return 0;
}
