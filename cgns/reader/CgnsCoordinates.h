// Reading a zone's coordinates as lengths: which array holds each axis (by the
// arrays' names), how the values become lengths (their data class and conversion
// factors), and in which length unit (the unit declared nearest to each array; the
// file's first declared unit is the import's). What the reading finds is logged.
#pragma once

#include <cgnslib.h>

#include <string>
#include <utility>
#include <vector>

namespace BrennVorn {

// The library's name of a data type; a value outside its table is named as such.
const char* CgnsDataTypeText(CGNS_ENUMT(DataType_t) type);
// Metres in one length unit; 0 for a unit the import does not handle.
double CgnsMetresOf(CGNS_ENUMT(LengthUnits_t) length);
// The library's name of a length unit; a value outside its table is named as such.
std::string CgnsLengthUnitText(CGNS_ENUMT(LengthUnits_t) length);
// The import unit-system index of a length unit (Meter 0, Centimeter 5,
// Millimeter 4, Foot 1, Inch 6); 4 for any other.
int CgnsUnitSystemOfLength(CGNS_ENUMT(LengthUnits_t) length);

// What the coordinate reading asks of the file about the coordinate arrays of
// zone z of base b. Each call gives CG_OK or CG_ERROR, as the library's do.
class CgnsCoordinateSource {
 public:
  virtual ~CgnsCoordinateSource() = default;
  // The length unit nearest to coordinate array name of zone z: declared by the
  // array, its GridCoordinates, the zone or the base; LengthUnitsNull when none is.
  virtual CGNS_ENUMT(LengthUnits_t) LengthUnit(int b, int z, const char* name) = 0;
  // The data class nearest to coordinate array name of zone z, found as its length
  // unit is; DataClassNull when none is declared.
  virtual CGNS_ENUMT(DataClass_t) DataClass(int b, int z, const char* name) = 0;
  // The conversion factors of coordinate array name of zone z (scale, then offset):
  // CG_OK, CG_NODE_NOT_FOUND when the array has none, or CG_ERROR when they cannot
  // be read.
  virtual int Conversion(int b, int z, const char* name, double factors[2]) = 0;
  // The text of the last failure.
  virtual std::string Error() const = 0;
};

// The coordinate reading of one file, zone after zone. The file's name, the
// current base's and zone's names, and the reader's record of the library's last
// error text (kept up to date unless quiet) are the reader's own.
class CgnsCoordinates {
 public:
  CgnsCoordinates(bool logUnits, const std::string& path, const std::string& baseName,
                  const std::string& zoneName, std::string& lastText, const bool& quiet);

  // Which of the zone's three arrays holds each axis: the format names the
  // arrays, and a file may store them in any order (a linked zone's arrays are
  // listed in the order the links were made). A grid in other coordinates
  // (cylindrical, spherical, or arrays of other names) is refused, naming them.
  bool PlaceAxes(const char (&names)[3][33], int (&axis)[3]);
  // How coordinate name of zone z becomes dimensional: raw * factor + offset;
  // false (logged) when the coordinate gives no length.
  bool ConversionOf(CgnsCoordinateSource& source, int b, int z, const char* name, double& factor,
                    double& offset);
  // Whether the conversion raw x factor + offset of one coordinate of the zone
  // keeps apart the values the file keeps apart: raw and converted hold the zone's
  // values of that coordinate, one for one; single says the file stores them in
  // single precision. false (logged, naming the factors, the zone and the base)
  // when two values the file stores apart become one, or the values' spread
  // falls below the precision the converted values can hold.
  bool KeepsApart(const char* name, std::vector<double>& raw, std::vector<double>& converted,
                  bool single, double factor, double offset) const;
  // The factor that takes coordinate name of zone z into the import's length unit.
  double Scale(CgnsCoordinateSource& source, int b, int z, const char* name, bool first);

  // A base begins; its zones have all been read.
  void StartBase();
  void LogBaseUnits();
  // Once every base is read: logs the units the file is read in, and what was read
  // as it stands; the import unit-system index.
  int FinishFile();
  // True when the file declares a length unit the import cannot convert, whose
  // lengths are read as they stand (named by FinishFile).
  bool ReadsUnhandledUnit() const { return !unhandledUnit_.empty(); }

 private:
  static const char* UnitText(int unitSystem);
  void LogUnits(const std::string& declared, int unitSystem) const;
  void LogDifferentUnits(const std::vector<std::pair<std::string, std::string>>& parts,
                         const char* part, const std::string& whose) const;

  bool logUnits_;
  const std::string& path_;
  const std::string& baseName_;
  const std::string& zoneName_;
  std::string& lastText_;
  const bool& quiet_;
  // The length unit of the import (the first one declared), the first declared
  // unit that is not handled, and each zone's of the current base.
  CGNS_ENUMT(LengthUnits_t) importUnit_ = CGNS_ENUMV(LengthUnitsNull);
  // The zones whose coordinates are normalized by an unknown length: how many, and
  // the first of them.
  struct {
    int zones = 0;
    std::string zone, base;
    int lastBase = 0, lastZone = 0;
  } unknownScale_;
  std::string unhandledUnit_;
  // Where the unhandled unit is first declared.
  std::string unhandledWhere_;
  std::vector<std::pair<std::string, std::string>> baseUnits_;
  // Each base's name and the units its zones declare, for the bases of any zone.
  std::vector<std::pair<std::string, std::string>> fileUnits_;
};

}  // namespace BrennVorn
