#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/checks/FlowChecks.h"
#include "dialogs/core/DialogHandlerFixture.h"

namespace {

using standin::TableBuilder;
using Check = std::function<bool(Trel::Caeapi::IMaster*, Trel::Caeapi::IPropertyTable*)>;

// One dialog and what its check must answer: the message, or "" to accept.
struct CheckCase {
  const char* what;
  Check check;
  std::function<void(TableBuilder&)> fill;
  const char* message;
};

// Fixes the four flags of the boundary check, leaving the two arguments that Check takes. The rows
// show what a flag turns on: with velocity set, a spatial mode 0 is refused; with pressureRise,
// mode 3 is; with ambient, mode 1 with Pressure 0 is.
Check FlowBoundary(bool scalars, bool velocity, bool pressureRise, bool ambient) {
  return [=](Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog) {
    return BrennVorn::CheckFlowBoundary(master, dialog, scalars, velocity, pressureRise, ambient);
  };
}
Check Porous(bool isotropic, bool orthotropic) {
  // The flags are captured by value because the lambda is stored in a row and runs long after this
  // function has returned.
  return [=](Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* dialog) {
    return BrennVorn::CheckPorousBlockage(master, dialog, isotropic, orthotropic);
  };
}

// A flow boundary with a spatial distribution of the mode and no scalars.
std::function<void(TableBuilder&)> SpatialBoundary(int mode, int pressure) {
  // Captures by value as well: mode and pressure are parameters, gone by the time the loop calls
  // the filler.
  return [=](TableBuilder& d) {
    d.Int("Mode", mode).Int("Pressure", pressure).Int("distributionType", 18);
  };
}

// Puts both resistances and both permeabilities into the dialog, but marks them as not set.
// Unset() applies to the property added just before it, so it has to follow each Double directly.
// The 0 is a placeholder and must not count as a given value.
void NoPorosity(TableBuilder& d) {
  d.Double("Isotropic Inertial Resistance", 0).Unset().Double("Isotropic Permeability", 0).Unset();
  d.Double("Orthotropic Inertial Resistance", 0)
      .Unset()
      .Double("Orthotropic Permeability", 0)
      .Unset();
}

class FlowChecksTest : public DialogHandlerTest {};

TEST_F(FlowChecksTest, ChecksAcceptOrRefuseWithTheirMessage) {
  const char* const kNoScalar = "No scalar or fraction selected.";
  const char* const kScalarCount = "Invalid number of scalars or fractions selected.";
  const char* const kNoPorosity = "Head loss or permeability must be defined.";
  // Both objects are declared before the table because some fillers capture them by reference;
  // they must outlive the loop that runs those fillers.
  auto ssmo = host_.Build().Fem("/w/flow.fem").Ssmo(1, "Scalar 1", "Scalar");
  auto inlet = host_.Build().Fem("/w/inlet.fem").Ssmo(2, "Inlet 1", "Inlet Conditions");
  const std::vector<CheckCase> cases = {
      {"temperature without Option", BrennVorn::CheckTemperatureDistribution,
       [](TableBuilder& d) { d.Int("distributionType", 18); }, ""},
      {"temperature file option", BrennVorn::CheckTemperatureDistribution,
       [](TableBuilder& d) { d.Int("Option", 1).Int("distributionType", 18); },
       "Spatial distribution is not supported for file option."},
      {"temperature directory option", BrennVorn::CheckTemperatureDistribution,
       [](TableBuilder& d) { d.Int("Option", 2).Int("distributionType", 18); },
       "Spatial distribution is not supported for directory option."},
      {"temperature not spatial", BrennVorn::CheckTemperatureDistribution,
       [](TableBuilder& d) { d.Int("Option", 2).Int("distributionType", 0); }, ""},
      {"water contents both 0", BrennVorn::CheckWaterContent,
       [](TableBuilder& d) { d.Int("Water Content Top", 0).Int("Water Content Bottom", 0); },
       "Both top and bottom water contents are undefined."},
      {"water content top given", BrennVorn::CheckWaterContent,
       [](TableBuilder& d) { d.Int("Water Content Top", 1).Int("Water Content Bottom", 0); }, ""},
      {"initial scalars 2 and 1 fraction", BrennVorn::CheckInitialFlowScalars,
       [&](TableBuilder& d) {
         // Two scalars against one fraction: the counts 2 and 1 differ, and that is the refusal
         // expected here, not the repeated use of the same scalar.
         d.Int("Initial Scalar", 2).SsmoArray("Scalar List", {ssmo, ssmo});
         d.DoubleArray("Scalar to Mixture Mass Fractions", {0.5});
       },
       kScalarCount},
      {"initial no scalars", BrennVorn::CheckInitialFlowScalars,
       [](TableBuilder& d) {
         // Here the counts agree, 0 and 0, yet the dialog is refused, so an empty selection has
         // its own test and message beside the comparison of counts.
         d.Int("Initial Scalar", 2).SsmoArray("Scalar List", {});
         d.DoubleArray("Scalar to Mixture Mass Fractions", {});
       },
       kNoScalar},
      {"initial scalars not chosen", BrennVorn::CheckInitialFlowScalars,
       [](TableBuilder& d) {
         // The same empty lists are accepted once Initial Scalar is 1 instead of 2: the lists
         // matter only when scalars are chosen.
         d.Int("Initial Scalar", 1).SsmoArray("Scalar List", {});
         d.DoubleArray("Scalar to Mixture Mass Fractions", {});
       },
       ""},
      {"inlet velocity spatial", FlowBoundary(true, false, true, false), SpatialBoundary(0, 1), ""},
      {"recirculation velocity spatial", FlowBoundary(false, true, false, false),
       SpatialBoundary(0, 1), "Spatial distribution is not supported for velocity."},
      {"outlet pressure rise spatial", FlowBoundary(false, false, true, false),
       SpatialBoundary(3, 1), "Spatial distribution is not supported for pressure rise."},
      {"opening ambient pressure spatial", FlowBoundary(true, false, false, true),
       SpatialBoundary(1, 0), "Spatial distribution is not supported for ambient pressure."},
      {"outlet ambient pressure spatial", FlowBoundary(false, false, true, false),
       SpatialBoundary(1, 0), ""},
      {"inlet without conditions object", FlowBoundary(true, false, true, false),
       [](TableBuilder& d) {
         // The reference property exists but points to no object. The empty scalar lists would be
         // refused with an inlet object, as a later row shows, but without one they are accepted.
         d.SsmoRef("Inlet Conditions", standin::EntityRef()).Int("Scalar", 1);
         d.SsmoArray("Scalar List", {}).DoubleArray("Scalar to Mixture Mass Fractions", {});
       },
       ""},
      // A host that keeps the inlet conditions as an option names no object.
      {"inlet with conditions as an option", FlowBoundary(true, false, true, false),
       [](TableBuilder& d) {
         d.Int("Inlet Conditions", 1).Int("Scalar", 1);
         d.SsmoArray("Scalar List", {}).DoubleArray("Scalar to Mixture Mass Fractions", {});
       },
       ""},
      {"inlet with conditions and no scalars", FlowBoundary(true, false, true, false),
       [&](TableBuilder& d) {
         // Differs from the two accepted rows above in the reference alone: a real conditions
         // object is what makes the empty scalar list an error.
         d.SsmoRef("Inlet Conditions", inlet).Int("Scalar", 1);
         d.SsmoArray("Scalar List", {}).DoubleArray("Scalar to Mixture Mass Fractions", {});
       },
       kNoScalar},
      {"isotropic blockage by method", Porous(true, false),
       [](TableBuilder& d) {
         // With Specify Method 1 the unset values do not matter; the next row changes it to 0 and
         // the same values are refused.
         d.Int("Specify Method", 1);
         NoPorosity(d);
       },
       ""},
      {"isotropic blockage without values", Porous(true, false),
       [](TableBuilder& d) {
         d.Int("Specify Method", 0);
         NoPorosity(d);
       },
       kNoPorosity},
      {"blockage isotropic porosity without values", Porous(true, true),
       [](TableBuilder& d) {
         // With both flags set the dialog offers both kinds of porosity, and Type of Fluid
         // Porosity 0 selects the isotropic pair.
         d.Int("Type of Fluid Porosity", 0);
         NoPorosity(d);
       },
       kNoPorosity},
      {"blockage isotropic porosity with permeability", Porous(true, true),
       [](TableBuilder& d) {
         // One value of the pair is enough: the permeability is given and the resistance is not.
         // The orthotropic properties are left out altogether, so type 0 has to pass without them.
         d.Int("Type of Fluid Porosity", 0).Double("Isotropic Permeability", 1e-9);
         d.Double("Isotropic Inertial Resistance", 0).Unset();
       },
       ""},
      {"orthotropic blockage without values", Porous(false, true), NoPorosity, kNoPorosity},
      {"equal thicknesses", BrennVorn::CheckFluidSurfaceMesh,
       [](TableBuilder& d) {
         // Total and first layer thickness are both 2, which pins the comparison as strict.
         d.Bool("Create Boundary Layer Mesh", true).Int("Layers Thickness", 1);
         d.Double("First Layer Thickness for Total Thickness", 2).Double("Total Thickness", 2);
       },
       "Total thickness must be greater than first layer thickness."},
      {"no boundary layer", BrennVorn::CheckFluidSurfaceMesh,
       [](TableBuilder& d) {
         // No thickness is in this dialog; with the mesh option off it must be accepted without
         // one.
         d.Bool("Create Boundary Layer Mesh", false).Int("Layers Thickness", 1);
       },
       ""},
      {"equal sphere diameters", BrennVorn::CheckAcrossGapCoupling,
       [](TableBuilder& d) {
         // Type Option 2 goes with the sphere diameters and 3, in the next row, with the cylinder
         // ones. Equal diameters, 1 and 1, are refused.
         d.Int("Type Option", 2)
             .Double("Inner Sphere Diameter", 1)
             .Double("Outer Sphere Diameter", 1);
       },
       "Outer diameter must be greater than inner."},
      {"cylinder diameters", BrennVorn::CheckAcrossGapCoupling,
       [](TableBuilder& d) {
         d.Int("Type Option", 3).Double("Inner Cylinder Diameter", 1);
         d.Double("Outer Cylinder Diameter", 2);
       },
       ""},
      {"plane without flow data", BrennVorn::CheckReportPerRegion,
       [](TableBuilder& d) {
         // The plane option alone is not enough. The five data options below are all present and
         // all off, which is the one combination refused.
         d.Bool("Report Data on Specified X-Y Plane", true);
         for (const char* name : {"Velocity and Pressure", "Velocity Gamma Values",
                                  "Flow Temperature", "Turbulent Data", "Mass and Volume Flow"}) {
           d.Bool(name, false);
         }
       },
       "At least one flow data option must be selected for specified plane option."},
      {"report without plane option", BrennVorn::CheckReportPerRegion, [](TableBuilder&) {}, ""},
      {"lift 1 drag 4", BrennVorn::CheckLiftAndDrag,
       [](TableBuilder& d) { d.Int("Lift Axis", 1).Int("Drag Axis", 4); },
       "Lift and drag axes are parallel."},
      {"lift 1 drag 2", BrennVorn::CheckLiftAndDrag,
       [](TableBuilder& d) { d.Int("Lift Axis", 1).Int("Drag Axis", 2); }, ""},
      {"axes not set", BrennVorn::CheckLiftAndDrag,
       [](TableBuilder& d) { d.Int("Lift Axis", 0).Unset().Int("Drag Axis", 0).Unset(); },
       "Lift and drag axes are parallel."},
  };
  for (const CheckCase& c : cases) {
    // The recorder belongs to the host, which the rows share; without this, messages of earlier
    // rows would show up in the comparison below.
    host_.Recorder().Clear();
    // The dialog type is the same for every row, since the checks are called directly and not
    // looked up by type.
    TableBuilder dialog = Dialog("Check");
    c.fill(dialog);
    const std::string expected = c.message;
    // An empty expected message means that the check must return true. The row's text is printed
    // on failure, as the line number is the same for all rows.
    EXPECT_EQ(expected.empty(), c.check(Master(), Table(dialog))) << c.what;
    // Comparing the whole list, not just searching it, also fails a check that accepts but still
    // shows something, or that refuses with two messages.
    const std::vector<std::string> shown = expected.empty()
                                               ? std::vector<std::string>()
                                               : std::vector<std::string>{"Error: " + expected};
    EXPECT_EQ(shown, Messages()) << c.what;
    // A check may read and report but must not change the dialog, whatever it answers. Filling
    // happens after the recorder is cleared, so this also relies on the builder's own calls not
    // being recorded as writes.
    EXPECT_TRUE(Writes().empty()) << c.what;
  }
}

}  // namespace
