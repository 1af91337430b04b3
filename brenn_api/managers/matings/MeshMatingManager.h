// The mesh-mating conditions of the model's FEM and their merged constraints.
//
// The manager keeps one MeshMating record per host condition and merges the
// constraints of all conditions into one set holding a single constraint per key
// id: a constraint met again adds its constant, sums the coefficients of nodes
// already present and appends the terms of new nodes; its DOF counts grow to the
// larger ones, while kind and side types stay those of the condition that created
// it.
#pragma once

#include <map>
#include <vector>

#include "brenn_api/managers/matings/MeshMating.h"

namespace BrennVorn {

// One merged constraint: key id, constant, terms (one per node) and the kind, side
// types and DOF counts of the condition that created it (DOF counts raised by
// later conditions).
class MergedMatingConstraint {
 public:
  MergedMatingConstraint(const MatingConstraint& constraint, const MatingTraits& traits);

  // Adds another condition's constraint of the same key id.
  void Merge(const MatingConstraint& constraint, const MatingTraits& traits);

  int KeyId() const { return keyId_; }
  double Constant() const { return constant_; }
  int NumTerms() const { return static_cast<int>(nodeIds_.size()); }
  // Fills both for an index within the terms; otherwise leaves them unchanged.
  void GetTerm(int index, int& nodeId, double& coefficient) const;
  const std::vector<int>& NodeIds() const { return nodeIds_; }
  const std::vector<double>& Coefficients() const { return coefficients_; }
  int MatingKind() const { return traits_.matingKind; }
  int FirstSideType() const { return traits_.firstSideType; }
  int SecondSideType() const { return traits_.secondSideType; }
  int FirstDofCount() const { return traits_.firstDofCount; }
  int SecondDofCount() const { return traits_.secondDofCount; }

 private:
  int keyId_;
  double constant_;
  std::vector<int> nodeIds_;
  std::vector<double> coefficients_;
  MatingTraits traits_;
};

class MeshMatingManager {
 public:
  MeshMatingManager() = default;
  MeshMatingManager(const MeshMatingManager&) = delete;
  MeshMatingManager& operator=(const MeshMatingManager&) = delete;

  void SetElementManager(ElementManager* manager) { elementManager_ = manager; }
  void SetNodeManager(NodeManager* manager) { nodeManager_ = manager; }

  // Reads every condition of the host mesh manager (a missing condition or
  // constraint is passed over) and merges its constraints. -1 for a null mesh
  // manager, else 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager>& meshManager);

  int Size() const { return static_cast<int>(records_.size()); }
  // The record at index; an index outside the records fails the invariant check.
  const MeshMating& Get(int index) const;

  // The merged constraints by key id.
  const std::map<int, MergedMatingConstraint>& Constraints() const { return constraints_; }
  int NumConstraints() const { return static_cast<int>(constraints_.size()); }

 private:
  std::vector<MeshMating> records_;
  ElementManager* elementManager_ = nullptr;
  NodeManager* nodeManager_ = nullptr;
  std::map<int, MergedMatingConstraint> constraints_;
};

}  // namespace BrennVorn
