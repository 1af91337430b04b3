// The solar heating dialogs: Compute on the Earth and on other planets, and the
// Apply checks of orientation and partial days.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialogs/orbit/SolarHeatingDialogs.h"
#include "dialogs/orbit/SolarOrbitFormulas.h"
#include "tests/dialogs/orbit/DialogTestSupport.h"

namespace BrennVorn {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds a dialog table for each case, runs the Compute, planet or Apply callback on it and reads
// back the fields, the order of the writes and the messages. Expected values come from calling the
// formula functions directly, so these tests check which day is chosen and where results go, not
// the formulas themselves. EarthDialog fills a table that passes every Apply check, and
// SpaceDialog adds the fields for the other planets; a test then spoils only what it examines. The
// host's recorder gathers entries throughout a test, so it is cleared before a step whose messages
// or writes are compared.
class SolarHeatingTest : public DialogTest {
 protected:
  // An Earth site whose every input holds a value, Compute set to time of year t.
  standin::TableBuilder EarthDialog(int timeOfYear,
                                    const std::string& type = "All Elements Solar Heating") {
    auto d = host_.Build().Dialog(type);
    Int(d, "Earth Time of Year", timeOfYear);
    Num(d, "Earth Solar Declination", 0.2);
    Num(d, "Earth Sun Right Ascension", 1.0);
    Num(d, "Earth Day Number", 200);
    d.DateTime("Earth Date", 2023, 5, 1, 12);
    // The four results start at 0, so a value found afterwards must have been written by Compute.
    Num(d, "Earth Flux Value", 0);
    Num(d, "Earth Apparent Solar Radiation", 0);
    Num(d, "Earth Atmospheric Extinction Coefficient", 0);
    Num(d, "Earth Diffuse Sky Radiation Factor", 0);
    Int(d, "Earth Orientation Method", 0);
    // Perpendicular vectors, together with the differing options 0 and 2 below, pass the
    // orientation check.
    d.Vector("Earth Aim Vector", {0, 0, 1});
    d.Vector("Earth Align Vector", {1, 0, 0});
    Int(d, "Earth Aim at", 0);
    Int(d, "Earth Align with", 2);
    // Whole day, so the start and final values below are not compared. They are already in rising
    // order, 10 to 11 o'clock and 0.1 to 0.2, for tests that switch to a partial day.
    Int(d, "Earth Day Segment", 0);
    Int(d, "Earth Start Position", 0);
    Int(d, "Earth Final Position", 0);
    d.DateTime("Earth Start Position Time", 2023, 1, 1, 10);
    d.DateTime("Earth Final Position Time", 2023, 1, 1, 11);
    Num(d, "Earth Start Position Angle", 0.1);
    Num(d, "Earth Final Position Angle", 0.2);
    return d;
  }
  // Time of year 2 makes Compute use day 81 on the Earth. The result fields for other planets
  // start at -1, a value none of the tests expects to be written, so an untouched field can be
  // told from one filled with 0.
  standin::TableBuilder SpaceDialog(int planet) {
    auto d = EarthDialog(2, "All Elements Solar Heating Space");
    Int(d, "Planet", planet);
    Num(d, "Other Ground Surface Reflectance", -1);
    Num(d, "Other Clearness Factor", -1);
    Num(d, "Other Flux Value", -1);
    Num(d, "Other Apparent Solar Radiation", -1);
    Num(d, "Other Atmospheric Extinction Coefficient", -1);
    Num(d, "Other Diffuse Sky Radiation Factor", -1);
    Int(d, "Other Orientation Method", 0);
    d.Vector("Other Aim Vector", {0, 0, 1});
    d.Vector("Other Align Vector", {1, 0, 0});
    Int(d, "Other Aim at", 0);
    Int(d, "Other Align with", 2);
    Int(d, "Other Day Segment", 0);
    Num(d, "Other Start Angle from Midnight", 1);
    Num(d, "Other Final Angle from Midnight", 2);
    return d;
  }
  int Compute(standin::TableBuilder& d, const char* callback = "SolarHeatingCompute") {
    return ComputeSolarHeating(Master(), "Solar 1", Table(d), 0, callback);
  }
  // Compares all four results with the formulas for the given day, which is printed when a flux
  // check fails so the case can be found.
  void ExpectEarthValuesOfDay(const standin::TableBuilder& d, double day) {
    EXPECT_NEAR(SolarFluxForDay(day), Number(d, "Earth Flux Value"), 1e-9) << day;
    EXPECT_NEAR(ApparentSolarRadiationForDay(day), Number(d, "Earth Apparent Solar Radiation"),
                1e-9);
    EXPECT_NEAR(AtmosphericExtinctionForDay(day),
                Number(d, "Earth Atmospheric Extinction Coefficient"), 1e-12);
    EXPECT_NEAR(DiffuseSkyFactorForDay(day), Number(d, "Earth Diffuse Sky Radiation Factor"),
                1e-12);
  }
};

TEST_F(SolarHeatingTest, ComputeTakesTheDayOfTheChosenTimeOfYear) {
  // Days count from 0 at the start of 1 January: 1 May 2023 at noon has 31 + 28 + 31 + 30 = 120
  // whole days behind it, plus 0.5. Choices 2 to 5 lie a quarter of a 365-day year apart, 91.25
  // days, from 81 to 354.75.
  struct Case {
    int timeOfYear;
    double day;
  } const cases[] = {
      {0, 120.5},  // 1 May 12:00
      {1, DayFromSolarDeclination(0.2)},
      {2, 81},
      {3, 172.25},
      {4, 263.5},
      {5, 354.75},
      {6, 200},  // the day number as given
      {7, DayFromSunRightAscension(1.0)},
      {8, 3},
      {9, 185},
      {42, 200},  // unknown: the day number
  };
  for (const Case& c : cases) {
    auto d = EarthDialog(c.timeOfYear);
    EXPECT_EQ(0, Compute(d));
    ExpectEarthValuesOfDay(d, c.day);
  }
  EXPECT_THAT(Messages(), IsEmpty());
  // Flux, radiation, extinction, sky factor: the order of the writes.
  host_.Recorder().Clear();
  auto d = EarthDialog(2);
  Compute(d);
  EXPECT_THAT(Writes(), ElementsAre("Earth Flux Value", "Earth Apparent Solar Radiation",
                                    "Earth Atmospheric Extinction Coefficient",
                                    "Earth Diffuse Sky Radiation Factor"));
}

// Only the input that the chosen time of year reads is required. When it is empty one message
// appears and the callback still answers 0, so the absence of writes is what shows that it
// stopped.
TEST_F(SolarHeatingTest, ComputeStopsWhenTheChosenInputIsEmpty) {
  struct Case {
    int timeOfYear;
    const char* property;
    const char* message;
  } const cases[] = {
      {1, "Earth Solar Declination", "Error: Solar declination is not defined."},
      {6, "Earth Day Number", "Error: Day number is not defined."},
      {7, "Earth Sun Right Ascension", "Error: Sun right ascension is not defined."},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    // The empty field is named before the dialog is built; the other uses of Empty keep the same
    // order.
    Empty({c.property});
    auto d = EarthDialog(c.timeOfYear);
    EXPECT_EQ(0, Compute(d));
    EXPECT_THAT(Messages(), ElementsAre(c.message));
    EXPECT_THAT(Writes(), IsEmpty());
  }
  // By date, an empty day number does not matter; other callbacks do nothing.
  host_.Recorder().Clear();
  Empty({"Earth Day Number"});
  auto d = EarthDialog(0);
  Empty({});
  Compute(d);
  EXPECT_THAT(Messages(), IsEmpty());
  host_.Recorder().Clear();
  EXPECT_EQ(0, Compute(d, "SolarHeatingPlanet"));
  // Callback names are matched with their case, so this spelling does nothing.
  EXPECT_EQ(0, Compute(d, "solarheatingcompute"));
  EXPECT_THAT(Writes(), IsEmpty());
}

TEST_F(SolarHeatingTest, InchPoundHostGetsFluxesInItsUnitsAndCoefficientsAsTheyAre) {
  host_.Build().Services().EnglishUnits(true);
  auto d = EarthDialog(2);
  Compute(d);
  const double si = SolarFluxForDay(81);
  // The flux is expected in the host's units, reached by a conversion from system 0 to system 10
  // and a further division.
  const double expected = Brenn::UnitsConverter::Get().ConvertBetween(49, si, 0, 10) / 9331.79;
  EXPECT_NEAR(expected, Number(d, "Earth Flux Value"), 1e-12 * si);
  // Makes sure the units really differ; otherwise the check above could pass with no conversion at
  // all.
  EXPECT_NE(si, Number(d, "Earth Flux Value"));
  EXPECT_NEAR(AtmosphericExtinctionForDay(81),
              Number(d, "Earth Atmospheric Extinction Coefficient"), 1e-12);
  // The converter and the selector keep the dialog's setting.
  EXPECT_EQ(10, Brenn::UnitsConverter::Get().GetTargetSystem());
  // Both objects are shared through Get(), so a setting changed during Compute and not put back
  // would affect later conversions.
  EXPECT_EQ(2, Brenn::UnitSelector::Get().Value());
}

TEST_F(SolarHeatingTest, SpaceDialogFillsThePlanetsValues) {
  auto jupiter = SpaceDialog(5);
  EXPECT_EQ(0,
            UpdateSolarHeatingSpaceDialog(Master(), "S", Table(jupiter), 0, "SolarHeatingPlanet"));
  // Table values are copied without arithmetic, which allows exact comparison. For planet 5 the
  // apparent radiation equals the flux, 50.5, and extinction and sky factor are 0.
  EXPECT_EQ(0.343, Number(jupiter, "Other Ground Surface Reflectance"));
  EXPECT_EQ(1, Number(jupiter, "Other Clearness Factor"));
  EXPECT_EQ(50.5, Number(jupiter, "Other Flux Value"));
  EXPECT_EQ(50.5, Number(jupiter, "Other Apparent Solar Radiation"));
  EXPECT_EQ(0, Number(jupiter, "Other Atmospheric Extinction Coefficient"));
  EXPECT_EQ(0, Number(jupiter, "Other Diffuse Sky Radiation Factor"));

  // An empty planet number reads the zero row.
  Empty({"Planet"});
  auto empty = SpaceDialog(0);
  Empty({});
  UpdateSolarHeatingSpaceDialog(Master(), "S", Table(empty), 0, "SolarHeatingPlanet");
  EXPECT_EQ(0, Number(empty, "Other Ground Surface Reflectance"));
  EXPECT_EQ(0, Number(empty, "Other Flux Value"));

  // On the Earth a planet change writes nothing; Compute computes the Earth site.
  host_.Recorder().Clear();
  // Planet 2 is the Earth, whose values depend on the day and are therefore left to Compute.
  auto earth = SpaceDialog(2);
  UpdateSolarHeatingSpaceDialog(Master(), "S", Table(earth), 0, "SolarHeatingPlanet");
  EXPECT_THAT(Writes(), IsEmpty());
  UpdateSolarHeatingSpaceDialog(Master(), "S", Table(earth), 0, "SolarHeatingCompute");
  ExpectEarthValuesOfDay(earth, 81);
  // Compute on the Earth fills the Earth fields only, so this one keeps its starting -1.
  EXPECT_EQ(-1, Number(earth, "Other Flux Value"));
}

TEST_F(SolarHeatingTest, ApplyRefusesParallelOrientations) {
  // Each case spoils either the vectors or the options and leaves the other valid, so exactly one
  // message can appear. Besides equal options, 2 with 3 and 5 with 4 are refused, while 2 with 4
  // passes. In the last case the dot product is 0.9999939, about 6e-6 short of 1, and that is
  // already enough to be accepted.
  struct Case {
    const char* what;
    standin::V3 aim, align;
    int aimAt, alignWith;
    const char* message;  // nullptr: accepted
  } const cases[] = {
      {"opposite vectors",
       {0, 0, 1},
       {0, 0, -1},
       0,
       2,
       "Error: Aim and align vectors are parallel."},
      {"unnormalised dot 2",
       {0, 0, 2},
       {0, 1, 1},
       0,
       2,
       "Error: Aim and align vectors are parallel."},
      {"equal options",
       {0, 0, 1},
       {1, 0, 0},
       3,
       3,
       "Error: Aim and align vector options are parallel."},
      {"options 2 and 3",
       {0, 0, 1},
       {1, 0, 0},
       2,
       3,
       "Error: Aim and align vector options are parallel."},
      {"options 5 and 4",
       {0, 0, 1},
       {1, 0, 0},
       5,
       4,
       "Error: Aim and align vector options are parallel."},
      {"options 2 and 4", {0, 0, 1}, {1, 0, 0}, 2, 4, nullptr},
      {"0.2 degree apart", {0, 0, 1}, {0, 0.0034906514, 0.9999939077}, 0, 2, nullptr},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    auto d = EarthDialog(2);
    d.Vector("Earth Aim Vector", c.aim).Vector("Earth Align Vector", c.align);
    d.Int("Earth Aim at", c.aimAt).Int("Earth Align with", c.alignWith);
    // The message pointer also gives the expected answer: 1 with a message, 0 when it is null.
    EXPECT_EQ(c.message ? 1 : 0, ApplySolarHeating(Master(), "S", Table(d), 0)) << c.what;
    if (c.message) {
      EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.what;
    } else {
      EXPECT_THAT(Messages(), IsEmpty()) << c.what;
    }
  }
  // Another orientation method tests nothing.
  host_.Recorder().Clear();
  auto d = EarthDialog(2);
  // Equal options and a final time of 9 against a start of 10 would both be refused under method
  // 0. Method 1 skips the partial day check along with the orientation check.
  d.Int("Earth Orientation Method", 1).Int("Earth Aim at", 1).Int("Earth Align with", 1);
  d.Int("Earth Day Segment", 1).DateTime("Earth Final Position Time", 2023, 1, 1, 9);
  EXPECT_EQ(0, ApplySolarHeating(Master(), "S", Table(d), 0));
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(SolarHeatingTest, ApplyRefusesPartialDaysThatEndBeforeTheyStart) {
  // Mode 0 compares clock times and mode 2 compares angles, against the start of 10:00:00 or 0.1
  // set by EarthDialog. The final value must be strictly greater, so an equal one is refused. With
  // a time at one end and an angle at the other nothing is compared, and even a final angle of 0.0
  // passes.
  struct Case {
    const char* what;
    int startMode, finalMode;
    int finalHour, finalMinute, finalSecond;
    double finalAngle;
    const char* message;
  } const cases[] = {
      {"same time", 0, 0, 10, 0, 0, 0.2,
       "Error: Partial day final time must be greater than start."},
      {"one second later", 0, 0, 10, 0, 1, 0.2, nullptr},
      {"earlier minute", 0, 0, 9, 59, 59, 0.2,
       "Error: Partial day final time must be greater than start."},
      {"equal angles", 2, 2, 0, 0, 0, 0.1,
       "Error: Partial day final angle must be greater than start."},
      {"larger angle", 2, 2, 0, 0, 0, 0.2, nullptr},
      {"time then angle", 0, 2, 0, 0, 0, 0.0, nullptr},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    auto d = EarthDialog(2);
    d.Int("Earth Day Segment", 1)
        .Int("Earth Start Position", c.startMode)
        .Int("Earth Final Position", c.finalMode);
    // The date part is ignored: the final time is on an earlier day.
    d.DateTime("Earth Final Position Time", 2022, 1, 1, c.finalHour, c.finalMinute, c.finalSecond);
    d.Double("Earth Final Position Angle", c.finalAngle);
    EXPECT_EQ(c.message ? 1 : 0, ApplySolarHeating(Master(), "S", Table(d), 0)) << c.what;
    if (c.message) {
      EXPECT_THAT(Messages(), ElementsAre(c.message)) << c.what;
    }
  }
}

TEST_F(SolarHeatingTest, SpaceApplyTestsTheOtherSiteAwayFromTheEarth) {
  auto mars = SpaceDialog(4);
  mars.Int("Earth Aim at", 1).Int("Earth Align with", 1);  // the Earth site is not looked at
  EXPECT_EQ(0, ApplySolarHeatingSpace(Master(), "S", Table(mars), 0));
  // The final angle now equals the start angle of 1 from SpaceDialog, which is refused just as on
  // the Earth site.
  mars.Int("Other Day Segment", 1).Double("Other Final Angle from Midnight", 1);
  EXPECT_EQ(1, ApplySolarHeatingSpace(Master(), "S", Table(mars), 0));
  EXPECT_THAT(Messages(),
              ElementsAre("Error: Partial day final angle must be greater than start."));
  auto earth = SpaceDialog(2);
  // For planet 2 the Earth fields are the ones tested. The other site's fields are still valid
  // here, so the refusal can only come from aim option 1 with align option 0.
  earth.Int("Earth Aim at", 1).Int("Earth Align with", 0);
  EXPECT_EQ(1, ApplySolarHeatingSpace(Master(), "S", Table(earth), 0));
}

}  // namespace
}  // namespace BrennVorn
