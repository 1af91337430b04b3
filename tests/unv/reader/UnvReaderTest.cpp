// The framing and dispatch of the reader, the header, node, element, property,
// section and coordinate-system datasets.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "UnvTestSupport.h"

using namespace Brenn;
using UnvTest::Dataset;
using UnvTest::Lines;
using UnvTest::ReadText;

namespace {

std::string NodesDataset() {
  return Dataset(2411, {"         1         0         0        11", "   1.5D+00  -2.0d-01   0.0",
                        "         2         0         0        11", "   1.0 2.0 3.0"});
}

}  // namespace

// Text without any dataset the reader knows is no model: empty, another format,
// only skipped datasets, only a header.
TEST(UnvReaderTest, TextWithoutAKnownDatasetIsNoModel) {
  struct Case {
    std::string text;
    std::string error;
    std::string skipped;  // the log's line before the error
  };
  const Case cases[] = {
      {"", "input:1: the file holds no dataset of a universal-file model that can be read\n", ""},
      {"\x7f"
       "ELF garbage\n\x01\x02\n",
       "input:2: the file holds no dataset of a universal-file model that can be read\n", ""},
      {Dataset(3049, {"a"}),
       "input:4: the file holds no dataset of a universal-file model that can be read\n",
       "Datasets skipped, which this import does not read: 3049 (1)\n"},
      {Dataset(151, {"file", "desc", "prog", "a", "b", "c", "d"}),
       "input:10: the file holds no dataset of a universal-file model that can be read\n", ""}};
  for (const auto& c : cases) {
    UnvTest::LogCapture log;
    UnvModel model;
    UnvReader reader;
    std::istringstream in(c.text);
    EXPECT_EQ(reader.ReadDatasets(in, model, 0, 0, 2), 1);
    EXPECT_EQ(reader.GetError(), c.error);
    EXPECT_EQ(log.Text(), c.skipped + c.error);
  }
}

// Text outside any dataset is named by its lines; a line of words holds no record
// and is not counted as one. Blank lines between datasets are no text.
TEST(UnvReaderTest, ReadsNodesSkipsUnlistedDatasetsAndSummarises) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text = "junk between datasets\n" + Dataset(3049, {"a", "b"}) + " \t\n\n" +
                           Dataset(3021, {"c"}) + "    -1\n  2411  \n" +
                           "         7         0         0        11\n 0 0 0\n    -1\n" +
                           NodesDataset();
  EXPECT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.nodes.size(), 3u);
  const FemNode& first = *model.nodes.find(FemNode(1, 0, 0, 0));
  EXPECT_DOUBLE_EQ(first.GetX(), 1.5);
  EXPECT_DOUBLE_EQ(first.GetY(), -0.2);
  EXPECT_FALSE(model.leftOut);
  EXPECT_EQ(log.Text(),
            "Warning: input:1: text outside any dataset: it holds no record and is not read\n"
            "Datasets skipped, which this import does not read: 3021 (1), 3049 (1)\n"
            "Number of nodes read: 3\n\n\n");
}

TEST(UnvReaderTest, DuplicateNodeKeepsFirstCoordinates) {
  UnvModel model;
  EXPECT_EQ(ReadText(NodesDataset() + Dataset(2411, {"1 0 0 0", "9 9 9"}), model), 0);
  EXPECT_DOUBLE_EQ(model.nodes.begin()->GetX(), 1.5);
}

