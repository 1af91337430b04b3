// Every ESARAD fixture under tests/data (found by walking the folder),
// imported through vornhost, exported to ESARAD and imported again, in a
// metric and an English host; and every TSS and Thermica fixture imported in
// its own format, exported to ESARAD and imported back. Each primitive comes
// back under its name with its kind, mesh counts, node numbering, geometry,
// placement and the values of its material, optical objects and thickness,
// or a warning or error line of the export or of an import names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/RunJobs.h"

namespace {

using vornhost_test::Agree;
using vornhost_test::Attribute;
using vornhost_test::Numbers;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;

const std::string kData = BRENN_TEST_DATA;

// The formats a fixture may come in, by the extension of its file.
const std::pair<const char*, const char*> kFormats[] = {
    {".esa", "ESARAD"}, {".tss", "TSS"}, {".thm", "Thermica"}};

struct Case {
  std::string file;
  std::string format;
  bool english;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.format << " " << c.file << (c.english ? " (English host)" : " (metric host)");
}

// What differs between two objects: each value by its name.
std::string ObjectDifference(const vornhost_test::Object& was, const vornhost_test::Object& is) {
  const auto& a = was.values;
  const auto& b = is.values;
  std::string differ;
  for (const auto& [name, value] : a) {
    const auto other = b.find(name);
    if (other == b.end())
      differ += name + " gone, ";
    else if (!Agree(value, other->second))
      differ += name + ", ";
  }
  for (const auto& entry : b)
    if (a.count(entry.first) == 0) differ += entry.first + " new, ";
  return differ;
}

using Host = vornhost_test::State;

// One thing that differs between a primitive before and after the trip, and
// the names a line may give to name it: the primitive's, or for a value of an
// object it refers to, that object's too.
struct Change {
  std::string what;
  std::vector<std::string> names;
};

// What differs between a primitive (by its name) before and after the trip.
std::vector<Change> Differences(const std::string& primitive, const Host& was,
                                const vornhost_test::Primitive& p, const Host& is,
                                const vornhost_test::Primitive& q) {
  std::vector<Change> changes;
  if (p.kind != q.kind) changes.push_back({"kind " + p.kind + " / " + q.kind, {primitive}});
  std::map<std::string, std::pair<const vornhost_test::Property*, const vornhost_test::Property*>>
      both;
  for (const auto& [name, property] : p.properties) both[name].first = &property;
  for (const auto& [name, property] : q.properties) both[name].second = &property;
  for (const auto& [name, pair] : both) {
    const vornhost_test::Property* a = pair.first;
    const vornhost_test::Property* b = pair.second;
    if (a == nullptr || b == nullptr) {
      const vornhost_test::Property* held = a != nullptr ? a : b;
      if (!held->numbers.empty())
        changes.push_back({name + (a == nullptr ? " new" : " gone"), {primitive}});
      continue;
    }
    const std::string& kind = a->kind;
    if (kind == "material" || kind == "ssmo" || kind == "physical") {
      // A reference: the values of the objects it names, not their numbers.
      const vornhost_test::Object* first = was.Referenced(*a);
      const vornhost_test::Object* second = is.Referenced(*b);
      if ((first != nullptr) != (second != nullptr)) {
        changes.push_back({name + (first != nullptr ? " gone" : " new"),
                           {primitive, first != nullptr ? first->name : second->name}});
      } else if (first != nullptr) {
        const std::string differ = ObjectDifference(*first, *second);
        if (!differ.empty())
          changes.push_back({name + " (" + differ + ")", {primitive, first->name, second->name}});
      }
    } else if (kind == "csys") {
      const auto axes = [](const vornhost_test::State& s, const vornhost_test::Property* r) {
        const auto found =
            r->numbers.empty() ? s.csys.end() : s.csys.find(static_cast<int>(r->numbers[0]));
        return found == s.csys.end() ? std::vector<double>{} : found->second;
      };
      if (!Agree(axes(was, a), axes(is, b))) changes.push_back({name, {primitive}});
    } else if (!Agree(a->numbers, b->numbers)) {
      changes.push_back({name, {primitive}});
    }
  }
  return changes;
}

// Whether a warning or an error line of the logs names the text as a word of
// its own.
bool LogsName(const std::vector<std::string>& logs, const std::string& text) {
  const auto namePart = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
  };
  for (const std::string& log : logs) {
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
      if (line.find("Warning") == std::string::npos && line.find("Error") == std::string::npos)
        continue;
      for (std::size_t at = line.find(text); at != std::string::npos;
           at = line.find(text, at + 1)) {
        const std::size_t end = at + text.size();
        if ((at == 0 || !namePart(line[at - 1])) && (end >= line.size() || !namePart(line[end])))
          return true;
      }
    }
  }
  return false;
}

