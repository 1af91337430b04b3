// What one vornhost command may touch and say: it writes only the files its
// own options name (and the plug-in's log in the working folder), it shows
// only the log it wrote itself, an exception the plug-in caught fails it, and
// a refusal says what to do next. Each case runs in a metric and an English
// host, in a scratch folder whose every file is compared before and after.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/FolderChanges.h"
#include "host/driver/VornhostRunner.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Changed;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/";

struct HostKind {
  const char* name;
  std::vector<std::string> options;
};
const HostKind kHosts[] = {{"metric", {}}, {"English", {"--english-units"}}};

// Every file under the folder by its relative name, with its contents (a
// folder as "<folder>", a FIFO as "<other>"); vornhost's own output files are
// left out.
std::map<std::string, std::string> Snapshot(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = fs::relative(entry.path(), root).string();
    if (name.rfind(".out", 0) == 0 || name.rfind(".err", 0) == 0) continue;
    files[name] = entry.is_directory()      ? "<folder>"
                  : entry.is_regular_file() ? ReadFile(entry.path().string())
                                            : "<other>";
  }
  return files;
}

// The inputs a user imports from, copied into the folder so that a write
// over them shows.
void CopyInputs(const ScratchDirectory& dir) {
  const std::pair<std::string, std::string> inputs[] = {
      {"tss/writer/all.tss", "model.tss"},
      {"tss/import/model.mat", "model.mat"},
      {"tss/import/model.opt", "model.opt"},
      {"host/import/block.unv", "block.unv"},
      {"cgns/metre_hexa.cgns", "mesh.cgns"}};
  for (const auto& [from, to] : inputs) fs::copy_file(kData + from, dir.File(to));
}

const std::vector<std::string> kTssImport = {"import",   "--type", "6",         "--rad-type",
                                             "TSS",      "--file", "model.tss", "--mat",
                                             "model.mat", "--opt", "model.opt"};

