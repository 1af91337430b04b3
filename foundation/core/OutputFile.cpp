#include "foundation/core/OutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace Brenn {

namespace {

// Links followed from a target before it is refused, as the system does.
constexpr int kMaxLinks = 40;
// Names tried for the temporary file before giving up: another file of the
// same name is a rare chance, or someone planting names.
constexpr int kMaxAttempts = 100;
constexpr std::size_t kBufferSize = 64 * 1024;
// The random part of a temporary name and the marker before it.
constexpr std::size_t kRandomLength = 8;
constexpr char kMarker[] = ".part";
// Every file system takes names this long; a temporary name may be this long
// even beside a shorter target name.
constexpr std::size_t kShortNameRoom = 32;

std::string SystemText(int error) { return std::strerror(error); }

std::string DirectoryOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::string::size_type slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string RandomText() {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937_64 generator = [] {
    std::random_device device;
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    std::seed_seq seed{static_cast<unsigned long long>(device()),
                       static_cast<unsigned long long>(::getpid()),
                       static_cast<unsigned long long>(now)};
    return std::mt19937_64(seed);
  }();
  std::string text(kRandomLength, 'x');
  for (char& c : text) c = kAlphabet[generator() % (sizeof kAlphabet - 1)];
  return text;
}

// A new temporary name beside `path`: a hidden name made of the file's name,
// cut (at a character boundary) so that the whole is no longer than the file's
// name or a short minimum, and a random part.
std::string TemporaryName(const std::string& path) {
  const std::string name = NameOf(path);
  const std::size_t added = 1 + (sizeof kMarker - 1) + kRandomLength;
  const std::size_t room = std::max(name.size(), kShortNameRoom);
  std::size_t kept = room > added ? std::min(name.size(), room - added) : 0;
  while (kept > 0 && kept < name.size() &&
         (static_cast<unsigned char>(name[kept]) & 0xC0) == 0x80) {
    --kept;  // a UTF-8 continuation byte: the character starts before
  }
  return DirectoryOf(path) + "." + name.substr(0, kept) + kMarker + RandomText();
}

// Why the link at `path` (of status `link`) must not be followed, naming it;
// empty when it may be. Following a link is safe where it gives this process
// nothing that the link's owner could not do: the link is the user's own or
// root's, or it stands in a folder that nobody but the user (and root) can
// write, so that no one else can have put it there. A link that another user
// owns in a folder that others can write, sticky or not, may have been planted
// to turn this process's write onto a file of its choosing.
std::string RefusedLink(const std::string& path, const struct stat& link) {
  const uid_t self = ::geteuid();
  if (link.st_uid == self || link.st_uid == 0) return "";
  const std::string directory = DirectoryOf(path);
  struct stat folder {};
  if (::stat(directory.empty() ? "." : directory.c_str(), &folder) != 0) {
    return "the folder of the link " + path + ": " + SystemText(errno);
  }
  const bool shared =
      (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (folder.st_uid != self && folder.st_uid != 0);
  if (!shared) return "";
  return "the link " + path + " belongs to another user (uid " + std::to_string(link.st_uid) +
         ") in a folder that others can write; it is not followed";
}

// The file a write to `target` replaces: the target, or the file its links
// name. `existing` tells whether a regular file stands there, with its
// status. Empty, with `error` set, when the target cannot be written.
std::string FinalPath(const std::string& target, struct stat& existing, bool& found,
                      std::string& error) {
  std::string path = target;
  found = false;
  for (int hop = 0; hop <= kMaxLinks; ++hop) {
    if (::lstat(path.c_str(), &existing) != 0) {
      if (errno == ENOENT) return path;
      error = SystemText(errno);
      return "";
    }
    if (S_ISREG(existing.st_mode)) {
      found = true;
      return path;
    }
    if (!S_ISLNK(existing.st_mode)) {
      error = S_ISDIR(existing.st_mode) ? "a directory, not a regular file"
                                        : "not a regular file";
      return "";
    }
    error = RefusedLink(path, existing);
    if (!error.empty()) return "";
    std::vector<char> text(static_cast<std::size_t>(existing.st_size > 0 ? existing.st_size : 0) +
                           256);
    const ssize_t length = ::readlink(path.c_str(), text.data(), text.size());
    if (length < 0) {
      error = SystemText(errno);
      return "";
    }
    const std::string link(text.data(), static_cast<std::size_t>(length));
    path = !link.empty() && link[0] == '/' ? link : DirectoryOf(path) + link;
  }
  error = SystemText(ELOOP);
  return "";
}

// Opens the regular file at `path` for writing (with `flags` besides, O_APPEND or
// none), or creates it with `mode`; never through a link, and never waiting on a
// FIFO put there since the path was resolved; truncated when `truncate`. -1 with
// `error` set when it cannot.
int OpenRegularFile(const std::string& path, int flags, mode_t mode, bool truncate,
                    std::string& error) {
  const int descriptor =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | flags, mode);
  if (descriptor < 0) {
    error = SystemText(errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = "not a regular file";
  } else if (::fcntl(descriptor, F_SETFL, O_WRONLY | flags) != 0 ||
             (truncate && ::ftruncate(descriptor, 0) != 0)) {
    error = SystemText(errno);
  } else {
    return descriptor;
  }
  ::close(descriptor);
  return -1;
}

// Opens the regular file at `path` for writing in place, truncated, or
// creates it. -1 with `error` set when it cannot.
int OpenInPlace(const std::string& path, std::string& error) {
  return OpenRegularFile(path, 0, 0666, true, error);
}

}  // namespace

void OutputFile::DescriptorBuffer::Attach(int descriptor) {
  descriptor_ = descriptor;
  failed_ = false;
  error_ = 0;
  buffer_.resize(kBufferSize);
  setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool OutputFile::DescriptorBuffer::WriteAll(const char* text, std::size_t count) {
  while (count > 0 && !failed_) {
    const ssize_t written = ::write(descriptor_, text, count);
    if (written < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      failed_ = true;
    } else {
      text += written;
      count -= static_cast<std::size_t>(written);
    }
  }
  return !failed_;
}

bool OutputFile::DescriptorBuffer::Flush() {
  if (descriptor_ < 0) return false;
  const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return WriteAll(buffer_.data(), count);
}

OutputFile::DescriptorBuffer::int_type OutputFile::DescriptorBuffer::overflow(int_type c) {
  if (!Flush()) return traits_type::eof();
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize OutputFile::DescriptorBuffer::xsputn(const char* text, std::streamsize count) {
  if (count <= 0) return 0;
  const std::size_t size = static_cast<std::size_t>(count);
  if (size <= static_cast<std::size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(size));
    return count;
  }
  if (!Flush()) return 0;
  if (size >= buffer_.size()) return WriteAll(text, size) ? count : 0;
  std::memcpy(pptr(), text, size);
  pbump(static_cast<int>(size));
  return count;
}

OutputFile::OutputFile(const std::string& target) : target_(target) { Open(false); }

OutputFile::OutputFile(const std::string& target, CStream) : target_(target) { Open(true); }

OutputFile::OutputFile(const std::string& target, InPlace) : target_(target), inPlace_(true) {
  Open(true);
}

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
}

bool OutputFile::OpenDescriptor(bool found, const struct stat& existing) {
  if (inPlace_) {
    std::string why;
    descriptor_ = OpenInPlace(final_, why);
    if (descriptor_ < 0) Fail(why);
    return descriptor_ >= 0;
  }
  for (int attempt = 0; attempt < kMaxAttempts && descriptor_ < 0; ++attempt) {
    temporary_ = TemporaryName(final_);
    descriptor_ =
        ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor_ < 0 && errno != EEXIST) break;
  }
  if (descriptor_ < 0) {
    Fail(SystemText(errno));
    return false;
  }
  // Held, through a descriptor of its own, until the file is committed or
  // discarded: a temporary file nobody holds is one a killed process left, and
  // one this process holds for writing is one it removes when it is stopped.
  (void)::flock(descriptor_, LOCK_EX | LOCK_NB);
  held_ = ::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0);
  if (found) {
    // The new file takes the place of the old one with its owner and mode
    // (a private file stays private). An owner the process may not give is
    // left as the process's.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid()) {
      if (::fchown(descriptor_, existing.st_uid, existing.st_gid) != 0) {
        (void)!::fchown(descriptor_, static_cast<uid_t>(-1), existing.st_gid);
      }
    }
    (void)!::fchmod(descriptor_, existing.st_mode & 07777);
  }
  return true;
}

