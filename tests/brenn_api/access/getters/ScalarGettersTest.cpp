// The scalar getters: cache first, then the host value through the agent, with the
// converted value stored in cache 0.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "GettersFixture.h"
#include "brenn_api/access/attributes/AttributeRecord.h"

namespace getters_test {
namespace {

using standin::EntityRef;
namespace type = BrennVorn::AttributeType;
namespace dims = standin::dims;

// Marks a case that raises nothing. The loop below tests for it to choose between comparing a
// value and expecting an exception.
const char* const kNone = nullptr;

// An object whose only host table is empty: every answer must come from its
// caches, since the host knows no name.
class CachedTest : public GettersTest {
 protected:
  // The builder callback adds no property, so a lookup that gets past the caches ends in an
  // unknown name. Both Cache(0) and Cache(1) are used by the tests, which is why the object is
  // made with 2.
  CachedTest() : object_(agent_, HostTable([](standin::TableBuilder&) {}), 2) {}
  Attributes& Cache(int n) { return object_.cache(n); }
  SingleObject& Get() { return object_; }

  SingleObject object_;
};

// One way to fill the cache, with the answers that GetI and GetB must both give for that same
// record. When an error text is set, the value beside it is only a filler and is not compared.
struct CachedCase {
  const char* what;
  // Must write its record under the name "p", since that is the name the loop asks for.
  std::function<void(Attributes&)> set;
  // GetI's value, or the text it raises when `integerError` is set.
  int integer;
  const char* integerError;
  // GetB's value, or the text it raises.
  bool flag;
  const char* flagError;
};

// The record type decides what each getter accepts: a material answers GetB but not GetI, an ssmo
// id answers GetI but not GetB, and a string answers neither.
TEST_F(CachedTest, CachedRecordsAnswerGetIAndGetBByType) {
  // For integers GetB means non-zero, so even -777777 is true. For doubles it means set, judged
  // with a tolerance: -777777.0000001 still counts as unset, while -777776.9 is a value. A
  // coordinate system gives its id 7 to GetI either way, and only its assigned flag reaches GetB.
  const std::vector<CachedCase> cases = {
      {"integer", [](Attributes& a) { a.SetI("p", 5); }, 5, kNone, true, kNone},
      {"zero", [](Attributes& a) { a.SetI("p", 0); }, 0, kNone, false, kNone},
      {"unset integer", [](Attributes& a) { a.SetI("p", -777777); }, -777777, kNone, true, kNone},
      {"boolean", [](Attributes& a) { a.SetB("p", true); }, 1, kNone, true, kNone},
      {"assigned csys", [](Attributes& a) { a.SetCsysId("p", 7, true); }, 7, kNone, true, kNone},
      {"csys not assigned", [](Attributes& a) { a.SetCsysId("p", 7, false); }, 7, kNone, false,
       kNone},
      {"ssmo", [](Attributes& a) { a.SetSsmoId("p", 4); }, 4, kNone, false,
       "Incompatible attribute type for boolean"},
      {"physprop", [](Attributes& a) { a.SetPhysPropId("p", 3, false); }, 3, kNone, true, kNone},
      {"inherited physprop", [](Attributes& a) { a.SetPhysPropId("p", -4, true); }, -4, kNone,
       false, kNone},
      {"inherited material", [](Attributes& a) { a.SetMatId("p", -4, true); }, 0,
       "Incompatible attribute type for Integer", false, kNone},
      {"material", [](Attributes& a) { a.SetMatId("p", 2, false); }, 0,
       "Incompatible attribute type for Integer", true, kNone},
      {"double just unset", [](Attributes& a) { a.SetD("p", -777777.0000001); }, 0,
       "Incompatible attribute type for Integer", false, kNone},
      {"double just set", [](Attributes& a) { a.SetD("p", -777776.9); }, 0,
       "Incompatible attribute type for Integer", true, kNone},
      {"string", [](Attributes& a) { a.SetS("p", "x"); }, 0,
       "Incompatible attribute type for Integer", false, "Incompatible attribute type for boolean"},
  };
  // HostLookups counts from this call on, so it has to come before the first getter.
  TraceCalls();
  for (const CachedCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row uses the name "p" again. Clearing first makes sure that the answer comes from this
    // row's record alone.
    Cache(0).Clear();
    c.set(Cache(0));
    if (c.integerError != nullptr)
      ExpectException([&] { Get().GetI("p"); }, c.integerError, "p");
    else
      EXPECT_EQ(Get().GetI("p"), c.integer);
    if (c.flagError != nullptr)
      ExpectException([&] { Get().GetB("p"); }, c.flagError, "p");
    else
      EXPECT_EQ(Get().GetB("p"), c.flag);
  }
  // Every answer and every mismatch came from the cache.
  EXPECT_EQ(HostLookups(), 0u);
}

TEST_F(CachedTest, GetIAndGetBSearchEveryCacheTheOthersOnlyCacheZero) {
  // The name is put in the second cache only, so a getter that stops after cache 0 misses it and
  // goes on to the host.
  Cache(1).SetI("later", 9);
  EXPECT_EQ(Get().GetI("later"), 9);
  EXPECT_TRUE(Get().GetB("later"));
  // The host does not know the name, so the answers below show that it was asked.
  EXPECT_THROW(Get().GetD("later", 0.0), BrennVorn::UnknownProperty);
  EXPECT_THROW(Get().GetS("later"), BrennVorn::UnknownProperty);
  // Unlike the getters, PropExists reports a name the host does not know as false instead of
  // raising UnknownProperty.
  EXPECT_FALSE(Get().PropExists("later"));
  // The first cache that holds the name decides.
  Cache(0).SetS("later", "text");
  // Cache 1 still holds the integer 9 under this name. The search ends at the first record with
  // the name, not at the first with a fitting type, so the string in cache 0 leads to a mismatch
  // and not to 9.
  ExpectException([&] { Get().GetI("later"); }, "Incompatible attribute type for Integer", "later");
}

TEST_F(CachedTest, CacheZeroMismatchesOfTheSingleStepGetters) {
  // A list of strings suits none of the seven getters below. GetS does accept such a list, so it
  // gets its own check with an integer record.
  Cache(0).SetMS("p", {"a"});
  // Each pair holds the expected text first and the call second; the loop swaps them to fit
  // ExpectException.
  const std::vector<std::pair<const char*, std::function<void()>>> getters = {
      {"Incompatible attribute type for double", [&] { Get().GetD("p", 0.0); }},
      {"Incompatible attribute type for Csys", [&] { Get().GetCS("p"); }},
      {"Incompatible attribute type for group id", [&] { Get().GetGroupId("p"); }},
      {"Incompatible attribute type for a file name", [&] { Get().GetFileName("p"); }},
      {"Incompatible attribute type for date time", [&] { Get().GetDateTime("p"); }},
      {"Incompatible attribute type for material", [&] { Get().GetMaterialId("p", 1); }},
      {"Incompatible attribute type for PhysProp", [&] { Get().GetPhysPropId("p", 1); }},
  };
  for (const auto& getter : getters) ExpectException(getter.second, getter.first, "p");
  // Writing the same name with another type replaces the list, as the next two answers show.
  Cache(0).SetI("p", 3);
  ExpectException([&] { Get().GetS("p"); }, "Incompatible attribute type for string", "p");
  // A plain integer record is good enough for GetCS, which hands back its number as the id.
  EXPECT_EQ(Get().GetCS("p"), 3);
}

TEST_F(CachedTest, CachedValuesOfTheSingleStepGetters) {
  Cache(0).SetMS("ms", {"ab", "cd"});
  Cache(0).SetS("s", "file.dat");
  // This is the cached form of a double without a value. GetD must turn it into the caller's
  // default, here 7.5, and not return the marker itself.
  Cache(0).SetD("unset", -777777.0);
  Cache(0).SetD("d", 2.5);
  Cache(0).SetGroupId("g", 6);
  // The parts are joined in order with nothing between them: "ab" and "cd" give "abcd".
  EXPECT_EQ(Get().GetS("ms"), "abcd");
  EXPECT_EQ(Get().GetFileName("s"), "file.dat");
  EXPECT_EQ(Get().GetD("unset", 7.5), 7.5);
  EXPECT_EQ(Get().GetD("d", 7.5), 2.5);
  EXPECT_EQ(Get().GetGroupId("g"), 6);
  EXPECT_TRUE(Get().PropExists("ms"));
  EXPECT_DOUBLE_EQ(BrennVorn::GetDOrZero("d", Get()), 2.5);
  // GetDOrZero behaves like GetD with a default of 0, so the cached marker comes out as 0.0.
  EXPECT_DOUBLE_EQ(BrennVorn::GetDOrZero("unset", Get()), 0.0);
}

TEST_F(CachedTest, CachedAnswersNeedNoAgentHostStepsDo) {
  // The object has no agent, though its host table does hold "n". Only the name put in the cache
  // by hand can be answered.
  SingleObject bare(nullptr, HostTable([](standin::TableBuilder& t) { t.Int("n", 1); }));
  bare.cache(0).SetI("cached", 2);
  EXPECT_EQ(bare.GetI("cached"), 2);
  // The name is not cached, so the getter needs the agent for the host step and raises Invariant
  // without it.
  EXPECT_THROW(bare.GetI("n"), Brenn::Invariant);
  EXPECT_THROW(bare.GetI(nullptr), Brenn::Invariant);
}

// Host properties of every kind the scalar getters read.
class HostReadTest : public GettersTest {
 protected:
  // The table is built while object_ is being initialized. That works because host_ and agent_
  // belong to the base class, which is complete before the members of this class are made.
  HostReadTest()
      : object_(agent_, HostTable([this](standin::TableBuilder& t) {
                  auto fem = host_.Build().Fem("/w/a.fem");
                  // The one real coordinate system in the table. "csys" refers to it directly, and
                  // "inherited" names it as the orientation for element 12.
                  auto cs =
                      fem.Csys(3, standin::CsysType::Rectangular, {1, 2, 3}, {1, 0, 0}, {0, 1, 0});
                  // Unset() and Inherited() apply to the property added just before them, so their
                  // place in the chain matters. "unset int" is added with 0 but reads as -777777.
                  // The references made with an empty EntityRef exist as properties but point at
                  // nothing.
                  t.Int("int", 5)
                      .Int("unset int", 0)
                      .Unset()
                      .Int("zero", 0)
                      .Bool("bool", true)
                      .Bool("false", false)
                      .Double("double", 2.5)
                      .Double("unset double", 1.0)
                      .Unset()
                      .ScalarField("scalar", 4.0)
                      .Double("length", 2.0, dims::Length())
                      .CsysRef("csys", cs)
                      .CsysRef("no csys", EntityRef())
                      .SsmoRef("ssmo", EntityRef())
                      .PhysicalRef("physical", EntityRef())
                      .MaterialRef("material", EntityRef())
                      .MaterialRef("inherited", EntityRef())
                      .Inherited(12, EntityRef(), cs)
                      .GroupRef("group", EntityRef())
                      .Text("text", "hello")
                      .MultiText("lines", {"a\n\nb\n", "c"})
                      .DateTime("stamp", 2009, 3, 7, 14, 5, 9, 42);
                })) {}
  Attributes& Cache0() { return object_.cache(0); }
  SingleObject& Get() { return object_; }
  // The type of the record cache 0 holds for the name; -1 when none.
  int CachedType(const char* name) {
    // IndexOf gives a negative index for an absent name, which must not be passed on to Type.
    const int index = Cache0().IndexOf(name);
    return index < 0 ? -1 : Cache0().Type(index);
  }

