// The README's commands as printed: its import block runs, in a copy of the
// folders it names, each command ending as the README says.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/StopSignals.h"

namespace {

namespace fs = std::filesystem;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// The text of every ```sh block of the README, in order.
std::vector<std::string> ShellBlocks() {
  std::istringstream readme(ReadFile(std::string(BRENN_SOURCE_DIR) + "/README.md"));
  std::vector<std::string> blocks;
  std::string line;
  bool inside = false;
  while (std::getline(readme, line)) {
    if (!inside && line == "```sh") {
      inside = true;
      blocks.emplace_back();
    } else if (inside && line == "```") {
      inside = false;
    } else if (inside) {
      blocks.back() += line + "\n";
    }
  }
  return blocks;
}

// The README's blocks that work in the job folder of the main job's build.
std::vector<std::string> JobFolderBlocks() {
  std::vector<std::string> found;
  for (const std::string& block : ShellBlocks()) {
    if (block.rfind("cd build/main/job\n", 0) == 0) found.push_back(block);
  }
  return found;
}

// The block's lines that run vornhost (its imports and the export they use).
int CommandsOf(const std::string& block) {
  std::istringstream lines(block);
  int commands = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("vh ", 0) == 0) ++commands;
  }
  return commands;
}

// The folders the main job's script leaves, which the README's job-folder
// commands name: the build's vornhost with its kit, and the test data.
void LayOutMainJob(const ScratchDirectory& dir) {
  fs::create_directories(dir.File("build/main/job"));
  fs::create_directories(dir.File("build/main/host/driver"));
  fs::create_directories(dir.File("tests"));
  fs::create_symlink(VORNHOST_PATH, dir.File("build/main/host/driver/vornhost"));
  fs::create_directory_symlink(KIT_STANDIN_DIR, dir.File("build/main/testkit"));
  fs::create_directory_symlink(BRENN_TEST_DATA, dir.File("tests/data"));
}

// Each block runs from the top of the copy as a script that stops at the
// first command that fails: every command of it ends with status 0, each
// prints "result: -1", and no import ends partial.
TEST(ReadmeCommandsTest, TheJobFolderCommandsRunAsPrinted) {
  const std::vector<std::string> blocks = JobFolderBlocks();
  ASSERT_FALSE(blocks.empty()) << "no block of the README starts with cd build/main/job";
  for (const std::string& block : blocks) {
    SCOPED_TRACE(block);
    ScratchDirectory dir;
    LayOutMainJob(dir);
    std::ofstream(dir.File("readme.sh"))
        << "set -e\ntrap 'echo \"failed: $BASH_COMMAND\" >&2' ERR\ncd " << dir.Path() << "\n"
        << block;
    const std::string out = dir.File("out");
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    const int status = vornhost_test::RunProgram({"/bin/bash", dir.File("readme.sh")},
                                                 CleanEnvironment({}), fd, dir.File("err"));
    ::close(fd);
    const std::string printed = ReadFile(out);
    EXPECT_EQ(0, status) << ReadFile(dir.File("err"));
    EXPECT_EQ(CommandsOf(block), Count(printed, "result: -1")) << printed;
    EXPECT_THAT(printed, testing::Not(testing::HasSubstr("Some records read were not imported")));
  }
}

}  // namespace
