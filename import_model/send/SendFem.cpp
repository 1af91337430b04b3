#include "import_model/send/SendFem.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <utility>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/fields/FieldsManager.h"
#include "brenn_api/managers/groups/GroupManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/MessageList.h"
#include "import_model/send/SendModel.h"
#include "import_model/send/SendObjects.h"

namespace BrennVorn {

namespace {

// Every match flag of ElementManager::AddElement: family, node count, attributes.
constexpr int kMatchAll = 7;

template <typename Collection>
void EmptyUnlessKept(Collection& collection, bool keep) {
  if (!keep) collection.clear();
}

CsysManager::Triple TripleOf(const std::vector<double>& values) {
  CsysManager::Triple triple{0, 0, 0};
  std::copy_n(values.begin(), std::min<std::size_t>(values.size(), 3), triple.begin());
  return triple;
}

}  // namespace

int QuantityToVornVariableType(int code) {
  if (code == TableRecord::kPropertyQuantity) return FieldVariable::kQuantityOfItsProperty;
  if (code >= 0 && code <= 55) return code + 1;
  if (code >= 56 && code <= 87) return code + 2;
  return 0;
}

namespace {

// The collector in messages: its name, or its family and the range of its
// element labels when the file gave it none.
std::string CollectorText(const ElementCollector& collector) {
  const std::string name = collector.GetName();
  if (!name.empty()) return ObjectName("element collector", name);
  const auto& ids = collector.Elements().Ids();
  if (ids.empty()) return "the element collector of " + collector.FamilyName() + " elements";
  return Brenn::FormatString("the element collector of %s elements %d to %d",
                             collector.FamilyName().c_str(), ids.front(), ids.back());
}

// Why the host cannot make the table, or empty when it can: the host reads the
// rows at the width of the table's variables, so every row must hold one number
// for each axis and each value.
std::string TableFault(const TableRecord& table) {
  const std::size_t axes = table.IndependentQuantities().size();
  const std::size_t values = table.DependentQuantities().size();
  const auto& axisRows = table.IndependentValues();
  const auto& valueRows = table.DependentValues();
  if (axisRows.size() != valueRows.size())
    return Brenn::FormatString("it holds %zu rows of axes and %zu of values", axisRows.size(),
                               valueRows.size());
  for (std::size_t r = 0; r < valueRows.size(); ++r)
    if (axisRows[r].size() != axes || valueRows[r].size() != values)
      return Brenn::FormatString(
          "its row %zu holds %zu numbers, not the %zu of its axes (%zu) and values (%zu)", r + 1,
          axisRows[r].size() + valueRows[r].size(), axes + values, axes, values);
  return std::string();
}

// What refers to a table through one of its properties: each named with the
// property when the table is left out.
struct TableUser {
  std::string object;
  const PropertyBag* bag;
};

std::vector<TableUser> TableUsers(const HostModel& model) {
  std::vector<TableUser> users;
  for (const MaterialRecord& material : model.materials)
    users.push_back({Brenn::FormatString("material %d \"%s\"", material.GetId(),
                                         material.GetName().c_str()),
                     &material.Properties()});
  for (const PhysicalRecord& physical : model.physicals)
    users.push_back({Brenn::FormatString("physical property %d \"%s\"", physical.GetId(),
                                         physical.GetName().c_str()),
                     &physical.Properties()});
  for (const ElementCollector& collector : model.elements.Collectors()) {
    users.push_back({CollectorText(collector), &collector.Properties()});
    users.push_back({CollectorText(collector), &collector.Properties2()});
  }
  std::vector<EntitySet HostModel::*> sets = ModelingObjectSets();
  const std::vector<EntitySet HostModel::*> lbcs = LbcSets();
  sets.insert(sets.end(), lbcs.begin(), lbcs.end());
  for (EntitySet HostModel::*member : sets)
    for (const HostEntity& object : model.*member)
      users.push_back({Brenn::FormatString("%s %d \"%s\"", object.GetNeutralName().c_str(),
                                           object.GetId(), object.GetName().c_str()),
                       &object.Properties()});
  for (const SolutionRecord& solution : model.solutions) {
    const std::string name = "solution \"" + solution.GetName() + "\"";
    users.push_back({name, &solution.Properties()});
    users.push_back({name, &solution.Properties2()});
  }
  return users;
}

// A table the host cannot make would refuse the whole model: it is left out with
// every property that refers to it, each named and counted, and the rest goes.
// The ids of the tables left out.
std::set<int> LeaveOutUnmadeTables(HostModel& model) {
  std::map<int, std::string> faults;  // table id -> why it cannot be made
  for (const TableRecord& table : model.tables) {
    std::string fault = TableFault(table);
    if (!fault.empty()) faults.emplace(table.GetId(), std::move(fault));
  }
  std::set<int> leftOut;
  if (faults.empty()) return leftOut;
  // One pass over what may use a table: the properties of each table left out.
  std::map<int, std::vector<std::pair<std::string, std::string>>> uses;  // id -> object, property
  for (const TableUser& user : TableUsers(model))
    for (const auto& [name, ref] : user.bag->References())
      if (ref.kind == PropertyBag::kTableRef && faults.count(ref.id) != 0)
        uses[ref.id].emplace_back(user.object, name);
  const std::string file = ImportedFile();
  const std::string inFile = file.empty() ? std::string() : file + ": ";
  for (const TableRecord& table : model.tables) {
    const auto fault = faults.find(table.GetId());
    if (fault == faults.end()) continue;
    leftOut.insert(table.GetId());
    std::string where = inFile;
    if (table.SourceLine() > 0) where += Brenn::FormatString("line %d: ", table.SourceLine());
    Brenn::LogWarning(FormatHostMessage(
        "Warning: %stable \"%s\" cannot be made: %s; it is not imported\n", where.c_str(),
        table.GetName().c_str(), fault->second.c_str()));
    ++model.leftOut;
    for (const auto& [object, name] : uses[table.GetId()]) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: %s%s: property \"%s\" is the table \"%s\", which is not imported; the "
          "property is not imported\n",
          inFile.c_str(), object.c_str(), name.c_str(), table.GetName().c_str()));
      ++model.leftOut;
    }
  }
  return leftOut;
}

}  // namespace

