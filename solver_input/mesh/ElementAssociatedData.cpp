// ElementAssociatedDataList: the nodal thicknesses and material orientations
// that thin-shell elements carry of their own.
#include <algorithm>
#include <ostream>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/units/UnitSelector.h"
#include "solver_input/mesh/ElementWriterInternal.h"

namespace BrennVorn {

using namespace element_writer;
namespace mt = mesh_text;

namespace {

constexpr int kRadiansToDegreesCode = 7;

// These are the pairs whose thin shells have the letters "AC" in kRows of ElementList.cpp; the two
// places have to be kept in step. Other pairs, among them solution 10, get an empty list.
bool CarriesElementData(int solverCode, int solutionCode) {
  switch (solverCode) {
    case 1:
      return solutionCode == 1 || solutionCode == 2 || solutionCode == 5 || solutionCode == 6 ||
             solutionCode == 7;
    case 2:
      return solutionCode == 1;
    case 3:
      return solutionCode == 5 || solutionCode == 6;
    default:
      return false;
  }
}

bool IsThinShellFamily(const std::string& family) {
  return family == "TRI3 Thin Shell" || family == "TRI6 Thin Shell" ||
         family == "QUAD4 Thin Shell" || family == "QUAD8 Thin Shell";
}

}  // namespace

// Derives the corner count from the filled node slots. A TRI6 with 6 nodes gives 3 and a QUAD8
// with 8 gives 4, but a QUAD8 with only 6 filled slots counts as a triangle and also gives 3.
// Other counts come back unchanged, so the result can be something other than 3 or 4 and the
// caller has to check it.
int ScxElementWriter::ShellCornerCount(const ElementIteratorColl& it) {
  // At least 8 entries, because the count below may run over 8 slots whatever the element's own
  // node number is; the zeros mark slots that were not filled.
  std::vector<int> nodes(std::max(8, it.NumNodesPerElement()), 0);
  it.Nodes(nodes.data());
  const std::string& family = it.FamilyName();
  const int slots = family == "TRI6 Thin Shell" || family == "QUAD8 Thin Shell" ? 8 : 4;
  const int count = static_cast<int>(
      std::count_if(nodes.begin(), nodes.begin() + slots, [](int n) { return n != 0; }));
  if (count == 6) return 3;
  if (count == 8) return 4;
  return count;
}

void ScxElementWriter::WriteElementAssociatedData(std::ostream& out, int solverCode,
                                                  int solutionCode) {
  // The list's tags are written even when the solution carries no such data; the loop condition
  // then skips every collector and the list stays empty.
  out << "  <" << mt::Text(mt::kEadList) << ">\n";
  ElementManager& manager = *data_->model.GetElementManager();
  const bool eligible = CarriesElementData(solverCode, solutionCode);
  const int collectorCount = manager.NumCollectors();
  for (int index = 0; eligible && index < collectorCount; ++index) {
    // Only thin shells carry data: other collectors are not put in order.
    const ElementCollectorData& collector = manager.Collector(index);
    if (collector.NumElements() == 0 || !IsThinShellFamily(collector.FamilyName())) continue;
    CollectorElementRange range(manager, index);
    ElementIteratorColl& it = range.Iterator();
    const char* override = mt::CText(mt::kEadOverride);
    if (!it.PropExists(override) || !it.GetB(override)) continue;
    // One full pass over the collector for each block, since the file groups the lines by kind of
    // data and not by element. Each pass rewinds the iterator for itself.
    WriteEadBlock(out, it, EadBlock::kThickness);
    WriteEadBlock(out, it, EadBlock::kOrientationVector);
    WriteEadBlock(out, it, EadBlock::kOrientationAngle);
  }
  out << "  </" << mt::Text(mt::kEadList) << ">\n";
}

void ScxElementWriter::WriteEadBlock(std::ostream& out, ElementIteratorColl& it, EadBlock block) {
  const bool thickness = block == EadBlock::kThickness;
  const bool orientationVector = block == EadBlock::kOrientationVector;
  const int blockName = thickness           ? mt::kThickness2D
                        : orientationVector ? mt::kOrientationVector2D
                                            : mt::kOrientationAngle2D;
  const int dataName = thickness           ? mt::kThicknessesEad
                       : orientationVector ? mt::kOrientationCsEad
                                           : mt::kOrientationAngleEad;
  const CsysManager& systems = *data_->model.GetCsysManager();
  bool open = false;
  // Called just before a line is started, after the checks that may skip the element, so a block
  // without lines leaves no tags in the file.
  auto openBlock = [&] {
    if (open) return;
    out << "    <" << mt::Text(blockName) << ">\n";
    open = true;
  };
  Attributes data;
  ElementLine line(out);
  for (it.Rewind(); !it.Done(); ++it) {
    if (!it.HasEAD()) continue;
    // The record is reused for every element; clearing it keeps the previous element's values out
    // of this one.
    data.Clear();
    it.GetEAD(data);
    if (!it.PropExists(mt::CText(dataName))) continue;
    if (thickness) {
      const int corners = ShellCornerCount(it);
      const std::vector<double> values = data.GetV(mt::CText(dataName));
      // Only triangles and quadrilaterals have a line form; a thickness per
      // corner is needed (missing corners are written as -1, as unset ones).
      if (corners != 3 && corners != 4) continue;
      const int tag = corners == 3 ? mt::kE3 : mt::kE4;
      openBlock();
      line.Start(tag, it.Id());
      for (int k = 0; k < corners; ++k) {
        // A triangle whose values are {2.0, -3.0} is written as 2, -1, -1: the first is kept, the
        // second is negative and the third is missing.
        const double value =
            k < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(k)] : -1.0;
        line.AddValue(value < 0 ? -1.0 : value);
      }
      line.Write();
    } else if (orientationVector) {
      const int csysId = data.GetI(mt::CText(dataName));
      // An element that refers to an unknown or undefined coordinate system is passed over without
      // a message.
      if (!systems.HasId(csysId)) continue;
      const Csys& csys = systems.Get(csysId);
      if (!csys.IsDefined()) continue;
      openBlock();
      line.Start(mt::kE, it.Id());
      // Six numbers a line: the three components of the X axis, then those of the Y axis. An axis
      // with fewer than three components is filled up with zeros.
      for (const std::vector<double>* axis : {&csys.XAxis(), &csys.YAxis()})
        for (std::size_t k = 0; k < 3; ++k) line.AddValue(k < axis->size() ? (*axis)[k] : 0.0);
      line.Write();
    } else {
      const double angle =
          data.GetD(mt::CText(dataName)) * Brenn::UnitSelector::Get().Factor(kRadiansToDegreesCode);
      openBlock();
      line.Start(mt::kE, it.Id());
      line.AddValue(angle);
      line.Write();
    }
  }
  // Lines still held by the line writer must reach the stream before the closing tag does.
  line.Flush();
  if (open) out << "    </" << mt::Text(blockName) << ">\n";
  it.Rewind();
}

}  // namespace BrennVorn
