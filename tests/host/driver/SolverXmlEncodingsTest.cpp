// Names in solution files of every encoding the format allows reach the host as
// its 8-bit texts hold them: each character the host can hold arrives as that
// character, and each one it cannot hold is named with the file and the line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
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

// A solution file with two named materials; NAME1 and NAME2 stand for their
// names, DECLARATION for the document's XML declaration.
const char* const kDocument =
    "DECLARATION\n"
    "<SolutionFile version=\"6\" class=\"Thermal\">\n"
    "  <Units>\n"
    "    <System>Meters</System>\n"
    "    <AbsoluteTemperatureShift>0</AbsoluteTemperatureShift>\n"
    "  </Units>\n"
    "  <MaterialList>\n"
    "    <Material uid=\"1\" uname=\"NAME1\" type=\"ISO\">\n"
    "      <Property name=\"Mass Density\"><Value>7800</Value></Property>\n"
    "    </Material>\n"
    "    <Material uid=\"2\" uname=\"NAME2\" type=\"ISO\">\n"
    "      <Property name=\"Mass Density\"><Value>2700</Value></Property>\n"
    "    </Material>\n"
    "  </MaterialList>"
    "<PhysicalPropertyTableList><PhysicalPropertyTable uid=\"9\" uname=\"Sheet\" "
    "type=\"Thin Shell\"><Property name=\"Thickness\"><Value>0.002</Value></Property>"
    "</PhysicalPropertyTable></PhysicalPropertyTableList>\n"
    "  <ElementList>\n"
    "    <Set elementType=\"TRI3 Thin Shell\" material=\"1\" physicalProperty=\"9\">\n"
    "      <E>1 1 2 3</E>\n"
    "    </Set>\n"
    "  </ElementList>\n"
    "  <NodeList>\n"
    "    <N>1 0 0 0</N>\n"
    "    <N>2 1 0 0</N>\n"
    "    <N>3 0 1 0</N>\n"
    "  </NodeList>\n"
    "</SolutionFile>\n";

// The line of the second material's start tag.
constexpr int kSecondNameLine = 11;

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The document with its declaration and names, as UTF-8 text.
std::string Document(const std::string& declaration, const std::string& first,
                     const std::string& second) {
  return Replaced(Replaced(Replaced(kDocument, "DECLARATION", declaration), "NAME1", first),
                  "NAME2", second);
}

// UTF-8 text as UTF-16, little-endian after a byte-order mark.
std::string Utf16(const std::string& utf8) {
  std::string out = "\xFF\xFE";
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    unsigned code = lead;
    std::size_t size = 1;
    if (lead >= 0xF0) {
      code = lead & 0x07u, size = 4;
    } else if (lead >= 0xE0) {
      code = lead & 0x0Fu, size = 3;
    } else if (lead >= 0xC0) {
      code = lead & 0x1Fu, size = 2;
    }
    for (std::size_t k = 1; k < size; ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3Fu);
    i += size;
    const auto unit = [&](unsigned u) {
      out += static_cast<char>(u & 0xFF);
      out += static_cast<char>(u >> 8);
    };
    if (code >= 0x10000) {
      unit(0xD800 + ((code - 0x10000) >> 10));
      unit(0xDC00 + ((code - 0x10000) & 0x3FF));
    } else {
      unit(code);
    }
  }
  return out;
}

struct Import {
  Outcome run;
  std::string state;  // the host after the import
};

Import ImportDocument(const std::string& bytes) {
  ScratchDirectory dir;
  Import result;
  if (dir.Path().empty()) return result;
  std::ofstream(dir.File("names.xml"), std::ios::binary) << bytes;
  result.run = dir.Run({"--save", "after.xml", "import", "--type", "3", "--file", "names.xml"},
                       CleanEnvironment({}));
  result.state = ReadFile(dir.File("after.xml"));
  return result;
}

// The host's name of a material as the saved state shows it (its 8-bit
// characters written as UTF-8).
std::string InState(const std::string& name) { return "name=\"" + name + "\""; }

TEST(SolverXmlEncodings, NamesArriveAsTheHostHoldsThem) {
  const std::string warm = "W\xC3\xA4rme";           // every character in Latin-1
  const std::string euro = "K\xC3\xBChler \xE2\x82\xAC";  // the euro sign is not
  struct Case {
    const char* what;
    std::string bytes;
  };
  const std::string latin1Warm = "W\xE4rme";
  const Case cases[] = {
      {"UTF-16 with a byte-order mark",
       Utf16(Document("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", warm, euro))},
      {"UTF-8 declared",
       Document("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", warm, euro)},
      {"character references in an undeclared (8-bit) document",
       Document("<?xml version=\"1.0\"?>", "W&#xE4;rme", "K&#252;hler &#x20AC;")},
      {"windows-1252 declared",
       Document("<?xml version=\"1.0\" encoding=\"windows-1252\"?>", latin1Warm,
                "K\xFChler \x80")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Import import = ImportDocument(c.bytes);
    const std::string& log = import.run.out;
    EXPECT_THAT(import.state, HasSubstr(InState(warm))) << log;
    EXPECT_THAT(import.state, HasSubstr(InState("K\xC3\xBChler ?")));
    EXPECT_THAT(log, HasSubstr("names.xml, line " + std::to_string(kSecondNameLine) +
                               ": the attribute \"uname\" of \"Material\" holds the character "
                               "U+20AC"))
        << log;
    EXPECT_THAT(log, Not(HasSubstr("No errors found")));
  }
}

TEST(SolverXmlEncodings, NamesTheHostCanHoldImportClean) {
  const Import import = ImportDocument(
      Utf16(Document("<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "W\xC3\xA4rme", "Stahl")));
  EXPECT_THAT(import.run.out, HasSubstr("Import complete.  No errors found.")) << import.run.out;
  EXPECT_THAT(import.state, HasSubstr(InState("W\xC3\xA4rme")));
}

TEST(SolverXmlEncodings, AnEncodingTheReaderDoesNotKnowIsRefusedByName) {
  const Import import = ImportDocument(
      Document("<?xml version=\"1.0\" encoding=\"KOI8-R\"?>", "Stahl", "Kupfer"));
  EXPECT_THAT(import.run.out, HasSubstr("unknown encoding")) << import.run.out;
  EXPECT_THAT(import.run.out, Not(HasSubstr("No errors found")));
  EXPECT_THAT(import.state, Not(HasSubstr(InState("Stahl"))));
}

}  // namespace
