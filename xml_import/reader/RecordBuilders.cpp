// Builders of the property records of a solution file: materials, physical
// properties, optical properties and beam sections.
#include <map>
#include <string>

#include "foundation/units/UnitSelector.h"
#include "import_model/model/TypedEntities.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/ObjectTables.h"
#include "xml_import/reader/RecordReader.h"

namespace BrennVorn {

using xmlimport::RecordReader;

// Edits the text in place. The listed characters are tab, line feed, carriage return, colon and
// semicolon; a space is not among them, so the words of a name stay apart.
void StripSeparators(std::string& text) { Brenn::RemoveCharsOf(text, "\t\n\r:;"); }

using xmlimport::AsDouble;

using xmlobjects::RecordEntry;

// Each row gives the name in the file, the name in the property bag, the unit kind handed to the
// unit conversion, and which materials it serves: 0 for every type, 1 for ORTHO only, 2 for LIQUID
// and GAS only. CreateMaterial walks the rows in this order. Two rows may share a bag name: a
// fluid that has both "Specific Heat" and "Specific Heat Constant Pressure" sets "SpecificHeat"
// twice, the latter second.
const std::vector<xmlobjects::MaterialEntry>& xmlobjects::MaterialEntries() {
  // Built on the first call and kept for the life of the program, so callers may hold references
  // to the rows.
  static const std::vector<MaterialEntry> kEntries = {
      {"Specific Heat", "SpecificHeat", 23, 0},
      {"Thermal Conductivity", "ThermalConductivity", 21, 0},
      {"Phase Specific Heat", "PhaseSpecificHeat", 23, 0},
      {"Molar Mass", "MolarMass", -1, 0},
      {"Mass Density", "MassDensity", -1, 0},
      {"Latent Heat", "LatentHeat", -1, 0},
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
      {"Dynamic Viscosity", "DynamicVisc", -1, 2},
  };
  return kEntries;
}

// ---------------------------------------------------------------------------
// Materials

void RecordReader::CreateMaterial(int id, const std::string& name, const std::string& type) {
  // The cleaned copy is what the record and the messages below carry; the caller's string stays as
  // it was.
  std::string cleanName = name;
  StripSeparators(cleanName);
  // The probe record carries nothing but the id. The test comes before any property is handled,
  // because SetMaterialProperty can create tables in the model, and those would be left behind by
  // a material that is then refused.
  if (model_->materials.count(MaterialRecord(id)) != 0) {
    LeaveOut("Material",
             FormatHostMessage("Error: material %d \"%s\" at line %d: the id is given twice\n", id,
                               cleanName.c_str(), Parser().CurrentLine()));
    // The pending properties are shared state of the whole read, so each way out of this builder
    // has to leave them empty; otherwise this material's values would still be there afterwards.
    ClearPendingProperties();
    return;
  }
  MaterialRecord material(id, cleanName);
  // These two flags also choose the table rows further down. An ISO material sets neither and so
  // takes only the rows marked 0.
  const bool ortho = type == "ORTHO";
  const bool fluid = type == "LIQUID" || type == "GAS";
  if (type == "ISO") {
    material.SetType(MaterialRecord::kIsotropic);
  } else if (ortho) {
    material.SetType(MaterialRecord::kOrthotropic);
  } else if (fluid) {
    material.SetType(MaterialRecord::kFluid);
  } else {
    // The type texts are compared exactly, so "iso" in lower case ends here too. Nothing has been
    // stored in the model at this point.
    BRENN_XML_ERROR("Error parsing material %s, unrecognized type %s\n", cleanName.c_str(),
                    type.c_str());
    LeaveOutCurrent("Material");
    ClearPendingProperties();
    return;
  }

  // This refers into the local record, so it must not be used once the record has been moved into
  // the model.
  PropertyBag& bag = material.GetProperties();
  // The description is text: it goes with the record, never among the values.
  properties_.StoreDescription(bag);
  // First pass: known names are stored under their bag names with their unit kinds. Every entry
  // handled here is also erased from the pending ones, since whatever remains is stored again by
  // the second pass under its file name.
  for (const xmlobjects::MaterialEntry& entry : xmlobjects::MaterialEntries()) {
    // A row skipped here leaves its entry pending. "Dynamic Viscosity" on an ISO material is
    // therefore not lost: the second pass stores it as "Dynamic Viscosity" instead of
    // "DynamicVisc", with unit kind -1.
    if ((entry.only == 1 && !ortho) || (entry.only == 2 && !fluid)) continue;
    const auto found = pending_.find(entry.fileName);
    if (found == pending_.end()) continue;
    // A molar mass counts only when it is a number above zero. Written as !(value > 0), the test
    // turns away 0, negative values and NaN alike. The entry is erased, not just skipped, so that
    // the second pass cannot store it after all.
    if (std::string(entry.fileName) == "Molar Mass") {
      double value = 0;
      if (!Brenn::ParseDouble(found->second.text, value) || !(value > 0)) {
        pending_.erase(found);
        continue;
      }
    }
    // Only constants have a single text to check here. Tables and arrays go on to
    // SetMaterialProperty, which builds the one and reports the other.
    if (found->second.kind == PendingProperty::kConstant &&
        !properties_.CheckNumbers(entry.fileName, found->second, false)) {
      pending_.erase(found);
      continue;
    }
    // The type code matters only for a table; a constant is always stored as a double.
    SetMaterialProperty(bag, entry.hostName, kField, found->second, entry.unitKind);
    // Stored under another name: the entry itself goes.
    pending_.erase(entry.fileName);
  }
  // The rest keep their file names.
  while (!pending_.empty()) {
    // Every turn erases the entry it took, whether or not it was stored, and that is what ends the
    // loop.
    const auto first = pending_.begin();
    // A copy is taken because the map entry owns the key, and the name is still needed for the
    // erase below.
    const std::string restName = first->first;
    if (first->second.kind != PendingProperty::kConstant ||
        properties_.CheckNumbers(restName, first->second, false))
      SetMaterialProperty(bag, restName, kField, first->second, -1);
    pending_.erase(restName);
  }
  // The result of the insert needs no test, as the id was found to be free at the top.
  model_->materials.insert(std::move(material));
  // The loop has already emptied the pending entries; this call also clears the names marked as
  // read.
  ClearPendingProperties();
}

// Stores one value under storedName. A constant is converted from the file's units and kept in the
// bag itself; a table becomes a property table of its own, and the bag holds only a reference to
// it. An array is reported and nothing is stored.
void RecordReader::SetMaterialProperty(PropertyBag& bag, const std::string& storedName, int code,
                                       const PendingProperty& entry, int unitKind) {
  switch (entry.kind) {
    case PendingProperty::kConstant:
      bag.SetDouble(storedName, Brenn::UnitSelector::Get().FromFile(AsDouble(entry.text), unitKind));
      break;
    case PendingProperty::kTable: {
      const int tableId = properties_.CreatePropertyTable(storedName, code, entry, unitKind, 0);
      // An id of 0 or below means there is no table to point to, and the property is then simply
      // absent from the bag.
      if (tableId > 0) bag.SetReference(storedName, tableId, PropertyBag::kTableRef);
      break;
    }
    default:
      // The message carries the stored name, so a bad "Phase Temperature" is reported as
      // "PhaseTemp".
      ReportTypeMismatch(storedName, "field", entry.line);
      break;
  }
}

// ---------------------------------------------------------------------------
// Physical and optical properties

const std::vector<xmlobjects::PhysicalKind>& xmlobjects::PhysicalKinds() {
  using C = xmlimport::ValueCodes;
  // Each row pairs a type text with its kind number and the properties it takes. The same file
  // name can go to different places: "Mass" becomes "mass" for a concentrated mass, but
  // "nonstructural mass" for a beam or thin shell. Rows are found by their text, so their order
  // need not follow the kind numbers.
  static const std::vector<PhysicalKind> kKinds = {
      {"Concentrated Mass",
       1,
       {{"Mass", "mass", C::kDouble}, {"Diameter", "diameter", C::kDouble}}},
      {"Beam", 2, {{"Mass", "nonstructural mass", C::kDouble}}},
      {"Thin Shell",
       3,
       {{"Thickness", "element thickness", C::kDouble},
        {"Specify Non-Structural Mass", "nonstructural mass control", C::kBool},
        {"Mass", "nonstructural mass", C::kDouble},
        {"Material", "nonstructural mass material", C::kMaterialId}}},
      {"Multi-Layer Shell Uniform",
       5,
       {{"Total Thickness", "total thickness", C::kDouble},
        {"Number of Layers", "number of layers", C::kInteger}}},
      {"Multi-Layer Shell Non-Uniform", 6, {{"Layers", "layers", C::kIntArray}}},
      {"Null Shell", 4, {}},
  };
  return kKinds;
}

// Finds the row for the type, stores the properties that row lists and files the record. The
// function returns from inside the loop on a match, so the code after the loop runs only for an
// unknown type.
void RecordReader::CreatePhysicalProperty(int id, const std::string& name,
                                          const std::string& type) {
  for (const xmlobjects::PhysicalKind& kind : xmlobjects::PhysicalKinds()) {
    if (type != kind.type) continue;
    PhysicalRecord record(id, name);
    record.SetKind(kind.kind);
    // Stored first, so that the description does not count as unread when the leftovers are
    // reported.
    properties_.StoreDescription(record.GetProperties());
    for (const RecordEntry& entry : kind.entries)
      properties_.StorePending(record.GetProperties(), entry.fileName, entry.stored, entry.code, -1,
                               1);
    // The insert itself finds a repeated id: it refuses the new record and the first one stays.
    // The message uses the parameters, since the record has been moved from.
    if (!model_->physicals.insert(std::move(record)).second)
      LeaveOutTwice("PhysicalPropertyTable", "physical property", id, name);
    // Anything this kind has no row for is named and counted here, such as a "Diameter" given for
    // a "Beam". A "Null Shell" lists no properties, so that holds for whatever it has beside its
    // description.
    DropUnreadProperties();
    return;
  }
  BRENN_XML_ERROR("Error parsing ppt %s, unrecognized type %s\n", name.c_str(), type.c_str());
  LeaveOutCurrent("PhysicalPropertyTable");
  // The whole record is left out, so its properties are dropped without a message for each one.
  ClearPendingProperties();
}

namespace {

// Tables of optical properties are handed over with flag 0, every other value
// with flag 1.
int OpticalTableFlag(int code) {
  // The condition groups as (field or table) ? 0 : 1, so kField gives 0 and kDouble gives 1.
  return code == xmlimport::ValueCodes::kField || code == xmlimport::ValueCodes::kTable ? 0 : 1;
}

}  // namespace

// Used for files of any version but "5". Only the emissivity changes its name on the way, and it
// is also the only row typed as a field.
const std::vector<RecordEntry>& xmlobjects::OpticalEntries() {
  using C = xmlimport::ValueCodes;
  // Beside its emissivity, a plain optical property keeps the general and
  // diffuse surface values the writer gives it, under their own names.
  static const std::vector<RecordEntry> kEntries = {
      {"Emissivity", "emissivity", C::kField},
      {"Surface Properties", "Surface Properties", C::kInteger},
      {"General Infrared Emissivity", "General Infrared Emissivity", C::kDouble},
      {"General Infrared Specular Reflectivity", "General Infrared Specular Reflectivity",
       C::kDouble},
      {"General Infrared Transmissivity", "General Infrared Transmissivity", C::kDouble},
      {"General Infrared Diffuse Reflectivity", "General Infrared Diffuse Reflectivity",
       C::kDouble},
      {"General Define Solar Properties", "General Define Solar Properties", C::kBool},
      {"General Solar Absorptivity", "General Solar Absorptivity", C::kDouble},
      {"General Solar Specular Reflectivity", "General Solar Specular Reflectivity", C::kDouble},
      {"General Solar Transmissivity", "General Solar Transmissivity", C::kDouble},
      {"General Solar Diffuse Reflectivity", "General Solar Diffuse Reflectivity", C::kDouble},
      {"Index of Refraction", "Index of Refraction", C::kDouble},
      {"Diffuse Define Solar Properties", "Diffuse Define Solar Properties", C::kBool},
      {"Diffuse Solar Absorptivity", "Diffuse Solar Absorptivity", C::kDouble},
  };
  return kEntries;
}

// Used for version "5" when "Surface Properties" is not zero. The stored names are those an
// advanced optical property uses: "General" is dropped and "Transmissivity" becomes
// "Transparency". They must stay in step with AdvancedOpticalEntries, because both kinds of record
// end up in the same collection.
const std::vector<RecordEntry>& xmlobjects::LegacyGeneralOpticalEntries() {
  using C = xmlimport::ValueCodes;
  static const std::vector<RecordEntry> kEntries = {
      {"General Infrared Emissivity", "Infrared Emissivity", C::kField},
      {"General Infrared Specular Reflectivity", "Infrared Specular Reflectivity", C::kDouble},
      {"General Infrared Transmissivity", "Infrared Transparency", C::kDouble},
      {"General Infrared Diffuse Reflectivity", "Infrared Diffuse Reflectivity", C::kDouble},
      {"General Define Solar Properties", "Define Solar Properties", C::kBool},
      {"General Solar Absorptivity", "Solar Absorptivity", C::kDouble},
      {"General Solar Specular Reflectivity", "Solar Specular Reflectivity", C::kDouble},
      {"General Solar Transmissivity", "Solar Transparency", C::kDouble},
      {"General Solar Diffuse Reflectivity", "Solar Diffuse Reflectivity", C::kDouble},
      {"Index of Refraction", "Index of Refraction", C::kDouble},
  };
  return kEntries;
}

// The counterpart for a "Surface Properties" value that is zero or absent. Its three values land
// under names the general table also fills, so only one of the two tables may be applied to a
// record.
const std::vector<RecordEntry>& xmlobjects::LegacyDiffuseOpticalEntries() {
  using C = xmlimport::ValueCodes;
  static const std::vector<RecordEntry> kEntries = {
      {"Emissivity", "Infrared Emissivity", C::kField},
      {"Diffuse Define Solar Properties", "Define Solar Properties", C::kBool},
      {"Diffuse Solar Absorptivity", "Solar Absorptivity", C::kDouble},
  };
  return kEntries;
}

// The stored name is null in every row, because these properties keep their file names. Code that
// walks this table has to pass fileName in both places, as CreateAdvancedOpticalProperty does.
const std::vector<RecordEntry>& xmlobjects::AdvancedOpticalEntries() {
  using C = xmlimport::ValueCodes;
  static const std::vector<RecordEntry> kEntries = {
      {"Infrared Emissivity", nullptr, C::kField},
      {"Infrared Specular Reflectivity", nullptr, C::kField},
      {"Infrared Transparency", nullptr, C::kField},
      {"Infrared Diffuse Reflectivity", nullptr, C::kDouble},
      {"Define Solar Properties", nullptr, C::kBool},
      {"Solar Absorptivity", nullptr, C::kField},
      {"Solar Specular Reflectivity", nullptr, C::kField},
      {"Solar Transparency", nullptr, C::kField},
      {"Solar Diffuse Reflectivity", nullptr, C::kDouble},
      {"Index of Refraction", nullptr, C::kDouble},
      {"Type", nullptr, C::kInteger},
      {"Infrared Specify Method", nullptr, C::kInteger},
      {"Infrared Diffuse Bi-Directional Reflectance", nullptr, C::kField},
      {"Solar Specify Method", nullptr, C::kInteger},
      {"Solar Diffuse Bi-Directional Reflectance", nullptr, C::kField},
      {"Non Gray Emissivity", nullptr, C::kField},
      {"Non Gray Specular Reflectivity", nullptr, C::kField},
      {"Non Gray Transparency", nullptr, C::kField},
  };
  return kEntries;
}

void RecordReader::CreateOpticalProperty(int id, const std::string& name,
                                         const std::string& /*type*/) {
  // The version is compared as text. Such records become advanced optical properties and go to
  // that collection, not to the plain one.
  if (header_.Version() == "5") {
    CreateLegacyOpticalProperty(id, name);
    return;
  }
  OpticalProperties optical(id, name);
  properties_.StoreDescription(optical.GetProperties());
  // An entry's code also decides its flag: the emissivity is passed with 0, the rest of this table
  // with 1.
  for (const RecordEntry& entry : xmlobjects::OpticalEntries())
    properties_.StorePending(optical.GetProperties(), entry.fileName, entry.stored, entry.code, -1,
                             OpticalTableFlag(entry.code));
  if (!model_->opticals.insert(std::move(optical)).second)
    LeaveOutTwice("OpticalProperty", "optical property", id, name);
  // Runs for a refused duplicate as well, so its unknown names are still reported and nothing
  // stays pending.
  DropUnreadProperties();
}

// Turns a plain optical property of a version "5" file into an advanced one, taking its values
// from either the general or the diffuse set.
void RecordReader::CreateLegacyOpticalProperty(int id, const std::string& name) {
  AdvancedOpticalProperties optical(id, name);
  properties_.StoreDescription(optical.GetProperties());
  // Looking the entry up marks it as read. It is never stored, so without that mark
  // DropUnreadProperties would report it as unknown.
  const PendingProperty* surface = FindPending("Surface Properties");
  // Any number but zero selects the general set; without the entry the diffuse set applies.
  const bool general = surface && xmlimport::AsInt(surface->text) != 0;
  const auto store = [&](const auto& entries) {
    for (const RecordEntry& entry : entries)
      properties_.StorePending(optical.GetProperties(), entry.fileName, entry.stored, entry.code,
                               -1, OpticalTableFlag(entry.code));
  };
  // Values of the set not chosen stay pending and are reported at the end. With "Surface
  // Properties" 1, for example, a plain "Emissivity" is named as unread, while "General Infrared
  // Emissivity" is stored.
  if (general)
    store(xmlobjects::LegacyGeneralOpticalEntries());
  else
    store(xmlobjects::LegacyDiffuseOpticalEntries());
  // The id has to be free among the advanced optical properties, which share this collection. A
  // clash is still counted under "OpticalProperty", the element the record came from.
  if (!model_->advancedOpticals.insert(std::move(optical)).second)
    LeaveOutTwice("OpticalProperty", "optical property", id, name);
  DropUnreadProperties();
}

// Works as the plain builder does, but with the advanced table and collection, and without regard
// to the file's version.
void RecordReader::CreateAdvancedOpticalProperty(int id, const std::string& name,
                                                 const std::string& /*type*/) {
  AdvancedOpticalProperties optical(id, name);
  properties_.StoreDescription(optical.GetProperties());
  for (const RecordEntry& entry : xmlobjects::AdvancedOpticalEntries())
    properties_.StorePending(optical.GetProperties(), entry.fileName, entry.fileName, entry.code,
                             -1, OpticalTableFlag(entry.code));
  if (!model_->advancedOpticals.insert(std::move(optical)).second)
    LeaveOutTwice("AdvancedOpticalProperty", "advanced optical property", id, name);
  DropUnreadProperties();
}

// ---------------------------------------------------------------------------
// Beam sections

const std::vector<xmlobjects::SectionShape>& xmlobjects::SectionShapes() {
  // Each row gives the type text, the shape name, how the dimensions are found, and the pairs of
  // file name and stored key for those copied as they are. Types that cannot be imported have a
  // null shape name. Several types may share a shape: "Rectangular Tube" computes the same four
  // keys of "Box" that "BOX" copies.
  static const std::vector<SectionShape> kShapes = {
      {"Rectangular Tube", "Box", SectionDimensions::kRectangularTube, {}},
      {"Round Tube", "Tube", SectionDimensions::kRoundTube, {}},
      {"Channel", nullptr, SectionDimensions::kNotImported, {}},
      {"Hat", nullptr, SectionDimensions::kNotImported, {}},
      {"Wide Flange", nullptr, SectionDimensions::kNotImported, {}},
      {"Circular", "Rod", SectionDimensions::kCircular, {}},
      {"Rectangular", "BAR", SectionDimensions::kCopied, {{"Width", "w"}, {"Height", "h"}}},
      {"User Defined", nullptr, SectionDimensions::kNotImported, {}},
      {"ROD", "Rod", SectionDimensions::kCopied, {{"DIM1", "r"}}},
      {"TUBE", "Tube", SectionDimensions::kCopied, {{"DIM1", "ro"}, {"DIM2", "ri"}}},
      {"TUBEI", "Thermal-Tube1", SectionDimensions::kCopied, {{"R", "ri"}, {"T", "t"}}},
      {"BAR", "Bar", SectionDimensions::kCopied, {{"DIM1", "w"}, {"DIM2", "h"}}},
      {"BOX",
       "Box",
       SectionDimensions::kCopied,
       {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "ttb"}, {"DIM4", "tss"}}},
      {"BOX1",
       "Box1",
       SectionDimensions::kCopied,
       {{"DIM1", "w"},
        {"DIM2", "h"},
        {"DIM3", "tt"},
        {"DIM4", "tb"},
        {"DIM5", "tr"},
        {"DIM6", "tl"}}},
      {"BOXI",
       "Thermal-Box1",
       SectionDimensions::kCopied,
       {{"DIM1", "hi"}, {"DIM2", "wi"}, {"T", "tw"}}},
      {"I",
       "I",
       SectionDimensions::kCopied,
       {{"DIM1", "h"},
        {"DIM2", "wbf"},
        {"DIM3", "wtf"},
        {"DIM4", "tw"},
        {"DIM5", "tbf"},
        {"DIM6", "ttf"}}},
      {"T",
       "T",
       SectionDimensions::kCopied,
       {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "tf"}, {"DIM4", "tw"}}},
      {"CHAN",
       "Chan",
       SectionDimensions::kCopied,
       {{"DIM1", "w"}, {"DIM2", "h"}, {"DIM3", "tf"}, {"DIM4", "tw"}}},
      {"HATS",
       "Ansys-Hat",
       SectionDimensions::kCopied,
       {{"DIM1", "wlb"},
        {"DIM2", "wrb"},
        {"DIM3", "wh"},
        {"DIM4", "h"},
        {"t1", "tlb"},
        {"t2", "trb"},
        {"t3", "th"},
        {"t4", "tls"},
        {"t5", "trs"}}},
      {"H",
       "H",
       SectionDimensions::kCopied,
       {{"DIM1", "w"}, {"DIM2", "tf"}, {"DIM3", "h"}, {"DIM4", "tw"}}},
      {"L",
       "L",
       SectionDimensions::kCopied,
       {{"DIM1", "lh"}, {"DIM2", "lv"}, {"DIM3", "th"}, {"DIM4", "tv"}}},
      {"Z",
       "Ansys-Z",
       SectionDimensions::kCopied,
       {{"W1", "wbf"}, {"W2", "wtf"}, {"W3", "h"}, {"t1", "tbf"}, {"t2", "ttf"}, {"t3", "tw"}}},
      {"HEXA", "Hexa", SectionDimensions::kCopied, {{"DIM1", "ws"}, {"DIM2", "w"}, {"DIM3", "h"}}},
      {"CROSS",
       "Cross",
       SectionDimensions::kCopied,
       {{"DIM1", "wb"}, {"DIM2", "tv"}, {"DIM3", "h"}, {"DIM4", "th"}}},
      {"TRAPEZE",
       "Trapezoidal",
       SectionDimensions::kCopied,
       {{"a", "wb"}, {"b", "h"}, {"c", "wt"}}},
      {"Polygon",
       "Polygon",
       SectionDimensions::kCopied,
       {{"NumberSides", "n"}, {"SideLength", "l"}, {"WallThickness", "t"}}},
      {"User Defined Properties",
       "Key In",
       SectionDimensions::kCopied,
       {{"SolidArea", "Solid Area"},
        {"FluidArea", "Fluid Area"},
        {"ExternalPerimeter", "External Perimeter"},
        {"WettedPerimeter", "Wetted Perimeter"}}},
  };
  return kShapes;
}

