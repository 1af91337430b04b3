// Entity references: host entities become ids through the links the model gives
// the agent, and ids become host entities again when a set is sent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "brenn_api/access/agent/AgentFixture.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/attributes/Attributes.h"

namespace {

using BrennVorn::Attributes;
using BrennVorn::AttVornAgent;
using BrennVorn::Uid;
using standin::EntityRef;
using Trel::Caeapi::CPtr;
namespace caeapi = Trel::Caeapi;

// Host entities under ids 1, 2, ... in the order met, found again by the host's
// identity, as a manager that loaded them holds them.
template <class Entity>
class Held {
 public:
  // Looking up an entity also registers it. The first one met gets 1, the next new one 2, and
  // meeting the first again gives 1. A null entity gives -1 and is not stored. Entities are not
  // removed, so an id stays valid for the whole test.
  int IdOf(const CPtr<Entity>& entity) {
    if (!entity) return -1;
    for (std::size_t i = 0; i < entities_.size(); ++i) {
      if (Same(*entities_[i], *entity)) return static_cast<int>(i) + 1;
    }
    entities_.push_back(entity);
    return static_cast<int>(entities_.size());
  }
  // Ids are positions plus one. Anything outside 1 to the current size, including 0 and -1, gives
  // null, which callers use as the end mark or as unknown.
  CPtr<Entity> At(int id) const {
    return id >= 1 && id <= static_cast<int>(entities_.size())
               ? entities_[static_cast<std::size_t>(id - 1)]
               : nullptr;
  }

