// What the source files of ScxElementWriter share: the writer's data and the
// helpers that write Set attributes and host-log warnings.
#pragma once

#include <charconv>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "brenn_api/access/values/Table.h"
#include "solver_input/mesh/MeshTexts.h"
#include "solver_input/mesh/ScxElementWriter.h"

namespace BrennVorn {

struct ScxElementWriter::Data {
  explicit Data(FeModel& m) : model(m) {}
  FeModel& model;
  // The thickness tables referenced by shell Sets; a table's uid is its
  // position from 1.
  std::vector<Table> thicknessTables;
  // The collectors whose dropped physical property was reported: a collector
  // of several Sets is reported once.
  std::set<int> droppedPhysicalReported;
  // Collectors whose main conduction direction the file has no place for, told once.
  std::set<int> conductionDirectionReported;
  // Meshes written without a material, told once.
  std::set<std::string> noMaterialReported;
};

namespace element_writer {

// Writes one Set attribute: a blank, the name, an equals sign and the value in
// double quotes, the value in decimal.
void WriteAttribute(std::ostream& out, int nameId, int value);
// A double in scientific upper-case form with the stream's precision and a
// three-digit exponent.
void WriteAttribute(std::ostream& out, int nameId, double value);

// Appends value in the form printf's "%<width>.<precision>E" gives in the C
// locale, with at least three exponent digits; negative zero is written as
// zero. Neither the process locale nor a stream's flags change the text.
void AppendScientific(std::string& out, double value, int precision, int width);
std::string ScientificText(double value, int precision, int width);
// The same text written at out, which has room for ScientificRoom characters;
// returns the end of the text.
std::size_t ScientificRoom(int precision, int width);
char* PutScientific(char* out, double value, int precision, int width);

// The room an int takes in decimal, and the int written there; PutDecimal
// returns the end of the text.
constexpr std::size_t kDecimalRoom = 12;
inline char* PutDecimal(char* out, int value) {
  return std::to_chars(out, out + kDecimalRoom, value).ptr;
}

// The lines of an element list, "      <tag>label   n1   n2 ...</tag>\n", each
// formatted at the end of a block the writer keeps and handed to the stream a
// block at a time: one stream call for about kBlockBytes of lines rather than
// one a line. Numbers never go through the stream, so its locale and flags do
// not change them. Lines not yet handed over are pending: call Flush() before
// writing anything else to the stream (the destructor flushes what is left).
class ElementLine {
 public:
  static constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

  explicit ElementLine(std::ostream& out);
  ~ElementLine() { Flush(); }
  ElementLine(const ElementLine&) = delete;
  ElementLine& operator=(const ElementLine&) = delete;

  // Starts the line of the element label under the tag of mesh_text id tagId.
  void Start(int tagId, int label);
  // Three blanks and the number in decimal.
  void AddInt(int value) {
    char* const first = Room(3 + kDecimalRoom);
    first[0] = first[1] = first[2] = ' ';
    size_ += static_cast<std::size_t>(PutDecimal(first + 3, value) - first);
  }
  // Three blanks and the value in fifteen columns with seven decimals, as the
  // per-node and per-element values are written.
  void AddValue(double value);
  // Closes the tag; the line joins the pending ones, which go to the stream
  // once they fill a block. Once a value was added the stream keeps precision 7
  // for what follows, as the values were always written.
  void Write();
  // Hands the pending lines to the stream.
  void Flush();

 private:
  // Where the next n characters go; the buffer grows when they do not fit.
  char* Room(std::size_t n) {
    if (size_ + n > text_.size()) Grow(n);
    return &text_[size_];
  }
  void Grow(std::size_t n);
  void Append(const std::string& text);

  std::ostream& out_;
  // The pending lines, then the line begun, are the first size_ characters of
  // text_.
  std::string text_;
  std::size_t size_ = 0;
  // The text before the label and after the values for the tag of the last
  // line begun (kept, since most lines of a list share one tag).
  int tagId_ = -1;
  std::string head_;
  std::string tail_;
  bool hasValues_ = false;
};

// The three components of a point or vector, one blank apart, as one value.
void WriteTripleAttribute(std::ostream& out, int nameId, const std::vector<double>& values);

// "Vorn Thermal/Flow exporter: Warning, <kind><name> not found\n" to the host
// log; kind is "element property ", "physical property table " or "property ".
void WarnMissing(const std::string& kind, const std::string& name);
inline void WarnMissingElementProperty(int nameId) {
  WarnMissing("element property ", mesh_text::Text(nameId));
}

// The shell type a shell collector's Sets are written for: its "type" read
// with the attributes switch on; none for other classes, with the switch off,
// without the property or for a value outside 0 to 3.
ShellType ReadShellType(ElementManager& manager, int collectorIndex, ElementClass elementClass,
                        bool attributes);

// The quantity name of a table variable, as the thickness tables write it.
const std::string& QuantityName(int quantity);

}  // namespace element_writer
}  // namespace BrennVorn
