// The value types read from the stand-in host's property values and tables.
#include <gtest/gtest.h>

#include "brenn_api/access/values/RowColTable.h"
#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/access/values/Table.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

namespace BrennVorn {
namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::dynamic_pointer_cast;
using namespace standin;

// Marks a number without a value. Unit conversion has to leave it alone, or it would turn into an
// ordinary number.
constexpr double kUnset = -777777.0;

class HostValuesTest : public HostTest {
 protected:
  // The converter is shared by the whole process. Releasing it before and after each test keeps
  // the unit systems chosen in one test from changing the numbers in another.
  void SetUp() override { Brenn::UnitsConverter::Release(); }
  void TearDown() override {
    Brenn::UnitsConverter::Release();
    HostTest::TearDown();
  }

  // The named value of a dialog built by fill, as the typed interface T.
  template <class T, class Fill>
  CPtr<T> Value(const std::string& name, Fill fill) {
    TableBuilder dialog = host_.Build().Dialog("Values");
    fill(dialog);
    // The cast gives null when the property does not have the interface T. The check reports that
    // by name, but the null pointer is still returned to the caller.
    CPtr<T> value =
        dynamic_pointer_cast<const T>(host_.Table(dialog.Key())->Property(name.c_str()));
    EXPECT_TRUE(value) << name;
    return value;
  }

  // The host table of a field property given by fill.
  template <class Fill>
  CPtr<Trel::Caeapi::ITable> HostTable(Fill fill) {
    // The fill function must add its property under the name "field". The result is used at once,
    // so a missing property or one of another kind would mean a call through a null pointer.
    return Value<Trel::Caeapi::IFieldValue>("field", fill)->Table();
  }

  FemBuilder Fem() { return host_.Build().Fem("/w/plate.fem"); }
};

TEST_F(HostValuesTest, TableReadsTheRowsAndUnitsOfItsHostTable) {
  FemBuilder fem = Fem();
  // Each row lists the independent values first and then the dependent ones: T = 373, z = 2, Cp =
  // 0.95.
  const FieldTableHandle handle =
      fem.FieldTable("Cp", {{"T", dims::Temperature()}, {"z", "Furlongs"}},
                     {{"Cp", dims::SpecificHeat()}}, {{373, 2, 0.95}, {273, 1, 0.9}});
  const Table table(HostTable([&](TableBuilder& d) { d.Field("field", handle); }));
  EXPECT_TRUE(table.IsValid());
  EXPECT_EQ(table.Name(), "Cp");
  EXPECT_EQ(table.Owner(), 1);
  EXPECT_EQ(table.NumRows(), 2);
  EXPECT_EQ(table.NumIndependentVariables(), 2);
  EXPECT_EQ(table.NumDependentVariables(), 1);
  EXPECT_EQ(table.IndependentRow(0), (std::vector<double>{373, 2}));
  EXPECT_EQ(table.DependentRow(1), (std::vector<double>{0.9}));
  EXPECT_EQ(table.IndependentQuantity(0), 3);
  EXPECT_EQ(table.IndependentQuantity(1), 0);  // unknown unit name
  EXPECT_EQ(table.IndependentQuantity(2), 0);  // no such variable
  EXPECT_EQ(table.DependentQuantity(0), 7);
  // Pairs the first independent column with the first dependent one and sorts by x. The host gives
  // 373 before 273, but the points start at 273.
  const std::vector<TablePoint> points = table.GetColumns(0, 0);
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].x, 273);
  EXPECT_EQ(points[1].y, 0.95);
  // 323 lies halfway between 273 and 373, so the result is (0.9 + 0.95) / 2 = 0.925.
  EXPECT_DOUBLE_EQ(Table::Interpolate(points, 323), 0.925);

  // Copies share the host table.
  const Table copy = table;
  EXPECT_EQ(copy.HostTable().get(), table.HostTable().get());
}

