#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "foundation/files/FileTime.h"

namespace Brenn {

// True when the path names anything in the file system (a dangling link counts).
bool FileExists(const std::string& path);
// True when the path names a file (not a directory) that opens for reading.
bool IsFileReadable(const std::string& path);

// Opens path for reading without waiting on it (a FIFO without a writer, a device
// that is not ready) and keeps it open only when it is a regular file (a link to one
// counts). The descriptor; or -1, with notRegular saying what the path names instead
// ("a FIFO, not a regular file"), or empty and errno set when it does not open.
int OpenRegularFile(const std::string& path, std::string& notRegular);

// OpenRegularFile with its failure told in one text: the descriptor, or -1 with
// why set to what the path names instead or the system's reason.
int OpenRegularFileOrReason(const std::string& path, std::string& why);

// Why path is not a regular file that opens for reading ("" when it is one): what
// the path names instead ("a FIFO, not a regular file") or the system's reason.
// Never waits on a FIFO or a device.
std::string NotReadableRegularFile(const std::string& path);

// Why path does not open for reading as a regular file, for a message that names
// it: what the path names instead ("a directory, not a regular file") or the
// system's reason ("No such file or directory").
std::string OpenFailureReason(const std::string& path);
// The path, ": " and OpenFailureReason: how a message names a file that did not
// open ("/data/wing.tss: No such file or directory").
std::string FileAndOpenFailure(const std::string& path);

// File-system operations of the library.
//
// Paths use "/" as separator; a drive letter is an ordinary name. No operation
// changes the process's current directory, and the operations that take a directory
// and a name or pattern (DeleteFiles, FileMatches) act only on entries of that
// directory: a name holding a separator, "." or ".." is refused.
//
// Results follow one scheme per operation: 0 for success and -1 or 1 for failure as
// stated, or true/false. Nothing throws; a few failures also write a fixed text to
// the standard error stream.
//
// An object holds the state of one directory listing (OpenDirectory, NextEntry,
// CloseDirectory); every other operation needs no object state.
class CFileHandler {
 public:
  CFileHandler() = default;
  // Ends an open listing.
  ~CFileHandler() = default;
  CFileHandler(const CFileHandler&) = delete;
  CFileHandler& operator=(const CFileHandler&) = delete;

  // The absolute, lexically normalised form of path (the file need not exist); empty
  // for an empty path.
  static std::string FullPath(const std::string& path);
  // FullPath with a separator appended unless it already ends in one.
  static std::string DirectoryPath(const std::string& path);
  // Splits FullPath(path) after its last separator: dir gets the part up to and
  // including it, name the rest; 0. 1 with both empty when there is no separator.
  static int SplitPath(const std::string& path, std::string& dir, std::string& name);
  // Appends a separator unless text ends with one; an empty text becomes "./".
  static void EnsureTrailingSeparator(std::string& text);
  // The current directory followed by a separator; 0. On failure 1, after writing
  // "Cannot get current working directory" and a line end to the standard error.
  static int GetCurrentDir(std::string& dir);
  // Creates every missing directory of path (relative paths start at the current
  // directory); an existing directory is no failure. 0, or -1.
  static int MakeDirectories(const std::string& path);

  // False when the path does not exist. Otherwise true; time, when given, is reset to
  // zeros and then, if the file opens for reading, set to the local time of its last
  // write (millisecond included).
  static bool Exists(const std::string& path, FileTime* time = nullptr);
  static bool IsDirectory(const std::string& path);
  // 0 with content holding every byte of the file. 1 when the file does not open
  // (content untouched) or a read fails (content emptied).
  static int ReadWholeFile(const std::string& path, std::string& content);
  // Deletes a file (never a directory): 0, or -1 when it does not exist or cannot be
  // deleted.
  static int Delete(const std::string& path);
  // Copies source onto target, replacing an existing target: 0, or -1 on failure. A
  // missing source is no failure: nothing is copied and the result is 0.
  static int Copy(const std::string& source, const std::string& target);
  // Moves source to target, replacing an existing target: 0, or -1 when the source
  // does not exist or the move fails (the target is then left as it was). Equal full
  // paths give 0 without action.
  static int Move(const std::string& source, const std::string& target);
  // Appends every line of the text file source to target (created when missing),
  // each ended by "\n" (a CR before a line end is dropped). False when either file
  // does not open or a read or write fails.
  static bool AppendFile(const std::string& target, const std::string& source);
  // Reserves a dated file name "<dir>/<month*100+day>_<counter>[.<extension>]" with
  // counter = hour*10000 + minute*100 + day, the month counted from 0. While the name
  // is taken, the counter grows by one. The name is reserved by creating an empty
  // file, so two calls never hand out the same name. 0, or -1 when the file cannot be
  // created (name then holds the candidate).
  static int DatedBackupName(const std::string& dir, const std::string& extension,
                             std::string& name);
  // Whether a file can be written at path: creates and removes a probe file when none
  // exists, else opens the existing file for appending (writing nothing). Writes two
  // trace lines to the standard error.
  static bool Writable(const std::string& path);

  // Starts a listing of dir: 0, replacing an earlier listing. 1 when dir does not
  // open as a directory, after writing "Cannot open directory <dir>\n" to the
  // standard error.
  int OpenDirectory(const std::string& dir);
  // The next entry that is not a directory: its name, its last access date as
  // "month day year" (month 1 to 12) and its size. 0 while entries remain, 1 at the
  // end or on error.
  int NextEntry(std::string& name, std::string& date, std::uintmax_t& size);
  // Ends the listing; 0.
  int CloseDirectory();
  // Deletes the files of dir that pattern (a WildcardPattern) names; an empty dir or
  // "." is the current directory. A literal pattern deletes that one file: 0, or -1
  // when it does not exist or cannot be deleted. A wildcard pattern deletes every
  // matching file, ignoring single failures: 0, or -1 when the pattern is invalid or
  // the directory cannot be listed.
  int DeleteFiles(const std::string& pattern, const std::string& dir);
  // True when a file of dir (empty or "." for the current directory) is named by
  // pattern.
  bool FileMatches(const std::string& pattern, const std::string& dir);

 private:
  std::optional<std::string> dirName_;
  std::optional<std::filesystem::directory_iterator> listing_;
};

}  // namespace Brenn
