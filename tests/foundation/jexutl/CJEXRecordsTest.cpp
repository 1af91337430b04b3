/*
 * Checks the record types that hold indexed lists of values: default contents, resizing, index
 * checks, ordering by id, and independent copies. An entity carries integers, doubles, selections
 * and references; a control carries only integers and doubles; a parameter has fixed fields with
 * limited text widths. Slots exist only after Resize, so the tests size a record before they set
 * or read anything in it. One helper checks the full text of range failures for both list-holding
 * types.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <stdexcept>
#include <string>

#include "foundation/jexutl/CJEXEntity.h"
#include "foundation/jexutl/CJEXFESControl.h"
#include "foundation/jexutl/CJEXParameter.h"

namespace Brenn {
namespace {

// Expects the call to fail with the record's source and the broken condition.
template <typename Call>
void ExpectRangeFailure(Call call, const std::string& source, const std::string& list) {
  // Only std::out_of_range is caught, so any other exception leaves the helper and fails the test.
  // The call arrives as a callable so that it runs inside this try.
  try {
    call();
    ADD_FAILURE() << "no failure for " << list;
  } catch (const std::out_of_range& e) {
    // The whole message is compared, so rewording the condition or renaming a list breaks these
    // tests. For the entity's integers it ends in "index < (int)pimpl_->m_integers.size()".
    EXPECT_EQ(std::string(e.what()),
              source + ": index >= 0 && index < (int)pimpl_->" + list + ".size()");
  }
}

TEST(CJEXEntityTest, NewRecordAndResize) {
  CJEXEntity entity(7);
  EXPECT_EQ(entity.GetId(), 7);
  EXPECT_EQ(entity.GetType(), 241);
  EXPECT_EQ(entity.GetName(), "");
  EXPECT_EQ(entity.IntegerCount() + entity.DoubleCount() + entity.SelectionCount() +
                entity.ReferenceCount(),
            0);

  // The counts are given in the order integers, doubles, selections, references.
  entity.Resize(7, 3, 1, 2);
  EXPECT_EQ(entity.IntegerCount(), 7);
  EXPECT_EQ(entity.DoubleCount(), 3);
  EXPECT_EQ(entity.SelectionCount(), 1);
  EXPECT_EQ(entity.ReferenceCount(), 2);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(entity.GetInteger(i), 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(entity.GetDouble(i), 0.0);
  EXPECT_EQ(entity.GetSelection(0).GetKind(), 0);
  EXPECT_EQ(entity.GetReference(1), 0);

  entity.SetInteger(0, 11);
  entity.SetInteger(6, 66);
  entity.SetDouble(2, 2.5);
  entity.SetReference(0, 4);
  CJEXSelection faces(11, 0);
  faces.AddList(11, {{1, 2}});
  entity.SetSelection(0, faces);
  faces.AddList(11, {});  // the record keeps its own copy
  EXPECT_EQ(entity.GetSelection(0).GetList(11), (IdPairList{{1, 2}}));

  // Shrinking keeps the leading entries: integer 0 is still 11 and reference 0 still 4.
  entity.Resize(1, 3, 0, 1);
  EXPECT_EQ(entity.IntegerCount(), 1);
  EXPECT_EQ(entity.GetInteger(0), 11);
  EXPECT_EQ(entity.GetDouble(2), 2.5);
  EXPECT_EQ(entity.GetReference(0), 4);
  entity.Resize(2, 3, 0, 1);
  EXPECT_EQ(entity.GetInteger(1), 0);  // the dropped slot comes back as 0
}

TEST(CJEXEntityTest, IndexOutsideAListFailsWithItsCondition) {
  CJEXEntity entity(1, "bc", 2704);
  // With one slot in each list, 0 is the only valid index. Negative and too large indexes fail
  // with the same message.
  entity.Resize(1, 1, 1, 1);
  const std::string source = "jexutl/CJEXEntity";
  ExpectRangeFailure([&] { entity.GetInteger(1); }, source, "m_integers");
  ExpectRangeFailure([&] { entity.SetInteger(-1, 0); }, source, "m_integers");
  ExpectRangeFailure([&] { entity.GetDouble(5); }, source, "m_doubles");
  ExpectRangeFailure([&] { entity.SetDouble(1, 0.0); }, source, "m_doubles");
  ExpectRangeFailure([&] { entity.GetSelection(1); }, source, "m_selections");
  ExpectRangeFailure([&] { entity.SetSelection(-3, CJEXSelection()); }, source, "m_selections");
  ExpectRangeFailure([&] { entity.GetReference(1); }, source, "m_references");
  ExpectRangeFailure([&] { entity.SetReference(1, 0); }, source, "m_references");
}

TEST(CJEXEntityTest, RecordsCompareByIdAloneAndCopyDeeply) {
  const CJEXEntity first(5, "first", 241);
  const CJEXEntity second(5, "second", 2704);
  EXPECT_TRUE(first == second);
  // Neither record is less than the other, which is what makes std::set treat them as duplicates.
  EXPECT_FALSE(first < second);
  EXPECT_FALSE(second < first);
  EXPECT_TRUE(first < CJEXEntity(6));
  std::set<CJEXEntity> records = {first, second, CJEXEntity(1)};
  // Inserting the second record with id 5 changes nothing, so the set holds ids 1 and 5 and keeps
  // the name "first".
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(records.find(CJEXEntity(5))->GetName(), "first");

  CJEXEntity original(3, "orig", 3056);
  original.Resize(1, 0, 1, 0);
  original.GetSelection(0).AddIds(3, {1});
  CJEXEntity copy(original);
  copy.SetName("copy");
  copy.SetInteger(0, 9);
  // GetSelection gives access to the stored selection itself, so this edit would reach the source
  // record if the copy shared its data.
  copy.GetSelection(0).AddIds(3, {2});
  CJEXEntity assigned(0);
  assigned = original;
  EXPECT_EQ(original.GetName(), "orig");
  EXPECT_EQ(original.GetInteger(0), 0);
  EXPECT_EQ(original.GetSelection(0).GetIds(3), (std::vector<int>{1}));
  EXPECT_EQ(assigned.GetType(), 3056);
  EXPECT_EQ(assigned.GetSelection(0).GetIds(3), (std::vector<int>{1}));
}

TEST(CJEXEntityTest, AngleConversions) {
  double x, y, z;
  CJEXEntity::AnglesToVector(2.0, 90.0, 0.0, x, y, z);
  EXPECT_DOUBLE_EQ(x, 2.0);
  EXPECT_EQ(y, 0.0);
  EXPECT_EQ(z, 0.0);  // cos 90 degrees is not exactly 0 in doubles
  CJEXEntity::AnglesToVector(1.0, 90.0, 90.0, x, y, z);
  EXPECT_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 1.0);

  double r, theta, phi;
  CJEXEntity::VectorToAngles(1.0, 1.0, 0.0, r, theta, phi);
  EXPECT_DOUBLE_EQ(r, std::sqrt(2.0));
  EXPECT_DOUBLE_EQ(theta, 90.0);
  EXPECT_DOUBLE_EQ(phi, 45.0);
  CJEXEntity::VectorToAngles(0.0, 0.0, -3.0, r, theta, phi);
  EXPECT_DOUBLE_EQ(theta, 180.0);
  // On the z axis there is no direction in the xy plane, and phi is 0.
  EXPECT_EQ(phi, 0.0);
  CJEXEntity::VectorToAngles(1e-8, 0.0, 0.0, r, theta, phi);
  EXPECT_EQ(r + theta + phi, 0.0);
}

TEST(CJEXFESControlTest, SlotsOrderAndCopies) {
  CJEXFESControl control(4);
  EXPECT_EQ(control.IntegerCount() + control.DoubleCount(), 0);
  control.Resize(2, 3);
  EXPECT_EQ(control.GetInteger(1), 0);
  EXPECT_EQ(control.GetDouble(2), 0.0);
  control.SetInteger(1, 8);
  control.SetDouble(0, 1.5);
  control.SetId(9);

  CJEXFESControl copy(control);
  copy.SetInteger(1, 0);
  EXPECT_EQ(control.GetInteger(1), 8);
  EXPECT_EQ(copy.GetDouble(0), 1.5);
  EXPECT_TRUE(CJEXFESControl(3) < control);
  // The copy now holds a different integer at index 1, yet it is equal because only ids are
  // compared.
  EXPECT_TRUE(copy == control);

  const std::string source = "jexutl/CJEXFESControl";
  ExpectRangeFailure([&] { control.GetInteger(2); }, source, "m_integers");
  ExpectRangeFailure([&] { control.SetDouble(-1, 0.0); }, source, "m_doubles");
}

TEST(CJEXParameterTest, DefaultsAndFieldWidths) {
  // The constructor argument is the kind, not a number or a value.
  CJEXParameter parameter(-1);
  EXPECT_EQ(parameter.GetName(), "XXX");
  EXPECT_EQ(parameter.GetText(), "NONE");
  EXPECT_EQ(parameter.GetNumber(), 0);
  EXPECT_EQ(parameter.GetIntValue(), 0);
  EXPECT_EQ(parameter.GetRealValue(), 0.0);
  EXPECT_EQ(parameter.GetKind(), -1);

  parameter.SetName("ABCDE");
  // Names are cut to three characters, and shorter ones come back without padding. Text is cut to
  // 80 in the same way.
  EXPECT_EQ(parameter.GetName(), "ABC");
  parameter.SetName("AB");
  EXPECT_EQ(parameter.GetName(), "AB");
  parameter.SetText(std::string(100, 't'));
  EXPECT_EQ(parameter.GetText(), std::string(80, 't'));
  parameter.SetNumber(3);
  parameter.SetIntValue(4);
  parameter.SetRealValue(0.5);
  parameter.SetKind(2);

  CJEXParameter copy(0);
  copy = parameter;
  const CJEXParameter& self = copy;
  // An assignment that cleared its target before copying would lose the values checked below.
  copy = self;  // self-assignment changes nothing
  EXPECT_EQ(copy.GetName(), "AB");
  EXPECT_EQ(copy.GetNumber(), 3);
  EXPECT_EQ(copy.GetIntValue(), 4);
  EXPECT_EQ(copy.GetRealValue(), 0.5);
  EXPECT_EQ(copy.GetKind(), 2);
}

}  // namespace
}  // namespace Brenn
