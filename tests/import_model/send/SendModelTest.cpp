#include <gtest/gtest.h>

#include <map>
#include <string>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/fields/FieldsManager.h"
#include "brenn_api/managers/materials/MaterialManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/regions/RegionManager.h"
#include "brenn_api/managers/ssmo/SsmoManager.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/core/OptionMap.h"
#include "foundation/services/ImportLimits.h"
#include "import_model/LogCapture.h"
#include "import_model/model/TypedEntities.h"
#include "import_model/send/SendFem.h"
#include "import_model/send/SendFixture.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {
namespace {

// Holds the input of the senders. model_ hides the base class's pointer of the same name, which
// owns the wrapper and is reached through Model(). tables_ is filled by SendFields and is empty in
// the tests that do not call it, so table references find no table there.
class SendFemTest : public ImportHostTest {
 protected:
  HostModel model_;
  TableMap tables_;
};

TEST_F(SendFemTest, FieldsNumberVariablesAcrossTablesAndDropCommas) {
  // Both tables have one independent and one dependent variable. The running number goes on from
  // table to table instead of starting again, which gives Var4_1 and Var4_2 for table 4, then
  // Var9_3 and Var9_4 for table 9.
  for (int id : {4, 9}) {
    TableRecord table(id, id == 4 ? "T,1,2" : "U");
    table.AddIndependentQuantity(3);
    table.AddDependentQuantity(56);
    table.AddIndependentValues({0});
    table.AddDependentValues({1});
    model_.tables.insert(table);
  }
  FeModel& fe = Model();
  SendFields(fe, model_, false, tables_);
  FieldsManager& fields = *fe.GetFieldsManager();
  for (const char* name : {"Var4_1", "Var4_2", "Var9_3", "Var9_4"})
    EXPECT_NE(fields.FindVariable(name, 1), nullptr) << name;
  EXPECT_EQ(fields.FindVariable("Var4_2", 1)->Quantity(), 58);
  const Table* renamed = fields.FindTable("T12", 1);
  ASSERT_NE(renamed, nullptr);
  // Other senders look a table up by its imported id, so the map has to lead to the host's own
  // table, here the one stored under the name without commas.
  EXPECT_EQ(tables_.at(4), renamed);
  EXPECT_TRUE(model_.tables.empty());

  // The codes lie on both sides of each step: 0 and 55 move up by one, 56 and 87 by two, and 88
  // and -2 are out of range and give 0. Quantity 56 of the tables above therefore arrived as 58.
  const std::pair<int, int> codes[] = {{0, 1}, {55, 56}, {56, 58}, {87, 89}, {88, 0}, {-2, 0}};
  for (const auto& c : codes) EXPECT_EQ(QuantityToVornVariableType(c.first), c.second);
  // A table whose values take their property's quantity waits for it.
  EXPECT_EQ(QuantityToVornVariableType(TableRecord::kPropertyQuantity),
            FieldVariable::kQuantityOfItsProperty);
}

TEST_F(SendFemTest, AxisymmetricModelDropsTheOtherCollectorsOnce) {
  model_.elements.AddElement(kQuad4Axi, 1, PropertyBag(), {1, 2, 3, 4}, 0, 0);
  PropertyBag other;
  // The extra property sets element 3 apart from element 2, so that they do not share a collector
  // and the single warning below stands for more than one dropped collector.
  other.SetInt("x", 1);
  model_.elements.AddElement(kTet4, 2, PropertyBag(), {1, 2, 3, 4}, 0, 0);
  model_.elements.AddElement(kTet4, 3, other, {1, 2, 3, 4}, 0, 0);
  model_.elements.IndexElementIds();
  FeModel& fe = Model();
  LogCapture log;
  SendElements(fe, model_, false, tables_);
  EXPECT_EQ(fe.GetElementManager()->NumElements(), 1);
  // The dropped elements must be marked, because selections are filtered by that mark. Without it
  // a region or load could name an element the host never received.
  EXPECT_TRUE(model_.elements.IsSkipped(2));
  EXPECT_TRUE(model_.elements.IsSkipped(3));
  EXPECT_FALSE(model_.elements.IsSkipped(1));
  EXPECT_TRUE(model_.elements.Collectors().empty());
  EXPECT_TRUE(model_.elements.HasElement(2));  // the index outlives the collectors
  EXPECT_EQ(log.Text(),
            "Warning: Model contains axisymmetric elements.  All other element types will be "
            "ignored\n");
}

// Sections 3 and 4 are defined. A beam of one undefined section comes without
// a section, with a warning naming the file, the collector and the section,
// and counts as left out.
TEST_F(SendFemTest, BeamSectionsBecomeASectionReference) {
  // Beam ids run from 1 in the order of the cases. A defined fore section gives a reference, which
  // is tapered if the aft section is set and differs: 3 with 0 is uniform, 3 with 4 is tapered.
  // Without a fore section, as in 0 with 4, the beam has no reference and causes no warning.
  struct Case {
    int fore, aft;
    bool hasRef, tapered;
  } cases[] = {{3, 3, true, false}, {3, 0, true, false}, {3, 4, true, true},
               {0, 4, false, false}, {5, 5, false, false}, {6, 0, false, false}};
  for (int id : {3, 4}) model_.sections.insert(SectionRecord(id, "s" + std::to_string(id)));
  int id = 1;
  for (const Case& c : cases)
    model_.elements.AddElement(kBeam, id++, PropertyBag(), {1, 2}, c.fore, c.aft);
  // The warnings take the file name from the process-wide option map. It is removed right after
  // the send, since later tests expect messages that say "model" where the name would stand.
  Brenn::OptionMap::Instance().SetString(kImportFileOption, "beams.unv");
  FeModel& fe = Model();
  LogCapture log;
  SendElements(fe, model_, false, tables_);
  Brenn::OptionMap::Instance().Remove(kImportFileOption);
  ElementManager& elements = *fe.GetElementManager();
  // The beams without a section share one collector.
  ASSERT_EQ(elements.NumCollectors(), 4);
  // Cases 0 to 2 have a collector each, and index 3 is the shared collector of the last three
  // beams. It matches cases[3], the first without a reference, so the index can serve both arrays
  // up to here.
  for (int i = 0; i < 4; ++i) {
    const Attributes& b = elements.Collector(i).Container()->Attribs();
    ASSERT_EQ(b.Has("section"), cases[i].hasRef) << i;
    if (!cases[i].hasRef) continue;
    EXPECT_EQ(b.GetSectionRef("section").ForeSectionId(), cases[i].fore);
    EXPECT_EQ(b.GetSectionRef("section").AftSectionId(), cases[i].aft);
    EXPECT_EQ(b.GetSectionRef("section").IsTapered(), cases[i].tapered) << i;
  }
  EXPECT_EQ(elements.Collector(0).FamilyName(), "BEAM");
  EXPECT_EQ(elements.Collector(0).Container()->Name(), "Beam");
  EXPECT_EQ(log.Text(),
            "Warning: beams.unv: the element collector of Beam elements 5 to 5 names the beam "
            "section 5, which is not defined; its 1 beams are imported without a section\n"
            "Warning: beams.unv: the element collector of Beam elements 6 to 6 names the beam "
            "section 6, which is not defined; its 1 beams are imported without a section\n");
  // Beams 5 and 6 are counted because they name an undefined section. Beam 4 names no fore section
  // and is not counted.
  EXPECT_EQ(model_.leftOut, 2);
}

// A tapered beam needs both of its sections: the send stops before anything is
// made, naming the section and the collector.
TEST_F(SendFemTest, ATaperedBeamWithAnUndefinedSectionStopsTheSend) {
  // The fore section 3 exists and the aft section 9 does not. On a uniform beam an undefined
  // section costs a warning; here the whole send returns 1.
  model_.sections.insert(SectionRecord(3, "s3"));
  model_.elements.AddElement(kBeam, 7, PropertyBag(), {1, 2}, 3, 9);
  Brenn::OptionMap::Instance().SetString(kImportFileOption, "tapered.unv");
  FeModel& fe = Model();
  LogCapture log;
  EXPECT_EQ(SendModel(fe, model_), 1);
  Brenn::OptionMap::Instance().Remove(kImportFileOption);
  EXPECT_EQ(log.Text(),
            "\nError sending tapered.unv to Vorn: Invalid section id \"9\" of the element "
            "collector of Beam elements 7 to 7\n\n");
  // No part may exist after the refusal, so the sections have to be checked before the FEM is
  // created.
  EXPECT_EQ(CreatedFem(), nullptr);
}

TEST_F(SendFemTest, MaterialsGetADefaultDensityAndUnknownTypesAreSkipped) {
  // A null densityName leaves the density out. The specific heat is set here so that its warning
  // concerns just the materials built by hand below.
  auto add = [&](int id, int type, const char* densityName, double density) {
    MaterialRecord material(id, "m" + std::to_string(id));
    material.SetType(type);
    if (densityName) material.GetProperties().SetDouble(densityName, density);
    material.GetProperties().SetDouble("Specific Heat", 900);
    model_.materials.insert(material);
  };
  // A density of zero or less is replaced by 1, as for m1 with 0 and m4 with -1. m4 is a fluid and
  // has its density under "MassDensity", without the space. m5 has no density at all and gets a
  // warning instead of a default.
  add(1, 1, "Mass Density", 0);
  add(2, 2, "Mass Density", 7800);
  add(3, 5, "Mass Density", 7800);
  add(4, 4, "MassDensity", -1);
  add(5, 3, nullptr, 0);
  MaterialRecord tabular(6, "m6");
  tabular.SetType(1);
  // m6 has a zero density and also a table reference under the same name. The reference counts as
  // a density, so neither the default nor its warning applies.
  tabular.GetProperties().SetDouble("Mass Density", 0);
  tabular.GetProperties().SetReference("Mass Density", 1, PropertyBag::kTableRef);
  tabular.GetProperties().SetXYTable("k(T)", {{0, 1}, {100, 2}});
  model_.materials.insert(tabular);
  // A material of a known type without a specific heat is named; one of an
  // unknown type, which is not sent, is not.
  MaterialRecord bare(7, "m7");
  bare.SetType(1);
  bare.GetProperties().SetDouble("Mass Density", 2700);
  model_.materials.insert(bare);
  MaterialRecord strange(8, "m8");
  strange.SetType(5);
  strange.GetProperties().SetDouble("Mass Density", 2700);
  model_.materials.insert(strange);

  FeModel& fe = Model();
  LogCapture log;
  SendMaterials(fe, model_, false, tables_);
  MaterialManager& materials = *fe.GetMaterialManager();
  // Eight records less the unknown types m3 and m8 make six. From the third on, positions no
  // longer follow the ids: At(2) is m4, At(3) is m5 and At(4) is m6, whose curve is its one table
  // attribute.
  ASSERT_EQ(materials.Size(), 6);
  EXPECT_EQ(materials.At(0).TypeName(), "IsotropicMaterial");
  EXPECT_EQ(materials.At(0).Attribs().GetD("Mass Density"), 1.0);
  EXPECT_EQ(materials.At(1).Attribs().GetD("Mass Density"), 7800.0);
  EXPECT_EQ(materials.At(2).TypeName(), "FluidMaterial");
  EXPECT_EQ(materials.At(2).Attribs().GetD("MassDensity"), 1.0);
  EXPECT_FALSE(materials.At(3).Attribs().Has("Mass Density"));
  EXPECT_EQ(materials.At(4).TableAttribs().Size(), 1);
  EXPECT_EQ(log.Text(),
            "Warning: Material m1 has been assigned a default density of 1\n"
            "\nWarning: Material m3 has unknown type\n"
            "Warning: Material m4 has been assigned a default density of 1\n"
            "Warning: Material m5 has no density; it is imported without one\n"
            "Warning: Material 6 \"m6\" has no Specific Heat; it is imported without one\n"
            "Warning: Material 7 \"m7\" has no Specific Heat; it is imported without one\n"
            "\nWarning: Material m8 has unknown type\n");
}

TEST_F(SendFemTest, PrimitivesPickMeshKindAndElementTypeByKeyword) {
  // The tuples give the primitive's type, the expected container name and the expected element
  // family. The ids follow the same order, so collector i belongs to cases[i] and is named after
  // primitive i + 1.
  const std::tuple<int, const char*, const char*> cases[] = {{12, "Shell", "Tri3 Thin Shell"},
                                                             {14, "Solid", "Hex8"},
                                                             {1, "Shell", "Quad4 Thin Shell"},
                                                             {15, "Solid", "Hex8"}};
  int id = 1;
  for (const auto& c : cases) {
    PrimitiveRecord primitive(id, "p" + std::to_string(id));
    primitive.SetType(std::get<0>(c));
    // The two property bags go to different places: the first to the attributes of the mesh, the
    // second to those of the container. Mixing them up would fail the two Has checks below.
    primitive.GetProperties().SetDouble("length", 2.0);
    primitive.GetProperties2().SetInt("radiation type", 1);
    model_.primitives.insert(primitive);
    ++id;
  }
  FeModel& fe = Model();
  SendPrimitives(fe, model_, false);
  ElementManager& elements = *fe.GetElementManager();
  ASSERT_EQ(elements.NumCollectors(), 4);
  for (int i = 0; i < 4; ++i) {
    const ElementCollectorData& collector = elements.Collector(i);
    EXPECT_EQ(collector.Container()->Name(), std::get<1>(cases[i])) << i;
    EXPECT_EQ(collector.FamilyName(), std::get<2>(cases[i])) << i;
    EXPECT_EQ(collector.Name(), "p" + std::to_string(i + 1));
    EXPECT_TRUE(collector.MeshAttribs().Has("length"));
    EXPECT_TRUE(collector.Container()->Attribs().Has("radiation type"));
  }
  EXPECT_EQ(elements.Collector(0).MeshCollectorName(), "Polygon Primitive");
  EXPECT_TRUE(model_.primitives.empty());
}

TEST_F(SendFemTest, CoordinateSystemTypesOutsideOneAndTwoAreSentAsZero) {
  for (int type : {1, 2, 3}) {
    // The id equals the type, so a result can be fetched by the type it started with. Type 3
    // arrives as 0: the system is still sent and only its type changes.
    CoordSysRecord csys(type);
    csys.SetType(type);
    csys.SetOrigin({1, 2, 3});
    model_.coordSystems.insert(csys);
  }
  FeModel& fe = Model();
  SendCoordSystems(fe, model_, false);
  CsysManager& csys = *fe.GetCsysManager();
  EXPECT_EQ(csys.Get(1).Type(), 1);
  EXPECT_EQ(csys.Get(2).Type(), 2);
  EXPECT_EQ(csys.Get(3).Type(), 0);
}

TEST_F(SendFemTest, RegionsAreResolvedAndMappedAndElementDataIsStored) {
  // The region selects by element id, and ids missing from the store are filtered out, so element
  // 5 has to be added and indexed before the region is sent.
  model_.elements.AddElement(kTri3, 5, PropertyBag(), {1, 2, 3}, 0, 0);
  model_.elements.IndexElementIds();
  RegionRecord region(7, "r");
  Brenn::CJEXSelection selection(3, 0);
  selection.AddIds(3, {5});
  region.SetSelection(selection);
  model_.regions.insert(region);
  model_.elementData[5].SetDouble("Thickness", 2.0);
  model_.elementData[6];  // an empty bag erases rather than stores

  FeModel& fe = Model();
  RegionMap regions;
  SendRegions(fe, model_, false, regions);
  SendElements(fe, model_, false, tables_);
  EXPECT_EQ(fe.GetRegionManager()->Size(), 1);
  // The map leads from the imported region id to the host region's identity. Copying attributes
  // needs it, since a region reference whose map is missing is dropped.
  ASSERT_EQ(regions.count(7), 1u);
  EXPECT_TRUE(regions[7].IsSet());
  EXPECT_EQ(model_.regions.size(), 1u);  // never emptied
  EXPECT_TRUE(fe.GetElementManager()->GetEADManager().HasEAD(5));
  EXPECT_FALSE(fe.GetElementManager()->GetEADManager().HasEAD(6));
}

// Feeds a whole model through the transfer: three nodes and one triangle. The collector has a name
// of its own, "shells", so that a test can look for it in the host's mesh.
class SendModelTest : public ImportHostTest {
 protected:
  void SetUp() override {
    model_.nodes.insert(NodeRecord(1, 0, 0, 0));
    model_.nodes.insert(NodeRecord(2, 1, 0, 0));
    model_.nodes.insert(NodeRecord(3, 1, 1, 0));
    model_.elements.AddElement(kTri3, "shells", 1, PropertyBag(), {1, 2, 3}, 0, 0);
  }
  // An option that cannot be read and one reset to zero both count as not stamped.
  static bool Stamped(const char* option) {
    std::int64_t time = 0;
    return Brenn::OptionMap::Instance().GetTime(option, time) && time > 0;
  }
  // The option map outlives a single test, so the stamps of an earlier transfer would otherwise
  // pass for those of this one.
  static void ClearStamps() {
    Brenn::OptionMap::Instance().SetTime("feStartT", 0);
    Brenn::OptionMap::Instance().SetTime("feEndT", 0);
  }

