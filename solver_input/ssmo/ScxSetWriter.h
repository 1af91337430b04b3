// The `SetList` of the solver input file: one `Set` per group of the model that
// holds elements or that a modeling object of the solution names (the sensor of
// a heater or fan controller or of a thermostat, the element sets of a generic
// entity), each with the group's element ids.
#pragma once

#include <set>

#include "brenn_api/managers/groups/GroupIterator.h"
#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class FeModel;

class ScxSetWriter {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxSetWriter(FeModel& model) : model_(model) {}

  // The `SetList` for the pair of codes; written even when it holds no set.
  Brenn::XmlElement WriteSetList(int solverCode, int solutionCode);
  // Adds the ids of the groups that the pair's modeling objects name.
  void CollectReferencedSets(int solverCode, int solutionCode);
  // The `Set` of the group the iterator stands on.
  Brenn::XmlElement WriteSet(const GroupIterator& group) const;

 private:
  FeModel& model_;
  std::set<int> referenced_;
};

}  // namespace BrennVorn
