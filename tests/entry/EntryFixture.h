// A stand-in host for the exported functions, and a guard that restores the
// process environment variables a test changes (the kit paths that Solve
// publishes among them).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

namespace entry_test {

class EnvironmentGuard {
 public:
  EnvironmentGuard() {
    for (const char* name : {"ZOPH_JEX_DIR", "QARN_JEX", "CFD_FLOW", "KIT_STANDIN_LOG"}) {
      const char* value = std::getenv(name);
      saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
  }
  ~EnvironmentGuard() {
    for (const auto& [name, value] : saved_) {
      if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
      else
        ::unsetenv(name.c_str());
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class EntryTest : public HostTest {
 protected:
  void TearDown() override {
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
    HostServices::Release();
    BrennVorn::Dravin::Release();
  }

  EnvironmentGuard environment_;
};

}  // namespace entry_test
