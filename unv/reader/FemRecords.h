// Value records of the finite-element content of a universal file: nodes,
// elements, materials with their property tables, material orientations, physical
// properties, beam sections and coordinate systems. Values keep the file's units
// (except the material values that the pre-processor material reader converts).
// Records refer to one another only by number; each orders by its id, so that the
// model's ordered sets hold one record per id (the first one inserted).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace Brenn {

class FemNode {
 public:
  FemNode() = default;
  FemNode(int id, double x, double y, double z) : id_(id), x_(x), y_(y), z_(z) {}

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  double GetX() const { return x_; }
  double GetY() const { return y_; }
  double GetZ() const { return z_; }
  void SetCoordinates(double x, double y, double z) {
    x_ = x;
    y_ = y;
    z_ = z;
  }

  bool operator<(const FemNode& other) const { return id_ < other.id_; }

 private:
  int id_ = 0;
  double x_ = 0.0;
  double y_ = 0.0;
  double z_ = 0.0;
};

class FemElement {
 public:
  FemElement() = default;
  FemElement(int label, int descriptor, int physicalId, int materialId, int colour, int foreSection,
             int aftSection, double elementValue, std::vector<int> nodes)
      : label_(label),
        descriptor_(descriptor),
        physicalId_(physicalId),
        materialId_(materialId),
        colour_(colour),
        foreSection_(foreSection),
        aftSection_(aftSection),
        elementValue_(elementValue),
        nodes_(std::move(nodes)) {}

  int GetId() const { return label_; }
  void SetId(int label) { label_ = label; }
  // The universal file's element descriptor (beams are 11 to 32).
  int GetDescriptor() const { return descriptor_; }
  void SetDescriptor(int descriptor) { descriptor_ = descriptor; }
  int GetPhysicalId() const { return physicalId_; }
  void SetPhysicalId(int id) { physicalId_ = id; }
  // -1 stands for an undefined material.
  int GetMaterialId() const { return materialId_; }
  void SetMaterialId(int id) { materialId_ = id; }
  int GetColour() const { return colour_; }
  void SetColour(int colour) { colour_ = colour; }
  int GetForeSection() const { return foreSection_; }
  void SetForeSection(int id) { foreSection_ = id; }
  int GetAftSection() const { return aftSection_; }
  void SetAftSection(int id) { aftSection_ = id; }
  // The one real value that descriptor-23 elements carry.
  double GetElementValue() const { return elementValue_; }
  void SetElementValue(double value) { elementValue_ = value; }
  // Node labels in the file's order.
  const std::vector<int>& GetNodes() const { return nodes_; }
  void SetNodes(std::vector<int> nodes) { nodes_ = std::move(nodes); }
  // The line of the file where the element's record starts (0: not read from a file).
  long long GetLine() const { return line_; }
  void SetLine(long long line) { line_ = line; }

  bool operator<(const FemElement& other) const { return label_ < other.label_; }

 private:
  int label_ = 0;
  int descriptor_ = 0;
  int physicalId_ = 0;
  int materialId_ = 0;
  int colour_ = 7;
  int foreSection_ = 0;
  int aftSection_ = 0;
  double elementValue_ = 0.0;
  long long line_ = 0;
  std::vector<int> nodes_;
};

// One row of the material property slot table.
struct MaterialPropertyInfo {
  int slot;
  const char* property;
  const char* dimension;
  const char* unit;
};

class FemMaterial {
 public:
  static constexpr int MAX_MATERIAL_PROPERTIES = 30;
  using Values = std::array<double, MAX_MATERIAL_PROPERTIES>;
  using Flags = std::array<bool, MAX_MATERIAL_PROPERTIES>;
  using TableIds = std::array<int, MAX_MATERIAL_PROPERTIES>;

  // Type codes of a material.
  static constexpr int kUndetermined = 0;
  static constexpr int kIsotropic = 1;
  static constexpr int kOrthotropic = 2;
  static constexpr int kFluid = 7;
  static constexpr int kGas = 8;