TEST_F(HostValuesTest, TableConvertsItsValuesOnceAndKeepsUnsetOnes) {
  FemBuilder fem = Fem();
  // Lengths and a unitless column stand side by side, with one unset length, so each column must
  // be converted by its own unit and each cell checked for the marker.
  const FieldTableHandle handle = fem.FieldTable("Drop", {{"x", dims::Length()}},
                                                 {{"h", dims::Length()}, {"n", dims::Unitless()}},
                                                 {{1000, 2500, 7}, {2000, kUnset, 8}});
  Table table(HostTable([&](TableBuilder& d) { d.Field("field", handle); }));
  Brenn::UnitsConverter::Get().SetSystems(9, 0);  // millimetre to metre
  table.ConvertUnits();
  // The second call must change nothing; converting again would turn 1.0 into 0.001.
  table.ConvertUnits();
  EXPECT_EQ(table.IndependentRow(0), (std::vector<double>{1.0}));
  EXPECT_EQ(table.IndependentRow(1), (std::vector<double>{2.0}));
  EXPECT_EQ(table.DependentRow(0), (std::vector<double>{2.5, 7}));
  // Scaled like a length, the marker would become -777.777 and no longer be recognized as unset.
  EXPECT_EQ(table.DependentRow(1), (std::vector<double>{kUnset, 8}));
}

TEST_F(HostValuesTest, BoundTableIsNotSentAgain) {
  FemBuilder fem = Fem();
  host_.Build().Sim("/w/plate.sim", fem);
  const FieldTableHandle handle =
      fem.FieldTable("Cp", {{"T", dims::Temperature()}}, {{"Cp", dims::Unitless()}}, {{1, 2}});
  Table table(HostTable([&](TableBuilder& d) { d.Field("field", handle); }));
  // Counted after the table is built, so that only events caused by the send can make a
  // difference.
  const size_t events = host_.Recorder().Events().size();
  // The table already belongs to a host field. The call returns -1, creates no field table and
  // leaves no event in the recorder.
  EXPECT_EQ(table.SendToVorn(Master()->WorkSim()->FieldsManager()), -1);
  EXPECT_TRUE(host_.Recorder().Created("FieldTable").empty());
  EXPECT_EQ(host_.Recorder().Events().size(), events);
}

TEST_F(HostValuesTest, TableWithoutVariablesOfOneKindLoadsNoRows) {
  FemBuilder fem = Fem();
  // There are two host rows but no dependent variable. The name is still read, while the rows are
  // skipped and Load reports false.
  const FieldTableHandle handle = fem.FieldTable("Bare", {{"x", dims::Length()}}, {}, {{1}, {2}});
  const CPtr<Trel::Caeapi::ITable> host =
      HostTable([&](TableBuilder& d) { d.Field("field", handle); });
  Table table(host);
  EXPECT_EQ(table.Name(), "Bare");
  EXPECT_EQ(table.NumRows(), 0);
  EXPECT_TRUE(table.GetColumns(0, 0).empty());
  EXPECT_FALSE(table.Load(host));

  const Table none{CPtr<Trel::Caeapi::ITable>()};
  // A table made from a null host pointer can be built and asked; it just reports itself as not
  // defined.
  EXPECT_FALSE(none.IsDefined());
}

TEST_F(HostValuesTest, RowColTableConvertsEachCellByItsUnit) {
  Brenn::UnitsConverter::Get().SetSystems(9, 0);
  // Still a different double from kUnset, but close enough to count as unset.
  const double nearlyUnset = kUnset + 1e-8;
  const RowColTable table(Value<Trel::Caeapi::IRowColTableValue>("Matrix", [&](TableBuilder& d) {
    d.RowColTable("Matrix", {{1000, 2000}, {kUnset, 3000}, {nearlyUnset, 4}},
                  {dims::Length(), dims::Unitless()});
  }));
  ASSERT_TRUE(table.IsValid());
  EXPECT_EQ(table.Name(), "Matrix");
  EXPECT_EQ(table.NumRows(), 3);
  EXPECT_EQ(table.NumColumns(), 2);
  // The first column is a length, so 1000 mm becomes 1.0 m. The second is unitless and keeps its
  // 2000.
  EXPECT_DOUBLE_EQ(table.Get(0, 0, 0.0), 1.0);
  EXPECT_EQ(table.Get(0, 1, 0.0), 2000);
  EXPECT_EQ(table.Get(1, 0, 0.0), kUnset);
  EXPECT_EQ(table.Get(2, 0, 0.0), nearlyUnset);  // within 2^-23 of unset: not converted
  // The unset cell comes back as the marker whatever the default is; Get does not put the default
  // in its place.
  EXPECT_EQ(table.Get(1, 0, kUnset), kUnset);
  EXPECT_EQ(table.Get(1, 1, 3000 + 1e-9), 3000 + 1e-9);  // the default when this close
  // One index below and one past the end, for rows and for columns. All four give the default and
  // raise nothing.
  for (const auto& cell : std::vector<std::pair<int, int>>{{-1, 0}, {3, 0}, {0, 2}, {0, -1}})
    EXPECT_EQ(table.Get(cell.first, cell.second, -5.0), -5.0) << cell.first << "," << cell.second;
}

