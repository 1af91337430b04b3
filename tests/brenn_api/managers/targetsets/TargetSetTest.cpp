#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <map>
#include <string>
#include <vector>

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/targetsets/TargetSet.h"
#include "foundation/core/Exception.h"
#include "tests/brenn_api/managers/elements/ElementHostFixture.h"

namespace BrennVorn {
namespace {

using Member = TargetSet::Member;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A host target set of fixed contents that records what it is assigned.
class FixedTargetSet : public Trel::Caeapi::ITargetSet {
 public:
  int KindCode() const override { return kindCode; }
  int NumNodes() const override { return static_cast<int>(nodes.size()); }
  // The caller must provide room for NumNodes() ints; the other getters expect the same of their
  // own counts.
  void GetNodes(int* ids) const override { std::copy(nodes.begin(), nodes.end(), ids); }
  int NumElements() const override { return static_cast<int>(elements.size()); }
  void GetElements(int* ids) const override { std::copy(elements.begin(), elements.end(), ids); }
  int NumFaces() const override { return static_cast<int>(faces.size()); }
  void GetFaces(int* ids, int* numbers) const override { Split(faces, ids, numbers); }
  int NumEdges() const override { return static_cast<int>(edges.size()); }
  void GetEdges(int* ids, int* numbers) const override { Split(edges, ids, numbers); }
  int NumMembers() const override { return static_cast<int>(members.size()); }
  void GetMembers(int* ids) const override { std::copy(members.begin(), members.end(), ids); }
  int AssignNodes(int n, const int* ids) override { return Took("nodes", n, ids, nullptr); }
  int AssignElements(int n, const int* ids) override { return Took("elements", n, ids, nullptr); }
  int AssignFaces(int n, const int* ids, const int* f) override { return Took("faces", n, ids, f); }
  int AssignEdges(int n, const int* ids, const int* e) override { return Took("edges", n, ids, e); }
  int AssignPart() override { return Took("part", 0, nullptr, nullptr); }

  // Uses the host's numbering, which TargetSet translates into its own kinds: 1 stays 1, but 3
  // becomes kind 5.
  int kindCode = 1;
  std::vector<int> nodes, elements, members;
  std::vector<Member> faces, edges;
  // Returned by each Assign call. SendToVorn takes 1 as success and 0 as an error.
  int answer = 1;
  std::string assigned;
  std::vector<Member> taken;

