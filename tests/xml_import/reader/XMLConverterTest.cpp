/*
 * Runs whole documents through XMLConverter and checks the solution, units, nodes, elements,
 * properties, tables, selections and groups left in the model, along with the status and the log.
 * Most tests go through Read, which fills the fixture's model and log. Others drive the
 * converter's parts directly: sub-values are gathered first, then filed as a pending property or a
 * selection, and then stored in a bag or an object. Parts that write to a model need a Convert
 * call beforehand, if only on an empty document. The last test checks that a converter carries
 * nothing from one document into the next.
 */
#include <climits>
#include <cmath>
#include <fstream>
#include <map>

#include "foundation/units/UnitSelector.h"
#include "xml_import/reader/ConvertFixture.h"

using namespace BrennVorn;

namespace {

// This is 180 / pi. Angles stand in degrees in the file and in radians in the model, so 90 becomes
// about 1.5708. It is written to full double precision because the vectors of converted values are
// compared exactly.
const double kDegreesPerRadian = 57.29577951308232;

const std::string kUnitsMeters =
    "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></Units>";

// The model must hold a solution when this is called: EXPECT records a wrong count but goes on to
// dereference begin(). An ASSERT is not possible in a function that returns a value. The reference
// points into the model and ends when its solutions are cleared.
const SolutionRecord& OnlySolution(const HostModel& model) {
  EXPECT_EQ(model.solutions.size(), 1u);
  return *model.solutions.begin();
}

// A record built from the id alone serves as the search key, which works because tables are found
// by id whatever else they hold. As above, a failed check does not stop the function, so the id
// has to exist.
const TableRecord& TableWithId(const HostModel& model, int id) {
  const auto found = model.tables.find(TableRecord(id));
  EXPECT_NE(found, model.tables.end()) << "table " << id;
  return *found;
}

}  // namespace

// ---------------------------------------------------------------------------
// Root header, solution record and unit system

struct HeaderCase {
  // Attributes of the root element exactly as they stand in the document, quotes included.
  const char* rootAttributes;
  // False when the header must not produce a solution. The three texts that follow are then not
  // looked at.
  bool solution;
  const char* type;
  const char* neutral;
  const char* analysis;
};

void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.rootAttributes; }

class XmlHeaderTest : public XmlConvertTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(XmlHeaderTest, SolutionFollowsClassAndSolution) {
  const HeaderCase& c = GetParam();
  Read(Document(kUnitsMeters, c.rootAttributes));
  // For a refused header the absence of a solution is the whole expectation, and OnlySolution must
  // not be reached without one.
  if (!c.solution) {
    EXPECT_TRUE(model.solutions.empty());
    return;
  }
  const SolutionRecord& solution = OnlySolution(model);
  EXPECT_EQ(solution.GetTypeName(), c.type);
  EXPECT_EQ(solution.GetNeutralTypeName(), c.neutral);
  EXPECT_EQ(solution.GetAnalysisName(), c.analysis);
}

// In the accepted cases the analysis name repeats the class, while the type and neutral names also
// depend on the solution and solver texts. "Mapping" needs a solution text to be accepted. "Skarn
// Thermal" is accepted with the solver "VORN SKARN THERMAL" and refused without it. A header with
// a solution but no class is refused too.
INSTANTIATE_TEST_SUITE_P(
    Classes, XmlHeaderTest,
    ::testing::Values(HeaderCase{"class=\"Coupled Thermal-Flow\"", true, "Thermal-Flow",
                                 "coupled_neutral", "Coupled Thermal-Flow"},
                      HeaderCase{"class=\"Thermal\"", true, "Thermal", "thermal_neutral",
                                 "Thermal"},
                      // A mapping solution comes back as the host's mapping solution of
                      // its class and solver text.
                      HeaderCase{"class=\"Mapping\" solution=\"Thermal\"", true, "Thermal Mapping",
                                 "mapping_thermal_neutral", "Mapping"},
                      HeaderCase{"class=\"Mapping\" solution=\"Thermal-Flow\"", true,
                                 "Coupled Mapping", "mapping_coupled_neutral", "Mapping"},
                      HeaderCase{"class=\"Axisymmetric Mapping\" solution=\"Thermal\"", true,
                                 "Axisymmetric Thermal Mapping",
                                 "axisymmetric_mapping_thermal_neutral", "Axisymmetric Mapping"},
                      HeaderCase{"solver=\"VORN SKARN THERMAL\" class=\"Thermal\" "
                                 "solution=\"Skarn Thermal\"",
                                 true, "Skarn Thermal", "space_thermal_neutral", "Thermal"},
                      // Solutions the writer has no header for are refused.
                      HeaderCase{"class=\"Thermal\" solution=\"Skarn Thermal\"", false, "", "",
                                 ""},
                      HeaderCase{"class=\"Thermal\" solution=\"Something Else\"", false, "",
                                 "", ""},
                      HeaderCase{"class=\"Mapping\"", false, "", "", ""},
                      HeaderCase{"solution=\"Thermal\"", false, "", "", ""}));

TEST_F(XmlConvertTest, SolutionIdFollowsTheModelsSolutionsAndSolverDefaults) {
  // The existing id is 3 and not 1 so that two rules can be told apart: counting solutions would
  // give 2, while following the highest id gives 4.
  model.solutions.insert(SolutionRecord(3, "earlier", "", "", "", ""));
  Read(Document(kUnitsMeters, "class=\"Flow\""));
  ASSERT_EQ(model.solutions.size(), 2u);
  // The solutions are ordered by id, so the last one is the new one.
  const SolutionRecord& added = *model.solutions.rbegin();
  EXPECT_EQ(added.GetId(), 4);
  EXPECT_EQ(added.GetName(), "Solution_4");
  // No solver attribute was given, so this name is the reader's default for the class.
  EXPECT_EQ(added.GetSolverName(), "VORN THERMAL / FLOW");
  EXPECT_EQ(added.GetNeutralTypeName(), "flow_neutral");
}

TEST_F(XmlConvertTest, FirstSolutionOfAnEmptyModelIsOneAndKeepsTheSolverAttribute) {
  // The counterpart of the test above: numbering starts at 1 in an empty model, and a solver text
  // in the document takes the place of the default.
  Read(Document(kUnitsMeters, "class=\"Thermal\" solver=\"VORN SKARN THERMAL\""));
  EXPECT_EQ(OnlySolution(model).GetId(), 1);
  EXPECT_EQ(OnlySolution(model).GetName(), "Solution_1");
  EXPECT_EQ(OnlySolution(model).GetSolverName(), "VORN SKARN THERMAL");
}

struct UnitsCase {
  const char* system;
  const char* shift;
  // The number the model is expected to hold for the system name.
  int index;
  // 1 when the temperature shift is zero, 0 when the document gives a shift such as 459.67.
  int absolute;
  // All integers of the solution, compared as a whole map, so an extra temperature entry would
  // fail.
  std::map<std::string, int> solutionInts;
};

void PrintTo(const UnitsCase& c, std::ostream* out) { *out << c.system << " " << c.shift; }

class XmlUnitsTest : public XmlConvertTest, public ::testing::WithParamInterface<UnitsCase> {};