  FemMaterial() { Clear(); }
  // Marks all 30 slots defined; readers then set the defined flags they computed.
  FemMaterial(int id, int type, const std::string& name, const Values& values, const Flags& isTable,
              const TableIds& tableIds);

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }
  std::string GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }

  // Per slot; the slot index (0 to 29) is a precondition.
  double GetValue(int slot) const { return values_[static_cast<std::size_t>(slot)]; }
  void SetValue(int slot, double value) { values_[static_cast<std::size_t>(slot)] = value; }
  bool IsTable(int slot) const { return isTable_[static_cast<std::size_t>(slot)]; }
  // Ignores a slot of 30 or more.
  void SetTable(int slot, bool isTable);
  int GetTableId(int slot) const { return tableIds_[static_cast<std::size_t>(slot)]; }
  // Ignores a slot of 30 or more.
  void SetTableId(int slot, int tableId);
  bool IsDefined(int slot) const { return defined_[static_cast<std::size_t>(slot)]; }
  void SetDefined(int slot, bool defined) { defined_[static_cast<std::size_t>(slot)] = defined; }

  const Values& GetValues() const { return values_; }
  void SetValues(const Values& values) { values_ = values; }
  const Flags& GetTableFlags() const { return isTable_; }
  void SetTableFlags(const Flags& flags) { isTable_ = flags; }
  const TableIds& GetTableIds() const { return tableIds_; }
  void SetTableIds(const TableIds& ids) { tableIds_ = ids; }
  const Flags& GetDefinedFlags() const { return defined_; }
  void SetDefinedFlags(const Flags& flags) { defined_ = flags; }

  // The 30 rows of slot, property name, dimension and unit.
  static void PropertyInfoTable(std::vector<MaterialPropertyInfo>& rows);
  static const std::array<MaterialPropertyInfo, MAX_MATERIAL_PROPERTIES>& PropertyInfo();
  // The slot of a property name (at most its first 180 characters, trailing blanks,
  // tabs and line ends removed, compared exactly); -1 when none matches.
  static int FindPropertySlot(const std::string& name);

  bool operator<(const FemMaterial& other) const { return id_ < other.id_; }

 private:
  void Clear();

  int id_ = 0;
  int type_ = kUndetermined;
  std::string name_;
  Values values_;
  Flags isTable_;
  TableIds tableIds_;
  Flags defined_;
};

struct FemVector {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

inline bool operator==(const FemVector& a, const FemVector& b) {
  return a.x == b.x && a.y == b.y && a.z == b.z;
}

class FemMaterialOrientation {
 public:
  // Orientation kinds: one direction given, or two.
  static constexpr int kOneVector = 3;
  static constexpr int kTwoVectors = 6;

  FemMaterialOrientation() = default;
  FemMaterialOrientation(int id, int kind, const FemVector& first, const FemVector& second)
      : id_(id), kind_(kind), first_(first), second_(second) {}

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  int GetKind() const { return kind_; }
  void SetKind(int kind) { kind_ = kind; }
  const FemVector& GetFirstVector() const { return first_; }
  void SetFirstVector(const FemVector& v) { first_ = v; }
  const FemVector& GetSecondVector() const { return second_; }
  void SetSecondVector(const FemVector& v) { second_ = v; }

  bool operator<(const FemMaterialOrientation& other) const { return id_ < other.id_; }

 private:
  int id_ = 0;
  int kind_ = kOneVector;
  FemVector first_;
  FemVector second_;
};

struct FemPoint {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
};

// One material property slot as a function of one variable.
class FemTable {
 public:
  // Quantity codes of the variables that tables recognise by name.
  static constexpr int kTime = 20;
  static constexpr int kTemperature = 3;
  static constexpr int kAngleOfIncidence = 70;
  static constexpr int kDirectionOfIncidence = 71;

  FemTable() = default;
  FemTable(int id, const std::string& name, int variableCount, int valueQuantity,
           int variableQuantity, int secondVariableQuantity)
      : id_(id),
        name_(name),
        variableCount_(variableCount),
        valueQuantity_(valueQuantity),
        variableQuantity_(variableQuantity),
        secondVariableQuantity_(secondVariableQuantity) {}

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  std::string GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int GetVariableCount() const { return variableCount_; }
  void SetVariableCount(int n) { variableCount_ = n; }
  int GetValueQuantity() const { return valueQuantity_; }
  void SetValueQuantity(int code) { valueQuantity_ = code; }
  int GetVariableKind() const { return variableQuantity_; }
  void SetVariableKind(int code) { variableQuantity_ = code; }
  int GetSecondVariableKind() const { return secondVariableQuantity_; }
  void SetSecondVariableKind(int code) { secondVariableQuantity_ = code; }

  void AddPoint(double x, double y, double z) { points_.push_back({x, y, z}); }
  void AddPoint(const FemPoint& point) { points_.push_back(point); }
  std::vector<FemPoint> GetPoints() const { return points_; }
  std::size_t PointCount() const { return points_.size(); }

  bool operator<(const FemTable& other) const { return id_ < other.id_; }

