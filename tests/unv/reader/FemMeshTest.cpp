// The flat mesh tables, the id index and the allocation-free number scans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/jexutl/UnvLines.h"
#include "tests/support/MappedBytes.h"
#include "unv/reader/FemMesh.h"
#include "unv/reader/UnvLineCounter.h"
#include "unv/reader/UnvReadHelpers.h"

namespace Brenn {
namespace {

// Out-of-order and repeated ids: iteration by id, the first record of an id kept.
TEST(FemMeshTest, TablesKeepTheFirstRecordOfAnIdInIdOrder) {
  FemNodeTable nodes;
  nodes.Append(5, 1, 0, 0);
  nodes.Append(2, 2, 0, 0);
  nodes.Append(5, 9, 9, 9);
  nodes.Append(7, 3, 0, 0);
  ASSERT_EQ(nodes.size(), 3u);
  std::vector<int> ids;
  for (const FemNode& node : nodes) ids.push_back(node.GetId());
  EXPECT_EQ(ids, (std::vector<int>{2, 5, 7}));
  EXPECT_EQ(nodes.find(5)->GetX(), 1.0);
  EXPECT_EQ(nodes.rbegin()->GetId(), 7);
  EXPECT_EQ(nodes.count(FemNode(3, 0, 0, 0)), 0u);

  FemElementTable elements;
  const int a[] = {1, 2, 3};
  const int b[] = {4, 5};
  elements.Append(9, 91, 1, 2, 7, 0, 0, 0.0, 10, a, 3);
  elements.Append(4, 21, 1, 2, 7, 5, 6, 0.0, 12, b, 2);
  elements.Append(9, 94, 0, 0, 7, 0, 0, 0.0, 14, b, 2);
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements.begin()->GetId(), 4);
  const FemElementRef nine = *elements.find(9);
  EXPECT_EQ(nine.GetDescriptor(), 91);
  EXPECT_EQ(nine.GetLine(), 10);
  EXPECT_TRUE(nine.GetNodes() == (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(elements.SetElementValue(9, 2.5));
  EXPECT_FALSE(elements.SetElementValue(8, 1.0));
  const FemElement copy = *elements.find(9);
  EXPECT_EQ(copy.GetElementValue(), 2.5);
  EXPECT_EQ(copy.GetNodes(), (std::vector<int>{1, 2, 3}));

  elements = {FemElement(3, 115, 0, 0, 7, 0, 0, 0.0, {1}),
              FemElement(1, 94, 0, 0, 7, 0, 0, 0.0, {2})};
  EXPECT_EQ(elements.begin()->GetId(), 1);
  elements.Release();
  EXPECT_TRUE(elements.empty());
}

// Beam sections and element values stand apart from the rows: they follow their
// element through sorting, copies and later values; -0.0 stays -0.0.
TEST(FemMeshTest, ElementSectionsAndValuesFollowTheirElement) {
  FemElementTable elements;
  const int nodes[] = {1, 2, 3, 4};
  ASSERT_TRUE(elements.ReserveMore(8, 32));
  elements.Append(30, 21, 1, 1, 7, 5, 6, 0.0, 3, nodes, 2);
  elements.Append(10, 94, 1, 1, 7, 0, 0, -0.0, 5, nodes, 4);
  elements.Append(20, 23, 1, 1, 7, 0, 0, 1.5, 7, nodes, 3);
  elements.Append(40, 94, 1, 1, 7, 0, 0, 0.0, 9, nodes, 4);
  EXPECT_TRUE(elements.SetElementValue(40, 4.5));
  EXPECT_TRUE(elements.SetElementValue(20, 2.5));
  struct Expected {
    int id, fore, aft, nodeCount;
    double value;
    bool negative;
    long long line;
  };
  const Expected expected[] = {{10, 0, 0, 4, 0.0, true, 5},
                               {20, 0, 0, 3, 2.5, false, 7},
                               {30, 5, 6, 2, 0.0, false, 3},
                               {40, 0, 0, 4, 4.5, false, 9}};
  ASSERT_EQ(elements.size(), 4u);
  for (const Expected& e : expected) {
    const FemElementRef ref = *elements.find(e.id);
    const FemElement copy = ref;
    EXPECT_EQ(ref.GetForeSection(), e.fore) << e.id;
    EXPECT_EQ(copy.GetAftSection(), e.aft) << e.id;
    EXPECT_EQ(copy.GetElementValue(), e.value) << e.id;
    EXPECT_EQ(std::signbit(ref.GetElementValue()), e.negative) << e.id;
    EXPECT_EQ(ref.GetNodes().size(), static_cast<std::size_t>(e.nodeCount)) << e.id;
    EXPECT_EQ(copy.GetLine(), e.line) << e.id;
  }
}

// Where the counter stands in its source, and what is left of it.
TEST(FemMeshTest, LineCounterKnowsItsPositionInTheSource) {
  std::istringstream source("ab\ncd\nef\n");
  UnvLineCounter counter(source.rdbuf());
  std::istream in(&counter);
  std::string line;
  EXPECT_EQ(counter.RemainingBytes(), 9);
  ASSERT_TRUE(std::getline(in, line) && std::getline(in, line));
  EXPECT_EQ(counter.Position(), 6);
  EXPECT_EQ(counter.RemainingBytes(), 3);
  in.seekg(3);
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line, "cd");
  EXPECT_EQ(counter.Position(), 6);
  EXPECT_EQ(counter.CurrentLine(), 2);
}

TEST(FemMeshTest, IdIndexFindsGaplessDenseAndSparseIds) {
  constexpr int kMax = 2147483647;
  constexpr int kMin = -kMax - 1;
  for (const std::vector<int>& ids :
       {std::vector<int>{1, 2, 3, 5}, std::vector<int>{-4, 0, 7}, std::vector<int>{1, 1000000000},
        std::vector<int>{5, 6, 7}, std::vector<int>{-1, 0, 1}, std::vector<int>{9},
        std::vector<int>{kMax - 1, kMax}, std::vector<int>{kMin, kMin + 1}}) {
    const FemIdIndex index(ids.size(), [&ids](std::size_t i) { return ids[i]; });
    for (std::size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(index.Find(ids[i]), static_cast<long long>(i));
    for (const int missing : {4, -5, 8, 10, -2, 999999999, kMax - 2, kMax, kMin, kMin + 2}) {
      if (std::find(ids.begin(), ids.end(), missing) == ids.end()) {
        EXPECT_EQ(index.Find(missing), -1) << missing << " among " << ids.front() << "..";
      }
    }
  }
  EXPECT_FALSE(FemIdIndex().Contains(0));
}

// Meshes whose arrays are large enough to be mapped apart from the heap: out of
// order, with repeated ids and extras, they read as the small tables above do, and
// the id index finds them by table and by halving.
TEST(FemMeshTest, LargeTablesKeepTheirOrderAndContents) {
  constexpr int kElements = 150000;  // 6 MB of rows, 4.8 MB of node labels
  MappedBytes mapped;
  FemElementTable elements;
  ASSERT_TRUE(elements.ReserveMore(kElements + kElements / 1000, 8 * (kElements + 200)));
  int nodes[8];
  for (int i = kElements; i >= 1; --i) {
    for (int k = 0; k < 8; ++k) nodes[k] = i * 8 + k;
    const double value = i % 500 == 0 ? i * 0.5 : 0.0;
    elements.Append(i, 115, 1, 2, 7, 0, 0, value, i, nodes, 8);
    if (i % 1000 == 0) elements.Append(i, 94, 0, 0, 7, 0, 0, 9.0, -1, nodes, 4);
  }
  ASSERT_EQ(elements.size(), static_cast<std::size_t>(kElements));
  EXPECT_GT(mapped.Now(), 0);
  int expected = 1;
  for (const FemElementRef element : elements) {
    ASSERT_EQ(element.GetId(), expected);
    ASSERT_EQ(element.GetDescriptor(), 115);
    ASSERT_EQ(element.GetNodes()[7], expected * 8 + 7);
    ASSERT_EQ(element.GetElementValue(), expected % 500 == 0 ? expected * 0.5 : 0.0);
    ++expected;
  }
  const FemIdIndex elementIndex = elements.Index();
  EXPECT_EQ(elementIndex.Find(kElements), kElements - 1);
  elements.Release();
  EXPECT_TRUE(elements.empty());

  const std::ptrdiff_t beforeNodes = mapped.Now();
  FemNodeTable table;
  for (int i = 300000; i >= 1; --i) table.Append(2 * i, i, 0, 0);  // 9.6 MB
  EXPECT_GT(mapped.Now(), beforeNodes);
  table.Append(600000, -1, 0, 0);
  ASSERT_EQ(table.size(), 300000u);
  EXPECT_EQ(table.find(600000)->GetX(), 300000.0);
  EXPECT_EQ(table.Index().Find(4), 1);
  table.Release();
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(mapped.Now(), beforeNodes);

  // Ids every fourth (a table by id of 4.4M slots) and every tenth (halving).
  for (const int step : {4, 10}) {
    const std::size_t count = 1100000;
    const FemIdIndex index(count, [step](std::size_t i) { return static_cast<int>(i) * step; });
    for (const std::size_t i : {std::size_t{0}, std::size_t{1}, count / 2, count - 1})
      EXPECT_EQ(index.Find(static_cast<int>(i) * step), static_cast<long long>(i)) << step;
    EXPECT_EQ(index.Find(step + 1), -1) << step;
    EXPECT_EQ(index.Find(static_cast<int>(count) * step), -1) << step;
  }
}

// The record scans take each field exactly as the shared scanners do.
TEST(FemMeshTest, ScansAgreeWithTheSharedScanners) {
  const std::vector<std::string> lines = {
      "1 2 3",
      "  -7\t+8 ",
      "1 2x 3",
      "12a",
      "",
      "2147483647",
      "2147483648",
      "-2147483648",
      "1.5 2",
      "1.5D+03 -2.5e-3 .5",
      "1.0E",
      "1.5e+",
      "5. -.5 +.25",
      "nan 1",
      "inf",
      "1e999",
      "1e-400 2",
      "0x1p3",
      "1,5",
      "1.0\r",
      "1.5d3 2D2 3",
      "1.0000000000000000-100 2.5+100 -.5+003",
      "1-100 1.5-",
      "1.5+-3 1.5-3.0",
      "1.5-1000 1.5+400",
      "+ 1",
      "-",
      "1 2 3 4 5 6 7 8 9",
      "999999999999999999",
      "0000000000000000000000042 -000000000000000000002147483648",
      "99999999999999999999999",
      std::string(120, '1') + ".5"};
  for (const std::string& line : lines) {
    std::vector<int> ints;
    std::vector<double> doubles;
    int fieldInts[16];
    double fieldDoubles[16];
    const bool allInts = UnvRead::AllInts(line, 1, ints);
    const int intCount = UnvRead::ScanAllInts(line, fieldInts, 16);
    EXPECT_EQ(allInts, intCount >= 1) << line;
    if (allInts) {
      ASSERT_EQ(static_cast<int>(ints.size()), intCount) << line;
      for (int i = 0; i < intCount; ++i) EXPECT_EQ(fieldInts[i], ints[static_cast<std::size_t>(i)]);
    }
    const bool allDoubles = UnvRead::AllDoubles(line, 1, doubles);
    const int doubleCount = UnvRead::ScanAllDoubles(line, fieldDoubles, 16);
    EXPECT_EQ(allDoubles, doubleCount >= 1) << line;
    if (allDoubles) {
      ASSERT_EQ(static_cast<int>(doubles.size()), doubleCount) << line;
      for (int i = 0; i < doubleCount; ++i)
        EXPECT_EQ(fieldDoubles[i], doubles[static_cast<std::size_t>(i)]) << line;
    }
    std::vector<int> two;
    int twoFields[2];
    EXPECT_EQ(UnvRead::Ints(line, 2, two), UnvRead::ScanInts(line, 2, twoFields)) << line;
  }
}

// Lines of ten-column integer fields, as node and element records are written,
// read as field by field: generated fields of every width, sign and padding, and
// fields that are no whole number (a letter, a tab, a byte beyond ASCII, ten
// digits or a sign with no room for two blanks before them).
TEST(FemMeshTest, TenColumnLinesReadAsFieldByField) {
  const std::vector<std::string> odd = {"a", "\t", "\xff", "+", "-", " ", ".", "\r", "0", "9"};
  std::mt19937 random(20261218);
  const auto pick = [&random](int n) {
    return static_cast<int>(random() % static_cast<unsigned>(n));
  };
  for (int round = 0; round < 20000; ++round) {
    std::string line;
    const int fields = 1 + pick(8);
    for (int f = 0; f < fields; ++f) {
      std::string digits =
          (std::to_string(random()) + std::to_string(random())).substr(0, 1 + static_cast<std::size_t>(pick(10)));
      if (pick(6) == 0) digits = std::string(static_cast<std::size_t>(pick(4)), '0') + digits;
      const int sign = pick(8);
      const std::string text = (sign == 0 ? "-" : sign == 1 ? "+" : "") + digits;
      std::string field = std::string(10 - std::min<std::size_t>(10, text.size()), ' ') + text;
      field.resize(10, ' ');
      if (pick(12) == 0) field[static_cast<std::size_t>(pick(10))] = odd[pick(10)][0];
      line += field;
    }
    if (pick(20) == 0) line.resize(line.size() - 1 - static_cast<std::size_t>(pick(3)));
    std::vector<int> ints;
    int fieldInts[40];  // a field split by a blank makes two
    const bool allInts = UnvRead::AllInts(line, 1, ints);
    const int count = UnvRead::ScanAllInts(line, fieldInts, 40);
    ASSERT_EQ(allInts, count >= 1) << '"' << line << '"';
    if (!allInts) continue;
    ASSERT_EQ(static_cast<int>(ints.size()), count) << line;
    for (int i = 0; i < count; ++i)
      ASSERT_EQ(fieldInts[i], ints[static_cast<std::size_t>(i)]) << '"' << line << '"';
  }
}

// Asked once a record, the counter still names the right line across its blocks.
TEST(FemMeshTest, LineCounterCountsOnAcrossBlocks) {
  std::string text;
  for (int i = 1; i <= 20000; ++i) text += std::to_string(i) + (i % 3 ? " x\n" : "\n");
  std::istringstream source(text);
  UnvLineCounter counter(source.rdbuf());
  std::istream in(&counter);
  std::string line;
  for (int i = 1; i <= 20000; ++i) {
    ASSERT_TRUE(std::getline(in, line));
    if (i % 7 == 0 || i > 19990) {
      ASSERT_EQ(counter.CurrentLine(), i);
    }
  }
}

// Lines taken straight from the counter's block and lines read through the stream,
// mixed, give the same text (a CR LF end dropped, wherever a block ends) and the
// same line numbers; a last line without its end is read too.
TEST(FemMeshTest, LinesTakenFromTheBlockMatchTheStream) {
  std::string text;
  std::vector<std::string> expected;
  for (int i = 1; i <= 20000; ++i) {
    expected.push_back(std::to_string(i) + std::string(static_cast<std::size_t>(i % 11), 'x'));
    text += expected.back() + (i % 4 == 0 ? "\r\n" : "\n");
  }
  expected.push_back("last");
  text += expected.back();
  std::istringstream source(text);
  UnvLineCounter counter(source.rdbuf());
  std::istream in(&counter);
  std::string line;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const bool taken = i % 3 != 0 ? UnvRead::Line(in, line) : UnvReadLine(in, line) == 0;
    ASSERT_TRUE(taken) << i;
    ASSERT_EQ(line, expected[i]);
    ASSERT_EQ(counter.CurrentLine(), static_cast<long long>(i + 1));
  }
  EXPECT_FALSE(UnvRead::Line(in, line));
}

}  // namespace
}  // namespace Brenn
