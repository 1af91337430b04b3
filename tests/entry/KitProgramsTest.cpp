// The solver kit's programs, by the library's table of names, run through the
// stand-in host from <build>/testkit: each role leaves the files its callers
// rely on.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "entry/drivers/EntryServices.h"
#include "entry/drivers/KitPrograms.h"
#include "tests/entry/EntryFixture.h"

namespace BrennVorn {
namespace {

namespace fs = std::filesystem;

// The tests hand this directory to KitProgramPath themselves, so they do not depend on
// ZOPH_JEX_DIR.
const std::string kKit = std::string(BRENN_BINARY_DIR) + "/testkit";

// Each test has an empty work directory as its current directory, so the relative names in
// arguments and input files lead there. The changed KIT_STANDIN_LOG is put back by the guard in
// the base fixture.
class KitProgramsTest : public entry_test::EntryTest {
 protected:
  void SetUp() override {
    // The process id keeps tests that run side by side apart. Tests of one process share the name,
    // which is why the directory is emptied first.
    work_ = fs::path(::testing::TempDir()) / ("entry_kit_" + std::to_string(::getpid()));
    fs::remove_all(work_);
    fs::create_directories(work_);
    ::setenv("KIT_STANDIN_LOG", (work_ / "calls.log").c_str(), 1);
    previous_ = fs::current_path();
    fs::current_path(work_);
  }
  void TearDown() override {
    // The process leaves the directory before it is removed, so that the next test does not start
    // from a current directory that is gone.
    fs::current_path(previous_);
    fs::remove_all(work_);
    EntryTest::TearDown();
  }

