// Files whose objects need properties of the host's templates beyond the
// common ones (lumped masses, a variable-thickness shell, a duct set, a
// Herschel-Bulkley fluid), imported through vornhost into a fresh host with
// the host's own templates: every value arrives, and the export writes it.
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
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kFiles = std::string(BRENN_TEST_DATA) + "/host/templates/";

struct HostKind {
  const char* name;
  std::vector<std::string> options;
};
const HostKind kHosts[] = {{"metric", {}}, {"English", {"--english-units"}}};

struct Case {
  const char* file;
  const char* type;
  std::vector<std::string> written;  // in the solver input file, in either host
};

TEST(HostTemplatesImportTest, ObjectsOfEveryKindArriveWithAllTheirValuesAndExport) {
  const Case cases[] = {
      // Lumped masses keep their mass property (and their radiation flags).
      {"lumped_masses.unv",
       "0",
       {"<Set elementType=\"LUMP\" material=\"-1\" physicalProperty=\"1\" "
        "opticalProperty=\"0\">\n      <E>2   5</E>\n      <E>3   3</E>",
        "<PhysicalPropertyTable uid=\"1\" uname=\"mass one\" type=\"Concentrated Mass\">"}},
      // The shell's thickness table.
      {"variable_thickness_shell.xml",
       "3",
       {"<ThicknessTable uid=\"1\" type=\"XYTable\" x=\"Length\">\n"
        "      <_> 0.0000000E+000    2.0000000E-003</_>\n"
        "      <_> 1.0000000E+000    4.0000000E-003</_>"}},
      // The duct's fluid.
      {"duct_set.xml", "3", {"<Set elementType=\"DUCT\" material=\"2\""}},
      // The fluid's power law index (its plastic viscosity is converted).
      {"herschel_bulkley_fluid.xml",
       "3",
       {"<Property name=\"Herschel Power Law Index\">\n        <Value> 6.0000000E-001</Value>",
        "<Property name=\"Plastic Viscosity\">"}},
  };
  for (const Case& c : cases) {
    for (const HostKind& host : kHosts) {
      SCOPED_TRACE(std::string(c.file) + ", " + host.name + " host");
      ScratchDirectory dir;
      const std::vector<std::string> environment = CleanEnvironment({});
      const std::string saved = dir.File("saved.xml");
      std::vector<std::string> import = host.options;
      for (const std::string& a :
           {std::string("--save"), saved, std::string("import"), std::string("--type"),
            std::string(c.type), std::string("--file"), kFiles + c.file})
        import.push_back(a);
      const Outcome imported = dir.Run(import, environment);
      ASSERT_EQ(0, imported.status) << imported.out << imported.err;
      EXPECT_THAT(imported.out, Not(HasSubstr("has no property")));
      // (a file may hold warnings, which the closing line counts)
      EXPECT_THAT(imported.out, HasSubstr("Import complete.  No errors found."))
          << imported.out;

      std::vector<std::string> exportArguments = host.options;
      for (const std::string& a : {std::string("--state"), saved, std::string("export")})
        exportArguments.push_back(a);
      const Outcome exported = dir.Run(exportArguments, environment);
      EXPECT_EQ(0, exported.status) << exported.out << exported.err;
      EXPECT_THAT(exported.out + exported.err, Not(HasSubstr("Unknown Property")));
      ASSERT_TRUE(std::filesystem::exists(dir.File("scxjex.xml"))) << exported.out << exported.err;
      const std::string written = ReadFile(dir.File("scxjex.xml"));
      for (const std::string& text : c.written) EXPECT_THAT(written, HasSubstr(text));
    }
  }
}

}  // namespace
