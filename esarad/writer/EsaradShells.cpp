// The SHELL records of radiation-primitive collectors: one table row per
// primitive type gives the keyword and the parameters of its two forms (by
// points, or by dimensions in the shell's own coordinate system), then the
// attribute list and the placement.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "esarad/writer/EsaradExporter.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/geometry/GeometryMath.h"
#include "foundation/geometry/Vector.h"
#include "foundation/services/MessageList.h"
#include "radiation/writer/WriterText.h"

namespace BrennVorn {

namespace {

// String-table ids of the attributes read here.
constexpr int kInputBy = 2165;
constexpr int kFirstNodeCount = 2196;  // N1 to N4
constexpr int kTopOptical = 1739;
constexpr int kBottomOptical = 1740;
constexpr int kRadiationType = 1736;
constexpr int kMaterial = 1732;
constexpr int kShellPropertyRef = 1808;
constexpr int kPrimitiveLabel = 2201;  // the first label of a shell's nodes
constexpr int kFirstPrimitiveType = 2147;
constexpr int kPolygonType = 2158;
constexpr int kLastPrimitiveType = 2164;

const char* Text(int id) { return stSF::Get(id).c_str(); }

// How a parameter is read: a point, a point written only when a boolean
// attribute is true, a double, a double angle in radians written in degrees,
// or the two limits of a range, written greater first as the file requires
// whichever way round the model holds them.
enum class Kind { kPoint, kPointIf, kReal, kDegrees, kRange };

struct Param {
  const char* key;
  int attribute;
  Kind kind;
  int condition;                 // the boolean of kPointIf; the lower limit of kRange
  const char* lowKey = nullptr;  // the key of kRange's lower limit
};

struct ShapeForm {
  const char* keyword;  // null: the shape has no such form
  std::vector<Param> params;
};

struct Shape {
  ShapeForm plain;
  ShapeForm scs;
  int nodeCounts;
};

constexpr int P1 = 2166, P2 = 2167, P3 = 2168, P4 = 2169, P5 = 2170, P6 = 2171;
constexpr int kMaxX = 2189, kMinX = 2190, kHeight = 2191, kMaxHeight = 2192, kMinHeight = 2193,
              kMaxY = 2194, kMinY = 2195;
constexpr int kGCut = 2202, kHCut = 2203, kHmaxCut = 2204, kHminCut = 2205, kRCut = 2206;
constexpr int kSemiAngle = 2207, kMaxAngle = 2208, kMinAngle = 2209, kRadius = 2210,
              kMaxRadius = 2211, kMinRadius = 2212, kY = 2215, kMaxLatitude = 2216,
              kMinLatitude = 2217, kMaxLongitude = 2218, kMinLongitude = 2219, kFocalLength = 2223;

Param Point(const char* key, int attribute) { return {key, attribute, Kind::kPoint, 0}; }
Param PointIf(const char* key, int attribute, int condition) {
  return {key, attribute, Kind::kPointIf, condition};
}
Param Real(const char* key, int attribute) { return {key, attribute, Kind::kReal, 0}; }
Param Degrees(const char* key, int attribute) { return {key, attribute, Kind::kDegrees, 0}; }
Param Range(const char* highKey, int high, const char* lowKey, int low) {
  return {highKey, high, Kind::kRange, low, lowKey};
}

const std::vector<Param>& ScsExtents() {
  static const std::vector<Param> params = {Range("xmax", kMaxX, "xmin", kMinX),
                                            Range("ymax", kMaxY, "ymin", kMinY),
                                            Real("height", kHeight)};
  return params;
}

// The shapes by primitive type, in string-table order from "Rectangle
// Primitive"; a type without a row has no definition.
const Shape* ShapeOf(int typeId) {
  static const Shape rectangle{
      {" = SHELL_RECTANGLE", {Point("point1", P1), Point("point2", P2), Point("point4", P3)}},
      {" = SHELL_SCS_RECTANGLE", ScsExtents()},
      2};
  static const Shape box{
      {" = SHELL_BOX",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), Point("point4", P4)}},
      {" = SHELL_SCS_BOX", ScsExtents()},
      3};
  static const Shape cone{
      {" = SHELL_CONE",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), PointIf("point4", P4, kGCut),
        PointIf("point5", P5, kHCut)}},
      {" = SHELL_SCS_CONE",
       {Real("hmax", kMaxHeight), Real("hmin", kMinHeight), Degrees("semi_ang", kSemiAngle),
        Degrees("angmax", kMaxAngle), Degrees("angmin", kMinAngle)}},
      2};
  static const Shape cylinder{
      {" = SHELL_CYLINDER",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3),
        PointIf("point4", P4, kGCut)}},
      {" = SHELL_SCS_CYLINDER",
       {Real("hmax", kMaxHeight), Real("hmin", kMinHeight), Real("radius", kRadius),
        Degrees("angmax", kMaxAngle), Degrees("angmin", kMinAngle)}},
      2};
  static const Shape prism{
      {" = SHELL_TRIANGULAR_PRISM",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), Point("point4", P4)}},
      {" = SHELL_SCS_TRIANGULAR_PRISM",
       {Real("beta", kY), Real("hmax", kMaxHeight), Real("hmin", kMinHeight),
        Degrees("gamma_max", kMaxAngle), Degrees("gamma_min", kMinAngle)}},
      4};
  static const Shape sphere{
      {" = SHELL_SPHERE",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), PointIf("point4", P4, kGCut),
        PointIf("point5", P5, kHminCut), PointIf("point6", P6, kHmaxCut)}},
      {" = SHELL_SCS_SPHERE",
       {Real("radius", kRadius), Degrees("lat_min", kMinLatitude), Degrees("lat_max", kMaxLatitude),
        Degrees("long_min", kMinLongitude), Degrees("long_max", kMaxLongitude)}},
      2};
  static const Shape disc{
      {" = SHELL_DISC",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), PointIf("point4", P4, kGCut),
        PointIf("point5", P5, kRCut)}},
      {" = SHELL_SCS_DISC",
       {Range("rmax", kMaxRadius, "rmin", kMinRadius), Real("height", kHeight),
        Degrees("angmax", kMaxAngle), Degrees("angmin", kMinAngle)}},
      2};
  static const Shape quadrilateral{
      {" = SHELL_QUADRILATERAL",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), Point("point4", P4)}},
      {nullptr, {}},
      2};
  static const Shape paraboloid{
      {" = SHELL_PARABOLOID",
       {Point("point1", P1), Point("point2", P2), Point("point3", P3), PointIf("point4", P4, kGCut),
        PointIf("point5", P5, kHCut)}},
      {" = SHELL_SCS_PARABOLOID",
       {Real("hmax", kMaxHeight), Real("hmin", kMinHeight), Real("flength", kFocalLength),
        Degrees("angmax", kMaxAngle), Degrees("angmin", kMinAngle)}},
      2};
  static const Shape triangle{
      {" = SHELL_TRIANGLE", {Point("point1", P1), Point("point2", P2), Point("point3", P3)}},
      {nullptr, {}},
      2};
  static const Shape trapezoid{
      {nullptr, {}},
      {" = SHELL_SCS_TRAPEZOID",
       {Real("beta_min", kMinY), Real("beta_max", kMaxY), Degrees("gamma_min", kMinAngle),
        Degrees("gamma_max", kMaxAngle), Real("height", kHeight)}},
      2};
  switch (typeId) {
    case 2147:
      return &rectangle;
    case 2148:
      return &box;
    case 2149:
      return &cone;
    case 2150:
      return &cylinder;
    case 2151:
      return &prism;
    case 2152:
      return &sphere;
    case 2154:
      return &disc;
    case 2155:
      return &quadrilateral;
    case 2156:
      return &paraboloid;
    case 2157:
      return &triangle;
    case 2161:
      return &trapezoid;
    default:
      return nullptr;
  }
}