// A node or element record that repeats a label is left out, the first of the
// label kept: the read goes on, and one warning per kind names the repeats by
// line, a few of them and then how many more, wherever the first one stands.
TEST(UnvReaderTest, RecordRepeatingALabelIsLeftOutWithAWarning) {
  const std::string elements = Dataset(2412, {"5 91 1 1 7 3", "1 2 2", "3 91 1 1 7 3", "1 2 2"});
  std::vector<std::string> sevenTimes;
  for (int i = 0; i < 7; ++i) {
    sevenTimes.push_back("1 0 0 0");
    sevenTimes.push_back("9 9 9");
  }
  struct Case {
    std::string text;
    std::string warning;
    std::size_t nodes, elements;
  };
  const Case cases[] = {
      {NodesDataset() + Dataset(2411, {"1 0 0 0", "9 9 9"}),
       "twice.unv: 1 nodes repeat a label given before; the first node of each label is kept, "
       "these are left out: 1 (line 10)\n",
       2, 0},
      {NodesDataset() + Dataset(2411, {"3 0 0 0", "9 9 9", "2 0 0 0", "9 9 9"}),
       "left out: 2 (line 12)\n", 3, 0},
      {NodesDataset() + Dataset(2411, sevenTimes),
       "twice.unv: 7 nodes repeat a label given before; the first node of each label is kept, "
       "these are left out: 1 (line 10), 1 (line 12), 1 (line 14), 1 (line 16), 1 (line 18) "
       "and 2 more\n",
       2, 0},
      {NodesDataset() + elements + Dataset(2412, {"5 91 1 1 7 3", "1 2 2"}),
       "twice.unv: 1 elements repeat a label given before; the first element of each label is "
       "kept, these are left out: 5 (line 17)\n",
       2, 2}};
  for (const Case& c : cases) {
    const std::string path = ::testing::TempDir() + "twice.unv";
    std::ofstream(path) << c.text;
    UnvTest::LogCapture log;
    UnvReader reader;
    UnvModel model;
    EXPECT_EQ(reader.Read(path, model), 0) << reader.GetError();
    EXPECT_NE(log.Text().find(c.warning), std::string::npos) << log.Text();
    EXPECT_TRUE(model.leftOut);
    EXPECT_EQ(model.nodes.size(), c.nodes);
    EXPECT_EQ(model.elements.size(), c.elements);
    // The first record of a label is the one kept.
    EXPECT_DOUBLE_EQ(model.nodes.begin()->GetX(), 1.5);
    std::remove(path.c_str());
  }
}

// A window that starts before the file or at or past its end, or ends before it
// starts, is refused before anything is read.
TEST(UnvReaderTest, WindowOutsideTheFileIsRefused) {
  const std::string path = ::testing::TempDir() + "window.unv";
  std::ofstream(path) << NodesDataset();
  const std::size_t size = NodesDataset().size();
  const int cases[][3] = {
      {0, -5, 2}, {-1, 10, 2}, {0, static_cast<int>(size), 2}, {0, 10, 5}, {0, 10, -3}};
  for (const auto& c : cases) {
    UnvReader reader;
    UnvModel model;
    EXPECT_EQ(reader.Read(path, model, c[0], c[1], c[2]), 1);
    EXPECT_NE(reader.GetError().find(
                  "window.unv: the read window (first FEM position " + std::to_string(c[0]) +
                  ", start " + std::to_string(c[1]) + ", end " + std::to_string(c[2]) +
                  ") lies outside the file of " + std::to_string(size) + " bytes\n"),
              std::string::npos)
        << reader.GetError();
    EXPECT_TRUE(model.nodes.empty());
  }
  std::remove(path.c_str());
}

TEST(UnvReaderTest, CrLfLinesAreRead) {
  UnvModel model;
  EXPECT_EQ(ReadText("    -1\r\n  2411\r\n    1 0 0 0\r\n 1 2 3\r\n    -1\r\n", model), 0);
  EXPECT_EQ(model.nodes.size(), 1u);
}

TEST(UnvReaderTest, ARecordThatCannotBeReadIsLeftOutAndTheReadGoesOn) {
  UnvTest::LogCapture log;
  UnvModel model;
  std::string error;
  const std::string text =
      Dataset(10504, {"", "", "", "", "", "", "0 0 0", "1 0 0", "0 1 0", "0 0 1", "", "0"}) +
      NodesDataset() + Dataset(2412, {"1 91 1 1 7 3", "1 2"}) + Dataset(2411, {"9 0 0 0", "0 0 0"});
  EXPECT_EQ(ReadText(text, model, &error), 0);
  EXPECT_EQ(error, "");
  EXPECT_TRUE(model.nativeDatasets);
  EXPECT_TRUE(model.leftOut);
  EXPECT_EQ(model.nodes.size(), 3u);
  EXPECT_TRUE(model.elements.empty());
  EXPECT_EQ(model.coordSystems.size(), 1u);
  EXPECT_EQ(log.Text().substr(0, log.Text().find("Number")),
            "Warning: input:26: element 1: bad node list; the record is left out\n"
            "Warning: input: 1 records that cannot be read were left out\n");
}

