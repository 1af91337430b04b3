/*
 * Creates a field variable in the host at most once and keeps the returned handle, which then
 * blocks further sends.
 */
#include "brenn_api/access/values/FieldVariable.h"

#include "foundation/units/QuantityTable.h"

namespace BrennVorn {

int FieldVariable::SendToVorn(
    const Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager>& fieldsManager) {
  if (handle_ || !fieldsManager) return -1;
  const std::string unit = Brenn::QuantityTable::GetName(quantity_);
  // Mode 1 covers just this creation; the reset below goes to 0, not to an earlier mode.
  if (flag_ == 1) fieldsManager->SetMode(1);
  if (kind_ == kIndependent)
    handle_ = fieldsManager->CreateIndependentVariable(name_.c_str(), unit.c_str());
  else if (kind_ == kDependent)
    handle_ = fieldsManager->CreateDependentVariable(name_.c_str(), unit.c_str());
  if (flag_ == 1) fieldsManager->SetMode(0);
  return handle_ ? 0 : -1;
}

}  // namespace BrennVorn
