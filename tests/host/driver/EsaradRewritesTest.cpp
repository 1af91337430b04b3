// Structural rewrites of every ESARAD fixture under tests/data/esarad (found
// by walking the folder), imported through vornhost and compared with the
// fixture's own import, in a metric and an English host. A rewrite that keeps
// the meaning (every number in another form) gives the same host and the same
// closing line; every other one (a list shortened, lengthened or without its
// first value, a declaration made twice, a keyword in the other case) gives
// the same host or names what it met: never another model with "No errors
// found". A shell's item left out takes its default: the host the item gives
// with that value, and a warning that names its keyword. Each rewrite is
// imported in one of the two hosts, in turn.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/driver/EsaradImports.h"
#include "tests/host/driver/RadiationImportFixture.h"

namespace {

using vornhost_test::EsaradImport;
using vornhost_test::ReadFile;

const std::string kData = std::string(BRENN_TEST_DATA) + "/esarad";

// The language's keywords, as the reader's table lists them.
const std::set<std::string>& Keywords() {
  static const std::set<std::string> keywords = {
#define ESA_KEYWORD(id, text, fate) text,
#define ESA_COLOUR(text, code) text,
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_COLOUR
#undef ESA_KEYWORD
  };
  return keywords;
}

bool IsColour(const std::string& word) {
  static const std::set<std::string> colours = {
#define ESA_KEYWORD(id, text, fate)
#define ESA_COLOUR(text, code) text,
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_COLOUR
#undef ESA_KEYWORD
  };
  return colours.count(word) != 0;
}

bool IsReserved(const std::string& word) {
  static const std::set<std::string> reserved = {
#define ESA_KEYWORD(id, text, fate) std::string(#fate) == "Refused" ? text : "",
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
  };
  return !word.empty() && reserved.count(word) != 0;
}

bool IsRead(const std::string& word) {
  static const std::set<std::string> read = {
#define ESA_KEYWORD(id, text, fate) std::string(#fate) == "Read" ? text : "",
#include "esarad/reader/EsaradKeywords.inc"
#undef ESA_KEYWORD
  };
  return !word.empty() && read.count(word) != 0;
}

// A token of an ESARAD text, as the rewriters see it: [begin, end) of the text.
struct Token {
  enum Kind { kWord, kNumber, kQuoted, kOther } kind;
  std::size_t begin;
  std::size_t end;
};

bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsWordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The tokens of a text, its comments left out.
std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (text.compare(i, 2, "/*") == 0) {
      const std::size_t end = text.find("*/", i + 2);
      if (end != std::string::npos) {
        i = end + 2;
        continue;
      }
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '"') {
      std::size_t end = i + 1;
      while (end < text.size() && text[end] != '"' && text[end] != '\n' && text[end] != '\t')
        ++end;
      tokens.push_back({Token::kQuoted, i, std::min(end + 1, text.size())});
      i = end + 1;
    } else if (IsWordStart(c)) {
      std::size_t end = i;
      while (end < text.size() && IsWordPart(text[end])) ++end;
      tokens.push_back({Token::kWord, i, end});
      i = end;
    } else if (IsDigit(c) || (c == '.' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
      std::size_t end = i;
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end < text.size() && text[end] == '.') ++end;
      while (end < text.size() && IsDigit(text[end])) ++end;
      if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        std::size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (exponent < text.size() && IsDigit(text[exponent])) {
          end = exponent;
          while (end < text.size() && IsDigit(text[end])) ++end;
        }
      }
      tokens.push_back({Token::kNumber, i, end});
      i = end;
    } else {
      tokens.push_back({Token::kOther, i, i + 1});
      ++i;
    }
  }
  return tokens;
}

// The same decimal number in another form: its digits and a power of ten
// (0.85 as 085e-2, 12 as 12e0), which reads as the same double.
std::string OtherForm(const std::string& number) {
  std::string digits;
  int exponent = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < number.size() && number[i] != 'e' && number[i] != 'E'; ++i) {
    if (number[i] == '.') {
      point = true;
    } else {
      digits += number[i];
      if (point) --exponent;
    }
  }
  if (i < number.size()) exponent += std::stoi(number.substr(i + 1));
  return digits + "e" + std::to_string(exponent);
}

