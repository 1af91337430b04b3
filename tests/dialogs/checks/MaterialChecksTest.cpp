/*
 * Calls the apply handlers of the material dialogs directly and checks their result, 0 to accept
 * and 1 to refuse, along with the messages shown and the parameter card written. The fixture class
 * builds the dialogs and fluid materials that several tests share. Much of it depends on the order
 * of builder calls, because Unset and AsTable act on the property added last. Messages pile up in
 * the recorder, so a test either clears it between calls or expects the whole sequence at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "dialogs/checks/MaterialChecks.h"
#include "dialogs/core/DialogHandlerFixture.h"

namespace {

using BrennVorn::ApplyAdvancedParameters;
using BrennVorn::ApplyGasLiquidMixture;
using BrennVorn::ApplyGasMixture;
using BrennVorn::ApplyNonNewtonianFluid;
using BrennVorn::ApplyOpticalProperties;
using standin::TableBuilder;

// Supplies dialogs, materials and the handler call to the tests below. The services that show
// messages are installed by the base class before each test.
class MaterialChecksTest : public DialogHandlerTest {
 protected:
  TableBuilder Optical(double emissivity, double reflectivity, double transparency) {
    TableBuilder dialog = Dialog("Advanced Optical Properties");
    // Type 0 with solar properties off leaves the infrared triple as the one under test; a test
    // that wants the solar triple switches it on afterwards.
    dialog.Int("Type", 0).Int("Infrared Specify Method", 0);
    dialog.Bool("Define Solar Properties", false).Int("Solar Specify Method", 0);
    // The transparency last, so that a test can mark it as given by a table.
    dialog.Double("Infrared Emissivity", emissivity)
        .Double("Infrared Specular Reflectivity", reflectivity)
        .Double("Infrared Transparency", transparency);
    return dialog;
  }
  // Runs any handler of this signature under a fixed instance name, so that the tests vary nothing
  // but the handler and its dialog.
  int Apply(int (*handler)(Trel::Caeapi::IMaster*, const char*, Trel::Caeapi::IPropertyTable*, int),
            const TableBuilder& dialog) {
    return handler(Master(), "object", Table(dialog), 0);
  }
  // A fluid material of the SIM: a gas when it has a gas constant; its density
  // given by a table when tabular.
  standin::MaterialBuilder Fluid(int label, const std::string& name, bool gas,
                                 bool tabular = false) {
    // The file is created at the first call and reused, so that all materials of one test live in
    // the same FEM file; labels must therefore differ between calls.
    if (!fem_) fem_.emplace(host_.Build().Fem("/w/fluid.fem"));
    auto material = fem_->Material(label, name, "IsotropicMaterial");
    // The gas constant is added for liquids too and then marked as not set. This must happen
    // before the density is added, or Unset would hit the density instead.
    material.Double("GasConstant", 287.0);
    if (!gas) material.Unset();
    material.Double("MassDensity", 1.2);
    if (tabular) {
      // Turns the density, the property added last, into a table over temperature: 1.2 at 0 down
      // to 1.0 at 100. The material's name is part of the table's name, which keeps tables of
      // different materials apart.
      material.AsTable(fem_->FieldTable("rho" + name, {{"Temperature", "Temperature"}},
                                        {{"Density", "Density"}}, {{0, 1.2}, {100, 1.0}}));
    }
    return material;
  }

  // Empty until Fluid is first called, so tests without materials create no file.
  std::optional<standin::FemBuilder> fem_;
};

TEST_F(MaterialChecksTest, OpticalSumsAboveOneAreRefusedUnlessGivenByTable) {
  // 0.6 + 0.3 + 0.2 is 1.1, above the limit of 1.
  EXPECT_EQ(1, Apply(ApplyOpticalProperties, Optical(0.6, 0.3, 0.2)));
  EXPECT_EQ(std::vector<std::string>{"Error: Sum of infrared properties greater than 1."},
            Messages());
  // Cleared here so that the check for no messages at the end covers the two accepted dialogs that
  // follow.
  host_.Recorder().Clear();

  EXPECT_EQ(0, Apply(ApplyOpticalProperties, Optical(0.5, 0.3, 0.2)));  // exactly 1

  auto fem = host_.Build().Fem("/w/optics.fem");
  // The same numbers that were refused above, 1.1 in total; the table set on the transparency next
  // is the only difference, and it makes the dialog acceptable.
  TableBuilder tabular = Optical(0.6, 0.3, 0.2);
  tabular.AsTable(fem.FieldTable("tau", {{"Temperature", "Temperature"}}, {{"Ratio", "Ratio"}},
                                 {{0, 0.2}, {100, 0.3}}));
  EXPECT_EQ(0, Apply(ApplyOpticalProperties, tabular));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(MaterialChecksTest, EveryFailingTripleShowsItsMessageInOneRefusal) {
  // Both triples add up to 1.1: 0.6 + 0.3 + 0.2 for infrared and 0.9 + 0.2 + 0.0 for solar. The
  // handler must go on after the first failure, since the user is to see both messages from one
  // apply.
  TableBuilder dialog = Optical(0.6, 0.3, 0.2);
  dialog
      .Bool("Define Solar Properties", true)  // replaces the value of the same name
      .Double("Solar Absorptivity", 0.9)
      .Double("Solar Specular Reflectivity", 0.2)
      .Double("Solar Transparency", 0.0);
  EXPECT_EQ(1, Apply(ApplyOpticalProperties, dialog));
  EXPECT_EQ((std::vector<std::string>{"Error: Sum of infrared properties greater than 1.",
                                      "Error: Sum of solar properties greater than 1."}),
            Messages());
}

TEST_F(MaterialChecksTest, NonGrayTripleIsTestedForTypeOne) {
  // Built without Optical(), so the dialog holds no infrared or solar properties. Type 1 has to
  // work from the non-gray triple alone: 0.7 + 0.4 + 0.0 is 1.1.
  TableBuilder dialog = Dialog("Advanced Optical Properties");
  dialog.Int("Type", 1)
      .Double("Non Gray Emissivity", 0.7)
      .Double("Non Gray Specular Reflectivity", 0.4)
      .Double("Non Gray Transparency", 0.0);
  EXPECT_EQ(1, Apply(ApplyOpticalProperties, dialog));
  EXPECT_EQ(std::vector<std::string>{"Error: Sum of non-gray properties greater than 1."},
            Messages());
}

TEST_F(MaterialChecksTest, ParameterCardTakesTheNewValue) {
  // The last word of the card gives way to the value and what stands before it is kept, so "A B C"
  // becomes "A B 250". A card of a single word has no old value, and the new one is appended. The
  // blank in front of " MAXITER" must not be taken for the separator, or the name itself would be
  // replaced.
  EXPECT_EQ("MAXITER 250", BrennVorn::ParameterCard("MAXITER 100", "250"));
  EXPECT_EQ("MAXITER 250", BrennVorn::ParameterCard("MAXITER", "250"));
  EXPECT_EQ(" MAXITER 250", BrennVorn::ParameterCard(" MAXITER", "250"));
  EXPECT_EQ("A B 250", BrennVorn::ParameterCard("A B C", "250"));
}

TEST_F(MaterialChecksTest, IntegerParameterWithinBoundsIsWrittenIntoItsCard) {
  // Builds a new dialog for each value, because an accepted apply rewrites the card. The bounds
  // are 1 to 5 throughout.
  auto dialog = [&](int value) {
    TableBuilder d = Dialog("Advanced Parameters");
    d.Text("Parameter Name", "MAXITER")
        .Text("Parameter Card", "MAXITER 100")
        .Int("Parameter Type", 1);
    d.Int("Integer Parameter Value", value)
        .Int("Minimum Integer Value", 1)
        .Int("Maximum Integer Value", 5);
    return d;
  };
  // 5 is the maximum itself, so the upper bound is inclusive.
  TableBuilder accepted = dialog(5);
  EXPECT_EQ(0, Apply(ApplyAdvancedParameters, accepted));
  EXPECT_EQ("MAXITER 5", Prop(accepted, "Parameter Card").Text());

  // From here on the message must name the property by its translated label, while the dialog
  // still holds it under the untranslated name.
  host_.Build().Services().Translate("Integer Parameter Value", "Ganzzahlwert");
  TableBuilder refused = dialog(6);
  EXPECT_EQ(1, Apply(ApplyAdvancedParameters, refused));
  EXPECT_EQ(std::vector<std::string>{"Error: Ganzzahlwert must be lower than or equal to 5"},
            Messages());
  // A refused value must leave the card as it was, with 100 and not 6.
  EXPECT_EQ("MAXITER 100", Prop(refused, "Parameter Card").Text());

  host_.Recorder().Clear();
  // One below the minimum of 1, to reach the other message.
  EXPECT_EQ(1, Apply(ApplyAdvancedParameters, dialog(0)));
  EXPECT_EQ(std::vector<std::string>{"Error: Ganzzahlwert must be greater than or equal to 1"},
            Messages());
}

TEST_F(MaterialChecksTest, RealParameterBoundsDefaultToTenToTheTen) {
  TableBuilder dialog = Dialog("Advanced Parameters");
  dialog.Text("Parameter Name", "RELAX")
      .Text("Parameter Card", "RELAX 0.5")
      .Int("Parameter Type", 2);
  // Both bounds are present but not set, so their 0 must be ignored; taken as a minimum it would
  // refuse this value. The value lies exactly on the default lower bound and is still accepted.
  dialog.Double("Real Parameter Value", -1e10)
      .Double("Minimum Real Value", 0)
      .Unset()
      .Double("Maximum Real Value", 0)
      .Unset();
  EXPECT_EQ(0, Apply(ApplyAdvancedParameters, dialog));
  EXPECT_EQ("RELAX -1e+10", Prop(dialog, "Parameter Card").Text());

  TableBuilder bounded = Dialog("Advanced Parameters");
  bounded.Text("Parameter Name", "RELAX")
      .Text("Parameter Card", "RELAX 0.5")
      .Int("Parameter Type", 2);
  // With the bounds set to 0 and 1 the defaults no longer apply, and 1.5 is refused. The limit
  // appears in the message as 1, without decimals.
  bounded.Double("Real Parameter Value", 1.5)
      .Double("Minimum Real Value", 0)
      .Double("Maximum Real Value", 1);
  EXPECT_EQ(1, Apply(ApplyAdvancedParameters, bounded));
  EXPECT_EQ(
      std::vector<std::string>{"Error: Real Parameter Value must be lower than or equal to 1"},
      Messages());
}

TEST_F(MaterialChecksTest, ParameterWithoutNameIsRefusedAndOtherTypesAreAcceptedUnchanged) {
  TableBuilder unnamed = Dialog("Advanced Parameters");
  // The type is integer, yet the dialog has no value and no bounds: the empty name must be refused
  // before any of them is needed.
  unnamed.Text("Parameter Name", "").Text("Parameter Card", "").Int("Parameter Type", 1);
  EXPECT_EQ(1, Apply(ApplyAdvancedParameters, unnamed));
  EXPECT_EQ(std::vector<std::string>{"Error: No advanced parameter selected."}, Messages());

  TableBuilder other = Dialog("Advanced Parameters");
  other.Text("Parameter Name", "FLAG").Text("Parameter Card", "FLAG ON").Int("Parameter Type", 3);
  EXPECT_EQ(0, Apply(ApplyAdvancedParameters, other));
  // Covers both dialogs, since the recorder is not cleared in between: neither the refusal nor the
  // unhandled type 3 may write a property.
  EXPECT_TRUE(Writes().empty());
}

TEST_F(MaterialChecksTest, NonNewtonianViscosityBounds) {
  struct Case {
    int type;
    double minimum;
    double maximum;
    int result;
  };
  // For type 0 a minimum of 2 above a maximum of 1 is refused, while equal values pass. Type 1
  // accepts even 2 and 1, as its bounds are not compared. One refusal in three calls leaves the
  // single message expected below.
  for (const Case& c : {Case{0, 2.0, 1.0, 1}, Case{0, 1.0, 1.0, 0}, Case{1, 2.0, 1.0, 0}}) {
    TableBuilder dialog = Dialog("Non-Newtonian Fluid");
    dialog.Int("Type", c.type)
        .Double("Minimum Viscosity", c.minimum)
        .Double("Maximum Viscosity", c.maximum);
    EXPECT_EQ(c.result, Apply(ApplyNonNewtonianFluid, dialog)) << c.type << " " << c.minimum;
  }
  EXPECT_EQ(std::vector<std::string>{"Error: Maximum viscosity must be greater than minimum."},
            Messages());
}

TEST_F(MaterialChecksTest, GasLiquidMixtureNeedsAGasAndALiquid) {
  auto air = Fluid(1, "Air", true);
  auto water = Fluid(2, "Water", false);
  auto mixture = [&](const standin::MaterialBuilder& gas, const standin::MaterialBuilder& liquid) {
    TableBuilder dialog = Dialog("Heterogeneous Gas-Liquid Mixture");
    dialog.MaterialRef("Gas", gas).MaterialRef("Liquid", liquid);
    return Apply(ApplyGasLiquidMixture, dialog);
  };
  // The calls below share one recorder, and the messages are compared in order at the end. Water
  // as both gas and liquid reports the equal materials first; water as gas with air as liquid is
  // wrong twice, but only the gas is reported. Each refusal thus shows one message.
  EXPECT_EQ(0, mixture(air, water));
  EXPECT_EQ(1, mixture(air, air));
  EXPECT_EQ(1, mixture(water, water));
  EXPECT_EQ(1, mixture(water, air));
  auto steam = Fluid(3, "Steam", true);
  EXPECT_EQ(1, mixture(air, steam));
  EXPECT_EQ((std::vector<std::string>{"Error: Gas and liquid materials should be different.",
                                      "Error: Gas and liquid materials should be different.",
                                      "Error: Selected gas material is a liquid.",
                                      "Error: Selected liquid material is a gas."}),
            Messages());
}

TEST_F(MaterialChecksTest, GasMixtureChecksInOrder) {
  auto air = Fluid(1, "Air", true);
  auto co2 = Fluid(2, "CO2", true);
  auto water = Fluid(3, "Water", false);
  // Has a gas constant like the others, but its density comes from a table, which is enough for it
  // not to count as an ideal gas.
  auto hot = Fluid(4, "Hot gas", true, true);
  // Gas i of the mixture: a material (or none), with or without its mixture
  // properties.
  auto mixture = [&](std::vector<std::pair<const standin::MaterialBuilder*, bool>> gases) {
    TableBuilder dialog = Dialog("Homogeneous Gas Mixture");
    // All five gas references are always written; places beyond the given list get an empty
    // reference, as do those given as nullptr.
    for (std::size_t i = 0; i < 5; ++i) {
      const std::string name = "Gas " + std::to_string(i + 1);
      const auto* material = i < gases.size() ? gases[i].first : nullptr;
      if (material != nullptr) {
        dialog.MaterialRef(name, *material);
      } else {
        dialog.MaterialRef(name, standin::EntityRef());
      }
      // Gas 1 gets no mixture properties at all, so the flag passed for it has no effect.
      if (i == 0) continue;
      const bool defined = i < gases.size() && gases[i].second;
      // The coefficient decides whether the mixture properties count as defined. Unset must come
      // before the turbulent number is added, because it acts on the last property; the number
      // itself is given in either case.
      dialog.Double(name + " Diffusion Coefficient", 1e-5);
      if (!defined) dialog.Unset();
      dialog.Double(name + " Turbulent Number", 0.7);
    }
    // Without this, the count of messages below would include those of earlier mixtures.
    host_.Recorder().Clear();
    const int result = Apply(ApplyGasMixture, dialog);
    const std::vector<std::string> messages = Messages();
    // Reduces a call to one string: empty when accepted, the message when there is exactly one. A
    // refusal with no message or with more than one gives a text that matches none of the
    // expectations.
    return result == 0 ? std::string() : messages.size() == 1 ? messages[0] : "several messages";
  };
  // Gas 1 needs no mixture properties; an empty Gas 2 none either.
  EXPECT_EQ("", mixture({{&air, false}, {nullptr, false}, {&co2, true}}));
  EXPECT_EQ("Error: Some selected materials do not have mixture properties defined.",
            mixture({{&air, false}, {nullptr, false}, {&co2, false}}));
  // Water appears as Gas 2 and Gas 4, is no gas and has no mixture properties here. The repeated
  // material is reported nonetheless, so that test comes before the other two.
  EXPECT_EQ("Error: Mixture material can only be selected once.",
            mixture({{&air, true}, {&water, false}, {nullptr, false}, {&water, false}}));
  EXPECT_EQ("Error: Some selected materials are not ideal gas.",
            mixture({{&air, false}, {&water, true}}));
  // The offending material is Gas 1 this time: it is excused from mixture properties but not from
  // being an ideal gas.
  EXPECT_EQ("Error: Some selected materials are not ideal gas.",
            mixture({{&hot, false}, {&co2, true}}));
}

}  // namespace
