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
constexpr int kFanSpeedController = 2269;
constexpr int kOrbitalTracker = 2285;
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
  kScalars,
  kVorticity,
  kMach
};

// Properties written by code of their own instead of by value type:
// - kPlaneCsys: the csys of a report's X-Y plane, when the report asks for it;
// - kCsys: a csys as its axes and, with originName, also as its origin;
// - kPorosityCsys: a porous blockage's csys axes, when its porosity is 1;
// - kPerElement: "Per Element" of a heat load with a per-element distribution;
// - kHeaterPair: "Control Heater" and "Thermostat" by the active-heater rule;
// - kMapped: an integer written as the solver's counterpart of its value;
// - kRadiationFallback: a radiation method property written as `fixed` when
//   the plain solver is asked for a method it does not have;
// - kControllerGroup: the four fan-controller properties, together or none;
// - kJoint: an articulation's joint, left out for an orbital tracker;
// - kFieldScale: the own value of a field of a kFields rule, written when its
//   SelectionData is and the field holds a value, so that a reader can take
//   the values per location back from their ratios to it.
enum class Special {
  kNone,
  kPlaneCsys,
  kCsys,
  kPorosityCsys,
  kPerElement,
  kHeaterPair,
  kMapped,
  kRadiationFallback,
  kControllerGroup,
  kJoint,
  kFieldScale
};

// The value a kMapped integer property is written as; none for a value the
// solver has no counterpart of.
using IntegerMap = std::optional<int> (*)(int);

struct PropertySpec {
  const char* name;
  int valueType;
  int quantity = -1;
  When when = When::kAlways;
  Special special = Special::kNone;
  IntegerMap map = nullptr;          // for kMapped
  const char* originName = nullptr;  // for kCsys
  int fixed = 0;                     // for kRadiationFallback
};

// Where the entry's `type` attribute comes from.
enum class TypeText { kFixed, kCardName, kNeutralName };

// The entry's SelectionData rule.
// kOption: the distributed property is named by the value of an integer option.
enum class Distribution { kNone, kProperty, kVectorProperty, kTemperature, kFields, kOption };

// One SelectionData of a kFields rule: written with step k + 1 when the integer
// option has the value, from the values of the field property.
struct FieldDistribution {
  const char* option;
  int value;
  const char* field;
  int k;
};

// The integer of the property; the unset marker is written as 0, which is named
// (UnheldValues.h).
int SetInteger(LbcIterator& it, const char* name);

// The LBC as the log names it: its neutral name and its name.
std::string ObjectText(const LbcIterator& it);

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
  SelectionTest test;    // sets 0: no selection test, the entry is always written
  std::vector<bc_entry::PropertySpec> properties;
  std::vector<int> selections;
  bc_entry::Distribution distribution = bc_entry::Distribution::kNone;
  const char* distributed = nullptr;                     // the distributed property
  std::vector<bc_entry::FieldDistribution> fields = {};  // for kFields
  // Checked and selected by the flow-zone forms (fluid mesh first, every element).
  bool flowZone = false;
  // For kOption: the option and the property each of its values names (null:
  // none); a value outside the list names none.
  const char* option = nullptr;
  std::vector<const char*> byOption = {};
  // Whether kRadiationFallback properties may be written as their fixed values.
  bool radiationFallback = false;
};

// The entry tables of the simulation objects that join regions, radiate, heat
// electrically or bound duct flow (LbcThermalObjects.cpp), and of the flow
// simulation objects (LbcFlowObjects.cpp).
void AddThermalObjectEntries(std::vector<EntrySpec>& specs);
void AddFlowObjectEntries(std::vector<EntrySpec>& specs);

// The entry table of a card name id; null for a type without entry writer.
const EntrySpec* FindEntrySpec(int cardId);

}  // namespace BrennVorn
