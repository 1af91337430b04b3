/*
 * Reads a Store and answers either with pointers to its entries or with text that can be compared
 * between runs. Lookups go through the small map helpers: one by key or name gives null when
 * nothing matches, while the list methods follow the key lists held by a FEM or SIM and keep their
 * order. The text methods walk those lists and write into a Text, and property sets pass through
 * PropertiesText, RenderProperty and RenderValue in turn. References are resolved to names and
 * labels where the entity is found, so that store keys do not decide the text. The pointers lead
 * into the store's maps and last as long as the entry does.
 */
#include "host/standin/Query.h"

#include <map>
#include <sstream>
#include <string>

#include "host/standin/Store.h"

namespace standin {

namespace {

// A missing key is an ordinary answer here, not an error, unlike in ListOf below. The pointer
// stays good while other entries are added or erased, because std::map does not move its nodes.
template <class Data>
const Data* FindIn(const std::map<int, Data>& map, int key) {
  const auto found = map.find(key);
  return found == map.end() ? nullptr : &found->second;
}

// The result is in ascending key order, since that is how std::map iterates.
template <class Data>
std::vector<const Data*> AllOf(const std::map<int, Data>& map) {
  std::vector<const Data*> all;
  for (const auto& entry : map) all.push_back(&entry.second);
  return all;
}

// Renders values in a fixed, locale-free form: doubles with 17 digits.
class Text {
 public:
  // 17 significant digits are enough to tell any two different doubles apart, so values that
  // differ in the last bit give different text. The price is that 0.1 shows as
  // 0.10000000000000001, while 0.5 stays 0.5.
  Text() { out_.precision(17); }
  // Returns the Text rather than the stream, so that Quoted, Numbers and Unit can follow in the
  // same chain. Bools come out as 1 and 0.
  template <class T>
  Text& operator<<(const T& value) {
    out_ << value;
    return *this;
  }
  // The text goes in as it is, with no escaping.
  Text& Quoted(const std::string& text) {
    out_ << '"' << text << '"';
    return *this;
  }
  // Writes the separator before each value but the first, so a count of 0 gives just the two
  // brackets. Callers also pass longer openings, such as " scaled (".
  Text& Numbers(const double* values, std::size_t count, const char* open = "(",
                const char* close = ")") {
    out_ << open;
    for (std::size_t i = 0; i < count; ++i) out_ << (i ? ", " : "") << values[i];
    out_ << close;
    return *this;
  }
  Text& Numbers(const std::vector<double>& values, std::size_t from, std::size_t count) {
    // A list that is too short is shown as (?) instead of being read past its end. A Vector
    // holding just 1, 2, 3 therefore renders as (1, 2, 3) -> (?), because its second half needs 3
    // + 3 values.
    if (values.size() < from + count) return *this << "(?)";
    return Numbers(values.data() + from, count);
  }
  Text& Unit(const Trel::Caeapi::UnitDimensions& unit) {
    // The seven numbers carry no names in the text, so their order here is what gives them
    // meaning; changing it changes every rendered unit.
    out_ << "[" << unit.time << " " << unit.length << " " << unit.mass << " " << unit.temperature
         << " " << unit.absolute << " " << unit.angle << " " << unit.charge << "]";
    return *this;
  }
  std::string Str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

// Tries the most telling form first and falls back step by step: "none" for an empty reference,
// then the name and label of the entity, and at the end the family with the raw key. That last
// form shows up for a key that the store does not hold and for families without a case in the
// switch, so a dangling reference stays visible in the text.
void RenderRef(Text& text, const Store& store, const EntityRef& ref) {
  if (ref.IsNone()) {
    text << "none";
    return;
  }
  // Coordinate systems are shown by label alone, so they cannot use the lambda below, which needs
  // a name. An unknown key falls through to the switch and ends in the fallback.
  if (ref.family == Family::Csys) {
    if (const CsysData* csys = FindIn(store.csys, ref.key)) {
      text << "csys label " << csys->label;
      return;
    }
  }
  // Named entities are shown by family, name and label, never by store key.
  const auto named = [&](const auto* data) {
    // False tells the case that nothing was written, so it breaks out to the fallback line instead
    // of returning.
    if (!data) return false;
    text << FamilyName(ref.family) << " ";
    text.Quoted(data->name) << " label " << data->label;
    return true;
  };
  switch (ref.family) {
    case Family::Material:
      if (named(FindIn(store.materials, ref.key))) return;
      break;
    case Family::Physical:
      if (named(FindIn(store.physicals, ref.key))) return;
      break;
    case Family::Ssmo:
      if (named(FindIn(store.ssmos, ref.key))) return;
      break;
    case Family::Group:
      if (named(FindIn(store.groups, ref.key))) return;
      break;
    case Family::Region:
      if (named(FindIn(store.regions, ref.key))) return;
      break;
    case Family::DofSet:
      if (named(FindIn(store.dofSets, ref.key))) return;
      break;
    case Family::Section:
      // Sections are told apart by name and type name here, with no label, which is why they do
      // not go through the lambda.
      if (const SectionData* section = FindIn(store.sections, ref.key)) {
        text << "Section ";
        text.Quoted(section->name) << " " << section->typeName;
        return;
      }
      break;
    default:
      break;
  }
  text << FamilyName(ref.family) << " #" << ref.key;
}

void RenderVariable(Text& text, const Store& store, int key) {
  if (const VariableData* variable = FindIn(store.variables, key)) {
    text.Quoted(variable->name) << " " << variable->unitName;
  } else {
    text << "?";
  }
}

// Writes the table's name, its variables and then one bracketed group per row. With x named time
// and y named force, the rows {0, 1} and {10, 5} end as {0, 1} {10, 5} after the arrow part.
// nFactors says how many of the factors apply to the caller's kind.
void RenderTable(Text& text, const Store& store, int key, const double* factors, int nFactors) {
  const FieldTableData* table = FindIn(store.fieldTables, key);
  if (!table) {
    text << "table ?";
    return;
  }
  text << "table ";
  text.Quoted(table->name) << " of";
  for (int variable : table->independent) RenderVariable(text << " ", store, variable);
  text << " ->";
  for (int variable : table->dependent) RenderVariable(text << " ", store, variable);
  const int width = table->Width();
  for (int r = 0; r < table->NumRows(); ++r) {
    // The values lie row after row, Width() numbers each, so with a width of 2 row 3 starts at
    // index 6. The cast makes the multiplication run in std::size_t instead of int.
    text.Numbers(table->values.data() + static_cast<std::size_t>(r) * width, width, " {", "}");
  }
  bool scaled = false;
  // Factors are mentioned when at least one differs from 1, so an unscaled table reads the same as
  // one marked with factors of 1. With nFactors 0 the loop does not run and nothing is added.
  for (int i = 0; i < nFactors; ++i) scaled = scaled || factors[i] != 1.0;
  if (scaled) text.Numbers(factors, nFactors, " scaled (");
}

void RenderStrings(Text& text, const std::vector<std::string>& strings) {
  text << "[";
  for (std::size_t i = 0; i < strings.size(); ++i)
    text.Quoted(strings[i]) << (i + 1 < strings.size() ? ", " : "");
  text << "]";
}

}  // namespace

// Renders the value alone, without name, unit or marks, which RenderProperty puts in front. The
// kind selects which fields of the property are read, and the index ranges used here must match
// what PropertySetFiller stores.
std::string RenderValue(const Store& store, const PropertyData& p) {
  Text text;
  const double factors[3] = {p.Factor(0), p.Factor(1), p.Factor(2)};
  switch (p.kind) {
    case ValueKind::Bool:
      text << (p.flag ? "true" : "false");
      break;
    case ValueKind::Int:
      text << p.integer;
      break;
    case ValueKind::Double:
    case ValueKind::ScalarField:
    case ValueKind::DoubleField:
      // A nonzero tableKey takes precedence over the number, which may still hold the constant
      // given before MarkTable.
      if (p.tableKey != 0) {
        RenderTable(text, store, p.tableKey, factors, 1);
      } else {
        text << p.number;
      }
      break;
    case ValueKind::VectorField:
      if (p.tableKey != 0) {
        RenderTable(text, store, p.tableKey, factors, 3);
      } else {
        text.Numbers(p.numbers, 0, 3);
      }
      break;
    case ValueKind::Field:
      if (p.tableKey != 0) {
        // Field has no factors in its text, hence the count of 0.
        RenderTable(text, store, p.tableKey, factors, 0);
      } else {
        text << "no table";
      }
      break;
    case ValueKind::Text:
      text.Quoted(p.Text());
      break;
    case ValueKind::MultiText:
    case ValueKind::Menu:
    case ValueKind::MenuText:
      // Menu and MenuText have a current text ahead of the list of choices; MultiText is just the
      // list.
      if (p.kind != ValueKind::MultiText) text.Quoted(p.Text()) << " of ";
      RenderStrings(text, p.Strings());
      break;
    case ValueKind::DateTime:
      // The parts are not padded: the fifth of January 2024 at 7:03:00.040 reads 2024-1-5
      // 7:3:0.40.
      text << p.Date()[0] << "-" << p.Date()[1] << "-" << p.Date()[2] << " " << p.Time()[0] << ":"
           << p.Time()[1] << ":" << p.Time()[2] << "." << p.Time()[3];
      break;
    case ValueKind::Vector:
      text.Numbers(p.numbers, 0, 3) << " -> ";
      text.Numbers(p.numbers, 3, 3);
      break;
    case ValueKind::Point:
      text.Numbers(p.numbers, 0, 3);
      break;
    case ValueKind::Axis:
      text.Numbers(p.numbers, 0, 3) << " along ";
      text.Numbers(p.numbers, 3, 3);
      break;
    case ValueKind::DoubleArray:
      text.Numbers(p.numbers.data(), p.numbers.size(), "[", "]");
      break;
    case ValueKind::IntArray:
      text << "[";
      for (std::size_t i = 0; i < p.Integers().size(); ++i)
        text << (i ? ", " : "") << p.Integers()[i];
      text << "]";
      break;
    case ValueKind::Material:
    case ValueKind::Physical:
    case ValueKind::Csys:
    case ValueKind::Ssmo:
    case ValueKind::Group:
    case ValueKind::DofSet:
    case ValueKind::Region:
      // These kinds use one reference; with an empty list a default EntityRef is rendered in its
      // place.
      RenderRef(text, store, p.refs.empty() ? EntityRef() : p.refs.front());
      // MarkInherited sets the flag for Material alone. Each entry then reads as
      // label:material/csys/flags, where the two flags stand side by side, so a true material flag
      // and a false csys flag give 10.
      if (p.kind == ValueKind::Material && p.flag) {
        text << " inherited";
        for (const auto& [label, inherited] : p.Inherited()) {
          text << " " << label << ":";
          RenderRef(text, store, EntityRef{Family::Material, inherited.materialKey});
          text << "/";
          RenderRef(text, store, EntityRef{Family::Csys, inherited.csysKey});
          text << "/" << inherited.materialFlag << inherited.csysFlag;
        }
      }
      break;
    case ValueKind::SsmoArray:
      text << "[";
      for (std::size_t i = 0; i < p.refs.size(); ++i)
        RenderRef(text << (i ? ", " : ""), store, p.refs[i]);
      text << "]";
      break;
    case ValueKind::RowColTable:
      // The size comes first, so a table with no rows still shows as 0x0. The units of the cells
      // are not part of this text.
      text << p.rows << "x" << p.columns;
      for (int r = 0; r < p.rows; ++r) {
        text.Numbers(p.Cells().data() + static_cast<std::size_t>(r) * p.columns, p.columns, " {",
                     "}");
      }
      break;
    case ValueKind::Section:
      text << (p.flag ? "tapered " : "") << "fore ";
      // Either end may be absent from refs: the size is checked before each index, so a property
      // with one reference renders its aft end from a default EntityRef.
      RenderRef(text, store, p.refs.empty() ? EntityRef() : p.refs[0]);
      text << " aft ";
      RenderRef(text, store, p.refs.size() < 2 ? EntityRef() : p.refs[1]);
      break;
    case ValueKind::SectionOrientation:
      text << "flag " << p.flag << " vector ";
      text.Numbers(p.numbers, 0, 3) << " kind " << p.orientationKind << " reference " << p.integer;
      break;
    case ValueKind::SectionOffset:
      text << "flags " << p.flag << p.flag2 << " fore ";
      text.Numbers(p.numbers, 0, 3) << " aft ";
      text.Numbers(p.numbers, 3, 3);
      break;
    case ValueKind::MaterialProperty:
      // The points are printed as one flat list, x and y alternating: {0, 1} and {10, 5} give
      // points [0, 1, 10, 5].
      if (!p.numbers.empty()) {
        text.Numbers(p.numbers.data(), p.numbers.size(), "points [", "]");
      } else {
        text << p.number;
      }
      break;
  }
  return text.Str();
}

// Puts the name, the kind and the marks that are set before the value. With withSpecified false,
// two properties that differ in nothing but the specified mark give the same text, which lets a
// caller compare values alone.
std::string RenderProperty(const Store& store, const PropertyData& p, bool withSpecified) {
  Text text;
  text.Quoted(p.name);
  if (!p.neutralName.empty()) text << " [" << p.neutralName << "]";
  text << " " << ValueKindName(p.kind);
  if (p.unset) text << " unset";
  if (p.atDefault) text << " at-default";
  if (p.expression) text << " expression";
  if (withSpecified && p.specified) text << " specified";
  // Units are written for the kinds that carry them in the property's own slots: slot 0 for
  // scalars, arrays and material properties, slots 0 to 2 for a vector field. The other kinds get
  // no unit text.
  switch (p.kind) {
    case ValueKind::Double:
    case ValueKind::ScalarField:
    case ValueKind::DoubleField:
    case ValueKind::DoubleArray:
    case ValueKind::MaterialProperty:
      text << " ";
      text.Unit(p.Unit(0));
      break;
    case ValueKind::VectorField:
      for (int i = 0; i < 3; ++i) {
        text << " ";
        text.Unit(p.Unit(i));
      }
      break;
    default:
      break;
  }
  text << " = " << RenderValue(store, p);
  return text.Str();
}

const AttributeData* StoreQuery::Attribute(const std::string& name) const {
  const auto found = store_.commandAttributes.find(name);
  return found == store_.commandAttributes.end() ? nullptr : &found->second;
}

const FemData* StoreQuery::WorkFem() const { return FindIn(store_.fems, store_.workFemKey); }
const SimData* StoreQuery::WorkSim() const { return FindIn(store_.sims, store_.workSimKey); }
const FemData* StoreQuery::Fem(int key) const { return FindIn(store_.fems, key); }
const SimData* StoreQuery::Sim(int key) const { return FindIn(store_.sims, key); }
std::vector<const FemData*> StoreQuery::Fems() const { return AllOf(store_.fems); }
std::vector<const SimData*> StoreQuery::Sims() const { return AllOf(store_.sims); }

std::vector<const SolutionData*> StoreQuery::Solutions() const { return AllOf(store_.solutions); }

// Names are not checked for uniqueness here. Among solutions of the same name the one with the
// lowest key is returned, as the map is walked in key order.
const SolutionData* StoreQuery::Solution(const std::string& name) const {
  for (const auto& entry : store_.solutions) {
    if (entry.second.name == name) return &entry.second;
  }
  return nullptr;
}

// Depends on the work SIM: null when there is none, and also when its active key matches no
// solution.
const SolutionData* StoreQuery::ActiveSolution() const {
  const SimData* sim = WorkSim();
  return sim ? FindIn(store_.solutions, sim->activeSolutionKey) : nullptr;
}

// Keeps the order of the solution's own step list, which need not be key order. An unknown
// solution gives an empty list, while a step key that the store lacks gives a null entry in its
// place.
std::vector<const StepData*> StoreQuery::Steps(int solutionKey) const {
  std::vector<const StepData*> steps;
  if (const SolutionData* solution = FindIn(store_.solutions, solutionKey)) {
    for (int key : solution->steps) steps.push_back(FindIn(store_.steps, key));
  }
  return steps;
}

std::vector<const CsysData*> StoreQuery::CsysOf(int femKey) const {
  std::vector<const CsysData*> all;
  if (const FemData* fem = Fem(femKey)) {
    for (int key : fem->csys) all.push_back(FindIn(store_.csys, key));
  }
  return all;
}

// Labels are searched within one FEM, so the same label in another FEM does not interfere. The
// loop dereferences each entry, so every key in the FEM's csys list has to exist in the store.
const CsysData* StoreQuery::CsysOfLabel(int femKey, int label) const {
  for (const CsysData* csys : CsysOf(femKey)) {
    if (csys->label == label) return csys;
  }
  return nullptr;
}

const VariableData* StoreQuery::Variable(int key) const { return FindIn(store_.variables, key); }

const FieldTableData* StoreQuery::FieldTable(int key) const {
  return FindIn(store_.fieldTables, key);
}

const FieldTableData* StoreQuery::FieldTable(const std::string& name) const {
  for (const auto& entry : store_.fieldTables) {
    if (entry.second.name == name) return &entry.second;
  }
  return nullptr;
}

const PropertySetData* StoreQuery::Properties(int setKey) const {
  return store_.FindPropertySet(setKey);
}

// The set keeps the property alive after the pointer returned by Find is gone. The raw pointer is
// good until the set drops that property, which PropertySetFiller::Add does when the same name is
// added again.
const PropertyData* StoreQuery::Prop(int setKey, const std::string& name) const {
  const PropertySetData* set = Properties(setKey);
  return set ? set->Find(name).get() : nullptr;
}

std::string StoreQuery::PropertiesText(int setKey, bool withSpecified) const {
  const PropertySetData* set = Properties(setKey);
  // A missing set gets a line of its own, so it cannot be mistaken for a set that exists but has
  // no properties, which gives an empty string.
  if (!set) return "no property set " + std::to_string(setKey) + "\n";
  std::string text;
  for (const auto& property : set->properties) {
    // Every property ends in a newline. The text methods below append this result directly and
    // count on starting the next entry on a fresh line.
    text += RenderProperty(store_, *property, withSpecified) + "\n";
  }
  return text;
}

}  // namespace standin

namespace standin {

namespace {

// Resolves a part's key list in its own order. Here a key without an entry means a broken store,
// so at() throws std::out_of_range instead of putting a null into the list; callers can
// dereference without a test.
template <class Data>
std::vector<const Data*> ListOf(const std::map<int, Data>& map, const std::vector<int>& keys) {
  std::vector<const Data*> list;
  for (int key : keys) list.push_back(&map.at(key));
  return list;
}

// With several entries of one name, the one with the lowest key wins. The search covers the whole
// store, not one part.
template <class Data>
const Data* Named(const std::map<int, Data>& map, const std::string& name) {
  for (const auto& entry : map) {
    if (entry.second.name == name) return &entry.second;
  }
  return nullptr;
}

// The keys of one family in a FEM or SIM part (none for other keys).
std::vector<int> KeysOf(const Store& store, int partKey, std::vector<int> FemData::*femList,
                        std::vector<int> SimData::*simList) {
  // The member pointers name the list to read in each kind of part. A caller passes null for the
  // kind that does not hold the family, as Sections does for SIMs, and then gets no keys, the same
  // answer as for an unknown part.
  if (const FemData* fem = FindIn(store.fems, partKey))
    return femList ? fem->*femList : std::vector<int>();
  if (const SimData* sim = FindIn(store.sims, partKey))
    return simList ? sim->*simList : std::vector<int>();
  return {};
}

// Renders into a Text of its own and returns a string, so that a reference can stand in the middle
// of a chain or in a conditional expression, where RenderRef, which returns nothing, cannot.
std::string Ref(const Store& store, Family family, int key) {
  Text text;
  RenderRef(text, store, EntityRef{family, key});
  return text.Str();
}

void RenderPlies(Text& text, const Store& store, const std::vector<PlyData>& plies,
                 const char* indent) {
  for (const PlyData& ply : plies) {
    text << indent << "ply " << ply.plyNumber << ": "
         << Ref(store, Family::Material, ply.materialKey) << " angle " << ply.angle << " thickness "
         << ply.thickness << "\n";
  }
}

// Each list is keyed by a pair, printed as first/second ahead of the strings.
void RenderNameLists(Text& text, const NameLists& lists, const char* indent) {
  for (const auto& entry : lists) {
    text << indent << "names " << entry.first.first << "/" << entry.first.second << " ";
    RenderStrings(text, entry.second);
    text << "\n";
  }
}

void RenderIds(Text& text, const std::vector<int>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) text << (i ? " " : "") << ids[i];
}

}  // namespace

// Materials can belong to a FEM or to a SIM, so both lists are named and the part key decides
// which one is read.
std::vector<const MaterialData*> StoreQuery::Materials(int partKey) const {
  return ListOf(store_.materials,
                KeysOf(store_, partKey, &FemData::materials, &SimData::materials));
}
std::vector<const PhysicalData*> StoreQuery::Physicals(int partKey) const {
  return ListOf(store_.physicals,
                KeysOf(store_, partKey, &FemData::physicals, &SimData::physicals));
}
// Sections are read from FEMs alone: the null makes a SIM key give an empty list rather than an
// error.
std::vector<const SectionData*> StoreQuery::Sections(int femKey) const {
  return ListOf(store_.sections, KeysOf(store_, femKey, &FemData::sections, nullptr));
}
std::vector<const SsmoData*> StoreQuery::Ssmos(int partKey) const {
  return ListOf(store_.ssmos, KeysOf(store_, partKey, &FemData::ssmos, &SimData::ssmos));
}
std::vector<const GroupData*> StoreQuery::Groups(int femKey) const {
  return ListOf(store_.groups, KeysOf(store_, femKey, &FemData::groups, nullptr));
}
// The reverse of Sections: regions are read from SIMs, and a FEM key gives an empty list.
std::vector<const RegionData*> StoreQuery::Regions(int simKey) const {
  return ListOf(store_.regions, KeysOf(store_, simKey, nullptr, &SimData::regions));
}
std::vector<const DofSetData*> StoreQuery::DofSets(int simKey) const {
  return ListOf(store_.dofSets, KeysOf(store_, simKey, nullptr, &SimData::dofSets));
}

const MaterialData* StoreQuery::Material(const std::string& name) const {
  return Named(store_.materials, name);
}
const PhysicalData* StoreQuery::Physical(const std::string& name) const {
  return Named(store_.physicals, name);
}
const SectionData* StoreQuery::Section(const std::string& name) const {
  return Named(store_.sections, name);
}
const SsmoData* StoreQuery::Ssmo(const std::string& name) const {
  return Named(store_.ssmos, name);
}
const GroupData* StoreQuery::Group(const std::string& name) const {
  return Named(store_.groups, name);
}
const RegionData* StoreQuery::Region(const std::string& name) const {
  return Named(store_.regions, name);
}
const DofSetData* StoreQuery::DofSet(const std::string& name) const {
  return Named(store_.dofSets, name);
}

// The key of a material is also the key of its property set, which is how the properties follow
// the heading. The other text methods use their entities' keys in the same way.
std::string StoreQuery::MaterialsText(int partKey) const {
  Text text;
  for (const MaterialData* m : Materials(partKey)) {
    text << "material label " << m->label << " ";
    text.Quoted(m->name) << " " << m->className << " category ";
    text.Quoted(m->category) << (m->flag ? " flag" : "") << "\n" << PropertiesText(m->key);
  }
  return text.Str();
}

// Writes a heading with the exceptional states, then the property sets, name lists, plies and
// zones. A loaded table has no mark; just the opposite is written, so the common case stays short.
std::string StoreQuery::PhysicalsText(int partKey) const {
  Text text;
  for (const PhysicalData* p : Physicals(partKey)) {
    text << (p->laminate ? "laminate" : "physical") << " label " << p->label << " ";
    text.Quoted(p->name) << " " << p->className << (p->loaded ? "" : " not-loaded")
                         << (p->inherited ? " inherited" : "") << (p->zoned ? " zoned" : "") << "\n"
                         << PropertiesText(p->key);
    // Key 0 means that there is no such table, so the heading is left out too. A nonzero key that
    // matches nothing would still be reported by PropertiesText.
    if (p->laminateSetKey != 0) text << "  laminate table:\n" << PropertiesText(p->laminateSetKey);
    if (p->detailSetKey != 0) text << "  detail table:\n" << PropertiesText(p->detailSetKey);
    RenderNameLists(text, p->nameLists, "  ");
    RenderPlies(text, store_, p->plies, "  ");
    for (std::size_t i = 0; i < p->zones.size(); ++i) {
      // Zones are numbered by their position in the list, not by key. at() throws if the zone is
      // not in the store.
      const ZoneData& zone = store_.zones.at(p->zones[i]);
      text << "  zone " << i << " recipe " << zone.stackingRecipe << " reference "
           << zone.referencePlaneLocation << " bottom " << zone.bottomFiberDistance << " elements ";
      RenderIds(text, zone.elements);
      text << "\n" << PropertiesText(zone.key);
      RenderNameLists(text, zone.nameLists, "    ");
      RenderPlies(text, store_, zone.plies, "    ");
    }
  }
  return text.Str();
}

std::string StoreQuery::SectionsText(int femKey) const {
  Text text;
  for (const SectionData* s : Sections(femKey)) {
    text << "section ";
    text.Quoted(s->name) << " " << s->typeName;
    // A section between two others also shows its ends and the fraction. Key 0 is turned into
    // "none" here, before Ref is asked.
    if (s->between) {
      text << " between " << (s->foreKey ? Ref(store_, Family::Section, s->foreKey) : "none")
           << " and " << (s->aftKey ? Ref(store_, Family::Section, s->aftKey) : "none") << " at "
           << s->fraction;
    }
    text << "\n" << PropertiesText(s->key);
  }
  return text.Str();
}

std::string StoreQuery::SsmosText(int partKey) const {
  Text text;
  for (const SsmoData* o : Ssmos(partKey)) {
    text << "ssmo label " << o->label << " ";
    text.Quoted(o->name) << " " << o->typeName << " kind " << o->kind
                         << (o->loaded ? "" : " not-loaded");
    // The owning solution is shown by name. Without a matching solution the phrase is left out.
    if (const SolutionData* solution = FindIn(store_.solutions, o->solutionKey)) {
      text << " of solution ";
      text.Quoted(solution->name);
    }
    text << "\n" << PropertiesText(o->key);
  }
  return text.Str();
}

std::string StoreQuery::GroupsText(int femKey) const {
  Text text;
  for (const GroupData* g : Groups(femKey)) {
    text << "group label " << g->label << " id " << g->id << " type " << g->typeCode << " ";
    text.Quoted(g->name) << "\n";
    // A group has two lists of nodes and two of elements. All four are written even when empty, so
    // an id that moves from one list to the other changes the text.
    for (int list = 0; list < 2; ++list) {
      text << "  nodes " << list << ": ";
      RenderIds(text, g->nodes[list]);
      text << "\n  elements " << list << ": ";
      RenderIds(text, g->elements[list]);
      text << "\n";
    }
  }
  return text.Str();
}

// The second list may be shorter than ids, and the pairing stops where it ends: ids 5, 6, 7 with
// second 1, 2 read as 5/1 6/2 7.
std::string StoreQuery::TargetSetText(const TargetSetData& set) {
  Text text;
  text << "kind " << set.kind << ":";
  for (std::size_t i = 0; i < set.ids.size(); ++i) {
    text << " " << set.ids[i];
    if (i < set.second.size()) text << "/" << set.second[i];
  }
  return text.Str();
}

std::string StoreQuery::RegionsText(int simKey) const {
  Text text;
  for (const RegionData* r : Regions(simKey)) {
    text << "region label " << r->label << " id " << r->id << " ";
    text.Quoted(r->name) << " " << r->typeName << "\n" << PropertiesText(r->key);
    for (const TargetSetData& set : r->targetSets)
      text << "  target set " << TargetSetText(set) << "\n";
  }
  return text.Str();
}

std::string StoreQuery::DofSetsText(int simKey) const {
  Text text;
  for (const DofSetData* d : DofSets(simKey)) {
    text << "dof set label " << d->label << " id " << d->id << " ";
    text.Quoted(d->name) << "\n";
    // nodes and masks are parallel lists, so there must be a mask for every node.
    for (std::size_t i = 0; i < d->nodes.size(); ++i) {
      text << "  node " << d->nodes[i] << " mask " << d->masks[i] << "\n";
    }
  }
  return text.Str();
}

// An unknown SIM gives an empty list; a listed key without an entry throws, as in ListOf.
std::vector<const LbcData*> StoreQuery::Lbcs(int simKey) const {
  const SimData* sim = Sim(simKey);
  return sim ? ListOf(store_.lbcs, sim->lbcs) : std::vector<const LbcData*>();
}

const LbcData* StoreQuery::Lbc(const std::string& name) const {
  for (const auto& [key, lbc] : store_.lbcs) {
    if (lbc.name == name) return &lbc;
  }
  return nullptr;
}

std::string StoreQuery::LbcsText(int simKey) const {
  Text text;
  for (const LbcData* l : Lbcs(simKey)) {
    text << "lbc ";
    text.Quoted(l->name) << " neutral " << l->neutralName << " card " << l->cardName << " type "
                         << l->typeName << "\n"
                         << PropertiesText(l->key);
    for (std::size_t i = 0; i < l->targetSets.size(); ++i) {
      // Target sets of kind 0 are left out, but the others keep their index: with sets 0 and 2 in
      // use the text says 0 and 2, so the position of each stays readable.
      if (l->targetSets[i].kind == 0) continue;
      text << "  target set " << i << " " << TargetSetText(l->targetSets[i]) << "\n";
    }
  }
  return text.Str();
}

// Shows which lbc sits in which group, for each solution of the SIM and then for each of its
// steps. Members appear by name in list order. An unknown SIM gives an empty text.
std::string StoreQuery::LbcGroupsText(int simKey) const {
  Text text;
  const auto groups = [&](const std::array<std::vector<int>, 3>& lbcGroups) {
    // The array is indexed from 0 but the groups are printed as 1 to 3. Empty groups keep their
    // line.
    for (std::size_t kind = 0; kind < lbcGroups.size(); ++kind) {
      text << "  group " << kind + 1 << ":";
      for (int key : lbcGroups[kind]) text << " " << store_.lbcs.at(key).name;
      text << "\n";
    }
  };
  const SimData* sim = Sim(simKey);
  if (!sim) return text.Str();
  for (int solutionKey : sim->solutions) {
    const SolutionData& solution = store_.solutions.at(solutionKey);
    text << "solution ";
    text.Quoted(solution.name) << "\n";
    groups(solution.lbcGroups);
    for (int stepKey : solution.steps) {
      const StepData& step = store_.steps.at(stepKey);
      text << " step ";
      text.Quoted(step.name) << " " << step.neutralName << "\n";
      groups(step.lbcGroups);
    }
  }
  return text.Str();
}

std::vector<Event> StoreQuery::Created(const std::string& family) const {
  return store_.recorder.Created(family);
}

}  // namespace standin

