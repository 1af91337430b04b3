// Working state and small helpers shared by the blocks of the load conversion.
#pragma once

#include <map>
#include <string>

#include "foundation/geometry/Point.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/units/UnitMath.h"
#include "import_model/model/PropertyBag.h"
#include "unv/convert/UnvConverter.h"

namespace BrennVorn {

struct UnvConverter::LoadState {
  std::map<int, double> unitFactors;  // divisors by unit code
  Brenn::Transform3x4 transform;
  bool transformActive = false;
  // Vectors of fans and vents are mapped only for files in the general numbering.
  bool mapFlowVectors = false;
  int nextTableId = 1;
  // The modelling-object label counter, written back to the model at the end.
  int label = 1;

  double U(int code) const {
    auto it = unitFactors.find(code);
    return it == unitFactors.end() ? 1.0 : it->second;
  }
  // A number of the file in the units of code as the model holds it: divided by
  // U (code), the "not set" mark kept as it is.
  double In(double value, int code) const { return Brenn::DividedKeepingMark(value, U(code)); }
  int NextObjectLabel() { return label++; }

  // The point (x, y, z), mapped through the model transform when map is set.
  std::vector<double> Vector(double x, double y, double z, bool map) const {
    Brenn::CPoint p(x, y, z);
    if (map && transformActive) transform.Apply(p, 0.0, 0.0, 0.0);
    return {p.X(), p.Y(), p.Z()};
  }
};

namespace unvconvert {

// A value given as a constant (form 1) or by a table: the constant, or the table
// reference with its non-zero multiplier stored under the same name. The table's
// values are divided by the divisor the constant was divided by.
void SetValueOrTable(UnvConverter& converter, PropertyBag& bag, const std::string& name, int form,
                     double constant, int tabularId, double multiplier, bool withMultiplier,
                     double divisor = 1.0);

inline void SetVector(PropertyBag& bag, const std::string& name, double x, double y, double z) {
  bag.SetDoubleArray(name, {x, y, z}, PropertyBag::kVector);
}

}  // namespace unvconvert
}  // namespace BrennVorn
