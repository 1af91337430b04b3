// A model of radiation primitives (imported from TSS, ESARAD or Thermica) has no
// mesh until the host meshes it: its solver input export, through vornhost in a
// metric and an English host, refuses naming the primitives, writes no file and
// leaves the host as it was, so that the radiation export after it still writes
// every primitive. Beside a mesh, the primitives not meshed are named as left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver/CgnsHosts.h"
#include "host/driver/VornhostRunner.h"

namespace {

using cgnshosts::kHosts;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

Outcome RunIn(const ScratchDirectory& dir, const cgnshosts::Host& host,
            std::vector<std::string> words) {
  words.insert(words.begin(), host.words.begin(), host.words.end());
  return dir.Run(words, CleanEnvironment({}));
}

TEST(PrimitivesExportTest, PrimitivesWithoutAMeshAreNotExportedToTheSolver) {
  struct Case {
    const char* format;
    std::vector<std::string> files;  // the import's file options
    std::string named;               // the primitives the refusal names
    const char* target;
  };
  const Case cases[] = {
      {"TSS",
       {"--file", kData + "/tss/import/model.tss", "--mat", kData + "/tss/import/model.mat",
        "--opt", kData + "/tss/import/model.opt"},
       "3 radiation primitives (lid, plate, block)",
       "again.tss"},
      {"ESARAD", {"--file", kData + "/esarad/import/model.esa"},
       "2 radiation primitives (Panel, Plate)", "again.esa"},
      {"Thermica",
       {"--file", kData + "/thermica/panels.thm"},
       "3 radiation primitives (Panel-1-RECT-top, Tube-2-1-CYL-None, Box-2-2-BOX6-None)",
       "again.thm"},
  };
  for (const Case& c : cases) {
    for (const cgnshosts::Host& host : kHosts) {
      SCOPED_TRACE(std::string(c.format) + " " + host.name);
      ScratchDirectory dir;
      std::vector<std::string> import = {"--save", dir.File("imported.xml"), "import",
                                         "--type", "6",  "--rad-type", c.format};
      import.insert(import.end(), c.files.begin(), c.files.end());
      RunIn(dir, host, import);
      const std::string imported = ReadFile(dir.File("imported.xml"));
      ASSERT_THAT(imported, HasSubstr("reference-name=")) << imported;

      const Outcome exported =
          RunIn(dir, host,
              {"--state", dir.File("imported.xml"), "--save", dir.File("exported.xml"), "export",
               "--file", dir.File("model.xml")});
      EXPECT_EQ(exported.status, 1) << exported.out;
      EXPECT_THAT(exported.err, HasSubstr("[box] Model Translation: Error: the model holds " +
                                          c.named))
          << exported.err;
      EXPECT_THAT(exported.err, HasSubstr(") and no mesh: the solver input file takes elements, "
                                          "which the primitives have only once they are meshed. "
                                          "Mesh them, then export again. Nothing was exported."));
      EXPECT_FALSE(std::filesystem::exists(dir.File("model.xml")));
      EXPECT_FALSE(std::filesystem::exists(dir.File("model.map")));
      // The export leaves the host as it was.
      EXPECT_TRUE(ModelOf(ReadFile(dir.File("exported.xml"))) == ModelOf(imported));

      const Outcome again = RunIn(dir, host,
                                {"--state", dir.File("exported.xml"), "export", "--type",
                                 "Radiation Model", "--rad-type", c.format, "--target",
                                 dir.File(c.target)});
      EXPECT_EQ(again.status, 0) << again.out << again.err;
      EXPECT_THAT(again.out, HasSubstr("File successfully exported"));
      EXPECT_THAT(again.out, Not(HasSubstr("Error")));
    }
  }
}

// The sample bracket with one primitive beside its mesh: the mesh is written, the
// primitive is named as left out and the export says so by its result.
TEST(PrimitivesExportTest, APrimitiveBesideAMeshIsNamedAsLeftOut) {
  std::string state = ReadFile(kData + "/host/sample.xml");
  const std::string anchor =
      "        <element id=\"3\" nodes=\"2 3 6 5 7 8 9 10\"/>\n"
      "      </element-collector>\n"
      "    </mesh-collector>\n";
  const std::size_t at = state.find(anchor);
  ASSERT_NE(at, std::string::npos);
  state.insert(at + anchor.size(),
               "    <mesh-collector key=\"90\" name=\"Shell_9\" kind=\"Shell\">\n"
               "      <element-collector key=\"91\" name=\"panel\" family=\"Quad4 Thin Shell\" "
               "recipe=\"\" type=\"\" max-nodes=\"0\" export=\"1\" active=\"1\" reference=\"1\" "
               "reference-name=\"Rectangle Primitive\">\n"
               "      </element-collector>\n"
               "    </mesh-collector>\n");
  const std::string key = "next-key=\"16\"";
  ASSERT_NE(state.find(key), std::string::npos);
  state.replace(state.find(key), key.size(), "next-key=\"92\"");
  for (const cgnshosts::Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    ScratchDirectory dir;
    // An English host holds the same numbers as inches.
    std::string held = state;
    if (!host.words.empty()) {
      const std::string metric = "english-units=\"0\"";
      ASSERT_NE(held.find(metric), std::string::npos);
      held.replace(held.find(metric), metric.size(), "english-units=\"1\"");
    }
    std::ofstream(dir.File("mixed.xml"), std::ios::binary) << held;
    const Outcome exported = RunIn(
        dir, host, {"--state", dir.File("mixed.xml"), "export", "--file", dir.File("model.xml")});
    EXPECT_EQ(exported.status, 1) << exported.err;
    EXPECT_THAT(exported.out, HasSubstr("1 radiation primitives of the model (panel) are not "
                                        "meshed and are not written\n"));
    EXPECT_THAT(exported.out, HasSubstr("result: -1\n"));
    const std::string written = ReadFile(dir.File("model.xml"));
    EXPECT_THAT(written, HasSubstr("<NumberOfElements>3</NumberOfElements>")) << written;
  }
}

}  // namespace
