#include "foundation/files/OutputFile.h"

#include <unistd.h>

#include <cstdio>

namespace Brenn {

namespace {

// The temporary name of a target: a hidden name in the target's directory that
// no other process of this host uses at the same time.
std::string TemporaryName(const std::string& target) {
  static unsigned counter = 0;
  const std::string::size_type slash = target.find_last_of('/');
  const std::string directory = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  return directory + "." + name + ".part" + std::to_string(::getpid()) + "_" +
         std::to_string(++counter);
}

}  // namespace

OutputFile::OutputFile(const std::string& target, std::ios::openmode mode)
    : target_(target), temporary_(TemporaryName(target)) {
  // A target that names a directory, or none at all, is never written.
  if (target.empty() || target.back() == '/') return;
  stream_.open(temporary_, mode);
  open_ = stream_.is_open();
}

OutputFile::OutputFile(const std::string& target, CStream)
    : target_(target), temporary_(TemporaryName(target)) {
  if (target.empty() || target.back() == '/') return;
  file_ = std::fopen(temporary_.c_str(), "w");
  open_ = file_ != nullptr;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Finish() {
  if (!open_) return false;
  if (file_ != nullptr) {
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
      Discard();
      return false;
    }
    return true;
  }
  if (!stream_.is_open()) return true;
  stream_.flush();
  const bool written = stream_.good();
  stream_.close();
  if (!written || stream_.fail()) {
    Discard();
    return false;
  }
  return true;
}

bool OutputFile::Commit() {
  if (!Finish()) return false;
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  open_ = false;
  return true;
}

void OutputFile::Discard() {
  if (!open_) return;
  if (stream_.is_open()) stream_.close();
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  std::remove(temporary_.c_str());
  open_ = false;
}

}  // namespace Brenn
