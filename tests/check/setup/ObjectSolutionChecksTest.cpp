// The modeling-object, group and solution setup categories of the model setup check.
#include <string>
#include <vector>

#include "tests/check/setup/CheckFixture.h"

namespace BrennVorn {
namespace {

using check_test::CheckTest;
using check_test::kThermalFlowSolver;
using Lines = std::vector<std::string>;

// Tests the parts of the report on modeling objects, groups and the solution's own settings. A
// test creates objects or sets solution properties, runs the check and compares the category's
// messages with an exact list, so an extra finding fails as surely as a missing one. The models
// mostly have no mesh, and the errors this causes stay in the mesh category, out of the lists
// compared here. Tests that loop over cases clear the recorder and make the solution anew before
// each run.
class ObjectChecksTest : public CheckTest {
 protected:
  Lines ObjectFindings() { return Findings("Modeling Object Error Summary"); }
};

TEST_F(ObjectChecksTest, ControllerWithoutGroupRecordsNoId) {
  MakeSolution(kThermalFlowSolver, "Flow", "Advanced Flow");
  // The reference is present but empty, which is reported with the same message as a group that
  // has no elements.
  Sim().Ssmo(1, "Fan", "Fan Speed Controller").GroupRef("Temperature Sensor", standin::EntityRef());
  RunCheck();
  EXPECT_EQ(Lines{"There is no group or group without elements selected for Fan Speed Controller "
                  "= Fan"},
            ObjectFindings());
}

// "Sensed" is empty but used by the thermostat, so it is reported there, as an object finding, and
// left out of the group list. "Lonely A" and "Lonely B" share a single warning, one entry for each
// name, and "Full" is not listed.
TEST_F(ObjectChecksTest, EmptyGroupsAreReportedOnceUnlessReferenced) {
  Thermal();
  auto referenced = Fem().Group(3, "Sensed");
  Fem().Group(4, "Lonely A");
  Fem().Group(5, "Full").Elements({1});
  Fem().Group(6, "Lonely B");
  Sim().Ssmo(1, "Stat", "Thermostat").GroupRef("Sensor", referenced);
  RunCheck();
  EXPECT_EQ(Lines{"There is no group or group without elements selected for Thermostat = Stat"},
            ObjectFindings());
  const Lines expected = {
      "",
      "WARNING",
      "",
      "The followwing unreferenced groups are empty and will be ignored for the solution",
      "",
      "Lonely A",
      "Lonely B",
      ""};
  EXPECT_EQ(expected, Category("Group Error Summary"));
}

TEST_F(ObjectChecksTest, NoGroupHeadingWithoutEmptyGroups) {
  Thermal();
  Fem().Group(5, "Full").Elements({1});
  RunCheck();
  // The group category differs from the others: with nothing to report it leaves out its heading
  // as well, and prints no "No ..." line.
  EXPECT_EQ(0, CountListed("Group Error Summary\n==================="));
}

// The orbit has label 4 and names 4 as its parent, so the shortest possible circle, an object
// pointing at itself, must be found. The planet finding comes first and does not stop the parent
// from being examined.
TEST_F(ObjectChecksTest, OrbitPlanetModelAndItsOwnParent) {
  MakeSolution("VORN SKARN THERMAL", "Thermal", "Thermal");
  Sim()
      .Ssmo(4, "Leo", "Orbit")
      .Bool("Account for Planet", true)
      .Int("Radial Mesh Density", 1)
      .Int("Circumferential Mesh Density", 1)
      .Int("Planet", 2)
      .Int("Earth Orbit Type", 0)
      .Int("Earth Segment Type", 1)
      .Bool("Earth Match Start Time with End of a Parent Orbit", true)
      .Int("Earth Parent Orbit", 4);
  RunCheck();
  const Lines expected = {"Explicit planet model will not be used for Orbit = Leo",
                          "Circular dependence found for Orbit = Leo"};
  EXPECT_EQ(expected, ObjectFindings());
}

// Three objects are present, but the message names none of them and is given once for the whole
// model.
TEST_F(ObjectChecksTest, AdvancedOpticalPropertiesGiveOneFinding) {
  Thermal();
  Sim()
      .Ssmo(1, "A", "Advanced Optical Properties")
      .Int("Type", 0)
      .Int("Infrared Specify Method", 0);
  Sim()
      .Ssmo(2, "B", "Advanced Optical Properties")
      .Int("Type", 0)
      .Int("Infrared Specify Method", 1);
  Sim().Ssmo(3, "C", "Advanced Optical Properties").Int("Type", 2);
  RunCheck();
  EXPECT_EQ(Lines{"Some advanced thermo-optical properties are not supported for this solution"},
            ObjectFindings());
  // Shows that the finding is counted once too, not once for each object.
  EXPECT_EQ(2, errors_);  // the optical error and the missing mesh
}

// Gas 1 alone is not enough, so the first message appears although one gas is selected. The empty
// references for gases 3 to 5 add no message. Air, which has no properties here, does not pass as
// an ideal gas, and this is still tested after the first finding.
TEST_F(ObjectChecksTest, HomogeneousMixtureGases) {
  MakeSolution(kThermalFlowSolver, "Flow", "Advanced Flow");
  auto air = Material(1, "Air", "FluidMaterial");
  Sim()
      .Ssmo(1, "Mix", "Homogeneous Gas Mixture")
      .MaterialRef("Gas 1", air)
      .MaterialRef("Gas 2", standin::EntityRef())
      .MaterialRef("Gas 3", standin::EntityRef())
      .MaterialRef("Gas 4", standin::EntityRef())
      .MaterialRef("Gas 5", standin::EntityRef());
  RunCheck();
  const Lines expected = {"Gas 1 and Gas 2 must be selected for Homogeneous Gas Mixture = Mix",
                          "Some of the selected materials are not ideal gas for Homogeneous Gas "
                          "Mixture = Mix"};
  EXPECT_EQ(expected, ObjectFindings());
}

class SolutionChecksTest : public CheckTest {
 protected:
  Lines SolutionFindings() { return Findings("Solution Setup Error Summary"); }
};

// Tests both sides of the length limit: 1024 characters are accepted and 1025 refused. A location
// of length 0 has its own message, for a directory that was not specified.
TEST_F(SolutionChecksTest, RunDirectoryLength) {
  struct Case {
    std::size_t length;
    Lines findings;
  };
  const Case cases[] = {{0, {"Run directory not specified for solution"}},
                        {1024, {"No Solution Setup Errors"}},
                        {1025, {"Invalid run directory specified for solution"}}};
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal()
        .Int("Run Directory Options", 3)
        .Text("Run Directory Location", std::string(c.length, 'd'));
    RunCheck();
    EXPECT_EQ(c.findings, SolutionFindings()) << c.length;
  }
}

// The thermal step may be as long as the whole run but not longer: 50.0 passes against an end of
// 50 and 50.5 does not. The End Time of 10 is not used in these two cases, or 50.0 would fail as
// well. In the last case the minimum step, 2, is above the maximum, 1.
TEST_F(SolutionChecksTest, TransientThermalTimes) {
  struct Case {
    int end;
    int method;
    double step;
    double minimum;
    double maximum;
    Lines findings;
  };
  const Case cases[] = {
      // End from 10 cycles of 5 s: 50 s.
      {1, 1, 50.0, 1, 2, {"No Solution Setup Errors"}},
      {1, 1, 50.5, 1, 2, {"Invalid transient thermal solution time step specified"}},
      {0, 3, 1, 2, 1, {"Invalid transient minimum or maximum integration time step specified"}},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal()
        .Int("Solution Type", 1)
        .Int("End", c.end)
        .Double("End Time", 10)
        .Int("Maximum Number of Cycles", 10)
        .Double("Specify Cycle Period", 5)
        .Int("Thermal Time Step Method", c.method)
        .Double("Thermal Time Step", c.step)
        .Double("Minimum Time Step", c.minimum)
        .Double("Maximum Time Step", c.maximum);
    RunCheck();
    EXPECT_EQ(c.findings, SolutionFindings()) << c.step;
  }
}

// Both temperatures are 300, so equal limits are already invalid; the maximum must lie above the
// minimum.
TEST_F(SolutionChecksTest, RadiationBandsNeedIncreasingLimits) {
  Thermal("Advanced Thermal")
      .SolverParameters()
      .Int("Bands", 1)
      .Double("Maximum Black Body Temperature", 300)
      .Double("Minimum Black Body Temperature", 300);
  RunCheck();
  EXPECT_EQ(Lines{"Invalid radiation parameter black body temperatures specified"},
            SolutionFindings());
}

// The same two switches are off in both passes. The finding is expected only when Solution Type is
// 1; the other pass must report nothing.
TEST_F(SolutionChecksTest, CoupledSolutionWithBothPartsOff) {
  for (int transient : {0, 1}) {
    host_.Recorder().Clear();
    MakeSolution(kThermalFlowSolver, "Coupled Thermal-Flow", "Thermal-Flow")
        .Bool("Solve Thermal", false)
        .Bool("Solve Flow", false)
        .Int("Solution Type", transient);
    RunCheck();
    EXPECT_EQ(transient ? Lines{"Both thermal and flow solutions are inactive"}
                        : Lines{"No Solution Setup Errors"},
              SolutionFindings());
  }
}

TEST_F(SolutionChecksTest, MappingNeedsItsResultsFile) {
  MakeSolution(kThermalFlowSolver, "Mapping", "Mapping")
      .Text("Model Results File", "")
      .Int("Run Directory", 1);
  // Run in mode 1, where the fault and its remedy form one entry with a line break inside, so the
  // list has a single element.
  RunCheck(0, 1);
  const Lines expected = {
      "Source model results file name not specified.\nSpecify a valid file name for mapping to be "
      "performed."};
  EXPECT_EQ(expected, SolutionFindings());
}

// The model contains no orbit at all, so neither option has a full orbit to refer to. The end time
// and the result time are judged separately, and both are reported, in that order.
TEST_F(SolutionChecksTest, SkarnOrbitPeriodOptionsNeedASingleFullOrbit) {
  MakeSolution("VORN SKARN THERMAL", "Thermal", "Thermal")
      .Int("Solution Type", 1)
      .Int("End Jex Space", 1)
      .Int("Orbit Results Type", 1);
  RunCheck();
  const Lines expected = {"Invalid end time option specified for solution",
                          "Invalid result time option specified for solution"};
  EXPECT_EQ(expected, SolutionFindings());
}

// The interval must fit into the articulation time: 20 in 10 is reported, while 10 in 10 passes
// because equal values are allowed. An end time of 0 leaves no room for an interval of 1.
TEST_F(SolutionChecksTest, ArticulationTimes) {
  struct Case {
    double end;
    double interval;
    bool reported;
  };
  const Case cases[] = {{10, 20, true}, {10, 10, false}, {0, 1, true}};
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal("Advanced Thermal")
        .Int("Solution Type", 1)
        .Double("Articulation End Time", c.end)
        .Double("Articulation Calculation Interval", c.interval);
    // Adds an articulation to the solution, so that there is one for the times to apply to; this
    // is done again for each case because each case makes its own solution.
    Solution().Lbc(3, "Hinge", "Articulation").Int("Joint", 0);
    RunCheck();
    EXPECT_EQ(c.reported ? Lines{"Invalid articulation times specified for solution"}
                         : Lines{"No Solution Setup Errors"},
              SolutionFindings())
        << c.end << " " << c.interval;
  }
}

}  // namespace
}  // namespace BrennVorn
