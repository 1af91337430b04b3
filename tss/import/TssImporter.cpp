#include "tss/import/TssImporter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/files/InputFile.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "foundation/services/TextFileCheck.h"
#include "foundation/units/UnitSelector.h"
#include "import_model/model/PrimitiveSupport.h"
#include "import_model/model/PropertyTables.h"
#include "import_model/model/TypedEntities.h"
#include "import_model/send/SendModel.h"
#include "tss/reader/UnitExpression.h"

namespace BrennVorn {

using Brenn::PlacementStep;
using Brenn::Transform3x4;
using Brenn::tssModel;
using Brenn::tssPrimitive;

namespace {

// A material value's quantity code of the unit conversion, its unit kind of
// the English scale and its SI unit.
struct UnitOfValue {
  int code;
  int kind;
  const char* si;
};
constexpr UnitOfValue kDensity = {15, -1, "kg/m^3"};
constexpr UnitOfValue kSpecificHeat = {7, Brenn::kSpecificHeatUnitKind, "j/(kg-k)"};
constexpr UnitOfValue kConductivity = {26, Brenn::kConductivityUnitKind, "w/(m-k)"};

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The first entry for a name wins.
void Remember(std::map<std::string, int32_t>& ids, const std::string& name, int32_t id) {
  ids.emplace(Lower(name), id);
}

// A table slot bound to a table of points.
bool Tabled(const Brenn::ValueTable& t) { return t.valid && !t.firstColumn.empty(); }

int MaterialType(const Brenn::tssMaterialData& d) {
  if (d.conductivityKind == Brenn::kConductivityUniform) return MaterialRecord::kIsotropic;
  // A conductivity over temperature gives its direction as a constant does.
  const bool tabled = Tabled(d.betaCtemp) || Tabled(d.gammaCtemp) || Tabled(d.thetaCtemp);
  const bool beta = d.betaCond.set || Tabled(d.betaCtemp);
  const bool gamma = d.gammaCond.set || Tabled(d.gammaCtemp);
  const bool theta = d.thetaCond.set || Tabled(d.thetaCtemp);
  if (beta && !gamma && !theta) return MaterialRecord::kIsotropic;
  if (!tabled && gamma && theta && d.gammaCond.value == d.betaCond.value &&
      d.thetaCond.value == d.betaCond.value) {
    return MaterialRecord::kIsotropic;
  }
  if (gamma || theta) return MaterialRecord::kOrthotropic;
  return 0;
}

// Names the optical values of a TSS optical property that no surface can have,
// with the optical file.
void NameOpticalLimits(const std::string& name, const Brenn::tssOpticalData& d) {
  const std::string what = "optical property " + name;
  const auto check = [&what](std::vector<OpticalValue> values) {
    std::vector<OpticalValue> given;
    for (OpticalValue& value : values)
      if (!value.name.empty()) given.push_back(std::move(value));
    BrennVorn::NameOpticalLimits(what, given);
  };
  const auto value = [](const Brenn::PropertyValue& v, const char* keyword) {
    return v.set ? OpticalValue{keyword, v.value} : OpticalValue{"", 0.0};
  };
  check({value(d.irEps, "ir_eps"), value(d.irTrans, "ir_trans")});
  check({value(d.solEps, "sol_eps"), value(d.solTrans, "sol_trans")});
  check({value(d.irSpec, "ir_spec")});
  check({value(d.solSpec, "sol_spec")});
}

// Reports what of a record of a material or optical file is not imported:
// the message names that file and the record's header line (none for the
// reader's default material) in place of the geometry file.
void ReportOnRecord(const std::string& file, const std::string& text, bool error, int line) {
  Brenn::ReaderDiagnostics* diagnostics = Brenn::ReaderDiagnostics::Current();
  if (diagnostics == nullptr || file.empty()) {
    if (error)
      Brenn::ReportReaderError(text);
    else
      Brenn::ReportReaderWarning(text);
    return;
  }
  const std::string geometry = diagnostics->File();
  diagnostics->SetFile(file);
  const Brenn::ScopedReaderLine atRecord(line);
  if (error)
    diagnostics->Error(text);
  else
    diagnostics->Warning(text);
  diagnostics->SetFile(geometry);
}

void ReportNotImported(const std::string& file, int line, const char* kind, const std::string& name,
                       const std::string& what) {
  if (what.empty()) return;
  ReportOnRecord(file, ::FormatHostMessage("Error: %s %s: %s\n", kind, name.c_str(), what.c_str()),
                 true, line);
}

// The tables of a material that the host's material does not take: each slot
// not carried by its keyword, each further definition by its table_ keyword,
// with the table's name; why a slot was not carried is in problems.
std::string MaterialTables(const Brenn::tssMaterialData& d,
                           const std::map<const Brenn::ValueTable*, std::string>& problems,
                           const std::set<const Brenn::ValueTable*>& carried) {
  const std::pair<const char*, const Brenn::ValueTable*> slots[] = {
      {"spec_heat_table", &d.specHeatTable}, {"beta_ctemp", &d.betaCtemp},
      {"beta_tpress", &d.betaTpress},        {"beta_ptime", &d.betaPtime},
      {"theta_ctemp", &d.thetaCtemp},        {"theta_tpress", &d.thetaTpress},
      {"theta_ptime", &d.thetaPtime},        {"gamma_ctemp", &d.gammaCtemp},
      {"gamma_tpress", &d.gammaTpress},      {"gamma_ptime", &d.gammaPtime}};
  std::string list;
  const auto add = [&list](const std::string& keyword, const std::string& name) {
    list += (list.empty() ? "" : ", ") + keyword + " " + name;
  };
  for (const auto& slot : slots) {
    if (!slot.second->valid || carried.count(slot.second) != 0) continue;
    const auto problem = problems.find(slot.second);
    add(slot.first, slot.second->name +
                        (problem == problems.end() ? std::string() : ": " + problem->second));
  }
  for (const Brenn::ValueTable& table : d.definitions) {
    bool slotLine = false;
    for (const auto& slot : slots) {
      slotLine = slotLine || (slot.second->valid && slot.second->name == table.name &&
                              slot.second->kind == table.kind);
    }
    if (!slotLine) add("table_" + table.kind, table.name);
  }
  return list;
}

// The conductivities of a uniform material that differ from the one it is
// given by (its beta conductivity), with why.
std::string UniformLeftOut(const Brenn::tssMaterialData& d) {
  std::string list;
  const auto add = [&list, &d](const Brenn::PropertyValue& v, const Brenn::ValueTable& t,
                               const char* keyword) {
    const bool tabled = t.valid && !t.firstColumn.empty();
    if ((v.set && (!d.betaCond.set || v.value != d.betaCond.value)) || tabled)
      list += (list.empty() ? "" : ", ") + std::string(keyword);
  };
  add(d.gammaCond, d.gammaCtemp, "gamma");
  add(d.thetaCond, d.thetaCtemp, "theta");
  if (list.empty()) return list;
  return "its " + list +
         " conductivity is not imported: its conductivity is uniform (variable_conductivity is "
         "not directional), given by beta_cond";
}

// The quantity code of a temperature in the unit conversion, and of the
// temperature axis of the host's tables.
constexpr int kTemperatureCode = 3;
constexpr int kTemperatureQuantity = 2;

// The points of a table bound to a slot (temperature, value), read with its
// temperature unit (the second text) and the value's unit (the third text)
// into SI: false, with the problem in words, for a table whose points cannot
// be read so.
bool TablePointsInSI(const Brenn::ValueTable& t, const UnitOfValue& unit, TableRows& rows,
                     std::string& problem) {
  if (!Tabled(t)) {
    // A slot binds only a table defined above it.
    problem = "no table_ctemp line above it defines it";
    return false;
  }
  if (t.firstColumn.size() != t.secondColumn.size()) {
    problem = std::to_string(t.firstColumn.size() + t.secondColumn.size()) +
              " numbers, not pairs of a temperature and a value";
    return false;
  }
  for (std::size_t i = 0; i < t.firstColumn.size(); ++i) {
    double temperature = 0.0;
    double value = 0.0;
    std::string why;
    if (!Brenn::ConvertUnitText(kTemperatureCode, t.secondText, t.firstColumn[i], temperature,
                                why) ||
        !Brenn::ConvertUnitText(unit.code, t.thirdText, t.secondColumn[i], value, why)) {
      problem = why;
      return false;
    }
    rows.push_back({temperature, value});
  }
  return true;
}

// Rows of a table over temperature stand in ascending order of it, each
// temperature once: the host interpolates between neighbours in that order,
// and the exports write the rows so. Rows out of order are imported in
// ascending order of temperature (rows of one temperature in the order
// written), so that the model and what an export writes of it agree; each
// departure from the rule is said in words.
std::string OrderRows(TableRows& rows, const Brenn::ValueTable& t) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto byTemperature = [&rows](std::size_t a, std::size_t b) {
    return rows[a].front() < rows[b].front();
  };
  std::string words;
  const auto back = std::is_sorted_until(order.begin(), order.end(), byTemperature);
  if (back != order.end())
    words = Brenn::FormatString(
        "the row of temperature %g follows the row of %g, out of ascending order; the rows are "
        "imported in ascending order of temperature",
        t.firstColumn[*back], t.firstColumn[*(back - 1)]);
  std::stable_sort(order.begin(), order.end(), byTemperature);
  for (std::size_t i = 1; i < order.size(); ++i) {
    if (rows[order[i]].front() != rows[order[i - 1]].front()) continue;
    std::size_t last = i;
    while (last + 1 < order.size() && rows[order[last + 1]].front() == rows[order[i]].front())
      ++last;
    words += std::string(words.empty() ? "" : "; ") +
             Brenn::FormatString("temperature %g is given in %zu rows; they are kept in the order "
                                 "written, and the table steps there from the value of the first "
                                 "of them to that of the last",
                                 t.firstColumn[order[i]], last - i + 2);
    i = last;
  }
  TableRows sorted;
  sorted.reserve(rows.size());
  for (const std::size_t i : order) sorted.push_back(std::move(rows[i]));
  rows = std::move(sorted);
  return words;
}

// The value of a TSS table over temperature as the host's table of that value,
// which the property name of bag refers to; false when the model has no table
// id left.
bool SetTemperatureTable(const TableRows& rows, const UnitOfValue& unit, const std::string& name,
                         PropertyBag& bag, HostModel& model) {
  const int id = NextTableId(model);
  if (id < 0) return false;
  TableRecord table(id, Brenn::FormatString("Table%d", id));
  table.SetFlag(0);
  table.AddIndependentQuantity(kTemperatureQuantity);
  // The values convert as the property's constant does: by the property's
  // unit, which the host gives when the table is given to it.
  table.AddDependentQuantity(TableRecord::kPropertyQuantity);
  // Every row holds its two numbers: none is left out.
  AddPropertyRows(table, rows, 1, unit.kind, [](const std::vector<double>&) {});
  model.tables.insert(std::move(table));
  bag.SetReference(name, id, PropertyBag::kTableRef);
  return true;
}

// The values of an optical record that advanced optical properties have no
// place for.
std::string OpticalValuesNotCarried(const Brenn::tssOpticalData& d) {
  std::string list;
  const auto add = [&list](bool given, const char* keyword) {
    if (given) list += (list.empty() ? "" : ", ") + std::string(keyword);
  };
  add(d.irTspec.set, "ir_tspec");
  add(d.irRefract.set, "ir_refract");
  add(d.solTspec.set, "sol_tspec");
  add(d.virEps.valid, "vir_eps");
  add(d.virTrans.valid, "vir_trans");
  add(d.vsolEps.valid, "vsol_eps");
  add(d.vsolTrans.valid, "vsol_trans");
  return list;
}

// The translation of three steps: axes 1 to 3 set x, y, z; others are skipped.
Brenn::CVector StepVector(const std::vector<PlacementStep>& steps, std::size_t first) {
  double v[3] = {0.0, 0.0, 0.0};
  for (std::size_t i = first; i < first + 3; ++i) {
    const int axis = steps[i].axis;
    if (axis >= 1 && axis <= 3) v[axis - 1] = steps[i].value;
  }
  return Brenn::CVector(v[0], v[1], v[2]);
}

}  // namespace

