/*
 * Carries out the steps that importers share when they turn a primitive into host records. One
 * group of functions writes: it adds shell properties and coordinate systems to the model and
 * stores their ids, or those of materials and optical properties, in the primitive's two property
 * bags. The other group only checks and reports, leaving model and record as they are, so the
 * importer must act on the result itself. The writers do not call the checks; PlacementFinite
 * belongs before PlacePrimitive, and ShapeHasArea after the geometry is written.
 */
#include "import_model/model/PrimitiveSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "foundation/core/StringTable.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "foundation/services/ReaderDiagnostics.h"
#include "import_model/model/ModelRecords.h"
#include "import_model/model/PrimitiveShapes.h"

namespace BrennVorn {

void AssignThinShell(HostModel& model, std::map<double, int>& byThickness, double thickness,
                     PrimitiveRecord& record) {
  // Thicknesses match only when exactly equal, so two values that differ in the last digit get a
  // property each.
  auto found = byThickness.find(thickness);
  if (found == byThickness.end()) {
    const int id = NextRecordId(model.physicals);
    PhysicalRecord shell(id, "ThinShell_" + std::to_string(id));
    shell.SetKind(3);
    shell.GetProperties().SetDouble(stSF::Get(1782), thickness);
    model.physicals.insert(shell);
    // Remembers the id for the next primitive of this thickness and leaves found valid for the
    // line that stores it, whether the shell is new or old.
    found = byThickness.emplace(thickness, id).first;
  }
  // The link is a plain integer in the second bag, not a Reference.
  record.GetProperties2().SetInt(stSF::Get(1808), found->second);
}

// Adds a new system at each call, without looking for an equal one as AssignThinShell does for
// shells.
int AddPlacementCoordSystem(HostModel& model, const Brenn::Transform3x4& transform) {
  const int id = NextCoordSystemId(model);
  CoordSysRecord csys(id);
  // Column c is the direction the primitive's own axis c takes in the model. A quarter turn about
  // z has the first column (0, 1, 0), so the system's x axis points along the model's y.
  auto column = [&transform](int c) {
    return std::vector<double>{transform.Rotation(0, c), transform.Rotation(1, c),
                               transform.Rotation(2, c)};
  };
  csys.SetXDir(column(0));
  csys.SetYDir(column(1));
  csys.SetZDir(column(2));
  csys.SetOrigin({transform.TranslationX(), transform.TranslationY(), transform.TranslationZ()});
  model.coordSystems.insert(csys);
  return id;
}

void PlacePrimitive(HostModel& model, const Brenn::Transform3x4& transform,
                    PrimitiveRecord& record) {
  // An unmoved primitive gets neither a coordinate system nor a reference.
  if (transform.IsIdentity()) return;
  const int id = AddPlacementCoordSystem(model, transform);
  // Solids too: their "Origin" is a point of the host's, which holds no
  // coordinate system and would leave them unturned at the origin.
  record.GetProperties().SetReference(stSF::Get(2188), id, PropertyBag::kCoordSysRef);
}

void ReferMaterial(PrimitiveRecord& record, int materialId) {
  record.GetProperties2().SetReference(stSF::Get(452), materialId, PropertyBag::kMaterialRef);
}

// Both ids are stored whatever the radiation type, even for a side that the type leaves out.
void ReferOpticals(PrimitiveRecord& record, int radiationType, int topId, int bottomId) {
  PropertyBag& surface = record.GetProperties2();
  surface.SetInt(stSF::Get(1736), radiationType);
  surface.SetReference(stSF::Get(1739), topId, PropertyBag::kModelingObjectRef);
  surface.SetReference(stSF::Get(1740), bottomId, PropertyBag::kModelingObjectRef);
}

// counts must hold at least n values. With n of 0 nothing is tested and the result is true.
bool MeshCountsValid(const std::string& primitive, const int* counts, int n) {
  for (int k = 0; k < n; ++k) {
    // Both limits are allowed: 1 and 10000 pass, 0 and 10001 are reported.
    if (counts[k] >= 1 && counts[k] <= kMaxPrimitiveMeshCount) continue;
    Brenn::ReportReaderError(
        ::FormatHostMessage("Error: Primitive %s has a mesh count of %d, outside 1 to %d\n",
                            primitive.c_str(), counts[k], kMaxPrimitiveMeshCount));
    return false;
  }
  return true;
}

bool ShapeHasArea(const PrimitiveRecord& record) {
  if (EnclosesArea(record)) return true;
  // The shape name cannot be null here, because EnclosesArea gives false only for shapes that
  // FlatShapeName knows.
  Brenn::ReportReaderError(::FormatHostMessage(
      "Error: Primitive %s, a %s, encloses no area (two of its corners are one point, its "
      "corners lie on one line, or its extent is none); it is not imported\n",
      record.GetName().c_str(), PrimitiveShape::FlatShapeName(record.GetType())));
  return false;
}

bool PlacementFinite(const std::string& primitive, const Brenn::Transform3x4& transform) {
  // isfinite refuses infinities and NaN alike. The twelve numbers of the transform are gathered
  // into one verdict, so a bad placement is reported once.
  bool finite = std::isfinite(transform.TranslationX()) &&
                std::isfinite(transform.TranslationY()) && std::isfinite(transform.TranslationZ());
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      finite = finite && std::isfinite(transform.Rotation(row, column));
  if (finite) return true;
  Brenn::ReportReaderError(::FormatHostMessage(
      "Error: Primitive %s is placed beyond the range of numbers (its translation or rotation is "
      "not finite); it is not imported\n",
      primitive.c_str()));
  return false;
}

int NameOpticalLimits(const std::string& what, const std::vector<OpticalValue>& values) {
  // Values written with six digits may add up to a hair above 1.
  constexpr double kSlack = 1e-6;
  int warnings = 0;
  double sum = 0.0;
  std::string names;
  for (const OpticalValue& value : values) {
    // Sum and names are gathered before the range test, so they cover the values that lie outside
    // it too.
    sum += value.value;
    names += (names.empty() ? "" : " + ") + value.name;
    // Written as a test for being inside so that NaN, which fails both comparisons, is warned
    // about as well.
    if (value.value >= 0.0 && value.value <= 1.0) continue;
    Brenn::ReportReaderWarning(
        ::FormatHostMessage("Warning: %s: %s = %g lies outside 0 to 1; it is imported as it is\n",
                            what.c_str(), value.name.c_str(), value.value));
    ++warnings;
  }
  // A sum is worth a word only where no value alone is out of bounds.
  if (warnings == 0 && values.size() > 1 && sum > 1.0 + kSlack) {
    Brenn::ReportReaderWarning(::FormatHostMessage(
        "Warning: %s: %s = %g is above 1; the values are imported as they are\n", what.c_str(),
        names.c_str(), sum));
    ++warnings;
  }
  return warnings;
}

// Keeps the order given; ListedItems does the joining and shortening.
std::string NotImportedNames(const std::vector<std::string>& names) {
  ListedItems listed;
  for (const std::string& name : names) listed.Add(name);
  return listed.Text();
}

}  // namespace BrennVorn
