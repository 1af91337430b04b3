// The modeling-object manager against the stand-in host: loading, typed reads
// through the agent, the record's direct host questions, the agent's links, and
// sending into the FEM and SIM parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/managers/sections/ManagerTestSupport.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "host/HostFixture.h"
#include "support/ExpectException.h"

using brenn_test::ExpectException;
using BrennVorn::Attributes;
using BrennVorn::AttVornAgent;
using BrennVorn::Ssmo;
using BrennVorn::SsmoIterator;
using BrennVorn::SsmoManager;
using Trel::Caeapi::ISsmoManager;
using Trel::Caeapi::Ptr;
namespace dims = standin::dims;

namespace {

// Every record's id, name and host label, in record order.
std::vector<std::string> Listing(SsmoManager& manager) {
  std::vector<std::string> rows;
  // The walk is bounded by comparing Index() with Size(), since reading a record at Size() throws.
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) {
    rows.push_back(std::to_string(it.Id()) + " " + it.Name() + " label " +
                   std::to_string(it.Record().HostLabel()));
  }
  return rows;
}

// Builds the manager with an agent that links back to it, as the model does.
struct LinkedManager {
  // The manager takes the agent when it is built, and the agent gets its pointer to the manager
  // afterwards. Both directions are needed before a property that refers to another object can be
  // read as an id.
  LinkedManager() : agent(std::make_shared<AttVornAgent>()), manager(agent) {
    agent->SetSsmoManager(&manager);
  }
  // The agent is shared and may outlive this struct, so its plain pointer is cleared while the
  // manager still exists.
  ~LinkedManager() { agent->SetSsmoManager(nullptr); }
  // Declared before the manager because members are built in order of declaration, and the
  // manager's constructor receives this agent.
  std::shared_ptr<AttVornAgent> agent;
  SsmoManager manager;
};

// Sets up a SIM part with four objects, labelled 4, 9, 4 and 3, the last not loaded, above a FEM
// part that has none. The labels are chosen for loading: one repeats and one must not appear. The
// manager is linked with its agent but starts empty, so each test loads or adds its own records.
class SsmoHostTest : public HostTest {
 protected:
  void SetUp() override {
    auto fem = host_.Build().Fem("/w/orbit.fem");
    auto sim = host_.Build().Sim("/w/orbit.sim", fem);
    auto stat = sim.Ssmo(4, "first", "Thermostat", 2);
    // AtDefault() marks Mode, the property added just before it, and not Set Point. The default
    // questions below depend on that difference.
    stat.Int("Mode", 2).AtDefault().Double("Set Point", 300.0, dims::Temperature());
    stat.Text("Comment", "hot").NeutralName("comment");
    sim.Ssmo(9, "nine", "Orbital Tracker").SsmoRef("Follows", stat);
    sim.Ssmo(4, "again", "Thermostat");
    sim.Ssmo(3, "hidden", "Layer").NotLoaded();
    // Objects created by a send get their properties from this template, so a Thermostat sent
    // without values still has a Mode that can be written later.
    host_.Build()
        .Template("ssmo", "Thermostat")
        .Int("Mode", 0)
        .Double("Set Point", 0, dims::Temperature());
  }

  Ptr<ISsmoManager> SimManager() { return Master()->WorkSim()->SsmoManager(); }
  Ptr<ISsmoManager> FemManager() { return Master()->WorkFemForWrite()->SsmoManagerForWrite(); }
  int SimKey() { return host_.Query().WorkSim()->key; }
  int FemKey() { return host_.Query().WorkFem()->key; }

  LinkedManager linked_;
  // A short name for the manager inside linked_, which is declared first and therefore exists when
  // this reference is bound.
  SsmoManager& manager_ = linked_.manager;
};