 private:
  // Turns pairs into the two parallel arrays of the host call: {{8, 2}, {4, 1}} fills ids with 8,
  // 4 and numbers with 2, 1.
  static void Split(const std::vector<Member>& pairs, int* ids, int* numbers) {
    for (const Member& pair : pairs) {
      *ids++ = pair.first;
      *numbers++ = pair.second;
    }
  }
  // Appends to the log instead of replacing it, so a send that made two calls would leave a text
  // such as "nodesfaces" and fail the comparison. With n at 0 the ids are not touched, which lets
  // AssignPart pass null.
  int Took(const char* what, int n, const int* ids, const int* seconds) {
    assigned += what;
    for (int i = 0; i < n; ++i) taken.emplace_back(ids[i], seconds ? seconds[i] : -1);
    return answer;
  }
};

// The cursor lives in the set, so the walk rewinds first. One more NextNode after the end records
// what a finished walk returns: members 3 and 5 give 3, 5, -1.
std::vector<int> Walk(TargetSet& set) {
  std::vector<int> ids;
  set.Rewind();
  while (!set.AtEnd()) ids.push_back(set.NextNode());
  ids.push_back(set.NextNode());
  return ids;
}

TEST(TargetSetKinds, NamesAndHostCodes) {
  // Kinds 5 and 9 share the text of invalid kinds, although host codes 3 and 7 translate to them.
  const std::map<int, std::string> names = {
      {0, "Unknown"}, {1, "Nodes"},   {2, "Elements"}, {3, "Element Faces"}, {4, "Element Edges"},
      {5, "Unknown"}, {9, "Unknown"}, {10, "Part"},    {11, "Unknown"},      {-1, "Unknown"}};
  for (const auto& [kind, name] : names) EXPECT_EQ(TargetSet::KindName(kind), name) << kind;

  // The two numberings agree only for 0, 1 and 2. Faces are code 9 but kind 3, edges code 10 but
  // kind 4, the part code 8 but kind 10; code 11 falls back to 0.
  const std::map<int, int> kinds = {{0, 0}, {1, 1}, {2, 2},  {3, 5}, {4, 6},  {5, 7},
                                    {6, 8}, {7, 9}, {8, 10}, {9, 3}, {10, 4}, {11, 0}};
  for (const auto& [code, kind] : kinds) {
    auto host = boost::make_shared<FixedTargetSet>();
    host->kindCode = code;
    EXPECT_EQ(TargetSet(host).Kind(), kind) << code;
  }
}

TEST(TargetSetKinds, UndefinedSetsAndSizes) {
  const TargetSet fromNull{TargetSet::VornHandle()};
  EXPECT_FALSE(fromNull.IsDefined());
  EXPECT_EQ(fromNull.Kind(), 0);
  EXPECT_FALSE(TargetSet().IsDefined());

  // The part counts as one target as a whole, so its size is 1 with an empty id list.
  EXPECT_EQ(TargetSet(TargetSet::kPart, std::vector<int>{}).Size(), 1);
  // Size depends on the kind as well as on the ids: kind 6 gives 0 even with two ids passed in.
  EXPECT_EQ(TargetSet(6, std::vector<int>{1, 2}).Size(), 0);
  // Faces are counted as pairs, so two faces of the same element 1 make a size of 2.
  const TargetSet faces(3, std::vector<Member>{{1, 2}, {1, 3}});
  EXPECT_EQ(faces.Size(), 2);
  EXPECT_EQ(faces.NumNodes(), 0);
  EXPECT_EQ(faces.NumMembers(), 2);
}

TEST(TargetSetWalk, OwnIdsSortedUniqueThenEnd) {
  // Ids are sorted and duplicates dropped on the way in: {5, 3, 5} is held as 3, 5.
  TargetSet nodes(1, std::vector<int>{5, 3, 5});
  EXPECT_THAT(nodes.Members(), ElementsAre(Member(3, -1), Member(5, -1)));
  EXPECT_THAT(Walk(nodes), ElementsAre(3, 5, -1));
  EXPECT_EQ(nodes.NextNode(), -1);
  EXPECT_TRUE(nodes.AtEnd());

  // NextFace and NextEdge move one shared cursor and do not check the kind, so NextEdge yields the
  // second face here. Past the end the pair is (0, 0), not the -1 of NextNode.
  TargetSet faces(3, std::vector<Member>{{4, 1}, {1, 2}});
  EXPECT_EQ(faces.NextFace(), Member(1, 2));
  EXPECT_EQ(faces.NextEdge(), Member(4, 1));
  EXPECT_EQ(faces.NextFace(), Member(0, 0));

  // The source has been walked to its end, so the copy is rewound before it is read.
  TargetSet copy(faces);
  copy.Rewind();
  EXPECT_EQ(copy.NextFace(), Member(1, 2));
  EXPECT_TRUE(TargetSet().AtEnd());
}

TEST(TargetSetAlgebra, IntersectsComparesKindsOnlyForSeveralMembers) {
  const TargetSet node3(1, std::vector<int>{3});
  const TargetSet element3(2, std::vector<int>{3});
  // With a single member on each side only the ids are compared, so node 3 meets element 3. With
  // two members on each side, as below, differing kinds never meet.
  EXPECT_TRUE(element3.Intersects(node3));
  EXPECT_TRUE(node3.Intersects(element3));
  const TargetSet nodes12(1, std::vector<int>{1, 2});
  const TargetSet elements12(2, std::vector<int>{1, 2});
  EXPECT_FALSE(nodes12.Intersects(elements12));
  EXPECT_TRUE(nodes12.Intersects(TargetSet(1, std::vector<int>{2, 7})));
  EXPECT_FALSE(nodes12.Intersects(TargetSet(1, std::vector<int>{5, 7})));

  // The search follows the sorted order, not the order given: {0, 2, 1} is held as 0, 1, 2, so the
  // first id shared with {1, 2} is 1.
  EXPECT_EQ(nodes12.FirstCommon(TargetSet(1, std::vector<int>{0, 2, 1})), Member(1, -1));
  EXPECT_EQ(nodes12.FirstCommon(elements12), Member(0, 0));
}

TEST(TargetSetAlgebra, ExtractCommonMovesCommonMembersOut) {
  TargetSet a(3, std::vector<Member>{{1, 2}, {4, 1}});
  TargetSet b(3, std::vector<Member>{{4, 1}, {7, 3}});
  // Only (4, 1) is in both sets. It leaves a and b and ends up in the result, which takes over
  // their kind.
  const TargetSet common = a.ExtractCommon(b);
  EXPECT_TRUE(common.IsDefined());
  EXPECT_EQ(common.Kind(), 3);
  EXPECT_THAT(common.Members(), ElementsAre(Member(4, 1)));
  EXPECT_THAT(a.Members(), ElementsAre(Member(1, 2)));
  EXPECT_THAT(b.Members(), ElementsAre(Member(7, 3)));

  // The pair (1, 2) is also in a, but there as a face. Differing kinds have nothing in common, so
  // the result is undefined and both sets stay whole.
  TargetSet edges(4, std::vector<Member>{{1, 2}});
  const TargetSet none = a.ExtractCommon(edges);
  EXPECT_FALSE(none.IsDefined());
  EXPECT_THAT(a.Members(), ElementsAre(Member(1, 2)));
  EXPECT_THAT(edges.Members(), ElementsAre(Member(1, 2)));

  // The set is passed to itself: everything is common, so the result gets all of it and a ends
  // empty.
  const TargetSet all = a.ExtractCommon(a);
  EXPECT_THAT(all.Members(), ElementsAre(Member(1, 2)));
  EXPECT_THAT(a.Members(), IsEmpty());
}

TEST(TargetSetAlgebra, MergeCountsAddedMembers) {
  TargetSet a(1, std::vector<int>{1, 3});
  EXPECT_EQ(a.Merge(a), 0);
  // Merge does not compare kinds, so element ids go into the node set. Of 3, 4 and 9 the 3 is
  // already there, which leaves 2 added.
  EXPECT_EQ(a.Merge(TargetSet(2, std::vector<int>{3, 4, 9})), 2);
  EXPECT_THAT(a.OwnNodeIds(), ElementsAre(1, 3, 4, 9));
  EXPECT_EQ(a.Merge(TargetSet()), 0);
}

TEST(TargetSetAlgebra, HostBackedSetsRefuseSetOperations) {
  TargetSet host(boost::make_shared<FixedTargetSet>());
  TargetSet own(1, std::vector<int>{1});
  const char* message = "Set operations not valid on Vorn target sets.";
  // The parameter is auto because each lambda passed in has a type of its own.
  auto expectRefused = [&](auto operation) {
    try {
      operation();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  expectRefused([&] { host.FirstCommon(own); });
  expectRefused([&] { host.Intersects(own); });
  expectRefused([&] { host.Merge(own); });
  expectRefused([&] { host.ExtractCommon(own); });
  // Only the receiving set must own its members; a host-backed set may be the argument of a merge.
  EXPECT_NO_THROW(own.Merge(host));
}

TEST(TargetSetHost, LoadsHostMembersOnce) {
  auto host = boost::make_shared<FixedTargetSet>();
  host->kindCode = 3;  // a geometric selection: kind 5, loaded as elements
  // The four lists hold different contents, so each result below shows which host list was read.
  host->nodes = {9, 2};
  host->elements = {8, 4, 8};
  host->faces = {{8, 2}, {4, 1}};
  host->members = {30, 10, 20};

  TargetSet set(host);
  // The count comes from the host with the repeated 8 included, and asking for it loads nothing:
  // Members is still empty afterwards.
  EXPECT_EQ(set.NumElements(), 3);
  EXPECT_THAT(set.Members(), IsEmpty());
  // This is the first load; 8, 4, 8 is held as 4, 8.
  EXPECT_THAT(set.GeometryMembers(), ElementsAre(Member(4, -1), Member(8, -1)));
  // Members are held: later loads keep them.
  EXPECT_THAT(set.NodeIds(), ElementsAre(4, 8));

  // A new set is needed on the same host because the first one keeps the elements it has loaded.
  TargetSet faces(host);
  EXPECT_THAT(faces.Faces(), ElementsAre(Member(4, 1), Member(8, 2)));
  TargetSet all(host);
  // AllIds answers in the host's order, while the members held afterwards are sorted.
  EXPECT_THAT(all.AllIds(), ElementsAre(30, 10, 20));
  EXPECT_THAT(all.OwnNodeIds(), ElementsAre(10, 20, 30));

  auto edgesOnly = boost::make_shared<FixedTargetSet>();
  edgesOnly->kindCode = 4;  // kind 6: elements, else edges
  edgesOnly->edges = {{5, 3}};
  // The host has no elements, so the load falls through to its edges.
  TargetSet edges(edgesOnly);
  EXPECT_THAT(edges.GeometryMembers(), ElementsAre(Member(5, 3)));
}

// Elements 1 and 2 are "SOL_4" solids, element 3 a "TNS_3" shell.
class SplitSolidFacesTest : public ElementHostTest {
 protected:
  // The mesh is built in the constructor so that it is complete before a test body reads it into
  // an ElementManager.
  SplitSolidFacesTest() {
    auto mesh = fem_.MeshCollector("Mixed", "Solid");
    mesh.ElementCollector("tets", "TET4")
        .Type("SOL_4")
        .Element(1, {1, 2, 3, 4})
        .Element(2, {2, 3, 4, 5});
    mesh.ElementCollector("tris", "TRI3").Type("TNS_3").Element(3, {1, 2, 3});
  }
};

TEST_F(SplitSolidFacesTest, PrefersFacesOfOtherElements) {
  ElementManager elements;
  ASSERT_EQ(0, elements.InitializeFromVorn(Mesh(), nullptr, true, false, nullptr, true));
  // Starts as true so that the false below proves the call writes it.
  bool mixed = true;
  // Elements 0 and 99 are not in the mesh, so their faces are dropped. The other two are on
  // solids, and with no other faces present they are returned.
  TargetSet solids(3, std::vector<Member>{{1, 1}, {2, 4}, {0, 2}, {99, 1}});
  EXPECT_THAT(solids.SplitSolidFaces(elements, mixed), ElementsAre(Member(1, 1), Member(2, 4)));
  EXPECT_FALSE(mixed);
  // One face is on solid 1 and one on shell 3: only the shell's is returned, and mixed reports
  // that both sorts were there.
  TargetSet both(3, std::vector<Member>{{1, 1}, {3, 2}});
  EXPECT_THAT(both.SplitSolidFaces(elements, mixed), ElementsAre(Member(3, 2)));
  EXPECT_TRUE(mixed);
  // An empty set must still reset the flag, which the call before left true.
  TargetSet empty(3, std::vector<Member>{});
  EXPECT_THAT(empty.SplitSolidFaces(elements, mixed), IsEmpty());
  EXPECT_FALSE(mixed);
}

TEST(TargetSetSend, AssignsByKind) {
  struct Case {
    TargetSet set;
    std::string assigned;
    std::vector<Member> taken;
  };
  // Ids arrive sorted, so {7, 2} is taken as 2, 7. The part is assigned without ids. An empty node
  // set and kind 7 cause no Assign call and still answer 0.
  const std::vector<Case> cases = {
      {TargetSet(1, std::vector<int>{7, 2}), "nodes", {{2, -1}, {7, -1}}},
      {TargetSet(2, std::vector<int>{5}), "elements", {{5, -1}}},
      {TargetSet(3, std::vector<Member>{{5, 2}}), "faces", {{5, 2}}},
      {TargetSet(4, std::vector<Member>{{6, 1}}), "edges", {{6, 1}}},
      {TargetSet(10, std::vector<int>{}), "part", {}},
      {TargetSet(1, std::vector<int>{}), "", {}},
      {TargetSet(7, std::vector<int>{1}), "", {}},
  };
  for (const Case& c : cases) {
    // The log accumulates, so each case gets a host of its own.
    auto host = boost::make_shared<FixedTargetSet>();
    EXPECT_EQ(c.set.SendToVorn(host), 0);
    EXPECT_EQ(host->assigned, c.assigned);
    EXPECT_EQ(host->taken, c.taken);
  }
}

TEST(TargetSetSend, Failures) {
  auto expectFailure = [](const TargetSet& set, const Trel::Caeapi::Ptr<FixedTargetSet>& host,
                          const std::string& message) {
    try {
      set.SendToVorn(host);
      ADD_FAILURE() << "no exception for " << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  auto refusing = boost::make_shared<FixedTargetSet>();
  refusing->answer = 0;
  // This host would refuse as well, but the message is about the undefined set.
  expectFailure(TargetSet(), refusing, "TargetSet::SendToVorn: Invalid target set.");
  expectFailure(TargetSet(1, std::vector<int>{1}), nullptr,
                "TargetSet::SendToVorn: vornTargetSet is NULL.");
  // From here on the set and the handle are both valid, and the failure comes from the host
  // answering 0; the message names what was being assigned.
  expectFailure(TargetSet(1, std::vector<int>{1}), refusing,
                "TargetSet::SendToVorn: Error assigning nodes to target set.");
  expectFailure(TargetSet(3, std::vector<Member>{{1, 1}}), refusing,
                "TargetSet::SendToVorn: Error assigning element faces to target set.");
  expectFailure(TargetSet(10, std::vector<int>{}), refusing,
                "TargetSet::SendToVorn: Error assigning part to target set.");
}

}  // namespace
}  // namespace BrennVorn
