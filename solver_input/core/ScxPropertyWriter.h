// The generic named value of the solver input file: a `Property` element with a
// `name` attribute, an optional `type` (and table variable) attribute and its value
// elements (`Value`, `_` table rows, date and time parts).
//
// Several writers share this form and differ only in where the value is read: the
// solution's properties, its solver parameters, a material, a physical property, a
// modeling object. The pieces common to them live here; WriteTypedPropertyValue
// writes every value kind of the solution and modeling-object writers over any
// source that offers the typed getters (see PropertySource below).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "brenn_api/access/values/DateTime.h"
#include "brenn_api/access/values/Table.h"
#include "foundation/core/Exception.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/core/UnheldValues.h"

namespace BrennVorn {
namespace ScxProperty {

// Value kinds of the solution and modeling-object property writers.
enum ValueKind {
  kInteger = 1,
  kMaterialId = 2,
  kIdArray = 3,
  kBoolean = 4,
  kDouble = 5,
  kDoubleArray = 6,
  kText = 7,
  kVector = 8,
  kAxis = 9,
  kMultiLineText = 11,
  kSolverTable = 13,  // solver parameters only: as kDoubleOrTable
  kDoubleOrTable = 14,
  kXYTable = 16,
  kGroupId = 17,
  kDate = 19,
  kTime = 20,
  kDateTime = 21,
  kFileName = 24
};

// The unset value of a double property.
using Brenn::kUnsetDouble;

// One item of a fixed property list: its key (also its written name), value kind
// and unit factor code.
struct PropertyItem {
  const char* name;
  int kind;
  int unitCode = -1;
};

// An item element of a list block (`Material`, `PhysicalPropertyTable`, `Set`,
// ...) with the attributes `uid`, `uname` (escaped) and, where given, `type`.
Brenn::XmlElement ItemElement(const std::string& element, int uid, const std::string& uname);
Brenn::XmlElement ItemElement(const std::string& element, int uid, const std::string& uname,
                              const std::string& type);

// A `Property` element carrying only its (unescaped) display name.
Brenn::XmlElement NewPropertyElement(const std::string& name);

// Writes the not-found warning to the host log:
// "Vorn Thermal/Flow exporter: Warning, " + what + "property " + key + " not found\n",
// what being "" (solution), "solver ", "material " or "physical prop ".
void LogMissingProperty(const std::string& what, const std::string& key);

// Value element `Value` holding one integer / boolean / number / text.
Brenn::XmlValueElement IntValue(int value);
Brenn::XmlValueElement BoolValue(bool value);
Brenn::XmlValueElement DoubleValue(double value);
Brenn::XmlValueElement TextValue(const std::string& text);
// One `Value` holding all the numbers, each times factor.
// A number holding the "not set" mark is written as the mark, and named with
// the place (ScxUnheld::InFile), as in every value of several numbers below.
Brenn::XmlValueElement NumbersValue(const std::vector<double>& values, const ScxUnheld::Place& place,
                                    double factor = 1.0);
// The numbers the file takes for a value of several numbers, each times factor
// or kept as the mark and named (ScxUnheld::InFile); a position is word and its
// number from 1 ("number 2" of a vector, "element 2" of an array).
std::vector<double> InFileNumbers(std::vector<double> values, const ScxUnheld::Place& place,
                                  double factor, const char* word);
// An array of doubles (`type="arrayFloat"`): one `Value` per number, each as
// InFileNumbers gives it.
void AddDoubleArray(Brenn::XmlElement& property, const std::vector<double>& values,
                    const ScxUnheld::Place& place, double factor);
// The position of row (from 0) of a table, as the log names it.
std::string RowOfTable(int row);

// The variable name of a table's independent variable by its quantity id, for the
// solution and modeling-object tables ("Temperature", "Time", "Mass Flow Rate",
// "Velocity", "Volume Flow Rate", "Length", "Temperature Difference", "Angle",
// else "Unitless").
std::string TableVariableName(int quantity);
// The same for material tables, which also know "Pressure" (quantity 8).
std::string MaterialVariableName(int quantity);

// Writes a table value (kind 14): `type` and the variable attributes by the number
// of independent variables, then one `_` per row with the first (and, for two
// variables, the second) independent value and the first dependent value times the
// factor of unitCode. Angles are written in degrees. A row without an independent
// value writes 0 in its place.
void WriteTableValues(Brenn::XmlElement& property, const Table& table, int unitCode,
                      const ScxUnheld::Place& place);
// Writes a table as an XY table (kind 16): `type="XYTable"`, `x`, then per row all
// independent values and all dependent values, angles in degrees.
void WriteXYTableValues(Brenn::XmlElement& property, const Table& table,
                        const ScxUnheld::Place& place);
// The table form of the solver parameters (kinds 13 and 14): `type="XYTable"`, `x`,
// and per row the first independent value and the first dependent value times the
// factor of unitCode.
void WriteSolverTableValues(Brenn::XmlElement& property, const Table& table, int unitCode,
                            const ScxUnheld::Place& place);
// The table form of material properties: the attributes by the number of
// independent variables, then per row every independent value (angles in degrees)
// and every dependent value times the factor of unitCode.
void WriteMaterialTableValues(Brenn::XmlElement& property, const Table& table, int unitCode,
                              const ScxUnheld::Place& place);
// The table form of a material property curve over temperature: its points as
// rows of temperature and the value times the factor of unitCode.
void WriteMaterialCurveValues(Brenn::XmlElement& property, const std::vector<TablePoint>& curve,
                              int unitCode, const ScxUnheld::Place& place);

// Multi-line text (kind 11): one `Value`; empty for no line, the escaped line for
// one, every line escaped and followed by a line feed for more.
void AddMultiLineValue(Brenn::XmlElement& property, const std::vector<std::string>& lines);
// `Year`, `Month`, `Day` (withDate) and `Hour`, `Minute`, `Second`, `MilliSecond`
// (withTime).
void AddDateTimeValues(Brenn::XmlElement& property, const DateTime& value, bool withDate,
                       bool withTime);

// Writes the value of one property of the given kind into property, reading it from
// source. PropertySource needs, each taking the key: GetI, GetMaterialId, GetIA,
// GetB, GetD (key, default), GetDA, GetS, GetVector, GetAxis, GetMS, GetBTable,
// GetTable, GetGroupId, GetDateTime, GetFileName; and Object (), the text that
// names the source in the log. A double the source does not hold is written as 0
// and named (UnheldValues.h). Kinds outside the table write nothing. Getter
// exceptions pass through.
template <class PropertySource>
void WriteTypedPropertyValue(Brenn::XmlElement& property, const char* key,
                             const PropertySource& source, int kind, int unitCode);

// The typed getters of the entity an iterator stands on (an LBC, a modeling
// object) under the names WriteTypedPropertyValue asks for, with the text that
// names that entity in the log. Iterator may be const.
template <class Iterator>
class IteratorPropertySource {
 public:
  IteratorPropertySource(Iterator& it, std::string object) : it_(it), object_(std::move(object)) {}
  const std::string& Object() const { return object_; }
  int GetI(const char* key) const { return it_.GetI(key); }
  int GetMaterialId(const char* key) const { return it_.GetMaterialId(key, -1); }
  std::vector<int> GetIA(const char* key) const { return it_.GetIA(key); }
  bool GetB(const char* key) const { return it_.GetB(key); }
  double GetD(const char* key, double fallback) const { return it_.GetD(key, fallback); }
  std::vector<double> GetDA(const char* key) const { return it_.GetDA(key); }
  std::string GetS(const char* key) const { return it_.GetS(key); }
  std::vector<double> GetVector(const char* key) const { return it_.GetV(key); }
  std::vector<double> GetAxis(const char* key) const { return it_.GetA(key); }
  std::vector<std::string> GetMS(const char* key) const { return it_.GetMS(key); }
  bool GetBTable(const char* key) const { return it_.GetBTable(key); }
  Table GetTable(const char* key) const { return it_.GetTable(key); }
  int GetGroupId(const char* key) const { return it_.GetGroupId(key); }
  DateTime GetDateTime(const char* key) const { return it_.GetDateTime(key); }
  std::string GetFileName(const char* key) const { return it_.GetFileName(key); }

 private:
  Iterator& it_;
  std::string object_;
};

// Builds the `Property` element for key when exists, fills it with writeValue and
// appends it to parent; otherwise logs the warning of `what` (see
// LogMissingProperty) and adds nothing.
template <class WriteValue>
void WritePropertyIf(bool exists, Brenn::XmlElement& parent, const std::string& key,
                     const std::string& name, const std::string& what, WriteValue writeValue) {
  if (!exists) {
    LogMissingProperty(what, key);
    return;
  }
  Brenn::XmlElement property = NewPropertyElement(name);
  ForProperty(name, [&] { writeValue(property); });
  parent.AddChild(std::move(property));
}

}  // namespace ScxProperty
}  // namespace BrennVorn

#include "solver_input/core/ScxPropertyWriter.inl"
