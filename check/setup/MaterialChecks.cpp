// The material category of the model setup check: the materials the meshes use.
#include <algorithm>
#include <cmath>

#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/setup/ModelCheckReport.h"

namespace BrennVorn {

using check::Finding;
using check::Severity;

namespace {

// Arguments of the material findings: material name, then display name.
const Finding kUnsupportedMaterialType{
    Severity::kError,
    {"Unsupported material type selected for material = %s", {0}},
    {{"Material = %s", {0}},
     {"Unsupported material type selected. Modify material\nby changing type to isotropic, "
      "orthotropic or fluid.",
      {}}}};
// The numbers in braces are indexes into the argument list, in the order of the text's
// placeholders. With the arguments "Steel" and "Specific Heat", {1, 0} gives "There is no Specific
// Heat specified for material = Steel".
const Finding kMissingPropertyWarning{Severity::kWarning,
                                      {"There is no %s specified for material = %s", {1, 0}},
                                      {{"Material = %s", {0}},
                                       {"Material has no %s specified.\nProperty will be ignored "
                                        "for solution.",
                                        {1}}}};
const Finding kMissingPropertyError{
    Severity::kError,
    {"There is no %s specified for material = %s", {1, 0}},
    {{"Material = %s", {0}},
     {"Material has no %s specified. Modify material by\nspecifying a valid value or table to "
      "perform solution.",
      {1}}}};
// Chosen for a constant below 0 when the test accepts zero; kInvalidValuePositive is its partner
// for tests that do not.
const Finding kInvalidValueZeroAllowed{
    Severity::kError,
    {"Invalid %s value specified for material = %s", {1, 0}},
    {{"Material = %s", {0}},
     {"Invalid %s value specified. Modify material\nby specifying a value greater than or equal "
      "to 0.0.",
      {1}}}};
const Finding kInvalidValuePositive{
    Severity::kError,
    {"Invalid %s value specified for material = %s", {1, 0}},
    {{"Material = %s", {0}},
     {"Invalid %s value specified. Modify material\nby specifying a value greater than 0.0.",
      {1}}}};
// Raised for a property that is set to a table without points, which is an error even when the
// property is optional.
const Finding kEmptyMaterialTable{Severity::kError,
                                  {"%s table is not specified for material = %s", {1, 0}},
                                  {{"Material = %s", {0}},
                                   {"%s table is not specified.\nModify material by specifying a "
                                    "valid table.",
                                    {1}}}};

// Covers a constant as well as either coordinate of a table point.
const Finding kNonFiniteValue{
    Severity::kError,
    {"%s value of material = %s is not a finite number", {1, 0}},
    {{"Material = %s", {0}},
     {"%s value is not a finite number (NaN or infinity). Modify material\nby specifying a "
      "valid value or table.",
      {1}}}};

// One property test: display name, host name, required, zero allowed, missing is error.
struct PropertyTest {
  const char* display;
  const char* host;
  // When false, an unset property passes silently, but a value that is set is still tested.
  bool required;
  bool zeroAllowed;
  // Matters only together with required: it picks between the error and the warning for an unset
  // property.
  bool missingIsError;
};

}  // namespace

// Tests the materials in usedMaterialIds_, which the mesh checks add to as they walk the
// collectors, so those checks have to run first. The solution switches in context_ decide which
// properties of a material are looked at.
void ModelCheckReport::CheckMaterials() {
  const int warnings = warningCount_;
  const int errors = errorCount_;
  PrintHeading("Material Error Summary");
  const Context& x = context_;
  MaterialManager& materials = *model_.GetMaterialManager();
  for (int id : usedMaterialIds_) {
    MaterialIterator material = materials.Get(id);
    // An id that leads to no material is passed over without a finding.
    if (material.Done()) continue;
    const std::string& type = material.TypeName();
    auto test = [&](const PropertyTest& t) {
      // The name is handed over as a callable, so it is built only if CheckObject calls it.
      CheckObject([&] { return ObjectName("material", material.Name()); },
                  [&] {
                    CheckMaterialProperty(material, t.host, t.display, t.required, t.zeroAllowed,
                                          t.missingIsError);
                  });
    };
    if (type == "IsotropicMaterial" || type == "OrthotropicMaterial") {
      // Solid materials matter here only to a thermal solution. The continue leaves the other used
      // materials, fluids among them, to be checked.
      if (!x.thermal) continue;
      if (type == "IsotropicMaterial") {
        test({"Thermal Conductivity", "ThermalConductivity", true, true, false});
      } else {
        // An orthotropic material needs a conductivity for each axis. The X value sits under the
        // same host name as the isotropic one, so only the display name differs.
        test({"Thermal Conductivity X", "ThermalConductivity", true, true, false});
        test({"Thermal Conductivity Y", "ThermalConductivity2", true, true, false});
        test({"Thermal Conductivity Z", "ThermalConductivity3", true, true, false});
      }
      if (x.transient) {
        // A missing density stops a transient solution with an error, while a missing specific
        // heat gives just a warning; zero passes for both.
        test({"Mass Density", "MassDensity", true, true, true});
        test({"Specific Heat", "SpecificHeat", true, true, false});
      }
      // From here on the properties are optional: an unset one is silent, but a negative or
      // non-finite one is still an error.
      test({"Latent Heat", "LatentHeat", false, true, false});
      if (x.transient && x.advancedThermal) {
        test({"Phase Temperature Range", "PhaseTempRange", false, true, false});
        test({"Phase Specific Heat", "PhaseSpecificHeat", false, true, false});
      }
      test({"IR Scattering", "IrScatterCoeff", false, true, false});
      test({"IR Extinction", "IrExtinctCoeff", false, true, false});
      test({"Solar Scattering", "SolarScatterCoeff", false, true, false});
      test({"Solar Extinction", "SolarExtinctCoeff", false, true, false});
      test({"Electrical Resistivity", "ElecResist", false, true, false});
    } else if (type == "FluidMaterial") {
      // Flow takes precedence: a solution with both flow and thermal uses this list alone, and the
      // thermal branch below serves solutions without flow.
      if (x.flow) {
        test({"Mass Density", "MassDensity", true, false, true});
        test({"Thermal Conductivity", "ThermalConductivity", false, true, false});
        if (x.buoyancy) test({"Thermal Expansion", "ThermalExpansion", true, false, true});
        test({"Dynamic Viscosity", "DynamicVisc", true, false, true});
        test({"Specific Heat Constant Pressure", "SpecificHeat", false, true, false});
        // Optional, yet zero is refused: an unset gas constant passes, while one set to 0.0 is
        // reported as invalid.
        test({"Gas Constant", "GasConstant", false, false, false});
        test({"Molar Mass", "MolarMass", false, false, false});
      } else if (x.thermal) {
        test({"Thermal Conductivity", "ThermalConductivity", false, true, false});
        if (x.transient) {
          test({"Mass Density", "MassDensity", true, true, true});
          test({"Specific Heat Constant Pressure", "SpecificHeat", false, true, false});
        }
      }
    } else {
      // Reached by every other type name, AnisotropicMaterial for example, whatever the solution
      // switches are.
      Report(kUnsupportedMaterialType, {material.Name()});
    }
  }
  // The counters run across categories, so comparing them with their values at entry shows whether
  // this one added anything.
  if (warnings == warningCount_ && errors == errorCount_) PrintNoErrors("No Material Errors");
}

// Reports on one property according to how it is set: a table, a constant or not at all. The
// display name appears in the findings, the host name is the key for the lookups.
void ModelCheckReport::CheckMaterialProperty(MaterialIterator& material, const char* hostName,
                                             const char* displayName, bool required,
                                             bool zeroAllowed, bool missingIsError) {
  const std::vector<std::string> args = {material.Name(), displayName};
  // A material without the property at all has it as little as one whose
  // property is unset.
  const int kind =
      material.PropExists(hostName) ? material.GetPropertyKind(hostName) : Material::kNotSet;
  if (kind == Material::kTable) {
    const MaterialTable table = material.GetMaterialTable(hostName);
    if (table.empty()) Report(kEmptyMaterialTable, args);
    // For an empty table all_of is true, so the empty table finding is not followed by a second
    // one. The signs of table values are not tested.
    const bool finite = std::all_of(table.begin(), table.end(), [](const TablePoint& point) {
      return std::isfinite(point.x) && std::isfinite(point.y);
    });
    if (!finite) Report(kNonFiniteValue, args);
    return;
  }
  if (kind == Material::kConstant) {
    const double value = material.GetD(hostName);
    // This has to come before the range test, because every comparison with NaN is false and NaN
    // would pass as valid.
    if (!std::isfinite(value)) {
      Report(kNonFiniteValue, args);
      return;
    }
    // With zero allowed, 0.0 passes and -1.0 is reported; without it, both are reported.
    if (zeroAllowed ? value < 0 : value <= 0) {
      Report(zeroAllowed ? kInvalidValueZeroAllowed : kInvalidValuePositive, args);
    }
    return;
  }
  // Reached when the property is neither a table nor a constant, which includes a property the
  // material does not have.
  if (required) Report(missingIsError ? kMissingPropertyError : kMissingPropertyWarning, args);
}

}  // namespace BrennVorn
