// Records of the solver's own universal-file datasets (loads, boundary conditions,
// simulation objects) and of the study set-ups. Every entity kind is a CJEXEntity of
// a fixed type code and slot counts {integers, doubles, selections, references};
// the slot meanings are those of the dataset readers (UnvEntityReaders.h).
#pragma once

#include <array>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/jexutl/CJEXEntity.h"

namespace Brenn {

// An entity kind: constructs the entity with its type code and sizes its slots.
template <int kTypeCode, int kInts, int kDoubles, int kSelections, int kReferences>
class CJEXRecordFrame : public CJEXEntity {
 public:
  static constexpr int kType = kTypeCode;

  explicit CJEXRecordFrame(int id, const std::string& name = std::string())
      : CJEXEntity(id, name, kTypeCode) {
    ResizeToCounts();
  }

  // Gives the four slot lists the kind's counts (existing slots keep their values).
  void ResizeToCounts() { Resize(kInts, kDoubles, kSelections, kReferences); }
};

#define BRENN_UNV_ENTITY(Name, type, ints, doubles, selections, references)          \
  class Name : public CJEXRecordFrame<type, ints, doubles, selections, references> { \
   public:                                                                           \
    using CJEXRecordFrame::CJEXRecordFrame;                                          \
  }

BRENN_UNV_ENTITY(CJEXThermalBc, 56, 7, 3, 1, 2);
BRENN_UNV_ENTITY(CJEXInitialTemperature, 6, 1, 1, 1, 0);
BRENN_UNV_ENTITY(CJEXFreeConvection, 12, 8, 8, 2, 1);
BRENN_UNV_ENTITY(CJEXForcedConvection, 11, 3, 1, 2, 1);
BRENN_UNV_ENTITY(CJEXScreen, 207, 2, 2, 1, 0);
BRENN_UNV_ENTITY(CJEXFan, 203, 16, 18, 1, 3);
BRENN_UNV_ENTITY(CJEXRecirculationFan, 206, 11, 12, 2, 1);
BRENN_UNV_ENTITY(CJEXFanPump, 58, 5, 2, 1, 1);
BRENN_UNV_ENTITY(CJEXSymmetryPlane, 208, 0, 0, 1, 0);
BRENN_UNV_ENTITY(CJEXThermalCoupling, 1, 9, 2, 2, 1);
BRENN_UNV_ENTITY(CJEXSurfaceProperties, 200, 8, 3, 0, 0);
BRENN_UNV_ENTITY(CJEXFlowSurface, 201, 5, 11, 2, 2);
BRENN_UNV_ENTITY(CJEXVent, 204, 11, 13, 1, 2);
BRENN_UNV_ENTITY(CJEXFlowBlockage, 202, 5, 3, 1, 1);
BRENN_UNV_ENTITY(CJEXRotatingFrame, 218, 1, 7, 1, 0);
BRENN_UNV_ENTITY(CJEXPeriodicity, 219, 2, 6, 2, 1);
BRENN_UNV_ENTITY(CJEXPeltierCooler, 48, 5, 6, 2, 3);
BRENN_UNV_ENTITY(CJEXSupersonicInlet, 222, 3, 8, 1, 0);
BRENN_UNV_ENTITY(CJEXReverseSide, 10, 7, 7, 1, 0);
BRENN_UNV_ENTITY(CJEXMergeSet, 16, 1, 0, 1, 1);
BRENN_UNV_ENTITY(CJEXEliminationSet, 17, 1, 3, 1, 0);
BRENN_UNV_ENTITY(CJEXDeactivationSet, 19, 0, 0, 1, 0);
BRENN_UNV_ENTITY(CJEXArticulation, 43, 6, 14, 1, 3);
BRENN_UNV_ENTITY(CJEXRadiationRequest, 7, 8, 3, 4, 0);
BRENN_UNV_ENTITY(CJEXRadiativeHeating, 9, 12, 8, 4, 1);
BRENN_UNV_ENTITY(CJEXDiurnalHeating, 87, 29, 25, 2, 1);
BRENN_UNV_ENTITY(CJEXGroupReport, 62, 11, 0, 2, 0);
BRENN_UNV_ENTITY(CJEXNonGeometricElement, 26, 6, 5, 0, 1);
BRENN_UNV_ENTITY(CJEXDuctInletOutlet, 59, 5, 2, 1, 2);
BRENN_UNV_ENTITY(CJEXDuctProperty, 84, 4, 2, 1, 1);
BRENN_UNV_ENTITY(CJEXPrintout, 25, 2, 0, 2, 0);
BRENN_UNV_ENTITY(CJEXElementRadiationSwitch, 31, 1, 0, 2, 0);

#undef BRENN_UNV_ENTITY

// Tabular data: beside the slots, a set of (x, y) points kept sorted by x then y
// (a repeated pair is kept once) and a function text.
class CJEXTabularData : public CJEXRecordFrame<20, 7, 2, 0, 0> {
 public:
  using Point = std::pair<double, double>;

  explicit CJEXTabularData(int id, const std::string& name = std::string());

  // Gives the slots their counts and the defaults integer 0 = 1, 2 = 1, 3 = 20, 4 = 1.
  void ResizeToCounts();

  const std::set<Point>& GetPoints() const { return points_; }
  void AddPoint(double x, double y) { points_.emplace(x, y); }
  std::string GetFunction() const { return function_; }
  void SetFunction(const std::string& text) { function_ = text; }

 private:
  std::set<Point> points_;
  std::string function_ = "No function specified";
};

// A fan curve: beside the slots, its points (volume flow rate, pressure), kept sorted
// by x then y, a repeated pair once.
class CJEXFanCurve : public CJEXRecordFrame<205, 2, 0, 0, 0> {
 public:
  using Point = std::pair<double, double>;
  using CJEXRecordFrame::CJEXRecordFrame;

