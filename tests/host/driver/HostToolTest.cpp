// vornhost as a Unix tool and as a host that knows its templates: the exit
// status of every command, the values --help lists, the attributes each
// command of a run file starts with, and the journey of an import into a host
// that starts empty: import, check, export.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/RealFiles.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/";
const std::string kHost = kData + "host/";

class HostToolTest : public ::testing::Test {
 protected:
  Outcome Run(const std::vector<std::string>& arguments) {
    return dir_.Run(arguments, CleanEnvironment({}));
  }
  // Runs the lines as a run file.
  Outcome RunLines(const std::string& lines, std::vector<std::string> global = {}) {
    std::ofstream(dir_.File("job.txt")) << lines;
    global.insert(global.end(), {"run", dir_.File("job.txt")});
    return Run(global);
  }
  void SetUp() override { ASSERT_FALSE(dir_.Path().empty()); }

  ScratchDirectory dir_;
};

// One command per case: the status vornhost exits with and the line that
// names the failure ("" when the command succeeds).
struct ExitCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  const char* why;
  std::vector<std::string> environment = {};
  // Run first, in the same folder: what the command works on.
  std::vector<std::string> before = {};
};

std::vector<ExitCase> ExitCases() {
  const std::string sample = kHost + "sample.xml";
  const std::string kit = KIT_STANDIN_DIR;
  // The solver input file a.xml and the export's log.
  const std::vector<std::string> exported = {"--state", sample, "export", "--file", "a.xml"};
  return {
      {"version of the host", {"version"}, 0, ""},
      {"version of another host",
       {"version", "--host-version", "75006"},
       1,
       "version: the plug-in is not compatible with host version 75006"},
      {"solver input export", {"--state", sample, "export", "--file", "a.xml"}, 0, ""},
      {"solver input export without a solution",
       {"export", "--file", "a.xml"},
       1,
       "export: the export was refused or failed (result 1)"},
      {"export of a type the plug-in does not handle",
       {"--state", sample, "export", "--type", "STEP", "--target", "a.step"},
       1,
       "export: the plug-in does not handle the export type \"STEP\" (result 0): nothing was "
       "exported"},
      {"radiation model of no radiation type",
       {"--state", sample, "export", "--type", "Radiation Model", "--target", "r.tss"},
       1,
       "export: the export log reports a failure: \"Radiation model type \"\" cannot be "
       "exported; nothing was written\""},
      {"radiation model",
       {"--state", kHost + "radiation.xml", "export", "--type", "Radiation Model", "--rad-type",
        "ESARAD", "--target", "r.esa"},
       0,
       ""},
      {"mapping constraint file",
       {"--state", sample, "export", "--type", "Mapping Constraint File", "--target", "m.map"},
       0,
       ""},
      {"import", {"import", "--type", "0", "--file", kHost + "import/block.unv"}, 0, ""},
      {"import of a file that is not there",
       {"import", "--type", "0", "--file", "missing.unv"},
       1,
       "import: the import log reports an error: "},
      {"import of an unknown type",
       {"import", "--type", "7", "--file", "missing.unv"},
       1,
       "import: the import was refused (result 1)"},
      {"solve",
       {"--state", sample, "--kit", kit, "--env", "ZOPH_FEA_FOREGROUND=1", "solve", "--input",
        "a.xml"},
       0,
       "",
       {},
       exported},
      {"solve whose solver fails",
       {"--state", sample, "--kit", kit, "--env", "ZOPH_FEA_FOREGROUND=1", "solve", "--input",
        "a.xml"},
       1,
       "solve: the solver ended with exit status 3",
       {"KIT_STANDIN_EXIT=3"},
       exported},
      {"solve without a kit",
       {"--state", sample, "solve", "--input", "a.xml"},
       1,
       "solve: no solver was started",
       {},
       exported},
      {"check without findings", {"--state", sample, "check"}, 0, ""},
      {"check with a warning", {"--state", kHost + "check_warning.xml", "check"}, 0, ""},
      {"check of a model without a solution",
       {"check"},
       1,
       "check: the model has no active solution, whose set-up the check examines"},
      {"check with an error",
       {"--state", kHost + "check_error.xml", "check"},
       1,
       "check: the check found 1 error(s) in the model"},
      {"props", {"--state", sample, "props"}, 0, ""},
      {"query", {"--state", sample, "query", "--type", "2", "--elements", "3"}, 0, ""},
      {"query without elements",
       {"--state", sample, "query", "--type", "2"},
       1,
       "query: the query failed (result -1)"},
      {"showlog of a log that is not there",
       {"showlog", "--kind", "1", "--dir", "nowhere"},
       1,
       "showlog: the log could not be shown (result -1)"},
      {"showlog of the export messages", {"showlog", "--kind", "2"}, 0, "", {}, exported},
      {"context", {"context", "--event", "Model Opened"}, 0, ""},
      {"dialog accepted", {"dialog", "apply", "--type", "Orbit Nothing"}, 0, ""},
      {"dialog refused",
       {"dialog", "apply", "--type", "Duct Head Loss", "--set", "Type=int:5", "--set",
        "Smaller Diameter=double:unset", "--set", "Larger Diameter=double:unset"},
       1,
       "dialog: the plug-in refused the dialog's values (result 1)"},
  };
}

