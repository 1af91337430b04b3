/*
 * Gathers the constraints of the host's mating conditions into one map by key id.
 * InitializeFromVorn stores a record for each condition, reads the constraints through that
 * record's view, and either creates a MergedMatingConstraint or merges into the one held. The
 * order of the conditions matters, since the first to bring a key id fixes its kind and side
 * types.
 */
#include "brenn_api/managers/matings/MeshMatingManager.h"

#include <algorithm>

#include "foundation/core/Exception.h"

namespace BrennVorn {

MergedMatingConstraint::MergedMatingConstraint(const MatingConstraint& constraint,
                                               const MatingTraits& traits)
    : keyId_(constraint.keyId),
      constant_(constraint.constant),
      nodeIds_(constraint.nodeIds),
      coefficients_(constraint.coefficients),
      traits_(traits) {}

// Held terms (5, 1.0) and (7, 2.0) merged with (7, 0.5) and (9, 1.0) become (5, 1.0), (7, 2.5) and
// (9, 1.0). New nodes go to the end, so the indexes of the terms already held do not change.
void MergedMatingConstraint::Merge(const MatingConstraint& constraint, const MatingTraits& traits) {
  constant_ += constraint.constant;
  traits_.firstDofCount = std::max(traits_.firstDofCount, traits.firstDofCount);
  traits_.secondDofCount = std::max(traits_.secondDofCount, traits.secondDofCount);
  for (std::size_t t = 0; t < constraint.nodeIds.size(); ++t) {
    const auto held = std::find(nodeIds_.begin(), nodeIds_.end(), constraint.nodeIds[t]);
    if (held == nodeIds_.end()) {
      nodeIds_.push_back(constraint.nodeIds[t]);
      coefficients_.push_back(constraint.coefficients[t]);
    } else {
      coefficients_[static_cast<std::size_t>(held - nodeIds_.begin())] +=
          constraint.coefficients[t];
    }
  }
}

void MergedMatingConstraint::GetTerm(int index, int& nodeId, double& coefficient) const {
  if (index < 0 || index >= NumTerms()) return;
  nodeId = nodeIds_[static_cast<std::size_t>(index)];
  coefficient = coefficients_[static_cast<std::size_t>(index)];
}

int MeshMatingManager::InitializeFromVorn(
    const Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager>& meshManager) {
  // Nothing held is cleared here: a second call adds to the first, and reading the same host again
  // would double constants and coefficients.
  if (!meshManager) return -1;
  const int count = meshManager->NumMeshMatings();
  for (int i = 0; i < count; ++i) {
    Trel::Caeapi::CPtr<Trel::Caeapi::IMeshMating> condition = meshManager->MeshMating(i);
    if (!condition) continue;
    records_.emplace_back(condition, elementManager_, nodeManager_);
    const MatingConstraintList host = records_.back().Constraints();
    // The kind, side types and DOF counts are read once for the condition.
    const MatingTraits traits = host.Traits();
    const int numConstraints = host.Count();
    for (int j = 0; j < numConstraints; ++j) {
      const MatingConstraint constraint = host.Constraint(j);
      if (!constraint.present) continue;
      // The key id alone decides, so two constraints of one condition with equal key ids merge as
      // well.
      auto held = constraints_.find(constraint.keyId);
      if (held == constraints_.end()) {
        constraints_.emplace(constraint.keyId, MergedMatingConstraint(constraint, traits));
      } else {
        held->second.Merge(constraint, traits);
      }
    }
  }
  return 0;
}

const MeshMating& MeshMatingManager::Get(int index) const {
  Brenn::CheckInvariant(index >= 0 && index < Size());
  return records_[static_cast<std::size_t>(index)];
}

}  // namespace BrennVorn
