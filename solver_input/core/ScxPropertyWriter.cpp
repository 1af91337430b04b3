/*
 * Turns values already read by the block writers into the content of `Property` elements: single
 * values, arrays, table rows, text lines and date parts. The table writers share one course: they
 * put the type and variable names on the property, then refill one row element per table row and
 * add it. They differ in which variable names they know, how many columns they write and how they
 * scale them. Numbers of arrays and tables pass through ScxUnheld::InFile together with their
 * position, so that an unset one can be named in the log. No state is kept between calls.
 */
#include "solver_input/core/ScxPropertyWriter.h"

#include "foundation/core/StringFunctions.h"
#include "foundation/core/StringTable.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "brenn_api/access/attributes/AttributeRecord.h"

namespace BrennVorn {
namespace ScxProperty {

namespace {

constexpr int kAngleQuantity = 47;
constexpr int kTemperatureQuantity = 3;
constexpr int kDegreesPerRadianCode = 7;

// String-table ids of the date and time parts.
constexpr int kDayText = 636;
constexpr int kMonthText = 637;
constexpr int kYearText = 638;
constexpr int kHourText = 639;
constexpr int kMinuteText = 640;
constexpr int kSecondText = 641;
constexpr int kMilliSecondText = 642;

// The attribute name="value" of the name with the id.
std::string Attribute(int nameId, const std::string& value) {
  return Brenn::FormatXmlAttribute(stSF::Get(nameId), value);
}

// An empty `Value` element.
Brenn::XmlValueElement NewValue() { return Brenn::XmlValueElement(stSF::Get(scx_name::kValue)); }

// Empties row for the next `_` row of a table.
void StartRow(Brenn::XmlValueElement& row) {
  // Without Clear a row would also carry the numbers of the rows before it. Setting the name here
  // also names a row element that its writer created without one.
  row.Clear();
  row.SetName(stSF::Get(scx_name::kRow));
}

// Degrees per radian for an angle variable, else 1.
double AngleFactor(int quantity) {
  // Angles are held in radians and written in degrees, so 1.5708 becomes about 90. The factor of 1
  // lets callers multiply without asking what the quantity is.
  return quantity == kAngleQuantity ? Brenn::UnitSelector::Get().Factor(kDegreesPerRadianCode)
                                    : 1.0;
}

// The value at index i of a row, 0 when the row is shorter.
double At(const Table::Row& row, std::size_t i) { return i < row.size() ? row[i] : 0.0; }

// The number of names decides the form: one gives an XYTable with x, two give an XXYTable with x1
// and x2. Any other number adds nothing, not even the type.
void AddTableAttributes(Brenn::XmlElement& property, const std::vector<std::string>& names) {
  if (names.size() == 1) {
    property.AddAttribute(Attribute(scx_name::kType, "XYTable"));
    property.AddAttribute(Attribute(scx_name::kX, names[0]));
  } else if (names.size() == 2) {
    property.AddAttribute(Attribute(scx_name::kType, "XXYTable"));
    property.AddAttribute(Attribute(scx_name::kX1, names[0]));
    property.AddAttribute(Attribute(scx_name::kX2, names[1]));
  }
}

// The name of the first independent variable by the given naming.
template <class Naming>
std::string FirstVariableName(const Table& table, Naming naming) {
  // Quantity 0 stands in when there is no independent variable. The namings used here turn it into
  // "Unitless", so the attribute is still written.
  return naming(table.NumIndependentVariables() > 0 ? table.IndependentQuantity(0) : 0);
}

// The independent row of a row index, empty when the table has no independent
// variable.
Table::Row IndependentRow(const Table& table, int row) {
  // The check comes first so that no row is asked of a table without independent variables. On the
  // empty row At gives 0, and a loop over it writes no column.
  return table.NumIndependentVariables() > 0 ? table.IndependentRow(row) : Table::Row();
}

// "Temperature", "Time", "Angle" or "Unitless": the names of an XY table.
std::string XYVariableName(int quantity) {
  // The other naming functions fall back on this one, so an id added here also reaches them unless
  // they handle it themselves.
  switch (quantity) {
    case 3:
      return "Temperature";
    case 5:
    case 17:
      return "Time";
    case kAngleQuantity:
      return "Angle";
    default:
      return "Unitless";
  }
}

// "Temperature", "Time", "Length" or "Unitless": the names of a solver table.
std::string SolverVariableName(int quantity) {
  // An angle is called "Unitless" here because solver tables write their independent values
  // unscaled, not in degrees.
  return quantity == 30               ? "Length"
         : quantity == kAngleQuantity ? "Unitless"
                                      : XYVariableName(quantity);
}

}  // namespace

Brenn::XmlElement ItemElement(const std::string& element, int uid, const std::string& uname) {
  Brenn::XmlElement item(element);
  item.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(scx_name::kUid), uid));
  item.AddAttribute(Attribute(scx_name::kUname, Brenn::XmlEscape(uname)));
  return item;
}

