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
#include <vector>

#include "fuzz/import_unv/UnvRewriters.h"
#include "host/driver/ImportCache.h"
#include "host/driver/ImportRun.h"
#include "host/driver/VornhostRunner.h"

namespace {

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
Imported Import(const std::string& fixture, const std::string& text) {
  ScratchDirectory dir;
  const std::string file = dir.File(std::filesystem::path(fixture).filename().string());
  std::ofstream(file, std::ios::binary) << text;
  const std::string saved = dir.File("saved.xml");
  Imported imported;
  imported.outcome =
      dir.Run({"--save", saved, "import", "--type", "0", "--file", file}, CleanEnvironment({}));
  imported.state = ReadFile(saved);
  return imported;
}

// The imports of texts, each written under the fixture's own name, as fresh
// hosts importing each alone give them; the states are cut from one host
// (import_run), so they compare with each other only. An import's cost is
// mostly that of starting a sanitized vornhost: all of them run one after
// another in one vornhost, as a host imports one file after another, each
// into a FEM and a simulation of its own, and the first text is imported again
// at the end. Empty when that repeat does not arrive as the first did (an
// import changed what a later one in the same process does), or when the run
// cannot be cut into its imports.
std::vector<Imported> ImportInOneRun(const std::string& fixture,
                                     const std::vector<std::string>& texts) {
  ScratchDirectory dir;
  if (dir.Path().empty() || texts.empty()) return {};
  const std::string name = std::filesystem::path(fixture).filename().string();
  // Each in a folder of its own, under the fixture's name; the run file's words
  // are cut at blanks.
  if (name.find_first_of(" \t\"'#\\") != std::string::npos) return {};
  const auto folder = [](std::size_t k) { return "d" + std::to_string(k) + "/"; };
  const std::size_t count = texts.size() + 1;
  std::ofstream job(dir.File("imports.txt"));
  std::vector<std::size_t> lines;
  for (std::size_t k = 0; k < count; ++k) {
    std::filesystem::create_directory(dir.File(folder(k)));
    std::ofstream(dir.File(folder(k) + name), std::ios::binary) << texts[k < texts.size() ? k : 0];
    job << "import --type 0 --file " << folder(k) << name << "\n";
    lines.push_back(k + 1);
  }
  job.close();
  const Outcome run = dir.Run({"--save", "saved.xml", "run", "imports.txt"}, CleanEnvironment({}));
  namespace ir = vornhost_test::import_run;
  std::vector<std::string> outs = ir::CutOutput(run.out, count, 1);
  const std::vector<int> statuses = ir::CommandStatuses(run, "imports.txt", lines);
  if (outs.size() != count || statuses.size() != count) return {};
  // Each import's output names its file as a lone import of it does.
  std::size_t sent = 0;
  for (std::size_t k = 0; k < count; ++k) {
    std::string& out = outs[k];
    const std::string named = folder(k) + name;
    for (std::size_t at = out.find(named); at != std::string::npos; at = out.find(named, at))
      out.erase(at, folder(k).size());
    if (out.find("Data successfully sent") != std::string::npos) ++sent;
  }
  const std::vector<std::string> states = ir::CutState(ReadFile(dir.File("saved.xml")), sent);
  if (states.size() != sent) return {};
  std::vector<Imported> imported(count);
  std::size_t part = 0;
  for (std::size_t k = 0; k < count; ++k) {
    imported[k].outcome.status = statuses[k];
    imported[k].outcome.out = outs[k];
    imported[k].outcome.err = run.err;
    if (outs[k].find("Data successfully sent") != std::string::npos)
      imported[k].state = states[part++];
  }
  const Imported& first = imported.front();
  const Imported& repeat = imported.back();
  if (repeat.outcome.status != first.outcome.status || repeat.state != first.state ||
      ir::Untimed(repeat.outcome.out) != ir::Untimed(first.outcome.out))
    return {};
  imported.pop_back();
  return imported;
}

// What breaks the rule of the rewriter in an import of the rewritten fixture,
// against the import of the fixture as it is; empty when nothing does.
std::vector<std::string> Broken(const unvrewrite::Rewriter& rewriter, const Imported& again,
                                const Imported& base) {
  std::vector<std::string> broken;
  const Outcome& out = again.outcome;
  if (rewriter.keeps) {
    if (again.state != base.state) broken.push_back("the host differs from the fixture's");
    if (ClosingLine(out.out) != ClosingLine(base.outcome.out))
      broken.push_back("the closing line \"" + ClosingLine(out.out) + "\" is not the fixture's \"" +
                       ClosingLine(base.outcome.out) + "\"");
    if (out.status != base.outcome.status)
      broken.push_back("the exit status " + std::to_string(out.status) + " is not the fixture's " +
                       std::to_string(base.outcome.status));
  } else {
    if (out.out.find(rewriter.named) == std::string::npos)
      broken.push_back("the output does not say \"" + std::string(rewriter.named) + "\"");
    if (out.out.find("No errors found") != std::string::npos)
      broken.push_back("the output says \"No errors found\"");
    if (out.status == 0) broken.push_back("the exit status is 0");
  }
  return broken;
}

class UnvMetamorphicTest : public ::testing::TestWithParam<std::string> {};

TEST_P(UnvMetamorphicTest, RewritesKeepTheModelOrAreNamed) {
  const std::string fixture = GetParam();
  const std::string text = ReadFile(kUnv + fixture);
  // The rewrites that apply, after the fixture as it is.
  std::vector<const unvrewrite::Rewriter*> applied;
  std::vector<std::string> texts = {text};
  for (const unvrewrite::Rewriter& rewriter : unvrewrite::Rewriters()) {
    const std::string rewritten = rewriter.rewrite(text);
    if (rewritten == text) continue;
    if (const char* seeds = std::getenv("BRENN_WRITE_UNV_SEEDS")) {
      std::string name = fixture + "-" + rewriter.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      std::ofstream(std::string(seeds) + "/" + name, std::ios::binary) << rewritten;
    }
    applied.push_back(&rewriter);
    texts.push_back(rewritten);
  }
  const std::vector<Imported> together = ImportInOneRun(fixture, texts);
  // The fixture as it is, imported alone once for all the rewrites checked alone.
  const auto alone = [&] {
    return vornhost_test::ImportOnce("universal file " + fixture + "\n" + text,
                                     [&] { return Import(fixture, text); });
  };
  for (std::size_t k = 0; k < applied.size(); ++k) {
    const unvrewrite::Rewriter& rewriter = *applied[k];
    if (!together.empty() && Broken(rewriter, together[k + 1], together[0]).empty()) continue;
    // Not taken from the run, or broken there: the rewrite alone tells.
    SCOPED_TRACE("rewrite \"" + std::string(rewriter.name) + "\" of " + fixture);
    const Imported again = Import(fixture, texts[k + 1]);
    for (const std::string& broken : Broken(rewriter, again, alone()))
      ADD_FAILURE() << broken << "\n" << again.outcome.out;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, UnvMetamorphicTest, ::testing::ValuesIn(Fixtures()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