  // Runs the program in the foreground with the arguments; its exit status.
  int Run(KitProgram program, const std::vector<std::string>& arguments) {
    EntryServices services(Master());
    for (const std::string& argument : arguments) services.AddCommandArgument(argument);
    int status = -1;
    // StartCommand's 1 says that the program was started; how it ended comes back in status. A
    // program that fails therefore still passes this check, and the caller judges the exit status.
    EXPECT_EQ(1, services.StartCommand(KitProgramPath(kKit, program), status, false));
    return status;
  }
  // A file that cannot be opened gives an empty string, so a comparison with a non-empty text also
  // shows that the file exists.
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path work_;
  fs::path previous_;
};

TEST_F(KitProgramsTest, TableNamesTheInstalledPrograms) {
  EXPECT_EQ("exe/jexmonitor", KitProgramRelativePath(KitProgram::kSolverMonitor));
  EXPECT_EQ("if/inpf2unv", KitProgramRelativePath(KitProgram::kInpfConverter));
  for (KitProgram program :
       {KitProgram::kSolverMonitor, KitProgram::kMappingMonitor, KitProgram::kResultsGenerator,
        KitProgram::kPlot3dConverter, KitProgram::kInpfConverter, KitProgram::kFirstFluidMesher,
        KitProgram::kSecondFluidMesher, KitProgram::kMachineValidator, KitProgram::kOrbitViewer}) {
    // X_OK asks for more than existence: the file must also be executable for the user running the
    // test.
    EXPECT_EQ(0, ::access(KitProgramPath(kKit, program).c_str(), X_OK))
        << KitProgramPath(kKit, program);
  }
}

TEST_F(KitProgramsTest, MonitorTranslatesPreprocessesAndChecksRequests) {
  // The blank in the name shows that an argument reaches the program in one piece.
  fs::create_directories(work_ / "run dir");
  fs::create_directories(work_ / "out");
  // The preprocessor reads its input file; without one it fails.
  EXPECT_NE(0,
            Run(KitProgram::kSolverMonitor, {"-rd", "run dir\\", "-if", "a.xml", "-preprocessor"}));
  // Nothing was written by the failed run, so the INPF found further down comes from the later
  // one.
  EXPECT_FALSE(fs::exists(work_ / "run dir" / "INPF"));
  std::ofstream(work_ / "a.xml") << "<SolutionFile/>\n";
  EXPECT_EQ(0, Run(KitProgram::kSolverMonitor, {"-rd", "run dir", "-translate", "SINDA",
                                                "-translate_ofile", "out\\model.sin"}));
  EXPECT_EQ(0,
            Run(KitProgram::kSolverMonitor, {"-rd", "run dir\\", "-if", "a.xml", "-preprocessor"}));
  // The argument said out\model.sin, so finding the text at out/model.sin shows that the program
  // takes a backslash as a separator.
  EXPECT_EQ("translated SINDA\n", Contents(work_ / "out/model.sin"));
  EXPECT_TRUE(fs::exists(work_ / "run dir" / "INPF"));
  EXPECT_TRUE(fs::exists(work_ / "run dir" / "MODLCF"));
  // The input file a.xml exists by now, so the failure is due to the missing recovery file; the
  // same call with a file that is there succeeds.
  EXPECT_NE(0, Run(KitProgram::kSolverMonitor, {"-if", "a.xml", "-rr", "missing.xml"}));
  std::ofstream(work_ / "ResultsRecoveryFile.xml") << "<r/>";
  EXPECT_EQ(0, Run(KitProgram::kSolverMonitor, {"-if", "a.xml", "-rr", "ResultsRecoveryFile.xml"}));
}

TEST_F(KitProgramsTest, MappingMonitorWritesTheResultsBesideTheInput) {
  fs::create_directories(work_ / "maps");
  EXPECT_EQ(0, Run(KitProgram::kMappingMonitor, {"-if", "maps\\case.1.xml"}));
  // Only the last ending is replaced: case.1.xml becomes case.1.tfm, not case.tfm.
  EXPECT_EQ("-99999 10.0\n1 300.0\n", Contents(work_ / "maps/case.1.tfm"));
}

TEST_F(KitProgramsTest, ConvertersAndResultsGeneratorWriteTheirOutputs) {
  EXPECT_EQ(
      0, Run(KitProgram::kPlot3dConverter, {"-i", "grid.p3d", "-o", "grid.unv", "-from_plot3d"}));
  // Neither grid.p3d nor model.inpf is created in this test, yet both converters succeed; they
  // depend on the output argument instead.
  EXPECT_EQ(0, Run(KitProgram::kInpfConverter, {"-i", "model.inpf", "-o", "output.unv"}));
  // The results generator reads its input file; without one it fails.
  EXPECT_NE(0,
            Run(KitProgram::kResultsGenerator, {"-xml", "-cgns", "-if", "r.xml", "-o", "r.cgns"}));
  EXPECT_FALSE(fs::exists(work_ / "r.cgns"));
  std::ofstream(work_ / "r.xml") << "<SolutionFile/>\n";
  EXPECT_EQ(0,
            Run(KitProgram::kResultsGenerator, {"-xml", "-cgns", "-if", "r.xml", "-o", "r.cgns"}));
  const std::string unv = Contents(work_ / "grid.unv");
  EXPECT_NE(std::string::npos, unv.find("  2411\n"));
  EXPECT_NE(std::string::npos, unv.find("  2412\n"));
  // Both converters write the same text, so the two checks on grid.unv hold for output.unv as
  // well.
  EXPECT_EQ(unv, Contents(work_ / "output.unv"));
  EXPECT_TRUE(fs::exists(work_ / "r.cgns"));
  // Without the output it is to write, a converter fails.
  EXPECT_NE(0, Run(KitProgram::kPlot3dConverter, {"-i", "grid.p3d"}));
}

TEST_F(KitProgramsTest, MesherWritesAMeshTheModelReadsBackOrTheFailureMark) {
  // The mesher gets no arguments and takes its orders from this file in the current directory. The
  // name box.fem.dat in it leads to the mesh file box.fem.unv.
  std::ofstream(work_ / "fluiddom.dat") << "<FILENAME>\nbox.fem.dat\n</FILENAME>\n"
                                        << "<NODE_FIRST_ID>\n8\n</NODE_FIRST_ID>\n"
                                        << "<ELEM_FIRST_ID>\n1\n</ELEM_FIRST_ID>\n";
  EXPECT_EQ(0, Run(KitProgram::kFirstFluidMesher, {}));
  FeModel model(nullptr, nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false,
                0);
  EXPECT_EQ(0, model.ReadMesherUnv((work_ / "box.fem.unv").c_str()));
  EXPECT_EQ(4, model.GetNodeManager()->NumNodes());

  ::setenv("KIT_STANDIN_NOFMESH", "1", 1);
  // The variable must be set before the start for the program to inherit it. The status is kept so
  // that the variable is cleared before any check; the environment guard does not cover this name.
  const int status = Run(KitProgram::kSecondFluidMesher, {});
  ::unsetenv("KIT_STANDIN_NOFMESH");
  EXPECT_EQ(0, status);
  // The exit status is 0 even without a mesh, so a caller has to look for this file to notice the
  // failure.
  EXPECT_TRUE(fs::exists(work_ / "nofmesh"));
}

TEST_F(KitProgramsTest, OrbitViewerWritesItsInformationInTheWorkDirectory) {
  fs::create_directories(work_ / "wd");
  EXPECT_EQ(0, Run(KitProgram::kOrbitViewer, {"-wd", "wd", "-info", "orbit*info.txt"}));
  // The star in "orbit*info.txt" comes out as a blank in the file name, and the file lands in the
  // directory given with -wd.
  EXPECT_FALSE(Contents(work_ / "wd" / "orbit info.txt").empty());
  EXPECT_EQ(0, Run(KitProgram::kMachineValidator, {}));
}

}  // namespace
}  // namespace BrennVorn
