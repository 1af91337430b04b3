// Every keyword the Thermica reader knows, walked from the reader's own table
// through vornhost: each spelling is met in a fixture under tests/data/thermica
// (found by walking the folder), and the import of that fixture either holds
// another host than the import of the fixture without it (a value word
// replaced by another of its parameter) or names the keyword in its log.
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

// Whether the log names a spelling of the keyword as a word of its own, on a
// line that is not the reader's echo of an object header.
bool Names(const std::string& log, const std::set<std::string>& spellings) {
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t stop = log.find('\n', start);
    if (stop == std::string::npos) stop = log.size();
    const std::string line = Upper(log.substr(start, stop - start));
    start = stop + 1;
    if (line.rfind("  OBJECT: ", 0) == 0) continue;
    for (const std::string& spelling : spellings)
      for (std::size_t at = line.find(spelling); at != std::string::npos;
           at = line.find(spelling, at + 1)) {
        const std::size_t after = at + spelling.size();
        const bool open = at == 0 || !WordChar(line[at - 1]);
        const bool closed = after >= line.size() || !WordChar(line[after]);
        if (open && closed) return true;
      }
  }
  return false;
}

TEST(ThermicaKeywordsTest, EveryKeywordChangesTheHostOrIsNamed) {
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
  // Each keyword's first occurrence in each fixture, taken away (a value
  // word: replaced by another value of its parameter).
  struct Case {
    const KeywordSpelling* keyword;
    std::set<std::string> spellings;
    std::vector<Job> without;  // one per fixture that holds the keyword
    std::vector<std::string> taken;
  };
  std::vector<Case> cases;
  for (const KeywordSpelling& keyword : table) {
    Case c{&keyword, {}, {}, {}};
    for (const KeywordSpelling& other : table)
      if (other.token == keyword.token) c.spellings.insert(other.text);
    for (const Fixture& fixture : fixtures) {
      const std::vector<Token>& t = fixture.tokens;
      std::size_t at = 0;
      while (at < t.size() && t[at].word != keyword.text) ++at;
      if (at == t.size()) continue;
      const std::size_t end = OccurrenceEnd(t, at, keyword.role);
      std::string replacement;
      if (keyword.role == KeywordRole::kValue)
        for (const KeywordSpelling& other : table)
          if (other.group == keyword.group && other.token != keyword.token) {
            replacement = std::string(other.text) + " ";
            break;
          }
      const std::size_t from = t[at].begin;
      const std::size_t to = end < t.size() ? t[end].begin : fixture.text.size();
      Job job;
      job.fixture = fixture.path;
      job.text = fixture.text;
      job.text.replace(from, to - from, replacement);
      c.without.push_back(std::move(job));
      c.taken.push_back(fixture.text.substr(from, to - from));
    }
    cases.push_back(std::move(c));
  }
  // The first occurrence of each keyword; the next where that one shows
  // nothing.
  const auto shows = [&](const Case& c, std::size_t k) {
    const Job& without = c.without[k];
    const Job& with = bases[without.fixture];
    return with.state != without.state || Names(with.log, c.spellings) ||
           Names(without.log, c.spellings);
  };
  std::vector<std::size_t> tried(cases.size(), 0);
  for (bool more = true; more;) {
    jobs.clear();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      Case& c = cases[i];
      if (tried[i] > 0 && shows(c, tried[i] - 1)) continue;
      if (tried[i] < c.without.size()) jobs.push_back(&c.without[tried[i]++]);
    }
    more = !jobs.empty();
    RunAll(dir, jobs);
  }
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    if (c.without.empty()) {
      ADD_FAILURE() << c.keyword->text << " appears in no fixture under " << kData;
      continue;
    }
    if (shows(c, tried[i] - 1)) continue;
    ADD_FAILURE() << c.keyword->text << ": no fixture's import without it holds another host or "
                  << "names it; the first took away \"" << c.taken[0] << "\" from "
                  << c.without[0].fixture;
  }
}

}  // namespace
