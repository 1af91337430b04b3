// Every record of a solution file is accounted for: documents written here
// from the file's description go through vornhost (import, export, the
// export's messages) and what the import or the export leaves out, reorders or
// changes must be named, counted and end the import partial; nothing is lost
// under "No errors found".
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/driver/CaseNames.h"
#include "host/driver/SolverXmlTrip.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::Count;
using vornhost_test::kPartialLine;
using solver_xml_values::Travel;
using solver_xml_values::Trip;

// Document pastes this text unchanged into the SolutionFile start tag, so it must stay a run of
// name="value" pairs without an angle bracket. It is the default header; a test with another class
// of solution passes its own.
const char* const kThermal =
    "solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" solution=\"Thermal\"";
// Needed by the test whose sets are of the AXISYM ZX types; the other documents here take the
// default header.
const char* const kAxisymmetric =
    "solver=\"VORN THERMAL / FLOW\" class=\"Axisymmetric Thermal\" "
    "solution=\"Axisymmetric Thermal\"";

// The body goes in after the Units as it stands and with no separator, so each section brings its
// own final newline. The units are metres with a zero temperature shift, hence the numbers in the
// bodies are metric also when the host is English.
std::string Document(const std::string& body, const std::string& header = kThermal) {
  // An XML declaration is only allowed as the very first characters of a document, so nothing may
  // be put in front of it.
  return "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" " + header +
         ">\n<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></"
         "Units>\n" +
         body + "</SolutionFile>\n";
}

// The name is pasted into the attribute without XML escaping: a quote, an ampersand or a "<" in it
// would break the document before the reader reached the point under test.
std::string Material(int uid, const std::string& name) {
  return "<Material uid=\"" + std::to_string(uid) + "\" uname=\"" + name +
         "\" type=\"ISO\">\n"
         "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
         "<Property name=\"Specific Heat\"><Value>500</Value></Property>\n"
         "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
         "</Material>\n";
}

// Sets with material="1" refer to this entry. A body that uses such a set and leaves this list out
// has to define uid 1 itself, as the long-name test does.
const std::string kMaterials = "<MaterialList>\n" + Material(1, "Steel") + "</MaterialList>\n";

// A unit cube (element 1) with its eight nodes.
const char* const kCubeNodes =
    "<NodeList>\n"
    "<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
    "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
    "</NodeList>\n";
// Nodes 1 to 4 are the face at z = 0 and 5 to 8 the one above it at z = 1, matching kCubeNodes.
// Tests rely on this being the whole model: one element with six faces, so that element 42, node
// 99 and face 9 are undefined.
const char* const kCube =
    "<ElementList>\n"
    "<Set elementType=\"HEXA8\" material=\"1\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
    "</ElementList>\n";

// The E lines of a file, each as its numbers.
std::vector<std::vector<long>> ElementLines(const std::string& file) {
  std::vector<std::vector<long>> lines;
  // Only a bare "<E>" matches, so a set's start tag or "<ElementList>" is not taken for an element
  // line. Resuming at at + 1 is enough, as the same tag can't match again there.
  for (std::size_t at = file.find("<E>"); at != std::string::npos;
       at = file.find("<E>", at + 1)) {
    // The 3 is the length of "<E>". In "<E>1 2</E>" at position 0 the end tag is at 6, so 6 - 0 -
    // 3 = 3 characters, "1 2", are read.
    std::istringstream numbers(file.substr(at + 3, file.find("</E>", at) - at - 3));
    std::vector<long> line;
    // Extraction skips whitespace of any width and fails at the end of the text, which ends the
    // loop. The padding the export puts between numbers therefore makes no difference to the
    // comparison.
    for (long value = 0; numbers >> value;) line.push_back(value);
    lines.push_back(line);
  }
  return lines;
}

