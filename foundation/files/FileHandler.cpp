#include "foundation/files/FileHandler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <system_error>
#include <vector>

#include "foundation/core/TextUtils.h"
#include "foundation/files/WildcardPattern.h"

namespace Brenn {

namespace fs = std::filesystem;

namespace {

bool EndsWithSeparator(const std::string& text) {
  return !text.empty() && text.back() == PathSeparatorChar();
}

std::string Join(const std::string& dir, const std::string& name) {
  return EndsWithSeparator(dir) ? dir + name : dir + PathSeparatorText() + name;
}

// A name that stays inside the directory it is looked up in.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find(PathSeparatorChar()) == std::string::npos;
}

// The directory that DeleteFiles and FileMatches act in: an empty dir is the current
// directory; trailing separators go (the root stays).
std::string ListingDirectory(const std::string& dir) {
  std::string result = dir.empty() ? std::string(".") : dir;
  while (result.size() > 1 && EndsWithSeparator(result)) result.pop_back();
  return result;
}

bool IsDirectoryEntry(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(path, ec));
}

// Opens a file (not a directory, nor a link to one) for reading.
bool OpenForReading(const std::string& path, std::ifstream& in) {
  std::error_code ec;
  if (fs::is_directory(path, ec)) return false;
  in.open(path, std::ios::binary);
  return in.is_open();
}

// Writes every line of in to out, each ended by "\n"; a CR before the line end goes.
bool CopyLines(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out << line << '\n';
    if (!out) return false;
  }
  return !in.bad();
}

// Everything left in a stream. false when a read fails: the stream's buffer
// throws a read error at an iterator, which a stream's own reads only record.
bool ReadRest(std::istream& in, std::string& into) {
  try {
    into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (const std::ios_base::failure&) {
    into.clear();
    return false;
  }
  return !in.bad();
}

}  // namespace

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

int OpenRegularFile(const std::string& path, std::string& notRegular) {
  notRegular.clear();
  struct stat info {};
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    // A socket does not open at all; what the path names says more than the error.
    const int error = errno;
    if (::stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode))
      notRegular = "a socket, not a regular file";
    errno = error;
    return -1;
  }
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    // Reads of a regular file never wait; the flag is cleared all the same for
    // whoever reads through the descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
  }
  const char* kind = S_ISFIFO(info.st_mode)   ? "a FIFO, "
                     : S_ISDIR(info.st_mode)  ? "a directory, "
                     : S_ISCHR(info.st_mode)  ? "a character device, "
                     : S_ISBLK(info.st_mode)  ? "a block device, "
                     : S_ISSOCK(info.st_mode) ? "a socket, "
                                              : "";
  notRegular = std::string(kind) + "not a regular file";
  ::close(fd);
  return -1;
}

int OpenRegularFileOrReason(const std::string& path, std::string& why) {
  std::string notRegular;
  errno = 0;
  const int fd = OpenRegularFile(path, notRegular);
  if (fd >= 0) {
    why.clear();
    return fd;
  }
  why = !notRegular.empty() ? notRegular
        : errno != 0        ? std::strerror(errno)
                            : "it could not be opened";
  return -1;
}

std::string NotReadableRegularFile(const std::string& path) {
  std::string why;
  const int fd = OpenRegularFileOrReason(path, why);
  if (fd >= 0) ::close(fd);
  return why;
}

std::string OpenFailureReason(const std::string& path) {
  const std::string why = NotReadableRegularFile(path);
  // It opens now: it was put in place since the attempt that failed.
  return why.empty() ? "it could not be opened when it was read" : why;
}

std::string FileAndOpenFailure(const std::string& path) {
  return path + ": " + OpenFailureReason(path);
}

bool IsFileReadable(const std::string& path) {
  std::ifstream in;
  return OpenForReading(path, in);
}

std::string CFileHandler::FullPath(const std::string& path) {
  if (path.empty()) return std::string();
  std::error_code ec;
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return std::string();
  return absolute.lexically_normal().string();
}

std::string CFileHandler::DirectoryPath(const std::string& path) {
  std::string full = FullPath(path);
  if (!full.empty()) EnsureTrailingSeparator(full);
  return full;
}

