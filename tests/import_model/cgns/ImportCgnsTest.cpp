#include <gtest/gtest.h>

#include <sstream>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "host/standin/StateFile.h"
#include "import_model/LogCapture.h"
#include "import_model/cgns/CgnsFixtures.h"
#include "import_model/cgns/ImportCgns.h"
#include "import_model/send/SendFixture.h"

namespace BrennVorn {
namespace {

using cgnsfixture::Writer;

class ImportCgnsTest : public ImportHostTest {};

TEST_F(ImportCgnsTest, GridIsCommittedAsTheFiniteElementPartOnly) {
  Writer file("import.cgns");
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Inch));
  file.Structured(b, 3, {3, 2, 2}, "block");
  file.Close();

  LogCapture log;
  ASSERT_EQ(ImportCgns(Model(), file.Path()), 0);
  EXPECT_EQ(log.Text(), "Number of nodes read: 12\nNumber of elements read: 2\n");
  const standin::FemData* fem = CreatedFem();
  // Stops the test here if no FEM was created, since its key is used below.
  ASSERT_NE(fem, nullptr);
  EXPECT_TRUE(host_.Query().Sims().empty());
  const std::string mesh = host_.Query().MeshText(fem->key);
  EXPECT_NE(mesh.find("element collector \"block\" family \"HEXA8\""), std::string::npos) << mesh;
  EXPECT_NE(mesh.find("element 1: 1 2 5 4 7 8 11 10\n"), std::string::npos) << mesh;
  EXPECT_NE(mesh.find("element 2: 2 3 6 5 8 9 12 11\n"), std::string::npos) << mesh;
  // The file is in inches, the host in millimetres.
  const std::string nodes = host_.Query().NodesText(fem->key);
  // Node 12 is the last vertex, at (2, 1, 1) in the file, so its x becomes 2 x 25.4 = 50.8.
  EXPECT_NE(nodes.find(" node 12 50.8"), std::string::npos) << nodes;
}

// Writes the host's store out as text, so that two moments can be compared as strings. Only what
// SaveState writes takes part in the comparison.
std::string SavedState(standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

// Damaged files, and a file whose element names a vertex its zone lacks, leave
// the host exactly as it was; the same process then imports a good file.
TEST_F(ImportCgnsTest, MalformedFilesLeaveTheHostAsItWas) {
  const std::vector<double> xyz[3] = {{0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
  Writer dangling("dangling-import.cgns");
  const int b = dangling.Base(2);
  // The zone has three vertices, so the triangle's 4 names none of them. The file itself is
  // complete, which tests a refusal based on its contents rather than on damage to the file.
  dangling.Section(b, dangling.Unstructured(b, xyz, 1, "z"), "tris", CGNS_ENUMV(TRI_3), 1, 1,
                   {1, 2, 4});
  dangling.Close();
  const std::string data = std::string(BRENN_TEST_DATA) + "/cgns/";
  // Taken once, before the first import, so a change left by one path would also show up in the
  // comparisons for the paths after it.
  const std::string before = SavedState(host_);
  for (const std::string& path : {data + "1-truncated-adf.cgns", data + "2-bad-format-a.cgns",
                                  data + "oom-2GB-zone-node.cgns", dangling.Path()}) {
    LogCapture log;
    EXPECT_EQ(ImportCgns(Model(), path), 1) << path;
    EXPECT_NE(log.Text().find("Error reading CGNS file " + path + ": "), std::string::npos)
        << log.Text();
    EXPECT_EQ(SavedState(host_), before) << path;
  }
  Writer good("good-import.cgns");
  good.Structured(good.Base(3), 3, {2, 2, 2}, "block");
  good.Close();
  LogCapture log;
  // This is the same host that has just refused four files, so success here also shows that those
  // failures do not block a later import.
  EXPECT_EQ(ImportCgns(Model(), good.Path()), 0) << log.Text();
  EXPECT_NE(CreatedFem(), nullptr);
}

// The file is never created, so the read fails with no grid to commit. The empty FEM list is a
// valid check only because the host starts without one.
TEST_F(ImportCgnsTest, ReadFailureCommitsNothing) {
  LogCapture log;
  EXPECT_EQ(ImportCgns(Model(), ::testing::TempDir() + "missing.cgns"), 1);
  EXPECT_TRUE(host_.Query().Fems().empty());
}

}  // namespace
}  // namespace BrennVorn
