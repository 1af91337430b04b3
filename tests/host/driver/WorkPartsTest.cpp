// The work parts as a user meets them through vornhost: meshes imported into
// a model with a solution (a CGNS mesh on its own, a universal file with a
// SIM of its own), beams whose section the file does not define, and a
// radiation model with a record the reader left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;
const std::string kSample = kData + "/host/sample.xml";
const std::string kImport = kData + "/host/import/";

// The two kinds of host every case runs in.
struct HostKind {
  const char* name;
  std::vector<std::string> options;
};
const HostKind kHosts[] = {{"metric", {}}, {"English", {"--english-units"}}};

// The sample as the host of that kind holds it: an English host is refused a
// state that declares metric units, so it gets the sample declared in its own.
std::string SampleFor(const HostKind& host, const ScratchDirectory& dir) {
  if (host.options.empty()) return kSample;
  std::string text = ReadFile(kSample);
  const std::string metric = "english-units=\"0\"";
  text.replace(text.find(metric), metric.size(), "english-units=\"1\"");
  std::ofstream(dir.File("sample.xml"), std::ios::binary) << text;
  return dir.File("sample.xml");
}

std::vector<std::string> In(const HostKind& host, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = host.options;
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

// The sample's parts.
const char* const kSampleSim = "/jobs/bracket/bracket_sim1.sim";
const char* const kSampleFem = "/jobs/bracket/bracket_fem1.fem";

const char* const kNoSolution = "Error translating model, no active solution.\n";

// Export, check and solve of a saved host whose work parts hold no active
// solution: the export and the check say so, and nothing is written or
// solved; the sample's loads are never put on another mesh.
void ExpectNoActiveSolution(ScratchDirectory& dir, const HostKind& host,
                            const std::vector<std::string>& environment,
                            const std::string& state) {
  const Outcome exported = dir.Run(In(host, {"--state", state, "export"}), environment);
  EXPECT_NE(0, exported.status);
  EXPECT_THAT(exported.err, HasSubstr(std::string("[box] Model Translation: ") + kNoSolution));
  const Outcome checked = dir.Run(In(host, {"--state", state, "check"}), environment);
  EXPECT_THAT(checked.out, HasSubstr("There is no active solution to check the model against"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("scxjex.xml")));
  // The refused export wrote no input file, so the solve starts nothing.
  const Outcome solved =
      dir.Run(In(host, {"--state", state, "--kit", KIT_STANDIN_DIR, "solve"}), environment);
  EXPECT_THAT(solved.err, Not(HasSubstr("[run]"))) << solved.err;
  EXPECT_THAT(solved.out + solved.err, HasSubstr("export the solution first"));
}

// A CGNS mesh imported into the sample becomes the host's work part on its
// own: there is no work SIM, so no active solution.
void ExpectCgnsMeshWithoutSolution(const std::string& mesh) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(std::string(host.name) + " host, " + mesh);
    ScratchDirectory dir;
    const std::vector<std::string> environment = CleanEnvironment({});
    const std::string imported = dir.File("imported.xml");
    const Outcome import = dir.Run(
        In(host, {"--state", SampleFor(host, dir), "--save", imported, "import", "--type", "4",
                  "--file", mesh}),
        environment);
    ASSERT_EQ(0, import.status) << import.out << import.err;
    ExpectNoActiveSolution(dir, host, environment, imported);
  }
}

TEST(WorkPartsTest, ACgnsMeshImportedIntoASolvedModelLeavesNoActiveSolution) {
  ExpectCgnsMeshWithoutSolution(kData + "/cgns/metre_hexa.cgns");
}

// The same with a real file of the shared collection, when it is there.
TEST(WorkPartsTest, ARealCgnsMeshImportedIntoASolvedModelLeavesNoActiveSolution) {
  const std::filesystem::path real =
      std::filesystem::path(kData).parent_path().parent_path().parent_path() / "shared" /
      "real-files" / "cgnslib_vers-3000.cgns";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no shared real files";
  ExpectCgnsMeshWithoutSolution(real.string());
}