// The text of the first element of the name in the file.
std::string ElementText(const std::string& file, const std::string& name) {
  // The start tag must have no attributes to be found. An element that is absent and one that is
  // empty both give an empty string, so a caller expecting a value fails on either.
  const std::size_t open = file.find("<" + name + ">");
  if (open == std::string::npos) return std::string();
  // The 2 stands for the "<" and ">" around the name.
  const std::size_t from = open + name.size() + 2;
  return file.substr(from, file.find("</" + name + ">", from) - from);
}

// The export's result line (the job's second result, after the import's).
std::string ExportResult(const std::string& out) {
  // The newline in the pattern ties the match to the start of a line, so the same words inside a
  // message are not counted as a result.
  const std::size_t first = out.find("\nresult: ");
  // When there is no first result, npos is passed on as it is; npos + 1 would wrap to 0 and start
  // the search over from the beginning.
  const std::size_t second = first == std::string::npos ? first : out.find("\nresult: ", first + 1);
  if (second == std::string::npos) return std::string();
  // "\nresult: " is 9 characters long. The search for the line's end starts at second + 1 because
  // the match itself begins with a newline. For "\nresult: -1\n" at 0 the end is at 11, and 11 - 0
  // - 9 = 2 characters, "-1", remain.
  return out.substr(second + 9, out.find('\n', second + 1) - second - 9);
}

// ---- quadratic axisymmetric elements keep their order, trip after trip ----

TEST(SolverXmlRecords, QuadraticAxisymmetricElementsKeepTheirOrder) {
  // The file alternates corner and mid-side nodes along each edge.
  const std::string document = Document(
      kMaterials +
          "<ElementList>\n"
          "<Set elementType=\"QUAD8 AXISYM ZX\" material=\"1\">\n<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n"
          "<Set elementType=\"TRI6 AXISYM ZX\" material=\"1\">\n<E>2 11 12 13 14 15 16</E>\n</Set>\n"
          "</ElementList>\n"
          "<NodeList>\n"
          "<N>1 0.1 0 0</N><N>2 0.55 0 0</N><N>3 1 0 0</N><N>4 1 0 0.5</N>\n"
          "<N>5 1 0 1</N><N>6 0.55 0 1</N><N>7 0.1 0 1</N><N>8 0.1 0 0.5</N>\n"
          "<N>11 0.1 0 2</N><N>12 0.55 0 2</N><N>13 1 0 2</N><N>14 0.55 0 2.5</N>\n"
          "<N>15 0.1 0 3</N><N>16 0.1 0 2.5</N>\n"
          "</NodeList>\n",
      kAxisymmetric);
  // Each row is the element id followed by its nodes. Node 2 at x = 0.55 lies midway between node
  // 1 at 0.1 and node 3 at 1, so a list turned to corners first would read 1 3 5 7 2 4 6 8 and
  // differ here.
  const std::vector<std::vector<long>> expected = {{1, 1, 2, 3, 4, 5, 6, 7, 8},
                                                   {2, 11, 12, 13, 14, 15, 16}};
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    std::string text = document;
    // The first trip reads the handwritten document, the second reads what the first one exported.
    // An order that holds for one source but shifts on the program's own file shows up in trip 2.
    for (int trip = 1; trip <= 2; ++trip) {
      SCOPED_TRACE("trip " + std::to_string(trip));
      const Trip done = Travel(text, english);
      EXPECT_THAT(done.import.out, Not(HasSubstr(kPartialLine))) << done.import.out;
      EXPECT_EQ(expected, ElementLines(done.own)) << done.own;
      EXPECT_EQ(expected, ElementLines(done.other));
      // This has to follow the checks: it replaces the input of the next trip with this trip's
      // export.
      text = done.own;
    }
  }
}

// ---- elements the solver input file of the solution leaves out ----