// Placed by ROTATE and TRANSLATE: every known type but the quadrilateral and
// the triangle, which are given by global points only.
bool IsPlaced(int typeId) { return typeId != 2155 && typeId != 2157; }

// The frame of a cone given by dimensions has its origin on the axis at the
// smaller height, where the reader puts it; the host's coordinate system
// stands at the apex.
double ConeOffset(ElementIteratorColl& it, int typeId) {
  if (typeId != 2149 || it.GetI(Text(kInputBy)) == 0) return 0.0;
  return PrimitiveDimension(it, Text(kMinHeight), "ESARAD");
}

double SnapNearZero(double v) { return std::fabs(v) > Brenn::kGeomEps ? v : 0.0; }

// The string-table id of a primitive type name; past the last one when the
// name is none of them.
int PrimitiveTypeId(const std::string& type) {
  int typeId = kFirstPrimitiveType;
  while (typeId <= kLastPrimitiveType && stSF::Get(typeId) != type) ++typeId;
  return typeId;
}

}  // namespace

bool CEsaradExporter::CanWritePrimitive(ElementIteratorColl& it) const {
  const std::string& type = it.MeshCollectorName();
  const int typeId = PrimitiveTypeId(type);
  if (typeId > kLastPrimitiveType) {
    Brenn::LogWarning(FormatHostMessage("Warning: primitive %s is not written: unknown type %s\n",
                                        it.CollectorName().c_str(), type.c_str()));
    return false;
  }
  if (ShapeOf(typeId) != nullptr || typeId == kPolygonType) return true;
  Brenn::LogWarning(
      FormatHostMessage("Warning: primitive %s is not written: ESARAD has no shell for a %s\n",
                        it.CollectorName().c_str(), type.c_str()));
  return false;
}

