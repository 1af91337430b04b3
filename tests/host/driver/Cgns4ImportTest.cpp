// CGNS files of library version 4 as a user imports them through vornhost, written
// in the test node by node as that version lays them out: 8-byte sizes and
// connectivity, sections of several element types with their start offsets, and
// the nodes such files hold beside the grid. The CGNS library this system reads
// other files with cannot open them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cgns/Cgns4Files.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"

namespace {

using cgnshosts::kHosts;
using cgnshosts::NodeAt;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::Count;
using vornhost_test::ImportAttempt;
using vornhost_test::kPartialLine;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// Two hexahedra side by side along x (12 vertices, 1 m apart), in metres.
const std::vector<double> kCube[3] = {{0, 1, 2, 0, 1, 2, 0, 1, 2, 0, 1, 2},
                                      {0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1},
                                      {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}};
const std::vector<std::int64_t> kHexa = {1, 2, 5, 4, 7, 8, 11, 10, 2, 3, 6, 5, 8, 9, 12, 11};
// A quadrilateral, a triangle and a bar in one MIXED section, as version 4 writes
// it, and the offsets where each starts.
const std::vector<std::int64_t> kMixed = {cgns4::kQuad4, 1, 2, 8, 7, cgns4::kTri3, 3, 6, 9,
                                          cgns4::kBar2,  1, 4};
const std::vector<std::int64_t> kMixedOffsets = {0, 5, 9, 12};

// A file of both sections and what a writer of version 4 puts beside them:
// units, a family, a reference state, boundary conditions, a solution.
void WriteGrid(cgns4::File& file, const std::vector<std::int64_t>& mixedOffsets) {
  const hid_t base = file.Base();
  file.Units(base, "Meter");
  const hid_t family = file.Node(base, "Wall", "Family_t", "MT");
  cgns4::File::Close(family);
  const hid_t state = file.Node(base, "ReferenceState", "ReferenceState_t", "MT");
  const double mach = 0.3;
  cgns4::File::Close(file.Node(state, "Mach", "DataArray_t", "R8", {1}, &mach));
  cgns4::File::Close(state);
  const hid_t zone = file.Unstructured(base, "Block", kCube, 2);
  file.Section(zone, "Hexa", cgns4::kHexa8, 1, 2, kHexa);
  file.PolySection(zone, "Skin", cgns4::kMixed, 3, 5, kMixed, mixedOffsets);
  const hid_t bcs = file.Node(zone, "ZoneBC", "ZoneBC_t", "MT");
  const hid_t bc = file.Node(bcs, "Inlet", "BC_t", "C1", {9}, "BCInflow");
  file.Integers(bc, "PointRange", "IndexRange_t", {3, 3});
  file.Text(bc, "GridLocation", "GridLocation_t", "FaceCenter");
  cgns4::File::Close(bc);
  cgns4::File::Close(bcs);
  const hid_t solution = file.Node(zone, "FlowSolution", "FlowSolution_t", "MT");
  cgns4::File::Close(file.Node(solution, "Density", "DataArray_t", "R8", {12}, kCube[0].data()));
  cgns4::File::Close(solution);
  file.Text(zone, "FamilyName", "FamilyName_t", "Wall");
  cgns4::File::Close(zone);
  cgns4::File::Close(base);
}

// A file of version 4 arrives whole, in either kind of host, its lengths in the
// units it declares: the nodes it adds beside the grid are passed over as the
// import passes them over in older files.
TEST(Cgns4ImportTest, FilesOfVersion4ArriveWholeInTheirUnits) {
  ScratchDirectory dir;
  cgns4::File file(dir.File("version 4.cgns"));
  WriteGrid(file, kMixedOffsets);
  file.Finish();
  ASSERT_TRUE(file.Ok());
  for (const auto& host : kHosts) {
    SCOPED_TRACE(host.name);
    Outcome outcome;
    const std::string state = cgnshosts::ImportIn(dir, host, file.Path(), outcome);
    EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 12\nNumber of elements read: 5\n"));
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
    EXPECT_EQ(Count(state, "<node "), 12) << state;
    EXPECT_EQ(Count(state, "<element "), 5);
    const std::vector<double> far = NodeAt(state, 12);
    ASSERT_EQ(far.size(), 3u) << state;
    EXPECT_NEAR(far[0], 2 * host.perMetre, 1e-9 * host.perMetre);
    EXPECT_NEAR(far[1], host.perMetre, 1e-9 * host.perMetre);
    EXPECT_NEAR(far[2], host.perMetre, 1e-9 * host.perMetre);
  }
}

// Polyhedra (NGON_n and NFACE_n sections, which the host has no elements for) and
// the connections between zones the file declares are named and counted, the rest
// arrives, and the import ends partial.
TEST(Cgns4ImportTest, PolyhedraAndDeclaredConnectionsAreCountedAndTheRestArrives) {
  ScratchDirectory dir;
  cgns4::File file(dir.File("poly.cgns"), 4.5f);
  WriteGrid(file, kMixedOffsets);
  const hid_t base = H5Gopen2(file.Root(), "Base", H5P_DEFAULT);
  const hid_t zone = H5Gopen2(base, "Block", H5P_DEFAULT);
  // The two hexahedra's shared face and one other, then the first hexahedron as
  // the faces it is bounded by (only two of them here).
  file.PolySection(zone, "Faces", cgns4::kNgon, 6, 7, {2, 5, 11, 8, 1, 2, 5, 4}, {0, 4, 8});
  file.PolySection(zone, "Cells", cgns4::kNface, 8, 8, {6, 7}, {0, 2});
  const hid_t connections = file.Node(zone, "ZoneGridConnectivity", "ZoneGridConnectivity_t", "MT");
  const hid_t oneToOne = file.Node(connections, "Self", "GridConnectivity1to1_t", "C1", {5}, "Block");
  cgns4::File::Close(oneToOne);
  cgns4::File::Close(connections);
  H5Gclose(zone);
  H5Gclose(base);
  file.Finish();
  ASSERT_TRUE(file.Ok());
  Outcome outcome;
  const std::string state = cgnshosts::ImportIn(dir, kHosts[0], file.Path(), outcome);
  EXPECT_EQ(outcome.status, 1) << outcome.err;
  for (const char* warning :
       {"Warning: 2 elements of type NGON_n in CGNS file ",
        "Warning: 1 elements of type NFACE_n in CGNS file ",
        "Warning: 1 connections between zones declared in a file of CGNS library version 4 (not "
        "read; the zones are joined where their vertices meet) in CGNS file "})
    EXPECT_THAT(outcome.out, HasSubstr(warning));
  EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  EXPECT_EQ(Count(state, "<node "), 12) << state;
  EXPECT_EQ(Count(state, "<element "), 5);
}

// What the import cannot read of a file of version 4 is named, the host is left
// as it was and vornhost fails: a MIXED section without the offsets version 4
// writes, offsets that disagree with the element types, a file of a later major
// version.
TEST(Cgns4ImportTest, WhatCannotBeReadIsNamed) {
  struct Case {
    const char* name;
    float version;
    std::vector<std::int64_t> offsets;
    const char* error;
  };
  const Case cases[] = {
      {"no offsets", 4.2f, {},
       ": it was written by version 4.20 of the CGNS library, whose files this import reads "
       "without the library, and section Skin of type MIXED has no ElementStartOffset array of "
       "an offset per element and one more\n"},
      {"offsets of a triangle", 4.2f, {0, 4, 8, 11},
       ": the connectivity of section 2 of zone 1 of base 1: the ElementStartOffset array of the "
       "mixed section gives element 3 (of type QUAD_4) 4 entries, not the 5 of its type\n"},
      {"version 5", 5.0f, kMixedOffsets,
       ": it was written by version 5.00 of the CGNS library; this import reads HDF5 files of "
       "versions up to 4.x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDirectory dir;
    cgns4::File file(dir.File("refused.cgns"), c.version);
    WriteGrid(file, c.offsets);
    file.Finish();
    ASSERT_TRUE(file.Ok());
    const ImportAttempt attempt =
        AttemptImport(dir, kData + "/host/import/mapping.xml", "4", file.Path());
    EXPECT_EQ(attempt.outcome.status, 1) << attempt.outcome.err;
    EXPECT_THAT(attempt.outcome.out,
                HasSubstr("Error reading CGNS file " + file.Path() + c.error));
    EXPECT_THAT(attempt.outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
    ASSERT_FALSE(attempt.before.empty());
    EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
  }
}

}  // namespace
