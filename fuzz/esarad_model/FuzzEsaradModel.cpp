// Feeds arbitrary bytes to the ESARAD model reader as one model file and checks
// that what it kept is consistent: known type codes and forms, colours in range,
// ids rising in the order the primitives were made.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "esarad/reader/EsaradModel.h"

namespace {

constexpr size_t kMaxInput = 64 * 1024;

class QuietMessages : public Brenn::EsaradMessages {
 public:
  void Out(const std::string&) override {}
  void Log(const std::string&) override {}
  void Err(const std::string&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  QuietMessages messages;
  Brenn::CSymbolTable table(messages);
  Brenn::CEsaradModel model(messages);
  // Smaller bounds than a real read, so that every input stays quick and small.
  Brenn::EsaradLimits limits;
  limits.maxPrimitives = 20000;
  limits.maxCopiedItems = 200000;
  std::istringstream in(size ? std::string(reinterpret_cast<const char*>(data), size) : "");
  const int result = Brenn::ReadEsaradStream(in, model, table, messages, limits);
  if (result < 0 || result > 2) __builtin_trap();

  int lastId = 0;
  for (const Brenn::CEsaradPrimitive& p : model.Primitives()) {
    if (p.GetType() < Brenn::kEsaBox || p.GetType() > Brenn::kEsaTriangularPrism) __builtin_trap();
    if (p.GetForm() != Brenn::kEsaPlainForm && p.GetForm() != Brenn::kEsaScsForm) __builtin_trap();
    if (p.GetColour() < 0 || p.GetColour() > 15) __builtin_trap();
    if (p.GetId() <= lastId) __builtin_trap();
    lastId = p.GetId();
    for (const Brenn::EsaStep& s : p.GetSteps())
      if (s.kind < 0 || s.kind > 1 || s.axis < 1 || s.axis > 3 || s.value == 0.0) __builtin_trap();
  }
  for (const Brenn::EsaAssembly& a : model.GetAssemblies())
    if (a.members.size() < 2 || a.memberNames.size() > a.members.size() ||
        a.name.compare(0, 4, "ASY_") != 0)
      __builtin_trap();
  return 0;
}
