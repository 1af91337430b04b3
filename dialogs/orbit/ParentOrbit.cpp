/*
 * Handles the segment of an orbit along two separate paths. One follows a referenced parent orbit:
 * a check reports why the parent cannot be used, and an apply step turns the parent's end into
 * this segment's start through Kepler's equation. The other is the Apply path, a fixed sequence of
 * tests that stops at the first refusal. Both build property names from a planet and type prefix
 * such as "Earth Classical", so planet and orbit type are read before any segment property. Angle
 * properties hold radians, while the parent computation works in degrees.
 */
#include "dialogs/orbit/ParentOrbit.h"

#include <cmath>
#include <string>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "dialogs/core/DialogHandler.h"
#include "dialogs/orbit/DialogUnits.h"
#include "dialogs/orbit/OrbitDialog.h"
#include "dialogs/orbit/OrientationCheck.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IMaster;
using Trel::Caeapi::IPropertyTable;
using Trel::Caeapi::ISsmo;

constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kDegreesPerRadian = 180.0 / kPi;

// The segment properties of one group: plain (beta and day-period orbits) or
// classical, on the Earth or on another planet.
struct SegmentGroup {
  std::string base;  // "Earth", "Earth Classical", "Other", "Other Classical"
  bool classical;

  // The base "Other Classical" with "End Angle" gives the property "Other Classical End Angle".
  std::string Name(const char* what) const { return base + " " + what; }
};

// The dialog's segment group; false for an orbit type that has none.
bool FindSegmentGroup(const PropertyAccess& dialog, SegmentGroup& group) {
  const int planet = ReadInt(dialog, "Planet");
  const int type = OrbitType(dialog, planet);
  const std::string prefix = PlanetPrefix(planet);
  const bool earth = planet == kPlanetEarth;
  if (type == 0 || type == 1) {
    group = {prefix, false};
    return true;
  }
  // The Earth has four classical types, 2 to 5, and other planets only type 2. Anything else, such
  // as Earth type 6, leaves the group untouched and returns false.
  if (earth ? (type >= 2 && type <= 5) : type == 2) {
    group = {prefix + " Classical", true};
    return true;
  }
  return false;
}

// The referenced parent of a partial segment that asks for a match; empty
// otherwise.
CPtr<ISsmo> MatchedParent(const PropertyAccess& dialog, const SegmentGroup& group) {
  // Segment type 1 is the partial orbit. A full orbit ignores the parent even when the match
  // option is set.
  if (ReadInt(dialog, group.Name("Segment Type").c_str()) != 1) return {};
  if (!dialog.GetB(group.Name("Match Start Time with End of a Parent Orbit").c_str())) return {};
  return dialog.GetSsmo(group.Name("Parent Orbit").c_str());
}

// Passes a segment that is not partial. A partial one needs a strictly greater end angle, so equal
// angles are refused.
bool CheckPartialSegment(const PropertyAccess& dialog) {
  SegmentGroup group;
  if (!FindSegmentGroup(dialog, group)) {
    // Orbit types of neither group: an empty or lower type counts as plain.
    const int planet = ReadInt(dialog, "Planet");
    // Types above 1 that get here, such as Earth type 6, have no segment to compare.
    if (OrbitType(dialog, planet) > 1) return true;
    group = {PlanetPrefix(planet), false};
  }
  if (ReadInt(dialog, group.Name("Segment Type").c_str()) != 1) return true;
  if (ReadDouble(dialog, group.Name("End Angle").c_str()) >
      ReadDouble(dialog, group.Name("Start Angle").c_str()))
    return true;
  ShowDialogError("Partial orbit end angle must be greater than start angle.");
  return false;
}

// Tests each listed output angle against the segment's bounds, both ends included. Unless the
// segment is partial the bounds are 0 and 2 pi, so 6.28 passes and 6.3 is refused.
bool CheckAngularPositions(const PropertyAccess& dialog) {
  const int planet = ReadInt(dialog, "Planet");
  const int type = OrbitType(dialog, planet);
  const std::string prefix = PlanetPrefix(planet);
  const int noOrbitType = planet == kPlanetEarth ? 6 : 3;
  // Only interval method 1 takes its positions from a list; with another method there is nothing
  // to test.
  if (type == noOrbitType || ReadInt(dialog, (prefix + " Angular Interval Method").c_str()) != 1)
    return true;
  double low = 0.0, high = kTwoPi;
  const SegmentGroup group = (type == 0 || type == 1) ? SegmentGroup{prefix, false}
                                                      : SegmentGroup{prefix + " Classical", true};
  if (ReadInt(dialog, group.Name("Segment Type").c_str()) == 1) {
    low = ReadDouble(dialog, group.Name("Start Angle").c_str());
    high = ReadDouble(dialog, group.Name("End Angle").c_str());
  }
  const std::vector<double> positions =
      dialog.GetDA((prefix + " Angular Positions from Start Angle List").c_str());
  // An empty list would pass the loop below without a single comparison, so it is refused here.
  if (positions.empty()) {
    ShowDialogError("Angular positions from start angle undefined.");
    return false;
  }
  for (double position : positions) {
    if (position < low || position > high) {
      ShowDialogError("Angular positions must be between start and end angles.");
      return false;
    }
  }
  return true;
}

