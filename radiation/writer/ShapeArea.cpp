// The area rule of the importers, said of the primitives a radiation-model
// writer writes.
#include <string>
#include <vector>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/services/MessageList.h"
#include "import_model/model/ModelRecords.h"
#include "import_model/model/PrimitiveShapes.h"
#include "radiation/writer/WriterText.h"

namespace BrennVorn {

namespace {

// String-table ids of the values the rule reads: "Input By", "Point 1",
// "Max X" and "Min X", "Max Y" and "Min Y", "nTriangles".
constexpr int kInputBy = 2165, kPoint1 = 2166, kMaxX = 2189, kMaxY = 2194, kNTriangles = 2224;
constexpr int kPoints = 20;
using Brenn::IsUnsetDouble;
using Brenn::kUnsetDouble;

}  // namespace

void NameShapeWithoutArea(const ElementIteratorColl& it, const char* format) {
  const std::string& type = it.MeshCollectorName();
  int shape = 0;
  for (int code = 1; !PrimitiveShape::TypeName(code).empty(); ++code)
    if (PrimitiveShape::TypeName(code) == type) shape = code;
  if (PrimitiveShape::FlatShapeName(shape) == nullptr) return;
  // The host's values, in the record the importers' rule reads.
  PrimitiveRecord record(0, it.CollectorName());
  record.SetType(shape);
  PropertyBag& bag = record.GetProperties();
  const auto copyInt = [&](int id) {
    const char* name = stSF::Get(id).c_str();
    if (it.PropExists(name)) bag.SetInt(name, it.GetI(name));
  };
  const auto copyDouble = [&](int id) {
    const char* name = stSF::Get(id).c_str();
    if (it.PropExists(name) && !IsUnsetDouble(it.GetD(name, kUnsetDouble)))
      bag.SetDouble(name, it.GetD(name, kUnsetDouble));
  };
  copyInt(kInputBy);
  copyInt(kNTriangles);
  for (const int id : {kMaxX, kMaxX + 1, kMaxY, kMaxY + 1}) copyDouble(id);
  std::vector<double> point;
  for (int i = 0; i < kPoints; ++i) {
    const char* name = stSF::Get(kPoint1 + i).c_str();
    if (!it.PropExists(name)) continue;
    it.GetP(point, name);
    if (point.size() == 3) bag.SetDoubleArray(name, point, PropertyBag::kPoint);
  }
  if (EnclosesArea(record)) return;
  Brenn::LogWarning(FormatHostMessage(
      "Warning: primitive %s, a %s, encloses no area (two of its corners are one point, its "
      "corners lie on one line, or its extent is none): the %s file holds it as it is, and an "
      "import leaves it out\n",
      it.CollectorName().c_str(), PrimitiveShape::FlatShapeName(shape), format));
}

}  // namespace BrennVorn
