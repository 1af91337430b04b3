// Restores the process-wide unit state that the tests change: the temperature
// flags of the unit-system table, the units converter and the unit selector.
#pragma once

#include <gtest/gtest.h>

#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitSystemTable.h"
#include "foundation/units/UnitsConverter.h"

namespace Brenn {

class UnitStateTest : public ::testing::Test {
 protected:
  void SetUp() override { Restore(); }
  void TearDown() override { Restore(); }

  static void Restore() {
    for (int id = 0; id <= 10; ++id) UnitSystemTable::SetRelativeTemperature(id, true);
    UnitsConverter::Release();
    UnitSelector::Get().Set(1);
  }
};

}  // namespace Brenn
