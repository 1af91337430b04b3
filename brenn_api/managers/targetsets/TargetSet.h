// One selection that a load, constraint or region acts on.
//
// A target set is either backed by a host target set (loads and regions read from
// the host) or holds its own kind and members (loads and regions built by the
// importers or the program). Members are int pairs kept ascending by first, then
// second value, without duplicates: nodes and elements are (id, -1), element
// faces and edges are (element id, face or edge number).
//
// Kinds: 1 nodes, 2 elements, 3 element faces, 4 element edges, 5-9 geometric
// selections that the host resolves, 10 the whole part, 0 unknown.
//
// A host-backed set holds no members until one of the loading operations (Nodes,
// Elements, Faces, Edges, GeometryMembers, AllIds) copies the host's members in.
// The set operations (FirstCommon, Intersects, Merge, ExtractCommon) work on own
// sets only. Copies share the host target set and copy the members; a copy must
// be rewound before it is walked.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Trel/Caeapi/Lbc.h"
#include "Trel/Caeapi/Ptr.h"

namespace BrennVorn {

class ElementManager;

class TargetSet {
 public:
  using Member = std::pair<int, int>;
  using VornHandle = Trel::Caeapi::CPtr<Trel::Caeapi::ITargetSet>;

  enum : int {
    kUnknown = 0,
    kNodes = 1,
    kElements = 2,
    kElementFaces = 3,
    kElementEdges = 4,
    kPart = 10,
  };

  // Undefined, no host set, kind 0, no members.
  TargetSet() = default;
  // Host-backed; defined exactly when the handle is not null.
  explicit TargetSet(const VornHandle& vornTargetSet);
  // Own sets, defined, of the kind; the pairs (or (id, -1) for each id) are sorted
  // and stripped of duplicates; the walk starts at the first member.
  TargetSet(int kind, const std::vector<Member>& members);
  TargetSet(int kind, const std::vector<int>& ids);

  bool IsDefined() const { return defined_; }
  bool IsVornBacked() const { return static_cast<bool>(vornTargetSet_); }
  const VornHandle& VornTargetSet() const { return vornTargetSet_; }
  // The members held now (none for a host-backed set not yet loaded).
  const std::vector<Member>& Members() const { return members_; }

  // 0 when undefined; the host's kind code mapped for a host-backed set; else the
  // own kind.
  int Kind() const;
  // "Nodes", "Elements", "Element Faces", "Element Edges", "Part", else "Unknown".
  static const char* KindName(int kind);
  // The host kind code as a kind (1 -> 1, 2 -> 2, 3..7 -> 5..9, 8 -> 10, 9 -> 3,
  // 10 -> 4, others -> 0).
  static int KindOfVornCode(int code);

  // Host-backed: the host's count; own: the member count when the kind matches.
  int NumNodes() const;
  int NumElements() const;
  int NumFaces() const;
  int NumEdges() const;
  // Host-backed: the host's count of all members; own: the member count.
  int NumMembers() const;
  // The number of locations the set stands for: the count of its kind, 1 for a
  // part, 0 for the geometric and unknown kinds.
  int Size() const;

  // The member walk over the members held.
  void Rewind() { cursor_ = 0; }
  bool AtEnd() const { return cursor_ >= members_.size(); }
  // The first value of the member at the cursor, then the cursor moves on; -1 at
  // the end.
  int NextNode();
  int NextElement() { return NextNode(); }
  // The member at the cursor, then the cursor moves on; (0, 0) at the end.
  Member NextFace();
  Member NextEdge() { return NextFace(); }

  // Set operations of own sets; each throws BrennVorn::Exception "Set operations
  // not valid on Vorn target sets." when this set is host-backed.
  //
  // The smallest member of both sets when their kinds are equal; (0, 0) when none
  // or when the kinds differ.
  Member FirstCommon(const TargetSet& other) const;
  // With a single-member other set, whether this set holds that member (kinds not
  // compared); otherwise whether FirstCommon finds one.
  bool Intersects(const TargetSet& other) const;
  // Adds every member of the other set (kinds not compared); the number added.
  int Merge(const TargetSet& other);
  // Of equal kinds: a new own set of that kind with the common members, which are
  // removed from both sets. Of different kinds: an undefined set, nothing removed.
  TargetSet ExtractCommon(TargetSet& other);

  // Loading host members: each copies the host's members in when the set is
  // host-backed, holds no members yet and the host reports a count above 0, and
  // returns the members.
  const std::vector<Member>& Nodes();
  const std::vector<Member>& Elements();
  const std::vector<Member>& Faces();
  const std::vector<Member>& Edges();
  // By kind: 2, 5, 9 elements; 6, 7 elements, else edges; 8 elements, else faces.
  const std::vector<Member>& GeometryMembers();

  // The first (first = true) or second values of all members, in member order;
  // the list is cleared first.
  void MemberColumn(std::vector<int>& out, bool first) const;
  std::vector<int> OwnNodeIds() const;
  std::vector<int> OwnElementIds() const;
  // Nodes() or Elements(), then the first values.
  std::vector<int> NodeIds();
  std::vector<int> ElementIds();
  // The first and second values of all members (both lists cleared first).
  void SplitFaces(std::vector<int>& elementIds, std::vector<int>& faceNumbers) const;
  void SplitEdges(std::vector<int>& elementIds, std::vector<int>& edgeNumbers) const {
    SplitFaces(elementIds, edgeNumbers);
  }
  // Host-backed without members and with members in the host: the host's ids of
  // all members in the host's order, which are also kept as (id, -1) members.
  // Otherwise the first values of the members.
  std::vector<int> AllIds();
  // The face members (host faces loaded first) split by element type: the faces
  // of elements that are not solids ("SOL" nowhere in the type name) when there
  // are any, else those of solids; elements are looked up in the element
  // manager. Members whose element is not above 0 or not held are dropped. mixed
  // is true exactly when both kinds were met.
  std::vector<Member> SplitSolidFaces(ElementManager& elements, bool& mixed);

  // Fills the given host target set, created by the caller, with this set's
  // members by kind (nodes, elements, faces, edges, or the whole part); an empty
  // set of kinds 1-4 and the kinds 0 and 5-9 assign nothing. Returns 0; throws
  // BrennVorn::Exception for an undefined set, a null handle or an assignment the
  // host refuses (what the host took before stays).
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ITargetSet>& vornTargetSet) const;

 private:
  void RequireOwn() const;
  // Loads count pairs through fill when the set may load (see Nodes()).
  template <class Fill>
  const std::vector<Member>& Load(int count, Fill fill);
  void SetMembers(std::vector<Member> members);
  bool MayLoad() const { return members_.empty() && vornTargetSet_; }

  bool defined_ = false;
  VornHandle vornTargetSet_;
  int kind_ = kUnknown;
  std::vector<Member> members_;
  std::size_t cursor_ = 0;
};

}  // namespace BrennVorn