void tssImporter::Reset() {
  materialIds_.clear();
  refusedMaterials_.clear();
  opticalIds_.clear();
  thinShellIds_.clear();
}

int32_t tssImporter::Import(const char* geometryFile, const char* materialFile,
                            const char* opticalFile, HostModel& model) {
  Reset();
  Brenn::ReaderDiagnostics diagnostics;
  tssModel tss;
  const std::string geometry = geometryFile ? geometryFile : "";
  geometryFile_ = geometry;
  materialFile_ = materialFile ? materialFile : "";
  opticalFile_ = opticalFile ? opticalFile : "";
  // Each file is opened once: the descriptor checked as text is the one read.
  Brenn::InputFile geometryIn(geometry);
  std::unique_ptr<Brenn::InputFile> materialIn;
  std::unique_ptr<Brenn::InputFile> opticalIn;
  if (!materialFile_.empty()) materialIn = std::make_unique<Brenn::InputFile>(materialFile_);
  if (!opticalFile_.empty()) opticalIn = std::make_unique<Brenn::InputFile>(opticalFile_);
  bool text = Brenn::CheckTextModelFile(geometryIn, geometry);
  if (materialIn && !Brenn::CheckTextModelFile(*materialIn, materialFile_)) text = false;
  if (opticalIn && !Brenn::CheckTextModelFile(*opticalIn, opticalFile_)) text = false;
  if (!text) return 1;
  const int32_t failed = tss.ReadGeometryFile(geometry.c_str(), geometryIn) != 0 ? 1 : 0;
  // A companion file that cannot be read leaves the geometry's primitives
  // without what it held: the import is partial (its reader logged why).
  bool companionMissing = false;
  if (materialIn && tss.ReadMaterialFile(materialFile_.c_str(), *materialIn) != 0)
    companionMissing = true;
  if (opticalIn && tss.ReadOpticalFile(opticalFile_.c_str(), *opticalIn) != 0)
    companionMissing = true;
  // Conversion messages name the geometry file and the record's line.
  diagnostics.SetFile(geometry);
  const std::size_t before = model.primitives.size();
  Translate(tss, model);
  const int imported = static_cast<int>(model.primitives.size() - before);
  const int dropped = static_cast<int>(tss.PrimitiveCount()) - imported + tss.Dropped();
  if (dropped > 0)
    Brenn::LogError(::FormatHostMessage("Error: %d of %d primitives of %s were not imported%s%s\n",
                                        dropped, imported + dropped, geometry.c_str(),
                                        notImported_.empty() ? "" : ": ",
                                        NotImportedNames(notImported_).c_str()));
  // A file that yields nothing is no model: text the reader skipped, or a
  // file of another kind.
  if (failed == 0 && imported + dropped == 0) diagnostics.Error("Error: no primitives were read\n");
  if (diagnostics.Errors() > 0 || diagnostics.Warnings() > 0)
    Brenn::WriteLog(::FormatHostMessage("%d errors and %d warnings reading %s\n",
                                        diagnostics.Errors(), diagnostics.Warnings(),
                                        geometry.c_str()));
  if (failed != 0 || imported == 0)
    return failed != 0 || dropped > 0 || diagnostics.Errors() > 0 ? 1 : 0;
  if (dropped > 0) model.leftOut += dropped;
  // What could be read is in the model; what could not is named above.
  return dropped > 0 || companionMissing || diagnostics.Errors() > 0 ? kImportPartial : 0;
}