struct Rewrite {
  Rewrite(std::string what_, std::string text_, bool keepsMeaning_, bool alwaysNamed_ = false)
      : what(std::move(what_)),
        text(std::move(text_)),
        keepsMeaning(keepsMeaning_),
        alwaysNamed(alwaysNamed_) {}
  std::string what;
  std::string text;
  bool keepsMeaning;
  // Named even where the host holds the same model: what it adds is dropped.
  bool alwaysNamed = false;
  // A keyword's item left out: the host differs, or a warning or an error
  // names the keyword (the default taken in its place).
  std::string dropped;
  // For an item whose keyword takes a default: the text with the item given
  // that default. Left out, the item gives the same host as this text, and a
  // warning or an error that this text's import does not give names the
  // keyword.
  std::string givenDefault;
  // The default itself, as givenDefault gives it.
  std::string taken;
  // A number in a form the language does not take, at this line (from 1):
  // a warning or an error at the line, or just below it, says what was met.
  int numberLine = 0;
};

std::string Replaced(const std::string& text, std::size_t begin, std::size_t end,
                     const std::string& by) {
  return text.substr(0, begin) + by + text.substr(end);
}

// Every number in another form.
std::vector<Rewrite> NumberForms(const std::string& text) {
  std::string out = text;
  const std::vector<Token> tokens = Tokens(text);
  for (auto t = tokens.rbegin(); t != tokens.rend(); ++t)
    if (t->kind == Token::kNumber)
      out = Replaced(out, t->begin, t->end, OtherForm(text.substr(t->begin, t->end - t->begin)));
  if (out == text) return {};
  return {Rewrite("every number in another form", out, true)};
}

// The line (from 1) of a position of the text.
int LineOf(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
}

// The number forms the language reads as meant, each over every number of a
// text at once: a sign, a leading point (0.5 as .5), a trailing point (12 as
// 12.), exponents with e and E.
std::vector<Rewrite> MeantNumberForms(const std::string& text) {
  struct Form {
    const char* what;
    std::function<std::string(const std::string&)> of;  // empty: the number stays
  };
  const std::vector<Form> forms = {
      {"a sign before every number", [](const std::string& n) { return "+" + n; }},
      {"every number below 1 with a leading point",
       [](const std::string& n) { return n.rfind("0.", 0) == 0 ? n.substr(1) : std::string(); }},
      {"every whole number with a trailing point",
       [](const std::string& n) {
         return n.find_first_not_of("0123456789") == std::string::npos ? n + "." : std::string();
       }},
      {"every number with an e exponent", [](const std::string& n) { return OtherForm(n); }},
      {"every number with an E exponent",
       [](const std::string& n) {
         std::string other = OtherForm(n);
         other[other.find('e')] = 'E';
         return other;
       }},
  };
  const std::vector<Token> tokens = Tokens(text);
  std::vector<Rewrite> rewrites;
  for (const Form& form : forms) {
    std::string out = text;
    for (auto t = tokens.rbegin(); t != tokens.rend(); ++t) {
      if (t->kind != Token::kNumber) continue;
      const std::string other = form.of(text.substr(t->begin, t->end - t->begin));
      if (!other.empty()) out = Replaced(out, t->begin, t->end, other);
    }
    if (out != text) rewrites.push_back(Rewrite(form.what, out, true));
  }
  return rewrites;
}

