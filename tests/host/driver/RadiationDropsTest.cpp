// What a radiation-model import or export leaves out or changes is said in
// the log, as a user meets it through vornhost in a millimetre and an inch
// host: each construct a reader cannot carry is named and counted and the
// import ends partial; each name a writer changes is named; a material value
// a writer cannot find and an optical value a format has no place for are
// named, once per object.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/standin/Host.h"
#include "host/standin/StateFile.h"
#include "tests/host/driver/RadiationFixture.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

namespace dims = standin::dims;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

class RadiationDropsTest : public ::testing::Test {
 protected:
  Outcome Run(std::vector<std::string> words, bool inches) {
    if (inches) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  }
  // Imports the file (with a TSS material and optical file when given) and
  // saves the host as saved.xml.
  Outcome Import(const std::string& format, const std::string& file, bool inches,
                 const std::string& materials = "", const std::string& opticals = "") {
    std::vector<std::string> words = {"--save",     Saved(), "import", "--type", "6",
                                      "--rad-type", format,  "--file", file};
    if (!materials.empty()) words.insert(words.end(), {"--mat", materials});
    if (!opticals.empty()) words.insert(words.end(), {"--opt", opticals});
    return Run(words, inches);
  }
  Outcome Export(const std::string& state, const std::string& format, const std::string& target,
                 bool inches) {
    std::vector<std::string> words = {"--state",    state,  "export",   "--type", "Radiation Model",
                                      "--rad-type", format, "--target", target};
    if (format == "TSS")
      words.insert(words.end(), {"--mat", File("out.mat"), "--opt", File("out.opt")});
    return Run(words, inches);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }
  std::string Saved() const { return dir_.File("saved.xml"); }
  // The names of the primitives the saved host holds.
  std::string SavedText() const { return ReadFile(Saved()); }

  ScratchDirectory dir_;
};

// ---- reading ----

// One row per reader: every construct it cannot carry is named (with the
// file and the line where it has one) and counted, what it can carry
// arrives, and the import ends partial; the closing line names no object
// that was imported.
TEST_F(RadiationDropsTest, NothingReadIsDroppedWithoutAWord) {
  struct Row {
    const char* format;
    std::string file;
    std::string materials;
    std::string opticals;
    std::vector<std::string> lines;  // a line starting with ":" follows the file's path
    std::vector<std::string> imported;
    std::vector<std::string> dropped;
  };
  const std::string tss = kData + "/tss/drops/";
  const Row rows[] = {
      {"TSS",
       tss + "drops.tss",
       tss + "drops.mat",
       tss + "drops.opt",
       {":7: Error, primitive open: a box of five sides has no radiation primitive (a box "
        "primitive has six); it is not imported.\n",
        "Error: 1 of 2 primitives of ",
        tss + "drops.mat:3: Error: material alu: its tables (beta_ctemp kt: \"w\" names no "
              "length, temperature unit) are not imported; it keeps its constant values only\n",
        tss + "drops.mat:11: Error: material ceramic: its tables (table_ctemp ct) are not "
              "imported; it keeps its constant values only\n",
        tss + "drops.opt:3: Error: optical property glass: ir_tspec, ir_refract, sol_tspec not "
              "imported: advanced optical properties have no place for them\n"},
       {"whole"},
       {"open"}},
      {"Thermica",
       kData + "/thermica/drops/drops.thm",
       "",
       "",
       {":11: Error: Primitive Dish-2-ANT-a is not imported: an antenna (ANTENNA) has no "
        "radiation primitive\n",
        ":13: Error: Primitive Hood-3-BOX5-b is not imported: a box of five faces (BOX5) has "
        "no radiation primitive (a box primitive has six)\n",
        ":15: Error: REFR_INDX_IF of 1 objects (the first Lens-4-DISC-d) is not imported: the "
        "host's primitives have no place for it\n",
        ":18: Error: Primitive Grid-5-RECT-g: TMESH NODE=(-4,-2) gives a count below 1; it is "
        "meshed with 1 instead\n",
        "Error: 2 primitives of "},
       {"Panel-1-RECT-r", "Lens-4-DISC-d", "Grid-5-RECT-g", "Plinth-6-BOX6-b"},
       {"Dish-2-ANT-a", "Hood-3-BOX5-b"}},
      {"ESARAD",
       kData + "/esarad/drops/meshless.esa",
       "",
       "",
       {":5: Error: Primitive Two has a mesh count of 0, outside 1 to 10000\n",
        "Error: 1 of 2 primitives of "},
       {"Good"},
       {"Two"}},
  };
  for (const bool inches : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.format) +
                   (inches ? " in an inch host" : " in a millimetre host"));
      const Outcome outcome = Import(row.format, row.file, inches, row.materials, row.opticals);
      const std::string& log = outcome.out;
      for (const std::string& line : row.lines)
        EXPECT_THAT(log, HasSubstr(line[0] == ':' ? row.file + line : line)) << log;
      EXPECT_THAT(log, HasSubstr("Import complete.  Some records read were not imported")) << log;
      EXPECT_THAT(log, Not(HasSubstr("No errors found")));
      const std::string saved = SavedText();
      for (const std::string& name : row.imported)
        EXPECT_THAT(saved, HasSubstr("name=\"" + name + "\"")) << name;
      for (const std::string& name : row.dropped) {
        EXPECT_THAT(saved, Not(HasSubstr("name=\"" + name + "\""))) << name;
      }
      // The line that counts what was left out names those objects alone,
      // and the closing line refers to the errors.
      std::string named;
      for (const std::string& name : row.dropped) named += (named.empty() ? "" : ", ") + name;
      EXPECT_THAT(log, HasSubstr(" were not imported: " + named + "\n")) << log;
      EXPECT_THAT(log, HasSubstr(row.file + " was not read whole; the errors above say what of "
                                            "it is not imported.\n"));
    }
  }
}

