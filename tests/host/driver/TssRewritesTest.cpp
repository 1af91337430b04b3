// TSS files as a user meets them through vornhost, in a metric and an
// English host:
// - every keyword of the reader's tables (primitive, assembly, material and
//   optical records) is held by the keyword fixtures, and deleting its line
//   either changes the host's model or the import names that keyword (each
//   keyword's removal in one of the two hosts, the hosts taking turns);
// - a box's mesh counts reach the host and come back through our export,
//   graded boundaries are named, and an assembly whose header a tab breaks
//   keeps the nesting of what follows;
// - structural rewrites of every TSS fixture found under the test data, and
//   of the material and optical files beside each (a line or a list value
//   deleted, a list lengthened, a record copied under its own name, a
//   keyword's case or a number's spelling changed) arrive as the rewrite
//   means: a rewrite that keeps the meaning gives the same model with the
//   same closing line, a number in a form no TSS file means (a Fortran
//   exponent, a decimal comma, text after it) is named at its line, and a
//   rewrite that changes the meaning changes the model or is named in the
//   log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/host/driver/DriverTest.h"
#include "tests/host/driver/ImportRun.h"
#include "tests/host/driver/RadiationState.h"
#include "tests/host/driver/SavedStateText.h"
#include "tests/host/driver/TssRewriters.h"
#include "tests/host/driver/VornhostRunner.h"
#include "tss/reader/TssMaterials.h"
#include "tss/reader/TssModel.h"
#include "tss/reader/TssPrimitive.h"

namespace {

using namespace driver_test;

const std::string kKeywords = kData + "/tss/keywords";

struct Imported {
  Outcome outcome;
  std::string model;
};

// The lines of the output that report something.
int Reports(const std::string& out) {
  int count = 0;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(start, end - start);
    if (line.find("Error") != std::string::npos || line.find("Warning") != std::string::npos)
      ++count;
    start = end + 1;
  }
  return count;
}

std::string ClosingLine(const std::string& out) {
  const std::size_t at = out.find("Import complete.");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

// The material and optical files beside a geometry file, by its stem.
std::vector<std::string> Companions(const std::string& geometry) {
  std::vector<std::string> words;
  const std::filesystem::path path(geometry);
  for (const char* kind : {"mat", "opt"}) {
    std::filesystem::path companion = path;
    companion.replace_extension(std::string(".") + kind);
    if (std::filesystem::exists(companion))
      words.insert(words.end(), {std::string("--") + kind, companion.string()});
  }
  return words;
}

class TssImports {
 protected:
  // Imports the text, written under the geometry file's own name, with the
  // files beside the geometry file, into a fresh host.
  Imported Import(const std::string& text, const std::string& geometry, bool english) {
    return Import(text, geometry, geometry, english);
  }
  // The same with the text in place of the file rewritten: the geometry file
  // or a material or optical file beside it.
  Imported Import(const std::string& text, const std::string& rewritten,
                  const std::string& geometry, bool english) {
    const std::string name = std::filesystem::path(rewritten).filename().string();
    const std::string file = dir_.File(name);
    std::ofstream(file, std::ios::binary) << text;
    const std::string saved = dir_.File("saved.xml");
    std::filesystem::remove(saved);
    std::vector<std::string> words = {"--save", saved, "import", "--type", "6", "--rad-type",
                                      "TSS",    "--file", rewritten == geometry ? file : geometry};
    std::vector<std::string> companions = Companions(geometry);
    for (std::string& word : companions)
      if (word == rewritten) word = file;
    words.insert(words.end(), companions.begin(), companions.end());
    if (english) words = vornhost_test::InEnglishHost(words, dir_.Path());
    Imported in;
    in.outcome = dir_.Run(words, CleanEnvironment({}));
    in.model = ModelOf(ReadFile(saved));
    return in;
  }

  // One import of many: text in place of the file rewritten (the geometry
  // file or a material or optical file beside it), in a host of its own.
  struct Job {
    std::string text;
    std::string rewritten;
    std::string geometry;
    bool english = false;
    // The companion files by kind ("mat", "opt"); empty: those beside the
    // geometry file.
    std::vector<std::string> companions;
  };

  // The imports of the jobs. An import's cost is mostly that of starting a
  // sanitized vornhost: the imports of one host run kInOneRun to a vornhost,
  // one after another as a host imports one file after another, each into a
  // FEM and a simulation of its own (import_run), and four vornhosts at once.
  // A run's first import is made again at its end and must arrive alike, or
  // the run's imports are made again one vornhost each: an import that
  // changed what a later one in the same process does is not taken.
  std::vector<Imported> ImportAll(const std::vector<Job>& jobs) {
    constexpr std::size_t kInOneRun = 16;
    constexpr std::size_t kAtOnce = 4;
    std::vector<std::vector<std::size_t>> runs;
    for (const bool english : {false, true}) {
      std::vector<std::size_t> host;
      for (std::size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i].english == english) host.push_back(i);
      for (std::size_t from = 0; from < host.size(); from += kInOneRun)
        runs.emplace_back(host.begin() + static_cast<std::ptrdiff_t>(from),
                          host.begin() + static_cast<std::ptrdiff_t>(
                                             std::min(host.size(), from + kInOneRun)));
    }
    std::vector<Imported> done(jobs.size());
    std::vector<std::size_t> alone;
    for (std::size_t first = 0; first < runs.size(); first += kAtOnce) {
      const std::size_t last = std::min(runs.size(), first + kAtOnce);
      std::vector<ScratchDirectory::Running> running;
      std::vector<std::string> folders, runFiles;
      for (std::size_t r = first; r < last; ++r) {
        const std::string folder = dir_.File("run" + std::to_string(r - first));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::vector<std::vector<std::string>> imports;
        for (std::size_t k = 0; k < runs[r].size(); ++k)
          imports.push_back(ImportWords(jobs[runs[r][k]], folder + "/job" + std::to_string(k)));
        imports.push_back(imports.front());
        // A run file's line is cut into words at blanks: a word that holds
        // one (or a quote) is imported alone (a run that is not started).
        bool plain = true;
        std::ofstream runFile(folder + "/imports.txt");
        for (const std::vector<std::string>& words : imports) {
          for (const std::string& word : words) {
            plain = plain && word.find_first_of(" \t\"'#\\") == std::string::npos;
            runFile << word << ' ';
          }
          runFile << '\n';
        }
        runFile.close();
        std::vector<std::string> words = {"--save", folder + "/saved.xml", "run",
                                          folder + "/imports.txt"};
        if (jobs[runs[r][0]].english) words.insert(words.begin(), "--english-units");
        running.push_back(plain ? dir_.Start(words, CleanEnvironment({}), std::to_string(r - first),
                                             folder)
                                : ScratchDirectory::Running{});
        folders.push_back(folder);
        runFiles.push_back(folder + "/imports.txt");
      }
      for (std::size_t r = first; r < last; ++r) {
        const Outcome run = ScratchDirectory::Wait(running[r - first]);
        const std::size_t count = runs[r].size() + 1;
        std::vector<std::size_t> lines;
        for (std::size_t k = 1; k <= count; ++k) lines.push_back(k);
        const std::vector<std::string> outs = vornhost_test::import_run::CutOutput(run.out, count, 1);
        const std::vector<int> statuses =
            vornhost_test::import_run::CommandStatuses(run, runFiles[r - first], lines);
        // An import that sent nothing made no parts to cut out: it is made
        // alone.
        std::vector<bool> sent;
        for (const std::string& out : outs)
          sent.push_back(vornhost_test::import_run::MadeParts(out));
        const std::vector<std::string> states = vornhost_test::import_run::CutStateOfEach(
            ReadFile(folders[r - first] + "/saved.xml"), sent);
        const bool cut = outs.size() == count && statuses.size() == count && states.size() == count;
        if (!cut || statuses.front() != statuses.back() || states.front() != states.back() ||
            vornhost_test::import_run::Untimed(outs.front()) !=
                vornhost_test::import_run::Untimed(outs.back())) {
          alone.insert(alone.end(), runs[r].begin(), runs[r].end());
          continue;
        }
        for (std::size_t k = 0; k < runs[r].size(); ++k) {
          if (!sent[k]) {
            alone.push_back(runs[r][k]);
            continue;
          }
          Imported& in = done[runs[r][k]];
          in.outcome.status = statuses[k];
          in.outcome.out = outs[k];
          in.outcome.err = run.err;
          in.model = states[k];
        }
      }
    }
    // One vornhost each.
    for (std::size_t first = 0; first < alone.size(); first += kAtOnce) {
      const std::size_t last = std::min(alone.size(), first + kAtOnce);
      std::vector<ScratchDirectory::Running> running;
      for (std::size_t i = first; i < last; ++i) {
        const std::string folder = dir_.File("job" + std::to_string(i - first));
        std::filesystem::remove_all(folder);
        std::vector<std::string> words = {"--save", folder + "/saved.xml"};
        for (const std::string& word : ImportWords(jobs[alone[i]], folder)) words.push_back(word);
        if (jobs[alone[i]].english) words = vornhost_test::InEnglishHost(words, folder);
        running.push_back(dir_.Start(words, CleanEnvironment({}), std::to_string(i - first), folder));
      }
      for (std::size_t i = first; i < last; ++i) {
        Imported& in = done[alone[i]];
        in.outcome = ScratchDirectory::Wait(running[i - first]);
        in.model = ModelOf(ReadFile(dir_.File("job" + std::to_string(i - first)) + "/saved.xml"));
      }
    }
    return done;
  }

  // The import command of a job, its rewritten file written into folder.
  static std::vector<std::string> ImportWords(const Job& job, const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/" + std::filesystem::path(job.rewritten).filename().string();
    std::ofstream(file, std::ios::binary) << job.text;
    std::vector<std::string> words = {"import",     "--type", "6",    "--rad-type",
                                      "TSS",        "--file",
                                      job.rewritten == job.geometry ? file : job.geometry};
    std::vector<std::string> companions =
        job.companions.empty() ? Companions(job.geometry) : job.companions;
    for (std::string& word : companions)
      if (word == job.rewritten) word = file;
    words.insert(words.end(), companions.begin(), companions.end());
    return words;
  }

  ScratchDirectory dir_;
};

