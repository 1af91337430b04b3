/*
 * Generates a solution file holding a regular block of eight-node cells and reads it back in three
 * ways: a parse whose callbacks do nothing, one that also keeps the numbers, and the whole import.
 * Both Expat passes push the file through the same loop and differ in their callbacks. In the
 * keeping pass the start callback opens a record, the text callback collects its characters and
 * the end callback converts them, sharing one Floor handed to Expat as user data. An unreadable
 * number clears a flag tested after the parse.
 */
#include "bench/xml_import/XmlHexBlock.h"

#include <expat.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "bench/support/FreshHost.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "entry/import/ImportDrivers.h"
#include "foundation/core/GrowingArray.h"

namespace xml_bench {

namespace {

void NoStart(void*, const char*, const char**) {}
void NoEnd(void*, const char*) {}
void NoText(void*, const char*, int) {}

// A node as the host keeps it.
struct FloorNode {
  int id;
  double x, y, z;
};

// What the floor pass keeps: the mesh as the host holds it, in arrays that grow
// by remapping (their pages written once), and the text of the open record.
struct Floor {
  Brenn::GrowingArray<FloorNode> nodes;
  Brenn::GrowingArray<int> elementIds;
  // Flat, eight ids per element: those of elementIds[e] start at index 8 * e.
  Brenn::GrowingArray<int> elementNodes;
  std::string text;
  enum { kNone, kElement, kNode } open = kNone;
  bool ok = true;
};

void FloorStart(void* data, const char* name, const char**) {
  Floor& floor = *static_cast<Floor*>(data);
  // Tests name[0] first, so name[1] is never read past the end of an empty name. "N" opens a node
  // record, "NodeList" none.
  const bool one = name[0] != 0 && name[1] == 0;
  floor.open = one && name[0] == 'E' ? Floor::kElement : one && name[0] == 'N' ? Floor::kNode
                                                                               : Floor::kNone;
  floor.text.clear();
}

void FloorText(void* data, const char* text, int length) {
  Floor& floor = *static_cast<Floor*>(data);
  // Expat may deliver one run of text in several calls, and the characters are not
  // null-terminated, hence the append by length.
  if (floor.open != Floor::kNone) floor.text.append(text, static_cast<std::size_t>(length));
}

// Reads the next number of [next, end) into value, past the blanks before it.
template <class Number>
bool ReadNumber(const char*& next, const char* end, Number& value) {
  while (next < end && (*next == ' ' || *next == '\t' || *next == '\n' || *next == '\r')) ++next;
  const std::from_chars_result read = std::from_chars(next, end, value);
  next = read.ptr;
  return read.ec == std::errc();
}

void FloorEnd(void* data, const char*) {
  Floor& floor = *static_cast<Floor*>(data);
  if (floor.open == Floor::kNone) return;
  const char* next = floor.text.data();
  const char* end = next + floor.text.size();
  int id = 0;
  // ReadNumber stands left of && so that it runs, and moves next on, even after an earlier
  // failure; ok never returns to true.
  floor.ok = ReadNumber(next, end, id) && floor.ok;
  if (floor.open == Floor::kElement) {
    floor.elementIds.push_back(id);
    for (int i = 0; i < 8; ++i) {
      int node = 0;
      floor.ok = ReadNumber(next, end, node) && floor.ok;
      // Pushed even when the read failed (as 0), which keeps the stride of eight.
      floor.elementNodes.push_back(node);
    }
  } else {
    FloorNode node{id, 0, 0, 0};
    for (double* value : {&node.x, &node.y, &node.z})
      floor.ok = ReadNumber(next, end, *value) && floor.ok;
    floor.nodes.push_back(node);
  }
  floor.open = Floor::kNone;
}

// Feeds the file to the parser as the reader's parser does.
bool Feed(XML_Parser parser, const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  bool parsed = file != nullptr;
  while (parsed) {
    void* buffer = XML_GetBuffer(parser, 0x100000);
    const auto count = static_cast<int>(std::fread(buffer, 1, 0x100000, file));
    // The empty read at the end of the file is passed on as the final buffer, which lets Expat
    // report a document that stops short.
    parsed = XML_ParseBuffer(parser, count, count == 0) != XML_STATUS_ERROR;
    if (count == 0) break;
  }
  if (file) std::fclose(file);
  return parsed;
}

}  // namespace

bool WriteHexBlock(const std::string& path, int elements, int sets) {
  std::FILE* out = std::fopen(path.c_str(), "w");
  if (out == nullptr) return false;
  // With a remainder, the last cells would name a node layer above nz, which is never written.
  const int nx = 100, ny = 100, nz = elements / kCellsPerLayer;
  // Ids start at 1 and i runs fastest: node(1, 1, 0) is 103 and node(0, 0, 1) is 10202.
  const auto node = [&](int i, int j, int k) { return 1 + i + (nx + 1) * (j + (ny + 1) * k); };
  std::fputs(
      "<SolutionFile version=\"Vorn 75007\"\n  solver=\"VORN THERMAL / FLOW\"\n"
      "  class=\"Thermal\"\n  solution=\"Advanced Thermal\">\n  <Units>\n"
      "    <System>Meters</System>\n  </Units>\n  <MaterialList>\n",
      out);
  for (int m = 1; m <= kMaterials; ++m)
    std::fprintf(out,
                 "    <Material uid=\"%d\" uname=\"Steel_%d\" type=\"ISO\">\n"
                 "      <Property name=\"Mass Density\" type=\"Constant\">\n"
                 "        <Value> 7.8000000E+003</Value>\n      </Property>\n"
                 "    </Material>\n",
                 m, m);
  std::fputs("  </MaterialList>\n  <ElementList>\n", out);
  int set = -1;
  for (int e = 0; e < elements; ++e) {
    // Widened because 1,000,000 elements times 10,000 sets overflows int. With those sizes,
    // element 100 is the first of set 1.
    const int s = static_cast<int>(static_cast<long long>(e) * sets / elements);
    if (s != set) {
      if (set >= 0) std::fputs("    </Set>\n", out);
      std::fprintf(out, "    <Set elementType=\"HEXA8\" material=\"%d\" opticalProperty=\"0\">\n",
                   s % kMaterials + 1);
      set = s;
    }
    // Element index 12345 gives i = 45, j = 23, k = 1.
    const int i = e % nx, j = (e / nx) % ny, k = e / (nx * ny);
    std::fprintf(out, "      <E>%d   %d   %d   %d   %d   %d   %d   %d   %d</E>\n", e + 1,
                 node(i, j, k), node(i + 1, j, k), node(i + 1, j + 1, k), node(i, j + 1, k),
                 node(i, j, k + 1), node(i + 1, j, k + 1), node(i + 1, j + 1, k + 1),
                 node(i, j + 1, k + 1));
  }
  std::fputs("    </Set>\n  </ElementList>\n  <NodeList>\n", out);
  // Same nesting as the id formula, so ids are written in ascending order.
  for (int k = 0; k <= nz; ++k)
    for (int j = 0; j <= ny; ++j)
      for (int i = 0; i <= nx; ++i)
        std::fprintf(out, "    <N>%d   %15.7E   %15.7E   %15.7E</N>\n", node(i, j, k), i * 0.01,
                     j * 0.01, k * 0.01);
  std::fputs("  </NodeList>\n</SolutionFile>\n", out);
  return std::fclose(out) == 0;
}

// One more node than cells in each direction: 1,000,000 elements make 100 layers and 1,030,301
// nodes.
int NumNodes(int elements) { return 101 * 101 * (elements / kCellsPerLayer + 1); }

bool ParseBareExpat(const std::string& path) {
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  XML_SetElementHandler(parser, &NoStart, &NoEnd);
  XML_SetCharacterDataHandler(parser, &NoText);
  const bool parsed = Feed(parser, path);
  XML_ParserFree(parser);
  return parsed;
}

bool ParseExpatFloor(const std::string& path) {
  Floor floor;
  XML_Parser parser = XML_ParserCreate("ISO-8859-1");
  XML_SetUserData(parser, &floor);
  XML_SetElementHandler(parser, &FloorStart, &FloorEnd);
  XML_SetCharacterDataHandler(parser, &FloorText);
  const bool parsed = Feed(parser, path);
  XML_ParserFree(parser);
  // A well-formed document without nodes or without elements also counts as a failure.
  return parsed && floor.ok && !floor.nodes.empty() && !floor.elementIds.empty();
}

bool ImportWhole(const std::string& path) {
  bench_support::FreshModel how;
  how.partsExist = true;
  return bench_support::ImportIntoFreshHost(how, [&](BrennVorn::FeModel& model) {
    return BrennVorn::ImportSolutionFileXml(model, path);
  });
}

}  // namespace xml_bench