int CFileHandler::SplitPath(const std::string& path, std::string& dir, std::string& name) {
  const std::string full = FullPath(path);
  const std::string::size_type cut = full.rfind(PathSeparatorChar());
  if (cut == std::string::npos) {
    dir.clear();
    name.clear();
    return 1;
  }
  dir = full.substr(0, cut + 1);
  name = full.substr(cut + 1);
  return 0;
}

void CFileHandler::EnsureTrailingSeparator(std::string& text) {
  if (text.empty()) text = ".";
  if (!EndsWithSeparator(text)) text += PathSeparatorText();
}

int CFileHandler::GetCurrentDir(std::string& dir) {
  std::error_code ec;
  const fs::path current = fs::current_path(ec);
  if (ec) {
    std::cerr << "Cannot get current working directory" << std::endl;
    return 1;
  }
  dir = current.string();
  EnsureTrailingSeparator(dir);
  return 0;
}

int CFileHandler::MakeDirectories(const std::string& path) {
  if (path.empty()) return 0;
  std::error_code ec;
  fs::create_directories(path, ec);
  if (ec) return -1;
  return IsDirectory(path) ? 0 : -1;
}

bool CFileHandler::Exists(const std::string& path, FileTime* time) {
  if (!FileExists(path)) return false;
  if (time == nullptr) return true;
  *time = FileTime();
  struct stat info {};
  if (!IsFileReadable(path) || ::stat(path.c_str(), &info) != 0) return true;
  std::tm local{};
  if (localtime_r(&info.st_mtim.tv_sec, &local) == nullptr) return true;
  *time = FileTime::FromTm(local, static_cast<int>(info.st_mtim.tv_nsec / 1000000));
  return true;
}

bool CFileHandler::IsDirectory(const std::string& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

int CFileHandler::ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in;
  if (!OpenForReading(path, in)) return 1;
  std::string bytes;
  if (!ReadRest(in, bytes)) {
    content.clear();
    return 1;
  }
  content.swap(bytes);
  return 0;
}

int CFileHandler::Delete(const std::string& path) {
  if (!FileExists(path) || IsDirectoryEntry(path)) return -1;
  return ::unlink(path.c_str()) == 0 ? 0 : -1;
}

int CFileHandler::Copy(const std::string& source, const std::string& target) {
  if (!FileExists(source)) return 0;
  std::error_code ec;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  return ec ? -1 : 0;
}

int CFileHandler::Move(const std::string& source, const std::string& target) {
  if (!FileExists(source)) return -1;
  if (FullPath(source) == FullPath(target)) return 0;
  // rename replaces an existing target in one step, so a failed move never loses it.
  if (std::rename(source.c_str(), target.c_str()) == 0) return 0;
  if (errno != EXDEV || IsDirectoryEntry(source)) return -1;
  // Another file system: copy, then remove the source only once the copy is complete.
  if (Copy(source, target) != 0) return -1;
  return ::unlink(source.c_str()) == 0 ? 0 : -1;
}

bool CFileHandler::AppendFile(const std::string& target, const std::string& source) {
  std::ifstream in;
  if (!OpenForReading(source, in)) return false;
  std::error_code ec;
  const bool sameFile = fs::equivalent(source, target, ec);
  std::ofstream out(target, std::ios::binary | std::ios::app);
  if (!out) return false;
  if (sameFile) {
    // Appending a file to itself: take its lines as they are now, or the copy would
    // read its own output without end.
    std::string content;
    if (!ReadRest(in, content)) return false;
    std::istringstream snapshot(content);
    if (!CopyLines(snapshot, out)) return false;
  } else if (!CopyLines(in, out)) {
    return false;
  }
  out.flush();
  return out.good();
}

int CFileHandler::DatedBackupName(const std::string& dir, const std::string& extension,
                                  std::string& name) {
  const FileTime now = FileTime::Now();
  const int prefix = now.month * 100 + now.day;
  int counter = now.hour * 10000 + now.minute * 100 + now.day;
  std::string base = dir;
  if (!base.empty() && !EndsWithSeparator(base)) base += PathSeparatorText();
  while (true) {
    std::string candidate = base + std::to_string(prefix) + "_" + std::to_string(counter);
    if (!extension.empty()) candidate += "." + extension;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      name = candidate;
      return 0;
    }
    if (errno == EEXIST) {
      ++counter;
    } else if (errno != EINTR) {
      name = candidate;
      return -1;
    }
  }
}