void CEsaradExporter::NameRangeSwapped(ElementIteratorColl& it, int high, double highValue,
                                        int low, double lowValue) {
  // The same extent, its limits the other way round: the primitive reads
  // back with its two values exchanged.
  char upper[48];
  char lower[48];
  *FormatG(upper, highValue, 6) = '\0';
  *FormatG(lower, lowValue, 6) = '\0';
  Brenn::LogWarning(FormatHostMessage(
      "Warning: primitive %s: its %s %s is below its %s %s; ESARAD gives the greater limit first, "
      "so it is written the other way round and reads back with %s %s and %s %s\n",
      it.CollectorName().c_str(), Text(high), upper, Text(low), lower, Text(high), lower,
      Text(low), upper));
}

bool CEsaradExporter::IsPolygon(ElementIteratorColl& it) {
  return PrimitiveTypeId(it.MeshCollectorName()) == kPolygonType;
}

// ESARAD has no polygon shell: a polygon is written as the fan of triangles
// from its first point that it stands for, each a shell named after the
// polygon with its number ("Fan_1", "Fan_2", ...). The triangles carry the
// polygon's attributes and are not meshed further. False when the polygon
// has more points than it can hold (logged).
bool CEsaradExporter::WritePolygonFan(TextSink& out, ElementIteratorColl& it,
                                      const std::string& name) {
  const int points = PolygonPointCount(it);
  if (points == 0) return false;
  std::vector<double> first;
  std::vector<double> previous;
  std::vector<double> next;
  it.GetP(first, Text(P1));
  it.GetP(previous, Text(P2));
  std::string pieces;
  for (int k = 3; k <= points; ++k) {
    it.GetP(next, Text(P1 + k - 1));
    const std::string piece = names_.Claim(name + "_" + std::to_string(k - 2), "primitive", false);
    pieces += (pieces.empty() ? "" : ", ") + piece;
    out << "\nSHELL " << piece << "; \n" << piece << " = SHELL_TRIANGLE(\n";
    WritePointParam(out, "point1", first);
    WritePointParam(out, "point2", previous);
    WritePointParam(out, "point3", next);
    WriteIntParam(out, "nodes1", 1);
    WriteIntParam(out, "nodes2", 1);
    WriteShellAttributes(out, it);
    shellNames.insert(piece);
    previous.swap(next);
  }
  // One primitive leaves as several, of another kind: said, with their names.
  Brenn::LogWarning(FormatHostMessage(
      "Warning: primitive %s: ESARAD has no polygon shell; its %d points are written as the fan "
      "of %d SHELL_TRIANGLE shells from its first point (%s), which read back as triangle "
      "primitives\n",
      it.CollectorName().c_str(), points, points - 2, pieces.c_str()));
  return true;
}

void CEsaradExporter::WritePrimitive(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                                     const std::string& name) {
  const int typeId = PrimitiveTypeId(it.MeshCollectorName());
  if (const Shape* shape = ShapeOf(typeId)) {
    const bool scs = shape->plain.keyword == nullptr ||
                     (shape->scs.keyword != nullptr && it.GetI(Text(kInputBy)) != 0);
    const ShapeForm& form = scs ? shape->scs : shape->plain;
    out << name << form.keyword << "(\n";
    std::vector<double> point;
    for (const Param& param : form.params) {
      switch (param.kind) {
        case Kind::kPointIf:
          if (!it.GetB(Text(param.condition))) break;
          // fall through
        case Kind::kPoint:
          it.GetP(point, Text(param.attribute));
          WritePointParam(out, param.key, point);
          break;
        case Kind::kReal:
          WriteRealParam(out, param.key, PrimitiveDimension(it, Text(param.attribute), "ESARAD"));
          break;
        case Kind::kDegrees:
          WriteRealParam(out, param.key,
                         Brenn::RadToDeg(PrimitiveDimension(it, Text(param.attribute), "ESARAD")));
          break;
        case Kind::kRange: {
          const double a = PrimitiveDimension(it, Text(param.attribute), "ESARAD");
          const double b = PrimitiveDimension(it, Text(param.condition), "ESARAD");
          WriteRealParam(out, param.key, std::max(a, b));
          WriteRealParam(out, param.lowKey, std::min(a, b));
          if (a < b) NameRangeSwapped(it, param.attribute, a, param.condition, b);
          break;
        }
      }
    }
    static const char* const kNodeKeys[] = {"nodes1", "nodes2", "nodes3", "nodes4"};
    for (int k = 0; k < shape->nodeCounts; ++k)
      WriteIntParam(out, kNodeKeys[k], it.GetI(Text(kFirstNodeCount + k)));
    WriteShellAttributes(out, it);
  }
  if (IsPlaced(typeId)) WriteTransforms(out, fe, it, name, ConeOffset(it, typeId));
}

