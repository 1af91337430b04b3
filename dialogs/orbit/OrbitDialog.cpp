/*
 * Keeps the orbit dialog's dependent values in step with what the user enters. UpdateOrbitDialog
 * maps each event to a check followed by a computation: planet data, the solar flux, a parent
 * orbit, or the remaining orbit parameters. The checks only read the dialog, while the
 * computations write results back and rely on their check having passed. Lengths are converted to
 * SI, solved and converted back, so the direction of the shared units converter matters at each
 * step.
 */
#include "dialogs/orbit/OrbitDialog.h"

#include "dialogs/core/DialogHandler.h"
#include "dialogs/orbit/DialogUnits.h"
#include "dialogs/orbit/ParentOrbit.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;

// The update events that complete the orbit's parameters.
const char* const kParameterCallbacks[] = {
    "ModelingOrbitEarthOrbitType",
    "ModelingOrbitOtherOrbitType",
    "ModelingOrbitEarthBetaAltitude",
    "ModelingOrbitEarthBetaRadius",
    "ModelingOrbitOtherBetaAltitude",
    "ModelingOrbitOtherBetaRadius",
    "ModelingOrbitPlanetPeriod",
    "ModelingOrbitPlanetRadius",
    "ModelingOrbitPlanetGravity",
    "ModelingOrbitEarthClassicalMinimumAltitude1",
    "ModelingOrbitEarthClassicalMinimumRadius1",
    "ModelingOrbitEarthClassicalMaximumAltitude1",
    "ModelingOrbitEarthClassicalMaximumRadius1",
    "ModelingOrbitEarthClassicalEccentricity1",
    "ModelingOrbitEarthClassicalPeriod1",
    "ModelingOrbitEarthClassicalMinimumAltitude2",
    "ModelingOrbitEarthClassicalMinimumRadius2",
    "ModelingOrbitEarthClassicalMaximumAltitude2",
    "ModelingOrbitEarthClassicalMaximumRadius2",
    "ModelingOrbitEarthClassicalEccentricity2",
    "ModelingOrbitEarthClassicalPeriod2",
    "ModelingOrbitOtherClassicalMinimumAltitude1",
    "ModelingOrbitOtherClassicalMinimumRadius1",
    "ModelingOrbitOtherClassicalMaximumAltitude1",
    "ModelingOrbitOtherClassicalMaximumRadius1",
    "ModelingOrbitOtherClassicalEccentricity1",
    "ModelingOrbitOtherClassicalPeriod1",
    "ModelingOrbitOtherClassicalMinimumAltitude2",
    "ModelingOrbitOtherClassicalMinimumRadius2",
    "ModelingOrbitOtherClassicalMaximumAltitude2",
    "ModelingOrbitOtherClassicalMaximumRadius2",
    "ModelingOrbitOtherClassicalEccentricity2",
    "ModelingOrbitOtherClassicalPeriod2",
};

// A new property event that should trigger the solver has to be added to the table above; unlisted
// names have no effect here.
bool IsParameterCallback(const char* callbackName) {
  for (const char* name : kParameterCallbacks)
    if (IsCallback(callbackName, name)) return true;
  return false;
}

// Menu items of the classical parameter menus.
enum MenuItem {
  // The order must match the name table in ClassicalMenuProperty, and the first four values also
  // index the lengths array in CompleteClassicalOrbit.
  kPerigeeAltitude = 0,
  kPerigeeRadius,
  kApogeeAltitude,
  kApogeeRadius,
  kEccentricity,
  kPeriod,
};

bool IsBetaOrbit(int type) { return type == 0; }
// The Earth has four classical types, 2 to 5, and the other planets only type 2.
bool IsClassicalOrbit(int planet, int type) {
  return planet == kPlanetEarth ? (type >= 2 && type <= 5) : type == 2;
}