 private:
  static bool Same(const Entity& a, const Entity& b) {
    // Regions are compared by label, the other kinds through IsSame. The constexpr branch matters:
    // the unused half is not instantiated, so the region type need not offer IsSame.
    if constexpr (std::is_same_v<Entity, caeapi::IRegion>) {
      return a.Label() == b.Label();
    } else {
      return a.IsSame(b);
    }
  }
  std::vector<CPtr<Entity>> entities_;
};

// One object plays every entity manager the agent can be linked to. The calls that take a host
// entity register it on first sight, so ids depend on the order in which a test reads. The calls
// that take an id or a uid just look up, so a test that sends something it has not read must
// register the entity itself through the public Held members.
class HeldEntities : public BrennVorn::MaterialLink,
                     public BrennVorn::RegionLink,
                     public BrennVorn::SectionLink,
                     public BrennVorn::SsmoLink,
                     public BrennVorn::PhysPropLink,
                     public BrennVorn::GroupLink,
                     public BrennVorn::DofSetLink {
 public:
  int FindByHostMaterial(const CPtr<caeapi::IMaterial>& material) override {
    return materials.IdOf(material);
  }
  std::string NameOf(int id) override {
    const auto material = materials.At(id);
    // An unknown id gives an empty name and not an exception.
    return material ? material->Name() : "";
  }
  CPtr<caeapi::IMaterial> HostMaterialOf(int id) override { return materials.At(id); }
  CPtr<caeapi::IRegion> VornRegionOf(const Uid& uid) override {
    // Ids have no gaps, so the first null marks the end of the held regions. The match is made on
    // the host label that the uid carries, not on the id.
    for (int id = 1; regions.At(id); ++id) {
      if (regions.At(id)->Label() == uid.Host()) return regions.At(id);
    }
    throw BrennVorn::Exception("RegionManager::Find: Specified uid not found.");
  }
  CPtr<caeapi::ISection> VornSectionOf(int id) override {
    // Unlike the lookups that return null, this one throws and attaches the id, which the test of
    // tapered sections reads back as the text "9".
    if (!sections.At(id)) throw BrennVorn::Exception("Invalid section id", id);
    return sections.At(id);
  }
  bool HasSection(int id) override { return sections.At(id) != nullptr; }
  int IdOfVornSsmo(const CPtr<caeapi::ISsmo>& ssmo) override { return ssmos.IdOf(ssmo); }
  CPtr<caeapi::ISsmo> HostSsmo(int id) override { return ssmos.At(id); }
  int FindByHostPhysical(const CPtr<caeapi::IPhysical>& physical, int) override {
    return physicals.IdOf(physical);
  }
  CPtr<caeapi::IPhysical> HostPhysical(int id) override { return physicals.At(id); }
  int IdOfVornGroup(const CPtr<caeapi::IGroup>& group) override { return groups.IdOf(group); }
  CPtr<caeapi::IGroup> GetVornGroup(int id) override { return groups.At(id); }
  int IdOfVornDofSet(const CPtr<caeapi::IDOFSet>& dofSet) override { return dofSets.IdOf(dofSet); }
  CPtr<caeapi::IDOFSet> GetVornDofSet(int id) override { return dofSets.At(id); }

  Held<caeapi::IMaterial> materials;
  Held<caeapi::IRegion> regions;
  Held<caeapi::ISection> sections;
  Held<caeapi::ISsmo> ssmos;
  Held<caeapi::IPhysical> physicals;
  Held<caeapi::IGroup> groups;
  Held<caeapi::IDOFSet> dofSets;
};

class AgentEntityTest : public AgentTest {
 protected:
  void SetUp() override {
    // Has to run first: it creates the builder behind Fem(), which the lines below use.
    AgentTest::SetUp();
    sim_.emplace(host_.Build().Sim("/w/plate.sim", Fem()));
    // The numbers kept from here on are keys of the host's store, used to build references and to
    // check stored ones. They are not the ids the agent deals in, which come from held_ in the
    // order met.
    aluminium_ = Fem().Material(1, "Aluminium", "IsotropicMaterial").Key();
    copper_ = Fem().Material(2, "Copper", "IsotropicMaterial").Key();
    shell_ = Fem().Physical(3, "Shell", "Shell Property").Key();
    // The inherited mark is what GetPhysicalFlag reports as true later, in contrast to the plain
    // shell property.
    laminate_ = Fem().Laminate(4, "Skin", "Laminate").InheritedLaminate(true).Key();
    orbit_ = Fem().Ssmo(5, "Orbit", "Orbital Tracker").Key();
    sun_ = Fem().Ssmo(6, "Sun", "Orbital Tracker").Key();
    rod_ = Fem().Section("Rod", "Rod 1").Key();
    tube_ = Fem().Section("Tube", "Tube 1").Key();
    group_ = Fem().Group(7, "Hot").Key();
    region_ = sim_->Region(8, "Contact", "Region").Key();
    dofSet_ = sim_->DofSet(9, "Fixed").Key();
    agent_.SetMaterialManager(&held_);
    agent_.SetRegionManager(&held_);
    agent_.SetSectionManager(&held_);
    agent_.SetSsmoManager(&held_);
    agent_.SetPhysPropManager(&held_);
    agent_.SetGroupManager(&held_);
    agent_.SetDofSetManager(&held_);
    // This is the host's own manager, separate from the link set above. Sending a material needs
    // it, and one test removes it to provoke the failure.
    agent_.SetVornMaterialManager(Master()->WorkFemForWrite()->MaterialManagerForWrite());
  }

  EntityRef Ref(standin::Family family, int key) { return EntityRef{family, key}; }
  EntityRef Material(int key) { return Ref(standin::Family::Material, key); }
  EntityRef Ssmo(int key) { return Ref(standin::Family::Ssmo, key); }
  EntityRef Section(int key) { return Ref(standin::Family::Section, key); }

  // Every entity kind, referring to entities in the source and to none in the
  // fresh target.
  int Build(bool source) {
    // Source and target declare the same properties in the same order, because
    // ExpectSameProperties pairs them by position. The empty references make sure that whatever
    // matches afterwards was put there by the send.
    const auto none = EntityRef();
    return Table(source ? "Source" : "Target")
        .MaterialRef("material", source ? Material(aluminium_) : none)
        .PhysicalRef("physical", source ? Ref(standin::Family::Physical, shell_) : none)
        .SsmoRef("ssmo", source ? Ssmo(orbit_) : none)
        .SsmoArray("ssmos", source ? std::vector<EntityRef>{Ssmo(sun_), Ssmo(orbit_)}
                                   : std::vector<EntityRef>{none, none})
        .GroupRef("group", source ? Ref(standin::Family::Group, group_) : none)
        .DofSetRef("dofs", source ? Ref(standin::Family::DofSet, dofSet_) : none)
        .RegionRef("region", source ? Ref(standin::Family::Region, region_) : none)
        .Section("section", source ? Section(rod_) : none)
        .TaperedSection("tapered", source ? Section(rod_) : none, source ? Section(tube_) : none)
        .Key();
  }