int32_t tssImporter::Translate(const tssModel& tss, HostModel& model) {
  model.unitSystem = 0;
  ImportMaterials(tss, model);
  ImportOpticals(tss, model);

  using Conversion = void (tssImporter::*)(const tssPrimitive&, HostModel&);
  static const std::pair<int32_t, Conversion> kOrder[] = {
      {Brenn::kTssBox, &tssImporter::ImportBox},
      {Brenn::kTssCone, &tssImporter::ImportCone},
      {Brenn::kTssCylinder, &tssImporter::ImportCylinder},
      {Brenn::kTssDisc, &tssImporter::ImportDisc},
      {Brenn::kTssParaboloid, &tssImporter::ImportParaboloid},
      {Brenn::kTssPolygon, &tssImporter::ImportPolygon},
      {Brenn::kTssQuadrilateral, &tssImporter::ImportQuadrilateral},
      {Brenn::kTssRectangle, &tssImporter::ImportRectangle},
      {Brenn::kTssSphere, &tssImporter::ImportSphere},
      {Brenn::kTssTrapezoid, &tssImporter::ImportTrapezoid},
      {Brenn::kTssTriangle, &tssImporter::ImportTriangle},
      {Brenn::kTssTorus, &tssImporter::ImportTorus},
      {Brenn::kTssSolidCylinder, &tssImporter::ImportSolidCylinder},
      {Brenn::kTssBrick, &tssImporter::ImportBrick},
  };
  int count = 0;
  unresolved_.clear();
  notImported_.clear();
  for (const auto& entry : kOrder) {
    for (const tssPrimitive& p : tss.Primitives(entry.first)) {
      const std::size_t before = model.primitives.size();
      (this->*entry.second)(p, model);
      if (model.primitives.size() == before) notImported_.push_back(p.GetName());
      ++count;
    }
  }
  ReportUnresolvedNames();
  Brenn::WriteLog(::FormatHostMessage("Number of primitives read: %d\n", count));
  return 0;
}