// Warns, never refuses, when a sun-synchronous orbit's nodal precession is more
// than 1 % off the Sun's mean motion (0.9856 degrees a day).
void WarnSunSynchronous(const PropertyAccess& dialog) {
  if (ReadInt(dialog, "Planet") != kPlanetEarth || ReadInt(dialog, "Earth Orbit Type") != 3) return;
  double rp = ReadDouble(dialog, "Earth Classical Minimum Radius Menu1");
  double ra = ReadDouble(dialog, "Earth Classical Maximum Radius Menu1");
  // The precession formula needs kilometres and the division below assumes millimetres, so radii
  // entered in English units are converted first. The unit systems must be set before the two
  // Convert calls.
  if (HostServices::Get().IsEnglishUnits()) {
    Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
    converter.SetSystems(kDialogInchUnits, kDialogMetricUnits);
    rp = converter.Convert(kQuantityLength, rp);
    ra = converter.Convert(kQuantityLength, ra);
  }
  // Millimetres to kilometres.
  const double a = (rp / 1000000.0 + ra / 1000000.0) * 0.5;
  const double e = ReadDouble(dialog, "Earth Classical Eccentricity Menu1");
  const double inclination = ReadDouble(dialog, "Earth Classical Orbit Inclination");
  const double oneMinusE2Squared = std::pow(1.0 - e * e, 2);
  // Nodal precession in degrees a day from the Earth's oblateness. The leading minus makes the
  // rate positive only for inclinations above 90 degrees, where the cosine is negative. A circular
  // orbit with a = 7178 km meets the Sun's rate near 98.6 degrees.
  const double rate =
      -206474000000000.0 * std::pow(a, -3.5) * std::cos(inclination) / oneMinusE2Squared;
  const double sunRate = 0.9856532690833424;
  if (std::fabs(rate - sunRate) / sunRate * 100.0 > 1.0) {
    // The same formula solved for the inclination at the Sun's rate; the small constant is sunRate
    // divided by the constant of the rate formula. The result becomes degrees for the message.
    const double required =
        std::acos(-4.773740369651106e-15 * oneMinusE2Squared / std::pow(a, -3.5)) *
        kDegreesPerRadian;
    ShowDialogMessage(
        "Warning",
        FormatHostMessage("Orbit inclination must be close to %.2f for sun-synchronous orbit",
                          required));
  }
}

// Two menus must name two different quantities to fix the orbit's shape: 0 with 2 passes, while 0
// with 1 or 2 with 3 is refused.
bool CheckParameterMenus(const PropertyAccess& dialog) {
  const bool earth = ReadInt(dialog, "Planet") == kPlanetEarth;
  const std::string prefix = earth ? "Earth" : "Other";
  const int m1 = ReadInt(dialog, (prefix + " Classical Specify Menu1").c_str());
  const int m2 = ReadInt(dialog, (prefix + " Classical Specify Menu2").c_str());
  // Perigee altitude and radius, and apogee altitude and radius, are one quantity.
  const bool same = m1 == m2 || (m1 == 0 && m2 == 1) || (m1 == 1 && m2 == 0) ||
                    (m1 == 2 && m2 == 3) || (m1 == 3 && m2 == 2);
  if (!same) return true;
  ShowDialogError(earth ? "Invalid orbit parameter selections."
                        : "invalid orbit parameter selections.");
  return false;
}

// Reads an angle in radians as degrees; 0 when empty.
double Degrees(const PropertyAccess& values, const std::string& name) {
  return values.GetD(name.c_str(), 0.0) * kDegreesPerRadian;
}

}  // namespace