Brenn::XmlElement ItemElement(const std::string& element, int uid, const std::string& uname,
                              const std::string& type) {
  // Builds on the shorter overload, so type follows uid and uname.
  Brenn::XmlElement item = ItemElement(element, uid, uname);
  item.AddAttribute(Attribute(scx_name::kType, type));
  return item;
}

Brenn::XmlElement NewPropertyElement(const std::string& name) {
  Brenn::XmlElement property(stSF::Get(scx_name::kProperty));
  property.AddAttribute(Attribute(scx_name::kName, name));
  return property;
}

// No space is added after what, so it must bring its own: "solver " and key "K" give "solver
// property K not found".
void LogMissingProperty(const std::string& what, const std::string& key) {
  HostServices::Get().LogLine("Vorn Thermal/Flow exporter: Warning, " + what + "property " + key +
                              " not found\n");
}

// This and the next three functions make a bare value and leave the property's type attribute
// alone. The array and table writers below set that attribute themselves.
Brenn::XmlValueElement IntValue(int value) {
  Brenn::XmlValueElement element = NewValue();
  element.AddInt(value);
  return element;
}

Brenn::XmlValueElement BoolValue(bool value) {
  Brenn::XmlValueElement element = NewValue();
  element.AddBool(value);
  return element;
}

Brenn::XmlValueElement DoubleValue(double value) {
  Brenn::XmlValueElement element = NewValue();
  element.AddDouble(value);
  return element;
}

Brenn::XmlValueElement TextValue(const std::string& text) {
  Brenn::XmlValueElement element = NewValue();
  element.AddString(text);
  return element;
}

// Rows count from 0 in the code and from 1 in the log: row 0 gives "row 1 of its table".
std::string RowOfTable(int row) { return "row " + std::to_string(row + 1) + " of its table"; }

// The vector is taken by value and overwritten in place, so the caller's numbers stay as they were
// and their order and count are kept. With factor 10 and word "number ", {2, 3} becomes {20, 30},
// at positions "number 1" and "number 2". The word must end in its own space.
std::vector<double> InFileNumbers(std::vector<double> values, const ScxUnheld::Place& place,
                                  double factor, const char* word) {
  for (std::size_t i = 0; i < values.size(); ++i)
    values[i] = ScxUnheld::InFile(place, values[i], factor, word + std::to_string(i + 1));
  return values;
}

// Puts the whole vector into a single element, where AddDoubleArray makes one element per number:
// {1, 2, 3} gives one `Value` here and three there. An empty vector still gives a `Value`, without
// numbers.
Brenn::XmlValueElement NumbersValue(const std::vector<double>& values, const ScxUnheld::Place& place,
                                    double factor) {
  Brenn::XmlValueElement element = NewValue();
  for (const double v : InFileNumbers(values, place, factor, "number ")) element.AddDouble(v);
  return element;
}

// The type is set even for an empty array, which then has no `Value` at all.
void AddDoubleArray(Brenn::XmlElement& property, const std::vector<double>& values,
                    const ScxUnheld::Place& place, double factor) {
  property.AddAttribute(Brenn::FormatXmlAttribute(stSF::Get(scx_name::kType), "arrayFloat"));
  for (const double v : InFileNumbers(values, place, factor, "element "))
    property.AddValue(DoubleValue(v));
}

// Knows more quantities than the XY naming. A table over length is thus "Length" when written by
// WriteTableValues but "Unitless" when written by WriteXYTableValues.
std::string TableVariableName(int quantity) {
  switch (quantity) {
    case 9:
      return "Mass Flow Rate";
    case 14:
      return "Velocity";
    case 16:
      return "Volume Flow Rate";
    case 30:
      return "Length";
    case 41:
      return "Temperature Difference";
    default:
      return XYVariableName(quantity);
  }
}

