#include "esarad/writer/EsaradExporter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/materials/Material.h"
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
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "radiation/writer/ShellThickness.h"

namespace BrennVorn {

namespace {

// String-table ids.
constexpr int kIsotropicMaterial = 1822;
constexpr int kOrthotropicMaterial = 1823;
constexpr int kMassDensity = 1831;
constexpr int kSpecificHeat = 1832;
constexpr int kThermalConductivity = 1833;
constexpr int kShellProperty = 1793;
constexpr int kOpticalProperties = 1750;
constexpr int kAdvancedOpticalProperties = 1816;
// Emissivity, diffuse reflectivity and transparency in the infrared, then in
// the solar band, then the two specular reflectivities: what the import
// stores, so that a set comes back as it left and still sums to 1.
constexpr int kAdvancedOpticalValues[] = {792, 795, 794, 797, 800, 799, 793, 798};
constexpr int kAdvancedIndexOfRefraction = 801;
constexpr int kPlainIndexOfRefraction = 1101;
// Whether the object gives solar values at all.
constexpr int kAdvancedDefinesSolar = 796;
constexpr int kPlainDefinesSolar = 1096;
// The same values of a plain optical object, its emissivity first.
constexpr int kPlainOpticalValues[] = {1780, 1094, 1093, 1097, 1100, 1099, 1092, 1098};
// The conductivities of an orthotropic material after the first.
constexpr const char* kFurtherConductivities[] = {"ThermalConductivity2", "ThermalConductivity3"};

constexpr int kLengthQuantity = 30;
using Brenn::IsUnsetDouble;
using Brenn::kUnsetDouble;
// The most terms one statement of the model's assembly names.
constexpr std::size_t kUnionSize = 50;
// The reader keeps the first 31 characters of a name.
constexpr std::size_t kReaderNameLength = 31;

const char* Text(int id) { return stSF::Get(id).c_str(); }

// The language's keywords: a name equal to one of them cannot be read back.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> keywords = {
#define ESA_KEYWORD(enumerator, text, fate) text,
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
  };
  return keywords;
}

bool HasIdentifierStart(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  });
}

// The cleaned name, or fallback and the id when the name cleans to nothing,
// at most as long as the reader keeps a name, so that it reads back as
// written (a claim then keeps it apart from the names before it). A changed
// name is said in the log.
std::string CleanOr(const std::string& name, const char* kind, const char* fallback, int id) {
  std::string cleaned = WrittenName(name, "ESARAD", kind, fallback + std::to_string(id));
  if (cleaned.size() > kReaderNameLength) {
    cleaned.resize(kReaderNameLength);
    LogNotCarried("ESARAD", kind, name,
                  "names of more than " + std::to_string(kReaderNameLength) +
                      " characters: it is written as " + cleaned);
  }
  return cleaned;
}

// Sort key of "Elem_<id>" among such names: the decimal digits of a
// non-negative id, in base 11 with 0 for "no digit", so that the keys order
// like the texts.
std::uint64_t ElementNameKey(int id) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, id).ptr;
  std::uint64_t key = 0;
  const char* p = digits;
  for (int position = 0; position < 10; ++position)
    key = key * 11 + (p < end ? static_cast<std::uint64_t>(*p++ - '0' + 1) : 0);
  return key;
}

}  // namespace

CEsaradExporter::CEsaradExporter()
    : names_(
          nullptr,
          [](const std::string& name) {
            return Keywords().count(name) != 0 || IsElementRecordName(name);
          },
          40, kReaderNameLength) {}

CEsaradExporter::~CEsaradExporter() = default;

void CEsaradExporter::Reset() {
  bulkNames.clear();
  opticalNames.clear();
  thicknessNames.clear();
  csysTransforms.clear();
  shellNames.clear();
  elementShellIds.clear();
  names_.Clear();
  place_.Clear();
  notWritten_ = 0;
  primitives_ = 0;
  elementsNotWritten_ = 0;
}

std::string CEsaradExporter::ModelName(const std::string& path) {
  std::string dir;
  std::string file;
  if (Brenn::CFileHandler::SplitPath(path, dir, file) != 0) return "Model";
  file = file.substr(0, file.find('.'));
  return HasIdentifierStart(file) ? CleanName(file, "") : "Model";
}

