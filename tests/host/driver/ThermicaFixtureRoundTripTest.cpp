// Every Thermica fixture under tests/data/thermica (found by walking the
// folder), imported through vornhost, exported to Thermica and imported
// again, in a metric and an English host: the primitives come back with the
// same shapes, mesh counts and every property (the values of their materials,
// optical objects and shell properties, not their numbers), or a line of the
// export's or the second import's log names the primitive that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/RadiationImportFixture.h"
#include "tests/host/driver/ThermicaTokens.h"

namespace {

using vornhost_test::Outcome;
using vornhost_test::Primitive;
using vornhost_test::ReadFile;
using vornhost_test::State;

const std::string kData = std::string(BRENN_TEST_DATA) + "/thermica";

std::string Rounded(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.5g", std::fabs(value) < 1e-9 ? 0.0 : value);
  return text;
}

// A primitive as what it is, apart from its name and the numbers of the
// records it refers to: its kind and each property, a reference given by
// the values of the record it names (a shell property by its thickness).
std::string Described(const State& state, const Primitive& p) {
  std::string text = p.kind;
  for (const auto& [name, property] : p.properties) {
    text += " | " + name + "=";
    if (property.kind == "physical" && property.numbers.size() == 1 &&
        state.Referenced(property) != nullptr) {
      text += "thickness " + Rounded(state.Referenced(property)->Value("element thickness"));
      continue;
    }
    const bool reference = property.kind.find("ref") != std::string::npos ||
                           name.find("optical") != std::string::npos || name == "material";
    const vornhost_test::Object* object =
        reference && property.numbers.size() == 1 ? state.Referenced(property) : nullptr;
    if (object != nullptr) {
      for (const auto& [value, number] : object->FirstNumbers())
        text += value + ":" + Rounded(number) + ",";
      continue;
    }
    for (const double number : property.numbers) text += Rounded(number) + ",";
  }
  return text;
}

// A primitive's name from a Thermica import: the object's own name, its id
// path, the shape's type and the shape's name ("Panel-3-RECT-top",
// "Box-2-1-BOX6-None"). Its key leaves the ids out, which the file numbers
// anew; its object is the own name.
struct ReadName {
  std::string object;
  std::vector<int> ids;
  std::string key;
};

ReadName Split(const std::string& name) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = name.find('-'); at != std::string::npos; at = name.find('-', start)) {
    parts.push_back(name.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(name.substr(start));
  ReadName read;
  if (parts.size() < 4) {
    read.object = read.key = name;
    return read;
  }
  const std::string shape = parts.back(), type = parts[parts.size() - 2];
  std::size_t end = parts.size() - 2;
  const auto digits = [](const std::string& t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string::npos;
  };
  // The ids, each after a "-"; a negative one leaves an empty part before it.
  while (end > 1 && digits(parts[end - 1])) {
    read.ids.insert(read.ids.begin(), std::stoi(parts[end - 1]));
    --end;
    if (end > 1 && parts[end - 1].empty() && digits(parts[end])) {
      read.ids.front() = -read.ids.front();
      --end;
    }
  }
  for (std::size_t i = 0; i < end; ++i) read.object += (i ? "-" : "") + parts[i];
  read.key = read.object + "|" + type + "|" + shape;
  return read;
}

// Whether the line holds the name as a word of its own.
bool HoldsWord(const std::string& line, const std::string& name) {
  const auto inName = [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  };
  for (std::size_t at = line.find(name); at != std::string::npos; at = line.find(name, at + 1))
    if ((at == 0 || !inName(line[at - 1])) &&
        (at + name.size() == line.size() || !inName(line[at + name.size()])))
      return true;
  return false;
}

// The warning and error lines of a log.
std::vector<std::string> Reports(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.find("Warning") != std::string::npos || line.find("Error") != std::string::npos ||
        line.find("error:") != std::string::npos)
      lines.push_back(line);
  return lines;
}

// The line ranges of the objects of a written Thermica file: for each line,
// the number of the top object it belongs to (0 before the first).
std::vector<int> ObjectOfLines(const std::string& text) {
  std::vector<int> objects = {0};  // lines count from 1
  std::istringstream in(text);
  int current = 0;
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first != std::string::npos && line[first] == '<')
      current = std::atoi(line.c_str() + first + 1);
    objects.push_back(current);
  }
  return objects;
}

// The first line number after "file:" in a report; 0 when it has none.
int LineIn(const std::string& report, const std::string& file) {
  const std::size_t at = report.find(file + ":");
  if (at == std::string::npos) return 0;
  return std::atoi(report.c_str() + at + file.size() + 1);
}

