/*
 * Checks the head loss formulas on their own and then the dialogs that use them. The update
 * handlers react to the name of a callback: they read type, geometry and sizes, then either write
 * the coefficient or show a message and leave it alone. The dialogs therefore start with a
 * coefficient that no formula here yields, 7 or 9, and finding it again proves that nothing was
 * written. Cone angles are held in radians, although the messages speak of degrees.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/core/DialogHandlerFixture.h"
#include "dialogs/headloss/HeadLossDialogs.h"

namespace {

using standin::TableBuilder;

constexpr double kPi = 3.141592653589793;

TEST(HeadLossFormulas, CoefficientsOfTheFreeAreaRatio) {
  // A free area ratio of 1 means nothing is blocked, so there is no loss.
  EXPECT_DOUBLE_EQ(0.0, BrennVorn::SharpOrificeLossCoefficient(1.0));
  // The expected value is rounded to four decimals; the tolerance is half a unit of the last one.
  EXPECT_NEAR(3.9994, BrennVorn::SharpOrificeLossCoefficient(0.5), 5e-5);
  EXPECT_DOUBLE_EQ(1.65, BrennVorn::ScreenLossCoefficient(0.5));
  EXPECT_DOUBLE_EQ(2.673, BrennVorn::HeadLossType3Coefficient(0.5));
  // A sharp-edged rounded orifice (r = 0) has lambda 1: k = 0.5.
  EXPECT_DOUBLE_EQ(std::pow((std::sqrt(0.5 * 0.5) + 0.5) / 0.5, 2),
                   BrennVorn::RoundedOrificeLossCoefficient(0.5, 0.0, 1.0));
  // A thin plate (t = 0) has lambda 1: k = 0.47.
  EXPECT_DOUBLE_EQ(std::pow((std::sqrt(0.47 * 0.5) + 0.5) / 0.5, 2),
                   BrennVorn::ThickOrificeLossCoefficient(0.5, 0.0, 1.0));
}

TEST(HeadLossFormulas, ConeCoefficientsByAngle) {
  // For diameters 1 and 2 the area ratio is 1/4, and (1 - 1/4) squared is 0.5625. At 180 degrees
  // this is the whole coefficient.
  EXPECT_DOUBLE_EQ(0.5625, BrennVorn::ExpansionLossCoefficient(1, 2, kPi));
  // At 90 degrees the coefficient is scaled by 2.6 times the sine of half the angle, which gives
  // about 1.034.
  EXPECT_DOUBLE_EQ(2.6 * std::sin(kPi / 4) * 0.5625,
                   BrennVorn::ExpansionLossCoefficient(1, 2, 1.5707963267948966));
  // Just outside the range from 0 to 180 degrees, on either side, the functions return 0 rather
  // than extrapolate.
  EXPECT_EQ(0.0, BrennVorn::ContractionLossCoefficient(1, 2, kPi + 1e-9));
  EXPECT_EQ(0.0, BrennVorn::ExpansionLossCoefficient(1, 2, -1e-9));
  // The contraction at 180 degrees: 0.5 times (1 - 1/4) to the power 0.75, about 0.403. At 90
  // degrees it is scaled by 1.6 times the sine of 45 degrees, about 0.456.
  const double k = 0.5 * std::pow(0.75, 0.75);
  EXPECT_DOUBLE_EQ(1.6 * k * std::sin(kPi / 4),
                   BrennVorn::ContractionLossCoefficient(1, 2, kPi / 2));
  EXPECT_DOUBLE_EQ(k, BrennVorn::ContractionLossCoefficient(1, 2, kPi));
  // Fittings have a fixed coefficient that depends on the type number alone.
  EXPECT_EQ(0.45, BrennVorn::DuctFittingCoefficient(1));
  EXPECT_EQ(1.0, BrennVorn::DuctFittingCoefficient(4));
}

class HeadLossDialogsTest : public DialogHandlerTest {
 protected:
  // The 7.0 stands for an earlier result; a test finds it unchanged when nothing was computed.
  TableBuilder HeadLoss(int type, int geometry) {
    TableBuilder dialog = Dialog("Head Loss");
    dialog.Int("Type", type).Int("Orifice Geometry", geometry);
    dialog.Double("Computed Head Loss Coefficient", 7.0);
    return dialog;
  }
  // The orifice sizes; each a test sets itself afterwards is replaced.
  static void Sizes(TableBuilder& dialog) {
    dialog.Double("Edge Radius", 0.1).Double("Plate Thickness", 0.1);
    dialog.Double("Orifice Hydraulic Diameter", 1.0);
  }
  int Update(const TableBuilder& dialog, const char* callback) {
    return BrennVorn::UpdateHeadLossDialog(Master(), "loss", Table(dialog), 0, callback);
  }
  int UpdateDuct(const TableBuilder& dialog, const char* callback) {
    return BrennVorn::UpdateDuctHeadLossDialog(Master(), "duct", Table(dialog), 0, callback);
  }
  TableBuilder Duct(int type) {
    TableBuilder dialog = Dialog("Duct Head Loss");
    // Plays the same part as the 7.0 above, for the duct dialog.
    dialog.Int("Type", type).Double("Head Loss Coefficient", 9.0);
    return dialog;
  }
};

TEST_F(HeadLossDialogsTest, ComputeWritesTheCoefficientOfTypeAndGeometry) {
  // Type 2 needs the free area ratio and nothing else; the orifice sizes are not in this dialog.
  TableBuilder screen = HeadLoss(2, 0);
  screen.Double("Free Area Ratio", 0.5);
  EXPECT_EQ(0, Update(screen, "ModelingHeadLossCompute"));
  EXPECT_DOUBLE_EQ(1.65, Prop(screen, "Computed Head Loss Coefficient").number);

  // Type 1 with geometry 1 takes the rounded orifice. The expected value comes from the formula
  // itself, with the edge radius 0.1 and diameter 1.0 from Sizes(), so this tests the choice of
  // formula and the arguments passed to it.
  TableBuilder rounded = HeadLoss(1, 1);
  Sizes(rounded);
  rounded.Double("Free Area Ratio", 0.5);
  Update(rounded, "ModelingHeadLossCompute");
  EXPECT_DOUBLE_EQ(BrennVorn::RoundedOrificeLossCoefficient(0.5, 0.1, 1.0),
                   Prop(rounded, "Computed Head Loss Coefficient").number);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HeadLossDialogsTest, ComputeStopsWithItsMessageAndKeepsTheOldCoefficient) {
  struct Case {
    int type;
    int geometry;
    std::function<void(TableBuilder&)> fill;
    const char* message;
  };
  // An empty message marks a combination with nothing to compute: geometry 3 of type 1, and type
  // 4. Both must stay silent and write nothing.
  const std::vector<Case> cases = {
      {1, 0, [](TableBuilder& d) { d.Double("Free Area Ratio", 0).Unset(); },
       "Free area ratio is not defined."},
      {1, 0, [](TableBuilder& d) { d.Double("Free Area Ratio", 1.2); },
       "Free area ratio must be between 0 and 1 or equal to 1."},
      {2, 0, [](TableBuilder& d) { d.Double("Free Area Ratio", 0); },
       "Free area ratio must be between 0 and 1 or equal to 1."},
      {1, 1,
       [](TableBuilder& d) {
         // The edge radius is present but not set, which has its own message, apart from the one
         // for a value out of range.
         d.Double("Free Area Ratio", 0.5).Double("Orifice Hydraulic Diameter", 1);
         d.Double("Edge Radius", 0).Unset();
       },
       "Edge radius is not defined."},
      {1, 2,
       [](TableBuilder& d) {
         d.Double("Free Area Ratio", 0.5).Double("Plate Thickness", 0.1);
         d.Double("Orifice Hydraulic Diameter", 0).Unset();
       },
       "Hydraulic diameter is not defined."},
      {1, 1,
       [](TableBuilder& d) {
         // The sizes go in first so that only the one set afterwards is wrong; in the other order
         // Sizes() would overwrite the bad value.
         Sizes(d);
         d.Double("Free Area Ratio", 0.5).Double("Edge Radius", -1);
       },
       "Edge radius must be greater than or equal to 0."},
      {1, 2,
       [](TableBuilder& d) {
         Sizes(d);
         d.Double("Free Area Ratio", 0.5).Double("Plate Thickness", -1);
       },
       "Plate thickness must be greater than or equal to 0."},
      {1, 2,
       [](TableBuilder& d) {
         Sizes(d);
         // The diameter must be strictly positive, while a radius or thickness of 0 is within its
         // limit.
         d.Double("Free Area Ratio", 0.5).Double("Orifice Hydraulic Diameter", 0);
       },
       "Hydraulic diameter must be greater than 0."},
      {1, 3, [](TableBuilder& d) { d.Double("Free Area Ratio", 0.5); }, ""},
      {4, 0, [](TableBuilder& d) { d.Double("Free Area Ratio", 0.5); }, ""},
  };
  for (const Case& c : cases) {
    host_.Recorder().Clear();
    TableBuilder dialog = HeadLoss(c.type, c.geometry);
    c.fill(dialog);
    // Update returns 0 even when the inputs are refused; the message box is what tells the user.
    EXPECT_EQ(0, Update(dialog, "ModelingHeadLossCompute"));
    const std::string message = c.message;
    EXPECT_EQ(message.empty() ? std::vector<std::string>()
                              : std::vector<std::string>{"Error: " + message},
              Messages())
        << c.message;
    EXPECT_TRUE(Writes().empty()) << c.message;
    // A change of type recomputes silently.
    EXPECT_EQ(0, Update(dialog, "ModelingHeadLossTypeChanged"));
    // Holds after both callbacks, the button and the change of type.
    EXPECT_EQ(7.0, Prop(dialog, "Computed Head Loss Coefficient").number);
  }
  host_.Recorder().Clear();
  // The callback name must match in full. This dialog has no free area ratio, so a match on the
  // beginning of the name would start a computation that cannot find its input.
  EXPECT_EQ(0, Update(HeadLoss(2, 0), "ModelingHeadLossComputeX"));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(HeadLossDialogsTest, DuctComputeChecksTheInputsFirst) {
  // Type 6 is the expansion: diameters 1 and 2 at 180 degrees give the 0.5625 of the formula test.
  TableBuilder expansion = Duct(6);
  expansion.Double("Smaller Diameter", 1).Double("Larger Diameter", 2).Double("Cone Angle", kPi);
  EXPECT_EQ(0, UpdateDuct(expansion, "ModelingDuctHeadLossCompute"));
  EXPECT_DOUBLE_EQ(0.5625, Prop(expansion, "Head Loss Coefficient").number);

  // One degree held as a radian value that converts to 0.999999999 degrees.
  TableBuilder oneDegree = Duct(5);
  oneDegree.Double("Smaller Diameter", 1).Double("Larger Diameter", 2);
  // Slightly below the limit of 1 degree, but accepted: the lower bound needs a small tolerance,
  // or an angle entered as 1 could be refused after its conversion to radians and back.
  oneDegree.Double("Cone Angle", 0.999999999 * kPi / 180);
  EXPECT_TRUE(
      BrennVorn::CheckDuctHeadLossInputs(BrennVorn::PropertyAccess(Table(oneDegree)), true));

  struct Case {
    double d1, d2, angle;
    const char* message;
  };
  // 0.01 and 3.2 radians are about 0.6 and 183 degrees, one on each side of the range. The larger
  // diameter of -2 is also below the smaller one, yet it is reported as not positive, so the sign
  // is tested before the comparison. Equal diameters are refused.
  for (const Case& c :
       {Case{0, 2, 1, "Smaller diameter must be greater than 0."},
        Case{1, -2, 1, "Larger diameter must be greater than 0."},
        Case{2, 2, 1, "Larger diameter must be greater than smaller."},
        Case{1, 2, 0.01, "Cone angle must be equal or between 1 and 180 degrees."},
        Case{1, 2, 3.2, "Cone angle must be equal or between 1 and 180 degrees."}}) {
    host_.Recorder().Clear();
    TableBuilder dialog = Duct(5);
    dialog.Double("Smaller Diameter", c.d1)
        .Double("Larger Diameter", c.d2)
        .Double("Cone Angle", c.angle);
    EXPECT_EQ(0, UpdateDuct(dialog, "ModelingDuctHeadLossCompute"));
    EXPECT_EQ(std::vector<std::string>{std::string("Error: ") + c.message}, Messages());
    EXPECT_EQ(9.0, Prop(dialog, "Head Loss Coefficient").number);
  }
}

TEST_F(HeadLossDialogsTest, DuctFittingTypesComputeOnlyOnTypeChange) {
  // All inputs are valid, so the missing write after the compute callback is due to the type
  // alone. Changing to that type is what writes its fixed coefficient, 0.45.
  TableBuilder fitting = Duct(1);
  fitting.Double("Smaller Diameter", 1).Double("Larger Diameter", 2).Double("Cone Angle", 1);
  EXPECT_EQ(0, UpdateDuct(fitting, "ModelingDuctHeadLossCompute"));
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(0, UpdateDuct(fitting, "ModelingDuctHeadLossTypeChanged"));
  EXPECT_EQ(0.45, Prop(fitting, "Head Loss Coefficient").number);

  TableBuilder missing = Duct(5);
  // The larger diameter is not set. A change of type passes over this in silence, since the user
  // may not have reached the field yet; the compute callback reports it.
  missing.Double("Smaller Diameter", 1)
      .Double("Larger Diameter", 0)
      .Unset()
      .Double("Cone Angle", 1);
  EXPECT_EQ(0, UpdateDuct(missing, "ModelingDuctHeadLossTypeChanged"));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(0, UpdateDuct(missing, "ModelingDuctHeadLossCompute"));
  EXPECT_EQ(std::vector<std::string>{"Error: Larger diameter is not defined."}, Messages());
  EXPECT_EQ(9.0, Prop(missing, "Head Loss Coefficient").number);
}

TEST_F(HeadLossDialogsTest, DuctApplyRefusesConesWithoutALargerDiameter) {
  auto apply = [&](const TableBuilder& dialog) {
    return BrennVorn::ApplyDuctHeadLoss(Master(), "duct", Table(dialog), 0);
  };
  TableBuilder unset = Duct(5);
  // Unset diameters are compared as the 0 they hold: 0 is not greater than 0, so apply gives the
  // message about the comparison and not the one about a missing value.
  unset.Double("Smaller Diameter", 0).Unset().Double("Larger Diameter", 0).Unset();
  EXPECT_EQ(1, apply(unset));
  EXPECT_EQ(std::vector<std::string>{"Error: Larger diameter must be greater than smaller."},
            Messages());

  TableBuilder fitting = Duct(2);
  // 3 and 1 would be refused for a cone, but type 2 is a fitting and its diameters are not
  // compared.
  fitting.Double("Smaller Diameter", 3).Double("Larger Diameter", 1);
  EXPECT_EQ(0, apply(fitting));
  TableBuilder cone = Duct(6);
  // No cone angle is given, and apply accepts the dialog all the same: it needs no more than a
  // larger diameter above the smaller one.
  cone.Double("Smaller Diameter", 1).Double("Larger Diameter", 3);
  EXPECT_EQ(0, apply(cone));
}

}  // namespace
