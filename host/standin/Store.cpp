/*
 * Holds the model of a simulated CAE host as maps from integer keys to entities, and creates,
 * finds, moves and indexes those entities. A created entity draws a key from NewKey, may get a
 * property set filled from a template or from an earlier entity of its type, and is then listed on
 * the part that owns it. Property sets may wait unread until a lookup asks for them. Direct
 * lookups and caches hold pointers into the maps or the addresses of key lists, so code that moves
 * or refills the maps must swap, clear or rebuild them too.
 */
#include "host/standin/Store.h"

#include <algorithm>
#include <iterator>

#include "host/standin/Dims.h"
#include "host/standin/StateFile.h"

namespace standin {

// The injector receives a reference to this store while the store is still being constructed, and
// it stays tied to this object: SwapModel leaves it where it is.
Store::Store() : injector(*this), runner(std::make_unique<SpawnRunner>()) {}

Store::~Store() = default;

// A call is recorded before the injector is asked, so one that a rule intercepts still appears in
// the trace. Without rules the result is a default Interception and the injector does no matching.
Interception Store::Enter(const char* operation, int key) {
  if (recorder.IsTracingCalls()) recorder.Call(operation, key);
  if (!injector.HasRules()) return Interception{};
  return injector.Intercept(operation, key);
}

// Key 0 asks for a fresh key; a nonzero key replaces the read set already stored under it, and
// references to the replaced set must no longer be used. The result refers to the stored set,
// which starts without properties.
PropertySetData& Store::NewPropertySet(int key, int ownerKey, const std::string& typeName,
                                       const std::string& neutralName) {
  auto set = std::make_shared<PropertySetData>();
  set->key = key != 0 ? key : NewKey();
  set->ownerKey = ownerKey;
  set->typeName = typeName;
  set->neutralName = neutralName;
  PropertySetData& stored = *set;
  std::shared_ptr<PropertySetData>& entry = propertySets[stored.key];
  entry = std::move(set);
  // The lookup holds the address of the map's pointer, not of the set, so a set replaced later
  // under the same key is found through it as well. Negative keys cannot be positions in the
  // lookup and are found through the map instead.
  if (stored.key >= 0) Index(propertySetByKey_, stored.key, &entry);
  return stored;
}

PropertySetData* Store::FindPropertySet(int key) {
  // Both overloads share one search. Casting the const away is sound because this overload was
  // called on a modifiable store.
  return const_cast<PropertySetData*>(static_cast<const Store&>(*this).FindPropertySet(key));
}

// The search goes from cheap to costly: the direct lookup, then the map, which also serves
// negative keys, then the sets not yet read. Even on a const store a find can therefore read a set
// and add it; null means that none of the three knows the key.
const PropertySetData* Store::FindPropertySet(int key) const {
  if (const std::shared_ptr<PropertySetData>* const set = ByKey(propertySetByKey_, key))
    return set->get();
  const auto found = propertySets.find(key);
  if (found != propertySets.end()) return found->second.get();
  return unreadSets_.empty() ? nullptr : ReadUnread(key);
}

PropertySetData* Store::ReadUnread(int key) const {
  const auto unread = unreadSets_.find(key);
  if (unread == unreadSets_.end()) return nullptr;
  // The entry is taken out before the read starts. A lookup of the same key during the read then
  // finds nothing waiting and cannot start the read again, and the read may change unreadSets_
  // without touching this entry.
  const UnreadSet set = std::move(unread->second);
  unreadSets_.erase(unread);
  // Reading a set fills in what the store held all along: every store is made
  // as a modifiable object, and only the reading changes here.
  Store& store = const_cast<Store&>(*this);
  try {
    return ReadPropertySet(set, key, store);
  } catch (const StateFileError& error) {
    // The file was read whole when the host started; a set that now reads
    // otherwise stays empty, and the host says why.
    store.recorder.Misuse("host templates", error.what());
    // The empty set keeps the key and the owner, so the next lookup finds it in the map and the
    // error is not reported again.
    return &store.NewPropertySet(key, set.ownerKey, "", "");
  }
}

// Moves a set's contents under a new key and owner, possibly from another store. An unread set is
// handed over still unread; of a read set the properties move and the names are copied, which
// leaves the source set in place without its properties. When the source has neither form the
// result is false and the destination is untouched.
bool Store::TakePropertySet(Store& from, int fromKey, int key, int ownerKey) {
  const auto unread = from.unreadSets_.find(fromKey);
  if (unread != from.unreadSets_.end()) {
    UnreadSet set = std::move(unread->second);
    from.unreadSets_.erase(unread);
    set.ownerKey = ownerKey;
    // FindPropertySet prefers a read set to an unread one, so a read set left under this key would
    // hide the set that arrives.
    ForgetPropertySet(key);
    KeepUnread(key, std::move(set));
    return true;
  }
  const auto read = from.propertySets.find(fromKey);
  if (read == from.propertySets.end()) return false;
  PropertySetData& to =
      NewPropertySet(key, ownerKey, read->second->typeName, read->second->neutralName);
  // A property the reader shared is copied on its first change, as in any set.
  to.properties = std::move(read->second->properties);
  return true;
}

// Drops both forms of a set. Leaving the unread form would let the next lookup bring the set back.
void Store::ErasePropertySet(int key) {
  ForgetPropertySet(key);
  unreadSets_.erase(key);
}

// Removes the read form and leaves an unread one waiting, as TakePropertySet needs when it files
// an unread set under the key.
void Store::ForgetPropertySet(int key) {
  propertySets.erase(key);
  // The slot points into the map node that was just erased, so it must be cleared or the next find
  // would follow a dangling pointer. Negative keys have no slot, and the lookup may be shorter
  // than the key.
  if (key >= 0 && static_cast<std::size_t>(key) < propertySetByKey_.size())
    propertySetByKey_[static_cast<std::size_t>(key)] = nullptr;
}

// The schema comes from the template of this family and type if its set can be found, otherwise
// from the example's set, otherwise the new set stays empty. An example of 0 means there is none.
// The callers below pass a fresh key, or 0 to have one drawn; the key must not be the example's
// own, because creating the set would replace the source.
PropertySetData& Store::NewPropertySetFrom(int key, int ownerKey, const std::string& typeName,
                                           const std::string& neutralName,
                                           const std::string& family, const std::string& type,
                                           int example) {
  const auto templateKey = templates.find({family, type});
  if (templateKey != templates.end()) {
    if (const auto blank = BlankProperties(templateKey->second)) {
      PropertySetData& set = NewPropertySet(key, ownerKey, typeName, neutralName);
      // This copies the list of pointers, not the properties: sets made from one template refer to
      // the same property objects, which BlankProperties has marked as shared.
      set.properties = *blank;
      return set;
    }
  }
  // An example is a live object whose values may change later: its schema is
  // copied now.
  const PropertySetData* source = example != 0 ? FindPropertySet(example) : nullptr;
  PropertySetData& set = NewPropertySet(key, ownerKey, typeName, neutralName);
  if (source) set.properties = UnspecifiedCopies(*source);
  return set;
}

// Gives the blank that new sets of this kind start with, already converted for an English host
// where that applies. The result is the shared object itself, hence const. It is null without a
// template, without the template's set or without a property of that name; among equal names the
// first wins.
std::shared_ptr<const PropertyData> Store::TemplateProperty(const std::string& family,
                                                            const std::string& type,
                                                            const std::string& name) {
  const auto templateKey = templates.find({family, type});
  if (templateKey == templates.end()) return nullptr;
  const auto blank = BlankProperties(templateKey->second);
  if (!blank) return nullptr;
  for (const std::shared_ptr<PropertyData>& property : *blank)
    if (property->name == name) return property;
  return nullptr;
}

// Copies the properties themselves, so a later change to the source does not reach the result. The
// values are kept; just the specified flag is cleared.
std::vector<std::shared_ptr<PropertyData>> Store::UnspecifiedCopies(const PropertySetData& source) {
  std::vector<std::shared_ptr<PropertyData>> copies;
  copies.reserve(source.properties.size());
  for (const auto& property : source.properties) {
    auto copy = std::make_shared<PropertyData>(*property);
    copy->specified = false;
    copies.push_back(std::move(copy));
  }
  return copies;
}

namespace {

// A template's temperature levels, given in degrees Celsius, on an English
// host's scale; with everyValue, every value of a dimension, given in a
// metric host's units, in an English host's. An unset value, and the "not
// set" mark in any place of one (an array's element, a table's cell), holds
// no quantity and stays as it is.
void InEnglishHost(PropertyData& p, bool everyValue) {
  if (p.unset) return;
  // The unit decides whether a value changes. With everyValue a length is converted like any other
  // quantity; without it a length stays and only a temperature level is converted. The mark is
  // tested first, because converting it would turn it into an ordinary number.
  const auto convert = [everyValue](double& value, const Trel::Caeapi::UnitDimensions& unit) {
    if (dims::IsNotSetMark(value)) return;
    if (everyValue ? !IsDimensionless(unit) : dims::IsTemperatureLevel(unit))
      value = dims::InEnglishUnits(value, unit);
  };
  switch (p.kind) {
    case ValueKind::Double:
    case ValueKind::ScalarField:
    case ValueKind::DoubleField:
      convert(p.number, p.Unit(0));
      break;
    case ValueKind::DoubleArray:
      for (double& value : p.numbers) convert(value, p.Unit(0));
      break;
    case ValueKind::VectorField:
      // Each component has a unit of its own. Numbers after the third are left as they are.
      for (std::size_t i = 0; i < p.numbers.size() && i < 3; ++i)
        convert(p.numbers[i], p.Unit(static_cast<int>(i)));
      break;
    case ValueKind::RowColTable:
      // Cells are paired with their units by position, so a table whose two lists differ in length
      // is left unconverted as a whole.
      if (p.Cells().size() == p.CellUnits().size()) {
        for (std::size_t i = 0; i < p.Cells().size(); ++i)
          convert(p.MutableCells()[i], p.CellUnits()[i]);
      }
      break;
    default:
      break;
  }
}

}  // namespace

// Builds the blank list of a template on first use and keeps it under the template's key, so later
// objects share it. Null means that the template's set was not found; the empty entry left behind
// is not taken as an answer, and the next call searches again.
std::shared_ptr<const std::vector<std::shared_ptr<PropertyData>>> Store::BlankProperties(
    int templateSetKey) {
  // A template that gives its temperatures in degrees Celsius gives the
  // objects of an English host theirs in degrees Fahrenheit; one that gives
  // every value in a metric host's units gives them each in an English
  // host's.
  const bool everyValue = metricTemplates.count(templateSetKey) != 0;
  const bool english =
      services.englishUnits && (everyValue || celsiusTemplates.count(templateSetKey) != 0);
  // Converted and unconverted lists are kept apart. If englishUnits changes, the next call picks
  // the other list and does not hand out values in the wrong units.
  auto& blank = (english ? englishBlankProperties_ : blankProperties_)[templateSetKey];
  if (!blank) {
    const PropertySetData* source = FindPropertySet(templateSetKey);
    if (!source) return nullptr;
    std::vector<std::shared_ptr<PropertyData>> copies = UnspecifiedCopies(*source);
    for (const std::shared_ptr<PropertyData>& copy : copies) {
      // The conversion writes into the copy, so it must come before the copy is marked shared and
      // handed out.
      if (english) InEnglishHost(*copy, everyValue);
      copy->MarkShared();
    }
    blank = std::make_shared<const std::vector<std::shared_ptr<PropertyData>>>(std::move(copies));
  }
  return blank;
}

// Lets equal property values share one object. If an equal one is still alive it is returned and
// the written one is dropped; otherwise the written one is marked shared and becomes the object
// for later equals. The pool holds weak pointers, so it does not keep a value alive by itself.
std::shared_ptr<PropertyData> Store::SharedValue(std::shared_ptr<PropertyData> written) {
  // Expired entries are swept out when the pool reaches a limit, and the limit is then set from
  // what survives: 3000 live entries put the next sweep at 6000, 400 put it at 1024. Doubling
  // keeps the sweeps rare compared with the insertions.
  if (sharedValues_.size() >= sweepAt_) {
    for (auto entry = sharedValues_.begin(); entry != sharedValues_.end();)
      entry = entry->second.expired() ? sharedValues_.erase(entry) : std::next(entry);
    sweepAt_ = std::max<std::size_t>(1024, 2 * sharedValues_.size());
  }
  const std::size_t hash = ValueHash(*written);
  // Different values can have the same hash, so SameValues decides among the entries found.
  // Erasing an expired entry leaves the end of the range valid.
  auto [entry, last] = sharedValues_.equal_range(hash);
  while (entry != last) {
    std::shared_ptr<PropertyData> held = entry->second.lock();
    if (!held) {
      // A value written on the way to another (a property marked specified
      // before its value is written) is held by no set once that one is.
      entry = sharedValues_.erase(entry);
      continue;
    }
    if (SameValues(*held, *written)) return held;
    ++entry;
  }
  written->MarkShared();
  sharedValues_.emplace(hash, written);
  return written;
}

namespace {

// The key of the store's first entity of that type, or 0: the example whose
// schema a created object without a template copies. The key found is kept per
// family and type; new entities get larger keys, so a kept key stays the first
// as long as its entity still has that type.
template <class Data, class TypeOf>
int FirstOfType(std::map<std::pair<std::string, std::string>, int>& firsts, const char* family,
                const std::map<int, Data>& entities, const std::string& type, TypeOf typeOf) {
  std::pair<std::string, std::string> kind(family, type);
  const auto kept = firsts.find(kind);
  if (kept != firsts.end()) {
    // A kept key is only a hint: its entity may be gone or may have changed its type since. If the
    // check fails, the scan runs again and overwrites the hint.
    const auto entity = entities.find(kept->second);
    if (entity != entities.end() && typeOf(entity->second) == type) return kept->second;
  }
  // The map is ordered by key, so the first match is the one with the smallest key. A search
  // without a match is not remembered and scans the whole map again next time.
  for (const auto& entry : entities) {
    if (typeOf(entry.second) == type) {
      firsts[std::move(kind)] = entry.first;
      return entry.first;
    }
  }
  return 0;
}

}  // namespace

// A type is known if it has a template or if an entity of the family has it. The field compared
// depends on the family: className for a material, neutralName for an lbc or a solution, kind for
// a mesh collector. A family without a branch here, such as "step", is known through its templates
// alone.
bool Store::KnowsType(const std::string& family, const std::string& type) const {
  if (templates.count({family, type}) != 0) return true;
  // The search may update the keys kept in firstOfType_ although this method is const; that
  // changes its speed, not its answer.
  auto& firsts = firstOfType_;
  if (family == "material") {
    return FirstOfType(firsts, "material", materials, type,
                       [](const MaterialData& d) { return d.className; }) != 0;
  }
  if (family == "physical") {
    return FirstOfType(firsts, "physical", physicals, type,
                       [](const PhysicalData& d) { return d.className; }) != 0;
  }
  if (family == "section") {
    return FirstOfType(firsts, "section", sections, type,
                       [](const SectionData& d) { return d.typeName; }) != 0;
  }
  if (family == "ssmo") {
    return FirstOfType(firsts, "ssmo", ssmos, type, [](const SsmoData& d) { return d.typeName; }) !=
           0;
  }
  if (family == "region") {
    return FirstOfType(firsts, "region", regions, type,
                       [](const RegionData& d) { return d.typeName; }) != 0;
  }
  if (family == "lbc") {
    return FirstOfType(firsts, "lbc", lbcs, type, [](const LbcData& d) { return d.neutralName; }) !=
           0;
  }
  if (family == "solution") {
    return FirstOfType(firsts, "solution", solutions, type,
                       [](const SolutionData& d) { return d.neutralName; }) != 0;
  }
  if (family == "mesh-collector") {
    return FirstOfType(firsts, "mesh-collector", meshCollectors, type,
                       [](const MeshCollectorData& d) { return d.kind; }) != 0;
  }
  if (family == "element-collector") {
    return FirstOfType(firsts, "element-collector", elementCollectors, type,
                       [](const ElementCollectorData& d) { return d.family; }) != 0;
  }
  return false;
}

}  // namespace standin

