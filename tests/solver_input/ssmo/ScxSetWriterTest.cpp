// The set list: groups with elements and groups that modeling objects name, read
// back from the XML.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/core/Exception.h"
#include "solver_input/ssmo/ScxSetWriter.h"
#include "tests/solver_input/ssmo/SsmoFixture.h"

namespace BrennVorn {
namespace {

using namespace ssmo_test;

// The tests add groups to fem_ and objects to sim_, and the model loads on the first call of
// SetList or SetIds.
class ScxSetWriterTest : public SsmoTest {
 protected:
  Brenn::XmlElement SetList(int solverCode, int solutionCode) {
    if (!model_) Load();
    return ScxSetWriter(*model_).WriteSetList(solverCode, solutionCode);
  }
  // The uid of every set written.
  std::vector<std::string> SetIds(int solverCode, int solutionCode) {
    std::vector<std::string> ids;
    auto list = Parse(SetList(solverCode, solutionCode));
    for (const XmlNode* set : list->All("Set")) ids.push_back(set->Attr("uid"));
    return ids;
  }
};

TEST_F(ScxSetWriterTest, GroupsWithElementsAreWrittenWithTheirEscapedNames) {
  fem_.Group(1, "left < right").Elements({11, 12});
  // A group that holds nodes but no elements, and that no object names, gets no set.
  fem_.Group(2, "nodes only").Nodes({1, 2});
  EXPECT_EQ(
      "<SetList>\n"
      "  <Set uid=\"1\" uname=\"left &lt; right\">\n"
      "    <Selection step=\"1\" class=\"Elements\">\n"
      "      <_>11</_>\n"
      "      <_>12</_>\n"
      "    </Selection>\n"
      "  </Set>\n"
      "</SetList>\n",
      Text(SetList(1, 1)));
}

TEST_F(ScxSetWriterTest, EmptyGroupNamedByAThermostatIsWrittenOnce) {
  auto sensor = fem_.Group(5, "sensor");
  sim_.Ssmo(1, "A", "Thermostat").GroupRef("Sensor", sensor);
  sim_.Ssmo(2, "B", "Thermostat").GroupRef("Sensor", sensor);
  // Two thermostats name group 5, yet one set is written; with no elements in the group, its
  // Selection stays as an empty element.
  auto list = Parse(SetList(1, 2));
  ASSERT_EQ(1u, list->children.size());
  EXPECT_EQ("5", list->children[0]->Attr("uid"));
  const XmlNode* selection = list->children[0]->First("Selection");
  ASSERT_NE(nullptr, selection);
  EXPECT_TRUE(selection->children.empty());
  // Mapping solutions take no thermostat sensors.
  EXPECT_TRUE(SetIds(1, 10).empty());
}

TEST_F(ScxSetWriterTest, ControllerSensorsCountOnlyForTheirSolutions) {
  auto fanSensor = fem_.Group(3, "fan sensor");
  auto heaterSensor = fem_.Group(4, "heater sensor");
  sim_.Ssmo(1, "Fan", "Fan Speed Controller").GroupRef("Temperature Sensor", fanSensor);
  sim_.Ssmo(2, "Heater", "Active Heater Controller").GroupRef("Temperature Sensor", heaterSensor);
  // The fan sensor counts for 1/4, the heater sensor for 1/2, both for 3/6 and neither for 1/1.
  // The groups hold no elements, so being named is the sole reason they are written.
  EXPECT_EQ((std::vector<std::string>{"3"}), SetIds(1, 4));
  EXPECT_EQ((std::vector<std::string>{"4"}), SetIds(1, 2));
  EXPECT_EQ((std::vector<std::string>{"3", "4"}), SetIds(3, 6));
  EXPECT_TRUE(SetIds(1, 1).empty());
}

TEST_F(ScxSetWriterTest, GenericEntitiesNameTheSetsTheySwitchOn) {
  auto first = fem_.Group(6, "first");
  auto second = fem_.Group(7, "second");
  // A switch goes with the group of the same number: set 1 is off, so group 6 is left out, and set
  // 2 brings in group 7.
  sim_.Ssmo(1, "Entity", "Generic Entity")
      .Bool("Element Set 1", false)
      .GroupRef("Select Set 1", first)
      .Bool("Element Set 2", true)
      .GroupRef("Select Set 2", second);
  // A switch that is on without a group to select adds no set and throws nothing. Generic entities
  // count even for the pair 0/0.
  sim_.Ssmo(2, "Half", "Generic Entity").Bool("Element Set 1", true);
  EXPECT_EQ((std::vector<std::string>{"7"}), SetIds(0, 0));
}

TEST_F(ScxSetWriterTest, SensorThatIsNoGroupEndsTheWriting) {
  // The sensor is read to find its group, so a text in its place throws instead of being skipped.
  sim_.Ssmo(1, "A", "Thermostat").Text("Sensor", "left wall");
  EXPECT_THROW(SetList(1, 1), Exception);
}

}  // namespace
}  // namespace BrennVorn