// A number form the language does not take (only: 0 a d exponent, 1 a D
// exponent, 2 a decimal comma, 3 a unit after the number) in the first
// number of every field not met before in the walk (the keyword or name its
// value is given to).
std::vector<Rewrite> OtherNumberForms(const std::string& text, std::set<std::string>& met,
                                      std::size_t only) {
  struct Form {
    const char* what;
    std::function<std::string(const std::string&)> of;  // empty: not of this number
  };
  const auto exponent = [](const std::string& n, char letter) {
    std::string other = OtherForm(n);
    other[other.find('e')] = letter;
    return other;
  };
  const std::vector<Form> forms = {
      {"a d exponent", [&](const std::string& n) { return exponent(n, 'd'); }},
      {"a D exponent", [&](const std::string& n) { return exponent(n, 'D'); }},
      {"a decimal comma",
       [](const std::string& n) {
         const std::size_t point = n.find('.');
         if (point == std::string::npos || point + 1 >= n.size() ||
             n.find_first_of("eE") != std::string::npos)
           return std::string();
         return n.substr(0, point) + "," + n.substr(point + 1);
       }},
      {"a unit after", [](const std::string& n) { return n + "mm"; }},
  };
  const std::vector<Token> tokens = Tokens(text);
  std::vector<Rewrite> rewrites;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kNumber) continue;
    // The field: the word before the nearest "=" before the number.
    std::string field;
    for (std::size_t j = k; j-- > 1;) {
      if (tokens[j].kind == Token::kOther && text[tokens[j].begin] == '=' &&
          tokens[j - 1].kind == Token::kWord) {
        field = text.substr(tokens[j - 1].begin, tokens[j - 1].end - tokens[j - 1].begin);
        break;
      }
      if (tokens[j].kind == Token::kOther && text[tokens[j].begin] == ';') break;
    }
    // A statement of a reserved word is a syntax error already.
    if (IsReserved(field)) continue;
    if (Keywords().count(field) == 0) field = "a name";
    const std::string number = text.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
    {
      const Form& form = forms[only];
      const std::string other = form.of(number);
      if (other.empty() || !met.insert(field + "/" + form.what).second) continue;
      Rewrite rewrite{"the number " + number + " of " + field + " with " + form.what + " (" +
                          other + ")",
                      Replaced(text, tokens[k].begin, tokens[k].end, other), false};
      rewrite.numberLine = LineOf(text, tokens[k].begin);
      rewrites.push_back(rewrite);
    }
  }
  return rewrites;
}

// The value a shell made by the constructor takes for a keyword its list
// does not give, as the file would give it; empty for a keyword without one
// the file can spell (a bulk, a point that marks a cut of a shape given by
// points, which such a shape has only where it is given).
std::string DefaultOf(const std::string& keyword, const std::string& constructor) {
  static const std::map<std::string, std::string> kDefaults = {
      {"nodes1", "1"},      {"nodes2", "1"},       {"nodes3", "1"},      {"nodes4", "1"},
      {"angmax", "360"},    {"long_max", "360"},   {"lat_max", "90"},    {"lat_min", "-90"},
      {"angmin", "0"},      {"beta", "0"},         {"beta_max", "0"},    {"beta_min", "0"},
      {"flength", "0"},     {"gamma_max", "0"},    {"gamma_min", "0"},   {"height", "0"},
      {"hmax", "0"},        {"hmin", "0"},         {"long_min", "0"},    {"radius", "0"},
      {"rmax", "0"},        {"rmin", "0"},         {"semi_ang", "0"},    {"xmax", "0"},
      {"xmin", "0"},        {"ymax", "0"},         {"ymin", "0"},        {"thick", "0"},
      {"side1", "\"ACTIVE\""}, {"side2", "\"ACTIVE\""},
      {"opt1", "[0, 0, 0, 0, 0, 0, 0, 0]"}, {"opt2", "[0, 0, 0, 0, 0, 0, 0, 0]"},
      {"point1", "[0, 0, 0]"}, {"point2", "[0, 0, 0]"}, {"point3", "[0, 0, 0]"},
      {"point4", "[0, 0, 0]"}, {"point5", "[0, 0, 0]"}, {"point6", "[0, 0, 0]"}};
  static const std::set<std::string> kCutShapes = {"SHELL_CONE", "SHELL_CYLINDER", "SHELL_DISC",
                                                   "SHELL_PARABOLOID", "SHELL_SPHERE"};
  if (kCutShapes.count(constructor) != 0 && keyword.rfind("point", 0) == 0 && keyword >= "point4")
    return std::string();
  const auto found = kDefaults.find(keyword);
  return found == kDefaults.end() ? std::string() : found->second;
}

