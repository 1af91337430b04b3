/*
 * Checks two layers of Table: the static interpolation over a list of x/y points, and table
 * objects built from field variables and rows of values. The object tests share a fixture whose
 * Make turns one list of independent rows and one of dependent rows into a named table. GetColumns
 * links the layers, as it pairs one independent with one dependent column into points sorted by x,
 * the order in which the interpolation cases list theirs. Bad input is answered in three ways: an
 * exception, a zero, or an empty list.
 */
#include <gtest/gtest.h>

#include "brenn_api/access/values/FieldVariable.h"
#include "brenn_api/access/values/Table.h"
#include "foundation/core/Exception.h"
#include "foundation/units/UnitsTestSupport.h"

namespace BrennVorn {
namespace {

using Points = std::vector<TablePoint>;

std::vector<double> Xs(const Points& points) {
  std::vector<double> xs;
  for (const TablePoint& p : points) xs.push_back(p.x);
  return xs;
}

std::vector<double> Ys(const Points& points) {
  std::vector<double> ys;
  for (const TablePoint& p : points) ys.push_back(p.y);
  return ys;
}

TEST(TableInterpolateTest, InterpolatesBetweenAndExtrapolatesBeyondThePoints) {
  struct Case {
    const char* what;
    Points points;
    double x;
    double expected;
  };
  // Outside the range the nearest segment is continued. For two, the slope is 1, so x = 20 gives
  // 30 and x = -10 gives 0. For three, the last segment falls by 2 per unit, so x = 15 gives 20 -
  // 10 = 10 and x = 30 gives 20 - 40 = -20.
  const Points two = {{0, 10}, {10, 20}};
  const Points three = {{0, 10}, {10, 20}, {20, 0}};
  // Two points at x = 10 make a vertical step with no slope to divide by. On the step the first of
  // them wins (0); past it the second starts the next segment (100).
  const Points step = {{0, 0}, {10, 0}, {10, 100}, {20, 100}};
  const Case cases[] = {
      {"inside", two, 5, 15},
      {"after the last point", two, 20, 30},
      {"before the first point", two, -10, 0},
      {"on the last point", two, 10, 20},
      {"on the first point", three, 0, 10},
      {"second segment", three, 15, 10},
      {"along the last segment", three, 30, -20},
      {"single point", {{3, 7}}, -1e9, 7},
      {"single point elsewhere", {{3, 7}}, 42, 7},
      {"step: on the step takes the first of the equal points", step, 10, 0},
      {"step: after the step", step, 15, 100},
      {"step: before the step", step, 5, 0},
      {"negative y on x itself", {{0, 0}, {10, -5}, {20, 5}}, 10, -5},
      {"equal x before the range: first point", {{0, 1}, {0, 2}, {5, 3}}, -1, 1},
      {"equal x after the range: last point", {{0, 0}, {5, 1}, {5, 4}}, 9, 4},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(Table::Interpolate(c.points, c.x), c.expected) << c.what;
}

TEST(TableInterpolateTest, NoPointIsAnError) {
  try {
    // With a single point the value is constant, but with none there is nothing to return, so the
    // call throws instead of giving 0.
    Table::Interpolate({}, 1.0);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Empty table to extrapolate.");
  }
}

class LocalTableTest : public Brenn::UnitStateTest {
 protected:
  // The tables are built from the addresses of these members, so they live in the fixture and
  // outlast each table a test makes.
  FieldVariable time_{"time", 5, FieldVariable::kIndependent, 0, 1};
  FieldVariable length_{"x", 30, FieldVariable::kIndependent, 0, 1};
  FieldVariable temperature_{"T", 3, FieldVariable::kDependent, 0, 1};

  Table Make(const std::string& name, const Table::Rows& independent,
             const Table::Rows& dependent) {
    return Table(name, {&time_, &length_}, {&temperature_}, independent, dependent, 0);
  }
};

TEST_F(LocalTableTest, DescribesItsVariablesAndRows) {
  const Table table = Make("profile", {{0, 1}, {5, 2}}, {{20}, {30}});
  EXPECT_TRUE(table.IsDefined());
  EXPECT_TRUE(table.IsValid());
  EXPECT_EQ(table.Name(), "profile");
  EXPECT_EQ(table.Owner(), 0);
  EXPECT_EQ(table.NumRows(), 2);
  EXPECT_EQ(table.NumIndependentVariables(), 2);
  EXPECT_EQ(table.NumDependentVariables(), 1);
  EXPECT_EQ(table.IndependentQuantity(0), 5);
  EXPECT_EQ(table.IndependentQuantity(1), 30);
  EXPECT_EQ(table.DependentQuantity(0), 3);
  // A variable index outside the list gives quantity 0, whereas a row index outside its list
  // throws.
  EXPECT_EQ(table.IndependentQuantity(2), 0);
  EXPECT_EQ(table.DependentQuantity(-1), 0);
  EXPECT_EQ(table.IndependentRow(1), (std::vector<double>{5, 2}));
  EXPECT_EQ(table.DependentRow(0), (std::vector<double>{20}));
  EXPECT_FALSE(table.HostTable());
}

TEST_F(LocalTableTest, RowIndexOutsideTheListFailsTheInvariant) {
  const Table table = Make("profile", {{0, 1}}, {{20}});
  EXPECT_THROW(table.IndependentRow(-1), Brenn::Invariant);
  EXPECT_THROW(table.IndependentRow(1), Brenn::Invariant);
  EXPECT_THROW(table.DependentRow(1), Brenn::Invariant);
  // A default table has no rows, so even index 0 is out of range.
  EXPECT_THROW(Table().DependentRow(0), Brenn::Invariant);
}

TEST_F(LocalTableTest, WithoutANameTheTableIsUndefined) {
  const Table table = Make("", {{0, 1}}, {{20}});
  EXPECT_FALSE(table.IsDefined());
  EXPECT_FALSE(table.IsValid());
  // The row passed to Make does not show: without a name the table reports no rows, variables or
  // columns.
  EXPECT_EQ(table.NumRows(), 0);
  EXPECT_EQ(table.NumIndependentVariables(), 0);
  EXPECT_TRUE(table.GetColumns(0, 0).empty());

  const Table empty;
  EXPECT_FALSE(empty.IsValid());
  EXPECT_EQ(empty.Name(), "");
  EXPECT_EQ(empty.NumDependentVariables(), 0);
}

TEST_F(LocalTableTest, RowListsOfDifferentLengthsAreInvalid) {
  const Table table = Make("profile", {{0, 1}}, {{20}, {30}});
  EXPECT_FALSE(table.IsValid());
  // One independent row against two dependent ones still counts as 2 rows, so check IsValid before
  // pairing rows by index.
  EXPECT_EQ(table.NumRows(), 2);
  EXPECT_TRUE(table.GetColumns(0, 0).empty());
}

TEST_F(LocalTableTest, ColumnsAreSortedByXKeepingRowOrderOnTies) {
  // Sorted by time, the two rows at 1 keep their order, giving 10 before 11. Sorted by length, the
  // two rows at 9 likewise give 10 before 20. An unstable sort could swap them and change which
  // point a step interpolation takes.
  const Table table = Make("profile", {{3, 0}, {1, 9}, {2, 9}, {1, 5}}, {{30}, {10}, {20}, {11}});
  const Points byTime = table.GetColumns(0, 0);
  EXPECT_EQ(Xs(byTime), (std::vector<double>{1, 1, 2, 3}));
  EXPECT_EQ(Ys(byTime), (std::vector<double>{10, 11, 20, 30}));
  const Points byLength = table.GetColumns(1, 0);
  EXPECT_EQ(Xs(byLength), (std::vector<double>{0, 5, 9, 9}));
  EXPECT_EQ(Ys(byLength), (std::vector<double>{30, 11, 10, 20}));
}

TEST_F(LocalTableTest, ColumnsOutsideTheVariablesOrWithoutRowsGiveNothing) {
  const Table table = Make("profile", {{0, 1}}, {{20}});
  EXPECT_TRUE(table.GetColumns(-1, 0).empty());
  EXPECT_TRUE(table.GetColumns(2, 0).empty());
  EXPECT_TRUE(table.GetColumns(0, -1).empty());
  EXPECT_TRUE(table.GetColumns(0, 1).empty());
  EXPECT_TRUE(Make("profile", {}, {}).GetColumns(0, 0).empty());
  // Rows shorter than the variable list hold no value for the column.
  EXPECT_TRUE(Make("profile", {{0}}, {{20}}).GetColumns(1, 0).empty());
}

TEST_F(LocalTableTest, ConvertUnitsLeavesLocalTablesAlone) {
  Brenn::UnitsConverter::Get().SetSystems(9, 0);  // millimetre to metre
  // The converter is set to a real change of length unit, so a conversion would show as 1000
  // turning into 1.
  Table table = Make("profile", {{0, 1000}}, {{20}});
  table.ConvertUnits();
  EXPECT_EQ(table.IndependentRow(0), (std::vector<double>{0, 1000}));
}

}  // namespace
}  // namespace BrennVorn
