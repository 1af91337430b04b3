// Materials, physical properties, sections, modeling objects, groups, regions,
// DOF sets and target sets of the stand-in host.
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "host/HostFixture.h"

namespace {

using namespace Trel::Caeapi;
namespace dims = standin::dims;

// The model each test starts from: a fem with a material, a group and a section, a sim with a DOF
// set and a region, and a dialog that refers to some of them. The builders are local to SetUp and
// only integer keys are kept; a test that needs more entities makes a new builder from the store
// and a key. Labels, indices and counts expected below depend on this content, so an entity added
// here can shift them.
class EntitiesTest : public HostTest {
 protected:
  void SetUp() override {
    auto& b = host_.Build();
    fem_ = b.Fem("/w/plate.fem").Key();
    auto fem = standin::FemBuilder(&Store(), fem_);
    al_ = fem.Material(1, "Aluminium", "IsotropicMaterial")
              .Double("ThermalConductivity", 0.237, dims::Conductivity())
              .Key();
    auto sim = b.Sim("/w/plate.sim", fem);
    sim_ = sim.Key();
    // The group keeps separate node lists: 5 and 3 go to list 0, 3 and 9 to list 1, so node 3 is
    // in both and reading list 1 gives {3, 9}.
    auto group = fem.Group(4, "Edge").Nodes({5, 3}).Nodes({3, 9}, 1).Elements({1});
    auto dofs = sim.DofSet(2, "Fixed").Node(1, 7).Node(2, 3);
    // In the second target set the two lists pair up by position: element 1 with face 3 and
    // element 2 with face 4, printed as 1/3 2/4.
    sim.Region(1, "Contact A", "Region").TargetSet(2, {1, 2}).TargetSet(9, {1, 2}, {3, 4});
    fem.Section("Tube", "S1");
    // The material property holds an empty reference, which the first test reads as null and then
    // fills. That test finds this dialog as the last standalone table.
    b.Dialog("Refs")
        .GroupRef("group", group)
        .DofSetRef("dofs", dofs)
        .MaterialRef("material", EntityRef());
  }
  standin::Store& Store() { return *host_.StorePtr(); }
  using EntityRef = standin::EntityRef;

  int fem_ = 0;
  int sim_ = 0;
  int al_ = 0;
};

TEST_F(EntitiesTest, SameEntityThroughDifferentViewsAndValues) {
  CPtr<IMaterialManager> materials = Master()->WorkFem()->MaterialManager();
  CPtr<IMaterial> byIndex = materials->Material(0);
  CPtr<IMaterial> byName = materials->FindMaterial("Aluminium");
  ASSERT_TRUE(byIndex && byName);
  // Each lookup gives its own view object, so comparing pointers says nothing about identity;
  // IsSame compares the entity behind the views.
  EXPECT_NE(byIndex.get(), byName.get());
  EXPECT_TRUE(byIndex->IsSame(*byName));
  EXPECT_EQ(materials->FindMaterial("Steel"), nullptr);

  Ptr<IGroupManager> groups = Master()->WorkFem()->GroupManager();
  CPtr<IGroup> group = groups->Group(0);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->Label(), 4);
  EXPECT_EQ(group->NumNodes(0), 2);
  // GetNodes takes no capacity, so the buffer must be sized from NumNodes of the same list first.
  std::vector<int> nodes(group->NumNodes(1));
  group->GetNodes(1, nodes.data());
  EXPECT_EQ(nodes, (std::vector<int>{3, 9}));
  EXPECT_TRUE(groups->GroupFor(group)->IsSame(*group));

  // A group-valued property resolves to the same group; a material value
  // without a material is null, not a misuse.
  IPropertyTable* refs = host_.Table(host_.Query().Data().standaloneTables.back());
  auto groupValue = dynamic_pointer_cast<const IGroupValue>(refs->Property("group"));
  ASSERT_TRUE(groupValue && groupValue->Group());
  EXPECT_TRUE(groupValue->Group()->IsSame(*group));
  auto materialValue = dynamic_pointer_cast<const IMaterialValue>(refs->Property("material"));
  ASSERT_TRUE(materialValue);
  EXPECT_EQ(materialValue->Material(), nullptr);
  auto writable =
      dynamic_pointer_cast<IMaterialValue>(Ptr<IPropertyValue>(refs->PropertyForWrite("material")));
  writable->SetMaterial(byName);
  // materialValue was fetched before the write and still sees the new material: a view reads the
  // host's current state, not a snapshot.
  EXPECT_TRUE(materialValue->Material()->IsSame(*byIndex));

