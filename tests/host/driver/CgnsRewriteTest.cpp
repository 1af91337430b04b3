// Every CGNS fixture that imports, rewritten the ways its format allows (the tree
// written as HDF5 or as ADF, its children in another order), arrives as the
// fixture does in metric and English hosts: the same host state and the same
// closing line; rewritten so that it means something else, the import names the
// change and does not end "No errors found". Fixtures that do not import (damaged
// files) are passed over: their trees are not read outside the import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/cgns_reader/CgnsRewriters.h"
#include "host/driver/CgnsHosts.h"
#include "host/driver/DriverTest.h"
#include "host/driver/ImportCache.h"
#include "host/driver/VornhostRunner.h"

namespace {

using namespace driver_test;
using cgnshosts::Host;
using cgnshosts::ImportIn;
using cgnshosts::kHosts;

const std::string kCgns = kData + "/cgns/";

std::vector<std::string> Fixtures() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(kCgns))
    if (entry.is_regular_file() && entry.path().extension() == ".cgns")
      files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  return files;
}

// The closing line of an import's output; empty when there is none.
std::string ClosingLine(const std::string& out) {
  const std::size_t at = out.rfind("Import complete.");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The host's nodes and elements, line by line.
std::string Mesh(const std::string& state) {
  std::string mesh;
  std::size_t from = 0;
  for (std::size_t end = state.find('\n'); end != std::string::npos;
       from = end + 1, end = state.find('\n', from)) {
    const std::string line = state.substr(from, end - from);
    if (line.find("<node ") != std::string::npos || line.find("<element ") != std::string::npos)
      mesh += line + "\n";
  }
  return mesh;
}

class CgnsRewriteTest : public ::testing::TestWithParam<std::tuple<std::string, std::size_t>> {};

TEST_P(CgnsRewriteTest, RewritesKeepTheModelOrAreNamed) {
  const std::string fixture = std::get<0>(GetParam());
  const cgnsrewrite::Rewriter& rewriter = cgnsrewrite::Rewriters()[std::get<1>(GetParam())];
  const std::string bytes = vornhost_test::ReadFile(kCgns + fixture);
  for (const Host& host : kHosts) {
    SCOPED_TRACE(host.name);
    // The fixture as it is, imported once for all of its rewrites.
    const vornhost_test::CachedImport imported = vornhost_test::ImportOnce(
        std::string("CGNS file ") + fixture + " in a " + host.name + " host\n" + bytes, [&] {
          ScratchDirectory dir;
          vornhost_test::CachedImport fresh;
          fresh.state = ImportIn(dir, host, kCgns + fixture, fresh.outcome);
          return fresh;
        });
    const Outcome& base = imported.outcome;
    const std::string& baseState = imported.state;
    if (base.status != 0) GTEST_SKIP() << "the fixture does not import";
    // Under the fixture's own name, so that the logs name the same file.
    ScratchDirectory other;
    const std::string rewritten = other.File(fixture);
    if (!cgnsrewrite::Rewrite(kCgns + fixture, rewritten, rewriter))
      GTEST_SKIP() << "the rewrite does not apply";
    Outcome again;
    const std::string state = ImportIn(other, host, rewritten, again);
    if (rewriter.keeps) {
      EXPECT_EQ(Mesh(state), Mesh(baseState)) << again.out;
      EXPECT_FALSE(Mesh(state).empty());
      EXPECT_EQ(ClosingLine(again.out), ClosingLine(base.out)) << again.out;
      EXPECT_EQ(again.status, base.status) << again.out;
    } else {
      EXPECT_THAT(again.out, HasSubstr(rewriter.named));
      EXPECT_THAT(again.out, Not(HasSubstr("No errors found"))) << again.out;
      EXPECT_NE(again.status, 0) << again.out;
    }
  }
}

std::vector<std::size_t> RewriterIndexes() {
  std::vector<std::size_t> indexes;
  for (std::size_t i = 0; i < cgnsrewrite::Rewriters().size(); ++i) indexes.push_back(i);
  return indexes;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, CgnsRewriteTest,
    ::testing::Combine(::testing::ValuesIn(Fixtures()), ::testing::ValuesIn(RewriterIndexes())),
    [](const ::testing::TestParamInfo<std::tuple<std::string, std::size_t>>& info) {
      std::string name = std::get<0>(info.param) + "_" +
                         cgnsrewrite::Rewriters()[std::get<1>(info.param)].name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
