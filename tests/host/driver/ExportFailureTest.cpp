// The solver input file through the built vornhost, from outside: its numbers
// in other unit systems, and exports that fail.
//
// The states are the sample (tests/data/host/sample.xml) with one change made
// here: output-system properties added to its solution, the host switched to
// English units with its values converted by hand, a property taken away, a
// value that is not a number.
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/driver/CaseNames.h"
#include "tests/host/driver/VornhostRunner.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using vornhost_test::CleanEnvironment;
using vornhost_test::Outcome;
using vornhost_test::ReadFile;
using vornhost_test::ScratchDirectory;

const std::string kSample = std::string(BRENN_TEST_DATA) + "/host/sample.xml";

// The text with the first occurrence of `from` replaced; the test fails when
// it is not there.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The sample's solution with its output system: "Solve-Time Units" and the
// two temperature-scale switches (1: absolute).
std::string WithOutputSystem(const std::string& state, int system, int absolute) {
  const std::string anchor = "<property name=\"Solution Type\" kind=\"int\" value=\"1\"/>";
  const std::string flags = std::to_string(absolute);
  return Replaced(
      state, anchor,
      anchor + "<property name=\"Solve-Time Units\" kind=\"int\" value=\"" +
          std::to_string(system) + "\"/><property name=\"Temperature SI\" kind=\"int\" value=\"" +
          flags + "\"/><property name=\"Temperature IN\" kind=\"int\" value=\"" + flags + "\"/>");
}

// The rows of the aluminium's conductivity curve in a written file.
std::vector<std::pair<double, double>> ConductivityRows(const std::string& file) {
  std::vector<std::pair<double, double>> rows;
  const std::size_t start = file.find("<Property name=\"Thermal Conductivity\" type=\"XYTable\"");
  if (start == std::string::npos) return rows;
  const std::size_t end = file.find("</Property>", start);
  const std::string block = file.substr(start, end - start);
  for (std::size_t at = block.find("<_>"); at != std::string::npos;
       at = block.find("<_>", at + 3)) {
    std::istringstream row(block.substr(at + 3, block.find("</_>", at) - at - 3));
    double x = 0.0;
    double y = 0.0;
    row >> x >> y;
    rows.emplace_back(x, y);
  }
  return rows;
}

Outcome Export(const ScratchDirectory& dir, const std::string& state,
               const std::vector<std::string>& options = {}) {
  const std::string path = dir.File("state.xml");
  std::ofstream(path) << state;
  std::vector<std::string> arguments = options;
  arguments.insert(arguments.end(), {"--state", path, "export"});
  return dir.Run(arguments, CleanEnvironment({}));
}

// Files in the directory whose names start with a dot: the temporary files of
// an export, which none may leave behind.
std::vector<std::string> Leftovers(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(".scxjex", 0) == 0) names.push_back(name);
  }
  return names;
}

// One watt per metre-kelvin in the inch system's unit, lbf/(s*degF); and the
// English host's own unit of conductivity, whose energy is the Btu (9331.79
// in*lbf).
constexpr double kLbfPerSecondDegF = 4.4482216152605 * 1.8;
constexpr double kInchPoundPerBtu = 9331.79;

// The aluminium curve of the sample: degrees Celsius, which the metric host
// holds as they are, and W/(m*K), which it holds in its own unit, 1e-3 W/(m*K).
constexpr double kCelsius[] = {-50.0, 20.0, 100.0};
constexpr double kConductivity[] = {150.0, 167.0, 175.0};  // W/(m*K)

