/*
 * Collects single-DOF constraints and turns them into as few constraint entries of the owning
 * LbcManager as their cards and values allow. Recipes are registered per card first, then AddDof
 * files each value under set, node and DOF. BuildConstraintsUsingRecipes walks these in order,
 * matches each node's DOFs to a recipe, gathers nodes with equal attributes and adds one entry per
 * gathering to the owner. It relies on the sort order of DofKey to see each node and each set as
 * one unbroken run.
 */
#include "brenn_api/lbc/manager/NodalConstraintCreator.h"

#include <cmath>
#include <optional>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "foundation/core/Exception.h"
#include "foundation/core/TextUtils.h"
#include "foundation/core/UnsetValue.h"

namespace BrennVorn {

namespace {

// Messages are cut at this many characters.
constexpr std::size_t kMessageSize = 256;

template <class... Args>
std::string Format(const char* format, Args... args) {
  char buffer[kMessageSize];
  Brenn::FormatText(buffer, sizeof buffer, format, args...);
  return buffer;
}

const char* UseWord(int use) {
  switch (use) {
    case eFREE:
      return "Free,";
    case eFIXED:
      return "Fixed,";
    case eENFORCED:
      return "Enforced,";
    default:
      return "Unused,";
  }
}

}  // namespace

// Orders by set, then node, then DOF, which the build loop needs to close a node or set at the
// first key of the next. setDof packs set * 6 + d: set 2 with DOF 3 is 14, and 14 / 6 and 14 % 6
// give back 2 and 2. The division recovers the set only when it is not negative.
bool NodalConstraintCreator::DofKey::operator<(const DofKey& other) const {
  const int set = setDof / 6;
  const int otherSet = other.setDof / 6;
  if (set != otherSet) return set < otherSet;
  if (node != other.node) return node < other.node;
  return setDof % 6 < other.setDof % 6;
}

NodalConstraintCreator::NodalConstraintCreator(LbcManager* owner) : owner_(owner) {}

void NodalConstraintCreator::RegisterRecipe(const std::string& card, const std::string& lbcCardName,
                                            const std::string& lbcTypeName,
                                            const std::string& lbcNeutralName, const DofUses& uses,
                                            const DofPropertyNames& dofPropertyNames,
                                            const Attributes& attributes) {
  if (recipes_.count(card) != 0) throw Exception("Non-unique nodal constraint recipe!\n");
  ConstraintRecipe recipe;
  recipe.card = card;
  recipe.lbcCardName = lbcCardName;
  recipe.lbcTypeName = lbcTypeName;
  recipe.lbcNeutralName = lbcNeutralName.empty() ? lbcTypeName : lbcNeutralName;
  recipe.uses = uses;
  recipe.dofPropertyNames = dofPropertyNames;
  recipe.attributes = attributes;
  recipes_.emplace(card, std::move(recipe));
  owner_->SetImportPolicy(lbcCardName, eSAME_ATTRIBUTES, eIGNORE_DUPLICATES);
}

// The first name given to a set stays; later ones are ignored.
void NodalConstraintCreator::SetSetName(int set, const std::string& name) {
  if (!name.empty()) setNames_.emplace(set, name);
}

void NodalConstraintCreator::AddDof(const std::string& card, int set, const std::string& dofs,
                                    int node, double value) {
  // Each DOF keeps this iterator instead of its own copy of the card name, so the entries of
  // cards_ must outlive those of dofs_.
  const auto cardEntry = cards_.insert(card).first;
  for (std::size_t p = 0; p < dofs.size(); ++p) {
    const char c = dofs[p];
    if (c < '1' || c > '6') {
      throw Exception(Format("Invalid DOF %d (char %d of %s) in AddDof, node=%d", c - '1',
                             static_cast<int>(p), dofs.c_str(), node));
    }
    const int d = c - '1';
    const DofKey key{node, set * 6 + d};
    const auto found = dofs_.find(key);
    if (found == dofs_.end()) {
      dofs_.emplace(key, DofValue{cardEntry, value});
      continue;
    }
    if (!allowDuplicates_) {
      throw Exception(Format("Duplicate constraint on node %d, DOF %d, set %d", node, d + 1, set));
    }
    // When duplicates are allowed, a repeat passes only from the same card and within 1e-5, and
    // the first value is kept. An equal value from another card is still a collision.
    if (found->second.card == cardEntry && std::fabs(value - found->second.value) <= 1e-5) continue;
    throw ConstraintCollision(Format(
        "Incompatible duplicate constraint on node %d, DOF %d, set %d\n%f-%s and %f-%s", node,
        d + 1, set, value, card.c_str(), found->second.value, found->second.card->c_str()));
  }
}

void NodalConstraintCreator::BuildConstraintsUsingRecipes() {
  std::optional<int> currentSet;
  std::optional<int> currentNode;
  NodeDofs node;
  ProtoLbcs protos;
  for (const auto& [key, dof] : dofs_) {
    const int set = key.setDof / 6;
    if (currentSet != set) {
      // The last node has to be grouped before FinishRecipes, which empties protos. Resetting
      // currentNode then keeps that node from being grouped again and gives the next set a fresh
      // NodeDofs, even if it starts with the same node number.
      if (currentSet) {
        RecipeOnNode(*currentNode, node, protos);
        FinishRecipes(*currentSet, protos);
      }
      currentSet = set;
      currentNode.reset();
    }
    if (currentNode != key.node) {
      if (currentNode) RecipeOnNode(*currentNode, node, protos);
      currentNode = key.node;
      node = NodeDofs();
    }
    const int d = key.setDof % 6;
    node.values[d] = dof.value;
    node.cards[d] = *dof.card;
    // The unset test comes first because an unset value means free, not enforced. Otherwise 0.0 or
    // 1e-12 is fixed and 0.5 is enforced.
    if (Brenn::IsUnsetDouble(dof.value)) {
      node.uses[d] = eFREE;
    } else if (std::fabs(dof.value) < 1e-10) {
      node.uses[d] = eFIXED;
    } else {
      node.uses[d] = eENFORCED;
    }
  }
  // No later key closes the last node and set, so they are finished here; with no DOFs at all
  // there is nothing to do.
  if (currentSet) {
    RecipeOnNode(*currentNode, node, protos);
    FinishRecipes(*currentSet, protos);
  }
  // Recipes stay registered for the next batch, while DOFs and set names belong to this one.
  dofs_.clear();
  setNames_.clear();
}

// Takes one card per round. If DOFs 1 and 2 come from card A and DOF 3 from card B, the node joins
// two groups. Clearing a card name marks its DOF as done, which is what ends the loop.
void NodalConstraintCreator::RecipeOnNode(int node, NodeDofs& dofs, ProtoLbcs& protos) const {
  for (;;) {
    int first = 0;
    while (first < 6 && dofs.cards[first].empty()) ++first;
    if (first == 6) return;
    const std::string card = dofs.cards[first];
    DofUses pattern{};
    std::vector<int> group;
    for (int d = first; d < 6; ++d) {
      if (dofs.cards[d] != card) continue;
      pattern[d] = dofs.uses[d];
      group.push_back(d);
      dofs.cards[d].clear();
    }
    auto [recipe, attributes] = ParseRecipe(card, pattern);
    // The node's own values go in before the key is made, so nodes share a group only if card and
    // attributes, values included, agree.
    for (int d : group) {
      attributes.SetD(recipe->dofPropertyNames[d].c_str(), dofs.values[d]);
    }
    auto key = std::make_pair(recipe->card, attributes);
    auto found = protos.find(key);
    if (found == protos.end()) {
      protos.emplace(std::move(key), ProtoLbc{recipe, attributes, {node}});
    } else {
      found->second.nodes.push_back(node);
    }
  }
}

std::pair<const ConstraintRecipe*, Attributes> NodalConstraintCreator::ParseRecipe(
    const std::string& card, const DofUses& pattern) const {
  const auto found = recipes_.find(card);
  if (found != recipes_.end()) {
    const ConstraintRecipe& recipe = found->second;
    // Passes A to E: the relaxations of an exact match each accepts, and whether
    // it fills the enforced DOFs the node does not enforce.
    struct Pass {
      bool freeForUnused;
      bool enforcedForFixed;
      bool enforcedForAny;
      bool fill;
    };
    static const Pass kPasses[] = {{false, false, false, false},
                                   {true, false, false, false},
                                   {false, true, false, false},
                                   {true, true, false, true},
                                   {true, false, true, true}};
    // Stricter passes come first and the first match wins. Take a recipe with DOF 1 enforced and
    // DOF 2 free, and a node with DOF 1 fixed and DOF 2 unused: A to C fail, and D accepts and
    // fills DOF 1 with 0.0. Were DOF 1 unused as well, only E would accept. A DOF the recipe
    // leaves unused must be unused on the node in every pass.
    for (const Pass& pass : kPasses) {
      bool accepted = true;
      for (int d = 0; d < 6 && accepted; ++d) {
        const int r = recipe.uses[d];
        const int u = pattern[d];
        accepted = r == u || (pass.freeForUnused && r == eFREE && u == eUNUSED) ||
                   (pass.enforcedForFixed && r == eENFORCED && u == eFIXED) ||
                   (pass.enforcedForAny && r == eENFORCED);
      }
      if (!accepted) continue;
      Attributes attributes = recipe.attributes;
      for (int d = 0; pass.fill && d < 6; ++d) {
        if (recipe.uses[d] != eENFORCED || pattern[d] == eENFORCED) continue;
        const char* property = recipe.dofPropertyNames[d].c_str();
        if (pattern[d] == eFIXED) {
          attributes.SetD(property, 0.0);
        } else if (pass.enforcedForAny) {
          // This lasts only for DOFs the node lacks, since RecipeOnNode afterwards writes the
          // values of those it has.
          attributes.SetD(property, Brenn::kUnsetDouble);
        }
      }
      return {&recipe, attributes};
    }
  }
  std::string message = Format("unknown Constraint recipe, card=%s, DofUse=(", card.c_str());
  for (int d = 0; d < 6; ++d) message += UseWord(pattern[d]);
  message += ")";
  if (message.size() >= kMessageSize) message.resize(kMessageSize - 1);
  throw Exception(message);
}

void NodalConstraintCreator::FinishRecipes(int set, ProtoLbcs& protos) {
  const auto named = setNames_.find(set);
  for (auto& [key, proto] : protos) {
    TargetSet nodes(TargetSet::kNodes, proto.nodes);
    std::string neutralName = proto.recipe->lbcNeutralName;
    if (named != setNames_.end()) {
      const std::string& setName = named->second;
      // A trailing plus makes the set name a prefix: "Wall+" with recipe name "Disp" gives
      // "WallDisp", while "Wall" replaces the recipe name altogether.
      if (!setName.empty() && setName.back() == '+') {
        neutralName = setName.substr(0, setName.size() - 1) + proto.recipe->lbcNeutralName;
      } else {
        neutralName = setName;
      }
    }
    owner_->Add("", proto.recipe->lbcCardName, proto.recipe->lbcTypeName, neutralName, set,
                LbcEntry::kConstraint, proto.attributes, nodes);
  }
  // The keys carry no set number, so groups left here would be added again under the next set.
  protos.clear();
}

}  // namespace BrennVorn
