// The outcome of an import that many test cases compare against (a fixture as
// it is, before each of its rewrites), computed once per build and kept in the
// build folder: CTest runs every case in a process of its own, and each would
// otherwise import the same fixture again. An entry is known by the text it
// was computed from (the fixture's bytes and how it was imported) and by the
// vornhost, plug-in and templates that computed it, so that a rebuild or a
// changed fixture computes it afresh.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "host/driver/VornhostRunner.h"

// The plug-in the built vornhost opens: a test that keeps imports here names it
// (target_compile_definitions), so that an entry made by an older plug-in is
// never taken for one of the current plug-in.
#ifndef VORNHOST_PLUGIN_PATH
#error "VORNHOST_PLUGIN_PATH must name the plug-in the cached imports come from"
#endif

namespace vornhost_test {

struct CachedImport {
  Outcome outcome;
  std::string state;  // the host saved after the import
};

namespace import_cache {

inline std::uint64_t Fnv1a(const std::string& text, std::uint64_t hash = 14695981039346656037ull) {
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

// What a file is as far as a rebuild goes: its path, size and modification time.
inline std::string Stamp(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return path + " -\n";
  return path + " " + std::to_string(status.st_size) + " " +
         std::to_string(status.st_mtim.tv_sec) + "." + std::to_string(status.st_mtim.tv_nsec) +
         "\n";
}

// The programs and data an import's outcome depends on besides its input.
inline std::string Programs() {
  const std::filesystem::path host(VORNHOST_PATH);
  std::string stamps = Stamp(host.string()) + Stamp((host.parent_path() / "templates.xml").string());
  stamps += Stamp(VORNHOST_PLUGIN_PATH);
  if (const char* plugin = std::getenv("VORNHOST_PLUGIN")) stamps += Stamp(plugin);
  return stamps;
}

inline void PutText(std::ostream& out, const std::string& text) {
  out << text.size() << '\n' << text;
}

inline bool GetText(std::istream& in, std::string& text) {
  std::size_t size = 0;
  if (!(in >> size) || in.get() != '\n') return false;
  text.assign(size, '\0');
  return size == 0 || static_cast<bool>(in.read(&text[0], static_cast<std::streamsize>(size)));
}

}  // namespace import_cache

// The outcome of `import()` for the input described by `key` (which must name
// everything the outcome depends on besides the built programs: the input's
// bytes, the host's words), from the cache when an earlier process computed it.
// `import` fills a CachedImport. The cases that need one entry mostly start
// together: the first computes it while the others wait on its lock. An entry
// is written whole under a temporary name and then renamed, so that it is
// never read half written.
template <typename Import>
CachedImport ImportOnce(const std::string& key, Import import) {
  namespace ic = import_cache;
  const std::string identity = key + "\n" + ic::Programs();
  char name[17];
  std::snprintf(name, sizeof name, "%016llx",
                static_cast<unsigned long long>(ic::Fnv1a(identity)));
  const std::filesystem::path folder =
      std::filesystem::path(BRENN_BINARY_DIR) / "Testing" / "import-cache";
  const std::filesystem::path entry = folder / name;
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Held until this function returns (closing the descriptor releases it);
  // without a lock the entry is computed all the same.
  struct Lock {
    int fd;
    ~Lock() {
      if (fd >= 0) ::close(fd);
    }
  } lock{::open((folder / (std::string(name) + ".lock")).c_str(),
                O_RDWR | O_CREAT | O_CLOEXEC, 0644)};
  if (lock.fd >= 0) {
    while (::flock(lock.fd, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  {
    std::ifstream in(entry, std::ios::binary);
    std::string storedIdentity;
    CachedImport cached;
    if (in && ic::GetText(in, storedIdentity) && storedIdentity == identity &&
        (in >> cached.outcome.status) && in.get() == '\n' && ic::GetText(in, cached.outcome.out) &&
        ic::GetText(in, cached.outcome.err) && ic::GetText(in, cached.state)) {
      return cached;
    }
  }
  CachedImport computed = import();
  const std::filesystem::path part =
      folder / (std::string(name) + "." + std::to_string(::getpid()) + ".part");
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    ic::PutText(out, identity);
    out << computed.outcome.status << '\n';
    ic::PutText(out, computed.outcome.out);
    ic::PutText(out, computed.outcome.err);
    ic::PutText(out, computed.state);
    if (!out.flush()) {
      out.close();
      std::filesystem::remove(part, error);
      return computed;
    }
  }
  std::filesystem::rename(part, entry, error);
  if (error) std::filesystem::remove(part, error);
  return computed;
}

}  // namespace vornhost_test