namespace standin {

namespace {

template <class Data>
const Data* FindEntity(const std::map<int, Data>& entities, int key) {
  const auto found = entities.find(key);
  return found == entities.end() ? nullptr : &found->second;
}

}  // namespace

// Finds the key of the FEM or SIM that an entity belongs to; a FEM or SIM key gives itself. It
// relies on a key naming one entity across the maps, as keys drawn from NewKey do. A key found in
// none of the maps searched gives 0.
int Store::PartKeyOf(int key) const {
  if (fems.count(key) != 0 || sims.count(key) != 0) return key;
  const auto step = steps.find(key);
  // The step's key is replaced by its solution's and the search goes on: step 40 of solution 30 in
  // SIM 20 becomes 30, and the next lookup returns 20. A zone is followed to its physical in the
  // same way below.
  if (step != steps.end()) key = step->second.solutionKey;
  const auto solution = solutions.find(key);
  if (solution != solutions.end()) return solution->second.simKey;
  const auto csysData = csys.find(key);
  if (csysData != csys.end()) return csysData->second.femKey;
  const auto zone = zones.find(key);
  if (zone != zones.end()) key = zone->second.physicalKey;
  if (const auto* m = FindEntity(materials, key)) return m->partKey;
  if (const auto* p = FindEntity(physicals, key)) return p->partKey;
  if (const auto* s = FindEntity(sections, key)) return s->femKey;
  if (const auto* o = FindEntity(ssmos, key)) return o->partKey;
  if (const auto* g = FindEntity(groups, key)) return g->femKey;
  if (const auto* r = FindEntity(regions, key)) return r->simKey;
  if (const auto* d = FindEntity(dofSets, key)) return d->simKey;
  if (const auto* l = FindEntity(lbcs, key)) return l->simKey;
  return 0;
}

// Replaces the extension by ".sim", or appends it when there is none. A dot counts only after the
// last separator of either kind: "a/part.fem" gives "a/part.sim", while "a.b/part" gives
// "a.b/part.sim".
std::string SimFileFor(const std::string& femFile) {
  const std::string::size_type slash = femFile.find_last_of("/\\");
  const std::string::size_type dot = femFile.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (hasExtension ? femFile.substr(0, dot) : femFile) + ".sim";
}

// The first FEM added becomes the work FEM; later ones leave that choice alone. AddSim does the
// same for the work SIM.
int Store::AddFem(const std::string& file) {
  FemData fem;
  fem.key = NewKey();
  fem.file = file;
  const int key = fem.key;
  fems[key] = std::move(fem);
  if (workFemKey == 0) workFemKey = key;
  return key;
}

// The FEM key is stored as given, without a lookup.
int Store::AddSim(const std::string& file, int femKey) {
  SimData sim;
  sim.key = NewKey();
  sim.file = file;
  sim.femKey = femKey;
  const int key = sim.key;
  sims[key] = std::move(sim);
  if (workSimKey == 0) workSimKey = key;
  return key;
}

namespace {

// The first of `keys` whose entity has that neutral name, or 0: the example
// whose schema a new object without a template copies.
template <class Data>
int FirstOfNeutralName(const std::vector<int>& keys, const std::map<int, Data>& entities,
                       const std::string& neutralName) {
  for (int key : keys) {
    // A listed key without an entity makes at() throw, so the lists of a part or a solution must
    // agree with the maps.
    if (entities.at(key).neutralName == neutralName) return key;
  }
  return 0;
}

}  // namespace

// Creates a solution with two property sets, its own and one for the solver parameters. The
// example is sought among the solutions of the same SIM, and before the new one is listed, so it
// cannot be its own example. The SIM must exist, or at() throws before a key is drawn.
int Store::AddSolution(int simKey, const std::string& name, const std::string& solver,
                       const std::string& analysis, const std::string& neutralType) {
  SimData& sim = sims.at(simKey);
  const int example = FirstOfNeutralName(sim.solutions, solutions, neutralType);
  SolutionData solution;
  solution.key = NewKey();
  solution.simKey = simKey;
  solution.name = name;
  solution.solver = solver;
  solution.analysis = analysis;
  solution.neutralName = neutralType;
  const auto type = solutionTypes.find(neutralType);
  // A neutral type without an entry in solutionTypes serves as the type name too.
  solution.typeName = type == solutionTypes.end() ? neutralType : type->second;
  // The main set has the solution's own key, so the solution's key finds it directly. The solver
  // parameters pass key 0 below and get a key of their own, with the solution as owner.
  solution.propertiesKey = solution.key;
  NewPropertySetFrom(solution.key, solution.key, solution.typeName, neutralType, "solution",
                     neutralType, example);
  const int exampleParameters = example != 0 ? solutions.at(example).solverParametersKey : 0;
  solution.solverParametersKey =
      NewPropertySetFrom(0, solution.key, solution.typeName, neutralType, "solver-parameters",
                         neutralType, exampleParameters)
          .key;
  const int key = solution.key;
  solutions[key] = std::move(solution);
  sim.solutions.push_back(key);
  return key;
}

// The example is the first step of that neutral type in the same solution, so steps of other
// solutions do not affect the schema. The step's set is stored under the step's key, and the
// solution must exist.
int Store::AddStep(int solutionKey, const std::string& neutralType, const std::string& name) {
  SolutionData& solution = solutions.at(solutionKey);
  const int exampleStep = FirstOfNeutralName(solution.steps, steps, neutralType);
  const int example = exampleStep != 0 ? steps.at(exampleStep).propertiesKey : 0;
  StepData step;
  step.key = NewKey();
  step.solutionKey = solutionKey;
  step.name = name;
  step.neutralName = neutralType;
  step.propertiesKey =
      NewPropertySetFrom(step.key, step.key, neutralType, neutralType, "step", neutralType, example)
          .key;
  const int key = step.key;
  steps[key] = std::move(step);
  solution.steps.push_back(key);
  return key;
}

// The FEM must exist, since it is reached through at(). The origin and the two axes are copied as
// given.
int Store::AddCsys(int femKey, int label, int type, const double origin[3], const double xAxis[3],
                   const double yAxis[3]) {
  CsysData csysData;
  csysData.key = NewKey();
  csysData.femKey = femKey;
  csysData.label = label;
  csysData.type = type;
  for (int i = 0; i < 3; ++i) {
    csysData.origin[i] = origin[i];
    csysData.x[i] = xAxis[i];
    csysData.y[i] = yAxis[i];
  }
  // The z axis is the cross product of x and y: (1,0,0) and (0,1,0) give (0,0,1). Its length
  // follows the inputs, so an x axis of length 2 would give (0,0,2) here. SetAxes is called once
  // all three are filled.
  csysData.z[0] = xAxis[1] * yAxis[2] - xAxis[2] * yAxis[1];
  csysData.z[1] = xAxis[2] * yAxis[0] - xAxis[0] * yAxis[2];
  csysData.z[2] = xAxis[0] * yAxis[1] - xAxis[1] * yAxis[0];
  csysData.SetAxes();
  const int key = csysData.key;
  csys[key] = csysData;
  fems.at(femKey).csys.push_back(key);
  return key;
}

namespace {

// The variable and table lists of a part, or null for key 0.
template <class Part>
Part* FindPart(std::map<int, Part>& parts, int key) {
  const auto found = parts.find(key);
  return found == parts.end() ? nullptr : &found->second;
}

}  // namespace

int Store::AddVariable(int partKey, const std::string& name, const std::string& unitName,
                       bool dependent, int mode) {
  VariableData variable;
  variable.key = NewKey();
  variable.partKey = partKey;
  variable.name = name;
  variable.unitName = unitName;
  variable.dependent = dependent;
  variable.mode = mode;
  const int key = variable.key;
  variables[key] = std::move(variable);
  // The part may be a FEM or a SIM, so both maps are tried and the one that knows the key lists
  // the variable. With key 0 neither does, and the variable is reachable through the store's map
  // alone.
  if (FemData* fem = FindPart(fems, partKey)) fem->variables.push_back(key);
  if (SimData* sim = FindPart(sims, partKey)) sim->variables.push_back(key);
  return key;
}

// The independent and dependent lists hold variable keys. The values are one flat list that
// LocationField reads row by row, a row's independent values before its dependent ones: with one
// of each, 11, 2.0, 12, 3.0 is two rows. Nothing is checked here.
int Store::AddFieldTable(int partKey, const std::string& name, std::vector<int> independent,
                         std::vector<int> dependent, std::vector<double> values) {
  FieldTableData table;
  table.key = NewKey();
  table.partKey = partKey;
  table.name = name;
  table.independent = std::move(independent);
  table.dependent = std::move(dependent);
  table.values = std::move(values);
  const int key = table.key;
  fieldTables[key] = std::move(table);
  if (FemData* fem = FindPart(fems, partKey)) fem->fieldTables.push_back(key);
  if (SimData* sim = FindPart(sims, partKey)) sim->fieldTables.push_back(key);
  return key;
}

}  // namespace standin

