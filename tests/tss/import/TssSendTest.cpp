#include <gtest/gtest.h>

#include "TssImportFixture.h"
#include "import_model/send/SendFixture.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {
namespace {

const std::string kData = std::string(BRENN_TEST_DATA) + "/tss/import/";

class TssSendTest : public ImportHostTest {};

TEST_F(TssSendTest, ImportedModelReachesTheHost) {
  HostModel model;
  {
    // This capture ends with the block, so the later one holds only what sending logs. The import
    // result is not checked: the plate names a material and an optical property the files lack,
    // which makes it partial.
    LogCapture log;
    tssImporter().Import((kData + "model.tss").c_str(), (kData + "model.mat").c_str(),
                         (kData + "model.opt").c_str(), model);
  }
  FeModel& fe = Model();
  fe.SetMode(FeModel::kModeCreateFem);
  LogCapture log;
  ASSERT_EQ(SendModel(fe, model), 0) << log.Text();
  const standin::FemData* fem = CreatedFem();
  ASSERT_NE(fem, nullptr);
  const standin::StoreQuery& query = host_.Query();
  const std::string mesh = query.MeshText(fem->key);
  // The two surface primitives become quad shells, the solid becomes Hex8.
  for (const char* collector :
       {"element collector \"lid\" family \"Quad4 Thin Shell\"", "reference \"Box Primitive\"",
        "element collector \"plate\" family \"Quad4 Thin Shell\"",
        "reference \"Rectangle Primitive\"", "element collector \"block\" family \"Hex8\"",
        "reference \"Solid Brick Primitive\""}) {
    EXPECT_NE(mesh.find(collector), std::string::npos) << collector << "\n" << mesh;
  }
  // Labels run from 2; the reader's default material is not among them.
  EXPECT_EQ(query.MaterialsText(fem->key),
            "material label 2 \"Alu\" IsotropicMaterial category \"\"\n"
            "material label 3 \"ortho\" OrthotropicMaterial category \"\"\n"
            "material label 4 \"same\" IsotropicMaterial category \"\"\n");
  // Lid and plate share one thickness, hence one shell; the solid has none.
  EXPECT_EQ(query.PhysicalsText(fem->key), "physical label 1 \"ThinShell_1\" Shell Property\n");
  EXPECT_EQ(query.SsmosText(fem->key),
            "ssmo label 1 \"White\" Advanced Optical Properties kind 0\n"
            "ssmo label 2 \"black\" Advanced Optical Properties kind 0\n");
}

}  // namespace
}  // namespace BrennVorn
