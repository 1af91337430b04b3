/*
 * Reads a mating condition's linear constraints from the host and folds its codes into small fixed
 * ranges. MeshMating keeps the host condition and hands out a MatingConstraintList, whose calls go
 * to the host each time, so a caller that needs the traits for many constraints should read them
 * once.
 */
#include "brenn_api/managers/matings/MeshMating.h"

#include <algorithm>

namespace BrennVorn {

int MatingConstraintList::Count() const {
  return collection_ ? std::max(0, collection_->NumConstraints()) : 0;
}

MatingConstraint MatingConstraintList::Constraint(int i) const {
  MatingConstraint constraint;
  if (!collection_) return constraint;
  Trel::Caeapi::CPtr<Trel::Caeapi::IConstraint> host = collection_->Constraint(i);
  if (!host) return constraint;
  constraint.present = true;
  host->GetKey(constraint.keyId, constraint.constant);
  // A negative term count is taken as 0; cast to size_t as it stands, it would ask for a huge
  // vector.
  const int terms = std::max(0, host->NumTerms());
  constraint.nodeIds.resize(static_cast<std::size_t>(terms));
  constraint.coefficients.resize(static_cast<std::size_t>(terms));
  for (int t = 0; t < terms; ++t) {
    const std::size_t k = static_cast<std::size_t>(t);
    host->GetTerm(t, constraint.nodeIds[k], constraint.coefficients[k]);
  }
  return constraint;
}

int MatingConstraintList::MatingKind() const {
  if (!collection_) return 2;
  const int kind = collection_->MatingKind();
  // Kinds outside 0 and 1 share one answer: 7 and -1 both read as 2.
  return kind == 0 || kind == 1 ? kind : 2;
}

int MatingConstraintList::SideType(int side) const {
  if (!collection_) return 5;
  const int type = collection_->SideType(side);
  return type >= 0 && type <= 4 ? type : 5;
}

MatingTraits MatingConstraintList::Traits() const {
  MatingTraits traits;
  traits.matingKind = MatingKind();
  traits.firstSideType = FirstSideType();
  traits.secondSideType = SecondSideType();
  traits.firstDofCount = DofCount(traits.firstSideType);
  traits.secondDofCount = DofCount(traits.secondSideType);
  return traits;
}

// hasHost_ is declared before condition_, so it is set from the argument before the move empties
// it.
MeshMating::MeshMating(Trel::Caeapi::CPtr<Trel::Caeapi::IMeshMating> condition,
                       ElementManager* elementManager, NodeManager* nodeManager)
    : hasHost_(static_cast<bool>(condition)),
      condition_(std::move(condition)),
      elementManager_(elementManager),
      nodeManager_(nodeManager) {
  if (condition_ && condition_->Name() != nullptr) name_ = condition_->Name();
}

MatingConstraintList MeshMating::Constraints() const {
  return MatingConstraintList(condition_ ? condition_->ConstraintCollection() : nullptr,
                              elementManager_, nodeManager_);
}

}  // namespace BrennVorn
