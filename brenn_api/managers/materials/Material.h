// One material of the model as the material manager holds it: the host material
// (when there is one) with its name and class name, the property values already
// read, and the named property tables an import gave or the host supplied.
//
// Property questions (PropExists, GetPropertyKind, GetD, GetTable) look at what the
// record holds first and ask the host material only for the rest. Constants read
// from the host are converted into the model's units by the process-wide units
// converter, by the quantity whose dimensions the host states, and kept in the
// attribute set (scalar-field constants excepted); tables read from material
// property values are kept among the table attributes. The record therefore answers
// a second question about a name without asking the host, even when the host has
// changed since. Tables are not interpolated here: callers evaluate the points.
//
// Failures throw BrennVorn::Exception and leave the record as it was:
// "Null material" (no host material), "Null material property table", "Null
// material property" carrying the name (no such value, or a value of a kind no
// question reads), "Material property is not constant" and "Material property is
// not a table", both carrying the name.
#pragma once

#include <string>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/managers/materials/MaterialTableAttributes.h"

namespace BrennVorn {

class Material {
 public:
  using VornMaterial = Trel::Caeapi::CPtr<Trel::Caeapi::IMaterial>;
  using VornTable = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyTable>;

  // Kinds of GetPropertyKind.
  static constexpr int kNotSet = 0;
  static constexpr int kConstant = 1;
  static constexpr int kTable = 2;

  // Id 0, no names, no values, tag 0, no host material.
  Material() = default;
  // A record of the host material: its name and class name, the id (kept only when
  // the host material is present) and the creator's tag; no values yet.
  Material(VornMaterial vornMaterial, int id, int tag);

  int Id() const { return id_; }
  void SetId(int id) { id_ = id; }
  const std::string& Name() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // The host's class name, such as "IsotropicMaterial".
  const std::string& TypeName() const { return typeName_; }
  void SetTypeName(const std::string& typeName) { typeName_ = typeName; }
  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  MaterialTableAttributes& TableAttribs() { return tables_; }
  const MaterialTableAttributes& TableAttribs() const { return tables_; }
  int Tag() const { return tag_; }

  // The host material; null for a material made by the program and not sent yet.
  const VornMaterial& HostMaterial() const { return vornMaterial_; }
  // The host material's label when it was bound; 0 without a host material. Kept
  // so that finding records by host material does not ask every host material.
  int HostLabel() const { return hostLabel_; }
  // Binds another host material (a created one, labelled already); its property
  // table is fetched anew when needed.
  void SetHostMaterial(const VornMaterial& vornMaterial);
  // The host material's property table for reading, fetched once and kept; null
  // without a host material or when the host gives none.
  VornTable HostPropertyTable();

  // The host material's flag; false without a host material.
  bool HostFlag() const;
  // True when the host material's category is "PlyMaterial".
  bool IsPlyMaterial() const;

  // True when the record or the host material has a property of that name. Never
  // throws.
  bool PropExists(const char* name);
  // kNotSet, kConstant or kTable.
  int GetPropertyKind(const char* name);
  // The constant value of the property in the model's units.
  double GetD(const char* name);
  // The points of a tabular property: abscissas as the host gives them, ordinates
  // in the model's units.
  MaterialTable GetTable(const char* name);
  // True when the property is a curve the record holds or the host's
  // material-property value (unset, a constant or a curve of points), which
  // only the record's own questions above read.
  bool IsMaterialPropertyValue(const char* name);

 private:
  // The host value of the name; throws the record's failures.
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> HostValue(const char* name);

  int id_ = 0;
  std::string name_;
  std::string typeName_;
  Attributes attributes_;
  MaterialTableAttributes tables_;
  int tag_ = 0;
  int hostLabel_ = 0;
  VornMaterial vornMaterial_;
  VornTable vornTable_;
};

}  // namespace BrennVorn
