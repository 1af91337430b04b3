/*
 * Supplies the numbers behind the solar and orbit dialogs without touching a dialog or keeping
 * state. A declination or right ascension becomes a day of the year, and the day gives the solar
 * flux and the clear-sky values. Planet data come from a constant table through accessors that
 * tolerate a planet number out of range. A separate solver completes an orbit from the parameters
 * already known, with negative values marking the unknown ones.
 */
#include "dialogs/orbit/SolarOrbitFormulas.h"

#include <cmath>

namespace BrennVorn {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The order is that of the columns in PlanetTable; moving an enumerator would make the accessors
// read the wrong column.
enum Column {
  kPeriod = 0,
  kMeanRadius,
  kGravity,
  kAlbedo,
  kSunlitIrFlux,
  kSunlitTemperature,
  kDarkIrFlux,
  kDarkTemperature,
  kSolarConstant,
};

// A number outside the table reads the user-defined planet's row instead of memory beyond the
// array.
double Cell(int planet, Column column) {
  if (planet < 0 || planet >= kPlanetCount) planet = kPlanetUserDefined;
  return PlanetTable[planet][column];
}

// Once forward or back by a year.
double WrapDay(double day) {
  // Days 0 and 365 both stay as they are; 366.5 becomes 1.5 and -8 becomes 357.
  if (day > 365.0) day -= 365.0;
  if (day < 0.0) day += 365.0;
  return day;
}

// Zero counts as known, so a circular orbit's eccentricity of 0 is not taken for a missing value.
bool Given(double value) { return value >= 0.0; }

}  // namespace

// Values are in SI units, with temperatures in degrees Celsius. The Earth's -18.85 is 254.3 K, and
// a black body at that temperature emits about the 237 W/m2 of its sunlit flux column.
const double PlanetTable[kPlanetCount][9] = {
    {15201360, 2439700, 3.7, 0.119, 2173.18, 169.35, 6, -171.75, 9126.6},  // Mercury
    {10087200, 6051800, 8.87, 0.75, 163.36, -41.45, 0, 0, 2613.9},         // Venus
    {86400, 6371000, 9.798, 0.306, 237.04, -18.85, 0, 0, 1367.6},          // Earth
    {2360594, 1737100, 1.62, 0.11, 321.82, 1.35, 6.5, -169.65, 1367.6},    // Moon
    {88775, 3390000, 3.71, 0.25, 110.45, -63.05, 0, 0, 589.2},             // Mars
    {35733, 69911000, 24.79, 0.343, 8.3, -163.15, 0, 0, 50.5},             // Jupiter
    {38362, 58232000, 10.44, 0.342, 2.45, -192.05, 0, 0, 14.9},            // Saturn
    {62064, 25362000, 8.87, 0.3, 0.65, -214.95, 0, 0, 3.71},               // Uranus
    {57996, 24624000, 11.15, 0.29, 0.27, -226.55, 0, 0, 1.51},             // Neptune
    {551815, 1195000, 0.58, 0.5, 0.11, -235.65, 0, 0, 0.89},               // Pluto
    {0, 0, 0, 0, 0, 0, 0, 0, 0},                                           // user's planet
};

double PlanetPeriod(int planet) { return Cell(planet, kPeriod); }
double PlanetMeanRadius(int planet) { return Cell(planet, kMeanRadius); }
double PlanetGravity(int planet) { return Cell(planet, kGravity); }
double PlanetAlbedo(int planet) { return Cell(planet, kAlbedo); }
double PlanetSunlitIrFlux(int planet) { return Cell(planet, kSunlitIrFlux); }
double PlanetSunlitBlackBodyTemperature(int planet) { return Cell(planet, kSunlitTemperature); }
double PlanetDarkIrFlux(int planet) { return Cell(planet, kDarkIrFlux); }
double PlanetDarkBlackBodyTemperature(int planet) { return Cell(planet, kDarkTemperature); }
double PlanetSolarConstant(int planet) { return Cell(planet, kSolarConstant); }

// The cosine follows the changing distance from the Sun: 1367.6 rises by 3.3 % to 1412.7 W/m2 at
// perihelion and falls to 1322.5 half a year later.
double SolarFluxForDay(double day) {
  return PlanetSolarConstant(kPlanetEarth) *
         (1.0 + 0.033 * std::cos(kTwoPi * (day - PerihelionDay) / 365.0));
}

// Inverts a sine of amplitude 23.45 degrees that starts at the March equinox; 58.09 is 365 / (2
// pi), and the declination is in radians. Two days a year share most declinations. The arc sine
// picks the one within about 91 days of that equinox.
double DayFromSolarDeclination(double declination) {
  // The declination's amplitude is 23.45 degrees: divide by 23.45 * pi / 180.
  double x = declination * 180.0 / 73.67034772668065;
  // Keeps the arc sine inside its domain: a declination of 23.5 degrees gives 1.002 and is treated
  // as 1.
  if (x > 1.0)
    x = 1.0;
  else if (x < -1.0)
    x = -1.0;
  return WrapDay(std::asin(x) * 58.0915542285418 + MarchEquinoxDay);
}

