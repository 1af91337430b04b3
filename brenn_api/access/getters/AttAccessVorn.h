// The host-backed accessor of one object's typed properties, and how it is bound
// to the model's attribute agent and to the provider it answers for.
//
// The typed getters (GetI, GetD, ..., from AttAccessVornGetters) look in the
// provider's attribute caches first and otherwise ask the provider for the host
// property value, which the shared AttVornAgent converts. This class gives them
// the agent and the provider. The provider is one of two kinds, set by the owner
// right after construction:
//   kind 0: a record that answers for itself (the solution, a modeling object,
//           a physical property), of the accessor's own Provider type;
//   kind 1: the indexed access of a manager (AttAccessNthVorn<Provider>), which
//           answers for the manager's current entity.
// Either must offer
//   int NumCaches() const;                      // caches per entity
//   Attributes& cache(int cacheNumber);         // a cache of the (current) entity
//   <shared host value> vornpt(const char* name);  // null when the host has none
// and reports a bad cache number or entity with its own exception.
//
// The accessor never creates an agent: it is given one at construction or through
// SetAgent, and shares it with every other accessor of the model. A copy shares the
// agent and has neither host handle nor provider, for its owner to set anew;
// assignment takes the other's agent and keeps its own provider.
#pragma once

#include <cstdint>

#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVornGetters.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

template <class ProviderT>
class AttAccessVorn : public AttAccessVornGetters<AttAccessVorn<ProviderT>> {
  using Getters = AttAccessVornGetters<AttAccessVorn<ProviderT>>;

 public:
  using Provider = ProviderT;
  using IndexedProvider = AttAccessNthVorn<Provider>;
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  static constexpr std::uint8_t kSelfProvider = 0;
  static constexpr std::uint8_t kIndexedProvider = 1;

  // No agent yet; the owner binds one with SetAgent before the first read.
  AttAccessVorn() = default;
  explicit AttAccessVorn(const AttVornAgentPtr& agent) : agent_(agent) {}
  AttAccessVorn(const AttAccessVorn& other) : Getters(other), agent_(other.agent_) {}
  AttAccessVorn& operator=(const AttAccessVorn& other) {
    Getters::operator=(other);
    agent_ = other.agent_;
    return *this;
  }
  ~AttAccessVorn() = default;

  // Replaces the agent; the previous one is released. Nothing else changes.
  void SetAgent(const AttVornAgentPtr& agent) { agent_ = agent; }
  const AttVornAgentPtr& Agent() const { return agent_; }

  // The host object the owner stands for, if it keeps one here.
  const Trel::Caeapi::CPtr<void>& HostHandle() const { return hostHandle_; }
  void SetHostHandle(const Trel::Caeapi::CPtr<void>& handle) { hostHandle_ = handle; }

  // The owner answers for itself (kind 0).
  void SetProvider(Provider* provider) { Bind(provider, kSelfProvider); }
  // A manager's indexed access answers for the current entity (kind 1).
  void SetProvider(IndexedProvider* provider) { Bind(provider, kIndexedProvider); }
  bool HasProvider() const { return provider_ != nullptr; }
  std::uint8_t ProviderKind() const { return providerKind_; }

  // True when the provider's entity changes between reads (every manager).
  bool EntityVaries() const { return entityVaries_; }
  void SetEntityVaries(bool varies) { entityVaries_ = varies; }

  // What the getters ask of the provider. Asking before a provider is set is a
  // programming error (Brenn::Invariant).
  int ProviderNumCaches() const { return BoundOps().numCaches(provider_); }
  Attributes& ProviderCache(int cacheNumber) const {
    return BoundOps().cache(provider_, cacheNumber);
  }
  Value ProviderValue(const char* name) const { return BoundOps().vornpt(provider_, name); }

 private:
  // The provider's three operations, reached without knowing its kind.
  struct ProviderOps {
    int (*numCaches)(void* provider);
    Attributes& (*cache)(void* provider, int cacheNumber);
    Value (*vornpt)(void* provider, const char* name);
  };

  template <class P>
  static const ProviderOps& OpsOf() {
    static const ProviderOps ops = {
        [](void* provider) { return static_cast<P*>(provider)->NumCaches(); },
        [](void* provider, int cacheNumber) -> Attributes& {
          return static_cast<P*>(provider)->cache(cacheNumber);
        },
        [](void* provider, const char* name) -> Value {
          return static_cast<P*>(provider)->vornpt(name);
        }};
    return ops;
  }

  template <class P>
  void Bind(P* provider, std::uint8_t kind) {
    provider_ = provider;
    ops_ = provider != nullptr ? &OpsOf<P>() : nullptr;
    providerKind_ = kind;
  }

  const ProviderOps& BoundOps() const {
    Brenn::CheckInvariant(ops_ != nullptr);
    return *ops_;
  }

  AttVornAgentPtr agent_;
  Trel::Caeapi::CPtr<void> hostHandle_;
  std::uint8_t providerKind_ = kSelfProvider;
  bool entityVaries_ = false;
  void* provider_ = nullptr;
  const ProviderOps* ops_ = nullptr;
};

}  // namespace BrennVorn