// Whether the chosen double of each classical menu holds a value.
bool ClassicalMenusDefined(const PropertyAccess& dialog, const std::string& prefix) {
  for (int menu = 1; menu <= 2; ++menu) {
    const int item =
        ReadInt(dialog, (prefix + " Classical Specify Menu" + std::to_string(menu)).c_str());
    // An item outside the menu gives an empty name and is passed over, so it does not count as
    // undefined.
    const std::string name = ClassicalMenuProperty(prefix, item, menu);
    if (!name.empty() && !dialog.GetB(name.c_str())) return false;
  }
  return true;
}

bool BetaParameterDefined(const PropertyAccess& dialog, const std::string& prefix) {
  switch (ReadInt(dialog, (prefix + " Beta Specify Altitude Radius").c_str())) {
    case 0:
      return dialog.GetB((prefix + " Beta Altitude").c_str());
    case 1:
      return dialog.GetB((prefix + " Beta Radius").c_str());
    // With neither altitude nor radius chosen there is nothing to look for, so the check passes.
    default:
      return true;
  }
}

// Beta and period-of-the-planet's-day orbits: one circular radius.
void CompletePlainOrbit(PropertyAccessRW& dialog, const DialogUnits& units,
                        const std::string& prefix, int type, double dayLength, double R, double g) {
  double e = 1.0;  // a present placeholder: the orbit is circular
  // Negative values mark what is not known yet; the solver is handed whatever is still unset in
  // this form.
  double r = -1.0, h = -1.0, T = -1.0;
  // An orbit of type 1 turns with the planet, so its period is the planet's day and the radius is
  // left for the solver to find.
  if (type == 1) {
    T = dayLength;
  } else if (ReadInt(dialog, (prefix + " Beta Specify Altitude Radius").c_str()) == 0) {
    // The caller must have set the converter towards SI. Altitude is measured from the surface:
    // 500 km over a mean radius of 6371 km gives an orbit radius of 6871 km.
    h = units.Convert(kQuantityLength, ReadDouble(dialog, (prefix + " Beta Altitude").c_str()));
    r = h + R;
  } else {
    r = units.Convert(kQuantityLength, ReadDouble(dialog, (prefix + " Beta Radius").c_str()));
    h = r - R;
  }
  // The inputs have been read by now, so the converter is turned round for the writes below. Doing
  // this earlier would convert the inputs the wrong way.
  units.ToDialog();
  // A circular orbit has equal perigee and apogee, so the same radius is passed for both. If there
  // is no solution, the dialog keeps its values.
  if (!SolveOrbitParameters(R, g, r, r, e, T)) return;
  if (IsBetaOrbit(type)) {
    dialog.SetD((prefix + " Beta Radius").c_str(), units.Convert(kQuantityLength, r));
    dialog.SetD((prefix + " Beta Altitude").c_str(), units.Convert(kQuantityLength, h));
  }
  dialog.SetD((prefix + " Orbit Period").c_str(), T);
}