  SingleObject object_;
};

// A host property, what a getter reads of it and the type it then caches.
template <class T>
struct ReadCase {
  const char* name;
  T value;
  // What CachedType must report after the read; -1 says that the read may leave no record behind.
  int cachedType;
};

TEST_F(HostReadTest, GetIReadsIntegersBooleansAndIdsAndCachesThem) {
  // The coordinate system was built with 3 but reads as 1, so the getter returns an id of its own
  // and not the host's number. References that point at nothing read as -1. A boolean answers 1,
  // yet its record stays boolean.
  const std::vector<ReadCase<int>> cases = {
      {"int", 5, type::kInteger},  {"unset int", -777777, type::kInteger},
      {"bool", 1, type::kBoolean}, {"csys", 1, type::kCsysId},
      {"ssmo", -1, type::kSsmoId}, {"physical", -1, type::kPhysPropId},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Get().GetI(c.name), c.value);
    EXPECT_EQ(CachedType(c.name), c.cachedType);
  }
  // The unset integer is cached as -777777, which GetB reads as true.
  EXPECT_TRUE(Get().GetB("unset int"));
  // A coordinate-system value without a system is no integer at all.
  ExpectException([&] { Get().GetI("no csys"); }, "No Integer property", "no csys");
  // A property of the wrong kind and a name the host lacks fail with different texts; only the
  // latter is checked to be UnknownProperty.
  ExpectException([&] { Get().GetI("text"); }, "No Integer property", "text");
  ExpectException([&] { Get().GetI("missing"); }, "Unknown Property", "missing");
  EXPECT_THROW(Get().GetI("missing"), BrennVorn::UnknownProperty);
  // The failed read of "text" must leave no record, or a later GetS would start from something
  // GetI had stored.
  EXPECT_EQ(CachedType("text"), -1);
}

TEST_F(HostReadTest, GetBReadsEveryKindOfFlagAndCachesIt) {
  // The flag of a number and that of a double differ: integer 0 is false because it is zero, while
  // a double is false only when unset. "material" is true although it refers to nothing, because
  // it is not inherited. "no csys" answers false and is not cached, where GetI raises an error for
  // it.
  const std::vector<ReadCase<bool>> cases = {
      {"bool", true, type::kBoolean},
      {"false", false, type::kBoolean},
      {"zero", false, type::kInteger},
      {"double", true, type::kDouble},
      {"unset double", false, type::kDouble},
      {"material", true, type::kMatId},
      {"inherited", false, type::kMatId},
      {"csys", true, type::kCsysId},
      {"no csys", false, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Get().GetB(c.name), c.value);
    EXPECT_EQ(CachedType(c.name), c.cachedType);
  }
  // The flag records of references hold no id yet.
  EXPECT_EQ(Cache0().GetInteger("material"), -4);
  // The unset double is stored as the marker and not as a boolean, so a later GetD can still apply
  // its caller's default.
  EXPECT_DOUBLE_EQ(Cache0().GetDouble("unset double"), -777777.0);
  ExpectException([&] { Get().GetB("text"); }, "No boolean property", "text");
  // A physical value without a physical property has no flag either.
  ExpectException([&] { Get().GetB("physical"); }, "No boolean property", "physical");
}

TEST_F(HostReadTest, GetDGivesEachCallerItsOwnDefaultForAnUnsetHostDouble) {
  TraceCalls();
  EXPECT_EQ(Get().GetD("unset double", 5.0), 5.0);
  // Had the first call cached its default, this one would answer 5.0 instead of 7.0.
  EXPECT_EQ(Get().GetD("unset double", 7.0), 7.0);
  EXPECT_EQ(Get().GetD("unset double", -777777.0), -777777.0);
  // GetB finds the record that GetD left behind and reads the marker as false, without another
  // lookup.
  EXPECT_FALSE(Get().GetB("unset double"));
  // One host lookup: the later answers come from the cached unset marker.
  EXPECT_EQ(HostLookups(), 1u);
  EXPECT_DOUBLE_EQ(Cache0().GetDouble("unset double"), -777777.0);
}

TEST_F(HostReadTest, GetDReadsDoublesAndScalarFieldsOnce) {
  TraceCalls();
  EXPECT_EQ(Get().GetD("double", 0.0), 2.5);
  EXPECT_EQ(Get().GetD("double", 0.0), 2.5);
  EXPECT_EQ(Get().GetD("scalar", 0.0), 4.0);
  // Three reads of two different names: the second read of "double" comes from the cache.
  EXPECT_EQ(HostLookups(), 2u);
  EXPECT_EQ(CachedType("scalar"), type::kDouble);
  // GetD does not widen a host integer to a double; it refuses the property and caches nothing.
  ExpectException([&] { Get().GetD("int", 0.0); }, "No double property", "int");
  EXPECT_EQ(CachedType("int"), -1);
}

TEST_F(HostReadTest, GetDCachesTheValueInTheModelsUnits) {
  // Host in inches, model in millimetres.
  Brenn::UnitsConverter::Get().SetSystems(10, 9);
  // The length is 2.0 inches in the host, and 2.0 * 25.4 = 50.8 millimetres.
  EXPECT_DOUBLE_EQ(Get().GetD("length", 0.0), 50.8);
  EXPECT_DOUBLE_EQ(Cache0().GetDouble("length"), 50.8);
  // The cached value is already converted. Converting again on the way out would give 50.8 * 25.4
  // = 1290.32.
  EXPECT_DOUBLE_EQ(Get().GetD("length", 0.0), 50.8);
}

TEST_F(HostReadTest, SingleStepGettersReadCacheAndFail) {
  EXPECT_EQ(Get().GetCS("csys"), 1);
  EXPECT_EQ(Cache0().GetInteger("csys"), 1);
  EXPECT_EQ(csysManager_.Size(), 2);
  ExpectException([&] { Get().GetCS("no csys"); }, "No Csys property", "no csys");
  EXPECT_EQ(Get().GetGroupId("group"), -1);
  EXPECT_EQ(CachedType("group"), type::kGroupId);
  ExpectException([&] { Get().GetGroupId("int"); }, "No group property", "int");

  EXPECT_EQ(Get().GetS("text"), "hello");
  EXPECT_EQ(CachedType("text"), type::kString);
  // Multi-strings are split at line feeds, cached as a list and joined.
  EXPECT_EQ(Get().GetS("lines"), "abc");
  // The first host text holds a blank line and ends in a line feed, yet the joined answer "abc"
  // shows neither.
  EXPECT_EQ(CachedType("lines"), type::kMultiString);
  ExpectException([&] { Get().GetS("int"); }, "No string property", "int");
  ExpectException([&] { Get().GetFileName("bool"); }, "No string property", "bool");
  // GetFileName shares the string record that GetS cached for this name above.
  EXPECT_EQ(Get().GetFileName("text"), "hello");

  EXPECT_EQ(Get().GetDateTime("stamp").ToString(), "03/07/2009 14:05:09.042");
  EXPECT_EQ(CachedType("stamp"), type::kDateTime);
  ExpectException([&] { Get().GetDateTime("int"); }, "No DateTime property", "int");
  ExpectException([&] { Get().GetCS("missing"); }, "Unknown Property", "missing");
}

TEST_F(HostReadTest, PropExistsAsksTheHostAndStoresNothing) {
  EXPECT_TRUE(Get().PropExists("int"));
  EXPECT_FALSE(Get().PropExists("missing"));
  // Even the positive answer for "int" leaves no record, so a getter called afterwards still has
  // to fetch the value itself.
  EXPECT_EQ(Cache0().Size(), 0);
}

TEST_F(HostReadTest, EachNameCostsOneHostLookup) {
  TraceCalls();
  for (int pass = 0; pass < 2; ++pass) {
    // The results are ignored here, since only the number of lookups matters. Each of the seven
    // names is read with a getter that can cache it.
    Get().GetI("int");
    Get().GetB("bool");
    Get().GetD("double", 0.0);
    Get().GetCS("csys");
    Get().GetS("text");
    Get().GetDateTime("stamp");
    Get().GetMaterialId("material", -1);
  }
  // Seven names read twice give 14 calls but 7 lookups, so the whole second pass was answered from
  // the cache.
  EXPECT_EQ(HostLookups(), 7u);
}

TEST_F(HostReadTest, GetMaterialIdCachesAssignedIdsButNotInheritedOnes) {
  TraceCalls();
  EXPECT_EQ(Get().GetMaterialId("material", -1), -1);
  EXPECT_EQ(Get().GetMaterialId("material", -1), -1);
  EXPECT_EQ(HostLookups(), 1u);
  EXPECT_EQ(CachedType("material"), type::kMatId);
  // The flag of a material record says that it is inherited; this one was assigned directly.
  EXPECT_FALSE(Cache0()[Cache0().IndexOf("material")].Flag());

  // Inherited without a label: the flag record stays, and spares the flag reading
  // next time.
  TraceCalls();
  // An inherited material depends on the element that asks, so a label of -1 cannot be resolved.
  ExpectException([&] { Get().GetMaterialId("inherited", -1); },
                  "Invalid element label for inherited material", "inherited");
  EXPECT_EQ(Cache0().GetInteger("inherited"), -4);
  ExpectException([&] { Get().GetMaterialId("inherited", -1); },
                  "Invalid element label for inherited material", "inherited");
  EXPECT_EQ(host_.Recorder().Calls("IMaterialValue::IsInherited").size(), 1u);

  // Element 12 inherits no material, oriented by the registered coordinate system.
  EXPECT_EQ(Get().GetMaterialId("inherited", 12), -1);
  // The orientation comes back through the object and not in the return value. It belongs to the
  // latest GetMaterialId call, so it must be read before another one.
  EXPECT_EQ(Get().LastOrientationCsysId(), 1);
  EXPECT_EQ(Get().LastMaterialId(), -1);
  // The result for element 12 is not written over the flag record, because another element may
  // inherit a different material.
  EXPECT_EQ(Cache0().GetInteger("inherited"), -4);
  ExpectException([&] { Get().GetMaterialId("int", 12); }, "No material property", "int");
}

TEST_F(HostReadTest, InheritedMaterialHostValueIsKeptOnlyWhenTheEntityDoesNotVary) {
  // The object answers for itself and keeps the host value of the same name.
  Get().GetMaterialId("inherited", 12);
  // The call above fetched the host value. Counting starts after it, so any lookup seen from here
  // on would be a second fetch.
  TraceCalls();
  Get().GetMaterialId("inherited", 12);
  EXPECT_EQ(HostLookups(), 0u);

  // A manager's entity varies: every read fetches again.
  EntityManager manager(agent_, 1);
  manager.AddEntity(HostTable([](standin::TableBuilder& t) {
    t.MaterialRef("inherited", EntityRef()).Inherited(12, EntityRef());
  }));
  TraceCalls();
  manager.At(0).GetMaterialId("inherited", 12);
  manager.At(0).GetMaterialId("inherited", 12);
  // Both reads name the same entity and still cost one lookup each: a value kept by name alone
  // could belong to another entity of the manager.
  EXPECT_EQ(HostLookups(), 2u);
}

TEST_F(HostReadTest, GetPhysPropIdCachesAssignedIds) {
  TraceCalls();
  EXPECT_EQ(Get().GetPhysPropId("physical", -1), -1);
  // The label 3 changes nothing for a physical property that is assigned directly, so the cached
  // -1 answers again.
  EXPECT_EQ(Get().GetPhysPropId("physical", 3), -1);
  EXPECT_EQ(HostLookups(), 1u);
  EXPECT_EQ(CachedType("physical"), type::kPhysPropId);
  ExpectException([&] { Get().GetPhysPropId("int", 3); }, "No PhysProp property", "int");
  ExpectException([&] { Get().GetPhysPropId("missing", 3); }, "Unknown Property", "missing");
}

TEST_F(GettersTest, ManagerQuestionsAreAboutTheEntityTheyName) {
  EntityManager manager(agent_, 2);
  // The entity at index i holds i + 1, so each value read tells which entity answered.
  for (int n : {1, 2, 3})
    manager.AddEntity(HostTable([n](standin::TableBuilder& t) { t.Int("n", n).Double("d", n); }));
  BrennVorn::AttAccessProxy<EntityManager> first(&manager, 0);
  BrennVorn::AttAccessProxy<EntityManager> last(&manager, 2);
  TraceCalls();
  // The two proxies share one manager and are asked in turn. Each must select its own entity on
  // every call, or the third answer would be 3 from the last entity.
  EXPECT_EQ(first.GetI("n"), 1);
  EXPECT_EQ(last.GetI("n"), 3);
  EXPECT_EQ(first.GetI("n"), 1);
  EXPECT_EQ(manager.GetI("n", 1), 2);
  // The entity of the last index-taking question stays current.
  EXPECT_EQ(manager.Accessor().GetI("n"), 2);
  // The entity index comes before the default here: entity 2, default 0.0.
  EXPECT_EQ(manager.GetD("d", 2, 0.0), 3.0);
  // The lookups are "n" for entities 0, 2 and 1 and "d" for entity 2. The repeated read through
  // first and the one through Accessor are answered from the caches.
  EXPECT_EQ(HostLookups(), 4u);
  // The first argument picks the entity and the second its cache.
  EXPECT_EQ(manager.cache(2, 0).GetInteger("n"), 3);
  // This moves the proxy to index 3, one past the last of three entities. Moving is allowed; the
  // range is checked when a value is read.
  ++last;
  EXPECT_THROW(last.GetI("n"), std::out_of_range);
}

}  // namespace
}  // namespace getters_test
