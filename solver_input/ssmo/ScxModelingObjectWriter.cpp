/*
 * Turns the modeling objects of the model into the list elements of the solver input file, driven
 * by one table of kinds. For each row the solution pair picks a mark from the row's selection
 * string: the mark decides between writing the list and logging the objects left out, and whether
 * the advanced form is used. Each object of the row's type becomes one item, filled either from a
 * fixed run of property specs or by a method with rules of its own. Both ways end in the same spec
 * writer, which sends references and viscosities to their own methods and everything else to the
 * general property writer. The table also feeds a free function that reports which properties the
 * fixed kinds read.
 */
#include "solver_input/ssmo/ScxModelingObjectWriter.h"

#include <string>
#include <utility>

#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/ssmo/SolutionColumns.h"

namespace BrennVorn {
namespace ScxSsmo {

// One property to write. A single text id serves both for reading the object and for naming the
// output, so a property whose two names differ cannot be described here. The unit code is used
// only with ordinary type codes; WriteSpec ignores it for the two pseudo codes.
struct PropertySpec {
  int textId;  // key on the object and `name` of the `Property`
  int typeCode;
  int unitCode;
};

// Pseudo type codes of the tables below for properties written by rule.
constexpr int kReferenceCode = -2;
// The pseudo codes must stay distinct from the real type codes of the tables, because WriteSpec
// tests for them first and hands every other code to WriteProperty.
constexpr int kViscosityCode = -3;

namespace {
#include "solver_input/ssmo/SsmoPropertyTables.inc"
}  // namespace

// How the content of an item is produced: kFixed walks the specs of the row, while each other
// value has its own method in WriteContent.
enum class Content { kFixed, kAdvancedParameter, kArticulationJoint, kExternalCondition, kLayer };

// One row of the kinds table. The type name decides which objects belong to the kind; the list and
// item ids only name the XML elements.
struct ModelingObjectKind {
  int listTextId;
  int itemTextId;
  int typeNameTextId;
  // Columns 1/1 ... 1/9, 2/1, 3/5, 3/6 (SolutionColumns.h): 'x' basic form, 'A'
  // advanced form, '.' not written.
  const char* selection;
  Content content;
  const PropertySpec* fixed;  // kFixed only
  std::size_t fixedCount;
};

namespace {

// The count is deduced from the array, so a property added to a table is written without a number
// to adjust here. The row keeps only a pointer, so the table must live as long as the row.
template <std::size_t N>
constexpr ModelingObjectKind Fixed(int list, int item, int typeName, const char* selection,
                                   const PropertySpec (&specs)[N]) {
  return {list, item, typeName, selection, Content::kFixed, specs, N};
}

// Rows with rules carry no specs: the null pointer goes with a count of zero, so a loop over the
// specs never reads it.
constexpr ModelingObjectKind Ruled(int list, int item, int typeName, const char* selection,
                                   Content content) {
  return {list, item, typeName, selection, content, nullptr, 0};
}

// The kinds in the order their lists are written: list element, item element,
// type name selected.
const ModelingObjectKind kKinds[] = {
    // "AblationList", "Ablation-Charring", "Ablation-Charring"
    Fixed(768, 769, 2268, ".x...xx.xx.x", kAblationCharring),
    // "FanSpeedControllerList", "FanSpeedController", "Fan Speed Controller"
    Fixed(773, 774, 2269, "...x.xx...xx", kFanSpeedController),
    // "ActiveHeaterControllerList", "ActiveHeaterController", "Active Heater Controller"
    Fixed(777, 778, 2270, ".x...xx.xxxx", kActiveHeaterController),
    // "AdvancedParameterList", "AdvancedParameter", "Advanced Parameters"
    Ruled(802, 803, 2271, "xxxAxAAxxxxA", Content::kAdvancedParameter),
    // "ArticulationJointList", "ArticulationJoint", "Articulation Joint"
    Ruled(813, 814, 2273, ".x...xA..A.x", Content::kArticulationJoint),
    // "ConvectionPropertyList", "ConvectionProperty", "Convection Properties"
    Fixed(528, 529, 2274, "..xxxxx...xx", kConvectionProperty),
    // "DuctHeadLossList", "DuctHeadLoss", "Duct Head Loss"
    Fixed(822, 823, 2275, ".x.x.xx..x.x", kDuctHeadLoss),
    // "ExternalConditionsList", "ExternalCondition", "External Conditions"
    Ruled(526, 527, 2276, "..xAxAA...xA", Content::kExternalCondition),
    // "GenericEntityList", "GenericEntity", "Generic Entity"
    Fixed(834, 835, 2277, "xxxxxxxxxxxx", kGenericEntity),
    // "HeadLossList", "HeadLoss", "Head Loss"
    Fixed(524, 525, 2278, "..xxxxx...xx", kHeadLoss),
    // "HeterogeneousGasLiquidMixtureList", "HeterogeneousGasLiquidMixture",
    // "Heterogeneous Gas-Liquid Mixture"
    Fixed(1641, 1642, 2279, "...x.xx.....", kHeterogeneousGasLiquidMixture),
    // "HomogeneousGasMixtureList", "HomogeneousGasMixture", "Homogeneous Gas Mixture"
    Fixed(1646, 1647, 2280, "...x.xx....x", kHomogeneousGasMixture),
    // "LayerList", "Layer", "Layer"
    Ruled(870, 871, 2281, "xx..xxx..xxx", Content::kLayer),
    // "MonteCarloSettingsList", "MonteCarloSettings", "Monte Carlo Settings"
    Fixed(882, 883, 2282, ".x...xx.xxxx", kMonteCarloSettings),
    // "NonNewtonianFluidList", "NonNewtonianFluid", "Non-Newtonian Fluid"
    Fixed(891, 892, 2283, "...x.xx....x", kNonNewtonianFluid),
    // "OrbitList", "Orbit", "Orbit"
    Fixed(905, 906, 2284, "......x..x..", kOrbit),
    // "OrbitalTrackerList", "OrbitalTracker", "Orbital Tracker"
    Fixed(1076, 1077, 2285, "......x..x..", kOrbitalTracker),
    // "ScalarList", "Scalar", "Scalar"
    Fixed(1084, 1085, 2286, "...x.xx....x", kScalar),
    // "ThermostatList", "Thermostat", "Thermostat"
    Fixed(522, 523, 2288, "xxxxxxxxxxxx", kThermostat),
    // "TracerFluidList", "TracerFluid", "Tracer Fluid"
    Fixed(1667, 1668, 2289, "...x.xx....x", kTracerFluid),
};

// An advanced parameter of this exact name keeps its card only in the advanced form.
const char* const kCondensationParameter = "TURN_ON_CONDENSATION";
// The same string id as the type name in the "Orbital Tracker" row of kKinds; the two must agree
// for the joint rule to recognize a tracker.
constexpr int kOrbitalTrackerTypeText = 2285;
constexpr int kSelectJointText = 821;
constexpr int kOrthotropicMaterialText = 1823;
// The orientation is read under one text and written under another, which is why it is not an
// entry of a property table.
constexpr int kMaterialOrientationKeyText = 1747;
constexpr int kMaterialOrientationNameText = 881;
// Quantity of the pressure unit of viscosities.
constexpr int kViscosityPressureQuantity = 10;
constexpr int kSiSystem = 0;

}  // namespace
}  // namespace ScxSsmo

using ScxSsmo::ModelingObjectKind;
using ScxSsmo::PropertySpec;

// For the pair 1/1, the first column, only the advanced parameter, generic entity, layer and
// thermostat rows hold a mark other than '.', so four lists come back in that order and the other
// sixteen kinds go to NameUnwritten.
std::vector<Brenn::XmlElement> ScxModelingObjectWriter::Write(int solverCode,
                                                              int solutionCode) const {
  std::vector<Brenn::XmlElement> lists;
  for (const ModelingObjectKind& kind : ScxSsmo::kKinds) {
    const char mark = ScxSsmo::SelectionMark(kind.selection, solverCode, solutionCode);
    if (mark != '.')
      lists.push_back(WriteList(kind, mark == 'A'));
    else
      NameUnwritten(kind);
  }
  return lists;
}

// Tells the user about data that would otherwise vanish from the export without a trace. It logs
// one line per object, so a kind without objects in the model logs nothing.
void ScxModelingObjectWriter::NameUnwritten(const ModelingObjectKind& kind) const {
  const std::string& typeName = stSF::Get(kind.typeNameTextId);
  SsmoManager& manager = *Model().GetSsmoManager();
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) {
    if (it.TypeName() != typeName) continue;
    HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + ObjectText(it) +
                                " is not written: the solver input file of this solution has "
                                "no place for it\n");
  }
}