// The lines of the output, each with the text it names: a message that names
// name's line (name:line: ...).
std::vector<std::string> MessagesAt(const std::string& out, const std::string& name,
                                    std::size_t line) {
  std::vector<std::string> messages;
  const std::string at = name + ":" + std::to_string(line) + ": ";
  for (std::size_t found = out.find(at); found != std::string::npos;
       found = out.find(at, found + 1))
    messages.push_back(out.substr(found, out.find('\n', found) - found));
  return messages;
}

// ---------------------------------------------------------------------------
// The keyword tables

// The keyword that begins a line of the fixture (lower case), or empty.
std::string LineKeyword(const std::string& line) {
  const std::string content = tss_rewrite::Content(line);
  const std::size_t equals = content.find('=');
  if (equals == std::string::npos) return std::string();
  std::string keyword = content.substr(0, equals);
  keyword.erase(keyword.find_last_not_of(' ') + 1);
  for (char& c : keyword) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return keyword;
}

// A table's keyword as a line of the fixture begins with it ("n=" is the
// polygon's count of points, whose keyword holds its equals sign).
std::string Stripped(std::string keyword) {
  if (!keyword.empty() && keyword.back() == '=') keyword.pop_back();
  return keyword;
}

// Each keyword's removal is imported in one host only, the hosts taking the
// keywords of a table in turn by their place in it (metric, English,
// metric, ...): every keyword is walked once and both hosts walk keywords.
bool WalkedIn(std::size_t place, bool english) { return (place % 2 == 1) == english; }

class TssKeywordTableTest : public TssImports, public ::testing::TestWithParam<bool> {};

// A keyword's line written with the keyword lengthened ("tx" as "tx_offset"):
// a longer word that begins with a keyword is no keyword. Empty for a keyword
// that does not end in a letter or digit ("density,", "n=").
std::string Lengthened(const std::string& line, const std::string& keyword) {
  if (keyword.empty() || !std::isalnum(static_cast<unsigned char>(keyword.back())))
    return std::string();
  std::string folded = line;
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::size_t at = folded.find(keyword);
  if (at == std::string::npos) return std::string();
  std::string longer = line;
  longer.insert(at + keyword.size(), "_offset");
  return longer;
}

