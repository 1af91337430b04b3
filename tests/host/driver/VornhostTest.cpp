// The built vornhost, started as a user starts it: one argv entry per
// argument, stdout and stderr kept apart, the exit status as the shell sees it.
#include <expat.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"

extern char** environ;

namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class VornhostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "vornhost_test.XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    dir_ = pattern;
  }
  // Also what the runs wrote beside the files a test made (logs, maps).
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string Path(const std::string& name) {
    return dir_ + "/" + name;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // Runs vornhost with the given environment ("NAME=value" entries), or with
  // this process's when none is given.
  Outcome Run(const std::vector<std::string>& arguments,
              const std::vector<std::string>* environment = nullptr) {
    const std::string outFile = dir_ + "/out";
    const std::string errFile = dir_ + "/err";
    std::vector<std::string> words{VORNHOST_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
    std::vector<char*> envp;
    if (environment != nullptr) {
      for (const std::string& entry : *environment)
        envp.push_back(const_cast<char*>(entry.c_str()));
      envp.push_back(nullptr);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                                      environment != nullptr ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned != 0) {
      ADD_FAILURE() << "cannot start " << argv[0];
      return outcome;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.out = ReadFile(outFile);
    outcome.err = ReadFile(errFile);
    return outcome;
  }

  std::string dir_;
};

// This process's environment without the kit's and the host's variables that
// choose the kit or the monitor's arguments, with `added` entries at the end.
std::vector<std::string> EnvironmentForSolve(const std::vector<std::string>& added) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.compare(0, 5, "ZOPH_") == 0 || text.compare(0, 5, "QARN_") == 0 ||
        text.compare(0, 9, "CFD_FLOW=") == 0 || text.compare(0, 12, "KIT_STANDIN_") == 0) {
      continue;
    }
    entries.push_back(text);
  }
  entries.insert(entries.end(), added.begin(), added.end());
  return entries;
}

TEST_F(VornhostTest, VersionPrintsTheModuleVersionAndWhetherTheHostMatches) {
  const Outcome older = Run({"version", "--host-version", "75006"});
  EXPECT_EQ(1, older.status) << older.err;
  EXPECT_EQ("vornhost: version: the plug-in is not compatible with host version 75006\n",
            older.err);
  EXPECT_EQ("version: 75007\ncompatible: 0\nresult: 0\n", older.out);

  const Outcome same = Run({"version"});
  EXPECT_EQ(0, same.status) << same.err;
  EXPECT_EQ("version: 75007\ncompatible: 1\nresult: 0\n", same.out);
}

TEST_F(VornhostTest, UsageErrorsExitTwoNamingTheArgument) {
  const std::string runFile = Write("bad.txt", "version\n\ncheck --bogus\n");
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  const Case cases[] = {
      {{}, "no command given"},
      {{"--frobnicate", "version"}, "unknown option '--frobnicate'"},
      {{"--state"}, "--state needs a value"},
      {{"--env", "NOVALUE", "version"}, "--env: 'NOVALUE' is not NAME=VALUE"},
      {{"--customer-default", "X=2", "version"}, "--customer-default: '2' is not 0 or 1"},
      {{"explode"}, "unknown command 'explode'"},
      {{"import", "--type", "1"}, "import: --file is required"},
      {{"version", "--host-version", "75k"}, "--host-version: '75k' is not a whole number"},
      {{"check", "--verbose"}, "check: unknown option '--verbose'"},
      {{"query", "--elements", "1,2"}, "query: --type is required"},
      {{"query", "--type", "5"}, "--type: '5' is not one of 0, 1, 2"},
      {{"query", "--type", "1", "--elements", "1,,2"}, "--elements: '1,,2' is not a comma"},
      {{"props", "--keyin"}, "props: --keyin needs a value"},
      {{"export", "--mat", "m.dat"}, "--mat needs --type"},
      {{"run", runFile}, runFile + ":3: check: unknown option '--bogus'"},
      {{"run", dir_ + "/missing.txt"}, "run: cannot open '" + dir_ + "/missing.txt'"},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run(c.arguments);
    EXPECT_EQ(2, outcome.status) << c.named;
    EXPECT_THAT(outcome.err, HasSubstr(c.named));
    // Nothing was called: a bad line late in a run file stops the whole job.
    EXPECT_EQ("", outcome.out) << c.named;
  }
}

