// The derived values that the solar heating and orbit dialogs fill in for the
// user: the table of planet data, the day of the year from the sun's position,
// the solar flux and clear-sky coefficients of a day, and the completion of an
// orbit's parameters.
//
// Free functions without state. Everything is in SI units (seconds, metres,
// m/s^2, W/m^2), temperatures in degrees Celsius, angles in radians. Day numbers
// are doubles counted from 0 at the start of the year; a year has 365 days.
#pragma once

namespace BrennVorn {

// Planet numbers of the dialogs' "Planet" choice.
constexpr int kPlanetEarth = 2;
constexpr int kPlanetUserDefined = 10;
constexpr int kPlanetCount = 11;

// Fixed days of the year.
constexpr double PerihelionDay = 3.0;
constexpr double MarchEquinoxDay = 81.0;
constexpr double JuneSolsticeDay = 172.25;
constexpr double SeptemberEquinoxDay = 263.5;
constexpr double DecemberSolsticeDay = 354.75;
constexpr double AphelionDay = 185.0;

// One row per planet number 0-10: day length (s), mean radius (m), surface gravity
// (m/s^2), albedo, sunlit IR flux (W/m^2), sunlit black-body temperature (deg C),
// dark IR flux, dark black-body temperature, solar constant (W/m^2). Row 10 is the
// all-zero row of a planet the user describes.
extern const double PlanetTable[kPlanetCount][9];

// Column accessors. A planet number outside 0-10 reads as the all-zero row 10.
double PlanetPeriod(int planet);
double PlanetMeanRadius(int planet);
double PlanetGravity(int planet);
double PlanetAlbedo(int planet);
double PlanetSunlitIrFlux(int planet);
double PlanetSunlitBlackBodyTemperature(int planet);
double PlanetDarkIrFlux(int planet);
double PlanetDarkBlackBodyTemperature(int planet);
double PlanetSolarConstant(int planet);

// The solar flux at the Earth on a day (W/m^2).
double SolarFluxForDay(double day);
// Day number from the solar declination (radians), clamped to the solstices.
double DayFromSolarDeclination(double declination);
// Day number from the sun's right ascension (radians).
double DayFromSunRightAscension(double rightAscension);
// Clear-sky fits of a day: apparent solar radiation (W/m^2), atmospheric
// extinction coefficient and diffuse sky radiation factor (both unitless).
double ApparentSolarRadiationForDay(double day);
double AtmosphericExtinctionForDay(double day);
double DiffuseSkyFactorForDay(double day);

// Completes an orbit around a planet of the given radius and surface gravity.
// perigee, apogee (radii), eccentricity and period are in/out; a negative value is
// missing. Runs at most five completion passes; true when every value is given
// with fewer than five passes run. Any two given values fill the other two.
// An eccentricity of 1 or more is not screened (the apogee then comes out
// infinite or negative).
bool SolveOrbitParameters(double planetRadius, double gravity, double& perigee, double& apogee,
                          double& eccentricity, double& period);

}  // namespace BrennVorn
