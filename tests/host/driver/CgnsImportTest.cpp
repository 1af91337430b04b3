// CGNS files as a user imports them through vornhost, written in the test with the
// CGNS library: a file of a newer library from long paths and paths with blanks,
// blocks that touch, a grid of nodes only and sections that claim one element
// range.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"
#include "import_model/cgns/CgnsFixtures.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;


// Imports the file into a fresh host; the saved host afterwards.
std::string Import(const ScratchDirectory& dir, const std::string& file, Outcome& outcome) {
  const std::string saved = dir.File("saved.xml");
  outcome = dir.Run({"--save", saved, "import", "--type", "4", "--file", file},
                    CleanEnvironment({}));
  return ReadFile(saved);
}

// A folder below the scratch folder whose path is longer than 200 characters and
// one whose names hold blanks.
std::vector<std::string> Folders(const ScratchDirectory& dir) {
  const std::string longer = dir.File(std::string(120, 'l')) + "/" + std::string(100, 'm');
  const std::string blanks = dir.File("a folder with blanks") + "/and one more";
  for (const std::string& folder : {longer, blanks})
    std::filesystem::create_directories(folder);
  return {longer, blanks};
}

// A newer library's file is refused naming the file and both versions, from a path
// of more than 200 characters and from one with blanks: the host is left as it
// was and vornhost fails with status 1 (the library would have written the path
// past the room of its message and the process would have gone down). The real
// file of a newer library goes the same way when the shared files are there.
TEST(CgnsImportTest, NewerFilesAreRefusedFromLongPathsAndPathsWithBlanks) {
  ScratchDirectory dir;
  std::vector<std::pair<std::string, std::string>> sources;  // file, its own name
  cgnsfixture::Writer hdf5("newer-hdf5.cgns");
  cgnsfixture::Writer adf("newer-adf.cgns", CG_FILE_ADF);
  for (cgnsfixture::Writer* file : {&hdf5, &adf}) {
    file->Structured(file->Base(3), 3, {2, 2, 2}, "z");
    file->Close();
    const float version = 4.4f;
    cgnsfixture::Overwrite(file->Path(), "CGNSLibraryVersion", &version);
    sources.emplace_back(file->Path(), "newer file.cgns");
  }
  const std::string real = kData + "/../../../shared/real-files/cgnslib_vers-4400.cgns";
  if (std::filesystem::exists(real)) sources.emplace_back(real, "cgnslib_vers-4400.cgns");
  for (const std::string& folder : Folders(dir)) {
    for (const auto& source : sources) {
      const std::string path = folder + "/" + source.second;
      std::filesystem::copy_file(source.first, path,
                                 std::filesystem::copy_options::overwrite_existing);
      SCOPED_TRACE(path);
      const ImportAttempt attempt =
          AttemptImport(dir, kData + "/host/import/mapping.xml", "4", path);
      EXPECT_EQ(attempt.outcome.status, 1) << attempt.outcome.err;
      EXPECT_THAT(attempt.outcome.out,
                  HasSubstr("Error reading CGNS file " + path +
                            ": it was written by version 4.40 of the CGNS library; this import "
                            "reads files of versions up to 3.40\n"));
      EXPECT_THAT(attempt.outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
      ASSERT_FALSE(attempt.before.empty());
      EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
    }
  }
}

// Blocks of one base that touch share the nodes of their common face, so that the
// model conducts across it; the log says how many nodes were merged, between
// which zones. The file sits at a long path with blanks, which reads as any other.
TEST(CgnsImportTest, TouchingBlocksShareTheirFaceNodes) {
  ScratchDirectory dir;
  cgnsfixture::Writer file("blocks.cgns");
  const int b = file.Base(3);
  file.Structured(b, 3, {3, 3, 3}, "left");
  file.Structured(b, 3, {3, 3, 3}, "right", 2);
  file.Close();
  const std::string path = Folders(dir)[0] + "/two blocks.cgns";
  std::filesystem::copy_file(file.Path(), path);
  Outcome outcome;
  const std::string state = Import(dir, path, outcome);
  EXPECT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_THAT(outcome.out,
              HasSubstr("CGNS file " + path +
                        ": 9 nodes of zone right of base Base lie where nodes of zone left lie; "
                        "each is merged with the nearest of them\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 45\nNumber of elements read: 16\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n"));
  EXPECT_EQ(Count(state, "<node "), 45) << state;
  EXPECT_EQ(Count(state, "<element "), 16);
}

// What cannot be imported is named and counted, the rest arrives, and the import
// ends partial: a grid of nodes only, and a section whose element range runs into
// an earlier section's.
TEST(CgnsImportTest, WhatCannotBeImportedIsCountedAndTheRestArrives) {
  struct Case {
    const char* name;
    std::string warning;  // after "Warning: "
    int nodes;
    int elements;
  };
  ScratchDirectory dir;
  cgnsfixture::Writer flat("nodes-only.cgns");
  flat.Structured(flat.Base(2), 2, {4, 3}, "plate");
  flat.Close();
  cgnsfixture::Writer overlap("overlap.cgns");
  const int b = overlap.Base(3);
  const std::vector<double> xyz[3] = {{0, 1, 1, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}};
  const int z = overlap.Unstructured(b, xyz, 3, "z");
  overlap.Section(b, z, "first", CGNS_ENUMV(TRI_3), 1, 2, {1, 2, 3, 1, 3, 4});
  overlap.Section(b, z, "second", CGNS_ENUMV(QUAD_4), 2, 3, {1, 2, 3, 4, 4, 3, 2, 1});
  overlap.Close();
  const Case cases[] = {
      {flat.Path().c_str(),
       "6 face cells of two-dimensional structured zones in CGNS file " + flat.Path() +
           " were not imported\n",
       12, 0},
      {overlap.Path().c_str(),
       "1 elements of section second of zone z numbered within the element range of its section "
       "first in CGNS file " +
           overlap.Path() + " were not imported\n",
       4, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome outcome;
    const std::string state = Import(dir, c.name, outcome);
    // A partial import is no success for a tool.
    EXPECT_EQ(outcome.status, 1) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr("the import did not end without errors"));
    EXPECT_THAT(outcome.out, HasSubstr("Warning: " + c.warning));
    EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    EXPECT_EQ(Count(state, "<node "), c.nodes) << state;
    EXPECT_EQ(Count(state, "<element "), c.elements);
  }
}

}  // namespace