namespace standin {

namespace {

// A coordinate system of a FEM by what it is (kind, origin and axes), so that
// the same system under another label in another host gives the same text.
std::string CsysGeometry(const Store& store, int femKey, int label) {
  // The lookup is by label within the FEM. When it finds nothing, the label itself goes into the
  // text, so a wrong label shows up instead of ending the rendering.
  const CsysData* found = StoreQuery(store).CsysOfLabel(femKey, label);
  if (found == nullptr) return "(no csys of label " + std::to_string(label) + ")";
  Text text;
  text << "(csys type " << found->type << " origin ";
  text.Numbers(found->origin, 3) << " x ";
  text.Numbers(found->x, 3) << " y ";
  text.Numbers(found->y, 3) << ")";
  return text.Str();
}

// The associated data of an element. With a store, the two coordinate systems
// are shown by geometry (CsysGeometry) instead of by label.
void RenderEad(Text& text, const Trel::Caeapi::EADRecord& r, const Store* store = nullptr,
               int femKey = 0) {
  using R = Trel::Caeapi::EADRecord;
  // Gives the label as it is without a store. With one, femKey must name the FEM that the element
  // belongs to, since labels are searched there.
  const auto csys = [&](int label) {
    return store != nullptr ? CsysGeometry(*store, femKey, label) : std::to_string(label);
  };
  // The flags decide which fields count: a field whose bit is clear is not written, so a value
  // left in it cannot make two otherwise equal records differ. The raw flags come first and show
  // the choice itself.
  text << " ead flags " << r.flags;
  // The parentheses are needed: without them .Numbers would bind to the string literal instead of
  // the Text.
  if (r.flags & R::kSectionDirection) (text << " direction ").Numbers(r.sectionDirection, 3);
  if (r.flags & R::kMass) text << " mass " << r.mass;
  if (r.flags & R::kMaterialOrientationAngle) text << " angle " << r.materialOrientationAngle;
  if (r.flags & R::kMaterialOrientationCsys)
    text << " material csys " << csys(r.materialOrientationCsys);
  if (r.flags & R::kTranslationalSpringStiffness)
    text << " translational " << r.translationalSpringStiffness;
  if (r.flags & R::kRotationalSpringStiffness)
    text << " rotational " << r.rotationalSpringStiffness;
  if (r.flags & R::kThicknesses) (text << " thicknesses ").Numbers(r.thicknesses, 4);
  if (r.flags & R::kEndAPinFlags) text << " pins A " << r.endAPinFlags;
  if (r.flags & R::kEndBPinFlags) text << " pins B " << r.endBPinFlags;
  if (r.flags & R::kEndAOffsets) (text << " offsets A ").Numbers(r.endAOffsets, 3);
  if (r.flags & R::kEndBOffsets) (text << " offsets B ").Numbers(r.endBOffsets, 3);
  if (r.flags & R::kSectionOrientationNode) text << " section node " << r.sectionOrientationNode;
  if (r.flags & R::kShellOffset) text << " shell offset " << r.shellOffset;
  if (r.flags & R::kElementOrientationVector)
    (text << " element vector ").Numbers(r.elementOrientationVector, 3);
  if (r.flags & R::kElementOrientationCsys)
    text << " element csys " << csys(r.elementOrientationCsys);
  if (r.flags & R::kElementOrientationNode) text << " element node " << r.elementOrientationNode;
  // The cast makes the value print as a number even where its type is a character-sized one.
  if (r.flags & R::kElementIsHorizontal)
    text << " horizontal " << static_cast<int>(r.elementIsHorizontal);
}

// Writes nothing when no constraints are present, so callers need no test of their own. nodes and
// coefficients are parallel: nodes 12 and 13 with 0.5 and -1 read as 12*0.5 13*-1.
void RenderConstraints(Text& text, const ConstraintCollData& coll, const char* indent) {
  if (!coll.present) return;
  text << indent << "constraints kind " << coll.matingKind << " sides " << coll.sideTypes[0] << " "
       << coll.sideTypes[1] << "\n";
  for (const ConstraintData& c : coll.constraints) {
    text << indent << "  key " << c.keyId << " constant " << c.constant << ":";
    for (std::size_t i = 0; i < c.nodes.size(); ++i)
      text << " " << c.nodes[i] << "*" << c.coefficients[i];
    text << "\n";
  }
}

// MeshText calls this just for an end that its hasFore or hasAft marks as present.
void RenderSectionEnd(Text& text, const Store& store, const char* which,
                      const SectionEndData& end) {
  text << " " << which << " " << Ref(store, Family::Section, end.sectionKey) << " ";
  text.Numbers(end.a, 3) << " ";
  text.Numbers(end.b, 3) << " ";
  text.Numbers(end.c, 3);
}

}  // namespace

std::vector<const MeshCollectorData*> StoreQuery::MeshCollectors(int femKey) const {
  return ListOf(store_.meshCollectors, KeysOf(store_, femKey, &FemData::meshCollectors, nullptr));
}

// Takes the key of a mesh collector, not of a FEM. An unknown key gives an empty list.
std::vector<const ElementCollectorData*> StoreQuery::ElementCollectors(int meshKey) const {
  const MeshCollectorData* mesh = FindIn(store_.meshCollectors, meshKey);
  return mesh ? ListOf(store_.elementCollectors, mesh->elementCollectors)
              : std::vector<const ElementCollectorData*>();
}

std::vector<const NodeCollectorData*> StoreQuery::NodeCollectors(int femKey) const {
  return ListOf(store_.nodeCollectors, KeysOf(store_, femKey, &FemData::nodeCollectors, nullptr));
}

const ElementCollectorData* StoreQuery::ElementCollector(const std::string& name) const {
  return Named(store_.elementCollectors, name);
}

// Walks mesh collectors, their element collectors and the elements in stored order, so regrouping
// the same elements changes this text. EadText is the view that does not depend on the grouping.
std::string StoreQuery::MeshText(int femKey) const {
  Text text;
  for (const MeshCollectorData* mesh : MeshCollectors(femKey)) {
    text << "mesh collector ";
    text.Quoted(mesh->name) << " " << mesh->kind << "\n" << PropertiesText(mesh->key);
    for (const ElementCollectorData* c : ElementCollectors(mesh->key)) {
      text << " element collector ";
      text.Quoted(c->name) << " family ";
      text.Quoted(c->family) << " recipe ";
      text.Quoted(c->recipe) << " type ";
      text.Quoted(c->typeName) << " max nodes " << c->maxNodes << " export " << c->exported
                               << " active " << c->active << "\n"
                               << PropertiesText(c->key);
      // The reference has a property set of its own, separate from the collector's, so its
      // properties follow under this second heading.
      if (c->reference) {
        text << "  reference ";
        text.Quoted(c->referenceName) << "\n" << PropertiesText(c->referenceSetKey);
      }
      for (int i = 0; i < c->NumElements(); ++i) {
        text << "  element " << c->ids[static_cast<std::size_t>(i)] << ":";
        // Node lists have a fixed stride of slots per element, whatever number of nodes it uses.
        // With 8 slots, element 2 starts at index 16, and a NodeCount of 4 reads 16 to 19 and
        // leaves the rest of its slots alone.
        const int* first = c->nodes.data() + static_cast<std::size_t>(i) * c->slots;
        for (int n = 0; n < c->NodeCount(i); ++n) text << " " << first[n];
        // ead is keyed by the element's position in the collector, not by its id, so i must be
        // used here and not ids[i]. Called without a store, RenderEad shows coordinate systems by
        // label.
        const auto ead = c->ead.find(i);
        if (ead != c->ead.end()) RenderEad(text, ead->second);
        // An empty subset means that there is none, and no element is marked. Otherwise it has one
        // entry per element.
        if (!c->subset.empty() && !c->subset[static_cast<std::size_t>(i)]) text << " not in subset";
        text << "\n";
      }
      for (const auto& map : c->thicknessMaps) {
        text << "  thickness map " << map.first << ":";
        for (const ThicknessEntry& e : map.second)
          text << " " << e.a << "/" << e.b << "=" << e.value;
        text << "\n";
      }
      for (const auto& map : c->orientationMaps) {
        text << "  orientation map " << map.first << ":";
        for (const OrientationEntry& e : map.second) {
          text << " " << e.element;
          // Angle and coordinate system are independent: an entry may show one, both or just the
          // element.
          if (e.hasAngle) text << " angle " << e.angle;
          if (e.csysKey != 0) text << " " << Ref(store_, Family::Csys, e.csysKey);
        }
        text << "\n";
      }
      if (c->beam.present) {
        text << "  beam tapered " << c->beam.tapered << "\n";
        for (const SectionRefData& section : c->beam.sections) {
          text << "   section tapered " << section.tapered;
          if (section.hasFore) RenderSectionEnd(text, store_, "fore", section.fore);
          if (section.hasAft) RenderSectionEnd(text, store_, "aft", section.aft);
          text << "\n";
        }
      }
      RenderConstraints(text, c->constraints, "  ");
    }
  }
  return text.Str();
}

// Gathers the records of all collectors and sorts them by element id, so the text is the same
// however the elements are spread over collectors. Elements without a record do not appear. A
// multimap keeps records that share an id instead of dropping the later ones, in the order they
// were found.
std::string StoreQuery::EadText(int femKey) const {
  std::multimap<int, const Trel::Caeapi::EADRecord*> byId;
  for (const MeshCollectorData* mesh : MeshCollectors(femKey)) {
    for (const ElementCollectorData* c : ElementCollectors(mesh->key)) {
      for (const auto& entry : c->ead)
        byId.emplace(c->ids[static_cast<std::size_t>(entry.first)], &entry.second);
    }
  }
  Text text;
  for (const auto& entry : byId) {
    text << "element " << entry.first << ":";
    // Passing the store makes coordinate systems appear by geometry, so a different numbering of
    // them leaves this text unchanged.
    RenderEad(text, *entry.second, &store_, femKey);
    text << "\n";
  }
  return text.Str();
}

std::string StoreQuery::NodesText(int femKey) const {
  Text text;
  for (const NodeCollectorData* nodes : NodeCollectors(femKey)) {
    text << "node collector defaults " << Ref(store_, Family::Csys, nodes->defaultDisplacement)
         << " / " << Ref(store_, Family::Csys, nodes->defaultReference) << "\n";
    for (std::size_t i = 0; i < nodes->nodes.size(); ++i) {
      const Trel::Caeapi::NodeRecord& n = nodes->nodes[i];
      text << " node " << n.id << " " << n.x << " " << n.y << " " << n.z;
      // nodes, displacement and reference are parallel lists. The two systems are written as a
      // pair as soon as one is nonzero, so that the part before the slash is the displacement one
      // every time; a node with neither gets no suffix.
      if (nodes->displacement[i] != 0 || nodes->reference[i] != 0) {
        text << " " << Ref(store_, Family::Csys, nodes->displacement[i]) << " / "
             << Ref(store_, Family::Csys, nodes->reference[i]);
      }
      text << "\n";
    }
  }
  return text.Str();
}

std::string StoreQuery::MeshMatingsText(int femKey) const {
  Text text;
  const FemData* fem = Fem(femKey);
  // Leaves before the layup lines, so a missing FEM gives an empty text while a FEM without
  // matings still reports its layup error count.
  if (!fem) return "";
  for (const MeshMatingData* mating : ListOf(store_.meshMatings, fem->meshMatings)) {
    text << "mesh mating ";
    text.Quoted(mating->name) << "\n";
    RenderConstraints(text, mating->constraints, " ");
  }
  text << "layup errors " << fem->layup.errors << "\n";
  for (const auto& entry : fem->layup.csysByElement) {
    text << " layup " << entry.first << " " << Ref(store_, Family::Csys, entry.second) << "\n";
  }
  return text.Str();
}

}  // namespace standin
