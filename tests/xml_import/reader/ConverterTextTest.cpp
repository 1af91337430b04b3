/*
 * Checks the scanner against the C library by reading each text twice, once with strtol or strtod
 * and once with the scanner, as integers and again as doubles. Both loops stop at the first place
 * that gives no number, so a difference in where reading stops shows up as lists of different
 * length or with different later values.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "xml_import/reader/ConverterText.h"

namespace {

using BrennVorn::xmlimport::NumberScanner;

// Every number the C library reads from the text one after another, the way the
// scanner's callers read them with strtol or strtod.
std::vector<double> ByCLibrary(const std::string& text, bool integers) {
  std::vector<double> values;
  const char* next = text.c_str();
  for (;;) {
    char* end = nullptr;
    // The C library sets errno on overflow but never clears it, so a stale ERANGE would end the
    // reading too early.
    errno = 0;
    double value = 0;
    if (integers) {
      const long read = std::strtol(next, &end, 10);
      // Where long is wider than int, strtol accepts 2147483648 without ERANGE, so the int range
      // is checked as well: "2147483647 2147483648" gives one value.
      if (end == next || errno == ERANGE || read > INT_MAX || read < INT_MIN) break;
      value = static_cast<double>(read);
    } else {
      value = std::strtod(next, &end);
      // Overflow does not stop the doubles: 1e999 counts as infinity and reading goes on.
      if (end == next) break;
    }
    values.push_back(value);
    next = end;
  }
  return values;
}

std::vector<double> ByScanner(const std::string& text, bool integers) {
  std::vector<double> values;
  NumberScanner scanner(text);
  for (;;) {
    int integer = 0;
    double value = 0;
    if (integers ? !scanner.Int(integer) : !scanner.Double(value)) break;
    values.push_back(integers ? integer : value);
  }
  return values;
}

// Bits are compared because == would call -0 and 0 equal and a NaN different from itself.
bool SameBits(const std::vector<double>& a, const std::vector<double>& b) {
  return a.size() == b.size() &&
         (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

// The scanner reads what strtol and strtod read, to the bit and to the character,
// also where its fast path does not apply.
TEST(NumberScannerTest, ReadsExactlyWhatTheCLibraryReads) {
  const char* const texts[] = {
      "1   2   3   6   5   7   8   9   10",
      "  12abc 7",
      "+7 -3 +-4",
      "\t\n\v\f\r 5",
      "2147483647 2147483648",
      "-2147483648 -2147483649",
      "99999999999999999999 1",
      "123456789 1234567890 -123456789 -1234567890 0000000000012 -0",
      "0x1A 0X1p3 -0x10",
      "1.0000000E-001    2.5000000E+002   -0.0000000E+000",
      "-.5 .25 1. 1.e2 . e5",
      "1e 1e+ 1e-7x 1E+0081",
      "1e999 -1e999 1e-400 4.9406564584124654e-324",
      "0.1 0.30000000000000004 9007199254740993 1.7976931348623157e308",
      "inf -inf nan INFINITY -NaN(123) 5",
      "123456789012345678901234567890.5",
      "5-3 7..2 3e3e3",
      "",
      "   ",
      "-",
  };
  for (const char* text : texts) {
    for (const bool integers : {true, false}) {
      const std::vector<double> expected = ByCLibrary(text, integers);
      EXPECT_TRUE(SameBits(ByScanner(text, integers), expected))
          << '"' << text << "\" as " << (integers ? "integers" : "doubles");
    }
  }
}

}  // namespace
