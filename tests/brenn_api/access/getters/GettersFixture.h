// Host-backed objects for the getter tests.
//
// Two providers stand for what the model offers: SingleObject answers for itself
// (as the solution does) with its own attribute caches over one stand-in property
// table; EntityManager holds several entities, each with caches and a property
// table, and answers for its current entity through its indexed access, as the
// managers do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/AttAccessProxy.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "support/ExpectException.h"

namespace getters_test {

using brenn_test::ExpectException;
using BrennVorn::Attributes;
using BrennVorn::AttVornAgent;
using BrennVorn::AttVornAgentPtr;

// An object that answers for itself, over one host property table.
class SingleObject : public BrennVorn::AttAccessVorn<SingleObject> {
 public:
  SingleObject(const AttVornAgentPtr& agent, const Trel::Caeapi::IPropertyTable* table,
               int numCaches = 1)
      : AttAccessVorn(agent), table_(table), caches_(static_cast<size_t>(numCaches)) {
    SetProvider(this);
  }

  int NumCaches() const { return static_cast<int>(caches_.size()); }
  Attributes& cache(int cacheNumber) { return caches_.at(static_cast<size_t>(cacheNumber)); }
  AttVornAgent::Value vornpt(const char* name) { return table_->Property(name); }

 private:
  const Trel::Caeapi::IPropertyTable* table_;
  std::vector<Attributes> caches_;
};

// Entities with caches and a host table each; questions are about the current
// entity of the indexed access.
class EntityManager : public BrennVorn::AttAccessNthVorn<EntityManager> {
 public:
  EntityManager(const AttVornAgentPtr& agent, int numCaches)
      : AttAccessNthVorn(agent), numCaches_(numCaches) {
    SetManager(this);
  }

  void AddEntity(const Trel::Caeapi::IPropertyTable* table) {
    tables_.push_back(table);
    caches_.emplace_back(static_cast<size_t>(numCaches_));
  }
  // The accessor, with entity index made the current one.
  BrennVorn::AttAccessVorn<EntityManager>& At(int index) {
    SetCurrentIndex(index);
    return Accessor();
  }

  int NumCaches() const { return numCaches_; }
  Attributes& cache(int index, int cacheNumber) {
    return caches_.at(static_cast<size_t>(index)).at(static_cast<size_t>(cacheNumber));
  }
  AttVornAgent::Value vornpt(const char* name, int index) {
    return tables_.at(static_cast<size_t>(index))->Property(name);
  }

 private:
  int numCaches_;
  std::vector<const Trel::Caeapi::IPropertyTable*> tables_;
  std::vector<std::vector<Attributes>> caches_;
};

// A fresh host, a model agent with a coordinate-system manager, and helpers that
// build dialog tables (host objects with properties) in it.
class GettersTest : public HostTest {
 protected:
  GettersTest() : agent_(std::make_shared<AttVornAgent>()) {
    agent_->SetCsysManager(&csysManager_);
  }
  ~GettersTest() override { Brenn::UnitsConverter::Release(); }

  // The property table of a dialog built by `fill` (a TableBuilder& callback).
  template <class Fill>
  const Trel::Caeapi::IPropertyTable* HostTable(const Fill& fill) {
    auto builder = host_.Build().Dialog("Getters");
    fill(builder);
    return host_.Table(builder.Key());
  }
  // The number of property lookups the host has answered since tracing began.
  size_t HostLookups() { return host_.Recorder().Calls("IPropertyTable::Property").size(); }
  void TraceCalls() {
    host_.Recorder().Clear();
    host_.Recorder().TraceCalls(true);
  }

  BrennVorn::CsysManager csysManager_;
  AttVornAgentPtr agent_;
};

}  // namespace getters_test
