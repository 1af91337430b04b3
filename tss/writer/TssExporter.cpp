#include "tss/writer/TssExporter.h"

#include <cctype>
#include <cmath>
#include <memory>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/ssmo/SsmoIterator.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/OutputFile.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/files/FileHandler.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "radiation/writer/SpecularFraction.h"

namespace BrennVorn {

namespace {

// String-table ids.
constexpr int kMaterial = 1732;
constexpr int kTopOptical = 1739;
constexpr int kBottomOptical = 1740;
constexpr int kOpticalProperties = 1738;
constexpr int kRadiation = 1735;
constexpr int kRadiationType = 1736;
constexpr int kShellPropertyRef = 1808;
constexpr int kInputBy = 2165;
constexpr int kFirstPrimitiveType = 2147;
constexpr int kLastPrimitiveType = 2164;
constexpr int kPolygonType = 2158;
constexpr int kTorusType = 2159;
constexpr int kTrapezoidType = 2161;
constexpr int kIsotropic = 1822;
constexpr int kOrthotropic = 1823;
// The host's material values, by the same names in both kinds of material:
// an orthotropic material's second and third conductivities follow the
// first.
constexpr int kConductivities[] = {1833, 1835, 1836};
constexpr int kMassDensity = 1831;
constexpr int kSpecificHeat = 1832;
constexpr int kPlainOptical = 1750;
constexpr int kAdvancedOptical = 1816;

constexpr int kLengthQuantity = 30;
using Brenn::IsUnsetDouble;
using Brenn::kUnsetDouble;

const char* Text(int id) { return stSF::Get(id).c_str(); }

std::string Lower(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The name written for the object: cleaned, or fallback and the id when the
// name cleans to nothing; a change is said in the log.
std::string CleanOr(const std::string& name, const char* kind, const char* fallback, int id) {
  return WrittenName(name, "TSS", kind, fallback + std::to_string(id));
}

double Snap(double v) { return std::fabs(v) > Brenn::kGeomEps ? v : 0.0; }

// A value of a material property: its constant, or the value of its table
// at the reference temperature (said in the log).
bool Constant(const MaterialIterator& it, int id, double& value) {
  return MaterialNumber(it, Text(id), "TSS", value);
}

// A material value given as a table, in TSS's own table form: a table
// definition of the key (table_ctemp or spec_heat_table) named name, its points
// (temperatures in degrees Celsius, see MaterialTableInCelsius) with the values
// times factor, then the slot line that binds it (none for spec_heat_table,
// which names its table itself). False, with nothing written, for a value not
// given as a table (no points).
bool WriteTableForm(TextSink& out, const MaterialIterator& it, int id,
                    const std::vector<TablePoint>& points, const char* key, const char* slot,
                    const char* name, const char* unit, double factor) {
  if (points.empty()) return false;
  out << "   " << key << " = \"" << name << "\" \"c\" \"" << unit << "\"";
  const char* separator = " ";
  for (const TablePoint& point : points) {
    out << separator << point.x << ", " << point.y * factor;
    separator = ", ";
  }
  out << "\n";
  if (slot != nullptr) out << "   " << slot << " = \"" << name << "\"\n";
  Brenn::LogWarning(FormatHostMessage(
      "Warning: material %s: its %s, given as a table, is written in TSS's table form (%s %s, %d "
      "points, temperatures in deg C) in place of one number\n",
      it.Name().c_str(), Text(id), slot != nullptr ? slot : key, name,
      static_cast<int>(points.size())));
  return true;
}

// Logs, once for the object, the values of it that TSS has no place for.
void LogNotCarried(const char* kind, const std::string& name,
                   const std::vector<std::string>& values) {
  if (values.empty()) return;
  std::string list;
  for (const std::string& v : values) list += (list.empty() ? "\"" : ", \"") + v + "\"";
  Brenn::LogWarning(FormatHostMessage(
      "Warning: %s %s: TSS has no place for %s; the record is written without %s\n", kind,
      name.c_str(), list.c_str(), values.size() == 1 ? "it" : "them"));
}

// The specular fraction written for a side, named in the log when the set's
// own is not one TSS holds.
double WrittenSpecular(double specular, double rest, const char* keyword, const char* band,
                       const std::string& name) {
  const WrittenFraction written = SpecularFraction(specular, rest);
  if (written.changed)
    LogSpecularFractionChanged("TSS", name, band, keyword, specular, rest, written.value);
  return written.value;
}

// The material values a TSS material record has no line for.
const char* const kMaterialValuesNotCarried[] = {
    "LatentHeat",     "PhaseTemp",      "PhaseTempRange",    "PhaseSpecificHeat", "IrScatterCoeff",
    "IrExtinctCoeff", "SolarScatterCoeff", "SolarExtinctCoeff", "ElecResist",     "ThermalExpansion"};

}  // namespace

tssExporter::tssExporter()
    : primitiveNames_(nullptr, IsElementRecordName),
      materialRecordNames_(Lower, nullptr),
      opticalRecordNames_(Lower, nullptr) {}

tssExporter::~tssExporter() = default;

void tssExporter::Reset() {
  materialNames_.clear();
  opticalNames_.clear();
  placements_.clear();
  primitiveNames_.Clear();
  place_.Clear();
  thickness_.Clear();
  primitives_ = 0;
  notWritten_ = 0;
  elementsNotWritten_ = 0;
  records_ = 0;
  materialRecordNames_.Clear();
  opticalRecordNames_.Clear();
}

void tssExporter::SetExportUnits() {
  Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  const int source = units.GetSourceSystem();
  int target = 0;
  if (source == 1 || source == 3 || source == 10)
    target = 1;
  else if (source == 5 || source == 6)
    target = source;
  units.SetTargetSystem(target);
}

int tssExporter::Export(FeModel* fe, const char* geometryFile, const char* materialFile,
                        const char* opticalFile) {
  Reset();
  Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  loadSystem_ = units.GetTargetSystem();
  SetExportUnits();
  const int target = units.GetTargetSystem();
  lengthFactor_ = loadSystem_ >= 0 && loadSystem_ != target
                      ? units.ConvertBetween(kLengthQuantity, 1.0, loadSystem_, target)
                      : 1.0;
  const bool withMaterials = materialFile != nullptr && *materialFile != '\0';
  const bool withOpticals = opticalFile != nullptr && *opticalFile != '\0';
  const std::string geometryPath = geometryFile != nullptr ? geometryFile : "";
  // Every file is written beside its target; the targets are replaced only
  // when all of them were written whole.
  const std::string paths[3] = {withMaterials ? materialFile : "", withOpticals ? opticalFile : "",
                                geometryPath};
  std::unique_ptr<Brenn::OutputFile> files[3];
  for (int k = 0; k < 3; ++k) {
    if (k < 2 && paths[k].empty()) continue;
    files[k] = std::make_unique<Brenn::OutputFile>(paths[k]);
    if (!files[k]->IsOpen()) {
      Brenn::LogError(FormatHostMessage("Error: cannot open %s for writing: %s\n", paths[k].c_str(),
                                        files[k]->Error().c_str()));
      return 1;
    }
  }
  // A write that failed is named with the file and why (a full disk, a
  // file-size limit).
  const auto failed = [](int result, Brenn::OutputFile& file) {
    if (result == 0) return false;
    file.Finish();
    Brenn::LogError(FormatHostMessage("Error: writing %s failed: %s\n", file.Target().c_str(),
                                      file.Error().c_str()));
    return true;
  };
  return RunWriter("TSS", place_, [&] {
    if (withMaterials &&
        failed(WriteMaterialFile(*fe, materialFile, files[0]->Stream()), *files[0]))
      return 1;
    if (withOpticals && failed(WriteOpticalFile(*fe, opticalFile, files[1]->Stream()), *files[1]))
      return 1;
    if (failed(WriteGeometryFile(*fe, geometryPath, files[2]->Stream()), *files[2])) return 1;
    if (records_ == 0) {
      LogNothingToWrite("TSS");
      return 1;
    }
    // The three travel together: every one is finished, its last writes
    // checked, before the first replaces its target, so that a write that
    // fails late (a full disk) leaves all three targets as they were.
    for (const bool commit : {false, true}) {
      for (const auto& file : files) {
        if (file && !(commit ? file->Commit() : file->Finish())) {
          Brenn::LogError(FormatHostMessage("Error: writing %s failed: %s\n",
                                            file->Target().c_str(), file->Error().c_str()));
          return 1;
        }
      }
    }
    LogPrimitivesNotWritten(notWritten_, primitives_);
    LogElementsNotWritten(elementsNotWritten_);
    // Without a material or optical file the primitives name none: said
    // where the model holds some.
    if (!withMaterials && fe->GetMaterialManager()->Size() > 0)
      Brenn::LogWarning(FormatHostMessage(
          "Warning: no material file was given: the model's %d materials are not written, and "
          "the primitives name none\n",
          fe->GetMaterialManager()->Size()));
    if (!withOpticals) {
      SsmoManager& ssmo = *fe->GetSsmoManager();
      int opticals = 0;
      for (SsmoIterator it(&ssmo, 0); it.Index() < ssmo.Size(); ++it)
        if (it.TypeName() == stSF::Get(kPlainOptical) ||
            it.TypeName() == stSF::Get(kAdvancedOptical))
          ++opticals;
      if (opticals > 0)
        Brenn::LogWarning(FormatHostMessage(
            "Warning: no optical file was given: the model's %d optical properties are not "
            "written, and the primitives name none\n",
            opticals));
    }
    NameLoadsLeftOut(*fe, "TSS");
    Brenn::WriteLog(FormatHostMessage("File successfully exported\n"));
    return 0;
  });
}

namespace {

// 1 when a write to the file failed (named by the caller, which knows why).
int Finish(TextSink& out) { return out.Flush() ? 0 : 1; }

}  // namespace

int tssExporter::WriteGeometryFile(FeModel& fe, const std::string& path, std::ostream& file) {
  Brenn::WriteLog(FormatHostMessage("Exporting geometry file %s\n", path.c_str()));
  std::string dir;
  std::string modelName;
  Brenn::CFileHandler::SplitPath(fe.GetFemFileName(), dir, modelName);
  if (modelName.empty()) {
    // A model without a file of its own takes the name of the file written.
    Brenn::CFileHandler::SplitPath(path, dir, modelName);
    modelName = CleanName(modelName.substr(0, modelName.find('.')), "");
    if (modelName.empty()) modelName = "model";
  }
  TextSink out(file, 6);
  out << "assembly " << modelName << "\n";
  WriteUnits(out);
  WritePrimitives(out, fe);
  out << "end\n";
  const int result = Finish(out);
  Brenn::WriteLog(FormatHostMessage("Done\n\n"));
  return result;
}

void tssExporter::WriteUnits(TextSink& out) {
  switch (Brenn::UnitsConverter::Get().GetTargetSystem()) {
    case 1:
      out << "units= feet\n";
      break;
    case 5:
      out << "units= cm\n";
      break;
    case 6:
      out << "units= inches\n";
      break;
    default:
      out << "units= meters\n";
      break;
  }
}

void tssExporter::WritePrimitives(TextSink& out, FeModel& fe) {
  ElementManager& elements = *fe.GetElementManager();
  for (int i = 0; i < elements.NumCollectors(); ++i) {
    CollectorPassRange range(elements, i);
    ElementIteratorColl& it = range.Iterator();
    place_.Set("collector", it.CollectorName());
    const std::string& type = it.MeshCollectorName();
    if (type.empty()) {
      // An empty mesh collector has no record; the walk goes on.
      if (!it.Done()) WriteElementCollector(out, fe, it);
      continue;
    }
    // A primitive is written from its collector's attributes, with or
    // without elements (an imported one has none).
    ++primitives_;
    int typeId = kFirstPrimitiveType;
    while (typeId <= kLastPrimitiveType && stSF::Get(typeId) != type) ++typeId;
    if (typeId > kLastPrimitiveType) {
      Brenn::LogWarning(FormatHostMessage("Warning: primitive %s is not written: unknown type %s\n",
                                          it.CollectorName().c_str(), type.c_str()));
      ++notWritten_;
      continue;
    }
    // A polygon of more points than a primitive holds has no shape (logged).
    if (typeId == kPolygonType && PolygonPointCount(it) == 0) {
      ++notWritten_;
      continue;
    }
    const std::string name = CleanOr(it.CollectorName(), "primitive", "Primitive_",
                                     it.Done() ? it.CollectorIndex() + 1 : it.Id());
    const Brenn::Transform3x4 placement = GetPrimitiveTransform(fe, it, typeId);
    // The name is claimed only for a record that is written.
    if (WritePrimitive(out, fe, it, typeId, primitiveNames_.Claim(name, "primitive"), placement)) {
      ++records_;
    } else {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: primitive %s is not written: TSS has no record for the kind %s\n",
          it.CollectorName().c_str(), type.c_str()));
      ++notWritten_;
    }
  }
}

