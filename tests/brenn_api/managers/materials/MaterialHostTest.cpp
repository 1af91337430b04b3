// Materials loaded from, read from and created in the stand-in host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/materials/ManagersHostTest.h"
#include "support/ExpectException.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"

namespace BrennVorn {
namespace {

using brenn_test::ExpectException;
namespace dims = standin::dims;

// Gives the tests access to the host's material managers. Both getters ask the host for its
// current work part on each call, so a test must build the fem or sim before it calls them.
class MaterialHostTest : public matphys_test::ManagersHostTest {
 protected:
  Trel::Caeapi::CPtr<Trel::Caeapi::IMaterialManager> FemMaterials() {
    return host_.Master()->WorkFem()->MaterialManager();
  }
  Trel::Caeapi::CPtr<Trel::Caeapi::IMaterialManager> SimMaterials() {
    return host_.Master()->WorkSim()->MaterialManager();
  }
  // Lists the records as "id:name" in the order the iterator walks them, so one comparison covers
  // ids, names and sorting.
  std::vector<std::string> IdsAndNames() {
    std::vector<std::string> out;
    for (MaterialIterator it(m_.materials); !it.Done(); ++it) {
      out.push_back(std::to_string(it.Id()) + ":" + it.Name());
    }
    return out;
  }
};

TEST_F(MaterialHostTest, SimulationMaterialsAreNamedApartFromTheFemPartsOnes) {
  auto fem = host_.Build().Fem("/w/a.fem");
  fem.Material(1, "Steel", "IsotropicMaterial");
  auto sim = host_.Build().Sim("/w/a.sim", fem);
  sim.Material(1, "Steel", "IsotropicMaterial");

  EXPECT_EQ(m_.materials.InitializeFromVorn(FemMaterials()), 0);
  // The second load adds to the records of the first. Both materials carry label 1, so the
  // simulation's is renumbered to 2, and its name gets the prefix SIM:: that keeps it apart from
  // the fem part's Steel.
  EXPECT_EQ(m_.materials.InitializeFromVorn(SimMaterials()), 0);
  EXPECT_EQ(IdsAndNames(), (std::vector<std::string>{"1:Steel", "2:SIM::Steel"}));
  EXPECT_TRUE(m_.materials.IsSorted());
  // The lookup goes by host material and not by label: the simulation's Steel still has label 1 in
  // the host but is found as id 2.
  EXPECT_EQ(m_.materials.FindByHostMaterial(SimMaterials()->Material(0)), 2);
  EXPECT_EQ(m_.materials.GetByHostMaterial(FemMaterials()->Material(0)).Name(), "Steel");
  EXPECT_EQ(m_.materials.Get(2).TypeName(), "IsotropicMaterial");
  EXPECT_EQ(m_.materials.Get(2).Record().Tag(), 0);
}

TEST_F(MaterialHostTest, WithoutFemMaterialsTheSimulationNamesStayAndAreSorted) {
  auto fem = host_.Build().Fem("/w/a.fem");
  auto sim = host_.Build().Sim("/w/a.sim", fem);
  sim.Material(5, "Copper", "IsotropicMaterial");
  sim.Material(3, "Water", "FluidMaterial");

  // A fem part without materials loads as success with no records. With no fem materials held, the
  // simulation load leaves its names without the prefix.
  EXPECT_EQ(m_.materials.InitializeFromVorn(FemMaterials()), 0);
  EXPECT_EQ(m_.materials.InitializeFromVorn(SimMaterials()), 0);
  EXPECT_EQ(IdsAndNames(), (std::vector<std::string>{"3:Water", "5:Copper"}));
  // The index is the position after sorting: label 3 was added last but comes first, which puts 5
  // at index 1.
  EXPECT_EQ(m_.materials.Get(5).Index(), 1);
}

TEST_F(MaterialHostTest, DuplicateLabelsAreRenumberedPastTheLargestInLoadOrder) {
  auto fem = host_.Build().Fem("/w/a.fem");
  fem.Material(4, "a", "IsotropicMaterial");
  fem.Material(4, "b", "IsotropicMaterial");
  fem.Material(9, "c", "IsotropicMaterial");
  fem.Material(4, "d", "IsotropicMaterial");
  ASSERT_EQ(m_.materials.InitializeFromVorn(FemMaterials()), 0);
  // The first material labelled 4 keeps its id. The largest label is 9, so the later duplicates
  // become 10 and 11 in load order, "b" before "d".
  EXPECT_EQ(IdsAndNames(), (std::vector<std::string>{"4:a", "9:c", "10:b", "11:d"}));
  // The host keeps its labels; the record still knows its host material.
  EXPECT_EQ(m_.materials.Get(11).HostMaterial()->Label(), 4);
  EXPECT_EQ(m_.materials.FindByHostMaterial(FemMaterials()->Material(1)), 10);
}

TEST_F(MaterialHostTest, ConstantsAreConvertedToModelUnitsAndKeptInTheRecord) {
  // The unit systems are set before the load and the reads, so that values pass through a
  // converter that changes them.
  Brenn::UnitsConverter::Get().SetSystems(9, 1);
  const double factor = Brenn::UnitsConverter::Get().Convert(30, 1.0);
  // With a factor of 1 a converted value would equal the raw one, and the checks below could not
  // tell them apart.
  ASSERT_NE(factor, 1.0);
  auto fem = host_.Build().Fem("/w/a.fem");
  // Unset and Expression act on the property added just before them, here Emissivity and Formula,
  // and both then report kind 0 below. Order is an integer property and serves as one that exists
  // but has no material value.
  fem.Material(1, "Steel", "IsotropicMaterial")
      .MaterialProperty("Length", 2.0, dims::Length())
      .Double("Thickness", 3.0, dims::Length())
      .Double("Emissivity", 0.5)
      .Unset()
      .ScalarField("Scale", 4.0, dims::Length())
      .ScalarField("Formula", 1.0)
      .Expression()
      .MaterialPropertyCurve("Curve", {{10, 1}, {20, 2}, {30, 3}}, dims::Length())
      .Int("Order", 2)
      .Category("PlyMaterial")
      .Flag();
  ASSERT_EQ(m_.materials.InitializeFromVorn(FemMaterials()), 0);
  MaterialIterator steel = m_.materials.Get(1);
  EXPECT_TRUE(steel.IsPlyMaterial());
  EXPECT_TRUE(steel.Record().HostFlag());

  struct Kind {
    const char* name;
    int kind;
  };
  // Kind 1 is a constant, 2 is a table and 0 is neither. A double and a scalar field count as
  // constants just as a material property does, unless they are unset or given by an expression.
  for (const Kind& k : {Kind{"Length", 1}, Kind{"Thickness", 1}, Kind{"Emissivity", 0},
                        Kind{"Scale", 1}, Kind{"Formula", 0}, Kind{"Curve", 2}}) {
    EXPECT_EQ(steel.GetPropertyKind(k.name), k.kind) << k.name;
  }
  EXPECT_DOUBLE_EQ(steel.GetD("Length"), 2.0 * factor);
  EXPECT_DOUBLE_EQ(steel.GetD("Thickness"), 3.0 * factor);
  EXPECT_DOUBLE_EQ(steel.GetD("Scale"), 4.0 * factor);
  // Material-property and double constants are kept, scalar-field ones are not.
  EXPECT_TRUE(steel.Attribs().Has("Length"));
  EXPECT_TRUE(steel.Attribs().Has("Thickness"));
  EXPECT_FALSE(steel.Attribs().Has("Scale"));

  // Tracing starts after the first reads, so an empty call list shows that this second read of
  // Length is answered from the record without asking the host. The value must also not be
  // converted a second time.
  host_.Recorder().TraceCalls(true);
  EXPECT_DOUBLE_EQ(steel.GetD("Length"), 2.0 * factor);
  EXPECT_TRUE(host_.Recorder().Calls("IPropertyTable::Property").empty());

  // These properties are there but hold no constant: one is unset, one is an expression and one is
  // a curve.
  for (const char* name : {"Emissivity", "Formula", "Curve"}) {
    ExpectException([&] { steel.GetD(name); }, "Material property is not constant", name);
  }
  // An integer property fails with the same message as a missing one when it is read as a material
  // value.
  ExpectException([&] { steel.GetD("Order"); }, "Null material property", "Order");
  ExpectException([&] { steel.GetD("Missing"); }, "Null material property", "Missing");
  ExpectException([&] { steel.GetPropertyKind("Order"); }, "Null material property", "Order");
  ExpectException([&] { steel.GetMaterialTable("Length"); }, "Material property is not a table",
                  "Length");
  // PropExists asks just whether the property is there, whatever its type, so Order counts
  // although GetD refuses it.
  EXPECT_TRUE(steel.PropExists("Order"));
  EXPECT_FALSE(steel.PropExists("Missing"));
}

TEST_F(MaterialHostTest, TablesConvertOrdinatesOnlyAndAreKeptAfterTheFirstRead) {
  Brenn::UnitsConverter::Get().SetSystems(9, 1);
  const double factor = Brenn::UnitsConverter::Get().Convert(30, 1.0);
  auto fem = host_.Build().Fem("/w/a.fem");
  auto curveTable = fem.FieldTable("k", {{"Temperature", "Temperature"}}, {{"k", "Length"}},
                                   {{100, 1}, {200, 2}});
  fem.Material(1, "Steel", "IsotropicMaterial")
      .MaterialPropertyCurve("Curve", {{10, 1}, {20, 2}, {30, 3}}, dims::Length())
      .ScalarField("Field", 0.0, dims::Length())
      .AsTable(curveTable);
  ASSERT_EQ(m_.materials.InitializeFromVorn(FemMaterials()), 0);
  MaterialIterator steel = m_.materials.Get(1);

  // The abscissas 10, 20, 30 stay as they are, while the ordinates 1, 2, 3 are multiplied by the
  // length factor.
  const MaterialTable curve = steel.GetMaterialTable("Curve");
  ASSERT_EQ(curve.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(curve[i].x, 10.0 * (i + 1));
    EXPECT_DOUBLE_EQ(curve[i].y, (i + 1) * factor);
  }
  EXPECT_TRUE(steel.TableAttributes().Has("Curve"));
  // A scalar field backed by a table reports itself as a table, though the same kind of field with
  // a plain number is a constant.
  EXPECT_EQ(steel.GetPropertyKind("Field"), Material::kTable);
  const MaterialTable field = steel.GetMaterialTable("Field");
  ASSERT_EQ(field.size(), 2u);
  EXPECT_DOUBLE_EQ(field[1].y, 2.0 * factor);
  // The field's table is converted like the curve, but it is not stored in the record's table
  // list.
  EXPECT_FALSE(steel.TableAttributes().Has("Field"));

  // Tracing begins after the curve was first read, so no property call may appear: the repeat
  // comes from the stored table.
  host_.Recorder().TraceCalls(true);
  EXPECT_EQ(steel.GetMaterialTable("Curve").size(), 3u);
  EXPECT_TRUE(host_.Recorder().Calls("IPropertyTable::Property").empty());
}

TEST_F(MaterialHostTest, TypedGettersOfTheIteratorReadTheHostMaterial) {
  auto fem = host_.Build().Fem("/w/a.fem");
  auto steel = fem.Material(1, "Steel", "IsotropicMaterial");
  auto table = fem.FieldTable("k", {{"Temperature", "Temperature"}}, {{"k", "Unitless"}},
                              {{100, 1}, {200, 2}});
  // AsTable and Inherited change the property added just before them, so Conductivity becomes a
  // table and the second reference is marked as inherited with label 5.
  fem.Material(2, "Alloy", "IsotropicMaterial")
      .Int("Order", 3)
      .Bool("Ply", true)
      .Double("Conductivity", 1.0)
      .AsTable(table)
      .MaterialRef("Base", steel)
      .MaterialRef("Inherited", steel)
      .Inherited(5, steel);
  ASSERT_EQ(m_.materials.InitializeFromVorn(FemMaterials()), 0);
  MaterialIterator alloy = m_.materials.Get(2);
  EXPECT_EQ(alloy.GetI("Order"), 3);
  EXPECT_TRUE(alloy.GetB("Ply"));
  EXPECT_TRUE(alloy.IsTable("Conductivity"));
  EXPECT_EQ(alloy.GetTable("Conductivity").NumRows(), 2);
  // The reference is resolved to the id of the loaded record: Base points at Steel, which has id
  // 1.
  EXPECT_EQ(alloy.GetMaterialId("Base"), 1);
  // An inherited reference is refused even though the material it points at is loaded, and the
  // message names the property.
  ExpectException([&] { alloy.GetMaterialId("Inherited"); },
                  "Invalid element label for inherited material", "Inherited");
  // What the getters read is kept in the record's attributes.
  EXPECT_EQ(alloy.Attribs().GetInteger("Order"), 3);
  // The second argument is a record index, not an id: index 1 is Alloy, whose id is 2.
  EXPECT_TRUE(m_.materials.vornpt("Order", 1));
  EXPECT_FALSE(m_.materials.vornpt("Missing", 1));
}

TEST_F(MaterialHostTest, SendingCreatesEveryMaterialWithItsValues) {
  auto fem = host_.Build().Fem("/w/a.fem");
  // The template supplies the properties a created material starts with. Density is among them
  // with the default 0, while Unknown is not and so cannot be written.
  host_.Build().Template("material", "IsotropicMaterial").Double("Density", 0.0, dims::Density());
  Attributes attributes;
  attributes.SetD("Density", 7.8);
  attributes.SetD("Unknown", 1.0);
  // The name has 40 characters and is cut to 27 plus "_12", which makes 30. Id 12 is added before
  // 3 to show that materials are created in record order.
  m_.materials.Add("IsotropicMaterial", 12, std::string(40, 'n'), attributes, true);
  m_.materials.Add("IsotropicMaterial", 3, "Steel", Attributes(), true);

  ASSERT_EQ(m_.materials.SendToVorn(host_.Master()->WorkFemForWrite()->MaterialManagerForWrite()),
            0);
  const auto created = host_.Query().Materials(fem.Key());
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0]->name, std::string(27, 'n') + "_12");
  EXPECT_EQ(created[0]->label, 12);
  EXPECT_EQ(created[1]->name, "Steel");
  EXPECT_EQ(created[1]->label, 3);
  ASSERT_NE(host_.Query().Prop(created[0]->key, "Density"), nullptr);
  EXPECT_DOUBLE_EQ(host_.Query().Prop(created[0]->key, "Density")->number, 7.8);
  // Steel was added without attributes, so its Density keeps the template's 0.
  EXPECT_DOUBLE_EQ(host_.Query().Prop(created[1]->key, "Density")->number, 0.0);
  // The value for Unknown is skipped and recorded once; it does not make the send fail.
  EXPECT_EQ(host_.Recorder().Of(standin::Channel::SkippedWrite).size(), 1u);
  // The records now stand for the created materials.
  EXPECT_EQ(m_.materials.Get(3).HostMaterial()->Label(), 3);
  EXPECT_EQ(m_.materials.FindByHostMaterial(FemMaterials()->Material(1)), 3);
}

