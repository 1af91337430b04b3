// The shells of mesh element collectors: a SHELL_TRIANGLE or
// SHELL_QUADRILATERAL through the corner nodes of every thin-shell element,
// a SHELL_CYLINDER around the axis of every beam element.
//
// The attribute list of an element shell comes from its collector's
// attributes alone (none of them is element-associated data), so it is made
// once per collector and repeated for each element.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/access/values/SectionValues.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/nodes/NodeManager.h"
#include "brenn_api/managers/physprops/PhysPropManager.h"
#include "brenn_api/managers/sections/SectionIterator.h"
#include "brenn_api/managers/sections/SectionManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "esarad/writer/EsaradExporter.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitsConverter.h"

namespace BrennVorn {

namespace {

constexpr int kBeamFamily = 465, kDuctFamily = 466, kQuad8Family = 467, kQuad4Family = 468,
              kTri6Family = 469, kTri3Family = 470;
constexpr int kOpticalProperties = 1738;
constexpr int kRadiation = 1735;
constexpr int kMaterial = 1732;

const char* Text(int id) { return stSF::Get(id).c_str(); }
bool Is(const std::string& text, int id) { return text == stSF::Get(id); }

// Captures what a TextSink writes, for text made once and repeated.
struct CaptureSink {
  // Declared before sink, because members are built in this order and sink is constructed on text.
  std::ostringstream text;
  TextSink sink{text, 8};
  std::string Take() {
    // Flushed first, so that text the sink still holds back is in the returned string.
    sink.Flush();
    return text.str();
  }
};

}  // namespace

// Facet corners get their length scaling here; beam ends get the same factor through BeamEnds.
void CEsaradExporter::NodeCoords(FeModel& fe, int nodeId, double xyz[3]) const {
  ScaledNodeCoords(fe, nodeId, lengthFactor_, xyz);
}

// Chooses the writer by family name. Six-node triangles and eight-node quadrilaterals go the way
// of the plain ones, with 3 or 4 corners. A family without a writer adds to elementsNotWritten_
// instead.
void CEsaradExporter::WriteElementCollector(TextSink& out, FeModel& fe, ElementIteratorColl& it) {
  const std::string& family = it.FamilyName();
  if (Is(family, kTri3Family) || Is(family, kTri6Family)) {
    WriteFacetElements(out, fe, it, 3);
  } else if (Is(family, kQuad4Family) || Is(family, kQuad8Family)) {
    WriteFacetElements(out, fe, it, 4);
  } else if (Is(family, kBeamFamily) || Is(family, kDuctFamily)) {
    WriteBeamElements(out, fe, it);
  } else {
    elementsNotWritten_ += NameElementsLeftOut(it, "ESARAD");
  }
}

void CEsaradExporter::WriteFacetElements(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                                         int corners) {
  NodeManager& nodes = *fe.GetNodeManager();
  nodes.SortById();  // one search per node id instead of a scan
  CaptureSink attributes;
  WriteShellAttributes(attributes.sink, it);
  const std::string closing = attributes.Take();
  const char* keyword = corners == 3 ? " = SHELL_TRIANGLE (\n" : " = SHELL_QUADRILATERAL (\n";
  static const char* const kPointKeys[] = {"point1", "point2", "point3", "point4"};
  std::vector<int> ids;
  double xyz[3];
  // Both names are copied before the loop, since they are needed after it, when the iterator has
  // run past its last element.
  const std::string collector = it.CollectorName();
  const std::string family = it.FamilyName();
  long long written = 0;
  int first = 0;
  // Lives to the end of the function, so the loop and the naming call after it both run within
  // this scope.
  const TargetSystemScope units(loadSystem_);
  for (; !it.Done(); ++it) {
    const int id = it.Id();
    it.NodeIds(ids);
    // The size test must come first, because begin() + corners is valid only with enough ids. A
    // zero among the corners counts as a missing node: 11, 12, 0, 14 is skipped as a
    // quadrilateral, while ids beyond the corners are not looked at.
    if (static_cast<int>(ids.size()) < corners ||
        std::find(ids.begin(), ids.begin() + corners, 0) != ids.begin() + corners) {
      Brenn::LogWarning(FormatHostMessage(
          "Warning: element %d has fewer than %d nodes and is not exported\n", id, corners));
      continue;
    }
    // The symbol is declared and then assigned under the same name, as in SHELL Elem_7; followed
    // by Elem_7 = SHELL_TRIANGLE (.
    out << "\nSHELL Elem_" << id << ";\nElem_" << id << keyword;
    for (int k = 0; k < corners; ++k) {
      NodeCoords(fe, ids[static_cast<std::size_t>(k)], xyz);
      out << "\t" << kPointKeys[k] << " = [" << xyz[0] << ", " << xyz[1] << ", " << xyz[2]
          << "],\n";
    }
    out << closing;
    // Reached only by elements that were written, so skipped ones are neither recorded nor
    // counted.
    AddElementShell(id);
    if (written++ == 0) first = id;
  }
  NameFacetsAsPrimitives(collector, family, written, corners,
                         corners == 3 ? "SHELL_TRIANGLE" : "SHELL_QUADRILATERAL", first);
}

// Makes the end of a beam's statement. side1 is written every time, opt1 and bulk only when a name
// is known for them; opt1 brings its comma after it and bulk before it, so the commas are right in
// each combination.
std::string CEsaradExporter::BeamAttributes(ElementIteratorColl& it) {
  CaptureSink capture;
  TextSink& out = capture.sink;
  const auto optical = opticalNames.find(it.GetI(Text(kOpticalProperties)));
  if (optical != opticalNames.end()) out << "\topt1 = " << optical->second << ",\n";
  out << "\tside1 = \"" << (it.GetB(Text(kRadiation)) ? "ACTIVE" : "INACTIVE") << "\"";
  if (it.PropExists(Text(kMaterial))) {
    const auto bulk = bulkNames.find(it.GetMaterialId(Text(kMaterial)));
    if (bulk != bulkNames.end()) out << ",\n\tbulk = " << bulk->second;
  }
  out << " );\n";
  return capture.Take();
}

// Writes a cylinder per beam from its two ends and a third point, at distance radius from the
// first end and square to the axis. The radius and the closing text are taken once, before the
// loop, and serve the whole collector.
void CEsaradExporter::WriteBeamElements(TextSink& out, FeModel& fe, ElementIteratorColl& it) {
  NodeManager& nodes = *fe.GetNodeManager();
  nodes.SortById();
  const double radius = BeamCylinderRadius(fe, it, "ESARAD");
  const std::string closing = BeamAttributes(it);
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
    // An element without usable ends is passed over before it is counted or recorded.
    if (!BeamEnds(fe, it, lengthFactor_, ids, a, b)) continue;
    if (written++ == 0) first = id;
    Brenn::CVector v(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
    v.Normalize();
    double p[3];
    // The other branch divides by v.Z(), so an axis with next to no z component is handled here.
    // Turning it a quarter in the xy plane gives a perpendicular of unit length: from the origin
    // along x with radius 2, the point is (0, -2, 0).
    if (std::fabs(v.Z()) <= Brenn::kGeomEps) {
      p[0] = a[0] + radius * v.Y();
      p[1] = a[1] - radius * v.X();
      p[2] = a[2];
    } else {
      // Steps by one in x and y and solves for the z that puts the point in the plane through a
      // square to the axis. From the origin along z, qz is 0, and radius 2 gives about (1.414,
      // 1.414, 0).
      const double qx = a[0] + 1;
      const double qy = a[1] + 1;
      const double qz =
          (a[0] * v.X() + a[1] * v.Y() + a[2] * v.Z() - v.X() * qx - v.Y() * qy) / v.Z();
      Brenn::CVector w(qx - a[0], qy - a[1], qz - a[2]);
      // The steps in x and y make w at least about 1.41 long, so there is a length to divide by.
      w.Normalize();
      p[0] = a[0] + radius * w.X();
      p[1] = a[1] + radius * w.Y();
      p[2] = a[2] + radius * w.Z();
    }
    out << "\nSHELL Elem_" << id << ";\nElem_" << id << " = SHELL_CYLINDER (\n";
    out << "\tpoint1 = [" << a[0] << ", " << a[1] << ", " << a[2] << "],\n";
    out << "\tpoint2 = [" << b[0] << ", " << b[1] << ", " << b[2] << "],\n";
    out << "\tpoint3 = [" << p[0] << ", " << p[1] << ", " << p[2] << "],\n";
    out << closing;
    AddElementShell(id);
  }
  NameBeamsAsCylinders(collector, family, written, "SHELL_CYLINDER", radius, first);
}

}  // namespace BrennVorn
