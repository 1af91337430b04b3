#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "foundation/core/ShortDecimal.h"

namespace {

std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The text converts on the quick path, to the same bits as strtod gives.
void ExpectExact(const std::string& text) {
  SCOPED_TRACE(text);
  double value = 12345.0;
  ASSERT_TRUE(Brenn::ReadShortDecimal(text.data(), text.data() + text.size(), value));
  EXPECT_EQ(Bits(value), Bits(std::strtod(text.c_str(), nullptr)));
}

// The text is left to the general conversion, and the value untouched.
void ExpectRefused(const std::string& text) {
  SCOPED_TRACE(text);
  double value = 12345.0;
  EXPECT_FALSE(Brenn::ReadShortDecimal(text.data(), text.data() + text.size(), value));
  EXPECT_EQ(value, 12345.0);
}

TEST(ShortDecimal, MatchesStrtodBitForBit) {
  const char* const cases[] = {
      "0", "-0", "+0", "0.", ".0", "-.0", "00000", "1", "-1", "+1", "1.", ".5", "-0.5", "+.25",
      "0.1", "0.2", "0.3", "2.675", "1.005", "123.456", "-987654.321", "3.14159265358979",
      // many digits, leading zeros not counted against the limit
      "0000000000000000000000000001", "000000000000000000000.5", "12345678901234.5",
      // the 2^53 edge: 2^53 - 1 is the largest digit integer taken
      "9007199254740991", "-9007199254740991", "900719925474099.1", "0.9007199254740991",
      "450359962737049.5",
      // 22 places, the end of the table of powers
      "0.0000000000000000000001", "-0.0000000000000000000009", "0.0000009007199254740991",
      "0.0000000000000000000000"};
  for (const char* text : cases) ExpectExact(text);

  // Random digit strings within the limits, with the point anywhere.
  std::mt19937_64 random(20261213);
  for (int i = 0; i < 20000; ++i) {
    std::string text = std::to_string(random() % Brenn::kShortDecimalDigitLimit);
    const std::size_t point = random() % (text.size() + 1);
    text.insert(point, ".");
    if (text.size() - point - 1 > Brenn::kShortDecimalMaxPlaces) continue;
    if (random() % 2 != 0) text.insert(0, "-");
    ExpectExact(text);
  }
}

TEST(ShortDecimal, LeavesOtherTextsToTheGeneralConversion) {
  const char* const cases[] = {
      "", "-", "+", ".", "-.", "+-1", "--1", "1.2.3", "1e5", "1E5", "1.5e-3", "0x10", "inf", "nan",
      " 1", "1 ", "1,5", "12a",
      // the 2^53 edge: 2^53 and beyond are not exact as gathered digits
      "9007199254740992", "9007199254740993", "90071992547409.92", "18446744073709551616",
      "0.3333333333333333333333", "-0.1234567890123456789012",
      // 23 places and more, past the table of powers
      "0.00000000000000000000001", "1.00000000000000000000000", "0.000000000000000000000001"};
  for (const char* text : cases) ExpectRefused(text);
}

TEST(ShortDecimal, QuotientOfGatheredDigits) {
  // What a scanner that gathers digits gets for "-0.125" and for 2^53 - 1 over 10^22.
  EXPECT_TRUE(Brenn::IsShortDecimal(125, 3));
  EXPECT_EQ(Bits(Brenn::ShortDecimalQuotient(125, 3)), Bits(0.125));
  EXPECT_EQ(Bits(Brenn::ShortDecimalQuotient(0, 0)), Bits(0.0));
  EXPECT_TRUE(Brenn::IsShortDecimal(Brenn::kShortDecimalDigitLimit - 1, 22));
  EXPECT_EQ(Bits(Brenn::ShortDecimalQuotient(Brenn::kShortDecimalDigitLimit - 1, 22)),
            Bits(std::strtod("0.0000009007199254740991", nullptr)));
  EXPECT_FALSE(Brenn::IsShortDecimal(Brenn::kShortDecimalDigitLimit, 0));
  EXPECT_FALSE(Brenn::IsShortDecimal(1, 23));
}

}  // namespace
