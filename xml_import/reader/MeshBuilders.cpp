// The mesh of a solution file: element sets and their collectors, elements, nodes
// and the values that belong to single elements.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <new>

#include "foundation/core/FormatString.h"
#include "foundation/units/UnitSelector.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/MeshReader.h"

namespace BrennVorn {

using xmlimport::MeshReader;
using xmlimport::ReferenceResolver;

using Brenn::CXMLData;
using xmlimport::NumberScanner;

namespace {

enum class Family { kLump, kBeam, kDuct, kThinShell, kNullShell, kSolid, kAxisymmetric };

struct SetType {
  const char* elementType;
  int code;
  Family family;
};

const SetType kSetTypes[] = {
    {"LUMP", kLump, Family::kLump},
    {"BEAM", kBeam, Family::kBeam},
    {"DUCT", kDuct, Family::kDuct},
    {"QUAD4 Thin Shell", kQuad4, Family::kThinShell},
    {"QUAD4 Null Shell", kQuad4, Family::kNullShell},
    {"QUAD8 Thin Shell", kQuad8, Family::kThinShell},
    {"QUAD8 Null Shell", kQuad8, Family::kNullShell},
    {"TRI3 Thin Shell", kTri3, Family::kThinShell},
    {"TRI3 Null Shell", kTri3, Family::kNullShell},
    {"TRI6 Thin Shell", kTri6, Family::kThinShell},
    {"TRI6 Null Shell", kTri6, Family::kNullShell},
    {"TET4", kTet4, Family::kSolid},
    {"TET10", kTet10, Family::kSolid},
    {"WEDGE6", kWedge6, Family::kSolid},
    {"WEDGE15", kWedge15, Family::kSolid},
    {"HEXA8", kHexa8, Family::kSolid},
    {"HEXA20", kHexa20, Family::kSolid},
    {"PYRA5", kPyra5, Family::kSolid},
    {"PYRA13", kPyra13, Family::kSolid},
    {"TRI3 AXISYM ZX", kTri3Axi, Family::kAxisymmetric},
    {"QUAD4 AXISYM ZX", kQuad4Axi, Family::kAxisymmetric},
    {"TRI6 AXISYM ZX", kTri6Axi, Family::kAxisymmetric},
    {"QUAD8 AXISYM ZX", kQuad8Axi, Family::kAxisymmetric},
    {"PYR5", kPyr5, Family::kSolid},
    {"PYR13", kPyr13, Family::kSolid},
};

// The integer of an attribute: 0 when absent or no number.
int IntAttribute(const MeshReader::AttributeMap& attributes, const char* name) {
  const auto found = attributes.find(name);
  return found == attributes.end() ? 0 : xmlimport::AsInt(found->second);
}

// Radiation type of a shell from its top and bottom optical properties.
int RadiationType(int top, int bottom) {
  if (top != 0) return bottom != 0 ? 0 : 1;
  return bottom != 0 ? 2 : 3;
}

// The optical property an attribute pair names: the plain one's attribute,
// else the advanced one's; an advanced one is held as such until the references
// are settled, as plain and advanced optical properties are numbered apart.
PropertyBag::Reference OpticalOf(const MeshReader::AttributeMap& attributes, const char* plain,
                                 const char* advanced) {
  if (attributes.count(plain) != 0 || attributes.count(advanced) == 0)
    return {IntAttribute(attributes, plain), PropertyBag::kModelingObjectRef};
  return {IntAttribute(attributes, advanced), xmlimport::ReferenceResolver::kAdvancedOpticalBagRef};
}

void SetOpticalReference(PropertyBag& bag, const char* name, const PropertyBag::Reference& optical) {
  bag.SetReference(name, optical.id, optical.kind);
}

// Optical properties of a non-shell set: the reference when given, and whether the
// elements radiate.
void SetOptical(PropertyBag& bag, const MeshReader::AttributeMap& attributes) {
  const PropertyBag::Reference optical =
      OpticalOf(attributes, "opticalProperty", "advOpticalProperty");
  if (optical.id != 0) SetOpticalReference(bag, "optical properties", optical);
  bag.SetBool("radiation", optical.id != 0);
}

void SetMaterial(PropertyBag& bag, const MeshReader::AttributeMap& attributes, const char* name) {
  const int material = IntAttribute(attributes, "material");
  if (material > 0) bag.SetReference(name, material, PropertyBag::kMaterialRef);
}

// The element text's layout by collector type code: how many integers it holds
// (the element id first) and the text positions of the stored node order.
struct ElementLayout {
  const char* word;
  std::vector<int> order;
};

const ElementLayout* LayoutOf(int code) {
  static const ElementLayout kLayouts[] = {
      {"lump", {1}},
      {"beam", {1, 2}},
      {"duct", {1, 2}},
      {"quad 4 thin shell", {1, 2, 3, 4}},
      {"quad 8 thin shell", {1, 3, 5, 7, 2, 4, 6, 8}},
      {"tri3 thin shell", {1, 2, 3}},
      {"tri 6 thin shell", {1, 3, 5, 2, 4, 6}},
      {"tet4", {1, 2, 3, 4}},
      {"tet10", {1, 3, 5, 10, 2, 4, 6, 7, 8, 9}},
      {"wedge6", {1, 2, 3, 4, 5, 6}},
      {"wedge15", {1, 3, 5, 10, 12, 14, 2, 4, 6, 7, 8, 9, 11, 13, 15}},
      {"hexa8", {1, 2, 3, 4, 5, 6, 7, 8}},
      {"hexa20", {1, 3, 5, 7, 13, 15, 17, 19, 2, 4, 6, 8, 9, 10, 11, 12, 14, 16, 18, 20}},
      {"pyr5", {1, 2, 3, 4, 5}},
      {"pyra13", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
      {"axi solid tri3", {1, 2, 3}},
      {"axi solid quad4", {1, 2, 3, 4}},
      // The file alternates corner and mid-side nodes of every quadratic
      // triangle and quadrilateral, axisymmetric ones included.
      {"axi solid tri6", {1, 3, 5, 2, 4, 6}},
      {"axi solid quad8", {1, 3, 5, 7, 2, 4, 6, 8}},
      {"pyr5", {1, 2, 3, 4, 5}},
      {"pyr13", {1, 3, 5, 7, 13, 2, 4, 6, 8, 9, 10, 11, 12}},
  };
  if (code < 1 || code > static_cast<int>(std::size(kLayouts))) return nullptr;
  return &kLayouts[code - 1];
}

}  // namespace

// ---------------------------------------------------------------------------
// Element sets

namespace {

const SetType* SetTypeOf(const std::string& elementType) {
  for (const SetType& type : kSetTypes)
    if (elementType == type.elementType) return &type;
  return nullptr;
}

// What a set of one family cannot do without: the reference, the words that
// name it, its count's kind and what the elements lose without it.
struct Need {
  const char* what;
  const char* kind;
  const char* loss;
};

const Need kNoMaterial = {"no material", "material reference", "a material"};
const Need kNoFluid = {"no fluid material", "material reference", "a fluid"};
const Need kNoMass = {"no physical property", "physical property reference", "a mass"};
const Need kNoThickness = {"no physical property and no thickness table",
                           "physical property reference", "a thickness"};
const Need kNoTable = {"a variable thickness but no thickness table",
                       "thickness table reference", "a thickness"};
const Need kNoSection = {"no fore-end beam section", "beam section reference",
                         "a cross section"};

}  // namespace

// Whether the document is a mapping solution's: the solver input of a mapping
// takes the mesh alone and writes its sets without references.
bool TakesMeshAlone(const Brenn::CXMLParent& root) {
  const std::string* analysisClass = xmlimport::FindAttribute(root, "class");
  return analysisClass && (*analysisClass == "Mapping" || *analysisClass == "Axisymmetric Mapping");
}

// A set names by id the records its elements use; of those, the ones its kind
// cannot do without (a solid's material, a shell's thickness, a lumped mass's
// mass, a beam's cross section) are named when the set gives none (an absent
// id, 0 or -1), and counted: its elements are imported without them. The
// optical properties, a lumped mass's material, a beam's physical property
// (its non-structural mass), its aft-end section (the fore end's when not
// given) and a duct's sections are its own choice.
void MeshReader::CheckSetNeeds(const std::string& elementType, const AttributeMap& attributes,
                               bool meshAlone) {
  const SetType* type = SetTypeOf(elementType);
  if (!type) return;
  // A mapping solution takes the mesh alone: its sets are written without any
  // of these, and such a set needs nothing. In every other solution a set
  // without them has lost them (a material that was taken out with its
  // reference). A duct always carries its fluid, and a thin shell its
  // thickness and material, whatever the solution: without them it has
  // neither.
  static const char* const kReferences[] = {"material",
                                            "physicalProperty",
                                            "opticalProperty",
                                            "advOpticalProperty",
                                            "topOpticalProperty",
                                            "advTopOpticalProperty",
                                            "bottomOpticalProperty",
                                            "advBottomOpticalProperty",
                                            "forendSection",
                                            "aftendSection",
                                            "variableThickness",
                                            "thicknessTable",
                                            "mixture"};
  if (meshAlone && type->family != Family::kDuct && type->family != Family::kThinShell &&
      std::none_of(std::begin(kReferences), std::end(kReferences),
                   [&](const char* name) { return attributes.count(name) != 0; }))
    return;
  const auto has = [&](const char* name) { return IntAttribute(attributes, name) > 0; };
  std::vector<const Need*> missing;
  switch (type->family) {
    case Family::kLump:
      if (!has("physicalProperty")) missing.push_back(&kNoMass);
      break;
    case Family::kBeam:
      if (!has("material")) missing.push_back(&kNoMaterial);
      if (!has("forendSection")) missing.push_back(&kNoSection);
      break;
    case Family::kDuct:
      if (!has("material")) missing.push_back(&kNoFluid);
      break;
    case Family::kThinShell: {
      // A multi-layer shell's layers name their materials.
      const auto physical = model_->physicals.find(PhysicalRecord(IntAttribute(attributes,
                                                                               "physicalProperty")));
      constexpr int kUniformLayers = 5, kNonUniformLayers = 6;  // physical property kinds
      const int layout = physical == model_->physicals.end() ? 0 : physical->GetKind();
      const bool variable = IntAttribute(attributes, "variableThickness") == 1;
      if (layout != kUniformLayers && layout != kNonUniformLayers && !has("material"))
        missing.push_back(&kNoMaterial);
      if (variable && !has("thicknessTable"))
        missing.push_back(&kNoTable);
      else if (!variable && !has("physicalProperty"))
        missing.push_back(&kNoThickness);
      break;
    }
    case Family::kSolid:
    case Family::kAxisymmetric:
      // A fluid of a gas mixture names its mixture instead.
      if (!has("material") && attributes.count("mixture") == 0)
        missing.push_back(&kNoMaterial);
      break;
    case Family::kNullShell:
      break;
  }
  for (const Need* need : missing)
    LeaveOut(need->kind,
             FormatHostMessage("Error: line %d: element set %d \"%s\" has %s; its elements are "
                               "imported without %s\n",
                               Parser().CurrentLine(), setCount_, elementType.c_str(), need->what,
                               need->loss));
}

void MeshReader::OnElementSetStart(const CXMLData& data) {
  const Brenn::CXMLParent& element = data.Current();
  const std::string* elementType = xmlimport::FindAttribute(element, "elementType");
  if (!elementType) return;
  ++setCount_;
  AttributeMap attributes;
  for (const Brenn::CXMLAttribute& attribute : element.GetAttributes())
    attributes.emplace(attribute.Name(), attribute.Value());
  ReadElementSet(*elementType, attributes);
  if (collector_) CheckSetNeeds(*elementType, attributes, TakesMeshAlone(data.Root()));
  const int material = IntAttribute(attributes, "material");
  if (collector_ && material > 0)
    resolver_.AddSetMaterial({*elementType, Parser().CurrentLine(), material});
  // The set's optical properties must be defined by the document, as the
  // objects' references to modeling objects must.
  if (collector_)
    for (const PropertyBag* bag : {&collector_->Properties(), &collector_->Properties2()})
      for (const auto& [name, ref] : bag->References())
        if ((ref.kind == PropertyBag::kModelingObjectRef ||
             ref.kind == PropertyBag::kPhysicalRef ||
             ref.kind == ReferenceResolver::kAdvancedOpticalBagRef) &&
            ref.id > 0)
          resolver_.AddReference({"\"" + name + "\" of element set \"" + *elementType + "\"",
                                  Parser().CurrentLine(), ref.id,
                                  ref.kind == PropertyBag::kPhysicalRef
                                      ? ReferenceResolver::kPhysicalRef
                                  : ref.kind == ReferenceResolver::kAdvancedOpticalBagRef
                                      ? ReferenceResolver::kAdvancedOpticalRef
                                      : ReferenceResolver::ModelingObjectKind(name)});
  // So must the thickness table it names (0 or -1: none, as for the other
  // references).
  if (collector_ && IntAttribute(attributes, "thicknessTable") > 0)
    resolver_.AddThicknessTableRef({"\"thicknessTable\" of element set \"" + *elementType + "\"",
                                    Parser().CurrentLine(),
                                    IntAttribute(attributes, "thicknessTable")});
}

// The set's elements, kept in flat lists while the set is read, go to the store
// when the set ends: into the first collector equal to the set's, or a new one
// at the end. A set left open by a truncated document never reaches the store.
void MeshReader::OnElementSetEnd() {
  if (!collector_) return;
  if (!setNodeIds_.empty()) {
    const auto [low, high] = std::minmax_element(setNodeIds_.begin(), setNodeIds_.end());
    nodeRefMin_ = nodeRefs_ == 0 ? *low : std::min(nodeRefMin_, *low);
    nodeRefMax_ = nodeRefs_ == 0 ? *high : std::max(nodeRefMax_, *high);
    nodeRefs_ += setNodeIds_.size();
  }
  ElementStore& store = model_->elements;
  const std::size_t count = setElementIds_.size();
  const std::size_t width = count == 0 ? 0 : setNodeIds_.size() / count;
  static const PropertyBag kNoProperties;
  if (count > 0 && collector_->Properties2() == kNoProperties) {
    // Straight into the store's collector, without a collector of the set's own.
    const int type = collector_->GetType();
    const std::string name = collector_->GetName();
    const int fore = collector_->GetForeSectionId();
    const int aft = collector_->GetAftSectionId();
    // The collector is found once for the set, with room for all its elements.
    ElementCollector& target =
        store.CollectorFor(type, name, collector_->Properties(), fore, aft);
    target.ReserveMore(count, setNodeIds_.size());
    for (std::size_t i = 0; i < count; ++i)
      target.AddElement(setElementIds_[i], &setNodeIds_[i * width], static_cast<int>(width));
  } else {
    // Thin shells with thickness data (a second bag), and sets without elements
    // (which still add their empty collector).
    for (std::size_t i = 0; i < count; ++i) {
      elementScratch_.id = setElementIds_[i];
      elementScratch_.nodeIds.assign(setNodeIds_.begin() + static_cast<long>(i * width),
                                     setNodeIds_.begin() + static_cast<long>((i + 1) * width));
      collector_->AddElement(elementScratch_);
    }
    store.AddCollector(std::move(*collector_));
  }
  DropOpenSet();
}

void MeshReader::DropOpenSet() {
  collector_.reset();
  setElementIds_.clear();
  setNodeIds_.clear();
}

void MeshReader::ReadElementSet(const std::string& elementType, const AttributeMap& attributes) {
  const int coordSysId = CreateSetCoordSystem(attributes);
  if (const SetType* found = SetTypeOf(elementType)) {
    const SetType& type = *found;
    switch (type.family) {
      case Family::kLump:
        CreateLumpCollector(attributes);
        break;
      case Family::kBeam:
        CreateBeamCollector(attributes);
        break;
      case Family::kDuct:
        CreateDuctCollector(attributes);
        break;
      case Family::kThinShell:
        CreateThinShellCollector(type.code, attributes, coordSysId);
        break;
      case Family::kNullShell:
        CreateNullShellCollector(type.code, attributes);
        break;
      case Family::kSolid:
        CreateSolidCollector(type.code, attributes, coordSysId);
        break;
      case Family::kAxisymmetric:
        CreateAxisymmetricCollector(type.code, attributes, coordSysId);
        break;
    }
    return;
  }
  LeaveOut("element set",
           FormatHostMessage("Error parsing elements, type %s not supported at line %d\n",
                             elementType.c_str(), Parser().CurrentLine()));
}

namespace {

// What makes two set coordinate systems the same: origin, x and y directions and
// type, compared exactly (-0 as 0). False for a NaN, which equals nothing.
bool SetCoordSystemKey(const std::vector<double>& origin, const std::vector<double>& x,
                       const std::vector<double>& y, int type, std::array<double, 10>& key) {
  std::size_t i = 0;
  for (const std::vector<double>* values : {&origin, &x, &y})
    for (const double value : *values) {
      if (value != value) return false;
      key[i++] = value == 0 ? 0.0 : value;
    }
  key[i] = type;
  return true;
}

}  // namespace

// Every set adds its own coordinate system to the model; the set's elements are
// oriented by the first set system of the document that equals it, so that sets
// of one material and orientation have equal bags and share one collector.
int MeshReader::CreateSetCoordSystem(const AttributeMap& attributes) {
  std::vector<double> x(3, 0.0), y(3, 0.0), origin(3, 0.0);
  int type = 0;
  const auto read = [&](const char* name, std::vector<double>& out) {
    const auto found = attributes.find(name);
    return found == attributes.end() || (NumberScanner(found->second).Doubles(out, 3) &&
                                         FiniteValues(std::string("attribute \"") + name + "\"",
                                                      found->second, out, Parser().CurrentLine()));
  };
  const auto typeText = attributes.find("movType");
  if (!read("movX", x) || !read("movY", y) || !read("movOrigin", origin) ||
      (typeText != attributes.end() && !NumberScanner(typeText->second).Int(type)))
    return -1;
  CoordSysRecord record(NextCoordSystemId(*model_));
  record.SetOrigin(origin);
  record.SetXDir(x);
  record.SetYDir(y);
  record.SetType(type);
  const int id = coordSystems_.AddCoordSystem(std::move(record));
  std::array<double, 10> key;
  if (!SetCoordSystemKey(origin, x, y, type, key)) return id;
  return setCoordSystems_.emplace(key, id).first->second;
}

void MeshReader::SetMaterialOrientation(int coordSysId, const AttributeMap& attributes,
                                        PropertyBag& bag) {
  if (coordSysId < 1) return;
  const auto found = model_->coordSystems.find(CoordSysRecord(coordSysId));
  if (found == model_->coordSystems.end()) return;
  if (attributes.count("movMatOrient") != 0) {
    const int value = IntAttribute(attributes, "movMatOrient");
    if (found->GetType() == 1)
      bag.SetInt("main conduction plane and direction cylindrical", value);
    else if (found->GetType() == 2)
      bag.SetInt("main conduction plane and direction spherical", value);
  }
  bag.SetReference("material orientation", coordSysId, PropertyBag::kCoordSysRef);
  // The host numbers the orientation's kind from 1 (rectangular, cylindrical,
  // spherical), the file's "movType" from 0; the writer writes the host's less 1.
  if (attributes.count("movType") != 0 || attributes.count("movX") != 0 ||
      attributes.count("movY") != 0 || attributes.count("movOrigin") != 0)
    bag.SetInt("material orientation type", found->GetType() + 1);
}

void MeshReader::OpenCollector(int type, const PropertyBag& properties,
                               const PropertyBag& properties2, int foreSection, int aftSection) {
  DropOpenSet();
  collector_ = std::make_unique<ElementCollector>(type, properties, properties2, std::string(),
                                                  foreSection, aftSection);
}

void MeshReader::CreateLumpCollector(const AttributeMap& attributes) {
  PropertyBag bag;
  SetMaterial(bag, attributes, "material");
  const int physical = IntAttribute(attributes, "physicalProperty");
  if (physical > 0) bag.SetReference("Mass Property ppt", physical, PropertyBag::kPhysicalRef);
  SetOptical(bag, attributes);
  OpenCollector(kLump, bag, PropertyBag(), 0, 0);
}

void MeshReader::CreateBeamCollector(const AttributeMap& attributes) {
  PropertyBag bag;
  SetMaterial(bag, attributes, "material");
  const int physical = IntAttribute(attributes, "physicalProperty");
  if (physical > 0) bag.SetReference("Beam Property", physical, PropertyBag::kPhysicalRef);
  SetOptical(bag, attributes);
  OpenCollector(kBeam, bag, PropertyBag(), IntAttribute(attributes, "forendSection"),
                IntAttribute(attributes, "aftendSection"));
}

void MeshReader::CreateDuctCollector(const AttributeMap& attributes) {
  PropertyBag bag;
  SetMaterial(bag, attributes, "fluid material");
  OpenCollector(kDuct, bag, PropertyBag(), IntAttribute(attributes, "forendSection"),
                IntAttribute(attributes, "aftendSection"));
}

void MeshReader::CreateNullShellCollector(int type, const AttributeMap& attributes) {
  const PropertyBag::Reference top =
      OpticalOf(attributes, "topOpticalProperty", "advTopOpticalProperty");
  const PropertyBag::Reference bottom =
      OpticalOf(attributes, "bottomOpticalProperty", "advBottomOpticalProperty");
  PropertyBag bag;
  bag.SetInt("type", 1);
  SetOpticalReference(bag, "top optical properties", top);
  SetOpticalReference(bag, "bottom optical properties", bottom);
  bag.SetInt("radiation type", RadiationType(top.id, bottom.id));
  OpenCollector(type, bag, PropertyBag(), 0, 0);
}

void MeshReader::CreateThinShellCollector(int type, const AttributeMap& attributes,
                                          int coordSysId) {
  PropertyBag thickness;
  if (IntAttribute(attributes, "variableThickness") == 1)
    thickness.SetInt("thickness definition", 2);
  if (const int uid = IntAttribute(attributes, "thicknessTable"); uid > 0) {
    int tableId = -1;
    const auto mapped = resolver_.ThicknessTableIds().find(uid);
    if (mapped != resolver_.ThicknessTableIds().end()) {
      tableId = mapped->second;
    } else {
      tableId = properties_.NextTableId();
      if (tableId > 0) {
        resolver_.ThicknessTableIds()[uid] = tableId;
        model_->tables.insert(TableRecord(tableId, Brenn::FormatString("Table%d", tableId)));
      } else {
        BRENN_XML_ERROR("Error, no table id left for thickness table %d\n", uid);
      }
    }
    if (tableId > 0) thickness.SetReference("thickness field", tableId, PropertyBag::kTableRef);
  }

  const int physical = IntAttribute(attributes, "physicalProperty");
  const auto found = model_->physicals.find(PhysicalRecord(physical));
  const int layout = found == model_->physicals.end() ? 0 : found->GetKind();
  const PropertyBag::Reference top =
      OpticalOf(attributes, "topOpticalProperty", "advTopOpticalProperty");
  const PropertyBag::Reference bottom =
      OpticalOf(attributes, "bottomOpticalProperty", "advBottomOpticalProperty");

  PropertyBag bag;
  SetMaterial(bag, attributes, "material");
  if (layout == 5) {
    bag.SetInt("type", 2);
    bag.SetReference("multi-layer shell uniform ppt", physical, PropertyBag::kPhysicalRef);
    SetOpticalReference(bag, "top optical properties uniform", top);
    SetOpticalReference(bag, "bottom optical properties uniform", bottom);
    bag.SetInt("radiation type uniform", RadiationType(top.id, bottom.id));
  } else if (layout == 6) {
    bag.SetInt("type", 3);
    bag.SetReference("multi-layer shell non-uniform ppt", physical, PropertyBag::kPhysicalRef);
  } else {
    bag.SetReference("Shell Property", physical, PropertyBag::kPhysicalRef);
    SetOpticalReference(bag, "top optical properties", top);
    SetOpticalReference(bag, "bottom optical properties", bottom);
    bag.SetInt("radiation type", RadiationType(top.id, bottom.id));
  }
  SetMaterialOrientation(coordSysId, attributes, bag);
  OpenCollector(type, bag, thickness, 0, 0);
}

void MeshReader::CreateSolidCollector(int type, const AttributeMap& attributes, int coordSysId) {
  PropertyBag bag;
  SetMaterial(bag, attributes, "material");
  SetOptical(bag, attributes);
  SetMaterialOrientation(coordSysId, attributes, bag);
  OpenCollector(type, bag, PropertyBag(), 0, 0);
}

void MeshReader::CreateAxisymmetricCollector(int type, const AttributeMap& attributes,
                                             int coordSysId) {
  PropertyBag bag;
  SetMaterial(bag, attributes, "material");
  SetOptical(bag, attributes);
  // The writer orients orthotropic axisymmetric elements as it does solids.
  SetMaterialOrientation(coordSysId, attributes, bag);
  OpenCollector(type, bag, PropertyBag(), 0, 0);
}

// ---------------------------------------------------------------------------
// Elements and nodes

void MeshReader::CreateElement(const std::string& text) {
  // The line and the excerpt of the record are found only for a message: the
  // parser counts the lines up to the record each time it is asked.
  const auto shown = [&text] { return xmlimport::Excerpt(text); };
  const auto lineOf = [this] { return Parser().CurrentLine(); };
  if (!collector_) {
    LeaveOut("element", FormatHostMessage("Error: cannot create element %s, no collector found at "
                                          "line %d\n",
                                          shown().c_str(), lineOf()));
    return;
  }
  const ElementLayout* layout = LayoutOf(collector_->GetType());
  if (!layout) return;
  // The element id, then the nodes in file order: whole integers, none negative,
  // as many as the type has.
  const std::size_t count = layout->order.size() + 1;
  std::array<int, 21> values{};
  if (count > values.size()) return;
  NumberScanner scanner(text);
  for (std::size_t i = 0; i < count; ++i) {
    if (!scanner.Int(values[i]) || !scanner.AtTokenEnd()) {
      LeaveOut("element", FormatHostMessage("Error: unable to get %s elem data from %s at line %d\n",
                                            layout->word, shown().c_str(), lineOf()));
      return;
    }
    if (values[i] < 0) {
      LeaveOut("element",
               FormatHostMessage("Error: element %s at line %d: negative %s id %d\n",
                                 shown().c_str(), lineOf(), i == 0 ? "element" : "node", values[i]));
      return;
    }
  }
  // Whole integers after the node ids are ignored, up to as many again as the
  // text should hold; more than that, or anything but integers, and the text is
  // no element of the set's type.
  std::size_t extra = 0;
  for (int ignored = 0; !scanner.AtEnd(); ++extra) {
    if (extra == count || !scanner.Int(ignored) || !scanner.AtTokenEnd()) {
      LeaveOut("element", FormatHostMessage("Error: element %d at line %d: a %s has %d node ids, "
                                            "the text holds more: %s\n",
                                            values[0], lineOf(), layout->word,
                                            static_cast<int>(count - 1), shown().c_str()));
      return;
    }
  }
  if (!resolver_.NoteElementId(values[0])) {
    LeaveOut("element",
             FormatHostMessage("Error: element %d at line %d is given twice\n", values[0], lineOf()));
    return;
  }
  if (extra > 0) {
    // Past this many, the elements are counted, not listed.
    constexpr std::size_t kListed = 20;
    if (++elementsWithExtra_ <= kListed)
      BRENN_XML_WARNING(
          "Warning: element %d at line %d: a %s has %d node ids; the %d number%s after "
          "them %s ignored\n",
          values[0], lineOf(), layout->word, static_cast<int>(count - 1), static_cast<int>(extra),
          extra == 1 ? "" : "s", extra == 1 ? "is" : "are");
    extraNumbers_ += extra;
  }
  setElementIds_.push_back(values[0]);
  for (int position : layout->order) setNodeIds_.push_back(values[position]);
}

void MeshReader::ReserveNodes() {
  nodesSeen_ = true;
  if (nodeRefs_ == 0) return;
  const long long range = static_cast<long long>(nodeRefMax_) - nodeRefMin_ + 1;
  if (range > static_cast<long long>(nodeRefs_)) return;
  // Only a hint: a table that cannot be had in one piece grows as the nodes come.
  try {
    model_->nodes.reserve(model_->nodes.size() + static_cast<std::size_t>(range));
    nodesReserved_ = model_->nodes.size() + static_cast<std::size_t>(range);
  } catch (const std::bad_alloc&) {
  }
}

void MeshReader::TrimNodes() {
  if (model_->nodes.size() >= nodesReserved_ / 2) return;
  NodeTable trimmed;
  trimmed.reserve(model_->nodes.size());
  for (const NodeRecord& node : model_->nodes) trimmed.insert(node);
  model_->nodes = std::move(trimmed);
}

void MeshReader::OnNode(const std::string& text) {
  if (!nodesSeen_) ReserveNodes();
  // Found only for a message (the parser counts the lines each time).
  const auto lineOf = [this] { return Parser().CurrentLine(); };
  NumberScanner scanner(text);
  int id = 0;
  double xyz[3] = {0, 0, 0};
  const bool idRead = scanner.Int(id) && scanner.AtTokenEnd();
  bool read = idRead;
  for (double& value : xyz) read = read && scanner.Double(value) && scanner.AtTokenEnd();
  if (!read || !scanner.AtEnd()) {
    LeaveOut("node", FormatHostMessage("Error reading node: %s at line %d\n",
                                       xmlimport::Excerpt(text).c_str(), lineOf()));
    if (idRead) resolver_.SkipNode(id);
    return;
  }
  if (id < 0) {
    LeaveOut("node", FormatHostMessage("Error: node %d at line %d: negative id\n", id, lineOf()));
    return;
  }
  for (const double value : xyz)
    if (!std::isfinite(value)) {
      LeaveOut("node", FormatHostMessage("Error: node %d at line %d: coordinate %s is not a "
                                         "finite number\n",
                                         id, lineOf(), xmlimport::Excerpt(text).c_str()));
      resolver_.SkipNode(id);
      return;
    }
  if (!model_->nodes.emplace(id, xyz[0], xyz[1], xyz[2]).second)
    LeaveOut("node", FormatHostMessage("Error: node %d at line %d is given twice\n", id, lineOf()));
}

// ---------------------------------------------------------------------------
// Element-associated data

void MeshReader::ReadThickness(const std::string& text, int count) {
  NumberScanner scanner(text);
  int id = 0;
  std::vector<double> values;
  if (!scanner.Int(id) || !scanner.Doubles(values, static_cast<std::size_t>(count))) {
    BRENN_XML_ERROR("Error reading EAD thickness: %s\n", text.c_str());
    return;
  }
  values.resize(4, 0.0);
  model_->elementData[id].SetDoubleArray("thicknesses EAD", values, PropertyBag::kPlainArray);
}

void MeshReader::ReadThickness3(const std::string& text) { ReadThickness(text, 3); }
void MeshReader::ReadThickness4(const std::string& text) { ReadThickness(text, 4); }

void MeshReader::ReadOrientationVector(const std::string& text) {
  NumberScanner scanner(text);
  int id = 0;
  std::vector<double> axes;
  if (!scanner.Int(id) || !scanner.Doubles(axes, 6)) {
    BRENN_XML_ERROR("Error reading EAD MOV: %s\n", text.c_str());
    return;
  }
  if (!FiniteValues("material orientation vector", text, axes, Parser().CurrentLine())) return;
  std::array<double, 6> key;
  int coordSysId = -1;
  if (xmlimport::AxesKey(axes.data(), key)) {
    const auto found = coordSystems_.ByAxes().find(key);
    if (found != coordSystems_.ByAxes().end()) coordSysId = found->second;
  }
  if (coordSysId < 0) {
    CoordSysRecord record(NextCoordSystemId(*model_));
    record.SetXDir({axes[0], axes[1], axes[2]});
    record.SetYDir({axes[3], axes[4], axes[5]});
    coordSysId = coordSystems_.AddCoordSystem(std::move(record));
  }
  model_->elementData[id].SetReference("material orientation CS EAD", coordSysId,
                                       PropertyBag::kCoordSysRef);
}

void MeshReader::ReadOrientationAngle(const std::string& text) {
  NumberScanner scanner(text);
  int id = 0;
  double angle = 0;
  if (!scanner.Int(id) || !scanner.Double(angle)) {
    BRENN_XML_ERROR("Error reading EAD MOA: %s\n", text.c_str());
    return;
  }
  model_->elementData[id].SetDouble("material orientation angle EAD",
                                    Brenn::UnitSelector::Get().FromFile(angle, 7));
}

void MeshReader::Start() {
  DropOpenSet();
  setCount_ = 0;
  setCoordSystems_.clear();
  nodeRefs_ = nodesReserved_ = 0;
  nodesSeen_ = false;
  elementsWithExtra_ = extraNumbers_ = 0;
}

void MeshReader::ReportExtraNumbers(const std::string& file) {
  if (elementsWithExtra_ > 0) {
    BRENN_XML_WARNING(
        "Warning: %zu element%s of %s held %zu number%s after their node ids, which "
        "%s ignored\n",
        elementsWithExtra_, elementsWithExtra_ == 1 ? "" : "s", file.c_str(), extraNumbers_,
        extraNumbers_ == 1 ? "" : "s", extraNumbers_ == 1 ? "was" : "were");
    model_->leftOut += static_cast<int>(std::min<std::size_t>(elementsWithExtra_, INT_MAX / 2));
  }
}

}  // namespace BrennVorn
