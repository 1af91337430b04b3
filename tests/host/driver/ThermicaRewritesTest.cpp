// Structural rewrites of every Thermica fixture under tests/data/thermica
// (found by walking the folder), imported through vornhost. Each rewrite is
// imported once, in the metric or the English host in turn, and compared with
// the fixture's own import in that host:
// - a rewrite that keeps the meaning (every keyword in lower case, every
//   number in another form the format takes) gives the same host and the
//   same closing line;
// - a parameter deleted, a value of a tuple deleted, a tuple lengthened by
//   one value give another host, or the import names it: it says something
//   the fixture's import does not, or that import named the keyword (or the
//   whole primitive) in its object already;
// - an object copied under its own id is named;
// - an object's or a shape's name at the format's limits (the longest the
//   format takes, none, one character) arrives as the host holds it, the
//   rest of the host unchanged, a name cut to the host's length named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/ThermicaTokens.h"
#include "thermica/reader/ThermicaScanner.h"

namespace {

using vornhost_test::AtParameter;
using vornhost_test::Fixture;
using vornhost_test::Job;
using vornhost_test::ScratchDirectory;
using vornhost_test::Token;
using vornhost_test::ValueEnd;

const std::string kData = std::string(BRENN_TEST_DATA) + "/thermica";
const char* const kClean = "No errors found";
// The longest object name and shape name the format takes, and the host's
// longest collector name.
constexpr std::size_t kLongestObjectName = 511;
constexpr std::size_t kLongestShapeName = 255;
constexpr std::size_t kHostName = 127;

bool IsKeyword(const std::string& word) {
  static const std::vector<Brenn::Thmk::KeywordSpelling> table = Brenn::Thmk::KeywordTable();
  for (const auto& keyword : table)
    if (word == keyword.text) return true;
  return false;
}

enum class Family {
  kForms,
  kCopies,
  kParameters,
  kValues,
  kLengths,
  kNames,
  kMaterialForms,
  kWrongForms
};

const char* FamilyName(Family family) {
  switch (family) {
    case Family::kForms:
      return "Forms";
    case Family::kCopies:
      return "Copies";
    case Family::kParameters:
      return "Parameters";
    case Family::kValues:
      return "Values";
    case Family::kLengths:
      return "Lengths";
    case Family::kNames:
      return "Names";
    case Family::kMaterialForms:
      return "MaterialForms";
    case Family::kWrongForms:
      return "WrongForms";
  }
  return "";
}

enum class Meaning {
  kSame,            // the same host and closing line
  kChangedOrNamed,  // another host, or named
  kCopied,          // named as an object read twice
  kRenamed,         // the same host but for the object's collector names
  kLinesNamed,      // each line of namedLines named in the log
  kNamedAtLine      // a message at its line that the fixture's import lacks
};

struct Rewrite {
  std::string what;
  std::string text;
  Meaning meaning = Meaning::kSame;
  int line = 0;            // the line it touches
  int objectLine = 0;      // the header line of its object (0 before the first)
  int nextObjectLine = 0;  // the header line of the object after it (0: none)
  std::string keyword;     // the keyword whose value it touches
  // kRenamed: what the object's collectors are named from, and whether the
  // name the object's primitives get is longer than the host's.
  std::string namePrefix;
  bool cut = false;
  // A companion file (by name) rewritten in place of the fixture's, and the
  // lines of it that the import must name.
  std::string companion;
  std::string companionText;
  std::vector<int> namedLines;
};

// The line (1 and up) of a place in the text.
int LineOf(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
}

bool IsNumber(const Token& t) { return t.word.empty() && t.single == 0; }

// The header lines of the objects: where each "<" at the start of a line
// stands, and the tokens that the object's name spans (after its ">" up to
// the end of the line).
struct Headers {
  std::vector<std::size_t> starts;  // token index of each "<"
  std::vector<bool> inName;         // per token
  std::vector<int> objectLine;      // per token: its object's header line
  std::vector<int> nextObjectLine;  // per token: the next object's, 0 for none
};

Headers HeadersOf(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  Headers h;
  h.inName.assign(t.size(), false);
  h.objectLine.assign(t.size(), 0);
  int object = 0;
  std::size_t lineEnd = 0;
  bool afterPath = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i].single == '<' && (t[i].begin == 0 || fixture.text[t[i].begin - 1] == '\n')) {
      h.starts.push_back(i);
      object = LineOf(fixture.text, t[i].begin);
      lineEnd = fixture.text.find('\n', t[i].begin);
      afterPath = false;
    }
    if (t[i].begin < lineEnd) {
      h.inName[i] = afterPath;
      if (t[i].single == '>') afterPath = true;
    }
    h.objectLine[i] = object;
  }
  h.nextObjectLine.assign(t.size(), 0);
  int next = 0;
  for (std::size_t i = t.size(); i-- > 0;) {
    h.nextObjectLine[i] = next;
    if (!h.starts.empty() && std::find(h.starts.begin(), h.starts.end(), i) != h.starts.end())
      next = LineOf(fixture.text, t[i].begin);
  }
  return h;
}

