// The radiation primitives of the conservation state: a reference collector
// of every primitive the host's templates know (family "reference-collector"
// with points), beside the mesh and not meshed, its template's points and
// lengths each given a value. The solver input file takes elements only: each
// export must name every primitive as not written.
#pragma once

#include <string>
#include <vector>

#include "host/standin/Store.h"

namespace conservation_primitives {

// Makes the primitives and answers their names.
inline std::vector<std::string> GivePrimitives(standin::Store& store,
                                               const standin::Store& templates) {
  std::vector<std::string> names;
  int mesh = 0;
  double at = 1.5;
  for (const auto& [key, setKey] : templates.templates) {
    const auto& [family, type] = key;
    const standin::PropertySetData* model = templates.FindPropertySet(setKey);
    if (family != "reference-collector" || model == nullptr) continue;
    bool place = false;
    for (const auto& p : model->properties) place |= p->kind == standin::ValueKind::Point;
    if (!place) continue;  // an element type's reference form, no primitive
    if (mesh == 0) mesh = store.AddMeshCollector(store.workFemKey, "Primitives(1)", "Shell");
    const std::string name = "New " + type;
    const int collector = store.AddElementCollector(mesh, name, "Quad4 Thin Shell", true, type);
    standin::PropertySetData* set =
        store.FindPropertySet(store.elementCollectors.at(collector).referenceSetKey);
    if (set == nullptr) continue;
    set->properties.clear();
    for (const auto& t : model->properties) {
      auto p = std::make_shared<standin::PropertyData>(*t);
      p->unset = false;
      if (p->kind == standin::ValueKind::Point) {
        p->numbers = {at, at + 0.25, at + 0.5};
        at += 0.125;
      } else if (p->kind == standin::ValueKind::Double) {
        p->number = at;
        at += 0.125;
      }
      set->properties.push_back(p);
    }
    names.push_back(name);
  }
  return names;
}

// The primitives the export does not name as not written, one line each.
inline std::string Unnamed(const std::vector<std::string>& primitives,
                           const std::vector<std::string>& exportLog, const std::string& where) {
  std::string wrong;
  for (const std::string& name : primitives) {
    bool named = false;
    for (const std::string& line : exportLog)
      named |= line.find("radiation primitives") != std::string::npos &&
               line.find("not written") != std::string::npos &&
               (line.find("(" + name + ",") != std::string::npos ||
                line.find(" " + name + ",") != std::string::npos ||
                line.find(" " + name + ")") != std::string::npos ||
                line.find("(" + name + ")") != std::string::npos);
    if (!named)
      wrong += "  primitive \"" + name + "\"" + where + ": not in the file, and not named\n";
  }
  return wrong;
}

}  // namespace conservation_primitives