namespace {

// Whether a primitive of the model names the material.
bool NamedByAPrimitive(const tssModel& tss, const std::string& material) {
  static const int32_t kKinds[] = {
      Brenn::kTssBox,     Brenn::kTssCone,          Brenn::kTssCylinder,      Brenn::kTssDisc,
      Brenn::kTssParaboloid, Brenn::kTssPolygon,    Brenn::kTssQuadrilateral, Brenn::kTssRectangle,
      Brenn::kTssSphere,  Brenn::kTssTrapezoid,     Brenn::kTssTriangle,      Brenn::kTssTorus,
      Brenn::kTssSolidCylinder, Brenn::kTssBrick};
  const std::string key = Lower(material);
  for (const int32_t kind : kKinds)
    for (const tssPrimitive& p : tss.Primitives(kind))
      if (Lower(p.GetMaterial()) == key) return true;
  return false;
}

}  // namespace

void tssImporter::ImportMaterials(const tssModel& tss, HostModel& model) {
  for (const Brenn::tssMaterial& material : tss.Materials()) {
    // The reader's stand-in material reaches the host only where a primitive
    // names it: otherwise every import would add it, and every export after
    // write it.
    if (material.IsDefault() && !NamedByAPrimitive(tss, material.GetName())) continue;
    const Brenn::tssMaterialData& d = material.Data();
    MaterialRecord record(material.GetId(), material.GetName());
    const int type = MaterialType(d);
    record.SetType(type);
    const bool ortho = type == MaterialRecord::kOrthotropic;
    PropertyBag& bag = record.GetProperties();
    // Each value in the units its own text names. A value whose units cannot
    // be known refuses the material: the host gets no material with a value
    // in a unit the file does not give.
    std::string refused;
    // The host's names, the same for both kinds of material: an orthotropic
    // material's second and third conductivities follow its first.
    // A thermal value in SI is divided by the factor of its unit kind, so that
    // an English host holds it in the energy unit of its other thermal values.
    std::string withoutUnits;
    auto convert = [&](const Brenn::PropertyValue& v, const UnitOfValue& unit,
                       const std::string& name, const char* keyword) {
      if (!v.set || !refused.empty()) return;
      double value = 0.0;
      std::string problem;
      if (Brenn::ConvertUnitText(unit.code, v.unitText, v.value, value, problem))
        bag.SetDouble(name, value / Brenn::UnitSelector::Get().Factor(unit.kind));
      else
        refused = std::string("its ") + keyword + ": " + problem;
      if (v.unitText.empty())
        withoutUnits += (withoutUnits.empty() ? "" : ", ") + std::string(keyword) + " (" +
                        unit.si + ")";
    };
    // A value given over temperature by a table the host takes as its table;
    // its constant, when the record gives one too, is not carried (named).
    std::map<const Brenn::ValueTable*, std::string> tableProblems;
    std::set<const Brenn::ValueTable*> carried;
    std::string constantsLeft;
    struct TableValue {
      std::string name;
      const UnitOfValue* unit;
      TableRows rows;
    };
    std::vector<TableValue> tables;
    // A specific heat or conductivity below 0 is kept as written, and named.
    std::string negatives;
    auto value = [&](const Brenn::PropertyValue& v, const Brenn::ValueTable& t,
                     const UnitOfValue& unit, const std::string& name, const char* keyword,
                     bool constant = true) {
      TableRows rows;
      std::string problem;
      if (t.valid && TablePointsInSI(t, unit, rows, problem)) {
        const std::string order = OrderRows(rows, t);
        if (!order.empty())
          ReportOnRecord(materialFile_,
                         ::FormatHostMessage("Warning: material %s: %s table %s: %s\n",
                                             material.GetName().c_str(), keyword, t.name.c_str(),
                                             order.c_str()),
                         false, material.GetLine());
        for (std::size_t i = 0; i < rows.size(); ++i)
          if (t.secondColumn[i] < 0) {
            negatives += (negatives.empty() ? "" : ", ") + std::string(keyword) + " " +
                         Brenn::FormatString("%g", t.secondColumn[i]) + " in its table " +
                         t.name;
            break;
          }
        carried.insert(&t);
        tables.push_back({name, &unit, std::move(rows)});
        if (v.set)
          constantsLeft += (constantsLeft.empty() ? "" : ", ") + std::string(keyword) + " " +
                           Brenn::FormatString("%g", v.value);
        return;
      }
      if (t.valid) tableProblems[&t] = problem;
      if (!constant) return;
      if (v.set && v.value < 0)
        negatives += (negatives.empty() ? "" : ", ") + std::string(keyword) + " " +
                     Brenn::FormatString("%g", v.value);
      convert(v, unit, name, keyword);
    };
    convert(d.density, kDensity, stSF::Get(1831), "density");
    value(d.specHeat, d.specHeatTable, kSpecificHeat, stSF::Get(1832), "spec_heat");
    if (type == MaterialRecord::kIsotropic) {
      // A conductivity of 0, given, is a value like any other.
      value(d.betaCond, d.betaCtemp, kConductivity, stSF::Get(1833), "beta_cond");
    } else if (ortho) {
      value(d.betaCond, d.betaCtemp, kConductivity, stSF::Get(1833), "beta_cond");
      value(d.gammaCond, d.gammaCtemp, kConductivity, stSF::Get(1835), "gamma_cond");
      value(d.thetaCond, d.thetaCtemp, kConductivity, stSF::Get(1836), "theta_cond");
    }
    if (refused.empty() && !withoutUnits.empty())
      ReportOnRecord(materialFile_,
                     ::FormatHostMessage("Warning: material %s gives no units for %s: read in SI "
                                         "units\n",
                                         material.GetName().c_str(), withoutUnits.c_str()),
                     false, material.GetLine());
    if (refused.empty() && !material.IsDefault()) {
      // A value the record does not give: the host's material has none.
      std::string absent;
      const auto need = [&absent](bool given, const char* keyword) {
        if (!given) absent += (absent.empty() ? "" : ", ") + std::string(keyword);
      };
      need(d.density.set, "density");
      need(d.specHeat.set || Tabled(d.specHeatTable), "spec_heat");
      need(d.betaCond.set || Tabled(d.betaCtemp) || d.gammaCond.set || d.thetaCond.set,
           "beta_cond");
      if (!absent.empty())
        ReportOnRecord(materialFile_,
                       ::FormatHostMessage("Warning: material %s gives no %s: the host's material "
                                           "has none\n",
                                           material.GetName().c_str(), absent.c_str()),
                       false, material.GetLine());
    }
    if (refused.empty() && !negatives.empty())
      ReportOnRecord(materialFile_,
                     ::FormatHostMessage("Warning: material %s has values below 0 (%s): they "
                                         "are kept as written\n",
                                         material.GetName().c_str(), negatives.c_str()),
                     false, material.GetLine());
    if (!refused.empty()) {
      ReportNotImported(materialFile_, material.GetLine(), "material", material.GetName(),
                        refused +
                            "; the material is not imported and the primitives that name "
                            "it have no material");
      refusedMaterials_.insert(Lower(material.GetName()));
      continue;
    }
    bool tablesSet = true;
    for (const TableValue& t : tables)
      tablesSet = SetTemperatureTable(t.rows, *t.unit, t.name, bag, model) && tablesSet;
    if (!tablesSet) {
      ReportNotImported(materialFile_, material.GetLine(), "material", material.GetName(),
                        "the model has no table id left for its tables; the material is not "
                        "imported and the primitives that name it have no material");
      refusedMaterials_.insert(Lower(material.GetName()));
      continue;
    }
    // What the host's material has no place for.
    if (!material.IsDefault() && !d.color.empty())
      ReportNotImported(
          materialFile_, material.GetLine(), "material", material.GetName(),
          "color=" + d.color + " is not imported: the host's materials have no place for a color");
    if (d.conductivityKind == Brenn::kConductivityUniform)
      ReportNotImported(materialFile_, material.GetLine(), "material", material.GetName(),
                        UniformLeftOut(d));
    const std::string left = MaterialTables(d, tableProblems, carried);
    ReportNotImported(materialFile_, material.GetLine(), "material", material.GetName(),
                      left.empty() ? left
                                   : "its tables (" + left +
                                         ") are not imported; it keeps its constant values only");
    ReportNotImported(materialFile_, material.GetLine(), "material", material.GetName(),
                      constantsLeft.empty()
                          ? constantsLeft
                          : "its constants (" + constantsLeft +
                                ") are not imported: its tables give those values");
    Remember(materialIds_, material.GetName(), material.GetId());
    model.materials.insert(record);
  }
}

