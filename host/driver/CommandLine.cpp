/*
 * Turns the program's arguments, or the lines of a run file, into checked Command objects, and
 * answers later questions about their options. ParseInvocation takes the global options up to the
 * first word without "--" and hands the rest to ParseCommand; for "run" it then has ReadRunFile
 * split each line and parse it the same way. ParseCommand looks words up in the Syntaxes table,
 * checks each value by its kind, and then lets CheckCommand apply the rules a kind cannot express.
 * Values stay stored as text, and the getters of Command convert them again on request. Any
 * mistake throws UsageError through Fail.
 */
#include "host/driver/CommandLine.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "foundation/files/InputFile.h"
#include "host/driver/Commands.h"

namespace vornhost {
namespace {

// The kind decides how CheckValue tests a value and where ParseCommand stores it: a Flag takes no
// value and goes to flags, a Setting is collected in lists, and the rest go to values.
enum class Kind { Text, Int, Double, IntList, Flag, Setting };

// One option of one command. The same name may have another kind elsewhere: --type is a number for
// import and text for export.
struct OptionSyntax {
  const char* name;
  Kind kind;
};

// One row of the table: the name, the options it accepts, and those it cannot do without. A row
// that leaves out events takes its options straight after the name.
struct CommandSyntax {
  const char* name;
  std::vector<OptionSyntax> options;
  std::vector<const char*> required;
  // Words one of which must follow the command name (its "EVENT" value).
  std::vector<const char*> events = {};
};

// The commands and their options. "run" takes a file instead of options.
const std::vector<CommandSyntax>& Syntaxes() {
  // Built on the first call and kept until the program ends, so ParseCommand can hold pointers
  // into it. A new option needs its row here; a rule that depends on other options belongs in
  // CheckCommand.
  static const std::vector<CommandSyntax> syntaxes = {
      {"version", {{"--host-version", Kind::Int}}, {}},
      {"export",
       {{"--file", Kind::Text},
        {"--type", Kind::Text},
        {"--target", Kind::Text},
        {"--rad-type", Kind::Text},
        {"--mat", Kind::Text},
        {"--opt", Kind::Text}},
       {}},
      {"solve", {{"--input", Kind::Text}}, {}},
      {"check", {{"--detail", Kind::Flag}, {"--quiet", Kind::Flag}}, {}},
      {"props",
       {{"--subset", Kind::Int}, {"--elements", Kind::IntList}, {"--keyin", Kind::Double}},
       {}},
      {"query", {{"--type", Kind::Int}, {"--elements", Kind::IntList}}, {"--type"}},
      {"showlog",
       {{"--kind", Kind::Int}, {"--dir", Kind::Text}, {"--base", Kind::Text}},
       {"--kind"}},
      {"context", {{"--event", Kind::Text}}, {"--event"}},
      {"dialog",
       {{"--type", Kind::Text},
        {"--instance", Kind::Text},
        {"--option", Kind::Int},
        {"--callback", Kind::Text},
        {"--set", Kind::Setting}},
       {"--type"},
       {"create", "update", "apply", "close"}},
      {"solution", {{"--type", Kind::Text}, {"--name", Kind::Text}}, {"--type"}},
      {"import",
       {{"--type", Kind::Int},
        {"--file", Kind::Text},
        {"--solver", Kind::Text},
        {"--fem", Kind::Text},
        {"--sim", Kind::Text},
        {"--rad-type", Kind::Text},
        {"--mat", Kind::Text},
        {"--opt", Kind::Text},
        {"--start-pos", Kind::Text},
        {"--end-pos", Kind::Text},
        {"--first-fem-pos", Kind::Text},
        {"--solutions", Kind::Text},
        {"--axi", Kind::Flag}},
       {"--type", "--file"}},
  };
  return syntaxes;
}

std::string Where(const std::string& where) { return where.empty() ? "" : where + ": "; }

// Being noreturn, it lets callers go on without a branch of their own: ParseCommand uses its
// syntax pointer after the null test, and ParseBit ends without a return.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw UsageError(Where(where) + what);
}

// Accepts a decimal whole number that fills the text to its end, and leaves value untouched on
// failure, which Command::Int relies on for its fallback. "12x" stops at the x and is refused. As
// strtol allows it, leading white space or a sign passes.
bool ParseInt(const std::string& text, int& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  // strtol sets errno only on an error, so an old value has to be cleared first.
  errno = 0;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  // long can be wider than int, so 2147483648 may parse without ERANGE and must still be refused
  // by the range test.
  if (*end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
  value = static_cast<int>(parsed);
  return true;
}

// Unlike ParseInt, it writes value even when it returns false, so a caller must look at the result
// before using the number.
bool ParseDouble(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // strtod also reads words such as "inf" and "nan", which isfinite turns away; "1e999" overflows
  // and is refused as well.
  return *end == '\0' && errno != ERANGE && std::isfinite(value);
}

// "1,2,3" (an empty text is an empty list).
bool ParseInts(const std::string& text, std::vector<int>& values) {
  values.clear();
  std::size_t start = 0;
  while (start < text.size()) {
    // For "1,2" the first comma is at 1, giving 1 and a new start of 2. The next search finds
    // none, so the end of the text, 3, closes the item 2, and start becomes 4, which ends the
    // loop.
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    int value = 0;
    // An empty item, as in "1,,2", fails here. The values read before it stay in the list, so the
    // list means something only when the result is true.
    if (!ParseInt(text.substr(start, comma - start), value)) return false;
    values.push_back(value);
    start = comma + 1;
    // In "1," the comma is at 1 and the size is 2, so the loop would end without seeing the empty
    // last item. After a real last item comma equals the size, and this test does not hold.
    if (comma + 1 == text.size()) return false;  // a trailing comma
  }
  return true;
}

// Only tests the value and drops what it parsed. Since a bad text is refused here, the getters of
// Command can convert the stored text again without reporting errors.
void CheckValue(const std::string& where, const OptionSyntax& syntax, const std::string& value) {
  int i = 0;
  double d = 0;
  std::vector<int> list;
  const std::string option = syntax.name;
  switch (syntax.kind) {
    case Kind::Int:
      if (!ParseInt(value, i)) Fail(where, option + ": '" + value + "' is not a whole number");
      break;
    case Kind::Double:
      if (!ParseDouble(value, d)) Fail(where, option + ": '" + value + "' is not a number");
      break;
    case Kind::IntList:
      if (!ParseInts(value, list)) {
        Fail(where, option + ": '" + value + "' is not a comma-separated list of labels");
      }
      break;
    case Kind::Setting:
      // Throws by itself when the text is malformed; the Setting it returns is not needed here.
      ParseSetting(value, where);
      break;
    case Kind::Text:
    case Kind::Flag:
      break;
  }
}

// Choices that the option's type alone does not express.
void CheckCommand(const Command& command) {
  // Passes when the option was not given, so it limits a choice without making the option
  // required.
  auto oneOf = [&](const char* option, std::vector<int> choices, const char* shown) {
    if (!command.Has(option)) return;
    const int value = command.Int(option, 0);
    for (int choice : choices) {
      if (value == choice) return;
    }
    Fail(command.where,
         std::string(option) + ": '" + command.values.at(option) + "' is not one of " + shown);
  };
  // No command name is tested because only props has --subset; --type is shared by several
  // commands, so the next check must name query.
  oneOf("--subset", {1, 2}, "1, 2");
  if (command.name == "query") oneOf("--type", {0, 1, 2}, "0, 1, 2");
  if (command.name == "import" && command.Has("--solutions")) {
    const std::string& solutions = command.values.at("--solutions");
    std::vector<int> positions;
    // ParseInts takes an empty text as an empty list, so the test for empty is what refuses
    // --solutions "".
    if (solutions != "all" && (!ParseInts(solutions, positions) || positions.empty())) {
      Fail(command.where, "--solutions: '" + solutions + "' is not all or a list of positions");
    }
  }
  if (command.name == "export" && !command.Has("--type")) {
    // Without --type the export is a solver input file, for which these options have no use, so
    // they are refused rather than silently ignored.
    for (const char* option : {"--target", "--rad-type", "--mat", "--opt"}) {
      if (command.Has(option)) Fail(command.where, std::string(option) + " needs --type");
    }
  }
  // A typed export writes where it is told and nowhere else.
  if (command.name == "export" && command.Has("--type") && !command.Has("--target") &&
      !command.Has("--file")) {
    Fail(command.where, "export: --type needs --target, the file to write");
  }
  if (command.name == "solution") {
    // at() finds the value because ParseCommand checks the required options before it calls this
    // function.
    const std::string& type = command.values.at("--type");
    std::string shown;
    for (const std::string& known : SolutionTypes()) {
      // This leaves CheckCommand as a whole, so a rule added further down would not run for a
      // known solution type. The list for the message is built along the way and used only when
      // nothing matched.
      if (known == type) return;
      shown += (shown.empty() ? "" : ", ") + known;
    }
    Fail(command.where, "solution: --type: '" + type + "' is not one of " + shown);
  }
}

// "NAME=VALUE" with a non-empty name.
NamedValue SplitAssignment(const std::string& option, const std::string& text) {
  // Splits at the first equals sign, so the value may hold more of them: "A=b=c" gives the name
  // "A" and the value "b=c". "A=" gives an empty value, while "=b" is refused.
  const std::size_t equals = text.find('=');
  if (equals == std::string::npos || equals == 0) {
    Fail("", option + ": '" + text + "' is not NAME=VALUE");
  }
  return NamedValue{text.substr(0, equals), text.substr(equals + 1)};
}

// Only the exact texts "0" and "1" pass; words such as "true" end in a usage error.
bool ParseBit(const std::string& option, const NamedValue& assignment) {
  if (assignment.value == "0") return false;
  if (assignment.value == "1") return true;
  Fail("", option + ": '" + assignment.value + "' is not 0 or 1");
}

}  // namespace

// Splits the text into name, kind and value, and tests the value against the kind. ParseCommand
// calls it through CheckValue for each --set and stores the text as given, so whoever needs the
// parts calls it again.
Setting ParseSetting(const std::string& text, const std::string& where) {
  const std::size_t equals = text.find('=');
  // The colon is looked for after the equals sign, so a name may contain one. When there is no
  // equals sign, colon becomes npos too, and the single test below covers both cases.
  const std::size_t colon = equals == std::string::npos ? equals : text.find(':', equals);
  if (equals == 0 || colon == std::string::npos) {
    Fail(where, "--set: '" + text + "' is not NAME=KIND:VALUE");
  }
  // For "x=vector:1,2,3" equals is 1 and colon is 8, so the kind is the 6 characters from position
  // 2, "vector", and the value is "1,2,3". Further colons stay in the value.
  Setting setting{text.substr(0, equals), text.substr(equals + 1, colon - equals - 1),
                  text.substr(colon + 1)};
  const std::string& value = setting.value;
  int i = 0;
  double d = 0;
  bool valid = true;
  if (setting.kind == "bool") {
    valid = value == "0" || value == "1";
  } else if (setting.kind == "int") {
    // "unset" stands in place of a number and is let through without parsing.
    valid = value == "unset" || ParseInt(value, i);
  } else if (setting.kind == "double") {
    valid = value == "unset" || ParseDouble(value, d);
  } else if (setting.kind == "doubles") {
    std::size_t start = 0;
    // An empty value skips the loop and passes as an empty list.
    while (valid && start < value.size()) {
      std::size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      valid = ParseDouble(value.substr(start, comma - start), d);
      start = comma + 1;
    }
  } else if (setting.kind == "vector") {
    int components = 0;
    // The test is start <= size, not <, so that an empty component after a last comma is still
    // looked at: in "1,2," start reaches 4, the size, and ParseDouble refuses the empty text. An
    // empty value fails the same way.
    for (std::size_t start = 0; valid && start <= value.size(); ++components) {
      std::size_t comma = value.find(',', start);
      if (comma == std::string::npos) comma = value.size();
      valid = ParseDouble(value.substr(start, comma - start), d);
      start = comma + 1;
    }
    // "1,2,3" moves start through 0, 2, 4 and 6 and counts three components; two or four good
    // numbers are refused here.
    valid = valid && components == 3;
  } else if (setting.kind != "text" && setting.kind != "menu") {
    Fail(where, "--set: '" + setting.kind +
                    "' is not one of bool, int, double, text, menu, doubles, vector");
  }
  if (!valid) Fail(where, "--set: '" + value + "' is not a " + setting.kind + " value");
  return setting;
}

// Looks through the flags as they were given; a flag given twice is stored twice and changes
// nothing here.
bool Command::Flag(const std::string& flag) const {
  for (const std::string& given : flags) {
    if (given == flag) return true;
  }
  return false;
}

// Null tells an option that was not given from one given as an empty text. The pointer leads into
// values, so it holds only while this Command lives and the entry is not changed.
const char* Command::Text(const std::string& option) const {
  const auto found = values.find(option);
  return found == values.end() ? nullptr : found->second.c_str();
}

// The fallback is returned when the option is absent, and also when its text is not a whole
// number, since ParseInt then leaves value alone.
int Command::Int(const std::string& option, int fallback) const {
  int value = fallback;
  if (Has(option)) ParseInt(values.at(option), value);
  return value;
}

// Returns 0 when the option is absent, so a caller that must tell this from a given 0 has to ask
// Has first.
double Command::Double(const std::string& option) const {
  double value = 0;
  if (Has(option)) ParseDouble(values.at(option), value);
  return value;
}

// An absent option and an empty text both give an empty list.
std::vector<int> Command::Ints(const std::string& option) const {
  std::vector<int> list;
  if (Has(option)) ParseInts(values.at(option), list);
  return list;
}

// Builds one command from its words: the name, an event word where the command has one, then the
// options. The values are tested one by one as they are read, and the rules that need the whole
// command come last. The place is kept in the command, so that later messages can name it too.
Command ParseCommand(const std::vector<std::string>& words, const std::string& where) {
  if (words.empty()) Fail(where, "no command given");
  Command command;
  command.name = words[0];
  command.where = where;
  // "run" has no row in the table, so it must be handled before the lookup. The file is not opened
  // here; ParseInvocation reads it. The key "FILE" cannot clash with an option, as those begin
  // with "--".
  if (command.name == "run") {
    if (words.size() != 2) Fail(where, "run: expected one run file");
    command.values["FILE"] = words[1];
    return command;
  }
  const CommandSyntax* syntax = nullptr;
  for (const CommandSyntax& candidate : Syntaxes()) {
    // Points into the static table, which outlives this call.
    if (command.name == candidate.name) syntax = &candidate;
  }
  if (syntax == nullptr) Fail(where, "unknown command '" + command.name + "'");

  std::size_t first = 1;
  // For "dialog apply --type T" the word "apply" must come second; it is stored as "EVENT", and
  // the options are then read from index 2. The size is tested before words[1], so "dialog" alone
  // gets the message "expected create|update|apply|close".
  if (!syntax->events.empty()) {
    bool known = false;
    std::string shown;
    for (const char* event : syntax->events) {
      known = known || (words.size() > 1 && words[1] == event);
      shown += (shown.empty() ? "" : "|") + std::string(event);
    }
    if (!known) Fail(where, command.name + ": expected " + shown);
    command.values["EVENT"] = words[1];
    first = 2;
  }
  for (std::size_t i = first; i < words.size(); ++i) {
    const OptionSyntax* option = nullptr;
    for (const OptionSyntax& candidate : syntax->options) {
      // The whole word must match: neither a shortened option nor the form "--file=x" is
      // recognised.
      if (words[i] == candidate.name) option = &candidate;
    }
    if (option == nullptr) {
      Fail(where, command.name + ": unknown option '" + words[i] + "'");
    }
    if (option->kind == Kind::Flag) {
      command.flags.push_back(option->name);
      continue;
    }
    if (i + 1 == words.size()) Fail(where, command.name + ": " + words[i] + " needs a value");
    // The next word is the value whatever it looks like, so in "--file --type" the file is named
    // "--type".
    CheckValue(where, *option, words[i + 1]);
    if (option->kind == Kind::Setting) {
      // Each --set is kept, in the order given, while a repeated option of another kind replaces
      // its earlier value.
      command.lists[option->name].push_back(words[i + 1]);
    } else {
      command.values[option->name] = words[i + 1];
    }
    // Steps over the value, so that the loop does not read it as an option.
    ++i;
  }
  for (const char* required : syntax->required) {
    // Must come before CheckCommand, which reads the --type of a solution without asking whether
    // it is there.
    if (!command.Has(required)) Fail(where, command.name + ": " + required + " is required");
  }
  CheckCommand(command);
  return command;
}

// Splits a line into words at blanks and tabs, with double quotes to keep blanks together. A
// quoted part joins the text next to it: --name "a b"c gives the two words "--name" and "a bc". An
// empty line gives no words.
std::vector<std::string> SplitWords(const std::string& line, const std::string& where) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    // The carriage return counts as a blank, so that lines ending in CR LF do not leave it on the
    // last word.
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
      continue;
    }
    std::string word;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
      if (line[i] != '"') {
        word += line[i++];
        continue;
      }
      ++i;
      for (;;) {
        if (i == line.size()) Fail(where, "unterminated quote");
        if (line[i] == '"') break;
        // Inside quotes a backslash escapes only a quote or another backslash; before any other
        // character it is kept, so "a\b" stays as written. Outside quotes it is an ordinary
        // character.
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
          ++i;
        }
        word += line[i++];
      }
      ++i;
    }
    // A pair of quotes with nothing between them arrives here as an empty word, which is how a run
    // file gives an option an empty value.
    words.push_back(word);
  }
  return words;
}

