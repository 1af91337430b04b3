/*
 * Checks text helpers for searching, number conversion, splitting, comparing and escaping, and the
 * log shared by the whole process. Most tests run small tables of inputs and expected results
 * through one or more helpers. The XML escaping is also checked by a round trip: the escaped text
 * goes through the expat parser as attribute and as character data, and its UTF-8 output is turned
 * back into single bytes for comparison. The log tests use a fixture that closes the shared stream
 * and removes its file after each test.
 */
#include <expat.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"

namespace {

using Strings = std::vector<std::string>;

TEST(StringFunctions, SearchTrimAndRemove) {
  EXPECT_TRUE(Brenn::Contains("Heat Load", "t L"));
  EXPECT_FALSE(Brenn::Contains("Heat Load", "load"));
  // The second argument is a set of characters, not a substring: the comma alone is enough for a
  // match.
  EXPECT_TRUE(Brenn::ContainsAnyOf("a,b", ";,"));
  EXPECT_FALSE(Brenn::ContainsAnyOf("ab", ";,"));

  struct Case {
    std::string in, chars, left, right, removed;
  };
  const Case cases[] = {
      {"  ab c \t", " \t", "ab c \t", "  ab c", "abc"},
      {"xxx", "x", "xxx", "xxx", ""},  // only trim characters: trimming leaves it alone
      {"", " ", "", "", ""},
      {"abc", "", "abc", "abc", "abc"},
  };
  for (const Case& c : cases) {
    // The helpers edit their argument in place, so each gets its own copy. Trimming works on one
    // end, while removal also takes characters from the middle: the first case loses the space
    // between b and c only in the removed column.
    std::string left = c.in, right = c.in, removed = c.in;
    Brenn::TrimLeftOf(left, c.chars);
    Brenn::TrimRightOf(right, c.chars);
    Brenn::RemoveCharsOf(removed, c.chars);
    EXPECT_EQ(left, c.left) << c.in;
    EXPECT_EQ(right, c.right) << c.in;
    EXPECT_EQ(removed, c.removed) << c.in;
  }
}

TEST(StringFunctions, ParseAndConvertNumbers) {
  int i = -1;
  EXPECT_TRUE(Brenn::ParseInt("12x", i));
  EXPECT_EQ(i, 12);
  EXPECT_TRUE(Brenn::ParseInt("  -7", i));
  EXPECT_EQ(i, -7);
  EXPECT_FALSE(Brenn::ParseInt("x12", i));
  EXPECT_FALSE(Brenn::ParseInt("", i));
  EXPECT_FALSE(Brenn::ParseInt("99999999999", i));  // out of range is not read
  // The three failed reads kept the value of the last good one.
  EXPECT_EQ(i, -7);

  long l = 0;
  // One below the smallest 32-bit integer, so the value needs a wider long.
  EXPECT_TRUE(Brenn::ParseLong("-2147483649", l));
  EXPECT_EQ(l, -2147483649L);
  float f = 0;
  // The exponent belongs to the number, 2.5 times 10, and reading stops at the first character
  // that cannot continue it.
  EXPECT_TRUE(Brenn::ParseFloat("2.5e1abc", f));
  EXPECT_EQ(f, 25.0f);
  double d = 0;
  EXPECT_TRUE(Brenn::ParseDouble(" -1.25E-2", d));
  EXPECT_EQ(d, -0.0125);
  EXPECT_FALSE(Brenn::ParseDouble(".", d));

  // The second argument is the fallback, returned when no number can be read.
  EXPECT_EQ(Brenn::ToDouble("abc", 2.5), 2.5);
  EXPECT_EQ(Brenn::ToDouble("4", 2.5), 4.0);
  EXPECT_EQ(Brenn::ToInt("", 3), 3);
  EXPECT_EQ(Brenn::ToInt("8", 3), 8);
  EXPECT_EQ(Brenn::ToLong("z", 6L), 6L);
  EXPECT_EQ(Brenn::ToFloat("1.5", 0.0f), 1.5f);
}

TEST(StringFunctions, CaseReplaceAndReverse) {
  std::string s = "Heat \xE9 Load";
  Brenn::ToUpper(s);
  // The byte 0xE9 is outside ASCII and passes through both case conversions unchanged.
  EXPECT_EQ(s, "HEAT \xE9 LOAD");
  Brenn::ToLower(s);
  EXPECT_EQ(s, "heat \xE9 load");

  struct Case {
    std::string in, needle, replacement, out;
  };
  const Case cases[] = {
      {"aaa", "a", "aa", "aaaaaa"},                           // inserted text is not searched again
      {"aaaa", "aa", "b", "bb"},                              // no overlap
      {"x.y.z", ".", "", "xyz"},    {"abc", "", "x", "abc"},  // empty needle: unchanged
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    std::string text = c.in;
    Brenn::ReplaceAll(text, c.needle, c.replacement);
    EXPECT_EQ(text, c.out) << c.in << " / " << c.needle;
  }

  std::string r = "abc";
  Brenn::Reverse(r);
  EXPECT_EQ(r, "cba");
  std::string empty;
  Brenn::Reverse(empty);
  EXPECT_EQ(empty, "");
}

TEST(StringFunctions, FuzzyAndCaseInsensitiveEquality) {
  // Case is ignored, and brackets, hyphens, slashes, backslashes, dots and white space all count
  // as the same separator.
  EXPECT_TRUE(Brenn::FuzzyContains("Radiator [Front-Left]", "front left"));
  EXPECT_TRUE(Brenn::FuzzyContains("a/b\\c.d", "A B\tC\nD"));
  EXPECT_FALSE(Brenn::FuzzyContains("Radiator", "front"));
  // The last argument says whether case matters.
  EXPECT_TRUE(Brenn::StringsEqual("Abc", "aBC", false));
  EXPECT_FALSE(Brenn::StringsEqual("Abc", "aBC", true));
  EXPECT_TRUE(Brenn::StringsEqual("Abc", "Abc", true));
}

TEST(StringFunctions, AppendNumbers) {
  std::string s = "n=";
  Brenn::AppendInt(s, -3);
  s += ",";
  Brenn::AppendLong(s, 5000000000L);
  s += ",";
  Brenn::AppendFloat(s, 0.5f);
  s += ",";
  Brenn::AppendDouble(s, 1e-20);
  s += ",";
  Brenn::AppendDouble(s, 123456789.0);
  // Doubles are written with six significant digits, so 123456789 is rounded to 1.23457e+08.
  EXPECT_EQ(s, "n=-3,5000000000,0.5,1e-20,1.23457e+08");
}

TEST(StringFunctions, EscapeControls) {
  // A control byte is named by the character 64 above it, so 1 becomes A. A byte from 0x80 up is
  // shown as its signed value after a hyphen: 0xE9 is 233 - 256 = -23, hence the two hyphens.
  EXPECT_EQ(Brenn::EscapedCopy("a\rb\x01\xE9"), "a\\rb<CTRL-A><?--23>");
  EXPECT_EQ(Brenn::EscapedCopy("\n\t \x0B\x0C~"), "\\n\\t <CTRL-K><CTRL-L>~");
  // The explicit length is needed because the text starts with a zero byte, which would otherwise
  // end it.
  EXPECT_EQ(Brenn::EscapedCopy(std::string("\0\x80\xFF", 3)), "<CTRL-@><?--128><?--1>");
  std::string inPlace = "x\ty";
  Brenn::EscapeControls(inPlace);
  EXPECT_EQ(inPlace, "x\\ty");
}

TEST(StringFunctions, TokenizeAndSplit) {
  struct Case {
    std::string text, delims;
    Strings tokens, fields;
  };
  // Each character of delims separates on its own. Split keeps empty fields, so the four commas of
  // the first case give five fields, and an empty text gives one empty field; Tokenize drops the
  // empty ones and may return nothing.
  const Case cases[] = {
      {",a,,b,", ",", {"a", "b"}, {"", "a", "", "b", ""}},
      {"a,,b", ",", {"a", "b"}, {"a", "", "b"}},
      {"a,", ",", {"a"}, {"a", ""}},
      {"", ",", {}, {""}},
      {"a b;c", " ;", {"a", "b", "c"}, {"a", "b", "c"}},
      {"abc", "", {"abc"}, {"abc"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Brenn::Tokenize(c.text, c.delims), c.tokens) << c.text;
    EXPECT_EQ(Brenn::Split(c.text, c.delims), c.fields) << c.text;
  }
}

TEST(StringFunctions, CompareTokenLists) {
  EXPECT_TRUE(Brenn::TokensEqual("Left Wall", "left  wall", " "));
  // Two texts without tokens do not count as equal here, although CompareTokens returns 0 for
  // them.
  EXPECT_FALSE(Brenn::TokensEqual("", "", " "));
  EXPECT_FALSE(Brenn::TokensEqual("Left Wall", "Left", " "));
  EXPECT_FALSE(Brenn::TokensEqual("Left Wall", "Left Door", " "));

  EXPECT_EQ(Brenn::CompareTokens("a B", "A b", " "), 0);
  EXPECT_EQ(Brenn::CompareTokens("a b", "a c", " "), -1);
  EXPECT_EQ(Brenn::CompareTokens("a c", "a B", " "), 1);
  EXPECT_EQ(Brenn::CompareTokens("a", "a b", " "), -1);
  EXPECT_EQ(Brenn::CompareTokens("a b", "a", " "), 1);
  // Bytes compare as unsigned: 0xE9 is 233 and sorts after z, which is 122. As a signed value it
  // would be -23 and sort first.
  EXPECT_EQ(Brenn::CompareTokens("\xE9", "z", " "), 1);  // plain byte order
  EXPECT_EQ(Brenn::CompareTokens("", "", " "), 0);
}

TEST(StringFunctions, FormatDuration) {
  EXPECT_EQ(Brenn::FormatDuration(3725), "1hr 2min 5sec");
  // Zero hours and minutes are left out, but the seconds are always written.
  EXPECT_EQ(Brenn::FormatDuration(3600), "1hr 0sec");
  EXPECT_EQ(Brenn::FormatDuration(59.9), "59sec");
  EXPECT_EQ(Brenn::FormatDuration(0), "0sec");
  // Huge values are capped: the expected text adds up to 9200000000000000000 seconds, which still
  // fits a signed 64-bit integer.
  EXPECT_EQ(Brenn::FormatDuration(1e300), "2555555555555555hr 33min 20sec");
  EXPECT_EQ(Brenn::FormatDuration(std::numeric_limits<double>::quiet_NaN()), "0sec");
}

TEST(XmlEscape, ChangesOnlyWhatXmlRequires) {
  EXPECT_EQ(Brenn::XmlEscape("a&b<c>"), "a&amp;b&lt;c>");
  EXPECT_EQ(Brenn::XmlEscape("say \"x\" isn't"), "say &quot;x&quot; isn't");
  // UTF-8 stays; a byte that is no part of UTF-8 becomes a character reference.
  EXPECT_EQ(Brenn::XmlEscape("caf\xE9 \xC3\xA9"), "caf&#xE9; \xC3\xA9");
  EXPECT_EQ(Brenn::XmlEscape("\xFF\xC3"), "&#xFF;&#xC3;");
  EXPECT_EQ(Brenn::XmlEscape("\xED\xA0\x80"), "&#xED;&#xA0;&#x80;");  // a surrogate
  // The stray byte 0xE9 is taken as Latin-1 and becomes the two bytes C3 A9, while the pair that
  // is already UTF-8 stays.
  EXPECT_EQ(Brenn::Utf8Text("caf\xE9 \xC3\xA9"), "caf\xC3\xA9 \xC3\xA9");
  EXPECT_EQ(Brenn::XmlEscape("a]]>b]>"), "a]]&gt;b]>");
  // XML forbids two hyphens in a row inside a comment, so a space goes between neighbours, and the
  // control byte is dropped.
  EXPECT_EQ(Brenn::XmlCommentText("/w/a--b---c\x01-.sim"), "/w/a- -b- - -c-.sim");
  // Written raw, these would be changed by the parser's normalisation of attribute values and line
  // ends; as references they survive.
  EXPECT_EQ(Brenn::XmlEscape("t\tn\nr\r"), "t&#9;n&#10;r&#13;");
  // XML 1.0 cannot hold these control characters even as references, so they are left out.
  EXPECT_EQ(Brenn::XmlEscape(std::string("a\x01\x1F\0b", 5)), "ab");
}

// Parses the escaped text as an attribute value and as character data and returns both
// as 8-bit texts.
struct ReadBack {
  std::string attribute, text;
  bool wellFormed = false;
};

// Turns the parser's UTF-8 back into one byte per character. It handles one- and two-byte
// sequences, which is enough for characters up to U+00FF: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
void ToLatin1(const char* utf8, int length, std::string& out) {
  for (int i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xC0 && i + 1 < length) {
      out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      out += static_cast<char>(c);
    }
  }
}

ReadBack ParseEscaped(const std::string& escaped) {
  ReadBack result;
  // The document declares a one-byte encoding, so bytes from 0x80 up that were left unescaped
  // would be read as one character each.
  const std::string document =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><e a=\"" + escaped + "\">" + escaped + "</e>";
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  XML_SetUserData(parser, &result);
  // Expat takes plain function pointers, so the lambdas capture nothing and reach the result
  // through the user data pointer. The attribute array alternates names and values, which puts the
  // value of a at index 1.
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char*, const XML_Char** atts) {
    const XML_Char* value = atts[1];
    ToLatin1(value, static_cast<int>(std::char_traits<char>::length(value)),
             static_cast<ReadBack*>(data)->attribute);
  });
  // Character data may arrive in several calls and is not zero-terminated, so each piece is
  // appended by its length.
  XML_SetCharacterDataHandler(parser, [](void* data, const XML_Char* s, int len) {
    ToLatin1(s, len, static_cast<ReadBack*>(data)->text);
  });
  result.wellFormed =
      XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return result;
}