int CEsaradExporter::Export(FeModel* fe, const std::string& path) {
  Brenn::UnitsConverter& units = Brenn::UnitsConverter::Get();
  loadSystem_ = units.GetTargetSystem();
  units.SetTargetSystem(0);
  lengthFactor_ =
      loadSystem_ > 0 ? units.ConvertBetween(kLengthQuantity, 1.0, loadSystem_, 0) : 1.0;
  Reset();

  Brenn::WriteLog(FormatHostMessage("Exporting Esarad file %s\n", path.c_str()));
  Brenn::OutputFile file(path);
  if (!file.IsOpen()) {
    Brenn::LogError(FormatHostMessage("Error: cannot open %s for writing: %s\n", path.c_str(),
                                      file.Error().c_str()));
    return 1;
  }
  return RunWriter("ESARAD", place_, [&] {
    const std::string modelName = names_.Claim(ModelName(path), "model");
    {
      TextSink out(file.Stream(), 6);
      WriteHeader(out, modelName);
      WriteBulks(out, *fe);
      WriteThicknesses(out, *fe);
      WriteOpticals(out, *fe);
      WriteShells(out, *fe);
      if (shellNames.empty() && elementShellIds.empty()) {
        LogNothingToWrite("ESARAD");
        return 1;
      }
      place_.Clear();
      WriteAssembly(out, modelName);
      out.Flush();
    }
    if (!file.Commit()) {
      Brenn::LogError(
          FormatHostMessage("Error: writing %s failed: %s\n", path.c_str(), file.Error().c_str()));
      return 1;
    }
    LogPrimitivesNotWritten(notWritten_, primitives_);
    LogElementsNotWritten(elementsNotWritten_);
    NameLoadsLeftOut(*fe, "ESARAD");
    Brenn::WriteLog(FormatHostMessage("File successfully exported\n"));
    return 0;
  });
}

void CEsaradExporter::WriteHeader(TextSink& out, const std::string& modelName) {
  out << "BEGIN_MODEL " << modelName << " ESARAD_NODE_NUMBERING ESARAD_GENERATED\n\n";
}

void CEsaradExporter::WriteBulks(TextSink& out, FeModel& fe) {
  static const int kProperties[] = {kMassDensity, kSpecificHeat, kThermalConductivity};
  // A bulk holds SI values: a thermal value that an English host holds in its
  // own energy unit is multiplied by the factor of its unit kind.
  const Brenn::UnitSelector& scale = Brenn::UnitSelector::Get();
  const double factors[] = {1.0, scale.Factor(Brenn::kSpecificHeatUnitKind),
                            scale.Factor(Brenn::kConductivityUnitKind)};
  // The units a bulk holds its values in.
  static const char* const kBulkUnits[] = {"kg/m^3", "J/(kg K)", "W/(m K)"};
  for (MaterialIterator it(*fe.GetMaterialManager()); !it.Done(); ++it) {
    const bool orthotropic = it.TypeName() == stSF::Get(kOrthotropicMaterial);
    if (!orthotropic && it.TypeName() != stSF::Get(kIsotropicMaterial)) {
      LogNotCarried("ESARAD", "material", it.Name(),
                    "a material of the kind " + it.TypeName() + "; it is not written");
      continue;
    }
    place_.Set("material", it.Name());
    const std::string name =
        names_.Claim(CleanOr(it.Name(), "material", "Bulk_", it.Id()), "material");
    out << "BULK " << name << " = [";
    // A bulk holds all three values: one the material does not give as a
    // constant is written as 0, and the log says which.
    std::string missing;
    for (int k = 0; k < 3; ++k) {
      const char* property = Text(kProperties[k]);
      double value = 0;
      if (MaterialNumber(it, property, "ESARAD", value, factors[k], kBulkUnits[k])) {
        out << value * factors[k];
      } else {
        out << "0.0";
        missing += (missing.empty() ? "" : ", ") + std::string(property);
      }
      if (k < 2) out << ", ";
    }
    out << "];\n";
    if (!missing.empty()) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: material %s has no value of %s; its bulk %s holds 0 in its place\n",
          it.Name().c_str(), missing.c_str(), name.c_str()));
    }
    bulkNames.emplace(it.Id(), name);
    if (orthotropic) NoteOrthotropy(it);
    NoteMaterialValuesNotCarried(it);
  }
}