std::vector<std::string> Join(std::vector<std::string> first, const std::vector<std::string>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

struct Case {
  const char* named;
  // Run first, with "--save s.xml" ahead of it (none when empty).
  std::vector<std::string> before;
  // Done to the folder after `before`, e.g. a folder put where a log goes.
  void (*prepare)(const ScratchDirectory&);
  std::vector<std::string> command;
  int status;
  // What stderr says (the empty text: nothing from vornhost).
  std::string says;
  // Files the command may change; every other file stays as it was.
  std::set<std::string> writes;
  // Text that neither stdout nor stderr may hold.
  std::string never = "";
};

void NoPreparation(const ScratchDirectory&) {}

// The export's log cannot be opened: the export fails before it has a log.
void BlockExportLog(const ScratchDirectory& dir) { fs::create_directory(dir.File("jexexport.log")); }

// The saved state as an earlier version of vornhost left it: with the files
// and the log of the command that saved it.
void AddEarlierCommand(const ScratchDirectory& dir) {
  std::string state = ReadFile(dir.File("s.xml"));
  const std::size_t at = state.find("  <fem ");
  ASSERT_NE(std::string::npos, at);
  state.insert(at,
               "  <command>\n"
               "    <attr name=\"matFile\" kind=\"text\" value=\"model.mat\"/>\n"
               "    <attr name=\"optFile\" kind=\"text\" value=\"model.opt\"/>\n"
               "    <attr name=\"solverInputFileFullPath\" kind=\"text\" value=\"model.tss\"/>\n"
               "    <attr name=\"radType\" kind=\"text\" value=\"TSS\"/>\n"
               "    <attr name=\"logfile\" kind=\"text\" value=\"jeximport.log\"/>\n"
               "  </command>\n");
  std::ofstream(dir.File("s.xml"), std::ios::binary) << state;
}

void MakeFifos(const ScratchDirectory& dir) {
  for (const char* name : {"fifo.xml", "fifo.txt"}) ::mkfifo(dir.File(name).c_str(), 0600);
}

std::vector<Case> Cases() {
  const std::vector<std::string> radiation = {"export", "--type", "Radiation Model", "--rad-type"};
  return {
      {"an export without --target after a TSS import",
       kTssImport, NoPreparation,
       {"--state", "s.xml", "export", "--type", "Radiation Model", "--rad-type", "ESARAD"},
       2, "vornhost: export: --type needs --target, the file to write", {}},
      {"a TSS export with --target alone after a TSS import",
       kTssImport, NoPreparation,
       Join({"--state", "s.xml"}, Join(radiation, {"TSS", "--target", "new.tss"})),
       0, "", {"new.tss", "jexexport.log"}},
      {"a TSS export from a state that holds an earlier command's files",
       kTssImport, AddEarlierCommand,
       Join({"--state", "s.xml"}, Join(radiation, {"TSS", "--target", "new.tss"})),
       0, "", {"new.tss", "jexexport.log"}, "Import complete"},
      {"a Thermica export after a universal-file import",
       {"import", "--type", "0", "--file", "block.unv"}, NoPreparation,
       Join({"--state", "s.xml"}, Join(radiation, {"Thermica", "--target", "out.thm"})),
       0, "", {"out.thm", "jexexport.log"}},
      {"an export that fails before its log after an import",
       kTssImport, BlockExportLog,
       Join({"--state", "s.xml"}, Join(radiation, {"TSS", "--target", "new.tss"})),
       1, "export: no log is shown: the plug-in named no log file for this command", {},
       "Import complete"},
      {"an export given an earlier command's log",
       kTssImport, BlockExportLog,
       Join({"--state", "s.xml", "--attr", "logfile=jeximport.log"},
            Join(radiation, {"TSS", "--target", "new.tss"})),
       1, "export: no log is shown: jeximport.log was not written by this command", {},
       "Import complete"},
      {"a dialog whose handler throws",
       {}, NoPreparation,
       {"dialog", "create", "--type", "advanced_thermal_neutral", "--set",
        "Solve-Time Units=text:x"},
       1, "vornhost: dialog: the plug-in raised an exception: \"Exception during Vorn "
          "Thermal/Flow dialog create: Validation property is not an integer", {}},
      {"a dialog apply whose handler throws",
       {}, NoPreparation,
       {"dialog", "apply", "--type", "Duct Head Loss", "--set", "Type=text:x"},
       1, "vornhost: dialog: the plug-in raised an exception: \"Exception during Vorn "
          "Thermal/Flow dialog apply: Validation property is not an integer \"Type\"", {}},
      {"a solve without the solver kit",
       {}, NoPreparation,
       {"solve", "--input", "a.xml"},
       1, "solve: no solver was started: the solver kit's folder is not known (\"Vorn "
          "Thermal/Flow Exporter: error getting ZOPH_JEX_DIR\"); give it with --kit DIR", {}},
      {"a check of a mesh imported on its own",
       {"import", "--type", "4", "--file", "mesh.cgns"}, NoPreparation,
       {"--state", "s.xml", "check"},
       1, "check: the model has no active solution, whose set-up the check examines; make one "
          "with the solution command (vornhost solution --type TYPE, see --help)", {}},
      {"a solver input export of a mesh imported on its own",
       {"import", "--type", "4", "--file", "mesh.cgns"}, NoPreparation,
       {"--state", "s.xml", "export", "--file", "out.xml"},
       1, ": the model has no active solution; make one with the solution command", {}},
      {"a solution for a host without a FEM",
       {}, NoPreparation,
       {"solution", "--type", "thermal_neutral"},
       1, "solution: there is no FEM to make a solution for: import a mesh first", {}},
      {"a solution of a type the host does not offer",
       {}, NoPreparation,
       {"solution", "--type", "SOL 101 SCS"},
       2, "solution: --type: 'SOL 101 SCS' is not one of thermal_neutral, ", {}},
      {"a state that is a FIFO",
       {}, MakeFifos, {"--state", "fifo.xml", "version"},
       3, "fifo.xml: cannot open the state file: a FIFO, not a regular file", {}},
      {"templates that are a FIFO",
       {}, MakeFifos, {"--templates", "fifo.xml", "version"},
       3, "fifo.xml: cannot open the template file: a FIFO, not a regular file", {}},
      {"translations that are a FIFO",
       {}, MakeFifos, {"--translations", "fifo.txt", "version"},
       2, "--translations: fifo.txt: a FIFO, not a regular file", {}},
      {"a run file that is a FIFO",
       {}, MakeFifos, {"run", "fifo.txt"},
       2, "run: cannot open 'fifo.txt': a FIFO, not a regular file", {}},
  };
}

void PrintTo(const Case& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.named);
}

class CommandScopeCaseTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandScopeCaseTest, ACommandTouchesOnlyWhatItNamesAndSaysWhatFailed) {
  const Case& c = GetParam();
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(std::string(host.name) + " host: " + c.named);
    ScratchDirectory dir;
    CopyInputs(dir);
    std::vector<std::string> environment =
        CleanEnvironment({"KIT_STANDIN_LOG=" + dir.File("calls.log")});
    if (!c.before.empty()) {
      const Outcome before =
          dir.Run(Join(Join(host.options, {"--save", "s.xml"}), c.before), environment);
      ASSERT_EQ(0, before.status) << before.out << before.err;
    }
    c.prepare(dir);
    const auto snapshot = Snapshot(dir.Path());
    const Outcome outcome = dir.Run(Join(host.options, c.command), environment);
    EXPECT_EQ(c.status, outcome.status) << outcome.out << outcome.err;
    if (c.says.empty()) {
      EXPECT_THAT(outcome.err, Not(HasSubstr("vornhost: ")));
    } else {
      EXPECT_THAT(outcome.err, HasSubstr(c.says));
    }
    if (!c.never.empty()) {
      EXPECT_THAT(outcome.out + outcome.err, Not(HasSubstr(c.never)));
    }
    EXPECT_EQ(c.writes, Changed(snapshot, Snapshot(dir.Path())));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, CommandScopeCaseTest, ::testing::ValuesIn(Cases()));

// A mesh imported on its own becomes a model that can be checked, exported and
// solved once the host's solution command gives it a solution: the solver
// input file holds the mesh and the solver starts on it.
TEST(CommandScopeTest, AMeshImportedOnItsOwnIsSolvedThroughTheSolutionCommand) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    CopyInputs(dir);
    std::ofstream(dir.File("job.txt")) << "import --type 4 --file mesh.cgns\n"
                                          "solution --type thermal_neutral --name \"Cool Down\"\n"
                                          "check\n"
                                          "export --file out.xml\n"
                                          "solve --input out.xml\n";
    const Outcome outcome =
        dir.Run(Join(host.options, {"--kit", KIT_STANDIN_DIR, "--env", "ZOPH_FEA_FOREGROUND=1",
                                    "--save", "s.xml", "run", "job.txt"}),
                CleanEnvironment({"KIT_STANDIN_LOG=" + dir.File("calls.log")}));
    EXPECT_THAT(outcome.out, HasSubstr("solution: \"Cool Down\" of type \"Thermal\" in "));
    // The mesh has no material, which the check reports; nothing else fails.
    EXPECT_THAT(outcome.err, HasSubstr(":3: check: the check found "));
    EXPECT_THAT(outcome.err, Not(HasSubstr(":4: export")));
    EXPECT_THAT(outcome.err, Not(HasSubstr(":5: solve")));
    EXPECT_THAT(outcome.err, Not(HasSubstr("no active solution")));
    const std::string written = ReadFile(dir.File("out.xml"));
    ASSERT_THAT(written, HasSubstr("<NumberOfNodes>8</NumberOfNodes>"));
    EXPECT_THAT(written, HasSubstr("<Set elementType=\"HEXA8\""));
    EXPECT_THAT(ReadFile(dir.File("calls.log")), HasSubstr("\t-if\tout.xml"));
    // The saved host holds the solution, active, in a simulation of the mesh.
    const std::string state = ReadFile(dir.File("s.xml"));
    EXPECT_THAT(state, HasSubstr("name=\"Cool Down\" solver=\"VORN THERMAL / FLOW\" "
                                 "analysis=\"Thermal\" type=\"Thermal\" "
                                 "neutral=\"thermal_neutral\" active=\"1\""));
    EXPECT_THAT(state, Not(HasSubstr("<command>")));
  }
}

}  // namespace

namespace {

// A Mapping Constraint File export given a target of another extension writes
// the ".map" file the solver kit looks for beside it, and its log says so: the
// target named is left as it was.
TEST(CommandScopeTest, AMappingExportNamesTheFileItWrote) {
  ScratchDirectory dir;
  std::ofstream(dir.File("o.mcf")) << "kept\n";
  const auto snapshot = Snapshot(dir.Path());
  const Outcome outcome =
      dir.Run({"--state", kData + "host/sample.xml", "export", "--type",
               "Mapping Constraint File", "--target", "o.mcf"},
              CleanEnvironment({}));
  EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("o.map...\n"));
  EXPECT_THAT(outcome.out, HasSubstr("o.mcf is not written\n"));
  EXPECT_EQ((std::set<std::string>{"o.map", "jexexport.log"}),
            Changed(snapshot, Snapshot(dir.Path())));
}

}  // namespace