std::string MaterialVariableName(int quantity) {
  return quantity == 8 ? "Pressure" : TableVariableName(quantity);
}

void WriteTableValues(Brenn::XmlElement& property, const Table& table, int unitCode,
                      const ScxUnheld::Place& place) {
  const int n = table.NumIndependentVariables();
  // Quantity 0 marks a variable that is not there. AngleFactor gives 1 for it, and the calls below
  // add no attribute for it.
  const int q1 = n >= 1 ? table.IndependentQuantity(0) : 0;
  const int q2 = n > 1 ? table.IndependentQuantity(1) : 0;
  if (n == 1) AddTableAttributes(property, {TableVariableName(q1)});
  if (n == 2) AddTableAttributes(property, {TableVariableName(q1), TableVariableName(q2)});
  const double f1 = AngleFactor(q1);
  const double f2 = AngleFactor(q2);
  const double f = Brenn::UnitSelector::Get().Factor(unitCode);
  Brenn::XmlValueElement row;
  for (int r = 0; r < table.NumRows(); ++r) {
    const Table::Row independent = IndependentRow(table, r);
    const std::string at = RowOfTable(r);
    StartRow(row);
    // The first column is written whatever n is, so a row has at least two numbers; the second
    // independent value joins it for exactly two variables. An angle of 1.5708 with a dependent
    // value of 2 and a unit factor of 10 gives the row 90, 20.
    row.AddDouble(ScxUnheld::InFile(place, At(independent, 0), f1, at));
    if (n == 2) row.AddDouble(ScxUnheld::InFile(place, At(independent, 1), f2, at));
    row.AddDouble(ScxUnheld::InFile(place, At(table.DependentRow(r), 0), f, at));
    property.AddValue(row);
  }
}

void WriteXYTableValues(Brenn::XmlElement& property, const Table& table,
                        const ScxUnheld::Place& place) {
  // The table is marked as an XYTable whatever its number of independent variables, named after
  // the first.
  AddTableAttributes(property, {FirstVariableName(table, XYVariableName)});
  // The first variable's factor applies to all independent values of a row.
  const double fx =
      AngleFactor(table.NumIndependentVariables() > 0 ? table.IndependentQuantity(0) : 0);
  // There is no unit code for this kind. Each dependent column is scaled by its own quantity
  // instead, which changes angles and leaves the rest as the table holds them.
  std::vector<double> dependentFactors;
  for (int i = 0; i < table.NumDependentVariables(); ++i) {
    dependentFactors.push_back(AngleFactor(table.DependentQuantity(i)));
  }
  Brenn::XmlValueElement row;
  for (int r = 0; r < table.NumRows(); ++r) {
    StartRow(row);
    const std::string at = RowOfTable(r);
    for (double x : IndependentRow(table, r)) row.AddDouble(ScxUnheld::InFile(place, x, fx, at));
    const Table::Row& dependent = table.DependentRow(r);
    for (std::size_t i = 0; i < dependent.size(); ++i) {
      // A row may hold more values than the table has dependent variables; the extra ones keep
      // their value.
      row.AddDouble(ScxUnheld::InFile(
          place, dependent[i], i < dependentFactors.size() ? dependentFactors[i] : 1.0, at));
    }
    property.AddValue(row);
  }
}

void WriteSolverTableValues(Brenn::XmlElement& property, const Table& table, int unitCode,
                            const ScxUnheld::Place& place) {
  AddTableAttributes(property, {FirstVariableName(table, SolverVariableName)});
  const double f = Brenn::UnitSelector::Get().Factor(unitCode);
  Brenn::XmlValueElement row;
  for (int r = 0; r < table.NumRows(); ++r) {
    StartRow(row);
    const std::string at = RowOfTable(r);
    // The factor of 1 keeps the independent value as the table holds it. The call is still needed
    // so that an unset value is named in the log.
    row.AddDouble(ScxUnheld::InFile(place, At(IndependentRow(table, r), 0), 1.0, at));
    row.AddDouble(ScxUnheld::InFile(place, At(table.DependentRow(r), 0), f, at));
    property.AddValue(row);
  }
}