TEST(SolverXmlRecords, ElementsTheFileLeavesOutAreNamedAndNotCounted) {
  struct Case {
    const char* name;
    std::string set;
    // The count and the singular or plural belong to the expected text: two pyramids give "2 PYRA5
    // elements", one gives "1 PYRA13 element".
    const char* named;
  };
  // Both cases add their set beside the cube's hexahedron, so there is always one element that can
  // be written and the count can be told from zero. The PYRA13 line is the element id and 13
  // nodes: four base corners, the apex 9 and eight mid-side nodes.
  const std::vector<Case> cases = {
      {"Pyra5InThermal",
       "<Set elementType=\"PYRA5\" material=\"1\">\n<E>2 1 2 3 4 9</E>\n<E>3 5 6 7 8 10</E>\n</Set>\n",
       "2 PYRA5 elements of mesh"},
      {"Pyra13",
       "<Set elementType=\"PYRA13\" material=\"1\">\n"
       "<E>2 1 2 3 4 9 11 12 13 14 15 16 17 18</E>\n</Set>\n",
       "1 PYRA13 element of mesh"},
  };
  // One list serves both cases. Nodes 9 and 10 are apexes below and above the cube, 11 to 14 halve
  // the edges of the base, and 15 to 18 lie near the middle of the edges that lead to apex 9.
  const std::string nodes =
      "<NodeList>\n"
      "<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
      "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n"
      "<N>9 0.5 0.5 -1</N>\n<N>10 0.5 0.5 2</N>\n"
      "<N>11 0.5 0 0</N>\n<N>12 1 0.5 0</N>\n<N>13 0.5 1 0</N>\n<N>14 0 0.5 0</N>\n"
      "<N>15 0.2 0.2 -0.5</N>\n<N>16 0.8 0.2 -0.5</N>\n<N>17 0.8 0.8 -0.5</N>\n"
      "<N>18 0.2 0.8 -0.5</N>\n"
      "</NodeList>\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trip trip = Travel(
        Document(kMaterials + "<ElementList>\n<Set elementType=\"HEXA8\" material=\"1\">\n"
                              "<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n" +
                 c.set + "</ElementList>\n" + nodes),
        false);
    const std::string& out = trip.import.out;
    // The import is whole here, since the pyramids do reach the model. What falls short is the
    // writing, so it is the export's messages and its result, checked below, that must tell of it.
    EXPECT_THAT(out, HasSubstr("Import complete.  No errors found.")) << out;
    EXPECT_THAT(out, HasSubstr(c.named)) << out;
    EXPECT_THAT(out, HasSubstr("not written: the solver input file of this solution has no place "
                               "for this element type"));
    EXPECT_THAT(out, HasSubstr(" of the model "));
    EXPECT_THAT(out, HasSubstr(" not written (named above)"));
    // A clean import must not hide the loss: the second result is read on its own and has to be
    // -1.
    EXPECT_EQ("-1", ExportResult(out)) << out;
    // The count is that of the elements written: the hexahedron alone.
    EXPECT_EQ("1", ElementText(trip.own, "NumberOfElements"));
    EXPECT_EQ(1u, ElementLines(trip.own).size()) << trip.own;
  }
}

// ---- selections of things the document does not define ----

TEST(SolverXmlRecords, DanglingSelectionsAreNamedAndLeftOut) {
  struct Case {
    const char* name;
    // Each selection pairs one undefined item with one that exists, so leaving out the bad item is
    // tested apart from dropping the whole selection. A face is written as element and then face:
    // "1 9" is face 9 of element 1.
    const char* selection;
    const char* named;
  };
  const std::vector<Case> cases = {
      {"FaceNine", "<fa>1 9</fa><fa>1 2</fa>",
       "selection step 1 names face 9 of element 1, which has 6 faces"},
      {"MissingNode", "<no>99</no><no>1</no>", "selection step 1 names node 99"},
      {"MissingElement", "<el>42</el><el>1</el>", "selection step 1 names element 42"},
      {"FaceOfMissingElement", "<fa>42 1</fa><fa>1 1</fa>",
       "selection step 1 names face 1 of element 42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Trip trip = Travel(Document(kMaterials + kCube + kCubeNodes +
                                      "<Constraints><TemperatureList>\n"
                                      "<Temperature uid=\"4\" uname=\"Fixed\" type=\"Temperature\">\n"
                                      "<Property name=\"Option\"><Value>1</Value></Property>\n"
                                      "<Property name=\"Temperature\"><Value>300</Value>"
                                      "</Property>\n<Selection step=\"1\">" +
                                      c.selection +
                                      "</Selection>\n</Temperature>\n"
                                      "</TemperatureList></Constraints>\n"),
                             false);
    const std::string& out = trip.import.out;
    EXPECT_THAT(out, HasSubstr(c.named)) << out;
    EXPECT_THAT(out, HasSubstr("1 selected item")) << out;
    EXPECT_THAT(out, HasSubstr(kPartialLine));
    EXPECT_THAT(trip.own, Not(HasSubstr(">99<")));
    // The end tag is left out of this pattern so that it covers both an element item, ">42<", and
    // a face item, ">42 1<".
    EXPECT_THAT(trip.own, Not(HasSubstr(">42")));
    // The export pads its numbers, so the face pair is looked for with three spaces between,
    // unlike the single space of the input.
    EXPECT_THAT(trip.own, Not(HasSubstr("1   9</fa>")));
  }
}

