// The "Orbit" dialog: planet data, solar flux, completion of the orbit's
// parameters, parent-orbit matching and the Apply check.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "dialogs/orbit/OrbitDialog.h"
#include "dialogs/orbit/ParentOrbit.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"
#include "tests/dialogs/orbit/DialogTestSupport.h"

namespace BrennVorn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr double kPi = 3.141592653589793;
constexpr double kMm = 1000.0;  // millimetres per metre: the metric dialogs' length

// Builds a complete dialog that tests then alter one property at a time. Setting a name again
// replaces its value, but a property that should be empty must be named through Empty() before the
// dialog is built.
class OrbitDialogTest : public DialogTest {
 protected:
  // An Earth orbit of the given type with every property the handlers read;
  // lengths in millimetres, the Earth row's planet data.
  standin::TableBuilder OrbitDialog(int planet, int type) {
    auto d = host_.Build().Dialog("Orbit");
    Int(d, "Planet", planet);
    // Planet 2 uses the "Earth" properties and any other planet the "Other" ones. Only the type
    // menu in use gets the type; OrbitDialog(4, 3) leaves the Earth menu at 0.
    Int(d, "Earth Orbit Type", planet == 2 ? type : 0);
    Int(d, "Other Orbit Type", planet == 2 ? 0 : type);
    Num(d, "Planet Period", 86400);
    Num(d, "Mean Radius", 6371000 * kMm);
    Num(d, "Gravitational Constant", 9.798 * kMm);
    // -1 marks results not yet computed, so a test can tell a skipped write from a real one.
    for (const char* name :
         {"Albedo", "Sunlight IR Flux", "Sunlight Black Body Temperature", "Dark IR Flux",
          "Dark Black Body Temperature", "Earth Solar Flux", "Other Solar Flux"})
      Num(d, name, -1);
    for (std::string x : {"Earth", "Other"}) {
      Int(d, x + " Beta Specify Altitude Radius", 0);
      Num(d, x + " Beta Altitude", 400000 * kMm);
      Num(d, x + " Beta Radius", -1);
      Num(d, x + " Orbit Period", -1);
      // Menu 1 on item 0 and menu 2 on item 4 define the orbit by perigee altitude and
      // eccentricity. The item order is minimum altitude, minimum radius, maximum altitude,
      // maximum radius, eccentricity, period.
      Int(d, x + " Classical Specify Menu1", 0);
      Int(d, x + " Classical Specify Menu2", 4);
      for (int menu = 1; menu <= 2; ++menu)
        for (int item = 0; item < 6; ++item)
          Num(d, ClassicalMenuProperty(x, item, menu), item == 4 ? 0.1 : 500000 * kMm);
      // Perpendicular vectors together with options 4 and 5 pass the orientation check of Apply,
      // so a case fails only through its own edit.
      d.Vector(x + " Aim Vector", {0, 0, 1});
      d.Vector(x + " Align Vector", {1, 0, 0});
      Int(d, x + " Aim at", 4);
      Int(d, x + " Align with", 5);
      Int(d, x + " Angular Interval Method", 0);
      d.DoubleArray(x + " Angular Positions from Start Angle List", {});
      // Segment data exists twice: orbit types 0 and 1 use the plain group, the higher ones the
      // "Classical" group. Angles are in radians, so the preset segment runs from 0 to 1 rad.
      for (std::string group : {x, x + " Classical"}) {
        Int(d, group + " Segment Type", 0);
        d.Bool(group + " Match Start Time with End of a Parent Orbit", false);
        d.SsmoRef(group + " Parent Orbit", standin::EntityRef{});
        Num(d, group + " Start Time", 0);
        Int(d, group + " Start Angle Referenced from", 0);
        Num(d, group + " Start Angle", 0);
        Num(d, group + " End Angle", 1);
      }
    }
    // The inputs lead to different days, so the flux shows which one was used. The date 1 August
    // 2023 has 212 days before it (31+28+31+30+31+30+31), the day that Sun position 7 expects.
    for (std::string group : {"Beta", "Geostationary", "Classical"}) {
      Int(d, "Earth " + group + " Sun Position", 1);
      Num(d, "Earth " + group + " Solar Declination", 0.2);
      Num(d, "Earth " + group + " Sun Right Ascension", 1.0);
      Num(d, "Earth " + group + " Day Number", 200);
      d.DateTime("Earth " + group + " GMT Date", 2023, 8, 1);
    }
    Num(d, "Earth Classical Orbit Inclination", 98.19 * kPi / 180);
    return d;
  }
  int Update(standin::TableBuilder& d, const char* callback) {
    return UpdateOrbitDialog(Master(), "Orbit 1", Table(d), 0, callback);
  }
  int Apply(standin::TableBuilder& d) { return ApplyOrbit(Master(), "Orbit 1", Table(d), 0); }
  // Period in seconds of a circular orbit, 2 pi sqrt(r^3 / (g R^2)), with the radius in metres
  // although the dialogs hold millimetres. A radius of 6771000 gives about 5551 s. For an ellipse,
  // pass the semi-major axis.
  double Circular(double radius) {
    return 2 * kPi * std::sqrt(std::pow(radius, 3) / (9.798 * 6371000.0 * 6371000.0));
  }
};