// The constructor whose list holds the token at k: the word before the
// nearest "(" that encloses it; empty when none does.
std::string ConstructorOf(const std::string& text, const std::vector<Token>& tokens, std::size_t k) {
  int depth = 0;
  for (std::size_t j = k; j-- > 0;) {
    if (tokens[j].kind != Token::kOther) continue;
    const char c = text[tokens[j].begin];
    if (c == ';') break;
    if (c == ')' || c == ']') ++depth;
    if ((c == '(' || c == '[') && depth-- == 0) {
      if (c == '(' && j > 0 && tokens[j - 1].kind == Token::kWord)
        return text.substr(tokens[j - 1].begin, tokens[j - 1].end - tokens[j - 1].begin);
      return std::string();
    }
  }
  return std::string();
}

// The first item "keyword = value" of every keyword that gives a value, not
// met before in the walk, left out of its list (a point both where it takes
// a default and where it marks a cut). An item of a shell keyword that takes
// a default is compared with the text that gives it that default.
std::vector<Rewrite> DroppedItems(const std::string& text, std::set<std::string>& met) {
  const std::vector<Token> tokens = Tokens(text);
  std::vector<Rewrite> rewrites;
  for (std::size_t k = 0; k + 1 < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kWord || text[tokens[k + 1].begin] != '=' || k == 0) continue;
    const char before = text[tokens[k - 1].begin];
    if (tokens[k - 1].kind != Token::kOther || (before != '(' && before != ',')) continue;
    const std::string word = text.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
    if (!IsRead(word)) continue;
    const std::string taken = DefaultOf(word, ConstructorOf(text, tokens, k));
    if (!met.insert(word + (taken.empty() ? "" : "/" + taken)).second) continue;
    // The value runs to the next "," or ")" outside brackets.
    int depth = 0;
    std::size_t j = k + 2;
    for (; j < tokens.size(); ++j) {
      const char c = text[tokens[j].begin];
      if (tokens[j].kind != Token::kOther) continue;
      if (c == '[' || c == '(') ++depth;
      if ((c == ']' || c == ')') && depth-- == 0) break;
      if (c == ',' && depth == 0) break;
    }
    if (j == tokens.size()) continue;
    const bool comma = text[tokens[j].begin] == ',';
    std::size_t begin = tokens[k].begin;
    std::size_t end = tokens[j].begin + (comma ? 1 : 0);
    if (!comma && before == ',') begin = tokens[k - 1].begin;  // the last item: its comma goes
    if (!comma && before == '(') continue;                     // the only item: the list stays
    Rewrite rewrite{"the item " + word + " at line " + std::to_string(LineOf(text, begin)) +
                        " left out",
                    Replaced(text, begin, end, ""), false};
    rewrite.dropped = word;
    if (!taken.empty() && j > k + 2) {
      rewrite.taken = taken;
      rewrite.givenDefault = Replaced(text, tokens[k + 2].begin, tokens[j - 1].end, taken);
    }
    rewrites.push_back(rewrite);
  }
  return rewrites;
}

// The bracketed lists: for each the positions of its brackets and top-level
// commas, and the word before its "=" (what the list gives).
struct List {
  std::string key;
  std::size_t open;
  std::vector<std::size_t> commas;
  std::size_t close;
};

std::vector<List> Lists(const std::string& text) {
  const std::vector<Token> tokens = Tokens(text);
  std::vector<List> lists;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kOther || text[tokens[k].begin] != '[') continue;
    List list{"", tokens[k].begin, {}, 0};
    if (k >= 2 && text[tokens[k - 1].begin] == '=' && tokens[k - 2].kind == Token::kWord)
      list.key = text.substr(tokens[k - 2].begin, tokens[k - 2].end - tokens[k - 2].begin);
    int depth = 0;
    std::size_t j = k + 1;
    for (; j < tokens.size(); ++j) {
      const char c = text[tokens[j].begin];
      if (tokens[j].kind != Token::kOther) continue;
      if (c == '[' || c == '(') ++depth;
      if ((c == ']' || c == ')') && depth-- == 0) break;
      if (c == ',' && depth == 0) list.commas.push_back(tokens[j].begin);
    }
    if (j == tokens.size()) continue;
    list.close = tokens[j].begin;
    lists.push_back(list);
  }
  return lists;
}

