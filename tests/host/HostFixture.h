// GoogleTest fixture with a fresh stand-in host per test. TearDown fails the
// test when the library made a call the host does not accept (a misuse); a test
// that provokes misuse on purpose checks it and then clears the recorder.
#pragma once

#include <gtest/gtest.h>

#include "host/standin/Host.h"

class HostTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_NO_THROW(host_.Recorder().ExpectNoMisuse()); }

  Trel::Caeapi::IMaster* Master() { return host_.Master(); }

  standin::Host host_;
};