TEST_F(SsmoHostTest, LoadSkipsObjectsNotLoadedAndRenumbersDuplicateLabels) {
  // The load sorts and renumbers as well: the second object labelled 4 becomes 9 + 1 = 10 while
  // its record still reports the host's label 4. "hidden" is left out and its label 3 stays
  // unused.
  ASSERT_EQ(manager_.InitializeFromVorn(SimManager()), 0);
  // Only the repeated label moves, above the largest: "nine" keeps the id that
  // references to it use.
  EXPECT_EQ(Listing(manager_),
            (std::vector<std::string>{"4 first label 4", "9 nine label 9", "10 again label 4"}));
  const Ssmo& first = manager_.At(0);
  EXPECT_EQ(first.TypeName(), "Thermostat");
  EXPECT_EQ(first.Kind(), 2);
  EXPECT_EQ(first.Side(), Ssmo::kSimSide);
  EXPECT_EQ(manager_.MaxId(), 10);
  EXPECT_EQ(manager_.Find(9).TypeName(), "Orbital Tracker");
}

TEST_F(SsmoHostTest, TypedReadsGoThroughTheAgentAndResolveModelingObjects) {
  ASSERT_EQ(manager_.InitializeFromVorn(SimManager()), 0);
  SsmoIterator stat = manager_.Find(4);
  SsmoIterator tracker = manager_.Find(9);
  EXPECT_EQ(stat.GetI("Mode"), 2);
  EXPECT_DOUBLE_EQ(stat.GetD("Set Point", -1.0), 300.0);
  // A property that refers to a modeling object reads as the id of that object's record. The agent
  // finds it through its link to the manager, here 4 for "first".
  EXPECT_EQ(tracker.GetI("Follows"), 4);
  EXPECT_EQ(stat.GetS("Comment"), "hot");
  // The three are Mode, Set Point and Comment. The reference was read through the other iterator
  // and is kept with that record.
  EXPECT_EQ(stat.Attribs().Size(), 3);
  // The record answers the same questions for itself.
  EXPECT_EQ(manager_.At(0).GetI("Mode"), 2);
}

// Default state and neutral names are asked of the host object directly. A property that is
// missing, one of the wrong type and an absent table each fail with a message of their own.
TEST_F(SsmoHostTest, RecordQuestionsToTheHostObject) {
  ASSERT_EQ(manager_.InitializeFromVorn(SimManager()), 0);
  SsmoIterator stat = manager_.Find(4);
  EXPECT_TRUE(stat.AtDefaultI("Mode"));
  EXPECT_FALSE(stat.AtDefaultD("Set Point"));
  EXPECT_EQ(stat.NameFromNeutralName("comment"), "Comment");
  // AtDefaultI and AtDefaultD word the missing property differently, so the cases follow each
  // method and not a common text.
  managers_test::ExpectFailures({
      {[&] { stat.AtDefaultI("Gain"); }, "Null solution property", "Gain"},
      {[&] { stat.AtDefaultD("Gain"); }, "Null ssmo property", "Gain"},
      {[&] { stat.NameFromNeutralName("gain"); }, "Null ssmo property", "gain"},
      {[&] { stat.AtDefaultI("Set Point"); }, "Property is not an integer", "Set Point"},
      {[&] { stat.AtDefaultD("Mode"); }, "Property is not a double", "Mode"},
  });
  host_.Inject().Absent("ISsmo::PropertyTable");
  ExpectException([&] { stat.AtDefaultI("Mode"); }, "Null ssmo property table", nullptr);
  ExpectException([&] { stat.NameFromNeutralName("comment"); }, "Null ssmo property table",
                  nullptr);
  // With the table gone, the lookup through the manager gives an empty handle and does not throw
  // like the questions above.
  EXPECT_FALSE(manager_.vornpt("Mode", 0));
}

