/*
 * Checks how `Attributes` stores, replaces, compares and copies its records. A setter looks its
 * name up, reuses that record or appends a new one, then writes the type and the slots belonging
 * to it; slots of an earlier type may stay behind, which is why a record's own value has to be
 * read through its type. Arguments that break a rule throw before the set is changed. Comparison
 * works on two levels: records by type, name and value, and whole sets either by name for equality
 * or by position for order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "foundation/core/Exception.h"
#include "support/ExpectException.h"

namespace {

using brenn_test::ExpectException;
using BrennVorn::AttributeRecord;
using BrennVorn::Attributes;
using BrennVorn::Table;
namespace Type = BrennVorn::AttributeType;

// A local table: defined by its name, with no rows.
Table NamedTable(const std::string& name) { return Table(name, {}, {}, {}, {}, 1); }

TEST(AttributeRecord, FreshRecord) {
  const AttributeRecord r;
  EXPECT_EQ(r.Type(), Type::kNone);
  EXPECT_EQ(r.Name(), "");
  EXPECT_FALSE(r.RegionUid().IsSet());
  EXPECT_EQ(r.Integer(), 0);
  EXPECT_FALSE(r.Flag());
  EXPECT_EQ(r.Double(), 0.0);
  EXPECT_TRUE(r.String().empty());
  EXPECT_TRUE(r.Strings().empty());
  EXPECT_TRUE(r.Doubles().empty());
  EXPECT_TRUE(r.Integers().empty());
  EXPECT_EQ(r.TableRef(), nullptr);
  EXPECT_FALSE(r.RowCol().IsValid());
  // Specified starts out true, unlike the plain flag, so a record counts as specified until told
  // otherwise.
  EXPECT_TRUE(r.Specified());
  EXPECT_FALSE(r.HasScaleFactors());
}

TEST(Attributes, SetterReplacesTheRecordOfTheSameName) {
  Attributes a;
  a.SetI("Mode", 5);
  // The same name with another type reuses record 0, so the size below counts "Mode" once and
  // "Title" lands at index 1.
  a.SetD("Mode", 2.5);
  a.SetS("Title", "Plate");
  ASSERT_EQ(a.Size(), 2);
  EXPECT_EQ(a.Type(0), Type::kDouble);
  EXPECT_EQ(a.DoubleAt(0), 2.5);
  // The integer of the earlier use stays visible in its slot.
  EXPECT_EQ(a.IntegerAt(0), 5);
  EXPECT_EQ(a.StringAt(1), "Plate");
}

TEST(Attributes, IndexOfIsExactAndCaseSensitive) {
  Attributes a;
  a.SetI("mass", 1);
  a.SetI("Mass flow", 2);
  // Neither case folding nor prefix matching applies: "Mass" does not find "mass", nor "Mass
  // flow".
  EXPECT_EQ(a.IndexOf("mass"), 0);
  EXPECT_EQ(a.IndexOf("Mass"), -1);
  EXPECT_EQ(a.IndexOf("Mass flow"), 1);
  EXPECT_EQ(a.IndexOf(nullptr), -1);
  EXPECT_FALSE(a.Has("Mass"));
  EXPECT_TRUE(a.PropExists("mass"));
}

TEST(Attributes, NullNameFailsTheInvariantAndNullTextIsEmpty) {
  Attributes a;
  EXPECT_THROW(a.SetI(nullptr, 1), Brenn::Invariant);
  // The name is checked before a record is appended, so the failed call leaves no nameless entry.
  EXPECT_EQ(a.Size(), 0);
  // A null text is accepted, unlike a null name, and reads back as empty.
  a.SetS("Title", nullptr);
  EXPECT_EQ(a.GetString("Title"), "");
}

// The value of a record's own type: what a writer of the record must look at, so
// that stale slots of an earlier type never count.
TEST(AttributeRecord, OwnValueIgnoresSlotsOfAnEarlierType) {
  Attributes a;
  // -777777 is the number that marks a value as unset. It remains in the double slot after `SetI`,
  // so looking at that slot without the type would wrongly call the record unset.
  a.SetD("Load", -777777.0);
  a.SetI("Load", 3);  // the double slot still holds the unset number
  EXPECT_FALSE(a[0].IsUnset());
  // An integer record offers its value as a double too, 3 becoming 3.0.
  EXPECT_EQ(a[0].ValueAsDouble(), std::optional<double>(3.0));
  EXPECT_EQ(a[0].ValueAsInteger(), std::optional<int>(3));

  a.SetI("Count", 5);
  a.SetD("Count", 2.5);  // the integer slot still holds 5
  EXPECT_EQ(a[1].ValueAsDouble(), std::optional<double>(2.5));
  // The reverse conversion does not exist: 2.5 is not cut to 2, and the stale 5 must not be
  // returned either.
  EXPECT_EQ(a[1].ValueAsInteger(), std::nullopt);

  a.SetD("Title", -777777.0);
  a.SetS("Title", "T");
  EXPECT_FALSE(a[2].IsUnset());
  EXPECT_EQ(a[2].ValueAsDouble(), std::nullopt);
}

TEST(AttributeRecord, OwnValueByType) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*set)(Attributes&);
    bool unset;
    std::optional<double> asDouble;
    std::optional<int> asInteger;
  };
  // The unset test on doubles has a tolerance: -777777.0000001, off by 1e-7, is unset, while
  // -777776.9, off by 0.1, is not. An unset record still returns its number. Booleans and ids have
  // an integer value but no double one, and a vector field offers its magnitude 5.0 as its double.
  const Case cases[] = {
      {"double", [](Attributes& a) { a.SetD("x", 1.5); }, false, 1.5, std::nullopt},
      {"unset double", [](Attributes& a) { a.SetD("x", -777777.0000001); }, true, -777777.0000001,
       std::nullopt},
      {"nearly unset double", [](Attributes& a) { a.SetD("x", -777776.9); }, false, -777776.9,
       std::nullopt},
      {"integer", [](Attributes& a) { a.SetI("x", 7); }, false, 7.0, 7},
      {"unset integer", [](Attributes& a) { a.SetI("x", -777777); }, true, -777777.0, -777777},
      {"boolean", [](Attributes& a) { a.SetB("x", true); }, false, std::nullopt, 1},
      {"material id", [](Attributes& a) { a.SetMatId("x", 4, true); }, false, std::nullopt, 4},
      {"group id", [](Attributes& a) { a.SetGroupId("x", 2); }, false, std::nullopt, 2},
      {"vector field",
       [](Attributes& a) {
         a.SetVectorField("x", {3, 4, 0}, {"a", "b", "c"});
       },
       false, 5.0, std::nullopt},
      {"vector",
       [](Attributes& a) {
         a.SetVector("x", {1, 2, 3}, 0);
       },
       false, std::nullopt, std::nullopt},
      {"string", [](Attributes& a) { a.SetS("x", "s"); }, false, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Attributes a;
    c.set(a);
    EXPECT_EQ(a[0].IsUnset(), c.unset) << c.what;
    EXPECT_EQ(a[0].ValueAsDouble(), c.asDouble) << c.what;
    EXPECT_EQ(a[0].ValueAsInteger(), c.asInteger) << c.what;
  }
}

TEST(Attributes, SetVectorChoosesTheTypeByKindAndCount) {
  struct Case {
    std::vector<double> values;
    int kind;
    int type;
  };
  // Kind 0 lets the count decide: three values make a vector, six an axis, and other counts, even
  // none, a plain array. A kind other than 0 settles the type itself, so three values of kind 6
  // stay an array and two values of kind 12 still form an axis.
  const Case cases[] = {
      {{1, 2, 3, 4, 5, 6}, 0, Type::kAxis},  {{1, 2, 3}, 0, Type::kVector},
      {{1, 2, 3, 4}, 0, Type::kDoubleArray}, {{}, 0, Type::kDoubleArray},
      {{1, 2, 3}, 9, Type::kVector},         {{1, 2, 3, 4, 5, 6}, 10, Type::kVectorByPoints},
      {{1, 2, 3}, 6, Type::kDoubleArray},    {{1, 2}, 12, Type::kAxis},
      {{1, 2, 3}, 7, Type::kPoint},
  };
  for (const Case& c : cases) {
    Attributes a;
    a.SetVector("v", c.values, c.kind);
    EXPECT_EQ(a.Type(0), c.type) << c.kind << " with " << c.values.size();
    EXPECT_EQ(a.VectorAt(0), c.values);
  }
}

TEST(Attributes, SetVectorRejectsBadCountsAndKindsWithoutChangingTheSet) {
  Attributes a;
  a.SetD("v", 1.0);
  // The first two pairs have a count their kind does not allow; the last two name types that do
  // not hold a list of doubles.
  for (const auto& [count, kind] : std::vector<std::pair<int, int>>{{4, Type::kVector},
                                                                    {5, Type::kVectorByPoints},
                                                                    {3, Type::kInteger},
                                                                    {3, Type::kTable}}) {
    EXPECT_THROW(a.SetVector("v", std::vector<double>(count, 1.0), kind), Brenn::Invariant);
    // The unused name "w" shows that a rejected call does not append a record, just as the line
    // above shows that it does not alter an existing one.
    EXPECT_THROW(a.SetVector("w", std::vector<double>(count, 1.0), kind), Brenn::Invariant);
  }
  ASSERT_EQ(a.Size(), 1);
  EXPECT_EQ(a.Type(0), Type::kDouble);
  // Empty means the values were not stored ahead of the check that refused them.
  EXPECT_TRUE(a.VectorAt(0).empty());
}

TEST(Attributes, SetVectorFromCountAndPointer) {
  const double values[] = {1, 2, 3};
  Attributes a;
  a.SetVector("v", 3, values, 0);
  EXPECT_EQ(a.Type(0), Type::kVector);
  EXPECT_EQ(a.VectorAt(0), (std::vector<double>{1, 2, 3}));
  // A null pointer is fine as long as the count is 0, and the call replaces the three earlier
  // values with none.
  a.SetVector("v", 0, nullptr, 6);
  EXPECT_TRUE(a.VectorAt(0).empty());
  // With a count of 2 there would be two values to read from null, so the invariant stops the
  // call.
  EXPECT_THROW(a.SetVector("v", 2, nullptr, 6), Brenn::Invariant);

  const int ints[] = {4, 5};
  a.SetIA("i", 2, ints);
  EXPECT_EQ(a.GetIntVector("i"), (std::vector<int>{4, 5}));
  EXPECT_EQ(a.TypeOf("i"), Type::kIntegerArray);
}

TEST(Attributes, VectorFieldStoresItsMagnitude) {
  Attributes a;
  a.SetVectorField("Velocity", {3, 4, 0}, {"vx", "vy", "vz"});
  EXPECT_EQ(a.Type(0), Type::kVectorField);
  EXPECT_EQ(a.DoubleAt(0), 5.0);
  EXPECT_EQ(a[0].Strings(), (std::vector<std::string>{"vx", "vy", "vz"}));
  // One call is short of a value, the next of a name. Both must fail before writing, so the
  // magnitude of {3, 4, 0} is still 5.0 afterwards.
  EXPECT_THROW(a.SetVectorField("Velocity", {1, 2}, {"a", "b", "c"}), Brenn::Invariant);
  EXPECT_THROW(a.SetVectorField("Velocity", {1, 2, 3}, {"a", "b"}), Brenn::Invariant);
  EXPECT_EQ(a.DoubleAt(0), 5.0);
}

TEST(Attributes, VectorFieldWithoutNamesKeepsNoEarlierNames) {
  Attributes a;
  // Leaves three names and then 99.0 in the slots that a vector field uses for its component names
  // and its magnitude.
  a.SetMS("Field", {"vx", "vy", "vz"});
  a.SetD("Field", 99.0);
  a.SetVector("Field", {0, 3, 4}, Type::kVectorField);
  EXPECT_EQ(a.Type(0), Type::kVectorField);
  // `SetVector` has no names to give, so it must drop the old ones; otherwise "vx" would be
  // matched to the first value by accident.
  EXPECT_TRUE(a[0].Strings().empty());
  // The root of 0 + 9 + 16 replaces the leftover 99.0.
  EXPECT_EQ(a.DoubleAt(0), 5.0);
  EXPECT_THROW(a.VectorFieldComponent("vx"), BrennVorn::Exception);
}

TEST(Attributes, VectorByPointsJoinsTheTwoPoints) {
  Attributes a;
  a.SetVectorByPoints("Axis", {1, 2, 3}, {4, 5, 6});
  EXPECT_EQ(a.Type(0), Type::kVectorByPoints);
  EXPECT_EQ(a.VectorAt(0), (std::vector<double>{1, 2, 3, 4, 5, 6}));
  // Each point needs three coordinates. The refused call leaves the six stored values in place.
  EXPECT_THROW(a.SetVectorByPoints("Axis", {1, 2}, {4, 5, 6}), Brenn::Invariant);
  EXPECT_EQ(a.VectorAt(0).size(), 6u);
}

TEST(Attributes, IdSettersWriteIdAndFlag) {
  Attributes a;
  a.SetCsysId("Csys", 7, true);
  // The second call has to write the flag as well as the id; otherwise the true of the first call
  // would survive beside 8.
  a.SetCsysId("Csys", 8, false);
  EXPECT_EQ(a.Size(), 1);
  EXPECT_EQ(a.Type(0), Type::kCsysId);
  EXPECT_EQ(a.IntegerAt(0), 8);
  EXPECT_FALSE(a[0].Flag());

  // Negative ids are stored as given.
  a.SetMatId("Material", -4, true);
  a.SetPhysPropId("Physical", 3, false);
  a.SetSsmoId("Ssmo", 11);
  a.SetSsmoArray("Ssmos", {1, 2});
  a.SetGroupId("Group", 25);
  a.SetDofSetId("Dofs", 26);
  a.SetUid("Region", BrennVorn::Uid(0, 12));
  // Listed in the order the names were first set, since the loop pairs entry i with record i. A
  // further setter above needs a further entry here.
  const int types[] = {Type::kCsysId,    Type::kMatId,   Type::kPhysPropId, Type::kSsmoId,
                       Type::kSsmoArray, Type::kGroupId, Type::kDofSetId,   Type::kRegionUid};
  for (int i = 0; i < a.Size(); ++i) EXPECT_EQ(a.Type(i), types[i]) << i;
  EXPECT_TRUE(a[1].Flag());
  EXPECT_EQ(a.GetInteger("Material"), -4);
  EXPECT_EQ(a.GetIntVector("Ssmos"), (std::vector<int>{1, 2}));
  EXPECT_EQ(a[7].RegionUid().Host(), 12);
}

TEST(Attributes, TableSettersHoldOnlyTheirOwnScaleFactorsAndNames) {
  const Table t = NamedTable("Temperature");
  Attributes a;
  a.SetTable("Flux", &t, {2.0, 3.0, 4.0}, {"x", "y", "z"});
  EXPECT_TRUE(a[0].HasScaleFactors());
  EXPECT_EQ(a.ComponentScale("y"), 3.0);

  // The list form carries no component names, so the earlier names are gone.
  a.SetTable("Flux", &t, {7.0});
  EXPECT_EQ(a.TableAt(0), &t);
  EXPECT_TRUE(a[0].Strings().empty());
  EXPECT_EQ(a.ComponentScale("x"), 1.0);

  a.SetTable("Flux", &t);
  EXPECT_FALSE(a[0].HasScaleFactors());
  EXPECT_TRUE(a[0].Doubles().empty());

  // Factors and names must both number three. The checks come before the write, so the record
  // keeps its state without factors.
  EXPECT_THROW(a.SetTable("Flux", &t, {1.0, 2.0}, {"x", "y", "z"}), Brenn::Invariant);
  EXPECT_THROW(a.SetTable("Flux", &t, {1.0, 2.0, 3.0}, {"x"}), Brenn::Invariant);
  EXPECT_FALSE(a[0].HasScaleFactors());
}

TEST(Attributes, SetOverwritesOrAppendsAWholeRecord) {
  Attributes a;
  a.SetI("n", 1);
  AttributeRecord r("n");
  r.AssignString("text");
  r.SetSpecified(false);
  // `Set` replaces the record as a whole, whereas a typed setter leaves foreign slots alone: the
  // earlier integer 1 becomes 0, and the specified mark comes from `r`.
  a.Set(r);
  ASSERT_EQ(a.Size(), 1);
  EXPECT_EQ(a.Type(0), Type::kString);
  EXPECT_EQ(a.IntegerAt(0), 0);  // every slot comes from the given record
  EXPECT_FALSE(a.GetSpecified("n"));
  // Renaming the local record does not touch the stored "n"; "m" is not found, so the next `Set`
  // appends.
  r.SetName("m");
  a.Set(r);
  EXPECT_EQ(a.Size(), 2);
}

TEST(Attributes, EraseAndClear) {
  Attributes a;
  a.SetI("a", 1);
  a.SetI("b", 2);
  a.SetI("c", 3);
  // Indices outside the set are ignored without an exception. With three records, -1 and 3 are the
  // nearest on each side.
  a.Erase(-1);
  a.Erase(3);
  EXPECT_EQ(a.Size(), 3);
  a.Erase(1);
  ASSERT_EQ(a.Size(), 2);
  // Removing "b" moves "c" from index 2 to 1, so indices kept from before an `Erase` may no longer
  // fit.
  EXPECT_EQ(a.IndexOf("c"), 1);
  a.Clear();
  EXPECT_EQ(a.Size(), 0);
}

TEST(Attributes, SpecifiedFlag) {
  Attributes a;
  a.SetD("Load", 1.0);
  EXPECT_TRUE(a.GetSpecified("Load"));
  a.SetSpecified("Load", false);
  EXPECT_FALSE(a.GetSpecified("Load"));
  // A later setter keeps the flag.
  a.SetD("Load", 2.0);
  EXPECT_FALSE(a.GetSpecified("Load"));
  // Writing and reading the mark of an unknown name both throw, but with different messages.
  ExpectException([&] { a.SetSpecified("load", true); }, "Unknow attribute name", "load");
  ExpectException([&] { a.GetSpecified("load"); }, "No property with this name", "load");
}

TEST(Attributes, CopyIsDeepButSharesTheTable) {
  const Table t = NamedTable("T1");
  Attributes a;
  a.SetTable("Flux", &t, {2.0});
  a.SetMS("Lines", {"a", "b"});
  Attributes b(a);
  // Changed after the copy was made, so shared storage would show up as "c" in `b`.
  a.SetMS("Lines", {"c"});
  EXPECT_EQ(b.GetMS("Lines"), (std::vector<std::string>{"a", "b"}));
  // The pointer itself is copied, so the table must outlive each set that refers to it, copies
  // included.
  EXPECT_EQ(b.TableAt(0), &t);
  Attributes c;
  c = b;
  EXPECT_EQ(c.TableAt(0), &t);
  EXPECT_TRUE(c == b);
}

// The section, date-time and row-column slots are made on first use: copies and
// moves keep them, and a record that changes type keeps them as raw slots.
TEST(Attributes, CopiesAndMovesKeepTheSlotsMadeOnFirstUse) {
  BrennVorn::DateTime first;
  first.Set(2009, 3, 7, 14, 5, 9, 42);
  BrennVorn::SectionOffsetValue offset;
  offset.SetForeOffset({1.0, 2.0, 3.0});
  Attributes a;
  a.SetDateTime("When", first);
  a.SetSectionOffset("Offset", offset);
  a.SetI("Count", 4);
  Attributes b(a);
  BrennVorn::DateTime later;
  later.Set(2010, 1, 1, 0, 0, 0, 0);
  // Overwrites the date in the source; `b` must keep its own, which proves that the slot was
  // duplicated and not shared.
  a.SetDateTime("When", later);
  EXPECT_EQ(b.GetDateTime("When"), first);
  // `b` has been moved from and is not read again; the checks go through `c`.
  const Attributes c(std::move(b));
  EXPECT_EQ(c.GetDateTime("When"), first);
  EXPECT_EQ(c.GetSectionOffset("Offset").ForeOffset(), (std::vector<double>{1.0, 2.0, 3.0}));
  // "Count" never stored a date or an offset. Reading those slots gives default values instead of
  // failing.
  EXPECT_EQ(c[2].Date(), BrennVorn::DateTime());
  EXPECT_TRUE(c[2].SectionOffset().ForeOffset().empty());
  // The change to an integer keeps the date as a leftover slot, in the same way as a number or a
  // text.
  a.SetI("When", 5);
  EXPECT_EQ(a[0].Date(), later);
  Attributes d;
  d = c;
  EXPECT_TRUE(d == c);
}

// Record comparisons through one-record sets, so that set equality, which looks
// records up by name, compares exactly the two records.
struct RecordPair {
  const char* what;
  void (*first)(Attributes&);
  void (*second)(Attributes&);
  bool equal;
  bool firstLess;  // meaningful when not equal
};

TEST(AttributeRecord, EqualityAndOrderByType) {
  // Static, so that the lambdas can name the tables without capturing them and still convert to
  // function pointers. `kT1` and `kT2` have the same name at different addresses, which separates
  // comparison by name from comparison by pointer.
  static const Table kT1 = NamedTable("T");
  static const Table kT2 = NamedTable("T");
  static const Table kU = NamedTable("U");
  const RecordPair cases[] = {
      {"group ids equal", [](Attributes& a) { a.SetGroupId("g", 3); },
       [](Attributes& a) { a.SetGroupId("g", 3); }, true, false},
      {"group ids differ", [](Attributes& a) { a.SetGroupId("g", 3); },
       [](Attributes& a) { a.SetGroupId("g", 4); }, false, true},
      {"material ids ignore the flag", [](Attributes& a) { a.SetMatId("m", 5, true); },
       [](Attributes& a) { a.SetMatId("m", 5, false); }, true, false},
      {"type decides first", [](Attributes& a) { a.SetI("x", 9); },
       [](Attributes& a) { a.SetD("x", 1.0); }, false, true},
      {"name decides before value", [](Attributes& a) { a.SetI("a", 9); },
       [](Attributes& a) { a.SetI("b", 1); }, false, true},
      {"doubles compare exactly", [](Attributes& a) { a.SetD("d", 1.0); },
       [](Attributes& a) { a.SetD("d", 1.0 + 1e-12); }, false, true},
      {"true before false", [](Attributes& a) { a.SetB("b", true); },
       [](Attributes& a) { a.SetB("b", false); }, false, true},
      {"vectors within tolerance",
       [](Attributes& a) {
         a.SetVector("v", {1, 2, 3}, 0);
       },
       [](Attributes& a) {
         // Off by 1e-8 in one component, which still counts as equal. The next case uses 1e-6,
         // which does not; plain doubles get no such tolerance, and 1e-12 already separates them.
         a.SetVector("v", {1, 2, 3 + 1e-8}, 0);
       },
       true, false},
      {"vectors beyond tolerance",
       [](Attributes& a) {
         a.SetVector("v", {1, 2, 3 + 1e-6}, 0);
       },
       [](Attributes& a) {
         a.SetVector("v", {1, 2, 3}, 0);
       },
       false, false},
      {"fewer values first", [](Attributes& a) { a.SetVector("v", {9}, 6); },
       [](Attributes& a) {
         // The count is compared before the values, so {9} sorts ahead of {1, 1}.
         a.SetVector("v", {1, 1}, 6);
       },
       false, true},
      {"integer lists lexicographic",
       [](Attributes& a) {
         // Integer lists ignore length at first: 1 against 2 decides, so the longer list comes
         // first here, unlike lists of doubles or strings.
         a.SetIA("i", {1, 2, 3});
       },
       [](Attributes& a) { a.SetIA("i", {2}); }, false, true},
      {"fewer strings first", [](Attributes& a) { a.SetMS("s", {"z"}); },
       [](Attributes& a) {
         a.SetMS("s", {"a", "b"});
       },
       false, true},
      {"vector field name before value",
       [](Attributes& a) {
         a.SetVectorField("f", {9, 0, 0}, {"a", "b", "c"});
       },
       [](Attributes& a) {
         // The smaller magnitude does not help this side: the component names are compared first,
         // and "a" precedes "b".
         a.SetVectorField("f", {1, 0, 0}, {"b", "b", "c"});
       },
       false, true},
      {"region uids compare both words",
       [](Attributes& a) { a.SetRegionUid("r", BrennVorn::Uid(0, 5)); },
       [](Attributes& a) { a.SetRegionUid("r", BrennVorn::Uid(3, 5)); }, false, true},
      {"unspecified first",
       [](Attributes& a) {
         a.SetI("n", 2);
         // The mark outranks the value, so an unspecified 2 sorts ahead of a specified 1.
         a.SetSpecified("n", false);
       },
       [](Attributes& a) { a.SetI("n", 1); }, false, true},
      {"tables by name without scale factors", [](Attributes& a) { a.SetTable("t", &kT1); },
       [](Attributes& a) { a.SetTable("t", &kT2); }, true, false},
      {"tables by name", [](Attributes& a) { a.SetTable("t", &kT1); },
       [](Attributes& a) { a.SetTable("t", &kU); }, false, true},
      {"table with factors against one without", [](Attributes& a) { a.SetTable("t", &kT1); },
       [](Attributes& a) { a.SetTable("t", &kT2, {2.0}); }, false, true},
      {"table factors", [](Attributes& a) { a.SetTable("t", &kT1, {1.0}); },
       [](Attributes& a) { a.SetTable("t", &kT2, {2.0}); }, false, true},
      {"missing table compares as an empty name", [](Attributes& a) { a.SetTable("t", nullptr); },
       [](Attributes& a) { a.SetTable("t", &kT1); }, false, true},
  };
  for (const RecordPair& c : cases) {
    Attributes a;
    Attributes b;
    c.first(a);
    c.second(b);
    // Every pair is tried both ways. Equal records must not be less than each other, and unequal
    // ones must be less in exactly one direction, so that a one-sided comparison fails.
    EXPECT_EQ(a == b, c.equal) << c.what;
    EXPECT_EQ(b == a, c.equal) << c.what << " (swapped)";
    if (c.equal) {
      EXPECT_FALSE(a < b) << c.what;
      EXPECT_FALSE(b < a) << c.what;
    } else {
      EXPECT_EQ(a < b, c.firstLess) << c.what;
      EXPECT_EQ(b < a, !c.firstLess) << c.what << " (swapped)";
    }
  }
}

TEST(Attributes, SetEqualityIgnoresOrderButOrderingDoesNot) {
  Attributes a;
  a.SetI("x", 1);
  a.SetI("y", 2);
  Attributes b;
  b.SetI("y", 2);
  b.SetI("x", 1);
  // Equality finds each record by name, so the swapped positions do not matter. The order below
  // goes by position, so `a == b` and `a < b` hold together, and neither may be derived from the
  // other.
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(b == a);
  // Position by position: ("x") sorts before ("y").
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);

  Attributes c(a);
  c.SetI("z", 0);
  EXPECT_FALSE(a == c);
  EXPECT_TRUE(a < c);  // fewer records first
  EXPECT_FALSE(c < a);
  Attributes d(a);
  // The same names and count, with one value changed from 2 to 3, are enough to break equality.
  d.SetI("y", 3);
  EXPECT_FALSE(a == d);
}

TEST(Attributes, EqualExceptIgnoresListedNamesButCountsThem) {
  Attributes a;
  a.SetI("x", 1);
  a.SetD("load", 10.0);
  Attributes b;
  b.SetD("load", 20.0);
  b.SetI("x", 1);
  EXPECT_FALSE(a == b);
  // The differing loads, 10.0 and 20.0, are skipped by name and "x" agrees, although the records
  // stand in different positions.
  EXPECT_TRUE(a.EqualExcept(b, {"load"}));
  EXPECT_TRUE(a.EqualsExcept(b, {"load"}));
  // Listing "x" leaves the loads to be compared, and they differ.
  EXPECT_FALSE(a.EqualExcept(b, {"x"}));
  // Removes "load" from `b`. The name is on the list, but the sets now hold two records and one,
  // and that difference in count is not excused.
  b.Erase(0);
  EXPECT_FALSE(a.EqualExcept(b, {"load"}));
}

}  // namespace
