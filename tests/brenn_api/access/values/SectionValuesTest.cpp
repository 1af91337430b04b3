/*
 * Checks the section reference, orientation and offset values without a host: their defaults, how
 * they are combined, and their equality and order. Ref and Offset build the inputs, and
 * ExpectRelation checks the comparison operators in both directions. Equality allows small
 * differences in numbers, and the aft end of a reference counts only under certain conditions.
 * Many cases therefore change one field and state whether it matters.
 */
#include <gtest/gtest.h>

#include "brenn_api/access/values/SectionValues.h"

namespace BrennVorn {
namespace {

using Vec = std::vector<double>;

// Checks a == b, b == a and the order both ways: equal values order neither way,
// unequal ones exactly one way.
template <typename T>
void ExpectRelation(const T& a, const T& b, bool equal, bool aFirst, const char* what) {
  EXPECT_EQ(a == b, equal) << what;
  EXPECT_EQ(b == a, equal) << what;
  EXPECT_EQ(a != b, !equal) << what;
  // When the values are equal, neither may order first, so aFirst has no effect and callers pass
  // false.
  EXPECT_EQ(a < b, !equal && aFirst) << what;
  EXPECT_EQ(b < a, !equal && !aFirst) << what;
}

SectionRefValue Ref(bool tapered, int fore, int aft) {
  SectionRefValue value;
  value.SetTapered(tapered);
  value.SetForeSectionId(fore);
  value.SetAftSectionId(aft);
  return value;
}

SectionOffsetValue Offset(const Vec& fore, const Vec& aft) {
  SectionOffsetValue value;
  value.SetForeOffset(fore);
  value.SetAftOffset(aft);
  return value;
}

TEST(SectionValuesTest, DefaultsAndNullHostValues) {
  const SectionRefValue ref;
  EXPECT_FALSE(ref.IsTapered());
  EXPECT_EQ(ref.ForeSectionId(), 0);
  EXPECT_EQ(ref.AftSectionId(), 0);
  // The offset of a reference starts as three zeros, while that of a separate SectionOffsetValue
  // starts empty, as checked below.
  EXPECT_EQ(ref.ForeOffset(), Vec(3, 0.0));
  EXPECT_FALSE(ref.ForeOrientationGiven());
  EXPECT_FALSE(ref.HostRef());

  // A null host value must give the same defaults as no host value at all, so both are run through
  // the same checks. The same goes for the offsets below.
  for (const SectionOrientationValue& orientation :
       {SectionOrientationValue(),
        SectionOrientationValue(Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOrientationValue>())}) {
    EXPECT_TRUE(orientation.Flag());
    EXPECT_EQ(orientation.Kind(), 0);
    EXPECT_TRUE(orientation.Vector().empty());
    EXPECT_EQ(orientation.Reference(), 0);
  }
  for (const SectionOffsetValue& offset :
       {SectionOffsetValue(),
        SectionOffsetValue(Trel::Caeapi::CPtr<Trel::Caeapi::ISectionOffsetValue>())}) {
    EXPECT_TRUE(offset.Flag());
    EXPECT_TRUE(offset.SecondFlag());
    EXPECT_TRUE(offset.ForeOffset().empty());
    EXPECT_TRUE(offset.AftOffset().empty());
  }
  // Both null pointer types are accepted by their own constructors and leave an ordinary default
  // reference.
  EXPECT_FALSE(SectionRefValue(Trel::Caeapi::CPtr<Trel::Caeapi::ISectionRef>()).IsTapered());
  EXPECT_FALSE(SectionRefValue(Trel::Caeapi::CPtr<Trel::Caeapi::ISectionValue>()).HostRef());
}

TEST(SectionValuesTest, VectorsAreGivenToBothEnds) {
  SectionRefValue ref;
  // Filled with a number beforehand so that a write by GetVectors would show even though it
  // returns false.
  Vec a = {9}, b = {9};
  EXPECT_FALSE(ref.GetVectors(a, b));
  EXPECT_EQ(a, Vec{9});  // untouched while not given

  ref.SetVectors({1, 0, 0}, {0, 1, 0});
  ASSERT_TRUE(ref.GetVectors(a, b));
  EXPECT_EQ(a, (Vec{1, 0, 0}));
  EXPECT_EQ(b, (Vec{0, 1, 0}));
  // Both ends hold them: a tapered beam with an aft end set alike compares equal.
  SectionRefValue other = Ref(true, 0, 0);
  // Without taper or an aft section the aft end is left out of the comparison, and the check would
  // say nothing about it.
  ref.SetTapered(true);
  other.SetVectors({1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(ref, other);

  ref.SetReferences(7);
  ref.SetEndValues(1.5, 2.5);
  // These setters take plain arrays, which must hold three numbers.
  const double fore[3] = {1, 2, 3};
  const double aft[3] = {4, 5, 6};
  ref.SetForeOffset(fore);
  ref.SetAftOffset(aft);
  EXPECT_EQ(ref.ForeReference(), 7);
  EXPECT_EQ(ref.ForeEndValue(), 1.5);
  EXPECT_EQ(ref.AftEndValue(), 2.5);
  EXPECT_EQ(ref.ForeOffset(), (Vec{1, 2, 3}));
  EXPECT_EQ(ref.AftOffset(), (Vec{4, 5, 6}));
}

TEST(SectionValuesTest, BuiltFromReferenceOrientationAndOffset) {
  const SectionRefValue ref = Ref(true, 3, 4);
  SectionOrientationValue orientation;
  orientation.Set(2, {0, 0, 1});
  orientation.SetReference(11);

  // One offset has a number too many and the other two too few, which covers both ways of fitting
  // them to three.
  const SectionRefValue value(ref, orientation, Offset({1, 2, 3, 99}, {4}));
  EXPECT_TRUE(value.IsTapered());
  EXPECT_EQ(value.ForeSectionId(), 3);
  EXPECT_EQ(value.AftSectionId(), 4);
  Vec a, b;
  ASSERT_TRUE(value.GetVectors(a, b));
  EXPECT_EQ(a, (Vec{0, 0, 1}));
  // An orientation carries one vector only; the second is filled with zeros.
  EXPECT_EQ(b, Vec(3, 0.0));
  EXPECT_EQ(value.ForeReference(), 11);
  EXPECT_EQ(value.ForeOffset(), (Vec{1, 2, 3}));  // only the first three numbers
  EXPECT_EQ(value.AftOffset(), (Vec{4, 0, 0}));   // missing numbers are 0

  // The aft end got the same orientation: set alike by hand, the values are equal.
  SectionRefValue byHand = ref;
  // Starts from the same reference, so only the orientation and offsets have to be set to reach
  // equality. Both values are tapered, which brings the aft end into it.
  byHand.SetVectors({0, 0, 1}, Vec(3, 0.0));
  byHand.SetReferences(11);
  const double fore[3] = {1, 2, 3};
  const double aft[3] = {4, 0, 0};
  byHand.SetForeOffset(fore);
  byHand.SetAftOffset(aft);
  EXPECT_EQ(value, byHand);
}

TEST(SectionValuesTest, ReferenceEqualityAndOrder) {
  // Each of these differs from its partner below in one end value only: the aft value untapered,
  // the aft value tapered, and the fore value.
  SectionRefValue aftDiffers = Ref(false, 2, 0);
  aftDiffers.SetEndValues(0, 5);
  SectionRefValue taperedAftDiffers = Ref(true, 2, 3);
  taperedAftDiffers.SetEndValues(0, 5);
  SectionRefValue foreValue = Ref(false, 2, 0);
  foreValue.SetEndValues(1, 0);

  ExpectRelation(Ref(false, 2, 0), aftDiffers, true, false,
                 "untapered without aft section: the aft end does not count");
  // Neither side is tapered, but the aft id 5 on one side is enough. The ids 0 and 5 are then
  // compared, and 0 orders first.
  ExpectRelation(Ref(false, 2, 0), Ref(false, 2, 5), false, true,
                 "an aft section on either side makes the aft end count");
  ExpectRelation(Ref(true, 2, 3), taperedAftDiffers, false, true, "tapered: the aft end counts");
  // The larger ids on the tapered side show that taper is compared before any section id.
  ExpectRelation(Ref(true, 9, 9), Ref(false, 1, 0), false, true, "tapered orders first");
  ExpectRelation(Ref(false, 1, 0), Ref(false, 2, 0), false, true, "then the fore section id");
  ExpectRelation(Ref(true, 2, 1), Ref(true, 2, 2), false, true, "then the aft section id");
  ExpectRelation(Ref(false, 2, 0), foreValue, false, true, "fore end value beyond tolerance");
  SectionRefValue tiny = Ref(false, 2, 0);
  // A difference of 1e-8 counts as equal, whereas the 1 in foreValue decides the order.
  tiny.SetEndValues(1e-8, 0);
  ExpectRelation(Ref(false, 2, 0), tiny, true, false, "fore end value within tolerance");
}

TEST(SectionValuesTest, EndDataComparesOffsetsAndVectorsWithTolerance) {
  SectionEndData a, b;
  // The tolerance for offsets lies between the two values tried here: 1e-8 is accepted and 1e-6 is
  // not.
  b.offset = {0, 0, 1e-8};
  ExpectRelation(a, b, true, false, "offset within tolerance");
  b.offset = {0, 0, 1e-6};
  ExpectRelation(a, b, false, true, "offset beyond tolerance");
  b = a;
  b.orientationGiven = true;
  ExpectRelation(a, b, true, false, "the given flag is not compared");
  // An empty vector against one holding a single 0: the lengths differ, so the values are unequal
  // even though no number is.
  b.orientation = {0};
  ExpectRelation(a, b, false, true, "the shorter vector first");
  b = a;
  b.orientationReference = 1;
  ExpectRelation(a, b, false, true, "reference");
}

TEST(SectionValuesTest, OrientationEqualityAndOrder) {
  SectionOrientationValue a, b;
  a.Set(1, {1, 0, 0});
  b.Set(2, {1, 0, 0});
  ExpectRelation(a, b, true, false, "only the kind differs");
  // Now the two are unequal but neither orders first. ExpectRelation requires one of them to be
  // first in that case, so the checks are written out.
  b.SetReference(4);
  EXPECT_NE(a, b);
  EXPECT_FALSE(a < b);  // the reference takes no part in the order
  EXPECT_FALSE(b < a);
  // Set also puts the reference back to its default, which makes the two values comparable by
  // their vectors again.
  b.Set(2, {1, 0, 1e-8});
  ExpectRelation(a, b, true, false, "vector within tolerance, Set cleared the reference");
  b.Set(2, {1, 0, 1e-3});
  ExpectRelation(a, b, false, true, "vector beyond tolerance");
  // Copying first leaves the flag as the only difference, so the flag alone must decide the order.
  b = a;
  b.SetFlag(false);
  ExpectRelation(a, b, false, true, "flag true orders first");
}

TEST(SectionValuesTest, OffsetEqualityAndOrder) {
  ExpectRelation(Offset({0, 0, 0}, {1, 1, 1}), Offset({0, 0, 1e-8}, {1, 1, 1}), true, false,
                 "fore offsets within tolerance");
  ExpectRelation(Offset({0, 0, 0}, {1, 1, 1}), Offset({0, 0, 1e-6}, {1, 1, 1}), false, true,
                 "fore offsets beyond tolerance: the smaller first");
  // The fore offsets are the same, so the comparison moves on to the aft ones, where 1 comes
  // before 2.
  ExpectRelation(Offset({0, 0, 0}, {1, 1, 1}), Offset({0, 0, 0}, {1, 1, 2}), false, true,
                 "aft offsets decide last");
  SectionOffsetValue off = Offset({9, 9, 9}, {});
  off.SetFlag(false);
  ExpectRelation(Offset({}, {}), off, false, true, "first flag true first");
}

}  // namespace
}  // namespace BrennVorn
