// The entry writers of the LBC types built so far, as tables: thermal loads and
// temperatures, thermal override sets, deactivation sets and reports. Every
// entry follows the same steps (WriteEntry); what a type does of its own is a
// Special property or a Distribution rule.
#include <cmath>
#include <map>
#include <ostream>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "solver_input/core/ScxPropertyWriter.h"

namespace BrennVorn {

namespace {

using bc_entry::Distribution;
using bc_entry::PropertySpec;
using bc_entry::Special;
using bc_entry::TypeText;
using bc_entry::When;

constexpr int kSpatialDistribution = 18;
constexpr int kPerElementDistribution = 5;

const char* const kDistributionType = "distributionType";
const char* const kControlHeater = "Control Heater";
const char* const kThermostat = "Thermostat";

// The three layer properties of layered (thermal, not axisymmetric) solutions.
std::vector<PropertySpec> WithLayers(std::vector<PropertySpec> properties) {
  properties.push_back({"Specify Layer to Apply to", kLbcBoolean, -1, When::kLayered});
  properties.push_back({"Apply to", kLbcInteger, -1, When::kLayered});
  properties.push_back({"Layer Number", kLbcInteger, -1, When::kLayered});
  return properties;
}

EntrySpec ThermalLoad(int card, const char* name, int quantity, SelectionTest test) {
  std::vector<PropertySpec> properties{{name, kLbcDoubleOrTable, quantity}};
  if (card == bc_text::kHeatLoadCard) {
    properties.push_back({"Per Element", kLbcBoolean, -1, When::kAlways, Special::kPerElement});
  }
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

EntrySpec Override(int card, int element, const char* type, const char* property, int valueType,
                   int quantity, bool layers) {
  std::vector<PropertySpec> properties{{property, valueType, quantity}};
  if (layers) {
    properties = WithLayers(properties);
  } else {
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

EntrySpec Report(int card, const char* type, std::vector<PropertySpec> properties,
                 std::vector<int> selections = {0}) {
  const SelectionTest test{static_cast<int>(selections.size()), true, true};
  return {card, bc_text::kReport, TypeText::kFixed, type, "Writing Report",
          test, properties,       selections};
}

// Boolean items of a report written under one condition.
std::vector<PropertySpec> Items(std::vector<PropertySpec> into, When when,
                                std::initializer_list<const char*> names) {
  for (const char* name : names) into.push_back({name, kLbcBoolean, -1, when});
  return into;
}

std::map<int, EntrySpec> BuildSpecs() {
  std::vector<EntrySpec> specs;
  specs.push_back(ThermalLoad(bc_text::kHeatLoadCard, "Heat Load", 27, {1, true, true}));
  specs.push_back(ThermalLoad(bc_text::kHeatFluxCard, "Heat Flux", 19, {1, true, false}));
  specs.push_back(
      ThermalLoad(bc_text::kHeatGenerationCard, "Heat Generation", 31, {1, false, true}));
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

  specs.push_back(Override(2377, bc_text::kOverrideConductivity, "Thermal Conductivity",
                           "Thermal Conductivity", kLbcDoubleOrTable, 21, true));
  specs.push_back(Override(2378, bc_text::kOverrideOrthotropic, "Orthotropic Thermal Conductivity",
                           "Thermal Conductivity", kLbcVectorOrTable, -1, true));
  specs.push_back(Override(2379, bc_text::kOverrideSpecificHeat, "Specific Heat", "Specific Heat",
                           kLbcDoubleOrTable, 23, true));
  specs.push_back(Override(2380, bc_text::kOverrideResistivity, "Electrical Resistivity",
                           "Electrical Resistivity", kLbcDoubleOrTable, -1, true));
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
  perElement.push_back({"Apply Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  specs.push_back(Report(2386, "Per Element", perElement));

  std::vector<PropertySpec> perRegion =
      Items({}, When::kThermalItems,
            {"Temperature", "Heat Load", "Heat Flux", "Physical Property",
             "Orbital and Source View Factors", "Phase Change Quality"});
  perRegion = Items(perRegion, When::kThermalItemsFlat, {"Duct Flow"});
  perRegion =
      Items(perRegion, When::kFlowItems,
            {"Velocity and Pressure", "Velocity Gamma Values", "Flow Temperature", "Turbulent Data",
             "Mass and Volume Flow", "Report Data on Specified X-Y Plane"});
  perRegion.push_back({"CSYS Defining X-Y Plane", 0, -1, When::kFlowItems, Special::kPlaneCsys});
  perRegion = Items(perRegion, When::kFlowItems, {"Convection to Fluid"});
  perRegion.push_back({"Apply Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  specs.push_back(Report(2387, "Per Region", perRegion));

  std::vector<PropertySpec> between =
      Items({}, When::kThermalItems, {"Heat Flow", "View Factors and RadKs"});
  between = Items(between, When::kFlowItems, {"Pressure Drop", "Spectral Attenuation"});
  between.push_back({"Apply Primary Region Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  between.push_back({"Apply Secondary Region Report to", kLbcInteger, -1, When::kThermalItemsFlat});
  specs.push_back(Report(2388, "Between Regions", between, {0, 1}));

  specs.push_back(Report(2389, "Track During Flow Solve",
                         {{"Number of Iterations between Outputs", kLbcInteger}}));
  specs.push_back(Report(2390, "Lift and Drag",
                         {{"Lift and Drag CSYS", 0, -1, When::kAlways, Special::kLiftDragCsys},
                          {"Lift Axis", kLbcInteger},
                          {"Drag Axis", kLbcInteger},
                          {"Calculate Coefficients", kLbcBoolean},
                          {"Planiform or Projected Area", kLbcDouble},
                          {"Length", kLbcDouble},
                          {"Approach Velocity", kLbcDouble},
                          {"Reference Density", kLbcDouble}}));
  specs.push_back(Report(2391, "Heat Maps", {{"Apply Report to", kLbcInteger, -1, When::kFlat}}));

  std::map<int, EntrySpec> byCard;
  for (EntrySpec& spec : specs) byCard.emplace(spec.cardId, std::move(spec));
  return byCard;
}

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
      return flags.thermalItems && !flags.axisymmetric;
    case When::kFlat:
      return !flags.axisymmetric;
  }
  return false;
}

std::string TypeOf(const EntrySpec& spec, const LbcIterator& it) {
  switch (spec.typeFrom) {
    case TypeText::kCardName:
      return it.cardName();
    case TypeText::kNeutralName:
      return it.NeutralName();
    case TypeText::kFixed:
      break;
  }
  return spec.type;
}

void LogProgress(const char* stepText) {
  HostServices& host = HostServices::Get();
  const std::string text = host.Translate(stepText);
  host.LogLine("Vorn Thermal/Flow exporter: " + text + "\n");
  host.SetStatus(text);
}

// The scale of a distributed property: the table's scale factor, or the value.
// An unset value scales by 1 (as a scale of 0 does), with a warning.
double ScaleOf(LbcIterator& it, const char* name, bool vector) {
  double scale = 0.0;
  if (vector) {
    std::vector<double> factors;
    if (it.GetBTable(name)) {
      it.GetTable(name, factors);
    } else {
      factors = it.GetV(name);
    }
    double sum = 0.0;
    for (std::size_t i = 0; i < factors.size() && i < 3; ++i) sum += factors[i] * factors[i];
    return std::sqrt(sum);
  }
  if (it.GetBTable(name)) {
    it.GetTable(name, &scale);
    return scale;
  }
  scale = it.GetD(name, ScxProperty::kUnsetDouble);
  if (scale == ScxProperty::kUnsetDouble) {
    HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + it.NeutralName() + " " +
                                it.Name() + ": property " + name +
                                " is not set; its distribution is written unscaled\n");
    return 1.0;
  }
  return scale;
}

}  // namespace

const EntrySpec* FindEntrySpec(int cardId) {
  static const std::map<int, EntrySpec> specs = BuildSpecs();
  const auto found = specs.find(cardId);
  return found == specs.end() ? nullptr : &found->second;
}

void ScxBoundaryConditionsWriter::WriteEntry(std::ostream& os, int indent, LbcIterator& it,
                                             int& skipped, const EntrySpec& spec,
                                             const EntryFlags& flags) const {
  if (!IsSelectionExportable(it, spec.test)) {
    ++skipped;
    return;
  }
  if (spec.stepText != nullptr) LogProgress(spec.stepText);
  Brenn::XmlElement entry =
      ScxProperty::ItemElement(stSF::Get(spec.elementId), it.Id(), it.Name(), TypeOf(spec, it));
  WriteLbcDescription(entry, "description", it);
  for (const PropertySpec& property : spec.properties) {
    if (!Holds(property.when, flags)) continue;
    switch (property.special) {
      case Special::kNone:
        WriteArrayOrTableProperty(entry, property.name, property.name, it, property.valueType,
                                  property.quantity);
        break;
      case Special::kPerElement:
        if (CheckLbcProperty(kDistributionType, it) &&
            it.GetI(kDistributionType) == kPerElementDistribution) {
          WriteArrayOrTableProperty(entry, property.name, property.name, it, property.valueType,
                                    property.quantity);
        }
        break;
      case Special::kHeaterPair:
        WriteHeaterPair(entry, it, flags);
        break;
      case Special::kPlaneCsys: {
        const char* plane = "Report Data on Specified X-Y Plane";
        if (it.PropExists(plane) && it.GetB(plane)) {
          WriteCsysAxesProperty(entry, property.name, property.name, it);
          WriteCsysOriginProperty(entry, property.name, "CSYS Defining X-Y Origin", it);
        }
        break;
      }
      case Special::kLiftDragCsys:
        WriteCsysAxesProperty(entry, property.name, property.name, it);
        WriteCsysOriginProperty(entry, property.name, "Lift and Drag CSYS Origin", it);
        break;
    }
  }
  for (int k : spec.selections) WriteSelection(entry, stSF::Get(bc_text::kSelection), k, it);
  WriteDistributionData(entry, it, spec);
  entry.Write(os, indent);
}

void ScxBoundaryConditionsWriter::WriteDistributionData(Brenn::XmlElement& entry, LbcIterator& it,
                                                        const EntrySpec& spec) const {
  const char* name = spec.distributed;
  switch (spec.distribution) {
    case Distribution::kNone:
      return;
    case Distribution::kProperty:
    case Distribution::kVectorProperty:
      if (!CheckLbcProperty(kDistributionType, it) || !CheckLbcProperty(name, it)) return;
      break;
    case Distribution::kTemperature:
      if (!CheckLbcProperty("Option", it) || !CheckLbcProperty(name, it) ||
          !CheckLbcProperty("Distribution Field", it) || it.GetI("Option") != 0) {
        return;
      }
      break;
  }
  if (it.GetI(kDistributionType) != kSpatialDistribution) return;
  const double scale = ScaleOf(it, name, spec.distribution == Distribution::kVectorProperty);
  WriteSelection(entry, stSF::Get(bc_text::kSelectionData), 0, it, name, scale);
}

void ScxBoundaryConditionsWriter::WriteHeaterPair(Brenn::XmlElement& entry, LbcIterator& it,
                                                  const EntryFlags& flags) const {
  if (!flags.thermalItems) return;
  if (!flags.advancedOrKwb) {
    if (!CheckLbcProperty(kControlHeater, it) || !CheckLbcProperty(kThermostat, it)) return;
    // An active heater controller drives the heater itself: the plain thermal
    // solver is not told of the thermostat.
    const int thermostat = it.GetI(kThermostat);
    if (it.GetB(kControlHeater) && thermostat >= 1) {
      SsmoManager& ssmos = *model_.GetSsmoManager();
      SsmoIterator found = ssmos.Find(thermostat);
      if (found.Index() < ssmos.Size() &&
          found.TypeName() == stSF::Get(bc_text::kActiveHeaterController)) {
        return;
      }
    }
  }
  WriteArrayOrTableProperty(entry, kControlHeater, kControlHeater, it, kLbcBoolean, -1);
  WriteScalarProperty(entry, kThermostat, it);
}

}  // namespace BrennVorn
