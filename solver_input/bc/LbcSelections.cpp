// The selection checks and the `Selection` / `SelectionData` elements of LBC
// entries.
//
// Locations name their element; whether an element, face or edge location can be
// written depends on the element's family, found by the family code in its
// element type name ("SOL", "PYR", "TNS", "ASO", "BEM").
#include <array>
#include <set>
#include <string>
#include <vector>

#include "brenn_api/access/attributes/AttributeRecord.h"
#include "brenn_api/lbc/manager/LbcManager.h"
#include "brenn_api/managers/elements/ElementIterator.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/PrintfFormat.h"
#include "solver_input/bc/LbcEntrySpecs.h"
#include "solver_input/core/ScxPropertyWriter.h"

namespace BrennVorn {

namespace {

// Decides whether the selected geometry of an LBC can be written, and writes it as `Selection` or
// `SelectionData` elements. The general check and writer use the distributed mesh locations when
// the LBC is fully meshed and turn to the fluid mesher's target sets otherwise. The flow-zone pair
// asks the fluid mesher first and falls back to the mesh locations. Checks that fail add a skip
// message for the user, whereas the writers report through an integer. Target sets are counted
// from 0 in the fluid map but from 1 in the locations, so set k of a writer matches location index
// k + 1.
constexpr int kNode = 0;
constexpr int kElement = 1;
constexpr int kFace = 2;
constexpr int kEdge = 3;

const char* const kNoValidElements =
    "There are no valid elements on the underlying geometry for %s = %s";
const char* const kElementsNotObtained =
    "Elements on the underlying geometry could not be obtained for %s = %s";
const char* const kNoMesh = "There is no mesh on some of the underlying geometry for %s = %s";
const char* const kNoFluidMesh =
    "There is no fluid mesh on some of the underlying geometry for %s = %s";

// Matches a code anywhere in the name. An empty name, as ElementTypeName returns for an unknown
// element, therefore belongs to no family.
bool IsIn(const std::string& name, std::initializer_list<const char*> family) {
  for (const char* code : family) {
    if (name.find(code) != std::string::npos) return true;
  }
  return false;
}

bool IsSolid(const std::string& typeName) { return IsIn(typeName, {"SOL", "PYR"}); }

// Compared with card names. For these types, element locations on SOL and PYR elements are not
// accepted by the general check and are left out by the general writer.
const std::set<std::string>& RadiationTypes() {
  static const std::set<std::string> names = {
      "Simple Environment Radiation",          "Enclosure Radiation",
      "Selected Elements Orbital Heating",     "Selected Elements Solar Heating",
      "Selected Elements Solar Heating Space", "All Elements Radiative Heating",
      "Selected Elements Radiative Heating"};
  return names;
}

// Types that may pass with some of their target sets unfilled. The lookup is by card name, while
// IsPartialFlowZoneType looks up neutral names, and the two lists spell an entry differently
// ("Flow Mapping Target Set" and "Mapping Target Set"), so they cannot be merged as they are.
bool IsPartialType(const std::string& cardName) {
  static const std::set<std::string> names = {"Association to Thermal Zone",
                                              "Association to Flow Zone",
                                              "Transverse Gradient Target Set",
                                              "Flow Mapping Target Set",
                                              "Enclosure Radiation",
                                              "Selected Elements Orbital Heating",
                                              "Selected Elements Solar Heating",
                                              "Selected Elements Solar Heating Space",
                                              "All Elements Radiative Heating",
                                              "Selected Elements Radiative Heating",
                                              "Articulation"};
  return names.count(cardName) > 0;
}

bool IsPartialFlowZoneType(const std::string& neutralName) {
  static const std::set<std::string> names = {
      "Association to Thermal Zone", "Association to Flow Zone", "Transverse Gradient Target Set",
      "Mapping Target Set"};
  return names.count(neutralName) > 0;
}

// Whether some and whether all of target sets 0..n-1 resolve through the fluid
// mesher's map, into faces or into element ids.
struct FluidCover {
  bool some = false;
  bool all = true;
};

template <class Resolve>
FluidCover CoverOf(int sets, Resolve resolve) {
  // With two sets of which only the first resolves, some ends true and all false. With no sets,
  // some stays false, which FluidDecision reads as undecided whatever all says.
  FluidCover cover;
  for (int k = 0; k < sets; ++k) {
    const bool has = !resolve(k).empty();
    cover.some = cover.some || has;
    cover.all = cover.all && has;
  }
  return cover;
}

// The fluid-mesh answer of both checks; true/false when the fluid map decides,
// unset when it resolves nothing.
int FluidDecision(LbcIterator& it, const SelectionTest& test) {
  // Returns 1 when every set resolves, 0 when only some do, and -1 when none does. A mapping the
  // test does not ask for counts as resolving nothing. The 0 case has already added its message
  // here, so callers must not add another.
  const FluidCover faces = test.fluidFaces
                               ? CoverOf(test.sets, [&](int k) { return it.GetTargetFaces(k); })
                               : FluidCover{false, false};
  const FluidCover ids = test.fluidIds
                             ? CoverOf(test.sets, [&](int k) { return it.GetTargetIds(k); })
                             : FluidCover{false, false};
  // Faces take over as soon as one set has them, and ids are then ignored. If set 0 has faces and
  // set 1 has only ids, the face cover is incomplete and the answer is 0.
  const FluidCover& cover = faces.some ? faces : ids;
  if (!cover.some) return -1;
  if (cover.all) return 1;
  ScxBoundaryConditionsWriter::AddSkipWarning(it, kNoFluidMesh);
  return 0;
}

}  // namespace

// The reason must contain two %s, filled with the neutral name and then the name. It is translated
// before formatting, so a translation has to keep both in that order.
void ScxBoundaryConditionsWriter::AddSkipWarning(const LbcIterator& it, const char* reason) {
  HostServices& host = HostServices::Get();
  MessageList& messages = MessageList::Get();
  // The names are arguments, never part of the format.
  messages.Add(host.Translate("WARNING"));
  messages.Add("");
  messages.Add(Brenn::FormatString(Brenn::TranslatedFormat(reason).c_str(),
                                   it.NeutralName().c_str(), it.Name().c_str()));
  messages.Add(host.Translate("This load or boundary condition is skipped for the solution."));
  messages.Add("");
}

// Unlike the other skip reasons, this one goes to the log as well as to the message list.
void ScxBoundaryConditionsWriter::NameUnplaced(const LbcIterator& it) {
  static const char* const kUnplaced =
      "%s %s is not written: the solver input file of this solution has no place for it";
  AddSkipWarning(it, kUnplaced);
  HostServices::Get().LogLine(
      "Vorn Thermal/Flow exporter: Warning, " +
      Brenn::FormatString(Brenn::TranslatedFormat(kUnplaced).c_str(), it.NeutralName().c_str(),
                          it.Name().c_str()) +
      "\n");
}

std::string ScxBoundaryConditionsWriter::ElementTypeName(int elementId) const {
  // An unknown id gives an empty name. Face and edge locations on such an element are then
  // rejected, because no family matches, while element locations still pass.
  ElementIterator element = model_.GetElementManager()->GetGlobalIter(elementId);
  return element.Done() ? std::string() : element.ElementTypeName();
}

bool ScxBoundaryConditionsWriter::IsValidLocation(const LbcLocation& location,
                                                  bool radiation) const {
  // The radiation flag affects element locations alone: an element location on a SOL element fails
  // for a radiation type, but a face of the same element passes. Face and edge locations need an
  // element family that has a written form in AddLocationEntity, so the two methods must be
  // changed together.
  switch (location.Type()) {
    case kNode:
      return true;
    case kElement:
      return !radiation || !IsSolid(ElementTypeName(location.Id()));
    case kFace:
      return IsIn(ElementTypeName(location.Id()), {"TNS", "ASO", "SOL", "PYR"});
    case kEdge:
      return IsIn(ElementTypeName(location.Id()), {"BEM", "TNS", "ASO"});
    default:
      return false;
  }
}

bool ScxBoundaryConditionsWriter::IsSelectionExportable(LbcIterator& it,
                                                        const SelectionTest& test) const {
  const bool radiation = RadiationTypes().count(it.cardName()) > 0;
  // A fully meshed LBC is judged by its locations alone, and the fluid map is not consulted even
  // if the test allows it.
  if (it.IsFullyMeshed()) {
    DistributedLbc distribution = it.GetDistributedLbc();
    if (!distribution.IsValid()) {
      AddSkipWarning(it, kElementsNotObtained);
      return false;
    }
    // found[s]: target-set number s holds a valid entity; the numbers beyond the
    // sets asked for count as found from the start.
    std::array<bool, 5> found{};
    // With sets = 2, found[3] and found[4] start true and the loop has to find sets 1 and 2. With
    // sets = 0 all four start true, so the loop ends before it reads a location.
    for (int s = test.sets + 1; s <= 4; ++s) found[static_cast<std::size_t>(s)] = true;
    auto allFound = [&found] { return found[1] && found[2] && found[3] && found[4]; };
    distribution.Rewind();
    for (int n = distribution.NumLocations(); n > 0 && !allFound(); --n) {
      const LbcLocation location = distribution.GetNextLocation();
      const int set = location.TargetSetIndex();
      // The range test keeps the array access within bounds. A set that is already found is
      // skipped, which also saves the element lookup.
      if (set < 0 || set > 4 || found[static_cast<std::size_t>(set)]) continue;
      // One valid location is enough for a set. An invalid one leaves the flag false, so a later
      // location of the same set can still fill it.
      found[static_cast<std::size_t>(set)] = IsValidLocation(location, radiation);
    }
    // A partial type needs one of sets 1 and 2, one of sets 3 and 4, and no valid location found
    // in set 0. With sets = 2 the second pair is prefilled, so either of the first two sets is
    // enough. Other types need all four flags.
    const bool passes = IsPartialType(it.cardName())
                            ? (found[1] || found[2]) && (found[3] || found[4]) && !found[0]
                            : allFound();
    if (!passes) AddSkipWarning(it, kNoValidElements);
    return passes;
  }
  if (!test.fluidFaces && !test.fluidIds) {
    AddSkipWarning(it, kNoMesh);
    return false;
  }
  // A negative answer means that the fluid mesh holds nothing for this LBC, and only then is the
  // missing mesh reported below. An answer of 0 brought its own message.
  const int fluid = FluidDecision(it, test);
  if (fluid >= 0) return fluid == 1;
  AddSkipWarning(it, kNoMesh);
  return false;
}

bool ScxBoundaryConditionsWriter::IsFlowZoneSelectionExportable(LbcIterator& it,
                                                                const SelectionTest& test) const {
  // The fluid mesh has the first word even for a fully meshed LBC. If it covers only some of the
  // sets, the check fails here and the mesh locations are not tried.
  const int fluid = FluidDecision(it, test);
  if (fluid >= 0) return fluid == 1;
  if (!it.IsFullyMeshed()) {
    AddSkipWarning(it, kNoMesh);
    return false;
  }
  DistributedLbc distribution = it.GetDistributedLbc();
  if (!distribution.IsValid()) {
    AddSkipWarning(it, kElementsNotObtained);
    return false;
  }
  // Slots 1 and 2 stand for the two target sets, and the second counts as found when only one is
  // asked for. A location in set 0 may fill slot 0, which does not enter the result.
  std::array<bool, 3> found{};
  found[2] = test.sets == 1;
  distribution.Rewind();
  for (int n = distribution.NumLocations(); n > 0 && !(found[1] && found[2]); --n) {
    const LbcLocation location = distribution.GetNextLocation();
    const int set = location.TargetSetIndex();
    if (set < 0 || set > 2 || found[static_cast<std::size_t>(set)]) continue;
    // Radiation is passed as false, so element locations are accepted on any family. This matches
    // WriteFlowZoneSelection, which writes every element.
    found[static_cast<std::size_t>(set)] = IsValidLocation(location, false);
  }
  const bool passes =
      IsPartialFlowZoneType(it.NeutralName()) ? found[1] || found[2] : found[1] && found[2];
  if (!passes) AddSkipWarning(it, kNoValidElements);
  return passes;
}

void ScxBoundaryConditionsWriter::AddLocationEntity(Brenn::XmlElement& selection, int type, int id,
                                                    int subId, bool radiation, bool anyElement,
                                                    const double* value) const {
  // Name id 0 means that the location has no written form. It is then dropped without a message,
  // so the checks have to run beforehand for the user to hear of it.
  int nameId = 0;
  bool withSub = false;
  if (type == kNode) {
    nameId = bc_text::kNo;
  } else if (type == kElement) {
    if (anyElement || !radiation || !IsSolid(ElementTypeName(id))) nameId = bc_text::kEl;
  } else if (type == kFace || type == kEdge) {
    const std::string typeName = ElementTypeName(id);
    // A face of a TNS or ASO element is written as the element itself, without a face number, and
    // so is an edge of a BEM element. Only faces of SOL or PYR elements and edges of TNS or ASO
    // elements keep their sub-number.
    if (type == kFace && IsIn(typeName, {"TNS", "ASO"})) nameId = bc_text::kEl;
    if (type == kFace && nameId == 0 && IsSolid(typeName)) nameId = bc_text::kFa;
    if (type == kEdge && IsIn(typeName, {"BEM"})) nameId = bc_text::kEl;
    if (type == kEdge && nameId == 0 && IsIn(typeName, {"TNS", "ASO"})) nameId = bc_text::kEd;
    withSub = nameId == bc_text::kFa || nameId == bc_text::kEd;
  }
  if (nameId == 0) return;
  Brenn::XmlValueElement entity(stSF::Get(nameId));
  entity.AddInt(id);
  // Sub-numbers count from 0 in the model and from 1 in the file: id 15 with sub-id 2 is written
  // as 15 3. A value, if there is one, comes last.
  if (withSub) entity.AddInt(subId + 1);
  if (value != nullptr) entity.AddDouble(*value);
  selection.AddValue(entity);
}

int ScxBoundaryConditionsWriter::WriteSelection(Brenn::XmlElement& entry,
                                                const std::string& element, int k,
                                                LbcIterator& it) const {
  // The empty property and the scale of 1.0 are placeholders for a plain selection, where neither
  // is used.
  return WriteSelection(entry, element, k, it, std::string(), 1.0);
}

namespace {

Brenn::XmlElement NewSelection(const std::string& element, int k) {
  Brenn::XmlElement selection(element);
  // The step attribute counts from 1, so target set 0 becomes step 1.
  selection.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(bc_text::kStep), k + 1));
  return selection;
}

