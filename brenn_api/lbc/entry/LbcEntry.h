// One load, constraint or simulation object ("LBC") of an LbcManager's table.
//
// Kinds: 0 load, 1 constraint, 2 simulation object. Texts:
//   cardName    the type keyword the writers and checks select on; the host
//               creates an LBC from its name and this keyword;
//   typeName    the host LBC's card name, or the import record's card name;
//   neutralName the host LBC's type name, or the import record's subtype; the
//               stem of generated names.
// Host LBCs carry no own target sets (the host is asked for them) and a location;
// imported LBCs carry their own target sets and the location (0, 0, 0).
// Entries are values: a copy copies every field.
#pragma once

#include <string>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/managers/targetsets/TargetSet.h"

namespace BrennVorn {

struct LbcEntry {
  enum Kind : int { kLoad = 0, kConstraint = 1, kSimulationObject = 2 };

  int id = 0;
  int kind = kLoad;
  std::string name;
  std::string cardName;
  std::string typeName;
  std::string neutralName;
  Attributes attributes;
  std::vector<double> location;
  std::vector<TargetSet> targetSets;
  int sid = 0;
  bool hasVornLbc = false;
};

}  // namespace BrennVorn
