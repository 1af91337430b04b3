/*
 * Keeps field variables and tables by name and owner and creates them in the host. SendToVorn
 * sends what one owner has, except variables that wait for the quantity of the property using
 * them, and the tables built on those. HostTableAs completes such a table when a property first
 * asks for it, and has CopyAs make another when a later property needs different dimensions. It
 * uses the host manager that SendToVorn stored for the owner, so that call has to come first.
 * Pointers to the stored variables and tables are handed out and indexed, so the containers must
 * not move their elements.
 */
#include "brenn_api/managers/fields/FieldsManager.h"

#include "foundation/core/Exception.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/QuantityTable.h"

namespace BrennVorn {

const FieldVariable* FieldsManager::FindVariable(const std::string& name, int owner) const {
  const auto found = variableIndex_.find({name, owner});
  return found == variableIndex_.end() ? nullptr : found->second;
}

const Table* FieldsManager::FindTable(const std::string& name, int owner) const {
  const auto found = tableIndex_.find({name, owner});
  return found == tableIndex_.end() ? nullptr : found->second;
}

const FieldVariable* FieldsManager::AddIndependentVariable(const std::string& name, int quantity,
                                                           int flag, int owner) {
  return AddVariable(name, quantity, FieldVariable::kIndependent, flag, owner);
}

const FieldVariable* FieldsManager::AddDependentVariable(const std::string& name, int quantity,
                                                         int flag, int owner) {
  return AddVariable(name, quantity, FieldVariable::kDependent, flag, owner);
}

// An existing variable of that name is returned as it is if its quantity and kind agree, and
// throws otherwise. The flag is not compared: the existing variable keeps its own.
const FieldVariable* FieldsManager::AddVariable(const std::string& name, int quantity, int kind,
                                                int flag, int owner) {
  const bool independent = kind == FieldVariable::kIndependent;
  // Existing variables are looked for among the simulation part's only.
  if (const FieldVariable* existing = FindVariable(name, 1)) {
    if (existing->Quantity() != quantity) {
      throw Exception(independent ? "Independant variable already exists with different units."
                                  : "Dependant variable already exists with different units.",
                      name);
    }
    if (existing->Kind() != kind) {
      throw Exception(independent ? "Variable already defined as a dependant variable"
                                  : "Variable already defined as an independant variable",
                      name);
    }
    return existing;
  }
  variables_.emplace_back(name, quantity, kind, flag, owner);
  variableIndex_.emplace(std::make_pair(name, owner), &variables_.back());
  return &variables_.back();
}

const Table& FieldsManager::AddTable(const std::string& name,
                                     const Table::Variables& independentVariables,
                                     const Table::Variables& dependentVariables,
                                     const Table::Rows& independentRows,
                                     const Table::Rows& dependentRows, int owner) {
  // Unlike AddVariable, this looks for no existing table: adding a name twice makes two tables.
  tables_.emplace_back(name, independentVariables, dependentVariables, independentRows,
                       dependentRows, owner);
  tableIndex_.emplace(std::make_pair(name, owner), &tables_.back());
  return tables_.back();
}

int FieldsManager::RowsNotFinite() const {
  int count = 0;
  for (const Table& table : tables_) count += table.RowsNotFinite();
  return count;
}

namespace {

// Whether a dependent variable of the table waits for its property's quantity.
bool TakesItsPropertysQuantity(const Table::Variables& dependent) {
  for (const FieldVariable* variable : dependent)
    if (variable != nullptr && variable->TakesItsPropertysQuantity()) return true;
  return false;
}

}  // namespace

// Variables go before the tables that refer to them. Returns -1 without a host manager or at the
// first failure, and nothing after that is sent.
int FieldsManager::SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager>& fieldsManager,
                              int owner) {
  if (!fieldsManager) return -1;
  if (owner == 0 || owner == 1) hostFields_[owner] = fieldsManager;
  for (FieldVariable& variable : variables_) {
    if (variable.Owner() != owner || variable.TakesItsPropertysQuantity()) continue;
    if (variable.SendToVorn(fieldsManager) != 0) return -1;
  }
  for (Table& table : tables_) {
    if (table.Owner() != owner || TakesItsPropertysQuantity(table.DependentVariables())) continue;
    if (table.SendToVorn(fieldsManager) != 0) return -1;
  }
  return 0;
}

