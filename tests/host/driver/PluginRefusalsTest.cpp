// What the plug-in refuses, as a user meets it through vornhost: an import
// file that does not open, an import whose log cannot be written, a
// radiation export of a model that holds nothing the format can write. Each
// fails the command with a message that names the file and the reason, and
// writes nothing besides what the command names.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/host/driver/CaseNames.h"
#include "tests/host/driver/TroubledFolders.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::UnorderedElementsAreArray;
using vornhost_test::CleanEnvironment;
using vornhost_test::ClosedFolder;
using vornhost_test::kOtherUser;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::PlantLink;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;
using vornhost_test::SmallFolder;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";
// The host the imports start from, and a file every import type but the
// radiation ones reads whole.
const std::string kImportState = kData + "import/mapping.xml";
const std::string kUniversalFile = kData + "import/block.unv";

// The names in a folder, without the runner's output files.
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".out", 0) != 0 && name.rfind(".err", 0) != 0) names.push_back(name);
  }
  return names;
}

// An import through vornhost, run in `workingDirectory` (dir by default), with
// the host saved into dir just before it (by a command that changes nothing)
// and after it.
struct Attempt {
  Outcome outcome;
  std::string before;
  std::string after;
};

Attempt Import(const ScratchDirectory& dir, const std::vector<std::string>& options,
               const std::string& workingDirectory = "") {
  const std::vector<std::string> environment = CleanEnvironment({});
  const std::string before = dir.File("before.xml");
  const std::string after = dir.File("after.xml");
  dir.Run({"--state", kImportState, "--save", before, "version"}, environment);
  std::vector<std::string> arguments = {"--state", kImportState, "--save", after, "import"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  Attempt attempt;
  attempt.outcome = dir.Run(arguments, environment, workingDirectory);
  attempt.before = ReadFile(before);
  attempt.after = ReadFile(after);
  return attempt;
}

// A file of every import type that does not exist, and one that is a
// folder: the import log names it with the reason, nothing reaches the host
// and nothing is written but the log.
struct UnopenedCase {
  const char* type;
  const char* radType;  // for type 6
  const char* name;
  // The import log's words on the missing file: before and after its path.
  const char* before;
  const char* after;
};
const UnopenedCase kUnopenedCases[] = {
    // The reader's text, then the system's own closing line.
    {"0", "", "model.unv", "",
     ": File cannot be opened: No such file or directory\n\nError reading file\n"},
    {"2", "", "model.inp", "Error opening file ", ": No such file or directory\n"},
    {"3", "", "model.xml", "Error:  cannot open file ", ": No such file or directory\n"},
    {"4", "", "model.cgns", "Error reading CGNS file ",
     ": the file cannot be opened: No such file or directory\n"},
    {"5", "", "model.p3d", "Error opening file ", ": No such file or directory\n"},
    {"6", "TSS", "model.tss", "Error opening file ", ": No such file or directory\n"},
    {"6", "ESARAD", "model.esa", "Error opening file ", ": No such file or directory\n"},
    {"6", "Thermica", "model.thm", "Cannot open ", ": No such file or directory\n"},
};

void PrintTo(const UnopenedCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class PluginRefusalsUnopenedTest : public ::testing::TestWithParam<UnopenedCase> {};

TEST_P(PluginRefusalsUnopenedTest, AnImportFileThatDoesNotOpenIsNamedWithTheReason) {
  const UnopenedCase& c = GetParam();
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(std::string(c.type) + " " + c.radType + (folder ? ", a folder" : ", missing"));
    ScratchDirectory dir;
    const std::string file = dir.File(c.name);
    if (folder) fs::create_directory(file);
    std::vector<std::string> options = {"--type", c.type, "--file", file};
    if (*c.radType != '\0') options.insert(options.end(), {"--rad-type", c.radType});
    const Attempt attempt = Import(dir, options);
    const Outcome& outcome = attempt.outcome;
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    if (folder) {
      EXPECT_THAT(outcome.out, HasSubstr("Error: " + file +
                                         " is a directory, not a regular file; nothing was "
                                         "imported\n"));
    } else {
      EXPECT_THAT(outcome.out, HasSubstr(c.before + file + c.after));
    }
    EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    ASSERT_FALSE(attempt.before.empty());
    EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
    std::vector<std::string> written = {"before.xml", "after.xml", "jeximport.log"};
    if (folder) written.push_back(c.name);
    EXPECT_THAT(Names(dir.Path()), UnorderedElementsAreArray(written));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, PluginRefusalsUnopenedTest, ::testing::ValuesIn(kUnopenedCases));

// The import log in a working folder where it cannot be opened: the import
// reads nothing, leaves the host as it was, names no log to the host, and
// says why, by the log's name, in the host log and a message box.
TEST(PluginRefusalsTest, AnImportWhoseLogCannotBeOpenedImportsNothing) {
  struct Case {
    const char* folder;
    // Makes the working folder in dir; false where the machine cannot.
    bool (*make)(const ScratchDirectory& dir, std::string& folder);
    const char* reason;  // of the failure, after the log's name
  };
  const Case kCases[] = {
      {"a folder at the log's name",
       [](const ScratchDirectory& dir, std::string& folder) {
         folder = dir.File("work");
         fs::create_directories(folder + "/jeximport.log");
         return true;
       },
       "a directory, not a regular file"},
      // Another user's link to a file of this user's in a shared folder.
      {"another user's link at the log's name",
       [](const ScratchDirectory& dir, std::string& folder) {
         std::ofstream(dir.File("secret")) << "secret";
         folder = dir.File("shared");
         fs::create_directory(folder);
         fs::permissions(folder, fs::perms::all | fs::perms::sticky_bit);
         return PlantLink(dir.File("secret"), folder + "/jeximport.log", kOtherUser);
       },
       "belongs to another user"},
  };
  std::string notShown;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.folder);
    ScratchDirectory dir;
    std::string folder;
    if (!c.make(dir, folder)) {
      notShown += std::string(" ") + c.folder + ";";
      continue;
    }
    const std::vector<std::string> held = Names(folder);
    const Attempt attempt = Import(dir, {"--type", "0", "--file", kUniversalFile}, folder);
    const Outcome& outcome = attempt.outcome;
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    const std::string report =
        "Error: the import log " + folder + "/jeximport.log could not be written: ";
    EXPECT_THAT(outcome.err, HasSubstr("[log] " + report));
    EXPECT_THAT(outcome.err, HasSubstr("[box] Import: " + report));
    EXPECT_THAT(outcome.err, HasSubstr(c.reason));
    EXPECT_THAT(outcome.err, HasSubstr("; nothing was imported"));
    // vornhost shows no log in its place, least of all the file a link names.
    EXPECT_THAT(outcome.err,
                HasSubstr("import: no log is shown: the plug-in named no log file for this "
                          "command"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("secret")));
    ASSERT_FALSE(attempt.before.empty());
    EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
    EXPECT_THAT(attempt.after, Not(HasSubstr("jeximport.log")));
    EXPECT_EQ(held, Names(folder));
    if (fs::exists(dir.File("secret"))) {
      EXPECT_EQ("secret", ReadFile(dir.File("secret")));
    }
  }

  // A folder that takes no new file.
  ScratchDirectory dir;
  const ClosedFolder closed(dir);
  if (closed.Usable()) {
    const Attempt attempt = Import(dir, {"--type", "0", "--file", kUniversalFile}, closed.Path());
    EXPECT_EQ(1, attempt.outcome.status) << attempt.outcome.out << attempt.outcome.err;
    EXPECT_THAT(attempt.outcome.err,
                HasSubstr("[box] Import: Error: the import log " + closed.Path() +
                          "/jeximport.log could not be written: "));
    EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
    EXPECT_THAT(Names(closed.Path()), testing::IsEmpty());
  } else {
    notShown += " a folder that takes no new file;";
  }
  if (!notShown.empty()) GTEST_SKIP() << "not shown on this machine:" << notShown;
}