TEST_F(VornhostTest, HelpListsTheCommands) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(0, help.status);
  for (const char* command : {"version", "export", "solve", "check", "props", "query", "showlog",
                              "context", "run FILE"}) {
    EXPECT_THAT(help.out, HasSubstr("  " + std::string(command))) << command;
  }
}

TEST_F(VornhostTest, BadStateFileExitsThreeWithFileLineAndColumn) {
  const std::string broken = Write("broken.xml",
                                   "<host-state version=\"1\">\n"
                                   "  <fem key=\"1\" file=\"/w/a.fem\">\n"
                                   "  </sim>\n"
                                   "</host-state>\n");
  const Outcome outcome = Run({"--state", broken, "version"});
  EXPECT_EQ(3, outcome.status);
  EXPECT_THAT(outcome.err, HasSubstr("vornhost: " + broken + ":3:5: "));
  EXPECT_EQ("", outcome.out);

  const Outcome missing = Run({"--state", dir_ + "/none.xml", "version"});
  EXPECT_EQ(3, missing.status);
  EXPECT_THAT(missing.err, HasSubstr(dir_ + "/none.xml: cannot open the state file"));
}

TEST_F(VornhostTest, CheckOfTheSampleListsTheReportAndTheCounts) {
  const Outcome sample = Run({"--state", kData + "sample.xml", "check", "--detail"});
  EXPECT_EQ(0, sample.status) << sample.err;
  // The report is a listing, on stdout before the counts and the result.
  for (const char* heading : {"Mesh Error Summary\n==================\n\nNo Mesh Errors\n",
                              "Load and Constraint Error Summary\n", "Material Error Summary\n",
                              "Solution Setup Error Summary\n"}) {
    EXPECT_THAT(sample.out, HasSubstr(heading));
  }
  EXPECT_THAT(sample.out, EndsWith("\n\nwarnings: 0 errors: 0\nresult: 0\n"));
  EXPECT_THAT(sample.err, Not(HasSubstr("[misuse]")));

  // An empty host has no mesh: an error the counts and the result show.
  const Outcome empty = Run({"check", "--detail"});
  EXPECT_EQ(1, empty.status) << empty.err;
  EXPECT_THAT(empty.out, HasSubstr("There is no mesh in model to perform solution."));
  EXPECT_THAT(empty.out, testing::ContainsRegex("\nwarnings: 0 errors: [1-9][0-9]*\nresult: "));
}

// The result is 2 with an error, else 1 with a warning, else 0; the report
// names what was found.
TEST_F(VornhostTest, CheckResultFollowsTheCounts) {
  struct Case {
    const char* state;
    const char* finding;
    const char* ending;
    int status;  // warnings pass, errors fail
  };
  const Case cases[] = {
      {"sample.xml", "No Material Errors\n", "\nwarnings: 0 errors: 0\nresult: 0\n", 0},
      {"check_warning.xml",
       "WARNING\n\nMaterial = Steel\nMaterial has no Specific Heat specified.\n",
       "\nwarnings: 1 errors: 0\nresult: 1\n", 0},
      {"check_error.xml",
       "ERROR\n\nMesh = block\nMesh has no material applied to it for thermal or flow "
       "calculation.\n",
       "\nwarnings: 0 errors: 1\nresult: 2\n", 1},
  };
  for (const Case& c : cases) {
    const Outcome outcome = Run({"--state", kData + c.state, "check", "--detail"});
    EXPECT_EQ(c.status, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, HasSubstr(c.finding)) << c.state;
    EXPECT_THAT(outcome.out, EndsWith(c.ending)) << c.state;
    EXPECT_THAT(outcome.out, Not(HasSubstr("INTERNAL ERROR"))) << c.state;
  }
}

