// The distribution of a host LBC over the host's own distribution, and the
// process-wide limit on held host distributions.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/lbc/distributions/DistributedLbcVorn.h"
#include "host/HostFixture.h"
#include "host/standin/Builder.h"
#include "host/standin/Dims.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;
namespace dims = standin::dims;

// Builds a host with one simulation and one active solution. Tests add loads through the builder
// first and then wrap the host object in a DistributedLbcVorn.
class DistributedLbcVornTest : public HostTest {
 protected:
  void SetUp() override {
    auto sim = host_.Build().Sim("/w/a.sim", host_.Build().Fem("/w/a.fem"));
    sim_ = std::make_unique<standin::SimBuilder>(sim);
    solution_ = std::make_unique<standin::SolutionBuilder>(
        sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal"));
    // Lbc() goes through the active solution, so without this step it would not reach the loads
    // that the tests add.
    solution_->Active();
  }
  // The host LBC of the solution's load group at that index.
  Trel::Caeapi::Ptr<Trel::Caeapi::ILbc> Lbc(int index) {
    return Master()->WorkSim()->ActiveSolution()->LbcGroup(Trel::Caeapi::kLoads)->Lbc(index);
  }
  standin::LbcBuilder AddLoad(const std::string& name) {
    return solution_->Lbc(Trel::Caeapi::kLoads, name, "Heat Load");
  }

  std::unique_ptr<standin::SimBuilder> sim_;
  std::unique_ptr<standin::SolutionBuilder> solution_;
};

TEST_F(DistributedLbcVornTest, WithoutHostDistributionNothingToWalk) {
  AddLoad("Bare");
  DistributedLbcVorn d(Lbc(0));
  EXPECT_FALSE(d.IsValid());
  EXPECT_EQ(d.NumLocations(), 0);
  EXPECT_EQ(d.NumProperties(), 0);
  // Unlike the empty handle, which throws here, a host LBC without a distribution hands out an
  // undefined location, with both indices at -1. Reading a value from that location does throw.
  const LbcLocation at = d.GetNextLocation();
  EXPECT_EQ(at.Type(), -1);
  EXPECT_EQ(at.Id(), 0);
  EXPECT_EQ(at.TargetSetIndex(), -1);
  EXPECT_EQ(at.AuxIndex(), -1);
  EXPECT_FALSE(at.IsDefined());
  EXPECT_TRUE(at.Coords().empty());
  ExpectException([&] { at.GetValue("q", 0.0); }, "Bad property name for the lbc location", "q");
}

TEST_F(DistributedLbcVornTest, WalksTheHostLocations) {
  // Each At starts a new location and the calls after it refine that one. The walk follows the
  // order of the At calls, not type or id: 4, then 7, then 9.
  AddLoad("Flux")
      .Double("q", 1.0, dims::Power())
      .Distribution({"q"})
      .At(0, 4, 0, {5.0})
      .AtCoordinates(1, 2, 3)
      .AtDirection(0, 3, 4)
      .At(2, 7, 3, {-1555554.0}, 2)
      .At(1, 9, 0, {6.0})
      .AtAuxIndex(4);
  DistributedLbcVorn d(Lbc(0));
  ASSERT_TRUE(d.IsValid());
  EXPECT_FALSE(d.HasTableValues());
  EXPECT_EQ(d.PropertyName(0), "q");
  EXPECT_EQ(d.PropertyDimensions(0), (DimensionRecord{-3, 2, 1, 0, 0, 0, 0}));
  ASSERT_EQ(d.NumLocations(), 3);
  d.Rewind();
  const LbcLocation first = d.GetNextLocation();
  const LbcLocation second = d.GetNextLocation();
  const LbcLocation third = d.GetNextLocation();
  EXPECT_TRUE(d.Done());
  // One step past the end gives an undefined location, not an exception.
  EXPECT_FALSE(d.GetNextLocation().IsDefined());
  EXPECT_EQ(first.Type(), 0);
  EXPECT_EQ(first.Id(), 4);
  EXPECT_DOUBLE_EQ(first.GetValue("q", 0.0), 5.0);
  EXPECT_EQ(first.Coords(), (std::vector<double>{1, 2, 3}));
  // The host direction (0, 3, 4) comes back at unit length, divided by 5.
  EXPECT_EQ(first.Direction(), (std::vector<double>{0, 0.6, 0.8}));
  EXPECT_EQ(second.Type(), 2);
  EXPECT_EQ(second.SubId(), 3);
  EXPECT_EQ(second.TargetSetIndex(), 2);
  // The stored -1555554 is a blank, so the caller's default of -7 is returned.
  EXPECT_DOUBLE_EQ(second.GetValue("q", -7.0), -7.0);
  EXPECT_TRUE(second.Direction().empty());
  EXPECT_EQ(third.AuxIndex(), 4);
  EXPECT_FALSE(third.PropExists("x"));
  // PropExists answers false for an unknown name, but IsTable throws, so ask PropExists first when
  // the name is uncertain.
  ExpectException([&] { third.IsTable("x"); }, "Bad property name for lbc location table", "x");

  ExpectException([&] { d.GetLocation(3); }, "Invalid type when calling GetLocation", nullptr);
  d.Rewind();
  // Here the requested type matters: type 2 skips the first location, of type 0, and lands on id
  // 7.
  const LbcLocation face = d.GetLocation(2);
  EXPECT_EQ(face.Id(), 7);
}

TEST_F(DistributedLbcVornTest, TableValuedPropertiesAndBlankScaleFactor) {
  auto table = sim_->FieldTable("curve", {{"time", dims::Time()}}, {{"q", dims::Power()}},
                                {{0.0, 2.0}, {10.0, 4.0}});
  AddLoad("Scaled")
      .Distribution({"q"})
      .At(0, 1, 0, {3.0})
      .AtTable(0, table)
      .At(0, 2, 0, {-777777.0})
      .AtTable(0, table);
  DistributedLbcVorn d(Lbc(0));
  EXPECT_TRUE(d.HasTableValues());
  d.Rewind();
  const LbcLocation scaled = d.GetNextLocation();
  EXPECT_TRUE(scaled.IsTable("q"));
  EXPECT_DOUBLE_EQ(scaled.ScaleFactor("q"), 3.0);
  // For a table property the stored number is a factor on the table value: 3 times the 2 of the
  // table's first row gives 6.
  EXPECT_DOUBLE_EQ(scaled.GetValue("q", 0.0), 6.0);
  EXPECT_EQ(scaled.FieldName("q"), "curve");
  const LbcLocation blank = d.GetNextLocation();
  // A blank factor has no default to fall back on, so it throws instead of scaling by the marker
  // value.
  ExpectException([&] { blank.ScaleFactor("q"); }, "Lbc location scale factor is blank", nullptr);
}

TEST_F(DistributedLbcVornTest, AtMostTwentyHostDistributionsAreHeld) {
  // Load i sits on id i, so the id read later proves which distribution was fetched.
  for (int i = 0; i < 21; ++i) AddLoad("L" + std::to_string(i)).Distribution({}).At(0, i, 0, {});
  std::vector<std::unique_ptr<DistributedLbcVorn>> held;
  for (int i = 0; i < 21; ++i) {
    held.push_back(std::make_unique<DistributedLbcVorn>(Lbc(i)));
    // Checked after each construction, since the limit must hold throughout and not just at the
    // end.
    EXPECT_LE(DistributedLbcVorn::NumLoaded(), DistributedLbcVorn::kMaxLoaded);
  }
  // Every fetch took no measurable time: the first recorded went first.
  EXPECT_FALSE(held[0]->IsLoaded());
  EXPECT_TRUE(held[20]->IsLoaded());
  // Tracing starts after the 21 constructions, so the single call counted below is the refetch.
  host_.Recorder().TraceCalls(true);
  // A dropped distribution is still usable: walking it fetches it from the host again, once, and
  // it counts as loaded afterwards.
  held[0]->Rewind();
  EXPECT_EQ(held[0]->GetNextLocation().Id(), 0);
  EXPECT_EQ(host_.Recorder().Calls("ILbc::Distribution").size(), 1u);
  EXPECT_TRUE(held[0]->IsLoaded());
  held.clear();
  // Destroying the objects must bring the process-wide count back to 0, or later users would start
  // with part of the limit used up.
  EXPECT_EQ(DistributedLbcVorn::NumLoaded(), 0);
}

}  // namespace
}  // namespace BrennVorn
