/*
 * Works out which files a command writes and reads, refuses collisions between them, and later
 * finds out on disk what was written. AddCommandFiles derives a command's own files from its
 * options, and FilesOf adds those of the invocation; both the checks and the snapshot build on
 * these lists. CheckCommandFiles looks within each command first and then across the commands of a
 * run file. A WrittenFiles object must be made before the command runs, because Report lists the
 * same folders again and compares them with what the constructor noted.
 */
#include "host/driver/CommandFiles.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <utility>

#include "foundation/files/PrivateFolder.h"
#include "host/driver/EventPrinter.h"

namespace vornhost {
namespace {

// The mapping data file that goes with a solver input file: its name with the
// extension of its own name replaced by ".map", as the plug-in and the kit
// name it.
std::string MappingDataName(const std::string& input) {
  // A dot counts as an extension only after the last slash: "a/b.xml" gives "a/b.map", while
  // "out.d/model" has its dot in the folder part and gives "out.d/model.map".
  const std::string::size_type dot = input.rfind('.');
  const std::string::size_type slash = input.rfind('/');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (extension ? input.substr(0, dot) : input) + ".map";
}

// The folder part of a path, with its separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  // The slash is kept so that List and ReportNewFolder can put a name straight after the folder.
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Pairs the option's value with the words for messages. at() throws when the option is absent, so
// callers test for it first or rely on ParseCommand having required it.
NamedFile Option(const Command& command, const char* option) {
  return {command.values.at(option), std::string(option) + " " + command.values.at(option)};
}

// Appends the files that follow from the command's own options, with the default names where an
// option was left out. A command without a branch here adds nothing.
void AddCommandFiles(const Command& command, CommandFiles& files) {
  auto has = [&](const char* option) { return command.Has(option); };
  auto text = [&](const char* option) { return command.values.at(option); };
  if (command.name == "export" && !has("--type")) {
    const NamedFile input =
        has("--file") ? Option(command, "--file")
                      : NamedFile{"scxjex.xml", "the solver input file scxjex.xml"};
    // The default scxjex.xml gives scxjex.map, in the same folder as the input file.
    const std::string mapping = MappingDataName(input.path);
    files.outputs.push_back(input);
    files.outputs.push_back({mapping, "its mapping data file " + mapping});
  } else if (command.name == "export") {
    // --file wins when both options are given. One of them is there, because CheckCommand refuses
    // a typed export that has neither.
    files.outputs.push_back(Option(command, has("--file") ? "--file" : "--target"));
    // --mat and --opt count as files only for a TSS radiation model; for other types they are not
    // listed.
    const bool tss = text("--type") == "Radiation Model" && has("--rad-type") &&
                     text("--rad-type") == "TSS";
    for (const char* option : {"--mat", "--opt"}) {
      if (tss && has(option)) files.outputs.push_back(Option(command, option));
    }
    files.outputs.push_back({"jexexport.log", "the export log jexexport.log"});
  } else if (command.name == "import") {
    files.inputs.push_back(Option(command, "--file"));
    // Here --type is a number, unlike the export's text; the help text lists 6 as radiation
    // primitives.
    const bool tss = command.Int("--type", 0) == 6 && has("--rad-type") &&
                     text("--rad-type") == "TSS";
    for (const char* option : {"--mat", "--opt"}) {
      if (tss && has(option)) files.inputs.push_back(Option(command, option));
    }
    files.outputs.push_back({"jeximport.log", "the import log jeximport.log"});
  } else if (command.name == "solve") {
    files.inputs.push_back(has("--input") ? Option(command, "--input")
                                          : NamedFile{"scxjex.xml", "the solver input file "
                                                                    "scxjex.xml"});
  }
}

// Compares the labels and not the paths, so that only the pair of --save and --state is let
// through. Another output that names the state file is still refused.
bool IsSaveOverState(const NamedFile& output, const NamedFile& input,
                     const Invocation& invocation) {
  return output.named == "--save " + invocation.save &&
         input.named == "--state " + invocation.state;
}

// Builds the start of a message, such as "run.txt:3: export: ", or just "export: " for a command
// from the command line.
std::string Where(const Command& command) {
  return (command.where.empty() ? "" : command.where + ": ") + command.name + ": ";
}

// Joins both parts into one number that can be compared: 2 s and 5 ns give 2000000005.
long long Nanoseconds(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * 1000000000LL + time.tv_nsec;
}

// Fills the entry and returns true; when neither call succeeds it returns false and leaves the
// entry as it was. The fallback to lstat lets a link whose target is missing be noted as itself.
bool Note(const std::string& path, WrittenFiles::Entry& entry) {
  struct stat info {};
  // A link shows the file it names, which is what a write through it changes.
  if (::stat(path.c_str(), &info) != 0 && ::lstat(path.c_str(), &info) != 0) return false;
  entry.device = info.st_dev;
  entry.inode = info.st_ino;
  entry.size = info.st_size;
  entry.modified = Nanoseconds(info.st_mtim);
  entry.changed = Nanoseconds(info.st_ctim);
  entry.folder = S_ISDIR(info.st_mode);
  return true;
}

// The entries of a folder ("" for the current one), "." and ".." left out.
WrittenFiles::Folder List(const std::string& folder) {
  WrittenFiles::Folder entries;
  DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
  // A folder that cannot be opened yields no entries rather than an error.
  if (listing == nullptr) return entries;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    WrittenFiles::Entry noted;
    // An entry that vanished since readdir named it is left out.
    if (Note(folder + name, noted)) entries[name] = noted;
  }
  ::closedir(listing);
  return entries;
}

// Prints every file of a folder the command created, and of the folders in it.
void ReportNewFolder(const std::string& folder, int depth) {
  // Report starts at depth 1, so at most eight levels of folders are listed. Note follows links,
  // so a link back to a parent counts as a folder, and the limit is what ends such a loop.
  for (const auto& [name, entry] : List(folder)) {
    if (!entry.folder)
      Err("[wrote] " + folder + name);
    else if (depth < 8)
      ReportNewFolder(folder + name + "/", depth + 1);
  }
}

}  // namespace

