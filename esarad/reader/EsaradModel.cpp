/*
 * Keeps the primitives of a model as slots over records: a slot holds the id, the name and a
 * record's index, and a copy can read its source's record until a transform gives it one of its
 * own. Parameters, steps, bulks and optical sets lie in storage that the records refer to. The
 * list of primitives and the assemblies' member names are made only when asked for. A read clears
 * model and table, parses, takes assemblies and optical sets from the table, and last drops the
 * shells the model does not list.
 */
#include "esarad/reader/EsaradModel.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <ostream>
#include <utility>

#include "esarad/reader/EsaradActions.h"
#include "esarad/reader/EsaradParser.h"
#include "esarad/reader/EsaradScanner.h"
#include "foundation/files/InputFile.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

namespace {

const EsaPrimitiveRecord kEmptyRecord{};
const std::array<double, 3> kBulkNotSet{{-10000.0, -10000.0, -10000.0}};
const EsaOpticalSet kZeroOptical{};

}  // namespace

std::size_t EsaParameterList::Words(const EsaParameter& parameter) {
  // A number's other values are stored only when one of them is not +0.
  std::uint64_t bits[2];
  // The bits are compared, not the numbers, since -0.0 == 0.0 would lose the sign: a real of 5, 0,
  // 0 takes 2 words, header included, and one of 5, -0, 0 takes 4.
  std::memcpy(bits, &parameter.values[1], sizeof bits);
  return parameter.kind == kEsaPoint || (bits[0] | bits[1]) != 0 ? 4 : 2;
}

// Writes the header and one or three values and returns the place just after them, where the next
// parameter goes; out needs room for Words(parameter) words.
std::uint64_t* EsaParameterList::Encode(const EsaParameter& parameter, std::uint64_t* out) {
  const std::size_t count = Words(parameter) - 1;
  out[0] = Header(count, parameter.code, parameter.kind);
  std::memcpy(out + 1, parameter.values.data(), sizeof(double));
  if (count == 3) std::memcpy(out + 2, &parameter.values[1], 2 * sizeof(double));
  return out + 1 + count;
}

EsaParameter EsaParameterList::Iterator::operator*() const {
  EsaParameter parameter;
  const std::uint64_t word = *word_;
  parameter.kind = static_cast<int>(static_cast<std::uint32_t>(word));
  // The code lies in the 16 bits above the kind; the cast through int16_t brings a negative one
  // back.
  parameter.code = static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 32));
  std::memcpy(parameter.values.data(), word_ + 1, Count(word) * sizeof(double));
  return parameter;
}

// Parameters take 2 or 4 words, so the i-th is found only by walking from the first; i must lie
// within the list, as nothing here stops the walk.
EsaParameter EsaParameterList::operator[](std::size_t i) const {
  Iterator it = begin();
  while (i-- > 0) ++it;
  return *it;
}

const EsaPrimitiveRecord& CEsaradPrimitive::Get() const {
  // A primitive outlived by its model's records (cleared or read again) reads as empty.
  return model_ != nullptr && record_ < model_->records_.size() ? model_->records_[record_]
                                                                : kEmptyRecord;
}

int CEsaradPrimitive::GetLine() const { return Get().line; }
int CEsaradPrimitive::GetType() const { return Get().type; }
int CEsaradPrimitive::GetForm() const { return Get().form; }
int CEsaradPrimitive::GetColour() const { return Get().colour; }
bool CEsaradPrimitive::IsSide1Active() const { return Get().side1; }
bool CEsaradPrimitive::IsSide2Active() const { return Get().side2; }
int CEsaradPrimitive::GetNBase() const { return Get().nbase; }
int CEsaradPrimitive::GetNDelta() const { return Get().ndelta; }
EsaStepList CEsaradPrimitive::GetSteps() const {
  const EsaPrimitiveRecord& r = Get();
  return EsaStepList(r.steps, r.stepCount);
}
EsaParameterList CEsaradPrimitive::GetParameters() const {
  const EsaPrimitiveRecord& r = Get();
  return EsaParameterList(r.parameters, r.parameterCount);
}
const std::array<double, 3>& CEsaradPrimitive::GetBulk() const {
  return model_ != nullptr ? model_->bulks_[Get().bulk] : kBulkNotSet;
}
// Entry 0 of the pool is the not-set triple, and Pooled returns 0 for a bulk equal to it, so
// another index means that other values were given.
bool CEsaradPrimitive::HasBulk() const { return model_ != nullptr && Get().bulk != 0; }
const EsaOpticalSet& CEsaradPrimitive::GetOpt1() const {
  return model_ != nullptr ? model_->opticals_[Get().opt1] : kZeroOptical;
}
const EsaOpticalSet& CEsaradPrimitive::GetOpt2() const {
  return model_ != nullptr ? model_->opticals_[Get().opt2] : kZeroOptical;
}
double CEsaradPrimitive::GetThick() const { return Get().thick; }
// A primitive with 6 parameters and 2 steps costs 9: one for itself and one for each of them.
std::size_t CEsaradPrimitive::CopyCost() const {
  const EsaPrimitiveRecord& r = Get();
  return 1 + r.parameterCount + r.stepCount;
}

