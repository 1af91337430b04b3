// Dialogs that refuse to apply with the values of their template: vornhost
// names the property and the --set that makes the dialog apply, and that
// --set does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

// Each type is applied twice, in separate processes: once bare, to collect the advice in the error
// text, and once with that advice passed back as arguments. The advice is therefore tested by
// using it, not by comparing its wording.
TEST(DialogTemplateRefusalTest, ARefusedFreshDialogNamesTheSetThatMakesItApply) {
  struct Case {
    const char* type;
    const char* property;
  };
  const Case kCases[] = {
      {"Orbit", "Other Aim Vector"},
      {"All Elements Solar Heating", "Earth Aim Vector"},
      {"Selected Elements Solar Heating", "Earth Aim Vector"},
      {"All Elements Solar Heating Space", "Other Aim Vector"},
      {"Selected Elements Solar Heating Space", "Other Aim Vector"},
      {"Advanced Parameters", "Parameter Name"},
      {"Initial Water Content", "Water Content Top"},
      {"Association to Thermal Zone", "Thermal Zone"},
      {"Association to Flow Zone", "Flow Zone"},
      {"Porous Blockage", "Isotropic Permeability"},
      {"Porous Blockage - Isotropic", "Isotropic Permeability"},
      {"Porous Blockage - Orthotropic", "Orthotropic Permeability"},
      {"Report Lift and Drag", "Drag Axis"},
  };
  ScratchDirectory dir;
  // The capture is the text between the quotes, so a message containing --set "Name=int:2" yields
  // Name=int:2, ready to be passed as one argument.
  const std::regex named("--set \"([^\"]*)\"");
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    const Outcome refused = dir.Run({"dialog", "apply", "--type", c.type}, CleanEnvironment({}));
    EXPECT_EQ(1, refused.status);
    // The surrounding quotes are part of the match, so a longer property name that merely contains
    // this one does not count.
    EXPECT_THAT(refused.err, HasSubstr(std::string("\"") + c.property + "\""));
    std::vector<std::string> arguments = {"dialog", "apply", "--type", c.type};
    // The iterator points into refused.err, which must outlive the loop; a default-constructed
    // iterator marks the end.
    for (std::sregex_iterator set(refused.err.begin(), refused.err.end(), named), end; set != end;
         ++set)
      arguments.insert(arguments.end(), {"--set", (*set)[1].str()});
    // Four words are there from the start, so a size of 4 means the message named no --set. The
    // assertion then leaves the whole test, and the remaining types are not tried.
    ASSERT_GT(arguments.size(), 4u) << refused.err;
    const Outcome applied = dir.Run(arguments, CleanEnvironment({}));
    EXPECT_EQ(0, applied.status) << applied.err;
  }
  // A material no --set can give is named, with where to give it.
  const Outcome mixture = dir.Run(
      {"dialog", "apply", "--type", "Heterogeneous Gas-Liquid Mixture"}, CleanEnvironment({}));
  // There is no second run here, since no --set could be taken from the message; only the refusal
  // and the names of both materials are checked.
  EXPECT_EQ(1, mixture.status);
  EXPECT_THAT(mixture.err, HasSubstr("the materials \"Gas\" and \"Liquid\" are not chosen"));
}

}  // namespace