// Solve of the sample's thermal solution (run directory option 2, the current
// directory) starts the kit's monitor in the foreground with one argv entry per
// argument, as the kit stand-in's call log shows. Without a kit directory (no
// --kit, neither ZOPH_JEX_DIR nor ZOPH_BASE_DIR) nothing is started.
TEST_F(VornhostTest, SolveStartsTheKitsMonitorWithTheInputFileAndTheRunDirectory) {
  struct Case {
    std::vector<std::string> kit;
    const char* calls;
    const char* err;
    int status;
  };
  const Case cases[] = {
      {{"--kit", KIT_STANDIN_DIR},
       "jexmonitor\t-if\tscxjex.xml\t-rd\t./\n",
       "\n[run] " KIT_STANDIN_DIR "/exe/jexmonitor -if scxjex.xml -rd ./\n", 0},
      {{},
       "",
       "[log] Vorn Thermal/Flow Exporter: error getting ZOPH_JEX_DIR\n"
       "vornhost: solve: no solver was started: the solver kit's folder is not known (\"Vorn "
       "Thermal/Flow Exporter: error getting ZOPH_JEX_DIR\"); give it with --kit DIR\n",
       1},
  };
  // vornhost runs in a folder of this test's own, so that what other tests'
  // runs write in the shared build folder meanwhile is not reported as its.
  const std::filesystem::path home = std::filesystem::current_path();
  std::filesystem::current_path(Path(""));
  struct Home {
    std::filesystem::path path;
    ~Home() { std::filesystem::current_path(path); }
  } back{home};
  // The export that went before left the input file (vornhost runs in this
  // test's current directory).
  std::ofstream("scxjex.xml") << "<SolutionFile/>\n";
  for (const Case& c : cases) {
    const std::string callLog = Path("calls.log");
    std::remove(callLog.c_str());
    const std::vector<std::string> environment =
        EnvironmentForSolve({"KIT_STANDIN_LOG=" + callLog});
    std::vector<std::string> arguments = {"--state", kData + "sample.xml"};
    arguments.insert(arguments.end(), c.kit.begin(), c.kit.end());
    arguments.insert(arguments.end(), {"--env", "ZOPH_FEA_FOREGROUND=1", "solve"});
    const Outcome outcome = Run(arguments, &environment);
    EXPECT_EQ(c.status, outcome.status) << outcome.err;
    EXPECT_EQ("result: 0\n", outcome.out);
    EXPECT_EQ(c.calls, ReadFile(callLog));
    EXPECT_THAT(outcome.err, HasSubstr(c.err));
  }
  std::remove("scxjex.xml");
}

TEST_F(VornhostTest, PropsPrintsWhatThePluginWroteIntoTheResultObject) {
  const Outcome whole = Run({"--state", kData + "sample.xml", "props"});
  EXPECT_EQ(0, whole.status) << whole.err;
  // Two 100 x 100 mm quads 3 mm thick and a 100 x 100 x 50 mm block, in the
  // host's mm and kg: 4.087 kg of aluminium and steel.
  // Each value with its unit.
  EXPECT_THAT(whole.out,
              HasSubstr("\nVolume: 560000 mm^3\nTotal Mass: 4.0869999999999997 kg\n"));
  EXPECT_THAT(whole.out, StartsWith("Surface Area: 60000 mm^2\n"));
  EXPECT_THAT(whole.out, HasSubstr("\nTotal Mass Thermal Capacitance: "));
  EXPECT_THAT(whole.out, HasSubstr(" uJ/C\n"));
  EXPECT_THAT(whole.out, EndsWith("\nZ CG: 24.009053095179841 mm\nresult: 0\n"));
  EXPECT_THAT(whole.err, HasSubstr("[progress] Solid Properties Check"));

  const Outcome block =
      Run({"--state", kData + "sample.xml", "props", "--subset", "2", "--elements", "3"});
  EXPECT_EQ(0, block.status) << block.err;
  EXPECT_THAT(block.out, HasSubstr("\nVolume: 499999.99999999994 mm^3\n"));
}

