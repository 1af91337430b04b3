/*
 * Turns the import model's property bags and selections into the host's attribute sets, material
 * tables and target sets. CopyAttributes writes plain values first and references last, looking up
 * tables and regions in the maps filled earlier in the same transfer. ResolveSelection picks the
 * list that fits the selection's kind, or follows a group name into the model's named groups, and
 * passes element lists through the filters before making the set. The filters depend on the skip
 * marks in the element store, so selections have to be resolved after SendElements has set them.
 */
#include "import_model/send/PropertyCopy.h"

#include <algorithm>

#include "brenn_api/access/values/DateTime.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {

namespace {

// The attribute record type of a double-array kind; 0 for an unknown kind.
int VectorRecordType(int kind) {
  // The bag's kinds and the host's record types are separate numberings, so each is mapped by
  // name; the 0 of the default tells CopyAttributes to leave the array out.
  switch (kind) {
    case PropertyBag::kVector:
      return AttributeType::kVector;
    case PropertyBag::kAxis:
      return AttributeType::kAxis;
    case PropertyBag::kPoint:
      return AttributeType::kPoint;
    case PropertyBag::kPlainArray:
      return AttributeType::kDoubleArray;
    case PropertyBag::kVectorField:
      return AttributeType::kVectorField;
    default:
      return 0;
  }
}

bool MakeDateTime(const std::vector<int>& v, DateTime& out) {
  // The number of integers alone decides the form: 3 are a date, 4 a time, 7 a date followed by a
  // time. For other counts out is not touched.
  switch (v.size()) {
    case 3:
      out.SetDate(v[0], v[1], v[2]);
      return true;
    case 4:
      out.SetTime(v[0], v[1], v[2], v[3]);
      return true;
    case 7:
      out.Set(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
      return true;
    default:
      return false;
  }
}

void CopyReference(const PropertyBag& bag, const std::string& name,
                   const PropertyBag::Reference& ref, Attributes& out, const TableMap* tables,
                   const RegionMap* regions) {
  const char* key = name.c_str();
  switch (ref.kind) {
    case PropertyBag::kMaterialRef:
      out.SetMatId(key, ref.id, false);
      break;
    case PropertyBag::kModelingObjectRef:
      out.SetSsmoId(key, ref.id);
      break;
    case PropertyBag::kCoordSysRef:
      out.SetCsysId(key, ref.id, true);
      break;
    case PropertyBag::kTableRef: {
      // Without a map, or without an entry for the id, the property gets no record at all. This is
      // how a property loses its reference to a table that SendFields left out.
      if (!tables) break;
      auto table = tables->find(ref.id);
      if (table == tables->end()) break;
      // Factors are found by property name, not by table id, so two properties that refer to one
      // table can each have their own.
      auto factors = bag.TableFactors().find(name);
      if (factors != bag.TableFactors().end())
        out.SetTable(key, table->second, factors->second);
      else
        out.SetTable(key, table->second);
      break;
    }
    case PropertyBag::kElementSetRef:
    case PropertyBag::kElementSetRef2:
      out.SetGroupId(key, ref.id);
      break;
    case PropertyBag::kPhysicalRef:
      out.SetPhysPropId(key, ref.id, false);
      break;
    case PropertyBag::kRegionRef: {
      if (!regions) break;
      // Uses find rather than the map's [] so that an unknown region neither adds an entry nor
      // writes an empty uid.
      auto region = regions->find(ref.id);
      if (region != regions->end()) out.SetUid(key, region->second);
      break;
    }
    default:
      break;
  }
}

// Writes a finished warning unchanged, so that a "%" of a name stays as it is.
void Warn(const std::string& text) { Brenn::LogWarning(text); }

}  // namespace

void CopyAttributes(const PropertyBag& bag, Attributes& out, const TableMap* tables,
                    const RegionMap* regions) {
  // Room for every value at once (some may be left out or replace a record).
  const std::size_t values = bag.Ints().size() + bag.Doubles().size() + bag.Strings().size() +
                             bag.Bools().size() + bag.DoubleArrays().size() +
                             bag.IntArrays().size() + bag.DateTimes().size() +
                             bag.References().size();
  // The room asked for is a total, so the records already in out count too: 4 present and 10 in
  // the bag ask for 14. XY tables are not counted, as CopyXYTables sends them elsewhere.
  out.Reserve(out.Size() + static_cast<int>(values));
  // Nothing is rolled back: if a setter throws part way, out keeps the records written up to then.
  for (const auto& [name, value] : bag.Ints()) out.SetI(name.c_str(), value);
  for (const auto& [name, value] : bag.Doubles()) out.SetD(name.c_str(), value);
  for (const auto& [name, value] : bag.Strings()) out.SetS(name.c_str(), value.c_str());
  for (const auto& [name, value] : bag.Bools()) out.SetB(name.c_str(), value);
  for (const auto& [name, array] : bag.DoubleArrays()) {
    const int type = VectorRecordType(array.kind);
    if (type != 0) out.SetVector(name.c_str(), array.values, type);
  }
  for (const auto& [name, array] : bag.IntArrays())
    if (array.flag == 0) out.SetIA(name.c_str(), array.values);
  for (const auto& [name, values] : bag.DateTimes()) {
    DateTime dateTime;
    if (MakeDateTime(values, dateTime)) out.SetDateTime(name.c_str(), dateTime);
  }
  for (const auto& [name, ref] : bag.References())
    CopyReference(bag, name, ref, out, tables, regions);
}

void CopyXYTables(const PropertyBag& bag, MaterialTableAttributes& out) {
  for (const auto& [name, points] : bag.XYTables()) {
    // A fresh table for each name keeps the points of one property out of the next; the points
    // stay in the bag's order.
    MaterialTable table;
    table.reserve(points.size());
    for (const auto& [x, y] : points) table.push_back(TablePoint{x, y});
    out.Add(name, table);
  }
}

void WarnEmptySelection(const std::string& objectName) {
  Warn(FormatHostMessage("Warning: %s has an empty selection\n", objectName.c_str()));
}

namespace {

bool KnownElement(const HostModel& model, int id) {
  // SendElements marks the elements it drops from an axisymmetric model as skipped; they are still
  // in the model but never reach the host, so a target must not name them.
  return model.elements.HasElement(id) && !model.elements.IsSkipped(id);
}

template <typename List, typename IdOf>
void FilterElements(List& list, const HostModel& model, const std::string& objectName, IdOf idOf) {
  // A list that arrives empty is the caller's to report; returning here keeps the warning below
  // for lists that the filter itself emptied.
  if (list.empty()) return;
  // Keeps the order of what remains: 5, 9, 12 with 9 skipped becomes 5, 12, without a warning.
  // Only the loss of the last entry is reported.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& entry) { return !KnownElement(model, idOf(entry)); }),
             list.end());
  if (list.empty())
    Warn(FormatHostMessage(
        "Warning: Empty selection due to unsupported or non-existant elements for %s\n",
        objectName.c_str()));
}

// The target sets made from one id list or pair list, each with its warnings.
TargetSet NodeSet(const std::vector<int>& ids, const std::string& objectName) {
  // Node ids are not checked against the model, and an empty list still gives a set of kind nodes,
  // not an undefined one.
  if (ids.empty()) WarnEmptySelection(objectName);
  return TargetSet(TargetSet::kNodes, ids);
}

TargetSet ElementSet(std::vector<int> ids, const HostModel& model, const std::string& objectName,
                     bool warnEmpty = true) {
  if (ids.empty() && warnEmpty) WarnEmptySelection(objectName);
  // Works on the by-value copy, so the selection or group keeps its full list.
  FilterElementIds(ids, model, objectName);
  return TargetSet(TargetSet::kElements, ids);
}

TargetSet PairSet(int kind, Brenn::IdPairList pairs, const HostModel& model,
                  const std::string& objectName, bool warnEmpty = true) {
  if (pairs.empty() && warnEmpty) WarnEmptySelection(objectName);
  FilterElementPairs(pairs, model, objectName);
  return TargetSet(kind, pairs);
}

TargetSet ResolveGroup(const Brenn::CJEXSelection& selection, const HostModel& model,
                       const std::string& objectName) {
  const std::string name = selection.GetName();
  // Matches by name only; of several groups with the same name, the first is taken.
  auto group = std::find_if(model.namedGroups.begin(), model.namedGroups.end(),
                            [&](const Brenn::CJEXSelection& g) { return g.GetName() == name; });
  if (group == model.namedGroups.end()) return TargetSet();
  // A group's kinds are numbered differently from a selection's: nodes are 1 here but 2 in
  // ResolveSelection, elements 2 here but 3 there. The number given to GetIds or GetList follows
  // the same numbering as its object.
  switch (group->GetKind()) {
    case 0:
      Warn(FormatHostMessage("Warning: %s refers to empty or unknown group %s\n",
                             objectName.c_str(), name.c_str()));
      return TargetSet();
    case 1:
      return NodeSet(group->GetIds(1), objectName);
    case 2:
      return ElementSet(group->GetIds(2), model, objectName);
    case 3:
      return PairSet(TargetSet::kElementFaces, group->GetList(3), model, objectName);
    case 4:
      return PairSet(TargetSet::kElementEdges, group->GetList(4), model, objectName);
    case 5: {
      // A group of kind 5 can hold several lists but yields one set: elements before faces before
      // edges. The choice is made before filtering, so a group whose elements are all skipped does
      // not fall back to its faces.
      std::vector<int> ids = group->GetIds(2);
      if (!ids.empty()) return ElementSet(ids, model, objectName, false);
      Brenn::IdPairList faces = group->GetList(3);
      if (!faces.empty()) return PairSet(TargetSet::kElementFaces, faces, model, objectName, false);
      Brenn::IdPairList edges = group->GetList(4);
      FilterElementPairs(edges, model, objectName);
      return edges.empty() ? TargetSet() : TargetSet(TargetSet::kElementEdges, edges);
    }
    default:
      return TargetSet();
  }
}

}  // namespace