void tssImporter::ImportOpticals(const tssModel& tss, HostModel& model) {
  const std::string& kind = stSF::Get(1816);
  for (const Brenn::tssOptical& optical : tss.Opticals()) {
    const Brenn::tssOpticalData& d = optical.Data();
    AdvancedOpticalProperties entity(optical.GetId(), optical.GetName());
    entity.SetNeutralName(kind);
    entity.SetCardName(kind);
    entity.SetSubtype(kind);
    PropertyBag& bag = entity.GetProperties();
    auto set = [&bag](const Brenn::PropertyValue& v, int nameId, double value) {
      if (v.set) bag.SetDouble(stSF::Get(nameId), value);
    };
    set(d.irEps, 792, d.irEps.value);
    set(d.irSpec, 793, d.irSpec.value * (1.0 - d.irEps.value - d.irTrans.value));
    set(d.irTrans, 794, d.irTrans.value);
    if (d.solEps.set || d.solSpec.set || d.solTrans.set) bag.SetBool(stSF::Get(796), true);
    set(d.solEps, 797, d.solEps.value);
    set(d.solSpec, 798, d.solSpec.value * (1.0 - d.solEps.value - d.solTrans.value));
    set(d.solTrans, 799, d.solTrans.value);
    set(d.solRefract, 801, d.solRefract.value);
    {
      // Said of the optical file.
      Brenn::ReaderDiagnostics* diagnostics = Brenn::ReaderDiagnostics::Current();
      const std::string geometry = diagnostics != nullptr ? diagnostics->File() : "";
      if (diagnostics != nullptr && !opticalFile_.empty()) diagnostics->SetFile(opticalFile_);
      const Brenn::ScopedReaderLine atRecord(optical.GetLine());
      NameOpticalLimits(optical.GetName(), d);
      if (diagnostics != nullptr) diagnostics->SetFile(geometry);
    }
    {
      // A specular fraction is of what is neither absorbed nor transmitted:
      // a value the record does not give counts as 0 there, which is said.
      std::string defaults;
      const auto assumed = [&defaults](const Brenn::PropertyValue& spec, const char* keyword,
                                       const Brenn::PropertyValue& eps, const char* epsKeyword,
                                       const Brenn::PropertyValue& trans,
                                       const char* transKeyword) {
        if (!spec.set) return;
        std::string missing;
        if (!eps.set) missing = epsKeyword;
        if (!trans.set) missing += (missing.empty() ? "" : ", ") + std::string(transKeyword);
        if (!missing.empty())
          defaults += (defaults.empty() ? "" : "; ") + std::string(keyword) + " is taken with " +
                      missing + " 0";
      };
      assumed(d.irSpec, "ir_spec", d.irEps, "ir_eps", d.irTrans, "ir_trans");
      assumed(d.solSpec, "sol_spec", d.solEps, "sol_eps", d.solTrans, "sol_trans");
      if (!d.irEps.set)
        defaults += (defaults.empty() ? "" : "; ") +
                    std::string("it gives no ir_eps: the host's set has no infrared emissivity");
      if (!defaults.empty())
        ReportOnRecord(opticalFile_,
                       ::FormatHostMessage("Warning: optical property %s: %s\n",
                                           optical.GetName().c_str(), defaults.c_str()),
                       false, optical.GetLine());
    }
    const std::string lost = OpticalValuesNotCarried(d);
    ReportNotImported(opticalFile_, optical.GetLine(), "optical property", optical.GetName(),
                      lost.empty() ? lost
                                   : lost +
                                         " not imported: advanced optical properties have no "
                                         "place for them");
    Remember(opticalIds_, optical.GetName(), optical.GetId());
    model.advancedOpticals.insert(entity);
  }
}

