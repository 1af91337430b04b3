// The getters of lists, tables and section values.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "GettersFixture.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/attributes/AttributeRecord.h"

namespace getters_test {
namespace {

using BrennVorn::Table;
using standin::EntityRef;
namespace type = BrennVorn::AttributeType;

// Modeling objects are not in this model; the array reading needs the link.
class NoSsmos : public BrennVorn::SsmoLink {
 public:
  // The value -1 must not reach a caller: the "ssmos" array holds two references, yet GetIA is
  // expected to give an empty list for it.
  int IdOfVornSsmo(const Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>&) override { return -1; }
  Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo> HostSsmo(int) override { return nullptr; }
};

// Every test gets one SingleObject with a single cache, number 0, over a host table that holds at
// least one property for each getter tried here. A test steers where an answer comes from by
// planting records through Cache(0) or leaving the name to the host, and tells the source by the
// value returned or by HostLookups().
class CompoundTest : public GettersTest {
 protected:
  // The callback runs inside HostTable, before object_ exists, so it may use only base members
  // such as host_ and agent_. AsTable turns the property added just before it into a table, so the
  // order of the chain matters: {2.5, 1, 1} belongs to "scalar table" and {2, 3, 4} to "field
  // table".
  CompoundTest()
      : object_(agent_, HostTable([this](standin::TableBuilder& t) {
                  auto fem = host_.Build().Fem("/w/a.fem");
                  // One Temperature column gives one Cp column in two rows, 273 to 0.9 and 373 to
                  // 0.95, which is why NumRows() is expected to be 2.
                  auto cp = fem.FieldTable("Cp", {{"Temperature", standin::dims::Temperature()}},
                                           {{"Cp", standin::dims::Unitless()}},
                                           {{273, 0.9}, {373, 0.95}});
                  t.Axis("axis", {1, 2, 3}, {0, 0, 1})
                      .Vector("vector", {4, 5, 6})
                      .VectorField("field", {7, 8, 9})
                      .VectorField("field table", {0, 0, 0})
                      .AsTable(cp, {2, 3, 4})
                      .DoubleArray("doubles", {1, 2, 3})
                      .DoubleArray("no doubles", {})
                      .IntArray("ints", {3, 1, 2})
                      .SsmoArray("ssmos", {EntityRef(), EntityRef()})
                      .MultiText("lines", {"a\n\nb\n"})
                      .RowColTable("grid", {{1, 2}, {3, 4}})
                      .Double("plain", 1.5)
                      .Double("double table", 0.0)
                      .AsTable(cp)
                      .ScalarField("scalar table", 0.0)
                      .AsTable(cp, {2.5, 1, 1})
                      .Field("field only", cp)
                      .Section("section", EntityRef())
                      .SectionOrientation("orientation", false, {0, 1, 0}, 0)
                      .SectionOffset("offset", true, false, {1, 0, 0}, {0, 2, 0})
                      .Int("int", 1)
                      .Text("text", "x");
                })),
        local_("Local", {}, {}, {}, {}, 0) {
    // This is done in the body because ssmos_ has been constructed by then, and before any test
    // reads "ssmos".
    agent_->SetSsmoManager(&ssmos_);
  }
  // Returns the live cache, not a copy, so tests can plant records in it. The index is checked by
  // at(), and with one cache only 0 is valid.
  Attributes& Cache(int n) { return object_.cache(n); }
  SingleObject& Get() { return object_; }
  // Looks only in cache 0 and never asks the host, so it can be used without disturbing the lookup
  // count. A negative index means there is no record, and -1 then stands for "not cached".
  int CachedType(const char* name) {
    const int index = Cache(0).IndexOf(name);
    return index < 0 ? -1 : Cache(0).Type(index);
  }

