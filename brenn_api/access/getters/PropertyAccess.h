// Validated, uncached typed access to the properties of one host object (a
// dialog's data object, a solution, a modeling object) by property name.
//
// Every operation asks the host table for the named property, checks that the
// value is of one of the kinds the operation expects and converts it into a
// library type, in the host's own units (nothing is converted here). A missing
// property raises BrennVorn::UnknownProperty carrying the name; a value of the
// wrong kind raises BrennVorn::Exception with the operation's message and the
// property name as its value. The value the host hands out for each question is
// owned by the operation and released on every path.
//
// The table is borrowed, not owned: these objects live on the stack around one
// host call, and the table must outlive them. A null name is a programming error
// (Brenn::Invariant).
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Groups.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/values/DateTime.h"
#include "brenn_api/access/values/Table.h"

namespace BrennVorn {

class PropertyAccess {
 public:
  // "Null property table" for a null table.
  explicit PropertyAccess(const Trel::Caeapi::IPropertyTable* table);
  virtual ~PropertyAccess() = default;
  PropertyAccess(const PropertyAccess&) = delete;
  PropertyAccess& operator=(const PropertyAccess&) = delete;

  // True when the table has a property of that name; never throws.
  bool PropExists(const char* name) const;

  // A bool value; a double value reads true when it is set.
  bool GetB(const char* name) const;
  // A double or scalar-field value; defaultValue when it is unset (or, for a scalar
  // field, given by a table).
  double GetD(const char* name, double defaultValue) const;
  // An integer value; defaultValue when it is unset.
  int GetI(const char* name, int defaultValue) const;
  std::string GetS(const char* name) const;
  // As GetS; the name of a managed item is replaced by its local file.
  std::string GetFileName(const char* name) const;
  DateTime GetDateTime(const char* name) const;
  // Whether a double, field, scalar-field or vector-field value is given by a table;
  // false for any other kind.
  bool GetBTable(const char* name) const;
  // The table of a double or field value, or of a scalar or vector field given by a
  // table, bound to the host table (rows in the host's units); an undefined table
  // for any other kind.
  Table GetTable(const char* name) const;
  // The three components of a vector or vector-field value.
  std::vector<double> GetV(const char* name) const;
  // An axis: origin (x, y, z) followed by direction (x, y, z).
  std::vector<double> GetA(const char* name) const;
  std::vector<double> GetDA(const char* name) const;
  std::vector<int> GetIA(const char* name) const;
  std::vector<std::string> GetMS(const char* name) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo> GetSsmo(const char* name) const;
  std::vector<Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>> GetSsmoArray(const char* name) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial> GetMaterial(const char* name) const;
  // The material's name; empty when the value names no material.
  std::string GetMaterialName(const char* name) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::IPhysical> GetPhysical(const char* name) const;
  Trel::Caeapi::CPtr<Trel::Caeapi::IGroup> GetGroup(const char* name) const;
  // The id of the value's group; "Validation property is not a group" when the
  // value names none.
  int GetGroupId(const char* name) const;
  // The unset test of an integer, double, scalar-field or axis value; false for any
  // other kind.
  bool IsBlank(const char* name) const;

 protected:
  // The host's value for the name; UnknownProperty when there is none.
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> ReadValue(const char* name) const;

 private:
  const Trel::Caeapi::IPropertyTable* table_;
};

class PropertyAccessRW : public PropertyAccess {
 public:
  // "Null property table" for a null table.
  explicit PropertyAccessRW(Trel::Caeapi::IPropertyTable* table);
  ~PropertyAccessRW() override = default;

  void SetB(const char* name, bool value);
  // Writes every double and scalar-field interface the value has.
  void SetD(const char* name, double value);
  void SetI(const char* name, int value);
  // A null text is written as the empty text.
  void SetS(const char* name, const char* text);
  // Appends the strings to those the value already holds.
  void SetMS(const char* name, const std::vector<std::string>& strings);
  // Replaces the menu's items; selects item selectedIndex when it names one, and
  // the empty text when there are no items.
  void SetExtMenu(const char* name, const std::vector<std::string>& items, int selectedIndex);
  // Sets the table of every double, scalar-field, vector-field and field interface
  // the value has.
  void SetTable(const char* name, const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& table);
  // A scalar field takes the table with the first factor, a vector field with the
  // first three. Too few factors for the value's kind raise "Too few scale factors
  // for table" (carrying the name) before anything is written.
  void SetTable(const char* name, const Trel::Caeapi::CPtr<Trel::Caeapi::ITable>& table,
                const std::vector<double>& scaleFactors);
  // A null modeling object changes nothing.
  void SetSsmo(const char* name, const Trel::Caeapi::CPtr<Trel::Caeapi::ISsmo>& ssmo);
  // Exactly three values ("Vector value must be of size 3"), written to every
  // vector and vector-field interface the value has.
  void SetV(const char* name, const std::vector<double>& values);
  void SetDateTime(const char* name, const DateTime& value);
  void SetDA(const char* name, const std::vector<double>& values);
  // Not offered: always "SetA() not implemented" / "SetM() not implemented".
  void SetA(const char* name, const std::vector<double>& axis);
  void SetM(const char* name, const Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial>& material);

 private:
  // The host's writable value for the name; UnknownProperty when there is none.
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyValue> WriteValue(const char* name);

  Trel::Caeapi::IPropertyTable* writable_;
};

}  // namespace BrennVorn
