// Importing a universal file into the host: read, convert, send.
#include <gtest/gtest.h>

#include "brenn_api/model/femodel/FeModel.h"
#include "import_model/send/SendModel.h"
#include "tests/host/HostFixture.h"
#include "tests/unv/reader/UnvTestSupport.h"
#include "unv/convert/UnvConverter.h"

using namespace BrennVorn;

namespace {

class UnvImportFile : public HostTest {
 protected:
  int Import(const std::string& path) {
    FeModel fe(Master(), nullptr, FeModel::kModeCreate, "VORN", "Thermal", "", "", "/w/new.fem",
               "/w/new.sim", nullptr, 9, false, 0);
    fe.SetCreateFlag(false);  // as the import entry: an import sends no steps
    UnvConverter converter;
    return converter.ImportFile(fe, path);
  }
};

TEST_F(UnvImportFile, AFailedReadSendsNothing) {
  UnvTest::LogCapture log;
  EXPECT_EQ(Import(std::string(BRENN_TEST_DATA) + "/unv/convert/no_such_file.unv"), 1);
  const std::string text = log.Text();
  EXPECT_NE(text.find("\nError reading file\n"), std::string::npos);
  EXPECT_EQ(text.find("Data successfully sent"), std::string::npos);
}

// Its parabolic beam arrives as a beam between its ends, named: the import is partial.
TEST_F(UnvImportFile, ASmallModelIsSentToTheHost) {
  UnvTest::LogCapture log;
  EXPECT_EQ(Import(std::string(BRENN_TEST_DATA) + "/unv/convert/fem_model.unv"), kImportPartial);
  EXPECT_NE(log.Text().find("\nData successfully sent to Vorn\n\n"), std::string::npos);
  EXPECT_NE(log.Text().find("Warning: 1 elements of descriptor 24 (parabolic beam) were imported "
                            "as two-node beams between their end nodes: their middle nodes were "
                            "left out\n"),
            std::string::npos)
      << log.Text();
}

}  // namespace
