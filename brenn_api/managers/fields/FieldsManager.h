// The field variables and tables that the library creates in the host: result
// fields of a mapping run, imported tables of loads and properties. Each variable
// and table belongs to one owner (0 the FEM part, 1 the simulation part) and is
// created in that part's host fields manager by SendToVorn: first the variables,
// then the tables that refer to them.
//
// A table whose dependent variables take the quantity of their property
// (FieldVariable::kQuantityOfItsProperty) is not created by SendToVorn but when
// the agent gives it to its property (HostTableAs): the property's unit gives
// the variables their quantity.
//
// Variables and tables keep their address for the manager's life: tables and
// callers hold pointers to the variables, callers hold references to the tables.
#pragma once

#include <deque>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/access/values/FieldVariable.h"
#include "brenn_api/access/values/Table.h"

namespace BrennVorn {

class FieldsManager : public TableLink {
 public:
  FieldsManager() = default;
  FieldsManager(const FieldsManager&) = delete;
  FieldsManager& operator=(const FieldsManager&) = delete;
  ~FieldsManager() override = default;

  // The first variable, in the order added, with that owner and exactly that name;
  // null when none.
  const FieldVariable* FindVariable(const std::string& name, int owner) const;
  // The first table, in the order added, with that owner and name; null when none.
  const Table* FindTable(const std::string& name, int owner) const;

  // The independent variable of that name: an existing one is looked for among the
  // owner-1 variables only, whatever the owner given, and returned as it is;
  // otherwise a new one is appended. Throws BrennVorn::Exception (carrying the name)
  // "Independant variable already exists with different units." when the existing
  // variable has another quantity, and "Variable already defined as a dependant
  // variable" when it is dependent.
  const FieldVariable* AddIndependentVariable(const std::string& name, int quantity, int flag,
                                              int owner);
  // The same for a dependent variable, with the messages "Dependant variable already
  // exists with different units." and "Variable already defined as an independant
  // variable".
  const FieldVariable* AddDependentVariable(const std::string& name, int quantity, int flag,
                                            int owner);
  // Appends a local table of those variables and rows (row i of the table is
  // independent row i with dependent row i) and returns the stored table.
  const Table& AddTable(const std::string& name, const Table::Variables& independentVariables,
                        const Table::Variables& dependentVariables,
                        const Table::Rows& independentRows, const Table::Rows& dependentRows,
                        int owner);

  // Creates the owner's variables and then its tables in the host fields manager,
  // in the order added, but for those that wait for their property's quantity;
  // the fields manager is kept for them. 0 on success; -1 for a null fields manager and at the first
  // item that fails (items sent before stay sent). A variable that was sent before
  // fails, so each owner's items are sent once.
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager>& fieldsManager, int owner);
  // A table waiting for its property's quantity is created in its owner's host
  // fields manager (the one SendToVorn was given) with that quantity; an
  // already created table is returned as it is. A property of a quantity of
  // other dimensions than the one the table was made for gets a table of its
  // own, of the same rows in its quantity (said in the log), so that each
  // property's values convert as its constant does.
  Trel::Caeapi::CPtr<Trel::Caeapi::ITable> HostTableAs(const Table& table,
                                                       int quantity) override;
  // The table rows the sends left out as they held a value that is no finite
  // number in the host's units (each named in the log).
  int RowsNotFinite() const;

  int NumVariables() const { return static_cast<int>(variables_.size()); }
  int NumTables() const { return static_cast<int>(tables_.size()); }

 private:
  const FieldVariable* AddVariable(const std::string& name, int quantity, int kind, int flag,
                                   int owner);

  // The first variable and the first table of each owner and name, so that a
  // look-up costs the same however many were added.
  struct KeyHash {
    std::size_t operator()(const std::pair<std::string, int>& key) const {
      return std::hash<std::string>()(key.first) ^ (std::hash<int>()(key.second) << 1);
    }
  };
  template <typename Item>
  using FirstByKey = std::unordered_map<std::pair<std::string, int>, const Item*, KeyHash>;

  // The host fields manager of each owner, as SendToVorn was given it.
  Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager> hostFields_[2];
  std::deque<FieldVariable> variables_;
  std::deque<Table> tables_;
  FirstByKey<FieldVariable> variableIndex_;
  FirstByKey<Table> tableIndex_;
  // The copy of a table that waited for its property's quantity, made for a
  // property of a quantity of other dimensions; null when it cannot be made.
  const Table* CopyAs(const Table& table, int quantity);

  // The quantity each host table that waited for its property's was made with,
  // and the copies made of it, one for each quantity of other dimensions.
  std::unordered_map<const Trel::Caeapi::ITable*, int> quantityMadeWith_;
  std::unordered_map<const Trel::Caeapi::ITable*, std::vector<std::pair<int, const Table*>>>
      copies_;
};

}  // namespace BrennVorn
