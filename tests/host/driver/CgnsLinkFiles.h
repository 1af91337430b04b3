// Files that link to a node of another file, and a vornhost that may hang on one,
// for the driver tests of linked CGNS files.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/driver/VornhostRunner.h"
#include "cgns/CgnsFixtures.h"

namespace cgnslinks {

// Writes at path a file in metres whose base holds, in place of a zone, a link named
// "block" to the node nodePath of the file linkFile.
inline void WriteLinkingFile(const std::string& path, int fileType, const std::string& linkFile,
                             const char* nodePath) {
  cgnsfixture::Writer file("linking.cgns", fileType);
  const int b = file.Base(3);
  file.Units(b, CGNS_ENUMV(Meter));
  ASSERT_EQ(cg_goto(file.File(), b, "end"), CG_OK) << cg_get_error();
  ASSERT_EQ(cg_link_write("block", linkFile.c_str(), nodePath), CG_OK) << cg_get_error();
  file.Close();
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(file.Path(), path, std::filesystem::copy_options::overwrite_existing);
}

// Waits for a vornhost started with a limit: one that hangs is ended and reported.
inline vornhost_test::Outcome WaitAtMost(const vornhost_test::ScratchDirectory::Running& running,
                                         int seconds, bool& hung) {
  hung = false;
  for (int tenth = 0; tenth < seconds * 10; ++tenth) {
    int status = 0;
    if (::waitpid(running.pid, &status, WNOHANG) == running.pid) {
      vornhost_test::Outcome outcome;
      outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      outcome.out = vornhost_test::ReadFile(running.outFile);
      outcome.err = vornhost_test::ReadFile(running.errFile);
      return outcome;
    }
    ::usleep(100000);
  }
  hung = true;
  ::kill(running.pid, SIGKILL);
  return vornhost_test::ScratchDirectory::Wait(running);
}

}  // namespace cgnslinks