void CEsaradExporter::WriteShellAttributes(TextSink& out, ElementIteratorColl& it) {
  const auto top = opticalNames.find(it.GetI(Text(kTopOptical)));
  if (top != opticalNames.end()) out << "\topt1 = " << top->second << ",\n";
  const auto bottom = opticalNames.find(it.GetI(Text(kBottomOptical)));
  if (bottom != opticalNames.end()) out << "\topt2 = " << bottom->second << ",\n";
  const int radiation = it.GetI(Text(kRadiationType));
  const bool side1 = radiation == 0 || radiation == 1;
  const bool side2 = radiation == 0 || radiation == 2;
  out << "\tside1 = \"" << (side1 ? "ACTIVE" : "INACTIVE") << "\",\n";
  out << "\tside2 = \"" << (side2 ? "ACTIVE" : "INACTIVE") << "\"";
  const auto bulk = bulkNames.find(it.GetMaterialId(Text(kMaterial)));
  if (bulk != bulkNames.end()) out << ",\n\tbulk = " << bulk->second;
  const auto thick = thicknessNames.find(it.GetI(Text(kShellPropertyRef)));
  if (thick != thicknessNames.end()) out << ",\n\tthick = " << thick->second;
  // The first label of the shell's nodes, as the base of the side the reader
  // takes it from: side 2's when side 2 alone is active.
  if (it.PropExists(Text(kPrimitiveLabel))) {
    const int label = it.GetI(Text(kPrimitiveLabel));
    if (label > 0) out << (side2 && !side1 ? ",\n\tnbase2 = " : ",\n\tnbase1 = ") << label;
  }
  out << " ); \n";
}

void CEsaradExporter::WriteTransforms(TextSink& out, FeModel& fe, ElementIteratorColl& it,
                                      const std::string& name, double axialOffset) {
  if (it.PropExists(Text(kInputBy)) && it.GetI(Text(kInputBy)) == 0) return;
  // A shell without a coordinate system lies in the global one.
  int csysId = 0;
  if (!PrimitiveCsys(it, csysId)) return;
  auto cached = csysTransforms.find(csysId);
  if (cached == csysTransforms.end()) {
    cached = csysTransforms
                 .emplace(csysId, CsysPlacement(fe.GetCsysManager()->Get(csysId), lengthFactor_))
                 .first;
  }
  Brenn::Transform3x4 t = cached->second;
  if (axialOffset != 0.0) {
    const Brenn::CVector step = t.RotateVector(Brenn::CVector(0, 0, axialOffset));
    t.Translate(step.X(), step.Y(), step.Z());
  }
  const double ax = t.FixedAngleX();
  const double ay = t.FixedAngleY();
  const double az = t.FixedAngleZ();
  const double eps = Brenn::kGeomEps;
  if (std::fabs(ax) > eps || std::fabs(ay) > eps || std::fabs(az) > eps) {
    out << "\n"
        << name << " = ROTATE(\n\tobject_name = " << name << ",\n\tx_ang = " << SnapNearZero(ax)
        << ",\n\ty_ang = " << SnapNearZero(ay) << ",\n\tz_ang = " << SnapNearZero(az) << ");\n";
  }
  const double tx = t.TranslationX();
  const double ty = t.TranslationY();
  const double tz = t.TranslationZ();
  if (std::fabs(tx) > eps || std::fabs(ty) > eps || std::fabs(tz) > eps) {
    out << "\n"
        << name << " = TRANSLATE(\n\tobject_name = " << name << ",\n\tx_dist = " << SnapNearZero(tx)
        << ",\n\ty_dist = " << SnapNearZero(ty) << ",\n\tz_dist = " << SnapNearZero(tz) << ");\n";
  }
}

}  // namespace BrennVorn
