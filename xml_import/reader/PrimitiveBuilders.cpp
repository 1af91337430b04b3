// Radiation primitives of a solution file: a table of the shapes by type text
// with the properties each reads, the placement transform that maps their points,
// and the surface data every shape shares.
#include <cstdio>

#include "foundation/core/FormatString.h"
#include "foundation/geometry/GeometryMath.h"
#include "xml_import/reader/ConverterText.h"
#include "xml_import/reader/PrimitiveReader.h"

namespace BrennVorn {

using xmlimport::PrimitiveReader;

using Brenn::CXMLData;
using xmlimport::AsDouble;
using xmlimport::AsInt;
using xmlimport::FindAttribute;

namespace {

// Each value picks a branch of the read step in CreatePrimitive. An angle differs from a double in
// that it is converted from degrees to radians before it is stored.
enum Read : int { kPointRead, kDoubleRead, kBoolRead, kIntRead, kAngleRead };

// The name serves twice: it is the key of the pending property and the key under which the value
// goes into the geometry bag.
struct PrimitiveRead {
  const char* name;
  Read read;
};

// The type must equal the file's type text exactly, case and spaces included. A shape with no
// reads of its own still gets the common points and counts.
struct PrimitiveShape {
  const char* type;
  int code;
  std::vector<PrimitiveRead> reads;
};

// In the order the type text is compared.
const std::vector<PrimitiveShape>& Shapes() {
  // Built on the first call and kept for the whole run, so references and pointers into the table
  // stay valid.
  static const std::vector<PrimitiveShape> kShapes = {
      {"Rectangle Primitive",
       8,
       {{"Max X", kDoubleRead},
        {"Min X", kDoubleRead},
        {"Max Y", kDoubleRead},
        {"Min Y", kDoubleRead},
        {"Height", kDoubleRead}}},
      {"Box Primitive",
       1,
       {{"Point 4", kPointRead},
        {"Max X", kDoubleRead},
        {"Min X", kDoubleRead},
        {"Max Y", kDoubleRead},
        {"Min Y", kDoubleRead},
        {"Height", kDoubleRead},
        {"N3", kIntRead}}},
      {"Cone Primitive",
       2,
       {{"enable g cut", kBoolRead},
        {"Point 4", kPointRead},
        {"enable h cut", kBoolRead},
        {"Point 5", kPointRead},
        {"Max Height", kDoubleRead},
        {"Min Height", kDoubleRead},
        {"Semi Angle", kAngleRead},
        {"Max Angle", kAngleRead},
        {"Min Angle", kAngleRead}}},
      {"Cylinder Primitive",
       3,
       {{"enable g cut", kBoolRead},
        {"Point 4", kPointRead},
        {"Max Height", kDoubleRead},
        {"Min Height", kDoubleRead},
        {"Max Angle", kAngleRead},
        {"Min Angle", kAngleRead},
        {"Radius", kDoubleRead}}},
      {"Prism Primitive", 11, {}},
      {"Sphere Primitive",
       9,
       {{"enable g cut", kBoolRead},
        {"Point 4", kPointRead},
        {"enable hmin cut", kBoolRead},
        {"Point 5", kPointRead},
        {"enable hmax cut", kBoolRead},
        {"Point 6", kPointRead},
        {"Radius", kDoubleRead},
        {"Max Latitude", kAngleRead},
        {"Min Latitude", kAngleRead},
        {"Max Longitude", kAngleRead},
        {"Min Longitude", kAngleRead}}},
      {"Disc Primitive",
       4,
       {{"enable g cut", kBoolRead},
        {"Point 4", kPointRead},
        {"enable h cut", kBoolRead},
        {"Point 5", kPointRead},
        {"Max Radius", kDoubleRead},
        {"Min Radius", kDoubleRead},
        {"Max Angle", kAngleRead},
        {"Min Angle", kAngleRead},
        {"Height", kDoubleRead}}},
      {"Quadrilateral Primitive", 6, {{"Point 4", kPointRead}}},
      {"Paraboloid Primitive",
       5,
       {{"enable g cut", kBoolRead},
        {"Point 4", kPointRead},
        {"enable h cut", kBoolRead},
        {"Point 5", kPointRead},
        {"Max Height", kDoubleRead},
        {"Min Height", kDoubleRead},
        {"Max Angle", kAngleRead},
        {"Min Angle", kAngleRead},
        {"Focal Length", kDoubleRead}}},
      {"Triangle Primitive", 10, {}},
      {"Polygon Primitive", 12, {}},
  };
  return kShapes;
}

// Read after the shape's own, for every shape.
const PrimitiveRead kCommonGeometry[] = {{"Point 1", kPointRead},
                                         {"Point 2", kPointRead},
                                         {"Point 3", kPointRead},
                                         {"N1", kIntRead},
                                         {"N2", kIntRead}};

}  // namespace

// Works on properties that are already pending: the element itself supplies only uname and type,
// and CreatePrimitive looks up the rest by name. It must therefore run after the element's
// properties have been filed.
void PrimitiveReader::OnPrimitive(const CXMLData& data) {
  const std::string* uname =
      data.Stack().empty() ? nullptr : FindAttribute(data.Current(), "uname");
  const std::string* type = data.Stack().empty() ? nullptr : FindAttribute(data.Current(), "type");
  if (!uname || !type) {
    LeaveOut("Primitive",
             FormatHostMessage("Warning: line %d: Primitive without uname or type; not imported\n",
                               Parser().CurrentLine()));
    // Entries left pending would be found under the same names by the next object, and a name
    // already pending keeps its first entry, so the old value would win.
    ClearPendingProperties();
    return;
  }
  // Set before the build because the transform warning and the reference notes in CreatePrimitive
  // quote this text.
  currentObject_ = Brenn::FormatString("Primitive \"%s\"", uname->c_str());
  CreatePrimitive(*uname, *type);
  currentObject_.clear();
}

// Fills a local record and inserts it into the model only at the end, so an unknown type leaves no
// primitive behind. A property that is missing is skipped without a message.
void PrimitiveReader::CreatePrimitive(const std::string& uname, const std::string& type) {
  PrimitiveRecord primitive(NextRecordId(model_->primitives), uname);
  // Geometry takes the shape's values, the points and the coordinate system; surface takes the
  // material, radiation type, optical and shell entries.
  PropertyBag& geometry = primitive.GetProperties();
  PropertyBag& surface = primitive.GetProperties2();
  const auto find = [&](const char* name) { return FindPending(name); };
  // A value converted as it is stored: the integer of the pending entry of name;
  // null when there is none, or when its text is no integer (left out with its
  // message).
  int integerValue = 0;
  // The pointer returned refers to the one shared integerValue, so the next successful call
  // overwrites it. Use or copy the value before asking for another.
  const auto integer = [&](const char* name) -> const int* {
    const PendingProperty* entry = find(name);
    if (!entry || !properties_.CheckNumbers(name, *entry, true)) return nullptr;
    integerValue = AsInt(entry->text);
    return &integerValue;
  };

  // Stays 0 when the property is absent or is no integer, which rules out the coordinate system
  // below.
  int inputBy = 0;
  if (const int* value = integer("input by")) {
    inputBy = *value;
    geometry.SetInt("input by", inputBy);
  }

  Brenn::Transform3x4 transform;
  if (const PendingProperty* entry = find("Transform")) {
    double v[12] = {};
    // The scan stops at the first text that is no number and returns how many were stored, or a
    // negative value when the text ends before any. "1 0 0 0 1" gives 5.
    const int read =
        std::sscanf(entry->text.c_str(), "%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf%lf", &v[0], &v[1],
                    &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11]);
    // The numbers that scanned place the points even when some are missing.
    const int rows = read < 0 ? 0 : read;
    // Numbers 0 to 8 fill the rotation row by row; one that is missing keeps what the transform
    // already holds. With 5 read, row 0 is complete, row 1 takes v[3] and v[4], and row 2 is
    // unchanged.
    for (int row = 0; row < 3; ++row)
      transform.SetRow(row, rows > 3 * row ? v[3 * row] : transform.Rotation(row, 0),
                       rows > 3 * row + 1 ? v[3 * row + 1] : transform.Rotation(row, 1),
                       rows > 3 * row + 2 ? v[3 * row + 2] : transform.Rotation(row, 2));
    // The last three numbers are the translation; a missing one counts as 0.
    transform.SetTranslation(rows > 9 ? v[9] : 0, rows > 10 ? v[10] : 0, rows > 11 ? v[11] : 0);
    if (rows < 12)
      BRENN_XML_WARNING("Warning: %s, line %d: \"Transform\" holds %d of 12 numbers\n",
                        currentObject_.c_str(), entry->line, rows);
    // A coordinate system is made only from a complete transform that moves something, and only
    // when "input by" is 1. In other cases the transform still maps the points.
    if (rows == 12 && !transform.IsIdentity() && inputBy == 1) {
      CoordSysRecord system(NextCoordSystemId(*model_));
      // Rotating a unit axis yields the matching column of the rotation: for (1, 0, 0) that is
      // v[0], v[3], v[6], while the file lists rows.
      const auto column = [&](double x, double y, double z) {
        const Brenn::CVector axis = transform.RotateVector(Brenn::CVector(x, y, z));
        return std::vector<double>{axis.X(), axis.Y(), axis.Z()};
      };
      system.SetXDir(column(1, 0, 0));
      system.SetYDir(column(0, 1, 0));
      system.SetZDir(column(0, 0, 1));
      system.SetOrigin({v[9], v[10], v[11]});
      const int id = coordSystems_.AddCoordSystem(std::move(system));
      geometry.SetReference("CSYS", id, PropertyBag::kCoordSysRef);
    }
  }

