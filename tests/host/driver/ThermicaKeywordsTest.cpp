// Every keyword the Thermica reader knows, walked from the reader's own table
// through vornhost: each spelling is met in a fixture under tests/data/thermica
// (found by walking the folder), and for each of these changes to its first
// occurrence in a fixture (the next fixture where that one shows nothing):
// - taken away (a value word: replaced by another of its parameter): the
//   import holds another host, or a warning or error line of the log names
//   the keyword as not taken, or the default taken in its place;
// - given twice (a parameter): another host, or a line naming it as given
//   twice;
// - written as a longer word that begins with it: another host, or an error
//   or warning line naming the longer word (it is no keyword).
// A keyword counts as named only by a message line that names it with what
// became of it, never by the word appearing elsewhere in the log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <utility>
#include <set>
#include <string>
#include <vector>

#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/ThermicaTokens.h"
#include "tests/host/driver/VornhostRunner.h"
#include "thermica/reader/ThermicaScanner.h"

namespace {

using Brenn::Thmk::KeywordRole;
using Brenn::Thmk::KeywordSpelling;
using vornhost_test::AtParameter;
using vornhost_test::CleanEnvironment;
using vornhost_test::Fixture;
using vornhost_test::Fixtures;
using vornhost_test::Job;
using vornhost_test::NameChar;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::RunAll;
using vornhost_test::ScratchDirectory;
using vornhost_test::Token;
using vornhost_test::Tokens;
using vornhost_test::Upper;
using vornhost_test::ValueEnd;

const std::string kData = std::string(BRENN_TEST_DATA) + "/thermica";

// The tokens [at, end) that one occurrence of a keyword of the role spans.
std::size_t OccurrenceEnd(const std::vector<Token>& t, std::size_t at, KeywordRole role) {
  switch (role) {
    case KeywordRole::kFrame:
    case KeywordRole::kValue:
      return at + 1;
    case KeywordRole::kParameter:
      return ValueEnd(t, at + 2);
    case KeywordRole::kSection: {
      std::size_t end = at + 1;
      if (t[at].word == "$COPY") return ValueEnd(t, at + 3);
      while (end < t.size() && t[end].single != '<' &&
             (t[end].word.empty() || t[end].word[0] != '$'))
        ++end;
      return end;
    }
    case KeywordRole::kItem: {
      std::size_t end = at + 1;
      if (t[at].word == "POINT") return ValueEnd(t, at);
      if (end < t.size() && t[end].single == '/') end += 2;
      while (end < t.size() && t[end].single == '(') end = ValueEnd(t, end);  // a facet's corners
      while (AtParameter(t, end)) end = ValueEnd(t, end + 2);
      return end;
    }
  }
  return at + 1;
}

bool WordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether the text holds a spelling as a word of its own.
bool HasWord(const std::string& line, const std::string& spelling) {
  for (std::size_t at = line.find(spelling); at != std::string::npos;
       at = line.find(spelling, at + 1)) {
    const std::size_t after = at + spelling.size();
    const bool open = at == 0 || !WordChar(line[at - 1]) || spelling[0] == '$';
    const bool closed = after >= line.size() || !WordChar(line[after]);
    if (open && closed) return true;
  }
  return false;
}

// What a message line says became of the keyword it names: not taken, taken
// twice, a default in its place, or a syntax error at it.
const char* const kFates[] = {"NOT IMPORTED",  "NOT READ",   "NO PLACE",        "GIVEN TWICE",
                              "DEFINED TWICE", "GIVES NO",   "IS READ AS",      "SYNTAX ERROR AT",
                              "NOT WRITTEN",   "IS DROPPED", "ENDS WITHOUT"};

// Whether the log names a spelling: a warning, error or note line (not the
// reader's echo of an object header) that holds the spelling as a word and
// says what became of it.
bool Names(const std::string& log, const std::set<std::string>& spellings) {
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t stop = log.find('\n', start);
    if (stop == std::string::npos) stop = log.size();
    const std::string line = Upper(log.substr(start, stop - start));
    start = stop + 1;
    if (line.find("ERROR") == std::string::npos && line.find("WARNING") == std::string::npos &&
        line.find("NOTE:") == std::string::npos)
      continue;
    if (std::none_of(std::begin(kFates), std::end(kFates),
                     [&line](const char* fate) { return line.find(fate) != std::string::npos; }))
      continue;
    for (const std::string& spelling : spellings)
      if (HasWord(line, spelling)) return true;
  }
  return false;
}

enum class Change { kTakenAway, kTwice, kLonger };

// A change, and the part of the keyword table it is tried on (the keywords
// in turn), so that each case runs in a bounded time.
constexpr std::size_t kParts = 4;
struct Part {
  Change change;
  std::size_t half;
};

std::vector<Part> Parts() {
  std::vector<Part> parts;
  for (const Change change : {Change::kTakenAway, Change::kTwice, Change::kLonger})
    for (std::size_t k = 0; k < kParts; ++k) parts.push_back({change, k});
  return parts;
}

void PrintTo(const Part& part, std::ostream* out) {
  *out << (part.change == Change::kTakenAway ? "taken away"
           : part.change == Change::kTwice   ? "given twice"
                                             : "longer")
       << ", part " << part.half + 1;
}

class ThermicaKeywordsTest : public ::testing::TestWithParam<Part> {};

