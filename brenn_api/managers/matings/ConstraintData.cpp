/*
 * Builds a ConstraintData from a constraint list, for one constraint or for the whole collection.
 * Both factories test the list first, because the private constructor marks the record valid at
 * once.
 */
#include "brenn_api/managers/matings/ConstraintData.h"

#include <utility>

namespace BrennVorn {

ConstraintData::ConstraintData(const MatingConstraintList& list)
    : valid_(true),
      traits_(list.Traits()),
      nodeManager_(list.GetNodeManager()),
      elementManager_(list.GetElementManager()) {}

ConstraintData ConstraintData::OfItem(const MatingConstraintList& list, int item) {
  if (!list.HasCollection() || item < 0 || item >= list.Count()) return ConstraintData();
  MatingConstraint constraint = list.Constraint(item);
  if (!constraint.present) return ConstraintData();
  ConstraintData data(list);
  data.constraint_ = std::move(constraint);
  return data;
}

ConstraintData ConstraintData::OfCollection(const MatingConstraintList& list) {
  if (!list.HasCollection()) return ConstraintData();
  ConstraintData data(list);
  // Only the count is filled; the constraint fields keep their defaults.
  data.count_ = list.Count();
  return data;
}

}  // namespace BrennVorn
