// Turns constraints given node by node (a card, a set, the DOFs it holds and a
// value) into constraint LBCs with one double property per DOF and a node target
// set, following one registered recipe per card.
//
// Nodes of one set that share a recipe and identical property values become one
// LBC, added to the owning LbcManager under the import policy of the recipe's
// LBC card name (eSAME_ATTRIBUTES, eIGNORE_DUPLICATES). DOFs are numbered 1 to 6
// in DOF strings and messages, 0 to 5 in arrays. A DOF value of -777777 leaves the
// DOF free, 0 fixes it, any other value enforces it.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/attributes/Attributes.h"

namespace BrennVorn {

class LbcManager;

enum DofUse : int { eUNUSED = 0, eFREE = 1, eFIXED = 2, eENFORCED = 3 };

using DofUses = std::array<int, 6>;
using DofPropertyNames = std::array<std::string, 6>;

struct ConstraintRecipe {
  std::string card;
  std::string lbcCardName;
  std::string lbcTypeName;
  std::string lbcNeutralName;
  DofUses uses{};
  DofPropertyNames dofPropertyNames;
  Attributes attributes;
};

class NodalConstraintCreator {
 public:
  // The owner is not owned and must outlive the creator.
  explicit NodalConstraintCreator(LbcManager* owner);

  // Throws "Non-unique nodal constraint recipe!\n" for a card already held. Sets
  // the owner's import policy for the LBC card name.
  void RegisterRecipe(const std::string& card, const std::string& lbcCardName,
                      const std::string& lbcTypeName, const std::string& lbcNeutralName,
                      const DofUses& uses, const DofPropertyNames& dofPropertyNames,
                      const Attributes& attributes);
  // The first non-empty name of a set wins.
  void SetSetName(int set, const std::string& name);
  void AllowDuplicates() { allowDuplicates_ = true; }
  // Records one constraint per DOF character ('1' to '6').
  void AddDof(const std::string& card, int set, const std::string& dofs, int node, double value);
  // Adds the LBCs of everything recorded to the owner, then forgets the DOFs and
  // the set names (recipes stay).
  void BuildConstraintsUsingRecipes();

  int NumRecordedDofs() const { return static_cast<int>(dofs_.size()); }

 private:
  // A recipe with one filled attribute set and the nodes that share the pair.
  struct ProtoLbc {
    const ConstraintRecipe* recipe;
    Attributes attributes;
    std::vector<int> nodes;
  };
  // The ProtoLbcs of one set, ordered by recipe card, then attributes.
  using ProtoLbcs = std::map<std::pair<std::string, Attributes>, ProtoLbc>;
  // (node, set * 6 + DOF index), ordered by set, then node, then DOF.
  struct DofKey {
    int node;
    int setDof;
    bool operator<(const DofKey& other) const;
  };
  struct DofValue {
    std::set<std::string>::const_iterator card;
    double value;
  };
  // The node's DOFs while building.
  struct NodeDofs {
    DofUses uses{};
    std::array<std::string, 6> cards;
    std::array<double, 6> values{};
  };

  void RecipeOnNode(int node, NodeDofs& dofs, ProtoLbcs& protos) const;
  void FinishRecipes(int set, ProtoLbcs& protos);
  // The recipe of the card accepting the pattern and its filled attribute set.
  std::pair<const ConstraintRecipe*, Attributes> ParseRecipe(const std::string& card,
                                                             const DofUses& pattern) const;

  std::map<std::string, ConstraintRecipe> recipes_;
  std::set<std::string> cards_;
  std::map<DofKey, DofValue> dofs_;
  std::map<int, std::string> setNames_;
  LbcManager* owner_;
  bool allowDuplicates_ = false;
};

}  // namespace BrennVorn