TEST(ExportUnitsTest, CurveTemperaturesAndValuesFollowTheDeclaredSystem) {
  struct Case {
    const char* name;
    int system;  // -1: the host's own
    int absolute;
    double (*temperature)(double hostValue);
    double (*conductivity)(double wattsPerMetreKelvin);
  };
  const Case cases[] = {
      {"host system", -1, 0, [](double t) { return t; }, [](double k) { return k * 1000.0; }},
      {"SI kelvin", 0, 1, [](double t) { return t + 273.15; }, [](double k) { return k; }},
      {"inch, Fahrenheit", 6, 0, [](double t) { return t * 1.8 + 32.0; },
       [](double k) { return k / kLbfPerSecondDegF; }},
      {"inch, Rankine", 6, 1, [](double t) { return t * 1.8 + 32.0 + 459.67; },
       [](double k) { return k / kLbfPerSecondDegF; }},
  };
  const std::string sample = ReadFile(kSample);
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const std::string state =
        c.system < 0 ? sample : WithOutputSystem(sample, c.system, c.absolute);
    const Outcome outcome = Export(dir, state);
    ASSERT_THAT(outcome.out, HasSubstr("result: 0")) << c.name << outcome.err;
    const auto rows = ConductivityRows(ReadFile(dir.File("scxjex.xml")));
    ASSERT_EQ(3u, rows.size()) << c.name;
    for (std::size_t i = 0; i < 3; ++i) {
      const double t = c.temperature(kCelsius[i]);
      const double k = c.conductivity(kConductivity[i]);
      EXPECT_NEAR(t, rows[i].first, 1e-6 * std::abs(t) + 1e-9) << c.name << " row " << i;
      EXPECT_NEAR(k, rows[i].second, 2e-6 * k) << c.name << " row " << i;
    }
  }
}

// An English host holds the same curve in its own units (degrees Fahrenheit,
// conductivity in Btu/(s*in*degF)); in the inch system it writes the numbers
// the metric host writes.
TEST(ExportUnitsTest, MetricAndEnglishHostsWriteTheSameNumbersForOneSystem) {
  const std::string sample = WithOutputSystem(ReadFile(kSample), 6, 0);
  std::string english = Replaced(sample, "english-units=\"0\"", "english-units=\"1\"");
  std::string points;
  for (int i = 0; i < 3; ++i) {
    const double fahrenheit = kCelsius[i] * 1.8 + 32.0;
    const double btu = kConductivity[i] / kLbfPerSecondDegF / kInchPoundPerBtu;
    char text[96];
    std::snprintf(text, sizeof text, "%s%.17g %.17g", i == 0 ? "" : " ", fahrenheit, btu);
    points += text;
  }
  english =
      Replaced(english, "values=\"-50 150000 20 167000 100 175000\"", "values=\"" + points + "\"");
  ScratchDirectory metricDir;
  ScratchDirectory englishDir;
  ASSERT_THAT(Export(metricDir, sample).out, HasSubstr("result: 0"));
  const Outcome outcome = Export(englishDir, english);
  ASSERT_THAT(outcome.out, HasSubstr("result: 0")) << outcome.err;
  const std::string metricFile = ReadFile(metricDir.File("scxjex.xml"));
  const std::string englishFile = ReadFile(englishDir.File("scxjex.xml"));
  EXPECT_THAT(englishFile, HasSubstr("<System>Inches</System>"));
  const auto metric = ConductivityRows(metricFile);
  const auto imperial = ConductivityRows(englishFile);
  ASSERT_EQ(3u, metric.size());
  ASSERT_EQ(3u, imperial.size());
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(metric[i].first, imperial[i].first, 1e-6 * std::abs(metric[i].first)) << i;
    EXPECT_NEAR(metric[i].second, imperial[i].second, 2e-6 * metric[i].second) << i;
    EXPECT_NEAR(kConductivity[i] / kLbfPerSecondDegF, metric[i].second, 2e-6 * metric[i].second)
        << i;
  }
}

struct FailedExportCase {
  const char* from;
  const char* to;
  const char* report;
};

