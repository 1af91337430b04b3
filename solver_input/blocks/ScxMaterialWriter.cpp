#include "solver_input/blocks/ScxMaterialWriter.h"

#include <initializer_list>

#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/ScxWriter.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {

namespace {

// One property of a material list: the key in the material, the written name and
// the unit factor code.
struct Row {
  const char* key;
  const char* name;
  int unitCode;
};
using Rows = std::initializer_list<Row>;

constexpr int kNoUnit = -1;
constexpr int kConductivityUnit = 21;
constexpr int kSpecificHeatUnit = 23;

// String-table ids of the list and item names.
constexpr int kMaterialListText = 70;
constexpr int kMaterialText = 71;

const Rows kSolidHead = {{"MassDensity", "Mass Density", kNoUnit},
                         {"SpecificHeat", "Specific Heat", kSpecificHeatUnit}};
const Rows kSolidTail = {{"LatentHeat", "Latent Heat", kNoUnit},
                         {"PhaseTemp", "Phase Temperature", kNoUnit},
                         {"PhaseTempRange", "Phase Temperature Range", kNoUnit},
                         {"PhaseSpecificHeat", "Phase Specific Heat", kSpecificHeatUnit},
                         {"IrScatterCoeff", "IR Scattering", kNoUnit},
                         {"IrExtinctCoeff", "IR Extinction", kNoUnit},
                         {"SolarScatterCoeff", "Solar Scattering", kNoUnit},
                         {"SolarExtinctCoeff", "Solar Extinction", kNoUnit},
                         {"ElecResist", "Electrical Resistivity", kNoUnit}};

Brenn::XmlElement MaterialElement(const MaterialIterator& material, const char* type) {
  return ScxProperty::ItemElement(stSF::Get(kMaterialText), material.Id(), material.Name(), type);
}

// Whether the material holds a table or a set constant other than 0 for key. A
// table is asked first: the constant's read keeps the number beside a table as
// the value, and a later question for the table would no longer find it.
bool HoldsNonZero(const MaterialIterator& material, const char* key) {
  if (material.IsMaterialPropertyValue(key))
    return material.GetPropertyKind(key) == Material::kTable ||
           (material.GetPropertyKind(key) == Material::kConstant && material.GetD(key) != 0.0);
  return material.IsTable(key) || (material.GetB(key) && material.GetD(key) != 0.0);
}

// A fluid with a gas constant, a table or a set constant other than 0, is a gas.
bool IsGas(const MaterialIterator& material) {
  const char* key = "GasConstant";
  return material.PropExists(key) && HoldsNonZero(material, key);
}

// Whether the solver takes the material's value of that key: its density,
// heat capacity and conductivities always, its phase change values when it has
// a latent heat. Of the others (scattering, extinction, resistivity, phase
// values without a latent heat) a value the material does not hold is none,
// and the 0 written for it means none.
bool IsNeeded(const MaterialIterator& material, const std::string& key) {
  static const char* const kAlways[] = {"MassDensity",         "SpecificHeat",
                                        "ThermalConductivity", "ThermalConductivity2",
                                        "ThermalConductivity3", "DynamicVisc"};
  for (const char* always : kAlways)
    if (key == always) return true;
  if (key == "PhaseTemp" || key == "PhaseTempRange" || key == "PhaseSpecificHeat") {
    const char* latent = "LatentHeat";
    return material.PropExists(latent) && HoldsNonZero(material, latent);
  }
  return false;
}

// Whether the material holds a value of that key: a constant or a table.
bool HoldsValue(const MaterialIterator& material, const std::string& key) {
  const char* name = key.c_str();
  if (material.IsMaterialPropertyValue(name)) {
    const int kind = material.GetPropertyKind(name);
    return kind == Material::kConstant || kind == Material::kTable;
  }
  return material.IsTable(name) || material.GetB(name);
}

// A phase temperature is counted from the zero of the file's temperature scale,
// so a 0 written for none would read back as a temperature held (0 degF, 0 K):
// one the material does not hold and the solver does not take (no latent heat)
// is left out of the file, which reads back as none.
bool LeftOutUnheld(const MaterialIterator& material, const std::string& key) {
  return key == "PhaseTemp" && !HoldsValue(material, key) && !IsNeeded(material, key);
}

// A value the material holds that no row of its kind's list writes (a fluid's
// specific heat at constant pressure: the file's of that name is the key
// "SpecificHeat") is named, since the file leaves it out.
void NameUnwritten(const MaterialIterator& material, const std::string& key) {
  const char* name = key.c_str();
  if (!material.PropExists(name) || !HoldsValue(material, key)) return;
  const bool table = material.IsMaterialPropertyValue(name)
                         ? material.GetPropertyKind(name) == Material::kTable
                         : material.IsTable(name);
  ScxUnheld::NoPlace("material " + material.Name(), key,
                     table ? std::string("(a table)")
                           : Brenn::FormatString("%g", material.GetD(name)));
}

// The double-or-zero rule writes 0 for a value the material does not hold: one
// the solver takes is named (the 0 of one it does not take means none).
double UnheldValue(const MaterialIterator& material, const std::string& key) {
  return IsNeeded(material, key) ? ScxUnheld::Zero("material " + material.Name(), key) : 0.0;
}

}  // namespace