// Parses the whole file before returning, so a mistake on its last line is reported before any
// command has been handed back to run.
std::vector<Command> ReadRunFile(const std::string& file) {
  // A regular file only: a FIFO without a writer would hold vornhost waiting.
  // It is read through the descriptor that was checked, never reopened by name.
  Brenn::InputFile in(file);
  if (!in) Fail("", "run: cannot open '" + file + "': " + in.Error());
  std::vector<Command> commands;
  std::string line;
  // Blank and comment lines are counted too, so the number in "FILE:LINE" is the line an editor
  // shows.
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = file + ":" + std::to_string(number);
    const std::vector<std::string> words = SplitWords(line, where);
    // A "#" starts a comment only as the first character of the first word; further on it is part
    // of a word. For an empty first word, words[0][0] is the null character, so the line goes on
    // to ParseCommand and is refused there as an unknown command.
    if (words.empty() || words[0][0] == '#') continue;
    // Refusing a nested run here keeps the result a flat list and rules out a file that runs
    // itself.
    if (words[0] == "run") Fail(where, "run cannot be used inside a run file");
    commands.push_back(ParseCommand(words, where));
  }
  if (commands.empty()) Fail("", "run: '" + file + "' holds no command");
  return commands;
}

// Reads the global options from left to right until a word does not begin with "--"; that word is
// the command, and what follows belongs to it. A global option placed after the command is
// therefore looked up among the command's own options.
Invocation ParseInvocation(const std::vector<std::string>& arguments) {
  Invocation invocation;
  std::size_t i = 0;
  // Moves i on to the value, so the loop's own step then goes past it. It returns a reference into
  // arguments, and option stays valid in the same way.
  auto value = [&](const std::string& option) -> const std::string& {
    if (i + 1 >= arguments.size()) Fail("", option + " needs a value");
    return arguments[++i];
  };
  for (; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option.compare(0, 2, "--") != 0) break;
    if (option == "--help") {
      // Returns at once with no commands, so the caller has to look at help before it uses them.
      // What stands after --help is not checked.
      invocation.help = true;
      return invocation;
    } else if (option == "--state") {
      invocation.state = value(option);
    } else if (option == "--save") {
      invocation.save = value(option);
    } else if (option == "--lock-wait") {
      const std::string& seconds = value(option);
      // 0 is accepted; a negative number parses well and is refused by the second test.
      if (!ParseInt(seconds, invocation.lockWait) || invocation.lockWait < 0) {
        Fail("", option + ": '" + seconds + "' is not a number of seconds");
      }
    } else if (option == "--templates") {
      invocation.templates = value(option);
      // Records that the option itself was given, which FilesOf needs to count the file as an
      // input.
      invocation.templatesGiven = true;
    } else if (option == "--kit") {
      invocation.kit = value(option);
    } else if (option == "--env") {
      // Like --translations and the attribute options, it may be repeated, and the entries keep
      // their order.
      invocation.env.push_back(SplitAssignment(option, value(option)));
    } else if (option == "--english-units") {
      invocation.englishUnits = true;
    } else if (option == "--translations") {
      invocation.translations.push_back(value(option));
    } else if (option == "--customer-default") {
      // Split first, so that a missing equals sign is reported as such before ParseBit looks at
      // the value.
      const NamedValue assignment = SplitAssignment(option, value(option));
      invocation.customerDefaults.emplace_back(assignment.name, ParseBit(option, assignment));
    } else if (option == "--attr") {
      invocation.textAttributes.push_back(SplitAssignment(option, value(option)));
    } else if (option == "--attr-int") {
      const NamedValue assignment = SplitAssignment(option, value(option));
      int number = 0;
      if (!ParseInt(assignment.value, number)) {
        Fail("", option + ": '" + assignment.value + "' is not a whole number");
      }
      invocation.intAttributes.emplace_back(assignment.name, number);
    } else if (option == "--attr-bool") {
      const NamedValue assignment = SplitAssignment(option, value(option));
      invocation.boolAttributes.emplace_back(assignment.name, ParseBit(option, assignment));
    } else if (option == "--program-output") {
      invocation.programOutput = value(option);
    } else if (option == "--trace") {
      invocation.trace = true;
    } else {
      Fail("", "unknown option '" + option + "'");
    }
  }
  // Reached with i at the end when there were global options only, or no arguments at all.
  if (i == arguments.size()) Fail("", "no command given");
  const std::vector<std::string> words(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                                       arguments.end());
  // The empty place leaves messages without a "FILE:LINE: " prefix, which only commands from a run
  // file have.
  Command command = ParseCommand(words, "");
  if (command.name == "run") {
    // The name is kept beside the commands so that FilesOf can list the run file as an input, and
    // an output that would replace it is refused.
    invocation.runFile = command.values.at("FILE");
    invocation.commands = ReadRunFile(invocation.runFile);
  } else {
    invocation.commands.push_back(std::move(command));
  }
  return invocation;
}

