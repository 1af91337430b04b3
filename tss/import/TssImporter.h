// Turns a TSS model (geometry, material and optical files) into records of the
// import model: materials, advanced optical properties, one radiation
// primitive per accepted TSS primitive with its coordinate system, and one
// thin-shell property per distinct shell thickness.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "foundation/geometry/Transform3x4.h"
#include "import_model/model/HostModel.h"
#include "tss/reader/TssModel.h"

namespace BrennVorn {

class tssImporter {
 public:
  tssImporter() = default;
  virtual ~tssImporter() = default;
  tssImporter(const tssImporter&) = delete;
  tssImporter& operator=(const tssImporter&) = delete;

  // Reads the files (an empty material or optical name skips that file) and
  // fills the model with what could be read. Problems go to the log, naming the
  // file and the line; 0 when none was an error and every primitive reached the
  // model; kImportPartial (SendModel.h) when primitives reached the model but
  // something read was left out or a companion file could not be read (the
  // log says what, and counts the dropped primitives, which the model's
  // leftOut counts too); 1 when the geometry file gave no primitive.
  int32_t Import(const char* geometryFile, const char* materialFile, const char* opticalFile,
                 HostModel& model);
  // Fills the model from an already read TSS model. Returns 0.
  int32_t Translate(const Brenn::tssModel& tss, HostModel& model);
  void Reset();

  void ImportMaterials(const Brenn::tssModel& tss, HostModel& model);
  void ImportOpticals(const Brenn::tssModel& tss, HostModel& model);

  // One conversion per primitive kind; a primitive that fails its checks is
  // logged and creates nothing.
  void ImportBox(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportCone(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportCylinder(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportDisc(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportParaboloid(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportPolygon(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportQuadrilateral(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportRectangle(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportSphere(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportTrapezoid(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportTriangle(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportTorus(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportSolidCylinder(const Brenn::tssPrimitive& p, HostModel& model);
  void ImportBrick(const Brenn::tssPrimitive& p, HostModel& model);

  // A name that no record of the material or optical files holds gives no
  // reference; each such name is reported once, with the number of primitives
  // that name it, when the primitives are done.
  void SetMaterialRef(const Brenn::tssPrimitive& p, PrimitiveRecord& record);
  void SetOpticalRefs(const Brenn::tssPrimitive& p, PrimitiveRecord& record);
  // Names in a warning each line a primitive does not give that its import
  // fills with a default: thickness and active (shells only), material, optics.
  static void NameMissingLines(const Brenn::tssPrimitive& p, bool shell);
  void SetSolidRefs(const Brenn::tssPrimitive& p, PrimitiveRecord& record);
  void CreateThinShell(const Brenn::tssPrimitive& p, PrimitiveRecord& record, HostModel& model);

 private:
  // Shells given by parameters: placement, thin shell, references, insertion.
  void FinishPlacedShell(const Brenn::tssPrimitive& p, PrimitiveRecord& record, HostModel& model,
                         const Brenn::Transform3x4& transform);
  // Shells given by points: the points scaled and mapped into the model.
  void FinishPointShell(const Brenn::tssPrimitive& p, PrimitiveRecord& record, HostModel& model);
  void FinishSolid(const Brenn::tssPrimitive& p, PrimitiveRecord& record, HostModel& model);
  int OpticalId(const Brenn::tssPrimitive& p, const std::string& name, bool& found);
  void Unresolved(int kind, const std::string& name, const Brenn::tssPrimitive& p);
  void ReportUnresolvedNames();

  static constexpr int kMaterialName = 0;
  static constexpr int kOpticalName = 1;
  struct UnresolvedName {
    std::string name;   // as the first primitive wrote it
    std::string first;  // the first primitive that names it
    int line = 0;       // that primitive's line
    int primitives = 0;
  };
  // By kind and lower-case name.
  std::map<std::pair<int, std::string>, UnresolvedName> unresolved_;

  // The primitives the conversion left out, in conversion order.
  std::vector<std::string> notImported_;
  // " (the file lies beside the geometry file)" for the file of the geometry
  // file's stem with that extension, when it exists; empty otherwise.
  std::string Beside(const char* extension) const;
  // The companion files, which messages about their records name.
  std::string geometryFile_;
  std::string materialFile_;
  std::string opticalFile_;
  std::map<std::string, int32_t> materialIds_;
  // Lower-cased names of the materials refused for their units (reported).
  std::set<std::string> refusedMaterials_;
  std::map<std::string, int32_t> opticalIds_;
  std::map<double, int> thinShellIds_;
};

// The placement of a primitive: each enclosing assembly, outermost first, and
// last the primitive itself translates in the frame built so far and then
// turns that frame about its own current axes.
void BuildTssTransform(const Brenn::tssPrimitive& p, Brenn::Transform3x4& transform);

}  // namespace BrennVorn