void tssImporter::SetMaterialRef(const tssPrimitive& p, PrimitiveRecord& record) {
  const std::string& name = p.GetMaterial();
  const auto found = materialIds_.find(Lower(name));
  if (found != materialIds_.end())
    ReferMaterial(record, found->second);
  else if (!name.empty() && refusedMaterials_.count(Lower(name)) == 0)
    Unresolved(kMaterialName, name, p);
}

int tssImporter::OpticalId(const tssPrimitive& p, const std::string& name, bool& found) {
  const auto it = opticalIds_.find(Lower(name));
  found = it != opticalIds_.end();
  if (!found && !name.empty()) Unresolved(kOpticalName, name, p);
  return found ? it->second : 0;
}

void tssImporter::Unresolved(int kind, const std::string& name, const tssPrimitive& p) {
  UnresolvedName& entry = unresolved_[{kind, Lower(name)}];
  if (entry.primitives++ == 0) {
    entry.name = name;
    entry.first = p.GetName();
    entry.line = p.GetLine();
  }
}

std::string tssImporter::Beside(const char* extension) const {
  // The file of that kind beside the geometry file, by its stem, when there is
  // one: most likely the file meant.
  std::string path = geometryFile_;
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  path += extension;
  std::error_code error;
  return std::filesystem::is_regular_file(path, error)
             ? " (" + path + " lies beside the geometry file)"
             : std::string();
}

