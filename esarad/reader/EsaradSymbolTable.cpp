#include "esarad/reader/EsaradSymbolTable.h"

#include <functional>
#include <ostream>

#include "esarad/reader/EsaradLimits.h"

namespace Brenn {

namespace {

// Names longer than an entry can hold are cut, in every operation alike. Most
// names are short enough to be used as they are, without a copy.
class Key {
 public:
  explicit Key(const std::string& name) : name_(name) {
    if (name.size() > kEsaMaxEntryNameLength) {
      cut_ = name.substr(0, kEsaMaxEntryNameLength);
      name_ = cut_;
    }
  }
  const std::string& Get() const { return name_; }

 private:
  std::reference_wrapper<const std::string> name_;
  std::string cut_;
};

}  // namespace

CSymbolTable::CSymbolTable(EsaradMessages& messages) : messages_(messages) {}

CSymbolTable::~CSymbolTable() = default;

CSymbolTable& CSymbolTable::Global() {
  static CSymbolTable table;
  return table;
}

int CSymbolTable::Insert(const std::string& name, int type) {
  if (type == kEsaNoType) return 0;
  const auto inserted = index_.try_emplace(Key(name).Get(), entries_.end());
  if (!inserted.second) {
    messages_.Out("Error, entry " + name + " already exists\n");
    return 1;
  }
  entries_.push_back(Entry{type, inserted.first->first, {}});
  inserted.first->second = std::prev(entries_.end());
  return 0;
}

int CSymbolTable::Update(const std::string& name, EsaValueList value) {
  if (value.empty()) {
    messages_.Out("Trying to update " + name + " with NULL entry\n");
    return 0;
  }
  const auto found = index_.find(Key(name).Get());
  if (found == index_.end()) {
    messages_.Out("Error, entry " + name + " not found\n");
    return 1;
  }
  Entry& entry = *found->second;
  if (!IsNumeric(value) && value.front().type != entry.type) {
    messages_.Out("Error updating " + name + ", incompatible type\n");
    return 1;
  }
  value.front().type = entry.type;
  entry.value = std::move(value);
  return 0;
}

CSymbolTable::Entry* CSymbolTable::Find(const std::string& name) {
  const auto found = index_.find(Key(name).Get());
  if (found == index_.end()) {
    messages_.Out("Error, entry " + name + " not found\n");
    return nullptr;
  }
  return &*found->second;
}

EsaValueList CSymbolTable::Lookup(const std::string& name) {
  const Entry* entry = Find(name);
  return entry ? entry->value : EsaValueList{};
}

void CSymbolTable::Remove(const std::string& name) {
  const auto found = index_.find(Key(name).Get());
  if (found == index_.end()) return;
  entries_.erase(found->second);
  index_.erase(found);
}

bool CSymbolTable::IsModelName(const std::string& name) const {
  return !entries_.empty() && entries_.front().type == kEsaShell &&
         entries_.front().name == Key(name).Get();
}

std::set<int>& CSymbolTable::Purge(std::set<int>& indices) {
  if (entries_.empty()) {
    messages_.Out("Warning, symbol table empty, nothing to purge\n");
  } else if (entries_.front().type != kEsaShell) {
    messages_.Out("Warning, model name not found in symbol table, unable to purge\n");
  } else {
    for (const EsaValue& member : entries_.front().value) indices.insert(member.index);
  }
  return indices;
}

void CSymbolTable::MakeAssemblies(std::vector<EsaAssembly>& assemblies) const {
  for (const Entry& entry : entries_) {
    if (entry.type != kEsaShell || entry.value.size() < 2) continue;
    EsaAssembly assembly;
    assembly.name = entry.name.compare(0, 4, "ASY_") == 0 ? entry.name : "ASY_" + entry.name;
    for (const EsaValue& member : entry.value) assembly.members.push_back(member.index);
    assemblies.push_back(std::move(assembly));
  }
}

void CSymbolTable::Print(std::ostream& out) const {
  out << "\nSymbol table\n";
  for (const Entry& entry : entries_) {
    out << "\tEntry name: " << entry.name << "\n";
    out << "\tEntry type: " << entry.type << "\n";
    if (entry.value.empty()) out << "\tNULL data\n";
    for (const EsaValue& node : entry.value)
      out << "\tData value: " << node.value << "\tIndex value: " << node.index
          << "\tEntryData: " << node.type << "\n";
    out << "\n\n";
  }
}

void CSymbolTable::Clear() {
  entries_.clear();
  index_.clear();
}

}  // namespace Brenn
