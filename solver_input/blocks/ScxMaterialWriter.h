// The `MaterialList` block: every isotropic, orthotropic and fluid material of the
// model with its thermal properties, each a constant or a table.
#pragma once

#include <memory>
#include <string>

#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class FeModel;
class MaterialIterator;

class ScxMaterialWriter {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxMaterialWriter(FeModel& model);
  ~ScxMaterialWriter();
  ScxMaterialWriter(const ScxMaterialWriter&) = delete;
  ScxMaterialWriter& operator=(const ScxMaterialWriter&) = delete;

  // Sets out to `MaterialList` with one `Material` per written material and
  // returns it. Materials of other kinds are left out.
  Brenn::XmlElement& WriteMaterialList(Brenn::XmlElement& out) const;

  // Per kind, set out to the `Material` of the iterator's material and return it.
  Brenn::XmlElement& WriteIsotropicMaterial(Brenn::XmlElement& out,
                                            const MaterialIterator& material) const;
  Brenn::XmlElement& WriteOrthotropicMaterial(Brenn::XmlElement& out,
                                              const MaterialIterator& material) const;
  Brenn::XmlElement& WriteFluidMaterial(Brenn::XmlElement& out,
                                        const MaterialIterator& material) const;

  // Appends a `Property` named name with the material's property key, or logs the
  // material-property warning when the material lacks it.
  void WriteProperty(Brenn::XmlElement& parent, const std::string& name, const std::string& key,
                     const MaterialIterator& material, int unitCode) const;
  // A table (XY or XXY) or `type="Constant"` with one `Value`.
  void WritePropertyValue(Brenn::XmlElement& property, const std::string& key,
                          const MaterialIterator& material, int unitCode) const;

 private:
  // A `Constant` property: its value times the factor of unitCode.
  static void WriteConstant(Brenn::XmlElement& property, double value, int unitCode);
  struct Data {
    FeModel* model = nullptr;
  };
  std::unique_ptr<Data> data_;
};

}  // namespace BrennVorn
