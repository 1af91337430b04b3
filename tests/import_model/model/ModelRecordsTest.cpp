/*
 * Checks the default values and setter rules of the host model's records. Physical and primitive
 * records turn a number into a keyword, and the tests pin what an unknown number does to it. Group
 * lists are replaced as a whole, while solution loads and table rows are appended. The last test
 * covers the model's record sets, which are ordered by id and keep the first record of an id, and
 * the helpers that derive the next id from them.
 */
#include <gtest/gtest.h>

#include "import_model/model/HostModel.h"
#include "import_model/model/ModelRecords.h"
#include "import_model/model/TypedEntities.h"

namespace BrennVorn {
namespace {

// Known kinds are 1 to 6, each with its own keyword; 7 is the first outside and leaves the keyword
// as it was.
TEST(ModelRecordsTest, PhysicalKindRoundTripsAndIgnoresUnknownKinds) {
  PhysicalRecord shell(1, "p");
  shell.SetKind(3);
  EXPECT_EQ(shell.GetNeutralName(), "Shell Property");
  EXPECT_EQ(shell.GetKind(), 3);
  shell.SetKind(7);
  EXPECT_EQ(shell.GetNeutralName(), "Shell Property");
  const char* keywords[] = {"Mass Property",
                            "Beam Property",
                            "Shell Property",
                            "Null Shell Property",
                            "Multi-Layer Shell Uniform Property",
                            "Multi-Layer Shell Non-Uniform Property"};
  for (int kind = 1; kind <= 6; ++kind) {
    PhysicalRecord record(kind);
    record.SetKind(kind);
    EXPECT_EQ(record.GetNeutralName(), keywords[kind - 1]);
    EXPECT_EQ(record.GetKind(), kind);
  }
  // The 9 is the record's id; a record whose kind was not set reports 0.
  EXPECT_EQ(PhysicalRecord(9).GetKind(), 0);
}

TEST(ModelRecordsTest, PrimitiveTypeKeepsKeywordOfLastKnownType) {
  PrimitiveRecord primitive(1, "p");
  primitive.SetType(8);
  EXPECT_EQ(primitive.GetType(), 8);
  EXPECT_EQ(primitive.GetNeutralName(), "Rectangle Primitive");
  // The number is stored although it has no keyword, so type and keyword can disagree after an
  // unknown type.
  primitive.SetType(16);
  EXPECT_EQ(primitive.GetType(), 16);
  EXPECT_EQ(primitive.GetNeutralName(), "Rectangle Primitive");
  // Type 8 is covered above. One record goes through the list, so each type must overwrite the
  // keyword left by the one before.
  const std::pair<int, const char*> types[] = {{1, "Box Primitive"},
                                               {2, "Cone Primitive"},
                                               {3, "Cylinder Primitive"},
                                               {4, "Disc Primitive"},
                                               {5, "Paraboloid Primitive"},
                                               {6, "Quadrilateral Primitive"},
                                               {7, "Trapezoid Primitive"},
                                               {9, "Sphere Primitive"},
                                               {10, "Triangle Primitive"},
                                               {11, "Prism Primitive"},
                                               {12, "Polygon Primitive"},
                                               {13, "Torus Primitive"},
                                               {14, "Solid Cylinder Primitive"},
                                               {15, "Solid Brick Primitive"}};
  for (const auto& t : types) {
    primitive.SetType(t.first);
    EXPECT_EQ(primitive.GetNeutralName(), t.second);
  }
}

TEST(ModelRecordsTest, DefaultsAndListReplacement) {
  CoordSysRecord csys(5);
  EXPECT_EQ(csys.GetType(), 0);
  EXPECT_EQ(csys.XDir(), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(csys.YDir(), (std::vector<double>{0, 1, 0}));
  EXPECT_EQ(csys.ZDir(), (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(csys.Origin(), (std::vector<double>{0, 0, 0}));

  GroupRecord group(1, "g");
  group.SetNodeIds({4});
  group.SetElementIds({1, 2});
  // Replaces {1, 2} and leaves the node list alone.
  group.SetElementIds({3});
  EXPECT_EQ(group.ElementIds(), std::vector<int>{3});
  EXPECT_EQ(group.NodeIds(), std::vector<int>{4});

  EXPECT_EQ(RegionRecord(1, "r").Selection().GetKind(), 0);
  EXPECT_EQ(TableRecord(1).GetFlag(), 1);
}

TEST(ModelRecordsTest, SolutionListsLoadsByIdentity) {
  HeatLoad load(1, "l");
  SolutionRecord solution(1, "s", "solver", "type", "neutral", "analysis");
  // A null load is ignored, but the same load given twice is listed twice: three calls, two
  // entries.
  solution.AddLoadId(nullptr);
  solution.AddLoadId(&load);
  solution.AddLoadId(&load);
  ASSERT_EQ(solution.LoadIds().size(), 2u);
  EXPECT_EQ(solution.LoadIds()[1], &load);
  // A change to the copy's second bag must not reach the original, whose bag is still empty.
  SolutionRecord copy = solution;
  copy.GetProperties2().SetInt("x", 1);
  EXPECT_EQ(solution.Properties2(), PropertyBag());
}

TEST(ModelRecordsTest, TableRows) {
  // Each call appends one row to its own list, so interleaved calls line up by position: row 1 is
  // {1} and {11}.
  TableRecord table(3, "T");
  table.AddIndependentValues({0});
  table.AddDependentValues({10});
  table.AddIndependentValues({1});
  table.AddDependentValues({11});
  EXPECT_EQ(table.IndependentValues(), (std::vector<std::vector<double>>{{0}, {1}}));
  EXPECT_EQ(table.DependentValues(), (std::vector<std::vector<double>>{{10}, {11}}));
}

TEST(HostModelTest, DefaultsAndIdConventions) {
  HostModel model;
  EXPECT_EQ(model.unitSystem, 4);
  EXPECT_EQ(model.absoluteTemperature, 1);
  EXPECT_EQ(model.nextObjectId, 1);
  EXPECT_TRUE(model.heatLoads.empty());

  EXPECT_EQ(NextCoordSystemId(model), 1);
  // Asking for an id does not reserve it; the answer stays 1 until a record with that id is
  // inserted.
  model.coordSystems.insert(CoordSysRecord(NextCoordSystemId(model)));
  EXPECT_EQ(NextCoordSystemId(model), 2);
  model.coordSystems.insert(CoordSysRecord(7));
  // The result is the highest id plus one, so the gap from 2 to 6 is not filled.
  EXPECT_EQ(NextCoordSystemId(model), 8);

  model.heatLoads.insert(HeatLoad(3, "first"));
  model.heatLoads.insert(HeatLoad(1, "one"));
  model.heatLoads.insert(HeatLoad(3, "again"));
  ASSERT_EQ(model.heatLoads.size(), 2u);
  EXPECT_EQ(model.heatLoads.begin()->GetId(), 1);
  EXPECT_EQ(model.heatLoads.rbegin()->GetName(), "first");
  EXPECT_EQ(NextRecordId(model.heatLoads), 4);
}

}  // namespace
}  // namespace BrennVorn
