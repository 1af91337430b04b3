// Field variables and tables.
#pragma once

#include <vector>

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// Creates field variables and tables in a part.
class IFieldsManager {
 public:
  virtual ~IFieldsManager() = default;
  IFieldsManager(const IFieldsManager&) = delete;
  IFieldsManager& operator=(const IFieldsManager&) = delete;

  // Set to 1 around the creation of a flagged variable.
  virtual void SetMode(int mode) = 0;
  // Null = failed.
  virtual Ptr<IVariable> CreateIndependentVariable(const char* name, const char* unitName) = 0;
  virtual Ptr<IVariable> CreateDependentVariable(const char* name, const char* unitName) = 0;
  // values holds nValues doubles, row by row: the independent values of a row,
  // then its dependent values. Null = refused.
  virtual Ptr<ITable> CreateTable(const char* name, const std::vector<CPtr<IVariable>>& independent,
                                  const std::vector<CPtr<IVariable>>& dependent, int nValues,
                                  const double* values) = 0;

 protected:
  IFieldsManager() = default;
};

// Rows of independent and dependent values.
class ITable {
 public:
  virtual ~ITable() = default;
  ITable(const ITable&) = delete;
  ITable& operator=(const ITable&) = delete;

  virtual const char* Name() const = 0;
  virtual int NumRows() const = 0;
  virtual int NumIndependentVariables() const = 0;
  virtual int NumDependentVariables() const = 0;
  // Fills NumIndependentVariables() and NumDependentVariables() values.
  virtual void GetRow(int row, double* independent, double* dependent) const = 0;
  virtual CPtr<IVariable> IndependentVariable(int i) const = 0;
  virtual CPtr<IVariable> DependentVariable(int i) const = 0;

 protected:
  ITable() = default;
};

// A field variable; its unit name is matched exactly against quantity names.
class IVariable {
 public:
  virtual ~IVariable() = default;
  IVariable(const IVariable&) = delete;
  IVariable& operator=(const IVariable&) = delete;

  virtual const char* Name() const = 0;
  virtual const char* UnitName() const = 0;

 protected:
  IVariable() = default;
};

}  // namespace Caeapi
}  // namespace Trel