Brenn::XmlElement ScxModelingObjectWriter::WriteList(const ModelingObjectKind& kind,
                                                     bool advanced) const {
  Brenn::XmlElement list(stSF::Get(kind.listTextId));
  const std::string& typeName = stSF::Get(kind.typeNameTextId);
  SsmoManager& manager = *Model().GetSsmoManager();
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) {
    if (it.TypeName() != typeName) continue;
    // The item is added to the list as the last step, so an exception thrown while its content is
    // written leaves no half-filled item in the list.
    ForObject([&] { return ObjectName("modeling object", it.Name()); },
              [&] {
                Brenn::XmlElement item = NewItem(stSF::Get(kind.itemTextId), it);
                WriteContent(item, kind, it, advanced);
                list.AddChild(std::move(item));
              });
  }
  return list;
}

// The order of the calls below is the order of the properties in the item. A new Content value
// needs its own case: in the default branch a row made by Ruled has zero specs and would give an
// item without content.
void ScxModelingObjectWriter::WriteContent(Brenn::XmlElement& item, const ModelingObjectKind& kind,
                                           const SsmoIterator& it, bool advanced) const {
  using ScxSsmo::Content;
  switch (kind.content) {
    case Content::kAdvancedParameter:
      WriteAdvancedParameter(item, it, advanced);
      break;
    case Content::kArticulationJoint:
      WriteArticulationJoint(item, it, advanced);
      break;
    case Content::kExternalCondition:
      WriteExternalCondition(item, it, advanced);
      break;
    case Content::kLayer:
      WriteLayer(item, it);
      break;
    default:
      for (std::size_t i = 0; i < kind.fixedCount; ++i) WriteSpec(item, it, kind.fixed[i]);
      break;
  }
}