CommandFiles FilesOf(const Invocation& invocation, const Command& command) {
  CommandFiles files;
  AddCommandFiles(command, files);
  // IsSaveOverState and the WrittenFiles constructor recognise this file by its "--save " label,
  // so the wording must change in all three places together.
  if (!invocation.save.empty()) files.outputs.push_back({invocation.save, "--save " + invocation.save});
  if (!invocation.programOutput.empty())
    files.outputs.push_back(
        {invocation.programOutput, "--program-output " + invocation.programOutput});
  if (!invocation.state.empty())
    files.inputs.push_back({invocation.state, "--state " + invocation.state});
  // The flag decides, not the path, so templates count as an input only when the option was given.
  if (invocation.templatesGiven)
    files.inputs.push_back({invocation.templates, "--templates " + invocation.templates});
  for (const std::string& file : invocation.translations)
    files.inputs.push_back({file, "--translations " + file});
  if (!invocation.runFile.empty())
    files.inputs.push_back({invocation.runFile, "the run file " + invocation.runFile});
  return files;
}

namespace {
// Compares the files of the commands of a run file with each other.
void CheckRunFileCommands(const Invocation& invocation);
}  // namespace

// The files of the invocation are in each command's list, so a clash with --save or
// --program-output is found for whichever command causes it. The first clash throws.
void CheckCommandFiles(const Invocation& invocation) {
  for (const Command& command : invocation.commands) {
    const CommandFiles files = FilesOf(invocation, command);
    const auto& outputs = files.outputs;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      // Starting after i compares each pair once and never a file with itself.
      for (std::size_t j = i + 1; j < outputs.size(); ++j) {
        if (!Brenn::SameFile(outputs[i].path, outputs[j].path)) continue;
        throw UsageError(Where(command) + outputs[i].named + " and " + outputs[j].named +
                         " name one file: one would replace the other; give each its own file");
      }
      for (const NamedFile& input : files.inputs) {
        if (IsSaveOverState(outputs[i], input, invocation) ||
            !Brenn::SameFile(outputs[i].path, input.path))
          continue;
        throw UsageError(Where(command) + outputs[i].named + " names the file of " + input.named +
                         ", which the command reads: it would be replaced; give it a file of "
                         "its own");
      }
    }
  }  CheckRunFileCommands(invocation);
}

