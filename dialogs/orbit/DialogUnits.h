// The unit system in which the solar heating and orbit dialogs hold their
// values, for handlers that convert SI results into them or read them as SI.
//
// Choosing the units sets the process-wide units converter and unit selector;
// both keep the setting after the handler returns.
#pragma once

namespace BrennVorn {

// Quantity ids of the units converter that these dialogs use.
constexpr int kQuantityTemperature = 3;
constexpr int kQuantityTime = 17;
constexpr int kQuantityLength = 30;
constexpr int kQuantityHeatFlux = 49;
constexpr int kQuantityAcceleration = 56;

class DialogUnits {
 public:
  // Asks the host (HostServices) whether it works in inch-pound units and sets
  // the converter from SI (system 0) to the dialog's system, and the unit
  // selector to 2 (inch) or 1 (metric).
  static DialogUnits FromSi();
  // The same with the inch-pound answer given (a model's own question).
  static DialogUnits FromSi(bool english);

  int DialogSystem() const { return system_; }
  bool IsEnglish() const { return english_; }

  // Sets the converter from the dialog's system to SI, for reads.
  void ToSi() const;
  // Sets the converter from SI to the dialog's system, for writes.
  void ToDialog() const;

  // A value converted by the converter's current setting.
  double Convert(int quantity, double value) const;
  // A heat flux in W/m^2 as the dialog holds it: converted, then divided by the
  // factor of the inch dialogs' flux unit (1 in metric dialogs).
  double HeatFlux(double wattsPerSquareMetre) const;

 private:
  DialogUnits(bool english, int system, double fluxFactor)
      : english_(english), system_(system), fluxFactor_(fluxFactor) {}

  bool english_;
  int system_;
  double fluxFactor_;
};

}  // namespace BrennVorn