// Both pools start with their default entry: Pooled reads front() unchecked, and index 0 stands
// for that entry.
CEsaradModel::CEsaradModel(EsaradMessages& messages)
    : messages_(messages), bulks_{kBulkNotSet}, opticals_{kZeroOptical} {}

CEsaradModel::~CEsaradModel() = default;

CEsaradModel& CEsaradModel::Global() {
  static CEsaradModel model;
  return model;
}

// This overload and the next use the table of CSymbolTable::Global(), which a read clears first,
// so the symbols of an earlier read are gone afterwards.
int CEsaradModel::ReadFile(const std::string& path) {
  return ReadEsaradFile(path, *this, CSymbolTable::Global(), messages_);
}

int CEsaradModel::ReadFile(const std::string& path, InputFile& in) {
  return ReadEsaradFile(path, in, *this, CSymbolTable::Global(), messages_);
}

// Returns the index of value in pool, looking only at the first entry and at the one last points
// to, not through the whole pool. Values A, B, A after the default therefore get 1, 2 and 3: equal
// indices mean equal values, but different indices do not mean different ones.
template <class T>
std::uint32_t CEsaradModel::Pooled(std::vector<T>& pool, const T& value, std::uint32_t& last) {
  // Compared bit for bit: -0 and 0 are kept apart, as they are written apart.
  const auto same = [&value](const T& other) {
    return std::memcmp(&value, &other, sizeof(T)) == 0;
  };
  if (same(pool.front())) return 0;
  if (!same(pool[last])) {
    pool.push_back(value);
    last = static_cast<std::uint32_t>(pool.size() - 1);
  }
  return last;
}

void CEsaradModel::AddPrimitive(int type, int form, std::string_view name,
                                const EsaShellAttributes& attributes) {
  EsaPrimitiveRecord record;
  record.type = type;
  record.form = static_cast<std::int8_t>(form);
  record.line = CurrentReaderLine();
  // The records' names lie end to end in one string, so the offset has to be taken before the name
  // is appended: "cde" after "ab" gets offset 2 and length 3.
  record.nameOffset = static_cast<std::uint32_t>(recordNames_.size());
  record.nameLength = static_cast<std::uint32_t>(name.size());
  recordNames_.append(name);
  record.side1 = attributes.side1;
  record.side2 = attributes.side2;
  // Numbering follows side 1 unless only side 2 takes part.
  const bool side2Only = !attributes.side1 && attributes.side2;
  record.nbase = side2Only ? attributes.nbase2 : attributes.nbase1;
  record.ndelta = side2Only ? attributes.ndelta2 : attributes.ndelta1;
  if (attributes.parameterCount > 0) {
    const std::size_t words = attributes.parameterWords;
    std::uint64_t* const out = parameters_.Allocate(words);
    // The attributes hold their parameters already encoded, so the words are copied as they stand.
    std::memcpy(out, attributes.words.data(), words * sizeof(std::uint64_t));
    record.parameters = out;
    record.parameterCount = attributes.parameterCount;
  }
  record.bulk = Pooled(bulks_, attributes.bulk, lastBulk_);
  // Both sides use one pool but each has its own last index. Shells that repeat set A on side 1
  // and B on side 2 then add two entries in all; with a single index A and B would displace each
  // other and every shell would add two.
  record.opt1 = Pooled(opticals_, attributes.opt1, lastOpt1_);
  record.opt2 = Pooled(opticals_, attributes.opt2, lastOpt2_);
  record.thick = attributes.thick;
  record.colour = static_cast<std::int8_t>(attributes.colour);
  records_.push_back(record);
  Slot slot;
  // Ids count from 1, indices from 0. The id stays with the slot when KeepPrimitives moves it to
  // another index.
  slot.id = static_cast<int>(slots_.size()) + 1;
  slot.record = static_cast<std::uint32_t>(records_.size() - 1) & 0x7fffffffu;
  slot.name = kRecordName;
  slots_.push_back(slot);
  viewReady_ = false;
}

std::string CEsaradModel::NameOf(const Slot& slot) const {
  std::string name;
  NameOf(slot, name);
  return name;
}

