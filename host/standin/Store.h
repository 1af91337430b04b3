// The stand-in host's data: plain structs that every view reads and writes
// through a shared pointer, so host objects outlive the facade.
#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/standin/Injector.h"
#include "host/standin/ModelData.h"
#include "host/standin/ProgramRunner.h"
#include "host/standin/Recorder.h"

namespace standin {

// A product-data-management entry: the local file of a managed name and its
// companions by extension.
struct PdmEntry {
  std::string local;
  std::map<std::string, std::string> related;
};

enum class AttributeKind { Text = 1, Integer = 2, Bool = 3 };

// "<fem file without its extension>.sim": the file of a SIM made for a FEM
// without a name of its own.
std::string SimFileFor(const std::string& femFile);

struct AttributeData {
  static AttributeData Text(std::string text) {
    AttributeData data;
    data.text = std::move(text);
    return data;
  }
  static AttributeData Integer(int value) {
    AttributeData data;
    data.kind = AttributeKind::Integer;
    data.integer = value;
    return data;
  }
  static AttributeData Bool(bool value) {
    AttributeData data;
    data.kind = AttributeKind::Bool;
    data.flag = value;
    return data;
  }

  AttributeKind kind = AttributeKind::Text;
  std::string text;
  int integer = 0;
  bool flag = false;
};

// A property set whose properties a file holds, not read yet: a template of the
// host's template file, which every start reads and a run uses few of. Its
// properties are read from the file's text when the set is first looked up.
struct UnreadSet {
  struct Source {
    std::string fileName;
    std::string text;  // the whole file
  };
  std::shared_ptr<const Source> source;
  // The element that holds the properties, from its start tag to the end of
  // its end tag, and where its start tag stands (line and column from 1).
  std::size_t begin = 0;
  std::size_t end = 0;
  unsigned long line = 1;
  unsigned long column = 1;
  int ownerKey = 0;
};

struct Store {
  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Every view method starts here: records a Call event when tracing and
  // answers what an injection asks for. Cheap when neither is in use, since
  // element loops of large models pass here once per element.
  Interception Enter(const char* operation, int key);
  int NewKey() { return nextKey_++; }
  // The key NewKey hands out next. A state file keeps it, so that keys go on
  // after a load as they would have before the save.
  int NextKey() const { return nextKey_; }
  void SetNextKey(int key) { nextKey_ = key; }
  // Exchanges the model (everything a state file holds, and the lookups built
  // from it) with `other`. The recorder, injector, runner and pending program
  // arguments stay, so views and the facade keep working on this store.
  void SwapModel(Store& other);
  // Rebuilds the direct lookups of materials, physicals and property sets from
  // their maps, after the maps were filled without AddMaterial and AddPhysical.
  void Reindex();

  ServicesState services;
  std::map<std::string, PdmEntry> pdm;
  std::map<std::string, AttributeData> commandAttributes;

  // Arguments added since the last StartCommand.
  std::vector<std::string> pendingArguments;
  // Where spawned programs write ("" = inherited).
  std::string programOutput;