// The text with each token outside the objects' names for which change gives
// another text replaced by it.
template <typename Change>
std::string Rewritten(const Fixture& fixture, Change change) {
  const Headers headers = HeadersOf(fixture);
  std::string text;
  std::size_t at = 0;
  for (std::size_t i = 0; i < fixture.tokens.size(); ++i) {
    const Token& t = fixture.tokens[i];
    if (headers.inName[i]) continue;
    const std::string written = fixture.text.substr(t.begin, t.end - t.begin);
    const std::string changed = change(fixture, i, written);
    if (changed == written) continue;
    text += fixture.text.substr(at, t.begin - at) + changed;
    at = t.end;
  }
  return text + fixture.text.substr(at);
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// ---- Rewrites that keep the meaning

std::vector<Rewrite> KeywordRewrites(const Fixture& fixture) {
  Rewrite r;
  r.what = "every keyword in lower case";
  r.text = Rewritten(fixture, [](const Fixture& f, std::size_t i, const std::string& written) {
    const Token& t = f.tokens[i];
    return !t.word.empty() && IsKeyword(t.word) ? Lower(written) : written;
  });
  return {r};
}

// Whether a number may take a sign in front: a "+" after a name character
// would join the name.
bool SignMayLead(const Fixture& f, std::size_t i) {
  const std::size_t at = f.tokens[i].begin;
  return at == 0 || !vornhost_test::NameChar(f.text[at - 1]);
}

// The forms of a number the scanner reads as the same value.
struct NumberForm {
  const char* what;
  std::string (*form)(const std::string& number, bool signMayLead);
};

bool Signed(const std::string& n) { return !n.empty() && (n[0] == '-' || n[0] == '+'); }
bool HasExponent(const std::string& n) { return n.find_first_of("eE") != std::string::npos; }
bool HasPoint(const std::string& n) { return n.find('.') != std::string::npos; }

const NumberForm kNumberForms[] = {
    {"every number with an exponent",
     [](const std::string& n, bool) { return HasExponent(n) ? n : n + "e0"; }},
    {"every number with a signed upper-case exponent",
     [](const std::string& n, bool) { return HasExponent(n) ? n : n + "E+00"; }},
    {"every unsigned number with a leading +",
     [](const std::string& n, bool lead) { return Signed(n) || !lead ? n : "+" + n; }},
    {"every number with a leading zero",
     [](const std::string& n, bool) {
       const std::size_t digits = Signed(n) ? 1 : 0;
       return n.substr(0, digits) + "0" + n.substr(digits);
     }},
    {"every number with a trailing zero",
     [](const std::string& n, bool) {
       if (HasExponent(n)) return n;
       return HasPoint(n) ? n + "0" : n + ".0";
     }},
    {"every number without digits before its point",
     [](const std::string& n, bool) {
       const std::size_t digits = Signed(n) ? 1 : 0;
       return n.compare(digits, 2, "0.") == 0 ? n.substr(0, digits) + n.substr(digits + 1) : n;
     }},
    {"every unsigned whole number without digits after its point",
     [](const std::string& n, bool) {
       // "12." is a number; "-12." is -12 and a "." (the format's rule).
       return Signed(n) || HasPoint(n) || HasExponent(n) ? n : n + ".";
     }},
    {"every whole number as digits, a point and an exponent",
     [](const std::string& n, bool) { return HasPoint(n) || HasExponent(n) ? n : n + ".e0"; }},
    {"every number as its digits and a power of ten",
     [](const std::string& n, bool) {
       if (HasExponent(n) || !HasPoint(n)) return n;
       const std::size_t point = n.find('.');
       const std::size_t places = n.size() - point - 1;
       return n.substr(0, point) + n.substr(point + 1) + "e-" + std::to_string(places);
     }},
};

std::vector<Rewrite> NumberRewrites(const Fixture& fixture) {
  std::vector<Rewrite> rewrites;
  for (const NumberForm& form : kNumberForms) {
    Rewrite r;
    r.what = form.what;
    r.text =
        Rewritten(fixture, [&form](const Fixture& f, std::size_t i, const std::string& written) {
          return IsNumber(f.tokens[i]) ? form.form(written, SignMayLead(f, i)) : written;
        });
    if (r.text != fixture.text) rewrites.push_back(r);
  }
  return rewrites;
}

// The numbers of a materials file in a form, the same table as the
// geometry's; and in forms the format does not read, each named at its line.
struct WrongForm {
  const char* what;
  std::string (*form)(const std::string& number);
};

const WrongForm kWrongForms[] = {
    {"every value with a Fortran D exponent",
     [](const std::string& n) {
       std::string d = n;
       const std::size_t e = d.find_first_of("eE");
       return e == std::string::npos ? d + "D0" : d.replace(e, 1, "D");
     }},
    {"every value with a decimal comma",
     [](const std::string& n) {
       std::string c = n;
       const std::size_t point = c.find('.');
       return point == std::string::npos ? c + ",0" : c.replace(point, 1, ",");
     }},
    {"every value with text joined to its digits", [](const std::string& n) { return n + "x"; }},
    {"every value followed by words", [](const std::string& n) { return n + " W/m/K"; }},
};

// The value lines (1 and up) of a materials file that the reader takes: in
// each block of 20 lines after the header, lines 5, 7 to 10 and 18 to 20.
std::vector<int> MaterialValueLines(const std::vector<std::string>& lines) {
  std::vector<int> values;
  if (lines.size() < 2) return values;
  const int comments = std::atoi(lines[1].c_str());
  for (std::size_t block = 2 + static_cast<std::size_t>(comments); block + 20 <= lines.size();
       block += 20)
    for (const int at : {5, 7, 8, 9, 10, 18, 19, 20})
      values.push_back(static_cast<int>(block) + at);
  return values;
}

std::vector<Rewrite> MaterialRewrites(const Fixture& fixture) {
  std::vector<Rewrite> rewrites;
  // The materials file the fixture names, if any.
  const std::string path = vornhost_test::MaterialsFileOf(fixture.path, fixture.tokens);
  if (path.empty()) return rewrites;
  const std::string name = std::filesystem::path(path).filename().string();
  std::vector<std::string> lines;
  {
    std::istringstream in(vornhost_test::ReadFile(path));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  const std::vector<int> values = MaterialValueLines(lines);
  const auto rewritten = [&](auto form) {
    std::vector<std::string> changed = lines;
    for (const int line : values) {
      std::string& text = changed[static_cast<std::size_t>(line - 1)];
      const std::size_t first = text.find_first_not_of(" \t");
      const std::size_t last = text.find_last_not_of(" \t\r");
      if (first == std::string::npos) continue;
      text = form(text.substr(first, last - first + 1));
    }
    std::string text;
    for (const std::string& line : changed) text += line + "\n";
    return text;
  };
  for (const NumberForm& form : kNumberForms) {
    Rewrite r;
    r.what = name + ": " + form.what;
    r.companion = name;
    r.companionText = rewritten([&form](const std::string& n) { return form.form(n, true); });
    r.text = fixture.text;
    r.meaning = Meaning::kSame;
    rewrites.push_back(r);
  }
  for (const WrongForm& form : kWrongForms) {
    Rewrite r;
    r.what = name + ": " + form.what;
    r.companion = name;
    r.companionText = rewritten(form.form);
    r.text = fixture.text;
    r.meaning = Meaning::kLinesNamed;
    r.namedLines = values;
    rewrites.push_back(r);
  }
  return rewrites;
}

// The first number of each keyword's first value in the geometry file, in a
// form the format does not read (the forms in turn over the keywords): the
// import names its line.
std::vector<Rewrite> WrongFormRewrites(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  const Headers headers = HeadersOf(fixture);
  std::set<std::string> met;
  std::vector<Rewrite> rewrites;
  std::string keyword;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // The keyword whose value a number is: that of the parameter, the point
    // definition or the facet it stands in (none in an id path).
    if (t[i].single == '<') keyword.clear();
    if (!t[i].word.empty())
      keyword = AtParameter(t, i) || t[i].word == "POINT" || t[i].word == "FACET" ? t[i].word : "";
    if (!IsNumber(t[i]) || headers.inName[i] || keyword.empty()) continue;
    if (!met.insert(keyword).second) continue;
    const WrongForm& form = kWrongForms[rewrites.size() % 3];
    const std::string written = fixture.text.substr(t[i].begin, t[i].end - t[i].begin);
    Rewrite r;
    r.keyword = keyword;
    r.line = LineOf(fixture.text, t[i].begin);
    r.objectLine = headers.objectLine[i];
    r.nextObjectLine = headers.nextObjectLine[i];
    r.what = "line " + std::to_string(r.line) + ": " + keyword + "'s " + written + " as " +
             form.form(written);
    r.text = fixture.text.substr(0, t[i].begin) + form.form(written) + fixture.text.substr(t[i].end);
    r.meaning = Meaning::kNamedAtLine;
    rewrites.push_back(r);
  }
  return rewrites;
}

// ---- Rewrites that change the meaning

// Each object copied under its own id, after itself.
std::vector<Rewrite> CopyRewrites(const Fixture& fixture) {
  const Headers headers = HeadersOf(fixture);
  std::size_t end = fixture.text.size();
  for (const Token& token : fixture.tokens)
    if (token.word == "$END") end = std::min(end, token.begin);
  std::vector<Rewrite> rewrites;
  for (std::size_t k = 0; k < headers.starts.size(); ++k) {
    const std::size_t start = fixture.tokens[headers.starts[k]].begin;
    const std::size_t stop =
        k + 1 < headers.starts.size() ? fixture.tokens[headers.starts[k + 1]].begin : end;
    Rewrite r;
    r.what = "object " + std::to_string(k + 1) + " copied under its own id";
    r.text = fixture.text;
    r.text.insert(stop, r.text.substr(start, stop - start));
    r.meaning = Meaning::kCopied;
    rewrites.push_back(r);
  }
  return rewrites;
}

// Each parameter (a keyword, "=" and its value) deleted.
std::vector<Rewrite> ParameterRewrites(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  const Headers headers = HeadersOf(fixture);
  std::vector<Rewrite> rewrites;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (headers.inName[i] || !AtParameter(t, i)) continue;
    const std::size_t end = ValueEnd(t, i + 2);
    const std::size_t to = end < t.size() ? t[end].begin : fixture.text.size();
    Rewrite r;
    r.keyword = t[i].word;
    r.line = LineOf(fixture.text, t[i].begin);
    r.objectLine = headers.objectLine[i];
    r.nextObjectLine = headers.nextObjectLine[i];
    r.what = "line " + std::to_string(r.line) + ": \"" +
             fixture.text.substr(t[i].begin, t[end - 1].end - t[i].begin) + "\" deleted";
    r.text = fixture.text.substr(0, t[i].begin) + fixture.text.substr(to);
    r.meaning = Meaning::kChangedOrNamed;
    rewrites.push_back(r);
  }
  return rewrites;
}

