// The link search: the name the CGNS library opens a file by, and where the files a
// node links to are found.
#pragma once

#include <string>

namespace BrennVorn {

// The name the CGNS library opens the file by: that of the file's own descriptor
// under /proc/self/fd, opened once without waiting (something other than a regular
// file is refused) and held while the library may read the file. The storage check
// reads the file by the same name, so the check and the library read the one file
// that was opened, whatever is renamed over its path meanwhile; and the name is
// short, as the library's error texts of 200 bytes need. The library looks for the
// files a node links to by relative names beside the name it opened, then in the
// working folder, then along its search path: the folder the file lies in (held
// open too) is put on that path for as long as the name is held, so that they are
// still found there. The working folder of the host process stays as it is.
class CgnsLibraryName {
 public:
  explicit CgnsLibraryName(const std::string& path);
  ~CgnsLibraryName();
  CgnsLibraryName(const CgnsLibraryName&) = delete;
  CgnsLibraryName& operator=(const CgnsLibraryName&) = delete;

  // Empty when the file did not open as a regular file.
  const std::string& Name() const { return name_; }
  // What the path names when it is not a regular file; empty otherwise.
  const std::string& NotRegular() const { return notRegular_; }
  // Whether the file opened no longer has a name (removed, or another renamed over
  // it): the HDF5 library cannot open such a file by its descriptor's name.
  bool Unnamed() const;

 private:
  int fd_ = -1;
  int folderFd_ = -1;
  std::string name_;
  std::string searched_;
  std::string notRegular_;
};

// The path with every link and relative step resolved; the path as given when it
// cannot be resolved.
std::string CgnsCanonicalPath(const std::string& path);

// Whether a path leads to an open descriptor of a process rather than to a file in
// a folder, however it is spelt (/proc/self/fd/3, /proc/self/./fd/3, /dev/fd/3,
// /dev/stdin, /proc/1234/fd/3, or a link to one of them). Nothing is opened.
bool CgnsNamesDescriptor(const std::string& path);

}  // namespace BrennVorn