// A working folder that fills while the import writes its log: the import
// has run, but its report is lost, so it fails by the log's name.
TEST(PluginRefusalsTest, AnImportLogCutShortByAFullFolderFailsTheImport) {
  ScratchDirectory dir;
  const SmallFolder disk(dir);
  // A file-size limit would stop the log only when it grew past it.
  if (!disk.Mounted()) GTEST_SKIP() << "no small file system can be mounted here";
  std::ofstream(disk.Path() + "/filler") << SmallFolder::Earlier();
  const Outcome outcome =
      disk.Run(dir, {"--state", kImportState, "import", "--type", "0", "--file", kUniversalFile},
               disk.Path());
  EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
  const std::string report = "Error: the import log " + disk.Path() +
                             "/jeximport.log could not be written: No space left on device\n";
  EXPECT_THAT(outcome.err, HasSubstr("[log] " + report));
  EXPECT_THAT(outcome.err, HasSubstr("[box] Import: " + report));
}

// A radiation export of a model that holds nothing the format can write: no
// file is written (the earlier files at the targets stay as they were), the
// export log says why, and the export fails.
TEST(PluginRefusalsTest, ARadiationExportWithNothingToWriteWritesNothing) {
  for (const char* format : {"TSS", "ESARAD", "Thermica"}) {
    SCOPED_TRACE(format);
    ScratchDirectory dir;
    std::vector<std::string> arguments = {"--state", kImportState,      "export",
                                          "--type",  "Radiation Model", "--rad-type",
                                          format,    "--target",        dir.File("model.out")};
    std::vector<std::string> targets = {"model.out"};
    // TSS writes its material and optical files only with the geometry file.
    if (std::string(format) == "TSS") {
      arguments.insert(arguments.end(),
                       {"--mat", dir.File("model.mat"), "--opt", dir.File("model.opt")});
      targets.insert(targets.end(), {"model.mat", "model.opt"});
    }
    for (const std::string& target : targets) std::ofstream(dir.File(target)) << "earlier";
    const Outcome outcome = dir.Run(arguments, CleanEnvironment({}));
    EXPECT_EQ(1, outcome.status) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(std::string("Error: the model holds nothing ") + format +
                                       " can write (no radiation primitive, thin-shell or beam "
                                       "element); no file is written\n"));
    EXPECT_THAT(outcome.out, Not(HasSubstr("successfully")));
    for (const std::string& target : targets) EXPECT_EQ("earlier", ReadFile(dir.File(target)));
    targets.push_back("jexexport.log");
    EXPECT_THAT(Names(dir.Path()), UnorderedElementsAreArray(targets));
  }
}

}  // namespace