// Each list of a kind not met before (by the name it is given to and its
// length, over the whole walk) shortened, lengthened and without its first
// value.
std::vector<Rewrite> ListRewrites(const std::string& text, std::set<std::string>& met) {
  std::vector<Rewrite> rewrites;
  for (const List& list : Lists(text)) {
    // Lists given to a name of the file (a declaration's) are one kind by
    // their length.
    const std::string kind = (Keywords().count(list.key) != 0 ? list.key : std::string("a name")) +
                             "/" + std::to_string(list.commas.size() + 1);
    if (!met.insert(kind).second) continue;
    const std::string where = "the list of " + list.key + " at " + std::to_string(list.open);
    rewrites.push_back(
        Rewrite(where + " lengthened", Replaced(text, list.close, list.close, ", 0"), false, true));
    if (list.commas.empty()) continue;
    rewrites.push_back(
        Rewrite(where + " shortened", Replaced(text, list.commas.back(), list.close, ""), false));
    rewrites.push_back(Rewrite(where + " without its first value",
                               Replaced(text, list.open + 1, list.commas.front() + 1, ""), false));
  }
  return rewrites;
}

// The first declaration of each type (a type keyword that begins a
// statement, through its ";") made twice.
std::vector<Rewrite> DoubledDeclarations(const std::string& text) {
  static const std::set<std::string> kTypes = {"INTEGER", "REAL", "POINT", "BULK", "OPTICAL",
                                               "SHELL"};
  const std::vector<Token> tokens = Tokens(text);
  std::set<std::string> done;
  std::vector<Rewrite> rewrites;
  for (std::size_t k = 1; k < tokens.size(); ++k) {
    if (tokens[k].kind != Token::kWord || text[tokens[k - 1].begin] != ';') continue;
    const std::string word = text.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
    if (kTypes.count(word) == 0 || !done.insert(word).second) continue;
    std::size_t j = k;
    while (j < tokens.size() && text[tokens[j].begin] != ';') ++j;
    if (j == tokens.size()) continue;
    const std::string statement = text.substr(tokens[k].begin, tokens[j].end - tokens[k].begin);
    rewrites.push_back(Rewrite("a " + word + " declaration made twice",
                               Replaced(text, tokens[j].end, tokens[j].end, "\n" + statement),
                               false));
  }
  return rewrites;
}

// The first place of each keyword not met before in the walk, in the other
// case (REAL as real, side1 as SIDE1, "ACTIVE" as "active").
std::vector<Rewrite> KeywordCases(const std::string& text, std::set<std::string>& met) {
  std::vector<Rewrite> rewrites;
  for (const Token& token : Tokens(text)) {
    if (token.kind != Token::kWord && token.kind != Token::kQuoted) continue;
    const std::string word = text.substr(token.begin, token.end - token.begin);
    if (Keywords().count(word) == 0) continue;
    // The colours are one token of the grammar, and a reserved word is a
    // name in the other case: one of each stands for all.
    const std::string kind = token.kind == Token::kQuoted && IsColour(word) ? "colour"
                             : IsReserved(word)                            ? "reserved"
                                                                           : word;
    if (!met.insert(kind).second) continue;
    const bool hasLower = std::any_of(word.begin(), word.end(), [](char c) {
      return std::islower(static_cast<unsigned char>(c)) != 0;
    });
    std::string other = word;
    for (char& c : other)
      c = static_cast<char>(hasLower ? std::toupper(static_cast<unsigned char>(c))
                                     : std::tolower(static_cast<unsigned char>(c)));
    if (other == word) continue;
    rewrites.push_back(
        Rewrite("keyword " + word + " as " + other, Replaced(text, token.begin, token.end, other), false));
  }
  return rewrites;
}

std::vector<std::string> Fixtures() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kData))
    if (entry.is_regular_file() && entry.path().extension() == ".esa")
      files.push_back(entry.path().string());
  std::sort(files.begin(), files.end());
  return files;
}

// What an import said of its file, each message without its place, in
// order, with its closing line.
std::vector<std::string> Said(const EsaradImport& import) {
  std::vector<std::string> said;
  std::istringstream in(import.outcome.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(import.path + ":", 0) == 0) {
      const std::size_t text = line.find(": ", import.path.size() + 1);
      said.push_back(text == std::string::npos ? line : line.substr(text + 2));
    } else if (line.find(import.path) != std::string::npos) {
      said.push_back(line.substr(0, line.find(import.path)));  // the file named without a line
    }
  }
  said.push_back(vornhost_test::ClosingLineOf(import.outcome.out));
  return said;
}

