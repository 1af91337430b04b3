// The solution conversion: solver families, control-record properties and the
// objects each solution uses.
#include <gtest/gtest.h>

#include "ConvertSupport.h"
#include "foundation/core/OptionMap.h"
#include "tests/unv/reader/UnvTestSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;

namespace {

// Builds small source models around one or more studies, converts them, and checks the resulting
// solution records. A study drives everything: without one no solution appears, and control
// records are stored under the study's id. The solver family comes from the global solverType
// option together with the axisymmetric import flag, and it affects which loads get attached.
// Options, flags and records must therefore be set before Run. Results are split over two property
// bags, so a check has to read the right one.
class UnvConvertSolution : public ::testing::Test {
 protected:
  // OptionMap is a shared instance that outlives the fixture, so a solver type set by one test
  // would otherwise carry over into the next.
  void TearDown() override { Brenn::OptionMap::Instance().SetString("solverType", ""); }

  int Run() { return converter_.Convert(unv_, model_); }

  // Each entity reference is a pair of kind and id, as in {56, 3}. With all set to true the list
  // can stay empty.
  void AddStudy(int id, bool all = false,
                const std::vector<Brenn::CJEXStudySetup::EntityRef>& entities = {}) {
    Brenn::CJEXStudySetup study(id, "study" + std::to_string(id), 1);
    study.SetAllEntities(all);
    study.SetEntities(entities);
    unv_.studies.insert(study);
  }

  // The tests pass kind 5, which the conversion places in the temperatures collection under the
  // same id.
  void AddThermalBc(int id, int kind) {
    Brenn::CJEXThermalBc bc(id, "bc");
    bc.SetInteger(0, kind);
    bc.SetInteger(2, 1);
    unv_.thermalBcs.insert(bc);
  }

