/*
 * Exercises the ways of asking entities for attributes: bases that refuse each question, access by
 * entity index, and proxies that carry an index of their own. An indexed question first makes that
 * entity current in the manager; the accessor then asks its provider for cache 0, and the
 * manager's `cache` checks the index and returns the entity's `Attributes`. The current index is
 * shared by the manager, its accessor and the proxies over it, so each question may move it. An
 * accessor needs a provider, and a provider a manager, before the first question.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/AttAccess.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/AttAccessProxy.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "support/ExpectException.h"

namespace test_manager {
// Declared ahead of its definition because the specialization below must be visible before
// `EntityManager` derives from `AttAccessNthVorn<EntityManager>`.
class EntityManager;
}

namespace BrennVorn {

// A stand-in for the cached host accessor: it answers from cache 0 of its
// provider's current entity and records how it was bound, so that the forwarding
// of entity positions can be followed without a host.
template <>
class AttAccessVorn<test_manager::EntityManager> {
 public:
  using Provider = AttAccessNthVorn<test_manager::EntityManager>;

  AttAccessVorn() = default;
  explicit AttAccessVorn(const AttVornAgentPtr& agent) : agent_(agent) {}
  // Copies the agent alone: `provider_` falls back to null and `entityVaries_` to false, so a
  // copied accessor cannot answer through the provider of its source. The new owner has to bind
  // it.
  AttAccessVorn(const AttAccessVorn& other) : agent_(other.agent_) {}

  void SetAgent(const AttVornAgentPtr& agent) { agent_ = agent; }
  void SetProvider(Provider* provider) { provider_ = provider; }
  void SetEntityVaries(bool varies) { entityVaries_ = varies; }

  // The questions are only declared here, since their bodies need the complete provider and
  // therefore follow `EntityManager`.
  int GetI(const char* name);
  double GetD(const char* name, double defaultValue);
  std::string GetS(const char* name);
  bool PropExists(const char* name);
  Table GetTable(const char* name, double* scaleFactor);

  AttVornAgentPtr agent_;
  // Not owned. The questions dereference it without a check, so `SetProvider` must have run first.
  Provider* provider_ = nullptr;
  bool entityVaries_ = false;
};

}  // namespace BrennVorn

namespace test_manager {

using BrennVorn::Attributes;
using BrennVorn::Exception;

// A manager of a fixed number of entities, each with one attribute cache whose
// "id" is the entity's index.
class EntityManager : public BrennVorn::AttAccessNthVorn<EntityManager> {
 public:
  explicit EntityManager(int size, const BrennVorn::AttVornAgentPtr& agent = nullptr)
      : AttAccessNthVorn(agent), entities_(size) {
    // The base is constructed without a manager; until this call an indexed question fails with
    // `Brenn::Invariant`, as the copy in a later test does.
    SetManager(this);
    // With "id" equal to the index, the answer to a question tells which entity gave it.
    for (int i = 0; i < size; ++i) entities_[i].SetI("id", i);
  }

  int Size() const { return static_cast<int>(entities_.size()); }
  int NumCaches() const { return 1; }
  Attributes& cache(int index, int cacheNumber) {
    // The cache number is judged before the index, so a call that has both wrong reports the cache
    // number.
    if (cacheNumber != 0) throw Exception("Invalid cacheNum for EntityManager::cache", cacheNumber);
    if (index < 0 || index >= Size()) throw Exception("EntityManager::cache index out of range");
    return entities_[index];
  }
  // A valid index yields null, meaning no property beyond the cache, so `PropExists` then rests on
  // the attributes alone.
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> vornpt(const char*, int index) {
    if (index < 0 || index >= Size()) throw Exception("EntityManager::vornpt index out of range");
    return nullptr;
  }

 private:
  std::vector<Attributes> entities_;
};

class EntityIterator : public BrennVorn::AttAccessProxy<EntityManager> {
 public:
  EntityIterator(EntityManager* manager, int index) : AttAccessProxy(manager, index) {}
  // Turns true at the first index past the end: with two entities, 0 and 1 are not done and 2 is.
  // It reads the manager, which must not be null.
  bool Done() const { return Index() >= GetManager()->Size(); }
};

}  // namespace test_manager

namespace BrennVorn {

int AttAccessVorn<test_manager::EntityManager>::GetI(const char* name) {
  // `cache(0)` carries no entity index; the provider supplies its current one, so the result
  // depends on the question asked before.
  return provider_->cache(0).GetI(name);
}
double AttAccessVorn<test_manager::EntityManager>::GetD(const char* name, double defaultValue) {
  Attributes& attributes = provider_->cache(0);
  // `GetD` throws for an unknown name, hence the `Has` test. The default serves missing names
  // only: a record of another type still answers its double slot.
  return attributes.Has(name) ? attributes.GetD(name) : defaultValue;
}
std::string AttAccessVorn<test_manager::EntityManager>::GetS(const char* name) {
  return provider_->cache(0).GetS(name);
}
bool AttAccessVorn<test_manager::EntityManager>::PropExists(const char* name) {
  // The cache comes first, so a bad index is reported by `cache`, and `vornpt` is reached only for
  // names the cache lacks.
  return provider_->cache(0).Has(name) || provider_->vornpt(name) != nullptr;
}
Table AttAccessVorn<test_manager::EntityManager>::GetTable(const char* name, double* scaleFactor) {
  // A null `scaleFactor` skips the read; otherwise an unknown name throws here, before a table is
  // made.
  if (scaleFactor != nullptr) *scaleFactor = provider_->cache(0).GetD(name);
  return Table(name, {}, {}, {}, {}, provider_->NumCaches());
}

}  // namespace BrennVorn

namespace {

using brenn_test::ExpectException;
using BrennVorn::AttAccess;
using BrennVorn::AttAccessNth;
using test_manager::EntityIterator;
using test_manager::EntityManager;

// The bases only name the vocabulary: a class that offers nothing answers every
// question with the base's message.
struct Nothing : AttAccess {};
struct NothingNth : AttAccessNth {};

TEST(AttAccess, BaseOperationsNameThemselves) {
  const Nothing a;
  const NothingNth n;
  std::vector<double> list;
  // Both objects are const, so the list also requires each operation to be callable as a const
  // member.
  const std::vector<std::pair<std::function<void()>, const char*>> calls = {
      {[&] { (void)(a == a); }, "invalid base class call to AttAccess::operator=="},
      {[&] { (void)(a < a); }, "invalid base class call to AttAccess::operator<"},
      {[&] { a.PropExists("x"); }, "invalid base class call to AttAccess::PropExists"},
      {[&] { a.GetTable("x", list); }, "invalid base class call to AttAccess::GetTable"},
      {[&] { a.GetD("x", 0.0); }, "invalid base class call to AttAccess::GetD"},
      {[&] { a.GetV("x", list); }, "invalid base class call to AttAccess::GetV"},
      {[&] { a.GetSectionOffset("x"); }, "invalid base class call to AttAccess::GetSectionOffset"},
      {[&] { a.GetSpecified("x"); }, "invalid base class call to AttAccess::GetSpecified"},
      {[&] { n.GetI("x", 0); }, "invalid base class call to AttAccessNth::GetI"},
      {[&] { n.GetP("x", 0); }, "invalid base class call to AttAccessNth::GetP"},
      {[&] { n.GetSection("x", 0); }, "invalid base class call to AttAccessNth::GetSection"},
      {[&] { n.GetTable("x", 0, nullptr); }, "invalid base class call to AttAccessNth::GetTable"},
  };
  for (const auto& [call, message] : calls) ExpectException(call, message, nullptr);
}

TEST(AttAccess, AttributesAnswerWhatTheyOfferAndNothingElse) {
  BrennVorn::Attributes a;
  a.SetI("n", 2);
  EXPECT_TRUE(a.PropExists("n"));
  EXPECT_EQ(a.GetI("n"), 2);
  // `Attributes` leaves this question to the base, so the base's message appears even though the
  // record "n" exists.
  ExpectException([&] { a.GetFileName("n"); }, "invalid base class call to AttAccess::GetFileName",
                  nullptr);
}

TEST(AttAccessNthVorn, IndexQuestionLeavesTheEntityCurrent) {
  EntityManager manager(6);
  EXPECT_EQ(manager.CurrentIndex(), 0);
  EXPECT_EQ(manager.GetI("id", 4), 4);
  EXPECT_EQ(manager.CurrentIndex(), 4);
  // A question put to the accessor itself is about the same entity.
  EXPECT_EQ(manager.Accessor().GetI("id"), 4);
  // The provider is the manager itself, seen as its `AttAccessNthVorn` base; a different address
  // would mean the accessor reads another object's current entity.
  EXPECT_EQ(manager.Accessor().provider_, &manager);
  EXPECT_TRUE(manager.Accessor().entityVaries_);
}

TEST(AttAccessNthVorn, FurtherArgumentsFollowTheIndex) {
  EntityManager manager(3);
  EXPECT_EQ(manager.GetD("missing", 2, 7.5), 7.5);
  EXPECT_EQ(manager.GetD("id", 1, 7.5), 0.0);  // an integer record's double slot
  double scale = 0.0;
  const BrennVorn::Table t = manager.GetTable("id", 2, &scale);
  EXPECT_EQ(t.Name(), "id");
  EXPECT_EQ(manager.CurrentIndex(), 2);
  // "other" is missing from the cache and `vornpt` gives null, so both halves of `PropExists` must
  // fail for this answer.
  EXPECT_FALSE(manager.PropExists("other", 1));
  EXPECT_TRUE(manager.PropExists("id", 1));
}

TEST(AttAccessNthVorn, BadIndexMeetsTheManagersOwnCheck) {
  EntityManager manager(3);
  ExpectException([&] { manager.GetI("id", 3); }, "EntityManager::cache index out of range",
                  nullptr);
  // `vornpt` would reject -1 as well, but the cache is asked first, so its message is the one
  // expected.
  ExpectException([&] { manager.PropExists("other", -1); },
                  "EntityManager::cache index out of range", nullptr);
}

TEST(AttAccessNthVorn, AgentIsHandedToTheAccessor) {
  static int storage;
  // The pointer shares ownership of a dummy integer but points at `storage`. It serves as a
  // recognizable address to compare, not as a usable agent.
  const BrennVorn::AttVornAgentPtr agent(std::make_shared<int>(0),
                                         reinterpret_cast<BrennVorn::AttVornAgent*>(&storage));
  EntityManager manager(2, agent);
  EXPECT_EQ(manager.Accessor().agent_, agent);
  manager.SetAgent(nullptr);
  EXPECT_EQ(manager.Accessor().agent_, nullptr);

  // A copy shares the agent, answers through its own provider and waits for its
  // owner to bind a manager.
  manager.SetAgent(agent);
  BrennVorn::AttAccessNthVorn<EntityManager> copy(manager);
  EXPECT_EQ(copy.Accessor().agent_, agent);
  EXPECT_EQ(copy.Accessor().provider_, &copy);
  EXPECT_EQ(copy.GetManager(), nullptr);
  EXPECT_THROW(copy.GetI("id", 0), Brenn::Invariant);
  copy.SetManager(&manager);
  // Once bound, the copy reads the entities of `manager`, where "id" of entity 1 is 1.
  EXPECT_EQ(copy.GetI("id", 1), 1);
}

TEST(AttAccessProxy, ProxiesOverOneManagerKeepTheirOwnEntities) {
  EntityManager manager(6);
  const EntityIterator at2(&manager, 2);
  const EntityIterator at5(&manager, 5);
  // Each proxy puts its own index into the shared manager before asking. In a round the current
  // index goes 2, 5, then 2 again through `GetS`; the second round shows that neither proxy was
  // disturbed by the other.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(at2.GetI("id"), 2);
    EXPECT_EQ(at5.GetI("id"), 5);
    EXPECT_EQ(manager.CurrentIndex(), 5);
    // The empty text is the unused string slot of an integer record; the call matters because it
    // moves the manager back to 2.
    EXPECT_EQ(at2.GetS("id"), "");
    EXPECT_EQ(manager.CurrentIndex(), 2);
  }
  EXPECT_EQ(at5.GetD("none", -1.0), -1.0);
}

TEST(AttAccessProxy, AdvancingPastTheLastEntityMeetsTheManagersCheck) {
  EntityManager manager(2);
  EntityIterator it(&manager, 0);
  int seen = 0;
  // `seen` rises once per entity, so the ids must come as 0 and 1 in that order. The loop leaves
  // the proxy at index 2, which the next question hands to the manager's check.
  for (; !it.Done(); ++it) EXPECT_EQ(it.GetI("id"), seen++);
  EXPECT_EQ(seen, 2);
  ExpectException([&] { it.GetI("id"); }, "EntityManager::cache index out of range", nullptr);
}

TEST(AttAccessProxy, ProxyWithoutManagerIsAProgrammingError) {
  // Building the proxy with a null manager is accepted; the failure comes with the first question.
  const BrennVorn::AttAccessProxy<EntityManager> proxy(nullptr);
  EXPECT_EQ(proxy.Index(), 0);
  EXPECT_THROW(proxy.GetI("id"), Brenn::Invariant);
}

}  // namespace
