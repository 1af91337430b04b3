// The laminates of the conservation state: every physical property of a kind
// the host's templates hold laminate tables for is made a laminate of plies,
// each with a material, a thickness and an angle of its own. The solver input
// file has no place for a laminate's plies: each export must name them as not
// written.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "host/standin/Store.h"

namespace conservation_laminates {

struct Laminate {
  std::string name;
  std::string type;
  std::size_t plies;
};

// Makes the laminates and answers them. Their laminate tables are their
// templates' (the host's laminate templates, families "laminate" and
// "laminate-detail").
inline std::vector<Laminate> GiveLaminates(standin::Store& store, const standin::Store& templates) {
  std::set<std::string> types;
  for (const auto& [key, set] : templates.templates)
    if (key.first == "laminate") types.insert(key.second);
  std::vector<int> materials;
  for (const auto& [key, m] : store.materials) materials.push_back(key);
  const auto tableFrom = [&](int owner, const std::string& type, const char* family) {
    standin::PropertySetData& set = store.NewPropertySet(0, owner, type, type);
    const auto found = templates.templates.find({family, type});
    if (found != templates.templates.end())
      if (const standin::PropertySetData* model = templates.FindPropertySet(found->second))
        set.properties = model->properties;
    return set.key;
  };
  std::vector<Laminate> laminates;
  double thickness = 0.375;
  for (auto& [key, p] : store.physicals) {
    if (types.count(p.className) == 0 || materials.size() < 2) continue;
    p.laminate = true;
    if (p.laminateSetKey == 0) p.laminateSetKey = tableFrom(key, p.className, "laminate");
    if (p.detailSetKey == 0) p.detailSetKey = tableFrom(key, p.className, "laminate-detail");
    p.plies.clear();
    const double angles[] = {45, -30, 90};
    for (int ply = 0; ply < 3; ++ply) {
      thickness += 0.125;
      p.plies.push_back({materials[static_cast<std::size_t>(ply) % materials.size()], angles[ply],
                         thickness, ply + 1});
    }
    laminates.push_back({p.name, p.className, p.plies.size()});
  }
  return laminates;
}

// The laminates whose plies the export does not name, one line each.
inline std::string Unnamed(const std::vector<Laminate>& laminates,
                           const std::vector<std::string>& exportLog, const std::string& where) {
  std::string wrong;
  for (const Laminate& laminate : laminates) {
    const std::string object = "physical property \"" + laminate.name + "\"";
    const std::string plies = std::to_string(laminate.plies) + " plies";
    bool named = false;
    for (const std::string& line : exportLog)
      named |= line.find(object) != std::string::npos && line.find(plies) != std::string::npos &&
               line.find("not written") != std::string::npos;
    if (!named)
      wrong += "  the " + plies + " of laminate " + object + " (" + laminate.type + ")" + where +
               ": not in the file, and not named\n";
  }
  return wrong;
}

}  // namespace conservation_laminates
