// A named independent or dependent variable of a field table, with the physical
// quantity of its values; its quantity's name is the unit text the host receives.
// The variable belongs to one owner, the part whose fields manager creates it:
// 0 the FEM part, 1 the simulation part.
//
// The readers are inline so that tables can hold and read variables without
// linking the fields manager.
#pragma once

#include <string>
#include <utility>

#include "Trel/Caeapi/Fields.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class FieldVariable {
 public:
  // Kinds of a variable.
  static constexpr int kIndependent = 0;
  static constexpr int kDependent = 1;
  // The quantity of a dependent variable whose values are those of the property
  // that holds its table: the property's unit gives the quantity when the table
  // is given to it (FieldsManager::HostTableAs), the unit its constant converts
  // by, so that a constant and a table of one property convert alike.
  static constexpr int kQuantityOfItsProperty = -1;

  // A variable not yet created in the host (no host handle). A flag of 1 sets the
  // host fields manager's mode switch around the variable's creation.
  FieldVariable(std::string name, int quantity, int kind, int flag, int owner)
      : name_(std::move(name)), quantity_(quantity), kind_(kind), flag_(flag), owner_(owner) {}
  FieldVariable(const FieldVariable&) = default;
  FieldVariable& operator=(const FieldVariable&) = default;
  virtual ~FieldVariable() = default;

  const std::string& Name() const { return name_; }
  // The physical-quantity id as given at construction.
  int Quantity() const { return quantity_; }
  // Whether the variable still waits for the quantity of its property.
  bool TakesItsPropertysQuantity() const { return quantity_ == kQuantityOfItsProperty; }
  // Gives a variable that waits for its property's quantity that quantity; any
  // other variable keeps its own.
  void TakeQuantity(int quantity) {
    if (TakesItsPropertysQuantity()) quantity_ = quantity;
  }
  int Kind() const { return kind_; }
  int Flag() const { return flag_; }
  int Owner() const { return owner_; }
  // The variable the host created; null until it has been sent.
  const Trel::Caeapi::CPtr<Trel::Caeapi::IVariable>& VornHandle() const { return handle_; }

  // Creates the variable in the host, by its kind, with the unit text of its
  // quantity ("Unknown" for an id the quantity table lacks). 0 when it was created
  // now; -1 when it already had a host handle, the fields manager is null, the kind
  // is neither independent nor dependent, or the host refused.
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::IFieldsManager>& fieldsManager);

 private:
  std::string name_;
  int quantity_;
  int kind_;
  int flag_;
  int owner_;
  Trel::Caeapi::CPtr<Trel::Caeapi::IVariable> handle_;
};

}  // namespace BrennVorn