void FilterElementIds(std::vector<int>& ids, const HostModel& model,
                      const std::string& objectName) {
  FilterElements(ids, model, objectName, [](int id) { return id; });
}

void FilterElementPairs(Brenn::IdPairList& pairs, const HostModel& model,
                        const std::string& objectName) {
  // The first number of a pair is the element id; the second passes through unchecked.
  FilterElements(pairs, model, objectName, [](const Brenn::IdPair& p) { return p.first; });
}

TargetSet ResolveSelection(const Brenn::CJEXSelection& selection, const HostModel& model,
                           const std::string& objectName) {
  switch (selection.GetKind()) {
    case 2:
      return NodeSet(selection.GetIds(2), objectName);
    case 3:
      return ElementSet(selection.GetIds(3), model, objectName);
    case 6:
      return ResolveGroup(selection, model, objectName);
    case 11:
      return PairSet(TargetSet::kElementFaces, selection.GetList(11), model, objectName);
    case 12:
      return PairSet(TargetSet::kElementEdges, selection.GetList(12), model, objectName);
    case 14:
      // The whole part needs no ids, so the empty list is intended here and gives no warning.
      return TargetSet(TargetSet::kPart, std::vector<int>());
    default:
      return TargetSet();
  }
}

}  // namespace BrennVorn
