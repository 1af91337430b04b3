// Export through the dispatch: the solver input file of mode 1 with its banner
// and block order, the refusals of both modes, the unit set-up and the failure
// clauses. Each test works in a fresh current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/model/femodel/FeModel.h"
#include "entry/export/ExportDispatch.h"
#include "entry/export/SolverInputFile.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "foundation/xml/XmlParser.h"
#include "tests/entry/EntryFixture.h"

namespace BrennVorn {
namespace {

namespace fs = std::filesystem;

// A final newline adds no empty entry, but a blank line between two others does: "a\n\nb\n" gives
// "a", "" and "b". The banner test relies on this to address lines by index.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A file that cannot be opened gives an empty text and no failure here, so a missing export shows
// up at the caller's line count.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names of the root's child elements, in file order.
std::vector<std::string> blocks;
// The parser takes a plain function, which cannot capture anything, so the names go to the
// namespace-level list. That list keeps what an earlier parse added until a test clears it. The
// null result means no handler is asked for at the element's end.
Brenn::XMLEndHandler StartBlock(const Brenn::CXMLData& data) {
  blocks.push_back(data.Current().Name());
  return nullptr;
}

class ExportTest : public entry_test::EntryTest {
 protected:
  // The sim is built from the fem, so fem_ has to stay declared before sim_: members are
  // initialised in the order of declaration. The ampersand in the fem path is there for the
  // escaping check in the banner test.
  ExportTest()
      : fem_(host_.Build().Fem("/w/part&1.fem")), sim_(host_.Build().Sim("/w/part.sim", fem_)) {}

  // The old directory is saved before the switch so that TearDown can return to it. The process id
  // keeps test processes that run side by side apart, and the first remove_all clears what an
  // earlier process with the same id may have left.
  void SetUp() override {
    previous_ = fs::current_path();
    directory_ = fs::temp_directory_path() / ("export_test_" + std::to_string(::getpid()));
    fs::remove_all(directory_);
    fs::create_directories(directory_);
    fs::current_path(directory_);
  }
  // The process leaves the directory before deleting it, as it would otherwise remove its own
  // current directory.
  void TearDown() override {
    fs::current_path(previous_);
    fs::remove_all(directory_);
    // The selector is reached through a global accessor and outlives the test, so a unit system
    // chosen by an export would otherwise carry over into the next one.
    Brenn::UnitSelector::Get().Set(1);
    EntryTest::TearDown();
  }

  // A test that does not call this has no active solution, which is what the refusal test needs.
  // The builder is returned so that a test can chain further settings onto the same solution.
  standin::SolutionBuilder Solution(const std::string& solver = "VORN THERMAL / FLOW",
                                    const std::string& analysis = "Thermal") {
    return sim_.Solution("Solution 1", solver, analysis, "neutral").Active().TypeName(analysis);
  }

  // The recorder collects over the whole test, so the counts and indexes checked after several
  // exports cover all runs since the start of the test.
  std::vector<standin::Event> Messages() { return host_.Recorder().Messages(); }

