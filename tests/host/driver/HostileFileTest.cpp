// Files made to hurt the host, and files that are not files, as a user imports them
// through vornhost: damaged copies of a CGNS file of many kinds of nodes (texts
// longer than the CGNS library's room on nodes anywhere in the tree), a FIFO, a
// folder and a device, and numbers that are finite in the file's unit but not in the
// host's. Each is refused at once, named, with status 1 and the host as it was. A
// sound ADF file of the later header layout imports whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/VornhostRunner.h"
#include "cgns/CgnsDamage.h"

namespace {

using ::testing::HasSubstr;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;
const std::string kState = kData + "/host/import/mapping.xml";

// How a case's file is made in the scratch folder: true when it could be.
using Maker = std::function<bool(const std::string& path)>;

// The rich file in HDF5 with one attribute of one node lengthened.
Maker LongAttribute(const std::string& node, const char* attribute, std::size_t length) {
  return [=](const std::string& path) {
    return cgnsdamage::WriteRichFile(path, CG_FILE_HDF5) &&
           cgnsdamage::LengthenAttribute(path, node, attribute, length);
  };
}

// The rich file in ADF with bytes of the headers of the nodes of that name replaced.
Maker PatchedAdf(const std::string& node, std::size_t offset, const std::string& text,
                 std::size_t length) {
  return [=](const std::string& path) {
    return cgnsdamage::WriteRichFile(path, CG_FILE_ADF) &&
           cgnsdamage::PatchAdfNodes(path, node, offset, text, length);
  };
}

// A copy of an input the fuzzing of the CGNS reader found.
Maker FuzzFind(const std::string& name) {
  return [=](const std::string& path) {
    std::error_code error;
    return std::filesystem::copy_file(kData + "/../../fuzz/crashes/cgns_reader/" + name, path,
                                      error);
  };
}

std::string RefusedCgns(const std::string& path, const std::string& why) {
  return "Error reading CGNS file " + path + ": " + why + "\n";
}

struct Case {
  const char* name;
  const char* type;  // the import's file type
  Maker make;
  // What the log says, made from the file's path.
  std::function<std::string(const std::string&)> says;
};

std::vector<Case> Cases() {
  const std::string longer =
      "holds a text longer than the 32 characters the CGNS library reads "
      "it into, or without an end";
  return {
      {"label of a field of a flow solution", "4",
       LongAttribute("/Base/Zone 1/FlowSolution/Pressure", "label", 200),
       [=](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 attribute \"label\" of the node "
                            "/Base/Zone 1/FlowSolution/Pressure " +
                                longer);
       }},
      {"label of a reference state", "4", LongAttribute("/Base/ReferenceState", "label", 200),
       [=](const std::string& path) {
         return RefusedCgns(
             path, "the HDF5 attribute \"label\" of the node /Base/ReferenceState " + longer);
       }},
      {"label of a zone's boundary conditions", "4",
       LongAttribute("/Base/Zone 2/ZoneBC", "label", 200),
       [=](const std::string& path) {
         return RefusedCgns(
             path, "the HDF5 attribute \"label\" of the node /Base/Zone 2/ZoneBC " + longer);
       }},
      {"name of a coordinate", "4",
       LongAttribute("/Base/Zone 1/GridCoordinates/CoordinateX", "name", 200),
       [=](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 attribute \"name\" of the node "
                            "/Base/Zone 1/GridCoordinates/CoordinateX " +
                                longer);
       }},
      {"name of a family", "4", LongAttribute("/Base/Wall", "name", 33),
       [=](const std::string& path) {
         return RefusedCgns(path, "the HDF5 attribute \"name\" of the node /Base/Wall " + longer);
       }},
      {"data type of a section", "4", LongAttribute("/Base/Zone 3/tets", "type", 3),
       [=](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 attribute \"type\" of the node /Base/Zone 3/tets "
                            "holds a text longer than the 2 characters the CGNS library "
                            "reads it into, or without an end");
       }},
      {"path of a link", "4",
       [](const std::string& path) {
         return cgnsdamage::WriteRichFile(path, CG_FILE_HDF5) &&
                cgnsdamage::LengthenLinkText(path, "/Base/Notes/MachLink", " path", 5000);
       },
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 dataset \"path\" of the link /Base/Notes/MachLink "
                            "holds a text longer than the 4096 characters the CGNS library "
                            "reads it into, or without an end");
       }},
      {"ADF data type of a coordinate", "4", PatchedAdf("CoordinateX", 96, "R8R8R8R8", 32),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the ADF node named CoordinateX holds a data type of 8 "
                            "characters, more than the 2 the CGNS library reads");
       }},
      {"ADF link text", "4", PatchedAdf("MachLink", 130, "00002000", 8),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the ADF link named MachLink holds a text longer than the "
                            "1024 characters the CGNS library reads it into");
       }},
      {"ADF header of an unknown layout", "4",
       [](const std::string& path) {
         if (!cgnsdamage::WriteRichFile(path, CG_FILE_ADF)) return false;
         std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
         file.seekp(25);
         return static_cast<bool>(file.put('Q'));
       },
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the ADF header is of layout 'Q' (\"ADF Database Version "
                            "Q02011\"), which this import does not know");
       }},
      {"CGNS vertex beyond the host's range", "4",
       [](const std::string& path) { return cgnsdamage::WriteRichFile(path, CG_FILE_HDF5, 1e306); },
       [](const std::string&) {
         return std::string(
             "Error: node 1 at (1e+306, 0, 0) lies beyond the range of the "
             "numbers Vorn holds in its length unit\n");
       }},
      {"universal-file node beyond the host's range", "0",
       [](const std::string& path) {
         std::ofstream out(path);
         out << "    -1\n  2411\n         1         0         0        11\n"
                "   1.0000000000000000E+306   0.0000000000000000E+00   0.0000000000000000E+00\n"
                "         2         0         0        11\n"
                "   1.0000000000000000E+00   0.0000000000000000E+00   0.0000000000000000E+00\n"
                "    -1\n";
         return static_cast<bool>(out);
       },
       [](const std::string&) {
         return std::string(
             "Error: node 1 at (1e+306, 0, 0) lies beyond the range of the "
             "numbers Vorn holds in its length unit\n");
       }},
      {"FIFO given as a CGNS file", "4",
       [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
       [](const std::string& path) {
         return "Error: " + path + " is a FIFO, not a regular file; nothing was imported\n";
       }},
      {"FIFO given as a universal file", "0",
       [](const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; },
       [](const std::string& path) {
         return "Error: " + path + " is a FIFO, not a regular file; nothing was imported\n";
       }},
      // Inputs the fuzzing of the reader found, on which the HDF5 library would take
      // room for what the file cannot hold, or free what it never made.
      {"HDF5 object header larger than the file", "4",
       FuzzFind("hdf5-object-header-larger-than-the-file"),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 link /Base leads to an HDF5 object whose header declares "
                            "21137011532365872 bytes, more than the 18296 the file holds there");
       }},
      {"HDF5 object continuation past the file", "4",
       FuzzFind("hdf5-object-continuation-past-the-file"),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 link /CGNSLibraryVersion leads to an HDF5 object whose "
                            "header declares 34359738520 bytes, more than the 21808 the file "
                            "holds there");
       }},
      {"HDF5 link message that does not decode", "4",
       FuzzFind("hdf5-link-message-that-does-not-decode"),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the HDF5 link /Base leads to an HDF5 object that holds a link "
                            "message that does not decode");
       }},
      {"HDF5 root link message that does not decode", "4",
       FuzzFind("hdf5-root-link-message-that-does-not-decode"),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the file's root group is an HDF5 object that holds a link message "
                            "that does not decode");
       }},
      {"HDF5 root header larger than the file", "4",
       FuzzFind("hdf5-root-header-larger-than-the-file"),
       [](const std::string& path) {
         return RefusedCgns(path,
                            "the file's root group is an HDF5 object whose header declares "
                            "1152921504606847048 bytes, more than the 50455 the file holds "
                            "there");
       }},
      {"folder given as a solver XML file", "3",
       [](const std::string& path) { return std::filesystem::create_directory(path); },
       [](const std::string& path) {
         return "Error: " + path + " is a directory, not a regular file; nothing was imported\n";
       }},
  };
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class HostileFileCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(HostileFileCaseTest, EachIsRefusedAtOnceNamedAndTheHostIsLeftAsItWas) {
  const Case& c = GetParam();
  ScratchDirectory dir;
  // The host as loaded, saved by a command that changes nothing: what the refused
  // import must leave.
  const std::vector<std::string> environment = CleanEnvironment({});
  const std::string saved = dir.File("saved.xml");
  dir.Run({"--state", kState, "--save", saved, "version"}, environment);
  const std::string before = ReadFile(saved);
  ASSERT_FALSE(before.empty());
  const std::string path = dir.File("case.input");
  ASSERT_TRUE(c.make(path));
  std::remove(saved.c_str());
  const Outcome outcome =
      dir.Run({"--state", kState, "--save", saved, "import", "--type", c.type, "--file", path},
              environment);
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr(c.says(path)));
  EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
  EXPECT_TRUE(ModelOf(ReadFile(saved)) == before) << ReadFile(saved);
}

