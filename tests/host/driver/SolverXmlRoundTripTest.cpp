// Every fixture state's solver input file travels back as it was written: with
// each of its solutions made active in turn (and a plain thermal one beside an
// advanced one), export, import the written file into a fresh host through the
// solution-file import, and export again. The two files hold the same lists with
// the same entries, line for line in the model and boundary-condition blocks
// with the uids aside; only the lists the import does not read differ, and the
// import names each of them. The imported solution is of the host solution type
// the exported one was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kRoot = std::string(BRENN_TEST_DATA) + "/";
const std::string kData = kRoot + "host/";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Trimmed(const std::string& line) {
  const std::size_t first = line.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : line.substr(first);
}

// The lists the import does not read, by the start of their entries' lines, and
// the element paths its log names them by.
struct UnreadList {
  const char* entry;
  const char* path;
};
const UnreadList kUnread[] = {
    {"<Mapping ", "\"Constraints.MappingList\""},
    {"<FluidDomain ", "\"SimulationObjects.FluidDomainList\""},
    {"<RotatingFrameVorn75 ", "\"SimulationObjects.RotatingFrameList.RotatingFrameVorn75\""},
};

// The file from its root element on (the comment above it names the file and the
// time of writing), the uids of loads, constraints and objects taken out (they
// are numbered in writing order), without the entries of the unread lists.
std::vector<std::string> Blocks(const std::string& file) {
  std::vector<std::string> kept;
  bool started = false;
  bool objects = false;
  std::string skipUntil;
  for (const std::string& line : Lines(file)) {
    std::string copy = line;
    if (!started) {
      started = Trimmed(copy).rfind("<SolutionFile", 0) == 0;
      if (!started) continue;
    }
    if (Trimmed(copy) == "<Loads>") objects = true;
    const std::size_t uid = copy.find(" uid=\"");
    if (objects && uid != std::string::npos) copy.erase(uid, copy.find('"', uid + 6) + 1 - uid);
    const std::string text = Trimmed(copy);
    if (!skipUntil.empty()) {
      if (text == skipUntil) skipUntil.clear();
      continue;
    }
    bool drop = false;
    for (const UnreadList& list : kUnread) {
      const std::string start = list.entry;
      if (text.rfind(start, 0) != 0) continue;
      const std::string name = start.substr(1, start.size() - 2);
      if (text.find("</" + name + ">") == std::string::npos && text.back() != '/' &&
          text.substr(text.size() - 2) != "/>")
        skipUntil = "</" + name + ">";
      drop = true;
    }
    if (!drop) kept.push_back(copy);
  }
  return kept;
}

std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return std::string();
  std::ostringstream text;
  text << "line " << i + 1 << ":\n  first:  " << (i < a.size() ? a[i] : "<end>")
       << "\n  second: " << (i < b.size() ? b[i] : "<end>");
  return text.str();
}

// The state with only the solution of the given position (from 0) active, made a
// plain thermal one when plainThermal is set.
std::string WithActiveSolution(const std::string& state, int position, bool plainThermal) {
  const std::string active = " active=\"1\"";
  const std::string advanced = "type=\"Advanced Thermal\" neutral=\"advanced_thermal_neutral\"";
  std::string text;
  int seen = 0;
  for (std::string line : Lines(state)) {
    if (line.find("<solution ") != std::string::npos) {
      const std::size_t at = line.find(active);
      if (at != std::string::npos) line.erase(at, active.size());
      if (seen++ == position) {
        line.insert(line.rfind('>'), active);
        const std::size_t type = line.find(advanced);
        if (plainThermal && type != std::string::npos)
          line.replace(type, advanced.size(), "type=\"Thermal\" neutral=\"thermal_neutral\"");
      }
    }
    text += line + "\n";
  }
  return text;
}