std::vector<FailedExportCase> FailedExportCases() {
  return {
      // A collector without its material property.
      {"<property name=\"material\" kind=\"material\" ref=\"3\"/>", "",
       "Unknown Property \"material\" of mesh \"block\""},
      // A coupled solution without its "Solve Flow" switch.
      {"analysis=\"Thermal\" type=\"Advanced Thermal\" neutral=\"advanced_thermal_neutral\"",
       "analysis=\"Coupled Thermal-Flow\" type=\"Complete\" neutral=\"complete_coupled_neutral\"",
       "Unknown Property \"Solve Flow\" of solution \"Cooldown\""},
      {"<property name=\"MassDensity\" kind=\"double\" dims=\"0 -3 1 0 0 0 0\" value=\"2.7e-06\"/>",
       "<property name=\"MassDensity\" kind=\"double\" dims=\"0 -3 1 0 0 0 0\" value=\"nan\"/>",
       "Value is not a finite number \"nan\" in property \"Mass Density\" of material "
       "\"Aluminum_6061\""},
      {"<property name=\"SpecificHeat\" kind=\"double\" dims=\"-2 2 0 -1 0 0 0\" "
       "value=\"460000000\"/>",
       "<property name=\"SpecificHeat\" kind=\"double\" dims=\"-2 2 0 -1 0 0 0\" value=\"inf\"/>",
       "in property \"Specific Heat\" of material \"Steel\""},
      {"<node id=\"2\" xyz=\"100 0 0\"/>", "<node id=\"2\" xyz=\"nan 0 0\"/>",
       "Value is not a finite number \"nan\" of node 2"},
      {"dims=\"-3 2 1 0 0 0 0\" value=\"25000000\"", "dims=\"-3 2 1 0 0 0 0\" value=\"nan\"",
       "in property \"Heat Load\" of Heat Load \"Electronics Box\""},
      {"dims=\"0 1 0 0 0 0 0\" value=\"3\"", "dims=\"0 1 0 0 0 0 0\" value=\"-inf\"",
       "in property \"Thickness\" of physical property \"Plate_3mm\""},
  };
}

void PrintTo(const FailedExportCase& c, std::ostream* out) {
  *out << vornhost_test::CaseName(c.report);
}

class ExportFailureCaseTest : public ::testing::TestWithParam<FailedExportCase> {};

// Models that miss one thing the export needs, or hold a value that is not a
// number: the export fails naming the property and the object, writes no file
// (the file of an earlier export stays as it was), and a following Solve
// starts nothing.
TEST_P(ExportFailureCaseTest, AFailedExportNamesWhatFailedAndLeavesNoFile) {
  const FailedExportCase& c = GetParam();
  const std::string sample = ReadFile(kSample);
  ScratchDirectory dir;
  std::ofstream(dir.File("scxjex.xml")) << "<earlier/>\n";
  const Outcome outcome = Export(dir, Replaced(sample, c.from, c.to));
  EXPECT_THAT(outcome.out, HasSubstr("result: 1")) << c.report;
  EXPECT_THAT(outcome.err, HasSubstr(c.report)) << outcome.err;
  EXPECT_EQ("<earlier/>\n", ReadFile(dir.File("scxjex.xml"))) << c.report;
  EXPECT_FALSE(std::filesystem::exists(dir.File("scxjex.map"))) << c.report;
  EXPECT_TRUE(Leftovers(dir.Path()).empty()) << c.report;

  // Without the earlier file, nothing is left and Solve starts nothing.
  std::filesystem::remove(dir.File("scxjex.xml"));
  Export(dir, Replaced(sample, c.from, c.to));
  EXPECT_FALSE(std::filesystem::exists(dir.File("scxjex.xml"))) << c.report;
  const std::string state = dir.File("state.xml");
  const Outcome solve = dir.Run({"--state", state, "--kit", KIT_STANDIN_DIR, "solve"},
                                CleanEnvironment({"KIT_STANDIN_LOG=" + dir.File("calls.log")}));
  EXPECT_THAT(solve.err, Not(HasSubstr("[run]"))) << solve.err;
  EXPECT_THAT(solve.err, HasSubstr("input file scxjex.xml not found"));
  EXPECT_FALSE(std::filesystem::exists(dir.File("calls.log")));
}

INSTANTIATE_TEST_SUITE_P(Each, ExportFailureCaseTest, ::testing::ValuesIn(FailedExportCases()));