  // The agent is given the address of this member, so it has to live as long as the test reads
  // arrays through the agent.
  NoSsmos ssmos_;
  SingleObject object_;
  // A table owned by the test, as importers own the tables their records refer to.
  Table local_;
};

// Nine getters are each called in two passes. The first pass has to go to the host, the second has
// to find the same values in the cache.
TEST_F(CompoundTest, ListGettersReadTheHostOnceAndCacheByKind) {
  using Doubles = std::vector<double>;
  // Clears what the recorder holds and starts tracing, so it must come before the first read for
  // the count below to be exact.
  TraceCalls();
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(Get().GetA("axis"), (Doubles{1, 2, 3, 0, 0, 1}));
    EXPECT_EQ(Get().GetV("vector"), (Doubles{4, 5, 6}));
    EXPECT_EQ(Get().GetV("field"), (Doubles{7, 8, 9}));
    EXPECT_EQ(Get().GetDA("doubles"), (Doubles{1, 2, 3}));
    // An empty array is a valid answer and not a failure, and it is cached like a full one.
    EXPECT_EQ(Get().GetDA("no doubles"), Doubles());
    EXPECT_EQ(Get().GetIA("ints"), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(Get().GetIA("ssmos"), std::vector<int>());
    // The text is cut at its line breaks and empty pieces are dropped: "a\n\nb\n" has an empty
    // line in the middle and a break at the end, yet only "a" and "b" come back.
    EXPECT_EQ(Get().GetMS("lines"), (std::vector<std::string>{"a", "b"}));
    // Row and column count from 0, so (1, 0) is the first cell of {3, 4}.
    EXPECT_EQ(Get().GetRowColTable("grid").Get(1, 0, 0.0), 3.0);
  }
  // Eighteen calls made nine lookups, one for each name. Were empty results not cached, "no
  // doubles" and "ssmos" would add a lookup each in the second pass and give 11.
  EXPECT_EQ(HostLookups(), 9u);
  EXPECT_EQ(CachedType("axis"), type::kAxis);
  EXPECT_EQ(CachedType("vector"), type::kVector);
  // Three doubles of an array stay an array, not a vector.
  EXPECT_EQ(CachedType("doubles"), type::kDoubleArray);
  // The kind follows the host property and not the getter: "ints" and "ssmos" are both read with
  // GetIA but are stored under different types.
  EXPECT_EQ(CachedType("ints"), type::kIntegerArray);
  EXPECT_EQ(CachedType("ssmos"), type::kSsmoArray);
  EXPECT_EQ(CachedType("grid"), type::kRowColTable);
  std::vector<double> out;
  // The form with an output argument gives the same components as the one that returns them.
  Get().GetV("vector", out);
  EXPECT_EQ(out, (Doubles{4, 5, 6}));
  // A vector field given by a table has no components to give.
  EXPECT_EQ(Get().GetV("field table"), (Doubles{0, 0, 0}));
}

// An axis is six numbers, a point and then a direction. A cached record with fewer cannot answer,
// so the getter falls through to the host and stores what it finds there.
TEST_F(CompoundTest, ShortCachedAxesAreReadAgain) {
  // The values differ from the host's {1, 2, 3, 0, 0, 1}, so a result taken from this record would
  // show at once.
  Cache(0).SetVector("axis", {9, 9, 9}, type::kAxis);
  EXPECT_EQ(Get().GetA("axis"), (std::vector<double>{1, 2, 3, 0, 0, 1}));
  // The full axis has replaced the short record under the same name: three numbers before, six
  // now.
  EXPECT_EQ(Cache(0).GetVector("axis").size(), 6u);
  EXPECT_EQ(CachedType("axis"), type::kAxis);
  // The host has no "long", so only the cache can answer. Seven numbers pass, which shows that the
  // check is for at least six and not for exactly six.
  Cache(0).SetVector("long", {1, 2, 3, 4, 5, 6, 7}, type::kAxis);
  EXPECT_EQ(Get().GetA("long").size(), 7u);
}

// Three failures have to stay distinct: a cached record of the wrong type, a name known nowhere,
// and a host property of the wrong kind.
TEST_F(CompoundTest, ListGetterMessages) {
  // Six numbers are enough for a vector, so it is the record's type alone that makes GetV refuse
  // it. The host is not tried after a type mismatch.
  Cache(0).SetVector("cached axis", {1, 2, 3, 4, 5, 6}, 0);
  ExpectException([&] { Get().GetV("cached axis"); }, "Incompatible attribute type for vector",
                  "cached axis");
  // This has to run before the SetI below. Until then the name is in neither the cache nor the
  // host table, so the error is about the name and not about its type.
  ExpectException([&] { Get().GetA("cached int"); }, "Unknown Property", "cached int");
  Cache(0).SetI("cached int", 1);
  // The first half of each pair is the word that ends the message, so "axis" is checked as
  // "Incompatible attribute type for axis". GetBTable is left out because it answers false for a
  // cached value of another type, where these throw.
  const std::vector<std::pair<std::string, std::function<void(const char*)>>> getters = {
      {"axis", [&](const char* n) { Get().GetA(n); }},
      {"double array", [&](const char* n) { Get().GetDA(n); }},
      {"integer array", [&](const char* n) { Get().GetIA(n); }},
      {"multi-string", [&](const char* n) { Get().GetMS(n); }},
      {"RowColTable", [&](const char* n) { Get().GetRowColTable(n); }},
      {"table", [&](const char* n) { Get().GetTable(n); }},
  };
  for (const auto& getter : getters) {
    ExpectException([&] { getter.second("cached int"); },
                    "Incompatible attribute type for " + getter.first, "cached int");
  }
  // Here the property exists in the host but is of a kind the getter cannot use, and each message
  // names the kind that was wanted. GetTable and GetBTable share one message. GetBTable throws for
  // a text, while for a plain double it answers false.
  const std::vector<std::pair<std::string, std::function<void(const char*)>>> hostFailures = {
      {"No axis property", [&](const char* n) { Get().GetA(n); }},
      {"No vector property", [&](const char* n) { Get().GetV(n); }},
      {"No double array property", [&](const char* n) { Get().GetDA(n); }},
      {"No integer array property", [&](const char* n) { Get().GetIA(n); }},
      {"No multi-string property", [&](const char* n) { Get().GetMS(n); }},
      {"No RowColTable property", [&](const char* n) { Get().GetRowColTable(n); }},
      {"No table for property", [&](const char* n) { Get().GetTable(n); }},
      {"No table for property", [&](const char* n) { Get().GetBTable(n); }},
      {"No section reference property", [&](const char* n) { Get().GetSectionRef(n); }},
      {"No section orientation property", [&](const char* n) { Get().GetSectionOrientation(n); }},
      {"No section offset property", [&](const char* n) { Get().GetSectionOffset(n); }},
  };
  for (const auto& getter : hostFailures)
    ExpectException([&] { getter.second("text"); }, getter.first, "text");
  // A failed read stores nothing.
  EXPECT_EQ(CachedType("text"), -1);
}

// These reads go to the host each time and leave no record, even when the same name is asked for
// again.
TEST_F(CompoundTest, SingleFactorTablesFromTheHostAreNeverCached) {
  TraceCalls();
  // The form without a factor argument accepts a host table of this kind, although the form with
  // one reports a factor of 1.0 for it.
  EXPECT_EQ(Get().GetTable("double table").Name(), "Cp");
  EXPECT_EQ(Get().GetTable("double table").NumRows(), 2);
  double factor = 0.0;
  EXPECT_EQ(Get().GetTable("double table", &factor).Name(), "Cp");
  // No factor was given when the property was built, so the table counts as unscaled.
  EXPECT_EQ(factor, 1.0);
  EXPECT_EQ(Get().GetTable("scalar table", &factor).Name(), "Cp");
  // Only the first of the three numbers given at construction, {2.5, 1, 1}, is the factor of a
  // scalar field.
  EXPECT_EQ(factor, 2.5);
  EXPECT_EQ(Get().GetTable("field only").Name(), "Cp");
  // Five calls made five lookups, three of them for "double table", and the cache is still empty
  // afterwards.
  EXPECT_EQ(HostLookups(), 5u);
  EXPECT_EQ(Cache(0).Size(), 0);

  // A vector field gives three factors where one is asked for; a value that is no
  // table gives none.
  ExpectException([&] { Get().GetTable("field table", &factor); },
                  "Incorrect number of scale factors returned for property", "field table");
  ExpectException([&] { Get().GetTable("text", &factor); },
                  "Incorrect number of scale factors returned for property", "text");
}

// A cached table is used only if its number of factors fits the call: none for the plain form,
// exactly one for the form with a double, one or more for the list form. A record that does not
// fit is passed over without an error, and the search goes on to the host.
TEST_F(CompoundTest, CachedTablesAnswerOnlyWithTheFactorsAskedFor) {
  Cache(0).SetTable("one factor", &local_, {3.0});
  Cache(0).SetTable("no factor", &local_);
  Cache(0).SetTable("two factors", &local_, {3.0, 4.0});
  // This name is known to the host as well, so the table's name tells the source: "Local" is the
  // cache and "Cp" is the host.
  Cache(0).SetTable("double table", &local_, {3.0});
  double factor = 0.0;
  EXPECT_EQ(Get().GetTable("one factor", &factor).Name(), "Local");
  EXPECT_EQ(factor, 3.0);
  EXPECT_EQ(Get().GetTable("no factor").Name(), "Local");
  // Factors held but none asked for: the host is asked instead.
  EXPECT_EQ(Get().GetTable("double table").Name(), "Cp");
  // The record is passed over and the host has no such property, so the error is UnknownProperty
  // and not a complaint about factors.
  EXPECT_THROW(Get().GetTable("one factor"), BrennVorn::UnknownProperty);
  EXPECT_THROW(Get().GetTable("no factor", &factor), BrennVorn::UnknownProperty);
  EXPECT_THROW(Get().GetTable("two factors", &factor), BrennVorn::UnknownProperty);

  // The list form takes any number of factors, at least one.
  std::vector<double> factors;
  EXPECT_EQ(Get().GetTable("two factors", factors).Name(), "Local");
  EXPECT_EQ(factors, (std::vector<double>{3.0, 4.0}));
  EXPECT_THROW(Get().GetTable("no factor", factors), BrennVorn::UnknownProperty);
  // The answer comes from the host this time, and its {2, 3, 4} replaces the {3, 4} left in the
  // list by the earlier call instead of being appended to it.
  EXPECT_EQ(Get().GetTable("field table", factors).Name(), "Cp");
  EXPECT_EQ(factors, (std::vector<double>{2, 3, 4}));
}

TEST_F(CompoundTest, LaterCachesAnswerTablesThatEarlierOnesPassOver) {
  // The host table is empty, so whatever is answered here has to come from one of the two caches.
  SingleObject twoCaches(agent_, HostTable([](standin::TableBuilder&) {}), 2);
  Table other("Other", {}, {}, {}, {}, 0);
  twoCaches.cache(0).SetTable("t", &local_, {3.0});
  twoCaches.cache(1).SetTable("t", &other);
  // The record in cache 0 has a factor and none is asked for, so the search moves on to cache 1,
  // whose record has none and fits.
  EXPECT_EQ(twoCaches.GetTable("t").Name(), "Other");
  EXPECT_TRUE(twoCaches.GetBTable("t"));
  // A table record must refer to a table to be answered from.
  twoCaches.cache(0).SetTable("none", nullptr);
  // A null table stops GetTable with an invariant failure instead of sending it on to the next
  // cache, while GetBTable simply answers false.
  EXPECT_THROW(twoCaches.GetTable("none"), Brenn::Invariant);
  EXPECT_FALSE(twoCaches.GetBTable("none"));
}

// A cached table is a yes and a cached value of another type a no, neither of them an error. The
// remaining names are not cached, so the host property decides.
TEST_F(CompoundTest, GetBTableTellsTablesFromValues) {
  Cache(0).SetTable("cached", &local_);
  Cache(0).SetI("cached int", 1);
  EXPECT_TRUE(Get().GetBTable("cached"));
  EXPECT_FALSE(Get().GetBTable("cached int"));
  EXPECT_TRUE(Get().GetBTable("double table"));
  EXPECT_TRUE(Get().GetBTable("scalar table"));
  EXPECT_FALSE(Get().GetBTable("plain"));
  // Asking whether a value is a table must not store its number as a side effect.
  EXPECT_EQ(CachedType("plain"), -1);
}

// Whether a value is a table does not hang on what was asked of it before: a
// number read (GetD or GetB) first caches the table's number, and the table test
// after it still answers true, from the cache, while a plain double stays false.
TEST_F(CompoundTest, GetBTableAnswersTheSameAfterTheNumberIsCached) {
  // Three ways to read a number first, each of which could leave a record that hides the table
  // behind it.
  const std::pair<const char*, std::function<void(const char*)>> firstReads[] = {
      {"GetD", [&](const char* n) { Get().GetD(n, 0.0); }},
      {"GetB", [&](const char* n) { Get().GetB(n); }},
      {"GetDOrZero", [&](const char* n) { BrennVorn::GetDOrZero(n, Get()); }}};
  for (const auto& [read, first] : firstReads) {
    SCOPED_TRACE(read);
    // Without this, the second and third rounds would find the records of the first and would not
    // test their own way of reading.
    Cache(0).Clear();
    first("double table");
    first("scalar table");
    first("plain");
    // Stops the test if the number was not cached, as the answers below would then come from the
    // host and prove nothing about the cache.
    ASSERT_EQ(CachedType("double table"), BrennVorn::AttributeType::kDouble);
    // Tracing starts only after the first reads, so the count covers nothing but the three
    // GetBTable calls.
    TraceCalls();
    EXPECT_TRUE(Get().GetBTable("double table"));
    EXPECT_TRUE(Get().GetBTable("scalar table"));
    EXPECT_FALSE(Get().GetBTable("plain"));
    // Answered from the cache, as before the number was read.
    EXPECT_EQ(HostLookups(), 0u);
  }
  // A double another writer cached is no table.
  Cache(0).SetD("set by hand", 2.0);
  // The name is unknown to the host, so a lookup would throw. The plain false shows that the
  // cached record settles the question.
  EXPECT_FALSE(Get().GetBTable("set by hand"));
}

// Section values found in the host are not stored, but a record put in the cache by someone else
// is used before the host is asked.
TEST_F(CompoundTest, SectionValuesAreReadFromTheHostEveryTime) {
  TraceCalls();
  Get().GetSectionRef("section");
  Get().GetSectionRef("section");
  const BrennVorn::SectionOrientationValue orientation = Get().GetSectionOrientation("orientation");
  EXPECT_FALSE(orientation.Flag());
  EXPECT_EQ(orientation.Vector(), (std::vector<double>{0, 1, 0}));
  const BrennVorn::SectionOffsetValue offset = Get().GetSectionOffset("offset");
  EXPECT_EQ(offset.AftOffset(), (std::vector<double>{0, 2, 0}));
  // Two lookups for "section", one for "orientation" and one for "offset". A cached section
  // reference would have made it three.
  EXPECT_EQ(HostLookups(), 4u);
  EXPECT_EQ(Cache(0).Size(), 0);

  BrennVorn::SectionOffsetValue cached;
  cached.SetForeOffset({5, 5, 5});
  Cache(0).SetSectionOffset("offset", cached);
  // The {5, 5, 5} exists only in the planted record, so the host's own "offset" was not read.
  EXPECT_EQ(Get().GetSectionOffset("offset").ForeOffset(), (std::vector<double>{5, 5, 5}));
  Cache(0).SetD("d", 1.0);
  // These messages are checked without a property name, hence the nullptr where the other checks
  // pass the name.
  ExpectException([&] { Get().GetSectionRef("d"); },
                  "Incompatible attribute type for section reference.", nullptr);
  ExpectException([&] { Get().GetSectionOrientation("d"); },
                  "Incompatible attribute type for section orientation.", nullptr);
  ExpectException([&] { Get().GetSectionOffset("d"); },
                  "Incompatible attribute type for section offset.", nullptr);
}

}  // namespace
}  // namespace getters_test
