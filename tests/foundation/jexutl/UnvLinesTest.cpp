/*
 * Checks the line reading, number scanning and text trimming used on record lines, with no fixture
 * and no shared state. The readers take a stream and answer 0 for a line; the scanners take one
 * line and a count, answer 0 when that many fields were read, and leave in the output the values
 * read before a refused field. Most tests walk a table of inputs, and the output vectors in those
 * tables start with stale values so that leftovers would show. One test changes the process locale
 * and has to put it back.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/jexutl/UnvLines.h"

namespace Brenn {
namespace {

// An empty line answers 0 with empty text, so callers must tell the end of input by the answer 1
// and not by an empty string. The delimiter compares equal only once the CR has gone too.
TEST(UnvLinesTest, ReadLineDropsLfAndCrLfAndReadsALastLineWithoutEnd) {
  std::istringstream in("    -1\r\n  2411\n\nlast");
  std::string line;
  ASSERT_EQ(UnvReadLine(in, line), 0);
  EXPECT_EQ(line, UnvDelimiter());
  ASSERT_EQ(UnvReadLine(in, line), 0);
  EXPECT_EQ(line, "  2411");
  ASSERT_EQ(UnvReadLine(in, line), 0);
  EXPECT_EQ(line, "");
  ASSERT_EQ(UnvReadLine(in, line), 0);
  EXPECT_EQ(line, "last");
  EXPECT_EQ(UnvReadLine(in, line), 1);
  EXPECT_EQ(UnvDelimiter(), "    -1");
}

// The limit is 81 characters: 81 are accepted and 82 refused. The refused line is still consumed
// whole, so the following skip takes the 500 characters of 'c' and the next read gives "next".
TEST(UnvLinesTest, FixedLineRefusesLongerLinesAndSkipLineSkipsWholeLines) {
  const std::string fits(81, 'a');
  const std::string tooLong(82, 'b');
  std::istringstream in(fits + "\n" + tooLong + "\n" + std::string(500, 'c') + "\nnext\n");
  std::string line;
  EXPECT_EQ(UnvReadLineFixed(in, line), 0);
  EXPECT_EQ(line, fits);
  EXPECT_NE(UnvReadLineFixed(in, line), 0);
  EXPECT_EQ(line, tooLong);  // reported, not cut
  UnvSkipLine(in);
  EXPECT_EQ(UnvReadLine(in, line), 0);
  EXPECT_EQ(line, "next");
  EXPECT_NE(UnvReadLineFixed(in, line), 0);
}

// One scan of text for count numbers; values is the whole expected output, including what was read
// before a refusal. Only zero or non-zero of result is compared.
struct IntCase {
  const char* text;
  int count;
  int result;  // 0 or non-zero
  std::vector<int> values;
};

// Asking for 6 numbers from "1 2 3 4 5" fails but keeps the five that were read, while text after
// the requested count, as in "+7 -3 extra" with count 2, is not looked at. A count of 0 succeeds
// even on an empty line.
TEST(UnvLinesTest, ScanIntsReadsLikePercentD) {
  const IntCase cases[] = {
      {"1 2 3 4 5", 6, 1, {1, 2, 3, 4, 5}},
      {"1 2 3 4 5", 5, 0, {1, 2, 3, 4, 5}},
      {"         1         2         3         4         5         6         7         8",
       8,
       0,
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {" \t+7 -3 extra", 2, 0, {7, -3}},
      // A number must be the whole field: never the digits before a stray character.
      {"12abc", 1, 1, {}},
      {"3 12abc", 2, 1, {3}},
      {"1.5", 1, 1, {}},
      {"1,2", 2, 1, {}},
      {"2147483647 -2147483648", 2, 0, {2147483647, -2147483648}},
      {"2147483648", 1, 1, {}},
      {"99999999999999999999999", 1, 1, {}},
      // Zeros before the digits do not count against int's range.
      {"0000000000000000000042 -0000000000000000002147483648", 2, 0, {42, -2147483648}},
      {"000000000000000000002147483648", 1, 1, {}},
      {"-", 1, 1, {}},
      {"", 1, 1, {}},
      {"", 0, 0, {}},
  };
  for (const IntCase& c : cases) {
    std::vector<int> out = {42, 42, 42};
    const int result = UnvScanInts(c.text, c.count, out);
    EXPECT_EQ(result != 0, c.result != 0) << c.text;
    EXPECT_EQ(out, c.values) << c.text;  // never a value left from before
  }
}

// Fields in the fixed columns of record lines, of every width from one digit to
// past eight, at the start, in the middle and at the end of a line, and damaged at
// each place: each is read as strtoll reads the whole field, or refused.
TEST(UnvLinesTest, ScanIntsReadsFieldsOfEveryWidthWhereverTheyStand) {
  // The prefixes run from "9" to all ten digits. 908172635 still fits an int and 9081726354 does
  // not, so the widest one also covers the range check.
  const std::string digits = "9081726354";
  // What a whole field of text is: its value, or none.
  auto expected = [](const std::string& field, long long& value) {
    const std::size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos) return false;
    const std::size_t last = field.find_last_not_of(" \t");
    const std::string text = field.substr(first, last - first + 1);
    if (text.find_first_not_of("+-0123456789") != std::string::npos) return false;
    char* stop = nullptr;
    // strtoll sets errno on overflow but never clears it, so an old ERANGE would make a good field
    // look bad.
    errno = 0;
    value = std::strtoll(text.c_str(), &stop, 10);
    return errno == 0 && *stop == '\0' && stop != text.c_str() && value >= INT_MIN &&
           value <= INT_MAX;
  };
  std::vector<std::string> fields;
  // Width 4 gives "9081", "-9081", "+9081", "90x81", "9081x" and "-908" with a tab. At width 1 the
  // last form is a sign without digits, which must be refused.
  for (std::size_t width = 1; width <= digits.size(); ++width) {
    const std::string number = digits.substr(0, width);
    for (const std::string& field :
         {number, "-" + number, "+" + number, number.substr(0, width / 2) + "x" +
                                                  number.substr(width / 2),
          number + "x", "-" + number.substr(0, width - 1) + "\t"})
      fields.push_back(field);
  }
  for (const std::string& field : fields) {
    long long want = 0;
    const bool good = expected(field, want);
    // Right-aligns the field in ten columns, so "9081" gets six blanks. A field of ten or more
    // characters gets one blank, without which it would run into the number before it.
    const std::string padded = std::string(field.size() < 10 ? 10 - field.size() : 1, ' ') + field;
    // Alone, first of three, in the middle, last of three with and without blanks after.
    const std::string lines[] = {field, padded + "         1         2",
                                 "         1" + padded + "         2",
                                 "         1         2" + padded,
                                 "         1         2" + padded + "   "};
    // Index in the output at which the field's value lands, for the line of the same index above.
    const int place[] = {0, 0, 1, 2, 2};
    for (std::size_t i = 0; i < 5; ++i) {
      std::vector<int> out;
      const int count = i == 0 ? 1 : 3;
      const int result = UnvScanInts(lines[i], count, out);
      // The other two numbers are always readable, so the field under test alone decides the
      // answer.
      EXPECT_EQ(result == 0, good) << "[" << lines[i] << "]";
      if (good && result == 0) {
        EXPECT_EQ(out[static_cast<std::size_t>(place[i])], want) << "[" << lines[i] << "]";
      }
    }
  }
}

struct DoubleCase {
  const char* text;
  int count;
  bool ok;
  std::vector<double> values;
};

// A D exponent reads like E, and a signed exponent without a letter needs a decimal point before
// it: "2.5+100" is 2.5e100 but "1-100" is refused. Too large a value is refused, whereas "1e-400"
// is accepted as 0.
TEST(UnvLinesTest, ScanDoublesReadsFortranExponentsAndRefusesNonNumbers) {
  const DoubleCase cases[] = {
      {"1.5D+03 2.5d-1 -3.0E+00", 3, true, {1500.0, 0.25, -3.0}},
      {"  1.0000000000000000D+00", 1, true, {1.0}},
      {"-.5 5. +7 1e5", 4, true, {-0.5, 5.0, 7.0, 1e5}},
      {"2E", 1, false, {}},
      // The exponent Fortran writes without its letter, after a decimal point only.
      {"1.0000000000000000-100 2.5+100 -.5+003 1.-1", 4, true, {1e-100, 2.5e100, -500.0, 0.1}},
      {"1-100", 1, false, {}},
      {"1.5- 2", 1, false, {}},
      {"1.5+-3", 1, false, {}},
      {"1.5-3.0", 1, false, {}},
      {"1.5-3x", 1, false, {}},
      {"1.5+400", 1, false, {}},
      {"1.0 2.0 3.0x5", 3, false, {1.0, 2.0}},
      {"1.0 2.0 3.0D+0l", 3, false, {1.0, 2.0}},
      {"1e-400", 1, true, {0.0}},
      {"1.5 2.5", 3, false, {1.5, 2.5}},
      {"1e400", 1, false, {}},
      {"nan", 1, false, {}},
      {"inf", 1, false, {}},
      {"-Infinity", 1, false, {}},
      {".", 1, false, {}},
      {"x", 1, false, {}},
  };
  for (const DoubleCase& c : cases) {
    // The stale 42 would appear in the comparison if a refused first field left the vector as it
    // was.
    std::vector<double> out = {42.0};
    EXPECT_EQ(UnvScanDoubles(c.text, c.count, out) == 0, c.ok) << c.text;
    EXPECT_EQ(out, c.values) << c.text;
  }
}

TEST(UnvLinesTest, ScanDoublesIgnoresTheProcessLocale) {
  // A null locale only asks for the current one. The name is copied because a later setlocale call
  // may overwrite the string behind the pointer.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous != nullptr ? previous : "C";
  // A setlocale call that fails leaves the locale unchanged, so the skip has nothing to restore.
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
      std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr)
    GTEST_SKIP() << "no locale with a decimal comma installed";
  std::vector<double> out;
  const int result = UnvScanDoubles("1.25 2,5", 2, out);
  // Restored before the checks, so that a failing ASSERT cannot leave the comma locale to later
  // tests.
  std::setlocale(LC_NUMERIC, saved.c_str());
  // The point is the decimal separator, as in the C locale; "2,5" is no number.
  EXPECT_NE(result, 0);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0], 1.25);
}

// The carriage return is not trimmed, and it also protects the blank before it: "abc \r" stays
// whole. Leading blanks stay as well.
TEST(UnvLinesTest, TrimmingAndRemoving) {
  const std::pair<std::string, std::string> trims[] = {
      {"abc  \t\n", "abc"}, {"abc \r", "abc \r"}, {" \t\n ", ""}, {"", ""}, {"  a b", "  a b"}};
  for (const auto& [text, expected] : trims) {
    std::string line = text;
    TrimRight(line);
    EXPECT_EQ(line, expected);
    // The first trim has changed line, so the second function needs the text afresh.
    line = text;
    TrimLine(line);
    EXPECT_EQ(line, expected);
  }

  // One in-place edit. TruncateAt cuts at the first match, so "abc!def!" becomes "abc".
  // RemoveBlanks drops blanks, tabs and carriage returns but keeps the line feed.
  struct Edit {
    std::function<void(std::string&)> apply;
    std::string text;
    std::string expected;
  };
  const Edit edits[] = {
      {[](std::string& s) { TruncateAt(s, '!'); }, "abc!def!", "abc"},
      {[](std::string& s) { TruncateAt(s, 'a'); }, "abc!def", ""},
      {[](std::string& s) { TruncateAt(s, 'z'); }, "abc", "abc"},
      {[](std::string& s) { RemoveBlanks(s); }, " a b\r\tc\n", "abc\n"},
      {[](std::string& s) { RemoveChar(s, ','); }, "a,b,,c", "abc"},
      {[](std::string& s) { RemoveCharsOf(s, "-+"); }, "a-b+c", "abc"},
  };
  for (const Edit& edit : edits) {
    std::string text = edit.text;
    edit.apply(text);
    EXPECT_EQ(text, edit.expected) << edit.text;
  }
}

}  // namespace
}  // namespace Brenn
