// Validated, uncached reads and writes of a host property table.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "foundation/services/HostServices.h"
#include "host/HostFixture.h"
#include "support/ExpectException.h"

namespace {

using brenn_test::ExpectException;
using BrennVorn::PropertyAccess;
using BrennVorn::PropertyAccessRW;
using standin::EntityRef;

// A member called on a property of a kind it does not take.
struct KindCase {
  // The text the exception is expected to carry.
  const char* message;
  // Used twice: as the argument of the call and as the property name expected in the exception.
  const char* name;
  // The lambdas capture the access object by reference, so a list of cases must not outlive the
  // object it was built for.
  std::function<void(const char*)> call;
};

// Each test gets a fresh dialog with properties of many kinds, some of them blank, tables or
// empty. Reads are checked through the access object, and writes also against the host's stored
// data.
class PropertyAccessTest : public HostTest {
 protected:
  // Unset and AsTable act on the property added just before them. So "blank int" holds 0 but is
  // marked blank, and "scalar table" was given 3.5 before it was made a table. Moving a line of
  // the chain changes a neighbour's meaning.
  PropertyAccessTest() {
    auto fem = host_.Build().Fem("/w/a.fem");
    auto cp = fem.FieldTable("Cp", {{"Temperature", standin::dims::Temperature()}},
                             {{"Cp", standin::dims::Unitless()}}, {{273, 0.9}, {373, 0.95}});
    auto dialog = host_.Build().Dialog("Validation");
    dialog.Bool("bool", true)
        .Int("int", 4)
        .Int("blank int", 0)
        .Unset()
        .Double("double", 2.5)
        .Double("blank double", 1.0)
        .Unset()
        .Double("double table", 0.0)
        .AsTable(cp)
        .ScalarField("scalar", 3.5)
        .ScalarField("scalar table", 3.5)
        .AsTable(cp, {2, 1, 1})
        .DoubleField("dual", 1.0)
        .VectorField("vector field", {1, 2, 3})
        .VectorField("vector field table", {0, 0, 0})
        .AsTable(cp)
        .Field("field", cp)
        .Text("text", "hello")
        .Text("file", "db:plate")
        .MultiText("lines", {"a", "b"})
        .DateTime("stamp", 2009, 3, 7, 14, 5, 9, 42)
        .Vector("vector", {4, 5, 6})
        .Axis("axis", {1, 2, 3}, {0, 0, 1})
        .Axis("blank axis", {0, 0, 0}, {0, 0, 1})
        .Unset()
        .DoubleArray("doubles", {1, 2})
        .DoubleArray("no doubles", {})
        .IntArray("ints", {7, 8})
        .Menu("menu", {"old"}, "old")
        .SsmoRef("ssmo", EntityRef())
        .SsmoArray("ssmos", {EntityRef(), EntityRef()})
        .MaterialRef("material", EntityRef())
        .PhysicalRef("physical", EntityRef())
        .GroupRef("group", EntityRef());
    // The key finds the stored data in Stored(), and the table pointer is what the access objects
    // are built on. Both refer to the same dialog.
    key_ = dialog.Key();
    table_ = host_.Table(key_);
  }

  // Reads the host's data directly, past the class under test, so a write is not confirmed merely
  // by its own reader. The result is dereferenced unchecked, so pass only names the dialog has.
  const standin::PropertyData& Stored(const char* name) { return *host_.Query().Prop(key_, name); }

