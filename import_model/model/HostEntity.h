// The generic object of the import model: every load, constraint, modeling object
// and simulation object of an import is one. The kind keyword (neutralName) is the
// host's type name of the object; the sender creates the host object from it.
//
// A value type: copies own their bag and selections. Objects order by id alone, so
// an ordered collection holds at most one object per id.
#pragma once

#include <string>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"
#include "foundation/jexutl/ValueBody.h"
#include "import_model/model/PropertyBag.h"

namespace BrennVorn {

class HostEntity {
 public:
  HostEntity(int id, const std::string& name);
  HostEntity(const HostEntity& other);
  HostEntity(HostEntity&& other) noexcept;
  HostEntity& operator=(const HostEntity& other);
  HostEntity& operator=(HostEntity&& other) noexcept;
  virtual ~HostEntity();
  void Swap(HostEntity& other) noexcept;

  bool operator<(const HostEntity& other) const { return GetId() < other.GetId(); }

  int GetId() const;
  void SetId(int id);
  std::string GetName() const;
  void SetName(const std::string& name);
  std::string GetNeutralName() const;
  void SetNeutralName(const std::string& name);
  // Empty: the sender uses the kind keyword in its place.
  std::string GetCardName() const;
  void SetCardName(const std::string& name);
  std::string GetSubtype() const;
  void SetSubtype(const std::string& subtype);

  // The line of the imported file the object was read at; 0 when not known.
  int SourceLine() const;
  void SetSourceLine(int line);

  PropertyBag& GetProperties();
  const PropertyBag& Properties() const;

  void AddSelection(const Brenn::CJEXSelection& selection);
  // Replaces the selections, step by step.
  void SetSelections(std::vector<Brenn::CJEXSelection> selections);
  const std::vector<Brenn::CJEXSelection>& Selections() const;

 private:
  struct Body;
  Brenn::ValueBody<Body> pimpl_;
};

}  // namespace BrennVorn