namespace standin {

namespace {

// The pointer to member selects the list, so one helper serves every kind of entity. Null means
// that the key is no part of this kind, which lets callers try FEMs and SIMs in turn.
template <class Part>
std::vector<int>* ListOf(std::map<int, Part>& parts, int key, std::vector<int> Part::*list) {
  const auto found = parts.find(key);
  return found == parts.end() ? nullptr : &(found->second.*list);
}

}  // namespace

// The example is sought across the whole store, not just in this part, and before the material is
// added, so it cannot find the new one. The property set is stored under the material's own key.
int Store::AddMaterial(int partKey, int label, const std::string& name,
                       const std::string& className) {
  const int example = FirstOfType(firstOfType_, "material", materials, className,
                                  [](const MaterialData& m) { return m.className; });
  MaterialData material;
  material.key = NewKey();
  material.partKey = partKey;
  material.label = label;
  material.name = name;
  material.className = className;
  const int key = material.key;
  NewPropertySetFrom(key, key, className, className, "material", className, example);
  // The address taken is that of the element in the map, not of the local variable. It stays valid
  // until that element is erased, also when other materials are added.
  Index(materialByKey, key, &(materials[key] = std::move(material)));
  if (auto* list = ListOf(fems, partKey, &FemData::materials)) list->push_back(key);
  if (auto* list = ListOf(sims, partKey, &SimData::materials)) list->push_back(key);
  return key;
}

// A laminate gets two more property sets under drawn keys, with the physical as their owner. They
// follow the same template-then-example rule, using the matching sets of the example physical.
int Store::AddPhysical(int partKey, int label, const std::string& name,
                       const std::string& className, bool laminate) {
  const int example = FirstOfType(firstOfType_, "physical", physicals, className,
                                  [](const PhysicalData& p) { return p.className; });
  PhysicalData physical;
  physical.key = NewKey();
  physical.partKey = partKey;
  physical.label = label;
  physical.name = name;
  physical.className = className;
  physical.laminate = laminate;
  const int key = physical.key;
  NewPropertySetFrom(key, key, className, className, "physical", className, example);
  if (laminate) {
    const PhysicalData* source = example != 0 ? &physicals.at(example) : nullptr;
    physical.laminateSetKey = NewPropertySetFrom(0, key, className, className, "laminate",
                                                 className, source ? source->laminateSetKey : 0)
                                  .key;
    physical.detailSetKey = NewPropertySetFrom(0, key, className, className, "laminate-detail",
                                               className, source ? source->detailSetKey : 0)
                                .key;
  }
  // The physical is moved into the map last, because the keys of its laminate sets had to be
  // written into it first.
  Index(physicalByKey, key, &(physicals[key] = std::move(physical)));
  if (auto* list = ListOf(fems, partKey, &FemData::physicals)) list->push_back(key);
  if (auto* list = ListOf(sims, partKey, &SimData::physicals)) list->push_back(key);
  return key;
}

// Adding a zone also marks its physical as laminate and zoned. The zone's set takes the physical's
// class name but starts empty, without a template or an example. The physical must exist;
// PartKeyOf later goes through it to find the zone's part.
int Store::AddZone(int physicalKey) {
  PhysicalData& physical = physicals.at(physicalKey);
  ZoneData zone;
  zone.key = NewKey();
  zone.physicalKey = physicalKey;
  const int key = zone.key;
  NewPropertySet(key, key, physical.className, physical.className);
  zones[key] = std::move(zone);
  physical.laminate = true;
  physical.zoned = true;
  physical.zones.push_back(key);
  return key;
}

// Sections are listed on FEMs only. With another key the section is still created but appears in
// no part's list.
int Store::AddSection(int femKey, const std::string& typeName, const std::string& name) {
  const int example = FirstOfType(firstOfType_, "section", sections, typeName,
                                  [](const SectionData& s) { return s.typeName; });
  SectionData section;
  section.key = NewKey();
  section.femKey = femKey;
  section.typeName = typeName;
  section.name = name;
  const int key = section.key;
  NewPropertySetFrom(key, key, typeName, typeName, "section", typeName, example);
  sections[key] = std::move(section);
  if (auto* list = ListOf(fems, femKey, &FemData::sections)) list->push_back(key);
  return key;
}

int Store::AddSsmo(int partKey, int label, const std::string& name, const std::string& typeName,
                   int solutionKey) {
  const int example = FirstOfType(firstOfType_, "ssmo", ssmos, typeName,
                                  [](const SsmoData& s) { return s.typeName; });
  SsmoData ssmo;
  ssmo.key = NewKey();
  ssmo.partKey = partKey;
  ssmo.solutionKey = solutionKey;
  ssmo.label = label;
  ssmo.name = name;
  ssmo.typeName = typeName;
  // The caller does not pass a kind, so it is taken from the first ssmo of the same type; without
  // one it keeps its default.
  if (example != 0) ssmo.kind = ssmos.at(example).kind;
  const int key = ssmo.key;
  NewPropertySetFrom(key, key, typeName, typeName, "ssmo", typeName, example);
  ssmos[key] = std::move(ssmo);
  if (auto* list = ListOf(fems, partKey, &FemData::ssmos)) list->push_back(key);
  if (auto* list = ListOf(sims, partKey, &SimData::ssmos)) list->push_back(key);
  return key;
}

int Store::AddGroup(int femKey, int label, const std::string& name) {
  GroupData group;
  group.key = NewKey();
  group.femKey = femKey;
  group.label = label;
  // The id starts out equal to the label, as for regions and dof sets below. A group gets no
  // property set.
  group.id = label;
  group.name = name;
  const int key = group.key;
  groups[key] = std::move(group);
  if (auto* list = ListOf(fems, femKey, &FemData::groups)) list->push_back(key);
  return key;
}

int Store::AddRegion(int simKey, int label, const std::string& typeName, const std::string& name) {
  const int example = FirstOfType(firstOfType_, "region", regions, typeName,
                                  [](const RegionData& r) { return r.typeName; });
  RegionData region;
  region.key = NewKey();
  region.simKey = simKey;
  region.label = label;
  region.id = label;
  region.typeName = typeName;
  region.name = name;
  const int key = region.key;
  NewPropertySetFrom(key, key, typeName, typeName, "region", typeName, example);
  regions[key] = std::move(region);
  if (auto* list = ListOf(sims, simKey, &SimData::regions)) list->push_back(key);
  return key;
}

int Store::AddDofSet(int simKey, int label, const std::string& name) {
  DofSetData dofSet;
  dofSet.key = NewKey();
  dofSet.simKey = simKey;
  dofSet.label = label;
  dofSet.id = label;
  dofSet.name = name;
  const int key = dofSet.key;
  dofSets[key] = std::move(dofSet);
  if (auto* list = ListOf(sims, simKey, &SimData::dofSets)) list->push_back(key);
  return key;
}

// Regions and lbcs are the owners that have target sets; any other key gives null. The pointer
// leads into the stored entity, so a change through it is a change to the model, and it ends with
// the entity.
std::vector<TargetSetData>* Store::TargetSetsOf(int ownerKey) {
  const auto region = regions.find(ownerKey);
  if (region != regions.end()) return &region->second.targetSets;
  const auto lbc = lbcs.find(ownerKey);
  if (lbc != lbcs.end()) return &lbc->second.targetSets;
  return nullptr;
}

// An lbc is identified by its keyword, which serves as its neutral name, as the type its template
// is sought by and as the match for an example. lbcTypes supplies the card name and the type name;
// an unlisted keyword stands in for both.
int Store::AddLbc(int simKey, const std::string& name, const std::string& keyword) {
  const int example = FirstOfType(firstOfType_, "lbc", lbcs, keyword,
                                  [](const LbcData& d) { return d.neutralName; });
  LbcData lbc;
  lbc.key = NewKey();
  lbc.simKey = simKey;
  lbc.name = name;
  lbc.neutralName = keyword;
  const auto types = lbcTypes.find(keyword);
  lbc.cardName = types == lbcTypes.end() ? keyword : types->second.first;
  lbc.typeName = types == lbcTypes.end() ? keyword : types->second.second;
  // The slots exist from the start, though empty, so a slot number stays the same whichever of
  // them are filled.
  lbc.targetSets.resize(kLbcTargetSetSlots);
  const int key = lbc.key;
  NewPropertySetFrom(key, key, lbc.typeName, keyword, "lbc", keyword, example);
  lbcs[key] = std::move(lbc);
  if (auto* list = ListOf(sims, simKey, &SimData::lbcs)) list->push_back(key);
  return key;
}

namespace {

// The spatial field of an LBC: its "DistributionField" table ("Distribution
// Field" on a temperature) when the table is keyed by location ("Node ID";
// "Element ID", with "Face ID" or "Edge ID" for faces and edges) and names the
// properties it distributes by its dependent variables. Each location's value of
// such a property is the property's own value times the field's value there; a
// location the field holds the unset marker for has no value, and one the field
// does not hold keeps the property's own value.
class LocationField {
 public:
  // The first property with either name and a table key decides. If that table is not in the store
  // the search ends there, and the field stays empty, so each factor is 1.
  LocationField(const Store& store, const PropertySetData& properties) {
    for (const auto& property : properties.properties) {
      if ((property->name != "DistributionField" && property->name != "Distribution Field") ||
          property->tableKey == 0)
        continue;
      const auto table = store.fieldTables.find(property->tableKey);
      if (table == store.fieldTables.end()) return;
      Read(store, table->second);
      return;
    }
  }