// Turns the parent's start and end angles into true anomalies, then into mean anomalies; their
// difference divided by the mean motion is the flight time added to the parent's start time. The
// outputs are zeroed first, so an empty parent returns true with 0 in each of them. No message is
// shown here.
bool ComputeParentOrbitEnd(const CPtr<ISsmo>& parent, double& endTime, double& endAngleDegrees,
                           int& startReference) {
  endTime = 0;
  endAngleDegrees = 0;
  startReference = 0;
  if (!parent) return true;
  const auto table = parent->PropertyTable();
  const PropertyAccess values(table.get());
  const DialogUnits units = DialogUnits::FromSi();
  units.ToSi();
  const double R = units.Convert(kQuantityLength, values.GetD("Mean Radius", 0.0));
  const double g = units.Convert(kQuantityAcceleration, values.GetD("Gravitational Constant", 0.0));

  const int planet = ReadInt(values, "Planet");
  const bool earth = planet == kPlanetEarth;
  const int type = OrbitType(values, planet);
  if (!(earth ? (type >= 2 && type <= 5) : type == 2)) return true;
  const std::string base = std::string(PlanetPrefix(planet)) + " Classical ";
  if (ReadInt(values, (base + "Segment Type").c_str()) == 0) return false;

  const double A = Degrees(values, base + "Start Angle");
  const double B = Degrees(values, base + "End Angle");
  const double omega = Degrees(values, base + "Argument Perigee");
  const int k = ReadInt(values, (base + "Start Angle Referenced from").c_str());
  startReference = k;
  const double t0 = values.GetD((base + "Start Time").c_str(), 0.0);
  // True anomalies of the segment's start and end, by what the angles are
  // measured from.
  double nuS, nuE;
  // The orbit equation below needs angles counted from perigee. Angles counted from the ascending
  // node (0) lose the argument of perigee, and references 1 and 4 add half a turn. With reference
  // 0, an argument of perigee of 30 and a segment from 0 to 90, the anomalies are -30 and 60.
  switch (k) {
    case 0:
      nuS = A - omega;
      nuE = B - omega;
      break;
    case 1:
      nuS = A + 180 - omega;
      nuE = B + 180 - omega;
      break;
    case 4:
      nuS = A + 180;
      nuE = B + 180;
      break;
    default:
      nuS = A;
      nuE = B;
      break;
  }
  // CheckParentOrbit refuses a parent whose radii are undefined. The computation depends on that,
  // because an empty radius reads as 0 and the mean motion divides by a.
  const double rp =
      units.Convert(kQuantityLength, values.GetD((base + "Minimum Radius Menu1").c_str(), 0.0));
  const double ra =
      units.Convert(kQuantityLength, values.GetD((base + "Maximum Radius Menu1").c_str(), 0.0));
  const double e =
      values.GetD((base + "Eccentricity Menu1").c_str(), earth ? Brenn::kUnsetDouble : 0.0);

  // Both angles move by the same turn, which keeps their difference. The revolution count below
  // truncates towards zero and needs anomalies that are not negative: -30 and 60 become 330 and
  // 420.
  if (nuS < 0) {
    nuS += 360;
    nuE += 360;
  } else if (nuE < 0) {
    nuS += 360;
    nuE += 360;
  }
  // Whole revolutions, and the mean anomaly within the last one.
  auto meanAnomaly = [e](double nu) {
    const int revolutions = static_cast<int>(nu / 360.0);
    const bool upperHalf = nu - 360.0 * revolutions > 180.0;
    const double nuRad = nu * kPi / 180.0;
    // The arc cosine covers only 0 to pi, so an anomaly in the second half of a turn is mirrored
    // to 2 pi - E. With e = 0, 330 degrees gives 5.760, and 420 degrees gives 1.047 plus one
    // revolution, 7.330.
    double E = std::acos((std::cos(nuRad) + e) / (1.0 + e * std::cos(nuRad)));
    if (upperHalf) E = kTwoPi - E;
    return E - e * std::sin(E) + kTwoPi * revolutions;
  };
  const double Ms = meanAnomaly(nuS);
  const double Me = meanAnomaly(nuE);
  const double a = (ra + rp) * 0.5;
  // Surface gravity g scaled by the square of R / a is the gravity at distance a, so R, g and a
  // must share one length unit. For R = 6371 km, g = 9.798 m/s2 and a = 7000 km, n is about
  // 0.001077 rad/s, a period of about 5835 s.
  const double n = std::sqrt(std::pow(R / a, 2) * g / a);  // mean motion
  // With the anomalies 5.760 and 7.330 the difference is a quarter turn, about 1459 s of that 5835
  // s period, counted from the parent's own start time.
  endTime = (Me - Ms) / n + t0;
  endAngleDegrees = B;
  return true;
}

