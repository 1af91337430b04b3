// Physical properties loaded from, read from and created in the stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/materials/ManagersHostTest.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"
#include "support/ExpectException.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;
namespace dims = standin::dims;
using Trel::Caeapi::CPtr;

class PhysPropHostTest : public matphys_test::ManagersHostTest {
 protected:
  standin::FemBuilder Fem() { return host_.Build().Fem("/w/a.fem"); }
  CPtr<Trel::Caeapi::IPhysicalManager> Physicals() {
    return host_.Master()->WorkFem()->PhysicalManager();
  }
  CPtr<Trel::Caeapi::IPhysical> HostPhysical(int i) { return Physicals()->Physical(i); }
  int Load() {
    // ASSERT_EQ needs a function that returns void, so a failed material load is only recorded
    // here and the physical load still runs.
    EXPECT_EQ(m_.materials.InitializeFromVorn(host_.Master()->WorkFem()->MaterialManager()), 0);
    return m_.physprops.InitializeFromVorn(Physicals());
  }
  // "id:zone index:name" of every record, in record order.
  std::vector<std::string> Records() {
    std::vector<std::string> out;
    for (PhysPropIterator it(m_.physprops); !it.Done(); ++it) {
      out.push_back(std::to_string(it.Id()) + ":" + std::to_string(it.ZoneIndex()) + ":" +
                    it.Name());
    }
    return out;
  }
};

// The first zone of a laminate takes the laminate's label as its id, and later zones get new ids
// above the largest label, in host order. Here the largest label is 7, so laminate 7 holds ids 7,
// 8 and 9, and the second zone of laminate 5 gets 10. A plain property has zone index -1.
TEST_F(PhysPropHostTest, ZonesAfterTheFirstGetIdsPastTheLargestLabel) {
  auto fem = Fem();
  fem.Physical(3, "plain", "Shell Property");
  auto seven = fem.Laminate(7, "seven", "Laminate Property");
  for (int z = 0; z < 3; ++z) {
    seven.Zone().BottomFiberDistance(70 + z).StackingRecipe(z).Elements(
        {100 + 10 * z, 101 + 10 * z});
  }
  auto five = fem.Laminate(5, "five", "Laminate Property");
  five.Zone().BottomFiberDistance(50);
  five.Zone().BottomFiberDistance(51).Elements({7});
  fem.Physical(2, "hidden", "Shell Property").NotLoaded();

  ASSERT_EQ(Load(), 0);
  EXPECT_EQ(Records(), (std::vector<std::string>{"3:-1:plain", "5:0:five", "7:0:seven", "8:1:seven",
                                                 "9:2:seven", "10:1:five"}));
  // Each zone record kept its own zone values through the sort.
  const std::vector<double> bottoms = {50, 70, 71, 72, 51};
  for (int i = 1; i < 6; ++i) {
    PhysPropIterator it(m_.physprops, i);
    EXPECT_TRUE(it.IsZoned());
    EXPECT_DOUBLE_EQ(it.InheritedBottomFiberDistance(), bottoms[static_cast<size_t>(i - 1)]);
  }
  EXPECT_EQ(m_.physprops.Find(9).InheritedStackingRecipe(), 2);

  // Host physical (plain 3, laminates 7 and 5 at host positions 1 and 2) to id.
  EXPECT_EQ(m_.physprops.FindByHostPhysical(HostPhysical(0), -1), 3);
  // The second argument is an element label that picks the zone. 111 lies in zone 1 with its
  // elements 110 and 111, so id 8 answers; 120 lies in zone 2, so id 9 does.
  EXPECT_EQ(m_.physprops.FindByHostPhysical(HostPhysical(1), 111), 8);
  EXPECT_EQ(m_.physprops.FindByHostPhysical(HostPhysical(1), 120), 9);
  EXPECT_EQ(m_.physprops.FindByHostPhysical(HostPhysical(2), 7), 10);
  EXPECT_EQ(m_.physprops.FindByHostPhysical(HostPhysical(1), 7), -1);
  EXPECT_EQ(m_.physprops.FindByHostPhysical(HostPhysical(3), -1), -1);
}