namespace {

// Whether the file is one that every import or export writes anew and shows at
// once (its log), which later commands may write again.
bool IsCommandLog(const NamedFile& file) {
  // Matches the exact labels that AddCommandFiles gives the logs; change both together.
  return file.named == "the export log jexexport.log" ||
         file.named == "the import log jeximport.log";
}

// The files a command itself names, the invocation's own and the logs left out.
CommandFiles OwnFiles(const Command& command) {
  // Takes AddCommandFiles and not FilesOf: --save and its like belong to all the commands and
  // would collide with themselves from one command to the next.
  CommandFiles files;
  AddCommandFiles(command, files);
  files.outputs.erase(std::remove_if(files.outputs.begin(), files.outputs.end(), IsCommandLog),
                      files.outputs.end());
  return files;
}

// Checks each later output against what the earlier commands write and read. A later command may
// read what an earlier one wrote, as when an export writes scxjex.xml and solve then reads it.
// With a single command the outer loop does not run.
void CheckRunFileCommands(const Invocation& invocation) {
  const std::vector<Command>& commands = invocation.commands;
  std::vector<CommandFiles> files;
  for (const Command& command : commands) files.push_back(OwnFiles(command));
  for (std::size_t later = 1; later < commands.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      for (const NamedFile& output : files[later].outputs) {
        for (const NamedFile& written : files[earlier].outputs) {
          if (!Brenn::SameFile(output.path, written.path)) continue;
          throw UsageError(Where(commands[later]) + output.named + " names the file that " +
                           Where(commands[earlier]) + written.named +
                           " writes: the later command would replace it; give each its own file");
        }
        for (const NamedFile& read : files[earlier].inputs) {
          if (!Brenn::SameFile(output.path, read.path)) continue;
          throw UsageError(Where(commands[later]) + output.named + " names the file of " +
                           Where(commands[earlier]) + read.named +
                           ": the later command would replace what the earlier one reads; give "
                           "it a file of its own");
        }
      }
    }
  }
}

}  // namespace

WrittenFiles::WrittenFiles(const Invocation& invocation, const Command& command) {
  const CommandFiles files = FilesOf(invocation, command);
  // The current folder comes first, so it is watched whatever files the command names.
  std::vector<std::string> folders = {""};
  for (const auto* list : {&files.outputs, &files.inputs}) {
    for (const NamedFile& file : *list) {
      // The saved state is written after every command, and shown then.
      if (file.named.compare(0, 7, "--save ") != 0) folders.push_back(FolderOf(file.path));
    }
  }
  // Device and inode identify a folder, so "out/" and "./out/" are listed once, under the spelling
  // met first.
  std::set<std::pair<unsigned long long, unsigned long long>> seen;
  for (const std::string& folder : folders) {
    Entry self;
    // A folder that does not exist yet is skipped here; if it appears inside a watched folder,
    // Report finds it as a new entry.
    if (!Note(folder.empty() ? "." : folder, self) || !self.folder) continue;
    if (!seen.insert({self.device, self.inode}).second) continue;
    folders_.emplace_back(folder, List(folder));
  }
}

namespace {

// Whether the entry is where vornhost's own output goes (stdout or stderr
// redirected to a file), which grows as it runs.
bool IsOwnOutput(const WrittenFiles::Entry& entry) {
  // Without this test, output redirected into a watched folder would be shown as a file the
  // command wrote.
  for (int fd : {1, 2}) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_dev == entry.device && info.st_ino == entry.inode)
      return true;
  }
  return false;
}

}  // namespace

// Lists each noted folder again and compares entry by entry: first what is new or changed, then
// what is gone.
void WrittenFiles::Report() const {
  for (const auto& [folder, before] : folders_) {
    const Folder after = List(folder);
    for (const auto& [name, entry] : after) {
      if (IsOwnOutput(entry)) continue;
      const auto old = before.find(name);
      if (old == before.end() && entry.folder) {
        ReportNewFolder(folder + name + "/", 1);
        continue;
      }
      // A folder that was there before is not searched, so changes inside it show only if it is
      // watched itself.
      if (entry.folder) continue;
      // A new inode shows a file replaced by renaming another over it. The change time also
      // catches a rewrite that kept the size and had its modification time set back.
      const bool written = old == before.end() || old->second.folder ||
                           old->second.inode != entry.inode ||
                           old->second.device != entry.device || old->second.size != entry.size ||
                           old->second.modified != entry.modified ||
                           old->second.changed != entry.changed;
      if (written) Err("[wrote] " + folder + name);
    }
    // Only files are named as removed; a folder that is gone gets no line.
    for (const auto& [name, entry] : before) {
      if (!entry.folder && after.count(name) == 0) Err("[removed] " + folder + name);
    }
  }
}

void ReportWritten(const std::string& path) { Err("[wrote] " + path); }

}  // namespace vornhost