  int key_ = 0;
  Trel::Caeapi::IPropertyTable* table_ = nullptr;
};

// Both classes refuse a null table when they are constructed, so no member has to deal with one
// later.
TEST_F(PropertyAccessTest, NullTableIsRefused) {
  ExpectException([] { PropertyAccess access(nullptr); }, "Null property table", nullptr);
  ExpectException([] { PropertyAccessRW access(nullptr); }, "Null property table", nullptr);
}

// The second argument of GetD and GetI is what a blank property returns. It differs from each
// stored value here, so the two cannot be confused.
TEST_F(PropertyAccessTest, ScalarReads) {
  const PropertyAccess access(table_);
  EXPECT_TRUE(access.PropExists("bool"));
  EXPECT_FALSE(access.PropExists("missing"));
  EXPECT_TRUE(access.GetB("bool"));
  // A double reads as a flag: set or blank.
  EXPECT_TRUE(access.GetB("double"));
  // The stored number is 1.0, so the answer false comes from the blank mark and not from the
  // value.
  EXPECT_FALSE(access.GetB("blank double"));
  EXPECT_EQ(access.GetD("double", 7.5), 2.5);
  EXPECT_EQ(access.GetD("blank double", 7.5), 7.5);
  EXPECT_EQ(access.GetD("scalar", 7.5), 3.5);
  // A field given by a table has no single number, so the default comes back and not the 3.5 it
  // was built with.
  EXPECT_EQ(access.GetD("scalar table", 7.5), 7.5);
  EXPECT_EQ(access.GetI("int", 0), 4);
  // The default is returned as it is, in place of the 0 stored under the blank mark.
  EXPECT_EQ(access.GetI("blank int", -777777), -777777);
  EXPECT_EQ(access.GetS("text"), "hello");
  // Month comes first, then day and year, and the 42 milliseconds are padded to three digits.
  EXPECT_EQ(access.GetDateTime("stamp").ToString(), "03/07/2009 14:05:09.042");
  EXPECT_TRUE(access.IsBlank("blank int"));
  EXPECT_TRUE(access.IsBlank("blank double"));
  EXPECT_TRUE(access.IsBlank("blank axis"));
  EXPECT_FALSE(access.IsBlank("scalar"));
  EXPECT_FALSE(access.IsBlank("text"));
}

// A file name is translated only while the Dravin object exists. The same property therefore gives
// two answers in this test, depending on whether Create has run.
TEST_F(PropertyAccessTest, FileNamesOfManagedItemsBecomeLocalFiles) {
  host_.Inject().ManagedFile("db:plate", "/w/plate.fem");
  const PropertyAccess access(table_);
  // The mapping is already registered with the host, but without the Dravin object the stored name
  // is returned unchanged.
  EXPECT_EQ(access.GetFileName("file"), "db:plate");
  BrennVorn::Dravin::Create(Master()->Dravin());
  EXPECT_EQ(access.GetFileName("file"), "/w/plate.fem");
  // A name that is not a managed item passes through untouched, even while translation is active.
  EXPECT_EQ(access.GetFileName("text"), "hello");
  // Undoes Create, so that tests run later in the process again start without translation.
  BrennVorn::Dravin::Release();
}

// Tables can sit behind four kinds of property: a double, a scalar field, a vector field and a
// general field. Each has to give the same table.
TEST_F(PropertyAccessTest, TableReads) {
  const PropertyAccess access(table_);
  EXPECT_TRUE(access.GetBTable("double table"));
  EXPECT_TRUE(access.GetBTable("scalar table"));
  EXPECT_TRUE(access.GetBTable("vector field table"));
  EXPECT_TRUE(access.GetBTable("field"));
  EXPECT_FALSE(access.GetBTable("double"));
  // A text is answered with false here, whereas the cached getters' GetBTable throws for one.
  EXPECT_FALSE(access.GetBTable("text"));
  for (const char* name : {"double table", "scalar table", "vector field table", "field"}) {
    SCOPED_TRACE(name);
    const BrennVorn::Table table = access.GetTable(name);
    EXPECT_EQ(table.Name(), "Cp");
    // Rows stay in the host's units.
    EXPECT_EQ(table.IndependentRow(0), std::vector<double>{273});
  }
  // A property that exists but holds no table gives an undefined Table and no exception. Callers
  // have to test IsDefined() before using the result.
  EXPECT_FALSE(access.GetTable("scalar").IsDefined());
  EXPECT_FALSE(access.GetTable("text").IsDefined());
  // An unknown name throws even from the yes-or-no questions, so false always means that the
  // property exists.
  EXPECT_THROW(access.GetBTable("missing"), BrennVorn::UnknownProperty);
  EXPECT_THROW(access.GetTable("missing"), BrennVorn::UnknownProperty);
  EXPECT_THROW(access.IsBlank("missing"), BrennVorn::UnknownProperty);
}

// The references in the dialog are all empty, so this also fixes what an empty reference reads as:
// a null pointer, or an empty string for a material's name.
TEST_F(PropertyAccessTest, ListAndReferenceReads) {
  const PropertyAccess access(table_);
  EXPECT_EQ(access.GetV("vector"), (std::vector<double>{4, 5, 6}));
  EXPECT_EQ(access.GetV("vector field"), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(access.GetA("axis"), (std::vector<double>{1, 2, 3, 0, 0, 1}));
  EXPECT_EQ(access.GetDA("doubles"), (std::vector<double>{1, 2}));
  EXPECT_TRUE(access.GetDA("no doubles").empty());
  EXPECT_EQ(access.GetIA("ints"), (std::vector<int>{7, 8}));
  EXPECT_EQ(access.GetMS("lines"), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(access.GetSsmo("ssmo"), nullptr);
  // Empty references keep their places, so two of them give a list of two.
  EXPECT_EQ(access.GetSsmoArray("ssmos").size(), 2u);
  EXPECT_EQ(access.GetMaterial("material"), nullptr);
  EXPECT_EQ(access.GetMaterialName("material"), "");
  EXPECT_EQ(access.GetPhysical("physical"), nullptr);
  EXPECT_EQ(access.GetGroup("group"), nullptr);
  // GetGroup can return null for an empty reference, but GetGroupId has no id to give and throws.
  // The message differs from the one for a property of the wrong kind.
  ExpectException([&] { access.GetGroupId("group"); }, "Validation property is not a group",
                  "group");
}

TEST_F(PropertyAccessTest, ReadsOfTheWrongKindNameTheProperty) {
  const PropertyAccess access(table_);
  // Most cases use "int" as the wrong kind. GetI accepts that one, so it is tried on "double"
  // instead.
  const std::vector<KindCase> reads = {
      {"Validation property is not bool", "int", [&](const char* n) { access.GetB(n); }},
      {"Validation property is not double", "int", [&](const char* n) { access.GetD(n, 0.0); }},
      {"Validation property is not an integer", "double",
       [&](const char* n) { access.GetI(n, 0); }},
      {"Validation property is not a string", "int", [&](const char* n) { access.GetS(n); }},
      {"Validation property is not a string", "int", [&](const char* n) { access.GetFileName(n); }},
      {"Validation property is not a date time", "int",
       [&](const char* n) { access.GetDateTime(n); }},
      {"Validation property is not a vector or vector field", "int",
       [&](const char* n) { access.GetV(n); }},
      {"Validation property is not a vector", "int", [&](const char* n) { access.GetA(n); }},
      {"Validation property is not a double array", "int", [&](const char* n) { access.GetDA(n); }},
      {"Validation property is not an integer array", "int",
       [&](const char* n) { access.GetIA(n); }},
      {"Validation property is not a multistring", "int", [&](const char* n) { access.GetMS(n); }},
      {"Validation property is not a modeling object", "int",
       [&](const char* n) { access.GetSsmo(n); }},
      {"Validation property is not a modeling object array", "int",
       [&](const char* n) { access.GetSsmoArray(n); }},
      {"Validation property is not a material", "int",
       [&](const char* n) { access.GetMaterial(n); }},
      {"Validation property is not a material", "int",
       [&](const char* n) { access.GetMaterialName(n); }},
      {"Validation property is not a physical property", "int",
       [&](const char* n) { access.GetPhysical(n); }},
      {"Validation property is not a group value", "int",
       [&](const char* n) { access.GetGroup(n); }},
      {"Validation property is not a group value", "int",
       [&](const char* n) { access.GetGroupId(n); }},
  };
  for (const KindCase& read : reads)
    ExpectException([&] { read.call(read.name); }, read.message, read.name);
  // The name is looked up before the kind is checked, so a missing property is reported as unknown
  // and not as a wrong kind.
  ExpectException([&] { access.GetS("missing"); }, "Unknown Property", "missing");
}

TEST_F(PropertyAccessTest, WritesLandOnTheHostValue) {
  PropertyAccessRW access(table_);
  access.SetB("bool", false);
  // Writing also lifts the blank mark: the read below gives 9 and not its default of 0.
  access.SetI("blank int", 9);
  access.SetD("dual", 6.5);
  access.SetS("text", "bye");
  // SetMS adds to the lines already there and does not replace them: {"a", "b"} with "c" written
  // reads back as a, b, c.
  access.SetMS("lines", {"c"});
  access.SetV("vector field", {7, 8, 9});
  // An empty array is a valid value to write and removes the two numbers held before.
  access.SetDA("doubles", {});
  BrennVorn::DateTime stamp;
  // Each part has a different value, so two parts swapped on the way to the host and back would
  // show in the comparison.
  stamp.Set(2020, 1, 2, 3, 4, 5, 6);
  access.SetDateTime("stamp", stamp);
  // Reads through the same object see the writes.
  EXPECT_FALSE(access.GetB("bool"));
  EXPECT_EQ(access.GetI("blank int", 0), 9);
  EXPECT_EQ(access.GetD("dual", 0.0), 6.5);
  EXPECT_EQ(access.GetS("text"), "bye");
  EXPECT_EQ(access.GetMS("lines"), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(access.GetV("vector field"), (std::vector<double>{7, 8, 9}));
  EXPECT_TRUE(access.GetDA("doubles").empty());
  EXPECT_EQ(access.GetDateTime("stamp"), stamp);
  access.SetSsmo("ssmo", nullptr);
  // Writing a null object leaves one reference in place, so the property is neither emptied nor
  // extended.
  EXPECT_EQ(Stored("ssmo").refs.size(), 1u);
}

TEST_F(PropertyAccessTest, ExternalMenus) {
  PropertyAccessRW access(table_);
  // Valid indices for three items are 0 to 2, so both values lie just outside. The list is still
  // replaced, but the selected text stays "old", although no item has that name any more.
  for (int index : {3, -1}) {
    access.SetExtMenu("menu", {"a", "b", "c"}, index);
    EXPECT_EQ(Stored("menu").Strings(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Stored("menu").Text(), "old");
  }
  // Index 1 counts from 0 and selects the second item.
  access.SetExtMenu("menu", {"a", "b", "c"}, 1);
  EXPECT_EQ(Stored("menu").Text(), "b");
  // With no items the selected text is cleared, so the "b" chosen above does not survive. This
  // differs from an index outside a filled list, which leaves the text alone.
  access.SetExtMenu("menu", {}, 0);
  EXPECT_TRUE(Stored("menu").Strings().empty());
  EXPECT_EQ(Stored("menu").Text(), "");
}

// A plain double takes a table without factors, while scalar and vector fields take one with a
// list of factors.
TEST_F(PropertyAccessTest, TableWrites) {
  PropertyAccessRW access(table_);
  // The host's own table is taken from one property and written to others, so no new table has to
  // be built.
  const auto cp = access.GetTable("double table").HostTable();
  access.SetTable("double", cp);
  EXPECT_TRUE(access.GetBTable("double"));
  access.SetTable("scalar", cp, {2.5});
  EXPECT_EQ(Stored("scalar").Factor(0), 2.5);
  access.SetTable("vector field", cp, {4, 5, 6});
  // Index 2 is the third factor, which shows that the whole list arrived.
  EXPECT_EQ(Stored("vector field").Factor(2), 6.0);
  // The host reads one factor for a scalar field and three for a vector field.
  ExpectException([&] { access.SetTable("scalar", cp, {}); }, "Too few scale factors for table",
                  "scalar");
  ExpectException(
      [&] {
        access.SetTable("vector field", cp, {1, 2});
      },
      "Too few scale factors for table", "vector field");
  // The refused write has changed nothing: the third factor is still the 6 written before, so the
  // length is checked before anything is stored.
  EXPECT_EQ(Stored("vector field").Factor(2), 6.0);
  ExpectException([&] { access.SetTable("text", cp); },
                  "Validation property is cannot store a table", "text");
  // The same property accepted this table above without a list. It is the factor list that a plain
  // double cannot store.
  ExpectException([&] { access.SetTable("double", cp, {1}); },
                  "Validation property is cannot store a table", "double");
}

TEST_F(PropertyAccessTest, WritesOfTheWrongKindNameTheProperty) {
  PropertyAccessRW access(table_);
  const std::vector<KindCase> writes = {
      {"Validation property is not bool", "int", [&](const char* n) { access.SetB(n, true); }},
      {"Validation property is not double", "int", [&](const char* n) { access.SetD(n, 1.0); }},
      {"Validation property is not an integer", "text", [&](const char* n) { access.SetI(n, 1); }},
      {"Validation property is not a string", "int", [&](const char* n) { access.SetS(n, "x"); }},
      {"Validation property is not a multistring", "int",
       [&](const char* n) { access.SetMS(n, {"x"}); }},
      {"Validation property is not a external menu", "int",
       [&](const char* n) { access.SetExtMenu(n, {}, 0); }},
      {"Validation property is not a modeling object", "int",
       [&](const char* n) { access.SetSsmo(n, nullptr); }},
      {"Validation property is not a vector or vector field", "int",
       [&](const char* n) {
         // Three numbers get past the size check, so that the check of the kind is reached.
         access.SetV(n, {1, 2, 3});
       }},
      {"Validation property is not a date time", "int",
       [&](const char* n) { access.SetDateTime(n, BrennVorn::DateTime()); }},
      {"Validation property is not a double array", "int",
       [&](const char* n) { access.SetDA(n, {1}); }},
  };
  for (const KindCase& write : writes)
    ExpectException([&] { write.call(write.name); }, write.message, write.name);
  // The size of a vector is checked before its kind.
  ExpectException([&] { access.SetV("int", {1, 2}); }, "Vector value must be of size 3", nullptr);
  // SetA and SetM fail even for an axis and a material, the kinds their names suggest, so the
  // property's kind plays no part in these errors.
  ExpectException([&] { access.SetA("axis", {}); }, "SetA() not implemented", nullptr);
  ExpectException([&] { access.SetM("material", nullptr); }, "SetM() not implemented", nullptr);
  // A write does not create a property: an unknown name throws just as it does for a read.
  EXPECT_THROW(access.SetI("missing", 1), BrennVorn::UnknownProperty);
}

}  // namespace