  const std::set<Point>& GetPoints() const { return points_; }
  void SetPoints(const std::set<Point>& points) { points_ = points; }
  void AddPoint(double x, double y) { points_.emplace(x, y); }

 private:
  std::set<Point> points_;
};

// A generic object whose kind is named by a type keyword and a subtype keyword.
template <int kTypeCode, int kInts, int kDoubles, int kSelections>
class CJEXKeywordRecord : public CJEXRecordFrame<kTypeCode, kInts, kDoubles, kSelections, 0> {
 public:
  using CJEXRecordFrame<kTypeCode, kInts, kDoubles, kSelections, 0>::CJEXRecordFrame;

  std::string GetTypeKeyword() const { return typeKeyword_; }
  void SetTypeKeyword(const std::string& keyword) { typeKeyword_ = keyword; }
  std::string GetSubtypeKeyword() const { return subtypeKeyword_; }
  void SetSubtypeKeyword(const std::string& keyword) { subtypeKeyword_ = keyword; }

 private:
  std::string typeKeyword_;
  std::string subtypeKeyword_;
};

class CJEXGenericFlow : public CJEXKeywordRecord<209, 10, 8, 2> {
 public:
  using CJEXKeywordRecord::CJEXKeywordRecord;
};

class CJEXGenericThermal : public CJEXKeywordRecord<202, 10, 3, 2> {
 public:
  using CJEXKeywordRecord::CJEXKeywordRecord;
};

// A record that carries one text line beside its slots.
template <int kTypeCode, int kInts, int kDoubles, int kSelections>
class CJEXTextRecord : public CJEXRecordFrame<kTypeCode, kInts, kDoubles, kSelections, 0> {
 public:
  using CJEXRecordFrame<kTypeCode, kInts, kDoubles, kSelections, 0>::CJEXRecordFrame;

  std::string GetText() const { return text_; }
  void SetText(const std::string& text) { text_ = text; }

 private:
  std::string text_;
};

class CJEXTextEntity : public CJEXTextRecord<35, 1, 0, 0> {
 public:
  using CJEXTextRecord::CJEXTextRecord;
};

class CJEXSelectedResults : public CJEXTextRecord<220, 21, 1, 1> {
 public:
  using CJEXTextRecord::CJEXTextRecord;
};

// One row of sun-planet vectors of an orbit: its independent value first, then the
// seven values of the row; rows order by the first value.
struct OrbitVectorRow {
  std::array<double, 8> values{};
  bool operator<(const OrbitVectorRow& other) const { return values[0] < other.values[0]; }
};

// An orbit for orbital heating: beside the slots, the user-listed orbit angles and the
// sun-planet vector rows, each an ordered set (a repeated angle, or a row whose first
// value is present, is not added).
class CJEXOrbit : public CJEXRecordFrame<86, 53, 58, 2, 1> {
 public:
  using CJEXRecordFrame::CJEXRecordFrame;

  // Sizes the slots to the kind's counts and empties both lists.
  void Reset() {
    ResizeToCounts();
    angles_.clear();
    vectorRows_.clear();
  }
  const std::set<double>& GetAngles() const { return angles_; }
  void SetAngles(const std::set<double>& angles) { angles_ = angles; }
  const std::set<OrbitVectorRow>& GetVectorRows() const { return vectorRows_; }
  void SetVectorRows(const std::set<OrbitVectorRow>& rows) { vectorRows_ = rows; }

 private:
  std::set<double> angles_;
  std::set<OrbitVectorRow> vectorRows_;
};

// A study (analysis case) of the file and the solver entities that belong to it.
class CJEXStudySetup {
 public:
  using EntityRef = std::pair<int, int>;  // entity type code, entity id

  explicit CJEXStudySetup(int id) : id_(id) {}
  CJEXStudySetup(int id, const std::string& name, int format)
      : id_(id), name_(name), format_(format) {}

  int GetId() const { return id_; }
  std::string GetName() const { return name_; }
  // 1 when read from dataset 3130, 2 from dataset 3167.
  int GetFormat() const { return format_; }
  bool HasRunDirectory() const { return hasRunDirectory_; }
  void SetHasRunDirectory(bool has) { hasRunDirectory_ = has; }
  bool HasIncludeFile() const { return hasIncludeFile_; }
  void SetHasIncludeFile(bool has) { hasIncludeFile_ = has; }
  std::string GetRunDirectory() const { return runDirectory_; }
  void SetRunDirectory(const std::string& dir) { runDirectory_ = dir; }
  std::string GetIncludeFile() const { return includeFile_; }
  void SetIncludeFile(const std::string& file) { includeFile_ = file; }
  const std::vector<EntityRef>& GetEntities() const { return entities_; }
  void AddEntity(int typeCode, int entityId) { entities_.emplace_back(typeCode, entityId); }
  void SetEntities(const std::vector<EntityRef>& entities) { entities_ = entities; }
  // Every entity of the model belongs to the study; the list is then empty.
  bool GetAllEntities() const { return allEntities_; }
  void SetAllEntities(bool all) { allEntities_ = all; }

  bool operator<(const CJEXStudySetup& other) const { return id_ < other.id_; }
  bool operator==(const CJEXStudySetup& other) const { return id_ == other.id_; }

 private:
  int id_ = 0;
  std::string name_;
  int format_ = 0;
  bool hasRunDirectory_ = false;
  bool hasIncludeFile_ = false;
  std::string runDirectory_;
  std::string includeFile_;
  std::vector<EntityRef> entities_;
  bool allEntities_ = false;
};

}  // namespace Brenn
