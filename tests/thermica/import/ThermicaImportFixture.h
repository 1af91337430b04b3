// A fixture that reads Thermica geometry text into the process-wide model and
// translates it into an import model, keeping what goes to the log.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "import_model/LogCapture.h"
#include "thermica/import/ThermicaImporter.h"
#include "thermica/reader/ThermicaMessages.h"

namespace BrennVorn {

class ThermicaImportTest : public ::testing::Test {
 protected:
  void SetUp() override { Brenn::SetThermicaMessages(&messages_); }
  void TearDown() override {
    Brenn::SetThermicaMessages(nullptr);
    Brenn::CThermicaModel::Instance().Clear();
    Brenn::ClearNamedPoints();
  }

  // Reads the objects under a metre header and translates them into model_;
  // returns the log.
  std::string Import(const std::string& body, const std::string& units = "meter") {
    LogCapture log;
    std::istringstream in("$DATA UNITS = " + units + " SPACE = 1\n" + body + "\n$END\n");
    Brenn::ReadThermicaStream(in, "mem.thm");
    importer_.Reset();
    importer_.Translate(model_);
    return log.Text();
  }

  const PrimitiveRecord& Only() const {
    EXPECT_EQ(model_.primitives.size(), 1u);
    return *model_.primitives.begin();
  }
  const PrimitiveRecord& Primitive(int id) const {
    for (const PrimitiveRecord& p : model_.primitives)
      if (p.GetId() == id) return p;
    throw std::out_of_range("no primitive " + std::to_string(id));
  }
  static std::vector<double> Point(const PrimitiveRecord& p, int number) {
    return p.Properties().DoubleArrays().at("Point " + std::to_string(number)).values;
  }
  static bool Has(const PropertyBag& bag, const std::string& name) {
    return bag.Doubles().count(name) || bag.Ints().count(name) || bag.References().count(name) ||
           bag.Bools().count(name) || bag.DoubleArrays().count(name);
  }
  static void ExpectPoint(const std::vector<double>& actual, const std::vector<double>& expected,
                          const std::string& what) {
    ASSERT_EQ(actual.size(), 3u) << what;
    for (int i = 0; i < 3; ++i)
      EXPECT_NEAR(actual[i], expected[i], 1e-9) << what << " [" << i << "]";
  }

  std::ostringstream messages_;
  CThermicaImporter importer_;
  HostModel model_;
};

}  // namespace BrennVorn