Brenn::Transform3x4 tssExporter::GetPrimitiveTransform(FeModel& fe, ElementIteratorColl& it,
                                                       int typeId) {
  Brenn::Transform3x4 placement;
  // A torus and a trapezoid are given by dimensions only, whatever their
  // "input by" says (the host leaves it at 0 for them).
  const bool dimensionsOnly = typeId == kTorusType || typeId == kTrapezoidType;
  if (!dimensionsOnly && it.PropExists(Text(kInputBy)) && it.GetI(Text(kInputBy)) == 0)
    return placement;
  int id = 0;
  if (!PrimitiveCsys(it, id)) return placement;
  auto cached = placements_.find(id);
  if (cached == placements_.end()) {
    cached =
        placements_.emplace(id, CsysPlacement(fe.GetCsysManager()->Get(id), lengthFactor_)).first;
  }
  return cached->second;
}

void tssExporter::WriteTransform(TextSink& out, const Brenn::Transform3x4& placement, bool snap) {
  if (snap && placement.IsIdentity()) return;
  auto value = [snap](double v) { return snap ? Snap(v) : v; };
  out << "rot1=x,\"" << value(placement.AngleX()) << "\" rot2=y,\"" << value(placement.AngleY())
      << "\" rot3=z,\"" << value(placement.AngleZ()) << "\" tx=\""
      << value(placement.TranslationX()) << "\" ty=\"" << value(placement.TranslationY())
      << "\" tz=\"" << value(placement.TranslationZ()) << "\"\n";
}