// The host the state's objects were made in, as far as a state tells it: the
// kinds and templates of the every-kind host, with the template of each kind the
// state holds objects of replaced by the properties those objects have (each
// property as the first object of its kind has it, references cleared). An
// object's table holds its template's properties, so the file exported again
// from such a host holds what the first one held.
std::string HostFor(const std::string& state) {
  struct Kind {
    const char* element;
    const char* family;
    const char* typeAttribute;
  };
  static const Kind kKinds[] = {
      {"material", "material", "class"},
      {"physical", "physical", "class"},
      {"lbc", "lbc", "neutral"},
      {"ssmo", "ssmo", "type"},
      {"solution", "solution", "neutral"},
      {"element-collector", "element-collector", "family"},
      {"mesh-collector", "mesh-collector", "kind"},
      {"section", "section", "type"},
  };
  const auto attribute = [](const std::string& line, const std::string& name) {
    const std::size_t at = line.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const std::size_t value = at + name.size() + 3;
    return line.substr(value, line.find('"', value) - value);
  };
  // family and type -> the property blocks, in order, one per name.
  std::map<std::pair<std::string, std::string>, std::vector<std::string>> templates;
  std::map<std::pair<std::string, std::string>, std::set<std::string>> names;
  // The open objects: their template keys (empty family for other elements).
  std::vector<std::pair<std::string, std::string>> open;
  std::string solutionNeutral;
  const std::vector<std::string> lines = Lines(state);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string text = Trimmed(lines[i]);
    if (text.rfind("</", 0) == 0) {
      if (!open.empty()) open.pop_back();
      continue;
    }
    if (text.empty() || text[0] != '<' || text.rfind("<?", 0) == 0) continue;
    const std::string element = text.substr(1, text.find_first_of(" >/", 1) - 1);
    const bool closed = (text.size() >= 2 && text.compare(text.size() - 2, 2, "/>") == 0) ||
                        text.find("</" + element + ">") != std::string::npos;
    if (element == "property") {
      std::string block = lines[i];
      if (!closed) {
        int depth = 1;
        while (depth > 0 && ++i < lines.size()) {
          block += "\n" + lines[i];
          const std::string inner = Trimmed(lines[i]);
          if (inner.rfind("<property ", 0) == 0 && inner.compare(inner.size() - 2, 2, "/>") != 0)
            ++depth;
          if (inner == "</property>") --depth;
        }
      }
      if (open.empty() || open.back().first.empty()) continue;
      if (!names[open.back()].insert(attribute(text, "name")).second) continue;
      for (std::size_t ref = block.find(" ref=\""); ref != std::string::npos;
           ref = block.find(" ref=\"", ref + 1))
        block.replace(ref + 6, block.find('"', ref + 6) - ref - 6, "0");
      for (std::size_t refs = block.find(" refs=\""); refs != std::string::npos;
           refs = block.find(" refs=\"", refs + 1))
        block.replace(refs + 7, block.find('"', refs + 7) - refs - 7, "0 0");
      // The stand-in's material properties take no value from a plug-in; a
      // number property takes constants and tables alike.
      const std::size_t material = block.find(" kind=\"material-property\"");
      if (material != std::string::npos) block.replace(material + 7, 17, "double");
      // A template holds a plain value, not an object's table.
      for (const std::string table : {" values=\"", " table=\""}) {
        const std::size_t at = block.find(table);
        if (at != std::string::npos) block.erase(at, block.find('"', at + table.size()) + 1 - at);
      }
      templates[open.back()].push_back(block);
      continue;
    }
    std::pair<std::string, std::string> key;
    if (element == "solver-parameters") key = {"solver-parameters", solutionNeutral};
    for (const Kind& kind : kKinds)
      if (element == kind.element) key = {kind.family, attribute(text, kind.typeAttribute)};
    // An object without properties (an empty element among them) has a
    // template without them.
    if (!key.first.empty()) templates[key];
    if (element == "solution") {
      solutionNeutral = key.second;
      // A solution without solver parameters has none in its host either.
      templates[{"solver-parameters", solutionNeutral}];
    }
    if (closed) continue;
    open.push_back(key);
  }
  // The every-kind host, each template of a kind the state holds given the
  // state's properties (the host's own ones the state lacks are kept).
  std::string host;
  std::pair<std::string, std::string> merging;
  bool inMerged = false;
  bool skippingProperty = false;
  for (const std::string& line : Lines(ReadFile(kData + "every_kind_host.xml"))) {
    const std::string text = Trimmed(line);
    if (text == "</host-state>") break;
    if (text.rfind("<template ", 0) == 0) {
      merging = {attribute(text, "family"), attribute(text, "type")};
      inMerged = templates.count(merging) != 0;
    } else if (inMerged && text == "</template>") {
      for (const std::string& block : templates[merging]) host += block + "\n";
      templates.erase(merging);
      inMerged = false;
    } else if (inMerged && text.rfind("<property ", 0) == 0 &&
               names[merging].count(attribute(text, "name")) != 0) {
      skippingProperty = text.compare(text.size() - 2, 2, "/>") != 0;
      continue;
    }
    if (skippingProperty) {
      if (text == "</property>") skippingProperty = false;
      continue;
    }
    host += line + "\n";
  }
  int key = 100000;
  for (const auto& [kind, blocks] : templates) {
    host += "  <template key=\"" + std::to_string(key++) + "\" family=\"" + kind.first +
            "\" type=\"" + kind.second + "\">\n";
    for (const std::string& block : blocks) host += block + "\n";
    host += "  </template>\n";
  }
  const std::size_t next = host.find("next-key=\"");
  host.replace(next + 10, host.find('"', next + 10) - next - 10, std::to_string(key));
  return host + "</host-state>\n";
}