// One fixture's trip: its import, the export of what it made to written, and
// the import of what was written.
void CheckTrip(const std::vector<vornhost_test::RunStep>& trip, const std::string& written) {
  const Outcome& first = trip[0].outcome;
  const State before = vornhost_test::Parse(trip[0].model);
  ASSERT_FALSE(before.primitives.empty()) << first.out;
  const Outcome& out = trip[1].outcome;
  ASSERT_EQ(0, out.status) << out.out << out.err;
  // The export names the renumbering of the objects.
  EXPECT_NE(std::string::npos, out.out.find("numbers its")) << out.out;
  const Outcome& again = trip[2].outcome;
  const State after = vornhost_test::Parse(trip[2].model);

  const std::vector<std::string> exportReports = Reports(out.out);
  std::vector<std::string> importReports;
  for (const std::string& line : Reports(again.out))
    if (line.find("numbers its") == std::string::npos) importReports.push_back(line);
  const std::vector<int> objectOfLine = ObjectOfLines(ReadFile(written));
  // Whether the second import names the written object of that number.
  const auto importNames = [&](int object) {
    for (const std::string& line : importReports) {
      const int at = LineIn(line, "out.thm");
      if (at > 0 && at < static_cast<int>(objectOfLine.size()) && objectOfLine[at] == object)
        return true;
      const std::string number = "<" + std::to_string(object);
      const std::size_t found = line.find(number);
      if (found != std::string::npos &&
          (line[found + number.size()] == '>' || line[found + number.size()] == ','))
        return true;
    }
    return false;
  };
  // Whether the export names the primitive (by its name, or its object's
  // name as a word) or an object it refers to.
  const auto exportNames = [&](const std::string& name, const Primitive* p) {
    std::vector<std::string> names = {name};
    // A line names such a record with its kind: "material Alu", "optical
    // property Paint", "shell property Skin".
    for (const auto& [property, value] : p != nullptr ? p->properties : Primitive().properties)
      if (const vornhost_test::Object* object = before.Referenced(value))
        names.push_back((value.kind == "ssmo"       ? "optical property "
                         : value.kind == "material" ? "material "
                                                    : "shell property ") +
                        object->name);
    const std::string object = Split(name).object;
    for (const std::string& line : exportReports) {
      if (HoldsWord(line, object)) return true;
      for (const std::string& n : names)
        if (line.find(n) != std::string::npos) return true;
    }
    return false;
  };

  // What came back as it left is done with, whatever its name (the file
  // numbers its objects anew and may rename them).
  std::multiset<std::string> came;
  for (const auto& [name, p] : after.primitives) came.insert(Described(after, p));
  std::vector<std::string> changed;
  for (const auto& [name, p] : before.primitives) {
    const auto found = came.find(Described(before, p));
    if (found != came.end())
      came.erase(found);
    else
      changed.push_back(name);
  }
  std::string differences;
  for (const std::string& name : changed)
    differences += "left:  " + name + " " + Described(before, before.primitives.at(name)) + "\n";
  for (const auto& [name, p] : after.primitives)
    if (came.count(Described(after, p)) != 0)
      differences += "back:  " + name + " " + Described(after, p) + "\n";
  // The written objects' numbers, by their names.
  std::map<std::string, int> numbers;
  for (const auto& entry : after.primitives) {
    const ReadName read = Split(entry.first);
    if (!read.ids.empty()) numbers[read.object] = read.ids.front();
  }
  // Each primitive that did not come back as it left, and each that came
  // back from none, is named.
  // The objects of the primitives that did not come back as they left and
  // are named: a primitive of the object that came back otherwise is the
  // same difference.
  std::set<std::string> named;
  for (const std::string& name : changed) {
    const std::string object = Split(name).object;
    const bool imported = numbers.count(object) != 0 && importNames(numbers.at(object));
    const bool said = imported || exportNames(name, &before.primitives.at(name));
    if (said) named.insert(object);
    EXPECT_TRUE(said) << "primitive " << name
                      << " did not come back as it left, and no line names it\n"
                      << differences << out.out << again.out;
  }
  for (const auto& [name, p] : after.primitives) {
    const auto found = came.find(Described(after, p));
    if (found == came.end()) continue;
    came.erase(found);
    const ReadName read = Split(name);
    const bool imported = !read.ids.empty() && importNames(read.ids.front());
    EXPECT_TRUE(imported || named.count(read.object) != 0 || exportNames(name, nullptr))
        << "primitive " << name << " came back from none that left, and no line names it\n"
        << differences << out.out << again.out;
  }
}

class ThermicaFixtureRoundTripTest : public ::testing::TestWithParam<bool> {};

// A difference of a primitive is named by a warning or error line that
// names it: the export's line names its collector (the name the first
// import gave) or a material or optical object it refers to; the second
// import's line names the written object: its number in angle brackets, or a
// line of the written file within it. The fixtures' trips run a few to a
// vornhost (RunJobs).
TEST_P(ThermicaFixtureRoundTripTest, EveryFixtureComesBackOrTheChangeIsNamed) {
  const bool inches = GetParam();
  const std::vector<vornhost_test::Fixture> fixtures = vornhost_test::Fixtures(kData);
  ASSERT_FALSE(fixtures.empty());
  vornhost_test::ScratchDirectory dir;
  std::vector<vornhost_test::RunJob> jobs;
  for (std::size_t k = 0; k < fixtures.size(); ++k) {
    const vornhost_test::Fixture& fixture = fixtures[k];
    // The fixture with its companions, in a folder of its own.
    const std::string folder = dir.File("trip" + std::to_string(k));
    std::filesystem::create_directories(folder);
    const std::filesystem::path from(fixture.path);
    vornhost_test::CopyCompanions(fixture.path, folder);
    const std::string source = folder + "/" + from.filename().string();
    std::filesystem::copy_file(fixture.path, source);
    const std::string written = folder + "/out.thm";
    jobs.push_back(
        {folder,
         inches,
         {{"import", "--type", "6", "--rad-type", "Thermica", "--file", source},
          {"export", "--type", "Radiation Model", "--rad-type", "Thermica", "--target", written},
          {"import", "--type", "6", "--rad-type", "Thermica", "--file", written}}});
  }
  const std::vector<std::vector<vornhost_test::RunStep>> trips = vornhost_test::RunJobs(dir, jobs);
  for (std::size_t k = 0; k < fixtures.size(); ++k) {
    SCOPED_TRACE(fixtures[k].path);
    CheckTrip(trips[k], jobs[k].folder + "/out.thm");
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, ThermicaFixtureRoundTripTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "English" : "Metric";
                         });

}  // namespace
