// The conversion driver, the unit-system detection and the id tables.
#include "unv/convert/UnvConverter.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <optional>
#include <stdexcept>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/GrowingReserve.h"
#include "foundation/core/LargeBlock.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "import_model/send/SendModel.h"
#include "unv/reader/UnvReader.h"

namespace BrennVorn {

namespace {

// Two factors match within single precision; a NaN matches nothing.
bool FactorsMatch(double a, double b) { return std::fabs(a - b) <= 1.1920928955078125e-07; }

struct UnitSystemPair {
  double length;
  double mass;
  int index;
};

// Length and mass factors (file units per SI unit) of the nine import unit
// systems, in the order they are tried. The kilogram-force systems use 1/9.81.
constexpr std::array<UnitSystemPair, 9> kUnitSystems = {{
    {1.0, 1.0, 0},
    {3.280839895013123, 0.06852175993014736, 1},
    {1.0, 0.1019367991845056, 2},
    {3.280839895013123, 2.2046225, 3},
    {1000.0, 1.0, 4},
    {100.0, 1.0, 5},
    {39.370078740157474, 0.0057101466608456145, 6},
    {1000.0, 0.00010193679918450561, 7},
    {1000.0, 0.001, 8},
}};

}  // namespace

void ModelNodeSink::Add(int id, double x, double y, double z) { nodes_.emplace(id, x, y, z); }

std::size_t ModelNodeSink::Count() const { return nodes_.size(); }

void ModelNodeSink::ReserveMore(std::size_t more) { Brenn::TryReserveMore(nodes_, more); }

Brenn::FemIdIndex ModelNodeSink::Index() const {
  const NodeTable::const_iterator first = nodes_.begin();
  return Brenn::FemIdIndex(nodes_.size(), [first](std::size_t i) {
    return first[static_cast<std::ptrdiff_t>(i)].GetId();
  });
}

int UnvConverter::ImportFile(FeModel& fe, const std::string& path, int firstFemPos,
                             int fileStartPos, int fileEndPos) {
  // The pages that one phase of the reading frees serve the next phase's
  // tables instead of fresh ones. The reuse ends before the send: the host
  // builds its copy with an allocator of its own, which kept pages cannot
  // serve, so they go back to the system first, and the import model's pages
  // that the send frees go back at once.
  std::optional<Brenn::LargeBlockReuse> reuse(std::in_place);
  Brenn::UnvModel unv;
  Brenn::UnvReader reader;
  // The file's nodes are read into the import model's table directly; the reader's
  // copy of the elements goes once they are converted, before the send.
  HostModel model;
  ModelNodeSink sink(model.nodes);
  reader.SetNodeSink(&sink);
  Brenn::WriteLog(FormatHostMessage("Reading file %s\n\n", path.c_str()));
  fileName_ = path;
  // The reader has written its error to the log already.
  if (reader.Read(path, unv, firstFemPos, fileStartPos, fileEndPos) != 0) {
    Brenn::WriteLog(FormatHostMessage("\nError reading file\n"));
    return 1;
  }
  Brenn::WriteLog(FormatHostMessage("\nInput file successfully read.\n"));

  const CsysManager* csys = fe.GetCsysManager();
  model.firstCoordSystemId = (csys ? csys->MaxId() : 0) + 1;
  // Nodes given in the file's first coordinate system are moved into the model's,
  // as the conversion does with the nodes it converts.
  TransformNodes(unv, model.nodes);
  const int converted = Convert(unv, model);
  if (converted != 0) return 1;
  unv.elements.Release();
  reuse.reset();
  const int sent = SendModel(fe, model);
  if (sent == 1) return 1;
  Brenn::WriteLog(FormatHostMessage("\nData successfully sent to Vorn\n\n"));
  return leftOut_ ? kImportPartial : sent;
}

int UnvConverter::Convert(const Brenn::UnvModel& unv, HostModel& model) {
  nonGeometric_.clear();
  registry_.clear();
  hostIds_.clear();
  leftOut_ = unv.leftOut;
  SolutionIdMap solutionIds;

  ConvertUnits(unv, model);
  if (ConvertFem(unv, model) != 0) return 1;
  if (ConvertLoads(unv, model, solutionIds) != 0) return 1;
  if (ConvertSolution(unv, model, solutionIds) != 0) return 1;

  // Merge and elimination sets have no place in the host: they are left out.
  if (!unv.mergeSets.empty() || !unv.eliminationSets.empty()) leftOut_ = true;
  if (!unv.reverseSides.empty() || !unv.mergeSets.empty() || !unv.eliminationSets.empty()) {
    Brenn::WriteLog(FormatHostMessage(
        "Warning: Merge sets, elimination sets, locked element set and reverse sides are not yet "
        "supported.\n"));
  }
  return 0;
}

int UnvConverter::ConvertUnits(const Brenn::UnvModel& unv, HostModel& model) {
  const Brenn::UnitFactors factors = unv.unitRecord.GetFactors();
  for (const UnitSystemPair& pair : kUnitSystems) {
    if (FactorsMatch(factors.Length(), pair.length) && FactorsMatch(factors.Mass(), pair.mass)) {
      model.unitSystem = pair.index;
      return 0;
    }
  }
  Brenn::WriteLog(FormatHostMessage("Units not handled, values will be imported as is.\n"));
  return 0;
}

int UnvConverter::LookupHostId(int sourceId, int sourceType) const {
  auto it = hostIds_.find({sourceId, sourceType});
  return it == hostIds_.end() ? 0 : it->second;
}

void UnvConverter::EnterHostId(int sourceId, int sourceType, int hostId) {
  hostIds_.emplace(std::make_pair(sourceId, sourceType), hostId);
}

int UnvConverter::NextLabel(int id, const EntitySet& collection) {
  if (collection.find(HostEntity(id, std::string())) == collection.end()) return id;
  return collection.rbegin()->GetId() + 1;
}

}  // namespace BrennVorn