TEST_P(XmlUnitsTest, IndexAbsoluteFlagAndSolutionSettings) {
  const UnitsCase& c = GetParam();
  // A starting value that none of the cases expects. Without it, Meters with its index 0 could
  // pass on a field the reader never set.
  model.unitSystem = 2;
  Read(Document(std::string("<Units><System>") + c.system + "</System><AbsoluteTemperatureShift>" +
                    c.shift + "</AbsoluteTemperatureShift></Units>",
                "class=\"Thermal\""));
  EXPECT_EQ(model.unitSystem, c.index);
  EXPECT_EQ(model.absoluteTemperature, c.absolute);
  EXPECT_EQ(OnlySolution(model).Properties().Ints(), c.solutionInts);
}

// "Solve-Time Units" repeats the index of the system. The name of the temperature entry follows
// the system, "Temperature SI" for Meters and "Temperature IN" for Inches and Foot Poundal, and it
// appears only with a zero shift: the Millimeters case has no such entry.
INSTANTIATE_TEST_SUITE_P(
    Systems, XmlUnitsTest,
    ::testing::Values(
        UnitsCase{"Inches", "0", 6, 1, {{"Solve-Time Units", 6}, {"Temperature IN", 1}}},
        UnitsCase{"Foot Poundal", "0", 3, 1, {{"Solve-Time Units", 3}, {"Temperature IN", 1}}},
        UnitsCase{"Meters", "0", 0, 1, {{"Solve-Time Units", 0}, {"Temperature SI", 1}}},
        // Blanks around the name are layout.
        UnitsCase{"\n Meters\t", "0", 0, 1, {{"Solve-Time Units", 0}, {"Temperature SI", 1}}},
        UnitsCase{"Millimeters", "459.67", 4, 0, {{"Solve-Time Units", 4}}}));

