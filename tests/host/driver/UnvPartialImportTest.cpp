// Universal files of which only part can be imported, through vornhost into a
// fresh host, metric and English: what the file holds arrives, what cannot be
// imported is named and counted in a warning, and the import closes with the
// partial line, never "No errors found".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kPartial = std::string(BRENN_TEST_DATA) + "/unv/partial/";
const char* const kCompleteLine = "Import complete.  No errors found.\n";


// The names of the groups of a saved state, sorted.
std::vector<std::string> GroupNames(const std::string& state) {
  std::vector<std::string> names;
  for (std::size_t at = state.find("<group "); at != std::string::npos;
       at = state.find("<group ", at + 1)) {
    const std::size_t name = state.find(" name=\"", at);
    if (name == std::string::npos || name > state.find('>', at)) continue;
    names.push_back(state.substr(name + 7, state.find('"', name + 7) - name - 7));
  }
  std::sort(names.begin(), names.end());
  return names;
}

struct PartialCase {
  const char* file;
  int nodes;
  int elements;
  std::vector<std::string> groups;
  std::vector<std::string> warnings;  // what the log says was left out
  std::vector<std::string> absent;    // what it must not say
  bool partial;
  std::string metricState = std::string();  // what a metric host's state holds
};

std::vector<PartialCase> PartialCases() {
  return {
      // Every element has a descriptor the host has no element for: the nodes and
      // the node group arrive, the element group does not.
      {"no_element_fits.unv",
       4,
       0,
       {"Corners"},
       {"Warning: 1 elements of descriptor 11 ", "Warning: 1 elements of descriptor 41 ",
        "Warning: 1 elements of descriptor 44 ",
        "Warning: Group Plate was not imported: none of its 1 elements was imported\n"},
       {"Error: none of the"},
       true},
      // A second mesh after the first repeats node and element labels: the first of
      // each stays.
      {"repeated_labels.unv",
       5,
       3,
       {},
       {"repeated_labels.unv: 2 nodes repeat a label given before; the first node of each label "
        "is kept, these are left out: 3 (line 27), 4 (line 29)\n",
        "repeated_labels.unv: 1 elements repeat a label given before; the first element of each "
        "label is kept, these are left out: 1 (line 36)\n"},
       {"given twice"},
       true,
       // The first node of a label is the one kept (the host works in millimetres).
       "<node id=\"3\" xyz=\"1000 1000 0\""},
      // Records of a kind repeating an id, in their dataset or in a later one: the
      // first of each id stays (the temperature, not the heat fluxes).
      {"repeated_records.unv",
       3,
       1,
       {},
       {"Warning: repeated_records.unv: dataset 2704: 2 records repeat an id given before; the "
        "first record of each id is kept, these are left out: 1 (line 31), 1 (line 50)\n"},
       {"No errors found"},
       true,
       "name=\"wall\" neutral=\"Temperature\""},
      // Groups sharing a number under different names all arrive.
      {"shared_group_numbers.unv",
       8,
       2,
       {"Both", "Bottom", "Hexahedra", "Shells", "Top"},
       {},
       {"Warning"},
       false},
      // A rigid element is counted once.
      {"rigid_element.unv",
       8,
       1,
       {},
       {"Warning: 1 elements of descriptor 122 "},
       {"Skipped over"},
       true},
      // A TRI3 whose node line holds two node ids is left out by its own lines; the
      // elements after it arrive, and a group of it alone arrives empty.
      {"tri3_two_node_ids.unv",
       5,
       2,
       {"First", "Triangles"},
       {"Warning: tri3_two_node_ids.unv:23: element 1: bad node list; the record is left out\n",
        "Warning: tri3_two_node_ids.unv: 1 records that cannot be read were left out\n",
        "Warning: group 1 \"Triangles\": dropped the members left out above: elements 1\n",
        "Warning: group 2 \"First\": dropped the members left out above: elements 1; no member "
        "is left, so the group is not imported\n"},
       {"Error"},
       true},
      // A letter inside a coordinate: that node is left out, the rest arrives.
      {"letter_in_coordinate.unv",
       4,
       2,
       {},
       {"Warning: letter_in_coordinate.unv:18: node 5: bad coordinate; the record is left out\n"},
       {"Error"},
       true},
      // A letter in a group's member line leaves out that group; a group header that
      // cannot be read leaves out that group with the lines up to the next header.
      {"malformed_groups.unv",
       5,
       2,
       {"AfterBadHeader", "AlsoKept", "Kept"},
       {"Warning: malformed_groups.unv:34: group 2: bad member list; the record is left out\n",
        "Warning: malformed_groups.unv:39: group 4: bad group header; the record is left out "
        "with its lines up to line 41\n",
        "Warning: malformed_groups.unv: 2 records that cannot be read were left out\n"},
       {"Error"},
       true},
      // An element naming a node the file does not define is left out and taken out
      // of its groups (a group of it alone arrives empty).
      {"undefined_node.unv",
       5,
       2,
       {"Both", "OnlyTheLost"},
       {"Warning: undefined_node.unv: 1 elements name a node the file does not define and are "
        "left out: element 2 (line 24) names node 77\n",
        "Warning: group 1 \"Both\": dropped the members left out above: elements 2\n",
        "Warning: group 2 \"OnlyTheLost\": dropped the members left out above: elements 2; no "
        "member is left, so the group is not imported\n"},
       {"Error"},
       true},
      // Parabolic and curved beams of three nodes arrive as the host's beam between
      // their end nodes; a middle node arrives on its own. The loss is counted.
      {"parabolic_beam.unv",
       5,
       4,
       {},
       {"Warning: 2 elements of descriptor 24 (parabolic beam) were imported as two-node beams "
        "between their end nodes: their middle nodes were left out\n",
        "Warning: 1 elements of descriptor 23 (curved beam) were imported as two-node beams "
        "between their end nodes: their middle nodes were left out\n"},
       {"Error"},
       true,
       "<element id=\"1\" nodes=\"1 5\"/>"},
  };
}

