/*
 * Checks that the mapping data path swaps the last extension for .map, and that a dot in a folder
 * name does not count.
 */
#include <gtest/gtest.h>

#include "entry/export/MappingData.h"

namespace {

TEST(MappingDataTest, PathReplacesOnlyTheLastExtension) {
  EXPECT_EQ("scxjex.map", BrennVorn::MappingDataPath("scxjex.xml"));
  EXPECT_EQ("run.old.map", BrennVorn::MappingDataPath("run.old.xml"));
  EXPECT_EQ("model.map", BrennVorn::MappingDataPath("model"));
  EXPECT_EQ("jobs/v1.2/model.map", BrennVorn::MappingDataPath("jobs/v1.2/model"));
}

}  // namespace