ScxMaterialWriter::ScxMaterialWriter(FeModel& model) : data_(std::make_unique<Data>()) {
  data_->model = &model;
}

ScxMaterialWriter::~ScxMaterialWriter() = default;

Brenn::XmlElement& ScxMaterialWriter::WriteMaterialList(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement(stSF::Get(kMaterialListText));
  Brenn::XmlElement material;
  for (MaterialIterator it(*data_->model->GetMaterialManager()); !it.Done(); ++it) {
    const std::string& type = it.TypeName();
    ForObject([&] { return ObjectName("material", it.Name()); },
              [&] {
                if (type == "IsotropicMaterial") {
                  out.AddChild(std::move(WriteIsotropicMaterial(material, it)));
                } else if (type == "OrthotropicMaterial") {
                  out.AddChild(std::move(WriteOrthotropicMaterial(material, it)));
                } else if (type == "FluidMaterial") {
                  out.AddChild(std::move(WriteFluidMaterial(material, it)));
                }
              });
  }
  return out;
}

Brenn::XmlElement& ScxMaterialWriter::WriteIsotropicMaterial(
    Brenn::XmlElement& out, const MaterialIterator& material) const {
  out = MaterialElement(material, "ISO");
  for (const Rows& rows :
       {kSolidHead, Rows{{"ThermalConductivity", "Thermal Conductivity", kConductivityUnit}},
        kSolidTail}) {
    for (const Row& row : rows) WriteProperty(out, row.name, row.key, material, row.unitCode);
  }
  return out;
}

Brenn::XmlElement& ScxMaterialWriter::WriteOrthotropicMaterial(
    Brenn::XmlElement& out, const MaterialIterator& material) const {
  out = MaterialElement(material, "ORTHO");
  const Rows conductivities = {
      {"ThermalConductivity", "Thermal Conductivity X", kConductivityUnit},
      {"ThermalConductivity2", "Thermal Conductivity Y", kConductivityUnit},
      {"ThermalConductivity3", "Thermal Conductivity Z", kConductivityUnit}};
  for (const Rows& rows : {kSolidHead, conductivities, kSolidTail}) {
    for (const Row& row : rows) WriteProperty(out, row.name, row.key, material, row.unitCode);
  }
  return out;
}

Brenn::XmlElement& ScxMaterialWriter::WriteFluidMaterial(Brenn::XmlElement& out,
                                                         const MaterialIterator& material) const {
  const bool gas = IsGas(material);
  out = MaterialElement(material, gas ? "GAS" : "LIQUID");
  const Rows rows = {{"MassDensity", "Mass Density", kNoUnit},
                     {"ThermalConductivity", "Thermal Conductivity", kConductivityUnit},
                     {"ThermalExpansion", "Thermal Expansion", kNoUnit},
                     {"DynamicVisc", "Dynamic Viscosity", kNoUnit},
                     {"SpecificHeat", "Specific Heat Constant Pressure", kSpecificHeatUnit},
                     {"MolarMass", "Molar Mass", kNoUnit}};
  for (const Row& row : rows) WriteProperty(out, row.name, row.key, material, row.unitCode);
  if (gas) WriteProperty(out, "Gas Constant", "GasConstant", material, kSpecificHeatUnit);
  NameUnwritten(material, "SpecHeatPress");
  return out;
}

void ScxMaterialWriter::WriteProperty(Brenn::XmlElement& parent, const std::string& name,
                                      const std::string& key, const MaterialIterator& material,
                                      int unitCode) const {
  if (material.PropExists(key.c_str()) && LeftOutUnheld(material, key)) return;
  ScxProperty::WritePropertyIf(
      material.PropExists(key.c_str()), parent, key, name, "material ",
      [&](Brenn::XmlElement& property) { WritePropertyValue(property, key, material, unitCode); });
}

void ScxMaterialWriter::WritePropertyValue(Brenn::XmlElement& property, const std::string& key,
                                           const MaterialIterator& material, int unitCode) const {
  const char* name = key.c_str();
  // The host's material-property values are read by the material record: a
  // curve is written as the table it is.
  if (material.IsMaterialPropertyValue(name)) {
    const int kind = material.GetPropertyKind(name);
    if (kind == Material::kTable) {
      ScxProperty::WriteMaterialCurveValues(property, material.GetMaterialTable(name), unitCode,
                                            {"material " + material.Name(), key});
      return;
    }
    WriteConstant(property,
                  kind == Material::kConstant ? material.GetD(name) : UnheldValue(material, key),
                  unitCode);
    return;
  }
  if (material.IsTable(name)) {
    const Table table = material.GetTable(name);
    if (table.IsValid())
      ScxProperty::WriteMaterialTableValues(property, table, unitCode,
                                            {"material " + material.Name(), key});
    return;
  }
  WriteConstant(property, material.GetB(name) ? material.GetD(name) : UnheldValue(material, key),
                unitCode);
}

void ScxMaterialWriter::WriteConstant(Brenn::XmlElement& property, double value, int unitCode) {
  property.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(scx_name::kType), "Constant"));
  property.AddValue(ScxProperty::DoubleValue(value * Brenn::UnitSelector::Get().Factor(unitCode)));
}

}  // namespace BrennVorn