// The type and neutral type of the first solution of the state whose start tag
// holds the mark.
std::string SolutionKind(const std::string& state, const std::string& mark) {
  for (const std::string& line : Lines(state)) {
    if (line.find("<solution ") == std::string::npos || line.find(mark) == std::string::npos)
      continue;
    const std::size_t type = line.find(" type=\"");
    const std::size_t neutral = line.find(" neutral=\"");
    if (type == std::string::npos || neutral == std::string::npos) return line;
    const std::size_t end = line.find('"', neutral + 10);
    if (end == std::string::npos) return line;
    return line.substr(type + 1, end - type);
  }
  return std::string();
}

struct Variant {
  std::string state;  // below tests/data
  int solution;
  bool plainThermal;
};

// Every state file under the test data with a solution, each solution in turn.
std::vector<Variant> Variants() {
  std::vector<std::string> states;
  // Without the test data no case is made, and the test that needs them says so.
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(kRoot, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".xml")
      states.push_back(entry.path().lexically_relative(kRoot).generic_string());
  }
  std::sort(states.begin(), states.end());
  std::vector<Variant> variants;
  for (const std::string& state : states) {
    const std::string text = ReadFile(kRoot + state);
    if (text.find("<host-state") == std::string::npos) continue;
    int position = 0;
    for (std::size_t at = text.find("<solution "); at != std::string::npos;
         at = text.find("<solution ", at + 1), ++position) {
      variants.push_back({state, position, false});
      const std::string head = text.substr(at, text.find('>', at) - at);
      if (head.find("type=\"Advanced Thermal\"") != std::string::npos)
        variants.push_back({state, position, true});
    }
  }
  return variants;
}

class SolverXmlRoundTripTest : public ::testing::TestWithParam<Variant> {};

