// The global element walk: type ids, node ids and the typed getters that answer
// element associated data names from the element's own data.
#include "brenn_api/managers/elements/ElementIterator.h"

#include <algorithm>

#include "brenn_api/managers/elements/ElementIteratorColl.h"

namespace BrennVorn {

// The lookup uses the collector walk's static table, so both iterators give the same id for the
// same type name.
int ElementIterator::ElementTypeId() const {
  return ElementIteratorColl::ElementTypeIdOf(ElementTypeName());
}

// The caller's array must have room for NumNodesPerElement() ints. The pair's element field is an
// index inside the collector, not an element id.
void ElementIterator::Nodes(int* nodes) const {
  const int count = NumNodesPerElement();
  const int* held = Collector().Nodes(current_->element);
  std::copy(held, held + count, nodes);
}

void ElementIterator::NodeIds(std::vector<int>& nodes) const {
  nodes.resize(static_cast<std::size_t>(NumNodesPerElement()));
  if (!nodes.empty()) Nodes(nodes.data());
}

std::vector<int> ElementIterator::NodeIds() const {
  std::vector<int> nodes;
  NodeIds(nodes);
  return nodes;
}

// An EAD name the current element lacks is still looked up in the collector. GetB, GetI, GetD and
// GetV send an EAD name to the associated data alone, so a true answer here does not promise that
// they find a value.
bool ElementIterator::PropExists(const char* name) const {
  if (EADManager::IsEADName(name) && manager_->GetEADManager().PropExists(name, ElementId()))
    return true;
  return Access().PropExists(name);
}

bool ElementIterator::GetB(const char* name) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetB(name, ElementId());
  return Access().GetB(name);
}

int ElementIterator::GetI(const char* name) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetI(name, ElementId());
  return Access().GetI(name);
}

// The default is not passed on for an EAD name; it only reaches the collector lookup.
double ElementIterator::GetD(const char* name, double defaultValue) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetD(name, ElementId());
  return Access().GetD(name, defaultValue);
}

std::vector<double> ElementIterator::GetV(const char* name) const {
  if (EADManager::IsEADName(name)) return manager_->GetEADManager().GetV(name, ElementId());
  return Access().GetV(name);
}

}  // namespace BrennVorn
