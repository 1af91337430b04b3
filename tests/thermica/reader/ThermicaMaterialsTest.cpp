/*
 * Checks how material blocks are read: from a text in memory, from a file looked up beside a
 * geometry file, and through a geometry file that names its materials files. Expected values
 * follow from line numbers, because Block writes base + k on line k. The fixture opens the
 * process-wide log in a temporary folder, and the tests compare its text as well as the materials.
 * Log closes that file to read it, so it comes after the reads whose messages matter.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "ThermicaReadTest.h"
#include "foundation/core/StringFunctions.h"

namespace Brenn {
namespace {

namespace fs = std::filesystem;

// A material block of 20 lines whose line k (2..20) holds base + k, with the
// text after given.
std::string Block(const std::string& name, int base, const char* eol = "\n",
                  const std::string& after = "") {
  std::string text = name + eol;
  // With base 100 the fifth line holds 105 and the last 120, so a value tells which line it came
  // from. The text in after must bring its own leading space.
  for (int line = 2; line <= 20; ++line) text += std::to_string(base + line) + after + eol;
  return text;
}

// Runs each test in a temporary folder with the process-wide log open on a
// file there.
class ThermicaMaterialsTest : public ThermicaReadTest {
 protected:
  void SetUp() override {
    ThermicaReadTest::SetUp();
    std::string templ = (fs::temp_directory_path() / "brenn-thermica-XXXXXX").string();
    // mkdtemp writes the real folder name over the X's in place, so templ is a modifiable string;
    // a failure ends SetUp before the log is opened.
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ + "/";
    OpenLogFile(dir_ + "log.txt");
  }
  void TearDown() override {
    // The log is closed before its folder goes; the error_code form keeps a failed removal from
    // throwing.
    LogFile().Close();
    std::error_code error;
    fs::remove_all(dir_, error);
    ThermicaReadTest::TearDown();
  }

  void Write(const std::string& name, const std::string& content) {
    // The temporary stream closes at the end of the statement, so the content is complete for the
    // next reader; binary keeps line ends as given.
    std::ofstream(dir_ + name, std::ios::binary) << content;
  }
  std::string Log() {
    LogFile().Close();
    std::ifstream in(dir_ + "log.txt", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Later messages go to a second file, so another call would return the text of log.txt again.
    OpenLogFile(dir_ + "log2.txt");
    return text;
  }
  CThermicaModel& Materials(const std::string& text) {
    // Emptied first, so that the model holds just the materials of this text; the log keeps the
    // messages of earlier calls.
    model_.Clear();
    std::istringstream in(text);
    model_.ReadMaterialsFrom(in);
    return model_;
  }

  CThermicaModel model_;
  std::string dir_;
};

TEST_F(ThermicaMaterialsTest, BlocksGiveNamesAndValues) {
  Materials("title\r\n1\r\ncomment\r\n" + Block("ALU", 0, "\r\n") + Block("Steel 2", 100));
  for (const ThermicaMaterial& material : model_.GetMaterials())
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(material.given[i]) << material.name << " d" << i;
  ASSERT_EQ(model_.GetMaterials().size(), 2u);
  const ThermicaMaterial& alu = model_.GetMaterials()[0];
  EXPECT_EQ(alu.name, "ALU");
  const double expected[9] = {5, 7, 9, 6, 8, 10, 18, 19, 20};
  for (int i = 0; i < 9; ++i) EXPECT_DOUBLE_EQ(alu.d[i], expected[i]) << "d" << i;
  EXPECT_EQ(model_.GetMaterials()[1].name, "Steel 2");
  EXPECT_DOUBLE_EQ(model_.GetMaterials()[1].d[0], 105);
  EXPECT_DOUBLE_EQ(model_.GetMaterials()[1].d[8], 120);
  EXPECT_EQ(Log(), "Successfully read 2 materials\n");
}

TEST_F(ThermicaMaterialsTest, DamagedFiles) {
  // Cut after 12 lines of the second block: that block is dropped, no count.
  std::string second = Block("B", 0);
  second.resize(second.find("13\n"));
  Materials("t\n0\n" + Block("A", 0) + second);
  EXPECT_EQ(model_.GetMaterials().size(), 1u);
  EXPECT_EQ(Count("Error reading materials file, line 34\n"), 1);

  // An empty line where a name is due: reported, the next line is the name.
  Materials("t\n0\n" + Block("A", 0) + "\n" + Block("B", 0) + "\n");
  ASSERT_EQ(model_.GetMaterials().size(), 2u);
  EXPECT_EQ(model_.GetMaterials()[1].name, "B");

  // The comment count is no number; a value line without a number is named
  // and the value left unset; words after a number are named, the number read.
  Materials("t\nmany\n" + Block("A", 0));
  EXPECT_TRUE(model_.GetMaterials().empty());
  std::string noNumber = Block("C", 0, "\n", " trailing");
  noNumber.replace(noNumber.find("5 trailing"), 1, "x");
  Materials("t\n0\n" + noNumber);
  EXPECT_DOUBLE_EQ(model_.GetMaterials().at(0).d[0], 0.0);
  EXPECT_FALSE(model_.GetMaterials().at(0).given[0]);
  EXPECT_DOUBLE_EQ(model_.GetMaterials().at(0).d[8], 20.0);
  EXPECT_TRUE(model_.GetMaterials().at(0).given[8]);

  // The end inside the comment lines; a file without even a title.
  Materials("t\n5\nc1\n");
  EXPECT_EQ(Count("Error reading materials file, line 3\n"), 1);
  Materials("");
  const std::string log = Log();
  for (const char* said :
       {"Error reading material name on line 23\nSuccessfully read 2 materials\n"
        "Error reading nb of comment lines\n",
        "Error: materials file , line 2: \"many\" is no count of comment lines; no material of "
        "the file is imported\nSuccessfully read 0 materials\n",
        "Error: materials file , line 7: the solar absorptivity of the material C, \"x "
        "trailing\", holds no number; the material is imported without it\n",
        "Warning: materials file , line 22: the density of the material C is read as 20; the "
        "text after it, \"trailing\", is not read\n"})
    EXPECT_NE(log.find(said), std::string::npos) << said << "\n" << log;
}

TEST_F(ThermicaMaterialsTest, FindsTheFileBesideTheGeometryFile) {
  Write("plain.sysmat", "t\n0\n" + Block("P", 0));
  Write("upper.SYSMAT", "t\n0\n" + Block("U", 0));
  Write("named.dat", "t\n0\n" + Block("N", 0));
  // A folder of the materials name does not hide the file with ".sysmat".
  fs::create_directory(dir_ + "plain");

  const struct {
    const char* name;
    const char* material;
  } cases[] = {{"plain", "P"}, {"upper", "U"}, {"named.dat", "N"}, {"plain.sysmat", "P"}};
  for (const auto& c : cases) {
    model_.Clear();
    model_.SetMaterialsFile(c.name);
    // No model.thm is written here: its path serves to give the folder.
    model_.FindMaterialsFile(dir_ + "model.thm");
    ASSERT_EQ(model_.GetMaterials().size(), 1u) << c.name;
    EXPECT_EQ(model_.GetMaterials()[0].name, c.material) << c.name;
  }

  model_.Clear();
  model_.SetMaterialsFile("missing");
  model_.FindMaterialsFile(dir_ + "model.thm");
  EXPECT_TRUE(model_.GetMaterials().empty());
  const std::string log = Log();
  EXPECT_NE(log.find("Reading materials file " + dir_ + "plain.sysmat\n"), std::string::npos);
  EXPECT_NE(log.find("Error, materials file missing does not exists\n"
                     "Successfully read 0 materials\n"),
            std::string::npos);
}

TEST_F(ThermicaMaterialsTest, GeometryFileReadsItsMaterialsRelativeToItsFolder) {
  fs::create_directory(dir_ + "mats");
  Write("mats/alu.sysmat", "t\n0\n" + Block("ALU", 0));
  Write("mats/cu.sysmat", "t\n0\n" + Block("CU", 0));
  Write("model.thm",
        "$DATA UNITS = mm SPACE = 1\n"
        "$D_PROPERTY D_NAME = mats/alu D_NAME = mats/cu\n"
        "<1> A $C_PROPERTY C_MATERIAL = CU\n$END\n");
  // Both D_NAME entries are read, in the order written, into the shared model rather than model_.
  ReadThermicaFile(dir_ + "model.thm");
  const auto& materials = CThermicaModel::Instance().GetMaterials();
  ASSERT_EQ(materials.size(), 2u);
  EXPECT_EQ(materials[0].name, "ALU");
  EXPECT_EQ(materials[1].name, "CU");
  EXPECT_EQ(Object("1-").GetThermalParameters().at("MATERIAL"), "CU");
}

}  // namespace
}  // namespace Brenn