INSTANTIATE_TEST_SUITE_P(Each, HostileFileCaseTest, ::testing::ValuesIn(Cases()));

// A character device goes the same way.
TEST(HostileFileTest, ACharacterDeviceIsRefusedAtOnceNamed) {
  ScratchDirectory dir;
  const Outcome device =
      dir.Run({"import", "--type", "4", "--file", "/dev/null"}, CleanEnvironment({}));
  EXPECT_EQ(device.status, 1);
  EXPECT_THAT(device.out, HasSubstr("Error: /dev/null is a character device, not a regular file; "
                                    "nothing was imported\n"));
}

// The rich file, sound, imports whole, as HDF5, as ADF of the layout the library
// writes and as ADF of the later layout it only reads.
TEST(HostileFileTest, TheSoundFileImportsWholeInEveryLayout) {
  ScratchDirectory dir;
  const std::string hdf5 = dir.File("rich.cgns");
  const std::string adf = dir.File("rich-adf.cgns");
  const std::string adfB = dir.File("rich-adf-b.cgns");
  ASSERT_TRUE(cgnsdamage::WriteRichFile(hdf5, CG_FILE_HDF5));
  ASSERT_TRUE(cgnsdamage::WriteRichFile(adf, CG_FILE_ADF));
  ASSERT_TRUE(cgnsdamage::CopyToAdfLayoutB(adf, adfB));
  std::ifstream head(adfB, std::ios::binary);
  std::string what(32, '\0');
  head.read(&what[0], 32);
  ASSERT_EQ(what.substr(4, 27), "ADF Database Version B02012");
  for (const std::string& path : {hdf5, adf, adfB}) {
    SCOPED_TRACE(path);
    const ImportAttempt attempt = AttemptImport(dir, kState, "4", path);
    EXPECT_EQ(attempt.outcome.status, 0) << attempt.outcome.out << attempt.outcome.err;
    EXPECT_THAT(attempt.outcome.out, HasSubstr("Number of nodes read: 20\n"));
    EXPECT_THAT(attempt.outcome.out, HasSubstr("Number of elements read: 3\n"));
    EXPECT_EQ(Count(attempt.after, "<node ") - Count(attempt.before, "<node "), 20);
  }
}