// A slot marked kRecordName has the name its record was added with; otherwise the name is put
// together from a base in names_ and the suffix, so base "panel" with suffix 3 gives "panel_3".
void CEsaradModel::NameOf(const Slot& slot, std::string& name) const {
  if (slot.name == kRecordName) {
    const EsaPrimitiveRecord& record = records_[slot.record];
    name.assign(recordNames_, record.nameOffset, record.nameLength);
    return;
  }
  const std::string& base = names_[slot.name];
  // Made aside and assigned at once: copies are named after a current name,
  // which is short.
  char text[64];
  // Beside the underscore, 11 characters hold any 32-bit number with its sign, so bases of up to
  // 52 characters are done in the buffer.
  if (base.size() + 1 + 11 <= sizeof text) {
    std::memcpy(text, base.data(), base.size());
    text[base.size()] = '_';
    const std::to_chars_result end =
        std::to_chars(text + base.size() + 1, text + sizeof text, slot.suffix);
    name.assign(text, end.ptr);
    return;
  }
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, slot.suffix);
  name.reserve(base.size() + 1 + static_cast<std::size_t>(end.ptr - digits));
  name.assign(base).append(1, '_').append(digits, end.ptr);
}

int CEsaradModel::CopyPrimitive(int index, std::string_view name, int k) {
  if (!IsIndex(index)) return 0;
  return CopyPrimitiveNamed(index, CopyName(name), k);
}

// Only the last name is compared: copies made in a row under one name share an entry, while a name
// taken up again after another gets a second one, which reads the same.
std::uint32_t CEsaradModel::CopyName(std::string_view name) {
  if (names_.empty() || names_.back() != name) names_.emplace_back(name);
  return static_cast<std::uint32_t>(names_.size() - 1);
}

// A slot marked shared first gets a record of its own, so that the change does not show in other
// slots reading the old one. Later calls find the mark gone and return that same record.
EsaPrimitiveRecord& CEsaradModel::OwnRecord(int index) {
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  // The view holds record indices, and one made earlier would go on reading the old record.
  viewReady_ = false;
  if (slot.shared) {
    // The copy reads its source's parameters and steps in place; it writes
    // steps of its own elsewhere.
    EsaPrimitiveRecord copy = records_[slot.record];
    // The copy must claim no spare room: if the source has 2 steps in room for 4, a copy with
    // capacity 4 would write its third step into the source's room.
    copy.stepCapacity = copy.stepCount;
    records_.push_back(copy);
    slot.record = static_cast<std::uint32_t>(records_.size() - 1) & 0x7fffffffu;
    slot.shared = 0;
  }
  return records_[slot.record];
}

// Adds one step for each component that is not zero, in the order x, y, z, with axes counted from
// 1. A translation by 5, 0, -2 adds a step of 5 on axis 1 and one of -2 on axis 3.
void CEsaradModel::AddSteps(EsaPrimitiveRecord& record, int kind, double x, double y, double z) {
  const double components[3] = {x, y, z};
  const std::uint32_t added = (x != 0.0) + (y != 0.0) + (z != 0.0);
  if (added == 0) return;
  const std::uint32_t count = record.stepCount + added;
  if (count > record.stepCapacity) {
    // Growing in place is tried first, for a record that has room already. Failing that, 3 steps
    // and a new one move to room for 8, while a first allocation is exact.
    if (record.stepCapacity > 0 &&
        steps_.Extend(record.steps + record.stepCapacity, count - record.stepCapacity)) {
      record.stepCapacity = count;
    } else {
      // Room to double, so that a primitive transformed again and again copies
      // its steps only now and then.
      const std::uint32_t capacity = record.stepCount == 0 ? count : 2 * count;
      EsaStep* const steps = steps_.Allocate(capacity);
      // The old steps stay as they are, since copies may still read them.
      std::uninitialized_copy(record.steps, record.steps + record.stepCount, steps);
      record.steps = steps;
      record.stepCapacity = capacity;
    }
  }
  for (int axis = 0; axis < 3; ++axis)
    if (components[axis] != 0.0)
      new (record.steps + record.stepCount++) EsaStep{kind, axis + 1, components[axis]};
}

void CEsaradModel::TranslatePrimitive(int index, double dx, double dy, double dz) {
  if (!IsIndex(index)) {
    messages_.Out("Error, index is beyond primitive list\n");
    return;
  }
  // Returning before OwnRecord spares a shared slot a record of its own, and the view a rebuild,
  // when nothing changes.
  if (dx == 0.0 && dy == 0.0 && dz == 0.0) return;
  AddSteps(OwnRecord(index), 1, dx, dy, dz);
}