// The check reports the same faults as errors naming the object and the
// property (or as the finding the model's fault amounts to), and goes on.
TEST(ExportFailureTest, TheCheckReportsANonFiniteValueByName) {
  struct Case {
    const char* from;
    const char* to;
    const char* finding;
  };
  const Case cases[] = {
      {"value=\"7.8499999999999994e-06\"", "value=\"nan\"",
       "Mass Density value of material = Steel is not a finite number"},
      {"values=\"-50 150000", "values=\"-50 inf",
       "Thermal Conductivity value of material = Aluminum_6061 is not a finite number"},
      {"<node id=\"2\" xyz=\"100 0 0\"/>", "<node id=\"2\" xyz=\"0 -inf 0\"/>",
       "Coordinates of node 2 are not finite numbers (1 nodes in all)"},
      {"dims=\"0 1 0 0 0 0 0\" value=\"3\"", "dims=\"0 1 0 0 0 0 0\" value=\"inf\"",
       "element thickness value of physical property = Plate_3mm is not a finite number"},
      {"dims=\"-3 2 1 0 0 0 0\" value=\"25000000\"", "dims=\"-3 2 1 0 0 0 0\" value=\"nan\"",
       "Heat Load value of Heat Load = Electronics Box is not a finite number"},
      {"value=\"20\"/>\n      <property name=\"Convection Distribution",
       "value=\"-inf\"/>\n      <property name=\"Convection Distribution",
       "Environment Temperature value of Convection = Underside Film is not a finite number"},
      // A collector without its material property has no material.
      {"<property name=\"material\" kind=\"material\" ref=\"3\"/>", "",
       "There is no material assigned to mesh = block for thermal or flow calculation"},
      // A coupled solution without its switches: the solution category names them.
      {"analysis=\"Thermal\" type=\"Advanced Thermal\" neutral=\"advanced_thermal_neutral\"",
       "analysis=\"Coupled Thermal-Flow\" type=\"Complete\" neutral=\"complete_coupled_neutral\"",
       "Unknown Property \"Solve Flow\" of solution \"Cooldown\""},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const std::string path = dir.File("state.xml");
    std::ofstream(path) << Replaced(ReadFile(kSample), c.from, c.to);
    const Outcome outcome = dir.Run({"--state", path, "check"}, CleanEnvironment({}));
    EXPECT_THAT(outcome.out, HasSubstr(c.finding)) << outcome.out;
    EXPECT_THAT(outcome.out, Not(HasSubstr("INTERNAL ERROR")));
    EXPECT_THAT(outcome.out, HasSubstr("result: 2"));
  }
}

// Loads whose values are a table (the heat load) and a vector (an orthotropic
// conductivity override): the check reads them as the export writes them, so
// that it passes what the export takes and names what the export refuses.
TEST(ExportFailureTest, TheCheckReadsTablesAndVectorsAsTheExportWritesThem) {
  const std::string fixture = ReadFile(std::string(BRENN_TEST_DATA) + "/host/lbc_values.xml");
  {
    ScratchDirectory dir;
    const Outcome exported = Export(dir, fixture);
    ASSERT_THAT(exported.out, HasSubstr("result: 0")) << exported.err;
    const std::string text = ReadFile(dir.File("scxjex.xml"));
    EXPECT_THAT(text, HasSubstr("<_> 3.6000000E+003    4.0000000E+001</_>"));
    EXPECT_THAT(text, HasSubstr("<Value> 1.5000000E+002    1.5000000E+002    2.0000000E+001"));
    const Outcome check =
        dir.Run({"--state", dir.File("state.xml"), "check"}, CleanEnvironment({}));
    EXPECT_THAT(check.out, HasSubstr("No Load and Constraint Errors")) << check.out;
    EXPECT_THAT(check.out, HasSubstr("result: 0"));
  }
  struct Case {
    const char* from;
    const char* to;
    const char* finding;
  };
  const Case cases[] = {
      {"values=\"150 150 20\"", "values=\"150 nan 20\"",
       "Thermal Conductivity value of Override Thermal Orthotropic Conductivity = Orthotropic "
       "Insert is not a finite number"},
      {"<row>3600 40</row>", "<row>3600 inf</row>",
       "Heat Load value of Heat Load = Electronics Box is not a finite number"},
      {"<row>3600 40</row>", "<row>nan 40</row>",
       "Heat Load value of Heat Load = Electronics Box is not a finite number"},
  };
  for (const Case& c : cases) {
    ScratchDirectory dir;
    const Outcome exported = Export(dir, Replaced(fixture, c.from, c.to));
    EXPECT_THAT(exported.out, HasSubstr("result: 1")) << c.to;
    const Outcome check =
        dir.Run({"--state", dir.File("state.xml"), "check"}, CleanEnvironment({}));
    EXPECT_THAT(check.out, HasSubstr(c.finding)) << check.out;
    EXPECT_THAT(check.out, Not(HasSubstr("INTERNAL ERROR")));
    EXPECT_THAT(check.out, HasSubstr("result: 2"));
  }
}

