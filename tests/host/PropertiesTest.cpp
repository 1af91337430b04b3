// Property tables and typed values of the stand-in host.
#include <stdexcept>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "host/HostFixture.h"

namespace {

using namespace Trel::Caeapi;
using standin::Channel;
namespace dims = standin::dims;

// The typed interfaces a value answers, as a list of names.
std::string Interfaces(const CPtr<IPropertyValue>& value) {
  // The names come out in the order of the add calls below, joined by single spaces, so an
  // expected string must list them in that order: a value that is both a double and a scalar field
  // gives "Double ScalarField". A value that answers none of them gives an empty string.
  std::string names;
  auto add = [&names](bool answers, const char* name) {
    // The space goes in front of every name but the first, so the string never starts or ends with
    // one and can be compared whole.
    if (answers) names += names.empty() ? name : std::string(" ") + name;
  };
  // A cast to an interface the object does not implement gives a null pointer, which turns into
  // false. Each cast is independent of the others, so a value with two interfaces adds two names.
  add(bool(dynamic_pointer_cast<const IBoolValue>(value)), "Bool");
  add(bool(dynamic_pointer_cast<const IIntegerValue>(value)), "Integer");
  add(bool(dynamic_pointer_cast<const IDoubleValue>(value)), "Double");
  add(bool(dynamic_pointer_cast<const IScalarFieldValue>(value)), "ScalarField");
  add(bool(dynamic_pointer_cast<const IVectorFieldValue>(value)), "VectorField");
  add(bool(dynamic_pointer_cast<const IFieldValue>(value)), "Field");
  add(bool(dynamic_pointer_cast<const IStringValue>(value)), "String");
  add(bool(dynamic_pointer_cast<const IMultiStringValue>(value)), "MultiString");
  add(bool(dynamic_pointer_cast<const IDateTimeValue>(value)), "DateTime");
  add(bool(dynamic_pointer_cast<const IVectorValue>(value)), "Vector");
  add(bool(dynamic_pointer_cast<const IPointValue>(value)), "Point");
  add(bool(dynamic_pointer_cast<const IAxisValue>(value)), "Axis");
  add(bool(dynamic_pointer_cast<const IDoubleArrayValue>(value)), "DoubleArray");
  add(bool(dynamic_pointer_cast<const IIntegerArrayValue>(value)), "IntegerArray");
  add(bool(dynamic_pointer_cast<const IExtMenuValue>(value)), "ExtMenu");
  add(bool(dynamic_pointer_cast<const IMaterialValue>(value)), "Material");
  add(bool(dynamic_pointer_cast<const IPhysicalValue>(value)), "Physical");
  add(bool(dynamic_pointer_cast<const ICsysValue>(value)), "Csys");
  add(bool(dynamic_pointer_cast<const ISsmoValue>(value)), "Ssmo");
  add(bool(dynamic_pointer_cast<const ISsmoArrayValue>(value)), "SsmoArray");
  add(bool(dynamic_pointer_cast<const IGroupValue>(value)), "Group");
  add(bool(dynamic_pointer_cast<const IDOFSetValue>(value)), "DOFSet");
  add(bool(dynamic_pointer_cast<const IRegionValue>(value)), "Region");
  add(bool(dynamic_pointer_cast<const IRowColTableValue>(value)), "RowColTable");
  add(bool(dynamic_pointer_cast<const ISectionValue>(value)), "Section");
  add(bool(dynamic_pointer_cast<const ISectionOrientationValue>(value)), "SectionOrientation");
  add(bool(dynamic_pointer_cast<const ISectionOffsetValue>(value)), "SectionOffset");
  add(bool(dynamic_pointer_cast<const IMaterialPropertyValue>(value)), "MaterialProperty");
  return names;
}

// The tests work on host_, which comes from the base fixture. GoogleTest makes a new fixture
// object for each test, so what one test writes into the table cannot reach another.
class PropertiesTest : public HostTest {
 protected:
  // A dialog table holding one property of every kind.
  IPropertyTable* EveryKind() {
    // The model comes first because the dialog refers to what it holds: the "csys" property to the
    // coordinate system and the "field" property to the field table.
    auto fem = host_.Build().Fem("/w/a.fem");
    auto cs = fem.Csys(3, standin::CsysType::Rectangular, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    auto cp = fem.FieldTable("Cp", {{"Temperature", dims::Temperature()}},
                             {{"Cp", dims::SpecificHeat()}}, {{273, 0.9}, {373, 0.95}});
    // The property names are the keys the tests look up, so renaming one means changing the tests
    // too. "double field" and "menu text" are the two kinds that answer two interfaces. References
    // built from an empty EntityRef still answer the interface of their kind.
    auto dialog = host_.Build()
                      .Dialog("Every Kind")
                      .Bool("bool", true)
                      .Int("int", 2)
                      .Double("double", 1.5, dims::Length())
                      .ScalarField("scalar field", 2.5)
                      .DoubleField("double field", 3.5)
                      .VectorField("vector field", {1, 2, 3})
                      .Field("field", cp)
                      .Text("text", "abc")
                      .MultiText("multi text", {"a", "b"})
                      .DateTime("date time", 2009, 3, 7, 14, 5, 9, 42)
                      .Vector("vector", {0, 0, 1})
                      .Point("point", {1, 2, 3})
                      .Axis("axis", {0, 0, 0}, {0, 0, 1})
                      .DoubleArray("double array", {1, 2})
                      .IntArray("int array", {1, 2})
                      .Menu("menu", {"x", "y"}, "y")
                      .MenuText("menu text", {"x", "y"}, "x")
                      .MaterialRef("material", standin::EntityRef())
                      .PhysicalRef("physical", standin::EntityRef())
                      .CsysRef("csys", cs)
                      .SsmoRef("ssmo", standin::EntityRef())
                      .SsmoArray("ssmo array", {})
                      .GroupRef("group", standin::EntityRef())
                      .DofSetRef("dof set", standin::EntityRef())
                      .RegionRef("region", standin::EntityRef())
                      .RowColTable("row col table", {{1, 2}, {3, 4}})
                      .Section("section", standin::EntityRef())
                      .SectionOrientation("section orientation", true, {0, 1, 0}, 0)
                      .SectionOffset("section offset", true, false, {0, 0, 1}, {0, 0, 2})
                      .MaterialProperty("material property", 7.0);
    // The builder objects end with this method. The table is looked up by the dialog's key, and
    // the tests use it through host_ after the builders are gone.
    return host_.Table(dialog.Key());
  }
};

// The whole string of names is compared, so the test fails on an interface too many as well as on
// a missing one. A new kind of property needs an entry in EveryKind, an add line in Interfaces and
// a case here.
TEST_F(PropertiesTest, EachKindAnswersItsOwnInterfacesOnly) {
  IPropertyTable* table = EveryKind();
  // The first string is the property's name and the second is what Interfaces must return for it,
  // with double names in the order of its add calls.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"bool", "Bool"},
      {"int", "Integer"},
      {"double", "Double"},
      {"scalar field", "ScalarField"},
      {"double field", "Double ScalarField"},
      {"vector field", "VectorField"},
      {"field", "Field"},
      {"text", "String"},
      {"multi text", "MultiString"},
      {"date time", "DateTime"},
      {"vector", "Vector"},
      {"point", "Point"},
      {"axis", "Axis"},
      {"double array", "DoubleArray"},
      {"int array", "IntegerArray"},
      {"menu", "ExtMenu"},
      {"menu text", "String ExtMenu"},
      {"material", "Material"},
      {"physical", "Physical"},
      {"csys", "Csys"},
      {"ssmo", "Ssmo"},
      {"ssmo array", "SsmoArray"},
      {"group", "Group"},
      {"dof set", "DOFSet"},
      {"region", "Region"},
      {"row col table", "RowColTable"},
      {"section", "Section"},
      {"section orientation", "SectionOrientation"},
      {"section offset", "SectionOffset"},
      {"material property", "MaterialProperty"},
  };
  for (const auto& [name, interfaces] : cases) {
    CPtr<IPropertyValue> value = table->Property(name);
    // The check must stop the test here, because Name() is called through this pointer below.
    ASSERT_TRUE(value) << name;
    EXPECT_EQ(Interfaces(value), interfaces) << name;
    // Name() gives a C string, so it is compared by its characters; EXPECT_EQ on two char pointers
    // would compare addresses.
    EXPECT_STREQ(value->Name(), name);
  }
}

// Each dual kind is written through one of its interfaces and read through the other. If the two
// sides kept separate values, the read would still show the one EveryKind built: 3.5 for the
// number, "x" for the menu.
TEST_F(PropertiesTest, DualKindsShareOneStoredValue) {
  IPropertyTable* table = EveryKind();
  Ptr<IPropertyValue> number = table->PropertyForWrite("double field");
  // The cast goes from the common base to one interface, and the next line casts the same pointer
  // to the other, so both calls reach one object.
  dynamic_pointer_cast<IScalarFieldValue>(number)->SetValue(42.0);
  EXPECT_EQ(dynamic_pointer_cast<IDoubleValue>(number)->Value(), 42.0);

  Ptr<IPropertyValue> menu = table->PropertyForWrite("menu text");
  auto asMenu = dynamic_pointer_cast<IExtMenuValue>(menu);
  auto asText = dynamic_pointer_cast<IStringValue>(menu);
  // The menu starts at "x", so selecting "y" is a real change. The text side then sets it back to
  // "x", which tests the other direction as well.
  asMenu->Select("y");
  EXPECT_STREQ(asText->Text(), "y");
  asText->SetText("x");
  EXPECT_STREQ(asMenu->Selected(), "x");
  // Writing the text changes the selection only; the list of choices keeps its two items.
  EXPECT_EQ(asMenu->ItemCount(), 2);
}

TEST_F(PropertiesTest, EveryCallGivesANewValueWhoseWritesLandAtOnce) {
  auto dialog = host_.Build().Dialog("Orbit").Int("Planet", 2).Text("Name", "Earth");
  // Declared outside the block so that the writable value outlives the table pointer and the two
  // read values made inside it.
  Ptr<IPropertyValue> written;
  {
    IPropertyTable* raw = host_.Table(dialog.Key());
    CPtr<IPropertyValue> first = raw->Property("Planet");
    CPtr<IPropertyValue> second = raw->Property("Planet");
    // Both pointers are still held here, so the second object cannot have been given the address
    // of a freed first one, and differing addresses do prove two objects.
    EXPECT_NE(first, second) << "a new object on every call";
    written = raw->PropertyForWrite("Planet");
  }
  dynamic_pointer_cast<IIntegerValue>(written)->SetValue(3);
  // The write is checked twice: here in the stored record itself, without a typed interface, and
  // next through a value fetched anew from the table. No separate commit step stands between
  // SetValue and either read.
  EXPECT_EQ(host_.Query().Prop(dialog.Key(), "Planet")->integer, 3);
  EXPECT_EQ(dynamic_pointer_cast<const IIntegerValue>(host_.Table(dialog.Key())->Property("Planet"))
                ->Value(),
            3);

  // The value keeps its property alive after the whole host is gone.
  Ptr<IStringValue> text;
  {
    // This host lives only in the inner block, so it is destroyed before SetText is called below.
    // The shared pointer is all that remains.
    standin::Host other;
    auto otherDialog = other.Build().Dialog("Orbit").Text("Name", "Mars");
    text = dynamic_pointer_cast<IStringValue>(
        other.Table(otherDialog.Key())->PropertyForWrite("Name"));
  }
  text->SetText("Venus");
  EXPECT_STREQ(text->Text(), "Venus");
}

TEST_F(PropertiesTest, WritesAreRecordedAndAWriteToAMissingNameIsSkipped) {
  auto dialog =
      host_.Build().Dialog("Orbit").Double("Altitude", 400, dims::Length()).NeutralName("altitude");
  IPropertyTable* table = host_.Table(dialog.Key());
  // Reading a missing name gives null and leaves no event, whereas asking to write it on the next
  // line gives null and records a skipped write. The event count below relies on that difference.
  EXPECT_EQ(table->Property("Nothing"), nullptr);
  EXPECT_EQ(table->PropertyForWrite("Nothing"), nullptr);
  CPtr<IPropertyValue> byNeutral = table->PropertyByNeutralName("altitude");
  ASSERT_TRUE(byNeutral);
  // The neutral name is only another way to find the property: the value found still reports its
  // ordinary name.
  EXPECT_STREQ(byNeutral->Name(), "Altitude");
  dynamic_pointer_cast<IDoubleValue>(table->PropertyForWrite("Altitude"))->SetValue(410.5);

  const auto& events = host_.Recorder().Events();
  // Exactly two events are expected, in the order of the calls: the skipped write and the write of
  // 410.5. The reads add none. The test stops on another size because the elements are indexed
  // next.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].channel, Channel::SkippedWrite);
  EXPECT_EQ(events[0].key, dialog.Key());
  EXPECT_EQ(events[0].property, "Nothing");
  EXPECT_EQ(events[1].channel, Channel::Write);
  EXPECT_EQ(events[1].key, dialog.Key());
  EXPECT_EQ(events[1].property, "Altitude");
  // The recorder keeps the written value as text, so the number 410.5 is compared as a string.
  EXPECT_EQ(events[1].value, "410.5");
}

// Four states are built and read back: a value given by a table, a table with a factor, an unset
// value and a value at its default. Writing a plain value to "k", "n" and "T" must then clear the
// state each one had.
TEST_F(PropertiesTest, FlagsUnitsAndTablesAsStoredUntilAWriteClearsThem) {
  auto fem = host_.Build().Fem("/w/a.fem");
  auto k = fem.FieldTable("k(T)", {{"Temperature", dims::Temperature()}},
                          {{"k", dims::Conductivity()}}, {{273, 200}, {373, 210}});
  // AsTable, Unset and AtDefault apply to the property declared just before them, so their place
  // in the chain matters.
  auto dialog = host_.Build()
                    .Dialog("Material")
                    .Double("k", 0, dims::Conductivity())
                    .AsTable(k)
                    .ScalarField("h", 0, dims::FilmCoefficient())
                    .AsTable(k, {2.5, 1, 1})
                    .Int("n", 0)
                    .Unset()
                    .Double("T", 293.15, dims::Temperature())
                    .AtDefault();
  IPropertyTable* table = host_.Table(dialog.Key());

  auto conductivity = dynamic_pointer_cast<const IDoubleValue>(table->Property("k"));
  EXPECT_TRUE(conductivity->IsTable());
  UnitDimensions unit;
  conductivity->GetUnit(unit);
  // Thermal conductivity is W/(m K), which is kg m/(s^3 K) in base units; hence the exponents -3
  // for time and -1 for temperature.
  EXPECT_EQ(unit.time, -3);
  EXPECT_EQ(unit.temperature, -1);
  CPtr<ITable> rows = conductivity->Table();
  ASSERT_TRUE(rows);
  EXPECT_STREQ(rows->Name(), "k(T)");
  ASSERT_EQ(rows->NumRows(), 2);
  // Rows count from zero, so row 1 is the second one. It lists the independent value first and
  // then the dependent one: 373, 210.
  EXPECT_EQ(TableRow(*rows, 1), (std::vector<double>{373, 210}));
  EXPECT_STREQ(rows->IndependentVariable(0)->UnitName(), "Temperature");
  EXPECT_STREQ(rows->DependentVariable(0)->UnitName(), "Thermal_Conductivity");

  // Starting from 0 makes sure that the 2.5 checked below was written by GetTable. It is the first
  // of the three factors given to AsTable, the one a scalar field uses.
  double factor = 0;
  auto film = dynamic_pointer_cast<const IScalarFieldValue>(table->Property("h"));
  EXPECT_TRUE(film->GetTable(factor));
  EXPECT_EQ(factor, 2.5);

  EXPECT_TRUE(dynamic_pointer_cast<const IIntegerValue>(table->Property("n"))->IsUnset());
  auto level = dynamic_pointer_cast<IDoubleValue>(table->PropertyForWrite("T"));
  // At default and unset are separate states: "T" holds the real value 293.15 and is at its
  // default, yet it is not unset.
  EXPECT_TRUE(level->IsAtDefault());
  EXPECT_FALSE(level->IsUnset());
  level->SetValue(300);
  // The same value object is asked before and after the write, so it must answer from the stored
  // state and not from a copy taken when it was fetched.
  EXPECT_FALSE(level->IsAtDefault());
  dynamic_pointer_cast<IIntegerValue>(table->PropertyForWrite("n"))->SetValue(4);
  EXPECT_FALSE(dynamic_pointer_cast<const IIntegerValue>(table->Property("n"))->IsUnset());
  auto written = dynamic_pointer_cast<IDoubleValue>(table->PropertyForWrite("k"));
  // A plain number replaces the table as the source of the value: afterwards IsTable() is false
  // and Table() gives null.
  written->SetValue(205);
  EXPECT_FALSE(written->IsTable());
  EXPECT_EQ(written->Table(), nullptr);
}

TEST_F(PropertiesTest, RowColumnTableResizesAndRefusesCellsOutside) {
  // The table starts with one row of two columns, and the units are given per column: none for the
  // first, length for the second.
  auto dialog = host_.Build()
                    .Dialog("Absorptivity")
                    .RowColTable("alpha", {{0.1, 0.2}},
                                 std::vector<standin::Dims>{dims::Unitless(), dims::Length()});
  auto table =
      dynamic_pointer_cast<IRowColTableValue>(host_.Table(dialog.Key())->PropertyForWrite("alpha"));
  // Growing from one row to three keeps the first row, so cell (0, 1) is still 0.2, and fills the
  // new cells with zero, as cell (2, 1) shows.
  EXPECT_TRUE(table->SetNumRows(3));
  EXPECT_EQ(table->NumRows(), 3);
  EXPECT_EQ(table->NumColumns(), 2);
  EXPECT_EQ(table->Cell(0, 1), 0.2);
  EXPECT_EQ(table->Cell(2, 1), 0.0);
  UnitDimensions unit;
  table->GetCellUnit(2, 1, unit);
  EXPECT_EQ(unit.length, 1) << "new rows take the units of their column";
  EXPECT_TRUE(table->SetCell(2, 0, 0.7));
  // With three rows and two columns the last valid indexes are 2 and 1. Row 3 here and column 2 on
  // the next line are each one past the end, and both writes are refused with false.
  EXPECT_FALSE(table->SetCell(3, 0, 0.7));
  EXPECT_FALSE(table->SetCell(0, 2, 0.7));
  // The refusal is set by the name of the interface call. The refused call must return false and
  // leave the table as it was, with three rows and not five.
  host_.Inject().Refuse("IRowColTableValue::SetNumRows");
  EXPECT_FALSE(table->SetNumRows(5));
  EXPECT_EQ(table->NumRows(), 3);
}

// Reading a value never makes the part of a property record that holds the rare
// values: properties whose rare values were never written stay without it however
// often their values are read through the host's interfaces.
TEST_F(PropertiesTest, ReadingRareValuesMakesNoRoomForThem) {
  // The builder is given empty or plain values here, so building the properties must not make the
  // rare part either; otherwise the last loop would fail before any read was to blame.
  auto dialog = host_.Build()
                    .Dialog("Unwritten")
                    .Text("text", "")
                    .MultiText("multi text", {})
                    .IntArray("int array", {})
                    .VectorField("vector field", {1, 2, 3})
                    .MaterialRef("material", standin::EntityRef())
                    .RowColTable("row col table", {});
  const IPropertyTable* table = host_.Table(dialog.Key());
  auto text = dynamic_pointer_cast<const IStringValue>(table->Property("text"));
  EXPECT_STREQ("", text->Text());
  EXPECT_STREQ("", text->FileName());
  auto strings = dynamic_pointer_cast<const IMultiStringValue>(table->Property("multi text"));
  EXPECT_EQ(0, strings->Count());
  auto ints = dynamic_pointer_cast<const IIntegerArrayValue>(table->Property("int array"));
  EXPECT_EQ(0, ints->Count());
  // The array is empty, so there is nothing to copy out; the variable only gives the call a valid
  // address.
  int none = 0;
  ints->GetValues(&none);
  auto vector = dynamic_pointer_cast<const IVectorFieldValue>(table->Property("vector field"));
  UnitDimensions units[3];
  vector->GetComponentUnits(units);
  // The factors start at 0, so the 1.0 found in the third one shows that the call filled in the
  // default for a property that never stored a factor.
  double factors[3] = {0, 0, 0};
  vector->GetTable(factors);
  EXPECT_EQ(1.0, factors[2]);
  auto material = dynamic_pointer_cast<const IMaterialValue>(table->Property("material"));
  CPtr<IMaterial> inherited;
  CPtr<ICsys> csys;
  bool materialFlag = true;
  bool csysFlag = true;
  material->GetInheritedMaterial(5, inherited, csys, materialFlag, csysFlag);
  EXPECT_FALSE(inherited);
  auto rowCol = dynamic_pointer_cast<const IRowColTableValue>(table->Property("row col table"));
  EXPECT_EQ(0, rowCol->NumRows());

  // The records are inspected directly in the store, because through the interfaces an absent rare
  // part and one holding only defaults would read alike.
  const standin::PropertySetData* set = host_.StorePtr()->FindPropertySet(dialog.Key());
  ASSERT_NE(set, nullptr);
  for (const auto& property : set->properties) {
    EXPECT_FALSE(property->HoldsRareValues()) << property->name;
  }
}

TEST_F(PropertiesTest, MisusedValuesAnswerNothingAndAreRecorded) {
  IPropertyTable* table = EveryKind();
  auto menu = dynamic_pointer_cast<IExtMenuValue>(table->PropertyForWrite("menu"));
  // "z" is not one of the menu's items "x" and "y", so the selection stays at "y" and the call is
  // recorded as a misuse.
  menu->Select("z");
  EXPECT_STREQ(menu->Selected(), "y");
  auto strings = dynamic_pointer_cast<const IMultiStringValue>(table->Property("multi text"));
  // The property holds two strings, so index 2 is one past the last. The answer is null rather
  // than an empty string.
  EXPECT_EQ(strings->String(2), nullptr);
  // A second host is needed to get a table that is valid in itself but belongs elsewhere. It is
  // read from property "d" of that host and then offered to "double" of this one.
  standin::Host foreign;
  auto foreignTable = foreign.Build()
                          .Fem("/w/c.fem")
                          .FieldTable("t", {{"x", "Length"}}, {{"y", "Length"}}, {{1, 2}});
  auto foreignDouble = dynamic_pointer_cast<const IDoubleValue>(
      foreign.Table(foreign.Build().Dialog("D").Double("d", 0).AsTable(foreignTable).Key())
          ->Property("d"));
  dynamic_pointer_cast<IDoubleValue>(table->PropertyForWrite("double"))
      ->SetTable(foreignDouble->Table());

  const std::vector<standin::Event> misuses = host_.Recorder().Of(Channel::Misuse);
  // The misuses stand in the order in which the calls were made, so moving a call above means
  // reordering the checks below.
  ASSERT_EQ(misuses.size(), 3u);
  EXPECT_EQ(misuses[0].operation, "IExtMenuValue::Select");
  EXPECT_EQ(misuses[1].operation, "IMultiStringValue::String");
  EXPECT_EQ(misuses[2].operation, "IDoubleValue::SetTable");
  EXPECT_EQ(misuses[2].reason, "a table that is not of this host");
  // The refused table leaves no trace in the property, which goes on holding a plain number.
  EXPECT_FALSE(dynamic_pointer_cast<const IDoubleValue>(table->Property("double"))->IsTable());
  host_.Recorder().Clear();
}

}  // namespace