// Many records that cannot be read: the log names the first ten and counts them all.
TEST(UnvReaderTest, RecordsLeftOutBeyondTheFirstTenAreCounted) {
  UnvTest::LogCapture log;
  UnvModel model;
  std::string text = "    -1\n2411\n";
  for (int label = 1; label <= 13; ++label)
    text += std::to_string(label) + " 1 1 11\n" + (label == 7 ? "0 0 0\n" : "0 0 o\n");
  ASSERT_EQ(ReadText(text + "    -1\n", model), 0);
  EXPECT_EQ(model.nodes.size(), 1u);
  const std::string all = log.Text();
  EXPECT_NE(all.find("Warning: input:24: node 11: bad coordinate; the record is left out\n"),
            std::string::npos)
      << all;
  EXPECT_EQ(all.find("node 12:"), std::string::npos) << all;
  EXPECT_NE(all.find("Warning: input: 12 records that cannot be read were left out (the first 10 "
                     "are named above)\n"),
            std::string::npos)
      << all;
}

TEST(UnvReaderTest, UnclosedLastDatasetIsNamedAndUnclosedUnlistedOneEndsNormally) {
  UnvTest::LogCapture log;
  UnvModel model;
  EXPECT_EQ(ReadText("    -1\n2411\n1 0 0 0\n1 2 3\n", model), 0);
  EXPECT_NE(log.Text().find("Warning: input:4: node 1: the file ends inside the record; the file "
                            "ends inside dataset 2411\n"),
            std::string::npos)
      << log.Text();
  EXPECT_TRUE(model.leftOut);
  EXPECT_EQ(model.nodes.size(), 1u);

  // An unclosed unlisted dataset ends the read as the end of the file does.
  UnvModel other;
  EXPECT_EQ(ReadText(NodesDataset() + "    -1\n3049\nno end\n", other), 0);
  EXPECT_EQ(ReadText(NodesDataset() + "    -1\n", other), 0);  // a missing number line: 0
}

TEST(UnvReaderTest, UnopenableFileFailsWithoutTouchingTheModel) {
  UnvReader reader;
  UnvModel model;
  EXPECT_EQ(reader.Read("/nonexistent/dir/file.unv", model), 1);
  EXPECT_EQ(reader.GetError(),
            "/nonexistent/dir/file.unv: File cannot be opened: No such file or directory\n");
  UnvReader onDirectory;
  EXPECT_EQ(onDirectory.Read(BRENN_TEST_DATA, model), 1);
  EXPECT_EQ(
      onDirectory.GetError(),
      std::string(BRENN_TEST_DATA) + ": File cannot be opened: a directory, not a regular file\n");
}

TEST(UnvReaderTest, ReadsAFileFromDisk) {
  UnvReader reader;
  UnvModel model;
  EXPECT_EQ(reader.Read(std::string(BRENN_TEST_DATA) + "/unv/small_model.unv", model), 0);
  EXPECT_EQ(model.nodes.size(), 4u);
  EXPECT_EQ(model.elements.size(), 2u);
  EXPECT_EQ(model.groups.size(), 1u);
  EXPECT_EQ(model.physicals.size(), 1u);
}

TEST(UnvReaderTest, WindowReadsSharedPartThenJumps) {
  // Layout: a node dataset (shared part), then two solution parts.
  const std::string shared = Dataset(2411, {"1 0 0 0", "0 0 0"});
  const std::string partA = Dataset(2411, {"2 0 0 0", "0 0 0"});
  const std::string partB = Dataset(2411, {"3 0 0 0", "0 0 0"});
  const std::string text = shared + partA + partB;
  const int startA = static_cast<int>(shared.size());
  const int startB = startA + static_cast<int>(partA.size());

  UnvModel model;
  // Windowing is off with start 0 and end 2 whatever firstFemPos is.
  EXPECT_EQ(ReadText(text, model, nullptr, 50, 0, 2), 0);
  EXPECT_EQ(model.nodes.size(), 3u);

  // Shared part before firstFemPos, then the jump to part B, to the end.
  UnvModel windowed;
  EXPECT_EQ(ReadText(text, windowed, nullptr, startA, startB, 2), 0);
  ASSERT_EQ(windowed.nodes.size(), 2u);
  EXPECT_EQ(windowed.nodes.rbegin()->GetId(), 3);

  // firstFemPos 0: only the window from part A up to part B is read.
  UnvModel onlyA;
  EXPECT_EQ(ReadText(text, onlyA, nullptr, 0, startA, startB + 1), 0);
  ASSERT_EQ(onlyA.nodes.size(), 1u);
  EXPECT_EQ(onlyA.nodes.begin()->GetId(), 2);

  // A start beyond the end of the stream reads nothing: no model.
  UnvModel beyond;
  EXPECT_EQ(ReadText(text, beyond, nullptr, 0, 1 << 30, 2), 1);
  EXPECT_TRUE(beyond.nodes.empty());
}