// The sample's own solver input file, imported into an English host: the same
// bracket in inches, lbf-s^2/in and the Btu per degree Fahrenheit that the
// host's thermal values are held in (9331.79 lbf-in), each value named with
// its unit.
TEST_F(VornhostTest, PropsOfAnEnglishHostNameTheirUnitsAndAgreeWithTheMetricHost) {
  const auto value = [](const std::string& out, const std::string& name, const std::string& unit) {
    const std::size_t at = out.find("\n" + name + ": ");
    EXPECT_NE(std::string::npos, at) << name << "\n" << out;
    if (at == std::string::npos) return 0.0;
    const std::size_t from = at + name.size() + 3;
    const std::string line = out.substr(from, out.find('\n', from) - from);
    EXPECT_THAT(line, EndsWith(" " + unit)) << name;
    return std::stod(line);
  };
  const Outcome metric = Run({"--state", kData + "sample.xml", "props"});
  ASSERT_EQ(0, metric.status) << metric.err;
  const std::string exported = Path("sample.xml");
  ASSERT_EQ(0, Run({"--state", kData + "sample.xml", "export", "--file", exported}).status);
  const std::string job =
      Write("english.txt", "import --type 3 --file \"" + exported + "\"\nprops\n");
  const Outcome english = Run({"--english-units", "run", job});
  ASSERT_EQ(0, english.status) << english.err;
  std::remove((exported.substr(0, exported.size() - 4) + ".map").c_str());
  const double inch = 25.4;                                    // mm
  const double slinch = 4.4482216152605 / 0.0254;              // kg
  const double btu = 9331.79 * 4.4482216152605 * 0.0254 * 1e6;  // uJ
  const double fahrenheit = 1 / 1.8;                           // C
  struct Row {
    const char* name;
    const char* metricUnit;
    const char* englishUnit;
    double englishInMetric;  // one English unit in the metric host's unit
  };
  const Row rows[] = {{"Volume", "mm^3", "in^3", inch * inch * inch},
                      {"Total Mass", "kg", "lbf-s^2/in", slinch},
                      {"Total Mass Thermal Capacitance", "uJ/C", "Btu/F", btu / fahrenheit},
                      {"X CG", "mm", "in", inch}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const double m = value("\n" + metric.out, row.name, row.metricUnit);
    const double e = value(english.out, row.name, row.englishUnit);
    // The solver input file holds eight digits.
    EXPECT_NEAR(m, e * row.englishInMetric, 1e-6 * m);
  }
}

// A rectangular section arrives as the host's "BAR" shape: a solid bar, with
// the perimeter of its width and height, whatever name the shape goes by.
TEST_F(VornhostTest, PropsOfABeamOfImportedRectangularSection) {
  // One 1 m beam of a 0.1 m x 0.2 m section: 0.6 m^2 of surface.
  struct HostUnits {
    bool english;
    double squareMetre;  // in the host's area unit
  };
  for (const HostUnits host : {HostUnits{false, 1e6}, HostUnits{true, 1 / (0.0254 * 0.0254)}}) {
    const std::string job = Write("props.txt", "import --type 3 --file \"" + kData +
                                                   "../xml/rectangular_beam.xml\"\nprops\n");
    std::vector<std::string> arguments = {"run", job};
    if (host.english) arguments.insert(arguments.begin(), "--english-units");
    const Outcome outcome = Run(arguments);
    EXPECT_EQ(0, outcome.status) << outcome.err;
    const std::size_t at = outcome.out.find("Surface Area: ");
    ASSERT_NE(std::string::npos, at) << outcome.out;
    EXPECT_NEAR(0.6 * host.squareMetre, std::stod(outcome.out.substr(at + 14)),
                1e-9 * host.squareMetre)
        << outcome.out;
  }
}