// The warnings and errors of an import, each with its line (0 for none).
std::vector<std::pair<int, std::string>> Problems(const EsaradImport& import) {
  std::vector<std::pair<int, std::string>> problems;
  std::istringstream in(import.outcome.out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(import.path + ":", 0) != 0) continue;
    const std::size_t text = line.find(": ", import.path.size() + 1);
    if (text == std::string::npos) continue;
    const std::string message = line.substr(text + 2);
    if (message.find("Warning") == std::string::npos && message.find("Error") == std::string::npos)
      continue;
    const std::string place = line.substr(import.path.size() + 1, text - import.path.size() - 1);
    problems.emplace_back(std::atoi(place.c_str()), message);
  }
  return problems;
}

bool IsNameCharacter(char c) { return IsWordPart(c); }

// True when a warning or an error of the import that the other does not give
// names the keyword as a word of its own.
bool NamesAnew(const EsaradImport& import, const EsaradImport& other, const std::string& keyword) {
  std::vector<std::string> before;
  for (const auto& problem : Problems(other)) before.push_back(problem.second);
  for (const auto& problem : Problems(import)) {
    const std::string& message = problem.second;
    if (std::find(before.begin(), before.end(), message) != before.end()) continue;
    for (std::size_t at = message.find(keyword); at != std::string::npos;
         at = message.find(keyword, at + 1)) {
      const std::size_t end = at + keyword.size();
      if ((at == 0 || !IsNameCharacter(message[at - 1])) &&
          (end >= message.size() || !IsNameCharacter(message[end])))
        return true;
    }
  }
  return false;
}

// True when the import gives a warning or an error at the line, or at one of
// the three below it (the end of the statement), that the other does not.
bool SaysAnewNear(const EsaradImport& import, const EsaradImport& other, int line) {
  const std::vector<std::pair<int, std::string>> before = Problems(other);
  for (const auto& problem : Problems(import)) {
    if (problem.first < line || problem.first > line + 3) continue;
    if (std::find(before.begin(), before.end(), problem) == before.end()) return true;
  }
  return false;
}