// The fluid-mesh entities of target set k: faces, else element ids. False when
// it has neither.
bool AddFluidEntities(Brenn::XmlElement& selection, LbcIterator& it, int k, bool data) {
  Brenn::XmlValueElement entity;
  const auto& faces = it.GetTargetFaces(k);
  const auto& ids = it.GetTargetIds(k);
  // Returning before anything is added leaves the selection element empty, so that
  // WriteFlowZoneSelection can go on to fill it from the mesh locations.
  if (faces.empty() && ids.empty()) return false;
  auto add = [&](int nameId, int id, const int* face) {
    entity.Clear();
    entity.SetName(stSF::Get(nameId));
    entity.AddInt(id);
    if (face != nullptr) entity.AddInt(*face + 1);
    // Fluid entities have no value per location to read. A SelectionData gets 1.0 for each of
    // them, whatever property and scale the caller gave.
    if (data) entity.AddDouble(1.0);
    selection.AddValue(entity);
  };
  for (const auto& face : faces) add(bc_text::kFa, face.first, &face.second);
  if (faces.empty()) {
    for (int id : ids) add(bc_text::kEl, id, nullptr);
  }
  return true;
}

}  // namespace

int ScxBoundaryConditionsWriter::WriteSelection(Brenn::XmlElement& entry,
                                                const std::string& element, int k, LbcIterator& it,
                                                const std::string& property, double scale) const {
  // The element name alone decides whether values are written, so a caller that wants them must
  // pass exactly the SelectionData name of the string table.
  const bool data = element == stSF::Get(bc_text::kSelectionData);
  // Values are divided by the scale below, so a zero scale is replaced to leave them unscaled.
  if (scale == 0.0) scale = 1.0;
  if (!it.IsFullyMeshed()) {
    Brenn::XmlElement selection = NewSelection(element, k);
    // The result 1 tells the caller that the fluid mesh has nothing for this set. The new element
    // has not been attached yet and is discarded.
    if (!AddFluidEntities(selection, it, k, data)) return 1;
    entry.AddChild(std::move(selection));
    return 0;
  }
  DistributedLbc distribution = it.GetDistributedLbc();
  if (!distribution.IsValid()) return 0;
  const bool radiation = RadiationTypes().count(it.cardName()) > 0;
  Brenn::XmlElement selection = NewSelection(element, k);
  int unset = 0;
  bool collected = false;
  distribution.Rewind();
  for (int n = distribution.NumLocations(); n > 0; --n) {
    const LbcLocation location = distribution.GetNextLocation();
    // A plain selection takes only the locations of its own target set. A SelectionData takes
    // those of every set, and k then does no more than number the step.
    if (!data && location.TargetSetIndex() != k + 1) continue;
    collected = true;
    double value = 0.0;
    if (data) {
      // A location with a table contributes its scale factor, any other its own value, and both
      // are divided by the scale: a raw value of 50 with scale 200 is written as 0.25.
      if (location.IsTable(property)) {
        value = location.ScaleFactor(property) / scale;
      } else {
        // A location without a value is written as the "not set" mark
        // itself, never over the scale: a reader in other units tells it
        // from a number.
        const double raw = location.GetValue(property, kUnsetDouble);
        const bool held = !IsUnsetDouble(raw);
        if (!held) ++unset;
        value = held ? raw / scale : kUnsetDouble;
      }
    }
    AddLocationEntity(selection, location.Type(), location.Id(), location.SubId(), radiation, false,
                      data ? &value : nullptr);
  }
  // No matching location is not treated as an error: nothing is attached and the result is still
  // 0. The flag records locations that were visited, not entities that were written.
  if (!collected) return 0;
  if (unset > 0) {
    bc_entry::LogLbcWarning(it, std::to_string(unset) + " locations have no " + property +
                                    " value; written as the unset value -777777");
  }
  entry.AddChild(std::move(selection));
  return 0;
}

// Returns 0 only when a selection was attached. An invalid distribution or a set without locations
// gives 1 here, where WriteSelection returns 0.
int ScxBoundaryConditionsWriter::WriteFlowZoneSelection(Brenn::XmlElement& entry,
                                                        const std::string& element, int k,
                                                        LbcIterator& it) const {
  Brenn::XmlElement selection = NewSelection(element, k);
  if (AddFluidEntities(selection, it, k, false)) {
    entry.AddChild(std::move(selection));
    return 0;
  }
  if (!it.IsFullyMeshed()) return 1;
  DistributedLbc distribution = it.GetDistributedLbc();
  if (!distribution.IsValid()) return 1;
  bool collected = false;
  distribution.Rewind();
  for (int n = distribution.NumLocations(); n > 0; --n) {
    const LbcLocation location = distribution.GetNextLocation();
    if (location.TargetSetIndex() != k + 1) continue;
    collected = true;
    AddLocationEntity(selection, location.Type(), location.Id(), location.SubId(), false, true,
                      nullptr);
  }
  if (!collected) return 1;
  entry.AddChild(std::move(selection));
  return 0;
}

}  // namespace BrennVorn
