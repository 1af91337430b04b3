#pragma once

#include <istream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/jexutl/ValueBody.h"

namespace Brenn {

using IdPair = std::pair<int, int>;
using IdPairList = std::vector<IdPair>;

// Where a solver dataset applies: a list of entity ids, a single id, the name of a
// group, or a list of (entity, sub-entity) pairs such as an element and one of its
// faces. Ids are stored compactly as sorted ranges, and pair lists as given, each
// under an integer key. A value type: copies are deep.
//
// Kinds: 2 and 3 id lists (stored under the key equal to the kind); 4 and 5 one id;
// 6 a group named by the name; 10 and 13 pair lists as read from a file (they become
// 11 or 12); 11 and 12 pair lists under the key equal to the kind. A universal-file
// group is a selection too, with group kinds of its own.
class CJEXSelection {
 public:
  CJEXSelection();
  CJEXSelection(int kind, int id);
  CJEXSelection(int id, int kind, const std::string& name);
  CJEXSelection(const CJEXSelection& other);
  CJEXSelection(CJEXSelection&& other) noexcept;
  CJEXSelection& operator=(const CJEXSelection& other);
  CJEXSelection& operator=(CJEXSelection&& other) noexcept;
  ~CJEXSelection();

  int GetKind() const;
  void SetKind(int kind);
  int GetId() const;
  void SetId(int id);
  std::string GetName() const;
  void SetName(const std::string& name);

  // Sorts the ids, drops repeats and stores each run of consecutive ids as one range
  // [first, last] under key, after any ranges the key already holds (those are
  // neither merged nor re-sorted). An empty list stores nothing.
  void AddIds(int key, const std::vector<int>& ids);
  // Every id of every range under key, in range order; empty when the key is absent.
  std::vector<int> GetIds(int key) const;
  // The ranges under key as stored.
  std::vector<IdPair> GetRanges(int key) const;

  // Stores a copy of pairs under key, replacing what was there.
  void AddList(int key, const IdPairList& pairs);
  // out is emptied, then receives the pair list under key when there is one.
  void GetList(int key, IdPairList& out) const;
  IdPairList GetList(int key) const;

 private:
  struct Body;
  ValueBody<Body> pimpl_;
};

// The kind of a file's selection code: 1 to 5 give 3, 4, 5, 6 and 10; any other 0.
int SelectionKindFromCode(int code);

// Reads the content lines of a selection from a universal file, according to the
// selection's present kind:
//   2, 3: a count n, then n ids eight to a line, stored with AddIds(kind, ids);
//   4, 5: one line whose integer becomes the id;
//   6:    one line, trimmed on the right, becomes the name (the id becomes 0);
//   10:   a pair count n and a form f, then 2n integers eight to a line; f = 1 makes
//         the kind 11 and f = 2 the kind 12, storing the pairs under it; any other f
//         stores nothing and keeps kind 10;
//   13:   a block count n and a form f, then n blocks (2n when f = 1), each a pair
//         count and its integers as for kind 10; all pairs go into one list stored
//         as for kind 10.
// Any other kind reads nothing. 0 on success; 1 when a line is missing or does not
// hold the numbers the layout asks for, in which case nothing is stored.
int ReadUnvSelection(std::istream& in, CJEXSelection& selection);

// Turns a selection into a kind (0, 3, 11 or 12) and a list of pairs, an id of kind 3
// being given as (id, -1). Kind 3: its ids under key 3. Kinds 11 and 12: its pair list
// under that key. Kind 6: the first group whose name equals the selection's name
// decides by its kind: 2 its ids under key 2 (3); 3 its pair list 3 (11); 4 its pair
// list 4 (12); 5 the first of these that is not empty. Anything else gives 0 and an
// empty list.
void ResolveSelection(const CJEXSelection& selection, const std::vector<CJEXSelection>& groups,
                      int& kind, IdPairList& out);

}  // namespace Brenn
