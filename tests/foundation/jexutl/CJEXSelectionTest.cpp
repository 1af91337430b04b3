/*
 * Checks selections, which store ids as ranges and pairs as lists, each under an integer key, and
 * the two functions that work on them. ReadUnvSelection fills a selection from text lines, with
 * the selection's kind deciding the layout to expect. ResolveSelection turns a selection, or the
 * group it names, into a kind and a list of pairs. Tables drive both, and their outputs start with
 * recognisable values so that stale data shows.
 */
#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/jexutl/CJEXSelection.h"

namespace Brenn {
namespace {

using Ids = std::vector<int>;

TEST(CJEXSelectionTest, AddIdsStoresSortedRangesAndAppendsLaterOnes) {
  CJEXSelection selection;
  // The input is sorted, duplicates are dropped and neighbours are joined: 5, 5, 6, 7, 10 becomes
  // 5 to 7 and 10 to 10.
  selection.AddIds(3, {7, 5, 6, 5, 10});
  EXPECT_EQ(selection.GetRanges(3), (std::vector<IdPair>{{5, 7}, {10, 10}}));
  EXPECT_EQ(selection.GetIds(3), (Ids{5, 6, 7, 10}));
  // A later call is sorted by itself and appended. Ids are therefore ordered within one call, not
  // over the whole key.
  selection.AddIds(3, {2, 1});
  EXPECT_EQ(selection.GetRanges(3), (std::vector<IdPair>{{5, 7}, {10, 10}, {1, 2}}));
  EXPECT_EQ(selection.GetIds(3), (Ids{5, 6, 7, 10, 1, 2}));

  selection.AddIds(2, {});
  EXPECT_TRUE(selection.GetRanges(2).empty());
  EXPECT_TRUE(selection.GetIds(4).empty());
}

TEST(CJEXSelectionTest, RangesAtTheEndsOfIntStayExact) {
  CJEXSelection selection;
  // Testing for a neighbour with last + 1 would overflow at INT_MAX, and an int loop running while
  // i <= INT_MAX could not end normally.
  selection.AddIds(2, {INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1});
  EXPECT_EQ(selection.GetRanges(2),
            (std::vector<IdPair>{{INT_MIN, INT_MIN + 1}, {INT_MAX - 1, INT_MAX}}));
  EXPECT_EQ(selection.GetIds(2), (Ids{INT_MIN, INT_MIN + 1, INT_MAX - 1, INT_MAX}));
}

TEST(CJEXSelectionTest, AddListReplacesAndGetListEmptiesItsOutput) {
  CJEXSelection selection(11, 4);
  EXPECT_EQ(selection.GetKind(), 11);
  EXPECT_EQ(selection.GetId(), 4);
  selection.AddList(11, {{1, 2}, {3, 4}});
  selection.AddList(11, {{5, 6}});
  // The output starts with an unrelated pair, so a GetList that only appended would be noticed. A
  // key with no list must empty it too.
  IdPairList out = {{9, 9}};
  selection.GetList(11, out);
  EXPECT_EQ(out, (IdPairList{{5, 6}}));
  selection.GetList(12, out);
  EXPECT_TRUE(out.empty());
}

TEST(CJEXSelectionTest, CopiesAreDeep) {
  // With a name, the arguments are id, kind, name; the form with two integers takes the kind first
  // and then the id.
  CJEXSelection original(7, 6, "walls");
  EXPECT_EQ(original.GetKind(), 6);
  EXPECT_EQ(original.GetId(), 7);
  original.AddIds(3, {1, 2});
  original.AddList(11, {{1, 1}});

  CJEXSelection copy(original);
  copy.SetName("floor");
  copy.AddIds(3, {9});
  copy.AddList(11, {});
  CJEXSelection assigned;
  assigned = original;
  assigned.SetKind(0);
  EXPECT_EQ(original.GetName(), "walls");
  EXPECT_EQ(original.GetKind(), 6);
  EXPECT_EQ(original.GetIds(3), (Ids{1, 2}));
  EXPECT_EQ(original.GetList(11), (IdPairList{{1, 1}}));
  EXPECT_EQ(assigned.GetIds(3), (Ids{1, 2}));

  CJEXSelection moved(std::move(copy));
  EXPECT_EQ(moved.GetName(), "floor");
  EXPECT_EQ(copy.GetKind(), 0);  // NOLINT: a moved-from selection stays usable and empty
  EXPECT_TRUE(copy.GetIds(3).empty());
}

TEST(CJEXSelectionTest, KindFromCode) {
  // Codes 1 to 4 map to kinds 3 to 6, and 5 jumps to 10. Codes outside 1 to 5 give 0.
  const std::pair<int, int> codes[] = {{1, 3}, {2, 4}, {3, 5}, {4, 6}, {5, 10},
                                       {0, 0}, {6, 0}, {9, 0}, {-1, 0}};
  for (const auto& [code, kind] : codes) EXPECT_EQ(SelectionKindFromCode(code), kind) << code;
}

struct ReadCase {
  const char* label;
  int kind;
  const char* input;
  // 0 when the selection was read, 1 when the input was short or malformed.
  int result;
  int kindAfter;
  Ids ids;           // under the kind read (2 or 3)
  IdPairList pairs;  // under kindAfter (11 or 12)
  // The test starts every selection with id -9, so -9 here means that the id was not touched.
  int id;
  const char* name;
};

class ReadUnvSelectionTest : public ::testing::TestWithParam<ReadCase> {};

// GoogleTest finds this overload through the namespace of ReadCase and prints the label in place
// of the raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.label; }

TEST_P(ReadUnvSelectionTest, ReadsByKind) {
  const ReadCase& c = GetParam();
  CJEXSelection selection(c.kind, -9);
  // The extra line marks where reading has to stop. In cases whose data is cut short, it is also
  // the next line the reader meets.
  std::istringstream in(std::string(c.input) + "after\n");
  EXPECT_EQ(ReadUnvSelection(in, selection), c.result);
  EXPECT_EQ(selection.GetKind(), c.kindAfter);
  EXPECT_EQ(selection.GetIds(c.kind), c.ids);
  EXPECT_EQ(selection.GetList(c.kindAfter), c.pairs);
  EXPECT_EQ(selection.GetId(), c.id);
  EXPECT_EQ(selection.GetName(), c.name);
  // After a failure the stream position is not checked.
  if (c.result == 0) {  // exactly the selection's lines were read
    std::string next;
    std::getline(in, next);
    EXPECT_EQ(next, "after");
  }
}

// Ids come eight to a line and pairs four to a line, after a line with the count. For pairs, the
// second number of that line picks the kind: 1 gives 11, 2 gives 12, and another value reads the
// lines but stores nothing. Kind 13 reads blocks, each with its own count; under form 1 the block
// count is doubled, so "2 1" is followed by four blocks, the last one empty. Failed cases leave
// kind, id and lists unchanged. The huge count must fail for lack of lines, not try to reserve
// 2000000000 ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadUnvSelectionTest,
    ::testing::Values(
        ReadCase{"ids_on_two_lines",
                 3,
                 "10\n1 2 3 4 5 6 7 8\n9 10\n",
                 0,
                 3,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                 {},
                 -9,
                 ""},
        ReadCase{"ids_crlf_unsorted", 2, "3\r\n9 4 5\r\n", 0, 2, {4, 5, 9}, {}, -9, ""},
        ReadCase{"ids_last_line_short", 3, "10\n1 2 3 4 5 6 7 8\n9\n", 1, 3, {}, {}, -9, ""},
        ReadCase{"ids_line_missing", 3, "10\n1 2 3 4 5 6 7 8\n", 1, 3, {}, {}, -9, ""},
        ReadCase{"ids_not_numbers", 3, "2\n1 x\n", 1, 3, {}, {}, -9, ""},
        ReadCase{"ids_huge_count", 3, "2000000000\n1 2 3 4 5 6 7 8\n", 1, 3, {}, {}, -9, ""},
        ReadCase{"ids_zero_count", 3, "0\n", 0, 3, {}, {}, -9, ""},
        ReadCase{"ids_negative_count", 3, "-4\n", 0, 3, {}, {}, -9, ""},
        ReadCase{"ids_count_missing", 3, "\n", 1, 3, {}, {}, -9, ""},
        ReadCase{"one_id", 4, "  42\n", 0, 4, {}, {}, 42, ""},
        ReadCase{"one_id_bad", 5, "forty\n", 1, 5, {}, {}, -9, ""},
        ReadCase{"group_name", 6, "Left Wall  \t\r\n", 0, 6, {}, {}, 0, "Left Wall"},
        ReadCase{
            "edge_pairs", 10, "3 2\n1 1 2 2 3 3\n", 0, 12, {}, {{1, 1}, {2, 2}, {3, 3}}, -9, ""},
        ReadCase{"face_pairs_two_lines",
                 10,
                 "5 1\n1 1 2 2 3 3 4 4\n5 5\n",
                 0,
                 11,
                 {},
                 {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}},
                 -9,
                 ""},
        ReadCase{"pairs_unknown_form", 10, "1 7\n1 2\n", 0, 10, {}, {}, -9, ""},
        ReadCase{"pairs_short", 10, "3 2\n1 1 2 2 3\n", 1, 10, {}, {}, -9, ""},
        ReadCase{"pairs_head_short", 10, "3\n1 1 2 2 3 3\n", 1, 10, {}, {}, -9, ""},
        ReadCase{"blocks_form1_doubled",
                 13,
                 "2 1\n1\n1 1\n1\n2 2\n1\n3 3\n0\n",
                 0,
                 11,
                 {},
                 {{1, 1}, {2, 2}, {3, 3}},
                 -9,
                 ""},
        ReadCase{"blocks_form2",
                 13,
                 "2 2\n2\n1 1 2 2\n1\n3 3\n",
                 0,
                 12,
                 {},
                 {{1, 1}, {2, 2}, {3, 3}},
                 -9,
                 ""},
        ReadCase{"blocks_short", 13, "1 2\n2\n1 1\n", 1, 13, {}, {}, -9, ""},
        ReadCase{"nothing_for_kind0", 0, "", 0, 0, {}, {}, -9, ""},
        ReadCase{"nothing_for_kind14", 14, "", 0, 14, {}, {}, -9, ""}));