TEST_F(MaterialHostTest, ASendTheHostRefusesIsReportedAndKeepsWhatWasCreated) {
  host_.Build().Fem("/w/a.fem");
  auto write = host_.Master()->WorkFemForWrite()->MaterialManagerForWrite();

  // No records: the host manager is not touched.
  host_.Recorder().TraceCalls(true);
  EXPECT_EQ(m_.materials.SendToVorn(write), 0);
  EXPECT_TRUE(host_.Recorder().Calls("IMaterialManager").empty());

  m_.materials.Add("IsotropicMaterial", 1, "a", Attributes(), true);
  m_.materials.Add("IsotropicMaterial", 2, "b", Attributes(), true);
  // The refusal hits the second creation. The send then reports -1, but the first material is not
  // taken back, so one remains in the host.
  host_.Inject().Refuse("IMaterialManager::CreateMaterial").Nth(2);
  EXPECT_EQ(m_.materials.SendToVorn(write), -1);
  EXPECT_EQ(host_.Query().Created("Material").size(), 1u);

  // Here the host withholds the writable property table instead, and the send fails in the same
  // way.
  host_.Inject().Absent("IMaterial::PropertyTableForWrite");
  EXPECT_EQ(m_.materials.SendToVorn(write), -1);
}

}  // namespace
}  // namespace BrennVorn
