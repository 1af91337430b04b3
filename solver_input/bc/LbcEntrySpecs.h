// The entry tables of the LBC types that have an entry writer, and the
// string-table ids of the names the LBC blocks write. Internal to solver_input/bc.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver_input/bc/ScxBoundaryConditionsWriter.h"

namespace BrennVorn {
namespace bc_text {
// Blocks, lists and entries.
constexpr int kLoads = 544;
constexpr int kConstraints = 545;
constexpr int kSimulationObjects = 546;
constexpr int kThermalLoadList = 547;
constexpr int kThermalLoad = 548;
constexpr int kTemperatureList = 552;
constexpr int kTemperature = 553;
constexpr int kInitialTemperature = 555;
constexpr int kSERadiation = 557;
constexpr int kConvection = 559;
constexpr int kDeactivationSetList = 597;
constexpr int kDeactivationSet = 598;
constexpr int kInitial3DFlow = 1306;
constexpr int kInitialPressure = 1467;
constexpr int kInitialVelocity = 1470;
constexpr int kInitialTurbulence = 1475;
constexpr int kInitialHumidity = 1484;
constexpr int kInitialScalar = 1489;
constexpr int kInitialWaterContent = 1674;
constexpr int kMapping = 1923;
constexpr int kSelection = 607;
constexpr int kStep = 608;
constexpr int kEl = 632;
constexpr int kFa = 633;
constexpr int kNo = 634;
constexpr int kEd = 635;
constexpr int kReportList = 1334;
constexpr int kReport = 1335;
constexpr int kSelectionData = 1464;
constexpr int kOverrideSetThermalList = 1708;
constexpr int kOverrideConductivity = 1709;
constexpr int kOverrideOrthotropic = 1710;
constexpr int kOverrideSpecificHeat = 1711;
constexpr int kOverrideResistivity = 1712;
constexpr int kOverrideEmissivity = 1713;
constexpr int kOverrideAbsorptivity = 1714;
// The first and the last card name of the LBC types (the card names lie in
// between in one run of the string table).
constexpr int kFirstCard = 2290;
constexpr int kLastCard = 2391;
// Card names this folder refers to by id.
constexpr int kHeatLoadCard = 2290;
constexpr int kHeatFluxCard = 2291;
constexpr int kHeatGenerationCard = 2292;
constexpr int kTemperatureCard = 2293;
constexpr int kInitialTemperatureCard = 2294;  // the first of eight initial conditions
constexpr int kSERadiationCard = 2302;
constexpr int kConvectionCard = 2303;   // then "Free Convection", "Forced Convection"
constexpr int kThermalZoneCard = 2306;  // the first of eight mapping entries
constexpr int kActiveHeaterController = 2270;
}  // namespace bc_text

namespace bc_entry {

// When a property of an entry table is written.
enum class When {
  kAlways,
  kLayered,
  kThermalItems,
  kFlowItems,
  kThermalItemsFlat,
  kFlat,
  kHumidity,
  kScalars
};

// Properties written by code of their own instead of by value type.
enum class Special { kNone, kPlaneCsys, kLiftDragCsys, kPerElement, kHeaterPair, kMapped };

// The value a kMapped integer property is written as; none for a value the
// solver has no counterpart of.
using IntegerMap = std::optional<int> (*)(int);

struct PropertySpec {
  const char* name;
  int valueType;
  int quantity = -1;
  When when = When::kAlways;
  Special special = Special::kNone;
  IntegerMap map = nullptr;  // for kMapped
};

// Where the entry's `type` attribute comes from.
enum class TypeText { kFixed, kCardName, kNeutralName };

// The entry's SelectionData rule.
enum class Distribution { kNone, kProperty, kVectorProperty, kTemperature, kFields };

// One SelectionData of a kFields rule: written with step k + 1 when the integer
// option has the value, from the values of the field property.
struct FieldDistribution {
  const char* option;
  int value;
  const char* field;
  int k;
};

// The integer of the property; the unset marker is read as 0, with a warning.
int SetInteger(LbcIterator& it, const char* name);

// Logs "Vorn Thermal/Flow exporter: Warning, " with the LBC's neutral name and
// name, then text.
void LogLbcWarning(const LbcIterator& it, const std::string& text);

}  // namespace bc_entry

struct EntrySpec {
  int cardId;
  int elementId;
  bc_entry::TypeText typeFrom;
  const char* type;      // for kFixed
  const char* stepText;  // progress text; null for none
  SelectionTest test;
  std::vector<bc_entry::PropertySpec> properties;
  std::vector<int> selections;
  bc_entry::Distribution distribution = bc_entry::Distribution::kNone;
  const char* distributed = nullptr;                     // the distributed property
  std::vector<bc_entry::FieldDistribution> fields = {};  // for kFields
  // Checked and selected by the flow-zone forms (fluid mesh first, every element).
  bool flowZone = false;
};

// The entry table of a card name id; null for a type without entry writer.
const EntrySpec* FindEntrySpec(int cardId);

}  // namespace BrennVorn