void tssExporter::WriteAttributeLines(TextSink& out, FeModel& fe, ElementIteratorColl& it) {
  WriteMaterialRef(out, it);
  WriteOptics(out, it);
  WriteThickness(out, fe, it);
}

void tssExporter::WriteMaterialRef(TextSink& out, ElementIteratorColl& it) {
  if (!it.PropExists(Text(kMaterial))) return;
  const auto found = materialNames_.find(it.GetMaterialId(Text(kMaterial)));
  if (found != materialNames_.end()) out << "material=\"" << found->second << "\"\n";
}

void tssExporter::WriteOptics(TextSink& out, ElementIteratorColl& it) {
  auto nameOf = [this](int id) {
    const auto found = opticalNames_.find(id);
    return found == opticalNames_.end() ? std::string() : found->second;
  };
  std::string top = nameOf(it.GetI(Text(kTopOptical)));
  std::string bottom = nameOf(it.GetI(Text(kBottomOptical)));
  if (bottom.empty()) bottom = top;
  if (top.empty()) top = bottom;
  if (!top.empty()) out << "optics=\"" << top << "\", \"" << bottom << "\"\n";
  // Radiation type 1 is the top side, which the reader takes from "out"; 2
  // the bottom side, "in".
  static const char* const kActive[] = {"BOTH", "OUT", "IN", "NONE"};
  const int radiation = it.GetI(Text(kRadiationType));
  out << "active= " << (radiation >= 0 && radiation <= 3 ? kActive[radiation] : "BOTH")
      << " sides= SINGLE\n";
}

