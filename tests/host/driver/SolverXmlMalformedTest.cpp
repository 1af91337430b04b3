// Malformed solution files through vornhost import: every bad record is an error
// naming the record and its line, the import names the file and never says "No
// errors found", and the host is left exactly as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::AttemptImport;
using vornhost_test::CleanEnvironment;
using vornhost_test::ImportAttempt;
using vornhost_test::ModelOf;
using vornhost_test::Outcome;
using vornhost_test::ScratchDirectory;

const std::string kData = BRENN_TEST_DATA;

// A good document, one record a line; a case replaces one line.
const std::vector<std::string> kGood = {
    "<?xml version=\"1.0\"?>",
    "<SolutionFile version=\"6\" class=\"Thermal\">",
    "<Units><System>Meters</System></Units>",
    "<MaterialList>",
    "<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">",
    "<Property name=\"Mass Density\"><Value>7800</Value></Property>",
    "</Material>",
    "</MaterialList>",
    "<ElementList>",
    "<Set elementType=\"TRI3 Thin Shell\" material=\"1\">",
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

TEST(SolverXmlMalformedTest, MalformedRecordsAreRefusedByLine) {
  struct Case {
    std::size_t line;
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {11, "<E>5 1 2</E>",
       "Error: unable to get tri3 thin shell elem data from 5 1 2 at line 11\n"},
      {11, "<E>5.5 1 2 3</E>",
       "Error: unable to get tri3 thin shell elem data from 5.5 1 2 3 at line 11\n"},
      {11, "<E>5 1 2 3x</E>",
       "Error: unable to get tri3 thin shell elem data from 5 1 2 3x at line 11\n"},
      {10, "<Set elementType=\"TRI9 Shell\" material=\"1\">",
       "Error parsing elements, type TRI9 Shell not supported at line 10\n"},
      {17, "<N>3 0 1 0x</N>", "Error reading node: 3 0 1 0x at line 17\n"},
      {17, "<N>3 0 1 1e400</N>",
       "Error: node 3 at line 17: coordinate 3 0 1 1e400 is not a finite"},
      {17, "<N>3 nan 1 0</N>", "Error: node 3 at line 17: coordinate 3 nan 1 0 is not a finite"},
      {17, "<N>2 0 1 0</N>", "Error: node 2 at line 17 is given twice\n"},
      {11, "<E>5 1 2 3</E><E>5 3 2 1</E>", "Error: element 5 at line 11 is given twice\n"},
      {7, "</Material><Material uid=\"1\" uname=\"Copper\" type=\"ISO\"></Material>",
       "Error: material 1 \"Copper\" at line 7: the id is given twice\n"},
      {11, ManyNodeIds(),
       "Error: element 5 at line 11: a tri3 thin shell has 3 node ids, the text holds more"},
      {11, "<E>-5 1 2 3</E>", "Error: element -5 1 2 3 at line 11: negative element id -5\n"},
      {11, "<E>5 1 -2 3</E>", "Error: element 5 1 -2 3 at line 11: negative node id -2\n"},
      {17, "<N>-3 0 1 0</N>", "Error: node -3 at line 17: negative id\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.line) + " " + c.text.substr(0, 80));
    ExpectRefused(Document(c.line, c.text), {c.message, "malformed record", " in FILE\n"});
  }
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
  std::ofstream(file) << Document(3, "<Units><System>Meters</System></Units>" + DeepNesting(200) +
                                         "<Extra><Inner a=\"1\"/></Extra><Extra/>");
  const Outcome outcome = dir.Run(
      {"--state", kData + "/host/import/mapping.xml", "import", "--type", "3", "--file", file},
      CleanEnvironment({}));
  EXPECT_THAT(outcome.out, HasSubstr("Warning: 2 elements \"Extra\" not read\n")) << outcome.out;
  // Empty elements hold nothing that is lost.
  EXPECT_THAT(outcome.out, Not(HasSubstr("\"Unknown")));
}

}  // namespace