// Many objects each naming an undefined element: the first items are named,
// the rest counted in one line, so a large bad file does not flood the log.
TEST(SolverXmlRecords, DanglingSelectionsOfManyObjectsAreCountedPastTheFirst) {
  // Must stay above the 20 items that are named one by one. With one undefined item per object, 30
  // objects give 20 named lines and 30 - 20 = 10 in the summarising line; changing this number
  // changes both totals below.
  constexpr int kObjects = 30;
  std::string temperatures;
  // Uids run from 4 to 33 and each name carries its uid, so no object clashes with another by id
  // or name and the log holds only the selection messages under test.
  for (int uid = 4; uid < 4 + kObjects; ++uid)
    temperatures += "<Temperature uid=\"" + std::to_string(uid) + "\" uname=\"Fixed" +
                    std::to_string(uid) +
                    "\" type=\"Temperature\">\n"
                    "<Property name=\"Option\"><Value>1</Value></Property>\n"
                    "<Property name=\"Temperature\"><Value>300</Value></Property>\n"
                    "<Selection step=\"1\"><el>42</el><el>1</el></Selection>\n"
                    "</Temperature>\n";
  const Trip trip =
      Travel(Document(kMaterials + kCube + kCubeNodes + "<Constraints><TemperatureList>\n" +
                      temperatures + "</TemperatureList></Constraints>\n"),
             false);
  const std::string& out = trip.import.out;
  EXPECT_EQ(20, Count(out, "names element 42, which the document does not define")) << out;
  EXPECT_THAT(out, HasSubstr("10 more selected items in all")) << out;
  // The closing count covers all the items left out, named or not: 20 + 10 = 30.
  EXPECT_THAT(out, HasSubstr("30 selected item")) << out;
  EXPECT_THAT(out, HasSubstr(kPartialLine));
  EXPECT_THAT(trip.own, Not(HasSubstr(">42")));
}

// ---- records whose id an earlier record has ----

struct DuplicateCase {
  const char* name;
  std::string body;
  // Ends at "at line" so that the expected text does not depend on where the record falls in the
  // document.
  const char* named;
};

