// One mesh-mating condition of the host and the view over its linear constraints.
//
// The host describes each condition by a kind, two side types and a collection of
// linear constraints; every constraint has an identifying number (key id), a
// constant and a list of (node, coefficient) terms. The view reads them from the
// host on demand and answers fixed values when the condition has no collection.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Mesh.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class ElementManager;
class NodeManager;

// One host constraint as read: key id, constant and terms in the host's order.
struct MatingConstraint {
  // False for the empty constraint given when the host has none.
  bool present = false;
  int keyId = 0;
  double constant = 0;
  std::vector<int> nodeIds;
  std::vector<double> coefficients;
};

// What a condition says of all its constraints: mating kind, the two side types
// and the DOF counts they give.
struct MatingTraits {
  int matingKind = 2;
  int firstSideType = 5;
  int secondSideType = 5;
  int firstDofCount = 6;
  int secondDofCount = 6;
};

// The constraints of one condition, read from the host's collection.
class MatingConstraintList {
 public:
  MatingConstraintList(Trel::Caeapi::CPtr<Trel::Caeapi::IConstraintColl> collection,
                       ElementManager* elementManager, NodeManager* nodeManager)
      : collection_(std::move(collection)),
        elementManager_(elementManager),
        nodeManager_(nodeManager) {}

  bool HasCollection() const { return static_cast<bool>(collection_); }
  // 0 without a collection.
  int Count() const;
  // The constraint at index i; an empty one without a collection or when the host
  // gives none at that index.
  MatingConstraint Constraint(int i) const;
  // Host kind 0 and 1 as they are, any other 2; 2 without a collection.
  int MatingKind() const;
  // Host side types 0 to 4 as they are, any other 5; 5 without a collection.
  int FirstSideType() const { return SideType(1); }
  int SecondSideType() const { return SideType(2); }
  // 3 for side types 2 and 4, else 6.
  int FirstDofCount() const { return DofCount(FirstSideType()); }
  int SecondDofCount() const { return DofCount(SecondSideType()); }
  // The five values above, read once.
  MatingTraits Traits() const;
  ElementManager* GetElementManager() const { return elementManager_; }
  NodeManager* GetNodeManager() const { return nodeManager_; }

 private:
  int SideType(int side) const;
  static int DofCount(int sideType) { return sideType == 2 || sideType == 4 ? 3 : 6; }

  Trel::Caeapi::CPtr<Trel::Caeapi::IConstraintColl> collection_;
  ElementManager* elementManager_;
  NodeManager* nodeManager_;
};

class MeshMating {
 public:
  // No name and no host condition.
  MeshMating() = default;
  // The condition's name; has host when the condition is not null.
  MeshMating(Trel::Caeapi::CPtr<Trel::Caeapi::IMeshMating> condition,
             ElementManager* elementManager, NodeManager* nodeManager);

  const std::string& Name() const { return name_; }
  bool HasHost() const { return hasHost_; }
  // The view over the condition's constraint collection (none without a host).
  MatingConstraintList Constraints() const;

 private:
  std::string name_;
  bool hasHost_ = false;
  Trel::Caeapi::CPtr<Trel::Caeapi::IMeshMating> condition_;
  ElementManager* elementManager_ = nullptr;
  NodeManager* nodeManager_ = nullptr;
};

}  // namespace BrennVorn