  // DOF sets deliver at most what was asked for.
  CPtr<IDOFSet> dofs = Master()->WorkSim()->DofSetManager()->DofSet(0);
  // Room for one entry while the set has two nodes: a GetNodes that ignored its first argument
  // would write past both arrays. It returns the number delivered, here 1.
  int ids[1] = {0};
  int masks[1] = {0};
  EXPECT_EQ(dofs->NumNodes(), 2);
  EXPECT_EQ(dofs->GetNodes(1, ids, masks), 1);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(masks[0], 7);
}

// A new material gets its property table from the template of its type, else from the schema of an
// existing material of that type, else it stays empty. The three materials created below take one
// of these ways each.
TEST_F(EntitiesTest, CreatedObjectsUseTemplateThenExampleElseSkipWrites) {
  host_.Build().Template("material", "OrthotropicMaterial").Double("Density", 0, dims::Density());
  Ptr<IMaterialManager> materials = Master()->WorkFemForWrite()->MaterialManagerForWrite();
  ASSERT_TRUE(materials);

  // From the template.
  Ptr<IMaterial> ortho = materials->CreateMaterial("OrthotropicMaterial");
  ASSERT_TRUE(ortho);
  // Aluminium from SetUp has label 1, so the first created material gets 2.
  EXPECT_EQ(ortho->Label(), 2);
  EXPECT_TRUE(ortho->PropertyTableForWrite()->PropertyForWrite("Density"));

  // By example: the schema of the existing isotropic material, not its values.
  Ptr<IMaterial> iso = materials->CreateMaterial("IsotropicMaterial");
  auto conductivity = dynamic_pointer_cast<IDoubleValue>(
      Ptr<IPropertyValue>(iso->PropertyTableForWrite()->PropertyForWrite("ThermalConductivity")));
  ASSERT_TRUE(conductivity);
  conductivity->SetValue(0.5);
  // Read by key from the stored data: had the new material shared its table with Aluminium, the
  // 0.5 written above would show here.
  EXPECT_EQ(host_.Query().Prop(al_, "ThermalConductivity")->number, 0.237);

  // Neither: the table is empty and a write is recorded as skipped.
  Ptr<IMaterial> fluid = materials->CreateMaterial("FluidMaterial");
  fluid->SetName("Air");
  // A missing property answers null and is recorded in its own channel, not as a misuse, so
  // TearDown still passes.
  EXPECT_EQ(fluid->PropertyTableForWrite()->PropertyForWrite("Density"), nullptr);
  const auto skipped = host_.Recorder().Of(standin::Channel::SkippedWrite);
  ASSERT_EQ(skipped.size(), 1u);
  EXPECT_EQ(skipped[0].property, "Density");

  // Lists only what was created through the interfaces, in call order, so Aluminium is not counted
  // and index 2 is the fluid.
  const auto created = host_.Query().Created("Material");
  ASSERT_EQ(created.size(), 3u);
  EXPECT_EQ(created[2].typeKeyword, "FluidMaterial");
  EXPECT_EQ(created[2].operation, "IMaterialManager::CreateMaterial");
  EXPECT_TRUE(host_.Query().MaterialsText(fem_).find("\"Air\" FluidMaterial") != std::string::npos);
}

