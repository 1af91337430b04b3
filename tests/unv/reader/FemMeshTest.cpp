// The flat mesh tables, the id index and the allocation-free number scans.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/jexutl/UnvLines.h"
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

TEST(FemMeshTest, IdIndexFindsDenseAndSparseIds) {
  for (const std::vector<int>& ids : {std::vector<int>{1, 2, 3, 5}, std::vector<int>{-4, 0, 7},
                                      std::vector<int>{1, 1000000000}}) {
    const FemIdIndex index(ids.size(), [&ids](std::size_t i) { return ids[i]; });
    for (std::size_t i = 0; i < ids.size(); ++i)
      EXPECT_EQ(index.Find(ids[i]), static_cast<long long>(i));
    for (const int missing : {4, -5, 8, 999999999, 2147483647, -2147483647 - 1})
      EXPECT_EQ(index.Find(missing), -1) << missing;
  }
  EXPECT_FALSE(FemIdIndex().Contains(0));
}

// The record scans take each field exactly as the shared scanners do.
TEST(FemMeshTest, ScansAgreeWithTheSharedScanners) {
  const std::vector<std::string> lines = {"1 2 3",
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
                                          "+ 1",
                                          "-",
                                          "1 2 3 4 5 6 7 8 9",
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

}  // namespace
}  // namespace Brenn
