// The exports to other tools through the built vornhost: radiation models in
// the TSS, ESARAD and Thermica formats (and a Thermica model imported back
// into an empty host), and the solver kit's translations (SINDA-85, ESATAN,
// TRASYS, INPF, CGNS) as the kit stand-in sees them: their argv, the files they
// leave, the refusals and the results of Export.
//
// radiation.xml holds a primitive of every kind, a meshed panel and a strut
// with their optical objects. It is built here; regenerate it with
//   VORNHOST_WRITE_SAMPLE=1 ./tests/host/driver/vornhost_test --gtest_filter=TranslationsExport*
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";

std::string Saved(const standin::Host& host) {
  std::ostringstream out;
  standin::SaveState(*host.StorePtr(), out);
  return out.str();
}

// ---- the radiation model ----

void BuildRadiationModel(standin::Host& host) {
  auto& b = host.Build();
  auto fem = b.Fem("/jobs/rad/rad.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  const standin::Dims length = dims::Length();
  auto nodes = fem.Nodes();
  nodes.Node(1, 0, 0, 0).Node(2, 1000, 0, 0).Node(3, 1000, 1000, 0).Node(4, 0, 1000, 0);
  const vornhost_test::RadiationSurface surface = vornhost_test::AddRadiationSurface(fem, true);
  auto turned = fem.Csys(5, standin::CsysType::Rectangular, {100, 0, 0}, {0, 1, 0}, {-1, 0, 0});

  int id = 10;
  const auto primitive = [&](const std::string& name, const std::string& type) {
    return vornhost_test::AddPrimitive(fem, surface, id, name, type);
  };
  const auto byPoints = [&](const std::string& name, const std::string& type,
                            const std::vector<standin::V3>& points) {
    auto collector = primitive(name, type).Int("input by", 0);
    for (std::size_t i = 0; i < points.size(); ++i)
      collector.Point("Point " + std::to_string(i + 1), points[i]);
    return collector;
  };
  const double pi = std::acos(-1.0);
  byPoints("Panel", "Rectangle Primitive", {{0, 0, 0}, {200, 0, 0}, {0, 100, 0}});
  byPoints("Gusset", "Triangle Primitive", {{0, 0, 10}, {100, 0, 10}, {0, 100, 10}});
  byPoints("Flap", "Quadrilateral Primitive", {{0, 0, 0}, {200, 0, 0}, {200, 100, 0}, {0, 150, 0}});
  primitive("Crate", "Box Primitive")
      .Int("input by", 1)
      .CsysRef("CSYS", turned)
      .Double("Min X", 10, length)
      .Double("Max X", 40, length)
      .Double("Min Y", 20, length)
      .Double("Max Y", 40, length)
      .Double("Height", 15, length);
  primitive("Pipe", "Cylinder Primitive")
      .Int("input by", 1)
      .CsysRef("CSYS", turned)
      .Double("Min Height", 0, length)
      .Double("Max Height", 300, length)
      .Double("Radius", 50, length)
      .Double("Min Angle", 0)
      .Double("Max Angle", pi);
  byPoints("Nose", "Cone Primitive", {{0, 0, 400}, {0, 0, 0}, {200, 0, 0}});
  byPoints("Globe", "Sphere Primitive", {{0, 0, 0}, {0, 0, 500}, {200, 0, 0}});
  byPoints("Ring", "Disc Primitive", {{0, 0, 0}, {0, 0, 100}, {200, 0, 0}, {0, 0, 0}, {100, 0, 0}})
      .Bool("enable g cut", false)
      .Bool("enable r cut", true);
  byPoints("Dish", "Paraboloid Primitive", {{0, 0, 0}, {0, 0, 100}, {200, 0, 100}});
  byPoints("Fan", "Polygon Primitive", {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}})
      .Int("nTriangles", 1);
  primitive("Slab", "Trapezoid Primitive")
      .Double("Height", 0, length)
      .Double("Min Y", 100, length)
      .Double("Max Y", 200, length)
      .Double("Min Angle", pi / 4)
      .Double("Max Angle", 3 * pi / 4);
  byPoints("Wedge", "Prism Primitive", {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}, {0, 0, 200}});
  primitive("Ring torus", "Torus Primitive")
      .Int("input by", 1)
      .Double("Max Radius", 300, length)
      .Double("Min Radius", 250, length)
      .Double("Radius", 50, length)
      .Double("Alpha Min", 0)
      .Double("Alpha Max", 2 * pi)
      .Double("Beta Min", 0)
      .Double("Beta Max", 2 * pi);

  fem.MeshCollector("Panels", "Shell")
      .ElementCollector("Panel quads", "QUAD4 Thin Shell")
      .Element(101, {1, 2, 3, 4})
      .MaterialRef("material", surface.aluminium)
      .Int("radiation type", 1)
      .SsmoRef("top optical properties", surface.paint)
      .SsmoRef("bottom optical properties", surface.black)
      .PhysicalRef("Shell Property", surface.skin);
  auto rod = fem.Section("Rod", "rod").Double("Radius", 20, length);
  auto strut = fem.Physical(2, "strut", "Beam Property").Section("section", rod);
  fem.MeshCollector("Struts", "Beam")
      .ElementCollector("Strut beams", "BEAM")
      .Element(102, {1, 3})
      .PhysicalRef("Beam Property", strut)
      .SectionOrientation("section_orientation", false, {0, 0, 1}, 0)
      .SectionOffset("section_offset", false, false, {0, 0, 0}, {0, 0, 0})
      .Beam(false)
      .BeamSection(false, standin::SectionEnd{rod})
      .Bool("radiation", true)
      .MaterialRef("material", surface.aluminium)
      .SsmoRef("optical properties", surface.paint);
}

