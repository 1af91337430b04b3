// GoogleTest fixture with a fresh stand-in host per test. TearDown fails the
// test when the library made a call the host does not accept (a misuse); a test
// that provokes misuse on purpose checks it and then clears the recorder.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/standin/Host.h"

// Row r of a host table: its independent values, then its dependent ones.
inline std::vector<double> TableRow(const Trel::Caeapi::ITable& table, int row) {
  std::vector<double> independent(table.NumIndependentVariables());
  std::vector<double> dependent(table.NumDependentVariables());
  table.GetRow(row, independent.data(), dependent.data());
  independent.insert(independent.end(), dependent.begin(), dependent.end());
  return independent;
}

class HostTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_NO_THROW(host_.Recorder().ExpectNoMisuse()); }

  Trel::Caeapi::IMaster* Master() { return host_.Master(); }

  standin::Host host_;
};
