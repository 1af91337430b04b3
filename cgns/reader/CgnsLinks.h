// The link search: the name the CGNS library opens a file by, and where the files a
// node links to are found.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/files/ReadFileWatch.h"

namespace BrennVorn {

// The names the CGNS library opens the files of one import by: the file imported
// and every file its links reach, each opened once without waiting (something other
// than a regular file is refused) and held open while the library may read it. The
// storage check reads each file through the name given here, and the library opens
// the same names, so that the check and the library read the files that were opened,
// whatever is renamed over their paths meanwhile.
//
// Each name is a link to the file's descriptor in a private folder made for the
// import, laid out as the files' links name them: the imported file lies some
// folders deep in it, and a file it links to by a relative name lies at that name
// beside it (as a file one of those links to does beside that one). The library
// looks for a linked file beside the name of the file that links to it before the
// working folder and its search paths, so it finds there the file the check read;
// which file that is, is decided as opening the imported file by its path would:
// beside the file that links to it, then in the working folder, then along the
// library's search paths. The names are short, as the library's error texts of 200
// bytes need. The working folder of the host process stays as it is.
//
// Every file is found as the library's own search would find it (beside the file
// that links to it, in the working folder, along CGNS_LINK_PATH), each name opened
// without waiting: no name is opened twice.
//
// A link by an absolute name is opened by the library by that name: the check reads
// the file found there, and the library opens it once more. That file is held too,
// and ChangedLinked tells, once the file was read, whether its name still leads to it;
// in a reading apart, the importing process is told of it as it is found (see
// CgnsHandBackOpenedByName).
//
// The private folder is named after the process (see Brenn::MakeProcessFolder), and
// the folders an import killed while it worked left behind are removed when the next
// one is made. A process that only reads (ReadInPrivateFolders) keeps its private
// folder from one read to the next: each read removes what it made there, so that
// the next finds the folder as a fresh one is made; a folder that cannot be emptied
// so is removed whole, and the next read makes another. RemoveKeptCgnsFolder removes
// it when the process is done.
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
  // Whether the imported file no longer has a name (removed, or another renamed
  // over it): the HDF5 library cannot open such a file by its descriptor's name.
  bool ImportedUnnamed() const;
  // The path (as found) of the first linked file held that no longer has a name;
  // empty when each still has one.
  std::string UnnamedLinked() const;
  // The path of the first linked file whose name no longer leads to the file the
  // check read, or which changed since it was opened (see Brenn::ReadFileWatch);
  // empty when none did. what receives how it changed.
  std::string ChangedLinked(std::string* what) const { return watch_.Changed(what); }

  // For a process that does nothing but read CGNS files: from now on each object
  // works in its private folder while it lives (so that a name the library tries in
  // the working folder finds nothing there), and the files links name are looked for
  // in the working folder the process has now.
  static void ReadInPrivateFolders();

  // The file a node of the file named from (this Name(), or a name Linked gave)
  // links to by linkFile, opened and held: name receives the name to read it by.
  // The empty text when it was found; otherwise why it cannot be read (no such file,
  // a file descriptor of the process, not a regular file, ...).
  std::string Linked(const std::string& from, const std::string& linkFile, std::string& name);

  // For the log: each file a link names, as the links name it, and where it is read
  // from, by the files that link to it (the imported file's path for its own links).
  struct Found {
    std::string linking;  // the file that links to it ("" for the imported file)
    std::string linkFile;
    std::string readFrom;
  };
  const std::vector<Found>& FoundFiles() const { return found_; }

 private:
  struct Held {
    int fd;
    std::string path;    // as found (the imported file: as given)
    std::string opened;  // the path it was opened by
    // Whether the library may open it once more by that path.
    bool byName;
  };
  // Hands a file the library opens by a name of its own back to the importing
  // process, with the file read (see CgnsHandBackOpenedByName).
  static void HandBack(const Held& held);
  // Makes the folders of name below the private folder; false when one cannot be made.
  bool MakeFolders(const std::string& name, std::string& why);
  // Where the library looks for a file a relative link names: beside the linking
  // file, in the working folder and along CGNS_LINK_PATH; the same but for the
  // working folder; beside the linking file alone.
  enum class Search { kEverywhere, kNotInWorkingFolder, kBesideOnly };
  // The file linkFile names from the file at fromPath, looked for where search says,
  // opened: its descriptor, with found its path as the search spelt it and opened the
  // path it was opened by; or -1, with why saying what lies where it was looked for
  // (or, when nothing is there, where the library does not look; "" when nothing is
  // there either).
  int Find(const std::string& fromPath, const std::string& linkFile, Search search,
           std::string& found, std::string& opened, std::string& why) const;

  int fd_ = -1;
  // Whether the private folder is the one the process keeps between reads.
  bool keeps_ = false;
  std::string name_;
  std::string notRegular_;
  // The private folder ("" when none could be made) and what was made in it, in order.
  std::string folder_;
  std::vector<std::string> made_;
  // The files held, by the names the library opens them by.
  std::map<std::string, Held> held_;
  // The files the library opens by their names, held since they were found.
  std::vector<Held> byName_;
  std::string workingFolder_;
  // The names given for each (file named from, link text), and what was found.
  std::map<std::pair<std::string, std::string>, std::string> given_;
  std::vector<Found> found_;
  // The linked files held, as they were when they were found.
  Brenn::ReadFileWatch watch_;
};

// Why the private folders of the reading are not made in the folder TMPDIR names
// (a name longer than the CGNS library's texts leave room for, or not absolute:
// they are made in /tmp); empty when they are, or TMPDIR is not set.
std::string CgnsTemporaryFolderNote();

// Removes the private folder a process that only reads kept between its reads,
// unless a read works in it now.
void RemoveKeptCgnsFolder();

// Removes the private folders of imports that were killed while they read (see
// Brenn::RemoveStaleFolders).
void RemoveStaleCgnsFolders();

// The path with every link and relative step resolved; the path as given when it
// cannot be resolved.
std::string CgnsCanonicalPath(const std::string& path);

// Whether a path leads to an open descriptor of a process rather than to a file in
// a folder, however it is spelt (/proc/self/fd/3, /proc/self/./fd/3, /dev/fd/3,
// /dev/stdin, /proc/1234/fd/3, or a link to one of them). Nothing is opened. A loop
// of links names none (opening it fails).
bool CgnsNamesDescriptor(const std::string& path);

// Whether a file of size bytes carries the HDF5 signature where the HDF5 library
// looks for it: at the start or at a power of two from 512. read(offset, into) reads
// the eight bytes at offset into into; false when it cannot.
bool CgnsHasHdf5Signature(std::int64_t size,
                          const std::function<bool(std::int64_t offset, char* into)>& read);

}  // namespace BrennVorn