void CEsaradExporter::NoteMaterialValuesNotCarried(const MaterialIterator& it) {
  // The values of a material that a bulk has no place for, with the names
  // the user knows them by.
  static const char* const kValues[][2] = {{"LatentHeat", "Latent Heat"},
                                           {"PhaseTemp", "Phase Temperature"},
                                           {"PhaseTempRange", "Phase Temperature Range"},
                                           {"PhaseSpecificHeat", "Phase Specific Heat"},
                                           {"IrScatterCoeff", "IR Scattering"},
                                           {"IrExtinctCoeff", "IR Extinction"},
                                           {"SolarScatterCoeff", "Solar Scattering"},
                                           {"SolarExtinctCoeff", "Solar Extinction"},
                                           {"ElecResist", "Electrical Resistivity"}};
  std::string held;
  for (const auto& value : kValues) {
    const char* key = value[0];
    if (!it.PropExists(key)) continue;
    std::string text;
    if (it.IsMaterialPropertyValue(key)) {
      const int kind = it.GetPropertyKind(key);
      if (kind == Material::kTable) {
        text = "a table";
      } else if (kind == Material::kConstant && it.GetD(key) != 0.0) {
        char number[48];
        *FormatG(number, it.GetD(key), 6) = '\0';
        text = number;
      }
    } else if (it.IsTable(key)) {
      text = "a table";
    } else if (it.GetB(key) && it.GetD(key) != 0.0 && !IsUnsetDouble(it.GetD(key))) {
      char number[48];
      *FormatG(number, it.GetD(key), 6) = '\0';
      text = number;
    }
    if (text.empty()) continue;
    held += (held.empty() ? "" : ", ") + std::string(value[1]) + " (" + text + ")";
  }
  if (held.empty()) return;
  LogNotCarried("ESARAD", "material", it.Name(),
                "values beyond a density, a specific heat and a conductivity: its " + held +
                    (held.find(", ") == std::string::npos ? " is" : " are") + " not written");
}

void CEsaradExporter::NoteOrthotropy(const MaterialIterator& it) {
  const char* first = Text(kThermalConductivity);
  const double k1 =
      it.PropExists(first) && it.GetPropertyKind(first) == 1 ? it.GetD(first) : 0.0;
  for (const char* further : kFurtherConductivities) {
    if (!it.PropExists(further) || it.GetPropertyKind(further) != 1) continue;
    if (it.GetD(further) == k1) continue;
    LogNotCarried("ESARAD", "material", it.Name(),
                  "conductivities that differ by direction: its bulk holds the first");
    return;
  }
}

void CEsaradExporter::WriteThicknesses(TextSink& out, FeModel& fe) {
  // A thickness the file cannot hold (none, not set, below 0) is left out,
  // named: the shells that take the property are written without one.
  ShellThickness held("ESARAD",
                      "it is not written, and the shells that take it are written without thick");
  PhysPropManager& manager = *fe.GetPhysPropManager();
  for (PhysPropIterator it(manager, 0); it.Index() < manager.Size(); ++it) {
    if (it.TypeName() != stSF::Get(kShellProperty)) continue;
    place_.Set("shell property", it.Name());
    double thickness = 0;
    if (!held.Written(it, "", thickness)) continue;
    const std::string name =
        names_.Claim(CleanOr(it.Name(), "shell property", "Thickness_", it.Id()), "thickness");
    out << "REAL " << name << " = " << thickness << ";\n";
    thicknessNames.emplace(it.Id(), name);
  }
}

void CEsaradExporter::WriteOpticals(TextSink& out, FeModel& fe) {
  SsmoManager& manager = *fe.GetSsmoManager();
  for (SsmoIterator it(&manager, 0); it.Index() < manager.Size(); ++it) {
    const bool plain = it.TypeName() == stSF::Get(kOpticalProperties);
    if (!plain && it.TypeName() != stSF::Get(kAdvancedOpticalProperties)) continue;
    place_.Set("optical property", it.Name());
    const std::string name =
        names_.Claim(CleanOr(it.Name(), "optical property", "Optical_", it.Id()), "optical");
    out << "OPTICAL " << name << " = [";
    const int* ids = plain ? kPlainOpticalValues : kAdvancedOpticalValues;
    for (int k = 0; k < 8; ++k) {
      const char* property = Text(ids[k]);
      if (k > 0) out << ", ";
      double value = 0.0;
      if (plain && k == 0) {
        // A plain object's emissivity is written as it comes.
        const double emissivity = HeldNumber(it, property, "ESARAD", "optical property",
                                             kUnsetDouble);
        if (IsUnsetDouble(emissivity)) {
          Brenn::LogWarning(FormatHostMessage(
              "Warning: optical property %s has no %s set; written as 0\n", it.Name().c_str(),
              property));
        }
        value = IsUnsetDouble(emissivity) ? 0.0 : emissivity;
      } else {
        // An object made without one of the values, or with it unset, has
        // none to write: 0 stands in its place.
        value = it.PropExists(property)
                    ? HeldNumber(it, property, "ESARAD", "optical property", kUnsetDouble)
                    : 0.0;
        if (IsUnsetDouble(value)) value = 0.0;
      }
      // Any other value is written as it stands (the file takes a signed
      // number); one outside 0 to 1, which no surface has, is said in the log.
      out << value;
      if (value < 0 || value > 1) {
        char text[48];
        *FormatG(text, value, 6) = '\0';
        Brenn::LogWarning(FormatHostMessage(
            "Warning: optical property %s: its %s is %s, %s; written as it stands\n",
            it.Name().c_str(), property, text, value < 0 ? "below 0" : "above 1"));
      }
    }
    out << "];\n";
    opticalNames.emplace(it.Id(), name);
    NoteOpticalsNotCarried(it, plain);
  }
}