// A disk that fills while the file is written: the export fails naming the
// file and the earlier file stays whole. A small tmpfs where one can be
// mounted; otherwise a file-size limit makes the writes fail the same way.
// A section of a shape the file has no cross-section for (the host's angle)
// is passed over with a warning naming it, and the other sections are written;
// the "BAR" that imports make of rectangular sections is written as a bar.
TEST(ExportFailureTest, ASectionOfAShapeTheFileLacksIsNamed) {
  std::string state = ReadFile(std::string(BRENN_TEST_DATA) + "/host/every_kind.xml");
  const std::string rod = "name=\"One Rod\" type=\"Rod\"";
  state.replace(state.find(rod), rod.size(), "name=\"One Rod\" type=\"Angle\"");
  const std::string bar = "name=\"One Bar\" type=\"Bar\"";
  state.replace(state.find(bar), bar.size(), "name=\"One Bar\" type=\"BAR\"");
  ScratchDirectory dir;
  const Outcome outcome = Export(
      dir, state, {"--templates", std::string(BRENN_TEST_DATA) + "/host/every_kind_host.xml"});
  ASSERT_THAT(outcome.out, HasSubstr("result: 0")) << outcome.err;
  EXPECT_THAT(outcome.out + outcome.err,
              HasSubstr("Warning, beam section One Rod of shape Angle is not written"));
  EXPECT_THAT(outcome.out + outcome.err, Not(HasSubstr("One Bar")));
  const std::string text = ReadFile(dir.File("scxjex.xml"));
  EXPECT_EQ(std::string::npos, text.find("uname=\"One Rod\""));
  EXPECT_NE(std::string::npos, text.find("uname=\"One Bar\" type=\"BAR\""));
  EXPECT_NE(std::string::npos, text.find("uname=\"One Tube\""));
}

TEST(ExportFailureTest, AFullDiskKeepsTheEarlierFile) {
  ScratchDirectory dir;
  const std::string disk = dir.File("disk");
  std::filesystem::create_directory(disk);
  const bool mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=24k") == 0;
  const std::string earlier(20000, 'x');
  std::ofstream(disk + "/scxjex.xml") << earlier;
  const std::string state = dir.File("state.xml");
  std::ofstream(state) << ReadFile(kSample);
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  void (*previous)(int) = SIG_DFL;
  if (!mounted) {
    previous = std::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
    rlimit limited = saved;
    limited.rlim_cur = 16 * 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
  }
  const Outcome second =
      dir.Run({"--state", state, "export", "--file", disk + "/scxjex.xml"}, CleanEnvironment({}));
  if (!mounted) {
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
  }
  EXPECT_THAT(second.out, HasSubstr("result: 1")) << second.err;
  EXPECT_THAT(second.err, HasSubstr(disk + "/scxjex.xml")) << second.err;
  EXPECT_EQ(earlier, ReadFile(disk + "/scxjex.xml"));
  EXPECT_TRUE(Leftovers(disk).empty());
  if (mounted) ::umount(disk.c_str());
}

}  // namespace