  // Model parts (work keys 0 = none). Every map is keyed by store key, so it
  // iterates in creation order; nothing is ever removed.
  int workFemKey = 0;
  int workSimKey = 0;
  std::map<int, FemData> fems;
  std::map<int, SimData> sims;
  std::map<int, SolutionData> solutions;
  std::map<int, StepData> steps;
  std::map<int, CsysData> csys;
  std::map<int, VariableData> variables;
  std::map<int, FieldTableData> fieldTables;
  std::map<int, MaterialData> materials;
  std::map<int, PhysicalData> physicals;
  // Direct lookups by key of the entries above, kept by AddMaterial and
  // AddPhysical: views fetch their entry on every host call, and a walk over a
  // large part would otherwise pay a tree descent per fetch. Keys are handed out
  // densely, so a table indexed by key is the cheapest lookup.
  std::vector<MaterialData*> materialByKey;
  std::vector<PhysicalData*> physicalByKey;
  MaterialData* FindMaterial(int key) const { return ByKey(materialByKey, key); }
  PhysicalData* FindPhysical(int key) const { return ByKey(physicalByKey, key); }
  std::map<int, ZoneData> zones;
  std::map<int, SectionData> sections;
  std::map<int, SsmoData> ssmos;
  std::map<int, GroupData> groups;
  std::map<int, RegionData> regions;
  std::map<int, DofSetData> dofSets;
  std::map<int, LbcData> lbcs;
  std::map<int, MeshCollectorData> meshCollectors;
  std::map<int, ElementCollectorData> elementCollectors;
  std::map<int, NodeCollectorData> nodeCollectors;
  std::map<int, MeshMatingData> meshMatings;
  std::map<int, std::shared_ptr<PropertySetData>> propertySets;
  // The set of `key` as propertySets.at(key) answers it (std::out_of_range for
  // an unknown key), through a table indexed by key: a view fetches its set on
  // every host call. Sets are added and removed through the members below only.
  const std::shared_ptr<PropertySetData>& PropertySetAt(int key) const {
    if (std::shared_ptr<PropertySetData>* const set = ByKey(propertySetByKey_, key)) return *set;
    return propertySets.at(key);
  }
  // Keys of the standalone property tables (dialogs and result objects).
  std::vector<int> standaloneTables;
  // Property templates by (family, type): keys of property sets.
  std::map<std::pair<std::string, std::string>, int> templates;
  // The templates (set keys) that give their temperature levels in degrees
  // Celsius whatever the host's units, as the host's own templates do; the
  // others give them on the host's scale. A new object of such a template in
  // an English host holds them in degrees Fahrenheit: the same temperature
  // in either host.
  std::set<int> celsiusTemplates;
  // The templates (set keys) that give every value in a metric host's units
  // (millimetre, kilogram, second, degree Celsius): a new object of such a
  // template in an English host holds each converted to its units, the same
  // quantity in either host.
  std::set<int> metricTemplates;
  // When set, the host creates only objects of a type it knows (KnowsType)
  // and refuses the others, as a host that has a property table for every
  // type it offers does; when clear, an unknown type gets the schema of its
  // first example or none (tests that define schemas by example).
  bool onlyKnownTypes = false;
  // Whether a created object of that family and type would get its property
  // table from somewhere: a template, or an existing object of that type.
  // Families and types as for the templates ("lbc" and keyword, "solution"
  // and neutral type, "mesh-collector" and kind, "element-collector" and
  // family keyword, "material" and class, ...).
  bool KnowsType(const std::string& family, const std::string& type) const;
  // Neutral solution type -> the type name a created solution reports.
  std::map<std::string, std::string> solutionTypes;
  // Physical property types that CreatePhysical makes laminates of (besides
  // types whose first existing physical is a laminate).
  std::set<std::string> laminateTypes;

  // A new, empty property set under `key` (a new key when 0).
  PropertySetData& NewPropertySet(int key, int ownerKey, const std::string& typeName,
                                  const std::string& neutralName);
  // Null for an unknown key. A set not read yet (UnreadSet) is read first.
  PropertySetData* FindPropertySet(int key);
  const PropertySetData* FindPropertySet(int key) const;
  // Keeps the set `key` unread until it is first looked up.
  void KeepUnread(int key, UnreadSet set) { unreadSets_[key] = std::move(set); }
  // Moves the property set `fromKey` of `from`, read or not, into this store
  // as the set `key` of the owner `ownerKey`; false when `from` has no such set.
  bool TakePropertySet(Store& from, int fromKey, int key, int ownerKey);
  // Forgets the property set `key`, read or not.
  void ErasePropertySet(int key);
  // Creates a property set under `key` filled from the template of (family,
  // type) or, without one, with the schema of `example` (a set key, 0 = none):
  // copies of its properties with the specified marker cleared.
  PropertySetData& NewPropertySetFrom(int key, int ownerKey, const std::string& typeName,
                                      const std::string& neutralName, const std::string& family,
                                      const std::string& type, int example);
  // The property `name` as an object made now from the template of (family,
  // type) holds it in this host (its values converted as the template says);
  // null without such a template or property.
  std::shared_ptr<const PropertyData> TemplateProperty(const std::string& family,
                                                       const std::string& type,
                                                       const std::string& name);

