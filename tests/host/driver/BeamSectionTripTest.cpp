// A beam's section through the solver input file: the model of every kind,
// exported and imported into a fresh metric and a fresh English host, holds the
// section where the original held it, on the beam's physical property as well
// as on its mesh, and every radiation model of it is written. A beam property
// without a section is refused by name, with what to give it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/driver/SavedStateText.h"
#include "host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kState = std::string(BRENN_TEST_DATA) + "/host/every_kind.xml";

// The section references of the saved object whose tag holds head, or "" when
// there is no such object or it names no section.
std::string SectionOf(const std::string& state, const std::string& head) {
  const std::size_t at = state.find(head);
  if (at == std::string::npos) return std::string();
  const std::size_t section = state.find("<property name=\"section\" kind=\"section\"", at);
  if (section == std::string::npos || section > state.find("</", at)) return std::string();
  return vornhost_test::Attribute(state.substr(section, state.find('>', section) - section),
                                  "refs");
}

std::vector<std::string> InHost(bool english, std::vector<std::string> words) {
  if (english) words.insert(words.begin(), "--english-units");
  return words;
}

TEST(BeamSectionTrip, TheBeamPropertyKeepsItsSectionAndEveryRadiationModelIsWritten) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  ASSERT_FALSE(SectionOf(ReadFile(kState), "name=\"Strut\" class=\"Beam Property\"").empty());
  dir.Run({"--state", kState, "export", "--file", "model.xml"}, CleanEnvironment({}));
  ASSERT_FALSE(ReadFile(dir.File("model.xml")).empty());
  for (const bool english : {false, true}) {
    SCOPED_TRACE(english ? "English host" : "metric host");
    dir.Run(InHost(english, {"--save", "imported.xml", "import", "--type", "3", "--file",
                             "model.xml"}),
            CleanEnvironment({}));
    const std::string imported = ReadFile(dir.File("imported.xml"));
    const std::string onProperty = SectionOf(imported, "name=\"Strut\" class=\"Beam Property\"");
    const std::string onMesh = SectionOf(imported, "kind=\"Beam\">");
    EXPECT_FALSE(onProperty.empty()) << imported;
    EXPECT_NE(onProperty.substr(0, 2), "0 ") << imported;
    EXPECT_EQ(onProperty, onMesh);
    for (const char* radiation : {"TSS", "ESARAD", "Thermica"}) {
      SCOPED_TRACE(radiation);
      const Outcome run = dir.Run(InHost(english, {"--state", "imported.xml", "export", "--type",
                                                   "Radiation Model", "--rad-type", radiation,
                                                   "--target", "radiation.out"}),
                                  CleanEnvironment({}));
      EXPECT_THAT(run.out + run.err, Not(HasSubstr("Invalid section id")));
      EXPECT_THAT(run.out, HasSubstr("File successfully exported")) << run.out << run.err;
    }
  }
}

// The beam property of the model of every kind without its section: its
// "section" property left out, or naming none. Its beams are drawn as beams
// without a property are, with the default radius, and the warning names
// what is missing where.
TEST(BeamSectionTrip, ABeamPropertyWithoutASectionIsNamedAndDrawnWithTheDefaultRadius) {
  const std::string original = ReadFile(kState);
  const std::string head = "name=\"Strut\" class=\"Beam Property\">\n";
  const std::size_t at = original.find(head);
  ASSERT_NE(at, std::string::npos);
  const std::size_t line = at + head.size();
  const std::size_t lineEnd = original.find('\n', line) + 1;
  std::string withoutProperty = original;
  withoutProperty.erase(line, lineEnd - line);
  std::string namingNone = original;
  namingNone.replace(line, lineEnd - line,
                     "      <property name=\"section\" kind=\"section\" refs=\"0 0\"/>\n");
  for (const std::string& state : {withoutProperty, namingNone}) {
    for (const bool english : {false, true}) {
      SCOPED_TRACE(english ? "English host" : "metric host");
      ScratchDirectory dir;
      ASSERT_FALSE(dir.Path().empty());
      std::string inHost = state;
      if (english) inHost.replace(inHost.find("english-units=\"0\""), 17, "english-units=\"1\"");
      std::ofstream(dir.File("state.xml"), std::ios::binary) << inHost;
      for (const char* radiation : {"TSS", "ESARAD", "Thermica"}) {
        SCOPED_TRACE(radiation);
        const Outcome run = dir.Run(InHost(english, {"--state", "state.xml", "export", "--type",
                                                     "Radiation Model", "--rad-type", radiation,
                                                     "--target", "radiation.out"}),
                                    CleanEnvironment({}));
        EXPECT_THAT(run.out,
                    HasSubstr("Warning: the beams of element collector \"strut\" have no cross "
                              "section: their Beam Property \"Strut\" (3) names none; they are "
                              "drawn with the default radius of 0.001"));
        EXPECT_THAT(run.out, HasSubstr("File successfully exported")) << run.out << run.err;
      }
    }
  }
}

// Sections the host computes for beams, which no FEM's section manager lists,
// beside listed ones: each gets an id of its own in the solver input file (the
// listed ones are numbered from 1), and the beams name the sections they have.
TEST(BeamSectionTrip, ASectionMetOnABeamGetsAnIdNoOtherSectionHas) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  std::ofstream(dir.File("run.txt")) << "solution --type thermal_neutral\nexport --file m.xml\n";
  const Outcome run = dir.Run({"--state", std::string(BRENN_TEST_DATA) +
                                              "/host/beams/unlisted_sections.xml",
                               "run", "run.txt"},
                              CleanEnvironment({}));
  ASSERT_EQ(0, run.status) << run.err;
  const std::string file = ReadFile(dir.File("m.xml"));
  // Each section's id by its name; every id once.
  std::map<std::string, std::string> idOf;
  std::set<std::string> ids;
  for (std::size_t at = file.find("<BeamCrossSection "); at != std::string::npos;
       at = file.find("<BeamCrossSection ", at + 1)) {
    const std::string tag = file.substr(at, file.find('>', at) - at);
    const std::string id = vornhost_test::Attribute(tag, "uid");
    EXPECT_TRUE(ids.insert(id).second) << "section id " << id << " twice: " << tag;
    idOf[vornhost_test::Attribute(tag, "uname")] = id;
  }
  EXPECT_EQ(4u, idOf.size()) << file;
  // The beams' sets, by their physical property: fore and aft section.
  const auto ends = [&](const std::string& property) {
    const std::size_t at = file.find("physicalProperty=\"" + property + "\" forendSection");
    if (at == std::string::npos) return std::string();
    const std::string tag = file.substr(at - 1, file.find('>', at) - at + 1);
    return vornhost_test::Attribute(tag, "forendSection") + " " +
           vornhost_test::Attribute(tag, "aftendSection");
  };
  EXPECT_EQ(idOf["first"] + " " + idOf["first"], ends("1")) << file;
  EXPECT_EQ(idOf["derived"] + " " + idOf["derived aft"], ends("2")) << file;
}

}  // namespace
