#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "ThermicaReadTest.h"
#include "thermica/reader/ThermicaObject.h"

namespace Brenn {
namespace {

using Table = CThermicaObject::Table;

// Steps as "kind axis value" texts, in stored order.
std::vector<std::string> Steps(const ThermicaSteps& steps) {
  std::vector<std::string> result;
  for (const ThermicaStep& step : steps) {
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %g", step.kind, step.axis, step.value);
    result.push_back(text);
  }
  return result;
}

using ThermicaModelTest = ThermicaReadTest;

TEST_F(ThermicaModelTest, ObjectKeyNameKindAndMessages) {
  const ThermicaReadResult result = Read(
      "$TEXT free text < 1 > $DATA UNITS = meter SPACE = 1\n"
      "<3> Panel\n$TSHAPE RECTANGLE P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "<1,2> Panel 2 RECTANGLE - A\n$TSHAPE DISC / d1 DIAM=2\n"
      "<4>\n$INFO COLOUR = red\n"
      "$END\n");
  EXPECT_TRUE(result.opened);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.warnings, 0);
  EXPECT_EQ(Keys(), "1-2- 3- 4- ");

  const CThermicaObject& panel = Object("3-");
  EXPECT_EQ(panel.GetName(), "Panel-3-RECT-None");
  EXPECT_EQ(panel.GetKind(), kThermicaRectangle);
  EXPECT_TRUE(panel.HasShape());
  EXPECT_EQ(panel.GetIdPath(), std::vector<int>({3}));
  EXPECT_EQ(panel.GetShapeParameters(), (Table{{"P1", "0 0 0"}, {"P2", "1 0 0"}, {"P3", "0 1 0"}}));

  EXPECT_EQ(Object("1-2-").GetName(), "Panel 2 RECTANGLE - A-1-2-DISC-d1");
  EXPECT_EQ(Object("1-2-").GetKind(), kThermicaDisc);
  EXPECT_EQ(Object("4-").GetName(), "None-4-");
  EXPECT_EQ(Object("4-").GetKind(), kThermicaNone);
  EXPECT_FALSE(Object("4-").HasShape());
  EXPECT_EQ(Object("4-").GetInfoParameters(), (Table{{"COLOUR", "RED"}}));

