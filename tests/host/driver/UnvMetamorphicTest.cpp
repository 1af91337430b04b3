// Every universal-file fixture rewritten the ways its format allows arrives as the
// fixture does: the same host state and the same closing line;
// rewritten so that it means something else, the import names the change and does
// not end "No errors found". With BRENN_WRITE_UNV_SEEDS set to a folder, every
// rewrite is also written there, as seeds of the universal-file fuzz targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/import_unv/UnvRewriters.h"
#include "host/driver/ImportCache.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kUnv = std::string(BRENN_TEST_DATA) + "/unv/";

// Every fixture, by its path below tests/data/unv.
std::vector<std::string> Fixtures() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kUnv))
    if (entry.is_regular_file() && entry.path().extension() == ".unv")
      files.push_back(std::filesystem::relative(entry.path(), kUnv).string());
  std::sort(files.begin(), files.end());
  return files;
}

// The closing line of an import's output; empty when there is none.
std::string ClosingLine(const std::string& out) {
  const std::size_t at = out.rfind("Import complete.");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

using Imported = vornhost_test::CachedImport;

// Imports text, written under the fixture's own name, into a fresh host.
Imported Import(const std::string& fixture, const std::string& text, bool english) {
  ScratchDirectory dir;
  const std::string file = dir.File(std::filesystem::path(fixture).filename().string());
  std::ofstream(file, std::ios::binary) << text;
  const std::string saved = dir.File("saved.xml");
  std::vector<std::string> words;
  if (english) words.push_back("--english-units");
  for (const char* word : {"--save", saved.c_str(), "import", "--type", "0", "--file", file.c_str()})
    words.push_back(word);
  Imported imported;
  imported.outcome = dir.Run(words, CleanEnvironment({}));
  imported.state = ReadFile(saved);
  return imported;
}

// One fixture and one rewriter, by the rewriter's place in the table.
class UnvMetamorphicTest
    : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {};

TEST_P(UnvMetamorphicTest, RewritesKeepTheModelOrAreNamed) {
  const std::string fixture = std::get<0>(GetParam());
  const unvrewrite::Rewriter& rewriter = unvrewrite::Rewriters()[std::get<1>(GetParam())];
  const std::string text = ReadFile(kUnv + fixture);
  const std::string rewritten = rewriter.rewrite(text);
  if (rewritten == text) GTEST_SKIP() << "the rewrite does not apply";
  if (const char* seeds = std::getenv("BRENN_WRITE_UNV_SEEDS")) {
    std::string name = fixture + "-" + rewriter.name;
    for (char& c : name)
      if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    std::ofstream(std::string(seeds) + "/" + name, std::ios::binary) << rewritten;
  }
  const Imported again = Import(fixture, rewritten, false);
  if (rewriter.keeps) {
    // The fixture as it is, imported once for all of its rewrites.
    const Imported base = vornhost_test::ImportOnce(
        "universal file " + fixture + "\n" + text, [&] { return Import(fixture, text, false); });
    EXPECT_EQ(again.state, base.state) << again.outcome.out;
    EXPECT_EQ(ClosingLine(again.outcome.out), ClosingLine(base.outcome.out)) << again.outcome.out;
    EXPECT_EQ(again.outcome.status, base.outcome.status) << again.outcome.out;
  } else {
    EXPECT_THAT(again.outcome.out, HasSubstr(rewriter.named));
    EXPECT_THAT(again.outcome.out, Not(HasSubstr("No errors found")));
    EXPECT_NE(again.outcome.status, 0);
  }
}

std::vector<std::size_t> RewriterIndexes() {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < unvrewrite::Rewriters().size(); ++i) indexes.push_back(i);
  return indexes;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, UnvMetamorphicTest,
    ::testing::Combine(::testing::ValuesIn(Fixtures()), ::testing::ValuesIn(RewriterIndexes())),
    [](const ::testing::TestParamInfo<std::tuple<std::string, std::size_t>>& info) {
      std::string name = std::get<0>(info.param) + "_" +
                         unvrewrite::Rewriters()[std::get<1>(info.param)].name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
