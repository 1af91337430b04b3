// The CGNS reader program as the import runs it, through vornhost: only the program
// beside the plug-in is run (a plug-in placed elsewhere without it names the
// program it could not run), a reader's server that stops answering is replaced at
// once, the log saying so, a stopped server with its reading child does not
// outlive a vornhost stopped by a signal, and a limit on the size of the files
// vornhost writes does not reach the grid the reader hands over.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cgns/CgnsFixtures.h"
#include "host/driver/StopSignals.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// A file of one structured zone of 2 x 2 x 2 vertices (one hexahedron) at path.
void WriteCube(const std::string& path) {
  cgnsfixture::Writer file("cube.cgns");
  const int b = file.Base(3);
  file.Grid(b, "cube", {0, 1}, {0, 1}, {0, 1});
  file.Close();
  std::filesystem::copy_file(file.Path(), path, std::filesystem::copy_options::overwrite_existing);
}

// A copy of the plug-in placed elsewhere runs the reader beside it, or none: with
// nothing there, a link there that leads nowhere, or a file there that cannot be
// run, the import fails naming the program beside the copy and why it could not
// run (never the reader this build made elsewhere); with the reader there, it
// reads.
TEST(CgnsReaderRunTest, OnlyTheReaderBesideThePlugInIsRun) {
  ScratchDirectory dir;
  const std::string cube = dir.File("cube.cgns");
  WriteCube(cube);
  const std::filesystem::path built(VORNHOST_PLUGIN_PATH);
  const std::string folder = dir.File("installed");
  std::filesystem::create_directories(folder);
  const std::string plugin = folder + "/" + built.filename().string();
  std::filesystem::copy_file(built, plugin);
  const std::string reader = folder + "/brenn_cgns_reader";
  const std::string builtReader = built.parent_path().string() + "/brenn_cgns_reader";
  struct Case {
    const char* name;
    void (*place)(const std::string& reader, const std::string& builtReader);
    const char* why;  // empty: the import reads
  };
  const Case cases[] = {
      {"no reader", [](const std::string&, const std::string&) {}, "No such file or directory"},
      {"a link that leads nowhere",
       [](const std::string& at, const std::string&) {
         std::filesystem::create_symlink("gone/brenn_cgns_reader", at);
       },
       "No such file or directory"},
      {"a file that cannot be run",
       [](const std::string& at, const std::string& from) {
         std::filesystem::copy_file(from, at);
         ::chmod(at.c_str(), 0644);
       },
       "Permission denied"},
      {"the reader", [](const std::string& at, const std::string& from) {
         std::filesystem::create_symlink(from, at);
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(reader);
    c.place(reader, builtReader);
    const Outcome outcome =
        dir.Run({"--save", dir.File("saved.xml"), "import", "--type", "4", "--file", cube},
                CleanEnvironment({"VORNHOST_PLUGIN=" + plugin}));
    const std::string saved = ReadFile(dir.File("saved.xml"));
    if (*c.why == '\0') {
      EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
      EXPECT_EQ(Count(saved, "<node "), 8);
      continue;
    }
    EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr("Error reading CGNS file " + cube +
                                       ": the CGNS reader program " + reader +
                                       " could not be started: " + c.why + "\n"));
    EXPECT_EQ(Count(saved, "<node "), 0);
  }
}

// The processes whose environment holds entry.
std::vector<std::string> ProcessesWith(const std::string& entry) {
  std::vector<std::string> found;
  DIR* processes = ::opendir("/proc");
  while (processes != nullptr) {
    const dirent* process = ::readdir(processes);
    if (process == nullptr) break;
    if (std::atoi(process->d_name) <= 0) continue;
    std::ifstream environ(std::string("/proc/") + process->d_name + "/environ");
    std::string text((std::istreambuf_iterator<char>(environ)), std::istreambuf_iterator<char>());
    if (text.find(std::string(1, '\0') + entry + '\0') != std::string::npos ||
        text.rfind(entry + '\0', 0) == 0)
      found.push_back(process->d_name);
  }
  if (processes != nullptr) ::closedir(processes);
  return found;
}

// A reader's server stopped (SIGSTOP) by someone does not hold the imports: the one
// that meets it replaces it as soon as it made no progress for as long as a reader
// may, the log says so, both imports arrive whole, and no reader is left once
// vornhost ended. The server is stopped just after it started the reading child,
// which reads on into the channels it was given: the import reads what the new
// server's child writes, and only that (each node once).
TEST(CgnsReaderRunTest, AStoppedServerIsReplacedAndSaid) {
  ScratchDirectory dir;
  const std::string cube = dir.File("cube.cgns");
  WriteCube(cube);
  std::ofstream(dir.File("imports.txt"))
      << "import --type 4 --file " << cube << "\nimport --type 4 --file " << cube << "\n";
  const std::string marker = "STOPPED_SERVER_TEST=" + dir.Path();
  const Outcome outcome =
      dir.Run({"--save", dir.File("saved.xml"), "run", dir.File("imports.txt")},
              CleanEnvironment({"LD_PRELOAD=" STOP_READER_SERVER_PATH,
                                vornhost_test::AsanOptionsForPreload(), marker,
                                "STOP_READER_SERVER_AFTER_FORK=1"}));
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  EXPECT_EQ(Count(outcome.out, "Import complete.  No errors found."), 2) << outcome.out;
  EXPECT_EQ(Count(outcome.out, "Note: the CGNS reader's server (process "), 1) << outcome.out;
  EXPECT_THAT(outcome.out,
              HasSubstr(") made no progress for 5 seconds without answering (it was stopped, or "
                        "waits on something); it was ended and a new one is started\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("Error")));
  EXPECT_EQ(Count(outcome.out, "Number of nodes read: 8\n"), 2) << outcome.out;
  EXPECT_EQ(Count(ReadFile(dir.File("saved.xml")), "<node "), 16);
  EXPECT_THAT(ProcessesWith(marker), ::testing::IsEmpty());
}

// Every server stopped: the import replaces the first and fails when the second
// does not answer either, saying why, and no server is left once vornhost ended.
TEST(CgnsReaderRunTest, AServerStoppedAgainInPlaceOfAnotherIsNamed) {
  ScratchDirectory dir;
  const std::string cube = dir.File("cube.cgns");
  WriteCube(cube);
  const std::string marker = "STOPPED_SERVER_TEST=" + dir.Path();
  const Outcome outcome =
      dir.Run({"import", "--type", "4", "--file", cube},
              CleanEnvironment({"LD_PRELOAD=" STOP_READER_SERVER_PATH,
                                vornhost_test::AsanOptionsForPreload(), marker,
                                "STOP_READER_SERVER_EVERY=1"}));
  EXPECT_THAT(outcome.out,
              ::testing::ContainsRegex(
                  "Error reading CGNS file [^\n]*: no process could be started to read it: the "
                  "CGNS reader's server \\(process [0-9]+\\), started in place of another, made "
                  "no progress for 5 seconds without answering \\(it was stopped, or waits on "
                  "something\\)\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("ended at once")));
  EXPECT_THAT(ProcessesWith(marker), ::testing::IsEmpty());
}

// A server stopped (SIGSTOP) while it has a child (the one that read the import,
// kept for the next file with its private folder), then a stop signal to vornhost
// as it waits for the solver: vornhost ends by the signal, and neither the server
// nor its child, which would hold vornhost's output open, nor the child's private
// folder, nor the solver outlives it.
TEST(CgnsReaderRunTest, AStoppedServerAndItsChildEndWithAStoppedVornhost) {
  vornhost_test::DefaultStopSignals();
  for (const int signal : {SIGINT, SIGQUIT}) {
    SCOPED_TRACE(signal);
    ScratchDirectory dir;
    const std::string cube = dir.File("cube.cgns");
    WriteCube(cube);
    std::filesystem::create_directory(dir.File("tmp"));
    const std::string kit = vornhost_test::ScriptKit(
        dir, "sh -c 'i=0; while [ $i -lt 600 ]; do sleep 0.05; i=$((i+1)); done' "
             "\"$STOP_DIR/monitor\"\n");
    std::ofstream(dir.File("job.txt"))
        << "import --type 4 --file " << cube << "\nsolve --input a.xml\n";
    const std::string marker = "STOPPED_SERVER_TEST=" + dir.Path();
    const Outcome outcome = dir.Run(
        {"--state", std::string(BRENN_TEST_DATA) + "/host/sample.xml", "--kit", kit, "--env",
         "ZOPH_FEA_FOREGROUND=1", "run", dir.File("job.txt")},
        // The second library starts vornhost's programs without either.
        CleanEnvironment({"LD_PRELOAD=" STOP_READER_SERVER_PATH ":" SIGNAL_AFTER_SPAWN_PATH,
                          vornhost_test::AsanOptionsForPreload(), marker,
                          "STOP_READER_SERVER_THEN=" + std::to_string(signal),
                          "TMPDIR=" + dir.File("tmp"), "STOP_DIR=" + dir.Path()}));
    EXPECT_EQ(outcome.status, 128 + signal) << outcome.out << outcome.err;
    EXPECT_THAT(ProcessesWith(marker), ::testing::IsEmpty());
    EXPECT_THAT(vornhost_test::ProcessesLeftNaming(dir.Path()), ::testing::IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.File("tmp")));
  }
}

// A limit on the size of the files vornhost writes (RLIMIT_FSIZE, as batch systems
// set it: `ulimit -f`) far below the grid's size: the import writes no file of that
// size, and the grid of 64,000 nodes (1.5 MB of coordinates) arrives whole.
TEST(CgnsReaderRunTest, AFileSizeLimitDoesNotReachTheGrid) {
  ScratchDirectory dir;
  const std::string path = dir.File("block.cgns");
  {
    std::vector<double> axis;
    for (int i = 0; i < 40; ++i) axis.push_back(i);
    cgnsfixture::Writer file("block.cgns");
    file.Grid(file.Base(3), "block", axis, axis, axis);
    file.Close();
    std::filesystem::copy_file(file.Path(), path);
  }
  rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  rlimit limited = before;
  limited.rlim_cur = 256 * 1024;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  const ScratchDirectory::Running running =
      dir.Start({"import", "--type", "4", "--file", path}, CleanEnvironment({}));
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &before), 0);
  const Outcome outcome = ScratchDirectory::Wait(running);
  EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("Number of nodes read: 64000\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Number of elements read: 59319\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found."));
}

}  // namespace