  Brenn::UnvModel unv_;
  HostModel model_;
  UnvConverter converter_;
};

TEST_F(UnvConvertSolution, NoStudiesNoSolution) {
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(model_.solutions.empty());
}

TEST_F(UnvConvertSolution, StudyWithoutControlsHasOnlyItsOwnProperties) {
  Brenn::CJEXStudySetup study(1, "bare", 1);
  study.SetHasIncludeFile(true);
  study.SetIncludeFile("extra.inc");
  unv_.studies.insert(study);
  Brenn::CJEXRadiationRequest first(1, "r1");
  Brenn::CJEXRadiationRequest second(2, "r2");
  second.SetInteger(5, 1);
  unv_.radiationRequests = {first, second};
  Run();
  ASSERT_EQ(model_.solutions.size(), 1u);
  const SolutionRecord& s = *model_.solutions.begin();
  EXPECT_EQ(s.GetTypeName(), "Complete");
  EXPECT_EQ(s.GetSolverName(), "VORN THERMAL / FLOW");
  EXPECT_EQ(Int(s.Properties(), "Run Directory Options"), 2);
  EXPECT_EQ(s.Properties().Strings().at("Select File"), "extra.inc");
  // The run directory option is the one integer expected, which proves that absent control records
  // add no defaults to this bag.
  EXPECT_EQ(s.Properties().Ints().size(), 1u);
  EXPECT_EQ(s.Properties().Doubles().size(), 0u);
  EXPECT_FALSE(s.Properties2().Bools().at(
      "Ignore specular and transparent effects for radiation request calculations"));
  EXPECT_TRUE(s.LoadIds().empty());
}

TEST_F(UnvConvertSolution, AxisymmetricFamilyWinsAndAttachesEveryObject) {
  // The option asks for the Skarn family while the axisymmetric flag is also set; the type name
  // below shows that the flag takes precedence.
  Brenn::OptionMap::Instance().SetString("solverType", "VORN SKARN THERMAL");
  unv_.elements = {Element(1, 81, 0, 1, {1, 2, 3})};
  converter_.SetAxisymmetricImport(true);
  AddThermalBc(3, 5);
  AddStudy(1, true);
  Run();
  const SolutionRecord& s = *model_.solutions.begin();
  EXPECT_EQ(s.GetTypeName(), "Advanced Axisymmetric Thermal");
  EXPECT_EQ(s.GetAnalysisName(), "Axisymmetric Thermal");
  // Loads are compared by address, so the solution must point at the very entity held in the
  // model, not at an equal copy.
  EXPECT_EQ(s.LoadIds(), (std::vector<const HostEntity*>{&ById(model_.temperatures, 3)}));
}

TEST_F(UnvConvertSolution, SkarnFamilyFiltersTheStudyEntities) {
  Brenn::OptionMap::Instance().SetString("solverType", "VORN SKARN THERMAL");
  AddThermalBc(3, 5);
  AddThermalBc(4, 5);
  // Of the three references only {56, 3} gives a load: condition 4 is listed under kind 207
  // instead of 56, and no condition 9 exists.
  AddStudy(1, false, {{56, 3}, {207, 4}, {56, 9}});
  Run();
  const SolutionRecord& s = *model_.solutions.begin();
  EXPECT_EQ(s.GetTypeName(), "Skarn Thermal");
  EXPECT_EQ(s.GetSolverName(), "VORN SKARN THERMAL");
  EXPECT_EQ(s.LoadIds(), (std::vector<const HostEntity*>{&ById(model_.temperatures, 3)}));

  std::set<int> skarn;
  std::set<int> tolvar;
  AddSkarnLoadKinds(skarn);
  AddTolvarLoadKinds(tolvar);
  // Sets drop duplicates, so these are counts of distinct kinds. Adding or removing a kind in
  // either list means updating the number here.
  EXPECT_EQ(skarn.size(), 34u);
  EXPECT_EQ(tolvar.size(), 46u);
}

TEST_F(UnvConvertSolution, ControlRecordsFillBothBags) {
  AddStudy(1);
  Brenn::CJEXSolverControl solver(1);
  solver.SetInteger(0, 1);  // steady
  solver.SetDouble(0, 5.0);
  // The key is the study id; the other control records below use the same key 1 to belong to this
  // study.
  unv_.solverControls.emplace(1, solver);
  Brenn::CJEXSteadyState steady(1);
  steady.SetInteger(5, 2);
  steady.SetDouble(3, 0.7);
  unv_.steadyStates.emplace(1, steady);
  Brenn::CJEXTransientState transient(1);
  transient.SetInteger(1, 3);
  transient.SetInteger(14, 4);
  unv_.transientStates.emplace(1, transient);
  Brenn::CJEXAmbientConditions ambient(1);
  ambient.SetDouble(4, 90.0);
  unv_.ambientConditions.emplace(1, ambient);
  Brenn::CJEXResultsRecovery recovery(1);
  recovery.SetInteger(0, 1);
  unv_.resultsRecoveries.emplace(1, recovery);
  // The capture has to exist before Run, or the message about the step count would be missed.
  UnvTest::LogCapture log;
  Run();

  const SolutionRecord& s = *model_.solutions.begin();
  const PropertyBag& b1 = s.Properties();
  EXPECT_EQ(Int(b1, "Solution Type"), 0);
  EXPECT_EQ(Int(b1, "Viscous Model"), 3);  // from the steady state, not the transient
  EXPECT_DOUBLE_EQ(Double(b1, "Start Time"), 5.0);
  // Steady solutions carry a start time but no end time, even though a transient record is
  // present.
  EXPECT_EQ(b1.Doubles().count("End Time"), 0u);
  EXPECT_EQ(Int(b1, "Thermal Time Step Method"), 0);
  EXPECT_EQ(Int(b1, "Thermal Number of Steps"), 100);
  EXPECT_NE(log.Text().find("Setting number of time steps to 100\n"), std::string::npos);
  // An angle of 90 becomes the unit x vector. The comparison is exact, so a tiny rounding
  // remainder in the zero components would fail it.
  EXPECT_EQ(b1.DoubleArrays().at("Gravity Direction").values, (std::vector<double>{1, 0, 0}));
  EXPECT_TRUE(b1.Bools().at("Temperatures"));
  EXPECT_EQ(Int(b1, "Temperature Results Location"), 1);
  EXPECT_FALSE(b1.Bools().at("Conductive Fluxes"));
  // A result that is switched off gets its false flag but no location entry, unlike the
  // temperatures above.
  EXPECT_EQ(b1.Ints().count("Conductive Fluxes Results Location"), 0u);
  EXPECT_DOUBLE_EQ(Double(s.Properties2(), "Relaxation Factor"), 0.7);
}

TEST_F(UnvConvertSolution, GebhartRadiationAddsOneParametersObjectPerStudy) {
  for (int id : {1, 2}) {
    AddStudy(id);
    Brenn::CJEXRadiationControl radiation(id);
    radiation.SetInteger(0, 2);
    unv_.radiationControls.emplace(id, radiation);
  }
  Run();
  ASSERT_EQ(model_.advancedParameters.size(), 2u);
  EXPECT_EQ(ById(model_.advancedParameters, 1).GetName(), "ENABLE_GEBHART");
  // Study 2 refers to parameters object 2, not to the one made for study 1. With ids 1 and 2 used,
  // the next free id is 3.
  EXPECT_EQ(ById(model_.solutions, 2).Properties().IntArrays().at("Advanced Parameters").values,
            (std::vector<int>{2}));
  EXPECT_EQ(model_.nextObjectId, 3);
}

}  // namespace
