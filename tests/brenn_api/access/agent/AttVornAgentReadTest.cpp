/*
 * Checks what AttVornAgent makes of the host's property values when it reads them. Each test
 * builds a host table, takes its key, looks properties up by name with Prop and hands them to a
 * getter. The returned bool tells whether the getter could answer, and the output parameter
 * carries the converted value or a mark for "none". Host lengths are in inches and come back in
 * millimetres, so many expected numbers hold a factor of 25.4. Coordinate systems are registered
 * in the shared csys_, which makes the expected ids depend on the order of the readings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brenn_api/access/agent/AgentFixture.h"

namespace {

using BrennVorn::AttVornAgent;
using standin::EntityRef;
namespace dims = standin::dims;

// Adds nothing to AgentTest, which supplies agent_, host_, csys_ and the helpers; the type only
// gives these tests a suite name.
class AgentReadTest : public AgentTest {};

TEST_F(AgentReadTest, NumbersArriveInModelUnitsAndUnsetValuesAreMarked) {
  // Unset() acts on the property added just before it, so "no count" and "no length" hold a number
  // (3 and 2.0) that the readings must pass over.
  const int t = Table()
                    .Int("count", 7)
                    .Int("no count", 3)
                    .Unset()
                    .Double("length", 2.0, dims::Length())
                    .Double("no length", 2.0, dims::Length())
                    .Unset()
                    .ScalarField("area", 1.0, dims::Area())
                    .DoubleField("width", 0.5, dims::Length())
                    .DoubleArray("lengths", {1.0, 2.0}, dims::Length())
                    .DoubleArray("none", {}, dims::Length())
                    .IntArray("ids", {4, 5})
                    .Bool("on", true)
                    .Key();
  int integer = 0;
  ASSERT_TRUE(agent_.GetInteger(Prop(t, "count"), integer));
  EXPECT_EQ(integer, 7);
  // An unset integer is still a successful reading: the output becomes the mark -777777, not the 3
  // stored beneath it.
  ASSERT_TRUE(agent_.GetInteger(Prop(t, "no count"), integer));
  EXPECT_EQ(integer, -777777);

  double number = 0;
  // 2.0 inches times 25.4 gives 50.8.
  ASSERT_TRUE(agent_.GetDouble(Prop(t, "length"), number, 0.0));
  EXPECT_DOUBLE_EQ(number, 50.8);
  // The last argument is the caller's own answer for an unset value. It comes back unscaled, so
  // 3.5 stays 3.5.
  ASSERT_TRUE(agent_.GetDouble(Prop(t, "no length"), number, 3.5));
  EXPECT_EQ(number, 3.5);
  // An area takes the length factor twice: 1.0 * 25.4 * 25.4 = 645.16.
  ASSERT_TRUE(agent_.GetDouble(Prop(t, "area"), number, 0.0));
  EXPECT_DOUBLE_EQ(number, 645.16);
  ASSERT_TRUE(agent_.GetDouble(Prop(t, "width"), number, 0.0));
  EXPECT_DOUBLE_EQ(number, 12.7);

  // The vector starts with an entry so that a getter which appended instead of replacing would
  // give three numbers and fail the size check.
  std::vector<double> numbers{9.0};
  ASSERT_TRUE(agent_.GetDoubleArray(Prop(t, "lengths"), numbers));
  EXPECT_EQ(numbers.size(), 2u);
  EXPECT_DOUBLE_EQ(numbers[1], 50.8);
  // An empty array is a value like any other: the call succeeds and clears the two numbers left
  // from the reading before.
  ASSERT_TRUE(agent_.GetDoubleArray(Prop(t, "none"), numbers));
  EXPECT_TRUE(numbers.empty());
  std::vector<int> integers{1};
  ASSERT_TRUE(agent_.GetIntegerArray(Prop(t, "ids"), integers));
  EXPECT_EQ(integers, (std::vector<int>{4, 5}));

  bool flag = false;
  ASSERT_TRUE(agent_.GetBool(Prop(t, "on"), flag));
  EXPECT_TRUE(flag);
}

TEST_F(AgentReadTest, CoordinatesConvertAsLengthsAndDirectionsStayAsTheyAre) {
  const auto cp =
      Fem().FieldTable("v", {{"Time", dims::Time()}}, {{"v", dims::Velocity()}}, {{0, 1}, {1, 2}});
  // AsTable also acts on the property added last, so only "by table" is driven by the table; its
  // constants {1, 1, 1} remain in the builder call to show that they are not what is read.
  const int t = Table()
                    .Point("point", {1, 2, 3})
                    .Axis("axis", {1, 0, 0}, {0, 0, 1})
                    .VectorPoints("arrow", {0, 0, 1}, {1, 0, 1})
                    .Vector("direction", {0, 1, 0})
                    .VectorField("velocity", {1, 0, 2}, dims::Velocity())
                    .VectorField("by table", {1, 1, 1}, dims::Velocity())
                    .AsTable(cp)
                    .Key();
  std::vector<double> out;
  ASSERT_TRUE(agent_.GetPoint(Prop(t, "point"), out));
  ExpectValues(out, {25.4, 50.8, 76.2});
  // An axis is returned as six numbers, the origin and then the direction. Only the first three
  // are lengths, so the origin's 1 becomes 25.4 while the direction's 1 stays 1.
  ASSERT_TRUE(agent_.GetAxis(Prop(t, "axis"), out));
  ExpectValues(out, {25.4, 0, 0, 0, 0, 1});
  std::vector<double> start;
  // Both outputs are positions and both are scaled. The second is the end point itself, not the
  // difference between the points, which would be {25.4, 0, 0}.
  ASSERT_TRUE(agent_.GetVectorByPoints(Prop(t, "arrow"), start, out));
  ExpectValues(start, {0, 0, 25.4});
  ExpectValues(out, {25.4, 0, 25.4});
  ASSERT_TRUE(agent_.GetVector(Prop(t, "direction"), out));
  EXPECT_EQ(out, (std::vector<double>{0, 1, 0}));
  // Vector-field components carry units of their own.
  ASSERT_TRUE(agent_.GetVector(Prop(t, "velocity"), out));
  // A velocity holds one power of length, so 1 and 2 become 25.4 and 50.8, unlike the plain
  // direction above.
  ExpectValues(out, {25.4, 0, 50.8});
  // A vector field driven by a table still reads successfully but yields zeros; callers that need
  // the table have to use GetTableScaled.
  ASSERT_TRUE(agent_.GetVector(Prop(t, "by table"), out));
  EXPECT_EQ(out, (std::vector<double>{0, 0, 0}));
}

TEST_F(AgentReadTest, TextsDatesAndManagedFiles) {
  // Gives the host a managed name with a local path. GetFileName must answer with that path, while
  // "/w/other.dat", which has no such entry, comes back as it stands.
  host_.Inject().ManagedFile("db:plate", "/w/local/plate.dat");
  BrennVorn::Dravin::Create(Master()->Dravin());
  const int t = Table()
                    .Text("title", "Plate")
                    .Text("managed", "db:plate")
                    .Text("plain", "/w/other.dat")
                    .MultiText("notes", {"a\n\nb\n", "", "c"})
                    .DateTime("when", 2009, 3, 7, 14, 5, 9, 42)
                    .Key();
  std::string text;
  ASSERT_TRUE(agent_.GetString(Prop(t, "title"), text));
  EXPECT_EQ(text, "Plate");
  ASSERT_TRUE(agent_.GetFileName(Prop(t, "managed"), text));
  EXPECT_EQ(text, "/w/local/plate.dat");
  ASSERT_TRUE(agent_.GetFileName(Prop(t, "plain"), text));
  EXPECT_EQ(text, "/w/other.dat");

  std::vector<std::string> strings{"old"};
  // Entries are split at line breaks and empty pieces are dropped: "a\n\nb\n" gives a and b, ""
  // gives nothing and "c" stays. The "old" entry is replaced.
  ASSERT_TRUE(agent_.GetMultiString(Prop(t, "notes"), strings));
  EXPECT_EQ(strings, (std::vector<std::string>{"a", "b", "c"}));

  BrennVorn::DateTime when;
  ASSERT_TRUE(agent_.GetDateTime(Prop(t, "when"), when));
  // The text puts the month before the day, and the final 42 is milliseconds, padded to three
  // digits.
  EXPECT_EQ(when.ToString(), "03/07/2009 14:05:09.042");
}

TEST_F(AgentReadTest, TablesAndTheirScaleFactors) {
  const auto cp = Fem().FieldTable("Cp", {{"Temperature", dims::Temperature()}},
                                   {{"Cp", dims::Length()}}, {{273, 1.0}, {373, 2.0}});
  const int t = Table()
                    .Table("curve", {{0, 1}, {1, 2}}, dims::Time(), dims::Length())
                    .ScalarField("scaled", 0, dims::Length())
                    .AsTable(cp, {2, 1, 1})
                    .VectorField("field", {0, 0, 0}, dims::Length())
                    .AsTable(cp, {1, 2, 3})
                    .Field("plain field", cp)
                    .Double("constant", 1.0, dims::Length())
                    .Key();
  // The return value says whether the question could be answered, and isTable is the answer. A
  // constant therefore returns true with isTable false.
  bool isTable = false;
  ASSERT_TRUE(agent_.GetBTable(Prop(t, "curve"), isTable));
  EXPECT_TRUE(isTable);
  ASSERT_TRUE(agent_.GetBTable(Prop(t, "constant"), isTable));
  EXPECT_FALSE(isTable);

  BrennVorn::Table table;
  ASSERT_TRUE(agent_.GetTable(Prop(t, "curve"), table));
  ASSERT_TRUE(table.IsValid());
  // A table held directly by a property takes the property's name; one reached through a field
  // keeps its own, "Cp", as the check further down shows.
  EXPECT_EQ(table.Name(), "curve");
  // Rows count from zero, so row 1 is {1, 2}; its dependent value is a length, 2 * 25.4 = 50.8.
  EXPECT_DOUBLE_EQ(table.DependentRow(1)[0], 50.8);

  // Starts with two entries so that leftovers would show. A scalar field yields only the first of
  // its three factors, a vector field all three, and a field without factors a single 1.
  std::vector<double> factors{7, 7};
  ASSERT_TRUE(agent_.GetTableScaled(Prop(t, "scaled"), table, factors));
  EXPECT_EQ(factors, (std::vector<double>{2}));
  EXPECT_EQ(table.Name(), "Cp");
  ASSERT_TRUE(agent_.GetTableScaled(Prop(t, "field"), table, factors));
  EXPECT_EQ(factors, (std::vector<double>{1, 2, 3}));
  ASSERT_TRUE(agent_.GetTableScaled(Prop(t, "plain field"), table, factors));
  EXPECT_EQ(factors, (std::vector<double>{1}));
  // A constant answers with the host's (absent) table and the factor 1.
  ASSERT_TRUE(agent_.GetTableScaled(Prop(t, "constant"), table, factors));
  EXPECT_EQ(factors, (std::vector<double>{1}));
  // The variable was last filled from "plain field", so an invalid table here shows that the call
  // overwrote it.
  EXPECT_FALSE(table.IsValid());
}

TEST_F(AgentReadTest, RowColumnTablesAndSectionValues) {
  const int t =
      Table()
          .RowColTable("cells", {{1, 2}, {3, -777777}}, {dims::Length(), dims::Unitless()})
          .RowColTable("empty", {})
          .SectionOrientation("orientation", false, {0, 1, 0}, 0)
          .SectionOffset("offset", true, false, {1, 2, 3}, {4, 5, 6})
          .Key();
  BrennVorn::RowColTable cells;
  ASSERT_TRUE(agent_.GetRowColTable(Prop(t, "cells"), cells));
  // The row index comes first and units belong to columns: row 1, column 0 holds 3 inches, read as
  // 76.2, while the unitless 2 in the other column is not scaled.
  EXPECT_DOUBLE_EQ(cells.Get(1, 0, 0), 76.2);
  EXPECT_EQ(cells.Get(0, 1, 0), 2);
  EXPECT_EQ(cells.Get(1, 1, 0), -777777);  // unset: kept as it is
  // Unlike an empty array, an empty row-column table is refused.
  EXPECT_FALSE(agent_.GetRowColTable(Prop(t, "empty"), cells));

  BrennVorn::SectionOrientationValue orientation;
  ASSERT_TRUE(agent_.GetSectionOrientation(Prop(t, "orientation"), orientation));
  EXPECT_FALSE(orientation.Flag());
  EXPECT_EQ(orientation.Vector(), (std::vector<double>{0, 1, 0}));
  BrennVorn::SectionOffsetValue offset;
  ASSERT_TRUE(agent_.GetSectionOffset(Prop(t, "offset"), offset));
  EXPECT_FALSE(offset.SecondFlag());
  // Section offsets are returned as the host holds them, without the 25.4 applied to points.
  EXPECT_EQ(offset.AftOffset(), (std::vector<double>{4, 5, 6}));
}

TEST_F(AgentReadTest, CoordinateSystemsResolveThroughTheManagerAndAreRegisteredOnce) {
  // The first two systems differ only in their label, and the third has the axes and origin of the
  // global system. Matching goes by geometry, so these three give two ids in all.
  const auto cs3 = Fem().Csys(3, standin::CsysType::Rectangular, {1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto cs4 = Fem().Csys(4, standin::CsysType::Rectangular, {1, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const auto global =
      Fem().Csys(8, standin::CsysType::Rectangular, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const int t = Table()
                    .CsysRef("frame", cs3)
                    .CsysRef("same frame", cs4)
                    .CsysRef("global", global)
                    .CsysRef("none", EntityRef())
                    .Int("count", 1)
                    .Key();
  int id = 99;
  ASSERT_TRUE(agent_.GetCS(Prop(t, "frame"), id));
  // Id 0 is already taken by the global system, so the first system registered gets 1.
  EXPECT_EQ(id, 1);
  EXPECT_EQ(csys_.Get(1).Label(), 3);
  EXPECT_DOUBLE_EQ(csys_.Get(1).Origin()[0], 25.4);
  ASSERT_TRUE(agent_.GetCS(Prop(t, "same frame"), id));
  EXPECT_EQ(id, 1);
  ASSERT_TRUE(agent_.GetCS(Prop(t, "global"), id));
  EXPECT_EQ(id, 0);
  ASSERT_TRUE(agent_.GetCS(Prop(t, "frame"), id));
  EXPECT_EQ(id, 1);
  // Four readings have added a single entry beside the global one.
  EXPECT_EQ(csys_.Size(), 2);

  // Both readings fail but leave different ids: -1 for a reference to no system, 0 for a property
  // of another kind.
  EXPECT_FALSE(agent_.GetCS(Prop(t, "none"), id));
  EXPECT_EQ(id, -1);
  EXPECT_FALSE(agent_.GetCS(Prop(t, "count"), id));
  EXPECT_EQ(id, 0);

  bool assigned = true;
  // Here an empty reference is a proper answer, success with assigned false, where GetCS returns
  // false for the same property.
  ASSERT_TRUE(agent_.GetCsysAssigned(Prop(t, "none"), assigned, id));
  EXPECT_FALSE(assigned);
  EXPECT_EQ(id, -1);
  ASSERT_TRUE(agent_.GetCsysAssigned(Prop(t, "frame"), assigned, id));
  EXPECT_TRUE(assigned);
  EXPECT_EQ(id, 1);
  EXPECT_FALSE(agent_.GetCsysAssigned(Prop(t, "count"), assigned, id));
  EXPECT_FALSE(assigned);

  AttVornAgent bare;
  // A default-constructed agent has no managers. "none" refers to no system and the call still
  // throws, so GetCS checks for the manager before it looks at the reference.
  ExpectThrowsNaming([&] { bare.GetCS(Prop(t, "none"), id); }, "AttVornAgent::GetCS w/NULL csMgr",
                     "none");
}

TEST_F(AgentReadTest, ValuesWithoutAnEntityReadAsNoEntityEvenWithoutManagers) {
  const int t = Table()
                    .MaterialRef("material", EntityRef())
                    .SsmoRef("ssmo", EntityRef())
                    .PhysicalRef("physical", EntityRef())
                    .GroupRef("group", EntityRef())
                    .DofSetRef("dofs", EntityRef())
                    .RegionRef("region", EntityRef())
                    .SsmoArray("ssmos", {})
                    .Key();
  // Without managers these calls can succeed only because an empty reference is answered before a
  // manager is needed. Moving the manager check forward would turn each of them into a throw.
  AttVornAgent bare;
  int id = 5;
  ASSERT_TRUE(bare.GetAssignedMatId(Prop(t, "material"), id));
  EXPECT_EQ(id, -1);
  // Resetting to 5 before each call keeps the previous call's -1 from passing as the next one's
  // result.
  id = 5;
  ASSERT_TRUE(bare.GetSsmoId(Prop(t, "ssmo"), id));
  EXPECT_EQ(id, -1);
  id = 5;
  ASSERT_TRUE(bare.GetPhysPropId(Prop(t, "physical"), id, 12));
  EXPECT_EQ(id, -1);
  id = 5;
  ASSERT_TRUE(bare.GetGroupId(Prop(t, "group"), id));
  EXPECT_EQ(id, -1);
  id = 5;
  ASSERT_TRUE(bare.GetDofSetId(Prop(t, "dofs"), id));
  EXPECT_EQ(id, -1);
  // Starts as a set uid so that the check proves the reading cleared it.
  BrennVorn::Uid uid(3, 4);
  ASSERT_TRUE(bare.GetRegionUid(Prop(t, "region"), uid));
  EXPECT_FALSE(uid.IsSet());

  bool inherited = true;
  ASSERT_TRUE(bare.GetMaterialFlag(Prop(t, "material"), inherited));
  EXPECT_FALSE(inherited);
  // The material flag can be read from an empty reference; the physical flag cannot.
  EXPECT_FALSE(bare.GetPhysicalFlag(Prop(t, "physical"), inherited));

  // The list reading needs its manager before it looks at any entry.
  std::vector<int> ids;
  ExpectThrowsNaming([&] { bare.GetSsmoIdArray(Prop(t, "ssmos"), ids); },
                     "AttVornAgent::GetSsmoId w/NULL ssmoMgr", "ssmos");
}

TEST_F(AgentReadTest, InheritedMaterialsKeepFlaggedOutputsAndResolveTheOrientation) {
  const auto cs = Fem().Csys(3, standin::CsysType::Rectangular, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  // The 12 given to Inherited is the id that GetInheritedMatId is asked for below.
  const int t = Table()
                    .MaterialRef("oriented", EntityRef())
                    .Inherited(12, EntityRef(), cs, false, false)
                    .MaterialRef("flagged", EntityRef())
                    .Inherited(12, EntityRef(), EntityRef(), true, true)
                    .Key();
  int material = 8;
  int csys = 8;
  ASSERT_TRUE(agent_.GetInheritedMatId(Prop(t, "oriented"), 12, material, csys));
  // The two outputs are settled separately: no material gives -1, while the orientation is
  // registered and gets id 1.
  EXPECT_EQ(material, -1);
  EXPECT_EQ(csys, 1);
  EXPECT_EQ(csys_.Get(1).Label(), 3);

  material = 8;
  csys = 8;
  // For flagged entries the call succeeds without touching either output, so both keep their 8.
  // Callers have to initialise them.
  ASSERT_TRUE(agent_.GetInheritedMatId(Prop(t, "flagged"), 12, material, csys));
  EXPECT_EQ(material, 8);
  EXPECT_EQ(csys, 8);

  AttVornAgent bare;
  ExpectThrowsNaming([&] { bare.GetInheritedMatId(Prop(t, "oriented"), 12, material, csys); },
                     "AttVornAgent::GetInheritedMat w/NULL csMgr", "oriented");
}

TEST_F(AgentReadTest, EveryReadingRefusesAValueOfAnotherKind) {
  const int t = Table().Text("text", "x").Bool("flag", true).Key();
  // A text is the wrong kind for all the getters below except GetString and GetFileName, which are
  // given the bool instead.
  const AttVornAgent::Value text = Prop(t, "text");
  bool b = false;
  int i = 0;
  double d = 0;
  std::string s;
  std::vector<double> v;
  std::vector<double> w;
  std::vector<int> ints;
  std::vector<std::string> strings;
  BrennVorn::DateTime date;
  BrennVorn::Table table;
  BrennVorn::RowColTable cells;
  BrennVorn::SectionRefValue ref;
  BrennVorn::SectionOrientationValue orientation;
  BrennVorn::SectionOffsetValue offset;
  BrennVorn::Uid uid;
  EXPECT_FALSE(agent_.GetBool(text, b));
  EXPECT_FALSE(agent_.GetInteger(text, i));
  EXPECT_FALSE(agent_.GetDouble(text, d, 0));
  EXPECT_FALSE(agent_.GetBTable(text, b));
  EXPECT_FALSE(agent_.GetString(Prop(t, "flag"), s));
  EXPECT_FALSE(agent_.GetFileName(Prop(t, "flag"), s));
  EXPECT_FALSE(agent_.GetMultiString(text, strings));
  EXPECT_FALSE(agent_.GetDateTime(text, date));
  EXPECT_FALSE(agent_.GetVector(text, v));
  EXPECT_FALSE(agent_.GetPoint(text, v));
  EXPECT_FALSE(agent_.GetAxis(text, v));
  EXPECT_FALSE(agent_.GetVectorByPoints(text, v, w));
  EXPECT_FALSE(agent_.GetDoubleArray(text, v));
  EXPECT_FALSE(agent_.GetIntegerArray(text, ints));
  EXPECT_FALSE(agent_.GetTable(text, table));
  EXPECT_FALSE(agent_.GetTableScaled(text, table, v));
  EXPECT_FALSE(agent_.GetRowColTable(text, cells));
  EXPECT_FALSE(agent_.GetSectionRef(text, ref));
  EXPECT_FALSE(agent_.GetSectionOrientation(text, orientation));
  EXPECT_FALSE(agent_.GetSectionOffset(text, offset));
  EXPECT_FALSE(agent_.GetMaterialFlag(text, b));
  EXPECT_FALSE(agent_.GetPhysicalFlag(text, b));
  EXPECT_FALSE(agent_.GetAssignedMatId(text, i));
  EXPECT_FALSE(agent_.GetInheritedMatId(text, 1, i, i));
  EXPECT_FALSE(agent_.GetSsmoId(text, i));
  EXPECT_FALSE(agent_.GetSsmoIdArray(text, ints));
  EXPECT_FALSE(agent_.GetPhysPropId(text, i, -1));
  EXPECT_FALSE(agent_.GetGroupId(text, i));
  EXPECT_FALSE(agent_.GetDofSetId(text, i));
  EXPECT_FALSE(agent_.GetRegionUid(text, uid));
  // Only the global system is there: no refused reading registered anything.
  EXPECT_EQ(csys_.Size(), 1);
}

}  // namespace