void OutputFile::Open(bool cStream) {
  // A target that names a directory, or none at all, is never written.
  if (target_.empty() || target_.back() == '/') {
    Fail("no file name");
    return;
  }
  struct stat existing {};
  bool found = false;
  final_ = FinalPath(target_, existing, found, error_);
  if (final_.empty()) return;
  // The part files that a killed write of this file left go first.
  if (!inPlace_) RemoveStalePartFiles(final_);
  if (!OpenDescriptor(found, existing)) return;
  open_ = true;
  if (cStream) {
    file_ = ::fdopen(descriptor_, "w");
    if (file_ == nullptr) {
      Fail(SystemText(errno));
      Discard();
      return;
    }
    descriptor_ = -1;  // the C stream owns it now
  } else {
    buffer_.Attach(descriptor_);
    stream_.rdbuf(&buffer_);
    stream_.clear();
  }
}

bool OutputFile::Close() {
  bool written = true;
  if (file_ != nullptr) {
    written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    if (!written) Fail(errno != 0 ? SystemText(errno) : "a write failed");
    const bool closed = std::fclose(file_) == 0;
    if (!closed) Fail(SystemText(errno));
    file_ = nullptr;
    written = written && closed;
  }
  if (descriptor_ >= 0) {
    const bool flushed = buffer_.Flush();
    if (!flushed) Fail(SystemText(buffer_.ErrorNumber()));
    if (flushed && stream_.bad()) Fail("a write failed");
    written = flushed && !stream_.bad();
    stream_.rdbuf(nullptr);
    if (::close(descriptor_) != 0) {
      Fail(SystemText(errno));
      written = false;
    }
    descriptor_ = -1;
  }
  return written;
}