  // The factor of the property (by name) at the location; 1 where the field
  // says nothing, the unset marker where it holds no value.
  double Factor(const std::string& property, int type, int id, int subId) const {
    const auto column = columns_.find(property);
    if (column == columns_.end()) return 1.0;
    // A face or edge field also holds whole elements, under the sub id -1.
    int sub = 0;
    // In a face field a row for element 5, face 3 applies to that face alone; the whole element 5
    // is looked up under the sub id -1. Nodes and edges get 1 from such a field. Node and element
    // fields use the sub id 0, which is what Read stores for them.
    if (type_ == 2 || type_ == 3) {
      if (type == 1)
        sub = -1;
      else if (type == type_)
        sub = subId;
      else
        return 1.0;
    } else if (type != type_) {
      return 1.0;
    }
    const auto row = rows_.find({id, sub});
    if (row == rows_.end()) return 1.0;
    return row->second[column->second];
  }

 private:
  void Read(const Store& store, const FieldTableData& table) {
    std::vector<std::string> keys;
    for (const int key : table.independent) {
      const auto variable = store.variables.find(key);
      keys.push_back(variable == store.variables.end() ? std::string() : variable->second.name);
    }
    // The names must match exactly and in this order. Any other combination returns before a
    // column is stored, so the field has no effect; a missing variable counts as an empty name,
    // which matches none of them.
    if (keys == std::vector<std::string>{"Node ID"}) {
      type_ = 0;
    } else if (keys == std::vector<std::string>{"Element ID"}) {
      type_ = 1;
    } else if (keys == std::vector<std::string>{"Element ID", "Face ID"}) {
      type_ = 2;
    } else if (keys == std::vector<std::string>{"Element ID", "Edge ID"}) {
      type_ = 3;
    } else {
      return;
    }
    for (std::size_t i = 0; i < table.dependent.size(); ++i) {
      const auto variable = store.variables.find(table.dependent[i]);
      // The column number is the position among the dependent variables, as Read strips the
      // independent values from each row. A missing variable is skipped without shifting the
      // others, and a repeated name keeps its first column.
      if (variable != store.variables.end()) columns_.emplace(variable->second.name, i);
    }
    const std::size_t width = static_cast<std::size_t>(table.Width());
    const std::size_t independents = table.independent.size();
    // Only whole rows are read: with a width of 3, seven values give two rows and the last value
    // is ignored. The test for a width above 0 prevents an endless loop. If a location occurs
    // twice, its first row counts.
    for (std::size_t at = 0; width > 0 && at + width <= table.values.size(); at += width) {
      const int id = static_cast<int>(table.values[at]);
      const int sub = independents > 1 ? static_cast<int>(table.values[at + 1]) : 0;
      rows_.emplace(std::make_pair(id, sub),
                    std::vector<double>(table.values.begin() + static_cast<long>(at + independents),
                                        table.values.begin() + static_cast<long>(at + width)));
    }
  }

