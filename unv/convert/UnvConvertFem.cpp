// The finite-element half of the conversion: material orientations, material
// opticals, nodes, materials with their tables, physical properties, beam sections,
// elements with their back-side opticals, groups and non-geometric elements.
#include <algorithm>
#include <cmath>

#include "foundation/units/UnitMath.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/geometry/Point.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "import_model/model/TypedEntities.h"
#include "unv/convert/UnvConverter.h"
#include "unv/reader/UnvDescriptors.h"

namespace BrennVorn {

using Brenn::FemElementRef;
using Brenn::FemMaterial;
using Brenn::FemTable;
using Brenn::UnvModel;

// Working tables of one ConvertFem call.
struct UnvConverter::FemTables {
  // Ids of the orientations given by two vectors; the first loop of ConvertOrientations fills the
  // set and its second loop filters the element orientations by it.
  std::set<int> twoVectorOrientations;
  std::map<int, int> reverseSides;                      // element label -> reverse-side id
  // An id of 0 in the pair means that side got no optical object, and RadiationTypeCode reads it
  // that way.
  std::map<int, std::pair<int, int>> materialOpticals;  // material -> (front, back)
  // Shell and planar elements of these materials become radiation-only shells, as there is no
  // conduction to model in them.
  std::set<int> materialsWithoutConductivity;
  // Ids of physical properties whose total thickness is 0; shells that use them are made
  // radiation-only.
  std::set<int> thinPhysicals;
  std::map<int, int> fluidSections;  // beam section -> fluid section made from it
  // Labels of the file's elements that the element step did not import, ascending.
  std::vector<int> droppedLabels;
};

namespace {

// A nonstructural mass has to exceed this to be written, so zero and rounding noise do not switch
// the property on.
constexpr double kTiny = 1.1920928955078125e-07;  // 2^-23

// Returns a pointer into the set itself, or null when the key is absent, so the result is usable
// only while that entry stays in the set.
template <typename Set, typename Key>
const typename Set::value_type* FindById(const Set& set, const Key& key) {
  auto it = set.find(key);
  return it == set.end() ? nullptr : &*it;
}

const FemTable* FindTable(const std::set<FemTable>& tables, int id) {
  FemTable key;
  key.SetId(id);
  return FindById(tables, key);
}

const FemMaterial* FindMaterial(const std::set<FemMaterial>& materials, int id) {
  FemMaterial key;
  key.SetId(id);
  return FindById(materials, key);
}

// 0 when both sides have an optical, 1 front only, 2 back only, 3 neither.
int RadiationTypeCode(int front, int back) {
  // Ids start above 0 for objects that were made, so 0 counts as missing. Front 5 with back 0
  // gives 1; front 0 with back 6 gives 2.
  if (front > 0) return back > 0 ? 0 : 1;
  return back > 0 ? 2 : 3;
}

void Warn(const std::string& text) { Brenn::LogWarning(text); }

// Makes the host table for a file table once: id and name from the file table,
// one row per point, each value divided by the divisor of its property (as the
// constant form of the same property is). The values convert by the unit of
// the property the table is given to, as its constant does.
void AddHostTable(HostModel& model, const FemTable& table, double divisor = 1.0) {
  const int id = table.GetId();
  // Several properties may refer to one table; those after the first find it already made and just
  // set their reference.
  if (model.tables.count(TableRecord(id))) return;
  TableRecord record(id, Brenn::FormatString("Table_%d", id));
  record.SetFlag(0);
  record.AddIndependentQuantity(UnvConverter::TableQuantityCode(table.GetVariableKind()));
  record.AddDependentQuantity(TableRecord::kPropertyQuantity);
  for (const Brenn::FemPoint& point : table.GetPoints()) {
    record.AddIndependentValues({point.x});
    // Only the dependent value is scaled, the abscissa stays as read: a point (20, 10) with
    // divisor 2 is stored as (20, 5).
    record.AddDependentValues({Brenn::DividedKeepingMark(point.y, divisor)});
  }
  model.tables.insert(record);
}

// Node permutations from the file's interleaved order to corners first: the file's
// node i goes to position p[i].
const std::vector<int>* NodeOrder(int descriptor) {
  // In the file, corners and mid-side nodes alternate. A list a, b, c, d, e, f comes out as a, c,
  // e, b, d, f: the corners a, c, e followed by the mid-side nodes b, d, f.
  static const std::vector<int> k6 = {0, 3, 1, 4, 2, 5};
  static const std::vector<int> k8 = {0, 4, 1, 5, 2, 6, 3, 7};
  // The file lists the base ring, then three mid-side nodes, then the apex. The apex is therefore
  // the last file node (index 9) and moves up to position 3, right behind the three base corners.
  static const std::vector<int> k10 = {0, 4, 1, 5, 2, 6, 7, 8, 9, 3};
  static const std::vector<int> k13 = {0, 5, 1, 6, 2, 7, 3, 8, 9, 10, 11, 12, 4};
  // The lower ring fills 0 to 2 and 6 to 8, the three nodes between the rings go to 9 to 11, and
  // the upper ring fills 3 to 5 and 12 to 14.
  static const std::vector<int> k15 = {0, 6, 1, 7, 2, 8, 9, 10, 11, 3, 12, 4, 13, 5, 14};
  static const std::vector<int> k20 = {0,  8,  1, 9,  2, 10, 3, 11, 12, 13,
                                       14, 15, 4, 16, 5, 17, 6, 18, 7,  19};
  // Descriptors without an entry return null, which callers take to mean that the file's order
  // already suits the host.
  switch (descriptor) {
    case 82:
    case 92:
      return &k6;
    case 85:
    case 95:
      return &k8;
    case 118:
      return &k10;
    case 120:
      return &k13;
    case 113:
      return &k15;
    case 116:
      return &k20;
    default:
      return nullptr;
  }
}

// The host's node list of an element into out. A list whose length does not fit the
// permutation is kept in the file's order rather than read out of bounds.
void HostNodeOrder(const Brenn::FemElementRef& element, std::vector<int>& out) {
  const Brenn::FemNodeList nodes = element.GetNodes();
  const std::vector<int>* order = NodeOrder(element.GetDescriptor());
  // The file's order is copied first, so the early return below leaves a complete list. When the
  // permutation applies, each position is overwritten exactly once.
  out.assign(nodes.begin(), nodes.end());
  if (!order || order->size() != nodes.size()) return;
  for (std::size_t i = 0; i < nodes.size(); ++i)
    out[static_cast<std::size_t>((*order)[i])] = nodes[i];
}

// kPlanar can be imported in both modes but as different things, kAxiShellBeam only outside
// axisymmetric import, and kSkipped in neither. kNone covers descriptors the conversion does not
// know.
enum class ElementKind { kNone, kBeam, kPlanar, kShell, kSolid, kLump, kSkipped, kAxiShellBeam };

struct ElementClass {
  ElementKind kind;
  int type;  // collector type (planar: the non-axisymmetric type)
  int axiType;
};

// This is the one place that ties descriptors to host types. A new descriptor needs a case here
// and, if it has mid-side nodes, an entry in NodeOrder; a planar one needs both a plain and an
// axisymmetric type.
ElementClass ClassifyDescriptor(int descriptor) {
  switch (descriptor) {
    case 21:
    case 22:
    case 23:
    case 24:
      return {ElementKind::kBeam, kBeam, 0};
    case 171:
    case 172:
      return {ElementKind::kAxiShellBeam, kBeam, 0};
    case 31:
    case 122:
    case 141:
    case 151:
      return {ElementKind::kSkipped, 0, 0};
    case 81:
      return {ElementKind::kPlanar, kTri3, kTri3Axi};
    case 82:
      return {ElementKind::kPlanar, kTri6, kTri6Axi};
    case 84:
      return {ElementKind::kPlanar, kQuad4, kQuad4Axi};
    case 85:
      return {ElementKind::kPlanar, kQuad8, kQuad8Axi};
    case 91:
      return {ElementKind::kShell, kTri3, 0};
    case 92:
      return {ElementKind::kShell, kTri6, 0};
    case 94:
      return {ElementKind::kShell, kQuad4, 0};
    case 95:
      return {ElementKind::kShell, kQuad8, 0};
    case 111:
      return {ElementKind::kSolid, kTet4, 0};
    case 112:
      return {ElementKind::kSolid, kWedge6, 0};
    case 113:
      return {ElementKind::kSolid, kWedge15, 0};
    case 115:
      return {ElementKind::kSolid, kHexa8, 0};
    case 116:
      return {ElementKind::kSolid, kHexa20, 0};
    case 118:
      return {ElementKind::kSolid, kTet10, 0};
    case 119:
      return {ElementKind::kSolid, kPyr5, 0};
    case 120:
      return {ElementKind::kSolid, kPyr13, 0};
    case 161:
      return {ElementKind::kLump, kLump, 0};
    default:
      return {ElementKind::kNone, 0, 0};
  }
}

}  // namespace

// The steps build on one another. Elements need the opticals, materials, physical properties and
// sections already made, groups need the labels the element step dropped, and non-geometric
// elements come last because their labels start above the highest one imported. The result is 0 on
// success and 1 when nothing usable came out.
int UnvConverter::ConvertFem(const UnvModel& unv, HostModel& model) {
  FemTables work;
  ConvertOrientations(unv, model, work);
  CollectReverseSides(unv, work);
  ConvertMaterialOpticals(unv, model, work);
  ConvertNodes(unv, model);
  ConvertMaterials(unv, model, work);
  ConvertPhysicals(unv, model, work);
  ConvertSections(unv, model);
  ConvertElements(unv, model, work);
  ConvertGroups(unv, model, work);
  ConvertNonGeometric(unv, model);
  // A file whose elements are all left out (each counted above) still brings its
  // nodes and the groups that keep a member; without a node, nothing of it can be
  // imported.
  if (!unv.elements.empty() && model.elements.NumElements() == 0 && model.nodes.empty()) {
    Brenn::LogError(
        FormatHostMessage("Error: none of the %d elements read from %s can be imported into Vorn\n",
                          static_cast<int>(unv.elements.size()), fileName_.c_str()));
    return 1;
  }
  return 0;
}

void UnvConverter::ConvertOrientations(const UnvModel& unv, HostModel& model, FemTables& work) {
  for (const Brenn::FemMaterialOrientation& orientation : unv.materialOrientations) {
    CoordSysRecord cs(orientation.GetId());
    cs.SetType(0);
    const Brenn::FemVector& x = orientation.GetFirstVector();
    Brenn::FemVector y = orientation.GetSecondVector();
    // An all-zero second vector gives no direction, so the Y axis (0, 1, 0) takes its place.
    if (y.x == 0.0 && y.y == 0.0 && y.z == 0.0) y = {0.0, 1.0, 0.0};
    cs.SetXDir({x.x, x.y, x.z});
    cs.SetYDir({y.x, y.y, y.z});
    cs.SetZDir({0.0, 0.0, 1.0});
    cs.SetOrigin({0.0, 0.0, 0.0});
    model.coordSystems.insert(cs);
    if (orientation.GetKind() == Brenn::FemMaterialOrientation::kTwoVectors)
      work.twoVectorOrientations.insert(orientation.GetId());
  }
  // This needs the set filled by the loop above. Element orientations of another kind get no
  // element data here, and emplace keeps the entry already there if an element has one.
  for (const auto& entry : unv.elementOrientations) {
    if (!work.twoVectorOrientations.count(entry.second)) continue;
    PropertyBag bag;
    bag.SetReference("material orientation CS EAD", entry.second, PropertyBag::kCoordSysRef);
    model.elementData.emplace(entry.first, bag);
  }
}

void UnvConverter::CollectReverseSides(const UnvModel& unv, FemTables& work) {
  for (const Brenn::CJEXReverseSide& side : unv.reverseSides) {
    // A reverse side names its elements either directly (kind 3) or through a group (kind 6), in
    // which case the first group with that name supplies them. Other kinds give an empty list and
    // so no entries.
    const Brenn::CJEXSelection selection = side.GetSelection(0);
    std::vector<int> labels;
    if (selection.GetKind() == 3) {
      labels = selection.GetIds(3);
    } else if (selection.GetKind() == 6) {
      for (const Brenn::CJEXSelection& group : unv.groups) {
        if (group.GetName() == selection.GetName()) {
          labels = group.GetIds(2);
          break;
        }
      }
    }
    // An element claimed by two reverse sides keeps the first one met, since emplace does not
    // overwrite.
    for (int label : labels) work.reverseSides.emplace(label, side.GetId());
  }
}

// Makes up to two optical objects per solid material, front and back, and records their ids for
// the element step. Ids come from model.nextObjectId, which ConvertOptical goes on using later for
// the objects it adds.
void UnvConverter::ConvertMaterialOpticals(const UnvModel& unv, HostModel& model, FemTables& work) {
  const char* kEmissivity =
      "Warning: The emissivity of optical %s is undefined.  The value has been set to 0\n";
  const char* kAbsorptivity =
      "Warning: The absorptivity of optical %s is undefined.  The value has been set to 0\n";

  for (const FemMaterial& material : unv.materials) {
    const int type = material.GetType();
    // Fluids and gases get no entry in materialOpticals, so their elements end up with 0 for both
    // sides.
    if (type != FemMaterial::kIsotropic && type != FemMaterial::kOrthotropic) continue;
    auto defined = [&material](int slot) { return material.IsDefined(slot); };
    auto value = [&material](int slot) { return material.GetValue(slot); };

    // Emissivity (or absorptivity) from a slot, with its warning when undefined.
    auto byTable = [&](PropertyBag& bag, int slot, const char* name, const char* warning,
                       const std::string& opticalName) {
      if (defined(slot)) {
        ConvertTables(model, bag, slot, name, material, unv.tables);
      } else {
        Warn(FormatHostMessage(warning, opticalName.c_str()));
        bag.SetDouble(name, 0.0);
      }
    };
    auto reflectivity = [&](PropertyBag& bag, int slot, const char* specular, const char* diffuse) {
      // The file has one reflectivity slot for the pair, so the same value goes into both the
      // specular and the diffuse property, or 0 in both when the slot is undefined.
      const double v = defined(slot) ? value(slot) : 0.0;
      bag.SetDouble(specular, v);
      bag.SetDouble(diffuse, v);
    };

    // One side: builds the object, inserts it when a slot it reads was defined and
    // returns its id (0 when not made).
    auto makeSide = [&](bool front) -> int {
      // One defined slot from this list is enough to need the advanced object. A material that
      // defines just emissivity (slot 13 in front, 20 behind) gets the simple one.
      const std::vector<int> advancedSlots =
          front ? std::vector<int>{14, 15, 16, 17, 18, 19} : std::vector<int>{21, 22, 23, 24};
      const bool advanced = std::any_of(advancedSlots.begin(), advancedSlots.end(), defined);
      // The id is only borrowed at this point. The counter moves on after an insert, so a side
      // that makes nothing uses up no id.
      const int id = model.nextObjectId;
      const std::string name = material.GetName() + (front ? "_Front" : "_Rev");
      if (!advanced) {
        const int slot = front ? 13 : 20;
        OpticalProperties optical(id, name);
        byTable(optical.GetProperties(), slot, "emissivity", kEmissivity, name);
        // Without an emissivity the half-built object is discarded, and the 0 tells the element
        // step that this side has no optical.
        if (!defined(slot)) return 0;
        model.opticals.insert(optical);
        ++model.nextObjectId;
        return id;
      }
      AdvancedOpticalProperties optical(id, name);
      PropertyBag& bag = optical.GetProperties();
      if (front) {
        byTable(bag, 13, "Infrared Emissivity", kEmissivity, name);
        reflectivity(bag, 14, "Infrared Specular Reflectivity", "Infrared Diffuse Reflectivity");
        bag.SetDouble("Infrared Transparency", defined(15) ? value(15) : 0.0);
        // The solar properties below are written in any case; this switch is set only when the
        // material defines at least one of the solar absorptivity, reflectivity or transparency
        // slots.
        if (defined(16) || defined(17) || defined(19)) bag.SetBool("Define Solar Properties", true);
        byTable(bag, 16, "Solar Absorptivity", kAbsorptivity, name);
        reflectivity(bag, 17, "Solar Specular Reflectivity", "Solar Diffuse Reflectivity");
        bag.SetDouble("Solar Transparency", defined(19) ? value(19) : 0.0);
        if (defined(18)) bag.SetDouble("Index of Refraction", value(18));
      } else {
        byTable(bag, 20, "Infrared Emissivity", kEmissivity, name);
        reflectivity(bag, 21, "Infrared Specular Reflectivity", "Infrared Diffuse Reflectivity");
        if (defined(22) || defined(23)) bag.SetBool("Define Solar Properties", true);
        byTable(bag, 22, "Solar Absorptivity", kAbsorptivity, name);
        reflectivity(bag, 23, "Solar Specular Reflectivity", "Solar Diffuse Reflectivity");
        if (defined(24)) bag.SetDouble("Index of Refraction", value(24));
        // Slots 15 and 19 are shared with the front side, as a material has one transparency per
        // band. Here an undefined one is left unset instead of being written as 0.
        if (defined(15)) bag.SetDouble("Infrared Transparency", value(15));
        if (defined(19)) bag.SetDouble("Solar Transparency", value(19));
      }
      model.advancedOpticals.insert(optical);
      ++model.nextObjectId;
      return id;
    };

    const int frontId = makeSide(true);
    const int backId = makeSide(false);
    // A material with no optical on either side is still entered, as {0, 0}.
    work.materialOpticals[material.GetId()] = {frontId, backId};
  }
}

bool UnvConverter::ModelTransform(const UnvModel& unv, Brenn::Transform3x4& transform,
                                  bool skipNative) {
  // On false the caller's transform is left untouched, so the return value has to be checked
  // before using it.
  if (unv.coordSystems.empty() || (skipNative && unv.nativeDatasets)) return false;
  const Brenn::FemCoordSys& cs = *unv.coordSystems.begin();
  transform = Brenn::Transform3x4();
  // The first coordinate system of the file is the one that counts. Rows 0 to 2 take its axes and
  // row 3 its origin, and the rotation is inverted only once they are all in place.
  const Brenn::FemCoordSys::Row* rows[4] = {&cs.XAxis(), &cs.YAxis(), &cs.ZAxis(), &cs.Origin()};
  for (int i = 0; i < 4; ++i) {
    const Brenn::FemCoordSys::Row& row = *rows[i];
    transform.SetRow(i, row[0], row[1], row[2]);
  }
  transform.InvertRotation();
  return true;
}

void UnvConverter::ConvertNodes(const UnvModel& unv, HostModel& model) {
  if (unv.nodes.empty()) return;
  Brenn::Transform3x4 transform;
  // The callers for nodes pass true for skipNative, so a file with native datasets keeps its
  // coordinates as read.
  const bool active = ModelTransform(unv, transform, true);
  // The file's nodes come in id order: each goes in at the end.
  if (model.nodes.empty()) model.nodes.reserve(unv.nodes.size());
  for (const Brenn::FemNode& node : unv.nodes) {
    Brenn::CPoint p(node.GetX(), node.GetY(), node.GetZ());
    if (active) transform.Apply(p, 0.0, 0.0, 0.0);
    model.nodes.emplace(node.GetId(), p.X(), p.Y(), p.Z());
  }
}

// Applies the mapping of ConvertNodes to a table that already holds nodes. Coordinates that
// ConvertNodes has put through an active transform must not come here as well, or they would be
// mapped twice.
void UnvConverter::TransformNodes(const UnvModel& unv, NodeTable& nodes) {
  Brenn::Transform3x4 transform;
  if (nodes.empty() || !ModelTransform(unv, transform, true)) return;
  nodes.MoveAll([&transform](double& x, double& y, double& z) {
    Brenn::CPoint p(x, y, z);
    transform.Apply(p, 0.0, 0.0, 0.0);
    x = p.X();
    y = p.Y();
    z = p.Z();
  });
}

void UnvConverter::ConvertMaterials(const UnvModel& unv, HostModel& model, FemTables& work) {
  // The property name in the host bag, the file slot it is read from, and the code whose unit
  // factor divides the value.
  struct Row {
    const char* name;
    int slot;
    int unitCode;
  };
  static const std::vector<Row> kIsotropic = {
      {"MassDensity", 0, -1}, {"SpecificHeat", 1, 23},     {"ThermalConductivity", 2, 21},
      {"LatentHeat", 7, -1},  {"PhaseTemp", 6, -1},        {"PhaseSpecificHeat", 8, 23},
      {"ElecResist", 27, -1}, {"ThermalExpansion", 9, -1},
  };
  // The host's orthotropic material holds the isotropic names, with the second and third
  // conductivities beside the first.
  static const std::vector<Row> kOrthotropic = {
      {"MassDensity", 0, -1},           {"SpecificHeat", 1, 23},
      {"ThermalConductivity", 3, 21},   {"ThermalConductivity2", 4, 21},
      {"ThermalConductivity3", 5, 21},  {"LatentHeat", 7, -1},
      {"PhaseTemp", 6, -1},             {"PhaseSpecificHeat", 8, 23},
      {"ElecResist", 27, -1},           {"ThermalExpansion", 9, -1},
  };
  // Fluids take their specific heat from slot 10, not from slot 1 as solids do. The slot 26 row is
  // used for gases and skipped for liquids.
  static const std::vector<Row> kFluid = {
      {"MassDensity", 0, -1},  {"ThermalConductivity", 2, 21}, {"ThermalExpansion", 9, -1},
      {"DynamicVisc", 25, -1}, {"SpecificHeat", 10, 23},       {"GasConstant", 26, 23},
  };

  for (const FemMaterial& material : unv.materials) {
    MaterialRecord record(material.GetId());
    record.SetName(material.GetName());
    // This is noted before the type is looked at, so it also covers materials that get no host
    // record below.
    if (LacksConductivity(material)) work.materialsWithoutConductivity.insert(material.GetId());

    const int type = material.GetType();
    const bool defaultDensity = !material.IsDefined(0) || material.GetValue(0) == 0.0;
    if (defaultDensity) {
      record.GetProperties().SetDouble("MassDensity", 1.0);
      Warn(FormatHostMessage("Warning: Material %s has been assigned a default density of 1\n",
                             material.GetName().c_str()));
    }

    const std::vector<Row>* rows = nullptr;
    const char* rangeName = nullptr;
    if (type == FemMaterial::kIsotropic) {
      record.SetType(MaterialRecord::kIsotropic);
      rows = &kIsotropic;
      rangeName = "PhaseTempRange";
    } else if (type == FemMaterial::kOrthotropic) {
      record.SetType(MaterialRecord::kOrthotropic);
      rows = &kOrthotropic;
      rangeName = "PhaseTempRange";
    } else if (type == FemMaterial::kFluid || type == FemMaterial::kGas) {
      record.SetType(MaterialRecord::kFluid);
      rows = &kFluid;
    } else {
      continue;
    }

    for (const Row& row : *rows) {
      // The default density is already in the bag, and a file value of 0 would overwrite it.
      if (row.slot == 0 && defaultDensity) continue;
      if (row.slot == 26 && type != FemMaterial::kGas) continue;
      SetMaterialProperty(model, record.GetProperties(), row.slot, row.name, material, unv.tables,
                          row.unitCode);
    }
    // The file gives the end of the phase change, the host wants its width: slot 6 at 300 and slot
    // 29 at 310 give a range of 10. rangeName stays null for fluids, which skips this.
    if (rangeName && material.IsDefined(29))
      record.GetProperties().SetDouble(rangeName, material.GetValue(29) - material.GetValue(6));
    model.materials.insert(record);
  }
}

// An undefined slot writes nothing, a constant is written as a number, and a tabled slot becomes a
// reference to a host table made on demand.
void UnvConverter::SetMaterialProperty(HostModel& model, PropertyBag& bag, int slot,
                                       const std::string& name, const FemMaterial& material,
                                       const std::set<FemTable>& tables,
                                       int unitCode) {
  if (!material.IsDefined(slot)) return;
  // The factor is a divisor for both forms. With a factor of 2, a constant 10 is stored as 5, and
  // a table's values are halved in the same way by AddHostTable.
  const double f = Brenn::UnitSelector::Get().Factor(unitCode);
  if (!material.IsTable(slot)) {
    bag.SetDouble(name, Brenn::DividedKeepingMark(material.GetValue(slot), f));
    return;
  }
  const FemTable* table = FindTable(tables, material.GetTableId(slot));
  // Without the table there is nothing to refer to, so the property stays unset.
  if (!table) return;
  AddHostTable(model, *table, f);
  bag.SetReference(name, table->GetId(), PropertyBag::kTableRef);
}

// Counterpart of SetMaterialProperty without a unit factor: constants and table values go in as
// read. The optical properties use it, both for whole materials and for the reverse side of single
// elements.
void UnvConverter::ConvertTables(HostModel& model, PropertyBag& bag, int slot,
                                 const std::string& name, const FemMaterial& material,
                                 const std::set<FemTable>& tables) {
  if (!material.IsDefined(slot)) return;
  if (!material.IsTable(slot)) {
    bag.SetDouble(name, material.GetValue(slot));
    return;
  }
  const int id = material.GetTableId(slot);
  if (const FemTable* table = FindTable(tables, id)) AddHostTable(model, *table);
  bag.SetReference(name, id, PropertyBag::kTableRef);
}

bool UnvConverter::LacksConductivity(const FemMaterial& material) {
  // A slot counts when it holds a non-zero constant or a table. The table test is separate because
  // a tabled slot is accepted whatever GetValue returns for it.
  auto counts = [&material](int slot) {
    return material.IsDefined(slot) && (material.GetValue(slot) != 0.0 || material.IsTable(slot));
  };
  if (material.GetType() == FemMaterial::kOrthotropic)
    return !counts(3) && !counts(4) && !counts(5);
  return !counts(2);
}

// Several file quantities can share a host code, as 42 and 44 both give 6, so the mapping cannot
// be turned back. Anything not listed gets 88.
int UnvConverter::TableQuantityCode(int fileQuantity) {
  switch (fileQuantity) {
    case 3:
      return 2;
    case 20:
      return 16;
    case 26:
      return 22;
    case 38:
    case 72:
      return 33;
    case 42:
    case 44:
      return 6;
    case 48:
    case 89:
      return 35;
    case 49:
    case 74:
    case 88:
    case 90:
      return 36;
    case 65:
      return 70;
    case 70:
      return 46;
    default:
      return 88;
  }
}

void UnvConverter::ConvertPhysicals(const UnvModel& unv, HostModel& model, FemTables& work) {
  std::map<int, int> dropped;  // type -> physical properties of it not imported
  for (const Brenn::FemPhysical& physical : unv.physicals) {
    const double total = physical.TotalThickness();
    // This comes before the type checks, so even a physical property that is not imported marks
    // its shells as radiation-only when its thickness is 0.
    if (total == 0.0) work.thinPhysicals.insert(physical.GetId());
    PhysicalRecord record(physical.GetId(), physical.GetName());
    PropertyBag& bag = record.GetProperties();
    const int type = physical.GetType();
    if (type == 21 || type == 22) {
      record.SetKind(2);
      bag.SetDouble("nonstructural mass", physical.GetValue(5));
    } else if (type == 90 && physical.GetLayers() >= 3) {
      record.SetKind(5);
      bag.SetDouble("total thickness", total);
      bag.SetInt("number of layers", physical.GetLayers());
    } else if (type == 90) {
      record.SetKind(3);
      bag.SetDouble("element thickness", physical.MeanThickness());
      if (physical.GetValue(5) > kTiny) {
        bag.SetBool("nonstructural mass control", true);
        bag.SetDouble("nonstructural mass", physical.GetValue(5));
      }
    } else if (type == 161) {
      record.SetKind(1);
      bag.SetDouble("mass", physical.GetValue(5));
      bag.SetDouble("diameter", physical.GetValue(4));
    } else {
      // Counting by type gives one warning per type after the loop instead of one per property.
      ++dropped[type];
      continue;
    }
    model.physicals.insert(record);
  }
  for (const auto& entry : dropped)
    Warn(FormatHostMessage("Warning: %d physical properties of type %d were not imported\n",
                           entry.second, entry.first));
  if (!dropped.empty()) leftOut_ = true;
}

void UnvConverter::ConvertSections(const UnvModel& unv, HostModel& model) {
  for (const Brenn::FemBeamSection& section : unv.beamSections) {
    SectionRecord record(section.GetId(), section.GetName());
    // Shapes not handled in the switch keep this name and carry just the area set below.
    record.SetShape("Key In");
    PropertyBag& bag = record.GetProperties();
    bag.SetDouble("Area", section.GetArea());
    const Brenn::FemBeamSection::Dimensions& d = section.GetDimensions();
    // Replaces the default shape name and adds the dimensions that belong to the new one; the area
    // already in the bag stays.
    auto set = [&record, &bag](const char* shape,
                               std::initializer_list<std::pair<const char*, double>> values) {
      record.SetShape(shape);
      for (const auto& v : values) bag.SetDouble(v.first, v.second);
    };
    switch (section.GetShape()) {
      case 0:
        set("Key In", {{"Perimeter", section.GetPerimeter()},
                       {"Izz", section.GetIzz()},
                       {"Iyy", section.GetIyy()},
                       {"Izy", section.GetIzy()}});
        break;
      case 1:
        set("BAR", {{"w", d[0]}, {"h", d[1]}});
        break;
      case 2:
        set("Box", {{"w", d[0] - d[2]}, {"h", d[1] - d[2]}, {"ttb", d[2]}, {"tss", d[3]}});
        break;
      case 3:
        // A zero second dimension means there is no bore, which makes a solid rod. Both dimensions
        // are halved into radii: 10 and 8 give a tube with ro 5 and ri 4, while 10 and 0 give a
        // rod with r 5.
        if (d[1] == 0.0)
          set("Rod", {{"r", 0.5 * d[0]}});
        else
          set("Tube", {{"ro", 0.5 * d[0]}, {"ri", 0.5 * d[1]}});
        break;
      case 4:
      // The first dimension is halved into a radius but the second is a wall thickness and goes in
      // whole: 10 and 1 give ri 5 and t 1.
      case 5:
        set("Thermal-Tube1", {{"ri", 0.5 * d[0]}, {"t", d[1]}});
        break;
      case 6:
        set("Thermal-Box1", {{"wi", d[0] - d[2]}, {"hi", d[1] - d[2]}, {"tw", d[2]}});
        break;
      // Shape 7 gives height and width reduced by d[3], whereas shape 9 fills the same host shape
      // from its dimensions as they are. With d[0] = 10 and d[3] = 1, shape 7 stores h as 9 and
      // shape 9 stores 10.
      case 7:
        set("Chan", {{"h", d[0] - d[3]}, {"w", d[1] - d[3]}, {"tf", d[2]}, {"tw", d[3]}});
        break;
      case 8:
        set("L", {{"lh", d[0]}, {"lv", d[1]}, {"th", d[2]}, {"tv", d[3]}});
        break;
      case 9:
        set("Chan", {{"h", d[0]}, {"w", d[1]}, {"tf", d[2]}, {"tw", d[3]}});
        break;
      case 11:
        set("T", {{"h", d[0]}, {"w", d[1]}, {"tf", d[2]}, {"tw", d[3]}});
        break;
      case 12:
        set("I", {{"h", d[0]},
                  {"wtf", d[1]},
                  {"ttf", d[2]},
                  {"tw", d[3]},
                  {"wbf", d[4]},
                  {"tbf", d[5]}});
        break;
      case 13:
        set("Polygon", {{"n", d[0]}, {"l", d[1]}, {"t", d[3]}});
        break;
      default:
        break;
    }
    model.sections.insert(record);
  }
}

int UnvConverter::DefaultPhysical(HostModel& model) {
  // The property is made on first need and its id is kept, so later planar elements share it. A
  // positive id means it exists.
  if (defaultShellPhysical_ > 0) return defaultShellPhysical_;
  double thickness = 1.0;
  // The thickness is one millimetre in the length unit of the model, for instance 0.1 where that
  // is the centimetre and 0.03937 where it is the inch.
  switch (model.unitSystem) {
    case 0:
    case 2:
      thickness = 0.001;
      break;
    case 1:
    case 3:
      thickness = 0.00328;
      break;
    case 5:
      thickness = 0.1;
      break;
    case 6:
      thickness = 0.03937;
      break;
    default:
      thickness = 1.0;
      break;
  }
  PhysicalRecord record(NextRecordId(model.physicals), "1mm");
  record.SetKind(3);
  record.GetProperties().SetDouble("element thickness", thickness);
  // This insert changes the size of model.physicals, which ConvertElements compares before it
  // reuses an element's properties.
  model.physicals.insert(record);
  defaultShellPhysical_ = record.GetId();
  return defaultShellPhysical_;
}

void UnvConverter::SetShellProperties(PropertyBag& bag, int physicalId, int materialId, int front,
                                      int back, const HostModel& model) {
  auto physical = model.physicals.find(PhysicalRecord(physicalId));
  // With an unknown physical property just the material is set; there is no shell property,
  // optical or radiation type.
  if (physical != model.physicals.end()) {
    const int radiation = RadiationTypeCode(front, back);
    // A multi-layer property needs shell type 2 and the "uniform" names for the same data, so the
    // two branches have to be kept in step.
    if (physical->GetKind() == 5) {
      bag.SetInt("type", 2);
      bag.SetReference("multi-layer shell uniform ppt", physicalId, PropertyBag::kPhysicalRef);
      bag.SetReference("top optical properties uniform", front, PropertyBag::kModelingObjectRef);
      bag.SetReference("bottom optical properties uniform", back, PropertyBag::kModelingObjectRef);
      bag.SetInt("radiation type uniform", radiation);
    } else {
      bag.SetReference("Shell Property", physicalId, PropertyBag::kPhysicalRef);
      bag.SetReference("top optical properties", front, PropertyBag::kModelingObjectRef);
      bag.SetReference("bottom optical properties", back, PropertyBag::kModelingObjectRef);
      bag.SetInt("radiation type", radiation);
    }
  }
  bag.SetReference("material", materialId, PropertyBag::kMaterialRef);
}

// A shell that takes part in radiation alone: it gets no material and no thickness, which suits
// elements without conductivity or without thickness.
void UnvConverter::SetRadiationOnlyShell(PropertyBag& bag, int front, int back) {
  bag.SetInt("type", 1);
  bag.SetReference("top optical properties", front, PropertyBag::kModelingObjectRef);
  bag.SetReference("bottom optical properties", back, PropertyBag::kModelingObjectRef);
  bag.SetInt("radiation type", RadiationTypeCode(front, back));
}

void UnvConverter::SetSolidProperties(PropertyBag& bag, const FemElementRef& element, int front,
                                      const std::map<int, int>& orientations) {
  bag.SetReference("material", element.GetMaterialId(), PropertyBag::kMaterialRef);
  // Just the front optical matters here, and its presence switches radiation on.
  bag.SetBool("radiation", front > 0);
  bag.SetReference("optical properties", front, PropertyBag::kModelingObjectRef);
  auto it = orientations.find(element.GetId());
  if (it != orientations.end())
    bag.SetReference("material orientation", it->second, PropertyBag::kCoordSysRef);
}

// Gives an element with a reverse side its own bottom optical. It starts from the material's back
// optical, overrides the infrared and solar parts by the modes of the side, then reuses an equal
// object or makes a new one. It reads and corrects the "radiation type" in elementBag, so
// SetShellProperties has to run first.
void UnvConverter::ConvertOptical(int label, int materialId, int backOptical, const FemTables& work,
                                  const UnvModel& unv, HostModel& model, PropertyBag& elementBag) {
  auto sideIt = work.reverseSides.find(label);
  if (sideIt == work.reverseSides.end()) return;
  const Brenn::CJEXReverseSide* side =
      FindById(unv.reverseSides, Brenn::CJEXReverseSide(sideIt->second));
  const FemMaterial* material = FindMaterial(unv.materials, materialId);
  if (!side || !material) return;

  auto defined = [material](int slot) { return material->IsDefined(slot); };
  auto valueOr0 = [material](int slot) {
    return material->IsDefined(slot) ? material->GetValue(slot) : 0.0;
  };
  auto byTableOr0 = [&](PropertyBag& bag, int slot, const char* name) {
    if (defined(slot))
      ConvertTables(model, bag, slot, name, *material, unv.tables);
    else
      bag.SetDouble(name, 0.0);
  };

  PropertyBag optical;
  bool existing = false;
  // Only an advanced back optical can serve as the starting point. When the material has a simple
  // one or none, the bag starts empty.
  auto existingIt = model.advancedOpticals.find(HostEntity(backOptical, std::string()));
  if (existingIt != model.advancedOpticals.end()) {
    optical = existingIt->Properties();
    existing = true;
  }

  // Infrared.
  double transparency = valueOr0(15);
  double specular = 0.0;
  const int infrared = side->GetInteger(0);
  // Mode 1 copies the material's front slots, mode 2 takes the values of the side itself, mode 3
  // makes the surface neither emit nor transmit, and mode 4 copies the material's back slots.
  switch (infrared) {
    case 1:
      byTableOr0(optical, 13, "Infrared Emissivity");
      specular = valueOr0(14);
      break;
    case 2:
      optical.SetDouble("Infrared Emissivity", side->GetDouble(0));
      specular = side->GetDouble(4);
      break;
    case 3:
      optical.SetDouble("Infrared Emissivity", 0.0);
      transparency = 0.0;
      break;
    case 4:
      byTableOr0(optical, 20, "Infrared Emissivity");
      specular = valueOr0(21);
      break;
    default:
      break;
  }
  // For any other mode the emissivity and reflectivities inherited from the existing optical are
  // kept; the transparency is written in every case.
  if (infrared >= 1 && infrared <= 4) {
    optical.SetDouble("Infrared Specular Reflectivity", specular);
    optical.SetDouble("Infrared Diffuse Reflectivity", specular);
  }
  optical.SetDouble("Infrared Transparency", transparency);

  // Solar.
  double solarTransparency = valueOr0(19);
  // The back slot is the starting value. Mode 1 prefers the front slot 18 when it is defined, and
  // mode 3 sets 1.
  double refraction = valueOr0(24);
  double solarSpecular = 0.0;
  bool solarDefined = false;
  const int solar = side->GetInteger(1);
  switch (solar) {
    case 1:
      byTableOr0(optical, 16, "Solar Absorptivity");
      // solarDefined follows whether the material really holds solar data, not the zeros written
      // in its place. An absorptivity or a reflectivity is enough.
      solarDefined = defined(16);
      if (defined(17)) {
        solarSpecular = material->GetValue(17);
        solarDefined = true;
      }
      if (defined(18)) refraction = material->GetValue(18);
      break;
    case 2:
      solarDefined = true;
      optical.SetDouble("Solar Absorptivity", side->GetDouble(1));
      solarSpecular = side->GetDouble(2);
      break;
    case 3:
      optical.SetDouble("Solar Absorptivity", 0.0);
      solarTransparency = 0.0;
      refraction = 1.0;
      break;
    case 4:
      byTableOr0(optical, 22, "Solar Absorptivity");
      solarDefined = defined(22);
      if (defined(23)) {
        solarSpecular = material->GetValue(23);
        solarDefined = true;
      }
      break;
    default:
      break;
  }
  if (solar >= 1 && solar <= 4) {
    optical.SetDouble("Solar Specular Reflectivity", solarSpecular);
    optical.SetDouble("Solar Diffuse Reflectivity", solarSpecular);
  }
  optical.SetDouble("Solar Transparency", solarTransparency);
  optical.SetDouble("Index of Refraction", refraction);
  // With no existing optical to go by, a non-zero solar transparency alone is reason enough to
  // turn the solar properties on.
  if (!existing && !solarDefined && solarTransparency != 0.0) solarDefined = true;
  optical.SetBool("Define Solar Properties", solarDefined);

  int opticalId = 0;
  // The whole bag is compared, so elements whose reverse sides come out the same share one object.
  // This scan has to follow the last change to optical, or it would compare an unfinished bag.
  for (const HostEntity& candidate : model.advancedOpticals) {
    if (candidate.Properties() == optical) {
      opticalId = candidate.GetId();
      break;
    }
  }
  if (opticalId == 0) {
    opticalId = model.nextObjectId++;
    AdvancedOpticalProperties made(opticalId, Brenn::FormatString("Optical_%d", opticalId));
    made.GetProperties() = optical;
    model.advancedOpticals.insert(made);
  }
  elementBag.SetReference("bottom optical properties", opticalId, PropertyBag::kModelingObjectRef);

  int radiation = 0;
  elementBag.GetInt("radiation type", radiation);
  // The bottom now has an optical whatever it had before, so front only (1) becomes both sides (0)
  // and neither (3) becomes back only (2). Codes 0 and 2 already include the back.
  if (radiation == 1) radiation = 0;
  if (radiation == 3) radiation = 2;
  elementBag.SetInt("radiation type", radiation);

  const bool integer5 = side->GetInteger(5) == 1;
  const bool integer6 = side->GetInteger(6) == 1;
  elementBag.SetBool("Create as Separate Elements", side->GetInteger(2) == 1);
  // The two switches fold into one code: both give 2, the first alone 0, the second alone 1, and
  // neither 3.
  elementBag.SetInt("Account for", integer5 ? (integer6 ? 2 : 0) : (integer6 ? 1 : 3));
  elementBag.SetDouble("Heat Transfer Coefficient", side->GetDouble(5));
  elementBag.SetDouble("Effective Emissivity", side->GetDouble(6));
}

// Ducts need a hollow section, so a rod is turned into a tube around the same radius. Sections
// that are unknown, not rods, or without a radius keep their own id.
int UnvConverter::FluidSection(int sectionId, HostModel& model, FemTables& work) {
  auto section = model.sections.find(SectionRecord(sectionId));
  if (section == model.sections.end()) return sectionId;
  auto mapped = work.fluidSections.find(sectionId);
  // A rod used at both ends of a duct, or by many ducts, is converted once and shared.
  if (mapped != work.fluidSections.end()) return mapped->second;
  double radius = 0.0;
  if (section->Shape() != "Rod" || !section->Properties().GetDouble("r", radius)) return sectionId;
  SectionRecord fluid(NextRecordId(model.sections), section->GetName() + "_Fluid");
  fluid.SetShape("Thermal-Tube1");
  fluid.GetProperties().SetDouble("ri", radius);
  // The wall is a thousandth of the bore radius: r = 5 gives ri = 5 and t = 0.005.
  fluid.GetProperties().SetDouble("t", 0.001 * radius);
  model.sections.insert(fluid);
  work.fluidSections[sectionId] = fluid.GetId();
  return fluid.GetId();
}

void UnvConverter::ConvertElements(const UnvModel& unv, HostModel& model, FemTables& work) {
  // Elements not imported, by descriptor.
  std::map<int, int> dropped;
  // Beams of three nodes imported by their two ends, by descriptor.
  std::map<int, int> shortened;
  // Each element left out goes through here, so the count for the warnings and the labels for
  // ConvertGroups stay in step. ConvertGroups searches the labels by bisection, which relies on
  // elements being visited in ascending label order.
  const auto drop = [&](int label, int descriptor) {
    ++dropped[descriptor];
    work.droppedLabels.push_back(label);
  };
  bool nonAxisymmetricSeen = false;
  ElementStore& store = model.elements;

  // What an element's collector follows from besides its label. Runs of elements
  // that agree in it (and whose label has no orientation or reverse side of its
  // own) share the properties made for the first of them.
  struct Made {
    // False until properties have been made that another element may share; an element with its
    // own orientation or reverse side sets it back to false.
    bool valid = false;
    int descriptor = 0, material = 0, physical = 0, fore = 0, aft = 0;
    // The number of physical properties when the bag was made; if it has changed since, the bag is
    // made again.
    std::size_t physicals = 0;
    // What was made: whether the element is added, its type, bag and sections.
    bool add = false;
    int type = 0, hostFore = 0, hostAft = 0;
    PropertyBag bag;
  } made;
  // The collector the elements of `made` go to, once the first of them is added.
  ElementCollector* target = nullptr;
  std::vector<int> nodes;

  const auto elementsEnd = unv.elements.end();
  for (auto at = unv.elements.begin(); at != elementsEnd; ++at) {
    const FemElementRef element = *at;
    const int label = element.GetId();
    const int descriptor = element.GetDescriptor();
    const ElementClass cls = ClassifyDescriptor(descriptor);
    const bool nonAxi = cls.kind == ElementKind::kBeam || cls.kind == ElementKind::kShell ||
                        cls.kind == ElementKind::kSolid || cls.kind == ElementKind::kLump;
    // Set before any element is turned away, because the warning after the loop is about what the
    // file contains.
    if (nonAxi) nonAxisymmetricSeen = true;

    // The per-label sets first: they hold for every element whatever its properties.
    if (cls.kind == ElementKind::kSkipped ||
        (cls.kind == ElementKind::kAxiShellBeam && axisymmetricImport_)) {
      store.MarkSkipped(label);
      drop(label, descriptor);
      continue;
    }
    if (cls.kind == ElementKind::kNone) {
      drop(label, descriptor);
      continue;
    }
    if (cls.kind == ElementKind::kAxiShellBeam) store.AddAxiShellId(label);
    if (cls.kind == ElementKind::kPlanar && !axisymmetricImport_) store.AddAxiSolidId(label);

    // An orientation or reverse side is found by label, so such an element can neither take the
    // properties of the one before nor pass its own on.
    const bool ownProperties =
        unv.elementOrientations.count(label) != 0 || work.reverseSides.count(label) != 0;
    const bool same =
        made.valid && !ownProperties && made.descriptor == descriptor &&
        made.material == element.GetMaterialId() && made.physical == element.GetPhysicalId() &&
        made.fore == element.GetForeSection() && made.aft == element.GetAftSection() &&
        made.physicals == model.physicals.size();
    if (!same) {
      made.valid = !ownProperties;
      made.descriptor = descriptor;
      made.material = element.GetMaterialId();
      made.physical = element.GetPhysicalId();
      made.fore = element.GetForeSection();
      made.aft = element.GetAftSection();
      // MakeElementProperties adds to the bag it is given, so leftovers of the previous element
      // have to be cleared first.
      made.bag = PropertyBag();
      made.add =
          MakeElementProperties(unv, model, work, element, static_cast<int>(cls.kind), cls.type,
                                cls.axiType, made.type, made.hostFore, made.hostAft, made.bag);
      // Taken after the call, since the call itself may add the default shell property; an earlier
      // count would make the next planar element look different for no reason.
      made.physicals = model.physicals.size();
      // The old collector belongs to the old properties. Clearing it makes the next element that
      // is added look up its own.
      target = nullptr;
    }
    // The refusal is remembered as well, so a run of elements that cannot be imported is judged
    // once but each of them is counted.
    if (!made.add) {
      drop(label, descriptor);
      continue;
    }

    // The node list as the host takes it: beams by their two ends (the host's beam
    // has two nodes, so a beam of more, of any beam descriptor, loses its middle
    // nodes, counted), lumps in the file's order, the others corners first.
    const Brenn::FemNodeList list = element.GetNodes();
    // data points into list or into nodes, so both have to stay unchanged until AddElement has
    // been called.
    const int* data = list.begin();
    std::size_t count = list.size();
    const bool beam = cls.kind == ElementKind::kBeam || cls.kind == ElementKind::kAxiShellBeam;
    if (beam && list.size() > 2) {
      // A beam with nodes 7, 8, 9 goes in as 7, 9. This relies on the file giving the ends first
      // and last.
      nodes.assign({list.front(), list.back()});
      data = nodes.data();
      count = nodes.size();
      ++shortened[descriptor];
    } else if (!beam && cls.kind != ElementKind::kLump && NodeOrder(descriptor)) {
      HostNodeOrder(element, nodes);
      data = nodes.data();
      count = nodes.size();
    }
    if (target == nullptr) {
      target = &store.CollectorFor(made.type, std::string(), made.bag, made.hostFore, made.hostAft);
      // Room for the run this element starts (the elements after it that agree in
      // what `same` compares), so that a large collector is not copied as it grows.
      std::size_t runElements = 1;
      // Later elements are counted by their file lists, so for shortened beams the estimate is
      // higher than what is stored. It only sizes the reservation.
      std::size_t runNodes = count;
      // The look-ahead runs just when a collector is looked up, which is once for a run of like
      // elements, so the file is not scanned again for each of them.
      for (auto next = at + 1; next != elementsEnd; ++next) {
        const FemElementRef other = *next;
        if (other.GetDescriptor() != descriptor || other.GetMaterialId() != made.material ||
            other.GetPhysicalId() != made.physical || other.GetForeSection() != made.fore ||
            other.GetAftSection() != made.aft ||
            unv.elementOrientations.count(other.GetId()) != 0 ||
            work.reverseSides.count(other.GetId()) != 0)
          break;
        ++runElements;
        runNodes += other.GetNodes().size();
      }
      target->ReserveMore(runElements, runNodes);
    }
    target->AddElement(label, data, static_cast<int>(count));
  }

  if (axisymmetricImport_ && nonAxisymmetricSeen)
    Warn(FormatHostMessage(
        "Warning: The model contains both axisymmetric and non-axisymmetric elements.\nThe "
        "non-axisymmetric elements will not be imported\n"));
  for (const auto& entry : dropped)
    Warn(FormatHostMessage("Warning: %d elements of descriptor %d (%s) were not imported\n",
                           entry.second, entry.first, Brenn::UnvDescriptorName(entry.first)));
  // The host's beam has two nodes: a beam's middle nodes are not carried.
  for (const auto& entry : shortened)
    Warn(FormatHostMessage(
        "Warning: %d elements of descriptor %d (%s) were imported as two-node beams between their "
        "end nodes: their middle nodes were left out\n",
        entry.second, entry.first, Brenn::UnvDescriptorName(entry.first)));
  // Shortened beams count as well, because the result lacks nodes that the file's elements had.
  if (!dropped.empty() || !shortened.empty()) leftOut_ = true;
}

// Fills the bag and picks the host type and sections for one element; false means that it is not
// imported. With axisymmetricImport_ set, planar elements are the only ones that get true.
bool UnvConverter::MakeElementProperties(const UnvModel& unv, HostModel& model, FemTables& work,
                                         const FemElementRef& element, int kindCode, int classType,
                                         int axiType, int& type, int& fore, int& aft,
                                         PropertyBag& bag) {
  const ElementKind kind = static_cast<ElementKind>(kindCode);
  int front = 0;
  int back = 0;
  auto opticals = work.materialOpticals.find(element.GetMaterialId());
  // A material without an entry leaves both ids at 0, which means no optical on either side.
  if (opticals != work.materialOpticals.end()) {
    front = opticals->second.first;
    back = opticals->second.second;
  }
  const int label = element.GetId();
  fore = 0;
  aft = 0;
  type = classType;
  switch (kind) {
    case ElementKind::kNone:
    case ElementKind::kSkipped:
      return false;
    case ElementKind::kAxiShellBeam:
    case ElementKind::kBeam: {
      if (axisymmetricImport_) return false;
      fore = element.GetForeSection();
      aft = element.GetAftSection();
      type = kBeam;
      auto material = model.materials.find(MaterialRecord(element.GetMaterialId()));
      // The material's type decides between beam and duct, so the host materials have to exist by
      // now. A duct takes hollow sections and carries no optical or beam property.
      if (material != model.materials.end() && material->GetType() == MaterialRecord::kFluid) {
        type = kDuct;
        bag.SetReference("fluid material", element.GetMaterialId(), PropertyBag::kMaterialRef);
        fore = FluidSection(fore, model, work);
        aft = FluidSection(aft, model, work);
      } else {
        bag.SetReference("material", element.GetMaterialId(), PropertyBag::kMaterialRef);
        bag.SetReference("Beam Property", element.GetPhysicalId(), PropertyBag::kPhysicalRef);
        bag.SetBool("radiation", front > 0);
        bag.SetReference("optical properties", front, PropertyBag::kModelingObjectRef);
      }
      return true;
    }
    case ElementKind::kPlanar:
      // In axisymmetric import a planar element is the cross-section of a solid, so it gets solid
      // properties and the axisymmetric type. Otherwise it is a shell below, with the default
      // thickness in place of its own physical property.
      if (axisymmetricImport_) {
        SetSolidProperties(bag, element, front, unv.elementOrientations);
        type = axiType;
        return true;
      }
      if (work.materialsWithoutConductivity.count(element.GetMaterialId())) {
        SetRadiationOnlyShell(bag, front, back);
      } else {
        SetShellProperties(bag, DefaultPhysical(model), element.GetMaterialId(), front, back,
                           model);
        // This has to follow SetShellProperties, whose bottom optical and radiation type it
        // replaces.
        ConvertOptical(label, element.GetMaterialId(), back, work, unv, model, bag);
      }
      return true;
    case ElementKind::kShell:
      if (axisymmetricImport_) return false;
      // Either a zero thickness or a material without conductivity is enough to leave radiation as
      // the shell's sole role.
      if (work.thinPhysicals.count(element.GetPhysicalId()) ||
          work.materialsWithoutConductivity.count(element.GetMaterialId())) {
        SetRadiationOnlyShell(bag, front, back);
      } else {
        SetShellProperties(bag, element.GetPhysicalId(), element.GetMaterialId(), front, back,
                           model);
        ConvertOptical(label, element.GetMaterialId(), back, work, unv, model, bag);
      }
      return true;
    case ElementKind::kSolid:
      if (axisymmetricImport_) return false;
      SetSolidProperties(bag, element, front, unv.elementOrientations);
      return true;
    case ElementKind::kLump:
      if (axisymmetricImport_) return false;
      type = kLump;
      bag.SetReference("material", element.GetMaterialId(), PropertyBag::kMaterialRef);
      bag.SetReference("Mass Property ppt", element.GetPhysicalId(), PropertyBag::kPhysicalRef);
      bag.SetBool("radiation", front > 0);
      bag.SetReference("optical properties", front, PropertyBag::kModelingObjectRef);
      return true;
  }
  return false;
}

void UnvConverter::ConvertGroups(const UnvModel& unv, HostModel& model, const FemTables& work) {
  // The selections are kept as read, with their full member lists, even for groups that the loop
  // below leaves out.
  for (const Brenn::CJEXSelection& group : unv.groups) model.namedGroups.insert(group);
  int next = NextRecordId(model.groups);
  const std::vector<int>& dropped = work.droppedLabels;
  for (const Brenn::CJEXSelection& group : unv.groups) {
    const std::vector<int> nodes = group.GetIds(1);
    std::vector<int> elements = group.GetIds(2);
    // A group the file gives without members arrives as it is, empty.
    // Members whose elements were not imported leave the group, counted.
    const std::size_t listed = elements.size();
    if (!dropped.empty()) {
      elements.erase(std::remove_if(elements.begin(), elements.end(),
                                    [&](int id) {
                                      return std::binary_search(dropped.begin(), dropped.end(), id);
                                    }),
                     elements.end());
    }
    if (elements.size() != listed) {
      leftOut_ = true;
      const int lost = static_cast<int>(listed - elements.size());
      // A group that still has nodes is imported even if it lost all its elements. One with
      // neither is left out, and since next has not moved yet, no id is used up.
      if (nodes.empty() && elements.empty()) {
        Warn(FormatHostMessage(
            "Warning: Group %s was not imported: none of its %d elements was imported\n",
            group.GetName().c_str(), lost));
        continue;
      }
      // For five listed elements of which two were dropped, the message says 2 of its 5.
      Warn(FormatHostMessage(
          "Warning: Group %s lost %d of its %d elements, which were not imported\n",
          group.GetName().c_str(), lost, static_cast<int>(listed)));
    }
    GroupRecord record(next++, group.GetName());
    if (!nodes.empty()) record.SetNodeIds(nodes);
    if (!elements.empty()) record.SetElementIds(elements);
    model.groups.insert(record);
  }
}

// Turns each record into a one-node lump with its own material. It has to follow ConvertElements:
// the automatic labels start one above the highest imported element, so 100 as the highest gives
// 101 first.
void UnvConverter::ConvertNonGeometric(const UnvModel& unv, HostModel& model) {
  int nextLabel = model.elements.MaxElementId() + 1;
  double x = 0.0;
  for (const Brenn::CJEXNonGeometricElement& record : unv.nonGeometricElements) {
    MaterialRecord material(NextRecordId(model.materials), record.GetName());
    material.SetType(MaterialRecord::kIsotropic);
    PropertyBag& props = material.GetProperties();
    if (record.GetDouble(0) > 0.0) props.SetDouble("Specific Heat", record.GetDouble(0));
    // The phase-change values count only when their switch is 1; otherwise the material goes
    // without them.
    if (record.GetInteger(2) == 1) {
      props.SetDouble("Phase Temperature Range", record.GetDouble(2));
      props.SetDouble("Latent Heat", record.GetDouble(3));
      props.SetDouble("Phase Specific Heat", record.GetDouble(4));
    }
    model.materials.insert(material);

    int label = nextLabel;
    if (record.GetInteger(0) == 2) {
      const int user = record.GetReference(0);
      // The label asked for is used only while it is free, with earlier records of this loop
      // counted too; otherwise the automatic one stands and a warning says so.
      if (model.elements.ContainsElement(user)) {
        Warn(FormatHostMessage(
            "Warning: Non-Geometric Element %s, cannot use user specified label because of "
            "conflict.\nElement will be relabelled\n",
            record.GetName().c_str()));
      } else {
        label = user;
      }
    }

    // Asked for anew in each round, because the node inserted in the round before has taken its
    // id.
    const int nodeId = NextRecordId(model.nodes);
    model.nodes.insert(NodeRecord(nodeId, x, 0.0, 0.0));
    // These elements have no place in the geometry, so their nodes are lined up along X at 0,
    // 0.25, 0.5 and so on, which keeps them from coinciding with each other.
    x += 0.25;

    PropertyBag bag;
    bag.SetReference("material", material.GetId(), PropertyBag::kMaterialRef);
    bag.SetBool("radiation", false);
    model.elements.AddElement(kLump, record.GetName(), label, bag, {nodeId}, 0, 0);
    // Keeps the label actually given under the record's id, since it may differ from the one the
    // record asked for.
    nonGeometric_[record.GetId()] = label;
    ++nextLabel;
  }
}

}  // namespace BrennVorn