void tssExporter::WriteBeamOptics(TextSink& out, ElementIteratorColl& it) {
  const auto found = opticalNames_.find(it.GetI(Text(kOpticalProperties)));
  if (found != opticalNames_.end())
    out << "optics=\"" << found->second << "\", \"" << found->second << "\"\n";
  // A radiating beam radiates from the outside of its cylinder.
  out << "active= " << (it.GetB(Text(kRadiation)) ? "OUT" : "NONE") << " sides= SINGLE\n";
}

void tssExporter::WriteThickness(TextSink& out, FeModel& fe, ElementIteratorColl& it) {
  PhysPropManager& physicals = *fe.GetPhysPropManager();
  const PhysPropIterator property = physicals.Find(it.GetI(Text(kShellPropertyRef)));
  if (property.Index() >= physicals.Size()) return;
  double thickness = 0;
  if (thickness_.Written(property, it, thickness)) out << "thickness=\"" << thickness << "\"\n";
}

int tssExporter::WriteMaterialFile(FeModel& fe, const std::string& path, std::ostream& file) {
  Brenn::WriteLog(FormatHostMessage("Exporting material file %s\n", path.c_str()));
  const TargetSystemScope si(0);
  TextSink out(file, 6);
  int written = 0;
  for (MaterialIterator it(*fe.GetMaterialManager()); !it.Done(); ++it) {
    const bool isotropic = it.TypeName() == stSF::Get(kIsotropic);
    if (!isotropic && it.TypeName() != stSF::Get(kOrthotropic)) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: material %s is not written: TSS has no record for the kind %s\n",
          it.Name().c_str(), it.TypeName().c_str()));
      continue;
    }
    place_.Set("material", it.Name());
    const std::string name = materialRecordNames_.Claim(
        CleanOr(it.Name(), "material", "Material_", it.Id()), "material");
    out << "material " << name << "\n"
        << "   units = density, \"kg/m^3\"\n"
        << "   units = spec-heat, \"j/(kg-c)\"\n"
        << "   units = cond, \"w-m/(m^2-c)\"\n";
    double k[3] = {0, 0, 0};
    bool given[3] = {false, false, false};
    // A conductivity or specific heat given as a table has TSS's table form;
    // the density has none, and is written at the reference temperature.
    std::vector<TablePoint> table[3];
    // The values are read in SI, the units the lines name: a thermal value
    // that an English host holds in its own energy unit is multiplied by the
    // factor of its unit kind.
    const Brenn::UnitSelector& scale = Brenn::UnitSelector::Get();
    const double kFactor = scale.Factor(Brenn::kConductivityUnitKind);
    const double cpFactor = scale.Factor(Brenn::kSpecificHeatUnitKind);
    for (int axis = 0; axis < (isotropic ? 1 : 3); ++axis) {
      table[axis] = MaterialTableInCelsius(it, Text(kConductivities[axis]));
      if (!table[axis].empty()) continue;
      given[axis] = Constant(it, kConductivities[axis], k[axis]);
      k[axis] *= kFactor;
    }
    const bool directional =
        (!table[0].empty() || !table[1].empty() || !table[2].empty())
            ? !isotropic
            : given[0] && given[1] && given[2] && (k[0] != k[1] || k[0] != k[2]);
    out << "   variable_conductivity = " << (directional ? "directional\n" : "uniform\n");
    double value = 0;
    if (Constant(it, kMassDensity, value)) out << "   density = \"" << value << "\"\n";
    if (!WriteTableForm(out, it, kSpecificHeat, MaterialTableInCelsius(it, Text(kSpecificHeat)),
                        "spec_heat_table", nullptr, "cp", "j/(kg-c)", cpFactor) &&
        Constant(it, kSpecificHeat, value))
      out << "   spec_heat = \"" << value * cpFactor << "\"\n";
    static const char* const kKeys[] = {"beta_cond", "gamma_cond", "theta_cond"};
    static const char* const kSlots[] = {"beta_ctemp", "gamma_ctemp", "theta_ctemp"};
    static const char* const kTableNames[] = {"k1", "k2", "k3"};
    for (int axis = 0; axis < 3; ++axis) {
      if (!table[axis].empty())
        WriteTableForm(out, it, kConductivities[axis], table[axis], "table_ctemp", kSlots[axis],
                       kTableNames[axis], "w-m/(m^2-c)", kFactor);
      else if (given[axis])
        out << "   " << kKeys[axis] << " = \"" << k[axis] << "\"\n";
    }
    out << "\n";
    std::vector<std::string> notCarried;
    for (const char* key : kMaterialValuesNotCarried) {
      if (!it.PropExists(key)) continue;
      const int kind = it.GetPropertyKind(key);
      if (kind == 2 || (kind == 1 && it.GetD(key) != 0)) notCarried.push_back(key);
    }
    LogNotCarried("material", it.Name(), notCarried);
    materialNames_.emplace(it.Id(), name);
    ++written;
  }
  // A file without records is still a material file, which the import reads.
  if (written == 0) out << "# The model holds no material that TSS carries.\n";
  const int result = Finish(out);
  Brenn::WriteLog(FormatHostMessage("Done\n\n"));
  return result;
}