void PrintTo(const PartialCase& c, std::ostream* out) {
  *out << vornhost_test::CaseNameOfFile(c.file);
}

class UnvPartialImportCaseTest : public ::testing::TestWithParam<PartialCase> {};

TEST_P(UnvPartialImportCaseTest, WhatCanBeImportedArrivesAndTheRestIsCounted) {
  const PartialCase& c = GetParam();
  for (const bool english : {false, true}) {
    SCOPED_TRACE(std::string(c.file) + (english ? " English" : " metric"));
    ScratchDirectory dir;
    const std::string saved = dir.File("saved.xml");
    std::vector<std::string> words;
    if (english) words.push_back("--english-units");
    for (const char* word : {"--save", saved.c_str(), "import", "--type", "0", "--file"})
      words.push_back(word);
    words.push_back(kPartial + c.file);
    const Outcome outcome = dir.Run(words, CleanEnvironment({}));
    // vornhost ends a partial import with status 1, naming its closing line.
    EXPECT_EQ(c.partial ? 1 : 0, outcome.status) << outcome.err;
    for (const std::string& warning : c.warnings)
      EXPECT_THAT(outcome.out, HasSubstr(warning)) << outcome.out;
    for (const std::string& word : c.absent) EXPECT_THAT(outcome.out, Not(HasSubstr(word)));
    EXPECT_THAT(outcome.out, HasSubstr(c.partial ? kPartialLine : kCompleteLine)) << outcome.out;
    if (c.partial) {
      EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
    }
    const std::string state = ReadFile(saved);
    EXPECT_EQ(c.nodes, Count(state, "<node id=")) << state;
    EXPECT_EQ(c.elements, Count(state, "<element id=")) << state;
    EXPECT_EQ(c.groups, GroupNames(state)) << state;
    if (!english) {
      EXPECT_THAT(state, HasSubstr(c.metricState)) << state;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Each, UnvPartialImportCaseTest, ::testing::ValuesIn(PartialCases()));

}  // namespace
