/*
 * Checks a table that returns a text for each integer id. One lookup runs while the program's
 * load-time objects are being built, and its result is examined later by a test. The others
 * compare chosen ids with their exact texts and then walk the whole id range looking for empty
 * entries.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "foundation/core/StringTable.h"

namespace {

// Read by a load-time initialiser of this file: the table must already be complete.
const std::string textAtLoad = stSF::Get(2393);

// C++ leaves the order of dynamic initialisation between source files open, so a table filled that
// way could still be empty when textAtLoad is read.
TEST(StringTable, IsCompleteForLoadTimeReaders) { EXPECT_EQ(textAtLoad, "ReportsRecoveryFile"); }

// The ids are part of what is checked: inserting or removing an entry in the middle would shift
// later texts and fail the cases behind it.
TEST(StringTable, ReturnsTheTextOfEachId) {
  // Ids at both ends, ids placed away from their neighbours, and one id of every group.
  const std::vector<std::pair<int, std::string>> cases = {
      {0, "SolutionFile"},
      {1, "version"},
      {2, "solver"},
      {3, "VORN THERMAL / FLOW"},
      {9, "Coupled Thermal-Flow"},
      {32, "thermal_neutral"},
      {46, "KWB_advanced_coupled_neutral"},
      {47, "Units"},
      {58, "LengthConversionFactor"},
      {61, "AbsoluteTemperatureShift"},
      {62, "ModelInformation"},
      {72, "uid"},
      {83, "XYTable"},
      {91, "Length"},
      {138, "Convergence Criterion"},
      {192, "Run Directory"},
      {291, "Heat Load"},
      {442, "OpticalPropertyList"},
      {443, "OpticalProperty"},
      {444, "NodeList"},
      {446, "ElementList"},
      {451, "elementType"},
      {487, "TET4"},
      {512, "Tetra4"},
      {521, "Pyr13"},
      {530, "SolverParameters"},
      {546, "SimulationObjects"},
      {611, "Yes"},
      {632, "el"},
      {636, "Day"},
      {905, "OrbitList"},
      {1037, "Earth Start Angle Referenced from"},
      {1334, "ReportList"},
      {1589, "ROD"},
      {1612, "DIM1"},
      {1759, "Chan"},
      {1822, "IsotropicMaterial"},
      {1831, "MassDensity"},
      {1953, "Model Results File"},
      {1954, "Source Model Analysis Type"},
      {1962, "Nastran"},
      {1980, "CROD"},
      {2147, "Rectangle Primitive"},
      {2187, "Origin"},
      {2248, "Source Model Solution Units"},
      {2258, "Meter (Newton) - Absolute"},
      {2267, "VornBaseModelUnits"},
      {2290, "Heat Load"},
      {2383, "Deactivation Set"},
      {2392, "ResultsRecoveryFile"},
      {2393, "ReportsRecoveryFile"},
  };
  // The id is added to the message because some texts, such as Heat Load at 291 and 2290, occur
  // more than once.
  for (const auto& [id, text] : cases) EXPECT_EQ(stSF::Get(id), text) << "id " << id;
}

TEST(StringTable, SharedTextsAreEqualAndNoTextIsEmpty) {
  // Two ids may carry the same text, so a text cannot be traced back to a single id.
  EXPECT_EQ(stSF::Get(7), "Thermal");
  EXPECT_EQ(stSF::Get(10), "Thermal");
  // Valid ids run from 0 to Count - 1; Count itself is the bound and is not looked up.
  for (int id = 0; id < stSF::stSF_::Count; ++id)
    EXPECT_FALSE(stSF::Get(id).empty()) << "id " << id;
}

}  // namespace
