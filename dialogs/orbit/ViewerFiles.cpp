// The orbit viewer's files: the control dataset and the model and orbit
// datasets written from the collected records.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/orbit/OrbitDisplay.h"

namespace BrennVorn {

namespace {

// A double in E notation with `precision` digits and a three-digit exponent
// (1.0000000E+000), right-aligned in `width` columns.
std::string FormatE(int width, int precision, double value) {
  // Digits after the point come from precision, and the 64 bytes hold either precision used below
  // (7 or 16) with sign and exponent.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*E", precision, value);
  std::string text = buffer;
  const std::size_t e = text.find('E');
  // The C library writes at least two exponent digits, so the exponent is padded here: -273.14999
  // at precision 7 starts as -2.7314999E+02 and becomes -2.7314999E+002. Infinities and NaNs
  // contain no E and pass through unpadded.
  if (e != std::string::npos && e + 2 < text.size()) {
    const std::string sign = text.substr(e + 1, 1);
    std::string digits = text.substr(e + 2);
    while (digits.size() < 3) digits.insert(0, "0");
    text = text.substr(0, e + 1) + sign + digits;
  }
  // Text longer than width is kept whole, not cut, which would shift the columns after it. At
  // width 15 and precision 7 a negative value fills all 15 columns, so neighbouring numbers can
  // touch and must be split by column, not by blanks.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// Formats records onto a stream it borrows: it neither opens nor closes the file, so the FILE must
// outlive the writer.
class DatasetWriter {
 public:
  explicit DatasetWriter(std::FILE* file) : file_(file) {}

  // The number arrives already padded to its six columns. Every Begin needs an End, because the
  // same -1 line both opens and closes a dataset.
  void Begin(const char* number) { std::fprintf(file_, "    -1\n%s\n", number); }
  void End() { std::fputs("    -1\n", file_); }

  void Ints(std::initializer_list<int> values) {
    for (int value : values) std::fprintf(file_, "%10d", value);
    std::fputc('\n', file_);
  }
  // Here first is an index into the array; the callers start at 1 and leave slot 0 unwritten.
  void IntSlots(const int* slots, int first, int count) {
    for (int i = 0; i < count; ++i) std::fprintf(file_, "%10d", slots[first + i]);
    std::fputc('\n', file_);
  }
  void Reals(int width, std::initializer_list<double> values) {
    for (double value : values) std::fputs(FormatE(width, 7, value).c_str(), file_);
    std::fputc('\n', file_);
  }
  void RealSlots(const double* slots, int first, int count) {
    for (int i = 0; i < count; ++i) std::fputs(FormatE(15, 7, slots[first + i]).c_str(), file_);
    std::fputc('\n', file_);
  }
  // At most 80 characters of the text.
  void Text80(const std::string& text) { std::fprintf(file_, "%.80s\n", text.c_str()); }
  // Ids eight to a line, a line end after every eighth and after the last.
  void IdLines(const std::vector<int>& ids) {
    // Ten ids break after the eighth and the tenth. With exactly eight, both conditions hold at
    // the same id and still give one line end. An empty list writes nothing, not even a blank
    // line.
    for (std::size_t i = 0; i < ids.size(); ++i) {
      std::fprintf(file_, "%10d", ids[i]);
      if (i % 8 == 7 || i + 1 == ids.size()) std::fputc('\n', file_);
    }
  }
  std::FILE* File() { return file_; }

 private:
  std::FILE* file_;
};

}  // namespace

void OrbitDisplay::WriteControlDataset(std::FILE* file, int mode, int flag,
                                       const std::string& informationPath) const {
  DatasetWriter out(file);
  out.Begin("  0000");
  out.Ints({controlId_});
  out.Ints({mode, flag, 0, 0, 0, 0, 0, 0});
  out.Text80(informationPath.empty() ? "no file specified" : informationPath);
  out.End();
}

// The unit dataset is written unconditionally; each later block depends on its own collection
// being non-empty, so no dataset appears without records.
void OrbitDisplay::WriteUnvDatasets(std::FILE* file) const {
  DatasetWriter out(file);
  out.Begin("   164");
  std::fprintf(file, "%10d%.20s%10d\n", 5, "Meter (newton)", 1);
  out.Reals(25, {1, 1, 1});
  out.Reals(25, {-273.14999});
  out.End();

  // The model header and the node dataset both hang on the nodes, though the header also carries
  // the element and table counts, which may be 0 here.
  if (!nodes_.empty()) {
    const int numElements = static_cast<int>(elements_.size());
    const int numNodes = static_cast<int>(nodes_.size());
    out.Begin("  3080");
    out.Text80("Fe model");
    out.Text80("Fe model");
    out.Ints({static_cast<int>(tables_.size()) + 1});
    out.Ints({10, 0, 0});
    out.Ints({1, numElements, numElements});
    out.Ints({1, numNodes, numNodes});
    out.Reals(15, {0, 0, 0});
    out.Reals(15, {1, 0, 0});
    out.Reals(15, {0, 1, 0});
    out.Reals(15, {0, 0, 1});
    out.Text80("DEFAULT FE STUDY");
    out.Ints({0});
    out.End();

    out.Begin("  2411");
    for (const ViewerNodeRecord& node : nodes_) {
      out.Ints({node.id, 0, 0, 11});
      // Coordinates bypass Reals, which is fixed at 7 digits: 16 digits after the point give 17
      // significant ones, enough to read back the same double.
      for (double c : {node.x, node.y, node.z}) std::fputs(FormatE(25, 16, c).c_str(), file);
      std::fputc('\n', file);
    }
    out.End();
  }

  if (!elements_.empty()) {
    out.Begin("  2412");
    for (const ViewerElementRecord& element : elements_) {
      std::fprintf(file, "%10d%10d%10d%10d%10d%10d", element.label, element.descriptor,
                   element.physicalProperty, element.material, element.colour,
                   static_cast<int>(element.nodes.size()));
      // The element's header line is still open here, so the break comes before each group of
      // eight: ten nodes break before the first and the ninth. The branch after the loop ends the
      // last line, which also closes the header of an element without nodes.
      for (std::size_t i = 0; i < element.nodes.size(); ++i) {
        if (i % 8 == 0) std::fputc('\n', file);
        std::fprintf(file, "%10d", element.nodes[i]);
      }
      // Beams carry a line of orientation data after their nodes.
      if (element.nodes.size() == 2)
        std::fprintf(file, "\n%10d%10d%10d\n", 0, 0, 0);
      else
        std::fputc('\n', file);
    }
    out.End();
  }

  if (!tables_.empty()) {
    out.Begin("  3048");
    for (const ViewerTableRecord& table : tables_) {
      out.Ints({table.number});
      out.Text80(table.name);
      const int* T = table.T;
      // The slots go out as 1, 3, 4, 2, then 5 to 8, so T[2] lands in the fourth column. Keep this
      // order when touching the line.
      out.Ints({T[1], T[3], T[4], T[2], T[5], T[6], T[7], T[8]});
      out.Reals(15, {table.first, table.second, 0, 0, 0});
      out.Text80(table.function);
      out.Ints({static_cast<int>(table.pairs.size()), 2});
      for (const auto& pair : table.pairs) out.Reals(15, {pair.first, pair.second});
    }
    out.End();
  }

  if (!articulations_.empty()) {
    out.Begin("  2706");
    for (const ViewerArticulationRecord& a : articulations_) {
      out.Ints({a.number});
      out.Text80(a.name);
      out.IntSlots(a.I, 1, 8);
      out.IntSlots(a.I, 9, 8);
      // The lines start at slots 1, 6, 11, 16 and 21, so D must reach index 25.
      for (int line = 0; line < 5; ++line) out.RealSlots(a.D, 1 + 5 * line, 5);
      // I[2] selects which form follows: one text line, or a count with the element ids.
      if (a.I[2] == 2) {
        out.Text80(a.text);
      } else {
        out.Ints({static_cast<int>(a.elements.size())});
        out.IdLines(a.elements);
      }
      // These trailing lines exist only for the given flags, and at most one of them is written,
      // since I[4] cannot be both 2 and 3.
      if (a.I[4] == 2) out.Ints({a.tableNumber});
      if (a.I[4] == 3 && a.I[7] == 2) out.Ints({a.orbitNumber});
    }
    out.End();
  }

  if (!orbits_.empty()) {
    out.Begin("  3054");
    for (const ViewerOrbitRecord& orbit : orbits_) {
      out.Ints({orbit.number});
      std::fprintf(file, "%s\n", orbit.name.c_str());
      // Seven lines of eight cover I[1] to I[56], and the twelve lines of five below cover D[1] to
      // D[60].
      for (int line = 0; line < 7; ++line) out.IntSlots(orbit.I, 1 + 8 * line, 8);
      for (int line = 0; line < 12; ++line) out.RealSlots(orbit.D, 1 + 5 * line, 5);
      if (orbit.I[5] != 7 && orbit.I[53] == 2) {
        out.Ints({static_cast<int>(orbit.angularPositions.size()), 1});
        for (double position : orbit.angularPositions) out.Reals(15, {position});
      }
      // An empty list leaves out its count line as well, instead of writing a 0.
      for (const std::vector<int>* list : {&orbit.elementsA, &orbit.elementsB}) {
        if (list->empty()) continue;
        out.Ints({static_cast<int>(list->size())});
        out.IdLines(*list);
      }
    }
    out.End();
  }
}

}  // namespace BrennVorn