// The tuples of the text: the keyword they are given to ("POINT", "FACET"
// for a definition's and a facet's), the places of their "(", commas and ")".
struct Tuple {
  std::string keyword;
  std::size_t open;  // token index
  std::vector<std::size_t> values;
  std::size_t close;
};

std::vector<Tuple> TuplesOf(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  std::vector<Tuple> tuples;
  std::string facet;  // the keyword of a facet's corners
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].word.empty()) facet = t[i].word == "FACET" ? "FACET" : "";
    if (t[i].single != '(') continue;
    Tuple tuple{"", i, {}, i};
    if (i >= 2 && t[i - 1].single == '=') tuple.keyword = t[i - 2].word;
    if (i >= 3 && t[i - 3].word == "POINT") tuple.keyword = "POINT";
    if (tuple.keyword.empty()) tuple.keyword = facet;
    std::size_t j = i + 1;
    for (; j < t.size() && t[j].single != ')'; ++j)
      if (IsNumber(t[j])) tuple.values.push_back(j);
    if (j == t.size() || tuple.keyword.empty()) continue;
    tuple.close = j;
    tuples.push_back(tuple);
  }
  return tuples;
}

// The kind of a tuple (its keyword and its length), once per fixture: each
// value of the first tuple of each kind deleted.
std::vector<Rewrite> ValueRewrites(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  const Headers headers = HeadersOf(fixture);
  std::set<std::string> met;
  std::vector<Rewrite> rewrites;
  for (const Tuple& tuple : TuplesOf(fixture)) {
    const std::size_t n = tuple.values.size();
    if (n == 0 || !met.insert(tuple.keyword + "/" + std::to_string(n)).second) continue;
    const std::string written =
        fixture.text.substr(t[tuple.open].begin, t[tuple.close].end - t[tuple.open].begin);
    for (std::size_t k = 0; k < n; ++k) {
      // The value with the comma before it (after it for the first).
      std::size_t from = t[tuple.values[k]].begin;
      std::size_t to = t[tuple.values[k]].end;
      if (k > 0) {
        from = t[tuple.values[k] - 1].begin;
      } else if (n > 1) {
        to = t[tuple.values[k] + 2].begin;
      }
      Rewrite r;
      r.keyword = tuple.keyword;
      r.line = LineOf(fixture.text, from);
      r.objectLine = headers.objectLine[tuple.open];
      r.nextObjectLine = headers.nextObjectLine[tuple.open];
      r.what = "line " + std::to_string(r.line) + ": value " + std::to_string(k + 1) + " of " +
               tuple.keyword + " " + written + " deleted";
      r.text = fixture.text.substr(0, from) + fixture.text.substr(to);
      // One value of a surface's two sides stands for both: a pair of equal
      // values without one says the same.
      const auto value = [&](std::size_t v) {
        return fixture.text.substr(t[tuple.values[v]].begin,
                                   t[tuple.values[v]].end - t[tuple.values[v]].begin);
      };
      const bool twoSides = tuple.keyword == "ALPHA" || tuple.keyword == "EPSILON" ||
                            tuple.keyword == "SPECA" || tuple.keyword == "SPECE";
      r.meaning =
          twoSides && n == 2 && value(0) == value(1) ? Meaning::kSame : Meaning::kChangedOrNamed;
      rewrites.push_back(r);
    }
  }
  return rewrites;
}