namespace {

// A universal file imported into a fresh vornhost, with and without the
// property templates: the check reports findings (never an internal error)
// and the export either writes its file or fails naming the property and the
// object, leaving no file.
TEST(CheckImportedMeshTest, CheckAndExportAreSoundWithAndWithoutTemplates) {
  const std::string unv = std::string(BRENN_TEST_DATA) + "/unv/small_model.unv";
  const std::string templates = std::string(BRENN_TEST_DATA) + "/host/every_kind_host.xml";
  for (const bool withTemplates : {false, true}) {
    ScratchDirectory dir;
    std::vector<std::string> host;
    if (withTemplates) host = {"--templates", templates};
    const std::string state = dir.File("s.xml");
    auto run = [&](std::vector<std::string> arguments) {
      arguments.insert(arguments.begin(), host.begin(), host.end());
      return dir.Run(arguments, CleanEnvironment({}));
    };
    run({"--save", state, "import", "--type", "0", "--file", unv});
    const Outcome check = run({"--state", state, "check"});
    EXPECT_THAT(check.out, Not(HasSubstr("INTERNAL ERROR"))) << check.out;
    EXPECT_THAT(check.out, Not(HasSubstr("There is no mesh in model"))) << check.out;
    EXPECT_THAT(check.out, HasSubstr("result: 2")) << check.out;
    const Outcome exported = run({"--state", state, "export"});
    if (exported.out.find("result: 0") != std::string::npos) {
      EXPECT_TRUE(std::filesystem::exists(dir.File("scxjex.xml")));
    } else {
      EXPECT_THAT(exported.err, HasSubstr("Unknown Property \"")) << exported.err;
      EXPECT_THAT(exported.err, HasSubstr(" of ")) << exported.err;
      EXPECT_FALSE(std::filesystem::exists(dir.File("scxjex.xml")));
      EXPECT_FALSE(std::filesystem::exists(dir.File("scxjex.map")));
    }
    EXPECT_TRUE(Leftovers(dir.Path()).empty());
  }
}

}  // namespace

