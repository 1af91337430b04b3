/*
 * Converts values between SI and the dialogs' units by steering the shared units converter. An
 * object remembers the dialog's system, but Convert follows whichever direction was set last, by
 * this object or by other code, so ToSi or ToDialog must come before a batch of conversions.
 */
#include "dialogs/orbit/DialogUnits.h"

#include "dialogs/core/DialogHandler.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {
constexpr int kSiSystem = 0;
// The unit kind whose factor turns the inch system's heat flux into the inch
// dialogs' flux unit.
constexpr int kHeatFluxUnitKind = 19;
}  // namespace

DialogUnits DialogUnits::FromSi() { return FromSi(HostServices::Get().IsEnglishUnits()); }

DialogUnits DialogUnits::FromSi(bool english) {
  Brenn::UnitSelector& selector = Brenn::UnitSelector::Get();
  // The selector must be set before Factor is read, since the factor belongs to the selected
  // system.
  selector.Set(english ? 2 : 1);
  const DialogUnits units(english, DialogUnitSystem(english),
                          english ? selector.Factor(kHeatFluxUnitKind) : 1.0);
  units.ToDialog();
  return units;
}

void DialogUnits::ToSi() const { Brenn::UnitsConverter::Get().SetSystems(system_, kSiSystem); }

void DialogUnits::ToDialog() const { Brenn::UnitsConverter::Get().SetSystems(kSiSystem, system_); }

double DialogUnits::Convert(int quantity, double value) const {
  return Brenn::UnitsConverter::Get().Convert(quantity, value);
}

// Expects the converter to be set from SI to the dialog, as FromSi leaves it.
double DialogUnits::HeatFlux(double wattsPerSquareMetre) const {
  return Convert(kQuantityHeatFlux, wattsPerSquareMetre) / fluxFactor_;
}

}  // namespace BrennVorn
