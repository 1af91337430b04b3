// What an element collector's constraint collection says, as one value: either
// one constraint of the collection (its key id, constant and terms) or the
// collection as a whole (how many constraints it holds). Both forms carry the
// collection's mating kind and side types, read as a mesh mating's are, and the
// model's node and element managers for callers that resolve the node ids.
//
// A cleared record (no collection, or no constraint at the index asked for) is
// not valid and holds zeros and empty lists.
#pragma once

#include <vector>

#include "brenn_api/managers/matings/MeshMating.h"

namespace BrennVorn {

class ElementManager;
class NodeManager;

class ConstraintData {
 public:
  // The cleared record.
  ConstraintData() = default;

  // Constraint `item` of the list's collection; cleared when the list has no
  // collection or the host gives no constraint at that index.
  static ConstraintData OfItem(const MatingConstraintList& list, int item);
  // The whole collection; cleared when the list has none.
  static ConstraintData OfCollection(const MatingConstraintList& list);

  bool IsValid() const { return valid_; }
  // Mating kind of the collection: 0, 1, or 2 for any other host value.
  int Kind() const { return traits_.matingKind; }
  int FirstSideType() const { return traits_.firstSideType; }
  int SecondSideType() const { return traits_.secondSideType; }
  int FirstDofCount() const { return traits_.firstDofCount; }
  int SecondDofCount() const { return traits_.secondDofCount; }
  // Item form: the constraint's key id; 0 otherwise.
  int KeyId() const { return constraint_.keyId; }
  // Item form: the constraint's constant; 0 otherwise.
  double Value() const { return constraint_.constant; }
  // Item form: the terms' node ids and coefficients in the host's order.
  const std::vector<int>& NodeIds() const { return constraint_.nodeIds; }
  const std::vector<double>& Weights() const { return constraint_.coefficients; }
  // Collection form: the number of constraints; 0 otherwise.
  int NumConstraints() const { return count_; }
  NodeManager* GetNodeManager() const { return nodeManager_; }
  ElementManager* GetElementManager() const { return elementManager_; }

  void Clear() { *this = ConstraintData(); }

 private:
  explicit ConstraintData(const MatingConstraintList& list);

  bool valid_ = false;
  MatingTraits traits_;
  MatingConstraint constraint_;
  int count_ = 0;
  NodeManager* nodeManager_ = nullptr;
  ElementManager* elementManager_ = nullptr;
};

}  // namespace BrennVorn
