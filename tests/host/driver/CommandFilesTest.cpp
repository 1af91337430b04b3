// The files a command writes, through the built vornhost: the kit's exports
// deliver the file they are given and leave a user's solver files alone; a
// command whose outputs name one file twice, or one of its inputs, is refused
// before anything runs; every file a command writes is named; what a solver
// input export leaves out is listed with it. Each case shows the exit status,
// the message and every file of the folder before and after, by checksum.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/";

std::uint64_t Checksum(const std::string& text) {
  std::uint64_t hash = 1469598103934665603ULL;
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ULL;
  return hash;
}

// Every file of the folder (links as links) by checksum, the runner's own
// output files left out.
std::map<std::string, std::string> Files(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    const std::string name = entry.path().lexically_relative(folder).string();
    if (name.rfind(".out", 0) == 0 || name.rfind(".err", 0) == 0) continue;
    if (entry.is_symlink())
      files[name] = "link to " + std::filesystem::read_symlink(entry.path()).string();
    else if (entry.is_regular_file())
      files[name] = std::to_string(Checksum(ReadFile(entry.path().string())));
  }
  return files;
}

class CommandFilesTest : public ::testing::Test {
 protected:
  Outcome Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> words = {"--kit", KIT_STANDIN_DIR};
    words.insert(words.end(), arguments.begin(), arguments.end());
    return dir_.Run(words, CleanEnvironment({"KIT_STANDIN_LOG=" + calls_.File("calls.log")}));
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_.File(name), std::ios::binary) << text;
  }

  ScratchDirectory dir_;
  ScratchDirectory calls_;
};

// A CGNS or INPF export in a folder that holds a user's scxjex.xml and
// scxjex.map writes its target and the export log, and nothing else there.
TEST_F(CommandFilesTest, KitExportsWriteTheirTargetAndLeaveTheUsersSolverFiles) {
  Write("scxjex.xml", "my own solver input\n");
  Write("scxjex.map", "my own mapping data\n");
  struct Case {
    const char* type;
    const char* target;
    const char* content;
  };
  const Case cases[] = {{"CGNS", "model.cgns", "results placeholder\n"},
                        {"INPF", "model.inp", "INPF\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::map<std::string, std::string> before = Files(dir_.Path());
    const Outcome outcome = Run({"--state", kData + "host/sample.xml", "export", "--type", c.type,
                                 "--target", c.target});
    EXPECT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(std::string("File written: ") + c.target + "\nDone\n"));
    EXPECT_THAT(outcome.err, HasSubstr(std::string("[wrote] ") + c.target + "\n"));
    EXPECT_THAT(outcome.err, HasSubstr("[wrote] jexexport.log\n"));
    EXPECT_THAT(outcome.err, Not(HasSubstr("[wrote] scxjex")));
    EXPECT_EQ(c.content, ReadFile(dir_.File(c.target)));
    std::map<std::string, std::string> after = Files(dir_.Path());
    EXPECT_EQ(before["scxjex.xml"], after["scxjex.xml"]);
    EXPECT_EQ(before["scxjex.map"], after["scxjex.map"]);
    for (const char* written : {c.target, "jexexport.log"}) {
      before.erase(written);
      after.erase(written);
    }
    EXPECT_EQ(before, after);
  }
}

