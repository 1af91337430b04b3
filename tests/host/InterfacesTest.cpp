// The typed-value interfaces share IPropertyValue virtually, so one host value
// can implement two of them and still be reached from a single base handle.
#include <gtest/gtest.h>

#include "Trel/Caeapi/Caeapi.h"

namespace {

using namespace Trel::Caeapi;

// A minimal value with one state behind both typed interfaces: each override here serves both of
// them. Without the virtual base the object would hold two IPropertyValue parts, and its
// conversion to a base handle in the test would be ambiguous.
class DoubleAndScalarField : public IDoubleValue, public IScalarFieldValue {
 public:
  const char* Name() const override { return "heat load"; }
  void SetSpecified(bool specified) override { specified_ = specified; }
  bool IsSpecified() const override { return specified_; }
  bool IsUnset() const override { return false; }
  bool IsExpression() const override { return false; }
  double Value() const override { return value_; }
  void GetUnit(UnitDimensions& unit) const override { unit = UnitDimensions{}; }
  bool IsTable() const override { return false; }
  CPtr<ITable> Table() const override { return nullptr; }
  CPtr<ITable> GetTable(double& factor) const override {
    // Set even though there is no table, so the caller's factor is defined after the call.
    factor = 1;
    return nullptr;
  }
  bool IsAtDefault() const override { return false; }
  void SetValue(double value) override { value_ = value; }
  // Both table setters ignore their input, which keeps IsTable false and Table null.
  void SetTable(CPtr<ITable>) override {}
  void SetTable(CPtr<ITable>, double) override {}

 private:
  bool specified_ = false;
  double value_ = 0;
};

TEST(InterfacesTest, OneValueServesTwoTypedInterfaces) {
  Ptr<IPropertyValue> value(new DoubleAndScalarField);
  auto asDouble = dynamic_pointer_cast<IDoubleValue>(value);
  auto asField = dynamic_pointer_cast<IScalarFieldValue>(value);
  ASSERT_TRUE(asDouble);
  ASSERT_TRUE(asField);
  EXPECT_FALSE(dynamic_pointer_cast<IStringValue>(value)) << "a failed cast is only null";

  // Written through one interface and read through the other, which works only if both casts reach
  // the same object.
  asField->SetValue(10.0);
  EXPECT_EQ(asDouble->Value(), 10.0);
  asDouble->SetSpecified(true);
  EXPECT_TRUE(value->IsSpecified());
}

}  // namespace