int tssExporter::WriteOpticalFile(FeModel& fe, const std::string& path, std::ostream& file) {
  Brenn::WriteLog(FormatHostMessage("Exporting optical file %s\n", path.c_str()));
  const TargetSystemScope si(0);
  TextSink out(file, 6);
  SsmoManager& manager = *fe.GetSsmoManager();
  int written = 0;
  for (SsmoIterator it(&manager, 0); it.Index() < manager.Size(); ++it) {
    const bool plain = it.TypeName() == stSF::Get(kPlainOptical);
    if (!plain && it.TypeName() != stSF::Get(kAdvancedOptical)) continue;
    place_.Set("optical property", it.Name());
    double eIr = 0, tIr = 0, sIr = 0, aSol = 0, tSol = 0, sSol = 0, n = 0;
    std::vector<std::string> notCarried;
    // The values the record has no line for; named when held (a table, or a
    // number not 0).
    const auto lost = [&it, &notCarried](std::initializer_list<const char*> names) {
      for (const char* lostName : names)
        if (Uncarried(it, lostName).Held()) notCarried.push_back(lostName);
    };
    // A value given as a table is written as the number it holds beside it,
    // and named.
    const auto held = [&it](const char* valueName) {
      return HeldNumber(it, valueName, "TSS", "optical property", kUnsetDouble);
    };
    if (plain) {
      // A value the object was made without is 0.
      const auto read = [&it, &held](const char* valueName) {
        return it.PropExists(valueName) ? held(valueName) : 0.0;
      };
      eIr = held("emissivity");
      tIr = read("General Infrared Transmissivity");
      sIr = read("General Infrared Specular Reflectivity");
      aSol = read("General Solar Absorptivity");
      tSol = read("General Solar Transmissivity");
      sSol = read("General Solar Specular Reflectivity");
      n = read(Text(1101));
      lost({"General Infrared Diffuse Reflectivity", "General Solar Diffuse Reflectivity"});
    } else {
      eIr = held(Text(792));
      tIr = held(Text(794));
      sIr = held(Text(793));
      aSol = held(Text(797));
      tSol = held(Text(799));
      sSol = held(Text(798));
      n = held(Text(801));
      lost({Text(795), Text(800), "Infrared Diffuse Bi-Directional Reflectance",
            "Solar Diffuse Bi-Directional Reflectance"});
    }
    // The values as the file holds them, each one written otherwise named;
    // the specular fractions are of what the values written leave.
    const std::string& host = it.Name();
    LogUnitValueChanged("TSS", host, "infrared emissivity", eIr, "ir_eps");
    LogTransmissivityChanged("TSS", host, "infrared transmissivity", tIr,
                             "ir_trans is written with 0 (none)");
    LogUnitValueChanged("TSS", host, "solar absorptivity", aSol, "sol_eps");
    LogTransmissivityChanged("TSS", host, "solar transmissivity", tSol,
                             "sol_trans is written with 0 (none)");
    eIr = UnitValue(eIr);
    tIr = Transmissivity(tIr);
    aSol = UnitValue(aSol);
    tSol = Transmissivity(tSol);
    const std::string name = opticalRecordNames_.Claim(
        CleanOr(host, "optical property", "Optical_", it.Id()), "optical");
    out << "property " << name << "\n"
        << "   ir_eps = \"" << eIr << "\"\n"
        << "   ir_trans = \"" << tIr << "\"\n"
        << "   ir_spec = \"" << WrittenSpecular(sIr, 1 - eIr - tIr, "ir_spec", "infrared", host)
        << "\"\n"
        << "   sol_eps = \"" << aSol << "\"\n"
        << "   sol_trans = \"" << tSol << "\"\n";
    // An index of refraction not set is none: the record leaves it out.
    if (!IsUnsetDouble(n)) out << "   sol_refract = \"" << n << "\"\n";
    out << "   sol_spec = \"" << WrittenSpecular(sSol, 1 - aSol - tSol, "sol_spec", "solar", host)
        << "\"\n\n";
    LogNotCarried("optical property", it.Name(), notCarried);
    opticalNames_.emplace(it.Id(), name);
    ++written;
  }
  if (written == 0) out << "property default_prop\n   ir_spec = \"0.0\"\n   sol_spec = \"0.0\"\n";
  const int result = Finish(out);
  Brenn::WriteLog(FormatHostMessage("Done\n\n"));
  return result;
}

}  // namespace BrennVorn
