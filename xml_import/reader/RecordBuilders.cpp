// Builders of the property records of a solution file: materials, physical
// properties, optical properties and beam sections.
#include <map>
#include <string>

#include "foundation/units/UnitSelector.h"
#include "import_model/model/TypedEntities.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/XMLConverter.h"

namespace BrennVorn {

using xmlimport::AsDouble;

namespace {

struct Stored {
  const char* pending;
  const char* stored;
  int code;
};

}  // namespace

const std::vector<xmlobjects::MaterialEntry>& xmlobjects::MaterialEntries() {
  static const std::vector<MaterialEntry> kEntries = {
      {"Specific Heat", "SpecificHeat", 23, 0},
      {"Thermal Conductivity", "ThermalConductivity", 21, 0},
      {"Phase Specific Heat", "PhaseSpecificHeat", 23, 0},
      {"Molar Mass", "MolarMass", -1, 0},
      {"Mass Density", "MassDensity", 4, 0},
      {"Latent Heat", "LatentHeat", 57, 0},
      {"Phase Temperature", "PhaseTemp", -1, 0},
      {"Phase Temperature Range", "PhaseTempRange", -1, 0},
      {"IR Scattering", "IrScatterCoeff", -1, 0},
      {"IR Extinction", "IrExtinctCoeff", -1, 0},
      {"Solar Scattering", "SolarScatterCoeff", -1, 0},
      {"Solar Extinction", "SolarExtinctCoeff", -1, 0},
      {"Electrical Resistivity", "ElecResist", -1, 0},
      {"Thermal Expansion", "ThermalExpansion", -1, 0},
      // The three directions of an orthotropic conductivity.
      {"Thermal Conductivity X", "ThermalConductivity", 21, 1},
      {"Thermal Conductivity Y", "ThermalConductivity2", 21, 1},
      {"Thermal Conductivity Z", "ThermalConductivity3", 21, 1},
      {"Gas Constant", "GasConstant", 23, 2},
      {"Specific Heat Constant Pressure", "SpecificHeat", 23, 2},
      {"Dynamic Viscosity", "DynamicVisc", 30, 2},
  };
  return kEntries;
}

// ---------------------------------------------------------------------------
// Materials

void XMLConverter::CreateMaterial(int id, const std::string& name, const std::string& type) {
  std::string cleanName = name;
  StripSeparators(cleanName);
  if (model_->materials.count(MaterialRecord(id)) != 0) {
    LeaveOut("Material",
             FormatHostMessage("Error: material %d \"%s\" at line %d: the id is given twice\n", id,
                               cleanName.c_str(), Parser().CurrentLine()));
    ClearPendingProperties();
    return;
  }
  MaterialRecord material(id, cleanName);
  const bool ortho = type == "ORTHO";
  const bool fluid = type == "LIQUID" || type == "GAS";
  if (type == "ISO") {
    material.SetType(MaterialRecord::kIsotropic);
  } else if (ortho) {
    material.SetType(MaterialRecord::kOrthotropic);
  } else if (fluid) {
    material.SetType(MaterialRecord::kFluid);
  } else {
    BRENN_XML_LOG("Error parsing material %s, unrecognized type %s\n", cleanName.c_str(),
                  type.c_str());
    LeaveOutCurrent("Material");
    ClearPendingProperties();
    return;
  }

  PropertyBag& bag = material.GetProperties();
  // The description is text: it goes with the record, never among the values.
  StoreDescription(bag);
  for (const xmlobjects::MaterialEntry& entry : xmlobjects::MaterialEntries()) {
    if ((entry.only == 1 && !ortho) || (entry.only == 2 && !fluid)) continue;
    const auto found = pending_.find(entry.fileName);
    if (found == pending_.end()) continue;
    if (std::string(entry.fileName) == "Molar Mass") {
      double value = 0;
      if (!Brenn::ParseDouble(found->second.text, value) || !(value > 0)) {
        pending_.erase(found);
        continue;
      }
    }
    if (found->second.kind == PendingProperty::kConstant &&
        !CheckNumbers(entry.fileName, found->second, false)) {
      pending_.erase(found);
      continue;
    }
    SetMaterialProperty(bag, entry.hostName, kField, found->second, entry.unitKind);
    // Stored under another name: the entry itself goes.
    pending_.erase(entry.fileName);
  }
  // The rest keep their file names.
  while (!pending_.empty()) {
    const auto first = pending_.begin();
    const std::string restName = first->first;
    if (first->second.kind != PendingProperty::kConstant ||
        CheckNumbers(restName, first->second, false))
      SetMaterialProperty(bag, restName, kField, first->second, -1);
    pending_.erase(restName);
  }
  model_->materials.insert(std::move(material));
  ClearPendingProperties();
}

void XMLConverter::SetMaterialProperty(PropertyBag& bag, const std::string& storedName, int code,
                                       const PendingProperty& entry, int unitKind) {
  switch (entry.kind) {
    case PendingProperty::kConstant:
      bag.SetDouble(storedName, AsDouble(entry.text) / Brenn::UnitSelector::Get().Factor(unitKind));
      break;
    case PendingProperty::kTable: {
      const int tableId = CreatePropertyTable(storedName, code, entry, unitKind, 0);
      if (tableId > 0) bag.SetReference(storedName, tableId, PropertyBag::kTableRef);
      break;
    }
    default:
      xmlimport::ReportTypeMismatch(storedName, "field");
      break;
  }
}

// ---------------------------------------------------------------------------
// Physical and optical properties

void XMLConverter::StorePending(PropertyBag& bag, const std::string& name,
                                const std::string& storedName, int code, int unitKind,
                                int tableFlag) {
  const auto found = pending_.find(name);
  if (found == pending_.end()) return;
  StoreTyped(bag, storedName, code, found->second, unitKind, tableFlag);
  pending_.erase(found);
}

void XMLConverter::StoreDescription(PropertyBag& bag) {
  StorePending(bag, kDescription, kDescription, kMultiString, -1, 1);
}

void XMLConverter::CreatePhysicalProperty(int id, const std::string& name,
                                          const std::string& type) {
  struct Kind {
    const char* type;
    int kind;
    std::vector<Stored> entries;
  };
  static const Kind kKinds[] = {
      {"Concentrated Mass", 1, {{"Mass", "mass", kDouble}, {"Diameter", "diameter", kDouble}}},
      {"Beam", 2, {{"Mass", "nonstructural mass", kDouble}}},
      {"Thin Shell",
       3,
       {{"Thickness", "element thickness", kDouble},
        {"Specify Non-Structural Mass", "nonstructural mass control", kBool},
        {"Mass", "nonstructural mass", kDouble},
        {"Material", "nonstructural mass material", kMaterialId}}},
      {"Multi-Layer Shell Uniform",
       5,
       {{"Total Thickness", "total thickness", kDouble},
        {"Number of Layers", "number of layers", kInteger}}},
      {"Multi-Layer Shell Non-Uniform", 6, {{"Layers", "layers", kIntArray}}},
      {"Null Shell", 4, {}},
  };
  for (const Kind& kind : kKinds) {
    if (type != kind.type) continue;
    PhysicalRecord record(id, name);
    record.SetKind(kind.kind);
    StoreDescription(record.GetProperties());
    for (const Stored& entry : kind.entries)
      StorePending(record.GetProperties(), entry.pending, entry.stored, entry.code, -1, 1);
    model_->physicals.insert(std::move(record));
    DropUnreadProperties();
    return;
  }
  BRENN_XML_LOG("Error parsing ppt %s, unrecognized type %s\n", name.c_str(), type.c_str());
  LeaveOutCurrent("PhysicalPropertyTable");
  ClearPendingProperties();
}

namespace {

// Tables of optical properties are handed over with flag 0, every other value
// with flag 1.
int OpticalTableFlag(int code) {
  return code == XMLConverter::kField || code == XMLConverter::kTable ? 0 : 1;
}

}  // namespace

void XMLConverter::CreateOpticalProperty(int id, const std::string& name,
                                         const std::string& /*type*/) {
  if (version_ == "5") {
    CreateLegacyOpticalProperty(id, name);
    return;
  }
  OpticalProperties optical(id, name);
  StoreDescription(optical.GetProperties());
  StorePending(optical.GetProperties(), "Emissivity", "emissivity", kField, -1,
               OpticalTableFlag(kField));
  model_->opticals.insert(std::move(optical));
  DropUnreadProperties();
}

void XMLConverter::CreateLegacyOpticalProperty(int id, const std::string& name) {
  static const Stored kGeneral[] = {
      {"General Infrared Emissivity", "Infrared Emissivity", kField},
      {"General Infrared Specular Reflectivity", "Infrared Specular Reflectivity", kDouble},
      {"General Infrared Transmissivity", "Infrared Transparency", kDouble},
      {"General Infrared Diffuse Reflectivity", "Infrared Diffuse Reflectivity", kDouble},
      {"General Define Solar Properties", "Define Solar Properties", kBool},
      {"General Solar Absorptivity", "Solar Absorptivity", kDouble},
      {"General Solar Specular Reflectivity", "Solar Specular Reflectivity", kDouble},
      {"General Solar Transmissivity", "Solar Transparency", kDouble},
      {"General Solar Diffuse Reflectivity", "Solar Diffuse Reflectivity", kDouble},
      {"Index of Refraction", "Index of Refraction", kDouble},
  };
  static const Stored kDiffuse[] = {
      {"Emissivity", "Infrared Emissivity", kField},
      {"Diffuse Define Solar Properties", "Define Solar Properties", kBool},
      {"Diffuse Solar Absorptivity", "Solar Absorptivity", kDouble},
  };
  AdvancedOpticalProperties optical(id, name);
  StoreDescription(optical.GetProperties());
  const PendingProperty* surface = FindPending("Surface Properties");
  const bool general = surface && xmlimport::AsInt(surface->text) != 0;
  const auto store = [&](const auto& entries) {
    for (const Stored& entry : entries)
      StorePending(optical.GetProperties(), entry.pending, entry.stored, entry.code, -1,
                   OpticalTableFlag(entry.code));
  };
  if (general)
    store(kGeneral);
  else
    store(kDiffuse);
  model_->advancedOpticals.insert(std::move(optical));
  DropUnreadProperties();
}

void XMLConverter::CreateAdvancedOpticalProperty(int id, const std::string& name,
                                                 const std::string& /*type*/) {
  static const Stored kEntries[] = {
      {"Infrared Emissivity", nullptr, kField},
      {"Infrared Specular Reflectivity", nullptr, kField},
      {"Infrared Transparency", nullptr, kField},
      {"Infrared Diffuse Reflectivity", nullptr, kDouble},
      {"Define Solar Properties", nullptr, kBool},
      {"Solar Absorptivity", nullptr, kField},
      {"Solar Specular Reflectivity", nullptr, kField},
      {"Solar Transparency", nullptr, kField},
      {"Solar Diffuse Reflectivity", nullptr, kDouble},
      {"Index of Refraction", nullptr, kDouble},
      {"Type", nullptr, kInteger},
      {"Infrared Specify Method", nullptr, kInteger},
      {"Infrared Diffuse Bi-Directional Reflectance", nullptr, kField},
      {"Solar Specify Method", nullptr, kInteger},
      {"Solar Diffuse Bi-Directional Reflectance", nullptr, kField},
      {"Non Gray Emissivity", nullptr, kField},
      {"Non Gray Specular Reflectivity", nullptr, kField},
      {"Non Gray Transparency", nullptr, kField},
  };
  AdvancedOpticalProperties optical(id, name);
  StoreDescription(optical.GetProperties());
  for (const Stored& entry : kEntries)
    StorePending(optical.GetProperties(), entry.pending, entry.pending, entry.code, -1,
                 OpticalTableFlag(entry.code));
  model_->advancedOpticals.insert(std::move(optical));
  DropUnreadProperties();
}

// ---------------------------------------------------------------------------
// Beam sections

namespace {

// How a section type's dimensions are found: copied from pending dimensions, or
// computed from the plain tube and bar dimensions.
enum class Dimensions { kCopied, kRectangularTube, kRoundTube, kCircular, kNotImported };

struct SectionShape {
  const char* type;
  const char* shape;
  Dimensions dimensions;
  std::vector<std::pair<const char*, const char*>> copied;
};

const SectionShape kSectionShapes[] = {
    {"Rectangular Tube", "Box", Dimensions::kRectangularTube, {}},
    {"Round Tube", "Tube", Dimensions::kRoundTube, {}},
    {"Channel", nullptr, Dimensions::kNotImported, {}},
    {"Hat", nullptr, Dimensions::kNotImported, {}},
    {"Wide Flange", nullptr, Dimensions::kNotImported, {}},
    {"Circular", "Rod", Dimensions::kCircular, {}},
    {"Rectangular", "BAR", Dimensions::kCopied, {{"Width", "w"}, {"Height", "h"}}},
    {"User Defined", nullptr, Dimensions::kNotImported, {}},
    {"ROD", "Rod", Dimensions::kCopied, {{"DIM1", "r"}}},
    {"TUBE", "Tube", Dimensions::kCopied, {{"DIM1", "ro"}, {"DIM2", "ri"}}},
    {"TUBEI", "Thermal-Tube1", Dimensions::kCopied, {{"R", "ri"}, {"T", "t"}}},
    {"BAR", "Bar", Dimensions::kCopied, {{"DIM1", "w"}, {"DIM2", "h"}}},
    {"BOX",
     "Box",
     Dimensions::kCopied,
     {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "ttb"}, {"DIM4", "tss"}}},
    {"BOX1",
     "Box1",
     Dimensions::kCopied,
     {{"DIM1", "w"},
      {"DIM2", "h"},
      {"DIM3", "tt"},
      {"DIM4", "tb"},
      {"DIM5", "tr"},
      {"DIM6", "tl"}}},
    {"BOXI", "Thermal-Box1", Dimensions::kCopied, {{"DIM1", "hi"}, {"DIM2", "wi"}, {"T", "tw"}}},
    {"I",
     "I",
     Dimensions::kCopied,
     {{"DIM1", "h"},
      {"DIM2", "wbf"},
      {"DIM3", "wtf"},
      {"DIM4", "tw"},
      {"DIM5", "tbf"},
      {"DIM6", "ttf"}}},
    {"T", "T", Dimensions::kCopied, {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "tf"}, {"DIM4", "tw"}}},
    {"CHAN",
     "Chan",
     Dimensions::kCopied,
     {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "tf"}, {"DIM4", "tw"}}},
    {"HATS",
     "Ansys-Hat",
     Dimensions::kCopied,
     {{"DIM1", "wlb"},
      {"DIM2", "wrb"},
      {"DIM3", "wh"},
      {"DIM4", "h"},
      {"t1", "tlb"},
      {"t2", "trb"},
      {"t3", "th"},
      {"t4", "tls"},
      {"t5", "trs"}}},
    {"H", "H", Dimensions::kCopied, {{"DIM1", "w"}, {"DIM2", "tf"}, {"DIM3", "h"}, {"DIM4", "tw"}}},
    {"L",
     "L",
     Dimensions::kCopied,
     {{"DIM1", "lh"}, {"DIM2", "lv"}, {"DIM3", "th"}, {"DIM4", "tv"}}},
    {"Z",
     "Ansys-Z",
     Dimensions::kCopied,
     {{"W1", "wbf"}, {"W2", "wtf"}, {"W3", "h"}, {"t1", "tbf"}, {"t2", "ttf"}, {"t3", "tw"}}},
    {"HEXA", "Hexa", Dimensions::kCopied, {{"DIM1", "ws"}, {"DIM2", "w"}, {"DIM3", "h"}}},
    {"CROSS",
     "Cross",
     Dimensions::kCopied,
     {{"DIM1", "wb"}, {"DIM2", "tv"}, {"DIM3", "h"}, {"DIM4", "th"}}},
    {"TRAPEZE", "Trapezoidal", Dimensions::kCopied, {{"a", "wb"}, {"b", "h"}, {"c", "wt"}}},
    {"Polygon",
     "Polygon",
     Dimensions::kCopied,
     {{"NumberSides", "n"}, {"SideLength", "l"}, {"WallThickness", "t"}}},
    {"User Defined Properties",
     "Key In",
     Dimensions::kCopied,
     {{"SolidArea", "Solid Area"},
      {"FluidArea", "Fluid Area"},
      {"ExternalPerimeter", "External Perimeter"},
      {"WettedPerimeter", "Wetted Perimeter"}}},
};

}  // namespace