// Gives the host table to use for a property of this quantity, or null if it cannot be made.
// Suppose a waiting table is first asked for as a stress: it takes that quantity and is created. A
// request for a pressure, which has the same dimensions, gets the same table; one for a density
// gets a copy, which later requests of those dimensions share.
Trel::Caeapi::CPtr<Trel::Caeapi::ITable> FieldsManager::HostTableAs(const Table& given,
                                                                     int quantity) {
  if (given.HostTable()) {
    const Trel::Caeapi::ITable* host = given.HostTable().get();
    const auto made = quantityMadeWith_.find(host);
    const auto& exponents = Brenn::QuantityTable::Get(quantity).exponents;
    // A host table with no entry here was not created by this method, so it is given out whatever
    // the quantity.
    if (made == quantityMadeWith_.end() ||
        Brenn::QuantityTable::Get(made->second).exponents == exponents)
      return given.HostTable();
    // A property of a quantity of the same dimensions as one a copy was made
    // for converts as that copy does: it takes that copy.
    std::vector<std::pair<int, const Table*>>& copies = copies_[host];
    for (const auto& [copiedQuantity, copied] : copies)
      if (Brenn::QuantityTable::Get(copiedQuantity).exponents == exponents)
        return copied->HostTable();
    const Table* copy = CopyAs(given, quantity);
    if (copy == nullptr) return nullptr;
    copies.emplace_back(quantity, copy);
    Brenn::WriteLog(FormatHostMessage(
        "Table %s is given to properties of different quantities (%s, then %s): Vorn holds it "
        "once for each, as table %s\n",
        given.Name().c_str(), Brenn::QuantityTable::GetName(made->second).c_str(),
        Brenn::QuantityTable::GetName(quantity).c_str(), copy->Name().c_str()));
    return copy->HostTable();
  }
  const int owner = given.Owner();
  if ((owner != 0 && owner != 1) || !hostFields_[owner]) return nullptr;
  // A local table and its variables are the manager's, which made them; they
  // are held const by those who read them.
  Table& table = const_cast<Table&>(given);
  for (const FieldVariable* held : table.DependentVariables()) {
    if (held == nullptr || !held->TakesItsPropertysQuantity()) continue;
    FieldVariable& variable = const_cast<FieldVariable&>(*held);
    variable.TakeQuantity(quantity);
    if (variable.SendToVorn(hostFields_[owner]) != 0) return nullptr;
  }
  if (table.SendToVorn(hostFields_[owner]) != 0) return nullptr;
  // Recorded after the table exists, since the key is the host table's address. Later calls
  // compare their dimensions with this quantity.
  quantityMadeWith_.emplace(table.HostTable().get(), quantity);
  return table.HostTable();
}

// Makes and sends a table with the same rows and independent variables, but with new dependent
// variables that all have the given quantity. The quantity's name is added to the names: table "T"
// with variable "V" becomes "T Density" with "V Density". Returns null if a dependent variable is
// null or the host has no manager for the owner.
const Table* FieldsManager::CopyAs(const Table& table, int quantity) {
  const int owner = table.Owner();
  if ((owner != 0 && owner != 1) || !hostFields_[owner]) return nullptr;
  const std::string suffix = " " + Brenn::QuantityTable::GetName(quantity);
  Table::Variables dependents;
  for (const FieldVariable* held : table.DependentVariables()) {
    if (held == nullptr) return nullptr;
    const FieldVariable* variable =
        AddDependentVariable(held->Name() + suffix, quantity, held->Flag(), owner);
    // AddDependentVariable may return a variable already made for another table's copy; one that
    // has its handle is not sent again.
    if (!variable->VornHandle() &&
        const_cast<FieldVariable*>(variable)->SendToVorn(hostFields_[owner]) != 0)
      return nullptr;
    dependents.push_back(variable);
  }
  Table::Rows independentRows;
  Table::Rows dependentRows;
  for (int i = 0; i < table.NumRows(); ++i) {
    independentRows.push_back(table.IndependentRow(i));
    dependentRows.push_back(table.DependentRow(i));
  }
  const Table& copy = AddTable(table.Name() + suffix, table.IndependentVariables(), dependents,
                               independentRows, dependentRows, owner);
  if (const_cast<Table&>(copy).SendToVorn(hostFields_[owner]) != 0) return nullptr;
  return &copy;
}

}  // namespace BrennVorn