  const PrimitiveShape* shape = nullptr;
  for (const PrimitiveShape& candidate : Shapes())
    if (type == candidate.type) {
      shape = &candidate;
      break;
    }
  if (!shape) {
    LeaveOut("Primitive",
             FormatHostMessage("Warning: line %d: primitive \"%s\" has unknown type \"%s\"; not "
                               "imported\n",
                               Parser().CurrentLine(), uname.c_str(), type.c_str()));
    ClearPendingProperties();
    return;
  }

  primitive.SetType(shape->code);
  // Entries are only looked up here, not removed, so a later step can still find them.
  const auto read = [&](const PrimitiveRead& what) {
    const PendingProperty* entry = find(what.name);
    if (!entry) return;
    switch (what.read) {
      case kPointRead:
        // Points alone go through the transform; heights, radii and angles are stored without it.
        properties_.SetTransformedPoint(geometry, what.name, *entry, transform);
        break;
      case kDoubleRead:
        properties_.StoreTyped(geometry, what.name, kDouble, *entry, -1, 1);
        break;
      case kBoolRead:
        properties_.StoreTyped(geometry, what.name, kBool, *entry, -1, 1);
        break;
      case kIntRead:
        properties_.StoreTyped(geometry, what.name, kInteger, *entry, -1, 1);
        break;
      case kAngleRead:
        // The check comes first so that text that is no number is left out with a message instead
        // of being converted. An angle of 180 is stored as about 3.14159.
        if (properties_.CheckNumbers(what.name, *entry, false))
          geometry.SetDouble(what.name, Brenn::DegToRad(AsDouble(entry->text)));
        break;
    }
  };
  for (const PrimitiveRead& what : shape->reads) read(what);
  for (const PrimitiveRead& what : kCommonGeometry) read(what);