TEST_F(OrbitDialogTest, PlanetChangeWritesThePlanetsDataInDialogUnits) {
  auto d = OrbitDialog(4, 3);  // Mars, sun and planet vectors: nothing to complete
  EXPECT_EQ(0, Update(d, "ModelingOrbitPlanet"));
  // The dialog was built with Earth's 86400, so this value must come from the planet's own row.
  EXPECT_EQ(88775, Number(d, "Planet Period"));
  EXPECT_NEAR(3390000 * kMm, Number(d, "Mean Radius"), 1e-6);
  EXPECT_NEAR(3.71 * kMm, Number(d, "Gravitational Constant"), 1e-9);
  EXPECT_EQ(0.25, Number(d, "Albedo"));
  EXPECT_NEAR(110.45, Number(d, "Sunlight IR Flux"), 1e-12);  // heat flux: the same in mm-kg-s
  EXPECT_NEAR(-63.05, Number(d, "Sunlight Black Body Temperature"), 1e-12);
  EXPECT_EQ(0, Number(d, "Dark IR Flux"));
  EXPECT_NEAR(589.2, Number(d, "Other Solar Flux"), 1e-12);
  // An out-of-range planet reads zeros, not outside the table.
  auto odd = OrbitDialog(-777777, 3);
  Update(odd, "ModelingOrbitPlanet");
  // The period started at 86400 and the flux at -1, so the zeros prove that both were written.
  EXPECT_EQ(0, Number(odd, "Planet Period"));
  EXPECT_EQ(0, Number(odd, "Other Solar Flux"));
}

