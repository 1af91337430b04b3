/*
 * Checks how an accessor finds its caches and host values through the object bound to it. Two
 * small classes play that object: Record answers for itself, and Manager answers for whichever of
 * its entities is current. The tests read through the accessor and compare addresses and names to
 * see who answered. They also cover what copying, assignment and a change of agent do to the
 * binding.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "host/HostFixture.h"

namespace {

using BrennVorn::Attributes;
using BrennVorn::AttVornAgent;
using BrennVorn::AttVornAgentPtr;
using Trel::Caeapi::CPtr;
using Trel::Caeapi::IPropertyTable;
using Trel::Caeapi::IPropertyValue;

// A record that answers for itself from one cache and one host table.
class Record : public BrennVorn::AttAccessVorn<Record> {
 public:
  Record(const AttVornAgentPtr& agent, IPropertyTable* table)
      : AttAccessVorn(agent), table_(table) {
    // Without this call the base has nobody to ask, and its provider questions throw, as the
    // unbound copy in the second test shows.
    SetProvider(this);
  }
  int NumCaches() const { return 1; }
  Attributes& cache(int) { return attributes_; }
  CPtr<IPropertyValue> vornpt(const char* name) { return table_->Property(name); }

  Attributes attributes_;

 private:
  IPropertyTable* table_;
};

// A manager of one entity per host table, each with two caches.
class Manager : public BrennVorn::AttAccessNthVorn<Manager> {
 public:
  Manager(const AttVornAgentPtr& agent, std::vector<IPropertyTable*> tables)
      : AttAccessNthVorn(agent), tables_(std::move(tables)), caches_(2 * tables_.size()) {
    SetManager(this);
  }
  int NumCaches() const { return 2; }
  Attributes& cache(int index, int cacheNumber) {
    // The caches lie flat, two per entity: entity 1, cache 1 is slot 2 * 1 + 1 = 3.
    return caches_.at(static_cast<std::size_t>(2 * index + cacheNumber));
  }
  CPtr<IPropertyValue> vornpt(const char* name, int index) {
    // The checked at() raises the std::out_of_range that the last part of the manager test expects
    // for an index past the end.
    return tables_.at(static_cast<std::size_t>(index))->Property(name);
  }

 private:
  // Must stay declared before caches_: members are initialised in this order, and the constructor
  // sizes caches_ from tables_.size() after the parameter has been moved from.
  std::vector<IPropertyTable*> tables_;
  std::vector<Attributes> caches_;
};

std::string NameOf(const CPtr<IPropertyValue>& value) { return value ? value->Name() : "none"; }

class AttAccessVornTest : public HostTest {
 protected:
  IPropertyTable* NewTable(const std::string& property) {
    // Every table holds one integer property of value 1, so a test tells tables apart by the
    // property's name and not by its value.
    return host_.Table(host_.Build().Dialog("Object").Int(property, 1).Key());
  }
  AttVornAgentPtr agent_ = std::make_shared<AttVornAgent>();
};

TEST_F(AttAccessVornTest, ARecordIsItsOwnProviderAndSharesTheAgentItIsGiven) {
  Record record(agent_, NewTable("own"));
  EXPECT_EQ(record.Agent(), agent_);
  EXPECT_EQ(record.ProviderKind(), 0);
  EXPECT_FALSE(record.EntityVaries());
  EXPECT_EQ(record.ProviderNumCaches(), 1);
  // Comparing addresses shows that the provider hands out the record's own cache and not a copy of
  // it.
  EXPECT_EQ(&record.ProviderCache(0), &record.attributes_);
  EXPECT_EQ(NameOf(record.ProviderValue("own")), "own");
  EXPECT_EQ(NameOf(record.ProviderValue("other")), "none");
  EXPECT_FALSE(record.HostHandle());
  // The typed getters answer through the binding and cache what they read.
  EXPECT_EQ(record.GetI("own"), 1);
  EXPECT_TRUE(record.attributes_.Has("own"));

  const auto other = std::make_shared<AttVornAgent>();
  record.SetAgent(other);
  EXPECT_EQ(record.Agent(), other);
  // The count falls back to the fixture's own pointer, so the record has let go of its former
  // agent.
  EXPECT_EQ(agent_.use_count(), 1);
  EXPECT_TRUE(record.HasProvider());
}

TEST_F(AttAccessVornTest, ACopySharesTheAgentAndWaitsForItsOwnerToBindIt) {
  Record record(agent_, NewTable("own"));
  host_.Build().Fem("/w/plate.fem");
  record.SetHostHandle(Master()->WorkFem());
  // The handle must be set here, or its absence from the copy below would prove nothing.
  ASSERT_TRUE(record.HostHandle());
  // Copies just the accessor part of the record, so there is no Record around the copy that could
  // bind itself.
  const BrennVorn::AttAccessVorn<Record> copy(record);
  EXPECT_EQ(copy.Agent(), agent_);
  EXPECT_FALSE(copy.HasProvider());
  EXPECT_FALSE(copy.HostHandle());
  EXPECT_THROW(copy.ProviderNumCaches(), Brenn::Invariant);

  // Assignment takes the agent and keeps the target's own provider.
  Record target(nullptr, NewTable("mine"));
  target = record;
  EXPECT_EQ(target.Agent(), agent_);
  // Had the assignment taken over the provider too, this address would be that of
  // record.attributes_.
  EXPECT_EQ(&target.ProviderCache(0), &target.attributes_);
}

TEST_F(AttAccessVornTest, AManagersAccessorAnswersForTheCurrentEntity) {
  Manager manager(agent_, {NewTable("first"), NewTable("second")});
  BrennVorn::AttAccessVorn<Manager>& accessor = manager.Accessor();
  EXPECT_EQ(accessor.Agent(), agent_);
  EXPECT_EQ(accessor.ProviderKind(), 1);
  EXPECT_TRUE(accessor.EntityVaries());
  EXPECT_EQ(accessor.ProviderNumCaches(), 2);
  // No index has been set yet, so the accessor starts on entity 0.
  EXPECT_EQ(NameOf(accessor.ProviderValue("first")), "first");

  manager.SetCurrentIndex(1);
  EXPECT_EQ(&accessor.ProviderCache(1), &manager.cache(1, 1));
  EXPECT_EQ(NameOf(accessor.ProviderValue("second")), "second");
  EXPECT_EQ(NameOf(accessor.ProviderValue("first")), "none");
  // The indexed questions make their entity the current one.
  EXPECT_EQ(manager.GetI("first", 0), 1);
  EXPECT_TRUE(manager.cache(0, 0).Has("first"));
  EXPECT_EQ(manager.GetI("second", 1), 1);
  // The two calls above moved the index from 1 to 0 and back to 1, so this value comes from the
  // second call and not from SetCurrentIndex.
  EXPECT_EQ(manager.CurrentIndex(), 1);

  // An entity the manager does not hold meets the manager's own failure.
  manager.SetCurrentIndex(2);
  // Setting index 2 with two tables was accepted; the failure comes when the value is asked for.
  EXPECT_THROW(accessor.ProviderValue("first"), std::out_of_range);

  const auto other = std::make_shared<AttVornAgent>();
  manager.SetAgent(other);
  // The accessor was taken before the change and still sees the new agent, so a reference to it
  // need not be fetched again.
  EXPECT_EQ(accessor.Agent(), other);
}

}  // namespace
