// A message sink that keeps what the ESARAD reader prints, and a helper that
// reads a model from a text.
#pragma once

#include <sstream>
#include <string>

#include "esarad/reader/EsaradMessages.h"
#include "esarad/reader/EsaradModel.h"
#include "esarad/reader/EsaradSymbolTable.h"

namespace esarad_test {

// A model text with a header and the given statements.
inline std::string Model(const std::string& statements) {
  return "BEGIN_MODEL m\n" + statements + "\nEND_MODEL\n";
}

// The points of a plain box, and the box itself.
constexpr const char* kBoxPoints =
    "point1 = [0,0,0], point2 = [1,0,0], point3 = [0,1,0], point4 = [0,0,1]";
inline std::string Box() { return std::string("SHELL_BOX(") + kBoxPoints + ")"; }

// The defaults a shell takes for what its list does not give are kept apart
// from the other messages, which the tests compare whole.
class RecordingMessages : public Brenn::EsaradMessages {
 public:
  void Out(const std::string& text) override {
    (text.find(": not given, taken by default: ") != std::string::npos ? defaults : out) += text;
  }
  void Log(const std::string& text) override { log += text; }
  void Err(const std::string& text) override { err += text; }
  std::string out, log, err, defaults;
};

// A model, a symbol table and the messages of one read.
struct Reader {
  RecordingMessages messages;
  Brenn::CSymbolTable table{messages};
  Brenn::CEsaradModel model{messages};
  int result = -1;

  Brenn::EsaradLimits limits;

  int Read(const std::string& text) {
    std::istringstream in(text);
    result = Brenn::ReadEsaradStream(in, model, table, messages, limits);
    return result;
  }
  // The value of a symbol without the not-found message for a missing one.
  Brenn::EsaValueList Value(const std::string& name) {
    const std::string before = messages.out;
    Brenn::EsaValueList value = table.Lookup(name);
    messages.out = before;
    return value;
  }
};

}  // namespace esarad_test