void PrintTo(const ExitCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class HostToolExitTest : public HostToolTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(HostToolExitTest, ExitStatusTellsSuccessFromFailureForEveryCommand) {
  const ExitCase& c = GetParam();
  if (!c.before.empty()) {
    const Outcome before = dir_.Run(c.before, CleanEnvironment({}));
    ASSERT_EQ(0, before.status) << before.err;
  }
  std::vector<std::string> environment = c.environment;
  environment.push_back("KIT_STANDIN_LOG=" + dir_.File("calls.log"));
  const Outcome outcome = dir_.Run(c.arguments, CleanEnvironment(environment));
  EXPECT_EQ(c.status, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("result: "));
  if (c.status == 0) {
    EXPECT_THAT(outcome.err, Not(HasSubstr("vornhost: ")));
  } else {
    EXPECT_THAT(outcome.err, HasSubstr(std::string("vornhost: ") + c.why));
  }
}

INSTANTIATE_TEST_SUITE_P(Each, HostToolExitTest, ::testing::ValuesIn(ExitCases()));

// A failed command fails the run, names its line and leaves the later
// commands to run.
TEST_F(HostToolTest, AFailedCommandOfARunFileIsNamedAndTheRestRuns) {
  const Outcome outcome =
      RunLines("query --type 2\ncontext --event Later\n", {"--state", kHost + "sample.xml"});
  EXPECT_EQ(1, outcome.status);
  EXPECT_THAT(outcome.err,
              HasSubstr("vornhost: " + dir_.File("job.txt") + ":1: query: the query failed"));
  EXPECT_THAT(outcome.err, HasSubstr("[log] JEX: ChangeContext: Later"));
  EXPECT_EQ("result: -1\nresult: 0\n", outcome.out);
}

TEST_F(HostToolTest, HelpListsTheValuesOfEveryTypeOptionAndTheExitRules) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(0, help.status);
  std::string text = help.out;
  // Values may be wrapped: compare with single blanks.
  std::string flat;
  for (char c : text) {
    if (c == '\n' || c == ' ') {
      if (!flat.empty() && flat.back() != ' ') flat += ' ';
    } else {
      flat += c;
    }
  }
  for (const char* value :
       {// import types
        "0 universal file", "1 the solver's universal file", "2 INPF",
        "3 the solver's XML solution file", "4 CGNS", "5 Plot3d", "6 radiation primitives",
        "TSS, ESARAD or Thermica",
        // export types
        "\"Radiation Model\"", "TSS, ESARAD, Thermica or TRASYS", "\"Mapping Constraint File\"",
        "INPF, SINDA-85, ESATAN, CGNS",
        // showlog kinds
        "1 the solver log", "2 the messages of the last solver input export",
        "3 and 4 the file of the attribute \"logfile\"",
        // dialog types, first and last of the table
        "Orbit, \"Advanced Parameters\"", "\"Report Lift and Drag\"", "space_thermal_neutral",
        "mapping_coupled_neutral",
        // the rule of every command
        "version the plug-in answers", "export --type the result is 1", "import the result is 1",
        "solve a message box", "check the result is 2", "props, query, showlog, context, dialog",
        "Exit status: 0 when every command succeeded"}) {
    EXPECT_THAT(flat, HasSubstr(value));
  }
}

