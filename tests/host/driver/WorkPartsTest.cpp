// The work parts as a user meets them through vornhost: a mesh imported into
// a model whose SIM stays the work SIM, a failed import into the user's model,
// beams whose section the file does not define, and a radiation model with a
// record the reader left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

std::vector<std::string> In(const HostKind& host, const std::vector<std::string>& arguments) {
  std::vector<std::string> all = host.options;
  all.insert(all.end(), arguments.begin(), arguments.end());
  return all;
}

// The sample's SIM, made on the sample's FEM.
const char* const kSampleSim = "/jobs/bracket/bracket_sim1.sim";
const char* const kSampleFem = "/jobs/bracket/bracket_fem1.fem";

// A mesh imported into the sample becomes the work FEM, while the sample's SIM
// stays the work SIM: export, check and solve refuse the pair, naming both
// parts, and write or start nothing.
void ExpectForeignSimRefused(const std::string& mesh) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(std::string(host.name) + " host, " + mesh);
    ScratchDirectory dir;
    const std::vector<std::string> environment = CleanEnvironment({});
    const std::string imported = dir.File("imported.xml");
    const Outcome import = dir.Run(
        In(host, {"--state", kSample, "--save", imported, "import", "--type", "4", "--file", mesh}),
        environment);
    ASSERT_EQ(0, import.status) << import.out << import.err;

    const Outcome exported = dir.Run(In(host, {"--state", imported, "export"}), environment);
    const Outcome checked = dir.Run(In(host, {"--state", imported, "check"}), environment);
    for (const Outcome* refused : {&exported, &checked}) {
      EXPECT_NE(0, refused->status) << refused->out << refused->err;
      const std::string said = refused->out + refused->err;
      EXPECT_THAT(said, HasSubstr(std::string("The work SIM ") + kSampleSim +
                                  " was made on the FEM " + kSampleFem + ", not on the work FEM "));
      EXPECT_THAT(said, Not(HasSubstr("Writing completed")));
      EXPECT_THAT(said, Not(HasSubstr("No Load and Constraint Errors")));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.File("scxjex.xml")));

    // An input file written earlier is not solved over the foreign SIM.
    std::ofstream(dir.File("scxjex.xml")) << "<earlier/>\n";
    const Outcome solved =
        dir.Run(In(host, {"--state", imported, "--kit", KIT_STANDIN_DIR, "solve"}), environment);
    EXPECT_THAT(solved.err, Not(HasSubstr("[run]"))) << solved.err;
    EXPECT_THAT(solved.out + solved.err,
                HasSubstr(std::string("The work SIM ") + kSampleSim + " was made on the FEM "));
  }
}

TEST(WorkPartsTest, ASimOfAnotherFemIsNeitherExportedCheckedNorSolved) {
  ExpectForeignSimRefused(kData + "/cgns/metre_hexa.cgns");
}

// The same with the real file of the report, when the shared collection is
// there.
TEST(WorkPartsTest, ARealCgnsMeshUnderTheSampleSimIsRefused) {
  const std::filesystem::path real =
      std::filesystem::path(kData).parent_path().parent_path().parent_path() / "shared" /
      "real-files" / "cgnslib_vers-3000.cgns";
  if (!std::filesystem::exists(real)) GTEST_SKIP() << "no shared real files";
  ExpectForeignSimRefused(real.string());
}

// A universal file of tapered beams whose sections are not defined is
// refused: the host is saved as it was, and the user's model is still the one
// checked and exported.
TEST(WorkPartsTest, AFailedImportLeavesTheUsersModelWorking) {
  for (const HostKind& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    const std::vector<std::string> environment = CleanEnvironment({});
    const std::string before = dir.File("before.xml");
    const std::string after = dir.File("after.xml");
    dir.Run(In(host, {"--state", kSample, "--save", before, "version"}), environment);
    const std::string file = kImport + "tapered_beams.unv";
    const Outcome import = dir.Run(
        In(host, {"--state", kSample, "--save", after, "import", "--type", "0", "--file", file}),
        environment);
    EXPECT_NE(0, import.status);
    EXPECT_THAT(import.out, HasSubstr("Error sending " + file +
                                      " to Vorn: Invalid section id \"1\" of the element "
                                      "collector of Beam elements 2 to 4\n"));
    EXPECT_THAT(import.out, HasSubstr("Error importing JEX model to Vorn\n"));
    EXPECT_EQ(ModelOf(ReadFile(before)), ModelOf(ReadFile(after)));

    const Outcome checked = dir.Run(In(host, {"--state", after, "check"}), environment);
    EXPECT_THAT(checked.out + checked.err, Not(HasSubstr("There is no active solution")));
    EXPECT_THAT(checked.out, HasSubstr("No Load and Constraint Errors")) << checked.out;
    const Outcome exported = dir.Run(In(host, {"--state", after, "export"}), environment);
    EXPECT_EQ(0, exported.status) << exported.out << exported.err;
    EXPECT_TRUE(std::filesystem::exists(dir.File("scxjex.xml")));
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
