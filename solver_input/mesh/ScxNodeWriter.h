// The NodeList block of the solver input file: one N value element per node
// with its label and coordinates, in ascending node id.
#pragma once

#include <iosfwd>

#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class FeModel;

class ScxNodeWriter {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxNodeWriter(FeModel& model) : model_(model) {}

  // Sorts the model's nodes by id (the manager stays sorted) and returns the
  // filled block; progress is reported in tenths of the node count.
  Brenn::XmlElement WriteNodeList();
  // The same block written straight to the stream, its tags at indent blanks,
  // without holding it in memory: the text equals WriteNodeList().Write(out,
  // indent).
  void WriteNodeList(std::ostream& out, int indent);

 private:
  // Sorts the nodes, reports progress and hands each node's id and coordinates
  // to sink(id, xyz), in ascending node id.
  template <class Sink>
  void WalkNodes(Sink&& sink);

  FeModel& model_;
};

}  // namespace BrennVorn
