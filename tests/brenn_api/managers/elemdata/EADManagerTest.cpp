/*
 * Checks how EADManager turns named attribute sets into flat EADRecords and back, where flag bits
 * in the record tell which fields are set. The tests put data in through SetEAD or AddRecord and
 * read it through GetRecord, GetEAD or the typed getters, so that both forms are seen. They also
 * pin down the exclusion rules between fields, unit conversion, the cache behind the getters, the
 * error messages and the translation of Csys labels into ids.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elemdata/EADManager.h"
#include "foundation/core/Exception.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {
namespace {

using Trel::Caeapi::EADRecord;

// Unit system numbers for SetSystems; going from kInch to kMillimetre multiplies a length by 25.4.
constexpr int kMillimetre = 9;
constexpr int kInch = 10;

// Gives the message as text, so that failures which share one exception type can be told apart. An
// action that does not throw yields a text that matches no expected message.
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.Message();
  }
  return "no exception";
}

class EADManagerTest : public ::testing::Test {
 protected:
  // The converter is shared by the whole process, so systems set by one test would otherwise scale
  // the values of the next.
  void TearDown() override { Brenn::UnitsConverter::Release(); }
  EADManager ead_;
};

// Sets 15 of the 17 names. The two left out, the material orientation angle and the translational
// spring stiffness, cannot be stored beside their counterparts used here.
TEST_F(EADManagerTest, EveryNameSurvivesARoundTripThroughTheRecord) {
  Attributes in;
  in.SetD("mass EAD", 2.5);
  in.SetD("rotational spring stiffness EAD", 7.0);
  in.SetVector("section direction EAD", {0, 0, 1}, 0);
  in.SetVector("thicknesses EAD", {1, 2, 3, 4}, 0);
  in.SetI("end A pin flags EAD", 12);
  in.SetI("end B pin flags EAD", 34);
  in.SetVector("end A offsets EAD", {1, 0, 0}, 0);
  in.SetVector("end B offsets EAD", {0, 1, 0}, 0);
  in.SetI("section orientation node EAD", 99);
  in.SetD("shell offset EAD", 0.25);
  in.SetVector("element orientation vector EAD", {1, 1, 0}, 0);
  in.SetCsysId("element orientation CS EAD", 3, true);
  in.SetI("element orientation node EAD", 77);
  in.SetB("element is horizontal EAD", true);
  in.SetCsysId("material orientation CS EAD", 5, true);
  ead_.SetEAD(10, in);

  EADRecord record;
  ASSERT_TRUE(ead_.GetRecord(10, record));
  // 0x1FFFF is 17 set bits, one for each name; the two names not set are masked out.
  EXPECT_EQ(record.flags, 0x1FFFFu & ~(EADRecord::kMaterialOrientationAngle |
                                       EADRecord::kTranslationalSpringStiffness));
  EXPECT_EQ(record.materialOrientationCsys, 5);
  EXPECT_EQ(record.thicknesses[3], 4.0);
  EXPECT_EQ(record.elementIsHorizontal, 1);

  Attributes out;
  ASSERT_TRUE(ead_.GetEAD(10, out));
  EXPECT_EQ(out, in);
  // Table order: mass first, the horizontal flag last.
  EXPECT_EQ(out[0].Name(), "mass EAD");
  EXPECT_EQ(out[out.Size() - 1].Name(), "element is horizontal EAD");
  // The attribute types must come back as well as the values: the four thicknesses as an array,
  // the three direction components as a vector.
  EXPECT_EQ(out.TypeOf("thicknesses EAD"), AttributeType::kDoubleArray);
  EXPECT_EQ(out.TypeOf("section direction EAD"), AttributeType::kVector);
  EXPECT_EQ(out.TypeOf("element orientation CS EAD"), AttributeType::kCsysId);
}

TEST_F(EADManagerTest, ConversionRules) {
  Attributes both;
  both.SetD("material orientation angle EAD", 30.0);
  both.SetCsysId("material orientation CS EAD", 4, true);
  both.SetI("element is horizontal EAD", 5);
  ead_.SetEAD(1, both);
  EADRecord record;
  ASSERT_TRUE(ead_.GetRecord(1, record));
  // When both an angle and a Csys are given for the material orientation, the angle wins and the
  // Csys flag stays clear.
  EXPECT_EQ(record.flags, EADRecord::kMaterialOrientationAngle | EADRecord::kElementIsHorizontal);
  // The integer 5 is reduced to 1, since the field is a yes or no.
  EXPECT_EQ(record.elementIsHorizontal, 1);

  Attributes springs;
  springs.SetD("translational spring stiffness EAD", 1.0);
  springs.SetD("rotational spring stiffness EAD", 2.0);
  // Unlike the two material orientations, the two spring stiffnesses together are refused.
  EXPECT_THROW(ead_.SetEAD(2, springs), Brenn::Invariant);
  Attributes shortVector;
  // Thicknesses need exactly the four values of the record's array, so three are refused.
  shortVector.SetVector("thicknesses EAD", {1, 2, 3}, 0);
  EXPECT_THROW(ead_.SetEAD(3, shortVector), Brenn::Invariant);
  // A refused conversion leaves no record behind for the element.
  EXPECT_FALSE(ead_.HasEAD(2));
  EXPECT_FALSE(ead_.HasEAD(3));
}

TEST_F(EADManagerTest, UnitsConvertBothWaysAndLeaveUnsetValuesAlone) {
  Brenn::UnitsConverter::Get().SetSystems(kInch, kMillimetre);
  Attributes in;
  in.SetVector("thicknesses EAD", {1, -777777, 2, 3}, 0);
  ead_.SetEAD(1, in);
  EADRecord record;
  ASSERT_TRUE(ead_.GetRecord(1, record));
  EXPECT_DOUBLE_EQ(record.thicknesses[0], 25.4);
  // -777777 marks an unset value and passes through unscaled, while its neighbours become 1 * 25.4
  // and 3 * 25.4 = 76.2.
  EXPECT_EQ(record.thicknesses[1], -777777.0);
  EXPECT_DOUBLE_EQ(record.thicknesses[3], 76.2);

  // The way back runs between the swapped systems.
  const std::vector<double> back = ead_.GetV("thicknesses EAD", 1);
  ASSERT_EQ(back.size(), 4u);
  EXPECT_DOUBLE_EQ(back[0], 1.0);
  EXPECT_EQ(back[1], -777777.0);
  EXPECT_DOUBLE_EQ(back[3], 3.0);
}

// Both ways of inserting keep a record that is already there. To replace it, the caller must first
// drop it, with an empty attribute set or with Remove.
TEST_F(EADManagerTest, InsertionKeepsAnExistingRecordAndTheCacheFollowsChanges) {
  Attributes first;
  first.SetD("mass EAD", 1.0);
  Attributes second;
  second.SetD("mass EAD", 2.0);
  ead_.SetEAD(7, first);
  EXPECT_EQ(ead_.GetD("mass EAD", 7), 1.0);
  EXPECT_EQ(ead_.GetD("mass EAD", 7), 1.0);  // from the cache

  ead_.SetEAD(7, second);  // kept
  EXPECT_EQ(ead_.GetD("mass EAD", 7), 1.0);
  EADRecord other;
  other.flags = EADRecord::kMass;
  other.mass = 9.0;
  ead_.AddRecord(7, other);  // kept as well
  EXPECT_EQ(ead_.GetD("mass EAD", 7), 1.0);

  // The empty set must drop the cached value along with the record, or the read after the next
  // SetEAD would still give 1.0.
  ead_.SetEAD(7, Attributes());
  EXPECT_FALSE(ead_.HasEAD(7));
  ead_.SetEAD(7, second);
  EXPECT_EQ(ead_.GetD("mass EAD", 7), 2.0);

  ead_.Remove(7);
  EXPECT_FALSE(ead_.PropExists("mass EAD", 7));
}

TEST_F(EADManagerTest, ReadErrorsAndPropExists) {
  EADRecord record;
  record.flags = EADRecord::kMass;
  record.mass = 3.0;
  ead_.AddRecord(5, record);

  // Element 5 has a mass, so the error comes from the name, which lacks its suffix.
  EXPECT_EQ(MessageOf([&] { ead_.GetI("mass", 5); }), "Invalid EAD name");
  EXPECT_EQ(MessageOf([&] { ead_.GetD("mass EAD", 6); }),
            "Element does not refer to any associated data.");
  // A missing field is the attribute set's error, not the missing-record one.
  EXPECT_EQ(MessageOf([&] { ead_.GetI("end A pin flags EAD", 5); }),
            "Unknow attribute for integer");

  EXPECT_TRUE(ead_.PropExists("mass EAD", 5));
  EXPECT_FALSE(ead_.PropExists("shell offset EAD", 5));
  Attributes unrelated;
  ASSERT_TRUE(ead_.GetEAD(5, unrelated));
  // An invalid name is answered with false here, where the getters throw.
  EXPECT_FALSE(ead_.PropExists("mass", 5));
  EXPECT_FALSE(ead_.GetEAD(6, unrelated));
  EXPECT_TRUE(EADManager::IsEADName("element is horizontal EAD"));
  EXPECT_FALSE(EADManager::IsEADName("Mass EAD"));
  EXPECT_EQ(EADManager::EADNames().size(), 17u);
}

TEST_F(EADManagerTest, RemapCsysTranslatesTheMaterialOrientationFirst) {
  CsysManager csys;
  Csys labelled(0);
  labelled.SetLabel(40);
  // The global system holds id 0, so this record gets id 1, which differs from its label 40 and
  // makes each translation visible.
  const int id = csys.AssignId(labelled);

  EADRecord both;
  both.flags = EADRecord::kMaterialOrientationCsys | EADRecord::kElementOrientationCsys;
  both.materialOrientationCsys = 40;
  both.elementOrientationCsys = 40;
  EADRecord element;
  element.flags = EADRecord::kElementOrientationCsys;
  element.elementOrientationCsys = 40;
  ead_.AddRecord(1, both);
  ead_.AddRecord(2, element);

  // Direction 1 turns labels into ids. Only one field of a record is translated: with the material
  // flag set, the element orientation keeps its 40.
  ead_.RemapCsys(csys, 1);
  EADRecord out;
  ASSERT_TRUE(ead_.GetRecord(1, out));
  EXPECT_EQ(out.materialOrientationCsys, id);
  EXPECT_EQ(out.elementOrientationCsys, 40);
  ASSERT_TRUE(ead_.GetRecord(2, out));
  EXPECT_EQ(out.elementOrientationCsys, id);

  // Direction 0 turns the ids back into labels.
  ead_.RemapCsys(csys, 0);
  ASSERT_TRUE(ead_.GetRecord(2, out));
  EXPECT_EQ(out.elementOrientationCsys, 40);

  EADRecord unknown;
  unknown.flags = EADRecord::kMaterialOrientationCsys;
  // Label 0 stands for no label, so the lookup throws and does not settle on the global system.
  unknown.materialOrientationCsys = 0;
  ead_.AddRecord(3, unknown);
  EXPECT_EQ(MessageOf([&] { ead_.RemapCsys(csys, 1); }), "Invalid Csys Vorn label");
}

}  // namespace
}  // namespace BrennVorn
