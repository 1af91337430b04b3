#include "esarad/reader/EsaradModel.h"

#include <charconv>
#include <fstream>
#include <ostream>
#include <utility>

#include "esarad/reader/EsaradActions.h"
#include "esarad/reader/EsaradParser.h"
#include "esarad/reader/EsaradScanner.h"
#include "foundation/services/ReaderDiagnostics.h"

namespace Brenn {

struct CEsaradPrimitive::Impl {
  int type = 0;
  int form = kEsaPlainForm;
  int colour = 4;
  bool side1 = true;
  bool side2 = true;
  int nbase = 1;
  int ndelta = 1;
  EsaStepList steps;
  EsaParameterList parameters;
  std::array<double, 3> bulk{{-10000.0, -10000.0, -10000.0}};
  EsaOpticalSet opt1{};
  EsaOpticalSet opt2{};
  double thick = 0.0;
};

CEsaradPrimitive::CEsaradPrimitive() : pimpl_(std::make_shared<Impl>()) {}

CEsaradPrimitive::CEsaradPrimitive(int id, const std::string& name, int type, int form)
    : id_(id), name_(name), pimpl_(std::make_shared<Impl>()) {
  pimpl_->type = type;
  pimpl_->form = form;
}

CEsaradPrimitive::CEsaradPrimitive(const CEsaradPrimitive& other) = default;

CEsaradPrimitive::CEsaradPrimitive(CEsaradPrimitive&& other) noexcept = default;

CEsaradPrimitive& CEsaradPrimitive::operator=(CEsaradPrimitive other) noexcept {
  std::swap(id_, other.id_);
  std::swap(line_, other.line_);
  std::swap(copyCost_, other.copyCost_);
  std::swap(name_, other.name_);
  std::swap(pimpl_, other.pimpl_);
  return *this;
}

CEsaradPrimitive::~CEsaradPrimitive() = default;

CEsaradPrimitive::Impl& CEsaradPrimitive::Own() {
  if (pimpl_.use_count() > 1) pimpl_ = std::make_shared<Impl>(*pimpl_);
  return *pimpl_;
}

int CEsaradPrimitive::GetId() const { return id_; }
void CEsaradPrimitive::SetId(int id) { id_ = id; }
const std::string& CEsaradPrimitive::GetName() const { return name_; }
void CEsaradPrimitive::SetName(const std::string& name) { name_ = name; }
int CEsaradPrimitive::GetType() const { return pimpl_->type; }
int CEsaradPrimitive::GetForm() const { return pimpl_->form; }
int CEsaradPrimitive::GetColour() const { return pimpl_->colour; }
bool CEsaradPrimitive::IsSide1Active() const { return pimpl_->side1; }
bool CEsaradPrimitive::IsSide2Active() const { return pimpl_->side2; }
int CEsaradPrimitive::GetNBase() const { return pimpl_->nbase; }
int CEsaradPrimitive::GetNDelta() const { return pimpl_->ndelta; }
const EsaStepList& CEsaradPrimitive::GetSteps() const { return pimpl_->steps; }
const EsaParameterList& CEsaradPrimitive::GetParameters() const { return pimpl_->parameters; }
const std::array<double, 3>& CEsaradPrimitive::GetBulk() const { return pimpl_->bulk; }
const EsaOpticalSet& CEsaradPrimitive::GetOpt1() const { return pimpl_->opt1; }
const EsaOpticalSet& CEsaradPrimitive::GetOpt2() const { return pimpl_->opt2; }
double CEsaradPrimitive::GetThick() const { return pimpl_->thick; }

void CEsaradPrimitive::SetAttributes(const EsaShellAttributes& attributes) {
  Impl& p = Own();
  p.side1 = attributes.side1;
  p.side2 = attributes.side2;
  // Numbering follows side 1 unless only side 2 takes part.
  const bool side2Only = !attributes.side1 && attributes.side2;
  p.nbase = side2Only ? attributes.nbase2 : attributes.nbase1;
  p.ndelta = side2Only ? attributes.ndelta2 : attributes.ndelta1;
  p.parameters = attributes.parameters;
  p.bulk = attributes.bulk;
  p.opt1 = attributes.opt1;
  p.opt2 = attributes.opt2;
  p.thick = attributes.thick;
  p.colour = attributes.colour;
  CountCopyCost();
}

void CEsaradPrimitive::CountCopyCost() {
  copyCost_ = 1 + pimpl_->parameters.size() + pimpl_->steps.size();
}

namespace {

void AddSteps(EsaStepList& steps, int kind, double x, double y, double z) {
  const double components[3] = {x, y, z};
  steps.reserve(steps.size() + (x != 0.0) + (y != 0.0) + (z != 0.0));
  for (int axis = 0; axis < 3; ++axis)
    if (components[axis] != 0.0) steps.push_back(EsaStep{kind, axis + 1, components[axis]});
}

}  // namespace

void CEsaradPrimitive::AddTranslation(double dx, double dy, double dz) {
  if (dx == 0.0 && dy == 0.0 && dz == 0.0) return;
  AddSteps(Own().steps, 1, dx, dy, dz);
  CountCopyCost();
}

void CEsaradPrimitive::AddRotation(double ax, double ay, double az) {
  if (ax == 0.0 && ay == 0.0 && az == 0.0) return;
  AddSteps(Own().steps, 0, ax, ay, az);
  CountCopyCost();
}

std::size_t CEsaradPrimitive::CopyCost() const { return copyCost_; }

CEsaradModel::CEsaradModel(EsaradMessages& messages) : messages_(messages) {}

CEsaradModel::~CEsaradModel() = default;

CEsaradModel& CEsaradModel::Global() {
  static CEsaradModel model;
  return model;
}

int CEsaradModel::ReadFile(const std::string& path) {
  return ReadEsaradFile(path, *this, CSymbolTable::Global(), messages_);
}

void CEsaradModel::AddPrimitive(int type, int form, const std::string& name,
                                const EsaShellAttributes& attributes) {
  CEsaradPrimitive primitive(0, name, type, form);
  primitive.SetLine(CurrentReaderLine());
  primitive.SetAttributes(attributes);
  records_.push_back(std::move(primitive));
  Slot slot;
  slot.id = static_cast<int>(slots_.size()) + 1;
  slot.record = static_cast<std::uint32_t>(records_.size() - 1) & 0x7fffffffu;
  slot.name = kRecordName;
  slots_.push_back(slot);
  viewReady_ = false;
}

bool CEsaradModel::IsIndex(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < slots_.size();
}

std::string CEsaradModel::NameOf(const Slot& slot) const {
  if (slot.name == kRecordName) return records_[slot.record].GetName();
  const std::string& base = names_[slot.name];
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, slot.suffix);
  std::string name;
  name.reserve(base.size() + 1 + static_cast<std::size_t>(end.ptr - digits));
  name.append(base).append(1, '_').append(digits, end.ptr);
  return name;
}

