/*
 * Fills the solar heating dialogs with flux and sky values and tests their settings before Apply.
 * An update acts only on the callback names it knows. On the Earth path the time-of-year choice is
 * reduced to a single day number, from which four results follow; other planets take a constant
 * from the planet table instead. Earth settings pass through the same check in both dialog
 * variants, and the prefix "Earth" or "Other" keeps the two sets of properties apart.
 */
#include "dialogs/orbit/SolarHeatingDialogs.h"

#include "brenn_api/access/getters/PropertyAccess.h"
#include "dialogs/core/DialogHandler.h"
#include "dialogs/orbit/DialogUnits.h"
#include "dialogs/orbit/OrientationCheck.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;

// These names must match the callback names that the dialogs send, because an update with another
// name returns without doing anything.
constexpr const char* kComputeCallback = "SolarHeatingCompute";
constexpr const char* kPlanetCallback = "SolarHeatingPlanet";

// The Earth time-of-year choices that need an input of their own.
constexpr int kByDeclination = 1;
constexpr int kByDayNumber = 6;
constexpr int kByRightAscension = 7;

// The day of the year that the Earth dialog's time-of-year choice stands for.
double EarthDayOfYear(int timeOfYear, double declination, double rightAscension, double dayNumber,
                      const DateTime& date) {
  // A choice uses at most one of the inputs, so the values passed for the others have no effect.
  // Choices 2 to 5, 8 and 9 are fixed days and need no input.
  switch (timeOfYear) {
    case 0:
      return date.DayOfYear();
    case kByDeclination:
      return DayFromSolarDeclination(declination);
    case 2:
      return MarchEquinoxDay;
    case 3:
      return JuneSolsticeDay;
    case 4:
      return SeptemberEquinoxDay;
    case 5:
      return DecemberSolsticeDay;
    case kByRightAscension:
      return DayFromSunRightAscension(rightAscension);
    case 8:
      return PerihelionDay;
    case 9:
      return AphelionDay;
    default:
      return dayNumber;  // 6 and anything unknown
  }
}

// Planets 0-9 have table data; any other number reads as zeros.
bool IsTablePlanet(int planet) { return planet >= 0 && planet <= 9; }

// Compares start and final position only when both are times (0) or both are angles (2). A mixed
// pair has no common scale and passes untested.
bool CheckPartialDayByTimeOrAngle(const PropertyAccess& dialog) {
  const int start = ReadInt(dialog, "Earth Start Position");
  const int finalMode = ReadInt(dialog, "Earth Final Position");
  if (start == 0 && finalMode == 0) {
    int h0, m0, s0, ms0, h1, m1, s1, ms1;
    dialog.GetDateTime("Earth Start Position Time").GetTime(h0, m0, s0, ms0);
    dialog.GetDateTime("Earth Final Position Time").GetTime(h1, m1, s1, ms1);
    // Whole seconds since midnight, with the milliseconds left out: 08:30:15 is 30615. Two times
    // within the same second therefore count as equal and are refused.
    const long startSeconds = h0 * 3600L + m0 * 60L + s0;
    const long finalSeconds = h1 * 3600L + m1 * 60L + s1;
    if (finalSeconds <= startSeconds) {
      ShowDialogError("Partial day final time must be greater than start.");
      return false;
    }
  } else if (start == 2 && finalMode == 2) {
    // The negated less-than refuses equal angles, and also a value that is not a number.
    if (!(ReadDouble(dialog, "Earth Start Position Angle") <
          ReadDouble(dialog, "Earth Final Position Angle"))) {
      ShowDialogError("Partial day final angle must be greater than start.");
      return false;
    }
  }
  return true;
}

// The solar heating aim and align options that point along one axis.
const std::vector<std::pair<int, int>> kSolarParallelOptions = {{0, 1}, {1, 0}, {2, 3},
                                                                {3, 2}, {4, 5}, {5, 4}};

// Only orientation method 0 uses the aim and align settings; another method returns before both
// tests. Day segment 1 is the partial day.
bool CheckEarthSite(const PropertyAccess& dialog) {
  if (ReadInt(dialog, "Earth Orientation Method") != 0) return true;
  if (!CheckAimAndAlign(dialog, "Earth", kSolarParallelOptions)) return false;
  if (ReadInt(dialog, "Earth Day Segment") == 1) return CheckPartialDayByTimeOrAngle(dialog);
  return true;
}

// Other planets give a partial day only as angles from midnight, so one strict comparison replaces
// the Earth's choice between times and angles.
bool CheckOtherSite(const PropertyAccess& dialog) {
  if (ReadInt(dialog, "Other Orientation Method") != 0) return true;
  if (!CheckAimAndAlign(dialog, "Other", kSolarParallelOptions)) return false;
  if (ReadInt(dialog, "Other Day Segment") == 1 &&
      !(ReadDouble(dialog, "Other Start Angle from Midnight") <
        ReadDouble(dialog, "Other Final Angle from Midnight"))) {
    ShowDialogError("Partial day final angle must be greater than start.");
    return false;
  }
  return true;
}

}  // namespace

