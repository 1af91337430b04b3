// How an LbcManager merges imported LBCs of one type keyword.
#pragma once

#include <string>
#include <vector>

namespace BrennVorn {

enum MatchRule : int {
  // Every LBC becomes a new entry.
  eALWAYS_NEW = 0,
  // An LBC equal to an existing one is merged into it.
  eSAME_ATTRIBUTES = 1,
  // Overlaps with an LBC equal apart from the additive properties carry the sum.
  ADDITIVE = 2,
};

enum DuplicateRule : int {
  // No overlap test.
  eIGNORE_DUPLICATES = 1,
  // An overlapping duplicate is an error.
  eREJECT_DUPLICATES = 2,
  // The overlap with an equal LBC becomes an LBC of its own.
  eKEEP_DUPLICATES = 3,
};

struct ImportPolicy {
  int matchRule = eSAME_ATTRIBUTES;
  int duplicateRule = eREJECT_DUPLICATES;
  // The additive (double-valued) properties of ADDITIVE.
  std::vector<std::string> propertyNames;
};

}  // namespace BrennVorn