// Spreads a full turn of right ascension evenly over 365 days from day 80.5: pi gives day 263, and
// 2 pi gives 445.5, which wraps back to 80.5.
double DayFromSunRightAscension(double rightAscension) {
  return WrapDay(rightAscension * 365.0 / kTwoPi + 80.5);
}

// Divides the day's flux by a polynomial fitted piecewise over the year. Each piece holds only for
// its own range of days, so limits and coefficients belong together. Day 0 gives a divisor of
// 1.143.
double ApparentSolarRadiationForDay(double day) {
  const double d = day, d2 = std::pow(d, 2), d3 = std::pow(d, 3), d4 = std::pow(d, 4);
  double f;
  if (d <= 111.0)
    f = 1.462430765e-07 * d3 - 3.780818046e-10 * d4 - 1.058040312e-05 * d2 + 0.0003040546308 * d +
        1.142999996;
  else if (d <= 233.0)
    f = 6.995897965e-07 * d3 - 1.045439574e-09 * d4 - 0.0001759627711 * d2 + 0.01994879901 * d +
        0.3446449462;
  else
    f = 5.288401692e-07 * d3 - 4.384353048e-10 * d4 - 0.000232849234 * d2 + 0.0437748489 * d -
        1.747674004;
  return SolarFluxForDay(day) / f;
}

// A piecewise fit whose second limit is day 264, not the 233 of the radiation fit. Day 0 gives
// 0.1412.
double AtmosphericExtinctionForDay(double day) {
  const double d = day, d2 = std::pow(d, 2), d3 = std::pow(d, 3);
  if (d <= 111.0)
    return 2.937055326e-08 * d3 - 3.273912371e-08 * d2 - 7.898388649e-06 * d + 0.1412387021;
  if (d <= 264.0)
    return 4.993871546e-06 * d2 - 1.76914128e-08 * d3 + 7.734518668e-05 * d + 0.1344311599;
  return 1.09113685e-05 * d2 - 8.707639015e-09 * d3 - 0.004614999612 * d + 0.7950715612;
}

// Uses the same day ranges as the extinction fit; day 0 gives 0.0562.
double DiffuseSkyFactorForDay(double day) {
  const double d = day, d2 = std::pow(d, 2), d3 = std::pow(d, 3);
  if (d <= 111.0)
    return 4.565194573e-08 * d3 - 2.643986288e-06 * d2 + 9.96514286e-05 * d + 0.05617096064;
  if (d <= 264.0)
    return 0.001464653035 * d - (3.614972984e-07 * d2 + 1.22782869e-08 * d3) - 0.04424448835;
  return 2.036181548e-05 * d2 - 1.814567204e-08 * d3 - 0.007731611306 * d + 1.047631778;
}

// Replaces the negative arguments in place, using radii from the planet's centre. A perigee of
// 7000 km and an eccentricity of 0.1 give an apogee of 8556 km in the first pass and the period in
// the second. When nothing is missing it returns true at once, without testing that the four
// values agree.
bool SolveOrbitParameters(double planetRadius, double gravity, double& perigee, double& apogee,
                          double& eccentricity, double& period) {
  // Surface gravity times the radius squared is the gravitational parameter that Kepler's third
  // law needs.
  const double mu = gravity * planetRadius * planetRadius;
  // The semi-major axis of the current period (Kepler's third law).
  auto semiMajorAxis = [&]() { return std::cbrt(mu * std::pow(period / kTwoPi, 2)); };
  auto anyMissing = [&]() {
    return !Given(perigee) || !Given(apogee) || !Given(eccentricity) || !Given(period);
  };

  int passes = 0;
  // A value found in one pass feeds the formulas of the next. With fewer than two known values no
  // formula applies, and the limit of five passes ends the loop.
  while (anyMissing() && passes < 5) {
    ++passes;
    if (Given(apogee)) {
      if (Given(perigee) && !Given(period))
        period = kTwoPi * std::sqrt(std::pow((perigee + apogee) * 0.5, 3) / mu);
      if (Given(eccentricity) && !Given(perigee))
        perigee = apogee * (1.0 - eccentricity) / (1.0 + eccentricity);
      if (Given(period) && !Given(eccentricity)) eccentricity = apogee / semiMajorAxis() - 1.0;
    }
    if (Given(perigee)) {
      if (Given(eccentricity) && !Given(apogee))
        apogee = perigee * (1.0 + eccentricity) / (1.0 - eccentricity);
      // Without a period there is no semi-major axis for the steps below; the next pass can derive
      // the period once both radii are known.
      if (!Given(period)) continue;
      if (!Given(apogee)) apogee = 2.0 * semiMajorAxis() - perigee;
    }
    if (Given(period) && Given(eccentricity) && !Given(apogee))
      apogee = semiMajorAxis() * (1.0 + eccentricity);
  }
  return passes < 5;
}

}  // namespace BrennVorn
