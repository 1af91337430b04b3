// A file that appears complete or not at all.
//
// The content goes to a temporary file beside the target (same directory, so
// that the final rename stays on one file system); Commit flushes and closes
// it, checks that every write reached the file, and renames it onto the
// target. Until then an earlier file at the target stays as it was; an object
// destroyed without a successful Commit removes its temporary file. Several
// files of one job are committed one after the other once all are written.
//
// The temporary file has a name of its own, created exclusively and never
// through a link, so that processes writing one target at the same time each
// write their own file and the last rename wins whole. Its name is no longer
// than the target's (or a short minimum), so it fits wherever the target fits.
//
// The target:
// - a regular file is replaced, and the new file keeps its mode (and, where
//   the process may set them, its owner and group);
// - a symbolic link stays: the file it names (through any chain of links) is
//   replaced in its own directory, or created there when the link dangles.
//   A link is followed only where that gives this process nothing that the
//   link's owner could not do: it is owned by the user running the process
//   or by root, or it stands in a folder that nobody else can write. Any
//   other link (one planted by another user in a shared folder) is refused,
//   named in Error;
// - anything else (a directory, a FIFO, a device, a socket) is refused:
//   IsOpen is false and Error says why.
//
// Writers that format with the C library take the temporary file as a C stream
// (the CStream form); the rest take it as a C++ stream.
//
// A log, which must show its progress while it grows, is written in place
// (the InPlace form): the target is truncated at once and written as it goes,
// under the same rule for links and other files; Commit then only closes it
// and tells whether every write reached it.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace Brenn {

class OutputFile {
 public:
  // Chooses the C stream form of the temporary file.
  struct CStream {};
  // Chooses writing the target itself, as a C stream.
  struct InPlace {};

  // Opens the temporary file for the target as a C++ stream; IsOpen tells
  // whether that worked.
  explicit OutputFile(const std::string& target);
  // Opens the temporary file as a C stream; File gives it.
  OutputFile(const std::string& target, CStream);
  // Opens the target itself, truncated, as a C stream; File gives it.
  OutputFile(const std::string& target, InPlace);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return open_; }
  // The C++ stream; in the CStream form, or once the file is finished, a
  // stream that takes nothing.
  std::ostream& Stream() { return stream_; }
  // The C stream of the CStream form; null in the other form or once finished.
  std::FILE* File() { return file_; }
  const std::string& Target() const { return target_; }
  // The temporary file beside the target ("" in place, or before it is
  // made), for a signal handler that removes it when the process is stopped.
  // The temporary file is locked (flock) until it is committed or removed, so
  // that RemoveStalePartFiles can tell that its process is gone; those that a
  // killed process left beside the file go when the next OutputFile of it
  // opens.
  const std::string& TemporaryPath() const { return temporary_; }
  // Why the file could not be opened, finished or committed ("not a regular
  // file", the system's text of the error); empty while nothing failed.
  const std::string& Error() const { return error_; }
  // The target with why it failed ("path: reason"), for messages; the target
  // alone while nothing failed.
  std::string Failure() const { return error_.empty() ? target_ : target_ + ": " + error_; }

  // Flushes and closes the temporary file and checks that every write reached
  // it, without touching the target: files that travel together are all
  // finished before the first is committed. False when a write failed; the
  // temporary file is then removed.
  bool Finish();
  // Finishes the temporary file (when not yet done) and renames it onto the
  // target. False when a write failed or the rename did not happen; the
  // temporary file is then removed and the target left as it was.
  bool Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  // The C++ stream's buffer: writes straight to the temporary file's
  // descriptor in large blocks.
  class DescriptorBuffer : public std::streambuf {
   public:
    void Attach(int descriptor);
    // Writes what is buffered; false when a write failed, now or before.
    bool Flush();
    // The error number of the write that failed; 0 while none did.
    int ErrorNumber() const { return error_; }

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override { return Flush() ? 0 : -1; }

   private:
    bool WriteAll(const char* text, std::size_t count);

    int descriptor_ = -1;
    bool failed_ = false;
    int error_ = 0;
    std::vector<char> buffer_;
  };

  void Open(bool cStream);
  // Opens the descriptor: the target itself in place, else a new temporary
  // file that takes the mode and owner of the regular file `existing` when
  // one was `found`. False, with the error set, when it cannot.
  bool OpenDescriptor(bool found, const struct stat& existing);
  // Closes the descriptor or C stream; false when the last writes failed.
  bool Close();
  // Lets go of the part file: closes the descriptor that holds its lock.
  void Release();
  void Fail(const std::string& why);

  std::string target_;
  // The file the rename replaces: the target, or the file its links name.
  std::string final_;
  std::string temporary_;
  DescriptorBuffer buffer_;
  std::ostream stream_{nullptr};
  int descriptor_ = -1;
  // Holds the part file's lock from its creation to its commit or removal.
  int held_ = -1;
  std::FILE* file_ = nullptr;
  bool open_ = false;
  bool finished_ = false;
  bool inPlace_ = false;
  std::string error_;
};

// Opens the target for appending, creating it when it is not there, under the
// rule for links and other files of OutputFile: another user's link in a folder
// that others can write is not followed. The descriptor (close-on-exec), or -1
// with `error` saying why.
int OpenForAppending(const std::string& target, std::string& error);

// Whether `name` (a file's last name) has the shape of an OutputFile's
// temporary file: ".", a start of the target's name, ".part" and eight letters
// or digits. Async-signal-safe.
bool IsPartFileName(const char* name);

// Removes the temporary files that an OutputFile of `target` left beside the
// file it replaces when its process was killed: those of this user that no
// open OutputFile holds. Anything else is left alone (another user's file, a
// link, a name of another shape).
void RemoveStalePartFiles(const std::string& target);

}  // namespace Brenn
