// The last blocks of the load conversion: reports, generic records, fluids,
// axisymmetric groups, radiation switches, merge sets.
#include <gtest/gtest.h>

#include "ConvertSupport.h"

using namespace BrennVorn;
using namespace ConvertTest;

namespace {

using UnvConvertRemaining = LoadConversionTest;

// These tests fill the fixture's source model with a few records, or seed the host model directly,
// then call Run and look up the converted entities by id. Each case leaves unrelated record types
// empty, so collection sizes and ids can be checked exactly. What matters here is how ids are
// handed out, which collection a record lands in, and what is written when a value or reference
// has no match.
TEST_F(UnvConvertRemaining, ReportsShareOneIdSequence) {
  Brenn::CJEXGroupReport group(3, "group");
  group.SetInteger(2, 1);
  unv_.groupReports = {group};
  Brenn::CJEXPrintout all(3, "all");
  all.SetInteger(0, 4);
  all.SetInteger(1, 1);
  Brenn::CJEXPrintout none(5, "none");
  none.SetInteger(0, 12);
  unv_.printouts = {all, none};
  unv_.elements = {Element(9, 91, 0, 0, {1, 2, 3}), Element(2, 91, 0, 0, {1, 2, 3})};
  Run();

  // The group report and the first printout both carry id 3. The group keeps 3, the printout moves
  // to 4, and the printout numbered 5 is found at 5.
  const HostEntity& g = ById(model_.reports, 3);
  EXPECT_EQ(g.GetNeutralName(), "Report per Region");
  EXPECT_TRUE(g.Properties().Bools().at("Heat Load"));
  const HostEntity& p = ById(model_.reports, 4);
  EXPECT_EQ(p.GetNeutralName(), "Report per Element");
  EXPECT_TRUE(p.Properties().Bools().at("Heat Load"));
  // The elements were added as 9 then 2, so this also pins ascending order in the selection.
  EXPECT_EQ(p.Selections().at(0).GetIds(3), (std::vector<int>{2, 9}));
  EXPECT_TRUE(ById(model_.reports, 5).Properties().Bools().empty());
}

TEST_F(UnvConvertRemaining, GenericFlowRecordsBecomeFluidsOrGenericEntities) {
  // The two names differ only in case. The reference below must resolve to id 7, so the upper-case
  // spelling is the one that matches, although the record's subtype is lower case.
  model_.materials.insert(MaterialRecord(3, "herschel_bulkley"));
  model_.materials.insert(MaterialRecord(7, "HERSCHEL_BULKLEY"));
  Brenn::CJEXGenericFlow fluid(1, "fluid");
  fluid.SetTypeKeyword("non_newtonian_fluid");
  fluid.SetSubtypeKeyword("herschel_bulkley");
  fluid.SetDouble(0, 2.0);
  Brenn::CJEXGenericFlow other(2, "other");
  other.SetTypeKeyword("non_newtonian_fluid");
  other.SetSubtypeKeyword("Bingham");
  unv_.genericFlows = {fluid, other};
  Run();

  ASSERT_EQ(model_.nonNewtonianFluids.size(), 1u);
  const PropertyBag& f = model_.nonNewtonianFluids.begin()->Properties();
  EXPECT_EQ(Int(f, "Type"), 1);
  EXPECT_DOUBLE_EQ(Double(f, "Yield Stress"), 2.0);
  EXPECT_EQ(Ref(f, "Fluid Material").id, 7);
  const HostEntity& g = ById(model_.genericEntities, 2);
  // Same type keyword as the first record, but this subtype yields a generic entity that keeps
  // both keywords as strings.
  EXPECT_EQ(g.Properties().Strings().at("Type"), "non_newtonian_fluid");
  EXPECT_EQ(g.Properties().Strings().at("Subtype"), "Bingham");
  EXPECT_EQ(Int(g.Properties(), "Select Set 1"), -1);
  // Both records are tracked under key 209 with their own ids, even though they end in different
  // collections.
  EXPECT_EQ(ids_.at({209, 1}), 1);
  EXPECT_EQ(ids_.at({209, 2}), 2);
}

TEST_F(UnvConvertRemaining, AxisymmetricShellsGetAGroupAndAnEntity) {
  // Added out of order on purpose: the group must list 5 before 12.
  model_.elements.AddAxiShellId(12);
  model_.elements.AddAxiShellId(5);
  Run();
  ASSERT_EQ(model_.groups.size(), 1u);
  EXPECT_EQ(model_.groups.begin()->GetName(), "Axi_Shells");
  EXPECT_EQ(model_.groups.begin()->ElementIds(), (std::vector<int>{5, 12}));
  ASSERT_EQ(model_.genericEntities.size(), 1u);
  const HostEntity& e = *model_.genericEntities.begin();
  EXPECT_EQ(e.GetName(), "Converted_Axi_Shells");
  EXPECT_EQ(Ref(e.Properties(), "Select Set 1").kind, PropertyBag::kElementSetRef2);
}

TEST_F(UnvConvertRemaining, SwitchesMergeSetsAndPeriodicity) {
  Brenn::CJEXElementRadiationSwitch radiationSwitch(1, "sw");
  radiationSwitch.SetInteger(0, 7);
  unv_.elementRadiationSwitches = {radiationSwitch};
  Brenn::CJEXMergeSet merge(1, "merge");
  merge.SetSelection(0, Brenn::CJEXSelection(5, 4));
  unv_.mergeSets = {merge};
  Brenn::CJEXPeriodicity periodicity(1, "per");
  periodicity.SetInteger(0, 2);
  periodicity.SetInteger(1, 1);
  periodicity.SetReference(0, 42);  // no such rotating frame
  unv_.periodicities = {periodicity};
  Run();
  EXPECT_EQ(Int(ById(model_.advancedDeactivationSets, 1).Properties(), "Radiation Option"), 0);
  const PropertyBag& m = model_.genericEntities.begin()->Properties();
  EXPECT_EQ(m.Strings().at("Text Input"), "#REV1");
  EXPECT_EQ(Int(m, "Card Number"), 7);
  const HostEntity& p = ById(model_.periodicities, 1);
  EXPECT_EQ(p.GetNeutralName(), "Rotational Periodicity Element");
  // An unresolved frame reference doesn't drop the periodicity; the entity is still created, with
  // six zeros for its axis.
  EXPECT_EQ(p.Properties().DoubleArrays().at("Revolve Axis").values, std::vector<double>(6, 0.0));
}

}  // namespace
