// Reading a folder's entries without the C library's directory streams, which
// are not async-signal-safe: for signal handlers.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Brenn {

// The entries of the folder open at `fd`, a buffer at a time; calls
// `visit(name, type)` for each but "." and "..". False when the folder cannot
// be read.
template <typename Visit>
bool ForEachEntry(int fd, Visit visit) {
  alignas(8) char buffer[2048];
  for (;;) {
    const long count = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    if (count == 0) return true;
    for (long at = 0; at < count;) {
      struct Entry {
        ino64_t inode;
        off64_t offset;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const Entry* entry = reinterpret_cast<const Entry*>(buffer + at);
      at += entry->length;
      const char* name = entry->name;
      if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
      visit(name, entry->type);
    }
  }
}

}  // namespace Brenn