TEST_F(HostValuesTest, RowColTableWithoutCellsIsInvalid) {
  const CPtr<Trel::Caeapi::IRowColTableValue> empty = Value<Trel::Caeapi::IRowColTableValue>(
      "Empty", [](TableBuilder& d) { d.RowColTable("Empty", {}); });
  const RowColTable table(empty);
  EXPECT_FALSE(table.IsValid());
  EXPECT_EQ(table.NumRows(), 0);
  EXPECT_EQ(table.NumColumns(), 0);
  EXPECT_EQ(table.Name(), "");
  EXPECT_EQ(table.Get(0, 0, 9.0), 9.0);
  // A table loaded from a value without cells equals one that was never loaded.
  EXPECT_EQ(table, RowColTable());

  RowColTable reloaded(Value<Trel::Caeapi::IRowColTableValue>(
      "M", [](TableBuilder& d) { d.RowColTable("M", {{1}}); }));
  ASSERT_TRUE(reloaded.IsValid());
  // Starts from a table with one cell to show that a failed load also drops the old rows, so no
  // stale numbers can be read afterwards.
  EXPECT_FALSE(reloaded.Load(empty));
  EXPECT_FALSE(reloaded.IsValid());
  EXPECT_EQ(reloaded.NumRows(), 0);
  EXPECT_EQ(reloaded.Name(), "M");  // the name stays
  EXPECT_FALSE(reloaded.Load(nullptr));
}

TEST_F(HostValuesTest, RowColTablesAreEqualOnlyWithExactlyEqualCells) {
  const auto make = [this](const std::string& name, double cell) {
    return RowColTable(Value<Trel::Caeapi::IRowColTableValue>(name, [&](TableBuilder& d) {
      d.RowColTable(name, {{0.5, 1}, {2, cell}});
    }));
  };
  EXPECT_EQ(make("M", 3), make("M", 3));
  // Cells are compared without any tolerance, unlike the closeness tests in Get.
  EXPECT_NE(make("M", 3), make("M", 3 + 1e-12));
  // The name takes part in the comparison even when all cells match.
  EXPECT_NE(make("M", 3), make("N", 3));
}

TEST_F(HostValuesTest, SectionValuesReadTheirHostValues) {
  const SectionRefValue tapered(Value<Trel::Caeapi::ISectionValue>(
      "section", [](TableBuilder& d) { d.TaperedSection("section", EntityRef(), EntityRef()); }));
  EXPECT_TRUE(tapered.IsTapered());
  EXPECT_EQ(tapered.ForeSectionId(), 0);  // filled by the element manager, not here
  EXPECT_EQ(tapered.AftSectionId(), 0);
  ASSERT_TRUE(tapered.HostRef());
  const SectionRefValue copy = tapered;
  EXPECT_EQ(copy.HostRef().get(), tapered.HostRef().get());
  // The counterpart with a single section: the host value alone decides whether the reference is
  // tapered.
  EXPECT_FALSE(SectionRefValue(Value<Trel::Caeapi::ISectionValue>("section", [](TableBuilder& d) {
                 d.Section("section", EntityRef());
               })).IsTapered());

  const SectionOrientationValue orientation(
      Value<Trel::Caeapi::ISectionOrientationValue>("orientation", [](TableBuilder& d) {
        // The arguments come back as Flag, Vector and Reference. The kind is not among them and
        // keeps its default 0.
        d.SectionOrientation("orientation", false, {1, 2, 3}, 5);
      }));
  EXPECT_FALSE(orientation.Flag());
  EXPECT_EQ(orientation.Vector(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(orientation.Reference(), 5);
  EXPECT_EQ(orientation.Kind(), 0);
  EXPECT_EQ(SectionOrientationValue(orientation).HostValue().get(), orientation.HostValue().get());

  const SectionOffsetValue offset(
      Value<Trel::Caeapi::ISectionOffsetValue>("offset", [](TableBuilder& d) {
        // The two flags differ and so do the two vectors, so swapping either pair while reading
        // would be noticed.
        d.SectionOffset("offset", false, true, {1, 2, 3}, {4, 5, 6});
      }));
  EXPECT_FALSE(offset.Flag());
  EXPECT_TRUE(offset.SecondFlag());
  EXPECT_EQ(offset.ForeOffset(), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(offset.AftOffset(), (std::vector<double>{4, 5, 6}));
  EXPECT_TRUE(offset.HostValue());
}

}  // namespace
}  // namespace BrennVorn