  // The objects the surface names must be defined by the document, as those
  // of element sets must: checked once it is read.
  const auto checkReference = [&](const char* name, int id, ReferenceResolver::RefKind kind) {
    if (id > 0)
      resolver_.AddReference(
          {"\"" + std::string(name) + "\" of " + currentObject_, find(name)->line, id, kind});
  };
  if (const int* value = integer("material")) {
    surface.SetReference("material", *value, PropertyBag::kMaterialRef);
    checkReference("material", *value, ReferenceResolver::kMaterialRef);
  }
  if (const int* value = integer("radiation type")) surface.SetInt("radiation type", *value);
  // The file does not say which kind of optical property a primitive names.
  for (const char* name : {"top optical properties", "bottom optical properties"})
    if (const int* value = integer(name)) {
      surface.SetReference(name, *value, ReferenceResolver::kAnyOpticalBagRef);
      checkReference(name, *value, ReferenceResolver::kAnyOpticalRef);
    }
  if (const int* value = integer("Shell Property")) {
    // Stored as a plain integer, unlike the material, yet its id is still checked against the
    // physical properties.
    surface.SetInt("Shell Property", *value);
    checkReference("Shell Property", *value, ReferenceResolver::kPhysicalRef);
  }

  // The record is moved from here, so primitive and the geometry and surface references into it
  // must not be used afterwards.
  model_->primitives.insert(std::move(primitive));
  // Comes last because every lookup above, including the line numbers for references, needs the
  // entries still pending.
  DropUnreadProperties();
}

}  // namespace BrennVorn