// ---- the translations ----

// A model with an active thermal solution whose SIM lies in the directory.
void BuildTranslated(standin::Host& host, const std::string& directory, int runOption,
                     const std::string& location = "") {
  auto& b = host.Build();
  auto fem = b.Fem(directory + "/part.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  fem.Nodes().Node(1, 0, 0, 0);
  auto sim = b.Sim(directory + "/part.sim", fem);
  sim.Solution("Steady State", "VORN THERMAL / FLOW", "Thermal", "thermal_neutral")
      .TypeName("Thermal")
      .Active()
      .Int("Run Directory Options", runOption)
      .Text("Run Directory Location", location);
}

class TranslationsExportTest : public ::testing::Test {
 protected:
  // Saves the host as the state file and runs vornhost on it with the kit
  // stand-in, whose calls go to calls.log.
  Outcome Run(const standin::Host& host, const std::vector<std::string>& arguments,
              const std::vector<std::string>& environment = {}) {
    const std::string state = dir_.File("state.xml");
    std::ofstream(state, std::ios::binary) << Saved(host);
    std::vector<std::string> words = {"--state", state, "--kit", KIT_STANDIN_DIR};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<std::string> variables = {"KIT_STANDIN_LOG=" + Calls()};
    variables.insert(variables.end(), environment.begin(), environment.end());
    return dir_.Run(words, CleanEnvironment(variables));
  }
  std::string Calls() const { return dir_.File("calls.log"); }
  void Touch(const std::string& directory, const char* name) {
    std::filesystem::create_directories(directory);
    std::ofstream(directory + "/" + name) << name << "\n";
  }

  ScratchDirectory dir_;
};

TEST_F(TranslationsExportTest, TheRadiationModelStateIsBuiltHere) {
  standin::Host host;
  BuildRadiationModel(host);
  const std::string built = Saved(host);
  const std::string path = kData + "radiation.xml";
  const char* write = std::getenv("VORNHOST_WRITE_SAMPLE");
  if (write != nullptr && std::string(write) == "1") std::ofstream(path, std::ios::binary) << built;
  EXPECT_EQ(built, ReadFile(path));
}

// Exported to Thermica and imported back into an empty host, every kind the
// format carries comes back as a primitive of that kind.
TEST_F(TranslationsExportTest, ThermicaRadiationModelImportsBackIntoAnEmptyHost) {
  const std::string model = dir_.File("model.thm");
  const Outcome exported =
      dir_.Run({"--state", kData + "radiation.xml", "export", "--type", "Radiation Model",
                "--rad-type", "Thermica", "--target", model},
               CleanEnvironment({}));
  ASSERT_EQ(0, exported.status) << exported.err;
  EXPECT_THAT(exported.out, HasSubstr("Exporting Thermica file " + model + "\n"));
  EXPECT_THAT(exported.out, HasSubstr("File successfully exported\n"));
  EXPECT_THAT(exported.out, HasSubstr("Warning: primitive Ring torus is not written: Thermica has "
                                      "no shape for a Torus Primitive"));
  EXPECT_THAT(exported.out, testing::EndsWith("result: -1\n"));
  const std::string text = ReadFile(model);
  EXPECT_THAT(text, testing::StartsWith("$DATA UNITS=METER SPACE=10\n"));
  EXPECT_THAT(text, testing::EndsWith("$END\n"));
  // Lengths arrive in metres: the strut's rod of 20 mm.
  EXPECT_THAT(text,
              HasSubstr("      CYLINDER/E102\n         P1= (0, 0, 0)\n         P2= (1, 1, 0)\n"
                        "         DIAM= 0.04\n"));

  const std::string back = dir_.File("back.xml");
  const Outcome imported =
      dir_.Run({"--save", back, "import", "--type", "6", "--file", model, "--rad-type", "Thermica"},
               CleanEnvironment({}));
  ASSERT_EQ(0, imported.status) << imported.err;
  EXPECT_THAT(imported.out, HasSubstr("No errors found"));
  const std::string state = ReadFile(back);
  const auto count = [&](const std::string& kind) {
    int n = 0;
    for (std::size_t at = state.find("reference-name=\"" + kind + "\""); at != std::string::npos;
         at = state.find("reference-name=\"" + kind + "\"", at + 1))
      ++n;
    return n;
  };
  // The panel quad and the trapezoid come back as quadrilaterals, the fan as
  // two triangles, the strut as a cylinder; the torus has no shape.
  struct Kind {
    const char* name;
    int count;
  };
  const Kind kinds[] = {
      {"Rectangle Primitive", 1}, {"Triangle Primitive", 3}, {"Quadrilateral Primitive", 3},
      {"Box Primitive", 1},       {"Cylinder Primitive", 2}, {"Cone Primitive", 1},
      {"Sphere Primitive", 1},    {"Disc Primitive", 1},     {"Paraboloid Primitive", 1},
      {"Prism Primitive", 1},     {"Torus Primitive", 0},    {"Polygon Primitive", 0},
      {"Trapezoid Primitive", 0},
  };
  for (const Kind& kind : kinds) EXPECT_EQ(kind.count, count(kind.name)) << kind.name;
}

// The strut's cylinder takes its radius from the section as the host holds
// it: a rod's "r" (as imports and the host's templates make it) or "Radius";
// a box without the dimensions its rule reads takes the default radius with a
// warning, not the unset marker.
TEST_F(TranslationsExportTest, BeamCylindersTakeTheirRadiusFromTheSection) {
  const std::string rodRadius =
      "<property name=\"Radius\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" value=\"20\"/>";
  struct Case {
    const char* name;
    const char* type;
    const char* property;
    const char* diameter;
    bool warned;
  };
  const Case cases[] = {
      {"rod Radius", "Rod", "Radius", "0.04", false},
      {"rod r", "Rod", "r", "0.04", false},
      {"box without breadth", "Box", "w", "0.002", true},
  };
  const std::string original = ReadFile(kData + "radiation.xml");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string state = original;
    const std::size_t at = state.find(rodRadius);
    ASSERT_NE(std::string::npos, at);
    state.replace(at, rodRadius.size(),
                  "<property name=\"" + std::string(c.property) +
                      "\" kind=\"double\" dims=\"0 1 0 0 0 0 0\" value=\"20\"/>");
    const std::string rod = "name=\"rod\" type=\"Rod\"";
    state.replace(state.find(rod), rod.size(), "name=\"rod\" type=\"" + std::string(c.type) + "\"");
    std::ofstream(dir_.File("state.xml"), std::ios::binary) << state;
    const std::string model = dir_.File("model.thm");
    const Outcome exported =
        dir_.Run({"--state", dir_.File("state.xml"), "export", "--type", "Radiation Model",
                  "--rad-type", "Thermica", "--target", model},
                 CleanEnvironment({}));
    ASSERT_EQ(0, exported.status) << exported.err;
    EXPECT_THAT(ReadFile(model), HasSubstr("CYLINDER/E102\n         P1= (0, 0, 0)\n         "
                                           "P2= (1, 1, 0)\n         DIAM= " +
                                           std::string(c.diameter) + "\n"));
    const std::string warning =
        "Warning: Unable to get BS radius for elem collector BEAM.  Using default radius";
    if (c.warned)
      EXPECT_THAT(exported.out, HasSubstr(warning));
    else
      EXPECT_THAT(exported.out, Not(HasSubstr(warning)));
  }
}

