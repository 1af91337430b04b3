/*
 * Turns the model's physical properties into one XML list, table by table.
 * WritePhysicalPropertyTables walks the property manager, picks a builder by type name and moves
 * the finished table into the list. A builder only names the table type and its rows; WriteTable
 * makes the element and sends each row through WriteProperty to WritePropertyValue, which reads
 * the value with the getter its kind calls for. Layups, and a total thickness on a non-uniform
 * multi-layer shell, get no element and are handed to ScxUnheld instead. The only state kept is
 * the model pointer.
 */
#include "solver_input/blocks/ScxPhysicalsWriter.h"

#include <initializer_list>

#include "brenn_api/managers/physprops/PhysPropManager.h"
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

using namespace ScxProperty;

// One value of a table: the key on the physical property, the written name, the kind.
struct Row {
  // Looked up on the physical property exactly as spelled, so it must match the model's own key;
  // `name` is what appears in the output. The two can differ, as in "nonstructural mass" written
  // as "Mass".
  const char* key;
  const char* name;
  int kind;
};
using Rows = std::initializer_list<Row>;

// WriteTable passes this unit code with each row, so the doubles in these tables are scaled by the
// factor for this code.
constexpr int kNoUnit = -1;

// String-table ids of the list and item names.
constexpr int kTableListText = 412;  // "PhysicalPropertyTableList"
constexpr int kTableText = 413;      // "PhysicalPropertyTable"

// Sets out to the table element of the physical property and writes its rows.
Brenn::XmlElement& WriteTable(const ScxPhysicalsWriter& writer, Brenn::XmlElement& out,
                              const PhysPropIterator& physical, const char* type, Rows rows) {
  // Assigning replaces whatever out held, which lets the caller pass the same element for one
  // table after another.
  out = ItemElement(stSF::Get(kTableText), physical.Id(), physical.Name(), type);
  for (const Row& row : rows)
    writer.WriteProperty(out, row.name, row.key, physical, row.kind, kNoUnit);
  return out;
}

}  // namespace

ScxPhysicalsWriter::ScxPhysicalsWriter(FeModel& model) : data_(std::make_unique<Data>()) {
  data_->model = &model;
}

ScxPhysicalsWriter::~ScxPhysicalsWriter() = default;

Brenn::XmlElement& ScxPhysicalsWriter::WritePhysicalPropertyTables(Brenn::XmlElement& out) const {
  out = Brenn::XmlElement(stSF::Get(kTableListText));
  PhysPropManager& manager = *data_->model->GetPhysPropManager();
  using Builder =
      Brenn::XmlElement& (ScxPhysicalsWriter::*)(Brenn::XmlElement&, const PhysPropIterator&) const;
  // Matched against the iterator's type name by exact text; a property of a type not listed here
  // gets no table. Adding a kind takes an entry here and a builder with the same signature.
  static const std::pair<const char*, Builder> kKinds[] = {
      {"Mass Property", &ScxPhysicalsWriter::WriteConcentratedMass},
      {"Beam Property", &ScxPhysicalsWriter::WriteBeam},
      {"Shell Property", &ScxPhysicalsWriter::WriteThinShell},
      {"Multi-Layer Shell Uniform Property", &ScxPhysicalsWriter::WriteMultiLayerShellUniform},
      {"Multi-Layer Shell Non-Uniform Property",
       &ScxPhysicalsWriter::WriteMultiLayerShellNonUniform},
      {"Null Shell Property", &ScxPhysicalsWriter::WriteNullShell}};
  // Reused for each property: once moved from, its content must not be relied on, but the next
  // builder assigns it anew before adding rows.
  Brenn::XmlElement table;
  for (PhysPropIterator it(manager); it.Index() < manager.Size(); ++it) {
    const std::string& type = it.TypeName();
    // The file has no place for a laminate's plies, whatever its kind.
    if (it.NumPlies() > 0)
      ScxUnheld::NoPlace(ObjectName("physical property", it.Name()), "layup",
                         "of " + std::to_string(it.NumPlies()) +
                             " plies (a material, a thickness and an angle each)");
    for (const auto& kind : kKinds) {
      if (type != kind.first) continue;
      const Builder build = kind.second;
      ForObject([&] { return ObjectName("physical property", it.Name()); },
                [&] { out.AddChild(std::move((this->*build)(table, it))); });
      // The type names in kKinds are distinct, so no later entry could match; this leaves the
      // inner loop only.
      break;
    }
  }
  return out;
}