// ---- writing ----

// A TSS material file's orthotropic laminate arrives with the host's names
// of an orthotropic material, and every writer reads them: ESARAD writes its
// bulk with the first conductivity and says that the others differ, a value
// the material lacks is written as 0 with a word, and TSS carries all three
// conductivities back.
TEST_F(RadiationDropsTest, OrthotropicMaterialsReachEveryWriter) {
  const std::string tss = kData + "/tss/drops/";
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome imported = Import("TSS", tss + "ortho.tss", inches, tss + "ortho.mat");
    ASSERT_EQ(0, imported.status) << imported.out;
    const std::string state = File("ortho.xml");
    std::ofstream(state, std::ios::binary) << SavedText();
    for (const char* name : {"ThermalConductivity2", "ThermalConductivity3"}) {
      EXPECT_THAT(ReadFile(state),
                  HasSubstr("name=\"" + std::string(name) + "\" kind=\"double\" specified=\"1\""))
          << name;
    }

    const Outcome esarad = Export(state, "ESARAD", File("ortho.esa"), inches);
    ASSERT_EQ(0, esarad.status) << esarad.out;
    const std::string model = ReadFile(File("ortho.esa"));
    EXPECT_THAT(model, HasSubstr("BULK laminate = [1600, 1100, 50];")) << model;
    EXPECT_THAT(model, HasSubstr("BULK foam = [30, 0.0, 0.03];")) << model;
    EXPECT_THAT(esarad.out, HasSubstr("Warning: material laminate: ESARAD does not carry "
                                      "conductivities that differ by direction: its bulk holds "
                                      "the first\n"));
    EXPECT_THAT(esarad.out, HasSubstr("Warning: material foam has no value of SpecificHeat; its "
                                      "bulk foam holds 0 in its place\n"))
        << esarad.out;
    EXPECT_EQ(1, Count(esarad.out, "holds 0 in its place"));

    const Outcome back = Export(state, "TSS", File("ortho_out.tss"), inches);
    ASSERT_EQ(0, back.status) << back.out;
    const std::string materials = ReadFile(File("out.mat"));
    EXPECT_THAT(materials, HasSubstr("   variable_conductivity = directional\n"
                                     "   density = \"1600\"\n"
                                     "   spec_heat = \"1100\"\n"
                                     "   beta_cond = \"50\"\n"
                                     "   gamma_cond = \"40\"\n"
                                     "   theta_cond = \"2\"\n"))
        << materials;
  }
}

// Diffuse reflectivities, which an ESARAD optical set carries and TSS and
// Thermica have no place for, are named once per optical object however
// many primitives use it.
TEST_F(RadiationDropsTest, DiffuseReflectivitiesAreNamedOncePerOptical) {
  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome imported = Import("ESARAD", kData + "/esarad/drops/diffuse.esa", inches);
    ASSERT_EQ(0, imported.status) << imported.out;
    const std::string state = File("diffuse.xml");
    std::ofstream(state, std::ios::binary) << SavedText();
    const struct {
      const char* format;
      const char* target;
      std::string said;
    } cases[] = {
        {"TSS", "diffuse.tss",
         ": TSS has no place for \"Infrared Diffuse Reflectivity\", \"Solar Diffuse "
         "Reflectivity\"; the record is written without them\n"},
        {"Thermica", "diffuse.thm",
         ": Thermica does not carry diffuse reflectivities (Infrared Diffuse Reflectivity, "
         "Solar Diffuse Reflectivity): they are not written\n"},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.format);
      const Outcome exported = Export(state, c.format, File(c.target), inches);
      ASSERT_EQ(0, exported.status) << exported.out;
      // The import made one optical object of White, used on three sides;
      // Black has none to lose.
      EXPECT_EQ(1, Count(exported.out, c.said)) << exported.out;
      EXPECT_EQ(1, Count(exported.out, "Warning: optical property")) << exported.out;
    }
  }
}