TEST_F(TranslationsExportTest, TssAndEsaradRadiationModelsAreWritten) {
  for (const char* type : {"TSS", "ESARAD"}) {
    SCOPED_TRACE(type);
    const std::string model = dir_.File(std::string("model.") + type);
    const Outcome outcome = dir_.Run({"--state", kData + "radiation.xml", "export", "--type",
                                      "Radiation Model", "--rad-type", type, "--target", model},
                                     CleanEnvironment({}));
    ASSERT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, testing::EndsWith("result: -1\n"));
    EXPECT_FALSE(ReadFile(model).empty());
  }
}

TEST_F(TranslationsExportTest, RadiationModelRefusalsAndResults) {
  standin::Host host;
  BuildRadiationModel(host);  // no SIM: no active solution
  // TRASYS needs a solution: refused with the message, and Export answers 0.
  Outcome outcome = Run(host, {"export", "--type", "Radiation Model", "--rad-type", "TRASYS",
                               "--target", dir_.File("model.trasys")});
  EXPECT_THAT(outcome.err,
              HasSubstr("[box] Model Translation: Error translating model, no active solution.\n"));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: 0\n"));
  // A radiation model type the library does not write: nothing, and -1.
  outcome = Run(host, {"export", "--type", "Radiation Model", "--target", dir_.File("none")});
  EXPECT_THAT(outcome.out, HasSubstr("Radiation model type \"\" cannot be exported; nothing was "
                                     "written\n"));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: -1\n"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("none")));
  // Every other type needs a solution.
  for (const char* type : {"SINDA-85", "ESATAN", "INPF", "CGNS"}) {
    outcome = Run(host, {"export", "--type", type, "--target", dir_.File("out")});
    EXPECT_THAT(outcome.out, testing::EndsWith("result: 1\n")) << type;
  }
  EXPECT_FALSE(std::filesystem::exists(Calls()));
}