// The first tuple of each kind lengthened by one value, 2 (a value that is
// no default).
std::vector<Rewrite> LengthRewrites(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  const Headers headers = HeadersOf(fixture);
  std::set<std::string> met;
  std::vector<Rewrite> rewrites;
  for (const Tuple& tuple : TuplesOf(fixture)) {
    const std::size_t n = tuple.values.size();
    if (n == 0 || !met.insert(tuple.keyword + "/" + std::to_string(n)).second) continue;
    const std::size_t at = t[tuple.close].begin;
    Rewrite r;
    r.keyword = tuple.keyword;
    r.line = LineOf(fixture.text, at);
    r.objectLine = headers.objectLine[tuple.open];
    r.nextObjectLine = headers.nextObjectLine[tuple.open];
    r.what = "line " + std::to_string(r.line) + ": " + tuple.keyword + " " +
             fixture.text.substr(t[tuple.open].begin, t[tuple.close].end - t[tuple.open].begin) +
             " lengthened by a value";
    r.text = fixture.text.substr(0, at) + ",2" + fixture.text.substr(at);
    r.meaning = Meaning::kChangedOrNamed;
    rewrites.push_back(r);
  }
  return rewrites;
}

// Each object's name, or its first shape's, at one of the format's limits, in
// turn: the longest object name, no object name, an object name of one
// character, the longest shape name.
std::vector<Rewrite> NameRewrites(const Fixture& fixture) {
  const std::vector<Token>& t = fixture.tokens;
  const Headers headers = HeadersOf(fixture);
  std::vector<Rewrite> rewrites;
  for (std::size_t k = 0; k < headers.starts.size(); ++k) {
    std::size_t close = headers.starts[k];
    while (t[close].single != '>') ++close;
    const std::size_t lineEnd = fixture.text.find('\n', t[close].end);
    // The id path text of the object's collector names: "2-1-" for <2,1>.
    std::string ids;
    for (std::size_t i = headers.starts[k] + 1; i < close; ++i)
      if (IsNumber(t[i])) ids += fixture.text.substr(t[i].begin, t[i].end - t[i].begin) + "-";
    const std::size_t nameFrom = t[close].end;
    Rewrite r;
    r.meaning = Meaning::kRenamed;
    r.line = LineOf(fixture.text, nameFrom);
    r.objectLine = r.line;
    std::string name;
    switch (k % 4) {
      case 0:
        name = std::string(kLongestObjectName, 'n');
        r.what = "object " + std::to_string(k + 1) + " named with the longest name";
        r.namePrefix = name.substr(0, kHostName);
        r.cut = true;
        break;
      case 1:
        r.what = "object " + std::to_string(k + 1) + " without a name";
        r.namePrefix = "None-" + ids;
        break;
      case 2:
        name = "Q";
        r.what = "object " + std::to_string(k + 1) + " named with one character";
        r.namePrefix = "Q-" + ids;
        break;
      default: {
        // The first shape's name after its "/", when the object has one.
        std::size_t slash = close;
        const std::size_t objectEnd =
            k + 1 < headers.starts.size() ? headers.starts[k + 1] : t.size();
        while (slash < objectEnd && !(t[slash].single == '/' && slash > 0 &&
                                      t[slash - 1].word != "POINT" && t[slash - 1].word != "FACET"))
          ++slash;
        if (slash + 1 >= objectEnd || t[slash + 1].word.empty()) continue;
        const std::string shapeName(kLongestShapeName, 's');
        r.what = "object " + std::to_string(k + 1) + "'s shape named with the longest name";
        r.text = fixture.text.substr(0, t[slash + 1].begin) + shapeName +
                 fixture.text.substr(t[slash + 1].end);
        r.cut = true;
        rewrites.push_back(r);
        continue;
      }
    }
    r.text = fixture.text.substr(0, nameFrom) + (name.empty() ? "" : " " + name) +
             fixture.text.substr(lineEnd);
    rewrites.push_back(r);
  }
  return rewrites;
}

