// The typed getters of the host-backed accessor AttAccessVorn: cached questions
// about the named properties of one host object.
//
// AttAccessVornGetters<Accessor> is the base through which AttAccessVorn<Provider>
// (brenn_api/access/getters/AttAccessVorn.h, which binds the accessor to its agent
// and provider) answers GetI, GetB, GetD, GetS, GetTable ... for the object its
// provider stands for: the solution, its solver parameters, or the current entry
// of a manager (load, modeling object, element collector, physical property,
// material). Each question first looks in the provider's attribute caches
// (Attributes sets). Only when no cache searched by that question holds the name
// is the host asked for the property value, which the shared AttVornAgent
// converts into the library's value (units of the model's system, entity ids of
// the managers); the result is stored in cache 0 and returned, so that the next
// read of the name costs no host call. Tables and section values are not stored:
// each read that misses the caches asks the host again.
//
// What the getters need of the Accessor (the class deriving from this one):
//   const AttVornAgentPtr& Agent() const;       // set before the first host step
//   bool EntityVaries() const;                  // true for a manager's entries
//   int ProviderNumCaches() const;              // caches of the current entity
//   Attributes& ProviderCache(int cacheNumber) const;
//   AttVornAgent::Value ProviderValue(const char* name) const;  // empty: none
// The provider's own exceptions (an entry index or cache number out of range)
// pass through unchanged. Cache 0 must exist; the getters write only into it.
//
// Failures: a cached record of a type the question cannot read raises the
// question's "Incompatible attribute type for ..." text; a name that neither the
// searched caches nor the host know raises UnknownProperty; a host value of none
// of the kinds the question reads raises its "No ... property" text. Each carries
// the property name, except the three section mismatch texts. A failed read
// leaves the caches as they were, except the inherited-flag record that
// GetMaterialId and GetPhysPropId store before resolving an inherited id.
//
// Table-ness: a host double given by a table is cached with its number and a mark
// that it stands beside a table (AttributeRecord::GivesTable), which GetBTable
// answers from.
//
// Unset doubles: a double that is the not-set mark (IsUnsetDouble). GetD caches an
// unset host double as -777777 and answers every caller with that caller's own
// default, so a default never passes for the host's value.
//
// A null name, or a host step without an agent, is a programming error
// (Brenn::Invariant). Not for use from several threads: reads write into the
// provider's caches.
#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <vector>

#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/access/attributes/AttAccess.h"
#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace getters_detail {

// BrennVorn::Exception with the message, carrying the property name.
[[noreturn]] inline void Raise(const char* message, const char* name) {
  throw Exception(message, std::string(name));
}

// The name's record in one cache.
struct CacheHit {
  Attributes* cache = nullptr;
  int index = -1;
  explicit operator bool() const { return cache != nullptr; }
  const AttributeRecord& Record() const { return (*cache)[index]; }
};

// The strings joined in order, without separator.
inline std::string Joined(const std::vector<std::string>& strings) {
  std::string text;
  for (const std::string& piece : strings) text += piece;
  return text;
}

// A copy of the table a table record refers to; such a record must refer to one.
inline Table TableOf(const AttributeRecord& record) {
  Brenn::CheckInvariant(record.TableRef() != nullptr);
  return *record.TableRef();
}

// The number of scale factors a table record holds.
inline std::size_t ScaleFactorCount(const AttributeRecord& record) {
  return record.HasScaleFactors() ? record.Doubles().size() : 0;
}

}  // namespace getters_detail

template <class Accessor>
class AttAccessVornGetters : public AttAccess {
 public:
  using HostValue = AttVornAgent::Value;

  // The ids that GetMaterialId last resolved for an inherited material: the
  // material and the coordinate system of its orientation (-1 when none).
  int LastMaterialId() const { return lastMaterialId_; }
  int LastOrientationCsysId() const { return lastOrientationCsysId_; }

  // True when cache 0 holds the name or the host has such a property; stores
  // nothing and raises nothing of its own.
  bool PropExists(const char* name) const {
    CheckName(name);
    if (FindIn(0, name)) return true;
    return static_cast<bool>(Lookup(name));
  }

