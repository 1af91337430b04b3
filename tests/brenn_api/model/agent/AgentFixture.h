// A stand-in host with one FEM part, an agent linked to a coordinate-system
// manager, and the units converter reading host inches into model millimetres.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "brenn_api/model/agent/AttVornAgent.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "host/standin/views/PropertyTableView.h"

class AgentTest : public HostTest {
 protected:
  static constexpr int kInch = 10;
  static constexpr int kMillimetre = 9;

  void SetUp() override {
    fem_.emplace(host_.Build().Fem("/w/plate.fem"));
    agent_.SetCsysManager(&csys_);
    Reading();
  }
  void TearDown() override {
    Brenn::UnitsConverter::Release();
    BrennVorn::Dravin::Release();
    HostTest::TearDown();
  }

  // Host to model, and model to host.
  void Reading() { Brenn::UnitsConverter::Get().SetSystems(kInch, kMillimetre); }
  void Sending() { Brenn::UnitsConverter::Get().SetSystems(kMillimetre, kInch); }

  standin::FemBuilder& Fem() { return *fem_; }
  standin::TableBuilder Table(const std::string& type = "Source") {
    return host_.Build().Dialog(type);
  }
  BrennVorn::AttVornAgent::Value Prop(int tableKey, const char* name) {
    return host_.Table(tableKey)->Property(name);
  }
  Trel::Caeapi::Ptr<Trel::Caeapi::IPropertyTable> Writable(int tableKey) {
    return standin::MakePropertyTableView(host_.StorePtr(), tableKey);
  }
  const standin::PropertyData& Stored(int tableKey, const char* name) {
    const standin::PropertyData* data = host_.Query().Prop(tableKey, name);
    if (data == nullptr) throw std::logic_error(std::string("no property ") + name);
    return *data;
  }

  std::optional<standin::FemBuilder> fem_;
  BrennVorn::CsysManager csys_;
  BrennVorn::AttVornAgent agent_;
};

// Element-wise equality up to rounding of the unit factors.
inline void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i], expected[i], 1e-12 * (1.0 + std::fabs(expected[i]))) << "at " << i;
  }
}

// Runs f, which must throw BrennVorn::Exception with that message and the text
// value.
template <class F>
void ExpectThrowsNaming(F f, const std::string& message, const std::string& value) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const BrennVorn::Exception& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.ValueText(), value);
  }
}