void CEsaradExporter::NoteOpticalsNotCarried(const SsmoIterator& it, bool plain) {
  // Every set of the file has a solar band: an object without solar values
  // is written with the values it holds there (0 when none), and reads back
  // as one that defines them.
  const char* solar = Text(plain ? kPlainDefinesSolar : kAdvancedDefinesSolar);
  if (it.PropExists(solar) && !it.GetB(solar)) {
    LogNotCarried("ESARAD", "optical property", it.Name(),
                  "a set without solar values: its solar values are written as it holds them "
                  "(0 where it holds none) and read back as given");
  }
  const UncarriedValue index =
      Uncarried(it, Text(plain ? kPlainIndexOfRefraction : kAdvancedIndexOfRefraction));
  if (index.Held())
    LogNotCarried("ESARAD", "optical property", it.Name(),
                  UncarriedText("an index of refraction", index));
}

void CEsaradExporter::WriteShells(TextSink& out, FeModel& fe) {
  out.SetPrecision(8);
  ElementManager& elements = *fe.GetElementManager();
  for (int i = 0; i < elements.NumCollectors(); ++i) {
    CollectorPassRange range(elements, i);
    ElementIteratorColl& it = range.Iterator();
    place_.Set("collector", it.CollectorName());
    if (it.MeshCollectorName().empty()) {
      // An empty mesh collector has no shell; the walk goes on.
      if (!it.Done()) WriteElementCollector(out, fe, it);
      continue;
    }
    // A primitive is written from its collector's attributes, with or
    // without elements (an imported one has none).
    ++primitives_;
    if (!CanWritePrimitive(it)) {
      ++notWritten_;
      continue;
    }
    NameShapeWithoutArea(it, "ESARAD");
    std::string name = CleanOr(it.CollectorName(), "primitive", "Primitive_",
                               it.Done() ? it.CollectorIndex() + 1 : it.Id());
    if (IsPolygon(it)) {
      if (!WritePolygonFan(out, it, name)) ++notWritten_;
      continue;
    }
    name = names_.Claim(name, "primitive");
    out << "\nSHELL " << name << "; \n";
    shellNames.insert(name);
    WritePrimitive(out, fe, it, name);
  }
}

void CEsaradExporter::AddElementShell(int elementId) { elementShellIds.push_back(elementId); }

std::vector<std::string> CEsaradExporter::AssemblyMembers() const {
  // Element shells: non-negative ids sorted by the text of their names, the
  // few others kept as texts beside the primitive shells.
  std::vector<std::pair<std::uint64_t, int>> keyed;
  keyed.reserve(elementShellIds.size());
  std::set<std::string> texts = shellNames;
  for (int id : elementShellIds) {
    if (id >= 0)
      keyed.emplace_back(ElementNameKey(id), id);
    else
      texts.insert("Elem_" + std::to_string(id));
  }
  std::sort(keyed.begin(), keyed.end());
  std::vector<std::string> members;
  members.reserve(keyed.size() + texts.size());
  auto text = texts.begin();
  for (const auto& element : keyed) {
    std::string name = "Elem_" + std::to_string(element.second);
    while (text != texts.end() && *text < name) members.push_back(*text++);
    members.push_back(std::move(name));
  }
  members.insert(members.end(), text, texts.end());
  return members;
}

void CEsaradExporter::WriteAssembly(TextSink& out, const std::string& modelName) {
  // A union assigned to a shell of its own copies its members under that
  // shell's name; the model takes its members as they are. So a model of more
  // members than a statement takes is built up statement by statement, each
  // adding to what the model holds, and every shell keeps its name.
  const std::vector<std::string> members = AssemblyMembers();
  out << "\n\n" << modelName << " = ";
  std::size_t terms = 0;
  for (std::size_t k = 0; k < members.size(); ++k) {
    if (terms == kUnionSize) {
      out << ";\n" << modelName << " = " << modelName;
      terms = 1;
    }
    if (terms > 0) out << " + ";
    out << members[k];
    ++terms;
  }
  out << ";\n\n\nEND_MODEL\n";
}

void CEsaradExporter::WriteIntParam(TextSink& out, const char* key, int value) {
  out << "\t" << key << " = " << value << ",\n";
}

void CEsaradExporter::WriteRealParam(TextSink& out, const char* key, double value) {
  out << "\t" << key << " = " << value << ",\n";
}

void CEsaradExporter::WritePointParam(TextSink& out, const char* key,
                                      const std::vector<double>& value) {
  if (value.size() != 3) return;
  out << "\t" << key << " = [" << value[0] << ", " << value[1] << ", " << value[2] << "],\n";
}

}  // namespace BrennVorn
