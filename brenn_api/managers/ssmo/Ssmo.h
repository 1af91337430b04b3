// One simulation modeling object ("ssmo") of the model: a typed object of the
// host's simulation part (a thermostat, an orbit, an articulation joint, ...),
// told apart from the others by its type name.
//
// A record holds the model's id of the object, the host's label and kind, its
// name and type name, one attribute cache (cache number 0) and, for an object
// read from the host, the host object. Records made by the program (imports)
// have no host object until the manager has created one, and even then the
// record keeps none: the manager remembers created objects by id.
//
// The record answers typed property questions itself (GetI, GetD, ... of
// AttAccessVorn): the cache first, then the host object's property table. A
// copy shares the host object and answers for itself, never for the original.
#pragma once

#include <string>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"

namespace BrennVorn {

class Ssmo : public AttAccessVorn<Ssmo> {
 public:
  using VornHandle = Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>;
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;

  // Which part of the host the object belongs to.
  static constexpr int kFemSide = 0;
  static constexpr int kSimSide = 1;

  // Id 0, empty texts and attributes, no host object, no agent, simulation side.
  Ssmo();
  explicit Ssmo(int id);
  explicit Ssmo(const AttVornAgentPtr& agent);
  // Bound to the agent; name, type name, kind and label are read from the host
  // object when there is one.
  Ssmo(const AttVornAgentPtr& agent, const VornHandle& vornSsmo, int id);
  Ssmo(const Ssmo& other);
  // Copies every field and the agent; this record keeps answering for itself.
  Ssmo& operator=(const Ssmo& other);
  ~Ssmo();

  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  // The host's kind of the object; 0 without a host object.
  int Kind() const { return kind_; }
  // The host's label; 0 without a host object.
  int HostLabel() const { return hostLabel_; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  const std::string& TypeName() const { return typeName_; }
  void SetTypeName(const std::string& typeName) { typeName_ = typeName; }
  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  void SetAttribs(const Attributes& attributes) { attributes_ = attributes; }
  const VornHandle& VornSsmo() const { return vornSsmo_; }
  int Side() const { return side_; }
  void SetSide(int side) { side_ = side; }

  // The provider operations of the typed getters.
  int NumCaches() const { return 1; }
  // Throws BrennVorn::Exception "Invalid num in Ssmo::cache" carrying the number
  // for any number but 0.
  Attributes& cache(int cacheNumber);
  // The host object's property of that name; empty without a host object, a
  // property table or such a property.
  Value vornpt(const char* name) const;

  // Whether the host's integer (double) property of that name holds its default
  // value; false without a host object. Throws BrennVorn::Exception "Null ssmo
  // property table" when the host object has none, "Null solution property"
  // (integer) or "Null ssmo property" (double) carrying the name when the table
  // lacks the property, and "Property is not an integer" ("Property is not a
  // double") carrying the name for a value of another kind.
  bool AtDefaultI(const char* name) const;
  bool AtDefaultD(const char* name) const;
  // The display name of the host property whose neutral name is given. Throws
  // "Null Ssmo" without a host object, "Null ssmo property table", and "Null ssmo
  // property" carrying the neutral name when the table has no such property.
  std::string NameFromNeutralName(const char* neutralName) const;

 private:
  // The host object's property table; "Null ssmo property table" when it has none.
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable> RequireTable() const;

  int id_ = 0;
  int kind_ = 0;
  int hostLabel_ = 0;
  std::string name_;
  std::string typeName_;
  Attributes attributes_;
  VornHandle vornSsmo_;
  int side_ = kSimSide;
};

}  // namespace BrennVorn
