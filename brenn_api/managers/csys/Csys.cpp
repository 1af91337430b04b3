/*
 * Builds coordinate system records from explicit values or from a host system, and compares them
 * by geometry. FromVorn reads the host's origin and axes, converts the origin and passes them
 * through the same constructor as explicit values. CsysManager relies on the comparison to find an
 * existing record.
 */
#include "brenn_api/managers/csys/Csys.h"

#include <cmath>
#include <cstddef>

#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

// The quantity id of lengths.
constexpr int kLengthQuantity = 30;

std::vector<double> ToVector(const Csys::Triple& values) {
  return std::vector<double>(values.begin(), values.end());
}

// The tolerance is absolute and equality does not chain: 0 matches 1e-7 and 1e-7 matches 2e-7, but
// 0 does not match 2e-7. Two empty vectors match.
bool Near(const std::vector<double>& a, const std::vector<double>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i] - b[i]) > Csys::kTolerance) return false;
  }
  return true;
}

}  // namespace

Csys::Csys(bool defined) : defined_(defined) {}

Csys::Csys(int type) : Csys(type, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}) {}

// Id 0 means not yet numbered to CsysManager::AssignId, which replaces it by the next free id.
Csys::Csys(int type, const Triple& origin, const Triple& xAxis, const Triple& yAxis,
           const Triple& zAxis)
    : defined_(true),
      type_(type),
      id_(0),
      origin_(ToVector(origin)),
      xAxis_(ToVector(xAxis)),
      yAxis_(ToVector(yAxis)),
      zAxis_(ToVector(zAxis)) {}

Csys Csys::FromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& vornCsys) {
  if (!vornCsys) return Csys();
  Triple origin{};
  Triple xAxis{};
  Triple yAxis{};
  Triple zAxis{};
  vornCsys->GetOrigin(origin.data());
  vornCsys->GetXAxis(xAxis.data());
  vornCsys->GetYAxis(yAxis.data());
  vornCsys->GetZAxis(zAxis.data());
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  for (double& value : origin) value = converter.Convert(kLengthQuantity, value);

  Csys csys(KnownType(vornCsys->Type()), origin, xAxis, yAxis, zAxis);
  csys.label_ = vornCsys->Label();
  csys.vornCsys_ = vornCsys;
  return csys;
}

bool Csys::HasGeometry() const {
  return origin_.size() == 3 && xAxis_.size() == 3 && yAxis_.size() == 3 && zAxis_.size() == 3;
}

bool Csys::operator==(const Csys& other) const {
  return type_ == other.type_ && Near(origin_, other.origin_) && Near(xAxis_, other.xAxis_) &&
         Near(yAxis_, other.yAxis_) && Near(zAxis_, other.zAxis_);
}

}  // namespace BrennVorn