int CEsaradModel::CopyPrimitive(int index, const std::string& name, int k) {
  if (!IsIndex(index)) return 0;
  Slot& source = slots_[static_cast<std::size_t>(index)];
  source.shared = 1;
  if (names_.empty() || names_.back() != name) names_.push_back(name);
  Slot copy;
  copy.id = static_cast<int>(slots_.size()) + 1;
  copy.record = source.record;
  copy.name = static_cast<std::uint32_t>(names_.size() - 1);
  copy.suffix = k + 1;
  copy.shared = 1;
  slots_.push_back(copy);
  viewReady_ = false;
  return copy.id;
}

std::size_t CEsaradModel::CopyCost(int index) const {
  return records_[slots_[static_cast<std::size_t>(index)].record].CopyCost();
}

CEsaradPrimitive& CEsaradModel::OwnRecord(int index) {
  Slot& slot = slots_[static_cast<std::size_t>(index)];
  viewReady_ = false;
  if (slot.shared) {
    // The copy shares the record's data until it changes (CEsaradPrimitive
    // copies on write).
    CEsaradPrimitive copy(records_[slot.record]);
    records_.push_back(std::move(copy));
    slot.record = static_cast<std::uint32_t>(records_.size() - 1) & 0x7fffffffu;
    slot.shared = 0;
  }
  return records_[slot.record];
}

void CEsaradModel::TranslatePrimitive(int index, double dx, double dy, double dz) {
  if (!IsIndex(index)) {
    messages_.Out("Error, index is beyond primitive list\n");
    return;
  }
  OwnRecord(index).AddTranslation(dx, dy, dz);
}

