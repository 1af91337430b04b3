// Universal files whose mesh and group datasets are damaged in one record, written
// here from the format's description, through vornhost into a fresh metric host:
// the damaged record alone is left out, named by its own label and line; every
// other record of the file arrives as the file gives it; the import ends partial.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

// Integers in fields of ten characters.
std::string Fields(const std::vector<int>& values) {
  std::string text;
  char field[16];
  for (const int value : values) {
    std::snprintf(field, sizeof field, "%10d", value);
    text += field;
  }
  return text;
}

// Node k of the mesh, in metres: no two nodes share a coordinate, and no
// coordinate is a whole number that a label line could give.
struct Point {
  double x, y, z;
};
Point NodeAt(int k) { return {0.1 * k + 0.01, 0.03 * k * k + 0.02, 1.0 - 0.05 * k}; }

struct Element {
  int label;
  int descriptor;
  std::vector<int> nodes;
};

// The mesh of every case: tetrahedra, a ten-node tetrahedron (two node lines), a
// hexahedron, a triangle, a quadrilateral and a wedge (a node line of a header's
// six fields) over nodes 1 to 10; nodes 11 and 12
// belong to no element, so that losing one of them loses no element with it.
const std::vector<Element>& Elements() {
  static const std::vector<Element> elements = {{1, 111, {1, 2, 3, 4}},
                                                {2, 111, {2, 3, 4, 5}},
                                                {3, 118, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
                                                {4, 115, {1, 2, 3, 4, 5, 6, 7, 8}},
                                                {5, 91, {1, 2, 3}},
                                                {6, 94, {1, 2, 3, 4}},
                                                {8, 112, {1, 2, 3, 4, 5, 6}},
                                                {7, 111, {6, 7, 8, 9}}};
  return elements;
}
constexpr int kNodes = 12;

// The groups of every case (dataset 2467): members are (entity type, label), type 7
// a node and 8 an element; two members a line, so that the groups end on full and
// on half lines.
struct Group {
  int number;
  const char* name;
  std::vector<std::pair<int, int>> members;
};
const std::vector<Group>& Groups() {
  static const std::vector<Group> groups = {{1, "Corners", {{7, 1}, {7, 2}, {7, 3}}},
                                            {2, "Solids", {{8, 1}, {8, 2}, {8, 4}}},
                                            {3, "Shells", {{8, 5}, {8, 6}}},
                                            {4, "Mixed", {{7, 11}, {8, 7}}},
                                            {5, "Last", {{8, 3}}}};
  return groups;
}

// The file's lines, with where each record's first line stands (index from 0).
struct UnvFile {
  std::vector<std::string> lines;
  std::map<int, std::size_t> node;     // label -> its label line
  std::map<int, std::size_t> element;  // label -> its header
  std::map<int, std::size_t> group;    // number -> its header

  std::string Text() const {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
  }
};

std::string CoordinateLine(const Point& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%25.16E%25.16E%25.16E", p.x, p.y, p.z);
  return text;
}

UnvFile MeshFile() {
  UnvFile file;
  auto& l = file.lines;
  l = {"    -1", "   164", "         1SI: Meter (newton)           2",
       "  1.0000000000000000D+00  1.0000000000000000D+00  1.0000000000000000D+00",
       "  2.7314999999999998D+02", "    -1", "    -1", "  2411"};
  for (int k = 1; k <= kNodes; ++k) {
    file.node[k] = l.size();
    l.push_back(Fields({k, 1, 1, 11}));
    l.push_back(CoordinateLine(NodeAt(k)));
  }
  l.insert(l.end(), {"    -1", "    -1", "  2412"});
  for (const Element& e : Elements()) {
    file.element[e.label] = l.size();
    l.push_back(Fields({e.label, e.descriptor, 1, 1, 7, static_cast<int>(e.nodes.size())}));
    for (std::size_t at = 0; at < e.nodes.size(); at += 8)
      l.push_back(Fields(std::vector<int>(
          e.nodes.begin() + static_cast<std::ptrdiff_t>(at),
          e.nodes.begin() + static_cast<std::ptrdiff_t>(std::min(at + 8, e.nodes.size())))));
  }
  l.insert(l.end(), {"    -1", "    -1", "  2467"});
  for (const Group& g : Groups()) {
    file.group[g.number] = l.size();
    l.push_back(Fields({g.number, 0, 0, 0, 0, 0, 0, static_cast<int>(g.members.size())}));
    l.push_back(g.name);
    for (std::size_t at = 0; at < g.members.size(); at += 2) {
      std::vector<int> line;
      for (std::size_t k = at; k < std::min(at + 2, g.members.size()); ++k)
        line.insert(line.end(), {g.members[k].first, g.members[k].second, 0, 0});
      l.push_back(Fields(line));
    }
  }
  l.push_back("    -1");
  return file;
}

// The nodes (label -> coordinates in millimetres) and elements (label -> node
// labels) of a saved state.
struct Saved {
  std::map<int, Point> nodes;
  std::map<int, std::vector<int>> elements;
  std::map<std::string, std::set<std::pair<int, int>>> groups;  // name -> members
};

// The integers of attribute name in the element at `at` of a saved state.
std::vector<int> IntsOf(const std::string& state, std::size_t at, const char* name) {
  std::vector<int> values;
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t found = state.find(key, at);
  if (found == std::string::npos || found > state.find('>', at)) return values;
  const char* p = state.c_str() + found + key.size();
  int value = 0;
  int used = 0;
  while (*p != '"' && std::sscanf(p, "%d%n", &value, &used) == 1) {
    values.push_back(value);
    p += used;
  }
  return values;
}

Saved ReadState(const std::string& state) {
  Saved saved;
  for (std::size_t at = state.find("<node id=\""); at != std::string::npos;
       at = state.find("<node id=\"", at + 1)) {
    int id = 0;
    Point p{};
    if (std::sscanf(state.c_str() + at, "<node id=\"%d\" xyz=\"%lf %lf %lf\"", &id, &p.x, &p.y,
                    &p.z) == 4)
      saved.nodes[id] = p;
  }
  for (std::size_t at = state.find("<element id=\""); at != std::string::npos;
       at = state.find("<element id=\"", at + 1)) {
    int id = 0;
    if (std::sscanf(state.c_str() + at, "<element id=\"%d\"", &id) != 1) continue;
    saved.elements[id] = IntsOf(state, at, "nodes");
  }
  for (std::size_t at = state.find("<group "); at != std::string::npos;
       at = state.find("<group ", at + 1)) {
    const std::size_t name = state.find(" name=\"", at);
    if (name == std::string::npos || name > state.find('>', at)) continue;
    auto& members = saved.groups[state.substr(name + 7, state.find('"', name + 7) - name - 7)];
    for (const int node : IntsOf(state, at, "nodes")) members.emplace(7, node);
    for (const int element : IntsOf(state, at, "elements")) members.emplace(8, element);
  }
  return saved;
}

Outcome Import(const ScratchDirectory& dir, const std::string& text, Saved& saved) {
  const std::string file = dir.File("damaged.unv");
  std::ofstream(file, std::ios::binary) << text;
  const std::string state = dir.File("saved.xml");
  const Outcome outcome =
      dir.Run({"--save", state, "import", "--type", "0", "--file", file}, CleanEnvironment({}));
  saved = ReadState(ReadFile(state));
  return outcome;
}

// Every record of the file but the node, element and group named (0: none)
// arrives as the file gives it; a group keeps its members but the lost ones.
void ExpectAllBut(const Saved& saved, int lostNode, int lostElement, int lostGroup) {
  std::set<int> nodes;
  for (int k = 1; k <= kNodes; ++k)
    if (k != lostNode) nodes.insert(k);
  std::set<int> arrived;
  for (const auto& [id, p] : saved.nodes) {
    arrived.insert(id);
    const Point want = NodeAt(id);
    EXPECT_NEAR(want.x * 1000, p.x, 1e-9) << "node " << id;
    EXPECT_NEAR(want.y * 1000, p.y, 1e-9) << "node " << id;
    EXPECT_NEAR(want.z * 1000, p.z, 1e-9) << "node " << id;
  }
  EXPECT_EQ(nodes, arrived);
  std::set<int> elements;
  std::set<int> arrivedElements;
  for (const Element& e : Elements())
    if (e.label != lostElement) elements.insert(e.label);
  for (const auto& [id, list] : saved.elements) {
    arrivedElements.insert(id);
    // The host orders a parabolic element's corners first: compare as sets.
    for (const Element& e : Elements()) {
      if (e.label == id) {
        EXPECT_EQ(std::multiset<int>(e.nodes.begin(), e.nodes.end()),
                  std::multiset<int>(list.begin(), list.end()))
            << "element " << id;
      }
    }
  }
  EXPECT_EQ(elements, arrivedElements);
  std::map<std::string, std::set<std::pair<int, int>>> groups;
  for (const Group& g : Groups()) {
    if (g.number == lostGroup) continue;
    std::set<std::pair<int, int>> members;
    for (const auto& m : g.members)
      if (m != std::make_pair(7, lostNode) && m != std::make_pair(8, lostElement)) members.insert(m);
    // A group whose every member is left out still arrives, empty.
    groups[g.name] = members;
  }
  EXPECT_EQ(groups, saved.groups);
}

// The mesh file with one damage imports partially: the warning (after
// "damaged.unv:<line>: ") names the line, and all but the node, element and
// group lost arrives.
void ExpectOnlyLeftOut(const std::function<void(UnvFile&)>& damage,
                       const std::function<std::string(const UnvFile&)>& warning,
                       const std::function<std::size_t(const UnvFile&)>& line, int lostNode,
                       int lostElement, int lostGroup) {
  UnvFile file = MeshFile();
  damage(file);
  ScratchDirectory dir;
  Saved saved;
  const Outcome outcome = Import(dir, file.Text(), saved);
  EXPECT_EQ(1, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("Warning: damaged.unv:" + std::to_string(line(file)) + ": " +
                                     warning(file)))
      << outcome.out;
  EXPECT_THAT(outcome.out, HasSubstr(kPartialLine)) << outcome.out;
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  ExpectAllBut(saved, lostNode, lostElement, lostGroup);
}

// The whole mesh arrives, each node where the file puts it: the base of every case.
TEST(UnvDamagedMeshTest, TheUndamagedMeshArrivesWhole) {
  ScratchDirectory dir;
  Saved saved;
  const Outcome outcome = Import(dir, MeshFile().Text(), saved);
  EXPECT_EQ(0, outcome.status) << outcome.out << outcome.err;
  EXPECT_THAT(outcome.out, HasSubstr("No errors found")) << outcome.out;
  ASSERT_EQ(static_cast<std::size_t>(kNodes), saved.nodes.size());
  for (const auto& [id, p] : saved.nodes) {
    const Point want = NodeAt(id);
    EXPECT_NEAR(want.x * 1000, p.x, 1e-9) << id;
    EXPECT_NEAR(want.y * 1000, p.y, 1e-9) << id;
    EXPECT_NEAR(want.z * 1000, p.z, 1e-9) << id;
  }
  EXPECT_EQ(Elements().size(), saved.elements.size());
  ExpectAllBut(saved, 0, 0, 0);
}

TEST(UnvDamagedMeshTest, OnlyTheDamagedRecordIsLeftOutAndItIsNamed) {
  struct Case {
    const char* what;
    std::function<void(UnvFile&)> damage;
    int lostNode;     // 0: none
    int lostElement;  // 0: none
    // The warning, after "damaged.unv:<line>: ", and the line (from 1) it names.
    std::string warning;
    std::function<std::size_t(const UnvFile&)> line;
  };
  const auto erase = [](UnvFile& f, std::size_t at) {
    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(at));
  };
  const Case cases[] = {
      // A line beginning with the delimiter's characters ends no dataset: the
      // nodes and elements after it arrive.
      {"a node label line beginning with \"    -1\"",
       [](UnvFile& f) { f.lines[f.node[11]].replace(0, 10, "    -1    "); }, 11, 0,
       "node -1: negative label; the record is left out\n",
       [](const UnvFile& f) { return f.node.at(11) + 1; }},
      {"an element header beginning with \"    -1\"",
       [](UnvFile& f) { f.lines[f.element[2]].replace(0, 10, "    -1    "); }, 0, 2,
       "element -1: negative label; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(2) + 1; }},
      {"a node without its coordinate line",
       [&](UnvFile& f) { erase(f, f.node[11] + 1); }, 11, 0,
       "node 11: coordinate line missing; the record is left out\n",
       [](const UnvFile& f) { return f.node.at(11) + 1; }},
      {"a node with a fourth coordinate",
       [](UnvFile& f) { f.lines[f.node[11] + 1] += "   5.0000000000000000E-01"; }, 11, 0,
       "node 11: bad coordinate; the record is left out\n",
       [](const UnvFile& f) { return f.node.at(11) + 2; }},
      {"a node label line of three numbers",
       [](UnvFile& f) { f.lines[f.node[12]] = "        12         1         1"; }, 12, 0,
       "node 12: bad label line; the record is left out\n",
       [](const UnvFile& f) { return f.node.at(12) + 1; }},
      {"a tetrahedron without its node line",
       [&](UnvFile& f) { erase(f, f.element[2] + 1); }, 0, 2,
       "element 2: node line missing; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(2) + 1; }},
      {"a ten-node tetrahedron without its second node line",
       [&](UnvFile& f) { erase(f, f.element[3] + 2); }, 0, 3,
       "element 3: node line missing; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(3) + 1; }},
      // A node line of six labels has a header's shape: the line after the next
      // header, no header but that header's node line, tells.
      {"a wedge without its node line", [&](UnvFile& f) { erase(f, f.element[8] + 1); }, 0, 8,
       "element 8: node line missing; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(8) + 1; }},
      {"a hexahedron whose header declares 4 nodes",
       [](UnvFile& f) { f.lines[f.element[4]].replace(59, 1, "4"); }, 0, 4,
       "element 4: node count 4 is not the 8 of descriptor 115; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(4) + 1; }},
      {"a hexahedron whose header and node line give 4 nodes",
       [](UnvFile& f) {
         f.lines[f.element[4]].replace(59, 1, "4");
         f.lines[f.element[4] + 1].resize(40);
       },
       0, 4, "element 4: node count 4 is not the 8 of descriptor 115; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(4) + 1; }},
      {"a triangle with a fourth node",
       [](UnvFile& f) { f.lines[f.element[5] + 1] += "         4"; }, 0, 5,
       "element 5: bad node list; the record is left out\n",
       [](const UnvFile& f) { return f.element.at(5) + 2; }},
      {"a header that is no header",
       [](UnvFile& f) { f.lines[f.element[6]] = "         6        94         1 one"; }, 0, 6,
       "element 6: bad element header; the record is left out with its lines up to line " +
           std::to_string(MeshFile().element.at(6) + 2) + "\n",
       [](const UnvFile& f) { return f.element.at(6) + 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOnlyLeftOut(c.damage, [&](const UnvFile&) { return c.warning; }, c.line, c.lostNode,
                      c.lostElement, 0);
  }
}

TEST(UnvDamagedMeshTest, OnlyTheDamagedGroupIsLeftOutAndItIsNamed) {
  struct Case {
    const char* what;
    std::function<void(UnvFile&)> damage;
    int lostGroup;
    // The warning, after "damaged.unv:<line>: ", and the line (from 1) it names.
    std::function<std::string(const UnvFile&)> warning;
    std::function<std::size_t(const UnvFile&)> line;
  };
  const auto erase = [](UnvFile& f, std::size_t at) {
    f.lines.erase(f.lines.begin() + static_cast<std::ptrdiff_t>(at));
  };
  // The header of group 2 is damaged: its name and its two member lines go with it.
  const auto header2 = [](const char* fault) {
    return [fault](const UnvFile& f) {
      return std::string("group 2: ") + fault + "; the record is left out with its lines up to line " +
             std::to_string(f.group.at(2) + 4) + "\n";
    };
  };
  const auto alone = [](const char* warning) {
    return [warning](const UnvFile&) { return std::string(warning); };
  };
  const Case cases[] = {
      {"a letter in a group header",
       [](UnvFile& f) { f.lines[f.group[2]].replace(29, 1, "x"); }, 2,
       header2("bad group header"), [](const UnvFile& f) { return f.group.at(2) + 1; }},
      {"a group header of seven numbers", [](UnvFile& f) { f.lines[f.group[2]].resize(70); }, 2,
       header2("bad group header"), [](const UnvFile& f) { return f.group.at(2) + 1; }},
      {"a negative member count",
       [](UnvFile& f) { f.lines[f.group[2]].replace(70, 10, "        -3"); }, 2,
       header2("negative member count"), [](const UnvFile& f) { return f.group.at(2) + 1; }},
      {"a letter in a member line",
       [](UnvFile& f) { f.lines[f.group[1] + 2].replace(8, 1, "x"); }, 1,
       alone("group 1: bad member list; the record is left out\n"),
       [](const UnvFile& f) { return f.group.at(1) + 3; }},
      {"a fifth number on a line of one member",
       [](UnvFile& f) { f.lines[f.group[5] + 2] += "         0"; }, 5,
       alone("group 5: bad member list; the record is left out\n"),
       [](const UnvFile& f) { return f.group.at(5) + 3; }},
      {"a group without its last member line (half full)",
       [&](UnvFile& f) { erase(f, f.group[1] + 3); }, 1,
       alone("group 1: member line missing; the record is left out\n"),
       [](const UnvFile& f) { return f.group.at(1) + 1; }},
      {"a group without its only member line (full)",
       [&](UnvFile& f) { erase(f, f.group[3] + 2); }, 3,
       alone("group 3: member line missing; the record is left out\n"),
       [](const UnvFile& f) { return f.group.at(3) + 1; }},
      {"the dataset's last group without its member line",
       [&](UnvFile& f) { erase(f, f.group[5] + 2); }, 5,
       alone("group 5: member line missing; the record is left out\n"),
       [](const UnvFile& f) { return f.group.at(5) + 1; }},
      {"a group without its name line", [&](UnvFile& f) { erase(f, f.group[2] + 1); }, 2,
       alone("group 2: name line missing; the record is left out\n"),
       [](const UnvFile& f) { return f.group.at(2) + 1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectOnlyLeftOut(c.damage, c.warning, c.line, 0, 0, c.lostGroup);
  }
}

// Groups without members as one writer spells them, their name line followed by a
// blank line, arrive empty, also right after a group whose damaged header takes its
// own lines with it: the blank line holds nothing and ends no record.
TEST(UnvDamagedMeshTest, EmptyGroupsWithABlankLineArriveAfterADamagedGroup) {
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "after a damaged header" : "undamaged");
    UnvFile file = MeshFile();
    // Two empty groups between groups 2 and 3, one at the dataset's end.
    const std::vector<std::string> pair = {Fields({6, 0, 0, 0, 0, 0, 0, 0}), "First_Empty", "",
                                           Fields({7, 0, 0, 0, 0, 0, 0, 0}), "Second_Empty", ""};
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(file.group[3]),
                      pair.begin(), pair.end());
    file.lines.insert(file.lines.end() - 1, {Fields({8, 0, 0, 0, 0, 0, 0, 0}), "Last_Empty", ""});
    if (damaged) file.lines[file.group[2]].replace(29, 1, "x");
    ScratchDirectory dir;
    Saved saved;
    const Outcome outcome = Import(dir, file.Text(), saved);
    std::map<std::string, std::set<std::pair<int, int>>> groups;
    for (const Group& g : Groups())
      if (!damaged || g.number != 2) groups[g.name].insert(g.members.begin(), g.members.end());
    for (const char* name : {"First_Empty", "Second_Empty", "Last_Empty"}) groups[name];
    EXPECT_EQ(groups, saved.groups) << outcome.out;
    if (damaged) {
      EXPECT_EQ(1, outcome.status) << outcome.err;
      EXPECT_THAT(outcome.out,
                  HasSubstr("Warning: damaged.unv:" + std::to_string(file.group.at(2) + 1) +
                            ": group 2: bad group header; the record is left out with its lines "
                            "up to line " +
                            std::to_string(file.group.at(2) + 4) + "\n"))
          << outcome.out;
      EXPECT_THAT(outcome.out, HasSubstr(" 1 records that cannot be read were left out"));
    } else {
      EXPECT_EQ(0, outcome.status) << outcome.err;
      EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.\n")) << outcome.out;
    }
  }
}

// A delimiter line in place of a record's first line ends its dataset there: the
// records after it, up to the dataset's own end, stand outside any dataset. That
// text is named by its lines with the records it holds (the one whose first line
// the delimiter took among them), each counted as not imported, and the import
// ends partial; the datasets after it are read as ever. Any other text outside a
// dataset is named the same way.
TEST(UnvDamagedMeshTest, TextOutsideAnyDatasetIsNamedAndItsRecordsCounted) {
  struct Case {
    const char* what;
    std::function<void(UnvFile&)> damage;
    std::set<int> nodes;     // the nodes that arrive
    std::set<int> elements;  // the elements that arrive
    // The warning, after "damaged.unv:", and the records it counts.
    std::function<std::string(const UnvFile&)> warning;
    int records;
  };
  std::set<int> allNodes;
  for (int k = 1; k <= kNodes; ++k) allNodes.insert(k);
  std::set<int> allElements;
  for (const Element& e : Elements()) allElements.insert(e.label);
  const UnvFile sound = MeshFile();
  // Lines are counted from 1: the line of index i is i + 1.
  // The index of the 2412's closing delimiter: the line of the last element line.
  const std::size_t elementsEnd = sound.element.at(7) + 2;
  const std::string elementText =
      std::to_string(sound.element.at(2) + 2) + "-" + std::to_string(elementsEnd) +
      ": text outside any dataset (after dataset 2412, which ended at line " +
      std::to_string(sound.element.at(2) + 1) + "): 7 element records in it are not imported\n";
  const Case cases[] = {
      {"an element header replaced by a delimiter",
       [](UnvFile& f) { f.lines[f.element[2]] = "    -1"; }, allNodes, {1},
       [&](const UnvFile&) { return elementText; }, 7},
      {"an element header replaced by a delimiter in the file's last dataset",
       [elementsEnd](UnvFile& f) {
         f.lines[f.element[2]] = "    -1";
         f.lines.resize(elementsEnd + 1);
       },
       allNodes, {1}, [&](const UnvFile&) { return elementText; }, 7},
      {"a node label line replaced by a delimiter",
       [](UnvFile& f) { f.lines[f.node[11]] = "    -1"; },
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, allElements,
       [](const UnvFile& f) {
         return std::to_string(f.node.at(11) + 2) + "-" + std::to_string(f.node.at(12) + 2) +
                ": text outside any dataset (after dataset 2411, which ended at line " +
                std::to_string(f.node.at(11) + 1) + "): 2 node records in it are not imported\n";
       },
       2},
      {"a line of words between two datasets",
       [](UnvFile& f) { f.lines.insert(f.lines.begin() + 6, "   written by hand "); }, allNodes,
       allElements,
       [](const UnvFile&) {
         return std::string("7: text outside any dataset (after dataset 164, which ended at "
                            "line 6): it holds no record and is not read\n");
       },
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UnvFile file = MeshFile();
    c.damage(file);
    ScratchDirectory dir;
    Saved saved;
    const Outcome outcome = Import(dir, file.Text(), saved);
    EXPECT_THAT(outcome.out, HasSubstr("Warning: damaged.unv:" + c.warning(file))) << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("Datasets skipped")));
    if (c.records == 0) {
      // Words that hold no record lose nothing: they are named, not counted.
      EXPECT_EQ(0, outcome.status) << outcome.err;
      EXPECT_THAT(outcome.out, Not(HasSubstr("records that cannot be read")));
      EXPECT_THAT(outcome.out,
                  HasSubstr("Import complete.  No errors found.  1 warning (see above).\n"));
    } else {
      EXPECT_EQ(1, outcome.status) << outcome.err;
      EXPECT_THAT(outcome.out,
                  HasSubstr("Warning: damaged.unv: " + std::to_string(c.records) +
                            " records that cannot be read were left out; " +
                            std::to_string(c.records) + " of them in text outside any dataset\n"));
      EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
      EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    }
    std::set<int> nodes;
    for (const auto& node : saved.nodes) nodes.insert(node.first);
    std::set<int> elements;
    for (const auto& element : saved.elements) elements.insert(element.first);
    EXPECT_EQ(c.nodes, nodes);
    EXPECT_EQ(c.elements, elements);
  }
}

// A NUL byte in a group's name cuts the name there, as the host takes names: the
// cut is named with the group, its line and what is kept, and the import ends
// partial; the group keeps its members.
TEST(UnvDamagedMeshTest, AGroupNameHoldingANulByteIsNamed) {
  UnvFile file = MeshFile();
  file.lines[file.group[3] + 1] = std::string("All\0Elements", 12);
  ScratchDirectory dir;
  Saved saved;
  const Outcome outcome = Import(dir, file.Text(), saved);
  EXPECT_EQ(1, outcome.status) << outcome.err;
  EXPECT_THAT(outcome.out,
              HasSubstr("Warning: damaged.unv:" + std::to_string(file.group.at(3) + 2) +
                        ": group 3: its name holds a NUL byte (column 4), which a name cannot "
                        "hold; the name is cut there, to \"All\"\n"))
      << outcome.out;
  EXPECT_THAT(outcome.out, HasSubstr(kPartialLine));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  const std::set<std::pair<int, int>> shells = {{8, 5}, {8, 6}};
  ASSERT_EQ(1u, saved.groups.count("All"));
  EXPECT_EQ(shells, saved.groups.at("All"));
  EXPECT_EQ(0u, saved.groups.count("Shells"));
}

}  // namespace
