// Adding imported LBCs under the import policy of their type keyword.
#include <algorithm>
#include <string>
#include <vector>

#include "brenn_api/lbc/manager/LbcManager.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// The target sets at every position have equal kinds.
bool SameSetKinds(const LbcEntry& entry, const TargetSet* sets, int count) {
  // Equal counts are what allow the callers to index entry.targetSets with positions of the given
  // sets. Kinds are compared position by position, so nodes then elements does not match elements
  // then nodes.
  if (static_cast<int>(entry.targetSets.size()) != count) return false;
  for (int i = 0; i < count; ++i) {
    if (entry.targetSets[static_cast<std::size_t>(i)].Kind() != sets[i].Kind()) return false;
  }
  return true;
}

// An entry of the same kind and sid whose target sets overlap the given ones.
class DuplicateLbcFinder {
 public:
  // Only the pointer to the sets is stored. The sets must outlive the finder, and members taken
  // out of them later no longer count as overlap.
  DuplicateLbcFinder(int kind, int sid, const TargetSet* sets, int count)
      : kind_(kind), sid_(sid), sets_(sets), count_(count) {}

  bool operator()(const LbcEntry& entry) const {
    // SameSetKinds has to pass before FirstIntersecting runs, since that loop indexes the entry's
    // sets up to count_. Type texts and attributes play no part in this test.
    if (entry.kind != kind_ || entry.sid != sid_ || !SameSetKinds(entry, sets_, count_)) {
      return false;
    }
    return FirstIntersecting(entry) >= 0;
  }

  // The first common member of the first overlapping position.
  TargetSet::Member FirstDuplicate(const LbcEntry& entry) const {
    // Call this only for an entry that operator() accepted; the set counts are not checked again
    // here.
    const int position = FirstIntersecting(entry);
    if (position < 0) throw Exception("DuplicateLbcFinder::FirstDuplicate there is none");
    return entry.targetSets[static_cast<std::size_t>(position)].FirstCommon(sets_[position]);
  }

 private:
  int FirstIntersecting(const LbcEntry& entry) const {
    // Set i is compared with set i only, so a member shared between different positions is no
    // overlap.
    for (int i = 0; i < count_; ++i) {
      if (entry.targetSets[static_cast<std::size_t>(i)].Intersects(sets_[i])) return i;
    }
    return -1;
  }

  int kind_;
  int sid_;
  const TargetSet* sets_;
  int count_;
};

// An entry not bound to the host that equals the given LBC in every compared
// field (names and cardName are not compared).
class SameLbcFinder {
 public:
  SameLbcFinder(const std::string& typeName, const std::string& neutralName, int sid, int kind,
                const Attributes& attributes, const ImportPolicy& policy, const TargetSet* sets,
                int count)
      : typeName_(typeName),
        neutralName_(neutralName),
        sid_(sid),
        kind_(kind),
        attributes_(attributes),
        policy_(policy),
        sets_(sets),
        count_(count) {}

  bool operator()(const LbcEntry& entry) const {
    // An entry bound to the host is never a match, so an equal import gets an entry of its own
    // instead of being merged into it.
    if (entry.hasVornLbc || entry.kind != kind_ || entry.typeName != typeName_ ||
        entry.neutralName != neutralName_ || entry.sid != sid_ ||
        !SameSetKinds(entry, sets_, count_)) {
      return false;
    }
    // The additive properties may differ, as they are the ones to be summed; the remaining
    // attributes must still be equal.
    if (policy_.matchRule == ADDITIVE) {
      return entry.attributes.EqualsExcept(attributes_, policy_.propertyNames);
    }
    return entry.attributes == attributes_;
  }

 private:
  const std::string& typeName_;
  const std::string& neutralName_;
  int sid_;
  int kind_;
  const Attributes& attributes_;
  const ImportPolicy& policy_;
  const TargetSet* sets_;
  int count_;
};

// " on node: " for a first set of nodes, else " on element: ".
std::string OnWhat(const TargetSet* sets, int count) {
  return count > 0 && sets[0].Kind() == TargetSet::kNodes ? " on node: " : " on element: ";
}

}  // namespace

