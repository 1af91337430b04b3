/*
 * Checks the text that XmlElement and XmlValueElement write, and what a parent keeps of the things
 * added to it. A typical test fills a value element, adds it to a parent and compares the whole
 * written tree with a literal, so indentation, blanks and line ends all count. Doubles go through
 * FormattedDouble, whose result is held against fixed texts and against ReferenceDouble, which is
 * built from the C library's output. The ownership tests change or move a source after adding it
 * and then look at the parent again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>

#include "foundation/core/Exception.h"
#include "foundation/xml/XmlElement.h"

namespace {

using Brenn::FormatXmlAttribute;
using Brenn::XmlElement;
using Brenn::XmlValueElement;

std::string Written(const XmlElement& element, int indent) {
  std::ostringstream os;
  element.Write(os, indent);
  return os.str();
}

std::string Written(const XmlValueElement& element, int indent) {
  std::ostringstream os;
  element.Write(os, indent);
  return os.str();
}

// The element holds a single value, so its text has no separators and is just the formatted
// number. For a NaN or an infinity an exception leaves this function instead.
std::string FormattedDouble(double value) {
  XmlValueElement element("V");
  element.AddDouble(value);
  return element.ValueText();
}

// What the C library prints for "%15.7E", with the exponent laid out in three
// digits (the C library here writes at least two).
std::string ReferenceDouble(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7E", value);
  // The value must be finite: "INF" and "NAN" have no 'E' to split at. For -2.5 the library prints
  // "-2.5000000E+00", which gives the mantissa "-2.5000000", the sign '+' and the exponent "00",
  // padded below to "000".
  const char* e = std::strchr(text, 'E');
  const std::string mantissa(static_cast<const char*>(text), e);
  const char sign = e[1];
  std::string exponent(e + 2);
  while (exponent.size() < 3) exponent.insert(0, "0");
  std::string result = mantissa + "E" + sign + exponent;
  // The subtraction is unsigned, so the result must not be longer than 15. Sign, eight digits and
  // point take at most 10 characters, the exponent part 5. Thus -2.5 gets no blank in front and
  // 2.5 gets one.
  return std::string(15 - result.size(), ' ') + result;
}

TEST(XmlElementTest, WritesElementWithAttributeAndValueIndented) {
  XmlElement units("Units");
  units.AddAttribute(FormatXmlAttribute("version", 3));
  XmlValueElement system("System");
  system.AddString("Meters");
  units.AddValue(system);

  // The indent is the number of blanks before the element's own tags; what it holds is set two
  // blanks deeper.
  EXPECT_EQ(Written(units, 2),
            "  <Units version=\"3\">\n"
            "    <System>Meters</System>\n"
            "  </Units>\n");
}

TEST(XmlElementTest, EmptyElementHasStartAndEndLines) {
  // An element without content is still written as a pair of tags on two lines, not in the short
  // form with a single tag.
  EXPECT_EQ(Written(XmlElement("Empty"), 0), "<Empty>\n</Empty>\n");
}

TEST(XmlElementTest, ValuesPrecedeChildrenAndAttributesKeepOrder) {
  XmlElement root("Root");
  root.AddAttribute(FormatXmlAttribute("b", "x\"y"));  // not escaped here
  root.AddAttribute(FormatXmlAttribute("a", -12));

  XmlElement child("Child");
  XmlValueElement leaf("Leaf");
  leaf.AddInt(7);
  child.AddValue(leaf);
  root.AddChild(child);
  root.AddChild(XmlElement("Second"));

  XmlValueElement first("First");
  first.AddBool(true);
  first.AddBool(false);
  // Added after both children, yet expected before them: values and children are kept apart, and
  // only the order within each group is that of the calls.
  root.AddValue(first);

  EXPECT_EQ(Written(root, 0),
            "<Root b=\"x\"y\" a=\"-12\">\n"
            "  <First>1   0</First>\n"
            "  <Child>\n"
            "    <Leaf>7</Leaf>\n"
            "  </Child>\n"
            "  <Second>\n"
            "  </Second>\n"
            "</Root>\n");
}

TEST(XmlValueElementTest, ZeroNegativeZeroAndNegativeValueAreFifteenCharacters) {
  XmlValueElement element("Values");
  element.AddDouble(0.0);
  element.AddDouble(-0.0);
  element.AddDouble(-2.5);

  EXPECT_EQ(element.ValueCount(), 3);
  // Three blanks separate the values, and a number without a minus brings one of its own. So four
  // blanks stand before the second zero and three before -2.5. The minus of -0.0 is not written.
  EXPECT_EQ(element.ValueText(), " 0.0000000E+000    0.0000000E+000   -2.5000000E+000");
  EXPECT_EQ(Written(element, 1),
            " <Values> 0.0000000E+000    0.0000000E+000   -2.5000000E+000</Values>\n");
}

TEST(XmlValueElementTest, DoubleFormatCases) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {1.0, " 1.0000000E+000"},
      {12.0, " 1.2000000E+001"},
      {-1.0e-7, "-1.0000000E-007"},
      {1.0e100, " 1.0000000E+100"},
      {-1.5e-300, "-1.5000000E-300"},
      {DBL_MAX, " 1.7976931E+308"},
      {DBL_MIN, " 2.2250739E-308"},
      {std::numeric_limits<double>::denorm_min(), " 4.9406565E-324"},
      {9.99999996, " 1.0000000E+001"},   // rounding carries into the exponent
      {0.123456785, " 1.2345678E-001"},  // the double lies just below the tie
      // Exact ties at the ninth digit round to even, as printf does.
      {100000005.0, " 1.0000000E+008"},
      {100000015.0, " 1.0000002E+008"},
      {-123456785.0, "-1.2345678E+008"},
  };
  // The ties show the rule: 100000015 has the digits 10000001|5 and goes up to the even 10000002,
  // while 123456785 has 12345678|5 and stays, because 8 is already even.
  for (const auto& c : cases) EXPECT_EQ(FormattedDouble(c.value), c.text) << c.value;
  // No reader takes a NaN or an infinity: the value element refuses them.
  for (double bad :
       {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity()}) {
    EXPECT_THROW(FormattedDouble(bad), BrennVorn::NonFiniteValue) << bad;
  }
}

TEST(XmlValueElementTest, DoubleDigitsMatchCLibraryForRandomValues) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> unit(1.0, 10.0);
  std::uniform_int_distribution<int> decade(-17, 28);
  std::uniform_int_distribution<std::uint64_t> eightDigits(10000000, 99999999);
  std::uniform_int_distribution<int> scale(0, 7);
  for (int i = 0; i < 300000; ++i) {
    double value = 0;
    switch (i % 3) {
      case 0: {  // any finite bit pattern: every exponent, denormals included
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof value);
        // Zero is left out because printf keeps the minus of -0.0 and the value element does not,
        // so the two texts would differ. The fixed cases above cover both zeros.
        if (!std::isfinite(value) || value == 0.0) continue;
        break;
      }
      case 1:  // the magnitudes of a model
        value = unit(random) * std::pow(10.0, decade(random)) * (random() % 2 ? 1 : -1);
        break;
      default:  // exact halfway cases: nine digits ending in 5
        // For example 12345678.5 scaled by 10 gives 123456785. The products stay below 1e15, where
        // a double holds such numbers exactly, so the ninth digit is a true tie and not merely
        // close to one.
        value = (static_cast<double>(eightDigits(random)) + 0.5) * std::pow(10.0, scale(random));
        break;
    }
    // Stops at the first difference rather than repeating it for thousands of values. The
    // hexadecimal form shows the exact double, so the case can be reproduced.
    ASSERT_EQ(FormattedDouble(value), ReferenceDouble(value)) << std::hexfloat << value;
  }
}

TEST(XmlValueElementTest, OtherValueKinds) {
  XmlValueElement element("V");
  // The smallest int is written as a difference because 2147483648 alone does not fit an int.
  element.AddInt(-2147483647 - 1);
  element.AddText("abc");
  // A null text counts as an empty value and keeps its separators, which is why six blanks stand
  // between "abc" and "x y".
  element.AddText(nullptr);
  element.AddString("x y");
  EXPECT_EQ(Written(element, 0), "<V>-2147483648   abc      x y</V>\n");

  XmlValueElement lines("L");
  // Unlike the other kinds, each line ends with a line feed and gets no indentation, so the end
  // tag starts a line of its own.
  lines.AddLines({"a", "b"});
  EXPECT_EQ(Written(lines, 0), "<L>a\nb\n</L>\n");
}

TEST(XmlValueElementTest, ClearedElementServesForConsecutiveLeaves) {
  XmlElement parent("P");
  XmlValueElement leaf("A");
  leaf.AddInt(1);
  parent.AddValue(leaf);
  // Clear drops the name as well as the values, so SetName is needed before the next use. The line
  // already added to the parent must not change.
  leaf.Clear();
  EXPECT_TRUE(leaf.Name().empty());
  EXPECT_EQ(leaf.ValueCount(), 0);
  EXPECT_TRUE(leaf.ValueText().empty());
  leaf.SetName("B");
  leaf.AddInt(2);
  parent.AddValue(leaf);

  EXPECT_EQ(Written(parent, 0), "<P>\n  <A>1</A>\n  <B>2</B>\n</P>\n");
}

TEST(XmlElementTest, AddingAnLvalueStoresAnIndependentCopy) {
  XmlElement parent("P");
  XmlElement child("C");
  child.AddAttribute(FormatXmlAttribute("n", 1));
  parent.AddChild(child);
  // These later changes to child, and the second number in value below, must not show up in the
  // parent.
  child.AddAttribute(FormatXmlAttribute("m", 2));
  child.AddChild(XmlElement("Late"));

  XmlValueElement value("V");
  value.AddInt(1);
  parent.AddValue(value);
  value.AddInt(2);

  EXPECT_EQ(Written(parent, 0), "<P>\n  <V>1</V>\n  <C n=\"1\">\n  </C>\n</P>\n");

  // A copied tree is deep: changing the copy leaves the original alone.
  XmlElement copy = parent;
  copy.AddChild(XmlElement("Extra"));
  EXPECT_EQ(parent.Children().size(), 1u);
}

TEST(XmlElementTest, AddingAnRvalueMovesTheSubtreeWithoutCopying) {
  XmlElement block("Elements");
  for (int i = 0; i < 1000; ++i) {
    XmlElement element("Element");
    XmlValueElement value("Id");
    value.AddInt(i);
    element.AddValue(value);
    element.AddChild(XmlElement("Nodes"));
    block.AddChild(std::move(element));
  }
  // Taken only after the last AddChild, since a growing vector moves its storage. Moving the
  // vector itself keeps the address, which is what the comparison below relies on.
  const XmlElement* children = block.Children().data();
  const XmlElement* grandChildren = block.Children()[999].Children().data();

  XmlElement root("Root");
  root.AddChild(std::move(block));

  // The storage of the subtree is the one that was built: nothing was copied.
  ASSERT_EQ(root.Children().size(), 1u);
  EXPECT_EQ(root.Children()[0].Children().data(), children);
  EXPECT_EQ(root.Children()[0].Children()[999].Children().data(), grandChildren);
  EXPECT_EQ(root.Children()[0].Children()[999].ValueCount(), 1u);
}

TEST(XmlElementTest, ValuesKeepTheirOrderAcrossCopiesAndLongLines) {
  XmlElement element("E");
  XmlValueElement value("A");
  value.AddInt(1);
  element.AddValue(value);
  const std::string longText(100000, 'x');  // longer than any block of stored lines
  value.Clear();
  value.SetName("Long");
  value.AddString(longText);
  element.AddValue(value);
  value.Clear();
  value.SetName("B");
  value.AddInt(2);
  element.AddValue(value);

  XmlElement copy = element;
  // The copy gets a fourth value after it was made from three. The original must still write
  // three, so the two may not share a list that either one can extend.
  value.Clear();
  value.SetName("C");
  value.AddInt(3);
  copy.AddValue(value);

  const std::string lines = "  <A>1</A>\n  <Long>" + longText + "</Long>\n  <B>2</B>\n";
  EXPECT_EQ(element.ValueCount(), 3u);
  EXPECT_EQ(Written(element, 0), "<E>\n" + lines + "</E>\n");
  EXPECT_EQ(copy.ValueCount(), 4u);
  EXPECT_EQ(Written(copy, 0), "<E>\n" + lines + "  <C>3</C>\n</E>\n");
}

TEST(XmlElementTest, LargeTreeIsWrittenCompletely) {
  XmlElement root("Root");
  XmlElement nodes("Nodes");
  for (int i = 0; i < 20000; ++i) {
    XmlValueElement node("Node");
    node.AddInt(i);
    node.AddDouble(i * 0.5);
    nodes.AddValue(node);
  }
  root.AddChild(std::move(nodes));

  // The text passes through the stream in blocks; none may be lost or doubled.
  const std::string text = Written(root, 0);
  // 20000 node lines plus the start and end lines of Root and Nodes.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 20004);
  // A search backwards from position 0 can match only at the start, so this tests the beginning of
  // the text without scanning the rest.
  EXPECT_EQ(text.rfind("<Root>\n  <Nodes>\n    <Node>0    0.0000000E+000</Node>\n", 0), 0u);
  const std::string tail = "    <Node>19999    9.9995000E+003</Node>\n  </Nodes>\n</Root>\n";
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
  EXPECT_NE(text.find("    <Node>12345    6.1725000E+003</Node>\n    <Node>12346 "),
            std::string::npos);
}

}  // namespace
