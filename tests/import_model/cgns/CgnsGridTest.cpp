/*
 * Checks ReadCgnsGrid by writing small CGNS files, reading them back into a RecordingSink and
 * comparing the recorded nodes, elements, unit code and log text with values worked out by hand.
 * Where a Writer makes the file, it is closed before the read, so that the library has finished it
 * on disk. Node and element numbers start at 1 and run on from zone to zone, which is why the
 * expected connectivity of a second zone is shifted. The last two tests call the helpers for type
 * codes and node lists directly, without a file.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "import_model/LogCapture.h"
#include "import_model/cgns/CgnsFixtures.h"
#include "import_model/cgns/CgnsGrid.h"
#include "import_model/model/ElementStore.h"

namespace BrennVorn {
namespace {

using cgnsfixture::RecordingSink;
using cgnsfixture::Writer;

// Starts the unit code at -1, a value no test here expects, so a caller that passes unitSystem can
// tell whether the reader stored one. The code is copied out even when the read fails.
int Read(const std::string& path, RecordingSink& sink, int* unitSystem = nullptr) {
  int units = -1;
  const int result = ReadCgnsGrid(path, sink, units);
  if (unitSystem) *unitSystem = units;
  return result;
}

TEST(CgnsGridTest, StructuredZonesNumberNodesAndHexahedraAcrossZones) {
  Writer file("structured.cgns");
  const int b = file.Base(3);
  file.Structured(b, 3, {3, 2, 2}, "first");
  file.Structured(b, 3, {2, 2, 2}, "second");
  file.Close();

  RecordingSink sink;
  ASSERT_EQ(Read(file.Path(), sink), 0);
  // The zones have 3 x 2 x 2 = 12 and 2 x 2 x 2 = 8 vertices, 20 in all; they hold 2 cells and 1
  // cell, hence the 3 elements below.
  ASSERT_EQ(sink.nodes.size(), 20u);
  EXPECT_EQ(sink.nodes[4].id, 5);
  EXPECT_EQ(sink.nodes[4].x, 1.0);  // vertex (1, 1, 0)
  EXPECT_EQ(sink.nodes[4].y, 1.0);
  ASSERT_EQ(sink.elements.size(), 3u);
  // The first index runs fastest, so a row is 3 ids and a layer is 6. The first cell goes round
  // its lower face as 1, 2, 5, 4, and its upper face is the same ids plus 6.
  EXPECT_EQ(sink.elements[0].nodes, (std::vector<int>{1, 2, 5, 4, 7, 8, 11, 10}));
  EXPECT_EQ(sink.elements[0].code, kHexa8);
  EXPECT_EQ(sink.elements[0].collector, "first");
  EXPECT_EQ(sink.elements[1].nodes, (std::vector<int>{2, 3, 6, 5, 8, 9, 12, 11}));
  // Numbering carries on after the first zone's 12 nodes and 2 elements: local vertices 1, 2, 4, 3
  // become 13, 14, 16, 15, and the cell becomes element 3.
  EXPECT_EQ(sink.elements[2].id, 3);
  EXPECT_EQ(sink.elements[2].collector, "second");
  EXPECT_EQ(sink.elements[2].nodes, (std::vector<int>{13, 14, 16, 15, 17, 18, 20, 19}));
}

// The 3 x 3 vertices arrive as 9 nodes, but their 4 cells are not turned into quads. The empty log
// shows that this counts as a normal read, without a warning.
TEST(CgnsGridTest, TwoDimensionalStructuredZoneGivesNodesOnly) {
  Writer file("structured2d.cgns");
  file.Structured(file.Base(2), 2, {3, 3}, "plate");
  file.Close();
  LogCapture log;
  RecordingSink sink;
  ASSERT_EQ(Read(file.Path(), sink), 0);
  EXPECT_EQ(sink.nodes.size(), 9u);
  EXPECT_TRUE(sink.elements.empty());
  EXPECT_EQ(log.Text(), "");
}

// Two unstructured zones: the second one's connectivity goes through its vertex map.
TEST(CgnsGridTest, UnstructuredSectionsTranslateVerticesAndSkipUnsupportedTypes) {
  Writer file("unstructured.cgns");
  const int b = file.Base(3);
  const std::vector<double> xyz[3] = {{0, 1, 0, 0, 1}, {0, 0, 1, 0, 1}, {0, 0, 0, 1, 1}};
  const int z1 = file.Unstructured(b, xyz, 1, "one");
  file.Section(b, z1, "tets1", CGNS_ENUMV(TETRA_4), 1, 1, {1, 2, 3, 4});
  const int z2 = file.Unstructured(b, xyz, 2, "two");
  file.Section(b, z2, "tets", CGNS_ENUMV(TETRA_4), 1, 2, {1, 2, 3, 4, 2, 3, 4, 5});
  // QUAD_9 has no element code. In a section of a single type that only drops the section's
  // elements: the read still returns 0 and the bars after it still arrive.
  file.Section(b, z2, "nine", CGNS_ENUMV(QUAD_9), 3, 3, {1, 2, 3, 4, 5, 1, 2, 3, 4});
  file.Section(b, z2, "bars", CGNS_ENUMV(BAR_3), 4, 4, {1, 2, 3});
  file.Close();

  RecordingSink sink;
  ASSERT_EQ(Read(file.Path(), sink), 0);
  EXPECT_EQ(sink.nodes.size(), 10u);
  ASSERT_EQ(sink.elements.size(), 4u);
  EXPECT_EQ(sink.elements[1].collector, "tets");
  EXPECT_EQ(sink.elements[1].code, kTet4);
  EXPECT_EQ(sink.elements[1].id, 2);
  // The first zone holds 5 nodes, so vertex 1 of this zone is node 6: tetrahedron 1 2 3 4 becomes
  // 6 7 8 9, and 2 3 4 5 becomes 7 8 9 10.
  EXPECT_EQ(sink.elements[1].nodes, (std::vector<int>{6, 7, 8, 9}));
  EXPECT_EQ(sink.elements[2].nodes, (std::vector<int>{7, 8, 9, 10}));
  EXPECT_EQ(sink.elements[3].code, kBeam);  // BAR_3 keeps its three nodes
  EXPECT_EQ(sink.elements[3].nodes, (std::vector<int>{6, 7, 8}));
}

TEST(CgnsGridTest, MixedSectionsCreateEachElementByItsOwnType) {
  const std::vector<double> xyz[3] = {{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  {
    Writer file("mixed.cgns");
    const int b = file.Base(2);
    const int z = file.Unstructured(b, xyz, 2, "z");
    // Each entry of a mixed section begins with its type, so it takes one value more than it has
    // nodes. The triangle ends at offset 1 + 3 = 4 and the quad at 4 + 1 + 4 = 9.
    file.Mixed(b, z, "shells", 1, 2, {CGNS_ENUMV(TRI_3), 1, 2, 3, CGNS_ENUMV(QUAD_4), 1, 2, 3, 4},
               {0, 4, 9});
    file.Close();
    RecordingSink sink;
    ASSERT_EQ(Read(file.Path(), sink), 0);
    ASSERT_EQ(sink.elements.size(), 2u);
    EXPECT_EQ(sink.elements[0].code, kTri3);
    EXPECT_EQ(sink.elements[0].nodes, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(sink.elements[1].code, kQuad4);
    EXPECT_EQ(sink.elements[1].collector, "shells");
  }
  {
    Writer file("mixed9.cgns");
    const int b = file.Base(2);
    const int z = file.Unstructured(b, xyz, 1, "z");
    file.Mixed(b, z, "nine", 1, 1, {CGNS_ENUMV(QUAD_9), 1, 2, 3, 4, 1, 2, 3, 4, 1}, {0, 10});
    file.Close();
    LogCapture log;
    RecordingSink sink;
    // Unlike a section made up of QUAD_9 alone, which is skipped, an unsupported type inside a
    // mixed section fails the whole read. The 9 in the message is the library's enum value for
    // QUAD_9.
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_EQ(log.Text(), "Error, unknown elem type 9\n");
  }
}

TEST(CgnsGridTest, LengthUnitOfTheFirstBasePicksTheUnitSystem) {
  const std::pair<CGNS_ENUMT(LengthUnits_t), int> cases[] = {{CGNS_ENUMV(Inch), 6},
                                                             {CGNS_ENUMV(Meter), 0},
                                                             {CGNS_ENUMV(Foot), 1},
                                                             {CGNS_ENUMV(Centimeter), 5},
                                                             {CGNS_ENUMV(Millimeter), 4}};
  for (const auto& c : cases) {
    Writer file("units.cgns");
    const int b = file.Base(2);
    file.Units(b, c.first);
    file.Structured(b, 2, {2, 2}, "z");
    file.Close();
    RecordingSink sink;
    int units = -1;
    ASSERT_EQ(Read(file.Path(), sink, &units), 0);
    EXPECT_EQ(units, c.second) << c.first;
  }
  Writer file("nounits.cgns");
  file.Structured(file.Base(2), 2, {2, 2}, "z");
  file.Close();
  RecordingSink sink;
  int units = -1;
  ASSERT_EQ(Read(file.Path(), sink, &units), 0);
  // A base without units gives the same code as millimetres.
  EXPECT_EQ(units, 4);
}

TEST(CgnsGridTest, BadFilesEndInAnErrorInTheLog) {
  // One sink serves all three failures, so the check at the end shows that none of them delivered
  // a node.
  RecordingSink sink;
  {
    LogCapture log;
    EXPECT_EQ(Read(::testing::TempDir() + "no-such-file.cgns", sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file: "), std::string::npos);
  }
  {
    const std::string path = ::testing::TempDir() + std::to_string(getpid()) + "_garbage.cgns";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is read.
    std::ofstream(path) << "this is not a CGNS file\n";
    LogCapture log;
    EXPECT_EQ(Read(path, sink), 1);
    EXPECT_NE(log.Text().find("Error reading CGNS file: "), std::string::npos);
    std::remove(path.c_str());
  }
  {
    Writer file("twocoords.cgns");
    const std::vector<double> xyz[3] = {{0, 1}, {0, 1}, {0, 1}};
    file.Unstructured(file.Base(3), xyz, 1, "z", 2);
    file.Close();
    LogCapture log;
    EXPECT_EQ(Read(file.Path(), sink), 1);
    EXPECT_EQ(log.Text(), "Error, nb of coords isn't 3\n");
  }
  EXPECT_TRUE(sink.nodes.empty());
}

// Code 0 marks a type with no element code of its own. MIXED is among them, although such sections
// are read, because their entries carry their own types. BAR_2 and BAR_3 share code 2, so only the
// node list tells them apart.
TEST(CgnsGridTest, ElementTypeCodes) {
  const std::pair<CGNS_ENUMT(ElementType_t), int> cases[] = {
      {CGNS_ENUMV(NODE), 1},      {CGNS_ENUMV(BAR_2), 2},          {CGNS_ENUMV(BAR_3), 2},
      {CGNS_ENUMV(TRI_3), 6},     {CGNS_ENUMV(TRI_6), 7},          {CGNS_ENUMV(QUAD_4), 4},
      {CGNS_ENUMV(QUAD_8), 5},    {CGNS_ENUMV(TETRA_4), 8},        {CGNS_ENUMV(TETRA_10), 9},
      {CGNS_ENUMV(PYRA_5), 14},   {CGNS_ENUMV(PYRA_14), 15},       {CGNS_ENUMV(PENTA_6), 10},
      {CGNS_ENUMV(PENTA_15), 11}, {CGNS_ENUMV(HEXA_8), 12},        {CGNS_ENUMV(HEXA_20), 13},
      {CGNS_ENUMV(QUAD_9), 0},    {CGNS_ENUMV(HEXA_27), 0},        {CGNS_ENUMV(MIXED), 0},
      {CGNS_ENUMV(NGON_n), 0},    {CGNS_ENUMV(ElementTypeNull), 0}};
  for (const auto& c : cases) EXPECT_EQ(CgnsElementTypeToCode(c.first), c.second) << c.first;
}

TEST(CgnsGridTest, CollectNodeIdsStopsAtTheEndAndKeepsUnmappedEntries) {
  const std::vector<int> map = {0, 11, 12, 13};  // vertices 1..3
  std::vector<int> out = {99};
  // Starting at index 1 leaves three entries, fewer than the 5 reaches for. The 7 lies outside the
  // map and stays as it is, while 3 and 2 become 13 and 12. The old 99 must go, as the output is
  // replaced, not appended to.
  CollectCgnsNodeIds({1, 7, 3, 2}, 1, 5, out, map);
  EXPECT_EQ(out, (std::vector<int>{7, 13, 12}));
  // A start beyond the end of the list is no error; it leaves the output empty, clearing what the
  // first call put there.
  CollectCgnsNodeIds({1, 2}, 5, 2, out, map);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace BrennVorn