  // The section ids of a host section value, as the element manager fills them.
  BrennVorn::SectionRefValue ReadSection(const AttVornAgent::Value& value) {
    BrennVorn::SectionRefValue ref;
    // The agent fills the value without the section ids that the rest of this function adds. Call
    // it with section properties only, since the cast result is used directly.
    EXPECT_TRUE(agent_.GetSectionRef(value, ref));
    const auto host = Trel::Caeapi::dynamic_pointer_cast<const caeapi::ISectionValue>(value);
    const auto hostRef = host->SectionRef();
    // IdOf registers the section as well, so a later send finds it under the same id.
    ref.SetForeSectionId(held_.sections.IdOf(hostRef->ForeData()->Section()));
    // A section that is not tapered has no aft data, and its aft id is left as it was.
    if (hostRef->AftData()) ref.SetAftSectionId(held_.sections.IdOf(hostRef->AftData()->Section()));
    return ref;
  }

  std::optional<standin::SimBuilder> sim_;
  HeldEntities held_;
  int aluminium_ = 0, copper_ = 0, shell_ = 0, laminate_ = 0, orbit_ = 0, sun_ = 0;
  int rod_ = 0, tube_ = 0, group_ = 0, region_ = 0, dofSet_ = 0;
};

// Runs each kind of reference through the full circle: host entity to id, id into the attribute
// set, set to a fresh table, then a comparison of both tables. It catches a kind that reads
// correctly and is lost on the way back.
TEST_F(AgentEntityTest, EntityReferencesReadAsIdsAndSendBackAsTheSameHostEntities) {
  const int source = Build(true);
  const int target = Build(false);
  Attributes set;
  // Shared by several getters below, so each result must be stored in the set before the next read
  // overwrites it.
  int id = 0;
  bool flag = true;
  ASSERT_TRUE(agent_.GetAssignedMatId(Prop(source, "material"), id));
  ASSERT_TRUE(agent_.GetMaterialFlag(Prop(source, "material"), flag));
  set.SetMatId("material", id, flag);
  ASSERT_TRUE(agent_.GetPhysPropId(Prop(source, "physical"), id, -1));
  set.SetPhysPropId("physical", id, false);
  ASSERT_TRUE(agent_.GetSsmoId(Prop(source, "ssmo"), id));
  set.SetSsmoId("ssmo", id);
  std::vector<int> ids;
  ASSERT_TRUE(agent_.GetSsmoIdArray(Prop(source, "ssmos"), ids));
  EXPECT_EQ(ids, (std::vector<int>{2, 1}));  // the orbit got id 1 just before
  set.SetSsmoArray("ssmos", ids);
  ASSERT_TRUE(agent_.GetGroupId(Prop(source, "group"), id));
  set.SetGroupId("group", id);
  ASSERT_TRUE(agent_.GetDofSetId(Prop(source, "dofs"), id));
  set.SetDofSetId("dofs", id);
  Uid uid;
  ASSERT_TRUE(agent_.GetRegionUid(Prop(source, "region"), uid));
  // The uid carries the region's host label, 8 from the set-up, and no local part.
  EXPECT_EQ(uid.Host(), 8);
  EXPECT_EQ(uid.Local(), 0);
  // Reading the uid did not register the region, and VornRegionOf throws for one it does not hold.
  // The region is therefore added by hand before the send.
  held_.regions.IdOf(Master()->WorkSim()->RegionManager()->Region(0));
  set.SetRegionUid("region", uid);
  set.SetSectionRef("section", ReadSection(Prop(source, "section")));
  set.SetSectionRef("tapered", ReadSection(Prop(source, "tapered")));
  // Rod was met first and became 1 in the line for the single section. The tapered one meets rod
  // again and then tube, which becomes 2.
  EXPECT_EQ(set.GetSectionRef("tapered").AftSectionId(), 2);

  // The fixture starts in the reading direction, so the converter is turned round before anything
  // goes back to the host.
  Sending();
  agent_.SendToVorn(set, Writable(target));
  ExpectSameProperties(source, target);
}

TEST_F(AgentEntityTest, MaterialsGoBackByNameAndIdZeroClearsTheMaterial) {
  // All three properties start with copper, so a changed material, a cleared one and an untouched
  // one can be told apart afterwards.
  const int t = Table("Target")
                    .MaterialRef("by name", Material(copper_))
                    .MaterialRef("cleared", Material(copper_))
                    .MaterialRef("unknown", Material(copper_))
                    .Key();
  // Registers aluminium as the first material held, so its id is 1 and id 17 below is unknown.
  const int aluminium =
      held_.materials.IdOf(Master()->WorkFem()->MaterialManager()->FindMaterial("Aluminium"));
  Attributes set;
  set.SetMatId("by name", aluminium, false);
  set.SetMatId("cleared", 0, false);
  set.SetMatId("unknown", 17, false);
  agent_.SendToVorn(set, Writable(t));
  // The expected value is the store key of aluminium, not the id 1 that was sent.
  EXPECT_EQ(Stored(t, "by name").refs.at(0).key, aluminium_);
  EXPECT_TRUE(Stored(t, "cleared").refs.at(0).IsNone());
  // Id 17 has no material behind it, and the property keeps its copper. Id 0 is different: it
  // empties the reference.
  EXPECT_EQ(Stored(t, "unknown").refs.at(0).key, copper_);

  // The same set worked a moment ago, so the failure is due to the missing host manager alone. The
  // error names the property being sent, here the first of the three.
  agent_.SetVornMaterialManager(nullptr);
  ExpectThrowsNaming([&] { agent_.SendToVorn(set, Writable(t)); },
                     "AttVornAgent::SendToVorn w/NULL vornMatMgr", "by name");
}

// A beam of one section whose section does not exist keeps no section; a
// tapered beam needs both of its sections to exist.
TEST_F(AgentEntityTest, SectionsNeedBothEndsWhenTaperedAndAKnownIdOnlyThen) {
  // Every section starts as tube while the sets name rod, so a stored tube means that nothing was
  // written.
  const int t = Table("Target")
                    .Section("single", Section(tube_))
                    .TaperedSection("half", Section(tube_), Section(tube_))
                    .Section("unknown", Section(tube_))
                    .TaperedSection("tapered unknown", Section(tube_), Section(tube_))
                    .Key();
  const int rod = held_.sections.IdOf(Master()->WorkFem()->SectionManager()->Section(0));
  BrennVorn::SectionRefValue single;
  single.SetForeSectionId(rod);
  BrennVorn::SectionRefValue half;
  // Marked as tapered but given no aft id, which makes the value incomplete.
  half.SetTapered(true);
  half.SetForeSectionId(rod);
  BrennVorn::SectionRefValue unknown;
  // Just rod is held, under id 1, so HasSection answers false for 9.
  unknown.SetForeSectionId(9);
  Attributes set;
  set.SetSectionRef("single", single);
  set.SetSectionRef("half", half);
  set.SetSectionRef("unknown", unknown);
  // None of the three may throw: incomplete and unknown single sections are skipped quietly, and
  // the valid one is still written.
  agent_.SendToVorn(set, Writable(t));
  EXPECT_EQ(Stored(t, "single").refs.at(0).key, rod_);
  EXPECT_EQ(Stored(t, "half").refs.at(0).key, tube_);     // no aft section: nothing set
  EXPECT_EQ(Stored(t, "unknown").refs.at(0).key, tube_);  // no such section: nothing set

  BrennVorn::SectionRefValue taperedUnknown;
  taperedUnknown.SetTapered(true);
  taperedUnknown.SetForeSectionId(rod);
  taperedUnknown.SetAftSectionId(9);
  // A separate set, so that the expected exception cannot disturb the three results checked above.
  Attributes tapered;
  tapered.SetSectionRef("tapered unknown", taperedUnknown);
  try {
    agent_.SendToVorn(tapered, Writable(t));
    ADD_FAILURE() << "a tapered beam with an unknown section id must fail";
  } catch (const BrennVorn::Exception& e) {
    // Message and value are those thrown by VornSectionOf in HeldEntities, so the agent passes the
    // link's exception on unchanged.
    EXPECT_EQ(e.Message(), "Invalid section id");
    EXPECT_EQ(e.ValueText(), "9");
  }
}

TEST_F(AgentEntityTest, ReadingsFindTheirEntitiesAndNeedTheirManagersOnlyThen) {
  const int t = Table()
                    .MaterialRef("inherited", EntityRef())
                    .Inherited(12, Material(copper_), EntityRef(), false, false)
                    .PhysicalRef("laminate", Ref(standin::Family::Physical, laminate_))
                    .PhysicalRef("shell", Ref(standin::Family::Physical, shell_))
                    .SsmoArray("ssmos", {Ssmo(orbit_), EntityRef(), Ssmo(orbit_)})
                    .MaterialRef("material", Material(aluminium_))
                    .GroupRef("group", Ref(standin::Family::Group, group_))
                    .DofSetRef("dofs", Ref(standin::Family::DofSet, dofSet_))
                    .Key();
  int material = 0;
  int csys = 0;
  ASSERT_TRUE(agent_.GetInheritedMatId(Prop(t, "inherited"), 12, material, csys));
  // Copper is the first material this test meets, so it gets id 1 although it was created with
  // number 2. The lookup must pass 12, the number the inherited entry was built with.
  EXPECT_EQ(material, 1);
  // The variable started at 0, so the -1 for a missing orientation was written by the getter.
  EXPECT_EQ(csys, -1);
  EXPECT_EQ(held_.NameOf(1), "Copper");

  bool inherited = false;
  ASSERT_TRUE(agent_.GetPhysicalFlag(Prop(t, "laminate"), inherited));
  EXPECT_TRUE(inherited);
  // The flag is still true from the laminate, so this also shows that the getter writes false and
  // does not merely leave the variable alone.
  ASSERT_TRUE(agent_.GetPhysicalFlag(Prop(t, "shell"), inherited));
  EXPECT_FALSE(inherited);

  // The 7 is put in beforehand to show that the getter appends and does not clear the vector.
  std::vector<int> ids{7};
  ASSERT_TRUE(agent_.GetSsmoIdArray(Prop(t, "ssmos"), ids));
  // Orbit appears twice with the same id 1, and the empty slot between them adds no entry, so
  // three slots give two ids.
  EXPECT_EQ(ids, (std::vector<int>{7, 1, 1}));

  // An agent with no managers linked. Each getter below has a real reference to resolve, and its
  // error names both the getter and the property, which tells the reader which link was not set.
  const AttVornAgent bare;
  int id = 0;
  ExpectThrowsNaming([&] { bare.GetAssignedMatId(Prop(t, "material"), id); },
                     "AttVornAgent::GetAssignedMatId w/NULL matMgr", "material");
  ExpectThrowsNaming([&] { bare.GetInheritedMatId(Prop(t, "inherited"), 12, material, csys); },
                     "AttVornAgent::GetInheritedMatId w/NULL matMgr", "inherited");
  ExpectThrowsNaming([&] { bare.GetPhysPropId(Prop(t, "shell"), id, -1); },
                     "AttVornAgent::GetPhysPropId w/NULL ppMgr", "shell");
  ExpectThrowsNaming([&] { bare.GetGroupId(Prop(t, "group"), id); },
                     "AttVornAgent::GetGroupId w/NULL grpMgr", "group");
  ExpectThrowsNaming([&] { bare.GetDofSetId(Prop(t, "dofs"), id); },
                     "AttVornAgent::GetDofSetId w/NULL dofSetMgr", "dofs");
}

}  // namespace
