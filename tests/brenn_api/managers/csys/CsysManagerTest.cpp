#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "support/ExpectException.h"

namespace {

using BrennVorn::Csys;
using BrennVorn::CsysManager;
using Triple = Csys::Triple;

const Triple kOrigin{0, 0, 0};
const Triple kX{1, 0, 0};
const Triple kY{0, 1, 0};
const Triple kZ{0, 0, 1};

using brenn_test::ExpectThrowsWith;

TEST(CsysManagerTest, StartsWithTheGlobalSystemAndNumbersNewOnesAboveTheLargestId) {
  CsysManager manager;
  EXPECT_EQ(manager.Size(), 1);
  EXPECT_EQ(manager.MaxId(), 0);
  const Csys& global = manager.Get(0);
  EXPECT_TRUE(global.IsDefined());
  EXPECT_EQ(global.Type(), 0);
  EXPECT_EQ(global, Csys(0, kOrigin, kX, kY, kZ));

  EXPECT_EQ(manager.AssignId(Csys(1)), 1);
  manager.Add(4, {1, 2, 3}, kX, kY, kZ);
  EXPECT_EQ(manager.MaxId(), 4);
  manager.Add(2, {5, 5, 5}, kX, kY, kZ, 0);
  EXPECT_TRUE(manager.HasId(5));
  EXPECT_EQ(manager.Get(5).Type(), 2);
  EXPECT_EQ(manager.AddNext({7, 7, 7}, kX, kY, kZ), 6);
  EXPECT_EQ(manager.Get(6).Origin(), (std::vector<double>{7, 7, 7}));
  EXPECT_EQ(manager.Size(), 5);
}

TEST(CsysManagerTest, UnknownIdsLabelsAndDuplicateIdsThrowWithTheNumber) {
  CsysManager manager;
  manager.Add(4, kOrigin, kX, kY, kZ);
  ExpectThrowsWith([&] { manager.Get(99); }, "Invalid Csys id", 99);
  ExpectThrowsWith([&] { manager.Add(4, kOrigin, kX, kY, kZ); },
                   "Trying to create duplicate Csys id", 4);
  ExpectThrowsWith([&] { manager.Add(0, kOrigin, kX, kY, kZ); },
                   "Trying to create duplicate Csys id", 0);
  ExpectThrowsWith([&] { manager.GetByLabel(17); }, "Invalid Csys Vorn label", 17);
  // Label 0 means "no label": the global system, which has none, is not found by it.
  ExpectThrowsWith([&] { manager.GetByLabel(0); }, "Invalid Csys Vorn label", 0);
  EXPECT_EQ(manager.Get(0).Id(), 0);
  EXPECT_EQ(manager.Size(), 2);
}

TEST(CsysManagerTest, IdLookupsFollowRepeatedAndRenumberedIds) {
  CsysManager manager;
  for (int id = 1; id <= 2000; ++id) manager.Add(id, {double(id), 0, 0}, kX, kY, kZ);
  EXPECT_EQ(manager.Get(1234).Origin()[0], 1234.0);
  EXPECT_EQ(manager.MaxId(), 2000);
  // AssignId keeps an id it is given even when taken: the first record of it is found.
  Csys again(2);
  again.SetId(7);
  EXPECT_EQ(manager.AssignId(again), 7);
  EXPECT_EQ(manager.Get(7).Type(), 0);
  // A labelled record below id 1 is numbered above the largest id when asked for.
  Csys labelled(1);
  labelled.SetId(-3);
  labelled.SetLabel(9);
  EXPECT_EQ(manager.AssignId(labelled), -3);
  EXPECT_TRUE(manager.HasId(-3));
  EXPECT_EQ(manager.GetByLabel(9).Id(), 2001);
  EXPECT_FALSE(manager.HasId(-3));
  EXPECT_EQ(manager.Get(2001).Type(), 1);
  EXPECT_EQ(manager.AddNext(kOrigin, kX, kY, kZ), 2002);
}

TEST(CsysManagerTest, EqualityIsGeometricWithinTheTolerance) {
  CsysManager manager;
  manager.Add(3, {1, 2, 3}, kX, kY, kZ);
  Csys nearly(0, {1, 2, 3 + 1e-8}, kX, kY, kZ);
  nearly.SetLabel(42);
  EXPECT_EQ(manager.FindEqual(nearly), 3);
  EXPECT_EQ(manager.FindEqual(Csys(0, {1, 2, 3}, {1, 1e-6, 0}, kY, kZ)), -1);
  EXPECT_EQ(manager.FindEqual(Csys(1, {1, 2, 3}, kX, kY, kZ)), -1);
  // An undefined record has no geometry and equals no defined one.
  EXPECT_EQ(manager.FindEqual(Csys()), -1);
}

// The lookup by geometry gives what a search of every record in order gives:
// the id of the first equal record, also where equal components lie on either
// side of a power-of-two boundary, at the very limit of the tolerance, among
// records of other kinds, and where a component is not a finite number.
TEST(CsysManagerTest, FindEqualAgreesWithASearchOfEveryRecord) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double bases[] = {0.0,
                          -0.0,
                          1.0,
                          -1.0,
                          0.5,
                          1.0 / 3.0,
                          1000.25,
                          std::ldexp(1.0, -15),
                          3 * std::ldexp(1.0, -15),
                          std::ldexp(1.0, -9) * 5.5,
                          1e300,
                          -1.7e308,
                          inf,
                          nan};
  const double tol = Csys::kTolerance;
  const double offsets[] = {0.0, 0.5 * tol, -0.5 * tol, tol, -tol, 1.01 * tol, -1.01 * tol};
  std::mt19937 random(66);
  const auto component = [&](bool regular) {
    const std::size_t count = sizeof bases / sizeof bases[0] - (regular ? 5 : 0);
    const double base = bases[random() % count];
    return base + offsets[random() % (sizeof offsets / sizeof offsets[0])];
  };
  const auto record = [&] {
    // Mostly records whose components are ordinary numbers.
    const bool regular = random() % 8 != 0;
    Triple parts[4];
    for (Triple& part : parts)
      for (double& value : part) value = component(regular);
    return Csys(static_cast<int>(random() % 2), parts[0], parts[1], parts[2], parts[3]);
  };

