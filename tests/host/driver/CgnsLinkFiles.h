// Files that link to a node of another file, and a vornhost that may hang on one,
// for the driver tests of linked CGNS files.
#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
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
// The wait ends as the process does (its process descriptor turns readable), not at
// the next step of a timer.
inline vornhost_test::Outcome WaitAtMost(const vornhost_test::ScratchDirectory::Running& running,
                                         int seconds, bool& hung) {
  hung = false;
  if (running.pid < 0) return vornhost_test::ScratchDirectory::Wait(running);
  // Through syscall: the C library's header of pidfd_open does not declare it for C++.
  const int ended = static_cast<int>(::syscall(SYS_pidfd_open, running.pid, 0));
  EXPECT_GE(ended, 0) << "pidfd_open: " << std::strerror(errno);
  if (ended < 0) return vornhost_test::ScratchDirectory::Wait(running);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int ready = 0;
  do {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd wait{ended, POLLIN, 0};
    ready = ::poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
  } while (ready < 0 && errno == EINTR);
  ::close(ended);
  if (ready <= 0) {
    hung = true;
    ::kill(running.pid, SIGKILL);
  }
  return vornhost_test::ScratchDirectory::Wait(running);
}

}  // namespace cgnslinks