// A document whose numbers are in units the reader cannot name is refused: no
// default unit system is taken for it.
TEST_F(XmlConvertTest, UnknownMissingOrConflictingUnitsAreRefused) {
  const std::string material = "<MaterialList><Material uid=\"1\" uname=\"Al\" type=\"ISO\">" +
                               Prop("Mass Density", "2.7") + "</Material></MaterialList>";
  const std::string known =
      "(the unit systems known: \"Meters\", \"Foot Pound\", \"Meters Kilograms\", \"Foot "
      "Poundal\", \"Millimeters\", \"Centimeters\", \"Inches\", \"Millimeters Kilograms\", "
      "\"Millimeters Newtons\"); nothing is imported\n";
  // The message is searched for as a part of the log, so some cases give the full line and others
  // only the words that matter. The last case repeats the name "Meters" but adds a shift of
  // 273.15, which shows that the shift belongs to the comparison as well as the name.
  const struct {
    std::string units;
    std::string message;
  } cases[] = {
      {"<Units><System>meters</System></Units>",
       "Error: line 3: the unit system \"meters\" is not known " + known},
      {"<Units><System>SI</System></Units>", "the unit system \"SI\" is not known " + known},
      {"<Units><System>Metres</System></Units>", "the unit system \"Metres\" is not known"},
      {"<Units><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></Units>",
       "the unit system \"\" is not known"},
      {"",
       "Error: the document has no \"Units\" block: the unit system of its numbers is not "
       "known " +
           known},
      {"<Units><System>Meters</System></Units>\n<Units><System>Inches</System></Units>",
       "Error: line 4: a second \"Units\" block (\"Inches\") differs from the one of line 3 "
       "(\"Meters\"): the unit system of the numbers is not known; nothing is imported\n"},
      {"<Units><System>Meters</System></Units>\n<Units><System>Meters</System>"
       "<AbsoluteTemperatureShift>273.15</AbsoluteTemperatureShift></Units>",
       "a second \"Units\" block (\"Meters\") differs from the one of line 3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.units);
    // Each case has its own capture, model and converter, so a message or a unit system from the
    // case before cannot satisfy it.
    LogCapture capture;
    HostModel refused;
    XMLConverter converter;
    std::istringstream in(DocumentWithoutUnits(c.units + "\n" + material, "class=\"Thermal\""));
    // The document also holds a valid material and a valid class, so the units alone are the
    // reason for the status 1.
    EXPECT_EQ(converter.Convert(in, refused), 1);
    EXPECT_NE(capture.Text().find(c.message), std::string::npos) << capture.Text();
  }
  // The same block twice is named, and read once.
  EXPECT_EQ(Read(DocumentWithoutUnits("<Units><System>Inches</System></Units>\n" + material +
                                          "<Units><System>Inches</System></Units>",
                                      "class=\"Thermal\"")),
            0);
  EXPECT_NE(log.find("Warning: line 4: a second \"Units\" block repeats the units of line 3\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(model.unitSystem, 6);
  EXPECT_EQ(OnlySolution(model).Properties().Ints().at("Solve-Time Units"), 6);
}

TEST_F(XmlConvertTest, AnyRootNameIsRead) {
  // The root element is not called SolutionFile here, yet its class attribute and its units are
  // both taken.
  Read("<Other class=\"Thermal\"><Units><System>Meters</System></Units></Other>");
  EXPECT_EQ(OnlySolution(model).GetTypeName(), "Thermal");
  EXPECT_EQ(model.unitSystem, 0);
}

TEST_F(XmlConvertTest, MalformedDocumentKeepsWhatWasReadAndReportsIt) {
  // The text breaks off inside the third N element. The two nodes closed before that point stay in
  // the model, while the status and the log both tell of the error.
  EXPECT_NE(Read("<SolutionFile><NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>3 "), 0);
  EXPECT_EQ(model.nodes.size(), 2u);
  EXPECT_NE(log.find("Error"), std::string::npos) << log;
}

TEST_F(XmlConvertTest, MissingFileIsReportedInTheLog) {
  LogCapture capture;
  XMLConverter converter;
  // Building a std::string picks the overload that takes a path, not the one that takes a stream.
  // The test has its own capture because Read is given document text and not a file name.
  EXPECT_NE(converter.Convert(std::string(BRENN_TEST_DATA) + "/xml_import/absent.xml", model), 0);
  EXPECT_NE(capture.Text().find("cannot open file"), std::string::npos);
}

TEST_F(XmlConvertTest, FixtureFileWithCrLfLineEnds) {
  LogCapture capture;
  XMLConverter converter;
  EXPECT_EQ(converter.Convert(std::string(BRENN_TEST_DATA) + "/xml_import/small_crlf.xml", model),
            0);
  // An empty log is part of the expectation: the carriage returns at the line ends must pass as
  // blank space and cause no message.
  EXPECT_EQ(capture.Text(), "");
  EXPECT_EQ(model.nodes.size(), 3u);
  EXPECT_EQ(model.elements.NumElements(), 1);
  EXPECT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(OnlySolution(model).Properties().Doubles().at("Ambient Relative Humidity"), 0.5);
}

// ---------------------------------------------------------------------------
// Nodes

TEST_F(XmlConvertTest, NodeTextGivesIdAndCoordinates) {
  // The second node is surrounded and divided by a line break, a tab and blanks, and has a
  // coordinate in exponent form: 2e1 is read as 20.
  Read(Document("<NodeList><N>7 1.5 0 -2</N><N>\n 8\t2e1 3 4 </N></NodeList>"));
  ASSERT_EQ(model.nodes.size(), 2u);
  // Nodes are ordered by id, so the first is node 7 and the last is node 8.
  const NodeRecord& node = *model.nodes.begin();
  EXPECT_EQ(node.GetId(), 7);
  EXPECT_EQ(node.GetX(), 1.5);
  EXPECT_EQ(node.GetY(), 0.0);
  EXPECT_EQ(node.GetZ(), -2.0);
  EXPECT_EQ(model.nodes.rbegin()->GetX(), 20.0);
}

TEST_F(XmlConvertTest, IncompleteNodeIsSkippedWithALogLine) {
  // Three ways to fail: a coordinate too few, a text that is no number, and an id that does not
  // fit a 32-bit integer. The last must be refused and not cut down to some other id.
  Read(Document("<NodeList><N>7 1.5 0</N><N>x</N><N>99999999999 0 0 0</N></NodeList>"));
  EXPECT_TRUE(model.nodes.empty());
  EXPECT_NE(log.find("Error reading node: 7 1.5 0 at line 3\n"), std::string::npos) << log;
  EXPECT_NE(log.find("Error reading node: 99999999999 0 0 0 at line 3\n"), std::string::npos)
      << log;
  EXPECT_NE(log.find("Warning: 3 records of the document were not imported (each named above): 3 "
                     "node\n"),
            std::string::npos)
      << log;
  EXPECT_EQ(model.leftOut, 3);
}

// Malformed documents: dangling references fail the conversion with an error
// naming the element or the set; an element naming a node that was left out is
// left out with it; a number field that is no number is an error naming the
// object and the line, and the value is left out.
TEST_F(XmlConvertTest, DanglingReferencesAndBadNumbersAreLeftOutOrFail) {
  const std::string material =
      "<MaterialList>\n<Material uid=\"1\" uname=\"Steel\" type=\"ISO\">\n"
      "<Property name=\"Mass Density\"><Value>%s</Value></Property>\n</Material>\n"
      "</MaterialList><PhysicalPropertyTableList><PhysicalPropertyTable uid=\"9\" uname=\"p\" "
      "type=\"Thin Shell\"/></PhysicalPropertyTableList>\n";
  const std::string nodes = "<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>3 0 1 0</N></NodeList>\n";
  // Works on a copy, so the template keeps its placeholder for the next case. The 2 is the length
  // of "%s".
  auto withDensity = [&](const char* density) {
    std::string text = material;
    text.replace(text.find("%s"), 2, density);
    return text;
  };
  // One document body with its expected status, a part of the log, and the number of things left
  // out.
  struct Case {
    std::string body;
    int status;
    std::string logPart;
    int leftOut = 0;
  };
  const Case cases[] = {
      {withDensity("7800") + nodes +
           "<ElementList><Set elementType=\"TRI3 Thin Shell\" physicalProperty=\"9\" material=\"1\">"
           "<E>5 1 2 3</E><E>6 1 2 9</E></Set></ElementList>",
       0, "Error: element 6 names node 9, which is not defined; the element is not imported\n",
       1},
      // Ids too far apart for a table of flags: looked up in the node table.
      {withDensity("7800") +
           "<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>900000 0 1 0</N></NodeList>" +
           "<ElementList><Set elementType=\"TRI3 Thin Shell\" physicalProperty=\"9\" material=\"1\">"
           "<E>5 1 2 900000</E><E>6 1 900000 9</E></Set></ElementList>",
       0, "Error: element 6 names node 9, which is not defined; the element is not imported\n",
       1},
      {withDensity("7800") + nodes +
           "<ElementList>\n<Set elementType=\"TRI3 Thin Shell\" physicalProperty=\"9\" material=\"4\">"
           "<E>5 1 2 3</E></Set></ElementList>",
       0,
       "Error: element set \"TRI3 Thin Shell\" at line 10 names material 4, which is not "
       "defined; its elements are imported without a material\n",
       1},
      {withDensity("7800") +
           "<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>3 0 1 0</N><N>4 0 0 x</N></NodeList>\n" +
           "<ElementList><Set elementType=\"TRI3 Thin Shell\" physicalProperty=\"9\" material=\"1\">"
           "<E>5 1 2 3</E><E>6 1 2 4</E></Set></ElementList>",
       0, "Error: element 6 names node 4, which was not imported; the element is not imported\n",
       2},
      {withDensity("heavy") + nodes, 0,
       "Error: Material 1 \"Steel\", line 5: property \"Mass Density\" is not a number: "
       "\"heavy\"; the value is not imported\n",
       1},
      {withDensity("78o0") + nodes, 0, "property \"Mass Density\" is not a number: \"78o0\"", 1},
  };
  for (const Case& c : cases) {
    // One model serves all the cases. Records or counts from the case before would otherwise enter
    // the checks below.
    model.nodes.clear();
    model.materials.clear();
    model.physicals.clear();
    model.elements.Clear();
    model.leftOut = 0;
    EXPECT_EQ(Read(Document(c.body)), c.status) << c.body;
    EXPECT_NE(log.find(c.logPart), std::string::npos) << log;
    EXPECT_EQ(model.leftOut, c.leftOut) << log;
    if (c.leftOut == 0) continue;
    ASSERT_EQ(model.materials.size(), 1u);
    // The cases differ in what must survive: a bad number costs only the density, a bad reference
    // costs an element or the material of its set.
    if (c.logPart.find("Mass Density") != std::string::npos) {
      // What was left out is not read as the number its text starts with.
      EXPECT_EQ(model.materials.begin()->Properties().Doubles().count("MassDensity"), 0u);
    } else {
      // The element of the node left out or never defined went; the other stayed.
      EXPECT_EQ(model.elements.NumElements(), 1);
      EXPECT_TRUE(model.elements.ContainsElement(5));
    }
  }
  // Well-formed numbers, with blanks around them, pass without a word.
  model.materials.clear();
  model.physicals.clear();
  EXPECT_EQ(Read(Document(withDensity(" 7.8e3\n"))), 0);
  // The last case above ended with an error in the log, so this also shows that Read starts the
  // log afresh.
  EXPECT_EQ(log, "");
}

// ---------------------------------------------------------------------------
// Property elements and typed values, read through the solution parameter groups

class XmlPropertyTest : public XmlConvertTest {
 protected:
  // Places the properties in a group under SolutionParameters and returns the bag of the solution.
  // The class attribute is needed, since without it there would be no solution to hold them. The
  // reference points into the model, and solutions must be cleared before a second call because
  // OnlySolution expects exactly one.
  const PropertyBag& Group(const std::string& group, const std::string& properties) {
    Read(Document(kUnitsMeters + "<SolutionParameters><" + group + ">" + properties + "</" + group +
                      "></SolutionParameters>",
                  "class=\"Thermal\""));
    return OnlySolution(model).Properties();
  }
  // Works as Group does, but the groups under SolverParameters are filed in the solution's second
  // bag, Properties2.
  const PropertyBag& Solver(const std::string& group, const std::string& properties) {
    Read(Document(kUnitsMeters + "<SolverParameters><" + group + ">" + properties + "</" + group +
                      "></SolverParameters>",
                  "class=\"Thermal\""));
    return OnlySolution(model).Properties2();
  }
};

TEST_F(XmlPropertyTest, ConstantsArraysVectorsAndStrings) {
  // The scalars the list names.
  Read(Document(kUnitsMeters +
                    "<ScalarList><Scalar uid=\"4\" uname=\"S4\" type=\"Scalar\"/>"
                    "<Scalar uid=\"5\" uname=\"S5\" type=\"Scalar\"/></ScalarList>"
                    "<SolutionParameters><AmbientConditions>" +
                    Prop("Ambient Relative Humidity", "0.8") + Prop("Ambient Pressure", "3") +
                    "<Property name=\"Ambient Scalar List\" type=\"arraySSMO\"><Value>4</Value>"
                    "<Value>5</Value></Property>"
                    "<Property name=\"Ambient Scalar to Mixture Mass Fractions\" "
                    "type=\"arrayFloat\"><Value>1</Value><Value>2</Value><Value>3</Value>"
                    "</Property>" +
                    Prop("Gravity Direction", "0 0 -1") +
                    "</AmbientConditions></SolutionParameters>",
                "class=\"Thermal\""));
  const PropertyBag& bag = OnlySolution(model).Properties();
  // The stored type follows the property and not the look of its text: the humidity is filed as a
  // double, the pressure "3" as an integer.
  EXPECT_EQ(bag.Doubles().at("Ambient Relative Humidity"), 0.8);
  EXPECT_EQ(bag.Ints().at("Ambient Pressure"), 3);
  // The ids come from separate Value elements. The scalars 4 and 5 are defined ahead of them, and
  // the log has to stay empty.
  EXPECT_EQ(bag.IntArrays().at("Ambient Scalar List"), (PropertyBag::IntArray{0, {4, 5}}));
  EXPECT_EQ(bag.DoubleArrays().at("Ambient Scalar to Mixture Mass Fractions"),
            (PropertyBag::DoubleArray{PropertyBag::kPlainArray, {1, 2, 3}}));
  // A vector is one Value holding three numbers. It shares the map of double arrays with the plain
  // array above and is told apart by its tag.
  EXPECT_EQ(bag.DoubleArrays().at("Gravity Direction"),
            (PropertyBag::DoubleArray{PropertyBag::kVector, {0, 0, -1}}));
  EXPECT_EQ(log, "");
}

TEST_F(XmlPropertyTest, WrongKindsAndShortVectorsAreReportedAndNotStored) {
  // Three mismatches: an array where one number is wanted, a vector with two components, and a
  // single Value where an array is wanted. The text "4 5" in the last one does not help, because
  // the form of the element decides and not what its text could be read as.
  const PropertyBag& bag =
      Group("AmbientConditions",
            "<Property name=\"Ambient Relative Humidity\" type=\"arrayFloat\"><Value>1</Value>"
            "</Property>" +
                Prop("Gravity Direction", "0 1") + Prop("Ambient Scalar List", "4 5"));
  EXPECT_TRUE(bag.Doubles().empty());
  EXPECT_TRUE(bag.DoubleArrays().empty());
  EXPECT_TRUE(bag.IntArrays().empty());
  EXPECT_NE(log.find("Error, expecting value of type double for property Ambient Relative "
                     "Humidity: AmbientConditions, line 3; the property is not imported\n"),
            std::string::npos)
      << log;
  // The vector message has no owner or line, unlike the two messages for a wrong kind.
  EXPECT_NE(log.find("Error getting vector for prop Gravity Direction\n"), std::string::npos);
  EXPECT_NE(log.find("Error, expecting value of type int array for property Ambient Scalar "
                     "List: AmbientConditions, line 3; the property is not imported\n"),
            std::string::npos);
}

TEST_F(XmlPropertyTest, BoolIsTrueOnlyForOne) {
  const PropertyBag& bag = Solver(
      "Thermal", Prop("Convergence Trace", "1") + Prop("Steady State - Heat Imbalance", "2"));
  // Any integer is accepted as a value, but only 1 means true: the 2 is stored as false and not
  // dropped.
  EXPECT_TRUE(bag.Bools().at("Convergence Trace"));
  EXPECT_FALSE(bag.Bools().at("Steady State - Heat Imbalance"));
  // This ends the record that bag refers to. The next call to Solver makes a new solution, and it
  // must be the only one in the model.
  model.solutions.clear();
  // A text that is no integer is left out, not read as false.
  EXPECT_EQ(
      Solver("Thermal", Prop("Convergence Trace", "yes")).Bools().count("Convergence Trace"), 0u);
  EXPECT_EQ(model.leftOut, 1);
}

TEST_F(XmlPropertyTest, FirstPropertyOfANameWinsAndNamelessOnesAreDropped) {
  const PropertyBag& bag =
      Group("Details", "<Property><Value>9</Value></Property>" + Prop("Solution Type", "1") +
                           Prop("Solution Type", "2") +
                           "<Property name=\"Viscous Model\"><Value>1</Value><Value>2</Value>"
                           "</Property>");
  // Shows two rules at once. The value 9 of the property without a name is not passed on to the
  // next one, and of the two properties with this name the first, 1, is kept and not overwritten
  // by the 2.
  EXPECT_EQ(bag.Ints().at("Solution Type"), 1);
  // Two values and no date part: nothing is filed.
  EXPECT_EQ(bag.Ints().count("Viscous Model"), 0u);
}

TEST_F(XmlPropertyTest, StringsAndDescriptions) {
  const PropertyBag& bag = Group(
      "Details", Prop("Run Directory Location", " /tmp/run a ") + Prop("Description", "notes"));
  // The blanks at both ends belong to the value, so string properties are not trimmed, unlike the
  // name of the unit system.
  EXPECT_EQ(bag.Strings().at("Run Directory Location"), " /tmp/run a ");
  EXPECT_EQ(bag.Strings().at("Description"), "notes");
  EXPECT_EQ(log, "");
}

TEST_F(XmlPropertyTest, TableTypeStoresAReferenceOnlyForRows) {
  // Both properties are of the table type, but only the first has rows. The plain constant 5 makes
  // neither a table nor a reference.
  const PropertyBag& bag =
      Group("TransientSetup",
            TableProp("Thermal Time Step vs. Time Table", "x=\"Time\"", {"0 1", "10 2"}) +
                Prop("Articulation Interval vs Time Table", "5"));
  EXPECT_EQ(bag.References().at("Thermal Time Step vs. Time Table"),
            (PropertyBag::Reference{1, PropertyBag::kTableRef}));
  EXPECT_EQ(bag.References().count("Articulation Interval vs Time Table"), 0u);
  const TableRecord& table = TableWithId(model, 1);
  // The name is built from the id. The flag is 1 for a table made from a solution parameter,
  // whereas the tables of materials carry 0.
  EXPECT_EQ(table.GetName(), "Table1");
  EXPECT_EQ(table.GetFlag(), 1);
  // The axis attribute "Time" is stored as quantity 16.
  EXPECT_EQ(table.IndependentQuantities(), std::vector<int>{16});
  EXPECT_EQ(table.DependentQuantities(), std::vector<int>{TableRecord::kPropertyQuantity});
}

TEST_F(XmlPropertyTest, DateTextFromPartsAndTypedDateStore) {
  // No document is read here: filing a pending property and storing it in a bag of the test's own
  // both work without a model.
  XMLConverter converter;
  converter.Properties().AddSubValue("Year", "2009");
  converter.Properties().AddSubValue("Month", "11");
  converter.Properties().AddConstantProperty("Start");
  ASSERT_EQ(converter.Properties().Pending().count("Start"), 1u);
  // A copy and not a reference, because SetTypedProperty takes the name out of the pending map, as
  // the check after the call shows.
  const PendingProperty entry = converter.Properties().Pending().at("Start");
  // A date has seven fields. With only year and month given, the day becomes 1 and the four fields
  // after it 0.
  EXPECT_EQ(entry.text, "2009 11 1 0 0 0 0");

  LogCapture capture;
  PropertyBag bag;
  converter.Properties().SetTypedProperty(bag, "Start", XMLConverter::kDateTime, entry, -1, 1);
  EXPECT_EQ(bag.DateTimes().at("Start"), (std::vector<int>{2009, 11, 1, 0, 0, 0, 0}));
  EXPECT_TRUE(converter.Properties().Pending().empty());
  // Two numbers are too few for a date, so this one is logged and not stored.
  converter.Properties().SetTypedProperty(bag, "Short", XMLConverter::kDateTime,
                                          PendingProperty("2009 1", 0), -1, 1);
  // 15 is not a type the function knows. That too ends in a message and no entry.
  converter.Properties().SetTypedProperty(bag, "Odd", 15, PendingProperty("1", 0), -1, 1);
  // A multi-line text is kept as its lines in one text.
  converter.Properties().SetTypedProperty(bag, "Names", XMLConverter::kMultiString,
                                          PendingProperty("a\nb\n", 0), -1, 1);
  EXPECT_EQ(bag.DateTimes().size(), 1u);
  EXPECT_EQ(bag.Strings().at("Names"), "a\nb\n");
  // The whole text is compared. The message for the undefined type ends without a line break, and
  // the multi-line string adds no message.
  EXPECT_EQ(capture.Text(),
            "Error getting date time for prop Short\n"
            "Error: Undefined type for prop Odd");
}

TEST_F(XmlPropertyTest, ArrayDividesByTheUnitKindsFactor) {
  XMLConverter converter;
  // Sub-values with the same name collect until AddArrayProperty joins them into one text, each
  // followed by a blank, hence "1 2 3 " with one at the end.
  converter.Properties().AddSubValue("Value", "1");
  converter.Properties().AddSubValue("Value", "2");
  converter.Properties().AddSubValue("Value", "3");
  converter.Properties().AddArrayProperty("Angles");
  const PendingProperty entry = converter.Properties().Pending().at("Angles");
  EXPECT_EQ(entry.text, "1 2 3 ");
  PropertyBag bag;
  // The 7 is the unit kind whose factor divides each element, here degrees to radians: 1 becomes
  // about 0.01745.
  converter.Properties().SetTypedProperty(bag, "Angles", XMLConverter::kDoubleArray, entry, 7, 1);
  EXPECT_EQ(
      bag.DoubleArrays().at("Angles").values,
      (std::vector<double>{1 / kDegreesPerRadian, 2 / kDegreesPerRadian, 3 / kDegreesPerRadian}));
}

// ---------------------------------------------------------------------------
// Tables from properties

TEST_F(XmlPropertyTest, FieldTablesTakeAxesAndConvertAngles) {
  // The number of axis attributes decides how a row is split: with x, "300 10" is one independent
  // value and one dependent; with x1 and x2, "90 5 1" is two and one. The empty row and the double
  // blank in "400  12" are there to be ignored.
  const PropertyBag& bag = Group(
      "AmbientConditions",
      TableProp("Fluid Temperature", "x=\"Temperature\"", {"300 10", "400  12", ""}) +
          TableProp("Radiative Environment Temperature", "x1=\"Angle\" x2=\"Time\"", {"90 5 1"}));
  EXPECT_EQ(bag.References().at("Fluid Temperature").id, 1);
  EXPECT_EQ(bag.References().at("Radiative Environment Temperature").id, 2);
  const TableRecord& first = TableWithId(model, 1);
  EXPECT_EQ(first.IndependentQuantities(), std::vector<int>{2});
  EXPECT_EQ(first.DependentQuantities(), std::vector<int>{TableRecord::kPropertyQuantity});
  EXPECT_EQ(first.IndependentValues(), (std::vector<std::vector<double>>{{300}, {400}}));
  EXPECT_EQ(first.DependentValues(), (std::vector<std::vector<double>>{{10}, {12}}));
  const TableRecord& second = TableWithId(model, 2);
  // "Angle" is quantity 46 and "Time" is 16. Each column is converted by its own quantity, so the
  // 90 becomes radians while the 5 is stored unchanged.
  EXPECT_EQ(second.IndependentQuantities(), (std::vector<int>{46, 16}));
  EXPECT_EQ(second.IndependentValues(),
            (std::vector<std::vector<double>>{{90 / kDegreesPerRadian, 5}}));
  EXPECT_EQ(second.DependentValues(), (std::vector<std::vector<double>>{{1}}));
}

TEST_F(XmlPropertyTest, OrbitVectorTablesHaveFixedLayouts) {
  XMLConverter converter;
  // Converting an empty document gives the converter this model to work on. CreatePropertyTable
  // then puts its tables there and returns their ids.
  std::istringstream empty("<SolutionFile/>");
  converter.Convert(empty, model);
  // No axis names are given because this layout brings its own quantities. The first row has seven
  // numbers, of which the spherical layout uses one time and five values and ignores the last.
  const PendingProperty entry({}, {{0, 1, 2, 3, 4, 5, 6}, {1, 2}});
  const int spherical = converter.Properties().CreatePropertyTable(
      "Earth Sun Planet Vectors Spherical", 14, entry, -1, 1);
  const TableRecord& table = TableWithId(model, spherical);
  EXPECT_EQ(table.IndependentQuantities(), std::vector<int>{16});
  EXPECT_EQ(table.DependentQuantities(), (std::vector<int>{46, 46, 46, 46, 29}));
  // The short row is left out; of the long one values 1 to 5 are dependents,
  // the four angles written in degrees and held in radians.
  EXPECT_EQ(table.IndependentValues(), (std::vector<std::vector<double>>{{0}}));
  const double d = kDegreesPerRadian;
  EXPECT_EQ(table.DependentValues(),
            (std::vector<std::vector<double>>{{1 / d, 2 / d, 3 / d, 4 / d, 5}}));

  // A row of the layout's width is taken whole; a row of another width would
  // make a table the host refuses, and is left out with a warning.
  const PendingProperty fitting({}, {{0, 1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7, 8, 9}});
  // This layout is one time and seven values, eight numbers in all, so the first row fits and the
  // row of nine is left out.
  const int cartesian = converter.Properties().CreatePropertyTable(
      "Other Sun Planet Vectors Cartesian", 14, fitting, -1, 1);
  EXPECT_EQ(TableWithId(model, cartesian).DependentQuantities(), std::vector<int>(7, 29));
  EXPECT_EQ(TableWithId(model, cartesian).DependentValues(),
            (std::vector<std::vector<double>>{{1, 2, 3, 4, 5, 6, 7}}));

  // A table none of whose rows has the layout's width keeps the value columns
  // it was written with (those of its first row).
  LogCapture capture;
  // The layout wants six value columns, but the full rows have one. The table is therefore read as
  // a time and a single value, and the row holding only 7200 is dropped for want of a value.
  const int written = converter.Properties().CreatePropertyTable(
      "Earth Solar Planet Vectors Cartesian Field", 16,
      PendingProperty({"Time"}, {{0, 1}, {3600, 2}, {7200}}), -1, 1);
  const TableRecord& asWritten = TableWithId(model, written);
  EXPECT_EQ(asWritten.IndependentQuantities(), std::vector<int>{16});
  EXPECT_EQ(asWritten.DependentQuantities(), std::vector<int>{TableRecord::kPropertyQuantity});
  EXPECT_EQ(asWritten.IndependentValues(), (std::vector<std::vector<double>>{{0}, {3600}}));
  EXPECT_EQ(asWritten.DependentValues(), (std::vector<std::vector<double>>{{1}, {2}}));
  EXPECT_NE(capture.Text().find("table Earth Solar Planet Vectors Cartesian Field has 1 value "
                                "columns, not 6; read as written"),
            std::string::npos);
  EXPECT_NE(capture.Text().find("a row of 1 numbers of table Earth Solar Planet Vectors Cartesian "
                                "Field left out"),
            std::string::npos);
}

TEST_F(XmlPropertyTest, TableIdsStopAtTheLargestInteger) {
  // The highest possible id is taken, so the next one would overflow an int. The property must
  // then be left out with a message, without a reference to a table that does not exist.
  model.tables.insert(TableRecord(INT_MAX, "last"));
  const PropertyBag& bag =
      Group("AmbientConditions", TableProp("Fluid Temperature", "x=\"Temperature\"", {"300 10"}));
  EXPECT_TRUE(bag.References().empty());
  EXPECT_EQ(model.tables.size(), 1u);
  EXPECT_NE(log.find("no table id left for property Fluid Temperature"), std::string::npos);
}

// ---------------------------------------------------------------------------
// Thickness tables

TEST_F(XmlConvertTest, ThicknessTablesAreFiledByUid) {
  // Of four tables two are kept. The one of type "Constant" and the one without a uid leave no
  // record.
  Read(
      Document("<ThicknessTableList>"
               "<ThicknessTable uid=\"7\" type=\"XYTable\" x=\"Length\"><_>0 1</_><_>1 2</_>"
               "</ThicknessTable>"
               "<ThicknessTable uid=\"8\" type=\"XXYTable\" x1=\"Length\" x2=\"Length\">"
               "<_>0 0 3</_></ThicknessTable>"
               "<ThicknessTable uid=\"9\" type=\"Constant\"><_>0 1</_></ThicknessTable>"
               "<ThicknessTable type=\"XYTable\"><_>0 1</_></ThicknessTable>"
               "</ThicknessTableList>"));
  ASSERT_EQ(model.tables.size(), 2u);
  // No element set names these tables, so they keep their uids as ids.
  const TableRecord& seven = TableWithId(model, 7);
  EXPECT_EQ(seven.GetFlag(), 0);
  EXPECT_EQ(seven.IndependentQuantities(), std::vector<int>{29});
  EXPECT_EQ(seven.DependentQuantities(), std::vector<int>{29});
  EXPECT_EQ(seven.DependentValues(), (std::vector<std::vector<double>>{{1}, {2}}));
  const TableRecord& eight = TableWithId(model, 8);
  // An XXY row is split after two numbers: 0 and 0 are independent, 3 is the value.
  EXPECT_EQ(eight.IndependentValues(), (std::vector<std::vector<double>>{{0, 0}}));
  EXPECT_EQ(eight.DependentValues(), (std::vector<std::vector<double>>{{3}}));
}

TEST_F(XmlConvertTest, ThicknessTableReadAgainReplacesItsRecord) {
  // The text stops in the middle of a row so that the same table can be written twice with
  // different values. For a repeated uid the later table wins here, whereas a repeated beam
  // section keeps the first.
  const std::string table = "<ThicknessTable uid=\"7\" type=\"XYTable\" x=\"Length\"><_>0 ";
  Read(Document("<ThicknessTableList>" + table + "1</_></ThicknessTable>" + table +
                "5</_></ThicknessTable></ThicknessTableList>"));
  ASSERT_EQ(model.tables.size(), 1u);
  EXPECT_EQ(TableWithId(model, 7).DependentValues(), (std::vector<std::vector<double>>{{5}}));
}

TEST_F(XmlConvertTest, ElementSetReferenceReservesTheThicknessTableId) {
  // Both sets name table 20 before it has been read. The first mention reserves the next free id
  // of the model, the second set reuses it, and the table takes that id when it arrives.
  Read(
      Document("<ElementList>"
               "<Set elementType=\"TRI3 Thin Shell\" variableThickness=\"1\" thicknessTable=\"20\">"
               "<E>1 1 2 3</E></Set>"
               "<Set elementType=\"TRI3 Thin Shell\" thicknessTable=\"20\"><E>2 1 2 3</E></Set>"
               "</ElementList>"
               "<ThicknessTableList><ThicknessTable uid=\"20\" type=\"XYTable\" x=\"Length\">"
               "<_>0 4</_></ThicknessTable></ThicknessTableList>"));
  ASSERT_EQ(model.tables.size(), 1u);
  const TableRecord& table = *model.tables.begin();
  // The id is 1 and not 20. Keeping the uid here would leave the references in the collectors
  // pointing at nothing.
  EXPECT_EQ(table.GetId(), 1);
  EXPECT_EQ(table.DependentValues(), (std::vector<std::vector<double>>{{4}}));
  ASSERT_EQ(model.elements.Collectors().size(), 2u);
  for (const ElementCollector& collector : model.elements.Collectors())
    EXPECT_EQ(collector.Properties2().References().at("thickness field"),
              (PropertyBag::Reference{1, PropertyBag::kTableRef}));
  // Only the first set has variableThickness="1", and only its collector gets a thickness
  // definition. The reference itself does not depend on that attribute.
  EXPECT_EQ(model.elements.Collectors().front().Properties2().Ints().at("thickness definition"), 2);
  EXPECT_EQ(model.elements.Collectors().back().Properties2().Ints().count("thickness definition"),
            0u);
}

// ---------------------------------------------------------------------------
// Selections, regions and coordinate systems

class XmlSelectionTest : public XmlConvertTest {
 protected:
  // The empty document gives the converter the fixture's model, where CreateRegion and
  // SetCoordSystemProperties put their records.
  void SetUp() override {
    std::istringstream empty("<SolutionFile/>");
    converter.Convert(empty, model);
  }
  // GoogleTest builds a new fixture for each test, so the list of selections starts out empty
  // every time.
  XMLConverter converter;
};

TEST_F(XmlSelectionTest, IdsAreSortedAndKindFollowsTheContent) {
  // Given as 5, 3, 5 and stored as 3, 5: ids are sorted and duplicates go. Steps count from 1, so
  // step 1 is entry 0 of the list.
  converter.Properties().AddSubValue("el", "5");
  converter.Properties().AddSubValue("el", "3");
  converter.Properties().AddSubValue("el", "5");
  converter.ObjectSelections().AddSelection(1);
  ASSERT_EQ(converter.ObjectSelections().Selections().size(), 1u);
  EXPECT_EQ(converter.ObjectSelections().Selections()[0].GetKind(), 3);
  EXPECT_EQ(converter.ObjectSelections().Selections()[0].GetIds(3), (std::vector<int>{3, 5}));

  // The second number counts from 1 in the file and from 0 in the record, so "12 2" becomes the
  // pair 12, 1. The kind is 11 when the selection holds faces alone.
  converter.Properties().AddSubValue("fa", "12 2");
  converter.ObjectSelections().AddSelection(2);
  EXPECT_EQ(converter.ObjectSelections().Selections()[1].GetKind(), 11);
  EXPECT_EQ(converter.ObjectSelections().Selections()[1].GetList(11), (Brenn::IdPairList{{12, 1}}));
  // AddSelection uses up the gathered values, so the elements of step 1 do not show up in step 2.
  EXPECT_TRUE(converter.ObjectSelections().Selections()[1].GetIds(3).empty());

  converter.Properties().AddSubValue("fa", "12 2");
  converter.Properties().AddSubValue("no", "4");
  converter.Properties().AddSubValue("ed", "6 1");
  converter.ObjectSelections().AddSelection(3);
  // Faces, a node and an edge in one selection have no single kind, and the result is the mixed
  // kind 15. Each sort keeps its own list: the edge "6 1" is in list 12 as 6, 0.
  EXPECT_EQ(converter.ObjectSelections().Selections()[2].GetKind(), 15);
  EXPECT_EQ(converter.ObjectSelections().Selections()[2].GetList(12), (Brenn::IdPairList{{6, 0}}));

  // A second selection of a step selects what both do; an item may hold
  // several ids.
  converter.Properties().AddSubValue("el", "7 1");
  converter.ObjectSelections().AddSelection(1);
  EXPECT_EQ(converter.ObjectSelections().Selections()[0].GetIds(3), (std::vector<int>{1, 3, 5, 7}));
  EXPECT_EQ(converter.ObjectSelections().Selections()[0].GetKind(), 3);
}

TEST_F(XmlSelectionTest, StepsFillGapsAndGoToTheObject) {
  // Only step 2 is given, so the list must grow to two entries for the position to match the step.
  converter.Properties().AddSubValue("no", "1");
  converter.ObjectSelections().AddSelection(2);
  ASSERT_EQ(converter.ObjectSelections().Selections().size(), 2u);
  // The step the document leaves out is an empty set of elements.
  EXPECT_EQ(converter.ObjectSelections().Selections()[0].GetKind(), 3);
  EXPECT_TRUE(converter.ObjectSelections().Selections()[0].GetIds(3).empty());
  EXPECT_EQ(converter.ObjectSelections().Selections()[1].GetKind(), 2);

  // Applying hands the selections to the object and empties the converter's list. Otherwise the
  // next object would start with the steps of this one.
  HostEntity object(1, "load");
  converter.ObjectSelections().ApplySelections(&object);
  EXPECT_EQ(object.Selections().size(), 2u);
  EXPECT_TRUE(converter.ObjectSelections().Selections().empty());
}

TEST_F(XmlSelectionTest, StepBeyondTheLimitIsRefusedWithoutAllocating) {
  LogCapture capture;
  converter.Properties().AddSubValue("el", "1");
  // Gaps are filled up to the requested step, so a step this large would create two billion
  // entries. The limit of 256 is checked before the list grows.
  converter.ObjectSelections().AddSelection(2000000000);
  converter.Properties().AddSubValue("el", "2");
  // Step 0 lands in the first entry, just as step 1 does. That it holds only the 2 shows that the
  // refused selection also gave up its values.
  converter.ObjectSelections().AddSelection(0);
  ASSERT_EQ(converter.ObjectSelections().Selections().size(), 1u);
  EXPECT_EQ(converter.ObjectSelections().Selections()[0].GetIds(3), std::vector<int>{2});
  EXPECT_NE(capture.Text().find("selection step 2000000000 is past the largest step taken "
                                "(256); the selection is not imported\n"),
            std::string::npos)
      << capture.Text();
}

TEST_F(XmlSelectionTest, RegionsAndCoordinateSystemsTakeTheNextIds) {
  // The same selection is passed twice and gives two regions with ids 1 and 2: equal regions are
  // not merged.
  Brenn::CJEXSelection selection(3, 0);
  EXPECT_EQ(converter.ObjectSelections().CreateRegion(selection), 1);
  EXPECT_EQ(model.regions.begin()->GetName(), "Region_1");
  EXPECT_EQ(converter.ObjectSelections().CreateRegion(selection), 2);

  LogCapture capture;
  // The axes text holds two directions of three numbers each, X and then Y. The origin is one
  // number short.
  const PendingProperty axes("1 0 0 0 1 0", 0), origin("1 2", 0);
  EXPECT_EQ(converter.CoordinateSystems().SetCoordSystemProperties("Axis", &axes, &origin, 1), 1);
  const CoordSysRecord& record = *model.coordSystems.begin();
  EXPECT_EQ(record.GetType(), 1);
  EXPECT_EQ(record.YDir(), (std::vector<double>{0, 1, 0}));
  // The short origin is logged and replaced by 0 0 0, and the coordinate system is still created
  // from its axes.
  EXPECT_EQ(record.Origin(), (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(capture.Text(), "Error getting coord system origin for prop Axis\n");
}

// ---------------------------------------------------------------------------
// Groups and object identity

TEST_F(XmlConvertTest, GroupsTakeNodeAndElementSelections) {
  // The groups are read before the nodes and elements they name. The first set has neither uid nor
  // name, and the second holds several selections, one of them without a class.
  Read(
      Document("<SetList><Set><Selection class=\"Nodes\"><_>4</_><_>5</_><_>6</_></Selection>"
               "</Set>"
               "<Set uid=\"3\" uname=\"Top\"><Selection class=\"Nodes\"><_>1</_></Selection>"
               "<Selection class=\"Nodes\"><_>2</_></Selection>"
               "<Selection class=\"Elements\"><_>9</_></Selection>"
               "<Selection><_>8</_></Selection></Set></SetList>"
               // The members the groups name.
               "<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>4 2 0 0</N><N>5 3 0 0</N>"
               "<N>6 4 0 0</N></NodeList>"
               "<ElementList><Set elementType=\"LUMP\"><E>8 1</E><E>9 2</E></Set>"
               "</ElementList>"));
  ASSERT_EQ(model.groups.size(), 2u);
  const GroupRecord& first = *model.groups.begin();
  // A set without an identity gets the id 1 and the name "Group".
  EXPECT_EQ(first.GetId(), 1);
  EXPECT_EQ(first.GetName(), "Group");
  EXPECT_EQ(first.NodeIds(), (std::vector<int>{4, 5, 6}));
  const GroupRecord& top = *model.groups.rbegin();
  EXPECT_EQ(top.GetName(), "Top");
  // Selections of one class add up.
  EXPECT_EQ(top.NodeIds(), (std::vector<int>{1, 2}));
  // The selection without a class counts as elements. The ids stay in the order of the document, 9
  // before 8, and are not sorted as those of step selections are.
  EXPECT_EQ(top.ElementIds(), (std::vector<int>{9, 8}));
}

TEST_F(XmlConvertTest, RecordWithoutIdentityIsSkippedWithItsProperties) {
  // Without a uid the first material cannot be filed. The second has no density of its own, so a
  // value found there would have been left over from the skipped one.
  Read(Document("<MaterialList><Material uname=\"NoUid\" type=\"ISO\">" +
                Prop("Mass Density", "1") +
                "</Material><Material uid=\"2\" uname=\"B\" type=\"ISO\"></Material>"
                "</MaterialList>"));
  ASSERT_EQ(model.materials.size(), 1u);
  EXPECT_EQ(model.materials.begin()->GetId(), 2);
  EXPECT_TRUE(model.materials.begin()->Properties().Doubles().empty());
}


// ---------------------------------------------------------------------------
// One converter, many documents

namespace {

// A shell of variable thickness whose table the set names before the table
// is read, and a load with a value of its own.
const std::string kReusedDocument =
    "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" class=\"Thermal\">\n"
    "<Units><System>Meters</System></Units>\n"
    "<MaterialList><Material uid=\"1\" uname=\"Al\" type=\"ISO\">"
    "<Property name=\"Mass Density\"><Value>2700</Value></Property></Material></MaterialList>\n"
    "<ElementList>\n<Set elementType=\"TRI3 Thin Shell\" material=\"1\" variableThickness=\"1\" "
    "thicknessTable=\"20\">\n<E>5 1 2 3</E>\n</Set>\n</ElementList>\n"
    "<ThicknessTableList><ThicknessTable uid=\"20\" type=\"XYTable\" x=\"X\">"
    "<_>0 0.002</_><_>1 0.004</_></ThicknessTable></ThicknessTableList>\n"
    "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 0 1 0</N>\n</NodeList>\n"
    "<Loads><ThermalLoadList>\n<ThermalLoad uid=\"1\" uname=\"Heater\" type=\"Heat Load\">\n"
    "<Property name=\"Heat Load\"><Value>10</Value></Property>\n"
    "<Selection step=\"1\"><el>5</el></Selection>\n</ThermalLoad>\n</ThermalLoadList></Loads>\n"
    "</SolutionFile>\n";

// The outcome of one conversion apart from its model, so that two runs can be compared.
struct ReadResult {
  int status = 0;
  std::string log;
};

// The capture lasts only for this call, so the log holds the messages of a single document even
// when the converter has read others before. The converter and the model come from the caller, who
// decides which of them is reused.
ReadResult ConvertWith(XMLConverter& converter, const std::string& document, HostModel& model) {
  LogCapture capture;
  std::istringstream in(document);
  ReadResult result;
  result.status = converter.Convert(in, model);
  result.log = capture.Text();
  return result;
}

void ExpectSameEntities(const EntitySet& read, const EntitySet& fresh) {
  // The loop tests only the end of read, so the sizes have to agree before it starts or b would
  // run past the end. ASSERT leaves just this function, not the test that called it.
  ASSERT_EQ(read.size(), fresh.size());
  for (auto a = read.begin(), b = fresh.begin(); a != read.end(); ++a, ++b) {
    EXPECT_EQ(a->GetId(), b->GetId());
    EXPECT_EQ(a->GetName(), b->GetName());
    EXPECT_TRUE(a->Properties() == b->Properties()) << a->GetName();
  }
}

// What a second read through one converter left equals what a fresh one left.
void ExpectSameModel(const HostModel& read, const HostModel& fresh) {
  // The depth of the comparison varies: nodes are compared by count, tables by id and dependent
  // values, materials by name and properties, element collectors as a whole. An expectation about
  // anything else would have to be added here.
  EXPECT_EQ(read.unitSystem, fresh.unitSystem);
  EXPECT_EQ(read.leftOut, fresh.leftOut);
  EXPECT_EQ(read.nodes.size(), fresh.nodes.size());
  EXPECT_TRUE(read.elements.Collectors() == fresh.elements.Collectors());
  ASSERT_EQ(read.materials.size(), fresh.materials.size());
  for (auto a = read.materials.begin(), b = fresh.materials.begin(); a != read.materials.end();
       ++a, ++b)
    EXPECT_TRUE(a->GetName() == b->GetName() && a->Properties() == b->Properties());
  ASSERT_EQ(read.tables.size(), fresh.tables.size());
  for (auto a = read.tables.begin(), b = fresh.tables.begin(); a != read.tables.end(); ++a, ++b) {
    EXPECT_EQ(a->GetId(), b->GetId());
    EXPECT_EQ(a->DependentValues(), b->DependentValues());
  }
  ExpectSameEntities(read.heatLoads, fresh.heatLoads);
  ASSERT_EQ(read.solutions.size(), fresh.solutions.size());
  for (auto a = read.solutions.begin(), b = fresh.solutions.begin(); a != read.solutions.end();
       ++a, ++b)
    EXPECT_TRUE(a->Properties() == b->Properties());
}

}  // namespace

// A converter reads each document as a fresh one would, whatever the one
// before it left: a document cut off inside a load (its property pending) and
// after a set that named a thickness table, or a whole one.
TEST(XmlConverterReuse, EachDocumentReadsAsWithAFreshConverter) {
  HostModel freshModel;
  XMLConverter freshConverter;
  const ReadResult fresh = ConvertWith(freshConverter, kReusedDocument, freshModel);
  // This run is the yardstick for the others, so nothing is compared unless it succeeded. The two
  // checks that follow make sure that the document really yields a load and a table, since two
  // empty models would also be equal.
  ASSERT_EQ(fresh.status, 0) << fresh.log;
  ASSERT_EQ(freshModel.heatLoads.size(), 1u);
  ASSERT_EQ(freshModel.tables.size(), 1u);

  // Ends after a complete property but inside the next tag, so the load is still open and its
  // value 99 is pending. The first property of a name wins, so a 99 left behind would beat the 10
  // of the next document.
  const std::string cutInsideTheLoad =
      kReusedDocument.substr(0, kReusedDocument.find("<Property name=\"Heat Load\">")) +
      "<Property name=\"Heat Load\"><Value>99</Value></Property>\n<Sel";
  const std::string before[] = {cutInsideTheLoad, kReusedDocument};
  for (const std::string& first : before) {
    // The loop variable refers to the array element itself, so comparing addresses tells which of
    // the two documents is in use.
    SCOPED_TRACE(&first == &before[0] ? "after a document cut off" : "after a whole document");
    XMLConverter converter;
    HostModel firstModel;
    // The result is ignored, because the document that was cut off is bound to report an error and
    // only what it leaves in the converter matters.
    ConvertWith(converter, first, firstModel);
    // A second empty model, so that any difference from the fresh run can only come from the
    // converter.
    HostModel model;
    const ReadResult second = ConvertWith(converter, kReusedDocument, model);
    EXPECT_EQ(second.status, 0);
    // The logs must match too, which would catch a leftover that causes a message without changing
    // the model.
    EXPECT_EQ(second.log, fresh.log);
    ExpectSameModel(model, freshModel);
  }
}
