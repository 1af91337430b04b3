// A fixture that reads geometry text into the process-wide model and keeps
// the messages the reader prints.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "thermica/reader/ThermicaMessages.h"
#include "thermica/reader/ThermicaModel.h"

namespace Brenn {

class ThermicaReadTest : public ::testing::Test {
 protected:
  void SetUp() override { SetThermicaMessages(&messages_); }
  void TearDown() override {
    SetThermicaMessages(nullptr);
    CThermicaModel::Instance().Clear();
    ClearNamedPoints();
  }

  static constexpr const char* kHeader = "$DATA UNITS = meter SPACE = 1\n";

  ThermicaReadResult Read(const std::string& text, const std::string& path = "mem.thm") {
    messages_.str("");
    std::istringstream in(text);
    return ReadThermicaStream(in, path);
  }
  // The text with the header in front and "$END" after.
  ThermicaReadResult ReadBody(const std::string& body) {
    return Read(std::string(kHeader) + body + "\n$END\n");
  }

  static const CThermicaModel& Model() { return CThermicaModel::Instance(); }
  static const CThermicaObject& Object(const std::string& key) {
    return Model().GetObjects().at(key);
  }
  // The keys of the model's objects, each followed by a blank.
  static std::string Keys() {
    std::string keys;
    for (const auto& entry : Model().GetObjects()) keys += entry.first + " ";
    return keys;
  }
  std::string Messages() const { return messages_.str(); }
  int Count(const std::string& needle) const {
    const std::string text = messages_.str();
    int count = 0;
    for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
      ++count;
    return count;
  }

  std::ostringstream messages_;
};

}  // namespace Brenn