TEST_F(PhysPropHostTest, UnusualZoneCountsAndMissingZonesOrPlies) {
  auto fem = Fem();
  auto laminate = fem.Laminate(4, "lam", "Laminate Property");
  for (int z = 0; z < 3; ++z) laminate.Zone();
  fem.Physical(6, "plain", "Shell Property");

  // The second zone is not given: its id stays used, its record is missing.
  host_.Inject().Absent("ILaminatePhysical::Zone").Nth(3);
  // The calls are picked by their count, so a load that asked for zones more or less often would
  // lose a different zone, and these numbers would have to be worked out again.
  host_.Inject().Absent("ILaminatePhysical::Zone").Nth(4);
  ASSERT_EQ(Load(), 0);
  // Past the largest label 6, zones 1 and 2 are due ids 7 and 8. With zone 1 absent, 7 is skipped
  // and not passed on to zone 2.
  EXPECT_EQ(Records(), (std::vector<std::string>{"4:0:lam", "6:-1:plain", "8:2:lam"}));

  // No zones at all: a bare record under the label.
  matphys_test::Managers none;
  host_.Inject().Statuses("ILaminatePhysical::NumZones", {0});
  ASSERT_EQ(none.physprops.InitializeFromVorn(Physicals()), 0);
  PhysPropIterator bare(none.physprops, 0);
  EXPECT_EQ(bare.Id(), 4);
  EXPECT_EQ(bare.Name(), "");
  EXPECT_FALSE(bare.HostPhysical());

  matphys_test::Managers negative;
  host_.Inject().Statuses("ILaminatePhysical::NumZones", {-1});
  ExpectException([&] { negative.physprops.InitializeFromVorn(Physicals()); },
                  "Invalid number of zones for Laminate physical lam", nullptr);
  EXPECT_EQ(negative.physprops.Size(), 0) << "a failed load adds nothing";

  // A laminate that reports more plies than it gives.
  matphys_test::Managers missingPly;
  auto plies = Fem().Work();
  plies.Laminate(1, "flat", "Laminate Property").Ply({}, 0, 1, 1).Ply({}, 0, 1, 2);
  host_.Inject().Statuses("ILaminatePhysical::NumPlies", {3});
  ExpectException(
      [&] {
        missingPly.physprops.InitializeFromVorn(host_.Master()->WorkFem()->PhysicalManager());
      },
      "Ply 3 not found in Laminate physical flat", nullptr);
  EXPECT_EQ(missingPly.physprops.Size(), 0) << "a failed load adds nothing";
  // Asking the host for the absent ply is recorded as misuse. That is expected here, so the
  // recorder is emptied once the entry has been checked.
  EXPECT_NE(host_.Recorder().MisuseReport().find("ILaminatePhysical::Ply"), std::string::npos);
  host_.Recorder().Clear();
}