// A damaged file renamed over the one being imported once the import has opened and
// checked it never reaches the CGNS library: an ADF file is read as it was checked,
// but what was read is not sent, the file's name now leading to another; an HDF5
// file, which its library opens only by a name, is refused, named.
TEST(HostileFileTest, AFileRenamedOverTheCheckedOneIsNotRead) {
  ScratchDirectory dir;
  for (const int type : {CG_FILE_ADF, CG_FILE_HDF5}) {
    SCOPED_TRACE(type);
    const std::string path = dir.File("model.cgns");
    const std::string damaged = dir.File("damaged.cgns");
    ASSERT_TRUE(cgnsdamage::WriteRichFile(path, type));
    ASSERT_TRUE(cgnsdamage::WriteRichFile(damaged, CG_FILE_HDF5));
    ASSERT_TRUE(cgnsdamage::LengthenAttribute(damaged, "/Base/Zone 1/FlowSolution/Pressure",
                                              "label", 200));
    // The import opens the file once for what it is; its reader program opens it
    // to check and read it, and the damaged file takes its name right after that.
    const Outcome outcome =
        dir.Run({"--state", kState, "import", "--type", "4", "--file", path},
                CleanEnvironment({"LD_PRELOAD=" SWAP_AFTER_OPEN_PATH, "SWAP_PATH=" + path,
                                  "SWAP_FROM=" + damaged, "SWAP_IN=brenn_cgns_reader",
                                  "SWAP_AFTER_OPENS=1",
                                  vornhost_test::AsanOptionsForPreload()}));
    EXPECT_FALSE(std::filesystem::exists(damaged));  // it was renamed over the name
    if (type == CG_FILE_ADF) {
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 20\n"));
      EXPECT_THAT(outcome.out, HasSubstr("Error: the file " + path +
                                         " was removed, or another was put in its place, while "
                                         "it was being read; nothing was sent to Vorn\n"));
    } else {
      EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out,
                  HasSubstr("Error reading CGNS file " + path +
                            ": the file was removed, or another was put in its place, while it "
                            "was being read\n"));
    }
  }
}

}  // namespace