// Takes the two quantities chosen in the menus, has the solver find the others, and writes the
// full set back. As in CompletePlainOrbit, the converter must point to SI on entry and points to
// the dialog's units on return.
void CompleteClassicalOrbit(PropertyAccessRW& dialog, const DialogUnits& units,
                            const std::string& prefix, double R, double g) {
  double rp = -1, ra = -1, hp = -1, ha = -1, e = -1, T = -1;
  for (int menu = 1; menu <= 2; ++menu) {
    const int item =
        ReadInt(dialog, (prefix + " Classical Specify Menu" + std::to_string(menu)).c_str());
    const std::string name = ClassicalMenuProperty(prefix, item, menu);
    if (name.empty()) continue;
    const double value = dialog.GetD(name.c_str(), 0.0);
    // An altitude is turned into a radius at once, because the solver works with radii from the
    // planet's centre. Eccentricity and period are passed on without conversion.
    switch (item) {
      case kPerigeeAltitude:
        hp = units.Convert(kQuantityLength, value);
        rp = hp + R;
        break;
      case kPerigeeRadius:
        rp = units.Convert(kQuantityLength, value);
        hp = rp - R;
        break;
      case kApogeeAltitude:
        ha = units.Convert(kQuantityLength, value);
        ra = ha + R;
        break;
      case kApogeeRadius:
        ra = units.Convert(kQuantityLength, value);
        ha = ra - R;
        break;
      case kEccentricity:
        e = value;
        break;
      case kPeriod:
        T = value;
        break;
    }
  }
  units.ToDialog();
  if (!SolveOrbitParameters(R, g, rp, ra, e, T)) return;
  // Both altitudes are derived again, since one of the radii may have come from the solver and not
  // from a menu. With R at 6371 km, a perigee radius of 6871 km gives 500 km.
  hp = rp - R;
  ha = ra - R;
  const double lengths[4] = {hp, rp, ha, ra};  // by menu item 0-3
  // Each quantity exists once per menu, and both copies are written. Whichever item either menu is
  // switched to, it then shows a value of the same solved orbit.
  for (int menu = 1; menu <= 2; ++menu) {
    for (int item : {kPerigeeRadius, kApogeeRadius, kPerigeeAltitude, kApogeeAltitude})
      dialog.SetD(ClassicalMenuProperty(prefix, item, menu).c_str(),
                  units.Convert(kQuantityLength, lengths[item]));
    dialog.SetD(ClassicalMenuProperty(prefix, kEccentricity, menu).c_str(), e);
    dialog.SetD(ClassicalMenuProperty(prefix, kPeriod, menu).c_str(), T);
  }
  dialog.SetD((prefix + " Orbit Period").c_str(), T);
}

}  // namespace

const char* PlanetPrefix(int planet) { return planet == kPlanetEarth ? "Earth" : "Other"; }

int OrbitType(const PropertyAccess& dialog, int planet) {
  return ReadInt(dialog, planet == kPlanetEarth ? "Earth Orbit Type" : "Other Orbit Type");
}

// Names the group of properties that holds the sun position for an Earth orbit type; types 0 and 6
// share the beta group. An empty result means there is no sun position to read, and callers must
// test for it before building a property name.
std::string SunPositionGroup(int earthOrbitType) {
  switch (earthOrbitType) {
    case 0:
    case 6:
      return "Beta";
    case 1:
      return "Geostationary";
    case 2:
    case 3:
    case 4:
    case 5:
      return "Classical";
    default:
      return "";
  }
}

// Builds the name from its parts: "Other", item 1 and menu 2 give "Other Classical Minimum Radius
// Menu2". An item outside 0 to 5 gives an empty string, which is not a property name, so callers
// that take the item from the dialog test for it.
std::string ClassicalMenuProperty(const std::string& prefix, int item, int menu) {
  static const char* const kItems[] = {"Minimum Altitude", "Minimum Radius", "Maximum Altitude",
                                       "Maximum Radius",   "Eccentricity",   "Period"};
  if (item < 0 || item > 5) return "";
  return prefix + " Classical " + kItems[item] + " Menu" + std::to_string(menu);
}

// Events not named here change nothing, and the result is 0 in every case. Checks that follow an
// ordinary edit run silently, since a half-filled dialog is normal then; only the explicit request
// to compute the flux reports what is missing.
int UpdateOrbitDialog(IMaster* master, const char* /*instanceName*/, IPropertyTable* dialog,
                      int /*option*/, const char* callbackName) {
  if (IsCallback(callbackName, "ModelingOrbitPlanet")) {
    // This has to come first: the orbit parameters are solved from the period, radius and gravity
    // that it writes for the new planet.
    SetPlanetData(master, dialog);
    if (CheckSolarFluxInputs(master, dialog, false)) ComputeOrbitSolarFlux(master, dialog);
    if (CheckOrbitParameters(master, dialog, false)) CompleteOrbitParameters(master, dialog);
  } else if (IsCallback(callbackName, "ModelingOrbitComputeSolarFlux")) {
    if (CheckSolarFluxInputs(master, dialog, true)) ComputeOrbitSolarFlux(master, dialog);
  } else if (IsCallback(callbackName, "ModelingOrbitParentOrbit")) {
    if (CheckParentOrbit(master, dialog)) ApplyParentOrbit(master, dialog);
  } else if (IsParameterCallback(callbackName)) {
    if (CheckOrbitParameters(master, dialog, false)) CompleteOrbitParameters(master, dialog);
  }
  return 0;
}