TEST(UnvReaderTest, HeaderWarnsForOldVersionsOnly) {
  struct Case {
    const char* program;
    bool warns;
  } cases[] = {{"Ostra Pellar 8:  rest", true},
               {"Ostra Pellar 9:  rest", false},
               {"Other program 3:", false},
               {"Ostra 4", true},
               {"xxOstra Pellar 8:", false}};  // the version is taken from index 12: "r 8"
  for (const Case& c : cases) {
    UnvTest::LogCapture log;
    UnvModel model;
    EXPECT_EQ(
        ReadText(Dataset(151, {"file", "desc", c.program, "a", "b", "c", "d"}) + NodesDataset(),
                 model),
        0);
    EXPECT_EQ(model.nodes.size(), 2u) << c.program;
    EXPECT_EQ(log.Text().find("Pre-PL9") != std::string::npos, c.warns) << c.program;
  }
}

TEST(UnvReaderTest, ElementsOfDataset2412) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text = Dataset(2412, {"1 71 1 -1 7 4", "1 2 3 4",      // remapped to 94
                                          "2 21 2 3 7 2", "0 5 6", "1 2",  // a beam
                                          "3 72 1 1 7 6", "1 2 3 4 5 6",   // 92: no beam line
                                          "4 122 1 1 7 9", "1 2 3 4 5 6 7 8", "9"});
  ASSERT_EQ(ReadText(text, model), 0);
  ASSERT_EQ(model.elements.size(), 4u);
  auto element = [&](int id) {
    return *model.elements.find(FemElement(id, 0, 0, 0, 0, 0, 0, 0, {}));
  };
  EXPECT_EQ(element(1).GetDescriptor(), 94);
  EXPECT_EQ(element(2).GetForeSection(), 5);
  EXPECT_EQ(element(2).GetAftSection(), 6);
  EXPECT_EQ(element(3).GetDescriptor(), 92);
  EXPECT_EQ(element(4).GetNodes().size(), 9u);
  EXPECT_EQ(model.elementMaterialIds, (std::set<int>{-1, 1, 3}));
  const std::string text2 = log.Text();
  EXPECT_EQ(text2.find("undefined material -1"), text2.rfind("undefined material -1"));
  EXPECT_NE(text2.find("Warning: Some elements reference undefined material -1.\n"),
            std::string::npos);
}