std::vector<Rewrite> RewritesOf(Family family, const Fixture& fixture) {
  switch (family) {
    case Family::kForms: {
      std::vector<Rewrite> rewrites = KeywordRewrites(fixture);
      for (Rewrite& r : NumberRewrites(fixture)) rewrites.push_back(std::move(r));
      return rewrites;
    }
    case Family::kCopies:
      return CopyRewrites(fixture);
    case Family::kParameters:
      return ParameterRewrites(fixture);
    case Family::kValues:
      return ValueRewrites(fixture);
    case Family::kLengths:
      return LengthRewrites(fixture);
    case Family::kNames:
      return NameRewrites(fixture);
    case Family::kMaterialForms:
      return MaterialRewrites(fixture);
    case Family::kWrongForms:
      return WrongFormRewrites(fixture);
  }
  return {};
}

// ---- What an import said

// The lines of a log that report something, as a multiset.
std::multiset<std::string> Messages(const std::string& log) {
  std::multiset<std::string> said;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const std::string lower = Lower(line);
    if (lower.find("error") != std::string::npos || lower.find("warning") != std::string::npos ||
        line.find("Import complete.") != std::string::npos)
      said.insert(line);
  }
  return said;
}

std::string ClosingLine(const std::string& log) {
  const std::size_t at = log.find("Import complete.");
  return at == std::string::npos ? std::string() : log.substr(at, log.find('\n', at) - at);
}