// Reports the conditions under which a parent can be matched, one message for the first that
// fails. The parent's own planet, not the dialog's, selects the property names, since the two may
// differ.
bool CheckParentOrbit(IMaster* /*master*/, IPropertyTable* dialog) {
  const PropertyAccess values(dialog);
  SegmentGroup group;
  if (!FindSegmentGroup(values, group)) return true;
  const CPtr<ISsmo> parent = MatchedParent(values, group);
  if (!parent) return true;
  const auto table = parent->PropertyTable();
  const PropertyAccess parentValues(table.get());
  const bool earth = ReadInt(parentValues, "Planet") == kPlanetEarth;
  const std::string base = earth ? "Earth Classical " : "Other Classical ";
  if (earth) {
    const int type = ReadInt(parentValues, "Earth Orbit Type");
    if (type < 2 || type > 5) {
      ShowDialogError("Parent orbit must be classical, sun-synchronous, shuttle or molniya.");
      return false;
    }
  } else if (ReadInt(parentValues, "Other Orbit Type") != 2) {
    ShowDialogError("Parent orbit must be classical.");
    return false;
  }
  if (ReadInt(parentValues, (base + "Segment Type").c_str()) == 0) {
    ShowDialogError("Parent orbit segment must be partial orbit.");
    return false;
  }
  const int reference = ReadInt(parentValues, (base + "Angles Referenced from").c_str());
  if (reference == 2 || reference == 3) {
    ShowDialogError("Parent orbit segment must not be local noon or local midnight.");
    return false;
  }
  // GetB serves here as a test that a numeric property has a value. All three are inputs of the
  // parent's Kepler computation.
  for (const char* name : {"Minimum Radius Menu1", "Maximum Radius Menu1", "Eccentricity Menu1"}) {
    if (!parentValues.GetB((base + name).c_str())) {
      ShowDialogError("Orbit parameters not fully defined.");
      return false;
    }
  }
  return true;
}

// Writes the three start properties, or nothing when the type has no group, no parent is matched
// or the parent is a full orbit. It stays silent in those cases; CheckParentOrbit is the function
// that tells the user why a parent is unusable.
void ApplyParentOrbit(IMaster* /*master*/, IPropertyTable* dialog) {
  PropertyAccessRW values(dialog);
  SegmentGroup group;
  if (!FindSegmentGroup(values, group)) return;
  const CPtr<ISsmo> parent = MatchedParent(values, group);
  if (!parent) return;
  double endTime, endAngle;
  int reference;
  if (!ComputeParentOrbitEnd(parent, endTime, endAngle, reference)) return;
  values.SetD(group.Name("Start Time").c_str(), endTime);
  // A classical segment takes over the parent's reference number. A plain one receives only 0 or
  // 1: 2 becomes 0 and every other reference becomes 1.
  const int startReference = group.classical ? reference : (reference != 2 ? 1 : 0);
  values.SetI(group.Name("Start Angle Referenced from").c_str(), startReference);
  // Back to radians for the property: an end angle of 90 is stored as 1.5708.
  values.SetD(group.Name("Start Angle").c_str(), endAngle * kPi / 180.0);
}

// Runs the orientation test first, and the && chain stops at the first failing test. The
// sun-synchronous warning sits between them and does not affect the result, so it can appear in
// addition to a later error.
bool ValidateOrbit(IMaster* /*master*/, IPropertyTable* dialog) {
  const PropertyAccess values(dialog);
  const int planet = ReadInt(values, "Planet");
  const int type = OrbitType(values, planet);
  const bool earth = planet == kPlanetEarth;
  // The highest type number, 6 for the Earth and 3 for other planets, skips the orientation test.
  // Options 5 and 6 count as parallel in either order.
  if (type < (earth ? 6 : 3) && !CheckAimAndAlign(values, PlanetPrefix(planet), {{5, 6}, {6, 5}}))
    return false;
  WarnSunSynchronous(values);
  return CheckPartialSegment(values) && CheckAngularPositions(values) &&
         CheckParameterMenus(values);
}

// CheckOrbitParameters runs only after ValidateOrbit has passed, so the user does not get errors
// from both.
int ApplyOrbit(IMaster* master, const char* /*instanceName*/, IPropertyTable* dialog,
               int /*option*/) {
  if (!ValidateOrbit(master, dialog)) return 1;
  if (!CheckOrbitParameters(master, dialog, true)) return 1;
  return 0;
}

}  // namespace BrennVorn