void tssImporter::ReportUnresolvedNames() {
  for (const auto& [key, entry] : unresolved_) {
    const bool material = key.first == kMaterialName;
    // Without a file of that kind the user asked for none: the names are
    // noted, not counted as errors, and said not read for want of a file.
    const std::string& file = material ? materialFile_ : opticalFile_;
    const bool fileRead = material ? !materialIds_.empty() : !opticalIds_.empty();
    Brenn::SetReaderLine(entry.line);
    if (file.empty()) {
      Brenn::ReportReaderWarning(::FormatHostMessage(
          material ? "Warning: material \"%s\", named by %d primitives (the first %s), is not "
                     "read: no material file was given%s; they have no material\n"
                   : "Warning: optical property \"%s\", named by %d primitives (the first %s), is "
                     "not read: no optical file was given%s; they have no optical property\n",
          entry.name.c_str(), entry.primitives, entry.first.c_str(),
          Beside(material ? ".mat" : ".opt").c_str()));
      continue;
    }
    const std::string text = ::FormatHostMessage(
        material ? "%s: material \"%s\", named by %d primitives (the first %s), is not in the "
                   "material file; they have no material\n"
                 : "%s: optical property \"%s\", named by %d primitives (the first %s), is not "
                   "in the optical file; they have no optical property on that side\n",
        fileRead ? "Error" : "Warning", entry.name.c_str(), entry.primitives, entry.first.c_str());
    if (fileRead)
      Brenn::ReportReaderError(text);
    else
      Brenn::ReportReaderWarning(text);
  }
  unresolved_.clear();
}

