// The tokens of a Thermica fixture as the format cuts them, for the tests
// that rewrite fixtures through vornhost.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/host/driver/RunJobs.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/VornhostRunner.h"

namespace vornhost_test {

inline std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A token of a fixture as the format cuts it: where it stands and its text
// ("$" words without the blanks after their "$", upper case for words).
struct Token {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string word;  // upper case; empty for numbers and single characters
  char single = 0;   // the character of a one-character token
};

inline bool NameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
inline bool NameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '"' || c == '+' ||
         c == '-' || c == '.';
}

inline std::vector<Token> Tokens(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (std::isspace(static_cast<unsigned char>(c)) || c == '&') {
      ++i;
    } else if (c == '$') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] == ' ') ++j;
      std::size_t k = j;
      while (k < text.size() && NameChar(text[k])) ++k;
      Token token{i, k, "$" + Upper(text.substr(j, k - j)), 0};
      // A text block runs to the next "$".
      if (token.word == "$TEXT") token.end = k = std::min(text.find('$', k), text.size());
      tokens.push_back(token);
      i = k;
    } else if (NameStart(c)) {
      std::size_t k = i;
      while (k < text.size() && NameChar(text[k])) ++k;
      tokens.push_back({i, k, Upper(text.substr(i, k - i)), 0});
      i = k;
    } else if (std::isdigit(static_cast<unsigned char>(c)) || c == '.' ||
               ((c == '-' || c == '+') && i + 1 < text.size() &&
                (std::isdigit(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '.'))) {
      std::size_t k = i + 1;
      while (k < text.size() &&
             (std::isdigit(static_cast<unsigned char>(text[k])) || text[k] == '.' ||
              text[k] == 'e' || text[k] == 'E' ||
              ((text[k] == '-' || text[k] == '+') && (text[k - 1] == 'e' || text[k - 1] == 'E'))))
        ++k;
      tokens.push_back({i, k, "", 0});
      i = k;
    } else {
      tokens.push_back({i, i + 1, "", c});
      ++i;
    }
  }
  return tokens;
}

// The end (one past) of the value that starts at token at: a tuple, an id
// path, a "POINT" definition or one token.
inline std::size_t ValueEnd(const std::vector<Token>& t, std::size_t at) {
  if (at >= t.size()) return at;
  const auto through = [&](char close) {
    while (at < t.size() && t[at].single != close) ++at;
    return std::min(at + 1, t.size());
  };
  if (t[at].single == '(') return through(')');
  if (t[at].single == '<') return through('>');
  if (t[at].word == "POINT") {
    at += 3;  // "POINT" "/" name
    if (at < t.size() && t[at].single == '(') return through(')');
    return std::min(at + 1, t.size());
  }
  return at + 1;
}

// Whether token at is a word followed by "=".
inline bool AtParameter(const std::vector<Token>& t, std::size_t at) {
  return at + 1 < t.size() && !t[at].word.empty() && t[at].word[0] != '$' &&
         t[at + 1].single == '=';
}

struct Fixture {
  std::string path;
  std::string text;
  std::vector<Token> tokens;
};

// The materials file a geometry file names in its "$D_PROPERTY" block
// ("D_NAME = name"), where the reader looks for it: beside the geometry file,
// as named, with ".sysmat" or with ".SYSMAT" added. Empty when the file names
// none, or none of these is there.
inline std::string MaterialsFileOf(const std::string& path, const std::vector<Token>& tokens) {
  for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
    if (tokens[i].word != "D_NAME" || tokens[i + 1].single != '=') continue;
    const std::string text = ReadFile(path);
    const std::string name =
        text.substr(tokens[i + 2].begin, tokens[i + 2].end - tokens[i + 2].begin);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const char* added : {"", ".sysmat", ".SYSMAT"}) {
      const std::filesystem::path candidate = folder / (name + added);
      if (std::filesystem::is_regular_file(candidate)) return candidate.string();
    }
  }
  return {};
}

inline std::string MaterialsFileOf(const std::string& path) {
  return MaterialsFileOf(path, Tokens(ReadFile(path)));
}

// The Thermica geometry files under folder, in the order of their paths. A
// file's kind is found, not taken from its name: every file is a geometry
// file but the materials files that geometry files name, so that a file of a
// kind no walk reads fails as a geometry file rather than go unread.
inline std::vector<Fixture> Fixtures(const std::string& folder) {
  std::vector<Fixture> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) {
      Fixture file{entry.path().string(), ReadFile(entry.path().string()), {}};
      file.tokens = Tokens(file.text);
      files.push_back(std::move(file));
    }
  std::vector<std::string> materials;
  for (const Fixture& file : files) {
    const std::string named = MaterialsFileOf(file.path, file.tokens);
    if (!named.empty()) materials.push_back(std::filesystem::canonical(named).string());
  }
  std::vector<Fixture> fixtures;
  for (Fixture& file : files)
    if (std::find(materials.begin(), materials.end(),
                  std::filesystem::canonical(file.path).string()) == materials.end())
      fixtures.push_back(std::move(file));
  std::sort(fixtures.begin(), fixtures.end(),
            [](const Fixture& a, const Fixture& b) { return a.path < b.path; });
  return fixtures;
}

// An import to run: the text, with the companions of the fixture it comes
// from; what it gave.
struct Job {
  std::string fixture;  // the fixture's path: its companions are copied beside
  bool inches = false;  // imported into an English host
  std::string text;
  // Companion files (by file name) written in place of the fixture's.
  std::map<std::string, std::string> companions;
  std::string state;
  std::string log;  // standard output and error, the run's folder written "."
  int status = -1;
};

// Copies the materials file the fixture names into folder, where the
// fixture's import looks for it.
inline void CopyCompanions(const std::string& fixture, const std::string& folder) {
  const std::string materials = MaterialsFileOf(fixture);
  if (materials.empty()) return;
  std::filesystem::copy_file(materials,
                             folder + "/" + std::filesystem::path(materials).filename().string(),
                             std::filesystem::copy_options::overwrite_existing);
}

// Runs the imports, a few to a vornhost (RunJobs), each in a folder of its
// own (a materials file is looked for beside the geometry file).
inline void RunAll(const ScratchDirectory& dir, const std::vector<Job*>& jobs) {
  std::vector<RunJob> runs;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const Job& job = *jobs[i];
    const std::string folder = dir.File("job" + std::to_string(i));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    CopyCompanions(job.fixture, folder);
    for (const auto& [name, text] : job.companions)
      std::ofstream(folder + "/" + name, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(folder + "/f.thm", std::ios::binary) << job.text;
    runs.push_back(
        {folder,
         job.inches,
         {{"import", "--type", "6", "--rad-type", "Thermica", "--file", folder + "/f.thm"}}});
  }
  const std::vector<std::vector<RunStep>> steps = RunJobs(dir, runs);
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const RunStep& step = steps[i].front();
    // Each import has a folder of its own: the logs of two imports compare
    // without it.
    std::string log = step.outcome.out + step.outcome.err;
    const std::string& folder = runs[i].folder;
    for (std::size_t at = log.find(folder); at != std::string::npos; at = log.find(folder, at + 1))
      log.replace(at, folder.size(), ".");
    jobs[i]->log = std::move(log);
    jobs[i]->status = step.outcome.status;
    jobs[i]->state = step.model;
  }
}

}  // namespace vornhost_test