  standin::FemBuilder fem_;
  standin::SimBuilder sim_;
  fs::path previous_;
  fs::path directory_;
};

TEST_F(ExportTest, ModeOneWritesTheBannerAndTheBlocksInOrder) {
  host_.Inject().Version("Vorn 75007");
  Solution();
  EXPECT_EQ(0, RunExport(Master(), 1, nullptr));

  const std::string text = ReadFile(kSolverInputFileName);
  const std::vector<std::string> lines = Lines(text);
  // An assertion rather than an expectation, because the lines up to index 11 are read next. The
  // thirteenth line shows that something follows the end of the banner comment.
  ASSERT_GE(lines.size(), 13u);
  // One star and 64 equals signs, 65 characters in all. The line checked at index 3 has the same
  // width.
  const std::string rule = "*" + std::string(64, '=');
  EXPECT_EQ("<!--", lines[0]);
  EXPECT_EQ(rule, lines[1]);
  EXPECT_EQ("*" + std::string(18, ' ') + "VORN THERMAL / FLOW - VERSION Vorn 75007 ", lines[2]);
  // Only the width and the indent of this line are fixed here: a star, 11 spaces and 53 further
  // characters.
  EXPECT_EQ(65u, lines[3].size());
  EXPECT_EQ("*" + std::string(11, ' '), lines[3].substr(0, 12));
  EXPECT_EQ("*", lines[4]);
  EXPECT_EQ("*        INPUT FILE: scxjex.xml", lines[5]);
  EXPECT_EQ(std::string("*        CREATED ON: "), lines[6].substr(0, 21));
  // The label takes 21 characters and the date 24, as in "Sun Dec  6 09:05:01 2026". The date
  // varies from run to run, so its length is checked and its form is left to the next test.
  EXPECT_EQ(21u + 24u, lines[6].size());
  EXPECT_EQ("*          SIM FILE: /w/part.sim", lines[7]);
  // The path holds a bare ampersand, and the banner writes it as an entity.
  EXPECT_EQ("*          FEM FILE: /w/part&amp;1.fem", lines[8]);
  EXPECT_EQ("*", lines[9]);
  EXPECT_EQ(rule + " ", lines[10]);
  EXPECT_EQ("-->", lines[11]);

  // StartBlock only appends, so the names of an earlier parse have to go first.
  blocks.clear();
  Brenn::CXMLParser parser;
  for (const char* name :
       {"Units", "VornBaseModelUnits", "ModelInformation", "SolverParameters",
        "SolutionParameters", "MaterialList", "PhysicalPropertyTableList",
        "BeamCrossSectionList", "SetList", "OpticalPropertyList", "AdvancedOpticalPropertyList",
        "ElementList", "ElementAssociatedDataList", "NodeList", "Loads", "Constraints",
        "SimulationObjects"}) {
    // An element is recorded only if its name is registered here. A block added to the export
    // therefore has to go into this list as well as into the expected one below.
    parser.AddStartHandler(name, &StartBlock);
  }
  EXPECT_EQ(0, parser.Parse(std::string_view(text)));
  EXPECT_EQ(0, parser.ErrorFlag()) << parser.ErrorMessage();
  EXPECT_EQ((std::vector<std::string>{"Units", "VornBaseModelUnits", "ModelInformation",
                                      "SolverParameters", "SolutionParameters", "MaterialList",
                                      "PhysicalPropertyTableList", "BeamCrossSectionList",
                                      "SetList", "OpticalPropertyList",
                                      "AdvancedOpticalPropertyList", "ElementList",
                                      "ElementAssociatedDataList", "NodeList", "Loads",
                                      "Constraints", "SimulationObjects"}),
            blocks);
  const std::string log = host_.Recorder().LogText();
  // Both lines are searched as one text, which also proves that the solver parameters are logged
  // directly after the units, with nothing in between.
  EXPECT_NE(std::string::npos, log.find("Vorn Thermal/Flow exporter: Writing Units and Model Info\n"
                                        "Vorn Thermal/Flow exporter: Writing Solver Parameters\n"));
  EXPECT_NE(std::string::npos, log.find("Vorn Thermal/Flow exporter: Writing Vorn Thermal/Flow "
                                        "entities\n"));
}

// The model is built directly with empty texts instead of by RunExport. The banner then says that
// there is no solver, although the host has an active solution that names one.
TEST_F(ExportTest, BannerOfAnUnknownSolverAndItsDateForm) {
  host_.Inject().Version("7.5");
  Solution();
  FeModel model(Master(), nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1,
                false, 0);
  std::ostringstream os;
  WriteInputFileBanner(os, model, "in.xml", 0);
  EXPECT_EQ("*" + std::string(18, ' ') + "<NO SOLVER> - VERSION 7.5 ", Lines(os.str())[2]);

  // The month counts from 0 and the year from 1900, so 11 and 126 stand for December 2026; weekday
  // 0 is Sunday. The day is padded with a space and the time with zeros. The text ends in a
  // newline, which makes it one character longer than the date measured in the banner.
  struct tm local {};
  local.tm_wday = 0;
  local.tm_mon = 11;
  local.tm_mday = 6;
  local.tm_hour = 9;
  local.tm_min = 5;
  local.tm_sec = 1;
  local.tm_year = 126;
  EXPECT_EQ("Sun Dec  6 09:05:01 2026\n", BannerDateText(local));
}

TEST_F(ExportTest, RefusalsAndOtherModes) {
  // Another mode does nothing.
  EXPECT_EQ(0, RunExport(Master(), 2, nullptr));
  // There is no active solution at this point either, yet no box appears: an unknown mode returns
  // before that check.
  EXPECT_TRUE(Messages().empty());

  // Without an active solution both modes refuse.
  EXPECT_EQ(1, RunExport(Master(), 1, nullptr));
  // Mode 0 takes the kind of export from this attribute. The next test shows that a kind it does
  // not handle returns 0 instead of a refusal.
  host_.Inject().Attr("exportFileType", "CGNS");
  EXPECT_EQ(1, RunExport(Master(), 0, nullptr));
  ASSERT_EQ(2u, Messages().size());
  for (const standin::Event& message : Messages()) {
    EXPECT_EQ("Model Translation", message.title);
    EXPECT_EQ("Error translating model, no active solution.\n", message.text);
  }
  EXPECT_FALSE(fs::exists(kSolverInputFileName));

  // Mode 0 opens its log and tells the host where it is.
  const auto attributes = Master()->CommandAttributes();
  const char* logfile = attributes->GetText("logfile");
  // Comparing a string with a null pointer is undefined, so the test has to stop here if the
  // export did not set the attribute.
  ASSERT_NE(nullptr, logfile);
  EXPECT_EQ((directory_ / "jexexport.log").string(), logfile);
  EXPECT_TRUE(fs::exists(directory_ / "jexexport.log"));
}

TEST_F(ExportTest, ModeZeroRefusesPendingUpdatesAndLabelConflicts) {
  Solution();
  host_.Inject().Attr("exportFileType", "Something Else");
  EXPECT_EQ(0, RunExport(Master(), 0, nullptr));  // a type not handled: nothing exported
  EXPECT_TRUE(Messages().empty());

  // The host keeps its state between the runs. The first run sees label conflicts alone; the
  // second sees the conflicts and a pending update, and reports the update. So the update is
  // checked first, and a run stops at its first refusal, which gives two boxes for two runs.
  fem_.LabelConflicts();
  EXPECT_EQ(1, RunExport(Master(), 0, nullptr));
  fem_.UpdatePending();
  EXPECT_EQ(1, RunExport(Master(), 0, nullptr));
  const std::vector<standin::Event> messages = Messages();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ("Export", messages[0].title);
  EXPECT_EQ(
      "Assembly mesh node or element label conflicts exist.\nResolve conflicts with assembly "
      "label manager before exporting\n",
      messages[0].text);
  EXPECT_EQ("There is a model update pending.  Please update before exporting.\n",
            messages[1].text);
}

// Mode 1 shows two boxes for one failure: the cause under the solver's title, then a general one
// with an empty title. Mode 0 shows just the cause. The log words the cause differently from the
// box, so both texts are checked.
TEST_F(ExportTest, ModeOneFailuresShowTheirBoxWithAnEmptyTitle) {
  Solution();
  fem_.LabelConflicts();
  EXPECT_EQ(1, RunExport(Master(), 1, nullptr));
  std::vector<standin::Event> messages = Messages();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ("Vorn Thermal/Flow Solve", messages[0].title);
  EXPECT_EQ("Error: Vorn Thermal/Flow assembly node or element label conflicts exist.",
            messages[0].text);
  EXPECT_EQ("", messages[1].title);
  EXPECT_EQ("Error exporting Vorn Thermal/Flow solution file", messages[1].text);
  EXPECT_NE(std::string::npos,
            host_.Recorder().LogText().find("Exception during export of Vorn Thermal/Flow "
                                            "solution: Assembly node or element label conflicts "
                                            "exist\n"));
  EXPECT_FALSE(fs::exists(kSolverInputFileName));
}

TEST_F(ExportTest, AnOutputFileThatCannotBeCreatedIsRefused) {
  Solution();
  // The third argument names the output file; a null pointer, as in the other tests, selects the
  // default name. The folder is missing from the fresh directory, so the open fails whatever
  // rights the user has, and the box ends with the path and the system's error text.
  EXPECT_EQ(1, RunExport(Master(), 1, "no/such/folder/in.xml"));
  const std::vector<standin::Event> messages = Messages();
  ASSERT_EQ(2u, messages.size());
  EXPECT_EQ(
      "Error: Vorn Thermal/Flow output file could not be created. Check file permissions.\n"
      "no/such/folder/in.xml: No such file or directory",
      messages[0].text);
}

// A host may pass any names: outputs of one export that name one file are
// refused before anything is written, and so is a solver input file that
// would be its own mapping data file.
TEST_F(ExportTest, OutputsThatNameOneFileAreRefused) {
  Solution();
  auto& inject = host_.Inject();
  // A radiation export of this type has a target, a material file and an optical file. The target
  // equals the material file while the optical file differs, so exactly one pair collides.
  inject.Attr("exportFileType", "Radiation Model");
  inject.Attr("radType", "TSS");
  inject.Attr("matFile", "x.tss");
  inject.Attr("optFile", "o.tss");
  EXPECT_EQ(1, RunExport(Master(), 0, "x.tss"));
  // This export collides with the log that mode 0 opens itself. The log is known by its full path,
  // so the message shows that path and not the name passed in.
  inject.Attr("exportFileType", "CGNS");
  EXPECT_EQ(1, RunExport(Master(), 0, "jexexport.log"));
  // The mapping data file takes the input file's name with the extension .map, so this name maps
  // onto itself.
  EXPECT_EQ(1, RunExport(Master(), 1, "model.map"));
  const std::vector<standin::Event> messages = Messages();
  // One box for each of the two mode 0 refusals, and two for mode 1, which adds its general box.
  ASSERT_EQ(4u, messages.size());
  EXPECT_EQ("Export", messages[0].title);
  EXPECT_EQ("the target and the material file are one file, x.tss: one would replace the other. "
            "Nothing was exported.\n",
            messages[0].text);
  EXPECT_EQ("the target and the export log are one file, " +
                (fs::current_path() / "jexexport.log").string() +
                ": one would replace the other. Nothing was exported.\n",
            messages[1].text);
  EXPECT_EQ("Error: the solver input file model.map would be replaced by its mapping data file. "
            "Choose another name.",
            messages[2].text);
  EXPECT_EQ("Error exporting Vorn Thermal/Flow solution file", messages[3].text);
  // The log is missing too, so the names are compared before the log is opened.
  for (const char* file : {"x.tss", "o.tss", "jexexport.log", "model.map"})
    EXPECT_FALSE(fs::exists(file)) << file;
}

TEST_F(ExportTest, UnitSystemOfTheExport) {
  // One row sets at most one property: an integer if solveTime is 0 or more, a text if it is -1,
  // and nothing if property is null.
  struct Case {
    const char* analysis;
    const char* property;
    int solveTime;          // -1: the text below instead
    const char* sourceText;
    bool english;
    int system;
    bool relative;
  };
  // A solve-time value of 9 follows the host: 10 with English units, 9 without, and the same 9
  // results if nothing is set. For a mapping solution the text decides: the inch text gives 6 and
  // its "Absolute" ending switches the scale, while the foot text gives 1 and stays relative. An
  // unknown text such as "Furlong" falls back to the host's units.
  const Case cases[] = {
      {"Thermal", "Solve-Time Units", 9, "", true, 10, true},
      {"Thermal", "Solve-Time Units", 9, "", false, 9, true},
      {"Thermal", nullptr, 0, "", false, 9, true},
      {"Mapping", "Source Model Solution Units", -1, "Inch (pound f) - Absolute", false, 6, false},
      {"Mapping", "Source Model Solution Units", -1, "Foot (pound f)", false, 1, true},
      {"Mapping", "Source Model Solution Units", -1, "Furlong", true, 10, true},
  };
  for (const Case& c : cases) {
    // A new host for each row keeps the solution and the unit setting of one row out of the next.
    standin::Host host;
    host.Inject().EnglishUnits(c.english);
    auto fem = host.Build().Fem("/w/a.fem");
    auto sim = host.Build().Sim("/w/a.sim", fem);
    auto solution = sim.Solution("S", "VORN THERMAL / FLOW", c.analysis, "n").Active();
    if (c.property != nullptr && c.solveTime >= 0) solution.Int(c.property, c.solveTime);
    if (c.property != nullptr && c.solveTime < 0) solution.Text(c.property, c.sourceText);
    FeModel model(host.Master(), nullptr, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1,
                  false, 0);
    EXPECT_EQ(c.system, GetSolveUnitSystem(model, true)) << c.analysis << " " << c.sourceText;
    EXPECT_EQ(c.relative, IsRelativeTemperatureScale(model, true)) << c.sourceText;
    // With false the solution's own choice is ignored and the host's units decide. The inch row
    // gives 6 with true and 9 here, and its absolute scale becomes relative.
    EXPECT_EQ(c.english ? 10 : 9, GetSolveUnitSystem(model, false));
    EXPECT_TRUE(IsRelativeTemperatureScale(model, false));
  }
}

// A fluid domain that cannot be meshed (here: no solver kit to run the mesher)
// ends the export with the meshing box; no input file is written over a mesh
// that does not exist.
TEST_F(ExportTest, AFluidMeshThatCannotBeMadeEndsTheExport) {
  ::unsetenv("ZOPH_JEX_DIR");
  ::unsetenv("ZOPH_BASE_DIR");
  // The chain describes one active solution whose fluid mesh load has a target, so the export has
  // to run the mesher before it can write.
  Solution()
      .Int("Source of Domain Geometry", 1)
      .Int("Other Geometric Features", 2)
      .Int("Remove Small Features", 1)
      .Int("Tolerance", 0)
      .Double("Relative Value", 0.25)
      .Double("Absolute Value", 3.0)
      .Int("Allow mesh size variations inside fluid domains", 1)
      .Lbc(Trel::Caeapi::kLoads, "Air", "fluid_mesh")
      .CardName("Fluid Mesh")
      .Int("Fluid Material", 1)
      .MaterialRef("Select Fluid", standin::EntityRef())
      .Int("Element Size Type", 0)
      .Double("Absolute Element Size", 2.0)
      .TargetSet(0, 7, {1});
  EXPECT_EQ(1, RunExport(Master(), 1, nullptr));
  // The whole list is searched because the meshing box need not be the only one, nor at a fixed
  // place.
  bool shown = false;
  for (const standin::Event& message : Messages())
    shown = shown || message.text == "Meshing Failed, check jexmesh.log";
  EXPECT_TRUE(shown) << host_.Recorder().LogText();
  EXPECT_FALSE(fs::exists(kSolverInputFileName));
}

}  // namespace
}  // namespace BrennVorn
