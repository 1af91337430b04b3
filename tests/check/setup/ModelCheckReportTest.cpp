// The model setup check's driver, report form and solution context.
#include <string>
#include <vector>

#include "tests/check/setup/CheckFixture.h"

namespace BrennVorn {
namespace {

using check_test::CheckTest;

// Tests the check as a whole: the order and layout of its report, its return value and counts, the
// solution context it works out, and how messages are filled in and translated. Expected headings
// come from a helper that underlines the text with as many equals signs as it has characters and
// keeps both lines in one listing entry. RunCheck leaves its results in the fixture, namely the
// listing, the warning and error counts, the solution kinds and the context switches, and the
// tests read them afterwards. A check that completes returns 0 even if it found errors; -1 means
// that a category could not be carried out.
std::string Heading(const std::string& text) { return text + "\n" + std::string(text.size(), '='); }

class ModelCheckReportTest : public CheckTest {};

// Pins the order of the categories and the blank entries around each severity word and message. A
// category without findings prints its "No ..." line instead. No group heading appears, as the
// model has no empty group.
TEST_F(ModelCheckReportTest, EmptyThermalModelGivesTheWholeReport) {
  Thermal();
  EXPECT_EQ(0, RunCheck());
  const std::vector<std::string> expected = {Heading("Mesh Error Summary"),
                                             "",
                                             "ERROR",
                                             "",
                                             "There is no mesh in model to perform solution",
                                             "",
                                             Heading("Modeling Object Error Summary"),
                                             "",
                                             "No Modeling Object Errors",
                                             "",
                                             Heading("Load and Constraint Error Summary"),
                                             "",
                                             "WARNING",
                                             "",
                                             "There is no load or constraint applied to the model",
                                             "",
                                             Heading("Material Error Summary"),
                                             "",
                                             "No Material Errors",
                                             "",
                                             Heading("Solution Setup Error Summary"),
                                             "",
                                             "No Solution Setup Errors",
                                             ""};
  EXPECT_EQ(expected, Listing());
  EXPECT_EQ(1, warnings_);
  EXPECT_EQ(1, errors_);
}

// Modes 2 and 3 print the same short text here. Mode 1 ends the message with a full stop and adds
// the advice as a separate entry.
TEST_F(ModelCheckReportTest, FlagsAndModeChooseWhatIsPrinted) {
  struct Case {
    int flags;
    int mode;
    std::vector<std::string> meshLines;
  };
  const Case cases[] = {
      {0, 2, {"", "ERROR", "", "There is no mesh in model to perform solution", ""}},
      {0, 3, {"", "ERROR", "", "There is no mesh in model to perform solution", ""}},
      {0,
       1,
       {"", "ERROR", "", "There is no mesh in model to perform solution.",
        "Create valid mesh for thermal solution.", ""}},
      // Reporting off: nothing of the finding is printed, yet it is counted.
      {1, 1, {""}},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    Thermal();
    EXPECT_EQ(0, RunCheck(c.flags, c.mode));
    EXPECT_EQ(c.meshLines, Category("Mesh Error Summary")) << c.flags << " " << c.mode;
    // The counts are compared for each case, so they must not depend on the form of the report.
    // The warning is the one for a model without loads.
    EXPECT_EQ(1, errors_);
    EXPECT_EQ(1, warnings_);
    EXPECT_TRUE(Listed("No Solution Setup Errors"));
  }
}

TEST_F(ModelCheckReportTest, CallersCountsAreTheStartingPoint) {
  Thermal();
  // Starts from 2 warnings and 5 errors. The run adds one of each, the missing load and the
  // missing mesh, which gives 3 and 6.
  EXPECT_EQ(0, RunCheck(0, 2, 2, 5));
  EXPECT_EQ(3, warnings_);
  EXPECT_EQ(6, errors_);
  // The no-errors lines compare with the counts at each category's start.
  EXPECT_TRUE(Listed("No Material Errors"));
}

// The conflict ends the run inside the mesh category: no later heading is printed, and neither the
// missing mesh nor the missing load is reported or counted. The pending update is tested before
// the conflicts, so its warning still appears.
TEST_F(ModelCheckReportTest, LabelConflictsStopTheCheck) {
  Thermal();
  Fem().LabelConflicts().UpdatePending();
  EXPECT_EQ(0, RunCheck());
  const std::vector<std::string> expected = {Heading("Mesh Error Summary"),
                                             "",
                                             "WARNING",
                                             "",
                                             "There is a model update pending",
                                             "",
                                             "ERROR",
                                             "",
                                             "Assembly mesh node or element label conflicts exist",
                                             ""};
  EXPECT_EQ(expected, Listing());
  EXPECT_EQ(1, warnings_);
  EXPECT_EQ(1, errors_);
}

TEST_F(ModelCheckReportTest, AFailingCategoryIsReportedAndTheOthersRun) {
  Thermal();
  // A thermostat without its "Sensor" property cannot be checked.
  Sim().Ssmo(1, "Stat", "Thermostat");
  // The failure is confined to its category: its message becomes part of that category's report,
  // the later categories still print theirs, and only the return value of -1 tells the caller that
  // the result is incomplete.
  EXPECT_EQ(-1, RunCheck());
  const std::vector<std::string> expected = {
      "", "INTERNAL ERROR",
      "", "Could not complete modeling object model setup check operation",
      "", "Unknown Property \"Sensor\"",
      ""};
  EXPECT_EQ(expected, Category("Modeling Object Error Summary"));
  EXPECT_TRUE(Listed(Heading("Load and Constraint Error Summary")));
  EXPECT_TRUE(Listed("No Solution Setup Errors"));
}

TEST_F(ModelCheckReportTest, WithoutAnActiveSolutionTheSolutionCategorySaysSo) {
  // Without an active solution there is nothing to check the model against:
  // one error in the solution category, no internal error; the meshes are
  // still checked.
  Fem();
  // Called only to have the part in place; no solution is made in it.
  Sim();
  EXPECT_EQ(0, RunCheck());
  EXPECT_EQ(2, errors_);  // no solution, no mesh
  EXPECT_FALSE(Listed("INTERNAL ERROR"));
  EXPECT_TRUE(Listed("There is no active solution to check the model against"));
  EXPECT_TRUE(Listed("There is no mesh in model to perform solution"));
}

// The three expected numbers are the kinds found for the solver, the analysis and the solution
// type, in that order. For example, "VORN THERMAL / FLOW" with Flow and Advanced Flow gives 1, 2,
// 4. The Mapping and Skarn rows show that the type text is not looked at there.
TEST_F(ModelCheckReportTest, SolutionKindsAndSwitches) {
  using Context = ModelCheckReport::Context;
  struct Case {
    const char* solver;
    const char* analysis;
    const char* type;
    std::vector<int> kinds;
    // Pointer to the one context switch that must be on; null where the names are not recognised
    // and no switch is tested. The last two rows do this: lower case matches no solver, which
    // leaves all three kinds at 0, and a Thermal type under Flow leaves only the third at 0.
    bool Context::*on;
  };
  const Case cases[] = {
      {"VORN THERMAL / FLOW", "Thermal", "Advanced Thermal", {1, 1, 2}, &Context::advancedThermal},
      {"VORN THERMAL / FLOW", "Flow", "Advanced Flow", {1, 2, 4}, &Context::advancedFlow},
      {"VORN THERMAL / FLOW",
       "Coupled Thermal-Flow",
       "Complete",
       {1, 3, 7},
       &Context::orbitalThermal},
      {"VORN THERMAL / FLOW",
       "Axisymmetric Thermal",
       "Axisymmetric Thermal",
       {1, 4, 8},
       &Context::axisymmetric},
      {"VORN THERMAL / FLOW", "Mapping", "anything", {1, 5, 10}, &Context::flowMapping},
      {"VORN SKARN THERMAL", "Thermal", "whatever", {2, 1, 1}, &Context::orbitalThermal},
      {"VORN TOLVAR COOLING",
       "Coupled Thermal-Flow",
       "Tolvar Cooling",
       {3, 3, 5},
       &Context::coolingFlow},
      {"VORN TOLVAR COOLING", "Mapping", "x", {3, 5, 10}, &Context::mapping},
      {"vorn thermal / flow", "Thermal", "Thermal", {0, 0, 0}, nullptr},
      {"VORN THERMAL / FLOW", "Flow", "Thermal", {1, 2, 0}, nullptr},
  };
  for (const Case& c : cases) {
    MakeSolution(c.solver, c.analysis, c.type);
    RunCheck();
    EXPECT_EQ(c.kinds, kinds_) << c.solver << " " << c.analysis << " " << c.type;
    if (c.on != nullptr) {
      EXPECT_TRUE(context_.*c.on) << c.type;
    }
  }
}

// The type text matches no known type, so the advanced and orbital switches must come from the
// solver itself.
TEST_F(ModelCheckReportTest, SkarnThermalIsAdvancedAndOrbital) {
  MakeSolution("VORN SKARN THERMAL", "Thermal", "Anything");
  RunCheck();
  EXPECT_TRUE(context_.thermal);
  EXPECT_TRUE(context_.advancedThermal);
  EXPECT_TRUE(context_.orbitalThermal);
  EXPECT_FALSE(context_.flow);
}

// Turning Solve Thermal off also clears the advanced thermal switch, although the type is an
// advanced one. Solve Flow is not set and the flow side stays on.
TEST_F(ModelCheckReportTest, CoupledSwitchesFollowSolveThermalAndSolveFlow) {
  MakeSolution(check_test::kThermalFlowSolver, "Coupled Thermal-Flow", "Advanced Thermal-Flow")
      .Bool("Solve Thermal", false)
      .Bool("Buoyancy", true);
  RunCheck();
  EXPECT_FALSE(context_.thermal);
  EXPECT_FALSE(context_.advancedThermal);
  EXPECT_TRUE(context_.flow);
  EXPECT_TRUE(context_.advancedFlow);
  EXPECT_TRUE(context_.buoyancy);
}

// With no arguments the text is returned as it is, so "%s" survives. Long results are cut to 1023
// characters: "Mesh = " takes 7, which leaves room for 1016 of the 2000 letters.
TEST(ComposeTest, FillsPlaceholdersAndCutsLongLines) {
  EXPECT_EQ("a x b 7 %", ModelCheckReport::Compose("a %s b %d %%", {"x", "7"}));
  EXPECT_EQ("plain %s", ModelCheckReport::Compose("plain %s", {}));
  const std::string line = ModelCheckReport::Compose("Mesh = %s", {std::string(2000, 'm')});
  EXPECT_EQ(1023u, line.size());
  EXPECT_EQ("Mesh = mmm", line.substr(0, 10));
}

TEST_F(ModelCheckReportTest, TranslationsAreUsedWhenTheirPlaceholdersMatch) {
  // The heading is looked up together with its underline, as one text, so the translation brings
  // an underline of its own length. Messages are looked up before their placeholders are filled.
  host_.Build()
      .Services()
      .Translate("There is no mesh in model to perform solution", "Kein Netz")
      .Translate("Mesh Error Summary\n==================", "Netzfehler\n==========")
      .Translate("There is no material assigned to mesh = %s for thermal or flow calculation",
                 "Kein Material im Netz %s");
  Thermal();
  SolidMesh(standin::EntityRef());
  EXPECT_EQ(0, RunCheck());
  EXPECT_TRUE(Listed("Netzfehler\n=========="));
  EXPECT_TRUE(Listed("Kein Material im Netz bricks"));
  EXPECT_FALSE(Listed("Kein Netz"));  // a mesh exists

  // A translation that would read an integer where a text is passed is not used.
  host_.Build().Services().Translate(
      "There is no material assigned to mesh = %s for thermal or flow calculation",
      "Kein Material im Netz %d");
  // Without this the lines of the first run would still be listed. The second run must fall back
  // to the untranslated message, with the mesh name filled in.
  host_.Recorder().Clear();
  EXPECT_EQ(0, RunCheck());
  EXPECT_TRUE(
      Listed("There is no material assigned to mesh = bricks for thermal or flow calculation"));
}

}  // namespace
}  // namespace BrennVorn