void XMLConverter::CreateBeamSection(int id, const std::string& name, const std::string& type) {
  const SectionShape* shape = nullptr;
  for (const SectionShape& candidate : kSectionShapes) {
    if (type == candidate.type) {
      shape = &candidate;
      break;
    }
  }
  if (!shape) {
    BRENN_XML_LOG("Error, %s has unknown beam cross section type %s\n", name.c_str(), type.c_str());
    LeaveOutCurrent("BeamCrossSection");
  } else if (shape->dimensions == Dimensions::kNotImported) {
    BRENN_XML_LOG("Warning, Unable to import beam section %s\n", name.c_str());
    LeaveOutCurrent("BeamCrossSection");
  } else {
    SectionRecord section(id, name);
    section.SetShape(shape->shape);
    PropertyBag& bag = section.GetProperties();
    StorePending(bag, "CrossSectionalArea", "Area", kDouble, -1, 1);
    // An input of the computed dimensions that is absent counts as 0; one whose
    // text is no number is left out (told once), and so is what it computes.
    std::map<std::string, bool> inputRead;
    const auto input = [&](const char* dimension, double& value) {
      value = 0;
      const PendingProperty* found = FindPending(dimension);
      if (!found) return true;
      const auto checked = inputRead.emplace(dimension, false);
      if (checked.second) checked.first->second = CheckNumbers(dimension, *found, false);
      value = AsDouble(found->text);
      return checked.first->second;
    };
    double a = 0, b = 0;
    switch (shape->dimensions) {
      case Dimensions::kRectangularTube:
        if (input("WallThickness", a)) {
          bag.SetDouble("ttb", a);
          bag.SetDouble("tss", a);
        }
        if (input("Height", a)) bag.SetDouble("h", a);
        if (input("Width", a)) bag.SetDouble("w", a);
        break;
      case Dimensions::kRoundTube:
        if (FindPending("OuterDiameter") && input("OuterDiameter", a)) {
          bag.SetDouble("ro", a * 0.5);
          if (input("WallThickness", b)) bag.SetDouble("ri", a * 0.5 - b);
        }
        break;
      case Dimensions::kCircular:
        if (input("OuterDiameter", a)) bag.SetDouble("r", a * 0.5);
        break;
      default:
        for (const auto& [dimension, key] : shape->copied)
          StorePending(bag, dimension, key, kDouble, -1, 1);
        break;
    }
    // The file gives every dimension of a section; those its shape does not
    // take go with the rest.
    model_->sections.insert(std::move(section));
  }
  ClearPendingProperties();
}

}  // namespace BrennVorn
