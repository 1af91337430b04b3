// The orbit viewer's files, line by line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/orbit/OrbitDisplay.h"

namespace BrennVorn {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// What a writer puts into a file, split into lines.
template <class Write>
std::vector<std::string> Lines(Write write) {
  // The temporary file vanishes when it is closed, so nothing is left on disk. The rewind flushes
  // what was written and returns to the start; without it the reads would begin at the end of the
  // data. The writer must leave the stream open, because it is rewound, read and closed here.
  std::FILE* file = std::tmpfile();
  write(file);
  std::rewind(file);
  std::string text;
  // The pieces are joined before the text is split, so a line longer than the buffer's 511 usable
  // characters still ends up as one entry.
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, file)) text += buffer;
  std::fclose(file);
  std::vector<std::string> lines;
  std::istringstream in(text);
  // The newline that ends the text adds no empty entry, while empty lines in between are kept and
  // count in the index checks of the tests.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::vector<std::string> Datasets(const OrbitDisplay& display) {
  return Lines([&](std::FILE* f) { display.WriteUnvDatasets(f); });
}

// The lines of the dataset with that number line, without its frame.
std::vector<std::string> Dataset(const std::vector<std::string>& lines, const std::string& number) {
  // The same line opens and closes a dataset, so only the pair of it and the number marks a start.
  // Where one dataset ends and the next begins, two such lines follow each other and the second
  // one matches. The first match wins, and a missing dataset gives an empty body.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] == "    -1" && lines[i + 1] == number) {
      std::vector<std::string> body;
      for (std::size_t j = i + 2; j < lines.size() && lines[j] != "    -1"; ++j)
        body.push_back(lines[j]);
      return body;
    }
  }
  return {};
}

// Opening and closing lines look alike, so the flag flips at each one and a number is taken only
// when it opens. For "-1, 164, ..., -1, -1, 3054, ..., -1" the first opens, the second closes and
// the third opens again, which gives 164 and 3054. The loop stops before the last line, where no
// number could follow.
std::vector<std::string> DatasetNumbers(const std::vector<std::string>& lines) {
  std::vector<std::string> numbers;
  bool open = false;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i] != "    -1") continue;
    if (!open) numbers.push_back(lines[i + 1]);
    open = !open;
  }
  return numbers;
}

TEST(ViewerFiles, ControlDatasetCutsTheInformationPathTo80Characters) {
  OrbitDisplay display;
  const std::string path(85, 'p');
  EXPECT_THAT(
      Lines([&](std::FILE* f) { display.WriteControlDataset(f, 3, 1, path); }),
      ElementsAre(
          "    -1", "  0000", "     11000",
          "         3         1         0         0         0         0         0         0",
          std::string(80, 'p'), "    -1"));
  // Index 4 is the path line: the frame line, two header lines and the line of eight numbers come
  // before it. An empty path is replaced by a text, so the line is not left blank.
  EXPECT_THAT(Lines([&](std::FILE* f) { display.WriteControlDataset(f, 1, 0, ""); })[4],
              "no file specified");
}

TEST(ViewerFiles, OrbitFileWithoutModelHoldsUnitsAndOrbitOnly) {
  OrbitDisplay display;
  ViewerOrbitRecord orbit;
  orbit.number = 4;
  orbit.name = "A rather long orbit name that is not cut at eighty characters when written ok";
  orbit.I[5] = 7;  // no position block for this orbit type
  orbit.I[53] = 2;
  orbit.angularPositions = {10, 20};
  // Slot 60 is the last of twelve lines of five reals, so this value has to appear as the fifth
  // number of body[20].
  orbit.D[60] = 5400;
  orbit.elementsA = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  display.Orbits().push_back(orbit);
  const auto lines = Datasets(display);
  EXPECT_THAT(DatasetNumbers(lines), ElementsAre("   164", "  3054"));
  EXPECT_THAT(
      Dataset(lines, "   164"),
      ElementsAre("         5Meter (newton)         1",
                  "           1.0000000E+000           1.0000000E+000           1.0000000E+000",
                  "          -2.7314999E+002"));
  const auto body = Dataset(lines, "  3054");
  // Two lines for number and name, seven lines of eight integers, twelve lines of five reals and
  // three lines for list A make 24. The two angular positions add no line. A wrong size ends the
  // test here, before the fixed indexes below could run past the end.
  ASSERT_EQ(2u + 7 + 12 + 3, body.size());
  EXPECT_EQ("         4", body[0]);
  EXPECT_EQ(orbit.name, body[1]);
  EXPECT_EQ("         0         0         0         0         7         0         0         0",
            body[2]);
  EXPECT_EQ(" 0.0000000E+000 0.0000000E+000 0.0000000E+000 0.0000000E+000 5.4000000E+003",
            body[20]);
  // List A: its size, then eight ids to a line.
  EXPECT_THAT(
      std::vector<std::string>(body.begin() + 21, body.end()),
      ElementsAre(
          "         9",
          "         1         2         3         4         5         6         7         8",
          "         9"));
}