bool OutputFile::Finish() {
  if (!open_) return false;
  if (finished_) return true;
  if (!Close()) {
    Discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool OutputFile::Commit() {
  if (!Finish()) return false;
  if (inPlace_) {
    open_ = false;
    return true;
  }
  if (std::rename(temporary_.c_str(), final_.c_str()) != 0) {
    Fail(SystemText(errno));
    Discard();
    return false;
  }
  Release();
  open_ = false;
  return true;
}

void OutputFile::Discard() {
  if (!open_) return;
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  stream_.rdbuf(nullptr);
  if (!inPlace_) ::unlink(temporary_.c_str());
  Release();
  open_ = false;
}

void OutputFile::Release() {
  if (held_ >= 0) ::close(held_);
  held_ = -1;
}

bool IsPartFileName(const char* name) {
  const std::size_t length = std::strlen(name);
  const std::size_t tail = (sizeof kMarker - 1) + kRandomLength;
  if (length < 2 + tail || name[0] != '.') return false;
  if (std::memcmp(name + length - tail, kMarker, sizeof kMarker - 1) != 0) return false;
  for (std::size_t at = length - kRandomLength; at < length; ++at) {
    const char c = name[at];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
      return false;
  }
  return true;
}

int OpenForAppending(const std::string& target, std::string& error) {
  struct stat existing {};
  bool found = false;
  error.clear();
  const std::string path = FinalPath(target, existing, found, error);
  if (path.empty()) return -1;
  return OpenRegularFile(path, O_APPEND, 0644, false, error);
}

namespace {

// Whether `entry` has the shape TemporaryName gives beside a file named `name`:
// ".", a start of the name, the marker and the random part.
bool IsPartFileOf(const std::string& entry, const std::string& name) {
  if (!IsPartFileName(entry.c_str())) return false;
  const std::size_t tail = (sizeof kMarker - 1) + kRandomLength;
  const std::string start = entry.substr(1, entry.size() - 1 - tail);
  return name.compare(0, start.size(), start) == 0;
}

}  // namespace

void RemoveStalePartFiles(const std::string& target) {
  struct stat existing {};
  bool found = false;
  std::string error;
  std::string path = FinalPath(target, existing, found, error);
  if (path.empty()) path = target;
  const std::string directory = DirectoryOf(path);
  const std::string name = NameOf(path);
  DIR* folder = ::opendir(directory.empty() ? "." : directory.c_str());
  if (folder == nullptr) return;
  while (const dirent* entry = ::readdir(folder)) {
    if (!IsPartFileOf(entry->d_name, name)) continue;
    const std::string part = directory + entry->d_name;
    struct stat named {};
    if (::lstat(part.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
        named.st_uid != ::geteuid())
      continue;
    const int fd = ::open(part.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat opened {};
    // Removed only while this process holds it, and only the file examined.
    if (::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
        opened.st_ino == named.st_ino && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
      ::unlink(part.c_str());
    ::close(fd);
  }
  ::closedir(folder);
}

}  // namespace Brenn