// What the walks of a keyword table check, for one keyword at its first line
// of a fixture: deleted, the line changes the host's model or a message names
// the keyword (at that line, or at its record's header); a keyword the table
// marks as not carried is named; given twice, a message names it given a
// second time (unless the keyword is one that repeats); lengthened into a
// longer word, the host's model is the one without the line and the word is
// named at its line.
struct KeywordWalk {
  std::string keyword;
  Brenn::KeywordUse use;
  Brenn::KeywordRepeat repeat;
  std::size_t line;    // from 1
  std::size_t record;  // the header line of its record
  bool lengthened;     // a lengthened line was imported
};

void CheckWalk(const KeywordWalk& w, const std::string& name, const Imported& whole,
               const Imported& deleted, const Imported& twice, const Imported& longer) {
  SCOPED_TRACE(w.keyword + " at line " + std::to_string(w.line));
  const auto namedBy = [&w, &name](const std::string& out, std::size_t line,
                                   const std::string& also) {
    for (const std::string& message : MessagesAt(out, name, line))
      if (message.find(w.keyword) != std::string::npos &&
          message.find(also) != std::string::npos &&
          message.find("matches no keyword") == std::string::npos)
        return true;
    return false;
  };
  const bool named = namedBy(whole.outcome.out, w.line, "") ||
                     (w.record != 0 && namedBy(whole.outcome.out, w.record, "")) ||
                     namedBy(deleted.outcome.out, w.record, "");
  EXPECT_TRUE(deleted.model != whole.model || named)
      << "deleted, neither carried nor named\n" << deleted.outcome.out;
  if (w.use == Brenn::KeywordUse::kNamed) EXPECT_TRUE(named) << whole.outcome.out;
  if (w.repeat != Brenn::KeywordRepeat::kFree)
    EXPECT_TRUE(namedBy(twice.outcome.out, w.line + 1, "a second time"))
        << "given twice, not named\n" << twice.outcome.out;
  if (w.lengthened) {
    EXPECT_EQ(deleted.model, longer.model) << longer.outcome.out;
    bool unread = false;
    for (const std::string& message : MessagesAt(longer.outcome.out, name, w.line))
      unread = unread || message.find(w.keyword + "_offset") != std::string::npos;
    EXPECT_TRUE(unread) << "lengthened, not named\n" << longer.outcome.out;
  }
}

// The record header above line i (from 0), as a line number from 1; 0 for none.
std::size_t RecordOf(const tss_rewrite::Lines& lines, std::size_t i) {
  for (std::size_t k = i + 1; k-- > 0;)
    if (tss_rewrite::Header(tss_rewrite::Content(lines.body[k]))) return k + 1;
  return 0;
}

TEST_P(TssKeywordTableTest, EveryKeywordReachesTheHostOrIsNamed) {
  const bool english = GetParam();
  const std::string geometry = kKeywords + "/keywords.tss";
  const std::string text = ReadFile(geometry);
  const tss_rewrite::Lines lines = tss_rewrite::Split(text);
  // The tables' keywords.
  std::set<std::string> table;
  std::vector<std::pair<std::string, Brenn::KeywordUse>> all = Brenn::tssPrimitive::Keywords();
  for (const auto& entry : Brenn::tssAssembly::Keywords()) all.push_back(entry);
  std::vector<std::pair<std::string, Brenn::KeywordRepeat>> repeats =
      Brenn::tssPrimitive::Repeats();
  for (const auto& entry : Brenn::tssAssembly::Repeats()) repeats.push_back(entry);
  for (const auto& entry : all) table.insert(Stripped(entry.first));
  // Every keyword line of the fixture is one of the tables' keywords: a
  // keyword dropped from a table is found here.
  std::set<std::string> held;
  for (const std::string& line : lines.body) {
    const std::string keyword = LineKeyword(line);
    if (keyword.empty()) continue;
    EXPECT_EQ(1u, table.count(keyword)) << keyword << " is in no keyword table";
    held.insert(keyword);
  }
  for (const std::string& keyword : table) EXPECT_EQ(1u, held.count(keyword)) << keyword;

  std::vector<Job> jobs = {{text, geometry, geometry, english, {}}};
  std::vector<KeywordWalk> walks;
  // Each keyword at its first line, in the host its place in the tables
  // gives it.
  std::set<std::string> tried;
  for (std::size_t i = 0; i < lines.body.size(); ++i) {
    const std::string keyword = LineKeyword(lines.body[i]);
    if (keyword.empty() || !tried.insert(keyword).second) continue;
    std::size_t place = 0;
    while (place < all.size() && Stripped(all[place].first) != keyword) ++place;
    if (!WalkedIn(place, english)) continue;
    tss_rewrite::Lines without = lines, twice = lines, longer = lines;
    without.body.erase(without.body.begin() + static_cast<long>(i));
    twice.body.insert(twice.body.begin() + static_cast<long>(i) + 1, lines.body[i]);
    longer.body[i] = Lengthened(lines.body[i], keyword);
    const bool lengthened = !longer.body[i].empty();
    walks.push_back({keyword, all[place].second, repeats[place].second, i + 1, RecordOf(lines, i),
                     lengthened});
    for (const tss_rewrite::Lines* variant : {&without, &twice, &longer})
      jobs.push_back({variant->Join(), geometry, geometry, english, {}});
  }
  const std::vector<Imported> done = ImportAll(jobs);
  ASSERT_FALSE(done[0].model.empty()) << done[0].outcome.out << done[0].outcome.err;
  for (std::size_t k = 0; k < walks.size(); ++k)
    CheckWalk(walks[k], "keywords.tss", done[0], done[1 + 3 * k], done[2 + 3 * k],
              done[3 + 3 * k]);
}

// The keyword a line of a material or optical file holds: of the table's
// keywords in the line (folded), the one that begins first, and of those the
// longest ("units = density, ..." holds "density,"); empty for none.
std::string TableKeyword(const std::string& line,
                         const std::vector<std::pair<std::string, Brenn::KeywordUse>>& table) {
  const std::string folded = tss_rewrite::Folded(tss_rewrite::Content(line));
  std::string best;
  std::size_t at = std::string::npos;
  for (const auto& entry : table) {
    const std::size_t found = folded.find(entry.first);
    if (found == std::string::npos) continue;
    if (found < at || (found == at && entry.first.size() > best.size())) {
      best = entry.first;
      at = found;
    }
  }
  return best;
}