// Each fixture imported, exported to ESARAD and imported again arrives with
// the same primitives; a difference is named by a warning or an error of the
// export or of an import that names the primitive (or, for a primitive that
// was not there before, the one it was written for).
void CheckTrip(const std::vector<vornhost_test::RunStep>& trip) {
  const Outcome& first = trip[0].outcome;
  const Host was = vornhost_test::Parse(trip[0].model);
  if (was.primitives.empty()) return;  // the fixture imports no primitive
  const Outcome& exported = trip[1].outcome;
  ASSERT_EQ(0, exported.status) << exported.out << exported.err;
  const Outcome& back = trip[2].outcome;
  ASSERT_LT(back.status, 2) << back.out << back.err;
  const Host is = vornhost_test::Parse(trip[2].model);
  // What the first import said is not the trip's: the export and the import
  // back name what they change.
  const std::vector<std::string> logs = {exported.out, back.out};
  const std::string all = first.out + exported.out + back.out;
  for (const auto& [name, p] : was.primitives) {
    SCOPED_TRACE("primitive " + name);
    const auto found = is.primitives.find(name);
    if (found == is.primitives.end()) {
      EXPECT_TRUE(LogsName(logs, name)) << "not back, not named\n" << all;
      continue;
    }
    for (const Change& change : Differences(name, was, p, is, found->second)) {
      bool named = false;
      for (const std::string& namer : change.names) named = named || LogsName(logs, namer);
      EXPECT_TRUE(named) << change.what << " differs without a word\n" << all;
    }
  }
  for (const auto& entry : is.primitives) {
    const std::string& name = entry.first;
    if (was.primitives.count(name) != 0) continue;
    // A primitive written as pieces: each named after it, "_" and a number.
    const std::size_t cut = name.rfind('_');
    const std::string of = cut == std::string::npos ? name : name.substr(0, cut);
    EXPECT_TRUE(LogsName(logs, name) || (was.primitives.count(of) != 0 && LogsName(logs, of)))
        << "primitive " << name << " is new, and no line names it or what it was written for\n"
        << all;
  }
}

// The fixtures of every format, in a host.
std::vector<Case> Cases(bool english) {
  std::vector<Case> cases;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kData)) {
    if (!entry.is_regular_file()) continue;
    for (const auto& [extension, format] : kFormats)
      if (entry.path().extension() == extension)
        cases.push_back({entry.path().string(), format, english});
  }
  std::sort(cases.begin(), cases.end(),
            [](const Case& a, const Case& b) { return a.file < b.file; });
  return cases;
}

class EsaradExportBackTest : public ::testing::TestWithParam<bool> {};

// Every fixture's trip: the import, the export of what it made and the
// import of what was written, a few fixtures to a vornhost (RunJobs), each
// trip checked under the fixture's name.
TEST_P(EsaradExportBackTest, EveryFixtureComesBackAsItWasOrTheChangeIsNamed) {
  const std::vector<Case> cases = Cases(GetParam());
  ASSERT_GE(cases.size(), 20u);
  vornhost_test::ScratchDirectory dir;
  std::vector<vornhost_test::RunJob> jobs;
  for (std::size_t k = 0; k < cases.size(); ++k) {
    const Case& c = cases[k];
    const std::string folder = dir.File("trip" + std::to_string(k));
    std::filesystem::create_directories(folder);
    std::vector<std::string> import = {"import", "--type", "6",   "--rad-type",
                                       c.format, "--file", c.file};
    for (const char* kind : {"mat", "opt"}) {
      std::filesystem::path companion(c.file);
      companion.replace_extension(std::string(".") + kind);
      if (c.format == "TSS" && std::filesystem::exists(companion))
        import.insert(import.end(), {std::string("--") + kind, companion.string()});
    }
    const std::string written = folder + "/out.esa";
    jobs.push_back(
        {folder,
         c.english,
         {import,
          {"export", "--type", "Radiation Model", "--rad-type", "ESARAD", "--target", written},
          {"import", "--type", "6", "--rad-type", "ESARAD", "--file", written}}});
  }
  const std::vector<std::vector<vornhost_test::RunStep>> trips = vornhost_test::RunJobs(dir, jobs);
  for (std::size_t k = 0; k < cases.size(); ++k) {
    SCOPED_TRACE(::testing::PrintToString(cases[k]));
    CheckTrip(trips[k]);
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, EsaradExportBackTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "English" : "Metric");
                         });

}  // namespace
