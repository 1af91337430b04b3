/*
 * Creates field variables and tables in the store for a FEM or SIM part, and reads them back
 * through views that hold a key. The manager checks the arguments, adds the data under a new key,
 * records the creation and returns a view of that key. Variables come before tables, because a
 * table is built from handles that must resolve to variable keys of the same store. Table values
 * lie row by row, independent values before dependent ones, and GetRow relies on that layout.
 */
#include "host/standin/views/FieldViews.h"

namespace standin {

using namespace Trel::Caeapi;

// Tries the key among the FEMs first and then among the SIMs; a key in neither map makes at()
// throw. The result refers into the store, so SetMode assigns through it.
int& FieldsManagerView::Mode() const {
  const auto fem = store_->fems.find(key_);
  if (fem != store_->fems.end()) return fem->second.fieldsMode;
  return store_->sims.at(key_).fieldsMode;
}

void FieldsManagerView::SetMode(int mode) {
  const char* operation = "IFieldsManager::SetMode";
  Enter(operation);
  Mode() = mode;
  RecordEffect(operation, std::to_string(mode));
}

// Shared by both public creators, which differ in the operation name and the dependent flag. The
// mode passed to AddVariable is the part's mode at this moment, so a SetMode meant for a variable
// has to come before its creation.
Ptr<IVariable> FieldsManagerView::CreateVariable(const char* operation, const char* name,
                                                 const char* unitName, bool dependent) {
  const Interception answer = Enter(operation);
  // Checked before the refusal, so a null text is recorded as a misuse even when the call is
  // refused.
  if (IsNullText(operation, name) || IsNullText(operation, unitName)) return nullptr;
  if (answer.refused) return nullptr;
  const int key = store_->AddVariable(key_, name, unitName, dependent, Mode());
  RecordCreated(operation, Family::Variable, unitName, name, key);
  return MakeVariableView(store_, key);
}

Ptr<IVariable> FieldsManagerView::CreateIndependentVariable(const char* name,
                                                            const char* unitName) {
  return CreateVariable("IFieldsManager::CreateIndependentVariable", name, unitName, false);
}

Ptr<IVariable> FieldsManagerView::CreateDependentVariable(const char* name, const char* unitName) {
  return CreateVariable("IFieldsManager::CreateDependentVariable", name, unitName, true);
}

bool FieldsManagerView::VariableKeys(const char* operation,
                                     const std::vector<CPtr<IVariable>>& variables,
                                     std::vector<int>& keys) const {
  // Stops at the first bad handle and leaves the keys found so far in `keys`; CreateTable drops
  // them by returning null. The order of the handles is kept, since it decides which value of a
  // row belongs to which variable.
  for (const auto& variable : variables) {
    const EntityRef ref = RefOf(*store_, variable);
    if (ref.family != Family::Variable) {
      Misuse(operation, variable ? "a variable that is not of this host" : "null variable");
      return false;
    }
    keys.push_back(ref.key);
  }
  return true;
}

Ptr<ITable> FieldsManagerView::CreateTable(const char* name,
                                           const std::vector<CPtr<IVariable>>& independent,
                                           const std::vector<CPtr<IVariable>>& dependent,
                                           int nValues, const double* values) {
  const char* operation = "IFieldsManager::CreateTable";
  const Interception answer = Enter(operation);
  if (IsNullText(operation, name)) return nullptr;
  std::vector<int> independentKeys;
  std::vector<int> dependentKeys;
  if (!VariableKeys(operation, independent, independentKeys) ||
      !VariableKeys(operation, dependent, dependentKeys)) {
    return nullptr;
  }
  // Values per row, as a signed number so that the remainder below does not mix signed and
  // unsigned operands.
  const long width = static_cast<long>(independent.size() + dependent.size());
  // With two independent and one dependent variable the width is 3: 6 values make two rows, 7 are
  // a misuse, and 0 give an empty table, for which `values` may be null. Without variables no
  // value is accepted. The test for width 0 must precede the remainder, which would otherwise
  // divide by zero.
  if (nValues < 0 || (nValues > 0 && (!values || width == 0)) ||
      (width != 0 && nValues % width != 0)) {
    Misuse(operation, std::to_string(nValues) + " values are no whole number of rows of " +
                          std::to_string(width) + " variables");
    return nullptr;
  }
  if (answer.refused) return nullptr;
  // The values are copied into a vector, so the caller's array need not outlive the call. A null
  // pointer gets here only with a count of 0.
  const int key = store_->AddFieldTable(
      key_, name, std::move(independentKeys), std::move(dependentKeys),
      values ? std::vector<double>(values, values + nValues) : std::vector<double>());
  RecordCreated(operation, Family::FieldTable, "", name, key);
  return MakeTableView(store_, key);
}

const char* TableView::Name() const {
  Enter("ITable::Name");
  return Keep("Name", Data().name);
}

int TableView::NumRows() const {
  Enter("ITable::NumRows");
  return Data().NumRows();
}

int TableView::NumIndependentVariables() const {
  Enter("ITable::NumIndependentVariables");
  return static_cast<int>(Data().independent.size());
}

int TableView::NumDependentVariables() const {
  Enter("ITable::NumDependentVariables");
  return static_cast<int>(Data().dependent.size());
}

void TableView::GetRow(int row, double* independent, double* dependent) const {
  const char* operation = "ITable::GetRow";
  Enter(operation);
  const FieldTableData& table = Data();
  if (IsOutOfRange(operation, row, static_cast<std::size_t>(table.NumRows()))) return;
  // A side without variables may have a null buffer, as nothing is written to it. Both buffers are
  // checked before the first write, so a misuse leaves them untouched.
  if ((!table.independent.empty() && IsNullBuffer(operation, independent)) ||
      (!table.dependent.empty() && IsNullBuffer(operation, dependent))) {
    return;
  }
  // Row 2 of a table of width 3 starts at index 6. With two independent variables, 6 and 7 go to
  // `independent`, and the same pointer runs on to 8 for `dependent`.
  const double* values = table.values.data() + static_cast<std::size_t>(row) * table.Width();
  for (std::size_t i = 0; i < table.independent.size(); ++i) independent[i] = *values++;
  for (std::size_t i = 0; i < table.dependent.size(); ++i) dependent[i] = *values++;
}

// The index is a position in the table's own list, not a store key. Each successful call makes a
// new view, so compare variables by store reference rather than by address.
CPtr<IVariable> TableView::IndependentVariable(int i) const {
  const char* operation = "ITable::IndependentVariable";
  Enter(operation);
  if (IsOutOfRange(operation, i, Data().independent.size())) return nullptr;
  return MakeVariableView(store_, Data().independent[i]);
}

CPtr<IVariable> TableView::DependentVariable(int i) const {
  const char* operation = "ITable::DependentVariable";
  Enter(operation);
  if (IsOutOfRange(operation, i, Data().dependent.size())) return nullptr;
  return MakeVariableView(store_, Data().dependent[i]);
}

const char* VariableView::Name() const {
  Enter("IVariable::Name");
  return Keep("Name", store_->variables.at(key_).name);
}

const char* VariableView::UnitName() const {
  Enter("IVariable::UnitName");
  return Keep("UnitName", store_->variables.at(key_).unitName);
}

}  // namespace standin