int CloseOrbitDialog(IMaster*, const char*, IPropertyTable*, int) { return 0; }

void SetPlanetData(IMaster* /*master*/, IPropertyTable* dialog) {
  PropertyAccessRW values(dialog);
  const int p = ReadInt(values, "Planet");
  // Also leaves the shared converter set from SI to the dialog's units, which the conversions
  // below depend on.
  const DialogUnits units = DialogUnits::FromSi();
  values.SetD("Planet Period", units.Convert(kQuantityTime, PlanetPeriod(p)));
  values.SetD("Mean Radius", units.Convert(kQuantityLength, PlanetMeanRadius(p)));
  values.SetD("Gravitational Constant", units.Convert(kQuantityAcceleration, PlanetGravity(p)));
  values.SetD("Albedo", PlanetAlbedo(p));
  values.SetD("Sunlight IR Flux", units.HeatFlux(PlanetSunlitIrFlux(p)));
  values.SetD("Sunlight Black Body Temperature",
              units.Convert(kQuantityTemperature, PlanetSunlitBlackBodyTemperature(p)));
  values.SetD("Dark IR Flux", units.HeatFlux(PlanetDarkIrFlux(p)));
  values.SetD("Dark Black Body Temperature",
              units.Convert(kQuantityTemperature, PlanetDarkBlackBodyTemperature(p)));
}

// Only sun positions 0, 5 and 6 need a number from the user, so any other position passes, as do
// planets other than the Earth and orbit types without a sun position. The message is shown only
// when report is true; the result is the same either way.
bool CheckSolarFluxInputs(IMaster* /*master*/, IPropertyTable* dialog, bool report) {
  const PropertyAccess values(dialog);
  if (ReadInt(values, "Planet") != kPlanetEarth) return true;
  const std::string group = SunPositionGroup(ReadInt(values, "Earth Orbit Type"));
  if (group.empty()) return true;
  const std::string base = "Earth " + group;
  const int sunPosition = ReadInt(values, (base + " Sun Position").c_str());
  struct Required {
    int sunPosition;
    const char* property;
    const char* message;
  } const required[] = {
      {0, " Solar Declination", "Solar declination is not defined."},
      {5, " Sun Right Ascension", "Sun right ascension is not defined."},
      {6, " Day Number", "Day number is not defined."},
  };
  for (const Required& r : required) {
    if (sunPosition == r.sunPosition && !values.GetB((base + r.property).c_str())) {
      if (report) ShowDialogError(r.message);
      return false;
    }
  }
  return true;
}

