// The closing line of an import through vornhost follows the errors and
// warnings the import wrote, whatever words the host translated them into and
// whether or not they begin with the name of the file they are about.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/driver/VornhostRunner.h"
#include "tests/host/driver/SavedStateText.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::InEnglishHost;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kData = std::string(BRENN_TEST_DATA) + "/";

const char* const kOneWarning = "Import complete.  No errors found.  1 warning (see above).\n";
const char* const kTwoWarnings = "Import complete.  No errors found.  2 warnings (see above).\n";
const char* const kThreeWarnings = "Import complete.  No errors found.  3 warnings (see above).\n";
const char* const kErrors = "Import complete.  Errors were found (see the messages above).\n";
const char* const kPartial =
    "Import complete.  Some records read were not imported (see the warnings above).\n";

// A solution file of a steel cube whose thin-shell property gives its
// thickness as a table, which the reader refuses (an error; the rest is
// imported), and whose material name is longer than the host's (a warning).
std::string SolutionFile(const std::string& materialName, bool tableThickness) {
  std::string text =
      "<?xml version=\"1.0\"?>\n"
      "<SolutionFile version=\"6\" solver=\"VORN THERMAL / FLOW\" class=\"Thermal\" "
      "solution=\"Thermal\">\n"
      "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift>"
      "</Units>\n"
      "<MaterialList>\n<Material uid=\"1\" uname=\"" +
      materialName +
      "\" type=\"ISO\">\n"
      "<Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
      "<Property name=\"Specific Heat\"><Value>500</Value></Property>\n"
      "<Property name=\"Thermal Conductivity\"><Value>40</Value></Property>\n"
      "</Material>\n</MaterialList>\n";
  if (tableThickness)
    text +=
        "<PhysicalPropertyTableList>\n"
        "<PhysicalPropertyTable uid=\"1\" uname=\"Sheet\" type=\"Thin Shell\">\n"
        "<Property name=\"Thickness\" type=\"XYTable\" x=\"Temperature\">"
        "<_>300 0.002</_><_>400 0.003</_></Property>\n"
        "</PhysicalPropertyTable>\n</PhysicalPropertyTableList>\n";
  return text +
         "<ElementList>\n<Set elementType=\"HEXA8\" material=\"1\">\n"
         "<E>1 1 2 3 4 5 6 7 8</E>\n</Set>\n</ElementList>\n"
         "<NodeList>\n<N>1 0 0 0</N>\n<N>2 1 0 0</N>\n<N>3 1 1 0</N>\n<N>4 0 1 0</N>\n"
         "<N>5 0 0 1</N>\n<N>6 1 0 1</N>\n<N>7 1 1 1</N>\n<N>8 0 1 1</N>\n</NodeList>\n"
         "</SolutionFile>\n";
}

// A TSS box with no material and no optics line (a warning naming the file
// and the line).
const char* const kTssBox =
    "box whole\nparam= 6, 1, 2, 3\nnbeta= 1\nngamma= 1\nntheta= 1\nthickness= 0.5\nactive= both\n";

// A Thermica panel whose material the materials file does not hold (two
// warnings naming the file and the line).
const char* const kThermicaPanel =
    "$DATA\nUNITS = mm\nSPACE = 1.0\n$D_PROPERTY\nD_NAME = alu\n<1> Panel\n"
    "$TSHAPE RECTANGLE / top P1=(0,0,0) P2=(100,0,0) P3=(0,50,0)\nTMESH NODE=(2,2) SIDE=POS\n"
    "$C_PROPERTY C_MATERIAL = STEEL\n$END\n";

// An ESARAD shell whose name is longer than the reader keeps (a warning each
// time the name is met, naming the file and the line).
const char* const kEsaradLongName =
    "BEGIN_MODEL sat ESARAD_NODE_NUMBERING ESARAD_GENERATED\n"
    "BULK Al = [2700, 900, 0.0];\n"
    "SHELL plate_of_the_outer_housing_of_the_sun_shield;\n"
    "plate_of_the_outer_housing_of_the_sun_shield = SHELL_RECTANGLE(point1 = [0, 0, 0], "
    "point2 = [1, 0, 0], point4 = [0, 2, 0], bulk = Al);\n"
    "sat = plate_of_the_outer_housing_of_the_sun_shield;\n"
    "END_MODEL\n";

struct Translation {
  const char* from;
  const char* to;
};

struct Case {
  const char* named;
  // The import's words after "import"; "@" stands for the scratch directory.
  std::vector<std::string> import;
  // Files written into the scratch directory first: name, then text.
  std::vector<std::pair<std::string, std::string>> files;
  // What the host translates the import's error or warning into.
  std::vector<Translation> translations;
  // A text the translated message holds (the message itself where nothing is
  // translated).
  const char* translated;
  const char* closing;
};

std::string Here(const std::string& word, const ScratchDirectory& dir) {
  return word.size() > 1 && word[0] == '@' ? dir.File(word.substr(1)) : word;
}

// A text as a line of a translations file gives it: a line end as "\n".
std::string OnOneLine(const std::string& text) {
  std::string line;
  for (const char c : text) line += c == '\n' ? std::string("\\n") : std::string(1, c);
  return line;
}

