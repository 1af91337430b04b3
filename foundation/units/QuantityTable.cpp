/*
 * Maps quantity ids to names and dimension exponents, and back. The constant rows are copied once,
 * on first use, into a process-wide vector sorted by id, which the lookups reach through
 * BuiltRows. A lookup by id is a binary search; a lookup by name or exponents scans upward, so
 * quantities that share them resolve to the lowest id. An unknown id gives a shared default row,
 * while a failed search gives 0, which is also the id of "Unitless".
 */
#include "foundation/units/QuantityTable.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace Brenn {

namespace {

// Each exponent is the power of one base dimension: Velocity has length 1 and time -1, Force has
// length 1, mass 1 and time -2.
struct QuantityRow {
  int id;
  const char* name;
  // The absolute entry sets Temperature (1) apart from Temperature_Difference (0). Without it the
  // two would compare equal, and a search for a difference would give id 3 instead of 41.
  QuantityExponents exponents;  // length, mass, temperature, absolute, time, angle, charge
};

// id 45 is not in use.
const QuantityRow kQuantityRows[] = {
    {0, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {1, "Convection_Coefficient", {0, 1, -1, 0, -3, 0, 0}},
    {2, "", {2, 1, -1, 0, -2, 0, 0}},
    {3, "Temperature", {0, 0, 1, 1, 0, 0, 0}},
    {4, "Power", {2, 1, 0, 0, -3, 0, 0}},
    {5, "Time", {0, 0, 0, 0, 1, 0, 0}},
    {6, "Time", {0, 0, 0, 0, 1, 0, 0}},
    {7, "Specific_Heat", {2, 0, -1, 0, -2, 0, 0}},
    {8, "Pressure", {-1, 1, 0, 0, -2, 0, 0}},
    {9, "Mass_Flow_Rate", {0, 1, 0, 0, -1, 0, 0}},
    {10, "Pressure", {-1, 1, 0, 0, -2, 0, 0}},
    {11, "Moment", {2, 1, 0, 0, -2, 0, 0}},
    {12, "Pressure", {-1, 1, 0, 0, -2, 0, 0}},
    {13, "Mass_Density", {-3, 1, 0, 0, 0, 0, 0}},
    {14, "Velocity", {1, 0, 0, 0, -1, 0, 0}},
    {15, "Dynamic_Viscosity", {-1, 1, 0, 0, -1, 0, 0}},
    {16, "Volume_Flow_Rate", {3, 0, 0, 0, -1, 0, 0}},
    {17, "Time", {0, 0, 0, 0, 1, 0, 0}},
    {18, "Heat_Flux", {0, 1, 0, 0, -3, 0, 0}},
    {19, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {20, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {21, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {22, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {23, "Thermal_Conductivity", {1, 1, -1, 0, -3, 0, 0}},
    {24, "Convection_Coefficient", {0, 1, -1, 0, -3, 0, 0}},
    {25, "Conductance_per_Unit_Length", {1, 1, -1, 0, -3, 0, 0}},
    {26, "Heat_Flow_Rate", {2, 1, 0, 0, -3, 0, 0}},
    {27, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {28, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {29, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {30, "Length", {1, 0, 0, 0, 0, 0, 0}},
    {31, "Area", {2, 0, 0, 0, 0, 0, 0}},
    {32, "Thermal_Energy", {2, 1, 0, 0, -2, 0, 0}},
    {33, "", {0, 1, -4, 0, -3, 0, 0}},
    {34, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {35, "Thermal_Expansion_Coefficient", {0, 0, -1, 0, 0, 0, 0}},
    {36, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {37, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {38, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {39, "Heat_Generation", {-1, 1, 0, 0, -3, 0, 0}},
    {40, "Temperature", {0, 0, 1, 1, 0, 0, 0}},
    {41, "Temperature_Difference", {0, 0, 1, 0, 0, 0, 0}},
    {42, "Coefficient_per_Unit_Length", {-1, 0, 0, 0, 0, 0, 0}},
    {43, "Voltage", {2, 1, 0, 0, -2, 0, -1}},
    // A count per volume (particles injected per volume of fluid).
    {44, "Number_per_Unit_Volume", {-3, 0, 0, 0, 0, 0, 0}},
    {46, "Length", {1, 0, 0, 0, 0, 0, 0}},
    {47, "Angle", {0, 0, 0, 0, 0, 1, 0}},
    {48, "Length", {1, 0, 0, 0, 0, 0, 0}},
    {49, "Heat_Flux", {0, 1, 0, 0, -3, 0, 0}},
    {50, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {51, "Unitless", {0, 0, 0, 0, 0, 0, 0}},
    {52, "Thermal_Resistance", {-2, -1, 1, 0, 3, 0, 0}},
    {53, "Pressure", {-1, 1, 0, 0, -2, 0, 0}},
    {54, "Mass_per_Unit_Area", {-2, 1, 0, 0, 0, 0, 0}},
    {55, "Mass_per_Unit_Length", {-1, 1, 0, 0, 0, 0, 0}},
    {56, "Acceleration", {1, 0, 0, 0, -2, 0, 0}},
    {57, "Angular_Acceleration", {0, 0, 0, 0, -2, 1, 0}},
    {58, "Energy_per_Unit_Mass", {2, 0, 0, 0, -2, 0, 0}},
    {59, "Angular_Velocity", {0, 0, 0, 0, -1, 1, 0}},
    {60, "Mass_Length", {1, 1, 0, 0, 0, 0, 0}},
    {61, "Thermal_Conductance", {2, 1, -1, 0, -3, 0, 0}},
    {62, "", {2, 0, -1, 0, -2, 0, 0}},
    {63, "Voltage_per_Temperature", {2, 1, -1, 0, -2, 0, -1}},
    {64, "Mass", {0, 1, 0, 0, 0, 0, 0}},
    {65, "Force", {1, 1, 0, 0, -2, 0, 0}},
    {66, "Energy", {2, 1, 0, 0, -2, 0, 0}},
    {67, "Moment_of_Inertia_(Area)", {4, 0, 0, 0, 0, 0, 0}},
    {68, "Mass_Moment_of_Inertia", {2, 1, 0, 0, 0, 0, 0}},
    {69, "Force_per_Unit_Length", {0, 1, 0, 0, -2, 0, 0}},
    {70, "Electrical_Current", {0, 0, 0, 0, -1, 0, 1}},
    {71, "Electrical_Resistance", {2, 1, 0, 0, -1, 0, -2}},
    {72, "Electrical_Resistivity", {3, 1, 0, 0, -1, 0, -2}},
    {73, "Electrical_Conductance", {-2, -1, 0, 0, 1, 0, 2}},
    {74, "Voltage_per_Temperature", {2, 1, -1, 0, -2, 0, -1}},
    {75, "Latent_Heat_per_Mass", {2, 0, 0, 0, -2, 0, 0}},
    {76, "Diffusivity", {2, 0, 0, 0, -1, 0, 0}},
    {77, "Thermal_Energy_per_Area", {0, 1, 0, 0, -2, 0, 0}},
    {78, "Thermal_PID_Gain", {0, 0, -1, 0, 0, 0, 0}},
    {79, "Thermal_PID_Integral_Term_Constant", {0, 0, -1, 0, -1, 0, 0}},
    {80, "Thermal_PID_Derivative_Term_Constant", {0, 0, -1, 0, 1, 0, 0}},
    {81, "Head_Loss_Coefficient", {-2, 1, 0, 0, -1, 0, 0}},
    {82, "Tsai-Wu_Coefficient", {-2, -2, 0, 0, 4, 0, 0}},
    {83, "Frequency", {0, 0, 0, 0, -1, 0, 0}},
    {84, "Mass_Density", {-3, 1, 0, 0, 0, 0, 0}},
    {85, "Dissipation_Rate_of_Energy_per_Unit_Mass", {2, 0, 0, 0, -3, 0, 0}},
    {86, "Stress", {-1, 1, 0, 0, -2, 0, 0}},
    {87, "Strain", {0, 0, 0, 0, 0, 0, 0}},
    {88, "Reaction Force", {1, 1, 0, 0, -2, 0, 0}},
    {89, "Excitation Force", {1, 1, 0, 0, -2, 0, 0}},
};

// Get hands out references into this vector, so once it is filled its rows must not be added to,
// removed or reordered.
std::vector<PhysicalQuantity>& Rows() {
  static std::vector<PhysicalQuantity> rows;
  return rows;
}

// An empty vector means "not built yet". The constant table has rows, so after the first call
// Build is not entered again from here.
const std::vector<PhysicalQuantity>& BuiltRows() {
  if (Rows().empty()) QuantityTable::Build();
  return Rows();
}

// One shared object, so that its address alone marks an unknown id; GetName relies on this.
const PhysicalQuantity& DefaultRow() {
  static const PhysicalQuantity row;
  return row;
}

}  // namespace

// The searches by exponents rest on this comparison. An exponent added to the struct must be
// compared here too, or quantities that differ only in it would be taken for the same.
bool operator==(const QuantityExponents& a, const QuantityExponents& b) {
  return a.length == b.length && a.mass == b.mass && a.temperature == b.temperature &&
         a.absolute == b.absolute && a.time == b.time && a.angle == b.angle && a.charge == b.charge;
}

// May be called early or repeatedly: a filled table is left as it is, which keeps references
// already handed out valid.
void QuantityTable::Build() {
  std::vector<PhysicalQuantity>& rows = Rows();
  if (!rows.empty()) return;
  rows.reserve(std::size(kQuantityRows));
  for (const QuantityRow& row : kQuantityRows) rows.push_back({row.id, row.name, row.exponents});
  // The lookups by id are binary searches and the searches by content return the
  // lowest id, so the rows must stand in id order.
  std::stable_sort(
      rows.begin(), rows.end(),
      [](const PhysicalQuantity& a, const PhysicalQuantity& b) { return a.id < b.id; });
}

const PhysicalQuantity& QuantityTable::Get(int id) {
  const std::vector<PhysicalQuantity>& rows = BuiltRows();
  // The id cannot serve as an index, because the ids have a gap: the row at index 45 has id 46.
  // The search gives the first row whose id is not below the key.
  auto found = std::lower_bound(rows.begin(), rows.end(), id,
                                [](const PhysicalQuantity& row, int key) { return row.id < key; });
  // For id 45 the search stops at row 46, for -1 at row 0 and for 90 at the end; all three give
  // the default row.
  return found != rows.end() && found->id == id ? *found : DefaultRow();
}

// Goes through the exponents so that both searches share one comparison and the same choice among
// equal rows.
int QuantityTable::FindByDimensions(const QuantityDimensions& dimensions) {
  return FindByExponents(ExponentsOf(dimensions));
}

int QuantityTable::FindByExponents(const QuantityExponents& exponents) {
  for (const PhysicalQuantity& row : BuiltRows()) {
    // The first match wins: length -1, mass 1, time -2 gives 8 (Pressure), although rows 10, 12,
    // 53 and 86 (Stress) have the same exponents.
    if (row.exponents == exponents) return row.id;
  }
  // All-zero exponents also give 0, through the row "Unitless", so a caller cannot tell
  // "dimensionless" from "not found" by the result.
  return 0;
}

// The name must match exactly, including case and separators: "Reaction Force" is written with a
// space, so "Reaction_Force" gives 0. "Time" gives 5, not 6 or 17.
int QuantityTable::FindByName(const std::string& name) {
  for (const PhysicalQuantity& row : BuiltRows()) {
    if (row.name == name) return row.id;
  }
  return 0;
}

std::string QuantityTable::GetName(int id) {
  // Must stay a reference: a copy would have its own address, and the comparison below would never
  // find the default row. Id 45 gives "Unknown", id 0 "Unitless".
  const PhysicalQuantity& row = Get(id);
  // The default row has id 0 like the row "Unitless", so tell them apart by address.
  return &row == &DefaultRow() ? std::string("Unknown") : row.name;
}

}  // namespace Brenn