namespace {

// Parses the text with Expat; true when it is well-formed, with the uname
// attributes of the "Set" elements.
bool ParseSets(const std::string& text, std::vector<std::string>& names) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &names);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** atts) {
    if (std::string(name) != "Set") return;
    for (int i = 0; atts[i] != nullptr; i += 2) {
      if (std::string(atts[i]) == "uname")
        static_cast<std::vector<std::string>*>(data)->push_back(atts[i + 1]);
    }
  });
  const bool ok = XML_Parse(parser, text.data(), static_cast<int>(text.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// A group name holding a byte that is no part of UTF-8 (0xFF) and a UTF-8
// character, read from a universal file: the solver input file and its
// mapping-data file are well-formed for a standard parser, and the library's
// own solver-file reader reads the name back with the same bytes.
TEST(WrittenFileEncodingTest, NamesWithEightBitBytesGiveWellFormedFilesAndComeBack) {
  const std::string unv = std::string(BRENN_TEST_DATA) + "/host/latin1_names.unv";
  const std::string templates = std::string(BRENN_TEST_DATA) + "/host/every_kind_host.xml";
  const std::string name = "W\xFFll \xC3\xA9";
  ScratchDirectory dir;
  std::ofstream(dir.File("write.txt")) << "import --type 0 --file " << unv << "\nexport\n";
  const Outcome written =
      dir.Run({"--templates", templates, "run", dir.File("write.txt")}, CleanEnvironment({}));
  ASSERT_THAT(written.out, HasSubstr("result: 0")) << written.err;

  std::vector<std::string> names;
  EXPECT_TRUE(ParseSets(ReadFile(dir.File("scxjex.xml")), names));
  EXPECT_EQ(std::vector<std::string>{"W\xC3\xBFll \xC3\xA9"}, names);  // as characters
  std::vector<std::string> none;
  EXPECT_TRUE(ParseSets(ReadFile(dir.File("scxjex.map")), none));

  // Read back and written again: the host holds the name with its bytes, as
  // the second file or, when the host cannot make a solution of it, the list
  // of what the import left shows.
  std::ofstream(dir.File("read.txt")) << "import --type 3 --file scxjex.xml\n"
                                      << "export --file again.xml\n";
  const Outcome read =
      dir.Run({"--templates", templates, "run", dir.File("read.txt")}, CleanEnvironment({}));
  const std::string line = "uname=\"W&#xFF;ll \xC3\xA9\"";
  EXPECT_THAT(ReadFile(dir.File("scxjex.xml")), HasSubstr(line));
  const bool again = ReadFile(dir.File("again.xml")).find(line) != std::string::npos;
  const bool listed = (read.out + read.err).find("group " + name) != std::string::npos;
  EXPECT_TRUE(again || listed) << read.out << read.err;
}

// A solver-XML document is read as ISO-8859-1: a name holding byte 255 reaches
// the host as that byte. The host saves it (as the letter it is) and reads it
// back with the same byte, which the export writes again.
TEST(WrittenFileEncodingTest, AnEightBitNameReadIntoTheHostIsSavedAndReadBack) {
  ScratchDirectory dir;
  std::ofstream(dir.File("latin1.xml"), std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
         "<SolutionFile version=\"6\" class=\"Thermal\">\n"
         "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift></"
         "Units>\n<MaterialList>\n"
         "<Material uid=\"1\" uname=\"W\xFFll\" type=\"ISO\">\n"
         "<Property name=\"Thermal Conductivity\"><Value>50</Value></Property>\n"
         "</Material>\n</MaterialList>\n<PhysicalPropertyTableList><PhysicalPropertyTable uid=\"9\" "
         "uname=\"Sheet\" type=\"Thin Shell\"/></PhysicalPropertyTableList>\n<ElementList>\n"
         "<Set elementType=\"TRI3 Thin Shell\" material=\"1\" physicalProperty=\"9\">\n"
         "<E>5 1 2 3</E>\n</Set>\n"
         "</ElementList>\n<NodeList><N>1 0 0 0</N><N>2 1 0 0</N><N>3 0 1 0</N></NodeList>\n"
         "</SolutionFile>\n";
  const std::string saved = dir.File("saved.xml");
  const Outcome imported = dir.Run({"--save", saved, "import", "--type", "3", "--file",
                                    dir.File("latin1.xml")},
                                   CleanEnvironment({}));
  ASSERT_EQ(0, imported.status) << imported.out << imported.err;
  EXPECT_THAT(ReadFile(saved), HasSubstr("name=\"W\xC3\xBFll\""));

  const Outcome exported = dir.Run({"--state", saved, "export"}, CleanEnvironment({}));
  ASSERT_EQ(0, exported.status) << exported.out << exported.err;
  EXPECT_THAT(ReadFile(dir.File("scxjex.xml")), HasSubstr("uname=\"W&#xFF;ll\""));
}

// Part files named with "--" and a character beyond ASCII: the banner comment
// that names them stays a well-formed comment.
TEST(WrittenFileEncodingTest, PartFileNamesKeepTheBannerCommentWellFormed) {
  std::string state = ReadFile(kSample);
  for (const std::string part : {"bracket_fem1.fem", "bracket_sim1.sim"}) {
    state.replace(state.find(part), part.size(), "a--b---&#xFF;-" + part);
  }
  ScratchDirectory dir;
  const Outcome exported = Export(dir, state);
  ASSERT_THAT(exported.out, HasSubstr("result: 0")) << exported.err;
  const std::string text = ReadFile(dir.File("scxjex.xml"));
  std::vector<std::string> names;
  EXPECT_TRUE(ParseSets(text, names));
  // The host holds the letter as its 8-bit character, which the banner
  // escapes as it escapes every name.
  EXPECT_THAT(text, HasSubstr("FEM FILE: /jobs/bracket/a- -b- - -&#xFF;-bracket_fem1.fem\n"));
}

}  // namespace