TEST_F(PhysPropHostTest, PlyMaterialsAreFoundOrAddedAndPlyValuesConverted) {
  Brenn::UnitsConverter::Get().SetSystems(9, 1);
  const double length = Brenn::UnitsConverter::Get().Convert(30, 1.0);
  // If this conversion were the identity, the thickness checks below would pass on unconverted
  // values.
  ASSERT_NE(length, 1.0);
  auto fem = Fem();
  auto steel = fem.Material(1, "Steel", "IsotropicMaterial");
  auto sim = host_.Build().Sim("/w/a.sim", fem);
  // Carbon lives in the sim, not in the FEM whose materials Load() reads, so the material manager
  // first meets it through a ply.
  auto carbon = sim.Material(1, "Carbon", "OrthotropicMaterial").Category("PlyMaterial");
  fem.Laminate(2, "lam", "Laminate Property")
      .Ply(steel, 45, 0.5, 11)
      .Ply(carbon, -45, 0.25, 12)
      .Ply({}, 90, 0.75, 13)
      .Ply(carbon, 0, 1.0, 14);

  ASSERT_EQ(Load(), 0);
  PhysPropIterator lam = m_.physprops.Find(2);
  ASSERT_EQ(lam.NumPlies(), 4);
  // Steel keeps id 1 and Carbon gets the next id, 2. The ply without a material gives -1, and both
  // Carbon plies give the same id.
  const std::vector<int> materials = {1, 2, -1, 2};
  const std::vector<double> thicknesses = {0.5, 0.25, 0.75, 1.0};
  const std::vector<double> angles = {45, -45, 90, 0};
  for (int i = 0; i < 4; ++i) {
    double thickness = 0;
    double angle = 0;
    const size_t at = static_cast<size_t>(i);
    EXPECT_EQ(lam.GetPly(i, thickness, angle), materials[at]) << i;
    EXPECT_DOUBLE_EQ(thickness, thicknesses[at] * length) << i;
    EXPECT_DOUBLE_EQ(angle, Brenn::UnitsConverter::Get().Convert(47, angles[at])) << i;
    EXPECT_EQ(lam.PlyNumber(i), 11 + i);
  }
  // The ply material the material load did not supply was added once, unsorted.
  EXPECT_EQ(m_.materials.Size(), 2);
  EXPECT_FALSE(m_.materials.IsSorted());
  EXPECT_EQ(m_.materials.Get(2).Name(), "Carbon");
  EXPECT_TRUE(m_.materials.Get(2).IsPlyMaterial());
}