  // The location type the field is keyed by: 0 for nodes, 1 for elements, 2 for faces, 3 for
  // edges, and -1 while no usable table has been read. ComputeLbcDistribution uses the same
  // numbers.
  int type_ = -1;
  std::map<std::string, std::size_t> columns_;
  std::map<std::pair<int, int>, std::vector<double>> rows_;
};

}  // namespace

// Expands an lbc into one entry per target member, with the value of each numeric property there.
// It does nothing unless the lbc computes its distribution, and a distribution already held then
// stays. The lbc and its property set must exist.
void Store::ComputeLbcDistribution(int lbcKey) {
  LbcData& lbc = lbcs.at(lbcKey);
  if (!lbc.computesDistribution) return;
  const LocationField field(*this, *FindPropertySet(lbcKey));
  LbcDistributionData distribution;
  distribution.present = true;
  std::vector<double> values;
  std::vector<int> tables;
  for (const auto& property : FindPropertySet(lbcKey)->properties) {
    if (property->kind != ValueKind::Double && property->kind != ValueKind::ScalarField &&
        property->kind != ValueKind::DoubleField) {
      continue;
    }
    // The three lists grow together, so one index means the same property in names, values and
    // table keys. An unset property keeps its place through the mark.
    distribution.propertyNames.push_back(property->name);
    values.push_back(property->unset ? dims::kNotSetMark : property->number);
    tables.push_back(property->tableKey);
  }
  // Host kinds of members -> location types.
  const std::map<int, int> locationTypes = {{1, 0}, {2, 1}, {9, 2}, {10, 3}};
  for (std::size_t set = 0; set < lbc.targetSets.size(); ++set) {
    const TargetSetData& members = lbc.targetSets[set];
    const auto type = locationTypes.find(members.kind);
    if (type == locationTypes.end()) continue;
    for (std::size_t i = 0; i < members.ids.size(); ++i) {
      LbcLocationData location;
      location.type = type->second;
      location.id = members.ids[i];
      // The second ids may be fewer than the ids; a member without one gets sub id 0.
      location.subId = i < members.second.size() ? members.second[i] : 0;
      location.values = values;
      for (std::size_t p = 0; p < values.size(); ++p) {
        // An unset property stays unset whatever the field says. Otherwise 10 with a factor of 0.5
        // gives 5, a factor of 1 keeps 10, and an unset marker in the field replaces the value,
        // since multiplying the marker would produce a meaningless number.
        if (dims::IsNotSetMark(values[p])) continue;
        const double factor =
            field.Factor(distribution.propertyNames[p], location.type, location.id, location.subId);
        location.values[p] = dims::IsNotSetMark(factor) ? factor : values[p] * factor;
      }
      location.tableKeys = tables;
      // The index counts from 1 and includes empty and skipped slots, so members of the third slot
      // get 3 even if the first two contribute nothing.
      location.targetSetIndex = static_cast<int>(set) + 1;
      distribution.locations.push_back(std::move(location));
    }
  }
  // The new distribution replaces the old one in a single step after the loops, so an exception on
  // the way leaves the old one intact.
  lbc.distribution = std::move(distribution);
}

// Solutions and steps each hold one list per kind. The kind counts from 1 and becomes an index by
// subtracting 1, so the range is checked first. An unknown owner gives null.
std::vector<int>* Store::LbcGroupOf(int ownerKey, int kind) {
  if (kind < Trel::Caeapi::kLoads || kind > Trel::Caeapi::kSimulationObjects) return nullptr;
  const auto solution = solutions.find(ownerKey);
  if (solution != solutions.end()) return &solution->second.lbcGroups[kind - 1];
  const auto step = steps.find(ownerKey);
  if (step != steps.end()) return &step->second.lbcGroups[kind - 1];
  return nullptr;
}

}  // namespace standin

