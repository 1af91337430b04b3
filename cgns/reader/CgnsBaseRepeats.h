// Watches the grid a CGNS read hands over for bases that repeat one another: a
// base one of whose cells lies on the same points as a cell of an earlier base
// (two bases holding one grid, or parts of it). Such cells are imported as the
// file gives them, each base with nodes of its own; the read names the base.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "cgns/reader/CgnsGrid.h"

namespace BrennVorn {

class CgnsBaseRepeats : public CgnsGridSink {
 public:
  explicit CgnsBaseRepeats(CgnsGridSink& sink) : sink_(sink) {}

  // A base begins; watching: whether the file has more than one base (a file of
  // one base costs nothing).
  void StartBase(const std::string& name, bool watching);
  // The base's grid is all handed over: the number of its cells that repeat a cell
  // of an earlier base, and in repeated the name of the first such base.
  std::int64_t EndBase(std::string& repeated);

  void AddNode(int id, double x, double y, double z) override;
  void AddElement(const std::string& collector, int code, int id,
                  const std::vector<int>& nodeIds) override;
  void AddNodes(int firstId, const double* x, const double* y, const double* z,
                std::size_t count) override;
  void AddElements(const std::string& collector, int code, int firstId, int nodesPerElement,
                   const int* nodeIds, std::size_t count) override;
  void ExpectNodes(std::size_t count) override { sink_.ExpectNodes(count); }
  void ExpectElements(std::size_t count) override { sink_.ExpectElements(count); }

 private:
  // The cell's points, whatever their order: a hash of its nodes' coordinates.
  std::uint64_t CellKey(const int* nodeIds, int count) const;
  void Cell(const int* nodeIds, int count);

  CgnsGridSink& sink_;
  bool watching_ = false;
  int base_ = -1;
  std::vector<std::string> names_;
  // Coordinates of every node handed over, by node id (three a node).
  std::vector<double> xyz_;
  // The cells of the earlier bases, each with the first base that holds it.
  std::unordered_map<std::uint64_t, int> earlier_;
  std::vector<std::uint64_t> current_;
  std::int64_t repeats_ = 0;
  int repeatedBase_ = -1;
};

}  // namespace BrennVorn