void CEsaradModel::RotatePrimitive(int index, double ax, double ay, double az) {
  if (!IsIndex(index)) {
    messages_.Out("Error, index is beyond primitive list\n");
    return;
  }
  OwnRecord(index).AddRotation(ax, ay, az);
}

const std::vector<CEsaradPrimitive>& CEsaradModel::Primitives() const {
  if (!viewReady_) {
    view_.clear();
    view_.reserve(slots_.size());
    for (const Slot& slot : slots_) {
      view_.push_back(records_[slot.record]);
      CEsaradPrimitive& primitive = view_.back();
      primitive.SetId(slot.id);
      if (slot.name != kRecordName) primitive.SetName(NameOf(slot));
    }
    viewReady_ = true;
  }
  return view_;
}

void CEsaradModel::SetAssemblies(std::vector<EsaAssembly> assemblies) {
  // A slot's name depends only on records and names that are never changed
  // once made, so the names can wait until someone reads them.
  memberSlots_.clear();
  memberCounts_.clear();
  memberCounts_.reserve(assemblies.size());
  for (EsaAssembly& assembly : assemblies) {
    assembly.memberNames.clear();
    const std::size_t first = memberSlots_.size();
    for (const int index : assembly.members)
      if (IsIndex(index)) memberSlots_.push_back(slots_[static_cast<std::size_t>(index)]);
    memberCounts_.push_back(memberSlots_.size() - first);
  }
  assemblies_ = std::move(assemblies);
  memberNamesReady_ = false;
}

const std::vector<EsaAssembly>& CEsaradModel::GetAssemblies() const {
  if (!memberNamesReady_) {
    std::size_t next = 0;
    for (std::size_t a = 0; a < assemblies_.size(); ++a) {
      std::vector<std::string>& names = assemblies_[a].memberNames;
      names.reserve(memberCounts_[a]);
      for (std::size_t i = 0; i < memberCounts_[a]; ++i)
        names.push_back(NameOf(memberSlots_[next++]));
    }
    std::vector<Slot>().swap(memberSlots_);
    std::vector<std::size_t>().swap(memberCounts_);
    memberNamesReady_ = true;
  }
  return assemblies_;
}

void CEsaradModel::KeepPrimitives(const std::set<int>& indices) {
  KeepPrimitives(std::vector<int>(indices.begin(), indices.end()));
}

void CEsaradModel::KeepPrimitives(const std::vector<int>& indices) {
  if (indices.empty()) return;
  std::vector<Slot> kept;
  kept.reserve(indices.size());
  for (const int index : indices)
    if (IsIndex(index)) kept.push_back(slots_[static_cast<std::size_t>(index)]);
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
  names_.clear();
  assemblies_.clear();
  memberSlots_.clear();
  memberCounts_.clear();
  memberNamesReady_ = true;
  view_.clear();
  viewReady_ = true;
}

void BuildEsaradAssemblies(CEsaradModel& model, const CSymbolTable& table) {
  std::vector<EsaAssembly> assemblies;
  table.MakeAssemblies(assemblies);
  model.SetAssemblies(std::move(assemblies));
}

void PurgeEsaradModel(CEsaradModel& model, CSymbolTable& table) {
  std::vector<int> indices;
  model.KeepPrimitives(table.Purge(indices));
}

int ReadEsaradStream(std::istream& in, CEsaradModel& model, CSymbolTable& table,
                     EsaradMessages& messages, const EsaradLimits& limits) {
  table.Clear();
  model.Clear();
  int result = 0;
  try {
    CEsaradScanner scanner(in, messages);
    CEsaradActions actions(model, table, messages, limits);
    CEsaradParser parser(scanner, actions);
    result = parser.esaparse();
  } catch (const EsaradScannerFatal&) {
    // The scanner has printed its message; a half-scanned file is not imported.
    model.Clear();
    table.Clear();
    return 2;
  }
  BuildEsaradAssemblies(model, table);
  PurgeEsaradModel(model, table);
  return result;
}

int ReadEsaradFile(const std::string& path, CEsaradModel& model, CSymbolTable& table,
                   EsaradMessages& messages, const EsaradLimits& limits) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    table.Clear();
    model.Clear();
    messages.Log("Error opening file " + path + "\n");
    return 2;
  }
  const int result = ReadEsaradStream(in, model, table, messages, limits);
  if (result == 2) messages.Log("Error reading file " + path + "\n");
  return result;
}

}  // namespace Brenn
