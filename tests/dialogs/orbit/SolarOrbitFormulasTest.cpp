// Solar and orbit formulas, checked against independent figures: published
// almanac positions of the Sun, Kepler's third law with the Earth's measured
// gravitational parameter, and the fixed values the dialogs rely on.
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/orbit/SolarOrbitFormulas.h"

namespace BrennVorn {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kDeg = kTwoPi / 360.0;

// Apparent Sun at 0h UT on dates of 2023, as a nautical/astronomical almanac lists
// it: right ascension, declination and the equation of time (apparent minus mean
// solar time). dayOfYear counts from 0 at 1 January 0h.
struct AlmanacSun {
  const char* date;
  double dayOfYear;
  double raHours;
  double raMinutes;
  double declinationDeg;  // signed, arcminutes folded in
  double equationOfTimeMinutes;
};
const AlmanacSun kAlmanac[] = {
    {"1 Feb", 31, 20, 57.2, -(17 + 14.0 / 60), -13.47},
    {"20 Mar", 78, 23, 56.8, -(0 + 21.0 / 60), -7.69},
    {"1 May", 120, 2, 31.9, 14 + 56.0 / 60, 2.80},
    {"1 Aug", 212, 8, 43.8, 18 + 8.0 / 60, -6.40},
    {"1 Nov", 304, 14, 23.7, -(14 + 16.0 / 60), 16.40},
    {"22 Dec", 355, 17, 59.4, -(23 + 26.0 / 60), 1.82},
};

double RightAscensionRad(const AlmanacSun& s) {
  return (s.raHours + s.raMinutes / 60.0) * 15.0 * kDeg;
}

// Difference of two day numbers on the 365-day circle.
double DayDistance(double a, double b) {
  const double d = std::fmod(std::fabs(a - b), 365.0);
  return std::min(d, 365.0 - d);
}

TEST(SolarOrbitFormulas, DayFromDeclinationMatchesAlmanacOnTheRisingHalfOfTheYear) {
  // The formula inverts a pure sine of amplitude 23.45 deg with its zero on day 81:
  // it ignores the eccentricity of the Earth's orbit (the equation of centre moves
  // the true Sun up to 1.9 deg, about 2 days, off the mean) and places the equinox
  // up to 2 days after the calendar's. 2.5 days bounds both. The asin branch covers
  // the December solstice to the June solstice only, and near the solstices the
  // declination is flat, so only dates well inside that half are checked.
  for (const AlmanacSun& s : kAlmanac) {
    if (s.dayOfYear > 172.25 || s.dayOfYear < 15) continue;
    const double day = DayFromSolarDeclination(s.declinationDeg * kDeg);
    EXPECT_LT(DayDistance(day, s.dayOfYear), 2.5) << s.date << " gave day " << day;
  }
}

TEST(SolarOrbitFormulas, DayFromRightAscensionIsTheMeanSunsDay) {
  // The formula maps right ascension linearly onto the year, which is the motion
  // of the mean Sun. Shifting the almanac's true right ascension by its equation of
  // time (1 minute of time = 0.25 deg) gives the mean Sun, which must land on the
  // date within 0.75 day: what is left is the formula's fixed epoch (day 80.5 in a
  // 365-day year against the calendar's drift over the leap cycle).
  for (const AlmanacSun& s : kAlmanac) {
    const double meanRa = RightAscensionRad(s) + s.equationOfTimeMinutes * 0.25 * kDeg;
    const double day = DayFromSunRightAscension(meanRa);
    EXPECT_LT(DayDistance(day, s.dayOfYear), 0.75) << s.date << " gave day " << day;
  }
  // Without that correction the equation of time shows: on 1 November (the Sun
  // 16.4 minutes fast) the true right ascension lands more than 4 days early.
  const AlmanacSun& nov = kAlmanac[4];
  EXPECT_GT(nov.dayOfYear - DayFromSunRightAscension(RightAscensionRad(nov)), 4.0);
}

TEST(SolarOrbitFormulas, DayFromSunPositionFixedPoints) {
  struct Case {
    double declination, expectedDay;
  } const declinations[] = {
      {0.0, 81.0},
      {30 * kDeg, 172.25},   // scaled value above 1
      {-30 * kDeg, 354.75},  // below -1: -10.25 wrapped
  };
  for (const Case& c : declinations)
    EXPECT_NEAR(c.expectedDay, DayFromSolarDeclination(c.declination), 1e-9) << c.declination;
  EXPECT_NEAR(80.5, DayFromSunRightAscension(0.0), 1e-12);
  EXPECT_NEAR(80.5, DayFromSunRightAscension(kTwoPi), 1e-9);
}

TEST(SolarOrbitFormulas, SolarFluxFollowsTheEarthSunDistance) {
  EXPECT_NEAR(1412.7308, SolarFluxForDay(PerihelionDay), 1e-9);
  EXPECT_NEAR(1367.6 * 0.967, SolarFluxForDay(185.5), 1e-9);
  // The inverse-square law over the orbit's eccentricity 0.0167 gives a swing of
  // (1.0167 / 0.9833)^2 = 1.069 between perihelion and aphelion; the fit's 1.033 /
  // 0.967 = 1.068 agrees to 0.1 %.
  const double swing = SolarFluxForDay(PerihelionDay) / SolarFluxForDay(185.5);
  EXPECT_NEAR(std::pow(1.0167 / 0.9833, 2), swing, 0.002);
}

TEST(SolarOrbitFormulas, ClearSkyFitsTakeTheLowerPieceOnABreak) {
  // Each piece evaluated by hand at the break; a fit that took the upper piece on
  // the break would differ in the third digit.
  const double d = 111.0;
  const double f111 = 1.462430765e-07 * d * d * d - 3.780818046e-10 * d * d * d * d -
                      1.058040312e-05 * d * d + 0.0003040546308 * d + 1.142999996;
  EXPECT_NEAR(SolarFluxForDay(111) / f111, ApparentSolarRadiationForDay(111), 1e-9);
  EXPECT_NEAR(
      2.937055326e-08 * d * d * d - 3.273912371e-08 * d * d - 7.898388649e-06 * d + 0.1412387021,
      AtmosphericExtinctionForDay(111), 1e-12);
  const double e = 233.0;
  const double f233 = 6.995897965e-07 * e * e * e - 1.045439574e-09 * e * e * e * e -
                      0.0001759627711 * e * e + 0.01994879901 * e + 0.3446449462;
  EXPECT_NEAR(SolarFluxForDay(233) / f233, ApparentSolarRadiationForDay(233), 1e-9);
  const double g = 264.0;
  EXPECT_NEAR(
      0.001464653035 * g - (3.614972984e-07 * g * g + 1.22782869e-08 * g * g * g) - 0.04424448835,
      DiffuseSkyFactorForDay(264), 1e-12);
  // Plausible clear-sky values over the year: extinction 0.14-0.21, sky factor
  // 0.05-0.14, apparent radiation about 1100-1250 W/m^2.
  for (double day = 0; day <= 365; day += 5) {
    EXPECT_GT(AtmosphericExtinctionForDay(day), 0.13) << day;
    EXPECT_LT(AtmosphericExtinctionForDay(day), 0.22) << day;
    EXPECT_GT(DiffuseSkyFactorForDay(day), 0.04) << day;
    EXPECT_LT(DiffuseSkyFactorForDay(day), 0.15) << day;
    EXPECT_GT(ApparentSolarRadiationForDay(day), 1050) << day;
    EXPECT_LT(ApparentSolarRadiationForDay(day), 1300) << day;
  }
}

TEST(SolarOrbitFormulas, PlanetTableRowsAndOutOfRangeNumbers) {
  EXPECT_EQ(88775, PlanetPeriod(4));
  EXPECT_EQ(3390000, PlanetMeanRadius(4));
  EXPECT_EQ(3.71, PlanetGravity(4));
  EXPECT_EQ(0.25, PlanetAlbedo(4));
  EXPECT_EQ(110.45, PlanetSunlitIrFlux(4));
  EXPECT_EQ(-63.05, PlanetSunlitBlackBodyTemperature(4));
  EXPECT_EQ(6.5, PlanetDarkIrFlux(3));
  EXPECT_EQ(-169.65, PlanetDarkBlackBodyTemperature(3));
  EXPECT_EQ(PlanetSolarConstant(2), PlanetSolarConstant(3));
  for (int planet : {10, -1, 11, -777777}) {
    EXPECT_EQ(0, PlanetPeriod(planet)) << planet;
    EXPECT_EQ(0, PlanetSolarConstant(planet)) << planet;
  }
}

// The Earth's gravitational parameter as measured (IERS): the table's g * R^2 is
// 0.23 % lower, which moves a period by half that.
constexpr double kEarthMu = 3.986004418e14;
constexpr double kPeriodTolerance = 0.0015;  // relative

double KeplerPeriod(double semiMajorAxis, double mu) {
  return kTwoPi * std::sqrt(std::pow(semiMajorAxis, 3) / mu);
}

TEST(SolarOrbitFormulas, OrbitPeriodsObeyKeplersThirdLaw) {
  const double R = PlanetMeanRadius(2), g = PlanetGravity(2);
  struct Case {
    const char* what;
    double perigee, apogee;
    double knownPeriod;  // seconds, from the measured gravitational parameter
  } const cases[] = {
      {"400 km circular", 6771000, 6771000, KeplerPeriod(6771000, kEarthMu)},  // 92.6 min
      {"geostationary", 42164170, 42164170, 86164.09},                         // one sidereal day
      {"7000 x 8000 km", 7000000, 8000000, KeplerPeriod(7500000, kEarthMu)},
  };
  for (const Case& c : cases) {
    double rp = c.perigee, ra = c.apogee, e = -1, T = -1;
    ASSERT_TRUE(SolveOrbitParameters(R, g, rp, ra, e, T)) << c.what;
    EXPECT_NEAR(c.knownPeriod, T, c.knownPeriod * kPeriodTolerance) << c.what;
    EXPECT_NEAR((c.apogee - c.perigee) / (c.apogee + c.perigee), e, 1e-12) << c.what;
  }
  // The law itself, free of the table's constant: T^2 / a^3 is the same for every
  // orbit around one planet.
  double rp1 = 7000000, ra1 = 7000000, e1 = -1, T1 = -1;
  double rp2 = 20000000, ra2 = 30000000, e2 = -1, T2 = -1;
  ASSERT_TRUE(SolveOrbitParameters(R, g, rp1, ra1, e1, T1));
  ASSERT_TRUE(SolveOrbitParameters(R, g, rp2, ra2, e2, T2));
  EXPECT_NEAR(T1 * T1 / std::pow(7000000.0, 3), T2 * T2 / std::pow(25000000.0, 3),
              1e-12 * T1 * T1 / std::pow(7000000.0, 3));
}

TEST(SolarOrbitFormulas, AnyTwoOrbitValuesFillTheOtherTwo) {
  const double R = PlanetMeanRadius(2), g = PlanetGravity(2);
  // The reference orbit: perigee 7000 km, apogee 8000 km.
  double rp0 = 7000000, ra0 = 8000000, e0 = -1, T0 = -1;
  ASSERT_TRUE(SolveOrbitParameters(R, g, rp0, ra0, e0, T0));
  EXPECT_NEAR(1.0 / 15.0, e0, 1e-12);
  const double full[4] = {rp0, ra0, e0, T0};
  for (int i = 0; i < 4; ++i) {
    for (int j = i + 1; j < 4; ++j) {
      double v[4] = {-1, -1, -1, -1};
      v[i] = full[i];
      v[j] = full[j];
      const bool ok = SolveOrbitParameters(R, g, v[0], v[1], v[2], v[3]);
      EXPECT_TRUE(ok) << "given " << i << "," << j;
      for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(full[k], v[k], std::fabs(full[k]) * 1e-9)
            << "given " << i << "," << j << " value " << k;
    }
  }
}

TEST(SolarOrbitFormulas, TooFewOrbitValuesStayMissing) {
  const double R = PlanetMeanRadius(2), g = PlanetGravity(2);
  double rp = -1, ra = -1, e = 0.1, T = -1;
  EXPECT_FALSE(SolveOrbitParameters(R, g, rp, ra, e, T));
  EXPECT_LT(rp, 0);
  EXPECT_LT(ra, 0);
  EXPECT_LT(T, 0);
  // Nothing missing: no pass runs, and the values stay as given.
  double a = 1, b = 2, c = 0.5, d = 3;
  EXPECT_TRUE(SolveOrbitParameters(R, g, a, b, c, d));
  EXPECT_EQ(1, a);
  EXPECT_EQ(3, d);
  // Equal radii: a circular orbit.
  double p = 6771000, q = 6771000, ecc = -1, per = -1;
  ASSERT_TRUE(SolveOrbitParameters(R, g, p, q, ecc, per));
  EXPECT_NEAR(0, ecc, 1e-12);
  EXPECT_NEAR(KeplerPeriod(6771000, g * R * R), per, 1e-6);
}

}  // namespace
}  // namespace BrennVorn