void LbcManager::SetImportPolicy(const std::string& keyword, int matchRule, int duplicateRule,
                                 const std::vector<std::string>& propertyNames) {
  // The overlap gets its own entry only in the branch of AddWithPolicy that has found an equal
  // entry; eALWAYS_NEW returns before reaching it.
  if (duplicateRule == eKEEP_DUPLICATES && matchRule != eSAME_ATTRIBUTES) {
    throw Exception("Policy with eKEEP_DUPLICATES should also use eSAME_ATTRIBUTES");
  }
  policies_[keyword] = ImportPolicy{matchRule, duplicateRule, propertyNames};
}

void LbcManager::SetImportPolicy(const std::string& keyword, int matchRule, int duplicateRule) {
  if (matchRule == ADDITIVE) {
    throw Exception("ADDITIVE ImportPolicy specified without property names");
  }
  SetImportPolicy(keyword, matchRule, duplicateRule, {});
}

ImportPolicy LbcManager::GetImportPolicy(const std::string& keyword) const {
  const auto found = policies_.find(keyword);
  // A keyword without a policy gets the ImportPolicy defaults: equal LBCs are merged and overlaps
  // are rejected.
  return found == policies_.end() ? ImportPolicy() : found->second;
}

int LbcManager::AddNew(std::string name, std::string cardName, std::string typeName,
                       std::string neutralName, int sid, int kind, const Attributes& attributes,
                       const TargetSet* targetSets, int count) {
  LbcRegistry& registry = LbcRegistry::Instance();
  LbcEntry entry;
  // The registry must see the texts before they are moved into the entry below. A given name has
  // to be new for its type texts; for an empty one MakeUniqueName supplies the name along with the
  // id.
  if (!name.empty()) {
    if (registry.Exists(name, typeName, neutralName)) {
      throw Exception("Adding Lbc with existing name");
    }
    entry.id = registry.GetId(name, typeName, neutralName, kind);
  } else {
    entry.id = registry.MakeUniqueName(typeName, neutralName, kind, name);
  }
  entry.kind = kind;
  entry.name = std::move(name);
  entry.cardName = std::move(cardName);
  entry.typeName = std::move(typeName);
  entry.neutralName = std::move(neutralName);
  entry.attributes = attributes;
  entry.location = {0.0, 0.0, 0.0};
  entry.targetSets.assign(targetSets, targetSets + count);
  entry.sid = sid;
  return Append(std::move(entry)).id;
}

int LbcManager::AddNew(std::string name, std::string cardName, std::string typeName,
                       std::string neutralName, int sid, int kind, const Attributes& attributes,
                       const std::vector<TargetSet>& targetSets) {
  return AddNew(std::move(name), std::move(cardName), std::move(typeName), std::move(neutralName),
                sid, kind, attributes, targetSets.data(), static_cast<int>(targetSets.size()));
}

int LbcManager::Add(std::string name, std::string cardName, std::string typeName,
                    std::string neutralName, int sid, int kind, const Attributes& attributes,
                    std::vector<TargetSet>& targetSets) {
  // The caller's own sets are passed on, not copies, so members taken out during the add are
  // missing from them afterwards.
  return Add(std::move(name), std::move(cardName), std::move(typeName), std::move(neutralName), sid,
             kind, attributes, targetSets.data(), static_cast<int>(targetSets.size()));
}

int LbcManager::Add(std::string name, std::string cardName, std::string typeName,
                    std::string neutralName, int sid, int kind, const Attributes& attributes,
                    TargetSet& targetSet) {
  return Add(std::move(name), std::move(cardName), std::move(typeName), std::move(neutralName), sid,
             kind, attributes, &targetSet, 1);
}

int LbcManager::Add(std::string name, std::string cardName, std::string typeName,
                    std::string neutralName, int sid, int kind, const Attributes& attributes,
                    TargetSet* targetSets, int count) {
  return AddWithPolicy(name, cardName, typeName, neutralName, sid, kind, attributes, targetSets,
                       count);
}