// Takes the table as an array, not a pointer, so that its length comes with it. The definition can
// stay in this source file because only the methods here use it, and PropertySpec is complete only
// here.
template <std::size_t N>
void ScxModelingObjectWriter::WriteProperties(Brenn::XmlElement& item, const SsmoIterator& it,
                                              const PropertySpec (&specs)[N]) const {
  for (const PropertySpec& spec : specs) WriteSpec(item, it, spec);
}

void ScxModelingObjectWriter::WriteSpec(Brenn::XmlElement& item, const SsmoIterator& it,
                                        const PropertySpec& spec) const {
  const std::string& text = stSF::Get(spec.textId);
  switch (spec.typeCode) {
    case ScxSsmo::kReferenceCode:
      WriteModelingObjectReference(item, text, it);
      break;
    case ScxSsmo::kViscosityCode:
      WriteViscosity(item, text, it);
      break;
    default:
      WriteProperty(item, text, text, it, spec.typeCode, spec.unitCode);
      break;
  }
}

// The name run is written in both forms; only the card run depends on the form. With mark 'x', an
// object named TURN_ON_CONDENSATION gets the name run alone, while with 'A' it gets both. An
// object without a name property does not count as the condensation parameter and keeps its card.
void ScxModelingObjectWriter::WriteAdvancedParameter(Brenn::XmlElement& item,
                                                     const SsmoIterator& it, bool advanced) const {
  const char* nameKey = stSF::Get(ScxSsmo::kAdvancedParameter[0].textId).c_str();
  const bool condensation =
      it.PropExists(nameKey) && it.GetS(nameKey) == ScxSsmo::kCondensationParameter;
  WriteProperties(item, it, ScxSsmo::kAdvancedParameter);
  if (advanced || !condensation) WriteProperties(item, it, ScxSsmo::kAdvancedParameterCard);
}