  HostModel model_;
};

TEST_F(SendModelTest, CommitsTheFiniteElementPartAndStampsTheTimes) {
  ClearStamps();
  FeModel& fe = Model();
  fe.SetMode(FeModel::kModeCreateFem);
  LogCapture log;
  ASSERT_EQ(SendModel(fe, model_), 0);
  EXPECT_EQ(log.Text(), "");
  const standin::FemData* fem = CreatedFem();
  ASSERT_NE(fem, nullptr);
  // Finding the collector name from SetUp shows that the mesh was written, not just that an empty
  // part was created.
  EXPECT_NE(host_.Query().MeshText(fem->key).find("shells"), std::string::npos);
  EXPECT_TRUE(Stamped("feStartT"));
  EXPECT_TRUE(Stamped("feEndT"));
  // A successful send uses the model up: its nodes and elements are gone afterwards, so whatever
  // is needed from them must be read before.
  EXPECT_TRUE(model_.nodes.empty());
  EXPECT_EQ(model_.elements.NumElements(), 0);
}

// A file in kelvin sends its values on the absolute scale; the system then has its
// own scale again for the commands that follow in the session (a radiation export
// converts its reference temperature through system 0).
TEST_F(SendModelTest, TheFilesTemperatureScaleEndsWithTheSend) {
  // System 0 counts as absolute while this file is sent. The unit table is shared by the whole
  // process, so the setting has to be undone at the end, or later conversions from system 0 would
  // treat relative temperatures as absolute.
  model_.unitSystem = 0;
  model_.absoluteTemperature = 1;
  FeModel& fe = Model();
  fe.SetMode(FeModel::kModeCreateFem);
  LogCapture log;
  ASSERT_EQ(SendModel(fe, model_), 0) << log.Text();
  EXPECT_TRUE(Brenn::UnitSystemTable::IsRelativeTemperature(0));
}

TEST_F(SendModelTest, AxisymmetricElementsChooseTheAxisymmetricAnalysis) {
  // The plain triangle from SetUp is still in the model, so the warning about ignored element
  // types is expected as well.
  model_.elements.AddElement(kTri3Axi, "axi", 2, PropertyBag(), {1, 2, 3}, 0, 0);
  // Both the solver and the analysis asked for here are replaced, as the created part shows below.
  FeModel& fe = Model("VORN SKARN THERMAL", "Thermal");
  fe.SetMode(FeModel::kModeCreateFem);
  LogCapture log;
  ASSERT_EQ(SendModel(fe, model_), 0);
  EXPECT_EQ(CreatedFem()->solver, "VORN THERMAL / FLOW");
  EXPECT_EQ(CreatedFem()->analysis, "Axisymmetric Thermal");
  EXPECT_NE(log.Text().find("All other element types will be ignored"), std::string::npos);
}

// A model of more primitives than one import may send is refused before anything
// reaches the host.
TEST_F(SendModelTest, TooManyPrimitivesAreRefusedBeforeTheSend) {
  // Goes one past the limit, to 100001. The ids ascend, so the end is the right hint and an
  // insertion takes constant time on average, which matters for this many records.
  for (std::size_t id = 1; id <= Brenn::kMaxImportPrimitives + 1; ++id)
    model_.primitives.emplace_hint(model_.primitives.end(), static_cast<int>(id), "p");
  FeModel& fe = Model();
  fe.SetMode(FeModel::kModeCreateFem);
  LogCapture log;
  EXPECT_EQ(SendModel(fe, model_), 1);
  EXPECT_EQ(log.Text(),
            "\nError: the model holds 100001 radiation primitives, more than the 100000 "
            "that one import may send to Vorn; nothing was sent\n\n");
  EXPECT_EQ(CreatedFem(), nullptr);
}

TEST_F(SendModelTest, FailedCommitGivesOneWithoutTheEndStamp) {
  ClearStamps();
  // In read mode the commit fails, and the message carries no reason. The start stamp is written
  // before the outcome is known and stays; the end stamp is written for a completed transfer, so
  // its absence tells the two apart.
  FeModel& fe = Model("VORN THERMAL / FLOW", "Thermal", FeModel::kModeRead);
  LogCapture log;
  EXPECT_EQ(SendModel(fe, model_), 1);
  EXPECT_EQ(log.Text(), "\nError sending model to Vorn\n\n");
  EXPECT_TRUE(Stamped("feStartT"));
  EXPECT_FALSE(Stamped("feEndT"));
}

TEST_F(SendModelTest, ExceptionsEndTheTransferWithTheirText) {
  // An empty solver name makes the transfer throw, and the text of the exception is appended to
  // the message.
  FeModel& fe = Model("", "Thermal");
  fe.SetMode(FeModel::kModeCreateFem);
  LogCapture log;
  EXPECT_EQ(SendModel(fe, model_), 1);
  EXPECT_EQ(log.Text(), "\nError sending model to Vorn:  Solver Name is not specified\n\n");

  HostModel bad;  // a vector needs three values: the attribute set refuses two
  MaterialRecord material(1, "m");
  material.SetType(1);
  material.GetProperties().SetDouble("Mass Density", 1);
  material.GetProperties().SetDoubleArray("v", {1, 2}, PropertyBag::kVector);
  bad.materials.insert(material);
  LogCapture log2;
  // Model() replaces the wrapper made above and destroys it, so fe must not be used from here on.
  // This error gives the general upload text, which does not name the vector.
  EXPECT_EQ(SendModel(Model(), bad), 1);
  EXPECT_EQ(log2.Text(),
            "\nError sending model to Vorn: Unexpected error uploading JEX model to Vorn.\n\n");
}

// A commit that stops for want of the DOF set manager never sent the loads and the
// solution: the import is not complete.
TEST_F(SendModelTest, AMissingDofSetManagerIsAFailure) {
  // Makes the host behave as if it had no DOF set manager. The mode stays at the fixture's
  // default, which creates a SIM besides the FEM, because the solution is finished there.
  host_.Inject().Absent("ISim::DofSetManager");
  LogCapture log;
  EXPECT_EQ(SendModel(Model(), model_), 1);
  EXPECT_NE(log.Text().find("\nError sending model to Vorn: the solution could not be finished "
                            "(the DOF sets or the steps were not sent)\n"),
            std::string::npos)
      << log.Text();
}

// Modeling objects of several collections with the same id: the first in the
// sending order keeps it (so references to it stay right), a later one moves above
// the largest id, and no other object's id changes.
TEST_F(SendModelTest, ModelingObjectsOfSeveralCollectionsKeepDistinctIds) {
  // Id 1 is used twice. "paint" is sent first and keeps it, so "grille" has to move. The largest
  // id in the collections is 5, of "foil", so it gets 6; the next number after its own, 2, would
  // collide with "filter".
  model_.opticals.insert(HostEntity(1, "paint"));
  model_.opticals.insert(HostEntity(5, "foil"));
  model_.headLosses.insert(HostEntity(1, "grille"));
  model_.headLosses.insert(HostEntity(2, "filter"));
  model_.orbits.insert(HostEntity(3, "orbit"));
  LogCapture log;
  FeModel& fe = Model();
  // The model's records are kept, so that the head losses can be examined after the build.
  BuildHostModel(fe, model_, true);
  std::map<std::string, int> ids;
  const SsmoManager& ssmos = *fe.GetSsmoManager();
  for (int i = 0; i < ssmos.Size(); ++i) ids[ssmos.At(i).Name()] = ssmos.At(i).Id();
  EXPECT_EQ(ids, (std::map<std::string, int>{
                     {"paint", 1}, {"foil", 5}, {"grille", 6}, {"filter", 2}, {"orbit", 3}}));
  // The new id is also written back to the model: "grille" now sorts last with 6, which leaves
  // "filter" with 2 as the first head loss.
  EXPECT_EQ(model_.headLosses.begin()->GetId(), 2);
  EXPECT_NE(log.Text().find("Warning: modeling object grille has id 1, which another modeling "
                            "object holds; it is sent with id 6, and references by id 1 still name "
                            "the other object\n"),
            std::string::npos)
      << log.Text();
}

TEST_F(SendModelTest, UnitSystemOfTheModelIsTheConvertersSource) {
  // The converter is one instance for the process and takes its source from the model: system 6,
  // with temperatures relative because the absolute flag is 0. A source left over from another
  // model would scale the values wrongly.
  model_.unitSystem = 6;
  model_.absoluteTemperature = 0;
  FeModel& fe = Model();
  BuildHostModel(fe, model_, true);
  EXPECT_EQ(Brenn::UnitsConverter::Get().GetSourceSystem(), 6);
  EXPECT_TRUE(Brenn::UnitsConverter::Get().IsSourceRelativeTemperature());
  EXPECT_EQ(fe.GetNodeManager()->NumNodes(), 3);
  EXPECT_EQ(model_.nodes.size(), 3u);           // kept
  EXPECT_EQ(model_.elements.NumElements(), 0);  // the store is always cleared
}

}  // namespace
}  // namespace BrennVorn