void CEsaradModel::RotatePrimitive(int index, double ax, double ay, double az) {
  if (!IsIndex(index)) {
    messages_.Out("Error, index is beyond primitive list\n");
    return;
  }
  if (ax == 0.0 && ay == 0.0 && az == 0.0) return;
  // Steps go after those already stored, so rotations and translations keep the order of the
  // calls.
  AddSteps(OwnRecord(index), 0, ax, ay, az);
}

const std::vector<CEsaradPrimitive>& CEsaradModel::Primitives() const {
  if (!viewReady_) {
    // Made in place: a name is written once, into the primitive that keeps it.
    view_.clear();
    view_.resize(slots_.size());
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Slot& slot = slots_[i];
      CEsaradPrimitive& primitive = view_[i];
      // The primitives read through this pointer, so they must not be used once the model is gone.
      primitive.model_ = this;
      primitive.record_ = slot.record;
      primitive.id_ = slot.id;
      NameOf(slot, primitive.name_);
    }
    viewReady_ = true;
  }
  return view_;
}

void CEsaradModel::SetAssemblies(std::vector<EsaAssembly> assemblies) {
  // A slot's name depends only on records and names that are never changed
  // once made, so the names can wait until someone reads them.
  for (EsaAssembly& assembly : assemblies) assembly.memberNames.clear();
  assemblies_ = std::move(assemblies);
  assemblySlots_.clear();
  assemblySlotsAside_ = false;
  // Members are indices into the slots of this moment; the count keeps GetAssemblies from naming
  // primitives added later.
  assemblySlotCount_ = slots_.size();
  memberNamesReady_ = false;
}

const std::vector<EsaAssembly>& CEsaradModel::GetAssemblies() const {
  if (!memberNamesReady_) {
    // After KeepPrimitives the members still count in the list set aside; in the shortened one an
    // index could name another shell.
    const SlotList& slots = assemblySlotsAside_ ? assemblySlots_ : slots_;
    for (EsaAssembly& assembly : assemblies_) {
      std::vector<std::string>& names = assembly.memberNames;
      names.reserve(assembly.members.size());
      // Indices outside the list, such as the -1 of a half-space, get no name, so memberNames can
      // be shorter than members.
      for (const int index : assembly.members)
        if (index >= 0 && static_cast<std::size_t>(index) < assemblySlotCount_)
          names.push_back(NameOf(slots[static_cast<std::size_t>(index)]));
    }
    assemblySlots_.clear();
    assemblySlotsAside_ = false;
    memberNamesReady_ = true;
  }
  return assemblies_;
}

void CEsaradModel::KeepPrimitives(const std::set<int>& indices) {
  KeepPrimitives(std::vector<int>(indices.begin(), indices.end()));
}

// An empty list keeps all primitives, not none. Otherwise the kept ones take the order of indices,
// with ids, names and records unchanged.
void CEsaradModel::KeepPrimitives(const std::vector<int>& indices) {
  if (indices.empty()) return;
  SlotList kept;
  for (const int index : indices)
    if (IsIndex(index)) kept.push_back(slots_[static_cast<std::size_t>(index)]);
  // Only the first cut after SetAssemblies sets the slots aside; a second would replace them with
  // a list whose indices have already shifted.
  if (!memberNamesReady_ && !assemblySlotsAside_) {
    // The assemblies' member names are still to be made from these slots.
    assemblySlots_ = std::move(slots_);
    assemblySlotsAside_ = true;
  }
  slots_ = std::move(kept);
  viewReady_ = false;
}

void CEsaradModel::Print(std::ostream& out) const {
  const char* const rule = "----------------------------------------------\n";
  out << rule << "Esarad Model"
      << "\n";
  for (const CEsaradPrimitive& primitive : Primitives()) {
    out << "\nPrimitive name: " << primitive.GetName() << "\n";
    out << "Primitive ID: " << primitive.GetId() << "\n";
    out << "Primitive type: " << primitive.GetType() << "\n";
    out << "Primitive method: " << primitive.GetForm() << "\n";
    for (const EsaParameter& parameter : primitive.GetParameters()) {
      out << "\tParameter type: " << parameter.kind << "\n";
      out << "\tParameter offset: " << parameter.code << "\n";
      out << "\tParameter value: " << parameter.values[0];
      if (parameter.kind == kEsaPoint)
        out << ", " << parameter.values[1] << ", " << parameter.values[2];
      out << "\n\n";
    }
    out << "\n";
  }
  out << rule;
}