int SendFields(FeModel& fe, HostModel& model, bool keep, TableMap& tables) {
  if (model.tables.empty()) return 0;
  const std::set<int> unmade = LeaveOutUnmadeTables(model);
  FieldsManager& fields = *fe.GetFieldsManager();
  int variableNumber = 1;
  for (const TableRecord& table : model.tables) {
    // A table left out makes no variables either; the property referring to it
    // finds no table and is not copied.
    if (unmade.count(table.GetId()) != 0) continue;
    const int flag = table.GetFlag();
    // The table's own names where it gives them; the running number goes on
    // either way, so that tables without names keep theirs.
    const std::vector<std::string>& names = table.VariableNames();
    std::size_t place = 0;
    auto nextName = [&] {
      const std::string numbered = Brenn::FormatString("Var%d_%d", table.GetId(), variableNumber++);
      return place < names.size() ? names[place++] : numbered;
    };
    Table::Variables independent, dependent;
    for (int code : table.IndependentQuantities())
      independent.push_back(
          fields.AddIndependentVariable(nextName(), QuantityToVornVariableType(code), 0, flag));
    for (int code : table.DependentQuantities())
      dependent.push_back(
          fields.AddDependentVariable(nextName(), QuantityToVornVariableType(code), 0, flag));
    std::string name = table.GetName();
    name.erase(std::remove(name.begin(), name.end(), ','), name.end());
    tables[table.GetId()] = &fields.AddTable(
        name, independent, dependent, table.IndependentValues(), table.DependentValues(), flag);
  }
  EmptyUnlessKept(model.tables, keep);
  return 0;
}

int SendNodes(FeModel& fe, HostModel& model, bool keep) {
  if (model.nodes.empty()) return 0;
  NodeManager& nodes = *fe.GetNodeManager();
  // Every node goes without attributes, so into one group, found once; its
  // room is reserved for all of them.
  nodes.Reserve(static_cast<int>(model.nodes.size()));
  const int group = nodes.GroupFor(Attributes());
  for (const NodeRecord& node : model.nodes)
    nodes.AddToGroup(group, node.GetId(), node.GetX(), node.GetY(), node.GetZ(), -1, -1);
  EmptyUnlessKept(model.nodes, keep);
  return 0;
}