TEST_F(EntitiesTest, CreationsAndAssignmentsCanBeRefused) {
  host_.Inject().Refuse("IGroupManager::CreateGroup");
  host_.Inject().Refuse("ITargetSet::AssignNodes");
  // Nth(2) lets the first RegionManager call through and makes the second answer null. One more
  // such call before the region is created would use up the null too early.
  host_.Inject().Absent("ISim::RegionManager").Nth(2);
  const int nodes[] = {1, 2};
  EXPECT_EQ(Master()->WorkFem()->GroupManager()->CreateGroup("G", 2, nodes, 0, nullptr), nullptr);

  Ptr<IRegionManager> regions = Master()->WorkSim()->RegionManager();
  Ptr<IRegion> region = regions->CreateRegion("Region", "Contact B");
  ASSERT_TRUE(region);
  EXPECT_EQ(Master()->WorkSim()->RegionManager(), nullptr);
  // Changes the id only; the label stays 2, as the text at the end shows.
  region->SetId(7);
  Ptr<ITargetSet> set = region->TargetSetForWrite(0);
  ASSERT_TRUE(set);
  // A refused assignment returns 0 and leaves the set as it was. The rule names AssignNodes alone,
  // so AssignFaces on the same set still works and turns its kind from 0 into 9.
  EXPECT_EQ(set->AssignNodes(2, nodes), 0);
  EXPECT_EQ(set->NumNodes(), 0);
  const int faces[] = {5, 6};
  EXPECT_EQ(set->AssignFaces(2, nodes, faces), 1);
  EXPECT_EQ(set->KindCode(), 9);
  EXPECT_EQ(set->NumFaces(), 2);
  EXPECT_EQ(set->NumNodes(), 0);
  // A region created through the interface comes with four target sets, so 3 is the last index and
  // 4 answers null. The three sets not assigned print as kind 0.
  EXPECT_EQ(region->TargetSet(4), nullptr);

  EXPECT_EQ(host_.Query().Created("Group").size(), 0u);
  EXPECT_EQ(host_.Query().Created("Region").size(), 1u);
  EXPECT_EQ(host_.Query().RegionsText(sim_),
            "region label 1 id 1 \"Contact A\" Region\n"
            "  target set kind 2: 1 2\n"
            "  target set kind 9: 1/3 2/4\n"
            "region label 2 id 7 \"Contact B\" Region\n"
            "  target set kind 9: 1/5 2/6\n"
            "  target set kind 0:\n"
            "  target set kind 0:\n"
            "  target set kind 0:\n");
}