// An import's --mat and --opt do not stay set for a later export, which would
// otherwise write over the import's input files; nor does the "logfile" that
// the export set stay for a later showlog.
TEST_F(HostToolTest, EachCommandOfARunFileStartsWithOnlyItsOwnAttributes) {
  const std::string materials = dir_.File("model.mat");
  const std::string optics = dir_.File("model.opt");
  const std::string tss = kData + "tss/import/";
  std::ofstream(materials) << ReadFile(tss + "model.mat");
  std::ofstream(optics) << ReadFile(tss + "model.opt");
  const Outcome outcome = RunLines("import --type 6 --rad-type TSS --file " + tss +
                                   "model.tss --mat " + materials + " --opt " + optics +
                                   "\n"
                                   "export --type \"Radiation Model\" --rad-type TSS --target " +
                                   dir_.File("out.tss") + "\nshowlog --kind 3\n");
  EXPECT_EQ(ReadFile(tss + "model.mat"), ReadFile(materials));
  EXPECT_EQ(ReadFile(tss + "model.opt"), ReadFile(optics));
  EXPECT_THAT(outcome.err, Not(HasSubstr("export: ")));
  // showlog has no "logfile" of its own.
  EXPECT_THAT(outcome.err, HasSubstr(":3: showlog: the log could not be shown (result -1)"));
  EXPECT_EQ(1, outcome.status);
}

TEST_F(HostToolTest, ANextKeyBeyondTheKeysIsRefusedNamingTheFile) {
  const std::string state = dir_.File("state.xml");
  std::ofstream(state) << "<host-state version=\"1\" next-key=\"2147483647\">\n</host-state>\n";
  const Outcome outcome = Run({"--state", state, "version"});
  EXPECT_EQ(3, outcome.status);
  EXPECT_THAT(outcome.err, HasSubstr(state + ":1:1: expected a key from 1 to 16777215 in "
                                             "attribute \"next-key\" of <host-state>"));
}

// The host's own templates: what an import creates gets the properties of its
// kind, so that a fresh host exports it without a missing property, and a
// saved state holds the model, not the host's templates.
TEST_F(HostToolTest, AFreshHostKnowsThePropertiesOfWhatAnImportCreates) {
  struct Case {
    const char* file;
    std::vector<std::string> options;
    // Why the export leaves something out, or "" for a whole export.
    const char* leftOut = "";
    // The export: the solver input file, or for radiation primitives, which it
    // takes only once the host has meshed them, their own format.
    std::string exportLine = "export --file out.xml";
  };
  const std::string tss = kData + "tss/import/";
  const Case cases[] = {
      {"host/import/block.unv", {"--type", "0"}},
      // The radiative heating of all elements finds no element that radiates.
      {"host/import/space_environment.unv",
       {"--type", "0"},
       ":2: export: the solver input file was written with entities left out (result -1; "
       "listed above)"},
      {"xml_import/small_crlf.xml", {"--type", "3"}},
      // Every primitive the TSS writer writes (the importer's own test file
      // names a material and an optical property on purpose that no file holds).
      {"tss/writer/all.tss",
       {"--type", "6", "--rad-type", "TSS", "--mat", tss + "model.mat", "--opt",
        tss + "model.opt"},
       "",
       "export --type \"Radiation Model\" --rad-type TSS --target out.tss"},
      {"esarad/import/model.esa",
       {"--type", "6", "--rad-type", "ESARAD"},
       "",
       "export --type \"Radiation Model\" --rad-type ESARAD --target out.esa"},
      {"thermica/import/model.thm",
       {"--type", "6", "--rad-type", "Thermica", "--mat", kData + "thermica/import/mats.sysmat"},
       "",
       "export --type \"Radiation Model\" --rad-type Thermica --target out.thm"},
  };
  for (const Case& c : cases) {
    std::string options;
    for (const std::string& option : c.options) options += " \"" + option + "\"";
    const std::string saved = dir_.File("saved.xml");
    const Outcome outcome =
        RunLines("import --file \"" + kData + c.file + "\"" + options + "\n" + c.exportLine + "\n",
                 {"--save", saved});
    EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.")) << c.file;
    EXPECT_THAT(outcome.err, Not(HasSubstr("[refused]"))) << c.file;
    EXPECT_THAT(outcome.err, Not(HasSubstr("[no property]"))) << c.file;
    EXPECT_THAT(outcome.err, Not(HasSubstr("[misuse]"))) << c.file;
    EXPECT_THAT(outcome.err, Not(HasSubstr("not found"))) << c.file;
    if (*c.leftOut == '\0') {
      EXPECT_EQ(0, outcome.status) << c.file << "\n" << outcome.err;
    } else {
      EXPECT_THAT(outcome.err, HasSubstr(c.leftOut)) << c.file;
    }
    const std::string state = ReadFile(saved);
    EXPECT_THAT(state, HasSubstr("<fem ")) << c.file;
    EXPECT_THAT(state, Not(HasSubstr("<template "))) << c.file;
    EXPECT_THAT(state, Not(HasSubstr("<lbc-type "))) << c.file;
  }
}

