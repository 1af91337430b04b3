// The solver input file travels back into the host: a state with one object of
// every kind exported, imported into an empty host through the solution-file
// import and exported again gives the same model and boundary-condition blocks,
// apart from the elements that the import does not read (told in its log).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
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

const std::string kData = std::string(BRENN_TEST_DATA) + "/host/";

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

// The blocks of a solver input file as compared: from the root element on (the
// comment above it names the file and the time of writing), with the uid of
// every load, constraint and simulation object taken out (they are numbered in
// writing order, so an element left out renumbers the ones after it), without
// the elements that begin with one of `dropped` (each up to its end tag), and
// with the attributes named in `blanked` emptied.
std::vector<std::string> Blocks(const std::string& file, const std::vector<std::string>& dropped,
                                const std::vector<std::string>& blanked) {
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
    for (const std::string& start : dropped) {
      if (text.rfind(start, 0) != 0) continue;
      const std::string name = start.substr(1, start.find_first_of(" >", 1) - 1);
      if (text.find("</" + name + ">") == std::string::npos) skipUntil = "</" + name + ">";
      drop = true;
    }
    if (drop) continue;
    for (const std::string& attribute : blanked) {
      const std::size_t at = copy.find(" " + attribute + "=\"");
      if (at == std::string::npos) continue;
      const std::size_t value = at + attribute.size() + 3;
      copy.erase(value, copy.find('"', value) - value);
    }
    kept.push_back(copy);
  }
  return kept;
}

// The first difference of two line lists, for the failure message.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  if (i == a.size() && i == b.size()) return std::string();
  std::ostringstream text;
  text << "line " << i + 1 << ":\n  first:  " << (i < a.size() ? a[i] : "<end>")
       << "\n  second: " << (i < b.size() ? b[i] : "<end>");
  return text.str();
}

TEST(RoundTripTest, EveryKindTravelsThroughTheSolutionFileImport) {
  ScratchDirectory dir;
  ASSERT_FALSE(dir.Path().empty());
  const Outcome first = dir.Run(
      {"--state", kData + "every_kind.xml", "export", "--file", "first.xml"}, CleanEnvironment({}));
  ASSERT_EQ(0, first.status) << first.err;
  const std::string firstFile = ReadFile(dir.File("first.xml"));
  ASSERT_FALSE(firstFile.empty());

  // An empty host that knows the kinds' properties, as the platform's does.
  std::ofstream(dir.File("job.txt")) << "import --type 3 --file first.xml\n"
                                        "export --file second.xml\n";
  const Outcome second =
      dir.Run({"--state", kData + "every_kind_host.xml", "run", "job.txt"}, CleanEnvironment({}));
  // The surface-to-surface contact comes back without targets (see below), so
  // the second export leaves it out and says so.
  ASSERT_EQ(1, second.status) << second.err;
  EXPECT_THAT(second.err, HasSubstr("job.txt:2: export: the solver input file was written with "
                                    "entities left out (result -1; showlog --kind 2 lists them)"));
  EXPECT_THAT(second.out, HasSubstr("Import complete.  No errors found."));
  EXPECT_THAT(second.err, Not(HasSubstr("Exception")));
  EXPECT_THAT(second.err, Not(HasSubstr("[log] Error")));
  // The orbit vector tables keep the one value column they were written with.
  EXPECT_THAT(second.out, HasSubstr("table Earth Solar Planet Vectors Cartesian Field has 1 value "
                                    "columns, not 6; read as written"));
  // What the import does not read is told once per element path.
  for (const char* path :
       {"\"Constraints.MappingList\"", "\"SimulationObjects.FluidDomainList\"",
        "\"SimulationObjects.RotatingFrameList.RotatingFrameVorn75\"", "\"VornBaseModelUnits\""})
    EXPECT_THAT(second.out, HasSubstr(std::string("element ") + path + " not read")) << path;
  const std::string secondFile = ReadFile(dir.File("second.xml"));
  ASSERT_FALSE(secondFile.empty());

  // What does not travel: the elements the solution-file import has no reader
  // for; the surface-to-surface contact, whose selections the import turns into
  // source and target regions while the writer writes selections only; and the
  // space variant of a solar heating written without any planet property, which
  // the import can only take for the plain one.
  std::vector<std::string> dropped = {
      "<Mapping ", "<FluidDomain ", "<RotatingFrameVorn75 ", "<SurfaceSurfaceContact ",
      "<SolarHeating uname=\"Selected Elements Solar Heating Space\""};
  // The physical properties an import creates belong to the FEM part, while the
  // solver input file takes them from the simulation's own list: the physical
  // property table and the sets' references to it do not travel.
  dropped.push_back("<PhysicalPropertyTable ");
  const std::vector<std::string> blanked = {"physicalProperty"};
  const std::vector<std::string> before = Blocks(firstFile, dropped, blanked);
  const std::vector<std::string> after = Blocks(secondFile, dropped, blanked);
  ASSERT_GT(before.size(), 1000u);
  EXPECT_EQ(before, after) << FirstDifference(before, after);
}

}  // namespace
