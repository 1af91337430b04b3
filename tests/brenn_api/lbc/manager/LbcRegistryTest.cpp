/*
 * Requests ids and names from the shared LbcRegistry and compares them with literal values. The
 * registry outlives a single test, so the fixture releases it before and after each one, and the
 * literal ids hold only from that empty state. GetId, MakeUniqueName and Exists all work on the
 * same records, so the order of calls inside a test decides the numbers it expects.
 */
#include <gtest/gtest.h>

#include <string>

#include "brenn_api/lbc/manager/LbcRegistry.h"

namespace BrennVorn {
namespace {

class LbcRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override { LbcRegistry::Release(); }
  void TearDown() override { LbcRegistry::Release(); }
  LbcRegistry& Registry() { return LbcRegistry::Instance(); }
};

TEST_F(LbcRegistryTest, LoadsAndSimulationObjectsShareIdsConstraintsDoNot) {
  const int load = Registry().GetId("Flux", "Heat Load", "Heat Flux", 0);
  EXPECT_EQ(load, 1);
  EXPECT_EQ(Registry().GetId("Flux", "Heat Load", "Heat Flux", 0), load);
  const int object = Registry().GetId("Gap", "Contact", "Gap", 2);
  EXPECT_EQ(Registry().GetId("Gap", "Contact", "Gap", 2), object);
  const int constraint = Registry().GetId("Clamp", "Fixed", "Fixed", 1);
  // Kind 1 gets a new id even for identical texts, while kinds 0 and 2 above got their old id
  // back.
  EXPECT_NE(Registry().GetId("Clamp", "Fixed", "Fixed", 1), constraint);
  // Another type text is another LBC.
  EXPECT_NE(Registry().GetId("Flux", "Heat Load", "heat flux", 0), load);
  // Flux, Gap, Clamp twice and the lower-case "heat flux" make five; the repeated Flux and Gap
  // requests added no record.
  EXPECT_EQ(Registry().NumRecords(), 5);
}

TEST_F(LbcRegistryTest, ReleaseStartsIdsAtOneAgain) {
  Registry().GetId("a", "t", "n", 1);
  Registry().GetId("b", "t", "n", 1);
  LbcRegistry::Release();
  EXPECT_EQ(Registry().GetId("c", "t", "n", 1), 1);
}

TEST_F(LbcRegistryTest, UniqueNamesAddSeparatorsUntilFree) {
  for (int i = 1; i <= 5; ++i) Registry().GetId("x" + std::to_string(i), "t", "n", 1);
  Registry().GetId("Heat Load_7", "t", "n", 1);
  std::string name;
  // Six records exist, so the next id is 7. "Heat Load_7" is already taken, which forces a second
  // underscore.
  EXPECT_EQ(Registry().MakeUniqueName("Heat", "Heat Load", 0, name), 7);
  EXPECT_EQ(name, "Heat Load__7");
  // The call above used up id 7. With an empty neutral name only the separator and the id remain.
  EXPECT_EQ(Registry().MakeUniqueName("Heat", "", 0, name), 8);
  EXPECT_EQ(name, "_8");
}

TEST_F(LbcRegistryTest, ExistsIgnoresTheKind) {
  Registry().GetId("Flux", "Heat Load", "Heat Flux", 0);
  EXPECT_TRUE(Registry().Exists("Flux", "Heat Load", "Heat Flux"));
  EXPECT_FALSE(Registry().Exists("Flux", "Heat Load", "Other"));
  EXPECT_FALSE(Registry().Exists("flux", "Heat Load", "Heat Flux"));
}

}  // namespace
}  // namespace BrennVorn