TEST_P(ThermicaKeywordsTest, EveryKeywordChangesTheHostOrIsNamed) {
  const std::vector<KeywordSpelling> table = Brenn::Thmk::KeywordTable();
  ASSERT_GT(table.size(), 100u);
  const std::vector<Fixture> fixtures = Fixtures(kData);
  ASSERT_FALSE(fixtures.empty());
  ScratchDirectory dir;
  // The fixtures as they are.
  std::map<std::string, Job> bases;
  std::vector<Job*> jobs;
  for (const Fixture& fixture : fixtures) {
    Job& base = bases[fixture.path];
    base.fixture = fixture.path;
    base.text = fixture.text;
    jobs.push_back(&base);
  }
  RunAll(dir, jobs);
  // Each keyword's first occurrence in each fixture, changed.
  struct Case {
    const KeywordSpelling* keyword;
    Change change;
    std::set<std::string> spellings;  // what a line naming the change names
    std::vector<Job> changed;         // one per fixture that holds the keyword
    std::vector<std::string> taken;
  };
  const auto describe = [](Change change) {
    switch (change) {
      case Change::kTakenAway:
        return "without it";
      case Change::kTwice:
        return "with it given twice";
      case Change::kLonger:
        return "with a longer word beginning with it";
    }
    return "";
  };
  std::vector<Case> cases;
  for (std::size_t k = 0; k < table.size(); ++k) {
    const KeywordSpelling& keyword = table[k];
    if (k % kParts != GetParam().half) continue;
    for (const Change change : {GetParam().change}) {
      if (change == Change::kTwice && keyword.role != KeywordRole::kParameter) continue;
      // A "$" word with a letter more is the keyword and a name: the file's
      // own rule, tested by the scanner's tests.
      if (change == Change::kLonger && keyword.text[0] == '$') continue;
      Case c{&keyword, change, {}, {}, {}};
      if (change == Change::kLonger) {
        c.spellings.insert(std::string(keyword.text) + "X");
      } else {
        for (const KeywordSpelling& other : table)
          if (other.token == keyword.token) c.spellings.insert(other.text);
      }
      for (const Fixture& fixture : fixtures) {
        const std::vector<Token>& t = fixture.tokens;
        std::size_t at = 0;
        while (at < t.size() && t[at].word != keyword.text) ++at;
        if (at == t.size()) continue;
        const std::size_t end = OccurrenceEnd(t, at, keyword.role);
        const std::size_t from = t[at].begin;
        const std::size_t to = end < t.size() ? t[end].begin : fixture.text.size();
        const std::string occurrence = fixture.text.substr(from, to - from);
        Job job;
        job.fixture = fixture.path;
        job.text = fixture.text;
        if (change == Change::kTakenAway) {
          std::string replacement;
          if (keyword.role == KeywordRole::kValue)
            for (const KeywordSpelling& other : table)
              if (other.group == keyword.group && other.token != keyword.token) {
                replacement = std::string(other.text) + " ";
                break;
              }
          job.text.replace(from, to - from, replacement);
        } else if (change == Change::kTwice) {
          job.text.insert(to, " " + occurrence + " ");
        } else {
          job.text.insert(t[at].end, "X");
        }
        c.changed.push_back(std::move(job));
        c.taken.push_back(occurrence);
      }
      cases.push_back(std::move(c));
    }
  }
  // The first occurrence of each keyword; the next where that one shows
  // nothing. A keyword taken away may be named by the import of the fixture
  // as it is (a keyword the import does not take); a change made is named by
  // the import of the changed text, in a line the fixture's own import lacks.
  const auto newLines = [](const std::string& log, const std::string& before) {
    std::string lines;
    std::size_t start = 0;
    while (start < log.size()) {
      std::size_t stop = log.find('\n', start);
      if (stop == std::string::npos) stop = log.size();
      const std::string line = log.substr(start, stop - start);
      if (before.find(line) == std::string::npos) lines += line + "\n";
      start = stop + 1;
    }
    return lines;
  };
  const auto shows = [&](const Case& c, std::size_t k) {
    const Job& changed = c.changed[k];
    const Job& with = bases[changed.fixture];
    if (with.state != changed.state) return true;
    if (c.change == Change::kTakenAway && Names(with.log, c.spellings)) return true;
    return Names(newLines(changed.log, with.log), c.spellings);
  };
  std::vector<std::size_t> tried(cases.size(), 0);
  for (bool more = true; more;) {
    jobs.clear();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Case& c = cases[i];
      if (tried[i] > 0 && shows(c, tried[i] - 1)) continue;
      if (tried[i] < c.changed.size()) jobs.push_back(&c.changed[tried[i]++]);
    }
    more = !jobs.empty();
    RunAll(dir, jobs);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (c.changed.empty()) {
      if (c.change == Change::kTakenAway)
        ADD_FAILURE() << c.keyword->text << " appears in no fixture under " << kData;
      continue;
    }
    if (shows(c, tried[i] - 1)) continue;
    ADD_FAILURE() << c.keyword->text << ": no fixture's import " << describe(c.change)
                  << " holds another host or names it; the first changed \"" << c.taken[0]
                  << "\" in " << c.changed[0].fixture << "\n"
                  << c.changed[0].log;
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, ThermicaKeywordsTest,
                         ::testing::ValuesIn(Parts()),
                         [](const ::testing::TestParamInfo<Part>& info) {
                           std::string name;
                           switch (info.param.change) {
                             case Change::kTakenAway:
                               name = "TakenAway";
                               break;
                             case Change::kTwice:
                               name = "GivenTwice";
                               break;
                             case Change::kLonger:
                               name = "Longer";
                               break;
                           }
                           return name + std::to_string(info.param.half + 1);
                         });

}  // namespace