  CsysManager manager;
  std::vector<Csys> all = {manager.Get(0)};
  for (int i = 0; i < 4000; ++i) {
    Csys added = record();
    const int id = manager.AssignId(added);
    added.SetId(id);
    all.push_back(added);
    // Every so often a query against what is held so far.
    if (i % 4 != 0) continue;
    const Csys query = random() % 2 == 0 ? record() : Csys(all[random() % all.size()]);
    int expected = -1;
    for (const Csys& held : all) {
      if (held == query) {
        expected = held.Id();
        break;
      }
    }
    ASSERT_EQ(manager.FindEqual(query), expected) << "after " << i << " records";
  }
  EXPECT_EQ(manager.FindEqual(Csys()), -1);
}

class CsysManagerHostTest : public HostTest {
 protected:
  void SetUp() override {
    auto fem = host_.Build().Fem("/w/plate.fem");
    femKey_ = fem.Key();
    // Host values in inches, model values in millimetres.
    fem.Csys(3, standin::CsysType::Cylindrical, {1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    fem.Csys(5, standin::CsysType::Cylindrical, {1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    fem.Csys(7, standin::CsysType::Cylindrical, {1, 2, 3}, {1, 1e-6, 0}, {0, 1, 0});
    fem.Csys(9, static_cast<standin::CsysType>(4), {0, 0, 0}, {0, 1, 0}, {-1, 0, 0});
    Brenn::UnitsConverter::Get().SetSystems(10, 9);
  }
  void TearDown() override {
    Brenn::UnitsConverter::Release();
    HostTest::TearDown();
  }

  Trel::Caeapi::CPtr<Trel::Caeapi::ICsysManager> VornManager() {
    return Master()->WorkFem()->CsysManager();
  }
  Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> VornCsys(int label) {
    return VornManager()->CsysOfLabel(label);
  }

  int femKey_ = 0;
};

TEST_F(CsysManagerHostTest, HostSystemsOfEqualGeometryShareOneIdWhateverTheirLabels) {
  CsysManager manager;
  EXPECT_EQ(manager.RegisterVornCsys(VornCsys(3)), 1);
  EXPECT_EQ(manager.RegisterVornCsys(VornCsys(5)), 1);
  EXPECT_EQ(manager.RegisterVornCsys(VornCsys(7)), 2);
  EXPECT_EQ(manager.RegisterVornCsys(VornCsys(3)), 1);
  EXPECT_EQ(manager.RegisterVornCsys(nullptr), -1);
  EXPECT_EQ(manager.Size(), 3);

  const Csys& first = manager.Get(1);
  EXPECT_EQ(first.Label(), 3);
  EXPECT_EQ(first.Type(), 1);
  EXPECT_TRUE(first.VornCsys());
  // The origin is a length and arrives in model units; axes are directions.
  EXPECT_DOUBLE_EQ(first.Origin()[0], 25.4);
  EXPECT_DOUBLE_EQ(first.Origin()[2], 76.2);
  EXPECT_EQ(first.ZAxis(), (std::vector<double>{0, 0, 1}));

  // A kind the library does not know is taken as rectangular.
  EXPECT_EQ(manager.Get(manager.RegisterVornCsys(VornCsys(9))).Type(), 0);
}

TEST_F(CsysManagerHostTest, LabelsAreFetchedFromTheBoundHostManagerOnce) {
  CsysManager manager;
  EXPECT_EQ(manager.IdForLabel(3), -1);
  EXPECT_EQ(manager.InitializeFromVorn(nullptr), -1);
  EXPECT_EQ(manager.InitializeFromVorn(VornManager()), 0);
  EXPECT_EQ(manager.Size(), 1);

  EXPECT_EQ(manager.IdForLabel(3), 1);
  // Same geometry, other label: still a record of its own, so its label resolves.
  EXPECT_EQ(manager.IdForLabel(5), 2);
  EXPECT_EQ(manager.IdForLabel(3), 1);
  EXPECT_EQ(manager.IdForLabel(99), -1);
  EXPECT_EQ(manager.Size(), 3);
  EXPECT_EQ(manager.GetByLabel(5).Id(), 2);
}

TEST_F(CsysManagerHostTest, SendCreatesEveryRecordInHostUnitsAndKeepsTheHostLabels) {
  CsysManager manager;
  manager.Add(1, {25.4, 0, 0}, kX, kY, kZ);
  manager.Add(2, {0, 0, 50.8}, kX, kY, kZ, 0);
  manager.AssignId(Csys());  // id -1, stands for no system: nothing to create
  Brenn::UnitsConverter::Get().SetSystems(9, 10);
  const std::size_t before = host_.Query().CsysOf(femKey_).size();

  EXPECT_EQ(manager.SendToVorn(nullptr), -1);
  EXPECT_EQ(manager.SendToVorn(Master()->WorkFemForWrite()->CsysManagerForWrite()), 0);

  const auto created = host_.Query().CsysOf(femKey_);
  ASSERT_EQ(created.size(), before + 3);
  EXPECT_DOUBLE_EQ(created[before + 1]->origin[0], 1.0);
  EXPECT_EQ(created[before + 2]->type, 2);
  EXPECT_DOUBLE_EQ(created[before + 2]->origin[2], 2.0);
  for (int id = 0; id < 3; ++id) {
    EXPECT_EQ(manager.Get(id).Label(), created[before + static_cast<std::size_t>(id)]->label);
    EXPECT_TRUE(manager.Get(id).VornCsys());
  }

  // The global system now has a host label; fetched by it, it gets an id above 0.
  const int globalLabel = manager.Get(0).Label();
  EXPECT_EQ(manager.GetByLabel(globalLabel).Id(), 3);
  EXPECT_FALSE(manager.HasId(0));
}

TEST_F(CsysManagerHostTest, HostRefusalStopsTheSendWithTheRecordsId) {
  CsysManager manager;
  manager.Add(6, kOrigin, kX, kY, kZ);
  host_.Inject().Refuse("ICsysManager::CreateCsys").Nth(2);
  ExpectThrowsWith([&] { manager.SendToVorn(Master()->WorkFemForWrite()->CsysManagerForWrite()); },
                   "Csys not created in Vorn", 6);
  EXPECT_TRUE(manager.Get(0).VornCsys());
  EXPECT_FALSE(manager.Get(6).VornCsys());
  EXPECT_EQ(manager.Get(6).Label(), 0);
}

}  // namespace