TEST(XmlEscape, EveryByteReadsBackOrIsLeftOut) {
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  // Raw, this sequence is not allowed in character data, so the parse would fail if it were not
  // escaped.
  all += "]]>";
  std::string expected;
  for (char c : all) {
    unsigned char u = static_cast<unsigned char>(c);
    // The expected text keeps tab, line feed, carriage return and everything from 0x20 up,
    // including 0x7F.
    if (u >= 0x20 || c == '\t' || c == '\n' || c == '\r') expected += c;
  }
  ReadBack back = ParseEscaped(Brenn::XmlEscape(all));
  ASSERT_TRUE(back.wellFormed);
  EXPECT_EQ(back.attribute, expected);
  EXPECT_EQ(back.text, expected);
}

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = ::testing::TempDir() + "corelog_" + std::to_string(::getpid()) + ".log";
  }
  void TearDown() override {
    // The stream belongs to the process, not to one object, so a temporary can close it even when
    // a test stopped early.
    Brenn::LogFile().Close();
    std::remove(path_.c_str());
  }
  std::string Contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string path_;
};

TEST_F(LogFileTest, WritersShareOneStream) {
  Brenn::WriteLog("before open\n");  // no log: nothing happens
  ASSERT_TRUE(Brenn::OpenLogFile(path_));
  // A default-constructed object joins the stream that OpenLogFile opened instead of opening
  // another.
  Brenn::LogFile log;
  EXPECT_TRUE(log.IsOpen());
  // WriteLog copies its text as it is, so percent signs are not read as a format.
  Brenn::WriteLog("100% %d %s\n");
  log.Write("w|");
  log.Printf("%d-%s|", 7, "x");
  Brenn::PrintLog("%s\n", std::string(5000, 'z').c_str());  // longer than any fixed buffer
  log.Close();
  EXPECT_FALSE(log.IsOpen());
  Brenn::WriteLog("after close\n");
  // The lines written before opening and after closing are missing.
  EXPECT_EQ(Contents(), "100% %d %s\nw|7-x|" + std::string(5000, 'z') + "\n");
}

TEST_F(LogFileTest, OpenTruncatesAndDestructorCloses) {
  {
    Brenn::LogFile log(path_);
    log.Write("old text");
  }
  // The end of the block closed the shared stream, which a fresh object can see.
  EXPECT_FALSE(Brenn::LogFile().IsOpen());
  Brenn::LogFile log;
  log.Open(path_);
  log.Write("new");
  log.Open("");  // closes, opens nothing
  EXPECT_FALSE(log.IsOpen());
  // Opening the same path again emptied the file, so nothing of the old text remains.
  EXPECT_EQ(Contents(), "new");
  EXPECT_FALSE(Brenn::OpenLogFile(::testing::TempDir() + "no/such/dir/x.log"));
  EXPECT_FALSE(log.IsOpen());
}

}  // namespace