// The solution an import creates solves what its type solves (a coupled one its
// thermal part), so the check of an imported mesh reports the mesh's own
// findings, not that there is no mesh.
TEST_F(HostToolTest, TheCheckOfAnImportedMeshReportsItsFindings) {
  const Outcome outcome =
      RunLines("import --type 0 --file " + kHost + "import/block.unv\ncheck --detail\n");
  EXPECT_EQ(1, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("Mesh = HEXA8_1\nMesh has no material applied to it"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("There is no mesh in model")));
  EXPECT_THAT(outcome.out, Not(HasSubstr("INTERNAL ERROR")));
  EXPECT_THAT(outcome.err, HasSubstr(":2: check: the check found "));
}

// A state that defines a type by example or by template keeps its own; a
// template of --templates replaces the host's of the same type.
TEST_F(HostToolTest, TemplatesOfTheCommandLineGoOverTheHostsOwn) {
  const std::string templates = dir_.File("templates.xml");
  std::ofstream(templates) << "<host-state version=\"1\">\n"
                              "  <template key=\"1\" family=\"element-collector\" type=\"HEXA8\">\n"
                              "    <property name=\"Only Mine\" kind=\"int\" value=\"7\"/>\n"
                              "  </template>\n"
                              "</host-state>\n";
  const std::string saved = dir_.File("saved.xml");
  const Outcome outcome = Run({"--templates", templates, "--save", saved, "import", "--type", "0",
                               "--file", kHost + "import/block.unv"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  // The hexahedra's collector has the properties of the given template only.
  const std::string state = ReadFile(saved);
  const std::size_t begin = state.find("family=\"HEXA8\"");
  ASSERT_NE(std::string::npos, begin);
  const std::string collector =
      state.substr(begin, state.find("</element-collector>", begin) - begin);
  EXPECT_THAT(collector, HasSubstr("<property name=\"Only Mine\" kind=\"int\" value=\"7\"/>"));
  EXPECT_THAT(collector, Not(HasSubstr("<property name=\"type\"")));
  // The shells' collector has the host's own.
  EXPECT_THAT(state, HasSubstr("<property name=\"thickness definition\""));
}

// Every real file goes through import, check and export in a fresh host. What
// the host must show for each: no refused creation, no write to a property
// the created object lacks, no misuse, and an export that names what it
// leaves out. Skipped when the shared files are not beside the project.
class HostToolRealFileTest : public HostToolTest,
                             public ::testing::WithParamInterface<vornhost_test::RealFile> {};

TEST_P(HostToolRealFileTest, RealFilesTravelThroughAFreshHost) {
  const std::string& name = GetParam().name;
  VORNHOST_TEST_SKIP_WITHOUT_REAL_FILE(name);
  const std::string real = vornhost_test::RealFilesFolder();
  const bool cgns = name.compare(name.size() - 5, 5, ".cgns") == 0;
  // Each file also from a folder whose name holds blanks; a universal file
  // from a path of more than 200 characters as well.
  const std::string paths[] = {real + name, dir_.Place(real + name, cgns ? 0 : 220)};
  int plainStatus = -1;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Outcome outcome = RunLines("import --type " + std::string(cgns ? "4" : "0") +
                                     " --file \"" + path + "\"\ncheck\nexport --file out.xml\n");
    EXPECT_THAT(outcome.err, Not(HasSubstr("[refused]")));
    EXPECT_THAT(outcome.err, Not(HasSubstr("[no property]")));
    EXPECT_THAT(outcome.err, Not(HasSubstr("[misuse]")));
    // Nor does the host speak of a property; the exporter's own log names
    // what the model lacks (a collector without physical property).
    std::string hostLines;
    std::istringstream lines(outcome.err);
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("[log] ", 0) != 0) hostLines += line + "\n";
    EXPECT_THAT(hostLines, Not(HasSubstr("property")));
    // A job that succeeds in every command says so by its status alone.
    if (outcome.err.find("vornhost: ") == std::string::npos) {
      EXPECT_EQ(0, outcome.status);
    } else {
      EXPECT_EQ(1, outcome.status);
    }
    // Where the file lies changes nothing of how the job ends.
    if (plainStatus < 0) plainStatus = outcome.status;
    EXPECT_EQ(plainStatus, outcome.status) << outcome.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Each, HostToolRealFileTest,
                         ::testing::ValuesIn(vornhost_test::RealFiles()));

}  // namespace