std::vector<DuplicateCase> DuplicateCases() {
  const auto physical = [](int uid, const char* name) {
    return std::string("<PhysicalPropertyTable uid=\"") + std::to_string(uid) + "\" uname=\"" +
           name + "\" type=\"Thin Shell\">\n"
                  "<Property name=\"Thickness\"><Value>0.002</Value></Property>\n"
                  "</PhysicalPropertyTable>\n";
  };
  const auto section = [](int uid, const char* name) {
    return std::string("<BeamCrossSection uid=\"") + std::to_string(uid) + "\" uname=\"" + name +
           "\" type=\"ROD\"><Dimensions><DIM1>0.01</DIM1></Dimensions></BeamCrossSection>\n";
  };
  const auto optical = [](int uid, const char* name) {
    return std::string("<OpticalProperty uid=\"") + std::to_string(uid) + "\" uname=\"" + name +
           "\"><Property name=\"Emissivity\"><Value>0.8</Value></Property></OpticalProperty>\n";
  };
  // The member is an element id. The cases use 1, the cube, so that the groups' selections are
  // valid and the repeated id is the only thing wrong.
  const auto group = [](int uid, const char* name, int member) {
    return std::string("<Set uid=\"") + std::to_string(uid) + "\" uname=\"" + name +
           "\"><Selection step=\"1\" class=\"Elements\"><_>" + std::to_string(member) +
           "</_></Selection></Set>\n";
  };
  // The names tell which record was refused: "B" or "C" is the later one, "A" the one kept. In the
  // out-of-order lists the ids run 2, 1, 2, so comparing a record with the one just before it
  // finds nothing; the third has to be checked against all earlier ids. The two groups 1 are alike
  // in name and members, and the second is still reported.
  return {
      {"PhysicalInOrder",
       std::string("<PhysicalPropertyTableList>\n") + physical(1, "A") + physical(1, "B") +
           "</PhysicalPropertyTableList>\n",
       "physical property 1 \"B\" at line"},
      {"PhysicalOutOfOrder",
       std::string("<PhysicalPropertyTableList>\n") + physical(2, "A") + physical(1, "B") +
           physical(2, "C") + "</PhysicalPropertyTableList>\n",
       "physical property 2 \"C\" at line"},
      {"SectionInOrder",
       std::string("<BeamCrossSectionList>\n") + section(1, "A") + section(1, "B") +
           "</BeamCrossSectionList>\n",
       "beam section 1 \"B\" at line"},
      {"SectionOutOfOrder",
       std::string("<BeamCrossSectionList>\n") + section(3, "A") + section(2, "B") +
           section(3, "C") + "</BeamCrossSectionList>\n",
       "beam section 3 \"C\" at line"},
      {"OpticalInOrder",
       std::string("<OpticalPropertyList>\n") + optical(11, "A") + optical(11, "B") +
           "</OpticalPropertyList>\n",
       "optical property 11 \"B\" at line"},
      {"OpticalOutOfOrder",
       std::string("<OpticalPropertyList>\n") + optical(12, "A") + optical(11, "B") +
           optical(12, "C") + "</OpticalPropertyList>\n",
       "optical property 12 \"C\" at line"},
      {"GroupRedefinedLater",
       std::string("<SetList>\n") + group(1, "Sensors", 1) + group(2, "Other", 1) +
           group(1, "Sensors", 1) + "</SetList>\n",
       "group 1 \"Sensors\" at line"},
  };
}

// GoogleTest finds this function through the argument's namespace when it prints a parameter, so
// it has to stay in the namespace of DuplicateCase. Without it a failure shows the struct as raw
// bytes.
void PrintTo(const DuplicateCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.name);
}

class SolverXmlDuplicateIdsTest : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(SolverXmlDuplicateIdsTest, DuplicateIdsAreNamedInEitherOrder) {
  const DuplicateCase& c = GetParam();
  for (const bool english : {false, true}) {
    // The case's records come before the elements, so a group names element 1 earlier in the
    // document than the element is defined.
    const Trip trip = Travel(Document(kMaterials + c.body + kCube + kCubeNodes), english);
    const std::string& out = trip.import.out;
    EXPECT_THAT(out, HasSubstr(c.named)) << out;
    EXPECT_THAT(out, HasSubstr("the id is given twice; the first definition is kept"));
    EXPECT_THAT(out, HasSubstr(kPartialLine));
  }
}

// No name generator is given, so the instances are numbered 0 to 6 in the order of the list; a
// case put in the middle shifts the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Each, SolverXmlDuplicateIdsTest, ::testing::ValuesIn(DuplicateCases()));