  // Forgets what the objects made from the set of `setKey` would share, when it
  // is a template whose properties change: later objects take them as they are.
  void TemplateChanged(int setKey) {
    blankProperties_.erase(setKey);
    englishBlankProperties_.erase(setKey);
  }

  // A value written alike into many objects is held once: the shared property
  // that holds what `written` holds, or `written` itself, marked shared, when
  // no property held by a set holds that yet.
  std::shared_ptr<PropertyData> SharedValue(std::shared_ptr<PropertyData> written);

  // The FEM or SIM that the entity of `key` belongs to (0 = none).
  int PartKeyOf(int key) const;

  // Creation shared by the builder and the views; each answers the new key.
  int AddFem(const std::string& file);
  // The first FEM and SIM become the work parts.
  int AddSim(const std::string& file, int femKey);
  // Properties from the template ("solution" / "solver-parameters", neutral
  // type) or the schema of the SIM's first solution of that neutral type.
  int AddSolution(int simKey, const std::string& name, const std::string& solver,
                  const std::string& analysis, const std::string& neutralType);
  int AddStep(int solutionKey, const std::string& neutralType, const std::string& name);
  // The z axis is x × y.
  int AddCsys(int femKey, int label, int type, const double origin[3], const double xAxis[3],
              const double yAxis[3]);
  // partKey is a FEM or SIM key, or 0 for tables outside a part.
  int AddVariable(int partKey, const std::string& name, const std::string& unitName, bool dependent,
                  int mode);
  int AddFieldTable(int partKey, const std::string& name, std::vector<int> independent,
                    std::vector<int> dependent, std::vector<double> values);

