// Feeds arbitrary bytes to the XML reader with start, end and delegating
// handlers registered, and checks what the handlers see against the paths
// they were registered for. Then writes the input as an escaped text value
// and reads it back: the text must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>

#include "foundation/core/StringFunctions.h"
#include "foundation/xml/XmlElement.h"
#include "foundation/xml/XmlFile.h"

namespace {

using Brenn::CXMLData;
using Brenn::XMLEndHandler;

constexpr size_t kMaxInput = 1 << 20;
constexpr size_t kMaxRoundTrip = 64 * 1024;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The open elements must spell the registered path below the root.
void CheckPath(const CXMLData& data, std::initializer_list<const char*> path) {
  Check(data.Stack().size() == path.size() + 1);
  size_t level = 1;
  for (const char* name : path) Check(data.Stack()[level++].Name() == name);
}

int gVersion = 0;
std::string gSeen;

void EndUnits(const CXMLData& data) { CheckPath(data, {"Units"}); }
void EndSystem(const CXMLData& data) {
  CheckPath(data, {"Units", "System"});
  gSeen += data.Text();
}
void Delegate(const CXMLData& data) {
  CheckPath(data, {"List"});
  gSeen += data.Text();
}
XMLEndHandler StartList(const CXMLData& data) {
  CheckPath(data, {"List"});
  const auto& list = data.Current();
  const auto mode = list.FindAttribute("mode");
  return mode != list.GetAttributes().end() && mode->Value() == "none" ? nullptr : &Delegate;
}
void EndList(const CXMLData& data) { CheckPath(data, {"List"}); }
void EndItem(const CXMLData& data) {
  // Reached only when the list did not delegate.
  CheckPath(data, {"List", "Item"});
  gSeen += data.Current().Name();
}
XMLEndHandler StartDeep(const CXMLData& data) {
  CheckPath(data, {"A", "B", "C"});
  return nullptr;
}

class Reader : public Brenn::CXMLFile {
 public:
  void RegisterHandlers() override {
    Parser().AddEndHandler("Units", &EndUnits);
    Parser().AddEndHandler("Units.System", &EndSystem);
    Parser().AddStartHandler("List", &StartList);
    Parser().AddEndHandler("List", &EndList);
    Parser().AddEndHandler("List.Item", &EndItem);
    Parser().AddStartHandler("A.B.C", &StartDeep);
  }
  using CXMLFile::Parser;
};

Reader* gReader = nullptr;
void VersionOnEnd(const CXMLData& data) { gVersion = gReader->GetVersion(data); }

std::string gRoundTrip;
void EndValue(const CXMLData& data) { gRoundTrip = data.Text(); }

class RoundTripReader : public Brenn::CXMLFile {
 public:
  void RegisterHandlers() override { Parser().AddEndHandler("Value", &EndValue); }
  using CXMLFile::Parser;
};

// Control bytes other than tab, line feed and carriage return cannot be
// written to XML at all: the escape drops them, so the written file must still
// parse and give back the input without them.
void RoundTrip(const std::string& input) {
  std::string text;
  for (char c : input)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') text += c;

  Brenn::XmlElement root("File");
  Brenn::XmlValueElement value("Value");
  value.AddString(Brenn::XmlEscape(input));
  root.AddValue(value);
  std::ostringstream os;
  root.Write(os, 0);

  RoundTripReader reader;
  gRoundTrip.clear();
  reader.RegisterHandlers();
  reader.Parser().Parse(os.str());
  Check(reader.Parser().ErrorFlag() == 0);
  Check(gRoundTrip == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  // Parse errors are expected here; keep them off the terminal.
  static const bool silenced = (std::cerr.rdbuf(nullptr), true);
  (void)silenced;

  const std::string text(reinterpret_cast<const char*>(data), size);
  {
    Reader reader;
    gReader = &reader;
    reader.Parser().AddEndHandler("Version", &VersionOnEnd);
    gSeen.clear();
    // Fed from memory: a stream would make Expat allocate its full chunk
    // buffer for every input, which slows the search without adding paths.
    reader.RegisterHandlers();
    const auto& parser = reader.Parser();
    Check(reader.Parser().Parse(text) == 0);
    const int result = parser.ErrorFlag();
    Check((result == 0) == parser.ErrorMessage().empty());
    // A complete document closes every element it opened.
    Check(result != 0 || parser.Data().Stack().empty());
    gReader = nullptr;
  }
  if (size <= kMaxRoundTrip) RoundTrip(text);
  return 0;
}
