// The in-memory model of one TSS import: the primitive records of the
// geometry file, the materials and the optical properties.
//
// The geometry file is a preamble of variable definitions ("*define/global
// width=2*radius") followed by records. A record is a header line whose first
// word is a record keyword ("box", "assembly", "end", ...) and whose second
// word is the record's name, followed by body lines of keywords up to the next
// header. "#" starts a comment, also inside double quotes. Assemblies nest:
// their translations and rotations place the primitives inside them. Kinds
// that the host cannot represent (arc, ellipse, ...) are reported and dropped.
//
// Readers take a stream; the path forms open the file and log when they
// cannot. Problems with single values are reported to the log (naming the file
// and the record's line while ReaderDiagnostics are open) and the record keeps
// what it has.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/files/InputFile.h"
#include "tss/reader/NameSet.h"
#include "tss/reader/TssMaterials.h"
#include "tss/reader/TssPrimitive.h"

namespace Brenn {

// Kind codes of the record keywords.
enum TssKind : int32_t {
  kTssUnsupported = 0,
  kTssBox = 1,
  kTssCone = 2,
  kTssCylinder = 3,
  kTssDisc = 4,
  kTssParaboloid = 5,
  kTssQuadrilateral = 6,
  kTssTrapezoid = 7,
  kTssRectangle = 8,
  kTssSphere = 9,
  kTssTriangle = 10,
  kTssTorus = 12,
  kTssSolidCylinder = 13,
  kTssBrick = 14,
  kTssPolygon = 100,
  kTssAssembly = 101,
  kTssEnd = 102,
};

class tssAssembly {
 public:
  // A new assembly with the next number of the process-wide assembly counter.
  explicit tssAssembly(const std::string& name);
  virtual ~tssAssembly() = default;

  void SetParent(int32_t id, const std::string& name, int32_t unitsCode);
  // Applies the keywords and scales the translations by the assembly's own
  // units or, without them, by the enclosing assembly's units code. Returns 0.
  int32_t Parse(const std::vector<std::string>& lines);
  int32_t Parse(LineRange lines);
  void SetLevel(int32_t level);

  int32_t GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  int32_t GetUnits() const { return units_; }
  // Its units keyword named no units this reader knows (reported).
  bool UnitsRefused() const { return unitsRefused_; }
  // It holds a mirror keyword (reported): the reader does not mirror what it
  // holds.
  bool Mirrored() const { return mirrored_; }
  // A value of the record did not evaluate: its placement is not known.
  bool ValueFailed() const { return valueFailed_; }
  const PlacementSlots& GetRotations() const { return rotations_; }
  const PlacementSlots& GetTranslations() const { return translations_; }

  // Every keyword of an assembly record, in table order, with what the
  // reader does with its value.
  static std::vector<std::pair<std::string, KeywordUse>> Keywords();
  // Every keyword with what a second occurrence in one record does.
  static std::vector<std::pair<std::string, KeywordRepeat>> Repeats();

  struct Access;

 private:
  friend struct Access;

  int32_t id_;
  std::string name_;
  int32_t units_ = kUnitsMeters;
  double unitsFactor_ = 1.0;
  bool unitsGiven_ = false;
  bool unitsRefused_ = false;
  bool mirrored_ = false;
  bool valueFailed_ = false;
  int32_t parentUnits_ = kUnitsMeters;
  PlacementSlots rotations_{};
  PlacementSlots translations_{};
};

class tssModel {
 public:
  // Assemblies may nest this deep; a deeper file is refused.
  static constexpr std::size_t kMaxAssemblyDepth = 100;

  // Clears the variables of the process-wide expression evaluator.
  tssModel();
  virtual ~tssModel();
  tssModel(const tssModel&) = delete;
  tssModel& operator=(const tssModel&) = delete;

  // 0 when read, 1 when the file cannot be opened ("Error opening file %s" in
  // the log), 2 when the file is refused (the model then holds no
  // primitives).
  int32_t ReadGeometryFile(const char* path);
  // The same on the file path opened in `in` (read from where it stands): the
  // importer reads the descriptor it checked.
  int32_t ReadGeometryFile(const char* path, Brenn::InputFile& in);
  int32_t ReadGeometry(std::istream& in);
  // Appends the default material "jex_default_mat", then one record per
  // material record. 1 when the file cannot be opened.
  int32_t ReadMaterialFile(const char* path);
  int32_t ReadMaterialFile(const char* path, Brenn::InputFile& in);
  void ReadMaterials(std::istream& in);
  // Appends one record per optical record. 1 when the file cannot be opened.
  int32_t ReadOpticalFile(const char* path);
  int32_t ReadOpticalFile(const char* path, Brenn::InputFile& in);
  void ReadOpticals(std::istream& in);

  void CreatePrimitive(int32_t kind, const std::string& name,
                       const std::vector<std::string>& lines);
  void CreatePrimitive(int32_t kind, const std::string& name, LineRange lines);
  void MakeUniqueName(std::string& name, int32_t number);
  void AddMaterial(const std::string& name, LineRange lines);
  void AddOptical(const std::string& name, LineRange lines);

  // The kind code of a record keyword (any case), or -1.
  int32_t RecordKind(const std::string& word) const;

  // The primitives of one supported kind, in file order; empty for any other
  // code.
  const std::vector<tssPrimitive>& Primitives(int32_t kind) const;
  std::size_t PrimitiveCount() const;
  const std::vector<tssMaterial>& Materials() const { return materials_; }
  const std::vector<tssOptical>& Opticals() const { return opticals_; }
  // Primitive records reported and dropped by the reader (kinds the host cannot
  // represent among them).
  int32_t Dropped() const { return dropped_; }
  // Number of assemblies open at the end of the geometry file.
  std::size_t OpenAssemblies() const { return depth_; }

 private:
  struct OpenAssembly;
  std::vector<tssPrimitive>* ListOf(int32_t kind);

  std::vector<std::vector<tssPrimitive>> primitives_;
  std::vector<tssMaterial> materials_;
  std::vector<tssOptical> opticals_;
  // The names of the materials and opticals read, in lower case.
  std::unordered_set<std::string> materialNames_;
  std::unordered_set<std::string> opticalNames_;
  NameSet usedNames_;
  // Innermost open assembly, linked to those around it.
  std::shared_ptr<const OpenAssembly> open_;
  std::size_t depth_ = 0;
  bool tooDeep_ = false;
  int32_t nextPrimitiveId_ = 1;
  int32_t dropped_ = 0;
};

}  // namespace Brenn