// The text is a raw string, so line breaks and backslashes print as they stand, and a closing
// parenthesis directly before a double quote would end it. It is written by hand: a change to
// Syntaxes, to the checks in CheckCommand or to the default file names in AddCommandFiles has to
// be repeated here.
const char* HelpText() {
  return R"(Usage: vornhost [global options] COMMAND [command options]

Plays the host: loads a model into the in-memory host, opens the plug-in
(VORNHOST_PLUGIN, else the library beside vornhost, else the one this build
made) and calls its exported functions by name.

Global options:
  --state FILE               load a state file (default: an empty host)
  --save FILE                write the state after the command(s): the model
                             and the host's settings, never the attributes of
                             a command (its files, its log), which no later
                             command receives
  --lock-wait SECONDS        with --save, how long to wait while another
                             vornhost works on the state or the save file
                             (default 60): a run that saves holds both
                             locked from before it reads the state until
                             it saved, and gives up after that time; the
                             locks are files of the user's own folder
                             .cache/vornhost/locks in the home the password
                             database gives (VORNHOST_LOCKS names another)
  --templates FILE           property templates and type catalogues over the
                             host's own (templates.xml beside vornhost): a
                             template of FILE replaces the host's of that type;
                             its numbers are in the host's units, and its
                             temperature levels too unless it says
                             temperatures="celsius" (as the host's own do):
                             then an English host gives a new object them in
                             degrees Fahrenheit, the same temperatures; one
                             that says units="metric" gives every number in
                             a metric host's units, which an English host
                             converts to its own
  --kit DIR                  set ZOPH_JEX_DIR in the process environment
  --env NAME=VALUE           a host environment entry (the host environment
                             starts as a copy of the process environment)
  --english-units            the host works in English units; refused over
                             a state that declares metric units, whose
                             numbers it would misread
  --translations FILE        tab-separated "from<TAB>to" lines; \n, \t and
                             \\ stand for a line end, a tab and a backslash
  --customer-default NAME=0|1
  --attr NAME=TEXT, --attr-int NAME=N, --attr-bool NAME=0|1
                             attributes of the command
  --program-output FILE      where started programs write their output
  --trace                    print every host call
  --help                     this text

Commands:
  version [--host-version N]             ModuleVersion (N defaults to 75007)
  export [--file F]                      Export, mode 1 (solver input)
  export --type T --target P [--rad-type R] [--mat F] [--opt F] [--file F]
                                         Export, mode 0, to P (or F); prints the
                                         log the export wrote ("logfile"); a TSS
                                         model writes a material and an optical
                                         file only where --mat and --opt say;
                                         INPF and CGNS write P alone (the solver
                                         input file they convert stays in a
                                         private folder)
  solve [--input F]                      Solve: runs the kit's solver monitor
                                         on F (default scxjex.xml) and waits
                                         for its end; "result: N" is the
                                         host's answer (the exit status of a
                                         run in the foreground, the handle of
                                         one in the background)
  check [--detail] [--quiet]             ModelCheck; prints warnings and errors
  props [--subset 1|2] [--elements 1,2,...] [--keyin T]
                                         CalculateProps; prints what it wrote,
                                         each value with its unit (a thermal
                                         value in uJ or, in an English host,
                                         in Btu of 9331.79 lbf-in)
  query --type 0|1|2 [--elements 1,2,...]
                                         QueryElements; prints the values
  showlog --kind K [--dir D] [--base B]  ShowLog ("logfile" comes from --attr)
  context --event TEXT                   ChangeContext
  dialog create|update|apply|close --type T [--instance I] [--option N]
         [--callback C] [--set NAME=KIND:VALUE ...]
                                         DialogCreate/Update/Apply/Close on the
                                         state's table of type T (a new one with
                                         the properties of T's template when
                                         there is none); --set adds or replaces
                                         a property (KIND: bool, int, double,
                                         text, menu, doubles, vector X,Y,Z;
                                         int and double also take "unset");
                                         prints the table; a refused apply of
                                         a dialog with its template's values
                                         names the --set that makes it apply
  import --type N --file P [--solver S] [--fem F] [--sim F]
         [--rad-type R] [--mat F] [--opt F] [--start-pos T] [--end-pos T]
         [--first-fem-pos T] [--solutions all|i,j,...] [--axi]
                                         Import (solver default "VORN THERMAL /
                                         FLOW"); prints the import log; with
                                         --save the state shows what it created
  solution --type T [--name N]           the host's own command (no plug-in
                                         call): gives the FEM worked on a
                                         solution of type T (a neutral solution
                                         type, see "dialog --type"), in its
                                         simulation or a new one beside the
                                         FEM's file (or the file the FEM was
                                         imported from), and makes it active, so
                                         that a mesh imported on its own can be
                                         checked, exported and solved; the
                                         solution gets the host's defaults in
                                         the host's units (an hour in steps of
                                         10 s, iteration limits, relaxation,
                                         101.325 kPa, 9.81 m/s^2, 20 C); a name
                                         the simulation holds already is refused
  run FILE                               one command per line, in one process
                                         ("#" starts a comment line); each
                                         command starts with the attributes of
                                         the command line only

