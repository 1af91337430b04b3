/*
 * Checks the wildcard matcher at two levels: WildcardPattern, which examines a pattern once and
 * then matches with it, and the free functions WildcardMatch and FindUnescaped. One table covers
 * validity, literalness and error text, and a parameterised suite runs pattern and text pairs.
 * Matching covers the whole text and ignores case.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "foundation/files/WildcardPattern.h"

namespace Brenn {
namespace {

struct CheckCase {
  const char* pattern;
  bool valid;
  bool literal;
  const char* error;
};

TEST(WildcardPatternTest, CheckSetsValidityLiteralnessAndError) {
  // Literal means that no active wildcard is present, so an escaped star still counts as literal.
  // An invalid pattern is never literal in this table, and the error text is empty for the valid
  // ones.
  const CheckCase cases[] = {
      {"a{b{c}}", false, false, "nested '{'"},
      {"[abc", false, false, "unmatched '['"},
      {"{ab", false, false, "unmatched '{'"},
      {"[a-]", false, false, "unmatched '['"},  // "-" takes the "]" as range end
      {"*.dat", true, false, ""},
      {"output.dat", true, true, ""},
      {"", true, true, ""},
      {"a\\*", true, true, ""},
      {"[*?{]", true, false, ""},
      {"a\\", true, true, ""},
  };
  for (const CheckCase& c : cases) {
    const WildcardPattern pattern(c.pattern);
    EXPECT_EQ(pattern.IsValid(), c.valid) << c.pattern;
    EXPECT_EQ(pattern.IsLiteral(), c.literal) << c.pattern;
    EXPECT_EQ(pattern.Error(), c.error) << c.pattern;
  }
}

TEST(WildcardPatternTest, MatchesIsTrueForEmptyAndFalseForInvalidPatterns) {
  // An empty WildcardPattern acts as no filter and accepts any text. WildcardMatch with an empty
  // pattern, in the table below, accepts only empty text.
  EXPECT_TRUE(WildcardPattern("").Matches("anything at all"));
  EXPECT_TRUE(WildcardPattern("").Matches(""));
  EXPECT_FALSE(WildcardPattern("[abc").Matches("a"));
  EXPECT_FALSE(WildcardPattern("a{b{c}}").Matches("abc"));
  EXPECT_TRUE(WildcardPattern("*.dat").Matches("Run.DAT"));
}

struct MatchCase {
  const char* pattern;
  const char* text;
  bool matches;
};

// GoogleTest finds this function by its name and argument type and uses it to print the parameter,
// in place of the raw bytes of the structure.
void PrintTo(const MatchCase& c, std::ostream* os) {
  *os << "'" << c.pattern << "' on '" << c.text << "'";
}

class WildcardMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(WildcardMatchTest, MatchesWholeText) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.matches)
      << "pattern \"" << c.pattern << "\" text \"" << c.text << "\"";
}

// A brace group stands for a whole word: "*{red|blue}" takes "dark blue" but not "darkblue", and
// "x{red|blue}" does not take "xred". Wildcards also work inside a group, as in "{b?ue|x}". A
// pattern with an unclosed bracket or brace matches nothing, not even its own characters.
INSTANTIATE_TEST_SUITE_P(
    Cases, WildcardMatchTest,
    ::testing::Values(
        // Stars, question marks, case
        MatchCase{"*.UNV", "model.unv", true}, MatchCase{"*.dat", "x.dat.bak", false},
        MatchCase{"*a", "banana", true}, MatchCase{"*", "", true},
        MatchCase{"file?.txt", "file12.txt", false}, MatchCase{"file?.txt", "file1.txt", true},
        MatchCase{"?", "", false}, MatchCase{"", "", true}, MatchCase{"", "a", false},
        MatchCase{"abc", "ab", false}, MatchCase{"ab", "abc", false}, MatchCase{"*?", "", false},
        MatchCase{"*??c", "abc", true},
        // Classes
        MatchCase{"[!a-c]*", "delta", true}, MatchCase{"[!a-c]*", "Beta", false},
        MatchCase{"[A-C]x", "bx", true}, MatchCase{"*[0-9]", "file7", true},
        MatchCase{"*[0-9]", "file", false}, MatchCase{"[]", "a", false},
        MatchCase{"[\\]]", "]", true}, MatchCase{"[abc", "a", false},
        MatchCase{"a[bc]", "a", false},
        // Escapes and characters that are only special in a group
        MatchCase{"a\\*b", "a*b", true}, MatchCase{"a\\*b", "axb", false},
        MatchCase{"*\\?", "what?", true}, MatchCase{"a|b}", "a|b}", true},
        // Brace groups match whole words
        MatchCase{"{red|blue} car", "blue car", true},
        MatchCase{"{red|blue} car", "bluecar", false}, MatchCase{"{red|blue} car", "red car", true},
        MatchCase{"{red|blue} car", "green car", false},
        MatchCase{"{red|blue} car", "bluer car", false}, MatchCase{"x{red|blue}", "xred", false},
        MatchCase{"{ab", "ab", false}, MatchCase{"*{red|blue}", "dark blue", true},
        MatchCase{"*{red|blue}", "darkblue", false}, MatchCase{"{bl*|x} car", "blue car", true},
        MatchCase{"{b?ue|x}", "blue", true}, MatchCase{"{b*e} car", "blue car", true},
        MatchCase{"{b*x} car", "blue car", false}));

TEST(WildcardMatchTest, ManyStarsFinishOnALongName) {
  const std::string text(300, 'a');
  // The text has no b, so the match must fail, and trying each way to share 300 letters among the
  // stars would take far too long. The test finishes only if the matcher limits its backtracking.
  EXPECT_FALSE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*b", text));
  EXPECT_TRUE(WildcardMatch("*a*a*a*a*a*a*a*a*a*a*", text));
}

TEST(WildcardPatternTest, FindUnescapedSkipsEscapedCharacters) {
  // The bar at index 2 is escaped, so the first free one is at index 4. The start given in the
  // next case is index 2, behind the only bar.
  EXPECT_EQ(FindUnescaped("a\\|b|c", '|', '\\'), 4u);
  EXPECT_EQ(FindUnescaped("a|b", '|', '\\', 2), std::string::npos);
  EXPECT_EQ(FindUnescaped("abc\\", 'x', '\\'), std::string::npos);
  // The escape character itself is not found when it is searched for, and an escape at the end of
  // the text must not lead to reading past it.
  EXPECT_EQ(FindUnescaped("ab\\", '\\', '\\'), std::string::npos);
}

}  // namespace
}  // namespace Brenn
