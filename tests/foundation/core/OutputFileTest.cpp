/*
 * Checks that output reaches its target path only on commit, for both the C++ stream and the C
 * stream form. Each test writes through an output object inside a block, so that the object's
 * destructor has run before the target and the directory are examined. The fixture gives every
 * test a directory to itself, which lets a count of unexpected names reveal leftover working
 * files.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/core/OutputFile.h"

namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory,
    // which TearDown removes whole.
    dir_ = fs::path(::testing::TempDir()) / ("output_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // A file that cannot be opened reads as an empty text, so a lost target fails the comparison
  // with its earlier content.
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Everything in the directory but the named files.
  std::size_t Others(std::initializer_list<std::string> names) const {
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename().string();
      if (std::find(names.begin(), names.end(), name) == names.end()) ++count;
    }
    return count;
  }

  fs::path dir_;
};

TEST_F(OutputFileTest, TheTargetChangesOnlyWhenTheFileIsComplete) {
  std::ofstream(Path("out.xml")) << "earlier";
  {
    Brenn::OutputFile file(Path("out.xml"));
    ASSERT_TRUE(file.IsOpen());
    file.Stream() << "new content";
    EXPECT_EQ("earlier", Read(Path("out.xml")));  // not yet
    // Finished, the file is whole beside its target, which stays as it was.
    EXPECT_TRUE(file.Finish());
    EXPECT_EQ("earlier", Read(Path("out.xml")));
    EXPECT_TRUE(file.Commit());
  }
  EXPECT_EQ("new content", Read(Path("out.xml")));
  EXPECT_EQ(0u, Others({"out.xml"}));
}

TEST_F(OutputFileTest, AFileNotCommittedLeavesTheTargetAsItWas) {
  std::ofstream(Path("out.xml")) << "earlier";
  {
    // The block ends without a commit, so the destructor alone must drop the half-written text.
    Brenn::OutputFile file(Path("out.xml"));
    file.Stream() << "half";
  }
  EXPECT_EQ("earlier", Read(Path("out.xml")));
  {
    Brenn::OutputFile file(Path("new.xml"));
    file.Stream() << "half";
    // After a discard, a commit must report failure and create nothing.
    file.Discard();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_FALSE(fs::exists(Path("new.xml")));
  EXPECT_EQ(0u, Others({"out.xml"}));
}

TEST_F(OutputFileTest, TheCStreamFormAppearsWholeOrNotAtAll) {
  std::ofstream(Path("out.unv")) << "earlier";
  {
    Brenn::OutputFile file(Path("out.unv"), Brenn::OutputFile::CStream{});
    ASSERT_TRUE(file.IsOpen());
    ASSERT_NE(nullptr, file.File());
    std::fprintf(file.File(), "%6d\n", -1);
    EXPECT_EQ("earlier", Read(Path("out.unv")));
    EXPECT_TRUE(file.Commit());
    // The commit ends the use of the C stream, so the pointer must not be kept across it.
    EXPECT_EQ(nullptr, file.File());
  }
  // The format %6d pads -1 to six columns, which gives four spaces before it.
  EXPECT_EQ("    -1\n", Read(Path("out.unv")));
  {
    Brenn::OutputFile file(Path("out.unv"), Brenn::OutputFile::CStream{});
    std::fputs("half", file.File());
  }
  EXPECT_EQ("    -1\n", Read(Path("out.unv")));
  EXPECT_EQ(0u, Others({"out.unv"}));
  Brenn::OutputFile nowhere(Path("no/such/folder/out.unv"), Brenn::OutputFile::CStream{});
  EXPECT_FALSE(nowhere.IsOpen());
  EXPECT_EQ(nullptr, nowhere.File());
  EXPECT_FALSE(nowhere.Commit());
}

TEST_F(OutputFileTest, ATargetThatCannotBeCreatedDoesNotOpen) {
  // The targets are a path in a folder that does not exist, a path ending in slashes that names
  // the directory itself, and an empty path.
  for (const std::string& target :
       {Path("no/such/folder/out.xml"), Path("") + "/", std::string()}) {
    Brenn::OutputFile file(target);
    EXPECT_FALSE(file.IsOpen()) << target;
    EXPECT_FALSE(file.Commit()) << target;
  }
  EXPECT_EQ(0u, Others({}));
}

}  // namespace
