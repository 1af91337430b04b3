/*
 * Checks SendToVorn, which writes the records of an attribute set onto the host properties of the
 * same names. RoundTripTest fills a set by reading one host table, sends it to a blank one and
 * compares the two. The other tests make sets by hand and look at the stored property, the thrown
 * message or the log. Values travel in millimetres and are turned back into the host's inches on
 * sending. Table records refer to tables kept outside the set, so those must stay alive until the
 * send is over.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "brenn_api/access/agent/AgentFixture.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "tests/support/LogCapture.h"

namespace {

using BrennVorn::Attributes;
using BrennVorn::AttVornAgent;
using standin::EntityRef;
namespace dims = standin::dims;

class AgentSendTest : public AgentTest {
 protected:
  // The property as the host keeps it, as text.
  std::string Shown(int tableKey, const char* name) {
    // One string covers values with several parts, such as the two flags and two vectors of a
    // section offset.
    return standin::RenderValue(host_.Query().Data(), Stored(tableKey, name));
  }
};

// Every property kind the agent reads and writes, with distinct values in the
// source and blank ones in the fresh target. Host units are inches.
class RoundTripTest : public AgentSendTest {
 protected:
  // Both forms use the same property names, because the send finds its target by name. A property
  // added here also needs a reading in ReadAll, or the target stays blank and the comparison
  // fails.
  template <class Builder>
  int Build(Builder table, bool source) {
    // Multiplying by v turns the source's numbers into zeros for the target, so a value that was
    // not sent cannot look equal.
    const double v = source ? 1.0 : 0.0;
    // The two systems differ in label, kind, origin and axes, so the target's frame can match only
    // if the send replaced it.
    const auto frame =
        source ? Fem().Csys(3, standin::CsysType::Cylindrical, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0})
               : Fem().Csys(4, standin::CsysType::Rectangular, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    const auto cp =
        Fem().FieldTable(source ? "Cp" : "blank", {{"Temperature", dims::Temperature()}},
                         {{"Cp", dims::Length()}}, {{273, 1.0 * v}, {373, 2.0 * v}});
    table.Bool("flag", source)
        .Int("count", source ? 7 : 0)
        .Double("length", 2.0 * v, dims::Length())
        .ScalarField("area", 3.0 * v, dims::Area())
        .DoubleField("width", 0.5 * v, dims::Length())
        .VectorField("velocity", {v, 2 * v, 0}, dims::Velocity())
        .Field("field", cp)
        .Text("title", source ? "Plate" : "")
        .MultiText("notes",
                   source ? std::vector<std::string>{"a", "b"} : std::vector<std::string>{})
        .DateTime("when", source ? 2009 : 1900, 3, 7, 14, 5, 9, 42)
        .Vector("direction", {0, v, 0})
        .VectorPoints("arrow", {0, 0, v}, {v, 0, v})
        .Point("point", {v, 2 * v, 3 * v})
        .Axis("axis", {v, 0, 0}, {0, 0, v})
        .DoubleArray("lengths", source ? std::vector<double>{1, 2, 4} : std::vector<double>{},
                     dims::Length())
        .IntArray("ids", source ? std::vector<int>{4, 5} : std::vector<int>{})
        .MenuText("choice", {"a", "b"}, source ? "b" : "a")
        .CsysRef("frame", frame)
        .CsysRef("no frame", EntityRef())
        .RowColTable("cells", {{v, 2 * v}, {3 * v, 4 * v}}, {dims::Length(), dims::Area()})
        .SectionOrientation("orientation", false, {0, v, 0}, 0)
        .SectionOffset("offset", true, false, {v, 2 * v, 3 * v}, {4 * v, 5 * v, 6 * v});
    // The flag calls mark the property added last.
    if (source) {
      // In the source "curve" is a table, and "scaled" and "gravity" are driven by one.
      table.Table("curve", {{0, 1}, {1, 2}}, dims::Time(), dims::Length())
          .ScalarField("scaled", 0, dims::Length())
          .AsTable(cp, {2, 1, 1})
          .VectorField("gravity", {0, 0, 0}, dims::Length())
          .AsTable(cp, {1, 2, 3});
    } else {
      // The target holds plain constants under the same three names, so the send has to turn each
      // of them into a table and, for the two fields, bring the scale factors along.
      table.Double("curve", 0, dims::Length())
          .ScalarField("scaled", 0, dims::Length())
          .VectorField("gravity", {0, 0, 0}, dims::Length());
    }
    return table.Key();
  }

  // Reads every property into an attribute set the way the typed getters store
  // them; the tables the records refer to live in tables_.
  Attributes ReadAll(int t) {
    // The checks here are EXPECT and not ASSERT because gtest's ASSERT macros can be used only in
    // functions returning void. A failed reading is therefore reported, but the set is still
    // filled with whatever the variable holds.
    Attributes set;
    bool b = false;
    int i = 0;
    double d = 0;
    std::string s;
    std::vector<double> v;
    std::vector<double> w;
    std::vector<int> ints;
    std::vector<std::string> strings;
    EXPECT_TRUE(agent_.GetBool(Prop(t, "flag"), b));
    set.SetB("flag", b);
    EXPECT_TRUE(agent_.GetInteger(Prop(t, "count"), i));
    set.SetI("count", i);
    for (const char* name : {"length", "area", "width"}) {
      // Passing the mark as the answer for an unset value lets the set carry "not set" on to the
      // send.
      EXPECT_TRUE(agent_.GetDouble(Prop(t, name), d, -777777.0));
      set.SetD(name, d);
    }
    for (const char* name : {"velocity", "direction", "point", "axis"}) {
      // The getter is picked by the first letter: p for a point, a for an axis, anything else for
      // a vector. A new name in this list must fit that, or it is read by the wrong getter.
      EXPECT_TRUE(name[0] == 'p'   ? agent_.GetPoint(Prop(t, name), v)
                  : name[0] == 'a' ? agent_.GetAxis(Prop(t, name), v)
                                   : agent_.GetVector(Prop(t, name), v));
      set.SetVector(name, v, 0);
    }
    EXPECT_TRUE(agent_.GetVectorByPoints(Prop(t, "arrow"), v, w));
    set.SetVectorByPoints("arrow", v, w);
    EXPECT_TRUE(agent_.GetDoubleArray(Prop(t, "lengths"), v));
    set.SetVector("lengths", v, 6);
    EXPECT_TRUE(agent_.GetIntegerArray(Prop(t, "ids"), ints));
    set.SetIA("ids", ints);
    for (const char* name : {"title", "choice"}) {
      // A menu property is read as the text of its current choice, "b" in the source.
      EXPECT_TRUE(agent_.GetString(Prop(t, name), s));
      set.SetS(name, s.c_str());
    }
    EXPECT_TRUE(agent_.GetMultiString(Prop(t, "notes"), strings));
    set.SetMS("notes", strings);
    BrennVorn::DateTime when;
    EXPECT_TRUE(agent_.GetDateTime(Prop(t, "when"), when));
    set.SetDateTime("when", when);
    for (const char* name : {"frame", "no frame"}) {
      // For "no frame" the reading succeeds with b false and i at -1; storing both keeps "no
      // system" apart from the global system, whose id is 0.
      EXPECT_TRUE(agent_.GetCsysAssigned(Prop(t, name), b, i));
      set.SetCsysId(name, i, b);
    }
    BrennVorn::RowColTable cells;
    EXPECT_TRUE(agent_.GetRowColTable(Prop(t, "cells"), cells));
    set.SetRowColTable("cells", cells);
    BrennVorn::SectionOrientationValue orientation;
    EXPECT_TRUE(agent_.GetSectionOrientation(Prop(t, "orientation"), orientation));
    set.SetSectionOrientation("orientation", orientation);
    BrennVorn::SectionOffsetValue offset;
    EXPECT_TRUE(agent_.GetSectionOffset(Prop(t, "offset"), offset));
    set.SetSectionOffset("offset", offset);
    for (const char* name : {"field", "curve"}) {
      // Each reading gets a table of its own, since the set is handed the table's address; one
      // shared variable would leave the records all pointing at the last table read.
      EXPECT_TRUE(agent_.GetTable(Prop(t, name), tables_.emplace_back()));
      set.SetTable(name, &tables_.back());
    }
    for (const char* name : {"scaled", "gravity"}) {
      EXPECT_TRUE(agent_.GetTableScaled(Prop(t, name), tables_.emplace_back(), v));
      set.SetTable(name, &tables_.back(), v);
    }
    return set;
  }

  // A deque leaves its elements where they are when it grows at the end. A vector would move them
  // and leave the addresses already in the set dangling.
  std::deque<BrennVorn::Table> tables_;
};

TEST_F(RoundTripTest, ASetReadFromOneObjectAndSentToAFreshOneLeavesEqualTables) {
  const int source = Build(Table("Source"), true);
  const int target = Build(Table("Target"), false);
  const Attributes set = ReadAll(source);
  // One record for each property that Build adds; a smaller number means that ReadAll missed one.
  ASSERT_EQ(set.Size(), 25);
  // Read into millimetres: the values are no longer the host's.
  EXPECT_DOUBLE_EQ(set.GetDouble("length"), 50.8);

  Sending();
  // The target must end up in host units again: 50.8 goes back as 50.8 / 25.4 = 2.0, the number in
  // the source.
  agent_.SendToVorn(set, Writable(target));
  ExpectSameProperties(source, target);
  // Sending a value also marks the property as specified.
  EXPECT_TRUE(Stored(target, "count").specified);
}

// The "not set" mark of a double is the host's own: the number the host held
// gives way to it; an unset integer sends nothing.
TEST_F(AgentSendTest, OnlyTheValueOfTheRecordsOwnTypeIsSentAndTheMarkUnsetsADouble) {
  const int t = Table("Target")
                    .Double("blank", 5, dims::Length())
                    .Int("unset count", 1)
                    .Int("count", 1)
                    .Double("from integer", 5, dims::Length())
                    .Bool("from double", false)
                    .Int("from flag", 0)
                    .Bool("from count", false)
                    .Key();
  Attributes set;
  set.SetD("blank", -777777.0);
  set.SetI("unset count", -777777);
  // An earlier use left the unset double in the slot; the record is an Integer now.
  set.SetD("count", -777777.0);
  set.SetI("count", 4);
  // Setting a second type under the same name changes the record's type, and only the last one
  // counts: here the integer 127, not the double 9.0.
  set.SetD("from integer", 9.0);
  set.SetI("from integer", 127);
  set.SetB("from double", true);
  set.SetD("from double", 1.0);
  set.SetB("from flag", true);
  set.SetI("from count", 2);
  set.SetI("not in the host", 1);
  // Clears the mark for this record only: the 4 is still sent, but the property ends up not
  // specified.
  set.SetSpecified("count", false);

  Sending();
  agent_.SendToVorn(set, Writable(t));
  EXPECT_TRUE(Stored(t, "blank").unset);
  // The host's 1 survives because the mark in an integer record sends nothing.
  EXPECT_EQ(Shown(t, "unset count"), "1");
  EXPECT_EQ(Shown(t, "count"), "4");
  EXPECT_FALSE(Stored(t, "count").specified);
  EXPECT_TRUE(Stored(t, "from integer").specified);
  // 127 / 25.4 = 5. Had the leftover 9.0 been sent, the number would be about 0.354.
  EXPECT_DOUBLE_EQ(Stored(t, "from integer").number, 5.0);  // 127 mm
  // A double record is not converted for a bool property, and the earlier true in its slot is not
  // used either, so the host's false stays.
  EXPECT_EQ(Shown(t, "from double"), "false");
  EXPECT_EQ(Shown(t, "from flag"), "1");
  // Between integers and flags the send does convert: a true arrives as 1 above, and 2 arrives as
  // true here.
  EXPECT_EQ(Shown(t, "from count"), "true");
  // A record whose name the host lacks does not stop the send; it shows up in the recorder's
  // events.
  EXPECT_EQ(host_.Recorder().Events().back().property, "not in the host");
}

TEST_F(AgentSendTest, ARecordNeedingAMissingManagerStopsTheSendAfterTheRecordsBeforeIt) {
  // One row per manager check: property adds the host property "x", record puts a matching record
  // under that name, and message is what the exception must say.
  struct Case {
    const char* message;
    std::function<void(standin::TableBuilder&)> property;
    std::function<void(Attributes&)> record;
  };
  // The host references are all empty; it is the record's kind that makes the send ask for its
  // manager. The two ssmo rows cover the single and the list form, which share one message.
  const std::vector<Case> cases = {
      {"AttVornAgent::SendToVorn w/NULL matMgr", [](auto& t) { t.MaterialRef("x", EntityRef()); },
       [](Attributes& a) { a.SetMatId("x", 0, false); }},
      {"AttVornAgent::SendToVorn w/NULL csMgr", [](auto& t) { t.CsysRef("x", EntityRef()); },
       [](Attributes& a) { a.SetCsysId("x", 0, true); }},
      {"AttVornAgent::SendToVorn: NULL region manager",
       [](auto& t) { t.RegionRef("x", EntityRef()); },
       [](Attributes& a) { a.SetRegionUid("x", BrennVorn::Uid(0, 3)); }},
      {"AttVornAgent::SendToVorn w/NULL ssmoMgr", [](auto& t) { t.SsmoRef("x", EntityRef()); },
       [](Attributes& a) { a.SetSsmoId("x", 1); }},
      {"AttVornAgent::SendToVorn w/NULL ssmoMgr", [](auto& t) { t.SsmoArray("x", {}); },
       [](Attributes& a) { a.SetSsmoArray("x", {}); }},
      {"AttVornAgent::SendToVorn w/NULL physPropMgr",
       [](auto& t) { t.PhysicalRef("x", EntityRef()); },
       [](Attributes& a) { a.SetPhysPropId("x", 1, false); }},
      {"AttVornAgent::SendToVorn w/NULL grpMgr", [](auto& t) { t.GroupRef("x", EntityRef()); },
       [](Attributes& a) { a.SetGroupId("x", 1); }},
      {"AttVornAgent::SendToVorn w/NULL dofSetMgr", [](auto& t) { t.DofSetRef("x", EntityRef()); },
       [](Attributes& a) { a.SetDofSetId("x", 1); }},
      {"AttVornAgent::SendToVorn w/NULL secMgr", [](auto& t) { t.Section("x", EntityRef()); },
       [](Attributes& a) { a.SetSectionRef("x", BrennVorn::SectionRefValue()); }},
  };
  // Default-constructed, so it has none of the managers.
  const AttVornAgent bare;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // "first" goes in ahead of "x" in both the table and the set, so that it has been sent by the
    // time the throw comes.
    auto table = Table("Target").Int("first", 0);
    c.property(table);
    Attributes set;
    set.SetI("first", 3);
    c.record(set);
    ExpectThrowsNaming([&] { bare.SendToVorn(set, Writable(table.Key())); }, c.message, "x");
    // Nothing is rolled back: values sent before the failing record stay in the host.
    EXPECT_EQ(Shown(table.Key(), "first"), "3");
  }
}

TEST_F(AgentSendTest, CoordinateSystemsGoBackAsTheHostSystemsTheyCameFrom) {
  const auto frame =
      Fem().Csys(3, standin::CsysType::Cylindrical, {1, 2, 3}, {0, 1, 0}, {-1, 0, 0});
  const int t = Table("Target")
                    .CsysRef("frame", EntityRef())
                    .CsysRef("unknown", frame)
                    .CsysRef("added", frame)
                    .Key();
  // Registering the host's own system ties the id to it, which lets the send find the way back.
  const int id = csys_.RegisterVornCsys(Master()->WorkFem()->CsysManager()->CsysOfLabel(3));
  // This one is made from coordinates alone and has no counterpart in the host.
  const int added = csys_.AddNext({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
  Attributes set;
  set.SetCsysId("frame", id, true);
  // No system was registered under 42.
  set.SetCsysId("unknown", 42, true);
  // A system not created in the host has nothing to send.
  set.SetCsysId("added", added, true);
  agent_.SendToVorn(set, Writable(t));
  EXPECT_EQ(Stored(t, "frame").refs.at(0).key, frame.Key());
  // Both properties began with frame and still hold it: an unknown id and a system without a host
  // counterpart leave the reference alone and do not throw.
  EXPECT_EQ(Stored(t, "unknown").refs.at(0).key, frame.Key());
  EXPECT_EQ(Stored(t, "added").refs.at(0).key, frame.Key());
}

// A cell given as the "not set" mark reaches the host as the mark, over the
// number the host held there or in a row the send adds, and each such cell is
// named by its row and column.
TEST_F(AgentSendTest, RowColumnTablesResizeOnlyWhenTheSizesDifferAndKeepTheMarkInTheirCells) {
  const int t = Table("Target")
                    .RowColTable("same", {{1, 2}, {3, 4}}, dims::Length())
                    .RowColTable("grows", {{1, 2}}, dims::Length())
                    .Key();
  // The cells are lengths, so ordinary numbers are scaled on the way in and back on the way out:
  // 20 becomes 508 and then 20 again. The mark must skip both steps; scaled, it would be
  // -19755535.8 and no longer be recognised.
  const int s = Table("Source")
                    .RowColTable("same", {{-777777, 20}, {30, -777777}}, dims::Length())
                    .RowColTable("grows", {{1, 1}, {2, 2}, {3, -777777}}, dims::Length())
                    .Key();
  BrennVorn::RowColTable same;
  BrennVorn::RowColTable grows;
  ASSERT_TRUE(agent_.GetRowColTable(Prop(s, "same"), same));
  ASSERT_TRUE(agent_.GetRowColTable(Prop(s, "grows"), grows));
  Attributes set;
  set.SetRowColTable("same", same);
  set.SetRowColTable("grows", grows);
  Sending();
  std::string log;
  {
    // The capture lasts only for this block, so its text has to be copied out before the block
    // ends.
    LogCapture capture;
    agent_.SendToVorn(set, Writable(t), "Plate");
    log = capture.Text();
  }
  ExpectValues(Stored(t, "same").Cells(), {-777777, 20, 30, -777777});
  EXPECT_EQ(Stored(t, "grows").rows, 3);
  ExpectValues(Stored(t, "grows").Cells(), {1, 1, 2, 2, 3, -777777});
  // Two marks in "same" and one in "grows". The messages count rows and columns from 1, so the
  // last cell of the third row is named as row 3, column 2.
  EXPECT_EQ(agent_.MarkedPositions(), 3);
  for (const char* named : {"property \"same\" of \"Plate\" (Vorn's \"Target\") holds the "
                            "not-set mark -777777 in row 1, column 1 of its table",
                            "property \"same\" of \"Plate\" (Vorn's \"Target\") holds the "
                            "not-set mark -777777 in row 2, column 2 of its table",
                            "property \"grows\" of \"Plate\" (Vorn's \"Target\") holds the "
                            "not-set mark -777777 in row 3, column 2 of its table"})
    EXPECT_NE(log.find(named), std::string::npos) << named << "\n" << log;

  host_.Inject().Refuse("IRowColTableValue::SetNumRows");
  // Three rows against the two in the host force a resize, which is the call made to fail here.
  set.SetRowColTable("same", grows);
  ExpectThrowsNaming([&] { agent_.SendToVorn(set, Writable(t)); },
                     "AttVornAgent::SendToVorn on IRowColTableValue, cannot set size?", "same");
  host_.Inject().Refuse("IRowColTableValue::SetCell");
  // Back to equal sizes: no resize is attempted, so the send gets as far as the cells and fails
  // there.
  set.SetRowColTable("same", same);
  ExpectThrowsNaming([&] { agent_.SendToVorn(set, Writable(t)); },
                     "AttVornAgent::SendToVorn on IRowColTableValue, cannot set value?", "same");
}

TEST_F(AgentSendTest, SectionValuesAndShortVectorsSendWhatTheyHold) {
  const int t = Table("Target")
                    .SectionOffset("offset", false, true, {1, 1, 1}, {2, 2, 2})
                    .SectionOrientation("by reference", true, {1, 0, 0}, 0)
                    .SectionOrientation("cleared", true, {1, 0, 0}, 5)
                    .Point("point", {1, 1, 1})
                    .Axis("axis", {1, 1, 1}, {0, 0, 1})
                    .Key();
  BrennVorn::SectionOffsetValue offset;
  // Only the aft vector is given; the fore vector stays absent from the record.
  offset.SetAftOffset({7, 8, 9});
  BrennVorn::SectionOrientationValue byReference;
  byReference.SetReference(3);
  Attributes set;
  set.SetSectionOffset("offset", offset);
  set.SetSectionOrientation("by reference", byReference);
  set.SetSectionOrientation("cleared", BrennVorn::SectionOrientationValue());
  set.SetIA("point", {1, 2, 3});  // no doubles: too few for a point
  // An axis needs six numbers, origin and direction, so three are too few and the host's axis
  // stays as it was.
  set.SetVector("axis", {1, 2, 3}, 9);
  agent_.SendToVorn(set, Writable(t));
  // The fore vector keeps the host's (1, 1, 1) because the record had none, yet the flags are
  // written: the first was false and is now 1.
  EXPECT_EQ(Shown(t, "offset"), "flags 11 fore (1, 1, 1) aft (7, 8, 9)");
  EXPECT_EQ(Shown(t, "by reference"), "flag 1 vector (1, 0, 0) kind 0 reference 3");
  // An empty orientation is still sent: the host's reference 5 becomes 0, while the vector, which
  // the record lacks, is kept.
  EXPECT_EQ(Shown(t, "cleared"), "flag 1 vector (1, 0, 0) kind 0 reference 0");
  EXPECT_EQ(Shown(t, "point"), "(1, 1, 1)");
  EXPECT_EQ(Shown(t, "axis"), "(1, 1, 1) along (0, 0, 1)");
}

TEST_F(AgentSendTest, AVectorFieldTakesOnlyVectorsAndTablesNeedTheirScaleFactors) {
  const auto cp = Fem().FieldTable("Cp", {{"Temperature", dims::Temperature()}},
                                   {{"Cp", dims::Length()}}, {{273, 1.0}, {373, 2.0}});
  const int t = Table("Target")
                    .VectorField("velocity", {0, 0, 0}, dims::Velocity())
                    .ScalarField("scaled", 0, dims::Length())
                    .Field("field", cp)
                    .Key();
  Attributes set;
  set.SetD("velocity", 1.0);
  // A single number cannot fill a vector field, and the send throws instead of skipping the
  // record.
  EXPECT_THROW(agent_.SendToVorn(set, Writable(t)), Brenn::Invariant);

  BrennVorn::Table table;
  ASSERT_TRUE(agent_.GetTable(Prop(t, "field"), table));
  // The velocity record has to go, or the next sends would throw because of it and not because of
  // the scale factors.
  set.Clear();
  // An explicitly empty list of factors is refused, whereas leaving the argument out, as below, is
  // accepted.
  set.SetTable("scaled", &table, {});
  EXPECT_THROW(agent_.SendToVorn(set, Writable(t)), Brenn::Invariant);
  set.SetTable("scaled", &table);
  agent_.SendToVorn(set, Writable(t));
  // The property refers to the very host table the values were read from, not to a copy of it.
  EXPECT_EQ(Stored(t, "scaled").tableKey, cp.Key());
}

}  // namespace