  EXPECT_EQ(Messages(),
            "Importing thermica file \"mem.thm\"... \n\n"
            "note: the $TEXT block (free text) is not imported\n"
            "  object: 3 / Panel\n"
            "  object: 1 2 / Panel 2 RECTANGLE - A\n"
            "  object: 4 / None\n"
            "Model read successfuly \n\n");
}

TEST_F(ThermicaModelTest, UnitsAndSpace) {
  const std::map<std::string, int> cases = {
      {"meter", 2}, {"MM", 4}, {"cm", 3}, {"inch", 0}, {"meters", 0}};
  for (const auto& [units, code] : cases) {
    Read("$DATA UNITS = " + units + " SPACE = 2.5 <1> $END");
    EXPECT_EQ(Model().GetUnits(), code) << units;
    EXPECT_DOUBLE_EQ(Model().GetSpace(), 2.5);
  }
}

TEST_F(ThermicaModelTest, ParameterTablesKeepTheLastValueWritten) {
  ReadBody(
      "<1> A\n"
      "$TSHAPE RECTANGLE P1=(0,0,0) P1=(1,1,1) P2=(1.23456789) P3=() BASE=b\n"
      "  TMESH NODE=(2,3) ELEM=5 SIDE=both NAME=7\n"
      "$INFO COLOUR = 5\n"
      "$THERMAL ALPHA=(0.2,0.4) EPSILON=0.8 TAUA2=0.1 TAUE2=0.2 NAME=(3) THICK=0.002 ALPHA=0.3\n"
      "$C_PROPERTY C_MATERIAL=alu C_COATING=paint C_BCOATING=black_paint\n");
  const CThermicaObject& object = Object("1-");
  EXPECT_EQ(object.GetShapeParameters(), (Table{{"P1", "1 1 1"}, {"P2", "1.23457"}, {"P3", "0"}}));
  EXPECT_EQ(object.GetMeshParameters(),
            (Table{{"NODE", "2 3"}, {"ELEM", "5"}, {"SIDE", "BOTH"}, {"NAME", "7"}}));
  EXPECT_EQ(object.GetInfoParameters(), (Table{{"COLOUR", "GREEN"}}));
  EXPECT_EQ(object.GetThermalParameters(), (Table{{"ALPHA", "0.3"},
                                                  {"EPSILON", "0.8"},
                                                  {"TAUAD", "0.1"},
                                                  {"TAUED", "0.2"},
                                                  {"NAME", "3"},
                                                  {"THICK", "0.002"},
                                                  {"MATERIAL", "alu"},
                                                  {"C_COATING", "paint"},
                                                  {"C_BCOATING", "black_paint"}}));
  EXPECT_EQ(Count("syntax error"), 0);
}

// Numbers are held as "%g" writes them, whether the text as written already
// has that form or not.
TEST_F(ThermicaModelTest, NumbersAreHeldInTheGeneralFormat) {
  const char* const written[] = {"0",      "-0",      "00.5",    "0.5",         "0.50",
                                 ".5",     "-.25",    "1.",      "1.10",        "12.25",
                                 "-3.75",  "100000",  "123456",  "1234567",     "1000000",
                                 "0.0001", "0.00001", "0.00012", "0.000123456", "0.1234567",
                                 "1e3",    "1E-5",    "007",     "999999.5",    "-0.0"};
  for (const char* number : written) {
    ReadBody(std::string("<1> A\n$TSHAPE DISC DIAM=") + number + " P1=(" + number + ",1," + number +
             ")\n");
    ASSERT_EQ(Count("syntax error"), 0) << number;
    char expected[32];
    std::snprintf(expected, sizeof expected, "%g", std::strtod(number, nullptr));
    const Table shape = Object("1-").GetShapeParameters();
    EXPECT_EQ(shape.at("DIAM"), expected) << number;
    EXPECT_EQ(shape.at("P1"), std::string(expected) + " 1 " + expected) << number;
  }
}

// The model's objects keep their tables, steps, id path and name in memory
// the model gives back when it is emptied: a copy holds its own.
TEST_F(ThermicaModelTest, CopiesOfObjectsOutliveTheModel) {
  ReadBody(
      "<1,2> Panel\n$AXIS TRAX = 2 ROTZ = 90\n"
      "$TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1.5,0,0) TMESH NODE=(2,3)\n"
      "$THERMAL ALPHA=(0.2,0.4) THICK=0.002\n");
  CThermicaObject copy = Object("1-2-");
  CThermicaObject assigned;
  assigned = copy;
  CThermicaModel::Instance().Clear();
  for (const CThermicaObject* object : {&copy, &assigned}) {
    EXPECT_EQ(object->GetName(), "Panel-1-2-RECT-r");
    EXPECT_EQ(object->GetIdPath(), std::vector<int>({1, 2}));
    EXPECT_EQ(object->GetShapeParameters(), (Table{{"P1", "0 0 0"}, {"P2", "1.5 0 0"}}));
    EXPECT_EQ(object->GetMeshParameters(), (Table{{"NODE", "2 3"}}));
    EXPECT_EQ(object->GetThermalParameters(), (Table{{"ALPHA", "0.2 0.4"}, {"THICK", "0.002"}}));
    EXPECT_EQ(Steps(object->GetRotations()), std::vector<std::string>{"0 3 90"});
    EXPECT_EQ(Steps(object->GetTranslations()), std::vector<std::string>{"1 1 2"});
  }
  // Moved, the data goes along.
  const CThermicaObject moved = std::move(copy);
  EXPECT_EQ(moved.GetName(), "Panel-1-2-RECT-r");
  EXPECT_EQ(moved.GetShapeParameters().at("P2"), "1.5 0 0");
}

// Where an object's SHIFTs take the point p.
std::vector<double> Shifted(const CThermicaObject& object, double x, double y, double z) {
  Brenn::CPoint p(x, y, z);
  object.GetShift().Apply(p, 0.0, 0.0, 0.0);
  return {p.X(), p.Y(), p.Z()};
}

void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

TEST_F(ThermicaModelTest, NamedPointsInShapeParameters) {
  ReadBody(
      "<1> A $TSHAPE RECTANGLE P1=A P2=B POINT/A(1,2,3) POINT/A(9,9,9) POINT/B 5\n"
      "<2> B $TSHAPE POINT/C(1,2) RECTANGLE P1=C P2=A\n"
      "<3> C $TSHAPE SHIFT P1=POINT/D(1,2,3) P2=(2,2,3) P3=(1,3,3) T1=POINT/E 5 T2=(6,0,0)\n"
      "   T3=(5,1,0) RECTANGLE P1=D P2=E\n");
  // Points defined before or after their use in the object; the first of a
  // name is used; missing coordinates are 0.
  EXPECT_EQ(Object("1-").GetShapeParameters(), (Table{{"P1", "1 2 3 "}, {"P2", "5 0 0 "}}));
  // Object 1's points are gone once object 2's id path is read.
  EXPECT_EQ(Object("2-").GetShapeParameters(), (Table{{"P1", "1 2 0 "}}));
  EXPECT_EQ(Count("error: points \"A\" not found\nerror: point A is used but not defined\n"), 1);
  // A point defined as a shift point's value is a named point and that shift
  // point: the shift takes (1,2,3) onto (5,0,0).
  EXPECT_EQ(Object("3-").GetShapeParameters(), (Table{{"P1", "1 2 3 "}, {"P2", "5 0 0 "}}));
  ExpectNear(Shifted(Object("3-"), 1, 2, 3), {5, 0, 0});
  ExpectNear(Shifted(Object("3-"), 1, 3, 4), {5, 1, 1});
}

TEST_F(ThermicaModelTest, CopySectionClearsEarlierPointsAndCopiesTheSource) {
  ReadBody(
      "<1> Src $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(2,0,0)\n"
      "<2> Dup $TSHAPE POINT/A(1,1,1) $COPY OBJECT=<1> $AXIS ORIGIN=A PX=B\n"
      "  $TSHAPE POINT/B(2,2,2)\n"
      "<3> Late $COPY OBJECT = <5>\n"
      "<5> Five $TSHAPE DISC DIAM=1\n"
      "<1> Again $TSHAPE DISC DIAM=3\n");
  EXPECT_EQ(Keys(), "1- 2- 3- 5- ");
  // The object read twice keeps its first reading.
  EXPECT_EQ(Object("1-").GetKind(), kThermicaRectangle);

  const CThermicaObject& copy = Object("2-");
  EXPECT_EQ(copy.GetKind(), kThermicaRectangle);
  EXPECT_EQ(copy.GetName(), "Dup-2-RECT-r");
  EXPECT_EQ(copy.GetShapeParameters(), (Table{{"P1", "0 0 0"}, {"P2", "2 0 0"}}));
  EXPECT_EQ(copy.GetShapeRecord(), Object("1-").GetShapeRecord());

  EXPECT_EQ(Object("3-").GetKind(), kThermicaNone);
  EXPECT_EQ(Object("3-").GetName(), "Late-3-COPY-5");
  EXPECT_EQ(Count("Unable to copy, object 5- not found\n"), 1);
  // The id path of "$COPY" forgets the points defined before it.
  EXPECT_EQ(Count("error: point A is used but not defined\n"), 1);
  EXPECT_EQ(Count("error: point B"), 0);
}

// The memory one model took is used again by the next read: a model read after
// a larger or a smaller one holds exactly its own objects.
TEST_F(ThermicaModelTest, ReadsOneAfterAnotherKeepTheirOwnObjects) {
  const auto body = [](int objects, const char* name) {
    std::string text;
    for (int i = 1; i <= objects; ++i)
      text += "<" + std::to_string(i) + "> " + name + "\n$TSHAPE RECTANGLE / r P1=(0,0," +
              std::to_string(i) + ") P2=(1,0,0) P3=(0,1,0)\n$THERMAL ALPHA=0.5 EPSILON=(0." +
              std::to_string(i % 10) + ",0.8)\n";
    return text;
  };
  for (const int objects : {3000, 20, 5000, 1, 2500}) {
    SCOPED_TRACE(objects);
    const std::string name = "Set" + std::to_string(objects);
    ASSERT_EQ(ReadBody(body(objects, name.c_str())).warnings, 0);
    ASSERT_EQ(Model().GetObjects().size(), static_cast<std::size_t>(objects));
    for (const int i : {1, (objects + 1) / 2, objects}) {
      const CThermicaObject& object = Object(std::to_string(i) + "-");
      EXPECT_EQ(object.GetName(), name + "-" + std::to_string(i) + "-RECT-r");
      EXPECT_EQ(object.GetShapeParameters().at("P1"), "0 0 " + std::to_string(i));
      EXPECT_EQ(object.GetThermalParameters().at("EPSILON"),
                i % 10 == 0 ? "0 0.8" : "0." + std::to_string(i % 10) + " 0.8");
    }
  }
}

// An object whose id path was read before is dropped, the first one stays, and
// the log says which: for a whole object and for each part of a split one.
TEST_F(ThermicaModelTest, AnObjectReadAgainIsDroppedWithAWarning) {
  const ThermicaReadResult result = ReadBody(
      "<1> First $TSHAPE RECTANGLE / r P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
      "<2> Split $TSHAPE DISC / a DIAM=1 CONE / b DIAM1=1\n"
      "<1> Again $TSHAPE DISC / x DIAM=3\n"
      "<2> Again $TSHAPE SPHERE / c DIAM=2 DISC / d DIAM=1 CYLINDER / e DIAM=1\n"
      "<1> Third $INFO COLOUR = red\n");
  EXPECT_EQ(result.warnings, 0);
  EXPECT_EQ(Keys(), "1- 2--1- 2--2- 2--3- ");
  EXPECT_EQ(Object("1-").GetName(), "First-1-RECT-r");
  EXPECT_EQ(Object("1-").GetShapeParameters().size(), 3u);
  EXPECT_TRUE(Object("1-").GetInfoParameters().empty());
  EXPECT_EQ(Object("2--1-").GetName(), "Split-2--1-CONE-b");
  EXPECT_EQ(Object("2--2-").GetName(), "Split-2--2-DISC-a");
  // The third part of the second reading has no earlier namesake: it stays.
  EXPECT_EQ(Object("2--3-").GetName(), "Again-2--3-SPH-c");
  EXPECT_EQ(Count("Warning, object 1- read twice, the second one is dropped\n"), 2);
  EXPECT_EQ(Count("Warning, object 2--1- read twice, the second one is dropped\n"), 1);
  EXPECT_EQ(Count("Warning, object 2--2- read twice, the second one is dropped\n"), 1);
  EXPECT_EQ(Count("Warning"), 4);
}

TEST_F(ThermicaModelTest, SeveralShapesSplitTheObject) {
  ReadBody(
      "<3> Two $TSHAPE TMESH NODE=9 RECTANGLE / a P1=(0,0,0) TMESH NODE=(2,2)\n"
      "  DISC / b DIAM=1\n"
      "$THERMAL EPSILON=0.5\n");
  EXPECT_EQ(Keys(), "3--1- 3--2- ");
  const CThermicaObject& b = Object("3--1-");
  const CThermicaObject& a = Object("3--2-");
  EXPECT_EQ(b.GetName(), "Two-3--1-DISC-b");
  EXPECT_EQ(b.GetIdPath(), std::vector<int>({3, -1}));
  EXPECT_EQ(a.GetName(), "Two-3--2-RECT-a");
  // The mesh written after a shape belongs to it; the one before the first
  // shape belongs to no object. Sections other than shapes go to every part.
  EXPECT_EQ(a.GetMeshParameters(), (Table{{"NODE", "2 2"}}));
  EXPECT_TRUE(b.GetMeshParameters().empty());
  EXPECT_EQ(a.GetThermalParameters(), b.GetThermalParameters());
}

TEST_F(ThermicaModelTest, PlacementStepsComeLastItemFirst) {
  ReadBody("<1> A $AXIS ROTX=30 TRAX=1 ROTY=45 ORIGIN=(0,0,0) PX=nowhere TRAZ=2\n");
  const CThermicaObject& object = Object("1-");
  EXPECT_EQ(Steps(object.GetRotations()), (std::vector<std::string>{"0 2 45", "0 1 30"}));
  EXPECT_EQ(Steps(object.GetTranslations()), (std::vector<std::string>{"1 3 2", "1 1 1"}));
  EXPECT_EQ(Count("error: point nowhere is used but not defined\n"), 1);
}

TEST_F(ThermicaModelTest, ShiftsAreRigidMotionsOfTheirOwn) {
  ReadBody(
      "<1> Move $TSHAPE SHIFT P1=(0,0,0) P2=(1,0,0) P3=(0,1,0) T1=(1,0,0) T2=(2,0,0) "
      "T3=(1,1,0)\n"
      "<2> Turn $TSHAPE SHIFT P1=(0,0,0) P2=(0,1,0) P3=(-1,0,0) T1=(0,0,0) T2=(1,0,0) "
      "T3=(0,1,0)\n"
      "<3> Twice $TSHAPE SHIFT TRAX=1 SHIFT P1=(0,0,0) T1=(0,0,5)\n"
      "<4> NoP1 $TSHAPE SHIFT T1=(1,1,1)\n"
      "<5> Pivot $AXIS TRAX=7 $TSHAPE SHIFT P1=(1,1,0) P2=(2,1,0) P3=(1,2,0) T1=(1,1,0) "
      "T2=(1,2,0) T3=(0,1,0)\n");
  // A SHIFT adds no placement step: its motion is its own.
  for (const char* key : {"1-", "2-", "3-", "4-"}) {
    EXPECT_TRUE(Object(key).GetTranslations().empty()) << key;
    EXPECT_TRUE(Object(key).GetRotations().empty()) << key;
  }
  ExpectNear(Shifted(Object("1-"), 0, 0, 0), {1, 0, 0});
  // y onto x: a quarter turn back about z.
  ExpectNear(Shifted(Object("2-"), 0, 1, 0), {1, 0, 0});
  ExpectNear(Shifted(Object("2-"), 0, 0, 1), {0, 0, 1});
  // One after the other.
  ExpectNear(Shifted(Object("3-"), 0, 0, 0), {1, 0, 5});
  // P1 not given is the origin.
  ExpectNear(Shifted(Object("4-"), 0, 0, 0), {1, 1, 1});
  // A quarter turn about (1, 1, 0): the pivot stays; the $AXIS translation
  // stays the object's own.
  ExpectNear(Shifted(Object("5-"), 1, 1, 0), {1, 1, 0});
  ExpectNear(Shifted(Object("5-"), 2, 1, 0), {1, 2, 0});
  EXPECT_EQ(Steps(Object("5-").GetTranslations()), std::vector<std::string>{"1 1 7"});
}

TEST_F(ThermicaModelTest, HelperFunctions) {
  EXPECT_EQ(IdPathText(std::vector<int>{1, 2, -1}), "1-2--1-");
  EXPECT_EQ(ParseIdList("  3 2.9 -2.9 x 1e30 "), (std::vector<int>{3, 2, -2, 0, 2147483647}));
  EXPECT_EQ(ThermicaColourCode("black"), 7);
  EXPECT_EQ(ThermicaColourCode("white"), 15);
  EXPECT_EQ(ThermicaColourCode("light_blue"), 3);
  EXPECT_EQ(ThermicaColourCode(""), 7);

  const Table mesh{{"NODE", "2 3"}, {"ELEM", "5"}, {"NAME", "12 4"}};
  EXPECT_EQ(MeshCount1(mesh), 5);
  EXPECT_EQ(MeshCount2(mesh), 3);
  EXPECT_EQ(MeshCount3(mesh), 1);
  EXPECT_EQ(MeshCount1(Table{{"NODE", "-4"}}), 1);
  EXPECT_EQ(MeshLabel(mesh), 12);
  EXPECT_EQ(MeshLabel(Table{}), 0);

  const CThermicaObject object;
  bool found = false;
  EXPECT_EQ(object.GetPoint(3, "1 x", found), (std::vector<double>{1, 0, 0}));
  EXPECT_TRUE(found);
  EXPECT_EQ(object.GetPoint(3, "1 2 3 4", found), (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(object.GetPoint(2, "nowhere", found).empty());
  EXPECT_FALSE(found);
}

TEST_F(ThermicaModelTest, EachReadStartsAfresh) {
  ReadBody("<1> A <2> B");
  ASSERT_EQ(Model().GetObjects().size(), 2u);
  Read("$DATA UNITS = mm SPACE = 1\n\n zz");
  EXPECT_EQ(Count("line 3: syntax error at \"zz\""), 1);
  ReadBody("<7> C");
  EXPECT_EQ(Keys(), "7- ");
  EXPECT_EQ(Model().GetUnits(), CThermicaModel::kMeter);

  messages_.str("");
  const ThermicaReadResult missing = ReadThermicaFile("/nonexistent/folder/model.thm");
  EXPECT_FALSE(missing.opened);
  EXPECT_TRUE(Model().GetObjects().empty());
  EXPECT_EQ(Messages(), "Cannot open /nonexistent/folder/model.thm: No such file or directory\n");

  // A folder is no file to read: it is named as what it is.
  messages_.str("");
  const ThermicaReadResult folder = ReadThermicaFile(BRENN_TEST_DATA);
  EXPECT_FALSE(folder.opened);
  EXPECT_EQ(Messages(),
            "Cannot open " + std::string(BRENN_TEST_DATA) + ": a directory, not a regular file\n");
}

TEST_F(ThermicaModelTest, ManyObjectsComeInKeyOrderWhateverTheFileOrder) {
  // More objects than one storage block, written backwards, with long id
  // paths whose first eight key bytes are alike; a repeated key keeps the
  // object read first.
  std::string body;
  std::vector<std::string> keys;
  for (int i = 2100; i >= 1; --i) {
    const std::string ids = i % 3 == 0 ? "12345,1," + std::to_string(i) : std::to_string(i);
    body += "<" + ids + "> N" + std::to_string(i) + "\n";
    std::string key = ids + "-";
    for (char& c : key)
      if (c == ',') c = '-';
    keys.push_back(key);
  }
  body += "<5> Again\n";
  ReadBody(body);
  std::sort(keys.begin(), keys.end());
  std::vector<std::string> read;
  for (const auto& entry : Model().GetObjects()) read.push_back(entry.first);
  EXPECT_EQ(read, keys);
  // Every key is found: none is lost while the index grows.
  for (const std::string& key : keys) {
    const auto found = Model().GetObjects().find(key);
    ASSERT_NE(found, Model().GetObjects().end()) << key;
    EXPECT_EQ(found->first, key);
    EXPECT_EQ(Model().GetObjects().count(key), 1u);
  }
  EXPECT_EQ(Object("5-").GetName(), "N5-5-");
  EXPECT_EQ(Model().GetObjects().find("6"), Model().GetObjects().end());
  EXPECT_THROW(Object("0-"), std::out_of_range);
}

TEST_F(ThermicaModelTest, ReadsAFileFromDisk) {
  const std::string path = std::string(BRENN_TEST_DATA) + "/thermica/panels.thm";
  const ThermicaReadResult result = ReadThermicaFile(path);
  EXPECT_TRUE(result.opened);
  EXPECT_EQ(result.warnings, 0);
  EXPECT_EQ(Keys(), "1- 2- 2-1- 2-2- ");
  EXPECT_EQ(Object("2-1-").GetKind(), kThermicaCylinder);
  EXPECT_EQ(Object("2-2-").GetKind(), kThermicaBox);
  // The materials file beside it was read through D_NAME.
  ASSERT_EQ(Model().GetMaterials().size(), 1u);
  EXPECT_EQ(Model().GetMaterials()[0].name, "ALU");
}

}  // namespace
}  // namespace Brenn
