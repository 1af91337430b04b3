// Field variables, field tables and the fields manager of a FEM or SIM part.
#pragma once

#include <vector>

#include "Trel/Caeapi/Fields.h"
#include "host/standin/views/EntityViews.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

// key_ may name a part of either kind, and Mode is the one place here that tells them apart.
// Variables and tables are created under that part's key.
class FieldsManagerView : public Trel::Caeapi::IFieldsManager, private ViewBase {
 public:
  // partKey is a FEM or SIM key.
  FieldsManagerView(std::shared_ptr<Store> store, int partKey)
      : ViewBase(std::move(store), partKey) {}

  void SetMode(int mode) override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IVariable> CreateIndependentVariable(
      const char* name, const char* unitName) override;
  Trel::Caeapi::Ptr<Trel::Caeapi::IVariable> CreateDependentVariable(const char* name,
                                                                     const char* unitName) override;
  Trel::Caeapi::Ptr<Trel::Caeapi::ITable> CreateTable(
      const char* name, const std::vector<Trel::Caeapi::CPtr<Trel::Caeapi::IVariable>>& independent,
      const std::vector<Trel::Caeapi::CPtr<Trel::Caeapi::IVariable>>& dependent, int nValues,
      const double* values) override;

 private:
  // Returns a writable reference from a const method: constness of the view does not extend to the
  // store behind the shared pointer. Use the reference at once, since it points into a map entry
  // of the store.
  int& Mode() const;
  Trel::Caeapi::Ptr<Trel::Caeapi::IVariable> CreateVariable(const char* operation, const char* name,
                                                            const char* unitName, bool dependent);
  // The variable keys of the handles, or false (a misuse) when one is null or
  // no variable of this host.
  bool VariableKeys(const char* operation,
                    const std::vector<Trel::Caeapi::CPtr<Trel::Caeapi::IVariable>>& variables,
                    std::vector<int>& keys) const;
};

// Holds the table's key and reads the data anew in each accessor. The public EntityView base lets
// a handle be resolved back to its store entry, while ViewBase stays private and out of the
// caller's reach.
class TableView : public Trel::Caeapi::ITable, public EntityView, private ViewBase {
 public:
  TableView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::FieldTable, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }
  const char* Name() const override;
  int NumRows() const override;
  int NumIndependentVariables() const override;
  int NumDependentVariables() const override;
  void GetRow(int row, double* independent, double* dependent) const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IVariable> IndependentVariable(int i) const override;
  Trel::Caeapi::CPtr<Trel::Caeapi::IVariable> DependentVariable(int i) const override;

 private:
  // Throws std::out_of_range when the key is not in the store; MakeTableView rejects key 0 but
  // does not look the key up.
  const FieldTableData& Data() const { return store_->fieldTables.at(key_); }
};

// The handle that CreateTable accepts. RefOf turns it into its key, but only if OwnerStore is the
// very store of the manager; a variable of another store comes back with family None and is
// rejected.
class VariableView : public Trel::Caeapi::IVariable, public EntityView, private ViewBase {
 public:
  VariableView(std::shared_ptr<Store> store, int key) : ViewBase(std::move(store), key) {}

  EntityRef StoreRef() const override { return EntityRef{Family::Variable, key_}; }
  const Store* OwnerStore() const override { return store_.get(); }
  const char* Name() const override;
  const char* UnitName() const override;
};

}  // namespace standin
