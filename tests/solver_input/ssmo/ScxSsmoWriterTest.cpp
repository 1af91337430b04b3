// The property writers of the modeling-object lists, read back from the XML.
#include <gtest/gtest.h>

#include <string>

#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "foundation/core/Exception.h"
#include "solver_input/ssmo/ScxSsmoWriter.h"
#include "tests/solver_input/ssmo/SsmoFixture.h"

namespace BrennVorn {
namespace {

using namespace ssmo_test;

// The tests work below the level of whole lists: they build objects, call single writer methods
// and look at the parent element read back. Object has label 1, so an iterator that starts on the
// first object reaches it.
class ScxSsmoWriterTest : public SsmoTest {
 protected:
  // The object with label 1, built by the test.
  standin::SsmoBuilder Object() { return sim_.Ssmo(1, "Object", "Thermostat"); }

  // Loads the model and writes into a fresh parent with fn(writer, parent, iterator
  // on the first object); returns the parent read back.
  template <class Fn>
  std::unique_ptr<XmlNode> Written(Fn fn) {
    // The model is loaded on each call, so a loop over WrittenProperty starts from a new load
    // every time. The parent is read back after fn returns, when all that fn writes is in it.
    FeModel& model = Load();
    ScxWriter<SsmoIterator> writer(model);
    Brenn::XmlElement parent("Item");
    fn(writer, parent, SsmoIterator(model.GetSsmoManager()));
    return Parse(parent);
  }
  // One property of the first object written with a type and unit code.
  std::unique_ptr<XmlNode> WrittenProperty(const std::string& key, int typeCode, int unitCode) {
    // The key serves both as the property looked up and as the name written. Capturing by
    // reference works because the lambda runs inside Written, before the arguments go out of
    // scope.
    return Written([&](auto& writer, auto& parent, const SsmoIterator& it) {
      writer.WriteProperty(parent, key, key, it, typeCode, unitCode);
    });
  }
};

TEST_F(ScxSsmoWriterTest, MissingPropertyLogsOneWarningAndWritesNothing) {
  Object();
  auto item = WrittenProperty("Gain", 5, -1);
  EXPECT_TRUE(item->children.empty());
  EXPECT_EQ("Vorn Thermal/Flow exporter: Warning, property Gain not found\n", Log());
}

TEST_F(ScxSsmoWriterTest, ValueFormsByTypeCode) {
  auto group = fem_.Group(4, "sensor");
  Object()
      .Double("Unset", 5.0)
      .Unset()
      .Double("Angle", 0.5)
      .Int("Zero", 0)
      .GroupRef("No Group", standin::EntityRef{})
      .GroupRef("Group", group)
      .Text("Label", "a<b")
      .Bool("Flag", true);
  struct Case {
    const char* key;
    int typeCode;
    int unitCode;
    const char* value;
  };
  // "Unset" holds 5.0 yet gives 0 for codes 5 and 14. Unit code 7 turns 0.5 radians into 28.64789
  // degrees, a reference to no group gives -1, and a true flag gives 1.
  const Case cases[] = {
      {"Unset", 5, -1, "0.0000000E+000"},
      {"Unset", 14, -1, "0.0000000E+000"},
      {"Angle", 5, 7, "2.8647890E+001"},
      {"Zero", 1, -1, "0"},
      {"No Group", 17, -1, "-1"},
      {"Group", 17, -1, "4"},
      {"Label", 7, -1, "a<b"},
      {"Flag", 4, -1, "1"},
  };
  for (const Case& c : cases) {
    auto item = WrittenProperty(c.key, c.typeCode, c.unitCode);
    const XmlNode* property = item->Property(c.key);
    ASSERT_NE(nullptr, property) << c.key;
    ASSERT_EQ(1u, property->children.size()) << c.key;
    EXPECT_EQ("Value", property->children[0]->name);
    EXPECT_EQ(c.value, Trimmed(property->children[0]->text)) << c.key << " code " << c.typeCode;
  }
  // An unset value is written as 0 without a warning here, unlike a missing property.
  EXPECT_EQ("", Log());
}

TEST_F(ScxSsmoWriterTest, UnknownTypeCodeLeavesTheNameOnly) {
  Object().Int("Count", 3);
  auto item = WrittenProperty("Count", 99, -1);
  ASSERT_NE(nullptr, item->Property("Count"));
  EXPECT_TRUE(item->Property("Count")->children.empty());
  // The one attribute is the name, so no table type is written either.
  EXPECT_EQ(1u, item->Property("Count")->attributes.size());
}

TEST_F(ScxSsmoWriterTest, TablesWriteTheirVariablesAndAngleFactors) {
  // Two independent variables and one result make an XXYTable, whose x1 and x2 follow the order
  // given here.
  auto byAngle =
      sim_.FieldTable("tilt", {{"Angle", dims::Angle()}, {"Temperature", dims::Temperature()}},
                      {{"Rate", dims::Unitless()}}, {{0.5, 300, 2.0}, {1.0, 310, 3.0}});
  Object().Double("Rate", 0.0).AsTable(byAngle).Text("Plain", "x");
  auto item = WrittenProperty("Rate", 14, -1);
  const XmlNode* property = item->Property("Rate");
  ASSERT_NE(nullptr, property);
  EXPECT_EQ("XXYTable", property->Attr("type"));
  EXPECT_EQ("Angle", property->Attr("x1"));
  EXPECT_EQ("Temperature", property->Attr("x2"));
  auto rows = property->All("_");
  ASSERT_EQ(2u, rows.size());
  // The angle column is converted, 0.5 radians to 28.64789 degrees, while 300 and 2.0 stay. The
  // call passes unit code -1, so the conversion follows from the table's own variable.
  EXPECT_EQ("2.8647890E+001    3.0000000E+002    2.0000000E+000", Trimmed(rows[0]->text));
}

TEST_F(ScxSsmoWriterTest, WrongTypeOfValueEndsTheWriting) {
  Object().Text("Gain", "high");
  // Text under a key written with code 5 throws; it is not logged and skipped like a missing key.
  EXPECT_THROW(WrittenProperty("Gain", 5, -1), Exception);
}

TEST_F(ScxSsmoWriterTest, DescriptionIsOneValueElementBeforeTheProperties) {
  // One line is written without a line end; with two lines both get one, the last included. No
  // lines at all still give an empty Description element.
  const std::vector<std::string> lines[] = {{}, {"cold & dry"}, {"first <line>", "second"}};
  const char* const texts[] = {"", "cold & dry", "first <line>\nsecond\n"};
  for (int label = 1; label <= 3; ++label)
    sim_.Ssmo(label, "Object", "Thermostat")
        .MultiText("description", lines[label - 1])
        .Double("Gain", 2.0);
  FeModel& model = Load();
  ScxWriter<SsmoIterator> writer(model);
  // Index() counts from 0 while the labels start at 1, so texts[it.Index()] matches lines[label -
  // 1].
  for (SsmoIterator it(model.GetSsmoManager()); it.Index() < 3; ++it) {
    Brenn::XmlElement parent("Item");
    // The property goes in first, yet Description is expected ahead of it: WriteDescription puts
    // its element at the front instead of appending it.
    writer.WriteProperty(parent, "Gain", "Gain", it, 5, -1);
    writer.WriteDescription(parent, "description", it);
    auto item = Parse(parent);
    EXPECT_EQ((std::vector<std::string>{"Description", "Property"}), item->ChildNames());
    EXPECT_EQ(texts[it.Index()], item->children[0]->text);
  }
}

TEST_F(ScxSsmoWriterTest, MissingDescriptionIsLogged) {
  Object();
  auto item = Written([](auto& writer, auto& parent, const SsmoIterator& it) {
    writer.WriteDescription(parent, "description", it);
  });
  EXPECT_TRUE(item->children.empty());
  EXPECT_EQ("Vorn Thermal/Flow exporter: Warning, property description not found\n", Log());
}

TEST_F(ScxSsmoWriterTest, ReferencesNameTheTypeOfTheObjectTheyNameAboveZero) {
  auto joint = sim_.Ssmo(2, "Hinge", "Articulation Joint");
  auto lost = sim_.Ssmo(3, "Lost", "Orbit");
  // NotLoaded keeps the orbit out of the model while Object still refers to its id. The references
  // to 0 and 3 are plain integers, which are accepted like a real object reference.
  lost.NotLoaded();
  Object().SsmoRef("Select Joint", joint).Int("No Joint", 0).Int("Lost Joint", 3);
  auto item = Written([](auto& writer, auto& parent, const SsmoIterator& it) {
    writer.WriteModelingObjectReference(parent, "Select Joint", it);
    writer.WriteModelingObjectReference(parent, "No Joint", it);
    writer.WriteModelingObjectReference(parent, "Lost Joint", it);
  });
  const XmlNode* named = item->Property("Select Joint");
  ASSERT_NE(nullptr, named);
  EXPECT_EQ("Articulation Joint", named->Attr("type"));
  EXPECT_EQ("2", Trimmed(named->First("Value")->text));
  const XmlNode* none = item->Property("No Joint");
  ASSERT_NE(nullptr, none);
  EXPECT_FALSE(none->HasAttr("type"));
  EXPECT_EQ("0", Trimmed(none->First("Value")->text));
  // An object the model does not hold: the id without a type, and a warning.
  const XmlNode* lostRef = item->Property("Lost Joint");
  ASSERT_NE(nullptr, lostRef);
  EXPECT_FALSE(lostRef->HasAttr("type"));
  EXPECT_NE(std::string::npos, Log().find("Lost Joint"));
}

TEST_F(ScxSsmoWriterTest, CsysAxesAreTheXAndYVectors) {
  // The origin (1, 2, 3) does not appear in the output; the six numbers are x, then y. The minus
  // of -1 takes one blank of the gap, so three blanks stand there instead of four.
  auto cs = fem_.Csys(5, standin::CsysType::Rectangular, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  Object().CsysRef("material orientation", cs).Int("Not a Csys", 4);
  auto item = Written([](auto& writer, auto& parent, const SsmoIterator& it) {
    writer.WriteCsysAxes(parent, "material orientation", "Material Orientation", it);
    writer.WriteCsysAxes(parent, "Not a Csys", "Not a Csys", it);
    writer.WriteCsysAxes(parent, "Missing", "Missing", it);
  });
  EXPECT_EQ((std::vector<std::string>{"Material Orientation"}), item->PropertyNames());
  EXPECT_EQ(
      "0.0000000E+000    1.0000000E+000    0.0000000E+000   -1.0000000E+000    "
      "0.0000000E+000    0.0000000E+000",
      Trimmed(item->Property("Material Orientation")->First("Value")->text));
  // Only the missing key is reported; the failed read is dropped silently.
  EXPECT_EQ("Vorn Thermal/Flow exporter: Warning, property Missing not found\n", Log());
}

}  // namespace
}  // namespace BrennVorn