TEST_F(OrbitDialogTest, SolarFluxOfTheSunPosition) {
  struct Case {
    int sunPosition;
    double day;
  } const cases[] = {{0, DayFromSolarDeclination(0.2)},
                     {1, 81},
                     {4, 354.75},
                     {5, DayFromSunRightAscension(1.0)},
                     {6, 200},
                     {7, 212},
                     {9, 185},
                     {12, 200}};
  for (const Case& c : cases) {
    auto d = OrbitDialog(2, 2);  // classical: the classical group
    d.Int("Earth Classical Sun Position", c.sunPosition);
    Update(d, "ModelingOrbitComputeSolarFlux");
    EXPECT_NEAR(SolarFluxForDay(c.day), Number(d, "Earth Solar Flux"), 1e-9) << c.sunPosition;
  }
  // Geostationary orbits read their own group.
  auto geo = OrbitDialog(2, 1);
  // The beta and classical groups keep position 1, which means day 81, so a flux for day 3 can
  // only come from the geostationary group.
  geo.Int("Earth Geostationary Sun Position", 8);
  Update(geo, "ModelingOrbitComputeSolarFlux");
  EXPECT_NEAR(SolarFluxForDay(3), Number(geo, "Earth Solar Flux"), 1e-9);
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(OrbitDialogTest, EmptySunPositionInputStopsOnlyTheButtonWithAMessage) {
  // Emptiness is applied while the properties are added, so the name is set before the build and
  // cleared right after it, or later dialogs would lack the property too.
  Empty({"Earth Beta Day Number"});
  auto d = OrbitDialog(2, 0);
  Empty({});
  d.Int("Earth Beta Sun Position", 6);
  Update(d, "ModelingOrbitComputeSolarFlux");
  EXPECT_THAT(Messages(), ElementsAre("Error: Day number is not defined."));
  EXPECT_EQ(-1, Number(d, "Earth Solar Flux"));
  // Removes the button's message, so that the silence of the planet change can be checked.
  host_.Recorder().Clear();
  Update(d, "ModelingOrbitPlanet");  // silent; the rest of the planet change runs
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_EQ(-1, Number(d, "Earth Solar Flux"));
  EXPECT_EQ(86400, Number(d, "Planet Period"));
}

TEST_F(OrbitDialogTest, ParameterChangeCompletesPlainOrbits) {
  // Geostationary: only the period, the planet's day.
  auto geo = OrbitDialog(2, 1);
  EXPECT_EQ(0, Update(geo, "ModelingOrbitEarthOrbitType"));
  EXPECT_THAT(Writes(), ElementsAre("Earth Orbit Period"));
  EXPECT_EQ(86400, Number(geo, "Earth Orbit Period"));

  // Beta orbit at 400 km: the radius and the circular period; the altitude as it was.
  auto beta = OrbitDialog(2, 0);
  Update(beta, "ModelingOrbitEarthBetaAltitude");
  // 6371 km mean radius plus 400 km altitude gives 6771 km.
  EXPECT_NEAR(6771000 * kMm, Number(beta, "Earth Beta Radius"), 1e-3);
  EXPECT_NEAR(400000 * kMm, Number(beta, "Earth Beta Altitude"), 1e-3);
  EXPECT_NEAR(Circular(6771000), Number(beta, "Earth Orbit Period"), 1e-6);

  // By radius on another planet.
  auto other = OrbitDialog(4, 0);
  // Selector value 1 makes the radius the input and the altitude the result: 7000 - 6371 = 629 km.
  other.Int("Other Beta Specify Altitude Radius", 1).Double("Other Beta Radius", 7000000 * kMm);
  Update(other, "ModelingOrbitOtherBetaRadius");
  EXPECT_NEAR(629000 * kMm, Number(other, "Other Beta Altitude"), 1e-3);
  // This callback is no planet change, so the dialog keeps Earth's radius and gravity under planet
  // 4, and Circular() with its Earth constants still applies.
  EXPECT_NEAR(Circular(7000000), Number(other, "Other Orbit Period"), 1e-6);
}

TEST_F(OrbitDialogTest, ParameterChangeCompletesClassicalOrbitsInBothMenus) {
  // Menu 1 perigee altitude 500 km, menu 2 eccentricity 0.1.
  auto d = OrbitDialog(2, 2);
  Update(d, "ModelingOrbitEarthClassicalMinimumAltitude1");
  // The apogee radius follows from ra = rp (1 + e) / (1 - e): 6871 km and 0.1 give about 8398 km.
  const double rp = 6871000, ra = rp * 1.1 / 0.9;
  // All six items must agree in both menus, whichever item each menu has selected, so switching a
  // selection later shows a consistent value.
  for (int menu = 1; menu <= 2; ++menu) {
    EXPECT_NEAR(rp * kMm, Number(d, ClassicalMenuProperty("Earth", 1, menu)), 1e-3) << menu;
    EXPECT_NEAR(ra * kMm, Number(d, ClassicalMenuProperty("Earth", 3, menu)), 1e-3) << menu;
    EXPECT_NEAR(500000 * kMm, Number(d, ClassicalMenuProperty("Earth", 0, menu)), 1e-3) << menu;
    EXPECT_NEAR((ra - 6371000) * kMm, Number(d, ClassicalMenuProperty("Earth", 2, menu)), 1e-3);
    EXPECT_NEAR(0.1, Number(d, ClassicalMenuProperty("Earth", 4, menu)), 1e-12);
    // The period depends on the semi-major axis, half the sum of both radii, here about 7634 km.
    EXPECT_NEAR(Circular((rp + ra) / 2), Number(d, ClassicalMenuProperty("Earth", 5, menu)), 1e-6);
  }
  EXPECT_NEAR(Circular((rp + ra) / 2), Number(d, "Earth Orbit Period"), 1e-6);

  // Both menus on the perigee (altitude and radius): nothing is written.
  host_.Recorder().Clear();
  auto same = OrbitDialog(2, 2);
  // Menu 1 stays on item 0, so altitude and radius both fix the perigee and nothing determines the
  // apogee.
  same.Int("Earth Classical Specify Menu2", 1);
  Update(same, "ModelingOrbitEarthClassicalMinimumRadius2");
  EXPECT_THAT(Writes(), IsEmpty());
  // Missing planet data: the completion does not run, silently.
  Empty({"Gravitational Constant"});
  auto noPlanet = OrbitDialog(2, 2);
  Empty({});
  Update(noPlanet, "ModelingOrbitPlanetGravity");
  EXPECT_THAT(Writes(), IsEmpty());
  EXPECT_THAT(Messages(), IsEmpty());
  // An unknown callback does nothing.
  Update(d, "ModelingOrbitSomethingElse");
  // The recorder was last cleared before the perigee pair, so this covers every update since then,
  // including the unknown callback on the first dialog.
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(OrbitDialogTest, ApplyRefusesWhatDoesNotDefineAnOrbit) {
  // Each edit breaks or changes one aspect of a valid dialog. A null message means that Apply must
  // return 0 and show nothing; otherwise it must return 1 with exactly that text.
  struct Case {
    const char* what;
    int planet, type;
    void (*edit)(standin::TableBuilder&);
    const char* message;
  } const cases[] = {
      {"aim 5 align 6", 2, 2,
       [](standin::TableBuilder& d) { d.Int("Earth Aim at", 5).Int("Earth Align with", 6); },
       "Error: Aim and align vector options are parallel."},
      {"parallel vectors", 4, 2,
       [](standin::TableBuilder& d) {
         // Opposite to the aim vector (0, 0, 1) and three times as long: neither sign nor length
         // keeps two vectors from counting as parallel.
         d.Vector("Other Align Vector", {0, 0, -3});
       },
       "Error: Aim and align vectors are parallel."},
      {"sun vectors skip the orientation", 2, 6,
       [](standin::TableBuilder& d) { d.Int("Earth Aim at", 1).Int("Earth Align with", 1); },
       nullptr},
      {"beta with equal menus", 2, 0,
       [](standin::TableBuilder& d) { d.Int("Earth Classical Specify Menu2", 0); },
       "Error: Invalid orbit parameter selections."},
      {"other planet, radius pair", 4, 2,
       [](standin::TableBuilder& d) {
         // Items 3 and 2 are the apogee's radius and altitude, one quantity given twice. Texts are
         // compared exactly, so the lower-case "invalid" for other planets differs from the Earth
         // message on purpose of the check.
         d.Int("Other Classical Specify Menu1", 3).Int("Other Classical Specify Menu2", 2);
       },
       "Error: invalid orbit parameter selections."},
      {"partial segment ends first", 2, 2,
       [](standin::TableBuilder& d) {
         // The start angle is 0 as well, so this shows that an equal end angle is refused, not
         // just a smaller one.
         d.Int("Earth Classical Segment Type", 1).Double("Earth Classical End Angle", 0);
       },
       "Error: Partial orbit end angle must be greater than start angle."},
      {"positions undefined", 2, 0,
       [](standin::TableBuilder& d) { d.Int("Earth Angular Interval Method", 1); },
       "Error: Angular positions from start angle undefined."},
      {"position past the segment", 2, 0,
       [](standin::TableBuilder& d) {
         // Segment type 1 limits positions to the range from start 0 to end 1, which 1.0001 just
         // exceeds.
         d.Int("Earth Angular Interval Method", 1).Int("Earth Segment Type", 1);
         d.DoubleArray("Earth Angular Positions from Start Angle List", {0, 1.0001});
       },
       "Error: Angular positions must be between start and end angles."},
      {"positions on the bounds", 2, 0,
       [](standin::TableBuilder& d) {
         // Both limits belong to the allowed range: 0 and 1 are accepted.
         d.Int("Earth Angular Interval Method", 1).Int("Earth Segment Type", 1);
         d.DoubleArray("Earth Angular Positions from Start Angle List", {0, 1});
       },
       nullptr},
      {"whole orbit range", 2, 0,
       [](standin::TableBuilder& d) {
         // The segment type stays 0, a whole orbit, so the end angle of 1 does not limit the list
         // and 6.28, just under 2 pi, passes.
         d.Int("Earth Angular Interval Method", 1);
         d.DoubleArray("Earth Angular Positions from Start Angle List", {6.28});
       },
       nullptr},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    auto d = OrbitDialog(c.planet, c.type);
    c.edit(d);
    EXPECT_EQ(c.message ? 1 : 0, Apply(d)) << c.what;
    if (c.message) {
      EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.what;
    } else {
      EXPECT_THAT(Messages(), IsEmpty()) << c.what;
    }
  }
  // Missing orbit parameters are reported at Apply.
  host_.Recorder().Clear();
  Empty({"Earth Beta Altitude"});
  auto beta = OrbitDialog(2, 0);
  Empty({});
  // An update skips incomplete input silently, but Apply has to refuse it with a message.
  EXPECT_EQ(1, Apply(beta));
  EXPECT_THAT(Messages(), ElementsAre("Error: Orbit parameters not fully defined."));
}

TEST_F(OrbitDialogTest, SunSynchronousInclinationOnlyWarns) {
  // a = 7078 km circular: 98.19 degrees precesses with the Sun; 90 does not.
  for (double degrees : {98.19, 90.0}) {
    host_.Recorder().Clear();
    auto d = OrbitDialog(2, 3);
    // Equal radii and zero eccentricity describe one circular orbit. The usual approximation cos i
    // = -(a / 12352 km)^3.5 gives about -0.1424 for 7078 km, hence 98.19 degrees.
    d.Double("Earth Classical Minimum Radius Menu1", 7078000 * kMm);
    d.Double("Earth Classical Maximum Radius Menu1", 7078000 * kMm);
    d.Double("Earth Classical Eccentricity Menu1", 0);
    d.Double("Earth Classical Orbit Inclination", degrees * kPi / 180);
    // Both inclinations are accepted; the wrong one adds a warning but does not block Apply.
    EXPECT_EQ(0, Apply(d)) << degrees;
    if (degrees == 90.0) {
      EXPECT_THAT(Messages(), ElementsAre("Warning: Orbit inclination must be close to 98.19 for "
                                          "sun-synchronous orbit"));
    } else {
      EXPECT_THAT(Messages(), IsEmpty());
    }
  }
}

// Adds a parent orbit object and a dialog segment that asks to start at the parent's end. The
// parent is circular, so elapsed time is proportional to the angle travelled.
class ParentOrbitTest : public OrbitDialogTest {
 protected:
  // A classical Earth parent on a circular orbit of radius r (lengths in mm).
  standin::SsmoBuilder Parent(double startDeg, double endDeg, int reference, double startTime = 0) {
    auto fem = host_.Build().Fem("/w/model.fem");
    auto p = fem.Ssmo(7, "Parent", "Orbit");
    p.Int("Planet", 2).Int("Earth Orbit Type", 2).Int("Other Orbit Type", 0);
    p.Double("Mean Radius", 6371000 * kMm).Double("Gravitational Constant", 9.798 * kMm);
    // Segment type 1 makes the parent a partial orbit, and reference 0 for its angles is one the
    // matching accepts; other tests change these to provoke a refusal.
    p.Int("Earth Classical Segment Type", 1).Int("Earth Classical Angles Referenced from", 0);
    p.Double("Earth Classical Start Angle", startDeg * kPi / 180);
    p.Double("Earth Classical End Angle", endDeg * kPi / 180);
    p.Double("Earth Classical Argument Perigee", 0);
    p.Int("Earth Classical Start Angle Referenced from", reference);
    p.Double("Earth Classical Start Time", startTime);
    p.Double("Earth Classical Minimum Radius Menu1", 7000000 * kMm);
    p.Double("Earth Classical Maximum Radius Menu1", 7000000 * kMm);
    // Keep this property last: the "no eccentricity" case sets it again and calls Unset, which, as
    // the support header describes it, marks the property added last.
    p.Double("Earth Classical Eccentricity Menu1", 0);
    return p;
  }
  standin::TableBuilder Segment(int type, const standin::SsmoBuilder& parent) {
    auto d = OrbitDialog(2, type);
    // Follows the same split as the dialog: types 0 and 1 keep their segment in the plain group,
    // the others in the classical one.
    const std::string group = type < 2 ? "Earth" : "Earth Classical";
    d.Int(group + " Segment Type", 1);
    d.Bool(group + " Match Start Time with End of a Parent Orbit", true);
    d.SsmoRef(group + " Parent Orbit", parent);
    return d;
  }
  // Period of the 7000 km parent, about 5835 s.
  double Period() { return Circular(7000000); }
};

TEST_F(ParentOrbitTest, SegmentStartsWhereItsParentEnds) {
  struct Case {
    const char* what;
    double startDeg, endDeg;
    double fractionOfPeriod;
  } const cases[] = {
      {"half an orbit", 0, 180, 0.5},
      {"upper half", 0, 200, 200.0 / 360},
      {"across the start", -30, 30, 60.0 / 360},
      {"second revolution", 0, 400, 400.0 / 360},
  };
  for (const Case& c : cases) {
    auto parent = Parent(c.startDeg, c.endDeg, 3, 100);
    auto d = Segment(2, parent);
    Update(d, "ModelingOrbitParentOrbit");
    // A circular orbit: the time is the angle's share of the period.
    EXPECT_NEAR(100 + c.fractionOfPeriod * Period(), Number(d, "Earth Classical Start Time"), 1e-6)
        << c.what;
    // The end angle is taken over unreduced: 400 degrees stays about 6.98 rad and is not wrapped
    // to 40 degrees.
    EXPECT_NEAR(c.endDeg * kPi / 180, Number(d, "Earth Classical Start Angle"), 1e-12) << c.what;
    EXPECT_EQ(3, Integer(d, "Earth Classical Start Angle Referenced from")) << c.what;
  }
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ParentOrbitTest, PlainSegmentTakesReferenceOneUnlessTheParentsIsTwo) {
  for (int reference : {0, 2, 4}) {
    auto d = Segment(0, Parent(0, 90, reference));
    Update(d, "ModelingOrbitParentOrbit");
    // A plain segment does not copy the parent's number as a classical one does: 2 becomes 0,
    // while 0 and 4 become 1.
    EXPECT_EQ(reference == 2 ? 0 : 1, Integer(d, "Earth Start Angle Referenced from")) << reference;
    EXPECT_EQ(1, Number(d, "Earth End Angle"));  // the segment's end is kept
  }
}

TEST_F(ParentOrbitTest, UnmatchableParentsShowOneMessageAndWriteNothing) {
  // The parent is matchable before the edit, so each message belongs to one broken condition. For
  // a parent on another planet the message names only the classical type, while for Earth it lists
  // four.
  struct Case {
    const char* what;
    void (*edit)(standin::SsmoBuilder&);
    const char* message;
  } const cases[] = {
      {"beta parent", [](standin::SsmoBuilder& p) { p.Int("Earth Orbit Type", 0); },
       "Error: Parent orbit must be classical, sun-synchronous, shuttle or molniya."},
      {"full orbit", [](standin::SsmoBuilder& p) { p.Int("Earth Classical Segment Type", 0); },
       "Error: Parent orbit segment must be partial orbit."},
      {"local noon",
       [](standin::SsmoBuilder& p) { p.Int("Earth Classical Angles Referenced from", 2); },
       "Error: Parent orbit segment must not be local noon or local midnight."},
      {"no eccentricity",
       [](standin::SsmoBuilder& p) { p.Double("Earth Classical Eccentricity Menu1", 0).Unset(); },
       "Error: Orbit parameters not fully defined."},
      {"other planet",
       [](standin::SsmoBuilder& p) { p.Int("Planet", 4).Int("Other Orbit Type", 0); },
       "Error: Parent orbit must be classical."},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    auto parent = Parent(0, 90, 3);
    c.edit(parent);
    // Built after the edit and with the match requested, so the update meets the altered parent.
    auto d = Segment(2, parent);
    Update(d, "ModelingOrbitParentOrbit");
    EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.what;
    // A refused match must leave the start time, angle and reference as they were, not partly
    // updated.
    EXPECT_THAT(Writes(), IsEmpty()) << c.what;
  }
  // No parent referenced, or no match asked for: nothing, silently.
  host_.Recorder().Clear();
  // The match is requested, but the parent reference is still the empty one from OrbitDialog.
  auto none = OrbitDialog(2, 2);
  none.Int("Earth Classical Segment Type", 1)
      .Bool("Earth Classical Match Start Time with End of a Parent Orbit", true);
  Update(none, "ModelingOrbitParentOrbit");
  // The opposite case: a valid parent is referenced, but the match flag is switched off again.
  auto unasked = Segment(2, Parent(0, 90, 3));
  unasked.Bool("Earth Classical Match Start Time with End of a Parent Orbit", false);
  Update(unasked, "ModelingOrbitParentOrbit");
  EXPECT_THAT(Messages(), IsEmpty());
  EXPECT_THAT(Writes(), IsEmpty());
}

}  // namespace
}  // namespace BrennVorn