Values:
  import --type     0 universal file, 1 the solver's universal file, 2 INPF,
                    3 the solver's XML solution file, 4 CGNS, 5 Plot3d,
                    6 radiation primitives (--rad-type TSS, ESARAD or Thermica;
                    --mat and --opt with TSS)
  export --type     "Radiation Model" (--rad-type TSS, ESARAD, Thermica or
                    TRASYS; --mat and --opt with TSS), "Mapping Constraint
                    File", INPF, SINDA-85, ESATAN, CGNS
  showlog --kind    1 the solver log D\B.log (B defaults to scxjex), 2 the
                    messages of the last solver input export in this process
                    (an export that leaves something out lists them itself),
                    3 and 4 the file of the attribute "logfile"; any other kind
                    shows nothing
  query --type      0 material orientation directions, 1 shell corner
                    thicknesses, 2 zeros
  dialog --type     Orbit, "Advanced Parameters", "Head Loss", "Duct Head Loss",
                    "Heterogeneous Gas-Liquid Mixture", "Homogeneous Gas
                    Mixture", "Advanced Optical Properties", "Optical
                    Properties", "Non-Newtonian Fluid", Temperature, "Initial
                    Water Content", "Initial 3D Flow Conditions", "Association
                    to Thermal Zone", "Association to Flow Zone", Inlet, Outlet,
                    "Internal Fan", "Recirculation Loop", Opening, "Porous
                    Blockage", "Porous Blockage - Isotropic", "Porous Blockage -
                    Orthotropic", "Fluid Surface Mesh", "Across Gap Convection
                    Coupling", "All Elements Orbital Heating", "Selected
                    Elements Orbital Heating", "All Elements Solar Heating",
                    "Selected Elements Solar Heating", "All Elements Solar
                    Heating Space", "Selected Elements Solar Heating Space",
                    "3D Flow Selective Results", "Report per Region", "Report
                    Lift and Drag", the solution types thermal_neutral,
                    flow_neutral, coupled_neutral, advanced_thermal_neutral,
                    advanced_flow_neutral, advanced_coupled_neutral,
                    complete_coupled_neutral, axisymmetric_thermal_neutral,
                    axisymmetric_advanced_thermal_neutral,
                    space_thermal_neutral, KWB_coupled_neutral,
                    KWB_advanced_coupled_neutral, mapping_thermal_neutral,
                    axisymmetric_mapping_thermal_neutral,
                    mapping_coupled_neutral; any other type reaches no handler
                    (result 0)

