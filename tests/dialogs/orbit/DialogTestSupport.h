// A stand-in host with its services installed for the dialog handlers, and
// short reads of what a handler wrote or showed.
#pragma once

#include <initializer_list>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialogs/core/DialogHandler.h"
#include "foundation/services/HostServices.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/units/UnitsConverter.h"
#include "tests/host/HostFixture.h"

class DialogTest : public HostTest {
 protected:
  void SetUp() override { BrennVorn::InstallDialogServices(Master()); }
  void TearDown() override {
    HostTest::TearDown();
    HostServices::Set(nullptr);
    Brenn::UnitsConverter::Release();
    Brenn::UnitSelector::Get().Set(1);
  }

  Trel::Caeapi::IPropertyTable* Table(const standin::TableBuilder& dialog) {
    return host_.Table(dialog.Key());
  }
  double Number(const standin::TableBuilder& dialog, const std::string& name) {
    const standin::PropertyData* property = host_.Query().Prop(dialog.Key(), name);
    if (property == nullptr) throw std::logic_error("no property " + name);
    return property->number;
  }
  int Integer(const standin::TableBuilder& dialog, const std::string& name) {
    return host_.Query().Prop(dialog.Key(), name)->integer;
  }
  // Dialog builders add properties through these, so that a test can leave any
  // of them empty: the builder's Unset marks the property added last, which a
  // replacement of an earlier property is not.
  // The dialogs built next leave these properties empty.
  void Empty(std::initializer_list<const char*> names) { empty_ = {names.begin(), names.end()}; }
  void Num(standin::TableBuilder& d, const std::string& name, double value) {
    d.Double(name, value);
    if (empty_.count(name)) d.Unset();
  }
  void Int(standin::TableBuilder& d, const std::string& name, int value) {
    d.Int(name, value);
    if (empty_.count(name)) d.Unset();
  }

  // The texts of the message boxes shown, "title: text".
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

 private:
  std::set<std::string> empty_;
};
