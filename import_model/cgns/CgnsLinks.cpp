#include "import_model/cgns/CgnsLinks.h"

#include <cgns_io.h>
#include <cgnslib.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "foundation/files/FileHandler.h"

namespace BrennVorn {

CgnsLibraryName::CgnsLibraryName(const std::string& path) {
  const int fd = Brenn::OpenRegularFile(path, notRegular_);
  if (fd < 0) return;
  fd_ = fd;
  name_ = "/proc/self/fd/" + std::to_string(fd);
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : path.substr(0, slash);
  folderFd_ = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ >= 0) {
    searched_ = "/proc/self/fd/" + std::to_string(folderFd_);
    if (cgio_path_add(searched_.c_str()) != CG_OK) searched_.clear();
  }
}

CgnsLibraryName::~CgnsLibraryName() {
  if (!searched_.empty()) cgio_path_delete(searched_.c_str());
  if (folderFd_ >= 0) ::close(folderFd_);
  if (fd_ >= 0) ::close(fd_);
}

bool CgnsLibraryName::Unnamed() const {
  struct stat info {};
  return fd_ >= 0 && ::fstat(fd_, &info) == 0 && info.st_nlink == 0;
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