int LbcManager::AddWithPolicy(const std::string& name, const std::string& cardName,
                              const std::string& typeName, const std::string& neutralName, int sid,
                              int kind, const Attributes& attributes, TargetSet* targetSets,
                              int count) {
  // A local copy, because the match rule is changed further down for this one call.
  ImportPolicy policy = GetImportPolicy(cardName);
  // The overlap handling below looks at set 0 only, so other counts are refused before anything is
  // changed.
  if (policy.duplicateRule == eKEEP_DUPLICATES && count != 1) {
    throw Exception(
        "LbcManager::Add, eKEEP_DUPLICATES should only be used with a single target set");
  }
  // Only entries of the same kind and sid can be duplicates or matches.
  if (policy.duplicateRule == eREJECT_DUPLICATES && policy.matchRule != ADDITIVE) {
    const DuplicateLbcFinder duplicate(kind, sid, targetSets, count);
    if (const std::vector<int>* candidates = EntriesOf(kind, sid)) {
      for (const int index : *candidates) {
        const LbcEntry& entry = entries_[static_cast<std::size_t>(index)];
        if (!duplicate(entry)) continue;
        throw Exception("Duplicate " + typeName + OnWhat(targetSets, count),
                        duplicate.FirstDuplicate(entry).first);
      }
    }
  }
  if (policy.matchRule == eALWAYS_NEW) {
    return AddNew(name, cardName, typeName, neutralName, sid, kind, attributes, targetSets, count);
  }
  if (policy.matchRule == ADDITIVE) {
    AdditiveSplit(policy, name, cardName, typeName, neutralName, sid, kind, attributes, targetSets,
                  count);
    // What the split leaves over may only join an entry with exactly equal attributes. Take an
    // entry of value 5 on nodes 1, 2, 3 and a new LBC of value 2 on 3, 4: the split leaves 5 on 1,
    // 2 and makes 7 on 3. Node 4 must keep the value 2, but under ADDITIVE it would match the
    // entry of value 5.
    policy.matchRule = eSAME_ATTRIBUTES;
  }

  const SameLbcFinder same(typeName, neutralName, sid, kind, attributes, policy, targetSets, count);
  LbcEntry* match = nullptr;
  if (const std::vector<int>* candidates = EntriesOf(kind, sid)) {
    for (const int index : *candidates) {
      LbcEntry& entry = entries_[static_cast<std::size_t>(index)];
      if (same(entry)) {
        match = &entry;
        break;
      }
    }
  }
  if (match == nullptr) {
    return AddNew(name, cardName, typeName, neutralName, sid, kind, attributes, targetSets, count);
  }
  const int matchId = match->id;
  int result = matchId;
  if (policy.duplicateRule == eKEEP_DUPLICATES && targetSets[0].Intersects(match->targetSets[0])) {
    // ExtractCommon takes the shared members out of both sets, so it works on a copy and the match
    // keeps its own. With a match on 1, 2, 3 and a new set on 3, 4, member 3 gets a new entry, 4
    // remains to be merged, and the match ends with 1, 2, 3, 4.
    TargetSet matchCopy = match->targetSets[0];
    TargetSet common = matchCopy.ExtractCommon(targetSets[0]);
    if (common.NumMembers() > 0) {
      result = AddNew(name, cardName, typeName, neutralName, sid, kind, attributes, &common, 1);
    }
    // AddNew may have appended to the table, so the match is looked up again by its id.
    match = FindEntry(matchId);
    if (match == nullptr) throw Exception("LbcManager::Add eKEEP_DUPLICATES, lost match Lbc");
  }
  int added = 0;
  // The match has a set at each of these positions, because SameLbcFinder accepts only equal set
  // counts.
  for (int i = 0; i < count; ++i) {
    added += match->targetSets[static_cast<std::size_t>(i)].Merge(targetSets[i]);
  }
  // The match's id is returned if it gained members. If the new set lay wholly inside the match
  // under eKEEP_DUPLICATES, nothing is added and the id of the overlap's entry stands.
  if (added > 0) result = matchId;
  return result;
}