TEST_F(SsmoHostTest, HostObjectsMapToIdsOfLoadedRecordsOnly) {
  // This record has no host object and sorts ahead of the loaded ones, so a record's position no
  // longer equals its host index. A lookup that mixed the two up would return the wrong id.
  manager_.Add(1, "added", "Thermostat", Attributes(), Ssmo::kSimSide);
  ASSERT_EQ(manager_.InitializeFromVorn(SimManager()), 0);
  const auto view = SimManager();
  EXPECT_EQ(manager_.IdOfVornSsmo(view->Ssmo(1)), 9);
  // The object at host index 2 carries label 4 but is known by its new id 10, so the lookup goes
  // by the object and not by its label.
  EXPECT_EQ(manager_.IdOfVornSsmo(view->Ssmo(2)), 10);
  // An object the manager did not load (IsLoaded false) has no id.
  EXPECT_EQ(manager_.IdOfVornSsmo(view->Ssmo(3)), -1);
  // HostSsmo() answers for objects created by a send; a loaded record does not count as sent.
  EXPECT_FALSE(manager_.HostSsmo(4));
}

TEST_F(SsmoHostTest, EachSendCreatesTheRecordsOfItsSide) {
  Attributes values;
  values.SetI("Mode", 5);
  manager_.Add(12, "", "Thermostat", values, Ssmo::kSimSide);
  manager_.Add(3, "fem object", "Layer", Attributes(), Ssmo::kFemSide);
  // The SIM part already holds the fixture's objects, so the check that the FEM send leaves it
  // alone needs this earlier count.
  const size_t simBefore = host_.Query().Ssmos(SimKey()).size();

  // Only the record on the FEM side goes over. Record 12 waits for the SIM send and has no created
  // object until then.
  ASSERT_EQ(manager_.SendToVornFem(FemManager()), 0);
  ASSERT_EQ(host_.Query().Ssmos(FemKey()).size(), 1u);
  EXPECT_EQ(host_.Query().Ssmos(SimKey()).size(), simBefore);
  EXPECT_EQ(host_.Query().Ssmos(FemKey())[0]->name, "fem object");
  EXPECT_EQ(host_.Query().Ssmos(FemKey())[0]->label, 3);
  EXPECT_FALSE(manager_.HostSsmo(12));

  ASSERT_EQ(manager_.SendToVornSim(SimManager()), 0);
  // The object's name on the host is made from the type name and the id, joined by an underscore.
  const auto* created = host_.Query().Ssmo("Thermostat_12");
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->label, 12);
  EXPECT_EQ(host_.Query().Prop(created->key, "Mode")->integer, 5);
  EXPECT_EQ(host_.Query().Created("Ssmo").size(), 2u);
  EXPECT_EQ(manager_.HostSsmo(12)->Name(), std::string("Thermostat_12"));
  // Sending leaves the records' own host objects as they were.
  EXPECT_FALSE(manager_.Find(12).Record().VornSsmo());

  Attributes later;
  later.SetI("Mode", 7);
  // The update goes to the object remembered from the send and overwrites its Mode, 5 becoming 7,
  // without creating another.
  EXPECT_EQ(manager_.SendAttributesToVorn(12, later), 0);
  EXPECT_EQ(host_.Query().Prop(created->key, "Mode")->integer, 7);
  // An id without a created object is passed over and reported as success, unlike an object whose
  // table cannot be had.
  EXPECT_EQ(manager_.SendAttributesToVorn(99, later), 0);
}

TEST_F(SsmoHostTest, RefusalsAreReportedAndEarlierObjectsRemembered) {
  manager_.Add(1, "one", "Thermostat", Attributes(), Ssmo::kSimSide);
  manager_.Add(2, "two", "Thermostat", Attributes(), Ssmo::kSimSide);
  // Both records are on the SIM side, so the second creation in the combined send is the one for
  // record 2.
  host_.Inject().Refuse("ISsmoManager::CreateSsmo").Nth(2);
  EXPECT_EQ(manager_.SendToVorn(FemManager(), SimManager()), -1);
  EXPECT_TRUE(manager_.HostSsmo(1));
  EXPECT_FALSE(manager_.HostSsmo(2));

  host_.Inject().Absent("ISsmo::PropertyTableForWrite");
  // Record 1 was created above, so the call gets as far as asking for the table, and its absence
  // gives -1 even though there are no attributes to write.
  EXPECT_EQ(manager_.SendAttributesToVorn(1, Attributes()), -1);
  SsmoManager noTable;
  noTable.Add(3, "three", "Thermostat", Attributes(), Ssmo::kFemSide);
  EXPECT_EQ(noTable.SendToVornFem(FemManager()), -1);
  // An object counts as sent once its property table was available, so a failed record is not
  // remembered.
  EXPECT_FALSE(noTable.HostSsmo(3));
  // The combined send needs both parts' managers.
  EXPECT_EQ(noTable.SendToVorn(FemManager(), nullptr), -1);
}