// An element record with too many or no nodes, a node count its descriptor does
// not have, or a line short or missing, is left out by its own lines; the element
// after it is read.
TEST(UnvReaderTest, ElementNodeCountAndShortLinesAreLeftOut) {
  struct Case {
    std::vector<std::string> lines;
    const char* warning;
    bool nextRead;  // the element after it (none follows when false)
  };
  const Case cases[] = {
      {{"1 122 1 1 7 21", "1 2 3 4 5 6 7 8", "1 2 3 4 5 6 7 8", "1 2 3 4 5"},
       "input:3: element 1: more nodes than an element can have; the record is left out\n",
       true},
      {{"1 115 1 1 7 0"}, "input:3: element 1: bad element header; the record is left out\n", true},
      {{"1 115 1 1 7"}, "input:3: element 1: bad element header; the record is left out\n", true},
      {{"1 115 1 1 7 8 0", "1 2 3 4 5 6 7 8"},
       "input:3: element 1: bad element header; the record is left out with its lines up to "
       "line 4\n",
       true},
      {{"1 115 1 1 7 9", "1 2 3 4 5 6 7 8", "9"},
       "input:3: element 1: node count 9 is not the 8 of descriptor 115; the record is left out\n",
       true},
      {{"1 122 1 1 7 9", "1 2 3 4 5 6 7 8"},
       "input:3: element 1: node line missing; the record is left out\n",
       false},
      {{"1 122 1 1 7 9", "1 2 3 4 5 6 7 8"},
       "input:3: element 1: node line missing; the record is left out\n",
       true},
      {{"1 91 1 1 7 3", "1 2 3 4"}, "input:4: element 1: bad node list; the record is left out\n",
       true},
      {{"1 21 1 1 7 2", "0 5", "1 2"},
       "input:4: element 1: bad beam line; the record is left out\n",
       true},
      {{"1 21 1 1 7 2", "1 2"}, "input:4: element 1: bad beam line; the record is left out\n",
       true},
      {{"1 21 1 1 7 2", "0 5 6"}, "input:3: element 1: node line missing; the record is left out\n",
       true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines[0] + " " + c.lines.back());
    UnvTest::LogCapture log;
    UnvModel model;
    std::string text = "    -1\n2412\n";
    for (const auto& l : c.lines) text += l + "\n";
    if (c.nextRead) text += "2 91 1 1 7 3\n1 2 3\n";
    EXPECT_EQ(ReadText(text + "    -1\n", model), 0);
    EXPECT_NE(log.Text().find("Warning: " + std::string(c.warning)), std::string::npos)
        << log.Text();
    EXPECT_TRUE(model.leftOut);
    EXPECT_EQ(model.elements.size(), c.nextRead ? 1u : 0u);
  }
}

