#include <gtest/gtest.h>

#include <string>

#include "entry/import/ImportDrivers.h"
#include "entry/import/ImportEntry.h"
#include "entry/import/ImportRequest.h"

namespace {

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
  const std::int64_t sendStart = 103;
  const std::int64_t sendEnd = 3828;
  EXPECT_EQ(
      "\nTime summary\n=============\nTime taken to read and parse file: 3sec\n"
      "Time taken to send model to Vorn: 1hr 2min 5sec\nTotal import time: 1hr 5sec\n",
      BrennVorn::ImportTimeSummary(100, 3705, &sendStart, &sendEnd));
}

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

}  // namespace
