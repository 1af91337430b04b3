#include "solver_input/mesh/ScxNodeWriter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"
#include "solver_input/mesh/ElementWriterInternal.h"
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
  double xyz[3] = {0, 0, 0};
  for (int written = 1; written <= count; ++written) {
    const int id = nodes.NodeAt(static_cast<std::size_t>(written - 1), xyz);
    sink(id, xyz);
    if (written == threshold && stepNumber <= 10) {
      host.Progress("Writing Nodes", 0, 10, stepNumber);
      threshold += step;
      ++stepNumber;
    }
  }
}

Brenn::XmlElement ScxNodeWriter::WriteNodeList() {
  Brenn::XmlElement list(mt::Text(mt::kNodeList));
  Brenn::XmlValueElement line;
  WalkNodes([&list, &line](int id, const double xyz[3]) {
    line.Clear();
    line.SetName(mt::Text(mt::kN));
    line.AddInt(id);
    ForObject([id] { return "node " + std::to_string(id); },
              [&] {
                for (int k = 0; k < 3; ++k) line.AddDouble(xyz[k]);
              });
    list.AddValue(line);
  });
  return list;
}

void ScxNodeWriter::WriteNodeList(std::ostream& out, int indent) {
  const std::string margin(static_cast<std::size_t>(indent), ' ');
  const std::string& tag = mt::Text(mt::kN);
  // The lines are formatted straight into a block of about kBlockSize
  // characters, which is handed to the stream whole: the list is never held,
  // and the stream is called once a block rather than once a line.
  constexpr std::size_t kBlockSize = 1 << 16;
  // "<margin>  <N>id   x   y   z</N>\n" at most.
  const std::size_t lineRoom = margin.size() + 2 * tag.size() + 8 + element_writer::kDecimalRoom +
                               3 * (3 + element_writer::ScientificRoom(7, 15));
  std::string block(kBlockSize + lineRoom, ' ');
  std::size_t used = 0;
  auto put = [&block, &used](const std::string& text) {
    std::copy(text.begin(), text.end(), &block[used]);
    used += text.size();
  };
  auto flush = [&out, &block, &used] {
    out.write(block.data(), static_cast<std::streamsize>(used));
    used = 0;
  };
  const std::string listTag = mt::Text(mt::kNodeList);
  put(margin + '<' + listTag + ">\n");
  const std::string lineStart = margin + "  <" + tag + '>';
  const std::string lineEnd = "</" + tag + ">\n";
  WalkNodes([&](int id, const double xyz[3]) {
    // The text of an N value element written at indent + 2, as WriteNodeList()
    // gives it. A coordinate that is not a finite number fails the file, naming
    // the node (the number writer refuses it too, but knows no node).
    for (int k = 0; k < 3; ++k) {
      if (!std::isfinite(xyz[k])) {
        ForObject([id] { return "node " + std::to_string(id); },
                  [&] { BrennVorn::RequireFinite(xyz[k]); });
      }
    }
    put(lineStart);
    char* p = &block[used];
    p = element_writer::PutDecimal(p, id);
    for (int k = 0; k < 3; ++k) {
      p = std::fill_n(p, 3, ' ');
      p = element_writer::PutScientific(p, xyz[k], 7, 15);
    }
    used = static_cast<std::size_t>(p - block.data());
    put(lineEnd);
    if (used >= kBlockSize) flush();
  });
  put(margin + "</" + listTag + ">\n");
  flush();
}

}  // namespace BrennVorn
