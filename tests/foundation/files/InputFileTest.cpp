#include "foundation/files/InputFile.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Brenn {
namespace {

namespace fs = std::filesystem;

// A file of several blocks whose every byte tells its offset, so that any read
// shows where it came from.
class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "brenn-input-XXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = fs::path(templ);
    path_ = (dir_ / "data.bin").string();
    for (std::size_t i = 0; i < kSize; ++i) content_ += static_cast<char>(i * 7 % 251);
    std::ofstream(path_, std::ios::binary) << content_;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static constexpr std::size_t kSize = 65536 * 3 + 123;
  fs::path dir_;
  std::string path_;
  std::string content_;
};

TEST_F(InputFileTest, SmallAndLargeReadsAndSeeksSeeTheFileInOrder) {
  InputFile in(path_);
  ASSERT_TRUE(in) << in.Failure();
  EXPECT_EQ(in.Size(), static_cast<long long>(kSize));
  std::string read(kSize, '\0');
  // A few bytes through the block, then a read larger than the block that takes
  // the rest of the block and then goes to the descriptor, then the tail.
  in.read(&read[0], 5);
  EXPECT_EQ(in.tellg(), 5);
  in.read(&read[5], 65536 * 2);
  EXPECT_EQ(in.tellg(), 5 + 65536 * 2);
  in.read(&read[5 + 65536 * 2], kSize - 5 - 65536 * 2);
  EXPECT_EQ(read, content_);
  EXPECT_EQ(in.get(), std::char_traits<char>::eof());
  // Back to a place inside what the large read took.
  in.clear();
  in.seekg(70000);
  EXPECT_EQ(in.get(), static_cast<unsigned char>(content_[70000]));
  EXPECT_EQ(in.tellg(), 70001);
  // A large read past the end gives what there is.
  in.seekg(kSize - 10);
  std::string tail(65536 * 2, '\0');
  in.read(&tail[0], static_cast<std::streamsize>(tail.size()));
  EXPECT_EQ(in.gcount(), 10);
  EXPECT_EQ(tail.substr(0, 10), content_.substr(kSize - 10));
}

TEST_F(InputFileTest, AFolderIsNamedAsOne) {
  InputFile in(dir_.string());
  EXPECT_FALSE(in);
  EXPECT_EQ(in.Error(), "a directory, not a regular file");
  EXPECT_EQ(in.Failure(), dir_.string() + ": a directory, not a regular file");
}

}  // namespace
}  // namespace Brenn