// For the Earth, reduces every kind of sun position to a day of the year and takes the flux for
// that day. Another planet has no such choice and gets its fixed solar constant.
void ComputeOrbitSolarFlux(IMaster* /*master*/, IPropertyTable* dialog) {
  PropertyAccessRW values(dialog);
  const DialogUnits units = DialogUnits::FromSi();
  const int planet = ReadInt(values, "Planet");
  if (planet != kPlanetEarth) {
    values.SetD("Other Solar Flux", units.HeatFlux(PlanetSolarConstant(planet)));
    return;
  }
  // These defaults remain when the orbit type has no sun position group. Position 0 with
  // declination 0 then selects the day through DayFromSolarDeclination(0).
  int sunPosition = 0;
  double declination = 0, rightAscension = 0, dayNumber = 0;
  DateTime date;
  const std::string group = SunPositionGroup(ReadInt(values, "Earth Orbit Type"));
  if (!group.empty()) {
    const std::string base = "Earth " + group;
    sunPosition = ReadInt(values, (base + " Sun Position").c_str());
    declination = ReadDouble(values, (base + " Solar Declination").c_str());
    rightAscension = ReadDouble(values, (base + " Sun Right Ascension").c_str());
    dayNumber = ReadDouble(values, (base + " Day Number").c_str());
    date = values.GetDateTime((base + " GMT Date").c_str());
  }
  double day;
  switch (sunPosition) {
    case 0:
      day = DayFromSolarDeclination(declination);
      break;
    case 1:
      day = MarchEquinoxDay;
      break;
    case 2:
      day = JuneSolsticeDay;
      break;
    case 3:
      day = SeptemberEquinoxDay;
      break;
    case 4:
      day = DecemberSolsticeDay;
      break;
    case 5:
      day = DayFromSunRightAscension(rightAscension);
      break;
    case 7:
      // A dated position counts only by its day within the year; the flux does not depend on which
      // year it is.
      day = date.DayOfYear();
      break;
    case 8:
      day = PerihelionDay;
      break;
    case 9:
      day = AphelionDay;
      break;
    default:
      day = dayNumber;
      break;  // 6 and any other
  }
  values.SetD("Earth Solar Flux", units.HeatFlux(SolarFluxForDay(day)));
}

// Tells whether CompleteOrbitParameters has the input it needs: the three planet values and the
// quantities that the orbit's menus point to.
bool CheckOrbitParameters(IMaster* /*master*/, IPropertyTable* dialog, bool report) {
  const PropertyAccess values(dialog);
  const bool planetOk = values.GetB("Planet Period") && values.GetB("Mean Radius") &&
                        values.GetB("Gravitational Constant");
  const int planet = ReadInt(values, "Planet");
  const int type = OrbitType(values, planet);
  const std::string prefix = PlanetPrefix(planet);
  bool ok = true;
  if (IsBetaOrbit(type))
    ok = BetaParameterDefined(values, prefix);
  else if (IsClassicalOrbit(planet, type))
    ok = ClassicalMenusDefined(values, prefix);
  // Planet data is tested first, so when both kinds of input are missing, only the planet message
  // appears.
  if (!planetOk) {
    if (report) ShowDialogError("Planet data not fully defined.");
    return false;
  }
  if (!ok) {
    if (report) ShowDialogError("Orbit parameters not fully defined.");
    return false;
  }
  return true;
}

// Call it only after CheckOrbitParameters has returned true, because nothing here tests whether
// the values are defined.
void CompleteOrbitParameters(IMaster* /*master*/, IPropertyTable* dialog) {
  PropertyAccessRW values(dialog);
  const DialogUnits units = DialogUnits::FromSi();
  // FromSi has just set the converter towards the dialog, so it must be turned round before the
  // inputs are read. The two helpers still read lengths in this direction and switch back
  // themselves before writing.
  units.ToSi();
  const double dayLength = units.Convert(kQuantityTime, ReadDouble(values, "Planet Period"));
  const double R = units.Convert(kQuantityLength, ReadDouble(values, "Mean Radius"));
  const double g =
      units.Convert(kQuantityAcceleration, ReadDouble(values, "Gravitational Constant"));
  const int planet = ReadInt(values, "Planet");
  const int type = OrbitType(values, planet);
  const std::string prefix = PlanetPrefix(planet);
  // Types 0 and 1 are the circular orbits, for the Earth and the other planets alike.
  if (type < 2)
    CompletePlainOrbit(values, units, prefix, type, dayLength, R, g);
  else
    CompleteClassicalOrbit(values, units, prefix, R, g);
}

}  // namespace BrennVorn
