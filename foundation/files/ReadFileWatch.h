// The files one reading took in, each as it was when it was opened (its device and
// inode, size and modification time), to tell once the reading is done whether any
// of them changed meanwhile: a file written over, grown, cut short, removed, or
// another put in its place under its name. What was read of such a file may be
// half of the old file and half of the new.
//
// An import makes a watch current for its time (Scope); every Brenn::InputFile
// opened meanwhile is added to it, and files read otherwise are added by their
// readers.
#pragma once

#include <sys/types.h>

#include <ctime>
#include <string>
#include <vector>

namespace Brenn {

class ReadFileWatch {
 public:
  ReadFileWatch() = default;
  ReadFileWatch(const ReadFileWatch&) = delete;
  ReadFileWatch& operator=(const ReadFileWatch&) = delete;

  // Adds the file open at fd (or, for fd < 0, the one path names) under path, by
  // which it is looked for again; name is how messages name it. A file that is not
  // there is left out (its reader says why it could not read it); a file already
  // added under the same path is kept as it was first seen.
  void Add(const std::string& name, const std::string& path, int fd = -1);
  void Add(const std::string& path, int fd = -1) { Add(path, path, fd); }

  // The name of the first file added whose path no longer leads to the file seen,
  // or whose size or modification time differs from then; empty when none does.
  // what receives "was removed, or another was put in its place," or "was changed".
  std::string Changed(std::string* what = nullptr) const;

  void Clear() { seen_.clear(); }

  // The watch of the reading under way; null when none is.
  static ReadFileWatch* Current();

  // Makes a watch current while it lives (the one current before after it).
  class Scope {
   public:
    explicit Scope(ReadFileWatch& watch);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadFileWatch* previous_;
  };

 private:
  struct Seen {
    std::string name;
    std::string path;
    dev_t device;
    ino_t inode;
    off_t size;
    timespec modified;
  };
  std::vector<Seen> seen_;
};

}  // namespace Brenn