// The monitor translates in the run directory, each argument one argv entry:
// a run directory or a path with blanks stays whole and is not quoted.
TEST_F(TranslationsExportTest, ModelTranslationsRunTheMonitorInTheRunDirectory) {
  struct Case {
    const char* type;
    const char* keyword;
    int option;
    const char* runDirectory;  // below the SIM's directory
  };
  const Case cases[] = {
      {"SINDA-85", "Sinda85", 1, "Steady_State"},
      {"ESATAN", "Esatan", 0, "part-Steady_State"},
      {"TRASYS", "Trasys", 2, ""},
  };
  const std::string sims = dir_.File("my jobs");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::filesystem::remove(Calls());
    standin::Host host;
    BuildTranslated(host, sims, c.option);
    const std::string run = sims + "/" + c.runDirectory + (*c.runDirectory ? "/" : "");
    Touch(run, "INPF");
    Touch(run, "MODLCF");
    const std::string output = dir_.File("out \"q\".") + c.keyword;
    const bool radiation = std::string(c.type) == "TRASYS";
    std::vector<std::string> arguments = {
        "export", "--type", radiation ? "Radiation Model" : c.type, "--target", output};
    if (radiation) {
      arguments.push_back("--rad-type");
      arguments.push_back("TRASYS");
    }
    const Outcome outcome = Run(host, arguments);
    ASSERT_EQ(0, outcome.status) << outcome.err;
    EXPECT_THAT(outcome.out, testing::EndsWith("result: 0\n"));
    EXPECT_EQ(std::string("jexmonitor\t-rd\t") + run + "\t-translate\t" + c.keyword +
                  "\t-translate_ofile\t" + output + "\n",
              ReadFile(Calls()));
    EXPECT_EQ(std::string("translated ") + c.keyword + "\n", ReadFile(output));
  }
}

TEST_F(TranslationsExportTest, ModelTranslationFailures) {
  const std::string sims = dir_.File("jobs");
  // The run directory named by "Run Directory Location" gets its separator;
  // without MODLCF there the translation is refused.
  standin::Host host;
  BuildTranslated(host, sims, 3, sims + "/elsewhere");
  Touch(sims + "/elsewhere", "INPF");
  Outcome outcome = Run(host, {"export", "--type", "SINDA-85", "--target", dir_.File("o")});
  const std::string refusal =
      "Error translating model, files INPF and MODLCF not found in run dir " + sims +
      "/elsewhere/\n";
  EXPECT_THAT(outcome.err, HasSubstr("[box] Model Translation: " + refusal));
  EXPECT_THAT(outcome.out, HasSubstr(refusal));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: 1\n"));
  EXPECT_FALSE(std::filesystem::exists(Calls()));

  // A TRASYS translation that is refused still makes Export answer 0.
  outcome = Run(host, {"export", "--type", "Radiation Model", "--rad-type", "TRASYS", "--target",
                       dir_.File("o")});
  EXPECT_THAT(outcome.err, HasSubstr("[box] Model Translation: " + refusal));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: 0\n"));

  // A monitor that starts and fails counts as success.
  Touch(sims + "/elsewhere", "MODLCF");
  outcome =
      Run(host, {"export", "--type", "ESATAN", "--target", dir_.File("o")}, {"KIT_STANDIN_EXIT=3"});
  EXPECT_THAT(outcome.out, testing::EndsWith("result: 0\n"));
  EXPECT_THAT(ReadFile(Calls()), testing::StartsWith("jexmonitor\t-rd\t"));

  // Without the kit the monitor cannot be found.
  const std::string state = dir_.File("state.xml");
  outcome = dir_.Run({"--state", state, "export", "--type", "ESATAN", "--target", dir_.File("o")},
                     CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Error exporting file\n"));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: 1\n"));
}