// The properties of each type, in the host's units; a target host gets them with
// default values as the templates of created objects.
template <class Builder>
Builder& TrackerProperties(Builder& builder, double rate) {
  // Enabled follows from the rate: a template built with 0.0 is disabled, so an enabled tracker in
  // the target shows that the boolean was sent.
  return builder.Double("Rate", rate, dims::Angle()).Bool("Enabled", rate > 0);
}
template <class Builder>
Builder& JointProperties(Builder& builder, int axis) {
  // The builder is returned so that a caller can chain further properties, as the joint's template
  // does with its reference.
  return builder.Int("Axis", axis).Text("Comment", axis > 0 ? "pivot" : "");
}

// Two trackers and a joint that refers to one of them pass from one host through the manager into
// another. The reference becomes an id on reading and a reference to the target's own object on
// sending.
TEST(SsmoRoundTripTest, LoadThenSendReproducesTheModelingObjects) {
  standin::Host source;
  auto sourceSim = source.Build().Sim("/w/source.sim", source.Build().Fem("/w/source.fem"));
  auto tracker = sourceSim.Ssmo(2, "Tracker", "Orbital Tracker");
  TrackerProperties(tracker, 1.5);
  auto joint = sourceSim.Ssmo(5, "Joint", "Articulation Joint");
  JointProperties(joint, 2);
  joint.SsmoRef("Tracker", tracker);
  auto spare = sourceSim.Ssmo(8, "Spare", "Orbital Tracker");
  // A second tracker with another rate shows that objects of one type do not receive each other's
  // values.
  TrackerProperties(spare, 0.25);

  standin::Host target;
  target.Build().Sim("/w/target.sim", target.Build().Fem("/w/target.fem"));
  auto trackerTemplate = target.Build().Template("ssmo", "Orbital Tracker");
  TrackerProperties(trackerTemplate, 0.0);
  auto jointTemplate = target.Build().Template("ssmo", "Articulation Joint");
  JointProperties(jointTemplate, 0).SsmoRef("Tracker", standin::EntityRef());

  // The link between agent and manager is needed in both directions here, to read the joint's
  // reference as an id and to send it as an object.
  LinkedManager linked;
  SsmoManager& manager = linked.manager;
  ASSERT_EQ(manager.InitializeFromVorn(source.Master()->WorkSim()->SsmoManager()), 0);
  // These reads bring the values into the records. What is not read is not sent, and the target
  // would keep its template's values.
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) {
    if (it.TypeName() == "Orbital Tracker") {
      it.GetD("Rate", 0.0);
      it.GetB("Enabled");
    } else {
      it.GetI("Axis");
      it.GetS("Comment");
      // The reference is read as an integer and gives 2, the id of "Tracker".
      it.GetI("Tracker");
    }
  }
  // Both managers are passed because the combined send fails without either, although the loaded
  // records all belong to the SIM side.
  ASSERT_EQ(manager.SendToVorn(target.Master()->WorkFemForWrite()->SsmoManagerForWrite(),
                               target.Master()->WorkSim()->SsmoManager()),
            0);

  managers_test::ExpectCopied(
      source, target,
      [](standin::Host& host) { return host.Query().SsmosText(host.Query().WorkSim()->key); },
      "Ssmo", 3);
}

}  // namespace
