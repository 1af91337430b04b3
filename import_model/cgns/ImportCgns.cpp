/*
 * Reads a CGNS grid straight into the model's node and element managers through a sink, so the
 * grid itself bypasses the HostModel. The HostModel is passed to the reader only for its unit
 * system, then goes to SendModel once the mode is set.
 */
#include "import_model/cgns/ImportCgns.h"

#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "import_model/cgns/CgnsGrid.h"
#include "import_model/model/ElementStore.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/SendModel.h"

namespace BrennVorn {

namespace {

// Hands the grid to the model's managers, elements with empty attribute sets.
class ManagerSink : public CgnsGridSink {
 public:
  explicit ManagerSink(FeModel& fe)
      : nodes_(*fe.GetNodeManager()), elements_(*fe.GetElementManager()) {}

  void AddNode(int id, double x, double y, double z) override {
    nodes_.AddNode(id, {x, y, z}, none_, false);
  }
  void AddElement(const std::string& collector, int code, int id,
                  const std::vector<int>& nodeIds) override {
    elements_.AddElement(collector, ElementTypeKeyword(code), ElementFamilyName(code), id, nodeIds,
                         none_, none_, nullptr, 7);
  }

 private:
  // Borrowed from the FeModel given to the constructor, which must outlive the sink.
  NodeManager& nodes_;
  ElementManager& elements_;
  const Attributes none_;
};

}  // namespace

int ImportCgns(FeModel& fe, const std::string& path) {
  ManagerSink sink(fe);
  HostModel model;
  // A nonzero result returns 1 before any count is logged, the mode is changed or SendModel runs.
  if (ReadCgnsGrid(path, sink, model.unitSystem) != 0) return 1;
  // Both counts are asked of the managers, not tallied by the sink.
  Brenn::WriteLog(FormatHostMessage("Number of nodes read: %d\n", fe.GetNodeManager()->NumNodes()));
  Brenn::WriteLog(
      FormatHostMessage("Number of elements read: %d\n", fe.GetElementManager()->NumElements()));
  fe.SetMode(FeModel::kModeCreateFem);
  return SendModel(fe, model) == 0 ? 0 : 1;
}

}  // namespace BrennVorn
