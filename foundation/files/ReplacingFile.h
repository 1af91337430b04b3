// An output file that appears complete or not at all: the text is written to
// a temporary file beside the target (same folder, so the final rename stays
// within one file system), and only Commit moves it over the target. A file
// not committed is removed when the object ends, and the target is left as
// it was.
#pragma once

#include <fstream>
#include <string>

namespace Brenn {

class ReplacingFile {
 public:
  // Opens the temporary file; Stream() is then in a failed state when that
  // was not possible.
  explicit ReplacingFile(const std::string& target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  bool IsOpen() const { return opened_; }
  std::ofstream& Stream() { return stream_; }
  const std::string& Target() const { return target_; }

  // Closes the stream and, when every write succeeded, moves the temporary
  // file over the target. False when a write, the close or the move failed;
  // the temporary file is then removed.
  bool Commit();
  // Closes and removes the temporary file; the target is untouched.
  void Discard();

 private:
  std::string target_;
  std::string temporary_;
  std::ofstream stream_;
  bool opened_ = false;
  bool done_ = false;
};

}  // namespace Brenn
