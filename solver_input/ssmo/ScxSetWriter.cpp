/*
 * Writes the groups of the model as the set list of the solver input file. A first pass over the
 * modeling objects gathers the ids of the groups they name, as far as the solution uses them; a
 * second pass over the groups writes those that are named or hold elements. The ids pass between
 * the two through the member referenced_, so the gathering has to come first. Each set carries its
 * element ids as rows of one selection.
 */
#include "solver_input/ssmo/ScxSetWriter.h"

#include <string>
#include <utility>

#include "brenn_api/managers/groups/GroupManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringTable.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/ScxWriter.h"
#include "solver_input/ssmo/SolutionColumns.h"

namespace BrennVorn {

namespace {

// The solutions whose controllers and thermostats name sets, by the columns of
// SolutionColumns.h ('x': on). Generic entities name sets for every solution.
const char* const kHeaterSensors = ".x...xx.xxxx";
const char* const kFanSensors = "...x.xx...xx";
const char* const kThermostatSensors = "xxxxxxxxxxxx";

constexpr int kSetListText = 604;          // "SetList"
constexpr int kSetText = 603;              // "Set"
constexpr int kSelectionText = 607;        // "Selection"
constexpr int kStepText = 608;             // "step"
constexpr int kClassText = 609;            // "class"
constexpr int kElementsText = 614;         // "Elements"
constexpr int kHeaterTypeText = 2270;      // "Active Heater Controller"
constexpr int kFanTypeText = 2269;         // "Fan Speed Controller"
constexpr int kGenericTypeText = 2277;     // "Generic Entity"
constexpr int kThermostatTypeText = 2288;  // "Thermostat"
constexpr int kTemperatureSensorText = 775;
constexpr int kSensorText = 117;
// "Element Set 1" / "Select Set 1" and "Element Set 2" / "Select Set 2".
const std::pair<int, int> kGenericSets[] = {{837, 838}, {839, 840}};

// A pair that yields the mark '.' counts as off.
bool On(const char* row, int solverCode, int solutionCode) {
  return ScxSsmo::SelectionMark(row, solverCode, solutionCode) != '.';
}

}  // namespace

Brenn::XmlElement ScxSetWriter::WriteSetList(int solverCode, int solutionCode) {
  Brenn::XmlElement list(stSF::Get(kSetListText));
  CollectReferencedSets(solverCode, solutionCode);
  for (GroupIterator group(*model_.GetGroupManager()); !group.Done(); ++group) {
    // An empty group is written only when an object names it, so that the reference finds its set
    // in the file; an empty group nobody names is dropped. A gathered id without a group adds
    // nothing, since the loop runs over existing groups.
    if (referenced_.count(group.Id()) != 0 || !group.ElementIds().empty())
      list.AddChild(WriteSet(group));
  }
  return list;
}

void ScxSetWriter::CollectReferencedSets(int solverCode, int solutionCode) {
  // The three rows repeat the selection strings of the same kinds in ScxModelingObjectWriter.cpp.
  // They need to change together, or a controller could be written while the empty set it names is
  // not.
  const bool heaters = On(kHeaterSensors, solverCode, solutionCode);
  const bool fans = On(kFanSensors, solverCode, solutionCode);
  const bool thermostats = On(kThermostatSensors, solverCode, solutionCode);
  SsmoManager& manager = *model_.GetSsmoManager();
  // The group the property names, when the object has it and it names one.
  auto addGroup = [this](const SsmoIterator& it, int textId) {
    const char* key = stSF::Get(textId).c_str();
    if (!it.PropExists(key)) return;
    // Only a positive id names a group; zero and negative values are passed over.
    const int id = it.GetGroupId(key);
    if (id > 0) referenced_.insert(id);
  };
  for (SsmoIterator it(&manager); it.Index() < manager.Size(); ++it) {
    const std::string& type = it.TypeName();
    if (heaters && type == stSF::Get(kHeaterTypeText)) {
      addGroup(it, kTemperatureSensorText);
    } else if (fans && type == stSF::Get(kFanTypeText)) {
      // Both controller types name their sensor set under the same property; only the solutions
      // that switch them on differ.
      addGroup(it, kTemperatureSensorText);
    } else if (type == stSF::Get(kGenericTypeText)) {
      // Each pair is a flag and the group it switches on. With the first flag true and the second
      // false, only the group of the first pair is gathered, even if the second property still
      // names one.
      for (const auto& [elementSetText, selectSetText] : kGenericSets) {
        const char* elementSet = stSF::Get(elementSetText).c_str();
        if (it.PropExists(elementSet) && it.PropExists(stSF::Get(selectSetText).c_str()) &&
            it.GetB(elementSet))
          addGroup(it, selectSetText);
      }
    } else if (thermostats && type == stSF::Get(kThermostatTypeText)) {
      addGroup(it, kSensorText);
    }
  }
}

Brenn::XmlElement ScxSetWriter::WriteSet(const GroupIterator& group) const {
  Brenn::XmlElement set = ScxProperty::ItemElement(stSF::Get(kSetText), group.Id(), group.Name());
  Brenn::XmlElement selection(stSF::Get(kSelectionText));
  selection.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(kStepText), 1));
  selection.AddAttribute(
      Brenn::FormatXmlAttribute(stSF::Get(kClassText), stSF::Get(kElementsText)));
  Brenn::XmlValueElement row;
  // One row per element id, in the group's order. The row object is reused, so it must be cleared
  // on each pass or it would gather the earlier ids. An empty group gives a selection without
  // rows.
  for (int id : group.ElementIds()) {
    row.Clear();
    row.SetName(stSF::Get(scx_name::kRow));
    row.AddInt(id);
    selection.AddValue(row);
  }
  set.AddChild(std::move(selection));
  return set;
}

}  // namespace BrennVorn
