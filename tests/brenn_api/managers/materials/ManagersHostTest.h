// GoogleTest fixture: a fresh stand-in host and the two managers of one model.
// The units converter is process-wide, so it starts and ends unset; TearDown fails
// the test when the library misused the host.
#pragma once

#include <gtest/gtest.h>

#include "brenn_api/managers/materials/ManagersSetup.h"
#include "foundation/units/UnitsConverter.h"
#include "host/standin/Host.h"

namespace matphys_test {

class ManagersHostTest : public ::testing::Test {
 protected:
  void SetUp() override { Brenn::UnitsConverter::Release(); }
  void TearDown() override {
    Brenn::UnitsConverter::Release();
    EXPECT_NO_THROW(host_.Recorder().ExpectNoMisuse());
  }

  standin::Host host_;
  Managers m_;
};

}  // namespace matphys_test