void tssImporter::SetOpticalRefs(const tssPrimitive& p, PrimitiveRecord& record) {
  int radiationType = 0;
  switch (p.GetActive()) {
    case Brenn::kActiveNone:
      radiationType = 3;
      break;
    case Brenn::kActiveOut:
      radiationType = 1;
      break;
    case Brenn::kActiveIn:
      radiationType = 2;
      break;
    default:
      radiationType = 0;
      break;
  }
  bool found = false;
  const int top = OpticalId(p, p.GetOpticsName(0), found);
  const int bottom = OpticalId(p, p.GetOpticsName(1), found);
  ReferOpticals(record, radiationType, top, bottom);
}

void tssImporter::NameMissingLines(const tssPrimitive& p, bool shell) {
  std::string missing;
  const auto add = [&missing](const char* what) {
    missing += (missing.empty() ? "" : ", ") + std::string(what);
  };
  if (shell && !p.HasThicknessLine()) add("no thickness line (its thickness is 0)");
  if (shell && !p.HasActiveLine()) add("no active line (both its sides are active)");
  if (p.GetMaterial().empty()) add("no material line (it has no material)");
  if (p.GetOpticsName(0).empty()) add("no optics line (it has no optical properties)");
  if (missing.empty()) return;
  const Brenn::ScopedReaderLine atHeader(p.GetLine());
  Brenn::ReportReaderWarning(
      ::FormatHostMessage("Warning: primitive \"%s\" has %s\n", p.GetName(), missing.c_str()));
}

void tssImporter::SetSolidRefs(const tssPrimitive& p, PrimitiveRecord& record) {
  NameMissingLines(p, false);
  SetMaterialRef(p, record);
  bool found = false;
  const int id = OpticalId(p, p.GetOpticsName(0), found);
  // A solid has one optical property: a second name is said, not dropped.
  if (p.GetOpticsName(1) != p.GetOpticsName(0)) {
    const Brenn::ScopedReaderLine atHeader(p.GetLine());
    Brenn::ReportReaderError(::FormatHostMessage(
        "Error: primitive \"%s\" is a solid, which has one optical property (%s): its second, "
        "%s, is not imported\n",
        p.GetName(), p.GetOpticsName(0).c_str(), p.GetOpticsName(1).c_str()));
  }
  if (found) {
    PropertyBag& bag = record.GetProperties2();
    bag.SetBool(stSF::Get(1735), true);
    bag.SetReference(stSF::Get(1738), id, PropertyBag::kModelingObjectRef);
  }
}

void tssImporter::CreateThinShell(const tssPrimitive& p, PrimitiveRecord& record,
                                  HostModel& model) {
  // A length like every other: in the record's units (or those of the file or
  // assembly around it), as the export writes it under its units line.
  double t = p.GetThickness() * p.GetUnitsFactor();
  if (std::fabs(t) > 0.0 && std::fabs(t) < 1e-20) t = 0.0;
  AssignThinShell(model, thinShellIds_, t, record);
}

void BuildTssTransform(const tssPrimitive& p, Transform3x4& transform) {
  transform.SetIdentity();
  std::vector<PlacementStep> moves = p.GetAssemblyTranslations();
  std::vector<PlacementStep> turns = p.GetAssemblyRotations();
  const std::vector<PlacementStep> ownMoves = p.GetTranslations();
  const std::vector<PlacementStep> ownTurns = p.GetRotations();
  moves.insert(moves.end(), ownMoves.begin(), ownMoves.end());
  turns.insert(turns.end(), ownTurns.begin(), ownTurns.end());
  for (std::size_t i = 0; i + 3 <= moves.size() && i + 3 <= turns.size(); i += 3) {
    const Brenn::CVector v = transform.RotateVector(StepVector(moves, i));
    transform.Translate(v.X(), v.Y(), v.Z());
    for (std::size_t j = i; j < i + 3; ++j) {
      const int axis = turns[j].axis;
      if (axis < 1 || axis > 3) continue;
      const Brenn::CVector current(transform.Rotation(0, axis - 1), transform.Rotation(1, axis - 1),
                                   transform.Rotation(2, axis - 1));
      transform.RotateAboutAxis(current, turns[j].value);
    }
  }
}

}  // namespace BrennVorn