// Outputs that name one file, or an output that names an input, are refused
// with exit status 2 before anything runs, naming both; nothing in the folder
// changes.
TEST_F(CommandFilesTest, CollidingOutputsAreRefusedNamingBoth) {
  Write("x.tss", "the user's geometry\n");
  Write("in.xml", "<SolutionFile/>\n");
  Write("jeximport.log", "an earlier import\n");
  std::filesystem::create_symlink("x.tss", dir_.File("link.tss"));
  std::filesystem::create_directories(dir_.File("sub"));
  const std::string state = dir_.File("state.xml");
  std::filesystem::copy_file(kData + "host/sample.xml", state);
  Write("job.txt", "version\nexport --type CGNS --target state.xml\n");
  // Within a run file every command's outputs are compared with every other
  // command's, before the first runs: two exports to one file, and an export
  // over the file an earlier import read. The logs each command writes anew
  // and an output that a later command reads are no collision.
  Write("twice.txt",
        "export --type CGNS --target one.cgns\nexport --type INPF --target sub/../one.cgns\n");
  Write("over.txt", "import --type 3 --file in.xml\nexport --file in.xml\n");
  Write("chain.txt",
        "export --type CGNS --target chained.cgns\nexport --type INPF --target c.inp\n"
        "import --type 4 --file chained.cgns\n");
  const std::string tss[] = {"export", "--type", "Radiation Model", "--rad-type", "TSS"};
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {"three TSS files in one",
       {tss[0], tss[1], tss[2], tss[3], tss[4], "--target", "x.tss", "--mat", "x.tss", "--opt",
        "x.tss"},
       "export: --target x.tss and --mat x.tss name one file"},
      {"a link and the file it names",
       {tss[0], tss[1], tss[2], tss[3], tss[4], "--target", "x.tss", "--opt", "link.tss"},
       "export: --target x.tss and --opt link.tss name one file"},
      {"one new file under two names",
       {tss[0], tss[1], tss[2], tss[3], tss[4], "--target", "sub/../new.tss", "--mat",
        dir_.File("new.tss")},
       "export: --target sub/../new.tss and --mat " + dir_.File("new.tss") + " name one file"},
      {"the target is the export's log",
       {"export", "--type", "CGNS", "--target", "jexexport.log"},
       "export: --target jexexport.log and the export log jexexport.log name one file"},
      {"--save names the target",
       {"--save", "x.cgns", "export", "--type", "CGNS", "--target", "x.cgns"},
       "export: --target x.cgns and --save x.cgns name one file"},
      {"--save names the file imported",
       {"--save", "in.xml", "import", "--type", "3", "--file", "in.xml"},
       "import: --save in.xml names the file of --file in.xml, which the command reads"},
      {"the import's log is the file imported",
       {"import", "--type", "3", "--file", "jeximport.log"},
       "import: the import log jeximport.log names the file of --file jeximport.log"},
      {"a solver input file that is its own mapping data file",
       {"export", "--file", "model.map"},
       "export: --file model.map and its mapping data file model.map name one file"},
      {"the target is the state",
       {"--state", state, "run", "job.txt"},
       "job.txt:2: export: --target state.xml names the file of --state " + state},
      {"two exports of a run file to one file",
       {"run", "twice.txt"},
       "twice.txt:2: export: --target sub/../one.cgns names the file that twice.txt:1: export: "
       "--target one.cgns writes"},
      {"an export of a run file over the file an earlier command imported",
       {"run", "over.txt"},
       "over.txt:2: export: --file in.xml names the file of over.txt:1: import: --file in.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::map<std::string, std::string> before = Files(dir_.Path());
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(2, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.err, HasSubstr(c.message));
    EXPECT_EQ("", outcome.out);
    EXPECT_EQ(before, Files(dir_.Path()));
  }
  // Outputs a later command of the file reads, and the logs, pass the check
  // (the first export fails for want of a solution: the file ran).
  const Outcome chain = Run({"run", "chain.txt"});
  EXPECT_NE(2, chain.status) << chain.err;
  EXPECT_THAT(chain.err, Not(HasSubstr("would replace")));
  // --save may name the state it was loaded from.
  const Outcome saved = Run({"--state", state, "--save", state, "version"});
  EXPECT_EQ(0, saved.status) << saved.err;
  EXPECT_THAT(saved.err, HasSubstr("[wrote] " + state + "\n"));
}

// The solver input export writes its mapping data file beside the file it is
// given, replacing a user's file of that name: each file written is named, one
// line each, the saved state too.
TEST_F(CommandFilesTest, EveryFileACommandWritesIsNamed) {
  Write("job.map", "my own notes\n");
  const std::map<std::string, std::string> before = Files(dir_.Path());
  const Outcome outcome = Run({"--state", kData + "host/sample.xml", "--save", "saved.xml",
                               "export", "--file", "job.xml"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.err, HasSubstr("[wrote] job.map\n[wrote] job.xml\n"));
  EXPECT_THAT(outcome.err, HasSubstr("[wrote] saved.xml\n"));
  const std::map<std::string, std::string> after = Files(dir_.Path());
  EXPECT_NE(before.at("job.map"), after.at("job.map"));
  EXPECT_EQ((std::vector<std::string>{"job.map", "job.xml", "saved.xml"}),
            [&] {
              std::vector<std::string> names;
              for (const auto& entry : after) names.push_back(entry.first);
              return names;
            }());
  // A command that writes nothing names nothing.
  EXPECT_THAT(Run({"--state", kData + "host/sample.xml", "version"}).err,
              Not(HasSubstr("[wrote]")));
}

// What the solver input export leaves out is listed with the export, before
// its result: a later vornhost holds no list.
TEST_F(CommandFilesTest, WhatTheExportLeavesOutIsPrintedWithIt) {
  Write("job.txt", "import --type 0 --file \"" + kData +
                       "host/import/space_environment.unv\"\nexport --file out.xml\n");
  const Outcome outcome = Run({"run", "job.txt"});
  EXPECT_EQ(1, outcome.status);
  EXPECT_THAT(outcome.err, HasSubstr("job.txt:2: export: the solver input file was written with "
                                     "entities left out (result -1; listed above)"));
  const std::string::size_type listed =
      outcome.out.find("Vorn Thermal/Flow Writing Solver Input File\n\n");
  ASSERT_NE(std::string::npos, listed) << outcome.out;
  const std::string list = outcome.out.substr(listed);
  EXPECT_THAT(list, HasSubstr("All Elements Radiative Heating = sunlight\nThis load or boundary "
                              "condition is skipped for the solution."));
  EXPECT_THAT(list, testing::EndsWith("is not written (named above)\nresult: -1\n"));
  EXPECT_THAT(Run({"showlog", "--kind", "2"}).out, Not(HasSubstr("not written")));
}

}  // namespace