TEST(ViewerFiles, ElementsPutEightNodesToALineAndBeamsAZeroTriple) {
  OrbitDisplay display;
  // 0.5 and -1.25 are exact in binary but 0.1 is not, so its 17 digits, ending in 1, show that
  // coordinates are written in full double precision.
  display.Nodes().push_back({5, 0.5, -1.25, 0.1});
  ViewerElementRecord beam;
  beam.label = 10;
  beam.descriptor = 21;
  beam.nodes = {5, 6};
  ViewerElementRecord nine;
  // No descriptor is set for this element, and its record line is expected to show 94. Nine nodes
  // need a second line, and no zero triple comes before them as it does for the beam.
  nine.label = 11;
  nine.nodes = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  display.Elements() = {beam, nine};
  const auto lines = Datasets(display);
  EXPECT_THAT(DatasetNumbers(lines), ElementsAre("   164", "  3080", "  2411", "  2412"));
  EXPECT_THAT(
      Dataset(lines, "  2411"),
      ElementsAre("         5         0         0        11",
                  "  5.0000000000000000E-001 -1.2500000000000000E+000  1.0000000000000001E-001"));
  EXPECT_THAT(
      Dataset(lines, "  2412"),
      ElementsAre(
          "        10        21      1001        11         7         2", "         5         6",
          "         0         0         0",
          "        11        94      1001        11         7         9",
          "         1         2         3         4         5         6         7         8",
          "         9"));
  // There are no tables here, so the count in model[2] is 0 + 1.
  const auto model = Dataset(lines, "  3080");
  EXPECT_EQ("         1", model[2]);  // table records + 1
  EXPECT_EQ("         1         2         2", model[4]);
  EXPECT_EQ("         1         1         1", model[5]);
}

TEST(ViewerFiles, TablesAndArticulations) {
  OrbitDisplay display;
  ViewerTableRecord table;
  table.name = std::string(81, 'T');
  // The slots do not go to the file in index order: T[3], 67, is the second number of the line and
  // T[2], 20, the fourth.
  table.T[1] = 1;
  table.T[2] = 20;
  table.T[3] = 67;
  table.pairs = {{0, 0}, {1, 5.729577951308232}, {2, 10}};
  display.Tables().push_back(table);
  ViewerArticulationRecord joint;
  joint.number = 3;
  joint.I[4] = 2;
  joint.tableNumber = 1;
  // Sixteen ids fill exactly two lines of eight, the case in which a writer that breaks after each
  // eighth id could leave an empty line.
  for (int id = 1; id <= 16; ++id) joint.elements.push_back(id);
  display.Articulations().push_back(joint);
  const auto lines = Datasets(display);
  EXPECT_THAT(
      Dataset(lines, "  3048"),
      ElementsAre(
          "         1", std::string(80, 'T'),
          "         1        67         0        20         0         0         0         0",
          " 0.0000000E+000 1.0000000E+000 0.0000000E+000 0.0000000E+000 0.0000000E+000",
          "no function specified", "         3         2", " 0.0000000E+000 0.0000000E+000",
          " 1.0000000E+000 5.7295780E+000", " 2.0000000E+000 1.0000000E+001"));
  const auto articulation = Dataset(lines, "  2706");
  // Ten lines come first, the last of them the element count at index 9. The ids take 10 and 11,
  // and the table number takes 12, which makes 13.
  ASSERT_EQ(2u + 2 + 5 + 1 + 2 + 1, articulation.size());
  // The name ends in 1 although the joint's number is 3, so the suffix does not come from that
  // field.
  EXPECT_EQ("ARTICULATION1", articulation[1]);
  EXPECT_EQ("        16", articulation[9]);
  EXPECT_EQ("         9        10        11        12        13        14        15        16",
            articulation[11]);
  EXPECT_EQ("         1", articulation[12]);  // the table number follows, no empty line
}

TEST(ViewerFiles, DescriptorsOfTopologies) {
  struct Case {
    const char* name;
    int descriptor;
  } const cases[] = {{"LUMP", 161},
                     {"BEAM", 21},
                     {"DUCT", 21},
                     {"TRI3 Thin Shell", 91},
                     {"TRI6 Thin Shell", 92},
                     {"QUAD8 Thin Shell", 95},
                     {"QUAD4 Thin Shell", 94},
                     {"HEXA8", 94}};
  // The printed name tells which row failed, since several rows share a descriptor.
  for (const Case& c : cases) EXPECT_EQ(c.descriptor, FeDescriptorForTopology(c.name)) << c.name;
}

}  // namespace
}  // namespace BrennVorn