 private:
  int id_ = 0;
  std::string name_;
  int variableCount_ = 0;
  int valueQuantity_ = 0;
  int variableQuantity_ = 0;
  int secondVariableQuantity_ = 0;
  std::vector<FemPoint> points_;
};

class FemPhysical {
 public:
  static constexpr int kValueCount = 10;
  using Values = std::array<double, kValueCount>;

  FemPhysical() { values_.fill(0.0); }
  FemPhysical(int id, const std::string& name, int type, int layers, const Values& values)
      : id_(id), name_(name), type_(type), layers_(layers), values_(values) {}

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  std::string GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  // 21, 22 beam properties; 90 shell properties; 161 mass properties.
  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }
  int GetLayers() const { return layers_; }
  void SetLayers(int layers) { layers_ = layers; }
  // Values 0-3 thicknesses, 4 diameter, 5 mass or non-structural mass, 6-9 the file's
  // property numbers 25, 48, 65 and 66. The index (0 to 9) is a precondition.
  double GetValue(int index) const { return values_[static_cast<std::size_t>(index)]; }
  void SetValue(int index, double value) { values_[static_cast<std::size_t>(index)] = value; }
  const Values& GetValues() const { return values_; }
  void SetValues(const Values& values) { values_ = values; }

  // The sum of the thicknesses above 2^-23, and their mean (0 when none counts).
  double TotalThickness() const;
  double MeanThickness() const;

  bool operator<(const FemPhysical& other) const { return id_ < other.id_; }

 private:
  int id_ = 0;
  std::string name_;
  int type_ = 0;
  int layers_ = 0;
  Values values_;
};

class FemBeamSection {
 public:
  static constexpr int kDimensionCount = 10;
  using Dimensions = std::array<double, kDimensionCount>;

  FemBeamSection() { dimensions_.fill(0.0); }
  FemBeamSection(int id, const std::string& name, int shape, double area, double perimeter,
                 double iyy, double izz, double izy, const Dimensions& dimensions)
      : id_(id),
        name_(name),
        shape_(shape),
        area_(area),
        perimeter_(perimeter),
        iyy_(iyy),
        izz_(izz),
        izy_(izy),
        dimensions_(dimensions) {}

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  std::string GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  int GetShape() const { return shape_; }
  void SetShape(int shape) { shape_ = shape; }
  double GetArea() const { return area_; }
  void SetArea(double v) { area_ = v; }
  double GetPerimeter() const { return perimeter_; }
  void SetPerimeter(double v) { perimeter_ = v; }
  double GetIyy() const { return iyy_; }
  void SetIyy(double v) { iyy_ = v; }
  double GetIzz() const { return izz_; }
  void SetIzz(double v) { izz_ = v; }
  double GetIzy() const { return izy_; }
  void SetIzy(double v) { izy_ = v; }
  const Dimensions& GetDimensions() const { return dimensions_; }
  void SetDimensions(const Dimensions& d) { dimensions_ = d; }

  bool operator<(const FemBeamSection& other) const { return id_ < other.id_; }

 private:
  int id_ = 0;
  std::string name_;
  int shape_ = 0;
  double area_ = 0.0;
  double perimeter_ = 0.0;
  double iyy_ = 1.0;
  double izz_ = 1.0;
  double izy_ = 1.0;
  Dimensions dimensions_;
};

class FemCoordSys {
 public:
  using Row = std::vector<double>;

  explicit FemCoordSys(int id = 0) : id_(id) {}

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  int GetType() const { return type_; }
  void SetType(int type) { type_ = type; }

  // Each row holds three doubles; a setter takes the first three of its argument
  // (missing ones are 0).
  const Row& XAxis() const { return xAxis_; }
  const Row& YAxis() const { return yAxis_; }
  const Row& ZAxis() const { return zAxis_; }
  const Row& Origin() const { return origin_; }
  void SetXAxis(const Row& row) { xAxis_ = Three(row); }
  void SetYAxis(const Row& row) { yAxis_ = Three(row); }
  void SetZAxis(const Row& row) { zAxis_ = Three(row); }
  void SetOrigin(const Row& row) { origin_ = Three(row); }

  bool operator<(const FemCoordSys& other) const { return id_ < other.id_; }

 private:
  static Row Three(const Row& row) {
    Row out(3, 0.0);
    for (std::size_t i = 0; i < 3 && i < row.size(); ++i) out[i] = row[i];
    return out;
  }

  int id_;
  int type_ = 0;
  Row xAxis_ = Row(3, 0.0);
  Row yAxis_ = Row(3, 0.0);
  Row zAxis_ = Row(3, 0.0);
  Row origin_ = Row(3, 0.0);
};

}  // namespace Brenn