// The line number of a message of the imported file, 0 for none.
int MessageLine(const std::string& message) {
  const std::size_t at = message.find("f.thm:");
  if (at == std::string::npos) return 0;
  return std::atoi(message.c_str() + at + 6);
}

bool HasWord(const std::string& text, const std::string& word) {
  if (word.empty()) return false;
  const std::string upper = vornhost_test::Upper(text);
  for (std::size_t at = upper.find(word); at != std::string::npos; at = upper.find(word, at + 1)) {
    const bool open = at == 0 || !std::isalnum(static_cast<unsigned char>(upper[at - 1]));
    const std::size_t after = at + word.size();
    const bool closed =
        after >= upper.size() || !std::isalnum(static_cast<unsigned char>(upper[after]));
    if (open && closed) return true;
  }
  return false;
}

// Whether the fixture's import named what the rewrite touches already: a
// message at its line, or one in its object that names its keyword or says
// that the object's primitive is not imported.
bool NamedBefore(const std::string& log, const Rewrite& r) {
  static const std::regex whole("Primitive [^:]* (is not imported|does not have a valid geometry)");
  for (const std::string& message : Messages(log)) {
    const int line = MessageLine(message);
    if (line == 0) continue;
    if (line == r.line) return true;
    if (line < r.objectLine || (r.nextObjectLine != 0 && line >= r.nextObjectLine)) continue;
    if (HasWord(message, r.keyword) || std::regex_search(message, whole)) return true;
  }
  return false;
}

