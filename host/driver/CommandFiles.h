// The files of a command: which it writes and which it reads, so that a
// command whose outputs collide is refused before it runs, and what it wrote
// is shown once it has run.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/driver/CommandLine.h"

namespace vornhost {

// A file a command names, with the words that name it in a message
// ("--target x.tss", "the export log jexexport.log").
struct NamedFile {
  std::string path;
  std::string named;
};

struct CommandFiles {
  std::vector<NamedFile> outputs;
  std::vector<NamedFile> inputs;
};

// The files of one command, the invocation's own (--state, --save, ...)
// included.
CommandFiles FilesOf(const Invocation& invocation, const Command& command);

// Throws UsageError, naming both, for a command two of whose outputs are one
// file (compared by identity where they exist, by resolved path otherwise),
// or one of whose outputs is one of its inputs. --save may name the state
// file: it then replaces the state it was loaded from.
void CheckCommandFiles(const Invocation& invocation);

// The regular files of the folders a command's files lie in (and of the
// current folder), noted before the command runs; Report prints on stderr
// "[wrote] PATH" for each file written since and "[removed] PATH" for each one
// gone, one line each.
class WrittenFiles {
 public:
  WrittenFiles(const Invocation& invocation, const Command& command);
  void Report() const;

  // What is known of one entry: enough to tell that it was written.
  struct Entry {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modified = 0;  // nanoseconds
    long long changed = 0;
    bool folder = false;
  };
  using Folder = std::map<std::string, Entry>;

 private:
  // Each folder as the command's paths name it ("" for the current one), with
  // its entries.
  std::vector<std::pair<std::string, Folder>> folders_;
};

// Prints "[wrote] PATH" for a file vornhost itself wrote (the saved state).
void ReportWritten(const std::string& path);

}  // namespace vornhost
