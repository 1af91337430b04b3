// Rewrites of every Thermica fixture under tests/data/thermica (found by
// walking the folder), imported through vornhost in a metric and an English
// host: a rewrite that keeps the meaning (each keyword in lower case, each
// number in another form) gives the same host and the same outcome, and a
// copy of an object under its own id is named, never imported as "No errors
// found".
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "tests/host/driver/ThermicaTokens.h"
#include "thermica/reader/ThermicaScanner.h"

namespace {

using vornhost_test::Fixture;
using vornhost_test::Job;
using vornhost_test::ScratchDirectory;
using vornhost_test::Token;

const std::string kData = std::string(BRENN_TEST_DATA) + "/thermica";
const char* const kClean = "No errors found";

bool IsKeyword(const std::string& word) {
  static const std::vector<Brenn::Thmk::KeywordSpelling> table = Brenn::Thmk::KeywordTable();
  for (const auto& keyword : table)
    if (word == keyword.text) return true;
  return false;
}

// Whether the token stands on an object's header line (from its "<" to the
// end of the line), where every word is part of the object's name.
std::vector<bool> OnHeaderLines(const Fixture& fixture) {
  std::vector<bool> header(fixture.tokens.size(), false);
  std::size_t lineEnd = 0;
  for (std::size_t i = 0; i < fixture.tokens.size(); ++i) {
    const Token& t = fixture.tokens[i];
    if (t.single == '<' && t.begin >= lineEnd) lineEnd = fixture.text.find('\n', t.begin);
    header[i] = t.begin < lineEnd;
  }
  return header;
}

// The text with each token for which change gives a text replaced by it.
template <typename Change>
std::string Rewritten(const Fixture& fixture, Change change) {
  const std::vector<bool> header = OnHeaderLines(fixture);
  std::string text;
  std::size_t at = 0;
  for (std::size_t i = 0; i < fixture.tokens.size(); ++i) {
    const Token& t = fixture.tokens[i];
    if (header[i]) continue;
    const std::string written = fixture.text.substr(t.begin, t.end - t.begin);
    const std::string changed = change(t, written);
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

TEST(ThermicaRewritesTest, RewritesArriveAsMeantOrAreNamed) {
  const std::vector<Fixture> fixtures = vornhost_test::Fixtures(kData);
  ASSERT_FALSE(fixtures.empty());
  ScratchDirectory dir;
  // Per fixture: in each host, the fixture as it is and its two rewrites that
  // keep the meaning; then, in the metric host, each object copied.
  std::vector<Job> jobs;
  for (const Fixture& fixture : fixtures) {
    for (const bool inches : {false, true}) {
      jobs.push_back(Job{fixture.path, inches, fixture.text, {}, {}});
      jobs.push_back(Job{fixture.path, inches,
                         Rewritten(fixture,
                                   [](const Token& t, const std::string& written) {
                                     return !t.word.empty() && IsKeyword(t.word) ? Lower(written)
                                                                                 : written;
                                   }),
                         {},
                         {}});
      jobs.push_back(Job{fixture.path, inches,
                         Rewritten(fixture,
                                   [](const Token& t, const std::string& written) {
                                     const bool number = t.word.empty() && t.single == 0;
                                     return number && written.find_first_of("eE") ==
                                                          std::string::npos
                                                ? written + "e0"
                                                : written;
                                   }),
                         {},
                         {}});
    }
    const std::vector<Token>& t = fixture.tokens;
    std::vector<std::size_t> starts;
    std::size_t end = fixture.text.size();
    for (const Token& token : t) {
      if (token.single == '<' && (token.begin == 0 || fixture.text[token.begin - 1] == '\n'))
        starts.push_back(token.begin);
      if (token.word == "$END") end = std::min(end, token.begin);
    }
    for (std::size_t k = 0; k < starts.size(); ++k) {
      const std::size_t stop = k + 1 < starts.size() ? starts[k + 1] : end;
      std::string text = fixture.text;
      text.insert(stop, text.substr(starts[k], stop - starts[k]));
      jobs.push_back(Job{fixture.path, false, text, {}, {}});
    }
  }
  std::vector<Job*> all;
  for (Job& job : jobs) all.push_back(&job);
  vornhost_test::RunAll(dir, all);
  std::size_t next = 0;
  for (const Fixture& fixture : fixtures) {
    SCOPED_TRACE(fixture.path);
    for (const char* host : {"metric host", "English host"}) {
      SCOPED_TRACE(host);
      const Job& base = jobs[next++];
      ASSERT_NE(std::string::npos, base.state.find("<element-collector ")) << base.log;
      for (const char* rewrite : {"every keyword in lower case", "every number with exponent"}) {
        SCOPED_TRACE(rewrite);
        const Job& rewritten = jobs[next++];
        EXPECT_NE(base.text, rewritten.text);
        EXPECT_EQ(base.state, rewritten.state) << rewritten.text;
        EXPECT_EQ(base.log.find(kClean) != std::string::npos,
                  rewritten.log.find(kClean) != std::string::npos)
            << rewritten.log;
      }
    }
    for (int k = 1; next < jobs.size() && jobs[next].fixture == fixture.path; ++k) {
      SCOPED_TRACE("object " + std::to_string(k) + " copied under its own id");
      const Job& copied = jobs[next++];
      EXPECT_EQ(std::string::npos, copied.log.find(kClean)) << copied.log;
      EXPECT_NE(std::string::npos, copied.log.find("an object of the same id was read before"))
          << copied.log;
    }
  }
}

}  // namespace