TEST(SolverXmlRecords, DuplicateNodesAreNamedInEitherOrder) {
  const char* const kTail =
      "<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n"
      "<N>8 0 1 1</N>\n";
  // The repeated node 2 sits at 5 5 5, far from the first at 1 0 0, so the x written in the export
  // tells which of the two was kept. Nodes 3 to 8 are in each list because the cube needs them.
  const std::vector<std::string> lists = {
      // In order: the second node 2 follows the first.
      std::string("<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>2 5 5 5</N>\n") + kTail,
      // Out of order: node 2 comes again after higher ids.
      std::string("<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n") + kTail + "<N>2 5 5 5</N>\n",
      // The first node 2 itself comes out of order.
      std::string("<N>1 0 0 0</N>\n") + kTail + "<N>2 1 0 0</N>\n<N>2 5 5 5</N>\n",
  };
  for (const std::string& list : lists) {
    SCOPED_TRACE(list);
    const Trip trip =
        Travel(Document(kMaterials + kCube + "<NodeList>\n" + list + "</NodeList>\n"), false);
    const std::string& out = trip.import.out;
    // Exactly one line may speak of the node, however the list is ordered. The space after the 2
    // keeps ids such as 20 from matching.
    EXPECT_EQ(1, Count(out, "node 2 ")) << out;
    EXPECT_THAT(out, HasSubstr("given twice"));
    EXPECT_THAT(out, HasSubstr(kPartialLine));
    // The first definition stays.
    EXPECT_THAT(trip.own, HasSubstr("<N>2    1.0000000E+000")) << trip.own;
  }
}

// ---- names and kinds ----

TEST(SolverXmlRecords, ALongMaterialNameIsCutAndSaid) {
  // This is 45 characters long, 15 over the limit of 30. A replacement must stay over it, or no
  // warning is due.
  const std::string name = "Stainless steel of the outer housing, grade 2";
  for (const bool english : {false, true}) {
    const Trip trip = Travel(
        Document("<MaterialList>\n" + Material(1, name) + "</MaterialList>\n" + kCube + kCubeNodes),
        english);
    const std::string& out = trip.import.out;
    // The expected text stops at the quote that opens the new name, so the test holds the full old
    // name and leaves the form of the shortened one open.
    EXPECT_THAT(out, HasSubstr("material 1 \"" + name + "\" is imported as \"")) << out;
    EXPECT_THAT(out, HasSubstr("a material name may have at most 30 characters"));
    // Nothing is lost but the name's end, which the closing line counts.
    EXPECT_THAT(out, HasSubstr("Import complete.  No errors found.  1 warning (see above).\n"));
  }
}

TEST(SolverXmlRecords, NullAndMultiLayerShellsArriveAsWhatTheyAre) {
  const std::string nodes =
      "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n</NodeList>\n";
  struct Case {
    const char* name;
    std::string body;
    // The first case's text has no closing bracket, so further attributes may follow the type. The
    // second one includes material and physical property, since a shell that lost its link to the
    // layered table would otherwise pass.
    const char* setLine;
  };
  // The null shell set names neither material nor physical property, and both must be accepted as
  // absent. The layered case has its layers in the table's type while the elements are plain "Thin
  // Shell".
  const std::vector<Case> cases = {
      {"NullShell",
       "<ElementList>\n<Set elementType=\"QUAD4 Null Shell\">\n<E>1 1 2 3 4</E>\n</Set>\n"
       "</ElementList>\n",
       "<Set elementType=\"QUAD4 Null Shell\""},
      {"MultiLayerUniform",
       "<PhysicalPropertyTableList>\n"
       "<PhysicalPropertyTable uid=\"1\" uname=\"Layers\" type=\"Multi-Layer Shell Uniform\">\n"
       "<Property name=\"Total Thickness\"><Value>0.004</Value></Property>\n"
       "<Property name=\"Number of Layers\"><Value>4</Value></Property>\n"
       "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n"
       "<ElementList>\n"
       "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\">\n"
       "<E>1 1 2 3 4</E>\n</Set>\n</ElementList>\n",
       "<Set elementType=\"QUAD4 Thin Shell\" material=\"1\" physicalProperty=\"1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const bool english : {false, true}) {
      const Trip trip = Travel(Document(kMaterials + c.body + nodes), english);
      EXPECT_THAT(trip.own, HasSubstr(c.setLine)) << trip.import.out << trip.own;
      EXPECT_THAT(trip.import.out, Not(HasSubstr("SkippedWrite")));
    }
  }
}