// The material and optical files' keywords the same way, each at its first
// line of the keyword fixture's file of that kind.
struct CompanionFile {
  const char* extension;  // "mat" or "opt"
  std::vector<std::pair<std::string, Brenn::KeywordUse>> (*keywords)();
  std::vector<std::pair<std::string, Brenn::KeywordRepeat>> (*repeats)();
};

class TssCompanionKeywordTest : public TssImports,
                                public ::testing::TestWithParam<std::tuple<CompanionFile, bool>> {
};

TEST_P(TssCompanionKeywordTest, EveryKeywordReachesTheHostOrIsNamed) {
  const CompanionFile& kind = std::get<0>(GetParam());
  const bool english = std::get<1>(GetParam());
  const std::string geometry = kKeywords + "/keywords.tss";
  const std::string name = std::string("keywords.") + kind.extension;
  const std::string own = kKeywords + "/" + name;
  const tss_rewrite::Lines lines = tss_rewrite::Split(ReadFile(own));
  const std::vector<std::string> companions = {"--mat", kKeywords + "/keywords.mat", "--opt",
                                               kKeywords + "/keywords.opt"};
  const std::vector<std::pair<std::string, Brenn::KeywordUse>> table = kind.keywords();
  const std::vector<std::pair<std::string, Brenn::KeywordRepeat>> repeats = kind.repeats();
  // Every keyword line of the fixture is one of the table's keywords.
  std::set<std::string> held;
  for (const std::string& line : lines.body) {
    const std::string content = tss_rewrite::Content(line);
    if (content.find('=') == std::string::npos) continue;
    const std::string keyword = TableKeyword(line, table);
    EXPECT_FALSE(keyword.empty()) << line << " holds no keyword of the table";
    held.insert(keyword);
  }
  std::vector<Job> jobs = {{lines.Join(), own, geometry, english, companions}};
  std::vector<KeywordWalk> walks;
  for (std::size_t place = 0; place < table.size(); ++place) {
    const std::string& keyword = table[place].first;
    ASSERT_EQ(1u, held.count(keyword)) << keyword << ": no line of " << name << " holds it";
    if (!WalkedIn(place, english)) continue;
    std::size_t i = 0;
    while (TableKeyword(lines.body[i], table) != keyword) ++i;
    tss_rewrite::Lines without = lines, twice = lines, longer = lines;
    without.body.erase(without.body.begin() + static_cast<long>(i));
    twice.body.insert(twice.body.begin() + static_cast<long>(i) + 1, lines.body[i]);
    longer.body[i] = Lengthened(lines.body[i], keyword);
    const bool lengthened = !longer.body[i].empty();
    walks.push_back({keyword, table[place].second, repeats[place].second, i + 1,
                     RecordOf(lines, i), lengthened});
    for (const tss_rewrite::Lines* variant : {&without, &twice, &longer})
      jobs.push_back({variant->Join(), own, geometry, english, companions});
  }
  const std::vector<Imported> done = ImportAll(jobs);
  ASSERT_FALSE(done[0].model.empty()) << done[0].outcome.out;
  for (std::size_t k = 0; k < walks.size(); ++k)
    CheckWalk(walks[k], name, done[0], done[1 + 3 * k], done[2 + 3 * k], done[3 + 3 * k]);
}

