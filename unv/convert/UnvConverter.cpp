// The conversion driver, the unit-system detection and the id tables.
#include "unv/convert/UnvConverter.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/units/UnitMath.h"
#include "foundation/core/FormatString.h"
#include "foundation/core/GrowingReserve.h"
#include "foundation/core/LargeBlock.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSystemTable.h"
#include "import_model/send/SendModel.h"
#include "unv/reader/UnvReader.h"
#include "unv/reader/UnvUnitCodes.h"

namespace BrennVorn {

namespace {

// Two factors match within single precision, absolute or relative to the larger;
// a NaN matches nothing.
bool FactorsMatch(double a, double b) {
  constexpr double kSingle = 1.1920928955078125e-07;
  const double difference = std::fabs(a - b);
  return difference <= kSingle || difference <= kSingle * std::max(std::fabs(a), std::fabs(b));
}

// The first kind of record the file holds whose values are other than lengths, or
// null when it holds only a mesh (nodes, elements, groups, coordinate systems and
// material orientations).
const char* ValuesOtherThanLengths(const Brenn::UnvModel& u) {
  const std::pair<bool, const char*> kinds[] = {
      {u.materials.empty(), "materials"},
      {u.tables.empty(), "tables"},
      {u.physicals.empty(), "physical properties"},
      {u.beamSections.empty(), "beam sections"},
      {u.tabularData.empty() && u.thermalBcs.empty() && u.initialTemperatures.empty() &&
           u.freeConvections.empty() && u.forcedConvections.empty() && u.screens.empty() &&
           u.fans.empty() && u.recirculationFans.empty() && u.fanPumps.empty() &&
           u.symmetryPlanes.empty() && u.thermalCouplings.empty() && u.surfaceProperties.empty() &&
           u.flowSurfaces.empty() && u.vents.empty() && u.flowBlockages.empty() &&
           u.fanCurves.empty() && u.genericFlows.empty() && u.genericThermals.empty() &&
           u.rotatingFrames.empty() && u.periodicities.empty() && u.peltierCoolers.empty() &&
           u.supersonicInlets.empty() && u.reverseSides.empty() && u.mergeSets.empty() &&
           u.eliminationSets.empty() && u.deactivationSets.empty() && u.orbits.empty() &&
           u.articulations.empty() && u.radiationRequests.empty() &&
           u.radiativeHeatings.empty() && u.diurnalHeatings.empty() && u.groupReports.empty() &&
           u.nonGeometricElements.empty() && u.textEntities.empty() &&
           u.ductInletOutlets.empty() && u.ductProperties.empty() && u.printouts.empty() &&
           u.selectedResults.empty() && u.elementRadiationSwitches.empty(),
       "loads, constraints and simulation objects"},
      {u.studies.empty() && u.initialConditions.empty() && u.solverControls.empty() &&
           u.restartControls.empty() && u.flowOptions.empty() && u.radiationControls.empty() &&
           u.ambientConditions.empty() && u.steadyStates.empty() && u.transientStates.empty() &&
           u.coupledOptions.empty() && u.lengthScales.empty() && u.additionalOptions.empty() &&
           u.solutionMethods.empty() && u.resultsRecoveries.empty() && u.advancedOptions.empty(),
       "studies and solution controls"},
  };
  for (const auto& [none, name] : kinds)
    if (!none) return name;
  for (const Brenn::FemElementRef element : u.elements)
    if (element.GetElementValue() != 0.0) return "element values";
  return nullptr;
}

// The file's units as the log names them: the code with its name, and the factors.
std::string UnitsText(const Brenn::UnitRecord& units) {
  const Brenn::UnitFactors f = units.GetFactors();
  const int code = units.UnitCode();
  std::string text;
  if (code == Brenn::kUnvFactorsOnlyUnitCode) {
    text = "units";
  } else {
    const char* name = Brenn::UnvUnitCodeName(code);
    text = Brenn::FormatString("units code %d (%s)", code,
                               name != nullptr ? name : "not one the format defines");
  }
  return text + Brenn::FormatString(" with length factor %.17g and force factor %.17g", f.Length(),
                                    f.Force());
}

// The import unit systems, tried in the order of their ids: those of the host's
// unit-system table up to the millimetre-newton system.
constexpr int kLastImportSystem = 8;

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
  // serve, so they go back to the system first (but for the few kept for any
  // large block, kKeptLargeBlockBytes), and so do the import model's pages that
  // the send frees.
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
    Brenn::LogError(FormatHostMessage("\nError reading file\n"));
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
  tabularValues_.clear();
  tablesOfProperties_.clear();
  rescaledTables_.clear();
  model_ = &model;
  leftOut_ = unv.leftOut;
  SolutionIdMap solutionIds;

  lengthScale_ = 1.0;
  if (ConvertUnits(unv, model) != 0) return 1;
  if (ConvertFem(unv, model) != 0) return 1;
  ScaleCoordSystems(model);
  if (ConvertLoads(unv, model, solutionIds) != 0) return 1;
  if (ConvertSolution(unv, model, solutionIds) != 0) return 1;
  SettleTabularQuantities(model);