// The selection rows explain the rule: the joint row has 'A' at 1/7 and 2/1, exactly the columns
// where the orbital tracker list is written. In the basic form a reference to a tracker would
// point to an object that the file does not hold. A change to either row must keep this match.
void ScxModelingObjectWriter::WriteArticulationJoint(Brenn::XmlElement& item,
                                                     const SsmoIterator& it, bool advanced) const {
  WriteProperties(item, it, ScxSsmo::kArticulationJoint);
  const std::string& key = stSF::Get(ScxSsmo::kSelectJointText);
  if (!advanced) {
    // The basic form leaves out a joint that an orbital tracker drives.
    if (!HasProperty(key, it)) return;
    const int id = it.GetI(key.c_str());
    if (id > 0) {
      SsmoManager& manager = *it.GetManager();
      const SsmoIterator joint = manager.Find(id);
      // The index is tested before the type name, since an iterator at the end stands on no
      // object. An id that is not found, or is not positive, does not count as a tracker, and the
      // reference is still written.
      if (joint.Index() < manager.Size() &&
          joint.TypeName() == stSF::Get(ScxSsmo::kOrbitalTrackerTypeText))
        return;
    }
  }
  WriteModelingObjectReference(item, key, it);
}

// The humidity run stands between the other two, so it cannot simply be appended for the advanced
// form; the split into three tables keeps the order of the properties the same in both forms.
void ScxModelingObjectWriter::WriteExternalCondition(Brenn::XmlElement& item,
                                                     const SsmoIterator& it, bool advanced) const {
  WriteProperties(item, it, ScxSsmo::kExternalCondition);
  if (advanced) WriteProperties(item, it, ScxSsmo::kExternalConditionHumidity);
  WriteProperties(item, it, ScxSsmo::kExternalConditionTurbulence);
}

// The orientation axes go between the material and the remaining layer properties, and only for an
// orthotropic material. The material is looked up only for a positive id, so a layer without a
// material skips the axes but still gets the rest.
void ScxModelingObjectWriter::WriteLayer(Brenn::XmlElement& item, const SsmoIterator& it) const {
  WriteProperties(item, it, ScxSsmo::kLayerMaterial);
  const char* materialKey = stSF::Get(ScxSsmo::kLayerMaterial[0].textId).c_str();
  if (it.PropExists(materialKey)) {
    const int materialId = it.GetMaterialId(materialKey, -1);
    if (materialId > 0 && Model().GetMaterialManager()->Get(materialId).TypeName() ==
                              stSF::Get(ScxSsmo::kOrthotropicMaterialText)) {
      WriteCsysAxes(item, stSF::Get(ScxSsmo::kMaterialOrientationKeyText),
                    stSF::Get(ScxSsmo::kMaterialOrientationNameText), it);
    }
  }
  WriteProperties(item, it, ScxSsmo::kLayer);
}

// An absent viscosity writes no property at all, rather than a zero.
void ScxModelingObjectWriter::WriteViscosity(Brenn::XmlElement& item, const std::string& key,
                                             const SsmoIterator& it) const {
  if (!HasProperty(key, it)) return;
  // Both hosts hold the viscosity in SI (Pa*s^n): it goes from SI to the file's
  // pressure unit in one step, so that a metric and an English host write the
  // same number for the same value.
  const double value = Brenn::UnitsConverter::Get().ConvertBetween(
      ScxSsmo::kViscosityPressureQuantity, GetDoubleOrZero(key, it), ScxSsmo::kSiSystem,
      Brenn::UnitsConverter::Get().GetTargetSystem());
  AppendProperty(item, key, ScxProperty::DoubleValue(value));
}

// Walks the same table as the writer, so the report follows each change to it. Kinds with rules
// are left out, the selection strings play no part, and names of references and viscosities are
// included like any others.
std::vector<std::pair<std::string, std::vector<std::string>>> FixedModelingObjectProperties() {
  std::vector<std::pair<std::string, std::vector<std::string>>> kinds;
  for (const ModelingObjectKind& kind : ScxSsmo::kKinds) {
    if (kind.content != ScxSsmo::Content::kFixed) continue;
    std::vector<std::string> names;
    for (std::size_t i = 0; i < kind.fixedCount; ++i)
      names.emplace_back(stSF::Get(kind.fixed[i].textId));
    kinds.emplace_back(stSF::Get(kind.typeNameTextId), std::move(names));
  }
  return kinds;
}

}  // namespace BrennVorn
