// The sink's runs handed on node by node and element by element: apart from the
// reading, so that a sink's code does not bring the reader's with it.
#include <string>
#include <vector>

#include "cgns/reader/CgnsGrid.h"

namespace BrennVorn {

void CgnsGridSink::AddNodes(int firstId, const double* x, const double* y, const double* z,
                            std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) AddNode(firstId + static_cast<int>(i), x[i], y[i], z[i]);
}

void CgnsGridSink::AddElements(const std::string& collector, int code, int firstId,
                               int nodesPerElement, const int* nodeIds, std::size_t count) {
  std::vector<int> nodes;
  for (std::size_t e = 0; e < count; ++e) {
    const int* first = nodeIds + e * static_cast<std::size_t>(nodesPerElement);
    nodes.assign(first, first + nodesPerElement);
    AddElement(collector, code, firstId + static_cast<int>(e), nodes);
  }
}

}  // namespace BrennVorn
