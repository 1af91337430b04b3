// The stand-in host's data: plain structs that every view reads and writes
// through a shared pointer, so host objects outlive the facade.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/standin/Injector.h"
#include "host/standin/ProgramRunner.h"
#include "host/standin/Recorder.h"

namespace standin {

// A product-data-management entry: the local file of a managed name and its
// companions by extension.
struct PdmEntry {
  std::string local;
  std::map<std::string, std::string> related;
};

enum class AttributeKind { Text = 1, Integer = 2, Bool = 3 };

struct AttributeData {
  static AttributeData Text(std::string text) {
    AttributeData data;
    data.text = std::move(text);
    return data;
  }
  static AttributeData Integer(int value) {
    AttributeData data;
    data.kind = AttributeKind::Integer;
    data.integer = value;
    return data;
  }
  static AttributeData Bool(bool value) {
    AttributeData data;
    data.kind = AttributeKind::Bool;
    data.flag = value;
    return data;
  }

  AttributeKind kind = AttributeKind::Text;
  std::string text;
  int integer = 0;
  bool flag = false;
};

struct Store {
  Store();
  ~Store();
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  // Every view method starts here: records a Call event when tracing and
  // answers what an injection asks for. Cheap when neither is in use, since
  // element loops of large models pass here once per element.
  Interception Enter(const char* operation, int key);
  int NewKey() { return nextKey_++; }

  ServicesState services;
  std::map<std::string, PdmEntry> pdm;
  std::map<std::string, AttributeData> commandAttributes;

  // Arguments added since the last StartCommand.
  std::vector<std::string> pendingArguments;
  // Where spawned programs write ("" = inherited).
  std::string programOutput;

  // Model parts; filled by later slices (0 = none).
  int workFemKey = 0;
  int workSimKey = 0;

  Recorder recorder;
  Injector injector;
  std::unique_ptr<ProgramRunner> runner;

 private:
  int nextKey_ = 1;
};

}  // namespace standin