// Host names that the TSS language cannot carry are written cleaned, each
// change said in the export log; a name that cleans to nothing is given one
// and said too, and nothing reaches standard output. The Thermica writer
// takes off only what its import appended, so names do not grow from one
// round trip to the next.
TEST_F(RadiationDropsTest, WrittenNamesAreSaid) {
  standin::Host host;
  auto fem =
      host.Build().Fem("/jobs/names/names.fem").Solver("VORN THERMAL / FLOW").Analysis("Thermal");
  fem.Nodes().Node(1, 0, 0, 0);
  const vornhost_test::RadiationSurface surface = vornhost_test::AddRadiationSurface(fem, true);
  int id = 10;
  const char* const names[] = {"boom tube",
                               ("r\xc3\xa9"
                                "flecteur_\xce\xb1"),
                               "3d_printed_bracket",
                               "###",
                               "Panel-2-A-B",
                               "Sun Shade-3--1-QUAD-right"};
  double z = 0;
  for (const char* name : names) {
    vornhost_test::AddPrimitive(fem, surface, id, name, "Triangle Primitive")
        .Int("input by", 0)
        .Point("Point 1", {0, 0, z})
        .Point("Point 2", {100, 0, z})
        .Point("Point 3", {0, 100, z});
    z += 10;
  }
  std::ostringstream text;
  standin::SaveState(*host.StorePtr(), text);
  const std::string state = File("names.xml");
  std::ofstream(state, std::ios::binary) << text.str();

  for (const bool inches : {false, true}) {
    SCOPED_TRACE(inches ? "inch host" : "millimetre host");
    const Outcome tss = Export(state, "TSS", File("names.tss"), inches);
    ASSERT_EQ(0, tss.status) << tss.out;
    EXPECT_THAT(tss.out, HasSubstr("File successfully exported\n"));
    EXPECT_THAT(tss.out, Not(HasSubstr("CleanName")));
    EXPECT_THAT(tss.err, Not(HasSubstr("CleanName")));
    const std::string geometry = ReadFile(File("names.tss"));
    const struct {
      const char* name;
      std::string written;
    } renamed[] = {
        {"boom tube", "boomtube"},
        {names[1], "rflecteur_"},
        {"3d_printed_bracket", "d_printed_bracket"},
        {"Panel-2-A-B", "Panel2AB"},
    };
    for (const auto& r : renamed) {
      EXPECT_THAT(tss.out, HasSubstr("Warning: the primitive name \"" + std::string(r.name) +
                                     "\" is written as " + r.written +
                                     " (a TSS name holds at "
                                     "most 40 letters, digits and '_', and no digit first)\n"))
          << tss.out;
      EXPECT_THAT(geometry, HasSubstr("\ntriangle " + r.written + "\n")) << geometry;
    }
    EXPECT_THAT(tss.out, HasSubstr("Warning: the primitive name \"###\" holds nothing a TSS name "
                                   "can; written as Primitive_14\n"))
        << tss.out;
    EXPECT_THAT(geometry, HasSubstr("\ntriangle Primitive_14\n"));

    const Outcome thermica = Export(state, "Thermica", File("names.thm"), inches);
    ASSERT_EQ(0, thermica.status) << thermica.out;
    const std::string file = ReadFile(File("names.thm"));
    EXPECT_THAT(file, HasSubstr("> Panel_2_A_B\n")) << file;
    EXPECT_THAT(file, HasSubstr("> Sun Shade\n")) << file;
    EXPECT_THAT(thermica.out, HasSubstr("Warning: the object name \"Panel-2-A-B\" is written as "
                                        "Panel_2_A_B"));
  }
}

// An object that a Thermica import split into one object per shape keeps its
// own name from one Thermica round trip to the next.
TEST_F(RadiationDropsTest, ThermicaNamesDoNotGrowOnRoundTrips) {
  const std::string first = File("split.thm");
  std::ofstream(first) << "$DATA\nUNITS = METER\nSPACE = 1.0\n<3> Sun Shade\n"
                          "$TSHAPE RECTANGLE / left P1=(0,0,0) P2=(1,0,0) P3=(0,1,0)\n"
                          "$TSHAPE QUADRANGLE / right P1=(2,0,0) P2=(3,0,0) P3=(3,1,0) "
                          "P4=(2,1,0)\n$END\n";
  std::string file = first;
  for (int trip = 1; trip <= 2; ++trip) {
    SCOPED_TRACE("round trip " + std::to_string(trip));
    const Outcome imported = Import("Thermica", file, false);
    ASSERT_EQ(0, imported.status) << imported.out;
    const std::string state = File("trip.xml");
    std::ofstream(state, std::ios::binary) << SavedText();
    file = File("trip" + std::to_string(trip) + ".thm");
    const Outcome exported = Export(state, "Thermica", file, false);
    ASSERT_EQ(0, exported.status) << exported.out;
    const std::string text = ReadFile(file);
    EXPECT_EQ(2, Count(text, "> Sun Shade\n") + Count(text, "> Sun Shade_2\n")) << text;
  }
}

}  // namespace