class EsaradRewritesTest : public vornhost_test::RadiationImportTest,
                           public ::testing::WithParamInterface<bool> {
 protected:
  bool Inches() const { return GetParam(); }

  // Imports the fixtures and their rewrites and checks each rewrite against
  // its fixture's import. Each rewrite is imported in one host, the hosts
  // taking the rewrites in turn (metric, English, metric, ...): every rewrite
  // runs once and both hosts get rewrites of every family.
  void Check(const std::function<std::vector<Rewrite>(const std::string&)>& rewriter) {
    // The texts to import: each fixture, then its rewrites, each rewrite with
    // the index of its fixture's text.
    std::vector<std::string> texts;
    std::vector<std::string> files;
    std::vector<Rewrite> rewrites;
    std::vector<std::size_t> of;     // per text: its fixture's text
    std::vector<int> rewriteOf;      // per text: its rewrite, -1 for a fixture or a base
    std::vector<std::size_t> baseOf;  // per rewrite: the text its item's default gives
    const std::vector<std::string> fixtures = Fixtures();
    ASSERT_GE(fixtures.size(), 10u);
    std::size_t turn = 0;  // every rewrite made, in both hosts alike
    for (const std::string& file : fixtures) {
      const std::string text = ReadFile(file);
      const std::size_t original = texts.size();
      texts.push_back(text);
      files.push_back(file);
      of.push_back(original);
      rewriteOf.push_back(-1);
      for (Rewrite& rewrite : rewriter(text)) {
        if (turn++ % 2 != (Inches() ? 1u : 0u)) continue;
        texts.push_back(rewrite.text);
        files.push_back(file);
        of.push_back(original);
        rewriteOf.push_back(static_cast<int>(rewrites.size()));
        baseOf.push_back(rewrite.givenDefault.empty() ? 0 : texts.size());
        if (!rewrite.givenDefault.empty()) {
          texts.push_back(rewrite.givenDefault);
          files.push_back(file);
          of.push_back(original);
          rewriteOf.push_back(-1);
        }
        rewrites.push_back(std::move(rewrite));
      }
      if (texts.size() == original + 1) {  // no rewrite of it in this host
        texts.pop_back();
        files.pop_back();
        of.pop_back();
        rewriteOf.pop_back();
      }
    }
    ASSERT_GT(rewrites.size(), 0u);
    const std::vector<EsaradImport> imports =
        vornhost_test::ImportEsaradTexts(dir_, texts, Inches());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      if (rewriteOf[k] < 0) continue;
      const Rewrite& rewrite = rewrites[static_cast<std::size_t>(rewriteOf[k])];
      const EsaradImport& original = imports[of[k]];
      const EsaradImport& rewritten = imports[k];
      SCOPED_TRACE(files[k] + ": " + rewrite.what);
      // No crash, no sanitizer report: the import ended and said how.
      EXPECT_LT(rewritten.outcome.status, 2) << rewritten.outcome.err;
      const std::string closing = vornhost_test::ClosingLineOf(rewritten.outcome.out);
      const std::size_t base = baseOf[static_cast<std::size_t>(rewriteOf[k])];
      if (base != 0) {
        // Left out, the item takes its default: the host of the text that
        // gives the default, and a warning that names the keyword.
        const EsaradImport& given = imports[base];
        EXPECT_TRUE(given.model == rewritten.model)
            << "not the host " << rewrite.dropped << " = " << rewrite.taken
            << " gives:\n" << rewritten.outcome.out;
        EXPECT_TRUE(NamesAnew(rewritten, given, rewrite.dropped))
            << "the default of " << rewrite.dropped << " is not named:\n"
            << rewritten.outcome.out;
      } else if (!rewrite.dropped.empty()) {
        EXPECT_TRUE(original.model != rewritten.model || NamesAnew(rewritten, original, rewrite.dropped))
            << "the same model, and no warning names " << rewrite.dropped << ":\n"
            << rewritten.outcome.out;
      } else if (rewrite.numberLine > 0) {
        EXPECT_TRUE(SaysAnewNear(rewritten, original, rewrite.numberLine))
            << "read without a word:\n"
            << rewritten.outcome.out;
      } else if (rewrite.keepsMeaning) {
        EXPECT_TRUE(original.model == rewritten.model) << "another model";
        EXPECT_EQ(vornhost_test::ClosingLineOf(original.outcome.out), closing);
      } else if (rewrite.alwaysNamed || original.model != rewritten.model) {
        // Named: the import says something the fixture's does not.
        EXPECT_TRUE(Said(rewritten) != Said(original))
            << "another model, and nothing more said:\n"
            << rewritten.outcome.out;
      }
    }
  }
};

TEST_P(EsaradRewritesTest, NumbersInAnotherFormKeepTheModel) { Check(NumberForms); }

TEST_P(EsaradRewritesTest, NumberFormsOfTheLanguageKeepTheModel) { Check(MeantNumberForms); }

// One test a form, each in its own time.
TEST_P(EsaradRewritesTest, NumbersWithADExponentAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return OtherNumberForms(text, met, 0); });
}

TEST_P(EsaradRewritesTest, NumbersWithACapitalDExponentAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return OtherNumberForms(text, met, 1); });
}

TEST_P(EsaradRewritesTest, NumbersWithADecimalCommaAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return OtherNumberForms(text, met, 2); });
}

TEST_P(EsaradRewritesTest, NumbersWithAUnitAfterThemAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return OtherNumberForms(text, met, 3); });
}

TEST_P(EsaradRewritesTest, KeywordsLeftOutChangeTheModelOrAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return DroppedItems(text, met); });
}

TEST_P(EsaradRewritesTest, ListsOfAnotherLengthAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return ListRewrites(text, met); });
}

TEST_P(EsaradRewritesTest, DeclarationsMadeTwiceAreNamed) { Check(DoubledDeclarations); }

TEST_P(EsaradRewritesTest, KeywordsInTheOtherCaseAreNamed) {
  std::set<std::string> met;
  Check([&met](const std::string& text) { return KeywordCases(text, met); });
}

INSTANTIATE_TEST_SUITE_P(Hosts, EsaradRewritesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
