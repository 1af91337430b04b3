/*
 * Writes to a temporary file named after the target and the process id, then renames it over the
 * target in Commit. Commit and Discard both end in done_, after which neither acts again, so the
 * destructor can call Discard in every case.
 */
#include "foundation/files/ReplacingFile.h"

#include <unistd.h>

#include <cstdio>

namespace Brenn {

ReplacingFile::ReplacingFile(const std::string& target)
    : target_(target),
      temporary_(target + ".part" + std::to_string(static_cast<long>(::getpid()))) {
  if (target.empty()) {
    stream_.setstate(std::ios::failbit);
    return;
  }
  stream_.open(temporary_, std::ios::out | std::ios::trunc);
  opened_ = stream_.is_open();
}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Commit() {
  if (done_ || !opened_) return false;
  stream_.flush();
  // Taken before the close, so that a failed write or flush prevents the rename.
  const bool written = static_cast<bool>(stream_);
  stream_.close();
  if (!written || stream_.fail() || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    Discard();
    return false;
  }
  done_ = true;
  return true;
}

void ReplacingFile::Discard() {
  if (done_) return;
  done_ = true;
  if (stream_.is_open()) stream_.close();
  if (opened_) std::remove(temporary_.c_str());
}

}  // namespace Brenn
