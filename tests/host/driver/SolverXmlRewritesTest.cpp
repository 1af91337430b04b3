// Every fixture of the solution-file reader, rewritten by each rewriter of
// SolverXmlRewriters.h and imported through vornhost into a fresh metric and a
// fresh English host: a rewrite that keeps the meaning gives the host what
// the fixture gives it and closes the import alike; one that changes it is
// named in the log and the import does not end "No errors found".
//
// With BRENN_WRITE_SEEDS set to a folder, every rewritten fixture is also
// written there: the seeds of the reader's fuzz targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver/SolverXmlImported.h"
#include "host/driver/SolverXmlRewriters.h"
#include "host/driver/VornhostRunner.h"

namespace {

using solver_xml_rewriters::Rewriter;
using solver_xml_rewriters::Rewriters;
using solver_xml_values::Import;
using solver_xml_values::Imported;
using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::ReadFile;

// The import's closing line.
std::string ClosingLine(const std::string& log) {
  const std::size_t at = log.rfind("Import complete.");
  if (at == std::string::npos) return std::string();
  return log.substr(at, log.find('\n', at) - at);
}

// The fixtures, below tests/data.
const char* const kFixtures[] = {
    "xml/crlf.xml",
    "xml/rectangular_beam.xml",
    "xml_import/small_crlf.xml",
    "xml_import/partial/good.xml",
};

struct Case {
  const char* fixture;
  bool english;
};

class SolverXmlRewritesTest : public ::testing::TestWithParam<Case> {};

TEST_P(SolverXmlRewritesTest, RewritesKeepOrNameTheMeaning) {
  const Case& c = GetParam();
  const std::string fixture = ReadFile(std::string(BRENN_TEST_DATA) + "/" + c.fixture);
  ASSERT_FALSE(fixture.empty()) << c.fixture;
  const Imported expected = Import(fixture, c.english);
  ASSERT_THAT(expected.log, HasSubstr("Import complete.")) << expected.log;
  const char* seeds = std::getenv("BRENN_WRITE_SEEDS");
  for (const Rewriter& rewriter : Rewriters()) {
    SCOPED_TRACE(rewriter.name);
    const std::string document = rewriter.rewrite(fixture);
    if (document.empty()) continue;
    if (seeds && !c.english) {
      std::string name = c.fixture;
      for (char& ch : name)
        if (ch == '/') ch = '_';
      std::ofstream(std::string(seeds) + "/" + rewriter.name + "_" + name, std::ios::binary)
          << document;
    }
    const Imported imported = Import(document, c.english);
    if (rewriter.keepsMeaning) {
      EXPECT_EQ(ClosingLine(expected.log), ClosingLine(imported.log)) << imported.log;
      EXPECT_EQ(expected.state, imported.state) << imported.log;
    } else {
      EXPECT_THAT(imported.log, HasSubstr(rewriter.named)) << imported.log;
      EXPECT_THAT(imported.log, Not(HasSubstr("No errors found"))) << imported.log;
    }
  }
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const char* fixture : kFixtures)
    for (const bool english : {false, true}) cases.push_back({fixture, english});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SolverXmlRewritesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           std::string name = info.param.fixture;
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name + (info.param.english ? "_English" : "_Metric");
                         });

}  // namespace
