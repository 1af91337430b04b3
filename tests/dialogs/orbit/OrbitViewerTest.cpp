// The orbital heating dialogs' viewer hooks: what is collected from the model,
// the files written for the viewer and its life cycle (start, notify while it
// runs, restart after it ended, information query).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "dialogs/orbit/OrbitDisplay.h"
#include "dialogs/orbit/OrbitalHeatingDialogs.h"
#include "host/standin/ProgramRunner.h"
#include "tests/dialogs/orbit/DialogTestSupport.h"

namespace BrennVorn {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Runs the dialog callbacks against a model and dialog table built in SetUp, then checks what came
// of them: the collected records, the files in the sim directory, the recorded program starts and
// the messages. A test that reaches the viewer first scripts the program through Runner(), then
// calls Update or Close, and reads the results afterwards. Two things outlive a single call and
// would leak into the next test: the one OrbitDisplay instance and the environment variable that
// locates the viewer. TearDown undoes both.
constexpr const char* kInstance = "Orbital Heating 1";

// A file that cannot be opened gives the same empty string as an empty file, so tests that depend
// on a file being absent ask Exists instead.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  // A null value removes the variable, which is a different state from setting it to an empty
  // string. The old value is copied into a string before the change, because setenv and unsetenv
  // may invalidate the pointer that getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, hadOld_ = true;
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Objects in one scope are destroyed in reverse order, so several of them on the same variable
  // unwind step by step back to the first value.
  ~ScopedEnv() {
    if (hadOld_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  // Tells a variable that was unset from one that was set but empty; old_ is an empty string in
  // both cases.
  bool hadOld_ = false;
};

class OrbitViewerTest : public DialogTest {
 protected:
  // The directory name combines the process id with the test name, so test processes running side
  // by side do not share files. The variable is set before the model is built, and BuildModel
  // needs simDir_ for its file names.
  void SetUp() override {
    DialogTest::SetUp();
    // A sim directory with a blank in its name, and a viewer program file.
    root_ = fs::path(::testing::TempDir()) /
            ("orbit viewer " + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an aborted run with the same id and test name may have left, since many checks
    // here ask only whether a file exists.
    fs::remove_all(root_);
    fs::create_directories(root_ / "kit");
    std::ofstream(root_ / "kit" / "orbitviewer") << "viewer\n";
    tarsk_ = std::make_unique<ScopedEnv>("BRENN_TARSK_PATH", (root_ / "kit").c_str());
    // The closing slash lets the tests append a file name as plain text.
    simDir_ = root_.string() + "/";
    BuildModel();
  }
  // Undoes SetUp in reverse. The instance has to go as well, because
  // NothingHappensBeforeTheFirstDisplay expects to find none.
  void TearDown() override {
    OrbitDisplay::Release();
    tarsk_.reset();
    fs::remove_all(root_);
    DialogTest::TearDown();
  }

  // Takes effect in a derived fixture because BuildModel runs from SetUp, after construction; a
  // call from the base constructor would not reach the override.
  virtual bool WithShellsAndBeams() const { return true; }
  void BuildModel() {
    auto& b = host_.Build();
    auto fem = b.Fem(simDir_ + "model.fem");
    auto nodes = fem.Nodes();
    // All elements share these four nodes. The quad and the beam name six nodes between them, yet
    // the display test expects four node records.
    for (int id = 1; id <= 4; ++id) nodes.Node(id, id, 0, 0);
    if (WithShellsAndBeams()) {
      fem.MeshCollector("Shell(1)", "Shell")
          .ElementCollector("plate", "QUAD4 Thin Shell")
          .Element(1, {1, 2, 3, 4});
      fem.MeshCollector("Beam(1)", "Beam").ElementCollector("bar", "BEAM").Element(2, {1, 2});
    }
    // Built in both fixtures, so without shells and beams this tetrahedron is the whole mesh.
    fem.MeshCollector("Solid(1)", "Solid").ElementCollector("tet", "TET4").Element(3, {1, 2, 3, 4});
    sim_ = std::make_unique<standin::SimBuilder>(b.Sim(simDir_ + "model.sim", fem));
    auto& sim = *sim_;
    // The model reads the SIM's modeling objects.
    orbit_ = std::make_unique<standin::SsmoBuilder>(sim.Ssmo(7, "Orbit 1", "Orbit"));
    auto& o = *orbit_;
    o.Int("Planet", 2).Int("Earth Orbit Type", 0).Int("Other Orbit Type", 0);
    o.Int("Earth Beta Sun Position", 1).Int("Earth Beta Specify Altitude Radius", 0);
    o.Int("Radial Mesh Density", 4).Int("Circumferential Mesh Density", 12);
    o.Int("Earth Aim at", 4).Int("Earth Align with", 5).Bool("Earth Rotation", true);
    o.Bool("Earth Spinning", false).Int("Earth Number of calculations per spin", 3);
    o.Int("Earth Angular Interval Method", 1).Int("Earth Number of Intervals", 8);
    // Angles are entered in radians; the display test expects this list back as 0 and 180 degrees.
    o.DoubleArray("Earth Angular Positions from Start Angle List", {0, 3.141592653589793});
    o.Double("Planet Period", 86400)
        .Double("Mean Radius", 6371000)
        .Double("Gravitational Constant", 9.798);
    o.Double("Earth Beta Orbit Plane", 0.5).Double("Earth Beta Altitude", 400000);
    o.Vector("Earth Aim Vector", {0, 0, 1}).Vector("Earth Align Vector", {1, 0, 0});
    o.Axis("Earth Rotation Axis", {0, 0, 0}, {0, 0, 1}).Double("Earth Rotation Rate", 0.1);
    o.Axis("Earth Spinning Axis", {0, 0, 0}, {1, 0, 0});
    o.Int("Earth Segment Type", 0).Int("Earth Start Angle Referenced from", 0);
    o.Int("Earth Angles Referenced from", 1).Double("Earth Angle from Reference", 0.25);
    solution_ = std::make_unique<standin::SolutionBuilder>(
        sim.Solution("Solution 1", "VORN THERMAL / FLOW", "Space Thermal", "space_thermal_neutral")
            .Active());
    // The load carries the same name as the instance passed to the callbacks, which is how its
    // elements reach the orbit record. Element 1 is expected in elementsA and element 2 in
    // elementsB, while element 3 belongs to the load but appears in neither.
    solution_->Lbc(1, kInstance, "Selected Elements Orbital Heating")
        .CardName("Selected Elements Orbital Heating")
        .Meshed(true, true)
        .Distribution({})
        .At(1, 1, 0, {}, 1)
        .At(2, 2, 1, {}, 2)
        .At(1, 3, 0, {}, 1);  // a solid: not displayed
    dialog_ = std::make_unique<standin::TableBuilder>(
        host_.Build().Dialog("Selected Elements Orbital Heating"));
    // The dialog holds only a reference to the orbit object, so a test can swap the reference or
    // edit the orbit without building the dialog again.
    dialog_->SsmoRef("Orbit and Attitude Parameters", o);
  }

  // The option changes the message shown before a display: 1 gives the reminder to click Apply, 0
  // gives "All Elements are displayed."
  int Update(const char* callback, int option = 1) {
    return UpdateSelectedOrbitalHeatingDialog(Master(), kInstance, host_.Table(dialog_->Key()),
                                              option, callback);
  }
  int Close() {
    return CloseOrbitalHeatingDialog(Master(), kInstance, host_.Table(dialog_->Key()), 0);
  }
  // Switches the host to the scripted runner, so a start is recorded in Runs() with its arguments
  // and the test decides whether the program keeps running.
  standin::ScriptedRunner& Runner() { return host_.Inject().UseScriptedRunner(); }
  std::vector<standin::CommandRun> Runs() { return host_.Recorder().Commands(); }
  std::string File(const char* name) { return ReadText(simDir_ + name); }
  bool Exists(const char* name) { return fs::exists(simDir_ + name); }

  fs::path root_;
  std::string simDir_;
  std::unique_ptr<ScopedEnv> tarsk_;
  // The builders are kept after SetUp because tests go on editing the model through them: an orbit
  // type, the dialog's orbit reference, extra joints and loads.
  std::unique_ptr<standin::SsmoBuilder> orbit_;
  std::unique_ptr<standin::SimBuilder> sim_;
  std::unique_ptr<standin::SolutionBuilder> solution_;
  std::unique_ptr<standin::TableBuilder> dialog_;
};

TEST_F(OrbitViewerTest, DisplayCollectsTheModelAndTheOrbit) {
  Runner().Program("orbitviewer").KeepRunning();
  EXPECT_EQ(0, Update("OrbitDisplay"));
  EXPECT_THAT(Messages(), ElementsAre("Orbit Display: If the selection was modified you must click "
                                      "Apply before Display to view the current selection."));
  const OrbitDisplay* display = OrbitDisplay::Instance();
  // Fatal on purpose, as the lines below dereference the pointer.
  ASSERT_NE(nullptr, display);
  // Shell and beam elements, not the solid.
  ASSERT_EQ(2u, display->Elements().size());
  // 94 stands for the QUAD4 shell and 21 for the beam, as the beam's two nodes on the second
  // record confirm.
  EXPECT_EQ(94, display->Elements()[0].descriptor);
  EXPECT_EQ(21, display->Elements()[1].descriptor);
  EXPECT_THAT(display->Elements()[1].nodes, ElementsAre(1, 2));
  EXPECT_EQ(4u, display->Nodes().size());
  ASSERT_EQ(1u, display->Orbits().size());
  const ViewerOrbitRecord& orbit = display->Orbits()[0];
  EXPECT_EQ(7, orbit.number);
  EXPECT_EQ("Orbit 1", orbit.name);
  // Elements of the selected-elements load named like the dialog, by target set.
  EXPECT_THAT(orbit.elementsA, ElementsAre(1));
  EXPECT_THAT(orbit.elementsB, ElementsAre(2));
  EXPECT_EQ(2, orbit.I[1]);
  EXPECT_EQ(1, orbit.I[2]);
  // The record's number is one above the dialog's: planet 2 is stored as 3, and sun position 1
  // below as 2.
  EXPECT_EQ(3, orbit.I[4]);   // planet 2
  EXPECT_EQ(1, orbit.I[5]);   // beta orbit
  EXPECT_EQ(2, orbit.I[16]);  // sun position 1
  EXPECT_EQ(12, orbit.I[40]);
  EXPECT_EQ(1, orbit.I[43]);
  EXPECT_EQ(1, orbit.I[49]);  // full orbit
  EXPECT_EQ(2, orbit.I[53]);
  EXPECT_THAT(orbit.angularPositions, ElementsAre(0, 180));
  // The beta angle of 0.5 rad is stored in degrees, about 28.648.
  EXPECT_NEAR(0.5 * 180 / 3.141592653589793, orbit.D[16], 1e-9);
  EXPECT_EQ(0.25, orbit.D[56]);
  EXPECT_EQ(0, orbit.D[57]);
  // The files: the model file with everything, the orbit file with the orbit.
  const std::string model = File(kOrbitViewerModelFile);
  // Each number is matched together with its padding and line breaks, so the same digits inside a
  // coordinate or label cannot satisfy the check.
  for (const char* dataset :
       {"\n  0000\n", "\n   164\n", "\n  3080\n", "\n  2411\n", "\n  2412\n", "\n  3054\n"})
    EXPECT_THAT(model, HasSubstr(dataset));
  // Only the first 80 characters of the path are expected, since a temporary directory can be
  // longer; substr returns a shorter path whole.
  EXPECT_THAT(model, HasSubstr(simDir_.substr(0, 80)));
  const std::string orbitFile = File(kOrbitViewerOrbitFile);
  EXPECT_THAT(orbitFile, HasSubstr("\n  3054\n"));
  EXPECT_THAT(orbitFile, Not(HasSubstr("\n  2411\n")));
}

TEST_F(OrbitViewerTest, ViewerStartsOnceIsNotifiedWhileItRunsAndRestartsAfterItEnded) {
  auto& runner = Runner();
  runner.Program("orbitviewer").KeepRunning();
  EXPECT_EQ(0, Update("OrbitDisplay"));
  ASSERT_EQ(1u, Runs().size());
  std::string starDir = simDir_;
  // The start passes the directory with each blank replaced by an asterisk. The blank that SetUp
  // puts in the name is what makes this visible.
  for (char& c : starDir)
    if (c == ' ') c = '*';
  EXPECT_THAT(Runs()[0].arguments, ElementsAre("-wd", starDir, "-cad=VORN"));
  EXPECT_TRUE(Runs()[0].background);
  // The marker is a signal for a viewer that is already running, so a fresh start must not leave
  // one.
  EXPECT_FALSE(Exists(kOrbitViewerUpdateMarker));

  // Display again while it runs: both files rewritten, the marker, no second start.
  fs::remove(simDir_ + kOrbitViewerModelFile);
  EXPECT_EQ(0, Update("OrbitDisplay"));
  EXPECT_EQ(1u, Runs().size());
  EXPECT_TRUE(Exists(kOrbitViewerModelFile));
  EXPECT_TRUE(Exists(kOrbitViewerUpdateMarker));

  // The orbit changed: the orbit file again and the marker.
  fs::remove(simDir_ + kOrbitViewerUpdateMarker);
  // A file left by the previous step would satisfy Exists, so both are deleted before the callback
  // that should write them again.
  fs::remove(simDir_ + kOrbitViewerOrbitFile);
  EXPECT_EQ(0, Update("OrbitChanged"));
  EXPECT_TRUE(Exists(kOrbitViewerOrbitFile));
  EXPECT_TRUE(Exists(kOrbitViewerUpdateMarker));

  // Closing the dialog leaves only a control dataset of mode 1 in the orbit file.
  EXPECT_EQ(0, Close());
  EXPECT_EQ(
      "    -1\n  0000\n     11000\n         1         0         0         0         0         0"
      "         0         0\nno file specified\n    -1\n",
      File(kOrbitViewerOrbitFile));

  // Once the viewer ended, the next display starts a new one.
  ASSERT_TRUE(runner.EndProgram(Runs()[0].handle));
  fs::remove(simDir_ + kOrbitViewerUpdateMarker);
  EXPECT_EQ(0, Update("OrbitDisplay"));
  EXPECT_EQ(2u, Runs().size());
  EXPECT_FALSE(Exists(kOrbitViewerUpdateMarker));
  EXPECT_EQ(0, Close());  // a close after the viewer... still runs: notified
  runner.EndProgram(Runs()[1].handle);
  fs::remove(simDir_ + kOrbitViewerOrbitFile);
  EXPECT_EQ(0, Close());  // not running: nothing written
  EXPECT_FALSE(Exists(kOrbitViewerOrbitFile));
}

// Callbacks other than a display answer 0 and create no instance, and an unknown callback name is
// treated the same way.
TEST_F(OrbitViewerTest, NothingHappensBeforeTheFirstDisplay) {
  Runner();
  EXPECT_EQ(0, Update("OrbitChanged"));
  EXPECT_EQ(0, Close());
  EXPECT_EQ(0, Update("OrbitSomethingElse"));
  EXPECT_EQ(nullptr, OrbitDisplay::Instance());
  EXPECT_FALSE(Exists(kOrbitViewerOrbitFile));
  EXPECT_THAT(Runs(), IsEmpty());
}

TEST_F(OrbitViewerTest, InformationIsListedFromTheViewersFile) {
  // The scripted program writes the information file when it is run, which stands for the viewer's
  // answer to the query.
  Runner()
      .Program("orbitviewer")
      .Writes(simDir_ + kOrbitViewerInfoFile, "Period 5553 s\nEclipse 35 %\n");
  EXPECT_EQ(0, Update("OrbitInformation"));
  ASSERT_EQ(1u, Runs().size());
  // Here the directory keeps its blank, unlike the interactive start. The run is in the foreground
  // because its file is read as soon as it returns.
  EXPECT_THAT(Runs()[0].arguments,
              ElementsAre("-nointerface", "-wd", simDir_, "-info", kOrbitViewerInfoFile));
  EXPECT_FALSE(Runs()[0].background);
  EXPECT_THAT(host_.Recorder().Listing(), ElementsAre("Period 5553 s\n", "Eclipse 35 %\n"));
  EXPECT_FALSE(Exists(kOrbitViewerInfoFile));  // read once, then deleted
  EXPECT_TRUE(Exists(kOrbitViewerOrbitFile));
}

// With the program file gone the start is still attempted and recorded, once for each callback, so
// Runs() grows to 1 and then 2. The listing gets "No information" in place of the scripted text.
TEST_F(OrbitViewerTest, MissingViewerStillTriesTheStartAndAnswersMinusOne) {
  Runner().Program("orbitviewer").Writes(simDir_ + kOrbitViewerInfoFile, "never read\n");
  fs::remove(root_ / "kit" / "orbitviewer");
  EXPECT_EQ(-1, Update("OrbitInformation"));
  EXPECT_EQ(1u, Runs().size());
  EXPECT_THAT(host_.Recorder().Listing(), ElementsAre("No information"));
  EXPECT_EQ(-1, Update("OrbitDisplay"));
  EXPECT_EQ(2u, Runs().size());
}

TEST_F(OrbitViewerTest, ProgramIsFoundUnderTheKitWhenTheViewerPathIsEmpty) {
  // An empty value counts as no viewer path, so the lookup moves on to the kit directory and its
  // exe folder.
  ScopedEnv empty("BRENN_TARSK_PATH", "");
  ScopedEnv kit("ZOPH_JEX_DIR", "/opt/kit");
  EXPECT_EQ("/opt/kit/exe/orbitviewer", OrbitViewerProgramPath());
  // Unsets the variable while the object above still holds the original. This one is destroyed
  // first and puts "/opt/kit" back, then the other restores the value from before the test.
  ScopedEnv none("ZOPH_JEX_DIR", nullptr);
  EXPECT_EQ("", OrbitViewerProgramPath());
  ScopedEnv viewer("BRENN_TARSK_PATH", "/tools/tarsk");
  EXPECT_EQ("/tools/tarsk/orbitviewer", OrbitViewerProgramPath());
}

TEST_F(OrbitViewerTest, UndisplayableDialogsShowOneMessage) {
  Runner().Program("orbitviewer").KeepRunning();
  // The selected-elements dialog tells first which elements are shown.
  EXPECT_EQ(0, Update("OrbitDisplay", 0));
  EXPECT_THAT(Messages(), ElementsAre("Orbit Display: All Elements are displayed."));
  // Drops the instance made by the first display, so the refusals below start from a clean state.
  OrbitDisplay::Release();

  host_.Recorder().Clear();
  // An orbit of type 6 is refused with a message, yet the callback still answers 0 and starts no
  // viewer.
  orbit_->Int("Earth Orbit Type", 6);
  EXPECT_EQ(0, UpdateOrbitalHeatingDialog(Master(), kInstance, host_.Table(dialog_->Key()), 0,
                                          "OrbitDisplay"));
  EXPECT_THAT(Messages(), ElementsAre("Error: Sun and planet vectors cannot be displayed."));
  EXPECT_THAT(Runs(), IsEmpty());

  host_.Recorder().Clear();
  dialog_->SsmoRef("Orbit and Attitude Parameters", standin::EntityRef{});
  EXPECT_EQ(0, UpdateOrbitalHeatingDialog(Master(), kInstance, host_.Table(dialog_->Key()), 0,
                                          "OrbitDisplay"));
  EXPECT_THAT(Messages(), ElementsAre("Error: Orbit not selected."));
  // The information query has no check: no orbit is "No orbit to display.".
  host_.Recorder().Clear();
  // Answers 1 for the missing orbit, whereas the refused displays above answer 0.
  EXPECT_EQ(1, UpdateOrbitalHeatingDialog(Master(), kInstance, host_.Table(dialog_->Key()), 0,
                                          "OrbitInformation"));
  EXPECT_THAT(Messages(), ElementsAre("Orbit Display: No orbit to display."));
}

class SolidModelViewerTest : public OrbitViewerTest {
 protected:
  bool WithShellsAndBeams() const override { return false; }
};

TEST_F(SolidModelViewerTest, ModelOfSolidsIsRefusedAfterTheOrbitFile) {
  Runner().Program("orbitviewer").KeepRunning();
  // The orbit file is written before the elements are checked, so it exists after the refusal
  // while the model file and the start are missing. The instance also survives, with an empty
  // element list.
  EXPECT_EQ(1, Update("OrbitDisplay", 0));
  EXPECT_THAT(Messages(), ElementsAre("Orbit Display: All Elements are displayed.",
                                      "Orbit Display: Orbit Display currently only supports "
                                      "Geometry, 1D or 2D element models"));
  EXPECT_TRUE(Exists(kOrbitViewerOrbitFile));
  EXPECT_FALSE(Exists(kOrbitViewerModelFile));
  EXPECT_THAT(Runs(), IsEmpty());
  EXPECT_TRUE(OrbitDisplay::Instance()->Elements().empty());
}

TEST_F(OrbitViewerTest, JointsAndTrackersBecomeArticulationsWithRateTables) {
  const standin::Dims angle = standin::dims::Angle();
  const standin::Dims time = standin::dims::Time();
  auto hinge = sim_->Ssmo(11, "Hinge", "Articulation Joint");
  // No parent joint is selected with -1, and the record's I[9] is then 0. The tracker below
  // selects joint 11 and gets I[9] = 1 and I[10] = 11.
  hinge.Int("Type", 0).Int("Select Joint", -1);
  hinge.Table("Rotational Rate", {{0, 0.1}, {10, 0.2}}, time, angle);
  hinge.Axis("Rotation Axis", {1, 2, 3}, {0, 0, 1}).Vector("Translation Vector", {4, 5, 6});
  auto tracker = sim_->Ssmo(12, "Tracker", "Orbital Tracker");
  tracker.Int("Align with", 0).Int("Select Orbit", 7).Int("Select Joint", 11);
  tracker.Axis("Rotation Axis", {0, 0, 0}, {1, 0, 0}).Vector("Align Vector", {0, 1, 0});
  auto slider = sim_->Ssmo(13, "Slider", "Articulation Joint");
  // The speed is given as a number and then as a table under the same name; the record is expected
  // to refer to the table.
  slider.Int("Type", 1).Int("Select Joint", 0).Double("Translation Speed", 0.5);
  slider.Table("Translation Speed", {{0, 1}}, time, standin::dims::Length());
  slider.Axis("Rotation Axis", {0, 0, 0}, {0, 0, 1}).Vector("Translation Vector", {1, 0, 0});
  // Four loads are made but three records are expected, because the one with joint -1 refers to no
  // joint.
  for (const auto& [name, joint] : {std::pair<const char*, int>{"Hinge 1", 11},
                                    {"Tracker 1", 12},
                                    {"Slider 1", 13},
                                    {"Nothing", -1}}) {
    solution_->Lbc(1, name, "Articulation")
        .CardName("Articulation")
        .Meshed(true, true)
        .Int("Joint", joint)
        .Distribution({})
        .At(1, 1, 0, {})
        .At(2, 2, 3, {});
  }
  // A local object, separate from the shared instance, so articulations can be collected without
  // files or a viewer start.
  OrbitDisplay display;
  display.CollectArticulations(Master(), kInstance, host_.Table(dialog_->Key()));
  ASSERT_EQ(3u, display.Articulations().size());
  const ViewerArticulationRecord& h = display.Articulations()[0];
  // The name is built from the joint's number, 11, and not from its title "Hinge".
  EXPECT_EQ("ARTICULATION11", h.name);
  EXPECT_EQ(1, h.I[3]);  // rotational
  EXPECT_EQ(2, h.I[4]);  // by table
  EXPECT_EQ(0, h.I[9]);
  EXPECT_EQ(1, h.tableNumber);
  EXPECT_NEAR(0.003, h.D[8], 1e-15);  // the axis point in SI (the dialog's millimetres)
  EXPECT_EQ(1, h.D[13]);
  // Vectors are not scaled like the axis point: the translation vector {4, 5, 6} keeps its 6,
  // while the point's 3 mm became 0.003 m.
  EXPECT_EQ(6, h.D[18]);
  EXPECT_THAT(h.elements, ElementsAre(1, 2));
  const ViewerArticulationRecord& t = display.Articulations()[1];
  EXPECT_EQ(3, t.I[4]);
  EXPECT_EQ(2, t.I[6]);  // align with 0
  EXPECT_EQ(2, t.I[7]);
  EXPECT_EQ(7, t.orbitNumber);
  EXPECT_EQ(1, t.I[9]);
  EXPECT_EQ(11, t.I[10]);
  EXPECT_EQ(1, t.D[22]);
  const ViewerArticulationRecord& s = display.Articulations()[2];
  EXPECT_EQ(2, s.I[3]);  // translational
  // The tracker has no table, so the hinge's is number 1 and the slider's number 2, not 3.
  EXPECT_EQ(2, s.tableNumber);
  // The tables: numbered in order, the rates' y from radians to degrees.
  ASSERT_EQ(2u, display.Tables().size());
  EXPECT_EQ("TABLE2", display.Tables()[1].name);
  ASSERT_EQ(2u, display.Tables()[0].pairs.size());
  // The first rate, 0.1 rad, is about 5.7296 degrees.
  EXPECT_NEAR(5.729577951308232, display.Tables()[0].pairs[0].second, 1e-12);
  EXPECT_EQ(67, display.Tables()[0].T[3]);
}

}  // namespace
}  // namespace BrennVorn
