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
#include "brenn_api/access/agent/AttVornAgent.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "host/standin/views/PropertyTableView.h"

// Element-wise equality up to rounding of the unit factors.
inline void ExpectValues(const std::vector<double>& actual, const std::vector<double>& expected) {
  // A size mismatch leaves this helper at once, which keeps the loop from indexing past the end of
  // expected. The calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    // The tolerance is absolute near zero and relative for large numbers: 0 allows 1e-12, 25.4
    // allows about 2.6e-11.
    EXPECT_NEAR(actual[i], expected[i], 1e-12 * (1.0 + std::fabs(expected[i]))) << "at " << i;
  }
}

// Each test starts with the converter in the reading direction. A test that sends values with
// units has to call Sending() before SendToVorn, or the factors would be applied the wrong way
// round.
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
    // The converter is reached through a static Get, so its unit systems would carry over into the
    // next test if they were not released here. The base class is torn down last.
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
    // The view works on the host's own store, so what the agent writes through it can be read back
    // with Stored().
    return standin::MakePropertyTableView(host_.StorePtr(), tableKey);
  }
  const standin::PropertyData& Stored(int tableKey, const char* name) {
    const standin::PropertyData* data = host_.Query().Prop(tableKey, name);
    // The function returns a reference and has no null to give, so a misspelled property name ends
    // the test with that name in the message.
    if (data == nullptr) throw std::logic_error(std::string("no property ") + name);
    return *data;
  }

  // Equal property by property; numbers up to the rounding of the unit factors.
  void ExpectSameProperties(int sourceKey, int targetKey) {
    const standin::PropertySetData* source = host_.Query().Properties(sourceKey);
    const standin::PropertySetData* target = host_.Query().Properties(targetKey);
    ASSERT_TRUE(source && target);
    // Properties are paired by position, so both tables must be built with the same properties in
    // the same order. Equal sizes also keep the index into target in range.
    ASSERT_EQ(source->properties.size(), target->properties.size());
    const auto sameUnit = [](const Trel::Caeapi::UnitDimensions& a,
                             const Trel::Caeapi::UnitDimensions& b) {
      return a.time == b.time && a.length == b.length && a.mass == b.mass &&
             a.temperature == b.temperature && a.absolute == b.absolute && a.angle == b.angle &&
             a.charge == b.charge;
    };
    for (std::size_t i = 0; i < source->properties.size(); ++i) {
      const standin::PropertyData& p = *source->properties[i];
      const standin::PropertyData& q = *target->properties[i];
      SCOPED_TRACE(p.name);
      EXPECT_EQ(p.name, q.name);
      EXPECT_EQ(p.kind, q.kind);
      EXPECT_EQ(p.unset, q.unset);
      EXPECT_EQ(p.tableKey, q.tableKey);
      // This i hides the outer one; p and q are already bound, so the pair under comparison does
      // not change.
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p.Factor(i), q.Factor(i));
        EXPECT_TRUE(sameUnit(p.Unit(i), q.Unit(i)));
      }
      EXPECT_EQ(p.flag, q.flag);
      EXPECT_EQ(p.flag2, q.flag2);
      EXPECT_EQ(p.integer, q.integer);
      EXPECT_EQ(p.orientationKind, q.orientationKind);
      EXPECT_NEAR(q.number, p.number, 1e-12 * (1 + std::fabs(p.number)));
      EXPECT_EQ(p.Text(), q.Text());
      EXPECT_EQ(p.Strings(), q.Strings());
      ExpectValues(q.numbers, p.numbers);
      EXPECT_EQ(p.Integers(), q.Integers());
      EXPECT_TRUE(p.refs == q.refs);
      // Date() and Time() give pointers to 3 and 4 numbers. They are copied into vectors so that
      // contents are compared and not addresses.
      EXPECT_EQ(std::vector<int>(p.Date(), p.Date() + 3), std::vector<int>(q.Date(), q.Date() + 3));
      EXPECT_EQ(std::vector<int>(p.Time(), p.Time() + 4), std::vector<int>(q.Time(), q.Time() + 4));
      EXPECT_EQ(p.rows, q.rows);
      EXPECT_EQ(p.columns, q.columns);
      ExpectValues(q.Cells(), p.Cells());
    }
  }

  std::optional<standin::FemBuilder> fem_;
  // Declared before agent_, which keeps a pointer to it, so the manager is destroyed after the
  // agent.
  BrennVorn::CsysManager csys_;
  BrennVorn::AttVornAgent agent_;
};

// Runs f, which must throw BrennVorn::Exception with that message and the text
// value.
template <class F>
void ExpectThrowsNaming(F f, const std::string& message, const std::string& value) {
  try {
    f();
    // Reached when f returns normally. An exception of another type is not caught here and passes
    // on to the caller.
    ADD_FAILURE() << "no exception, expected " << message;
  } catch (const BrennVorn::Exception& e) {
    EXPECT_EQ(e.Message(), message);
    EXPECT_EQ(e.ValueText(), value);
  }
}
