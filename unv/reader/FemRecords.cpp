/*
 * Fills and guards the per-slot arrays of a material, maps property names to slots, and works out
 * shell thickness from a physical property's values. The slot table is the shared reference: a
 * name found in it gives the index under which a material keeps the value, table flag and table
 * id. The thickness methods stand apart and share one threshold.
 */
#include "unv/reader/FemRecords.h"

namespace Brenn {

namespace {

// Thicknesses at or below this count as not given, so zero, negative and rounding-sized values are
// left out of both sum and mean.
constexpr double kThicknessEpsilon = 1.1920929e-7;  // 2^-23
constexpr std::string::size_type kMaxPropertyNameLength = 180;

}  // namespace

FemMaterial::FemMaterial(int id, int type, const std::string& name, const Values& values,
                         const Flags& isTable, const TableIds& tableIds)
    : id_(id), type_(type), name_(name), values_(values), isTable_(isTable), tableIds_(tableIds) {
  defined_.fill(true);
}

// The arrays have no initialisers of their own, so the default constructor relies on this to give
// them values. Id, type and name are not touched.
void FemMaterial::Clear() {
  values_.fill(0.0);
  isTable_.fill(false);
  tableIds_.fill(0);
  defined_.fill(false);
}

void FemMaterial::SetTable(int slot, bool isTable) {
  // Negative slots are ignored too; the test has to come before the cast, which would turn -1 into
  // a huge index.
  if (slot >= 0 && slot < MAX_MATERIAL_PROPERTIES)
    isTable_[static_cast<std::size_t>(slot)] = isTable;
}

void FemMaterial::SetTableId(int slot, int tableId) {
  if (slot >= 0 && slot < MAX_MATERIAL_PROPERTIES)
    tableIds_[static_cast<std::size_t>(slot)] = tableId;
}

const std::array<MaterialPropertyInfo, FemMaterial::MAX_MATERIAL_PROPERTIES>&
FemMaterial::PropertyInfo() {
  // Each row's slot equals its position, 0 to 29, and must stay so when rows are edited, because
  // FindPropertySlot returns the slot while other code may index by position. The array is built
  // once, on first use, and lives until the program ends.
  static const std::array<MaterialPropertyInfo, MAX_MATERIAL_PROPERTIES> rows = {{
      {0, "MASS DENSITY", "MASS DENSITY", "KILOGRAM/METER^3"},
      {1, "SPECIFIC HEAT", "SPECIFIC HEAT", "J/KG/K"},
      {2, "THERMAL CONDUCTIVITY", "CONDUCTIVITY", "J/M/K/SEC"},
      {3, "THERMAL CONDUCTIVITY X", "CONDUCTIVITY", "J/M/K/SEC"},
      {4, "THERMAL CONDUCTIVITY Y", "CONDUCTIVITY", "J/M/K/SEC"},
      {5, "THERMAL CONDUCTIVITY Z", "CONDUCTIVITY", "J/M/K/SEC"},
      {6, "PHASE CHANGE TEMPERATURE", "TEMPERATURE", "KELVIN"},
      {7, "LATENT HEAT PER UNIT MASS", "HEAT PER UNIT MASS", "J/KG"},
      {8, "SPECIFIC HEAT ABOVE PHASE-CHANGE TEMP", "SPECIFIC HEAT", "J/KG/K"},
      {9, "COEFFICIENT OF THERMAL EXPANSION", "COEFFICIENT OF THERMAL EXPANSION", "1/KELVIN"},
      {10, "SPECIFIC HEAT AT CONSTANT PRESSURE", "SPECIFIC HEAT", "J/KG/K"},
      {11, "SPECIFIC HEAT BELOW PHASE-CHANGE TEMP", "SPECIFIC HEAT", "J/KG/K"},
      {12, "SPECIFIC HEAT AT CONSTANT VOLUME", "SPECIFIC HEAT", "J/KG/K"},
      {13, "EMISSIVITY", "DIMENSIONLESS", "UNITLESS"},
      {14, "IR SPECULAR REFLECTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {15, "IR TRANSMISSIVITY", "DIMENSIONLESS", "UNITLESS"},
      {16, "SOLAR ABSORPTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {17, "SOLAR SPECULAR REFLECTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {18, "INDEX OF REFRACTION", "DIMENSIONLESS", "UNITLESS"},
      {19, "SOLAR TRANSMISSIVITY", "DIMENSIONLESS", "UNITLESS"},
      {20, "REVERSE SIDE EMISSIVITY", "DIMENSIONLESS", "UNITLESS"},
      {21, "REVERSE SIDE IR SPECULAR REFLECTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {22, "REVERSE SIDE SOLAR ABSORPTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {23, "REVERSE SIDE SOLAR SPECULAR REFLECTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {24, "REVERSE SIDE INDEX OF REFRACTION", "DIMENSIONLESS", "UNITLESS"},
      {25, "VISCOSITY (DYNAMIC)", "VISCOSITY", "KG/M/SEC"},
      {26, "GAS CONSTANT", "SPECIFIC HEAT", "J/KG/K"},
      {27, "ELECTRICAL RESISTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {28, "ABSORPTIVITY", "DIMENSIONLESS", "UNITLESS"},
      {29, "PHASE CHANGE END TEMPERATURE", "TEMPERATURE", "KELVIN"},
  }};
  return rows;
}

void FemMaterial::PropertyInfoTable(std::vector<MaterialPropertyInfo>& rows) {
  // Replaces whatever rows held; the copied rows point to the same string literals.
  rows.assign(PropertyInfo().begin(), PropertyInfo().end());
}

int FemMaterial::FindPropertySlot(const std::string& name) {
  // The cut comes before the trimming, so blanks left at the end by the cut go as well.
  // "EMISSIVITY  " gives 13; "emissivity" or a name with a leading blank gives -1.
  std::string key = name.substr(0, kMaxPropertyNameLength);
  const std::string::size_type last = key.find_last_not_of(" \t\r\n");
  // A name of blanks alone has no last character to keep, so the key becomes empty and matches no
  // row.
  key.erase(last == std::string::npos ? 0 : last + 1);
  for (const MaterialPropertyInfo& row : PropertyInfo())
    if (key == row.property) return row.slot;
  return -1;
}

// For thicknesses 0.002, 0, 0.004 and 0 the total is 0.006.
double FemPhysical::TotalThickness() const {
  double total = 0.0;
  for (int i = 0; i < 4; ++i)
    if (values_[static_cast<std::size_t>(i)] > kThicknessEpsilon)
      total += values_[static_cast<std::size_t>(i)];
  return total;
}

// Counts with the same threshold as TotalThickness, so the sum and its divisor cover the same
// values: 0.002, 0, 0.004 and 0 give 0.006 / 2 = 0.003. Change the test in both or in neither.
double FemPhysical::MeanThickness() const {
  int counted = 0;
  for (int i = 0; i < 4; ++i)
    if (values_[static_cast<std::size_t>(i)] > kThicknessEpsilon) ++counted;
  return counted == 0 ? 0.0 : TotalThickness() / counted;
}

}  // namespace Brenn