"result: N" is the number the plug-in's function answered, as the host gets it;
whether the command succeeded is judged apart (see below), and its meaning
depends on the command: for import, -1 means that the import log tells the
outcome (after a clean import too) and 1 that the import was refused before
anything was read; for export --type, -1 that the export log tells the
outcome, 1 refused before anything was written, 0 a TRASYS translation or a
type the plug-in does not handle; for export, 0 written, -1 written with
entities left out (listed), 1 not written; for solve, the solver's exit
status when it ran in the foreground, else the host's handle of the run (1
for the first, whatever the solver's exit status); for check, 0 clean, 1
warnings, 2 errors, -1 not run; for the other commands 0 is success.

Output: listing lines and the final "result: N" go to stdout; the host's log,
status line, progress, message boxes and program runs go to stderr as
"[log] ...", "[status] ...", "[progress] ...", "[box] title: text" and
"[run] program arg...". After each command stderr names every file it wrote,
one line each, as "[wrote] PATH" (and a file it removed as "[removed] PATH"):
the files of the current folder and of the folders of the files the command
names; the saved state follows the last command. A solver input export writes
the mapping data file beside its file (F with ".map" for its extension).

Files: a command whose outputs name one file twice, or name a file it reads,
is refused (exit status 2) before anything runs, naming both. Outputs: export
--file (or scxjex.xml) and its mapping data file; export --type --target (or
--file), --mat and --opt of a TSS model, and the export log jexexport.log;
the import log jeximport.log; --save and --program-output. An INPF or Plot3d
import converts its file into a private folder, which it removes.
Inputs: --state, --templates, --translations, the run file, import --file,
--mat and --opt, solve --input. --save may name --state. Files that exist are
compared by identity (links followed), others by their resolved paths.

