// One shape of a Thermica geometry file, as the importer reads it: kind,
// name, id path, parameter tables and placement steps.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "thermica/reader/ThermicaParseRecords.h"

namespace Brenn {

// One placement step: a rotation (degrees) or a translation (model length)
// about or along axis 1 (X), 2 (Y) or 3 (Z).
struct ThermicaStep {
  enum Kind { kRotation = 0, kTranslation = 1 };

  int kind = kRotation;
  int axis = 1;
  double value = 0.0;
};

// A "POINT" definition of the object being read.
class CNamedPoint {
 public:
  CNamedPoint() = default;
  CNamedPoint(std::string name, double x, double y, double z)
      : name_(std::move(name)), x_(x), y_(y), z_(z) {}
  virtual ~CNamedPoint() = default;
  CNamedPoint(const CNamedPoint&) = default;
  CNamedPoint& operator=(const CNamedPoint&) = default;

  const std::string& Name() const { return name_; }
  double X() const { return x_; }
  double Y() const { return y_; }
  double Z() const { return z_; }

 private:
  std::string name_;
  double x_ = 0.0;
  double y_ = 0.0;
  double z_ = 0.0;
};

// The process-wide list of named points, in definition order. It holds the
// points of the object being parsed: every id path empties it.
void ClearNamedPoints();
void AddNamedPoint(const CNamedPoint& point);
// The first point of that name (case counts). When there is none, prints
// "error: points "<name>" not found" on the message stream and sets found to
// false.
CNamedPoint FindNamedPoint(const std::string& name, bool& found);

// Shape kinds.
enum ThermicaKind {
  kThermicaNone = 0,
  kThermicaBox = 1,
  kThermicaCone = 2,
  kThermicaCylinder = 3,
  kThermicaDisc = 4,
  kThermicaParaboloid = 5,
  kThermicaQuadrangle = 6,
  kThermicaRectangle = 8,
  kThermicaSphere = 9,
  kThermicaTriangle = 10,
  kThermicaPrism = 11
};

// Keyword to value text, in keyword order (byte-wise); a keyword is held once
// and the first value inserted stays. An object's tables hold a few entries
// each, so they are kept in one sorted array rather than a node per entry.
class ThermicaTable {
 public:
  using value_type = std::pair<std::string, std::string>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  ThermicaTable() = default;
  ThermicaTable(std::initializer_list<value_type> entries);

  // Room for count entries in all.
  void reserve(std::size_t count) { entries_.reserve(count); }
  // Inserts the entry unless the keyword is held; true when inserted.
  bool emplace(std::string_view keyword, std::string value);
  const_iterator find(std::string_view keyword) const;
  // The value of the keyword; throws std::out_of_range when it is not held.
  const std::string& at(std::string_view keyword) const;
  std::size_t count(std::string_view keyword) const { return find(keyword) != end() ? 1 : 0; }

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }

  friend bool operator==(const ThermicaTable& a, const ThermicaTable& b) {
    return a.entries_ == b.entries_;
  }
  friend bool operator!=(const ThermicaTable& a, const ThermicaTable& b) { return !(a == b); }

 private:
  std::vector<value_type> entries_;
};

class CThermicaObject {
 public:
  using Table = ThermicaTable;

  CThermicaObject() = default;
  virtual ~CThermicaObject() = default;
  CThermicaObject(const CThermicaObject&) = default;
  CThermicaObject& operator=(const CThermicaObject&) = default;
  CThermicaObject(CThermicaObject&&) = default;
  CThermicaObject& operator=(CThermicaObject&&) = default;

  int GetKind() const { return kind_; }
  const std::string& GetName() const { return name_; }
  // The line of the object's header in its file; 0 when unknown.
  int GetLine() const { return line_; }
  const std::vector<int>& GetIdPath() const { return idPath_; }
  bool HasShape() const { return hasShape_; }
  const Table& GetInfoParameters() const { return info_; }
  const Table& GetThermalParameters() const { return thermal_; }
  const Table& GetMeshParameters() const { return mesh_; }
  const Table& GetShapeParameters() const { return shape_; }
  // Steps in reverse file order (the last item of the file first).
  const std::vector<ThermicaStep>& GetRotations() const { return rotations_; }
  const std::vector<ThermicaStep>& GetTranslations() const { return translations_; }
  // The parsed shape of the object; null when it has none.
  const std::shared_ptr<const ThermicaShapeRecord>& GetShapeRecord() const { return record_; }

  // Kind 2 (a name): the named point's coordinates, or empty with found =
  // false. Any other kind: the numbers of the text (split at blanks, 0.0 for
  // an unreadable piece), padded with zeros to at least three; found = true.
  std::vector<double> GetPoint(int kind, const std::string& text, bool& found) const;

  // Builds the object from the items of a parsed object whose numbers lie in
  // (lo, hi]; a split number other than 0 is appended to the id path.
  static CThermicaObject Build(const ThermicaParsedObject& parsed, int lo, int hi, int splitNumber);

  // A placement item: translations, rotations, shift points into the
  // information table; reference points are resolved only to report unknown
  // names.
  void ReadTransform(const ThermicaParameter& parameter);
  // Turns the shift points of the information table into steps.
  void ApplyShift();

 private:
  void AddShape(const ThermicaShapeRecord& record);

  int kind_ = kThermicaNone;
  std::vector<int> idPath_;
  std::string name_;
  int line_ = 0;
  bool hasShape_ = false;
  std::string type_;
  Table info_;
  std::vector<ThermicaStep> rotations_;
  std::vector<ThermicaStep> translations_;
  Table thermal_;
  Table mesh_;
  Table shape_;
  std::shared_ptr<const ThermicaShapeRecord> record_;
};

// "%d-" for each number: {1, 2} gives "1-2-".
std::string IdPathText(const std::vector<int>& idPath);
// Appends the same text to text.
void AppendIdPathText(const std::vector<int>& idPath, std::string& text);
// The blank-separated numbers of the text, each read as a double and cut
// toward zero (0 for an unreadable piece; out-of-range values saturate).
std::vector<int> ParseIdList(std::string_view text);
// The mesh counts at positions 1, 2 and 3: the larger of the "NODE" and
// "ELEM" numbers there ("NODE" counts 1 when absent), at least 1.
int MeshCount1(const CThermicaObject::Table& mesh);
int MeshCount2(const CThermicaObject::Table& mesh);
int MeshCount3(const CThermicaObject::Table& mesh);
// The first number of "NAME", 0 when there is none.
int MeshLabel(const CThermicaObject::Table& table);
// The colour code of a colour text (7, green, for an unknown text).
int ThermicaColourCode(const std::string& colour);

}  // namespace Brenn
