// Units and model-information datasets.
#include <cctype>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "unv/reader/UnvReadHelpers.h"
#include "unv/reader/UnvReader.h"
#include "unv/reader/UnvUnitCodes.h"

namespace Brenn {

using namespace UnvRead;

namespace {

struct UnitCodeRow {
  int code;
  const char* name;
};

// The unit codes of dataset 164. The factors a dataset gives, not its code, decide
// how its values convert: code 9 has no units of its own.
constexpr UnitCodeRow kUnitCodes[] = {
    {1, "SI: Meter (newton)"},   {2, "BG: Foot (pound f)"},   {3, "MG: Meter (kilogram f)"},
    {4, "BA: Foot (poundal)"},   {5, "MM: mm (milli-newton)"}, {6, "CM: cm (centi-newton)"},
    {7, "IN: Inch (pound f)"},   {8, "GM: mm (kilogram f)"},  {9, "US: User defined"},
    {10, "MN: mm (newton)"},
};

// Reads an integer of at most width characters at pos, after skipping white space
// (as a "%<width>d" field does); false when it holds no digit, or when something
// other than blanks follows the digits within the width columns from pos (a
// damaged field, never a shorter number).
bool WidthInt(const std::string& line, std::string::size_type& pos, std::string::size_type width,
              int& value) {
  const std::string::size_type fieldEnd = std::min(line.size(), pos + width);
  while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
  const std::string::size_type end = std::min(line.size(), pos + width);
  std::string::size_type i = pos;
  bool negative = false;
  if (i < end && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  long long magnitude = 0;
  const std::string::size_type digitsStart = i;
  for (; i < end && line[i] >= '0' && line[i] <= '9'; ++i)
    magnitude = magnitude * 10 + (line[i] - '0');
  if (i == digitsStart) return false;
  for (std::string::size_type k = i; k < fieldEnd; ++k)
    if (!std::isspace(static_cast<unsigned char>(line[k]))) return false;
  value = static_cast<int>(negative ? -magnitude : magnitude);
  pos = i;
  return true;
}

// The unit factors of a length factor L, a force factor F, a temperature scale T and
// a temperature offset O.
UnitFactors FactorsOf(double length, double force, double scale, double offset) {
  UnitFactors factors;
  factors.Set(length, length == 0.0 ? 1.0 : force / length, force, scale, offset, 1.0,
              length * force);
  return factors;
}

bool DelimiterLine(std::istream& in) {
  std::string line;
  return Line(in, line) && IsDelimiter(line);
}

}  // namespace

const char* UnvUnitCodeName(int code) {
  for (const UnitCodeRow& row : kUnitCodes)
    if (row.code == code) return row.name;
  return nullptr;
}

int UnvReader::ReadUnits(std::istream& in, UnvModel& model) {
  std::string line;
  if (!Line(in, line)) return 1;
  const long long unitsLine = CurrentLine();
  std::string::size_type pos = 0;
  int unitCode = 0;
  int temperatureMode = 0;
  if (!WidthInt(line, pos, 10, unitCode) || line.size() < pos + 20) return 1;
  pos += 20;
  if (!WidthInt(line, pos, 10, temperatureMode)) return 1;
  std::vector<double> lft;
  std::vector<double> offset;
  if (!Line(in, line)) return 1;
  ReplaceDExponents(line);
  if (!Doubles(line, 3, lft) || !Line(in, line)) return 1;
  ReplaceDExponents(line);
  if (!Doubles(line, 1, offset) || !DelimiterLine(in)) return 1;
  double o = offset[0];
  if (o > 0.0) o = temperatureMode == 1 ? 0.0 : -o;
  model.unitRecord.SetFactors(FactorsOf(lft[0], lft[1], lft[2], o));
  model.unitRecord.SetUnitCode(unitCode);
  model.unitRecord.SetTemperatureMode(temperatureMode);
  model.unitsRead = true;
  WriteLog(FormatHostMessage("Read units\n"));
  if (UnvUnitCodeName(unitCode) == nullptr) {
    // The factors may be the code's own or not: the reader cannot tell.
    model.leftOut = true;
    LogWarning(FormatHostMessage(
        "Warning: %s:%lld: units code %d is not one the format defines; the values are read by "
        "the factors the dataset gives (length %.17g, force %.17g)\n",
        fileName_.c_str(), unitsLine, unitCode, lft[0], lft[1]));
  }
  return 0;
}

int UnvReader::ReadJexUnits(std::istream& in, UnvModel& model) {
  std::vector<double> v;
  if (!SkipLines(in, 1) || !LineDoubles(in, 4, v) || !DelimiterLine(in)) return 1;
  model.unitRecord.SetFactors(FactorsOf(v[0], v[1], v[2], v[3]));
  model.unitRecord.SetUnitCode(kUnvFactorsOnlyUnitCode);
  model.unitsRead = true;
  return 0;
}

int UnvReader::ReadModelInfo(std::istream& in, UnvModel& model) {
  std::vector<double> rows[4];
  std::vector<int> n;
  if (!SkipLines(in, 6)) return 1;
  for (auto& row : rows)
    if (!LineDoubles(in, 3, row)) return 1;
  if (!SkipLines(in, 1) || !LineInts(in, 1, n) || !SkipLines(in, n[0]) || !DelimiterLine(in))
    return 1;
  FemCoordSys csys(0);
  csys.SetOrigin(rows[0]);
  csys.SetXAxis(rows[1]);
  csys.SetYAxis(rows[2]);
  csys.SetZAxis(rows[3]);
  model.coordSystems.insert(std::move(csys));
  return 0;
}

}  // namespace Brenn