// A line that only begins with the delimiter's six characters (a label -1 written
// with four blanks before it) is a record's line: its dataset goes on to its own
// end, and the datasets after it are read. A negative node or element label is
// no label: that record is left out, named.
TEST(UnvReaderTest, ALineOnlyBeginningLikeTheDelimiterEndsNoDataset) {
  struct Case {
    const char* what;
    std::string dataset;
    std::size_t nodes;     // with the two of the nodes dataset after it
    std::size_t elements;
    std::size_t groups;
    const char* warning;  // the first, if any
  };
  const Case cases[] = {
      {"node label -1", Dataset(2411, {"    -1 0 0 11", "1 2 3", "5 0 0 11", "4 5 6"}), 3, 0, 0,
       "Warning: input:3: node -1: negative label; the record is left out\n"},
      {"element label -1",
       Dataset(2412, {"    -1       161 1 1 7 1", "1", "7 161 1 1 7 1", "2"}), 2, 1, 0,
       "Warning: input:3: element -1: negative label; the record is left out\n"},
      {"solver element label -1",
       Dataset(10001, {"    -1 161 1 0 0 1 0", "1", "1", "7 161 1 0 0 1 0", "1", "2"}), 2, 1, 0,
       "Warning: input:3: element -1: negative label; the record is left out\n"},
      {"group number -1",
       Dataset(2467, {"    -1 0 0 0 0 0 0 1", "Minus", "7 1 0 0", "3 0 0 0 0 0 0 1", "Three",
                      "7 2 0 0"}),
       2, 0, 2, nullptr},
      {"unlisted dataset", Dataset(3021, {"    -1 is no delimiter", "a"}), 2, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnvTest::LogCapture log;
    UnvModel model;
    ASSERT_EQ(ReadText(c.dataset + NodesDataset(), model), 0);
    EXPECT_EQ(model.nodes.size(), c.nodes);
    EXPECT_EQ(model.elements.size(), c.elements);
    EXPECT_EQ(model.groups.size(), c.groups);
    const std::string text = log.Text();
    if (c.warning == nullptr)
      EXPECT_EQ(text.find("Warning"), std::string::npos) << text;
    else
      EXPECT_EQ(text.find("Warning"), text.find(c.warning)) << text;
  }
}

// A solver element whose value or node lines cannot be read is left out by its own
// lines, extra lines included; the element after it is read.
TEST(UnvReaderTest, SolverElementRecordsThatCannotBeReadAreLeftOut) {
  UnvTest::LogCapture log;
  UnvModel model;
  const std::string text =
      Dataset(10001, {"1 91 1005 1002 1003 1005 1", "3", "1 2", "x", "2 23 1 0 0 1 0", "2.5o", "2",
                      "1 2", "3 91 1 0 0 1 0", "3", "1 2 3"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_TRUE(model.leftOut);
  ASSERT_EQ(model.elements.size(), 1u);
  EXPECT_EQ(model.elements.begin()->GetId(), 3);
  EXPECT_NE(log.Text().find("Warning: input:5: element 1: bad node list; the record is left out\n"
                            "Warning: input:8: element 2: bad element value; the record is left "
                            "out\n"),
            std::string::npos)
      << log.Text();
}

TEST(UnvReaderTest, SolverElementDatasets) {
  UnvModel model;
  const std::string text = Dataset(10001, {"1 92 1005 1002 1003 1005 1", "6", "1 2 3 4 5 6", "x",
                                           "y",  // two extra lines
                                           "2 23 1 0 0 1 0", "2.5", "2", "1 2"}) +
                           Dataset(10501, {"3 161 1001 1002 4 0", "1", "7"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_TRUE(model.nativeDatasets);
  auto element = [&](int id) {
    return *model.elements.find(FemElement(id, 0, 0, 0, 0, 0, 0, 0, {}));
  };
  EXPECT_EQ(element(1).GetPhysicalId(), 5);
  EXPECT_EQ(element(1).GetForeSection(), 2);
  EXPECT_EQ(element(1).GetAftSection(), 3);
  EXPECT_EQ(element(1).GetMaterialId(), 1005);
  EXPECT_EQ(element(2).GetElementValue(), 2.5);
  EXPECT_EQ(element(3).GetMaterialId(), 4);
  EXPECT_EQ(element(3).GetAftSection(), 0);
  EXPECT_EQ(element(3).GetColour(), 7);
}

TEST(UnvReaderTest, PhysicalPropertiesOfBothFamilies) {
  UnvModel model;
  const std::string text =
      Dataset(10000, {"1003", "mass  ", "0.1 0.2 0.3 0.4", "1 4 0 0", "4 5 6 7 8", "9", "end"}) +
      Dataset(10502, {"4", "shell", "1 0 0 0", "1 2 0 0", "6 7 8 9", "end"}) +
      Dataset(2437, {"7 90 4 0", "shell props", "1 2 4", "0.5 0.5 0.5 0.5", "7 2 12", "a", "b", "c",
                     "23 2 1", "3.5", "8 1 9", "i", "j"}) +
      Dataset(2448, {"8 90 1", "short head", "316 1 1", "3"}) +
      Dataset(2470, {"9 90 1 0", "text entry", "12 3 80", "eighty characters"});
  ASSERT_EQ(ReadText(text, model), 0);
  auto physical = [&](int id) { return *model.physicals.find(FemPhysical(id, "", 0, 0, {})); };
  EXPECT_EQ(physical(3).GetType(), 161);
  EXPECT_EQ(physical(3).GetLayers(), 1);
  EXPECT_EQ(physical(3).GetName(), "mass");
  EXPECT_EQ(physical(3).GetValue(4), 4.0);
  EXPECT_EQ(physical(3).GetValue(9), 9.0);
  EXPECT_EQ(physical(4).GetType(), 21);
  EXPECT_EQ(physical(4).GetValue(4), 0.0);
  EXPECT_EQ(physical(4).GetValue(6), 6.0);
  EXPECT_EQ(physical(7).GetValue(3), 0.5);
  EXPECT_EQ(physical(7).GetValue(5), 3.5);
  EXPECT_EQ(physical(8).GetLayers(), 3);
  EXPECT_EQ(model.physicals.size(), 5u);
}

TEST(UnvReaderTest, BeamSectionsAndCoordinateSystems) {
  UnvModel model;
  const std::string text =
      Dataset(3070, {"1012", "7", "2.0 3.0", "5", "2", "1.0 4.0", "0.1 0.2 0.3 0.4"}) +
      Dataset(776, {"20 13", "tube  ", "10 20 30 40 50 60", "1 2 3 4", "5 6 7", "skip", "0 0 0 8.5",
                    "s", "s", "s", "s", "s", "s"}) +
      Dataset(2420,
              {"1", "part", "4 0 7", "name", "1.0D+00 0.0D+00 0.0D+00", "0 1 0", "0 0 1", "5 6 7"});
  ASSERT_EQ(ReadText(text, model), 0);
  EXPECT_TRUE(model.nativeDatasets);
  auto section = [&](int id) {
    return *model.beamSections.find(FemBeamSection(id, "", 0, 0, 0, 0, 0, 0, {}));
  };
  EXPECT_EQ(section(12).GetName(), "BeamSection_12");
  EXPECT_EQ(section(12).GetDimensions()[0], 0.0);
  EXPECT_EQ(section(5).GetDimensions()[3], 0.4);
  EXPECT_EQ(section(20).GetName(), "tube");
  EXPECT_EQ(section(20).GetDimensions()[3], 50.0);
  EXPECT_EQ(section(20).GetDimensions()[4], 0.0);
  EXPECT_EQ(section(20).GetArea(), 5.0);
  EXPECT_EQ(section(20).GetIzz(), 7.0);
  EXPECT_EQ(section(20).GetPerimeter(), 8.5);
  const FemCoordSys& csys = *model.coordSystems.begin();
  EXPECT_EQ(csys.GetId(), 4);
  EXPECT_EQ(csys.XAxis(), (std::vector<double>{1, 0, 0}));
  EXPECT_EQ(csys.Origin(), (std::vector<double>{5, 6, 7}));
}

// A node sink (here a table of the caller's) takes the nodes in place of the
// model's table: the log, the checks after the read (undefined nodes of elements,
// group members) and the nodes kept (the first of each id, in id order) are those of
// a read into the model's table.
TEST(UnvReaderTest, ANodeSinkTakesTheNodesWithTheSameLogChecksAndResult) {
  const std::string nodes = Dataset(2411, {"3 0 0 11", "3.0 0.5 -0.0", "1 0 0 11", "1.0 1e300 2.5",
                                           "3 0 0 11", "9.0 9.0 9.0", "2 0 0 11", "2.0 -1.25 7.0"});
  const std::string group =
      Dataset(2477, {"5 0 0 0 0 0 0 3", "Top", "7 2 0 0 7 8 0 0", "8 1 0 0 0 0 0 0"});
  const std::vector<std::string> texts = {
      nodes + Dataset(2412, {"1 115 1 1 7 3", "1 2 3"}) + group,
      nodes + Dataset(2412, {"1 115 1 1 7 3", "1 7 3"}),
      nodes + Dataset(2412, {"1 115 1 1 7 3", "1 2 3", "2 115 1 1 7 2", "2 1"}),
      Dataset(2411, {"4 0 0 11", "1 2 3", "5 0 0 11"}),
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string logs[2], errors[2];
    int results[2];
    UnvModel models[2];
    FemNodeTable sink;
    for (int withSink = 0; withSink < 2; ++withSink) {
      UnvTest::LogCapture log;
      std::istringstream in(text);
      UnvReader reader;
      if (withSink) reader.SetNodeSink(&sink);
      results[withSink] = reader.ReadDatasets(in, models[withSink], 0, 0, 2);
      if (results[withSink] == 0) results[withSink] = reader.PostRead(models[withSink]);
      errors[withSink] = reader.GetError();
      logs[withSink] = log.Text();
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(errors[0], errors[1]);
    EXPECT_EQ(logs[0], logs[1]);
    EXPECT_TRUE(models[1].nodes.empty());
    ASSERT_EQ(models[0].nodes.size(), sink.size());
    auto expected = models[0].nodes.begin();
    for (const FemNode& node : sink) {
      EXPECT_EQ(node.GetId(), expected->GetId());
      const double got[3] = {node.GetX(), node.GetY(), node.GetZ()};
      const double want[3] = {expected->GetX(), expected->GetY(), expected->GetZ()};
      EXPECT_EQ(std::memcmp(got, want, sizeof got), 0) << node.GetId();
      ++expected;
    }
    EXPECT_EQ(models[0].groups.size(), models[1].groups.size());
  }
}