namespace {

// A property keeps the values only some kinds have apart from the common ones:
// unwritten they read as a fresh property's, and a copy (as a template's
// properties are copied into each new object) owns its own.
TEST(PropertyDataTest, RareValuesReadAsDefaultsAndCopiesOwnThem) {
  // Being const, the record can be read only through its const members, so none of these reads can
  // go through one of the Mutable accessors.
  const standin::PropertyData fresh;
  EXPECT_EQ("", fresh.Text());
  EXPECT_TRUE(fresh.Strings().empty());
  EXPECT_TRUE(fresh.Integers().empty());
  EXPECT_EQ(1900, fresh.Date()[0]);
  EXPECT_EQ(0, fresh.Time()[3]);
  EXPECT_TRUE(fresh.Cells().empty());
  EXPECT_TRUE(fresh.Inherited().empty());
  // An unwritten factor reads as 1 and an unwritten unit as dimensionless, so a property without
  // the rare part still gives usable values.
  EXPECT_EQ(1.0, fresh.Factor(2));
  EXPECT_EQ(0, fresh.Unit(1).length);
  EXPECT_FALSE(fresh.HoldsRareValues());

  // Writing the defaults of the second and third unit and factor makes nothing.
  standin::PropertyData number;
  number.SetFactor(1, 1.0);
  number.SetUnit(2, Trel::Caeapi::UnitDimensions());
  EXPECT_FALSE(number.HoldsRareValues());

  standin::PropertyData original;
  // From here on the written values differ from the defaults, so the rare part has to be made.
  // Text, a factor, a unit and an inherited entry are all set, so that copying is tested on each.
  original.MutableText() = "selected";
  original.SetFactor(1, 2.5);
  Trel::Caeapi::UnitDimensions metre;
  metre.length = 1;
  original.SetUnit(2, metre);
  original.MutableInherited()[7].materialKey = 3;
  EXPECT_TRUE(original.HoldsRareValues());
  standin::PropertyData copy = original;
  // The copy is changed in three places and the original is then read. Were the rare part shared
  // between the two, the original would show "changed", 4.0 and 9.
  copy.MutableText() = "changed";
  copy.SetFactor(1, 4.0);
  copy.MutableInherited()[7].materialKey = 9;
  const standin::PropertyData& read = original;
  EXPECT_EQ("selected", read.Text());
  EXPECT_EQ(2.5, read.Factor(1));
  // The unit was not changed after copying, so the copy still has the length exponent 1 taken from
  // the original.
  EXPECT_EQ(1, copy.Unit(2).length);
  EXPECT_EQ(3, read.Inherited().at(7).materialKey);
  // Assignment onto a record that already has its own rare part must replace the contents:
  // "changed" and 4.0 give way to "selected" and 2.5.
  copy = original;
  EXPECT_EQ("selected", copy.Text());
  EXPECT_EQ(2.5, copy.Factor(1));
  // Every field is copied, a template's with the rest.
  original.name = "named";
  original.tableKey = 4;
  original.numbers = {1, 2};
  const standin::PropertyData again = original;
  EXPECT_EQ("named", again.name);
  EXPECT_EQ(4, again.tableKey);
  EXPECT_EQ(2u, again.numbers.size());
  EXPECT_EQ(3, again.Inherited().at(7).materialKey);
  // The moved record takes over the text. The source is not read afterwards, so the test settles
  // nothing about its state.
  standin::PropertyData moved = std::move(copy);
  EXPECT_EQ("selected", moved.Text());
}

// A property set is found by key as long as it is held, wherever it moves: a
// set written over, erased, handed to another store, or exchanged with a whole
// model answers as that store holds it, and an erased key answers nothing.
TEST(PropertySetLookupTest, SetsAreFoundWhereTheStoreHoldsThem) {
  standin::Store store;
  // A first argument of 0 gives the set a key of its own. Only the keys are kept, and each later
  // check looks the set up again.
  const int kept = store.NewPropertySet(0, 0, "Kept", "").key;
  const int erased = store.NewPropertySet(0, 0, "Erased", "").key;
  const int rewritten = store.NewPropertySet(0, 0, "First", "").key;
  // Passing an existing key writes the new set over the old one at that key, so "Second" is found
  // where "First" was.
  store.NewPropertySet(rewritten, 0, "Second", "");
  store.ErasePropertySet(erased);
  EXPECT_EQ("Kept", store.PropertySetAt(kept)->typeName);
  EXPECT_EQ("Second", store.FindPropertySet(rewritten)->typeName);
  // The two lookups differ on a missing key: FindPropertySet gives null, while PropertySetAt
  // throws std::out_of_range.
  EXPECT_EQ(nullptr, store.FindPropertySet(erased));
  EXPECT_THROW(store.PropertySetAt(erased), std::out_of_range);

  standin::Store other;
  const int taken = other.NewPropertySet(0, 0, "Taken", "").key;
  // The set is found in the other store by its key there and is filed here under the erased key,
  // which shows that an erased key can be used again.
  ASSERT_TRUE(store.TakePropertySet(other, taken, erased, 0));
  EXPECT_EQ("Taken", store.PropertySetAt(erased)->typeName);

  standin::Store swapped;
  const int own = swapped.NewPropertySet(0, 0, "Own", "").key;
  // The swap works both ways: "Own" is now found in store, while "Kept" and "Taken" are found in
  // swapped under the keys they had before.
  store.SwapModel(swapped);
  EXPECT_EQ("Own", store.PropertySetAt(own)->typeName);
  EXPECT_EQ("Kept", swapped.PropertySetAt(kept)->typeName);
  EXPECT_EQ("Taken", swapped.FindPropertySet(erased)->typeName);
  // The set under this key went to swapped, and swapped had only "Own" to give in return, so the
  // key must answer nothing here.
  EXPECT_EQ(nullptr, store.FindPropertySet(erased));
}

}  // namespace