Outcome Import(const Case& c, const ScratchDirectory& dir, bool english, bool translated) {
  for (const auto& [name, text] : c.files) std::ofstream(dir.File(name), std::ios::binary) << text;
  std::vector<std::string> words;
  if (translated) {
    std::ofstream table(dir.File("translations.txt"), std::ios::binary);
    for (const Translation& t : c.translations)
      table << OnOneLine(t.from) << '\t' << OnOneLine(t.to) << '\n';
    words = {"--translations", dir.File("translations.txt")};
  }
  words.push_back("import");
  for (const std::string& word : c.import) words.push_back(Here(word, dir));
  return dir.Run(english ? InEnglishHost(words, dir.Path()) : words, CleanEnvironment({}));
}

// In every import format, an import that wrote an error or a warning ends by
// saying so, in a host that translates the message as in one that does not;
// a warning that begins with the name of its file counts as any other.
TEST(ClosingLineTest, TheClosingLineFollowsTheSeverityOfWhatWasLogged) {
  const std::vector<Case> cases = {
      {"solver XML, an error",
       {"--type", "3", "--file", "@cube.xml"},
       {{"cube.xml", SolutionFile("Steel", true)}},
       {{"Error, expecting value of type %s for property %s: %sline %d; the property is not "
         "imported\n",
         "Fehler, ein Wert vom Typ %s fehlt in der Eigenschaft %s (%sZeile %d)\n"}},
       "Fehler, ein Wert vom Typ double fehlt in der Eigenschaft",
       kErrors},
      {"solver XML, a warning",
       {"--type", "3", "--file", "@cube.xml"},
       {{"cube.xml", SolutionFile("Stainless steel of the outer housing, grade 2", false)}},
       {{"Warning: %s%smaterial %d \"%s\" is imported as \"%s\": a material name may have "
         "at most 30 characters\n",
         "Achtung: %s%sMaterial %d \"%s\" heisst nun \"%s\"\n"}},
       "Achtung: ",
       kOneWarning},
      {"universal file, a warning",
       {"--type", "0", "--file", kData + "host/import/block.unv"},
       {},
       {{"Warning: %s has no units dataset; values are read in metres (SI units)\n",
         "Achtung: %s hat keine Einheiten; gelesen in Metern\n"}},
       "Achtung: block.unv hat keine Einheiten",
       kOneWarning},
      {"CGNS, a warning",
       {"--type", "4", "--file", kData + "cgns/no_units_hexa.cgns"},
       {},
       {{"Warning: %lld %s in CGNS file %s were not imported\n",
         "Achtung: %lld %s aus %s nicht importiert\n"}},
       "Achtung: 1 elements of type QUAD_9 aus ",
       kPartial},
      {"TSS, a warning naming its file",
       {"--type", "6", "--rad-type", "TSS", "--file", "@box.tss"},
       {{"box.tss", kTssBox}},
       {{"Warning: primitive \"%s\" has %s\n", "Achtung: Primitiv \"%s\" hat %s\n"}},
       "box.tss:1: Achtung: Primitiv \"whole\" hat ",
       kOneWarning},
      {"ESARAD, a warning",
       {"--type", "6", "--rad-type", "ESARAD", "--file", kData + "esarad/panel.esa"},
       {},
       {{"Warning: %d primitives of %s (the first %s) have no bulk and are imported without a "
         "material\n",
         "Achtung: %d Primitive in %s (zuerst %s) ohne Material\n"}},
       "Achtung: 1 Primitive in ",
       kThreeWarnings},  // and the two shells' defaults
      {"ESARAD, warnings naming their file",
       {"--type", "6", "--rad-type", "ESARAD", "--file", "@long.esa"},
       {{"long.esa", kEsaradLongName}},
       {},
       "long.esa:3: Warning, name plate_of_the_outer_housing_of_the_sun_shield cut to ",
       kTwoWarnings},  // and the shell's defaults
      {"Thermica, warnings naming their file",
       {"--type", "6", "--rad-type", "Thermica", "--file", "@panel.thm"},
       {{"panel.thm", kThermicaPanel}, {"alu.sysmat", ReadFile(kData + "thermica/alu.sysmat")}},
       {{"Warning, unable to find material %s\n", "Achtung, Material %s fehlt\n"},
        {"Warning, can't find material %s\n", "Achtung, kein Material %s\n"}},
       "panel.thm:6: Achtung, Material STEEL fehlt\n",
       kThreeWarnings},  // and the panel's optical defaults
  };
  for (const Case& c : cases) {
    for (const bool english : {false, true}) {
      for (const bool translated : {false, true}) {
        if (translated && c.translations.empty()) continue;
        SCOPED_TRACE(std::string(c.named) + (english ? ", English host" : ", metric host") +
                     (translated ? ", translated" : ""));
        ScratchDirectory dir;
        const Outcome outcome = Import(c, dir, english, translated);
        if (translated || c.translations.empty()) {
          EXPECT_THAT(outcome.out, HasSubstr(c.translated)) << outcome.out;
        }
        EXPECT_THAT(outcome.out, HasSubstr(c.closing)) << outcome.out;
        EXPECT_THAT(outcome.out, Not(HasSubstr("Import complete.  No errors found.\n")));
      }
    }
  }
}

}  // namespace
