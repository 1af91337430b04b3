/*
 * Checks how an exception builds its text from a message and an optional value, and how the value
 * holder underneath it copies, casts and reports types. The exception cases read one object three
 * ways: the full text, the bare message and the held value. The later cases test the holder alone,
 * then the invariant check and the equality of two-word ids. No state is shared between the cases,
 * so they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>

#include "foundation/core/Exception.h"

namespace {

using BrennVorn::Exception;

TEST(Exception, MessageAloneHasNoValue) {
  Exception e("No double property");
  EXPECT_STREQ(e.what(), "No double property");
  EXPECT_EQ(e.Message(), "No double property");
  EXPECT_FALSE(e.HasValue());
  EXPECT_EQ(e.ValueText(), "");
  EXPECT_TRUE(e.Value().empty());
}

TEST(Exception, ValueIsAppendedInBrackets) {
  // The value goes between "( " and " ) ", trailing space included, while Message() stays bare.
  Exception e("Invalid node id", 12);
  EXPECT_STREQ(e.what(), "Invalid node id ( 12 ) ");
  EXPECT_EQ(e.Message(), "Invalid node id");
  EXPECT_TRUE(e.HasValue());
  EXPECT_EQ(Brenn::any_cast<int>(&e.Value()), 12);
}

TEST(Exception, ValueTextOfEachRenderedType) {
  const std::pair<Brenn::any, std::string> cases[] = {
      {Brenn::any(-3), "-3"},
      {Brenn::any(4000000000u), "4000000000"},
      {Brenn::any(0.5f), "0.5"},
      {Brenn::any(3.14159265), "3.14159"},
      {Brenn::any(std::string("Plate")), "Plate"},
      {Brenn::any('x'), "x"},
      // Held types the rendering does not know give an empty text.
      {Brenn::any(std::make_pair(1, 2)), ""},
      {Brenn::any(BrennVorn::Uid(0, 7)), ""},
  };
  for (const auto& [value, text] : cases) {
    // The holder is passed as the value itself, so its content is rendered: 3.14159265 gives
    // "3.14159", six significant digits. A type without a rendering still counts as a value,
    // leaving only the brackets and their spaces.
    Exception e("m", value);
    EXPECT_EQ(e.ValueText(), text);
    EXPECT_TRUE(e.HasValue());
    EXPECT_EQ(std::string(e.what()), "m ( " + text + " ) ");
  }
}

TEST(Exception, CTextValueIsCopied) {
  char name[] = "Mass";
  Exception e("Unknown Property", static_cast<const char*>(name));
  char* mutableName = name;
  Exception f("Bad entity name", mutableName);
  // Overwriting the buffer after both constructions shows whether either exception still points
  // into it.
  std::strcpy(name, "XXXX");
  EXPECT_STREQ(e.what(), "Unknown Property ( Mass ) ");
  EXPECT_STREQ(f.what(), "Bad entity name ( Mass ) ");
  // Stored as a std::string, not as a pointer into the thrower's memory.
  EXPECT_EQ(e.Value().type(), typeid(std::string));
  EXPECT_EQ(f.Value().type(), typeid(std::string));

  // A null text pointer is accepted and renders as empty text, hence the two spaces between the
  // brackets.
  Exception null("Bad entity name", static_cast<const char*>(nullptr));
  EXPECT_STREQ(null.what(), "Bad entity name (  ) ");
}

TEST(Exception, SubclassesCarryTheirMessages) {
  try {
    throw BrennVorn::UnknownProperty("Mass");
  } catch (const Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown Property ( Mass ) ");
    EXPECT_EQ(e.Message(), "Unknown Property");
  }
  EXPECT_STREQ(BrennVorn::NoActiveStep().what(), "No Active Step");
  EXPECT_STREQ(BrennVorn::BadEntityName("a b").what(), "Bad entity name ( a b ) ");
  EXPECT_STREQ(BrennVorn::ConstraintCollision("Fix1").what(), "Constraint Collision ( Fix1 ) ");
  EXPECT_THROW(throw BrennVorn::NoActiveStep(), BrennVorn::NoActiveStep);
}

TEST(Exception, CopyClonesTheValue) {
  Exception original("Invalid group uid", BrennVorn::Uid(3, 0));
  Exception copy(original);
  EXPECT_STREQ(copy.what(), original.what());
  EXPECT_TRUE(copy.HasValue());
  EXPECT_EQ(Brenn::any_cast<BrennVorn::Uid>(&copy.Value()).Local(), 3);
  // Different addresses show that the copy has its own holder rather than sharing the original's.
  EXPECT_NE(&copy.Value(), &original.Value());
}

TEST(Any, CastNeedsTheExactType) {
  Brenn::any value(12);
  EXPECT_EQ(Brenn::any_cast<int>(&value), 12);
  try {
    // No numeric conversion takes place: an int of 12 cannot be read as unsigned, and the cast
    // throws even in this pointer form.
    Brenn::any_cast<unsigned int>(&value);
    FAIL() << "no bad_any_cast";
  } catch (const Brenn::bad_any_cast& e) {
    EXPECT_STREQ(e.what(), "bad_any_cast: failed conversion");
  }
  EXPECT_THROW(Brenn::any_cast<int>(static_cast<const Brenn::any*>(nullptr)), std::bad_cast);
  Brenn::any empty;
  EXPECT_EQ(empty.type(), typeid(void));
  EXPECT_THROW(Brenn::any_cast<int>(&empty), Brenn::bad_any_cast);
  // A string literal is held as a C text pointer.
  EXPECT_EQ(Brenn::any("abc").type(), typeid(const char*));
}

TEST(Any, CopyAndAssignmentOwnTheirValues) {
  Brenn::any a(std::string("first"));
  Brenn::any b(a);
  a = std::string("second");
  EXPECT_EQ(Brenn::any_cast<std::string>(&b), "first");
  EXPECT_EQ(Brenn::any_cast<std::string>(&a), "second");
  b = a;
  a = 5;
  EXPECT_EQ(Brenn::any_cast<std::string>(&b), "second");
  EXPECT_EQ(Brenn::any_cast<int>(&a), 5);
  // Assigning a holder to itself must not drop the value before it is copied.
  const Brenn::any& self = b;
  b = self;
  EXPECT_EQ(Brenn::any_cast<std::string>(&b), "second");
}

TEST(Invariant, ThrowsOnlyWhenFalse) {
  EXPECT_NO_THROW(Brenn::CheckInvariant(true));
  EXPECT_THROW(Brenn::CheckInvariant(false), Brenn::Invariant);
}

TEST(Uid, EqualityMatchesEitherNonZeroWord) {
  using BrennVorn::Uid;
  // One matching non-zero word is enough, so equality is not transitive: (3,0) equals (3,7) and
  // (3,7) equals (5,7), yet (3,0) and (5,7) share no word.
  EXPECT_EQ(Uid(3, 0), Uid(3, 7));
  EXPECT_EQ(Uid(0, 7), Uid(5, 7));
  // Zero words never match, so an unset id differs even from another unset one.
  EXPECT_NE(Uid(0, 0), Uid(0, 0));
  EXPECT_NE(Uid(1, 0), Uid(2, 0));
  EXPECT_FALSE(Uid().IsSet());
  EXPECT_TRUE(Uid(0, 4).IsSet());
}

}  // namespace