TEST(ReadUnvSelectionTest, EmptyStreamFails) {
  // These kinds need at least one line. Kinds 0 and 14 are left out because they read nothing and
  // return 0 even without input.
  for (int kind : {2, 3, 4, 5, 6, 10, 13}) {
    CJEXSelection selection(kind, 0);
    std::istringstream in("");
    EXPECT_EQ(ReadUnvSelection(in, selection), 1) << kind;
  }
}

// Groups as the universal-file reader keeps them: element ids under key 2, face
// pairs under 3, edge pairs under 4.
std::vector<CJEXSelection> Groups() {
  // The arguments are id, kind and name. The kind decides which keys count: 2 for elements, 3 for
  // faces, 4 for edges, and 5 for a mixed group.
  CJEXSelection elements(1, 2, "elems");
  elements.AddIds(1, {100});  // node ids are not used
  elements.AddIds(2, {5, 4});
  CJEXSelection faces(2, 3, "faces");
  faces.AddList(3, {{1, 2}});
  CJEXSelection edges(3, 4, "edges");
  edges.AddList(4, {{3, 1}});
  CJEXSelection mixedEdges(4, 5, "mixed");
  mixedEdges.AddList(4, {{9, 9}});
  CJEXSelection mixedIds(5, 5, "mixedIds");
  mixedIds.AddIds(2, {7});
  // The pair under key 3 must not appear in the result, because the ids of a mixed group are taken
  // first.
  mixedIds.AddList(3, {{8, 8}});
  CJEXSelection empty(6, 5, "empty");
  CJEXSelection nodes(7, 1, "nodes");
  nodes.AddIds(2, {1});
  CJEXSelection shadow(8, 3, "elems");  // a later group of the same name is not used
  shadow.AddList(3, {{6, 6}});
  return {elements, faces, edges, mixedEdges, mixedIds, empty, nodes, shadow};
}

