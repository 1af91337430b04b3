#include <gtest/gtest.h>

#include <sstream>

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "host/standin/StateFile.h"
#include "import_model/LogCapture.h"
#include "cgns/CgnsFixtures.h"
#include "cgns/import/ImportCgns.h"
#include "import_model/model/ElementStore.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendFixture.h"
#include "import_model/send/SendModel.h"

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
  EXPECT_EQ(log.Text(), "CGNS file " + file.Path() +
                            " declares its units: its lengths are read in inches\n"
                            "Number of nodes read: 12\nNumber of elements read: 2\n");
  const standin::FemData* fem = CreatedFem();
  ASSERT_NE(fem, nullptr);
  EXPECT_TRUE(host_.Query().Sims().empty());
  const std::string mesh = host_.Query().MeshText(fem->key);
  EXPECT_NE(mesh.find("element collector \"block\" family \"HEXA8\""), std::string::npos) << mesh;
  EXPECT_NE(mesh.find("element 1: 1 2 5 4 7 8 11 10\n"), std::string::npos) << mesh;
  EXPECT_NE(mesh.find("element 2: 2 3 6 5 8 9 12 11\n"), std::string::npos) << mesh;
  // The file is in inches, the host in millimetres.
  const std::string nodes = host_.Query().NodesText(fem->key);
  EXPECT_NE(nodes.find(" node 12 50.8"), std::string::npos) << nodes;
}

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
  dangling.Section(b, dangling.Unstructured(b, xyz, 1, "z"), "tris", CGNS_ENUMV(TRI_3), 1, 1,
                   {1, 2, 4});
  dangling.Close();
  const std::string data = std::string(BRENN_TEST_DATA) + "/cgns/";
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
  EXPECT_EQ(ImportCgns(Model(), good.Path()), 0) << log.Text();
  EXPECT_NE(CreatedFem(), nullptr);
}

// The grid handed to the managers one element at a time, each placed by the element
// manager's own search among its collectors.
class PerElementSink : public CgnsGridSink {
 public:
  explicit PerElementSink(FeModel& fe)
      : nodes_(*fe.GetNodeManager()), elements_(*fe.GetElementManager()) {}
  void AddNode(int id, double x, double y, double z) override {
    nodes_.AddNode(id, {x, y, z}, none_, false);
  }
  // A three-node beam goes as the host's beam between its ends, as the import
  // hands it over.
  void AddElement(const std::string& collector, int code, int id,
                  const std::vector<int>& nodeIds) override {
    const std::vector<int> ends =
        code == kBeam && nodeIds.size() == 3 ? std::vector<int>{nodeIds[0], nodeIds[1]} : nodeIds;
    elements_.AddElement(collector, ElementTypeKeyword(code), ElementFamilyName(code), id, ends,
                         none_, none_, nullptr, 7);
  }

 private:
  NodeManager& nodes_;
  ElementManager& elements_;
  const Attributes none_;
};

// Sections sharing a name across zones, a name used again for another type, a
// mixed section interleaving types and node counts, and a structured zone of a
// section's name: the import places every element where the element manager's
// search places it alone, in the same order.
TEST_F(ImportCgnsTest, ElementsJoinTheCollectorsTheManagerPicksForEachElement) {
  const std::vector<double> xyz[3] = {{0, 1, 1, 0, 0, 1}, {0, 0, 1, 1, 0, 0}, {0, 0, 0, 0, 1, 1}};
  Writer file("collectors.cgns");
  const int b = file.Base(3);
  const int z1 = file.Unstructured(b, xyz, 7, "z1");
  file.Section(b, z1, "a", CGNS_ENUMV(TRI_3), 1, 2, {1, 2, 3, 1, 3, 4});
  file.Section(b, z1, "b", CGNS_ENUMV(QUAD_4), 3, 3, {1, 2, 3, 4});
  file.Mixed(b, z1, "mix", 4, 7,
             {CGNS_ENUMV(BAR_2), 1, 5, CGNS_ENUMV(BAR_3), 1, 5, 6, CGNS_ENUMV(BAR_2), 2, 6,
              CGNS_ENUMV(TRI_3), 5, 6, 1},
             {0, 3, 7, 10, 14});
  const int z2 = file.Unstructured(b, xyz, 3, "z2");
  file.Section(b, z2, "a", CGNS_ENUMV(TRI_3), 1, 1, {6, 5, 4});
  file.Section(b, z2, "b", CGNS_ENUMV(TRI_3), 2, 2, {4, 3, 2});
  file.Section(b, z2, "mix", CGNS_ENUMV(BAR_3), 3, 3, {2, 3, 4});
  file.Structured(b, 3, {2, 2, 2}, "a");
  file.Close();

  LogCapture log;
  ASSERT_EQ(ImportCgns(Model(), file.Path()), kImportPartial) << log.Text();
  EXPECT_NE(log.Text().find("Warning: 2 elements of type BAR_3 in CGNS file " + file.Path() +
                            " were imported as two-node beams between their end nodes: their "
                            "middle nodes were left out\n"),
            std::string::npos)
      << log.Text();
  ASSERT_NE(CreatedFem(), nullptr);
  const std::string mesh = host_.Query().MeshText(CreatedFem()->key);

  standin::Host other;
  {
    FeModel model(other.Master(), nullptr, 2, "VORN THERMAL / FLOW", "Thermal", "", "",
                  "/w/new.fem", "/w/new.sim", nullptr, 9, true, 0);
    model.SetCreateFlag(false);
    PerElementSink sink(model);
    HostModel hostModel;
    ASSERT_EQ(ReadCgnsGrid(file.Path(), sink, hostModel.unitSystem), 0);
    model.SetMode(FeModel::kModeCreateFem);
    ASSERT_EQ(SendModel(model, hostModel), 0) << log.Text();
  }
  ASSERT_NE(other.Query().WorkFem(), nullptr);
  EXPECT_EQ(mesh, other.Query().MeshText(other.Query().WorkFem()->key));
  // The beams (the three-node ones by their ends) and the triangle stand in two
  // collectors "mix".
  int mixed = 0;
  for (std::size_t at = mesh.find("element collector \"mix\""); at != std::string::npos;
       at = mesh.find("element collector \"mix\"", at + 1))
    ++mixed;
  EXPECT_EQ(mixed, 2) << mesh;
}

// A grid whose zones give no element arrives as its nodes, and the import ends
// partial for the face cells it left out.
TEST_F(ImportCgnsTest, GridOfNodesOnlyArrivesAsItsNodes) {
  Writer file("nodes-only.cgns");
  file.Structured(file.Base(2), 2, {3, 3}, "plate");
  file.Close();
  LogCapture log;
  ASSERT_EQ(ImportCgns(Model(), file.Path()), kImportPartial) << log.Text();
  EXPECT_NE(log.Text().find("Number of nodes read: 9\nNumber of elements read: 0\n"),
            std::string::npos)
      << log.Text();
  ASSERT_NE(CreatedFem(), nullptr);
  const std::string nodes = host_.Query().NodesText(CreatedFem()->key);
  EXPECT_NE(nodes.find(" node 9 "), std::string::npos) << nodes;
}

TEST_F(ImportCgnsTest, ReadFailureCommitsNothing) {
  LogCapture log;
  EXPECT_EQ(ImportCgns(Model(), ::testing::TempDir() + "missing.cgns"), 1);
  EXPECT_TRUE(host_.Query().Fems().empty());
}

}  // namespace
}  // namespace BrennVorn