  // Every cache: an integer or id record gives its number, a boolean 1 or 0. Host:
  // integer (unset: -777777), boolean, assigned coordinate system, modeling object,
  // physical property.
  int GetI(const char* name) const {
    if (auto hit = FindAll(name)) {
      const AttributeRecord& record = hit.Record();
      switch (record.Type()) {
        case AttributeType::kInteger:
        case AttributeType::kCsysId:
        case AttributeType::kSsmoId:
        case AttributeType::kPhysPropId:
          return record.Integer();
        case AttributeType::kBoolean:
          return record.Flag() ? 1 : 0;
        default:
          getters_detail::Raise("Incompatible attribute type for Integer", name);
      }
    }
    const HostValue value = Fetch(name);
    const AttVornAgent& agent = AgentRef();
    int number = 0;
    bool flag = false;
    if (agent.GetInteger(value, number)) {
      Cache(0).SetI(name, number);
      return number;
    }
    if (agent.GetBool(value, flag)) {
      Cache(0).SetB(name, flag);
      return flag ? 1 : 0;
    }
    if (agent.GetCS(value, number)) {
      Cache(0).SetCsysId(name, number, true);
      return number;
    }
    if (agent.GetSsmoId(value, number)) {
      Cache(0).SetSsmoId(name, number);
      return number;
    }
    if (agent.GetPhysPropId(value, number, -1)) {
      Cache(0).SetPhysPropId(name, number, false);
      return number;
    }
    getters_detail::Raise("No Integer property", name);
  }

  // Every cache: an integer is true when not 0 (-777777 included), a double when
  // set, a coordinate-system id when assigned, a material or physical-property id
  // when not inherited. Host: boolean, integer, double, material, physical
  // property, coordinate system (false, storing nothing, when none is assigned).
  bool GetB(const char* name) const {
    if (auto hit = FindAll(name)) {
      const AttributeRecord& record = hit.Record();
      switch (record.Type()) {
        case AttributeType::kInteger:
          return record.Integer() != 0;
        case AttributeType::kBoolean:
        case AttributeType::kCsysId:
          return record.Flag();
        case AttributeType::kDouble:
          return !IsUnsetDouble(record.Double());
        case AttributeType::kMatId:
        case AttributeType::kPhysPropId:
          return !record.Flag();
        default:
          getters_detail::Raise("Incompatible attribute type for boolean", name);
      }
    }
    const HostValue value = Fetch(name);
    const AttVornAgent& agent = AgentRef();
    bool flag = false;
    int number = 0;
    double real = 0.0;
    if (agent.GetBool(value, flag)) {
      Cache(0).SetB(name, flag);
      return flag;
    }
    if (agent.GetInteger(value, number)) {
      Cache(0).SetI(name, number);
      return number != 0;
    }
    if (agent.GetDouble(value, real, kUnsetDouble)) {
      Cache(0).SetD(name, real, IsTableValue(value));
      return !IsUnsetDouble(real);
    }
    if (agent.GetMaterialFlag(value, flag)) {
      Cache(0).SetMatId(name, -4, flag);
      return !flag;
    }
    if (agent.GetPhysicalFlag(value, flag)) {
      Cache(0).SetPhysPropId(name, -4, flag);
      return !flag;
    }
    if (agent.GetCsysAssigned(value, flag, number)) {
      if (!flag) return false;
      Cache(0).SetCsysId(name, number, true);
      return true;
    }
    getters_detail::Raise("No boolean property", name);
  }

