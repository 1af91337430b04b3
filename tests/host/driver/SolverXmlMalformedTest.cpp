// Malformed solution files through vornhost import: every record that cannot be
// imported is named with its line and counted, the rest arrives and the import
// ends with the partial line; a document that cannot be read is refused naming
// the file, and the host is left exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::Count;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// A good document, one record a line; a case replaces one line.
const std::vector<std::string> kGood = {
    "<?xml version=\"1.0\"?>",
    "<SolutionFile version=\"6\" class=\"Thermal\">",
    "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></Units>",
    "<MaterialList>",
    "<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">",
    "<Property name=\"Mass Density\"><Value>7800</Value></Property>",
    "</Material>",
    "</MaterialList>"
    "<PhysicalPropertyTableList><PhysicalPropertyTable uid=\"9\" uname=\"Sheet\" "
    "type=\"Thin Shell\"><Property name=\"Thickness\"><Value>0.002</Value></Property>"
    "</PhysicalPropertyTable></PhysicalPropertyTableList>",
    "<ElementList>",
    "<Set elementType=\"TRI3 Thin Shell\" material=\"1\" physicalProperty=\"9\">",
    "<E>5 1 2 3</E>",
    "</Set>",
    "</ElementList>",
    "<NodeList>",
    "<N>1 0 0 0</N>",
    "<N>2 1 0 0</N>",
    "<N>3 0 1 0</N>",
    "</NodeList>",
    "</SolutionFile>",
};

std::string Document(std::size_t line, const std::string& text) {
  std::string document;
  for (std::size_t i = 0; i < kGood.size(); ++i)
    document += (i + 1 == line ? text : kGood[i]) + "\n";
  return document;
}

std::string ManyNodeIds() {
  std::string text = "<E>5";
  for (int i = 0; i < 300001; ++i) text += " 1";
  return text + "</E>";
}

std::string DeepNesting(int levels) {
  std::string text;
  for (int i = 0; i < levels; ++i) text += "<Unknown>";
  for (int i = 0; i < levels; ++i) text += "</Unknown>";
  return text;
}