// Records are built here directly from a host physical, an id and a zone index, without a load.
// The zones hold different values, so reading the wrong one would show.
TEST_F(PhysPropHostTest, AZoneRecordReadsItsZoneAndNothingElse) {
  auto fem = Fem();
  auto lam = fem.Laminate(1, "lam", "Laminate Property");
  lam.Zone().StackingRecipe(1).ReferencePlaneLocation(2).BottomFiberDistance(0.5);
  lam.Zone()
      .StackingRecipe(3)
      .ReferencePlaneLocation(4)
      .BottomFiberDistance(1.5)
      .Elements({30, 10, 20})
      .NameList(0, 0, {"a", "b"})
      .NameList(0, 1, {"c"});
  lam.Zone().Elements({1, 2, 3, 4, 5});
  fem.Laminate(2, "flat", "Laminate Property").NameList(0, 1, {"f"});
  const auto zoned = HostPhysical(0);

  const PhysProp second(m_.agent, zoned, 7, 1);
  EXPECT_TRUE(second.IsLaminate());
  EXPECT_TRUE(second.IsZoned());
  EXPECT_EQ(second.HostLabel(), 1);
  EXPECT_EQ(second.InheritedStackingRecipe(), 3);
  EXPECT_EQ(second.InheritedReferencePlaneLocation(), 4);
  EXPECT_DOUBLE_EQ(second.InheritedBottomFiberDistance(), 1.5);
  // Element labels come out ascending, whatever order the zone was given: 30, 10, 20 is read as
  // 10, 20, 30.
  EXPECT_EQ(second.ZoneElements(), (std::vector<int>{10, 20, 30}));
  EXPECT_TRUE(second.ZoneContains(20));
  EXPECT_FALSE(second.ZoneContains(25));
  EXPECT_EQ(second.NameList(0, 0), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(second.NameList(0, 1), (std::vector<std::string>{"c"}));

  // Zone index 3 is one past the last zone, 2. The record still counts as zoned, but its getters
  // differ: the stacking recipe throws, while the bottom fiber distance gives 0.0.
  const PhysProp beyond(m_.agent, zoned, 8, 3);
  EXPECT_TRUE(beyond.IsZoned());
  ExpectException([&] { beyond.InheritedStackingRecipe(); },
                  "Invalid inherited stacking recipe for zone", nullptr);
  EXPECT_DOUBLE_EQ(beyond.InheritedBottomFiberDistance(), 0.0);

  // A zone that fills fewer labels than it reports gives none.
  host_.Inject().Statuses("ILaminateZone::GetElementLabels", {4});
  const PhysProp third(m_.agent, zoned, 9, 2);
  EXPECT_TRUE(third.ZoneElements().empty());

  const PhysProp flat(m_.agent, HostPhysical(1), 2, -1);
  EXPECT_TRUE(flat.IsLaminate());
  EXPECT_FALSE(flat.IsZoned());
  EXPECT_EQ(flat.NameList(0, 1), (std::vector<std::string>{"f"}));
  ExpectException([&] { flat.InheritedBottomFiberDistance(); },
                  "Invalid inherited bottom fiber distance for zone", nullptr);
}

TEST_F(PhysPropHostTest, PropertiesAreFoundInTheOwnThenTheLaminateThenTheThirdTable) {
  auto fem = Fem();
  // The name shared sits in two tables with different values, so the result tells which one
  // answered: 10 from the own table wins over 20 from the laminate table.
  auto flat = fem.Laminate(1, "flat", "Laminate Property").Int("own", 1).Int("shared", 10);
  flat.LaminateTable().Int("second", 2).Int("shared", 20);
  flat.DetailTable().Int("third", 3);
  flat.NameList(1, 0, {"x"});
  auto zoned = fem.Laminate(2, "zoned", "Laminate Property");
  zoned.DetailTable().Int("third", 30);
  zoned.Zone().Int("third", 4).NameList(1, 1, {"z"});
  fem.Physical(3, "plain", "Shell Property")
      .Int("own", 5)
      .AtDefault()
      .NeutralName("OWN")
      .Double("t", 2.0);
  ASSERT_EQ(Load(), 0);

  PhysPropIterator it = m_.physprops.Find(1);
  EXPECT_EQ(it.GetI("own"), 1);
  EXPECT_EQ(it.GetI("shared"), 10);
  EXPECT_EQ(it.GetI("second"), 2);
  // The order of these lines matters. This name list is empty until a lookup has reached the third
  // table; GetI("third") misses in the first two and gets there, after which the list holds x.
  EXPECT_TRUE(it.NameList(1, 0).empty());
  EXPECT_EQ(it.GetI("third"), 3);
  EXPECT_EQ(it.NameList(1, 0), (std::vector<std::string>{"x"}));
  // For a zone record the zone takes the place of the detail table, so the answer is 4 and not 30.
  EXPECT_EQ(m_.physprops.Find(2).GetI("third"), 4);
  EXPECT_EQ(m_.physprops.Find(2).NameList(1, 1), (std::vector<std::string>{"z"}));
  // A plain physical property looks in its own table only.
  EXPECT_FALSE(m_.physprops.vornpt("third", 2));
  ExpectException([&] { m_.physprops.Find(3).GetI("second"); }, "Unknown Property", "second");

  PhysPropIterator plain = m_.physprops.Find(3);
  EXPECT_TRUE(plain.AtDefaultI("own"));
  EXPECT_FALSE(plain.AtDefaultD("t"));
  EXPECT_EQ(plain.NameFromNeutralName("OWN"), "own");
  // Asking with the wrong type reports the mismatch, while an unknown name gives the null-data
  // error. The name own is not a neutral name, so that lookup fails in the same way.
  ExpectException([&] { plain.AtDefaultI("t"); }, "Property is not an integer", "t");
  ExpectException([&] { plain.AtDefaultD("own"); }, "Property is not a double", "own");
  ExpectException([&] { plain.AtDefaultI("none"); }, "Null physical property data", "none");
  ExpectException([&] { plain.NameFromNeutralName("own"); }, "Null physical property data", "own");
}

TEST_F(PhysPropHostTest, SendingCreatesEveryRecordWithItsPlies) {
  Fem();
  host_.Build().LaminateType("Laminate Property");
  host_.Build().Template("physical", "Shell Property").Double("thickness", 0.0, dims::Length());
  Attributes shell;
  shell.SetD("thickness", 2.5);
  m_.materials.Add("IsotropicMaterial", 1, "Steel", Attributes(), true);
  // An empty name is replaced on sending by the type name and the id, which gives Shell
  // Property_4.
  m_.physprops.Add(4, "", "Shell Property", shell, true);
  // Each ply lists its number, material id, thickness and angle. Material ids 0 and -1 both mean
  // no material, and such plies reach the host with material key 0.
  m_.physprops.Add(9, "lam", "Laminate Property", Attributes(),
                   {{1, 1, 0.5, 45.0}, {2, 0, 0.25, 0.0}, {3, -1, 0.25, 90.0}}, Attributes(), true);
  auto fem = host_.Master()->WorkFemForWrite();
  // Materials go first: ply 1 refers to material id 1, and the host's Steel has to exist before
  // the ply can point to it.
  ASSERT_EQ(m_.materials.SendToVorn(fem->MaterialManagerForWrite()), 0);
  ASSERT_EQ(m_.physprops.SendToVorn(fem->PhysicalManagerForWrite()), 0);

  const auto created = host_.Query().Physicals(host_.Query().WorkFem()->key);
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0]->name, "Shell Property_4");
  EXPECT_EQ(created[0]->label, 4);
  EXPECT_DOUBLE_EQ(host_.Query().Prop(created[0]->key, "thickness")->number, 2.5);
  EXPECT_EQ(created[1]->name, "lam");
  ASSERT_EQ(created[1]->plies.size(), 3u);
  EXPECT_EQ(created[1]->plies[0].materialKey, host_.Query().Material("Steel")->key);
  EXPECT_EQ(created[1]->plies[1].materialKey, 0);
  EXPECT_EQ(created[1]->plies[2].materialKey, 0);
  EXPECT_DOUBLE_EQ(created[1]->plies[0].angle, 45.0);
  EXPECT_EQ(created[1]->plies[2].plyNumber, 3);
  EXPECT_EQ(m_.physprops.HostPhysical(9)->Name(), std::string("lam"));
  EXPECT_FALSE(m_.physprops.HostPhysical(5));
}