void CEsaradModel::Clear() {
  slots_.clear();
  records_.clear();
  parameters_.Clear();
  steps_.Clear();
  // Entry 0 has to survive for Pooled, and the last indices below go back to 0 because the entries
  // they pointed to are gone.
  bulks_.resize(1);
  opticals_.resize(1);
  declaredOpticals_.clear();
  lastBulk_ = lastOpt1_ = lastOpt2_ = 0;
  recordNames_.clear();
  names_.clear();
  assemblies_.clear();
  assemblySlots_.clear();
  assemblySlotsAside_ = false;
  assemblySlotCount_ = 0;
  // With no slots and no assemblies the empty caches are already right, so both count as ready.
  memberNamesReady_ = true;
  view_.clear();
  viewReady_ = true;
}

void BuildEsaradAssemblies(CEsaradModel& model, const CSymbolTable& table) {
  std::vector<EsaAssembly> assemblies;
  table.MakeAssemblies(assemblies);
  model.SetAssemblies(std::move(assemblies));
}

void CollectEsaradOpticals(CEsaradModel& model, const CSymbolTable& table) {
  std::vector<CEsaradModel::NamedOptical> opticals;
  for (const CSymbolTable::Entry* entry : table.EntriesOfType(kEsaOptical)) {
    CEsaradModel::NamedOptical optical{entry->name, {}};
    // A list shorter than the set leaves the other values at 0, and a longer one is cut.
    for (std::size_t i = 0; i < optical.set.size() && i < entry->value.size(); ++i)
      optical.set[i] = entry->value[i].value;
    opticals.push_back(std::move(optical));
  }
  model.SetDeclaredOpticals(std::move(opticals));
}

void PurgeEsaradModel(CEsaradModel& model, CSymbolTable& table, EsaradMessages& messages) {
  std::vector<int> indices;
  table.Purge(indices);
  if (!indices.empty()) {
    // Leaving a shell out is what the model's sum means; the line tells the
    // user who forgot one in it.
    const std::string name = table.ModelName();
    const std::vector<CEsaradPrimitive>& all = model.Primitives();
    // The walk only moves forward and so needs ascending indices: of 4 shells with 0 and 2 listed,
    // it names shells 1 and 3. It has to come before KeepPrimitives, which changes the positions
    // it compares.
    auto listed = indices.begin();
    for (std::size_t i = 0; i < all.size(); ++i) {
      while (listed != indices.end() && *listed < static_cast<int>(i)) ++listed;
      if (listed != indices.end() && *listed == static_cast<int>(i)) continue;
      // Puts the warning at the line where the shell was read, as the parse is over by now.
      const ScopedReaderLine at(all[i].GetLine());
      messages.Out("Warning, shell " + all[i].GetName() + " is not listed in the model " + name +
                   "; it is left out\n");
    }
  }
  model.KeepPrimitives(indices);
}

int ReadEsaradStream(std::istream& in, CEsaradModel& model, CSymbolTable& table,
                     EsaradMessages& messages, const EsaradLimits& limits) {
  table.Clear();
  model.Clear();
  int result = 0;
  try {
    CEsaradActions actions(model, table, messages, limits);
    // The scanner prints through the actions, so that messages keep their order.
    CEsaradScanner scanner(in, actions.Messages());
    CEsaradParser parser(scanner, actions);
    result = parser.esaparse();
    // The last declared name may still be waiting, and the steps below read the table.
    actions.Flush();
  } catch (const EsaradScannerFatal&) {
    // The scanner has printed its message; a half-scanned file is not imported.
    model.Clear();
    table.Clear();
    return 2;
  }
  // These steps run whatever the parser returned. Assemblies come before the purge because their
  // members are indices into the full list of primitives.
  BuildEsaradAssemblies(model, table);
  CollectEsaradOpticals(model, table);
  PurgeEsaradModel(model, table, messages);
  return result;
}

int ReadEsaradFile(const std::string& path, CEsaradModel& model, CSymbolTable& table,
                   EsaradMessages& messages, const EsaradLimits& limits) {
  InputFile in(path);
  return ReadEsaradFile(path, in, model, table, messages, limits);
}

int ReadEsaradFile(const std::string& path, InputFile& in, CEsaradModel& model,
                   CSymbolTable& table, EsaradMessages& messages, const EsaradLimits& limits) {
  if (!in) {
    // Both are emptied so that a file that does not open leaves nothing of an earlier read behind.
    table.Clear();
    model.Clear();
    messages.Log("Error opening file " + in.Failure() + "\n");
    return 2;
  }
  const int result = ReadEsaradStream(in, model, table, messages, limits);
  if (result == 2) messages.Log("Error reading file " + path + "\n");
  return result;
}

}  // namespace Brenn