TEST_P(SolverXmlRoundTripTest, ExportImportExportGivesTheSameFile) {
  const Variant& variant = GetParam();
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string state =
      WithActiveSolution(ReadFile(kRoot + variant.state), variant.solution, variant.plainThermal);
  std::ofstream(dir.File("state.xml")) << state;
  const std::vector<std::string> environment = CleanEnvironment({});
  const Outcome first =
      dir.Run({"--state", "state.xml", "export", "--file", "first.xml"}, environment);
  ASSERT_EQ(0, first.status) << first.err;
  ASSERT_THAT(first.out, HasSubstr("result: 0")) << first.out << first.err;
  const std::string firstFile = ReadFile(dir.File("first.xml"));
  ASSERT_FALSE(firstFile.empty());

  // An empty host with the kinds' templates and types.
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file first.xml\n"
                                        "export --file second.xml\n";
  std::ofstream(dir.File("host.xml")) << HostFor(state);
  const Outcome second =
      dir.Run({"--state", "host.xml", "--save", "after.xml", "run", "job.txt"}, environment);
  ASSERT_EQ(0, second.status) << second.err;
  EXPECT_THAT(second.out, HasSubstr("Import complete.  No errors found.")) << second.out;
  EXPECT_THAT(second.out, Not(HasSubstr("result: 1"))) << second.out;
  EXPECT_THAT(second.err, Not(HasSubstr("Exception")));
  // Each unread list is named, by its own path or by the outermost element
  // around it that the import read nothing of.
  std::vector<std::string> told;
  for (const std::string& line : Lines(second.out)) {
    const std::size_t at = line.find(" \"");
    if (line.rfind("Warning: ", 0) == 0 && at != std::string::npos &&
        line.find("\" not read") != std::string::npos)
      told.push_back(line.substr(at + 2, line.find('"', at + 2) - at - 2));
  }
  for (const UnreadList& list : kUnread) {
    if (firstFile.find(list.entry) == std::string::npos) continue;
    const std::string path = std::string(list.path).substr(1, std::strlen(list.path) - 2);
    bool named = false;
    for (const std::string& outer : told)
      named = named || path == outer || path.rfind(outer + ".", 0) == 0;
    EXPECT_TRUE(named) << path << "\n" << second.out;
  }
  // The solution comes back as the host's solution type it was.
  EXPECT_EQ(SolutionKind(state, " active=\"1\""),
            SolutionKind(ReadFile(dir.File("after.xml")), ""));
  const std::string secondFile = ReadFile(dir.File("second.xml"));
  ASSERT_FALSE(secondFile.empty()) << second.out;

  const std::vector<std::string> before = Blocks(firstFile);
  const std::vector<std::string> after = Blocks(secondFile);
  EXPECT_TRUE(before == after) << FirstDifference(before, after);
}

// A load whose card no list of the file takes is not passed over in silence:
// the export warns that it skips it and does not answer success.
TEST(SolverXmlExportTest, CardOutsideTheWritersTableIsWarnedAboutAndCounted) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  std::string state = ReadFile(kData + "sample.xml");
  const std::string heatLoad = "neutral=\"Heat Load\" card=\"Heat Load\" type=\"Heat Load\"";
  const std::string contact = "Surface-to-Surface Thermal Contact";
  ASSERT_NE(std::string::npos, state.find(heatLoad));
  state.replace(state.find(heatLoad), heatLoad.size(),
                "neutral=\"" + contact + "\" card=\"" + contact + "\" type=\"" + contact + "\"");
  std::ofstream(dir.File("state.xml")) << state;
  std::ofstream(dir.File("job.txt")) << "export --file out.xml\nshowlog --kind 2\n";
  const Outcome outcome = dir.Run({"--state", "state.xml", "run", "job.txt"}, CleanEnvironment({}));
  // An export that left an entity out (result -1) fails; the run goes on.
  EXPECT_EQ(1, outcome.status) << outcome.err;
  // The export's own answer comes first.
  ASSERT_EQ(0u, outcome.out.rfind("result: ", 0)) << outcome.out;
  EXPECT_NE("result: 0\n", outcome.out.substr(0, 10)) << outcome.out;
  EXPECT_THAT(outcome.out,
              HasSubstr("The solver input writer cannot write " + contact + " = Electronics Box\n"))
      << outcome.out;
  EXPECT_THAT(ReadFile(dir.File("out.xml")), Not(HasSubstr("Electronics Box")));
}

INSTANTIATE_TEST_SUITE_P(FixtureStates, SolverXmlRoundTripTest, ::testing::ValuesIn(Variants()),
                         [](const ::testing::TestParamInfo<Variant>& info) {
                           std::string name = info.param.state;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name + "_" + std::to_string(info.param.solution) +
                                  (info.param.plainThermal ? "_plain" : "");
                         });

}  // namespace