TEST_F(PhysPropHostTest, ASendTheHostRefusesIsReported) {
  Fem();
  host_.Build().LaminateType("Laminate Property");
  auto write = host_.Master()->WorkFemForWrite()->PhysicalManagerForWrite();
  // Tracing is turned on before the send, so that the empty call list shows an empty manager
  // leaves the host alone.
  host_.Recorder().TraceCalls(true);
  EXPECT_EQ(m_.physprops.SendToVorn(write), 0);
  EXPECT_TRUE(host_.Recorder().Calls("IPhysicalManager").empty());

  m_.physprops.Add(1, "lam", "Laminate Property", Attributes(), {{1, 0, 0.5, 0.0}}, Attributes(),
                   true);
  struct Case {
    const char* operation;
    bool refuse;
  };
  // The cases share one record. A failed send leaves it without a host physical, so the next send
  // starts at creation again, and Nth(1) limits the fault to a single call.
  for (const Case& c :
       {Case{"IPhysicalManager::CreatePhysical", true},
        Case{"IPhysical::PropertyTableForWrite", false}, Case{"ILaminatePhysical::AddPly", true},
        Case{"ILaminatePhysical::LaminatePropertyTableForWrite", false}}) {
    if (c.refuse) {
      host_.Inject().Refuse(c.operation).Nth(1);
    } else {
      host_.Inject().Absent(c.operation).Nth(1);
    }
    EXPECT_EQ(m_.physprops.SendToVorn(write), -1) << c.operation;
    EXPECT_FALSE(m_.physprops.HostPhysical(1)) << c.operation;
  }
  // A laminate record whose type the host makes a plain physical property.
  matphys_test::Managers plain;
  plain.physprops.Add(2, "p", "Shell Property", Attributes(), {{1, 0, 0.5, 0.0}}, Attributes(),
                      true);
  EXPECT_EQ(plain.physprops.SendToVorn(write), -1);
}

}  // namespace
}  // namespace BrennVorn
