// What vornhost was asked to do: the global options and the commands, parsed
// and checked before the plug-in is loaded, so that a usage error never runs
// half a job.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vornhost {

// A bad command line or run-file line. The text names the argument (and for a
// run file its "file:line").
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One command: its name, the values of its options (by option name, "--file")
// and the flags given. `where` is "" on the command line, "file:line" in a run
// file.
struct Command {
  std::string name;
  std::map<std::string, std::string> values;
  std::vector<std::string> flags;
  // The values of a repeatable option ("--set"), in the order given.
  std::map<std::string, std::vector<std::string>> lists;
  std::string where;

  bool Has(const std::string& option) const { return values.count(option) != 0; }
  bool Flag(const std::string& flag) const;
  // The option's text, or null when it was not given.
  const char* Text(const std::string& option) const;
  // Values are checked when parsed, so these never fail for a parsed command.
  int Int(const std::string& option, int fallback) const;
  double Double(const std::string& option) const;
  std::vector<int> Ints(const std::string& option) const;
};

struct NamedValue {
  std::string name;
  std::string value;
};

struct Invocation {
  bool help = false;
  std::string state;
  std::string save;
  // How long a run that saves waits for another run working on its state file.
  int lockWait = 60;
  std::string templates;
  bool templatesGiven = false;
  std::string kit;
  std::vector<NamedValue> env;
  bool englishUnits = false;
  std::vector<std::string> translations;
  std::vector<std::pair<std::string, bool>> customerDefaults;
  std::vector<NamedValue> textAttributes;
  std::vector<std::pair<std::string, int>> intAttributes;
  std::vector<std::pair<std::string, bool>> boolAttributes;
  std::string programOutput;
  bool trace = false;
  // One command, or the lines of a run file.
  std::vector<Command> commands;
  // The run file the commands come from; empty for a command line's command.
  std::string runFile;
};

// Parses argv (without argv[0]); a "run FILE" command is read and its lines
// parsed at once. Throws UsageError.
Invocation ParseInvocation(const std::vector<std::string>& arguments);

// A "--set NAME=KIND:VALUE" of the dialog command, split. KIND is bool (0 or
// 1), int, double (each also "unset"), text, menu (the selected text) or
// doubles (comma-separated, may be empty).
struct Setting {
  std::string name;
  std::string kind;
  std::string value;
};
// Splits and checks one setting; throws UsageError naming it.
Setting ParseSetting(const std::string& text, const std::string& where);

// Parses one command from its words (the command name first).
Command ParseCommand(const std::vector<std::string>& words, const std::string& where);

// Splits a run-file line into words at blanks; double quotes group a word with
// blanks in it, and inside them \" and \\ stand for " and \.
std::vector<std::string> SplitWords(const std::string& line, const std::string& where);

// The commands of a run file: one per line; empty lines and lines starting
// with "#" are skipped.
std::vector<Command> ReadRunFile(const std::string& file);

// The text of --help.
const char* HelpText();

}  // namespace vornhost