void LbcManager::AdditiveSplit(const ImportPolicy& policy, const std::string& name,
                               const std::string& cardName, const std::string& typeName,
                               const std::string& neutralName, int sid, int kind,
                               const Attributes& attributes, TargetSet* targetSets, int count) {
  // Both finders look at the live targetSets. Once an overlap has been taken out of set 0, its
  // members no longer meet the sum entry that the split appends for them, so they are not summed
  // again through that set.
  const DuplicateLbcFinder duplicate(kind, sid, targetSets, count);
  const SameLbcFinder same(typeName, neutralName, sid, kind, attributes, policy, targetSets, count);
  // The walk goes over the entries of this kind and sid in table order, the
  // only ones the duplicate test accepts; entries the split appends on the way
  // join the end of that list and are walked too. Positions, not iterators: the
  // list grows while it is walked.
  const auto bucket = byKindSid_.find({kind, sid});
  if (bucket == byKindSid_.end()) return;
  // The reference survives appends, since growing a map does not move its values; only the
  // vector's size changes, and the loops read it afresh.
  const std::vector<int>& candidates = bucket->second;
  std::size_t cursor = 0;
  while (cursor < candidates.size()) {
    LbcEntry* overlapping = nullptr;
    for (; cursor < candidates.size(); ++cursor) {
      LbcEntry& entry = entries_[static_cast<std::size_t>(candidates[cursor])];
      if (duplicate(entry)) {
        overlapping = &entry;
        break;
      }
    }
    if (overlapping == nullptr) return;
    ++cursor;
    // An overlap with an entry that differs in more than the additive properties cannot be summed.
    // It throws under eREJECT_DUPLICATES; otherwise both keep their members and the walk goes on.
    if (!same(*overlapping)) {
      if (policy.duplicateRule == eREJECT_DUPLICATES) {
        throw Exception("Invalid additive " + typeName + OnWhat(targetSets, count),
                        duplicate.FirstDuplicate(*overlapping).first);
      }
      continue;
    }
    // The sum starts from the new LBC's attributes, then each additive property is replaced by the
    // total of both, such as 5 + 2 = 7.
    Attributes summed = attributes;
    for (const std::string& property : policy.propertyNames) {
      summed.SetD(property.c_str(), overlapping->attributes.GetDouble(property.c_str()) +
                                        attributes.GetDouble(property.c_str()));
    }
    // This shrinks both sets, and the test below depends on it: an entry on node 3 alone is left
    // empty by a new LBC on 3, 4.
    TargetSet overlap = targetSets[0].ExtractCommon(overlapping->targetSets[0]);
    if (overlapping->targetSets[0].NumMembers() == 0) {
      // The new LBC covered all of the entry: the entry becomes the sum.
      overlapping->name = name;
      overlapping->cardName = cardName;
      overlapping->typeName = typeName;
      overlapping->neutralName = neutralName;
      // Kind and sid already have these values, as the duplicate test requires, so the lookups
      // stay right. The id is left unchanged for the same reason.
      overlapping->kind = kind;
      overlapping->sid = sid;
      overlapping->targetSets[0] = overlap;
      overlapping->attributes = summed;
      continue;
    }
    std::vector<TargetSet> sets;
    sets.push_back(overlap);
    // Only set 0 is split; the sum takes the new LBC's other sets whole, which keeps the count the
    // same.
    sets.insert(sets.end(), targetSets + 1, targetSets + count);
    const int overlappingId = overlapping->id;
    // The empty name makes the registry generate one, leaving the given name for the rest of the
    // new LBC. Going through the policy again lets the sum meet further entries that hold the same
    // members.
    AddWithPolicy("", cardName, typeName, neutralName, sid, kind, summed, sets.data(), count);
    // On past the first entry of the overlapping entry's id.
    const int first = firstOfId_.at(overlappingId);
    // The binary search works because the indexes are ascending. With candidates 2, 5, 8 and first
    // 5, the cursor becomes 2 and entry 8 is tested next.
    cursor = static_cast<std::size_t>(
        std::upper_bound(candidates.begin(), candidates.end(), first) - candidates.begin());
  }
}

}  // namespace BrennVorn
