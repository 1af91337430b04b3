#include "cgns/reader/CgnsCoordinates.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"
#include "cgns/reader/CgnsLog.h"

namespace BrennVorn {

// The library's name of a data type; a value outside its table is named as such.
const char* CgnsDataTypeText(CGNS_ENUMT(DataType_t) type) {
  const int value = static_cast<int>(type);
  if (value < 0 || value >= NofValidDataTypes) return "(not a CGNS data type)";
  return cg_DataTypeName(type);
}

// Metres in one length unit; 0 for a unit the import does not handle.
double CgnsMetresOf(CGNS_ENUMT(LengthUnits_t) length) {
  switch (length) {
    case CGNS_ENUMV(Meter):
      return 1;
    case CGNS_ENUMV(Centimeter):
      return 0.01;
    case CGNS_ENUMV(Millimeter):
      return 0.001;
    case CGNS_ENUMV(Foot):
      return 0.3048;
    case CGNS_ENUMV(Inch):
      return 0.0254;
    default:
      return 0;
  }
}

// The library's name of a length unit; a value outside its table is named as such.
std::string CgnsLengthUnitText(CGNS_ENUMT(LengthUnits_t) length) {
  const int value = static_cast<int>(length);
  if (value < 0 || value >= NofValidLengthUnits) return "(not a CGNS length unit)";
  const char* name = cg_LengthUnitsName(length);
  return name != nullptr ? name : "(not a CGNS length unit)";
}

int CgnsUnitSystemOfLength(CGNS_ENUMT(LengthUnits_t) length) {
  switch (length) {
    case CGNS_ENUMV(Meter):
      return 0;
    case CGNS_ENUMV(Centimeter):
      return 5;
    case CGNS_ENUMV(Millimeter):
      return 4;
    case CGNS_ENUMV(Foot):
      return 1;
    case CGNS_ENUMV(Inch):
      return 6;
    default:
      return 4;
  }
}

namespace {

void Log(const std::string& text) { CgnsLog(text); }

bool Fail(const std::string& message) {
  CgnsLog(Brenn::LogSeverity::kError, message);
  return false;
}

}  // namespace

CgnsCoordinates::CgnsCoordinates(bool logUnits, const std::string& path,
                                 const std::string& baseName, const std::string& zoneName,
                                 std::string& lastText, const bool& quiet)
    : logUnits_(logUnits),
      path_(path),
      baseName_(baseName),
      zoneName_(zoneName),
      lastText_(lastText),
      quiet_(quiet) {}

void CgnsCoordinates::StartBase() { baseUnits_.clear(); }

int CgnsCoordinates::FinishFile() {
  LogDifferentUnits(fileUnits_, "base",
                    FormatHostMessage("its %d bases", static_cast<int>(fileUnits_.size())));
  const bool chosen = importUnit_ != CGNS_ENUMV(LengthUnitsNull);
  const int unitSystem = chosen ? CgnsUnitSystemOfLength(importUnit_) : 4;
  LogUnits(chosen ? CgnsLengthUnitText(importUnit_) : unhandledUnit_, unitSystem);
  if (chosen && !unhandledUnit_.empty() && logUnits_)
    CgnsLog(Brenn::LogSeverity::kWarning,
            FormatHostMessage("Warning: CGNS file %s: %s declares the length unit %s, which gives "
                              "no length the import "
                              "can convert: its lengths are read as they stand, in %s\n",
                              path_.c_str(), unhandledWhere_.c_str(), unhandledUnit_.c_str(),
                              UnitText(unitSystem)));
  if (unknownScale_.zones > 0 && logUnits_)
    CgnsLog(Brenn::LogSeverity::kWarning,
            FormatHostMessage(
                "Warning: CGNS file %s: the coordinates of %d zone%s (the first zone %s of base "
                "%s) are "
                "normalized by a length the file does not give (data class "
                "NormalizedByUnknownDimensional): they are read as they stand, in %s\n",
                path_.c_str(), unknownScale_.zones, unknownScale_.zones == 1 ? "" : "s",
                unknownScale_.zone.c_str(), unknownScale_.base.c_str(), UnitText(unitSystem)));
  return unitSystem;
}

// Says in which length unit the file is read, and why.
const char* CgnsCoordinates::UnitText(int unitSystem) {
  return unitSystem == 0   ? "metres"
         : unitSystem == 1 ? "feet"
         : unitSystem == 5 ? "centimetres"
         : unitSystem == 6 ? "inches"
                           : "millimetres";
}

void CgnsCoordinates::LogUnits(const std::string& declared, int unitSystem) const {
  if (!logUnits_) return;
  const char* unit = UnitText(unitSystem);
  if (declared.empty())
    Log(FormatHostMessage("CGNS file %s declares no units: its lengths are read in %s\n",
                          path_.c_str(), unit));
  else if (CgnsUnitSystemOfLength(CGNS_ENUMV(Millimeter)) == unitSystem && declared != "Millimeter")
    CgnsLog(
        Brenn::LogSeverity::kWarning,
        FormatHostMessage(
            "Warning: CGNS file %s declares the length unit %s (the first at %s), which gives no "
            "length the import can convert: its lengths are read as they stand, in %s\n",
            path_.c_str(), declared.c_str(), unhandledWhere_.c_str(), unit));
  else
    Log(FormatHostMessage("CGNS file %s declares its units: its lengths are read in %s\n",
                          path_.c_str(), unit));
}

// Which of the zone's three arrays holds each axis: the format names the
// arrays, and a file may store them in any order (a linked zone's arrays are
// listed in the order the links were made). A grid in other coordinates
// (cylindrical, spherical, or arrays of other names) is refused, naming them.
bool CgnsCoordinates::PlaceAxes(const char (&names)[3][33], int (&axis)[3]) {
  static const char* const kAxes[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  int found[3] = {-1, -1, -1};
  for (int c = 0; c < 3; ++c)
    for (int a = 0; a < 3; ++a)
      if (std::strcmp(names[c], kAxes[a]) == 0 && found[a] < 0) found[a] = c;
  if (found[0] < 0 || found[1] < 0 || found[2] < 0)
    return Fail(FormatHostMessage(
        "Error reading CGNS file %s: zone %s of base %s: its coordinate arrays are %s, %s and "
        "%s, not CoordinateX, CoordinateY and CoordinateZ; a grid in other coordinates is not "
        "imported\n",
        path_.c_str(), zoneName_.c_str(), baseName_.c_str(), names[0], names[1], names[2]));
  for (int a = 0; a < 3; ++a) axis[a] = found[a];
  return true;
}

// How coordinate name of zone z becomes dimensional: raw * factor + offset. Data
// normalized by dimensional quantities (or of no declared class) are converted by
// the array's conversion factors, when it has them; dimensional data are read as
// they stand. Data normalized by an unknown length (a wholly nondimensional case)
// keep their shape but not their size: they are read as they stand, and the read
// says so. Parameters and constants are no lengths in any unit: the read is
// refused naming the coordinate, as it is for factors that cannot be read.
bool CgnsCoordinates::ConversionOf(CgnsCoordinateSource& source, int b, int z, const char* name,
                                   double& factor, double& offset) {
  const CGNS_ENUMT(DataClass_t) dataClass = source.DataClass(b, z, name);
  if (dataClass == CGNS_ENUMV(NormalizedByUnknownDimensional)) {
    if (!quiet_) lastText_ = cg_get_error();
    if (unknownScale_.lastBase != b || unknownScale_.lastZone != z) {
      if (unknownScale_.zones++ == 0) {
        unknownScale_.zone = zoneName_;
        unknownScale_.base = baseName_;
      }
      unknownScale_.lastBase = b;
      unknownScale_.lastZone = z;
    }
    return true;
  }
  if (!quiet_) lastText_ = cg_get_error();
  const int value = static_cast<int>(dataClass);
  const std::string className =
      value >= 0 && value < NofValidDataClass
          ? cg_DataClassName(dataClass)
          : FormatHostMessage("%d, which is not a CGNS data class", value);
  const bool normalized = dataClass == CGNS_ENUMV(NormalizedByDimensional);
  if (!normalized && dataClass != CGNS_ENUMV(DataClassNull) && dataClass != CGNS_ENUMV(Dimensional))
    return Fail(FormatHostMessage(
        "Error reading CGNS file %s: zone %s of base %s: coordinate %s is of data class %s: its "
        "values are no lengths in a unit the import can know, and the grid is not imported\n",
        path_.c_str(), zoneName_.c_str(), baseName_.c_str(), name, className.c_str()));
  double factors[2] = {1, 0};
  const int status = source.Conversion(b, z, name, factors);
  if (status == CG_NODE_NOT_FOUND) {
    if (!quiet_) lastText_ = cg_get_error();
    return true;
  }
  if (status != CG_OK) {
    std::string reason = source.Error();
    if (reason.empty() || reason == lastText_) reason = "the CGNS library gives no reason";
    return Fail(FormatHostMessage(
        "Error reading CGNS file %s: zone %s of base %s: the conversion factors of coordinate "
        "%s cannot be read: %s\n",
        path_.c_str(), zoneName_.c_str(), baseName_.c_str(), name, reason.c_str()));
  }
  if (!quiet_) lastText_ = cg_get_error();
  if (!std::isfinite(factors[0]) || !std::isfinite(factors[1]))
    return Fail(FormatHostMessage(
        "Error reading CGNS file %s: zone %s of base %s: coordinate %s has the conversion "
        "scale %g and offset %g, which are not finite numbers\n",
        path_.c_str(), zoneName_.c_str(), baseName_.c_str(), name, factors[0], factors[1]));
  if (!normalized && dataClass == CGNS_ENUMV(Dimensional)) {
    if (logUnits_)
      CgnsLog(
          Brenn::LogSeverity::kWarning,
          FormatHostMessage(
              "Warning: CGNS file %s: coordinate %s of zone %s of base %s is of data class "
              "Dimensional: its conversion scale %g and offset %g are not applied\n",
              path_.c_str(), name, zoneName_.c_str(), baseName_.c_str(), factors[0], factors[1]));
    return true;
  }
  factor = factors[0];
  offset = factors[1];
  if (logUnits_)
    Log(FormatHostMessage(
        "CGNS file %s: coordinate %s of zone %s of base %s is %s: its values are converted to "
        "lengths as value x %g + %g\n",
        path_.c_str(), name, zoneName_.c_str(), baseName_.c_str(),
        normalized ? "normalized by dimensional quantities" : "of no declared data class", factor,
        offset));
  return true;
}

bool CgnsCoordinates::KeepsApart(const char* name, std::vector<double>& raw,
                                 std::vector<double>& converted, bool single, double factor,
                                 double offset) const {
  const std::size_t n = std::min(raw.size(), converted.size());
  if (n < 2) return true;
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(),
            [&raw](std::size_t a, std::size_t b) { return raw[a] < raw[b]; });
  // Two values are apart in the file when they differ by more than a few steps of
  // the precision they are stored in; once converted, when they differ by more
  // than a step of a double's.
  const double stored = single ? 1.1920928955078125e-07 : 2.220446049250313e-16;
  const double held = 2.220446049250313e-16;
  const auto apart = [](double a, double b, double precision) {
    return std::fabs(b - a) > precision * std::max(std::fabs(a), std::fabs(b));
  };
  for (std::size_t k = 1; k < n; ++k) {
    const std::size_t a = order[k - 1];
    const std::size_t b = order[k];
    if (!apart(raw[a], raw[b], 4 * stored)) continue;
    if (apart(converted[a], converted[b], held)) continue;
    CgnsLog(Brenn::LogSeverity::kError,
            FormatHostMessage(
                "Error reading CGNS file %s: zone %s of base %s: the conversion of coordinate %s "
                "by the "
                "scale %g and the offset %g makes values the file keeps apart one (%.17g and %.17g "
                "both "
                "become %.17g), and the grid would lose its shape; the grid is not imported\n",
                path_.c_str(), zoneName_.c_str(), baseName_.c_str(), name, factor, offset, raw[a],
                raw[b], converted[a]));
    return false;
  }
  return true;
}

// The factor that takes coordinate name of zone z into the import's length unit:
// the first unit declared in the file is the import's; a coordinate declaring
// none is read as it stands. first: the zone's first coordinate, whose unit is
// the zone's in what the log says.
double CgnsCoordinates::Scale(CgnsCoordinateSource& source, int b, int z, const char* name,
                              bool first) {
  const CGNS_ENUMT(LengthUnits_t) unit = source.LengthUnit(b, z, name);
  if (!quiet_) lastText_ = cg_get_error();
  const double metres = CgnsMetresOf(unit);
  if (first)
    baseUnits_.emplace_back(
        zoneName_, unit == CGNS_ENUMV(LengthUnitsNull) ? "none" : CgnsLengthUnitText(unit));
  if (unit != CGNS_ENUMV(LengthUnitsNull) && metres == 0 && unhandledUnit_.empty()) {
    unhandledUnit_ = CgnsLengthUnitText(unit);
    unhandledWhere_ = FormatHostMessage("coordinate %s of zone %s of base %s", name,
                                        zoneName_.c_str(), baseName_.c_str());
  }
  if (metres == 0) return 1;
  if (importUnit_ == CGNS_ENUMV(LengthUnitsNull)) importUnit_ = unit;
  return metres / CgnsMetresOf(importUnit_);
}

// Says when the zones of the base declare different length units, and in which
// unit their lengths are read; files the base's units for the file's list: those
// its zones declare, each once.
void CgnsCoordinates::LogBaseUnits() {
  std::vector<std::string> units;
  for (const auto& zone : baseUnits_)
    if (std::find(units.begin(), units.end(), zone.second) == units.end())
      units.push_back(zone.second);
  if (!units.empty()) {
    std::string text;
    for (const std::string& unit : units) text += (text.empty() ? "" : " and ") + unit;
    fileUnits_.emplace_back(baseName_, text);
  }
  LogDifferentUnits(baseUnits_, "zone", "the zones of base " + baseName_);
}

// Says when the parts listed (zones of a base, or bases of the file, with the
// units each declares) declare different length units, and in which unit their
// lengths are read; whose: the subject of the line.
void CgnsCoordinates::LogDifferentUnits(
    const std::vector<std::pair<std::string, std::string>>& parts, const char* part,
    const std::string& whose) const {
  bool differ = false;
  for (const auto& entry : parts) differ = differ || entry.second != parts[0].second;
  if (!differ || !logUnits_) return;
  std::string list;
  for (const auto& entry : parts)
    list +=
        (list.empty() ? "" : ", ") + std::string(part) + " " + entry.first + ": " + entry.second;
  Log(FormatHostMessage(
      "CGNS file %s: %s declare different length units (%s); each %s's lengths are converted "
      "to the file's first declared unit, %s, and those of a %s declaring none are read in it\n",
      path_.c_str(), whose.c_str(), list.c_str(), part,
      importUnit_ == CGNS_ENUMV(LengthUnitsNull) ? "none" : CgnsLengthUnitText(importUnit_).c_str(),
      part));
}

}  // namespace BrennVorn
