// Reading the grid of a CGNS file: node coordinates and element connectivity of
// every zone of every base. Boundary conditions, solutions and flow data are not
// read.
//
// Numbering: nodes and elements are numbered from 1 across the whole file, in the
// order of bases, zones and each zone's own vertex and element order. Unstructured
// connectivity names the zone's 1-based vertices; they are translated to node numbers
// through the zone's vertex map. A structured 3D zone gives one hexahedron per cell;
// structured 1D and 2D zones give nodes only. Element sections of a type without an
// element type code (ElementTypeNull, user-defined, NGON_n, QUAD_9, ...) are passed
// over, counted; inside a MIXED section such an element stops the read. A base of
// another physical dimension than 3 is refused.
//
// Coordinates are lengths: data normalized by dimensional quantities are converted
// by their conversion factors (raw x scale + offset), and then, as dimensional data
// are, by their declared length unit. Data normalized by an unknown length are read
// as they stand, with a warning. Coordinates of a data class that gives no length
// (nondimensional parameters, constants) refuse the read.
//
// The file is outside input: every failing library call, and every size that cannot
// be numbered or held, ends the read with a message in the log file and result 1.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace BrennVorn {

// Where the grid goes. The reader hands the grid over in runs, in order: a zone's
// nodes, and the elements of a section (or a structured zone) in runs of one type;
// a large zone or section comes in several runs. A sink that takes runs whole
// overrides AddNodes and AddElements; by default they hand every node and element
// on alone.
class CgnsGridSink {
 public:
  virtual ~CgnsGridSink() = default;
  virtual void AddNode(int id, double x, double y, double z) = 0;
  // code is an element type code of the import model; collector is the zone name
  // (structured zones) or the section name.
  virtual void AddElement(const std::string& collector, int code, int id,
                          const std::vector<int>& nodeIds) = 0;
  // count nodes numbered from firstId, coordinate i of each axis at x[i], y[i], z[i].
  virtual void AddNodes(int firstId, const double* x, const double* y, const double* z,
                        std::size_t count);
  // count elements numbered from firstId, all of one collector and code, each with
  // nodesPerElement node numbers, one after the other in nodeIds.
  virtual void AddElements(const std::string& collector, int code, int firstId, int nodesPerElement,
                           const int* nodeIds, std::size_t count);
  // Announce that the next count nodes, or the next count elements (all of one
  // collector and code), follow in several runs: room may be made for them at once.
  virtual void ExpectNodes(std::size_t /*count*/) {}
  virtual void ExpectElements(std::size_t /*count*/) {}
};

// Reads the grid of the file at path into sink. unitSystem receives the import
// unit-system index of the first base's length unit (Meter 0, Centimeter 5,
// Millimeter 4, Foot 1, Inch 6), 4 when the file gives none. 0 on success, 1 on
// failure; what was handed to the sink before a failure stays there.
//
// A file of the plain shape (see WalkedSource in CgnsGrid.cpp) is read from the
// walk of the storage check with the library's low-level interface, any other
// through the library's mid-level calls; throughLibrary reads every file the second
// way (both give the same grid, log and result).
// What a successful read passes over (zones of another type, structured zones of
// fewer than three dimensions, sections of element types without a code) is
// logged, one warning per kind with its count; leftOut, when given, receives the
// number of such kinds.
int ReadCgnsGrid(const std::string& path, CgnsGridSink& sink, int& unitSystem,
                 bool throughLibrary = false, int* leftOut = nullptr);
// The same in the form of ReadCgnsGridApart (CgnsReaderProcess.h): the reading in
// this process that an import may be given in its place.
int ReadCgnsGridHere(const std::string& path, CgnsGridSink& sink, int& unitSystem, int* leftOut);

// The element type code of a CGNS ElementType_t value; 0 when unsupported.
int CgnsElementTypeToCode(int cgnsType);

// out := up to count node numbers for the connectivity entries from position start,
// stopping at the end of the array; each entry is translated through vertexMap
// (index = 1-based vertex, value = node number; 0 = no node), or kept as it is when
// the map has no such vertex.
void CollectCgnsNodeIds(const std::vector<int>& connectivity, std::size_t start, int count,
                        std::vector<int>& out, const std::vector<int>& vertexMap);

}  // namespace BrennVorn