The host knows the property templates of templates.xml beside vornhost (and of
--templates). It refuses to create an object of a type it has no template
for, as a host refuses a type it does not offer: the creation answers
nothing, the plug-in reports its own error, and stderr shows "[refused]
operation: no template of FAMILY type "T"". A write to a property the object
does not have shows as "[no property] TYPE KEY has no "NAME"". A number of the
state that lacks the dimensions its template gives it is read as it stands
and named on stderr as "[no dimensions] STATE: ...".

A command fails when (a failure line of a log is one that starts with
"Error", "Exception" or "Insufficient memory", or says that something failed
or that nothing was written):
  version   the plug-in answers "not compatible" with the host version
  export    (solver input) the result is not 0, a message box was shown, or
            the host log has a failure line
  export --type
            the result is 1, a message box was shown, the host log or the
            export log ("logfile") has a failure line, or the result is 0 and
            nothing happened (no log line, no program run): the plug-in does
            not handle that type
  import    the result is 1, or the import log has a failure line or lacks
            "No errors found"
  solve     a message box was shown, the host log has a failure line, no
            program was started, or the solver ended with an exit status
            other than 0
  check     the result is 2 (errors found) or -1 (the check could not run);
            warnings alone (1) pass; a model without an active solution
            (a mesh imported on its own) fails, and vornhost says so and
            names the solution command
  solution  the work part is no FEM, the host has no such solution type, or
            the simulation has a solution of that name already
  props, query, showlog, context, dialog
            the result is not 0 (for a dialog apply: the values are refused)
