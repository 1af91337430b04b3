#include "import_model/cgns/CgnsLinks.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/files/FileHandler.h"

namespace BrennVorn {

namespace {

// How many folders deep the imported file lies in the private folder: a relative
// link may climb as many folders above the file that links to it.
constexpr int kFoldersAbove = 8;
// The imported file's name there.
const char* const kImportedName = ".imported";

bool Unnamed(int fd) {
  struct stat info {};
  return fd >= 0 && ::fstat(fd, &info) == 0 && info.st_nlink == 0;
}

// Whether two descriptors hold one file.
bool SameFile(int a, int b) {
  struct stat first {}, second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The folder of a name ("" for a name without one).
std::string FolderOf(const std::string& name) {
  const std::size_t slash = name.find_last_of('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

// The name relative reached from folder, its steps "." and ".." and repeated
// slashes taken as they read; false when it climbs above root (a prefix of folder).
bool Beside(const std::string& root, const std::string& folder, const std::string& relative,
            std::string& name) {
  std::vector<std::string> steps;
  std::string rest = folder.substr(root.size()) + "/" + relative;
  std::size_t at = 0;
  while (at <= rest.size()) {
    const std::size_t next = std::min(rest.find('/', at), rest.size());
    const std::string step = rest.substr(at, next - at);
    at = next + 1;
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      if (steps.empty()) return false;
      steps.pop_back();
      continue;
    }
    steps.push_back(step);
  }
  if (steps.empty()) return false;
  name = root;
  for (const std::string& step : steps) name += "/" + step;
  return true;
}

// The private folder's parent: the system's folder for temporary files, when its
// name is short enough for the library's texts.
std::string TemporaryFolder() {
  const char* given = std::getenv("TMPDIR");
  if (given != nullptr && given[0] == '/' && std::strlen(given) <= 48) return given;
  return "/tmp";
}

}  // namespace

CgnsLibraryName::CgnsLibraryName(const std::string& path) {
  const int fd = Brenn::OpenRegularFile(path, notRegular_);
  if (fd < 0) return;
  fd_ = fd;
  const std::string descriptor = "/proc/self/fd/" + std::to_string(fd);
  name_ = descriptor;
  std::string pattern = TemporaryFolder() + "/brenn-cgns-XXXXXX";
  if (::mkdtemp(&pattern[0]) == nullptr) return;  // links are then refused
  folder_ = pattern;
  std::string imported = folder_;
  for (int level = 0; level < kFoldersAbove; ++level) imported += "/a";
  imported += std::string("/") + kImportedName;
  std::string why;
  if (!MakeFolders(imported, why) || ::symlink(descriptor.c_str(), imported.c_str()) != 0) return;
  made_.push_back(imported);
  name_ = imported;
  held_[name_] = {fd_, path};
}

CgnsLibraryName::~CgnsLibraryName() {
  for (auto made = made_.rbegin(); made != made_.rend(); ++made)
    if (::unlink(made->c_str()) != 0) ::rmdir(made->c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
  for (const auto& held : held_)
    if (held.second.fd != fd_) ::close(held.second.fd);
  if (fd_ >= 0) ::close(fd_);
}

bool CgnsLibraryName::ImportedUnnamed() const { return Unnamed(fd_); }

std::string CgnsLibraryName::UnnamedLinked() const {
  for (const auto& held : held_)
    if (held.second.fd != fd_ && Unnamed(held.second.fd)) return held.second.path;
  return {};
}

bool CgnsLibraryName::MakeFolders(const std::string& name, std::string& why) {
  for (std::size_t slash = name.find('/', folder_.size() + 1); slash != std::string::npos;
       slash = name.find('/', slash + 1)) {
    const std::string folder = name.substr(0, slash);
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    if (::mkdir(folder.c_str(), 0700) != 0) {
      why = std::strerror(errno);
      return false;
    }
    made_.push_back(folder);
  }
  return true;
}

std::string CgnsLibraryName::Linked(const std::string& from, const std::string& linkFile,
                                    std::string& name) {
  const auto key = std::make_pair(from, linkFile);
  const auto given = given_.find(key);
  if (given != given_.end()) {
    name = given->second;
    return {};
  }
  const auto linking = held_.find(from);
  const std::string fromPath = linking != held_.end() ? linking->second.path : from;
  // As opening the linking file by its path finds it: beside that file, then in the
  // working folder, then along the library's search paths.
  char found[CGIO_MAX_FILE_LENGTH + 1] = {};
  if (cgio_find_file(fromPath.c_str(), linkFile.c_str(), CGIO_FILE_NONE, CGIO_MAX_FILE_LENGTH,
                     found) != CG_OK) {
    // The library passes over what is no regular file; the file beside says why.
    const std::size_t slash = fromPath.find_last_of('/');
    const std::string beside = linkFile[0] == '/' || slash == std::string::npos
                                   ? linkFile
                                   : fromPath.substr(0, slash + 1) + linkFile;
    const std::string why = Brenn::FileExists(beside) ? Brenn::NotReadableRegularFile(beside)
                                                      : std::string();
    if (!why.empty()) return "a node links to the file " + linkFile + " (" + beside + "): " + why;
    return "a node links to the file " + linkFile + ", which cannot be found";
  }
  // A link must not reach the descriptors the process holds open.
  if (CgnsNamesDescriptor(found))
    return "a node links to the file " + linkFile +
           ", which names a file descriptor the program holds open";
  std::string notRegular;
  const int fd = Brenn::OpenRegularFile(found, notRegular);
  if (fd < 0)
    return "a node links to the file " + linkFile + " (" + found + "): " +
           (notRegular.empty() ? Brenn::OpenFailureReason(found) : notRegular);
  if (linkFile[0] == '/' || folder_.empty() || held_.count(from) == 0) {
    // Read by its name, as the library opens it.
    ::close(fd);
    if (folder_.empty() && linkFile[0] != '/')
      return "a node links to the file " + linkFile +
             ", and no private folder could be made to give it to the CGNS library";
    name = found;
  } else {
    std::string beside;
    if (!Beside(folder_, FolderOf(from), linkFile, beside)) {
      ::close(fd);
      return "a node links to the file " + linkFile + ", which lies more than " +
             std::to_string(kFoldersAbove) + " folders above the file imported";
    }
    const auto held = held_.find(beside);
    if (held != held_.end()) {
      const bool same = SameFile(held->second.fd, fd);
      ::close(fd);
      if (!same)
        return "links name two files by " + beside.substr(folder_.size() + 1) + ": " +
               held->second.path + " and " + found;
    } else {
      std::string why;
      if (!MakeFolders(beside, why) ||
          ::symlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), beside.c_str()) != 0) {
        if (why.empty()) why = std::strerror(errno);
        ::close(fd);
        return "a node links to the file " + linkFile + ", which cannot be given to the CGNS "
               "library: " + why;
      }
      made_.push_back(beside);
      held_[beside] = {fd, found};
    }
    name = beside;
  }
  given_[key] = name;
  found_.push_back({from == name_ ? std::string() : fromPath, linkFile,
                    CgnsCanonicalPath(found)});
  return {};
}

std::string CgnsCanonicalPath(const std::string& path) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return path;
  std::string text = resolved;
  std::free(resolved);
  return text;
}

// Whether a folder, as resolved, is the folder of open descriptors of a process or
// of one of its threads (/proc/1234/fd, /proc/1234/task/1234/fd): a folder named
// "fd" of the process file system.
namespace {

bool IsDescriptorFolder(const std::string& folder) {
  if (folder.size() < 3 || folder.compare(folder.size() - 3, 3, "/fd") != 0) return false;
  struct statfs system {};
  return ::statfs(folder.c_str(), &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
}

}  // namespace

// Whether a path leads to an open descriptor of a process rather than to a file in
// a folder, however it is spelt (/proc/self/fd/3, /proc/self/./fd/3, /dev/fd/3,
// /dev/stdin, /proc/1234/fd/3, or a link to one of them): the folder of each name
// the open would go through is resolved, and the last name's links are read, one
// by one, as the open follows them. Nothing is opened.
bool CgnsNamesDescriptor(const std::string& path) {
  std::string current = path;
  // The system follows no more links than this in one open.
  for (int hop = 0; hop <= 40; ++hop) {
    const std::size_t slash = current.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : current.substr(0, slash);
    const std::string name = slash == std::string::npos ? current : current.substr(slash + 1);
    char* resolved = ::realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return false;  // no such folder: nothing is opened there
    const std::string real = resolved;
    std::free(resolved);
    if (IsDescriptorFolder(real)) return true;
    const std::string full = (real == "/" ? "" : real) + "/" + name;
    struct stat info {};
    if (::lstat(full.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return false;
    std::vector<char> target(static_cast<std::size_t>(PATH_MAX) + 1);
    const ssize_t length = ::readlink(full.c_str(), target.data(), target.size() - 1);
    if (length <= 0) return false;
    const std::string text(target.data(), static_cast<std::size_t>(length));
    current = text[0] == '/' ? text : (real == "/" ? "" : real) + "/" + text;
  }
  return true;  // a loop of links: refused as the open would be
}

}  // namespace BrennVorn