  // Cache 0: a double record; its value, or defaultValue when it is unset. Host: a
  // double or scalar-field value in the model's units.
  double GetD(const char* name, double defaultValue) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() != AttributeType::kDouble)
        getters_detail::Raise("Incompatible attribute type for double", name);
      return IsUnsetDouble(record.Double()) ? defaultValue : record.Double();
    }
    const HostValue value = Fetch(name);
    // Read with the unset marker as default, so that the cache keeps the host's
    // answer and not this caller's default.
    double real = kUnsetDouble;
    if (!AgentRef().GetDouble(value, real, kUnsetDouble))
      getters_detail::Raise("No double property", name);
    Cache(0).SetD(name, real, IsTableValue(value));
    return IsUnsetDouble(real) ? defaultValue : real;
  }

  // Cache 0: an integer or coordinate-system record. Host: an assigned coordinate
  // system, registered with the coordinate-system manager when new.
  int GetCS(const char* name) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() != AttributeType::kInteger && record.Type() != AttributeType::kCsysId)
        getters_detail::Raise("Incompatible attribute type for Csys", name);
      return record.Integer();
    }
    const HostValue value = Fetch(name);
    int id = 0;
    if (!AgentRef().GetCS(value, id)) getters_detail::Raise("No Csys property", name);
    Cache(0).SetCsysId(name, id, true);
    return id;
  }

  int GetGroupId(const char* name) const {
    return CachedOrRead(name, AttributeType::kGroupId, &AttributeRecord::Integer,
                        &AttVornAgent::GetGroupId, &Attributes::SetGroupId,
                        "Incompatible attribute type for group id", "No group property");
  }

  // Cache 0: a string, or a multi-string joined without separator. Host: a
  // string, else a multi-string.
  std::string GetS(const char* name) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() == AttributeType::kString) return record.String();
      if (record.Type() == AttributeType::kMultiString)
        return getters_detail::Joined(record.Strings());
      getters_detail::Raise("Incompatible attribute type for string", name);
    }
    const HostValue value = Fetch(name);
    const AttVornAgent& agent = AgentRef();
    std::string text;
    if (agent.GetString(value, text)) {
      Cache(0).SetS(name, text.c_str());
      return text;
    }
    std::vector<std::string> strings;
    if (agent.GetMultiString(value, strings)) {
      Cache(0).SetMS(name, strings);
      return getters_detail::Joined(strings);
    }
    getters_detail::Raise("No string property", name);
  }

  // Cache 0: a string. Host: the file name, a managed item replaced by its local
  // file.
  std::string GetFileName(const char* name) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() != AttributeType::kString)
        getters_detail::Raise("Incompatible attribute type for a file name", name);
      return record.String();
    }
    const HostValue value = Fetch(name);
    std::string text;
    if (!AgentRef().GetFileName(value, text)) getters_detail::Raise("No string property", name);
    Cache(0).SetS(name, text.c_str());
    return text;
  }

  DateTime GetDateTime(const char* name) const {
    return CachedOrRead(name, AttributeType::kDateTime, &AttributeRecord::Date,
                        &AttVornAgent::GetDateTime, &Attributes::SetDateTime,
                        "Incompatible attribute type for date time", "No DateTime property");
  }

  // The material id of the property; for an inherited material, the material that
  // the element with that label inherits (elementLabel -1: none given). Every cache
  // is searched; a cached inherited flag spares the host the flag reading. The
  // resolved inherited id is not cached; on the solution the host value of the
  // last inherited read is kept and asked again for the same name.
  int GetMaterialId(const char* name, int elementLabel) const {
    const CachedId cached =
        SearchIdCaches(name, AttributeType::kMatId, "Incompatible attribute type for material");
    if (cached.resolved) return cached.id;
    const bool reuse = !Self().EntityVaries() && lastMaterialValue_ &&
                       std::string(lastMaterialValue_->Name()) == name;
    if (!reuse) {
      lastMaterialValue_ = Lookup(name);
      lastMaterialId_ = -1;
      lastOrientationCsysId_ = -1;
      if (!lastMaterialValue_) throw UnknownProperty(name);
    }
    const HostValue value = lastMaterialValue_;
    const AttVornAgent& agent = AgentRef();
    if (InheritedFlag(cached, value, name, AttributeType::kMatId, &AttVornAgent::GetMaterialFlag)) {
      if (elementLabel == -1)
        getters_detail::Raise("Invalid element label for inherited material", name);
      if (!agent.GetInheritedMatId(value, elementLabel, lastMaterialId_, lastOrientationCsysId_))
        getters_detail::Raise("No material property", name);
      return lastMaterialId_;
    }
    int id = -1;
    if (!agent.GetAssignedMatId(value, id)) getters_detail::Raise("No material property", name);
    Cache(0).SetMatId(name, id, false);
    return id;
  }

  // As GetMaterialId for a physical-property value, without keeping the host value.
  int GetPhysPropId(const char* name, int elementLabel) const {
    const CachedId cached = SearchIdCaches(name, AttributeType::kPhysPropId,
                                           "Incompatible attribute type for PhysProp");
    if (cached.resolved) return cached.id;
    const HostValue value = Fetch(name);
    const bool inherited = InheritedFlag(cached, value, name, AttributeType::kPhysPropId,
                                         &AttVornAgent::GetPhysicalFlag);
    if (inherited && elementLabel == -1)
      getters_detail::Raise("Invalid element label for inherited physical property", name);
    int id = -1;
    if (!AgentRef().GetPhysPropId(value, id, elementLabel))
      getters_detail::Raise("No PhysProp property", name);
    if (!inherited) Cache(0).SetPhysPropId(name, id, false);
    return id;
  }

  // --- Compound values ---

  // Cache 0: an axis record of at least 6 values (a shorter one is read again from
  // the host). Host: origin, then direction.
  std::vector<double> GetA(const char* name) const {
    return GetDoubles(name, AttributeType::kAxis, 6, &AttVornAgent::GetAxis, 0,
                      "Incompatible attribute type for axis", "No axis property");
  }

  // Cache 0: a vector record of at least 3 values (a shorter one is read again).
  std::vector<double> GetV(const char* name) const {
    return GetDoubles(name, AttributeType::kVector, 3, &AttVornAgent::GetVector, 0,
                      "Incompatible attribute type for vector", "No vector property");
  }
  void GetV(const char* name, std::vector<double>& values) const { values = GetV(name); }

  // Cache 0: a double-list record of any length.
  std::vector<double> GetDA(const char* name) const {
    return GetDoubles(name, AttributeType::kDoubleArray, 0, &AttVornAgent::GetDoubleArray,
                      AttributeType::kDoubleArray, "Incompatible attribute type for double array",
                      "No double array property");
  }

  // Cache 0: an integer list or a modeling-object list (ids). Host: an integer
  // array, else a modeling-object array.
  std::vector<int> GetIA(const char* name) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() != AttributeType::kIntegerArray &&
          record.Type() != AttributeType::kSsmoArray)
        getters_detail::Raise("Incompatible attribute type for integer array", name);
      return record.Integers();
    }
    const HostValue value = Fetch(name);
    const AttVornAgent& agent = AgentRef();
    std::vector<int> values;
    if (agent.GetIntegerArray(value, values)) {
      Cache(0).SetIA(name, values);
      return values;
    }
    values.clear();
    if (agent.GetSsmoIdArray(value, values)) {
      Cache(0).SetSsmoArray(name, values);
      return values;
    }
    getters_detail::Raise("No integer array property", name);
  }

  std::vector<std::string> GetMS(const char* name) const {
    return CachedOrRead(name, AttributeType::kMultiString, &AttributeRecord::Strings,
                        &AttVornAgent::GetMultiString, &Attributes::SetMS,
                        "Incompatible attribute type for multi-string", "No multi-string property");
  }

  RowColTable GetRowColTable(const char* name) const {
    return CachedOrRead(name, AttributeType::kRowColTable, &AttributeRecord::RowCol,
                        &AttVornAgent::GetRowColTable, &Attributes::SetRowColTable,
                        "Incompatible attribute type for RowColTable", "No RowColTable property");
  }

  // The property's table, with its single scale factor written to *scaleFactor when
  // that is not null. A cached table record answers only when it holds exactly the
  // number of factors asked for (one, or none when scaleFactor is null); otherwise
  // the host is asked, and must then give exactly one factor when one is asked for
  // ("Incorrect number of scale factors returned for property"). Nothing is cached.
  Table GetTable(const char* name, double* scaleFactor = nullptr) const {
    const int caches = NumCaches();
    for (int n = 0; n < caches; ++n) {
      auto hit = FindIn(n, name);
      if (!hit) continue;
      const AttributeRecord& record = RequireTable(hit, name);
      const std::size_t factors = getters_detail::ScaleFactorCount(record);
      if (scaleFactor != nullptr && factors == 1) {
        *scaleFactor = record.Doubles()[0];
        return getters_detail::TableOf(record);
      }
      if (scaleFactor == nullptr && factors == 0) return getters_detail::TableOf(record);
    }
    const HostValue value = Fetch(name);
    Table table;
    if (scaleFactor == nullptr) {
      if (!AgentRef().GetTable(value, table)) getters_detail::Raise("No table for property", name);
      return table;
    }
    std::vector<double> factors;
    const bool read = AgentRef().GetTableScaled(value, table, factors);
    if (factors.size() != 1)
      getters_detail::Raise("Incorrect number of scale factors returned for property", name);
    if (!read) getters_detail::Raise("No table for property", name);
    *scaleFactor = factors[0];
    return table;
  }

  // The property's table with all its scale factors. A cached table record answers
  // when it holds at least one factor; otherwise the host is asked. Nothing is
  // cached.
  Table GetTable(const char* name, std::vector<double>& scaleFactors) const {
    const int caches = NumCaches();
    for (int n = 0; n < caches; ++n) {
      auto hit = FindIn(n, name);
      if (!hit) continue;
      const AttributeRecord& record = RequireTable(hit, name);
      if (getters_detail::ScaleFactorCount(record) > 0) {
        scaleFactors = record.Doubles();
        return getters_detail::TableOf(record);
      }
    }
    const HostValue value = Fetch(name);
    Table table;
    if (!AgentRef().GetTableScaled(value, table, scaleFactors))
      getters_detail::Raise("No table for property", name);
    return table;
  }

  // Whether the property is given by a table. The first cache holding the name
  // decides (AttributeRecord::GivesTable: a table record, or a double cached from
  // a host table, whichever read cached it; any other record: false); else the
  // host, where a value that cannot be a table raises "No table for property".
  // Nothing is cached.
  bool GetBTable(const char* name) const {
    if (auto hit = FindAll(name)) return hit.Record().GivesTable();
    const HostValue value = Fetch(name);
    bool isTable = false;
    if (!AgentRef().GetBTable(value, isTable)) getters_detail::Raise("No table for property", name);
    return isTable;
  }

  // Cache 0: a section record of the kind; otherwise read from the host on every
  // call, not cached.
  SectionRefValue GetSectionRef(const char* name) const {
    return CachedOrRead(name, AttributeType::kSectionRef, &AttributeRecord::SectionRef,
                        &AttVornAgent::GetSectionRef, kNotStored,
                        "Incompatible attribute type for section reference.",
                        "No section reference property", kMismatchWithoutName);
  }
  SectionOrientationValue GetSectionOrientation(const char* name) const {
    return CachedOrRead(name, AttributeType::kSectionOrientation,
                        &AttributeRecord::SectionOrientation, &AttVornAgent::GetSectionOrientation,
                        kNotStored, "Incompatible attribute type for section orientation.",
                        "No section orientation property", kMismatchWithoutName);
  }
  SectionOffsetValue GetSectionOffset(const char* name) const {
    return CachedOrRead(name, AttributeType::kSectionOffset, &AttributeRecord::SectionOffset,
                        &AttVornAgent::GetSectionOffset, kNotStored,
                        "Incompatible attribute type for section offset.",
                        "No section offset property", kMismatchWithoutName);
  }

 protected:
  AttAccessVornGetters() = default;
  // A copy starts without the memo of GetMaterialId.
  AttAccessVornGetters(const AttAccessVornGetters& other) : AttAccess(other) {}
  AttAccessVornGetters& operator=(const AttAccessVornGetters&) {
    ForgetMaterial();
    return *this;
  }
  ~AttAccessVornGetters() = default;

 private:
  using Hit = getters_detail::CacheHit;

  const Accessor& Self() const { return static_cast<const Accessor&>(*this); }

  static void CheckName(const char* name) { Brenn::CheckInvariant(name != nullptr); }

  const AttVornAgent& AgentRef() const {
    const AttVornAgentPtr& agent = Self().Agent();
    Brenn::CheckInvariant(agent != nullptr);
    return *agent;
  }

  // Whether a host double is the number its property holds beside a table: the
  // cache keeps that with the number, so that GetBTable answers the same after a
  // GetD or GetB as before it.
  bool IsTableValue(const HostValue& value) const {
    bool isTable = false;
    return AgentRef().GetBTable(value, isTable) && isTable;
  }

  int NumCaches() const { return Self().ProviderNumCaches(); }
  Attributes& Cache(int cacheNumber) const { return Self().ProviderCache(cacheNumber); }
  // The host's value of the name; empty when there is none.
  HostValue Lookup(const char* name) const {
    CheckName(name);
    return Self().ProviderValue(name);
  }

  // The host's value of the name; UnknownProperty when there is none.
  HostValue Fetch(const char* name) const {
    HostValue value = Lookup(name);
    if (!value) throw UnknownProperty(name);
    return value;
  }

  void ForgetMaterial() {
    lastMaterialValue_.reset();
    lastMaterialId_ = -1;
    lastOrientationCsysId_ = -1;
  }

  Hit FindIn(int cacheNumber, const char* name) const {
    CheckName(name);
    Attributes& cache = Cache(cacheNumber);
    const int index = cache.IndexOf(name);
    return index < 0 ? Hit() : Hit{&cache, index};
  }

  // The first cache, in ascending order, that holds the name.
  Hit FindAll(const char* name) const {
    CheckName(name);
    const int caches = NumCaches();
    for (int n = 0; n < caches; ++n) {
      if (auto hit = FindIn(n, name)) return hit;
    }
    return Hit();
  }

  // What the caches say of an id that may be inherited (material or physical
  // property): every cache holding the name is consulted in ascending order; a
  // resolved id that is not inherited answers at once, and a later cache's flag
  // replaces an earlier one's.
  struct CachedId {
    bool found = false;
    bool inherited = false;
    bool resolved = false;
    int id = 0;
  };
  CachedId SearchIdCaches(const char* name, int type, const char* mismatch) const {
    CachedId cached;
    const int caches = NumCaches();
    for (int n = 0; n < caches; ++n) {
      auto hit = FindIn(n, name);
      if (!hit) continue;
      const AttributeRecord& record = hit.Record();
      if (record.Type() != type) getters_detail::Raise(mismatch, name);
      cached.inherited = record.Flag();
      if (!cached.inherited && record.Integer() > -4) {
        cached.resolved = true;
        cached.id = record.Integer();
        return cached;
      }
      cached.found = true;
    }
    return cached;
  }

  // The inherited flag: the cached one, else the host's, which is then cached with
  // the id -4 (flag known, id not resolved). False when the host value has none.
  bool InheritedFlag(const CachedId& cached, const HostValue& value, const char* name, int type,
                     bool (AttVornAgent::*readFlag)(const HostValue&, bool&) const) const {
    if (cached.found) return cached.inherited;
    bool flag = false;
    if (!(AgentRef().*readFlag)(value, flag)) return false;
    if (type == AttributeType::kMatId)
      Cache(0).SetMatId(name, -4, flag);
    else
      Cache(0).SetPhysPropId(name, -4, flag);
    return flag;
  }

  static const AttributeRecord& RequireTable(const Hit& hit, const char* name) {
    const AttributeRecord& record = hit.Record();
    if (record.Type() != AttributeType::kTable)
      getters_detail::Raise("Incompatible attribute type for table", name);
    return record;
  }

  // The list getters over doubles: cache 0 answers with a record of the type that
  // holds at least minCount values; else the host reading, stored by SetVector with
  // storeKind.
  std::vector<double> GetDoubles(const char* name, int type, std::size_t minCount,
                                 bool (AttVornAgent::*read)(const HostValue&, std::vector<double>&)
                                     const,
                                 int storeKind, const char* mismatch, const char* failure) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() != type) getters_detail::Raise(mismatch, name);
      if (record.Doubles().size() >= minCount) return record.Doubles();
    }
    const HostValue value = Fetch(name);
    std::vector<double> values;
    if (!(AgentRef().*read)(value, values)) getters_detail::Raise(failure, name);
    Cache(0).SetVector(name, values, storeKind);
    return values;
  }

  // The getters of one cached record type and one host reading: cache 0 answers
  // with a record of the type; else the reading, stored by `store` unless that is
  // kNotStored. The mismatch carries the name unless kMismatchWithoutName.
  static constexpr std::nullptr_t kNotStored = nullptr;
  static constexpr bool kMismatchWithoutName = false;
  template <class Slot, class Value, class Store>
  Value CachedOrRead(const char* name, int type, Slot slot,
                     bool (AttVornAgent::*read)(const HostValue&, Value&) const, Store store,
                     const char* mismatch, const char* failure,
                     bool mismatchWithName = true) const {
    if (auto hit = FindIn(0, name)) {
      const AttributeRecord& record = hit.Record();
      if (record.Type() != type) {
        if (mismatchWithName) getters_detail::Raise(mismatch, name);
        throw Exception(mismatch);
      }
      return (record.*slot)();
    }
    const HostValue value = Fetch(name);
    Value result{};
    if (!(AgentRef().*read)(value, result)) getters_detail::Raise(failure, name);
    if constexpr (!std::is_same_v<Store, std::nullptr_t>) (Cache(0).*store)(name, result);
    return result;
  }

  // The host value of the last GetMaterialId fetch, with the ids resolved for it.
  mutable HostValue lastMaterialValue_;
  mutable int lastMaterialId_ = -1;
  mutable int lastOrientationCsysId_ = -1;
};

// An optional number of the solution: 0.0 when GetB of the name is false (an unset
// double reads false), else its value.
template <class Access>
double GetDOrZero(const char* name, Access& access) {
  return access.GetB(name) ? access.GetD(name, kUnsetDouble) : 0.0;
}

}  // namespace BrennVorn