// The host without the names of its element collectors.
std::string WithoutCollectorNames(const std::string& state) {
  static const std::regex name("(<element-collector key=\"[0-9]+\" name=\")[^\"]*\"");
  return std::regex_replace(state, name, "$1\"");
}

// ---- The cases

// About this many imports of rewrites a case runs; a family of a fixture of
// more is cut into shards.
constexpr std::size_t kImportsPerShard = 16;

struct Case {
  std::string fixture;
  Family family;
  std::size_t shard;
  std::size_t shards;
  // Whether the family's first rewrite of this fixture goes to the English
  // host (the hosts take the family's rewrites in turn over all fixtures).
  bool firstEnglish;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.fixture << " " << FamilyName(c.family) << " " << c.shard + 1 << "/" << c.shards;
}

constexpr Family kFamilies[] = {Family::kForms,  Family::kCopies,  Family::kParameters,
                                Family::kValues, Family::kLengths, Family::kNames,
                                Family::kMaterialForms, Family::kWrongForms};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const std::vector<Fixture> fixtures = vornhost_test::Fixtures(kData);
  for (const Family family : kFamilies) {
    std::size_t place = 0;  // the family's rewrites so far
    for (const Fixture& fixture : fixtures) {
      const std::size_t count = RewritesOf(family, fixture).size();
      if (count == 0) continue;
      const std::size_t shards = (count + kImportsPerShard - 1) / kImportsPerShard;
      for (std::size_t shard = 0; shard < shards; ++shard)
        cases.push_back({fixture.path, family, shard, shards, place % 2 == 1});
      place += count;
    }
  }
  return cases;
}

class ThermicaRewritesTest : public ::testing::TestWithParam<Case> {};

