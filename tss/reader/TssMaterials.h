// Records of the TSS material and optical files.
//
// A material record gives density, specific heat and conductivities, each
// with a unit text (read by UnitExpression when the record is imported), and
// may carry named value tables: a definition line ("table_ctemp = t1 c w 100
// 1.0 200 2.0", which may continue over lines of numbers) and slot lines that
// name a table defined earlier ("beta_ctemp = t1"). An optical record gives
// infrared and solar emissivity, transmissivity, specularity and refraction.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tss/reader/KeywordParser.h"

namespace Brenn {

struct PropertyValue {
  bool set = false;
  double value = 0.0;
  std::string name;
  std::string unitText;
};

struct ValueTable {
  int32_t reserved = 0;
  bool valid = false;  // true once a table line was parsed into it
  std::string kind;    // "spec_heat", "ctemp", "ptime", "tpress" or empty
  std::string name;
  std::string secondText;
  std::string thirdText;
  std::vector<double> firstColumn;
  std::vector<double> secondColumn;
};

// Table line "name text text n1 n2 n3 ...": the numbers go alternately to the
// first and the second column.
ValueTable ParseTableLine(const std::string& text);

// Binds a slot that names a table (and holds no values of its own) to the
// first definition of that name and kind. Returns 0 when bound or when there
// is nothing to bind, 1 (with a message on standard output) when the slot's
// own columns differ in length.
int32_t BindTable(const std::vector<ValueTable>& definitions, ValueTable& slot);

enum ConductivityKind : int32_t { kConductivityUniform = 0, kConductivityDirectional = 1 };

struct tssMaterialData {
  std::string color;
  int32_t conductivityKind = kConductivityUniform;
  PropertyValue betaCond;
  PropertyValue gammaCond;
  PropertyValue thetaCond;
  PropertyValue density;
  PropertyValue specHeat;
  ValueTable specHeatTable;
  // Conductivity tables by direction (beta, theta, gamma) and variable.
  ValueTable betaCtemp, betaTpress, betaPtime;
  ValueTable thetaCtemp, thetaTpress, thetaPtime;
  ValueTable gammaCtemp, gammaTpress, gammaPtime;
  std::vector<ValueTable> definitions;  // every table line, in reading order
};

class tssMaterial {
 public:
  tssMaterial(int32_t id, const std::string& name) : id_(id), name_(name) {}
  virtual ~tssMaterial() = default;

  // The material used when a primitive names none: white, unit density and
  // specific heat, unit uniform conductivity.
  int32_t SetDefaults();
  // True for a material whose values SetDefaults gave, not a file's record.
  bool IsDefault() const { return isDefault_; }
  // Applies the record's lines; 0, or 1 when its beta ptime table cannot be
  // bound (the record is then discarded).
  int32_t Parse(const std::vector<std::string>& lines);
  int32_t Parse(LineRange lines);
  int32_t Register();

  int32_t GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  // The line of the record's header in its file (0 for the default).
  int GetLine() const { return line_; }
  void SetLine(int line) { line_ = line; }
  const tssMaterialData& Data() const { return data_; }
  tssMaterialData& Data() { return data_; }

  // Every keyword of a material record, in table order, with what the import
  // does with its value.
  static std::vector<std::pair<std::string, KeywordUse>> Keywords();
  // Every keyword with what a second occurrence in one record does.
  static std::vector<std::pair<std::string, KeywordRepeat>> Repeats();

 private:
  int32_t id_;
  std::string name_;
  tssMaterialData data_;
  bool isDefault_ = false;
  int line_ = 0;
};

struct tssOpticalData {
  PropertyValue irEps, irTrans, irSpec, irTspec, irRefract;
  PropertyValue solEps, solTrans, solSpec, solTspec, solRefract;
  ValueTable virEps, virTrans, vsolEps, vsolTrans;
};

class tssOptical {
 public:
  tssOptical(int32_t id, const std::string& name) : id_(id), name_(name) {}
  virtual ~tssOptical() = default;

  // Applies the record's lines (blanks already removed); returns 0.
  int32_t Parse(const std::vector<std::string>& lines);
  int32_t Parse(LineRange lines);
  int32_t Register() { return 0; }

  int32_t GetId() const { return id_; }
  const std::string& GetName() const { return name_; }
  // The line of the record's header in its file.
  int GetLine() const { return line_; }
  void SetLine(int line) { line_ = line; }
  const tssOpticalData& Data() const { return data_; }

  // Every keyword of an optical record, in table order, with what the import
  // does with its value.
  static std::vector<std::pair<std::string, KeywordUse>> Keywords();
  // Every keyword with what a second occurrence in one record does.
  static std::vector<std::pair<std::string, KeywordRepeat>> Repeats();

 private:
  int32_t id_;
  std::string name_;
  tssOpticalData data_;
  int line_ = 0;
};

}  // namespace Brenn
