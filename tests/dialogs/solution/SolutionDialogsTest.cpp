#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/solution/SolutionDialogs.h"
#include "dialogs/solution/SolutionFixture.h"
#include "dialogs/solution/SolutionTypes.h"

namespace {

using standin::TableBuilder;

// The expected lists in the tests follow this order, for example "kg" for Mass at index 0 and
// "Watt" for Power at index 3, so a name that is added or moved here must be changed there too.
const char* const kUnitNames[] = {"Mass",      "Length",  "Time",          "Power",
                                  "Heat Flux", "Energy",  "Velocity",      "Pressure",
                                  "Viscosity", "Density", "Specific Heat", "Force"};

// Every option of the type's groups, as its dialog has them.
void AddResultsOptions(TableBuilder& dialog, const BrennVorn::SolutionTypeConfig& type,
                       bool value) {
  // The filter by the flags of each use decides which options exist in the dialog, so one group
  // can give different types different sets. Uses without a group are skipped.
  for (const BrennVorn::GroupUse& use : type.groups) {
    if (use.group == nullptr) continue;
    for (std::size_t i = 0; i < use.group->count; ++i) {
      if (BrennVorn::IsIncluded(use.group->options[i], use.flags)) {
        dialog.Bool(use.group->options[i].name, value);
      }
    }
  }
}

class SolutionDialogsTest : public SolutionDialogTest {
 protected:
  // The unit-system value unset when `unset`.
  TableBuilder UnitsDialog(int system, bool unset = false) {
    TableBuilder dialog = Dialog("thermal_neutral");
    // The names start empty, so a text found later was put there by the handler.
    for (const char* name : kUnitNames) dialog.Text(name, "");
    dialog.Int("Solve-Time Units", system);
    // This hits the unit system, which must therefore stay the property added last.
    if (unset) dialog.Unset();
    return dialog;
  }
  std::vector<std::string> UnitTexts(const TableBuilder& dialog) {
    std::vector<std::string> texts;
    for (const char* name : kUnitNames) texts.push_back(Prop(dialog, name).Text());
    return texts;
  }
};

TEST_F(SolutionDialogsTest, CreateWritesTheUnitNamesOfTheSolveTimeSystem) {
  TableBuilder meters = UnitsDialog(0);
  EXPECT_EQ(0, BrennVorn::CreateSolutionDialog(Master(), "Solution 1", Table(meters), 0));
  EXPECT_EQ((std::vector<std::string>{"kg", "m", "second", "Watt", "W/m^2", "Joule", "m/s", "N/m^2",
                                      "N-s/m^2", "kg/m^3", "J/kg-C", "N"}),
            UnitTexts(meters));

  TableBuilder unset = UnitsDialog(0, true);
  // Without this the writes of the first dialog would still be on record, and the check for no
  // writes would fail.
  host_.Recorder().Clear();
  EXPECT_EQ(0, BrennVorn::CreateSolutionDialog(Master(), "Solution 1", Table(unset), 0));
  EXPECT_TRUE(Writes().empty());
  // A system number without unit names, here 10, is accepted with 0 and changes nothing, just like
  // an unset one.
  EXPECT_EQ(0, Update(UnitsDialog(10), "SolutionUnitsInformation"));
  EXPECT_TRUE(Writes().empty());
}

TEST_F(SolutionDialogsTest, SystemNineFollowsTheHostUnits) {
  TableBuilder inch = UnitsDialog(6);
  Update(inch, "SolutionUnitsInformation");
  // The host's setting has to be in place before the event, since system 9 takes its names from
  // it: the names of system 6 for English units, and the millimetre set below otherwise.
  host_.Build().Services().EnglishUnits(true);
  TableBuilder hostInch = UnitsDialog(9);
  Update(hostInch, "SolutionUnitsInformation");
  EXPECT_EQ(UnitTexts(inch), UnitTexts(hostInch));
  // If neither event wrote anything, both lists would hold empty texts and still be equal. This
  // fixed name rules that out.
  EXPECT_EQ("lbf", Prop(hostInch, "Force").Text());

  host_.Build().Services().EnglishUnits(false);
  TableBuilder micro = UnitsDialog(9);
  Update(micro, "SolutionUnitsInformation");
  EXPECT_EQ(
      (std::vector<std::string>{"kg", "mm", "second", "microWatt", "microW/mm^2", "microJoule",
                                "mm/s", "mN/mm^2", "kg/mm-s", "kg/mm^3", "microJ/kg-C", "mN"}),
      UnitTexts(micro));
}

// The dialog has only the options of its type: touching another one (such as
// "Temperatures" of "flow_neutral") throws.
TEST_F(SolutionDialogsTest, OnOffSwitchesExactlyTheTypesOptions) {
  for (const char* typeName :
       {"KWB_coupled_neutral", "flow_neutral", "thermal_neutral", "complete_coupled_neutral",
        "axisymmetric_advanced_thermal_neutral"}) {
    const BrennVorn::SolutionTypeConfig* type = BrennVorn::FindSolutionType(typeName);
    // The type is dereferenced right after this, so a name that is not found must end the test.
    ASSERT_NE(nullptr, type) << typeName;
    TableBuilder dialog = Dialog(typeName);
    AddResultsOptions(dialog, *type, true);
    EXPECT_EQ(0, Update(dialog, "SolutionResultsOptionsOnOff")) << typeName;
    // Every property of the set is checked and not just a list of names, so the dialog must hold
    // nothing but the options. They all start on: the first press has to turn them off, and the
    // second one on again.
    for (const auto& property : host_.Query().Data().FindPropertySet(dialog.Key())->properties) {
      EXPECT_FALSE(property->flag) << typeName << " " << property->name;
    }
    Update(dialog, "SolutionResultsOptionsOnOff");
    for (const auto& property : host_.Query().Data().FindPropertySet(dialog.Key())->properties) {
      EXPECT_TRUE(property->flag) << typeName << " " << property->name;
    }
  }
  // The reduced flow group of this type lacks these options.
  TableBuilder reduced = Dialog("KWB_coupled_neutral");
  // Only the presence of the options matters from here on, so the value is arbitrary.
  AddResultsOptions(reduced, *BrennVorn::FindSolutionType("KWB_coupled_neutral"), false);
  for (const char* absent : {"Vorticity", "Humidity and Scalars", "Mach Numbers",
                             "Acoustic Power Density", "Results Condensation Evaporation"}) {
    EXPECT_EQ(nullptr, host_.Query().Prop(reduced.Key(), absent)) << absent;
  }
  // An option of the same dialog that is present shows that the missing ones were filtered out and
  // that the dialog is not simply empty.
  EXPECT_NE(nullptr, host_.Query().Prop(reduced.Key(), "PPD"));
}

TEST_F(SolutionDialogsTest, SelectiveResultsButtonAndUnknownCallbacks) {
  TableBuilder dialog = Dialog("3D Flow Selective Results");
  const char* const names[] = {"Flow Temperatures",
                               "Velocities",
                               "Velocities Adjusted",
                               "Vorticity",
                               "Static and Total Pressures",
                               "Local and Bulk Convection Coefficients",
                               "Turbulence Model Quantities",
                               "Surface Pressures",
                               "Fluid Densities",
                               "Shear Stresses",
                               "Roughness",
                               "Y+",
                               "Mass Fluxes",
                               "Convective Fluxes",
                               "Humidity and Scalars",
                               "PPD",
                               "PMV",
                               "Mach Numbers"};
  for (const char* name : names) dialog.Bool(name, false);
  EXPECT_EQ(0, BrennVorn::UpdateSelectiveResultsDialog(Master(), "r", Table(dialog), 0,
                                                       "SolutionResultsOptionsOnOff"));
  for (const char* name : names) EXPECT_TRUE(Prop(dialog, name).flag) << name;
  // Eighteen names and eighteen writes mean that each option is written once and nothing else is
  // touched.
  EXPECT_EQ(18u, Writes().size());
  host_.Recorder().Clear();
  EXPECT_EQ(0, BrennVorn::UpdateSelectiveResultsDialog(Master(), "r", Table(dialog), 0, "Other"));
  // Validation on a type that cannot validate machines and an unknown event:
  // nothing read, nothing run.
  EXPECT_EQ(0, Update(Dialog("thermal_neutral"), "SolutionDetailsValidateMachines"));
  // The real event name in lower case counts as unknown, so callbacks are matched with regard to
  // case.
  EXPECT_EQ(0, Update(Dialog("thermal_neutral"), "solutionunitsinformation"));
  EXPECT_TRUE(Writes().empty());
  EXPECT_TRUE(host_.Recorder().Commands().empty());
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