bool BeamSectionsDefined(HostModel& model, const ElementCollector& collector) {
  const int fore = collector.GetForeSectionId();
  const int aft = collector.GetAftSectionId();
  const auto defined = [&model](int id) { return model.sections.count(SectionRecord(id)) != 0; };
  if (aft > 0 && aft != fore) {
    // A tapered beam takes both of its sections or none: the collector cannot
    // be made.
    const int missing = !defined(fore) ? fore : !defined(aft) ? aft : 0;
    if (missing == 0) return true;
    Exception undefined("Invalid section id", missing);
    undefined.SetObject(CollectorText(collector));
    throw undefined;
  }
  if (defined(fore)) return true;
  // One section for the whole beam: the beams come without it, and the check
  // then reports the mesh without a beam section.
  const std::string file = ImportedFile();
  Brenn::LogWarning(FormatHostMessage(
      "Warning: %s%s%s names the beam section %d, which is not defined; its %zu beams are "
      "imported without a section\n",
      file.c_str(), file.empty() ? "" : ": ", CollectorText(collector).c_str(), fore,
      static_cast<std::size_t>(collector.Elements().size())));
  ++model.leftOut;
  return false;
}

int SendElements(FeModel& fe, HostModel& model, bool keep, TableMap& tables,
                 BeamSectionMap* beamSections) {
  ElementManager& elements = *fe.GetElementManager();
  const bool axisymmetric = model.elements.HasAxisymmetric();
  elements.Reserve(model.elements.NumElements());
  int dropped = 0;
  for (const ElementCollector& collector : model.elements.Collectors()) {
    if (axisymmetric && !IsAxisymmetricType(collector.GetType())) {
      for (const int id : collector.Elements().Ids()) model.elements.MarkSkipped(id);
      ++dropped;
      continue;
    }
    const std::string name = collector.GetName();
    const std::string keyword = collector.TypeKeyword();
    const std::string family = collector.FamilyName();
    Attributes first, second;
    CopyAttributes(collector.Properties2(), first, &tables, nullptr);
    CopyAttributes(collector.Properties(), second, &tables, nullptr);
    const int fore = collector.GetForeSectionId();
    if (fore > 0 && BeamSectionsDefined(model, collector)) {
      const int aft = collector.GetAftSectionId();
      SectionRefValue section;
      section.SetForeSectionId(fore);
      section.SetAftSectionId(aft);
      section.SetTapered(aft > 0 && aft != fore);
      second.SetSectionRef(stSF::Get(1744).c_str(), section);
      const auto physical = collector.Properties().References().find(stSF::Get(1806));
      if (beamSections != nullptr && physical != collector.Properties().References().end() &&
          physical->second.kind == PropertyBag::kPhysicalRef && physical->second.id > 0)
        beamSections->emplace(physical->second.id, section);
    }
    // Every element of the collector is added with the same names and attributes,
    // so those of one node count all go where the first of them went: only that
    // one is matched against the manager's collectors.
    // A run of them whose ids follow one another and whose node lists lie end
    // to end goes in one call.
    std::map<std::size_t, int> targets;
    const ElementTable& table = collector.Elements();
    for (auto at = table.begin(); at != table.end(); ++at) {
      const ElementView entry = *at;
      const std::size_t width = entry.nodeIds.size();
      const auto target = targets.find(width);
      if (target != targets.end()) {
        int run = 1;
        for (auto next = std::next(at); next != table.end(); ++next, ++run) {
          const ElementView follower = *next;
          if (static_cast<long long>(follower.id) != static_cast<long long>(entry.id) + run ||
              follower.nodeIds.size() != width ||
              follower.nodeIds.data() != entry.nodeIds.data() + static_cast<std::size_t>(run) * width)
            break;
        }
        elements.AppendElements(target->second, entry.id, entry.nodeIds.data(),
                                static_cast<int>(width), run);
        std::advance(at, run - 1);
        continue;
      }
      elements.AddElement(name, keyword, family, entry.id, entry.nodeIds.ToVector(), first, second,
                          nullptr, kMatchAll);
      const int collectorIndex = elements.ElementPairs().back().collector;
      // The collector's other elements most likely all go where the first went.
      if (targets.empty())
        elements.Reserve(static_cast<int>(collector.Elements().size()) - 1, collectorIndex);
      targets.emplace(entry.nodeIds.size(), collectorIndex);
    }
  }
  EADManager& ead = elements.GetEADManager();
  for (const auto& [id, bag] : model.elementData) {
    Attributes data;
    CopyAttributes(bag, data, nullptr, nullptr);
    ead.SetEAD(id, data);
  }
  if (!keep) model.elements.RemoveCollectors();
  if (dropped > 0)
    Brenn::LogWarning(FormatHostMessage(
        "Warning: Model contains axisymmetric elements.  All other element types will be "
        "ignored\n"));
  return 0;
}