TEST_F(VornhostTest, QueryWithoutElementsIsRefusedByThePlugin) {
  for (const char* type : {"0", "1", "2"}) {
    const Outcome outcome = Run({"--state", kData + "sample.xml", "query", "--type", type});
    EXPECT_EQ(1, outcome.status) << outcome.err;
    EXPECT_EQ("result: -1\n", outcome.out) << type;
    EXPECT_EQ(
        "[box] Vorn Thermal/Flow model information: Invalid input during Vorn Thermal/Flow model "
        "information\n"
        "[log] Invalid input during Vorn Thermal/Flow model information\n"
        "vornhost: query: the query failed (result -1)\n",
        outcome.err)
        << type;
  }
}

TEST_F(VornhostTest, QueryPrintsTheValuesOfEachElement) {
  // Orientations: one direction for the shell, two for the solid (no
  // orientation given: zeros).
  const Outcome orientations =
      Run({"--state", kData + "sample.xml", "query", "--type", "0", "--elements", "1,3"});
  EXPECT_EQ(0, orientations.status) << orientations.err;
  EXPECT_EQ("element 1: 0 0 0\nelement 3: 0 0 0 0 0 0\nresult: 0\n", orientations.out);

  const Outcome zeros =
      Run({"--state", kData + "sample.xml", "query", "--type", "2", "--elements", "3,1"});
  EXPECT_EQ(0, zeros.status) << zeros.err;
  EXPECT_EQ("element 3: 0\nelement 1: 0\nresult: 0\n", zeros.out);
}