Brenn::XmlElement& ScxPhysicalsWriter::WriteConcentratedMass(
    Brenn::XmlElement& out, const PhysPropIterator& physical) const {
  return WriteTable(*this, out, physical, "Concentrated Mass",
                    {{"mass", "Mass", kDouble}, {"diameter", "Diameter", kDouble}});
}

Brenn::XmlElement& ScxPhysicalsWriter::WriteBeam(Brenn::XmlElement& out,
                                                 const PhysPropIterator& physical) const {
  return WriteTable(*this, out, physical, "Beam", {{"nonstructural mass", "Mass", kDouble}});
}

Brenn::XmlElement& ScxPhysicalsWriter::WriteThinShell(Brenn::XmlElement& out,
                                                      const PhysPropIterator& physical) const {
  // The rows do not depend on each other: mass and material are written even when the control flag
  // is false.
  return WriteTable(*this, out, physical, "Thin Shell",
                    {{"element thickness", "Thickness", kDouble},
                     {"nonstructural mass control", "Specify Non-Structural Mass", kBoolean},
                     {"nonstructural mass", "Mass", kDouble},
                     {"nonstructural mass material", "Material", kMaterialId}});
}

Brenn::XmlElement& ScxPhysicalsWriter::WriteMultiLayerShellUniform(
    Brenn::XmlElement& out, const PhysPropIterator& physical) const {
  return WriteTable(*this, out, physical, "Multi-Layer Shell Uniform",
                    {{"total thickness", "Total Thickness", kDouble},
                     {"number of layers", "Number of Layers", kInteger}});
}

Brenn::XmlElement& ScxPhysicalsWriter::WriteMultiLayerShellNonUniform(
    Brenn::XmlElement& out, const PhysPropIterator& physical) const {
  // Its thickness is its layers': a total thickness it holds has no row.
  const char* total = "total thickness";
  // PropExists comes first so the getters run only on a key that is there. A total of 0.0 is
  // passed over, while 2.5 with GetB true is reported as "2.5".
  if (physical.PropExists(total) && physical.GetB(total) && physical.GetD(total, 0.0) != 0.0)
    ScxUnheld::NoPlace("physical property " + physical.Name(), total,
                       Brenn::FormatString("%g", physical.GetD(total, 0.0)));
  return WriteTable(*this, out, physical, "Multi-Layer Shell Non-Uniform",
                    {{"layers", "Layers", kIdArray}});
}

Brenn::XmlElement& ScxPhysicalsWriter::WriteNullShell(Brenn::XmlElement& out,
                                                      const PhysPropIterator& physical) const {
  // With no rows the loop in WriteTable adds nothing, and the table is just what ItemElement makes
  // of the id, name and type.
  return WriteTable(*this, out, physical, "Null Shell", {});
}

void ScxPhysicalsWriter::WriteProperty(Brenn::XmlElement& parent, const std::string& name,
                                       const std::string& key, const PhysPropIterator& physical,
                                       int kind, int unitCode) const {
  WritePropertyIf(physical.PropExists(key.c_str()), parent, key, name, "physical prop ",
                  [&](Brenn::XmlElement& property) {
                    WritePropertyValue(property, key, physical, kind, unitCode);
                  });
}

void ScxPhysicalsWriter::WritePropertyValue(Brenn::XmlElement& property, const std::string& key,
                                            const PhysPropIterator& physical, int kind,
                                            int unitCode) const {
  const char* name = key.c_str();
  switch (kind) {
    case kInteger:
      property.AddValue(IntValue(physical.GetI(name)));
      break;
    case kMaterialId:
      property.AddValue(IntValue(physical.GetMaterialId(name, -1)));
      break;
    case kIdArray:
      // Set before the values and whatever their number: ids 4 and 7 give two values, an empty
      // array gives the attribute alone.
      property.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(scx_name::kType), "arraySSMO"));
      for (int id : physical.GetIA(name)) property.AddValue(IntValue(id));
      break;
    case kBoolean:
      property.AddValue(BoolValue(physical.GetB(name)));
      break;
    case kDouble: {
      const double factor = Brenn::UnitSelector::Get().Factor(unitCode);
      const double value =
          ScxUnheld::DoubleOrZero(physical, name, "physical property " + physical.Name(), factor);
      property.AddValue(DoubleValue(value * factor));
      break;
    }
    // A kind outside these cases leaves the property without a value.
    default:
      break;
  }
}

}  // namespace BrennVorn