int SendGroups(FeModel& fe, HostModel& model, bool keep) {
  if (model.groups.empty()) return 0;
  GroupManager& groups = *fe.GetGroupManager();
  for (const GroupRecord& group : model.groups)
    groups.Add(group.GetId(), group.GetName(), group.NodeIds(), group.ElementIds());
  EmptyUnlessKept(model.groups, keep);
  return 0;
}

int SendRegions(FeModel& fe, HostModel& model, bool /*keep*/, RegionMap& regions) {
  if (model.regions.empty()) return 0;
  RegionManager& manager = *fe.GetRegionManager();
  for (const RegionRecord& region : model.regions) {
    const std::vector<TargetSet> targets = {
        ResolveSelection(region.Selection(), model, region.GetName())};
    regions[region.GetId()] =
        manager.Add(region.GetId(), region.GetName(), "Region", Attributes(), targets);
  }
  return 0;
}

namespace {

// The host class of a material type; empty for an unknown type.
std::string MaterialClass(int type) {
  switch (type) {
    case MaterialRecord::kIsotropic:
      return stSF::Get(1822);
    case MaterialRecord::kOrthotropic:
      return stSF::Get(1823);
    case MaterialRecord::kAnisotropic:
      return stSF::Get(1824);
    case MaterialRecord::kFluid:
      return stSF::Get(1825);
    default:
      return std::string();
  }
}

// A material needs a positive density or a table-valued one; one that names a
// density of 0 or below gets 1.0, and the user is told. One that names none
// arrives without one, which is said as it is (an export names the 0 it writes
// for it).
void CheckDensity(const MaterialRecord& material, Attributes& attributes) {
  const char* name = stSF::Get(106).c_str();
  if (!attributes.Has(name)) name = stSF::Get(1831).c_str();
  if (!attributes.Has(name)) {
    Brenn::LogWarning(
        FormatHostMessage("Warning: Material %s has no density; it is imported without one\n",
                          material.GetName().c_str()));
    return;
  }
  if (attributes.GetDouble(name) > 0 || material.Properties().HasReference(name)) return;
  attributes.SetD(name, 1.0);
  Brenn::LogWarning(
      FormatHostMessage("Warning: Material %s has been assigned a default density of 1\n",
                        material.GetName().c_str()));
}

// A material without a specific heat arrives without one, which is said as a
// missing density is: no export can write a value the model does not hold.
void CheckSpecificHeat(const MaterialRecord& material) {
  const PropertyBag& bag = material.Properties();
  for (const std::string name : {"SpecificHeat", "Specific Heat"})
    if (bag.Doubles().count(name) != 0 || bag.References().count(name) != 0 ||
        bag.XYTables().count(name) != 0)
      return;
  Brenn::LogWarning(FormatHostMessage(
      "Warning: Material %d \"%s\" has no Specific Heat; it is imported without one\n",
      material.GetId(), material.GetName().c_str()));
}

}  // namespace