TEST_P(ThermicaRewritesTest, ArriveAsMeantOrAreNamed) {
  const Case& c = GetParam();
  Fixture fixture{c.fixture, vornhost_test::ReadFile(c.fixture), {}};
  fixture.tokens = vornhost_test::Tokens(fixture.text);
  const std::vector<Rewrite> all = RewritesOf(c.family, fixture);
  // This shard's rewrites, each with its host.
  std::vector<std::size_t> mine;
  for (std::size_t i = c.shard; i < all.size(); i += c.shards) mine.push_back(i);
  const auto english = [&c](std::size_t i) { return (i % 2 == 1) != c.firstEnglish; };
  ScratchDirectory dir;
  std::vector<Job> jobs;
  jobs.reserve(2 + mine.size());
  // The fixture as it is in the hosts the shard's rewrites take.
  for (const bool inches : {false, true})
    jobs.push_back(Job{fixture.path, inches, fixture.text, {}, {}, {}});
  for (const std::size_t i : mine) {
    jobs.push_back(Job{fixture.path, english(i), all[i].text, {}, {}, {}});
    if (!all[i].companion.empty()) jobs.back().companions[all[i].companion] = all[i].companionText;
  }
  std::vector<Job*> run;
  for (std::size_t k = 0; k < jobs.size(); ++k) {
    const bool used = k >= 2 || std::any_of(mine.begin(), mine.end(),
                                            [&](std::size_t i) { return english(i) == (k == 1); });
    if (used) run.push_back(&jobs[k]);
  }
  vornhost_test::RunAll(dir, run);
  for (const Job* job : run)
    if (job == &jobs[0] || job == &jobs[1])
      ASSERT_NE(std::string::npos, job->state.find("<element-collector ")) << job->log;
  for (std::size_t k = 0; k < mine.size(); ++k) {
    const Rewrite& r = all[mine[k]];
    const Job& in = jobs[2 + k];
    const Job& base = jobs[in.inches ? 1 : 0];
    SCOPED_TRACE(r.what + (in.inches ? " (English host)" : " (metric host)"));
    // The import ended and said how: no crash, no sanitizer report.
    EXPECT_TRUE(in.status == 0 || in.status == 1) << in.status << "\n" << in.log;
    EXPECT_NE(std::string::npos, in.log.find("Import complete.")) << in.log;
    switch (r.meaning) {
      case Meaning::kSame:
        if (r.companion.empty()) EXPECT_NE(fixture.text, in.text);
        EXPECT_EQ(base.state, in.state) << in.text;
        EXPECT_EQ(ClosingLine(base.log), ClosingLine(in.log)) << in.log;
        break;
      case Meaning::kChangedOrNamed: {
        const bool named = Messages(base.log) != Messages(in.log) || NamedBefore(base.log, r);
        EXPECT_TRUE(base.state != in.state || named) << "the same host, and nothing named\n"
                                                     << in.log;
        break;
      }
      case Meaning::kNamedAtLine: {
        const std::multiset<std::string> before = Messages(base.log);
        bool named = false;
        // At its line, or in its object naming its keyword (a value an
        // object's import checks is named with the object).
        for (const std::string& message : Messages(in.log)) {
          const int line = MessageLine(message);
          const bool inObject = line >= r.objectLine &&
                                (r.nextObjectLine == 0 || line < r.nextObjectLine) &&
                                HasWord(message, r.keyword);
          named = named || ((line == r.line || inObject) && before.count(message) == 0);
        }
        EXPECT_TRUE(named) << "no new message names line " << r.line << "\n" << in.log;
        break;
      }
      case Meaning::kLinesNamed:
        for (const int line : r.namedLines)
          EXPECT_NE(std::string::npos,
                    in.log.find("materials file ./" + r.companion + ", line " +
                                std::to_string(line) + ":"))
              << "line " << line << " not named\n"
              << in.log;
        break;
      case Meaning::kCopied:
        EXPECT_EQ(std::string::npos, in.log.find(kClean)) << in.log;
        EXPECT_NE(std::string::npos, in.log.find("an object of the same id was read before"))
            << in.log;
        break;
      case Meaning::kRenamed: {
        EXPECT_EQ(WithoutCollectorNames(base.state), WithoutCollectorNames(in.state)) << in.log;
        // An object that reaches the host reaches it under its new name.
        if (base.state == in.state) break;
        if (r.cut) {
          EXPECT_NE(std::string::npos,
                    in.log.find("is longer than the 127 characters of a collector's name"))
              << in.log;
        } else {
          EXPECT_NE(std::string::npos, in.state.find("name=\"" + r.namePrefix)) << in.log;
          EXPECT_EQ(ClosingLine(base.log), ClosingLine(in.log)) << in.log;
        }
        break;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ThermicaRewritesTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           const Case& c = info.param;
                           std::string name = c.fixture.substr(kData.size() + 1);
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           name += std::string("_") + FamilyName(c.family);
                           if (c.shards > 1)
                             name += "_" + std::to_string(c.shard + 1) + "of" +
                                     std::to_string(c.shards);
                           return name;
                         });

}  // namespace
