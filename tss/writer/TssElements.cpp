// The records of mesh element collectors: a triangle or quadrilateral through
// the corner nodes of every thin-shell element, a placed cylinder around the
// axis of every beam element.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/MessageList.h"
#include "tss/writer/TssExporter.h"

namespace BrennVorn {

namespace {

bool Is(const std::string& text, int id) { return text == stSF::Get(id); }

// The attribute lines of a collector, made once: none of them is
// element-associated data, so every element of the collector has the same.
class CapturedLines {
 public:
  CapturedLines() : sink_(text_, 6) {}
  TextSink& Sink() { return sink_; }
  // The flush comes first so that text the sink still holds reaches the string before it is copied
  // out.
  std::string Take() {
    sink_.Flush();
    return text_.str();
  }

 private:
  // Must stay declared before the sink: members are constructed in this order, and the sink is
  // built on this stream.
  std::ostringstream text_;
  TextSink sink_;
};

}  // namespace

void tssExporter::NodeCoords(FeModel& fe, int nodeId, double xyz[3]) const {
  ScaledNodeCoords(fe, nodeId, lengthFactor_, xyz);
}

// Picks the record by family name, two names to each shape. WritePrimitives calls this only with
// an iterator standing on an element, which the writers need because they read the collector's
// attributes before their loop. Other families add to the count that Export logs at the end.
void tssExporter::WriteElementCollector(TextSink& out, FeModel& fe, ElementIteratorColl& it) {
  const std::string& family = it.FamilyName();
  if (Is(family, 470) || Is(family, 469)) {
    WriteFacetElements(out, fe, it, 3);
  } else if (Is(family, 468) || Is(family, 467)) {
    WriteFacetElements(out, fe, it, 4);
  } else if (Is(family, 465) || Is(family, 466)) {
    WriteBeamElements(out, fe, it);
  } else {
    elementsNotWritten_ += NameElementsLeftOut(it, "TSS");
  }
}

void tssExporter::WriteFacetElements(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                                     int corners) {
  fe.GetNodeManager()->SortById();
  // Captured before the loop, while the iterator still stands on the first element and the export
  // units are still in force.
  CapturedLines lines;
  WriteAttributeLines(lines.Sink(), fe, it);
  const std::string closing = lines.Take();
  const char* keyword = corners == 3 ? "\ntriangle Elem_" : "\nquadrilateral Elem_";
  std::vector<int> ids;
  double xyz[3];
  // Copied now because the summary after the loop needs them once the iterator has run to its end.
  const std::string collector = it.CollectorName();
  const std::string family = it.FamilyName();
  long long written = 0;
  int first = 0;
  // Coordinates are read in the load system, the one lengthFactor_ converts from; the attribute
  // lines above were read in the export system.
  const TargetSystemScope units(loadSystem_);
  for (; !it.Done(); ++it) {
    const int id = it.Id();
    it.NodeIds(ids);
    // The size test runs first and keeps begin() + corners inside the vector. Only the leading
    // corner ids count: with corners 3, {4, 7, 9, 0} is written, while {4, 0, 9} is skipped. Ids
    // beyond the corners are ignored.
    if (static_cast<int>(ids.size()) < corners ||
        std::find(ids.begin(), ids.begin() + corners, 0) != ids.begin() + corners) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: element %d has fewer than %d nodes and is not exported\n", id, corners));
      continue;
    }
    out << keyword << id << "\n";
    // Export fails with nothing to write if this total is still 0, so skipped elements must not
    // raise it.
    ++records_;
    if (written++ == 0) first = id;
    for (int k = 0; k < corners; ++k) {
      NodeCoords(fe, ids[static_cast<std::size_t>(k)], xyz);
      out << "p" << (k + 1) << "=\"" << xyz[0] << "\", \"" << xyz[1] << "\", \"" << xyz[2]
          << "\"\n";
    }
    out << closing;
  }
  NameFacetsAsPrimitives(collector, family, written, corners,
                         corners == 3 ? "triangle" : "quadrilateral", first);
}

void tssExporter::WriteBeamElements(TextSink& out, FeModel& fe, ElementIteratorColl& it) {
  fe.GetNodeManager()->SortById();
  const double radius = BeamCylinderRadius(fe, it, "TSS");
  CapturedLines lines;
  // Beams take their own optics line, one property for both sides, and no thickness line, so
  // WriteAttributeLines is not used here.
  WriteMaterialRef(lines.Sink(), it);
  WriteBeamOptics(lines.Sink(), it);
  const std::string closing = lines.Take();
  std::vector<int> ids;
  double a[3];
  double b[3];
  const std::string collector = it.CollectorName();
  const std::string family = it.FamilyName();
  long long written = 0;
  int first = 0;
  const TargetSystemScope units(loadSystem_);
  for (; !it.Done(); ++it) {
    const int id = it.Id();
    // A beam without usable ends is passed over before it can count as written or become the first
    // id.
    if (!BeamEnds(fe, it, lengthFactor_, ids, a, b)) continue;
    if (written++ == 0) first = id;
    const double length = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                    (b[2] - a[2]) * (b[2] - a[2]));
    const double d[3] = {(b[0] - a[0]) / length, (b[1] - a[1]) / length, (b[2] - a[2]) / length};
    Brenn::CVector radial;
    // Finds a vector at right angles to the axis d. The general form (1, 1, -(d0 + d1) / d2) has a
    // zero dot product with d but divides by d2, so an axis with almost no z part uses (d1, -d0,
    // 0) instead. For d = (0, 0, 1) the result is (1, 1, 0); for d = (1, 0, 0) it is (0, -1, 0).
    if (std::fabs(d[2]) <= Brenn::kGeomEps) {
      radial = Brenn::CVector(d[1], -d[0], 0);
    } else {
      radial = Brenn::CVector(1, 1, -(d[0] + d[1]) / d[2]);
    }
    radial.Normalize();
    const double rl = radial.Length();
    const Brenn::CVector x(radial.X() / rl, radial.Y() / rl, radial.Z() / rl);
    // The cross product d × x, in that order, makes x, y, d a right-handed frame. With d = (1, 0,
    // 0) and x = (0, -1, 0), y is (0, 0, -1).
    Brenn::CVector y(d[1] * x.Z() - d[2] * x.Y(), d[2] * x.X() - d[0] * x.Z(),
                     d[0] * x.Y() - d[1] * x.X());
    const double yl = y.Length();
    Brenn::Transform3x4 placement;
    // The origin is the first end and the local z axis runs along the beam, so a cylinder from 0
    // to length ends at b.
    placement.SetTranslation(a[0], a[1], a[2]);
    placement.SetColumn(0, x.X(), x.Y(), x.Z());
    placement.SetColumn(1, y.X() / yl, y.Y() / yl, y.Z() / yl);
    placement.SetColumn(2, d[0], d[1], d[2]);
    out << "\ncylinder Elem_" << id << "\n";
    ++records_;
    out << "param=\"" << radius << "\", \"" << 0.0 << "\", \"" << length << "\", \"" << 0.0
        << "\", \"" << 360.0 << "\"\n";
    WriteTransform(out, placement);
    out << closing;
  }
  NameBeamsAsCylinders(collector, family, written, "cylinder", radius, first);
}

}  // namespace BrennVorn