int SendMaterials(FeModel& fe, HostModel& model, bool keep, TableMap& tables) {
  if (model.materials.empty()) return 0;
  MaterialManager& materials = *fe.GetMaterialManager();
  for (const MaterialRecord& material : model.materials) {
    Attributes attributes;
    MaterialTableAttributes xyTables;
    CopyAttributes(material.Properties(), attributes, &tables, nullptr);
    CheckDensity(material, attributes);
    CopyXYTables(material.Properties(), xyTables);
    const std::string hostClass = MaterialClass(material.GetType());
    if (hostClass.empty()) {
      Brenn::LogWarning(FormatHostMessage("\nWarning: Material %s has unknown type\n",
                                          material.GetName().c_str()));
      continue;
    }
    CheckSpecificHeat(material);
    if (xyTables.Size() > 0)
      materials.Add(hostClass, material.GetId(), material.GetName(), attributes, xyTables, false);
    else
      materials.Add(hostClass, material.GetId(), material.GetName(), attributes, false);
    // The host's material names are shorter than some files': a name that
    // does not fit arrives cut, which is said.
    const std::string sent = MaterialManager::FittedName(material.GetName(), material.GetId());
    if (sent != material.GetName()) {
      const std::string file = ImportedFile();
      Brenn::LogWarning(FormatHostMessage(
          "Warning: %s%smaterial %d \"%s\" is imported as \"%s\": a material name may have "
          "at most 30 characters\n",
          file.c_str(), file.empty() ? "" : ": ", material.GetId(), material.GetName().c_str(),
          sent.c_str()));
    }
  }
  EmptyUnlessKept(model.materials, keep);
  return 0;
}

int SendPhysicals(FeModel& fe, HostModel& model, bool keep, const BeamSectionMap* beamSections) {
  if (model.physicals.empty()) return 0;
  PhysPropManager& physicals = *fe.GetPhysPropManager();
  const char* const section = stSF::Get(1744).c_str();
  for (const PhysicalRecord& physical : model.physicals) {
    Attributes attributes;
    CopyAttributes(physical.Properties(), attributes, nullptr, nullptr);
    const auto beams = beamSections != nullptr ? beamSections->find(physical.GetId())
                                               : BeamSectionMap::const_iterator();
    if (beamSections != nullptr && beams != beamSections->end() && !attributes.Has(section))
      attributes.SetSectionRef(section, beams->second);
    physicals.Add(physical.GetId(), physical.GetName(), physical.GetNeutralName(), attributes,
                  false);
  }
  EmptyUnlessKept(model.physicals, keep);
  return 0;
}

int SendCoordSystems(FeModel& fe, HostModel& model, bool keep) {
  if (model.coordSystems.empty()) return 0;
  CsysManager& csys = *fe.GetCsysManager();
  for (const CoordSysRecord& record : model.coordSystems) {
    const int type = record.GetType() == 1 || record.GetType() == 2 ? record.GetType() : 0;
    csys.Add(type, TripleOf(record.Origin()), TripleOf(record.XDir()), TripleOf(record.YDir()),
             TripleOf(record.ZDir()), record.GetId());
  }
  EmptyUnlessKept(model.coordSystems, keep);
  return 0;
}

int SendSections(FeModel& fe, HostModel& model, bool keep) {
  if (model.sections.empty()) return 0;
  SectionManager& sections = *fe.GetSectionManager();
  for (const SectionRecord& section : model.sections) {
    Attributes attributes;
    CopyAttributes(section.Properties(), attributes, nullptr, nullptr);
    sections.Add(section.Shape(), section.GetId(), section.GetName(), attributes);
  }
  EmptyUnlessKept(model.sections, keep);
  return 0;
}

int SendPrimitives(FeModel& fe, HostModel& model, bool keep) {
  if (model.primitives.empty()) return 0;
  ElementManager& elements = *fe.GetElementManager();
  for (const PrimitiveRecord& primitive : model.primitives) {
    Attributes geometry, surface, none;
    CopyAttributes(primitive.Properties(), geometry, nullptr, nullptr);
    CopyAttributes(primitive.Properties2(), surface, nullptr, nullptr);
    const std::string keyword = primitive.GetNeutralName();
    const bool solid = keyword == stSF::Get(2162) || keyword == stSF::Get(2163);
    const std::string meshKind = solid ? "Solid" : "Shell";
    const std::string elementType = solid                        ? stSF::Get(514)
                                    : keyword == stSF::Get(2158) ? stSF::Get(503)
                                                                 : stSF::Get(501);
    // A mesh of the kind carrying the surface, and a collector named after the
    // primitive with the geometry as its reference attributes.
    elements.AddCollector(meshKind, primitive.GetName(), elementType, keyword, std::move(none),
                          std::move(surface), std::move(geometry));
  }
  EmptyUnlessKept(model.primitives, keep);
  return 0;
}

}  // namespace BrennVorn
