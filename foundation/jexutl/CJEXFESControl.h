#pragma once

#include "foundation/jexutl/ValueBody.h"

namespace Brenn {

// The record of one of the solver's study-control datasets: an id and two lists of
// slots (integers and reals), filled by index after Resize. A value type: copies are
// deep. Records order and compare by id alone. A slot index outside its list throws
// std::out_of_range naming the broken condition.
class CJEXFESControl {
 public:
  explicit CJEXFESControl(int id);
  CJEXFESControl(const CJEXFESControl& other);
  CJEXFESControl(CJEXFESControl&& other) noexcept;
  CJEXFESControl& operator=(const CJEXFESControl& other);
  CJEXFESControl& operator=(CJEXFESControl&& other) noexcept;
  ~CJEXFESControl();

  int GetId() const;
  void SetId(int id);

  // Makes each list exactly that long; new slots are 0, surplus slots are dropped.
  void Resize(int nInts, int nDoubles);

  int GetInteger(int index) const;
  void SetInteger(int index, int value);
  double GetDouble(int index) const;
  void SetDouble(int index, double value);

  int IntegerCount() const;
  int DoubleCount() const;

  bool operator<(const CJEXFESControl& other) const { return GetId() < other.GetId(); }
  bool operator==(const CJEXFESControl& other) const { return GetId() == other.GetId(); }

 private:
  struct Body;
  ValueBody<Body> pimpl_;
};

}  // namespace Brenn