  // Merge and elimination sets have no place in the host: they are left out.
  if (!unv.mergeSets.empty() || !unv.eliminationSets.empty()) leftOut_ = true;
  if (!unv.reverseSides.empty() || !unv.mergeSets.empty() || !unv.eliminationSets.empty()) {
    Brenn::LogWarning(FormatHostMessage(
        "Warning: Merge sets, elimination sets, locked element set and reverse sides are not yet "
        "supported.\n"));
  }
  return 0;
}

int UnvConverter::ConvertUnits(const Brenn::UnvModel& unv, HostModel& model) {
  const Brenn::UnitFactors factors = unv.unitRecord.GetFactors();
  // The file's temperatures are absolute (kelvin, rankine) unless its units
  // dataset gives their scale a zero of its own (degrees Celsius or
  // Fahrenheit): table temperatures and every other temperature are then on
  // that relative scale.
  model.absoluteTemperature = factors.TemperatureOffset() == 0.0 ? 1 : 0;
  for (int id = 0; id <= kLastImportSystem; ++id) {
    const Brenn::UnitSystem& system = Brenn::UnitSystemTable::Get(id);
    if (FactorsMatch(factors.Length(), system.length) &&
        FactorsMatch(factors.Mass(), system.mass)) {
      model.unitSystem = id;
      return 0;
    }
  }
  // No unit system of the host is the file's: a mesh is converted into metres by
  // its length factor; values of other quantities would take the host's units for
  // the file's, so such a file is refused.
  const std::string units = UnitsText(unv.unitRecord);
  const char* other = ValuesOtherThanLengths(unv);
  const double length = factors.Length();
  if (other != nullptr || !std::isfinite(length) || length <= 0.0) {
    const std::string why =
        other != nullptr
            ? FormatHostMessage("its %s hold values other than lengths, which cannot be converted "
                                "from them",
                                other)
            : FormatHostMessage("its length factor is not a positive number");
    Brenn::LogError(FormatHostMessage(
        "Error: %s: the file's %s match no unit system of the host, and %s: the file is not "
        "imported\n",
        fileName_.c_str(), units.c_str(), why.c_str()));
    return 1;
  }
  lengthScale_ = 1.0 / length;
  model.nodes.MoveAll([scale = lengthScale_](double& x, double& y, double& z) {
    x *= scale;
    y *= scale;
    z *= scale;
  });
  model.unitSystem = 0;
  Brenn::WriteLog(FormatHostMessage(
      "%s: the file's %s match no unit system of the host: its lengths are converted into "
      "metres\n",
      fileName_.c_str(), units.c_str()));
  return 0;
}

void UnvConverter::ScaleCoordSystems(HostModel& model) const {
  if (lengthScale_ == 1.0 || model.coordSystems.empty()) return;
  std::set<CoordSysRecord> scaled;
  for (CoordSysRecord csys : model.coordSystems) {
    std::vector<double> origin = csys.Origin();
    for (double& v : origin) v *= lengthScale_;
    csys.SetOrigin(origin);
    scaled.insert(std::move(csys));
  }
  model.coordSystems.swap(scaled);
}

int UnvConverter::LookupHostId(int sourceId, int sourceType) const {
  auto it = hostIds_.find({sourceId, sourceType});
  return it == hostIds_.end() ? 0 : it->second;
}

void UnvConverter::EnterHostId(int sourceId, int sourceType, int hostId) {
  hostIds_.emplace(std::make_pair(sourceId, sourceType), hostId);
}

namespace {

// A table of the rows of another under an id of its own, with one dependent
// quantity and its values divided by a divisor.
TableRecord Rebuilt(const TableRecord& from, int id, int dependentQuantity, double divisor) {
  TableRecord table(id, from.GetName());
  table.SetFlag(from.GetFlag());
  for (int axis : from.IndependentQuantities()) table.AddIndependentQuantity(axis);
  table.AddDependentQuantity(dependentQuantity);
  for (const auto& row : from.IndependentValues()) table.AddIndependentValues(row);
  for (std::vector<double> row : from.DependentValues()) {
    for (double& value : row) value = Brenn::DividedKeepingMark(value, divisor);
    table.AddDependentValues(row);
  }
  return table;
}

}  // namespace

int UnvConverter::TableOfProperty(int tabularId, int sourceType, double divisor) {
  int id = LookupHostId(tabularId, sourceType);
  const auto applied = tabularValues_.find(id);
  if (id != 0 && model_ != nullptr && applied != tabularValues_.end() &&
      applied->second.divisor != divisor) {
    int& copy = rescaledTables_[{id, divisor}];
    const auto held = model_->tables.find(TableRecord(id));
    if (copy == 0 && held != model_->tables.end()) {
      copy = NextRecordId(model_->tables);
      model_->tables.insert(
          Rebuilt(*held, copy, TableRecord::kPropertyQuantity, divisor / applied->second.divisor));
    }
    if (copy != 0) id = copy;
  }
  if (id != 0) tablesOfProperties_.insert(id);
  return id;
}

void UnvConverter::SettleTabularQuantities(HostModel& model) const {
  for (const auto& [id, values] : tabularValues_) {
    if (tablesOfProperties_.count(id) != 0) continue;
    const auto held = model.tables.find(TableRecord(id));
    if (held == model.tables.end()) continue;
    TableRecord table = Rebuilt(*held, id, values.quantity, 1.0);
    model.tables.erase(held);
    model.tables.insert(std::move(table));
  }
}

int UnvConverter::NextLabel(int id, const EntitySet& collection) {
  if (collection.find(HostEntity(id, std::string())) == collection.end()) return id;
  return collection.rbegin()->GetId() + 1;
}

}  // namespace BrennVorn
