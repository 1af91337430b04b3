// Shared pieces of the node tests: a log capture, the exception check and a host
// fixture with a FEM whose mesh the tests fill.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Trel/Caeapi/Caeapi.h"
#include "brenn_api/managers/csys/CsysManager.h"
#include "foundation/core/Exception.h"
#include "foundation/services/Logger.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"
#include "support/ExpectException.h"

// A logger whose lines are collected into one text.
class CapturedLog {
 public:
  CapturedLog() : logger_("nodes") {
    auto dest = std::make_unique<Collector>(text_);
    logger_.AddDestination(std::move(dest));
  }
  Logger* Get() { return &logger_; }
  const std::string& Text() const { return *text_; }

 private:
  class Collector : public Brenn::SimpleLogDest {
   public:
    explicit Collector(std::shared_ptr<std::string> text) : text_(std::move(text)) {}
    int Output(const char* text) override {
      *text_ += text;
      return 1;
    }

   private:
    std::shared_ptr<std::string> text_;
  };

  std::shared_ptr<std::string> text_ = std::make_shared<std::string>();
  Logger logger_;
};

using brenn_test::ExpectThrowsWith;

class MeshHostTest : public HostTest {
 protected:
  void SetUp() override {
    fem_ = std::make_unique<standin::FemBuilder>(host_.Build().Fem("/w/m.fem"));
  }
  void TearDown() override {
    HostTest::TearDown();
    Brenn::UnitsConverter::Release();
  }

  standin::FemBuilder& Fem() { return *fem_; }
  Trel::Caeapi::CPtr<Trel::Caeapi::IMeshManager> Mesh() {
    return Master()->WorkFem()->MeshManager(0);
  }
  Trel::Caeapi::Ptr<Trel::Caeapi::IMeshManager> WritableMesh() {
    return Master()->WorkFemForWrite()->MeshManagerForWrite();
  }

  std::unique_ptr<standin::FemBuilder> fem_;
  BrennVorn::CsysManager csys_;
};