// Imports content as bad.xml into the mapping state and checks the refusal.
void ExpectRefused(const std::string& content, const std::vector<std::string>& messages) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string file = dir.File("bad.xml");
  std::ofstream(file) << content;
  const ImportAttempt attempt = AttemptImport(dir, kData + "/host/import/mapping.xml", "3", file);
  const Outcome& outcome = attempt.outcome;
  for (std::string message : messages) {
    const std::size_t at = message.find("FILE");
    if (at != std::string::npos) message.replace(at, 4, file);
    EXPECT_THAT(outcome.out, HasSubstr(message)) << outcome.out.substr(0, 4000);
  }
  EXPECT_THAT(outcome.out, HasSubstr("Error importing JEX model to Vorn\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  ASSERT_FALSE(attempt.before.empty());
  EXPECT_TRUE(ModelOf(attempt.after) == attempt.before) << attempt.after;
}

TEST(SolverXmlMalformedTest, GoodDocumentIsImported) {
  ScratchDirectory dir;
  const std::string file = dir.File("good.xml");
  std::ofstream(file) << Document(0, "");
  const Outcome outcome = dir.Run(
      {"--state", kData + "/host/import/mapping.xml", "import", "--type", "3", "--file", file},
      CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  No errors found.")) << outcome.out;
}

// A value read that the host has no property for is named and counted, and the
// import is not reported as a plain success.
TEST(SolverXmlMalformedTest, AValueTheHostCannotTakeIsCountedAndNoSuccessIsClaimed) {
  ScratchDirectory dir;
  const std::string file = dir.File("good.xml");
  std::ofstream(file) << Document(0, "");
  const std::string templates = dir.File("templates.xml");
  std::ofstream(templates)
      << "<host-state version=\"1\">\n"
         "  <template key=\"1\" family=\"material\" type=\"IsotropicMaterial\">\n"
         "    <property name=\"ThermalConductivity\" kind=\"double\" value=\"0\"/>\n"
         "  </template>\n"
         "</host-state>\n";
  const Outcome outcome = dir.Run(
      {"--templates", templates, "import", "--type", "3", "--file", file}, CleanEnvironment({}));
  EXPECT_EQ(1, outcome.status);
  EXPECT_THAT(outcome.out, HasSubstr("\"IsotropicMaterial\" has no property \"MassDensity\""));
  EXPECT_THAT(outcome.out, HasSubstr("Warning: 1 value was not imported"));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  Some records read were not imported"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
}

// What arrives in a fresh host from a document with one record the reader
// cannot import: the rest of the model, a warning naming what was left out with
// its line, the count by kind, the partial line and a failed exit status.
struct PartialCase {
  std::string file;  // in tests/data/xml_import/partial
  std::vector<std::string> messages;
  std::string leftOut;  // the counts of the closing warning
  int materials = 1;
  int elements = 1;
  int nodes = 3;
};

void ExpectPartial(const PartialCase& c, bool english) {
  SCOPED_TRACE(c.file);
  ScratchDirectory dir;
  const std::string saved = dir.File("saved.xml");
  const std::string file = kData + "/xml_import/partial/" + c.file;
  std::vector<std::string> arguments = {"--save", saved, "import", "--type", "3", "--file", file};
  if (english) arguments.insert(arguments.begin(), "--english-units");
  const Outcome outcome = dir.Run(arguments, CleanEnvironment({}));
  for (const std::string& message : c.messages) {
    EXPECT_THAT(outcome.out, HasSubstr(message)) << outcome.out;
  }
  if (!c.leftOut.empty()) {
    EXPECT_THAT(outcome.out, HasSubstr(" of " + file + " w")) << outcome.out;
  }
  EXPECT_THAT(outcome.out, HasSubstr(c.leftOut + "\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Import complete.  Some records read were not imported (see "
                                     "the warnings above).\n"));
  EXPECT_THAT(outcome.out, Not(HasSubstr("No errors found")));
  EXPECT_EQ(1, outcome.status);
  const std::string state = ReadFile(saved);
  EXPECT_EQ(c.materials, Count(state, "<material ")) << state;
  EXPECT_EQ(c.elements, Count(state, "<element ")) << state;
  EXPECT_EQ(c.nodes, Count(state, "<node "));
  // The heat load of the document arrives whatever else was left out.
  EXPECT_EQ(1, Count(state, "<lbc ")) << state;
}

std::vector<PartialCase> PartialCases() {
  return {
      // Records of a kind or type this reader does not know.
      {"unknown_load_type.xml",
       {"Warning: thermal load Pulse has unknown type Heat Pulse; not imported\n",
        "Warning: line 27: ThermalLoad 2 \"Pulse\" not imported\n"},
       "1 ThermalLoad"},
      {"unknown_constraint_type.xml",
       {"Warning: convection Breeze has unknown type Odd; not imported\n",
        "Warning: line 29: Convection 3 \"Breeze\" not imported\n"},
       "1 Convection"},
      {"unknown_simulation_type.xml",
       {"Error, flow bc Intake has unknown type inlet \n",
        "Warning: line 29: FlowBc 4 \"Intake\" not imported\n"},
       "1 FlowBc"},
      {"material_type.xml",
       {"Error parsing material Resin, unrecognized type PLASTIC\n",
        "Warning: line 10: Material 2 \"Resin\" not imported\n"},
       "1 Material"},
      {"physical_type.xml",
       {"Error parsing ppt Block, unrecognized type Solid\n",
        "Warning: line 12: PhysicalPropertyTable 1 \"Block\" not imported\n"},
       "1 PhysicalPropertyTable"},
      {"beam_section_type.xml",
       {"Error, Rail has unknown beam cross section type box\n",
        "Warning: line 12: BeamCrossSection 1 \"Rail\" not imported\n"},
       "1 BeamCrossSection"},
      {"multilayer_set.xml",
       {"Error parsing elements, type QUAD8 Multilayer Uniform Shell not supported at line 13\n",
        "Error: cannot create element 6 1 2 3 1 2 3 1 2, no collector found at line 14\n"},
       "1 element, 1 element set"},
      // A second load of one id: the first stays.
      {"load_twice.xml", {"Error: line 27: ThermalLoad 1 \"Pulse\": the id is given twice\n"},
       "1 ThermalLoad"},
      // A table row without a value after its time.
      {"table_row.xml",
       {"Warning: line 21: a row of 1 numbers of table Heat Load left out\n"},
       "1 table row"},
      // Parameters in a document that names no solution.
      {"no_solution.xml",
       {"Warning: line 27: the document names no solution to hold the parameters of "
        "SolverParameters.Thermal; not imported\n"},
       "1 parameter group"},
      // A selection at a step the host's heat load has no target set for, and
      // one past any step the reader takes: each costs only itself.
      {"selection_past_host.xml",
       {"Warning: Vorn's \"Heat Load\" has no target set for selection 5 of \"Heater\"; the "
        "selection was not imported\n",
        "Warning: 1 value was not imported: Vorn has no place for it (named above)\n"},
       ""},
      {"selection_step_300.xml",
       {"Warning: line 23: selection step 300 is past the largest step taken (256); the "
        "selection is not imported\n"},
       "1 selection"},
      {"no_uid.xml", {"Warning: line 26: ThermalLoad without uid or uname; not imported\n"},
       "1 ThermalLoad"},
      {"primitive_type.xml",
       {"Warning: line 28: primitive \"Ring\" has unknown type \"Torus Primitive\"; not imported\n"},
       "1 Primitive"},
      // A number with a letter inside: the value is left out, not read as 78;
      // the material arrives without a density.
      {"letter_in_number.xml",
       {"Error: Material 2 \"Brass\", line 9: property \"Mass Density\" is not a number: "
        "\"78o0\"; the value is not imported\n",
        "Warning: Material Brass has no density; it is imported without one\n"},
       "1 property value",
       2},
      // Malformed mesh records; an element naming a node left out goes with it.
      {"tri3_two_nodes.xml",
       {"Error: unable to get tri3 thin shell elem data from 6 1 2 at line 12\n"},
       "1 element"},
      {"element_twice.xml", {"Error: element 5 at line 12 is given twice\n"}, "1 element"},
      // A material's description is text, not a value: the host's material has no
      // place for it, and that is what the log says.
      {"material_description.xml",
       {"Warning: Vorn's \"IsotropicMaterial\" has no property \"description\"; its value was "
        "not imported\n"},
       "",
       1,
       2,
       4},
      // An element naming a node the document never defines.
      {"undefined_node.xml",
       {"Error: element 6 names node 9, which is not defined; the element is not imported\n"},
       "1 element",
       1,
       1,
       4},
      {"node_broken.xml",
       {"Error reading node: 4 1 1 0x at line 19\n",
        "Error: element 6 names node 4, which was not imported; the element is not imported\n"},
       "1 element, 1 node"},
      // A tenth integer in a HEXA8 text: the element keeps its first eight node
      // ids, and the number ignored is told and counted.
      // A solid set whose material is gone, with its reference or from the
      // document: its elements arrive without a material, named by the set's
      // place, type, line and (when it gives one) the material's id.
      {"set_material_left_out.xml",
       {"Error: line 12: element set 1 \"HEXA8\" has no material; its elements are imported "
        "without a material\n"},
       "1 material reference",
       1,
       1,
       8},
      {"set_material_deleted.xml",
       {"Error: element set \"HEXA8\" at line 12 names material 2, which is not defined; its "
        "elements are imported without a material\n"},
       "1 material reference",
       1,
       1,
       8},
      {"hexa8_extra.xml",
       {"Warning: element 7 at line 14: a hexa8 has 8 node ids; the 1 number after them is "
        "ignored\n",
        "hexa8_extra.xml held 1 number after their node ids, which was ignored\n"},
       "",
       1,
       2,
       9},
  };
}

void PrintTo(const PartialCase& c, std::ostream* out) {
  *out << vornhost_test::CaseNameOfFile(c.file);
}

class SolverXmlPartialTest : public ::testing::TestWithParam<PartialCase> {};

TEST_P(SolverXmlPartialTest, RecordsThatCannotBeImportedAreNamedCountedAndLeftOut) {
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    ExpectPartial(GetParam(), english);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, SolverXmlPartialTest, ::testing::ValuesIn(PartialCases()));

// An element text far longer than any element, or with a broken number after
// the node ids, is malformed, not an element with extra numbers.
TEST(SolverXmlMalformedTest, AbsurdElementTextsAreLeftOutByLine) {
  ScratchDirectory dir;
  const std::string file = dir.File("long.xml");
  std::ofstream(file) << Document(11, ManyNodeIds() + "<E>6 1 2 3 4x</E>");
  const Outcome outcome = dir.Run({"import", "--type", "3", "--file", file}, CleanEnvironment({}));
  EXPECT_THAT(outcome.out,
              HasSubstr("Error: element 5 at line 11: a tri3 thin shell has 3 node ids, the text "
                        "holds more"));
  EXPECT_THAT(outcome.out,
              HasSubstr("Error: element 6 at line 11: a tri3 thin shell has 3 node ids, the text "
                        "holds more: 6 1 2 3 4x\n"));
  EXPECT_THAT(outcome.out, HasSubstr("were not imported (each named above): 2 element\n"));
  EXPECT_THAT(outcome.out, HasSubstr("Some records read were not imported"));
  EXPECT_EQ(1, outcome.status);
}

// Nesting far beyond the vocabulary's few levels is refused at the line where it
// passes the bound, before the reader keeps anything per level.
TEST(SolverXmlMalformedTest, DeepNestingIsRefusedWithTheFileAndLine) {
  ExpectRefused(Document(3, DeepNesting(200000)),
                {"Error reading FILE: Error: elements nested deeper than 256 levels at line 3\n"});
}

// Unknown elements nested within the bound are told once, by their outermost path.
TEST(SolverXmlMalformedTest, NestedUnknownElementsAreToldByTheirOutermostPath) {
  ScratchDirectory dir;
  const std::string file = dir.File("nested.xml");
  std::ofstream(file) << Document(3,
                                  "<Units><System>Meters</System><AbsoluteTemperatureShift>0</"
                                  "AbsoluteTemperatureShift></Units>" +
                                      DeepNesting(200) + "<Extra><Inner a=\"1\"/></Extra><Extra/>");
  const Outcome outcome = dir.Run(
      {"--state", kData + "/host/import/mapping.xml", "import", "--type", "3", "--file", file},
      CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Warning: 2 elements \"Extra\" not read\n")) << outcome.out;
  // The 200 nested elements, unknown though empty, are one element not read.
  EXPECT_THAT(outcome.out, HasSubstr("Warning: 1 element \"Unknown\" not read\n"));
}

}  // namespace