// Checks that the chosen input exists, converts it to a day and writes the results for that day. A
// missing input shows a message and returns before the first write, so earlier results stay in the
// dialog. The return value is 0 in that case too and does not signal failure.
int ComputeSolarHeating(IMaster* /*master*/, const char* /*instanceName*/, IPropertyTable* dialog,
                        int /*option*/, const char* callbackName) {
  if (!IsCallback(callbackName, kComputeCallback)) return 0;
  PropertyAccessRW values(dialog);
  const int timeOfYear = ReadInt(values, "Earth Time of Year");
  struct Required {
    int timeOfYear;
    const char* property;
    const char* message;
  } const required[] = {
      {kByDeclination, "Earth Solar Declination", "Solar declination is not defined."},
      {kByDayNumber, "Earth Day Number", "Day number is not defined."},
      {kByRightAscension, "Earth Sun Right Ascension", "Sun right ascension is not defined."},
  };
  // A choice has at most one row in the table, and choices without a row need no input, so at most
  // one message appears.
  for (const Required& r : required) {
    if (timeOfYear == r.timeOfYear && !values.GetB(r.property)) {
      ShowDialogError(r.message);
      return 0;
    }
  }
  const double declination = ReadDouble(values, "Earth Solar Declination");
  const double rightAscension = ReadDouble(values, "Earth Sun Right Ascension");
  const double dayNumber = ReadDouble(values, "Earth Day Number");
  const DateTime date = values.GetDateTime("Earth Date");
  const double day = EarthDayOfYear(timeOfYear, declination, rightAscension, dayNumber, date);

  const DialogUnits units = DialogUnits::FromSi();
  values.SetD("Earth Flux Value", units.HeatFlux(SolarFluxForDay(day)));
  values.SetD("Earth Apparent Solar Radiation", units.HeatFlux(ApparentSolarRadiationForDay(day)));
  values.SetD("Earth Atmospheric Extinction Coefficient", AtmosphericExtinctionForDay(day));
  values.SetD("Earth Diffuse Sky Radiation Factor", DiffuseSkyFactorForDay(day));
  return 0;
}

// A planet change first presets the surface values and then runs the same flux step as Compute, so
// flux and reflectance belong to the same planet.
int UpdateSolarHeatingSpaceDialog(IMaster* master, const char* instanceName, IPropertyTable* dialog,
                                  int option, const char* callbackName) {
  const bool planetChanged = IsCallback(callbackName, kPlanetCallback);
  if (!planetChanged && !IsCallback(callbackName, kComputeCallback)) return 0;
  PropertyAccessRW values(dialog);
  if (planetChanged) {
    const int planet = ReadInt(values, "Planet");
    if (planet != kPlanetEarth) {
      // Written only on a planet change, so a reflectance or clearness that the user edits later
      // survives a Compute.
      values.SetD("Other Ground Surface Reflectance",
                  IsTablePlanet(planet) ? PlanetAlbedo(planet) : 0.0);
      values.SetD("Other Clearness Factor", 1.0);
    }
  }
  const int planet = ReadInt(values, "Planet");
  // The callback name is handed on, and ComputeSolarHeating acts only on the compute callback.
  // Switching the planet to the Earth therefore leaves the Earth results as they are until Compute
  // is pressed.
  if (planet == kPlanetEarth)
    return ComputeSolarHeating(master, instanceName, dialog, option, callbackName);
  const double solarConstant = IsTablePlanet(planet) ? PlanetSolarConstant(planet) : 0.0;
  const DialogUnits units = DialogUnits::FromSi();
  // No atmosphere is modelled here, so the apparent radiation equals the flux, and extinction and
  // diffuse sky factor are 0. Planet 4 puts 589.2 W/m2, in dialog units, into both flux fields.
  values.SetD("Other Flux Value", units.HeatFlux(solarConstant));
  values.SetD("Other Apparent Solar Radiation", units.HeatFlux(solarConstant));
  values.SetD("Other Atmospheric Extinction Coefficient", 0.0);
  values.SetD("Other Diffuse Sky Radiation Factor", 0.0);
  return 0;
}

bool CheckSolarHeating(IMaster* /*master*/, IPropertyTable* dialog) {
  const PropertyAccess values(dialog);
  return CheckEarthSite(values);
}

// Only the properties of the chosen planet are tested, so leftover entries in the other set cannot
// block Apply.
bool CheckSolarHeatingSpace(IMaster* /*master*/, IPropertyTable* dialog) {
  const PropertyAccess values(dialog);
  return ReadInt(values, "Planet") == kPlanetEarth ? CheckEarthSite(values)
                                                   : CheckOtherSite(values);
}

// The check is a template argument of ApplyCheck, so the two Apply functions differ only in the
// check they name.
int ApplySolarHeating(IMaster* master, const char* instanceName, IPropertyTable* dialog,
                      int option) {
  return ApplyCheck<CheckSolarHeating>(master, instanceName, dialog, option);
}

int ApplySolarHeatingSpace(IMaster* master, const char* instanceName, IPropertyTable* dialog,
                           int option) {
  return ApplyCheck<CheckSolarHeatingSpace>(master, instanceName, dialog, option);
}

}  // namespace BrennVorn