Every command that calls the plug-in also fails when the plug-in logged an
exception it caught ("Exception during ...", "Insufficient memory ...",
"Error during ..."). An export or import prints only the log it wrote itself:
where there is none (the plug-in named none, or named a file this command did
not write, or another user's link), stderr says so.
Programs: a command ends only when the programs it started have ended, and
fails when one of them ended with an exit status other than 0. The solver
runs in the background unless the solution's "Foreground" setting or --env
ZOPH_FEA_FOREGROUND=1 runs it in the foreground; either way the command waits
for it. The end of a program run in the background shows on stderr as
"[ended] program: exit status N". Programs of a dialog (the orbit viewer) run
on beside the following commands, which talk to them, and are waited for
after the last command.
Each failure is named on stderr as "vornhost: [FILE:LINE: ]COMMAND: why"; in a
run file the following commands still run.

Exit status: 0 when every command succeeded, 1 when a command failed, the
plug-in cannot be used, the state cannot be written or the standard output
could not be written, 2 for a usage error, 3 for a state-file or
template-file error.

SIGHUP, SIGINT, SIGQUIT and SIGTERM stop vornhost: the signal is passed on to
the programs it started (each with the programs it started in turn, whatever
process group or session they moved to, and continued when stopped), vornhost
waits for them (a second signal kills those that do not stop), removes the
files and private folders they and it were writing, and ends by the signal
(status 128 + its number). What a program leaves running when it ends is
ended with vornhost, and named. A file-size limit (ulimit -f) fails the write
that reaches it, by the file's name, rather than ending vornhost.
)";
}

}  // namespace vornhost
