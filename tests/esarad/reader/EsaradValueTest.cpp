/*
 * Checks the arithmetic, the functions and the list type on which the reader evaluates
 * expressions. An operation takes value lists and a message sink and returns a new list; an empty
 * result stands for failure, with the reason printed to the sink. Numbers are computed from the
 * first element of a list, while shell lists are treated as a whole. The tests compare value, type
 * and message text together, since an operation can warn and still give a result.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EsaradTestSupport.h"
#include "esarad/reader/EsaradValue.h"

namespace {

using namespace Brenn;

// Each number becomes its own real element, so Reals({1, 2, 3}) is a list of three and not one
// value.
EsaValueList Reals(std::initializer_list<double> values) {
  EsaValueList list;
  for (double v : values) list.push_back(EsaValue{kEsaReal, v, 0});
  return list;
}

EsaValueList Shells(std::initializer_list<int> indices) {
  EsaValueList list;
  for (int i : indices) list.push_back(EsaValue{kEsaShell, 0.0, i});
  return list;
}

// The value stays a double; only the type tag says integer.
EsaValueList Int(double v) { return MakeEsaValue(kEsaInteger, v); }

TEST(EsaradValue, ArithmeticTakesHeadsAndKeepsIntegersOnlyForTwoIntegers) {
  esarad_test::RecordingMessages m;
  // Only the heads are added, 1 + 4 = 5, and the rest of both lists is dropped.
  EsaValueList sum = Add(Reals({1, 2, 3}), Reals({4, 5, 6}), m);
  ASSERT_EQ(sum.size(), 1u);
  EXPECT_EQ(sum[0].type, kEsaReal);
  EXPECT_EQ(sum[0].value, 5.0);

  EXPECT_EQ(Add(Int(1), Int(1), m)[0].type, kEsaInteger);
  // Two integers give the integer type without truncation: 7 / 2 stays 3.5. One real operand is
  // enough to make the result real.
  EXPECT_EQ(Divide(Int(7), Int(2), m)[0].value, 3.5);
  EXPECT_EQ(Divide(Int(7), Int(2), m)[0].type, kEsaInteger);
  EXPECT_EQ(Substract(Int(1), Reals({2}), m)[0].type, kEsaReal);
  EXPECT_EQ(Multiply(Reals({3}), Reals({4}), m)[0].value, 12.0);
  EXPECT_EQ(Power(Reals({2}), Reals({10}), m)[0].value, 1024.0);
  EXPECT_EQ(m.out, "");
}

TEST(EsaradValue, ShellListsJoinAndSubstractionWarns) {
  esarad_test::RecordingMessages m;
  // Adding shells joins the lists, left operand first, so the indices run from 0 to 4.
  EsaValueList joined = Add(Shells({0, 1, 2}), Shells({3, 4}), m);
  ASSERT_EQ(joined.size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(joined[static_cast<size_t>(i)].index, i);

  // Subtracting shells returns the left list unchanged, with a warning in place of an error.
  EsaValueList left = Substract(Shells({7, 8}), Shells({1}), m);
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].index, 8);
  EXPECT_EQ(m.out, "Warning, not dealing w/ primitive substraction yet\n");

  m.out.clear();
  // An empty operand beside a shell list only warns, and the shells come through. Beside a number
  // it is a failure, as the first case of the next test shows.
  EXPECT_EQ(Add({}, Shells({3}), m).size(), 1u);
  EXPECT_EQ(m.out, "Warning, trying to add a shell that's NULL\n");
}

TEST(EsaradValue, FailuresPrintTheirMessageAndGiveNoValue) {
  // Add reads its right operand in place.
  const auto add = [](EsaValueList left, EsaValueList right, EsaradMessages& m) {
    // Gives Add the by-value signature of the other operations. The lambda captures nothing, so it
    // converts to the plain function pointer the table holds.
    return Add(std::move(left), right, m);
  };
  const struct {
    EsaValueList (*op)(EsaValueList, EsaValueList, EsaradMessages&);
    EsaValueList left, right;
    const char* message;
  } cases[] = {
      {add, {}, Reals({1}), "NULL expr found in Add\n"},
      {add, Reals({1}), Shells({0}), "Error in Add, incompatible types\n"},
      {Substract, Reals({1}), {}, "NULL expr found in Substract\n"},
      {Substract, Shells({1}), Reals({1}), "Error in Substract, incompatible type\n"},
      {Multiply, {}, {}, "NULL expr found in Multiply\n"},
      {Multiply, Shells({1}), Shells({1}), "Error in Multiply, incompatible type\n"},
      {Divide, Reals({1}), Reals({0}), "Error in divide, division by 0\n"},
      {Divide, Shells({1}), Reals({1}), "Error in Divide, incompatible type\n"},
      {Power, {}, Reals({1}), "NULL expr found in Power\n"},
      {Power, Shells({1}), Reals({2}), "Error in Power, incompatible type\n"},
  };
  for (const auto& c : cases) {
    // A fresh sink for each case lets the comparison prove that exactly one message was printed.
    esarad_test::RecordingMessages m;
    EXPECT_TRUE(c.op(c.left, c.right, m).empty()) << c.message;
    EXPECT_EQ(m.out, c.message);
  }
}

TEST(EsaradValue, FunctionsTakeDegreesAndInversesGiveRadians) {
  esarad_test::RecordingMessages m;
  // An integer argument still gives a real result.
  EXPECT_DOUBLE_EQ(Sine(Int(90), m)[0].value, 1.0);
  EXPECT_EQ(Sine(Int(90), m)[0].type, kEsaReal);
  EXPECT_NEAR(Cosine(Reals({60}), m)[0].value, 0.5, 1e-12);
  EXPECT_NEAR(Tangent(Reals({45}), m)[0].value, 1.0, 1e-12);
  // acos(-1) is pi, so the arcsine of 1 is expected as pi / 2, in radians.
  EXPECT_NEAR(ArcSine(Reals({1}), m)[0].value, std::acos(-1.0) / 2, 1e-12);
  EXPECT_NEAR(ArcCosine(Reals({0}), m)[0].value, std::acos(-1.0) / 2, 1e-12);
  EXPECT_NEAR(ArcTangent(Reals({1}), m)[0].value, std::acos(-1.0) / 4, 1e-12);
  EXPECT_EQ(SquareRoot(Reals({16}), m)[0].value, 4.0);
  EXPECT_EQ(m.out, "");

  EXPECT_TRUE(SquareRoot(Reals({-1}), m).empty());
  EXPECT_TRUE(Sine({}, m).empty());
  EXPECT_TRUE(ArcTangent(Shells({1}), m).empty());
  EXPECT_EQ(m.out,
            "Error in SquareRoot, negative number\nNULL expr found in Sine\n"
            "Error in ArcTangent, incompatible type\n");
}

TEST(EsaradValue, UnaryMinusChangesOnlyANumericHead) {
  esarad_test::RecordingMessages m;
  // Only the head changes sign: {1, 2} becomes {-1, 2}. A shell list passes through unchanged and
  // without a message.
  EsaValueList negated = UMinus(Reals({1, 2}), m);
  ASSERT_EQ(negated.size(), 2u);
  EXPECT_EQ(negated[0].value, -1.0);
  EXPECT_EQ(negated[1].value, 2.0);
  EXPECT_EQ(UMinus(Shells({3}), m)[0].index, 3);
  EXPECT_EQ(m.out, "");
  EXPECT_TRUE(UMinus({}, m).empty());
  EXPECT_EQ(m.out, "NULL expr found in UMinus\n");
}

TEST(EsaradValue, ListsKeepTheirOrderAcrossTheInlineNodes) {
  // The list grows from 2 to 3, 5 and 6 elements by insert and push_back, and element i must hold
  // i + 1 at the end.
  EsaValueList list = Reals({1, 2});
  const EsaValueList three = Reals({3});
  list.insert(list.end(), three.begin(), three.end());
  EXPECT_EQ(list.size(), 3u);
  const EsaValueList more = Reals({4, 5});
  list.insert(list.end(), more.begin(), more.end());
  list.push_back(EsaValue{kEsaReal, 6, 0});
  ASSERT_EQ(list.size(), 6u);
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].value, i + 1.0);
  // The copy must own its elements: it still has all six after the source is cleared and filled
  // again.
  EsaValueList copy = list;
  list.clear();
  EXPECT_TRUE(list.empty());
  list.push_back(EsaValue{kEsaReal, 9, 0});
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(list.front().value, 9);
  EXPECT_EQ(copy.size(), 6u);
  EXPECT_EQ(copy[5].value, 6);
}

}  // namespace
