// In-memory XML element tree for the files the library writes (the solver
// input file among them).
//
// A tree is built in memory and written in one pass. Each element is written
// as a start-tag line, its value elements, its child elements and an end-tag
// line, indented by two spaces per level; value elements always come before
// child elements, whatever the order in which they were added. A value element
// (a leaf) is written on one line with its values separated by three blanks.
//
// Numbers are formatted when they are added, so the text of the file is fixed
// while the tree is built. Nothing is escaped here: callers pass user texts
// through XmlEscape before adding them and pass fixed vocabulary unchanged.
//
// Ownership: an element owns its attributes, value elements and children by
// value. Adding from an lvalue stores a copy (the caller's object stays
// independent of the tree); adding a child from an rvalue moves the subtree in
// without copying it, which is how large finished blocks should be handed to
// their parent. A value element is stored as the line it writes (without its
// indent), packed with the other value lines of its parent into large blocks
// that are filled once and never moved: a block of a million nodes costs no
// allocation per node.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace Brenn {

// The attribute text name="value" for a number written in decimal.
std::string FormatXmlAttribute(const std::string& name, int value);
// The attribute text name="value"; the value is not escaped.
std::string FormatXmlAttribute(const std::string& name, const std::string& value);

// A leaf element carrying one or more values as text. The values are kept
// already joined as they are written (three blanks between consecutive
// values), which keeps a leaf to one block of memory: a large model holds one
// leaf per node and element.
class XmlValueElement {
 public:
  XmlValueElement() = default;
  explicit XmlValueElement(std::string name);

  // Empties the name and the values, so that one object can serve for
  // consecutive leaves: set the next name, add values, add it to the parent.
  void Clear();
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Name() const { return name_; }
  // The number of values added.
  int ValueCount() const { return count_; }
  // The values as written between the tags.
  const std::string& ValueText() const { return text_; }

  // Appends the number in decimal.
  void AddInt(int value);
  // Appends the number as 15 characters in the form " 1.2345678E+003":
  // right-aligned, eight significant digits, always three exponent digits.
  // A value equal to zero is written as positive zero; NaN and infinities are
  // written right-aligned as NAN, INF and -INF.
  void AddDouble(double value);
  // Appends "1" or "0".
  void AddBool(bool value);
  // Appends the text unchanged; a null pointer adds an empty value.
  void AddText(const char* text);
  void AddString(const std::string& text);
  // Appends one value made of all the texts, each followed by a line feed.
  void AddLines(const std::vector<std::string>& lines);

  // Writes the leaf on one line, preceded by indent blanks.
  void Write(std::ostream& os, int indent) const;

 private:
  friend class XmlElement;
  // Starts the next value: the separator unless it is the first.
  std::string& NextValue();
  // Appends exactly what Write writes.
  void AppendTo(std::string& out, int indent) const;
  // The length of that text for indent 0.
  std::size_t LineLength() const;

  std::string name_;
  std::string text_;
  int count_ = 0;
};

class XmlElement {
 public:
  XmlElement() = default;
  explicit XmlElement(std::string name);

  const std::string& Name() const { return name_; }
  const std::vector<std::string>& Attributes() const { return attributes_; }
  // The number of value elements added.
  std::size_t ValueCount() const { return valueCount_; }
  const std::vector<XmlElement>& Children() const { return children_; }

  // Appends an attribute already formatted as name="value"
  // (see FormatXmlAttribute).
  void AddAttribute(std::string attribute);
  // Stores the value element's line; later changes to the value element do
  // not reach the stored line.
  void AddValue(const XmlValueElement& value);
  // Stores a copy of the element and its whole subtree.
  void AddChild(const XmlElement& child);
  // Moves the element and its subtree in without copying it.
  void AddChild(XmlElement&& child);

  // Writes the element and its subtree, the element's own tags preceded by
  // indent blanks. The text is passed to the stream in large blocks; a
  // failure shows in the stream's state.
  void Write(std::ostream& os, int indent) const;

 private:
  void WriteTree(std::string& buffer, std::ostream& os, int indent) const;

  std::string name_;
  std::vector<std::string> attributes_;
  // The value elements' lines in order, each preceded by its length (four
  // bytes), in blocks whose capacity is reserved when they are started.
  std::vector<std::string> valueBlocks_;
  std::size_t valueCount_ = 0;
  std::vector<XmlElement> children_;
};

}  // namespace Brenn
