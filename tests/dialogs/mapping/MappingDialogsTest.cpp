#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/core/DialogHandlerFixture.h"
#include "dialogs/mapping/MappingDialogs.h"
#include "dialogs/mapping/MappingFile.h"
#include "dialogs/mapping/MappingFileCache.h"

namespace {

using standin::TableBuilder;

// Names go into the XML unescaped, so callers must pass text without quotes, ampersands or angle
// brackets. The shift is printed with six decimals: 273.15 becomes 273.150000.
std::string MappingXml(const std::string& analysisClass, const std::string& system, double shift,
                       const std::vector<std::pair<std::string, std::string>>& mappings) {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<SolutionFile version=\"6\" class=\"" + analysisClass + "\">\n";
  xml += "  <Units><System>" + system + "</System><AbsoluteTemperatureShift>" +
         std::to_string(shift) + "</AbsoluteTemperatureShift></Units>\n";
  xml += "  <SolutionParameters/>\n";
  xml += "  <Constraints><MappingList>\n";
  for (const auto& [type, name] : mappings) {
    xml += "    <Mapping type=\"" + type + "\" uname=\"" + name + "\"/>\n";
  }
  xml += "  </MappingList></Constraints>\n</SolutionFile>\n";
  return xml;
}

class MappingDialogsTest : public DialogHandlerTest {
 protected:
  void SetUp() override {
    DialogHandlerTest::SetUp();
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // holds the real path afterwards.
    char pattern[] = "/tmp/dialog_mapping.XXXXXX";
    directory_ = ::mkdtemp(pattern) != nullptr ? pattern : "";
  }
  void TearDown() override {
    // The error_code overload reports a failed removal through its argument, so cleanup goes on to
    // the base TearDown.
    std::error_code error;
    if (!directory_.empty()) std::filesystem::remove_all(directory_, error);
    DialogHandlerTest::TearDown();
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = directory_ + "/" + name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a handler opens it. Writing an existing name replaces its content.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  TableBuilder MappingDialog(const std::string& results) {
    TableBuilder dialog = Dialog("mapping_thermal_neutral");
    // The -1 and "none" are values that no expected result uses, so a changed property proves that
    // the handler wrote it.
    dialog.Text("Model Results File", results).Int("Source Model Analysis Type", -1);
    dialog.Text("Source Model Solution Units", "none");
    return dialog;
  }
  int Update(const TableBuilder& dialog, const char* callback) {
    return BrennVorn::UpdateMappingDialog(Master(), "Mapping 1", Table(dialog), 0, callback);
  }
  // The work SIM's active mapping solution reads its results from `results`.
  void ActiveSolution(const std::string& results) {
    auto fem = host_.Build().Fem(directory_ + "/target.fem");
    auto sim = host_.Build().Sim(directory_ + "/target.sim", fem);
    sim.Solution("Mapping 1", "VORN THERMAL / FLOW", "Thermal", "mapping_thermal_neutral")
        .Active()
        .Text("Model Results File", results);
  }
  // The menu starts with the single choice "old", which lets a test tell a refilled menu from an
  // untouched one.
  TableBuilder ZoneDialog(const char* type, const char* property) {
    TableBuilder dialog = Dialog(type);
    dialog.MenuText(property, {"old"}, "old");
    return dialog;
  }

  // Stays empty when the directory could not be created, and TearDown then removes nothing.
  std::string directory_;
};

// The two files disagree on purpose. The .map file must give kind 0 and, with shift 0, the "-
// Absolute" suffix; the .xml file must give kind 1 and, with shift 273.15, no suffix.
TEST_F(MappingDialogsTest, ResultsSelectedPrefersTheMapFile) {
  const std::string results = directory_ + "/model-Solution_1.xml";
  Write("model-Solution_1.xml", MappingXml("Flow", "Meters", 273.15, {}));
  Write("model-Solution_1.map", MappingXml("Axisymmetric Thermal", "Inches", 0.0, {}));
  TableBuilder dialog = MappingDialog(results);
  EXPECT_EQ(0, Update(dialog, "ResultsSelected"));
  EXPECT_EQ(0, Prop(dialog, "Source Model Analysis Type").integer);
  EXPECT_EQ("Inch (pound f) - Absolute", Prop(dialog, "Source Model Solution Units").Text());

  // The dialog still names the same results path, so the second update has to choose the file
  // afresh instead of keeping its first answer.
  std::filesystem::remove(directory_ + "/model-Solution_1.map");
  Update(dialog, "ResultsSelected");
  EXPECT_EQ(1, Prop(dialog, "Source Model Analysis Type").integer);
  EXPECT_EQ("Meter (Newton)", Prop(dialog, "Source Model Solution Units").Text());
}

TEST_F(MappingDialogsTest, KindAndUnitsOfTheMappingFile) {
  struct Case {
    const char* analysisClass;
    const char* system;
    int kind;
    const char* units;
  };
  // All three cases use shift 0. An empty class gives the same kind 2 as the coupled one, and an
  // unknown unit system gives "Undefined" without the suffix. Each case rewrites run.map, so
  // loading a path again must read the new content.
  for (const Case& c :
       {Case{"Thermal", "Millimeters Newtons", 0, "mm (newton) - Absolute"},
        Case{"Coupled Thermal-Flow", "Foot Poundal", 2, "Foot (poundal) - Absolute"},
        Case{"", "Furlongs", 2, "Undefined"}}) {
    const std::string path = Write("run.map", MappingXml(c.analysisClass, c.system, 0.0, {}));
    BrennVorn::MappingFileCache::Instance().Load(path);
    EXPECT_EQ(c.kind, BrennVorn::MappingFileCache::Instance().GetKind()) << c.analysisClass;
    EXPECT_EQ(c.units, BrennVorn::MappingFileCache::Instance().GetUnitsName()) << c.system;
  }
  // A results file without an extension (the scratch directory's name has a
  // dot): R + ".map" when readable, else R + ".xml".
  EXPECT_EQ(directory_ + "/plain.xml", BrennVorn::MappingFileOf(directory_ + "/plain"));
  // An empty file is enough here: the choice of name depends on the file being readable, not on
  // its content.
  Write("plain.map", "");
  EXPECT_EQ(directory_ + "/plain.map", BrennVorn::MappingFileOf(directory_ + "/plain"));

  // The named file is never created and the dialog has no units property, yet the kind is still
  // set to 2 for this dialog type, as the only write.
  TableBuilder kindOnly = Dialog("mapping_coupled_neutral");
  kindOnly.Text("Model Results File", directory_ + "/missing.xml")
      .Int("Source Model Analysis Type", -1);
  EXPECT_EQ(0, Update(kindOnly, "ResultsSelected"));
  EXPECT_EQ(2, Prop(kindOnly, "Source Model Analysis Type").integer);
  EXPECT_EQ(std::vector<std::string>{"Source Model Analysis Type"}, Writes());
}

TEST_F(MappingDialogsTest, ZoneChoicesComeFromTheActiveSolutionsResults) {
  // Zone types are interleaved to show that the handler filters by type and keeps file order: the
  // thermal menu gets Zone A and Zone B, without Duct or P.
  const std::string results = Write("source.xml", MappingXml("Coupled Thermal-Flow", "Meters", 0.0,
                                                             {{"Thermal Zone", "Zone A"},
                                                              {"Flow Zone", "Duct"},
                                                              {"Thermal Zone", "Zone B"},
                                                              {"Transverse Gradient Pair", "P"}}));
  ActiveSolution(results);
  TableBuilder thermal = ZoneDialog("Association to Thermal Zone", "Thermal Zone");
  EXPECT_EQ(0,
            BrennVorn::UpdateMappingDialog(Master(), "z", Table(thermal), 0, "UpdateThermalZone"));
  EXPECT_EQ((std::vector<std::string>{"Zone A", "Zone B"}),
            Prop(thermal, "Thermal Zone").Strings());
  // The former choice "old" is not in the new list, so the first zone becomes the selected one.
  EXPECT_EQ("Zone A", Prop(thermal, "Thermal Zone").Text());
  EXPECT_EQ((std::vector<std::string>{"P"}),
            BrennVorn::MappingFileCache::Instance().GetGradientPairs());

  // A run without flow zones leaves the choices as they were.
  Write("source.xml", MappingXml("Thermal", "Meters", 0.0, {{"Thermal Zone", "Zone A"}}));
  TableBuilder flow = ZoneDialog("Association to Flow Zone", "Flow Zone");
  // Drops the writes of the thermal update, so that the emptiness check below covers the flow
  // update alone.
  host_.Recorder().Clear();
  EXPECT_EQ(0, BrennVorn::UpdateMappingDialog(Master(), "z", Table(flow), 0, "UpdateFlowZone"));
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ("old", Prop(flow, "Flow Zone").Text());
  // The host services stay installed after the model that read the solution.
  EXPECT_EQ(1, BrennVorn::ApplyZoneAssociation(Master(), "z",
                                               Table(Dialog("x").Text("Flow Zone", "")), 0, 2));
  EXPECT_EQ(std::vector<std::string>{"Error: Flow zone not selected"}, Messages());
}

TEST_F(MappingDialogsTest, ApplyNeedsAChosenZone) {
  TableBuilder thermal = Dialog("Association to Thermal Zone");
  thermal.Text("Thermal Zone", "");
  // The last argument picks the zone kind: 1 checks "Thermal Zone" and 2 checks "Flow Zone".
  EXPECT_EQ(1, BrennVorn::ApplyZoneAssociation(Master(), "z", Table(thermal), 0, 1));
  TableBuilder chosen = Dialog("Association to Flow Zone");
  chosen.Text("Flow Zone", "Duct");
  EXPECT_EQ(0, BrennVorn::ApplyZoneAssociation(Master(), "z", Table(chosen), 0, 2));
  // Read after both calls, so the single message also shows that the accepted flow zone produced
  // none.
  EXPECT_EQ(std::vector<std::string>{"Error: Thermal zone not selected"}, Messages());
  EXPECT_TRUE(Writes().empty());
}

}  // namespace