INSTANTIATE_TEST_SUITE_P(
    Files, TssCompanionKeywordTest,
    ::testing::Combine(::testing::Values(CompanionFile{"mat", Brenn::tssMaterial::Keywords,
                                                       Brenn::tssMaterial::Repeats},
                                         CompanionFile{"opt", Brenn::tssOptical::Keywords,
                                                       Brenn::tssOptical::Repeats}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<CompanionFile, bool>>& info) {
      return std::string(std::get<0>(info.param).extension[0] == 'm' ? "Material" : "Optical") +
             (std::get<1>(info.param) ? "English" : "Metric");
    });

INSTANTIATE_TEST_SUITE_P(Hosts, TssKeywordTableTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

// ---------------------------------------------------------------------------
// What the keywords carry

class TssKeywordsCarriedTest : public TssImports, public ::testing::TestWithParam<bool> {
 protected:
  vornhost_test::State Imports(const std::string& name, Outcome& outcome) {
    const std::string geometry = kKeywords + "/" + name;
    const Imported in = Import(ReadFile(geometry), geometry, GetParam());
    outcome = in.outcome;
    return vornhost_test::Parse(ReadFile(dir_.File("saved.xml")));
  }
  // The first number of a primitive's property; NaN when there is none.
  static double Value(const vornhost_test::State& state, const std::string& primitive,
                      const std::string& property) {
    const auto p = state.primitives.find(primitive);
    if (p == state.primitives.end()) return std::nan("");
    const auto v = p->second.properties.find(property);
    return v == p->second.properties.end() || v->second.numbers.empty() ? std::nan("")
                                                                       : v->second.numbers[0];
  }
  double Length(double metres) const { return GetParam() ? metres / 0.0254 : metres * 1000; }
};

// A box's three mesh counts reach the host; values the host has no place for
// are named at their line, the closing line is not plain success, and a count
// in a direction a rectangle is not meshed in is named.
TEST_P(TssKeywordsCarriedTest, BoxCountsArriveAndTheRestIsNamed) {
  Outcome out;
  const vornhost_test::State state = Imports("keywords.tss", out);
  EXPECT_EQ(2, Value(state, "lid", "N1"));
  EXPECT_EQ(3, Value(state, "lid", "N2"));
  EXPECT_EQ(4, Value(state, "lid", "N3"));
  // The brick's boundary lists, each extended by its _add line.
  EXPECT_EQ(3, Value(state, "block", "N2"));
  EXPECT_EQ(2, Value(state, "block", "N1"));
  EXPECT_EQ(2, Value(state, "block", "N3"));
  for (const char* named :
       {"keywords.tss:26: Error: primitive \"plate\": sides=double is not imported",
        "keywords.tss:27: Error: primitive \"plate\": color=red is not imported",
        "keywords.tss:28: Error: primitive \"plate\": initial_temp=20,kelvin is not imported",
        "keywords.tss:29: Error: primitive \"plate\": iconductor=4 is not imported",
        "keywords.tss:31: Error: primitive \"plate\": node_ids=1,2,3 is not imported",
        "keywords.tss:36: Error: primitive \"plate\": ntheta = 2 is not imported"})
    EXPECT_THAT(out.out, ::testing::HasSubstr(named));
  EXPECT_THAT(out.out, ::testing::Not(::testing::HasSubstr("No errors found")));
  EXPECT_EQ(1, out.status);
}

// A box of more than one division in each direction leaves our TSS export
// as a box with its counts and comes back the box it was: the same kind,
// dimensions and mesh counts.
TEST_P(TssKeywordsCarriedTest, MeshedBoxComesBackThroughExport) {
  Outcome out;
  const vornhost_test::State first = Imports("keywords.tss", out);
  ASSERT_EQ(1u, first.primitives.count("lid")) << out.out;
  std::vector<std::string> words = {"--state", dir_.File("saved.xml"), "export", "--type",
                                    "Radiation Model", "--rad-type", "TSS", "--target",
                                    dir_.File("out.tss"), "--mat", dir_.File("out.mat"),
                                    "--opt", dir_.File("out.opt")};
  if (GetParam()) words = vornhost_test::InEnglishHost(words, dir_.Path());
  const Outcome exported = dir_.Run(words, CleanEnvironment({}));
  ASSERT_EQ(0, exported.status) << exported.out << exported.err;
  const std::string written = ReadFile(dir_.File("out.tss"));
  const std::size_t box = written.find("\nbox lid\nparam=\"6\", ");
  ASSERT_NE(std::string::npos, box) << written;
  EXPECT_NE(std::string::npos,
            written.find("\"\nnbeta= \"2\"\nngamma= \"3\"\nntheta= \"4\"\n", box))
      << written;
  words = {"--save", dir_.File("back.xml"), "import", "--type", "6", "--rad-type", "TSS",
           "--file", dir_.File("out.tss"), "--mat", dir_.File("out.mat"), "--opt",
           dir_.File("out.opt")};
  if (GetParam()) words = vornhost_test::InEnglishHost(words, dir_.Path());
  const Outcome back = dir_.Run(words, CleanEnvironment({}));
  const vornhost_test::State second = vornhost_test::Parse(ReadFile(dir_.File("back.xml")));
  ASSERT_EQ(1u, second.primitives.count("lid")) << back.out;
  const vornhost_test::Primitive& was = first.primitives.at("lid");
  const vornhost_test::Primitive& is = second.primitives.at("lid");
  EXPECT_EQ(was.kind, is.kind);
  EXPECT_EQ(0u, second.primitives.count("lid.1"));
  for (const char* name : {"N1", "N2", "N3", "input by", "Min X", "Max X", "Min Y", "Max Y",
                           "Height"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(1u, is.properties.count(name));
    const std::vector<double>& a = was.properties.at(name).numbers;
    const std::vector<double>& b = is.properties.at(name).numbers;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5 * std::fabs(a[i]));
  }
  EXPECT_NEAR(Length(1), Value(second, "lid", "Max X"), 1e-5 * Length(1));
}

// What a material record gives that the host's material has no place for is
// named with the material file and the record: its colour, in a uniform
// material a conductivity in another direction that differs from beta_cond,
// and a line that holds no keyword.
TEST_P(TssKeywordsCarriedTest, MaterialValuesLeftOutAreNamed) {
  std::string materials = ReadFile(kKeywords + "/keywords.mat");
  const std::string directional = "variable_conductivity = directional\nbeta_cond = 1";
  const std::size_t at = materials.find(directional);
  ASSERT_NE(std::string::npos, at);
  materials.replace(at, directional.size(), "variable_conductivity = uniform\nbeta_cond = 1");
  // A line that holds no keyword.
  const std::size_t alu = materials.find("material alu\n");
  ASSERT_NE(std::string::npos, alu);
  materials.insert(alu + 13, "thermal_mass = 5\n");
  std::ofstream(dir_.File("uniform.mat"), std::ios::binary) << materials;
  std::vector<std::string> words = {"--save", dir_.File("saved.xml"), "import", "--type", "6",
                                    "--rad-type", "TSS", "--file", kKeywords + "/keywords.tss",
                                    "--mat", dir_.File("uniform.mat")};
  if (GetParam()) words = vornhost_test::InEnglishHost(words, dir_.Path());
  const Outcome out = dir_.Run(words, CleanEnvironment({}));
  for (const char* named :
       {"uniform.mat:13: Error: material ortho: color=\"blue\" is not imported: the host's "
        "materials have no place for a color",
        "uniform.mat:13: Error: material ortho: its gamma, theta conductivity is not imported: its "
        "conductivity is uniform",
        "uniform.mat:5: Error: \"thermal_mass = 5\" matches no keyword and is not read"})
    EXPECT_THAT(out.out, ::testing::HasSubstr(named));
  // A uniform material whose other conductivities equal its beta_cond loses
  // nothing.
  EXPECT_THAT(out.out, ::testing::Not(::testing::HasSubstr("material alu: its")));
}

// Graded boundaries arrive as their count of even divisions, named; even
// ones arrive silently.
TEST_P(TssKeywordsCarriedTest, GradedBoundariesAreNamed) {
  Outcome out;
  const vornhost_test::State state = Imports("graded.tss", out);
  EXPECT_EQ(2, Value(state, "graded", "N1"));
  EXPECT_EQ(2, Value(state, "graded", "N2"));
  EXPECT_THAT(out.out, ::testing::HasSubstr("graded.tss:4: Error: primitive \"graded\": "
                                            "beta_boundaries (0, 0.5, 2) are graded"));
  EXPECT_THAT(out.out, ::testing::Not(::testing::HasSubstr("gamma_boundaries (")));
}

// An assembly whose header a tab breaks still holds what is up to its end:
// its box is named and not imported, and the records after its end keep
// their place (one inside the outer assembly, one outside).
TEST_P(TssKeywordsCarriedTest, TabBrokenAssemblyKeepsTheNesting) {
  Outcome out;
  const vornhost_test::State state = Imports("tab_broken.tss", out);
  EXPECT_EQ(0u, state.primitives.count("inside"));
  EXPECT_THAT(out.out, ::testing::HasSubstr(
                           "tab_broken.tss:7: Error: primitive \"inside\" is not imported: the "
                           "header of its assembly"));
  const auto csys = [&state](const std::string& name) {
    const double key = Value(state, name, "CSYS");
    const auto found = state.csys.find(static_cast<int>(key));
    return found == state.csys.end() ? std::vector<double>() : found->second;
  };
  const std::vector<double> after = csys("after");
  ASSERT_GE(after.size(), 3u) << out.out;
  EXPECT_NEAR(Length(10), after[0], 1e-6 * Length(10));
  const std::vector<double> top = csys("top");
  EXPECT_TRUE(top.empty() || (top[0] == 0 && top[1] == 0 && top[2] == 0)) << top[0];
  EXPECT_EQ(1u, state.primitives.count("top"));
}

INSTANTIATE_TEST_SUITE_P(Hosts, TssKeywordsCarriedTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

// ---------------------------------------------------------------------------
// Structural rewrites of every fixture

// Every rewrite of every fixture is imported: a fixture's rewrites are spread
// over shards run apart, a shard for about kBytesPerShard bytes of the file
// (a file's rewrites grow with its lines), and the two hosts take them in turn
// (a rewrite in one host, the next in the other), each shard importing four
// runs at once.
constexpr std::size_t kBytesPerShard = 250;
constexpr std::size_t kMostShards = 8;

// Rewrites that change one line each are imported together, up to this
// many in one file, in two kinds of group: rewrites that keep the meaning,
// each on a line of its own, where the file must give the same model and
// closing line as the fixture; and numbers in a form no TSS file means,
// where each must be named at its own line. A group that fails is imported
// again one rewrite at a time (where a number may also be named at its
// record's header), so that a failure names its rewrite.
constexpr std::size_t kTogether = 12;

struct Case {
  std::string file;      // the file rewritten
  std::string geometry;  // the geometry file imported (file, or the one it is beside)
  std::size_t shard;
  std::size_t shards;
};

// Every geometry fixture, and every material and optical file beside one.
std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const std::string& geometry : tss_rewrite::GeometryFiles(kData)) {
    std::vector<std::string> files = {geometry};
    for (const std::string& companion : tss_rewrite::CompanionFiles(geometry))
      files.push_back(companion);
    for (const std::string& file : files) {
      const std::size_t size = std::filesystem::file_size(file);
      const std::size_t shards =
          std::max<std::size_t>(1, std::min(kMostShards, (size + kBytesPerShard - 1) / kBytesPerShard));
      for (std::size_t shard = 0; shard < shards; ++shard)
        cases.push_back({file, geometry, shard, shards});
    }
  }
  return cases;
}

void PrintTo(const Case& c, std::ostream* out) { *out << c.file << " shard " << c.shard; }

// The one line a rewrite changes, as the rewritten file has it, when the
// rewrite changes exactly that line and keeps the others.
bool OneLineChange(const tss_rewrite::Lines& lines, const tss_rewrite::Rewrite& rewrite,
                   std::string& changed) {
  if (rewrite.line == 0 || rewrite.line > lines.body.size()) return false;
  const tss_rewrite::Lines after = tss_rewrite::Split(rewrite.text);
  if (after.body.size() != lines.body.size()) return false;
  for (std::size_t i = 0; i < lines.body.size(); ++i)
    if (i + 1 != rewrite.line && after.body[i] != lines.body[i]) return false;
  changed = after.body[rewrite.line - 1];
  return true;
}

class TssRewriteTest : public TssImports, public ::testing::TestWithParam<Case> {
 protected:
  // Holds one rewrite's import against the fixture's in the same host.
  void Check(const tss_rewrite::Rewrite& rewrite, const Imported& in, const Imported& base,
             bool english, const std::string& name, const tss_rewrite::Lines& lines) {
    SCOPED_TRACE(rewrite.name + (english ? " (English host)" : " (metric host)"));
    EXPECT_TRUE(in.outcome.status == 0 || in.outcome.status == 1)
        << in.outcome.status << in.outcome.err;
    if (rewrite.keepsMeaning) {
      EXPECT_EQ(base.model, in.model) << in.outcome.out;
      EXPECT_EQ(base.outcome.status, in.outcome.status) << in.outcome.out;
      EXPECT_EQ(ClosingLine(base.outcome.out), ClosingLine(in.outcome.out)) << in.outcome.out;
      return;
    }
    if (rewrite.restates) {
      EXPECT_EQ(base.model, in.model) << in.outcome.out;
      return;
    }
    // A number no TSS file means so is named at its line, or at its record's
    // header (a primitive left out, a list of the wrong length), in the
    // rewrite's own import.
    const auto namedIn = [&name](const std::string& out, std::size_t line) {
      return line != 0 && !MessagesAt(out, name, line).empty();
    };
    if (rewrite.mustName) {
      // At its record's header (or a line of the record before it: a table's
      // first line, which reads its rows), only a message the fixture's
      // import does not give there names it, or one that leaves the whole
      // record out (none of its values is read).
      const auto newAt = [&name, &in, &base](std::size_t line) {
        if (line == 0) return false;
        const auto before = MessagesAt(base.outcome.out, name, line);
        for (const auto& message : MessagesAt(in.outcome.out, name, line))
          if (std::find(before.begin(), before.end(), message) == before.end() ||
              message.find("\" is not imported: ") != std::string::npos)
            return true;
        return false;
      };
      bool named = namedIn(in.outcome.out, rewrite.line);
      for (std::size_t line = rewrite.record; line != 0 && line < rewrite.line; ++line)
        named = named || newAt(line);
      EXPECT_TRUE(named) << "not named\n" << in.outcome.out;
      EXPECT_THAT(in.outcome.out, ::testing::Not(::testing::HasSubstr("No errors found")));
      return;
    }
    // Named: the rewrite's import reports more, or the record (or line) it
    // touches was named already (a record that is not imported).
    bool named = Reports(in.outcome.out) > Reports(base.outcome.out) ||
                 namedIn(base.outcome.out, rewrite.line);
    for (std::size_t line = rewrite.record; line != 0 && line <= lines.body.size(); ++line) {
      if (line > rewrite.record && tss_rewrite::Header(tss_rewrite::Content(lines.body[line - 1])))
        break;
      named = named || namedIn(base.outcome.out, line);
    }
    EXPECT_TRUE(in.model != base.model || named) << "lost without a word\n" << in.outcome.out;
  }
};

TEST_P(TssRewriteTest, ArrivesAsMeantOrIsNamed) {
  const Case& c = GetParam();
  const std::string text = ReadFile(c.file);
  const std::vector<tss_rewrite::Rewrite> rewrites = tss_rewrite::RewritesOf(text);
  ASSERT_FALSE(rewrites.empty());
  const tss_rewrite::Lines lines = tss_rewrite::Split(text);
  const std::string name = std::filesystem::path(c.file).filename().string();
  const auto english = [&c](std::size_t i) { return (i / c.shards) % 2 == 1; };
  // The file's rewrites (a text two rewrites give alike is imported once):
  // alone, or in groups of one kind and one host (see kTogether); the shard
  // imports its share of each.
  std::vector<std::size_t> alone;
  struct Group {
    bool naming = false;  // numbers to be named; else rewrites that keep the meaning
    std::vector<std::size_t> members;
    std::string text;
  };
  std::vector<Group> groups;
  {
    std::set<std::string> texts;
    // Each rewrite goes into the first group of its kind and host that has
    // room and does not hold its line (or record) yet.
    std::vector<std::set<std::size_t>> taken;
    std::vector<std::vector<std::string>> bodies;
    std::vector<int> hosts;
    for (std::size_t i = 0; i < rewrites.size(); ++i) {
      const tss_rewrite::Rewrite& rewrite = rewrites[i];
      if (!texts.insert(rewrite.text).second) continue;
      // The shard's share: every shards-th rewrite, so that the rewrites of
      // each kind (the number forms among them) spread over every shard.
      if (i % c.shards != c.shard) continue;
      std::string changed;
      const bool keeps = rewrite.keepsMeaning, naming = rewrite.mustName;
      if (!(keeps || naming) || !OneLineChange(lines, rewrite, changed)) {
        alone.push_back(i);
        continue;
      }
      const int host = english(i) ? 1 : 0;
      const std::size_t place = rewrite.line;
      std::size_t g = 0;
      while (g < groups.size() && (groups[g].naming != naming || hosts[g] != host ||
                                   groups[g].members.size() == kTogether ||
                                   taken[g].count(place) != 0))
        ++g;
      if (g == groups.size()) {
        groups.push_back({naming, {}, {}});
        taken.emplace_back();
        bodies.push_back(lines.body);
        hosts.push_back(host);
      }
      groups[g].members.push_back(i);
      taken[g].insert(place);
      bodies[g][rewrite.line - 1] = changed;
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
      tss_rewrite::Lines together;
      together.body = bodies[g];
      groups[g].text = together.Join();
    }
  }
  std::vector<Job> jobs = {{text, c.file, c.geometry, false, {}}, {text, c.file, c.geometry, true, {}}};
  for (std::size_t i : alone) jobs.push_back({rewrites[i].text, c.file, c.geometry, english(i), {}});
  for (const Group& group : groups)
    jobs.push_back({group.text, c.file, c.geometry, english(group.members[0]), {}});
  const std::vector<Imported> done = ImportAll(jobs);
  const auto baseOf = [&done](bool inEnglish) -> const Imported& { return done[inEnglish ? 1 : 0]; };
  for (std::size_t k = 0; k < alone.size(); ++k) {
    const std::size_t i = alone[k];
    Check(rewrites[i], done[k + 2], baseOf(english(i)), english(i), name, lines);
  }
  // The rewrites of a group that failed, each imported alone.
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const Imported& in = done[2 + alone.size() + g];
    const Imported& base = baseOf(english(group.members[0]));
    std::vector<std::size_t> failed;
    if (group.naming) {
      // In a group, a number must be named at its own line: its record's
      // header may name another member.
      for (std::size_t i : group.members)
        if (MessagesAt(in.outcome.out, name, rewrites[i].line).empty()) failed.push_back(i);
    } else if (in.model != base.model || in.outcome.status != base.outcome.status ||
               ClosingLine(in.outcome.out) != ClosingLine(base.outcome.out)) {
      failed = group.members;
    }
    if (failed.empty()) continue;
    std::vector<Job> each;
    for (std::size_t i : failed) each.push_back({rewrites[i].text, c.file, c.geometry, english(i), {}});
    const std::vector<Imported> one = ImportAll(each);
    bool found = false;
    for (std::size_t k = 0; k < failed.size(); ++k) {
      const std::size_t i = failed[k];
      const Imported& base1 = baseOf(english(i));
      found = found || one[k].model != base1.model ||
              ClosingLine(one[k].outcome.out) != ClosingLine(base1.outcome.out);
      Check(rewrites[i], one[k], base1, english(i), name, lines);
    }
    // Rewrites that keep the meaning one at a time keep it together.
    std::string names;
    for (std::size_t i : failed) names += "  " + rewrites[i].name + "\n";
    EXPECT_TRUE(group.naming || found)
        << "these rewrites keep the meaning one at a time, but not together:\n"
        << names << in.outcome.out;
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name = std::filesystem::relative(info.param.file, kData).string();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_" + std::to_string(info.param.shard);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TssRewriteTest, ::testing::ValuesIn(Cases()), CaseName);



// ---------------------------------------------------------------------------
// Every fixture through our export and back

// A warning or error line without the "file:line: " that places it.
std::string Unplaced(const std::string& line) {
  const std::size_t warning = line.find("Warning");
  const std::size_t error = line.find("Error");
  const std::size_t at = std::min(warning, error);
  return at == std::string::npos ? line : line.substr(at);
}

// The warning and error lines of a log, unplaced.
std::set<std::string> ReportsOf(const std::string& log) {
  std::set<std::string> reports;
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("Warning") != std::string::npos || line.find("Error") != std::string::npos)
      reports.insert(Unplaced(line));
  return reports;
}

// Whether the fixture's import told the line already: a line of the same
// kind about the same name (the same text up to the name) that holds each
// of its clauses (a list of gaps the file has, "no material line, no optics
// line", tells nothing new when the fixture had them all).
bool ToldByFixture(const std::string& line, const std::set<std::string>& fixture,
                   const std::string& name) {
  if (fixture.count(line) != 0) return true;
  const std::size_t at = line.find(name);
  if (at == std::string::npos) return false;
  const std::string prefix = line.substr(0, at + name.size());
  std::string rest = line.substr(at + name.size());
  for (const char* lead : {"\" has ", " has ", "\": ", ": "})
    if (rest.rfind(lead, 0) == 0) {
      rest = rest.substr(std::string(lead).size());
      break;
    }
  for (const std::string& told : fixture) {
    if (told.rfind(prefix, 0) != 0) continue;
    bool all = true;
    for (std::size_t start = 0; all && start <= rest.size();) {
      const std::size_t comma = rest.find(", ", start);
      const std::string clause =
          rest.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
      all = told.find(clause, prefix.size()) != std::string::npos;
      start = comma == std::string::npos ? rest.size() + 1 : comma + 2;
    }
    if (all) return true;
  }
  return false;
}

// Whether a warning or error line of the trip's logs (the export's, the
// import's back) names the text (a primitive's or an object's name). A line
// the first import told already tells of the fixture, not of the trip.
bool LogsName(const std::vector<std::string>& logs, const std::set<std::string>& fixture,
              const std::string& text) {
  for (const std::string& log : logs)
    for (const std::string& line : ReportsOf(log))
      if (line.find(text) != std::string::npos && !ToldByFixture(line, fixture, text)) return true;
  return false;
}

using vornhost_test::Agree;

// Whether two objects' values agree, value by value.
bool Agree(const vornhost_test::Object& a, const vornhost_test::Object& b) {
  if (a.values.size() != b.values.size()) return false;
  for (const auto& [name, value] : a.values) {
    const auto found = b.values.find(name);
    if (found == b.values.end() || !Agree(value, found->second)) return false;
  }
  return true;
}

class TssExportBackTest : public TssImports,
                          public ::testing::TestWithParam<std::tuple<std::string, bool>> {};

// Each fixture imported, exported to TSS and imported again arrives with the
// same primitives (kind, mesh counts, dimensions and points, placement,
// material and optical values, thickness): a difference is named by a
// warning or an error of the export or the import back that names the
// primitive (or, for the values of a material, optical object or shell
// property it refers to, that object) and that the first import did not
// give.
TEST_P(TssExportBackTest, ComesBackAsItWasOrTheChangeIsNamed) {
  const std::string geometry = std::get<0>(GetParam());
  const bool english = std::get<1>(GetParam());
  const auto run = [this, english](std::vector<std::string> words) {
    if (english) words = vornhost_test::InEnglishHost(words, dir_.Path());
    return dir_.Run(words, CleanEnvironment({}));
  };
  std::vector<std::string> words = {"--save", dir_.File("first.xml"), "import", "--type", "6",
                                    "--rad-type", "TSS", "--file", geometry};
  for (const std::string& word : Companions(geometry)) words.push_back(word);
  const Outcome first = run(words);
  const vornhost_test::State was = vornhost_test::Parse(ReadFile(dir_.File("first.xml")));
  if (was.primitives.empty()) GTEST_SKIP() << "the fixture imports no primitive";
  const Outcome exported =
      run({"--state", dir_.File("first.xml"), "export", "--type", "Radiation Model", "--rad-type",
           "TSS", "--target", dir_.File("out.tss"), "--mat", dir_.File("out.mat"), "--opt",
           dir_.File("out.opt")});
  ASSERT_EQ(0, exported.status) << exported.out << exported.err;
  const Outcome back = run({"--save", dir_.File("back.xml"), "import", "--type", "6", "--rad-type",
                            "TSS", "--file", dir_.File("out.tss"), "--mat", dir_.File("out.mat"),
                            "--opt", dir_.File("out.opt")});
  const vornhost_test::State is = vornhost_test::Parse(ReadFile(dir_.File("back.xml")));
  const std::vector<std::string> logs = {exported.out, back.out};
  const std::set<std::string> fixture = ReportsOf(first.out);
  for (const auto& [name, p] : was.primitives) {
    SCOPED_TRACE("primitive " + name);
    const auto found = is.primitives.find(name);
    if (found == is.primitives.end()) {
      EXPECT_TRUE(LogsName(logs, fixture, name)) << "not back, not named\n" << exported.out << back.out;
      continue;
    }
    const vornhost_test::Primitive& q = found->second;
    // What differs, each with the names a line may give it: the
    // primitive's, and for an object's values that object's.
    std::vector<std::string> differ;
    std::vector<std::string> namers = {name};
    if (p.kind != q.kind) differ.push_back("kind " + p.kind + " / " + q.kind);
    for (const auto& [property, value] : p.properties) {
      const auto other = q.properties.find(property);
      if (other == q.properties.end()) {
        differ.push_back(property + " missing");
        continue;
      }
      const std::string& kind = value.kind;
      if (value.numbers.empty() || other->second.numbers.empty()) continue;
      bool same = true;
      if (kind == "ssmo" || kind == "material" || kind == "physical") {
        const vornhost_test::Object* a = was.Referenced(value);
        const vornhost_test::Object* b = is.Referenced(other->second);
        same = (a != nullptr) == (b != nullptr) && (a == nullptr || Agree(*a, *b));
        if (!same)
          for (const vornhost_test::Object* object : {a, b})
            if (object != nullptr) namers.push_back(object->name);
      } else if (kind == "csys") {
        const int a = static_cast<int>(value.numbers[0]);
        const int b = static_cast<int>(other->second.numbers[0]);
        const bool hasA = was.csys.count(a) != 0, hasB = is.csys.count(b) != 0;
        same = hasA == hasB && (!hasA || Agree(was.csys.at(a), is.csys.at(b)));
      } else {
        same = Agree(value.numbers, other->second.numbers);
      }
      if (!same) differ.push_back(property);
    }
    if (differ.empty()) continue;
    std::string list;
    for (const std::string& d : differ) list += d + "; ";
    bool named = false;
    for (const std::string& namer : namers) named = named || LogsName(logs, fixture, namer);
    EXPECT_TRUE(named) << "differs (" << list << ") without a word\n"
                       << first.out << exported.out << back.out;
  }
}

std::vector<std::tuple<std::string, bool>> ExportBackCases() {
  std::vector<std::tuple<std::string, bool>> cases;
  for (const std::string& geometry : tss_rewrite::GeometryFiles(kData))
    for (const bool english : {false, true}) cases.emplace_back(geometry, english);
  return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, TssExportBackTest, ::testing::ValuesIn(ExportBackCases()),
    [](const ::testing::TestParamInfo<std::tuple<std::string, bool>>& info) {
      std::string name = std::filesystem::relative(std::get<0>(info.param), kData).string();
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return name + (std::get<1>(info.param) ? "_English" : "_Metric");
    });

}  // namespace
