// The writers of the solver input file's blocks: what every writer in
// solver_input/ keeps to, and their base.
//
// Model handle. A writer that reads the model takes `FeModel&` in its
// constructor; the model is not owned and outlives the writer. The solver and
// solution codes, and the `Solution&` for a writer that reads the solution, are
// arguments of the write calls: ScxSolutionWriter derives them once per file.
// It alone takes `FeModel*` and an optional `Solution*`, as the place where the
// active solution is chosen (a solution without a model is written too).
//
// Output form. The root tags and the three lists with a line per node or
// element of the mesh (NodeList, ElementList, ElementAssociatedDataList) are
// streamed to a `std::ostream&` while the model is walked, so that the largest
// lists are never held in memory; they keep the layout of
// Brenn::XmlElement::Write (two blanks a level, values three blanks apart) to
// join the other blocks. Every other block is built as a Brenn::XmlElement
// tree, which the caller writes. A new writer builds a tree unless its block has
// a line per node or element.
//
// Names. Every element and attribute name is looked up in the string table
// (stSF::Get); no writer spells one inline. The names of the shared forms
// (items, properties, values, tables) have their ids in scx_name below; a name
// that one writer alone writes has its id beside that writer (mesh/MeshTexts.h
// for the mesh blocks). A name the table lacks is appended to
// foundation/core/StringTableTexts.inc under the next id, with stSF_::Count
// raised to match.
#pragma once

namespace BrennVorn {

// String-table ids of the names that writers of several folders write.
namespace scx_name {
constexpr int kUid = 72;          // "uid"
constexpr int kUname = 73;        // "uname"
constexpr int kName = 74;         // "name"
constexpr int kType = 75;         // "type"
constexpr int kX = 79;            // "x"
constexpr int kValue = 80;        // "Value"
constexpr int kDescription = 81;  // "Description"
constexpr int kProperty = 82;     // "Property"
constexpr int kX1 = 88;           // "x1"
constexpr int kX2 = 89;           // "x2"
constexpr int kRow = 100;         // "_"
}  // namespace scx_name

// The base of the writers, one instantiation per kind of object a writer walks
// (a solution, modeling objects, ...).
template <class Source>
class ScxWriter {
 public:
  ScxWriter() = default;
  virtual ~ScxWriter() = default;
  ScxWriter(const ScxWriter&) = default;
  ScxWriter& operator=(const ScxWriter&) = default;
};

}  // namespace BrennVorn