void WriteMaterialTableValues(Brenn::XmlElement& property, const Table& table, int unitCode,
                              const ScxUnheld::Place& place) {
  const int n = table.NumIndependentVariables();
  std::vector<std::string> names;
  std::vector<double> factors;
  // Names and factors are filled together, so index i means the same variable in both. Temperature
  // and pressure, for example, give an XXYTable with x1 "Temperature" and x2 "Pressure".
  for (int i = 0; i < n; ++i) {
    names.push_back(MaterialVariableName(table.IndependentQuantity(i)));
    factors.push_back(AngleFactor(table.IndependentQuantity(i)));
  }
  AddTableAttributes(property, names);
  const double f = Brenn::UnitSelector::Get().Factor(unitCode);
  Brenn::XmlValueElement row;
  for (int r = 0; r < table.NumRows(); ++r) {
    StartRow(row);
    const std::string at = RowOfTable(r);
    const Table::Row independent = IndependentRow(table, r);
    for (std::size_t i = 0; i < independent.size(); ++i) {
      // The index check covers rows longer than the list of variables, whose extra values are
      // written with factor 1.
      row.AddDouble(
          ScxUnheld::InFile(place, independent[i], i < factors.size() ? factors[i] : 1.0, at));
    }
    // All dependent columns share the one factor of unitCode, unlike in an XY table, where each
    // column has its own.
    for (double y : table.DependentRow(r)) row.AddDouble(ScxUnheld::InFile(place, y, f, at));
    property.AddValue(row);
  }
}

void WriteMaterialCurveValues(Brenn::XmlElement& property, const std::vector<TablePoint>& curve,
                              int unitCode, const ScxUnheld::Place& place) {
  AddTableAttributes(property, {MaterialVariableName(kTemperatureQuantity)});

  // The material record gives a curve's ordinates in the model's units but its
  // temperatures as the host holds them: they are converted here, as a table's
  // independent values are, so that both columns are in the file's system.
  const Brenn::UnitsConverter& converter = Brenn::UnitsConverter::Get();
  Brenn::XmlValueElement row;
  const double f = Brenn::UnitSelector::Get().Factor(unitCode);
  for (std::size_t r = 0; r < curve.size(); ++r) {
    const TablePoint& point = curve[r];
    const std::string at = RowOfTable(static_cast<int>(r));
    StartRow(row);
    // The unset mark has to be caught before the conversion, which would treat it as a temperature
    // and could turn it into an ordinary-looking number. A plain factor would not do for real
    // temperatures, since changing scale can also need an offset: 300 K is 26.85 degrees Celsius.
    row.AddDouble(IsUnsetDouble(point.x)
                      ? ScxUnheld::InFile(place, point.x, 1.0, at)
                      : converter.Convert(kTemperatureQuantity, point.x));
    row.AddDouble(ScxUnheld::InFile(place, point.y, f, at));
    property.AddValue(row);
  }
}

void AddMultiLineValue(Brenn::XmlElement& property, const std::vector<std::string>& lines) {
  Brenn::XmlValueElement value = NewValue();
  // A single line goes in as a plain string because AddLines would end it with a line feed. With
  // no lines the value stays empty but is still added below, so the property has its `Value` in
  // every case.
  if (lines.size() == 1) {
    value.AddString(Brenn::XmlEscape(lines[0]));
  } else if (lines.size() > 1) {
    std::vector<std::string> escaped;
    escaped.reserve(lines.size());
    // Each line is escaped on its own, before the lines are joined into one value.
    for (const std::string& line : lines) escaped.push_back(Brenn::XmlEscape(line));
    value.AddLines(escaped);
  }
  property.AddValue(value);
}

// The order of the add calls is the order in the file, from the largest unit to the smallest, with
// the date before the time. With both flags false nothing is added.
void AddDateTimeValues(Brenn::XmlElement& property, const DateTime& value, bool withDate,
                       bool withTime) {
  auto add = [&property](int nameId, int number) {
    Brenn::XmlValueElement element(stSF::Get(nameId));
    element.AddInt(number);
    property.AddValue(element);
  };
  if (withDate) {
    int year = 0, month = 0, day = 0;
    value.GetDate(year, month, day);
    add(kYearText, year);
    add(kMonthText, month);
    add(kDayText, day);
  }
  if (withTime) {
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    value.GetTime(hour, minute, second, millisecond);
    add(kHourText, hour);
    add(kMinuteText, minute);
    add(kSecondText, second);
    add(kMilliSecondText, millisecond);
  }
}

}  // namespace ScxProperty
}  // namespace BrennVorn
