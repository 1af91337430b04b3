// A file that appears complete or not at all.
//
// The content goes to a temporary file beside the target (same directory, so
// that the final rename stays on one file system); Commit flushes and closes
// it, checks that every write reached the file, and renames it onto the
// target. Until then an earlier file at the target stays as it was; an object
// destroyed without a successful Commit removes its temporary file. Several
// files of one job are committed one after the other once all are written.
//
// Writers that format with the C library take the temporary file as a C stream
// (the CStream form); the rest take it as a C++ stream.
#pragma once

#include <cstdio>
#include <fstream>
#include <string>

namespace Brenn {

class OutputFile {
 public:
  // Chooses the C stream form of the temporary file.
  struct CStream {};

  // Opens the temporary file for the target; IsOpen tells whether that worked.
  explicit OutputFile(const std::string& target,
                      std::ios::openmode mode = std::ios::out | std::ios::trunc);
  // Opens the temporary file as a C stream, for text; File gives it.
  OutputFile(const std::string& target, CStream);
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool IsOpen() const { return open_; }
  std::ofstream& Stream() { return stream_; }
  // The C stream of the CStream form; null in the other form or once finished.
  std::FILE* File() { return file_; }
  const std::string& Target() const { return target_; }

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
  std::string target_;
  std::string temporary_;
  std::ofstream stream_;
  std::FILE* file_ = nullptr;
  bool open_ = false;
};

}  // namespace Brenn
