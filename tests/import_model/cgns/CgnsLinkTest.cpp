// Links into other files: the library opens the linked file when it reads the node
// behind the link, so the linked file must pass the same storage check first.
#include <cgnslib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "import_model/LogCapture.h"
#include "import_model/cgns/CgnsFixtures.h"
#include "import_model/cgns/CgnsGrid.h"

namespace BrennVorn {
namespace {

using cgnsfixture::RecordingSink;
using cgnsfixture::Writer;

std::string Scratch(const std::string& name) {
  return ::testing::TempDir() + std::to_string(getpid()) + "_" + name;
}

std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// A file whose base holds one link, named "block", to the node at nodePath of the
// file target (a name beside the linking file).
struct LinkingFile {
  LinkingFile(const std::string& name, const std::string& target, const char* nodePath)
      : path(Scratch(name)) {
    int fn = -1, b = 0;
    EXPECT_EQ(cg_set_file_type(CG_FILE_HDF5), CG_OK);
    EXPECT_EQ(cg_open(path.c_str(), CG_MODE_WRITE, &fn), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_base_write(fn, "Base", 3, 3, &b), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_goto(fn, b, "end"), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_link_write("block", target.c_str(), nodePath), CG_OK) << cg_get_error();
    EXPECT_EQ(cg_close(fn), CG_OK);
  }
  ~LinkingFile() { std::remove(path.c_str()); }
  std::string path;
};

TEST(CgnsLinkTest, ZoneInAnotherFileIsCheckedAndRead) {
  Writer target("link-target.cgns");
  target.Structured(target.Base(3), 3, {2, 2, 2}, "block");
  target.Close();
  LinkingFile linking("linking.cgns", BaseName(target.Path()), "/Base/block");
  LogCapture log;
  RecordingSink sink;
  int units = -1;
  EXPECT_EQ(ReadCgnsGrid(linking.path, sink, units), 0) << log.Text();
  EXPECT_EQ(sink.nodes.size(), 8u);
  EXPECT_EQ(sink.elements.size(), 1u);
}

TEST(CgnsLinkTest, DamagedOrMissingLinkedFileIsRefusedBeforeTheLibraryReadsIt) {
  // A copy of the damaged file beside the linking file: its header declares a
  // file four times as long as it is.
  const std::string damaged = Scratch("damaged-target.cgns");
  {
    std::FILE* in =
        std::fopen((std::string(BRENN_TEST_DATA) + "/cgns/1-truncated-adf.cgns").c_str(), "rb");
    ASSERT_NE(in, nullptr);
    std::FILE* out = std::fopen(damaged.c_str(), "wb");
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
      std::fwrite(buffer, 1, n, out);
    std::fclose(in);
    std::fclose(out);
  }
  const std::pair<std::string, std::string> cases[] = {
      {BaseName(damaged),
       "linked file " + BaseName(damaged) + ": the file is shorter than its ADF header declares"},
      {"no-such-file.cgns", "a node links to the file no-such-file.cgns, which cannot be found"},
  };
  for (const auto& c : cases) {
    LinkingFile linking("linking-bad.cgns", c.first, "/Base/block");
    LogCapture log;
    RecordingSink sink;
    int units = -1;
    EXPECT_EQ(ReadCgnsGrid(linking.path, sink, units), 1) << c.first;
    EXPECT_NE(log.Text().find("Error reading CGNS file " + linking.path + ": " + c.second),
              std::string::npos)
        << log.Text();
    EXPECT_TRUE(sink.nodes.empty());
  }
  std::remove(damaged.c_str());
}

}  // namespace
}  // namespace BrennVorn