struct ResolveCase {
  const char* label;
  CJEXSelection selection;
  int kind;
  IdPairList pairs;
};

// Kind 6 refers to a group by name, so the selection carries no ids of its own.
CJEXSelection Named(const std::string& name) { return CJEXSelection(0, 6, name); }

TEST(ResolveSelectionTest, ResolvesKindsAndNamedGroups) {
  CJEXSelection elementIds(3, 0);
  elementIds.AddIds(3, {2, 1});
  // Ids under a key other than the selection's kind must be ignored, so 50 may not appear in the
  // result. The list under 12 below plays the same part for kind 11.
  elementIds.AddIds(2, {50});
  CJEXSelection faceList(11, 0);
  faceList.AddList(11, {{4, 2}});
  faceList.AddList(12, {{4, 3}});
  CJEXSelection nodeIds(2, 0);
  nodeIds.AddIds(2, {1});
  // An id becomes a pair with -1 as its second number, while face and edge pairs are passed on as
  // they are. Whatever cannot be resolved gives kind 0 and an empty list.
  const ResolveCase cases[] = {
      {"element ids", elementIds, 3, {{1, -1}, {2, -1}}},
      {"face list", faceList, 11, {{4, 2}}},
      {"node ids", nodeIds, 0, {}},
      {"group of elements", Named("elems"), 3, {{4, -1}, {5, -1}}},
      {"group of faces", Named("faces"), 11, {{1, 2}}},
      {"group of edges", Named("edges"), 12, {{3, 1}}},
      {"mixed group, edges only", Named("mixed"), 12, {{9, 9}}},
      {"mixed group, ids first", Named("mixedIds"), 3, {{7, -1}}},
      {"empty mixed group", Named("empty"), 0, {}},
      {"group of nodes", Named("nodes"), 0, {}},
      {"name differs in case", Named("Elems"), 0, {}},
      {"no such group", Named("none"), 0, {}},
  };
  const std::vector<CJEXSelection> groups = Groups();
  for (const ResolveCase& c : cases) {
    int kind = -1;
    // Both outputs start with wrong values, so the cases expecting kind 0 and no pairs show that
    // they are reset.
    IdPairList out = {{0, 0}};
    ResolveSelection(c.selection, groups, kind, out);
    EXPECT_EQ(kind, c.kind) << c.label;
    EXPECT_EQ(out, c.pairs) << c.label;
  }
}

}  // namespace
}  // namespace Brenn
