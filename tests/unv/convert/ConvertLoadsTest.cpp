// The load conversion: tables from tabular data and fan curves, selection
// translation and group resolution, thermal loads, constraints and convections.
#include <gtest/gtest.h>

#include "ConvertSupport.h"
#include "import_model/model/TypedEntities.h"
#include "tests/unv/reader/UnvTestSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;
using Brenn::CJEXSelection;

namespace {

// Adds a builder for thermal boundary conditions to the shared fixture. Some tests run the whole
// load conversion through Run(), others call ConvertSelection, ConvertGroup or ConvertFem directly
// on converter_, whose state lasts for the length of one test.
class UnvConvertLoads : public LoadConversionTest {
 protected:
  // A thermal boundary condition of kind k on elements 1 and 2.
  Brenn::CJEXThermalBc ThermalBc(int id, int k, int form, double value) {
    Brenn::CJEXThermalBc bc(id, "bc" + std::to_string(id));
    bc.SetInteger(0, k);
    // Form 1 takes the value in double 0 as a constant; form 2 takes a table through reference 0,
    // with an optional multiplier in double 1.
    bc.SetInteger(2, form);
    bc.SetDouble(0, value);
    CJEXSelection sel(3, 0);
    sel.AddIds(3, {1, 2});
    bc.SetSelection(0, sel);
    return bc;
  }
};

TEST_F(UnvConvertLoads, TablesShareOneIdSequenceAndStepTablesHoldTheirValue) {
  // Table 4 already exists, so new tables start at 5. Fan curves go on counting where the tabular
  // data stopped, which gives the curve 7.
  model_.tables.insert(TableRecord(4, "existing"));
  Brenn::CJEXTabularData step(1, "step");
  step.SetInteger(2, 2);
  step.AddPoint(0, 5);
  step.AddPoint(10, 7);
  step.AddPoint(20, 9);
  Brenn::CJEXTabularData skipped(2, "skipped");
  // Integer 0 set to 2 keeps this record out of the model. It uses up no id, so "plain" still gets
  // 6, and looking it up later yields 0.
  skipped.SetInteger(0, 2);
  Brenn::CJEXTabularData plain(3, "plain");
  plain.SetInteger(3, 3);  // temperature -> quantity 2
  plain.AddPoint(1, 2);
  Brenn::CJEXFanCurve fan(1, "fan");
  fan.AddPoint(0.1, 50);
  unv_.tabularData = {step, skipped, plain};
  unv_.fanCurves = {fan};
  Run();

  const TableRecord& s = ById(model_.tables, 5);
  EXPECT_EQ(s.GetName(), "step");
  std::vector<double> xs;
  std::vector<double> ys;
  for (const auto& row : s.IndependentValues()) xs.push_back(row.at(0));
  for (const auto& row : s.DependentValues()) ys.push_back(row.at(0));
  // Between two steps a point is added just before the jump: at 9.9999 the value is still 5, at 10
  // it is 7. The comparison is exact, so the expected x is written as the computation and not as a
  // rounded literal.
  EXPECT_EQ(xs, (std::vector<double>{0, 10 - 10 / 100000.0, 10, 20 - 10 / 100000.0, 20}));
  EXPECT_EQ(ys, (std::vector<double>{5, 5, 7, 7, 9}));
  EXPECT_EQ(ById(model_.tables, 6).GetName(), "plain");
  EXPECT_EQ(ById(model_.tables, 6).IndependentQuantities(), (std::vector<int>{2}));
  EXPECT_EQ(ById(model_.tables, 7).GetName(), "fan");
  EXPECT_EQ(converter_.LookupHostId(1, 20), 5);
  EXPECT_EQ(converter_.LookupHostId(2, 20), 0);
  // The fan curve and the step table both have file id 1; the second argument, 205 against 20,
  // keeps them apart.
  EXPECT_EQ(converter_.LookupHostId(1, 205), 7);
}

TEST_F(UnvConvertLoads, SelectionTranslationAndGroupResolution) {
  UnvConverter& c = converter_;
  // Element-side pairs: sides numbered from 0.
  CJEXSelection sides(11, 0);
  sides.AddList(11, {{7, 1}, {8, 4}});
  EXPECT_EQ(c.ConvertSelection(sides, unv_).GetList(11), (Brenn::IdPairList{{7, 0}, {8, 3}}));

  // A reverse side by id: its own selection.
  Brenn::CJEXReverseSide side(9, "rs");
  CJEXSelection onSide(3, 0);
  onSide.AddIds(3, {4, 5});
  side.SetSelection(0, onSide);
  unv_.reverseSides = {side};
  // Kind 5 refers to a reverse side by id. Side 9 exists, so its own element selection comes back;
  // side 10 does not, and that selection keeps kind 5.
  const CJEXSelection viaSide = c.ConvertSelection(CJEXSelection(5, 9), unv_);
  EXPECT_EQ(viaSide.GetKind(), 3);
  EXPECT_EQ(viaSide.GetIds(3), (std::vector<int>{4, 5}));
  EXPECT_EQ(c.ConvertSelection(CJEXSelection(5, 10), unv_).GetKind(), 5);

  // Groups: element lists make "Group_%d"; names find existing groups.
  model_.groups.insert(GroupRecord(3, "Named"));
  // The reverse side is resolved to elements 4 and 5 first. The new group then takes the id after
  // the existing 3, and its name is built from that id.
  EXPECT_EQ(c.ConvertGroup(CJEXSelection(5, 9), model_, unv_), 4);
  EXPECT_EQ(ById(model_.groups, 4).GetName(), "Group_4");
  EXPECT_EQ(ById(model_.groups, 4).ElementIds(), (std::vector<int>{4, 5}));
  // The name decides here, not the id: the result is group 3 although the selection carries 6. An
  // unknown name gives -1.
  EXPECT_EQ(c.ConvertGroup(CJEXSelection(1, 6, "Named"), model_, unv_), 3);
  EXPECT_EQ(c.ConvertGroup(CJEXSelection(1, 6, "Other"), model_, unv_), -1);
  EXPECT_EQ(c.ConvertGroup(CJEXSelection(4, 1), model_, unv_), -1);
}

TEST_F(UnvConvertLoads, NonGeometricSelectionsNameTheirElement) {
  Brenn::CJEXNonGeometricElement record(2, "ng");
  unv_.nonGeometricElements = {record};
  // ConvertFem runs first on the same converter. The record id is 2 but the expected element is 1,
  // so a record id merely passed through would fail.
  converter_.ConvertFem(unv_, model_);
  const CJEXSelection out = converter_.ConvertSelection(CJEXSelection(4, 2), unv_);
  EXPECT_EQ(out.GetKind(), 3);
  EXPECT_EQ(out.GetIds(3), (std::vector<int>{1}));
}

TEST_F(UnvConvertLoads, ThermalBoundaryConditionsByKind) {
  Brenn::CJEXTabularData table(1, "t");
  table.AddPoint(0, 1);
  unv_.tabularData = {table};
  Brenn::CJEXThermalBc constant = ThermalBc(1, 1, 1, 100.0);
  Brenn::CJEXThermalBc tabled = ThermalBc(2, 2, 2, 0.0);
  tabled.SetReference(0, 1);
  tabled.SetDouble(1, 2.5);
  Brenn::CJEXThermalBc noMultiplier = ThermalBc(3, 3, 2, 0.0);
  noMultiplier.SetReference(0, 1);
  Brenn::CJEXThermalBc onReverse = ThermalBc(4, 4, 1, 5.0);
  // No reverse side 77 is in the input, yet the layer settings are expected below, so they must
  // follow from the selection's kind 5 alone.
  onReverse.SetSelection(0, CJEXSelection(5, 77));
  Brenn::CJEXThermalBc current = ThermalBc(5, 8, 1, 3.0);
  Brenn::CJEXThermalBc value = ThermalBc(6, 9, 1, 3.0);
  Brenn::CJEXThermalBc voltage = ThermalBc(7, 10, 1, 12.0);
  Brenn::CJEXThermalBc unknown = ThermalBc(8, 11, 1, 0.0);
  unv_.thermalBcs = {constant, tabled, noMultiplier, onReverse, current, value, voltage, unknown};
  // The capture has to exist before Run(), or the message about the unknown kind would be missed.
  UnvTest::LogCapture log;
  Run();

  const PropertyBag& a = ById(model_.heatLoads, 1).Properties();
  EXPECT_DOUBLE_EQ(Double(a, "Heat Load"), 100.0);
  EXPECT_FALSE(a.HasReference("Heat Load"));
  EXPECT_FALSE(a.Bools().at("Per Element"));
  const PropertyBag& b = ById(model_.heatLoads, 2).Properties();
  EXPECT_EQ(Ref(b, "Heat Load").id, 1);
  EXPECT_EQ(b.TableFactors().at("Heat Load"), (std::vector<double>{2.5}));
  EXPECT_TRUE(b.Bools().at("Per Element"));
  // No multiplier was set on this record, so the table reference stands without a factor.
  EXPECT_TRUE(ById(model_.heatFluxes, 3).Properties().TableFactors().empty());

  const HostEntity& generation = ById(model_.heatGenerations, 4);
  EXPECT_TRUE(generation.Properties().Bools().at("Specify Layer to Apply to"));
  EXPECT_EQ(Int(generation.Properties(), "Apply to"), 2);

  // Kinds 8, 9 and 10 all become Joule heatings; kind 11 adds nothing and is only logged.
  ASSERT_EQ(model_.jouleHeatings.size(), 3u);
  EXPECT_EQ(Int(ById(model_.jouleHeatings, 5).Properties(), "Current"), 1);
  EXPECT_EQ(ById(model_.jouleHeatings, 6).Properties().Ints().count("Current"), 0u);
  EXPECT_EQ(ById(model_.jouleHeatings, 7).GetNeutralName(), "Voltage");
  EXPECT_DOUBLE_EQ(Double(ById(model_.jouleHeatings, 7).Properties(), "Voltage"), 12.0);
  EXPECT_NE(log.Text().find("Unable to map thermal bc bc8 to Vorn\n"), std::string::npos);

  const HostEntity& held = ById(model_.heatLoads, 1);
  EXPECT_EQ(held.Selections().at(0).GetIds(3), (std::vector<int>{1, 2}));
  auto entry = converter_.Registry().find({56, 1});
  ASSERT_NE(entry, converter_.Registry().end());
  // Compares addresses: the registry must point at the entity stored in model_, not at a copy.
  EXPECT_EQ(entry->second, &held);
}

TEST_F(UnvConvertLoads, ConvectionsTakeTheNextLabelWhenTheIdIsUsed) {
  // This condition takes convection id 3. The free convection "law" also has file id 3, so it
  // moves on to 4. The sphere can still be 4, since it goes into a different collection.
  Brenn::CJEXThermalBc convection = ThermalBc(3, 7, 1, 10.0);
  convection.SetInteger(5, 1);
  convection.SetDouble(2, 293.0);
  unv_.thermalBcs = {convection};
  Brenn::CJEXFreeConvection law(3, "law");
  law.SetInteger(0, 12);
  law.SetDouble(3, 1.3);
  Brenn::CJEXFreeConvection sphere(4, "sphere");
  sphere.SetInteger(0, 5);
  // Integer 2 selects the target: 1 makes the sphere a free convection, 0 makes the plate a
  // coupling.
  sphere.SetInteger(2, 1);
  sphere.SetDouble(3, 0.2);
  Brenn::CJEXFreeConvection plate(5, "plate");
  plate.SetInteger(0, 2);
  plate.SetInteger(2, 0);
  plate.SetDouble(3, 1.0);
  Brenn::CJEXFreeConvection unsupported(6, "odd");
  unsupported.SetInteger(0, 13);
  unv_.freeConvections = {law, sphere, plate, unsupported};
  Brenn::CJEXForcedConvection forced(1, "forced");
  forced.SetInteger(0, 4);
  forced.SetDouble(0, 25.0);
  unv_.forcedConvections = {forced};
  UnvTest::LogCapture log;
  Run();

  EXPECT_DOUBLE_EQ(Double(ById(model_.convections, 3).Properties(), "Environment Temperature"),
                   293.0);
  const PropertyBag& lawBag = ById(model_.convections, 4).Properties();
  EXPECT_EQ(Int(lawBag, "Specify"), 2);
  EXPECT_DOUBLE_EQ(Double(lawBag, "Convection Parameter"), 1.3);

  const PropertyBag& s = ById(model_.freeConvections, 4).Properties();
  EXPECT_EQ(Int(s, "Correlation"), 2);
  EXPECT_DOUBLE_EQ(Double(s, "Sphere Diameter"), 0.2);
  // Dimensions of the other shapes are still written, as zero.
  EXPECT_DOUBLE_EQ(Double(s, "Horizontal Plate Width"), 0.0);
  EXPECT_EQ(s.DoubleArrays().at("Axis Orientation").values, (std::vector<double>{0, 0, 0}));
  EXPECT_EQ(Int(s, "Fluid Temperature Type"), 0);

  const HostEntity& coupling = ById(model_.convectionCouplings, 5);
  EXPECT_EQ(coupling.GetNeutralName(), "Free Convection Coupling");
  EXPECT_EQ(coupling.Selections().size(), 2u);
  // Only the uncoupled form carries this property; the sphere above has it with value 0.
  EXPECT_EQ(coupling.Properties().Ints().count("Fluid Temperature Type"), 0u);
  EXPECT_EQ(Int(coupling.Properties(), "Horizontal Plate Characteristic Information"), 1);

  EXPECT_NE(log.Text().find("Warning: Unable to convert free convection odd to Vorn, type not "
                            "supported\n"),
            std::string::npos);

  const HostEntity& f = ById(model_.convectionCouplings, 1);
  EXPECT_EQ(f.GetNeutralName(), "Forced Convection Coupling");
  EXPECT_EQ(Int(f.Properties(), "Type"), 1);
  EXPECT_DOUBLE_EQ(Double(f.Properties(), "Heat Transfer Coefficient"), 25.0);
}

}  // namespace
