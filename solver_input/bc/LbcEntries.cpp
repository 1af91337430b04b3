// The entry writers of the LBC types, as tables: here thermal loads and
// temperatures, initial conditions, environment radiation and convection,
// mapping entries, thermal override sets, deactivation sets and reports; the
// simulation objects in LbcThermalObjects.cpp and LbcFlowObjects.cpp. Every
// entry follows the same steps (WriteEntry); what a type does of its own is a
// Special property or a Distribution rule.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "solver_input/core/ScxPropertyWriter.h"

namespace BrennVorn {

namespace {

using bc_entry::Distribution;
using bc_entry::FieldDistribution;
using bc_entry::LogLbcWarning;
using bc_entry::PropertySpec;
using bc_entry::Special;
using bc_entry::TypeText;
using bc_entry::When;

// Turns the loads, conditions, mappings, override sets and reports of the host model into XML
// items of the solver input. BuildSpecs gathers the rows once, on first use, into a map keyed by
// card id, and FindEntrySpec hands a row out. WriteEntry tests the selections, walks the row's
// properties under the caller's flags, then adds the selections and any values per location before
// it streams the item. WrittenLbcValues is derived from the same rows, so a change to a row
// changes both what is written and what is reported as written.
constexpr int kSpatialDistribution = 18;
// Compared with the same "distributionType" property as the spatial value above; WriteEntry uses
// it to decide whether the "Per Element" item of a heat load is written.
constexpr int kPerElementDistribution = 5;

// These names serve both to look a property up in the LBC and to name it in the output, so a
// changed spelling breaks both sides at once.
const char* const kDistributionType = "distributionType";
const char* const kControlHeater = "Control Heater";
const char* const kThermostat = "Thermostat";
const char* const kCalculationMethod = "Calculation Method";
const char* const kMonteCarloSettings = "Monte Carlo Settings";
// The "Calculation Method" value that triggers the fallback in WriteEntry when the solver is the
// plain one.
constexpr int kMonteCarloMethod = 2;
const char* const kFluidPorosity = "Type of Fluid Porosity";
const char* const kControllerType = "Controller Type";
const char* const kFanSpeedController = "Fan Speed Controller";
const char* const kNominalFanSpeed = "Nominal Fan Speed";
// The "Controller Type" value for which WriteControllerGroup goes on to look at the object behind
// "Fan Speed Controller".
constexpr int kFanSpeedControl = 2;
const char* const kJointName = "Joint";

// The three layer properties of layered (thermal, not axisymmetric) solutions.
std::vector<PropertySpec> WithLayers(std::vector<PropertySpec> properties) {
  // Properties are written in list order, so the three land after the entry's own. Each one is
  // tested against the layered flag separately, and all drop out of unlayered solutions.
  properties.push_back({"Specify Layer to Apply to", kLbcBoolean, -1, When::kLayered});
  properties.push_back({"Apply to", kLbcInteger, -1, When::kLayered});
  properties.push_back({"Layer Number", kLbcInteger, -1, When::kLayered});
  return properties;
}

// The name does three jobs: it is the property read, the type text of the item, and the property
// whose values per location are written. The quantity is the unit kind that
// WriteArrayOrTableProperty and ScaleOf work with. With no step text, these entries log no
// progress line.
EntrySpec ThermalLoad(int card, const char* name, int quantity, SelectionTest test) {
  std::vector<PropertySpec> properties{{name, kLbcDoubleOrTable, quantity}};
  // Only the heat load row gets this item, and WriteEntry still holds it back unless the
  // distribution type is 5.
  if (card == bc_text::kHeatLoadCard) {
    properties.push_back({"Per Element", kLbcBoolean, -1, When::kAlways, Special::kPerElement});
  }
  // One row stands for two properties: WriteHeaterPair writes the thermostat along with the heater
  // switch, so the thermostat needs no row of its own.
  properties.push_back({kControlHeater, kLbcBoolean, -1, When::kAlways, Special::kHeaterPair});
  return {card,
          bc_text::kThermalLoad,
          TypeText::kFixed,
          name,
          nullptr,
          test,
          WithLayers(properties),
          {0},
          Distribution::kProperty,
          name};
}

// Type and property are separate arguments because they can differ: the orthotropic set has the
// type "Orthotropic Thermal Conductivity" but reads "Thermal Conductivity". The value type also
// picks the distribution rule, since a vector has to be reduced to its length before it can serve
// as a scale.
EntrySpec Override(int card, int element, const char* type, const char* property, int valueType,
                   int quantity, bool layers) {
  std::vector<PropertySpec> properties{{property, valueType, quantity}};
  if (layers) {
    properties = WithLayers(properties);
  } else {
    // Sets without the layer properties get this one choice in their place, under the same layered
    // condition.
    properties.push_back({"Apply Override Set to", kLbcInteger, -1, When::kLayered});
  }
  return {card,
          element,
          TypeText::kFixed,
          type,
          "Writing Override Set",
          {1, false, false},
          properties,
          {0},
          valueType == kLbcVectorOrTable ? Distribution::kVectorProperty : Distribution::kProperty,
          property};
}

// The type text is the card name, which is why the two deactivation cards can share this row
// without passing a type. The items split by flag: a run with only thermal items writes the first,
// fourth and fifth property, one with only flow items the first three.
EntrySpec Deactivation(int card) {
  return {card,
          bc_text::kDeactivationSet,
          TypeText::kCardName,
          nullptr,
          "Writing Deactivation Set",
          {1, false, false},
          {{"Eliminate from Solution", kLbcBoolean},
           {"Eliminate from 3D Flow Solution", kLbcBoolean, -1, When::kFlowItems},
           {"Do not Convect", kLbcBoolean, -1, When::kFlowItems},
           {"Deactivate Radiation", kLbcBoolean, -1, When::kThermalItems},
           {"Radiation Option", kLbcInteger, -1, When::kThermalItems}},
          {0}};
}

// The default selection list {0} suits reports on one region; a report between two regions passes
// {0, 1}.
EntrySpec Report(int card, const char* type, std::vector<PropertySpec> properties,
                 std::vector<int> selections = {0}) {
  // The number of sets to test follows from the selections to write, so {0} tests one set and {0,
  // 1} tests two, and the two cannot drift apart.
  const SelectionTest test{static_cast<int>(selections.size()), true, true};
  return {card, bc_text::kReport, TypeText::kFixed, type, "Writing Report",
          test, properties,       selections};
}

// Boolean items of a report written under one condition.
std::vector<PropertySpec> Items(std::vector<PropertySpec> into, When when,
                                std::initializer_list<const char*> names) {
  // The condition covers the whole call. A list that mixes conditions is built from several calls,
  // and their order is the order in the output.
  for (const char* name : names) into.push_back({name, kLbcBoolean, -1, when});
  return into;
}

// An initial field of the "InitialConditionsList".
EntrySpec InitialCondition(int card, int element, std::vector<PropertySpec> properties,
                           SelectionTest test = {1, true, true}) {
  // The type text is the card name and no step text is given, so these entries are written without
  // a progress line.
  return {card, element, TypeText::kCardName, nullptr, nullptr, test, std::move(properties), {0}};
}

// An entry typed by the LBC's neutral name, without distribution data.
EntrySpec Neutral(int card, int element, SelectionTest test, std::vector<PropertySpec> properties,
                  std::vector<int> selections = {0}) {
  // The selections must agree with the number of sets in the test by hand here, unlike in Report:
  // a pair passes {0, 1} along with a test of 2 sets.
  return {card,    element, TypeText::kNeutralName, nullptr,
          nullptr, test,    std::move(properties),  std::move(selections)};
}

// "Specify" of a convection: 0 and 1 (a coefficient, constant or distributed)
// are the solver's 0, 2 (a convection parameter and exponent) is its 1.
std::optional<int> ConvectionSpecify(int value) {
  // Both values give 0 because the solver has one setting for a coefficient; whether it is
  // distributed shows in the field data that WriteDistributionData adds for value 1.
  if (value == 0 || value == 1) return 0;
  if (value == 2) return 1;
  // An empty result makes WriteMappedInteger log a warning and write 0.
  return std::nullopt;
}

// "Environment Temperature Type" of a convection: the host's 3 is the solver's 2.
std::optional<int> EnvironmentTemperatureType(int value) { return value == 3 ? 2 : value; }

// Used twice in the convection row, as a property to write and as the option that selects a
// distribution field, so both places must name the same property.
const char* const kSpecify = "Specify";
const char* const kEnvironmentTemperatureType = "Environment Temperature Type";

// Starts from a plain neutral entry and then adds field distributions. The two mapped integers are
// written in the solver's numbering, while the field rules below compare the host's own values,
// before mapping.
EntrySpec Convection() {
  EntrySpec spec =
      Neutral(bc_text::kConvectionCard, bc_text::kConvection, {1, true, false},
              {{kSpecify, kLbcInteger, -1, When::kAlways, Special::kMapped, ConvectionSpecify},
               {"Convection Coefficient", kLbcDoubleOrTable, 20},
               {"Convection Parameter", kLbcDouble},
               {"Exponent", kLbcDouble},
               {kEnvironmentTemperatureType, kLbcInteger, -1, When::kAlways, Special::kMapped,
                EnvironmentTemperatureType},
               {"Environment Temperature", kLbcDoubleOrTable},
               {"Convection Distribution Field", kLbcDouble, 20, When::kAlways,
                Special::kFieldScale},
               {"Temperature Distribution Field", kLbcDouble, -1, When::kAlways,
                Special::kFieldScale}});
  spec.distribution = Distribution::kFields;
  // A "Specify" of 1 selects the convection field and writes it as selection 0; an "Environment
  // Temperature Type" of 3 selects the temperature field as selection 1. The two are independent,
  // so an entry can carry both, one or neither. The 1 and 3 are host values: in the output they
  // appear as 0 and 2.
  spec.fields = {{kSpecify, 1, "Convection Distribution Field", 0},
                 {kEnvironmentTemperatureType, 3, "Temperature Distribution Field", 1}};
  return spec;
}

// into, followed by a double property for each name.
std::vector<PropertySpec> Doubles(std::vector<PropertySpec> into,
                                  std::initializer_list<const char*> names) {
  // No quantity is given, so these doubles are written without a unit kind of their own.
  for (const char* name : names) into.push_back({name, kLbcDouble});
  return into;
}

// Lists the properties of every correlation together. None carries a condition, so the list does
// not depend on which correlation the LBC uses.
std::vector<PropertySpec> FreeConvection() {
  return {{"Correlation", kLbcInteger},
          {"Convect from", kLbcInteger},
          {"Inclined Plate Characteristic Information", kLbcInteger},
          {"Horizontal Plate Characteristic Information", kLbcInteger},
          {"Multiplier", kLbcDouble},
          {"Characteristic Length", kLbcDouble},
          {"Normal Vector", kLbcVector},
          {"Horizontal Plate Width", kLbcDouble},
          {"Horizontal Plate Length", kLbcDouble},
          {"Horizontal Plate Diameter", kLbcDouble},
          {"Horizontal Plate Area", kLbcDouble},
          {"Horizontal Plate Perimeter", kLbcDouble},
          {"Sphere Diameter", kLbcDouble},
          {"Cylinder Diameter", kLbcDouble},
          {"Cylinder Length", kLbcDouble},
          {"Axis Orientation", kLbcVector},
          {"Parallel Plate Channel Length", kLbcDouble},
          {"Parallel Plate Channel Space Between Plates", kLbcDouble},
          {"Parallel Plate Channel Normal Vector", kLbcVector},
          {"Fluid Material", kLbcInteger},
          {"Select Fluid", kLbcMaterialId},
          {"Fluid Temperature Type", kLbcInteger},
          {"Fluid Temperature", kLbcDouble}};
}

// Shares several names with the free convection list, but the lists are kept apart because each
// belongs to its own card and its order is the output order.
std::vector<PropertySpec> ForcedConvection() {
  return {{"Correlation", kLbcInteger},     {"Convect from", kLbcInteger},
          {"Multiplier", kLbcDouble},       {"Characteristic Length", kLbcDouble},
          {"Sphere Diameter", kLbcDouble},  {"Cylinder Diameter", kLbcDouble},
          {"Fluid Material", kLbcInteger},  {"Select Fluid", kLbcMaterialId},
          {"Fluid Velocity", kLbcDouble},   {"Fluid Temperature Type", kLbcInteger},
          {"Fluid Temperature", kLbcDouble}};
}

// The eight cards are numbered from the initial temperature on, so first + 3 is the turbulence
// card. A new row must keep its offset in step with the card ids, as the map built later is keyed
// by them.
void AddInitialConditions(std::vector<EntrySpec>& specs) {
  const int first = bc_text::kInitialTemperatureCard;
  specs.push_back(
      InitialCondition(first, bc_text::kInitialTemperature, {{"Temperature", kLbcDouble}}));
  specs.push_back(
      InitialCondition(first + 1, bc_text::kInitialPressure, {{"Pressure", kLbcDouble}}));
  // Starting Doubles from an empty list gives an entry of three plain doubles; the rows below pass
  // a leading integer choice instead.
  specs.push_back(InitialCondition(first + 2, bc_text::kInitialVelocity,
                                   Doubles({}, {"X Component", "Y Component", "Z Component"})));
  specs.push_back(
      InitialCondition(first + 3, bc_text::kInitialTurbulence,
                       Doubles({{"Turbulence Characteristics", kLbcInteger}},
                               {"Turbulent Intensity", "Eddy Length", "Turbulent Kinetic Energy",
                                "Dissipation Rate", "Turbulence Dissipation Rate"})));
  specs.push_back(
      InitialCondition(first + 4, bc_text::kInitialHumidity,
                       Doubles({{"Humidity", kLbcInteger}},
                               {"Relative Humidity", "Water Vapor to Dry Air Mass Ratio"})));
  specs.push_back(InitialCondition(
      first + 5, bc_text::kInitialScalar,
      {{"Select Scalar", kLbcInteger}, {"Scalar to Mixture Mass Fraction", kLbcDouble}}));
  std::vector<PropertySpec> water =
      Doubles({{"Water Content Top", kLbcInteger}},
              {"Film Thickness Top", "Total Mass Top", "Surface Density Top"});
  // Top and bottom have the same shape, an integer choice followed by its three values, so the
  // list is built in two rounds to keep each choice ahead of its values.
  water.push_back({"Water Content Bottom", kLbcInteger});
  water = Doubles(water, {"Film Thickness Bottom", "Total Mass Bottom", "Surface Density Bottom"});
  specs.push_back(
      InitialCondition(first + 6, bc_text::kInitialWaterContent, water, {1, true, false}));

  // One entry combines several initial fields. The first seven properties have no condition, while
  // the humidity and scalar groups are written only when the solution's flags have them switched
  // on.
  std::vector<PropertySpec> flow = {{"Initial Temperature and Pressure", kLbcInteger},
                                    {"Initial Temperature", kLbcDouble},
                                    {"Initial Absolute Pressure", kLbcDouble},
                                    {"Initial Velocity", kLbcInteger}};
  flow = Doubles(flow, {"X Component", "Y Component", "Z Component"});
  flow.push_back({"Initial Humidity", kLbcInteger, -1, When::kHumidity});
  flow.push_back({"Humidity", kLbcInteger, -1, When::kHumidity});
  flow.push_back({"Relative Humidity", kLbcDouble, -1, When::kHumidity});
  flow.push_back({"Water Vapor to Dry Air Mass Ratio", kLbcDouble, -1, When::kHumidity});
  flow.push_back({"Initial Scalar", kLbcInteger, -1, When::kScalars});
  flow.push_back({"Scalar List", kLbcIdArray, -1, When::kScalars});
  flow.push_back({"Scalar to Mixture Mass Fractions", kLbcDoubleArray, -1, When::kScalars});
  // Typed by the neutral name, unlike the single fields above, which take the card name.
  specs.push_back(Neutral(first + 7, bc_text::kInitial3DFlow, {1, true, true}, std::move(flow)));
}

// The environment radiation and the three convections.
void AddEnvironment(std::vector<EntrySpec>& specs) {
  // "Temperature" may be a table here, but the row has no distribution rule, so values per
  // location are not written and WriteDistributionData logs a warning if the LBC holds them.
  specs.push_back(Neutral(bc_text::kSERadiationCard, bc_text::kSERadiation, {1, true, false},
                          {{"Emissivity", kLbcInteger},
                           {"Emissivity Value", kLbcDouble},
                           {"View Factor", kLbcDouble},
                           {"Temperature Type", kLbcInteger},
                           {"Temperature", kLbcDoubleOrTable}}));
  specs.push_back(Convection());
  // The three convection cards share one element and are told apart by the neutral name in the
  // type text. Only the first has field distributions.
  specs.push_back(Neutral(bc_text::kConvectionCard + 1, bc_text::kConvection, {1, true, false},
                          FreeConvection()));
  specs.push_back(Neutral(bc_text::kConvectionCard + 2, bc_text::kConvection, {1, true, false},
                          ForcedConvection()));
}

// The entries of the "MappingList", all `Mapping` typed by the neutral name.
void AddMappings(std::vector<EntrySpec>& specs) {
  // The eight cards are consecutive, in the order of the names listed below, so the offsets first
  // + 1 to first + 7 follow that list.
  const int first = bc_text::kThermalZoneCard;
  // For mappings between two regions: two sets are tested, and each row using it must also pass
  // the selections {0, 1}.
  const SelectionTest pair{2, false, false};
  // "Thermal Zone", "Transverse Gradient Pair", "Exclude Elements", "Flow Zone",
  // "Association to Thermal Zone", "Association to Flow Zone", "Transverse
  // Gradient Target Set", "Flow Mapping Target Set".
  specs.push_back(Neutral(first, bc_text::kMapping, {1, false, false},
                          {{"Specify Layer", kLbcInteger, -1, When::kLayered},
                           {"Layer Number", kLbcInteger, -1, When::kLayered}}));
  specs.push_back(Neutral(first + 1, bc_text::kMapping, pair,
                          {{"Thickness Option", kLbcInteger}, {"Thickness Value", kLbcDouble}},
                          {0, 1}));
  specs.push_back(Neutral(first + 2, bc_text::kMapping, {1, true, true}, {}));
  EntrySpec flowZone = Neutral(first + 3, bc_text::kMapping, {1, false, false}, {});
  // Switches WriteEntry to the flow zone versions of both the exportability test and the selection
  // writer; the other mappings in this list use the ordinary ones.
  flowZone.flowZone = true;
  specs.push_back(flowZone);
  specs.push_back(
      Neutral(first + 4, bc_text::kMapping, pair, {{"Thermal Zone", kLbcString}}, {0, 1}));
  specs.push_back(Neutral(first + 5, bc_text::kMapping, pair, {{"Flow Zone", kLbcString}}, {0, 1}));
  specs.push_back(Neutral(first + 6, bc_text::kMapping, pair, {}, {0, 1}));
  specs.push_back(Neutral(first + 7, bc_text::kMapping, pair, {}, {0, 1}));
}

// The order of the rows has no effect on the output, since lookup goes by card id. What counts is
// that each card id appears once.
std::map<int, EntrySpec> BuildSpecs() {
  std::vector<EntrySpec> specs;
  specs.push_back(ThermalLoad(bc_text::kHeatLoadCard, "Heat Load", 27, {1, true, true}));
  specs.push_back(ThermalLoad(bc_text::kHeatFluxCard, "Heat Flux", 19, {1, true, false}));
  specs.push_back(
      ThermalLoad(bc_text::kHeatGenerationCard, "Heat Generation", 31, {1, false, true}));
  // Spelled out in full because it combines a neutral type name, layer properties and a
  // distribution rule of its own, which none of the helpers cover together.
  specs.push_back({bc_text::kTemperatureCard,
                   bc_text::kTemperature,
                   TypeText::kNeutralName,
                   nullptr,
                   nullptr,
                   {1, true, false},
                   WithLayers({{"Option", kLbcInteger},
                               {"Temperature", kLbcDoubleOrTable},
                               {"Temperature File", kLbcFileName},
                               {"Results Directory", kLbcString}}),
                   {0},
                   Distribution::kTemperature,
                   "Temperature"});
  AddInitialConditions(specs);
  AddEnvironment(specs);
  AddMappings(specs);

  specs.push_back(Override(2377, bc_text::kOverrideConductivity, "Thermal Conductivity",
                           "Thermal Conductivity", kLbcDoubleOrTable, 21, true));
  // The only override here with a vector value, so its scale is the length of the vector and not a
  // single number.
  specs.push_back(Override(2378, bc_text::kOverrideOrthotropic, "Orthotropic Thermal Conductivity",
                           "Thermal Conductivity", kLbcVectorOrTable, 21, true));
  specs.push_back(Override(2379, bc_text::kOverrideSpecificHeat, "Specific Heat", "Specific Heat",
                           kLbcDoubleOrTable, 23, true));
  specs.push_back(Override(2380, bc_text::kOverrideResistivity, "Electrical Resistivity",
                           "Electrical Resistivity", kLbcDoubleOrTable, -1, true));
  // Emissivity and absorptivity pass false for layers and so get the single "Apply Override Set
  // to" property.
  specs.push_back(Override(2381, bc_text::kOverrideEmissivity, "Emissivity", "Emissivity",
                           kLbcDoubleOrTable, -1, false));
  specs.push_back(Override(2382, bc_text::kOverrideAbsorptivity, "Solar Absorptivity",
                           "Solar Absorptivity", kLbcDoubleOrTable, -1, false));
  specs.push_back(Deactivation(2383));
  specs.push_back(Deactivation(2384));

  std::vector<PropertySpec> perElement =
      Items({}, When::kThermalItems,
            {"Temperature", "Heat Load", "Cumulative Absorbed Heat", "Capacitance", "View Factors",
             "Time Constant", "Heat Balance", "Phase Change Quality"});
  perElement = Items(perElement, When::kFlowItems,
                     {"Velocity", "Total Pressure", "Through Mass Flow", "Duct Flow Temperature",
                      "Heat and Mass Balance"});
  // Needs thermal items and a solution that is not axisymmetric: an axisymmetric thermal run drops
  // it while keeping the eight thermal items above.
  perElement.push_back({"Apply Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  specs.push_back(Report(2386, "Per Element", perElement));

  std::vector<PropertySpec> perRegion =
      Items({}, When::kThermalItems,
            {"Temperature", "Heat Load", "Heat Flux", "Physical Property",
             "Orbital and Source View Factors", "Phase Change Quality"});
  // In a call of its own because its condition is narrower than that of the thermal items before
  // it; an axisymmetric solution leaves it out.
  perRegion = Items(perRegion, When::kThermalItemsFlat, {"Duct Flow"});
  perRegion =
      Items(perRegion, When::kFlowItems,
            {"Velocity and Pressure", "Velocity Gamma Values", "Flow Temperature", "Turbulent Data",
             "Mass and Volume Flow", "Report Data on Specified X-Y Plane"});
  // The value type is 0 because it is not used: WriteEntry writes the axes and origin itself, and
  // only when the item just before this one is switched on.
  perRegion.push_back({"CSYS Defining X-Y Plane", 0, -1, When::kFlowItems, Special::kPlaneCsys});
  // Added after the csys and not with the other flow items, so that the csys stays next to the
  // switch it depends on.
  perRegion = Items(perRegion, When::kFlowItems, {"Convection to Fluid"});
  perRegion.push_back({"Apply Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  specs.push_back(Report(2387, "Per Region", perRegion));

  std::vector<PropertySpec> between =
      Items({}, When::kThermalItems, {"Heat Flow", "View Factors and RadKs"});
  between = Items(between, When::kFlowItems, {"Pressure Drop", "Spectral Attenuation"});
  between.push_back({"Apply Primary Region Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  between.push_back({"Apply Secondary Region Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  // Two selections, primary and secondary, which also makes the entry test two sets.
  specs.push_back(Report(2388, "Between Regions", between, {0, 1}));

  specs.push_back(Report(2389, "Track During Flow Solve",
                         {{"Number of Iterations between Outputs", kLbcInteger}}));
  // The value type is again unused. The last two fields are the mapping function, which a csys
  // does not need, and the property that holds the origin; with an origin named, WriteEntry writes
  // it after the axes.
  specs.push_back(Report(2390, "Lift and Drag",
                         {{"Lift and Drag CSYS", 0, -1, When::kAlways, Special::kCsys, nullptr,
                           "Lift and Drag CSYS Origin"},
                          {"Lift Axis", kLbcInteger},
                          {"Drag Axis", kLbcInteger},
                          {"Calculate Coefficients", kLbcBoolean},
                          {"Planiform or Projected Area", kLbcDouble},
                          {"Length", kLbcDouble},
                          {"Approach Velocity", kLbcDouble},
                          {"Reference Density", kLbcDouble}}));
  specs.push_back(Report(2391, "Heat Maps", {{"Apply Report to", kLbcInteger, -1, When::kFlat}}));
  // The rows of the other two files join the same list, so their card ids must not repeat any used
  // above.
  AddThermalObjectEntries(specs);
  AddFlowObjectEntries(specs);

  std::map<int, EntrySpec> byCard;
  // emplace keeps the first row for a card id and drops a later one without notice, so a duplicate
  // card id loses the later row.
  for (EntrySpec& spec : specs) byCard.emplace(spec.cardId, std::move(spec));
  return byCard;
}

// Each condition reads only the flags passed in, so the caller decides once for the solution which
// properties appear. A new When value needs a case here; without one it ends at the false below
// and its properties are left out.
bool Holds(When when, const EntryFlags& flags) {
  switch (when) {
    case When::kAlways:
      return true;
    case When::kLayered:
      return flags.layered;
    case When::kThermalItems:
      return flags.thermalItems;
    case When::kFlowItems:
      return flags.flowItems;
    case When::kThermalItemsFlat:
      // Stricter than kThermalItems: with thermal items on and an axisymmetric solution, this is
      // false while kThermalItems is true.
      return flags.thermalItems && !flags.axisymmetric;
    case When::kFlat:
      return !flags.axisymmetric;
    case When::kHumidity:
      return flags.humidity;
    case When::kScalars:
      return flags.scalars;
    case When::kVorticity:
      return flags.vorticity;
    case When::kMach:
      return flags.mach;
  }
  return false;
}

// The first two sources depend on the LBC at hand, so one row can give different type texts; a
// fixed text comes from the row.
std::string TypeOf(const EntrySpec& spec, const LbcIterator& it) {
  switch (spec.typeFrom) {
    case TypeText::kCardName:
      return it.cardName();
    case TypeText::kNeutralName:
      return it.NeutralName();
    case TypeText::kFixed:
      break;
  }
  // Reached for fixed types, so a row marked kFixed must have a type: building a string from a
  // null pointer is undefined.
  return spec.type;
}

// Sends the same translated text to the log and the status line. WriteEntry calls it after the
// selection test, so a skipped entry reports no progress.
void LogProgress(const char* stepText) {
  HostServices& host = HostServices::Get();
  const std::string text = host.Translate(stepText);
  host.LogLine("Vorn Thermal/Flow exporter: " + text + "\n");
  host.SetStatus(text);
}

// The scale of a distributed property: the table's scale factor, or the value,
// which the values per location are written over. A scale of 0 (an unset value
// too, with a warning) scales nothing: the values are then written as they
// are, in the file's units (the factor of the property's unit kind), which is
// what a reader holds them over when it finds no own value to scale them by.
double ScaleOf(LbcIterator& it, const EntrySpec& spec, const char* name, bool vector) {
  double scale = 0.0;
  if (vector) {
    std::vector<double> factors;
    if (it.GetBTable(name)) {
      it.GetTable(name, factors);
    } else {
      factors = it.GetV(name);
    }
    // The scale of a vector is the length of its first three components: 3, 4, 0 gives 5. Further
    // values are ignored, and an empty list gives 0, which leads to the unit fallback below.
    double sum = 0.0;
    for (std::size_t i = 0; i < factors.size() && i < 3; ++i) sum += factors[i] * factors[i];
    scale = std::sqrt(sum);
  } else if (it.GetBTable(name)) {
    it.GetTable(name, &scale);
  } else {
    // The unset marker has to be caught here, since it would otherwise pass the test for 0 and be
    // used as a real scale.
    scale = it.GetD(name, kUnsetDouble);
    if (IsUnsetDouble(scale)) {
      LogLbcWarning(it, std::string("property ") + name +
                            " is not set; its distribution is written unscaled");
      scale = 0.0;
    }
  }
  // A zero cannot serve as a scale, so it goes on to the unit fallback. An explicit 0 gets there
  // without the warning that an unset value logs.
  if (scale != 0.0) return scale;
  int unitKind = -1;
  // The unit kind comes from the row's own property list. A property that is not listed, or has no
  // quantity, leaves -1; if a name is listed twice, the last one counts.
  for (const PropertySpec& property : spec.properties)
    if (std::string(property.name) == name) unitKind = property.quantity;
  // The inverse of the unit factor: a factor of 1000 gives a scale of 0.001. The factor must not
  // be 0.
  return 1.0 / Brenn::UnitSelector::Get().Factor(unitKind);
}

const std::map<int, EntrySpec>& Specs() {
  // Built on the first call and constant afterwards, so pointers into the map stay valid until the
  // program ends.
  static const std::map<int, EntrySpec> specs = BuildSpecs();
  return specs;
}

// Integers, booleans, strings, files and ids fall to the default; only types that carry real
// numbers count as written values.
bool IsNumeric(int valueType) {
  switch (valueType) {
    case kLbcDouble:
    case kLbcDoubleArray:
    case kLbcVector:
    case kLbcAxis:
    case kLbcDoubleOrTable:
    case kLbcVectorOrTable:
    case kLbcTable:
      return true;
    default:
      return false;
  }
}

// Card name -> the numbers its entry writes by value type. Properties that
// code of their own writes (csys axes, mapped integers, controller groups ...)
// are not read by value type and are left out.
std::map<std::string, std::vector<WrittenLbcValue>> BuildWrittenValues() {
  std::map<std::string, std::vector<WrittenLbcValue>> byCard;
  for (const auto& [cardId, spec] : Specs()) {
    // Creates the list even if nothing numeric follows, so a card without numbers is found with an
    // empty list. Cards that share a name share one list.
    std::vector<WrittenLbcValue>& values = byCard[stSF::Get(cardId)];
    for (const PropertySpec& property : spec.properties) {
      // Only these three kinds go through WriteArrayOrTableProperty with the row's own value type
      // as their normal path. For the first convection card this leaves the coefficient,
      // parameter, exponent and environment temperature; the mapped integers and field scales drop
      // out.
      const bool byType = property.special == Special::kNone ||
                          property.special == Special::kPerElement ||
                          property.special == Special::kRadiationFallback;
      // A property an entry writes under two conditions is listed once.
      const bool listed = std::any_of(
          values.begin(), values.end(),
          [&](const WrittenLbcValue& value) { return std::string(value.name) == property.name; });
      if (byType && IsNumeric(property.valueType) && !listed) {
        values.push_back({property.name, static_cast<LbcValueType>(property.valueType)});
      }
    }
  }
  return byCard;
}

}  // namespace

// Returns null for a card without a row, which the caller must test. The pointer refers to the
// static map and must not be deleted.
const EntrySpec* FindEntrySpec(int cardId) {
  const auto found = Specs().find(cardId);
  return found == Specs().end() ? nullptr : &found->second;
}

// An unknown card name gets a reference to a shared empty list, so callers can loop over the
// result without a test. The reference stays valid for the rest of the run.
const std::vector<WrittenLbcValue>& WrittenLbcValues(const std::string& cardName) {
  static const std::map<std::string, std::vector<WrittenLbcValue>> byCard = BuildWrittenValues();
  static const std::vector<WrittenLbcValue> none;
  const auto found = byCard.find(cardName);
  return found == byCard.end() ? none : found->second;
}

// The item is built in memory and streamed in one go at the end, so an entry that is not
// exportable leaves nothing in the output and only raises the skipped count.
void ScxBoundaryConditionsWriter::WriteEntry(std::ostream& os, int indent, LbcIterator& it,
                                             int& skipped, const EntrySpec& spec,
                                             const EntryFlags& flags) const {
  // A row that asks for no sets passes without a selection test. The test comes before any other
  // work, so a skipped entry neither logs progress nor builds an element.
  if (spec.test.sets > 0) {
    const bool exportable = spec.flowZone ? IsFlowZoneSelectionExportable(it, spec.test)
                                          : IsSelectionExportable(it, spec.test);
    if (!exportable) {
      ++skipped;
      return;
    }
  }
  if (spec.stepText != nullptr) LogProgress(spec.stepText);
  Brenn::XmlElement entry =
      ScxProperty::ItemElement(stSF::Get(spec.elementId), it.Id(), it.Name(), TypeOf(spec, it));
  WriteLbcDescription(entry, "description", it);
  // The plain solver has no method 2 (a Monte Carlo calculation): such a
  // request is written as method 0 with no Monte Carlo settings.
  const bool fallback =
      spec.radiationFallback && !flags.advancedOrKwb && CheckLbcProperty(kCalculationMethod, it) &&
      CheckLbcProperty(kMonteCarloSettings, it) && it.GetI(kCalculationMethod) == kMonteCarloMethod;
  for (const PropertySpec& property : spec.properties) {
    // A property whose condition fails is left out silently, with no warning and no default in its
    // place.
    if (!Holds(property.when, flags)) continue;
    switch (property.special) {
      case Special::kNone:
        WriteArrayOrTableProperty(entry, property.name, property.name, it, property.valueType,
                                  property.quantity);
        break;
      case Special::kPerElement:
        // The property must exist before its value is read; any distribution type other than 5
        // leaves the item out.
        if (CheckLbcProperty(kDistributionType, it) &&
            it.GetI(kDistributionType) == kPerElementDistribution) {
          WriteArrayOrTableProperty(entry, property.name, property.name, it, property.valueType,
                                    property.quantity);
        }
        break;
      case Special::kHeaterPair:
        WriteHeaterPair(entry, it, flags);
        break;
      case Special::kMapped:
        WriteMappedInteger(entry, it, property);
        break;
      case Special::kPlaneCsys: {
        const char* plane = "Report Data on Specified X-Y Plane";
        // The csys has a meaning only with its switch on, so a missing or false switch leaves out
        // both axes and origin.
        if (it.PropExists(plane) && it.GetB(plane)) {
          WriteCsysAxesProperty(entry, property.name, property.name, it);
          WriteCsysOriginProperty(entry, property.name, "CSYS Defining X-Y Origin", it);
        }
        break;
      }
      case Special::kCsys:
        WriteCsysAxesProperty(entry, property.name, property.name, it);
        if (property.originName != nullptr) {
          WriteCsysOriginProperty(entry, property.name, property.originName, it);
        }
        break;
      case Special::kPorosityCsys:
        // Only a porosity type of 1 takes a csys; for any other type, or none, the property is
        // left out.
        if (it.PropExists(kFluidPorosity) && it.GetI(kFluidPorosity) == 1) {
          WriteCsysAxesProperty(entry, property.name, property.name, it);
        }
        break;
      case Special::kRadiationFallback:
        // All rows marked this way switch together, on the one decision made before the loop, so
        // the method and its settings cannot disagree. The value written is the fixed one in the
        // row; otherwise the property is written as usual.
        if (fallback) {
          Brenn::XmlElement fixed = ScxProperty::NewPropertyElement(property.name);
          fixed.AddValue(ScxProperty::IntValue(property.fixed));
          entry.AddChild(std::move(fixed));
        } else {
          WriteArrayOrTableProperty(entry, property.name, property.name, it, property.valueType,
                                    property.quantity);
        }
        break;
      case Special::kControllerGroup:
        WriteControllerGroup(entry, it, flags);
        break;
      case Special::kJoint:
        WriteJoint(entry, it, flags);
        break;
      case Special::kFieldScale:
        // Written only when the option selects this field, the field is not a table, and its
        // switch reads true. WriteDistributionData still writes the values per location of a
        // selected field on its own.
        if (WritesField(it, spec, property.name) && !it.GetBTable(property.name) &&
            it.GetB(property.name)) {
          WriteArrayOrTableProperty(entry, property.name, property.name, it, property.valueType,
                                    property.quantity);
        }
        break;
    }
  }
  const std::string selection = stSF::Get(bc_text::kSelection);
  // Each number is the index of a region of the LBC, and their order is the order in the item: {0,
  // 1} writes the primary selection before the secondary.
  for (int k : spec.selections) {
    if (spec.flowZone) {
      WriteFlowZoneSelection(entry, selection, k, it);
    } else {
      WriteSelection(entry, selection, k, it);
    }
  }
  // Comes after the plain selections, so values per location follow the regions they belong to.
  WriteDistributionData(entry, it, spec);
  entry.Write(os, indent);
}

// Tells whether the option of a field has the value that selects it. For the convection field this
// means a "Specify" of 1; a missing option or field gives false, as does a name the row has no
// field rule for.
bool ScxBoundaryConditionsWriter::WritesField(LbcIterator& it, const EntrySpec& spec,
                                              const char* field) const {
  for (const FieldDistribution& candidate : spec.fields) {
    if (std::string(candidate.field) != field) continue;
    // The first rule with this field name decides; a second rule for the same field would not be
    // reached.
    return it.PropExists(candidate.option) && it.PropExists(candidate.field) &&
           it.GetI(candidate.option) == candidate.value;
  }
  return false;
}

// The rules come in two groups. kNone, kFields and kOption finish inside the switch; the property,
// vector and temperature rules only check their preconditions there and share the ending below it.
void ScxBoundaryConditionsWriter::WriteDistributionData(Brenn::XmlElement& entry, LbcIterator& it,
                                                        const EntrySpec& spec) const {
  const char* name = spec.distributed;
  switch (spec.distribution) {
    case Distribution::kNone:
      // The entry has no values per location: one the LBC holds is said.
      if (it.PropExists(kDistributionType) && it.GetI(kDistributionType) == kSpatialDistribution)
        LogLbcWarning(it,
                      "its values per location are not written: the solver input file of "
                      "this entry takes its own value only");
      return;
    case Distribution::kFields:
      // Each field on its own option; the distribution type is not asked.
      for (const FieldDistribution& field : spec.fields) {
        // A field that does not apply is skipped without ending the loop, since the next one may
        // still be selected by its own option.
        if (!CheckLbcProperty(field.option, it) || !CheckLbcProperty(field.field, it) ||
            it.GetI(field.option) != field.value) {
          continue;
        }
        // The index comes from the rule, not from the loop: the temperature field is written as
        // selection 1 even when the convection field is absent.
        WriteSelection(entry, stSF::Get(bc_text::kSelectionData), field.k, it, field.field,
                       ScaleOf(it, spec, field.field, false));
      }
      return;
    case Distribution::kOption: {
      if (!CheckLbcProperty(kDistributionType, it) || !CheckLbcProperty(spec.option, it) ||
          it.GetI(kDistributionType) != kSpatialDistribution) {
        return;
      }
      const int option = it.GetI(spec.option);
      // The option indexes a table of property names, so a value outside it, for example 3 in a
      // table of 3, writes no data.
      if (option < 0 || option >= static_cast<int>(spec.byOption.size())) return;
      name = spec.byOption[static_cast<std::size_t>(option)];
      // A null name in the table marks an option that has no values per location.
      if (name == nullptr || !CheckLbcProperty(name, it)) return;
      WriteSelection(entry, stSF::Get(bc_text::kSelectionData), 0, it, name,
                     ScaleOf(it, spec, name, false));
      return;
    }
    case Distribution::kProperty:
    case Distribution::kVectorProperty:
      // Both properties must be present before the shared ending reads them; leaving the switch
      // here leads on to the test of the distribution type.
      if (!CheckLbcProperty(kDistributionType, it) || !CheckLbcProperty(name, it)) return;
      break;
    case Distribution::kTemperature:
      // Only option 0 takes the temperature from the property itself, so for any other option
      // there is nothing to distribute.
      if (!CheckLbcProperty("Option", it) || !CheckLbcProperty(name, it) ||
          !CheckLbcProperty("Distribution Field", it) || it.GetI("Option") != 0) {
        return;
      }
      break;
  }
  // Shared by the three rules that leave the switch: any distribution type other than 18 means one
  // value for the whole region, which the property loop has already written.
  if (it.GetI(kDistributionType) != kSpatialDistribution) return;
  // Only the vector rule reduces several components to one scale; for the other two the value or
  // the table's factor is used as it is.
  const double scale = ScaleOf(it, spec, name, spec.distribution == Distribution::kVectorProperty);
  WriteSelection(entry, stSF::Get(bc_text::kSelectionData), 0, it, name, scale);
}

// Needs a row with a mapping function, as map is called without a test. For example, a "Specify"
// of 2 is written as 1, while 7 logs a warning and is written as 0.
void ScxBoundaryConditionsWriter::WriteMappedInteger(Brenn::XmlElement& entry, LbcIterator& it,
                                                     const PropertySpec& spec) const {
  if (!CheckLbcProperty(spec.name, it)) return;
  const int value = bc_entry::SetInteger(it, spec.name);
  std::optional<int> mapped = spec.map(value);
  if (!mapped) {
    LogLbcWarning(
        it, std::string(spec.name) + " " + std::to_string(value) + " is not known; written as 0");
    mapped = 0;
  }
  Brenn::XmlElement property = ScxProperty::NewPropertyElement(spec.name);
  property.AddValue(ScxProperty::IntValue(*mapped));
  entry.AddChild(std::move(property));
}

// Writes heater switch and thermostat together or not at all, so the solver does not get one
// without the other from here.
void ScxBoundaryConditionsWriter::WriteHeaterPair(Brenn::XmlElement& entry, LbcIterator& it,
                                                  const EntryFlags& flags) const {
  if (!flags.thermalItems) return;
  // The advanced solvers skip this test and get both properties, whatever object the thermostat
  // refers to.
  if (!flags.advancedOrKwb) {
    if (!CheckLbcProperty(kControlHeater, it) || !CheckLbcProperty(kThermostat, it)) return;
    // An active heater controller drives the heater itself: the plain thermal
    // solver is not told of the thermostat.
    if (it.GetB(kControlHeater) &&
        IsObjectOfType(it.GetI(kThermostat), bc_text::kActiveHeaterController)) {
      return;
    }
  }
  // Reached by the plain solver when the heater is off or the thermostat is some other kind of
  // object.
  WriteArrayOrTableProperty(entry, kControlHeater, kControlHeater, it, kLbcBoolean, -1);
  WriteScalarProperty(entry, kThermostat, it);
}

// The id is that of a simulation object, and ids below 1 stand for no object. An unknown id gives
// false, so callers treat a missing object like one of another type.
bool ScxBoundaryConditionsWriter::IsObjectOfType(int id, int typeNameId) const {
  if (id < 1) return false;
  SsmoManager& ssmos = *model_.GetSsmoManager();
  SsmoIterator found = ssmos.Find(id);
  // The index is tested first so that the type name is read only from an object that was found.
  return found.Index() < ssmos.Size() && found.TypeName() == stSF::Get(typeNameId);
}

// The four properties form one group and are written or left out together. With the controller
// flag set they are written without any test of the controller.
void ScxBoundaryConditionsWriter::WriteControllerGroup(Brenn::XmlElement& entry, LbcIterator& it,
                                                       const EntryFlags& flags) const {
  if (!flags.controller) {
    if (!CheckLbcProperty(kControllerType, it) || !CheckLbcProperty(kFanSpeedController, it) ||
        !CheckLbcProperty(kNominalFanSpeed, it)) {
      return;
    }
    // A fan run by a fan speed controller is not the plain solver's to control.
    if (it.GetI(kControllerType) == kFanSpeedControl &&
        IsObjectOfType(it.GetI(kFanSpeedController), bc_text::kFanSpeedController)) {
      return;
    }
  }
  WriteArrayOrTableProperty(entry, kControllerType, kControllerType, it, kLbcInteger, -1);
  WriteArrayOrTableProperty(entry, kThermostat, kThermostat, it, kLbcInteger, -1);
  WriteArrayOrTableProperty(entry, kFanSpeedController, kFanSpeedController, it, kLbcInteger, -1);
  // The only member of the group with a unit kind; the three integers above pass -1.
  WriteArrayOrTableProperty(entry, kNominalFanSpeed, kNominalFanSpeed, it, kLbcDouble, 7);
}

// With the flag set, the joint is written whatever it refers to. Without it, a missing property
// and an orbital tracker both end the call with nothing written.
void ScxBoundaryConditionsWriter::WriteJoint(Brenn::XmlElement& entry, LbcIterator& it,
                                             const EntryFlags& flags) const {
  // Solutions without orbital articulation leave out a joint that is an
  // orbital tracker; a joint of no known object is written (with a warning).
  if (!flags.jointAlways) {
    if (!CheckLbcProperty(kJointName, it)) return;
    if (IsObjectOfType(it.GetI(kJointName), bc_text::kOrbitalTracker)) return;
  }
  WriteScalarProperty(entry, kJointName, it);
}

}  // namespace BrennVorn