TEST_F(EntitiesTest, LaminateZonesAndPlies) {
  auto fem = standin::FemBuilder(&Store(), fem_);
  auto ply = fem.Material(2, "Carbon", "OrthotropicMaterial").Category("PlyMaterial");
  auto laminate = fem.Laminate(1, "Wing skin", "Laminate").Int("Layers", 2);
  // The laminate has two property tables, and a name is found only in the one it was put in, which
  // the lookups below check both ways.
  laminate.LaminateTable().Double("Total Thickness", 0.5, dims::Length());
  laminate.DetailTable().Int("Failure Theory", 1);
  laminate.Zone().StackingRecipe(1).BottomFiberDistance(0.25).Elements({9, 4, 7}).Ply(ply, 45,
                                                                                      0.125, 1);
  laminate.Zone().NameList(0, 1, {"a", "b"});
  fem.Physical(2, "Mass", "Mass Property");
  // One status is queued, so the first GetElementLabels call answers 2 and the next one the real
  // count of 3. An earlier call would use it up.
  host_.Inject().Statuses("ILaminateZone::GetElementLabels", {2});

  CPtr<IPhysicalManager> physicals = Master()->WorkFem()->PhysicalManager();
  ASSERT_EQ(physicals->NumPhysicals(), 2);
  EXPECT_FALSE(dynamic_pointer_cast<const ILaminatePhysical>(physicals->Physical(1)));
  auto lam = dynamic_pointer_cast<const ILaminatePhysical>(physicals->Physical(0));
  ASSERT_TRUE(lam);
  EXPECT_TRUE(lam->IsZoned());
  ASSERT_EQ(lam->NumZones(), 2);
  EXPECT_TRUE(lam->LaminatePropertyTable()->Property("Total Thickness"));
  EXPECT_EQ(lam->LaminatePropertyTable()->Property("Failure Theory"), nullptr);
  EXPECT_TRUE(lam->DetailPropertyTable()->Property("Failure Theory"));

  CPtr<ILaminateZone> zone = lam->Zone(0);
  EXPECT_EQ(zone->NumElements(), 3);
  int labels[3] = {0, 0, 0};
  EXPECT_EQ(zone->GetElementLabels(labels, 3), 2);  // the injected short fill
  EXPECT_EQ(zone->GetElementLabels(labels, 3), 3);
  ASSERT_EQ(zone->NumPlies(), 1);
  EXPECT_STREQ(zone->Ply(0)->Material()->Category(), "PlyMaterial");
  EXPECT_EQ(lam->Zone(1)->NameListSize(0, 1), 2);
  EXPECT_STREQ(lam->Zone(1)->NameListEntry(0, 1, 1), "b");

  // Plies added by the library land on the laminate, material or not.
  Ptr<IPhysical> created =
      Master()->WorkFemForWrite()->PhysicalManagerForWrite()->CreatePhysical("Laminate");
  auto writable = dynamic_pointer_cast<ILaminatePhysical>(created);
  ASSERT_TRUE(writable);  // the first "Laminate" physical is a laminate
  // Arguments after the material are angle, thickness and ply id, as the printed text shows.
  EXPECT_EQ(
      writable->AddPly(Master()->WorkFem()->MaterialManager()->FindMaterial("Carbon"), 90, 0.2, 3),
      1);
  EXPECT_EQ(writable->AddPly(nullptr, 0, 0.2, 4), 1);
  EXPECT_TRUE(writable->LaminatePropertyTableForWrite()->PropertyForWrite("Total Thickness"));
  const std::string text = host_.Query().PhysicalsText(fem_);
  // The text prints doubles with 17 significant digits, so 0.2 appears as 0.20000000000000001.
  EXPECT_NE(text.find("ply 3: Material \"Carbon\" label 2 angle 90 thickness 0.20000000000000001"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("ply 4: none"), std::string::npos) << text;
}

TEST_F(EntitiesTest, SectionsBetweenAndModelingObjects) {
  auto fem = standin::FemBuilder(&Store(), fem_);
  auto s1 = host_.Query().Section("S1");
  auto s2 = fem.Section("Tube", "S2");
  // S1 was built in SetUp and no builder for it is at hand, so its reference is put together from
  // family and key.
  auto derived =
      fem.Section("Tube", "S1:S2").Between(EntityRef{standin::Family::Section, s1->key}, s2, 0.25);
  (void)derived;
  CPtr<ISectionManager> sections = Master()->WorkFem()->SectionManager();
  ASSERT_EQ(sections->NumSections(), 3);
  CPtr<ISection> a, b;
  double fraction = 0;
  // A plain section answers false; only a section derived from two others fills the three outputs.
  EXPECT_FALSE(sections->Section(0)->GetBetween(a, b, fraction));
  ASSERT_TRUE(sections->Section(2)->GetBetween(a, b, fraction));
  EXPECT_TRUE(a->IsSame(*sections->Section(0)));
  EXPECT_STREQ(b->Name(), "S2");
  EXPECT_EQ(fraction, 0.25);

  auto sim = standin::SimBuilder(&Store(), sim_);
  auto solution = sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Thermal", "thermal");
  Ptr<ISsmoManager> ssmos = Master()->WorkSim()->SsmoManager();
  Ptr<ISsmo> created = ssmos->CreateSsmo("Output Request", Master()->WorkSim()->ActiveSolution());
  EXPECT_TRUE(created);  // no active solution: null stands for none
  Ptr<ISim> work = Master()->WorkSim();
  // Must come after the first CreateSsmo, which relies on no solution being active; the request
  // created next belongs to this one.
  standin::SolutionBuilder(&Store(), solution.Key()).Active();
  Ptr<ISsmo> mapped = ssmos->CreateSsmo("Output Request", work->ActiveSolution());
  ASSERT_TRUE(mapped);
  mapped->SetName("Results");
  EXPECT_EQ(mapped->Label(), 2);
  EXPECT_FALSE(mapped->IsSame(*created));
  EXPECT_NE(host_.Query().SsmosText(sim_).find("\"Results\" Output Request kind 0 of solution "
                                               "\"Solution 1\""),
            std::string::npos);
}

}  // namespace