  // Materials, physicals, sections, modeling objects, groups, regions and DOF
  // sets. Each gets a property set under its own key (groups: none), filled
  // from the template of (family, type) or the schema of the store's first
  // object of that family and type; labels count up per part from 1.
  // Template families: "material" (class name), "physical" (type),
  // "laminate" and "laminate-detail" (type, a laminate's second and third
  // tables), "section", "ssmo", "region", "dof-set" (type "DOFSet").
  int AddMaterial(int partKey, int label, const std::string& name, const std::string& className);
  int AddPhysical(int partKey, int label, const std::string& name, const std::string& className,
                  bool laminate);
  int AddZone(int physicalKey);
  int AddSection(int femKey, const std::string& typeName, const std::string& name);
  int AddSsmo(int partKey, int label, const std::string& name, const std::string& typeName,
              int solutionKey);
  int AddGroup(int femKey, int label, const std::string& name);
  int AddRegion(int simKey, int label, const std::string& typeName, const std::string& name);
  int AddDofSet(int simKey, int label, const std::string& name);
  // An LBC of the SIM: the keyword becomes its neutral name, the card and type
  // names come from `lbcTypes` (the keyword when not listed); properties from
  // the template ("lbc", keyword) or the schema of the first LBC of that
  // keyword; `lbcTargetSetSlots` empty target sets.
  int AddLbc(int simKey, const std::string& name, const std::string& keyword);
  // LBC keyword -> (card name, type name) of created LBCs.
  std::map<std::string, std::pair<std::string, std::string>> lbcTypes;
  static constexpr int kLbcTargetSetSlots = 4;
  // Recomputes the distribution of an LBC that computes its own: one location
  // per member of its node, element, face and edge sets, valued by its double
  // and scalar-field properties (a property given by a table carries it).
  void ComputeLbcDistribution(int lbcKey);
  // The LBC groups of a solution or step for host kind 1-3, or null.
  std::vector<int>* LbcGroupOf(int ownerKey, int kind);
  // The next free label among the keys of one family's map. The largest label
  // of each list is kept and brought up to date with the keys appended since,
  // so that creating many objects one by one costs each the same.
  template <class Data>
  int NextLabel(const std::vector<int>& keys, const std::map<int, Data>& entities) const {
    LabelCount& count = labelCounts_[&keys];
    if (count.counted > keys.size()) count = LabelCount();
    for (; count.counted < keys.size(); ++count.counted)
      count.largest = std::max(count.largest, entities.at(keys[count.counted]).label);
    return count.largest + 1;
  }
  // An entity of the list keys changed its label in place from was to now: a
  // larger one raises the list's largest label, the largest one lowered starts
  // its count again.
  void LabelChanged(const std::vector<int>& keys, int was, int now) const;
  // The first of the keys (a part's list, in its order) whose entity has the
  // name; 0 when none has. The names of each list are looked up in a table
  // built on first use and brought up to date with the keys appended since;
  // an entity of a list renamed in place must be told (Renamed).
  template <class Data>
  int FirstNamed(const std::vector<int>& keys, const std::map<int, Data>& entities,
                 const std::string& name) const {
    const NameTable& table = TableOf(keys, entities);
    const auto found = table.positions.find(name);
    if (found == table.positions.end() || found->second.empty()) return 0;
    return keys[static_cast<std::size_t>(*found->second.begin())];
  }
  // Whether the list holds the key, by the same table.
  template <class Data>
  bool Lists(const std::vector<int>& keys, const std::map<int, Data>& entities, int key) const {
    return TableOf(keys, entities).positionOf.count(key) != 0;
  }
  // The entity of key in the list keys was renamed from `was` to `now`.
  void Renamed(const std::vector<int>& keys, int key, const std::string& was,
               const std::string& now) const;
  // The mesh. Mesh collectors get their properties from the template
  // ("mesh-collector", kind) or the schema of the first one of that kind;
  // element collectors from ("element-collector", family keyword) or the
  // first one of that family, and in the reference form a second set from
  // ("reference-collector", family). A family of the element-type catalogue
  // gives the recipe, type name and maximum node count; an empty name becomes
  // the first free "<family>_<n>" of the FEM.
  int AddMeshCollector(int femKey, const std::string& name, const std::string& kind);
  int AddElementCollector(int meshKey, const std::string& name, const std::string& family,
                          bool reference, const std::string& referenceName);
  int AddNodeCollector(int femKey);
  int AddMeshMating(int femKey, const std::string& name);
  // Appends an element (node ids up to the first 0 or count) and drops the
  // FEM's mesh index.
  void AddElement(int collectorKey, int id, const int* nodeIds, int count);
  void AddNode(int collectorKey, const Trel::Caeapi::NodeRecord& node, int displacement,
               int reference);
  // The same for a node collector of this store already at hand.
  void AddNode(NodeCollectorData& nodes, const Trel::Caeapi::NodeRecord& node, int displacement,
               int reference);
  // The FEM's element and node lookups, built on first use after a change.
  // Dropping them costs nothing while no FEM has any built.
  void DropMeshIndex(int femKey);
  // DropMeshIndex for the FEM of an element collector, found only when needed.
  void DropMeshIndexOfElementCollector(int collectorKey);
  const MeshIndex& ElementIndexOf(int femKey);
  const MeshIndex& NodeElementsIndexOf(int femKey);
  std::vector<const ElementCollectorData*> ElementCollectorsOf(int femKey) const;
  const MeshIndex& NodeIndexOf(int femKey);
  // The FEM of a mesh collector, element collector or node collector key.
  int FemOfElementCollector(int collectorKey) const;