// INPF and CGNS write the solver input file first, then run their program on
// it; both work in a private folder, which the kit's programs are given, and
// only the program's product reaches the target. Export answers -1 either way,
// and the export log says how it went.
TEST_F(TranslationsExportTest, InpfAndCgnsRunTheirProgramsOnTheSolverInputFile) {
  const std::string jobs = dir_.File("jobs");
  standin::Host host;
  BuildTranslated(host, jobs, 2);
  std::filesystem::create_directories(dir_.File("out"));
  // The call's private folder, from the kit's argv: "-rd" names it, and it is
  // gone once the export ends.
  const auto privateFolder = [&](const std::string& calls, const std::string& option) {
    const std::string::size_type at = calls.find("\t" + option + "\t");
    if (at == std::string::npos) return std::string();
    const std::string::size_type from = at + option.size() + 2;
    const std::string value = calls.substr(from, calls.find_first_of("\t\n", from) - from);
    return value.substr(0, value.rfind('/') + 1);
  };
  Outcome outcome = Run(host, {"export", "--type", "INPF", "--target", dir_.File("out/model.inp")});
  EXPECT_THAT(outcome.out, HasSubstr("Exporting INPF...\n"));
  EXPECT_THAT(outcome.out, HasSubstr("File written: " + dir_.File("out/model.inp") + "\nDone\n"));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: -1\n"));
  EXPECT_EQ("INPF\n", ReadFile(dir_.File("out/model.inp")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("scxjex.xml")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("out/INPF")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("out/MODLCF")));
  std::string calls = ReadFile(Calls());
  std::string work = privateFolder(calls, "-if");
  ASSERT_FALSE(work.empty()) << calls;
  EXPECT_EQ("jexmonitor\t-rd\t" + work + "\t-if\t" + work + "scxjex.xml\t-preprocessor\n", calls);
  EXPECT_FALSE(std::filesystem::exists(work));

  std::filesystem::remove(Calls());
  outcome = Run(host, {"export", "--type", "CGNS", "--target", dir_.File("out/model.cgns")});
  EXPECT_THAT(outcome.out, HasSubstr("Exporting CGNS...\n"));
  EXPECT_THAT(outcome.out, HasSubstr("File written: " + dir_.File("out/model.cgns") + "\nDone\n"));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: -1\n"));
  EXPECT_EQ("results placeholder\n", ReadFile(dir_.File("out/model.cgns")));
  calls = ReadFile(Calls());
  work = privateFolder(calls, "-if");
  EXPECT_EQ("jexresults\t-xml\t-cgns\t-if\t" + work + "scxjex.xml\t-o\t" + work +
                "export.cgns\n",
            calls);
  EXPECT_FALSE(std::filesystem::exists(work));

  // A target that cannot be written (no such folder) is refused before the
  // solver input file is written or a program runs.
  std::filesystem::remove(Calls());
  outcome = Run(host, {"export", "--type", "CGNS", "--target", dir_.File("nowhere/model.cgns")});
  EXPECT_THAT(outcome.out, HasSubstr("Error: cannot write " + dir_.File("nowhere/model.cgns") +
                                     ": No such file or directory\nError exporting CGNS\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("Done\n")));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: -1\n"));
  EXPECT_FALSE(std::filesystem::exists(Calls()));

  // The host refuses to start the program: the log says so, Export still -1.
  const std::string state = dir_.File("state.xml");
  outcome = dir_.Run({"--state", state, "export", "--type", "CGNS", "--target", dir_.File("x")},
                     CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Error exporting CGNS\n"));
  EXPECT_THAT(outcome.out, testing::EndsWith("result: -1\n"));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x")));
}

}  // namespace