bool CFileHandler::Writable(const std::string& path) {
  // The trace names the directory of an absolute path, and the whole path under the
  // current directory for a relative one; N is the position of the last separator.
  std::string traced;
  std::string::size_type position = 0;
  if (!path.empty() && path[0] == PathSeparatorChar()) {
    position = path.rfind(PathSeparatorChar());
    traced = path.substr(0, position);
  } else {
    if (GetCurrentDir(traced) != 0) return false;
    traced += path;
    position = traced.rfind(PathSeparatorChar());
  }
  std::cerr << "CFileHandler::Writable() --> N    = " << position << "\n";
  std::cerr << "CFileHandler::Writable() --> Path = " << traced << "\n";

  // O_EXCL: the probe file is ours, so removing it cannot remove someone else's file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(path.c_str());
    return true;
  }
  if (errno == EEXIST) {
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
  }
  std::cerr << "CFileHandler::Writable at default exit point (false)\n";
  return false;
}

int CFileHandler::OpenDirectory(const std::string& dir) {
  std::error_code ec;
  fs::directory_iterator probe(dir, ec);
  if (ec) {
    std::cerr << "Cannot open directory " << dir << "\n";
    return 1;
  }
  CloseDirectory();
  dirName_ = dir;
  return 0;
}

int CFileHandler::NextEntry(std::string& name, std::string& date, std::uintmax_t& size) {
  if (!dirName_) return 1;
  std::error_code ec;
  if (!listing_) {
    listing_.emplace(*dirName_, ec);
    if (ec) {
      listing_.reset();
      std::cerr << "Bad file status on " << *dirName_ << "\n";
      return 1;
    }
  }
  fs::directory_iterator& it = *listing_;
  // Directories are passed over here, so that every 0 result delivers a new entry.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return 1;
    const fs::directory_entry entry = *it;
    const std::string entryName = entry.path().filename().string();
    if (IsDirectoryEntry(entry.path().string())) continue;
    // An entry that vanished since the listing read it is passed over too.
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0 && ::lstat(entry.path().c_str(), &info) != 0)
      continue;
    std::tm local{};
    if (localtime_r(&info.st_atim.tv_sec, &local) == nullptr) {
      std::cerr << "Local time error on " << entryName << "\n";
      it.increment(ec);
      return 1;
    }
    name = entryName;
    date = std::to_string(local.tm_mon + 1) + " " + std::to_string(local.tm_mday) + " " +
           std::to_string(local.tm_year + 1900);
    size = static_cast<std::uintmax_t>(info.st_size);
    it.increment(ec);
    return 0;
  }
  return 1;
}

int CFileHandler::CloseDirectory() {
  listing_.reset();
  dirName_.reset();
  return 0;
}

int CFileHandler::DeleteFiles(const std::string& pattern, const std::string& dir) {
  const WildcardPattern wildcard(pattern);
  const std::string directory = ListingDirectory(dir);
  if (wildcard.IsLiteral()) {
    CloseDirectory();
    if (!IsPlainName(pattern)) return -1;
    return Delete(Join(directory, pattern));
  }
  if (!wildcard.IsValid() || OpenDirectory(directory) != 0) return -1;
  // Names are gathered first so that deleting never disturbs the listing.
  std::vector<std::string> doomed;
  std::string name, date;
  std::uintmax_t size = 0;
  while (NextEntry(name, date, size) == 0)
    if (wildcard.Matches(name)) doomed.push_back(name);
  CloseDirectory();
  for (const std::string& entry : doomed) Delete(Join(directory, entry));
  return 0;
}

bool CFileHandler::FileMatches(const std::string& pattern, const std::string& dir) {
  const WildcardPattern wildcard(pattern);
  const std::string directory = ListingDirectory(dir);
  if (wildcard.IsLiteral()) return IsPlainName(pattern) && FileExists(Join(directory, pattern));
  if (OpenDirectory(directory) != 0) return false;
  bool found = false;
  std::string name, date;
  std::uintmax_t size = 0;
  while (!found && NextEntry(name, date, size) == 0) found = wildcard.Matches(name);
  CloseDirectory();
  return found;
}

}  // namespace Brenn