// A universal file imported into the sample brings a FEM and a SIM of its
// own, which become the work parts: the export writes the imported model,
// never the sample's loads on the imported mesh.
TEST(WorkPartsTest, AUniversalFileImportedIntoASolvedModelIsExportedOnItsOwn) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    const std::vector<std::string> environment = CleanEnvironment({});
    const std::string imported = dir.File("imported.xml");
    const Outcome import =
        dir.Run(In(host, {"--state", SampleFor(host, dir), "--save", imported, "import", "--type",
                          "0", "--file", kImport + "block.unv"}),
                environment);
    ASSERT_EQ(0, import.status) << import.out << import.err;
    // The user's parts stay in the host, no longer the work parts.
    const std::string state = ReadFile(imported);
    EXPECT_THAT(state, HasSubstr(std::string("file=\"") + kSampleFem +
                                 "\" solver=\"VORN THERMAL / FLOW\" analysis=\"Thermal\">"));
    EXPECT_THAT(state, HasSubstr(std::string("file=\"") + kSampleSim + "\" fem=\"1\">"));

    const Outcome exported = dir.Run(In(host, {"--state", imported, "export"}), environment);
    ASSERT_EQ(0, exported.status) << exported.out << exported.err;
    const std::string written = ReadFile(dir.File("scxjex.xml"));
    EXPECT_THAT(written, Not(HasSubstr("Electronics Box")));
    EXPECT_THAT(written, Not(HasSubstr("Underside Film")));
    EXPECT_THAT(written, HasSubstr("<Set elementType=\"HEXA8\""));
  }
}

// Beams of one section that the file does not define arrive without a section,
// with one warning naming the file, the collector and the section; the import
// ends partial, and the check names the mesh without a beam section.
TEST(WorkPartsTest, BeamsOfAnUndefinedSectionArriveWithoutOne) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    const std::vector<std::string> environment = CleanEnvironment({});
    const std::string saved = dir.File("saved.xml");
    const std::string file = kImport + "untapered_beams.unv";
    const Outcome import = dir.Run(
        In(host, {"--save", saved, "import", "--type", "0", "--file", file}), environment);
    EXPECT_THAT(import.out,
                HasSubstr("Warning: " + file +
                          ": the element collector of Beam elements 2 to 4 names the beam section "
                          "1, which is not defined; its 3 beams are imported without a section\n"));
    EXPECT_THAT(import.out, HasSubstr("Import complete.  Some records read were not imported"));
    EXPECT_THAT(import.out, Not(HasSubstr("No errors found")));
    EXPECT_THAT(import.out, Not(HasSubstr("Invalid section id")));
    const std::string state = ReadFile(saved);
    EXPECT_THAT(state, HasSubstr("family=\"BEAM\""));
    EXPECT_THAT(state, HasSubstr("family=\"TRI3 Thin Shell\""));

    const Outcome checked = dir.Run(In(host, {"--state", saved, "check"}), environment);
    EXPECT_THAT(checked.out, HasSubstr("There is no beam section applied to mesh = "))
        << checked.out;
  }
}

// A radiation model with a primitive the reader leaves out: the rest arrives,
// and the import ends partial like every other import.
TEST(WorkPartsTest, ARadiationModelWithAPrimitiveLeftOutEndsPartial) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    const std::string saved = dir.File("saved.xml");
    const Outcome import =
        dir.Run(In(host, {"--save", saved, "import", "--type", "6", "--rad-type", "TSS", "--file",
                          kImport + "one_bad_primitive.tss"}),
                CleanEnvironment({}));
    EXPECT_THAT(import.out, HasSubstr("ngamma for primitive \"bad\""));
    EXPECT_THAT(import.out, HasSubstr("Import complete.  Some records read were not imported"));
    EXPECT_THAT(import.out, Not(HasSubstr("Error importing JEX model to Vorn")));
    EXPECT_THAT(import.out, Not(HasSubstr("No errors found")));
    const std::string state = ReadFile(saved);
    EXPECT_THAT(state, HasSubstr("name=\"first\""));
    EXPECT_THAT(state, HasSubstr("name=\"second\""));
    EXPECT_THAT(state, Not(HasSubstr("name=\"bad\"")));
  }
}

}  // namespace
