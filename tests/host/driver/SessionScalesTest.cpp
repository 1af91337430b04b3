// A file whose temperatures are absolute (Kelvin) is imported, and the radiation
// exports follow in the same vornhost process, as they do in a host session that
// keeps the plug-in loaded: each writes what the same export writes from the
// saved host in a fresh process. The file's scale must not outlive its import.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using vornhost_test::CleanEnvironment;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/";

struct Source {
  const char* name;
  std::string import;  // the import command's words after "import"
};

struct Export {
  const char* name;
  std::vector<std::string> words;  // the export's words; files under the folder given
  std::vector<std::string> files;  // the files it writes there
};

std::vector<Source> Sources() {
  const std::string tss = kData + "tss/keywords/keywords";
  return {
      {"TSS in kelvin",
       "--type 6 --rad-type TSS --file " + tss + ".tss --mat " + tss + ".mat --opt " + tss + ".opt"},
      {"universal file in kelvin", "--type 0 --file " + kData + "unv/units/kelvin_tables.unv"},
  };
}

std::vector<Export> Exports(const std::string& folder) {
  return {
      {"ESARAD",
       {"--type", "\"Radiation Model\"", "--rad-type", "ESARAD", "--target", folder + "/m.esa"},
       {"m.esa"}},
      {"Thermica",
       {"--type", "\"Radiation Model\"", "--rad-type", "Thermica", "--target", folder + "/m.thm"},
       {"m.thm"}},
      {"TSS",
       {"--type", "\"Radiation Model\"", "--rad-type", "TSS", "--target", folder + "/m.tss", "--mat",
        folder + "/m.mat", "--opt", folder + "/m.opt"},
       {"m.tss", "m.mat", "m.opt"}},
  };
}

std::string Joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

// The command line's words of an export, the quotes of the run file taken off.
std::vector<std::string> Unquoted(std::vector<std::string> words) {
  for (std::string& word : words)
    if (word.size() > 1 && word.front() == '"' && word.back() == '"')
      word = word.substr(1, word.size() - 2);
  return words;
}

TEST(SessionScalesTest, ExportsAfterAnImportWriteWhatAFreshSessionWrites) {
  const std::vector<std::string> environment = CleanEnvironment({});
  for (const bool english : {false, true}) {
    for (const Source& source : Sources()) {
      SCOPED_TRACE(std::string(source.name) + (english ? ", English host" : ", metric host"));
      ScratchDirectory dir;
      const std::string session = dir.File("session");
      const std::string fresh = dir.File("fresh");
      std::filesystem::create_directories(session);
      std::filesystem::create_directories(fresh);
      {
        std::ofstream run(dir.File("run.txt"));
        run << "import " << source.import << "\n";
        for (const Export& e : Exports(session)) run << "export " << Joined(e.words) << "\n";
      }
      std::vector<std::string> words = {"--save", dir.File("state.xml"), "run", dir.File("run.txt")};
      if (english) words.insert(words.begin(), "--english-units");
      const auto together = dir.Run(words, environment);
      ASSERT_TRUE(std::filesystem::exists(dir.File("state.xml"))) << together.out << together.err;
      for (const Export& e : Exports(fresh)) {
        SCOPED_TRACE(e.name);
        std::vector<std::string> alone = {"--state", dir.File("state.xml"), "export"};
        for (const std::string& word : Unquoted(e.words)) alone.push_back(word);
        const auto outcome = dir.Run(alone, environment);
        for (const std::string& file : e.files) {
          const std::string want = ReadFile(fresh + "/" + file);
          ASSERT_FALSE(want.empty()) << file << ": " << outcome.out << outcome.err;
          EXPECT_EQ(want, ReadFile(session + "/" + file)) << file;
        }
      }
    }
  }
}

}  // namespace