namespace standin {

// Exchanges the models of two stores, while recorder, injector and runner stay with their objects.
// A new member that describes the model, or points into it, belongs in this list; otherwise one
// store would mix its own data with the other's.
void Store::SwapModel(Store& other) {
  using std::swap;
  // The list tables are found by the address of a key list. Those lists change stores with the map
  // nodes, so both stores drop their tables instead of exchanging them.
  ForgetListTables();
  other.ForgetListTables();
  swap(services, other.services);
  swap(pdm, other.pdm);
  swap(commandAttributes, other.commandAttributes);
  swap(workFemKey, other.workFemKey);
  swap(workSimKey, other.workSimKey);
  swap(fems, other.fems);
  swap(femsWithMeshIndex_, other.femsWithMeshIndex_);
  swap(sims, other.sims);
  swap(solutions, other.solutions);
  swap(steps, other.steps);
  swap(csys, other.csys);
  swap(variables, other.variables);
  swap(fieldTables, other.fieldTables);
  swap(materials, other.materials);
  swap(physicals, other.physicals);
  // The lookups point into the map nodes, which move with the maps.
  swap(materialByKey, other.materialByKey);
  swap(physicalByKey, other.physicalByKey);
  swap(zones, other.zones);
  swap(sections, other.sections);
  swap(ssmos, other.ssmos);
  swap(groups, other.groups);
  swap(regions, other.regions);
  swap(dofSets, other.dofSets);
  swap(lbcs, other.lbcs);
  swap(meshCollectors, other.meshCollectors);
  swap(elementCollectors, other.elementCollectors);
  swap(nodeCollectors, other.nodeCollectors);
  swap(meshMatings, other.meshMatings);
  swap(propertySets, other.propertySets);
  // These pointers lead to entries of propertySets, so the two must be exchanged together.
  swap(propertySetByKey_, other.propertySetByKey_);
  swap(unreadSets_, other.unreadSets_);
  swap(standaloneTables, other.standaloneTables);
  swap(templates, other.templates);
  swap(solutionTypes, other.solutionTypes);
  swap(laminateTypes, other.laminateTypes);
  swap(lbcTypes, other.lbcTypes);
  swap(firstOfType_, other.firstOfType_);
  swap(celsiusTemplates, other.celsiusTemplates);
  swap(metricTemplates, other.metricTemplates);
  // The blank lists are kept by template set key, and the same key can mean another set in the
  // other model.
  swap(blankProperties_, other.blankProperties_);
  swap(englishBlankProperties_, other.englishBlankProperties_);
  swap(sharedValues_, other.sharedValues_);
  swap(sweepAt_, other.sweepAt_);
  // The key counter goes with the entities, or a store could draw a key that its new model already
  // uses.
  swap(nextKey_, other.nextKey_);
}

// Moves one entry of a list's name table to its new name. The table is found by the address of the
// list, so the caller must pass the stored list and not a copy. Without a table there is nothing
// to update.
void Store::Renamed(const std::vector<int>& keys, int key, const std::string& was,
                    const std::string& now) const {
  const auto table = nameTables_.find(&keys);
  if (table == nameTables_.end()) return;
  const auto position = table->second.positionOf.find(key);
  // Not counted yet: it is filed under the name it has when it is.
  if (position == table->second.positionOf.end()) return;
  auto& positions = table->second.positions;
  // Names may repeat, so a name holds a set of positions: with "A" at 0 and 2, renaming the entry
  // at 2 to "B" leaves "A" with 0 and gives "B" 2. A name without positions is removed, and the
  // new name is filed after that, so an unchanged name also ends up correct.
  const auto old = positions.find(was);
  if (old != positions.end()) {
    old->second.erase(position->second);
    if (old->second.empty()) positions.erase(old);
  }
  positions[now].insert(position->second);
}

// Keeps the largest label of a list up to date without a scan where it can. With 9 as the largest,
// 3 to 12 makes it 12 and 3 to 5 changes nothing. 9 to 4 resets the count, because the next
// largest label is not known here.
void Store::LabelChanged(const std::vector<int>& keys, int was, int now) const {
  const auto count = labelCounts_.find(&keys);
  if (count == labelCounts_.end()) return;
  LabelCount& kept = count->second;
  if (now >= kept.largest)
    kept.largest = now;
  else if (was >= kept.largest)
    kept = LabelCount();
}

// Needed whenever key lists move or are replaced, since both tables are keyed by list address and
// an old address could come to mean another list.
void Store::ForgetListTables() {
  labelCounts_.clear();
  nameTables_.clear();
}

// Rebuilds the direct lookups from the maps, for use after the maps were filled or changed without
// Index. The lookups are cleared first so that no pointer to a former element remains.
void Store::Reindex() {
  ForgetListTables();
  materialByKey.clear();
  physicalByKey.clear();
  for (auto& [key, material] : materials) Index(materialByKey, key, &material);
  for (auto& [key, physical] : physicals) Index(physicalByKey, key, &physical);
  propertySetByKey_.clear();
  for (auto& [key, set] : propertySets)
    if (key >= 0) Index(propertySetByKey_, key, &set);
}

}  // namespace standin