TEST_F(VornhostTest, SaveAfterLoadReproducesTheSampleByteForByte) {
  const std::string saved = Path("saved.xml");
  const Outcome outcome = Run({"--state", kData + "sample.xml", "--save", saved, "version"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_EQ(ReadFile(kData + "sample.xml"), ReadFile(saved));
}

// The host's settings last; the attributes of a command and the copy of the
// process environment belong to the run.
TEST_F(VornhostTest, SaveKeepsTheHostsSettingsButNotTheRunsAttributesOrEnvironment) {
  const std::string saved = Path("env.xml");
  const Outcome outcome = Run({"--env", "ZOPH_BASE_DIR=/opt/vorn", "--attr", "logfile=/w/x.log",
                               "--save", saved, "version"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  const std::string state = ReadFile(saved);
  EXPECT_THAT(state, HasSubstr("name=\"ZOPH_BASE_DIR\" value=\"/opt/vorn\""));
  EXPECT_THAT(state, Not(HasSubstr("name=\"logfile\"")));
  EXPECT_THAT(state, Not(HasSubstr("name=\"PATH\"")));
}

TEST_F(VornhostTest, TemplatesFillWhatTheStateDoesNotDefine) {
  standin::Host templates;
  templates.Build().Template("lbc", "Heat Flux").Double("Heat Flux", 0.0);
  std::ostringstream text;
  standin::SaveState(*templates.StorePtr(), text);
  const std::string file = Write("templates.xml", text.str());
  const std::string saved = Path("with-templates.xml");

  const Outcome outcome =
      Run({"--state", kData + "sample.xml", "--templates", file, "--save", saved, "version"});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  const std::string state = ReadFile(saved);
  EXPECT_THAT(state, HasSubstr("<template family=\"lbc\" type=\"Heat Flux\""));
  EXPECT_THAT(state, HasSubstr("name=\"Electronics Box\""));

  const Outcome missing = Run({"--templates", dir_ + "/none.xml", "version"});
  EXPECT_EQ(3, missing.status);
  EXPECT_THAT(missing.err, HasSubstr(dir_ + "/none.xml: cannot open the template file"));
}

TEST_F(VornhostTest, RunFileCallsEachLineInOneProcess) {
  const std::string runFile = Write("job.txt",
                                    "# a comment line\n"
                                    "version --host-version 75007\r\n"
                                    "\n"
                                    "context --event \"Model Opened\"\n"
                                    "query --type 2 --elements 3\n");
  const Outcome outcome = Run({"--state", kData + "sample.xml", "run", runFile});
  EXPECT_EQ(0, outcome.status) << outcome.err;
  EXPECT_EQ(
      "version: 75007\ncompatible: 1\nresult: 0\n"
      "result: 0\n"
      "element 3: 0\nresult: 0\n",
      outcome.out);
  EXPECT_THAT(outcome.err, HasSubstr("[log] "));
  EXPECT_THAT(outcome.err, HasSubstr("Model Opened"));
}

TEST_F(VornhostTest, AFunctionThePluginLacksStopsTheJobAfterShutdown) {
  const std::string runFile = Write("partial.txt", "version\ncheck\nversion\n");
  ::setenv("VORNHOST_PLUGIN", PARTIAL_PLUGIN_PATH, 1);
  const Outcome outcome = Run({"run", runFile});
  ::unsetenv("VORNHOST_PLUGIN");
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ("version: 1\ncompatible: 0\nresult: 0\n", outcome.out);
  EXPECT_EQ(
      "partial: Initialize\n"
      "partial: ModuleVersion\n"
      "vornhost: " +
          runFile +
          ":1: version: the plug-in is not compatible with host version 75007\n"
          "partial: Shutdown\n"
      "vornhost: " +
          runFile + ":2: check: the plug-in '" PARTIAL_PLUGIN_PATH "' does not export ModelCheck\n",
      outcome.err);
}

TEST_F(VornhostTest, PluginThatCannotBeLoadedIsNamed) {
  ::setenv("VORNHOST_PLUGIN", (dir_ + "/nowhere.so").c_str(), 1);
  const Outcome outcome = Run({"version"});
  ::unsetenv("VORNHOST_PLUGIN");
  EXPECT_EQ(1, outcome.status);
  EXPECT_THAT(outcome.err, HasSubstr("cannot load the plug-in '" + dir_ + "/nowhere.so'"));
}

// The main job's export: a solver input file that Expat reads, whose text after
// the banner's date line is the golden file's. The sample carries what a real
// thermal transient job carries, so nothing is skipped and nothing is warned of.
TEST_F(VornhostTest, ExportOfTheSampleMatchesTheGoldenFileWithoutWarnings) {
  const std::string input = Path("scxjex.xml");
  const std::string runFile = Write("job.txt", "export --file " + input + "\nshowlog --kind 2\n");
  const Outcome outcome = Run({"--state", kData + "sample.xml", "run", runFile});
  ASSERT_EQ(0, outcome.status) << outcome.err;
  EXPECT_EQ("result: 0\nresult: 0\n", outcome.out);
  EXPECT_THAT(outcome.err, Not(HasSubstr("Warning")));
  EXPECT_THAT(outcome.err, Not(HasSubstr("not found")));
  EXPECT_THAT(outcome.err, Not(HasSubstr("[misuse]")));

  const std::string text = ReadFile(input);
  XML_Parser parser = XML_ParserCreate("UTF-8");
  const bool parsed = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) != 0;
  EXPECT_TRUE(parsed) << XML_ErrorString(XML_GetErrorCode(parser)) << " at line "
                      << XML_GetCurrentLineNumber(parser);
  XML_ParserFree(parser);

  // The banner names the input file and the time of the export; the rest is fixed.
  const auto afterBanner = [](const std::string& file) {
    const std::size_t end = file.find("-->\n");
    return end == std::string::npos ? file : file.substr(end);
  };
  // VORNHOST_WRITE_GOLDEN=1 writes the golden file anew after a deliberate change.
  if (std::getenv("VORNHOST_WRITE_GOLDEN") != nullptr) {
    std::ofstream(kData + "sample_export.xml", std::ios::binary) << text;
  }
  const std::string golden = ReadFile(kData + "sample_export.xml");
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(afterBanner(golden), afterBanner(text));
}

}  // namespace
