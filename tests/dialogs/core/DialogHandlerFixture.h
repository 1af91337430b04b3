// A stand-in host whose services the dialog handlers report through, and short
// reads of what a handler showed or wrote.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/core/DialogHandler.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitsConverter.h"
#include "host/HostFixture.h"

class DialogHandlerTest : public HostTest {
 protected:
  void SetUp() override { BrennVorn::InstallDialogServices(Master()); }
  void TearDown() override {
    HostTest::TearDown();
    HostServices::Release();
    BrennVorn::Dravin::Release();
    Brenn::UnitsConverter::Release();
  }

  standin::TableBuilder Dialog(const std::string& type) { return host_.Build().Dialog(type); }
  Trel::Caeapi::IPropertyTable* Table(const standin::TableBuilder& dialog) {
    return host_.Table(dialog.Key());
  }
  const standin::PropertyData& Prop(const standin::TableBuilder& dialog, const std::string& name) {
    const standin::PropertyData* property = host_.Query().Prop(dialog.Key(), name);
    if (property == nullptr) throw std::logic_error("no property " + name);
    return *property;
  }
  // "title: text" of every message box, in order.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const auto& event : host_.Recorder().Messages())
      texts.push_back(event.title + ": " + event.text);
    return texts;
  }
  // The names of the properties written, in order.
  std::vector<std::string> Writes() {
    std::vector<std::string> names;
    for (const auto& event : host_.Recorder().Of(standin::Channel::Write))
      names.push_back(event.property);
    return names;
  }
};