  // The target sets of a region or an LBC, or null.
  std::vector<TargetSetData>* TargetSetsOf(int ownerKey);

  Recorder recorder;
  Injector injector;
  std::unique_ptr<ProgramRunner> runner;

 private:
  template <class T>
  static T* ByKey(const std::vector<T*>& table, int key) {
    return key >= 0 && static_cast<std::size_t>(key) < table.size()
               ? table[static_cast<std::size_t>(key)]
               : nullptr;
  }
  template <class T>
  static void Index(std::vector<T*>& table, int key, T* entry) {
    if (static_cast<std::size_t>(key) >= table.size()) {
      table.resize(std::max(static_cast<std::size_t>(key) + 1, table.size() * 2), nullptr);
    }
    table[static_cast<std::size_t>(key)] = entry;
  }
  int nextKey_ = 1;
  // The sets not read yet, by key (see UnreadSet); a set read leaves the list.
  mutable std::map<int, UnreadSet> unreadSets_;
  // The entries of propertySets by key (PropertySetAt); template sets of keys
  // below 0 are looked up in the map.
  std::vector<std::shared_ptr<PropertySetData>*> propertySetByKey_;
  PropertySetData* ReadUnread(int key) const;
  // Removes the set of `key` from propertySets and its index.
  void ForgetPropertySet(int key);
  // The running largest label of each list of keys (NextLabel).
  struct LabelCount {
    std::size_t counted = 0;
    int largest = 0;
  };
  mutable std::unordered_map<const std::vector<int>*, LabelCount> labelCounts_;
  // The positions of each name in a list of keys (FirstNamed).
  struct NameTable {
    std::size_t counted = 0;
    std::unordered_map<std::string, std::set<int>> positions;
    std::unordered_map<int, int> positionOf;
  };
  mutable std::unordered_map<const std::vector<int>*, NameTable> nameTables_;
  template <class Data>
  const NameTable& TableOf(const std::vector<int>& keys,
                           const std::map<int, Data>& entities) const {
    NameTable& table = nameTables_[&keys];
    if (table.counted > keys.size()) table = NameTable();
    for (; table.counted < keys.size(); ++table.counted) {
      const int key = keys[table.counted];
      const int position = static_cast<int>(table.counted);
      table.positions[entities.at(key).name].insert(position);
      table.positionOf.emplace(key, position);
    }
    return table;
  }
  // Forgets the tables above, whose lists a change of the whole model replaces.
  void ForgetListTables();
  // The first entity of each family and type asked for (see FirstOfType in
  // Store.cpp).
  mutable std::map<std::pair<std::string, std::string>, int> firstOfType_;
  // The unwritten properties that the objects made from a template share, by
  // the template's set key; made on the first object of the template.
  std::map<int, std::shared_ptr<const std::vector<std::shared_ptr<PropertyData>>>>
      blankProperties_;
  // The same for the objects an English host makes from a Celsius or a metric
  // template: their values converted as the template says.
  std::map<int, std::shared_ptr<const std::vector<std::shared_ptr<PropertyData>>>>
      englishBlankProperties_;
  std::shared_ptr<const std::vector<std::shared_ptr<PropertyData>>> BlankProperties(
      int templateSetKey);
  // The properties SharedValue gave, by a hash of their values; one no set
  // holds any more is forgotten when the list has doubled since it was last
  // swept.
  std::unordered_multimap<std::size_t, std::weak_ptr<PropertyData>> sharedValues_;
  std::size_t sweepAt_ = 1024;
  static std::vector<std::shared_ptr<PropertyData>> UnspecifiedCopies(
      const PropertySetData& source);
  // Marks one of a FEM's mesh lookups built.
  void MarkBuilt(MeshIndex& index, bool MeshIndex::*lookup);
  // How many FEMs hold built mesh lookups: while none does, a node or element
  // added looks up no FEM.
  int femsWithMeshIndex_ = 0;
};

}  // namespace standin