// Looks up the shape, then either copies its dimensions or computes them from the file's values.
// An unknown type and a known one that cannot be imported are both left out, each with its own
// message.
void RecordReader::CreateBeamSection(int id, const std::string& name, const std::string& type) {
  using xmlobjects::SectionDimensions;
  // Points into the static table, so it stays valid after the loop; null means that no row
  // matched.
  const xmlobjects::SectionShape* shape = nullptr;
  for (const xmlobjects::SectionShape& candidate : xmlobjects::SectionShapes()) {
    if (type == candidate.type) {
      shape = &candidate;
      break;
    }
  }
  if (!shape) {
    BRENN_XML_ERROR("Error, %s has unknown beam cross section type %s\n", name.c_str(),
                    type.c_str());
    LeaveOutCurrent("BeamCrossSection");
  } else if (shape->dimensions == SectionDimensions::kNotImported) {
    // This branch must come before SetShape, as the shape name of these rows is null.
    BRENN_XML_WARNING("Warning, Unable to import beam section %s\n", name.c_str());
    LeaveOutCurrent("BeamCrossSection");
  } else {
    SectionRecord section(id, name);
    section.SetShape(shape->shape);
    PropertyBag& bag = section.GetProperties();
    // The area is asked for whatever the shape, and is stored beside the dimensions under "Area".
    properties_.StorePending(bag, "CrossSectionalArea", "Area", kDouble, -1, 1);
    // An input of the computed dimensions that is absent counts as 0; one whose
    // text is no number is left out (told once), and so is what it computes.
    std::map<std::string, bool> inputRead;
    // Reads one dimension into value and tells whether what depends on it may be stored. An absent
    // dimension gives true with 0; a text that fails the number check gives false.
    const auto input = [&](const char* dimension, double& value) {
      // The callers reuse one variable for several dimensions. Without this reset, an absent
      // "Height" would take over the wall thickness read just before it.
      value = 0;
      const PendingProperty* found = FindPending(dimension);
      if (!found) return true;
      // The emplace succeeds only the first time a dimension is asked for, so the check and its
      // message run once; later calls reuse the remembered result.
      const auto checked = inputRead.emplace(dimension, false);
      if (checked.second)
        checked.first->second = properties_.CheckNumbers(dimension, *found, false);
      value = AsDouble(found->text);
      return checked.first->second;
    };
    double a = 0, b = 0;
    switch (shape->dimensions) {
      case SectionDimensions::kRectangularTube:
        // The single wall thickness serves both keys: a value of 2 sets "ttb" and "tss" to 2.
        if (input("WallThickness", a)) {
          bag.SetDouble("ttb", a);
          bag.SetDouble("tss", a);
        }
        if (input("Height", a)) bag.SetDouble("h", a);
        if (input("Width", a)) bag.SetDouble("w", a);
        break;
      case SectionDimensions::kRoundTube:
        // Here absence is tested first, unlike for the other shapes. Counted as 0, a missing
        // diameter with a wall of 2 would give an inner radius of -2; as it is, neither radius is
        // stored.
        if (FindPending("OuterDiameter") && input("OuterDiameter", a)) {
          // The file gives a diameter, the shape takes radii. Diameter 10 with wall 1.5 gives "ro"
          // 5 and "ri" 5 - 1.5 = 3.5. If the wall's text is no number, "ro" is stored alone.
          bag.SetDouble("ro", a * 0.5);
          if (input("WallThickness", b)) bag.SetDouble("ri", a * 0.5 - b);
        }
        break;
      case SectionDimensions::kCircular:
        // The diameter is halved, so 10 gives "r" 5. An absent one counts as 0 and gives "r" 0.
        if (input("OuterDiameter", a)) bag.SetDouble("r", a * 0.5);
        break;
      // Reached by the rows marked kCopied, since those that are not imported were turned away
      // above.
      default:
        for (const auto& [dimension, key] : shape->copied)
          properties_.StorePending(bag, dimension, key, kDouble, -1, 1);
        break;
    }
    // The file gives every dimension of a section; those its shape does not
    // take go with the rest.
    if (!model_->sections.insert(std::move(section)).second)
      LeaveOutTwice("BeamCrossSection", "beam section", id, name);
  }
  // Shared by all three branches. It clears without naming anything, unlike DropUnreadProperties,
  // which would report each dimension the shape does not use.
  ClearPendingProperties();
}

}  // namespace BrennVorn
