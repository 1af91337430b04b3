#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "entry/import/ImportDrivers.h"
#include "entry/import/ImportEntry.h"
#include "entry/import/ImportRequest.h"
#include "tests/entry/EntryFixture.h"

namespace {

// Leading spaces and a sign are accepted, but the sign must touch the digits, so "- 5" gives 0.
// Reading stops at the first other character, and a number too large for an int is held at
// 2147483647.
TEST(ImportEntryTest, PositionTextsGiveTheirLeadingDecimalDigits) {
  const std::pair<const char*, int> cases[] = {{"123abc", 123},
                                               {"", 0},
                                               {"abc", 0},
                                               {"  -42", -42},
                                               {"+7 8", 7},
                                               {"- 5", 0},
                                               {"99999999999", 2147483647}};
  for (const auto& [text, value] : cases)
    EXPECT_EQ(value, BrennVorn::PositionFromText(text)) << text;
}

TEST(ImportEntryTest, TimeSummaryNamesEachDurationInHoursMinutesAndSeconds) {
  EXPECT_EQ("\nTime summary\n=============\nTotal import time: 1min 5sec\n",
            BrennVorn::ImportTimeSummary(100, 165, nullptr, nullptr));
  // Each figure comes from its own pair of times: reading 103 - 100 = 3, sending 3828 - 103 =
  // 3725, total 3705 - 100 = 3605. The total shows that zero minutes are left out. Null pointers,
  // as above, drop the reading and sending lines.
  const std::int64_t sendStart = 103;
  const std::int64_t sendEnd = 3828;
  EXPECT_EQ(
      "\nTime summary\n=============\nTime taken to read and parse file: 3sec\n"
      "Time taken to send model to Vorn: 1hr 2min 5sec\nTotal import time: 1hr 5sec\n",
      BrennVorn::ImportTimeSummary(100, 3705, &sendStart, &sendEnd));
}

// A solver outside the known ones gives an empty text, not a default analysis.
TEST(ImportEntryTest, AnalysisTypeFollowsTheSolver) {
  EXPECT_EQ("Coupled Thermal-Flow", BrennVorn::ImportAnalysisType("VORN THERMAL / FLOW"));
  EXPECT_EQ("Coupled Thermal-Flow", BrennVorn::ImportAnalysisType("VORN TOLVAR COOLING"));
  EXPECT_EQ("Thermal", BrennVorn::ImportAnalysisType("VORN SKARN THERMAL"));
  EXPECT_EQ("", BrennVorn::ImportAnalysisType("VORN NASTRAN"));
}

TEST(ImportEntryTest, Plot3dUniversalFileDropsOnlyTheLastExtension) {
  EXPECT_EQ("wing.x.unv", BrennVorn::Plot3dUnvName("wing.x.p3d"));
  EXPECT_EQ("wing.unv", BrennVorn::Plot3dUnvName("wing"));
}

// A send the host refuses part-way fails the import, and the log names the parts
// the import created with what they hold.
class ImportEntryHostTest : public entry_test::EntryTest {
 protected:
  void SetUp() override {
    work_ = ::testing::TempDir() + "import_entry_" + std::to_string(::getpid());
    std::filesystem::create_directories(work_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(work_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::error_code error;
    // The error code overload does not throw, so a failed cleanup cannot end the test with an
    // exception.
    std::filesystem::remove_all(work_, error);
    entry_test::EntryTest::TearDown();
  }
  std::string work_;
  std::filesystem::path previous_;
};

// After the failure the host holds what its own operations left: the parts
// the import made stay its work parts, each named in the log with what it
// holds, and the user's parts stay in the host beside them.
TEST_F(ImportEntryHostTest, ASendRefusedPartWayNamesThePartsItLeft) {
  auto fem = host_.Build().Fem("/jobs/own.fem");
  // The keys are noted before the import so that the user's parts can be told from the new ones
  // afterwards.
  const int femKey = fem.Key();
  const int simKey = host_.Build().Sim("/jobs/own.sim", fem).Key();
  // Group creation is refused, which comes after both parts have been made; the failure therefore
  // leaves parts to report.
  host_.Inject()
      .Attr("importFileType", 0)
      .Attr("solverInputFileFullPath", std::string(BRENN_TEST_DATA) + "/unv/small_model.unv")
      .Refuse("IGroupManager::CreateGroup");
  EXPECT_EQ(BrennVorn::RunImport(Master(), "VORN THERMAL / FLOW"), -1);
  std::ifstream in(work_ + "/jeximport.log");
  std::ostringstream log;
  log << in.rdbuf();
  const std::string text = log.str();
  EXPECT_NE(text.find("The failed import left these objects in Vorn:\n  FEM part "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("  SIM part "), std::string::npos) << text;
  EXPECT_NE(text.find("Error importing JEX model to Vorn\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("Import complete."), std::string::npos) << text;
  ASSERT_NE(host_.Query().WorkFem(), nullptr);
  EXPECT_NE(host_.Query().WorkFem()->key, femKey);
  ASSERT_NE(host_.Query().WorkSim(), nullptr);
  EXPECT_NE(host_.Query().WorkSim()->key, simKey);
  // The user's part and the one the import made.
  EXPECT_EQ(host_.Query().Fems().size(), 2u);
  EXPECT_EQ(host_.Query().Sims().size(), 2u);
}

}  // namespace
