#include "solver_input/mesh/ScxNodeWriter.h"

#include <ostream>
#include <string>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/services/HostServices.h"
#include "solver_input/mesh/MeshTexts.h"

namespace BrennVorn {

namespace mt = mesh_text;

template <class Sink>
void ScxNodeWriter::WalkNodes(Sink&& sink) {
  NodeManager& nodes = *model_.GetNodeManager();
  nodes.SortById();
  const int count = nodes.NumNodes();
  HostServices& host = HostServices::Get();
  host.Progress("Writing Nodes", 0, 10, 0);
  const int step = count / 10;
  int threshold = step;
  int stepNumber = 1;
  int written = 0;
  Brenn::XmlValueElement line;
  double xyz[3] = {0, 0, 0};
  for (NodeIterator it(&nodes, -1, 0); !it.Done(); ++it) {
    line.Clear();
    line.SetName(mt::Text(mt::kN));
    line.AddInt(it.Id());
    it.Coords(xyz);
    for (double coordinate : xyz) line.AddDouble(coordinate);
    sink(line);
    ++written;
    if (written == threshold && stepNumber <= 10) {
      host.Progress("Writing Nodes", 0, 10, stepNumber);
      threshold += step;
      ++stepNumber;
    }
  }
}

Brenn::XmlElement ScxNodeWriter::WriteNodeList() {
  Brenn::XmlElement list(mt::Text(mt::kNodeList));
  WalkNodes([&list](const Brenn::XmlValueElement& line) { list.AddValue(line); });
  return list;
}

void ScxNodeWriter::WriteNodeList(std::ostream& out, int indent) {
  const std::string margin(static_cast<std::size_t>(indent), ' ');
  // The lines are gathered in a block of about kBlockSize characters, which is
  // handed to the stream whole: the list is never held, and the stream is
  // called once a block rather than once a line.
  constexpr std::size_t kBlockSize = 1 << 16;
  std::string block;
  block.reserve(kBlockSize + 256);
  block += margin;
  block += '<';
  block += mt::Text(mt::kNodeList);
  block += ">\n";
  const std::string lineMargin = margin + "  ";
  auto flush = [&out, &block] {
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    block.clear();
  };
  WalkNodes([&](const Brenn::XmlValueElement& line) {
    // The text of line.Write(out, indent + 2).
    block += lineMargin;
    block += '<';
    block += line.Name();
    block += '>';
    block += line.ValueText();
    block += "</";
    block += line.Name();
    block += ">\n";
    if (block.size() >= kBlockSize) flush();
  });
  block += margin;
  block += "</";
  block += mt::Text(mt::kNodeList);
  block += ">\n";
  flush();
}

}  // namespace BrennVorn