// ---- blocks the reader does not read ----

TEST(SolverXmlRecords, UnreadBlocksEndTheImportPartial) {
  struct Case {
    const char* name;
    const char* block;
    // Only the part before the first dot is looked for, with its opening quote:
    // "Constraints.MappingList" is checked as "Constraints. The rest of the path records where the
    // unread block sits.
    const char* path;
  };
  const std::vector<Case> cases = {
      {"Mappings",
       "<Constraints><TemperatureList></TemperatureList><MappingList>\n<Mapping uid=\"1\" uname=\"M\" type=\"Mapping\">"
       "<Property name=\"Option\"><Value>1</Value></Property></Mapping>\n"
       "</MappingList></Constraints>\n",
       "\"Constraints.MappingList\""},
      {"FluidDomains",
       "<SimulationObjects><ReportList></ReportList><FluidDomainList>\n<FluidDomain uid=\"1\" uname=\"F\"/>\n"
       "</FluidDomainList></SimulationObjects>\n",
       "\"SimulationObjects.FluidDomainList\""},
      {"OlderRotatingFrame",
       "<SimulationObjects><RotatingFrameList>\n"
       "<RotatingFrameVorn75 uid=\"1\" uname=\"Rotor\" type=\"Rotating Frame of Reference\">"
       "<Property name=\"Rotation Rate\"><Value>1</Value></Property></RotatingFrameVorn75>\n"
       "</RotatingFrameList></SimulationObjects>\n",
       "\"SimulationObjects.RotatingFrameList.RotatingFrameVorn75\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The block follows a complete model, so the single unread block is all that can make this
    // import partial.
    const Trip trip = Travel(Document(kMaterials + kCube + kCubeNodes + c.block), false);
    const std::string& out = trip.import.out;
    // The outermost element of the document that nothing reads is named.
    EXPECT_THAT(out, HasSubstr(std::string(c.path).substr(0, std::string(c.path).find('.')))) << out;
    EXPECT_THAT(out, HasSubstr(" not read\n"));
    EXPECT_THAT(out, HasSubstr("was not imported (each named above): 1 unread "));
    EXPECT_THAT(out, HasSubstr(kPartialLine));
    EXPECT_NE(0, trip.import.status);
  }
}

// ---- the closing line follows from the log ----

TEST(SolverXmlRecords, ARefusedValueIsNotFollowedByNoErrorsFound) {
  // The thickness is a table over temperature where the property takes a single number. The
  // document is well formed, so it is the value that is refused and not the file.
  const std::string body =
      "<PhysicalPropertyTableList>\n"
      "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
      "<Property name=\"Thickness\" type=\"XYTable\" x=\"Temperature\">"
      "<_>300 0.002</_><_>400 0.003</_></Property>\n"
      "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n";
  for (const bool english : {false, true}) {
    const Trip trip = Travel(Document(kMaterials + body + kCube + kCubeNodes), english);
    const std::string& out = trip.import.out;
    EXPECT_THAT(out, HasSubstr("Error, expecting value of type double for property")) << out;
    // Checked besides the line below, because a log could hold both closings and still satisfy a
    // search for the right one.
    EXPECT_THAT(out, Not(HasSubstr("No errors found")));
    EXPECT_THAT(out, HasSubstr("Import complete.  Errors were found (see the messages above)."));
    EXPECT_NE(0, trip.import.status);
  }
}

// ---- a copied load: two of one kind with one name ----

// Each ThermalLoad of a written file: its name and its "Heat Load" value.
std::vector<std::pair<std::string, double>> HeatLoads(const std::string& file) {
  std::vector<std::pair<std::string, double>> loads;
  // The space after the tag's name keeps "<ThermalLoadList>" from being taken for a load.
  for (std::size_t at = file.find("<ThermalLoad "); at != std::string::npos;
       at = file.find("<ThermalLoad ", at + 1)) {
    const std::size_t end = file.find("</ThermalLoad>", at);
    const std::string load = file.substr(at, end - at);
    // The 7 is the length of uname=", which leaves the position of the name's first character.
    const std::size_t name = load.find("uname=\"") + 7;
    // The text is cut at the "Heat Load" property first, because ElementText returns the first
    // Value it meets and a load can have other properties before this one.
    const std::string value = ElementText(load.substr(load.find("name=\"Heat Load\"")), "Value");
    // std::stod reads the exponent form the export writes, and throws on an empty text, so a load
    // without a value ends the test instead of counting as 0.
    loads.emplace_back(load.substr(name, load.find('"', name) - name), std::stod(value));
  }
  return loads;
}

TEST(SolverXmlRecords, ACopiedLoadIsImportedUnderANameOfItsOwn) {
  // Each load of a case gets a wattage of its own, so the pairs of name and value show which load
  // was renamed and that none took over another's value.
  const auto load = [](int uid, const std::string& name, int watts) {
    return "<ThermalLoad uid=\"" + std::to_string(uid) + "\" uname=\"" + name +
           "\" type=\"Heat Load\">\n<Property name=\"Heat Load\"><Value>" +
           std::to_string(watts) + "</Value></Property>\n"
           "<Selection step=\"1\"><el>1</el></Selection>\n</ThermalLoad>\n";
  };
  struct Case {
    const char* name;
    std::string loads;
    std::vector<std::pair<std::string, double>> expected;
    std::vector<std::string> said;
  };
  // The made name is the old one, "_" and the copy's uid: uid 12 gives "Heater_12". In the second
  // case uid 13 would give "Heater_13", which load 12 already has, so the copy becomes
  // "Heater__13" and load 12 keeps its name.
  const std::vector<Case> cases = {
      {"OneCopy",
       load(11, "Heater", 25) + load(12, "Heater", 40),
       {{"Heater", 25}, {"Heater_12", 40}},
       {"Heat Load 12 \"Heater\" has the name of an earlier Heat Load; it is imported as "
        "\"Heater_12\""}},
      // The name made for the copy is taken too: one more "_".
      {"MadeNameTaken",
       load(11, "Heater", 25) + load(12, "Heater_13", 30) + load(13, "Heater", 40),
       {{"Heater", 25}, {"Heater_13", 30}, {"Heater__13", 40}},
       {"Heat Load 13 \"Heater\" has the name of an earlier Heat Load; it is imported as "
        "\"Heater__13\""}},
  };
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (english ? " English host" : " metric host"));
      const Trip trip = Travel(Document(kMaterials + kCube + kCubeNodes +
                                        "<Loads>\n<ThermalLoadList>\n" + c.loads +
                                        "</ThermalLoadList>\n</Loads>\n"),
                               english);
      const std::string& out = trip.import.out;
      // Renaming loses nothing, so unlike the partial imports above this one must end with status
      // 0.
      EXPECT_EQ(0, trip.import.status) << out;
      EXPECT_THAT(out, Not(HasSubstr("Adding Lbc with existing name")));
      EXPECT_THAT(out, HasSubstr("Import complete.  No errors found.")) << out;
      for (const std::string& said : c.said) {
        // With the file and the line of the copy.
        EXPECT_THAT(out, HasSubstr("document.xml: line ")) << out;
        EXPECT_THAT(out, HasSubstr(said)) << out;
      }
      // Order and values are compared exactly. The watts are whole numbers, so a conversion in the
      // English host may leave no trace in the digits the export writes.
      EXPECT_EQ(c.expected, HeatLoads(trip.own)) << trip.own;
    }
  }
}

}  // namespace
